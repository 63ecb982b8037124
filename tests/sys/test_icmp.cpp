#include "platform/sys/icmp.h"
#include "platform/sys/msgbox.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <cstring>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kalvor;

TEST(Icmp, LoopbackAnswersAndBadNamesFailAtOnce)
{
    MessageRecorder rec;
    EXPECT_EQ(HostToIP("127.0.0.1"), "127.0.0.1");
    EXPECT_EQ(HostToIP("localhost"), "127.0.0.1");
    EXPECT_EQ(HostToIP(""), "");
    EXPECT_EQ(HostToIP("nu-exista.invalid"), "");

    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(PingHost(""));
    EXPECT_FALSE(PingHost("nu-exista.invalid"));
    EXPECT_LT(t.elapsed(), 400);
    EXPECT_TRUE(rec.boxes().isEmpty());

    if (!PingHost("127.0.0.1"))
        GTEST_SKIP() << "no ICMP socket may be opened here";
    EXPECT_TRUE(PingHost("localhost"));
}

namespace {

// Turns this process into one whose network is a namespace of its own with
// only a loopback that ignores echoes. False when none can be made here.
bool enterSilentNamespace()
{
    if (unshare(CLONE_NEWNET) != 0) return false;
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    ifreq ifr{};
    std::strcpy(ifr.ifr_name, "lo");
    if (s < 0 || ioctl(s, SIOCGIFFLAGS, &ifr) != 0) return false;
    ifr.ifr_flags |= IFF_UP | IFF_RUNNING;
    if (ioctl(s, SIOCSIFFLAGS, &ifr) != 0) return false;
    close(s);
    FILE* f = std::fopen("/proc/sys/net/ipv4/icmp_echo_ignore_all", "w");
    if (!f) return false;
    std::fputs("1", f);
    std::fclose(f);
    return true;
}

// Runs the check in a child process inside a silent namespace. Nothing leaves
// this machine. The check answers what went wrong, empty when nothing did.
struct SilentResult {
    bool skipped = false;
    std::string failure;
};
SilentResult inSilentNamespace(const std::function<std::string()>& check)
{
    int out[2];
    if (pipe(out) != 0) return {true, {}};
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        const std::string text = enterSilentNamespace() ? check() + "." : std::string("skip");
        const ssize_t written = write(out[1], text.data(), text.size());
        _exit(written == ssize_t(text.size()) ? 0 : 1);
    }
    close(out[1]);
    std::string text;
    char buf[256];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
        text.append(buf, size_t(n));
    close(out[0]);
    waitpid(child, nullptr, 0);
    if (text == "skip") return {true, {}};
    if (text.empty()) return {false, "the child said nothing"};
    text.pop_back();
    return {false, text};
}

// A host that never answers: the loopback of a network namespace of the
// test's own, told to ignore echoes.
#define EXPECT_SILENT_CHECK(check)                                                       \
    do {                                                                                 \
        const SilentResult r = inSilentNamespace(check);                                 \
        if (r.skipped) GTEST_SKIP() << "no network namespace can be made here";          \
        EXPECT_EQ(r.failure, "");                                                        \
    } while (0)

struct Event {
    bool answered;
    QString host;
    long status;
    int index;
};

// The engine's events, in the order they came.
struct Events {
    explicit Events(ClassPingBase& engine)
    {
        QObject::connect(&engine, &ClassPingBase::PingSuccess,
                         [this](const QString& h, long s, int i) { list.push_back({true, h, s, i}); });
        QObject::connect(&engine, &ClassPingBase::PingFail,
                         [this](const QString& h, long s, int i) { list.push_back({false, h, s, i}); });
    }
    std::vector<Event> list;
};

} // namespace

TEST(Icmp, ASilentHostFailsWithinTheTimeout)
{
    EXPECT_SILENT_CHECK([]() -> std::string {
        QElapsedTimer t;
        t.start();
        const bool answered = PingHost("127.0.0.1");
        const qint64 ms = t.elapsed();
        if (answered) return "answered";
        if (ms < 450 || ms >= 500 + 250) return "waited " + std::to_string(ms) + " ms";
        return {};
    });
}

