/*
 * Edits one disconnection dossier of an association, either a new one or the row picked in the
 * list window frmDateMicro. On load the form takes the handed association code and edit mode,
 * fills the block combo from the server, then clears the boxes for mode 1 or loads the row for
 * mode 2. The toolbar drives the rest: a save validates the boxes, writes the row through
 * m_record, refreshes the list window and closes. The txtDate boxes, addressed by index, are the
 * shared state between loading, validating and saving. Validation has to come before the save,
 * which reads the numbers without testing them again.
 */
#include "disconnections/frmDetaliuMicro.h"

#include "app/modDB.h"
#include "app/modDateNumber.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modInput.h"
#include "app/modServer.h"
#include "app/modUtil.h"
#include "disconnections/dcshared.h"
#include "disconnections/frmDateMicro.h"
#include "platform/db/dao.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vbdate.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/enterkey.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/taskdialog.h"
#include "platform/ui/toolbar.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

namespace kalvor::disconnections
{

namespace
{

const QString kForm = QStringLiteral("frmDetaliuMicro");
const QColor kFocusBack(255, 234, 172);
// Both message tails start with a space because infoValidare joins them straight onto the field
// name, as in "DOSAR este un camp obligatoriu de completat."
const QString kMandatory = QStringLiteral(" este un camp obligatoriu de completat.");
const QString kNotNumber = QStringLiteral(" trebuie sa contina un numar.");
constexpr int kButtonId = 100;

// Null and Empty become an empty string before CStr is asked, so a column without a value shows as
// a blank box.
QString Text(const Variant& v)
{
    return v.isNull() || v.isEmpty() ? QString() : CStr(v);
}

// Null and Empty count as not ticked, so a row without a value in a yes/no column still loads.
bool Ticked(const Variant& v)
{
    return !v.isNull() && !v.isEmpty() && CBool(v);
}

// Gives the whole day of a date value and drops the time: serial 45000.75 becomes 45000. A missing
// date becomes kEmpty, which the save turns back into Null.
int DayOf(const Variant& v)
{
    if (v.isNull() || v.isEmpty()) return ui::DateEdit::kEmpty;
    return int(std::floor(CDate(v).serial));
}

// A code box: empty, or the "-1" of a dossier without a block, is no code.
Variant CodeOf(const QString& text)
{
    // Text that BoxNumber does not read as a whole number also ends as Null, so the caller cannot
    // tell it from an empty box.
    const QString t = text.trimmed();
    if (t.isEmpty() || t == u"-1") return Variant::Null();
    const std::optional<double> v = BoxNumber(t, true);
    return v ? Variant(int(*v)) : Variant::Null();
}

// One row of the number check: index points into txtDate, whole asks BoxNumber for an integer, and
// title and field are the heading and the red field name shown by infoValidare.
struct NumberBox {
    int index;
    bool whole;
    const char* title;
    const char* field;
};
// The number boxes the save reads, in the order of the form.
const NumberBox kNumbers[] = {
    {2, true, "Numarul dosarului de debransare trebuie sa fie un numar intreg", "DOSAR"},
    {3, true, "Numarul procesului verbal trebuie sa fie un numar intreg", "PROCES VERBAL"},
    {9, false, "Suprafata debransata trebuie sa fie un numar", "SUPRAFATA (SET)"},
    {10, true, "Numarul de persoane scazute trebuie sa fie un numar intreg", "NUMAR PERSOANE"},
};

} // namespace

// Builds and wires the widgets but reads no data; that waits for Form_Load, when the handed values
// are taken.
frmDetaliuMicro::frmDetaliuMicro() : KalvorForm(9480, 6705)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Date debransare"));
    setWindowIcon(QIcon(QPixmap::fromImage(DisconnectionsPicture(64))));
    // Closing also deletes the form, so close() has to be the last thing a handler does with it.
    setAttribute(Qt::WA_DeleteOnClose);

    DataControl = new ui::DataControl(this);
    DataControl->setObjectName(QStringLiteral("DataControl"));

