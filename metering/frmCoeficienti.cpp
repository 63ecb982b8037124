#include "metering/frmCoeficienti.h"

#include "app/CJetLinkedTables.h"
#include "app/modDateNumber.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modMain.h"
#include "app/modReport.h"
#include "export/exportservice.h"
#include "metering/modMonthFolders.h"
#include "metering/rapCoeficienti.h"
#include "platform/chart/chart.h"
#include "platform/db/dao.h"
#include "platform/report/recordsetsource.h"
#include "platform/sys/clock.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/findbox.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace kalvor::metering
{

namespace
{

constexpr int kFirstYear = 2003;

const QString kForm = QStringLiteral("frmCoeficienti");

// Grid columns of the coefficient query.
enum Col { colNivel = 0, colTip = 1, colCod = 2 };
const int kGcalColumns[] = {4, 8, 12, 13, 17, 18};
const int kWholeColumns[] = {5, 9, 11, 14};

QToolButton* PictureButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon,
                           const QString& tip)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(parent->style()->standardIcon(icon));
    b->setIconSize(QSize(24, 24));
    b->setToolTip(tip);
    return b;
}

// The report windows' default instances.
template <class R> R* DefaultReport()
{
    static QPointer<R> instance;
    if (!instance) instance = new R();
    return instance.data();
}

} // namespace

bool BarForRow(int chartKind, const Variant& tip, const Variant& coefApa, const Variant& coefInc,
               CoefBar& bar)
{
    const QString t = ScreenText(tip);
    Variant value = coefApa;
    if (t == QLatin1String("INC")) {
        if (chartKind == ckAcm) return false;
        value = coefInc;
        bar.color = kBarInc;
    } else if (t == QLatin1String("ACM")) {
        if (chartKind == ckInc) return false;
        bar.color = kBarAcm;
    } else {
        bar.color = kBarOther;
    }
    if (value.isNull() || value.isEmpty()) return false;
    bar.value = CDbl(value);
    return true;
}

