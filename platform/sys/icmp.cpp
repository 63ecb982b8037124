/*
 * Sends IPv4 ICMP echoes in two ways. PingHost() resolves a name and blocks on a single echo over
 * its own socket. ClassPingBase works through the AsyncEcho interface, by default SystemEcho, in
 * short waits with pending events run in between, so its handlers can cancel the run or destroy
 * the object. Both ways share EchoSocket for the packets, ParseEchoDatagram() for what comes back,
 * and one counter of sequence numbers by which replies find their echo. That counter and the echo
 * factory are plain statics without a lock, so calls belong on one thread.
 */
#include "platform/sys/icmp.h"

#include "platform/sys/msgbox.h"
#include "platform/sys/pendingevents.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QScopeGuard>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <netdb.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <optional>
#include <utility>
#include <vector>

namespace kalvor {
namespace {

bool resolve(const QString& host, in_addr* out)
{
    if (host.isEmpty()) return false;
    const QByteArray name = host.toLatin1();
    // A dotted address is taken as it stands; anything else goes to getaddrinfo(), which may
    // block, and its first IPv4 result is used.
    if (inet_pton(AF_INET, name.constData(), out) == 1) return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* res = nullptr;
    if (getaddrinfo(name.constData(), nullptr, &hints, &res) != 0 || !res) return false;
    *out = reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr;
    freeaddrinfo(res);
    return true;
}

// The Internet checksum: 16-bit big-endian words are added, an odd last byte counting as a high
// half, then the carries are folded in and the sum inverted. Words 0x0800, 0x0000, 0x0001 and
// 0x0002 add up to 0x0803 and give 0xF7FC. The packet's checksum field must still be zero when
// this runs.
uint16_t checksum(const unsigned char* p, size_t n)
{
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < n; i += 2) sum += uint32_t(p[i] << 8 | p[i + 1]);
    if (n & 1) sum += uint32_t(p[n - 1] << 8);
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    return uint16_t(~sum);
}

// An ICMP socket for echoes: a datagram ICMP socket where the system allows
// one, else a raw socket (needs the privilege to open it). The datagram
// socket only ever sees answers to its own echoes; a raw one sees every ICMP
// message of the machine and keeps those that carry its id.
class EchoSocket {
public:
    EchoSocket()
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (m_fd < 0) {
            m_fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
            // Tells receive() that an IP header precedes the ICMP message and that the id has to
            // be compared.
            m_raw = true;
        }
    }
    ~EchoSocket()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    EchoSocket(const EchoSocket&) = delete;
    EchoSocket& operator=(const EchoSocket&) = delete;

    bool isOpen() const { return m_fd >= 0; }

    bool send(in_addr addr, uint16_t seq, const QByteArray& payload)
    {
        // The zero fill matters: it leaves the code at 0 and the checksum field at 0 for the sum
        // below.
        QByteArray packet(8 + payload.size(), '\0');
        auto* p = reinterpret_cast<unsigned char*>(packet.data());
        p[0] = ICMP_ECHO;
        p[4] = uint8_t(m_id >> 8);
        p[5] = uint8_t(m_id);
        p[6] = uint8_t(seq >> 8);
        p[7] = uint8_t(seq);
        std::memcpy(p + 8, payload.constData(), size_t(payload.size()));
        const uint16_t sum = checksum(p, size_t(packet.size()));
        p[2] = uint8_t(sum >> 8);
        p[3] = uint8_t(sum);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr = addr;
        return ::sendto(m_fd, p, size_t(packet.size()), 0, reinterpret_cast<sockaddr*>(&to),
                        sizeof to) >= 0;
    }

    using Reply = EchoDatagram;

    // Waits up to timeoutMs for something to read (0: only what is there).
    bool wait(int timeoutMs) const
    {
        pollfd p{m_fd, POLLIN, 0};
        // poll() takes a negative timeout as no limit, hence the floor of 0.
        return ::poll(&p, 1, std::max(0, timeoutMs)) > 0;
    }

