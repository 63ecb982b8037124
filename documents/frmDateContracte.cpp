/*
 * Adds or edits one contract on behalf of the register. Form_Load takes the mode, customer and
 * type into m_handed and the register's record into m_record, and the later steps work from these
 * instead of the shared values. Depending on the mode the boxes get defaults or the row's fields;
 * Form_Activate then locks them for a user without the right. Saving writes the boxes back through
 * SaveRow, after which the register is refreshed if it is still open and the dialog closes.
 */
#include "documents/frmDateContracte.h"

#include "app/modDB.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modInput.h"
#include "app/modUtil.h"
#include "documents/customerchoice.h"
#include "documents/formparts.h"
#include "documents/frmContracte.h"
#include "platform/db/recordset.h"
#include "platform/sys/clock.h"
#include "platform/sys/vbdate.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/toolbar.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

namespace kalvor::documents
{

namespace
{

const QString kForm = QStringLiteral("frmDateContracte");

// The boxes 2 to 9 and their columns.
const char* const kTextColumns[] = {"NrContract",          "Durata",  "OBSERVATII",      "NumeReprezentant",
                                    "FunctieReprezentant", "BiCi",    "CnpReprezentant", "Biblioraft"};

// A field that was never set counts as unticked; testing Null and Empty first keeps them away from
// CBool.
bool CheckedOf(const Variant& v)
{
    return !v.isNull() && !v.isEmpty() && CBool(v);
}

} // namespace

// Looks the name up by a condition such as Cod=5000001. A type without a table gives an empty
// name, and so does a lookup that answers Null, through TextOf.
QString CustomerName(int type, double code)
{
    const QString table = CustomerTable(type);
    if (table.isEmpty()) return {};
    return TextOf(DLookup(QStringLiteral("Denumire"), table, QStringLiteral("Cod=") + QString::number(qint64(code))));
}

frmDateContracte::frmDateContracte() : KalvorForm(6810, 4830)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Adauga inregistrare noua"));
    setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    setEnterAsTab(true);

    ctToolBar1 = new ui::ToolBar(this);
    ctToolBar1->setObjectName(QStringLiteral("ctToolBar1"));
    AddEntryButtons(ctToolBar1);

