// An entry form saves under the record it was opened with. While it is open
// the user opens other windows from the ribbon, and they set the values a
// register hands to its entry form (the edit mode, the customer, the
// document, the employee, the month); closing one enables the register
// again, which moves them too. Each entry form is opened from its register
// on the demo, another window moves what it was handed, and the save still
// writes the record the form showed.
#include "app/frmDateUtilizatori.h"
#include "app/frmPaneInfo.h"
#include "app/frmUtilizatori.h"
#include "app/modDB.h"
#include "disconnections/frmBloc.h"
#include "disconnections/frmDateDebransari.h"
#include "disconnections/frmDateMicro.h"
#include "disconnections/frmDebransari.h"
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
#include "masterdata/frmDateNomLoca.h"
#include "masterdata/frmDateNomPret.h"
#include "masterdata/frmNomenclator.h"
#include "meterdevices/frmDateKet.h"
#include "meterdevices/frmDateNomKet.h"
#include "meterdevices/frmKet.h"
#include "personnel/frmDateActAditional.h"
#include "personnel/frmDateConcediu.h"
#include "personnel/frmDateMembri.h"
#include "personnel/frmMembri.h"
#include "personnel/staffstore.h"
#include "technical/frmAvarii.h"
#include "technical/frmCU.h"
#include "technical/frmDateAvarii.h"
#include "technical/frmDateCU.h"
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

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <stdexcept>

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
    ClickGridRow(g, row);
    Flush();
}

