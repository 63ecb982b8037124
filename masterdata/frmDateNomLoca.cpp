/*
 * Edits one row of the local table NomLoca in a window of numbered text boxes and two date fields.
 * The list from Columns() ties each column to its box and to a conversion, and the text limits,
 * the loading and the saving all walk that list. Form_Load fixes the mode: 1 starts from blank
 * boxes and a newly computed code, 2 shows the row taken from the open browser window. A save
 * checks and converts everything before it inserts or updates, then refreshes the browser's list,
 * places it on the saved code and closes the window. Leaving either of the two typed code boxes
 * looks its code up at once and fills the names beside it.
 */
#include "masterdata/frmDateNomLoca.h"

#include "app/CJetLinkedTables.h"
#include "app/modDB.h"
#include "app/modDateNumber.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modInput.h"
#include "app/modReport.h"
#include "app/modUtil.h"
#include "masterdata/frmNomenclator.h"
#include "masterdata/listwindow.h"
#include "masterdata/rapNomLoca.h"
#include "platform/db/engine.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vbdate.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/enterkey.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/focusleave.h"
#include "platform/ui/toolbar.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>
#include <map>

namespace kalvor::masterdata
{

namespace
{

const QString kModule = QStringLiteral("frmDateNomLoca");
// The constructor repeats this colour as rgb text in the read-only boxes' style sheet, so the two
// must change together for the boxes to keep matching the window.
const QColor kReadOnly(138, 176, 232);

// How a column's value is formed from its box.
enum class Conv { Leading, Letter, Text, Number, Date0, Date1, Computer, Today };

// The box is an index into txtDate. Text and Number entries must have a real box, because the
// length limit and the refusal messages use the index without testing for -1.
struct Column {
    QString name;
    int box; // -1: none (dates, stamps)
    Conv conv;
};

// Every column the editor writes, in the order it names them.
const std::vector<Column>& Columns()
{
    // The order is part of the contract: the save turns positions into parameters p0, p1 and so
    // on, and both the save and updateTenant reach the tenant's code as element 6. A column
    // inserted ahead of "cod" would make them use another value as the key.
    static const std::vector<Column> cols = [] {
        std::vector<Column> c = {
            {"COD_PT", 0, Conv::Leading},      {"PTCT", 1, Conv::Letter},        {"COD_ASOC", 2, Conv::Leading},
            {"sector", 4, Conv::Leading},      {"cod_m", 5, Conv::Leading},      {"denumire", 7, Conv::Text},
            {"cod", 8, Conv::Leading},         {"cnp", 9, Conv::Text},           {"bi_serie", 10, Conv::Text},
            {"bi_numar", 11, Conv::Text},      {"strada", 12, Conv::Text},       {"numar", 13, Conv::Text},
            {"bloc", 14, Conv::Text},          {"sc", 15, Conv::Text},           {"ap", 16, Conv::Leading},
            {"telefon", 17, Conv::Text},       {"e_mail", 18, Conv::Text},       {"nr_contrac", 19, Conv::Text},
            {"nr_conv", 20, Conv::Text},       {"data_contr", -1, Conv::Date0},  {"data_conv", -1, Conv::Date1},
            {"camere", 21, Conv::Number},      {"persoane", 22, Conv::Leading},  {"mp", 23, Conv::Number},
            {"set_comun", 24, Conv::Number},   {"cota_indiv", 73, Conv::Number},
        };
        // Each room owns six consecutive boxes from 25 on, so room 1 has 25 to 30, room 2 starts
        // at 31 and room 8 ends at 72. The Fai boxes were numbered apart: room k has box 73 + k,
        // that is 74 to 81.
        for (int k = 1; k <= 8; ++k) {
            const int b = 25 + 6 * (k - 1);
            const QString n = QString::number(k);
            c.push_back({QStringLiteral("cam") + n, b, Conv::Text});
            c.push_back({QStringLiteral("mp") + n, b + 1, Conv::Number});
            c.push_back({QStringLiteral("set") + n, b + 2, Conv::Number});
            c.push_back({QStringLiteral("fa") + n, b + 3, Conv::Number});
            c.push_back({QStringLiteral("fca") + n, b + 5, Conv::Number}); // FcA stands right of FcPC
            c.push_back({QStringLiteral("fcpc") + n, b + 4, Conv::Number});
            c.push_back({QStringLiteral("fai") + n, 73 + k, Conv::Number});
        }
        // The two stamps have no box. The load passes over them, and each save writes them afresh.
        c.push_back({QStringLiteral("calculator"), -1, Conv::Computer});
        c.push_back({QStringLiteral("data_oper"), -1, Conv::Today});
        return c;
    }();
    return cols;
}

// What a box is called in the messages of the save's checks.
QString BoxCaption(int box)
{
    // Boxes outside the room grid are named here. A number below 25 that is not in this map must
    // not be passed in, since the arithmetic at the end is valid only from 25 on.
    static const std::map<int, const char*> names = {
        {0, "PT / CT"},       {2, "Asociatia"},        {4, "Sector"},         {5, "Cod maistru"},
        {7, "Locatar"},       {8, "Cod"},              {9, "CNP"},            {10, "BI serie"},
        {11, "BI numar"},     {12, "Strada"},          {13, "Numar"},         {14, "Bloc"},
        {15, "Scara"},        {16, "Ap"},              {17, "Telefon"},       {18, "E-mail"},
        {19, "Numar contract"}, {20, "Numar conventie"}, {21, "Nr. Camere"},  {22, "Nr. Persoane"},
        {23, "Mp apartament"}, {24, "SET comuna"},     {73, "Cota parte indiviza"},
    };
    if (auto it = names.find(box); it != names.end()) return QString::fromLatin1(it->second);
    if (box >= 74) return QStringLiteral("Fai, camera %1").arg(box - 73);
    static const char* const cols[] = {"Camera", "MP", "SET", "FA", "FcPC", "FcA"};
    // Counting from 25, the remainder by six gives the column and the quotient the room. Box 38 is
    // 13 places on: remainder 1 is "MP" and quotient 2 is the third room, so the text reads "MP,
    // camera 3".
    return QStringLiteral("%1, camera %2").arg(QString::fromLatin1(cols[(box - 25) % 6])).arg((box - 25) / 6 + 1);
}

// The condition 1=0 returns no rows but still describes the columns, so the test costs no reading
// of tenants. The save asks this before naming VALABIL, because naming a column the table lacks
// would make the insert fail.
bool HasValidityFlag()
{
    db::Recordset shape = LocalDb.OpenRecordset(QStringLiteral("SELECT * FROM NomLoca WHERE 1=0"));
    bool found = false;
    for (int i = 0; i < shape.Fields().Count() && !found; ++i)
        found = shape(i).Name().compare(QStringLiteral("VALABIL"), Qt::CaseInsensitive) == 0;
    shape.Close();
    return found;
}

// A Null or Empty value becomes an empty string here, so callers can put any column straight into
// a box.
QString ValueText(const Variant& v)
{
    return v.isNull() || v.isEmpty() ? QString() : CStr(v);
}

// An empty table name means the code belongs to no customer range; the answer is then an empty
// name, without a query.
QString LookupName(const QString& table, double code)
{
    if (table.isEmpty()) return {};
    return ValueText(DLookup(QStringLiteral("Denumire"), table, QStringLiteral("Cod=") + PlainNumber(code)));
}

void Error(const QString& text)
{
    MsgBox(text, vbInformation + vbOKOnly, QStringLiteral("Eroare"));
}

// The result is null when no browser window exists, so every use tests it first.
frmNomenclator* Browser()
{
    return ui::ExistingForm<frmNomenclator>();
}

// Without a browser window this gives an empty recordset, which callers test before they ask for
// its rows.
db::Recordset BrowserList()
{
    frmNomenclator* b = Browser();
    return b ? b->DataControl->Recordset() : db::Recordset();
}

} // namespace

// Val reads the number at the start of the text and ignores what follows: "12 abc" gives 12, and
// an empty or non-numeric text gives 0. It raises no error for such text, so a code that must
// exist needs a lookup as well.
double LeadingNumber(const QString& text)
{
    return Val(Variant(text));
}

// Writes a number so that it can be joined into a query condition: no exponent, no grouping and a
// point for decimals, whatever the system's regional settings.
QString PlainNumber(double value)
{
    // The bound keeps the value well inside the range of a 64-bit integer before the cast. Whole
    // numbers at or above it take the fixed-point path below and still come out without decimals.
    if (std::abs(value) < 1e15 && value == std::floor(value)) return QString::number(std::int64_t(value));
    // Six decimals are written and the idle ones removed: 2.5 becomes "2.500000" and then "2.5".
    // The decimal point stops the loop, so zeros of the whole part, as in 1000000000000000, are
    // not cut.
    QString s = QString::number(value, 'f', 6);
    while (s.endsWith(u'0')) s.chop(1);
    if (s.endsWith(u'.')) s.chop(1);
    return s;
}

// The first digit is dropped, the rest is counted up by one and padded to six digits behind an 8.
// From 8000041 the rest is 41, so the next code is 8000042; an empty table gives 8000001. After
// 8999999 the counter would need seven digits, and the result is empty instead of a longer code.
std::optional<QString> NextTenantCode(const Variant& largest)
{
    std::int64_t k = 0;
    if (!largest.isNull() && !largest.isEmpty()) k = QStringView(PlainNumber(CDbl(largest))).mid(1).toLongLong();
    const QString t = QString::number(k + 1);
    if (t.size() > 6) return std::nullopt;
    return QStringLiteral("8") + QString(6 - t.size(), u'0') + t;
}

// The code alone decides which table holds the customer. The round numbers 1000000 and 5000000 lie
// outside both ranges and, like any other code outside them, give an empty name.
QString CustomerTable(double code)
{
    if (code >= 5000001 && code <= 5999999) return QStringLiteral("NomAsoc");
    if (code >= 1000001 && code <= 4999999) return QStringLiteral("NomPriv");
    return {};
}

frmDateNomLoca::frmDateNomLoca() : KalvorForm(11745, 7680)
{
    setObjectName(kModule);
    setWindowTitle(QStringLiteral("Date Locatari"));
    // Closing also destroys the window, so the browser must not keep a plain pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kReadOnly);
    setPalette(pal);

    // All boxes are made first, as children of the window, and handed to their frames later. The
    // filter on each one serves the Enter key and the check on leaving a code box.
    for (int i = 0; i < kBoxes; ++i) {
        txtDate[i] = new QLineEdit(this);
        txtDate[i]->setObjectName(QStringLiteral("txtDate_%1").arg(i));
        txtDate[i]->installEventFilter(this);
    }
    // These boxes are filled by the program: the names found by lookup, the sector and foreman
    // copied from the customer, and the tenant's own code. They still reach the save, which reads
    // 1, 4, 5 and 8 back from the screen.
    for (int i : {1, 3, 4, 5, 6, 8}) {
        QLineEdit* b = txtDate[i];
        b->setReadOnly(true);
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
        b->setStyleSheet(QStringLiteral("QLineEdit { background: rgb(138,176,232); }"));
    }
    for (int i = 0; i < 2; ++i) {
        txtData[i] = new ui::DateEdit(this);
        txtData[i]->setObjectName(QStringLiteral("txtData_%1").arg(i));
    }

    QStyle* st = style();
    ctToolBar1 = new ui::ToolBar(this);
    ctToolBar1->setObjectName(QStringLiteral("ctToolBar1"));
    ctToolBar1->AddButton(QStringLiteral("&Salvare"), QStringLiteral("Salveaza datele"),
                          st->standardIcon(QStyle::SP_DialogSaveButton));
    ctToolBar1->AddButton(QStringLiteral("&Reincarc"), QStringLiteral("Re-inprospateaza datele"),
                          st->standardIcon(QStyle::SP_BrowserReload));
    ctToolBar1->AddSeparator();
    ctToolBar1->AddButton(QStringLiteral("Imprimare"), QString(), st->standardIcon(QStyle::SP_FileIcon));
    ctToolBar1->AddButton(QStringLiteral("&Iesire"), QStringLiteral("Paraseste aceasta forma"),
                          st->standardIcon(QStyle::SP_DialogCloseButton));
    connect(ctToolBar1, &ui::ToolBar::ButtonClick, this, &frmDateNomLoca::toolbarClicked);

    auto label = [this](const char* text, QWidget* parent) {
        auto* l = new QLabel(QString::fromLatin1(text), parent);
        l->setObjectName(QStringLiteral("Label1"));
        return l;
    };

    // General data, one row per caption.
    ctFrame1 = new QGroupBox(this);
    ctFrame1->setObjectName(QStringLiteral("ctFrame1"));
    auto* g1 = new QGridLayout(ctFrame1);
    // Narrow margins leave the captions' column its whole width.
    g1->setContentsMargins(4, 6, 4, 6);
    g1->setVerticalSpacing(5);
    g1->setHorizontalSpacing(3);
    int row = 0;
    // Seven columns: captions and boxes alternate, wide boxes span several.
    auto put = [&](int r, int c, QWidget* w, int span = 1) {
        w->setParent(ctFrame1);
        g1->addWidget(w, r, c, 1, span);
    };
    auto cap = [&](int r, int c, const char* text) {
        auto* l = label(text, ctFrame1);
        g1->addWidget(l, r, c);
    };
    cap(row, 0, "PT / CT :");
    put(row, 1, txtDate[0]);
    put(row, 2, txtDate[1], 5);
    ++row;
    cap(row, 0, "Asociatia :");
    put(row, 1, txtDate[2]);
    put(row, 2, txtDate[3], 5);
    ++row;
    cap(row, 0, "Sector/Cod/Maistru :");
    put(row, 1, txtDate[4]);
    put(row, 2, txtDate[5]);
    put(row, 3, txtDate[6], 4);
    ++row;
    cap(row, 0, "Locatar/Cod :");
    put(row, 1, txtDate[7], 5);
    put(row, 6, txtDate[8]);
    ++row;
    cap(row, 0, "CNP :");
    put(row, 1, txtDate[9], 2);
    cap(row, 3, "BI serie :");
    put(row, 4, txtDate[10]);
    cap(row, 5, "BI numar :");
    put(row, 6, txtDate[11]);
    ++row;
    // The street takes the width a long name needs; the number is short.
    cap(row, 0, "Strada :");
    put(row, 1, txtDate[12], 4);
    cap(row, 5, "Numar :");
    put(row, 6, txtDate[13]);
    ++row;
    cap(row, 0, "Bloc :");
    put(row, 1, txtDate[14]);
    cap(row, 2, "Scara :");
    put(row, 3, txtDate[15], 2);
    cap(row, 5, "Ap :");
    put(row, 6, txtDate[16]);
    ++row;
    cap(row, 0, "Telefon :");
    put(row, 1, txtDate[17], 2);
    cap(row, 3, "E-mail :");
    put(row, 4, txtDate[18], 3);
    ++row;
    cap(row, 0, "Numar contract :");
    put(row, 1, txtDate[19], 2);
    cap(row, 3, "din data :");
    put(row, 4, txtData[0], 3);
    ++row;
    cap(row, 0, "Numar conventie :");
    put(row, 1, txtDate[20], 2);
    cap(row, 3, "din data :");
    put(row, 4, txtData[1], 3);
    ++row;
    cap(row, 0, "Nr. Camere :");
    put(row, 1, txtDate[21]);
    cap(row, 3, "Nr. Persoane :");
    put(row, 4, txtDate[22]);
    g1->setRowStretch(row + 1, 1);
    // Codes and numbers shown whole.
    for (auto [i, w] : {std::pair{0, 60}, {2, 60}, {4, 24}, {5, 32}, {9, 96}, {16, 32}, {17, 80}, {21, 32}, {22, 32}})
        txtDate[std::size_t(i)]->setMinimumWidth(w);
    // The tenant's code is bold: room for eight of its digits.
    txtDate[8]->setMinimumWidth(txtDate[8]->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 12);
    for (ui::DateEdit* d : txtData) d->setMinimumWidth(80);
    // Columns 2 and 4 absorb the spare width; the others stay near the size their contents ask
    // for.
    g1->setColumnStretch(2, 1);
    g1->setColumnStretch(4, 1);

    // The rooms, their legend and the share's rule.
    ctFrame2 = new QGroupBox(this);
    ctFrame2->setObjectName(QStringLiteral("ctFrame2"));
    // The frame holds the rooms, the totals, the legend and the rule at the
    // window's height only when packed close: every row keeps its box's height.
    auto* v2 = new QVBoxLayout(ctFrame2);
    v2->setContentsMargins(4, 4, 4, 4);
    v2->setSpacing(4);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(2);
    const char* const heads[] = {"Camera", "MP", "SET", "FA", "FcPC", "FcA", "Fai"};
    for (int c = 0; c < 7; ++c) {
        auto* l = label(heads[c], ctFrame2);
        l->setAlignment(Qt::AlignCenter);
        grid->addWidget(l, 0, c + 1);
    }
    for (int k = 1; k <= 8; ++k) {
        auto* n = label(QByteArray::number(k).constData(), ctFrame2);
        QFont f = n->font();
        f.setBold(true);
        n->setFont(f);
        n->setAlignment(Qt::AlignCenter);
        grid->addWidget(n, k, 0);
        // This is the same numbering Columns() uses. If one changes without the other, figures are
        // saved under the wrong room or factor.
        const int b = 25 + 6 * (k - 1);
        for (int c = 0; c < 6; ++c) {
            txtDate[b + c]->setParent(ctFrame2);
            grid->addWidget(txtDate[b + c], k, c + 1);
        }
        // Fai is shown as the seventh figure of the row, although its box number does not follow
        // the other six.
        txtDate[73 + k]->setParent(ctFrame2);
        grid->addWidget(txtDate[73 + k], k, 7);
    }
    grid->setColumnStretch(1, 3);
    for (int c = 2; c <= 7; ++c) grid->setColumnStretch(c, 1);
    // A room figure is stored with up to three decimals: "0.000" is read
    // whole; a room's usual names ("BUCATARIE" the longest) too.
    for (int k = 1; k <= 8; ++k) {
        const int b = 25 + 6 * (k - 1);
        for (QLineEdit* box : {txtDate[b + 1], txtDate[b + 2], txtDate[b + 3], txtDate[b + 4], txtDate[b + 5],
                               txtDate[73 + k]})
            box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("0.000")) + 8);
        txtDate[b]->setMinimumWidth(txtDate[b]->fontMetrics().horizontalAdvance(QStringLiteral("BUCATARIE")) + 8);
    }
    v2->addLayout(grid);
    auto* totals = new QGridLayout;
    totals->setVerticalSpacing(2);
    // These three boxes come from different parts of the numbering, so each caption carries its
    // own index.
    const std::pair<const char*, int> sums[] = {
        {"Mp apartament :", 23}, {"SET comuna :", 24}, {"Cota parte indiviza :", 73}};
    for (int i = 0; i < 3; ++i) {
        totals->addWidget(label(sums[i].first, ctFrame2), i, 0);
        txtDate[sums[i].second]->setParent(ctFrame2);
        totals->addWidget(txtDate[sums[i].second], i, 1);
    }
    totals->setColumnStretch(2, 1);
    v2->addLayout(totals);
    auto* legend = new QVBoxLayout;
    legend->setSpacing(0);
    for (const char* text :
         {"Camera = Denumirea camerei", "MP = Suprafata camerei in metri patrati",
          "SET = Suprafata echivalenta termic a camerei", "FA = Factor de amplasare",
          "FcPC = Factor de corectie fata de punctele cardinale", "FcA = Factor de corectie de amplasare",
          "Fai = Factor de amplasare incinta", "SET comuna = Suprafata echivalenta termic parti comune",
          "Mp apartament = Suprafata apartamentului in metri patrati"}) {
        auto* l = label(text, ctFrame2);
        QFont f = l->font();
        f.setPointSizeF(f.pointSizeF() * 0.85);
        l->setFont(f);
        legend->addWidget(l);
    }
    v2->addLayout(legend);
    auto* rule = new QGridLayout;
    rule->setVerticalSpacing(0);
    // The caption spans three grid rows, so it stands level with the bar between the two lines of
    // the fraction.
    rule->addWidget(label("Cota parte indiviza % =", ctFrame2), 0, 0, 3, 1);
    auto* top = label("Suprafata utila apartament  x 100", ctFrame2);
    top->setAlignment(Qt::AlignCenter);
    auto* bar = new QFrame(ctFrame2);
    bar->setFrameShape(QFrame::HLine);
    auto* bottom = label("Suma total suprafete utile", ctFrame2);
    bottom->setAlignment(Qt::AlignCenter);
    rule->addWidget(top, 0, 1);
    rule->addWidget(bar, 1, 1);
    rule->addWidget(bottom, 2, 1);
    rule->setColumnStretch(2, 1);
    v2->addLayout(rule);
    v2->addStretch(1);

    auto* frames = new QHBoxLayout;
    frames->setSpacing(4);
    frames->addWidget(ctFrame1, 5);
    frames->addWidget(ctFrame2, 6);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->addWidget(ctToolBar1);
    layout->addLayout(frames, 1);

    // The tab order, which Enter follows too.
    std::vector<QWidget*> order = {txtDate[0], txtDate[2], txtDate[7]};
    for (int i = 9; i <= 19; ++i) order.push_back(txtDate[i]);
    order.insert(order.end(), {txtData[0], txtDate[20], txtData[1], txtDate[21], txtDate[22]});
    // The read-only boxes come after the typed general data, so moving by Tab or Enter does not
    // stop on them between two fields to fill in.
    for (int i : {1, 3, 4, 5, 6, 8}) order.push_back(txtDate[i]);
    for (int i = 25; i <= 72; ++i) order.push_back(txtDate[i]);
    order.insert(order.end(), {txtDate[23], txtDate[24], txtDate[73]});
    for (int i = 74; i <= 81; ++i) order.push_back(txtDate[i]);
    // The order is chained pair by pair, and only now, when every box already sits in its final
    // frame.
    for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void frmDateNomLoca::Form_Load()
{
    ui::WaitCursor wait;
    // The mode is the window's own from here on: other windows set EditMode too.
    m_mode = EditMode;
    // The row must be taken now, since the browser's list can move to another tenant while this
    // window is open. Everything later in mode 2 starts from m_record.
    if (frmNomenclator* b = Browser(); b && m_mode == 2) m_record.Take(b->DataControl);
    try {
        LimitTextBoxes();
        if (m_mode == 1) {
            setWindowTitle(QStringLiteral("Adauga inregistrare noua"));
            GolesteCampuri();
            // The code is only a proposal, as nothing reserves it in the table. The save tests it
            // again before inserting.
            txtDate[8]->setText(CodLocatarNou());
        } else if (m_mode == 2) {
            setWindowTitle(QStringLiteral("Modifica o inregistrare"));
            IncarcaLocatar();
        }
    } catch (const VbError& e) {
        ReportError(kModule, QStringLiteral("Form_Load()"), e.number(), e.description());
        // Saving is switched off after a failed load, so boxes that were filled only in part
        // cannot be written over the stored tenant. The return matters too: ActiveazaDrepturi
        // could switch the button on again.
        ctToolBar1->SetButtonEnabled(btnSalvare, false);
        return;
    }
    ActiveazaDrepturi();
}

