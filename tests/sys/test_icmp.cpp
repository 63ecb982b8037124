#include "platform/sys/icmp.h"
#include "platform/sys/msgbox.h"
#include "tests/common/fakeecho.h"

#include <QElapsedTimer>
#include <QHash>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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
using kalvor::test::FakeNet;
using kalvor::test::FakeNetwork;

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

// Runs the check in a child process whose network is a namespace that
// `enter` makes. Nothing leaves this machine. The check answers what went
// wrong, empty when nothing did.
struct SilentResult {
    bool skipped = false;
    std::string failure;
};
SilentResult inOwnNamespace(const std::function<bool()>& enter, const std::function<std::string()>& check)
{
    int out[2];
    if (pipe(out) != 0) return {true, {}};
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        const std::string text = enter() ? check() + "." : std::string("skip");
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

SilentResult inSilentNamespace(const std::function<std::string()>& check)
{
    return inOwnNamespace(enterSilentNamespace, check);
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

namespace {

// The engine's events as "S<index>:<ms>" and "F<index>" ("F<index>?" for a
// failure told with another status than -1), in order.
struct EventText {
    explicit EventText(ClassPingBase& engine)
    {
        QObject::connect(&engine, &ClassPingBase::PingSuccess, [this](const QString&, long ms, int i) {
            list.push_back("S" + std::to_string(i) + ":" + std::to_string(ms));
        });
        QObject::connect(&engine, &ClassPingBase::PingFail, [this](const QString&, long status, int i) {
            list.push_back("F" + std::to_string(i) + (status == -1 ? "" : "?"));
        });
    }
    std::string text() const
    {
        std::string t;
        for (const std::string& e : list)
            t += (t.empty() ? "" : " ") + e;
        return t;
    }
    std::vector<std::string> list;
};

// Hosts from short codes: "a<ms>" answers after ms, "e<ms>" sends an error
// back after ms, "n" never answers, "w" its wait fails, "x" a host name,
// "-" an empty text. The list ends with the element that is no host.
QStringList BuildHosts(FakeNet& net, const std::vector<std::string>& codes)
{
    QStringList list;
    for (size_t i = 0; i < codes.size(); ++i) {
        const std::string& code = codes[i];
        const QString address = QStringLiteral("10.0.0.%1").arg(i + 1);
        FakeNet::Host h;
        switch (code[0]) {
        case 'x':
            list << QStringLiteral("pt-centru.local");
            continue;
        case '-':
            list << QString();
            continue;
        case 'a':
        case 'e':
            h.answerAfter = std::stoi(code.substr(1));
            h.errorReply = code[0] == 'e';
            break;
        case 'w':
            h.waitFails = true;
            break;
        default:
            break;
        }
        net.hosts.insert(address, h);
        list << address;
    }
    list << QStringLiteral("10.0.0.250"); // answers at once, were it ever sent
    net.hosts.insert(list.last(), FakeNet::Host{0});
    return list;
}

} // namespace

// The engine's run on a fake network, each case twice: from tick 0 and from
// just before the tick count wraps.
TEST(PingList, RunsInBatchesAndReportsEveryHostOnce)
{
    const struct Case {
        const char* name;
        std::vector<std::string> hosts;
        int parallel, timeOutHost, timeOutAll;
        std::string events;
        std::vector<std::pair<std::string, std::string>> before; // log order
    } cases[] = {
        {"no host", {}, 500, 100, 1000, "", {}},
        // Found finished in sweep order, then the late ones in index order.
        {"sweep order", {"a30", "n", "a0", "x", "a0"}, 500, 1000, 40, "S2:0 F3 S4:0 S0:30 F1", {}},
        {"empty text", {"-", "a3"}, 500, 100, 1000, "F0 S1:3", {}},
        // An error reply fails at once; a failed wait is told at the end.
        {"error and failed wait", {"e2", "w", "a0"}, 500, 100, 1000, "F0 S2:0 F1", {}},
        // The second batch goes out only once the whole first has finished.
        {"batches", {"a10", "a0", "a0", "a0", "a0"}, 2, 100, 1000, "S1:0 S0:10 S2:0 S3:0 S4:0",
         {{"done 0", "send 2"}, {"done 1", "send 2"}, {"done 3", "send 4"}}},
        // An answer after the host's own time-out is too late.
        {"own time-out", {"n", "a40"}, 500, 30, 1000, "F0 F1", {}},
        {"run over before the hosts", {"n", "a50", "n"}, 500, 100, 20, "F0 F1 F2", {}},
        {"batch never started", {"n", "a0"}, 1, 100, 50, "F0 F1", {}},
        {"no usable batch size", {"a0", "a1"}, 0, 100, 1000, "S0:0 S1:1", {}},
    };
    for (const Case& c : cases) {
        for (const quint32 start : {0u, 0xFFFFFFF0u}) {
            SCOPED_TRACE(testing::Message() << c.name << " from tick " << start);
            FakeNetwork net(start);
            const QStringList hosts = BuildHosts(net, c.hosts);
            ClassPingBase engine;
            EventText events(engine);
            engine.SetNumParalellActions(c.parallel);
            engine.PingHostList(hosts, c.timeOutHost, c.timeOutAll);
            EXPECT_FALSE(engine.ListPingRunning());
            EXPECT_EQ(events.text(), c.events);

            const int n = int(c.hosts.size());
            EXPECT_EQ(net.position("send " + std::to_string(n)), net.log.size()) << "the last element";
            if (n > 0) {
                EXPECT_EQ(net.log.front(), "open " + std::to_string(n));
                EXPECT_EQ(net.log.back(), "close");
            }
            for (const QByteArray& p : std::as_const(net.payloads))
                EXPECT_EQ(p, "PINGDATAMESSAGE");
            for (int t : std::as_const(net.timeouts))
                EXPECT_EQ(t, c.timeOutHost);
            for (const auto& [first, then] : c.before)
                EXPECT_LT(net.position(first), net.position(then)) << first << " before " << then;
        }
    }
}

// A handler may not start a second run; the window's events run inside the
// run, and a cancel from one ends it at once: no further event, the echoes
// let go. The next run is a whole one again.
TEST(PingList, NestedRunsAreRefusedAndACancelEndsTheRun)
{
    FakeNetwork net;
    const QStringList hosts = BuildHosts(net, {"a0", "n", "n", "a2"});
    ClassPingBase engine;
    EventText events(engine);
    bool runningInside = false;
    size_t nestedLog = 0;
    QObject::connect(&engine, &ClassPingBase::PingSuccess, [&](const QString&, long, int i) {
        if (i != 0) return;
        runningInside = engine.ListPingRunning();
        const size_t before = net.log.size();
        engine.PingHostList(hosts, 100, 1000);
        nestedLog = net.log.size() - before;
    });
    engine.PingHostList(hosts, 100, 1000);
    EXPECT_TRUE(runningInside);
    EXPECT_EQ(nestedLog, 0u);
    EXPECT_EQ(events.text(), "S0:0 S3:2 F1 F2");

    // Silent hosts and a long run: a timer firing inside cancels it.
    events.list.clear();
    net.log.clear();
    engine.Cancel(); // no run: nothing to cancel, the next run is whole
    int tick = 0;
    QTimer::singleShot(0, &engine, [&] {
        ++tick;
        engine.Cancel();
    });
    engine.PingHostList(BuildHosts(net, {"n", "n", "n"}), 1000000, 10000000);
    EXPECT_EQ(tick, 1);
    EXPECT_TRUE(events.list.empty());
    EXPECT_FALSE(engine.ListPingRunning());
    EXPECT_EQ(net.log.back(), "close");

    events.list.clear();
    engine.PingHostList(hosts, 100, 1000);
    EXPECT_EQ(events.list.size(), 4u);
}

// One host alone: the round-trip time, -1 without an answer within its fixed
// 1000 ms, -2 for a failed wait or no address; "TESTMESSAGE" is sent.
TEST(PingList, SingleHostWaitsItsFixedSecond)
{
    FakeNetwork net(0xFFFFFF00u);
    const QStringList hosts = BuildHosts(net, {"a12", "n", "w", "a1000"});
    ClassPingBase engine;
    EXPECT_EQ(engine.PingHostSingle(hosts[0], 50), 12);
    const quint32 before = net.now;
    EXPECT_EQ(engine.PingHostSingle(hosts[1], 50), -1);
    EXPECT_GE(quint32(net.now - before), 1000u);
    EXPECT_LT(quint32(net.now - before), 1010u);
    EXPECT_EQ(engine.PingHostSingle(hosts[2]), -2);
    EXPECT_EQ(engine.PingHostSingle(hosts[3]), -1);
    EXPECT_EQ(net.payloads, QList<QByteArray>(4, "TESTMESSAGE"));
    EXPECT_EQ(net.timeouts, QList<int>(4, 1000));
    net.log.clear();
    EXPECT_EQ(engine.PingHostSingle(QStringLiteral("pt-centru.local")), -2);
    EXPECT_TRUE(net.log.empty());
}

namespace {

// A namespace with loopback up, an unreachable and a blackhole route, and a
// veth link whose far end holds no address.
bool enterRoutedNamespace()
{
    if (unshare(CLONE_NEWNET) != 0) return false;
    return std::system("ip link set lo up && ip route add unreachable 10.9.0.0/16 && "
                       "ip route add blackhole 10.8.0.0/16 && "
                       "ip link add kv0 type veth peer name kv1 && ip addr add 10.7.0.1/24 dev kv0 && "
                       "ip link set kv0 up && ip link set kv1 up") == 0;
}

} // namespace

// Real echoes in one list: loopback answers with its time, the hosts behind
// the two routes fail at once, the address nobody holds at the time-out.
TEST(PingList, RealEchoesInANamespaceOfOurOwn)
{
    const SilentResult r = inOwnNamespace(enterRoutedNamespace, []() -> std::string {
        ClassPingBase engine;
        std::vector<std::pair<bool, qint64>> seen(5, {false, -1});
        std::vector<long> times(5, -2);
        QElapsedTimer t;
        QObject::connect(&engine, &ClassPingBase::PingSuccess, [&](const QString&, long ms, int i) {
            seen[size_t(i)] = {true, t.elapsed()};
            times[size_t(i)] = ms;
        });
        QObject::connect(&engine, &ClassPingBase::PingFail, [&](const QString&, long ms, int i) {
            seen[size_t(i)] = {false, t.elapsed()};
            times[size_t(i)] = ms;
        });
        t.start();
        engine.PingHostList({"127.0.0.1", "127.0.3.7", "10.9.0.1", "10.8.0.1", "10.7.0.2", ""}, 300, 3000);
        std::string what;
        for (int i : {0, 1})
            if (!seen[size_t(i)].first || times[size_t(i)] < 0 || times[size_t(i)] > 100)
                what += " loopback " + std::to_string(i) + " " + std::to_string(times[size_t(i)]);
        for (int i : {2, 3})
            if (seen[size_t(i)].first || seen[size_t(i)].second > 150 || times[size_t(i)] != -1)
                what += " route " + std::to_string(i) + " after " + std::to_string(seen[size_t(i)].second);
        if (seen[4].first || seen[4].second < 300 || seen[4].second > 800)
            what += " veth after " + std::to_string(seen[4].second);
        return what;
    });
    if (r.skipped) GTEST_SKIP() << "no network namespace with routes can be made here";
    EXPECT_EQ(r.failure, "");
}
