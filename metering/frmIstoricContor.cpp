/*
 * Shows the monthly history of one meter as a chart and a grid, and estimates its next index from
 * a mean coefficient over several years. Moving in the meter list only records the meter;
 * IncarcaIstoric, started by Enter, a double click, a view button or a change of years, loads the
 * rows and the means, draws the chart and ends with the estimate. Once its query succeeds it
 * copies meter, circuit and view to m_shown, which grid layout, printing and estimate read instead
 * of the list's row. Form_Activate sets the months the estimate uses, so it must run before a
 * load.
 */
#include "metering/frmIstoricContor.h"

#include "app/frmLoad.h"
#include "app/modDB.h"
#include "app/modDateNumber.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modMain.h"
#include "app/modReport.h"
#include "app/modServer.h"
#include "export/exportservice.h"
#include "metering/frmInfo.h"
#include "metering/rapPT.h"
#include "platform/chart/chart.h"
#include "platform/db/dao.h"
#include "platform/db/sqlliteral.h"
#include "platform/report/recordsetsource.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbruntime.h"
#include "platform/sys/vbformat.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/enterkey.h"
#include "platform/ui/findbox.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/eventpump.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

namespace kalvor::metering
{

namespace
{

// Serves both as the object name of the form and as the source named in its error reports.
const QString kForm = QStringLiteral("frmIstoricContor");
// Indexed by the view number, which ToolbarButton gets as button position less one, so this order
// must stay that of the first three toolbar buttons.
const char* const kViewNames[] = {"Coeficienti", "Consum inregistrat", "Consum facturat"};

// Line colours by view and circuit.
const QColor kLineAcm(64, 126, 229);
const QColor kLineInc(255, 0, 0);
const QColor kTemperature(250, 150, 0);

QString TextOf(const Variant& v)
{
    return ScreenText(v);
}

// Null and empty both become 0, so the result cannot tell a missing value from a real zero. The
// estimate relies on that, as a coefficient of 0 marks a register to skip; the chart tests for
// null itself, because there a zero is a point and a null is a gap.
double NumberOf(const Variant& v)
{
    return v.isNull() || v.isEmpty() ? 0.0 : CDbl(v);
}

// Compares names without regard to case and answers -1 for an absent column. IncarcaIstoric tests
// that value before reading a plotted or estimate column, so a result without it gives gaps or
// zeros rather than an error.
int FieldIndex(const db::Recordset& rs, const QString& name)
{
    for (int i = 0; i < rs.Fields().Count(); ++i)
        if (rs.Fields()[i].Name().compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Both consumption views read one column whatever the circuit; only the coefficient view has a
// column for each circuit.
QString PlottedField(int view, int circuit)
{
    if (view == hvConsum) return QStringLiteral("CONS_PT2");
    if (view == hvFacturat) return QStringLiteral("CONSUM_ABO");
    return circuit == 0 ? QStringLiteral("COEF_GCH") : QStringLiteral("COEF_GCMP");
}

// Builds a read-only box for a computed or looked-up figure. The figures the user may type over
// are line edits instead, txtGcal and txtIndex.
QLabel* ValueLabel(QWidget* parent, const QString& name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(60);
    l->setFixedHeight(20);
    return l;
}

} // namespace

// Decides by fixed column number, so it depends on the column order of the history query. Circuit
// 0 in the billed view shows 22, 23, 25 and 28; circuit 1 in either other view shows 24, 26, 27,
// 29 and 36. The period column and those after 36 are shown in both cases.
bool HistoryColumnShown(int col, int circuit, int view)
{
    if (col == kHistPeriod || col > 36) return true;
    if (col < 1) return false;
    const QList<int> every = circuit == 0 ? QList<int>{23, 25, 28} : QList<int>{24, 26, 29, 36};
    if (every.contains(col)) return true;
    return col == (view == hvFacturat ? 22 : 27);
}

// The month before the given one. January goes back over the year: 1 and 2025 give 12.2024, while
// 7 and 2025 give 6.2025.
MonthYear CalculationMonth(int todayMonth, int todayYear)
{
    if (todayMonth == 1) return {12, std::int16_t(todayYear - 1)};
    return {std::int16_t(todayMonth - 1), std::int16_t(todayYear)};
}

// Two months before the given one, by applying the one-month step twice so that the change of year
// is handled in one place: February 2025 gives January 2025, then December 2024.
MonthYear ReferenceMonth(int todayMonth, int todayYear)
{
    const MonthYear calc = CalculationMonth(todayMonth, todayYear);
    return CalculationMonth(calc.month, calc.year);
}

// Reads the month before the first dot and the year from the last four characters, so "3.2024"
// gives 3 and 2024. Text that does not fit gives an empty result, which AfiseazaInfoContor
// recognises by its month of 0.
MonthYear PeriodOf(const QString& period)
{
    const QString t = period.trimmed();
    const int dot = t.indexOf(u'.');
    // The shortest period is six characters, as "3.2024", and a dot at position 0 would leave no
    // month to read.
    if (dot < 1 || t.size() < 6) return {};
    bool okMonth = false, okYear = false;
    const int month = t.left(dot).toInt(&okMonth);
    const int year = t.right(4).toInt(&okYear);
    if (!okMonth || !okYear || month < 1 || month > 12 || year < 1900) return {};
    return {std::int16_t(month), std::int16_t(year)};
}

// The code travels as a quoted literal, so a quote inside it is doubled: A'1 is sent as 'A''1'. A
// single one would end the literal early.
QString HistorySql(const QString& meterCode)
{
    return QStringLiteral("EXEC procGraficIstoricContorVreme ") + QStringLiteral("@codKET='") + QString(meterCode).replace(u'\'', QStringLiteral("''")) + u'\'';
}

QString MeanCoefficientsSql(const QString& meterCode, int years)
{
    return QStringLiteral("EXEC procConsumMediuAni ") + QStringLiteral("@codKET=") + meterCode + u',' +
           QStringLiteral("@Ani=") + QString::number(years);
}

// Expected consumption is mean coefficient times hours times units; divided by the register's
// coefficient it becomes a step of the index. With m 0.0001, h 720, u 1000, c 0.5 and n 1000, e is
// 72 and the step 144, so the new index is 1144 and the previous one 856. The old indices in v
// take no part.
EstimateResult Estimate(const EstimateInput& in)
{
    EstimateResult r;
    // Hours times units in 64 bits: a large plant's square metres times a
    // month's hours pass 2^31.
    const std::int64_t hu = std::int64_t(in.h) * std::int64_t(in.u);
    // With no mean, no hours or no units, e keeps its initial value and the test below ends the
    // estimate without a register.
    if (in.m != 0 && hu != 0) r.e = in.m * double(hu);
    int k = 0;
    // Searches from the third register down and stops at the first coefficient that is not zero,
    // so the highest register in use wins: coefficients 0.5, 0.2 and 0 choose register 2. k counts
    // from 1, leaving 0 free to mean none.
    for (int i = 2; i >= 0 && k == 0; --i)
        if (in.c[i] != 0) k = i + 1;
    if (k == 0 || r.e == 0) return r; // nothing to estimate with: no register
    const double n = in.n[k - 1], c = in.c[k - 1];
    r.reg = std::int16_t(k);
    // Both directions start from the same known index n: forward when n is the old reading,
    // backward when n is the new one. ShowEstimate picks one by chkIndex. The division is sound
    // because k was chosen for a coefficient other than 0.
    r.newIndex = r.e / c + n;
    r.prevIndex = n - r.e / c;
    // The precision is taken from the known index, so that the estimated one is written like it.
    r.decimals = CountDecimals(n);
    return r;
}

// Creates the widgets, lays them out and connects the signals last, so that nothing set up on the
// way runs a handler. No data is read here; Form_Load does that.
frmIstoricContor::frmIstoricContor() : KalvorForm(13020, 8595)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Istoric consumuri lunare contori PT/CT"));

    DataControl = new ui::DataControl(this);
    DataControl->setObjectName(QStringLiteral("DataControl"));
    DataControlDate = new ui::DataControl(this);
    DataControlDate->setObjectName(QStringLiteral("DataControlDate"));
    DataMedieAn = new ui::DataControl(this);
    DataMedieAn->setObjectName(QStringLiteral("DataMedieAn"));
    DataControlInfo = new ui::DataControl(this);
    DataControlInfo->setObjectName(QStringLiteral("DataControlInfo"));

    // The meter list at the left.
    auto* label2 = new QLabel(QStringLiteral("Selectati contorul "), this);
    label2->setObjectName(QStringLiteral("Label2"));
    gridKET = new ui::DataGrid(this);
    gridKET->setObjectName(QStringLiteral("gridKET"));
    gridKET->SetDataSource(DataControlDate);
    // The meter list takes what the estimate panel leaves: that panel's three
    // groups need their whole width, or their titles and boxes are cut.
    gridKET->setMinimumWidth(180);
    auto* lblFind = new QLabel(QStringLiteral("Contor ..."), this);
    lblFind->setObjectName(QStringLiteral("lblFind"));
    txtFind = new QLineEdit(this);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    lblFind->setBuddy(txtFind);
    cmdCaut = new QToolButton(this);
    cmdCaut->setObjectName(QStringLiteral("cmdCaut"));
    cmdCaut->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    cmdCaut->setToolTip(QStringLiteral("Cauta contorul dupa denumire"));
    auto* findRow = new QHBoxLayout;
    findRow->addWidget(txtFind, 1);
    findRow->addWidget(cmdCaut);
    auto* left = new QVBoxLayout;
    left->addWidget(label2);
    left->addWidget(gridKET, 1);
    left->addWidget(lblFind);
    left->addLayout(findRow);

    // The history at the right: toolbar, headings, chart and grid.
    ctToolBar1 = new ui::ToolBar(this);
    ctToolBar1->setObjectName(QStringLiteral("ctToolBar1"));
    // ToolbarButton receives positions counted from 1 with the separators included: the views are
    // 1 to 3, print 5, export 6 and information 8. Adding or moving an entry here means changing
    // the switch there and the SetButtonEnabled calls.
    ctToolBar1->AddButton(QStringLiteral("&Coeficienti"), QStringLiteral("Grafic coeficienti Gcal/ore/[pers;mp]"),
                          style()->standardIcon(QStyle::SP_FileDialogInfoView));
    ctToolBar1->AddButton(QStringLiteral("&Consum"), QStringLiteral("Grafic consum inregistrat"),
                          style()->standardIcon(QStyle::SP_FileDialogContentsView));
    ctToolBar1->AddButton(QStringLiteral("&Facturat"), QStringLiteral("Grafic consum facturat"),
                          style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    ctToolBar1->AddSeparator();
    ctToolBar1->AddButton(QStringLiteral("&Imprimare"), QStringLiteral("Listare / Vizualizare raport"),
                          style()->standardIcon(QStyle::SP_FileDialogListView));
    ctToolBar1->AddButton(QStringLiteral("&Export"), QStringLiteral("Exporta datele"),
                          style()->standardIcon(QStyle::SP_DialogSaveButton));
    ctToolBar1->AddSeparator();
    ctToolBar1->AddButton(QStringLiteral("&Info"), QStringLiteral("Abonatii si indexii contorului in luna aleasa"),
                          style()->standardIcon(QStyle::SP_MessageBoxInformation));
    // Print and export stay disabled until IncarcaIstoric has loaded a first history.
    ctToolBar1->SetButtonEnabled(5, false);
    ctToolBar1->SetButtonEnabled(6, false);

    for (int i = 0; i < 2; ++i) {
        lblMesaj[i] = new QLabel(this);
        lblMesaj[i]->setObjectName(QStringLiteral("lblMesaj_%1").arg(i));
        lblMesaj[i]->setAlignment(Qt::AlignCenter);
        QFont f = lblMesaj[i]->font();
        f.setBold(true);
        lblMesaj[i]->setFont(f);
    }
    lblMesaj[0]->setStyleSheet(QStringLiteral("color: #000080"));
    chkTemperatura = new QCheckBox(QStringLiteral("Afiseaza temperatura grafic"), this);
    chkTemperatura->setObjectName(QStringLiteral("chkTemperatura"));
    chkMedie = new QCheckBox(QStringLiteral("Afiseaza medie pe grafic"), this);
    chkMedie->setObjectName(QStringLiteral("chkMedie"));
    auto* checks = new QHBoxLayout;
    checks->addWidget(chkTemperatura);
    checks->addWidget(chkMedie);
    checks->addStretch(1);

    TChart1 = new chart::Chart(this);
    TChart1->setObjectName(QStringLiteral("TChart1"));
    TChart1->SetBottomLabelsAngle(90);
    TChart1->SetValueTips(true);
    msGrid = new ui::DataGrid(this);
    msGrid->setObjectName(QStringLiteral("msGrid"));
    msGrid->SetDataSource(DataControl);

    // The estimate panel.
    auto* lblMedie = new QLabel(QStringLiteral("Aproximare consum mediu pe ultimii ani"), this);
    lblMedie->setObjectName(QStringLiteral("lblMedie"));
    {
        QFont f = lblMedie->font();
        f.setBold(true);
        lblMedie->setFont(f);
    }
    auto* grp1 = new QGroupBox(QStringLiteral(" 1. Selectati pe cati ani calculez media"), this);
    cmbMedieAni = new ui::ComboBox(grp1);
    cmbMedieAni->setObjectName(QStringLiteral("cmbMedieAni"));
    // Each entry holds both columns in one text, parted by a line break; the box itself shows the
    // second, the wording, while the number of years is kept as item data.
    cmbMedieAni->SetColumns({QStringLiteral("Nr"), QStringLiteral("Ani")});
    cmbMedieAni->SetTextColumn(1);
    GridMedieAni = new ui::DataGrid(grp1);
    GridMedieAni->setObjectName(QStringLiteral("GridMedieAni"));
    GridMedieAni->SetDataSource(DataMedieAn);
    GridMedieAni->setFixedHeight(96);
    // The position in this array is the value kept in m_copyOption: 0 copies the index, 1 the
    // consumption.
    optAproximare[0] = new QRadioButton(QStringLiteral("Memoreaza Index"), grp1);
    optAproximare[1] = new QRadioButton(QStringLiteral("Memoreaza consum"), grp1);
    for (int i = 0; i < 2; ++i)
        optAproximare[i]->setObjectName(QStringLiteral("optAproximare_%1").arg(i));
    chkIndex = new QCheckBox(QStringLiteral("Index anterior"), grp1);
    chkIndex->setObjectName(QStringLiteral("chkIndex"));
    auto* g1 = new QGridLayout(grp1);
    g1->addWidget(new QLabel(QStringLiteral("Ani "), grp1), 0, 0);
    g1->addWidget(cmbMedieAni, 0, 1);
    g1->addWidget(GridMedieAni, 1, 0, 1, 2);
    g1->addWidget(optAproximare[0], 2, 0, 1, 2);
    g1->addWidget(optAproximare[1], 3, 0, 1, 2);
    g1->addWidget(chkIndex, 4, 0, 1, 2);
    g1->setColumnStretch(1, 1); // the years list takes the width beside "Ani "

    auto* grp2 = new QGroupBox(QStringLiteral(" 2. Informatii de calcul"), this);
    auto* g2 = new QGridLayout(grp2);
    const char* inputs[] = {"Ore", "Mp / Pers", "Coeficient mediu de calcul "};
    for (int i = 0; i < 3; ++i) {
        Label4[i] = ValueLabel(grp2, QStringLiteral("Label4_%1").arg(i));
        if (i < 2) {
            g2->addWidget(new QLabel(QString::fromLatin1(inputs[i]), grp2), i, 0, 1, 3);
            g2->addWidget(Label4[i], i, 3);
        } else {
            // A small coefficient takes a dozen figures: its box has a row
            // of its own under its caption.
            g2->addWidget(new QLabel(QString::fromLatin1(inputs[i]), grp2), 2, 0, 1, 4);
            g2->addWidget(Label4[i], 3, 1, 1, 3);
        }
    }
    g2->addWidget(new QLabel(QStringLiteral("Coeficient"), grp2), 4, 1);
    g2->addWidget(new QLabel(QStringLiteral("Index vechi"), grp2), 4, 2);
    g2->addWidget(new QLabel(QStringLiteral("Index nou"), grp2), 4, 3);
    auto* grp3 = new QGroupBox(QStringLiteral(" 3. Calcul consum si Index"), this);
    // Entries 0 to 2 are the meter's three registers, laid out here as rows of the second group.
    // Entry 3 belongs to the third group, shows the register chosen by the estimate and is placed
    // by that group's own grid below.
    for (int i = 0; i < 4; ++i) {
        QWidget* parent = i < 3 ? grp2 : grp3;
        lblCoefTrs[i] = ValueLabel(parent, QStringLiteral("lblCoefTrs_%1").arg(i));
        lblIndexV[i] = ValueLabel(parent, QStringLiteral("lblIndexV_%1").arg(i));
        lblIndexN[i] = ValueLabel(parent, QStringLiteral("lblIndexN_%1").arg(i));
        if (i < 3) {
            g2->addWidget(new QLabel(QString::number(i + 1), grp2), 5 + i, 0);
            g2->addWidget(lblCoefTrs[i], 5 + i, 1);
            g2->addWidget(lblIndexV[i], 5 + i, 2);
            g2->addWidget(lblIndexN[i], 5 + i, 3);
        }
    }
    txtGcal = new QLineEdit(grp3);
    txtGcal->setObjectName(QStringLiteral("txtGcal"));
    txtGcal->setAlignment(Qt::AlignRight);
    txtGcal->setMinimumWidth(70);
    txtIndex = new QLineEdit(grp3);
    txtIndex->setObjectName(QStringLiteral("txtIndex"));
    txtIndex->setAlignment(Qt::AlignRight);
    txtIndex->setMinimumWidth(70);
    lblGcalCalculat = ValueLabel(grp3, QStringLiteral("lblGcalCalculat"));
    cmdRecalculare = new QToolButton(grp3);
    cmdRecalculare->setObjectName(QStringLiteral("cmdRecalculare"));
    cmdRecalculare->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    cmdRecalculare->setToolTip(QStringLiteral("Recalculeaza consumul pentru indexul introdus"));
    auto* g3 = new QGridLayout(grp3);
    g3->addWidget(new QLabel(QStringLiteral("Gcal"), grp3), 0, 0);
    g3->addWidget(txtGcal, 0, 1);
    g3->addWidget(new QLabel(QStringLiteral("Index"), grp3), 1, 0);
    g3->addWidget(txtIndex, 1, 1);
    g3->addWidget(cmdRecalculare, 1, 2);
    g3->addWidget(new QLabel(QStringLiteral("Coeficient"), grp3), 2, 0);
    g3->addWidget(lblCoefTrs[3], 2, 1);
    g3->addWidget(new QLabel(QStringLiteral("Index vechi"), grp3), 3, 0);
    g3->addWidget(lblIndexV[3], 3, 1);
    g3->addWidget(new QLabel(QStringLiteral("Index nou"), grp3), 4, 0);
    g3->addWidget(lblIndexN[3], 4, 1);
    g3->addWidget(new QLabel(QStringLiteral("Gcal calculat"), grp3), 5, 0);
    g3->addWidget(lblGcalCalculat, 5, 1);

    // The first group's title is wider than its boxes.
    grp1->setMinimumWidth(grp1->fontMetrics().horizontalAdvance(grp1->title()) + 16);
    for (QGroupBox* g : {grp1, grp2, grp3}) {
        g->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
        // Tight margins: the three groups share the width beside the meter list.
        auto* grid = static_cast<QGridLayout*>(g->layout());
        grid->setContentsMargins(4, 4, 4, 4);
        grid->setHorizontalSpacing(4);
        grid->setVerticalSpacing(2);
    }
    // Each group is as wide as its title and boxes; what is left goes to the
    // calculation details.
    auto* panel = new QHBoxLayout;
    panel->addWidget(grp1);
    panel->addWidget(grp2, 1);
    panel->addWidget(grp3);

    auto* right = new QVBoxLayout;
    right->setSpacing(4);
    right->addWidget(ctToolBar1);
    right->addWidget(lblMesaj[0]);
    right->addWidget(lblMesaj[1]);
    right->addWidget(TChart1, 5);
    right->addLayout(checks);
    right->addWidget(msGrid, 3);
    // At its designed size in the main window the panel takes its full
    // height; the chart and the grid share what is left.
    TChart1->setMinimumHeight(100);
    msGrid->setMinimumHeight(64);
    right->addWidget(lblMedie);
    right->addLayout(panel);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(left, 0);
    layout->addLayout(right, 1);

    m_find = new ui::FindBox(txtFind, gridKET, 1);
    // Enter in the find box loads the row that is current in the list, which is the one the find
    // has reached.
    connect(txtFind, &QLineEdit::returnPressed, this, &frmIstoricContor::IncarcaIstoric);
    connect(gridKET, &ui::DataGrid::DblClick, this, &frmIstoricContor::IncarcaIstoric);
    // Lets eventFilter see the keys of the list, where Enter has to load the history too.
    gridKET->installEventFilter(this);
    // The longest meter name makes its column wider than the list. Whatever
    // cell of a row the user clicks, the row is current at its code and the
    // list stands at its start: the moves that follow (the find box's keys,
    // a search) show the row's code and its name, not the name's far end.
    connect(gridKET, &ui::DataGrid::RowColChange, this, [this] {
        // Setting the column can raise this same signal again; the test ends that second round at
        // once.
        if (gridKET->Col() != 0) gridKET->SetCol(0);
        gridKET->horizontalScrollBar()->setValue(0);
    });
    // A move to another row and a refill of the list both change the current meter, so both
    // signals lead to the same handler.
    connect(DataControlDate, &ui::DataControl::Reposition, this, &frmIstoricContor::meterRowChanged);
    connect(DataControlDate, &ui::DataControl::Refreshed, this, &frmIstoricContor::meterRowChanged);
    connect(cmdCaut, &QToolButton::clicked, this, &frmIstoricContor::SearchButton);
    connect(cmbMedieAni, &QComboBox::currentIndexChanged, this, &frmIstoricContor::yearsChosen);
    connect(ctToolBar1, &ui::ToolBar::ButtonClick, this, &frmIstoricContor::ToolbarButton);
    connect(msGrid, &ui::DataGrid::AfterDataRefresh, this, &frmIstoricContor::formatGrid);
    connect(msGrid, &ui::DataGrid::DblClick, this, &frmIstoricContor::AfiseazaInfoContor);
    connect(TChart1, &chart::Chart::PointHovered, this, &frmIstoricContor::pointHovered);
    connect(TChart1, &chart::Chart::OnClickSeries, this, &frmIstoricContor::pointClicked);
    for (int i = 0; i < 2; ++i)
        connect(optAproximare[i], &QRadioButton::toggled, this, [this, i](bool on) {
            // A change of choice toggles two buttons, one off and one on. Only the one going on
            // writes, so the order of the two signals does not matter.
            if (on) m_copyOption = std::int16_t(i);
        });
    connect(cmdRecalculare, &QToolButton::clicked, this, &frmIstoricContor::Recalculare);
    connect(txtIndex, &QLineEdit::returnPressed, this, &frmIstoricContor::Recalculare);
}

// Sets up the data controls, the starting view and the years list, then fills the meter list. No
// history is loaded yet; that waits for the user to ask for a meter.
void frmIstoricContor::Form_Load()
{
    ui::WaitCursor wait;
    m_firstTimeFlag = -1;
    for (ui::DataControl* c : {DataControl, DataControlDate, DataMedieAn, DataControlInfo}) {
        c->SetConnect(QStringLiteral("Access 2000;"));
        c->SetRecordsetType(ui::vbRSTypeSnapShot);
    }
    m_view = hvConsum;
    ReportTitle = QString::fromLatin1(kViewNames[m_view]);
    ctToolBar1->SetButtonPressed(1 + m_view, true);
    chkMedie->setChecked(false);
    optAproximare[0]->setChecked(true);
    m_copyOption = 0;
    {
        // The first item added to an empty combo box becomes current and would signal a choice of
        // years that nobody made.
        const QSignalBlocker block(cmbMedieAni);
        cmbMedieAni->AddItem(QStringLiteral("1\nUltimul an"), 1);
        for (int n = 2; n <= 10; ++n)
            cmbMedieAni->AddItem(QString::number(n) + u'\n' + QStringLiteral("Medie pe ") + QString::number(n) +
                                     QStringLiteral(" ani"),
                                 n);
    }
    loadMeterList();
    // Set last: the list load lets events run, and until now yearsChosen and Form_Activate must
    // not act on a half-prepared form.
    m_loaded = true;}

// Works out the two months afresh at each activation, so a window left open past the end of a
// month moves on with it. In January 2025 the calculation month is 12.2024 and the reference month
// 11.2024.
void frmIstoricContor::Form_Activate()
{
    if (!m_loaded) return;
    const QDate today = Today();
    m_calc = CalculationMonth(today.month(), today.year());
    m_ref = ReferenceMonth(today.month(), today.year());
    {
        // Setting the years back is no choice of the user: nothing reloads.
        const QSignalBlocker block(cmbMedieAni);
        // List positions count from 0 and the entries start at one year, so position 2 is the mean
        // of three years.
        cmbMedieAni->SetListIndex(2);
    }
    // The blocked signal means yearsChosen does not run, so the number of years is copied here by
    // hand.
    m_years = std::int16_t(cmbMedieAni->ItemData(2).toInt());
    ui::LetEventsRun();
    txtFind->setFocus();
}

// Fills the meter list under a wait window with the grid's redraw off. Each way out, the two
// failures included, must close the wait window and turn redraw on again, or the list stays frozen
// behind the message.
void frmIstoricContor::loadMeterList()
{
    AfiseazaMesaj(QStringLiteral("Istoric Contori "), QStringLiteral("Asteptati !"),
                  QStringLiteral("Se creaza nomenclatorul de contori..."));
    ui::WaitCursor wait;
    gridKET->SetRedraw(false);
    db::Recordset rs;
    try {
        rs = SqlDb.OpenRecordset(QStringLiteral("procNomContori"), db::dbOpenSnapshot, db::dbSQLPassThrough);
    } catch (const VbError& e) {
        UnloadWaitWindow();
        gridKET->SetRedraw(true);
        ReportError(kForm, QStringLiteral("IncarcaContori"), e.number(), e.description());
        return;
    } catch (const std::exception& e) {
        UnloadWaitWindow();
        gridKET->SetRedraw(true);
        ReportError(kForm, QStringLiteral("IncarcaContori"), 0, QString::fromLocal8Bit(e.what()));
        return;
    }
    DataControlDate->SetRecordset(rs);
    // Lets the grid take in its new rows while redraw is still off, so that they appear in one go.
    ui::LetEventsRun();
    gridKET->SetRedraw(true);
    UnloadWaitWindow();
    if (!rs || rs.RecordCount() == 0) {
        ui::FormMsgBox(this, QStringLiteral("Nu exista date in tabela Contori"), vbOKOnly,
                       QStringLiteral("Incarca Denumiri Contori"));
    }
}

// Runs for each row the user passes, and only notes the meter: its name, plant, code and circuit.
// The history on screen keeps describing the meter in m_shown until IncarcaIstoric runs.
void frmIstoricContor::meterRowChanged()
{
    if (!DataControlDate->HasCurrentRecord()) return;
    db::Recordset rs = DataControlDate->Recordset();
    const QString name = TextOf(rs(QStringLiteral("DEN_PT")).Value());
    m_pt = int(NumberOf(rs(QStringLiteral("pt")).Value()));
    // One server look-up per row change, needed because only the plant's number is taken from the
    // list row, while the heading shows its name.
    const Variant plant = ServerDLookup(QStringLiteral("Denumire"), QStringLiteral("JetNomenclatoare...NomPTCT"),
                                        QStringLiteral("Cod = ") + QString::number(m_pt));
    lblMesaj[0]->setText(name + QStringLiteral(" - ") + TextOf(plant));
    m_meterCode = TextOf(rs(QStringLiteral("cod")).Value()).trimmed();
    // ACM is circuit 0; any other text, an empty one included, counts as circuit 1.
    m_circuit = TextOf(rs(QStringLiteral("Tip")).Value()) == u"ACM" ? 0 : 1;
    // These two are shared with the reports. printHistory sets SelectedKind again from the loaded
    // history, since by then the list may stand on another meter.
    ParamText2 = name;
    SelectedKind = m_circuit;
}

// Finds the next meter whose name contains the text. A first search starts at the top and a
// repeated one on the row after the current, so a hit at position 4 makes the next click start at
// 5. Text of fewer than two characters is ignored.
void frmIstoricContor::SearchButton()
{
    const QString text = txtFind->text();
    if (text.trimmed().size() < 2) return;
    if (!DataControlDate->HasCurrentRecord()) return;
    db::Recordset rs = DataControlDate->Recordset();
    // The name is matched here, not through a LIKE pattern: a quote or a *
    // typed in the box is ordinary text.
    const long from = m_firstTimeFlag == -1 ? 0 : rs.AbsolutePosition() + 1;
    m_firstTimeFlag = 0;
    long found = -1;
    // The walk uses a clone, so the list and its current meter stay put until a match is known.
    db::Recordset walk = rs.Clone();
    // When the current row is the last one, the start lies past the end and there is nothing to
    // walk.
    if (from < walk.RecordCount()) {
        walk.SetAbsolutePosition(from);
        for (; !walk.IsEOF(); walk.MoveNext())
            if (TextOf(walk(QStringLiteral("DEN_PT")).Value()).contains(text, Qt::CaseInsensitive)) {
                found = walk.AbsolutePosition();
                break;
            }
    }
    walk.Close();
    // A search that reaches the end moves nothing, but makes the next click start again from the
    // top.
    if (found < 0) m_firstTimeFlag = -1;
    else rs.SetAbsolutePosition(found);
}

// Makes Enter in the meter list load the history, as a double click does. Answering true keeps the
// key from the grid's own handling; everything else goes on to the base class.
bool frmIstoricContor::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == gridKET && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (ui::IsEnterKey(k)) {
            IncarcaIstoric();
            return true;
        }
    }
    return KalvorForm::eventFilter(watched, e);
}

// A new number of years reloads the whole history, as the means are fetched as a part of that
// load. During Form_Load the number is only stored.
void frmIstoricContor::yearsChosen()
{
    if (cmbMedieAni->ListIndex() < 0) return;
    m_years = std::int16_t(cmbMedieAni->ItemData(cmbMedieAni->ListIndex()).toInt());
    if (m_loaded) IncarcaIstoric();
}

// Positions count the separators, hence no case for 4 and 7. A view button sets the view and the
// title, leaves just itself pressed and queries again rather than redrawing the rows at hand.
void frmIstoricContor::ToolbarButton(int position)
{
    switch (position) {
    case 1:
    case 2:
    case 3:
        m_view = std::int16_t(position - 1);
        ReportTitle = QString::fromLatin1(kViewNames[m_view]);
        for (int b = 1; b <= 3; ++b)
            ctToolBar1->SetButtonPressed(b, b == position);
        IncarcaIstoric();
        break;
    case 5:
        printHistory();
        break;
    case 6:
        exportHistory();
        break;
    case 8:
        AfiseazaInfoContor();
        break;
    default:
        break;
    }
}

// False both before a first load, when there is no recordset, and for a meter whose query gave no
// rows. Print, export and information rely on it, as their buttons alone do not rule out an empty
// history.
bool frmIstoricContor::hasHistory() const
{
    const db::Recordset rs = DataControl->Recordset();
    return rs && rs.RecordCount() > 0;
}

// Loads and shows the history of the current meter. The order matters: rows and m_shown first,
// then the means, which are asked for by m_shown, then the cleared chart and its series, and last
// the estimate, which needs both the means and the indices read in the walk.
void frmIstoricContor::IncarcaIstoric()
{
    if (m_meterCode.isEmpty()) return;
    // The meter this load is for: a row chosen while it runs changes the
    // list's meter for the next load, not the rows of this one.
    const Shown load{m_meterCode, m_pt, m_circuit, m_view};
    ui::WaitCursor wait;
    ui::LetEventsRun();
    lblMesaj[1]->clear();
    ServerSql = HistorySql(load.code);
    db::Recordset rs;
    try {
        // A failure here returns before m_shown or the grid has changed, so the earlier rows stay
        // paired with their own meter and view.
        rs = SqlDb.OpenRecordset(ServerSql, db::dbOpenSnapshot, db::dbSQLPassThrough);
    } catch (const VbError& e) {
        ReportError(kForm, QStringLiteral("IncarcaIstoric"), e.number(), e.description());
        return;
    } catch (const std::exception& e) {
        ReportError(kForm, QStringLiteral("IncarcaIstoric"), 0, QString::fromLocal8Bit(e.what()));
        return;
    }
    // Before the rows arrive: the grid lays its columns out by the circuit shown.
    m_shown = load;
    // The former recordset is closed only after the control has let go of it; closed first, the
    // bound grid would be reading from a closed set.
    db::Recordset old = DataControl->Recordset();
    DataControl->SetRecordset(rs);
    if (old) old.Close();
    ui::LetEventsRun();
    loadMeanCoefficients();
    // Done before the test for rows, so that a meter without history does not keep the curve of
    // the one before.
    resetChart();
    ctToolBar1->SetButtonEnabled(5, true);
    ctToolBar1->SetButtonEnabled(6, true);
    if (!hasHistory()) {
        ui::FormMsgBox(this, QStringLiteral("Nu exista date pentru perioada selectata."), vbOKOnly,
                       QStringLiteral("Grafic consum contori"));
        return;
    }
    lblMesaj[1]->setText(load.code + QStringLiteral(" - ") +
                         (load.circuit == 0 ? QStringLiteral("ACM") : QStringLiteral("INC")) + QStringLiteral(" - ") +
                         QString::fromLatin1(kViewNames[load.view]));

    // Must be the first series added, because the average at the end is asked for series 0.
    chart::ChartSeries& line = TChart1->AddSeries(chart::SeriesKind::Line);
    const QColor colour = load.circuit == 0 ? kLineAcm : kLineInc;
    line.SetColor(colour);
    line.SetPointerVisible(true);
    chart::ChartSeries* temperature = nullptr;
    if (chkTemperatura->isChecked()) {
        temperature = &TChart1->AddSeries(chart::SeriesKind::Area);
        temperature->SetColor(kTemperature);
    }
    const int value = FieldIndex(rs, PlottedField(load.view, load.circuit));
    const int luna = FieldIndex(rs, QStringLiteral("luna"));
    const int an = FieldIndex(rs, QStringLiteral("An"));
    const int temp = FieldIndex(rs, QStringLiteral("TEMP_MEDIE"));
    const char* const estimateFields[9] = {"INDEX_N1", "INDEX_N2", "INDEX_N3", "INDEX_V1", "INDEX_V2",
                                           "INDEX_V3", "COEF_TRS1", "COEF_TRS2", "COEF_TRS3"};
    int estimateIndex[9];
    for (int i = 0; i < 9; ++i)
        estimateIndex[i] = FieldIndex(rs, QString::fromLatin1(estimateFields[i]));
    // Walks a clone, which leaves the grid's current row alone.
    db::Recordset walk = rs.Clone();
    for (walk.MoveFirst(); !walk.IsEOF(); walk.MoveNext()) {
        // The label has the form of the grid's period column, as "3.2024"; pointHovered finds the
        // row of a point by this text, so the two forms must stay alike.
        const QString label = TextOf(walk(luna).Value()) + u'.' + TextOf(walk(an).Value());
        // A month without a value is a gap, so that points and rows stay paired.
        const Variant v = value >= 0 ? walk(value).Value() : Variant::Null();
        if (v.isNull() || v.isEmpty()) line.AddNull(label);
        else line.Add(CDbl(v), label, colour);
        if (temperature) {
            const Variant t = temp >= 0 ? walk(temp).Value() : Variant::Null();
            if (t.isNull() || t.isEmpty()) temperature->AddNull(label);
            else temperature->Add(CDbl(t), label, kTemperature);
        }
        // In the same order as estimateFields: three new indices, three old, three coefficients.
        // Each row overwrites the one before, so after the walk the members hold the last row of
        // the result, and the estimate starts from that. A missing column or a null leaves 0.
        double* targets[9] = {&m_n[0], &m_n[1], &m_n[2], &m_v[0], &m_v[1], &m_v[2], &m_c[0], &m_c[1], &m_c[2]};
        for (int i = 0; i < 9; ++i)
            *targets[i] = estimateIndex[i] >= 0 ? NumberOf(walk(estimateIndex[i]).Value()) : 0.0;
    }
    walk.Close();
    if (chkMedie->isChecked()) TChart1->AddAverageSeries(0);
    CalculEstimare();
    txtFind->setFocus();
}

// Fetches the means for the meter in m_shown over m_years years, so both must be set beforehand.
void frmIstoricContor::loadMeanCoefficients()
{
    db::Recordset rs;
    try {
        rs = SqlDb.OpenRecordset(MeanCoefficientsSql(m_shown.code, m_years), db::dbOpenSnapshot,
                                 db::dbSQLPassThrough);
    } catch (const VbError& e) {
        ReportError(kForm, QStringLiteral("IncarcaMedieAni"), e.number(), e.description());
    } catch (const std::exception& e) {
        ReportError(kForm, QStringLiteral("IncarcaMedieAni"), 0, QString::fromLocal8Bit(e.what()));
    }
    // Reached after a failed query as well: the empty recordset then replaces the old one, so the
    // means of another meter cannot enter this estimate.
    db::Recordset old = DataMedieAn->Recordset();
    DataMedieAn->SetRecordset(rs);
    if (old) old.Close();
    // Coefficients are small: written out in full, never as 3.1E-05.
    if (GridMedieAni->Cols() > 1) GridMedieAni->SetColFormat(1, QStringLiteral("0.#########"));
    ui::LetEventsRun();
    // Uses the month number as the row number, below the heading row, just to bring that month
    // into view; CalculEstimare looks the month up by value instead. The test covers a result with
    // fewer rows.
    if (m_calc.month < GridMedieAni->Rows()) {
        GridMedieAni->SetRow(m_calc.month);
        // Leaves three months visible above the chosen one where there are that many: month 9 puts
        // row 6 on top, month 2 stops at row 1.
        GridMedieAni->SetTopRow(std::max(1, m_calc.month - 3));
    }
}

// Removes the old series, so that those of the next history are numbered from 0 again.
void frmIstoricContor::resetChart()
{
    TChart1->RemoveAllSeries();
    TChart1->SetView3D(true);
    TChart1->SetChart3DPercent(10);
    TChart1->SetLegendVisible(false);
    TChart1->SetTitleVisible(false);
}

// Runs after each refill of the grid. It sets the hidden state of the columns both ways, so those
// hidden for the last circuit or view come back when the new one needs them.
void frmIstoricContor::formatGrid()
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8);
    msGrid->setFont(f);
    msGrid->SetRedraw(false);
    for (int c = 0; c < msGrid->Cols(); ++c)
        msGrid->SetColHidden(c, !HistoryColumnShown(c, m_shown.circuit, m_shown.view));
    msGrid->SetRedraw(true);
}

