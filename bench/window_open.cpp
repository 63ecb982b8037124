// Every window the ribbon's commands, the information pane and the modules'
// named forms open, one after another, on a demo folder: the program's
// services started, the administrator logged in, each window shown with its
// opening query done and its events processed, then closed. Prints each
// window's time, sorted, and the slowest ten.
//
//   window_open [--scale N] [--fail-over MS] [--only TEXT] [program folder]
//   window_open [--rounds R] [--only TEXT] [--ratio-over X] folder1 folder2
//
// Without a folder a demo is built in a temporary one (--scale 10: about
// 2 GB and a minute and a half). With --fail-over the program ends with 1
// when a window takes longer than MS milliseconds; --only times just the
// windows whose name holds TEXT (to profile one). Runs offscreen.
//
// Given two folders (a small demo and a large one), it runs itself on each
// in turn, R rounds (3) with the folders interleaved so that a busy spell of
// the machine weighs on both, and prints each window's fastest time in each
// and their ratio, times under 20 ms counted as 20 ms (below that the ratio
// is noise); it ends with 1 when a window's ratio is over X (2).
#include "app/frmLogin.h"
#include "app/frmMDI.h"
#include "app/modMain.h"
#include "app/modules.h"
#include "bench/benchfolder.h"
#include "platform/sys/msgbox.h"
#include "platform/ui/kalvorform.h"
#include "platform/web/webview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QProcess>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

using namespace kalvor;

