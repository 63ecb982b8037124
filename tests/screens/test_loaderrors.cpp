// An unexpected error in a window reaches the one error report: the box with
// the program's version that asks the user to tell the administrator, and the
// log line. Each window below is opened (or run) as a user does while a table
// it reads cannot be read; the window names itself and its handler in the
// report, stays open, and the same click works once the table reads again.
#include "app/frmPaneInfo.h"
#include "app/modErrors.h"
#include "collections/frmIncasariLunare.h"
#include "collections/frmRapoarteIncasari.h"
#include "disconnections/frmBloc.h"
#include "disconnections/frmDateMicro.h"
#include "disconnections/frmDetaliuMicro.h"
#include "documents/frmDatePredariDocumente.h"
#include "documents/frmNotificari.h"
#include "documents/frmRegistratura.h"
#include "masterdata/frmDateNomLoca.h"
#include "masterdata/frmDateNomPret.h"
#include "masterdata/frmNomenclator.h"
#include "meterdevices/frmDateKet.h"
#include "meterdevices/frmKet.h"
#include "platform/db/connection.h"
#include "platform/db/engine.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/mdihost.h"
#include "platform/ui/ribbongroup.h"
#include "platform/ui/toolbar.h"
#include "tests/common/userinput.h"
#include "tests/demo/demofixture.h"
#include "tests/screens/programwalk.h"

#include <QMdiArea>
#include <QPointer>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

#include <sqlite3.h>

#include <functional>