// Makes the grid follow the mouse on the chart by looking for the row whose period equals the
// label of the point.
void frmIstoricContor::pointHovered(int series, int index)
{
    if (series < 0 || index < 0) return;
    try {
        const QString label = TChart1->Series(series).Label(index);
        if (label.isEmpty()) return;
        // The label and a full period: "1.2024" is no row 11.2024.
        const int row = msGrid->FindRow(label, -1, kHistPeriod);
        // Row 0 is the heading, so only a positive answer is a month found; otherwise the grid
        // stays where it is.
        if (row > 0) {
            msGrid->SetRow(row);
            msGrid->SetTopRow(row);
        }
    } catch (...) {
        // Following the chart is a convenience: a failure changes nothing.
    }
}

void frmIstoricContor::pointClicked(int series, int index)
{
    // The point clicked is the row whose information opens.
    pointHovered(series, index);
    AfiseazaInfoContor();
}

// Opens the accounts and readings for the month of the grid's current row. It does nothing without
// a history, on the heading row, or when the row has no code or no readable period.
void frmIstoricContor::AfiseazaInfoContor()
{
    if (!hasHistory() || msGrid->Row() < 1) return;
    // The code comes from the row itself, not from the meter list, which may have moved on since
    // the load.
    const QString code = msGrid->TextMatrix(msGrid->Row(), kHistCod).trimmed();
    const MonthYear period = PeriodOf(msGrid->TextMatrix(msGrid->Row(), kHistPeriod));
    if (code.isEmpty() || period.month == 0) return;
    OpenMeterInfo(this, DataControlInfo, code, period.month, period.year, QString());
}