// The form of that class the user sees, which must be there.
template <class F> F* Present()
{
    F* f = Visible<F>();
    EXPECT_NE(f, nullptr);
    return f;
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
    ClickRibbonButton(main, 30014);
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
void AnotherWindowOpensAndCloses(frmMDI* main, int command = 30014)
{
    const QList<QWidget*> before = main->childForms();
    ClickRibbonButton(main, command);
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
             ClickRibbonButton(main, 10043);
             frmDateMicro* f = Present<frmDateMicro>();
             if (!f) return nullptr;
             Type(f->txtFind, Text(Local(QStringLiteral("SELECT Denumire FROM NomAsoc WHERE Cod=5000225"))));
             Type(f->txtFindPers, QStringLiteral("BRATU ILEANA"));
             Press(f->ctToolBar2, frmDateMicro::btnModifica);
             frmDetaliuMicro* e = Present<frmDetaliuMicro>();
             if (!e) return nullptr;
             EXPECT_EQ(e->txtDate[0]->text(), QStringLiteral("5000225"));
             EXPECT_EQ(e->txtDate[4]->text(), QStringLiteral("BRATU ILEANA"));
             s.key = QStringLiteral("5000225");
             s.rows = Count(QStringLiteral("SELECT Count(*) FROM Microcentrale WHERE cod=5000225"));
             return e;
         },
         [](frmMDI* main, Shown& s) {
             ClickRibbonButton(main, 30013);
             frmBloc* b = Present<frmBloc>();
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
             frmDateMicro* f = Present<frmDateMicro>();
             ASSERT_NE(f, nullptr);
             ASSERT_EQ(f->msDataGrid->Rows() - 1, s.rows);
             QStringList names;
             for (int r = 1; r < f->msDataGrid->Rows(); ++r) names << f->msDataGrid->TextMatrix(r, 6);
             EXPECT_TRUE(names.contains(QStringLiteral("BRATU ILEANA")));
             const int row = names.indexOf(QStringLiteral("BRATU ILEANA")) == 0 ? 2 : 1;
             ClickRow(f->msDataGrid, row);
             Press(f->ctToolBar2, frmDateMicro::btnModifica);
             frmDetaliuMicro* e = Present<frmDetaliuMicro>();
             ASSERT_NE(e, nullptr);
             EXPECT_EQ(e->txtDate[0]->text(), s.key);
             EXPECT_EQ(e->txtDate[4]->text(), names[row - 1]);
             Leave(e);
         }},
        // A regularisation of October 2026 changed; the monthly collections
        // window, opened meanwhile, sets the shared month to November.
        {"frmDateRegularizari",
         [](frmMDI* main, Shown& s) -> QWidget* {
             ClickRibbonButton(main, 10032);
             frmRegularizariFacturare* f = Present<frmRegularizariFacturare>();
             if (!f) return nullptr;
             QListWidget* kinds = f->lstMeniu->groupList(1);
             QTest::mouseClick(kinds->viewport(), Qt::LeftButton, {}, kinds->visualItemRect(kinds->item(0)).center());
             Flush();
             EXPECT_EQ(f->Month(), 10);
             ClickRow(f->grid, 1);
             s.key = Text(f->Data->Recordset()(QStringLiteral("cod")).Value());
             s.rows = Count(QStringLiteral("SELECT Count(*) FROM RegularizariAsoc WHERE luna=10 AND an=2026"));
             Press(f->ctToolBar2, frmRegularizariFacturare::btnModifica);
             return Present<frmDateRegularizari>();
         },
         [](frmMDI* main, Shown&) {
             const QList<QWidget*> before = main->childForms();
             ClickRibbonButton(main, 10012);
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
             ClickRibbonButton(main, 20022);
             frmKet* f = Present<frmKet>();
             if (!f) return nullptr;
             Type(f->txtFind, QStringLiteral("PT 1 CENTRU INC"));
             ClickRow(f->msDataGrid, 2);
             s.key = Text(f->Data->Recordset()(QStringLiteral("ID")).Value());
             s.rows = Count(QStringLiteral("SELECT Count(*) FROM OperBRANS WHERE cod=%1").arg(f->CurrentCode()));
             s.other = QString::number(f->CurrentCode());
             Press(f->ctToolBar2, frmKet::btnModifica);
             return Present<frmDateKet>();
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
             ClickRibbonButton(main, 10041);
             frmContracte* f = Present<frmContracte>();
             if (!f || !f->DataContracte->HasCurrentRecord()) return nullptr;
             db::Recordset rs = f->DataContracte->Recordset();
             s.key = Text(rs(QStringLiteral("NrContract")).Value());
             s.other = Text(rs(QStringLiteral("cod")).Value());
             s.rows = Count(QStringLiteral("SELECT Count(*) FROM Contracte WHERE cod=") + s.other);
             Press(f->ctToolBar2, frmContracte::btnModifica);
             return Present<frmDateContracte>();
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
             ClickRibbonButton(main, 10046);
             frmNotificari* f = Present<frmNotificari>();
             if (!f) return nullptr;
             double code = 0;
             if (!f->Abonati->Current(&code, nullptr)) return nullptr;
             s.key = QString::number(qint64(code));
             s.rows = Count(QStringLiteral("SELECT Count(*) FROM Notificari WHERE cod=") + s.key);
             Press(f->ctToolBar2, frmNotificari::btnAdauga);
             frmDateNotificari* e = Present<frmDateNotificari>();
             if (e) {
                 EXPECT_EQ(e->txtDate[0]->text(), s.key);
             }
             return e;
         },
         [](frmMDI* main, Shown& s) {
             ClickRibbonButton(main, 10043);
             frmDateMicro* f = Present<frmDateMicro>();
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
             ClickRibbonButton(main, 70011);
             frmRegistratura* f = Present<frmRegistratura>();
             if (!f) return nullptr;
             Type(f->txtFind, QStringLiteral("1499"));
             s.key = Text(f->DataControl->Recordset()(QStringLiteral("NrInreg")).Value());
             EXPECT_EQ(s.key, QStringLiteral("1499"));
             s.rows = Count(QStringLiteral("SELECT Count(*) FROM Documente"));
             Press(f->ctToolBar1, frmRegistratura::btnModifica);
             return Present<frmDateRegistratura>();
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
             ClickRibbonButton(main, 70011);
             frmRegistratura* f = Present<frmRegistratura>();
             if (!f) return nullptr;
             Type(f->txtFind, QStringLiteral("1497"));
             s.key = Text(f->DataControl->Recordset()(QStringLiteral("ID")).Value());
             s.rows = Count(QStringLiteral("SELECT Count(*) FROM Predari WHERE ID=") + s.key);
             Press(f->ctToolBar2, frmRegistratura::btnAdauga);
             frmDatePredariDocumente* e = Present<frmDatePredariDocumente>();
             if (e) {
                 EXPECT_EQ(e->txtDate[0]->text(), QStringLiteral("1497"));
             }
             return e;
         },
         [](frmMDI* main, Shown& s) {
             AnotherWindowOpensAndCloses(main);
             frmRegistratura* f = Present<frmRegistratura>();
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
             ClickRibbonButton(main, 60011);
             frmMembri* f = Present<frmMembri>();
             if (!f) return nullptr;
             Type(f->txtFind, QStringLiteral("SANDU"));
             s.key = QString::number(CurrentEmployeeId);
             s.rows = Count(QStringLiteral("SELECT Count(*) FROM CONCEDIU WHERE IDANGAJAT=") + s.key);
             Press(f->ctToolBar2, frmMembri::lvAdauga);
             frmDateConcediu* e = Present<frmDateConcediu>();
             if (e) {
                 EXPECT_EQ(e->txtDate[0]->text(), s.key);
             }
             return e;
         },
         [](frmMDI* main, Shown& s) {
             AnotherWindowOpensAndCloses(main);
             frmMembri* f = Present<frmMembri>();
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
             ClickRibbonButton(main, 60011);
             frmMembri* f = Present<frmMembri>();
             if (!f) return nullptr;
             Type(f->txtFind, QStringLiteral("MUNTEANU"));
             if (!f->DataAct->HasCurrentRecord()) return nullptr;
             s.key = Text(f->DataAct->Recordset()(QStringLiteral("ID")).Value());
             s.other = QString::number(CurrentEmployeeId);
             s.rows = Count(QStringLiteral("SELECT Count(*) FROM ACT_ADITIONAL"));
             Press(f->ctToolBar3, frmMembri::acModifica);
             return Present<frmDateActAditional>();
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
             ClickRibbonButton(main, 60011);
             frmMembri* f = Present<frmMembri>();
             if (!f) return nullptr;
             Type(f->txtFind, QStringLiteral("DAVID"));
             s.key = QString::number(CurrentEmployeeId);
             s.rows = Count(QStringLiteral("SELECT Count(*) FROM Membri"));
             Press(f->ctToolBar1, 2);
             return Present<frmDateMembri>();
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

// The program started on the demo as built and logged in, its clock fixed;
// every box is recorded and answered with its default button (or as
// scripted). The program's own way out ends each test.
class EditorHandOver : public DemoEnvironment
{
protected:
    void SetUp() override
    {
        // The tests mark, add and delete records of the demo.
        StartOnTheDemoAsBuilt();
        main = StartAndLogIn("admin", "kalvor");
        ASSERT_NE(main, nullptr);
        InstallErrorReporter();
    }
    void TearDown() override
    {
        if (!main) return;
        main->mdiArea()->closeAllSubWindows();
        Flush();
        LeaveByIesire(main);
        RemoveErrorReporter();
    }

    // The boxes met so far.
    qsizetype Seen() const { return BoxesShown(boxes, dialogs).size(); }
    // The boxes met since `seen`, as "title: text".
    QStringList Met(qsizetype seen) const
    {
        QStringList out;
        for (const MessageBoxRequest& m : BoxesShown(boxes, dialogs).mid(seen))
            out << m.title + QStringLiteral(": ") + m.text;
        return out;
    }

    FixedClock clock{QDate(2026, 11, 15)};
    MessageRecorder boxes;
    ui::TaskDialogRecorder dialogs;
    frmMDI* main = nullptr;
};

TEST_F(EditorHandOver, EachEntryFormSavesTheRecordItShowedWhateverAnotherWindowSetMeanwhile)
{
    for (const EntryForm& form : EntryForms()) {
        SCOPED_TRACE(form.name);
        const qsizetype seen = Seen();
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
}

// ---- The register moved to another record while its editor is open ----

// A value as text; a picture as its bytes.
QString Cell(const Variant& v)
{
    return v.type() == VarType::Binary ? QString::fromLatin1(v.binaryValue().toHex()) : Text(v);
}

// A row of a list as the register read it: each column's value as text.
using Snapshot = QList<std::pair<QString, QString>>;

Snapshot CurrentRow(ui::DataControl* rows)
{
    Snapshot s;
    if (!rows || !rows->HasCurrentRecord()) return s;
    const db::Recordset rs = rows->Recordset();
    for (int i = 0; i < rs.Fields().Count(); ++i) s.append({rs(i).Name().toLower(), Cell(rs(i).Value())});
    return s;
}

QString ValueIn(const Snapshot& s, const QString& column)
{
    for (const auto& [name, value] : s)
        if (name == column.toLower()) return value;
    ADD_FAILURE() << "no column " << column.toStdString();
    return {};
}

// The rows of `sql` whose columns hold what the snapshot holds (the columns
// the snapshot has and the rows have).
long Matching(const QString& sql, const Snapshot& s)
{
    db::Recordset rs = LocalDb.OpenRecordset(sql, db::dbOpenSnapshot);
    QHash<QString, int> at;
    for (int i = 0; i < rs.Fields().Count(); ++i) at.insert(rs(i).Name().toLower(), i);
    long found = 0;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        bool same = true;
        for (const auto& [name, value] : s)
            if (const auto i = at.constFind(name); i != at.constEnd() && Cell(rs(*i).Value()) != value) same = false;
        found += same;
    }
    rs.Close();
    return found;
}

// Replaces a box's text as a user does (a text area too).
void Retype(QWidget* box, const QString& text)
{
    if (auto* area = qobject_cast<QPlainTextEdit*>(box)) {
        area->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(area, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(area, Qt::Key_Delete);
        QTest::keyClicks(area, text);
        Flush();
        return;
    }
    Type(box, text);
}

const QString kMoved = QStringLiteral("~MUTAT");

// The name of an agent with at least `rows` rows in the table, whose name
// begins no other agent's, so that typing it finds that agent.
QString AgentWith(const QString& table, int rows, int skip = 0)
{
    db::Recordset rs = LocalDb.OpenRecordset(QStringLiteral("SELECT cod FROM ") + table +
                                                 QStringLiteral(" WHERE cod BETWEEN 1000001 AND 4999999 GROUP BY cod "
                                                                "HAVING Count(*)>=%1 ORDER BY cod")
                                                     .arg(rows),
                                             db::dbOpenSnapshot);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QString name =
            Text(Local(QStringLiteral("SELECT Denumire FROM NomPriv WHERE Cod=") + Text(rs(0).Value())));
        if (name.isEmpty() || Count(QStringLiteral("SELECT Count(*) FROM NomPriv WHERE Denumire LIKE ") +
                                    jetsql::JetLikeQuote(name, jetsql::LikeMatch::Start)) != 1)
            continue;
        if (skip-- == 0) return name;
    }
    ADD_FAILURE() << "no agent with " << rows << " rows in " << table.toStdString();
    return {};
}

// One editor opened on a record of its register to change it; before the
// save the user closes another window and moves the register to another
// record.
struct MovedEditor {
    const char* name;
    QString table;   // where the records live
    QStringList key; // the columns that tell the record apart
    // Opens the register as a user does and answers it, its list filled.
    std::function<QWidget*(frmMDI*)> open;
    // The list the editor changes: the register's grid and its data control.
    std::function<ui::DataGrid*(QWidget*)> grid;
    std::function<ui::DataControl*(QWidget*)> rows;
    // The user's "Modifica"; answers the editor it opened.
    std::function<QWidget*(QWidget*)> modify;
    // The user's edit and "Salvare", and the condition that finds what was typed.
    std::function<void(QWidget*)> save;
    QString saved;
    // The editor's box that shows a column of its record, and that column.
    std::function<QString(QWidget*)> shows;
    QString shown;
    // The move to another record: a click on the list's second row, unless
    // a click elsewhere moves the list (to another record it hangs on).
    std::function<void(QWidget*)> move = {};
};

template <class F> F* Of(QWidget* w)
{
    return static_cast<F*>(w);
}

ui::ToolBar* Bar(QWidget* form, const char* name)
{
    return form->findChild<ui::ToolBar*>(QString::fromLatin1(name));
}

// The register's first data row clicked.
QWidget* OnFirstRow(QWidget* reg, ui::DataGrid* grid)
{
    if (!reg) return nullptr;
    ClickRow(grid, 1);
    return reg;
}

// The browser of the information pane, opened by its button, on a list.
masterdata::frmNomenclator* Browser(frmMDI* main, int list)
{
    QTest::mouseClick(main->paneForm()->btnUtil[0], Qt::LeftButton);
    Flush();
    auto* b = Present<masterdata::frmNomenclator>();
    if (b) Press(b->ctToolBar1, list + 1);
    return b;
}

const std::vector<MovedEditor>& MovedEditors()
{
    using namespace disconnections;
    using namespace documents;
    using namespace invoicing;
    using namespace masterdata;
    using namespace meterdevices;
    using namespace personnel;
    using namespace technical;
    auto typed = [](auto box, const QString& text, int save) {
        return [box, text, save](QWidget* e) {
            QWidget* b = box(e);
            Retype(b, text);
            Press(Bar(e, "ctToolBar1"), save);
        };
    };
    const QString mark = QStringLiteral("='") + kMoved + u'\'';
    static const std::vector<MovedEditor> editors = {
        {"frmDateUtilizatori", QStringLiteral("Utilizatori"), {QStringLiteral("cod")},
         [](frmMDI* main) -> QWidget* {
             ClickRibbonButton(main, 80022);
             auto* f = Present<frmUtilizatori>();
             if (f) ClickRow(f->msGrid, 2); // not the one logged in
             return f;
         },
         [](QWidget* r) { return Of<frmUtilizatori>(r)->msGrid; },
         [](QWidget* r) { return Of<frmUtilizatori>(r)->Data1; },
         [](QWidget* r) -> QWidget* {
             Press(Of<frmUtilizatori>(r)->ctToolBar1, frmUtilizatori::btnModifica);
             return Present<frmDateUtilizatori>();
         },
         typed([](QWidget* e) { return Of<frmDateUtilizatori>(e)->txtDate[2]; }, kMoved,
               frmDateUtilizatori::btnSalvare),
         QStringLiteral("parola") + mark,
         [](QWidget* e) { return Of<frmDateUtilizatori>(e)->txtDate[1]->text(); }, QStringLiteral("Denumire"),
         [](QWidget* r) { ClickRow(Of<frmUtilizatori>(r)->msGrid, 3); }},
        {"frmDateRegularizari", QStringLiteral("RegularizariAsoc"),
         {QStringLiteral("luna"), QStringLiteral("an"), QStringLiteral("pt"), QStringLiteral("cod")},
         [](frmMDI* main) -> QWidget* {
             ClickRibbonButton(main, 10032);
             auto* f = Present<frmRegularizariFacturare>();
             if (!f) return nullptr;
             QListWidget* kinds = f->lstMeniu->groupList(1);
             QTest::mouseClick(kinds->viewport(), Qt::LeftButton, {}, kinds->visualItemRect(kinds->item(0)).center());
             Flush();
             return OnFirstRow(f, f->grid);
         },
         [](QWidget* r) { return Of<frmRegularizariFacturare>(r)->grid; },
         [](QWidget* r) { return Of<frmRegularizariFacturare>(r)->Data; },
         [](QWidget* r) -> QWidget* {
             Press(Of<frmRegularizariFacturare>(r)->ctToolBar2, frmRegularizariFacturare::btnModifica);
             return Present<frmDateRegularizari>();
         },
         typed([](QWidget* e) { return Of<frmDateRegularizari>(e)->txtDate[5]; }, QStringLiteral("22,41"),
               frmDateRegularizari::btnSalvare),
         QStringLiteral("dif_i=22.41"),
         [](QWidget* e) { return Of<frmDateRegularizari>(e)->txtDate[2]->text(); }, QStringLiteral("cod")},
        {"frmDateDebransari", QStringLiteral("CereriDebransare"), {QStringLiteral("cod")},
         [](frmMDI* main) -> QWidget* {
             ClickRibbonButton(main, 30042);
             auto* f = Present<frmDebransari>();
             return f ? OnFirstRow(f, f->msGrid) : nullptr;
         },
         [](QWidget* r) { return Of<frmDebransari>(r)->msGrid; },
         [](QWidget* r) { return Of<frmDebransari>(r)->DataControl; },
         [](QWidget* r) -> QWidget* {
             Press(Of<frmDebransari>(r)->ctToolBar1, 2);
             return Present<frmDateDebransari>();
         },
         typed([](QWidget* e) { return Of<frmDateDebransari>(e)->txtDate[11]; }, kMoved, 1),
         QStringLiteral("OBSERVATII") + mark,
         [](QWidget* e) { return Of<frmDateDebransari>(e)->txtDate[7]->text(); }, QStringLiteral("Solicitant")},
        // The dossiers of association 5000225.
        {"frmDetaliuMicro", QStringLiteral("Microcentrale"),
         {QStringLiteral("cod"), QStringLiteral("nume"), QStringLiteral("bloc"), QStringLiteral("apart")},
         [](frmMDI* main) -> QWidget* {
             ClickRibbonButton(main, 10043);
             auto* f = Present<frmDateMicro>();
             if (!f) return nullptr;
             Type(f->txtFind, Text(Local(QStringLiteral("SELECT Denumire FROM NomAsoc WHERE Cod=5000225"))));
             return OnFirstRow(f, f->msDataGrid);
         },
         [](QWidget* r) { return Of<frmDateMicro>(r)->msDataGrid; },
         [](QWidget* r) { return Of<frmDateMicro>(r)->Data; },
         [](QWidget* r) -> QWidget* {
             Press(Of<frmDateMicro>(r)->ctToolBar2, frmDateMicro::btnModifica);
             return Present<frmDetaliuMicro>();
         },
         typed([](QWidget* e) { return Of<frmDetaliuMicro>(e)->txtDate[5]; }, kMoved, frmDetaliuMicro::btnSalvare),
         QStringLiteral("strada") + mark,
         [](QWidget* e) { return Of<frmDetaliuMicro>(e)->txtDate[4]->text(); }, QStringLiteral("nume")},
        {"frmDateCU", QStringLiteral("Certificate"), {QStringLiteral("ID")},
         [](frmMDI* main) -> QWidget* {
             ClickRibbonButton(main, 30041);
             auto* f = Present<frmCU>();
             return f ? OnFirstRow(f, f->msGrid) : nullptr;
         },
         [](QWidget* r) { return Of<frmCU>(r)->msGrid; },
         [](QWidget* r) { return Of<frmCU>(r)->DataControl; },
         [](QWidget* r) -> QWidget* {
             Press(Of<frmCU>(r)->ctToolBar1, frmCU::btnModifica);
             return Present<frmDateCU>();
         },
         typed([](QWidget* e) { return Of<frmDateCU>(e)->txtDate[4]; }, kMoved, frmDateCU::btnSalvare),
         QStringLiteral("OBSERVATII") + mark,
         [](QWidget* e) { return Of<frmDateCU>(e)->txtDate[2]->text(); }, QStringLiteral("NUME")},
        {"frmDateAvarii", QStringLiteral("Avarii"),
         {QStringLiteral("DataInreg"), QStringLiteral("CodPT"), QStringLiteral("DenPT"), QStringLiteral("Ora_Start"),
          QStringLiteral("Blocuri")},
         [](frmMDI* main) -> QWidget* {
             ClickRibbonButton(main, 30014);
             auto* f = Present<frmAvarii>();
             return f ? OnFirstRow(f, f->msGrid) : nullptr;
         },
         [](QWidget* r) { return Of<frmAvarii>(r)->msGrid; },
         [](QWidget* r) { return Of<frmAvarii>(r)->DataControl; },
         [](QWidget* r) -> QWidget* {
             Press(Of<frmAvarii>(r)->ctToolBar1, frmAvarii::btnModifica);
             return Present<frmDateAvarii>();
         },
         typed([](QWidget* e) { return Of<frmDateAvarii>(e)->txtObservatii; }, kMoved, frmDateAvarii::btnSalvare),
         QStringLiteral("OBSERVATII") + mark,
         [](QWidget* e) { return Of<frmDateAvarii>(e)->txtBlocuri->toPlainText(); }, QStringLiteral("Blocuri")},
        {"frmDateNomLoca", QStringLiteral("NomLoca"), {QStringLiteral("cod")},
         [](frmMDI* main) -> QWidget* {
             auto* f = Browser(main, nomLocatari);
             return f ? OnFirstRow(f, f->msGrid) : nullptr;
         },
         [](QWidget* r) { return Of<frmNomenclator>(r)->msGrid; },
         [](QWidget* r) { return Of<frmNomenclator>(r)->DataControl; },
         [](QWidget* r) -> QWidget* {
             Press(Of<frmNomenclator>(r)->ctToolBar2, btnModifica);
             return Present<frmDateNomLoca>();
         },
         // "Reincarc" first: the tenant is saved by the code the form shows.
         [](QWidget* e) {
             auto* f = Of<frmDateNomLoca>(e);
             Press(f->ctToolBar1, btnReincarc);
             Type(f->txtDate[17], kMoved);
             Press(f->ctToolBar1, btnSalvare);
         },
         QStringLiteral("telefon") + mark,
         [](QWidget* e) { return Of<frmDateNomLoca>(e)->txtDate[7]->text(); }, QStringLiteral("denumire")},
        {"frmDateNomPret", QStringLiteral("NomPret"),
         {QStringLiteral("abonat"), QStringLiteral("tip_doc"), QStringLiteral("DATA_DOC"), QStringLiteral("data_fact"),
          QStringLiteral("pret_pt"), QStringLiteral("pret_ct")},
         // The first price was typed in twice: the third and fourth differ.
         [](frmMDI* main) -> QWidget* {
             auto* f = Browser(main, nomPreturi);
             if (f) ClickRow(f->msGrid, 3);
             return f;
         },
         [](QWidget* r) { return Of<frmNomenclator>(r)->msGrid; },
         [](QWidget* r) { return Of<frmNomenclator>(r)->DataControl; },
         [](QWidget* r) -> QWidget* {
             Press(Of<frmNomenclator>(r)->ctToolBar2, btnModifica);
             return Present<frmDateNomPret>();
         },
         typed([](QWidget* e) { return Of<frmDateNomPret>(e)->txtDate[1]; }, kMoved, btnSalvare),
         QStringLiteral("nr_doc") + mark,
         [](QWidget* e) { return Of<frmDateNomPret>(e)->txtDate[1]->text(); }, QStringLiteral("nr_doc"),
         [](QWidget* r) { ClickRow(Of<frmNomenclator>(r)->msGrid, 4); }},
        {"frmDateNomKet", QStringLiteral("NomBRANS"), {QStringLiteral("Cod")},
         [](frmMDI* main) -> QWidget* {
             ClickRibbonButton(main, 20022);
             auto* f = Present<frmKet>();
             return f ? OnFirstRow(f, f->grid) : nullptr;
         },
         [](QWidget* r) { return Of<frmKet>(r)->grid; },
         [](QWidget* r) { return Of<frmKet>(r)->DataControl; },
         [](QWidget* r) -> QWidget* {
             Press(Of<frmKet>(r)->ctToolBar1, frmKet::btnModifica);
             return Present<frmDateNomKet>();
         },
         typed([](QWidget* e) { return Of<frmDateNomKet>(e)->txtDate[7]; }, kMoved, frmDateNomKet::btnSalvare),
         QStringLiteral("OBSERVATII") + mark,
         [](QWidget* e) { return Of<frmDateNomKet>(e)->txtDate[3]->text(); }, QStringLiteral("Denumire")},
        // An operation of the first connection; the register moves to the
        // second connection, listing its operations.
        {"frmDateKet", QStringLiteral("OperBRANS"), {QStringLiteral("ID")},
         [](frmMDI* main) -> QWidget* {
             ClickRibbonButton(main, 20022);
             auto* f = Present<frmKet>();
             if (!f) return nullptr;
             ClickRow(f->grid, 1);
             return OnFirstRow(f, f->msDataGrid);
         },
         [](QWidget* r) { return Of<frmKet>(r)->msDataGrid; },
         [](QWidget* r) { return Of<frmKet>(r)->Data; },
         [](QWidget* r) -> QWidget* {
             Press(Of<frmKet>(r)->ctToolBar2, frmKet::btnModifica);
             return Present<frmDateKet>();
         },
         typed([](QWidget* e) { return Of<frmDateKet>(e)->txtDate[3]; }, kMoved, frmDateKet::btnSalvare),
         QStringLiteral("OBSERVATII") + mark,
         [](QWidget* e) { return Of<frmDateKet>(e)->txtDate[0]->text(); }, QStringLiteral("serie"),
         [](QWidget* r) { ClickRow(Of<frmKet>(r)->grid, 2); }},
        {"frmDateMembri", QStringLiteral("Membri"), {QStringLiteral("ID")},
         [](frmMDI* main) -> QWidget* {
             ClickRibbonButton(main, 60011);
             auto* f = Present<frmMembri>();
             return f ? OnFirstRow(f, f->msGrid) : nullptr;
         },
         [](QWidget* r) { return Of<frmMembri>(r)->msGrid; },
         [](QWidget* r) { return Of<frmMembri>(r)->DataControl; },
         [](QWidget* r) -> QWidget* {
             Press(Of<frmMembri>(r)->ctToolBar1, 2);
             return Present<frmDateMembri>();
         },
         typed([](QWidget* e) { return Of<frmDateMembri>(e)->txtDate[5]; }, kMoved, frmDateMembri::btnSalvare),
         QStringLiteral("telefon") + mark,
         [](QWidget* e) { return Of<frmDateMembri>(e)->txtDate[0]->text(); }, QStringLiteral("NUME")},
        // A leave day of the first employee; the register moves to the
        // second employee, listing that one's leave.
        {"frmDateConcediu", QStringLiteral("CONCEDIU"), {QStringLiteral("ID")},
         [](frmMDI* main) -> QWidget* {
             ClickRibbonButton(main, 60011);
             auto* f = Present<frmMembri>();
             if (!f) return nullptr;
             ClickRow(f->msGrid, 1);
             return OnFirstRow(f, f->msDataGrid);
         },
         [](QWidget* r) { return Of<frmMembri>(r)->msDataGrid; },
         [](QWidget* r) { return Of<frmMembri>(r)->Data; },
         [](QWidget* r) -> QWidget* {
             Press(Of<frmMembri>(r)->ctToolBar2, frmMembri::lvModifica);
             return Present<frmDateConcediu>();
         },
         typed([](QWidget* e) { return Of<frmDateConcediu>(e)->txtDate[3]; }, kMoved, frmDateConcediu::btnSalvare),
         QStringLiteral("NR_CERERE") + mark,
         [](QWidget* e) { return Of<frmDateConcediu>(e)->txtDate[3]->text(); }, QStringLiteral("NR_CERERE"),
         [](QWidget* r) { ClickRow(Of<frmMembri>(r)->msGrid, 2); }},
        {"frmDateActAditional", QStringLiteral("ACT_ADITIONAL"), {QStringLiteral("ID")},
         [](frmMDI* main) -> QWidget* {
             ClickRibbonButton(main, 60011);
             auto* f = Present<frmMembri>();
             if (!f) return nullptr;
             // An employee with two addenda.
             Type(f->txtFind, Text(Local(QStringLiteral("SELECT NUME FROM Membri WHERE ID=3"))));
             return OnFirstRow(f, f->gridCompletari);
         },
         [](QWidget* r) { return Of<frmMembri>(r)->gridCompletari; },
         [](QWidget* r) { return Of<frmMembri>(r)->DataAct; },
         [](QWidget* r) -> QWidget* {
             Press(Of<frmMembri>(r)->ctToolBar3, frmMembri::acModifica);
             return Present<frmDateActAditional>();
         },
         typed([](QWidget* e) { return Of<frmDateActAditional>(e)->txtDate[4]; }, kMoved,
               frmDateActAditional::btnSalvare),
         QStringLiteral("ELEMENT1") + mark,
         [](QWidget* e) { return Of<frmDateActAditional>(e)->txtDate[2]->text(); }, QStringLiteral("NR_ACT")},
        // A contract of an agent with two; the register moves to another
        // agent with contracts, reading that one's contracts instead.
        {"frmDateContracte", QStringLiteral("Contracte"), {QStringLiteral("cod"), QStringLiteral("NrContract")},
         [](frmMDI* main) -> QWidget* {
             ClickRibbonButton(main, 10041);
             auto* f = Present<frmContracte>();
             if (!f) return nullptr;
             ClickOption(f->Abonati->optTip[1]);
             Flush();
             Type(f->Abonati->txtFind, AgentWith(QStringLiteral("Contracte"), 2));
             return OnFirstRow(f, f->msDataGrid);
         },
         [](QWidget* r) { return Of<frmContracte>(r)->msDataGrid; },
         [](QWidget* r) { return Of<frmContracte>(r)->DataContracte; },
         [](QWidget* r) -> QWidget* {
             Press(Of<frmContracte>(r)->ctToolBar2, frmContracte::btnModifica);
             return Present<frmDateContracte>();
         },
         typed([](QWidget* e) { return Of<frmDateContracte>(e)->txtDate[4]; }, kMoved, frmDateContracte::btnSalvare),
         QStringLiteral("OBSERVATII") + mark,
         [](QWidget* e) { return Of<frmDateContracte>(e)->txtDate[2]->text(); }, QStringLiteral("NrContract"),
         [](QWidget* r) {
             Type(Of<frmContracte>(r)->Abonati->txtFind, AgentWith(QStringLiteral("Contracte"), 2, 1));
         }},
        // The notices of an agent who has two.
        {"frmDateNotificari", QStringLiteral("Notificari"),
         {QStringLiteral("cod"), QStringLiteral("DATA_DOC"), QStringLiteral("Sold")},
         [](frmMDI* main) -> QWidget* {
             ClickRibbonButton(main, 10046);
             auto* f = Present<frmNotificari>();
             if (!f) return nullptr;
             ClickOption(f->Abonati->optTip[1]);
             Flush();
             Type(f->Abonati->txtFind, AgentWith(QStringLiteral("Notificari"), 2));
             return OnFirstRow(f, f->msDataGrid);
         },
         [](QWidget* r) { return Of<frmNotificari>(r)->msDataGrid; },
         [](QWidget* r) { return Of<frmNotificari>(r)->DataNotificari; },
         [](QWidget* r) -> QWidget* {
             Press(Of<frmNotificari>(r)->ctToolBar2, frmNotificari::btnModifica);
             return Present<frmDateNotificari>();
         },
         typed([](QWidget* e) { return Of<frmDateNotificari>(e)->txtDate[5]; }, kMoved, frmDateNotificari::btnSalvare),
         QStringLiteral("OBSERVATII") + mark,
         [](QWidget* e) { return Of<frmDateNotificari>(e)->txtDate[2]->text(); }, QStringLiteral("nr_doc")},
        {"frmDateRegistratura", QStringLiteral("Documente"), {QStringLiteral("ID")},
         [](frmMDI* main) -> QWidget* {
             ClickRibbonButton(main, 70011);
             auto* f = Present<frmRegistratura>();
             return f ? OnFirstRow(f, f->msGrid) : nullptr;
         },
         [](QWidget* r) { return Of<frmRegistratura>(r)->msGrid; },
         [](QWidget* r) { return Of<frmRegistratura>(r)->DataControl; },
         [](QWidget* r) -> QWidget* {
             Press(Of<frmRegistratura>(r)->ctToolBar1, frmRegistratura::btnModifica);
             return Present<frmDateRegistratura>();
         },
         typed([](QWidget* e) { return Of<frmDateRegistratura>(e)->txtDate[1]; }, kMoved,
               frmDateRegistratura::btnSalvare),
         QStringLiteral("EXPEDITOR") + mark,
         [](QWidget* e) { return Of<frmDateRegistratura>(e)->txtDate[0]->text(); }, QStringLiteral("NrInreg")},
        // A hand-over of the document with ID 1, which has three; the
        // registry moves to another document, listing its hand-overs.
        {"frmDatePredariDocumente", QStringLiteral("Predari"),
         {QStringLiteral("ID"), QStringLiteral("DATAPREDARE"), QStringLiteral("COMPARTIMENT")},
         [](frmMDI* main) -> QWidget* {
             ClickRibbonButton(main, 70011);
             auto* f = Present<frmRegistratura>();
             if (!f) return nullptr;
             Type(f->txtFind, Text(Local(QStringLiteral("SELECT NrInreg FROM Documente WHERE ID=1"))));
             return OnFirstRow(f, f->msDataGrid);
         },
         [](QWidget* r) { return Of<frmRegistratura>(r)->msDataGrid; },
         [](QWidget* r) { return Of<frmRegistratura>(r)->Data; },
         [](QWidget* r) -> QWidget* {
             Press(Of<frmRegistratura>(r)->ctToolBar2, frmRegistratura::btnModifica);
             return Present<frmDatePredariDocumente>();
         },
         typed([](QWidget* e) { return Of<frmDatePredariDocumente>(e)->txtDate[2]; }, kMoved,
               frmDatePredariDocumente::btnSalvare),
         QStringLiteral("OBSERVATII") + mark,
         [](QWidget* e) { return Of<frmDatePredariDocumente>(e)->cmbCompartiment->currentText(); },
         QStringLiteral("COMPARTIMENT"),
         [](QWidget* r) {
             Type(Of<frmRegistratura>(r)->txtFind, Text(Local(QStringLiteral("SELECT NrInreg FROM Documente WHERE ID=5"))));
         }},
    };
    return editors;
}

TEST_F(EditorHandOver, EachEditorSavesTheRecordItShowedAfterTheUserMovedItsRegister)
{
    for (const MovedEditor& e : MovedEditors()) {
        SCOPED_TRACE(e.name);
        const qsizetype seen = Seen();
        const QString all = QStringLiteral("SELECT * FROM ") + e.table;
        QWidget* reg = e.open(main);
        ASSERT_NE(reg, nullptr);
        const Snapshot a = CurrentRow(e.rows(reg));
        ASSERT_FALSE(a.isEmpty());
        QWidget* editor = e.modify(reg);
        ASSERT_NE(editor, nullptr);
        QPointer<QWidget> open = editor;
        const QString showedA = e.shows(editor);
        EXPECT_EQ(showedA, ValueIn(a, e.shown));

        AnotherWindowOpensAndCloses(main, 30013); // the block window
        ASSERT_TRUE(reg->isEnabled() && reg->window()->isEnabled());
        if (e.move)
            e.move(reg);
        else
            ClickRow(e.grid(reg), 2);
        const Snapshot b = CurrentRow(e.rows(reg));
        if (!b.isEmpty()) {
            QStringList keyA, keyB;
            for (const QString& k : e.key) keyA << ValueIn(a, k), keyB << ValueIn(b, k);
            ASSERT_NE(keyA, keyB) << "the register stands on another record";
        }
        const long bRows = b.isEmpty() ? 0 : Matching(all, b);
        ASSERT_TRUE(open && open->isVisible() && open->isEnabled());
        EXPECT_EQ(e.shows(editor), showedA);

        e.save(editor);
        EXPECT_TRUE(!open || !open->isVisible()) << "the save closes the editor";
        // What was typed landed on the record the editor showed, and the
        // record the register stood on meanwhile is as it was.
        db::Recordset marked = LocalDb.OpenRecordset(all + QStringLiteral(" WHERE ") + e.saved, db::dbOpenSnapshot);
        ASSERT_EQ(marked.RecordCount(), 1);
        for (const QString& k : e.key) EXPECT_EQ(Text(marked(k).Value()), ValueIn(a, k)) << k.toStdString();
        marked.Close();
        if (!b.isEmpty()) {
            EXPECT_EQ(Matching(all, b), bRows);
        }

        // The next "Modifica" opens the row the user then clicks.
        ui::DataGrid* grid = e.grid(reg);
        ASSERT_GT(grid->Rows(), 1);
        ClickRow(grid, grid->Rows() > 2 ? 2 : 1);
        const Snapshot next = CurrentRow(e.rows(reg));
        ASSERT_FALSE(next.isEmpty());
        QWidget* again = e.modify(reg);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(e.shows(again), ValueIn(next, e.shown));
        Leave(again);

        for (const MessageBoxRequest& m : BoxesShown(boxes, dialogs).mid(seen))
            ADD_FAILURE() << m.title.toStdString() << ": " << m.text.toStdString();
        main->mdiArea()->closeAllSubWindows();
        Flush();
    }
}

// ---- Another workstation, and a register closed or changed meanwhile ----

// Another workstation's write: through a database handle of its own on the
// program's file, `column` of the rows of `table` whose `key` columns hold
// what `row` holds becomes `value`; answers how many rows it changed.
long ChangedElsewhere(const QString& table, const QStringList& key, const Snapshot& row, const QString& column,
                      const Variant& value)
{
    db::Database other = db::DBEngine::OpenDatabase(LocalDb.Name(), false, false, LocalDb.Connect());
    db::Recordset rs = other.OpenRecordset(QStringLiteral("SELECT * FROM ") + table, db::dbOpenDynaset);
    long changed = 0;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        bool same = true;
        for (const QString& k : key) same = same && Cell(rs(k).Value()) == ValueIn(row, k);
        if (!same) continue;
        rs.Edit();
        rs(column).SetValue(value);
        rs.Update();
        ++changed;
    }
    rs.Close();
    other.Close();
    return changed;
}

TEST_F(EditorHandOver, EachEditorRefusesToSaveOverItsRecordAnotherWorkstationChanged)
{
    for (const MovedEditor& e : MovedEditors()) {
        SCOPED_TRACE(e.name);
        const QString all = QStringLiteral("SELECT Count(*) FROM ") + e.table + QStringLiteral(" WHERE ");
        QWidget* reg = e.open(main);
        ASSERT_NE(reg, nullptr);
        const Snapshot a = CurrentRow(e.rows(reg));
        QWidget* editor = e.modify(reg);
        ASSERT_NE(editor, nullptr);
        QPointer<QWidget> open = editor;
        // Another workstation changes the column the user is about to type.
        const QString column = e.saved.section(u'=', 0, 0);
        const bool text = e.saved.contains(u'\'');
        const QString theirs = column + (text ? QStringLiteral("='~ALTUL'") : QStringLiteral("=7.77"));
        ASSERT_EQ(ChangedElsewhere(e.table, e.key, a, column, text ? Variant(QStringLiteral("~ALTUL")) : Variant(7.77)),
                  1);

        qsizetype seen = Seen();
        e.save(editor);
        QStringList met = Met(seen);
        ASSERT_EQ(met.size(), 1) << met.join(u'\n').toStdString();
        EXPECT_TRUE(met[0].contains(QStringLiteral("modificat")) && met[0].contains(QStringLiteral("alt calculator")))
            << met[0].toStdString();
        ASSERT_TRUE(open && open->isVisible()) << "the editor keeps what was typed";
        EXPECT_EQ(Count(all + e.saved), 0);
        EXPECT_EQ(Count(all + theirs), 1) << "the other workstation's change stays";

        // The second "Salvare", on what the user now knows, writes over it;
        // the price editor asks for the price to be opened again.
        seen = Seen();
        e.save(editor);
        met = Met(seen);
        if (QByteArray(e.name) == "frmDateNomPret") {
            EXPECT_EQ(met.size(), 1) << met.join(u'\n').toStdString();
            EXPECT_EQ(Count(all + e.saved), 0);
        } else {
            EXPECT_TRUE(met.isEmpty()) << met.join(u'\n').toStdString();
            EXPECT_TRUE(!open || !open->isVisible()) << "the save closes the editor";
            EXPECT_EQ(Count(all + e.saved), 1);
            EXPECT_EQ(Count(all + theirs), 0);
        }
        main->mdiArea()->closeAllSubWindows();
        Flush();
    }
}

// A save that met no box (`met`), closed its editor and wrote what was typed
// (`saved`) into the one record of `table` that `row` shows, told apart by
// its `key` columns.
void SavedWithoutABox(const QStringList& met, const QPointer<QWidget>& open, const QString& table,
                      const QString& saved, const QStringList& key, const Snapshot& row)
{
    EXPECT_TRUE(met.isEmpty()) << met.join(u'\n').toStdString();
    EXPECT_TRUE(!open || !open->isVisible()) << "the save closes the editor";
    db::Recordset marked = LocalDb.OpenRecordset(QStringLiteral("SELECT * FROM ") + table +
                                                     QStringLiteral(" WHERE ") + saved,
                                                 db::dbOpenSnapshot);
    EXPECT_EQ(marked.RecordCount(), 1);
    if (marked.RecordCount() == 1) {
        for (const QString& k : key) EXPECT_EQ(Cell(marked(k).Value()), ValueIn(row, k)) << k.toStdString();
    }
    marked.Close();
}

TEST_F(EditorHandOver, EachEditorSavesTheRecordItShowsAfterItsRegisterClosed)
{
    for (const MovedEditor& e : MovedEditors()) {
        SCOPED_TRACE(e.name);
        const qsizetype seen = Seen();
        QWidget* reg = e.open(main);
        ASSERT_NE(reg, nullptr);
        const Snapshot a = CurrentRow(e.rows(reg));
        QWidget* editor = e.modify(reg);
        ASSERT_NE(editor, nullptr);
        QPointer<QWidget> open = editor;
        const QString showed = e.shows(editor);

        AnotherWindowOpensAndCloses(main, 30013);
        Leave(reg);
        ASSERT_TRUE(open && open->isVisible() && open->isEnabled());
        EXPECT_EQ(e.shows(editor), showed);
        e.save(editor);
        SavedWithoutABox(Met(seen), open, e.table, e.saved, e.key, a);
        main->mdiArea()->closeAllSubWindows();
        Flush();
    }
}

// An editor whose record hangs on a row of its register's other list (the
// operation on its connection, the dossier on its association, the leave on
// its employee, the hand-over on its document): another workstation changes
// that row, the register reads that list again, and the save still writes
// the record, with no box.
struct ChildEditor {
    const char* name; // the editor of MovedEditors, opened and saved as there
    // The register's list the record hangs on.
    std::function<ui::DataControl*(QWidget*)> parents;
    QString parentTable;
    QStringList parentKey;
    QString parentColumn; // what the other workstation changes
    // The register reads the rows the record hangs on again, as a user
    // makes it, still listing the record's own.
    std::function<void(QWidget*, const Snapshot& parent)> reread;
    // Where the register stands before "Modifica", when not as in
    // MovedEditors.
    std::function<QWidget*(frmMDI*)> open = {};
};

// The item of a list whose text is `text`, letter case aside.
int ItemOf(QComboBox* list, const QString& text)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->itemText(i).trimmed().compare(text.trimmed(), Qt::CaseInsensitive) == 0) return i;
    ADD_FAILURE() << "no item " << text.toStdString();
    return 0;
}

