/*
 * Shows one month's consumption for the meters of a chosen PT/CT as a grid and a bar chart, with a
 * report and an export of the same rows. Form_Load fills the lists, Form_Activate preselects the
 * previous month without querying, and every later choice stores its value and calls RunQuery.
 * RunQuery calls a stored procedure on the server and puts the result into DataControl, the
 * recordset that the grid, chart, report and export share. The meter code ties the views together:
 * it labels each bar and is looked up in the grid's code column. The choices are also copied into
 * variables such as SelectedMonth and ReportTitle, which have to be current before RunQuery writes
 * the headings.
 */
#include "metering/frmContoriPTCT.h"

#include "app/modDateNumber.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modMain.h"
#include "app/modReport.h"
#include "export/exportservice.h"
#include "metering/frmInfo.h"
#include "metering/rapPT.h"
#include "platform/chart/chart.h"
#include "platform/db/dao.h"
#include "platform/report/recordsetsource.h"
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
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace kalvor::metering
{

namespace
{

// First entry of the year list. Form_Activate turns a year into a list index by subtracting this,
// so the list must start here and have no gaps.
constexpr int kFirstYear = 2004;
const QString kForm = QStringLiteral("frmContoriPTCT");

// Without a caption the button stays icon only and the tooltip alone explains it.
QToolButton* PictureButton(QWidget* parent, const QString& name, QStyle::StandardPixmap icon, const QString& tip,
                           const QString& caption = {})
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setIconSize(QSize(24, 24));
    b->setToolTip(tip);
    if (!caption.isEmpty()) {
        b->setText(caption);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    }
    return b;
}

// The result's field by name, letter case aside; -1 when missing.
int FieldIndex(const db::Recordset& rs, const QString& name)
{
    // The first match wins. Callers must test for -1 before they use the index, as drawChart does.
    for (int i = 0; i < rs.Fields().Count(); ++i)
        if (rs.Fields()[i].Name().compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

} // namespace

// Code 12, May 2023 and ciInc give EXEC procConsumPTCT @CodPT=12,@Anul=2023,@Luna=5,@Tip='INC'.
// Any circuit other than ciInc is sent as ACM. Only integers and one of two fixed words enter the
// text, so nothing needs quoting.
QString ConsumPTCTSql(int codPT, int year, int month, int circuit)
{
    return QStringLiteral("EXEC procConsumPTCT ") + QStringLiteral("@CodPT=") + QString::number(codPT) + u',' +
           QStringLiteral("@Anul=") + QString::number(year) + u',' + QStringLiteral("@Luna=") +
           QString::number(month) + u',' + QStringLiteral("@Tip='") +
           (circuit == ciInc ? QStringLiteral("INC") : QStringLiteral("ACM")) + u'\'';
}

// Decides by position, not by field name, so a change in the procedure's column order would show
// the wrong columns. The code column, column 10 and those after 35 are visible for every choice,
// the others below 21 are hidden, and 21 to 35 depend on the table.
bool ConsumColumnShown(int col, int chartKind, int circuit)
{
    if (col == kColCod || col == 10 || col > 35) return true;
    if (col < 21) return false;
    // First index is the chart kind, second the circuit. Kind 1 with circuit 0 shows 21, 22 and
    // 24; kind 1 with circuit 1 shows 21, 23, 25 and 35. Column 35 is listed for circuit 1 only.
    static const QList<int> shown[3][2] = {
        {{22, 24, 27}, {23, 25, 28, 35}},
        {{21, 22, 24}, {21, 23, 25, 35}},
        {{22, 24, 26}, {23, 25, 26, 35}},
    };
    // An unknown kind or circuit hides columns 21 to 35 instead of reading outside the table.
    if (chartKind < 0 || chartKind > 2 || circuit < 0 || circuit > 1) return false;
    return shown[chartKind][circuit].contains(col);
}

// Only the coefficient has a separate field per circuit; the other two kinds plot the same field
// for both. A kind that is neither ccGcal nor ccFacturat falls through to the coefficient.
QString ConsumChartField(int chartKind, int circuit)
{
    if (chartKind == ccGcal) return QStringLiteral("CONS_PT2");
    if (chartKind == ccFacturat) return QStringLiteral("CONSUM_ABO");
    return circuit == ciInc ? QStringLiteral("COEF_GCMP") : QStringLiteral("COEF_GCH");
}

// Circuit ciInc with kind 2 gives "INC-Gcal facturat". A kind outside 0 to 2 takes the first
// wording, so the index stays within the array.
QString ConsumReportTitle(int circuit, int chartKind)
{
    static const char* const kinds[] = {"Coeficienti", "Gcal inregistrate", "Gcal facturat"};
    return (circuit == ciInc ? QStringLiteral("INC") : QStringLiteral("ACM")) + u'-' +
           QString::fromLatin1(kinds[chartKind >= 0 && chartKind <= 2 ? chartKind : 0]);
}

// Builds the controls and wires the signals but reads no data. The signals are already connected
// when Form_Load fills the lists, which is why that code has to block them.
frmContoriPTCT::frmContoriPTCT() : KalvorForm(11325, 8385)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Consumuri lunare contori PT/CT"));

    // DataControl holds the consumption rows, DataControlDate the PT/CT list, and DataControlInfo
    // is handed to OpenMeterInfo when a meter is opened.
    DataControl = new ui::DataControl(this);
    DataControl->setObjectName(QStringLiteral("DataControl"));
    DataControlInfo = new ui::DataControl(this);
    DataControlInfo->setObjectName(QStringLiteral("DataControlInfo"));
    DataControlDate = new ui::DataControl(this);
    DataControlDate->setObjectName(QStringLiteral("DataControlDate"));

    auto* grpLuna = new QGroupBox(QStringLiteral("Selectati luna "), this);
    cmbLuna = new ui::ComboBox(grpLuna);
    cmbLuna->setObjectName(QStringLiteral("cmbLuna"));
    // Items are added as one text with a line feed between the columns, number first and name
    // second; text column 1 makes the name the displayed part.
    cmbLuna->SetColumns({QStringLiteral("Nr"), QStringLiteral("Luna")});
    cmbLuna->SetTextColumn(1);
    cmbLuna->setMinimumWidth(90); // "Septembrie" whole; the PT/CT box takes the rest
    cmbAnul = new ui::ComboBox(grpLuna);
    cmbAnul->setObjectName(QStringLiteral("cmbAnul"));
    cmbAnul->setMinimumWidth(60);
    auto* lunaLayout = new QGridLayout(grpLuna);
    lunaLayout->addWidget(new QLabel(QStringLiteral("Luna :"), grpLuna), 0, 0);
    lunaLayout->addWidget(cmbLuna, 0, 1);
    lunaLayout->addWidget(new QLabel(QStringLiteral("Anul :"), grpLuna), 1, 0);
    lunaLayout->addWidget(cmbAnul, 1, 1);

    auto* grpPTCT = new QGroupBox(QStringLiteral("Selectati PT/CT  "), this);
    cmbPTCT = new ui::ComboBox(grpPTCT);
    cmbPTCT->setObjectName(QStringLiteral("cmbPTCT"));
    cmbPTCT->SetColumns({QStringLiteral("Cod"), QStringLiteral("Denumire")});
    cmbPTCT->SetTextColumn(1);
    cmbPTCT->setMinimumWidth(180); // the four groups side by side within the window
    cmdTip[ciAcm] = PictureButton(grpPTCT, QStringLiteral("cmdTip_0"), QStyle::SP_DriveNetIcon,
                                  QStringLiteral("ACM - contori apa calda menajera"), QStringLiteral("ACM"));
    cmdTip[ciInc] = PictureButton(grpPTCT, QStringLiteral("cmdTip_1"), QStyle::SP_ComputerIcon,
                                  QStringLiteral("INC - contori incalzire"), QStringLiteral("INC"));
    auto* ptLayout = new QGridLayout(grpPTCT);
    ptLayout->addWidget(new QLabel(QStringLiteral("PT / CT :"), grpPTCT), 0, 0);
    ptLayout->addWidget(cmbPTCT, 0, 1, 1, 3);
    ptLayout->addWidget(cmdTip[ciAcm], 1, 1);
    ptLayout->addWidget(cmdTip[ciInc], 1, 2);

    auto* grpGrafic = new QGroupBox(QStringLiteral("Tip grafic "), this);
    const char* captions[] = {"Coeficienti", "Gcal", "Facturat"};
    const char* tips[] = {"Coef - graficul coeficientilor Gcal/Ora/[Pers;Mp]", "Gcal - grafic consum inregistrat",
                          "Fact - grafic consum facturat"};
    const QStyle::StandardPixmap icons[] = {QStyle::SP_FileDialogInfoView, QStyle::SP_FileDialogContentsView,
                                            QStyle::SP_FileDialogDetailedView};
    auto* graficLayout = new QHBoxLayout(grpGrafic);
    for (int i = 0; i < 3; ++i) {
        cmdGRAFIC[i] = PictureButton(grpGrafic, QStringLiteral("cmdGRAFIC_%1").arg(i), icons[i],
                                     QString::fromLatin1(tips[i]), QString::fromLatin1(captions[i]));
        graficLayout->addWidget(cmdGRAFIC[i]);
    }

    auto* grpListare = new QGroupBox(QStringLiteral("Listare + Export "), this);
    cmdRaport = PictureButton(grpListare, QStringLiteral("cmdRaport"), QStyle::SP_FileDialogListView,
                              QStringLiteral("Centralizator consum"));
    cmdExport = PictureButton(grpListare, QStringLiteral("cmdExport"), QStyle::SP_DialogSaveButton,
                              QStringLiteral("Exporta informatiile afisate"));
    // The two picture buttons are narrower than the group's title.
    grpListare->setMinimumWidth(grpListare->fontMetrics().horizontalAdvance(grpListare->title()) + 16);
    auto* listLayout = new QHBoxLayout(grpListare);
    listLayout->addWidget(cmdRaport);
    listLayout->addWidget(cmdExport);
    // Nothing to print or export before the first query.
    cmdRaport->setEnabled(false);
    cmdExport->setEnabled(false);

    for (int i = 0; i < 2; ++i) {
        lblMesaj[i] = new QLabel(this);
        lblMesaj[i]->setObjectName(QStringLiteral("lblMesaj_%1").arg(i));
        lblMesaj[i]->setAlignment(Qt::AlignCenter);
        QFont f = lblMesaj[i]->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * (i == 0 ? 1.3 : 1.1));
        lblMesaj[i]->setFont(f);
    }
    lblMesaj[0]->setStyleSheet(QStringLiteral("color: #000080"));

    TChart1 = new chart::Chart(this);
    TChart1->setObjectName(QStringLiteral("TChart1"));
    TChart1->SetLegendVisible(false);
    TChart1->SetTitleVisible(false);
    TChart1->SetBottomLabelsAngle(90);

    msGrid = new ui::DataGrid(this);
    msGrid->setObjectName(QStringLiteral("msGrid"));
    // The grid follows whatever recordset DataControl holds, so RunQuery never fills it directly.
    // Its AfterDataRefresh signal then leads to formatGrid.
    msGrid->SetDataSource(DataControl);

    auto* top = new QHBoxLayout;
    top->addWidget(grpLuna);
    top->addWidget(grpPTCT, 1);
    top->addWidget(grpGrafic);
    top->addWidget(grpListare);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(top);
    layout->addWidget(lblMesaj[0]);
    layout->addWidget(lblMesaj[1]);
    layout->addWidget(TChart1, 5);
    layout->addWidget(msGrid, 4);

    // currentIndexChanged also fires when code changes the index, not just on a user's choice.
    // Code that must not start a query has to block these three boxes first.
    connect(cmbLuna, &QComboBox::currentIndexChanged, this, &frmContoriPTCT::monthChosen);
    connect(cmbAnul, &QComboBox::currentIndexChanged, this, &frmContoriPTCT::yearChosen);
    connect(cmbPTCT, &QComboBox::currentIndexChanged, this, &frmContoriPTCT::ptctChosen);
    // The index is captured by value, so each button keeps its own number after the loop ends.
    for (int i = 0; i < 2; ++i)
        connect(cmdTip[i], &QToolButton::clicked, this, [this, i] { circuitPressed(i); });
    for (int i = 0; i < 3; ++i)
        connect(cmdGRAFIC[i], &QToolButton::clicked, this, [this, i] { chartPressed(i); });
    connect(msGrid, &ui::DataGrid::AfterDataRefresh, this, &frmContoriPTCT::formatGrid);
    connect(msGrid, &ui::DataGrid::DblClick, this, &frmContoriPTCT::OpenCurrentMeter);
    connect(TChart1, &chart::Chart::PointHovered, this, &frmContoriPTCT::barHovered);
    connect(TChart1, &chart::Chart::OnClickSeries, this, &frmContoriPTCT::barClicked);
    connect(cmdRaport, &QToolButton::clicked, this, &frmContoriPTCT::PrintReport);
    connect(cmdExport, &QToolButton::clicked, this, &frmContoriPTCT::ExportRows);
}

