// A command acts only on a current record the user could see: a click on a
// button, Return or Delete in a list, a shortcut made less than a reading
// time after the program changed the current row of a list in its form goes,
// told once; the user's own choice of a row is seen at once. The grid's
// highlighted row is its current row, also when the click's own work moves
// the list under the pointer. The window system is stood in for: its events
// carry the stamps the test gives.
#include "platform/ui/datacontrol.h" // DataGrid hands out its data control
#include "platform/ui/datagrid.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/findbox.h"
#include "platform/ui/inputclock.h"
#include "tests/common/handon.h"
#include "tests/ui/inputstamps.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace kalvor;

namespace
{

using test::Stamps;

// When the window next paints: the moment its change could be seen, once
// its last widget painted (the paint ends with the first other event). Each
// widget's paint is noted at the start of a millisecond, so that the
// program's own note of the same paint falls in it however long the whole
// paint takes.
class NextPaint : public QObject
{
public:
    explicit NextPaint(const QWidget* window) : m_window(window) { qApp->installEventFilter(this); }
    qint64 at()
    {
        for (int i = 0; i < 2000 && !m_done; ++i) QTest::qWait(1);
        EXPECT_TRUE(m_done) << "the window did not paint";
        return m_at;
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (m_done) return false;
        if (e->type() != QEvent::Paint) {
            m_done = m_at >= 0;
        } else if (o->isWidgetType() && static_cast<QWidget*>(o)->window() == m_window) {
            const qint64 was = ui::ProgramMs();
            while ((m_at = ui::ProgramMs()) == was) {
            }
        }
        return false;
    }

private:
    const QWidget* m_window;
    qint64 m_at = -1;
    bool m_done = false;
};

void Fill(ui::DataGrid* grid, const QString& prefix)
{
    grid->SetCols(2);
    grid->SetRows(31);
    for (int r = 1; r <= 30; ++r) {
        grid->SetTextMatrix(r, 0, prefix + QString::number(r));
        grid->SetTextMatrix(r, 1, QStringLiteral("x"));
    }
}

// A list form: a find box over a grid, a button under it, a panel's list
// below; Return in the grid opens its row, Delete in it deletes, Ctrl+S saves. Each command is logged
// with the row it found current.
struct Form : QWidget {
    explicit Form(QWidget* parent = nullptr) : QWidget(parent)
    {
        auto* l = new QVBoxLayout(this);
        l->addWidget(find);
        l->addWidget(grid);
        l->addWidget(button);
        l->addWidget(panel);
        panel->setFixedHeight(90);
        Fill(grid, QStringLiteral("r"));
        Fill(panel, QStringLiteral("p"));
        new ui::FindBox(find, grid, 0);
        const auto logs = [this](const char* what) {
            return [this, what] { log << QString::fromLatin1(what) + u' ' + grid->TextMatrix(grid->Row(), 0); };
        };
        connect(button, &QPushButton::clicked, this, logs("button"));
        connect(grid, &QAbstractItemView::activated, this, logs("open"));
        auto* del = new QShortcut(QKeySequence(Qt::Key_Delete), grid, nullptr, nullptr, Qt::WidgetShortcut);
        connect(del, &QShortcut::activated, this, logs("delete"));
        auto* save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
        connect(save, &QShortcut::activated, this, logs("save"));
        resize(300, 520);
    }
    QPoint row(int r) const { return grid->viewport()->mapTo(window(), grid->visualRect(grid->model()->index(r - 1, 0)).center()); }
    QPoint at(QWidget* w) const { return w->mapTo(window(), w->rect().center()); }
    QLineEdit* find = new QLineEdit(this);
    ui::DataGrid* grid = new ui::DataGrid(this);
    QPushButton* button = new QPushButton(QStringLiteral("Sterge"), this);
    ui::DataGrid* panel = new ui::DataGrid(this);
    QStringList log;
};

void Settled(QWidget* w)
{
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QTest::qWait(2 * ui::kReadingMs + 50);
}

} // namespace

// ---- the current record ----

