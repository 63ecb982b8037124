// The user's hand beside the program in the windows whose list shows a panel
// below it on a double-click ("Majorari", "Facturi"), timed from what reached
// the screen: a click aimed at the list where the panel then comes never
// falls on the panel, a double-click whose list moved between its two clicks
// opens nothing, and the lists, combos, calendars and text boxes of everyday
// use work as in any program.
#include "app/frmLoad.h"
#include "collections/frmMajorari.h"
#include "documents/frmRegistratura.h"
#include "invoicing/frmFacturi.h"
#include "platform/sys/beep.h"
#include "platform/ui/datacontrol.h" // DataGrid hands out its data control
#include "platform/ui/datagrid.h"
#include "platform/ui/dropdate.h"
#include "platform/ui/monthcalendar.h"
#include "tests/common/xscreen.h"
#include "tests/common/scrollbarpart.h"
#include "tests/screens/timedwalk.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>

#include <cmath>

namespace kalvor::test {
namespace {

using TimedPanels = TimedWalk;

// The association with the most penalty receipts.
QString BusiestPenaltyCustomer()
{
    QHash<QString, int> perCustomer;
    for (db::Recordset rs = LocalDb.OpenRecordset(
             QStringLiteral("SELECT codpart FROM ChitanteMajorariAsoc GROUP BY codpart, data_doc, nr_doc"),
             db::dbOpenSnapshot);
         !rs.IsEOF(); rs.MoveNext())
        ++perCustomer[CStr(rs(0).Value())];
    QString code;
    for (auto it = perCustomer.cbegin(); it != perCustomer.cend(); ++it)
        if (code.isEmpty() || it.value() > perCustomer.value(code)) code = it.key();
    return code;
}

// A widget's place on the screen.
QRect OnScreen(const QWidget* w) { return QRect(w->mapToGlobal(QPoint()), w->size()); }

// The whole screen as it shows now.
QImage Shot() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

// A point of `area` that two shots of the screen show otherwise, with its
// neighbours (not a line that moved by a pixel), outside `besides`, nearest
// the area's centre; (-1, -1) when there is none.
QPoint ComesAt(QRect area, const QImage& before, const QImage& after, QRect besides = {})
{
    const auto differs = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < before.width() && y < before.height() && x < after.width() &&
               y < after.height() && before.pixel(x, y) != after.pixel(x, y);
    };
    QPoint best(-1, -1);
    qint64 nearest = LLONG_MAX;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            if (besides.contains(x, y) || !differs(x, y) || !differs(x - 1, y) || !differs(x + 1, y) ||
                !differs(x, y - 1) || !differs(x, y + 1))
                continue;
            const qint64 d = qint64(x - area.center().x()) * (x - area.center().x()) +
                             qint64(y - area.center().y()) * (y - area.center().y());
            if (d < nearest) {
                nearest = d;
                best = QPoint(x, y);
            }
        }
    return best;
}

// Where a row of a list stands on the screen, in its column `col` (rows
// counted as the list counts them: the heading is 0).
QPoint RowAt(ui::DataGrid* list, int row, int col = 1)
{
    return list->viewport()->mapToGlobal(list->visualRect(list->model()->index(row - 1, col)).center());
}

// The row of a list under a point of the screen; 0 for none.
int RowUnder(ui::DataGrid* list, QPoint global)
{
    const QPoint local = list->viewport()->mapFromGlobal(global);
    if (!list->viewport()->rect().contains(local)) return 0;
    const QModelIndex index = list->indexAt(local);
    return index.isValid() ? index.row() + 1 : 0;
}

// A row of the list other than `not_`, in sight whole; 0 when there is none.
int WholeRowShown(ui::DataGrid* list, int not_)
{
    for (int row = 1; row < list->Rows(); ++row) {
        const QRect r = list->visualRect(list->model()->index(row - 1, 0));
        if (row != not_ && list->viewport()->rect().contains(r)) return row;
    }
    return 0;
}

