// Fuzz target: the Jet SQL dialect. Any text is lexed, parsed and printed as
// SQLite; what comes out is prepared on a database in memory. A text quoted
// by JetQuote or JetLikeQuote reads back, or finds itself, literally.
//
// Input: the statement, a zero byte, then a typed text to quote.
#include "platform/db/connection.h"
#include "platform/db/jetdialect.h"
#include "platform/sys/vberror.h"
#include "tests/fuzz/fuzzinput.h"

#include <QDir>
#include <QTemporaryDir>

#include <sqlite3.h>

using namespace kalvor;
using namespace kalvor::db;
using kalvor::fuzz::Broken;

namespace
{

struct Setup {
    QTemporaryDir dir{kalvor::fuzz::ScratchTemplate()};
    std::shared_ptr<Connection> conn;
    Setup()
    {
        // SELECT ... INTO a dBase folder writes files: only inside this folder.
        qputenv("KALVOR_DRIVE_ROOT", dir.path().toLocal8Bit());
        qputenv("KALVOR_UNC_ROOT", dir.path().toLocal8Bit());
        QDir::setCurrent(dir.path());
        conn = Connection::openMemory(QStringLiteral("fuzz.mdb"));
        RegisterJetFunctions(*conn);
        conn->setDialect(NewJetDialect(*conn));
        conn->exec(QStringLiteral(
            "CREATE TABLE T (A TEXT COLLATE NOCASE, B INTEGER, C DOUBLE, D DATETIME, E BIT);"
            "CREATE TABLE U (A TEXT COLLATE NOCASE, F INTEGER);"
            "INSERT INTO T VALUES ('x', 1, 2.5, '2024-03-01', -1), (NULL, NULL, NULL, NULL, 0);"
            "INSERT INTO U VALUES ('x', 7);"));
    }
};

// The rows the first statement of a planned Jet text gives, as text.
QStringList Rows(Connection& conn, const QString& jet)
{
    const SqlPlan plan = conn.plan(jet);
    QStringList out;
    Statement st = conn.prepare(plan.statements.back());
    while (st.step())
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)));
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static Setup setup;
    Connection& conn = *setup.conn;
    kalvor::fuzz::FuzzInput in(data, size);
    const QString statement = in.text();
    const QString typed = in.text();

    try {
        const SqlPlan plan = conn.plan(statement);
        for (const QString& sql : plan.statements)
            conn.tryPrepare(sql);
    } catch (const std::exception&) {
        // Jet's error for a text it cannot read: what the caller shows.
    }

    if (typed.contains(QChar(0))) return 0;
    const QString quoted = JetQuote(typed);
    QStringList rows;
    try {
        rows = Rows(conn, QStringLiteral("SELECT ") + quoted + QStringLiteral(" AS V"));
    } catch (const std::exception& e) {
        Broken("a quoted text is a valid literal", quoted + u' ' + QString::fromUtf8(e.what()));
    }
    if (rows != QStringList{typed}) Broken("a quoted text reads back as typed", quoted);

    // Typed text in a search: the row holding exactly that text is found.
    Statement(conn.prepare(QStringLiteral("DELETE FROM U WHERE F = 0"))).step();
    {
        Statement ins = conn.prepare(QStringLiteral("INSERT INTO U VALUES (?1, 0)"));
        ins.bind(1, Variant(typed));
        ins.step();
    }
    for (LikeMatch match : {LikeMatch::Whole, LikeMatch::Anywhere}) {
        const QString sql = QStringLiteral("SELECT F FROM U WHERE F = 0 AND A LIKE ") +
                            JetLikeQuote(typed, match);
        try {
            if (Rows(conn, sql).size() != 1) Broken("a LIKE of typed text finds it", sql);
        } catch (const std::exception& e) {
            Broken("a LIKE of typed text is valid", sql + u' ' + QString::fromUtf8(e.what()));
        }
    }
    return 0;
}
