// An entry form saves under the record it was opened with. While it is open
// the user opens other windows from the ribbon, and they set the values a
// register hands to its entry form (the edit mode, the customer, the
// document, the employee, the month); closing one enables the register
// again, which moves them too. Each entry form is opened from its register
// on the demo, another window moves what it was handed, and the save still
// writes the record the form showed.
#include "disconnections/frmBloc.h"
#include "disconnections/frmDateMicro.h"
#include "disconnections/frmDetaliuMicro.h"
#include "documents/customerchoice.h"
#include "documents/frmContracte.h"
#include "documents/frmDateContracte.h"
#include "documents/frmDateNotificari.h"
#include "documents/frmDatePredariDocumente.h"
#include "documents/frmDateRegistratura.h"
#include "documents/frmNotificari.h"
#include "documents/frmRegistratura.h"
#include "invoicing/frmDateRegularizari.h"
#include "invoicing/frmRegularizariFacturare.h"
#include "meterdevices/frmDateKet.h"
#include "meterdevices/frmKet.h"
#include "personnel/frmDateActAditional.h"
#include "personnel/frmDateConcediu.h"
#include "personnel/frmDateMembri.h"
#include "personnel/frmMembri.h"
#include "personnel/staffstore.h"
#include "app/modDB.h"
#include "platform/sys/clock.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/listbar.h"
#include "platform/ui/mdihost.h"
#include "platform/ui/ribbongroup.h"
#include "platform/ui/toolbar.h"
#include "tests/common/errorreporter.h"
#include "tests/common/userinput.h"
#include "tests/demo/demofixture.h"
#include "tests/screens/programwalk.h"

#include <QComboBox>
#include <QListWidget>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace kalvor::test {
namespace {

Variant Local(const QString& sql)
{
    db::Recordset rs = LocalDb.OpenRecordset(sql, db::dbOpenSnapshot);
    return rs.IsEOF() ? Variant::Null() : rs.Fields().Item(0).Value();
}

QString Text(const Variant& v)
{
    return v.isNull() || v.isEmpty() ? QString() : CStr(v);
}

long Count(const QString& sql)
{
    return CLng(Local(sql));
}

// A command of the ribbon clicked as a user does: its tab, then its button.
void ClickRibbon(frmMDI* main, int id)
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
                QToolButton* button = ribbon->buttonOf(control);
                ASSERT_TRUE(button && button->isVisible() && button->isEnabled()) << id;
                QTest::mouseClick(button, Qt::LeftButton);
                Flush();
                return;
            }
    ADD_FAILURE() << "no ribbon command " << id;
}

// Esc in a window, as a user leaves it.
void Leave(QWidget* form)
{
    ASSERT_NE(form, nullptr);
    QPointer<QWidget> alive = form;
    QWidget* keys = form->focusWidget() && form->isAncestorOf(form->focusWidget()) ? form->focusWidget() : form;
    QTest::keyClick(keys, Qt::Key_Escape);
    Flush();
    EXPECT_TRUE(!alive || !alive->isVisible()) << form->objectName().toStdString();
}

// Types into a box as a user does; what was there goes (selected from its
// end to its start, then deleted).
void Type(QWidget* box, const QString& text)
{
    QWidget* keys = box;
    if (auto* combo = qobject_cast<QComboBox*>(box); combo && combo->lineEdit()) keys = combo->lineEdit();
    keys->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(keys, Qt::Key_End);
    QTest::keyClick(keys, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClick(keys, Qt::Key_Delete);
    QTest::keyClicks(keys, text);
    Flush();
}

void Press(ui::ToolBar* bar, int button)
{
    ASSERT_TRUE(ClickToolButton(bar, button)) << bar->objectName().toStdString() << ' ' << button;
    Flush();
}

// Clicks a data row of a grid (1 is the first under the heading).
void ClickRow(ui::DataGrid* g, int row)
{
    int col = 0;
    while (col < g->model()->columnCount() && (g->isColumnHidden(col) || g->columnWidth(col) < 4))
        ++col;
    const QModelIndex at = g->model()->index(row - 1, col);
    g->scrollTo(at);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(at).center());
    Flush();
}

template <class F> F* Visible()
{
    F* f = ui::ExistingForm<F>();
    EXPECT_TRUE(f && f->isVisible());
    return f && f->isVisible() ? f : nullptr;
}

// The child window a click opened: the newest one that was not there before.
QWidget* Opened(frmMDI* main, const QList<QWidget*>& before)
{
    QWidget* found = nullptr;
    for (QWidget* f : main->childForms())
        if (!before.contains(f)) found = f;
    return found;
}