// The rows of the list current each time the panel's rows were read, while
// it lives: which record the panel was loaded for.
class Loads
{
public:
    Loads(ui::DataControl* panelRows, ui::DataGrid* list)
    {
        QObject::connect(panelRows, &ui::DataControl::Refreshed, &m_scope, [this, list] { rows << list->Row(); });
    }
    QList<int> rows;

private:
    QObject m_scope;
};

// When each step of the hand went, from its mark, for a failure's message.
std::string Steps(const Hand& hand)
{
    QStringList steps;
    for (const Hand::Step& s : hand.steps())
        steps << QStringLiteral("%1 %2%3").arg(s.name).arg(s.sinceMark, 0, 'f', 1).arg(s.late ? " late" : "");
    return steps.join(QStringLiteral(", ")).toStdString();
}

// ---- A click where the panel comes ----

// A receipt double-clicked in "Majorari", and a click right after it lower
// in the list, on a further receipt, where the invoices the receipt paid
// come: 30, 60, 100 or 150 ms after the double-click, or 40 ms after the
// wait window came. The click was aimed at a receipt that is no longer under
// the pointer; it acts nowhere: not on the invoices now there, and the
// receipt double-clicked stays the current one. Once the invoices stood
// still, a click on another of their rows makes it the current one.
TEST_F(TimedPanels, AClickWhereThePaidInvoicesComeNeverFallsOnThem)
{
    auto* penalties = OpenFromRibbon<collections::frmMajorari>(10021);
    ASSERT_NE(penalties, nullptr);
    const QString code = BusiestPenaltyCustomer();
    ASSERT_FALSE(code.isEmpty());
    TypeInto(penalties->txtNumar, code);
    XSession::key(QStringLiteral("Return"));
    WaitForQuiet();
    ui::DataGrid* receipts = penalties->msGridChitante;
    ui::DataGrid* paid = penalties->GridCH;
    ASSERT_TRUE(paid->isHidden());
    const auto local = [receipts](QPoint global) { return receipts->viewport()->mapFromGlobal(global); };

    // The list shows its last receipts; the one double-clicked stands high
    // among them, and the click goes where the invoices come, on a further
    // receipt.
    const int receipt = receipts->TopRow() + 1;
    const QPoint aimed = OnScreen(paid).center();
    const int further = RowUnder(receipts, aimed);
    ASSERT_GT(further, receipt + 1) << "no further receipt stands where the invoices come";
    ASSERT_FALSE(receipts->IsSubtotal(further));

    // A first look shows where the wait window comes: a point of it beside
    // this window, where nothing else changes.
    const QImage before = Shot();
    QImage waiting;
    QRect waitWindow;
    {
        const QObject scope;
        QObject::connect(penalties->DataChitanteDetaliu, &ui::DataControl::Refreshed, &scope, [&] {
            const frmLoad* w = ui::ExistingForm<frmLoad>();
            if (!w || !w->isVisible() || !waiting.isNull()) return;
            waitWindow = OnScreen(w);
            waiting = Shot();
        });
        XSession::doubleClick(receipts->viewport(), local(RowAt(receipts, receipt)));
        WaitForQuiet();
    }
    ASSERT_TRUE(paid->isVisible());
    ASSERT_FALSE(waiting.isNull()) << "the invoices loaded without a wait window";
    const QPoint waitShows = ComesAt(waitWindow, before, waiting, OnScreen(main->subWindowOf(penalties)));
    ASSERT_GE(waitShows.x(), 0) << "the wait window shows nothing beside the window";

    // Another receipt clicked hides the invoices; the user's next gesture
    // comes after a double-click's time.
    const auto hideInvoices = [&] {
        XSession::click(receipts->viewport(), local(RowAt(receipts, receipt + 1)));
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        WaitForQuiet();
        ASSERT_TRUE(paid->isHidden());
        ASSERT_EQ(RowUnder(receipts, aimed), further);
    };
    ASSERT_NO_FATAL_FAILURE(hideInvoices());

    struct Case {
        const char* name;
        int afterDoubleClick; // ms, or -1
        int afterWaitWindow;  // ms, or -1
    };
    const Case cases[] = {
        {"30 ms after the double-click", 30, -1},
        {"60 ms after the double-click", 60, -1},
        {"100 ms after the double-click", 100, -1},
        {"150 ms after the double-click", 150, -1},
        {"40 ms after the wait window came", -1, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The invoices' row once loaded (the window's own handler of the
        // double-click has run by then), and the widgets pressed from then on.
        int loadedRow = -1;
        std::unique_ptr<Presses> presses;
        const QObject scope;
        QObject::connect(receipts, &ui::DataGrid::DblClick, &scope, [&] {
            loadedRow = paid->Row();
            presses = std::make_unique<Presses>();
        });
        int told = 0;
        int doubleClicksGiven = 0;
        std::unique_ptr<Hand> hand;
        // A double click that the window system lost on its way (its second
        // click never reached the program) is the hand's to make again: the
        // aimed click then fell on the receipt under it, as in any program.
        for (int attempt = 1;; ++attempt) {
            told = test::XSession::bells();
            const FromTheWindowSystem given;
            hand = std::make_unique<Hand>();
            hand->moveTo(receipts->viewport(), local(RowAt(receipts, receipt)))
                .still(OnScreen(receipts), ui::kReadingMs + 50)
                .sample(waitShows)
                .doubleClick();
            if (c.afterDoubleClick >= 0)
                hand->mark().at(c.afterDoubleClick);
            else
                hand->changed(waitShows).at(c.afterWaitWindow);
            hand->move(aimed).click();
            ASSERT_TRUE(hand->run());
            WaitUntil([&] { return presses != nullptr && test::XSession::bells() > told; }, 10000);
            WaitForQuiet();
            doubleClicksGiven = given.doubleClicks;
            if (presses != nullptr || doubleClicksGiven > 0 || attempt == 3) break;
            QTest::qWait(QApplication::doubleClickInterval());
            ASSERT_NO_FATAL_FAILURE(hideInvoices());
        }

        ASSERT_NE(presses, nullptr) << "the invoices were not loaded; the window system gave " << doubleClicksGiven
                                    << " double clicks, the current receipt " << receipts->Row()
                                    << " (double-clicked " << receipt << "); the hand: " << Steps(*hand);
        EXPECT_TRUE(paid->isVisible());
        EXPECT_EQ(receipts->Row(), receipt);
        EXPECT_EQ(paid->Row(), loadedRow);
        EXPECT_EQ(presses->on, QStringList()) << "the click acted; the hand: " << Steps(*hand);
        EXPECT_GT(test::XSession::bells(), told) << "no beep told of the dropped click";

        // Another of their rows clicked once they stood still (the receipts
        // of the demo's busiest customer each paid one invoice: its TOTAL).
        const int invoice = WholeRowShown(paid, paid->Row());
        ASSERT_GT(invoice, 0) << "no other row in sight";
        Hand next;
        next.still(OnScreen(paid), ui::kReadingMs + 100).move(RowAt(paid, invoice, 0)).click();
        ASSERT_TRUE(next.run());
        WaitUntil([&] { return paid->Row() == invoice; }, 5000);
        EXPECT_EQ(paid->Row(), invoice);
        QTest::qWait(QApplication::doubleClickInterval());
        ASSERT_NO_FATAL_FAILURE(hideInvoices());
    }
}

// ---- What the user does after a click dropped where the panel came ----

// A receipt double-clicked in "Majorari" and, 80 ms after the invoices it
// paid came, a click where they came: dropped, with one ring. The user goes
// on at once: Down typed into the receipts 100 and 200 ms apart goes with the
// click (the receipt double-clicked stays the current one); then, 200 ms
// after the last, a click in the code box and 30 digits typed into it 100
// and 240 ms apart, which all reach it. After another such drop, the first
// period's option, which stood still all along, clicked 150 ms apart: every
// click made a reading time after the drop acts. One ring for each drop.
TEST_F(TimedPanels, WhatTheUserDoesAfterADroppedClickActsFromAReadingTimeAfterIt)
{
    test::XScreen bells(qgetenv("DISPLAY"));
    ASSERT_TRUE(bells.hears());
    // Rung as the program rings it.
    BeepHandler previousBeep = SetBeepHandler([] { QApplication::beep(); });
    const auto restoreBeep = qScopeGuard([&] { SetBeepHandler(std::move(previousBeep)); });
    auto* penalties = OpenFromRibbon<collections::frmMajorari>(10021);
    ASSERT_NE(penalties, nullptr);
    TypeInto(penalties->txtNumar, BusiestPenaltyCustomer());
    XSession::key(QStringLiteral("Return"));
    WaitForQuiet();
    ui::DataGrid* receipts = penalties->msGridChitante;
    ui::DataGrid* paid = penalties->GridCH;
    ASSERT_TRUE(paid->isHidden());
    const auto local = [receipts](QPoint global) { return receipts->viewport()->mapFromGlobal(global); };
    const int receipt = receipts->TopRow() + 1;
    const QPoint aimed = OnScreen(paid).center();
    ASSERT_GT(RowUnder(receipts, aimed), receipt + 1) << "no further receipt stands where the invoices come";
    QRadioButton* option = penalties->optPerioada[0];
    ASSERT_TRUE(option->isChecked());
    int optionClicks = 0;
    QObject::connect(option, &QRadioButton::clicked, option, [&optionClicks] { ++optionClicks; });
    const Presses presses;
    int rung = bells.bells();

    // The receipt double-clicked, and the drop 80 ms after its invoices came.
    const auto drop = [&](Hand& hand) -> Hand& {
        return hand.moveTo(receipts->viewport(), local(RowAt(receipts, receipt)))
            .still(OnScreen(receipts), ui::kReadingMs + 50)
            .sample(aimed)
            .doubleClick()
            .changed(aimed)
            .move(aimed)
            .at(80)
            .click();
    };
    // From the drop's click (the third) to the nth click or key.
    const auto afterTheDrop = [](const Hand& hand, const char* name, int nth) {
        return hand.step(QString::fromLatin1(name), nth).sinceMark - hand.step(QStringLiteral("click"), 2).sinceMark;
    };

    {
        SCOPED_TRACE("keys typed on");
        const QString typed = QStringLiteral("123456789012345678901234567890");
        Hand hand;
        drop(hand);
        int at = 80;
        for (int k = 0; k < 4; ++k) {
            at += k % 2 ? 200 : 100;
            hand.at(at).key(QStringLiteral("Down"));
        }
        at += 200;
        hand.moveTo(penalties->txtNumar, penalties->txtNumar->rect().center()).at(at).click();
        for (int k = 0; k < typed.size(); ++k) {
            at += k % 2 ? 240 : 100;
            hand.at(at).key(typed.mid(k, 1));
        }
        ASSERT_TRUE(hand.run());
        WaitUntil([&] { return penalties->txtNumar->text().contains(typed); }, 10000);
        WaitForQuiet();
        EXPECT_LT(afterTheDrop(hand, "key", 0), ui::kReadingMs - 20) << Steps(hand);
        EXPECT_GE(afterTheDrop(hand, "click", 3), ui::kReadingMs + 20) << Steps(hand);

        EXPECT_TRUE(paid->isVisible());
        EXPECT_EQ(receipts->Row(), receipt) << "a Down typed on after the drop moved the receipts";
        EXPECT_FALSE(presses.on.join(u' ').contains(QStringLiteral("GridCH"))) << presses.on.join(u' ').toStdString();
        EXPECT_TRUE(penalties->txtNumar->text().contains(typed)) << penalties->txtNumar->text().toStdString();
        EXPECT_EQ(bells.bells() - rung, 1);
    }
    rung = bells.bells();
    XSession::click(receipts->viewport(), local(RowAt(receipts, receipt + 1)));
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    WaitForQuiet();
    ASSERT_TRUE(paid->isHidden());
    {
        SCOPED_TRACE("a still option clicked on");
        constexpr int kClicks = 6;
        Hand hand;
        drop(hand).moveTo(option, option->rect().center());
        for (int i = 1; i <= kClicks; ++i) hand.at(80 + 150 * i).click();
        ASSERT_TRUE(hand.run());
        int acting = 0;
        for (int i = 1; i <= kClicks; ++i) {
            const double after = afterTheDrop(hand, "click", 2 + i);
            ASSERT_GT(std::abs(after - ui::kReadingMs), 20) << Steps(hand);
            if (after >= ui::kReadingMs) ++acting;
        }
        EXPECT_EQ(acting, kClicks - 1);
        WaitUntil([&] { return optionClicks >= acting; }, 10000);
        WaitForQuiet();
        EXPECT_EQ(optionClicks, acting);
        EXPECT_TRUE(paid->isVisible());
        EXPECT_EQ(receipts->Row(), receipt);
        EXPECT_EQ(bells.bells() - rung, 1);
    }
}

// ---- A double-click whose list moved between its clicks ----

// A list with its panel below it, as one of the windows shows them.
struct WithPanel {
    ui::DataGrid* list = nullptr;
    ui::DataGrid* panel = nullptr;
    ui::DataControl* panelRows = nullptr;
};

class TimedPanelsGrowing : public TimedWalk, public ::testing::WithParamInterface<const char*>
{
protected:
    // The window named by the case, its list searched.
    WithPanel Open()
    {
        if (QLatin1String(GetParam()) == QLatin1String("Majorari")) {
            auto* f = OpenFromRibbon<collections::frmMajorari>(10021);
            if (!f) return {};
            TypeInto(f->txtNumar, BusiestPenaltyCustomer());
            XSession::key(QStringLiteral("Return"));
            WaitForQuiet();
            return {f->msGridChitante, f->GridCH, f->DataChitanteDetaliu};
        }
        auto* f = OpenFromRibbon<invoicing::frmFacturi>(10023);
        if (!f) return {};
        // The year proposed is the demo's last, 2026.
        EXPECT_EQ(f->cmbAnul->currentText(), QStringLiteral("2026"));
        TypeInto(f->txtCod, QStringLiteral("5000001"));
        XSession::key(QStringLiteral("Return"));
        WaitForQuiet();
        return {f->msGrid, f->GridCH, f->DataChitanta};
    }

    // A record's panel shown by a double-click on the list's second row, and
    // the short list scrolled to its end by the wheel.
    void PanelShownAndListAtItsEnd(const WithPanel& w)
    {
        ui::DataGrid* list = w.list;
        ASSERT_GT(list->Rows(), 8);
        XSession::doubleClick(list->viewport(), list->viewport()->mapFromGlobal(RowAt(list, list->TopRow() + 1)));
        QTest::qWait(QApplication::doubleClickInterval());
        WaitForQuiet();
        ASSERT_TRUE(w.panel->isVisible());
        QScrollBar* bar = list->verticalScrollBar();
        Hand wheel;
        wheel.moveTo(list->viewport(), list->viewport()->rect().center());
        for (int turn = 0; turn < 20; ++turn)
            wheel.click(5).sleep(20);
        ASSERT_TRUE(wheel.run());
        WaitUntil([bar] { return bar->value() == bar->maximum(); }, 5000);
        WaitForQuiet();
        ASSERT_GT(bar->maximum(), 0);
        ASSERT_EQ(bar->value(), bar->maximum());
        ASSERT_TRUE(w.panel->isVisible());
    }
};

// The list scrolled to its end with a record's panel shown below it, and a
// double-click, made as people make one (its clicks 100 ms apart), on a
// record near the bottom of the short list. Its first click hides the panel:
// the list grows, and as it keeps to its end its rows move down, so that
// another record stands under the pointer by the second click. That click
// was not aimed there: no panel opens on the other record. The user's next
// double-click, made once the list stood still, opens the record under it.
TEST_P(TimedPanelsGrowing, ADoubleClickWhoseListMovedBetweenItsClicksOpensNothing)
{
    const WithPanel w = Open();
    ASSERT_NE(w.list, nullptr);
    ui::DataGrid* list = w.list;
    ASSERT_NO_FATAL_FAILURE(PanelShownAndListAtItsEnd(w));

    // The last record above the total.
    const int aimed = list->Rows() - 2;
    ASSERT_FALSE(list->IsSubtotal(aimed));
    const QPoint at = RowAt(list, aimed);
    ASSERT_EQ(RowUnder(list, at), aimed);
    ASSERT_NE(list->Row(), aimed);

    const Loads loads(w.panelRows, list);
    const int told = test::XSession::bells();
    Hand hand;
    hand.move(at).still(OnScreen(list), ui::kReadingMs + 50).click().mark().at(100).click();
    ASSERT_TRUE(hand.run());
    WaitUntil([&] { return test::XSession::bells() > told || !loads.rows.isEmpty(); }, 10000);
    WaitForQuiet();

    EXPECT_EQ(loads.rows, QList<int>()) << "a panel was loaded";
    EXPECT_TRUE(w.panel->isHidden());
    EXPECT_EQ(list->Row(), aimed) << "the first click did not act";
    EXPECT_GT(test::XSession::bells(), told) << "no beep told of the dropped click";
    // The list did bring another record under the second click.
    const int other = RowUnder(list, at);
    ASSERT_NE(other, aimed);
    ASSERT_GE(other, 1);
    ASSERT_FALSE(list->IsSubtotal(other));

    Hand again;
    again.sleep(QApplication::doubleClickInterval())
        .still(OnScreen(list), ui::kReadingMs + 100)
        .click()
        .mark()
        .at(100)
        .click();
    ASSERT_TRUE(again.run());
    WaitUntil([&] { return !loads.rows.isEmpty(); }, 10000);
    WaitForQuiet();
    EXPECT_EQ(loads.rows, QList<int>{other});
    EXPECT_EQ(list->Row(), other);
    EXPECT_TRUE(w.panel->isVisible());
}

// The same list, and a single click on that record near the bottom: the
// click hides the panel and the rows slide under the pointer before it is
// let go. The record pressed is the current one and the one highlighted, and
// Return then shows the panel of that record.
using TimedPanelsClicked = TimedPanelsGrowing;

TEST_P(TimedPanelsClicked, AClickWhoseListMovesActsOnAndHighlightsTheRowPressed)
{
    const WithPanel w = Open();
    ASSERT_NE(w.list, nullptr);
    ui::DataGrid* list = w.list;
    ASSERT_NO_FATAL_FAILURE(PanelShownAndListAtItsEnd(w));
    const int aimed = list->Rows() - 2;
    ASSERT_FALSE(list->IsSubtotal(aimed));
    const QPoint at = RowAt(list, aimed);

    Hand hand;
    hand.move(at).still(OnScreen(list), ui::kReadingMs + 50).click();
    ASSERT_TRUE(hand.run());
    WaitForQuiet();
    ASSERT_TRUE(w.panel->isHidden());
    ASSERT_NE(RowUnder(list, at), aimed) << "the rows did not slide";
    EXPECT_EQ(list->Row(), aimed);
    const QModelIndexList highlighted = list->selectionModel()->selectedIndexes();
    ASSERT_FALSE(highlighted.isEmpty());
    for (const QModelIndex& i : highlighted)
        EXPECT_EQ(i.row() + 1, aimed);

    const Loads loads(w.panelRows, list);
    Hand next;
    next.still(OnScreen(list), ui::kReadingMs + 100).key(QStringLiteral("Return"));
    ASSERT_TRUE(next.run());
    WaitUntil([&] { return !loads.rows.isEmpty(); }, 10000);
    WaitForQuiet();
    EXPECT_EQ(loads.rows, QList<int>{aimed});
    EXPECT_TRUE(w.panel->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Windows, TimedPanelsGrowing, ::testing::Values("Majorari", "Facturi"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
// Return shows the receipts of the current invoice in "Facturi".
INSTANTIATE_TEST_SUITE_P(Windows, TimedPanelsClicked, ::testing::Values("Facturi"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// ---- Everyday use ----

// The year chosen in "Facturi" by its list, an item clicked 100 ms after the
// list came; then the period's first day chosen in its calendar, a day
// clicked 100 ms after the calendar came. Each is chosen, as in any program.
TEST_F(TimedPanels, AYearAndADayClickedAsTheirListsComeAreChosen)
{
    auto* f = OpenFromRibbon<invoicing::frmFacturi>(10023);
    ASSERT_NE(f, nullptr);
    WaitForQuiet();

    {
        SCOPED_TRACE("the year");
        QComboBox* years = f->cmbAnul;
        ASSERT_TRUE(years->isEnabled());
        const int chosen = years->currentIndex();
        ASSERT_GE(chosen, 2);
        const QString wanted = years->itemText(chosen - 2);
        // A first look shows where the list comes and the year stands in it.
        const QImage before = Shot();
        XSession::click(years);
        Settle();
        QAbstractItemView* view = years->view();
        ASSERT_TRUE(view->isVisible());
        const QImage open = Shot();
        const QRect popup = OnScreen(view->window());
        const QRect item = view->visualRect(years->model()->index(chosen - 2, 0));
        ASSERT_TRUE(view->viewport()->rect().contains(item.center()));
        const QPoint yearAt = view->viewport()->mapToGlobal(item.center());
        // The list closed on the year already chosen.
        XSession::click(view->viewport(), view->visualRect(years->model()->index(chosen, 0)).center());
        Settle();
        ASSERT_FALSE(view->isVisible());
        ASSERT_EQ(years->currentIndex(), chosen);
        const QPoint listShows = ComesAt(popup, before, open, OnScreen(years));
        ASSERT_GE(listShows.x(), 0);

        Hand hand;
        hand.moveTo(years, years->rect().center())
            .still(popup.united(OnScreen(years)), ui::kReadingMs + 50)
            .sample(listShows)
            .click()
            .changed(listShows)
            .at(100)
            .move(yearAt)
            .click();
        ASSERT_TRUE(hand.run());
        WaitUntil([view] { return !view->isVisible(); }, 5000);
        WaitForQuiet();
        EXPECT_EQ(years->currentText(), wanted);
    }
    {
        SCOPED_TRACE("the first day");
        QTest::qWait(QApplication::doubleClickInterval());
        // The period's button, on its round mark.
        QRadioButton* period = f->optPerioada[2];
        XSession::click(period, QPoint(8, period->height() / 2));
        Settle();
        ui::DropDate* start = f->cmbStart;
        ASSERT_TRUE(start->isEnabled());
        QToolButton* button = nullptr;
        for (QToolButton* b : start->findChildren<QToolButton*>())
            if (b->isVisible()) button = b;
        ASSERT_NE(button, nullptr);
        const QImage before = Shot();
        XSession::click(button);
        Settle();
        ASSERT_TRUE(start->CalendarVisible());
        const QImage open = Shot();
        QWidget* popup = start->calendar()->window();
        const QRect shown = OnScreen(popup);
        auto* days = start->calendar()->calendar()->findChild<QAbstractItemView*>(
            QStringLiteral("qt_calendar_calendarview"));
        ASSERT_NE(days, nullptr);
        QList<QModelIndex> fifteenth;
        for (int r = 0; r < days->model()->rowCount(); ++r)
            for (int c = 0; c < days->model()->columnCount(); ++c)
                if (days->model()->index(r, c).data().toString() == QLatin1String("15"))
                    fifteenth << days->model()->index(r, c);
        ASSERT_EQ(fifteenth.size(), 1);
        const QPoint dayAt = days->viewport()->mapToGlobal(days->visualRect(fifteenth[0]).center());
        const QString month = start->text().mid(2);
        XSession::key(QStringLiteral("Escape"));
        Settle();
        ASSERT_FALSE(start->CalendarVisible());
        const QPoint calendarShows = ComesAt(shown, before, open, OnScreen(start));
        ASSERT_GE(calendarShows.x(), 0);

        Hand hand;
        hand.moveTo(button, button->rect().center())
            .still(shown.united(OnScreen(start)), ui::kReadingMs + 50)
            .sample(calendarShows)
            .click()
            .changed(calendarShows)
            .at(100)
            .move(dayAt)
            .click();
        ASSERT_TRUE(hand.run());
        WaitUntil([start] { return !start->CalendarVisible(); }, 5000);
        WaitForQuiet();
        EXPECT_FALSE(start->CalendarVisible());
        EXPECT_EQ(start->text(), QStringLiteral("15") + month);
    }
}

// The register's list scrolled by the down arrow of its scroll bar: a click
// steps it once; the arrow held 700 ms steps it on and on.
TEST_F(TimedPanels, AScrollBarArrowStepsOnceOrRepeatsWhileHeld)
{
    auto* registry = OpenFromRibbon<documents::frmRegistratura>(70011);
    ASSERT_NE(registry, nullptr);
    WaitForQuiet();
    QScrollBar* bar = registry->msGrid->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    const QRect arrow = ScrollBarPart(bar, QStyle::SC_ScrollBarAddLine);
    ASSERT_FALSE(arrow.isEmpty());
    const int step = bar->singleStep();
    ASSERT_GT(step, 0);
    const int start = bar->value();

    Hand once;
    once.moveTo(bar, arrow.center()).still(OnScreen(registry->msGrid), ui::kReadingMs + 50).click();
    ASSERT_TRUE(once.run());
    WaitUntil([&] { return bar->value() != start; }, 5000);
    WaitForQuiet();
    EXPECT_EQ(bar->value() - start, step);

    const int stepped = bar->value();
    Hand held;
    held.sleep(QApplication::doubleClickInterval())
        .still(OnScreen(registry->msGrid), ui::kReadingMs + 50)
        .down()
        .sleep(700)
        .up();
    ASSERT_TRUE(held.run());
    WaitForQuiet();
    EXPECT_GT(bar->value() - stepped, 2 * step) << "the held arrow did not repeat";
}

// Words in a text box: "abc def" typed into the register's search box, a
// double-click on "def" selects that word, a triple click selects the whole
// text.
TEST_F(TimedPanels, ADoubleClickSelectsAWordATripleClickTheWholeText)
{
    auto* registry = OpenFromRibbon<documents::frmRegistratura>(70011);
    ASSERT_NE(registry, nullptr);
    QLineEdit* box = registry->txtCaut;
    TypeInto(box, QStringLiteral("abc def"));
    WaitForQuiet();
    ASSERT_EQ(box->text(), QStringLiteral("abc def"));
    // A point inside a letter: the middle of where the caret goes before it.
    const auto inLetter = [box](int position) {
        int from = -1, to = -1;
        for (int x = 0; x < box->width(); ++x)
            if (box->cursorPositionAt(QPoint(x, box->height() / 2)) == position) {
                if (from < 0) from = x;
                to = x;
            }
        return QPoint((from + to) / 2, box->height() / 2);
    };

    Hand word;
    word.moveTo(box, inLetter(5)).still(OnScreen(box), ui::kReadingMs + 50).click().mark().at(100).click();
    ASSERT_TRUE(word.run());
    WaitUntil([box] { return box->hasSelectedText(); }, 5000);
    WaitForQuiet();
    EXPECT_EQ(box->selectedText(), QStringLiteral("def"));

    Hand all;
    all.sleep(QApplication::doubleClickInterval())
        .moveTo(box, inLetter(1))
        .still(OnScreen(box), ui::kReadingMs + 50)
        .click()
        .mark()
        .at(100)
        .click()
        .mark()
        .at(100)
        .click();
    ASSERT_TRUE(all.run());
    WaitUntil([box] { return box->selectedText() == box->text(); }, 5000);
    WaitForQuiet();
    EXPECT_EQ(box->selectedText(), QStringLiteral("abc def"));
}

} // namespace
} // namespace kalvor::test
