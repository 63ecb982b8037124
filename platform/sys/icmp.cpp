#include "platform/sys/icmp.h"

#include "platform/sys/msgbox.h"

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kalvor {
namespace {

// Closes the descriptor on every way out.
struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0) ::close(fd);
    }
};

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

// Sends one echo and waits for its reply. A datagram ICMP socket where the
// system allows one, else a raw socket (needs the privilege to open it).
bool echo(in_addr addr, int timeoutMs)
{
    Fd s;
    bool raw = false;
    s.fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (s.fd < 0) {
        s.fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
        raw = true;
    }
    if (s.fd < 0) return false;

    static uint16_t sequence = 0;
    const uint16_t id = uint16_t(::getpid() & 0xFFFF);
    const uint16_t seq = ++sequence;
    unsigned char packet[8 + 4] = {};
    packet[0] = ICMP_ECHO;
    packet[4] = uint8_t(id >> 8);
    packet[5] = uint8_t(id);
    packet[6] = uint8_t(seq >> 8);
    packet[7] = uint8_t(seq);
    std::memcpy(packet + 8, "Vorm", 4);
    const uint16_t sum = checksum(packet, sizeof packet);
    packet[2] = uint8_t(sum >> 8);
    packet[3] = uint8_t(sum);

    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr = addr;
    if (::sendto(s.fd, packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) < 0)
        return false;

    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0) return false;
        pollfd p{s.fd, POLLIN, 0};
        if (::poll(&p, 1, int(left)) <= 0) return false;
        unsigned char buf[1500];
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        const ssize_t n = ::recvfrom(s.fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
        if (n <= 0) continue;
        const unsigned char* icmp = buf;
        ssize_t len = n;
        if (raw) {
            const int ihl = (buf[0] & 0x0F) * 4;
            if (n < ihl + 8) continue;
            icmp = buf + ihl;
            len = n - ihl;
        }
        if (len < 8) continue;
        const int type = icmp[0];
        if (type == ICMP_ECHOREPLY) {
            if (from.sin_addr.s_addr != addr.s_addr) continue;
            const uint16_t rseq = uint16_t(icmp[6] << 8 | icmp[7]);
            const uint16_t rid = uint16_t(icmp[4] << 8 | icmp[5]);
            // The datagram socket rewrites the id; only a raw socket sees ours.
            if (rseq != seq || (raw && rid != id)) continue;
            return true;
        }
        if (type == ICMP_DEST_UNREACH || type == ICMP_TIME_EXCEEDED) {
            // An error about our own echo: the host does not answer.
            if (len >= 8 + 20 + 8) {
                const unsigned char* inner = icmp + 8;
                const int innerIhl = (inner[0] & 0x0F) * 4;
                if (len >= 8 + innerIhl + 8) {
                    const unsigned char* orig = inner + innerIhl;
                    if (uint16_t(orig[6] << 8 | orig[7]) == seq) return false;
                }
            }
        }
    }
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
