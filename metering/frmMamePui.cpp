/*
 * Shows the customer accounts of a seven-digit code in a chosen month, the details of the current
 * account and, for either of its meters, the customers on that meter with totals and index
 * readings. cmdCod_Click fetches the accounts through a SQL Server linked server or from locally
 * linked month tables. The account grid's refresh then drives formatAccounts and accountChanged,
 * and cmdAbonati_Click fills the meter lists. m_shownLocal remembers which source the shown rows
 * came from, and the meter queries follow it. Recordsets are swapped through showRows, which
 * closes the replaced one. Form_Load has to run before Form_Activate, which ends the loading
 * state.
 */
#include "metering/frmMamePui.h"

#include "app/frmLoad.h"
#include "app/modDB.h"
#include "app/modDateNumber.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modMain.h"
#include "app/modServer.h"
#include "masterdata/frmCautaAbonat.h"
#include "metering/modMonthFolders.h"
#include "platform/db/dao.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kalvor::metering
{

namespace
{

// A year's position in cmbAnul is the year minus this one, so 2010 sits at position 7.
// Form_Activate computes its list positions that way, and the list has to start at the same year.
constexpr int kFirstYear = 2003;
const QString kForm = QStringLiteral("frmMamePui");
const QString kRunTip = QStringLiteral("Apasati aici sau tasta [ENTER] pentru rulare");
// Sums, over three registers, the new index minus the old one times the register's coefficient,
// rounded to six decimals. With (120-100)*0.5, (35-30)*2 and an unused third register at zero it
// gives 10+10+0 = 20. A Null in any of the nine columns makes the whole sum Null, as SQL
// arithmetic does. The text holds no quotes and no dialect-specific operator, so meterValue uses
// it unchanged for both sources.
const QString kConsumption = QStringLiteral(
    "ROUND((index_n1-index_v1)*coef_trs1+(index_n2-index_v2)*coef_trs2+(index_n3-index_v3)*coef_trs3,6)");

// The meter-code columns of the two month files (hot water, heating).
const int kMeterCol[2][2] = {{24, 25}, {28, 29}};

// A meter code the month file holds: letters and digits only, so that it can
// travel inside a procedure's quoted argument.
bool PlainCode(const QString& code)
{
    // An empty code is refused as well, so meterValue gives back an empty text instead of looking
    // up a blank code.
    if (code.isEmpty()) return false;
    // isLetterOrNumber also accepts letters and digits of other scripts, hence the extra limit to
    // the ASCII range.
    for (QChar c : code)
        if (!(c.isLetterOrNumber() && c.unicode() < 128)) return false;
    return true;
}

// The label of a box: "Agent" is label 17, "Apa rob:" 20 and "Apa pers:" 21;
// the heating row's consumption and exceptions take the numbers left over.
int LabelOf(int box)
{
    // The five special boxes 17, 20, 21, 29 and 30 trade labels among themselves, so the mapping
    // stays one to one over 0 to 30. The constructor relies on this: its loop over the boxes fills
    // each lblDate entry exactly once. A new case must keep that exchange closed, or one label is
    // created twice and another stays unset.
    switch (box) {
    case 20: return 17;
    case 29: return 20;
    case 30: return 21;
    case 17: return 29;
    case 21: return 30;
    default: return box;
    }
}

} // namespace

// Gives the account filter as SQL text, for example "cod_abon BETWEEN 1234501 AND 1234599" for a
// range, or "cod_abon = 1234507" for one account. Apart from the fixed words it holds only
// numbers, so cmdCod_Click can put it inside a quoted procedure argument without doubling quotes.
QString AccountRange::condition() const
{
    if (range())
        return QStringLiteral("cod_abon BETWEEN ") + QString::number(from) + QStringLiteral(" AND ") +
               QString::number(to);
    return QStringLiteral("cod_abon = ") + QString::number(from);
}

// Turns a typed code into the accounts it stands for, or nullopt unless it is exactly seven
// digits; surrounding blanks are not forgiven. A code ending in 01 covers its whole group: 1234501
// has the stem 12345 and gives 1234501 to 1234599, which stops short of the next stem. Another
// ending, such as 1234507, gives a range with both ends equal.
std::optional<AccountRange> AccountRangeOf(const QString& code)
{
    if (code.size() != 7) return std::nullopt;
    // Compared with plain '0' and '9' because QChar::isDigit would let digits of other scripts
    // through. After this loop the conversion to a number cannot fail or overflow.
    for (QChar c : code)
        if (c < u'0' || c > u'9') return std::nullopt;
    const qint64 n = code.toLongLong();
    if (code.endsWith(QLatin1String("01"))) {
        const qint64 stem = n / 100;
        return AccountRange{stem * 100 + 1, stem * 100 + 99};
    }
    return AccountRange{n, n};
}

// Gives the column list of one meter kind (0 hot water, 1 heating) for one customer class (0 asoc,
// 1 privat). The two lists of a kind must keep the same number and order of columns, since
// cmdAbonati_Click joins them with UNION ALL: four for hot water, five for heating, where the
// privat list fills the AS column with 0. UpdateTotals sums by these positions. The trailing space
// separates the list from the FROM that follows it.
QString MeterColumns(int meter, int customerClass)
{
    static const char* const lists[2][2] = {
        {"cod_abon,nume,consum_apa,(dif_a+dif_a22) AS Reg_apa ",
         "cod_abon,nume,consum_apa,(dif_a) AS Reg_apa "},
        {"cod_abon,nume,consum_inc,(dif_i) AS Reg_inc_AS,(dif_i21 + dif_i22) AS Reg_inc_AG ",
         "cod_abon,nume,consum_inc,0 AS Reg_inc_AS,(dif_i) AS Reg_inc_AG "},
    };
    return QString::fromLatin1(lists[meter][customerClass]);
}

// Builds the caption over the meter's lists from the meter code and the source of the rows, which
// is the linked server's name or, for local rows, the month key.
QString MeterLabel(int meter, const QString& meterCode, const QString& server)
{
    // Both prefixes are seven characters long, so mid(7, 12) below starts at the first character
    // of the meter code for either kind. A prefix of another length would shift the caption.
    const QString condition =
        (meter == 0 ? QStringLiteral("CodA=''") : QStringLiteral("CodI=''")) + meterCode + QStringLiteral("''");
    return QStringLiteral("Abonati contor : ") + condition.mid(7, 12) + QStringLiteral(" (") + server +
           u')';
}

// Creates the controls, layouts and connections but reads no data; the lists and the starting
// state come from Form_Load. The data controls are made first because the grids are bound to them
// as they are created.
frmMamePui::frmMamePui() : KalvorForm(12600, 8310)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Consumuri abonati mame/pui"));

    DataControl = new ui::DataControl(this);
    DataControl->setObjectName(QStringLiteral("DataControl"));
    DataControlInfo = new ui::DataControl(this);
    DataControlInfo->setObjectName(QStringLiteral("DataControlInfo"));
    DataControlIndex = new ui::DataControl(this);
    DataControlIndex->setObjectName(QStringLiteral("DataControlIndex"));

    lblInfo = new QLabel(QStringLiteral("Abonati"), this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setStyleSheet(QStringLiteral("background:#000080;color:white;font-weight:bold;padding:2px"));
    msDataGrid = new ui::DataGrid(this);
    msDataGrid->setObjectName(QStringLiteral("msDataGrid"));
    msDataGrid->SetDataSource(DataControl);

    // The code frame.
    auto* frameCod = new QGroupBox(QStringLiteral("Selectati abonatul "), this);
    txtCod = new QLineEdit(frameCod);
    txtCod->setObjectName(QStringLiteral("txtCod"));
    cmdCod = new QPushButton(QStringLiteral("&Ruleaza"), frameCod);
    cmdCod->setObjectName(QStringLiteral("cmdCod"));
    cmdCod->setToolTip(kRunTip);
    cmdCaut = new QPushButton(QStringLiteral("..."), frameCod);
    cmdCaut->setObjectName(QStringLiteral("cmdCaut"));
    cmdCaut->setToolTip(kRunTip);
    // The group ids 0 and 1 are the customer class itself: idClicked hands them to classClicked,
    // which stores them in m_class, and m_class indexes kMeterCol.
    auto* classes = new QButtonGroup(this);
    optTip[0] = new QRadioButton(QStringLiteral("Asociatii"), frameCod);
    optTip[1] = new QRadioButton(QStringLiteral("Agenti"), frameCod);
    for (int i = 0; i < 2; ++i) {
        optTip[i]->setObjectName(QStringLiteral("optTip_%1").arg(i));
        classes->addButton(optTip[i], i);
    }
    chkSQL = new QCheckBox(QStringLiteral("Foloseste SQLServer"), frameCod);
    chkSQL->setObjectName(QStringLiteral("chkSQL"));
    auto* codLayout = new QGridLayout(frameCod);
    codLayout->addWidget(new QLabel(QStringLiteral("Cod"), frameCod), 0, 0);
    codLayout->addWidget(txtCod, 0, 1);
    codLayout->addWidget(cmdCod, 0, 2);
    codLayout->addWidget(cmdCaut, 0, 3);
    codLayout->addWidget(optTip[0], 1, 0, 1, 2);
    codLayout->addWidget(optTip[1], 1, 2, 1, 2);
    codLayout->addWidget(chkSQL, 2, 0, 1, 4);

    auto* frameData = new QGroupBox(QStringLiteral("Selectati data "), this);
    cmbLuna = new ui::ComboBox(frameData);
    cmbLuna->setObjectName(QStringLiteral("cmbLuna"));
    cmbLuna->SetColumns({QStringLiteral("Nr"), QStringLiteral("Luna")});
    cmbLuna->SetTextColumn(1);
    cmbAnul = new ui::ComboBox(frameData);
    cmbAnul->setObjectName(QStringLiteral("cmbAnul"));
    auto* dataLayout = new QGridLayout(frameData);
    dataLayout->addWidget(new QLabel(QStringLiteral("Luna :"), frameData), 0, 0);
    dataLayout->addWidget(cmbLuna, 0, 1);
    dataLayout->addWidget(new QLabel(QStringLiteral("Anul :"), frameData), 1, 0);
    dataLayout->addWidget(cmbAnul, 1, 1);

    // The detail panel.
    static const char* const captions[31] = {
        "Cod  :", "Denumire :", "Adresa :", "Adresa :", "Pers:", "Mp :", "PT :", "", "Maistru :", "",
        "Indicator :", "Sector :", "Cod ACM :", "Denumire contor", "Consum contor", "Cod INC :",
        "Denumire contor", "Consum contor", "Exceptii ore ACM", "", "Agent", "Exceptii ore INC", "",
        "Ore ACM", "Ore INC", "Consum abonat", "Consum abonat", "Denumire abonat", "Denumire abonat",
        "Apa rob:", "Apa pers:"};
    auto* panel = new QWidget(this);
    // captions is indexed by box, not by label, and LabelOf finds the label that takes the text:
    // captions[20], "Agent", lands on lblDate[17]. Code that later changes or hides a label must
    // use the label's number, as classClicked does.
    for (int i = 0; i < 31; ++i) {
        txtDate[i] = new QLineEdit(panel);
        txtDate[i]->setObjectName(QStringLiteral("txtDate_%1").arg(i));
        txtDate[i]->setReadOnly(true);
        lblDate[LabelOf(i)] = new QLabel(QString::fromLatin1(captions[i]), panel);
        lblDate[LabelOf(i)]->setObjectName(QStringLiteral("lblDate_%1").arg(LabelOf(i)));
    }
    for (int i : {12, 14, 25})
        txtDate[i]->setStyleSheet(QStringLiteral("color:#0000C0"));
    for (int i : {15, 17, 26, 20})
        txtDate[i]->setStyleSheet(QStringLiteral("color:#C00000"));
    const char* meterCaptions[2] = {"ACM", "INC"};
    for (int i = 0; i < 2; ++i) {
        cmdAbonati[i] = new QPushButton(QString::fromLatin1(meterCaptions[i]), panel);
        cmdAbonati[i]->setObjectName(QStringLiteral("cmdAbonati_%1").arg(i));
        cmdAbonati[i]->setToolTip(kRunTip);
        connect(cmdAbonati[i], &QPushButton::clicked, this, [this, i] { cmdAbonati_Click(i); });
    }
    // The account's lines above, the two meter rows below.
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    // Places a box with its label to the left; the span counts only the box's columns. put(1, 0,
    // 2, 7) puts the label in column 2 and the box over columns 3 to 9. Without a label the box
    // starts at the given column itself. Labels thus fall on even columns and the odd ones are
    // stretched below.
    auto put = [&](int box, int row, int col, int span = 1, bool label = true) {
        if (label) grid->addWidget(lblDate[LabelOf(box)], row, col);
        grid->addWidget(txtDate[box], row, col + (label ? 1 : 0), 1, span);
    };
    put(0, 0, 0);
    put(1, 0, 2, 7);
    put(2, 1, 0, 3);
    put(3, 1, 4, 5);
    put(4, 2, 0);
    put(5, 2, 2);
    put(20, 2, 4);
    put(29, 2, 6);
    put(30, 2, 8);
    put(6, 3, 0);
    put(7, 3, 2, 8, false);
    put(8, 4, 0);
    put(9, 4, 2, 8, false);
    put(10, 5, 0);
    put(11, 5, 2);
    for (int c : {1, 3, 5, 7, 9})
        grid->setColumnStretch(c, 1);
    // The codes and figures of the first column and of the persons' line are
    // read whole: seven digits, or a quantity with its decimals.
    for (int box : {0, 4, 5, 6, 8, 10, 11, 20, 29, 30})
        txtDate[box]->setMinimumWidth(txtDate[box]->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 8);
    auto* meters = new QGridLayout;
    meters->setHorizontalSpacing(4);
    meters->setVerticalSpacing(2);
    // Each meter: its code and figures under their captions, then the meter's
    // name and the account's name each on a line of its own, the width a
    // meter named after its association and plant needs.
    const int figures[2][6] = {{12, 14, 18, 19, 23, 25}, {15, 17, 21, 22, 24, 26}};
    // The first number of each pair is the box with the meter's name, the second the box with the
    // account's name; accountChanged fills 27 and 28 with the same NUME.
    const int names[2][2] = {{13, 27}, {16, 28}};
    // Each meter takes four grid rows: captions, figures and two name lines. Hot water starts at
    // row 0 and heating at row 4, and the meter's button covers the three rows under the captions.
    for (int r = 0; r < 2; ++r) {
        const int top = r * 4;
        meters->addWidget(cmdAbonati[r], top + 1, 0, 3, 1);
        for (int k = 0; k < 6; ++k) {
            const int box = figures[r][k];
            // The two hour exceptions share one caption.
            if (k == 2) meters->addWidget(lblDate[LabelOf(box)], top, k + 1, 1, 2);
            else if (k != 3) meters->addWidget(lblDate[LabelOf(box)], top, k + 1);
            meters->addWidget(txtDate[box], top + 1, k + 1);
        }
        for (int line = 0; line < 2; ++line) {
            const int box = names[r][line];
            auto* named = new QHBoxLayout;
            named->setSpacing(4);
            lblDate[LabelOf(box)]->setMinimumWidth(
                lblDate[LabelOf(box)]->fontMetrics().horizontalAdvance(QStringLiteral("Denumire abonat")) + 4);
            named->addWidget(lblDate[LabelOf(box)]);
            named->addWidget(txtDate[box], 1);
            meters->addLayout(named, top + 2 + line, 1, 1, 6);
        }
    }
    for (int c = 1; c <= 6; ++c)
        meters->setColumnStretch(c, 1);
    panelLayout->addLayout(grid);
    panelLayout->addSpacing(6);
    panelLayout->addLayout(meters);
    panelLayout->addStretch(1);

    lblContor = new QLabel(this);
    lblContor->setObjectName(QStringLiteral("lblContor"));
    msGridInfo = new ui::DataGrid(this);
    msGridInfo->setObjectName(QStringLiteral("msGridInfo"));
    msGridInfo->SetDataSource(DataControlInfo);
    msGridIndex = new ui::DataGrid(this);
    msGridIndex->setObjectName(QStringLiteral("msGridIndex"));
    msGridIndex->SetDataSource(DataControlIndex);
    // The marks are cell colours: no selection covers them.
    msGridIndex->setSelectionMode(QAbstractItemView::NoSelection);
    auto* meterSide = new QVBoxLayout;
    meterSide->addWidget(lblContor);
    meterSide->addWidget(msGridInfo, 2);
    meterSide->addWidget(msGridIndex, 1);

    auto* right = new QVBoxLayout;
    right->addWidget(frameCod);
    right->addWidget(frameData);
    right->addStretch(1);
    auto* left = new QVBoxLayout;
    left->addWidget(lblInfo);
    left->addWidget(msDataGrid, 1);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right, 0);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(panel, 3);
    bottom->addLayout(meterSide, 2);
    panel->setMinimumWidth(480);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(top, 4);
    layout->addLayout(bottom, 5);

    connect(classes, &QButtonGroup::idClicked, this, &frmMamePui::classClicked);
    connect(cmdCod, &QPushButton::clicked, this, &frmMamePui::cmdCod_Click);
    connect(txtCod, &QLineEdit::returnPressed, this, &frmMamePui::cmdCod_Click);
    connect(cmdCaut, &QPushButton::clicked, this, &frmMamePui::cmdCaut_Click);
    // The columns are formatted before the panel is filled. accountChanged is reached from here
    // and from Reposition as well, so one load may run it more than once; it clears and refills
    // the panel each time and must stay repeatable.
    connect(msDataGrid, &ui::DataGrid::AfterDataRefresh, this, [this] {
        formatAccounts();
        accountChanged();
    });
    // The panel follows the account record, which the grid moves before
    // anyone hears of the row: a click on another cell of the same row
    // keeps the panel and the meter's lists.
    connect(DataControl, &ui::DataControl::Reposition, this, &frmMamePui::accountChanged);
    connect(msGridIndex, &ui::DataGrid::AfterDataRefresh, this, &frmMamePui::formatIndex);
    // While m_loading is set the choice is ignored, so filling the lists does not overwrite the
    // month or the year. Form_Activate reads the values itself before it clears the flag. The
    // year's handler below follows the same rule.
    connect(cmbLuna, &QComboBox::currentIndexChanged, this, [this] {
        if (m_loading || cmbLuna->ListIndex() < 0) return;
        m_month = std::int16_t(cmbLuna->ItemData(cmbLuna->ListIndex()).toInt());
        SelectedMonth = m_month;
    });
    connect(cmbAnul, &QComboBox::currentIndexChanged, this, [this] {
        if (m_loading || cmbAnul->ListIndex() < 0) return;
        m_year = std::int16_t(cmbAnul->ItemData(cmbAnul->ListIndex()).toInt());
        SelectedYear = m_year;
    });
}

