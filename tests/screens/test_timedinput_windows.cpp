// The user's hand beside the program in its windows on the demo, where the
// windows themselves change under it: a save that starts from a question, a
// stack of windows closed one by one at the same point, a register opened
// with its number typed on at once. What the user made acts once, where it
// was aimed, and nothing of it is lost or left half done.
#include "disconnections/frmDebransari.h"
#include "documents/frmRegistratura.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h" // DataGrid hands out its data control
#include "platform/ui/datagrid.h"
#include "platform/ui/listcontrol.h"
#include "production/frmOre.h"
#include "technical/frmCU.h"
#include "tests/screens/timedwalk.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionTitleBar>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cstdlib>

namespace kalvor::test {
namespace {

// Every walk starts on the demo as built: the save below writes a month.
class TimedWindows : public TimedWalk
{
protected:
    void SetUp() override
    {
        StartOnTheDemoAsBuilt();
        TimedWalk::SetUp();
    }
};

QRect OnScreen(const QWidget* w) { return QRect(w->mapToGlobal(QPoint()), w->size()); }

// A button of a child window's title bar, where the style draws it, on the screen.
QPoint TitleButton(QMdiSubWindow* sub, QStyle::SubControl which)
{
    QStyleOptionTitleBar opt;
    opt.initFrom(sub);
    opt.subControls = QStyle::SC_All;
    opt.titleBarFlags = sub->windowFlags();
    opt.titleBarState = sub->windowState();
    opt.rect = QRect(0, 0, sub->width(), sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, sub));
    return sub->mapToGlobal(sub->style()->subControlRect(QStyle::CC_TitleBar, &opt, which, sub).center());
}

// A point of the upper of two frames of one place whose colour differs most
// from the lower's there, off any text box (a caret blinks there): the hand
// sees the upper close when that point changes.
QPoint WhereTheLowerShowsOtherwise(QMdiSubWindow* upper, QMdiSubWindow* lower)
{
    const QImage a = upper->grab().toImage();
    const QImage b = lower->grab().toImage();
    const qreal ratio = a.devicePixelRatio();
    QList<QRect> carets;
    for (QMdiSubWindow* frame : {upper, lower})
        for (const QLineEdit* edit : frame->findChildren<QLineEdit*>())
            carets << QRect(edit->mapTo(frame, QPoint()), edit->size()).adjusted(-2, -2, 2, 2);
    const int top = upper->widget()->mapTo(upper, QPoint()).y();
    QPoint best;
    int most = -1;
    for (int y = top + 4; y < upper->height() - 4; y += 3)
        for (int x = 4; x < upper->width() - 4; x += 3) {
            const QPoint p(x, y);
            if (std::any_of(carets.cbegin(), carets.cend(), [&](const QRect& r) { return r.contains(p); })) continue;
            const QColor ca = a.pixelColor(p * ratio), cb = b.pixelColor(p * ratio);
            const int d = std::abs(ca.red() - cb.red()) + std::abs(ca.green() - cb.green()) +
                          std::abs(ca.blue() - cb.blue());
            if (d > most) {
                most = d;
                best = p;
            }
        }
    return upper->mapToGlobal(best);
}

// ---- A click made while a question's answer is saved ----

// In the operating data, a month without data is offered for initialisation
// when a view is chosen. The user answers "Da" once the question could be
// read and at once clicks "Ore necompletate" among the print options, while
// the month is written and its view loads; then, once all stood still,
// "Randament necompletat". The load sets the list's current record before
// the user could see it, so the first click commands on a record they never
// saw: it is dropped, told with one beep, and leaves no button held down.
// The month is written once; the next click chooses the next option.
TEST_F(TimedWindows, AClickMadeWhileAnAnswerIsSavedIsDroppedOnceAndLetsGo)
{
    const long units = Count(QStringLiteral("SELECT Count(*) FROM NomFacturare WHERE VALABIL=True"));
    const QString november = QStringLiteral("SELECT Count(*) FROM DateFacturare WHERE luna=11 AND an=2026");
    ASSERT_GT(units, 0);
    ASSERT_EQ(Count(november), 0);

    auto* hours = OpenFromRibbon<production::frmOre>(10031);
    ASSERT_NE(hours, nullptr);
    // November, which has no data yet.
    Click(hours->cmbLuna);
    QAbstractItemView* months = hours->cmbLuna->view();
    ASSERT_TRUE(months->isVisible());
    XSession::click(months->viewport(), months->visualRect(months->model()->index(10, 0)).center());
    Settle();
    ASSERT_EQ(hours->chosenMonth(), 11);
    ASSERT_EQ(hours->chosenYear(), 2026);
    WaitForQuiet();

    QRadioButton* first = hours->optTip[0];
    QRadioButton* next = hours->optTip[1];
    ASSERT_FALSE(first->isChecked());
    int firstClicks = 0, nextClicks = 0, firstPresses = 0, firstReleases = 0;
    QObject::connect(first, &QAbstractButton::clicked, [&] { ++firstClicks; });
    QObject::connect(next, &QAbstractButton::clicked, [&] { ++nextClicks; });
    QObject::connect(first, &QAbstractButton::pressed, [&] { ++firstPresses; });
    QObject::connect(first, &QAbstractButton::released, [&] { ++firstReleases; });
    const int dropsBefore = test::XSession::bells();
    qint64 loadedAt = 0; // when the month's view was in the list
    QObject::connect(hours->grid, &ui::DataGrid::AfterDataRefresh, [&] {
        if (!loadedAt) loadedAt = Hand::Now();
    });

    // The answer and the clicks after it, started as the question comes up:
    // where its "Da" stands is known only then.
    Hand answer;
    bool optionUnderTheBox = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QMessageBox* box = boxes->open();
        if (!box || !box->isVisible()) return;
        watch.stop();
        QAbstractButton* yes = nullptr;
        for (QAbstractButton* b : box->buttons())
            if (QString(b->text()).remove(u'&') == QStringLiteral("Da")) yes = b;
        if (!yes) {
            ADD_FAILURE() << "no Da on the box";
            box->reject();
            return;
        }
        optionUnderTheBox = box->frameGeometry().contains(Global(first));
        answer.still(box->frameGeometry(), ui::kReadingMs + 50)
            .click(yes)
            .mark()
            .at(20)
            .click(first)
            .still(OnScreen(hours), ui::kReadingMs + 50)
            .click(next);
        answer.start();
        // A hand that fails leaves no box waiting for ever.
        QTimer::singleShot(30000, box, [box] {
            ADD_FAILURE() << "the question was not answered";
            box->reject();
        });
    });
    watch.start(5);

    QTreeWidgetItem* entry = hours->lstMenu->topLevelItem(0);
    const QRect entryRect = hours->lstMenu->visualItemRect(entry);
    Hand choose;
    choose.still(QRect(hours->lstMenu->viewport()->mapToGlobal(entryRect.topLeft()), entryRect.size()),
                 ui::kReadingMs + 50)
        .click(hours->lstMenu->viewport(), entryRect.center());
    ASSERT_TRUE(choose.run());
    WaitUntil([&] { return !boxes->shown().isEmpty() && boxes->shown().last().closed >= 0; }, 30000);
    ASSERT_EQ(boxes->shown().size(), 1) << "no question";
    ASSERT_TRUE(answer.finish());
    // The option was clicked while the month was being written and shown.
    ASSERT_GT(loadedAt, 0);
    ASSERT_LT(answer.step(QStringLiteral("click"), 1).at, double(loadedAt));
    WaitForQuiet();

    EXPECT_TRUE(boxes->shown()[0].text.contains(QStringLiteral("Doriti sa initializati o luna noua?")));
    EXPECT_EQ(boxes->shown()[0].answer, vbYes);
    EXPECT_FALSE(optionUnderTheBox);
    EXPECT_EQ(Count(november), units);
    EXPECT_EQ(hours->indexRS(), 1);
    EXPECT_EQ(hours->lblData->text(), QStringLiteral("Noiembrie 2026"));

    EXPECT_FALSE(first->isDown());
    EXPECT_EQ(firstPresses, 0);
    EXPECT_EQ(firstReleases, 0);
    EXPECT_EQ(firstClicks, 0);
    EXPECT_EQ(nextClicks, 1);
    EXPECT_FALSE(next->isDown());
    EXPECT_TRUE(next->isChecked());
    EXPECT_EQ(hours->indexLista(), 1);
    EXPECT_EQ(test::XSession::bells() - dropsBefore, 1);
}