frmCoeficienti::frmCoeficienti() : KalvorForm(16500, 9825)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Coeficienti facturare"));

    DataPTCT = new ui::DataControl(this);
    DataPTCT->setObjectName(QStringLiteral("DataPTCT"));
    DataControl = new ui::DataControl(this);
    DataControl->setObjectName(QStringLiteral("DataControl"));

    // The left column: the month, the PT / CT list, the chart kind and the
    // buttons, each in its frame.
    auto* data = new QGroupBox(QStringLiteral("Selectati data "), this);
    data->setObjectName(QStringLiteral("fraData"));
    lblLuna = new QLabel(QStringLiteral("Luna :"), data);
    cmbLuna = new ui::ComboBox(data);
    cmbLuna->setObjectName(QStringLiteral("cmbLuna"));
    cmbLuna->SetColumns({QStringLiteral("Nr"), QStringLiteral("Luna")});
    cmbLuna->SetTextColumn(1);
    auto* lblAnul = new QLabel(QStringLiteral("Anul :"), data);
    cmbAnul = new ui::ComboBox(data);
    cmbAnul->setObjectName(QStringLiteral("cmbAnul"));
    auto* dataLayout = new QFormLayout(data);
    dataLayout->addRow(lblLuna, cmbLuna);
    dataLayout->addRow(lblAnul, cmbAnul);

    auto* plants = new QGroupBox(QStringLiteral("Selectati PT / CT "), this);
    plants->setObjectName(QStringLiteral("fraPTCT"));
    auto* lblFind = new QLabel(QStringLiteral("Cauta ..."), plants);
    txtFind = new QLineEdit(plants);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->setToolTip(QStringLiteral("Enter incarca coeficientii PT / CT-ului selectat"));
    lblFind->setBuddy(txtFind);
    gridPTCT = new ui::DataGrid(plants);
    gridPTCT->setObjectName(QStringLiteral("gridPTCT"));
    gridPTCT->SetDataSource(DataPTCT);
    gridPTCT->SetExtendLastCol(true);
    auto* plantsLayout = new QVBoxLayout(plants);
    auto* find = new QHBoxLayout;
    find->addWidget(lblFind);
    find->addWidget(txtFind, 1);
    plantsLayout->addLayout(find);
    plantsLayout->addWidget(gridPTCT, 1);

    msGrid = new ui::DataGrid(this);
    msGrid->setObjectName(QStringLiteral("msGrid"));
    msGrid->SetDataSource(DataControl);

    TChart1 = new chart::Chart(this);
    TChart1->setObjectName(QStringLiteral("TChart1"));
    TChart1->SetLegendVisible(false);
    TChart1->SetTitleVisible(false);

    auto* grafic = new QGroupBox(QStringLiteral("Tip grafic - Export "), this);
    grafic->setObjectName(QStringLiteral("fraGrafic"));
    auto* graficLayout = new QHBoxLayout(grafic);
    auto* options = new QVBoxLayout;
    auto* kinds = new QButtonGroup(this);
    const char* captions[] = {"ACM + INC", "ACM", "INC"};
    for (int i = 0; i < 3; ++i) {
        optGrafic[i] = new QRadioButton(QString::fromLatin1(captions[i]), grafic);
        optGrafic[i]->setObjectName(QStringLiteral("optGrafic_%1").arg(i));
        kinds->addButton(optGrafic[i], i);
        options->addWidget(optGrafic[i]);
    }
    connect(kinds, &QButtonGroup::idClicked, this, &frmCoeficienti::chartKindClicked);

    cmbCoef = PictureButton(grafic, "cmbCoef", QStyle::SP_FileDialogListView,
                            QStringLiteral("Coeficienti lunari - toate PT / CT"));
    cmdRaport = PictureButton(grafic, "cmdRaport", QStyle::SP_FileDialogDetailedView,
                              QStringLiteral("Raport coeficienti PT / CT"));
    cmdExport = PictureButton(grafic, "cmdExport", QStyle::SP_DialogSaveButton,
                              QStringLiteral("Exporta informatiile afisate"));
    graficLayout->addLayout(options, 1);
    for (QToolButton* b : {cmbCoef, cmdRaport, cmdExport}) graficLayout->addWidget(b, 0, Qt::AlignBottom);

    auto* left = new QVBoxLayout;
    left->addWidget(data);
    left->addWidget(plants, 1);
    left->addWidget(grafic);

    // The chart at the top right; the grid across the whole width below.
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(left, 0, 0);
    layout->addWidget(TChart1, 0, 1);
    layout->addWidget(msGrid, 1, 0, 1, 2);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(0, 3); // room for the PT / CT list
    layout->setRowStretch(1, 2);
    for (QGroupBox* frame : {data, plants, grafic}) frame->setFixedWidth(3465 / 15);

    m_find = new ui::FindBox(txtFind, gridPTCT, 1);
    connect(txtFind, &QLineEdit::returnPressed, this, &frmCoeficienti::LoadCoefficients);
    connect(gridPTCT, &ui::DataGrid::DblClick, this, &frmCoeficienti::LoadCoefficients);
    connect(msGrid, &ui::DataGrid::AfterDataRefresh, this, &frmCoeficienti::formatGrid);
    connect(cmbLuna, &QComboBox::currentIndexChanged, this, &frmCoeficienti::monthChanged);
    connect(cmbAnul, &QComboBox::currentIndexChanged, this, &frmCoeficienti::yearChanged);
    connect(TChart1, &chart::Chart::PointHovered, this, &frmCoeficienti::chartPointEntered);
    connect(cmdRaport, &QToolButton::clicked, this, &frmCoeficienti::PrintReport);
    connect(cmbCoef, &QToolButton::clicked, this, &frmCoeficienti::PrintMonthReport);
    connect(cmdExport, &QToolButton::clicked, this, &frmCoeficienti::ExportRows);
}

void frmCoeficienti::Form_Load()
{
    ui::WaitCursor wait;
    m_loading = true;
    for (ui::DataControl* c : {DataPTCT, DataControl}) {
        c->SetConnect(QStringLiteral("Access 2000;") + LocalDbConnect());
        c->SetRecordsetType(ui::vbRSTypeSnapShot);
    }
    DataPTCT->SetRecordSource(
        QStringLiteral("SELECT Cod,Denumire,Sector FROM nomptct WHERE Valabil=True ORDER BY Denumire"));
    DataPTCT->Refresh();
    gridPTCT->SetColWidth(0, 600);
    gridPTCT->SetColWidth(2, 600);
    gridPTCT->WidenColToFit(2); // the heading "SECTOR" is wider than the sectors
    // The lists' items carry the month and the year as their data.
    FillMonthList(cmbLuna);
    FillNumberList(cmbAnul, kFirstYear, std::int16_t(Today().year()));
    cmbLuna->setEnabled(true);
    cmbAnul->setEnabled(true);
    m_linkName = QStringLiteral("coef");
    optGrafic[ckAcmInc]->setChecked(true);
    chartKindClicked(ckAcmInc);
}

