/*
 * Turns the chosen receipts table, period and filters into one crosstab query, shows its rows in
 * the grid with a total row, and prints or exports them. Form_Load and later window activations
 * fill in missing defaults and copy the list choices into members and shared globals. A run goes
 * from Prelucrare to RunCentraliserQuery, which loads DataControl, records its settings in m_run
 * and adds the totals. Print and Export do nothing until a run has succeeded, and Print writes
 * that run's settings back to the globals before it builds the report.
 */
#include "collections/frmRapoarteIncasari.h"

#include "app/frmLoad.h"
#include "app/modDateNumber.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modInput.h"
#include "app/modReport.h"
#include "collections/gridtotal.h"
#include "collections/rapAsoc.h"
#include "export/exportservice.h"
#include "platform/report/recordsetsource.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vberror.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/dropdate.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/toolbar.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kalvor::collections
{

namespace
{

// activated() subtracts this from the current year to find the list index, so the year list must
// start here and rise by one: 2024 sits at index 22.
constexpr int kFirstYear = 2002;

// Day numbers count from 30 December 1899, so 2 is 1 January 1900 and 36526 is 1 January 2000.
QDate DateOf(int dayNumber)
{
    return QDate(1899, 12, 30).addDays(dayNumber);
}

} // namespace

frmRapoarteIncasari::frmRapoarteIncasari() : KalvorForm(12450, 7995)
{
    setObjectName(QStringLiteral("frmRapoarteIncasari"));
    setWindowTitle(QStringLiteral("Rapoarte"));

    auto* grpRaport = new QGroupBox(this);
    grpRaport->setGeometry(4, 4, 300, 112);
    cmbTipCent = new QComboBox(grpRaport);
    cmbTipCent->setObjectName(QStringLiteral("cmbTipCent"));
    cmbTipCent->addItem(QStringLiteral("Incasari Asoc - Energie"), 0);
    cmbTipCent->addItem(QStringLiteral("Incasari Asoc - Majorari"), 1);
    // Adding the first item selects it, so the choice is cleared again; activated() makes it
    // later, when the handlers connected below can see the change.
    cmbTipCent->setCurrentIndex(-1);
    chkPlati = new QCheckBox(QStringLiteral("inclusiv Notele Contabile"), grpRaport);
    chkPlati->setObjectName(QStringLiteral("chkPlati"));
    chkOrder = new QCheckBox(QStringLiteral("ordonare dupa Cod"), grpRaport);
    chkOrder->setObjectName(QStringLiteral("chkOrder"));
    {
        auto* g = new QGridLayout(grpRaport);
        g->addWidget(new QLabel(QStringLiteral("Selectati raportul "), grpRaport), 0, 0);
        g->addWidget(cmbTipCent, 1, 0);
        g->addWidget(chkPlati, 2, 0);
        g->addWidget(chkOrder, 3, 0);
    }

    auto* grpData = new QGroupBox(this);
    grpData->setGeometry(308, 4, 330, 112);
    cmbLuna = new ui::ComboBox(grpData);
    cmbLuna->setObjectName(QStringLiteral("cmbLuna"));
    cmbLuna->SetColumns({QStringLiteral("Nr"), QStringLiteral("Luna")});
    cmbLuna->SetTextColumn(1);
    cmbLuna->setMinimumWidth(90); // "Septembrie" whole
    cmbAnul = new ui::ComboBox(grpData);
    cmbAnul->setObjectName(QStringLiteral("cmbAnul"));
    cmbStart = new ui::DropDate(grpData);
    cmbStart->setObjectName(QStringLiteral("cmbStart"));
    cmbStop = new ui::DropDate(grpData);
    cmbStop->setObjectName(QStringLiteral("cmbStop"));
    {
        auto* g = new QGridLayout(grpData);
        // Five rows in the frame's 112 pixels: tight margins keep every box
        // at its full height.
        g->setContentsMargins(8, 2, 8, 2);
        g->setVerticalSpacing(1);
        g->addWidget(new QLabel(QStringLiteral("Selectati data "), grpData), 0, 0, 1, 3);
        const char* captions[] = {"Luna", "Anul", "Perioada"};
        for (int i = 0; i < 3; ++i) {
            optPerioada[i] = new QRadioButton(QString::fromLatin1(captions[i]), grpData);
            optPerioada[i]->setObjectName(QStringLiteral("optPerioada_%1").arg(i));
            g->addWidget(optPerioada[i], i + 1, 0);
            // clicked answers the user and not setChecked, which is why Form_Load has to call
            // choosePeriodType itself.
            connect(optPerioada[i], &QRadioButton::clicked, this, [this, i] { choosePeriodType(i); });
        }
        g->addWidget(cmbLuna, 1, 1);
        g->addWidget(cmbAnul, 1, 2);
        g->addWidget(new QLabel(QStringLiteral("de la :"), grpData), 3, 1, Qt::AlignRight);
        g->addWidget(cmbStart, 3, 2);
        g->addWidget(new QLabel(QStringLiteral("pana la :"), grpData), 4, 1, Qt::AlignRight);
        g->addWidget(cmbStop, 4, 2);
    }

    auto* grpRun = new QGroupBox(this);
    grpRun->setGeometry(642, 4, 180, 112);
    cmdPrelucrare = new QPushButton(QStringLiteral("Prelucreaza ..."), grpRun);
    cmdPrelucrare->setObjectName(QStringLiteral("cmdPrelucrare"));
    cmdPrelucrare->setToolTip(QStringLiteral("Prelucrare date ..."));
    ctToolBar1 = new ui::ToolBar(grpRun);
    ctToolBar1->setObjectName(QStringLiteral("ctToolBar1"));
    ctToolBar1->AddListButtons();
    {
        auto* g = new QGridLayout(grpRun);
        g->addWidget(new QLabel(QStringLiteral("Prelucreaza "), grpRun), 0, 0);
        g->addWidget(cmdPrelucrare, 1, 0);
        g->addWidget(ctToolBar1, 2, 0);
    }

    DataControl = new ui::DataControl(this);
    DataControl->setObjectName(QStringLiteral("DataControl"));
    DataControl->SetRecordsetType(ui::vbRSTypeSnapShot);
    DataControl->SetReadOnly(true);
    msGrid = new ui::DataGrid(this);
    msGrid->setObjectName(QStringLiteral("msGrid"));
    msGrid->SetFixedCols(0);
    msGrid->SetDataSource(DataControl);
    // The grid fills the window under the frames, inside the window's border.
    auto* fill = new QVBoxLayout(this);
    // The frames end at pixel 116 (4 + 112), so a top margin of 122 leaves six pixels between them
    // and the grid.
    fill->setContentsMargins(4, 122, 4, 4);
    fill->addWidget(msGrid);

    // Amounts of seven digits and decimals stay whole in the money columns.
    connect(msGrid, &ui::DataGrid::AfterDataRefresh, this, [this] {
        // Columns 0 to 4 describe the association and 5 is Total; the number of period columns
        // after it depends on the data, so the widths are set again after each refresh.
        for (int c = 5; c < msGrid->Cols(); ++c)
            msGrid->SetColWidth(c, 1300);
    });
    connect(cmdPrelucrare, &QPushButton::clicked, this, &frmRapoarteIncasari::Prelucrare);
    connect(ctToolBar1, &ui::ToolBar::ButtonClick, this, [this](int position) {
        if (position == 1) Print();
        else if (position == 2) Export();
    });
    connect(cmbLuna, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Clearing the list sends index -1, whose item data would read as month 0.
        if (index < 0) return;
        m_month = cmbLuna->itemData(index).toInt();
        SelectedMonth = std::int16_t(m_month);
    });
    connect(cmbAnul, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0) return;
        m_year = cmbAnul->itemData(index).toInt();
        SelectedYear = std::int16_t(m_year);
    });
    connect(cmbTipCent, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0) return;
        m_kind = cmbTipCent->itemData(index).toInt();
        SelectedKind = std::int16_t(m_kind);
    });
}

