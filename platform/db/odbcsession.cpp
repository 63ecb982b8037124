// The ODBC session: connecting, reading result sets and listing diagnostics.
#include "platform/db/odbcsession.h"

#include "platform/db/impl.h"
#include "platform/db/sqlvalue.h"
#include "platform/sys/vbdate.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

namespace kalvor::db
{
namespace
{

// Runs statements on a server through ODBC and turns what comes back into the engine's columns,
// values and errors. Opening a session allocates an environment, then a connection, and adds the
// in-memory database that rowConnection gives out. A fill executes the text, skips results without
// columns, describes the columns and reads the rows cell by cell, while execute keeps just a row
// count. Both use a statement holder that frees its handle and raises failed calls as server
// errors. Once the session is closed, both refuse to run.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager speaks UTF-16");

// The pointer leads into the string itself, so the string has to stay alive and unchanged until
// the ODBC call returns.
const SQLWCHAR* wide(const QString& s)
{
    return reinterpret_cast<const SQLWCHAR*>(s.utf16());
}

QString fromWide(const SQLWCHAR* p, qsizetype chars)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(p), chars);
}

// One error per diagnostic record of the handle: native number and text.
std::vector<Error> diagnostics(SQLSMALLINT type, SQLHANDLE handle)
{
    std::vector<Error> out;
    if (!handle) return out;
    // ODBC numbers diagnostic records from 1; asking past the last one gives SQL_NO_DATA, which
    // ends the loop below.
    for (SQLSMALLINT rec = 1;; ++rec) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        std::vector<SQLWCHAR> text(1024);
        SQLSMALLINT length = 0;
        SQLRETURN rc = SQLGetDiagRecW(type, handle, rec, state, &native, text.data(),
                                      SQLSMALLINT(text.size()), &length);
        // The reported length leaves out the terminator. A message of 1500 units does not fit the
        // 1024 here, so the buffer grows to 1501 and the same record is read again.
        if (rc == SQL_SUCCESS_WITH_INFO && length >= SQLSMALLINT(text.size())) {
            text.resize(size_t(length) + 1);
            rc = SQLGetDiagRecW(type, handle, rec, state, &native, text.data(),
                                SQLSMALLINT(text.size()), &length);
        }
        if (!SQL_SUCCEEDED(rc)) break;
        out.emplace_back(int(native), fromWide(text.data(), length), srcOdbc);
    }
    return out;
}

// A statement handle freed on every way out.
struct Stmt {
    SQLHSTMT h = nullptr;
    explicit Stmt(SQLHDBC dbc)
    {
        // A constructor that throws gets no destructor call. The reason for the failure is on the
        // connection handle, since no statement exists yet to ask.
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &h))) {
            h = nullptr;
            RaiseServerErrors(diagnostics(SQL_HANDLE_DBC, dbc), false);
        }
    }
    ~Stmt()
    {
        if (h) SQLFreeHandle(SQL_HANDLE_STMT, h);
    }
    void check(SQLRETURN rc) const
    {
        // SQL_NO_DATA passes as success: ODBC 3 also answers it when an UPDATE or DELETE touched
        // no row.
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
            RaiseServerErrors(diagnostics(SQL_HANDLE_STMT, h), false);
    }
};

int daoType(SQLSMALLINT sqlType, SQLULEN size)
{
    switch (sqlType) {
    case SQL_BIT:
        return dbBoolean;
    case SQL_TINYINT:
        return dbByte;
    case SQL_SMALLINT:
        return dbInteger;
    case SQL_INTEGER:
    // A 64-bit column is announced as dbLong too; readValue fetches integers as 64 bits and hands
    // them to Variant::Long unnarrowed.
    case SQL_BIGINT:
        return dbLong;
    case SQL_REAL:
        return dbSingle;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_DECIMAL:
    case SQL_NUMERIC:
        return dbDouble;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATETIME:
        return dbDate;
    case SQL_BINARY:
    case SQL_VARBINARY:
        return dbBinary;
    case SQL_LONGVARBINARY:
        return dbLongBinary;
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
        return dbMemo;
    default:
        // Other types, the ordinary character ones among them, go by width: 255 is still text, 256
        // becomes a memo.
        return size > 255 ? dbMemo : dbText;
    }
}

