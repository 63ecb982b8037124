// A transaction as an object: the constructor begins it, Commit ends it, and
// the destructor rolls back what was not committed. A guard made while
// another is active on the same database joins the outer transaction
// (nothing reaches the file before the outermost commits); when the inner one
// is not committed only its own part is undone (a savepoint).
//
//   Transaction t(db);
//   db.Execute("DELETE FROM Operbrans WHERE cod=5");
//   db.Execute("INSERT INTO Operbrans ...");
//   t.Commit();
#pragma once

#include "platform/db/database.h"

#include <QString>

namespace kalvor::db
{

class Transaction
{
public:
    explicit Transaction(const Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void Commit();
    void Rollback();
    bool isNested() const { return m_depth > 1; }

private:
    Connection* m_conn;
    std::shared_ptr<void> m_keep; // keeps the connection alive
    int m_depth = 0;
    bool m_done = false;
};

} // namespace kalvor::db