// Another register's "Adauga": the breakdown register opens its dialog, which
// the user leaves at once, then the register. Every register sets the edit
// mode so before it opens its dialog.
void AnotherRegisterAdds(frmMDI* main)
{
    QList<QWidget*> before = main->childForms();
    ClickRibbon(main, 30014);
    QWidget* breakdowns = Opened(main, before);
    ASSERT_NE(breakdowns, nullptr);
    before = main->childForms();
    Press(breakdowns->findChild<ui::ToolBar*>(QStringLiteral("ctToolBar1")), 1);
    ASSERT_EQ(EditMode, 1);
    Leave(Opened(main, before));
    Leave(breakdowns);
}

// Another window opened from the ribbon and left: closing it enables every
// child window again, the register under the entry form too.
void AnotherWindowOpensAndCloses(frmMDI* main)
{
    const QList<QWidget*> before = main->childForms();
    ClickRibbon(main, 30014);
    Leave(Opened(main, before));
}

// What the editor showed when it opened, for the checks after the save.
struct Shown {
    QString key;   // the record the editor was opened on
    QString other; // the record it belongs to, or where the other window moved
    long rows = 0; // the rows of the list the checks count, before the save
};

// One entry form: how the user opens it from its register (answering what it
// showed), what another window does meanwhile, the user's edit with the save,
// the saved row's check, and what the user does next in the register.
struct EntryForm {
    const char* name;
    std::function<QWidget*(frmMDI*, Shown&)> open;
    std::function<void(frmMDI*, Shown&)> meanwhile;
    std::function<void(QWidget*)> save;
    std::function<void(const Shown&)> check;
    std::function<void(const Shown&)> next = {};
};

const QString kMark = QStringLiteral("~PASTRAT");

