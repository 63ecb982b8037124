/*
 * Edits one row of the NomPret price table, either inserting a new price or overwriting the one
 * that was current in the browser. On loading, the window copies the global EditMode, takes hold
 * of the browser's row and fills the boxes from it. Saving walks the same column table the other
 * way, turning the boxes back into typed values. Since that table drives the size limits, the
 * loading and the saving alike, its box numbers must stay in step with txtDate and txtData. After
 * a successful save the browser's list is refreshed and the window closes.
 */
#include "masterdata/frmDateNomPret.h"

#include "app/modDB.h"
#include "app/modDateNumber.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modInput.h"
#include "masterdata/frmDateNomLoca.h"
#include "masterdata/frmNomenclator.h"
#include "masterdata/listwindow.h"
#include "platform/db/engine.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vbdate.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/enterkey.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/toolbar.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

namespace kalvor::masterdata
{

namespace
{

const QString kModule = QStringLiteral("frmDateNomPret");

// The price's columns in the order the window writes them; box -1 and -2 are the date boxes.
struct Column {
    const char* name;
    // Zero and up is an index into txtDate. A negative number maps to txtData through -box - 1, so
    // -1 gives 0 and -2 gives 1.
    int box;
    bool number;
};
// abonat is absent because it comes from the drop-down: IncarcaPret and SalveazaPret handle it by
// hand before they walk this table.
constexpr Column kColumns[] = {
    {"tip_doc", 0, false},    {"nr_doc", 1, false},  {"tva", 2, true},        {"pret_pt", 3, true},
    {"pret_p_tva", 4, true},  {"pret_ct", 5, true},  {"pret_c_tva", 6, true}, {"DATA_DOC", -1, false},
    {"data_fact", -2, false},
};

// Indexed by Column::box, so the order must follow txtDate. It is read when the text of a number
// column cannot be converted.
const char* const kCaptions[] = {"Tip document", "Numar document", "Cota TVA", "Pret PT fara TVA",
                                 "Pret PT cu TVA", "Pret CT fara TVA", "Pret CT cu TVA"};

// Looked up at the moment of use instead of being kept, since the browser can be closed while this
// editor is open; callers test for null.
frmNomenclator* Browser()
{
    return ui::ExistingForm<frmNomenclator>();
}

// Without a browser this is an empty recordset, which HasRow answers with false.
db::Recordset BrowserList()
{
    frmNomenclator* b = Browser();
    return b ? b->DataControl->Recordset() : db::Recordset();
}

// The handle is tested before anything is asked of it. A list standing before its first or past
// its last record counts as having no row.
bool HasRow(const db::Recordset& rs)
{
    return rs && rs.RecordCount() > 0 && !rs.IsEOF() && !rs.IsBOF();
}

// Null and Empty are kept away from CStr, so a column without a value shows as a blank box.
QString ValueText(const Variant& v)
{
    return v.isNull() || v.isEmpty() ? QString() : CStr(v);
}

} // namespace

frmDateNomPret::frmDateNomPret() : KalvorForm(5070, 4800)
{
    setObjectName(kModule);
    setWindowTitle(QStringLiteral("Date pret"));
    // Qt carries out this deletion through deleteLater, after close() has returned, so
    // toolbarClicked can still call focusFind once the window is closed.
    setAttribute(Qt::WA_DeleteOnClose);

    QStyle* st = style();
    ctToolBar1 = new ui::ToolBar(this);
    ctToolBar1->setObjectName(QStringLiteral("ctToolBar1"));
    ctToolBar1->AddButton(QStringLiteral("Salvare"), QStringLiteral("Salveaza datele"),
                          st->standardIcon(QStyle::SP_DialogSaveButton));
    ctToolBar1->AddButton(QStringLiteral("Reincarc"), QStringLiteral("Re-inprospateaza datele"),
                          st->standardIcon(QStyle::SP_BrowserReload));
    // The separator takes position 3, which is why btnImprimare is 4 and btnIesire 5 in the enum
    // shared with the tenant editor. A button inserted earlier would shift those numbers.
    ctToolBar1->AddSeparator();
    ctToolBar1->AddButton(QStringLiteral("Imprimare"), QString(), st->standardIcon(QStyle::SP_FileIcon));
    ctToolBar1->AddButton(QStringLiteral("Iesire"), QStringLiteral("Paraseste aceasta forma"),
                          st->standardIcon(QStyle::SP_DialogCloseButton));
    connect(ctToolBar1, &ui::ToolBar::ButtonClick, this, &frmDateNomPret::toolbarClicked);
    // A narrow window: captions under the icons, so that "Iesire" shows too.
    ctToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);

    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("ctFrame1"));
    for (int i = 0; i < 7; ++i) {
        txtDate[std::size_t(i)] = new QLineEdit(frame);
        txtDate[std::size_t(i)]->setObjectName(QStringLiteral("txtDate_%1").arg(i));
        txtDate[std::size_t(i)]->installEventFilter(this);
    }
    for (int i = 0; i < 2; ++i) {
        txtData[std::size_t(i)] = new ui::DateEdit(frame);
        txtData[std::size_t(i)]->setObjectName(QStringLiteral("txtData_%1").arg(i));
    }
    cmbDate_0 = new ui::ComboBox(frame);
    cmbDate_0->setObjectName(QStringLiteral("cmbDate_0"));
    cmbDate_0->setEditable(true); // a stored text that is neither item stays shown
    cmbDate_0->SetColumns({QStringLiteral("Tip abonat")});

    auto* g = new QGridLayout(frame);
    g->setVerticalSpacing(6);
    auto cap = [&](int r, int c, const char* text, Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter) {
        auto* l = new QLabel(QString::fromLatin1(text), frame);
        l->setAlignment(a);
        g->addWidget(l, r, c);
    };
    cap(0, 0, "Abonat");
    g->addWidget(cmbDate_0, 0, 1, 1, 3);
    cap(1, 0, "Tip document");
    g->addWidget(txtDate[0], 1, 1, 1, 3);
    cap(2, 0, "Numar document");
    g->addWidget(txtDate[1], 2, 1, 1, 3);
    cap(3, 0, "din data :");
    g->addWidget(txtData[0], 3, 1, 1, 2);
    cap(4, 1, "Fara TVA", Qt::AlignCenter);
    cap(4, 2, "Cu TVA", Qt::AlignCenter);
    cap(4, 3, "Cota TVA", Qt::AlignCenter);
    cap(5, 0, "Pret PT :");
    g->addWidget(txtDate[3], 5, 1);
    g->addWidget(txtDate[4], 5, 2);
    g->addWidget(txtDate[2], 5, 3);
    cap(6, 0, "Pret CT:");
    g->addWidget(txtDate[5], 6, 1);
    g->addWidget(txtDate[6], 6, 2);
    cap(7, 0, "Luna schimbare pret :");
    g->setContentsMargins(6, 6, 6, 6);
    g->addWidget(txtData[1], 7, 1, 1, 2);
    g->setRowStretch(8, 1);
    g->setColumnStretch(1, 3);
    g->setColumnStretch(2, 3);
    g->setColumnStretch(3, 2);
    g->setHorizontalSpacing(4);
    for (int i : {3, 4, 5, 6}) txtDate[std::size_t(i)]->setMinimumWidth(64);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->addWidget(ctToolBar1);
    layout->addWidget(frame, 1);

    // The tab order, which Enter follows too: the drop-down comes last.
    const QWidget* order[] = {txtDate[0], txtDate[1], txtData[0], txtDate[3], txtDate[4],
                              txtDate[5], txtDate[6], txtDate[2], txtData[1], cmbDate_0};
    // setTabOrder links two neighbours at a time, so ten controls take nine calls, made from first
    // to last so that the chain holds.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(const_cast<QWidget*>(order[i - 1]), const_cast<QWidget*>(order[i]));
}

