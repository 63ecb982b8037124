/*
 * Gives each export test a program folder, a fresh database and a mapped C:\Export, with the means
 * to fill the one and read the other. The constructor points the global options path and the
 * desktop opener at the fixture, and the destructor puts the opener back. A test makes a table,
 * opens a recordset on it, hands that to clsDatabaseExport, then looks at the result through
 * exported() and readExported(), some comparing it with a reference file. SignalLog keeps the
 * exporter's signals as texts in the order they arrive.
 */
#include "tests/export/exportfixture.h"

#include "app/modGlobals.h"
#include "platform/db/connection.h"
#include "platform/db/dao.h"
#include "platform/db/engine.h"
#include "platform/db/schema.h"
#include "platform/sys/winpath.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace kalvor::test {

ExportTest::ExportTest()
{
    OptionsFilePath = m_folder.path() + QStringLiteral("\\Optiuni.ini");
    m_folder.write(QStringLiteral("Optiuni.ini"),
                   QByteArray("[Cale]\r\nCaleExport=  C:\\Export\\  \r\n"));
    // exported() maps its paths the same way, so the tests look in the very folder made here.
    QDir().mkpath(sys::MapPath(QStringLiteral("C:\\Export")));
    m_db = db::DBEngine::CreateDatabase(m_folder.file(QStringLiteral("Probe.mdb")));
    // Both callbacks reach the fixture through this, so a test may change m_hasProgram right up to
    // the moment it is asked for. The path is only noted and success reported; no program starts.
    m_previousOpener = SetDesktopOpener({
        [this](const QString&) { return m_hasProgram; },
        [this](const QString& path) {
            m_opened << path;
            return true;
        },
    });
}

ExportTest::~ExportTest()
{
    // The callbacks set in the constructor hold this, so they must be gone before the members are.
    // After useTheDesktop() this sets the same opener again.
    SetDesktopOpener(m_previousOpener);
    m_db.Close();
}

void ExportTest::makeTable(const QString& name, std::initializer_list<Column> columns,
                           std::initializer_list<std::initializer_list<Variant>> rows)
{
    db::TableDef td = m_db.CreateTableDef(name);
    for (const Column& c : columns)
        td.Fields().Append(td.CreateField(QString::fromLatin1(c.name), c.type, c.size));
    m_db.TableDefs().Append(td);
    db::Recordset rs = m_db.OpenRecordset(name, db::dbOpenDynaset);
    for (const auto& values : rows) {
        rs.AddNew();
        int i = 0;
        // Values go in by position: a row follows the column order and must not be longer than the
        // column list.
        for (const Variant& v : values) rs.Fields(i++).SetValue(v);
        rs.Update();
    }
    rs.Close();
}

db::Recordset ExportTest::probe()
{
    using namespace db;
    const Variant null = Variant::Null();
    // VbCurrency counts ten-thousandths: 12345000 is 1234.5 and 123456789000 is 12345678.9.
    makeTable(QStringLiteral("Probe"),
              {{"ID", dbLong, 0}, {"Activ", dbBoolean, 0}, {"Octet", dbByte, 0}, {"Intreg", dbInteger, 0},
               {"Lung", dbLong, 0}, {"Suma", dbCurrency, 0}, {"Simplu", dbSingle, 0}, {"Dublu", dbDouble, 0},
               {"Data", dbDate, 0}, {"Nume", dbText, 40}, {"Nota", dbMemo, 0},
               {"DenumireAsociatie1", dbText, 30}, {"DenumireAsociatie2", dbText, 30}, {"Zecimal", dbDecimal, 0}},
              {{1, true, std::uint8_t(200), std::int16_t(-32768), 2147483647, VbCurrency{12345000},
                0.5f, 3.25, Variant(ToVbDate({2024, 1, 15})), "Ionescu, Ion", "O nota",
                "Asociatia 1", "Asociatia 2", 12.5},
               {2, false, std::uint8_t(0), std::int16_t(7), -1, VbCurrency{123456789000},
                -2.5f, -98765432.125, Variant(ToVbDate({2024, 2, 29, 13, 45, 10})),
                "  \xC8\x98tefan <b> & \"\xC8\x9Augui\"  ", "linia 1\r\nlinia 2, \"a\" & <b>",
                "\xC4\x83\xC3\xAE\xC3\xA2 \xC8\x99\xC8\x9B \xC5\x9F\xC5\xA3", "x", -0.125},
               {3, null, null, null, null, null, null, null, null, null, null, null, null, null}});
    return m_db.OpenRecordset(QStringLiteral("SELECT * FROM Probe ORDER BY ID"), dbOpenSnapshot);
}

