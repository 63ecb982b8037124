// The tenants' consumption window at scale: its tenant list ("SELECT
// Denumire,Bloc,Sc,Ap,Cod FROM JetNomenclatoare...Nomloca ORDER BY Denumire")
// passed through to the built-in server over the demo's --scale 10 (30,000
// tenants), first load and the next ones, beside the same SELECT on a native
// SQLite table of the same rows in the same run; then one search step of the
// window's find box (a name near the end of the list typed anew) and one
// tenant's months.
//
// tenants_consumption [program folder]: a folder made by kalvor-demo --scale
// 10, or, without one, a new one built in a temporary folder.
#include "app/modGlobals.h"
#include "demo/demo.h"
#include "invoicing/frmLocatari.h"
#include "platform/db/connection.h"
#include "platform/db/engine.h"
#include "platform/db/recordset.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "tests/common/scratchdir.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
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

// The list as the window receives it: every row read, the last one reached.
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
    const QString select = QStringLiteral("SELECT Denumire,Bloc,Sc,Ap,Cod FROM JetNomenclatoare...Nomloca ORDER BY Denumire");
    QElapsedTimer t;
    t.start();
    const long rows = load(select);
    const double first = ms(t);

    constexpr int kRuns = 9;
    std::vector<double> server, native;
    for (int i = 0; i < kRuns; ++i) {
        t.restart();
        load(select);
        server.push_back(ms(t));
    }
    db::Connection& c = SqlDb.connection();
    c.exec("CREATE TEMP TABLE NomlocaNative AS SELECT Denumire,Bloc,Sc,Ap,Cod FROM \"ls:JetNomenclatoare\".\"NomLoca\"");
    long nativeRows = 0;
    for (int i = 0; i < kRuns; ++i) {
        t.restart();
        db::Statement st = c.prepare(QStringLiteral("SELECT Denumire,Bloc,Sc,Ap,Cod FROM temp.NomlocaNative ORDER BY Denumire"));
        nativeRows = 0;
        while (st.step()) {
            for (int k = 0; k < 5; ++k)
                (void)st.value(k);
            ++nativeRows;
        }
        native.push_back(ms(t));
    }
    const double s = median(server), n = median(native);
    std::printf("tenant list, %ld rows (native %ld)\n", rows, nativeRows);
    std::printf("first load: %.1f ms, ratio %.2f to native\n", first, first / n);
    std::printf("next loads: %.1f ms (median of %d), ratio %.2f to native\n", s, kRuns, s / n);
    std::printf("native SQLite table: %.1f ms\n", n);
    std::printf("aim: within 3x of native and under 500 ms\n");

    // The window: its list, then search steps for a name near the end.
    auto* f = new invoicing::frmLocatari;
    t.restart();
    f->Run();
    const double open = ms(t);
    const int target = f->gridLocatar->Rows() - 2;
    const QString name = f->gridLocatar->TextMatrix(target, 0);
    std::vector<double> steps;
    for (int i = 0; i < 21; ++i) {
        f->txtFind->clear();
        t.restart();
        f->txtFind->setText(name.left(6).toLower());
        steps.push_back(ms(t));
    }
    const bool found = f->gridLocatar->TextMatrix(f->gridLocatar->Row(), 0).startsWith(name.left(6));
    std::vector<double> moves;
    for (int i = 0; i < 21; ++i) {
        QKeyEvent down(QEvent::KeyPress, i % 2 ? Qt::Key_PageUp : Qt::Key_PageDown, Qt::NoModifier);
        t.restart();
        QApplication::sendEvent(f->txtFind, &down);
        moves.push_back(ms(t));
    }
    std::printf("window open with the list: %.1f ms\n", open);
    std::printf("search step (typed text to its row near the end): %.2f ms (median), found %s\n", median(steps),
                found ? "yes" : "no");
    std::printf("Page Down / Page Up step: %.2f ms (median); aim: a step under 10 ms\n", median(moves));
    t.restart();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(f->txtFind, &enter);
    std::printf("one tenant's months with the chart: %.1f ms, %d rows\n", ms(t), f->msGrid->Rows() - 1);
    f->close();
    delete f;
    SqlDb.Close();
    return 0;
}
