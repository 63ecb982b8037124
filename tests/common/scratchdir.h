// A temporary folder that goes away however its process ends. On a normal end
// the folder is removed with the object; a small watcher process removes it
// when the process dies without running its destructors (killed at a time
// limit or by the out-of-memory killer, a crash, an abort), so that demo
// environments of hundreds of MB do not pile up in /tmp.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <csignal>
#include <cerrno>
#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kalvor::test {

class ScratchDir {
public:
    ScratchDir() { watch(); }
    explicit ScratchDir(const QString& templatePath) : m_dir(templatePath) { watch(); }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    ~ScratchDir()
    {
        m_dir.remove();
        if (m_watcher < 0) return;
        // Removed here: the watcher leaves without touching the path.
        const char done = 1;
        [[maybe_unused]] const auto written = ::write(m_watcher, &done, 1);
        ::close(m_watcher);
        ::waitpid(m_pid, nullptr, 0);
    }

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    void watch()
    {
        if (!m_dir.isValid()) return;
        // Everything the watcher needs is made before the fork: after it, in
        // a process with threads, only async-signal-safe calls are allowed.
        const QByteArray path = QFile::encodeName(m_dir.path());
        char devNull[] = "/dev/null";
        char rm[] = "/bin/rm", flags[] = "-rf", end[] = "--";
        char* const argv[] = {rm, flags, end, const_cast<char*>(path.constData()), nullptr};
        char* const envp[] = {nullptr};
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        const pid_t pid = ::fork();
        if (pid < 0) {
            ::close(fds[0]);
            ::close(fds[1]);
            return;
        }
        if (pid == 0) {
            // Only the pipe stays open: a test runner reading the owner's
            // output must not wait for the watcher.
            ::close(fds[1]);
            if (::dup2(fds[0], 3) != 3) ::_exit(1);
            ::close_range(4, ~0U, 0);
            const int null = ::open(devNull, O_RDWR);
            for (int fd = 0; fd < 3; ++fd)
                if (null >= 0) ::dup2(null, fd);
            // Out of the group and deaf to the signals that end the owner,
            // so that a Ctrl-C or a time limit sent to the group leaves it.
            ::setsid();
            struct sigaction ignore = {};
            ignore.sa_handler = SIG_IGN;
            for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
                ::sigaction(s, &ignore, nullptr);
            char byte = 0;
            ssize_t n;
            while ((n = ::read(3, &byte, 1)) < 0 && errno == EINTR) {
            }
            if (n == 0) ::execve(argv[0], argv, envp); // the owner died
            ::_exit(0);
        }
        ::close(fds[0]);
        m_watcher = fds[1];
        m_pid = pid;
    }

    QTemporaryDir m_dir;
    int m_watcher = -1;
    pid_t m_pid = -1;
};

} // namespace kalvor::test
