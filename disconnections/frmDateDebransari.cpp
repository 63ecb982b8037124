/*
 * Edits one disconnection request, either a new one or the row current in the register form that
 * opened it. Loading copies the edit mode and takes the record from that register; then the boxes
 * are cleared for a new request or filled from the row. Save checks the boxes first, writes them
 * to the recordset in one AddNew or Edit, and closes the form only when that succeeded. Boxes and
 * database fields are tied by index through the name tables below, so the order of those tables,
 * of the box arrays and of the grid code must stay in step.
 */
#include "disconnections/frmDateDebransari.h"

#include "app/modDB.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modInput.h"
#include "app/modUtil.h"
#include "disconnections/dcshared.h"
#include "disconnections/frmDebransari.h"
#include "masterdata/frmCautaAbonat.h"
#include "platform/db/dao.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vbdate.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/enterkey.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/toolbar.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace kalvor::disconnections
{

namespace
{

const QString kForm = QStringLiteral("frmDateDebransari");

// The field of each box, in box order.
const char* const kFields[13] = {"NrInreg", "CodAsoc",     "DenAsoc",   "Nr",         "BLOC",
                                 "Sc",      "Ap",          "Solicitant", "Strada",    "Responsabil",
                                 "NrRaspuns", "OBSERVATII", "NumarVechi"};
// Parallel to txtData: box 0 is the registration date, 1 the receipt date, 2 the answer date.
// LoadRequest and SaveCerereDebransare both index the two arrays together.
const char* const kDates[3] = {"DataInreg", "DataPrimire", "DataRaspuns"};
// The number boxes and their captions.
const std::pair<int, const char*> kNumbers[] = {{0, "Nr.inreg"}, {10, "Nr.raspuns"}, {12, "Nr.ordine"}};

// Turns a field's value into box text, with Null and Empty becoming an empty string. They are
// tested first because in VB terms CStr of Null is an error.
QString Text(const Variant& v)
{
    return v.isNull() || v.isEmpty() ? QString() : CStr(v);
}

// The association's name for the code box's text: the stored code is the
// text as typed, so only a whole number can be an association's code; any
// other text, or a code no association has, names none.
QString AssociationName(const QString& typed)
{
    // The flag stays false for an empty text, "12a" or "1.5", so no lookup is made for them; " 15
    // " is trimmed and looked up as 15.
    bool whole = false;
    const qlonglong code = typed.trimmed().toLongLong(&whole);
    return whole ? CodeName(QStringLiteral("NomAsoc"), double(code)) : QString();
}

} // namespace

// Builds the widgets first and lays them out afterwards, since the grid places the boxes in a
// different order from their indexes. The widgets start as children of the form, and the layouts
// move them into the frame.
frmDateDebransari::frmDateDebransari() : KalvorForm(7470, 6405)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Informatii privind cererile debransare"));
    setWindowIcon(QIcon(QPixmap::fromImage(DisconnectionsPicture(64))));
    // Closing destroys the form, so it must be created with new, and a pointer to it must not be
    // used once it has closed.
    setAttribute(Qt::WA_DeleteOnClose);

    for (int i = 0; i < 13; ++i) {
        txtDate[std::size_t(i)] = new QLineEdit(this);
        txtDate[std::size_t(i)]->setObjectName(QStringLiteral("txtDate_%1").arg(i));
        // The filter is what makes Enter move on to the next box; a box added without it would not
        // take part.
        txtDate[std::size_t(i)]->installEventFilter(this);
    }
    for (int i = 0; i < 3; ++i) {
        txtData[std::size_t(i)] = new ui::DateEdit(this, u'/');
        txtData[std::size_t(i)]->setObjectName(QStringLiteral("txtData_%1").arg(i));
        txtData[std::size_t(i)]->installEventFilter(this);
    }
    chkZonaUnitara = new QCheckBox(QStringLiteral("Zona Unitara"), this);
    chkZonaUnitara->setObjectName(QStringLiteral("chkZonaUnitara"));
    QStyle* st = style();
    const char* const tips[] = {"Selectare date asociatie", "Sterge date asociatie"};
    const QStyle::StandardPixmap icons[] = {QStyle::SP_FileDialogContentsView, QStyle::SP_DialogDiscardButton};
    for (int i = 0; i < 2; ++i) {
        cmdSelect[std::size_t(i)] = new QToolButton(this);
        cmdSelect[std::size_t(i)]->setObjectName(QStringLiteral("cmdSelect_%1").arg(i));
        cmdSelect[std::size_t(i)]->setToolTip(QString::fromLatin1(tips[i]));
        cmdSelect[std::size_t(i)]->setIcon(st->standardIcon(icons[i]));
        // The index is captured by value, so button 0 opens the search and button 1 clears the
        // association.
        connect(cmdSelect[std::size_t(i)], &QToolButton::clicked, this, [this, i] { cmdSelect_Click(i); });
    }
    ctToolBar1 = new ui::ToolBar(this);
    ctToolBar1->setObjectName(QStringLiteral("ctToolBar1"));
    // Buttons are numbered from 1 in the order they are added: 1 saves, 2 reloads. ToolbarClick
    // and ActiveazaButoane rely on these numbers, so a button inserted before them would shift
    // both.
    ctToolBar1->AddButton(QStringLiteral("&Salvare"), QStringLiteral("Salveaza datele"),
                          st->standardIcon(QStyle::SP_DialogSaveButton));
    ctToolBar1->AddButton(QStringLiteral("&Reincarc"), QStringLiteral("Re-inprospateaza datele"),
                          st->standardIcon(QStyle::SP_BrowserReload));
    connect(ctToolBar1, &ui::ToolBar::ButtonClick, this, &frmDateDebransari::ToolbarClick);

    auto* frame = new QGroupBox(this);
    auto* g = new QGridLayout(frame);
    const auto label = [frame](const char* t) { return new QLabel(QString::fromLatin1(t), frame); };
    g->addWidget(label("Nr.inreg"), 0, 0);
    g->addWidget(txtDate[0], 0, 1);
    g->addWidget(label("Data inregistrare: "), 0, 2);
    g->addWidget(txtData[0], 0, 3);
    g->addWidget(label("Asociatie"), 1, 0);
    // The code short, the association's name in the rest of the row.
    auto* asoc = new QHBoxLayout;
    // The width is measured in the form's own font, room for eight digits plus a margin, so it
    // follows a change of font.
    txtDate[1]->setFixedWidth(txtDate[1]->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 12);
    asoc->addWidget(txtDate[1]);
    asoc->addWidget(txtDate[2], 1);
    asoc->addWidget(cmdSelect[0]);
    asoc->addWidget(cmdSelect[1]);
    // Until this call the row layout has no parent; adding it gives it to the grid, which also
    // moves its widgets into the frame.
    g->addLayout(asoc, 1, 1, 1, 3);
    g->addWidget(label("Strada"), 2, 0);
    g->addWidget(txtDate[8], 2, 1, 1, 3);
    g->addWidget(label("Numar"), 3, 0);
    g->addWidget(txtDate[3], 3, 1);
    g->addWidget(label("Bloc"), 3, 2);
    g->addWidget(txtDate[4], 3, 3);
    g->addWidget(label("Scara"), 4, 0);
    g->addWidget(txtDate[5], 4, 1);
    g->addWidget(label("Apart."), 4, 2);
    g->addWidget(txtDate[6], 4, 3);
    g->addWidget(label("Solicitant"), 5, 0);
    g->addWidget(txtDate[7], 5, 1, 1, 3);
    g->addWidget(label("Responsabil"), 6, 0);
    g->addWidget(txtDate[9], 6, 1, 1, 3);
    g->addWidget(label("Data primire"), 7, 0);
    g->addWidget(txtData[1], 7, 1);
    g->addWidget(label("Nr.raspuns"), 8, 0);
    g->addWidget(txtDate[10], 8, 1);
    g->addWidget(label("Data raspuns"), 8, 2);
    g->addWidget(txtData[2], 8, 3);
    g->addWidget(label("Observatii"), 9, 0);
    g->addWidget(txtDate[11], 9, 1, 1, 3);
    g->addWidget(label("Nr.ordine"), 10, 0);
    g->addWidget(txtDate[12], 10, 1);
    g->addWidget(chkZonaUnitara, 10, 2, 1, 2);
    g->setRowStretch(11, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->addWidget(ctToolBar1);
    layout->addWidget(frame, 1);

    // A code typed by hand brings its association's name, as a choice in the
    // search does; a code of no association leaves the name box empty, to be
    // typed if wanted.
    connect(txtDate[1], &QLineEdit::textEdited, this, [this](const QString& code) {
        // textEdited comes from typing only, not from setText or clear. When LoadRequest fills the
        // code box, the stored name is therefore kept and not replaced by a lookup.
        ui::Trap(kForm, QStringLiteral("txtDate_Change"), [&] { txtDate[2]->setText(AssociationName(code)); });
    });

    // The tab order follows the rows on screen, not the box indexes: the street, box 8, comes
    // before the number, box 3. Enter is sent on as Tab, so this is also the path Enter takes. The
    // two association buttons are left out of the chain.
    QWidget* order[] = {txtDate[0], txtData[0], txtDate[1], txtDate[2],  txtDate[8],  txtDate[3], txtDate[4],
                        txtDate[5], txtDate[6], txtDate[7], txtDate[9],  txtData[1],  txtDate[10], txtData[2],
                        txtDate[11], txtDate[12], chkZonaUnitara};
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

// Looks the register form up at each call instead of keeping a pointer that could outlive it. The
// result can be null, and callers test it.
frmDebransari* frmDateDebransari::owner() const
{
    return ui::ExistingForm<frmDebransari>();
}

// Prepares the form in a fixed order: the mode is copied before the record is taken, because Take
// is told whether a row is being added, and the record is taken before LoadRequest reads from it.
void frmDateDebransari::Form_Load()
{
    ui::WaitCursor wait;
    // Caps the text boxes at the size of their database fields, read from the register's
    // recordset. Box 10 is skipped, and 0 and 12 lie outside the loop, because these three hold
    // numbers, which are checked on saving.
    if (frmDebransari* o = owner())
        for (int i = 1; i <= 11; ++i)
            if (i != 10) LimitToFieldSize(o->DataControl->Recordset(), txtDate[std::size_t(i)], QString::fromLatin1(kFields[i]));
    m_mode = EditMode;
    if (frmDebransari* o = owner()) m_record.Take(o->DataControl, m_mode == 1);
    ActiveazaButoane();
    // Mode 1 adds and mode 2 edits. With another value the title and boxes stay as the constructor
    // left them, and ToolbarClick ignores both buttons.
    if (m_mode == 1) {
        setWindowTitle(QStringLiteral("Adauga inregistrare noua"));
        ClearRequestFields();
    } else if (m_mode == 2) {
        setWindowTitle(QStringLiteral("Modifica o inregistrare"));
        LoadRequest();
    }
}

void frmDateDebransari::Form_Activate()
{
    txtDate[0]->setFocus();
}

// Save and reload are allowed only while the register is open and its verificaLOG agrees; with no
// register both are off.
void frmDateDebransari::ActiveazaButoane()
{
    frmDebransari* o = owner();
    const bool on = o && o->verificaLOG();
    ctToolBar1->SetButtonEnabled(1, on);
    ctToolBar1->SetButtonEnabled(2, on);
}

// Serves a new request on loading, and the reload button while adding, where there is no stored
// row to go back to.
void frmDateDebransari::ClearRequestFields()
{
    for (ui::DateEdit* d : txtData) d->SetText(QStringLiteral("__/__/____"));
    for (int i = 0; i <= 11; ++i) txtDate[std::size_t(i)]->clear();
}

// Fills the boxes from the stored row, which also discards unsaved typing when called by the
// reload button. If there is no row, the boxes are left as they are.
void frmDateDebransari::LoadRequest()
{
    db::Recordset rs = m_record.Row();
    if (!rs) return;
    for (int i = 0; i < 13; ++i)
        txtDate[std::size_t(i)]->setText(Text(rs(QString::fromLatin1(kFields[i])).Value()));
    for (int i = 0; i < 3; ++i) {
        const Variant v = rs(QString::fromLatin1(kDates[i])).Value();
        // The date box works in whole days, so a time of day is cut off: serial 46056.75, 18:00 on
        // 03.02.2026, becomes 46056. A missing date becomes kEmpty.
        txtData[std::size_t(i)]->SetValue(v.isNull() || v.isEmpty() ? ui::DateEdit::kEmpty
                                                                    : int(std::floor(CDate(v).serial)));
    }
    const Variant zona = rs(QStringLiteral("ZonaUnitara")).Value();
    // A Null or Empty flag shows as unticked and is not passed to CBool.
    chkZonaUnitara->setChecked(!zona.isNull() && !zona.isEmpty() && CBool(zona));
}

// Returns true only once the row is written; on false the form stays open with the typed values.
// The checks all run before AddNew or Edit, so a refused save leaves no edit pending on the
// recordset.
bool frmDateDebransari::SaveCerereDebransare()
{
    if (!CheckTypedInput(this)) return false;
    // The numbers first: a box that holds no whole number stops the save
    // before the row is touched.
    std::array<std::optional<double>, 13> numbers{};
    for (const auto& [box, caption] : kNumbers) {
        const QString t = txtDate[std::size_t(box)]->text().trimmed();
        // An empty number box is no error here: its entry stays unset, and the field is later left
        // alone.
        if (t.isEmpty()) continue;
        numbers[std::size_t(box)] = BoxNumber(t, true);
        if (!numbers[std::size_t(box)]) {
            ui::FormMsgBox(this,
                           QStringLiteral("Campul \"%1\" trebuie sa contina un numar intreg.").arg(QString::fromLatin1(caption)),
                           vbOKOnly | vbExclamation, QStringLiteral("Eroare"));
            txtDate[std::size_t(box)]->setFocus();
            return false;
        }
    }
    // The register names a request by its number and date ("Cererea 12 din
    // 03.02.2026") and the yearly report finds it by that date: a request
    // saved without them would be lost to both. A blanked number keeps the
    // stored one, so only a row that has none is refused.
    const auto refuse = [this](const char* caption, QWidget* box) {
        ui::FormMsgBox(this,
                       QStringLiteral("Campul \"%1\" este obligatoriu: cererea se inregistreaza cu numarul si data ei.")
                           .arg(QString::fromLatin1(caption)),
                       vbOKOnly | vbExclamation, QStringLiteral("Eroare"));
        box->setFocus();
        return false;
    };
    if (!numbers[0]) {
        // Example: the stored number is 12 and the user blanks the box. In mode 2 the row's 12 is
        // found, the save goes on, and number(0) writes nothing, so 12 stays. In mode 1 there is
        // nothing stored, and the blank box is refused.
        const db::Recordset held = m_record.Row();
        const bool stored = m_mode == 2 && held && !held(QString::fromLatin1(kFields[0])).Value().isNull() &&
                            !held(QString::fromLatin1(kFields[0])).Value().isEmpty();
        if (!stored) return refuse("Nr.inreg", txtDate[0]);
    }
    if (txtData[0]->Value() == ui::DateEdit::kEmpty) return refuse("Data inregistrare", txtData[0]);
    // True from AddNew or Edit until Update has finished. It tells SaveFailed whether the
    // recordset still has an edit open, which is why it and rs are declared outside the try block.
    bool editing = false;
    db::Recordset rs;
    try {
        rs = m_mode == 1 ? m_record.Add() : m_record.Place();
        // DAO accepts field values only after AddNew or Edit, so this must come before the first
        // SetValue.
        if (m_mode == 1) rs.AddNew();
        else rs.Edit();
        editing = true;
        // Writes a number only if the box held one. Skipping the field, instead of writing Null,
        // is what keeps a stored value when its box is blanked.
        const auto number = [&](int box) {
            if (numbers[std::size_t(box)])
                rs(QString::fromLatin1(kFields[box])).SetValue(Variant(int(*numbers[std::size_t(box)])));
        };
        number(0);
        // Boxes 1 to 9 are stored as typed, without trimming. The association code in box 1 goes
        // in as text too, even when it matches no association.
        for (int i = 1; i <= 9; ++i) rs(QString::fromLatin1(kFields[i])).SetValue(txtDate[std::size_t(i)]->text());
        number(10);
        rs(QString::fromLatin1(kFields[11])).SetValue(txtDate[11]->text());
        number(12);
        for (int i = 0; i < 3; ++i) {
            const int v = txtData[std::size_t(i)]->Value();
            // An empty date box is written as Null, so clearing a date in the form does remove the
            // stored one, unlike the number boxes.
            rs(QString::fromLatin1(kDates[i]))
                .SetValue(v == ui::DateEdit::kEmpty ? Variant::Null() : Variant(VbDate{double(v)}));
        }
        rs(QStringLiteral("ZonaUnitara")).SetValue(Variant(chkZonaUnitara->isChecked()));
        // The computer name and the time are written again on each save, so the row shows the last
        // one, not the first.
        rs(QStringLiteral("CALCULATOR")).SetValue(ComputerName());
        rs(QStringLiteral("DATAOPERARE")).SetValue(Variant(Now()));
        rs.Update();
        editing = false;
        // In DAO, a row just added does not become the current one after Update; moving to
        // LastModified makes the saved row current in both modes.
        rs.SetBookmark(rs.LastModified());
        ClearEmptyDates(m_record.Database(), QStringLiteral("CereriDebransare"),
                        {QStringLiteral("DataInreg"), QStringLiteral("DataPrimire"), QStringLiteral("DataRaspuns")});
    } catch (const VbError& e) {
        SaveFailed(this, rs, editing, e, QStringLiteral("Cererea"), QStringLiteral("Cererea nu a putut fi salvata."));
        return false;
    }
    return true;
}

// Runs the two toolbar commands. A failed save returns before close, so the user can correct the
// boxes and try again.
void frmDateDebransari::ToolbarClick(int button)
{
    if (button == 1) {
        // The button's state is tested again here, so nothing is saved while ActiveazaButoane has
        // it switched off, however this handler was reached.
        if (!ctToolBar1->ButtonEnabled(1) || (m_mode != 1 && m_mode != 2)) return;
        if (!SaveCerereDebransare()) return;
        ui::LetEventsRun();
        close();
    } else if (button == 2) {
        if (m_mode == 1) ClearRequestFields();
        else if (m_mode == 2) LoadRequest();
    }
}

// Button 1 only empties the code and name boxes; the stored row changes when the request is saved.
// Button 0 opens the subscriber search, limited to associations.
void frmDateDebransari::cmdSelect_Click(int index)
{
    if (index == 1) {
        txtDate[1]->clear();
        txtDate[2]->clear();
        return;
    }
    auto* dialog = new masterdata::frmCautaAbonat();
    // The search is given this form as its caller, so that the choice can come back to these
    // boxes. The three settings are made before Run, which starts the search with them.
    dialog->frmApel = this;
    dialog->TipText = masterdata::ttDate;
    dialog->TipAbonat = masterdata::abAsociatii;
    dialog->Run();
}

// Makes Enter act as Tab in the text and date boxes; other events go on to the base class.
bool frmDateDebransari::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (ui::IsEnterKey(k)) {
            SendKeysShell(QStringLiteral("{TAB}"), false, qobject_cast<QWidget*>(watched));
            // Reporting the key as handled keeps the Enter itself from also reaching the box.
            return true;
        }
    }
    return KalvorForm::eventFilter(watched, e);
}

} // namespace kalvor::disconnections
