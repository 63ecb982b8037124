/*
 * Adds, changes or shows one notice of the notice register through text boxes, date pickers and a
 * toolbar. Form_Load takes the handed-over values first and the register's row second, because the
 * edit mode decides how the row is held and which filling follows. Loading turns columns into box
 * values and saving turns them back, with small converters between Null and an empty box. A save
 * checks the typed numbers, writes the row, tidies the date column, then refreshes the register
 * and closes.
 */
#include "documents/frmDateNotificari.h"

#include "app/modDB.h"
#include "app/modDateNumber.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modInput.h"
#include "app/modUtil.h"
#include "documents/customerchoice.h"
#include "documents/formparts.h"
#include "documents/frmDateContracte.h"
#include "documents/frmNotificari.h"
#include "masterdata/frmCautaAbonat.h"
#include "platform/db/recordset.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vbdate.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/dropdate.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/toolbar.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <limits>
#include <optional>

namespace kalvor::documents
{

namespace
{

const QString kForm = QStringLiteral("frmDateNotificari");

// Walked by the same index as cmbData when loading and when saving, so both orders have to stay in
// step or dates change columns.
const char* const kPickerColumns[] = {"DATA_PRIMIRE", "DATA_DEBRANSARE", "DATA_REBRANSARE"};

bool CheckedOf(const Variant& v)
{
    return !v.isNull() && !v.isEmpty() && CBool(v);
}

int DayOf(const Variant& v)
{
    // The floor drops a time of day, so a serial of 45000.75 becomes day 45000; a column without a
    // date becomes the control's empty value.
    return v.isNull() || v.isEmpty() ? ui::DateEdit::kEmpty : int(std::floor(CDate(v).serial));
}

Variant DateOrNull(int day)
{
    // Negative days are stored as Null, 0 and above as dates. Day 1 is therefore written as a date
    // and is cleared by the UPDATE at the end of the save.
    return day < 0 ? Variant::Null() : Variant(VbDate{double(day)});
}

// A picker still on its "no date chosen" day stores Null as an empty one does.
Variant PickedOrNull(const ui::DropDate* picker)
{
    const int day = picker->Value();
    // kInitial itself and every lower number become Null, so the earliest day that can be stored
    // is kInitial + 1.
    return day <= ui::DropDate::kInitial ? Variant::Null() : Variant(VbDate{double(day)});
}

// The typed sum; none for an empty text or one that is no number.
std::optional<double> SumOf(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    try {
        return ToDouble(t);
    } catch (const VbError&) {
        return std::nullopt;
    }
}

// The typed foreman code as the column holds it: Null when empty, none when
// it is no whole number of the column's range.
std::optional<Variant> ForemanCodeOf(const QString& text)
{
    const QString t = text.trimmed();
    // Two kinds of nothing leave here: a Null inside the optional is a blank code that may be
    // stored, an empty optional tells the save to refuse the text.
    if (t.isEmpty()) return Variant::Null();
    bool ok = false;
    const int code = t.toInt(&ok);
    // The text is read as a wider int first, so that 40000 is recognised and refused; cast
    // straight to 16 bits it would become -25536.
    if (!ok || code < std::numeric_limits<std::int16_t>::min() || code > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return Variant(std::int16_t(code));
}

// The foreman's name for the code box's text: only a whole number can be a
// foreman's code; any other text, or a code no foreman has, names none.
QString ForemanName(const QString& typed)
{
    bool whole = false;
    const qlonglong code = typed.trimmed().toLongLong(&whole);
    // A blank box or text such as "12.5" fails the whole-number test, and CodeName is not asked.
    return whole ? CodeName(QStringLiteral("NomMaist"), double(code)) : QString();
}

} // namespace

frmDateNotificari::frmDateNotificari() : KalvorForm(6810, 4830)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Introducere date"));
    setWindowIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
    setEnterAsTab(true);

    ctToolBar1 = new ui::ToolBar(this);
    ctToolBar1->setObjectName(QStringLiteral("ctToolBar1"));
    AddEntryButtons(ctToolBar1);