void frmContoriPTCT::Form_Load()
{
    ui::WaitCursor wait;
    for (ui::DataControl* c : {DataControl, DataControlInfo}) {
        c->SetConnect(QStringLiteral("Access 2000;"));
        c->SetRecordsetType(ui::vbRSTypeSnapShot);
    }
    // Only this control gets a database to open, for the PT/CT list. DataControl receives a ready
    // recordset from RunQuery instead.
    DataControlDate->SetConnect(QStringLiteral("Access 2000;") + LocalDbConnect());
    DataControlDate->SetRecordsetType(ui::vbRSTypeSnapShot);

    {
        // Filling and resetting the lists would otherwise call the choice handlers, and through
        // them RunQuery, while the window is still loading. The blockers last to the end of this
        // block, so they cover the resets to -1 as well.
        const QSignalBlocker b1(cmbLuna), b2(cmbAnul), b3(cmbPTCT);
        // The item data is the month number, one more than the list index: index 0 holds month 1.
        for (int m = 1; m <= 12; ++m)
            cmbLuna->AddItem(QString::number(m) + u'\n' + MonthNameRo(std::int16_t(m), false), m);
        for (int y = kFirstYear; y <= Today().year(); ++y)
            cmbAnul->AddItem(QString::number(y), y);
        DataControlDate->SetRecordSource(QStringLiteral("SELECT Cod,Denumire FROM NomPTCT ORDER BY Denumire"));
        DataControlDate->Refresh();
        db::Recordset rs = DataControlDate->Recordset();
        // An empty list gives the same message as a missing recordset. The PT/CT box then stays
        // empty and Form_Activate sets no code.
        if (!rs || rs.RecordCount() == 0) {
            ui::FormMsgBox(this, QStringLiteral("Nu exista tabela NomPTCT"), vbOKOnly, QStringLiteral("Incarca CTPT"));
        } else {
            // The clone has its own current record, so the walk does not move the control's
            // recordset.
            db::Recordset walk = rs.Clone();
            for (walk.MoveFirst(); !walk.IsEOF(); walk.MoveNext()) {
                const int cod = int(CLng(walk(QStringLiteral("Cod")).Value()));
                cmbPTCT->AddItem(QString::number(cod) + u'\n' + ScreenText(walk(QStringLiteral("Denumire")).Value()), cod);
            }
            walk.Close();
        }
        // Index -1 means nothing chosen yet; Form_Activate preselects only the boxes still at -1.
        cmbLuna->SetListIndex(-1);
        cmbAnul->SetListIndex(-1);
        cmbPTCT->SetListIndex(-1);
    }
    // The title is built from the circuit and chart kind, so both must be set before it.
    m_circuit = ciAcm;
    m_chartKind = ccCoeficienti;
    SelectedKind = m_circuit;
    ReportTitle = ConsumReportTitle(m_circuit, m_chartKind);
    m_loaded = true;}