    // Reads one datagram without waiting; false when none is there.
    bool receive(Reply* reply)
    {
        // The parser reads these bytes in place, as fromRawData() makes no copy, so the buffer
        // must outlive that call.
        unsigned char buf[1500];
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        // MSG_DONTWAIT lets callers read until nothing is left. An error other than "nothing
        // there" answers true with a default reply, so such a loop goes on to the next datagram.
        const ssize_t n = ::recvfrom(m_fd, buf, sizeof buf, MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr*>(&from), &fromLen);
        *reply = Reply{};
        // A datagram socket reports here the errors it cannot tie to an echo.
        if (n < 0) return errno != EAGAIN && errno != EWOULDBLOCK;
        *reply = ParseEchoDatagram(QByteArray::fromRawData(reinterpret_cast<const char*>(buf), qsizetype(n)),
                                   m_raw, m_id, from.sin_addr.s_addr);
        return true;
    }

private:
    int m_fd = -1;
    bool m_raw = false;
    // The low 16 bits of the process id: 70000 gives 4464. Sockets of the same process share it,
    // so only the sequence number tells their echoes apart.
    uint16_t m_id = uint16_t(::getpid() & 0xFFFF);
};

// Sequence numbers of the program's echoes, so that a late answer to an
// earlier echo is not taken for the answer to a later one.
uint16_t nextSequences(int count)
{
    static uint16_t next = 0;
    // Reserves count numbers in a row: from 0, a count of 3 answers 1 for the echoes 1 to 3, and
    // the next call answers 5. The numbers wrap after 65535, like the packet's field.
    const uint16_t first = ++next;
    next = uint16_t(next + count);
    return first;
}

// Sends one echo and waits for its reply.
bool echo(in_addr addr, int timeoutMs)
{
    EchoSocket s;
    if (!s.isOpen()) return false;
    const uint16_t seq = nextSequences(1);
    if (!s.send(addr, seq, QByteArrayLiteral("Vorm"))) return false;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // The time left is worked out anew each turn, so unrelated datagrams cannot stretch the
        // limit.
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0 || !s.wait(int(left))) return false;
        EchoSocket::Reply r;
        while (s.receive(&r)) {
            // The sequence number and the address must both match. A matching error ends the wait
            // early instead of letting the time run out.
            if (r.seq != seq) continue;
            if (r.kind == EchoDatagram::Answer && r.address == addr.s_addr) return true;
            if (r.kind == EchoDatagram::Error && r.address == addr.s_addr) return false;
        }
    }
}

// A dotted IPv4 address and nothing else.
bool dotted(const QString& text, in_addr* out)
{
    // inet_pton() asks no name server, so a list run cannot block on a lookup.
    return !text.isEmpty() && inet_pton(AF_INET, text.toLatin1().constData(), out) == 1;
}

} // namespace

// Turns a received datagram into a kind, a sequence number and an address in network byte order;
// whatever does not fit an echo comes back as the default value. An answer carries its sender's
// address. An error carries the destination its quoted echo had, because a router on the way may
// have sent it.
EchoDatagram ParseEchoDatagram(const QByteArray& datagram, bool withIpHeader, quint16 id, quint32 sender)
{
    EchoDatagram out;
    const auto* icmp = reinterpret_cast<const unsigned char*>(datagram.constData());
    qsizetype len = datagram.size();
    if (withIpHeader) {
        if (len < 1) return out;
        // The low four bits count 32-bit words: 5 means a header of 20 bytes.
        const int ihl = (icmp[0] & 0x0F) * 4;
        if (len < ihl + 8) return out;
        icmp += ihl;
        len -= ihl;
    }
    if (len < 8) return out;
    const int type = icmp[0];
    if (type == ICMP_ECHOREPLY) {
        // A datagram socket rewrites the id; only a raw socket sees ours.
        if (withIpHeader && uint16_t(icmp[4] << 8 | icmp[5]) != id) return out;
        out.kind = EchoDatagram::Answer;
        out.seq = uint16_t(icmp[6] << 8 | icmp[7]);
        out.address = sender;
    } else if ((type == ICMP_DEST_UNREACH || type == ICMP_TIME_EXCEEDED) && len >= 8 + 20 + 8) {
        // An error about an echo: the echo it quotes tells which.
        const unsigned char* inner = icmp + 8;
        // The quoted header may carry options, so the length is checked again: 6 words take 24
        // bytes, and 8 + 24 + 8 = 40 are needed rather than 36.
        const int innerIhl = (inner[0] & 0x0F) * 4;
        if (len < 8 + innerIhl + 8) return out;
        const unsigned char* orig = inner + innerIhl;
        if (orig[0] != ICMP_ECHO) return out;
        if (withIpHeader && uint16_t(orig[4] << 8 | orig[5]) != id) return out;
        out.kind = EchoDatagram::Error;
        out.seq = uint16_t(orig[6] << 8 | orig[7]);
        std::memcpy(&out.address, inner + 16, 4); // the echo's destination
    }
    return out;
}