// ---- Stacked windows closed at one point ----

// The certificates and the disconnections register, of one size, open one
// over the other, so their close buttons stand at one point. The user clicks
// there, and again 400 ms later once the upper had gone: both close, and
// nothing the user did is refused.
TEST_F(TimedWindows, StackedWindowsClosedOneByOneAtOnePointAllClose)
{
    auto* certificates = OpenFromRibbon<technical::frmCU>(30041);
    ASSERT_NE(certificates, nullptr);
    auto* requests = OpenFromRibbon<disconnections::frmDebransari>(30042);
    ASSERT_NE(requests, nullptr);
    WaitForQuiet();
    QMdiSubWindow* lower = main->subWindowOf(certificates);
    QMdiSubWindow* upper = main->subWindowOf(requests);
    ASSERT_NE(lower, nullptr);
    ASSERT_NE(upper, nullptr);
    ASSERT_EQ(lower->geometry(), upper->geometry());
    const QPoint close = TitleButton(upper, QStyle::SC_TitleBarCloseButton);
    ASSERT_EQ(TitleButton(lower, QStyle::SC_TitleBarCloseButton), close);
    const QPoint seen = WhereTheLowerShowsOtherwise(upper, lower);
    const int dropsBefore = test::XSession::bells();

    // The second click 400 ms after the first (a few ms past the double-click
    // time, which the server's stamps must not round into a double click),
    // and not before the upper window's going had been on screen for the
    // time it takes to read.
    const int apart = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 10;
    Hand hand;
    hand.still(QRect(close - QPoint(20, 10), QSize(40, 20)), ui::kReadingMs + 50)
        .move(close)
        .sample(seen)
        .click()
        .mark()
        .at(apart - ui::kReadingMs - 50)
        .changed(seen)
        .at(ui::kReadingMs + 50)
        .click();
    ASSERT_TRUE(hand.run());
    WaitUntil([&] { return main->childForms().isEmpty(); }, 10000);
    WaitForQuiet();

    EXPECT_EQ(Visible<disconnections::frmDebransari>(), nullptr);
    EXPECT_EQ(Visible<technical::frmCU>(), nullptr);
    EXPECT_TRUE(main->childForms().isEmpty());
    EXPECT_EQ(test::XSession::bells(), dropsBefore);
    EXPECT_TRUE(boxes->shown().isEmpty());
}