void frmDateNomPret::Form_Load()
{
    ui::WaitCursor wait;
    // The mode is the window's own from here on: other windows set EditMode too.
    m_mode = EditMode;
    // Taken while the browser still stands on the chosen row. The save finds its record by these
    // values, so moving about in the list afterwards does not change which price is written.
    if (frmNomenclator* b = Browser(); b && m_mode == 2) m_record.Take(b->DataControl);
    try {
        // WHERE 1=0 brings back the columns without a row, which is enough to learn the field
        // sizes.
        db::Recordset shape = LocalDb.OpenRecordset(QStringLiteral("SELECT * FROM NomPret WHERE 1=0"), db::dbOpenSnapshot);
        for (const Column& c : kColumns)
            if (c.box >= 0 && !c.number) LimitToFieldSize(shape, txtDate[std::size_t(c.box)], QString::fromLatin1(c.name));
        shape.Close();
        if (m_mode == 1) {
            setWindowTitle(QStringLiteral("Adauga inregistrare noua"));
            GolesteCampuri();
        } else if (m_mode == 2) {
            setWindowTitle(QStringLiteral("Modifica o inregistrare"));
            IncarcaPret();
        }
        ActiveazaDrepturi();
        IncarcaTipAbonat();
    } catch (const VbError& e) {
        ReportError(kModule, QStringLiteral("Form_Load()"), e.number(), e.description());
    }
}

