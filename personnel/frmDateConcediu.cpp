/*
 * Edits one leave row of an employee: the kind of operation, the year, the number of days and the
 * request behind it. Form_Load fills the two lists first, then either sets the defaults of a new
 * row or shows the stored one. The days appear without their sign, and Save gives the sign back
 * from the kind through SignedDays. check() serves two callers: the event filter, for the one box
 * being left, and Save, for all its rules. When the register denies the right to edit,
 * Form_Activate turns the form into a viewer.
 */
#include "personnel/frmDateConcediu.h"

#include "app/modDB.h"
#include "app/modDateNumber.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modInput.h"
#include "personnel/frmMembri.h"
#include "personnel/staffstore.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/toolbar.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <cmath>

namespace kalvor::personnel
{

namespace
{

const QString kForm = QStringLiteral("frmDateConcediu");
// Must equal the entry in the list of kinds, since SignedDays decides the sign by comparing with
// it.
const QString kTaken = QStringLiteral("ZILE CONCEDIU");
// One end of the year list, the current year being the other. Other years can still be typed,
// within the range that check() allows.
constexpr int kFirstYear = 2020;

int Px(int twips)
{
    return ui::KalvorForm::Px(twips);
}

// Typed text that is a number within low and high once rounded.
bool NumberWithin(const QString& text, int low, int high)
{
    const Variant typed(text.trimmed());
    if (!IsNumeric(typed)) return false;
    // Rounds halves away from zero before comparing, so 32767.4 counts as 32767 and passes a limit
    // of 32767, while 32767.5 becomes 32768 and fails.
    const double n = std::round(CDbl(typed));
    return n >= low && n <= high;
}

} // namespace

// Taking the absolute value first makes the result independent of the typed sign: 5 and -5 both
// give -5 for days taken. For the other kinds the number keeps the sign it was typed with. The
// comparison ignores outer blanks but not letter case.
double SignedDays(const QString& kind, double typed)
{
    return kind.trimmed() == kTaken ? -std::fabs(typed) : typed;
}

frmDateConcediu::frmDateConcediu() : StaffEntryForm(6435, 4290)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Adauga inregistrare noua"));
    // Toolbar and frame inside the window: its size less the borders and title.
    ctToolBar1->setGeometry(0, 0, Px(6435 - 120), Px(420));