const MovedEditor& MovedEditorNamed(const char* name)
{
    for (const MovedEditor& e : MovedEditors())
        if (QByteArray(e.name) == name) return e;
    throw std::out_of_range(name);
}

const std::vector<ChildEditor>& ChildEditors()
{
    using namespace disconnections;
    using namespace documents;
    using namespace meterdevices;
    using namespace personnel;
    static const std::vector<ChildEditor> editors = {
        // The connection's PT/CT picked in the register's list; an operation
        // of a connection that has a PT/CT.
        {"frmDateKet", [](QWidget* r) { return Of<frmKet>(r)->DataControl; }, QStringLiteral("NomBRANS"),
         {QStringLiteral("Cod")}, QStringLiteral("OBSERVATII"),
         [](QWidget* r, const Snapshot& parent) {
             auto* f = Of<frmKet>(r);
             const int pt = ValueIn(parent, QStringLiteral("cod_pt")).toInt();
             int item = -1;
             for (int i = 1; i < f->cmbDate[0]->count(); ++i)
                 if (f->cmbDate[0]->ItemData(i).toInt() == pt) item = i;
             ASSERT_GT(item, 0);
             ChooseItem(f->cmbDate[0], item);
         },
         [](frmMDI* main) -> QWidget* {
             ClickRibbonButton(main, 20022);
             auto* f = Present<frmKet>();
             if (!f) return nullptr;
             Type(f->txtFind, QStringLiteral("PT 1 CENTRU INC"));
             ClickRow(f->msDataGrid, 2);
             return f;
         }},
        // The district's list picked.
        {"frmDetaliuMicro", [](QWidget* r) { return Of<frmDateMicro>(r)->DataControl; }, QStringLiteral("NomAsoc"),
         {QStringLiteral("Cod")}, QStringLiteral("OBS"),
         [](QWidget* r, const Snapshot& parent) {
             auto* f = Of<frmDateMicro>(r);
             ChooseItem(f->cmbCartier, ItemOf(f->cmbCartier, ValueIn(parent, QStringLiteral("Cartier"))));
         }},
        // The switch of the staff who left clicked.
        {"frmDateConcediu", [](QWidget* r) { return Of<frmMembri>(r)->DataControl; }, QStringLiteral("Membri"),
         {QStringLiteral("ID")}, QStringLiteral("telefon"),
         [](QWidget* r, const Snapshot&) {
             QCheckBox* left = Of<frmMembri>(r)->chkPlecati;
             QTest::mouseClick(left, Qt::LeftButton, {}, QPoint(left->height() / 2, left->height() / 2));
             Flush();
         }},
        // The registry's list read again by its button.
        {"frmDatePredariDocumente", [](QWidget* r) { return Of<frmRegistratura>(r)->DataControl; },
         QStringLiteral("Documente"), {QStringLiteral("ID")}, QStringLiteral("OBSERVATII"),
         [](QWidget* r, const Snapshot&) {
             QTest::mouseClick(Of<frmRegistratura>(r)->cmdRefresh, Qt::LeftButton);
             Flush();
         }},
    };
    return editors;
}

