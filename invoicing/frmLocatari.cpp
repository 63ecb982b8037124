/*
 * Runs two pass-through queries on the server database and hands each snapshot to a data control:
 * the tenant list feeds gridLocatar, and the months of the tenant picked there feed msGrid, the
 * chart, the report and the export. Form_Load has to fill the list first, since ShowTenant takes
 * the code from the list's current record. ShowTenant then replaces the month rows and rebuilds
 * the chart, while msGrid is formatted through its own refresh signal. Grid and chart are tied
 * only by the month label, which ChartPoint looks up in the grid. Both queries overwrite ServerSql
 * and ServerRecordset, so later steps read the data controls instead.
 */
#include "invoicing/frmLocatari.h"

#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modReport.h"
#include "export/exportservice.h"
#include "invoicing/rapLocatari.h"
#include "platform/chart/chart.h"
#include "platform/db/dao.h"
#include "platform/report/recordsetsource.h"
#include "platform/sys/programfolder.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/findbox.h"
#include "platform/ui/toolbar.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kalvor::invoicing
{

namespace
{

const QString kForm = QStringLiteral("frmLocatari");
// The three dots are T-SQL's short form of a linked server name with catalog and schema left out.
// Denumire stands first to match column 0 given to the find box, and Cod must stay in the list
// because ShowTenant reads it by name.
const QString kTenantList = QStringLiteral("SELECT Denumire,Bloc,Sc,Ap,Cod FROM JetNomenclatoare...Nomloca ORDER BY Denumire");

// msGrid: the year, then the month label the chart looks for.
constexpr int kLabelColumn = 1;
// Columns 0 to 8 stay visible; with a 12-column result, formatGrid hides 9, 10 and 11. Hidden
// columns are still in the recordset for the chart, report and export.
constexpr int kShownColumns = 9;

} // namespace

// The code is joined as it stands, without quotes: "15" gives "EXEC procConsumLocatari @Cod=15".
QString ConsumLocatariCall(const QString& cod)
{
    return QStringLiteral("EXEC procConsumLocatari ") + QStringLiteral("@Cod=") + cod;
}

// The widgets get the form or one of its group boxes as parent, so Qt deletes them with the form
// and no destructor is needed.
frmLocatari::frmLocatari() : KalvorForm(12015, 8385)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Consumuri locatari cu facturi individuale"));

    DataControl = new ui::DataControl(this);
    DataControl->setObjectName(QStringLiteral("DataControl"));
    DataLocatari = new ui::DataControl(this);
    DataLocatari->setObjectName(QStringLiteral("DataLocatari"));

    auto* selectie = new QGroupBox(QStringLiteral("Selectati un locatar "), this);
    auto* lblFind = new QLabel(QStringLiteral("Cauta ..."), selectie);
    txtFind = new QLineEdit(selectie);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->setToolTip(QStringLiteral("Textul cautat"));
    lblFind->setBuddy(txtFind);
    gridLocatar = new ui::DataGrid(selectie);
    gridLocatar->setObjectName(QStringLiteral("gridLocatar"));
    gridLocatar->SetDataSource(DataControl);
    auto* selectieLayout = new QVBoxLayout(selectie);
    auto* findRow = new QHBoxLayout;
    findRow->addWidget(lblFind);
    findRow->addWidget(txtFind, 1);
    selectieLayout->addLayout(findRow);
    selectieLayout->addWidget(gridLocatar, 1);

    msGrid = new ui::DataGrid(this);
    msGrid->setObjectName(QStringLiteral("msGrid"));
    msGrid->SetDataSource(DataLocatari);

    TChart1 = new chart::Chart(this);
    TChart1->setObjectName(QStringLiteral("TChart1"));
    TChart1->SetTitleVisible(false);

    auto* imprimare = new QGroupBox(QStringLiteral("Imprimare - Export "), this);
    ctToolBar1 = new ui::ToolBar(imprimare);
    ctToolBar1->setObjectName(QStringLiteral("ctToolBar1"));
    ctToolBar1->AddListButtons();
    auto* imprimareLayout = new QVBoxLayout(imprimare);
    imprimareLayout->addWidget(ctToolBar1);

    auto* left = new QVBoxLayout;
    left->addWidget(selectie, 1);
    left->addWidget(imprimare);
    auto* right = new QVBoxLayout;
    right->addWidget(msGrid, 1);
    right->addWidget(TChart1, 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(left, 2);
    layout->addLayout(right, 3);

    m_find = new ui::FindBox(txtFind, gridLocatar, 0);
    connect(txtFind, &QLineEdit::returnPressed, this, &frmLocatari::ShowTenant);
    connect(gridLocatar, &ui::DataGrid::DblClick, this, &frmLocatari::ShowTenant);
    // Formatting hangs on the refresh signal because each tenant brings a new recordset, after
    // which widths and hidden columns have to be set again.
    connect(msGrid, &ui::DataGrid::AfterDataRefresh, this, &frmLocatari::formatGrid);
    connect(TChart1, &chart::Chart::PointHovered, this, &frmLocatari::ChartPoint);
    connect(TChart1, &chart::Chart::OnClickSeries, this, &frmLocatari::ChartPoint);
    connect(ctToolBar1, &ui::ToolBar::ButtonClick, this, &frmLocatari::toolbarClicked);
}

void frmLocatari::Form_Load()
{
    ui::WaitCursor wait;
    DataControl->SetConnect(QStringLiteral("Access 2000;"));
    DataControl->SetRecordsetType(ui::vbRSTypeSnapShot);
    DataLocatari->SetDatabaseName(QDir(sys::ProgramFolder()).filePath(QStringLiteral("BazeDate/DB.mdb")));
    DataLocatari->SetRecordsetType(ui::vbRSTypeSnapShot);
    try {
        // Thrown by hand so that a missing connection takes the same path as a failed query: it is
        // reported below and the window still opens, with an empty list.
        if (SqlDb.IsNothing()) throw VbError(91, QStringLiteral("Object variable or With block variable not set"));
        ServerSql = kTenantList;
        ServerRecordset = SqlDb.OpenRecordset(ServerSql, db::dbOpenSnapshot, db::dbSQLPassThrough);
        DataControl->SetRecordset(ServerRecordset);
    } catch (const VbError& e) {
        ReportError(kForm, QStringLiteral("Form_Load()"), e.number(), e.description());
    }
    ui::LetEventsRun();
    txtFind->setFocus();
}

void frmLocatari::ShowTenant()
{
    if (!DataControl->HasCurrentRecord() || SqlDb.IsNothing()) return;
    const Variant cod = DataControl->Recordset()(QStringLiteral("Cod")).Value();
    // Both checks are needed, as a Variant tells a database Null from a value never set; either
    // would leave "@Cod=" without an argument.
    if (cod.isNull() || cod.isEmpty()) return;
    ui::WaitCursor wait;
    ServerSql = ConsumLocatariCall(CStr(cod));
    try {
        ServerRecordset = SqlDb.OpenRecordset(ServerSql, db::dbOpenSnapshot, db::dbSQLPassThrough);
        DataLocatari->SetRecordset(ServerRecordset);
    } catch (const VbError& e) {
        ReportError(kForm, QStringLiteral("ShowTenant"), e.number(), e.description());
    }
    ui::LetEventsRun();
    rebuildChart();
}

void frmLocatari::formatGrid()
{
    msGrid->SetRedraw(false);
    if (msGrid->Cols() > 0) msGrid->SetColWidth(0, 500);
    for (int c = kShownColumns; c < msGrid->Cols(); ++c)
        msGrid->SetColHidden(c, true);
    msGrid->SetRedraw(true);
}

// False both before a tenant has been shown, when there is no recordset, and for a tenant without
// rows. The chart, the print and the export all depend on it before they touch the recordset.
bool frmLocatari::hasMonths() const
{
    const db::Recordset rs = DataLocatari->Recordset();
    return rs && rs.RecordCount() > 0;
}

// Drops the old bars and adds one point to each series for every month row, so a given point index
// means the same month in both series.
void frmLocatari::rebuildChart()
{
    ui::WaitCursor wait;
    TChart1->RemoveAllSeries();
    chart::ChartSeries& heating = TChart1->AddSeries(chart::SeriesKind::Bar);
    chart::ChartSeries& hotWater = TChart1->AddSeries(chart::SeriesKind::Bar);
    heating.SetTitle(QStringLiteral("Incalzire"));
    heating.SetColor(kBarHeating);
    hotWater.SetTitle(QStringLiteral("Apa calda"));
    hotWater.SetColor(kBarHotWater);
    for (chart::ChartSeries* s : {&heating, &hotWater})
        s->SetMarksVisible(false);
    TChart1->SetView3D(true);
    TChart1->SetChart3DPercent(10);
    TChart1->SetBottomLabelsAngle(90);
    // Leaving only after the old series are gone and the new ones set up makes a tenant without
    // months show an empty chart, not the bars of the tenant before.
    if (!hasMonths()) return;
    db::Recordset rs = DataLocatari->Recordset();
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        const QString label = ScreenText(rs(QStringLiteral("Luna")).Value());
        const Variant apa = rs(QStringLiteral("Consum_Apa")).Value();
        const Variant inc = rs(QStringLiteral("Consum_Inc")).Value();
        // A Null consumption is drawn as 0 rather than skipped, which keeps the two series in
        // step: Null water and 1.5 heating give the points 0 and 1.5 under one label.
        hotWater.Add(apa.isNull() ? 0.0 : CDbl(apa), label, kBarHotWater);
        heating.Add(inc.isNull() ? 0.0 : CDbl(inc), label, kBarHeating);
    }
    // The loop ends past the last row; this puts the recordset back on a real row for its next
    // reader.
    rs.MoveFirst();
}