bool frmDateNomLoca::QueryUnload()
{
    // The focus leaves the boxes as the window goes: no checks then.
    m_closing = true;
    return true;
}

void frmDateNomLoca::Form_Unload() {}

void frmDateNomLoca::LimitTextBoxes()
{
    // The text boxes take no more than their columns hold.
    db::Recordset shape = LocalDb.OpenRecordset(QStringLiteral("SELECT * FROM NomLoca WHERE 1=0"));
    // Only Text columns are limited here; the numeric and code columns are converted at the save
    // instead. Each Text entry has a box, so the index is valid.
    for (const Column& c : Columns())
        if (c.conv == Conv::Text) LimitToFieldSize(shape, txtDate[std::size_t(c.box)], c.name);
    shape.Close();
}

void frmDateNomLoca::GolesteCampuri()
{
    for (QLineEdit* b : txtDate) b->clear();
}

// Saving needs both an open browser window and its consent through verificaLOG; the other three
// buttons do not depend on either.
void frmDateNomLoca::ActiveazaDrepturi()
{
    frmNomenclator* b = Browser();
    ctToolBar1->SetButtonEnabled(btnSalvare, b && b->verificaLOG());
    for (int p : {btnReincarc, btnImprimare, btnIesire}) ctToolBar1->SetButtonEnabled(p, true);
}