const std::vector<EntryForm>& EntryForms()
{
    using namespace disconnections;
    using namespace documents;
    using namespace invoicing;
    using namespace meterdevices;
    using namespace personnel;
    static const std::vector<EntryForm> forms = {
        // A dossier of BRATU ILEANA at association 5000225; the block window,
        // typed A13, moves the shared association to 5000125.
        {"frmDetaliuMicro",
         [](frmMDI* main, Shown& s) -> QWidget* {
             ClickRibbon(main, 10043);
             frmDateMicro* f = Visible<frmDateMicro>();
             if (!f) return nullptr;
             Type(f->txtFind, Text(Local(QStringLiteral("SELECT Denumire FROM NomAsoc WHERE Cod=5000225"))));
             Type(f->txtFindPers, QStringLiteral("BRATU ILEANA"));
             Press(f->ctToolBar2, frmDateMicro::btnModifica);
             frmDetaliuMicro* e = Visible<frmDetaliuMicro>();
             if (!e) return nullptr;
             EXPECT_EQ(e->txtDate[0]->text(), QStringLiteral("5000225"));
             EXPECT_EQ(e->txtDate[4]->text(), QStringLiteral("BRATU ILEANA"));
             s.key = QStringLiteral("5000225");
             s.rows = Count(QStringLiteral("SELECT Count(*) FROM Microcentrale WHERE cod=5000225"));
             return e;
         },
         [](frmMDI* main, Shown& s) {
             ClickRibbon(main, 30013);
             frmBloc* b = Visible<frmBloc>();
             ASSERT_NE(b, nullptr);
             Type(b->txtFind, QStringLiteral("A13"));
             ASSERT_EQ(CurrentCode, 5000125);
             s.other = QStringLiteral("5000125");
             Leave(b);
         },
         [](QWidget* w) {
             auto* e = static_cast<frmDetaliuMicro*>(w);
             Type(e->txtDate[10], QStringLiteral("4"));
             Type(e->txtDate[5], kMark);
             Press(e->ctToolBar1, frmDetaliuMicro::btnSalvare);
         },
         [](const Shown& s) {
             EXPECT_EQ(Text(Local(QStringLiteral("SELECT cod FROM Microcentrale WHERE strada=") + JetQuote(kMark))),
                       s.key);
             EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM Microcentrale WHERE cod=") + s.key), s.rows);
         },
         // The list still shows the association's dossiers, the saved one
         // among them, and "Modifica" opens the row the user clicks.
         [](const Shown& s) {
             frmDateMicro* f = Visible<frmDateMicro>();
             ASSERT_NE(f, nullptr);
             ASSERT_EQ(f->msDataGrid->Rows() - 1, s.rows);
             QStringList names;
             for (int r = 1; r < f->msDataGrid->Rows(); ++r) names << f->msDataGrid->TextMatrix(r, 6);
             EXPECT_TRUE(names.contains(QStringLiteral("BRATU ILEANA")));
             const int row = names.indexOf(QStringLiteral("BRATU ILEANA")) == 0 ? 2 : 1;
             ClickRow(f->msDataGrid, row);
             Press(f->ctToolBar2, frmDateMicro::btnModifica);
             frmDetaliuMicro* e = Visible<frmDetaliuMicro>();
             ASSERT_NE(e, nullptr);
             EXPECT_EQ(e->txtDate[0]->text(), s.key);
             EXPECT_EQ(e->txtDate[4]->text(), names[row - 1]);
             Leave(e);
         }},
        // A regularisation of October 2026 changed; the monthly collections
        // window, opened meanwhile, sets the shared month to November.
        {"frmDateRegularizari",
         [](frmMDI* main, Shown& s) -> QWidget* {
             ClickRibbon(main, 10032);
             frmRegularizariFacturare* f = Visible<frmRegularizariFacturare>();
             if (!f) return nullptr;
             QListWidget* kinds = f->lstMeniu->groupList(1);
             QTest::mouseClick(kinds->viewport(), Qt::LeftButton, {}, kinds->visualItemRect(kinds->item(0)).center());
             Flush();
             EXPECT_EQ(f->Month(), 10);
             ClickRow(f->grid, 1);
             s.key = Text(f->Data->Recordset()(QStringLiteral("cod")).Value());
             s.rows = Count(QStringLiteral("SELECT Count(*) FROM RegularizariAsoc WHERE luna=10 AND an=2026"));
             Press(f->ctToolBar2, frmRegularizariFacturare::btnModifica);
             return Visible<frmDateRegularizari>();
         },
         [](frmMDI* main, Shown&) {
             const QList<QWidget*> before = main->childForms();
             ClickRibbon(main, 10012);
             ASSERT_EQ(SelectedMonth, 11);
             Leave(Opened(main, before));
         },
         [](QWidget* w) {
             auto* e = static_cast<frmDateRegularizari*>(w);
             Type(e->txtDate[5], QStringLiteral("11,37"));
             Press(e->ctToolBar1, frmDateRegularizari::btnSalvare);
         },
         [](const Shown& s) {
             const QString row = QStringLiteral(" FROM RegularizariAsoc WHERE dif_i=11.37");
             EXPECT_EQ(Text(Local(QStringLiteral("SELECT luna") + row)), QStringLiteral("10"));
             EXPECT_EQ(Text(Local(QStringLiteral("SELECT an") + row)), QStringLiteral("2026"));
             EXPECT_EQ(Text(Local(QStringLiteral("SELECT cod") + row)), s.key);
             EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM RegularizariAsoc WHERE luna=10 AND an=2026")),
                       s.rows);
         }},
        // An operation of the connection "PT 1 CENTRU INC" changed; another
        // register's "Adauga" sets the shared mode to adding.
        {"frmDateKet",
         [](frmMDI* main, Shown& s) -> QWidget* {
             ClickRibbon(main, 20022);
             frmKet* f = Visible<frmKet>();
             if (!f) return nullptr;
             Type(f->txtFind, QStringLiteral("PT 1 CENTRU INC"));
             ClickRow(f->msDataGrid, 2);
             s.key = Text(f->Data->Recordset()(QStringLiteral("ID")).Value());
             s.rows = Count(QStringLiteral("SELECT Count(*) FROM OperBRANS WHERE cod=%1").arg(f->CurrentCode()));
             s.other = QString::number(f->CurrentCode());
             Press(f->ctToolBar2, frmKet::btnModifica);
             return Visible<frmDateKet>();
         },
         [](frmMDI* main, Shown&) { AnotherRegisterAdds(main); },
         [](QWidget* w) {
             auto* e = static_cast<frmDateKet*>(w);
             Type(e->txtDate[3], kMark);
             Press(e->ctToolBar1, frmDateKet::btnSalvare);
         },
         [](const Shown& s) {
             EXPECT_EQ(Text(Local(QStringLiteral("SELECT ID FROM OperBRANS WHERE OBSERVATII=") + JetQuote(kMark))),
                       s.key);
             EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM OperBRANS WHERE cod=") + s.other), s.rows);
         }},
        // The first contract of the first association changed; another
        // register's "Adauga" sets the shared mode to adding.
        {"frmDateContracte",
         [](frmMDI* main, Shown& s) -> QWidget* {
             ClickRibbon(main, 10041);
             frmContracte* f = Visible<frmContracte>();
             if (!f || !f->DataContracte->HasCurrentRecord()) return nullptr;
             db::Recordset rs = f->DataContracte->Recordset();
             s.key = Text(rs(QStringLiteral("NrContract")).Value());
             s.other = Text(rs(QStringLiteral("cod")).Value());
             s.rows = Count(QStringLiteral("SELECT Count(*) FROM Contracte WHERE cod=") + s.other);
             Press(f->ctToolBar2, frmContracte::btnModifica);
             return Visible<frmDateContracte>();
         },
         [](frmMDI* main, Shown&) { AnotherRegisterAdds(main); },
         [](QWidget* w) {
             auto* e = static_cast<frmDateContracte*>(w);
             Type(e->txtDate[4], kMark);
             Press(e->ctToolBar1, frmDateContracte::btnSalvare);
         },
         [](const Shown& s) {
             const QString row = QStringLiteral(" FROM Contracte WHERE OBSERVATII=") + JetQuote(kMark);
             EXPECT_EQ(Count(QStringLiteral("SELECT Count(*)") + row), 1);
             EXPECT_EQ(Text(Local(QStringLiteral("SELECT NrContract") + row)), s.key);
             EXPECT_EQ(Text(Local(QStringLiteral("SELECT cod") + row)), s.other);
             EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM Contracte WHERE cod=") + s.other), s.rows);
         }},
        // A new notice for the register's customer; the dossier window moves
        // the shared customer to association 5000125 and the user then asks
        // the form to start again ("Reincarc").
        {"frmDateNotificari",
         [](frmMDI* main, Shown& s) -> QWidget* {
             ClickRibbon(main, 10046);
             frmNotificari* f = Visible<frmNotificari>();
             if (!f) return nullptr;
             double code = 0;
             if (!f->Abonati->Current(&code, nullptr)) return nullptr;
             s.key = QString::number(qint64(code));
             s.rows = Count(QStringLiteral("SELECT Count(*) FROM Notificari WHERE cod=") + s.key);
             Press(f->ctToolBar2, frmNotificari::btnAdauga);
             frmDateNotificari* e = Visible<frmDateNotificari>();
             if (e) EXPECT_EQ(e->txtDate[0]->text(), s.key);
             return e;
         },
         [](frmMDI* main, Shown& s) {
             ClickRibbon(main, 10043);
             frmDateMicro* f = Visible<frmDateMicro>();
             ASSERT_NE(f, nullptr);
             Type(f->txtFind, Text(Local(QStringLiteral("SELECT Denumire FROM NomAsoc WHERE Cod=5000125"))));
             ASSERT_EQ(CurrentCode, 5000125);
             ASSERT_NE(s.key, QStringLiteral("5000125"));
             Leave(f);
         },
         [](QWidget* w) {
             auto* e = static_cast<frmDateNotificari*>(w);
             Press(e->ctToolBar1, frmDateNotificari::btnReincarc);
             Type(e->txtDate[2], kMark);
             Type(e->txtDate[3], QStringLiteral("120"));
             Press(e->ctToolBar1, frmDateNotificari::btnSalvare);
         },
         [](const Shown& s) {
             EXPECT_EQ(Text(Local(QStringLiteral("SELECT cod FROM Notificari WHERE nr_doc=") + JetQuote(kMark))),
                       s.key);
             EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM Notificari WHERE cod=") + s.key), s.rows + 1);
             EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM Notificari WHERE cod=5000125 AND nr_doc=") +
                             JetQuote(kMark)),
                       0);
         }},
        // Document 1499 changed; another register's "Adauga" sets the shared
        // mode to adding.
        {"frmDateRegistratura",
         [](frmMDI* main, Shown& s) -> QWidget* {
             ClickRibbon(main, 70011);
             frmRegistratura* f = Visible<frmRegistratura>();
             if (!f) return nullptr;
             Type(f->txtFind, QStringLiteral("1499"));
             s.key = Text(f->DataControl->Recordset()(QStringLiteral("NrInreg")).Value());
             EXPECT_EQ(s.key, QStringLiteral("1499"));
             s.rows = Count(QStringLiteral("SELECT Count(*) FROM Documente"));
             Press(f->ctToolBar1, frmRegistratura::btnModifica);
             return Visible<frmDateRegistratura>();
         },
         [](frmMDI* main, Shown&) { AnotherRegisterAdds(main); },
         [](QWidget* w) {
             auto* e = static_cast<frmDateRegistratura*>(w);
             Type(e->txtDate[1], kMark);
             Press(e->ctToolBar1, frmDateRegistratura::btnSalvare);
         },
         [](const Shown& s) {
             EXPECT_EQ(Text(Local(QStringLiteral("SELECT NrInreg FROM Documente WHERE EXPEDITOR=") + JetQuote(kMark))),
                       s.key);
             EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM Documente")), s.rows);
         }},
        // A hand-over of document 1497 added; the registry, usable again once
        // another window closed, moves to document 1496.
        {"frmDatePredariDocumente",
         [](frmMDI* main, Shown& s) -> QWidget* {
             ClickRibbon(main, 70011);
             frmRegistratura* f = Visible<frmRegistratura>();
             if (!f) return nullptr;
             Type(f->txtFind, QStringLiteral("1497"));
             s.key = Text(f->DataControl->Recordset()(QStringLiteral("ID")).Value());
             s.rows = Count(QStringLiteral("SELECT Count(*) FROM Predari WHERE ID=") + s.key);
             Press(f->ctToolBar2, frmRegistratura::btnAdauga);
             frmDatePredariDocumente* e = Visible<frmDatePredariDocumente>();
             if (e) EXPECT_EQ(e->txtDate[0]->text(), QStringLiteral("1497"));
             return e;
         },
         [](frmMDI* main, Shown& s) {
             AnotherWindowOpensAndCloses(main);
             frmRegistratura* f = Visible<frmRegistratura>();
             ASSERT_NE(f, nullptr);
             ASSERT_TRUE(f->isEnabled() && f->window()->isEnabled());
             Type(f->txtFind, QStringLiteral("1496"));
             s.other = Text(f->DataControl->Recordset()(QStringLiteral("ID")).Value());
             ASSERT_EQ(QString::number(CurrentDocumentId), s.other);
             ASSERT_NE(s.other, s.key);
         },
         [](QWidget* w) {
             auto* e = static_cast<frmDatePredariDocumente*>(w);
             Type(e->cmbCompartiment, QStringLiteral("SECRETARIAT"));
             Type(e->txtDate[2], kMark);
             Press(e->ctToolBar1, frmDatePredariDocumente::btnSalvare);
         },
         [](const Shown& s) {
             EXPECT_EQ(Text(Local(QStringLiteral("SELECT ID FROM Predari WHERE OBSERVATII=") + JetQuote(kMark))),
                       s.key);
             EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM Predari WHERE ID=") + s.key), s.rows + 1);
         }},
        // A leave day of SANDU VASILE added; the staff register, usable again
        // once another window closed, moves to another employee, and the user
        // asks the form to start again ("Reincarc").
        {"frmDateConcediu",
         [](frmMDI* main, Shown& s) -> QWidget* {
             ClickRibbon(main, 60011);
             frmMembri* f = Visible<frmMembri>();
             if (!f) return nullptr;
             Type(f->txtFind, QStringLiteral("SANDU"));
             s.key = QString::number(CurrentEmployeeId);
             s.rows = Count(QStringLiteral("SELECT Count(*) FROM CONCEDIU WHERE IDANGAJAT=") + s.key);
             Press(f->ctToolBar2, frmMembri::lvAdauga);
             frmDateConcediu* e = Visible<frmDateConcediu>();
             if (e) EXPECT_EQ(e->txtDate[0]->text(), s.key);
             return e;
         },
         [](frmMDI* main, Shown& s) {
             AnotherWindowOpensAndCloses(main);
             frmMembri* f = Visible<frmMembri>();
             ASSERT_NE(f, nullptr);
             Type(f->txtFind, QStringLiteral("MUNTEANU"));
             s.other = QString::number(CurrentEmployeeId);
             ASSERT_NE(s.other, s.key);
         },
         [](QWidget* w) {
             auto* e = static_cast<frmDateConcediu*>(w);
             Press(e->ctToolBar1, frmDateConcediu::btnReincarc);
             Type(e->txtDate[2], QStringLiteral("3"));
             Type(e->txtDate[3], kMark);
             Press(e->ctToolBar1, frmDateConcediu::btnSalvare);
         },
         [](const Shown& s) {
             EXPECT_EQ(Text(Local(QStringLiteral("SELECT IDANGAJAT FROM CONCEDIU WHERE NR_CERERE=") + JetQuote(kMark))),
                       s.key);
             EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM CONCEDIU WHERE IDANGAJAT=") + s.key), s.rows + 1);
         }},
        // An addendum of MUNTEANU EMIL changed; another register's "Adauga"
        // sets the shared mode to adding.
        {"frmDateActAditional",
         [](frmMDI* main, Shown& s) -> QWidget* {
             ClickRibbon(main, 60011);
             frmMembri* f = Visible<frmMembri>();
             if (!f) return nullptr;
             Type(f->txtFind, QStringLiteral("MUNTEANU"));
             if (!f->DataAct->HasCurrentRecord()) return nullptr;
             s.key = Text(f->DataAct->Recordset()(QStringLiteral("ID")).Value());
             s.other = QString::number(CurrentEmployeeId);
             s.rows = Count(QStringLiteral("SELECT Count(*) FROM ACT_ADITIONAL"));
             Press(f->ctToolBar3, frmMembri::acModifica);
             return Visible<frmDateActAditional>();
         },
         [](frmMDI* main, Shown&) { AnotherRegisterAdds(main); },
         [](QWidget* w) {
             auto* e = static_cast<frmDateActAditional*>(w);
             Type(e->txtDate[4], kMark);
             Press(e->ctToolBar1, frmDateActAditional::btnSalvare);
         },
         [](const Shown& s) {
             EXPECT_EQ(Text(Local(QStringLiteral("SELECT ID FROM ACT_ADITIONAL WHERE ELEMENT1=") + JetQuote(kMark))),
                       s.key);
             EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM ACT_ADITIONAL")), s.rows);
         }},
        // The employee DAVID MARIAN changed; another register's "Adauga" sets
        // the shared mode to adding.
        {"frmDateMembri",
         [](frmMDI* main, Shown& s) -> QWidget* {
             ClickRibbon(main, 60011);
             frmMembri* f = Visible<frmMembri>();
             if (!f) return nullptr;
             Type(f->txtFind, QStringLiteral("DAVID"));
             s.key = QString::number(CurrentEmployeeId);
             s.rows = Count(QStringLiteral("SELECT Count(*) FROM Membri"));
             Press(f->ctToolBar1, 2);
             return Visible<frmDateMembri>();
         },
         [](frmMDI* main, Shown&) { AnotherRegisterAdds(main); },
         [](QWidget* w) {
             auto* e = static_cast<frmDateMembri*>(w);
             Type(e->txtDate[5], kMark);
             Press(e->ctToolBar1, frmDateMembri::btnSalvare);
         },
         [](const Shown& s) {
             EXPECT_EQ(Text(Local(QStringLiteral("SELECT ID FROM Membri WHERE telefon=") + JetQuote(kMark))), s.key);
             EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM Membri")), s.rows);
         }},
    };
    return forms;
}

