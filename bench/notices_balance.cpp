// The notice register's "Sold la zi" at scale: the balance query of the date
// with the most notices, through the links of the local database (the
// notices in the billing department's Jet file, the associations' per-invoice
// debts in their dBase file) over the demo's --scale 10 folders, beside the
// same query on native SQLite copies of the two tables in the same run.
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

// The period look-up and the query, every value of every row read as the
// report reads them; answers the rows.
long Balance(const QString& debts, VbDate date)
{
    const int period = documents::NoticePeriod(date);
    db::Recordset rs =
        LocalDb.OpenRecordset(documents::NoticeBalanceSql(debts, period, date, 2), db::dbOpenDynaset);
    long rows = 0;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        for (int k = 0; k < rs.Fields().Count(); ++k)
            (void)rs(k).Value();
        ++rows;
    }
    return rows;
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
    db::Recordset debts = LocalDb.OpenRecordset(QStringLiteral("SELECT Count(*) FROM DebitAsoc"), db::dbOpenSnapshot);
    std::printf("debt rows of the associations: %s\n", qPrintable(CStr(debts(0).Value())));

    QElapsedTimer t;
    t.start();
    const long firstRows = Balance(QStringLiteral("DebitAsoc"), date);
    std::printf("first run through the links: %.1f ms, %ld rows\n", ms(t), firstRows);

    // The native side: the same two tables copied, under the names the
    // statement uses for them (the notices' link set aside meanwhile).
    LocalDb.Execute(QStringLiteral("SELECT * INTO NatDebit FROM DebitAsoc"));
    LocalDb.Execute(QStringLiteral("SELECT * INTO NatNotificari FROM Notificari"));

    constexpr int kRuns = 9;
    std::vector<double> viaLinks, onNative;
    long rows = 0, nativeRows = 0;
    for (int i = 0; i < kRuns; ++i) {
        t.restart();
        rows = Balance(QStringLiteral("DebitAsoc"), date);
        viaLinks.push_back(ms(t));
        t.restart();
        const QString native = documents::NoticeBalanceSql(QStringLiteral("NatDebit"),
                                                           documents::NoticePeriod(date), date, 2)
                                   .replace(QStringLiteral("Notificari As A"), QStringLiteral("NatNotificari As A"));
        db::Recordset rs = LocalDb.OpenRecordset(native, db::dbOpenDynaset);
        nativeRows = 0;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            for (int k = 0; k < rs.Fields().Count(); ++k)
                (void)rs(k).Value();
            ++nativeRows;
        }
        onNative.push_back(ms(t));
    }
    std::vector<double> lookUps;
    for (int i = 0; i < kRuns; ++i) {
        t.restart();
        (void)documents::NoticePeriod(date);
        lookUps.push_back(ms(t));
    }
    // The same month test as a plain date range, to show what the month
    // text built per debt row costs.
    const int period = documents::NoticePeriod(date);
    const QString ranged = QString(documents::NoticeBalanceSql(QStringLiteral("DebitAsoc"), period, date, 2))
                               .replace(QStringLiteral("Val (str(Year(b.[DATA_FACT])) & Format(str(Month(b.[DATA_FACT])), "
                                                       "String(2, '0'))) <= ") +
                                            QString::number(period),
                                        QStringLiteral("b.[DATA_FACT] < #%1/1/%2#")
                                            .arg(period % 100 == 12 ? 1 : period % 100 + 1)
                                            .arg(period % 100 == 12 ? period / 100 + 1 : period / 100));
    std::vector<double> rangedRuns;
    long rangedRows = 0;
    for (int i = 0; i < kRuns; ++i) {
        t.restart();
        db::Recordset rs = LocalDb.OpenRecordset(ranged, db::dbOpenDynaset);
        rangedRows = 0;
        for (; !rs.IsEOF(); rs.MoveNext())
            ++rangedRows;
        rangedRuns.push_back(ms(t));
    }
    const double l = median(viaLinks), n = median(onNative);
    std::printf("\"Sold la zi\" through the links: %.1f ms (median of %d), %ld rows\n", l, kRuns, rows);
    std::printf("same query on native SQLite copies: %.1f ms, %ld rows\n", n, nativeRows);
    std::printf("ratio links/native: %.2f (aim: under 300 ms)\n", l / n);
    std::printf("period look-up alone: %.1f ms; the month test as a date range: %.1f ms, %ld rows\n",
                median(lookUps), median(rangedRuns), rangedRows);

    db::Connection& c = LocalDb.connection();
    c.exec("DROP TABLE NatDebit");
    c.exec("DROP TABLE NatNotificari");
    LocalDb.Close();
    return 0;
}
