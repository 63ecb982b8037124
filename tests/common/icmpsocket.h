// Whether this process may open an ICMP socket at all: a datagram one where
// net.ipv4.ping_group_range lets its group, a raw one as root. Asked of the
// system directly, apart from the echo code under test; without such a
// socket no echo can be sent here and the tests of real echoes skip.
#pragma once

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kalvor::test {

inline bool MayOpenIcmpSocket()
{
    for (const int type : {SOCK_DGRAM, SOCK_RAW}) {
        const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (fd >= 0) {
            ::close(fd);
            return true;
        }
    }
    return false;
}

} // namespace kalvor::test

#define KALVOR_SKIP_WITHOUT_ICMP_SOCKET()                                                                              \
    do {                                                                                                               \
        if (!::kalvor::test::MayOpenIcmpSocket())                                                                      \
            GTEST_SKIP() << "this user may open no ICMP socket (root, or a group net.ipv4.ping_group_range allows)";   \
    } while (0)