// Prints the rows already loaded, with no new query. The title, circuit and chart picture reach
// the report through shared state, so they are set before the report is shown.
void frmIstoricContor::printHistory()
{
    // An empty history has nothing to print.
    if (!hasHistory()) return;
    ui::WaitCursor wait;
    // The report prints the circuit and view of the rows it gets, not of a
    // meter chosen in the list since.
    SelectedKind = m_shown.circuit;
    ReportTitle = QString::fromLatin1(kViewNames[m_shown.view]);
    // Taken now, so that the picture shows the chart as it stands beside these rows.
    SaveChartPicture(*TChart1);
    db::Recordset rs = DataControl->Recordset();
    rapIstoric* r = ui::SharedForm<rapIstoric>();
    r->setRowSource(std::make_shared<report::RecordsetSource>(rs));
    ui::LetEventsRun();
    SetupReportToolbar(*r, 100);
    r->show();
}

void frmIstoricContor::exportHistory()
{
    if (!hasHistory()) return;
    ExportRecordset(DataControl->Recordset());
}

// Puts one result on the clipboard for pasting elsewhere: the text of txtGcal for option 1,
// otherwise that of txtIndex. It takes the boxes as they read now, so callers fill them first.
void frmIstoricContor::copyResult()
{
    QClipboard* clip = QApplication::clipboard();
    clip->clear();
    clip->setText(m_copyOption == 1 ? txtGcal->text() : txtIndex->text());
}

