#include "platform/sys/icmp.h"

#include "platform/sys/msgbox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace kalvor {
namespace {

bool resolve(const QString& host, in_addr* out)
{
    if (host.isEmpty()) return false;
    const QByteArray name = host.toLatin1();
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

    // What one datagram said about one of our echoes.
    struct Reply {
        enum Kind { None, Answer, Error } kind = None;
        uint16_t seq = 0;
        in_addr from{};
    };

    // Waits up to timeoutMs for something to read (0: only what is there).
    bool wait(int timeoutMs) const
    {
        pollfd p{m_fd, POLLIN, 0};
        return ::poll(&p, 1, std::max(0, timeoutMs)) > 0;
    }

    // Reads one datagram without waiting; false when none is there.
    bool receive(Reply* reply)
    {
        unsigned char buf[1500];
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        const ssize_t n = ::recvfrom(m_fd, buf, sizeof buf, MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr*>(&from), &fromLen);
        *reply = Reply{};
        // A datagram socket reports here the errors it cannot tie to an echo.
        if (n < 0) return errno != EAGAIN && errno != EWOULDBLOCK;
        reply->from = from.sin_addr;
        const unsigned char* icmp = buf;
        ssize_t len = n;
        if (m_raw) {
            const int ihl = (buf[0] & 0x0F) * 4;
            if (n < ihl + 8) return true;
            icmp = buf + ihl;
            len = n - ihl;
        }
        if (len < 8) return true;
        const int type = icmp[0];
        if (type == ICMP_ECHOREPLY) {
            const uint16_t rid = uint16_t(icmp[4] << 8 | icmp[5]);
            // The datagram socket rewrites the id; only a raw socket sees ours.
            if (m_raw && rid != m_id) return true;
            reply->kind = Reply::Answer;
            reply->seq = uint16_t(icmp[6] << 8 | icmp[7]);
        } else if ((type == ICMP_DEST_UNREACH || type == ICMP_TIME_EXCEEDED) && len >= 8 + 20 + 8) {
            // An error about an echo: the echo it quotes tells which.
            const unsigned char* inner = icmp + 8;
            const int innerIhl = (inner[0] & 0x0F) * 4;
            if (len >= 8 + innerIhl + 8) {
                const unsigned char* orig = inner + innerIhl;
                if (orig[0] != ICMP_ECHO) return true;
                if (m_raw && uint16_t(orig[4] << 8 | orig[5]) != m_id) return true;
                reply->kind = Reply::Error;
                reply->seq = uint16_t(orig[6] << 8 | orig[7]);
                std::memcpy(&reply->from, inner + 16, 4); // the echo's destination
            }
        }
        return true;
    }

private:
    int m_fd = -1;
    bool m_raw = false;
    uint16_t m_id = uint16_t(::getpid() & 0xFFFF);
};

// Sequence numbers of the program's echoes, so that a late answer to an
// earlier echo is not taken for the answer to a later one.
uint16_t nextSequences(int count)
{
    static uint16_t next = 0;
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
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0 || !s.wait(int(left))) return false;
        EchoSocket::Reply r;
        while (s.receive(&r)) {
            if (r.seq != seq) continue;
            if (r.kind == EchoSocket::Reply::Answer && r.from.s_addr == addr.s_addr) return true;
            if (r.kind == EchoSocket::Reply::Error && r.from.s_addr == addr.s_addr) return false;
        }
    }
}

// A dotted IPv4 address and nothing else.
bool dotted(const QString& text, in_addr* out)
{
    return !text.isEmpty() && inet_pton(AF_INET, text.toLatin1().constData(), out) == 1;
}

} // namespace

bool SocketsStartup() { return true; }

QString HostToIP(const QString& host)
{
    in_addr a{};
    if (!resolve(host, &a)) return {};
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a, text, sizeof text);
    return QString::fromLatin1(text);
}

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

void letEventsRun()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace

ClassPingBase::ClassPingBase(QObject* parent) : QObject(parent) {}

ClassPingBase::~ClassPingBase() = default;