// Puts the stored row back on screen, both at the first load and on the reload button, so whatever
// was typed is replaced. Without a row the boxes are left as they are.
void frmDateNomLoca::IncarcaLocatar()
{
    db::Recordset rs = m_record.Row();
    if (!rs) return;
    for (const Column& c : Columns()) {
        // The Letter column is passed over because the table keeps just one character of the
        // plant's name, while its box shows the full name looked up below.
        const Variant v = c.box >= 0 && c.conv != Conv::Letter ? rs(c.name).Value() : Variant();
        if (c.conv == Conv::Date0 || c.conv == Conv::Date1) {
            const Variant d = rs(c.name).Value();
            // The date field works in whole days, so the serial's time part is cut off; a missing
            // date becomes the field's own empty value.
            txtData[c.conv == Conv::Date0 ? 0 : 1]->SetValue(d.isNull() || d.isEmpty() ? ui::DateEdit::kEmpty
                                                                                       : int(CDate(d).serial));
        } else if (c.box >= 0 && c.conv != Conv::Letter) {
            txtDate[c.box]->setText(ValueText(v));
        }
    }
    // The three names are looked up from the codes just put in the boxes, so these lines must
    // follow the loop.
    txtDate[1]->setText(LookupName(QStringLiteral("NomPTCT"), LeadingNumber(txtDate[0]->text())));
    txtDate[3]->setText(LookupName(CustomerTable(LeadingNumber(txtDate[2]->text())), LeadingNumber(txtDate[2]->text())));
    txtDate[6]->setText(LookupName(QStringLiteral("NomMaist"), LeadingNumber(txtDate[5]->text())));
    // A text longer than its box shows its beginning, where it is read.
    for (QLineEdit* box : txtDate) box->setCursorPosition(0);
}