    // The index is the box's identity throughout: 0 and 1 hold the association's code and name, 2
    // to 10 the dossier's own fields, 11 and 12 the block code and the PT code. Renumbering means
    // changing the layout, the tab order, LoadDosar, kNumbers, the save and eventFilter together.
    for (int i = 0; i < 13; ++i) {
        txtDate[std::size_t(i)] = new QLineEdit(this);
        txtDate[std::size_t(i)]->setObjectName(QStringLiteral("txtDate_%1").arg(i));
        txtDate[std::size_t(i)]->installEventFilter(this);
    }
    for (int i = 0; i < 2; ++i) {
        txtData[std::size_t(i)] = new ui::DateEdit(this, u'/');
        txtData[std::size_t(i)]->setObjectName(QStringLiteral("txtData_%1").arg(i));
        txtData[std::size_t(i)]->installEventFilter(this);
    }
    cmbBloc = new ui::ComboBox(this);
    cmbBloc->setObjectName(QStringLiteral("cmbBloc"));
    cmbBloc->setEditable(true);
    // The code column has width 0 and the text column is 1, so the user sees the block name while
    // the code travels with the entry.
    cmbBloc->SetColumns({QStringLiteral("Cod"), QStringLiteral("Bloc")}, {0, 200});
    cmbBloc->SetTextColumn(1);
    cmbBloc->installEventFilter(this);
    chkSocial = new QCheckBox(QStringLiteral("Debransare fara microcentrala (sociala)"), this);
    chkSocial->setObjectName(QStringLiteral("chkSocial"));
    chkZonaUnitara =
        new QCheckBox(QStringLiteral("Zona Unitara (bifati daca blocul se afla intr-o zona unitara)"), this);
    chkZonaUnitara->setObjectName(QStringLiteral("chkZonaUnitara"));
    chkCerere = new QCheckBox(QStringLiteral("Debransare fara cerere legala"), this);
    chkCerere->setObjectName(QStringLiteral("chkCerere"));

    QStyle* st = style();
    ctToolBar1 = new ui::ToolBar(this);
    ctToolBar1->setObjectName(QStringLiteral("ctToolBar1"));
    ctToolBar1->AddButton(QStringLiteral("&Salvare"), QStringLiteral("Salveaza datele"),
                          st->standardIcon(QStyle::SP_DialogSaveButton));
    ctToolBar1->AddButton(QStringLiteral("&Reincarc"), QStringLiteral("Re-inprospateaza datele"),
                          st->standardIcon(QStyle::SP_BrowserReload));
    ctToolBar1->AddSeparator();
    ctToolBar1->AddButton(QStringLiteral("&Iesire"), QStringLiteral("Paraseste aceasta forma"),
                          st->standardIcon(QStyle::SP_DialogCloseButton));
    connect(ctToolBar1, &ui::ToolBar::ButtonClick, this, &frmDetaliuMicro::ToolbarClick);
    // QComboBox sends activated for a choice by the user, not for an index set in code. Clearing
    // or loading the form therefore does not run cmbBloc_Click and overwrite the boxes beside the
    // combo.
    connect(cmbBloc, &QComboBox::activated, this, &frmDetaliuMicro::cmbBloc_Click);

