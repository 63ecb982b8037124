/*
 * Runs the heat loss window: the menu entry clicked sets m_view, which decides the frames on show
 * and whether grid and bars are loaded. DataControl feeds the grid and the bars of views 0 and 2,
 * while DataControlDate serves first the lists and then the print queries, each new query
 * replacing the rows before it. Form_Load must give both their connection before anything is read;
 * it then fills the boxes and lets firstActivation choose the defaults. The slots copy the choices
 * from the boxes into members such as m_month and m_unit, from which the queries are built.
 */
#include "production/frmPierderi.h"

#include "app/cMsgBox.h"
#include "app/modDB.h"
#include "app/modDateNumber.h"
#include "app/modGlobals.h"
#include "export/exportservice.h"
#include "platform/chart/chart.h"
#include "platform/db/recordset.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/programfolder.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/listcontrol.h"
#include "production/chartfile.h"
#include "production/lossqueries.h"
#include "production/lossreports.h"
#include "production/pictures.h"

#include <QApplication>
#include <QFont>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kalvor::production
{

namespace
{

// Also the base of the list positions in cmbAnul: firstActivation selects a year by its distance
// from this one, so 2024 is entry 20. Changing it moves the lists and that arithmetic together.
constexpr int kFirstYear = 2004;
const QColor kBar(0, 202, 0);
const QString kForm = QStringLiteral("frmPierderi");

// Entries 0 to 2 carry the data 1 to 3, but the slots of both lists store the position, not the
// data. Selecting entry 0 here agrees with the initial 0 of m_balanceKind and m_historyKind.
void fillKinds(ui::ComboBox* list)
{
    const char* const kinds[] = {"Toate PT si CT", "Puncte Termice", "Centrale Termice"};
    for (int i = 0; i < 3; ++i)
        list->AddItem(QString::fromLatin1(kinds[i]), i + 1);
    list->SetListIndex(0);
}

// The number behind the chosen entry, or 0 when nothing is chosen. An entry without data in the
// wrapper's own ItemData falls back to Qt's item data, and an invalid variant there gives 0 as
// well.
int itemData(const ui::ComboBox* list)
{
    const int i = list->ListIndex();
    if (i < 0) return 0;
    // The number lists are filled as plain items.
    const QVariant v = list->ItemData(i);
    return (v.isValid() ? v : list->QComboBox::itemData(i)).toInt();
}

} // namespace

// Creates the controls, lays them out and connects them, without touching the database. The data
// controls come first because the grid is bound to DataControl further down.
frmPierderi::frmPierderi() : KalvorForm(12600, 8640)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Bilant energetic"));
    const QImage picture = OperatingDataPicture(64);
    setWindowIcon(QIcon(QPixmap::fromImage(picture)));
    const QList<QIcon> images = ViewListImages();

    DataControl = new ui::DataControl(this);
    DataControl->setObjectName(QStringLiteral("DataControl"));
    DataControlDate = new ui::DataControl(this);
    DataControlDate->setObjectName(QStringLiteral("DataControlDate"));
    MsgBoxEx1 = new cMsgBox(this);
    MsgBoxEx1->sethWndOwner(this);
    MsgBoxEx1->SetButtons({}, {}, {}, {}, {}, StandardCaption(vbOK), {}, {}, {});

    const char* const headings[9] = {"Selectati un PT/CT ", "Selectati maistrul ", "Selectati  ",
                                     "Selectati Luna si anul ", "Imprimati ", "Imprimati ", "Imprimati ",
                                     "Selectati Luna si anul ", ""};
    QGridLayout* grids[9];
    for (int i = 0; i < 9; ++i) {
        ctFrame[i] = new QGroupBox(QString::fromLatin1(headings[i]), this);
        ctFrame[i]->setObjectName(QStringLiteral("ctFrame_%1").arg(i));
        grids[i] = new QGridLayout(ctFrame[i]);
        // Frame 8 is left out: it holds the note on units and puts imgIco in the same corner cell.
        if (i < 8) {
            auto* icon = new QLabel(ctFrame[i]);
            // The index wraps round, so a picture list shorter than the eight frames is reused
            // from its start: with seven pictures, frame 7 gets picture 0.
            icon->setPixmap(images.value(i % images.size()).pixmap(16, 16));
            grids[i]->addWidget(icon, 0, 0);
        }
    }
    auto button = [this](QWidget* parent, const char* name, const QString& tip, int image) {
        auto* b = new QToolButton(parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        b->setIcon(ViewListImages().value(image));
        b->setIconSize(QSize(24, 24));
        return b;
    };
    auto combo = [](QWidget* parent, const QString& name) {
        auto* c = new ui::ComboBox(parent);
        c->setObjectName(name);
        return c;
    };
    const QString print = QStringLiteral("Listeaza la imprimanta");

    cmbPTCT = combo(ctFrame[0], QStringLiteral("cmbPTCT"));
    cmbPTCT->SetColumns({QStringLiteral("Cod"), QString()});
    // The code stays visible in the drop-down while the closed box shows the name; loadList
    // supplies both parts in one entry.
    cmbPTCT->SetTextColumn(1);
    cmdPierderiPTCT = button(ctFrame[0], "cmdPierderiPTCT", print, 0);
    grids[0]->addWidget(new QLabel(QStringLiteral("PT / CT :"), ctFrame[0]), 1, 0);
    grids[0]->addWidget(cmbPTCT, 1, 1);
    grids[0]->addWidget(cmdPierderiPTCT, 2, 1, Qt::AlignRight);

    cmbMaistru = combo(ctFrame[1], QStringLiteral("cmbMaistru"));
    cmbMaistru->SetColumns({QStringLiteral("Cod"), QString()});
    cmbMaistru->SetTextColumn(1);
    cmdRaport = button(ctFrame[1], "cmdRaport", QStringLiteral("Pierderi pe maistri"), 1);
    cmdRaportTermo = button(ctFrame[1], "cmdRaportTermo", QStringLiteral("Pierderi pe sectoare"), 2);
    cmdRaportIncApa = button(ctFrame[1], "cmdRaportIncApa", QStringLiteral("Pierderi primar-secundar ACM"), 3);
    grids[1]->addWidget(new QLabel(QStringLiteral("Maistrul :"), ctFrame[1]), 1, 0);
    grids[1]->addWidget(cmbMaistru, 1, 1);
    auto* reports = new QHBoxLayout;
    reports->addWidget(cmdRaport);
    reports->addWidget(cmdRaportTermo);
    reports->addWidget(cmdRaportIncApa);
    grids[1]->addLayout(reports, 2, 1, Qt::AlignRight);

    cmbSelectiePTCT = combo(ctFrame[2], QStringLiteral("cmbSelectiePTCT"));
    cmdPrintPierderi = button(ctFrame[2], "cmdPrintPierderi", print, 0);
    cmdExportBalLunar = button(ctFrame[2], "cmdExportBalLunar", QStringLiteral("Exporta datele afisate"), 4);
    grids[2]->addWidget(new QLabel(QStringLiteral("PT / CT :"), ctFrame[2]), 1, 0);
    grids[2]->addWidget(cmbSelectiePTCT, 1, 1);
    auto* balance = new QHBoxLayout;
    balance->addWidget(cmdPrintPierderi);
    balance->addWidget(cmdExportBalLunar);
    grids[2]->addLayout(balance, 2, 1, Qt::AlignRight);

    cmbLuna = combo(ctFrame[3], QStringLiteral("cmbLuna"));
    // Number and name side by side in the list, the name in the box.
    cmbLuna->SetColumns({QStringLiteral("Nr"), QStringLiteral("Luna")});
    cmbLuna->SetTextColumn(1);
    cmbAnul = combo(ctFrame[3], QStringLiteral("cmbAnul"));
    grids[3]->addWidget(new QLabel(QStringLiteral("Luna :"), ctFrame[3]), 1, 0);
    grids[3]->addWidget(cmbLuna, 1, 1);
    grids[3]->addWidget(new QLabel(QStringLiteral("Anul :"), ctFrame[3]), 2, 0);
    grids[3]->addWidget(cmbAnul, 2, 1);

    cmbTotalMaistri = button(ctFrame[4], "cmbTotalMaistri", print, 0);
    grids[4]->addWidget(cmbTotalMaistri, 1, 1, Qt::AlignRight);

    ctPTCT = combo(ctFrame[5], QStringLiteral("ctPTCT"));
    chkSuma = new QCheckBox(QStringLiteral("Insumeaza Gcal"), ctFrame[5]);
    chkSuma->setObjectName(QStringLiteral("chkSuma"));
    cmdTotalPierderi = button(ctFrame[5], "cmdTotalPierderi", print, 0);
    grids[5]->addWidget(ctPTCT, 1, 0, 1, 2);
    grids[5]->addWidget(chkSuma, 2, 0, 1, 2);
    grids[5]->addWidget(cmdTotalPierderi, 3, 1, Qt::AlignRight);

    // The four boxes are, in order, first month, first year, last month and last year. Form_Load
    // and the period queries rely on this order.
    for (int i = 0; i < 4; ++i)
        cmdPerioada[i] = combo(ctFrame[7], QStringLiteral("cmdPerioada_%1").arg(i));
    grids[7]->addWidget(new QLabel(QStringLiteral("din :"), ctFrame[7]), 1, 0);
    grids[7]->addWidget(cmdPerioada[0], 1, 1);
    grids[7]->addWidget(cmdPerioada[1], 1, 2);
    grids[7]->addWidget(new QLabel(QStringLiteral("pina in :"), ctFrame[7]), 2, 0);
    grids[7]->addWidget(cmdPerioada[2], 2, 1);
    grids[7]->addWidget(cmdPerioada[3], 2, 2);
    // The lists take the frame's width beside their captions; a year keeps
    // what its four figures need and the month names the rest.
    for (int i : {0, 1, 2, 3}) grids[i]->setColumnStretch(1, 1);
    grids[7]->setColumnStretch(1, 1);
    // Boxes 1 and 3 are the years.
    for (int i : {1, 3}) {
        cmdPerioada[i]->setMinimumContentsLength(5);
        cmdPerioada[i]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        cmdPerioada[i]->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    lblData = new QLabel(QStringLiteral("Incepand cu anul 2024 informatiile sunt in MWh"), ctFrame[8]);
    lblData->setObjectName(QStringLiteral("lblData"));
    lblData->setWordWrap(true);
    lblData->setStyleSheet(QStringLiteral("font-weight: bold; color: #B03A2E;"));
    imgIco = new QLabel(ctFrame[8]);
    imgIco->setObjectName(QStringLiteral("imgIco"));
    imgIco->setPixmap(QPixmap::fromImage(picture.scaled(40, 40, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    grids[8]->addWidget(imgIco, 0, 0);
    grids[8]->addWidget(lblData, 0, 1);

    ctListMenu = new ui::ListControl(this);
    ctListMenu->setObjectName(QStringLiteral("ctListMenu"));
    ctListMenu->setToolTip(QStringLiteral("Lista cu optiunile programului."));
    ctListMenu->SetPictures(images);
    ctListMenu->ClearAll();
    ctListMenu->AddColumn(QString(), 34);
    ctListMenu->AddColumn(QString(), 10);
    ctListMenu->AddColumn(QString(), 140);
    const char* const entries[6] = {"Evolutie pierderi PT/CT", "Istoric Pierderi PT/CT", "Pierderi lunare Maistri",
                                    "Pierderi anuale Maistri", "Bilant energetic lunar", "Bilant energetic anual"};
    // The foremen's two views share their picture; the fifth is the export one.
    const int entryImages[6] = {1, 4, 2, 2, 3, 6};
    for (int i = 0; i < 6; ++i)
        ctListMenu->AddItem(QStringLiteral(";;") + QString::fromLatin1(entries[i]), entryImages[i]);
    ctListMenu->setEnabled(true);

    msGrid = new ui::DataGrid(this);
    msGrid->setObjectName(QStringLiteral("msGrid"));
    msGrid->SetDataSource(DataControl);
    TChart1 = new chart::Chart(this);
    TChart1->setObjectName(QStringLiteral("TChart1"));

    auto* left = new QVBoxLayout;
    left->addWidget(ctListMenu, 1);
    // The order from top to bottom, not by index: the period stands above the unit or history
    // frame it limits, and the month above the print frames that use it. Hidden frames take no
    // room, so the visible ones close up.
    for (int i : {7, 0, 1, 3, 2, 4, 5, 6, 8})
        left->addWidget(ctFrame[i]);
    auto* right = new QVBoxLayout;
    right->addWidget(msGrid, 1);
    right->addWidget(TChart1, 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(left);
    layout->addLayout(right, 1);
    for (QWidget* w : std::initializer_list<QWidget*>{ctListMenu, ctFrame[0], ctFrame[1], ctFrame[2], ctFrame[3],
                                                     ctFrame[4], ctFrame[5], ctFrame[6], ctFrame[7], ctFrame[8]})
        w->setFixedWidth(250);
    ctListMenu->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Frame 6 stays hidden from here on: afiseazaCadre leaves it out and no menu entry lists it.
    ctFrame[6]->setVisible(false);
    // Nothing is loaded yet: the chart prints wait for their view.
    cmdPierderiPTCT->setEnabled(false);
    cmdRaport->setEnabled(false);

    const QString me = objectName();
    // Wraps a slot so that its errors are reported under this window's name and the given
    // procedure name. The name and the function are captured by value because the returned slot
    // outlives the constructor; the procedure is kept as a bare pointer, so it must be a string
    // literal.
    auto trap = [me](const char* procedure, std::function<void()> f) {
        return [me, procedure, f] { ui::Trap(me, QString::fromLatin1(procedure), f); };
    };
    // An item that is not at the top level gives index -1, which ctListMenu_Click turns away.
    connect(ctListMenu, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { ctListMenu_Click(ctListMenu->indexOfTopLevelItem(item)); });
    // In view 2 the month decides the rows on show, so they are loaded again at once. In the other
    // views the choice is just stored until a print button reads it.
    connect(cmbLuna, &QComboBox::activated, this, trap("cmbLuna_Click", [this] {
                monthChosen();
                if (m_view == 2) afiseazaPierderiMaistru();
            }));
    connect(cmbAnul, &QComboBox::activated, this, trap("cmbAnul_Click", [this] {
                yearChosen();
                if (m_view == 2) afiseazaPierderiMaistru();
            }));
    connect(cmbMaistru, &QComboBox::activated, this, trap("cmbMaistru_Click", [this] { foremanChosen(); }));
    connect(cmbPTCT, &QComboBox::activated, this, trap("cmbPTCT_Click", [this] { unitChosen(); }));
    connect(msGrid, &ui::DataGrid::AfterDataRefresh, this, [this] { msGrid_AfterDataRefresh(); });
    connect(TChart1, &chart::Chart::PointHovered, this,
            [this](int series, int index) { TChart1_OnMouseEnterSeries(series, index); });
    connect(cmdPierderiPTCT, &QToolButton::clicked, this,
            trap("cmdPierderiPTCT_Click", [this] { cmdPierderiPTCT_Click(); }));
    connect(cmdRaport, &QToolButton::clicked, this, trap("cmdRaport_Click", [this] { cmdRaport_Click(); }));
    connect(cmdRaportTermo, &QToolButton::clicked, this,
            trap("cmdRaportTermo_Click", [this] { cmdRaportTermo_Click(); }));
    connect(cmdRaportIncApa, &QToolButton::clicked, this,
            trap("cmdRaportIncApa_Click", [this] { cmdRaportIncApa_Click(); }));
    // Stores the position, 0 to 2, which the balance title and queries take as the kind.
    connect(cmbSelectiePTCT, &QComboBox::activated, this, [this] { m_balanceKind = cmbSelectiePTCT->ListIndex(); });
    connect(ctPTCT, &QComboBox::activated, this, [this] { m_historyKind = ctPTCT->ListIndex(); });
    // A failed query or chart is a box through the error report; the window goes on.
    connect(cmdPrintPierderi, &QToolButton::clicked, this,
            trap("cmdPrintPierderi_Click", [this] { cmdPrintPierderi_Click(); }));
    connect(cmdExportBalLunar, &QToolButton::clicked, this,
            trap("cmdExportBalLunar_Click", [this] { cmdExportBalLunar_Click(); }));
    connect(cmbTotalMaistri, &QToolButton::clicked, this,
            trap("cmbTotalMaistri_Click", [this] { cmbTotalMaistri_Click(); }));
    connect(cmdTotalPierderi, &QToolButton::clicked, this,
            trap("cmdTotalPierderi_Click", [this] { cmdTotalPierderi_Click(); }));
}

frmPierderi::~frmPierderi()
{
    // The function set in Form_Load captures this window, so it must be gone before the window is.
    // QueryUnload clears it too, but a window can be destroyed without being asked to close.
    SetLossWindowRecordset({});
}

// The order matters: connections first, then the lists, then the defaults, which need filled boxes
// to select from.
void frmPierderi::Form_Load()
{
    ui::WaitCursor wait;
    // Must be set before the call of firstActivation at the end, which does nothing without it.
    m_firstActivation = true;
    const QString db = QDir(sys::ProgramFolder()).filePath(QStringLiteral("BazeDate/DB.mdb"));
    for (ui::DataControl* c : {DataControl, DataControlDate}) {
        c->SetConnect(QStringLiteral("Access 2000;PWD=") + LocalDbPassword);
        c->SetDatabaseName(db);
    }
    // The reports' Export tool takes the rows as they stand at its click.
    SetLossWindowRecordset([this] { return DataControlDate->Recordset(); });
    const auto year = std::int16_t(Today().year());
    FillNumberList(cmdPerioada[1], kFirstYear, year);
    FillNumberList(cmdPerioada[3], kFirstYear, year);
    for (int i : {0, 2}) {
        for (int m = 1; m <= 12; ++m)
            cmdPerioada[i]->AddItem(MonthNameRo(std::int16_t(m), false), m);
    }
    // All four boxes start at their first entry, so the period runs from January 2004 to January
    // 2004 until the user widens it.
    for (int i = 0; i < 4; ++i)
        cmdPerioada[i]->SetListIndex(0);
    FillMonthList(cmbLuna);
    // No selection in month and year is the sign by which firstActivation knows that the user has
    // not chosen yet.
    cmbLuna->SetListIndex(-1);
    FillNumberList(cmbAnul, kFirstYear, year);
    cmbAnul->SetListIndex(-1);
    incarcaMaistri();
    incarcaPTCT();
    fillKinds(cmbSelectiePTCT);
    fillKinds(ctPTCT);
    // No choice frame is shown until a menu entry is clicked, although m_view is already 0.
    afiseazaCadre(false);
    // The window is active once loaded.
    firstActivation();
}

// Activations that arrive before loading ends are passed over, as the boxes may still be empty
// then. The event goes on to the base class in either case.
bool frmPierderi::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate && isLoaded())
        ui::Trap(objectName(), QStringLiteral("Form_Activate"), [this] { firstActivation(); });
    return KalvorForm::event(e);
}

// Takes the reports' access to the rows away before closing them, so that their Export tool cannot
// be handed a closed recordset. The closing itself is never refused.
bool frmPierderi::QueryUnload()
{
    SetLossWindowRecordset({});
    for (ui::DataControl* c : {DataControl, DataControlDate}) {
        db::Recordset rs = c->Recordset();
        if (rs) rs.Close();
    }
    return true;
}

// The defaults go in at every activation, coming back from a report
// included, until a chart print clears the flag.
void frmPierderi::firstActivation()
{
    if (!m_firstActivation) return;
    const QDate today = Today();
    // With no month chosen in January, the month before lies in the previous year. In January 2025
    // the boxes get entry 11, December, and entry 2025 - 2004 - 1 = 20, the year 2024.
    if (cmbLuna->ListIndex() < 0 && today.month() == 1) {
        // December of the year before; a year already chosen stays.
        cmbLuna->SetListIndex(11);
        if (cmbAnul->ListIndex() < 0) cmbAnul->SetListIndex(today.year() - kFirstYear - 1);
    } else {
        // Positions count from 0, so the month before is month() - 2: in March that is entry 1,
        // February. January without a chosen month took the other branch, so the result is at
        // least 0.
        if (cmbLuna->ListIndex() < 0) cmbLuna->SetListIndex(today.month() - 2);
        // The month stays the user's; the year goes back to the current one.
        cmbAnul->SetListIndex(today.year() - kFirstYear);
    }
    // Selecting an entry from code does not raise the activated signal of QComboBox, so the slots'
    // work has to be done by hand here and for the foreman and the unit below.
    monthChosen();
    yearChosen();
    if (cmbMaistru->ListCount() > 0) cmbMaistru->SetListIndex(0);
    if (cmbPTCT->ListCount() > 0) cmbPTCT->SetListIndex(0);
    // With an empty list nothing is selected and the member becomes 0.
    m_foreman = itemData(cmbMaistru);
    m_unit = itemData(cmbPTCT);
}

// Keeps the member and the shared SelectedMonth in step; without a selection both keep their
// former value.
void frmPierderi::monthChosen()
{
    if (cmbLuna->ListIndex() < 0) return;
    m_month = itemData(cmbLuna);
    SelectedMonth = std::int16_t(m_month);
}

// The counterpart of monthChosen for the year, with SelectedYear as the shared copy.
void frmPierderi::yearChosen()
{
    if (cmbAnul->ListIndex() < 0) return;
    m_year = itemData(cmbAnul);
    SelectedYear = std::int16_t(m_year);
}

// Appends one entry per row of the query, with Cod as its data, for itemData to return later. The
// list is not cleared first, so a second call on the same box would double its entries. An empty
// result shows the given message, adds nothing and returns false.
bool frmPierderi::loadList(ui::ComboBox* list, const QString& sql, const QString& title, const QString& missing)
{
    {
        // The inner block ends the wait cursor before the message box can open.
        ui::WaitCursor wait;
        DataControlDate->SetRecordSource(sql);
        DataControlDate->Refresh();
    }
    db::Recordset rs = DataControlDate->Recordset();
    if (!rs || (rs.IsBOF() && rs.IsEOF())) {
        MsgBoxEx1->Show(missing, title, vbOKOnly, 0, 0, windowIcon());
        return false;
    }
    // A clone walks the rows, so the export finds the list from its start.
    db::Recordset walk = rs.Clone();
    for (walk.MoveFirst(); !walk.IsEOF(); walk.MoveNext()) {
        const Variant cod = walk(QStringLiteral("Cod")).Value();
        // The line feed separates the two columns set up in the constructor: code 12 named Centru
        // becomes "12", a line feed, "Centru". A null name gives an empty second column.
        list->AddItem(CStr(cod) + u'\n' + CStr(Nz(walk(QStringLiteral("Denumire")).Value(), QString())), CInt(cod));
    }
    walk.Close();
    return true;
}

void frmPierderi::incarcaMaistri()
{
    loadList(cmbMaistru, QStringLiteral("SELECT Cod,Denumire FROM NomMaist ORDER BY Cod"),
             QStringLiteral("Incarca maistri"), QStringLiteral("Nu exista tabela NomMaist"));
}

void frmPierderi::incarcaPTCT()
{
    loadList(cmbPTCT, QStringLiteral("SELECT Cod,Denumire FROM NomPTCT ORDER BY Denumire"),
             QStringLiteral("Incarca PT/CT"), QStringLiteral("Nu exista tabela NomPTCT"));
}

// Covers the choice frames alone; frame 8 with its note on units is left as it is.
void frmPierderi::afiseazaCadre(bool visible)
{
    for (int i = 0; i <= 7; ++i)
        ctFrame[i]->setVisible(visible && i != 6);
}

// Switches the view: hides the frames, shows the two that belong to the entry, then loads the rows
// or empties the chart. An index outside 0 to 5 changes nothing.
void frmPierderi::ctListMenu_Click(int entry)
{
    if (entry < 0 || entry > 5) return;
    ui::Trap(objectName(), QStringLiteral("ctListMenu_Click"), [this, entry] {
        // Has to precede the loading below, since the grid's refresh signal leads to
        // msGrid_AfterDataRefresh, which picks its column layout by m_view.
        m_view = entry;
        afiseazaCadre(false);
        // One row per view with the indices of its two frames: view 2, for example, shows frame 1
        // with the foreman and frame 3 with month and year.
        static const int shown[6][2] = {{7, 0}, {7, 5}, {1, 3}, {3, 4}, {3, 2}, {3, 2}};
        for (int f : shown[entry])
            ctFrame[f]->setVisible(true);
        // The annual views share frame 3 with the monthly ones, so the month box is switched off
        // there and on again here. Views 0 and 1 do not show that frame and leave the box alone.
        if (entry == 2 || entry == 4) cmbLuna->setEnabled(true);
        if (entry == 3 || entry == 5) cmbLuna->setEnabled(false);
        msGrid->setVisible(entry == 0 || entry == 2);
        // These views load nothing at the click, so the bars of the view before must be removed
        // here. Views 0 and 2 have this done by loadGridView.
        if (entry == 1 || entry >= 3) pregatesteGrafic(true);
        if (entry == 0) afiseazaEvolutiePTCT();
        if (entry == 2) afiseazaPierderiMaistru();
    });
}

// The unit is remembered in each view, but the query runs again just where the grid depends on it.
void frmPierderi::unitChosen()
{
    m_unit = itemData(cmbPTCT);
    if (m_view == 0) afiseazaEvolutiePTCT();
}

void frmPierderi::foremanChosen()
{
    m_foreman = itemData(cmbMaistru);
    if (m_view == 2) afiseazaPierderiMaistru();
}

// Fills the grid through DataControl and draws the bars from the same rows. labelOf also chooses
// the label: empty gives the unit code from Cod, otherwise it stands between month and year, so
// "-" gives "3-2024". The result tells the caller whether its chart print may be enabled.
bool frmPierderi::loadGridView(const QString& sql, const QString& labelOf)
{
    {
        ui::WaitCursor wait;
        DataControl->SetRecordSource(sql);
        DataControl->Refresh();
        // Clears the chart before the rows are checked, so an empty result does not leave the
        // former bars beside the no-data message.
        pregatesteGrafic(true);
    }
    db::Recordset rs = DataControl->Recordset();
    if (!rs || (rs.IsBOF() && rs.IsEOF())) {
        noData();
        return false;
    }
    ui::WaitCursor wait;
    chart::ChartSeries& bars = TChart1->AddSeries(chart::SeriesKind::Bar);
    bars.SetMarksVisible(false);
    const bool unitCodes = labelOf.isEmpty();
    // The clone has its own position, so the walk does not drag the bound grid through the rows.
    db::Recordset walk = rs.Clone();
    for (walk.MoveFirst(); !walk.IsEOF(); walk.MoveNext()) {
        const QString label = unitCodes ? CStr(walk(QStringLiteral("Cod")).Value())
                                        : CStr(walk(QStringLiteral("luna")).Value()) + labelOf +
                                              CStr(walk(QStringLiteral("an")).Value());
        // A null percentage becomes a bar of height 0, which keeps one bar for each row.
        bars.Add(CDbl(Nz(walk(QStringLiteral("Procent_Pierdere")).Value(), 0.0)), label, kBar);
    }
    walk.Close();
    rs.MoveFirst();
    return true;
}

// The period boxes have no slot of their own: a changed period is read when this runs again, at a
// click on the menu entry or a choice of unit.
void frmPierderi::afiseazaEvolutiePTCT()
{
    const QString first = PeriodBound(itemData(cmdPerioada[0]), itemData(cmdPerioada[1]));
    const QString last = PeriodBound(itemData(cmdPerioada[2]), itemData(cmdPerioada[3]));
    m_periodFilter = PeriodFilter(first, last);
    // The print button follows the outcome: no rows, no print.
    cmdPierderiPTCT->setEnabled(loadGridView(EvolutionSql(m_unit, m_periodFilter), QStringLiteral("-")));
}

// The empty label argument makes loadGridView mark each bar with its unit code, since all rows
// belong to the same month.
void frmPierderi::afiseazaPierderiMaistru()
{
    cmdRaport->setEnabled(loadGridView(ForemanMonthSql(m_month, m_year, m_foreman), QString()));
}

// Dresses the grid again after each refresh, because two queries with different columns share it.
// In a view without a grid it just hides it.
void frmPierderi::msGrid_AfterDataRefresh()
{
    msGrid->setFont(QFont(QStringLiteral("Arial"), 8));
    struct Layout {
        std::initializer_list<int> hidden, amounts, percent;
    };
    // Column numbers of the query each view runs; a change to the column order in that query must
    // be followed here.
    static const Layout evolution{{2, 3, 4, 5}, {6, 7}, {8}};
    static const Layout foreman{{2, 3, 4}, {7, 8}, {9}};
    if (m_view != 0 && m_view != 2) {
        msGrid->setVisible(false);
        return;
    }
    const Layout& l = m_view == 0 ? evolution : foreman;
    // Sets each column either way rather than just hiding some: column 5, hidden in view 0, has to
    // come back in view 2.
    for (int c = 0; c < msGrid->Cols(); ++c)
        msGrid->SetColHidden(c, std::find(l.hidden.begin(), l.hidden.end(), c) != l.hidden.end());
    // Amounts get a pattern with six decimal places and the percentages below one with two.
    // Columns the grid does not have are skipped.
    for (int c : l.amounts)
        if (c < msGrid->Cols()) msGrid->SetColFormat(c, QStringLiteral("##0.#####0"));
    for (int c : l.percent)
        if (c < msGrid->Cols()) msGrid->SetColFormat(c, QStringLiteral("##0.#0"));
}

// Brings the grid to the row of the bar under the mouse. Bar and row are matched by text, not by
// position: the bar's label is looked for in grid column 5, so the labels made in loadGridView
// must agree with what the query puts there.
void frmPierderi::TChart1_OnMouseEnterSeries(int series, int index)
{
    if (series < 0 || index < 0) return;
    ui::Trap(objectName(), QStringLiteral("TChart1_OnMouseEnterSeries()"), [this, series, index] {
        // The series number is checked against the chart as it is now before the series is read.
        if (series >= TChart1->SeriesCount()) return;
        const QString label = TChart1->Series(series).Label(index);
        const int row = msGrid->FindRow(label, -1, 5);
        // Row 0 and negative results leave the grid where it is.
        if (row > 0) {
            msGrid->SetTopRow(row);
            msGrid->SetRow(row);
        }
    });
}

// Prints the rows already in the grid instead of running a query. The button is enabled by
// afiseazaEvolutiePTCT after rows were found.
void frmPierderi::cmdPierderiPTCT_Click()
{
    ui::WaitCursor wait;
    // From now on coming back to the window no longer resets month, year, foreman and unit, so the
    // choices still match the chart on show.
    m_firstActivation = false;
    // The chart is written to its file before the report opens, while it still shows the rows
    // being printed.
    salveazaGrafic();
    db::Recordset rs = DataControl->Recordset();
    if (!rs) return;
    ui::LetEventsRun();
    ShowPierderiPTCT(rs);
}

// The same steps as cmdPierderiPTCT_Click for the foreman's month of view 2, with another report.
void frmPierderi::cmdRaport_Click()
{
    ui::WaitCursor wait;
    m_firstActivation = false;
    salveazaGrafic();
    db::Recordset rs = DataControl->Recordset();
    if (!rs) return;
    ui::LetEventsRun();
    ShowPierderiLunare(rs);
}

// Queries through DataControlDate, so the grid and chart of view 2 stay as they are behind the
// report. It leaves m_firstActivation alone, unlike the chart prints.
void frmPierderi::cmdRaportTermo_Click()
{
    if (runPrintQuery(SectorMonthSql(false, m_month, m_year))) ShowRapPierderiTermo(DataControlDate->Recordset());
}

void frmPierderi::cmdRaportIncApa_Click()
{
    if (runPrintQuery(SectorMonthSql(true, m_month, m_year))) ShowRapPierderiApaInc(DataControlDate->Recordset());
}

// Sets the look of the chart anew; with clear false the series already drawn remain.
void frmPierderi::pregatesteGrafic(bool clear)
{
    if (clear) TChart1->RemoveAllSeries();
    TChart1->SetView3D(true);
    TChart1->SetChart3DPercent(25);
    TChart1->SetBottomLabelsAngle(90);
    TChart1->SetLegendVisible(false);
    TChart1->SetTitleVisible(false);
}

void frmPierderi::salveazaGrafic()
{
    SaveChartFile(*TChart1);
}

void frmPierderi::noData()
{
    MsgBoxEx1->Show(QStringLiteral("Nu exista date pentru perioada selectata."), QStringLiteral("Grafic pierderi"),
                    vbOKOnly, 0, 0, windowIcon());
}

// Replaces the rows in DataControlDate, and with them what the reports' Export tool and
// cmdExportBalLunar_Click will take. When it returns true the recordset stands on its first row,
// ready for a report.
bool frmPierderi::runPrintQuery(const QString& sql)
{
    {
        ui::WaitCursor wait;
        DataControlDate->SetRecordSource(sql);
        DataControlDate->Refresh();
    }
    db::Recordset rs = DataControlDate->Recordset();
    if (rs && !(rs.IsBOF() && rs.IsEOF())) {
        rs.MoveFirst();
        return true;
    }
    noData();
    return false;
}

// Serves views 4 and 5 with the same button and the same list of kinds; view 5 takes the year
// alone, any other view the month and the year.
void frmPierderi::cmdPrintPierderi_Click()
{
    const bool annual = m_view == 5;
    // Set before the report is opened. It changes even when the query then finds nothing and no
    // report follows.
    BalanceTitle = BalanceTitleFor(m_balanceKind, annual);
    if (annual) {
        // The annual report needs the month range of its year first; for 2024 the filter reads
        // An=2024.
        GetMonthRange(QStringLiteral("Luna"), QStringLiteral("Diferente"), QStringLiteral("An=%1").arg(m_year));
        if (!runPrintQuery(AnnualBalanceSql(m_balanceKind, m_year))) return;
        ShowRapPierderiPTCTAnual(DataControlDate->Recordset());
    } else {
        if (!runPrintQuery(MonthlyBalanceSql(m_balanceKind, m_month, m_year))) return;
        ShowRapPierderi(DataControlDate->Recordset());
    }
}

// Runs no query of its own but exports the rows DataControlDate last loaded. Without a recordset
// the click does nothing.
void frmPierderi::cmdExportBalLunar_Click()
{
    const db::Recordset rs = DataControlDate->Recordset();
    if (rs) ExportRecordset(rs);
}

// The annual totals per foreman: like the annual balance, it takes the month range of the year
// before running its query.
void frmPierderi::cmbTotalMaistri_Click()
{
    GetMonthRange(QStringLiteral("Luna"), QStringLiteral("Diferente"), QStringLiteral("An=%1").arg(m_year));
    if (!runPrintQuery(ForemenTotalsSql(m_year))) return;
    ShowRapPierderiMaistri(DataControlDate->Recordset());
}

// The history has two forms. Unticked, the rows go straight to the report and the chart is not
// touched; ticked, the summed rows are first drawn as bars and saved, then printed.
void frmPierderi::cmdTotalPierderi_Click()
{
    const QString first = PeriodBound(itemData(cmdPerioada[0]), itemData(cmdPerioada[1]));
    const QString last = PeriodBound(itemData(cmdPerioada[2]), itemData(cmdPerioada[3]));
    ReportSubtitle = PeriodSubtitle(first, last);
    ReportTitle = HistoryTitle(m_historyKind);
    // Read once, so the query, the chart and the choice of report all follow the same state of the
    // box.
    const bool summed = chkSuma->isChecked();
    // Emptied before the query, so a period without rows leaves a blank chart rather than the bars
    // of an earlier one.
    if (summed) pregatesteGrafic(true);
    if (!runPrintQuery(HistorySql(m_historyKind, summed, first, last))) return;
    db::Recordset rs = DataControlDate->Recordset();
    if (!summed) {
        ShowPierderi(rs);
        return;
    }
    // Labels here join month and year with a dot, as in 3.2024, where loadGridView uses a dash for
    // view 0.
    chart::ChartSeries& bars = TChart1->AddSeries(chart::SeriesKind::Bar);
    bars.SetMarksVisible(false);
    db::Recordset walk = rs.Clone();
    for (walk.MoveFirst(); !walk.IsEOF(); walk.MoveNext())
        bars.Add(CDbl(Nz(walk(QStringLiteral("Procent_Pierdere")).Value(), 0.0)),
                 CStr(walk(QStringLiteral("Luna")).Value()) + u'.' + CStr(walk(QStringLiteral("An")).Value()),
                 kBar);
    walk.Close();
    // The walk went over a clone; the recordset itself is put on its first row for the report.
    rs.MoveFirst();
    // Lets waiting events run after the bars are added and before the chart is saved.
    ui::LetEventsRun();
    salveazaGrafic();
    ShowPierderiInsumate(rs);
}

} // namespace kalvor::production
