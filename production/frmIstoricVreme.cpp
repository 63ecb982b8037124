/*
 * Reads outdoor temperatures for a range of months from the main server through a stored procedure
 * and shows them both as grid rows and as a bar or line chart. Form_Load() fills the period lists
 * and keeps export and print disabled until incarcaIstoricVreme() has read a recordset. That
 * recordset sits in DataControlDate, from which the grid, exporta() and imprima() take it.
 * Temperature points are labelled with the text of the Data field, and hovering over one uses that
 * label to find its grid row.
 */
#include "production/frmIstoricVreme.h"

#include "app/modDateNumber.h"
#include "app/modGlobals.h"
#include "app/modReport.h"
#include "export/exportservice.h"
#include "platform/chart/chart.h"
#include "platform/db/recordset.h"
#include "platform/sys/clock.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/toolbar.h"
#include "production/chartfile.h"
#include "production/pictures.h"
#include "production/lossreports.h"
#include "platform/ui/eventpump.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kalvor::production
{

namespace
{

constexpr int kFirstYear = 2009;
const QColor kTemperature(255, 188, 104);

// The number stored with the chosen entry, not its position in the list; 0 when nothing is chosen.
int itemData(const ui::ComboBox* list)
{
    const int i = list->ListIndex();
    return i < 0 ? 0 : list->ItemData(i).toInt();
}

// Pads to two digits: 8 gives "08", 11 stays "11".
QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

QString WeatherStationPlace()
{
    // The station stands in the supplier's town.
    return Supplier().place;
}

QString WeatherStationCode()
{
    return QStringLiteral("15292");
}

// Both ends are sent as the first day of their month: daily values from 8/2009 to 3/2010 give EXEC
// procIstoricVreme @dataStart='2009-08-01',@dataStop='2010-03-01'. The numbers go in as they come;
// neither their range nor the order of the two dates is checked here.
QString WeatherHistoryCall(bool monthly, int startMonth, int startYear, int stopMonth, int stopYear)
{
    return (monthly ? QStringLiteral("EXEC procIstoricVremeLunara ") : QStringLiteral("EXEC procIstoricVreme ")) +
           QStringLiteral("@dataStart='") + QString::number(startYear) + u'-' + twoDigits(startMonth) +
           QStringLiteral("-01',@dataStop='") + QString::number(stopYear) + u'-' + twoDigits(stopMonth) +
           QStringLiteral("-01'");
}

frmIstoricVreme::frmIstoricVreme() : KalvorForm(14505, 8385)
{
    setObjectName(QStringLiteral("frmIstoricVreme"));
    setWindowTitle(QStringLiteral("Istoric temperaturi"));
    setWindowIcon(QIcon(QPixmap::fromImage(OperatingDataPicture(64))));

    DataControlDate = new ui::DataControl(this);
    DataControlDate->setObjectName(QStringLiteral("DataControlDate"));

    ctToolBar1 = new ui::ToolBar(this);
    ctToolBar1->setObjectName(QStringLiteral("ctToolBar1"));
    const QList<QIcon> images = ViewListImages();
    // The order of the AddButton() calls sets the positions that ButtonClick reports, so it has to
    // match ToolGrafic, ToolExporta and ToolImprima. value() gives an empty icon when the list has
    // no such picture.
    ctToolBar1->AddButton(QStringLiteral("Grafic"), QStringLiteral("Afisati parametri din arhiva"), images.value(1));
    ctToolBar1->AddButton(QStringLiteral("Exporta"), QStringLiteral("Exporta datele vizualizate"), images.value(4));
    ctToolBar1->AddButton(QStringLiteral("Imprima"), QStringLiteral("Imprima un raport"), images.value(0));
    ctToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    auto* period = new QGroupBox(QStringLiteral(" Selectati perioada de afisare"), this);
    auto* grid = new QGridLayout(period);
    // Two pairs of month and year: 0 and 1 are the start, 2 and 3 the end, so even indexes hold
    // months and odd ones years.
    for (int i = 0; i < 4; ++i) {
        cmdPerioada[i] = new ui::ComboBox(period);
        cmdPerioada[i]->setObjectName(QStringLiteral("cmdPerioada_%1").arg(i));
        // Wide enough for "Septembrie" and for a four-digit year.
        cmdPerioada[i]->setMinimumWidth(i % 2 == 0 ? 90 : 60);
    }
    grid->addWidget(new QLabel(QStringLiteral("din :"), period), 0, 0);
    grid->addWidget(cmdPerioada[0], 0, 1);
    grid->addWidget(cmdPerioada[1], 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("pina in :"), period), 1, 0);
    grid->addWidget(cmdPerioada[2], 1, 1);
    grid->addWidget(cmdPerioada[3], 1, 2);
    chkLunar = new QCheckBox(QStringLiteral("Temperatura medie lunara"), this);
    chkLunar->setObjectName(QStringLiteral("chkLunar"));
    chkMedie = new QCheckBox(QStringLiteral("Afiseaza medie pe grafic"), this);
    chkMedie->setObjectName(QStringLiteral("chkMedie"));
    Label5 = new QLabel(QStringLiteral("datele incep cu august 2009 "), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label1 = new QLabel(QStringLiteral("Temperatura preluata de la statia din ") + WeatherStationPlace() +
                            QStringLiteral(" (") + WeatherStationCode() + u')',
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("font-weight: bold;"));

    GridParam = new ui::DataGrid(this);
    GridParam->setObjectName(QStringLiteral("GridParam"));
    GridParam->SetDataSource(DataControlDate);
    TChart1 = new chart::Chart(this);
    TChart1->setObjectName(QStringLiteral("TChart1"));
    TChart1->SetView3D(false);
    TChart1->SetLegendVisible(false);
    TChart1->SetTitleVisible(false);

    auto* top = new QHBoxLayout;
    top->addWidget(period);
    auto* checks = new QVBoxLayout;
    checks->addWidget(chkLunar);
    checks->addWidget(chkMedie);
    checks->addWidget(Label5);
    top->addLayout(checks);
    top->addStretch(1);
    top->addWidget(Label1, 0, Qt::AlignBottom);
    auto* body = new QHBoxLayout;
    GridParam->setFixedWidth(420);
    body->addWidget(GridParam);
    body->addWidget(TChart1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(ctToolBar1);
    layout->addLayout(top);
    layout->addLayout(body, 1);

    connect(ctToolBar1, &ui::ToolBar::ButtonClick, this, [this](int position) {
        const QString me = objectName();
        if (position == ToolGrafic)
            ui::Trap(me, QStringLiteral("incarcaIstoricVreme"), [this] { incarcaIstoricVreme(); });
        else if (position == ToolExporta)
            ui::Trap(me, QStringLiteral("ctToolBar1_ButtonClick"), [this] { exporta(); });
        else if (position == ToolImprima)
            ui::Trap(me, QStringLiteral("ctToolBar1_ButtonClick"), [this] { imprima(); });
    });
    connect(TChart1, &chart::Chart::PointHovered, this,
            [this](int series, int index) { TChart1_OnMouseEnterSeries(series, index); });
}

void frmIstoricVreme::Form_Load()
{
    ui::WaitCursor wait;
    DataControlDate->SetConnect(QStringLiteral("Access 2000;"));
    DataControlDate->SetRecordsetType(ui::vbRSTypeSnapShot);
    const QDate today = Today();
    // Both ends of the period begin at the current month, so the first reading covers just that
    // unless the user widens it. The item data is the month number, one more than the list index:
    // March has index 2 and data 3.
    for (int i : {0, 2}) {
        for (int m = 1; m <= 12; ++m)
            cmdPerioada[i]->AddItem(MonthNameRo(std::int16_t(m), false), m);
        cmdPerioada[i]->SetListIndex(today.month() - 1);
    }
    for (int i : {1, 3}) {
        FillNumberList(cmdPerioada[i], kFirstYear, std::int16_t(today.year()));
        // itemData() takes the year from the item data, so the number shown as text is stored
        // there too.
        for (int k = 0; k < cmdPerioada[i]->ListCount(); ++k)
            cmdPerioada[i]->SetItemData(k, cmdPerioada[i]->itemText(k).toInt());
        cmdPerioada[i]->SetListIndex(cmdPerioada[i]->ListCount() - 1);
    }
    // There is nothing to export or print until incarcaIstoricVreme() has a recordset.
    ctToolBar1->SetButtonEnabled(ToolExporta, false);
    ctToolBar1->SetButtonEnabled(ToolImprima, false);
}

void frmIstoricVreme::incarcaIstoricVreme()
{
    ui::WaitCursor wait;
    // The old series go before the server is asked, so a failed reading leaves an empty chart, not
    // the curve of another period.
    TChart1->RemoveAllSeries();
    TChart1->SetBottomLabelsAngle(90);
    const bool monthly = chkLunar->isChecked();
    ServerSql = WeatherHistoryCall(monthly, itemData(cmdPerioada[0]), itemData(cmdPerioada[1]),
                                   itemData(cmdPerioada[2]), itemData(cmdPerioada[3]));
    if (!SqlDb)
        throw VbError(vberr::DeviceUnavailable,
                      QStringLiteral("Istoricul temperaturilor nu a putut fi citit: serverul principal nu este "
                                     "conectat."));
    db::Recordset rs;
    try {
        // Pass-through sends the text to the server as it is, which an EXEC call in the server's
        // own dialect needs.
        rs = SqlDb.OpenRecordset(ServerSql, db::dbOpenSnapshot, db::dbSQLPassThrough);
    } catch (const VbError& e) {
        throw VbError(e.number(), QStringLiteral("Istoricul temperaturilor nu a putut fi citit de pe server.\n") +
                                      e.description());
    }
    ServerRecordset = rs;
    DataControlDate->SetRecordset(rs);
    m_loaded = true;
    ctToolBar1->SetButtonEnabled(ToolExporta, true);
    ctToolBar1->SetButtonEnabled(ToolImprima, true);
    ui::LetEventsRun();
    // BOF and EOF together mean no records. The chart then stays without a series, and MoveFirst()
    // below, an error on an empty recordset, is not reached.
    if (rs.IsBOF() && rs.IsEOF()) return;
    chart::ChartSeries& s = TChart1->AddSeries(monthly ? chart::SeriesKind::Bar : chart::SeriesKind::Line);
    s.SetMarksVisible(false);
    s.SetColor(kTemperature);
    // The clone has a current record of its own, so the walk does not drag the grid's record
    // along.
    db::Recordset walk = rs.Clone();
    // A Null mean is drawn as 0. The label is the text that TChart1_OnMouseEnterSeries() later
    // looks for in the grid.
    for (walk.MoveFirst(); !walk.IsEOF(); walk.MoveNext())
        s.Add(CDbl(Nz(walk(QStringLiteral("TempMedie")).Value(), 0.0)), CStr(walk(QStringLiteral("Data")).Value()),
              kTemperature);
    walk.Close();
    rs.MoveFirst();
    // Series 0 is the temperature series just added, the chart having been emptied at the start.
    if (chkMedie->isChecked()) TChart1->AddAverageSeries(0);
}

void frmIstoricVreme::exporta()
{
    const db::Recordset rs = DataControlDate->Recordset();
    if (rs) ExportRecordset(rs);
}

void frmIstoricVreme::imprima()
{
    ui::WaitCursor wait;
    db::Recordset rs = DataControlDate->Recordset();
    if (!rs) return;
    // The picture must be on disk before the report opens, because the reports take the chart from
    // that file; a failed save throws and no report is shown.
    SaveChartFile(*TChart1);
    const bool monthly = chkLunar->isChecked();
    ReportTitle = monthly ? QStringLiteral("MEDIE TEMPERATURI LUNARE") : QStringLiteral("ISTORIC TEMPERATURI ZILNICE");
    ui::LetEventsRun();
    if (monthly)
        ShowRapIstoricVremeMedie(rs);
    else
        ShowRapIstoricVremeZilnic(rs);
}

// Follows the mouse from chart to grid: the point's label is looked up as text, and the row found
// is scrolled to the top and made current. Negative numbers, a series no longer there and points
// without a label change nothing.
void frmIstoricVreme::TChart1_OnMouseEnterSeries(int series, int index)
{
    if (series < 0 || index < 0) return;
    ui::Trap(objectName(), QStringLiteral("TChart1_OnMouseEnterSeries()"), [this, series, index] {
        if (series >= TChart1->SeriesCount()) return;
        const QString label = TChart1->Series(series).Label(index);
        if (label.isEmpty()) return;
        const int row = GridParam->FindRow(label, -1, 0);
        if (row > 0) {
            GridParam->SetTopRow(row);
            GridParam->SetRow(row);
        }
    });
}

} // namespace kalvor::production
