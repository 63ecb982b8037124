#include "tests/common/xsession.h"

#include "tests/common/hand.h"
#include "tests/common/screenstill.h"
#include "tests/common/xscreen.h"


#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kalvor::test {
namespace {

XSession* g_current = nullptr;
QString g_failure = QStringLiteral("no X session was started");

// Quiet children: the servers' chatter is no part of the test's output, but
// their error output goes to `errors` (a file), to tell why they failed.
pid_t spawn(const QList<QByteArray>& argv, const QByteArray& display, int errors = -1)
{
    const pid_t pid = fork();
    if (pid != 0) return pid;
    if (!display.isEmpty()) setenv("DISPLAY", display.constData(), 1);
    if (FILE* null = fopen("/dev/null", "w")) {
        dup2(fileno(null), 1);
        dup2(errors >= 0 ? errors : fileno(null), 2);
    }
    std::vector<char*> args;
    for (const QByteArray& a : argv) args.push_back(const_cast<char*>(a.constData()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

// A hand reads before it acts, as a person does: it waits until the pixels
// where it is about to click, and those of the field the keys go to, stood
// still for a reading time, read from the X server through its own
// connection. A bell tells of a dropped input: what a user makes before they
// could see that nothing happened goes with it, so the hand waits as long
// after it heard one.
// The user's reading time, the hand's own: not the program's constant, so
// that a program that asks for longer is caught dropping the hand's input.
constexpr int kUserReadsMs = 250;

void WaitUntilReadable(QPoint at)
{
    const int margin = 40;
    QApplication::processEvents();
    if (XScreen* eyes = XSession::eyes()) {
        const QDeadlineTimer deadline(5000);
        for (qint64 bell = eyes->lastBellAt(); bell >= 0 && Hand::Now() - bell < kUserReadsMs + margin;
             bell = eyes->lastBellAt()) {
            if (deadline.hasExpired()) break;
            QTest::qWait(10);
        }
    }
    QList<QRect> seen{AroundPoint(at)};
    if (QWidget* focus = QApplication::focusWidget())
        seen << (QRect(focus->mapToGlobal(QPoint(0, 0)), focus->size()) & focus->window()->frameGeometry());
    WaitUntilStill(seen, kUserReadsMs + margin);
}

bool alive(pid_t pid) { return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0; }

void stop(pid_t pid)
{
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 50 && alive(pid); ++i) usleep(20000);
    if (alive(pid)) kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Waits until the file appears or the process ends.
bool waitFor(const QString& path, pid_t pid, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        if (QFile::exists(path)) return true;
        if (!alive(pid)) return false;
        usleep(20000);
    }
    return false;
}

// A file for a child's error output, gone from the file system at once.
struct ErrorLog {
    ErrorLog()
    {
        char name[] = "/tmp/kalvor-xsession-XXXXXX";
        fd = mkostemp(name, O_CLOEXEC);
        if (fd >= 0) unlink(name);
    }
    ~ErrorLog()
    {
        if (fd >= 0) close(fd);
    }
    // The last lines written.
    QString text() const
    {
        if (fd < 0) return {};
        QByteArray all;
        char buf[4096];
        for (ssize_t n; (n = pread(fd, buf, sizeof buf, off_t(all.size()))) > 0;)
            all.append(buf, n);
        return QString::fromLocal8Bit(all.right(2000)).trimmed();
    }
    int fd = -1;
};

QString withLog(const QString& what, const ErrorLog& log)
{
    const QString said = log.text();
    return said.isEmpty() ? what : what + QStringLiteral(":\n") + said;
}

} // namespace

QString XSession::missingTool()
{
    for (const char* tool : {"Xvfb", "openbox", "xdotool"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) return QString::fromLatin1(tool);
    return {};
}

QString XSession::startFailure() { return g_current ? QString() : g_failure; }

XSession::XSession()
{
    m_failure = missingTool();
    if (!m_failure.isEmpty()) {
        m_failure += QStringLiteral(" is not installed");
        g_failure = m_failure;
        return;
    }
    // Xvfb picks a free display number itself and writes it to the pipe, so
    // that test programs run side by side never share a display.
    int fds[2];
    if (pipe(fds) != 0) {
        m_failure = g_failure = QStringLiteral("no pipe");
        return;
    }
    const ErrorLog xvfbLog;
    m_xvfb = spawn({"Xvfb", "-displayfd", QByteArray::number(fds[1]), "-screen", "0", "1920x1080x24", "-nolisten",
                    "tcp", "-noreset"},
                   {}, xvfbLog.fd);
    close(fds[1]);
    QByteArray number;
    QDeadlineTimer deadline(10000);
    while (m_xvfb > 0 && !number.endsWith('\n') && !deadline.hasExpired()) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) {
            if (!alive(pid_t(m_xvfb))) break;
            continue;
        }
        char c;
        if (read(fds[0], &c, 1) != 1) break;
        number += c;
    }
    close(fds[0]);
    bool ok = false;
    const int n = number.trimmed().toInt(&ok);
    if (!ok) {
        m_failure = g_failure = withLog(QStringLiteral("Xvfb did not start"), xvfbLog);
        stop(pid_t(m_xvfb));
        m_xvfb = 0;
        return;
    }
    const QByteArray display = ":" + QByteArray::number(n);
    // openbox runs the command once it manages the screen.
    const QString ready = QStringLiteral("/tmp/kalvor-wm-ready-%1").arg(n);
    QFile::remove(ready);
    const ErrorLog wmLog;
    m_wm = spawn({"openbox", "--startup", ("touch " + ready).toLocal8Bit()}, display, wmLog.fd);
    if (m_wm <= 0 || !waitFor(ready, pid_t(m_wm), 10000)) {
        m_failure = g_failure = withLog(QStringLiteral("the window manager did not start"), wmLog);
        stop(pid_t(m_wm));
        stop(pid_t(m_xvfb));
        m_wm = m_xvfb = 0;
        return;
    }
    QFile::remove(ready);
    m_eyes = std::make_unique<XScreen>(display);
    if (!m_eyes->open()) {
        m_failure = g_failure = QStringLiteral("the hand could not open the display");
        stop(pid_t(m_wm));
        stop(pid_t(m_xvfb));
        m_wm = m_xvfb = 0;
        return;
    }
    SetScreenReader([eyes = m_eyes.get()](QRect r) { return eyes->pixels(r); });
    m_display = n;
    g_current = this;
}

XSession::~XSession()
{
    if (g_current == this) {
        g_current = nullptr;
        SetScreenReader({});
    }
    m_eyes.reset();
    stop(pid_t(m_wm));
    stop(pid_t(m_xvfb));
}

XSession* XSession::current() { return g_current; }

XScreen* XSession::eyes() { return g_current ? g_current->m_eyes.get() : nullptr; }

int XSession::bells()
{
    QApplication::processEvents();
    return eyes() ? eyes()->bells() : 0;
}

bool XSession::bellRings(int before, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (bells() <= before && !deadline.hasExpired()) QTest::qWait(10);
    return bells() > before;
}

void XSession::xdotool(const QStringList& args)
{
    // Where it acts: where it moves the pointer first, else where it stands.
    QPoint at = QCursor::pos();
    if (args.size() >= 3 && args[0] == QLatin1String("mousemove")) at = QPoint(args[1].toInt(), args[2].toInt());
    WaitUntilReadable(at);
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    const bool finished = p.waitForFinished(10000);
    if (!finished || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "xdotool " << args.join(u' ').toStdString() << ": "
                      << (finished ? p.readAllStandardError() : p.errorString().toLocal8Bit()).toStdString();
        p.kill();
        p.waitForFinished();
    }
    settle();
}

void XSession::settle(int ms)
{
    QApplication::processEvents();
    QTest::qWait(ms);
    QApplication::processEvents();
}

void XSession::click(QWidget* w, QPoint at)
{
    moveTo(w, at);
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
}

void XSession::click(QWidget* w) { click(w, w->rect().center()); }

void XSession::doubleClick(QWidget* w, QPoint at)
{
    moveTo(w, at);
    xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")});
}

void XSession::moveTo(QWidget* w, QPoint at)
{
    // The pointer's motion reaches the window first, as a user's hand does.
    const QPoint g = w->mapToGlobal(at);
    xdotool({QStringLiteral("mousemove"), QString::number(g.x()), QString::number(g.y())});
}

void XSession::type(const QString& text)
{
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
}

void XSession::key(const QString& keys) { xdotool({QStringLiteral("key"), keys}); }

} // namespace kalvor::test
