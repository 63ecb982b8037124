// What a new user met in the program's windows, on a display with a window
// manager, mouse and keys through the X server, in the program's themes.
// An editor stays in front of the register that opened it: the user opens the
// tenant or the price editor from "Nomenclatoare", opens another window of
// the ribbon and leaves it (which makes every child window usable again, the
// register too), then saves a date that does not exist; the box that names it
// is answered with Enter, the editor is still the window in front, with the
// focus, and the user's next click lands in it. The leave list's selected
// row of days taken reads on the selection in every theme, with the list in
// the focus and after it lost it.
#include "app/frmPaneInfo.h"
#include "masterdata/frmDateNomLoca.h"
#include "masterdata/frmDateNomPret.h"
#include "masterdata/frmNomenclator.h"
#include "personnel/frmMembri.h"
#include "platform/db/recordset.h"
#include "platform/ui/datacontrol.h" // DataGrid hands out its data control
#include "platform/ui/datagrid.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/mdihost.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/toolbar.h"
#include "tests/common/xsession.h"
#include "tests/demo/demofixture.h"
#include "tests/screens/programwalk.h"
#include "tests/screens/xwalk.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>

#include <cmath>
#include <functional>

namespace kalvor::test {
namespace {

using masterdata::frmDateNomLoca;
using masterdata::frmDateNomPret;
using masterdata::frmNomenclator;

void ClickTool(ui::ToolBar* bar, int position)
{
    QAction* action = bar->Button(position);
    Click(action ? bar->widgetForAction(action) : nullptr);
}

// A command of the ribbon clicked: its tab, then its button (a command of
// the application menu, which has no button of its own, is chosen there).
void ClickRibbon(frmMDI* main, int id)
{
    const RibbonPlace place = FindRibbonPlace(main, id);
    if (!place.button) {
        ui::RibbonControl* control = main->RibbonBar()->findControl(id);
        ASSERT_NE(control, nullptr) << id;
        control->trigger();
        Settle();
        return;
    }
    XSession::click(main->RibbonBar()->tabBar(), place.tab);
    Settle();
    Click(place.button);
}

// A box clicked and typed into through the X server.
void TypeInto(QWidget* box, const QString& text)
{
    Click(box);
    XSession::type(text);
    Settle();
}

// The smallest code of a table's rows that meet the criteria.
QString FirstCode(const QString& table, const QString& where)
{
    db::Recordset rs = LocalDb.OpenRecordset(
        QStringLiteral("SELECT Min(Cod) FROM ") + table + QStringLiteral(" WHERE ") + where, db::dbOpenSnapshot);
    return rs.IsEOF() ? QString() : QString::number(CLng(rs(0).Value()));
}

// The box the program shows next, answered with Enter once it is up; its
// text, or empty when none came.
class NextBox
{
public:
    NextBox()
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box || !box->isVisible() || m_answered) return;
            m_answered = true;
            for (QLabel* l : box->findChildren<QLabel*>()) m_text += l->text();
            XSession::key(QStringLiteral("Return"));
        });
        m_poll.start(100);
    }
    QString text() const { return m_text; }

private:
    QTimer m_poll;
    bool m_answered = false;
    QString m_text;
};

struct EditorCase {
    const char* name;
    int kind; // the browser's list
    std::function<QWidget*()> editor;
    std::function<ui::ToolBar*(QWidget*)> toolbar;
    std::function<void(QWidget*)> fill; // what the user types first
    std::function<ui::DateEdit*(QWidget*)> date;
    std::function<QWidget*(QWidget*)> next; // where the user clicks after the box
};

const EditorCase kCases[] = {
    {"frmDateNomLoca", masterdata::nomLocatari, [] { return ui::ExistingForm<frmDateNomLoca>(); },
     [](QWidget* e) { return static_cast<frmDateNomLoca*>(e)->ctToolBar1; },
     // The two codes the editor checks as the user leaves their boxes.
     [](QWidget* w) {
         auto* e = static_cast<frmDateNomLoca*>(w);
         TypeInto(e->txtDate[0], FirstCode(QStringLiteral("NomPTCT"), QStringLiteral("1=1")));
         TypeInto(e->txtDate[2], FirstCode(QStringLiteral("NomAsoc"), QStringLiteral("Cod BETWEEN 5000001 AND 5999999")));
         TypeInto(e->txtDate[7], QStringLiteral("REVC FRONT"));
     },
     [](QWidget* e) { return static_cast<frmDateNomLoca*>(e)->txtData[0]; },
     [](QWidget* e) { return static_cast<frmDateNomLoca*>(e)->txtDate[19]; }},
    {"frmDateNomPret", masterdata::nomPreturi, [] { return ui::ExistingForm<frmDateNomPret>(); },
     [](QWidget* e) { return static_cast<frmDateNomPret*>(e)->ctToolBar1; },
     [](QWidget* e) { TypeInto(static_cast<frmDateNomPret*>(e)->txtDate[0], QStringLiteral("HCL")); },
     [](QWidget* e) { return static_cast<frmDateNomPret*>(e)->txtData[0]; },
     [](QWidget* e) { return static_cast<frmDateNomPret*>(e)->txtDate[1]; }},
};