TEST_F(EditorHandOver, AChangeElsewhereToTheRowARecordHangsOnIsNoStaleWrite)
{
    for (const ChildEditor& c : ChildEditors()) {
        SCOPED_TRACE(c.name);
        const MovedEditor& e = MovedEditorNamed(c.name);
        // The tests before, in the same run, may have saved the same text
        // into another record of the table: only this save's is looked for.
        const QString column = e.saved.section(u'=', 0, 0);
        LocalDb.Execute(QStringLiteral("UPDATE ") + e.table + QStringLiteral(" SET ") + column +
                        QStringLiteral("=NULL WHERE ") + e.saved);
        const qsizetype seen = Seen();
        QWidget* reg = c.open ? c.open(main) : e.open(main);
        ASSERT_NE(reg, nullptr);
        const Snapshot record = CurrentRow(e.rows(reg));
        const Snapshot parent = CurrentRow(c.parents(reg));
        ASSERT_FALSE(record.isEmpty());
        ASSERT_FALSE(parent.isEmpty());
        QWidget* editor = e.modify(reg);
        ASSERT_NE(editor, nullptr);
        QPointer<QWidget> open = editor;

        AnotherWindowOpensAndCloses(main, 30013);
        ASSERT_EQ(ChangedElsewhere(c.parentTable, c.parentKey, parent, c.parentColumn, QStringLiteral("~ALTUL")), 1);
        c.reread(reg, parent);
        ASSERT_TRUE(open && open->isVisible() && open->isEnabled());
        e.save(editor);

        SavedWithoutABox(Met(seen), open, e.table, e.saved, e.key, record);
        main->mdiArea()->closeAllSubWindows();
        Flush();
    }
}

