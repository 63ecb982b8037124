// The invoice look-up's payments query at scale: one association's invoices
// of one year with the receipts that settled them, through the dBase links
// of the local database over the demo's --scale 10 billing folders (receipts
// in the millions), beside the same query on native SQLite copies of the two
// tables (indexed on the join and the customer) in the same run.
//
// invoice_payments [program folder] [code] [year]: a folder made by
// kalvor-demo --scale 10, or, without one, a new one built in a temporary
// folder (about half a minute).
#include "app/modGlobals.h"
#include "app/modIni.h"
#include "app/modRelink.h"
#include "demo/demo.h"
#include "invoicing/facturiqueries.h"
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

// Opens the query and reads every value of every row, as the grid and the
// totals do; answers the rows.
long ReadAll(const QString& sql)
{
    db::Recordset rs = LocalDb.OpenRecordset(sql, db::dbOpenSnapshot);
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
    const QString code = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("5000001");
    const QString year = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("2024");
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

    invoicing::Period period;
    period.year = year;
    const QString linked = invoicing::PaymentsQuery(invoicing::FacturaEnergie, QStringLiteral("FacturiAsoc"),
                                                    QStringLiteral("RulajAsoc"), period, code);
    const QString native = invoicing::PaymentsQuery(invoicing::FacturaEnergie, QStringLiteral("NatFacturi"),
                                                    QStringLiteral("NatRulaj"), period, code);
    QElapsedTimer t;
    t.start();
    db::Recordset count = LocalDb.OpenRecordset(QStringLiteral("SELECT Count(*) AS n FROM RulajAsoc"));
    std::printf("receipts of the associations: %s (counted through the link in %.1f ms)\n",
                qPrintable(CStr(count(0).Value())), ms(t));

    t.restart();
    const long firstRows = ReadAll(linked);
    std::printf("first run through the links: %.1f ms, %ld rows\n", ms(t), firstRows);

    LocalDb.Execute(QStringLiteral("SELECT * INTO NatFacturi FROM FacturiAsoc"));
    LocalDb.Execute(QStringLiteral("SELECT * INTO NatRulaj FROM RulajAsoc"));
    db::Connection& c = LocalDb.connection();
    c.exec("CREATE INDEX NatFacturiCod ON NatFacturi(cod_abo_rn)");
    c.exec("CREATE INDEX NatRulajPart ON NatRulaj(nrpart, datapart)");
    c.exec("ANALYZE");

    constexpr int kRuns = 9;
    std::vector<double> viaLinks, onNative;
    long rows = 0, nativeRows = 0;
    for (int i = 0; i < kRuns; ++i) {
        t.restart();
        rows = ReadAll(linked);
        viaLinks.push_back(ms(t));
        t.restart();
        nativeRows = ReadAll(native);
        onNative.push_back(ms(t));
    }
    const double l = median(viaLinks), n = median(onNative);
    std::printf("payments of %s in %s through the links: %.1f ms (median of %d), %ld rows\n", qPrintable(code),
                qPrintable(year), l, kRuns, rows);
    std::printf("same query on native SQLite copies: %.1f ms, %ld rows\n", n, nativeRows);
    std::printf("ratio links/native: %.2f (aim: under 1000 ms and within 3x)\n", l / n);

    c.exec("DROP TABLE NatFacturi");
    c.exec("DROP TABLE NatRulaj");
    LocalDb.Close();
    return 0;
}