// POSIX sockets need no start-up call, so this always succeeds.
bool SocketsStartup() { return true; }

// Answers an empty string when the host does not resolve.
QString HostToIP(const QString& host)
{
    in_addr a{};
    if (!resolve(host, &a)) return {};
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a, text, sizeof text);
    return QString::fromLatin1(text);
}

// Blocks the calling thread without running events. The limit covers the echo alone; the name
// lookup before it comes on top.
bool PingHost(const QString& host, int timeoutMs)
{
    if (!SocketsStartup()) {
        MsgBox(QStringLiteral("Sockets pentru Windows\r\nnu raspunde la initializare ping."),
               vbExclamation, QStringLiteral("Eroare initializare ping"));
        return false;
    }
    in_addr a{};
    if (!resolve(host, &a)) return false;
    return echo(a, timeoutMs);
}

} // namespace kalvor

namespace kalvor {

namespace {

// The system's echoes of one run over one ICMP socket: each slot's echo
// carries the slot's sequence number, so an answer finds its slot; a slot
// whose time is up completes as timed out when it is waited for.
class SystemEcho final : public AsyncEcho {
public:
    // Must come before Send() and Wait(), which index the slots made here. Slot i carries the
    // sequence number m_firstSeq + i.
    void Open(int count) override
    {
        m_socket = std::make_unique<EchoSocket>();
        m_slots.assign(size_t(std::max(0, count)), Slot{});
        m_firstSeq = nextSequences(count);
        m_clock.start();
    }

    void Send(int slot, const QString& address, const QByteArray& payload, int timeoutMs) override
    {
        Slot& s = m_slots[size_t(slot)];
        s.sent = true;
        s.sentAt = m_clock.elapsed();
        s.deadline = s.sentAt + std::max(0, timeoutMs);
        // An address that is not dotted, a closed socket or a failed send completes the slot at
        // once, so the first Wait() on it signals.
        if (!dotted(address, &s.addr) || !m_socket->isOpen() ||
            !m_socket->send(s.addr, uint16_t(m_firstSeq + slot), payload))
            complete(s, StatusNotSent);
    }

    // Two limits apply: ms bounds this call, the deadline bounds the echo. Only the first answers
    // WaitTimedOut; an echo past its deadline is signalled, with StatusTimedOut as its status.
    WaitResult Wait(int slot, int ms) override
    {
        Slot& s = m_slots[size_t(slot)];
        const qint64 until = m_clock.elapsed() + std::max(0, ms);
        for (;;) {
            // Collecting comes before the deadline test, so an answer already queued still counts
            // when the caller returns late.
            collect();
            if (s.done) return WaitSignalled;
            const qint64 now = m_clock.elapsed();
            if (s.sent && now >= s.deadline) {
                complete(s, StatusTimedOut);
                return WaitSignalled;
            }
            if (now >= until) return WaitTimedOut;
            // Sleeps to the nearer limit: at 100 with until 105 and a deadline of 103 it waits 3
            // ms. An answer for another slot also wakes it; collect() files that one and the loop
            // goes on.
            m_socket->wait(int(std::min(until, s.sent ? s.deadline : until) - now));
        }
    }

    long SlotStatus(int slot) const override { return m_slots[size_t(slot)].status; }
    long RoundTrip(int slot) const override { return long(m_slots[size_t(slot)].rtt); }

    // Statuses and round trips are gone after this, so they must be read before it.
    void Close() override
    {
        m_socket.reset();
        m_slots.clear();
    }

    quint32 TickCount() const override
    {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        // Wraps after 2^32 ms, about 49.7 days, so callers compare unsigned differences: from
        // 4294967290 to 10 is 16 ms.
        return quint32(quint64(t.tv_sec) * 1000u + quint64(t.tv_nsec) / 1000000u);
    }

private:
    struct Slot {
        in_addr addr{};
        bool sent = false;
        bool done = false;
        long status = StatusTimedOut;
        qint64 sentAt = 0, deadline = 0, rtt = 0;
    };

    void complete(Slot& s, long status)
    {
        s.done = true;
        s.status = status;
        // Measured when the datagram is read, not when it arrives, so time spent on other slots or
        // on events counts too.
        s.rtt = m_clock.elapsed() - s.sentAt;
    }