    const auto label = [this](const char* text) { return new QLabel(QString::fromLatin1(text), this); };
    auto* frame = new QGroupBox(this);
    auto* g = new QGridLayout(frame);
    txtDate[0]->setMaximumWidth(Px(1100));
    for (int i : {11, 12}) {
        txtDate[std::size_t(i)]->setMaximumWidth(Px(700));
        txtDate[std::size_t(i)]->setToolTip(i == 11 ? QStringLiteral("Cod bloc") : QStringLiteral("Cod PT / CT"));
    }
    g->addWidget(label("Asociatia :"), 0, 0);
    auto* asoc = new QHBoxLayout;
    asoc->addWidget(txtDate[0]);
    asoc->addWidget(txtDate[1], 1);
    g->addLayout(asoc, 0, 1, 1, 5);
    g->addWidget(label("Dosar debransare nr. :"), 1, 0);
    g->addWidget(txtDate[2], 1, 1);
    g->addWidget(chkSocial, 1, 2, 1, 4);
    g->addWidget(label("Proces verbal numarul :"), 2, 0);
    g->addWidget(txtDate[3], 2, 1);
    g->addWidget(label("din data :"), 2, 2);
    g->addWidget(txtData[0], 2, 3);
    g->addWidget(label("Nume :"), 3, 0);
    g->addWidget(txtDate[4], 3, 1, 1, 5);
    g->addWidget(label("Strada :"), 4, 0);
    g->addWidget(txtDate[5], 4, 1, 1, 5);
    g->addWidget(label("Bloc :"), 5, 0);
    g->addWidget(cmbBloc, 5, 1);
    g->addWidget(txtDate[6], 5, 2);
    auto* codes = new QHBoxLayout;
    codes->addWidget(txtDate[11]);
    codes->addWidget(txtDate[12]);
    codes->addStretch(1);
    g->addLayout(codes, 5, 3, 1, 3);
    g->addWidget(label("Scara :"), 6, 0);
    g->addWidget(txtDate[7], 6, 1);
    g->addWidget(label("Apartament :"), 6, 2);
    g->addWidget(txtDate[8], 6, 3);
    g->addWidget(label("Suprafata debransata (SET) :"), 7, 0);
    g->addWidget(txtDate[9], 7, 1);
    g->addWidget(label("mpe"), 7, 2);
    g->addWidget(label("Numar persoane scazute :"), 8, 0);
    g->addWidget(txtDate[10], 8, 1);
    g->addWidget(label("Scazut in facturare incepand cu data de :"), 9, 0);
    g->addWidget(txtData[1], 9, 1);
    g->addWidget(chkZonaUnitara, 10, 0, 1, 6);
    g->addWidget(chkCerere, 11, 0, 1, 6);
    g->setColumnStretch(5, 1);
    g->setRowStretch(12, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->addWidget(ctToolBar1);
    layout->addWidget(frame, 1);

    // The tab order is chained pair by pair from this list. Enter follows it too, because
    // eventFilter turns that key into a Tab.
    QWidget* order[] = {txtDate[0], txtDate[1], txtDate[2],  txtDate[3],  txtData[0], txtDate[4],
                        txtDate[5], cmbBloc,    txtDate[6],  txtDate[11], txtDate[12], txtDate[7],
                        txtDate[8], txtDate[9], txtDate[10], txtData[1],  chkSocial,  chkZonaUnitara,
                        chkCerere};
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

// Looks the list window up afresh at each call instead of keeping a pointer, and gives null when
// there is none, which the callers test for.
frmDateMicro* frmDetaliuMicro::owner() const
{
    return ui::ExistingForm<frmDateMicro>();
}

void frmDetaliuMicro::Form_Load()
{
    ui::WaitCursor wait;
    // Taken before anything else, since the edit mode decides how m_record is filled and the code
    // decides which blocks are listed.
    m_handed = TakeHandedValues();
    if (frmDateMicro* o = owner()) {
        m_association.Take(o->DataControl);
        // Mode 2 needs the picked row itself, which LoadDosar reads and the save goes back to with
        // Place(). Otherwise the rows are taken, and the save in mode 1 adds to them.
        if (m_handed.editMode == 2)
            m_record.Take(o->Data);
        else
            m_record.TakeRows(o->Data);
        // The typing limits come from the field sizes in the list window's recordset, so without
        // that window the boxes keep their default length.
        const std::pair<int, const char*> texts[] = {{4, "nume"}, {5, "strada"}, {6, "bloc"}, {7, "scara"}, {8, "apart"}};
        for (const auto& [box, field] : texts)
            LimitToFieldSize(o->Data->Recordset(), txtDate[std::size_t(box)], QString::fromLatin1(field));
    }
    try {
        // The blocks go first: LoadBlocuri ends by blanking the combo, which would wipe the block
        // name that LoadDosar sets.
        LoadBlocuri(std::int32_t(m_handed.code));
        if (m_handed.editMode == 1) {
            setWindowTitle(QStringLiteral("Adauga inregistrare noua"));
            ClearDosarFields();
            showAssociation();
        } else if (m_handed.editMode == 2) {
            setWindowTitle(QStringLiteral("Modifica o inregistrare"));
            LoadDosar();
        }
    } catch (const VbError& e) {
        ReportError(kForm, QStringLiteral("Form_Load()"), e.number(), e.description());
    }
}

// Turns the form into a viewer when verificaLOG() refuses. Loading here also covers handed modes
// other than 1 and 2, for which Form_Load shows no dossier.
void frmDetaliuMicro::Form_Activate()
{
    if (frmDateMicro::verificaLOG()) return;
    ctToolBar1->SetButtonEnabled(btnSalvare, false);
    ctToolBar1->SetButtonEnabled(btnReincarc, false);
    setWindowTitle(QStringLiteral("Vizualizare inregistrari"));
    LoadDosar();
    for (int i = 0; i <= 6; ++i) txtDate[std::size_t(i)]->setReadOnly(true);
}

// The code comes from the handed values and the name is looked up by it; a lookup without a result
// leaves the name blank.
void frmDetaliuMicro::showAssociation()
{
    const QString code = QString::number(std::int32_t(m_handed.code));
    txtDate[0]->setText(code);
    txtDate[1]->setText(
        Text(DLookup(QStringLiteral("Denumire"), QStringLiteral("NomAsoc"), QStringLiteral("Cod=") + code, false)));
}

// Fills the combo with the association's blocks, sorted by block and staircase. Failures are
// reported here and not passed on, so Form_Load carries on with an empty combo.
void frmDetaliuMicro::LoadBlocuri(std::int32_t associationCode)
{
    ui::WaitCursor wait;
    DataControl->SetConnect(QStringLiteral("Access 2000;"));
    DataControl->SetRecordsetType(ui::vbRSTypeSnapShot);
    cmbBloc->Clear();
    try {
        // Thrown inside the try so that a missing connection ends in the same message as a failed
        // query.
        if (SqlDb.IsNothing()) throw VbError(91, QStringLiteral("Serverul principal nu este conectat."));
        const QString sql = QStringLiteral("SELECT A.* FROM nombloc AS A ") + QStringLiteral("WHERE COD_ASOC=") +
                            QString::number(associationCode) + QStringLiteral(" ORDER BY A.bloc,A.scara");
        DataControl->SetRecordset(SqlDb.OpenRecordset(sql, db::dbOpenSnapshot, db::dbSQLPassThrough));
    } catch (const VbError& e) {
        // Takes one entry off Qt's stack of override cursors for the message and puts one back
        // afterwards, so the stack is as deep as before when the wait guard goes out of scope.
        QApplication::restoreOverrideCursor();
        ui::FormMsgBox(this, QStringLiteral("Lista blocurilor nu a putut fi citita de pe server.\n") + e.description(),
                       vbOKOnly | vbCritical, QStringLiteral("Eroare"));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    db::Recordset rs = DataControl->Recordset();
    if (!rs || rs.IsEOF()) {
        QApplication::restoreOverrideCursor();
        ui::FormMsgBox(this, QStringLiteral("Nu exista date de incarcat"), vbOKOnly, QStringLiteral("Incarca date"));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        const QString code = Text(rs(QStringLiteral("Cod")).Value());
        // The newline separates the two columns: code 12 with block A3 is added as "12\nA3". The
        // number is passed again as item data, which cmbBloc_Click reads back.
        cmbBloc->AddItem(code + u'\n' + Text(rs(QStringLiteral("BLOC")).Value()), code.toInt());
    }
    // A combo filled from empty selects its first entry by itself, so the choice is taken back;
    // otherwise the form would show a block nobody picked.
    cmbBloc->setCurrentIndex(-1);
    cmbBloc->setEditText(QString());
}

// Copies the chosen block into boxes 6, 11 and 12. The save reads those boxes and not the combo,
// so this step is what carries a new choice into the row.
void frmDetaliuMicro::cmbBloc_Click()
{
    const int i = cmbBloc->ListIndex();
    if (i < 0) return;
    const int code = cmbBloc->ItemData(i).toInt();
    txtDate[6]->setText(cmbBloc->Text());
    txtDate[11]->setText(QString::number(code));
    txtDate[12]->setText(
        Text(ServerDLookup(QStringLiteral("COD_PT"), QStringLiteral("NomBloc"), QStringLiteral("Cod=") + QString::number(code))));
}

// Boxes 0 and 1 are emptied as well, which is why both callers run showAssociation afterwards.
void frmDetaliuMicro::ClearDosarFields()
{
    for (int i = 0; i <= 10; ++i) txtDate[std::size_t(i)]->clear();
    cmbBloc->setCurrentIndex(-1);
    cmbBloc->setEditText(QString());
}

void frmDetaliuMicro::LoadDosar()
{
    // Without a row the form is left as it stands.
    db::Recordset rs = m_record.Row();
    if (!rs) return;
    showAssociation();
    // Names and box numbers are paired by position, so "mp", the eighth name, goes to box 9, the
    // eighth number. A column added to one list needs its box at the same place in the other.
    const char* const columns[] = {"dosar_nr", "nrinreg", "nume", "strada", "bloc", "scara", "apart", "mp", "pers"};
    const int boxes[] = {2, 3, 4, 5, 6, 7, 8, 9, 10};
    for (std::size_t k = 0; k < std::size(boxes); ++k)
        txtDate[std::size_t(boxes[k])]->setText(Text(rs(QString::fromLatin1(columns[k])).Value()));
    txtData[0]->SetValue(DayOf(rs(QStringLiteral("datainreg")).Value()));
    txtData[1]->SetValue(DayOf(rs(QStringLiteral("datascazut")).Value()));
    chkSocial->setChecked(Ticked(rs(QStringLiteral("Social")).Value()));
    chkZonaUnitara->setChecked(Ticked(rs(QStringLiteral("zonaunitara")).Value()));
    chkCerere->setChecked(Ticked(rs(QStringLiteral("faracerere")).Value()));
    const Variant bloc = rs(QStringLiteral("COD_BLOC")).Value();
    if (bloc.isNull() || bloc.isEmpty()) {
        cmbBloc->setCurrentIndex(-1);
        cmbBloc->setEditText(QString());
        // The "-1" marks a dossier without a block, and CodeOf turns it back into Null on saving,
        // so loading and saving again leaves both codes unset.
        txtDate[11]->setText(QStringLiteral("-1"));
        txtDate[12]->setText(QStringLiteral("-1"));
    } else {
        // Box 6 was filled by the loop above, so this has to stay after it.
        cmbBloc->SetText(txtDate[6]->text());
        txtDate[11]->setText(Text(bloc));
        txtDate[12]->setText(Text(rs(QStringLiteral("COD_PT")).Value()));
    }
}

// Shows a warning with one button, strContent in red bold followed by strMesaj. The texts are
// placed unescaped into markup, so a "<" or "&" in them would be read as markup; the callers here
// pass fixed strings.
void frmDetaliuMicro::infoValidare(const QString& strTitlu, const QString& strContent, const QString& strMesaj,
                                   int idButton)
{
    ui::TaskDialogRequest r;
    r.title = QStringLiteral("Introducere date");
    r.mainInstruction = QStringLiteral("<TextBlock FontSize='12pt'>") + strTitlu + QStringLiteral("</TextBlock>");
    r.content = QStringLiteral("<TextBlock FontSize='14pt' TextWrapping='Wrap'><Bold><Run Foreground='Red'>") +
                strContent + QStringLiteral("</Run></Bold>") + strMesaj + QStringLiteral("</TextBlock>");
    r.footer = QStringLiteral("<TextBlock Foreground='Blue' TextWrapping='Wrap'>Exista cateva campuri care trebuie "
                              "introduse corect. Fara acestea nu se poate salva.</TextBlock>");
    r.buttons = {{idButton, QStringLiteral("<StackPanel TextBlock.FontFamily='Tahoma'>") +
                                QStringLiteral("<TextBlock Padding='0, 0, 0, 0' FontWeight='Bold'>OK ... am "
                                               "inteles!.</TextBlock>") +
                                QStringLiteral("<TextBlock Padding='9, 6, 30, 7' FontWeight='Normal' "
                                               "TextWrapping='Wrap'>Modific datele si apoi salvez.</TextBlock>") +
                                QStringLiteral("</StackPanel>")}};
    r.mainIcon = ui::TaskIcon::Warning;
    r.footerIcon = ui::TaskIcon::Information;
    r.markup = true;
    ui::ShowTaskDialog(r);
}

// Stops at the first missing entry, names it and puts the focus there. The number check runs last,
// so an empty box is reported as missing and not as a wrong number.
bool frmDetaliuMicro::ValidateDosar()
{
    const auto fail = [this](const char* title, const char* field, QWidget* focus) {
        infoValidare(QString::fromLatin1(title), QString::fromLatin1(field), kMandatory, kButtonId);
        focus->setFocus();
        return false;
    };
    // An empty date box still holds its mask as text, so emptiness is tested against that. One
    // mask serves both dates because both boxes are built with the same separator.
    const QString mask = txtData[0]->EmptyMask();
    if (txtDate[2]->text().isEmpty())
        return fail("Numarul dosarului de debransare este obligatorie de introdus", "DOSAR", txtDate[2]);
    if (txtDate[3]->text().isEmpty())
        return fail("Procesul verbal de debransare este obligatorie de introdus", "PROCES VERBAL", txtDate[3]);
    if (txtData[0]->Text().trimmed() == mask)
        return fail("Data proces verbal este obligatoriu de introdus", "DATA", txtData[0]);
    if (txtDate[4]->text().isEmpty()) return fail("Numele este obligatorie de introdus", "NUME", txtDate[4]);
    if (cmbBloc->currentText().isEmpty()) return fail("Blocul este obligatoriu de introdus", "BLOC", cmbBloc);
    if (txtDate[7]->text().isEmpty()) return fail("Scara este obligatorie de introdus", "SCARA", txtDate[7]);
    if (txtDate[8]->text().isEmpty())
        return fail("Apartament este obligatorie de introdus", "APARTAMENT", txtDate[8]);
    if (txtDate[9]->text().isEmpty())
        return fail("Suprafata debransata este obligatorie de introdus", "SUPRAFATA (SET)", txtDate[9]);
    if (txtData[1]->Text().trimmed() == mask)
        return fail("Data de scazut in facturare este obligatoriu de introdus", "DATA", txtData[1]);
    return checkNumbers();
}

// Tests the boxes listed in kNumbers and stops at the first that fails. The save depends on this
// list: a box it reads as a number has to appear here.
bool frmDetaliuMicro::checkNumbers()
{
    for (const NumberBox& n : kNumbers) {
        QLineEdit* b = txtDate[std::size_t(n.index)];
        if (BoxNumber(b->text(), n.whole)) continue;
        infoValidare(QString::fromLatin1(n.title), QString::fromLatin1(n.field), kNotNumber, kButtonId);
        b->setFocus();
        return false;
    }
    return true;
}

// Writes the boxes to a new row in mode 1 or to the existing one in mode 2. The result is true
// once the row is stored and the date clean-up has run without an error.
bool frmDetaliuMicro::SaveDosarDebransare()
{
    if (!CheckTypedInput(this)) return false;
    // Takes the value out of the optional without a test, so it may be used just for boxes that
    // checkNumbers has passed: 2, 3, 9 and 10.
    const auto number = [this](int i) { return *BoxNumber(txtDate[std::size_t(i)]->text(), false); };
    const auto day = [](const ui::DateEdit* d) {
        return d->Value() == ui::DateEdit::kEmpty ? Variant::Null() : Variant(VbDate{double(d->Value())});
    };
    const Variant codBloc = CodeOf(txtDate[11]->text());
    // A PT code is stored together with a block code or not at all, whatever box 12 holds.
    const Variant codPt = codBloc.isNull() ? Variant::Null() : CodeOf(txtDate[12]->text());
    // True while a row is open for writing, after Edit as well as after AddNew, until Update
    // succeeds. SaveFailed receives it to tell a broken-off write from a later error.
    bool added = false;
    db::Recordset rs;
    try {
        // The window stands on the association again, listing its dossiers;
        // once it closed, the dossier goes through the dialog's own cursor.
        if (m_association.IsHeld()) m_association.Stand();
        rs = m_handed.editMode == 1 ? m_record.Add() : m_record.Place();
        if (m_handed.editMode == 1) rs.AddNew();
        else rs.Edit();
        added = true;
        // The association code is the handed one; text typed into box 0 does not reach the row.
        rs(QStringLiteral("cod")).SetValue(Variant(int(m_handed.code)));
        rs(QStringLiteral("dosar_nr")).SetValue(Variant(int(number(2))));
        rs(QStringLiteral("Social")).SetValue(Variant(chkSocial->isChecked()));
        rs(QStringLiteral("nrinreg")).SetValue(Variant(int(number(3))));
        rs(QStringLiteral("datainreg")).SetValue(day(txtData[0]));
        rs(QStringLiteral("nume")).SetValue(txtDate[4]->text());
        rs(QStringLiteral("strada")).SetValue(txtDate[5]->text());
        rs(QStringLiteral("bloc")).SetValue(txtDate[6]->text());
        rs(QStringLiteral("cod_bloc")).SetValue(codBloc);
        rs(QStringLiteral("cod_pt")).SetValue(codPt);
        rs(QStringLiteral("scara")).SetValue(txtDate[7]->text());
        rs(QStringLiteral("apart")).SetValue(txtDate[8]->text());
        rs(QStringLiteral("mp")).SetValue(Variant(number(9)));
        rs(QStringLiteral("pers")).SetValue(Variant(int(number(10))));
        rs(QStringLiteral("datascazut")).SetValue(day(txtData[1]));
        rs(QStringLiteral("zonaunitara")).SetValue(Variant(chkZonaUnitara->isChecked()));
        rs(QStringLiteral("faracerere")).SetValue(Variant(chkCerere->isChecked()));
        rs(QStringLiteral("calculator")).SetValue(ComputerName());
        rs(QStringLiteral("dataoperare")).SetValue(Variant(Now()));
        rs.Update();
        // The row is stored from here on. An error in the date clean-up still makes the method
        // return false, but with no open row reported.
        added = false;
        ui::LetEventsRun();
        ClearEmptyDates(m_record.Database(), QStringLiteral("Microcentrale"),
                        {QStringLiteral("datainreg"), QStringLiteral("datascazut")});
    } catch (const VbError& e) {
        SaveFailed(this, rs, added, e, QStringLiteral("Dosarul"), QStringLiteral("Dosarul nu a putut fi salvat."));
        return false;
    }
    return true;
}

void frmDetaliuMicro::ToolbarClick(int button)
{
    frmDateMicro* o = owner();
    if (button == btnSalvare) {
        // The view-only state set in Form_Activate is enforced here too, and modes other than 1
        // and 2 have nothing to save.
        if (!ctToolBar1->ButtonEnabled(btnSalvare) || (m_handed.editMode != 1 && m_handed.editMode != 2)) return;
        if (!ValidateDosar()) return;
        if (!SaveDosarDebransare()) return;
        // The row is already written, so this just brings the list window up to date, if it is
        // there.
        if (o) ui::Trap(kForm, QStringLiteral("Salvare"), [o] { o->Data->Refresh(); });
        ui::LetEventsRun();
        close();
    } else if (button == btnReincarc) {
        ui::Trap(kForm, QStringLiteral("Reincarc"), [this] {
            // Mode 1 goes back to a blank dossier under the same association; mode 2 fills the
            // boxes from the row again, replacing what was typed in them.
            if (m_handed.editMode == 1) {
                ClearDosarFields();
                showAssociation();
            } else if (m_handed.editMode == 2) {
                LoadDosar();
            }
        });
    } else if (button == btnIesire) {
        close();
    }
}

void frmDetaliuMicro::Form_Unload()
{
    frmDateMicro* o = owner();
    // Hands the focus back to the list window's search box, provided that window is there and has
    // a dossier.
    if (o && o->HasDossier()) o->txtFind->setFocus();
}

// Serves the text boxes, the date boxes and the block combo: Enter moves on, small letters become
// capitals in the first boxes, and the focused field is coloured.
bool frmDetaliuMicro::eventFilter(QObject* watched, QEvent* e)
{
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w) return KalvorForm::eventFilter(watched, e);
    auto* line = qobject_cast<QLineEdit*>(watched);
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (ui::IsEnterKey(k)) {
            // The key is swallowed after the Tab is sent, so Enter has no further effect in the
            // field.
            SendKeysShell(QStringLiteral("{TAB}"), false, w);
            return true;
        }
        // Boxes 0 to 5 take capitals.
        for (int i = 0; i <= 5; ++i) {
            if (watched != txtDate[std::size_t(i)]) continue;
            const QString t = k->text();
            // Handles one typed small letter: "a" is inserted as "A" and the original key is
            // dropped, or both would appear. Read-only restrains the user's typing and not
            // insert(), so it has to be tested here.
            if (!line->isReadOnly() && t.size() == 1 && t.at(0).isLower()) {
                line->insert(t.toUpper());
                return true;
            }
        }
    }
    // Boxes 0 and 1, the association's code and name, are the watched fields left out of the
    // colouring.
    const bool painted = watched == cmbBloc || watched == txtData[0] || watched == txtData[1] ||
                         [&] {
                             for (int i = 2; i <= 12; ++i)
                                 if (watched == txtDate[std::size_t(i)]) return true;
                             return false;
                         }();
    if (e->type() == QEvent::FocusIn) {
        if (painted) {
            QPalette p = w->palette();
            p.setColor(QPalette::Base, kFocusBack);
            w->setPalette(p);
        }
        // Puts the cursor behind the existing text; date boxes are left out and keep their own
        // cursor position.
        if (line && !qobject_cast<ui::DateEdit*>(line)) line->setCursorPosition(line->text().size());
    } else if (e->type() == QEvent::FocusOut && painted) {
        // An empty palette removes the colour set on focus, so the field takes its inherited
        // colours again.
        w->setPalette(QPalette());
    }
    return KalvorForm::eventFilter(watched, e);
}

} // namespace kalvor::disconnections
