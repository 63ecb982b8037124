/*
 * Records on which day and to which department a registered document was handed over, as a row
 * written through the registry's recordset. Form_Load holds two rows of the registry, the document
 * and the hand-over; showing and saving then work on these holds, not on where the registry
 * happens to stand. A save checks the input, the held document and the department, brings the
 * registry back to the document and then writes. The department is also demanded when the focus
 * leaves its box for another control.
 */
#include "documents/frmDatePredariDocumente.h"

#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modInput.h"
#include "app/modMain.h"
#include "documents/formparts.h"
#include "documents/frmRegistratura.h"
#include "platform/db/recordset.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/dropdate.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/toolbar.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

namespace kalvor::documents
{

namespace
{

const QString kForm = QStringLiteral("frmDatePredariDocumente");

} // namespace

frmDatePredariDocumente::frmDatePredariDocumente() : KalvorForm(7215, 4620)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Predare documente"));
    setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));
    setEnterAsTab(true);

    DataIncarcaDate = new ui::DataControl(this);
    DataIncarcaDate->setObjectName(QStringLiteral("DataIncarcaDate"));
    ctToolBar1 = new ui::ToolBar(this);
    ctToolBar1->setObjectName(QStringLiteral("ctToolBar1"));
    AddEntryButtons(ctToolBar1);

    auto* frame = new QGroupBox(QStringLiteral("Informatii predare document intrat"), this);
    for (std::size_t i = 0; i < txtDate.size(); ++i) {
        txtDate[i] = new QLineEdit(frame);
        txtDate[i]->setObjectName(QStringLiteral("txtDate_%1").arg(i));
    }
    // Number and date belong to the document and are not written by the save; without focus they
    // also drop out of the Tab order.
    for (QLineEdit* shown : {txtDate[0], txtDate[1]}) {
        shown->setReadOnly(true);
        shown->setFocusPolicy(Qt::NoFocus);
        shown->setStyleSheet(QStringLiteral("background-color: #FFFFE1"));
    }
    cmbData = new ui::DropDate(frame);
    cmbData->setObjectName(QStringLiteral("cmbData"));
    cmbCompartiment = new ui::ComboBox(frame);
    cmbCompartiment->setObjectName(QStringLiteral("cmbCompartiment"));
    cmbCompartiment->SetColumns({QStringLiteral("Compartiment")});
    // Comes before the event filters, because a combo box that is not editable has no line edit to
    // watch. It also lets a department be typed that the list does not hold.
    cmbCompartiment->setEditable(true);
    cmbCompartiment->installEventFilter(this);
    if (cmbCompartiment->lineEdit()) cmbCompartiment->lineEdit()->installEventFilter(this);

    auto* g = new QGridLayout(frame);
    const char* labels[] = {"Numar  inregistrare :", "Data inregistrare :", "Data predare :", "Unde s-a predat :",
                            "Observatii :"};
    // Paired with the labels by index; a new row needs an entry in both arrays and a higher loop
    // limit.
    QWidget* boxes[] = {txtDate[0], txtDate[1], cmbData, cmbCompartiment, txtDate[2]};
    for (int i = 0; i < 5; ++i) {
        g->addWidget(new QLabel(QString::fromLatin1(labels[i]), frame), i, 0);
        g->addWidget(boxes[i], i, 1);
    }
    g->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addWidget(ctToolBar1);
    layout->addWidget(frame);
    layout->addStretch(1);

    connect(ctToolBar1, &ui::ToolBar::ButtonClick, this, &frmDatePredariDocumente::ToolbarClick);
}

frmRegistratura* frmDatePredariDocumente::registry() const
{
    return ui::ExistingForm<frmRegistratura>();
}