// Text or bytes of a column, read in parts as long as the driver has more.
std::optional<QByteArray> readLong(SQLHSTMT h, SQLUSMALLINT col, SQLSMALLINT cType)
{
    QByteArray out;
    char buf[4096];
    // For wide text the driver ends each part with a terminator inside the buffer, which must not
    // land in the joined value; binary parts have none.
    const int terminator = cType == SQL_C_WCHAR ? int(sizeof(SQLWCHAR)) : 0;
    for (;;) {
        SQLLEN ind = 0;
        const SQLRETURN rc = SQLGetData(h, col, cType, buf, sizeof buf, &ind);
        if (rc == SQL_NO_DATA) break;
        if (!SQL_SUCCEEDED(rc)) RaiseServerErrors(diagnostics(SQL_HANDLE_STMT, h), false);
        if (ind == SQL_NULL_DATA) return std::nullopt;
        const qsizetype room = qsizetype(sizeof buf) - terminator;
        // The indicator tells what was left before this call, not what was delivered, so it is
        // capped at the room. Wide text of 10000 bytes arrives as 4094, 4094 and 1812 bytes.
        // SQL_NO_TOTAL means the driver cannot tell, and the part is taken as full.
        const qsizetype got = (ind == SQL_NO_TOTAL || ind > room) ? room : qsizetype(ind);
        out.append(buf, got);
        if (rc == SQL_SUCCESS) break;
    }
    return out;
}

Variant readValue(SQLHSTMT h, SQLUSMALLINT col, int type)
{
    SQLLEN ind = 0;
    // The call's result is checked before the indicator is looked at; the answer is false for a
    // null, which the cases below turn into Variant::Null.
    auto fetched = [&](SQLRETURN rc) {
        if (!SQL_SUCCEEDED(rc)) RaiseServerErrors(diagnostics(SQL_HANDLE_STMT, h), false);
        return ind != SQL_NULL_DATA;
    };
    switch (type) {
    case dbBoolean: {
        unsigned char v = 0;
        if (!fetched(SQLGetData(h, col, SQL_C_BIT, &v, sizeof v, &ind))) return Variant::Null();
        return Variant(v != 0);
    }
    case dbByte:
    case dbInteger:
    case dbLong: {
        SQLBIGINT v = 0;
        if (!fetched(SQLGetData(h, col, SQL_C_SBIGINT, &v, sizeof v, &ind))) return Variant::Null();
        if (type == dbByte) return Variant(std::uint8_t(v));
        if (type == dbInteger) return Variant(std::int16_t(v));
        return Variant::Long(v);
    }
    case dbSingle:
    case dbDouble: {
        double v = 0;
        if (!fetched(SQLGetData(h, col, SQL_C_DOUBLE, &v, sizeof v, &ind))) return Variant::Null();
        return type == dbSingle ? Variant(float(v)) : Variant(v);
    }
    case dbDate: {
        SQL_TIMESTAMP_STRUCT ts{};
        if (!fetched(SQLGetData(h, col, SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts, &ind)))
            return Variant::Null();
        const VbDate day = DateSerial(ts.year, ts.month, ts.day);
        const VbDate time = TimeSerial(ts.hour, ts.minute, ts.second);
        // In a serial before day zero the fraction still counts forward in time, so it is
        // subtracted. 29 December 1899, 6:00 is day -1 with time 0.25 and gives -1.25, not -0.75.
        return Variant(VbDate{day.serial + (day.serial < 0 ? -time.serial : time.serial)});
    }
    case dbBinary:
    case dbLongBinary: {
        const auto bytes = readLong(h, col, SQL_C_BINARY);
        return bytes ? Variant(*bytes) : Variant::Null();
    }
    default: {
        const auto bytes = readLong(h, col, SQL_C_WCHAR);
        if (!bytes) return Variant::Null();
        return Variant(fromWide(reinterpret_cast<const SQLWCHAR*>(bytes->constData()),
                                bytes->size() / qsizetype(sizeof(SQLWCHAR))));
    }
    }
}

} // namespace