// Can run many times. A box that already has a choice keeps it, so returning to the window does
// not reset the user's month, year or PT/CT.
void frmContoriPTCT::Form_Activate()
{
    if (!m_loaded || cmbLuna->ListCount() == 0) return;
    {
        // Preselecting is no choice: no query runs until the user chooses.
        const QSignalBlocker b1(cmbLuna), b2(cmbAnul), b3(cmbPTCT);
        const QDate today = Today();
        const bool january = today.month() == 1;
        // The list index is the month minus one, so the previous month is the current month minus
        // two. In May that is index 3, April; in January it wraps to index 11, December.
        if (cmbLuna->ListIndex() < 0) cmbLuna->SetListIndex(january ? 11 : today.month() - 2);
        // December belongs to the year before, so January steps back one more. In May 2024 the
        // index is 20, the year 2024; in January 2024 it is 19, the year 2023.
        if (cmbAnul->ListIndex() < 0) cmbAnul->SetListIndex(today.year() - kFirstYear - (january ? 1 : 0));
        if (cmbPTCT->ListIndex() < 0 && cmbPTCT->ListCount() > 0) cmbPTCT->SetListIndex(0);
    }
    // The handlers did not run while signals were blocked, so the fields and shared values they
    // would have set are copied here by hand.
    m_month = std::int16_t(cmbLuna->ItemData(cmbLuna->ListIndex()).toInt());
    m_year = std::int16_t(cmbAnul->ItemData(cmbAnul->ListIndex()).toInt());
    if (cmbPTCT->ListIndex() >= 0) m_codPT = cmbPTCT->ItemData(cmbPTCT->ListIndex()).toInt();
    SelectedMonth = m_month;
    SelectedYear = m_year;
    ui::LetEventsRun();
    SelectedPTCT = cmbPTCT->Text().toUpper();
}