frmRapoarteIncasari::~frmRapoarteIncasari()
{
    // The QPointer is null once the report has been destroyed elsewhere, and deleting null does
    // nothing.
    delete m_report;
}

// The lists are filled and then cleared, so that activated() at the end finds no choice and puts
// in the current month and year.
void frmRapoarteIncasari::Form_Load()
{
    ui::WaitCursor wait;
    DataControl->SetConnect(QStringLiteral("Access 2000;PWD=") + LocalDbPassword);
    DataControl->SetDatabaseName({});
    FillMonthList(cmbLuna);
    FillNumberList(cmbAnul, kFirstYear, std::int16_t(Today().year()));
    cmbLuna->setCurrentIndex(-1);
    cmbAnul->setCurrentIndex(-1);
    // Emptied so that activated() gives them the first and last day of the current month.
    cmbStart->SetValue(ui::DateEdit::kEmpty);
    cmbStop->SetValue(ui::DateEdit::kEmpty);
    optPerioada[0]->setChecked(true);
    choosePeriodType(0);
    SelectedKind = 0;
    chkPlati->setChecked(true);
    chkOrder->setChecked(true);
    activated();
}

bool frmRapoarteIncasari::event(QEvent* e)
{
    // Activation can come before the form is loaded, when the lists are still empty and there is
    // nothing to select.
    if (e->type() == QEvent::WindowActivate && isLoaded()) activated();
    return KalvorForm::event(e);
}

