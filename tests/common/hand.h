// The user's hand beside the program: a script of mouse and keyboard input
// played by a separate X client (kalvor_hand), each act timed from what
// reached the screen (a pixel changed, a window mapped, a region at rest),
// while the program's own thread runs its event loop untouched.
//
//   Hand hand;
//   hand.sample(p).click(button).changed(p).at(40).click(other);
//   hand.run();                 // lets Qt's events run until the hand is done
//   hand.step("click", 1).sinceMark  // when the second click went
#pragma once

#include <QList>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

namespace kalvor::test {

class Hand
{
public:
    // One line the hand printed for a command it ran: when (CLOCK_MONOTONIC
    // ms, as Now()), how long after the mark (NaN before any), and whether an
    // `at` found its moment already past.
    struct Step {
        QString name;
        double at = 0;
        double sinceMark = 0;
        bool late = false;
    };

    Hand() = default;
    ~Hand();
    Hand(const Hand&) = delete;
    Hand& operator=(const Hand&) = delete;

    Hand& move(QPoint global);
    Hand& moveTo(QWidget* w, QPoint local);
    Hand& down(int button = 1);
    Hand& up(int button = 1);
    Hand& click(int button = 1);
    Hand& click(QWidget* w, QPoint local);
    Hand& click(QWidget* w); // at its centre
    Hand& doubleClick();
    // Keys by their X names; key() takes "ctrl+a", "shift+Tab", "alt+d" too.
    Hand& key(const QString& keys);
    Hand& keyDown(const QString& name);
    Hand& keyUp(const QString& name);
    Hand& type(const QString& text, int delayMs = 30);
    // The pixel's colour now, for changed() to wait on.
    Hand& sample(QPoint global);
    Hand& changed(QPoint global, int timeoutMs = 10000);
    // A region's pixels now, for changedArea() to wait on.
    Hand& sampleArea(QRect global);
    // goOn: a change that does not come by the timeout fails nothing; the
    // hand goes on from there, its step marked late.
    Hand& changedArea(QRect global, int timeoutMs = 10000, bool goOn = false);
    Hand& mapped(const QString& title, int timeoutMs = 10000);
    Hand& mark();
    Hand& at(int ms);
    Hand& sleep(int ms);
    Hand& still(QRect global, int ms, int timeoutMs = 10000);
    Hand& sync();
    // One command line as it stands.
    Hand& command(const QString& line);

    QString script() const { return m_script.join(u'\n') + u'\n'; }

    // Starts the hand with the script and returns once it is connected to
    // the display; Qt's events run meanwhile.
    void start();
    // Lets Qt's events run until the hand is done; a hand that failed or
    // did not end in time fails the test with what it said.
    bool finish(int timeoutMs = 30000);
    bool run()
    {
        start();
        return finish();
    }

    int exitCode() const { return m_exitCode; }
    QString errors() const { return m_errors; }
    QList<Step> steps() const { return m_steps; }
    // The nth step of that name (from 0); a test failure and an empty step
    // when there is none.
    Step step(const QString& name, int nth = 0) const;

    // CLOCK_MONOTONIC in milliseconds, the hand's clock.
    static qint64 Now();

private:
    void readOutput();

    QStringList m_script;
    QProcess m_process;
    QByteArray m_out;
    QList<Step> m_steps;
    QString m_errors;
    int m_exitCode = -1;
};

} // namespace kalvor::test
