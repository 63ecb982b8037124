/*
 * Edits one addendum of an employee's contract, as a new row when m_mode is 1 and as an existing
 * row otherwise. Boxes 2 to 10 are tied to their columns by position in kFields, and loading,
 * length limits and saving lean on that pairing. Form_Load and Reload make the same choice between
 * an emptied form with a proposed number and the stored row. Save checks the input before it opens
 * an edit, writes through the recordset from saveTarget, and then puts the register's refreshed
 * list on the saved row. The proposal and the validation share one upper limit for the number.
 */
#include "personnel/frmDateActAditional.h"

#include "app/CJetLinkedTables.h"
#include "app/modDB.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modInput.h"
#include "personnel/frmMembri.h"
#include "personnel/staffstore.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/dropdate.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/taskdialog.h"
#include "platform/ui/toolbar.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace kalvor::personnel
{

namespace
{

const QString kForm = QStringLiteral("frmDateActAditional");

int Px(int twips)
{
    return ui::KalvorForm::Px(twips);
}

// Fields of boxes 2 to 10.
const char* const kFields[] = {"NR_ACT",     "CONTINUT",   "ELEMENT1",   "PREVEDERE1", "ELEMENT2",
                               "PREVEDERE2", "ELEMENT3",   "PREVEDERE3", "OBSERVATII"};

// Blanks around the digits are accepted; a sign, a decimal point, a letter or an empty text is
// not. So " 12 " passes, while "-3", "1.5" and "12a" fail.
bool IsWholeNumber(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^\\s*[0-9]+\\s*$"));
    return digits.match(text).hasMatch();
}

// The largest number the next proposal can read back (a Long).
constexpr long long kLargestNumber = 2147483647;

// A digit string too long for 64 bits makes the conversion report failure, so it is refused here
// instead of wrapping to a small value. 2147483647 passes and 2147483648 does not.
bool FitsTheProposal(const QString& text)
{
    bool ok = false;
    const qulonglong n = text.trimmed().toULongLong(&ok);
    return ok && n <= qulonglong(kLargestNumber);
}

// No date: the empty editor (-1) and the day a stored empty date loads as (1).
bool NoDate(const ui::DropDate* d)
{
    const int v = d->Value();
    return v == -1 || v == 1;
}

} // namespace

frmDateActAditional::frmDateActAditional() : StaffEntryForm(7680, 8310)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Act Aditional"));
    setFocusColour(true);
    setEnterBreaksLines(false);
    // Across the window's inside: its width less the borders.
    ctToolBar1->setGeometry(0, 0, Px(7680 - 120), Px(420));

    // The slots of the multi-line boxes stay null in txtDate. box(), BoxValue() and setBox() test
    // for that null to pick the right array, so a number must be filled in exactly one of the two.
    for (int n : {0, 1, 2, 4, 6, 8}) {
        txtDate[std::size_t(n)] = new QLineEdit(this);
        txtDate[std::size_t(n)]->setObjectName(QStringLiteral("txtDate_%1").arg(n));
    }
    for (int n : {3, 5, 7, 9, 10}) {
        txtLines[std::size_t(n)] = new QPlainTextEdit(this);
        txtLines[std::size_t(n)]->setObjectName(QStringLiteral("txtDate_%1").arg(n));
        // Otherwise Tab would type a tab character into the text and the tab order set below would
        // stop at this box.
        txtLines[std::size_t(n)]->setTabChangesFocus(true);
    }
    // Boxes 0 and 1 carry the employee's ID and name. They are display only, yet Save reads the ID
    // back from box 0, so its text has to stay a plain number.
    for (int n : {0, 1}) {
        txtDate[std::size_t(n)]->setReadOnly(true);
        txtDate[std::size_t(n)]->setFocusPolicy(Qt::NoFocus);
        txtDate[std::size_t(n)]->setStyleSheet(QStringLiteral("background-color: rgb(138, 176, 232);"));
    }
    txtDate[0]->setGeometry(Px(90), Px(510), Px(900), Px(300));
    txtDate[1]->setGeometry(Px(1050), Px(510), Px(6480), Px(300));
    cmdSelect = new QPushButton(QStringLiteral("..."), this);
    cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
    cmdSelect->setToolTip(QStringLiteral("Genereaza numar propriu de act aditional"));
    // Clicking the button leaves the focus in the box where the user was typing.
    cmdSelect->setFocusPolicy(Qt::NoFocus);
    for (int n : {0, 1}) {
        cmbData[std::size_t(n)] = new ui::DropDate(this);
        cmbData[std::size_t(n)]->setObjectName(QStringLiteral("cmbData_%1").arg(n));
    }

    struct Row {
        const char* caption;
        QWidget* control;
        int width;
        int height;
    };
    const Row rows[] = {
        {"Nr. act aditional :", txtDate[2], 1200, 300}, {"Data act :", cmbData[0], 1500, 300},
        {"Data inceput :", cmbData[1], 1500, 300},      {"Continut act :", txtLines[3], 5400, 600},
        {"Element 1 :", txtDate[4], 5400, 300},         {"Prevedere 1 :", txtLines[5], 5400, 600},
        {"Element 2:", txtDate[6], 5400, 300},          {"Prevedere 2 :", txtLines[7], 5400, 600},
        {"Element 3 :", txtDate[8], 5400, 300},         {"Prevedere 3 :", txtLines[9], 5400, 600},
        {"Observatii :", txtLines[10], 5400, 600},
    };
    // Each row starts 75 twips below the end of the one before: 960, then 960 + 300 + 75 = 1335,
    // then 1710 and 2085. The first 600 high row pushes its follower to 2085 + 600 + 75 = 2760.
    int top = 960;
    for (const Row& r : rows) {
        auto* label = new QLabel(QString::fromLatin1(r.caption), this);
        label->setGeometry(Px(90), Px(top), Px(1950), Px(300));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        r.control->setGeometry(Px(2100), Px(top), Px(r.width), Px(r.height));
        top += r.height + 75;
    }
    // On the first row, 60 twips right of the number box, which ends at 2100 + 1200 = 3300. Moving
    // or widening that box means moving this button too.
    cmdSelect->setGeometry(Px(3360), Px(960), Px(400), Px(300));
    QWidget* order[] = {txtDate[2],  cmbData[0],  cmbData[1], txtLines[3], txtDate[4],  txtLines[5],
                        txtDate[6],  txtLines[7], txtDate[8], txtLines[9], txtLines[10]};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    prepareBoxes();

    // The click replaces whatever number stands in box 2 with a fresh proposal. newCOD queries the
    // database, so it is run through Trap under the handler's name.
    connect(cmdSelect, &QPushButton::clicked, this, [this] {
        ui::Trap(kForm, QStringLiteral("cmdSelect_Click"), [this] { txtDate[2]->setText(newCOD()); });
    });
}

