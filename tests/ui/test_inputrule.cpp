// Input acts only on what was on screen when the user made it: judged by the
// window system's stamp against what the program changed on screen, each
// change from when it could be seen, busy or not. The window system is
// stood in for here: its events carry the stamps the test gives.
#include "platform/ui/eventpump.h"
#include "platform/ui/inputclock.h"
#include "tests/common/handon.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <qpa/qwindowsysteminterface.h>

#include <functional>

using namespace kalvor;

// ---- the window system's clock ----

TEST(InputClock, PlacesTheWindowSystemsStampsOnTheProgramsClock)
{
    constexpr quint64 kWrap = quint64(1) << 32;
    const struct {
        const char* what;
        quint64 stamp;
        qint64 read;
        qint64 made;
    } steps[] = {
        {"the first input read at once", 1000, 5000, 5000},
        {"one read 200 ms late", 1100, 5300, 5100},
        {"one read sooner than any before: the clocks are closer", 1200, 5150, 5150},
        {"then one read late again", 1300, 5400, 5250},
        {"no stamp: its reading", 0, 6000, 6000},
        {"a stamp of another clock: its reading", 900000, 6100, 6100},
        {"the clock learned stands", 1400, 6500, 5350},
    };
    ui::InputClock clock;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(clock.MadeAt(s.stamp, s.read), s.made);
    }

    // The server's 32-bit milliseconds start again from zero.
    ui::InputClock wrapping;
    EXPECT_EQ(wrapping.MadeAt(kWrap - 300, 10000), 10000);
    EXPECT_EQ(wrapping.MadeAt(100, 10450), 10400);
    EXPECT_EQ(wrapping.MadeAt(200, 10500), 10500);
}

namespace
{

// The window system stood in for: input to a window with the stamps a test
// gives, on the program's clock. The first stamp is read at once, so that
// the clock learns the offset exactly.
class Stamps
{
public:
    explicit Stamps(QWidget* calibrateOn)
    {
        ui::TakeInputStamps(true);
        // Each test's stamps run on from the last one's, as the server's do.
        static ulong next = 50'000'000;
        m_base = next;
        next += 1'000'000;
        m_zero = ui::ProgramMs();
        key(calibrateOn, Qt::Key_Shift, m_zero);
    }
    ~Stamps() { ui::TakeInputStamps(false); }
    Stamps(const Stamps&) = delete;
    Stamps& operator=(const Stamps&) = delete;

    ulong stampOf(qint64 made) const { return ulong(qint64(m_base) + (made - m_zero)); }

    // Waits until `made` has come: nothing is read before it is made.
    static void waitFor(qint64 made)
    {
        while (ui::ProgramMs() < made) QTest::qWait(1);
    }

    void press(QWidget* top, QPoint local, qint64 made, Qt::MouseButton b = Qt::LeftButton) const
    {
        waitFor(made);
        QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
            top->windowHandle(), stampOf(made), QPointF(local), QPointF(top->mapToGlobal(local)), b, b,
            QEvent::MouseButtonPress);
    }
    void release(QWidget* top, QPoint local, qint64 made, Qt::MouseButton b = Qt::LeftButton) const
    {
        waitFor(made);
        QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
            top->windowHandle(), stampOf(made), QPointF(local), QPointF(top->mapToGlobal(local)), Qt::NoButton, b,
            QEvent::MouseButtonRelease);
    }
    // A click as a hand makes one: the release 40 ms after the press.
    void click(QWidget* top, QPoint local, qint64 made) const
    {
        press(top, local, made);
        release(top, local, made + 40);
    }
    void key(QWidget* top, Qt::Key k, qint64 made, const QString& text = {}, bool autoRepeat = false) const
    {
        for (const QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease}) {
            const qint64 at = made + (t == QEvent::KeyRelease ? 30 : 0);
            waitFor(at);
            QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
                top->windowHandle(), stampOf(at), t, k, Qt::NoModifier, text, autoRepeat);
        }
    }

private:
    ulong m_base = 0;
    qint64 m_zero = 0;
};

// When the change at a point was seen: its window painted.
qint64 SeenAt(QPoint global)
{
    for (int i = 0; i < 200 && ui::ScreenQuietFor(global) > 100; ++i) QTest::qWait(2);
    // The quiet time first: a millisecond that ticks between the two reads
    // then makes the change look later, never earlier, than it was.
    const auto seen = [global] {
        const qint64 quiet = ui::ScreenQuietFor(global);
        return ui::ProgramMs() - quiet;
    };
    for (int i = 0; i < 200 && ui::ScreenQuietFor(global) == 0; ++i) QTest::qWait(2);
    return seen();
}

