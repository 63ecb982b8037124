/*
 * Runs the charts window: the user picks a period and an item in the list, and the window queries,
 * draws, prints or exports it. ItemClick sets the class tables and calls a drawing procedure,
 * which goes through runChart to load DataControl. The grid is bound to that control, and its
 * refresh leads to layoutGrid. ChartGroup, ChartItem, the table names and the report titles
 * describe the chart on show, so a refused or failed click must restore them. Printing and export
 * read the same recordset.
 */
#include "statistics/frmGraficeIncasari.h"

#include "app/cMsgBox.h"
#include "app/frmLoad.h"
#include "app/modDateNumber.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modInput.h"
#include "app/modMain.h"
#include "app/modReport.h"
#include "app/modUtil.h"
#include "export/exportservice.h"
#include "platform/chart/chart.h"
#include "platform/db/recordset.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dropdate.h"
#include "platform/ui/gridtotal.h"
#include "platform/ui/listbar.h"
#include "statistics/chartpictures.h"
#include "statistics/rapIncasari.h"
#include "platform/report/recordsetsource.h"
#include "platform/ui/eventpump.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace kalvor::statistics
{

namespace
{

// First year in the year list and also the base of its index: Form_Activate finds 2024 at 2024 -
// 2002 = 22. Both uses must keep the same start.
constexpr int kFirstYear = 2002;
const QString kForm = QStringLiteral("frmGraficeIncasari");

// Entry 0 serves list group 1 and entry 1 group 2. The strings follow the member order of
// ChartClass: receipts, penalty receipts, debts, invoices, customers, title.
const ChartClass kClasses[] = {
    {QStringLiteral("RulajAsoc"), QStringLiteral("ChitanteMajorariAsoc"), QStringLiteral("DebitAsoc"),
     QStringLiteral("FacturiAsoc"), QStringLiteral("NomAsoc"), QStringLiteral("ASOCIATII")},
    {QStringLiteral("RulajPriv"), QStringLiteral("ChitanteMajorariPriv"), QStringLiteral("DebitPriv"),
     QStringLiteral("FacturiPriv"), QStringLiteral("NomPriv"), QStringLiteral("AGENTI")},
};

// One line of the chart list: the picture is a number for ChartPicture, and the title is the start
// of the report's title.
struct ListItem {
    const char* caption;
    int picture;
    const char* title; // groups 1 and 2: joined with the class
    bool titleBreak;   // a line break before the class
};

// The position is the item number, counted from 1. The procedures table in ItemClick and the
// branches of layoutGrid rely on this order, so a new or moved item means changing all three.
const ListItem kClassItems[] = {
    {"Evolutie", 7, "EVOLUTIE ZILNICA INCASARI ", false},
    {"Incasari lunare", 10, "EVOLUTIE LUNARA INCASARI ", false},
    {"Incasari anuale", 11, "EVOLUTIE ANUALA INCASARI ", false},
    {"Casa - Banca", 3, "PONDERE INCASARI CASA-BANCA ", false},
    {"Incasari casieri", 9, "INCASARI PE CASIERI ", false},
    {"Rai platnici", 4, "RAI PLATNICI - ", false},
    {"Fara Plati", 14, "FARA PLATI - ", false},
    {"Incasari PT/CT", 12, "INCASARI PT/CT ", false},
    {"Facturat/Incasat", 15, "ENERGIE FACTURATA / INCASATA ", true},
    {"Comparatie anuala", 16, "COMPARATIE INCASARI ENERGIE TERMICA", true},
};

// Follows the switch of group 3 in ItemClick. The titles may be null because ItemReportTitle reads
// only the class items.
const ListItem kCentraliserItems[] = {
    {"Centralizator Incasari", 8, nullptr, false},
    {"Evolutie Zilnica", 7, nullptr, false},
    {"Incasari PT/CT", 12, nullptr, false},
    {"Majorari PT/CT", 13, nullptr, false},
};

QToolButton* PictureButton(QWidget* parent, const QString& name, QStyle::StandardPixmap icon, const QString& tip)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setIconSize(QSize(32, 32));
    b->setToolTip(tip);
    b->setAutoRaise(true);
    return b;
}

} // namespace

