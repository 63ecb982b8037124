/*
 * Collects mouse and keyboard commands as text lines, plays them through a child process and turns
 * its output back into timed steps. The chainable calls just append to m_script; nothing moves
 * until start() hands the joined script to the child and waits for its greeting. finish() then
 * waits for the exit, drains stdout into m_out and parses that into m_steps, which step()
 * searches, so results are there after finish() and not before. Both waits go through
 * QTest::qWait, which keeps the calling thread's events running.
 */
#include "tests/common/hand.h"

#include <QDeadlineTimer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

namespace kalvor::test {

Hand::~Hand()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

Hand& Hand::command(const QString& line)
{
    m_script << line;
    return *this;
}

Hand& Hand::move(QPoint g) { return command(QStringLiteral("move %1 %2").arg(g.x()).arg(g.y())); }
// mapToGlobal runs while the script is being built, not while it is played, so a widget that moves
// afterwards is not followed.
Hand& Hand::moveTo(QWidget* w, QPoint local) { return move(w->mapToGlobal(local)); }
Hand& Hand::down(int button) { return command(QStringLiteral("down %1").arg(button)); }
Hand& Hand::up(int button) { return command(QStringLiteral("up %1").arg(button)); }
Hand& Hand::click(int button) { return command(QStringLiteral("click %1").arg(button)); }
Hand& Hand::click(QWidget* w, QPoint local) { return moveTo(w, local).click(); }
Hand& Hand::click(QWidget* w) { return click(w, w->rect().center()); }
// Two click lines with no pause between them, so they also give two steps named click:
// step("click", 1) is the second press.
Hand& Hand::doubleClick() { return click().click(); }
Hand& Hand::key(const QString& keys) { return command(QStringLiteral("key ") + keys); }
Hand& Hand::keyDown(const QString& name) { return command(QStringLiteral("keydown ") + name); }
Hand& Hand::keyUp(const QString& name) { return command(QStringLiteral("keyup ") + name); }

Hand& Hand::type(const QString& text, int delayMs)
{
    if (text.contains(u'\n')) ADD_FAILURE() << "the hand types one line at a time";
    // A line break would end the command and turn the rest of the text into a command of its own,
    // so it becomes a space even though the failure is already recorded.
    return command(QStringLiteral("type %1 ").arg(delayMs) + QString(text).replace(u'\n', u' '));
}

Hand& Hand::sample(QPoint g) { return command(QStringLiteral("sample %1 %2").arg(g.x()).arg(g.y())); }

Hand& Hand::changed(QPoint g, int timeoutMs)
{
    return command(QStringLiteral("changed %1 %2 %3").arg(g.x()).arg(g.y()).arg(timeoutMs));
}

Hand& Hand::sampleArea(QRect r)
{
    return command(QStringLiteral("samplearea %1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()));
}

Hand& Hand::changedArea(QRect r, int timeoutMs, bool goOn)
{
    // %6 follows %5 without a space because the optional word brings its own: a 30 by 40 area at
    // 10,20 with 500 and goOn gives "changedarea 10 20 30 40 500 go".
    return command(QStringLiteral("changedarea %1 %2 %3 %4 %5%6")
                   .arg(r.x())
                   .arg(r.y())
                   .arg(r.width())
                   .arg(r.height())
                   .arg(timeoutMs)
                   .arg(goOn ? QStringLiteral(" go") : QString()));
}

Hand& Hand::mapped(const QString& title, int timeoutMs)
{
    // The last word is the timeout, so a title may end in a number too.
    return command(QStringLiteral("mapped %1 %2").arg(title).arg(timeoutMs));
}

Hand& Hand::mark() { return command(QStringLiteral("mark")); }
Hand& Hand::at(int ms) { return command(QStringLiteral("at %1").arg(ms)); }
Hand& Hand::sleep(int ms) { return command(QStringLiteral("sleep %1").arg(ms)); }

Hand& Hand::still(QRect r, int ms, int timeoutMs)
{
    return command(QStringLiteral("still %1 %2 %3 %4 %5 %6")
                   .arg(r.x())
                   .arg(r.y())
                   .arg(r.width())
                   .arg(r.height())
                   .arg(ms)
                   .arg(timeoutMs));
}

Hand& Hand::sync() { return command(QStringLiteral("sync")); }

void Hand::start()
{
    m_process.setProgram(QStringLiteral(KALVOR_HAND_PATH));
    m_process.start();
    m_process.write(script().toUtf8());
    // The helper reads its script to the end of input before it plays the first line, so it would
    // wait forever on an open channel.
    m_process.closeWriteChannel();
    // The hand says "ready" once it holds the display; a hand that fails
    // before that is reported by finish().
    const QDeadlineTimer deadline(10000);
    while (!m_out.startsWith("ready\n") && m_process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        QTest::qWait(1);
        readOutput();
    }
}

bool Hand::finish(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (m_process.state() != QProcess::NotRunning && !deadline.hasExpired()) QTest::qWait(2);
    // Taken before the kill below, so a child that had to be killed still counts as not finished.
    const bool finished = m_process.state() == QProcess::NotRunning;
    if (!finished) {
        m_process.kill();
        for (const QDeadlineTimer gone(5000); m_process.state() != QProcess::NotRunning && !gone.hasExpired();)
            QTest::qWait(2);
    }
    readOutput();
    m_errors = QString::fromUtf8(m_process.readAllStandardError()).trimmed();
    const bool started = m_process.error() != QProcess::FailedToStart;
    // An exit code means nothing after a crash, a kill or a failed start; those give -1.
    m_exitCode = m_process.exitStatus() == QProcess::NormalExit && started ? m_process.exitCode() : -1;

    m_steps.clear();
    for (const QByteArray& line : m_out.split('\n')) {
        const QList<QByteArray> w = line.split(' ');
        if (w.size() < 3) continue; // "ready", "done"
        Step s;
        s.name = QString::fromLatin1(w[0]);
        s.at = w[1].toDouble();
        // "click 5000.250 40.100 late" becomes at 5000.25, sinceMark 40.1 and late; a "-" in third
        // place means no mark was set yet.
        s.sinceMark = w[2] == "-" ? std::nan("") : w[2].toDouble();
        s.late = w.size() > 3 && w[3] == "late";
        m_steps << s;
    }

    // A child that could not start is also not running, so finished is true for it; testing this
    // case first names the real cause.
    if (!started)
        ADD_FAILURE() << "the hand did not start: " << m_process.errorString().toStdString();
    else if (!finished)
        ADD_FAILURE() << "the hand did not finish in " << timeoutMs << " ms: " << m_errors.toStdString();
    else if (m_exitCode != 0)
        ADD_FAILURE() << "the hand exited " << m_exitCode << ": " << m_errors.toStdString();
    return started && finished && m_exitCode == 0;
}

void Hand::readOutput() { m_out += m_process.readAllStandardOutput(); }

Hand::Step Hand::step(const QString& name, int nth) const
{
    int seen = 0;
    for (const Step& s : m_steps)
        if (s.name == name && seen++ == nth) return s;
    ADD_FAILURE() << "the hand made " << seen << " " << name.toStdString() << ", not " << nth + 1;
    return {name, std::nan(""), std::nan(""), false};
}

qint64 Hand::Now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

} // namespace kalvor::test
