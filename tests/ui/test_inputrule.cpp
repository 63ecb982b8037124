// Input acts only on what was on screen when the user made it: judged by the
// window system's stamp against what the program changed on screen, each
// change from when it could be seen, busy or not. The window system is
// stood in for here: its events carry the stamps the test gives.
#include "platform/ui/eventpump.h"
#include "platform/ui/inputclock.h"
#include "platform/ui/mdihost.h"
#include "platform/ui/owndoing.h"
#include "tests/common/handon.h"
#include "tests/common/scrollbarpart.h"
#include "tests/ui/inputstamps.h"
#include "tests/ui/popupform.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QHash>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace kalvor;

namespace
{

using test::Stamps;

// When each window last reached the screen, watched from the application's
// events: offscreen, the last widget painted in a run of paints, as the
// record counts it.
class Paints : public QObject
{
public:
    static Paints& Get()
    {
        static Paints* paints = [] {
            auto* p = new Paints;
            QApplication::instance()->installEventFilter(p);
            return p;
        }();
        return *paints;
    }
    qint64 last(const QWidget* window) const { return m_last.value(window, -1); }
    // The first run of paints of the window after `since`, or -1.
    qint64 firstAfter(const QWidget* window, qint64 since) const
    {
        for (const qint64 at : m_runs.value(window))
            if (at > since) return at;
        return -1;
    }
    // The last run of paints of the window after `since`, or -1.
    qint64 lastAfter(const QWidget* window, qint64 since) const
    {
        const std::vector<qint64> runs = m_runs.value(window);
        return !runs.empty() && runs.back() > since ? runs.back() : -1;
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) {
            if (o->isWidgetType()) m_painting[static_cast<QWidget*>(o)->window()] = ui::ProgramMs();
        } else if (!m_painting.isEmpty()) {
            for (auto it = m_painting.cbegin(); it != m_painting.cend(); ++it) {
                m_last[it.key()] = it.value();
                std::vector<qint64>& runs = m_runs[it.key()];
                runs.push_back(it.value());
                if (runs.size() > 64) runs.erase(runs.begin());
            }
            m_painting.clear();
        }
        return false;
    }

private:
    QHash<const QWidget*, qint64> m_painting;
    QHash<const QWidget*, qint64> m_last;
    QHash<const QWidget*, std::vector<qint64>> m_runs;
};

// When a change made after `since` at a point was seen: the first run of
// paints of the window there since.
qint64 SeenAfter(QPoint global, qint64 since, const QWidget* window = nullptr)
{
    if (!window) {
        const QWidget* under = QApplication::widgetAt(global);
        window = under ? under->window() : QApplication::activeWindow();
    }
    for (int i = 0; i < 100 && Paints::Get().firstAfter(window, since) < 0; ++i) QTest::qWait(2);
    const qint64 seen = Paints::Get().firstAfter(window, since);
    EXPECT_GE(seen, 0) << "the window did not paint";
    return seen >= 0 ? seen : ui::ProgramMs();
}

// When the change at a point was seen: the window there painted next, or,
// painted already, when it last did.
qint64 SeenAt(QPoint global)
{
    const QWidget* under = QApplication::widgetAt(global);
    const QWidget* window = under ? under->window() : QApplication::activeWindow();
    const qint64 before = Paints::Get().last(window);
    // A change waits a while for its paint (a loaded machine paints late);
    // none coming, it reached the screen with the last one.
    for (int i = 0; i < 150 && Paints::Get().last(window) == before; ++i) QTest::qWait(2);
    const qint64 seen = Paints::Get().last(window);
    return seen >= 0 ? seen : ui::ProgramMs();
}

