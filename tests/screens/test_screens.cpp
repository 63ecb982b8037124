// Every window the ribbon, the pane and the modules open, on the demo, in the
// program's own main window (its ribbon, pane and status bar) and under each
// theme a user can choose, as the user sees it after its load (grids filled,
// the first row current; a window with pages chosen from its list, on each
// page), and the editor each opens with "Modifica" on that row: it opens at
// its size in twips and every text it shows fits its box
// (tests/screens/textfit.h). The editors other windows open, the tenant
// editor, the master-meter view and the windows that fill after a search are
// checked on the demo's longest records. Each window's picture goes to the
// gallery: the start theme's to build/gallery/screens/, another theme's to a
// folder of its name there (build/gallery/screens/office2007/); an editor as
// "<editor>-modifica.png", the main window as "frmMDI.png".
//
// The same walk on the small screens users have (1024x768, 1366x768), in the
// start theme: the main window keeps inside the screen's free area, and every
// control of every child window can be brought into view (inside its frame,
// and within what the work area's scroll bars reach), the window opening at
// its top left. Those pictures show the whole main window, under
// build/gallery/screens-1024x768/ and screens-1366x768/.
#include "app/frmAbout.h"
#include "app/frmDateUtilizatori.h"
#include "app/frmMDI.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modMain.h"
#include "app/modUsers.h"
#include "app/modules.h"
#include "app/themes.h"
#include "collections/frmAjutoare.h"
#include "collections/frmTitularAjutor.h"
#include "demo/town.h"
#include "disconnections/frmDateMicro.h"
#include "documents/frmDatePredariDocumente.h"
#include "documents/frmRegistratura.h"
#include "export/frmDatabaseExport.h"
#include "invoicing/frmDateRegularizari.h"
#include "invoicing/frmRegularizariFacturare.h"
#include "masterdata/frmBlocuriArondate.h"
#include "masterdata/frmCautaAbonat.h"
#include "masterdata/frmDateNomLoca.h"
#include "masterdata/frmDateNomPret.h"
#include "masterdata/frmGPSWebKit.h"
#include "masterdata/frmNomenclator.h"
#include "masterdata/frmSelectNom.h"
#include "meterdevices/frmDateKet.h"
#include "meterdevices/frmKet.h"
#include "metering/frmInfo.h"
#include "metering/frmMamePui.h"
#include "personnel/frmDateActAditional.h"
#include "personnel/frmDateConcediu.h"
#include "personnel/frmMembri.h"
#include "platform/db/database.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/ui/mdihost.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/listbar.h"
#include "platform/ui/listcontrol.h"
#include "platform/ui/toolbar.h"
#include "platform/sys/vbruntime.h"
#include "tests/common/userinput.h"
#include "tests/demo/demofixture.h"
#include "tests/screens/programwalk.h"
#include "tests/screens/screensize.h"
#include "tests/screens/searched.h"
#include "tests/screens/textfit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QLineEdit>
#include <QListWidget>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>
#include <set>


using namespace kalvor;
using test::SetScreenSize;
using test::SizeName;

