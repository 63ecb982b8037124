// Clicks and keys made fast, as a user makes them, in every window where a
// list stands beside a panel filled from the list's current row. The burst
// (clicks on rows, Down and Up, a code typed key by key into the find box,
// and Enter where the panel is shown on demand) is posted at once: where the
// window lets events run while it loads a row's panel, the rest of the burst
// arrives meanwhile. Once everything kept has acted, the list stands on the
// row the burst ended on, in view, and the panel shows exactly what it shows
// when that row is chosen again slowly (another row first, then back). Where
// the window prints what its panel shows, the clicks made on the list while
// the print runs fall where its preview then stands and act on nothing; the
// click after the preview acts on the row clicked.
//
// Windows with a test of their own for such input are not here: the web
// platform's viewer (tests/masterdata/test_platforma.cpp), the master-meter
// view (tests/metering/test_mamepui.cpp), the operating data's entries
// (tests/production/test_frmore.cpp) and the receipts, penalties and invoices
// (tests/collections/test_incasari.cpp, test_majorari.cpp,
// tests/invoicing/test_facturi.cpp).
#include "app/frmMDI.h"
#include "app/modGlobals.h"
#include "collections/frmAjutoare.h"
#include "disconnections/frmBloc.h"
#include "disconnections/frmDateMicro.h"
#include "documents/customerchoice.h"
#include "documents/frmContracte.h"
#include "documents/frmNotificari.h"
#include "documents/frmRegistratura.h"
#include "invoicing/frmFacturi.h"
#include "masterdata/frmCautaAbonat.h"
#include "personnel/frmMembri.h"
#include "personnel/staffstore.h"
#include "platform/chart/chart.h"
#include "platform/chart/chartseries.h"
#include "platform/db/database.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/clock.h"
#include "platform/sys/vbruntime.h"
#include "platform/sys/winpath.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/findbox.h"
#include "platform/ui/imagebox.h"
#include "platform/ui/mdihost.h"
#include "platform/ui/toolbar.h"
#include "platform/web/mappoints.h"
#include "technical/frmAvarii.h"
#include "technical/frmCU.h"
#include "technical/frmLocalizare.h"
#include "tests/common/errorreporter.h"
#include "tests/common/handon.h"
#include "tests/common/screenstill.h"
#include "tests/common/userinput.h"
#include "tests/demo/demofixture.h"
#include "tests/screens/programwalk.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <qpa/qwindowsysteminterface.h>

#include <functional>

namespace kalvor::test {
namespace {

// ---- Input as the window system hands it over ----

// A data row's cell the user clicks (1 is the first row under the heading):
// the first column shown.
QPoint CellOf(ui::DataGrid* g, int row)
{
    int col = 0;
    while (col < g->model()->columnCount() && (g->isColumnHidden(col) || g->columnWidth(col) < 4)) ++col;
    return g->visualRect(g->model()->index(row - 1, col)).center();
}

// Posted, not sent: it arrives with the next run of events, inside whatever
// work runs then. Nothing runs meanwhile, so a burst is posted whole.
void PostClick(QWidget* w, const QPoint& at)
{
    for (const QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(w, new QMouseEvent(t, at, w->mapToGlobal(at), Qt::LeftButton,
                                                       t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                       Qt::NoModifier));
}

void PostClick(ui::DataGrid* g, int row)
{
    PostClick(g->viewport(), CellOf(g, row));
}

// A key as the window system gives it: to the window, acting where the
// focus is when it arrives.
void WindowKey(QWidget* w, Qt::Key key, const QString& text)
{
    for (const QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease})
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
            w->window()->windowHandle(), t, key, Qt::NoModifier, text);
}

// A click on a grid's row as the window system gives it: to the window, at
// the point where the row stands, acting on whatever stands there when the
// click arrives.
void WindowClick(ui::DataGrid* g, int row)
{
    QWidget* top = g->window();
    const QPoint at = g->viewport()->mapTo(top, CellOf(g, row));
    for (const QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
            top->windowHandle(), at, top->mapToGlobal(at),
            t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::LeftButton, t);
}

void PostKey(QWidget* w, Qt::Key key, const QString& text = {})
{
    for (const QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease})
        QCoreApplication::postEvent(w, new QKeyEvent(t, key, Qt::NoModifier, text));
}