// Shown and read, with room for the input a case makes up to a reading time
// in the past.
void Settled(QWidget* w)
{
    Paints::Get();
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

// The cases below time a click to the millisecond from a paint. This file's
// watch and the program's each read the clock as the paint goes by, the
// program's just after this one; a millisecond ticking between the two reads,
// or a busy machine pausing the program there, puts the program's time one
// later than the case's, and a click on the boundary falls on the other side.
// Such a case is run again, up to three runs, and only the last run's
// failures count: a rule off by a millisecond fails every run.
void TimedToTheMillisecond(void (*body)())
{
    for (int run = 1; run < 3; ++run) {
        testing::TestPartResultArray failures;
        {
            const testing::ScopedFakeTestPartResultReporter quiet(
                testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            body();
        }
        if (failures.size() == 0) return;
    }
    body();
}

#define TIMED_TEST(suite, name)                                                                                        \
    void suite##_##name##_Body();                                                                                      \
    TEST(suite, name) { TimedToTheMillisecond(&suite##_##name##_Body); }                                               \
    void suite##_##name##_Body()

} // namespace

// ---- a click ----

// A click acts only on what stood under the pointer, unchanged, for a
// reading time before the user made it, and still stands there when the
// program reads it; a change elsewhere does not stop it.
TIMED_TEST(InputRule, AClickActsOnlyOnWhatStoodUnchangedForAReadingTimeBeforeItWasMade)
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
TIMED_TEST(InputRule, AClickReadAfterAChangeUnderItIsDroppedWithOrWithoutAWork)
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
TIMED_TEST(InputRule, TheSecondClickOfADoubleClickActsOnlyWhereItsFirstWent)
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
        // The first made while a panel stood over the list, the second on the
        // row it uncovered: less than a reading time after the first, it goes
        // with it; later, it is a click of its own, not a double click.
        for (const qint64 after : {qint64(ui::kReadingMs - 1), qint64(380)}) {
            SCOPED_TRACE("the first click dropped, the second " + std::to_string(after) + " ms after");
            // The row must have stood uncovered for a reading time by the
            // second click: a panel slow to go on a busy machine is shown anew.
            for (int attempt = 1;; ++attempt) {
                Desk d;
                const Stamps stamps(&d);
                d.panel->show();
                d.panel->raise();
                const qint64 seen = SeenAt(d.global(d.row(3)));
                d.panel->hide();
                if (SeenAt(d.global(d.row(3))) - seen > 120) {
                    ASSERT_LT(attempt, 5) << "the panel took too long to go";
                    continue;
                }
                stamps.click(&d, d.row(3), seen + 20);
                stamps.click(&d, d.row(3), seen + 20 + after);
                test::HandOnHeldInput();
                EXPECT_EQ(d.log, after < ui::kReadingMs ? QStringList() : QStringList{"r3"});
                break;
            }
        }
    }
    {
        // Its first click closed the panel: the second finds the list, which
        // has stood there for a reading time when it is made. A click of its
        // own on that row, not a double click that would open it; made
        // sooner, it goes.
        for (const int after : {120, 380}) {
            SCOPED_TRACE("the second click " + std::to_string(after) + " ms after a first that closed a panel");
            // A panel slow to go on a busy machine is shown anew.
            for (int attempt = 1;; ++attempt) {
                Desk d;
                d.panel->show();
                d.panel->raise();
                QObject::connect(d.panel, &QPushButton::clicked, d.panel, &QWidget::hide);
                Settled(&d);
                const Stamps stamps(&d);
                const qint64 t = ui::ProgramMs();
                stamps.click(&d, d.row(3), t);
                const qint64 gone = SeenAt(d.global(d.row(3)));
                if (gone - t >= after - 40) {
                    ASSERT_LT(attempt, 5) << "the panel took too long to go for this timing";
                    continue;
                }
                stamps.click(&d, d.row(3), t + after);
                test::HandOnHeldInput();
                const QStringList expected =
                    after > ui::kReadingMs + 60 ? QStringList{"panel", "r3"} : QStringList{"panel"};
                EXPECT_EQ(d.log, expected);
                break;
            }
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
TIMED_TEST(InputRule, WhatFollowsADropGoesWithItUntilTheUserCouldSeeIt)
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

// A drop ends: keys typed on go with it only as the run of typing begun
// within a reading time of it, and anything else made a reading time after it
// is judged on its own, however much went with it meanwhile; one beep.
TIMED_TEST(InputRule, ADropEndsAReadingTimeAfterItWhatFollowedItDroppedOrNot)
{
    constexpr qint64 R = ui::kReadingMs;
    // Keys 100 and 240 ms apart in turn, from `first` ms after the drop.
    const auto typing = [](qint64 first) {
        std::vector<qint64> at;
        for (qint64 m = first; at.size() < 8; m += at.size() % 2 ? 240 : 100) at.push_back(m);
        return at;
    };
    const struct {
        const char* name;
        std::vector<qint64> keys;   // into the field that has the focus
        std::vector<qint64> clicks; // on the button, which stood still all along
        QString typed;
        int buttonClicks;
    } cases[] = {
        {"keys typed on, begun a reading time less 1 ms after", typing(R - 1), {}, QString(), 0},
        {"keys typed on, begun a reading time after", typing(R), {}, QStringLiteral("abcdefgh"), 0},
        {"the button clicked 150 ms apart", {}, {150, 300, 450, 600, 750}, QString(), 4},
        {"the button clicked a reading time less 1 ms after, then 240 ms on", {}, {R - 1, R - 1 + 240}, QString(), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Desk d;
        const Stamps stamps(&d);
        const int told = ui::InputDropsTold();
        d.panel->show();
        d.panel->raise();
        const qint64 drop = SeenAt(d.global(d.row(3))) + 80;
        stamps.click(&d, d.row(3), drop); // on the panel just shown
        for (size_t i = 0; i < c.keys.size(); ++i)
            stamps.key(&d, Qt::Key(Qt::Key_A + int(i)), drop + c.keys[i], QString(QChar(u'a' + int(i))));
        for (const qint64 at : c.clicks) stamps.click(&d, d.button->geometry().center(), drop + at);
        test::HandOnHeldInput();
        EXPECT_EQ(d.box->text(), c.typed);
        EXPECT_EQ(d.log.count(QStringLiteral("button")), c.buttonClicks) << d.log.join(u' ').toStdString();
        EXPECT_FALSE(d.log.contains(QStringLiteral("panel")));
        EXPECT_EQ(ui::InputDropsTold(), told + 1);
    }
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

// ---- what could be seen ----

namespace
{

// A window with a tree whose first branch may open, a table, a button and a
// picture; every click that acts is logged.
struct Sights : QWidget {
    Sights()
    {
        auto* l = new QVBoxLayout(this);
        l->addWidget(tree);
        l->addWidget(table);
        l->addWidget(button);
        l->addWidget(picture);
        tree->setHeaderHidden(true);
        for (int i = 0; i < 8; ++i) {
            auto* top = new QTreeWidgetItem(tree, QStringList{QStringLiteral("t") + QString::number(i)});
            if (i == 0 || i == 5)
                for (int c = 0; c < 4; ++c) new QTreeWidgetItem(top, QStringList{QStringLiteral("c") + QString::number(c)});
        }
        for (int r = 0; r < table->rowCount(); ++r)
            for (int c = 0; c < table->columnCount(); ++c)
                table->setItem(r, c, new QTableWidgetItem(QString::number(r) + u':' + QString::number(c)));
        picture->setPixmap(Filled(Qt::red));
        connect(tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* i) { log << i->text(0); });
        connect(table, &QTableWidget::cellClicked, this,
                [this](int r, int c) { log << table->item(r, c)->text(); });
        connect(button, &QPushButton::clicked, this, [this] { log << QStringLiteral("button"); });
        resize(300, 600);
        show();
        activateWindow();
        Settled(this);
    }
    static QPixmap Filled(QColor c)
    {
        QPixmap p(24, 24);
        p.fill(c);
        return p;
    }
    QPoint topRow(int i) const
    {
        return tree->viewport()->mapTo(this, tree->visualItemRect(tree->topLevelItem(i)).center());
    }
    QPoint cell(int r, int c) const
    {
        return table->viewport()->mapTo(this, table->visualRect(table->model()->index(r, c)).center());
    }
    QPoint centre(QWidget* w) const { return w->mapTo(this, w->rect().center()); }
    QPoint global(QPoint local) const { return mapToGlobal(local); }
    QTreeWidget* tree = new QTreeWidget(this);
    QTableWidget* table = new QTableWidget(6, 3, this);
    QPushButton* button = new QPushButton(QStringLiteral("Sterge"), this);
    QLabel* picture = new QLabel(this);
    QStringList log;
};

} // namespace

// What the program changes that changes what a click there does needs the
// reading time from when its paint reached the screen: a caption, an icon,
// a picture, the rows below a branch that opened or closed, a row hidden, a
// column widened or moved.
TIMED_TEST(InputRule, ChangesThatMoveWhatAClickFindsNeedTheReadingTime)
{
    const struct {
        const char* name;
        std::function<void(Sights&)> change;
        std::function<QPoint(Sights&)> at; // the click, after the change
        std::function<void(Sights&)> before = [](Sights&) {};
    } cases[] = {
        {"a caption", [](Sights& s) { s.button->setText(QStringLiteral("Adauga")); },
         [](Sights& s) { return s.centre(s.button); }},
        {"an icon", [](Sights& s) { s.button->setIcon(QIcon(Sights::Filled(Qt::blue))); },
         [](Sights& s) { return s.centre(s.button); }},
        {"a picture", [](Sights& s) { s.picture->setPixmap(Sights::Filled(Qt::green)); },
         [](Sights& s) { return s.centre(s.picture); }},
        {"a branch opened above the row", [](Sights& s) { s.tree->topLevelItem(0)->setExpanded(true); },
         [](Sights& s) { return s.topRow(2); }},
        {"a branch closed above the row", [](Sights& s) { s.tree->topLevelItem(0)->setExpanded(false); },
         [](Sights& s) { return s.topRow(2); },
         [](Sights& s) {
             s.tree->topLevelItem(0)->setExpanded(true);
             Settled(&s);
         }},
        {"a row hidden above the row", [](Sights& s) { s.table->setRowHidden(1, true); },
         [](Sights& s) { return s.cell(3, 1); }},
        {"a column widened before the cell", [](Sights& s) { s.table->setColumnWidth(0, s.table->columnWidth(0) + 40); },
         [](Sights& s) { return s.cell(3, 1); }},
        {"a column moved", [](Sights& s) { s.table->horizontalHeader()->moveSection(2, 0); },
         [](Sights& s) { return s.cell(3, 1); }},
    };
    for (const auto& c : cases)
        for (const qint64 after : {qint64(ui::kReadingMs - 1), qint64(ui::kReadingMs)}) {
            SCOPED_TRACE(std::string(c.name) + ", clicked " + std::to_string(after) + " ms after it was seen");
            Sights s;
            c.before(s);
            const Stamps stamps(&s);
            const qint64 before = ui::ProgramMs();
            c.change(s);
            const QPoint at = c.at(s);
            qint64 seen = SeenAfter(s.global(at), before - 1);
            if (seen < before) {
                ADD_FAILURE() << "not seen as a change";
                continue;
            }
            // A loaded machine may paint the change over more than one run:
            // the click that must act counts from the last of them.
            if (after >= ui::kReadingMs) {
                QTest::qWait(50);
                seen = std::max(seen, Paints::Get().lastAfter(s.window(), before - 1));
            }
            const int told = ui::InputDropsTold();
            stamps.click(&s, at, seen + after);
            EXPECT_EQ(ui::InputDropsTold() - told, after < ui::kReadingMs ? 1 : 0) << s.log.join(u' ').toStdString();
        }
}

// What the program changes out of sight moves nothing the user could click:
// the text of a collapsed branch's row, of a hidden row, of a list in a child
// window wholly covered by another. A click made right after acts.
TEST(InputRule, ChangesOutOfSightLetAClickActAtOnce)
{
    {
        SCOPED_TRACE("a collapsed branch's row");
        Sights s;
        const Stamps stamps(&s);
        s.tree->topLevelItem(5)->child(1)->setText(0, QStringLiteral("schimbat"));
        QTest::qWait(30);
        stamps.click(&s, s.topRow(2), ui::ProgramMs());
        EXPECT_EQ(s.log, QStringList{"t2"});
    }
    {
        SCOPED_TRACE("a hidden row");
        Sights s;
        s.table->setRowHidden(4, true);
        Settled(&s);
        const Stamps stamps(&s);
        for (int c = 0; c < 3; ++c) s.table->item(4, c)->setText(QStringLiteral("schimbat"));
        QTest::qWait(30);
        stamps.click(&s, s.cell(3, 1), ui::ProgramMs());
        EXPECT_EQ(s.log, QStringList{"3:1"});
    }
    {
        SCOPED_TRACE("a child window under another");
        QMdiArea area;
        auto* under = new QListWidget;
        for (int i = 0; i < 30; ++i) under->addItem(QStringLiteral("u") + QString::number(i));
        area.addSubWindow(under)->setGeometry(0, 0, 300, 300);
        auto* over = new QPushButton(QStringLiteral("deasupra"));
        QStringList log;
        QObject::connect(over, &QPushButton::clicked, &area, [&log] { log << QStringLiteral("over"); });
        area.addSubWindow(over)->setGeometry(0, 0, 300, 300);
        area.resize(320, 320);
        area.show();
        Settled(&area);
        const Stamps stamps(&area);
        for (int i = 0; i < under->count(); ++i) under->item(i)->setText(QStringLiteral("v") + QString::number(i));
        QTest::qWait(30);
        stamps.click(&area, over->mapTo(&area, over->rect().center()), ui::ProgramMs());
        EXPECT_EQ(log, QStringList{"over"});
    }
}

// A minimised window's list changed all day keeps the record small, and
// clicks elsewhere act; shown again, the window counts whole from then.
TEST(InputRule, AMinimisedWindowsChangesKeepTheRecordSmall)
{
    Desk d;
    Desk away;
    away.move(d.frameGeometry().topRight() + QPoint(20, 0));
    Settled(&away);
    away.showMinimized();
    d.activateWindow();
    Settled(&d);
    const Stamps stamps(&d);
    const size_t before = ui::ScreenRecordEntries();
    for (int n = 0; n < 10'000; ++n) {
        away.list->item(n % away.list->count())->setText(QString::number(n));
        if (n % 10 == 0) away.list->scrollToItem(away.list->item(n % 40));
    }
    EXPECT_LE(ui::ScreenRecordEntries(), before + 16);
    QTest::qWait(30);
    stamps.click(&d, d.row(3), ui::ProgramMs());
    EXPECT_EQ(d.log, QStringList{"r3"});

    away.showNormal();
    away.activateWindow();
    const qint64 seen = SeenAt(away.global(away.row(3)));
    stamps.click(&away, away.row(3), seen + 100);
    EXPECT_EQ(away.log, QStringList()) << "shown again, it was read afresh";
}

// Windows opened, stacked and closed all day leave nothing behind in the
// record once its changes are old.
TEST(InputRule, WindowsComeAndGoneLeaveTheRecordSmall)
{
    Desk d;
    const size_t before = ui::ScreenRecordEntries();
    for (int i = 0; i < 300; ++i) {
        auto* w = new QWidget;
        auto* a = new QPushButton(w);
        auto* b = new QPushButton(w);
        w->show();
        b->raise();
        a->raise();
        QCoreApplication::processEvents();
        delete w;
    }
    // Kept a while for input still to be judged, then forgotten.
    QTest::qWait(6000);
    d.panel->show();
    SeenAt(d.global(d.panel->geometry().center()));
    QTest::qWait(20);
    // A few left for the next sweep, not one for each window.
    EXPECT_LE(ui::ScreenRecordEntries(), before + 100);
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

// ---- where a key goes ----

namespace
{

// The form shown and read; a popup opened with the user's click, and
// waited for until it could be read.
struct Form : test::PopupForm {
    Form()
    {
        activateWindow();
        Settled(this);
    }
    QWidget* open(const Stamps& stamps, QWidget* w)
    {
        stamps.click(this, w->mapTo(this, w->rect().center()), ui::ProgramMs());
        QWidget* popup = QApplication::activePopupWidget();
        if (popup) SeenAt(popup->mapToGlobal(popup->rect().center()));
        QTest::qWait(ui::kReadingMs + 20);
        return popup;
    }
};

} // namespace

// A key made while a popup was open goes to the popup only, as the window
// system gives it, also when the popup closes on it before it arrives: the
// form beneath gets nothing, stays, and its field keeps its text.
TEST(InputRule, AKeyMadeWhileAPopupIsOpenGoesToThePopupOnly)
{
    enum class Popup { ComboList, Menu };
    const struct {
        const char* name;
        Popup popup;
        std::vector<Qt::Key> keys;
        bool popupStays;
        int comboIndex;       // the combo's choice afterwards (from 0)
        const char* menuLog;  // what the menu did
    } cases[] = {
        {"Escape in a combo's list", Popup::ComboList, {Qt::Key_Escape}, false, 0, ""},
        {"Down and Return in a combo's list", Popup::ComboList, {Qt::Key_Down, Qt::Key_Return}, false, 1, ""},
        {"Down in a combo's list", Popup::ComboList, {Qt::Key_Down}, true, 0, ""},
        {"Escape in a menu", Popup::Menu, {Qt::Key_Escape}, false, 0, ""},
        {"Down and Return in a menu", Popup::Menu, {Qt::Key_Down, Qt::Key_Return}, false, 0, "tipareste"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Form f;
        f.field->setText(QStringLiteral("scris"));
        const Stamps stamps(&f);
        f.log.clear(); // the stamps' first key
        QWidget* popup = f.open(stamps, c.popup == Popup::ComboList ? static_cast<QWidget*>(f.combo) : f.menuButton);
        ASSERT_NE(popup, nullptr);
        for (const Qt::Key k : c.keys) {
            if (QApplication::activePopupWidget() != popup) break;
            stamps.key(popup, k, ui::ProgramMs() + 10);
        }
        QTest::qWait(20);
        EXPECT_EQ(QApplication::activePopupWidget() == popup, c.popupStays);
        if (QApplication::activePopupWidget()) QApplication::activePopupWidget()->close();
        EXPECT_TRUE(f.isVisible()) << "the form closed";
        QStringList onTheForm = f.log;
        onTheForm.removeAll(QStringLiteral("tipareste"));
        EXPECT_EQ(onTheForm, QStringList()) << "keys reached the form";
        EXPECT_EQ(f.log.contains(QStringLiteral("tipareste")), QString::fromLatin1(c.menuLog) == "tipareste");
        EXPECT_EQ(f.combo->currentIndex(), c.comboIndex);
        EXPECT_EQ(f.field->text(), QStringLiteral("scris"));
    }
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
TIMED_TEST(InputRule, ABoxTakesNoInputMadeBeforeItCouldBeReadNorOfARunBegunBefore)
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

// A window asked about while it had nothing to type into, that then shows a
// field, is judged as it stands: a key held down in that field types every
// repeat.
TEST(InputRule, AWindowThatShowsAFieldLaterTakesItsRepeatedKeys)
{
    Desk d;
    const Stamps stamps(&d);
    QString typed;
    QObject::connect(d.button, &QPushButton::clicked, &d, [&] {
        QDialog dialog(&d);
        auto* l = new QVBoxLayout(&dialog);
        auto* next = new QPushButton(QStringLiteral("Mai departe"), &dialog);
        auto* name = new QLineEdit(&dialog);
        l->addWidget(next);
        l->addWidget(name);
        name->hide();
        QObject::connect(next, &QPushButton::clicked, &dialog, [&] {
            name->show();
            name->setFocus();
        });
        QTimer::singleShot(0, &dialog, [&] {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            const qint64 seen = SeenAt(next->mapToGlobal(next->rect().center()));
            // Space once the box could be read: its button shows the field.
            stamps.key(&dialog, Qt::Key_Space, seen + ui::kReadingMs + 20, QStringLiteral(" "));
            ASSERT_TRUE(name->isVisible());
            const qint64 shown = SeenAt(name->mapToGlobal(name->rect().center()));
            // x held down: its press, and twenty repeats 35 ms apart.
            const qint64 t = std::max(shown, ui::ProgramMs()) + ui::kReadingMs + 20;
            for (int i = 0; i < 21; ++i)
                stamps.key(&dialog, Qt::Key_X, t + 35 * i, QStringLiteral("x"), i > 0);
            typed = name->text();
            dialog.accept();
        });
        QTimer::singleShot(8000, &dialog, &QDialog::reject); // never waits for ever
        dialog.exec();
    });
    stamps.click(&d, d.button->geometry().center(), ui::ProgramMs());
    test::HandOnHeldInput();
    EXPECT_EQ(typed, QString(21, u'x'));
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

// ---- the user's own doing ----

namespace
{

// A list with a find box that moves it, a command that reads its rows anew
// and one that scrolls it, and a check box that enables a button; each
// click on a row and on the button is logged.
struct Lists : QWidget {
    Lists()
    {
        auto* l = new QVBoxLayout(this);
        for (QWidget* w : std::initializer_list<QWidget*>{find, list, reload, scroll, check, button}) l->addWidget(w);
        for (int i = 0; i < 300; ++i) list->addItem(QStringLiteral("r%1").arg(i, 3, 10, QLatin1Char('0')));
        ui::SteersList(find, list);
        connect(find, &QLineEdit::textChanged, this, [this](const QString& text) {
            const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchStartsWith);
            if (found.isEmpty()) return;
            list->setCurrentItem(found.first());
            list->scrollToItem(found.first(), QAbstractItemView::PositionAtTop);
        });
        connect(list, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { log << i->text(); });
        connect(reload, &QPushButton::clicked, this, [this] {
            for (int i = 0; i < list->count(); ++i) list->item(i)->setText(QStringLiteral("s%1").arg(i, 3, 10, QLatin1Char('0')));
        });
        connect(scroll, &QPushButton::clicked, this,
                [this] { list->scrollToItem(list->item(150), QAbstractItemView::PositionAtTop); });
        connect(check, &QCheckBox::toggled, button, &QWidget::setEnabled);
        connect(button, &QPushButton::clicked, this, [this] { log << QStringLiteral("button"); });
        button->setEnabled(false);
        resize(260, 560);
        show();
        activateWindow();
        find->setFocus();
        Settled(this);
    }
    // The nth row the list shows from its top, where it stands in the window.
    QPoint shown(int n) const
    {
        const int h = list->sizeHintForRow(0);
        return list->viewport()->mapTo(this, QPoint(30, h * n + h / 2));
    }
    QString rowAt(QPoint local) const
    {
        const QListWidgetItem* i = list->itemAt(list->viewport()->mapFrom(this, local));
        return i ? i->text() : QString();
    }
    QPoint centre(const QWidget* w) const { return w->mapTo(this, w->rect().center()); }
    QPoint global(QPoint local) const { return mapToGlobal(local); }
    QLineEdit* find = new QLineEdit(this);
    QListWidget* list = new QListWidget(this);
    QPushButton* reload = new QPushButton(QStringLiteral("Cauta"), this);
    QPushButton* scroll = new QPushButton(QStringLiteral("La mijloc"), this);
    QCheckBox* check = new QCheckBox(QStringLiteral("Numai anul"), this);
    QPushButton* button = new QPushButton(QStringLiteral("An"), this);
    QStringList log;
};

void Wheel(const Stamps& stamps, QWidget* top, QPoint local, qint64 made)
{
    Stamps::waitFor(made);
    QWindowSystemInterface::handleWheelEvent(top->windowHandle(), stamps.stampOf(made), QPointF(local),
                                             QPointF(top->mapToGlobal(local)), QPoint(), QPoint(0, -120));
    QWindowSystemInterface::flushWindowSystemEvents();
}

void Drag(const Stamps& stamps, QWidget* top, QPoint from, QPoint to, qint64 made)
{
    stamps.press(top, from, made);
    for (int i = 1; i <= 4; ++i) {
        const QPoint at = from + (to - from) * i / 4;
        Stamps::waitFor(made + 10 * i);
        QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
            top->windowHandle(), stamps.stampOf(made + 10 * i), QPointF(at), QPointF(top->mapToGlobal(at)),
            Qt::LeftButton, Qt::NoButton, QEvent::MouseMove);
    }
    stamps.release(top, to, made + 50);
}

QPoint SliderCentre(const QWidget* top, QScrollBar* bar)
{
    return bar->mapTo(top, test::ScrollBarPart(bar, QStyle::SC_ScrollBarSlider).center());
}

} // namespace

// A list the user's own wheel, scroll bar, keys or find box moved is seen
// as they move it: a row clicked right after acts on
// the row under the pointer, and so does the next. The same list moved by
// the program (a timer, a command's scroll, the rows a command read anew)
// needs the reading time.
TIMED_TEST(InputRule, AListTheUserMovedIsSeenAtOnceOneTheProgramMovedNeedsTheReadingTime)
{
    enum class Move { Wheel, ScrollBar, PageDown, FindBox, Timer, CommandScroll, CommandReload };
    const struct {
        const char* name;
        Move move;
        qint64 after; // the click made this long after the user's act, or after the program's change was seen
        bool acts;
    } cases[] = {
        {"the user's wheel", Move::Wheel, 100, true},
        {"the user's scroll bar drag", Move::ScrollBar, 100, true},
        {"the user's Page Down", Move::PageDown, 100, true},
        {"the user's typing in its find box", Move::FindBox, 100, true},
        {"a timer's scroll, just short of the reading time", Move::Timer, ui::kReadingMs - 1, false},
        {"a timer's scroll, the reading time after", Move::Timer, ui::kReadingMs, true},
        {"a command's scroll, just short", Move::CommandScroll, ui::kReadingMs - 1, false},
        {"a command's scroll, the reading time after", Move::CommandScroll, ui::kReadingMs, true},
        {"the rows a command read anew, just short", Move::CommandReload, ui::kReadingMs - 1, false},
        {"the rows a command read anew, the reading time after", Move::CommandReload, ui::kReadingMs, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lists d;
        if (c.move == Move::PageDown) {
            d.list->setFocus();
            d.list->setCurrentRow(0);
            Settled(&d);
        }
        const Stamps stamps(&d);
        const qint64 t = ui::ProgramMs() + 20;
        const int topBefore = d.list->verticalScrollBar()->value();
        QStringList expected;
        qint64 from = t;
        switch (c.move) {
        case Move::Wheel:
            Wheel(stamps, &d, d.shown(4), t);
            break;
        case Move::ScrollBar: {
            const QPoint slider = SliderCentre(&d, d.list->verticalScrollBar());
            Drag(stamps, &d, slider, slider + QPoint(0, 60), t);
            from = t + 50;
            break;
        }
        case Move::PageDown:
            // The first goes to the foot of the page, the second turns it.
            stamps.key(&d, Qt::Key_PageDown, t);
            stamps.key(&d, Qt::Key_PageDown, t + 60);
            from = t + 60;
            break;
        case Move::FindBox:
            stamps.key(&d, Qt::Key_R, t, QStringLiteral("r"));
            stamps.key(&d, Qt::Key_2, t + 60, QStringLiteral("2"));
            from = t + 60;
            break;
        case Move::Timer:
            QTimer::singleShot(0, &d, [&d] { d.list->scrollToItem(d.list->item(150), QAbstractItemView::PositionAtTop); });
            break;
        case Move::CommandScroll:
            stamps.click(&d, d.centre(d.scroll), t);
            break;
        case Move::CommandReload:
            stamps.click(&d, d.centre(d.reload), t);
            break;
        }
        const QPoint at = d.shown(3);
        qint64 made = from + c.after;
        const bool program = c.move == Move::Timer || c.move == Move::CommandScroll || c.move == Move::CommandReload;
        if (program) {
            made = SeenAt(d.global(at)) + c.after;
        } else {
            ASSERT_NE(d.list->verticalScrollBar()->value(), topBefore) << "the list did not move";
        }
        const QString aimed = d.rowAt(at);
        stamps.click(&d, at, made);
        test::HandOnHeldInput();
        if (c.acts) expected << aimed;
        EXPECT_EQ(d.log, expected);
        if (!c.acts) continue;
        // The next click, on another row, acts too.
        const QPoint next = d.shown(6);
        expected << d.rowAt(next);
        stamps.click(&d, next, made + 150);
        test::HandOnHeldInput();
        EXPECT_EQ(d.log, expected);
    }
}

// A control that became enabled needs no reading time, whoever enabled it:
// a click made once it showed enabled acts, one made before goes. Enabled
// and moved, it needs the reading time.
TIMED_TEST(InputRule, AControlThatBecameEnabledIsSeenAtOnce)
{
    enum class How { UsersCheck, Program, ProgramMovedIt };
    const struct {
        const char* name;
        How how;
        qint64 after; // the click made this long after the user's check, or after the change was seen
        bool acts;
    } cases[] = {
        {"enabled by the user's check", How::UsersCheck, 150, true},
        {"enabled by the program, clicked before it showed so", How::Program, -30, false},
        {"enabled by the program, clicked once it showed so", How::Program, 1, true},
        {"enabled and moved by the program, just short of the reading time", How::ProgramMovedIt, ui::kReadingMs - 1,
         false},
        {"enabled and moved by the program, the reading time after", How::ProgramMovedIt, ui::kReadingMs, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lists d;
        const Stamps stamps(&d);
        const qint64 t = ui::ProgramMs() + 20;
        qint64 made = t + c.after;
        switch (c.how) {
        case How::UsersCheck:
            stamps.click(&d, d.check->mapTo(&d, QPoint(8, d.check->height() / 2)), t);
            ASSERT_TRUE(d.button->isEnabled());
            break;
        case How::Program:
            d.button->setEnabled(true);
            break;
        case How::ProgramMovedIt:
            d.button->setEnabled(true);
            d.button->move(d.button->pos() + QPoint(10, 0));
            break;
        }
        if (c.how != How::UsersCheck) made = SeenAt(d.global(d.centre(d.button))) + c.after;
        stamps.click(&d, d.centre(d.button), made);
        test::HandOnHeldInput();
        EXPECT_EQ(d.log, c.acts ? QStringList{"button"} : QStringList());
        if (!c.acts) continue;
        stamps.click(&d, d.centre(d.button), made + 300);
        EXPECT_EQ(d.log, (QStringList{"button", "button"})) << "the next click";
    }
}

// What a box the user closed uncovers stands as it was: a row it covered,
// and one beside it, take a click made right after. A box the program
// closed uncovers what needs the reading time.
TIMED_TEST(InputRule, WhatABoxTheUserClosedUncoversIsSeenAtOnce)
{
    const struct {
        const char* name;
        bool byUser;
        bool covered; // the row clicked stood under the box
        qint64 after;
        bool acts;
    } cases[] = {
        {"closed by the user, a row it covered", true, true, 100, true},
        {"closed by the user, a row beside it", true, false, 100, true},
        {"closed by the program, a row it covered, just short", false, true, ui::kReadingMs - 1, false},
        {"closed by the program, a row it covered, the reading time after", false, true, ui::kReadingMs, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lists d;
        QDialog box(&d);
        auto* ok = new QPushButton(QStringLiteral("OK"), &box);
        (new QVBoxLayout(&box))->addWidget(ok);
        QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
        box.setGeometry(QRect(d.global(d.shown(0)), QSize(150, 80)));
        box.open();
        Settled(&box);
        const Stamps stamps(&box);
        const QPoint under = d.shown(1);
        ASSERT_TRUE(box.frameGeometry().contains(d.global(under)));
        const QPoint at = c.covered ? under : d.shown(12);
        ASSERT_EQ(box.frameGeometry().contains(d.global(at)), c.covered);
        const qint64 t = ui::ProgramMs() + 20;
        qint64 made = t + c.after;
        if (c.byUser) {
            stamps.click(&box, ok->mapTo(&box, ok->rect().center()), t);
        } else {
            // Its going counts as it goes: nothing beneath it needs painting.
            const qint64 before = ui::ProgramMs();
            box.accept();
            const qint64 gone = ui::ProgramMs();
            made = (c.acts ? gone : before) + c.after;
        }
        ASSERT_FALSE(box.isVisible());
        const QString aimed = d.rowAt(at);
        stamps.click(&d, at, made);
        test::HandOnHeldInput();
        EXPECT_EQ(d.log, c.acts ? QStringList{aimed} : QStringList());
        if (!c.acts) continue;
        stamps.click(&d, d.shown(5), made + 150);
        EXPECT_EQ(d.log.size(), 2) << "the next click";
    }
}

// The work area disables its other child windows while a child window that
// asks is up, and enables them as it closes: a row of a window beside it,
// never covered, takes a click made right after, whoever closed it; made
// while it was still up, the click goes.
TIMED_TEST(InputRule, ChildWindowsDisabledWhileOneAskedAreAsTheyWereOnceItCloses)
{
    const struct {
        const char* name;
        bool byUser;
        qint64 after; // after the user's click, or after the enabling was seen
        bool acts;
    } cases[] = {
        {"closed by the user's click", true, 100, true},
        {"closed by the program, the click made before it showed enabled", false, -30, false},
        {"closed by the program, the click made once it showed enabled", false, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::MdiHost host;
        auto* list = new QListWidget;
        for (int i = 0; i < 60; ++i) list->addItem(QStringLiteral("r%1").arg(i));
        QStringList log;
        QObject::connect(list, &QListWidget::itemClicked, list, [&log](QListWidgetItem* i) { log << i->text(); });
        QMdiSubWindow* beside = host.mdiArea()->addSubWindow(list);
        beside->setGeometry(0, 0, 200, 300);
        host.resize(700, 400);
        host.show();
        host.activateWindow();
        Settled(&host);
        auto* asking = new QWidget;
        auto* close = new QPushButton(QStringLiteral("Inchide"), asking);
        QMdiSubWindow* frame = host.mdiArea()->addSubWindow(asking);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        const auto closeIt = [&host, asking, frame] {
            host.ChildModal(asking, false);
            frame->close();
        };
        QObject::connect(close, &QPushButton::clicked, asking, closeIt);
        frame->setGeometry(300, 0, 200, 150);
        frame->show();
        host.ChildModal(asking, true);
        Settled(&host);
        ASSERT_FALSE(beside->isEnabled());
        const Stamps stamps(&host);
        const QPoint row = list->viewport()->mapTo(&host, list->visualItemRect(list->item(4)).center());
        const qint64 t = ui::ProgramMs() + 20;
        qint64 made = t + c.after;
        if (c.byUser) {
            stamps.click(&host, close->mapTo(&host, close->rect().center()), t);
        } else {
            closeIt();
            made = SeenAt(host.mapToGlobal(row)) + c.after;
        }
        ASSERT_TRUE(beside->isEnabled());
        stamps.click(&host, row, made);
        test::HandOnHeldInput();
        EXPECT_EQ(log, c.acts ? QStringList{"r4"} : QStringList());
        if (!c.acts) continue;
        const QPoint next = list->viewport()->mapTo(&host, list->visualItemRect(list->item(7)).center());
        stamps.click(&host, next, made + 150);
        EXPECT_EQ(log, (QStringList{"r4", "r7"})) << "the next click";
    }
}