void frmDatePredariDocumente::Form_Load()
{
    ui::WaitCursor wait;
    m_handed = TakeHandedValues();
    if (frmRegistratura* r = registry()) LimitToFieldSize(r->Data->Recordset(), txtDate[2], QStringLiteral("OBSERVATII"));
    try {
        // The list is filled before any department is shown, because filling it resets the current
        // choice.
        IncarcaCompartimente();
        frmRegistratura* r = registry();
        if (!r || !r->HasDocument()) {
            MsgBox(QStringLiteral("Nu exista nici un document selectat."), vbCritical,
                   QStringLiteral("Eroare"));
            return;
        }
        m_document.Take(r->DataControl);
        m_record.Take(r->Data, m_handed.editMode == 1);
        if (m_handed.editMode == 1) {
            setWindowTitle(QStringLiteral("Adauga o noua inregistrare"));
            // Clearing empties the number and date boxes too, so showDocument has to follow it.
            GolesteCampuri();
            showDocument();
            const QDate d = Today();
            // A new hand-over starts with today, as the day number that the save wraps into a
            // VbDate.
            cmbData->SetValue(ui::DayNumberOf(d.year(), d.month(), d.day()));
        } else if (m_handed.editMode == 2) {
            setWindowTitle(QStringLiteral("Modifica datele unei inregistrari"));
            IncarcaPredare();
        }
    } catch (const VbError& e) {
        ReportError(kForm, QStringLiteral("Form_Load()"), e.number(), e.description());
    }
}

void frmDatePredariDocumente::IncarcaCompartimente()
{
    ui::WaitCursor wait;
    DataIncarcaDate->SetConnect(QStringLiteral("Access 2000;") + LocalDbConnect());
    // A snapshot is enough for a list that is only read. Connection, type and source take effect
    // with the Refresh, so they are set before it.
    DataIncarcaDate->SetRecordsetType(ui::vbRSTypeSnapShot);
    DataIncarcaDate->SetRecordSource(QStringLiteral("SELECT * FROM Compartimente ORDER BY Denumire"));
    DataIncarcaDate->Refresh();
    cmbCompartiment->Clear();
    // An empty table ends the filling but not the dialog: the box still accepts a typed
    // department.
    if (!DataIncarcaDate->HasCurrentRecord()) {
        ui::FormMsgBox(this, QStringLiteral("Nu exista date de incarcat"), vbOKOnly, QStringLiteral("Incarca date"));
        return;
    }
    db::Recordset rs = DataIncarcaDate->Recordset();
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
        cmbCompartiment->AddItem(TextOf(rs(QStringLiteral("Denumire")).Value()),
                                 int(CDbl(rs(QStringLiteral("cod")).Value())));
    // Qt makes the first item added to an empty combo box current by itself; without this reset
    // departmentChosen would accept a department nobody picked.
    cmbCompartiment->setCurrentIndex(-1);
}

void frmDatePredariDocumente::showDocument()
{
    db::Recordset doc = m_document.Row();
    if (!doc) return;
    txtDate[0]->setText(TextOf(doc(QStringLiteral("NrInreg")).Value()));
    const Variant day = doc(QStringLiteral("DataInreg")).Value();
    txtDate[1]->setText(day.isNull() || day.isEmpty() ? QString() : FormatText(day, QStringLiteral("dd.mm.yyyy")));
}

void frmDatePredariDocumente::GolesteCampuri()
{
    for (QLineEdit* box : txtDate)
        box->clear();
    cmbCompartiment->setCurrentIndex(-1);
    // A department typed by hand has no list entry behind it, so the text is emptied besides the
    // index.
    cmbCompartiment->SetText(QString());
}

void frmDatePredariDocumente::IncarcaPredare()
{
    db::Recordset rs = m_record.Row();
    if (!rs) return;
    showDocument();
    const Variant day = rs(QStringLiteral("DATAPREDARE")).Value();
    // The conversion to int cuts off a time of day: 45000.75 gives day 45000.
    cmbData->SetValue(day.isNull() || day.isEmpty() ? ui::DateEdit::kEmpty : int(CDbl(day)));
    cmbCompartiment->SetText(TextOf(rs(QStringLiteral("COMPARTIMENT")).Value()));
    txtDate[2]->setText(TextOf(rs(QStringLiteral("OBSERVATII")).Value()));
}

// Any text that is not empty counts, listed or typed. Both the save and eventFilter ask here; on
// failure the focus goes back into the box.
bool frmDatePredariDocumente::departmentChosen()
{
    if (!cmbCompartiment->currentText().isEmpty()) return true;
    MsgBox(QStringLiteral("Compartimentul unde se preda") + QStringLiteral("\r\n") +
               QStringLiteral("trebuie selectat obligatoriu."),
           vbInformation, QStringLiteral("Eroare"));
    cmbCompartiment->setFocus();
    return false;
}