namespace {

// Boxes the designs themselves make too narrow for their text, each looked at
// in the gallery: (window, control) and why it stays.
const std::map<std::pair<QString, QString>, const char*>& KnownMisfits()
{
    static const std::map<std::pair<QString, QString>, const char*> known = {
        // The logger files' default folder is 67 characters (about 380 px);
        // at the dialog's 8760 twips, beside the side menu and the labels of
        // its one-row-per-path page, the box has about 220. It scrolls the
        // text as it is edited.
        {{QStringLiteral("frmOptiuni"), QStringLiteral("txtCitiri")},
         "the default path is wider than the page's path boxes can be"},
    };
    return known;
}

struct Opened {
    QString name;   // an editor opened on a record: "frmDateAvarii (Modifica)"
    bool editor = false;
    QStringList emptyGrids; // shown without a row on opening
    QSize size;     // the frame's, in pixels
    QSize designed; // the design's, in pixels
    std::vector<test::Misfit> misfits;
    QStringList errors;
};

// The association's and the plant's detail windows show the browser's current
// row: they open over the browser standing on its first association or plant,
// as the user opens them with "Info".
template <masterdata::NomenclatorWindow W, int Kind> ui::KalvorForm* OverTheBrowser()
{
    auto* browser = ui::SharedForm<masterdata::frmNomenclator>();
    browser->Run();
    browser->ctToolBar1->Click(Kind + 1);
    const FormFactory detail = masterdata::SetNomenclatorForm(W, nullptr);
    masterdata::SetNomenclatorForm(W, detail);
    return detail ? detail() : nullptr;
}

// The forms a user can reach: the ribbon's commands, the pane's button and
// the forms found by name, then the editors, look-ups and selections those
// windows open.
std::vector<std::pair<QString, FormFactory>> Reachable()
{
    std::vector<std::pair<QString, FormFactory>> forms;
    QSet<QString> seen;
    auto add = [&](const QString& name, FormFactory f) {
        if (f && !seen.contains(name)) {
            seen.insert(name);
            forms.emplace_back(name, f);
        }
    };
    for (const CommandEntry& c : CommandTable())
        if (c.action == CommandAction::OpenForm && c.form) add(QString::fromLatin1(c.formName), c.form);
    const FormFactory pane = SetPaneForm(PaneButton::Nomenclatoare, nullptr);
    SetPaneForm(PaneButton::Nomenclatoare, pane);
    add(QStringLiteral("frmNomenclator"), pane);
    for (const char* n : {"frmIndexCitiri", "frmDateRegularizari", "frmSelectPrint", "frmScanare"})
        add(QString::fromLatin1(n), NamedForm(QString::fromLatin1(n)));
    const std::pair<const char*, masterdata::NomenclatorWindow> nomenclator[] = {
        {"frmDateNomLoca", masterdata::NomenclatorWindow::TenantEditor},
        {"frmDateNomPret", masterdata::NomenclatorWindow::PriceEditor},
    };
    for (const auto& [name, window] : nomenclator) {
        const FormFactory f = masterdata::SetNomenclatorForm(window, nullptr);
        masterdata::SetNomenclatorForm(window, f);
        add(QString::fromLatin1(name), f);
    }
    add(QStringLiteral("frmAsoc"),
        &OverTheBrowser<masterdata::NomenclatorWindow::Association, masterdata::nomAsociatii>);
    add(QStringLiteral("frmPTCT"), &OverTheBrowser<masterdata::NomenclatorWindow::Plant, masterdata::nomPTCT>);
    add(QStringLiteral("frmCalendar"), &FormOf<frmCalendar>);
    add(QStringLiteral("frmDateUtilizatori"), &FormOf<frmDateUtilizatori>);
    add(QStringLiteral("frmInfo"), &FormOf<metering::frmInfo>);
    add(QStringLiteral("frmCautaAbonat"), &FormOf<masterdata::frmCautaAbonat>);
    add(QStringLiteral("frmTitularAjutor"), &FormOf<collections::frmTitularAjutor>);
    add(QStringLiteral("frmDatabaseExport"), &FormOf<frmDatabaseExport>);
    add(QStringLiteral("frmSelectNom"), [] {
        // Opened by a window with a code box, as the windows that use it are.
        static QWidget caller;
        static QLineEdit* txtCod = new QLineEdit(&caller);
        txtCod->setObjectName(QStringLiteral("txtCod"));
        auto* f = new masterdata::frmSelectNom;
        f->frmApel = &caller;
        return static_cast<ui::KalvorForm*>(f);
    });
    add(QStringLiteral("frmGPSWebKit"), &FormOf<masterdata::frmGPSWebKit>);
    return forms;
}

// The window's control that opens its editor on the current record, as the
// user sees it: a "Modifica" tool or button, shown and enabled.
QWidget* ModifyControl(QWidget* form)
{
    const auto isModify = [](QString text) { return text.remove(u'&').trimmed() == QLatin1String("Modifica"); };
    for (ui::ToolBar* bar : form->findChildren<ui::ToolBar*>())
        for (QAction* a : bar->actions())
            if (isModify(a->text()) && a->isEnabled() && a->isVisible())
                if (QWidget* w = bar->widgetForAction(a); w && w->isVisible()) return w;
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
        if (isModify(b->text()) && b->isEnabled() && b->isVisible()) return b;
    return nullptr;
}

// Pages of the window's own, one shown at a time.
bool HasPages(const QWidget* form)
{
    for (const QStackedWidget* s : form->findChildren<QStackedWidget*>())
        if (!s->objectName().startsWith(QLatin1String("qt_")) && s->parentWidget() == form) return true;
    return false;
}

QString FormName(const QWidget* form)
{
    return QString::fromLatin1(form->metaObject()->className()).section(QStringLiteral("::"), -1);
}

// The theme's name: its style sheet's ("office2010").
QString ThemeName(int command)
{
    const Theme* t = FindTheme(command);
    return t ? QFileInfo(QString::fromLatin1(t->styleSheet)).baseName() : QString::number(command);
}

// The screen a walk runs on and the theme it chooses. The themes are walked
// on a screen that holds the main window at its designed size.
struct ScreenRun {
    int theme;
    QSize screen;
};
const QSize kWideScreen(1920, 1080);


// What of a child window a user cannot bring into view in the main window:
// a window whose top left opens out of view or with the work area scrolled,
// and each named control cut off by its frame (or a box around it) or lying
// beyond what the work area's scroll bars reach.
QStringList Unreachable(const ui::MdiHost& host, QWidget* form, const QString& name)
{
    QStringList out;
    QMdiSubWindow* frame = host.subWindowOf(form);
    if (!frame) return out;
    const QMdiArea* area = host.mdiArea();
    const QScrollBar* h = area->horizontalScrollBar();
    const QScrollBar* v = area->verticalScrollBar();
    const QRect at = frame->geometry(); // in the work area's viewport
    if (!frame->isMaximized() && (at.left() < 0 || at.top() < 0 || (h->isVisible() && h->value() != h->minimum()) ||
                                  (v->isVisible() && v->value() != v->minimum())))
        out << QStringLiteral("%1 opens at %2,%3 with the work area scrolled to %4,%5")
                   .arg(name)
                   .arg(at.left())
                   .arg(at.top())
                   .arg(h->isVisible() ? h->value() - h->minimum() : 0)
                   .arg(v->isVisible() ? v->value() - v->minimum() : 0);
    // The part of the viewport's plane the scroll bars can bring into view.
    const QSize seen = area->viewport()->size();
    const int left = h->isVisible() ? h->minimum() - h->value() : 0;
    const int top = v->isVisible() ? v->minimum() - v->value() : 0;
    const int right = seen.width() + (h->isVisible() ? h->maximum() - h->value() : 0);
    const int bottom = seen.height() + (v->isVisible() ? v->maximum() - v->value() : 0);
    const QRect reach(QPoint(left, top), QPoint(right - 1, bottom - 1));
    constexpr int slack = 2; // a design's control may touch its box's border
    for (QWidget* c : form->findChildren<QWidget*>()) {
        if (c->objectName().isEmpty() || c->objectName().startsWith(QLatin1String("qt_")) || !c->isVisible())
            continue;
        QRect clip = frame->rect();
        bool scrolled = false;
        for (QWidget* p = c->parentWidget(); p && p != frame; p = p->parentWidget()) {
            // Inside a list or a scroll box of its own: that box scrolls it.
            if (qobject_cast<QAbstractScrollArea*>(p->parentWidget()) &&
                static_cast<QAbstractScrollArea*>(p->parentWidget())->viewport() == p)
                scrolled = true;
            clip &= QRect(p->mapTo(frame, QPoint(0, 0)), p->size());
        }
        if (scrolled) continue;
        const QRect r(c->mapTo(frame, QPoint(0, 0)), c->size());
        if (!clip.adjusted(-slack, -slack, slack, slack).contains(r))
            out << QStringLiteral("%1 %2 is cut off by its window").arg(name, c->objectName());
        else if (!reach.adjusted(-slack, -slack, slack, slack).contains(r.translated(at.topLeft())))
            out << QStringLiteral("%1 %2 lies beyond the work area's scroll bars").arg(name, c->objectName());
    }
    return out;
}

// The program started on the demo as its main starts it, on the screen of the
// test, logged in, and the theme of the test chosen on its ribbon as a user
// chooses it. One main window serves every test of the run on one screen.
class ProgramScreens : public test::DemoEnvironment, public ::testing::WithParamInterface<ScreenRun>
{
protected:
    static void TearDownTestSuite()
    {
        if (!s_main) return;
        frmMDI* main = s_main;
        test::LeaveByIesire(main);
    }
    void SetUp() override
    {
        if (s_main && s_screen != GetParam().screen) {
            // The program starts again on the other screen.
            test::LeaveByIesire(s_main);
            s_main = nullptr;
        }
        if (!s_main) {
            ASSERT_TRUE(SetScreenSize(GetParam().screen))
                << "the screen cannot be made " << SizeName(GetParam().screen).toStdString();
            s_screen = GetParam().screen;
            s_main = test::StartAndLogIn("admin", "kalvor");
            ASSERT_NE(s_main.data(), nullptr);
            report::SetPreviewHost([](report::ReportPreview* p) { p->deleteLater(); });
        }
        ui::RibbonControl* theme = s_main->RibbonBar()->findControl(GetParam().theme);
        ASSERT_NE(theme, nullptr);
        theme->trigger();
        test::Flush();
        ASSERT_EQ(s_main->styleSheet(), ThemeStyleSheet(*FindTheme(GetParam().theme)));
        QDir().mkpath(gallery());
    }
    void TearDown() override
    {
        if (!s_main) return;
        s_main->mdiArea()->closeAllSubWindows();
        test::Flush();
    }