// Fills the month and year lists and sets the starting options. m_loading stays set on return, and
// Form_Activate clears it once a month and a year are selected.
void frmMamePui::Form_Load()
{
    ui::WaitCursor wait;
    m_loading = true;
    DataControl->SetConnect(QStringLiteral("Access 2000;") + LocalDbConnect());
    for (ui::DataControl* c : {DataControl, DataControlInfo, DataControlIndex})
        c->SetRecordsetType(ui::vbRSTypeSnapShot);
    // The lists' items carry the month and the year as their data.
    FillMonthList(cmbLuna);
    FillNumberList(cmbAnul, kFirstYear, std::int16_t(Today().year()));
    cmbLuna->setEnabled(true);
    cmbAnul->setEnabled(true);
    chkSQL->setChecked(true);
    m_coefTable = QStringLiteral("coef");
    optTip[0]->setChecked(true);
    // Called directly because setChecked does not emit the group's idClicked; without this call
    // the class-dependent labels and boxes would keep the state the constructor gave them.
    classClicked(0);
}

// Selects the month before today's if nothing is selected yet. Later activations keep the user's
// choice and only write it to SelectedMonth and SelectedYear again.
void frmMamePui::Form_Activate()
{
    if (cmbLuna->ListCount() == 0) return; // not loaded
    const QDate today = Today();
    if (cmbLuna->ListIndex() < 0) {
        // List positions count from 0, so the previous month is month() - 2: in March it is
        // position 1, February. January has no such position and takes December (11) of the year
        // before: in January 2010 the year's position is 2010 - 2003 - 1 = 6, which is 2009.
        if (today.month() == 1) {
            cmbLuna->SetListIndex(11);
            if (cmbAnul->ListIndex() < 0) cmbAnul->SetListIndex(today.year() - kFirstYear - 1);
        } else {
            cmbLuna->SetListIndex(today.month() - 2);
        }
    }
    // Has no effect in January if the branch above has already picked the year before. In the
    // other months the previous month belongs to the current year.
    if (cmbAnul->ListIndex() < 0) cmbAnul->SetListIndex(today.year() - kFirstYear);
    m_month = std::int16_t(cmbLuna->ItemData(cmbLuna->ListIndex()).toInt());
    m_year = std::int16_t(cmbAnul->ItemData(cmbAnul->ListIndex()).toInt());
    SelectedMonth = m_month;
    SelectedYear = m_year;
    // Cleared last, so the selections made above do not pass through the list handlers.
    m_loading = false;
}