void PostText(QWidget* w, const QString& text)
{
    for (const QChar c : text)
        for (const QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease})
            QCoreApplication::postEvent(w, new QKeyEvent(t, c.toUpper().unicode(), Qt::NoModifier, QString(c)));
}

// ---- The ribbon, as the user clicks it ----


// The window of that name the user sees, the newest one.
QWidget* Shown(frmMDI* main, const char* name)
{
    QWidget* found = nullptr;
    for (QWidget* f : main->childForms())
        if (f->objectName() == QLatin1String(name) && f->isVisible()) found = f;
    return found;
}

QWidget* OpenFromRibbon(frmMDI* main, int id, const char* name)
{
    ClickRibbonButton(main, id);
    return Shown(main, name);
}

template <class T> T* Child(QWidget* w, const char* name)
{
    return w ? w->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

void Press(ui::ToolBar* bar, int button)
{
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(ClickToolButton(bar, button)) << bar->objectName().toStdString() << ' ' << button;
    Flush();
}

QString ServerText(const QString& sql)
{
    db::Recordset rs = SqlDb.OpenRecordset(sql, db::dbOpenSnapshot, db::dbSQLPassThrough);
    return !rs || rs.IsEOF() ? QString() : CStr(rs.Fields(0).Value());
}

// ---- What the panel shows ----

// Every named control's text under root, in creation order, but for the
// controls of the list and its find box: boxes, labels, lists, the other
// grids' cells, charts and pictures; and the values the row hands on to the
// dialogs and reports it opens.
QStringList Snapshot(QWidget* root, const QList<QWidget*>& skip)
{
    QStringList out;
    const auto skipped = [&skip](QWidget* w) {
        for (QWidget* s : skip)
            if (s && (s == w || s->isAncestorOf(w))) return true;
        return false;
    };
    for (QWidget* w : root->findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if (name.isEmpty() || name.startsWith(u"qt_") || !w->isVisibleTo(root) || skipped(w)) continue;
        const auto add = [&out, &name](const QString& what) { out << name + u'=' + what; };
        if (auto* g = qobject_cast<ui::DataGrid*>(w)) {
            for (int r = 0; r < g->Rows(); ++r) {
                QStringList cells;
                for (int c = 0; c < g->Cols(); ++c) cells << g->TextMatrix(r, c);
                add(cells.join(u'|'));
            }
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            if (!qobject_cast<QComboBox*>(w->parentWidget()) && !qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
                add(e->text());
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            add(l->text());
        } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
            add(t->toPlainText());
        } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
            add(p->toPlainText());
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            add(c->currentText());
        } else if (auto* b = qobject_cast<QCheckBox*>(w)) {
            add(b->isChecked() ? QStringLiteral("da") : QStringLiteral("nu"));
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            for (int i = 0; i < list->count(); ++i) add(list->item(i)->text());
        } else if (auto* chart = qobject_cast<chart::Chart*>(w)) {
            for (int s = 0; s < chart->SeriesCount(); ++s) {
                const chart::ChartSeries& series = chart->Series(s);
                QStringList points;
                for (int i = 0; i < series.Count(); ++i)
                    points << series.Label(i) + u':' + QString::number(series.YValue(i));
                add(points.join(u' '));
            }
        } else if (auto* image = qobject_cast<ui::ImageBox*>(w)) {
            const QImage picture = image->Picture();
            add(QString::number(picture.width()) + u'x' + QString::number(picture.height()) + u'#' +
                QString::number(qHashBits(picture.constBits(), size_t(picture.sizeInBytes()))));
        }
    }
    out << QStringLiteral("CurrentCode=") + QString::number(CurrentCode, 'f', 0)
        << QStringLiteral("CurrentDocumentId=") + QString::number(CurrentDocumentId)
        << QStringLiteral("CurrentEmployeeId=") + QString::number(personnel::CurrentEmployeeId)
        << QStringLiteral("CurrentLeaveId=") + QString::number(personnel::CurrentLeaveId)
        << QStringLiteral("SelectedKind=") + QString::number(SelectedKind)
        << QStringLiteral("ReportTitle=") + ReportTitle << QStringLiteral("ParamText2=") + ParamText2;
    return out;
}

