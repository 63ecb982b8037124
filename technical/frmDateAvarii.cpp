/*
 * Builds the entry dialog for one breakdown event and moves its values between the boxes and a row
 * of the register's recordset. The constructor creates and lays out the controls; Form_Load then
 * fixes the mode (1 adds, 2 changes), takes the record from the open register and fills the boxes.
 * Saving goes through ToolbarClick: SaveAvarie checks the input, writes the row and makes it
 * current, the register shows its details, and the dialog closes. Loading and saving share m_mode
 * and m_record, so both depend on Form_Load having run.
 */
#include "technical/frmDateAvarii.h"

#include "app/modDB.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modInput.h"
#include "masterdata/frmCautaAbonat.h"
#include "platform/sys/clock.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/dropdate.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/timeedit.h"
#include "platform/ui/toolbar.h"
#include "technical/formparts.h"
#include "technical/frmAvarii.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace kalvor::technical
{

namespace
{

// Serves both as the dialog's object name and as the form name handed to Trap and GuardedWrite.
const QString kForm = QStringLiteral("frmDateAvarii");

// The number a box's text begins with, 0 without one.
double LeadingValue(const QString& text)
{
    // Val reads digits up to the first character that cannot belong to a number: "12 bis" gives
    // 12, "abc" gives 0. An infinite or undefined result is turned into 0 as well.
    const double v = Val(Variant(text));
    return std::isfinite(v) ? v : 0.0;
}

// The unit's name for a code box's text, empty when no unit has that code.
QString UnitName(const QString& code)
{
    // Blank text has to stop here, because LeadingValue would turn it into 0 and the lookup would
    // then search for a unit with code 0.
    if (code.trimmed().isEmpty()) return {};
    return CodeName(QStringLiteral("NomPTCT"), LeadingValue(code));
}

// Each caller tests the result for null before using the register.
frmAvarii* RegisterForm()
{
    return ui::ExistingForm<frmAvarii>();
}

} // namespace

frmDateAvarii::frmDateAvarii() : KalvorForm(7500, 7980)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Informatii Opriri"));
    setWindowIcon(QIcon(QStringLiteral(":/kalvor/icons/incidents.svg")));
    // Qt deletes the dialog once it is closed, so no member may be relied on after close().
    setAttribute(Qt::WA_DeleteOnClose);
    setEnterAsTab(true);

    ctToolBar1 = new ui::ToolBar(this);
    ctToolBar1->setObjectName(QStringLiteral("ctToolBar1"));
    AddEntryButtons(ctToolBar1);

    auto frame = [this](const char* name, const char* title) {
        auto* f = new QGroupBox(QString::fromLatin1(title), this);
        f->setObjectName(QString::fromLatin1(name));
        return f;
    };
    QGroupBox* ctFrame2 = frame("ctFrame2", " Data aparitie avarie-incident");
    QGroupBox* ctFrame3 = frame("ctFrame3", " PT/CT Afectat(e) - Circuit");
    QGroupBox* ctFrame4 = frame("ctFrame4", " Blocuri-Apartamente afectate");
    QGroupBox* ctFrame5 = frame("ctFrame5", " Alte date");

    cmbData = new ui::DropDate(ctFrame2);
    cmbData->setObjectName(QStringLiteral("cmbData"));
    for (int i = 0; i < 2; ++i) {
        cTime[std::size_t(i)] = new ui::TimeEdit(ctFrame2);
        cTime[std::size_t(i)]->setObjectName(QStringLiteral("cTime_%1").arg(i));
    }
    // The index order is shared with the flags arrays in LoadAvarie and SaveAvarie; moving an
    // entry here means moving it there too. The first three boxes go into the date frame, the last
    // two into the unit frame.
    const char* checks[] = {"Incident", "Avarie", "Planificata", "Toate PT", "Toate CT"};
    for (int i = 0; i < 5; ++i) {
        chkData[std::size_t(i)] = new QCheckBox(QString::fromLatin1(checks[i]), i < 3 ? ctFrame2 : ctFrame3);
        chkData[std::size_t(i)]->setObjectName(QStringLiteral("chkData_%1").arg(i));
    }
    for (int i = 0; i < 4; ++i) {
        txtDate[std::size_t(i)] = new QLineEdit(i < 2 ? ctFrame3 : ctFrame4);
        txtDate[std::size_t(i)]->setObjectName(QStringLiteral("txtDate_%1").arg(i));
    }
    // The plant code and the two counts are numbers: letters are refused at the save.
    for (int i : {0, 2, 3})
        MarkNumberBox(txtDate[std::size_t(i)], NumberBox::Whole);
    txtBlocuri = new QPlainTextEdit(ctFrame4);
    // The two multi-line boxes continue the txtDate numbering in their object names only. They are
    // not in the array, so loops over txtDate miss them and they are cleared, loaded and saved by
    // lines of their own.
    txtBlocuri->setObjectName(QStringLiteral("txtDate_4"));
    txtObservatii = new QPlainTextEdit(ctFrame5);
    txtObservatii->setObjectName(QStringLiteral("txtDate_5"));
    // Without this the Tab key would insert a tab character instead of moving to the next box.
    for (QPlainTextEdit* t : {txtBlocuri, txtObservatii})
        t->setTabChangesFocus(true);
    cmdSelect = new QPushButton(QStringLiteral("PT / CT"), ctFrame3);
    cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
    cmbAgent = new ui::ComboBox(ctFrame3);
    cmbAgent->setObjectName(QStringLiteral("cmbAgent"));
    cmbAgent->SetColumns({QStringLiteral("Agent termic"), QStringLiteral("Explicatii")});
    // Column 0 is the box's text, so the circuit's code, such as "ACM", is what gets stored in
    // TIPAGENT, not its explanation.
    cmbAgent->SetTextColumn(0);
    cmbAgent->setMinimumWidth(Px(1500));

    auto label = [](const char* text, QWidget* parent) { return new QLabel(QString::fromLatin1(text), parent); };
    auto* g2 = new QGridLayout(ctFrame2);
    g2->addWidget(label("Data :", ctFrame2), 0, 0);
    g2->addWidget(cmbData, 0, 1);
    g2->addWidget(label("de la ora :", ctFrame2), 0, 2, Qt::AlignRight);
    g2->addWidget(cTime[0], 0, 3);
    g2->addWidget(label("pana la ora :", ctFrame2), 0, 4, Qt::AlignRight);
    g2->addWidget(cTime[1], 0, 5);
    auto* kinds = new QHBoxLayout;
    for (int i = 0; i < 3; ++i)
        kinds->addWidget(chkData[std::size_t(i)]);
    kinds->addStretch(1);
    g2->addLayout(kinds, 1, 0, 1, 6);

    auto* g3 = new QGridLayout(ctFrame3);
    g3->addWidget(label("PT / CT:", ctFrame3), 0, 0);
    g3->addWidget(txtDate[0], 0, 1);
    g3->addWidget(txtDate[1], 0, 2, 1, 2);
    g3->addWidget(cmdSelect, 0, 4);
    txtDate[0]->setMaximumWidth(Px(1100));
    g3->addWidget(label("Circuit agent termic avarie:", ctFrame3), 1, 0, 1, 2);
    g3->addWidget(cmbAgent, 1, 2);
    g3->addWidget(chkData[3], 1, 3);
    g3->addWidget(chkData[4], 1, 4);
    g3->setColumnStretch(2, 1);

    auto* g4 = new QGridLayout(ctFrame4);
    g4->addWidget(label("Nr. blocuri afectate:", ctFrame4), 0, 0);
    g4->addWidget(txtDate[2], 0, 1);
    g4->addWidget(label("Nr. apartamente afectate:", ctFrame4), 0, 2, Qt::AlignRight);
    g4->addWidget(txtDate[3], 0, 3);
    g4->addWidget(label("Blocurile afectate:", ctFrame4), 1, 0, Qt::AlignTop);
    g4->addWidget(txtBlocuri, 1, 1, 1, 3);

    auto* g5 = new QGridLayout(ctFrame5);
    g5->addWidget(label("Observatii :", ctFrame5), 0, 0, Qt::AlignTop);
    g5->addWidget(txtObservatii, 0, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->addWidget(ctToolBar1);
    layout->addWidget(ctFrame2);
    layout->addWidget(ctFrame3);
    layout->addWidget(ctFrame4, 1);
    layout->addWidget(ctFrame5, 1);

    connect(ctToolBar1, &ui::ToolBar::ButtonClick, this, &frmDateAvarii::ToolbarClick);
    connect(cmdSelect, &QPushButton::clicked, this, &frmDateAvarii::cmdSelect_Click);
    // A code typed by hand brings its unit's name, as a choice in the search does.
    connect(txtDate[0], &QLineEdit::textEdited, this, [this](const QString& code) {
        // textEdited is emitted for typing but not for setText, so LoadAvarie can fill the code
        // and the name without this lookup overwriting the name. Emptying the code box empties the
        // name too.
        ui::Trap(kForm, QStringLiteral("txtDate_Change"), [&] { txtDate[1]->setText(UnitName(code)); });
    });
}

void frmDateAvarii::Form_Load()
{
    ui::WaitCursor wait;
    // Copied once, so that reload and save keep to the mode the dialog was loaded in even if
    // EditMode changes while it is open.
    m_mode = EditMode;
    // Has to precede LoadAvarie, which reads its row from m_record.
    if (frmAvarii* r = RegisterForm()) m_record.Take(r->DataControl, m_mode == 1);
    if (frmAvarii* r = RegisterForm())
        LimitToFieldSizes(r->DataControl->Recordset(), {{txtBlocuri, QStringLiteral("Blocuri")},
                                                        {txtObservatii, QStringLiteral("OBSERVATII")}});
    // Filled before LoadAvarie runs, since that selects an entry by its text.
    FillCircuitCombo();
    if (m_mode == 1) {
        setWindowTitle(QStringLiteral("Adauga inregistrare noua"));
        ClearAvarieBoxes();
        const QDate today = Today();
        cmbData->SetValue(ui::DayNumberOf(today.year(), today.month(), today.day()));
    } else if (m_mode == 2) {
        setWindowTitle(QStringLiteral("Modifica o inregistrare"));
        LoadAvarie();
    }
}

void frmDateAvarii::FillCircuitCombo()
{
    cmbAgent->Clear();
    // The newline separates the two columns, so this entry is blank in both and stands for no
    // circuit. It takes index 0, and kCircuits follows from index 1 ("ACM") to 7 ("GAZ").
    cmbAgent->AddItem(QString(u'\n'));
    for (const Circuit& c : kCircuits)
        cmbAgent->AddItem(QString::fromLatin1(c.code) + u'\n' + QString::fromLatin1(c.explanation));
    cmbAgent->SetListIndex(0);
}

// Empties the text boxes only; the date, the hours, the check boxes and the circuit keep what they
// hold.
void frmDateAvarii::ClearAvarieBoxes()
{
    for (QLineEdit* t : txtDate)
        t->clear();
    txtBlocuri->clear();
    txtObservatii->clear();
}

void frmDateAvarii::LoadAvarie()
{
    db::Recordset rs = m_record.Row();
    // Without a row the boxes stay as they are.
    if (!rs) return;
    auto field = [&](const char* name) { return rs(QString::fromLatin1(name)).Value(); };
    const Variant date = field("DataInreg");
    // The whole part of a date serial is the day and the fraction is the time, so 45000.75 becomes
    // day 45000.
    cmbData->SetValue(date.isNull() ? ui::DateEdit::kEmpty : int(std::floor(CDate(date).serial)));
    const QString agent = ValueText(field("TIPAGENT"));
    // Going back to the blank entry first keeps a reload from leaving the previous choice in place
    // when the row has no circuit.
    cmbAgent->SetListIndex(0);
    if (!agent.isEmpty()) cmbAgent->SetText(agent);
    const Variant cod = field("CodPT");
    if (!cod.isNull()) {
        // The unit's current name, not the one stored with the event.
        txtDate[0]->setText(ValueText(cod));
        txtDate[1]->setText(CodeName(QStringLiteral("NomPTCT"), CLng(cod)));
    } else {
        // With no code there is nothing to look up, so the name stored in the row is shown.
        txtDate[0]->clear();
        txtDate[1]->setText(ValueText(field("DenPT")));
    }
    txtDate[2]->setText(ValueText(field("NRBLOC")));
    txtDate[3]->setText(ValueText(field("NRAPART")));
    txtBlocuri->setPlainText(ValueText(field("Blocuri")));
    txtObservatii->setPlainText(ValueText(field("OBSERVATII")));
    cTime[0]->SetText(ValueText(field("Ora_Start")));
    cTime[1]->SetText(ValueText(field("Ora_Stop")));
    const char* flags[] = {"incident", "Avarie", "Planificata", "ToatePT", "ToateCT"};
    for (int i = 0; i < 5; ++i) {
        const Variant v = field(flags[i]);
        // Null and Empty are ruled out before CBool is called, and count as unchecked.
        chkData[std::size_t(i)]->setChecked(!v.isNull() && !v.isEmpty() && CBool(v));
    }
}

bool frmDateAvarii::SaveAvarie()
{
    // Runs before the recordset is touched, so refused input leaves no edit open.
    if (!CheckTypedInput(this)) return false;
    // An hour left empty is stored as Null instead of the text the box shows.
    auto time = [](const ui::TimeEdit* t) { return t->Value() == ui::TimeEdit::kEmpty ? Variant(Variant::Null()) : Variant(t->Text()); };
    return GuardedWrite(kForm, QStringLiteral("SaveAvarie"), QStringLiteral("Avaria"), [&]() -> long {
        db::Recordset rs = m_mode == 1 ? m_record.Add() : m_record.Place();
        if (m_mode == 1)
            rs.AddNew();
        else
            rs.Edit();
        try {
            rs(QStringLiteral("CodPT")).SetValue(LeadingValue(txtDate[0]->text()));
            rs(QStringLiteral("DenPT")).SetValue(txtDate[1]->text());
            // A box without a number is stored as 0, not Null, because LeadingValue never fails.
            rs(QStringLiteral("NRBLOC")).SetValue(LeadingValue(txtDate[2]->text()));
            rs(QStringLiteral("NRAPART")).SetValue(LeadingValue(txtDate[3]->text()));
            rs(QStringLiteral("Blocuri")).SetValue(txtBlocuri->toPlainText());
            rs(QStringLiteral("TIPAGENT")).SetValue(cmbAgent->Text());
            rs(QStringLiteral("OBSERVATII")).SetValue(txtObservatii->toPlainText());
            const int day = cmbData->Value();
            rs(QStringLiteral("DataInreg"))
                .SetValue(day == ui::DateEdit::kEmpty ? Variant(Variant::Null()) : Variant(VbDate{double(day)}));
            const char* flags[] = {"incident", "Avarie", "Planificata", "ToatePT", "ToateCT"};
            for (int i = 0; i < 5; ++i)
                rs(QString::fromLatin1(flags[i])).SetValue(chkData[std::size_t(i)]->isChecked());
            rs(QStringLiteral("Ora_Start")).SetValue(time(cTime[0]));
            rs(QStringLiteral("Ora_Stop")).SetValue(time(cTime[1]));
            rs.Update();
        } catch (...) {
            // The recordset belongs to the register and outlives this dialog, so a failed field or
            // Update must not leave it with a pending edit. Rethrowing passes the error on to
            // GuardedWrite.
            rs.CancelUpdate();
            throw;
        }
        // After AddNew and Update the new row is not yet the current one; moving to LastModified
        // makes it so, and the register then shows the details of the row just saved.
        rs.SetBookmark(rs.LastModified());
        return 1;
    });
}

void frmDateAvarii::ToolbarClick(int button)
{
    if (button == btnSalvare) {
        // A failed save leaves the dialog open with the typed values still in it.
        if (!SaveAvarie()) return;
        if (frmAvarii* r = RegisterForm()) r->ShowAvarieDetails();
        // Lets waiting events be handled while the dialog still exists, since close() leads to its
        // deletion.
        ui::LetEventsRun();
        close();
    } else if (button == btnReincarc) {
        if (m_mode == 1)
            ClearAvarieBoxes();
        else if (m_mode == 2)
            LoadAvarie();
    }
}

void frmDateAvarii::cmdSelect_Click()
{
    // The caller and both type settings are assigned before Run, so the search has them when it
    // starts. No result is read back here.
    auto* search = new masterdata::frmCautaAbonat();
    search->frmApel = this;
    search->TipText = masterdata::ttAvarii;
    search->TipAbonat = masterdata::abPTCT;
    search->Run();
}

} // namespace kalvor::technical