// An index below zero is a cleared box, not a choice, and leaves the last month in force. The new
// month must be stored before RunQuery, which takes its values from the fields.
void frmContoriPTCT::monthChosen()
{
    if (cmbLuna->ListIndex() < 0) return;
    m_month = std::int16_t(cmbLuna->ItemData(cmbLuna->ListIndex()).toInt());
    SelectedMonth = m_month;
    RunQuery();
}

void frmContoriPTCT::yearChosen()
{
    if (cmbAnul->ListIndex() < 0) return;
    m_year = std::int16_t(cmbAnul->ItemData(cmbAnul->ListIndex()).toInt());
    SelectedYear = m_year;
    RunQuery();
}

void frmContoriPTCT::ptctChosen()
{
    if (cmbPTCT->ListIndex() < 0) return;
    m_codPT = cmbPTCT->ItemData(cmbPTCT->ListIndex()).toInt();
    // Set before the query because RunQuery uses this text as the heading above the chart.
    SelectedPTCT = cmbPTCT->Text().toUpper();
    RunQuery();
}

// The title depends on the circuit, so it is rebuilt before RunQuery copies it to the second
// heading. The index doubles as the circuit value.
void frmContoriPTCT::circuitPressed(int index)
{
    m_circuit = std::int16_t(index);
    SelectedKind = m_circuit;
    ReportTitle = ConsumReportTitle(m_circuit, m_chartKind);
    markPressed(cmdTip[index]);
    RunQuery();
}