// ---- The windows ----

// How the panel is made to show the current row where a move alone does not.
enum class Show {
    OnMove,       // it follows the row by itself
    EnterInFind,  // Enter in the find box, after each move
    EnterInList,  // Enter on the list, once the row is chosen: the panel is a window of its own
};

struct FastWindow {
    const char* name;
    // Opens the window as a user does and brings its list to rows.
    std::function<QWidget*(frmMDI*)> open;
    std::function<ui::DataGrid*(QWidget*)> list;
    // The find box (a typed code finds its row), or none.
    std::function<QLineEdit*(QWidget*)> find = {};
    // Where Down and Up go when there is no find box: the list, or a box of
    // the window's own that moves it.
    std::function<QWidget*(QWidget*)> keys = {};
    Show show = Show::OnMove;
    // The panel's window, when the panel is a window of its own.
    const char* panelWindow = nullptr;
    // What else the panel shows, outside its controls.
    std::function<QStringList(QWidget*)> extra = {};
    // The button that prints what the panel shows, where there is one.
    std::function<QWidget*(QWidget*)> print = {};
    // The report title is set by the window's web page once it has loaded,
    // in its own process and time, and only for a plant with networks; the
    // print sets its own. It is not what the row shows.
    bool titleFromItsPage = false;
};

std::function<ui::DataGrid*(QWidget*)> Named(const char* grid)
{
    return [grid](QWidget* w) { return Child<ui::DataGrid>(w, grid); };
}

std::function<QLineEdit*(QWidget*)> Box(const char* box)
{
    return [box](QWidget* w) { return Child<QLineEdit>(w, box); };
}

// A toolbar's button.
std::function<QWidget*(QWidget*)> Tool(const char* toolbar, int button)
{
    return [toolbar, button](QWidget* w) -> QWidget* {
        auto* bar = Child<ui::ToolBar>(w, toolbar);
        QAction* action = bar ? bar->Button(button) : nullptr;
        return action ? bar->widgetForAction(action) : nullptr;
    };
}

// The customer choice of the contract and notice registers.
documents::CustomerChoice* Choice(QWidget* w)
{
    return w ? w->findChild<documents::CustomerChoice*>() : nullptr;
}

