// Fuzz target: the reading of a received ICMP datagram. Whatever the bytes,
// it reads only within them, and what it takes for an answer or an error is
// what the datagram says where an echo's reply or error says it.
//
// Input: a byte whose low bit says the datagram begins with its IP header,
// the two bytes of our echo id, the four of the sender, then the datagram.
#include "platform/sys/icmp.h"
#include "tests/fuzz/fuzzinput.h"

#include <cstring>

using kalvor::EchoDatagram;
using kalvor::fuzz::Broken;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size < 7) return 0;
    const bool withIpHeader = data[0] & 1;
    const quint16 id = quint16(data[1] << 8 | data[2]);
    quint32 sender = 0;
    std::memcpy(&sender, data + 3, 4);
    // A copy of its own, so that a read past its end is seen.
    const QByteArray datagram(reinterpret_cast<const char*>(data + 7), qsizetype(size - 7));
    const EchoDatagram d = kalvor::ParseEchoDatagram(datagram, withIpHeader, id, sender);
    if (d.kind == EchoDatagram::None) return 0;

    const auto* bytes = reinterpret_cast<const unsigned char*>(datagram.constData());
    const qsizetype at = withIpHeader ? (bytes[0] & 0x0F) * 4 : 0;
    if (datagram.size() < at + 8) Broken("a datagram too short for its ICMP header is nothing");
    const unsigned char* icmp = bytes + at;
    if (d.kind == EchoDatagram::Answer) {
        if (icmp[0] != 0) Broken("an answer is an echo reply");
        if (d.address != sender) Broken("an answer comes from its sender");
        if (d.seq != quint16(icmp[6] << 8 | icmp[7])) Broken("an answer's sequence is its own");
        if (withIpHeader && quint16(icmp[4] << 8 | icmp[5]) != id) Broken("a raw answer carries our id");
        return 0;
    }
    if (icmp[0] != 3 && icmp[0] != 11) Broken("an error is an unreachable or a time exceeded");
    const unsigned char* inner = icmp + 8;
    const qsizetype quoted = 8 + (inner[0] & 0x0F) * 4;
    if (datagram.size() < at + quoted + 8 || datagram.size() < at + 36)
        Broken("an error quotes a whole echo header");
    const unsigned char* echo = inner + (inner[0] & 0x0F) * 4;
    if (echo[0] != 8) Broken("an error quotes an echo");
    if (d.seq != quint16(echo[6] << 8 | echo[7])) Broken("an error's sequence is the quoted echo's");
    quint32 destination = 0;
    std::memcpy(&destination, inner + 16, 4);
    if (d.address != destination) Broken("an error concerns the quoted echo's destination");
    return 0;
}