void frmCoeficienti::Form_Activate()
{
    if (cmbLuna->ListCount() == 0) return; // not loaded
    if (cmbLuna->ListIndex() < 0) {
        const QDate today = Today();
        if (today.month() == 1) {
            cmbLuna->SetListIndex(11);
            if (cmbAnul->ListIndex() < 0) cmbAnul->SetListIndex(today.year() - kFirstYear - 1);
        } else {
            cmbLuna->SetListIndex(today.month() - 2);
            if (cmbAnul->ListIndex() < 0) cmbAnul->SetListIndex(today.year() - kFirstYear);
        }
    }
    m_month = std::int16_t(cmbLuna->ItemData(cmbLuna->ListIndex()).toInt());
    m_year = std::int16_t(cmbAnul->ItemData(cmbAnul->ListIndex()).toInt());
    SelectedMonth = m_month;
    SelectedYear = m_year;
    ui::LetEventsRun();
    openMonth();
    m_loading = false;
    txtFind->setFocus();
}

void frmCoeficienti::openMonth()
{
    m_folder = MonthFolderPath(m_month, m_year, true);
    if (LinkMonthTables(m_folder, m_month, m_year, {m_linkName})) return;
    // The rows on screen belong to another month: they go, with their chart.
    db::Recordset rs = DataControl->Recordset();
    DataControl->SetRecordset({});
    if (rs) rs.Close();
    msGrid->Subtotal(ui::flexSTClear);
    TChart1->RemoveAllSeries();
    txtFind->setFocus();
}

void frmCoeficienti::monthChanged()
{
    if (m_loading || cmbLuna->ListIndex() < 0) return;
    m_month = std::int16_t(cmbLuna->ItemData(cmbLuna->ListIndex()).toInt());
    SelectedMonth = m_month;
    openMonth();
}

void frmCoeficienti::yearChanged()
{
    if (m_loading || cmbAnul->ListIndex() < 0) return;
    m_year = std::int16_t(cmbAnul->ItemData(cmbAnul->ListIndex()).toInt());
    SelectedYear = m_year;
    openMonth();
}

void frmCoeficienti::chartKindClicked(int kind)
{
    m_chartKind = std::int16_t(kind);
    SelectedKind = m_chartKind;
}

bool frmCoeficienti::coefLinked() const
{
    if (LocalDb.IsNothing()) return false;
    CJetLinkedTables manager;
    manager.SetDatabase(LocalDb);
    return manager.IsTableLinked(m_linkName);
}

bool frmCoeficienti::hasRows() const
{
    const db::Recordset rs = DataControl->Recordset();
    return rs && rs.RecordCount() > 0;
}

void frmCoeficienti::LoadCoefficients()
{
    if (!DataPTCT->HasCurrentRecord() || !coefLinked()) return;
    ui::WaitCursor wait;
    const db::Recordset ptct = DataPTCT->Recordset();
    SelectedPTCT = ScreenText(ptct(QStringLiteral("Denumire")).Value());
    LocalSql = QStringLiteral("SELECT nivel,Tip,Cod,den_pt AS Denumire,consum_abo AS Consum,"
                              "nr_pers AS Pers,ore_apa AS Ore,coef_gch AS CoefApa,apa_as,ag_rob AS Rob,"
                              "consum_ag2 AS ConsRob,ag_pers,consum_ag1 AS ConsPers,apa_ag,mp,ore_inc,"
                              "coef_gcmp AS CoefInc,inc_as,inc_ag ") +
               QStringLiteral("FROM ") + m_linkName + u' ' + QStringLiteral("WHERE pt=") +
               CStr(CLng(ptct(QStringLiteral("Cod")).Value())) + u' ' +
               QStringLiteral("ORDER BY nivel,tip,den_pt");
    DataControl->SetRecordSource(LocalSql);
    try {
        DataControl->Refresh();
    } catch (const VbError& e) {
        TChart1->RemoveAllSeries();
        ReportError(kForm, QStringLiteral("LoadCoefficients"), e.number(), e.description());
        return;
    }
    UpdateTotals();
    DrawChart();
}