void frmDateNomPret::GolesteCampuri()
{
    for (QLineEdit* b : txtDate) b->clear();
    for (ui::DateEdit* d : txtData) d->SetValue(ui::DateEdit::kEmpty);
}

// Fills the boxes from the held row and not from the table, so Reincarc brings back the values
// first listed and drops what was typed since. Without a held row the boxes stay as they are.
void frmDateNomPret::IncarcaPret()
{
    const db::Recordset rs = m_record.Row();
    if (!HasRow(rs)) return;
    cmbDate_0->SetText(ValueText(rs(QStringLiteral("abonat")).Value()));
    for (const Column& c : kColumns) {
        const Variant v = rs(QString::fromLatin1(c.name)).Value();
        if (c.box >= 0) {
            txtDate[std::size_t(c.box)]->setText(ValueText(v));
        } else {
            // The cast to int drops a time of day: a stored 45000.75 shows as day 45000.
            txtData[std::size_t(-c.box - 1)]->SetValue(v.isNull() || v.isEmpty() ? ui::DateEdit::kEmpty
                                                                                   : int(CDate(v).serial));
        }
    }
}

// The rights check belongs to the browser, so with no browser open saving is off. toolbarClicked
// tests the button's state again before it saves.
void frmDateNomPret::ActiveazaDrepturi()
{
    frmNomenclator* b = Browser();
    ctToolBar1->SetButtonEnabled(btnSalvare, b && b->verificaLOG());
    for (int p : {btnReincarc, btnImprimare, btnIesire}) ctToolBar1->SetButtonEnabled(p, true);
}

void frmDateNomPret::IncarcaTipAbonat()
{
    // The items come after the stored text, which they must not replace.
    const QString text = cmbDate_0->Text();
    cmbDate_0->AddItem(QStringLiteral("ASOCIATIE"));
    cmbDate_0->AddItem(QStringLiteral("PRIVATI"));
    cmbDate_0->SetText(text);
}