// Takes the largest code in the table and counts on from it. Two workstations can be given the
// same code until one of them saves, which is why the save calls this again when the code is
// taken.
QString frmDateNomLoca::CodLocatarNou()
{
    auto lt = std::make_shared<CJetLinkedTables>();
    // The helper also replaces the global LinkedTables and stays there after its database is
    // closed.
    LinkedTables = lt;
    lt->SetDatabase(LocalDb);
    const Variant largest = lt->DomainMax(QStringLiteral("Cod"), QStringLiteral("NomLoca"), QString());
    lt->CloseDatabase();
    std::optional<QString> code = NextTenantCode(largest);
    // The error stops the caller before it can show or store a code outside the series. Number 6
    // is Visual Basic's overflow.
    if (!code) throw VbError(6, QStringLiteral("Nu se mai pot da coduri noi de locatar (8999999 a fost atins)."));
    return *code;
}

// On leaving a box the names beside it are filled as well; the save calls checkCode itself with
// fill off.
bool frmDateNomLoca::txtDate_Validate(int index)
{
    return checkCode(index, true);
}

// Checks the plant code (box 0) and the customer code (box 2); any other index passes. The result
// is false after a message has been shown, and the caller decides where the focus goes.
bool frmDateNomLoca::checkCode(int index, bool fill)
{
    QLineEdit* box = txtDate[std::size_t(index)];
    if (index == 0) {
        if (box->text().isEmpty()) {
            Error(QStringLiteral("Codul PT\\CT trebuie introdus obligatoriu."));
            return false;
        }
        // The lookup uses the leading number of the text, exactly as the save converts it, so the
        // code that was checked is the code that is stored.
        const Variant name = DLookup(QStringLiteral("Denumire"), QStringLiteral("NomPTCT"),
                                     QStringLiteral("Cod=") + PlainNumber(LeadingNumber(box->text())));
        if (name.isNull() || name.isEmpty()) {
            Error(QStringLiteral("Codul PT\\CT pe care l-ati tastat\nnu exista"));
            return false;
        }
        if (fill) txtDate[1]->setText(ValueText(name));
        return true;
    }
    if (index == 2) {
        if (box->text().isEmpty()) {
            Error(QStringLiteral("Codul de Asociatie(Privat) trebuie introdus obligatoriu."));
            return false;
        }
        const double code = LeadingNumber(box->text());
        const QString table = CustomerTable(code);
        const QString where = QStringLiteral("Cod=") + PlainNumber(code);
        // A code outside both customer ranges is treated as not found without a query, and ends in
        // the same message as a code missing from its table.
        const Variant name =
            table.isEmpty() ? Variant::Null() : DLookup(QStringLiteral("Denumire"), table, where);
        if (name.isNull() || name.isEmpty()) {
            Error(QStringLiteral("Codul de Asociatie(Privat) pe care l-ati tastat\nnu exista"));
            return false;
        }
        // At the save the customer only has to exist; going on would overwrite the sector and
        // foreman shown for this tenant with the customer's present ones.
        if (!fill) return true;
        txtDate[3]->setText(ValueText(name));
        txtDate[4]->setText(ValueText(DLookup(QStringLiteral("Sector"), table, where)));
        txtDate[5]->setText(ValueText(DLookup(QStringLiteral("Maistru"), table, where)));
        // Events run in the middle of the check here. When it was started by the event filter,
        // m_validating is still set, so a focus change at this point does not start a second
        // check.
        ui::LetEventsRun();
        txtDate[6]->setText(LookupName(QStringLiteral("NomMaist"), LeadingNumber(txtDate[5]->text())));
        return true;
    }
    return true;
}