TEST_F(EditorHandOver, TheOperationsListStandsOnTheSavedOperation)
{
    using namespace meterdevices;
    ClickRibbonButton(main, 20022);
    frmKet* f = Present<frmKet>();
    ASSERT_NE(f, nullptr);
    Type(f->txtFind, QStringLiteral("PT 1 CENTRU INC"));
    ASSERT_GT(f->msDataGrid->Rows(), 3);
    const auto current = [f] { return Text(f->Data->Recordset()(QStringLiteral("ID")).Value()); };

    // A changed operation, the list's second.
    ClickRow(f->msDataGrid, 2);
    const QString id = current();
    Press(f->ctToolBar2, frmKet::btnModifica);
    frmDateKet* e = Present<frmDateKet>();
    ASSERT_NE(e, nullptr);
    const QString serial = e->txtDate[0]->text();
    Type(e->txtDate[3], kMark);
    Press(e->ctToolBar1, frmDateKet::btnSalvare);
    EXPECT_EQ(current(), id);
    EXPECT_EQ(f->msDataGrid->Row(), 2);
    // "Modifica" at once opens it again.
    Press(f->ctToolBar2, frmKet::btnModifica);
    e = Present<frmDateKet>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->txtDate[0]->text(), serial);
    EXPECT_EQ(e->txtDate[3]->text(), kMark);
    Leave(e);

    // A new operation.
    Press(f->ctToolBar2, frmKet::btnAdauga);
    e = Present<frmDateKet>();
    ASSERT_NE(e, nullptr);
    Type(e->txtDate[0], QStringLiteral("~SERIE NOUA"));
    Press(e->ctToolBar1, frmDateKet::btnSalvare);
    EXPECT_EQ(current(), Text(Local(QStringLiteral("SELECT ID FROM OperBRANS WHERE serie='~SERIE NOUA'"))));
    Press(f->ctToolBar2, frmKet::btnModifica);
    e = Present<frmDateKet>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->txtDate[0]->text(), QStringLiteral("~SERIE NOUA"));
    Leave(e);

    const QStringList met = Met(0);
    EXPECT_TRUE(met.isEmpty()) << met.join(u'\n').toStdString();
}