// Checks and converts the boxes first and touches the table only afterwards, so a refused value
// leaves NomPret unchanged. params[i] belongs to names[i] throughout, and the update below relies
// on that pairing.
bool frmDateNomPret::SalveazaPret()
{
    if (!CheckTypedInput(this)) return false;
    // A price without its customer class or its month is found by no look-up.
    const auto refuse = [](const QString& box, QWidget* control) {
        // The false returned at the end lets a check tell the user, move the focus and leave the
        // save in one statement.
        MsgBox(QStringLiteral("Nu ati completat caseta \"%1\".").arg(box), vbInformation + vbOKOnly,
               QStringLiteral("Eroare"));
        control->setFocus();
        return false;
    };
    if (cmbDate_0->Text().trimmed().isEmpty()) return refuse(QStringLiteral("Abonat"), cmbDate_0);
    if (txtData[1]->IsEmpty())
        return refuse(QStringLiteral("Luna schimbare pret"), txtData[1]);
    db::Params params;
    QStringList names;
    names << QStringLiteral("abonat");
    params.emplace_back(QStringLiteral("p0"), Variant(cmbDate_0->Text()));
    for (const Column& c : kColumns) {
        Variant v;
        if (c.box >= 0 && !c.number) {
            v = txtDate[std::size_t(c.box)]->text();
        } else if (c.box >= 0) {
            // Caught box by box so that the message can name the caption and the focus can go to
            // the box at fault; the handler at the end of the method knows neither.
            try {
                v = ToDouble(txtDate[std::size_t(c.box)]->text());
            } catch (const VbError&) {
                MsgBox(QStringLiteral("Valoarea din caseta \"%1\" nu este un numar.")
                           .arg(QString::fromLatin1(kCaptions[c.box])),
                       vbInformation + vbOKOnly, QStringLiteral("Eroare"));
                txtDate[std::size_t(c.box)]->setFocus();
                return false;
            }
        } else {
            // An empty date box is no date.
            const int day = txtData[std::size_t(-c.box - 1)]->Value();
            v = day == ui::DateEdit::kEmpty ? Variant::Null() : Variant(VbDate{double(day)});
        }
        // Numbered before the column's own name joins the list: abonat holds p0, so tip_doc finds
        // one name and becomes p1, and data_fact ends as p9.
        params.emplace_back(QStringLiteral("p%1").arg(names.size()), v);
        names << QString::fromLatin1(c.name);
    }
    try {
        if (m_mode == 1) {
            InsertRow(QStringLiteral("NomPret"), names, params);
            return true;
        }
        // No key: the one record whose stored values are all those the
        // browser listed when the window opened.
        const db::Recordset row = m_record.Row();
        if (!HasRow(row)) return false;
        // Compares the held values with the table as it is now. A price altered or deleted
        // elsewhere no longer matches, and the result stands at EOF.
        db::Recordset rs = StoredRows(QStringLiteral("NomPret"), row);
        if (rs.IsEOF()) {
            rs.Close();
            MsgBox(QStringLiteral("Pretul a fost modificat intre timp de pe alt calculator.\n"
                                  "Lista se reincarca; deschideti din nou inregistrarea."),
                   vbInformation + vbOKOnly, QStringLiteral("Modificare"));
            // The held row is not taken again here, so another save from this window would be
            // compared with the same old values; the record has to be opened anew.
            if (frmNomenclator* b = Browser()) b->DataControl->Refresh();
            return false;
        }
        rs.Edit();
        // Writes abonat and the nine table columns whether or not their values changed.
        for (int i = 0; i < names.size(); ++i) rs(names[i]).SetValue(params[std::size_t(i)].second);
        rs.Update();
        rs.Close();
        return true;
    } catch (const VbError& e) {
        // A clash with another user's write gets its own box, other errors the usual report. Both
        // end in false, so the window stays open with the typed text.
        if (IsStaleWrite(e.number())) StaleWriteBox(QStringLiteral("Pretul"), e.number());
        else ReportError(kModule, QStringLiteral("SalveazaPret"), e.number(), e.description());
        return false;
    }
}

void frmDateNomPret::toolbarClicked(int button)
{
    switch (button) {
    case btnSalvare:
        if (!ctToolBar1->ButtonEnabled(btnSalvare) || (m_mode != 1 && m_mode != 2)) return;
        if (!SalveazaPret()) return;
        if (frmNomenclator* b = Browser()) {
            try {
                // The price is already stored at this point, so a failed refresh is reported and
                // the window still closes. Leaving it open after an insert would invite saving the
                // same price twice.
                b->DataControl->Refresh();
            } catch (const VbError& e) {
                ReportError(kModule, QStringLiteral("Refresh"), e.number(), e.description());
            }
        }
        ui::LetEventsRun();
        close();
        focusFind();
        break;
    case btnReincarc:
        ui::Trap(kModule, QStringLiteral("Reincarc"), [this] {
            if (m_mode == 1) GolesteCampuri();
            else if (m_mode == 2) IncarcaPret();
        });
        break;
    case btnImprimare: {
        // Prints nothing.
        ui::WaitCursor wait;
        break;
    }
    case btnIesire:
        close();
        // On leaving, the browser's search box gets the focus only if the list stands on a row;
        // after a save that test is not made.
        if (HasRow(BrowserList())) focusFind();
        break;
    default:
        break;
    }
}

void frmDateNomPret::focusFind()
{
    frmNomenclator* b = Browser();
    if (b && b->txtFind->isEnabled()) b->txtFind->setFocus();
}

// Turns Enter in a txtDate box into a step along the tab order. Returning true swallows the key
// before the line edit sees it; other events go on to the base class.
bool frmDateNomPret::eventFilter(QObject* watched, QEvent* e)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (ui::IsEnterKey(k)) {
            focusNextChild();
            return true;
        }
    }
    return KalvorForm::eventFilter(watched, e);
}

} // namespace kalvor::masterdata