    static ui::MdiHost& host() { return *s_main; }
    // The start theme's pictures at the gallery's root, another theme's in a
    // folder of its own.
    QString gallery() const
    {
        const QString root = QStringLiteral(KALVOR_GALLERY_DIR "/screens");
        if (smallScreen()) return root + u'-' + SizeName(GetParam().screen);
        return GetParam().theme == kStartTheme ? root : root + u'/' + ThemeName(GetParam().theme);
    }
    bool smallScreen() const { return GetParam().screen != kWideScreen; }
    // What a window's picture shows: on a small screen the main window around
    // it (its scroll bars, what is out of view), otherwise its frame.
    QWidget* shown(QWidget* frame) const { return smallScreen() ? static_cast<QWidget*>(s_main) : frame; }
    QString picture(const QString& name) const { return gallery() + u'/' + name + QStringLiteral(".png"); }

    std::vector<Opened> walk() const;
    void windowsAndTheirEditors() const;
    void editorsOnRecords(QStringList& misfits) const;
    void tenantEditor(QStringList& misfits) const;
    void masterMeterView(QStringList& misfits) const;
    void searchedWindows(QStringList& misfits) const;

    // The misfits of a window as lines, its frame saved to the gallery.
    QStringList check(QWidget* form, const QString& name, const QString& picture) const
    {
        QStringList out;
        for (const test::Misfit& m : test::Misfits(form)) out << m.line(name);
        if (smallScreen()) out << Unreachable(host(), form, name);
        if (!picture.isEmpty())
            if (QMdiSubWindow* frame = host().subWindowOf(form)) shown(frame)->grab().save(this->picture(picture));
        return out;
    }

    static constexpr int kStartTheme = 2896;
    static inline QPointer<frmMDI> s_main;
    static inline QSize s_screen;
};

// Opens each reachable window once, alone in the main window, and keeps what
// it showed.
std::vector<Opened> ProgramScreens::walk() const
{
    std::vector<Opened> walked;
    ui::MdiHost& host = ProgramScreens::host();
    QStringList errors;
    ui::SetErrorReporter([&](const QString& m, const QString& p, int n, const QString& d) {
        errors << QStringLiteral("%1.%2 %3 %4").arg(m, p).arg(n).arg(d);
    });
    for (const auto& reachable : Reachable()) {
        const QString& name = reachable.first;
        errors.clear();
        MessageRecorder boxes;
        Opened o;
        o.name = name;
        try {
            ui::KalvorForm* form = reachable.second();
            form->Run();
            QApplication::processEvents();
            o.designed = QSize(form->designWidth(), form->designHeight()) / ui::TwipsPerPixel;
            QMdiSubWindow* frame = host.subWindowOf(form);
            o.size = frame ? frame->size() : form->size();
            if (form->isVisible()) {
                for (const ui::DataGrid* g : form->findChildren<ui::DataGrid*>())
                    if (g->isVisible() && g->Rows() <= 1) o.emptyGrids << g->objectName();
                o.misfits = test::Misfits(form);
                if (smallScreen()) o.errors << Unreachable(host, form, name);
                shown(frame ? static_cast<QWidget*>(frame) : form)->grab().save(picture(name));
                // A window whose pages are chosen from its section list
                // (the options) is checked on each page the user chooses.
                if (HasPages(form))
                    for (ui::ListControl* list : form->findChildren<ui::ListControl*>())
                        for (int i = 1; i < list->topLevelItemCount(); ++i) {
                            const QRect item = list->visualItemRect(list->topLevelItem(i));
                            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
                            QApplication::processEvents();
                            shown(frame ? static_cast<QWidget*>(frame) : form)
                                ->grab()
                                .save(picture(name + QStringLiteral("-%1").arg(i)));
                            for (test::Misfit& m : test::Misfits(form))
                                if (std::none_of(o.misfits.begin(), o.misfits.end(), [&](const test::Misfit& k) {
                                        return k.line(name) == m.line(name);
                                    }))
                                    o.misfits.push_back(std::move(m));
                        }
                // Its editor, opened on the current record (the first row)
                // as the user opens it: what is cut only with a record's
                // data shows there.
                if (QWidget* modify = ModifyControl(form)) {
                    const QList<QWidget*> before = host.childForms();
                    QTest::mouseClick(modify, Qt::LeftButton);
                    QApplication::processEvents();
                    for (QWidget* editor : host.childForms()) {
                        if (before.contains(editor)) continue;
                        Opened e;
                        e.name = FormName(editor) + QStringLiteral(" (Modifica)");
                        e.editor = true;
                        e.misfits = test::Misfits(editor);
                        QMdiSubWindow* f = host.subWindowOf(editor);
                        if (auto* k = qobject_cast<ui::KalvorForm*>(editor))
                            e.designed = QSize(k->designWidth(), k->designHeight()) / ui::TwipsPerPixel;
                        e.size = f ? f->size() : editor->size();
                        if (smallScreen()) e.errors << Unreachable(host, editor, e.name);
                        shown(f ? static_cast<QWidget*>(f) : editor)
                            ->grab()
                            .save(picture(FormName(editor) + QStringLiteral("-modifica")));
                        e.errors << errors;
                        errors.clear();
                        walked.push_back(std::move(e));
                    }
                }
            } else {
                o.errors << QStringLiteral("did not open");
            }
            form->close();
            host.mdiArea()->closeAllSubWindows();
            QApplication::processEvents();
        } catch (const std::exception& e) {
            // An error a window lets through is a fault of its own, listed
            // with the texts that do not fit.
            o.errors << QString::fromLocal8Bit(e.what());
            host.mdiArea()->closeAllSubWindows();
        }
        o.errors << errors;
        walked.push_back(std::move(o));
    }
    ui::SetErrorReporter(&ShowErrorReport);
    return walked;
}

} // namespace