TEST_F(EditorHandOver, ARecordDeletedInThisProgramIsSaidSoWithoutAnotherComputer)
{
    using namespace masterdata;
    using namespace meterdevices;
    // The operation open in its editor deleted through the register, and the
    // tenant through the browser; each save then tells it.
    struct Deleted {
        const char* name;
        std::function<QWidget*()> open;           // the editor, the register usable again
        std::function<void()> remove;             // the register's "Sterge", answered "DA"
        std::function<void(QWidget*)> save;       // the user's edit and "Salvare"
        QString record;                           // how the box names the record
    };
    QString tenant;
    const Deleted cases[] = {
        {"frmDateKet",
         [this]() -> QWidget* {
             ClickRibbonButton(main, 20022);
             frmKet* f = Present<frmKet>();
             if (!f) return nullptr;
             Type(f->txtFind, QStringLiteral("PT 1 CENTRU INC"));
             ClickRow(f->msDataGrid, 2);
             Press(f->ctToolBar2, frmKet::btnModifica);
             QWidget* e = Present<frmDateKet>();
             AnotherWindowOpensAndCloses(main, 30013);
             return e;
         },
         [this] {
             boxes.answer(vbYes);
             Press(Present<frmKet>()->ctToolBar2, frmKet::btnSterge);
         },
         [](QWidget* e) {
             Type(Of<frmDateKet>(e)->txtDate[3], kMark);
             Press(Of<frmDateKet>(e)->ctToolBar1, frmDateKet::btnSalvare);
         },
         QStringLiteral("Operatia")},
        {"frmDateNomLoca",
         [this, &tenant]() -> QWidget* {
             frmNomenclator* b = Browser(main, nomLocatari);
             if (!b) return nullptr;
             ClickRow(b->msGrid, 1);
             tenant = Text(b->DataControl->Recordset()(QStringLiteral("cod")).Value());
             Press(b->ctToolBar2, btnModifica);
             QWidget* e = Present<frmDateNomLoca>();
             AnotherWindowOpensAndCloses(main, 30013);
             return e;
         },
         [this] {
             boxes.answer(vbYes);
             Press(Present<frmNomenclator>()->ctToolBar2, btnSterge);
         },
         [](QWidget* e) {
             Type(Of<frmDateNomLoca>(e)->txtDate[17], kMark);
             Press(Of<frmDateNomLoca>(e)->ctToolBar1, btnSalvare);
         },
         QStringLiteral("Locatarul ")},
    };
    for (const Deleted& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* editor = c.open();
        ASSERT_NE(editor, nullptr);
        QPointer<QWidget> open = editor;
        qsizetype seen = Seen();
        c.remove();
        ASSERT_EQ(Met(seen).size(), 1) << "the question";
        ASSERT_TRUE(open && open->isVisible());

        seen = Seen();
        c.save(editor);
        const QList<MessageBoxRequest> met = BoxesShown(boxes, dialogs).mid(seen);
        ASSERT_EQ(met.size(), 1);
        EXPECT_EQ(met[0].title, QStringLiteral("Inregistrare stearsa"));
        EXPECT_TRUE(met[0].text.startsWith(c.record + (QByteArray(c.name) == "frmDateNomLoca" ? tenant : QString()) +
                                           QStringLiteral(" a fost sters(a) intre timp.")))
            << met[0].text.toStdString();
        EXPECT_FALSE(met[0].text.contains(QStringLiteral("calculator"))) << met[0].text.toStdString();
        EXPECT_TRUE(open && open->isVisible()) << "the editor keeps what was typed";
        // The user's next step: leaving the editor, which writes nothing.
        Leave(editor);
        main->mdiArea()->closeAllSubWindows();
        Flush();
    }
}

