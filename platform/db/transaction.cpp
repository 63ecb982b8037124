// The transaction guard.
#include "platform/db/transaction.h"

#include "platform/db/impl.h"

namespace kalvor::db
{

// Guards one level of a connection's transactions: the depth read right after the begin marks that
// level, and Commit, Rollback and the destructor act only while the open connection is still at
// it.
Transaction::Transaction(const Database& db) : m_conn(&db.connection())
{
    m_keep = db.impl()->conn;
    m_conn->beginTransaction();
    m_depth = m_conn->transactionDepth();
}

Transaction::~Transaction()
{
    if (m_done || !m_conn->isOpen() || m_conn->transactionDepth() != m_depth) return;
    try {
        m_conn->rollbackTransaction();
    } catch (...) {
        // a failed rollback leaves the outer transaction to end it
    }
}

void Transaction::Commit()
{
    if (m_done || !m_conn->isOpen() || m_conn->transactionDepth() != m_depth)
        RaiseDao(daoerr::InvalidOperation, srcDatabase);
    m_conn->commitTransaction();
    // Set only once the commit has returned; if it throws, the destructor can still roll back.
    m_done = true;
}

void Transaction::Rollback()
{
    if (m_done || !m_conn->isOpen() || m_conn->transactionDepth() != m_depth)
        RaiseDao(daoerr::InvalidOperation, srcDatabase);
    // Set before the call, so that the destructor does not repeat a rollback that threw.
    m_done = true;
    m_conn->rollbackTransaction();
}

} // namespace kalvor::db