// Gives a data control a new recordset, or none for an empty one, and closes the recordset it
// held. The control gets the new one first, so it is never left holding a closed recordset.
// Replacing rows through this method keeps old recordsets from staying open.
void frmMamePui::showRows(ui::DataControl* control, const db::Recordset& rs)
{
    db::Recordset old = control->Recordset();
    control->SetRecordset(rs);
    // Passing the recordset that is already shown must not close it, hence the comparison.
    if (old && !(rs && old == rs)) old.Close();
}

// Switches between associations (0) and the other customers (1). The shown accounts are dropped
// because the column positions, the hidden columns and the panel's fields all depend on m_class.
void frmMamePui::classClicked(int customerClass)
{
    m_class = std::int16_t(customerClass);
    showRows(DataControl, {});
    ClearDetail();
    const bool asoc = m_class == 0;
    lblDate[4]->setText(asoc ? QStringLiteral("Pers:") : QStringLiteral("Barem:"));
    // Box 20 goes with label 17, and boxes 29 and 30 with labels 20 and 21, as LabelOf maps them.
    // The numbers in the loops below therefore differ between txtDate and lblDate.
    txtDate[20]->setVisible(asoc);
    lblDate[17]->setVisible(asoc);
    for (int i : {29, 30})
        txtDate[i]->setVisible(!asoc);
    for (int i : {20, 21})
        lblDate[i]->setVisible(!asoc);
    txtCod->clear();
}