// Each reachable window and the editor it opens with "Modifica": the frame it
// opens in is its design's size, whatever its layout asks; every text it
// shows at that size can be read whole (the designs' own narrow boxes are
// listed with their reasons); and a ribbon window whose grid is empty on
// opening is filled by its search before it is checked (by the searched
// windows' walk, or in a test of its own).
void ProgramScreens::windowsAndTheirEditors() const
{
    const std::vector<Opened> walked = walk();
    ASSERT_GE(walked.size(), 30u);
    for (const Opened& o : walked) {
        SCOPED_TRACE(o.name.toStdString());
        EXPECT_NEAR(o.size.width(), o.designed.width(), 2);
        EXPECT_NEAR(o.size.height(), o.designed.height(), 2);
    }

    QStringList misfits, stale;
    std::set<std::pair<QString, QString>> used;
    for (const Opened& o : walked) {
        for (const QString& e : o.errors) misfits << o.name + QStringLiteral(" error: ") + e;
        for (const test::Misfit& m : o.misfits) {
            const auto key = std::make_pair(o.name, m.control);
            if (KnownMisfits().count(key)) {
                used.insert(key);
                continue;
            }
            misfits << m.line(o.name);
        }
    }
    for (const auto& [key, why] : KnownMisfits())
        if (!used.count(key)) stale << key.first + u' ' + key.second;
    EXPECT_TRUE(misfits.isEmpty()) << misfits.size() << " texts do not fit:\n"
                                   << misfits.join(u'\n').toStdString();
    EXPECT_TRUE(stale.isEmpty()) << "known misfits that fit now: " << stale.join(QStringLiteral(", ")).toStdString();

    QSet<QString> ribbon, searched;
    for (const CommandEntry& c : CommandTable())
        if (c.action == CommandAction::OpenForm && c.form) ribbon.insert(QString::fromLatin1(c.formName));
    for (const test::SearchedWindow& w : test::SearchedWindows()) searched.insert(QString::fromLatin1(w.name));
    for (const QString& w : test::SearchedElsewhere()) searched.insert(w);
    QStringList unchecked;
    for (const Opened& o : walked)
        if (ribbon.contains(o.name) && !o.emptyGrids.isEmpty() && !searched.contains(o.name))
            unchecked << o.name + QStringLiteral(" (") + o.emptyGrids.join(QStringLiteral(", ")) + u')';
    EXPECT_TRUE(unchecked.isEmpty()) << "empty on opening and never searched: "
                                     << unchecked.join(QStringLiteral("; ")).toStdString();
}

// Editors reached from another window, or through a tool the walk above does
// not press, opened as a user opens them on the demo's record with the
// longest texts: what is cut only with such a record's data shows there.
namespace {

using test::ChooseItem;
using test::ClickToolButton;

void Settle() { QApplication::processEvents(); }

Variant LocalValue(const QString& sql)
{
    db::Recordset rs = LocalDb.OpenRecordset(sql, db::dbOpenSnapshot);
    return rs.IsEOF() ? Variant::Null() : rs.Fields().Item(0).Value();
}

QStringList ServerValues(const QString& sql)
{
    db::Recordset rs = SqlDb.OpenRecordset(sql, db::dbOpenSnapshot);
    QStringList out;
    if (rs && !rs.IsEOF())
        for (int c = 0; c < rs.Fields().Count(); ++c) out << CStr(rs.Fields().Item(c).Value());
    return out;
}

// The data row (from 1) of the grid whose shown texts are longest together.
int LongestRow(const ui::DataGrid* g)
{
    int best = 0, widest = -1;
    for (int r = 1; r < g->Rows(); ++r) {
        int width = 0;
        for (int c = 0; c < g->Cols(); ++c)
            if (!g->isColumnHidden(c)) width += int(g->TextMatrix(r, c).size());
        if (width > widest) widest = width, best = r;
    }
    return best;
}

// The data row whose cell under `heading` reads `text`; 0 when none does.
int RowWith(const ui::DataGrid* g, const QString& heading, const QString& text)
{
    for (int c = 0; c < g->Cols(); ++c)
        if (g->TextMatrix(0, c).compare(heading, Qt::CaseInsensitive) == 0)
            for (int r = 1; r < g->Rows(); ++r)
                if (g->TextMatrix(r, c) == text) return r;
    return 0;
}

// A click on a data row of the grid, scrolled into view first.
bool ClickRow(ui::DataGrid* g, int row, bool twice = false)
{
    if (row < 1 || row >= g->Rows()) return false;
    int col = 0;
    while (col < g->model()->columnCount() && g->isColumnHidden(col)) ++col;
    const QModelIndex i = g->model()->index(row - 1, col);
    g->scrollTo(i);
    Settle();
    const QPoint at = g->visualRect(i).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
    if (twice) QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
    Settle();
    return true;
}

void TypeInto(QLineEdit* e, const QString& text)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, text);
    Settle();
}

int IndexOfData(const QComboBox* c, const QVariant& data)
{
    for (int i = 0; i < c->count(); ++i)
        if (c->itemData(i).toString() == data.toString()) return i;
    return -1;
}

// A kind of the regularisation register, chosen from its list bar.
QWidget* RegularisationOfKind(QWidget* w, int kind)
{
    auto* reg = static_cast<invoicing::frmRegularizariFacturare*>(w);
    // The last month billed: the register opens on the month under way.
    ChooseItem(reg->cmbLuna, 9);
    // The group's heading in the list bar, then its item.
    for (QAbstractButton* heading : reg->lstMeniu->findChildren<QAbstractButton*>())
        if (heading->text() == reg->lstMeniu->itemText(kind / 10 - 1) && heading->isVisible())
            QTest::mouseClick(heading, Qt::LeftButton);
    Settle();
    QListWidget* list = reg->lstMeniu->groupList(kind / 10);
    QListWidgetItem* item = list ? list->item(kind % 10 - 1) : nullptr;
    if (!item) return nullptr;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    Settle();
    if (!ClickRow(reg->grid, LongestRow(reg->grid))) return nullptr;
    ClickToolButton(reg->ctToolBar2, invoicing::frmRegularizariFacturare::btnModifica);
    Settle();
    return ui::ExistingForm<invoicing::frmDateRegularizari>();
}