// Runs at load and at each activation after it. It sets a default only where nothing is chosen, so
// coming back to the window keeps the user's period.
void frmRapoarteIncasari::activated()
{
    const QDate today = Today();
    if (cmbLuna->currentIndex() < 0) cmbLuna->setCurrentIndex(today.month() - 1);
    if (cmbAnul->currentIndex() < 0) cmbAnul->setCurrentIndex(today.year() - kFirstYear);
    // Needed for the month's length: for February 2024 daysInMonth gives 29 and the period ends on
    // the 29th.
    const QDate first(today.year(), today.month(), 1);
    // Only an empty box takes the default: a typed impossible date stays for
    // the user to mend after the box that named it.
    if (cmbStart->IsEmpty() && cmbStart->IsValid()) cmbStart->SetValue(ui::DayNumberOf(today.year(), today.month(), 1));
    if (cmbStop->IsEmpty() && cmbStop->IsValid())
        cmbStop->SetValue(ui::DayNumberOf(today.year(), today.month(), first.daysInMonth()));
    if (cmbTipCent->currentIndex() < 0) cmbTipCent->setCurrentIndex(0);
    // The shared values follow what the lists show, defaults included.
    m_month = cmbLuna->currentData().toInt();
    // Assigned even when no index changed, because then no handler has run. Print may also have
    // left the globals at the values of an earlier run.
    SelectedMonth = std::int16_t(m_month);
    m_year = cmbAnul->currentData().toInt();
    SelectedYear = std::int16_t(m_year);
    m_kind = cmbTipCent->currentData().toInt();
    SelectedKind = std::int16_t(m_kind);
    cmbTipCent->setFocus();
    ui::LetEventsRun();
}

// Opens just the boxes the type uses: 0 takes month and year, 1 the year alone, 2 the two dates.
// RunCentraliserQuery later reads m_periodType, not the radio buttons.
void frmRapoarteIncasari::choosePeriodType(int type)
{
    m_periodType = type;
    cmbLuna->setEnabled(type == 0);
    cmbAnul->setEnabled(type <= 1);
    cmbStart->setEnabled(type == 2);
    cmbStop->setEnabled(type == 2);
}