    // Label numbers do not follow the box numbers: Label1[6] names txtDate[2] and Label1[1] names
    // txtDate[4]. The pairs are made in the grid below, so the two must be moved together there.
    const char* labels[] = {"Abonat :",   "Obiectii contract :", "Reprezentant :",   "Functie :",
                            "Telefon :",  "email :",             "Numar contract :", "din data de :",
                            "Durata :",   "Biblioraft nr. :"};
    for (std::size_t i = 0; i < Label1.size(); ++i) {
        Label1[i] = new QLabel(QString::fromLatin1(labels[i]), this);
        Label1[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
    }
    for (std::size_t i = 0; i < txtDate.size(); ++i) {
        txtDate[i] = new QLineEdit(this);
        txtDate[i]->setObjectName(QStringLiteral("txtDate_%1").arg(i));
    }
    // Though not typed, these two are saved: SalveazaContract reads code and name back from the
    // boxes.
    ShownOnly({txtDate[0], txtDate[1]});
    txtData = new ui::DateEdit(this);
    txtData->setObjectName(QStringLiteral("txtData_0"));
    chkData[0] = new QCheckBox(QStringLiteral("Anexe la contract"), this);
    chkData[1] = new QCheckBox(QStringLiteral("Documente scanate in Arhiva"), this);
    for (std::size_t i = 0; i < 2; ++i)
        chkData[i]->setObjectName(QStringLiteral("chkData_%1").arg(i));

    auto* g = new QGridLayout;
    g->setVerticalSpacing(4);
    g->addWidget(Label1[0], 0, 0);
    g->addWidget(txtDate[0], 0, 1);
    g->addWidget(txtDate[1], 0, 2, 1, 3);
    g->addWidget(Label1[6], 1, 0);
    g->addWidget(txtDate[2], 1, 1);
    g->addWidget(Label1[7], 1, 2, Qt::AlignRight);
    g->addWidget(txtData, 1, 3);
    g->addWidget(Label1[8], 2, 0);
    g->addWidget(txtDate[3], 2, 1, 1, 2);
    g->addWidget(chkData[0], 2, 3, 1, 2);
    g->addWidget(Label1[1], 3, 0);
    g->addWidget(txtDate[4], 3, 1, 1, 4);
    g->addWidget(Label1[9], 4, 0);
    g->addWidget(txtDate[9], 4, 1);
    g->addWidget(Label1[2], 5, 0);
    g->addWidget(txtDate[5], 5, 1, 1, 4);
    g->addWidget(Label1[3], 6, 0);
    g->addWidget(txtDate[6], 6, 1, 1, 4);
    g->addWidget(Label1[4], 7, 0);
    g->addWidget(txtDate[7], 7, 1);
    g->addWidget(Label1[5], 7, 2, Qt::AlignRight);
    g->addWidget(txtDate[8], 7, 3, 1, 2);
    g->addWidget(chkData[1], 8, 1, 1, 4);
    g->setColumnStretch(1, 2);
    g->setColumnStretch(3, 2);
    g->setColumnStretch(4, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addWidget(ctToolBar1);
    layout->addLayout(g);
    layout->addStretch(1);

    connect(ctToolBar1, &ui::ToolBar::ButtonClick, this, &frmDateContracte::ToolbarClick);
}

// Asked anew at each use, because the register can be closed while the dialog stays open; callers
// must expect null.
frmContracte* frmDateContracte::registerForm() const
{
    return ui::ExistingForm<frmContracte>();
}

void frmDateContracte::Form_Load()
{
    // Text longer than its column is stopped at typing. Column i belongs to box i + 2, so
    // NrContract limits box 2 and Biblioraft box 9.
    if (frmContracte* r = registerForm())
        for (std::size_t i = 0; i < std::size(kTextColumns); ++i)
            LimitToFieldSize(r->DataContracte->Recordset(), txtDate[i + 2], QString::fromLatin1(kTextColumns[i]));
    // The order counts: the mode must be known before the record is taken, as it says whether a
    // row is added, and the record must be held before OpenByEditMode, whose modify branch reads
    // it.
    m_handed = TakeHandedValues();
    if (frmContracte* r = registerForm()) m_record.Take(r->DataContracte, m_handed.editMode == 1);
    OpenByEditMode(this, m_handed.editMode, [this] { fillAddDefaults(); }, [this] { IncarcaContract(); });
}

// Serves both the opening in add mode and Reincarc. Clearing comes first because it empties the
// code and name boxes as well.
void frmDateContracte::fillAddDefaults()
{
    GolesteCampuri();
    txtDate[0]->setText(QString::number(qint64(m_handed.code)));
    txtDate[3]->setText(QStringLiteral("nedeterminata"));
    txtData->SetValue(ui::DayNumberOf(2021, 4, 9));
    txtDate[1]->setText(CustomerName(m_handed.type, m_handed.code));
}

// A double click in the register opens the dialog even without the right, so the right is tested
// here and not just at the register's buttons.
void frmDateContracte::Form_Activate()
{
    frmContracte* r = registerForm();
    if (!r || r->verificaLOG()) return;
    // Makes ToolbarClick return at once, in addition to the buttons being turned off.
    m_viewOnly = true;
    EnterViewOnly(this, ctToolBar1, [this] { IncarcaContract(); }, {txtDate.begin(), txtDate.end()});
}

void frmDateContracte::GolesteCampuri()
{
    for (QLineEdit* box : txtDate)
        box->clear();
    // The bare mask is the editor's text for no date.
    txtData->SetText(QStringLiteral("__/__/____"));
}

// Fills the boxes from the held row, dropping whatever was typed. Without a row the boxes stay as
// they are.
void frmDateContracte::IncarcaContract()
{
    db::Recordset rs = m_record.Row();
    if (!rs) return;
    const Variant cod = rs(QStringLiteral("cod")).Value();
    txtDate[0]->setText(TextOf(cod));
    // With a Null code or a type that has no customer table the name box keeps its text.
    if (!cod.isNull() && CustomerTable(m_handed.type).size() > 0)
        txtDate[1]->setText(CustomerName(m_handed.type, CDbl(cod)));
    for (std::size_t i = 0; i < std::size(kTextColumns); ++i)
        txtDate[i + 2]->setText(TextOf(rs(QString::fromLatin1(kTextColumns[i])).Value()));
    chkData[0]->setChecked(CheckedOf(rs(QStringLiteral("ActAditional")).Value()));
    chkData[1]->setChecked(CheckedOf(rs(QStringLiteral("ActeScanate")).Value()));
    const Variant date = rs(QStringLiteral("DataContract")).Value();
    // The stored date is a day count with the time as its fraction; int keeps the day, so 44295.75
    // becomes 44295. Null and Empty give the editor's empty value.
    txtData->SetValue(date.isNull() || date.isEmpty() ? ui::DateEdit::kEmpty : int(CDbl(date)));
}

// Answers true once the row is stored and the date clean-up has run; ToolbarClick closes the
// dialog on that answer alone.
bool frmDateContracte::SalveazaContract()
{
    if (!CheckTypedInput(this)) return false;
    const bool saved = SaveRow(m_record, m_handed.editMode == 1, kForm,
                               QStringLiteral("SalveazaContract"), QStringLiteral("Contractul"), [this](db::Recordset& rs) {
        // The code is stored as a number, and Val turns the box's text into one.
        rs(QStringLiteral("cod")).SetValue(Variant(Val(Variant(txtDate[0]->text()))));
        // The name is copied into the contract, and the printed list takes it from there without
        // looking at the customer tables.
        rs(QStringLiteral("Denumire")).SetValue(Variant(txtDate[1]->text()));
        for (std::size_t i = 0; i < std::size(kTextColumns); ++i)
            rs(QString::fromLatin1(kTextColumns[i])).SetValue(Variant(txtDate[i + 2]->text()));
        // An empty editor stores Null straight away.
        const int day = txtData->Value();
        rs(QStringLiteral("DataContract")).SetValue(day < 0 ? Variant::Null() : Variant(VbDate{double(day)}));
        rs(QStringLiteral("ActAditional")).SetValue(Variant(chkData[0]->isChecked()));
        rs(QStringLiteral("ActeScanate")).SetValue(Variant(chkData[1]->isChecked()));
        rs(QStringLiteral("CALCULATOR")).SetValue(Variant(ComputerName()));
        // Set on edits as well as additions. The printed list is ordered by this field, so an
        // edited contract moves to its end.
        rs(QStringLiteral("DATAOPERARE")).SetValue(Variant(Now()));
    });
    if (!saved) return false;
    return ui::Trap(kForm, QStringLiteral("SalveazaContract"), [this] {
        // 31 December 1899 is day 1 of the date count. The statement covers the whole table, so
        // other contracts holding that day lose it too.
        m_record.Database().Execute(
            QStringLiteral("UPDATE Contracte Set DataContract=Null WHERE DataContract=#12/31/1899#"));
    });
}

void frmDateContracte::ToolbarClick(int button)
{
    if (m_viewOnly) return;
    if (button == btnSalvare) {
        // A mode other than adding or modifying has nothing to save, and the dialog stays open.
        if (m_handed.editMode != 1 && m_handed.editMode != 2) return;
        if (!SalveazaContract()) return;
        if (frmContracte* r = registerForm()) {
            // Trapped on its own because the row is already stored: the buttons are still set and
            // the dialog still closes when the refresh fails.
            ui::Trap(kForm, QStringLiteral("Salvare"), [r] { r->DataContracte->Refresh(); });
            // After a customer's first contract is added, this turns Modifica, Sterge and Scanate
            // on.
            r->ActiveazaButoane();
        }
        ui::LetEventsRun();
        close();
    } else if (button == btnReincarc) {
        // An unsaved addition goes back to its defaults: the customer's code
        // and name stay, so a save still stores them.
        ui::Trap(kForm, QStringLiteral("Reincarc"), [this] {
            if (m_handed.editMode == 1)
                fillAddDefaults();
            else if (m_handed.editMode == 2)
                IncarcaContract();
        });
    }
}

} // namespace kalvor::documents