struct EditorOnRecord {
    const char* picture; // its gallery picture, without ".png"
    const char* window;  // the window the user opens it from
    std::function<QWidget*(QWidget*)> open;
};

const std::vector<EditorOnRecord>& EditorsOnRecords()
{
    static const std::vector<EditorOnRecord> table = {
        {"frmDateKet-modifica", "frmKet",
         [](QWidget* w) -> QWidget* {
             auto* reg = static_cast<meterdevices::frmKet*>(w);
             const QString longest = QStringLiteral(
                 "FROM OperBRANS AS O INNER JOIN NomBRANS AS N ON N.Cod=O.cod ORDER BY Len(O.model & '')+"
                 "Len(O.serie & '')+Len(O.MONTATOR & '')+Len(O.OBSERVATII & '')+Len(O.bvserie & '') DESC");
             const Variant plant = LocalValue(QStringLiteral("SELECT TOP 1 N.cod_pt ") + longest);
             const Variant name = LocalValue(QStringLiteral("SELECT TOP 1 N.Denumire ") + longest);
             ChooseItem(reg->cmbDate[0], IndexOfData(reg->cmbDate[0], CStr(plant)));
             TypeInto(reg->txtFind, CStr(name));
             if (!ClickRow(reg->msDataGrid, LongestRow(reg->msDataGrid))) return nullptr;
             ClickToolButton(reg->ctToolBar2, meterdevices::frmKet::btnModifica);
             Settle();
             return ui::ExistingForm<meterdevices::frmDateKet>();
         }},
        {"frmDateMicro-dosare", "frmDateMicro",
         [](QWidget* w) -> QWidget* {
             auto* reg = static_cast<disconnections::frmDateMicro*>(w);
             TypeInto(reg->txtFind, CStr(LocalValue(QStringLiteral(
                                        "SELECT TOP 1 A.Denumire FROM Microcentrale AS M INNER JOIN NomAsoc AS A "
                                        "ON A.Cod=M.cod ORDER BY Len(M.Nume & '') DESC"))));
             if (!ClickRow(reg->msDataGrid, LongestRow(reg->msDataGrid))) return nullptr;
             return reg;
         }},
        {"frmDateRegularizari-11", "frmRegularizariFacturare", [](QWidget* w) { return RegularisationOfKind(w, 11); }},
        {"frmDateRegularizari-12", "frmRegularizariFacturare", [](QWidget* w) { return RegularisationOfKind(w, 12); }},
        {"frmDateRegularizari-13", "frmRegularizariFacturare", [](QWidget* w) { return RegularisationOfKind(w, 13); }},
        {"frmDateRegularizari-21", "frmRegularizariFacturare", [](QWidget* w) { return RegularisationOfKind(w, 21); }},
        {"frmDateRegularizari-22", "frmRegularizariFacturare", [](QWidget* w) { return RegularisationOfKind(w, 22); }},
        {"frmDateRegularizari-23", "frmRegularizariFacturare", [](QWidget* w) { return RegularisationOfKind(w, 23); }},
        {"frmDateActAditional-modifica", "frmMembri",
         [](QWidget* w) -> QWidget* {
             auto* reg = static_cast<personnel::frmMembri*>(w);
             const QString longest = QStringLiteral(
                 "FROM Membri AS M INNER JOIN ACT_ADITIONAL AS A ON A.MEMBRI_ID=M.ID ORDER BY Len(A.CONTINUT & '')+"
                 "Len(M.NUME & '')+Len(M.PRENUME & '') DESC");
             const int row = RowWith(reg->msGrid, QStringLiteral("PRENUME"),
                                     CStr(LocalValue(QStringLiteral("SELECT TOP 1 M.PRENUME ") + longest)));
             if (!ClickRow(reg->msGrid, row) || !ClickRow(reg->gridCompletari, LongestRow(reg->gridCompletari)))
                 return nullptr;
             ClickToolButton(reg->ctToolBar3, personnel::frmMembri::acModifica);
             Settle();
             return ui::ExistingForm<personnel::frmDateActAditional>();
         }},
        {"frmDateConcediu-modifica", "frmMembri",
         [](QWidget* w) -> QWidget* {
             auto* reg = static_cast<personnel::frmMembri*>(w);
             if (!ClickRow(reg->msGrid, LongestRow(reg->msGrid)) ||
                 !ClickRow(reg->msDataGrid, LongestRow(reg->msDataGrid)))
                 return nullptr;
             ClickToolButton(reg->ctToolBar2, personnel::frmMembri::lvModifica);
             Settle();
             return ui::ExistingForm<personnel::frmDateConcediu>();
         }},
        {"frmDatePredariDocumente-modifica", "frmRegistratura",
         [](QWidget* w) -> QWidget* {
             auto* reg = static_cast<documents::frmRegistratura*>(w);
             const QString number = CStr(LocalValue(QStringLiteral(
                 "SELECT TOP 1 D.NrInreg FROM Documente AS D INNER JOIN predari AS P ON P.ID=D.ID "
                 "ORDER BY Len(P.COMPARTIMENT & '')+Len(P.OBSERVATII & '') DESC")));
             TypeInto(reg->txtFind, number);
             if (!ClickRow(reg->msGrid, RowWith(reg->msGrid, QStringLiteral("NrInreg"), number)) ||
                 !ClickRow(reg->msDataGrid, LongestRow(reg->msDataGrid)))
                 return nullptr;
             ClickToolButton(reg->ctToolBar2, documents::frmRegistratura::btnModifica);
             Settle();
             return ui::ExistingForm<documents::frmDatePredariDocumente>();
         }},
        {"frmDateNomPret-modifica", "frmNomenclator",
         [](QWidget* w) -> QWidget* {
             auto* reg = static_cast<masterdata::frmNomenclator*>(w);
             ClickToolButton(reg->ctToolBar1, masterdata::nomPreturi + 1);
             Settle();
             if (!ClickRow(reg->msGrid, LongestRow(reg->msGrid))) return nullptr;
             ClickToolButton(reg->ctToolBar2, masterdata::btnModifica);
             Settle();
             return ui::ExistingForm<masterdata::frmDateNomPret>();
         }},
        {"frmTitularAjutor-titular", "frmAjutoare",
         [](QWidget* w) -> QWidget* {
             auto* reg = static_cast<collections::frmAjutoare*>(w);
             const QStringList holder = ServerValues(QStringLiteral(
                 "SELECT Cod FROM Ajutoare WHERE DenLuna='cIan2026' ORDER BY "
                 "Len(Numtitaj)+Len(DenAsoc)+Len(Strada) DESC"));
             if (holder.isEmpty()) return nullptr;
             QTest::mouseClick(reg->optTip[0], Qt::LeftButton);
             ChooseItem(reg->cmbLuna, 0);
             ChooseItem(reg->cmbAnul, reg->cmbAnul->findText(QStringLiteral("2026")));
             TypeInto(reg->txtCod, holder[0]);
             QTest::mouseClick(reg->cmdCod, Qt::LeftButton);
             Settle();
             if (!ClickRow(reg->msGrid, LongestRow(reg->msGrid), true)) return nullptr;
             return ui::ExistingForm<collections::frmTitularAjutor>();
         }},
    };
    return table;
}

} // namespace