// The input check comes before the wait window, so an early return leaves no window open. After
// that, success and a caught VbError both unload it, and the error path does so before reporting.
void frmRapoarteIncasari::Prelucrare()
{
    ui::WaitCursor wait;
    // An impossible date in the period boxes is named, not read as 1899.
    if (!CheckTypedInput(this)) return;
    AfiseazaMesaj(QStringLiteral("Rapoarte diverse "), QStringLiteral("Asteptati !"),
                  QStringLiteral("Se prelucreaza datele ..."));
    ui::LetEventsRun();
    try {
        RunCentraliserQuery();
    } catch (const VbError& e) {
        UnloadWaitWindow();
        ReportError(objectName(), QStringLiteral("Prelucrare"), e.number(), e.description());
        return;
    }
    UnloadWaitWindow();
    ui::LetEventsRun();
}

// Builds the SQL from fragments that carry their own trailing spaces, since they are joined
// without separators. Errors are left to the caller, which also owns the wait window.
void frmRapoarteIncasari::RunCentraliserQuery()
{
    ui::WaitCursor wait;
    // The same name serves as table and as column prefix throughout, so both receipt kinds share
    // one statement and need the same column names.
    const QString t = m_kind == 0 ? QStringLiteral("RulajAsoc") : QStringLiteral("ChitanteMajorariAsoc");
    // A ticked box adds no condition; an unticked one leaves out the documents of type 'NC'.
    const QString ncFilter = chkPlati->isChecked() ? QString() : QStringLiteral("AND tip_doc<>'NC' ");
    const QString order = chkOrder->isChecked() ? QStringLiteral("ORDER BY ") + t + QStringLiteral(".codpart ")
                                                : QStringLiteral("ORDER BY NomAsoc.Denumire ");

    QString dateCondition, pivot, title;
    int yearsCrossed = 0;
    switch (m_periodType) {
    case 0:
        dateCondition = QStringLiteral("AND MONTH(") + t + QStringLiteral(".data_doc)=") +
                        QString::number(m_month) + QStringLiteral(" AND YEAR(") + t + QStringLiteral(".data_doc)=") +
                        QString::number(m_year) + u' ';
        // PIVOT has no fixed column list, so a day without receipts gets no column. For March 2024
        // the condition is month 3 and year 2024, and the columns are those days from 1 to 31 that
        // have rows.
        pivot = QStringLiteral("PIVOT DAY(") + t + QStringLiteral(".data_doc)");
        title = MonthNameRo(std::int16_t(m_month), false) + u' ' + QString::number(m_year);
        break;
    case 1:
        dateCondition = QStringLiteral("AND YEAR(") + t + QStringLiteral(".data_doc)=") + QString::number(m_year) + u' ';
        pivot = QStringLiteral("PIVOT MONTH(") + t + QStringLiteral(".data_doc)");
        title = QString::number(m_year);
        break;
    default: {
        const int start = cmbStart->Value();
        const int stop = cmbStop->Value();
        dateCondition = QStringLiteral("AND ") + t + QStringLiteral(".data_doc BETWEEN ") + JetDateLiteral(start) +
                        QStringLiteral("AND ") + JetDateLiteral(stop);
        // Counts changes of calendar year, not full years: 15.11.2023 to 10.02.2024 gives 1, while
        // 01.01.2023 to 31.12.2023 gives 0.
        yearsCrossed = DateOf(stop).year() - DateOf(start).year();
        SelectedType = std::int16_t(yearsCrossed);
        // Within one year the month number is enough. Across years the same month would fall into
        // one column, so the year goes in front, as in 2023_11 and 2024_02; the padded month keeps
        // the names in date order.
        pivot = yearsCrossed < 1 ? QStringLiteral("PIVOT MONTH(") + t + QStringLiteral(".data_doc)")
                                 : QStringLiteral("PIVOT YEAR(") + t + QStringLiteral(".data_doc) ") +
                                       QStringLiteral("& '_' &") + QStringLiteral(" FORMAT(MONTH(") + t +
                                       QStringLiteral(".data_doc),'00')");
        title = cmbStart->Text() + QStringLiteral(" - ") + cmbStop->Text();
    }
    }
    ReportTitle = title;

    // The five descriptive columns and then Total come first in the SELECT. The width handler and
    // UpdateTotals both count on money starting at index 5, so a column added before Total means
    // changing both.
    const QString sql =
        QStringLiteral("TRANSFORM Sum(") + t + QStringLiteral(".s_deb) AS [Incasare] ") + QStringLiteral("SELECT ") +
        t + QStringLiteral(".codpart AS Cod, ") +
        QStringLiteral("NomAsoc.Tip, NomAsoc.Denumire, NomAsoc.PTCT, NomAsoc.Cartier, ") + QStringLiteral("Sum(") +
        t + QStringLiteral(".s_deb) AS Total ") + QStringLiteral("FROM ") + t + QStringLiteral(",NomAsoc ") +
        QStringLiteral("WHERE ") + t + QStringLiteral(".codpart=NomAsoc.cod ") + dateCondition + ncFilter +
        QStringLiteral("GROUP BY ") + t +
        QStringLiteral(".codpart,NomAsoc.Tip, NomAsoc.Denumire, NomAsoc.PTCT, NomAsoc.Cartier ") + order + pivot;
    // A run that fails leaves nothing to print.
    m_run.reset();
    DataControl->SetRecordSource(sql);
    DataControl->Refresh();
    // Reached only if Refresh did not throw. The values are copies, so later changes in the lists
    // do not alter what Print uses.
    m_run = LastRun{m_periodType, yearsCrossed, m_month, m_year, m_kind, title};
    UpdateTotals();
}