// Like BoxValue and setBox, this takes n from 0 to 10 and does not check the range, because both
// arrays have eleven slots.
QWidget* frmDateActAditional::box(int n) const
{
    if (txtDate[std::size_t(n)]) return txtDate[std::size_t(n)];
    return txtLines[std::size_t(n)];
}

QString frmDateActAditional::BoxValue(int n) const
{
    if (txtDate[std::size_t(n)]) return txtDate[std::size_t(n)]->text();
    return txtLines[std::size_t(n)]->toPlainText();
}

void frmDateActAditional::setBox(int n, const QString& text)
{
    if (txtDate[std::size_t(n)])
        txtDate[std::size_t(n)]->setText(text);
    else
        txtLines[std::size_t(n)]->setPlainText(text);
}

void frmDateActAditional::Form_Load()
{
    ui::WaitCursor wait;
    takeHandedValues(&frmMembri::DataAct);
    try {
        // Without a register the limits are skipped and the load goes on.
        if (frmMembri* reg = Register()) {
            std::vector<std::pair<QWidget*, const char*>> boxes;
            // Box n belongs to kFields[n - 2]: box 2 to NR_ACT, box 10 to OBSERVATII. The same
            // shift is used when loading and saving.
            for (int n = 2; n <= 10; ++n)
                boxes.emplace_back(box(n), kFields[n - 2]);
            limitToFields(reg->DataAct->Recordset(), boxes);
        }
        if (m_mode == 1) {
            setWindowTitle(QStringLiteral("Adauga inregistrare noua"));
            // Clearing comes first because it also empties boxes 0, 1 and 2, which the next two
            // calls fill.
            golesteActAditional();
            showEmployee();
            txtDate[2]->setText(newCOD());
        } else {
            setWindowTitle(QStringLiteral("Modifica o inregistrare"));
            incarcaActAditional();
        }
    } catch (const VbError& e) {
        ReportError(kForm, QStringLiteral("Form_Load()"), e.number(), e.description());
    }
    // Whatever the load met, saving stays with the right M14.
    ActiveazaButoane();
}

void frmDateActAditional::ActiveazaButoane()
{
    frmMembri* reg = Register();
    // The register is tested before it is asked, so a missing register simply leaves both buttons
    // disabled.
    const bool right = reg && reg->verificaLOG();
    ctToolBar1->SetButtonEnabled(btnSalvare, right);
    ctToolBar1->SetButtonEnabled(btnReincarc, right);
}