void ClassPingBase::PingHostList(const QStringList& saIpAdresses, int TimeOutHost, int TimeOutAll)
{
    if (m_running) return;
    m_running = true;
    // A handler may close the window and with it the engine: the run then
    // ends quietly.
    const QPointer<ClassPingBase> alive(this);
    struct Idle {
        const QPointer<ClassPingBase>& engine;
        ~Idle()
        {
            if (engine) engine->m_running = false;
        }
    } idle{alive};

    const int n = int(saIpAdresses.size()) - 1; // the last element is not a host
    if (n <= 0) return;

    enum : int8_t { Waiting = 0, Finished = 1 };
    struct Host {
        in_addr addr{};
        bool sent = false;
        int8_t state = Waiting;
        qint64 sentAt = 0;
        int answer = 0; // 1 answered, -1 error reply
        qint64 rtt = -1;
    };
    std::vector<Host> hosts(static_cast<size_t>(n));
    EchoSocket socket;
    const uint16_t firstSeq = nextSequences(n);
    QElapsedTimer clock;
    clock.start();

    const int perBatch = std::max(1, m_parallel);
    int batchFirst = 0;
    int batchEnd = std::min(perBatch, n);
    int batchFinished = 0, runFinished = 0;

    auto finish = [&](int i, bool answered) {
        Host& h = hosts[size_t(i)];
        h.state = Finished;
        ++batchFinished;
        ++runFinished;
        if (answered)
            Q_EMIT PingSuccess(saIpAdresses[i], long(h.rtt), i);
        else
            Q_EMIT PingFail(saIpAdresses[i], -1, i);
    };
    // Whatever answers arrived: each goes to the host its sequence names.
    auto collect = [&](int waitMs) {
        if (!socket.isOpen() || !socket.wait(waitMs)) return;
        EchoSocket::Reply r;
        while (socket.receive(&r)) {
            const int i = uint16_t(r.seq - firstSeq);
            if (r.kind == EchoSocket::Reply::None || i >= n) continue;
            Host& h = hosts[size_t(i)];
            if (!h.sent || h.answer != 0 || r.from.s_addr != h.addr.s_addr) continue;
            h.answer = r.kind == EchoSocket::Reply::Answer ? 1 : -1;
            h.rtt = clock.elapsed() - h.sentAt;
        }
    };

    for (;;) {
        bool waited = false;
        for (int i = batchFirst; i < batchEnd; ++i) {
            Host& h = hosts[size_t(i)];
            if (!h.sent) {
                h.sent = true;
                h.sentAt = clock.elapsed();
                const bool sendable = dotted(saIpAdresses[i], &h.addr) && socket.isOpen() &&
                                      socket.send(h.addr, uint16_t(firstSeq + i),
                                                  QByteArrayLiteral("PINGDATAMESSAGE"));
                if (!sendable) h.answer = -1; // no echo: failed at once
            }
            if (h.state != Waiting) continue;
            // One short wait per sweep for answers, not one per host.
            if (!waited && h.answer == 0) {
                collect(5);
                waited = true;
            }
            if (h.answer != 0)
                finish(i, h.answer > 0);
            else if (clock.elapsed() - h.sentAt >= TimeOutHost)
                finish(i, false);
            if (!alive) return;
            letEventsRun();
            if (!alive) return;
        }
        if (clock.elapsed() >= TimeOutAll) {
            letEventsRun();
            if (!alive) return;
            break;
        }
        if (runFinished == n) break;
        if (batchFinished >= batchEnd - batchFirst && batchEnd < n) {
            batchFirst = batchEnd;
            batchEnd = std::min(batchFirst + perBatch, n);
            batchFinished = 0;
        }
    }
    for (int i = 0; i < n && alive; ++i)
        if (hosts[size_t(i)].state != Finished) Q_EMIT PingFail(saIpAdresses[i], -1, i);
}

int ClassPingBase::PingHostSingle(const QString& sHostIP, int /*TimeOut*/)
{
    constexpr int kLimit = 1000; // the echo's own limit, whatever the caller asks
    in_addr addr{};
    EchoSocket socket;
    const uint16_t seq = nextSequences(1);
    if (!dotted(sHostIP, &addr) || !socket.isOpen() ||
        !socket.send(addr, seq, QByteArrayLiteral("TESTMESSAGE")))
        return -2;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (socket.wait(5)) {
            EchoSocket::Reply r;
            while (socket.receive(&r)) {
                if (r.seq != seq || r.from.s_addr != addr.s_addr) continue;
                if (r.kind == EchoSocket::Reply::Answer) return int(clock.elapsed());
                if (r.kind == EchoSocket::Reply::Error) return -1;
            }
        }
        letEventsRun();
        if (clock.elapsed() >= kLimit) return -1;
    }
}

} // namespace kalvor
