// Opening a server connection and the recordsets and statements on it.
#include "platform/db/serversession.h"

#include "platform/db/builtinserver.h"
#include "platform/db/impl.h"
#include "platform/db/odbcsession.h"

namespace kalvor::db
{

// Each pass of the loop takes one part up to its ";" and moves i past it. Values keep their
// blanks, so a caller trims the ones it needs.
QHash<QString, QString> ParseOdbcConnect(const QString& text)
{
    QHash<QString, QString> out;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        const int eq = int(text.indexOf(u'=', i));
        const int semi = int(text.indexOf(u';', i));
        // In "odbc;server=h" the first ";" is at 4 and the first "=" at 11, so the scan starts
        // again at 5 with the key "server".
        if (eq < 0 || (semi >= 0 && semi < eq)) { // a part without "="
            if (semi < 0) break;
            i = semi + 1;
            continue;
        }
        const QString key = text.mid(i, eq - i).trimmed().toUpper();
        int v = eq + 1;
        QString value;
        if (v < n && text[v] == u'{') {
            // A brace left open takes the rest of the text; what stands between a closing brace
            // and the next ";" is dropped.
            const int close = int(text.indexOf(u'}', v + 1));
            value = text.mid(v + 1, (close < 0 ? n : close) - v - 1);
            v = close < 0 ? n : close + 1;
            const int end = int(text.indexOf(u';', v));
            i = end < 0 ? n : end + 1;
        } else {
            const int end = int(text.indexOf(u';', v));
            value = text.mid(v, (end < 0 ? n : end) - v);
            i = end < 0 ? n : end + 1;
        }
        // The first value given for a key wins.
        if (!key.isEmpty() && !out.contains(key)) out.insert(key, value);
    }
    return out;
}

// The list is taken by value so that the engine's own error can be added after the server's.
void RaiseServerErrors(std::vector<Error> errors, bool connecting, const QString& what)
{
    if (connecting)
        errors.emplace_back(daoerr::OdbcConnectionFailed,
                            DaoErrorText(daoerr::OdbcConnectionFailed, what), srcEngine);
    else
        errors.emplace_back(daoerr::OdbcCallFailed, DaoErrorText(daoerr::OdbcCallFailed),
                            srcDatabase);
    RaiseErrors(errors);
}

std::shared_ptr<DatabaseImpl> OpenServerDatabase(const QString& name, const QString& connect)
{
    // Without a ";" indexOf gives -1 and the text is kept whole.
    const QString text = connect.mid(int(connect.indexOf(u';')) + 1);
    const QHash<QString, QString> keys = ParseOdbcConnect(text);
    auto db = std::make_shared<DatabaseImpl>();
    db->name = name;
    db->connect = connect;
    const QString driver = keys.value(QStringLiteral("DRIVER")).trimmed();
    if (driver.compare(u"Kalvor", Qt::CaseInsensitive) == 0) {
        // server=host, host\instance or host,port: the host names the server.
        QString host = keys.value(QStringLiteral("SERVER")).trimmed();
        // left(-1) returns the whole string, so a host without the mark stays as it is:
        // "srv\inst,1433" becomes "srv" on the first pass and the second changes nothing.
        for (const QChar stop : {QChar(u'\\'), QChar(u',')})
            host = host.left(int(host.indexOf(stop))).trimmed();
        db->server = BuiltinServer::open(host, keys.value(QStringLiteral("DATABASE")).trimmed());
    } else {
        db->server = OdbcSession::open(text);
    }
    db->conn = db->server->rowConnection();
    return db;
}

std::shared_ptr<RecordsetCore> OpenServerRecordset(const std::shared_ptr<DatabaseImpl>& db,
                                                   const QString& source, int options)
{
    db->connection(srcDatabase);
    auto rows = std::make_shared<RowSet>();
    rows->conn = db->conn;
    rows->source = source;
    rows->type = dbOpenSnapshot;
    rows->options = options;
    rows->id = NextRowSetId();
    std::weak_ptr<ServerSession> session = db->server;
    // The session is held weakly so that a row set does not keep it alive; a fill after it is gone
    // raises ObjectInvalid. The row set comes in as an argument, since capturing `rows` would make
    // it own itself.
    rows->fill = [session, source](RowSet& r) {
        const auto s = session.lock();
        if (!s) RaiseDao(daoerr::ObjectInvalid, srcRecordset);
        s->fill(r, source);
    };
    // A failing statement raises here, before a recordset core is made.
    rows->fill(*rows);
    return MakeRecordsetCore(db, rows);
}

long ExecuteOnServer(DatabaseImpl& db, const QString& sql, int options)
{
    Q_UNUSED(options); // the server decides what a failure undoes
    db.connection(srcDatabase);
    db.recordsAffected = db.server->execute(sql);
    return db.recordsAffected;
}

void CloseServer(DatabaseImpl& db)
{
    db.server->close();
}

} // namespace kalvor::db
