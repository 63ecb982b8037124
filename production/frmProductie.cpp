/*
 * Turns the user's choice of units, period and grouping into SQL through the production query
 * helpers, and shows the rows either in a tall grid or in a shorter grid with a bar chart and the
 * annual production report. Form_Load fills the lists and sets the starting choice; after that the
 * handlers keep m_kind, m_unit and m_option in step with the controls, and the filters are built
 * from them when a button is pressed. Both actions run their statement through runStatement, so
 * DataControl holds the one set of rows that grid, chart, export and report share. The chart path
 * must set the report globals and save the chart file before it opens the report, which reads
 * both.
 */
#include "production/frmProductie.h"

#include "app/cMsgBox.h"
#include "app/modDB.h"
#include "app/modDateNumber.h"
#include "app/modGlobals.h"
#include "app/modMain.h"
#include "export/exportservice.h"
#include "platform/chart/chart.h"
#include "platform/db/recordset.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/programfolder.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/mdihost.h"
#include "production/chartfile.h"
#include "production/lossreports.h"
#include "production/pictures.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kalvor::production
{

namespace
{

// Lower end of all four year lists; the upper end is the current year at the moment the lists are
// filled.
constexpr int kFirstYear = 2004;
// The grid is tall when it stands alone and short when the chart needs the space below it. Both
// button handlers set their own height, because either can follow the other.
constexpr int kTableGrid = 7845; // twips
constexpr int kChartGrid = 4575;
// Monthly charts draw one series, the loss percentage, in kLossBar. Yearly charts draw two bars
// per year, kProduced beside kBilled.
const QColor kLossBar(0, 202, 0);
const QColor kProduced(255, 0, 0);
const QColor kBilled(0, 202, 0);

// Answers the number stored with the chosen line, or 0 when no line is chosen. An empty unit list
// therefore leaves m_unit at 0.
int itemData(const ui::ComboBox* list)
{
    const int i = list->ListIndex();
    return i < 0 ? 0 : list->ItemData(i).toInt();
}

// The window's own month list: names, item data 1 to 12, January chosen.
void fillMonths(ui::ComboBox* list)
{
    // The item data is one more than the list index: index 0 carries month 1. Readers must go
    // through itemData, not ListIndex.
    for (int m = 1; m <= 12; ++m)
        list->AddItem(MonthNameRo(std::int16_t(m), false), m);
    list->SetListIndex(0);
}

// Fills a list with the years from kFirstYear on and copies each line's text into its item data,
// so that period() reads years and months in the same way through itemData.
void fillYears(ui::ComboBox* list)
{
    FillNumberList(list, kFirstYear, std::int16_t(Today().year()));
    // Number lists carry no item data of their own: the year is the data.
    for (int i = 0; i < list->ListCount(); ++i)
        list->SetItemData(i, list->itemText(i).toInt());
    list->SetListIndex(0);
}

// A chart row is one year, or one month of a year: its key.
QStringList ChartKey(bool perYear, const db::Recordset& rs)
{
    // The year comes first and the month, if present, second. A yearly key has one entry and a
    // monthly key two, so keys of different grouping cannot compare equal. Going through CStr
    // makes the comparison one of text, whatever the column types are.
    QStringList key{CStr(rs(QStringLiteral("An")).Value())};
    if (!perYear) key << CStr(rs(QStringLiteral("Luna")).Value());
    return key;
}

// Puts the list on the row of that key, when its rows still hold one.
void StandOn(db::Recordset rs, bool perYear, const QStringList& key)
{
    // With no recordset or no rows there is nothing to search, and the position is left alone.
    if (!rs || rs.RecordCount() == 0) return;
    // The search moves a clone, whose bookmarks also hold for the original. The visible list then
    // jumps once, straight to the match, and does not step through the rows before it.
    db::Recordset walk = rs.Clone();
    for (walk.MoveFirst(); !walk.IsEOF(); walk.MoveNext())
        if (ChartKey(perYear, walk) == key) {
            // The first match ends the search. Without a match the list stays where the query left
            // it.
            rs.SetBookmark(walk.Bookmark());
            break;
        }
    walk.Close();
}

} // namespace

// Builds the controls, their layout and their connections, but reads no data: the lists are empty
// until Form_Load fills them.
frmProductie::frmProductie() : KalvorForm(14850, 8760)
{
    setObjectName(QStringLiteral("frmProductie"));
    setWindowTitle(QStringLiteral("Productie energie termica"));
    const QImage picture = OperatingDataPicture(64);
    setWindowIcon(QIcon(QPixmap::fromImage(picture)));

    // DataControl carries the result rows. DataControlDate reads the list of units, so loading
    // that list does not replace a result.
    DataControl = new ui::DataControl(this);
    DataControl->setObjectName(QStringLiteral("DataControl"));
    DataControlDate = new ui::DataControl(this);
    DataControlDate->setObjectName(QStringLiteral("DataControlDate"));
    MsgBoxEx1 = new cMsgBox(this);
    MsgBoxEx1->sethWndOwner(this);
    MsgBoxEx1->SetButtons({}, {}, {}, {}, {}, StandardCaption(vbOK), {}, {}, {});

    auto combo = [this](QWidget* parent, const QString& name) {
        auto* c = new ui::ComboBox(parent);
        c->setObjectName(name);
        return c;
    };
    auto button = [](QWidget* parent, const char* name, const char* caption, const char* tip) {
        auto* b = new QPushButton(QString::fromLatin1(caption), parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromLatin1(tip));
        return b;
    };

    auto* units = new QGroupBox(QStringLiteral("PT / CT "), this);
    auto* unitGrid = new QGridLayout(units);
    cmbSelectiePTCT = combo(units, QStringLiteral("cmbSelectiePTCT"));
    cmbPTCT = combo(units, QStringLiteral("cmbPTCT"));
    // A line holds two columns, code and name, which incarcaPTCT joins with a line feed. The text
    // column is the zero-based 1, the name.
    cmbPTCT->SetColumns({QStringLiteral("Cod"), QString()});
    cmbPTCT->SetTextColumn(1);
    unitGrid->addWidget(cmbSelectiePTCT, 0, 0);
    unitGrid->addWidget(cmbPTCT, 1, 0);

    auto* period = new QGroupBox(QStringLiteral("Perioada "), this);
    auto* periodGrid = new QGridLayout(period);
    // The position is the meaning: index i goes to optPerioada_Click and from there into
    // ProductionPeriod::option. 0 is all data, 1 one year, 2 a range, 3 one month compared from a
    // year on. Reordering the captions would change what the queries select.
    const char* const options[4] = {"Toate datele", "Numai anul", "Perioada", "Compara luna incepand cu anul"};
    for (int i = 0; i < 4; ++i) {
        optPerioada[i] = new QRadioButton(QString::fromLatin1(options[i]), period);
        optPerioada[i]->setObjectName(QStringLiteral("optPerioada_%1").arg(i));
    }
    cmbAnProductie = combo(period, QStringLiteral("cmbAnProductie"));
    // Boxes 0 and 1 are the month and year the range starts with, 2 and 3 the month and year it
    // ends with; period() reads them by these numbers.
    for (int i = 0; i < 4; ++i)
        cmdPerioada[i] = combo(period, QStringLiteral("cmdPerioada_%1").arg(i));
    cmbLuna = combo(period, QStringLiteral("cmbLuna"));
    cmbAnul = combo(period, QStringLiteral("cmbAnul"));
    // The month boxes take "Septembrie" whole; the years need less.
    for (ui::ComboBox* months : {cmdPerioada[0], cmdPerioada[2], cmbLuna}) months->setMinimumWidth(90);
    for (ui::ComboBox* years : {cmbAnProductie, cmdPerioada[1], cmdPerioada[3], cmbAnul}) years->setMaximumWidth(60);
    periodGrid->addWidget(optPerioada[0], 0, 0, 1, 3);
    periodGrid->addWidget(optPerioada[1], 1, 0, 1, 2);
    periodGrid->addWidget(cmbAnProductie, 1, 2);
    periodGrid->addWidget(optPerioada[2], 2, 0, 1, 3);
    periodGrid->addWidget(new QLabel(QStringLiteral("din :"), period), 3, 0);
    periodGrid->addWidget(cmdPerioada[0], 3, 1);
    periodGrid->addWidget(cmdPerioada[1], 3, 2);
    periodGrid->addWidget(new QLabel(QStringLiteral("pina in :"), period), 4, 0);
    periodGrid->addWidget(cmdPerioada[2], 4, 1);
    periodGrid->addWidget(cmdPerioada[3], 4, 2);
    periodGrid->addWidget(optPerioada[3], 5, 0, 1, 3);
    periodGrid->addWidget(cmbLuna, 6, 1);
    periodGrid->addWidget(cmbAnul, 6, 2);

    auto* charts = new QGroupBox(QStringLiteral("Grafice "), this);
    auto* chartGrid = new QGridLayout(charts);
    chkSuma = new QCheckBox(QStringLiteral("Insumeaza Gcal"), charts);
    chkSuma->setObjectName(QStringLiteral("chkSuma"));
    cmdPrelucrare = button(charts, "cmdPrelucrare", "Prelucreaza ...", "Prelucrare date ...");
    cmbGrafic = button(charts, "cmbGrafic", "Grafic", "Prelucrare date ...");
    cmdListare = button(charts, "cmdListare", "Listeaza", "Listeaza la imprimanta");
    cmdExport = button(charts, "cmdExport", "Exporta", "Exporta datele selectate");
    chartGrid->addWidget(chkSuma, 0, 0, 1, 2);
    chartGrid->addWidget(cmdPrelucrare, 1, 0);
    chartGrid->addWidget(cmbGrafic, 1, 1);
    chartGrid->addWidget(cmdListare, 2, 0);
    chartGrid->addWidget(cmdExport, 2, 1);

    imgIco = new QLabel(this);
    imgIco->setObjectName(QStringLiteral("imgIco"));
    imgIco->setPixmap(QPixmap::fromImage(picture.scaled(40, 40, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    lblTitlu = new QLabel(QStringLiteral("Incepand cu anul 2024 informatiile sunt in MWh"), this);
    lblTitlu->setObjectName(QStringLiteral("lblTitlu"));
    lblTitlu->setWordWrap(true);
    lblTitlu->setStyleSheet(QStringLiteral("font-weight: bold; color: #B03A2E;"));
    auto* note = new QHBoxLayout;
    note->addWidget(imgIco);
    note->addWidget(lblTitlu, 1);

    msGrid = new ui::DataGrid(this);
    msGrid->setObjectName(QStringLiteral("msGrid"));
    // The grid is bound to DataControl, so runStatement needs no grid code of its own to show new
    // rows.
    msGrid->SetDataSource(DataControl);
    msGrid->setFixedHeight(Px(kTableGrid));
    TChart1 = new chart::Chart(this);
    TChart1->setObjectName(QStringLiteral("TChart1"));
    TChart1->SetView3D(true);
    TChart1->SetChart3DPercent(25);
    TChart1->SetLegendVisible(false);
    TChart1->SetTitleVisible(false);
    // The chart stays hidden until cmbGrafic_Click has something to draw, and cmdPrelucrare_Click
    // hides it again.
    TChart1->setVisible(false);

    auto* left = new QVBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{units, period, charts}) {
        w->setFixedWidth(260);
        left->addWidget(w);
    }
    left->addLayout(note);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(msGrid);
    // Only the chart has a stretch factor in this column, so it takes the height that the
    // fixed-height grid leaves.
    right->addWidget(TChart1, 1);
    right->addStretch(0);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(left);
    layout->addLayout(right, 1);

    // The returned slots run long after the constructor has ended, so they capture the form's name
    // by value. The procedure name is kept as a bare pointer and must be a string literal.
    const QString me = objectName();
    auto trap = [me](const char* procedure, std::function<void()> f) {
        return [me, procedure, f] { ui::Trap(me, QString::fromLatin1(procedure), f); };
    };
    // Qt emits activated for a choice made by the user, not for an index set from code. Code that
    // sets an index must therefore update m_kind or m_unit itself, as Form_Load and incarcaPTCT
    // do.
    connect(cmbSelectiePTCT, &QComboBox::activated, this, [this] { cmbSelectiePTCT_Click(); });
    connect(cmbPTCT, &QComboBox::activated, this, [this] { m_unit = itemData(cmbPTCT); });
    for (int i = 0; i < 4; ++i)
        connect(optPerioada[i], &QRadioButton::clicked, this, [this, i] { optPerioada_Click(i); });
    // A failed query is a box through the error report; the window goes on.
    connect(cmdPrelucrare, &QPushButton::clicked, this, trap("cmdPrelucrare_Click", [this] { cmdPrelucrare_Click(); }));
    connect(cmbGrafic, &QPushButton::clicked, this, trap("cmbGrafic_Click", [this] { cmbGrafic_Click(); }));
    connect(cmdExport, &QPushButton::clicked, this, trap("cmdExport_Click", [this] { cmdExport_Click(); }));
    connect(cmdListare, &QPushButton::clicked, this, [this] { cmdListare_Click(); });
}

frmProductie::~frmProductie() = default;

// Prepares the data controls first, then fills the lists, and last calls the handlers by hand so
// that the members and the enabled boxes agree with the starting choice.
void frmProductie::Form_Load()
{
    ui::WaitCursor wait;
    const QString db = QDir(sys::ProgramFolder()).filePath(QStringLiteral("BazeDate/DB.mdb"));
    // Both controls read the same local database as snapshots. A snapshot does not follow later
    // changes in the tables; new data shows after the next Refresh.
    for (ui::DataControl* c : {DataControl, DataControlDate}) {
        c->SetConnect(QStringLiteral("Access 2000;") + LocalDbConnect());
        c->SetDatabaseName(db);
        c->SetRecordsetType(ui::vbRSTypeSnapShot);
    }
    const char* const kinds[4] = {"Toate PT si CT", "Puncte Termice", "Centrale Termice", "Selecteaza PT / CT"};
    // The item data is i + 1, but m_kind is taken from the list index. The order here is therefore
    // fixed: index 3 must remain the choice of a single unit.
    for (int i = 0; i < 4; ++i)
        cmbSelectiePTCT->AddItem(QString::fromLatin1(kinds[i]), i + 1);
    cmbSelectiePTCT->SetListIndex(0);
    for (ui::ComboBox* years : {cmbAnProductie, cmdPerioada[1], cmdPerioada[3], cmbAnul})
        fillYears(years);
    for (ui::ComboBox* months : {cmdPerioada[0], cmdPerioada[2], cmbLuna})
        fillMonths(months);
    // There are no rows to export until runStatement has produced a recordset.
    cmdExport->setEnabled(false);
    // The unit list is loaded under its own trap, so that an error in it does not stop the lines
    // below from putting the window in its starting state.
    ui::Trap(objectName(), QStringLiteral("Form_Load"), [this] { incarcaPTCT(); });
    cmbSelectiePTCT_Click();
    // setChecked does not emit clicked, so the handler has to be called as well; otherwise the
    // period boxes would keep their enabled state.
    optPerioada[0]->setChecked(true);
    optPerioada_Click(0);
}

// Closes the recordsets of both controls. The handle is tested first, since a control may not have
// run a query yet. There is no path that answers false.
bool frmProductie::QueryUnload()
{
    for (ui::DataControl* c : {DataControl, DataControlDate}) {
        db::Recordset rs = c->Recordset();
        if (rs) rs.Close();
    }
    return true;
}

void frmProductie::incarcaPTCT()
{
    DataControlDate->SetRecordSource(QStringLiteral("SELECT Cod,Denumire FROM NomPTCT ORDER BY Denumire"));
    DataControlDate->Refresh();
    db::Recordset rs = DataControlDate->Recordset();
    // BOF and EOF true together mean a set without rows. An empty table and an absent recordset
    // give the same message, and m_unit keeps its former value.
    if (!rs || (rs.IsBOF() && rs.IsEOF())) {
        MsgBoxEx1->Show(QStringLiteral("Nu exista tabela NomPTCT"), QStringLiteral("Incarca PT/CT"), vbOKOnly, 0, 0,
                        windowIcon());
        return;
    }
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        const Variant cod = rs(QStringLiteral("Cod")).Value();
        // A null name becomes empty text, so the unit still gets its line. The code goes in twice:
        // as text for the first column and as the item data that m_unit takes.
        cmbPTCT->AddItem(CStr(cod) + u'\n' + CStr(Nz(rs(QStringLiteral("Denumire")).Value(), QString())), CInt(cod));
    }
    cmbPTCT->SetListIndex(0);
    // Setting the index from code does not pass through the activated slot, so the unit is read
    // here.
    m_unit = itemData(cmbPTCT);
}

void frmProductie::cmbSelectiePTCT_Click()
{
    // An index of -1, nothing chosen, counts as 0, all units. The unit list is usable for kind 3
    // alone; m_unit keeps its value under the other kinds.
    m_kind = std::max(0, cmbSelectiePTCT->ListIndex());
    cmbPTCT->setEnabled(m_kind == 3);
}

// Stores the option and enables just the boxes that belong to it. Disabled boxes keep their values
// and period() still reads them, so it is the option that decides which of them count.
void frmProductie::optPerioada_Click(int index)
{
    m_option = index;
    cmbAnProductie->setEnabled(index == 1);
    for (ui::ComboBox* c : cmdPerioada)
        c->setEnabled(index == 2);
    cmbLuna->setEnabled(index == 3);
    cmbAnul->setEnabled(index == 3);
}

// Copies every box, including those the current option does not use; a reader of the result has to
// look at option first.
ProductionPeriod frmProductie::period() const
{
    ProductionPeriod p;
    p.option = m_option;
    p.year = itemData(cmbAnProductie);
    p.startMonth = itemData(cmdPerioada[0]);
    p.startYear = itemData(cmdPerioada[1]);
    p.stopMonth = itemData(cmdPerioada[2]);
    p.stopYear = itemData(cmdPerioada[3]);
    p.month = itemData(cmbLuna);
    p.fromYear = itemData(cmbAnul);
    return p;
}

QString frmProductie::unitFilter() const
{
    return ProductionUnitFilter(m_kind, m_unit);
}

QString frmProductie::periodFilter() const
{
    return ProductionPeriodFilter(period());
}

// The source must be set before Refresh, which runs it. Export is enabled as soon as there is a
// recordset, even one without rows.
void frmProductie::runStatement(const QString& sql)
{
    DataControl->SetRecordSource(sql);
    DataControl->Refresh();
    cmdExport->setEnabled(bool(DataControl->Recordset()));
}

// Shows the table alone: the chart that an earlier cmbGrafic_Click may have left is hidden and the
// grid gets its full height back.
void frmProductie::cmdPrelucrare_Click()
{
    ui::WaitCursor wait;
    msGrid->setFixedHeight(Px(kTableGrid));
    TChart1->setVisible(false);
    runStatement(ProductionTableSql(chkSuma->isChecked(), unitFilter(), periodFilter()));
}

// The order matters here. The titles and SelectedType are globals the report reads, the current
// row's key must be noted before the new query replaces the rows, and the chart file must exist
// before the report opens.
void frmProductie::cmbGrafic_Click()
{
    ui::WaitCursor wait;
    msGrid->setFixedHeight(Px(kChartGrid));
    // A single unit is titled with its name, looked up by code; a null or empty name leaves that
    // part of the title empty. The other kinds need no lookup.
    if (m_kind == 3) {
        const Variant name = DLookup(QStringLiteral("Denumire"), QStringLiteral("NomPTCT"),
                                     QStringLiteral("Cod=") + QString::number(m_unit));
        ReportTitle = ProductionTitle(3, name.isNull() || name.isEmpty() ? QString() : CStr(name));
    } else {
        ReportTitle = ProductionTitle(m_kind, {});
    }
    const bool perYear = chkSuma->isChecked();
    // ProductieAnuala drops its month column when this is 1.
    SelectedType = perYear ? 1 : 0;
    ReportSubtitle = ProductionSubtitle(period(), Today());
    const QString sql = ProductionChartSql(perYear, unitFilter(), periodFilter());
    // The same chart asked for again (a second print) reads its rows anew
    // and stands again on the year or month the user was on.
    const QStringList shown = sql == DataControl->RecordSource() && DataControl->HasCurrentRecord()
                                  ? ChartKey(perYear, DataControl->Recordset())
                                  : QStringList();
    // The former rows are gone from here on, which is why their key was taken above.
    runStatement(sql);
    // fillChart adds its series anew on each call, so without this the bars of earlier queries
    // would stay beside the new ones.
    TChart1->RemoveAllSeries();
    TChart1->setVisible(true);
    TChart1->SetBottomLabelsAngle(90);
    fillChart(perYear);
    // The report loads this file as its picture and then deletes it, so it has to be saved afresh
    // for each report.
    SaveChartFile(*TChart1);
    if (!shown.isEmpty()) StandOn(DataControl->Recordset(), perYear, shown);
    ui::LetEventsRun();
    ShowRapProductieAnuala(DataControl->Recordset());
}

// Draws produced and billed heat side by side for yearly rows, or the loss percentage for monthly
// rows. Without rows it adds no series.
void frmProductie::fillChart(bool perYear)
{
    db::Recordset rs = DataControl->Recordset();
    if (!rs || (rs.IsBOF() && rs.IsEOF())) return;
    // This reference is still used after the second AddSeries call, so AddSeries must not move a
    // series it has already handed out.
    chart::ChartSeries& first = TChart1->AddSeries(chart::SeriesKind::Bar);
    first.SetMarksVisible(false);
    chart::ChartSeries* second = nullptr;
    if (perYear) {
        second = &TChart1->AddSeries(chart::SeriesKind::Bar);
        second->SetMarksVisible(false);
    }
    // A null amount counts as 0, so its year or month keeps its place and label on the axis.
    auto value = [](const db::Recordset& r, const char* name) {
        return CDbl(Nz(r(QString::fromLatin1(name)).Value(), 0.0));
    };
    // As in StandOn, a clone is walked so that the grid's current row does not move.
    db::Recordset walk = rs.Clone();
    for (walk.MoveFirst(); !walk.IsEOF(); walk.MoveNext()) {
        const QString year = CStr(walk(QStringLiteral("An")).Value());
        if (perYear) {
            first.Add(value(walk, "Gcal_Produs"), year, kProduced);
            second->Add(value(walk, "Gcal_Facturat"), year, kBilled);
        } else {
            // The label is month, dot, year: month 3 of 2023 gives "3.2023". The column name must
            // stay spelled as it is, since ProductieAnuala binds to the same one.
            first.Add(value(walk, "%_Piedere"), CStr(walk(QStringLiteral("Luna")).Value()) + u'.' + year, kLossBar);
        }
    }
    walk.Close();
}

// Exports whatever rows the last run left in DataControl, whether it was the table or the chart
// query; changes made to the lists since then have no effect.
void frmProductie::cmdExport_Click()
{
    const db::Recordset rs = DataControl->Recordset();
    if (rs) ExportRecordset(rs);
}

void frmProductie::cmdListare_Click()
{
    ui::WaitCursor wait;
}

} // namespace kalvor::production