// The chart kind is not part of the SQL, yet the query runs again: that is what redraws the bars
// from the other field and, through the grid's refresh, chooses the visible columns anew.
void frmContoriPTCT::chartPressed(int index)
{
    m_chartKind = std::int16_t(index);
    ReportTitle = ConsumReportTitle(m_circuit, m_chartKind);
    markPressed(cmdGRAFIC[index]);
    RunQuery();
}

// The disabled button marks the current choice and cannot be pressed twice in a row. Only the
// pressed button's own group is enabled again, so the choice in the other group stays marked.
void frmContoriPTCT::markPressed(QToolButton* pressed)
{
    const bool circuit = pressed == cmdTip[0] || pressed == cmdTip[1];
    const QList<QToolButton*> group = circuit ? QList<QToolButton*>{cmdTip[0], cmdTip[1]}
                                              : QList<QToolButton*>{cmdGRAFIC[0], cmdGRAFIC[1], cmdGRAFIC[2]};
    for (QToolButton* b : group)
        b->setEnabled(true);
    pressed->setEnabled(false);
}

// A control without a recordset counts as having no rows, so callers need no separate null test.
bool frmContoriPTCT::hasRows() const
{
    const db::Recordset rs = DataControl->Recordset();
    return rs && rs.RecordCount() > 0;
}