// Null for any other group, such as the centralisers. The pointer leads into the static table, so
// the caller must not delete it.
const ChartClass* ClassOfGroup(int group)
{
    return group == 1 || group == 2 ? &kClasses[group - 1] : nullptr;
}

QString ItemReportTitle(int item, const QString& classTitle)
{
    // Guards the index below. Item 1 with "ASOCIATII" gives "EVOLUTIE ZILNICA INCASARI ASOCIATII";
    // items 9 and 10 put the class on a second line.
    if (item < 1 || item > 10) return {};
    const ListItem& i = kClassItems[item - 1];
    return QString::fromLatin1(i.title) + (i.titleBreak ? QStringLiteral("\r\n") : QString()) + classTitle;
}

// Builds and connects the widgets only; the lists, the database connection and the starting period
// are set in Form_Load and Form_Activate. Widgets are owned by their Qt parents.
frmGraficeIncasari::frmGraficeIncasari() : KalvorForm(12000, 8580)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Grafice Incasari"));
    imgIco = ChartPicture(8);
    setWindowIcon(imgIco);

    DataControl = new ui::DataControl(this);
    DataControl->setObjectName(QStringLiteral("DataControl"));

    lstGrafice = new ui::ListBar(this);
    lstGrafice->setObjectName(QStringLiteral("lstGrafice"));
    lstGrafice->setFont(QFont(QStringLiteral("Verdana"), 8));
    lstGrafice->setFixedWidth(Px(2520));

    auto* ctFrame5 = new QGroupBox(this);
    ctFrame5->setObjectName(QStringLiteral("ctFrame5"));
    auto* Label2 = new QLabel(QStringLiteral("Selectati data "), ctFrame5);
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    const char* options[] = {"Luna", "Anul", "Perioada"};
    for (int i = 0; i < 3; ++i) {
        optPerioada[i] = new QRadioButton(QString::fromLatin1(options[i]), ctFrame5);
        optPerioada[i]->setObjectName(QStringLiteral("optPerioada_%1").arg(i));
        // The button's index is used as the period kind, so the captions must keep the order of
        // PeriodKindValue. The clicked signal answers the user only: setChecked does not send it.
        connect(optPerioada[i], &QRadioButton::clicked, this, [this, i] { periodClicked(i); });
    }
    cmbLuna = new ui::ComboBox(ctFrame5);
    cmbLuna->setObjectName(QStringLiteral("cmbLuna"));
    cmbLuna->SetColumns({QStringLiteral("Nr"), QStringLiteral("Luna")});
    // Shows the month's name while the handlers read its number through ItemData.
    cmbLuna->SetTextColumn(1);
    cmbLuna->setFixedWidth(Px(1700));
    cmbAnul = new ui::ComboBox(ctFrame5);
    cmbAnul->setObjectName(QStringLiteral("cmbAnul"));
    cmbAnul->setFixedWidth(Px(1000));
    cmbStart = new ui::DropDate(ctFrame5);
    cmbStart->setObjectName(QStringLiteral("cmbStart"));
    cmbStart->setFixedWidth(Px(1500));
    cmbStop = new ui::DropDate(ctFrame5);
    cmbStop->setObjectName(QStringLiteral("cmbStop"));
    cmbStop->setFixedWidth(Px(1500));
    auto* Image4 = new QLabel(ctFrame5);
    Image4->setObjectName(QStringLiteral("Image4"));
    Image4->setPixmap(ChartPicture(11).pixmap(32, 32));

    auto* frameLayout = new QGridLayout(ctFrame5);
    frameLayout->setContentsMargins(6, 4, 6, 4);
    frameLayout->setVerticalSpacing(3);
    frameLayout->addWidget(Label2, 0, 0, 1, 3);
    frameLayout->addWidget(optPerioada[0], 1, 0);
    frameLayout->addWidget(optPerioada[1], 1, 1);
    frameLayout->addWidget(optPerioada[2], 1, 2);
    frameLayout->addWidget(cmbLuna, 2, 0, 1, 2);
    frameLayout->addWidget(cmbAnul, 2, 2);
    frameLayout->addWidget(new QLabel(QStringLiteral("de la :"), ctFrame5), 1, 3);
    frameLayout->addWidget(cmbStart, 1, 4);
    frameLayout->addWidget(new QLabel(QStringLiteral("pana la :"), ctFrame5), 2, 3);
    frameLayout->addWidget(cmbStop, 2, 4);
    frameLayout->addWidget(Image4, 1, 5, 2, 1);

    cmdListare = PictureButton(this, QStringLiteral("cmdListare"), QStyle::SP_FileDialogDetailedView,
                               QStringLiteral("Listeaza la imprimanta"));
    cmdExport = PictureButton(this, QStringLiteral("cmdExport"), QStyle::SP_DialogSaveButton,
                              QStringLiteral("Exporta datele afisate"));
    txtCod = new QLineEdit(this);
    txtCod->setObjectName(QStringLiteral("txtCod"));
    txtCod->setFixedSize(Px(300), Px(285));

    TChart1 = new chart::Chart(this);
    TChart1->setObjectName(QStringLiteral("TChart1"));
    TChart1->SetTitleVisible(false);
    TChart1->SetLegendVisible(false);
    TChart1->SetView3D(true);
    TChart1->SetChart3DPercent(25);
    TChart1->SetGradientVisible(true);
    // Stands in until the first runChart, whose reset removes all series.
    TChart1->AddSeries(chart::SeriesKind::Bar).SetMarksVisible(true);

    msGrid = new ui::DataGrid(this);
    msGrid->setObjectName(QStringLiteral("msGrid"));
    // Binding the grid to the control means each Refresh in runChart also fills the grid, with no
    // copying of rows here.
    msGrid->SetDataSource(DataControl);

    auto* top = new QHBoxLayout;
    top->addWidget(ctFrame5);
    top->addStretch(1);
    top->addWidget(txtCod);
    top->addWidget(cmdListare);
    top->addWidget(cmdExport);
    auto* right = new QVBoxLayout;
    right->addLayout(top);
    right->addWidget(TChart1, 3);
    right->addWidget(msGrid, 2);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(lstGrafice);
    layout->addLayout(right, 1);

    connect(lstGrafice, &ui::ListBar::ItemClick, this, &frmGraficeIncasari::ItemClick);
    connect(cmbLuna, &QComboBox::currentIndexChanged, this, &frmGraficeIncasari::monthChosen);
    connect(cmbAnul, &QComboBox::currentIndexChanged, this, &frmGraficeIncasari::yearChosen);
    // The layout is redone at each refresh of the data, because it depends on the chart just
    // chosen.
    connect(msGrid, &ui::DataGrid::AfterDataRefresh, this, &frmGraficeIncasari::layoutGrid);
    connect(TChart1, &chart::Chart::OnMouseEnterSeries, this, &frmGraficeIncasari::seriesEntered);
    connect(cmdListare, &QToolButton::clicked, this, &frmGraficeIncasari::PrintChart);
    connect(cmdExport, &QToolButton::clicked, this, &frmGraficeIncasari::ExportRows);
}