const std::vector<FastWindow>& Windows()
{
    static const std::vector<FastWindow> table = {
        // The look-up dialog of the invoices window, on the associations:
        // each row writes its code into the window's code box.
        {"frmCautaAbonat",
         [](frmMDI* main) -> QWidget* {
             QWidget* invoices = OpenFromRibbon(main, 10023, "frmFacturi");
             if (!invoices) return nullptr;
             QTest::mouseClick(static_cast<invoicing::frmFacturi*>(invoices)->cmdCaut, Qt::LeftButton);
             Flush();
             return Shown(main, "frmCautaAbonat");
         },
         Named("msGrid"), Box("txtFind"), {}, Show::OnMove, nullptr,
         [](QWidget* w) {
             auto* f = static_cast<masterdata::frmCautaAbonat*>(w);
             QLineEdit* code = Child<QLineEdit>(f->frmApel, "txtCod");
             return QStringList{QStringLiteral("txtCod=") + (code ? code->text() : QStringLiteral("?"))};
         }},
        // The meters; Enter loads the history of the meter the list stands on.
        {"frmIstoricContor", [](frmMDI* main) { return OpenFromRibbon(main, 20012, "frmIstoricContor"); },
         Named("gridKET"), Box("txtFind"), {}, Show::EnterInFind, nullptr, {}, Tool("ctToolBar1", 5)},
        // The tenants; Enter shows the tenant's billed months.
        {"frmLocatari", [](frmMDI* main) { return OpenFromRibbon(main, 10034, "frmLocatari"); }, Named("gridLocatar"),
         Box("txtFind"), {}, Show::EnterInFind, nullptr, {}, Tool("ctToolBar1", 1)},
        // The PT/CTs; Enter shows the meters' coefficients of the one the
        // list stands on.
        {"frmCoeficienti", [](frmMDI* main) { return OpenFromRibbon(main, 10033, "frmCoeficienti"); },
         Named("gridPTCT"), Box("txtFind"), {}, Show::EnterInFind, nullptr, {},
         [](QWidget* w) { return Child<QWidget>(w, "cmdRaport"); }},
        // The holders of an association's aids in January; Enter shows the
        // holder's sheet.
        {"frmAjutoare",
         [](frmMDI* main) -> QWidget* {
             auto* f = static_cast<collections::frmAjutoare*>(OpenFromRibbon(main, 10042, "frmAjutoare"));
             if (!f) return nullptr;
             const QString code = ServerText(QStringLiteral("SELECT TOP 1 Cod FROM Ajutoare WHERE DenLuna='cIan2026' "
                                                            "GROUP BY Cod ORDER BY Count(*) DESC, Cod"));
             ClickOption(f->optTip[0]);
             ChooseItem(f->cmbLuna, 0);
             ChooseItem(f->cmbAnul, f->cmbAnul->findText(QStringLiteral("2026")));
             f->txtCod->setFocus();
             QTest::keyClicks(f->txtCod, code);
             QTest::mouseClick(f->cmdCod, Qt::LeftButton);
             Flush();
             return f;
         },
         Named("msGrid"), {}, [](QWidget* w) { return Child<QWidget>(w, "msGrid"); }, Show::EnterInList,
         "frmTitularAjutor", {}, Tool("ctToolBar1", 1)},
        // The connections of every PT/CT.
        {"frmKet", [](frmMDI* main) { return OpenFromRibbon(main, 20022, "frmKet"); }, Named("grid"),
         Box("txtFind")},
        // The disconnection requests.
        {"frmDebransari", [](frmMDI* main) { return OpenFromRibbon(main, 30042, "frmDebransari"); }, Named("msGrid"),
         Box("txtFind")},
        // The associations and their dossiers.
        {"frmDateMicro", [](frmMDI* main) { return OpenFromRibbon(main, 10043, "frmDateMicro"); }, Named("msGrid"),
         Box("txtFind"), {}, Show::OnMove, nullptr, {},
         Tool("ctToolBar2", disconnections::frmDateMicro::btnImprima)},
        // The persons disconnected, looked up by their name's start; its box's
        // Down and Up move the list.
        {"frmPersMicro",
         [](frmMDI* main) -> QWidget* {
             QWidget* dossiers = OpenFromRibbon(main, 10043, "frmDateMicro");
             if (!dossiers) return nullptr;
             Press(Child<ui::ToolBar>(dossiers, "ctToolBar1"), 1);
             QWidget* f = Shown(main, "frmPersMicro");
             if (!f) return nullptr;
             TypeIntoBox(Child<QLineEdit>(f, "txtFind"), QStringLiteral("M"));
             Flush();
             return f;
         },
         Named("msGrid"), {}, [](QWidget* w) { return Child<QWidget>(w, "txtFind"); }},
        // The blocks, with their flats.
        {"frmBloc", [](frmMDI* main) { return OpenFromRibbon(main, 30013, "frmBloc"); }, Named("msGrid"),
         Box("txtFind"), {}, Show::OnMove, nullptr, {},
         Tool("ctToolBar1", disconnections::frmBloc::btnImprima)},
        // The town planning certificates.
        {"frmCU", [](frmMDI* main) { return OpenFromRibbon(main, 30041, "frmCU"); }, Named("msGrid"), Box("txtFind"),
         {}, Show::OnMove, nullptr, {}, Tool("ctToolBar1", technical::frmCU::btnNormal)},
        // The camera sites.
        {"frmIpCam", [](frmMDI* main) { return OpenFromRibbon(main, 90011, "frmIpCam"); }, Named("grid"),
         Box("txtFind")},
        // The PT/CT map with its blocks, "Blocuri" pressed: the map's points
        // are written for the row.
        {"frmLocalizare",
         [](frmMDI* main) -> QWidget* {
             QWidget* f = OpenFromRibbon(main, 30021, "frmLocalizare");
             if (f) Press(Child<ui::ToolBar>(f, "ctToolBar1"), technical::frmLocalizare::btnBlocuri);
             return f;
         },
         Named("msGrid"), Box("txtFind"), {}, Show::OnMove, nullptr,
         [](QWidget*) {
             QFile points(sys::MapPath(web::MapPointsPath()));
             return QStringList{QStringLiteral("points=") +
                                (points.open(QIODevice::ReadOnly) ? QString::fromLatin1(points.readAll().toHex())
                                                                  : QStringLiteral("-"))};
         },
         Tool("ctToolBar1", technical::frmLocalizare::btnImprima), true},
        // The breakdowns; the list has no find box.
        {"frmAvarii", [](frmMDI* main) { return OpenFromRibbon(main, 30014, "frmAvarii"); }, Named("msGrid"), {},
         [](QWidget* w) { return Child<QWidget>(w, "msGrid"); }, Show::OnMove, nullptr, {},
         Tool("ctToolBar1", technical::frmAvarii::btnRaport)},
        // The registry's documents and their hand-overs.
        {"frmRegistratura", [](frmMDI* main) { return OpenFromRibbon(main, 70011, "frmRegistratura"); },
         Named("msGrid"), Box("txtFind"), {}, Show::OnMove, nullptr, {},
         Tool("ctToolBar2", documents::frmRegistratura::btnImprimare)},
        // The associations and their contracts.
        {"frmContracte", [](frmMDI* main) { return OpenFromRibbon(main, 10041, "frmContracte"); },
         [](QWidget* w) { return Choice(w)->msGrid; }, [](QWidget* w) { return Choice(w)->txtFind; }, {},
         Show::OnMove, nullptr, {}, Tool("ctToolBar2", documents::frmContracte::btnImprima)},
        // The associations and their notices.
        {"frmNotificari", [](frmMDI* main) { return OpenFromRibbon(main, 10046, "frmNotificari"); },
         [](QWidget* w) { return Choice(w)->msGrid; }, [](QWidget* w) { return Choice(w)->txtFind; }},
        // The staff, with their leave and addenda.
        {"frmMembri", [](frmMDI* main) { return OpenFromRibbon(main, 60011, "frmMembri"); }, Named("msGrid"),
         Box("txtFind"), {}, Show::OnMove, nullptr, {}, Tool("ctToolBar2", personnel::frmMembri::lvFisa)},
    };
    return table;
}

