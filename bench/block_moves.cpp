// The block window's move of the current staircase on a demo program folder
// (--scale 10): each Down in the search box runs the staircase's flats
// query, the disconnected SET, the look-ups, the subtotals and the pie; timed
// over the blocks that hold dossiers, beside the same flats query on a native
// SQLite copy of the dossiers in the same run. Aim: under 30 ms a move.
//
//   block_moves [program folder]: a folder made by kalvor-demo --scale 10, or,
//   without one, a new one built in a temporary folder.
#include "app/modGlobals.h"
#include "app/modRelink.h"
#include "demo/demo.h"
#include "disconnections/frmBloc.h"
#include "platform/db/connection.h"
#include "platform/db/engine.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vberror.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "tests/common/scratchdir.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QKeyEvent>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kalvor;

namespace
{

// A key pressed in the search box.
void Press(QWidget* box, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(box, &release);
}

double ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

void Summary(const char* what, std::vector<double> v)
{
    if (v.empty()) return;
    std::sort(v.begin(), v.end());
    std::printf("%-36s runs %4zu  median %8.3f ms  p95 %8.3f ms  max %8.3f ms\n", what, v.size(), v[v.size() / 2],
                v[v.size() * 95 / 100], v.back());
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
    OptionsFilePath = folder + QStringLiteral("\\Optiuni.ini");
    const QString mdb = folder + QStringLiteral("\\BazeDate\\DB.mdb");
    RelinkAtStartup(mdb, true, true, [](const QString&) {}).Close();
    LocalDb = db::DBEngine::OpenDatabase(mdb, false, false, QStringLiteral(";PWD=") + LocalDbPassword);
    SqlDb = db::DBEngine::OpenDatabase({}, db::dbDriverNoPrompt, false,
                                       "ODBC;driver={Kalvor};server=localhost\\KALVOR;uid=vorm;"
                                       "pwd=583926;database=Kalvor;APP=Kalvor;CATALOGOPTIONS=8;");
    MessageRecorder quiet;
    const FixedClock clock(QDate(2026, 11, 20));

    QElapsedTimer t;
    t.start();
    auto* f = new disconnections::frmBloc;
    f->Run();
    f->show();
    const double open = ms(t);
    db::Recordset blocks = f->DataControl->Recordset();
    std::printf("block list: %ld staircases, window open in %.1f ms\n", blocks.RecordCount(), open);

    // Down held in the search box over the first 400 staircases.
    std::vector<double> moves, withFlats;
    long windowFlats = 0, nativeFlats = 0;
    std::vector<std::pair<Variant, std::pair<Variant, Variant>>> visited;
    f->txtFind->setFocus();
    Press(f->txtFind, Qt::Key_Home);
    for (int i = 0; i < 400 && blocks.AbsolutePosition() < blocks.RecordCount() - 1; ++i) {
        t.restart();
        Press(f->txtFind, Qt::Key_Down);
        f->msDataGrid->viewport()->grab();
        const double m = ms(t);
        moves.push_back(m);
        const db::Recordset flats = f->DataMicro->Recordset();
        if (flats && flats.RecordCount() > 0) {
            withFlats.push_back(m);
            windowFlats += flats.RecordCount();
        }
        visited.push_back({blocks(QStringLiteral("COD_ASOC")).Value(),
                           {blocks(QStringLiteral("BLOC")).Value(), blocks(QStringLiteral("SCARA")).Value()}});
    }
    Summary("move of the staircase (all)", moves);
    Summary("move of the staircase (with flats)", withFlats);

    // The same flats query on a native copy of the dossiers.
    db::Connection& c = LocalDb.connection();
    std::vector<double> native;
    try {
        c.exec("CREATE TEMP TABLE MicroNative AS SELECT Scara,Apart,Nume,Mp,DataScazut,Social,Pers,Cod,bloc "
               "FROM Microcentrale");
        c.exec("CREATE INDEX temp.MicroNativeCod ON MicroNative(Cod)");
        for (const auto& v : visited) {
            t.restart();
            db::Statement st = c.prepare(
                QStringLiteral("SELECT Scara,Apart,Nume,Mp,DataScazut,Social,Pers,Cod,bloc FROM temp.MicroNative "
                               "WHERE Cod=?1 AND upper(bloc)=upper(?2) AND (?3 IS NULL OR Scara=?3) "
                               "ORDER BY Scara, CAST(Apart AS REAL), Apart"));
            st.bind(1, v.first);
            st.bind(2, v.second.first);
            st.bind(3, v.second.second);
            while (st.step()) {
                (void)st.value(0);
                ++nativeFlats;
            }
            native.push_back(ms(t));
        }
    } catch (const VbError& e) {
        std::printf("native copy: %s\n", qPrintable(e.description()));
    }
    Summary("flats query, native SQLite copy", native);
    std::printf("flats read: %ld by the window, %ld from the native copy\n", windowFlats, nativeFlats);
    std::printf("aim: a move under 30 ms\n");
    delete f;
    LocalDb.Close();
    SqlDb.Close();
    return 0;
}
