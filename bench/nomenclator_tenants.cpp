// The master-data browser's tenants list at scale: "SELECT * FROM
// JetNomenclatoare...nomloca ORDER BY Denumire" passed through to the
// built-in server over the demo's --scale 10 (30,000 tenants, 87 columns),
// the first load (the server reads the dBase file) and the next ones (it
// keeps the unchanged file read), beside the same SELECT on a native SQLite
// copy of the table in the same run; then the whole window's load.
//
// nomenclator_tenants [program folder]: a folder made by kalvor-demo --scale
// 10, or, without one, a new one built in a temporary folder.
#include "app/modGlobals.h"
#include "demo/demo.h"
#include "masterdata/frmNomenclator.h"
#include "platform/db/connection.h"
#include "platform/db/engine.h"
#include "platform/db/recordset.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/toolbar.h"
#include "tests/common/scratchdir.h"

#include <QApplication>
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

// The list as the window receives it: every row read from the server, the
// last one reached (the grid then reads cells on demand).
long load(const QString& select)
{
    db::Recordset rs = SqlDb.OpenRecordset(select, db::dbOpenSnapshot, db::dbSQLPassThrough);
    rs.MoveLast();
    return rs.RecordCount();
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
    const QString select = QStringLiteral("SELECT * FROM JetNomenclatoare...nomloca  ORDER BY Denumire");
    QElapsedTimer t;
    t.start();
    long rows = load(select);
    const double first = ms(t);

    constexpr int kRuns = 9;
    std::vector<double> server, native;
    for (int i = 0; i < kRuns; ++i) {
        t.restart();
        load(select);
        server.push_back(ms(t));
    }

    // The same SELECT on a native table on the server's own connection, every
    // value of every row read.
    db::Connection& c = SqlDb.connection();
    c.exec("CREATE TEMP TABLE NomLocaNative AS SELECT * FROM \"ls:JetNomenclatoare\".\"NomLoca\"");
    long nativeRows = 0;
    int columns = 0;
    for (int i = 0; i < kRuns; ++i) {
        t.restart();
        db::Statement st = c.prepare(QStringLiteral("SELECT * FROM temp.NomLocaNative ORDER BY Denumire"));
        nativeRows = 0;
        columns = st.columnCount();
        while (st.step()) {
            for (int k = 0; k < columns; ++k)
                (void)st.value(k);
            ++nativeRows;
        }
        native.push_back(ms(t));
    }
    const double s = median(server), n = median(native);
    std::printf("tenants list, %ld rows, %d columns\n", rows, columns);
    std::printf("first load (the dBase file read by the server): %.1f ms, ratio %.2f to native\n", first, first / n);
    std::printf("next loads (the file kept read): %.1f ms (median of %d), ratio %.2f to native\n", s, kRuns, s / n);
    std::printf("same SELECT on a native SQLite table: %.1f ms, %ld rows\n", n, nativeRows);
    std::printf("aim: first within 3x, next within 1.5x\n");

    // The window itself: the tenants' tab pressed, list read, laid out and
    // marked, for the administrator (the rights are read from the local database).
    LocalDb = db::DBEngine::OpenDatabase(folder + QStringLiteral("/BazeDate/DB.mdb"), false, false,
                                         QStringLiteral(";PWD=") + LocalDbPassword);
    CurrentUserName = QStringLiteral("admin");
    CurrentUserPassword = QStringLiteral("kalvor");
    auto* f = ui::SharedForm<masterdata::frmNomenclator>();
    f->Run();
    std::vector<double> window;
    int shown = 0;
    for (int i = 0; i < 5; ++i) {
        t.restart();
        f->ctToolBar1->Click(masterdata::nomLocatari + 1);
        window.push_back(ms(t));
        shown = f->msGrid->Rows() - 1;
        f->ctToolBar1->Click(masterdata::nomPTCT + 1);
    }
    std::printf("browser window, tenants tab to rows on screen: %.1f ms (median), %d grid rows\n", median(window),
                shown);
    f->close();
    SqlDb.Close();
    LocalDb.Close();
    return 0;
}