// The editor's window is the active one, above the others, and holds the focus.
void EditorIsInFront(frmMDI* main, QWidget* editor, QMdiSubWindow* frame)
{
    QMdiArea* area = main->mdiArea();
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(area->activeSubWindow(), frame);
    EXPECT_EQ(area->subWindowList(QMdiArea::StackingOrder).constLast(), frame);
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(editor->isAncestorOf(focus)) << (focus ? focus->objectName().toStdString() : "none");
}

// One editor: opened from the register, another window opened and left, an
// impossible date saved, the box answered, and the user's next click.
void EditorStaysInFront(frmMDI* main, const EditorCase& c)
{
    QMdiArea* area = main->mdiArea();
    // "Nomenclatoare", its list, "Adauga".
    Click(main->paneForm()->btnUtil[0]);
    auto* browser = ui::ExistingForm<frmNomenclator>();
    ASSERT_TRUE(browser && browser->isVisible());
    ClickTool(browser->ctToolBar1, c.kind + 1);
    ClickTool(browser->ctToolBar2, masterdata::btnAdauga);
    QWidget* editor = c.editor();
    ASSERT_TRUE(editor && editor->isVisible());
    QMdiSubWindow* frame = main->subWindowOf(editor);
    ASSERT_NE(frame, nullptr);
    c.fill(editor);

    // Another window opened and left: the register is usable again.
    ClickRibbon(main, 30014);
    ASSERT_NE(area->activeSubWindow(), frame);
    XSession::key(QStringLiteral("Escape"));
    Settle();
    ASSERT_TRUE(browser->isEnabled());
    ASSERT_EQ(area->activeSubWindow(), frame);

    // A date that does not exist, saved: the box names it.
    ui::DateEdit* date = c.date(editor);
    Click(date);
    XSession::key(QStringLiteral("Home"));
    XSession::type(QStringLiteral("31022026"));
    Settle();
    ASSERT_EQ(date->Text(), QStringLiteral("31.02.2026"));
    {
        NextBox box;
        ClickTool(c.toolbar(editor), 1);
        for (int i = 0; i < 30 && box.text().isEmpty(); ++i) Settle();
        Settle();
        EXPECT_TRUE(box.text().contains(QStringLiteral("nu este o data valida"))) << box.text().toStdString();
    }

    // The editor is still in front, with the focus, and so it stays when the
    // user turns to another program and back to this one.
    for (int turn = 0; turn < 2; ++turn) {
        SCOPED_TRACE(turn == 0 ? "after the box" : "back from another program");
        if (turn == 1) {
            QWidget other;
            other.setWindowTitle(QStringLiteral("Alt program"));
            other.setGeometry(main->geometry().center().x(), 40, 320, 200);
            other.show();
            Settle();
            Click(&other);
            ASSERT_FALSE(main->isActiveWindow());
            XSession::click(main->RibbonBar(), QPoint(main->RibbonBar()->width() - 8, 8));
            Settle();
            ASSERT_TRUE(main->isActiveWindow());
        }
        EditorIsInFront(main, editor, frame);
    }

    // The user's next click lands in the editor.
    QWidget* next = c.next(editor);
    EXPECT_EQ(QApplication::widgetAt(next->mapToGlobal(next->rect().center())), next);
    Click(next);
    EXPECT_EQ(QApplication::focusWidget(), next);
    EXPECT_EQ(area->activeSubWindow(), frame);
}

// The program's own way out once the windows are closed.
void Leave(frmMDI* main)
{
    main->mdiArea()->closeAllSubWindows();
    Settle();
    LeaveByIesire(main);
    ui::SetErrorReporter({});
}

// The program started on the demo and logged in as admin, its window
// filling the display; null when that failed.
frmMDI* Start()
{
    frmMDI* main = StartAndLogIn("admin", "kalvor");
    if (!main) return nullptr;
    main->showMaximized();
    Settle();
    return main;
}