// ---- The test ----

class FastInput : public DemoEnvironment, public ::testing::WithParamInterface<FastWindow>
{
protected:
    void SetUp() override
    {
        main = StartAndLogIn("admin", "kalvor");
        ASSERT_NE(main, nullptr);
        InstallErrorReporter();
        report::SetPreviewHost([this](report::ReportPreview* p) {
            previews << p;
            report::ShowInMainWindow(p);
        });
    }
    void TearDown() override
    {
        if (!main) return;
        report::SetPreviewHost(&report::ShowInMainWindow);
        main->mdiArea()->closeAllSubWindows();
        Flush();
        LeaveByIesire(main);
        RemoveErrorReporter();
    }

    // The previews the prints opened, each closed as the user closes it.
    void closePreviews()
    {
        for (const QPointer<report::ReportPreview>& p : previews)
            if (p) {
                if (auto* frame = qobject_cast<QMdiSubWindow*>(p->parentWidget())) frame->close();
                else p->close();
            }
        Flush();
    }

    FixedClock clock{QDate(2026, 11, 15)};
    MessageRecorder boxes;
    QList<QPointer<report::ReportPreview>> previews;
    frmMDI* main = nullptr;
};

// The last data row of the list whose find column's text finds it.
int FoundRow(ui::DataGrid* g, int col)
{
    for (int r = g->Rows() - 1; r > g->Rows() / 2; --r) {
        const QString text = g->TextMatrix(r, col).trimmed();
        if (!text.isEmpty() && g->FindRow(text, g->FixedRows(), col) == r) return r;
    }
    return -1;
}