    // Whatever datagrams are there, each to the slot its sequence names.
    void collect()
    {
        if (!m_socket || !m_socket->isOpen()) return;
        EchoSocket::Reply r;
        while (m_socket->receive(&r)) {
            // The unsigned difference survives the wrap: first number 65534 and reply 1 give slot
            // 3. An older number turns into a large index, 7 - 10 into 65533, which the bounds
            // test drops.
            const size_t i = uint16_t(r.seq - m_firstSeq);
            if (r.kind == EchoDatagram::None || i >= m_slots.size()) continue;
            Slot& s = m_slots[i];
            // Passes over duplicates, slots not yet sent and replies that concern another address.
            if (!s.sent || s.done || r.address != s.addr.s_addr) continue;
            complete(s, r.kind == EchoDatagram::Answer ? long(StatusAnswered) : long(StatusUnreachable));
        }
    }

    std::unique_ptr<EchoSocket> m_socket;
    std::vector<Slot> m_slots;
    uint16_t m_firstSeq = 0;
    QElapsedTimer m_clock;
};

EchoFactory& echoFactory()
{
    static EchoFactory factory;
    return factory;
}

// Handlers run in here and may delete the engine, so its members need a check before they are
// touched again.
void letEventsRun()
{
    sys::LetPendingEventsRun();
}

// Lets go of a run's echoes however the run ends.
struct EchoRelease {
    // Keeps a reference, so it must be declared after the owner of the echoes: Close() then runs
    // before they are destroyed.
    explicit EchoRelease(AsyncEcho& e) : echo(e) {}
    AsyncEcho& echo;
    ~EchoRelease() { echo.Close(); }
};

const QByteArray kListPayload = QByteArrayLiteral("PINGDATAMESSAGE");
const QByteArray kSinglePayload = QByteArrayLiteral("TESTMESSAGE");
// The longest sleep in one Wait() before events get their turn.
constexpr int kPollMs = 5;
constexpr int kSingleLimitMs = 1000;

} // namespace

std::unique_ptr<AsyncEcho> NewSystemEcho() { return std::make_unique<SystemEcho>(); }

// Hands back the factory it replaces, so the caller can restore it; an empty one brings back the
// system's echoes.
EchoFactory SetEchoFactory(EchoFactory factory)
{
    return std::exchange(echoFactory(), std::move(factory));
}

std::unique_ptr<AsyncEcho> NewAsyncEcho()
{
    const EchoFactory& f = echoFactory();
    return f ? f() : NewSystemEcho();
}

ClassPingBase::ClassPingBase(QObject* parent) : QObject(parent) {}

ClassPingBase::~ClassPingBase() = default;

// Only raises a flag, which the run reads after its signals and event turns. Hosts not reported by
// then get no signal.
void ClassPingBase::Cancel()
{
    if (m_running) m_cancelled = true;
}

// Works in batches of m_parallel hosts, the next starting once the whole current one is finished.
// Each pass sends what is unsent and waits briefly on each open host in turn. Unless the run is
// cancelled or the engine destroyed, every host gets exactly one signal, those left open getting
// theirs at the end.
void ClassPingBase::PingHostList(const QStringList& saIpAdresses, int TimeOutHost, int TimeOutAll)
{
    // Events run during a list, so a handler can call this again; the second call does nothing.
    if (m_running) return;
    m_running = true;
    m_cancelled = false;
    // A handler may close the window and with it the engine: the run then
    // ends quietly, touching nothing of it.
    const QPointer<ClassPingBase> alive(this);
    const auto ended = qScopeGuard([&alive] {
        if (alive) alive->m_running = alive->m_cancelled = false;
    });
    const auto stopped = [&alive] { return !alive || alive->m_cancelled; };

    // Four elements make three hosts, 0 to 2; one element or none ends without a signal.
    const int n = int(saIpAdresses.size()) - 1; // the last element is not a host
    if (n <= 0) return;

    enum : int8_t { Waiting = 0, Finished = 1, Broken = -1 };
    struct Host {
        bool sent = false;
        int8_t state = Waiting;
    };
    std::vector<Host> hosts(static_cast<size_t>(n));
    const std::unique_ptr<AsyncEcho> echo = NewAsyncEcho();
    echo->Open(n);
    std::optional<EchoRelease> release(std::in_place, *echo);

    const quint32 start = echo->TickCount();
    // At least 1, or the batch would stay empty and never move on.
    const int perBatch = std::max(1, m_parallel);
    int batchFirst = 0;
    int batchEnd = std::min(perBatch, n);
    int batchFinished = 0, runFinished = 0;
    const auto finished = [&](int i, int8_t state) {
        hosts[size_t(i)].state = state;
        ++batchFinished;
        ++runFinished;
    };

    for (;;) {
        for (int i = batchFirst; i < batchEnd; ++i) {
            Host& h = hosts[size_t(i)];
            const QString& host = saIpAdresses[i];
            if (!h.sent) {
                h.sent = true;
                in_addr addr{};
                if (dotted(host, &addr)) {
                    echo->Send(i, host, kListPayload, TimeOutHost);
                } else {
                    // Nothing to send to: failed at once.
                    finished(i, Finished);
                    Q_EMIT PingFail(host, -1, i);
                }
            }
            if (h.state == Waiting) {
                // Each open host can take 5 ms a pass, so ten silent ones make a pass of about 50
                // ms.
                switch (echo->Wait(i, kPollMs)) {
                case AsyncEcho::WaitSignalled:
                    finished(i, Finished);
                    if (echo->SlotStatus(i) == AsyncEcho::StatusAnswered)
                        Q_EMIT PingSuccess(host, echo->RoundTrip(i), i);
                    else
                        Q_EMIT PingFail(host, -1, i);
                    break;
                case AsyncEcho::WaitFailed:
                    letEventsRun();
                    // Counts as finished so that the batch can move on, though its signal is still
                    // owed.
                    finished(i, Broken); // reported at the end
                    break;
                case AsyncEcho::WaitTimedOut:
                    break;
                }
            }
            // Checked on both sides of the event turn, since directly connected handlers of the
            // signals above have already run.
            if (stopped()) return;
            letEventsRun();
            if (stopped()) return;
        }
        // Tested once a pass, so the run may overshoot by a pass, and a limit of 0 or less still
        // allows the first.
        if (quint32(echo->TickCount() - start) >= quint32(std::max(0, TimeOutAll))) {
            letEventsRun();
            if (stopped()) return;
            break;
        }
        if (runFinished == n) break;
        // Ten hosts with m_parallel at 4 run as 0 to 3, 4 to 7, then 8 and 9.
        if (batchFinished >= batchEnd - batchFirst) {
            batchFirst = batchEnd;
            batchEnd = std::min(batchFirst + perBatch, n);
            batchFinished = 0;
        }
    }
    // Closes the echoes before the last signals, whose handlers may take long.
    release.reset();
    for (int i = 0; i < n; ++i) {
        // What remains is broken, still waiting, or in a batch that never started.
        if (hosts[size_t(i)].state == Finished) continue;
        Q_EMIT PingFail(saIpAdresses[i], -1, i);
        if (stopped()) return;
    }
}

// Answers the round trip in ms, -1 when no answer came in time or the host was unreachable, and -2
// when the address is not dotted or the wait failed. It touches no member, so it needs no guard
// against the engine being destroyed meanwhile.
int ClassPingBase::PingHostSingle(const QString& sHostIP, int /*TimeOut*/)
{
    in_addr addr{};
    if (!dotted(sHostIP, &addr)) return -2;
    const std::unique_ptr<AsyncEcho> echo = NewAsyncEcho();
    echo->Open(1);
    const EchoRelease release{*echo};
    const quint32 sent = echo->TickCount();
    // The echo's own limit and the wait's are both 1000 ms, whatever the
    // caller asks.
    echo->Send(0, sHostIP, kSinglePayload, kSingleLimitMs);
    for (;;) {
        const AsyncEcho::WaitResult w = echo->Wait(0, kPollMs);
        const quint32 now = echo->TickCount();
        letEventsRun();
        // Comes before the wait's result is looked at, so an answer picked up at 1000 ms or later
        // still counts as none.
        if (quint32(now - sent) >= quint32(kSingleLimitMs)) {
            letEventsRun();
            return -1;
        }
        switch (w) {
        case AsyncEcho::WaitSignalled:
            return echo->SlotStatus(0) == AsyncEcho::StatusAnswered ? int(echo->RoundTrip(0)) : -1;
        case AsyncEcho::WaitFailed:
            letEventsRun();
            return -2;
        case AsyncEcho::WaitTimedOut:
            letEventsRun();
            break;
        }
    }
}

} // namespace kalvor