// Each editor opened on a long record: at its designed size, every text whole.
void ProgramScreens::editorsOnRecords(QStringList& misfits) const
{
    ui::MdiHost& host = ProgramScreens::host();
    QStringList errors;
    ui::SetErrorReporter([&](const QString& m, const QString& p, int n, const QString& d) {
        errors << QStringLiteral("%1.%2 %3 %4").arg(m, p).arg(n).arg(d);
    });
    const auto forms = Reachable();
    for (const EditorOnRecord& e : EditorsOnRecords()) {
        const QString name = QString::fromLatin1(e.picture);
        SCOPED_TRACE(name.toStdString());
        errors.clear();
        MessageRecorder boxes;
        const auto f = std::find_if(forms.begin(), forms.end(), [&](const auto& p) { return p.first == QLatin1String(e.window); });
        ASSERT_NE(f, forms.end()) << e.window;
        ui::KalvorForm* form = f->second();
        form->Run();
        Settle();
        QWidget* editor = e.open(form);
        if (!editor || !editor->isVisible()) {
            misfits << name + QStringLiteral(" did not open");
        } else {
            for (const test::Misfit& m : test::Misfits(editor)) misfits << m.line(name);
            QMdiSubWindow* frame = host.subWindowOf(editor);
            if (auto* k = qobject_cast<ui::KalvorForm*>(editor); k && frame) {
                EXPECT_NEAR(frame->width(), k->designWidth() / ui::TwipsPerPixel, 2);
                EXPECT_NEAR(frame->height(), k->designHeight() / ui::TwipsPerPixel, 2);
            }
            if (smallScreen()) misfits << Unreachable(host, editor, name);
            shown(frame ? static_cast<QWidget*>(frame) : editor)->grab().save(picture(name));
        }
        for (const MessageBoxRequest& b : boxes.boxes()) misfits << name + QStringLiteral(" box: ") + b.text;
        for (const QString& m : errors) misfits << name + QStringLiteral(" error: ") + m;
        host.mdiArea()->closeAllSubWindows();
        Settle();
    }
    ui::SetErrorReporter(&ShowErrorReport);
}

namespace {

// The town the demo was built from: its records with the longest texts.
const demo::Town& DemoTown()
{
    static const demo::Town t = demo::Town::Build(1, demo::DemoOptions().month);
    return t;
}

} // namespace

// The tenant editor on the tenants with the longest street (and the most
// rooms) and with the longest name: each through the list's "Cod" search and
// "Modifica", left with "&Iesire" before the next.
void ProgramScreens::tenantEditor(QStringList& misfits) const
{
    // The last three tenants are the register's gaps (no rooms, no plant).
    const demo::Town& t = DemoTown();
    const std::vector<demo::Tenant> tenants(t.tenants.begin(), t.tenants.end() - 3);
    auto street = [&](const demo::Tenant& n) { return t.blocks[std::size_t(n.block)].strada; };
    const std::function<qsizetype(const demo::Tenant&)> lengths[] = {
        [&](const demo::Tenant& n) { return street(n).size() * 10 + n.camere; },
        [](const demo::Tenant& n) { return n.denumire.size(); },
    };
    auto* b = ui::SharedForm<masterdata::frmNomenclator>();
    b->Run();
    ASSERT_TRUE(test::ClickToolButton(b->ctToolBar1, masterdata::nomLocatari + 1));
    QTest::mouseClick(b->Option2[1], Qt::LeftButton, {}, QPoint(8, b->Option2[1]->height() / 2));
    ASSERT_TRUE(b->Option2[1]->isChecked());
    bool first = true;
    for (const auto& length : lengths) {
        const demo::Tenant& n = *std::max_element(tenants.begin(), tenants.end(),
                                                  [&](const auto& x, const auto& y) { return length(x) < length(y); });
        SCOPED_TRACE(n.cod);
        b->txtFind->setFocus();
        QTest::keyClick(b->txtFind, Qt::Key_A, Qt::ControlModifier); // the last code typed is replaced
        QTest::keyClicks(b->txtFind, QString::number(n.cod));
        ASSERT_TRUE(test::ClickToolButton(b->ctToolBar2, masterdata::btnModifica));
        QApplication::processEvents();
        auto* e = ui::ExistingForm<masterdata::frmDateNomLoca>();
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(e->txtDate[8]->text(), QString::number(n.cod));
        ASSERT_EQ(e->txtDate[12]->text(), street(n));
        misfits << check(e, QStringLiteral("frmDateNomLoca %1").arg(n.cod),
                         first ? QStringLiteral("frmDateNomLoca-modifica") : QString());
        first = false;
        ASSERT_TRUE(test::ClickToolButton(e->ctToolBar1, 5));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(ui::ExistingForm<masterdata::frmDateNomLoca>(), nullptr);
    }
    b->close();
}