// Both snapshots alike, or the controls that differ.
void ExpectSame(const QStringList& fast, const QStringList& slow)
{
    EXPECT_EQ(fast.size(), slow.size());
    for (qsizetype i = 0; i < std::max(fast.size(), slow.size()); ++i)
        EXPECT_EQ(fast.value(i).left(300).toStdString(), slow.value(i).left(300).toStdString());
}

bool InView(ui::DataGrid* g)
{
    return g->viewport()->rect().contains(g->visualRect(g->currentIndex()).center());
}

TEST_P(FastInput, TheListAndThePanelShowTheRowTheBurstEndedOn)
{
    const FastWindow& w = GetParam();
    QWidget* form = w.open(main);
    ASSERT_NE(form, nullptr) << w.name;
    ui::DataGrid* list = w.list(form);
    ASSERT_NE(list, nullptr);
    QLineEdit* find = w.find ? w.find(form) : nullptr;
    QWidget* keys = find ? find : w.keys(form);
    ASSERT_NE(keys, nullptr);
    ASSERT_GE(list->Rows(), 8) << "the demo gives the list its rows";

    // The panel: the window, or the window the list's row opens.
    const auto panel = [&]() -> QWidget* { return w.panelWindow ? Shown(main, w.panelWindow) : form; };
    const auto snapshot = [&]() -> QStringList {
        QWidget* p = panel();
        if (!p) return {QStringLiteral("no panel")};
        QStringList s = Snapshot(p, {list, find});
        if (w.extra) s << w.extra(form);
        if (w.titleFromItsPage) s.removeIf([](const QString& v) { return v.startsWith(u"ReportTitle="); });
        return s;
    };
    const auto closePanel = [&] {
        if (QWidget* p = w.panelWindow ? Shown(main, w.panelWindow) : nullptr) {
            p->close();
            Flush();
        }
    };
    // Enter where the panel is shown on demand.
    const auto postShow = [&](bool throughTheWindow = false) {
        if (w.show == Show::OnMove) return;
        if (throughTheWindow)
            WindowKey(form, Qt::Key_Return, QStringLiteral("\r"));
        else
            PostKey(w.show == Show::EnterInFind ? static_cast<QWidget*>(find) : list, Qt::Key_Return,
                    QStringLiteral("\r"));
    };
    // A row chosen slowly: clicked, shown, and everything done before the next.
    const auto choose = [&](int row) {
        closePanel();
        ClickGridRow(list, row);
        HandOnHeldInput();
        if (w.show == Show::EnterInFind) QTest::keyClick(find, Qt::Key_Return);
        if (w.show == Show::EnterInList) QTest::keyClick(list, Qt::Key_Return);
        HandOnHeldInput();
    };

    // The list at its start, its first rows in sight, each wholly.
    choose(1);
    closePanel();
    list->scrollToTop();
    Flush();
    // The rows clicked: the second and one further down, both wholly in sight.
    int far = 2;
    while (far < 4 && list->rowViewportPosition(far) + list->rowHeight(far) <= list->viewport()->height()) ++far;
    ASSERT_GE(far, 3) << "three rows in sight";

    // The burst: two rows clicked, Down, Down and Up, and where the window
    // has a find box, a row's text typed key by key.
    int last = far + 1;
    QString typed;
    if (find) {
        const ui::FindBox* box = find->findChild<ui::FindBox*>();
        ASSERT_NE(box, nullptr);
        last = FoundRow(list, box->Column());
        ASSERT_GT(last, far + 1) << "a row the find box finds further down";
        typed = list->TextMatrix(last, box->Column()).trimmed();
        find->clear();
        Flush();
    }
    // The user reads the list before the burst: what they click was there.
    {
        QList<QRect> seen{test::AroundPoint(list->viewport()->mapToGlobal(CellOf(list, 2))),
                          test::AroundPoint(list->viewport()->mapToGlobal(CellOf(list, far)))};
        if (find) seen << QRect(find->mapToGlobal(QPoint(0, 0)), find->size());
        test::WaitUntilStill(seen, ui::kReadingMs + 50);
    }
    const bool each = w.show == Show::EnterInFind;
    const auto postClicks = [&](std::initializer_list<int> rows, bool throughTheWindow = false) {
        for (int row : rows) {
            if (throughTheWindow)
                WindowClick(list, row);
            else
                PostClick(list, row);
            if (each) postShow(throughTheWindow);
        }
    };
    postClicks({2, far});
    PostKey(keys, Qt::Key_Down);
    PostKey(keys, Qt::Key_Down);
    if (each) postShow();
    PostKey(keys, Qt::Key_Up);
    if (!typed.isEmpty()) PostText(find, typed);
    postShow();
    HandOnHeldInput();

    EXPECT_EQ(ui::HeldInputCount(), 0);
    if (find) {
        EXPECT_EQ(find->text(), typed);
    }
    EXPECT_EQ(list->Row(), last);
    EXPECT_TRUE(InView(list)) << "row " << list->Row() << ", top row " << list->TopRow();
    const QStringList fast = snapshot();

    // The same row chosen slowly: another row, then back.
    choose(last == 1 ? 2 : 1);
    EXPECT_NE(snapshot(), fast) << "the panel shows each row's own";
    choose(last);
    ASSERT_EQ(list->Row(), last);
    ExpectSame(fast, snapshot());

    // The second action: a print of the row shown, with two rows clicked
    // while it runs, where the preview then stands; then, the preview
    // closed, the next click.
    if (w.print) {
        SCOPED_TRACE("print");
        choose(1);
        closePanel();
        QWidget* button = w.print(form);
        ASSERT_TRUE(button && button->isVisible() && button->isEnabled());
        const qsizetype before = previews.size();
        PostClick(button, button->rect().center());
        postClicks({far, 2}, true);
        if (!each) postShow(true);
        HandOnHeldInput();
        EXPECT_EQ(previews.size(), before + 1) << "one print";
        EXPECT_EQ(list->Row(), 1);
        const QStringList printed = snapshot();
        closePreviews();
        HandOnHeldInput();
        EXPECT_EQ(list->Row(), 1);
        ExpectSame(printed, snapshot());
        closePanel();
        postClicks({far});
        if (!each) postShow();
        HandOnHeldInput();
        EXPECT_EQ(list->Row(), far);
        const QStringList next = snapshot();
        choose(far - 1);
        choose(far);
        ExpectSame(next, snapshot());
    }

    QStringList met;
    for (const MessageBoxRequest& b : boxes.boxes()) met << b.title + QStringLiteral(": ") + b.text;
    EXPECT_TRUE(met.isEmpty()) << met.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Windows, FastInput, ::testing::ValuesIn(Windows()),
                         [](const ::testing::TestParamInfo<FastWindow>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace kalvor::test