// The name as far as the employee has one: a Null surname or given name
// leaves its part out.
void frmDateActAditional::showEmployee()
{
    const QString id = QString::number(m_employeeId);
    txtDate[0]->setText(id);
    const QString criteria = QStringLiteral("ID=") + id;
    QStringList parts;
    for (const char* field : {"NUME", "PRENUME"}) {
        const QString part = BoxText(DLookup(QString::fromLatin1(field), QStringLiteral("MEMBRI"), criteria)).trimmed();
        if (!part.isEmpty()) parts << part;
    }
    // The space goes only between two parts that are present, so a missing one leaves no blank at
    // either end.
    txtDate[1]->setText(parts.join(u' '));
}

// Empties the employee boxes as well, so a caller that keeps the form open must follow it with
// showEmployee.
void frmDateActAditional::golesteActAditional()
{
    for (int n = 0; n <= 10; ++n)
        setBox(n, QString());
    for (ui::DropDate* d : cmbData)
        d->SetValue(-1);
}

void frmDateActAditional::incarcaActAditional()
{
    const db::Recordset rs = m_record.Row();
    // With no row to show, the boxes keep what they hold.
    if (!rs) return;
    showEmployee();
    for (int i = 0; i < 2; ++i) {
        // A missing date becomes 1, which NoDate recognises, so the validation asks for it before
        // the row can be saved again. A time of day is cut off: 45000.75 loads as 45000.
        const Variant d = rs(QString::fromLatin1(i == 0 ? "DATA_ACT" : "DATA_INCEPUT")).Value();
        cmbData[std::size_t(i)]->SetValue(d.isNull() || d.isEmpty() ? 1 : int(CDbl(d)));
    }
    for (int n = 2; n <= 10; ++n)
        setBox(n, BoxText(rs(QString::fromLatin1(kFields[n - 2])).Value()));
}

void frmDateActAditional::Reload()
{
    // In a new row the number is worked out again, so it can differ from the first proposal if an
    // addendum was saved in the meantime.
    if (m_mode == 1) {
        golesteActAditional();
        showEmployee();
        txtDate[2]->setText(newCOD());
    } else {
        incarcaActAditional();
    }
}

// Asks for the maximum of the numbers as numbers, since as text "9" would rank above "12". The
// first LIKE demands a leading digit and the second rejects any other character, so "7", "12" and
// "12/A" lead to "13". The Val limit keeps CLng within the range of a Long. Nothing is stored
// until Save.
QString frmDateActAditional::newCOD()
{
    CJetLinkedTables links;
    links.SetDatabase(LocalDb);
    // Only whole numbers count: a number recorded with other characters is
    // skipped rather than stopping the proposal.
    const Variant max = links.FieldMax(QStringLiteral("CLng(NR_ACT)"), QStringLiteral("ACT_ADITIONAL"),
                                       QStringLiteral("MEMBRI_ID=") + QString::number(m_employeeId) +
                                           QStringLiteral(" AND NR_ACT LIKE '[0-9]*' AND NOT NR_ACT LIKE '*[!0-9]*'") +
                                           QStringLiteral(" AND Val(NR_ACT) <= %1").arg(kLargestNumber));
    // An employee with no usable number counts from 0 and gets "1". The sum is done in long long,
    // so the highest accepted number plus one does not overflow.
    const long long highest = max.isNull() || max.isEmpty() ? 0 : (long long)(CDbl(max));
    return QString::number(highest + 1);
}

// Both texts are placed inside markup as they come, so callers must pass them without characters
// such as < or &. strContent is the item's name in red, ahead of the fixed words that call it
// mandatory.
void frmDateActAditional::infoValidare(const QString& strTitlu, const QString& strContent, int idButton)
{
    ui::TaskDialogRequest r;
    r.markup = true;
    r.title = QStringLiteral("Introducere date");
    r.mainInstruction = QStringLiteral("<TextBlock FontSize='12pt'>") + strTitlu + QStringLiteral("</TextBlock>");
    r.content = QStringLiteral("<TextBlock FontSize='14pt' TextWrapping='Wrap'><Bold><Run Foreground='Red'>") + strContent +
                QStringLiteral("</Run></Bold> este un camp obligatoriu de completat.</TextBlock>");
    r.footer = QStringLiteral("<TextBlock Foreground='Blue' TextWrapping='Wrap'>Exista cateva campuri obligatorii care "
                              "trebuie introduse. Fara acestea nu se poate salva.</TextBlock>");
    TooltipMarkup = QStringLiteral("<StackPanel TextBlock.FontFamily='Tahoma'>") +
                    QStringLiteral("<TextBlock Padding='0, 0, 0, 0' FontWeight='Bold'>OK ... am inteles!.</TextBlock>") +
                    QStringLiteral("<TextBlock Padding='9, 6, 30, 7' FontWeight='Normal' TextWrapping='Wrap'>Completez "
                                   "datele si apoi salvez.</TextBlock>") +
                    QStringLiteral("</StackPanel>");
    r.buttons = {{idButton, TooltipMarkup}};
    ui::ShowTaskDialog(r);
}