void frmMamePui::cmdCaut_Click()
{
    auto* dialog = new masterdata::frmCautaAbonat();
    dialog->frmApel = this;
    dialog->TipText = masterdata::ttCod;
    dialog->TipAbonat = optTip[0]->isChecked() ? masterdata::abAsociatii : masterdata::abPrivati;
    dialog->Run();
}

// Prepares the linked server for the chosen month and keeps its name and folder. On failure both
// members stay as they were, and cmdCod_Click stops with a message.
bool frmMamePui::LinkedServer()
{
    MonthLinkedServer made;
    const bool ok = PrepareMonthLinkedServer(m_month, m_year, made);
    if (ok) {
        m_server = made.name;
        m_serverFolder = made.folder;
    }
    return ok;
}

// Loads the accounts of the typed code from the source the check box selects. The code is checked
// before any statement is built. The recordset is opened completely before showRows replaces the
// old one, so an error while opening it leaves the earlier account rows in the grid.
void frmMamePui::cmdCod_Click()
{
    ui::WaitCursor wait;
    const QString code = txtCod->text();
    if (code.isEmpty()) {
        ui::FormMsgBox(this, QStringLiteral("Nu ati introdus codul abonatului"), vbCritical,
                       QStringLiteral("Eroare"));
        txtCod->setFocus();
        return;
    }
    // Only seven digits make a code: nothing else reaches a statement.
    const std::optional<AccountRange> accounts = AccountRangeOf(code);
    if (!accounts) {
        ui::FormMsgBox(this, QStringLiteral("Codul de abonat are 7 cifre"), vbCritical,
                       QStringLiteral("Eroare"));
        txtCod->setFocus();
        return;
    }
    AfiseazaMesaj(QStringLiteral("Consumuri abonati "), QStringLiteral("Asteptati !"),
                  QStringLiteral("Se prelucreaza datele ..."));
    ClearDetail();
    const QString trimmed = code.trimmed();
    const QString nomenclature = m_class == 0 ? QStringLiteral("NomAsoc") : QStringLiteral("NomPriv");
    const qint64 codeNumber = trimmed.toLongLong();
    QString name;
    db::Recordset rs;
    try {
        if (chkSQL->checkState() == Qt::Checked) {
            if (!LinkedServer()) {
                UnloadWaitWindow();
                ui::FormMsgBox(this,
                               QStringLiteral("Nu pot crea LinkedServer pentru luna ") +
                                   QString::number(m_month) + u'-' + QString::number(m_year),
                               vbCritical, QStringLiteral("Eroare"));
                return;
            }
            const QString table = m_server + QStringLiteral("...") + accountsTable();
            // For a whole group the title is the name registered under the 01 code in the
            // nomenclature; for a single account it is the name in that account's own row of the
            // month table.
            const Variant found =
                accounts->range()
                    ? ServerDLookup(QStringLiteral("Denumire"),
                                    QStringLiteral("JetNomenclatoare...") + nomenclature,
                                    QStringLiteral("Cod = ") + QString::number(codeNumber))
                    : DbfServerDLookup(QStringLiteral("Nume"), table,
                                       QStringLiteral("cod_abon = ") + QString::number(codeNumber));
            name = ScreenText(found);
            // The statement goes to the server as written. For 1234501 the last argument reads
            // @sqlAbonat='cod_abon BETWEEN 1234501 AND 1234599'. The table name has the form
            // server...table, which leaves out the catalog and schema of the linked server.
            rs = DbfServerDb.OpenRecordset(QStringLiteral("EXEC procMamaPui ") +
                                               QStringLiteral("@nameDataBase='") + table +
                                               QStringLiteral("',") + QStringLiteral("@sqlAbonat='") +
                                               accounts->condition() + u'\'',
                                           db::dbOpenSnapshot, db::dbSQLPassThrough);
            // Set only once the rows are open and before they are shown: accountChanged calls
            // meterValue, which has to ask the source these rows came from, not the one ticked at
            // that moment.
            m_shownLocal = false;
        } else {
            m_folder = MonthFolderPath(m_month, m_year, true);
            // Both classes' files: the meter lists read them together.
            const QString other = m_class == 0 ? QStringLiteral("privat") : QStringLiteral("asoc");
            if (!LinkMonthTables(m_folder, m_month, m_year, {accountsTable(), other, m_coefTable})) {
                // The links are gone with the month: so are the rows read through them.
                UnloadWaitWindow();
                showRows(DataControl, {});
                // Written after the rows are emptied, since accountChanged blanks this title when
                // it finds no current record.
                lblInfo->setText(QStringLiteral("Abonati"));
                return;
            }
            const db::Params code{{QStringLiteral("cod"), Variant(double(codeNumber))}};
            const Variant found =
                accounts->range()
                    ? DLookup(QStringLiteral("Denumire"), nomenclature, QStringLiteral("Cod = :cod"), false, code)
                    : DLookup(QStringLiteral("Nume"), accountsTable(), QStringLiteral("cod_abon = :cod"), false,
                              code);
            name = ScreenText(found);
            // One statement serves both cases: for a single account de and la are equal, and
            // BETWEEN includes both ends.
            rs = LocalDb.OpenRecordset(QStringLiteral("SELECT * FROM ") + accountsTable() +
                                           QStringLiteral(" WHERE cod_abon BETWEEN :de AND :la ORDER BY cod_abon"),
                                       db::dbOpenSnapshot, 0,
                                       {{QStringLiteral("de"), Variant(double(accounts->from))},
                                        {QStringLiteral("la"), Variant(double(accounts->to))}});
            m_shownLocal = true;
            // Kept apart from m_month and m_year, which follow the lists at once. The meter
            // caption needs the month of the rows on screen, even after another month has been
            // selected.
            m_shownMonth = MonthKey(m_month, m_year);
        }
    } catch (const VbError& e) {
        UnloadWaitWindow();
        ReportError(kForm, QStringLiteral("cmdCod_Click"), e.number(), e.description());
        return;
    }
    // The title is set before the rows. If the code has no accounts, accountChanged finds no
    // current record and blanks it; set afterwards, it would name an account over an empty grid.
    lblInfo->setText(trimmed + QStringLiteral(" - ") + name);
    showRows(DataControl, rs);
    UnloadWaitWindow();
    ui::LetEventsRun();
}