// Returns true only once the row is written. The conversions all finish before the first write, so
// a refused value leaves the table as it was, and on any false the window stays open with the
// typed data.
bool frmDateNomLoca::SalveazaLocatar()
{
    if (!CheckTypedInput(this)) return false;
    // The widths of the text columns, for texts that would not fit.
    std::map<QString, long> widths;
    {
        db::Recordset shape = LocalDb.OpenRecordset(QStringLiteral("SELECT * FROM NomLoca WHERE 1=0"));
        // Column names are lower-cased here and again at each search, because the list and the
        // table may spell them with different capitals.
        for (int i = 0; i < shape.Fields().Count(); ++i)
            if (shape(i).Type() == db::dbText) widths[shape(i).Name().toLower()] = shape(i).Size();
        shape.Close();
    }
    // Shows the message, puts the focus on the box at fault and gives false, so a check can report
    // and leave in a single return.
    auto refuse = [this](int box, const QString& text) {
        Error(text);
        txtDate[std::size_t(box)]->setFocus();
        return false;
    };
    // The code boxes are checked here too (a box never left was never
    // checked), without taking the association's sector and foreman over.
    for (int box : {0, 2}) {
        if (!checkCode(box, false)) {
            txtDate[std::size_t(box)]->setFocus();
            return false;
        }
    }
    // The two lists grow together: the value at position i belongs to the name at position i, and
    // both the insert and updateTenant rely on that.
    db::Params params;
    QStringList names;
    for (const Column& c : Columns()) {
        const QString text = c.box >= 0 ? txtDate[std::size_t(c.box)]->text() : QString();
        Variant v;
        switch (c.conv) {
        case Conv::Leading:
            // An empty or unreadable box is stored as 0 here, without a message, whereas a Number
            // column refuses text that is not a number.
            v = LeadingNumber(text);
            break;
        case Conv::Letter:
            // Only the first character of the plant's name is stored; an empty name stores an
            // empty text.
            v = text.left(1);
            break;
        case Conv::Text:
            // The box already limits typing, but text set by the program can be longer. A column
            // whose width is unknown or 0 is not checked.
            if (auto w = widths.find(c.name.toLower()); w != widths.end() && w->second > 0 && text.size() > w->second)
                return refuse(c.box, QStringLiteral("Textul din caseta \"%1\" are %2 caractere; campul tine cel mult %3.")
                                         .arg(BoxCaption(c.box))
                                         .arg(text.size())
                                         .arg(w->second));
            v = text;
            break;
        case Conv::Number:
            try {
                v = ToDouble(text);
            } catch (const VbError&) {
                return refuse(c.box,
                              QStringLiteral("Valoarea din caseta \"%1\" nu este un numar.").arg(BoxCaption(c.box)));
            }
            break;
        case Conv::Date0:
        case Conv::Date1: {
            const int day = txtData[c.conv == Conv::Date0 ? 0 : 1]->Value();
            // An empty date field is stored as Null, which the load turns back into an empty
            // field.
            v = day == ui::DateEdit::kEmpty ? Variant::Null() : Variant(VbDate{double(day)});
            break;
        }
        case Conv::Computer: {
            // A long host name is cut to the field, as the table would keep it.
            const auto w = widths.find(c.name.toLower());
            v = w != widths.end() && w->second > 0 ? ComputerName().left(int(w->second)) : ComputerName();
            break;
        }
        case Conv::Today:
            v = Date();
            break;
        }
        // The name is formed before the column is added, so the first parameter is p0 and "cod" is
        // p6.
        const QString p = QStringLiteral("p%1").arg(names.size());
        names << c.name;
        params.emplace_back(p, v);
    }
    double code = LeadingNumber(txtDate[8]->text());
    auto exists = [](double cod) {
        const Variant n = DLookup(QStringLiteral("Count(*)"), QStringLiteral("NomLoca"),
                                  QStringLiteral("cod=") + PlainNumber(cod));
        return !n.isNull() && !n.isEmpty() && CDbl(n) > 0;
    };
    if (m_mode == 1 && exists(code)) {
        // Another workstation took the code since the window opened.
        const QString taken = txtDate[8]->text();
        const QString next = CodLocatarNou();
        txtDate[8]->setText(next);
        code = LeadingNumber(next);
        // The code was already converted in the loop above, so the parameter must be replaced
        // along with the box; otherwise the insert would still carry the taken code.
        params[6].second = code;
        MsgBox(QStringLiteral("Codul %1 a fost ocupat intre timp de pe alt calculator.\nLocatarul se salveaza cu codul %2.")
                   .arg(taken, next),
               vbInformation + vbOKOnly, QStringLiteral("Cod locatar"));
    }
    // A new tenant is a current one: the list strikes out those whose flag
    // says they are no longer valid, and an unwritten flag is false.
    if (m_mode == 1 && HasValidityFlag()) {
        // The flag follows the 84 columns of the list and so becomes p84. It is kept out of the
        // list because not every table has it, and an edited tenant keeps the flag it has.
        params.emplace_back(QStringLiteral("p%1").arg(names.size()), Variant(true));
        names << QStringLiteral("VALABIL");
    }
    try {
        if (m_mode == 1) {
            // A new tenant is inserted directly; an edited one goes through updateTenant, whose
            // false means there was no row to save and the user has already been told.
            InsertRow(QStringLiteral("NomLoca"), names, params);
        } else if (!updateTenant(names, params)) {
            return false;
        }
    } catch (const VbError& e) {
        // Nothing was written, and the typed data stay in the window.
        if (IsStaleWrite(e.number()))
            StaleWriteBox(QStringLiteral("Locatarul ") + txtDate[8]->text(), e.number());
        else
            ReportError(kModule, QStringLiteral("SalveazaLocatar"), e.number(), e.description());
        return false;
    }
    // The toolbar uses this to find the tenant in the refreshed list, so it is set only after a
    // successful write and holds the replacement code if one was given.
    m_savedCode = code;
    return true;
}