void frmGraficeIncasari::Form_Load()
{
    ui::WaitCursor wait;
    DataControl->SetConnect(QStringLiteral("Access 2000;") + LocalDbConnect());
    DataControl->SetRecordsetType(ui::vbRSTypeSnapShot);
    BuildChartList();
    FillMonthList(cmbLuna);
    FillNumberList(cmbAnul, kFirstYear, std::int16_t(Today().year()));
    // This state must match a click on the month button. Checking the button in code does not call
    // periodClicked, so the enabled boxes and PeriodKind are set by hand.
    cmbLuna->setEnabled(true);
    cmbAnul->setEnabled(true);
    cmbStart->setEnabled(false);
    cmbStop->setEnabled(false);
    optPerioada[0]->setChecked(true);
    PeriodKind = pkMonth;
    ReceiptsTable = QStringLiteral("RulajAsoc");
    CustomersTable = QStringLiteral("NomAsoc");
}

// Fills the list with three groups. The first two get the same ten items, as their charts differ
// only in the class tables; the third gets the centralisers.
void frmGraficeIncasari::BuildChartList()
{
    QList<QIcon> pictures;
    // Pictures go in by rising number from 1, so that the picture numbers of the items find their
    // place in the list.
    for (int n = 1; n <= 16; ++n)
        pictures << ChartPicture(n);
    lstGrafice->SetPictures(pictures);
    lstGrafice->AddGroup(QStringLiteral("Asociatii"));
    lstGrafice->AddGroup(QStringLiteral("Agenti"));
    lstGrafice->AddGroup(QStringLiteral("Centralizatoare"));
    for (int group = 1; group <= 2; ++group)
        for (const ListItem& i : kClassItems)
            lstGrafice->AddItem(group, QString::fromLatin1(i.caption), i.picture);
    for (const ListItem& i : kCentraliserItems)
        lstGrafice->AddItem(3, QString::fromLatin1(i.caption), i.picture);
}