// Stops at the first item that fails, shows one dialog and moves the focus to that control, so the
// user corrects one thing at a time.
bool frmDateActAditional::valideazaActAditional()
{
    // A number that is not a whole number would stop the next proposal.
    if (!IsWholeNumber(txtDate[2]->text())) {
        infoValidare(QStringLiteral("Nu s-a introdus numarul actului aditional!"), QStringLiteral("NUMAR"), 100);
        txtDate[2]->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // Comes after the digits test, so the message about the limit appears only for something that
    // is a number.
    if (!FitsTheProposal(txtDate[2]->text())) {
        infoValidare(QStringLiteral("Numarul actului aditional nu poate depasi %1!").arg(kLargestNumber),
                     QStringLiteral("NUMAR"), 100);
        txtDate[2]->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (NoDate(cmbData[0])) {
        infoValidare(QStringLiteral("Data actului aditional trebuie introdusa obligatoriu!"), QStringLiteral("DATA"), 300);
        cmbData[0]->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (NoDate(cmbData[1])) {
        infoValidare(QStringLiteral("Data itrarii in vigoare trebuie introdusa obligatoriu!"), QStringLiteral("DATA INCEPUT"),
                     300);
        cmbData[1]->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (BoxValue(3).isEmpty()) {
        infoValidare(QStringLiteral("Continutul actului aditional trebuie introdus obligatoriu"), QStringLiteral("CONTINUT"),
                     200);
        txtLines[3]->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

bool frmDateActAditional::Save()
{
    if (!CheckTypedInput(this)) return false;
    if (!valideazaActAditional()) return false;
    // Both live outside the try block: the handler passes rs to saveFailed, and id is needed for
    // the search at the end.
    db::Recordset rs;
    std::int64_t id = 0;
    try {
        // The register stands on the employee again, listing the addenda.
        rs = saveTarget(true);
        if (m_mode == 1)
            rs.AddNew();
        else
            rs.Edit();
        rs(QStringLiteral("MEMBRI_ID")).SetValue(Variant(CDbl(Variant(txtDate[0]->text()))));
        rs(QStringLiteral("NR_ACT")).SetValue(txtDate[2]->text());
        // The NoDate test keeps the editor's -1 and 1 from ever being stored as real days.
        for (int i = 0; i < 2; ++i)
            rs(QString::fromLatin1(i == 0 ? "DATA_ACT" : "DATA_INCEPUT"))
                .SetValue(NoDate(cmbData[std::size_t(i)]) ? Variant::Null()
                                                          : Variant(VbDate{double(cmbData[std::size_t(i)]->Value())}));
        // Starts at 3 because box 2, NR_ACT, is already written above.
        for (int n = 3; n <= 10; ++n)
            rs(QString::fromLatin1(kFields[n - 2])).SetValue(BoxValue(n));
        rs.Update();
        // LastModified marks the row just written. Standing on it makes the ID read next that of
        // the saved row, for a new row as well as an edited one.
        rs.SetBookmark(rs.LastModified());
        id = std::int64_t(CDbl(rs(QStringLiteral("ID")).Value()));
    } catch (const VbError& e) {
        saveFailed(rs, e, QStringLiteral("Actul aditional"), QStringLiteral("salveazaActAditional"));
        return false;
    }
    ui::LetEventsRun();
    // Done ahead of the refresh, so the list the register reads again already reflects it.
    SweepEmptyDates(m_record.Database(), SweptTable::ActAditional);
    frmMembri* reg = Register();
    // The row is already written by now, so a missing register still counts as a successful save.
    if (!reg) return true;
    reg->DataAct->Refresh();
    db::Recordset fresh = reg->DataAct->Recordset();
    // BOF and EOF together mean an empty list, where there is nothing to search.
    if (fresh && !(fresh.IsBOF() && fresh.IsEOF())) fresh.FindFirst(QStringLiteral("ID=") + QString::number(id));
    return true;
}

} // namespace kalvor::personnel