    for (std::size_t i = 0; i < txtDate.size(); ++i) {
        txtDate[i] = new QLineEdit(this);
        txtDate[i]->setObjectName(QStringLiteral("txtDate_%1").arg(i));
    }
    ShownOnly({txtDate[0], txtDate[1]});
    txtMaistru = new QLineEdit(this);
    txtMaistru->setObjectName(QStringLiteral("txtMaistru"));
    txtMaistru->setMaximumWidth(Px(700));
    txtData = new ui::DateEdit(this);
    txtData->setObjectName(QStringLiteral("txtData"));
    for (std::size_t i = 0; i < cmbData.size(); ++i) {
        cmbData[i] = new ui::DropDate(this);
        cmbData[i]->setObjectName(QStringLiteral("cmbData_%1").arg(i));
        cmbData[i]->SetValue(ui::DateEdit::kEmpty);
    }
    chkData = new QCheckBox(QStringLiteral("Refuza primire notificare"), this);
    chkData->setObjectName(QStringLiteral("chkData"));
    cmdCaut = new QToolButton(this);
    cmdCaut->setObjectName(QStringLiteral("cmdCaut"));
    cmdCaut->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    cmdCaut->setToolTip(QStringLiteral("Apasati aici sau tasta [ENTER] pentru rulare"));

