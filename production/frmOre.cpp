/*
 * Edits one month's operating figures in a grid, one value column at a time, and prints or exports
 * them. monthChosen() and yearChosen() keep the period in m_month and m_year; lstMenu_Click() has
 * verificaLuna() confirm or create the month's rows, then loads the view numbered in m_indexRS.
 * The refresh reaches Grid_AfterDataRefresh(), which shows that view's column, and GridFormat()
 * adds the sector rows after it. An edit passes through beforeEdit(), startEdit(), validateEdit()
 * and afterEdit(). Prints go by a number of their own, m_indexLista, independent of the view.
 */
#include "production/frmOre.h"

#include "app/cMsgBox.h"
#include "app/modDateNumber.h"
#include "app/modGlobals.h"
#include "app/modUsers.h"
#include "app/modUtil.h"
#include "export/exportservice.h"
#include "platform/db/recordset.h"
#include "platform/sys/beep.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/programfolder.h"
#include "platform/sys/vbdate.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"
#include "platform/sys/winpath.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/listcontrol.h"
#include "platform/ui/toolbar.h"
#include "production/operatingdata.h"
#include "production/operatingreports.h"
#include "production/pictures.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kalvor::production
{

namespace
{

// First entry of the year list and the offset for positions in it: 2024 sits at 2024 - 2007 = 17.
constexpr int kFirstYear = 2007;
const QColor kSectorRow(138, 176, 232);
const QColor kEditedCell(255, 188, 106);
const QString kDbfFolder = QStringLiteral("C:\\");

QString monthText(int month, int year)
{
    return MonthNameRo(std::int16_t(month), false) + u' ' + QString::number(year);
}

} // namespace

frmOre::frmOre() : KalvorForm(11025, 7620)
{
    setObjectName(QStringLiteral("frmOre"));
    setWindowTitle(QStringLiteral("Introducere date facturare lunara"));
    const QImage picture = OperatingDataPicture(64);
    setWindowIcon(QIcon(QPixmap::fromImage(picture)));

    DataControl = new ui::DataControl(this);
    DataControl->setObjectName(QStringLiteral("DataControl"));
    MsgBoxEx1 = new cMsgBox(this);
    MsgBoxEx1->sethWndOwner(this);
    // Captions of its own, so the boxes wear the window's picture.
    MsgBoxEx1->SetButtons({}, {}, {}, {}, StandardCaption(vbNo), StandardCaption(vbOK), {}, {},
                          StandardCaption(vbYes));

    auto* dateFrame = new QGroupBox(QStringLiteral("Selectati data "), this);
    cmbLuna = new ui::ComboBox(dateFrame);
    cmbLuna->setObjectName(QStringLiteral("cmbLuna"));
    cmbAnul = new ui::ComboBox(dateFrame);
    cmbAnul->setObjectName(QStringLiteral("cmbAnul"));
    auto* dates = new QGridLayout(dateFrame);
    dates->addWidget(new QLabel(QStringLiteral("Luna :"), dateFrame), 0, 0);
    dates->addWidget(cmbLuna, 0, 1);
    dates->addWidget(new QLabel(QStringLiteral("Anul :"), dateFrame), 1, 0);
    dates->addWidget(cmbAnul, 1, 1);

    auto* menuHeading = new QLabel(QStringLiteral("Introduceti datele"), this);
    lstMenu = new ui::ListControl(this);
    lstMenu->setObjectName(QStringLiteral("lstMenu"));
    lstMenu->setToolTip(QStringLiteral("Lista cu optiunile programului."));
    lstMenu->SetPictures(ViewListImages());
    lstMenu->AddColumn(QString(), 34);
    lstMenu->AddColumn(QString(), 10);
    lstMenu->AddColumn(QString(), 140);
    // Entry i becomes view i + 1 in lstMenu_Click(), so the order here must follow the view
    // numbers; images runs in parallel with it.
    const char* entries[kViewCount] = {"Ore APA", "Ore INC", "Mc Gaze CT", "Randament CT", "Coeficienti gaze CT"};
    const int images[kViewCount] = {1, 2, 3, 4, 6};
    for (int i = 0; i < kViewCount; ++i)
        lstMenu->AddItem(QStringLiteral(";;") + QString::fromLatin1(entries[i]), images[i]);

    auto* printFrame = new QGroupBox(QStringLiteral("Listare + Export "), this);
    auto* printLayout = new QVBoxLayout(printFrame);
    // The position of an option is the number that PrintsHours() and PrintSql() receive through
    // m_indexLista.
    const char* options[4] = {"Ore necompletate", "Randament necompletat", "Randament in luna", "Ore in luna"};
    for (int i = 0; i < 4; ++i) {
        optTip[i] = new QRadioButton(QString::fromLatin1(options[i]), printFrame);
        optTip[i]->setObjectName(QStringLiteral("optTip_%1").arg(i));
        printLayout->addWidget(optTip[i]);
        // setChecked() emits no clicked, so the unchecking in print() leaves m_indexLista alone.
        connect(optTip[i], &QRadioButton::clicked, this, [this, i] { m_indexLista = i; });
    }

    ctToolBar1 = new ui::ToolBar(this);
    ctToolBar1->setObjectName(QStringLiteral("ctToolBar1"));
    // toolbarClick() tells the buttons apart by position, 1 to 3 in this order.
    ctToolBar1->AddButton(QStringLiteral("Imprima"), QStringLiteral("Listare / Vizualizare raport"));
    ctToolBar1->AddButton(QStringLiteral("Export"), QStringLiteral("Exporta datele"));
    ctToolBar1->AddButton(QStringLiteral("FoxPro"), QStringLiteral("Exporta datele in format dbf pentru facturare"));

    lblData = new QLabel(this);
    lblData->setObjectName(QStringLiteral("lblData"));
    lblData->setStyleSheet(QStringLiteral("font-weight: bold; color: #1F3B63;"));
    lblNume = new QLabel(this);
    lblNume->setObjectName(QStringLiteral("lblNume"));
    lblNume->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 11pt;"));
    lblTotal = new QLabel(this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblTotal->setStyleSheet(QStringLiteral("font-weight: bold;"));
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblTotal->setVisible(false);
    imgIco = new QLabel(this);
    imgIco->setObjectName(QStringLiteral("imgIco"));
    imgIco->setPixmap(QPixmap::fromImage(picture.scaled(40, 40, Qt::KeepAspectRatio, Qt::SmoothTransformation)));

    grid = new ui::DataGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->SetFixedCols(1);
    grid->SetRowNumbers(true);
    grid->SetDataSource(DataControl);

    auto* left = new QVBoxLayout;
    left->addWidget(dateFrame);
    left->addWidget(menuHeading);
    left->addWidget(lstMenu, 1);
    left->addWidget(printFrame);
    auto* heading = new QHBoxLayout;
    heading->addWidget(imgIco);
    heading->addWidget(lblNume, 1);
    heading->addWidget(lblData);
    auto* right = new QVBoxLayout;
    right->addLayout(heading);
    right->addWidget(grid, 1);
    right->addWidget(lblTotal);
    auto* body = new QHBoxLayout;
    body->addLayout(left);
    body->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(ctToolBar1);
    layout->addLayout(body, 1);
    lstMenu->setFixedWidth(215);
    lstMenu->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dateFrame->setFixedWidth(215);
    printFrame->setFixedWidth(215);

    const QString me = objectName();
    // activated answers a choice by the user; activate() sets the lists from code and calls
    // monthChosen() and yearChosen() itself.
    connect(cmbLuna, &QComboBox::activated, this, [this, me] { ui::Trap(me, QStringLiteral("cmbLuna_Click"), [this] { monthChosen(); }); });
    connect(cmbAnul, &QComboBox::activated, this, [this, me] { ui::Trap(me, QStringLiteral("cmbAnul_Click"), [this] { yearChosen(); }); });
    connect(lstMenu, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        lstMenu_Click(lstMenu->indexOfTopLevelItem(item));
    });
    connect(grid, &ui::DataGrid::AfterDataRefresh, this, &frmOre::Grid_AfterDataRefresh);
    connect(grid, &ui::DataGrid::BeforeEdit, this, &frmOre::beforeEdit);
    connect(grid, &ui::DataGrid::StartEdit, this, &frmOre::startEdit);
    connect(grid, &ui::DataGrid::ValidateEdit, this, [this, me](int row, int col, bool* cancel) {
        ui::Trap(me, QStringLiteral("grid_ValidateEdit"), [&] { validateEdit(row, col, cancel); });
    });
    connect(grid, &ui::DataGrid::AfterEdit, this, [this, me](int row, int col) {
        ui::Trap(me, QStringLiteral("grid_AfterEdit"), [&] { afterEdit(row, col); });
    });
    connect(ctToolBar1, &ui::ToolBar::ButtonClick, this, [this, me](int button) {
        ui::Trap(me, QStringLiteral("ctToolBar1_ButtonClick"), [&] { toolbarClick(button); });
    });
}

frmOre::~frmOre() = default;

void frmOre::Form_Load()
{
    ui::WaitCursor wait;
    DataControl->SetConnect(QStringLiteral("Access 2000;PWD=") + LocalDbPassword);
    DataControl->SetDatabaseName(QDir(sys::ProgramFolder()).filePath(QStringLiteral("BazeDate/DB.mdb")));
    // A dynaset can be written to, which the edits in the grid need; a snapshot would be
    // read-only.
    DataControl->SetRecordsetType(ui::vbRSTypeDynaset);
    FillMonthList(cmbLuna);
    // Number and name side by side in the list, the name in the box.
    cmbLuna->SetTextColumn(1);
    cmbLuna->SetListIndex(-1);
    FillNumberList(cmbAnul, kFirstYear, std::int16_t(Today().year()));
    // The queries are built on these table names, so they are set before a click can load, print
    // or export anything.
    T = kOperatingTable;
    N = kTemplateTable;
    // The window is active once loaded; later activations keep the choice.
    activate();
}

bool frmOre::event(QEvent* e)
{
    // Until the window is loaded its lists may still be empty, so an early activation is passed
    // over. The event goes on to KalvorForm in either case.
    if (e->type() == QEvent::WindowActivate && isLoaded())
        ui::Trap(objectName(), QStringLiteral("Form_Activate"), [this] { activate(); });
    return KalvorForm::event(e);
}

// Proposes the month before the current one on the first activation. In March 2024 the index is 3
// - 2 = 1, February; in January 2025 it is 11, December, and the year goes back to 2024. Once
// m_month and m_year are set, later activations keep the lists and only repeat the choice into
// SelectedMonth and SelectedYear.
void frmOre::activate()
{
    const QDate today = Today();
    if (m_month == 0) {
        if (today.month() == 1) {
            cmbLuna->SetListIndex(11);
            if (m_year == 0) {
                cmbAnul->SetListIndex(today.year() - 1 - kFirstYear);
                // Sets m_year at once; were it still 0, the test for an unset year below would put
                // the current year back.
                yearChosen();
            }
        } else {
            cmbLuna->SetListIndex(today.month() - 2);
        }
    }
    if (m_year == 0) cmbAnul->SetListIndex(today.year() - kFirstYear);
    monthChosen();
    yearChosen();
}

// The month number comes from the item data, not the list position. With nothing chosen, the month
// held so far stays.
void frmOre::monthChosen()
{
    if (cmbLuna->ListIndex() < 0) return;
    m_month = cmbLuna->ItemData(cmbLuna->ListIndex()).toInt();
    SelectedMonth = std::int16_t(m_month);
}

void frmOre::yearChosen()
{
    if (cmbAnul->ListIndex() < 0) return;
    m_year = cmbAnul->itemData(cmbAnul->ListIndex()).toInt();
    SelectedYear = std::int16_t(m_year);
}

// Splits a VB style sum into the parts cMsgBox takes: vbYesNo | vbQuestion | vbDefaultButton2 is 4
// + 32 + 256 = 0x124, giving buttons 4, default button 0x100 and icon 0x20.
int frmOre::box(const QString& text, const QString& title, int style)
{
    return MsgBoxEx1->Show(text, title, style & 7, style & 0xF00, style & 0x70, windowIcon());
}

// Right 2 decides both whether cells can be edited and, in verificaLuna(), whether a new month can
// be created.
void frmOre::setRightsEditable()
{
    grid->SetEditable(HasUserRight(2) ? ui::flexEDKbdMouse : ui::flexEDNone);
}

// Callers go on only when this returns true, that is when the month has rows or has just been
// initialised. Without right 2, or if the user declines, it returns false and lblData still names
// the month shown before.
bool frmOre::verificaLuna()
{
    const long rows = MonthRowCount(LocalDb, T, m_month, m_year);
    if (rows > 0) {
        lblData->setText(monthText(m_month, m_year));
        setRightsEditable();
        return true;
    }
    setRightsEditable();
    const QString missing =
        QStringLiteral("Nu exista date pentru luna selectata:") + u'\n' + monthText(m_month, m_year);
    const QString title = QStringLiteral("Initializare luna");
    if (!HasUserRight(2)) {
        box(missing, title, vbOKOnly | vbInformation);
        return false;
    }
    // No is the default button, so a plain Enter creates no rows.
    if (box(missing + QStringLiteral("\n\nDoriti sa initializati o luna noua?"), title,
            vbYesNo | vbQuestion | vbDefaultButton2) != vbYes)
        return false;
    ui::WaitCursor wait;
    InitialiseMonth(LocalDb, T, N, m_month, m_year);
    lblData->setText(monthText(m_month, m_year));
    return true;
}

void frmOre::lstMenu_Click(int entry)
{
    if (entry < 0 || entry >= kViewCount) return;
    // A click on another entry while events run below shows that entry's
    // view; this one then stops, so the grid shows the entry marked.
    const ui::RowLoads::Ticket load = m_viewLoads.Begin();
    ui::Trap(objectName(), QStringLiteral("lstMenu_Click"), [this, entry, &load] {
        // An edit in progress is ended first, through its checks.
        if (grid->IsEditing()) {
            // sendEvent() delivers the key before it returns, so validateEdit() and afterEdit()
            // still work with the old view's m_indexRS and rows, not those about to load.
            if (QWidget* editor = grid->indexWidget(grid->currentIndex())) {
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QCoreApplication::sendEvent(editor, &enter);
            }
        }
        {
            const QSignalBlocker quiet(lstMenu);
            lstMenu->SetListIndex(entry);
        }
        ui::LetEventsRun();
        // The ticket is tested first, so a click that has been overtaken does not bring up the
        // question about a missing month.
        if (!load.Current() || !verificaLuna()) return;
        // Set before Refresh(), since Grid_AfterDataRefresh() picks the visible column by it. A
        // refused month does not get this far and leaves the former view and its number in place.
        m_indexRS = entry + 1;
        lblNume->setText(ViewTitle(m_indexRS));
        lblTotal->setVisible(m_indexRS == 3);
        DataControl->SetRecordSource(ViewSql(m_indexRS, T, m_month, m_year));
        DataControl->Refresh();
        if (m_indexRS == 3) updateGasTotal();
        GridFormat();
    });
}

// Sets the columns anew after a reload of the data. Drawing is off meanwhile and has to be turned
// on again on both ways out, the early one being for a grid with no view chosen yet.
void frmOre::Grid_AfterDataRefresh()
{
    grid->setFont(QFont(QStringLiteral("Arial"), 8));
    grid->SetRedraw(false);
    grid->SetColHidden(colLuna, true);
    grid->SetColHidden(colAn, true);
    if (m_indexRS == 0) {
        grid->SetRedraw(true);
        return;
    }
    grid->SetColHidden(colCodM, true);
    const int shown = ViewColumn(m_indexRS);
    for (int c = colOreApa; c < grid->Cols(); ++c)
        grid->SetColHidden(c, c != shown);
    if (grid->Rows() > 1) {
        grid->SetRow(1);
        grid->SetCol(shown);
    }
    grid->SetColWidth(0, 600);
    // Merging joins equal neighbouring cells, so a sector or name spanning several rows shows
    // once; colCodPT is left out and keeps a cell per row.
    grid->SetMergeCells(ui::flexMergeFree);
    grid->SetMergeCol(colSector, true);
    grid->SetMergeCol(colCodM, true);
    grid->SetMergeCol(colDenM, true);
    grid->SetMergeCol(colCodPT, false);
    grid->AutoSize(1, grid->Cols() - 1);
    grid->SetRedraw(true);
}

void frmOre::GridFormat()
{
    // Old group rows go first, so that a repeated call does not stack new ones on them.
    grid->Subtotal(ui::flexSTClear);
    if (m_indexRS == 1 || m_indexRS == 2) {
        // Only views 1 and 2 are grouped. flexSTNone adds a caption row above each sector without
        // computing anything: sector 2 gets "SECTOR 2".
        grid->SetSubtotalPosition(ui::flexSTAbove);
        grid->Subtotal(ui::flexSTNone, colSector, 0, QString(), kSectorRow, QColor(), false,
                       QStringLiteral("SECTOR %s"));
    }
    grid->AutoSize(1, grid->Cols() - 1);
    // The group rows move the current cell; typing goes to the view's value
    // of the first unit.
    if (m_indexRS == 0) return;
    // In views 1 and 2 row 1 is the first sector's caption, so the search ends at row 2; in the
    // others it ends at row 1.
    for (int r = 1; r < grid->Rows(); ++r) {
        if (grid->IsSubtotal(r)) continue;
        grid->SetRow(r);
        grid->SetCol(ViewColumn(m_indexRS));
        break;
    }
}

void frmOre::beforeEdit(int row, int col, bool* cancel)
{
    Q_UNUSED(row);
    // The columns up to and including colDenPT are locked; editing starts with those after it.
    if (col <= colDenPT) *cancel = true;
}

void frmOre::startEdit(int row, int col)
{
    if (col >= colOreApa) grid->SetCell(ui::flexcpBackColor, row, col, kEditedCell);
}

// Three outcomes for a value column: an accepted number is written back in the text form of
// CStr(); a refused number is rewritten too, but beeps and cancels; text that is no number beeps,
// cancels and stays as typed.
void frmOre::validateEdit(int row, int col, bool* cancel)
{
    if (col >= colOreApa && col <= colCoefGaze) {
        double value = 0;
        bool number = false;
        if (!ReadOperatingValue(col, grid->EditText(), value, &number)) {
            Beep();
            *cancel = true;
        }
        // Text that is no number stays as typed, for the user to mend.
        if (number) grid->SetEditText(CStr(Variant(value)));
    }
    // The row also records which computer made the entry and when; both go in before afterEdit()
    // moves to the next row.
    grid->SetTextMatrix(row, colCalculator, ComputerName());
    grid->SetTextMatrix(row, colDataOperare, CStr(Variant(Now())));
}

void frmOre::afterEdit(int row, int col)
{
    if (m_indexRS == 3) updateGasTotal();
    // An empty QColor takes off the tint that startEdit() put on.
    grid->SetCell(ui::flexcpBackColor, row, col, QColor());
    // Moves down one row, so a column can be typed in one go; the last row keeps the cursor.
    if (grid->Row() < grid->Rows() - 1) grid->SetRow(grid->Row() + 1);
}

// Adds up the cells of the grid, not of the table, so the entry just made counts. Group rows and
// cells without a value are passed over: 120.5, Null and 30 give 150.5.
void frmOre::updateGasTotal()
{
    double total = 0;
    for (int r = grid->FixedRows(); r < grid->Rows(); ++r) {
        if (grid->IsSubtotal(r)) continue;
        const Variant v = grid->ValueMatrix(r, colMcGaze);
        if (!v.isNull() && !v.isEmpty()) total += CDbl(v);
    }
    lblTotal->setText(ScreenText(Variant(total)));
}

void frmOre::toolbarClick(int button)
{
    switch (button) {
    case 1:
        print();
        break;
    case 2:
        // The handle tests false when the data control holds no recordset, and nothing is
        // exported.
        if (db::Recordset rs = DataControl->Recordset()) ExportRecordset(rs);
        break;
    case 3:
        exportFile();
        break;
    default:
        break;
    }
}

void frmOre::exportFile()
{
    const QString name = DbfFileName(m_month, m_year);
    const QString ask = QStringLiteral("Se exporta datele in c:\\") + u'\n' + QStringLiteral("pentru luna: ") +
                        monthText(m_month, m_year) + u'\n' + QStringLiteral("cu numele: ") + name +
                        QStringLiteral(".dbf") + QStringLiteral("\n\nExportati datele?");
    if (box(ask, QStringLiteral("Export in format *.dbf"), vbYesNo | vbQuestion | vbDefaultButton2) == vbYes)
        exportDBF(name);
}

void frmOre::exportDBF(const QString& numeDBF)
{
    ui::WaitCursor wait;
    const QString path = kDbfFolder + numeDBF + QStringLiteral(".dbf");
    // MapPath() turns the Windows path into one of this machine for the test; ExportMonthToDbf()
    // gets the Windows folder itself.
    if (QFileInfo::exists(sys::MapPath(path))) {
        const QString ask = QStringLiteral("Fisierul: ") + numeDBF + QStringLiteral(".dbf") + u'\n' +
                            QStringLiteral("deja exista pe disc.") + QStringLiteral("\n\nDoriti sa il suprascrieti?");
        if (box(ask, QStringLiteral("Export anulat"), vbYesNo | vbQuestion | vbDefaultButton2) != vbYes) return;
    }
    // A VbError ends here in a box naming the file; other exceptions go on to the ui::Trap()
    // around toolbarClick().
    try {
        ExportMonthToDbf(LocalDb, T, m_month, m_year, kDbfFolder, numeDBF);
    } catch (const VbError& e) {
        // The old file, when there was one, is still whole.
        box(QStringLiteral("Fisierul %1.dbf nu a putut fi scris:").arg(numeDBF) + u'\n' + e.description(),
            QStringLiteral("Export in format *.dbf"), vbOKOnly | vbCritical);
    }
}

void frmOre::print()
{
    bool chosen = false;
    for (QRadioButton* o : optTip)
        chosen = chosen || o->isChecked();
    if (!chosen) {
        box(QStringLiteral("Nu ai selectat ce listezi"), QStringLiteral("Lista neselectata"), vbOKOnly | vbExclamation);
        return;
    }
    // The month is checked as for a view, so printing can also lead to a new month being
    // initialised.
    if (!verificaLuna()) {
        for (QRadioButton* o : optTip) {
            // Qt does not let the checked button of an exclusive group be unchecked from code, so
            // exclusivity is lifted for the moment. Afterwards no option is marked and the next
            // print asks for one again.
            o->setAutoExclusive(false);
            o->setChecked(false);
            o->setAutoExclusive(true);
        }
        return;
    }
    std::unique_ptr<OperatingDataReport> report;
    if (PrintsHours(m_indexLista))
        report = std::make_unique<rapORE>();
    else
        report = std::make_unique<rapRandament>();
    report->setDBName(QDir(sys::ProgramFolder()).filePath(QStringLiteral("BazeDate/DB.mdb")));
    report->setSQLstring(PrintSql(m_indexLista, T, N, m_month, m_year));
    // m_report keeps the report alive after this method ends; the next print replaces it.
    m_report = std::move(report);
    m_report->show();
}

bool frmOre::QueryUnload()
{
    // The data control lets go of the recordset before it is closed, so the grid is not left bound
    // to a closed one. The window may unload whether or not there was a recordset.
    if (db::Recordset rs = DataControl->Recordset()) {
        DataControl->SetRecordset({});
        rs.Close();
    }
    return true;
}

} // namespace kalvor::production
