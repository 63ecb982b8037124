// The tests' temporary folders go with their process, also when it is killed
// before its destructors run.
#include "tests/common/scratchdir.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace kalvor::test {
namespace {

// Polls, because the folder is removed by another process at a time this one cannot know.
// Existence is tested before the deadline, so a folder already gone passes even when the time is
// up.
bool GoneWithin(const QString& path, int ms)
{
    QDeadlineTimer deadline(ms);
    while (QFileInfo::exists(path)) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(20);
    }
    return true;
}

TEST(ScratchDir, GoesWithItsProcessHoweverItEnds)
{
    QString path;
    {
        ScratchDir dir;
        path = dir.path();
        ASSERT_TRUE(QFileInfo(path).isDir());
    }
    EXPECT_FALSE(QFileInfo::exists(path));

    // A process killed outright: its watcher removes the folder.
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(report[0]);
        auto* dir = new ScratchDir; // never destroyed
        const QByteArray name = QFile::encodeName(dir->path());
        const bool written = ::write(report[1], name.constData(), size_t(name.size())) == name.size();
        ::close(report[1]);
        // The child stays alive until killed, so the parent can see the folder exist first and
        // dir's destructor never runs.
        if (written) ::pause();
        ::_exit(1);
    }
    ::close(report[1]);
    QByteArray name;
    char buffer[512];
    // The loop ends at end of file, which needs every write end closed, the parent's own copy
    // included.
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;)
        name.append(buffer, n);
    ::close(report[0]);
    path = QFile::decodeName(name);
    // An empty name means the child failed before reporting.
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(QFileInfo(path).isDir());
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(GoneWithin(path, 10000)) << path.toStdString();
}

} // namespace
} // namespace kalvor::test