// The program's change of the current row counts from when its window could
// be seen: a command made less than a reading time after goes, one made a
// reading time after acts on the row shown. The user's own choice of a row
// (a click on it, an arrow key, typing in the find box) is seen at once; the
// program setting the same record again, or a row in another window, is no
// change for it.
TEST(CurrentRecord, ACommandActsOnlyOnACurrentRecordTheUserCouldSee)
{
    enum class Change { ProgramSetsRow, ProgramReloads, ProgramSetsTheSameRecord, ProgramSetsPanelRow, UsersClick, UsersArrow, UsersFindBox, OtherWindow };
    enum class Command { Button, Return, Delete, Shortcut };
    const struct {
        const char* name;
        Change change;
        Command command;
        qint64 after; // the command made this long after the change was seen (the user's: made)
        bool acts;
    } cases[] = {
        {"a button a reading time less 1 after the program set the row", Change::ProgramSetsRow, Command::Button, ui::kReadingMs - 1, false},
        {"a button a reading time after the program set the row", Change::ProgramSetsRow, Command::Button, ui::kReadingMs, true},
        {"a button made before the row was set, read after", Change::ProgramSetsRow, Command::Button, -40, false},
        {"a button a reading time less 1 after a reload", Change::ProgramReloads, Command::Button, ui::kReadingMs - 1, false},
        {"a button a reading time after a reload", Change::ProgramReloads, Command::Button, ui::kReadingMs, true},
        {"Return in the list just after the program set the row", Change::ProgramSetsRow, Command::Return, 100, false},
        {"Return in the list a reading time after", Change::ProgramSetsRow, Command::Return, ui::kReadingMs, true},
        {"Delete in the list just after the program set the row", Change::ProgramSetsRow, Command::Delete, 100, false},
        {"Delete in the list a reading time after", Change::ProgramSetsRow, Command::Delete, ui::kReadingMs, true},
        {"a shortcut just after the program set the row", Change::ProgramSetsRow, Command::Shortcut, 100, false},
        {"a shortcut a reading time after", Change::ProgramSetsRow, Command::Shortcut, ui::kReadingMs, true},
        {"Return in the list just after the program set the panel's row", Change::ProgramSetsPanelRow, Command::Return, 100, true},
        {"Delete in the list just after the program set the panel's row", Change::ProgramSetsPanelRow, Command::Delete, 100, true},
        {"a shortcut just after the program set the panel's row", Change::ProgramSetsPanelRow, Command::Shortcut, 100, false},
        {"a button just after the program found the same record again", Change::ProgramSetsTheSameRecord, Command::Button, 60, true},
        {"a button just after the user's click on a row", Change::UsersClick, Command::Button, 80, true},
        {"Delete just after the user's arrow key", Change::UsersArrow, Command::Delete, 60, true},
        {"a button just after the user's typing in the find box", Change::UsersFindBox, Command::Button, 80, true},
        {"a button just after a row set in another window", Change::OtherWindow, Command::Button, 60, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Form f;
        Form other;
        other.move(f.frameGeometry().topRight() + QPoint(20, 0));
        ASSERT_NO_FATAL_FAILURE(Settled(&other));
        f.grid->SetRow(3);
        ASSERT_NO_FATAL_FAILURE(Settled(&f));
        const Stamps stamps(&f);
        if (c.command == Command::Return || c.command == Command::Delete || c.change == Change::UsersArrow)
            f.grid->setFocus();
        else
            f.find->setFocus();
        QTest::qWait(ui::kReadingMs + 50);
        const int told = ui::InputDropsTold();

        qint64 made = 0;
        QString expected;
        switch (c.change) {
        case Change::ProgramSetsRow:
        case Change::ProgramReloads:
        case Change::ProgramSetsTheSameRecord:
        case Change::ProgramSetsPanelRow:
        case Change::OtherWindow: {
            Form& in = c.change == Change::OtherWindow ? other : f;
            NextPaint paint(&in);
            if (c.change == Change::ProgramSetsPanelRow) {
                in.panel->SetRow(5);
            } else if (c.change == Change::ProgramSetsRow || c.change == Change::OtherWindow) {
                in.grid->SetRow(9);
            } else if (c.change == Change::ProgramReloads) {
                Fill(in.grid, QStringLiteral("s"));
                in.grid->SetRow(1);
            } else {
                // Read anew, the record found again.
                Fill(in.grid, QStringLiteral("r"));
                in.grid->SetRow(3);
            }
            made = paint.at() + c.after;
            expected = f.grid->TextMatrix(f.grid->Row(), 0);
            break;
        }
        case Change::UsersClick:
            made = ui::ProgramMs();
            stamps.click(&f, f.row(6), made);
            made += c.after;
            expected = QStringLiteral("r6");
            break;
        case Change::UsersArrow:
            made = ui::ProgramMs();
            stamps.key(&f, Qt::Key_Down, made);
            made += c.after;
            expected = QStringLiteral("r4");
            break;
        case Change::UsersFindBox:
            made = ui::ProgramMs();
            stamps.key(&f, Qt::Key_R, made, QStringLiteral("r"));
            made += c.after;
            expected = QStringLiteral("r1");
            break;
        }
        switch (c.command) {
        case Command::Button:
            stamps.click(&f, f.at(f.button), made);
            break;
        case Command::Return:
            stamps.key(&f, Qt::Key_Return, made, QStringLiteral("\r"));
            break;
        case Command::Delete:
            stamps.key(&f, Qt::Key_Delete, made);
            break;
        case Command::Shortcut:
            stamps.key(&f, Qt::Key_S, made, {}, false, Qt::ControlModifier);
            break;
        }
        test::HandOnHeldInput();
        const char* const names[] = {"button", "open", "delete", "save"};
        const QStringList acted{QString::fromLatin1(names[int(c.command)]) + u' ' + expected};
        EXPECT_EQ(f.log, c.acts ? acted : QStringList());
        EXPECT_EQ(ui::InputDropsTold() - told, c.acts ? 0 : 1);
    }
}

// A command of the main window (a ribbon's) acts in the active child window:
// the program's change of a row there stops it, one in another child window
// does not.
TEST(CurrentRecord, AMainWindowsCommandIsJudgedByItsActiveChildWindow)
{
    for (const bool inTheActive : {true, false}) {
        SCOPED_TRACE(inTheActive ? "the row set in the active child window" : "the row set in another");
        QWidget main;
        auto* l = new QVBoxLayout(&main);
        auto* ribbon = new QPushButton(QStringLiteral("Sterge"), &main);
        auto* area = new QMdiArea(&main);
        l->addWidget(ribbon);
        l->addWidget(area);
        auto* first = new Form;
        auto* second = new Form;
        QMdiSubWindow* firstWindow = area->addSubWindow(first);
        area->addSubWindow(second);
        QStringList log;
        QObject::connect(ribbon, &QPushButton::clicked, &main, [&] { log << QStringLiteral("ribbon"); });
        main.resize(900, 700);
        ASSERT_NO_FATAL_FAILURE(Settled(&main));
        area->setActiveSubWindow(firstWindow);
        QTest::qWait(2 * ui::kReadingMs);
        const Stamps stamps(&main);
        ui::DataGrid* changed = inTheActive ? first->grid : second->grid;
        NextPaint paint(&main);
        changed->SetRow(12);
        const qint64 made = paint.at() + 100;
        stamps.click(&main, ribbon->mapTo(&main, ribbon->rect().center()), made);
        test::HandOnHeldInput();
        EXPECT_EQ(log, inTheActive ? QStringList() : QStringList{"ribbon"});
    }
}

// ---- the grid's highlight ----

// A press on a row whose own work hides a panel above the grid, so that the
// list grows and its rows slide under the pointer before the release (with
// or without a motion at the same place): the click is on the row pressed,
// which is current and the only one highlighted, and Return opens it.
TEST(DataGridHighlight, AClickWhoseWorkMovesTheListActsOnAndHighlightsTheRowPressed)
{
    for (const bool motion : {false, true}) {
        SCOPED_TRACE(motion ? "a motion where the press was" : "no motion");
        QWidget w;
        auto* l = new QVBoxLayout(&w);
        auto* panel = new QWidget(&w);
        panel->setFixedHeight(90);
        auto* grid = new ui::DataGrid(&w);
        l->addWidget(panel);
        l->addWidget(grid);
        Fill(grid, QStringLiteral("r"));
        QStringList log;
        QObject::connect(grid, &QAbstractItemView::clicked, &w,
                         [&](const QModelIndex& i) { log << QStringLiteral("click r") + QString::number(i.row() + 1); });
        QObject::connect(grid, &QAbstractItemView::activated, &w,
                         [&] { log << QStringLiteral("open ") + grid->TextMatrix(grid->Row(), 0); });
        QObject::connect(grid, &ui::DataGrid::RowColChange, &w, [&] {
            if (!panel->isVisible()) return;
            panel->hide();
            l->activate();
        });
        w.resize(320, 420);
        grid->SetRow(30);
        ASSERT_NO_FATAL_FAILURE(Settled(&w));
        grid->setFocus();
        grid->SetTopRow(30);
        QTest::qWait(2 * ui::kReadingMs);
        const Stamps stamps(&w);
        const int pressed = grid->rowAt(grid->viewport()->height() / 2) + 1;
        const QPoint local = grid->visualRect(grid->model()->index(pressed - 1, 0)).center();
        const QPoint at = grid->viewport()->mapTo(&w, local);
        const qint64 t = ui::ProgramMs();
        stamps.mouse(&w, at, t, QEvent::MouseButtonPress);
        ASSERT_FALSE(panel->isVisible());
        ASSERT_NE(grid->rowAt(local.y()) + 1, pressed) << "the rows did not slide";
        if (motion) stamps.mouse(&w, at, t + 20, QEvent::MouseMove);
        stamps.mouse(&w, at, t + 40, QEvent::MouseButtonRelease);
        test::HandOnHeldInput();
        EXPECT_EQ(grid->Row(), pressed);
        QList<int> highlighted;
        for (const QModelIndex& i : grid->selectionModel()->selectedIndexes())
            if (!highlighted.contains(i.row() + 1)) highlighted << i.row() + 1;
        EXPECT_EQ(highlighted, QList<int>{pressed});
        stamps.key(&w, Qt::Key_Return, ui::ProgramMs() + 20, QStringLiteral("\r"));
        const QString row = QStringLiteral("r") + QString::number(pressed);
        EXPECT_EQ(log, (QStringList{"click " + row, "open " + row}));
    }
}