void frmGraficeIncasari::Form_Activate()
{
    // With no months in the list there is nothing to select, and ItemData would have no row to
    // read.
    if (cmbLuna->ListCount() == 0) return;
    const QDate today = Today();
    // Activation can happen many times, so only boxes without a choice get today's values; what
    // the user picked stays. List positions count from 0, so March is at 2.
    if (cmbLuna->ListIndex() < 0) cmbLuna->SetListIndex(today.month() - 1);
    ChartMonth = cmbLuna->ItemData(cmbLuna->ListIndex()).toInt();
    if (cmbAnul->ListIndex() < 0) cmbAnul->SetListIndex(today.year() - kFirstYear);
    ChartYear = cmbAnul->ItemData(cmbAnul->ListIndex()).toInt();
    // The initial value marks a date nobody has set. The default interval is the whole current
    // month: 01.02.2024 to 29.02.2024 in February 2024.
    if (cmbStart->Value() == ui::DropDate::kInitial)
        cmbStart->SetValue(ui::DayNumberOf(today.year(), today.month(), 1));
    if (cmbStop->Value() == ui::DropDate::kInitial)
        cmbStop->SetValue(ui::DayNumberOf(today.year(), today.month(), today.daysInMonth()));
    // The pending events may close the window.
    const QPointer<QLineEdit> focus(txtCod);
    ui::LetEventsRun();
    if (focus) focus->setFocus();
}

// The year box stays usable for a month as well as for a year, since a month's condition needs
// both numbers. The two date boxes belong to the interval alone.
void frmGraficeIncasari::periodClicked(int index)
{
    cmbLuna->setEnabled(index == pkMonth);
    cmbAnul->setEnabled(index != pkInterval);
    cmbStart->setEnabled(index == pkInterval);
    cmbStop->setEnabled(index == pkInterval);
    PeriodKind = index;
}

void frmGraficeIncasari::monthChosen(int index)
{
    // Qt reports -1 when the selection is cleared; the last month then stays in force.
    if (index < 0) return;
    ChartMonth = cmbLuna->ItemData(index).toInt();
    SelectedMonth = std::int16_t(ChartMonth);
}

void frmGraficeIncasari::yearChosen(int index)
{
    if (index < 0) return;
    ChartYear = cmbAnul->ItemData(index).toInt();
    SelectedYear = std::int16_t(ChartYear);
}

// Copies every box, whatever the kind; the readers pick the fields that count. Drawing procedures
// call it once and use the copy for both SQL and subtitle, so the two cannot disagree.
ChartPeriod frmGraficeIncasari::Period() const
{
    ChartPeriod p;
    p.kind = PeriodKind;
    p.month = ChartMonth;
    p.year = ChartYear;
    p.first = cmbStart->Value();
    p.last = cmbStop->Value();
    return p;
}

ChartClass frmGraficeIncasari::chosenClass() const
{
    // Filled by position, so the order has to match ChartClass; chooseClass is the inverse and
    // restores this copy after a refused click.
    return {ReceiptsTable, PenaltyReceiptsTable, DebtsTable, InvoicesTable, CustomersTable, ClassTitle};
}

void frmGraficeIncasari::chooseClass(const ChartClass& c)
{
    ReceiptsTable = c.ReceiptsTable;
    PenaltyReceiptsTable = c.PenaltyReceiptsTable;
    DebtsTable = c.DebtsTable;
    InvoicesTable = c.InvoicesTable;
    CustomersTable = c.CustomersTable;
    ClassTitle = c.ClassTitle;
}

