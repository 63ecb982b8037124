// What judging the user's input costs: clicks given as the window system
// gives them to a window of 160 widgets and to one of 16,000, with a record
// of the screen that has lately changed. Timed per click (press and release):
// the hold's own time, between two stopwatch filters that the application
// calls just before and just after the hold's, summed over every event the
// click brings; and the whole click in the thread's own time, with the hold
// watching the input and, in a second run, without it:
// input_judge [--no-hold] [clicks]. The hold's time must not grow with the
// number of widgets (it once scanned every widget on each press: 286 µs at
// 16,000), nor with the changes a minimised window's list went through
// meanwhile, 1,000 and 10,000 of them (it once kept each one until the
// window painted: 2.5 µs a click at 1,000, 17-19 µs at 10,000).
#include "platform/ui/eventpump.h"

#include <QApplication>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

namespace
{

// A window of panels of buttons, `count` buttons in all.
std::unique_ptr<QWidget> Window(int count)
{
    auto w = std::make_unique<QWidget>();
    auto* panels = new QGridLayout(w.get());
    const int perPanel = 128;
    for (int made = 0, p = 0; made < count; ++p) {
        auto* panel = new QWidget(w.get());
        auto* grid = new QGridLayout(panel);
        grid->setSpacing(0);
        for (int i = 0; i < perPanel && made < count; ++i, ++made) grid->addWidget(new QPushButton(panel), i / 16, i % 16);
        panels->addWidget(panel, p / 12, p % 12);
    }
    w->resize(1600, 1000);
    w->show();
    return w;
}

// Milliseconds this thread has run: what the machine's other work leaves out.
double CpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The time between the application's call of `start` and of `stop` for each
// event: the filters installed between them.
struct Stopwatch : QObject {
    struct Start : QObject {
        explicit Start(Stopwatch* w) : watch(w) {}
        bool eventFilter(QObject*, QEvent*) override
        {
            clock_gettime(CLOCK_MONOTONIC, &watch->began);
            return false;
        }
        Stopwatch* watch;
    };
    bool eventFilter(QObject*, QEvent*) override
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        total += double(now.tv_sec - began.tv_sec) * 1e3 + double(now.tv_nsec - began.tv_nsec) / 1e6;
        return false;
    }
    timespec began{};
    double total = 0;
};

double MedianMs(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    bool hold = true;
    int clicks = 400;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-hold") == 0)
            hold = false;
        else
            clicks = std::max(1, std::atoi(argv[i]));
    }
    // The same application either way: only the hold differs. The
    // application calls its filters last installed first.
    QApplication app(argc, argv);
    Stopwatch stop;
    Stopwatch::Start start(&stop);
    app.installEventFilter(&stop);
    if (hold) kalvor::ui::WatchInput();
    app.installEventFilter(&start);
    std::printf("input_judge: %d clicks each, %s the hold\n", clicks, hold ? "with" : "without");
    for (const int count : {160, 16000, 1000, 10000}) {
        // The last two: 160 widgets, and a minimised window beside whose
        // list changed that many times, unpainted as on a real screen.
        const bool minimised = count == 1000 || count == 10000;
        std::unique_ptr<QWidget> away;
        if (minimised) {
            away = std::make_unique<QWidget>();
            auto* list = new QListWidget(away.get());
            (new QGridLayout(away.get()))->addWidget(list);
            for (int i = 0; i < 100; ++i) list->addItem(QString::number(i));
            away->show();
            if (!QTest::qWaitForWindowExposed(away.get())) return 1;
            away->showMinimized();
            away->setUpdatesEnabled(false);
            // Rows it shows: each change would be on screen if it were up.
            for (int n = 0; n < count; ++n) list->item(n % 10)->setText(QString::number(n));
        }
        const std::unique_ptr<QWidget> w = Window(minimised ? 160 : count);
        QTest::qWaitForWindowExposed(w.get());
        QTest::qWait(kalvor::ui::kReadingMs + 50);
        QWindow* window = w->windowHandle();
        // A panel that comes and goes beside the clicks keeps the record busy.
        auto* panel = new QWidget(w.get());
        panel->setGeometry(1400, 900, 100, 50);
        const auto buttons = w->findChildren<QPushButton*>();
        std::vector<double> times;
        std::vector<double> held;
        for (int i = 0; i < clicks; ++i) {
            panel->setVisible(i % 2 == 0);
            // Painted, and the paint on the screen.
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            QPushButton* b = buttons[(i * 37) % buttons.size()];
            const QPointF at = QPointF(b->mapTo(w.get(), b->rect().center()));
            const QPointF global = QPointF(w->mapToGlobal(at.toPoint()));
            const double began = CpuMs();
            stop.total = 0;
            for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
                    window, at, global, type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                    Qt::LeftButton, type);
            times.push_back(CpuMs() - began);
            held.push_back(stop.total);
        }
        std::printf("  %6d %s: the hold %.1f us a click, the whole click %.1f us (medians)\n", count,
                    minimised ? "changes in a minimised window" : "widgets", MedianMs(held) * 1000,
                    MedianMs(times) * 1000);
    }
    return 0;
}
