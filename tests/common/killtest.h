// A writer killed at random moments. Each round forks a child that writes
// some files and sends it SIGKILL after a random delay within about the time
// one whole write takes; afterwards the files are read back and must be the
// old ones or the new ones, whole. The first write runs here and sets the
// pace. KALVOR_KILL_ROUNDS replaces the number of rounds (the bench's runs).
#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <thread>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace kalvor::test {

struct KillReport {
    int rounds = 0;
    int landed = 0; // rounds whose write was whole before the kill
    int broken = 0; // rounds after which the files were neither old nor new
    unsigned seed = 0;
};

enum class Found { Old, New, Broken };

// prepare(round) runs here before each round (the old files); write(round)
// runs in the child; check(round) reads the files back afterwards.
inline KillReport KillWhileWriting(const std::function<void(int)>& prepare, const std::function<void(int)>& write,
                                   const std::function<Found(int)>& check, int rounds)
{
    KillReport report;
    if (const int n = qEnvironmentVariableIntValue("KALVOR_KILL_ROUNDS"); n > 0) rounds = n;
    report.seed = std::random_device{}();
    std::mt19937 random(report.seed);
    prepare(0);
    QElapsedTimer pace;
    pace.start();
    write(0);
    const qint64 span = std::max<qint64>(2000, pace.nsecsElapsed() / 1000 * 3 / 2); // microseconds
    if (check(0) != Found::New) {
        report.broken = 1;
        return report;
    }
    for (int round = 1; round <= rounds; ++round) {
        prepare(round);
        const pid_t child = fork();
        if (child == 0) {
            write(round);
            _exit(0);
        }
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<qint64>(0, span)(random)));
        ::kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        ++report.rounds;
        const Found found = check(round);
        if (found == Found::New) ++report.landed;
        if (found == Found::Broken) ++report.broken;
    }
    std::printf("killed %d times; the write had finished %d times; files broken: %d\n", report.rounds,
                report.landed, report.broken);
    return report;
}

// The rounds a test asks for, or the bench's.
inline int KillRounds(int rounds)
{
    const int n = qEnvironmentVariableIntValue("KALVOR_KILL_ROUNDS");
    return n > 0 ? n : rounds;
}

} // namespace kalvor::test