// Gathers the inputs of the estimate. The hours belong to the plant and the calculation month; the
// units, persons for circuit 0 and square metres otherwise, belong to the meter and the month
// before that. Indices and coefficients are those IncarcaIstoric left from the last history row.
void frmIstoricContor::CalculEstimare()
{
    EstimateInput in;
    const bool acm = m_shown.circuit == 0;
    const Variant hours =
        DLookup(acm ? QStringLiteral("ORE_APA") : QStringLiteral("ORE_INC"), QStringLiteral("DateFacturare"),
                QStringLiteral("COD_PT=") + QString::number(m_shown.pt) + QStringLiteral(" AND An=") +
                    QString::number(m_calc.year) + QStringLiteral(" AND Luna=") + QString::number(m_calc.month));
    // The criteria travels inside a quoted argument of the server's look-up:
    // its own quotes go doubled, and a quote inside the code twice more.
    QString code = m_shown.code;
    // For the code A'1 the criteria carries ''A''''1''. The outer argument halves the quotes to
    // 'A''1', which is the literal for A'1.
    code.replace(QStringLiteral("'"), QStringLiteral("''''"));
    const Variant units = ServerDLookup(acm ? QStringLiteral("NR_PERS") : QStringLiteral("MP"),
                                        QStringLiteral("Contori"),
                                        QStringLiteral("COD=''") + code + QStringLiteral("'' AND ") +
                                            QStringLiteral("An=") + QString::number(m_ref.year) +
                                            QStringLiteral(" AND Luna=") + QString::number(m_ref.month));
    // A missing value becomes 0, which makes the product in Estimate 0 and so ends in no estimate
    // rather than an error.
    const auto whole = [](const Variant& v) -> std::int32_t {
        try {
            return v.isNull() || v.isEmpty() ? 0 : CLng(v);
        } catch (const VbError&) {
            return 0; // a value out of range, or no number, counts as missing
        }
    };
    in.h = whole(hours);
    in.u = whole(units);
    // The mean of the calculation month: its own row, whatever the order.
    db::Recordset means = DataMedieAn->Recordset();
    // Column 0 holds the month and column 1 its mean, hence the need for two columns. Without a
    // row for the calculation month in.m is left unset by this walk.
    if (means && means.RecordCount() > 0 && means.Fields().Count() > 1) {
        db::Recordset walk = means.Clone();
        for (walk.MoveFirst(); !walk.IsEOF(); walk.MoveNext())
            if (NumberOf(walk(0).Value()) == m_calc.month) {
                in.m = NumberOf(walk(1).Value());
                break;
            }
        walk.Close();
    }
    for (int i = 0; i < 3; ++i) {
        in.n[i] = m_n[i];
        in.v[i] = m_v[i];
        in.c[i] = m_c[i];
    }
    ShowEstimate(in);
}