class NewUser : public DemoEnvironment {
protected:
    void SetUp() override { KALVOR_NEED_X_SESSION(); }
};

TEST_F(NewUser, ABoxInAnEditorLeavesItInFrontOfItsRegister)
{
    frmMDI* main = Start();
    ASSERT_NE(main, nullptr);
    ui::InstallMessageBoxes(); // the boxes the program shows, as its main has them
    for (const EditorCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EditorStaysInFront(main, c);
        main->mdiArea()->closeAllSubWindows();
        Settle();
    }
    SetMessageHandler({});
    Leave(main);
}

// The contrast of two colours, 1 to 21, as the eye reads text on a ground.
double Contrast(QColor a, QColor b)
{
    auto lum = [](QColor c) {
        auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
    };
    const double x = lum(a), y = lum(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// A cell as the grid painted it: its ground (the colour most of it has) and
// its text (the pixel of the strongest contrast with the ground).
struct Painted {
    QColor ground, text;
    double contrast() const { return Contrast(ground, text); }
};

Painted PaintedCell(ui::DataGrid* g, int row, int col)
{
    const QRect cell = g->visualRect(g->model()->index(row - 1, col)).adjusted(1, 1, -1, -1);
    const QImage image = g->viewport()->grab(cell).toImage().convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
    Painted p;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            p.ground = QColor(it.key());
        }
    p.text = p.ground;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (Contrast(p.ground, QColor(it.key())) > p.contrast()) p.text = QColor(it.key());
    return p;
}

// The same colour to the eye: the display may round a channel.
bool Near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 &&
           std::abs(a.blue() - b.blue()) <= 8;
}

std::string Describe(const Painted& p)
{
    return (p.text.name() + QStringLiteral(" on ") + p.ground.name()).toStdString();
}

// The leave list of an employee with days taken, in each theme: the row
// selected reads on the selection, whose colour tells whether the list has
// the focus, and shows its red again once another row is selected.
void LeaveRowReads(frmMDI* main)
{
    ClickRibbon(main, 60011);
    auto* f = ui::ExistingForm<personnel::frmMembri>();
    ASSERT_TRUE(f && f->isVisible());
    TypeInto(f->txtFind, QStringLiteral("popa"));
    ui::DataGrid* g = f->msDataGrid;
    int taken = 0;
    for (int r = 1; r < g->Rows() && !taken; ++r) {
        const Variant days = g->ValueMatrix(r, 3);
        if (!days.isNull() && !days.isEmpty() && CDbl(days) < 0) taken = r;
    }
    ASSERT_GT(taken, 0);
    ASSERT_GT(g->Rows(), 2);
    const int other = taken == 1 ? 2 : 1;
    auto clickRow = [g](int row) {
        XSession::click(g->viewport(), g->visualRect(g->model()->index(row - 1, 3)).center());
        Settle();
    };
    const QColor focused(255, 188, 104), idle(255, 234, 206);
    clickRow(taken);
    Click(f->txtFind);
    for (int theme : {2896, 2890, 2894}) {
        SCOPED_TRACE(theme);
        // The theme chosen while the row stands selected in the list without the focus.
        ClickRibbon(main, theme);
        ASSERT_EQ(g->Row(), taken);
        Painted p = PaintedCell(g, taken, 3);
        EXPECT_TRUE(Near(p.ground, idle)) << Describe(p);
        EXPECT_GE(p.contrast(), 4.5) << Describe(p);
        // Clicked, in the list that has the focus.
        clickRow(taken);
        ASSERT_TRUE(g->hasFocus());
        p = PaintedCell(g, taken, 3);
        EXPECT_TRUE(Near(p.ground, focused)) << Describe(p);
        EXPECT_GE(p.contrast(), 4.5) << Describe(p);
        // The find box takes the focus: the row stays selected, still readable.
        Click(f->txtFind);
        p = PaintedCell(g, taken, 3);
        EXPECT_TRUE(Near(p.ground, idle)) << Describe(p);
        EXPECT_GE(p.contrast(), 4.5) << Describe(p);
        // Another row selected, the days taken show in red again.
        clickRow(other);
        p = PaintedCell(g, taken, 3);
        EXPECT_TRUE(p.text.red() > 180 && p.text.green() < 90 && p.text.blue() < 90) << Describe(p);
        clickRow(taken);
        Click(f->txtFind);
    }
}

TEST_F(NewUser, TheSelectedLeaveRowReadsInEveryTheme)
{
    frmMDI* main = Start();
    ASSERT_NE(main, nullptr);
    LeaveRowReads(main);
    Leave(main);
}

} // namespace
} // namespace kalvor::test