// ---- A register's own choice, whatever another window set meanwhile ----

// What this table types, apart from the rows the moved editors marked.
const QString kOwn = QStringLiteral("~PROPRIU");

// A register whose choice (its kind, its customer and type) lives in shared
// values other windows set too: the user makes the choice, another window
// opens and closes, then the register's own buttons act on its choice.
struct OwnChoice {
    const char* name;
    // Opens the register and makes its choice; answers the register.
    std::function<QWidget*(frmMDI*)> open;
    // Another window opened and left.
    std::function<void(frmMDI*)> meanwhile;
    // The user's buttons, with their checks.
    std::function<void(frmMDI*, QWidget*)> act;
    // The boxes the user meets on the way: a text each holds.
    QStringList boxes = {};
};

// A register of customers chosen on the agents and on one agent by name.
template <class F> F* OnAgent(frmMDI* main, int command, const QString& name)
{
    ClickRibbonButton(main, command);
    F* f = Present<F>();
    if (!f) return nullptr;
    ClickOption(f->Abonati->optTip[1]);
    Flush();
    Type(f->Abonati->txtFind, name);
    return f;
}

double CustomerCode(documents::CustomerChoice* c)
{
    double code = 0;
    EXPECT_TRUE(c->Current(&code, nullptr));
    return code;
}

