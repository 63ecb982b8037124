/*
 * Shows the readings that match four filters in an editable grid and keeps each row's consumption,
 * its stamp and the sums per block up to date. Each list stores its choice in Luna, Anul,
 * FiltruTip or FiltruBloc and calls loadReadings, which binds all four to kReadings. The grid's
 * AfterDataRefresh runs formatGrid, which recomputes and colours the rows; rebuildTotals adds the
 * sums. An edit goes through beforeEdit, startEdit, keyPressEdit, validateEdit and afterEdit, the
 * last of which recomputes its row and the sums. Form_Load must open m_db first; once QueryUnload
 * has reset it, loadReadings does nothing.
 */
#include "metering/frmIndexCitiri.h"

#include "app/modDateNumber.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modUtil.h"
#include "platform/db/engine.h"
#include "platform/db/recordset.h"
#include "platform/sys/clock.h"
#include "platform/sys/programfolder.h"
#include "platform/sys/vbdate.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/toolbar.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QScopeGuard>
#include <QSignalBlocker>

#include <utility>
#include <QVBoxLayout>

namespace kalvor::metering
{

namespace
{

const QString kModule = QStringLiteral("frmIndexCitiri");

const QString kStaircases = QStringLiteral(
    "SELECT DISTINCT NomCitiri.Bloc,NomCitiri.sc,NomCitiri.Cod_Asoc, NomAsoc.Denumire "
    "From NomAsoc, NomCitiri "
    "Where NomCitiri.Cod_Asoc = NomAsoc.cod "
    "ORDER BY NomAsoc.Denumire;");

// The same join as kStaircases, cut to one row: it is empty exactly when the full list would be,
// without the sort and the DISTINCT over all staircases.
const QString kAnyStaircase = QStringLiteral(
    "SELECT TOP 1 NomCitiri.Bloc From NomAsoc, NomCitiri Where NomCitiri.Cod_Asoc = NomAsoc.cod;");

// The filters are bound; "*" stands for every block or circuit.
const QString kReadings = QStringLiteral(
    "SELECT * FROM Citiri "
    "WHERE (bloc = :bloc OR :bloc = '*') "
    "AND luna = :luna "
    "AND an = :an "
    "AND (TIP = :tip OR :tip = '*') "
    "ORDER BY Bloc,sc,ap");

// First entry of the year list. Form_Activate subtracts it from a year to get a list position
// (2024 is position 11), so the list must start here.
constexpr int kFirstYear = 2013;

// A number as the record stores it: every digit kept, "." as separator
// (the field reads either separator).
QString NumberText(double value)
{
    // The shortest text that reads back as the same double: 0.1 gives "0.1", and a long fraction
    // is not cut to six digits. The exact comparison in computeRow relies on it.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// A cell's number; nothing for an empty cell or a text that is not one.
std::optional<double> Operand(const Variant& v)
{
    // A number passes straight through. Null, blank text and types that are neither number nor
    // text give nothing, so an index not filled in is never taken for zero.
    if (v.isNumeric()) return CDbl(v);
    if (v.type() != VarType::String || v.stringValue().trimmed().isEmpty()) return std::nullopt;
    try {
        return ToDouble(v.stringValue().trimmed());
    } catch (const VbError&) {
        return std::nullopt;
    }
}

bool ReadOnlyCol(int col)
{
    // Bare positions that go with the Col* constants: 7 is ColAdresa, 15 ColCoeficient and 16
    // ColConsum. If those constants move, these numbers must move with them.
    switch (col) {
    case 7: case 8: case 9: case 10: case 12: case 15: case 16:
        return true;
    default:
        return false;
    }
}

bool NumericCol(int col)
{
    // The columns whose entry validateEdit must be able to read as a number before it lets the
    // editor close.
    return col == frmIndexCitiri::ColValoare || col == frmIndexCitiri::ColIndexVechi ||
           col == frmIndexCitiri::ColIndexNou;
}

QGroupBox* Frame(QWidget* parent, std::initializer_list<std::pair<QString, QWidget*>> boxes)
{
    auto* frame = new QGroupBox(parent);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(6, 2, 6, 2);
    // Adding a box to the row moves it from the form into the frame. A pair with an empty caption
    // gets no label.
    for (const auto& [caption, box] : boxes) {
        if (!caption.isEmpty()) {
            auto* label = new QLabel(caption, frame);
            label->setBuddy(box);
            row->addWidget(label);
        }
        row->addWidget(box);
    }
    return frame;
}

} // namespace

frmIndexCitiri::frmIndexCitiri() : KalvorForm(12600, 8385)
{
    setObjectName(kModule);
    setWindowTitle(QStringLiteral("Introducere indexi contori locatari"));

    ctToolBar1 = new ui::ToolBar(this);
    ctToolBar1->setObjectName(QStringLiteral("ctToolBar1"));
    ctToolBar1->AddButton(QStringLiteral("Luna Noua"));
    ctToolBar1->AddButton(QStringLiteral("Calcul"), QStringLiteral("Recalculeaza toate datele"));
    ctToolBar1->AddListButtons();
    // Nothing is behind these yet.
    for (int b : {BtnLunaNoua, BtnImprima, BtnExport})
        ctToolBar1->SetButtonEnabled(b, false);

    auto makeList = [this](const char* name, int width) {
        auto* list = new ui::ComboBox(this);
        list->setObjectName(QString::fromLatin1(name));
        list->setMinimumWidth(width);
        return list;
    };
    cmbLuna = makeList("cmbLuna", 110);
    cmbAnul = makeList("cmbAnul", 70);
    cmbTip = makeList("cmbTip", 60);
    cmbAsoc = makeList("cmbAsoc", 90);
    // Each entry has four columns; fillStaircaseList joins its texts with line feeds in this same
    // order.
    cmbAsoc->SetColumns({QStringLiteral("Bloc"), QStringLiteral("Scara"), QStringLiteral("Cod"),
                         QStringLiteral("Denumire")},
                        {60, 50, 70, 240});

    DataControl = new ui::DataControl(this);
    DataControl->setObjectName(QStringLiteral("DataControl"));
    DataControlDate = new ui::DataControl(this);
    DataControlDate->setObjectName(QStringLiteral("DataControlDate"));
    Grid = new ui::DataGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->SetBackColorAlternate({});
    Grid->SetEditable(ui::flexEDKbdMouse);
    Grid->SetDataSource(DataControl);
    Grid->gridModel()->setWriteRefused([](const VbError& e) {
        ReportError(kModule, QStringLiteral("Grid_AfterEdit"), e.number(), e.description());
    });

    auto* band = new QHBoxLayout;
    band->addWidget(ctToolBar1);
    band->addWidget(Frame(this, {{QStringLiteral("Luna :"), cmbLuna}, {QStringLiteral("Anul :"), cmbAnul}}));
    band->addWidget(Frame(this, {{QString(), cmbTip}, {QString(), cmbAsoc}}));
    band->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(band);
    layout->addWidget(Grid, 1);

    connect(ctToolBar1, &ui::ToolBar::ButtonClick, this, [this](int position) {
        if (position == BtnCalcul)
            ui::Trap(kModule, QStringLiteral("ctToolBar1_ButtonClick"), [this] { Recalculate(); });
    });
    // One handler for the four lists: store puts the choice into its filter field, then the grid
    // is read again. The pointers and store are captured by copy because the connection outlives
    // this constructor. A position below zero means nothing is chosen and leaves the filters as
    // they are.
    const auto chosen = [this](ui::ComboBox* list, const char* procedure, auto store) {
        connect(list, &QComboBox::currentIndexChanged, this, [this, list, procedure, store](int i) {
            if (i < 0) return;
            ui::Trap(kModule, QString::fromLatin1(procedure), [&] {
                store(list, i);
                loadReadings();
            });
        });
    };
    chosen(cmbLuna, "cmbLuna_Click", [this](ui::ComboBox* l, int i) {
        Luna = std::int16_t(l->ItemData(i).toInt());
        // The program-wide copy of the choice, like SelectedYear below; OpenMeterInfo in
        // frmInfo.cpp sets the same two.
        SelectedMonth = Luna;
    });
    chosen(cmbAnul, "cmbAnul_Click", [this](ui::ComboBox* l, int i) {
        Anul = std::int16_t(l->ItemData(i).toInt());
        SelectedYear = Anul;
    });
    chosen(cmbTip, "cmbTip_Click", [this](ui::ComboBox* l, int i) { FiltruTip = l->ItemTag(i); });
    chosen(cmbAsoc, "cmbAsoc_Click", [this](ui::ComboBox* l, int i) { FiltruBloc = l->ItemTag(i); });

    connect(Grid, &ui::DataGrid::AfterDataRefresh, this, [this] {
        ui::Trap(kModule, QStringLiteral("Grid_AfterDataRefresh"), [this] { formatGrid(); });
    });
    connect(Grid, &ui::DataGrid::BeforeEdit, this, &frmIndexCitiri::beforeEdit);
    connect(Grid, &ui::DataGrid::StartEdit, this, &frmIndexCitiri::startEdit);
    connect(Grid, &ui::DataGrid::KeyPressEdit, this,
            [this](int, int col, int* keyAscii) { keyPressEdit(col, keyAscii); });
    connect(Grid, &ui::DataGrid::ValidateEdit, this, &frmIndexCitiri::validateEdit);
    connect(Grid, &ui::DataGrid::AfterEdit, this, [this](int row, int col) {
        ui::Trap(kModule, QStringLiteral("Grid_AfterEdit"), [&] { afterEdit(row, col); });
    });
    // An edit given up (Esc) has no AfterEdit: the cell gets its colour back
    // once the editor has closed (a refused entry keeps it open).
    connect(Grid->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
        if (!Grid->IsEditing()) restoreEditedCell();
    });
}

void frmIndexCitiri::Form_Load()
{
    ui::WaitCursor wait;
    const QString connect = QStringLiteral("Access 2000;PWD=") + LocalDbPassword;
    const QString file = QDir(sys::ProgramFolder()).filePath(QStringLiteral("BazeDate/DB.mdb"));
    for (ui::DataControl* dc : {DataControl, DataControlDate}) {
        dc->SetConnect(connect);
        dc->SetDatabaseName(file);
    }
    // The grid writes its edits through this recordset, which a dynaset allows. The staircase list
    // is only read, so a snapshot is enough for it.
    DataControl->SetRecordsetType(ui::vbRSTypeDynaset);
    DataControlDate->SetRecordsetType(ui::vbRSTypeSnapShot);
    m_db = db::DBEngine::OpenDatabase(file, false, false, connect);
    // With "*" the matching condition in kReadings holds for every row, so the first load is
    // limited by month and year alone.
    FiltruTip = FiltruBloc = QStringLiteral("*");

    FillMonthList(cmbLuna);
    cmbLuna->SetTextColumn(1);
    FillNumberList(cmbAnul, kFirstYear, std::int16_t(Today().year()));
    fillCircuitList();
    fillStaircaseList();
}

void frmIndexCitiri::fillCircuitList()
{
    cmbTip->Clear();
    // The blank entry stands for both circuits: its tag is "*", while the other two carry their
    // own text. The handler of cmbTip copies the tag, not the caption, into FiltruTip.
    for (const QString& tip : {QString(), QStringLiteral("ACM"), QStringLiteral("INC")}) {
        const int i = cmbTip->AddItem(tip);
        cmbTip->SetItemTag(i, tip.isEmpty() ? QStringLiteral("*") : tip);
    }
}

// The list holds thousands of staircases in a large town: it is filled
// when the user first wants it, and the opening only asks whether there is
// any.
void frmIndexCitiri::fillStaircaseList()
{
    cmbAsoc->Clear();
    bool any = false;
    {
        ui::WaitCursor wait;
        db::Recordset probe = m_db.OpenRecordset(kAnyStaircase, db::dbOpenSnapshot);
        any = !probe.IsEOF();
        probe.Close();
    }
    // With nothing to list, the user is told once and no fill is set.
    if (!any) {
        ui::FormMsgBox(this, QStringLiteral("Nu exista scari cu citiri ale contorilor locatarilor."),
                       vbInformation);
        return;
    }
    cmbAsoc->SetFill([this] {
        // The fill runs some time after Form_Load, so the database handle is tested again here.
        if (m_db.IsNothing()) return;
        ui::Trap(kModule, QStringLiteral("cmbAsoc_DropDown"), [this] {
            ui::WaitCursor wait;
            DataControlDate->SetRecordset(m_db.OpenRecordset(kStaircases, db::dbOpenSnapshot));
            // A clone has its own current row, so walking it does not move the recordset held by
            // the control.
            db::Recordset walk = DataControlDate->Recordset().Clone();
            if (walk.RecordCount() == 0) return;
            cmbAsoc->SetItemTag(cmbAsoc->AddItem(QString()), QStringLiteral("*"));
            for (walk.MoveFirst(); !walk.IsEOF(); walk.MoveNext()) {
                const QString bloc = CStr(Nz(walk(0).Value(), QString()));
                const int i = cmbAsoc->AddItem(bloc + u'\n' + CStr(Nz(walk(1).Value(), QString())) + u'\n' +
                                               CStr(Nz(walk(2).Value(), QString())) + u'\n' +
                                               CStr(Nz(walk(3).Value(), QString())));
                // Only the block goes into the tag, so all staircases of one block give the same
                // filter and load the same rows. Nz has already turned a Null block into an empty
                // text.
                cmbAsoc->SetItemTag(i, bloc);
            }
        });
    });
}

// The previous month by default (December of last year in January); the
// lists' choices load the grid.
void frmIndexCitiri::Form_Activate()
{
    // A month already chosen means the window was set up earlier: returning to it keeps the user's
    // choice and reads nothing again. An empty month list has nothing to select and ends here too.
    if (cmbLuna->ListIndex() >= 0 || cmbLuna->ListCount() == 0) return;
    const QDate today = Today();
    const bool january = today.month() == 1;
    if (cmbAnul->ListIndex() < 0) {
        // The year is set quietly, before the month: the month's choice then
        // reads the grid once, with both (not a first time for year 0).
        const QSignalBlocker quiet(cmbAnul);
        // The year's position in the list: in March 2024 it is 2024 - 2013 - 0 = 11, which is
        // 2024; in January 2024 it is 2024 - 2013 - 1 = 10, which is 2023.
        cmbAnul->SetListIndex(today.year() - kFirstYear - (january ? 1 : 0));
        if (cmbAnul->ListIndex() >= 0) {
            // With its signal blocked, the handler of cmbAnul does not run, so its two assignments
            // are made here.
            Anul = std::int16_t(cmbAnul->ItemData(cmbAnul->ListIndex()).toInt());
            SelectedYear = Anul;
        }
    }
    // Positions count from 0: March gives 3 - 2 = 1, February, and January gives 11, December.
    // This choice raises the signal that loads the grid, so Anul has to be set by now.
    cmbLuna->SetListIndex(january ? 11 : today.month() - 2);
    Luna = std::int16_t(cmbLuna->ItemData(cmbLuna->ListIndex()).toInt());
    Anul = std::int16_t(cmbAnul->ItemData(cmbAnul->ListIndex()).toInt());
}

void frmIndexCitiri::loadReadings()
{
    if (m_db.IsNothing()) return;
    ui::WaitCursor wait;
    // The control holds the recordset opened here with the filters bound;
    // a Refresh of it reads the same rows again.
    LocalSql = kReadings;
    db::Recordset old = DataControl->Recordset();
    db::Recordset fresh;
    try {
        fresh = m_db.OpenRecordset(LocalSql, db::dbOpenDynaset, 0,
                                   {{QStringLiteral("bloc"), Variant(FiltruBloc)},
                                    {QStringLiteral("luna"), Variant(Luna)},
                                    {QStringLiteral("an"), Variant(Anul)},
                                    {QStringLiteral("tip"), Variant(FiltruTip)}});
    } catch (const VbError&) {
        // The rows on show belong to the earlier filters, so they are taken away before the error
        // goes on to the Trap in the list's handler.
        DataControl->SetRecordset({});
        if (old) old.Close();
        throw;
    }
    // Drawing waits for the totals, so the merged cells are worked out once,
    // over the final rows.
    const bool redraw = Grid->Redraw();
    Grid->SetRedraw(false);
    // The guard puts the earlier drawing state back even when one of the calls below throws.
    const auto resume = qScopeGuard([&] { Grid->SetRedraw(redraw); });
    // The control gets the new rows before the old recordset is closed, so it is never left
    // holding a closed one.
    DataControl->SetRecordset(fresh);
    if (old) old.Close();
    rebuildTotals();
}

bool frmIndexCitiri::hasDataRow() const
{
    // Row 0 is the heading. Subtotal rows from an earlier pass do not count as data.
    for (int r = 1; r < Grid->Rows(); ++r)
        if (!Grid->IsSubtotal(r)) return true;
    return false;
}

void frmIndexCitiri::formatGrid()
{
    const bool redraw = Grid->Redraw();
    Grid->SetRedraw(false);
    // The hidden columns include ColBloc, which rebuildTotals still uses as its key.
    for (int c = 0; c <= 6; ++c)
        Grid->SetColHidden(c, true);
    Grid->SetColHidden(ColCalculator, true);
    Grid->SetColHidden(ColDataOperare, true);
    Grid->SetColWidth(ColConsum, 1200);
    Grid->SetColFormat(ColConsum, QStringLiteral("##0.#####0"));
    if (Grid->Rows() > 1) {
        Grid->SetMergeCells(ui::flexMergeFree);
        Grid->SetMergeCol(ColAdresa, true);
        Grid->SetMergeCol(ColAdresa + 1, true);
        Grid->SetMergeCol(ColAdresa + 2, false);
        const int last = Grid->Rows() - 1;
        Grid->SetCell(ui::flexcpBackColor, 1, 1, last, 12, kTint);
        Grid->SetCell(ui::flexcpBackColor, 1, ColCoeficient, last, ColConsum, kTint);
        // Every row's colour and weight set in one go each: one by one
        // costs a lookup and a notice per cell.
        std::vector<std::pair<int, QVariant>> fores, bolds;
        fores.reserve(size_t(last));
        bolds.reserve(size_t(last));
        const QColor text = QApplication::palette().color(QPalette::WindowText);
        // computeRow may write to the recordset. After the first refusal no other row is tried, so
        // one failure gives one report and not one per row; the colouring still covers every row.
        bool writing = true;
        for (int r = 1; r <= last; ++r) {
            if (writing) writing = computeRow(r);
            // Subtotal rows keep the white, bold text that rebuildTotals gives them.
            if (Grid->IsSubtotal(r)) continue;
            const auto [fore, bold] = rowColour(r, text);
            fores.emplace_back(r, fore);
            bolds.emplace_back(r, bold);
        }
        Grid->SetCells(ui::flexcpForeColor, ColConsum, fores);
        Grid->SetCells(ui::flexcpFontBold, ColConsum, bolds);
    }
    Grid->SetRedraw(redraw);
}

std::optional<double> frmIndexCitiri::Consumption(const Variant& oldIndex, const Variant& newIndex,
                                                  const Variant& coefficient)
{
    const auto o = Operand(oldIndex), n = Operand(newIndex), k = Operand(coefficient);
    // Old index 120, new index 135.5 and coefficient 2 give (135.5 - 120) x 2 = 31. A new index
    // below the old one is not refused: 110 gives (110 - 120) x 2 = -20, which rowColour marks in
    // red.
    if (!o || !n || !k) return std::nullopt;
    return (*n - *o) * *k;
}

// Writes the row's consumption when it differs from the stored one. A write
// the database refuses is reported; answers false then.
bool frmIndexCitiri::computeRow(int row)
{
    if (Grid->IsSubtotal(row)) return true;
    const auto consum = Consumption(Grid->ValueMatrix(row, ColIndexVechi), Grid->ValueMatrix(row, ColIndexNou),
                                    Grid->ValueMatrix(row, ColCoeficient));
    const Variant stored = Grid->ValueMatrix(row, ColConsum);
    // Nothing is written when nothing changed: a computed number must equal the stored one
    // exactly, and a missing one must find the cell Null or Empty. Without this test each load
    // would write to every row again.
    if (consum ? stored.isNumeric() && CDbl(stored) == *consum : stored.isNull() || stored.isEmpty())
        return true;
    try {
        // When an index or the coefficient is missing, the empty text replaces an outdated
        // consumption, so it does not linger in the row.
        Grid->SetTextMatrix(row, ColConsum, consum ? NumberText(*consum) : QString());
    } catch (const VbError& e) {
        ReportError(kModule, QStringLiteral("CalculConsum"), e.number(), e.description());
        return false;
    }
    return true;
}

// A row's consumption in red and bold below zero, in its own colour and
// bold at zero, else in the text's colour.
std::pair<QColor, bool> frmIndexCitiri::rowColour(int row, const QColor& text) const
{
    const Variant v = Grid->ValueMatrix(row, ColConsum);
    // A cell without a number fails both tests, so a missing consumption does not look like a zero
    // one.
    if (v.isNumeric() && CDbl(v) < 0) return {kNegative, true};
    if (v.isNumeric() && CDbl(v) == 0) return {kZero, true};
    return {text, false};
}

void frmIndexCitiri::colourRow(int row)
{
    if (Grid->IsSubtotal(row)) return;
    // The single-row counterpart of the batch in formatGrid. It sets colour and weight in each
    // case, so a row that is no longer negative loses its red.
    const auto [fore, bold] = rowColour(row, QApplication::palette().color(QPalette::WindowText));
    Grid->SetCell(ui::flexcpForeColor, row, ColConsum, fore);
    Grid->SetCell(ui::flexcpFontBold, row, ColConsum, bold);
}

void frmIndexCitiri::rebuildTotals()
{
    // The old sums go first, or each call would add another set. This comes before the test for
    // data, so a grid left without readings loses its sums as well.
    Grid->Subtotal(ui::flexSTClear);
    if (!hasDataRow()) return;
    Grid->SetSubtotalPosition(ui::flexSTBelow);
    // kReadings sorts by Bloc first, so the rows of a block stand together and share one sum row.
    Grid->Subtotal(ui::flexSTSum, ColBloc, ColConsum, {}, kSubtotal, Qt::white, true);
    const int last = Grid->Rows() - 1;
    Grid->SetTextMatrix(last, ColCoeficient, QStringLiteral("Total"));
    Grid->ShowCell(last, 0);
}

void frmIndexCitiri::Recalculate()
{
    if (!hasDataRow()) return;
    ui::WaitCursor wait;
    Grid->SetRedraw(false);
    const int rows = Grid->Rows();
    bool writing = true;
    // The row count taken before the loop stays valid, because sum rows are removed and added only
    // in rebuildTotals, after it.
    for (int r = 1; r < rows; ++r) {
        if (Grid->IsSubtotal(r)) continue;
        if (writing) writing = computeRow(r);
        colourRow(r);
    }
    rebuildTotals();
    Grid->SetRedraw(true);
}

// ---- editing ----

void frmIndexCitiri::beforeEdit(int, int col, bool* cancel)
{
    if (ReadOnlyCol(col)) *cancel = true;
}

void frmIndexCitiri::startEdit(int row, int col)
{
    // The cell's own colour has to be read before kEditing covers it; restoreEditedCell needs it
    // later.
    m_editedBack = Grid->Cell(ui::flexcpBackColor, row, col);
    m_editedRow = row;
    m_editedCol = col;
    Grid->SetCell(ui::flexcpBackColor, row, col, kEditing);
}

void frmIndexCitiri::restoreEditedCell()
{
    // Both afterEdit and the closeEditor handler come here. The exchange leaves -1 behind, so the
    // second call does nothing. The colour is put back only while the cell still shows kEditing; a
    // cell painted anew in the meantime keeps its new colour.
    const int row = std::exchange(m_editedRow, -1);
    if (row > 0 && row < Grid->Rows() && Grid->Cell(ui::flexcpBackColor, row, m_editedCol) == QVariant(kEditing))
        Grid->SetCell(ui::flexcpBackColor, row, m_editedCol, m_editedBack);
}

void frmIndexCitiri::keyPressEdit(int col, int* keyAscii)
{
    if (col == ColObservatii) return;
    const int k = *keyAscii;
    // Digits, both separators, backspace (8) and Enter (13) pass. Any other key, a minus sign
    // included, is set to 0, which drops it.
    if ((k >= '0' && k <= '9') || k == '.' || k == ',' || k == 8 || k == 13) return;
    *keyAscii = 0;
}

void frmIndexCitiri::validateEdit(int row, int col, bool* cancel)
{
    if (NumericCol(col)) {
        const QString typed = Grid->EditText().trimmed();
        double number = 0;
        try {
            number = ToDouble(typed);
        } catch (const VbError&) {
            // Two separators, a separator alone: the editor stays open.
            QApplication::beep();
            *cancel = true;
            return;
        }
        // An index is handed on as the plain text of the number just read, while ColValoare keeps
        // what was typed.
        if (col != ColValoare) Grid->SetEditText(NumberText(number));
    }
    // The stamps are set only after the entry has passed the number test. A refused stamp is
    // reported but does not cancel the entry.
    try {
        Grid->SetTextMatrix(row, ColCalculator, ComputerName());
        Grid->SetTextMatrix(row, ColDataOperare, CStr(Variant(Now())));
    } catch (const VbError& e) {
        ReportError(kModule, QStringLiteral("Grid_ValidateEdit"), e.number(), e.description());
    }
}

void frmIndexCitiri::afterEdit(int row, int col)
{
    restoreEditedCell();
    if (Grid->IsSubtotal(row)) return;
    Grid->SetRedraw(false);
    // The order matters: the colour depends on the new consumption, and the sums must include it.
    computeRow(row);
    colourRow(row);
    rebuildTotals();
    Grid->SetRedraw(true);
    // rebuildTotals has scrolled to the last row, so the view is brought back to the row after the
    // edited one, in the same column, ready for the next entry.
    if (row + 1 < Grid->Rows()) {
        Grid->SetRow(row + 1);
        Grid->SetCol(col);
        Grid->ShowCell(row + 1, col);
    }
}

bool frmIndexCitiri::QueryUnload()
{
    // Each control lets go of its recordset before that is closed, and the database is closed last
    // because the recordsets depend on it.
    for (ui::DataControl* dc : {DataControl, DataControlDate}) {
        db::Recordset rs = dc->Recordset();
        dc->SetRecordset({});
        if (rs) rs.Close();
    }
    if (m_db) m_db.Close();
    // An empty handle is what loadReadings and the staircase fill test for before they read.
    m_db = db::Database();
    return true;
}

} // namespace kalvor::metering