// The master-meter view on the association whose meters have the longest
// names (its own and its plant's) and on the private customer with the
// longest name, each typed into the code box and run with Enter, the
// meter's customers listed with its button.
void ProgramScreens::masterMeterView(QStringList& misfits) const
{
    FixedClock clock(QDate(2026, 11, 15)); // the view opens on October
    const demo::Town& t = DemoTown();
    const auto plant = [&](int i) { return t.plants[std::size_t(i)].denumire; };
    const demo::Association& a = *std::max_element(
        t.associations.begin(), t.associations.end(), [&](const auto& x, const auto& y) {
            return std::pair(x.valabil, x.denumire.size() + plant(x.plant).size()) <
                   std::pair(y.valabil, y.denumire.size() + plant(y.plant).size());
        });
    const demo::PrivateCustomer& p = *std::max_element(
        t.privates.begin(), t.privates.end(), [](const auto& x, const auto& y) {
            const auto billed = [](const demo::PrivateCustomer& c) { return !c.end.isValid() && c.start < QDate(2026, 10, 1); };
            return std::pair(billed(x), x.denumire.size()) < std::pair(billed(y), y.denumire.size());
        });
    auto* f = new metering::frmMamePui;
    f->Run();
    QApplication::processEvents();
    const struct {
        int cls;
        int cod;
        const char* picture;
    } runs[] = {{0, a.cod, "frmMamePui-asociatii"}, {1, p.cod, "frmMamePui-agenti"}};
    for (const auto& r : runs) {
        SCOPED_TRACE(r.cod);
        QRadioButton* option = f->optTip[std::size_t(r.cls)];
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2));
        ASSERT_TRUE(option->isChecked());
        f->txtCod->setFocus();
        QTest::keyClicks(f->txtCod, QString::number(r.cod));
        QTest::keyClick(f->txtCod, Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_EQ(f->txtDate[0]->text(), QString::number(r.cod));
        ASSERT_FALSE(f->txtDate[16]->text().isEmpty());
        QTest::mouseClick(f->cmdAbonati[1], Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_GT(f->msGridInfo->Rows(), 1);
        misfits << check(f, QStringLiteral("frmMamePui %1").arg(r.cod), QString::fromLatin1(r.picture));
    }
    f->close();
}

// Each window that fills only after a search, searched as a user searches it
// on the demo: after each search its grid holds rows and every text it
// shows, rows and headings included, fits.
void ProgramScreens::searchedWindows(QStringList& misfits) const
{
    FixedClock clock(QDate(2026, 11, 15)); // the month windows open on the demo's last months
    MessageRecorder boxes;
    QStringList errors;
    ui::SetErrorReporter([&](const QString& m, const QString& p, int n, const QString& d) {
        errors << QStringLiteral("%1.%2 %3 %4").arg(m, p).arg(n).arg(d);
    });
    for (const test::SearchedWindow& w : test::SearchedWindows()) {
        const QString name = QString::fromLatin1(w.name);
        SCOPED_TRACE(name.toStdString());
        FormFactory factory = nullptr;
        for (const CommandEntry& c : CommandTable())
            if (c.action == CommandAction::OpenForm && c.form && name == QLatin1String(c.formName)) factory = c.form;
        ASSERT_NE(factory, nullptr);
        ui::KalvorForm* form = factory();
        form->Run();
        QApplication::processEvents();
        test::SearchSteps steps;
        steps.expectBox = [&](const QString& text) {
            QList<MessageBoxRequest> shown = boxes.boxes();
            const auto it = std::find_if(shown.begin(), shown.end(), [&](const auto& b) { return b.text == text; });
            if (it == shown.end()) misfits << name + QStringLiteral(" showed no box ") + text;
            else shown.erase(it);
            boxes.clear();
            for (const MessageBoxRequest& b : shown) misfits << name + QStringLiteral(" box: ") + b.text;
        };
        steps.shown = [&](const QString& state) {
            QApplication::processEvents();
            bool rows = false;
            for (const ui::DataGrid* g : form->findChildren<ui::DataGrid*>())
                rows = rows || (g->isVisible() && g->Rows() > 1);
            if (!rows) misfits << state + QStringLiteral(" shows no row");
            misfits << check(form, state, state);
            for (const MessageBoxRequest& b : boxes.boxes()) misfits << state + QStringLiteral(" box: ") + b.text;
            for (const QString& e : errors) misfits << state + QStringLiteral(" error: ") + e;
            boxes.clear();
            errors.clear();
        };
        w.search(form, steps);
        host().mdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ui::SetErrorReporter(&ShowErrorReport);
}

// Every window, in the theme the user chose: as it opens, with its editor;
// the main window around them; and the windows whose boxes fill only with a
// record or a search, opened as the user opens them on the demo's records
// with the longest texts. Each shows its texts whole, with no box on the
// way. One walk for each theme, each in a process of its own.
TEST_P(ProgramScreens, EveryWindowShowsItsTextsWhole)
{
    {
        SCOPED_TRACE("every window and its editor");
        windowsAndTheirEditors();
        host().mdiArea()->closeAllSubWindows();
        test::Flush();
    }
    const std::pair<const char*, std::function<void(QStringList&)>> parts[] = {
        // The main window itself, its ribbon, pane and status bar.
        {"the main window",
         [this](QStringList& m) {
             m << check(s_main, QStringLiteral("frmMDI"), QString());
             s_main->grab().save(picture(QStringLiteral("frmMDI")));
         }},
        {"editors on their longest records", [this](QStringList& m) { editorsOnRecords(m); }},
        {"the tenant editor", [this](QStringList& m) { tenantEditor(m); }},
        {"the master-meter view", [this](QStringList& m) { masterMeterView(m); }},
        {"the searched windows", [this](QStringList& m) { searchedWindows(m); }},
    };
    for (const auto& [what, part] : parts) {
        SCOPED_TRACE(what);
        MessageRecorder boxes;
        QStringList misfits;
        part(misfits);
        host().mdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(misfits.isEmpty()) << misfits.size() << " faults:\n" << misfits.join(u'\n').toStdString();
        EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().value(0).text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, ProgramScreens,
                         ::testing::Values(ScreenRun{2896, kWideScreen}, ScreenRun{2890, kWideScreen},
                                           ScreenRun{2894, kWideScreen}),
                         [](const ::testing::TestParamInfo<ScreenRun>& p) {
                             return ThemeName(p.param.theme).toStdString();
                         });
INSTANTIATE_TEST_SUITE_P(ScreenSizes, ProgramScreens,
                         ::testing::Values(ScreenRun{2896, QSize(1024, 768)}, ScreenRun{2896, QSize(1366, 768)}),
                         [](const ::testing::TestParamInfo<ScreenRun>& p) {
                             return SizeName(p.param.screen).toStdString();
                         });

// The main window, the personnel register maximised and the regularisation
// register on the small screens, as a user meets them there.
class SmallScreens : public ProgramScreens {};

namespace {

// A ribbon command clicked as a user clicks it: its tab, then its button.
void ClickCommand(frmMDI* main, int id)
{
    const test::RibbonPlace place = test::FindRibbonPlace(main, id);
    ASSERT_NE(place.button, nullptr) << "no ribbon button for " << id;
    QTest::mouseClick(main->RibbonBar()->tabBar(), Qt::LeftButton, {}, place.tab);
    test::Flush();
    ASSERT_TRUE(place.button->isVisible() && place.button->isEnabled()) << id;
    QTest::mouseClick(place.button, Qt::LeftButton);
    test::Flush();
}

// The main window maximised, as the user on a small screen leaves it; back
// to its normal size at the end.
struct MainMaximised {
    explicit MainMaximised(QWidget* main) : main(main)
    {
        main->showMaximized();
        test::Flush();
    }
    ~MainMaximised()
    {
        main->showNormal();
        test::Flush();
    }
    QWidget* main;
};

} // namespace

// The whole window, frame included, inside the screen's free area; at its
// designed size where that fits.
TEST_P(SmallScreens, MainWindowKeepsInsideTheFreeArea)
{
    const QRect free = s_main->screen()->availableGeometry();
    EXPECT_TRUE(free.contains(s_main->frameGeometry()))
        << "frame " << s_main->frameGeometry().x() << ',' << s_main->frameGeometry().y() << ' '
        << s_main->frameGeometry().width() << 'x' << s_main->frameGeometry().height() << " on a free area of "
        << free.width() << 'x' << free.height();
    const QMargins frame(s_main->geometry().left() - s_main->frameGeometry().left(),
                         s_main->geometry().top() - s_main->frameGeometry().top(), 0, 0);
    EXPECT_EQ(s_main->width(), std::min(1344, free.width() - 2 * frame.left()));
    EXPECT_EQ(s_main->height(), std::min(860, free.height() - frame.top() - frame.left()));
    // Fitted to the screen, the ribbon still shows its captions whole.
    test::Flush();
    s_main->grab().save(picture(QStringLiteral("frmMDI-ecran")));
    for (const kalvor::test::Misfit& m : kalvor::test::Misfits(s_main)) ADD_FAILURE() << m.line(QStringLiteral("frmMDI")).toStdString();
}

// "Personal" maximised by its title bar's button: the work area scrolls,
// and each button of the addenda's bar comes into view by its scroll bar.
TEST_P(SmallScreens, MaximisedPersonnelScrollsToItsAddendaButtons)
{
    const MainMaximised whole(s_main);
    ClickCommand(s_main, 60011);
    auto* reg = test::Visible<personnel::frmMembri>();
    ASSERT_NE(reg, nullptr);
    QMdiSubWindow* frame = host().subWindowOf(reg);
    ASSERT_NE(frame, nullptr);
    // Its title bar's maximise button, clicked.
    QStyleOptionTitleBar bar;
    bar.initFrom(frame);
    bar.subControls = QStyle::SC_All;
    bar.titleBarFlags = frame->windowFlags();
    bar.titleBarState = frame->windowState();
    bar.rect = QRect(0, 0, frame->width(), frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, frame));
    const QRect maximise = frame->style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarMaxButton, frame);
    ASSERT_TRUE(maximise.isValid());
    QTest::mouseClick(frame, Qt::LeftButton, {}, maximise.center());
    test::Flush();
    ASSERT_TRUE(frame->isMaximized()) << "flags " << std::hex << int(frame->windowFlags());
    QMdiArea* area = host().mdiArea();
    QWidget* seen = area->viewport();
    QList<QWidget*> buttons;
    for (QAction* a : reg->ctToolBar3->actions())
        if (QWidget* b = reg->ctToolBar3->widgetForAction(a); b && b->isVisible() && !a->text().isEmpty()) buttons << b;
    ASSERT_FALSE(buttons.isEmpty());
    const bool taller = frame->minimumHeight() > seen->height() || reg->height() > seen->height();
    if (taller) EXPECT_TRUE(area->verticalScrollBar()->isVisible()) << "no scroll bar";
    area->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    area->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    test::Flush();
    shown(frame)->grab().save(picture(QStringLiteral("frmMembri-maximizat")));
    for (QWidget* b : buttons) {
        const QRect r(b->mapTo(seen, QPoint(0, 0)), b->size());
        // Within the viewport, and not cut off by the window around it.
        const QRect inFrame(b->mapTo(frame, QPoint(0, 0)), b->size());
        EXPECT_TRUE(seen->rect().contains(r) && frame->rect().contains(inFrame))
            << b->property("text").toString().toStdString() << " at " << r.y() << " in a work area " << seen->height() << " high";
    }
    frame->showNormal();
    reg->close();
}

