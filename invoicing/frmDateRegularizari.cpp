/*
 * Runs the entry dialog for one row of the register, in six kinds that share the same nine boxes.
 * Two tables looked up by kind drive it: one names the column behind each box, the other says
 * which controls show and with what captions. Form_Load takes the handed mode, kind and month,
 * fills the boxes from the stored row or empties them, then applies the look. Leaving a code or
 * month box checks it and fills in the looked-up names; saving repeats the checks without filling,
 * writes the row, refreshes the register's list and closes. The texts remembered at loading let a
 * save tell changed boxes from untouched ones.
 */
#include "invoicing/frmDateRegularizari.h"

#include "app/modDB.h"
#include "app/modDateNumber.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modUtil.h"
#include "invoicing/frmRegularizariFacturare.h"
#include "masterdata/frmDateNomLoca.h"
#include "platform/db/engine.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vbdate.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/enterkey.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/focusleave.h"
#include "platform/ui/toolbar.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

namespace kalvor::invoicing
{

namespace
{

const QString kForm = QStringLiteral("frmDateRegularizari");

using masterdata::LeadingNumber;
using masterdata::PlainNumber;

// The column behind each box (nullptr: the kind does not store it) and the
// two check boxes' columns.
struct KindColumns {
    // Search key for ColumnsOf; each kind has a single row in the table.
    std::int16_t kind;
    // The position is the box number, so box[4] belongs to txtDate[4]. Position 1 is nullptr in
    // every row, because that box shows a looked-up name that is not stored.
    std::array<const char*, 9> box;
    // This column and the next hold "*" for a ticked box and an empty text otherwise; nullptr
    // means the kind has no such tick to load or save.
    const char* ziv;
    const char* ag;
};

// The same box can land in differently named columns: box 4 goes to dif_a for the rkReg kinds, to
// consum_apa for rkRepAsoc and rkRepLoca, and nowhere for rkRepPriv. Loading, checking and saving
// go by this table, not by what is visible, so a change here needs the matching change in kLooks.
const KindColumns kColumns[] = {
    {rkRegAsoc, {"pt", nullptr, "cod", "nume", "dif_a", "dif_i", "lunareg", nullptr, nullptr}, "ziv", "ag"},
    {rkRegPriv, {"pt", nullptr, "cod", "nume", "dif_a", "dif_i", "lunareg", nullptr, nullptr}, "ziv", nullptr},
    {rkRegLoca, {"pt", nullptr, "cod", "nume", "dif_a", "dif_i", "lunareg", nullptr, nullptr}, nullptr, nullptr},
    {rkRepAsoc, {"pt", nullptr, "cod", "nume", "consum_apa", "consum_inc", nullptr, "codi", "coda"}, nullptr, nullptr},
    {rkRepPriv, {"pt", nullptr, "cod", "nume", nullptr, "consum_inc", nullptr, "codi", nullptr}, nullptr, nullptr},
    {rkRepLoca, {nullptr, nullptr, "cod", "denumire", "consum_apa", "consum_inc", nullptr, nullptr, nullptr}, nullptr,
     nullptr},
};

// Gives a pointer into the static table, or nullptr for a kind not listed. Each caller tests for
// that: Incarca loads nothing, usesBox answers false and Salveaza tells the user that no kind is
// chosen.
const KindColumns* ColumnsOf(int kind)
{
    for (const KindColumns& k : kColumns)
        if (k.kind == kind) return &k;
    return nullptr;
}

// What each kind shows over the design.
struct KindLook {
    std::int16_t kind;
    // Kept apart from ptBoxes because rkRegLoca shows boxes 0 and 1 without their caption.
    bool ptLabel;
    bool ptBoxes;
    const char* customer;
    const char* apa; // nullptr hides row 3's label and box 4
    bool apaGcal;
    // Box 8 shares the row of box 4, box 7 that of box 5; they show the codes read from coda and
    // codi.
    bool box8;
    const char* inc;
    bool incGcal;
    bool box7;
    bool month;
    bool ziv;
    bool agent;
};

// Visibility here has to agree with kColumns: a box with a column but no place on screen would
// still be checked and written, and a visible box without a column would lose what is typed in it.
const KindLook kLooks[] = {
    {rkRegAsoc, true, true, "Asociatia : ", "Diferenta APA :", true, false, "Diferenta INC :", true, false, true, true,
     true},
    {rkRegPriv, true, true, "Agent : ", "Diferenta APA :", true, false, "Diferenta INC :", true, false, true, true,
     false},
    {rkRegLoca, false, true, "Locatar : ", "Consum ACM :", false, false, "Consum INC :", false, false, true, false,
     false},
    {rkRepAsoc, true, true, "Asociatie : ", "Consum ACM :", true, true, "Consum INC :", true, true, false, false,
     false},
    {rkRepPriv, true, true, "Agent : ", nullptr, false, false, "Consum INC :", true, true, false, false, false},
    {rkRepLoca, false, false, "Locatar : ", "Consum ACM :", false, false, "Consum INC :", false, false, false, false,
     false},
};

// Looks a code up by its Cod column. Callers take an empty result as "no such code", so a
// nomenclature row whose name is empty counts as missing too.
QString LookupName(const QString& table, const QString& column, double code)
{
    return ScreenText(DLookup(column, table, QStringLiteral("Cod=") + PlainNumber(code)));
}

void Error(const QString& text)
{
    MsgBox(text, vbInformation + vbOKOnly, QStringLiteral("Eroare"));
}

// The customer-code messages of a kind: empty, length, first digit, not found.
struct CustomerTexts {
    const char* empty;
    // nullptr switches the seven-character test off for the kind, just as a null digit text
    // switches off the first-digit test.
    const char* length;
    const char* digit;
    const char* missing;
};

// The rkReg kinds carry no length or digit text, so their codes are only tested for presence and
// existence. The default branch serves rkRepLoca and would also serve an unknown kind.
CustomerTexts TextsOf(int kind)
{
    switch (kind) {
    case rkRegAsoc:
    case rkRegPriv:
        return {"Codul de Asociatie\\Agent care se regularizeaza\ntrebuie introdus obligatoriu.", nullptr, nullptr,
                "Codul de Asociatie\\Agent pe care l-ati tastat\nnu exista"};
    case rkRegLoca:
        return {"Codul de Locatar care se regularizeaza\ntrebuie introdus obligatoriu.", nullptr, nullptr,
                "Codul de Locatar pe care l-ati tastat\nnu exista"};
    case rkRepAsoc:
        return {"Codul Agent-Asociatie cu consum pe repartitor\ntrebuie introdus obligatoriu.",
                "Codul Agent-Asociatie\ntrebuie sa aiba 7 cifre", "Codurile de Agent-Asociatie \nincep cu 5",
                "Codul pe care l-ati tastat\nnu exista"};
    case rkRepPriv:
        return {"Codul Agentului cu consum pe repartitor\ntrebuie introdus obligatoriu.",
                "Codul Agentului\ntrebuie sa aiba 7 cifre", "Codurile de agenti \nincep cu 1 sau cu 4",
                "Codul pe care l-ati tastat\nnu exista"};
    default:
        return {"Codul Locatarului cu consum pe repartitor\ntrebuie introdus obligatoriu.",
                "Codul Locatarului\ntrebuie sa aiba 7 cifre", "Codurile de locatari \nincep cu 8",
                "Codul pe care l-ati tastat\nnu exista"};
    }
}

// Called only for kinds that have a digit text, so the last return stands for rkRepLoca. For
// rkRepPriv a code starting with 4 fits and one starting with 5 does not.
bool FirstDigitFits(int kind, QChar c)
{
    if (kind == rkRepAsoc) return c == u'5';
    if (kind == rkRepPriv) return c == u'1' || c == u'4';
    return c == u'8';
}

} // namespace

// Creates the controls of all kinds at once, since the kind is not known until Form_Load;
// applyLayout then hides those the kind does not use.
frmDateRegularizari::frmDateRegularizari() : KalvorForm(6870, 4445)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Introducere date"));
    // Closing also disposes of the form, so code that calls close() must not use members
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(138, 176, 232));
    setPalette(pal);
    setEnterAsTab(true);

    for (int i = 0; i < 9; ++i) {
        txtDate[i] = new QLineEdit(this);
        txtDate[i]->setObjectName(QStringLiteral("txtDate_%1").arg(i));
        // Routes the key presses and focus changes of each box through eventFilter, where Enter
        // handling and the checks on leaving live.
        txtDate[i]->installEventFilter(this);
    }
    // These four boxes are filled by lookups or from the stored row, never typed in. Without focus
    // they stay out of the tab chain and trigger no check, yet 3, 7 and 8 are still saved where
    // the kind has a column for them.
    for (int i : {1, 3, 7, 8}) {
        QLineEdit* b = txtDate[i];
        b->setReadOnly(true);
        b->setFocusPolicy(Qt::NoFocus);
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
        b->setFrame(false);
        b->setStyleSheet(QStringLiteral("QLineEdit { background: rgb(138,176,232); }"));
    }
    for (int i : {0, 2, 6}) txtDate[i]->setMaximumWidth(90);
    // The number is the index in Label1, not the grid row: label 6 stands on the second row and
    // label 9 next to box 4. The texts of 6, 1 and 2 are only defaults that applyLayout replaces
    // by kind.
    const std::pair<int, const char*> labels[] = {{0, "PT / CT :"},         {6, "Asociatia/Agent :"},
                                                  {1, "Diferenta APA :"},   {9, "Gcal"},
                                                  {2, "Diferenta INC :"},   {4, "Gcal"},
                                                  {3, "Luna regularizata :"}, {5, "(1 - 12)"}};
    for (const auto& [i, text] : labels) {
        Label1[i] = new QLabel(QString::fromLatin1(text), this);
        Label1[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
    }
    chkZIV = new QCheckBox(QStringLiteral("Regularizare realizata de ZIV"), this);
    chkZIV->setObjectName(QStringLiteral("chkZIV"));
    chkAgent = new QCheckBox(QStringLiteral("Regularizare cu  pret de Agent"), this);
    chkAgent->setObjectName(QStringLiteral("chkAgent"));

    QStyle* st = style();
    ctToolBar1 = new ui::ToolBar(this);
    ctToolBar1->setObjectName(QStringLiteral("ctToolBar1"));
    ctToolBar1->AddButton(QStringLiteral("&Salvare"), QStringLiteral("Salveaza datele"),
                          st->standardIcon(QStyle::SP_DialogSaveButton));
    ctToolBar1->AddButton(QStringLiteral("&Reincarc"), QStringLiteral("Re-inprospateaza datele"),
                          st->standardIcon(QStyle::SP_BrowserReload));
    connect(ctToolBar1, &ui::ToolBar::ButtonClick, this, &frmDateRegularizari::ToolbarClick);

    auto* frame = new QGroupBox(this);
    // One grid serves all kinds: a row whose widgets are all hidden takes up no height, so the
    // remaining rows close up without a second layout.
    auto* g = new QGridLayout(frame);
    g->addWidget(Label1[0], 0, 0);
    g->addWidget(txtDate[0], 0, 1);
    g->addWidget(txtDate[1], 0, 2, 1, 3);
    g->addWidget(Label1[6], 1, 0);
    g->addWidget(txtDate[2], 1, 1);
    g->addWidget(txtDate[3], 1, 2, 1, 3);
    g->addWidget(Label1[1], 2, 0);
    g->addWidget(txtDate[4], 2, 1);
    g->addWidget(Label1[9], 2, 2);
    g->addWidget(txtDate[8], 2, 3, 1, 2);
    g->addWidget(Label1[2], 3, 0);
    g->addWidget(txtDate[5], 3, 1);
    g->addWidget(Label1[4], 3, 2);
    g->addWidget(txtDate[7], 3, 3, 1, 2);
    g->addWidget(Label1[3], 4, 0);
    g->addWidget(txtDate[6], 4, 1);
    g->addWidget(Label1[5], 4, 2);
    g->addWidget(chkZIV, 5, 0, 1, 5);
    g->addWidget(chkAgent, 6, 0, 1, 5);
    g->setColumnStretch(4, 1);
    g->setRowStretch(7, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->addWidget(ctToolBar1);
    layout->addWidget(frame, 1);

    // Only controls that accept input are chained, so Tab goes from the code in box 0 straight to
    // the code in box 2, past the name between them.
    const QWidget* order[] = {txtDate[0], txtDate[2], txtDate[4], txtDate[5], txtDate[6], chkZIV, chkAgent};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(const_cast<QWidget*>(order[i - 1]), const_cast<QWidget*>(order[i]));
}

// Asked for again at each use instead of being kept, because the register may be gone by then;
// every caller handles nullptr.
frmRegularizariFacturare* frmDateRegularizari::registerForm() const
{
    return ui::ExistingForm<frmRegularizariFacturare>();
}

// Order matters here: the mode and kind come first, then the record, because Incarca reads its
// row, and the print of rights last, because view-only mode replaces the window title set before
// it.
void frmDateRegularizari::Form_Load()
{
    ui::WaitCursor wait;
    // The mode, the kind and the month are the form's own from here on.
    const HandedValues handed = TakeHandedValues();
    // 1 adds a row and 2 changes a stored one; in any other mode nothing is loaded and
    // ToolbarClick ignores both buttons.
    m_mode = handed.editMode;
    m_kind = handed.type;
    m_month = handed.month;
    m_year = handed.year;
    try {
        if (frmRegularizariFacturare* r = registerForm()) m_record.Take(r->Data, m_mode == 1);
        if (m_mode == 1) {
            setWindowTitle(QStringLiteral("Adauga inregistrare noua"));
            Goleste();
        } else if (m_mode == 2) {
            setWindowTitle(QStringLiteral("Modifica o inregistrare"));
            Incarca();
        }
        frmRegularizariFacturare* r = registerForm();
        // Without the register there is nobody to ask about rights, so its absence also gives
        // view-only mode.
        m_viewOnly = !r || !r->verificaLOG();
        if (m_viewOnly) {
            setWindowTitle(QStringLiteral("Vizualizare inregistrari"));
            ctToolBar1->SetButtonEnabled(btnSalvare, false);
            // Box 8 is not in the range because the constructor has already made it read-only for
            // good.
            for (int i = 0; i <= 7; ++i) txtDate[std::size_t(i)]->setReadOnly(true);
        }
        applyLayout();
    } catch (const VbError& e) {
        ReportError(kForm, QStringLiteral("Form_Load()"), e.number(), e.description());
    }
}

// Refuses nothing and asks nothing about unsaved text: what was typed and not saved is dropped.
bool frmDateRegularizari::QueryUnload()
{
    // The focus leaves the boxes as the window goes: no checks then.
    m_closing = true;
    return true;
}

// Only captions and visibility change here; the boxes keep their contents. For rkRepPriv the whole
// of row 3 goes, along with the month and both check boxes, while box 7 stays. An unknown kind
// leaves everything as the constructor built it.
void frmDateRegularizari::applyLayout()
{
    const KindLook* look = nullptr;
    for (const KindLook& k : kLooks)
        if (k.kind == m_kind) look = &k;
    if (!look) return;
    Label1[0]->setVisible(look->ptLabel);
    txtDate[0]->setVisible(look->ptBoxes);
    txtDate[1]->setVisible(look->ptBoxes);
    Label1[6]->setText(QString::fromLatin1(look->customer));
    Label1[1]->setVisible(look->apa != nullptr);
    if (look->apa) Label1[1]->setText(QString::fromLatin1(look->apa));
    txtDate[4]->setVisible(look->apa != nullptr);
    Label1[9]->setVisible(look->apaGcal);
    txtDate[8]->setVisible(look->box8);
    Label1[2]->setText(QString::fromLatin1(look->inc));
    Label1[4]->setVisible(look->incGcal);
    txtDate[7]->setVisible(look->box7);
    // The casts are needed because a braced list in a range loop must have one element type, and
    // labels and line edits differ.
    for (QWidget* w : {static_cast<QWidget*>(Label1[3]), static_cast<QWidget*>(txtDate[6]),
                       static_cast<QWidget*>(Label1[5])})
        w->setVisible(look->month);
    chkZIV->setVisible(look->ziv);
    chkAgent->setVisible(look->agent);
}

// Box 1 has no column of its own and follows box 0, whose name it shows. An unknown kind uses no
// box at all.
bool frmDateRegularizari::usesBox(int index) const
{
    const KindColumns* k = ColumnsOf(m_kind);
    if (!k) return false;
    if (index == 1) return k->box[0] != nullptr;
    return k->box[std::size_t(index)] != nullptr;
}

void frmDateRegularizari::Goleste()
{
    for (int i = 0; i <= 7; ++i) txtDate[std::size_t(i)]->clear();
}

// Fills the boxes from the stored row, then the names from the nomenclatures, and last remembers
// the texts as shown. Without a row or a known kind it returns early and leaves the boxes as they
// are.
void frmDateRegularizari::Incarca()
{
    const KindColumns* k = ColumnsOf(m_kind);
    db::Recordset rs = m_record.Row();
    if (!k || !rs) return;
    for (std::size_t i = 0; i < 9; ++i)
        if (k->box[i]) txtDate[i]->setText(ScreenText(rs(QString::fromLatin1(k->box[i])).Value()));
    if (k->box[0])
        txtDate[1]->setText(
            LookupName(QStringLiteral("NomPTCT"), QStringLiteral("Denumire"), LeadingNumber(txtDate[0]->text())));
    // Only the rkReg kinds refresh the customer's name from a nomenclature, over the stored one
    // just loaded; the rkRep kinds keep the name saved in the row.
    const char* nom = m_kind == rkRegAsoc ? "NomAsoc" : m_kind == rkRegPriv ? "NomPriv" : m_kind == rkRegLoca ? "NomLoca"
                                                                                                               : nullptr;
    if (nom) // a customer gone from the nomenclature shows an empty name
        txtDate[3]->setText(
            LookupName(QString::fromLatin1(nom), QStringLiteral("Denumire"), LeadingNumber(txtDate[2]->text())));
    // Any non-empty text counts as ticked, not just the "*" that Salveaza writes.
    if (k->ziv) chkZIV->setChecked(!ScreenText(rs(QString::fromLatin1(k->ziv)).Value()).isEmpty());
    if (k->ag) chkAgent->setChecked(!ScreenText(rs(QString::fromLatin1(k->ag)).Value()).isEmpty());
    // The baseline for Salveaza in change mode. It must be taken after the boxes are filled and as
    // displayed text, since the comparison there is between texts.
    for (int box : {0, 2, 4, 5, 6}) m_loaded[std::size_t(box)] = txtDate[std::size_t(box)]->text();
}

// Shows every message, one box after another: a seven-character rkRepAsoc code that starts with 4
// and does not exist gives two. Salveaza, by contrast, tells only the first.
bool frmDateRegularizari::txtDate_Validate(int index)
{
    const QStringList messages = check(index, true);
    for (const QString& m : messages) Error(m);
    return messages.isEmpty();
}

// An empty list means the box passes. With fill the looked-up names are also put on screen, as
// when a box is left; without it no box changes. Only boxes 0, 2 and 6 have rules, the others
// pass.
QStringList frmDateRegularizari::check(int index, bool fill)
{
    const QString text = txtDate[std::size_t(index)]->text();
    if (index == 0) {
        if (text.isEmpty()) return {QStringLiteral("Codul PT\\CT\ntrebuie introdus obligatoriu.")};
        const QString name = LookupName(QStringLiteral("NomPTCT"), QStringLiteral("Denumire"), LeadingNumber(text));
        if (name.isEmpty()) return {QStringLiteral("Codul PT\\CT pe care l-ati tastat\nnu exista")};
        if (fill) txtDate[1]->setText(name);
        return {};
    }
    if (index == 2) return checkCustomer(fill);
    if (index == 6) {
        if (text.isEmpty())
            return {QStringLiteral("Luna pentru care se aplica regularizarea\ntrebuie introdusa obligatoriu.")};
        const double month = LeadingNumber(text);
        // Both ends are allowed: 1 and 12 pass, 0 and 13 are refused.
        if (month < 1 || month > 12) return {QStringLiteral("Luna trebuie sa aiba o valoare\nin intervalul 1-12")};
    }
    return {};
}

// An empty code or a wrong length ends the check at once, but a wrong first digit is only noted
// and the lookup still runs, so both faults can be told together.
QStringList frmDateRegularizari::checkCustomer(bool fill)
{
    const QString text = txtDate[2]->text();
    const CustomerTexts t = TextsOf(m_kind);
    if (text.isEmpty()) return {QString::fromLatin1(t.empty)};
    QStringList out;
    // Counted on the text as typed, spaces included: "5000123" passes, while the same code with a
    // trailing space has eight characters and is refused.
    if (t.length && text.size() != 7) return {QString::fromLatin1(t.length)};
    if (t.digit) {
        const QString trimmed = text.trimmed();
        // The emptiness test must come first: seven spaces pass the length test, and front() may
        // not be called on an empty string.
        if (trimmed.isEmpty() || !FirstDigitFits(m_kind, trimmed.front())) out << QString::fromLatin1(t.digit);
    }
    const double code = LeadingNumber(text);
    if (m_kind == rkRepAsoc || m_kind == rkRepPriv) {
        // The billing month's table, linked by the register when the kind was chosen.
        const bool asoc = m_kind == rkRepAsoc;
        // Only Asoc is asked for coda; for rkRepPriv the query is SELECT nume, codi FROM Privat
        // with the code as the condition on Cod_abon.
        const QString sql = QStringLiteral("SELECT nume, codi") + (asoc ? QStringLiteral(", coda") : QString()) +
                            QStringLiteral(" FROM ") + (asoc ? QStringLiteral("Asoc") : QStringLiteral("Privat")) +
                            QStringLiteral(" WHERE Cod_abon=") + PlainNumber(code);
        // Declared outside the try so that they outlive the recordset. If no row matches they stay
        // unset, and the empty-name test below reports the code as missing.
        Variant name, codi, coda;
        try {
            db::Recordset rs = LocalDb.OpenRecordset(sql, db::dbOpenSnapshot);
            if (!rs.IsEOF()) {
                name = rs(QStringLiteral("nume")).Value();
                codi = rs(QStringLiteral("codi")).Value();
                if (asoc) coda = rs(QStringLiteral("coda")).Value();
            }
            rs.Close();
        } catch (const VbError&) {
            // A failure to read the table is told as a month without data. The period comes from
            // the register, for example "3-2024", or from the form's own month and year if the
            // register is gone.
            frmRegularizariFacturare* r = registerForm();
            const QString when = r ? QString::number(r->Month()) + u'-' + QString::number(r->Year())
                                   : QString::number(m_month) + u'-' + QString::number(m_year);
            out << QStringLiteral("Nu exista date pentru luna ") + when + u'\n' +
                       (r ? r->MonthFolder() : QString()) + (asoc ? QStringLiteral("Asoc") : QStringLiteral("Privat"));
            return out;
        }
        if (ScreenText(name).isEmpty()) {
            out << QString::fromLatin1(t.missing);
            return out;
        }
        if (fill) {
            // An empty meter code is replaced by a visible marker text. Boxes 7 and 8 are stored
            // as they stand, so the marker goes into the row as well.
            const auto meter = [](const Variant& v) {
                const QString s = ScreenText(v).trimmed();
                return s.isEmpty() ? QStringLiteral("EROARE-MAMA") : s;
            };
            txtDate[3]->setText(ScreenText(name));
            txtDate[7]->setText(meter(codi));
            if (asoc) txtDate[8]->setText(meter(coda));
        }
        return out;
    }
    // What is left are the rkReg kinds and rkRepLoca; the two Loca kinds share NomLoca.
    const QString table = m_kind == rkRegAsoc   ? QStringLiteral("NomAsoc")
                          : m_kind == rkRegPriv ? QStringLiteral("NomPriv")
                                                : QStringLiteral("NomLoca");
    const QString name = LookupName(table, m_kind == rkRepLoca ? QStringLiteral("denumire") : QStringLiteral("Denumire"),
                                    code);
    if (name.isEmpty()) {
        out << QString::fromLatin1(t.missing);
        return out;
    }
    // Reached even when the first digit was refused, so the name can appear while the returned
    // list still holds that message.
    if (fill) txtDate[3]->setText(name);
    return out;
}

// Returns true only once the row is written. Every failure is told to the user first and leaves
// the form open with its boxes intact, so the save can be tried again.
bool frmDateRegularizari::Salveaza()
{
    const KindColumns* k = ColumnsOf(m_kind);
    if (!k) {
        NothingToSaveBox(QStringLiteral("in registru nu este ales ce se inregistreaza (regularizari sau repartitoare)."));
        return false;
    }
    // A box never left was never checked: the kind's checks again, the first
    // failing one told. A stored row's unchanged codes are not checked again,
    // so a row whose customer has left the nomenclature can still be changed.
    for (int box : {0, 2, 6}) {
        if (!usesBox(box)) continue;
        if (m_mode == 2 && txtDate[std::size_t(box)]->text() == m_loaded[std::size_t(box)]) continue;
        const QStringList messages = check(box, false);
        if (!messages.isEmpty()) {
            Error(messages.front());
            txtDate[std::size_t(box)]->setFocus();
            return false;
        }
    }
    // Index 0 is box 4 and index 1 is box 5. Both are converted before the recordset is opened for
    // writing, so a bad number stops the save with no edit begun.
    double quantity[2] = {0, 0};
    for (int box : {4, 5}) {
        if (!usesBox(box)) continue;
        try {
            quantity[box - 4] = ToDouble(txtDate[std::size_t(box)]->text().trimmed());
        } catch (const VbError&) {
            // Names the box by its caption on screen: box 4 with "Diferenta APA :" loses the colon
            // and the space before it and is quoted as "Diferenta APA".
            QString caption = Label1[box == 4 ? 1 : 2]->text().trimmed();
            if (caption.endsWith(u':')) caption = caption.chopped(1).trimmed();
            Error(QStringLiteral("Valoarea din caseta \"%1\" nu este un numar.").arg(caption));
            txtDate[std::size_t(box)]->setFocus();
            return false;
        }
    }
    db::Recordset rs;
    try {
        // A new row needs Add() followed by AddNew, a stored one Place() followed by Edit; either
        // must come before the first SetValue.
        rs = m_mode == 1 ? m_record.Add() : m_record.Place();
        if (m_mode == 1)
            rs.AddNew();
        else
            rs.Edit();
        try {
            // The period handed to the form, not the one typed: the month in box 6 goes to lunareg
            // instead.
            rs(QStringLiteral("Luna")).SetValue(Variant(m_month));
            rs(QStringLiteral("An")).SetValue(Variant(m_year));
            for (std::size_t i = 0; i < 9; ++i) {
                if (!k->box[i]) continue;
                const QString column = QString::fromLatin1(k->box[i]);
                const QString text = txtDate[i]->text();
                // A quantity shows at most six decimals: one left alone keeps
                // all those it has.
                if (m_mode == 2 && (i == 4 || i == 5) && text == m_loaded[i]) continue;
                // Codes and the month are stored as numbers, quantities as the values converted
                // above, and the names and meter codes as plain text.
                Variant v;
                if (i == 0 || i == 2 || i == 6)
                    v = LeadingNumber(text);
                else if (i == 4 || i == 5)
                    v = quantity[i - 4];
                else
                    v = text;
                rs(column).SetValue(v);
            }
            if (k->ziv) rs(QString::fromLatin1(k->ziv)).SetValue(QString(chkZIV->isChecked() ? QStringLiteral("*") : QString()));
            if (k->ag) rs(QString::fromLatin1(k->ag)).SetValue(QString(chkAgent->isChecked() ? QStringLiteral("*") : QString()));
            // The sector is not on screen; it is read from NomPTCT by the code in box 0. The two
            // Loca kinds do not write it.
            if (m_kind == rkRegAsoc || m_kind == rkRegPriv || m_kind == rkRepAsoc || m_kind == rkRepPriv)
                rs(QStringLiteral("sector"))
                    .SetValue(DLookup(QStringLiteral("Sector"), QStringLiteral("NomPTCT"),
                                      QStringLiteral("Cod=") + PlainNumber(LeadingNumber(txtDate[0]->text()))));
            rs(QStringLiteral("calculator")).SetValue(ComputerName());
            rs(QStringLiteral("dataoperare")).SetValue(Variant(Now()));
            rs.Update();
        } catch (...) {
            // Drops the begun edit before the error travels on; the outer handler then reports it
            // if it is a VbError.
            rs.CancelUpdate();
            throw;
        }
    } catch (const VbError& e) {
        // A stale write gets its own message rather than the general error report; in both cases
        // the row was not saved.
        if (IsStaleWrite(e.number())) StaleWriteBox(QStringLiteral("Inregistrarea"), e.number());
        else ReportError(kForm, QStringLiteral("Salvare"), e.number(), e.description());
        return false;
    }
    return true;
}

// Saving leads through Salveaza, the register's refresh and its totals to closing the form; a
// failed save stops before any of that.
void frmDateRegularizari::ToolbarClick(int button)
{
    if (button == btnSalvare) {
        // Repeats the button's own state, so that a direct call cannot save in view-only mode
        // either.
        if (!ctToolBar1->ButtonEnabled(btnSalvare) || (m_mode != 1 && m_mode != 2)) return;
        if (!Salveaza()) return;
        if (frmRegularizariFacturare* r = registerForm()) {
            try {
                r->Data->Refresh();
            } catch (const VbError& e) {
                // A failed refresh is reported but does not stop the closing, because the row is
                // already stored by then.
                ReportError(kForm, QStringLiteral("Refresh"), e.number(), e.description());
            }
            // Summed over the refreshed list, which holds the saved row.
            r->Insumeaza();
            r->ActiveazaButoane();
        }
        ui::LetEventsRun();
        // Has to stay the last step, since closing disposes of the form.
        close();
    } else if (button == btnReincarc) {
        // Discards what was typed: change mode loads the stored row again and renews the
        // remembered texts, add mode empties the boxes.
        ui::Trap(kForm, QStringLiteral("Reincarc"), [this] {
            if (m_mode == 1)
                Goleste();
            else if (m_mode == 2)
                Incarca();
        });
    }
}

// Handles two things for the boxes: Enter moves on to the next control, and leaving box 0, 2 or 6
// runs its check. The focus move caused by Enter arrives here again as a FocusOut, so both ways of
// leaving are checked alike.
bool frmDateRegularizari::eventFilter(QObject* watched, QEvent* e)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (ui::IsEnterKey(k)) {
            focusNextChild();
            // Swallows the key, so the box and the dialog do not act on the same Enter a second
            // time.
            return true;
        }
    }
    // Nothing can be saved in view-only mode: no checks either.
    // A box the kind hides is left by no one: hiding it moves the focus away.
    if (box && e->type() == QEvent::FocusOut && !m_closing && !m_checking && !m_viewOnly && isVisible() &&
        box->isVisible() && (box == txtDate[0] || box == txtDate[2] || box == txtDate[6])) {
        if (ui::LeftForOwnControl(this, e)) {
            const int index = box == txtDate[0] ? 0 : box == txtDate[2] ? 2 : 6;
            // Taking the focus back makes the box it went to lose it: no check for that one.
            m_checking = true;
            // The flag covers the message box as well as setFocus, as both move the focus; it may
            // be cleared only after both are done, or one bad code could set off further checks.
            if (!txtDate_Validate(index)) box->setFocus();
            m_checking = false;
        }
    }
    // A FocusOut is passed on even after a check, because the box still needs it for its own
    // state.
    return KalvorForm::eventFilter(watched, e);
}

} // namespace kalvor::invoicing