// Runs the procedure for the stored choices, swaps the result into DataControl and rebuilds
// headings, buttons and chart. The headings are cleared first, so a failed or empty query does not
// leave the previous choice's text above the chart.
void frmContoriPTCT::RunQuery()
{
    if (m_month == 0 || m_year == 0 || m_codPT == 0) return; // nothing chosen yet
    ui::WaitCursor wait;
    lblMesaj[0]->clear();
    lblMesaj[1]->clear();
    ServerSql = ConsumPTCTSql(m_codPT, m_year, m_month, m_circuit);
    db::Recordset rs;
    try {
        // Pass-through hands the text to the server as it stands. The local engine would not
        // understand an EXEC statement in the server's own dialect.
        rs = SqlDb.OpenRecordset(ServerSql, db::dbOpenSnapshot, db::dbSQLPassThrough);
    } catch (const VbError& e) {
        // Drops the previous rows before reporting, so the old result is not taken for the one
        // just asked for.
        showNoRows();
        ReportError(kForm, QStringLiteral("Interogare"), e.number(), e.description());
        return;
    } catch (const std::exception& e) {
        showNoRows();
        ReportError(kForm, QStringLiteral("Interogare"), 0, QString::fromLocal8Bit(e.what()));
        return;
    }
    // The new recordset goes in before the old one is closed, so the grid is never bound to a
    // closed recordset.
    db::Recordset old = DataControl->Recordset();
    DataControl->SetRecordset(rs);
    if (old) old.Close();
    ui::LetEventsRun();
    TChart1->RemoveAllSeries();
    TChart1->SetView3D(true);
    TChart1->SetChart3DPercent(25);
    TChart1->SetLegendVisible(false);
    TChart1->SetTitleVisible(false);
    // An empty result stays linked, but the report and export are switched off and no series is
    // added; the headings remain blank from the start of the method.
    if (!hasRows()) {
        cmdRaport->setEnabled(false);
        cmdExport->setEnabled(false);
        ui::FormMsgBox(this, QStringLiteral("Nu exista date pentru perioada selectata."), vbOKOnly,
                       QStringLiteral("Grafic consum contori"));
        return;
    }
    lblMesaj[0]->setText(SelectedPTCT);
    lblMesaj[1]->setText(ReportTitle + QStringLiteral(" (") + MonthNameRo(m_month, true) + u' ' +
                         QString::number(m_year) + u')');
    cmdRaport->setEnabled(true);
    cmdExport->setEnabled(true);
    drawChart();
}

// Used when the query fails. The control is unlinked before its recordset is closed, the same
// order as in RunQuery.
void frmContoriPTCT::showNoRows()
{
    db::Recordset old = DataControl->Recordset();
    DataControl->SetRecordset({});
    if (old) old.Close();
    TChart1->RemoveAllSeries();
    cmdRaport->setEnabled(false);
    cmdExport->setEnabled(false);
}