namespace kalvor::test
{
namespace
{

// The table a click finds unreadable, as when its file cannot be read: the
// database refuses every statement that reads it.
QString& UnreadableTable()
{
    static QString table;
    return table;
}

int Authorize(void*, int action, const char* table, const char*, const char*, const char*)
{
    const QString& unreadable = UnreadableTable();
    return action == SQLITE_READ && table && !unreadable.isEmpty() &&
                   unreadable.compare(QString::fromUtf8(table), Qt::CaseInsensitive) == 0
               ? SQLITE_DENY
               : SQLITE_OK;
}

// Every connection the program opens from now on asks before it reads.
void WatchReads()
{
    static const bool watching = [] {
        db::DBEngine::AddConnectionSetup(
            [](db::Connection& c) { sqlite3_set_authorizer(c.handle(), &Authorize, nullptr); });
        return true;
    }();
    (void)watching;
}

// Runs a user's click while the table (when one is named) cannot be read.
template <class F> void Click(const QString& table, F f)
{
    UnreadableTable() = table;
    f();
    UnreadableTable().clear();
}

// An error report made, as the reporter received it.
struct Report {
    QString module, procedure, description;
};

// The button of a ribbon command, its tab chosen as a user does.
QToolButton* RibbonButton(frmMDI* main, int id)
{
    ui::Ribbon* ribbon = main->RibbonBar();
    for (ui::RibbonTab* tab : ribbon->tabs())
        for (ui::RibbonGroup* group : tab->groups())
            for (ui::RibbonControl* control : group->controls()) {
                if (control->id() != id) continue;
                QTabBar* bar = ribbon->tabBar();
                for (int i = 0; i < bar->count(); ++i)
                    if (bar->tabText(i) == tab->caption())
                        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
                Flush();
                return ribbon->buttonOf(control);
            }
    ADD_FAILURE() << "no ribbon command " << id;
    return nullptr;
}

void ClickRibbon(frmMDI* main, int id)
{
    if (QToolButton* b = RibbonButton(main, id)) QTest::mouseClick(b, Qt::LeftButton);
    Flush();
}

void Leave(QWidget* form)
{
    if (!form) return;
    QWidget* keys =
        form->focusWidget() && form->isAncestorOf(form->focusWidget()) ? form->focusWidget() : form;
    QTest::keyClick(keys, Qt::Key_Escape);
    Flush();
}

QString Text(const Variant& v)
{
    return v.isNull() || v.isEmpty() ? QString() : CStr(v);
}

Variant Local(const QString& sql)
{
    db::Recordset rs = LocalDb.OpenRecordset(sql, db::dbOpenSnapshot);
    return rs.IsEOF() ? Variant::Null() : rs.Fields().Item(0).Value();
}

masterdata::frmNomenclator* Browser(frmMDI* main, int list)
{
    QTest::mouseClick(main->paneForm()->btnUtil[0], Qt::LeftButton);
    Flush();
    auto* b = Visible<masterdata::frmNomenclator>();
    if (b) ClickToolButton(b->ctToolBar1, list + 1);
    Flush();
    return b;
}

// A user's click in the program, in the window opened first (if any), while
// a table cannot be read (none: every table reads); answers the window it
// loaded or ran.
using Clicker = std::function<QWidget*(frmMDI*, QWidget*, const QString&)>;

// One window: what the user opens first, with the database readable
// (nothing for a window of the ribbon), and the click that reads it.
struct FailingWindow {
    const char* form;
    const char* procedure;
    QString table; // what the click cannot read
    std::function<QWidget*(frmMDI*)> before;
    Clicker click;
    bool saves = false; // the click saves, and closes the window once it can
};

template <class F> Clicker FromRibbon(int id)
{
    return [id](frmMDI* main, QWidget*, const QString& table) -> QWidget* {
        QToolButton* b = RibbonButton(main, id);
        if (!b) return nullptr;
        Click(table, [b] { QTest::mouseClick(b, Qt::LeftButton); });
        Flush();
        return Visible<F>();
    };
}

// A toolbar button of the window opened first; answers the window it shows.
template <class F> Clicker FromToolbar(const char* bar, int button)
{
    return [bar, button](frmMDI*, QWidget* first, const QString& table) -> QWidget* {
        if (!first) return nullptr;
        ui::ToolBar* tools = first->findChild<ui::ToolBar*>(QString::fromLatin1(bar));
        Click(table, [&] { EXPECT_TRUE(ClickToolButton(tools, button)); });
        Flush();
        return Visible<F>();
    };
}

// A click inside the window opened first, which it answers.
template <class F> Clicker InWindow(std::function<void(F*)> act)
{
    return [act](frmMDI*, QWidget* first, const QString& table) -> QWidget* {
        if (!first) return nullptr;
        Click(table, [&] { act(static_cast<F*>(first)); });
        Flush();
        return first;
    };
}

template <class F>
std::function<QWidget*(frmMDI*)> Opened(int id, std::function<void(F*)> then = {})
{
    return [id, then](frmMDI* main) -> QWidget* {
        ClickRibbon(main, id);
        F* f = Visible<F>();
        if (f && then) then(f);
        Flush();
        return f;
    };
}

const std::vector<FailingWindow>& FailingWindows()
{
    using namespace collections;
    using namespace disconnections;
    using namespace documents;
    using namespace masterdata;
    using namespace meterdevices;
    static const std::vector<FailingWindow> windows = {
        {"frmDateMicro", "Form_Load()", "NomAsoc", {}, FromRibbon<frmDateMicro>(10043)},
        {"frmBloc", "Form_Load()", "NomBloc", {}, FromRibbon<frmBloc>(30013)},
        {"frmKet", "Form_Load()", "NomPTCT", {}, FromRibbon<frmKet>(20022)},
        {"frmNotificari", "Form_Load()", "Notificari", {}, FromRibbon<frmNotificari>(10046)},
        {"frmDateNomLoca", "Form_Load()", "NomLoca",
         [](frmMDI* main) -> QWidget* {
             auto* b = Browser(main, nomLocatari);
             if (b) ClickGridRow(b->msGrid, 1);
             return b;
         },
         FromToolbar<frmDateNomLoca>("ctToolBar2", btnModifica)},
        {"frmDateNomPret", "Form_Load()", "NomPret",
         [](frmMDI* main) -> QWidget* {
             auto* b = Browser(main, nomPreturi);
             if (b) ClickGridRow(b->msGrid, 1);
             return b;
         },
         FromToolbar<frmDateNomPret>("ctToolBar2", btnModifica)},
        {"frmDatePredariDocumente", "Form_Load()", "Compartimente",
         Opened<frmRegistratura>(70011, [](frmRegistratura* f) { ClickGridRow(f->msDataGrid, 1); }),
         FromToolbar<frmDatePredariDocumente>("ctToolBar2", frmRegistratura::btnModifica)},
        // The windows that read when the user runs them.
        {"frmIncasariLunare", "ExecutaSQL", "RulajAsoc", Opened<frmIncasariLunare>(10012),
         InWindow<frmIncasariLunare>(
             [](frmIncasariLunare* f) { QTest::mouseClick(f->cmdCod, Qt::LeftButton); })},
        {"frmRapoarteIncasari", "Prelucrare", "RulajAsoc", Opened<frmRapoarteIncasari>(10044),
         InWindow<frmRapoarteIncasari>(
             [](frmRapoarteIncasari* f) { QTest::mouseClick(f->cmdPrelucrare, Qt::LeftButton); })},
        {"frmDateMicro", "PrintReport", "Microcentrale", Opened<frmDateMicro>(10043),
         InWindow<frmDateMicro>([](frmDateMicro* f) { ClickToolButton(f->ctToolBar1, 2); })},
        // The editors' saves.
        {"frmDetaliuMicro", "Salvare", "Microcentrale",
         [](frmMDI* main) -> QWidget* {
             ClickRibbon(main, 10043);
             auto* f = Visible<frmDateMicro>();
             if (!f) return nullptr;
             TypeIntoBox(
                 f->txtFind,
                 Text(Local(QStringLiteral("SELECT Denumire FROM NomAsoc WHERE Cod=5000225"))));
             Flush();
             ClickGridRow(f->msDataGrid, 1);
             ClickToolButton(f->ctToolBar2, frmDateMicro::btnModifica);
             Flush();
             return Visible<frmDetaliuMicro>();
         },
         FromToolbar<frmDetaliuMicro>("ctToolBar1", frmDetaliuMicro::btnSalvare), true},
        {"ketparts", "WriteRow", "OperBRANS",
         [](frmMDI* main) -> QWidget* {
             ClickRibbon(main, 20022);
             auto* f = Visible<frmKet>();
             if (!f) return nullptr;
             ClickGridRow(f->grid, 1);
             ClickGridRow(f->msDataGrid, 1);
             ClickToolButton(f->ctToolBar2, frmKet::btnModifica);
             Flush();
             return Visible<frmDateKet>();
         },
         FromToolbar<frmDateKet>("ctToolBar1", frmDateKet::btnSalvare), true},
    };
    return windows;
}

class LoadErrors : public DemoEnvironment
{
};

TEST_F(LoadErrors, AWindowThatCannotReadTellsTheErrorReportAndGoesOn)
{
    MessageRecorder boxes; // every box answered with its default button
    WatchReads();
    frmMDI* main = StartAndLogIn("admin", "kalvor");
    ASSERT_NE(main, nullptr);
    QList<Report> reports;
    ui::SetErrorReporter([&reports](const QString& module, const QString& procedure, int number,
                                    const QString& description) {
        reports.append({module, procedure, description});
        ShowErrorReport(module, procedure, number, description);
    });
    for (const FailingWindow& w : FailingWindows()) {
        SCOPED_TRACE(std::string(w.form) + ' ' + w.procedure);
        QWidget* first = w.before ? w.before(main) : nullptr;
        ASSERT_TRUE(!w.before || first);
        reports.clear();
        boxes.clear();
        QPointer<QWidget> shown = w.click(main, first, w.table);

        // One report, of this window and handler, with the engine's words.
        QStringList told;
        for (const Report& r : reports)
            if (r.module == QLatin1String(w.form) && r.procedure == QLatin1String(w.procedure))
                told << r.description;
        QStringList met;
        for (const Report& r : reports)
            met << r.module + u'.' + r.procedure + QStringLiteral(": ") + r.description;
        for (const MessageBoxRequest& b : boxes.boxes())
            met << b.title + QStringLiteral(": ") + b.text;
        EXPECT_EQ(told.size(), 1) << met.join(u'\n').toStdString();
        if (told.size() != 1) {
            main->mdiArea()->closeAllSubWindows();
            Flush();
            continue;
        }
        // The engine's words reach the user only through the report's box.
        const QString words = told[0].section(u'\n', -1);
        EXPECT_FALSE(words.isEmpty());
        bool reported = false;
        for (const MessageBoxRequest& b : boxes.boxes()) {
            if (b.title == ErrorBoxTitle()) {
                reported =
                    reported ||
                    b.text.contains(QStringLiteral("Procedura: %1\r\nModulul: %2")
                                        .arg(QLatin1String(w.procedure), QLatin1String(w.form)));
                continue;
            }
            EXPECT_FALSE(b.text.contains(words))
                << b.title.toStdString() << ": " << b.text.toStdString();
        }
        EXPECT_TRUE(reported);
        ASSERT_TRUE(shown && shown->isVisible()) << "the window stays open";

        // The same click with the table readable again: nothing to report.
        if (shown != first && !w.saves) Leave(shown);
        reports.clear();
        QPointer<QWidget> again = w.click(main, first, QString());
        if (w.saves)
            EXPECT_TRUE(!again || !again->isVisible()) << "the save closes the editor";
        else
            EXPECT_TRUE(again && again->isVisible());
        for (const Report& r : reports)
            ADD_FAILURE() << r.module.toStdString() << '.' << r.procedure.toStdString() << ": "
                          << r.description.toStdString();
        main->mdiArea()->closeAllSubWindows();
        Flush();
    }
    LeaveByIesire(main);
    ui::SetErrorReporter({});
}

} // namespace
} // namespace kalvor::test
