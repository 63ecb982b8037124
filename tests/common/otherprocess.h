// Another program on the same machine, for tests of what one program's hold
// on a file does to another's: the call runs in a forked child, which keeps
// whatever it opened until the object goes.
#pragma once

#include <functional>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

namespace kalvor::test {

class OtherProcess {
public:
    // `call` answers a number (an error number, 0 for success) that the child
    // reports back before it waits.
    explicit OtherProcess(const std::function<int()>& call)
    {
        int report[2], hold[2];
        if (pipe(report) != 0 || pipe(hold) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            ::close(report[0]);
            ::close(hold[1]);
            int result = -1;
            try {
                result = call();
            } catch (...) {
            }
            if (write(report[1], &result, sizeof result) != sizeof result) _exit(1);
            char c;
            while (read(hold[0], &c, 1) > 0) {
            }
            _exit(0); // no destructors: the child's handles go with it
        }
        ::close(report[1]);
        ::close(hold[0]);
        m_hold = hold[1];
        if (m_pid < 0 || read(report[0], &m_result, sizeof m_result) != sizeof m_result)
            m_result = -1;
        ::close(report[0]);
    }
    ~OtherProcess()
    {
        if (m_hold >= 0) ::close(m_hold);
        if (m_pid > 0) waitpid(m_pid, nullptr, 0);
    }
    OtherProcess(const OtherProcess&) = delete;
    OtherProcess& operator=(const OtherProcess&) = delete;

    int result() const { return m_result; }

private:
    pid_t m_pid = -1;
    int m_hold = -1;
    int m_result = -1;
};

// Another program working beside this one: the call runs in a forked child
// from the start and the caller goes on; wait() answers the call's number
// (-1 when the child died without answering, as a killed one does).
class ConcurrentProcess {
public:
    explicit ConcurrentProcess(const std::function<int()>& call)
    {
        int report[2];
        if (pipe(report) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            ::close(report[0]);
            int result = -1;
            try {
                result = call();
            } catch (...) {
            }
            if (write(report[1], &result, sizeof result) != sizeof result) _exit(1);
            _exit(0);
        }
        ::close(report[1]);
        m_report = report[0];
    }
    ~ConcurrentProcess() { wait(); }
    ConcurrentProcess(const ConcurrentProcess&) = delete;
    ConcurrentProcess& operator=(const ConcurrentProcess&) = delete;

    pid_t pid() const { return m_pid; }
    void kill() const
    {
        if (m_pid > 0) ::kill(m_pid, SIGKILL);
    }
    int wait()
    {
        if (m_report >= 0) {
            if (read(m_report, &m_result, sizeof m_result) != sizeof m_result) m_result = -1;
            ::close(m_report);
            m_report = -1;
        }
        if (m_pid > 0) waitpid(m_pid, nullptr, 0);
        m_pid = -1;
        return m_result;
    }

private:
    pid_t m_pid = -1;
    int m_report = -1;
    int m_result = -1;
};

// A starting line for processes: each waits at it until the caller opens it.
class StartLine {
public:
    StartLine()
    {
        if (pipe(m_fd) != 0) m_fd[0] = m_fd[1] = -1;
    }
    ~StartLine()
    {
        for (int fd : m_fd)
            if (fd >= 0) ::close(fd);
    }
    StartLine(const StartLine&) = delete;
    StartLine& operator=(const StartLine&) = delete;
    // In a child: waits for the start.
    void wait()
    {
        // The child's own copy of the writing end would hold the line shut.
        if (m_fd[1] >= 0) ::close(m_fd[1]);
        m_fd[1] = -1;
        char c;
        while (read(m_fd[0], &c, 1) < 0) {
        }
    }
    // Lets every waiting process go.
    void open()
    {
        if (m_fd[1] >= 0) ::close(m_fd[1]);
        m_fd[1] = -1;
    }

private:
    int m_fd[2];
};

} // namespace kalvor::test