// Shown and read, with room for the input a case makes up to a reading time
// in the past.
void Settled(QWidget* w)
{
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    QTest::qWait(2 * ui::kReadingMs + 50);
}

// A window with a list, a button under it and a panel that comes over the
// list; each click is logged.
struct Desk : QWidget {
    Desk()
    {
        auto* l = new QVBoxLayout(this);
        l->addWidget(list);
        l->addWidget(button);
        l->addWidget(box);
        for (int i = 0; i < 40; ++i)
            list->addItem(QStringLiteral("r") + QString::number(i));
        connect(list, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { log << i->text(); });
        connect(list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* i) { log << u'2' + i->text(); });
        connect(button, &QPushButton::clicked, this, [this] { log << QStringLiteral("button"); });
        connect(panel, &QPushButton::clicked, this, [this] { log << QStringLiteral("panel"); });
        panel->hide();
        resize(260, 420);
        show();
        activateWindow();
        box->setFocus();
        Settled(this);
        panel->setGeometry(list->geometry());
    }
    QPoint row(int r) const { return list->viewport()->mapTo(this, list->visualItemRect(list->item(r)).center()); }
    QPoint global(QPoint local) const { return mapToGlobal(local); }
    QListWidget* list = new QListWidget(this);
    QPushButton* button = new QPushButton(QStringLiteral("button"), this);
    QLineEdit* box = new QLineEdit(this);
    QPushButton* panel = new QPushButton(QStringLiteral("panel"), this);
    QStringList log;
};

} // namespace

// ---- a click ----