// Hides the columns that the current class does not show. The columns are addressed by position,
// so this depends on their order in the month table. The meter-code columns of kMeterCol (24 and
// 25, or 28 and 29) stay visible.
void frmMamePui::formatAccounts()
{
    const int cols = msDataGrid->Cols();
    if (cols == 0) return;
    msDataGrid->SetRedraw(false);
    // Everything is shown again first, because the other class may have hidden columns that this
    // one needs.
    for (int c = 0; c < cols; ++c)
        msDataGrid->SetColHidden(c, false);
    // The upper end is clamped to the last column, and a start beyond it hides nothing, so a table
    // with fewer columns does no harm here.
    auto hide = [&](int from, int to) {
        for (int c = from; c <= std::min(to, cols - 1); ++c)
            msDataGrid->SetColHidden(c, true);
    };
    if (m_class == 0) {
        for (int c : {0, 3, 4})
            if (c < cols) {
                msDataGrid->SetColWidth(c, 375);
                msDataGrid->WidenColToFit(c); // a code, an address and its heading are wider
            }
        hide(1, 2);
        hide(7, 19);
        hide(22, 23);
        hide(26, cols - 1);
    } else {
        hide(0, 1);
        hide(5, 22);
        hide(25, 27);
        hide(30, cols - 1);
        if (cols > 2) {
            msDataGrid->SetColWidth(2, 375);
            msDataGrid->WidenColToFit(2);
        }
    }
    msDataGrid->SetRedraw(true);
}