// Shows the inputs and the result, and leaves in m_register and m_registerCoef what Recalculare
// needs later. The three register rows are filled even when there is no estimate, so the user can
// see which input is lacking.
void frmIstoricContor::ShowEstimate(const EstimateInput& in)
{
    const EstimateResult r = Estimate(in);
    txtGcal->setStyleSheet(m_shown.circuit == 0 ? QStringLiteral("color: #000080") : QStringLiteral("color: #800000"));
    Label4[0]->setText(QString::number(in.h));
    Label4[1]->setText(QString::number(in.u));
    Label4[2]->setText(ScreenText(Variant(in.m)));
    const QString grey = QStringLiteral("color: #404040");
    for (int i = 0; i < 3; ++i) {
        lblIndexN[i]->setText(CStr(Variant(in.n[i])));
        lblIndexV[i]->setText(CStr(Variant(in.v[i])));
        lblCoefTrs[i]->setText(CStr(Variant(in.c[i])));
        for (QLabel* l : {lblIndexN[i], lblIndexV[i], lblCoefTrs[i]})
            l->setStyleSheet(grey);
    }
    // Stored before the early return, so that after a failed estimate Recalculare finds 0 and does
    // nothing.
    m_register = r.reg;
    if (r.reg == 0) {
        // Nothing of an earlier meter stays on screen or reaches the clipboard.
        m_registerCoef = 0;
        for (QLabel* l : {lblIndexN[3], lblIndexV[3], lblCoefTrs[3], lblGcalCalculat})
            l->clear();
        txtGcal->clear();
        txtIndex->clear();
        QApplication::clipboard()->clear();
        return;
    }
    const int k = r.reg - 1;
    // Marks the register the estimate used: its known index and its coefficient.
    const QString red = QStringLiteral("color: #C00000");
    lblIndexN[k]->setStyleSheet(red);
    lblCoefTrs[k]->setStyleSheet(red);
    m_registerCoef = in.c[k];
    txtGcal->setText(RoundedText(r.e, 6));
    // Ticked, the known index counts as the new reading and the estimate fills the old one;
    // otherwise the known index is the old reading and the estimate is the new. With 1000 known
    // and a step of 144 the pair is 856 and 1000, or 1000 and 1144.
    if (chkIndex->isChecked()) {
        txtIndex->setText(RoundedText(r.prevIndex, r.decimals));
        lblIndexV[3]->setText(txtIndex->text());
        lblIndexN[3]->setText(CStr(Variant(in.n[k])));
    } else {
        txtIndex->setText(RoundedText(r.newIndex, r.decimals));
        lblIndexN[3]->setText(txtIndex->text());
        lblIndexV[3]->setText(CStr(Variant(in.n[k])));
    }
    lblCoefTrs[3]->setText(CStr(Variant(in.c[k])));
    // Computed back from the rounded texts, so the figure agrees with the indices on screen and
    // may differ from txtGcal. With e 10, c 3 and an index of 100 shown without decimals, the step
    // 3.33 gives 103, and the figure here is 9.
    const double shownNew = NumberOfText(lblIndexN[3]->text()).value_or(0);
    const double shownOld = NumberOfText(lblIndexV[3]->text()).value_or(0);
    lblGcalCalculat->setText(RoundedText((shownNew - shownOld) * m_registerCoef, 6));
    copyResult();
}