bool frmDateNomLoca::updateTenant(const QStringList& names, const db::Params& values)
{
    // Written over only as the window showed it: a tenant another
    // workstation changed or deleted meanwhile is a stale write. After the
    // box the tenant as it now stands is what a second save writes over.
    const db::Recordset shown = m_stored ? m_stored : m_record.Row();
    if (!shown || shown.IsBOF() || shown.IsEOF()) {
        NothingToSaveBox();
        return false;
    }
    // No row back means the stored tenant no longer matches what the window showed. The lines
    // below find out whether it was changed or deleted.
    db::Recordset rs = StoredRows(QStringLiteral("NomLoca"), shown);
    if (rs.IsEOF()) {
        rs.Close();
        // The row is searched again by code alone: none means deleted, one means changed. A
        // changed row is kept in m_stored and becomes the basis of the next save, which can then
        // go through.
        db::Recordset now = LocalDb.OpenRecordset(QStringLiteral("SELECT * FROM NomLoca WHERE cod=:c"),
                                                  db::dbOpenSnapshot, 0, {{QStringLiteral("c"), values[6].second}});
        const bool gone = now.IsEOF();
        if (!gone) m_stored = now;
        // This raises an error, so the editing below is not reached; SalveazaLocatar catches it
        // and shows the stale write message.
        db::RaiseDao(gone ? db::daoerr::RecordDeleted : db::daoerr::DataChanged, QStringLiteral("DAO.Recordset"));
    }
    rs.Edit();
    try {
        for (int i = 0; i < names.size(); ++i) rs(names[i]).SetValue(values[std::size_t(i)].second);
        rs.Update();
    } catch (...) {
        // An edit still pending is dropped before the error travels on, so the recordset is not
        // left half changed.
        if (rs.EditMode() != db::dbEditNone) rs.CancelUpdate();
        throw;
    }
    rs.Close();
    // After a success the kept row is out of date and is let go.
    m_stored = {};
    return true;
}