    auto label = [this](const char* text) { return new QLabel(QString::fromLatin1(text), this); };
    auto* g = new QGridLayout;
    g->setVerticalSpacing(4);
    g->addWidget(label("Abonat :"), 0, 0);
    g->addWidget(txtDate[0], 0, 1);
    g->addWidget(txtDate[1], 0, 2, 1, 3);
    g->addWidget(label("Numar notificare:"), 1, 0);
    g->addWidget(txtDate[2], 1, 1);
    g->addWidget(label("din data de :"), 1, 2, Qt::AlignRight);
    g->addWidget(txtData, 1, 3, 1, 2);
    g->addWidget(label("Suma notificata :"), 2, 0);
    g->addWidget(txtDate[3], 2, 1);
    g->addWidget(label("Maistru :"), 3, 0);
    g->addWidget(txtMaistru, 3, 1);
    g->addWidget(txtDate[4], 3, 2, 1, 2);
    g->addWidget(cmdCaut, 3, 4, Qt::AlignLeft);
    g->addWidget(label("Data primire :"), 4, 0);
    g->addWidget(cmbData[0], 4, 1);
    g->addWidget(chkData, 4, 2, 1, 3);
    g->addWidget(label("Data debransare :"), 5, 0);
    g->addWidget(cmbData[1], 5, 1);
    g->addWidget(label("Data rebransare :"), 5, 2, Qt::AlignRight);
    g->addWidget(cmbData[2], 5, 3, 1, 2);
    g->addWidget(label("Observatii :"), 6, 0);
    g->addWidget(txtDate[5], 6, 1, 1, 4);
    g->setColumnStretch(1, 2);
    g->setColumnStretch(2, 2);
    g->setColumnStretch(3, 2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addWidget(ctToolBar1);
    layout->addLayout(g);
    layout->addStretch(1);

    connect(ctToolBar1, &ui::ToolBar::ButtonClick, this, [this](int button) {
        ui::Trap(kForm, QStringLiteral("ctToolBar1_ButtonClick"), [&] { ToolbarClick(button); });
    });
    connect(cmdCaut, &QToolButton::clicked, this, &frmDateNotificari::lookUpForeman);
    // A code typed by hand brings its foreman's name, as a choice in the
    // search does; a code of no foreman empties the name, to be typed if wanted.
    connect(txtMaistru, &QLineEdit::textEdited, this, [this](const QString& code) {
        // textEdited fires for typing but not for setText, so code that fills the box by setText
        // has to supply the name itself, as IncarcaNotificare does.
        ui::Trap(kForm, QStringLiteral("txtMaistru_Change"), [&] { txtDate[4]->setText(ForemanName(code)); });
    });
}

frmNotificari* frmDateNotificari::registerForm() const
{
    return ui::ExistingForm<frmNotificari>();
}

void frmDateNotificari::Form_Load()
{
    // The length limits come from the register's own columns, so they follow the table; without an
    // open register none are set.
    if (frmNotificari* r = registerForm())
        LimitToFieldSizes(r->DataNotificari->Recordset(), {{txtDate[2], QStringLiteral("nr_doc")},
                                                           {txtDate[5], QStringLiteral("OBSERVATII")}});
    m_handed = TakeHandedValues();
    // The handed values are taken before this, since editMode tells whether the row is held for an
    // addition or a change. Both must be in place before the next line, whose callbacks read them.
    if (frmNotificari* r = registerForm()) m_record.Take(r->DataNotificari, m_handed.editMode == 1);
    OpenByEditMode(this, m_handed.editMode, [this] { fillAddDefaults(); }, [this] { IncarcaNotificare(); });
}

void frmDateNotificari::fillAddDefaults()
{
    // Clearing comes first because it also empties the customer's two boxes, which the next lines
    // fill.
    GolesteCampuri();
    // The code is a double; printed as one, 1234567 would come out as 1.23457e+06, so it goes
    // through a whole number.
    txtDate[0]->setText(QString::number(qint64(m_handed.code)));
    txtDate[1]->setText(CustomerName(m_handed.type, m_handed.code));
}

void frmDateNotificari::Form_Activate()
{
    frmNotificari* r = registerForm();
    // Nothing changes without a register or when verificaLOG() holds; otherwise the flag set below
    // makes ToolbarClick ignore both buttons.
    if (!r || r->verificaLOG()) return;
    m_viewOnly = true;
    EnterViewOnly(this, ctToolBar1, [this] { IncarcaNotificare(); }, {txtDate.begin(), txtDate.end()});
}

void frmDateNotificari::GolesteCampuri()
{
    for (QLineEdit* box : txtDate)
        box->clear();
    txtMaistru->clear();
    txtData->SetValue(ui::DateEdit::kEmpty);
}

void frmDateNotificari::IncarcaNotificare()
{
    db::Recordset rs = m_record.Row();
    if (!rs) return;
    auto value = [&rs](const char* column) { return rs(QString::fromLatin1(column)).Value(); };
    const Variant cod = value("cod");
    txtDate[0]->setText(TextOf(cod));
    // The customer's name as it stands now, not as the notice stored it.
    txtDate[1]->setText(cod.isNull() ? QString() : CustomerName(m_handed.type, CDbl(cod)));
    txtDate[2]->setText(TextOf(value("nr_doc")));
    txtDate[3]->setText(TextOf(value("Sold")));
    const Variant foreman = value("Maistru");
    txtMaistru->setText(TextOf(foreman));
    txtDate[4]->setText(ForemanName(TextOf(foreman)));
    txtDate[5]->setText(TextOf(value("OBSERVATII")));
    txtData->SetValue(DayOf(value("DATA_DOC")));
    for (std::size_t i = 0; i < cmbData.size(); ++i)
        cmbData[i]->SetValue(DayOf(value(kPickerColumns[i])));
    chkData->setChecked(CheckedOf(value("REFUZ_PRIMIRE")));
}

// Each refused check returns before SaveRow is reached, so the row stays untouched. The lambda
// given to SaveRow merely sets fields and neither begins nor ends the edit itself.
bool frmDateNotificari::SalveazaNotificare()
{
    if (!CheckTypedInput(this)) return false;
    // The columns are numbers: a typed text they cannot hold is sent back
    // before anything is written.
    const std::optional<double> sum = SumOf(txtDate[3]->text());
    // An empty box is refused too: the sum is required, while the foreman's code may stay blank.
    if (!sum) {
        ui::FormMsgBox(this, QStringLiteral("Suma notificata trebuie sa fie un numar."), vbExclamation,
                       QStringLiteral("Salvare"));
        txtDate[3]->setFocus();
        return false;
    }
    const std::optional<Variant> foreman = ForemanCodeOf(txtMaistru->text());
    if (!foreman) {
        ui::FormMsgBox(this, QStringLiteral("Codul maistrului trebuie sa fie un numar intreg intre -32768 si 32767."),
                       vbExclamation, QStringLiteral("Salvare"));
        txtMaistru->setFocus();
        return false;
    }
    const bool saved = SaveRow(m_record, m_handed.editMode == 1, kForm,
                               QStringLiteral("SalveazaNotificare"), QStringLiteral("Notificarea"),
                               [&](db::Recordset& rs) {
        auto set = [&rs](const char* column, const Variant& v) { rs(QString::fromLatin1(column)).SetValue(v); };
        set("cod", Variant(Val(Variant(txtDate[0]->text()))));
        set("Denumire", Variant(txtDate[1]->text()));
        set("nr_doc", Variant(txtDate[2]->text()));
        set("DATA_DOC", DateOrNull(txtData->Value()));
        set("Sold", Variant(*sum));
        set("DEN_M", Variant(txtDate[4]->text()));
        set("Maistru", *foreman);
        for (std::size_t i = 0; i < cmbData.size(); ++i)
            set(kPickerColumns[i], PickedOrNull(cmbData[i]));
        set("REFUZ_PRIMIRE", Variant(chkData->isChecked()));
        set("OBSERVATII", Variant(txtDate[5]->text()));
        set("CALCULATOR", Variant(ComputerName()));
        set("DATAOPERARE", Variant(Date()));
    });
    if (!saved) return false;
    // Day 1 of the date count is 12/31/1899 and stands for no date, so DATA_DOC becomes Null
    // there. The statement covers the whole table, and runs after the save so that the row just
    // written is included.
    return ui::Trap(kForm, QStringLiteral("SalveazaNotificare"), [this] {
        m_record.Database().Execute(
            QStringLiteral("UPDATE Notificari Set DATA_DOC=Null WHERE DATA_DOC=#12/31/1899#"));
    });
}

void frmDateNotificari::ToolbarClick(int button)
{
    if (m_viewOnly) return;
    if (button == btnSalvare) {
        if (m_handed.editMode != 1 && m_handed.editMode != 2) return;
        if (!SalveazaNotificare()) return;
        // A guarded pointer, since the refresh, the event pump and the close can run other code;
        // if the register is destroyed meanwhile, it turns null and the focus step is skipped.
        QPointer<frmNotificari> r = registerForm();
        if (r) {
            ui::Trap(kForm, QStringLiteral("Salvare"), [&r] { r->DataNotificari->Refresh(); });
            r->ActiveazaButoane();
        }
        ui::LetEventsRun();
        close();
        if (r) {
            // Once the dialog has gone, the register takes the focus back.
            QTimer::singleShot(0, r, [r] {
                // The register is also the timer's context object, so Qt drops this call if the
                // register is destroyed first; that is why r is not tested again.
                r->activateWindow();
                QLineEdit* find = r->Abonati->txtFind;
                find->setFocus();
                find->selectAll();
            });
        }
    } else if (button == btnReincarc) {
        // An unsaved addition goes back to its defaults: the customer's code
        // and name stay, so a save still stores them.
        if (m_handed.editMode == 1)
            fillAddDefaults();
        else if (m_handed.editMode == 2)
            IncarcaNotificare();
    }
}

void frmDateNotificari::lookUpForeman()
{
    // The fields are set before Run. No result is read back here: the choice arrives in the boxes
    // of the dialog given as frmApel.
    auto* dialog = new masterdata::frmCautaAbonat();
    dialog->frmApel = this;
    dialog->TipText = masterdata::ttMaistru;
    dialog->TipAbonat = masterdata::abMaistri;
    dialog->Run();
}

} // namespace kalvor::documents