std::shared_ptr<OdbcSession> OdbcSession::open(const QString& connectText)
{
    std::shared_ptr<OdbcSession> s(new OdbcSession);
    const QHash<QString, QString> keys = ParseOdbcConnect(connectText);
    // The name shown in connection errors: the DSN when there is one, else the driver in braces
    // followed by the server.
    const QString what = keys.contains(QStringLiteral("DSN"))
                             ? keys.value(QStringLiteral("DSN"))
                             : u'{' + keys.value(QStringLiteral("DRIVER")) + u'}' +
                                   keys.value(QStringLiteral("SERVER"));
    SQLHENV env = nullptr;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        RaiseServerErrors({}, true, what);
    // Stored in the session at once, so that an error raised further down still frees the handle
    // through the destructor.
    s->m_env = env;
    // The version has to be set before a connection handle can be allocated from this environment.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLHDBC dbc = nullptr;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc)))
        RaiseServerErrors(diagnostics(SQL_HANDLE_ENV, env), true, what);
    s->m_dbc = dbc;
    SQLWCHAR out[1024];
    SQLSMALLINT outLength = 0;
    const SQLRETURN rc =
        SQLDriverConnectW(dbc, nullptr, const_cast<SQLWCHAR*>(wide(connectText)), SQL_NTS, out,
                          SQLSMALLINT(std::size(out)), &outLength, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        // The records are read before close, because they belong to the connection handle that
        // close frees.
        std::vector<Error> errors = diagnostics(SQL_HANDLE_DBC, dbc);
        s->close();
        RaiseServerErrors(std::move(errors), true, what);
    }
    s->m_rows = Connection::openMemory(what);
    return s;
}

OdbcSession::~OdbcSession()
{
    close();
}

void OdbcSession::close()
{
    // The connection goes before the environment it was allocated from. Cleared pointers let the
    // destructor call this again after an explicit close.
    if (m_dbc) {
        SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        m_dbc = nullptr;
    }
    if (m_env) {
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
        m_env = nullptr;
    }
    if (m_rows) m_rows->close();
}

void OdbcSession::fill(RowSet& rows, const QString& sql)
{
    if (!m_dbc) RaiseDao(daoerr::ObjectInvalid, srcDatabase);
    Stmt st(m_dbc);
    st.check(SQLExecDirectW(st.h, const_cast<SQLWCHAR*>(wide(sql)), SQL_NTS));
    SQLSMALLINT count = 0;
    st.check(SQLNumResultCols(st.h, &count));
    while (count == 0) { // row counts and messages before the rows
        const SQLRETURN rc = SQLMoreResults(st.h);
        if (rc == SQL_NO_DATA) break;
        st.check(rc);
        st.check(SQLNumResultCols(st.h, &count));
    }
    rows.columns.assign(size_t(count), Column{});
    for (SQLUSMALLINT i = 1; i <= SQLUSMALLINT(count); ++i) {
        SQLWCHAR name[256] = {};
        SQLSMALLINT nameLength = 0, sqlType = 0, decimals = 0, nullable = 0;
        SQLULEN size = 0;
        st.check(SQLDescribeColW(st.h, i, name, SQLSMALLINT(std::size(name)), &nameLength, &sqlType,
                                 &size, &decimals, &nullable));
        Column& c = rows.columns[i - 1];
        // The driver reports the full length of a name even when it cut it, so the length is held
        // to the 255 units that fit.
        c.name = fromWide(name, std::min<qsizetype>(nameLength, qsizetype(std::size(name)) - 1));
        c.type = daoType(sqlType, size);
        c.size = c.type == dbText ? long(size) : DefaultSize(c.type);
    }
    long n = 0;
    while (count > 0) {
        const SQLRETURN rc = SQLFetch(st.h);
        if (rc == SQL_NO_DATA) break;
        st.check(rc);
        // Cells are read from left to right, since many drivers refuse SQLGetData for a column
        // before the last one read. They are stored row after row.
        for (SQLUSMALLINT i = 1; i <= SQLUSMALLINT(count); ++i)
            rows.cells.push_back(readValue(st.h, i, rows.columns[i - 1].type));
        ++n;
    }
    rows.deleted.assign(size_t(n), 0);
    rows.liveCount = n;
}

long OdbcSession::execute(const QString& sql)
{
    if (!m_dbc) RaiseDao(daoerr::ObjectInvalid, srcDatabase);
    Stmt st(m_dbc);
    st.check(SQLExecDirectW(st.h, const_cast<SQLWCHAR*>(wide(sql)), SQL_NTS));
    SQLLEN affected = 0;
    // Drivers answer -1 when no count is known, for example after a SELECT; that counts as 0.
    if (!SQL_SUCCEEDED(SQLRowCount(st.h, &affected)) || affected < 0) affected = 0;
    // Steps through the remaining results of a batch, whose later statements may run only when
    // their results are asked for. The count stays that of the first.
    while (SQL_SUCCEEDED(SQLMoreResults(st.h))) {
    }
    return long(affected);
}

} // namespace kalvor::db