// "Repartitoare Regularizari", wider than the work area of a small screen,
// opens at its left: the work area unscrolled, its left labels in view.
TEST_P(SmallScreens, RegularisationsOpenWithTheirLeftInView)
{
    const MainMaximised whole(s_main);
    ClickCommand(s_main, 10032);
    auto* reg = test::Visible<invoicing::frmRegularizariFacturare>();
    ASSERT_NE(reg, nullptr);
    QMdiSubWindow* frame = host().subWindowOf(reg);
    ASSERT_NE(frame, nullptr);
    const QScrollBar* h = host().mdiArea()->horizontalScrollBar();
    QWidget* seen = host().mdiArea()->viewport();
    EXPECT_TRUE(!h->isVisible() || h->value() == h->minimum()) << "scrolled sideways by " << h->value() - h->minimum();
    EXPECT_GE(frame->x(), 0);
    int labels = 0;
    for (QLabel* l : reg->findChildren<QLabel*>()) {
        if (!l->isVisible() || l->text().isEmpty() || l->mapTo(reg, QPoint(0, 0)).x() > reg->width() / 4) continue;
        ++labels;
        const QRect r(l->mapTo(seen, QPoint(0, 0)), l->size());
        EXPECT_GE(r.left(), 0) << l->text().toStdString();
    }
    EXPECT_GT(labels, 0);
    shown(frame)->grab().save(picture(QStringLiteral("frmRegularizariFacturare-deschis")));
    reg->close();
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, SmallScreens,
                         ::testing::Values(ScreenRun{2896, QSize(1024, 768)}, ScreenRun{2896, QSize(1366, 768)}),
                         [](const ::testing::TestParamInfo<ScreenRun>& p) {
                             return SizeName(p.param.screen).toStdString();
                         });