// Takes the label stored with the point and searches the grid for it, so it works only while the
// label column shows the same text as Luna does in the chart. Hovering and clicking both come
// here.
void frmLocatari::ChartPoint(int series, int index)
{
    if (series < 0 || index < 0) return;
    try {
        const QString label = TChart1->Series(series).Label(index);
        if (label.isEmpty()) return;
        const int row = msGrid->FindRow(label, -1, kLabelColumn);
        // Row 0 holds the headings, so only a higher row is a month; a negative result means the
        // label was not found.
        if (row > 0) {
            msGrid->SetRow(row);
            msGrid->SetTopRow(row);
        }
    } catch (...) {
        // Following the chart is a convenience: a failure changes nothing.
    }
}

void frmLocatari::PrintReport()
{
    // No tenant shown, or one without billed months: nothing to print.
    if (!hasMonths()) return;
    ui::WaitCursor wait;
    // The picture has to be saved before the report is shown, since the report prints the chart
    // from it.
    SaveChartPicture(*TChart1);
    db::Recordset rs = DataLocatari->Recordset();
    rapLocatari& r = RapLocatari();
    r.setRowSource(std::make_shared<report::RecordsetSource>(rs));
    ui::LetEventsRun();
    SetupReportToolbar(r, 100);
    r.show();
}

void frmLocatari::ExportRows()
{
    if (!hasMonths()) return;
    ExportRecordset(DataLocatari->Recordset());
}

void frmLocatari::toolbarClicked(int button)
{
    if (button == 1) PrintReport();
    if (button == 2) ExportRows();
}

// Each control is detached before its recordset is closed, so that no grid stays bound to closed
// rows. A control that never received a recordset is skipped.
bool frmLocatari::QueryUnload()
{
    for (ui::DataControl* c : {DataControl, DataLocatari}) {
        db::Recordset rs = c->Recordset();
        c->SetRecordset({});
        if (rs) rs.Close();
    }
    return true;
}

} // namespace kalvor::invoicing