const std::vector<OwnChoice>& OwnChoices()
{
    using namespace documents;
    using namespace invoicing;
    // The other registers of customers choose the associations when they open.
    auto another = [](int command) {
        return [command](frmMDI* main) {
            const QList<QWidget*> before = main->childForms();
            ClickRibbonButton(main, command);
            ASSERT_EQ(SelectedType, 0);
            Leave(Opened(main, before));
        };
    };
    auto regularisations = [](frmMDI* main) -> QWidget* {
        ClickRibbonButton(main, 10032);
        auto* f = Present<frmRegularizariFacturare>();
        if (!f) return nullptr;
        QListWidget* kinds = f->lstMeniu->groupList(1);
        QTest::mouseClick(kinds->viewport(), Qt::LeftButton, {}, kinds->visualItemRect(kinds->item(0)).center());
        Flush();
        ClickRow(f->grid, 1);
        return f;
    };
    // A new regularisation typed as a user does.
    auto typeRegularisation = [](frmDateRegularizari* e) {
        // A substation and an association of the nomenclatures (the list
        // also holds a dissolved association's row).
        const QString pt = Text(Local(QStringLiteral("SELECT Min(Cod) FROM NomPTCT")));
        const QString cod = Text(Local(QStringLiteral("SELECT Min(Cod) FROM NomAsoc")));
        for (const auto& [box, text] : std::initializer_list<std::pair<int, QString>>{
                 {0, pt}, {2, cod}, {4, QStringLiteral("1,5")}, {5, QStringLiteral("33,17")}, {6, QStringLiteral("9")}})
            Type(e->txtDate[std::size_t(box)], text);
        return cod;
    };
    static const std::vector<OwnChoice> choices = {
        // Regularisations of associations; the contract register sets the
        // shared kind to its own customer type.
        {"frmRegularizariFacturare", regularisations, another(10041),
         [typeRegularisation](frmMDI*, QWidget* reg) {
             auto* f = Of<frmRegularizariFacturare>(reg);
             const QString month = QStringLiteral(" FROM RegularizariAsoc WHERE luna=10 AND an=2026");
             const long rows = Count(QStringLiteral("SELECT Count(*)") + month);
             Press(f->ctToolBar2, frmRegularizariFacturare::btnAdauga);
             auto* e = Present<frmDateRegularizari>();
             ASSERT_NE(e, nullptr);
             QPointer<QWidget> open = e;
             const QString cod = typeRegularisation(e);
             Press(e->ctToolBar1, frmDateRegularizari::btnSalvare);
             EXPECT_TRUE(!open || !open->isVisible()) << "the save closes the form";
             EXPECT_EQ(Count(QStringLiteral("SELECT Count(*)") + month), rows + 1);
             EXPECT_EQ(Text(Local(QStringLiteral("SELECT cod") + month + QStringLiteral(" AND dif_i=33.17"))), cod);
             // The hand-over names the register's kind and month.
             Press(f->ctToolBar2, frmRegularizariFacturare::btnExport);
         },
         {QStringLiteral("rgAOct26.dbf")}},
        // The editor of a new regularisation, the register closed meanwhile:
        // it saves what it shows, under its own kind and month.
        {"frmDateRegularizari", regularisations, [](frmMDI*) {},
         [typeRegularisation](frmMDI* main, QWidget* reg) {
             const QString typed = QStringLiteral(" FROM RegularizariAsoc WHERE luna=10 AND an=2026 AND dif_i=33.17");
             const long rows = Count(QStringLiteral("SELECT Count(*)") + typed);
             Press(Of<frmRegularizariFacturare>(reg)->ctToolBar2, frmRegularizariFacturare::btnAdauga);
             auto* e = Present<frmDateRegularizari>();
             ASSERT_NE(e, nullptr);
             QPointer<QWidget> open = e;
             AnotherWindowOpensAndCloses(main, 30013);
             const QString cod = typeRegularisation(e);
             Leave(reg);
             ASSERT_TRUE(open && open->isVisible());
             Press(e->ctToolBar1, frmDateRegularizari::btnSalvare);
             EXPECT_TRUE(!open || !open->isVisible()) << "the save closes the form";
             EXPECT_EQ(Count(QStringLiteral("SELECT Count(*)") + typed), rows + 1);
             EXPECT_EQ(Text(Local(QStringLiteral("SELECT cod") + typed)), cod);
         }},
        // A new contract of an agent; the notice register moves the shared
        // customer to an association.
        {"frmContracte",
         [](frmMDI* main) -> QWidget* {
             return OnAgent<frmContracte>(main, 10041, AgentWith(QStringLiteral("Contracte"), 1));
         },
         another(10046),
         [](frmMDI*, QWidget* reg) {
             auto* f = Of<frmContracte>(reg);
             const QString code = QString::number(qint64(CustomerCode(f->Abonati)));
             Press(f->ctToolBar2, frmContracte::btnAdauga);
             auto* e = Present<frmDateContracte>();
             ASSERT_NE(e, nullptr);
             EXPECT_EQ(e->txtDate[0]->text(), code);
             Type(e->txtDate[4], kOwn);
             Press(e->ctToolBar1, frmDateContracte::btnSalvare);
             const QString row = QStringLiteral(" FROM Contracte WHERE OBSERVATII=") + JetQuote(kOwn);
             EXPECT_EQ(Text(Local(QStringLiteral("SELECT cod") + row)), code);
             EXPECT_EQ(Text(Local(QStringLiteral("SELECT Denumire") + row)),
                       Text(Local(QStringLiteral("SELECT Denumire FROM NomPriv WHERE Cod=") + code)));
         }},
        // A notice of an agent changed; the contract register sets the shared
        // customer type to the associations.
        {"frmNotificari",
         [](frmMDI* main) -> QWidget* {
             auto* f = OnAgent<frmNotificari>(main, 10046, AgentWith(QStringLiteral("Notificari"), 1));
             if (f) ClickRow(f->msDataGrid, 1);
             return f;
         },
         another(10041),
         [](frmMDI*, QWidget* reg) {
             auto* f = Of<frmNotificari>(reg);
             const QString code = QString::number(qint64(CustomerCode(f->Abonati)));
             const QString name = Text(Local(QStringLiteral("SELECT Denumire FROM NomPriv WHERE Cod=") + code));
             Press(f->ctToolBar2, frmNotificari::btnModifica);
             auto* e = Present<frmDateNotificari>();
             ASSERT_NE(e, nullptr);
             EXPECT_EQ(e->txtDate[1]->text(), name);
             Type(e->txtDate[5], kOwn);
             Press(e->ctToolBar1, frmDateNotificari::btnSalvare);
             const QString row = QStringLiteral(" FROM Notificari WHERE OBSERVATII=") + JetQuote(kOwn);
             EXPECT_EQ(Text(Local(QStringLiteral("SELECT cod") + row)), code);
             EXPECT_EQ(Text(Local(QStringLiteral("SELECT Denumire") + row)), name);
         }},
    };
    return choices;
}

TEST_F(EditorHandOver, EachRegisterActsOnItsOwnChoiceWhateverAnotherWindowSetMeanwhile)
{
    for (const OwnChoice& c : OwnChoices()) {
        SCOPED_TRACE(c.name);
        const qsizetype seen = Seen();
        QWidget* reg = c.open(main);
        ASSERT_NE(reg, nullptr);
        c.meanwhile(main);
        ASSERT_TRUE(reg->isVisible() && reg->isEnabled());
        c.act(main, reg);
        const QList<MessageBoxRequest> met = BoxesShown(boxes, dialogs).mid(seen);
        QStringList texts;
        for (const MessageBoxRequest& m : met) texts << m.title + QStringLiteral(": ") + m.text;
        EXPECT_EQ(met.size(), c.boxes.size()) << texts.join(u'\n').toStdString();
        for (qsizetype i = 0; i < std::min(met.size(), c.boxes.size()); ++i)
            EXPECT_TRUE(met[i].text.contains(c.boxes[i])) << texts[i].toStdString();
        main->mdiArea()->closeAllSubWindows();
        Flush();
    }
}

} // namespace
} // namespace kalvor::test
