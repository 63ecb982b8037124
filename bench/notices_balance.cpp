// The notice register's "Sold la zi" at scale: the balance query of the date
// with the most notices, through the links of the local database (the
// notices in the billing department's Jet file, the associations' per-invoice
// debts in their dBase file) over the demo's --scale 10 folders, beside the
// same query on native SQLite copies of the two tables in the same run; and
// beside the query first written, whose month test builds each debt row's
// month as text.
//
// notices_balance [program folder]: a folder made by kalvor-demo --scale 10,
// or, without one, a new one built in a temporary folder.
#include "app/modGlobals.h"
#include "app/modRelink.h"
#include "demo/demo.h"
#include "documents/noticequeries.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/sys/vbruntime.h"
#include "tests/common/scratchdir.h"
#include "tests/documents/monthtextbalance.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kalvor;

namespace
{

double ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs a statement, reading every value of every row as the report reads
// them; answers the rows.
long Run(const QString& sql)
{
    db::Recordset rs = LocalDb.OpenRecordset(sql, db::dbOpenDynaset);
    long rows = 0;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        for (int k = 0; k < rs.Fields().Count(); ++k)
            (void)rs(k).Value();
        ++rows;
    }
    rs.Close();
    return rows;
}

// The statement over the native copies instead of the links.
QString Native(QString sql, const QString& debts)
{
    return sql.replace(QStringLiteral(" ") + debts + QStringLiteral(" As b "), QStringLiteral(" NatDebit As b "))
        .replace(QStringLiteral("Notificari As A"), QStringLiteral("NatNotificari As A"));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    kalvor::test::ScratchDir dir;
    QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (folder.isEmpty()) {
        folder = dir.path();
        demo::DemoOptions o;
        o.folder = folder;
        o.scale = 10;
        std::printf("building the demo at --scale 10 ...\n");
        demo::BuildDemo(o);
    }
    qputenv("KALVOR_HOME", folder.toUtf8());
    qunsetenv("KALVOR_UNC_ROOT");
    qunsetenv("KALVOR_DRIVE_ROOT");
    OptionsFilePath = folder + QStringLiteral("\\Optiuni.ini");
    LocalDb = RelinkAtStartup(folder + QStringLiteral("\\BazeDate\\DB.mdb"), false, true, [](const QString&) {});

    db::Recordset largest = LocalDb.OpenRecordset(
        QStringLiteral("SELECT TOP 1 DATA_DOC, Count(*) AS n FROM Notificari WHERE DATA_DOC Is Not Null "
                       "GROUP BY DATA_DOC ORDER BY Count(*) DESC, DATA_DOC DESC"),
        db::dbOpenSnapshot);
    const VbDate date = CDate(largest(0).Value());
    std::printf("date with the most notices: %s (%s notices)\n",
                qPrintable(CStr(largest(0).Value())), qPrintable(CStr(largest(1).Value())));
    db::Recordset debtRows =
        LocalDb.OpenRecordset(QStringLiteral("SELECT Count(*) FROM DebitAsoc"), db::dbOpenSnapshot);
    std::printf("debt rows of the associations: %s\n", qPrintable(CStr(debtRows(0).Value())));
    debtRows.Close();

    // The register's statement (the months as a date range) and the one
    // first written (each debt row's month built as text), both on the
    // option "Sold ramas".
    const QString debts = QStringLiteral("DebitAsoc");
    QElapsedTimer t;
    t.start();
    const int period = documents::NoticePeriod(date);
    const QString after = documents::NoticeBalanceSql(debts, period, date, 2);
    const QString before = test::MonthTextBalanceSql(debts, period, date, 2);
    const long firstRows = Run(after);
    std::printf("first run through the links (look-up and query): %.1f ms, %ld rows\n", ms(t), firstRows);

    // The native side: the same two tables copied.
    LocalDb.Execute(QStringLiteral("SELECT * INTO NatDebit FROM DebitAsoc"));
    LocalDb.Execute(QStringLiteral("SELECT * INTO NatNotificari FROM Notificari"));

    constexpr int kRuns = 9;
    const QString sqls[4] = {before, after, Native(before, debts), Native(after, debts)};
    const char* names[4] = {"month as text, links", "date range, links", "month as text, native copies",
                            "date range, native copies"};
    std::vector<double> runs[4];
    long rows[4] = {};
    std::vector<double> lookUps;
    for (int i = 0; i < kRuns; ++i) {
        t.restart();
        (void)documents::NoticePeriod(date);
        lookUps.push_back(ms(t));
        for (int k = 0; k < 4; ++k) {
            t.restart();
            rows[k] = Run(sqls[k]);
            runs[k].push_back(ms(t));
        }
    }
    std::printf("\"Sold la zi\", median of %d runs each, interleaved (aim: under 300 ms through the links):\n", kRuns);
    for (int k = 0; k < 4; ++k)
        std::printf("  %-30s %8.1f ms, %ld rows\n", names[k], median(runs[k]), rows[k]);
    std::printf("period look-up alone: %.1f ms; the print through the links (look-up and date range): %.1f ms\n",
                median(lookUps), median(lookUps) + median(runs[1]));
    std::printf("ratio links/native (date range): %.2f\n", median(runs[1]) / median(runs[3]));

    db::Connection& c = LocalDb.connection();
    c.exec("DROP TABLE NatDebit");
    c.exec("DROP TABLE NatNotificari");
    LocalDb.Close();
    return 0;
}