    // Parent of the controls below, so their positions count from the frame's corner and not from
    // the window's.
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("ctFrame8"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setGeometry(Px(45), Px(450), Px(6225), Px(3345));

    const QColor blue(138, 176, 232);
    auto box = [frame](const char* name) {
        auto* b = new QLineEdit(frame);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    txtDate[0] = box("txtDate_0");
    txtDate[1] = box("txtDate_1");
    for (int i : {0, 1}) {
        txtDate[std::size_t(i)]->setReadOnly(true);
        txtDate[std::size_t(i)]->setStyleSheet(QStringLiteral("background-color: rgb(138, 176, 232);"));
    }
    Q_UNUSED(blue);
    txtDate[0]->setGeometry(Px(90), Px(90), Px(900), Px(300));
    txtDate[1]->setGeometry(Px(1050), Px(90), Px(5085), Px(300));

    cmbDate[1] = new QComboBox(frame);
    cmbDate[1]->setObjectName(QStringLiteral("cmbDate_1"));
    // Both lists accept typed text, so a stored value missing from the list can still be shown.
    // For that reason the rest of the code reads the text and not the index.
    cmbDate[1]->setEditable(true);
    cmbDate[0] = new QComboBox(frame);
    cmbDate[0]->setObjectName(QStringLiteral("cmbDate_0"));
    cmbDate[0]->setEditable(true);
    txtDate[2] = box("txtDate_2");
    // The separator agrees with the blank mask __/__/____ that golesteConcediu puts in.
    txtData[0] = new ui::DateEdit(frame, u'/');
    txtData[0]->setObjectName(QStringLiteral("txtData_0"));
    txtDate[3] = box("txtDate_3");
    txtData[1] = new ui::DateEdit(frame, u'/');
    txtData[1]->setObjectName(QStringLiteral("txtData_1"));
    txtObservatii = new QPlainTextEdit(frame);
    txtObservatii->setObjectName(QStringLiteral("txtDate_4"));
    txtObservatii->setTabChangesFocus(true);

    struct Row {
        const char* caption;
        QWidget* control;
        int width;
    };
    const Row rows[] = {
        {"Tip operatie efectuata :", cmbDate[1], 2600},
        {"Anul pentru care se opereaza :", cmbDate[0], 1200},
        {"Numarul de zile solicitate :", txtDate[2], 1200},
        {"Incepand cu data de :", txtData[0], 1500},
        {"Cererea  numarul  :", txtDate[3], 1500},
        {"din data de :", txtData[1], 1500},
        {"Observatii :", txtObservatii, 3400},
    };
    // Rows are a fixed 360 twips apart. The seventh, the remarks, starts at 480 + 6 * 360 = 2640
    // and ends at 3240, inside the frame's height of 3345. It is the one tall row and needs no
    // larger step because it is the last.
    int top = 480;
    for (const Row& r : rows) {
        auto* label = new QLabel(QString::fromLatin1(r.caption), frame);
        label->setGeometry(Px(90), Px(top), Px(2580), Px(300));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        const int height = r.control == txtObservatii ? 600 : 300;
        r.control->setGeometry(Px(2730), Px(top), Px(r.width), Px(height));
        top += 360;
    }
    // The entry order: the boxes in their rows, the employee boxes last.
    QWidget* order[] = {cmbDate[1], cmbDate[0], txtDate[2], txtData[0], txtDate[3], txtData[1], txtObservatii,
                        txtDate[0], txtDate[1]};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    prepareBoxes();
    // These are the three boxes that have a rule in check(). Qt holds a given filter object once
    // per widget, so installing it again does not make eventFilter run twice.
    for (QWidget* w : {static_cast<QWidget*>(txtDate[2]), static_cast<QWidget*>(cmbDate[0]),
                       static_cast<QWidget*>(cmbDate[1])})
        w->installEventFilter(this);
}

void frmDateConcediu::Form_Load()
{
    ui::WaitCursor wait;
    takeHandedValues(&frmMembri::Data);
    try {
        // Must precede golesteConcediu, which selects entry 0 of both lists.
        incarcaListe();
        if (frmMembri* reg = Register())
            limitToFields(reg->Data->Recordset(), {{txtDate[3], "NR_CERERE"},
                                                   {txtObservatii, "COMENTARII"},
                                                   {cmbDate[1], "TIP_SOLICITARE"}});
        if (m_mode == 1) {
            setWindowTitle(QStringLiteral("Adauga inregistrare noua"));
            // Empties the ID and name boxes too, so showEmployee has to come after it.
            golesteConcediu();
            showEmployee();
        } else {
            setWindowTitle(QStringLiteral("Modifica o inregistrare"));
            incarcaConcediu();
        }
    } catch (const VbError& e) {
        ReportError(kForm, QStringLiteral("Form_Load()"), e.number(), e.description());
    }
}

void frmDateConcediu::Form_Activate()
{
    frmMembri* reg = Register();
    // With the right to edit, or with no register to ask, the form stays as it was loaded.
    if (!reg || reg->verificaLOG()) return;
    ctToolBar1->SetButtonEnabled(btnSalvare, false);
    ctToolBar1->SetButtonEnabled(btnReincarc, false);
    setWindowTitle(QStringLiteral("Vizualizare inregistrari"));
    // Reads the stored row again, so the viewer shows what is saved and not something typed
    // before.
    incarcaConcediu();
    // Making box 2 read-only also silences eventFilter, which tests it before complaining about an
    // empty box.
    for (QLineEdit* b : txtDate)
        b->setReadOnly(true);
    txtObservatii->setReadOnly(true);
}

void frmDateConcediu::incarcaListe()
{
    // Emptied first so that filling the list again does not double its entries.
    cmbDate[0]->clear();
    FillNumberList(cmbDate[0], std::int16_t(Today().year()), std::int16_t(kFirstYear));
    cmbDate[1]->clear();
    for (const char* kind : {"ZILE CONCEDIU", "RECHEMARE", "CONCEDIU LEGAL"})
        cmbDate[1]->addItem(QString::fromLatin1(kind));
}

void frmDateConcediu::golesteConcediu()
{
    for (QLineEdit* b : txtDate)
        b->clear();
    txtObservatii->clear();
    // Done before the entries are selected below; in the other order it would wipe their text.
    for (QComboBox* c : cmbDate)
        c->setEditText(QString());
    for (ui::DateEdit* d : txtData)
        d->SetText(QStringLiteral("__/__/____"));
    // A new row therefore starts as ZILE CONCEDIU, meaning that its days are stored negative
    // unless the user picks another kind.
    cmbDate[1]->setCurrentIndex(0);
    cmbDate[0]->setCurrentIndex(0);
}

void frmDateConcediu::showEmployee()
{
    const QString id = QString::number(m_employeeId);
    txtDate[0]->setText(id);
    const QString criteria = QStringLiteral("ID=") + id;
    txtDate[1]->setText(BoxText(DLookup(QStringLiteral("NUME"), QStringLiteral("Membri"), criteria)) +
                        QStringLiteral("  ") +
                        BoxText(DLookup(QStringLiteral("PRENUME"), QStringLiteral("Membri"), criteria)));
}

void frmDateConcediu::incarcaConcediu()
{
    const db::Recordset rs = m_record.Row();
    if (!rs) return;
    showEmployee();
    const Variant days = rs(QStringLiteral("NR_ZILE")).Value();
    // A stored -5 is shown as 5, and a missing number leaves the box empty instead of showing 0.
    txtDate[2]->setText(days.isNull() || days.isEmpty() ? QString() : CStr(Variant(std::fabs(CDbl(days)))));
    txtDate[3]->setText(BoxText(rs(QStringLiteral("NR_CERERE")).Value()));
    txtObservatii->setPlainText(BoxText(rs(QStringLiteral("COMENTARII")).Value()));
    // Set as text so that a year absent from the list, such as 2015, still appears.
    cmbDate[0]->setEditText(BoxText(rs(QStringLiteral("ANUL")).Value()));
    cmbDate[1]->setEditText(BoxText(rs(QStringLiteral("TIP_SOLICITARE")).Value()));
    ShowDate(txtData[0], rs(QStringLiteral("DATA_INCEPUT")).Value());
    ShowDate(txtData[1], rs(QStringLiteral("DATA_CERERE")).Value());
}

void frmDateConcediu::Reload()
{
    if (m_mode == 1) {
        golesteConcediu();
        showEmployee();
    } else {
        incarcaConcediu();
    }
}

// With no argument it tries the three rules in order; with a control it tries just the rule of
// that control. The first failure shows a message, takes the focus and ends the check.
bool frmDateConcediu::check(QWidget* only)
{
    struct Rule {
        QWidget* control;
        QString text;
        const char* message;
        // A number box: the range its field holds (a 16-bit whole number).
        bool number;
        int low, high;
    };
    // The texts are read when the call is made, so a queued check judges what the box holds by
    // then.
    const Rule rules[] = {
        {cmbDate[1], cmbDate[1]->currentText(), "Tipul operatiei care se efectueaza", false, 0, 0},
        {cmbDate[0], cmbDate[0]->currentText(), "Anul pentru care se opereaza", true, 1900, 9999},
        {txtDate[2], txtDate[2]->text(), "Numarul de zile", true, -32768, 32767},
    };
    for (const Rule& r : rules) {
        if (only && r.control != only) continue;
        QString complaint;
        // Tested before the number, so an empty box is called missing and not out of range.
        if (r.text.trimmed().isEmpty())
            complaint = QStringLiteral("trebuie introdus obligatoriu.");
        else if (r.number && !NumberWithin(r.text, r.low, r.high))
            complaint = QStringLiteral("trebuie sa fie un numar intre %1 si %2.").arg(r.low).arg(r.high);
        if (complaint.isEmpty()) continue;
        MsgBox(QString::fromLatin1(r.message) + u'\n' + complaint, vbInformation, QStringLiteral("Eroare"));
        r.control->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

// Leaving a mandatory box empty says so and keeps the focus there; a focus
// lost to another window or a box is no leaving.
bool frmDateConcediu::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusOut && !txtDate[2]->isReadOnly()) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
        auto* w = qobject_cast<QWidget*>(watched);
        const bool leaving = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                             reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason;
        // The visibility test keeps a form that is being hidden from raising messages.
        if (leaving && w && (w == txtDate[2] || w == cmbDate[0] || w == cmbDate[1]) && isVisible()) {
            const bool ok = StaffEntryForm::eventFilter(watched, e);
            // Queued so that the focus change finishes first; a message box and a setFocus inside
            // the FocusOut event would interfere with the move in progress. Qt drops the call if
            // the form is destroyed before it runs.
            QMetaObject::invokeMethod(this, [this, w] { check(w); }, Qt::QueuedConnection);
            return ok;
        }
    }
    return StaffEntryForm::eventFilter(watched, e);
}

bool frmDateConcediu::Save()
{
    if (!CheckTypedInput(this)) return false;
    // Repeats the rules for all three boxes, since the event filter sees only a box that had the
    // focus and lost it.
    if (!check()) return false;
    db::Recordset rs;
    std::int64_t id = 0;
    try {
        // The register stands on the employee again, listing the leave.
        rs = saveTarget(true);
        if (m_mode == 1)
            rs.AddNew();
        else
            rs.Edit();
        rs(QStringLiteral("IDANGAJAT")).SetValue(Variant(CDbl(Variant(txtDate[0]->text()))));
        const double typed = txtDate[2]->text().trimmed().isEmpty() ? 0 : CDbl(Variant(txtDate[2]->text()));
        // The sign follows the kind chosen at this moment, so changing a row of 5 days from
        // RECHEMARE to ZILE CONCEDIU turns it from 5 into -5.
        rs(QStringLiteral("NR_ZILE")).SetValue(Variant(SignedDays(cmbDate[1]->currentText(), typed)));
        rs(QStringLiteral("NR_CERERE")).SetValue(txtDate[3]->text());
        rs(QStringLiteral("COMENTARII")).SetValue(txtObservatii->toPlainText());
        rs(QStringLiteral("ANUL")).SetValue(Variant(CDbl(Variant(cmbDate[0]->currentText()))));
        rs(QStringLiteral("TIP_SOLICITARE")).SetValue(cmbDate[1]->currentText());
        rs(QStringLiteral("DATA_INCEPUT")).SetValue(DateValue(txtData[0]));
        rs(QStringLiteral("DATA_CERERE")).SetValue(DateValue(txtData[1]));
        rs.Update();
        // Moves to the row just written, so that the ID read next is its own.
        rs.SetBookmark(rs.LastModified());
        id = std::int64_t(CDbl(rs(QStringLiteral("ID")).Value()));
    } catch (const VbError& e) {
        saveFailed(rs, e, QStringLiteral("Inregistrarea"), QStringLiteral("salveazaConcediu"));
        return false;
    }
    ui::LetEventsRun();
    SweepEmptyDates(m_record.Database(), SweptTable::Concediu);
    frmMembri* reg = Register();
    // The leave is stored by this point, and only the refresh of the list is left out.
    if (!reg) return true;
    reg->Data->Refresh();
    // Fetched again after the refresh; the search then runs on the list the register shows now.
    db::Recordset fresh = reg->Data->Recordset();
    if (fresh && !(fresh.IsBOF() && fresh.IsEOF())) fresh.FindFirst(QStringLiteral("ID=") + QString::number(id));
    ui::LetEventsRun();
    return true;
}

void frmDateConcediu::AfterClose()
{
    // The register's window is activated first, so that its search box can take the keyboard
    // focus.
    if (frmMembri* reg = Register()) {
        reg->activateWindow();
        reg->txtFind->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace kalvor::personnel