// Handles a click in the list: saves the state of the chart on show, sets the new choice, draws,
// and puts the saved state back if m_chartKept says nothing new was drawn.
void frmGraficeIncasari::ItemClick(int group, int item)
{
    // Whatever the click ends in, the list marks the chart the print takes:
    // a refused click leaves the earlier chart on show, and its item.
    const auto marked = qScopeGuard([this] { lstGrafice->SelectItem(ChartGroup, ChartItem); });
    // An impossible date in the period boxes is named, not read as 1899; the
    // chart on show stays the one the print takes.
    if (!CheckTypedInput(this)) return;
    // What the print takes while this click draws nothing new.
    const int lastGroup = ChartGroup;
    const int lastItem = ChartItem;
    const ChartClass lastClass = chosenClass();
    const QString lastTitle = ReportTitle;
    const QString lastSubtitle = ReportSubtitle;
    // Cleared before each drawing; refusePeriod and a failed runChart set it. A query that runs
    // but finds no rows leaves it false, so the new choice stands with an empty chart.
    m_chartKept = false;
    ChartGroup = group;
    // Only groups 1 and 2 change the tables. The choice has to be made before drawing, because the
    // SQL takes its table names from these members and layoutGrid reads ChartGroup and ChartItem
    // during the refresh.
    if (const ChartClass* c = ClassOfGroup(group)) chooseClass(*c);
    ChartItem = item;
    if (group == 1 || group == 2) {
        using Procedure = void (frmGraficeIncasari::*)();
        // In the order of kClassItems: item 4, "Casa - Banca", is procedures[3],
        // DrawCashBankShare.
        static const Procedure procedures[] = {
            &frmGraficeIncasari::DrawDailyCollections,  &frmGraficeIncasari::DrawMonthlyCollections,
            &frmGraficeIncasari::DrawAnnualCollections, &frmGraficeIncasari::DrawCashBankShare,
            &frmGraficeIncasari::DrawCashierCollections, &frmGraficeIncasari::DrawWorstPayers,
            &frmGraficeIncasari::DrawNonPayers,         &frmGraficeIncasari::IncasPTCTCentralizat,
            &frmGraficeIncasari::DrawInvoicedCollected, &frmGraficeIncasari::DrawYearComparison,
        };
        if (item < 1 || item > 10) return;
        (this->*procedures[item - 1])();
        // Set after the drawing, when it is known whether the new chart took the place of the old
        // one.
        if (!m_chartKept) ReportTitle = ItemReportTitle(item, ClassTitle);
    } else if (group == 3) {
        switch (item) {
        case 1: IncasCentralizat(); break;
        case 2: IncasZilniCentralizat(); break;
        case 3: IncasZilniPTCTCentralizat(); break;
        case 4: MajorZilniPTCTCentralizat(); break;
        default: break;
        }
    }
    // The drawing procedures set ReportSubtitle before runChart can fail, so it needs restoring
    // along with the choice. The scope guard runs after this block and therefore marks the
    // restored item.
    if (m_chartKept) {
        ChartGroup = lastGroup;
        ChartItem = lastItem;
        chooseClass(lastClass);
        ReportTitle = lastTitle;
        ReportSubtitle = lastSubtitle;
    }
}

// Sets widths, formats and hidden columns for the chart being loaded. The three helpers ignore
// columns the grid does not have, since a crosstab's width depends on the data; the fixed indexes
// below rely on that.
void frmGraficeIncasari::layoutGrid()
{
    msGrid->setFont(QFont(QStringLiteral("Arial"), 8));
    const int cols = msGrid->Cols();
    auto width = [&](int col, int twips) {
        if (col < cols) msGrid->SetColWidth(col, twips);
    };
    auto format = [&](int col) {
        if (col < cols) msGrid->SetColFormat(col, QStringLiteral("0.#0"));
    };
    auto hide = [&](int col) {
        if (col < cols) msGrid->SetColHidden(col, true);
    };
    const bool classGroup = ChartGroup == 1 || ChartGroup == 2;
    if ((classGroup && ChartItem == 1) || (ChartGroup == 3 && ChartItem == 1)) {
        for (int c = 0; c <= 3; ++c)
            width(c, 1500);
        for (int c = 1; c <= 3; ++c)
            format(c);
    } else if (classGroup && ChartItem == 2) {
        // Month and year stand in the first two columns for the query's sake; the third shows them
        // joined.
        hide(0);
        hide(1);
        width(2, 1500);
        width(3, 1500);
        format(3);
    } else if (classGroup && (ChartItem == 3 || ChartItem == 4)) {
        width(0, 1500);
        width(1, 1500);
        format(1);
    } else if (classGroup && ChartItem == 5) {
        width(0, 2000);
        for (int c = 1; c <= 2; ++c) {
            width(c, 1500);
            format(c);
        }
        // Equal neighbours in the first column show as one cell. The second column is left out, so
        // two rows that happen to hold the same value stay apart.
        msGrid->SetMergeCells(ui::flexMergeFree);
        if (cols > 0) msGrid->SetMergeCol(0, true);
        if (cols > 1) msGrid->SetMergeCol(1, false);
    } else if (classGroup && (ChartItem == 6 || ChartItem == 7)) {
        for (int c = 2; c <= 3; ++c) {
            width(c, 1500);
            format(c);
        }
    } else if (classGroup && ChartItem == 8) {
        for (int c = 1; c < cols; ++c)
            format(c);
    } else if (ChartGroup == 3 && ChartItem == 2) {
        // One column per class with receipts: the tenants' column, when
        // there is one, puts the agents' in the fourth place.
        for (int c = 0; c < cols; ++c)
            width(c, 1500);
        for (int c = 1; c < cols; ++c)
            format(c);
    } else if (ChartGroup == 3 && ChartItem == 3) {
        width(0, 1500);
        width(1, 1500);
        format(1);
        // The second letter's column exists only if the pivot found one, so it is asked for by
        // name before it is laid out.
        if (FieldExists(DataControl->Recordset(), QStringLiteral("C"))) {
            width(2, 1500);
            format(2);
        }
    }
}