bool frmDatePredariDocumente::SalveazaPredare()
{
    if (!CheckTypedInput(this)) return false;
    // A hand-over belongs to the document the dialog shows.
    if (!m_document.IsHeld()) {
        MsgBox(QStringLiteral("Nu exista nici un document selectat."), vbInformation, QStringLiteral("Eroare"));
        return false;
    }
    if (!departmentChosen()) return false;
    // The registry stands on the document again and lists its hand-overs,
    // the saved one among them; a change to the document itself is no
    // reason to refuse the hand-over.
    bool elsewhere = false;
    try {
        // True when Stand() gives back the held row itself, which the refresh further down takes
        // to mean that the registry no longer lists the document.
        elsewhere = m_document.Stand() == m_document.Row();
    } catch (const VbError& e) {
        // A stale write gets its own message and any other error the general report; in both cases
        // the hand-over is not written.
        if (IsStaleWrite(e.number()))
            StaleWriteBox(QStringLiteral("Documentul"), e.number());
        else
            ReportError(kForm, QStringLiteral("SalveazaPredare"), e.number(), e.description());
        return false;
    }
    const bool saved = SaveRow(m_record, m_handed.editMode == 1, kForm,
                               QStringLiteral("SalveazaPredare"), QStringLiteral("Predarea"), [this](db::Recordset& rs) {
        rs(QStringLiteral("ID")).SetValue(Variant(double(m_handed.documentId)));
        const int day = cmbData->Value();
        rs(QStringLiteral("DATAPREDARE")).SetValue(day < 0 ? Variant::Null() : Variant(VbDate{double(day)}));
        rs(QStringLiteral("COMPARTIMENT")).SetValue(Variant(cmbCompartiment->currentText()));
        rs(QStringLiteral("OBSERVATII")).SetValue(Variant(txtDate[2]->text()));
    });
    // Listed no longer (the registry read its documents again without it), the
    // document's new hand-over leaves the list the registry shows now.
    frmRegistratura* r = registry();
    // Four conditions narrow the refresh: an open registry, a stored row, an unlisted document,
    // and an addition, since a change puts no new row into the list.
    if (r && saved && elsewhere && m_handed.editMode == 1)
        ui::Trap(kForm, QStringLiteral("SalveazaPredare"), [r] { r->Data->Refresh(); });
    return saved;
}

void frmDatePredariDocumente::ToolbarClick(int button)
{
    if (button == btnSalvare) {
        if (m_handed.editMode != 1 && m_handed.editMode != 2) return;
        if (!SalveazaPredare()) return;
        ui::LetEventsRun();
        close();
    } else if (button == btnReincarc) {
        ui::Trap(kForm, QStringLiteral("Reincarc"), [this] {
            if (m_handed.editMode == 1)
                GolesteCampuri();
            else if (m_handed.editMode == 2)
                IncarcaPredare();
        });
    }
}

bool frmDatePredariDocumente::eventFilter(QObject* watched, QEvent* e)
{
    const bool inBox = watched == cmbCompartiment || watched == cmbCompartiment->lineEdit();
    // m_checking stops a second message: the message box and the refocusing in departmentChosen
    // can move the focus again while the first check still runs. A hidden dialog is not checked.
    if (inBox && e->type() == QEvent::FocusOut && !m_checking && isVisible()) {
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        // Leaving for another control of the dialog, not for another window.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason) {
            m_checking = true;
            departmentChosen();
            m_checking = false;
        }
    }
    // The event is passed on in every case; the check reacts to it but does not hold it back.
    return KalvorForm::eventFilter(watched, e);
}

void frmDatePredariDocumente::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        // Escape closes without saving and returns to the registry's txtFind; without a registry
        // the base class handles the key.
        if (frmRegistratura* r = registry()) {
            // Taken before the close and guarded, so that it reads null if closing brings the
            // registry down with it.
            QPointer<QLineEdit> find = r->txtFind;
            close();
            if (find) find->setFocus();
            return;
        }
    }
    KalvorForm::keyPressEvent(e);
}

} // namespace kalvor::documents