void frmDateNomLoca::toolbarClicked(int button)
{
    switch (button) {
    case btnSalvare: {
        // The button's state is tested again here, so a click that still arrives while saving is
        // switched off does nothing.
        if (!ctToolBar1->ButtonEnabled(btnSalvare) || (m_mode != 1 && m_mode != 2)) return;
        if (!SalveazaLocatar()) return;
        if (frmNomenclator* b = Browser()) {
            // The list is read again and stands on the tenant saved.
            try {
                // The tenant is already stored at this point. A failed refresh is therefore
                // reported by itself, and the window still closes as after any save.
                b->DataControl->Refresh();
            } catch (const VbError& e) {
                ReportError(kModule, QStringLiteral("Refresh"), e.number(), e.description());
            }
            db::Recordset rs = b->DataControl->Recordset();
            if (rs && rs.RecordCount() > 0) {
                rs.FindFirst(QStringLiteral("cod = ") + PlainNumber(m_savedCode));
                // The saved tenant may be absent from the list as it is now filtered; the list
                // then stands on its last row.
                if (rs.NoMatch()) rs.MoveLast();
            }
        }
        ui::LetEventsRun();
        // Qt puts off the deletion that closing asks for until control returns to the event loop,
        // so the call after this one still runs on a live object.
        close();
        focusFind();
        break;
    }
    case btnReincarc:
        ui::Trap(kModule, QStringLiteral("Reincarc"), [this] {
            if (m_mode == 1) {
                // For a new tenant, reloading means starting over: the boxes are emptied and the
                // code is computed again, which can give a higher one if others have saved
                // meanwhile.
                GolesteCampuri();
                txtDate[8]->setText(CodLocatarNou());
            } else if (m_mode == 2) {
                IncarcaLocatar();
            }
        });
        break;
    case btnImprimare:
        ui::Trap(kModule, QStringLiteral("Imprimare"), [this] { print(); });
        break;
    case btnIesire: {
        close();
        const db::Recordset rs = BrowserList();
        // With no list or an empty one there is nothing to search, so the focus is left where
        // closing put it.
        if (rs && rs.RecordCount() > 0) focusFind();
        break;
    }
    default:
        break;
    }
}