// Looks up a meter's name or its consumption in the coefficient table, from the source of the rows
// on screen. The local query takes the code as a parameter. The server query carries it in its
// text, so a code with anything but plain letters and digits gives an empty result, as does a
// missing linked server name.
QString frmMamePui::meterValue(bool name, const Variant& code) const
{
    if (m_shownLocal) {
        const db::Params p{{QStringLiteral("cod"), code}};
        return ScreenText(DLookup(name ? QStringLiteral("DEN_PT & ' - ' & DEN_C") : kConsumption, m_coefTable,
                              QStringLiteral("Cod = :cod"), false, p));
    }
    const QString text = ScreenText(code);
    if (!PlainCode(text) || m_server.isEmpty()) return {};
    // The quotes are doubled because expression and condition travel inside a quoted string:
    // Cod=''504'' arrives as Cod='504'. The server joins texts with +, while the local query above
    // uses &.
    return ScreenText(DbfServerDLookup(name ? QStringLiteral("DEN_PT + '' - '' + DEN_C") : kConsumption,
                                   m_server + QStringLiteral("...") + m_coefTable,
                                   QStringLiteral("Cod=''") + text + QStringLiteral("''")));
}

// Refills the detail panel from the current account record. It runs on a refresh of the grid and
// when the record moves. Without a current record it leaves the panel, the title and the meter
// caption blank.
void frmMamePui::accountChanged()
{
    if (!DataControl->HasCurrentRecord()) {
        ClearDetail();
        lblInfo->setText(QString());
        lblContor->clear();
        return;
    }
    ui::WaitCursor wait;
    // Ends a meter load that is still waiting in cmdAbonati_Click, so the previous account's meter
    // does not appear beside the new account.
    m_meterLoads.Cancel();
    ClearDetail();
    // Taken after ClearDetail, which lets events run, so the fields are read from the recordset
    // the control holds at this point.
    const db::Recordset rs = DataControl->Recordset();
    // A column the recordset does not have reads as Null instead of stopping the whole panel; the
    // tables of the two classes do not have the same columns.
    auto field = [&](const char* name) -> Variant {
        try {
            return rs(QString::fromLatin1(name)).Value();
        } catch (const VbError&) {
            return Variant::Null();
        }
    };
    // setText leaves the cursor at the end, and a long name or address would show only its tail.
    // Moving it to 0 shows the beginning.
    auto set = [&](int box, const Variant& v) {
        txtDate[box]->setText(ScreenText(v));
        txtDate[box]->setCursorPosition(0);
    };
    const bool asoc = m_class == 0;
    set(0, field("cod_abon"));
    set(1, field("NUME"));
    set(2, field("adresa"));
    if (asoc) set(3, field("AD"));
    set(4, field(asoc ? "NR_PRS" : "conf_iarna"));
    set(5, field("mp"));
    // Plant and foreman names are looked up with DLookup for both sources, unlike the meter
    // values. Without a code there is no lookup, and the name box stays empty from ClearDetail.
    const Variant pt = field("pt");
    set(6, pt);
    if (!pt.isNull() && !pt.isEmpty())
        set(7, DLookup(QStringLiteral("Denumire"), QStringLiteral("NomPTCT"), QStringLiteral("Cod = :cod"), false,
                       {{QStringLiteral("cod"), pt}}));
    const Variant foreman = field("COD_M");
    set(8, foreman);
    if (!foreman.isNull() && !foreman.isEmpty())
        set(9, DLookup(QStringLiteral("Denumire"), QStringLiteral("NomMaist"), QStringLiteral("Cod = :cod"),
                       false, {{QStringLiteral("cod"), foreman}}));
    set(10, field("Indicator"));
    set(11, field("Sector"));
    // Each meter has three consecutive boxes for code, name and consumption: 12 to 14 for hot
    // water and 15 to 17 for heating. An account without one of the meters leaves the last two of
    // its boxes empty.
    const Variant meters[2] = {field("codA"), field("CODI")};
    for (int m = 0; m < 2; ++m) {
        const int box = m == 0 ? 12 : 15;
        set(box, meters[m]);
        if (meters[m].isNull() || meters[m].isEmpty()) continue;
        set(box + 1, meterValue(true, meters[m]));
        set(box + 2, meterValue(false, meters[m]));
    }
    set(18, field("EA1"));
    set(19, field("MA1"));
    if (asoc) set(20, field("Ag"));
    set(21, field("EI1"));
    set(22, field("MI1"));
    set(23, field("ORE_APA"));
    set(24, field("ORE_INC"));
    set(25, field("CONSUM_APA"));
    set(26, field("CONSUM_INC"));
    set(27, field("NUME"));
    set(28, field("NUME"));
    if (!asoc) {
        set(29, field("APA_ROB"));
        set(30, field("APA_PRS"));
    }
}

