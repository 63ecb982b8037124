#include "platform/sys/icmp.h"
#include "platform/sys/msgbox.h"
#include "tests/common/fakeecho.h"
#include "tests/common/icmpsocket.h"
#include "tests/common/tools.h"

#include <QElapsedTimer>
#include <QHash>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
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

    // Given two minutes for the echo, neither waits for one: the name's
    // resolution is all they take.
    const int kLongEcho = 120000;
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(PingHost("", kLongEcho));
    EXPECT_FALSE(PingHost("nu-exista.invalid", kLongEcho));
    EXPECT_LT(t.elapsed(), kLongEcho / 2);
    EXPECT_TRUE(rec.boxes().isEmpty());

    KALVOR_SKIP_WITHOUT_ICMP_SOCKET();
    EXPECT_TRUE(PingHost("127.0.0.1"));
    EXPECT_TRUE(PingHost("localhost"));
}

namespace {

// What entering a namespace of the test's own answers: empty when it worked;
// "skip: ..." when this user may make none (no right to, not a fault);
// otherwise what failed once it was made.
const char kSkip[] = "skip: ";

std::string noNamespace()
{
    const int error = errno;
    return std::string(kSkip) + "this user may make no network namespace (" + std::strerror(error) + ")";
}

// Turns this process into one whose network is a namespace of its own with
// only a loopback that ignores echoes.
std::string enterSilentNamespace()
{
    if (unshare(CLONE_NEWNET) != 0) return noNamespace();
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    ifreq ifr{};
    std::strcpy(ifr.ifr_name, "lo");
    if (s < 0 || ioctl(s, SIOCGIFFLAGS, &ifr) != 0) return std::string("lo: ") + std::strerror(errno);
    ifr.ifr_flags |= IFF_UP | IFF_RUNNING;
    if (ioctl(s, SIOCSIFFLAGS, &ifr) != 0) return std::string("lo up: ") + std::strerror(errno);
    close(s);
    FILE* f = std::fopen("/proc/sys/net/ipv4/icmp_echo_ignore_all", "w");
    if (!f) return std::string("icmp_echo_ignore_all: ") + std::strerror(errno);
    std::fputs("1", f);
    std::fclose(f);
    return {};
}

// Runs the check in a child process whose network is a namespace that
// `enter` makes. Nothing leaves this machine. The check answers what went
// wrong, empty when nothing did.
struct SilentResult {
    std::string skipped; // why no namespace could be made, empty when one was
    std::string failure;
};
SilentResult inOwnNamespace(const std::function<std::string()>& enter, const std::function<std::string()>& check)
{
    int out[2];
    if (pipe(out) != 0) return {{}, std::string("pipe: ") + std::strerror(errno)};
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        const std::string entered = enter();
        const std::string text = entered.empty() ? check() + "." : "!" + entered;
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
    if (text.rfind(std::string("!") + kSkip, 0) == 0) return {text.substr(1 + std::strlen(kSkip)), {}};
    if (text.rfind("!", 0) == 0) return {{}, "the namespace was made, but " + text.substr(1)};
    if (text.empty()) return {{}, "the child said nothing"};
    text.pop_back();
    return {{}, text};
}

SilentResult inSilentNamespace(const std::function<std::string()>& check)
{
    return inOwnNamespace(enterSilentNamespace, check);
}

// A host that never answers: the loopback of a network namespace of the
// test's own, told to ignore echoes.
#define EXPECT_SILENT_CHECK(...)                                                         \
    do {                                                                                 \
        const SilentResult r = inSilentNamespace(__VA_ARGS__);                           \
        if (!r.skipped.empty()) GTEST_SKIP() << r.skipped;                               \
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

// The echo counts its 500 ms on the same monotonic clock, started after the
// send; this one starts before the call and has counted at least as much.
TEST(Icmp, ASilentHostFailsOnceItsTimeOutHasPassed)
{
    EXPECT_SILENT_CHECK([]() -> std::string {
        QElapsedTimer t;
        t.start();
        const bool answered = PingHost("127.0.0.1");
        const qint64 ms = t.elapsed();
        if (answered) return "answered";
        if (ms < 450) return "gave up after " + std::to_string(ms) + " ms";
        return {};
    });
}

// Loopback answers every echo: each host once, with its time; the last
// element is no host; an element that is no address fails without an echo.
TEST(PingList, LoopbackHostsAnswerWithTheirTimes)
{
    KALVOR_SKIP_WITHOUT_ICMP_SOCKET();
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
        QElapsedTimer run;
        run.start();
        engine.PingHostList(hosts, 300, 3000);
        const qint64 runMs = run.elapsed();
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
                // Whole milliseconds of a clock of the echo's: within the run
                // give or take the one a reading may fall short by.
                EXPECT_TRUE(e.answered) << e.index;
                EXPECT_GE(e.status, 0);
                EXPECT_LE(e.status, runMs + 1);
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
    QElapsedTimer single;
    single.start();
    const int ms = engine.PingHostSingle("127.0.0.1");
    EXPECT_GE(ms, 0);
    EXPECT_LE(ms, single.elapsed() + 1);
    EXPECT_EQ(engine.PingHostSingle("nu-este-ip"), -2);
}

namespace {

// The system's echoes behind every engine while it lives, with a log of what
// the engine did with them: "send <slot>", "done <slot>" when it found the
// slot complete, "close"; the events of the engines it listens to go in the
// same log as "S<index>" and "F<index>" ("F<index>?" for a failure told with
// another status than -1). Per slot it keeps the status and the ticks of the
// engine's own clock from the send until the engine found it complete.
struct RecordedEchoes {
    std::vector<std::string> log;
    std::map<int, long> status;
    std::map<int, quint32> took;

    RecordedEchoes()
    {
        m_previous = SetEchoFactory([this] { return std::make_unique<Recorder>(*this); });
    }
    ~RecordedEchoes() { SetEchoFactory(m_previous); }
    RecordedEchoes(const RecordedEchoes&) = delete;
    RecordedEchoes& operator=(const RecordedEchoes&) = delete;

    void listen(ClassPingBase& engine)
    {
        QObject::connect(&engine, &ClassPingBase::PingSuccess,
                         [this](const QString&, long, int i) { log.push_back("S" + std::to_string(i)); });
        QObject::connect(&engine, &ClassPingBase::PingFail, [this](const QString&, long status, int i) {
            log.push_back("F" + std::to_string(i) + (status == -1 ? "" : "?"));
        });
    }
    size_t position(const std::string& entry) const
    {
        return size_t(std::find(log.begin(), log.end(), entry) - log.begin());
    }
    std::string text() const
    {
        std::string t;
        for (const std::string& e : log)
            t += (t.empty() ? "" : " ") + e;
        return t;
    }
    void clear()
    {
        log.clear();
        status.clear();
        took.clear();
    }

private:
    class Recorder final : public AsyncEcho {
    public:
        explicit Recorder(RecordedEchoes& to) : m_to(to) {}
        void Open(int count) override
        {
            m_sentAt.assign(size_t(std::max(0, count)), 0);
            m_echo->Open(count);
        }
        void Send(int slot, const QString& address, const QByteArray& payload, int timeoutMs) override
        {
            m_to.log.push_back("send " + std::to_string(slot));
            m_sentAt[size_t(slot)] = m_echo->TickCount();
            m_echo->Send(slot, address, payload, timeoutMs);
        }
        WaitResult Wait(int slot, int ms) override
        {
            const WaitResult w = m_echo->Wait(slot, ms);
            if (w == WaitSignalled) {
                m_to.took[slot] = m_echo->TickCount() - m_sentAt[size_t(slot)];
                m_to.status[slot] = m_echo->SlotStatus(slot);
                m_to.log.push_back("done " + std::to_string(slot));
            }
            return w;
        }
        long SlotStatus(int slot) const override { return m_echo->SlotStatus(slot); }
        long RoundTrip(int slot) const override { return m_echo->RoundTrip(slot); }
        void Close() override
        {
            m_to.log.push_back("close");
            m_echo->Close();
        }
        quint32 TickCount() const override { return m_echo->TickCount(); }

    private:
        RecordedEchoes& m_to;
        const std::unique_ptr<AsyncEcho> m_echo = NewSystemEcho();
        std::vector<quint32> m_sentAt;
    };
    EchoFactory m_previous;
};

// Longer than any run here: a time-out that is not the one under test.
constexpr int kLongMs = 600000;

// The echo's millisecond clock may count a time-out's last millisecond short
// of the engine's tick count.
constexpr quint32 kTickSlack = 1;

} // namespace

// Silent hosts: each fails once its own time-out has passed, as it finishes,
// the window's events running meanwhile; a batch waits for the one before
// it; hosts still out when the whole run's time is up fail at the end in
// list order. Times are read on the engine's own tick count.
TEST(PingList, SilentHostsFailAfterTheirTimeOut)
{
    EXPECT_SILENT_CHECK([]() -> std::string {
        RecordedEchoes echoes;
        ClassPingBase engine;
        echoes.listen(engine);
        // Due at every turn of the event loop: it has run by the time the
        // first host fails when the events run while the hosts are out.
        int ticks = 0, ticksAtFirstFailure = -1;
        QTimer timer;
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        QObject::connect(&engine, &ClassPingBase::PingFail, [&] {
            if (ticksAtFirstFailure < 0) ticksAtFirstFailure = ticks;
        });
        timer.start();
        engine.PingHostList({"127.0.0.1", "127.0.0.2", ""}, 150, kLongMs);
        timer.stop();
        if (echoes.log.size() != 7) return "one batch: " + echoes.text();
        for (int i : {0, 1}) {
            const std::string done = "done " + std::to_string(i), failed = "F" + std::to_string(i);
            if (!(echoes.position(done) < echoes.position(failed) && echoes.position(failed) < echoes.position("close")))
                return "not told as it timed out: " + echoes.text();
            if (echoes.status[i] != AsyncEcho::StatusTimedOut) return "status " + std::to_string(echoes.status[i]);
            if (echoes.took[i] < 150 - kTickSlack) return "timed out after " + std::to_string(echoes.took[i]);
        }
        if (ticksAtFirstFailure < 1) return "the events did not run while the hosts were out";

        // One echo in flight at a time: each batch goes out once the one
        // before has finished.
        echoes.clear();
        engine.SetNumParalellActions(1);
        engine.PingHostList({"127.0.0.1", "127.0.0.2", "127.0.0.3", ""}, 100, kLongMs);
        if (echoes.text() != "send 0 done 0 F0 send 1 done 1 F1 send 2 done 2 F2 close")
            return "batches: " + echoes.text();

        // The whole run ends first: no host is found finished, every one
        // fails at the end, in list order.
        echoes.clear();
        engine.SetNumParalellActions(100);
        const std::unique_ptr<AsyncEcho> clock = NewSystemEcho();
        const quint32 before = clock->TickCount();
        engine.PingHostList({"127.0.0.3", "127.0.0.1", "127.0.0.2", ""}, kLongMs, 50);
        const quint32 took = clock->TickCount() - before;
        if (echoes.text() != "send 0 send 1 send 2 close F0 F1 F2") return "late: " + echoes.text();
        if (took < 50) return "the run ended after " + std::to_string(took) + " ticks";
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
std::string enterRoutedNamespace()
{
    if (unshare(CLONE_NEWNET) != 0) return noNamespace();
    FILE* ip = popen("(ip link set lo up && ip route add unreachable 10.9.0.0/16 && "
                     "ip route add blackhole 10.8.0.0/16 && "
                     "ip link add kv0 type veth peer name kv1 && ip addr add 10.7.0.1/24 dev kv0 && "
                     "ip link set kv0 up && ip link set kv1 up) 2>&1",
                     "r");
    if (!ip) return std::string("popen: ") + std::strerror(errno);
    std::string said;
    char buf[256];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, ip)) > 0;)
        said.append(buf, n);
    const int status = pclose(ip);
    if (status != 0) return "ip answered " + std::to_string(status) + ": " + said;
    return {};
}

} // namespace

// Real echoes in one list: loopback answers with its time, the hosts behind
// the two routes fail at once, without waiting for an answer, the address
// nobody holds at its time-out.
TEST(PingList, RealEchoesInANamespaceOfOurOwn)
{
    KALVOR_SKIP_WITHOUT_TOOL("ip");
    const SilentResult r = inOwnNamespace(enterRoutedNamespace, []() -> std::string {
        RecordedEchoes echoes;
        ClassPingBase engine;
        echoes.listen(engine);
        // The times told, and when, on a clock started before the run.
        std::vector<long> times(5, -2);
        std::vector<qint64> toldAt(5, -1);
        QElapsedTimer t;
        const auto heard = [&](const QString&, long ms, int i) {
            times[size_t(i)] = ms;
            toldAt[size_t(i)] = t.elapsed();
        };
        QObject::connect(&engine, &ClassPingBase::PingSuccess, heard);
        QObject::connect(&engine, &ClassPingBase::PingFail, heard);
        t.start();
        engine.PingHostList({"127.0.0.1", "127.0.3.7", "10.9.0.1", "10.8.0.1", "10.7.0.2", ""}, 300, kLongMs);
        const std::string log = " in " + echoes.text();
        std::string what;
        // An echo's time is whole milliseconds of its own clock: within the
        // span before it was told, give or take the one a reading falls short.
        for (int i : {0, 1})
            if (echoes.position("S" + std::to_string(i)) == echoes.log.size() || times[size_t(i)] < 0 ||
                times[size_t(i)] > toldAt[size_t(i)] + 1)
                what += " loopback " + std::to_string(i) + " " + std::to_string(times[size_t(i)]) + log;
        for (int i : {2, 3}) {
            const long status = echoes.status[i];
            if (status == AsyncEcho::StatusAnswered || status == AsyncEcho::StatusTimedOut ||
                !(echoes.position("F" + std::to_string(i)) < echoes.position("done 4")))
                what += " route " + std::to_string(i) + " status " + std::to_string(status) + log;
        }
        if (echoes.status[4] != AsyncEcho::StatusTimedOut || echoes.took[4] < 300 - kTickSlack ||
            !(echoes.position("F4") < echoes.position("close")))
            what += " veth status " + std::to_string(echoes.status[4]) + " after " + std::to_string(echoes.took[4]) + log;
        return what;
    });
    if (!r.skipped.empty()) GTEST_SKIP() << r.skipped;
    EXPECT_EQ(r.failure, "");
}