namespace {

struct Window {
    Window(QString n, FormFactory f) : name(std::move(n)), form(f) {}
    QString name; // the command or the named form that opens it
    FormFactory form;
    double ms = 0;
    QStringList boxes;
};

double ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Runs the queue until nothing is left to do, timers due now included.
void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

bool logIn()
{
    int count = 0;
    const demo::DemoUser* users = demo::DemoUsers(count);
    const demo::DemoUser* admin = nullptr;
    for (int i = 0; i < count && !admin; ++i)
        if (QByteArray(users[i].rights) == "all") admin = &users[i];
    frmLogin* login = ui::ExistingForm<frmLogin>();
    if (!login) return true; // a first user without a name: no log-in asked
    if (!admin) return false;
    login->txtUserName->setText(QString::fromLatin1(admin->denumire));
    login->txtPassword->setText(QString::fromLatin1(admin->parola));
    QPointer<frmLogin> shown = login;
    login->cmdOK->click();
    settle();
    return !shown || !shown->isVisible();
}

double open(Window& w, MessageRecorder& boxes)
{
    boxes.clear();
    QElapsedTimer t;
    t.start();
    QPointer<ui::KalvorForm> f = w.form();
    f->Run();
    settle();
    const double taken = ms(t);
    for (const auto& b : boxes.boxes())
        w.boxes << b.title + QStringLiteral(": ") + QString(b.text).replace(u'\n', u' ');
    if (f) f->close();
    settle();
    if (f && !f->testAttribute(Qt::WA_DeleteOnClose)) delete f.data();
    settle();
    return taken;
}

// One window's time in each folder, the fastest of the rounds.
struct Pair {
    double ms[2] = {-1, -1};
};

constexpr double kRatioFloor = 20;

// Runs this program on each folder `rounds` times, interleaved, and prints
// the windows' ratios; answers the program's exit code.
int compareFolders(const QString& self, const QStringList& folders, int rounds, const QString& only,
                   double ratioOver)
{
    QMap<QString, Pair> times;
    QStringList order;
    for (int round = 1; round <= rounds; ++round) {
        for (int f = 0; f < 2; ++f) {
            std::printf("round %d, %s ...\n", round, qPrintable(folders[f]));
            std::fflush(stdout);
            QStringList args{QStringLiteral("--times")};
            if (!only.isEmpty()) args << QStringLiteral("--only") << only;
            args << folders[f];
            QProcess run;
            run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            run.start(self, args);
            if (!run.waitForFinished(-1) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) {
                std::fprintf(stderr, "the run on %s failed (exit %d)\n", qPrintable(folders[f]), run.exitCode());
                return 2;
            }
            // "time<TAB>ms<TAB>window" lines; the rest is progress.
            for (const QByteArray& line : run.readAllStandardOutput().split('\n')) {
                const QList<QByteArray> parts = line.split('\t');
                if (parts.size() != 3 || parts[0] != "time") continue;
                const QString name = QString::fromUtf8(parts[2]);
                if (!times.contains(name)) order << name;
                double& best = times[name].ms[f];
                const double ms = parts[1].toDouble();
                if (best < 0 || ms < best) best = ms;
            }
        }
    }
    struct Row {
        QString name;
        Pair p;
        double ratio;
    };
    std::vector<Row> rows;
    for (const QString& n : order) {
        const Pair p = times.value(n);
        if (p.ms[0] < 0 || p.ms[1] < 0) continue;
        rows.push_back({n, p, std::max(p.ms[1], kRatioFloor) / std::max(p.ms[0], kRatioFloor)});
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.ratio > b.ratio; });
    std::printf("\nfastest of %d rounds; ratio with times under %.0f ms as %.0f ms, largest first:\n", rounds,
                kRatioFloor, kRatioFloor);
    std::printf("%10s %10s %7s  window\n", "first ms", "second ms", "ratio");
    int over = 0;
    for (const Row& r : rows) {
        const bool bad = r.ratio > ratioOver;
        if (bad) ++over;
        std::printf("%10.1f %10.1f %6.2fx%s %s\n", r.p.ms[0], r.p.ms[1], r.ratio, bad ? "!" : " ",
                    qPrintable(r.name));
    }
    if (over) {
        std::printf("%d window(s) over %.1fx\n", over, ratioOver);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    {
        // Two folders: the program compares them through runs of its own.
        QStringList folders;
        QString only;
        int rounds = 3;
        double ratioOver = 2;
        bool times = false;
        for (int i = 1; i < argc; ++i) {
            const QByteArray a(argv[i]);
            if ((a == "--scale" || a == "--fail-over" || a == "--only" || a == "--rounds" || a == "--ratio-over") &&
                i + 1 < argc) {
                if (a == "--only") only = QString::fromLocal8Bit(argv[i + 1]);
                if (a == "--rounds") rounds = std::max(1, std::atoi(argv[i + 1]));
                if (a == "--ratio-over") ratioOver = std::atof(argv[i + 1]);
                ++i;
            } else if (a == "--times") {
                times = true;
            } else if (!a.startsWith("--")) {
                folders << QString::fromLocal8Bit(a);
            }
        }
        if (folders.size() == 2 && !times) {
            QCoreApplication app(argc, argv);
            return compareFolders(QCoreApplication::applicationFilePath(), folders, rounds, only, ratioOver);
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    kalvor::web::PrepareApplication(); // the map window's browser
    QApplication app(argc, argv);
    int scale = 1;
    double failOver = -1;
    bool timesOnly = false; // one "time" line a window, for a comparing run
    QString folder, only;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--times") timesOnly = true;
        else if (a == "--scale" && i + 1 < argc) scale = std::max(1, std::atoi(argv[++i]));
        else if (a == "--fail-over" && i + 1 < argc) failOver = std::atof(argv[++i]);
        else if (a == "--only" && i + 1 < argc) only = QString::fromLocal8Bit(argv[++i]);
        else if (!a.startsWith("--")) folder = QString::fromLocal8Bit(a);
        else {
            std::fprintf(stderr, "usage: window_open [--scale N] [--fail-over MS] [--only TEXT] [program folder]\n"
                                 "       window_open [--rounds R] [--only TEXT] [--ratio-over X] folder1 folder2\n");
            return 2;
        }
    }
    kalvor::test::ScratchDir dir;
    folder = bench::ProgramFolder(folder, scale, dir);
    qputenv("KALVOR_HOME", folder.toUtf8());
    qunsetenv("KALVOR_UNC_ROOT");
    qunsetenv("KALVOR_DRIVE_ROOT");

    MessageRecorder boxes; // a box would wait for a user
    RegisterModules();
    QElapsedTimer t;
    t.start();
    if (!RunStartup()) {
        std::fprintf(stderr, "the program did not start\n");
        return 2;
    }
    settle();
    if (!logIn()) {
        std::fprintf(stderr, "the administrator could not log in\n");
        for (const auto& b : boxes.boxes())
            std::fprintf(stderr, "  [%s] %s\n", qPrintable(b.title), qPrintable(b.text));
        std::_Exit(2);
    }
    std::printf("start and log-in: %.1f ms\n", ms(t));

    std::vector<Window> windows;
    for (const CommandEntry& c : CommandTable())
        if (c.action == CommandAction::OpenForm && c.form)
            windows.emplace_back(QStringLiteral("%1 %2").arg(c.id).arg(QString::fromLatin1(c.formName)), c.form);
    const FormFactory pane = SetPaneForm(PaneButton::Nomenclatoare, nullptr);
    SetPaneForm(PaneButton::Nomenclatoare, pane);
    if (pane) windows.emplace_back(QStringLiteral("pane Nomenclatoare"), pane);
    QStringList named = NamedFormNames();
    named.sort();
    for (const QString& n : named)
        windows.emplace_back(QStringLiteral("named ") + n, NamedForm(n));

    // A form two commands open is timed once.
    std::vector<Window> timed;
    for (Window& w : windows) {
        if (!only.isEmpty() && !w.name.contains(only, Qt::CaseInsensitive)) continue;
        if (std::any_of(timed.begin(), timed.end(), [&](const Window& o) { return o.form == w.form; })) continue;
        std::printf("  %s ...", qPrintable(w.name));
        std::fflush(stdout);
        w.ms = open(w, boxes);
        std::printf(" %.1f ms\n", w.ms);
        if (timesOnly) std::printf("time\t%.3f\t%s\n", w.ms, qPrintable(w.name));
        timed.push_back(w);
    }
    std::sort(timed.begin(), timed.end(), [](const Window& a, const Window& b) { return a.ms > b.ms; });

    std::printf("\n%zu windows, slowest first:\n", timed.size());
    for (const Window& w : timed) {
        std::printf("%10.1f ms  %s\n", w.ms, qPrintable(w.name));
        for (const QString& b : w.boxes)
            std::printf("              box: %s\n", qPrintable(b.left(160)));
    }
    std::printf("\nslowest ten:\n");
    for (std::size_t i = 0; i < timed.size() && i < 10; ++i)
        std::printf("%10.1f ms  %s\n", timed[i].ms, qPrintable(timed[i].name));

    int over = 0;
    if (failOver >= 0)
        for (const Window& w : timed)
            if (w.ms > failOver) ++over;
    if (frmMDI* m = MainWindow()) {
        m->close();
        delete m;
    }
    if (over) {
        std::printf("%d window(s) over %.0f ms\n", over, failOver);
        return 1;
    }
    return 0;
}