// Takes the column count from the grid after the refresh, because the crosstab decides how many
// period columns there are; Total at index 5 is summed with them.
void frmRapoarteIncasari::UpdateTotals()
{
    TotalRow total;
    for (int c = 5; c < msGrid->Cols(); ++c)
        total.columns.push_back(c);
    AddTotalRow(msGrid, total);
}

namespace
{
// The handle is tested first, so RecordCount is not asked of an empty recordset.
bool HasRows(const db::Recordset& rs)
{
    return rs && rs.RecordCount() > 0;
}
} // namespace

void frmRapoarteIncasari::Print()
{
    if (!m_run || !HasRows(DataControl->Recordset())) return;
    ui::WaitCursor wait;
    // The report, its calendar and its titles follow the run that produced
    // the rows, whatever the lists show since.
    SelectedMonth = std::int16_t(m_run->month);
    SelectedYear = std::int16_t(m_run->year);
    SelectedKind = std::int16_t(m_run->kind);
    ReportTitle = m_run->title;
    // The run set this only for a free period; for a month or a year the global is left as it is.
    if (m_run->periodType == 2) SelectedType = std::int16_t(m_run->yearsCrossed);
    db::Recordset rs = DataControl->Recordset();
    // The previous report goes before its successor is created, so the form holds at most one.
    delete m_report;
    switch (m_run->periodType) {
    case 0:
        m_report = new rapAsocLuna;
        break;
    case 1:
        m_report = new rapAsocAnual;
        break;
    default: {
        auto* period = new rapAsocPerioada;
        // Only a period that crosses a year has year_month columns such as 2023_11, and the report
        // is given their names before its row source is set.
        if (m_run->yearsCrossed >= 1) period->puneNumeDate(rs);
        m_report = period;
    }
    }
    m_report->setRowSource(std::make_shared<report::RecordsetSource>(rs));
    ui::LetEventsRun();
    SetupReportToolbar(*m_report, 100);
    m_report->show();
}

void frmRapoarteIncasari::Export()
{
    if (!m_run || !HasRows(DataControl->Recordset())) return;
    ExportRecordset(DataControl->Recordset());
}

void frmRapoarteIncasari::Form_Unload()
{
    // The recordset is kept in a local and detached from the control before it is closed, so the
    // grid is not left bound to a closed one.
    db::Recordset rs = DataControl->Recordset();
    DataControl->SetRecordset({});
    if (rs) rs.Close();
}

} // namespace kalvor::collections
