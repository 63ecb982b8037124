#include "platform/sys/icmp.h"
#include "platform/sys/msgbox.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <cstdio>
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

// A host that never answers: the loopback of a network namespace of the
// test's own, told to ignore echoes. Nothing leaves this machine.
TEST(Icmp, ASilentHostFailsWithinTheTimeout)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (unshare(CLONE_NEWNET) != 0) _exit(77);
        int s = socket(AF_INET, SOCK_DGRAM, 0);
        ifreq ifr{};
        std::strcpy(ifr.ifr_name, "lo");
        if (s < 0 || ioctl(s, SIOCGIFFLAGS, &ifr) != 0) _exit(77);
        ifr.ifr_flags |= IFF_UP | IFF_RUNNING;
        if (ioctl(s, SIOCSIFFLAGS, &ifr) != 0) _exit(77);
        close(s);
        FILE* f = std::fopen("/proc/sys/net/ipv4/icmp_echo_ignore_all", "w");
        if (!f) _exit(77);
        std::fputs("1", f);
        std::fclose(f);
        QElapsedTimer t;
        t.start();
        const bool answered = PingHost("127.0.0.1");
        const qint64 ms = t.elapsed();
        if (answered) _exit(1);
        _exit(ms >= 450 && ms < 500 + 250 ? 0 : 2);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no network namespace can be made here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: answered, 2: did not wait for the time-out";
}