db::Recordset ExportTest::binaries()
{
    using namespace db;
    TableDef td = m_db.CreateTableDef(QStringLiteral("Binare"));
    td.Fields().Append(td.CreateField(QStringLiteral("ID"), dbLong));
    td.Fields().Append(td.CreateField(QStringLiteral("Cod"), dbBinary, 4));
    td.Fields().Append(td.CreateField(QStringLiteral("Poza"), dbLongBinary));
    m_db.TableDefs().Append(td);
    Recordset rs = m_db.OpenRecordset(QStringLiteral("Binare"), dbOpenDynaset);
    rs.AddNew();
    rs.Fields(0).SetValue(1);
    rs.Fields(1).SetValue(QByteArray("\x01\x02\x03\x04", 4));
    rs.Fields(2).SetValue(QByteArray("\x89PNG\r\n", 6));
    rs.Update();
    rs.Close();
    return m_db.OpenRecordset(QStringLiteral("Binare"), dbOpenSnapshot);
}

db::Recordset ExportTest::generated(int rows)
{
    // Dropping the table first lets a test call this again with another count. The recursion
    // starts from the row i = 1 before its WHERE is tested, so a count of 0 still gives one row.
    // For i = 1000, CODPART is 1001000 and S_DEB is 10.0.
    m_db.connection().exec(
        QStringLiteral("DROP TABLE IF EXISTS Gen; CREATE TABLE Gen(CODPART INTEGER, DATA_DOC DATETIME, S_DEB DOUBLE);"
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "INSERT INTO Gen SELECT 1000000 + i % 2500, '2024-01-01', (i % 100000) / 100.0 FROM n;")
            .arg(rows));
    return m_db.OpenRecordset(QStringLiteral("Gen"), db::dbOpenSnapshot);
}

QString ExportTest::exported(const QString& name) const
{
    // An empty name gives the export folder itself, which the tests use to list its files.
    return sys::MapPath(QStringLiteral("C:\\Export\\") + name);
}

QByteArray ExportTest::readExported(const QString& name) const
{
    QFile f(exported(name));
    // A missing file and an empty one both read as empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray ExportTest::reference(const QString& name)
{
    QFile f(QStringLiteral(KALVOR_EXPORT_DATA "/") + name);
    // The marker text keeps a missing reference from matching the empty result readExported()
    // gives for a missing export.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing reference ") + name.toUtf8() + '>';
}

QString ExportTest::python(const QString& script, const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + args);
    // Waits up to a minute; a python3 that cannot be started ends here too.
    if (!p.waitForFinished(60000)) return QStringLiteral("<python did not finish>");
    // Error output follows the standard output, so a script's traceback shows up in the failed
    // comparison.
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

SignalLog::SignalLog(clsDatabaseExport& ex, bool clearErrors)
{
    // The exporter is the context object, so the connections end with it. The lambdas hold this
    // log's address: it must stay where it is while signals can still come.
    QObject::connect(&ex, &clsDatabaseExport::ExportStarted, &ex,
                     [this](int f) { events << QStringLiteral("started %1").arg(f); });
    QObject::connect(&ex, &clsDatabaseExport::ExportError, &ex,
                     [this, clearErrors](ExportErrorObject& e, int f) {
                         // Noted before Clear(), so the log has the number as the exporter raised
                         // it.
                         events << QStringLiteral("error %1 %2").arg(e.Number).arg(f);
                         if (clearErrors) e.Clear();
                     });
    QObject::connect(&ex, &clsDatabaseExport::ExportComplete, &ex, [this](bool ok, int f) {
        events << QStringLiteral("complete %1 %2").arg(int(ok)).arg(f);
    });
}

} // namespace kalvor::test