// Works out the consumption for an index the user typed, with the register and coefficient of the
// last estimate. An input that cannot be used leaves the earlier figure and the clipboard as they
// were.
void frmIstoricContor::Recalculare()
{
    // Before an estimate found a register, or with a text that is no number,
    // there is nothing to compute.
    if (m_register == 0) return;
    const std::optional<double> typed = NumberOfText(txtIndex->text());
    const std::optional<double> other =
        NumberOfText(chkIndex->isChecked() ? lblIndexN[3]->text() : lblIndexV[3]->text());
    if (!typed || !other) return;
    // The difference is always new less old, and the tick tells which of the two was typed. Typed
    // 1100 against an old index of 1000 with coefficient 0.5 gives 50.
    const double heat = chkIndex->isChecked() ? (*other - *typed) : (*typed - *other);
    lblGcalCalculat->setText(RoundedText(heat * m_registerCoef, 6));
    copyResult();
}

// Lets go of the history, the meter list and the means when the window closes.
bool frmIstoricContor::QueryUnload()
{
    for (ui::DataControl* c : {DataControl, DataControlDate, DataMedieAn}) {
        db::Recordset rs = c->Recordset();
        // Detached before closing, so the grids bound to these controls do not hold a closed
        // recordset. The local handle keeps it reachable for the close.
        c->SetRecordset({});
        if (rs) rs.Close();
    }
    return true;
}

} // namespace kalvor::metering