// Loopback answers every echo: each host once, with its time; the last
// element is no host; an element that is no address fails without an echo.
TEST(PingList, LoopbackHostsAnswerWithTheirTimes)
{
    if (!PingHost("127.0.0.1")) GTEST_SKIP() << "no ICMP socket may be opened here";
    ClassPingBase engine;
    EXPECT_EQ(engine.NumParalellActions(), 500);
    EXPECT_FALSE(engine.ListPingRunning());
    Events events(engine);
    bool runningInside = false;
    int nestedEvents = -1;
    QObject::connect(&engine, &ClassPingBase::PingSuccess, [&](const QString&, long, int i) {
        if (i != 0) return;
        runningInside = engine.ListPingRunning();
        // A second run from a handler returns at once and reports nothing.
        const size_t before = events.list.size();
        engine.PingHostList({"127.0.0.1", "127.0.0.2", ""}, 100, 100);
        nestedEvents = int(events.list.size() - before);
    });

    const QStringList hosts{"127.0.0.1", "127.0.0.2", "nu-este-ip", "127.0.0.3", "127.0.0.9"};
    for (int parallel : {500, 1}) {
        events.list.clear();
        engine.SetNumParalellActions(parallel);
        engine.PingHostList(hosts, 300, 3000);
        EXPECT_FALSE(engine.ListPingRunning());
        EXPECT_TRUE(runningInside);
        EXPECT_EQ(nestedEvents, 0);
        ASSERT_EQ(events.list.size(), 4u) << parallel;
        std::vector<int> seen;
        for (const Event& e : events.list) {
            seen.push_back(e.index);
            EXPECT_EQ(e.host, hosts[e.index]);
            if (e.index == 2) {
                EXPECT_FALSE(e.answered);
                EXPECT_EQ(e.status, -1);
            } else {
                EXPECT_TRUE(e.answered) << e.index;
                EXPECT_GE(e.status, 0);
                EXPECT_LT(e.status, 300);
            }
        }
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, std::vector<int>({0, 1, 2, 3}));
    }

    events.list.clear();
    engine.PingHostList({}, 100, 100);
    engine.PingHostList({"127.0.0.1"}, 100, 100);
    EXPECT_TRUE(events.list.empty());

    // A handler that closes the window, engine and all, ends the run there.
    auto* doomed = new ClassPingBase;
    int heard = 0;
    QObject::connect(doomed, &ClassPingBase::PingSuccess, [&](const QString&, long, int) {
        ++heard;
        delete doomed;
    });
    doomed->PingHostList(hosts, 300, 3000);
    EXPECT_EQ(heard, 1);

    // One host alone: its time, or -2 when no echo can be sent to it.
    const int ms = engine.PingHostSingle("127.0.0.1");
    EXPECT_GE(ms, 0);
    EXPECT_LT(ms, 1000);
    EXPECT_EQ(engine.PingHostSingle("nu-este-ip"), -2);
}

// Silent hosts: each fails once its own time-out has passed, the window's
// events keep running meanwhile, a batch waits for the one before it, and
// hosts still waiting when the whole run's time is up fail at the end in
// list order.
TEST(PingList, SilentHostsFailAfterTheirTimeOut)
{
    EXPECT_SILENT_CHECK([]() -> std::string {
        ClassPingBase engine;
        Events events(engine);
        int ticks = 0;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start();
        QElapsedTimer t;
        t.start();
        engine.PingHostList({"127.0.0.1", "127.0.0.2", ""}, 150, 3000);
        qint64 ms = t.elapsed();
        if (events.list.size() != 2) return "events: " + std::to_string(events.list.size());
        for (const Event& e : events.list)
            if (e.answered || e.status != -1) return "a silent host answered";
        if (ms < 150 || ms > 600) return "one batch took " + std::to_string(ms) + " ms";
        if (ticks < 5) return "the events did not run: " + std::to_string(ticks) + " ticks";

        // One echo in flight at a time: three batches one after the other.
        events.list.clear();
        engine.SetNumParalellActions(1);
        t.restart();
        engine.PingHostList({"127.0.0.1", "127.0.0.2", "127.0.0.3", ""}, 100, 3000);
        ms = t.elapsed();
        if (events.list.size() != 3) return "batches: events " + std::to_string(events.list.size());
        if (ms < 290) return "batches overlapped: " + std::to_string(ms) + " ms";

        // The whole run ends first: every host fails at the end, in list order.
        events.list.clear();
        engine.SetNumParalellActions(100);
        t.restart();
        engine.PingHostList({"127.0.0.3", "127.0.0.1", "127.0.0.2", ""}, 1000, 50);
        ms = t.elapsed();
        if (ms < 50 || ms > 400) return "the run took " + std::to_string(ms) + " ms";
        if (events.list.size() != 3) return "late: events " + std::to_string(events.list.size());
        for (int i = 0; i < 3; ++i)
            if (events.list[size_t(i)].index != i || events.list[size_t(i)].answered)
                return "late failures out of order";
        return {};
    });
}