void frmCoeficienti::formatGrid()
{
    if (msGrid->Cols() <= colCod) return;
    msGrid->SetRedraw(false);
    msGrid->SetColWidth(colNivel, 500);
    msGrid->SetColHidden(colTip, true);
    msGrid->SetMergeCells(ui::flexMergeFree);
    msGrid->SetMergeCol(colCod, true);
    msGrid->SetRedraw(true);
}

void frmCoeficienti::UpdateTotals()
{
    msGrid->Subtotal(ui::flexSTClear);
    if (!hasRows()) return;
    msGrid->SetSubtotalPosition(ui::flexSTBelow);
    const QColor back(247, 92, 70), white(Qt::white);
    for (int c : kGcalColumns)
        msGrid->Subtotal(ui::flexSTSum, -1, c, QStringLiteral("##0.#####0"), back, white);
    for (int c : kWholeColumns)
        msGrid->Subtotal(ui::flexSTSum, -1, c, QStringLiteral("##0"), back, white);
    const int last = msGrid->Rows() - 1;
    msGrid->SetTextMatrix(last, colNivel, QStringLiteral("TOTAL"));
    msGrid->ShowCell(last, 1);
    msGrid->AutoSize(0, msGrid->Cols() - 1);
}

void frmCoeficienti::DrawChart()
{
    TChart1->RemoveAllSeries();
    chart::ChartSeries& bars = TChart1->AddSeries(chart::SeriesKind::Bar);
    bars.SetMarksVisible(false);
    TChart1->SetView3D(true);
    TChart1->SetChart3DPercent(10);
    TChart1->SetBottomLabelsAngle(90);
    TChart1->SetLegendVisible(false);
    TChart1->SetTitleVisible(false);
    if (!DataControl->HasCurrentRecord()) return;
    db::Recordset rs = DataControl->Recordset();
    db::Recordset walk = rs.Clone();
    for (walk.MoveFirst(); !walk.IsEOF(); walk.MoveNext()) {
        CoefBar bar;
        if (BarForRow(m_chartKind, walk(QStringLiteral("Tip")).Value(), walk(QStringLiteral("CoefApa")).Value(),
                      walk(QStringLiteral("CoefInc")).Value(), bar))
            bars.Add(bar.value, ScreenText(walk(QStringLiteral("Cod")).Value()), bar.color);
    }
    walk.Close();
    rs.MoveFirst();
}

void frmCoeficienti::chartPointEntered(int series, int index)
{
    if (series < 0 || index < 0) return;
    try {
        const QString label = TChart1->Series(series).Label(index);
        if (label.isEmpty()) return;
        const int row = msGrid->FindRow(label, -1, colCod);
        if (row > 0) {
            msGrid->SetRow(row);
            msGrid->SetTopRow(row);
        }
    } catch (...) {
        // Following the chart is a convenience: a failure changes nothing.
    }
}

void frmCoeficienti::PrintReport()
{
    if (!hasRows()) return;
    ui::WaitCursor wait;
    SaveChartPicture(*TChart1);
    db::Recordset rs = DataControl->Recordset();
    rapCoeficienti* r = DefaultReport<rapCoeficienti>();
    r->setRowSource(std::make_shared<report::RecordsetSource>(rs));
    SetupReportToolbar(*r, 100);
    r->show();
}

void frmCoeficienti::PrintMonthReport()
{
    if (!coefLinked()) return;
    ui::WaitCursor wait;
    db::Recordset rs;
    try {
        rs = LocalDb.OpenRecordset(MonthReportSql(m_chartKind), db::dbOpenSnapshot);
    } catch (const VbError& e) {
        ReportError(kForm, QStringLiteral("cmbCoef_Click"), e.number(), e.description());
        return;
    }
    if (rs.RecordCount() == 0) {
        rs.Close();
        return;
    }
    rs.MoveFirst();
    rapCoeficientiTotal* r = DefaultReport<rapCoeficientiTotal>();
    r->setRowSource(std::make_shared<report::RecordsetSource>(rs));
    SetupReportToolbar(*r, 100);
    r->show();
}

void frmCoeficienti::ExportRows()
{
    if (!hasRows()) return;
    ExportRecordset(DataControl->Recordset());
}

bool frmCoeficienti::QueryUnload()
{
    for (ui::DataControl* c : {DataControl, DataPTCT}) {
        db::Recordset rs = c->Recordset();
        c->SetRecordset({});
        if (rs) rs.Close();
    }
    return true;
}

} // namespace kalvor::metering