// ---- A number typed as the register opens ----

// A register opened from the ribbon with a registration number typed right
// after the click, before the window is there: every digit reaches its find
// box, in order, the box keeps the focus and the list stands where the
// number leads (the first row that begins with the most of it). A key typed
// once the window stood still goes on into the same box.
struct TypeAheadCase {
    const char* name;
    int command;
    QWidget* (*window)();
    QString number;
    QString found;     // the number of the row the list stands on then
    QString afterBack; // and once the last digit is taken back
};

template <class F> QWidget* Shown() { return Visible<F>(); }

const TypeAheadCase kTypeAheadCases[] = {
    {"disconnections", 30042, &Shown<disconnections::frmDebransari>, QStringLiteral("2985"), QStringLiteral("298"),
     QStringLiteral("298")},
    {"registry", 70011, &Shown<documents::frmRegistratura>, QStringLiteral("1497"), QStringLiteral("1497"),
     QStringLiteral("1499")},
};

TEST_F(TimedWindows, ANumberTypedAsARegisterOpensReachesItsFindBox)
{
    for (const TypeAheadCase& c : kTypeAheadCases) {
        SCOPED_TRACE(c.name);
        const RibbonPlace place = FindRibbonPlace(main, c.command);
        ASSERT_NE(place.button, nullptr);
        XSession::click(main->RibbonBar()->tabBar(), place.tab);
        Settle();
        const int dropsBefore = test::XSession::bells();

        Hand typing;
        typing.still(OnScreen(place.button), ui::kReadingMs + 50)
            .click(place.button)
            .mark()
            .at(20)
            .type(c.number, 20);
        ASSERT_TRUE(typing.run());
        WaitUntil([&] { return c.window() != nullptr; }, 10000);
        WaitForQuiet();

        QWidget* window = c.window();
        ASSERT_NE(window, nullptr);
        auto* box = window->findChild<QLineEdit*>(QStringLiteral("txtFind"));
        auto* list = window->findChild<ui::DataGrid*>(QStringLiteral("msGrid"));
        ASSERT_NE(box, nullptr);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(box->text(), c.number);
        EXPECT_EQ(QApplication::focusWidget(), box);
        EXPECT_EQ(list->TextMatrix(list->Row(), 2), c.found);

        Hand more;
        more.still(OnScreen(list), ui::kReadingMs + 50).key(QStringLiteral("BackSpace"));
        ASSERT_TRUE(more.run());
        WaitForQuiet();
        const QString shorter = c.number.chopped(1);
        EXPECT_EQ(box->text(), shorter);
        EXPECT_EQ(QApplication::focusWidget(), box);
        EXPECT_EQ(list->TextMatrix(list->Row(), 2), c.afterBack);
        EXPECT_EQ(test::XSession::bells(), dropsBefore);

        main->mdiArea()->closeAllSubWindows();
        WaitForQuiet();
    }
}

} // namespace
} // namespace kalvor::test