// Empties the panel and the meter's lists, then lets events run. Other handlers may therefore run
// before it returns, so a caller should not rely on state it read earlier.
void frmMamePui::ClearDetail()
{
    for (QLineEdit* box : txtDate)
        box->clear();
    clearMeterLists();
    ui::LetEventsRun();
}

// Empties both meter lists with their caption and totals. Unlike ClearDetail it runs no events
// itself, so cmdAbonati_Click can call it in the middle of a load.
void frmMamePui::clearMeterLists()
{
    showRows(DataControlInfo, {});
    showRows(DataControlIndex, {});
    msGridInfo->Subtotal(ui::flexSTClear);
    lblContor->clear();
}

// Lists the customers of both classes on the current account's meter, with totals and index
// readings. The meter code comes from the grid's current row. Both recordsets are opened before
// either is shown, so a failure leaves the lists empty rather than half filled.
void frmMamePui::cmdAbonati_Click(int meter)
{
    // No account shown, or none billed on that meter: nothing to list.
    if (!DataControl->HasCurrentRecord()) return;
    // The position depends on the class of the shown rows; classClicked empties the grid on a
    // change of class, which keeps the two in step. A table too narrow to have the column is left
    // alone.
    const int col = kMeterCol[m_class][meter];
    if (col >= msDataGrid->Cols()) return;
    const Variant code = msDataGrid->ValueMatrix(msDataGrid->Row(), col);
    const QString text = ScreenText(code).trimmed();
    if (text.isEmpty()) return;
    ui::WaitCursor wait;
    // Events run below: another account or meter chosen meanwhile shows its
    // own list, and this load stops where it stands.
    const ui::RowLoads::Ticket load = m_meterLoads.Begin();
    ui::LetEventsRun();
    // code and text were read before the events ran. If accountChanged cancelled the load
    // meanwhile, they belong to an earlier row, and the return comes before anything on screen has
    // changed.
    if (!load.Current()) return;
    // From here the label and the lists name this meter or nothing: a load
    // that stops below leaves no other meter's customers under its label.
    clearMeterLists();
    const QString column = meter == 0 ? QStringLiteral("CodA") : QStringLiteral("CodI");
    db::Recordset customers, readings;
    QString source;
    try {
        if (m_shownLocal) {
            const db::Params p{{QStringLiteral("cod"), code}};
            // UNION ALL keeps every row of both tables, and ORDER BY 1 sorts the joined list by
            // account code. The same :cod parameter serves both halves.
            customers = LocalDb.OpenRecordset(
                QStringLiteral("SELECT ") + MeterColumns(meter, 0) + QStringLiteral("FROM asoc WHERE ") + column +
                    QStringLiteral(" = :cod UNION ALL SELECT ") + MeterColumns(meter, 1) +
                    QStringLiteral("FROM privat WHERE ") + column + QStringLiteral(" = :cod ORDER BY 1"),
                db::dbOpenSnapshot, 0, p);
            // The first six columns are the ones formatIndex leaves visible. The M columns after
            // them stay in the recordset to decide the cell colours, so their place after the
            // indices matters.
            readings = LocalDb.OpenRecordset(
                QStringLiteral("SELECT INDEX_V1, INDEX_N1, INDEX_V2, INDEX_N2, INDEX_V3, INDEX_N3, M11, M12, "
                               "M21, M22, COEF_TRS1, COEF_TRS2, COEF_TRS3, Cod, DEN_PT, DEN_C FROM ") +
                    m_coefTable + QStringLiteral(" WHERE Cod = :cod"),
                db::dbOpenSnapshot, 0, p);
            source = m_shownMonth;
        } else {
            if (!PlainCode(text) || m_server.isEmpty()) return;
            // The doubled quotes shrink by one level inside the argument: @codKET='CodA=''504'''
            // hands the procedure the condition CodA='504'.
            const QString condition = column + QStringLiteral("=''") + text + QStringLiteral("''");
            customers = DbfServerDb.OpenRecordset(
                QStringLiteral("EXEC procAsocSiPrivat ") + QStringLiteral("@codKET='") + condition +
                    QStringLiteral("',") + QStringLiteral("@ColumnNameASOC='") + MeterColumns(meter, 0) +
                    QStringLiteral("',") + QStringLiteral("@ColumnNamePRIV='") + MeterColumns(meter, 1) +
                    QStringLiteral("',") + QStringLiteral("@TableOrViewName='") + m_server + u'\'',
                db::dbOpenSnapshot, db::dbSQLPassThrough);
            // Here the code alone is passed with its own quotes: '''504''' is the text '504',
            // quotes included.
            readings = DbfServerDb.OpenRecordset(
                QStringLiteral("EXEC procIndexKet ") + QStringLiteral("@codContor='''") + text +
                    QStringLiteral("''',") + QStringLiteral("@TableOrViewName='") + m_server + u'\'',
                db::dbOpenSnapshot, db::dbSQLPassThrough);
            source = m_server;
        }
    } catch (const VbError& e) {
        // If the second query fails, the customers are already open but not yet held by a data
        // control, so showRows would never close them.
        if (customers) customers.Close();
        ReportError(kForm, QStringLiteral("cmdAbonati_Click"), e.number(), e.description());
        return;
    }
    // The label, its colour, the customers, their totals and the readings
    // are shown together, with no events run in between.
    m_lastMeter = std::int16_t(meter);
    lblContor->setStyleSheet(meter == 0 ? QStringLiteral("color:#0000C0") : QStringLiteral("color:#C00000"));
    lblContor->setText(MeterLabel(meter, text, source));
    showRows(DataControlInfo, customers);
    // Needs the customers already in DataControlInfo, whose rows it sums, and m_lastMeter already
    // set, since that picks the colour of the total.
    UpdateTotals();
    showRows(DataControlIndex, readings);
    ui::LetEventsRun();
}