// Adds one bar per row, in row order, labelled with the meter code. Needs a recordset with at
// least one row, which RunQuery checks before calling.
void frmContoriPTCT::drawChart()
{
    chart::ChartSeries& bars = TChart1->AddSeries(chart::SeriesKind::Bar);
    bars.SetMarksVisible(false);
    db::Recordset rs = DataControl->Recordset();
    // If the result lacks the field the index is -1 and every bar is zero, but the bars and their
    // labels are still added.
    const int value = FieldIndex(rs, ConsumChartField(m_chartKind, m_circuit));
    const int code = FieldIndex(rs, QStringLiteral("COD"));
    const QColor colour = m_circuit == ciInc ? kBarColourInc : kBarColourAcm;
    db::Recordset walk = rs.Clone();
    for (walk.MoveFirst(); !walk.IsEOF(); walk.MoveNext()) {
        // An empty value is a bar of nothing, so that bars and rows stay paired.
        const Variant v = value >= 0 ? walk(value).Value() : Variant::Null();
        // The label is more than axis text: barHovered and barClicked read it back to identify the
        // meter.
        bars.Add(v.isNull() || v.isEmpty() ? 0.0 : CDbl(v), code >= 0 ? ScreenText(walk(code).Value()) : QString(),
                 colour);
    }
    walk.Close();
    // Leaves the shared recordset on its first row once the bars are drawn.
    rs.MoveFirst();
}

// Runs after each data refresh and sets every column's visibility both ways, so columns hidden for
// an earlier choice come back. Redrawing is held off until the last column is done.
void frmContoriPTCT::formatGrid()
{
    msGrid->SetRedraw(false);
    for (int c = 0; c < msGrid->Cols(); ++c)
        msGrid->SetColHidden(c, !ConsumColumnShown(c, m_chartKind, m_circuit));
    msGrid->SetRedraw(true);
}

void frmContoriPTCT::barHovered(int series, int index)
{
    if (series < 0 || index < 0) return;
    try {
        const QString label = TChart1->Series(series).Label(index);
        if (label.isEmpty()) return;
        const int row = msGrid->FindRow(label, -1, kColCod);
        // Row 0 is the header and a failed search gives no positive row, so only a real data row
        // moves the selection.
        if (row > 0) {
            msGrid->SetRow(row);
            msGrid->SetTopRow(row);
        }
    } catch (...) {
        // Following the chart is a convenience: a failure changes nothing.
    }
}

// Opens the meter behind the bar by its label, not by its position, for the month and year now
// stored. Clicks outside a bar or on one without a code do nothing.
void frmContoriPTCT::barClicked(int series, int index)
{
    if (series < 0 || index < 0 || series >= TChart1->SeriesCount()) return;
    const QString label = TChart1->Series(series).Label(index);
    if (label.isEmpty()) return;
    OpenMeterInfo(this, DataControlInfo, label, m_month, m_year, cmbPTCT->Text());
}

void frmContoriPTCT::OpenCurrentMeter()
{
    // A double-click on the header, or with no row selected, gives a row below 1 and opens
    // nothing.
    if (!hasRows() || msGrid->Row() < 1) return;
    const QString code = msGrid->TextMatrix(msGrid->Row(), kColCod);
    if (code.isEmpty()) return;
    OpenMeterInfo(this, DataControlInfo, code, m_month, m_year, cmbPTCT->Text());
}

// The chart picture is saved before the report is set up, so it shows the bars as they are at this
// moment. The rows come from the same recordset the grid displays.
void frmContoriPTCT::PrintReport()
{
    if (!hasRows()) return;
    ui::WaitCursor wait;
    SaveChartPicture(*TChart1);
    db::Recordset rs = DataControl->Recordset();
    rapPT* r = ui::SharedForm<rapPT>();
    r->setRowSource(std::make_shared<report::RecordsetSource>(rs));
    ui::LetEventsRun();
    SetupReportToolbar(*r, 100);
    r->show();
}

void frmContoriPTCT::ExportRows()
{
    if (!hasRows()) return;
    // Passes the recordset and not the grid, so the columns formatGrid hides are still part of
    // what is handed over.
    ExportRecordset(DataControl->Recordset());
}

// Each control is unlinked before its recordset is closed, so nothing stays bound to closed rows.
// A control that never received a recordset is passed over, and the method returns true either
// way.
bool frmContoriPTCT::QueryUnload()
{
    for (ui::DataControl* c : {DataControl, DataControlDate}) {
        db::Recordset rs = c->Recordset();
        c->SetRecordset({});
        if (rs) rs.Close();
    }
    return true;
}

} // namespace kalvor::metering
