/*
 * Shows rows that another window has placed in DataControlInfo. Each refresh of the grid runs
 * formatGrid, which sets only widths, format and hidden columns. The totals are a separate step:
 * UpdateTotals works on rows already in the grid, so it has to be called after the data has
 * arrived. Printing and export both take the same record set as the grid, so neither runs a query
 * of its own.
 */
#include "disconnections/frmInfoDebransari.h"

#include "app/modGlobals.h"
#include "app/modReport.h"
#include "disconnections/dcreports.h"
#include "disconnections/dcshared.h"
#include "disconnections/listingreports.h"
#include "export/exportservice.h"
#include "platform/report/recordsetsource.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/mdihost.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace kalvor::disconnections
{

namespace
{

const QString kForm = QStringLiteral("frmInfoDebransari");

} // namespace

frmInfoDebransari::frmInfoDebransari() : KalvorForm(10290, 5325)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Microcentrale"));
    setWindowIcon(QIcon(QPixmap::fromImage(DisconnectionsPicture(64))));
    DataControlInfo = new ui::DataControl(this);
    DataControlInfo->setObjectName(QStringLiteral("DataControlInfo"));

    lblInfo = new QLabel(QStringLiteral("Asociatia"), this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    QFont bold = lblInfo->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    lblInfo->setFont(bold);
    lblInfo->setStyleSheet(QStringLiteral("color: #1F3B63"));
    fg = new ui::DataGrid(this);
    fg->setObjectName(QStringLiteral("fg"));
    fg->SetDataSource(DataControlInfo);

    cmdImprimare = new QPushButton(QStringLiteral("&Imprimare"), this);
    cmdImprimare->setObjectName(QStringLiteral("cmdImprimare"));
    cmdExport = new QPushButton(QStringLiteral("Export"), this);
    cmdExport->setObjectName(QStringLiteral("cmdExport"));
    cmdExport->setToolTip(QStringLiteral("Exporta datele afisate"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblInfo, 1);
    buttons->addWidget(cmdImprimare);
    buttons->addWidget(cmdExport);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(buttons);
    layout->addWidget(fg, 1);

    connect(fg, &ui::DataGrid::AfterDataRefresh, this, &frmInfoDebransari::formatGrid);
    connect(cmdImprimare, &QPushButton::clicked, this, &frmInfoDebransari::cmdImprimare_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmInfoDebransari::cmdExport_Click);
}

void frmInfoDebransari::Form_Load()
{
    // The window stands at the top left of the work area, not centred.
    QWidget* frame = this;
    // Inside the MDI host the form sits in a subwindow, and moving the form itself would only
    // shift it within that frame. Without a host or a subwindow the form is moved directly.
    if (ui::MdiHost* host = ui::MdiHost::instance())
        if (QMdiSubWindow* sub = host->subWindowOf(this)) frame = sub;
    frame->move(0, 0);
}

void frmInfoDebransari::formatGrid()
{
    fg->SetRedraw(false);
    // Column 11 is the highest one touched below, so a grid with fewer than 12 columns keeps its
    // default look.
    if (fg->Cols() > 11) {
        fg->SetColWidth(0, 1200);
        fg->SetColFormat(6, QStringLiteral("mmm yyyy"));
        for (int c = 8; c <= 11; ++c) fg->SetColHidden(c, true);
    }
    fg->SetRedraw(true);
}

// Old subtotals are cleared first; a second call would otherwise add its totals beside the earlier
// ones. Block and staircase sums of column 4 stand above their rows, and the position is then
// switched so the grand total comes last.
void frmInfoDebransari::UpdateTotals()
{
    fg->Subtotal(ui::flexSTClear);
    fg->SetColFormat(4, QStringLiteral("### ###"));
    fg->SetSubtotalPosition(ui::flexSTAbove);
    fg->Subtotal(ui::flexSTSum, 0, 4, {}, QColor(247, 92, 70), Qt::white, false, QStringLiteral("Blocul %s"));
    // The closing 0 starts the group comparison at column 0, so staircase 1 of one block is not
    // added to staircase 1 of the next.
    fg->Subtotal(ui::flexSTSum, 1, 4, {}, QColor(245, 178, 170), Qt::white, true, QStringLiteral("Scara %s"), 0);
    fg->SetSubtotalPosition(ui::flexSTBelow);
    fg->Subtotal(ui::flexSTSum, -1, 4, {}, QColor(128, 0, 0), Qt::white, true, QStringLiteral("TOTAL %s"));
    fg->AutoSize(0, 4);
}

void frmInfoDebransari::cmdImprimare_Click()
{
    db::Recordset rs = DataControlInfo->Recordset();
    // Returns before CurrentCode or the report is touched when there is nothing to print or no row
    // is selected.
    if (!rs || rs.RecordCount() == 0 || !DataControlInfo->HasCurrentRecord()) return;
    ui::WaitCursor wait;
    CurrentCode = CDbl(rs(QStringLiteral("cod")).Value());
    rapMicrocentrale& r = RapMicrocentrale();
    // The row source is set before show, so the preview opens on the rows the grid holds.
    r.setRowSource(std::make_shared<report::RecordsetSource>(rs));
    SetupReportToolbar(r, 100);
    r.show();
}

void frmInfoDebransari::cmdExport_Click()
{
    ExportRecordset(DataControlInfo->Recordset());
}

} // namespace kalvor::disconnections