// Adds one total row below the customers, in the colour of the last meter chosen. Old totals are
// removed first, so repeated calls do not add up.
void frmMamePui::UpdateTotals()
{
    msGridInfo->Subtotal(ui::flexSTClear);
    const db::Recordset rs = DataControlInfo->Recordset();
    // With no customers there is no total row. The code below takes the last row for the total,
    // which would then be the heading.
    if (!rs || rs.RecordCount() == 0) return;
    msGridInfo->SetSubtotalPosition(ui::flexSTBelow);
    const QColor back = m_lastMeter == 0 ? kAcmTotal : kIncTotal;
    const QColor white(Qt::white);
    msGridInfo->Subtotal(ui::flexSTSum, -1, 2, QStringLiteral("# ##0.#####0"), back, white);
    msGridInfo->Subtotal(ui::flexSTSum, -1, 3, QStringLiteral("##0.####0"), back, white);
    // Only the heating list has a fifth column, its second regularisation; hot water ends at
    // column 3.
    if (msGridInfo->Cols() > 4)
        msGridInfo->Subtotal(ui::flexSTSum, -1, 4, QStringLiteral("##0.####0"), back, white);
    // The totals were placed below, so the last row is the total row. It is named and scrolled
    // into view, and the columns are sized last so that the sums count too.
    const int last = msGridInfo->Rows() - 1;
    msGridInfo->SetTextMatrix(last, 0, QStringLiteral("TOTAL"));
    msGridInfo->ShowCell(last, 0);
    msGridInfo->AutoSize(0, msGridInfo->Cols() - 1);
}

// Shows the six index columns and colours the first four cells of the readings by the marks M11,
// M12, M21 and M22. It runs on each refresh of the grid, also after the rows have been emptied.
void frmMamePui::formatIndex()
{
    const int cols = msGridIndex->Cols();
    msGridIndex->SetRedraw(false);
    for (int c = 6; c < cols; ++c)
        msGridIndex->SetColHidden(c, true);
    msGridIndex->SetRedraw(true);
    const db::Recordset rs = DataControlIndex->Recordset();
    // Row 0 is the heading, so at least two rows are needed before row 1 can be coloured.
    if (!rs || rs.RecordCount() == 0 || msGridIndex->Rows() < 2) return;
    static const char* const marks[4] = {"M11", "M12", "M21", "M22"};
    // The position of a mark is also the column it colours. In the local query's order M11 colours
    // INDEX_V1, M12 INDEX_N1, M21 INDEX_V2 and M22 INDEX_N2; the third register gets no mark.
    for (int i = 0; i < 4 && i < cols; ++i) {
        Variant mark;
        try {
            mark = rs(QString::fromLatin1(marks[i])).Value();
        } catch (const VbError&) {
            mark = Variant::Null();
        }
        const QString text = ScreenText(mark).trimmed();
        // Null, empty and 1 all give the mark colour; another value, such as 0, gives white. A
        // column missing from the recordset was read as Null above, so it is coloured as well. The
        // numeric test below catches a 1 whose text is not exactly "1".
        bool one = mark.isNull() || mark.isEmpty() || text == QLatin1String("1");
        if (!one && mark.isNumeric()) one = CDbl(mark) == 1.0;
        msGridIndex->SetCell(ui::flexcpBackColor, 1, i, one ? kMarkBack : QColor(Qt::white));
    }
}

// Closes the recordsets still held by the three data controls by replacing each with none; it
// never refuses.
bool frmMamePui::QueryUnload()
{
    for (ui::DataControl* c : {DataControl, DataControlInfo, DataControlIndex})
        showRows(c, {});
    return true;
}

} // namespace kalvor::metering