// A click acts only on what stood under the pointer, unchanged, for a
// reading time before the user made it, and still stands there when the
// program reads it; a change elsewhere does not stop it.
TEST(InputRule, AClickActsOnlyOnWhatStoodUnchangedForAReadingTimeBeforeItWasMade)
{
    enum class Change { PanelShown, PanelShownUnpainted, RowsFilledAnew, ListScrolled, PanelDeleted, PanelHidden };
    const struct {
        const char* name;
        Change change;
        bool atThePoint;
        qint64 madeAfterSeen; // the click made this long after the change was seen
        bool acts;
    } cases[] = {
        {"a panel shown there long before", Change::PanelShown, true, 400, true},
        {"a panel shown there within the reading time", Change::PanelShown, true, 120, false},
        {"a panel shown there after the click was made", Change::PanelShown, true, -60, false},
        {"a panel shown elsewhere just before", Change::PanelShown, false, 60, true},
        {"a panel shown elsewhere after", Change::PanelShown, false, -60, true},
        {"a panel shown there, not painted when the click is read", Change::PanelShownUnpainted, true, 0, false},
        {"the list filled anew after", Change::RowsFilledAnew, true, -60, false},
        {"the list filled anew long before", Change::RowsFilledAnew, true, 400, true},
        {"the list scrolled after", Change::ListScrolled, true, -60, false},
        {"a panel over the list deleted after", Change::PanelDeleted, true, -60, false},
        {"a panel over the list hidden after", Change::PanelHidden, true, -60, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Desk d;
        const Stamps stamps(&d);
        QPoint at = d.row(3);
        if (c.change == Change::PanelDeleted || c.change == Change::PanelHidden) {
            d.panel->show();
            Settled(&d);
            // Under it, the button: the click was aimed at the panel.
            at = d.button->geometry().center();
            d.panel->setGeometry(d.button->geometry());
            d.panel->raise();
            Settled(&d);
        }
        if (!c.atThePoint) d.panel->setGeometry(d.box->geometry());
        const qint64 before = ui::ProgramMs();
        qint64 made = before;
        switch (c.change) {
        case Change::PanelShown:
            d.panel->show();
            d.panel->raise();
            break;
        case Change::PanelShownUnpainted:
            d.panel->show();
            d.panel->raise();
            stamps.press(&d, at, made);
            stamps.release(&d, at, made + 1);
            break;
        case Change::RowsFilledAnew:
            for (int i = 0; i < d.list->count(); ++i) d.list->item(i)->setText(QStringLiteral("s") + QString::number(i));
            break;
        case Change::ListScrolled:
            d.list->scrollToItem(d.list->item(30), QAbstractItemView::PositionAtTop);
            break;
        case Change::PanelDeleted:
            delete d.panel;
            d.panel = nullptr;
            break;
        case Change::PanelHidden:
            d.panel->hide();
            break;
        }
        if (c.change != Change::PanelShownUnpainted) {
            const qint64 seen = SeenAt(d.global(c.atThePoint ? at : d.box->geometry().center()));
            made = seen + c.madeAfterSeen;
            ASSERT_GE(seen, before);
            stamps.click(&d, at, made);
        }
        test::HandOnHeldInput();
        const bool acted = !d.log.isEmpty();
        EXPECT_EQ(acted, c.acts) << d.log.join(u' ').toStdString();
    }
}

// The click read late, after a work that changed nothing under it, acts; one
// whose point the work changed goes, busy or not, with or without a Busy
// scope around the change.
TEST(InputRule, AClickReadAfterAChangeUnderItIsDroppedWithOrWithoutAWork)
{
    for (const bool busy : {false, true}) {
        SCOPED_TRACE(busy ? "the change in a work" : "no work");
        Desk d;
        const Stamps stamps(&d);
        const qint64 made = ui::ProgramMs();
        {
            std::unique_ptr<ui::Busy> work;
            if (busy) work = std::make_unique<ui::Busy>();
            // The program fills the list while the click waits to be read.
            QTest::qWait(30);
            d.list->clear();
            for (int i = 0; i < 40; ++i) d.list->addItem(QStringLiteral("x") + QString::number(i));
            QTest::qWait(20);
            stamps.click(&d, d.row(3), made);
        }
        test::HandOnHeldInput();
        EXPECT_EQ(d.log, QStringList());
        // Read and seen, the list takes the user's next click, made once the
        // user could see that the first did nothing.
        const qint64 next = std::max(SeenAt(d.global(d.row(3))), ui::ProgramMs()) + ui::kReadingMs + 50;
        stamps.click(&d, d.row(4), next);
        EXPECT_EQ(d.log, QStringList{"x4"});
    }
}

// The second click of a double click acts only where its first went; a
// double click whose first click was dropped goes whole; a third click goes
// where it is made.
TEST(InputRule, TheSecondClickOfADoubleClickActsOnlyWhereItsFirstWent)
{
    {
        SCOPED_TRACE("a double click on a row opens it");
        Desk d;
        const Stamps stamps(&d);
        const qint64 t = ui::ProgramMs();
        stamps.click(&d, d.row(3), t);
        stamps.click(&d, d.row(3), t + 120);
        EXPECT_EQ(d.log, (QStringList{"r3", "2r3"}));
    }
    {
        SCOPED_TRACE("the first click dropped: the second goes too");
        Desk d;
        const Stamps stamps(&d);
        d.panel->setGeometry(d.button->geometry());
        d.panel->show();
        const qint64 seen = SeenAt(d.global(d.button->geometry().center()));
        d.panel->hide();
        SeenAt(d.global(d.button->geometry().center()));
        // The first made while the panel stood there, the second long after.
        stamps.click(&d, d.button->geometry().center(), seen + 20);
        stamps.click(&d, d.button->geometry().center(), seen + 20 + 380);
        EXPECT_EQ(d.log, QStringList());
    }
    {
        // Its first click closed the panel: the second finds the list, which
        // has stood there for a reading time when it is made. A click of its
        // own on that row, not a double click that would open it; made
        // sooner, it goes.
        for (const int after : {120, 380}) {
            SCOPED_TRACE("the second click " + std::to_string(after) + " ms after a first that closed a panel");
            Desk d;
            d.panel->show();
            d.panel->raise();
            QObject::connect(d.panel, &QPushButton::clicked, d.panel, &QWidget::hide);
            Settled(&d);
            const Stamps stamps(&d);
            const qint64 t = ui::ProgramMs();
            stamps.click(&d, d.row(3), t);
            const qint64 gone = SeenAt(d.global(d.row(3)));
            ASSERT_LT(gone - t, after - 40) << "the panel took too long to go for this timing";
            stamps.click(&d, d.row(3), t + after);
            test::HandOnHeldInput();
            const QStringList expected = after > ui::kReadingMs + 60 ? QStringList{"panel", "r3"} : QStringList{"panel"};
            EXPECT_EQ(d.log, expected);
        }
    }
    {
        SCOPED_TRACE("a third click, on the button beside");
        QWidget w;
        auto* l = new QHBoxLayout(&w);
        l->setSpacing(0);
        QStringList log;
        for (const char* name : {"a", "b"}) {
            auto* b = new QPushButton(QString::fromLatin1(name), &w);
            l->addWidget(b);
            QObject::connect(b, &QPushButton::clicked, &w, [&log, b] { log << b->text(); });
        }
        w.resize(200, 60);
        w.show();
        Settled(&w);
        const Stamps stamps(&w);
        auto* b = w.findChildren<QPushButton*>().at(1);
        const QPoint edge = b->geometry().topLeft() + QPoint(0, b->height() / 2);
        const qint64 t = ui::ProgramMs() + 10;
        stamps.click(&w, edge - QPoint(2, 0), t);
        stamps.click(&w, edge - QPoint(2, 0), t + 100);
        stamps.click(&w, edge + QPoint(2, 0), t + 200);
        EXPECT_EQ(log, (QStringList{"a", "a", "b"}));
    }
}

// What the user made after a dropped input, until they could see that
// nothing happened, goes with it, in every window; the drop is told once.
TEST(InputRule, WhatFollowsADropGoesWithItUntilTheUserCouldSeeIt)
{
    Desk d;
    Desk other;
    other.move(d.frameGeometry().topRight() + QPoint(20, 0));
    Settled(&other);
    d.activateWindow();
    Settled(&d);
    const Stamps stamps(&d);
    const int told = ui::InputDropsTold();
    d.panel->show();
    d.panel->raise();
    const qint64 seen = SeenAt(d.global(d.row(3)));
    stamps.click(&d, d.row(3), seen + 50); // on the panel just shown: dropped
    stamps.click(&other, other.button->geometry().center(), ui::ProgramMs() + 100);
    EXPECT_EQ(other.log, QStringList()) << "made before the user could see the first did nothing";
    // A pause: the user sees nothing happened, and clicks again, past a
    // double click's time (its first click was dropped).
    stamps.click(&other, other.button->geometry().center(),
                 ui::ProgramMs() + std::max(ui::kReadingMs, QApplication::doubleClickInterval()) + 100);
    EXPECT_EQ(other.log, QStringList{"button"});
    EXPECT_EQ(ui::InputDropsTold(), told + 1);
}

// A popup the user's own press opened takes the next click at once.
TEST(InputRule, APopupTheUsersPressOpenedTakesTheNextClickAtOnce)
{
    QWidget w;
    auto* combo = new QComboBox(&w);
    combo->addItems({QStringLiteral("unu"), QStringLiteral("doi"), QStringLiteral("trei")});
    (new QVBoxLayout(&w))->addWidget(combo);
    w.resize(200, 80);
    w.show();
    w.activateWindow();
    Settled(&w);
    const Stamps stamps(&w);
    const QPoint at = combo->mapTo(&w, combo->rect().center());
    const qint64 t = ui::ProgramMs();
    stamps.click(&w, at, t);
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    auto* view = popup->findChild<QAbstractItemView*>();
    ASSERT_NE(view, nullptr);
    const QModelIndex third = view->model()->index(2, 0);
    const QPoint item = view->viewport()->mapTo(popup, view->visualRect(third).center());
    SeenAt(popup->mapToGlobal(item));
    stamps.click(popup, item, ui::ProgramMs() + 10);
    EXPECT_EQ(combo->currentIndex(), 2);
}

// ---- a key ----

// A key acts on the focus it was typed for: the program moving the focus
// after it was made takes it away, before it was made does not; in a list,
// only while its rows stand.
TEST(InputRule, AKeyActsOnlyOnTheFocusItWasTypedFor)
{
    {
        SCOPED_TRACE("the focus moved by the program after the key was made");
        Desk d;
        const Stamps stamps(&d);
        const qint64 made = ui::ProgramMs();
        QTest::qWait(20);
        auto* other = new QLineEdit(&d);
        d.layout()->addWidget(other);
        other->show();
        other->setFocus();
        SeenAt(d.global(other->geometry().center()));
        stamps.key(&d, Qt::Key_7, made, QStringLiteral("7"));
        EXPECT_EQ(other->text(), QString());
        EXPECT_EQ(d.box->text(), QString());
    }
    {
        SCOPED_TRACE("the focus moved before the key was made");
        Desk d;
        const Stamps stamps(&d);
        d.list->setFocus();
        d.box->setFocus();
        const qint64 seen = SeenAt(d.global(d.box->geometry().center()));
        stamps.key(&d, Qt::Key_7, seen + 30, QStringLiteral("7"));
        EXPECT_EQ(d.box->text(), QStringLiteral("7"));
    }
    {
        SCOPED_TRACE("Down in a list whose rows were read anew after it");
        Desk d;
        const Stamps stamps(&d);
        d.list->setFocus();
        d.list->setCurrentRow(2);
        SeenAt(d.global(d.row(2)));
        QTest::qWait(ui::kReadingMs);
        const qint64 made = ui::ProgramMs();
        QTest::qWait(20);
        for (int i = 0; i < d.list->count(); ++i) d.list->item(i)->setText(QStringLiteral("s") + QString::number(i));
        SeenAt(d.global(d.row(2)));
        stamps.key(&d, Qt::Key_Down, made);
        EXPECT_EQ(d.list->currentRow(), 2);
        stamps.key(&d, Qt::Key_Down, ui::ProgramMs() + ui::kReadingMs + 20);
        EXPECT_EQ(d.list->currentRow(), 3) << "the next key, made once the rows could be read, acts";
    }
}

// Keys typed while a window the user opened comes up go to the field it
// gives them, all of them, also when it gives the focus late.
TEST(InputRule, KeysTypedWhileAWindowTheUserOpenedComesUpReachItsField)
{
    Desk d;
    const Stamps stamps(&d);
    QWidget* opened = nullptr;
    QLineEdit* find = nullptr;
    QObject::connect(d.button, &QPushButton::clicked, &d, [&] {
        opened = new QWidget(&d, Qt::Window);
        find = new QLineEdit(opened);
        opened->resize(200, 60);
        opened->show();
        const ui::Busy load;
        QTest::qWait(150);
        QMetaObject::invokeMethod(find, [find] { find->setFocus(); }, Qt::QueuedConnection);
    });
    const qint64 t = ui::ProgramMs();
    stamps.click(&d, d.button->geometry().center(), t);
    // Typed while it came up, and right after: before it was read.
    for (int i = 0; i < 4; ++i)
        stamps.key(&d, Qt::Key(Qt::Key_1 + i), t + 60 + 30 * i, QString::number(i + 1));
    test::HandOnHeldInput();
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(find->text(), QStringLiteral("1234"));
    EXPECT_EQ(d.box->text(), QString());
    delete opened;
}

// ---- a box ----

namespace
{

// A question that logs its answer; Space or Return answer it.
struct Asking : Desk {
    Asking()
    {
        connect(button, &QPushButton::clicked, this, [this] {
            QMessageBox q(QMessageBox::Question, QStringLiteral("Intrebare"), QStringLiteral("Sigur?"),
                          QMessageBox::Yes | QMessageBox::No, this);
            q.setDefaultButton(QMessageBox::Yes);
            question = &q;
            QTimer::singleShot(0, &q, [this] { onOpen(); });
            QTimer::singleShot(8000, &q, &QDialog::reject); // never waits for ever
            q.exec();
            answers << (q.clickedButton() == q.button(QMessageBox::Yes) ? QStringLiteral("Da") : QStringLiteral("-"));
            question = nullptr;
        });
    }
    std::function<void()> onOpen = [] {};
    QPointer<QMessageBox> question;
    QStringList answers;
};

} // namespace

// A box takes no key made before it could be read, no key of a run of
// typing begun before that, no key held down as it came; the first key after
// a pause answers it. Its buttons take no click made before it could be read.
TEST(InputRule, ABoxTakesNoInputMadeBeforeItCouldBeReadNorOfARunBegunBefore)
{
    const struct {
        const char* name;
        int gapMs;        // between the keys of a run going on as the box comes
        bool click;       // a click on its default button instead of keys
        bool autoRepeat;  // Return held down as it came
    } cases[] = {
        {"typing on, 40 ms a key", 40, false, false},
        {"typing on, 60 ms a key", 60, false, false},
        {"typing on, 100 ms a key", 100, false, false},
        {"a click within its first instants", 0, true, false},
        {"Return held down as it came", 30, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Asking d;
        const Stamps stamps(&d);
        bool standing = false;
        qint64 seen = 0;
        d.onOpen = [&] {
            QMessageBox* q = d.question;
            ASSERT_TRUE(QTest::qWaitForWindowExposed(q));
            QWidget* yes = q->button(QMessageBox::Yes);
            seen = SeenAt(yes->mapToGlobal(yes->rect().center()));
            if (c.click) {
                stamps.click(q, yes->mapTo(q, yes->rect().center()), seen + 120);
            } else {
                // The run began before the box came and goes on past its
                // reading time.
                for (qint64 m = seen - 3 * c.gapMs; m < seen + ui::kReadingMs + 200; m += c.gapMs) {
                    if (c.autoRepeat)
                        stamps.key(q, Qt::Key_Return, m, {}, m > seen - 3 * c.gapMs);
                    else
                        stamps.key(q, Qt::Key_Space, m, QStringLiteral(" "));
                }
            }
            standing = q->isVisible();
            // After a pause: the answer.
            stamps.key(q, Qt::Key_Return, ui::ProgramMs() + ui::kReadingMs + 50);
        };
        const qint64 t = ui::ProgramMs();
        stamps.click(&d, d.button->geometry().center(), t);
        EXPECT_TRUE(standing) << "answered before it could be read";
        EXPECT_EQ(d.answers, QStringList{"Da"});
    }
}

// ---- the hold's own promises ----

// An application filter installed after the hold sees each press once.
TEST(InputRule, AFilterInstalledLaterSeesEachPressOnce)
{
    struct Counter : QObject {
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::MouseButtonPress && o->isWindowType()) ++presses;
            return false;
        }
        int presses = 0;
    } counter;
    Desk d;
    const Stamps stamps(&d);
    QCoreApplication::instance()->installEventFilter(&counter);
    stamps.click(&d, d.button->geometry().center(), ui::ProgramMs());
    {
        const ui::Busy work;
        stamps.click(&d, d.button->geometry().center(), ui::ProgramMs() + 500);
    }
    test::HandOnHeldInput();
    QCoreApplication::instance()->removeEventFilter(&counter);
    EXPECT_EQ(d.log, (QStringList{"button", "button"}));
    EXPECT_EQ(counter.presses, 2);
}