void frmDateNomLoca::print()
{
    if (m_mode == 1) {
        // The sheet shows the tenant as stored, and a new one is not yet.
        MsgBox(QStringLiteral("Locatarul nou nu este inca salvat.\n"
                              "Fisa locatarului se poate imprima dupa ce il salvati."),
               vbInformation + vbOKOnly, QStringLiteral("Imprimare"));
        return;
    }
    ui::WaitCursor wait;
    // One report window is shared by all uses. The guarded pointer becomes null when that window
    // is destroyed, and the next print then makes a new one.
    static QPointer<rapNomLoca> report;
    if (!report) report = new rapNomLoca();
    rapNomLoca* r = report.data();
    // In mode 2 the sheet follows the row this window was opened on, even if the browser has since
    // moved to another one.
    r->SetTenant(m_mode == 2 ? m_record.Row() : BrowserList());
    ui::LetEventsRun();
    SetupReportToolbar(*r, 100);
    r->show();
}

void frmDateNomLoca::focusFind()
{
    frmNomenclator* b = Browser();
    // A disabled search box is left alone, as it could not take the focus.
    if (b && b->txtFind->isEnabled()) b->txtFind->setFocus();
}

bool frmDateNomLoca::eventFilter(QObject* watched, QEvent* e)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (ui::IsEnterKey(k)) {
            // Enter moves on along the tab order set in the constructor. Returning true keeps the
            // key from the box itself.
            focusNextChild();
            return true;
        }
    }
    // Only the two typed code boxes are checked on leaving, and not while the window is closing,
    // hidden or already inside such a check.
    if (box && e->type() == QEvent::FocusOut && !m_closing && !m_validating && isVisible() &&
        (box == txtDate[0] || box == txtDate[2])) {
        if (ui::LeftForOwnControl(this, e)) {
            // The focus sent back here leaves the other code box unchecked:
            // two failing boxes would otherwise answer each other without end.
            m_validating = true;
            if (!txtDate_Validate(box == txtDate[0] ? 0 : 2)) box->setFocus();
            m_validating = false;
        }
    }
    // The focus event is passed on even after a check, so the box still finishes its own handling
    // of losing the focus.
    return KalvorForm::eventFilter(watched, e);
}

} // namespace kalvor::masterdata
