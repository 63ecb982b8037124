// A server reached through the ODBC driver manager (unixODBC): the connect
// text goes to SQLDriverConnect as it stands, never prompting; statements go
// to SQLExecDirect as they stand. The first result that has columns gives a
// recordset's rows, read whole with the wide-character calls; the driver's
// diagnostic records become the engine's errors, one each.
#pragma once

#include "platform/db/serversession.h"

namespace kalvor::db
{

class OdbcSession : public ServerSession
{
public:
    // Raises the driver's errors and 3151 when the connection fails.
    static std::shared_ptr<OdbcSession> open(const QString& connectText);
    ~OdbcSession() override;

    void fill(RowSet& rows, const QString& sql) override;
    long execute(const QString& sql) override;
    void close() override;
    std::shared_ptr<Connection> rowConnection() const override { return m_rows; }

private:
    OdbcSession() = default;
    void* m_env = nullptr; // SQLHENV
    void* m_dbc = nullptr; // SQLHDBC
    std::shared_ptr<Connection> m_rows;
};

} // namespace kalvor::db