class EditorHandOver : public DemoEnvironment {};

TEST_F(EditorHandOver, EachEntryFormSavesTheRecordItShowedWhateverAnotherWindowSetMeanwhile)
{
    FixedClock clock(QDate(2026, 11, 15));
    MessageRecorder boxes; // every box answered with its default button
    ui::TaskDialogRecorder dialogs;
    frmMDI* main = StartAndLogIn("admin", "kalvor");
    ASSERT_NE(main, nullptr);
    InstallErrorReporter();
    for (const EntryForm& form : EntryForms()) {
        SCOPED_TRACE(form.name);
        const qsizetype seen = BoxesShown(boxes, dialogs).size();
        Shown shown;
        QWidget* editor = form.open(main, shown);
        ASSERT_NE(editor, nullptr);
        ASSERT_FALSE(shown.key.isEmpty());
        QPointer<QWidget> open = editor;
        form.meanwhile(main, shown);
        ASSERT_TRUE(open && open->isVisible() && open->isEnabled());
        form.save(editor);
        EXPECT_TRUE(!open || !open->isVisible()) << "the save closes the form";
        form.check(shown);
        if (form.next) form.next(shown);
        // Nothing to tell the user on the way.
        for (const MessageBoxRequest& b : BoxesShown(boxes, dialogs).mid(seen))
            ADD_FAILURE() << b.title.toStdString() << ": " << b.text.toStdString();
        main->mdiArea()->closeAllSubWindows();
        Flush();
    }
    // The program's own way out.
    QTimer::singleShot(0, main, [main] { main->RibbonBar()->findControl(4001)->trigger(); });
    QApplication::exec();
    Flush();
    RemoveErrorReporter();
}

} // namespace
} // namespace kalvor::test
