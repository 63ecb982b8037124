// The customer search dialog's list of tenants at scale: "EXEC procCautaNom
// @TipAbonat=2" on the built-in server over the demo's --scale 10 (30,000
// tenants), beside the same SELECT run on a native SQLite copy of the table
// in the same run; then the time the dialog's find box takes to find a
// typed name in that list.
//
// customer_search [program folder]: a folder made by kalvor-demo --scale 10,
// or, without one, a new one built in a temporary folder (about half a minute).
#include "app/modGlobals.h"
#include "demo/demo.h"
#include "masterdata/frmCautaAbonat.h"
#include "platform/db/connection.h"
#include "platform/db/engine.h"
#include "platform/db/recordset.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "tests/common/scratchdir.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>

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

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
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

    SqlDb = db::DBEngine::OpenDatabase({}, db::dbDriverNoPrompt, false,
                                       "ODBC;driver={Kalvor};server=localhost\\KALVOR;uid=vorm;"
                                       "pwd=583926;database=Kalvor;APP=Kalvor;CATALOGOPTIONS=8;");
    const QString call = QStringLiteral("EXEC procCautaNom @TipAbonat=2");
    QElapsedTimer t;
    t.start();
    long rows = SqlDb.OpenRecordset(call, db::dbOpenSnapshot, db::dbSQLPassThrough).RecordCount();
    std::printf("first call (the nomenclature file read into the server): %.1f ms, %ld rows\n", ms(t), rows);

    constexpr int kRuns = 15;
    std::vector<double> server, native;
    for (int i = 0; i < kRuns; ++i) {
        t.restart();
        db::Recordset rs = SqlDb.OpenRecordset(call, db::dbOpenSnapshot, db::dbSQLPassThrough);
        rs.MoveLast();
        server.push_back(ms(t));
    }

    // The same SELECT on a native table: a copy of the tenants on the
    // server's connection, every value of every row read.
    db::Connection& c = SqlDb.connection();
    c.exec("CREATE TEMP TABLE NomLocaNative AS SELECT * FROM \"ls:JetNomenclatoare\".\"NomLoca\"");
    const QString select = QStringLiteral(
        "SELECT Cod_PT, PTCT, Cod_Asoc, Sector, Cod_M, Cod, Denumire, "
        "trim(ifnull(Strada, '') || ' NR. ' || ifnull(Numar, '') || "
        "CASE WHEN ifnull(Bloc, '') <> '' THEN ' BL. ' || Bloc ELSE '' END || "
        "CASE WHEN ifnull(Sc, '') <> '' THEN ' SC. ' || Sc ELSE '' END || "
        "CASE WHEN Ap IS NOT NULL THEN ' AP. ' || CAST(Ap AS INTEGER) ELSE '' END) AS Adresa "
        "FROM temp.NomLocaNative ORDER BY Denumire, Cod");
    long nativeRows = 0;
    for (int i = 0; i < kRuns; ++i) {
        t.restart();
        db::Statement st = c.prepare(select);
        nativeRows = 0;
        while (st.step()) {
            for (int k = 0; k < st.columnCount(); ++k)
                (void)st.value(k);
            ++nativeRows;
        }
        native.push_back(ms(t));
    }
    const double s = median(server), n = median(native);
    std::printf("EXEC procCautaNom @TipAbonat=2: %.1f ms (median of %d), %ld rows\n", s, kRuns, rows);
    std::printf("same SELECT on a native SQLite table: %.1f ms, %ld rows\n", n, nativeRows);
    std::printf("ratio server/native: %.2f\n", s / n);

    // The dialog over that list: names typed into the find box.
    auto* f = new masterdata::frmCautaAbonat;
    f->TipAbonat = masterdata::abLocatari;
    f->resize(543, 427);
    f->Run();
    ui::DataGrid* grid = f->msGrid;
    std::vector<double> finds;
    int found = 0;
    for (int i = 1; i <= 40; ++i) {
        const int row = int(qint64(i) * (grid->Rows() - 2) / 40) + 1;
        const QString name = grid->TextMatrix(row, 7).toLower();
        f->txtFind->clear();
        t.restart();
        f->txtFind->setText(name);
        finds.push_back(ms(t));
        if (grid->TextMatrix(grid->Row(), 7).compare(name, Qt::CaseInsensitive) == 0) ++found;
        else std::printf("  not found: \"%s\" (row %d, at row %d: \"%s\")\n", qPrintable(name), row, grid->Row(), qPrintable(grid->TextMatrix(grid->Row(), 7)));
    }
    std::printf("find box over %d rows: median %.2f ms, slowest %.2f ms (%d of %zu names found)\n",
                grid->Rows() - 1, median(finds), *std::max_element(finds.begin(), finds.end()),
                found, finds.size());
    f->close();
    SqlDb.Close();
    return 0;
}