// Widens columns whose texts do not fit and never narrows one, so the widths from layoutGrid act
// as minimums. runChart calls it after the totals, because their long sums need room too.
void frmGraficeIncasari::fitColumnsToTexts()
{
    QFont bold = msGrid->font();
    bold.setBold(true);
    const QFontMetrics plain(msGrid->font()), heavy(bold);
    const int pad = heavy.averageCharWidth() * 2;
    for (int c = 0; c < msGrid->Cols(); ++c) {
        if (msGrid->ColHidden(c)) continue;
        int needed = 0;
        for (int r = 0; r < msGrid->Rows(); ++r) {
            const QString text = msGrid->TextMatrix(r, c);
            // The header and the subtotal rows are measured in bold, which is wider than the plain
            // font.
            if (!text.isEmpty())
                needed = std::max(needed, (r == 0 || msGrid->IsSubtotal(r) ? heavy : plain).horizontalAdvance(text));
        }
        // Pixels become twips at 15 each, as at 96 dots per inch: a text of 110 pixels with a pad
        // of 14 needs 1860, so a column of 1500 is widened.
        const int twips = (needed + pad) * 15;
        if (needed > 0 && twips > msGrid->ColWidth(c)) msGrid->SetColWidth(c, twips);
    }
}

// Moves the grid to the row of the chart point under the mouse by looking for the point's label in
// column 0. Charts whose labels are not the texts of that column simply move nothing.
void frmGraficeIncasari::seriesEntered(int series)
{
    ui::Trap(kForm, QStringLiteral("TChart1_OnMouseEnterSeries()"), [&] {
        const int index = TChart1->MousePoint(series);
        if (index < 0) return;
        const QString label = TChart1->Series(series).Label(index);
        const int row = msGrid->FindRow(label, -1, 0);
        // Row 0 is the header and a failed search is negative, so neither is selected.
        if (row > 0) {
            msGrid->SetRow(row);
            msGrid->SetTopRow(row);
        }
    });
}

// Returns the chart to the common look, so that flat views, legends or axis formats of the last
// chart do not carry over. Each procedure then sets what differs.
void frmGraficeIncasari::ResetChart(bool removeSeries)
{
    if (removeSeries) TChart1->RemoveAllSeries();
    TChart1->SetView3D(true);
    TChart1->SetChart3DPercent(25);
    TChart1->SetLegendVisible(false);
    TChart1->SetBottomLabelsAngle(90);
    TChart1->SetLeftLabelFormatter({});
}

bool frmGraficeIncasari::salveazaGrafic()
{
    ui::WaitCursor wait;
    return SaveChartPicture(*TChart1);
}