// A press whose handler asks a question, then saves: a click on another
// button during the save is clicked and let go after it, and no control is
// left pressed.
TEST(InputRule, AControlClickedDuringTheSaveAfterAQuestionIsClickedAndReleased)
{
    Desk d;
    auto* save = new QPushButton(QStringLiteral("Salvare"), &d);
    d.layout()->addWidget(save);
    save->show();
    Settled(&d);
    const Stamps stamps(&d);
    int saved = 0;
    QObject::connect(save, &QPushButton::pressed, &d, [&] {
        QMessageBox q(QMessageBox::Question, QStringLiteral("Intrebare"), QStringLiteral("Salvez?"),
                      QMessageBox::Yes | QMessageBox::No, &d);
        // Beside the window: nothing under the user's next click came or went.
        q.move(d.frameGeometry().topRight() + QPoint(40, 0));
        QTimer::singleShot(0, &q, [&] {
            QWidget* yes = q.button(QMessageBox::Yes);
            SeenAt(yes->mapToGlobal(yes->rect().center()));
            stamps.click(&q, yes->mapTo(&q, yes->rect().center()), ui::ProgramMs() + ui::kReadingMs + 30);
        });
        QTimer::singleShot(8000, &q, &QDialog::reject);
        if (q.exec() != QMessageBox::Yes && q.clickedButton() != q.button(QMessageBox::Yes)) return;
        const ui::Busy saving;
        // The user clicks the button beside while the save runs.
        const QPoint beside = d.button->geometry().center();
        stamps.press(&d, beside, ui::ProgramMs());
        ui::LetEventsRun();
        stamps.release(&d, beside, ui::ProgramMs() + 40);
        ui::LetEventsRun();
        ++saved;
    });
    const qint64 t = ui::ProgramMs();
    stamps.press(&d, save->geometry().center(), t);
    stamps.release(&d, save->geometry().center(), t + 40);
    test::HandOnHeldInput();
    EXPECT_EQ(saved, 1);
    EXPECT_FALSE(d.button->isDown());
    EXPECT_FALSE(save->isDown());
    EXPECT_EQ(d.log, QStringList{"button"});
}