// Shared path of the drawing procedures: loads the SQL, adds totals, fits the columns and empties
// the chart. True means there are rows to draw. False means a failed run, which also sets
// m_chartKept, or an empty result, which shows a box unless boxWhenEmpty is false.
bool frmGraficeIncasari::runChart(const QString& procedure, const QString& header, const QString& sql,
                                  const std::function<void()>& totals, bool boxWhenEmpty)
{
    ui::WaitCursor wait;
    AfiseazaMesaj(header, QStringLiteral("Asteptati !"), QStringLiteral("Se prelucreaza datele ..."));
    const bool ran = ui::Trap(kForm, procedure, [&] {
        DataControl->SetRecordSource(sql);
        // The order counts: the refresh fills and lays out the grid, the totals need its rows, and
        // the fitting needs the total rows. An error in any step skips the rest and makes ran
        // false.
        DataControl->Refresh();
        if (totals) totals();
        fitColumnsToTexts();
    });
    // Runs after success and failure alike, so the wait window never outlasts the query or covers
    // the box shown for an empty result.
    UnloadWaitWindow();
    ResetChart(true);
    if (!ran) {
        m_chartKept = true;
        // Nothing of the failed run stays on show under the new choice.
        msGrid->Subtotal(ui::flexSTClear);
        // The control lets go of the recordset before it is closed, so the bound grid is not left
        // on a closed one. The handle is kept first, or there would be nothing to close.
        db::Recordset old = DataControl->Recordset();
        DataControl->SetRecordset({});
        if (old) old.Close();
        return false;
    }
    const db::Recordset rs = DataControl->Recordset();
    // A null recordset is tested first, since the count cannot be read from it.
    if (!rs || rs.RecordCount() == 0) {
        if (boxWhenEmpty) noDataBox();
        return false;
    }
    return true;
}

void frmGraficeIncasari::noDataBox()
{
    cMsgBox box;
    box.sethWndOwner(this);
    box.Show(QStringLiteral("Nu exista date pentru perioada selectata."), QStringLiteral("Grafic incasari"),
             vbOKOnly, 0, 0, imgIco);
}

// For a chart that cannot use the chosen kind of period. The caller must return at once without
// runChart; the flag then tells ItemClick to keep the earlier chart and its titles.
void frmGraficeIncasari::refusePeriod(const QString& message)
{
    m_chartKept = true;
    MsgBox(message, vbInformation, QStringLiteral("Eroare"));
}

// Prints the chart on show: saves its picture, finds the report by group and item, and gives it
// the columns, the balances and the rows. It stops quietly when no report has that name or there
// are no rows.
void frmGraficeIncasari::PrintChart()
{
    ui::WaitCursor wait;
    salveazaGrafic();
    const QString name = ChartReportName(ChartGroup, ChartItem);
    if (name.isEmpty()) return;
    db::Recordset rs = DataControl->Recordset();
    // A chart that found no rows has nothing to print.
    if (!rs || rs.RecordCount() == 0) return;
    rapIncasariFamily* r = FamilyReport(name);
    if (!r) return;
    // These two centralisers get their titles here, since ItemClick builds titles only for the
    // class groups.
    if (ChartGroup == 3 && ChartItem == 3) ReportTitle = QStringLiteral("CENTRALIZATOR INCASARI PT/CT");
    if (ChartGroup == 3 && ChartItem == 4) ReportTitle = QStringLiteral("CENTRALIZATOR MAJORARI PT/CT");
    r->bindColumns(rs);
    r->setBalances(SoldTotalAsoc, SoldMajorariAsoc, DataSoldAsoc, SoldTotalPriv, DataSoldPriv);
    // The report reads the same recordset that the grid shows, not a new query, so both hold the
    // same rows.
    r->setRowSource(std::make_shared<report::RecordsetSource>(rs));
    ui::LetEventsRun();
    SetupReportToolbar(*r, 100);
    r->show();
}

void frmGraficeIncasari::ExportRows()
{
    const db::Recordset rs = DataControl->Recordset();
    // Before the first chart, or after a failed run, the control may have no recordset, and then
    // there is nothing to export.
    if (!rs) return;
    ExportRecordset(rs);
}

bool frmGraficeIncasari::QueryUnload()
{
    db::Recordset rs = DataControl->Recordset();
    if (rs) {
        // Unbinds before closing, in the same order as runChart does after a failure. The method
        // returns true whether or not there was a recordset.
        DataControl->SetRecordset({});
        rs.Close();
    }
    return true;
}

} // namespace kalvor::statistics
