/*
 * Browses six master-data lists in one grid and starts the add, change, delete, info, map and
 * export actions on them. TipNomenclator is the state they share: it picks the query, the hidden
 * columns, the struck-through rows and the enabled buttons. IncarcaNomenclator swaps a new
 * recordset into DataControl, and the grid's refresh signal then runs listLoaded to lay out the
 * columns. Code that changes the kind must set it before loading and call setActionButtons
 * afterwards. Editors and info windows are reached through registered factories, and EditMode is
 * set before an editor runs.
 */
#include "masterdata/frmNomenclator.h"

#include "app/cMsgBox.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modUsers.h"
#include "export/exportservice.h"
#include "masterdata/frmGPSWebKit.h"
#include "masterdata/listwindow.h"
#include "platform/db/engine.h"
#include "platform/db/sqlliteral.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/findbox.h"
#include "platform/ui/toolbar.h"
#include "platform/web/mappoints.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

namespace kalvor::masterdata
{

namespace
{

const QString kModule = QStringLiteral("frmNomenclator");

// A static inside the function is built on first use, so a factory can be registered even while
// other globals are still being initialised. Slots start out null, meaning that no window is
// registered.
std::array<FormFactory, 4>& Slots()
{
    static std::array<FormFactory, 4> forms{};
    return forms;
}

FormFactory SlotOf(NomenclatorWindow w)
{
    return Slots()[std::size_t(w)];
}

// Per kind: the table read, the column its filter and its find box search.
struct Kind {
    const char* table;
    // Grid columns for the find box, chosen by the Denumire/Cod buttons. Where both numbers are
    // equal, that choice does not move the search to another column.
    int findByName, findByCode;
    // Grid column 0 holds the row numbers, so the field index in the recordset is one less: 49
    // here is field 48.
    int validity;                        // grid column of the validity flag, 0: none
    // Both ends of a range are included, and the numbers are grid columns.
    std::vector<std::pair<int, int>> marked; // column ranges drawn struck through
};

const Kind& KindOf(int tip)
{
    // The position in this array is the value of TipNomenclator, in the order of the first
    // toolbar's buttons. The fifth entry has no table name because the blocks are read with a
    // joined query of their own.
    static const Kind kinds[] = {
        {"nomasoc", 5, 3, 49, {{1, 5}}},
        {"nompriv", 2, 1, 16, {{1, 3}}},
        {"nomptct", 2, 1, 9, {{1, 3}}},
        // The tenants' first columns are hidden: their code and name carry the mark.
        {"nomloca", 7, 6, 87, {{1, 3}, {6, 7}}},
        {nullptr, 3, 3, 0, {}},
        {"Nompret", 2, 2, 0, {}},
    };
    // The clamp keeps the index inside the six entries: a kind of 7 would be read as 5.
    return kinds[std::clamp(tip, 0, 5)];
}

} // namespace

// Registers the factory for one window and hands back the one it replaces, so a caller can restore
// it later. Passing null takes the window out of use: the buttons that need it are disabled and
// the open methods skip it.
FormFactory SetNomenclatorForm(NomenclatorWindow window, FormFactory form)
{
    return std::exchange(Slots()[std::size_t(window)], form);
}

frmNomenclator::frmNomenclator() : KalvorForm(13005, 7605)
{
    setObjectName(kModule);
    setWindowTitle(QStringLiteral("Nomenclatoare"));
    QStyle* st = style();

    DataControl = new ui::DataControl(this);
    DataControl->setObjectName(QStringLiteral("DataControl"));
    DataControl->SetConnect(QStringLiteral("Access 2000;"));

    ctToolBar1 = new ui::ToolBar(this);
    ctToolBar1->setObjectName(QStringLiteral("ctToolBar1"));
    // The order gives the button positions: kindClicked subtracts one from the position to get the
    // kind, so the first six entries must match the array in KindOf.
    const struct {
        const char *caption, *tip;
        QStyle::StandardPixmap icon;
    } kinds[] = {
        {"Asociatii", "Nomenclator asociatii", QStyle::SP_DirHomeIcon},
        {"Privati", "Nomenclator privati (agenti)", QStyle::SP_FileIcon},
        {"PT/&CT", "Nomenclator PT / CT", QStyle::SP_DriveHDIcon},
        {"Locatari", "Nomenclator Locatari", QStyle::SP_DirIcon},
        {"Blocuri", "Nomenclator Blocuri", QStyle::SP_ComputerIcon},
        {"Preturi", "Nomenclator preturi", QStyle::SP_FileDialogDetailedView},
        {"Export", "Exporta datele vizualizate", QStyle::SP_DialogSaveButton},
    };
    for (const auto& k : kinds)
        ctToolBar1->AddButton(QString::fromLatin1(k.caption), QString::fromLatin1(k.tip), st->standardIcon(k.icon));

    ctToolBar2 = new ui::ToolBar(this);
    ctToolBar2->setObjectName(QStringLiteral("ctToolBar2"));
    ctToolBar2->AddButton(QStringLiteral("Adauga"), QStringLiteral("Adauga un nou utilizator"),
                          st->standardIcon(QStyle::SP_FileDialogNewFolder));
    ctToolBar2->AddButton(QStringLiteral("Modifica"), QStringLiteral("Modifica datele unui utilizator"),
                          st->standardIcon(QStyle::SP_FileDialogContentsView));
    ctToolBar2->AddButton(QStringLiteral("Sterge"), QStringLiteral("Sterge un utilizator"),
                          st->standardIcon(QStyle::SP_TrashIcon));
    ctToolBar2->AddSeparator();
    ctToolBar2->AddButton(QStringLiteral("Info"), QStringLiteral("Informatii asociatie (blocuri arondate etc...)"),
                          st->standardIcon(QStyle::SP_MessageBoxInformation));
    ctToolBar2->AddButton(QStringLiteral("Localizare"), QStringLiteral("Localizare blocuri pe harta"),
                          st->standardIcon(QStyle::SP_ArrowDown));

    lblFind = new QLabel(QStringLiteral("Cauta dupa ..."), this);
    lblFind->setObjectName(QStringLiteral("lblFind"));
    Option2[0] = new QRadioButton(QStringLiteral("Denumire"), this);
    Option2[1] = new QRadioButton(QStringLiteral("Cod"), this);
    for (int i = 0; i < 2; ++i)
        Option2[i]->setObjectName(QStringLiteral("Option2_%1").arg(i));
    // Agrees with the CampCautare that Form_Load sets. The handlers are connected to clicked,
    // which setChecked does not emit, so neither this call nor the restoring one below starts a
    // load.
    Option2[0]->setChecked(true);
    txtFind = new QLineEdit(this);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->setToolTip(QStringLiteral("Textul cautat"));
    cmdCaut = new QToolButton(this);
    cmdCaut->setObjectName(QStringLiteral("cmdCaut"));
    cmdCaut->setIcon(st->standardIcon(QStyle::SP_FileDialogContentsView));
    cmdCaut->setIconSize(QSize(20, 20));
    cmdCaut->setToolTip(QStringLiteral("Apasati aici pentru filtrare nomenclator"));
    cmdCaut->setAutoRaise(true);

    imgIco = new QLabel(this);
    imgIco->setObjectName(QStringLiteral("imgIco"));
    imgIco->setPixmap(st->standardIcon(QStyle::SP_FileDialogInfoView).pixmap(32, 32));
    imgIco->hide();
    MsgBoxEx1 = new cMsgBox(this);
    MsgBoxEx1->setObjectName(QStringLiteral("MsgBoxEx1"));
    MsgBoxEx1->setButtonYes(QStringLiteral("Da"));
    MsgBoxEx1->setButtonNo(QStringLiteral("Nu"));
    MsgBoxEx1->setButtonOK(QStringLiteral("OK")); // so that the notices carry the window's picture too
    MsgBoxEx1->sethWndOwner(this);

    msGrid = new ui::DataGrid(this);
    msGrid->setObjectName(QStringLiteral("msGrid"));
    msGrid->SetFixedCols(1);
    msGrid->SetRowNumbers(true);
    // The grid draws from DataControl, so replacing that control's recordset is enough to change
    // the list.
    msGrid->SetDataSource(DataControl);

    auto* find = new QHBoxLayout;
    find->addWidget(ctToolBar2);
    find->addSpacing(12);
    find->addWidget(lblFind);
    find->addWidget(Option2[0]);
    find->addWidget(Option2[1]);
    find->addWidget(txtFind, 1);
    find->addWidget(cmdCaut);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addWidget(ctToolBar1);
    layout->addLayout(find);
    layout->addWidget(msGrid, 1);

    m_find = new ui::FindBox(txtFind, msGrid);
    connect(msGrid, &ui::DataGrid::AfterDataRefresh, this, &frmNomenclator::listLoaded);
    connect(msGrid, &ui::DataGrid::DblClick, this, &frmNomenclator::doubleClicked);
    connect(ctToolBar1, &ui::ToolBar::ButtonClick, this, &frmNomenclator::kindClicked);
    connect(ctToolBar2, &ui::ToolBar::ButtonClick, this, &frmNomenclator::actionClicked);
    // trimmed() makes a copy, which the load needs because it clears txtFind before it has
    // finished with the filter.
    connect(cmdCaut, &QToolButton::clicked, this, [this] { IncarcaNomenclator(txtFind->text().trimmed()); });
    for (int i = 0; i < 2; ++i)
        connect(Option2[i], &QRadioButton::clicked, this, [this, i] {
            const QString before = CampCautare;
            CampCautare = i == 0 ? QStringLiteral("Denumire") : QStringLiteral("Cod");
            // A change of search field reloads the list without a filter. If the load fails, the
            // old field and its button are put back, so that the choice still agrees with the list
            // on screen.
            if (IncarcaNomenclator({})) return;
            CampCautare = before;
            Option2[before == QLatin1String("Cod") ? 1 : 0]->setChecked(true);
        });
}

// The one right behind adding, changing and deleting here; the price editor also asks it before
// enabling its save button.
bool frmNomenclator::verificaLOG() const
{
    return HasUserRight(11);
}

void frmNomenclator::Form_Load()
{
    ui::WaitCursor wait;
    ctToolBar1->SetButtonPressed(1, true);
    // The kind and the search field are set first because both listLoaded and the load below read
    // them.
    TipNomenclator = nomAsociatii;
    CampCautare = QStringLiteral("Denumire");
    listLoaded(); // empty until the list is read
    IncarcaNomenclator({});
    setActionButtons();
}

// Loads the list of the current kind, narrowed by filter when that is not empty. False means the
// query was not run or failed, and then the previous recordset, m_filter and find column are still
// in place. Callers that changed TipNomenclator or CampCautare beforehand undo that themselves.
bool frmNomenclator::IncarcaNomenclator(const QString& filter)
{
    const Kind& kind = KindOf(TipNomenclator);
    QString clause;
    if (!filter.isEmpty()) {
        // The prices have no name: their filter searches the customer kind.
        const QString column = TipNomenclator == nomBlocuri   ? QStringLiteral("A.Bloc")
                               : TipNomenclator == nomPreturi ? QStringLiteral("abonat")
                                                              : QStringLiteral("Denumire");
        // The column name is one of the constants above; the user's text enters the statement only
        // through TSqlLikeQuote.
        clause = QStringLiteral("WHERE ") + column + QStringLiteral(" LIKE ") + db::TSqlLikeQuote(filter);
    }
    txtFind->clear();
    QString sql;
    if (TipNomenclator == nomBlocuri) {
        // The left joins keep a block whose association or plant code matches nothing; its name
        // columns are then Null. SET is bracketed because it is a T-SQL keyword. BLOC must stay
        // third, since KindOf gives grid column 3 to the find box for this kind.
        sql = QStringLiteral(
                  "SELECT C.Denumire AS DenPT,B.Denumire AS DenAsoc,A.BLOC,A.SCARA,A.NR_SC,A.NR_AP,A.[SET],A.NR_CAM,"
                  "A.AP_1CAM,A.AP_2CAM,A.AP_3CAM,A.AP_4CAM,A.AP_5CAM,A.ZonaUnitara,A.Latlng,A.Comment,A.Image,"
                  "A.ImageWidth,A.ImageHeight "
                  "FROM (NomBloc A LEFT JOIN JetNomenclatoare...NomAsoc B ON A.COD_ASOC=B.COD) "
                  "LEFT JOIN JetNomenclatoare...Nomptct C ON A.COD_PT=C.COD ") +
              clause + QStringLiteral(" ORDER BY A.Bloc");
    } else {
        // The three dots are T-SQL's linked-server form with catalog and schema left out. Prices
        // are sorted by Data_fact because they have no name or code to sort by.
        sql = QStringLiteral("SELECT * FROM JetNomenclatoare...") + QString::fromLatin1(kind.table) + u' ' + clause +
              QStringLiteral(" ORDER BY ") + (TipNomenclator == nomPreturi ? QStringLiteral("Data_fact") : CampCautare);
    }
    if (SqlDb.IsNothing()) {
        ReportError(kModule, QStringLiteral("IncarcaNomenclator"), 91, QStringLiteral("Serverul SQL nu este conectat."));
        return false;
    }
    db::Recordset rs;
    try {
        // Pass-through hands the text to the server as it stands, which the T-SQL names above
        // need. The result goes into a local first, so a failure here does not disturb the list
        // being shown.
        rs = SqlDb.OpenRecordset(sql, db::dbOpenSnapshot, db::dbSQLPassThrough);
    } catch (const VbError& e) {
        ReportError(kModule, QStringLiteral("IncarcaNomenclator"), e.number(), ServerFailure(e));
        return false;
    }
    // Remembered only once the query has succeeded, so that deleteRow can reload the same
    // selection. deleteRow passes m_filter itself, and the assignment then changes nothing.
    m_filter = filter;
    ColoanaCautare = std::int16_t(CampCautare == QLatin1String("Cod") ? kind.findByCode : kind.findByName);
    m_find->SetColumn(ColoanaCautare);
    ui::LetEventsRun();
    db::Recordset old = DataControl->Recordset();
    DataControl->SetRecordset(rs);
    // Closed after the new recordset has taken its place, so the grid is not left bound to a
    // closed one.
    if (old) old.Close();
    ui::LetEventsRun();
    return true;
}

// Runs after a data refresh of the grid, and once directly from Form_Load before the first query.
// Columns are set up anew on each run because the one grid serves lists of different shapes.
void frmNomenclator::listLoaded()
{
    const bool rows = DataControl->HasCurrentRecord();
    ShowFindBoxState(lblFind, txtFind, rows);
    // Redrawing is held back until the last line, so the columns do not flicker through their
    // intermediate states.
    msGrid->SetRedraw(false);
    LayOutNumberColumn(msGrid);
    const int last = msGrid->Cols() - 1;
    for (int c = 1; c <= last; ++c) {
        bool hidden = false;
        switch (TipNomenclator) {
        case nomAsociatii:
            // Leaves columns 3 to 5 and 14 to 17 visible.
            hidden = c <= 2 || (c >= 6 && (c < 14 || c > 17));
            break;
        case nomPrivati:
            // Leaves columns 1 to 5, 7, 9 and 10 visible.
            hidden = c == 6 || c == 8 || c >= 11;
            break;
        case nomPTCT:
            hidden = c == 3;
            break;
        case nomLocatari:
            hidden = c <= 4;
            break;
        default:
            break;
        }
        msGrid->SetColHidden(c, hidden);
        // The empty format matters as much as the date one: without it, columns 1 and 4 would keep
        // the date format after a switch from prices to another list.
        msGrid->SetColFormat(c, TipNomenclator == nomPreturi && (c == 1 || c == 4) ? QStringLiteral("dd.mm.yyyy")
                                                                                  : QString());
    }
    msGrid->SetExtendLastCol(true);
    if (rows) markRows();
    msGrid->SetRedraw(true);
}

// Greys and strikes through the rows whose validity flag is false. It needs at least one record,
// which listLoaded checks before calling it.
void frmNomenclator::markRows()
{
    const Kind& kind = KindOf(TipNomenclator);
    // Skips kinds without a flag, and a result with fewer columns than expected, where reading the
    // field would fail.
    if (kind.validity == 0 || kind.validity >= msGrid->Cols()) return;
    // A clone walks the rows, so the list's current row stays put.
    db::Recordset rs = DataControl->Recordset().Clone();
    const QColor grey(192, 192, 192);
    int row = 1;
    // Grid row 0 is the header, so the first record is row 1. The counter advances in the loop
    // header, which keeps it in step with the records even when the body continues early.
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext(), ++row) {
        const Variant valid = rs(kind.validity - 1).Value();
        // An empty flag says nothing: only a stored false marks the row.
        if (valid.isNull() || valid.isEmpty() || CBool(valid)) continue;
        for (const auto& [from, to] : kind.marked) {
            msGrid->SetCell(ui::flexcpForeColor, row, from, row, to, grey);
            msGrid->SetCell(ui::flexcpFontStrikethru, row, from, row, to, true);
        }
    }
}

// Works from the current kind, the user's right and the registered windows, so it has to run again
// when one of these may have changed.
void frmNomenclator::setActionButtons()
{
    const bool editable = TipNomenclator == nomLocatari || TipNomenclator == nomPreturi;
    const bool right = editable && verificaLOG();
    // For kinds other than tenants this falls to the price editor, which does no harm because
    // right is already false unless the kind is tenants or prices.
    const FormFactory editor =
        SlotOf(TipNomenclator == nomLocatari ? NomenclatorWindow::TenantEditor : NomenclatorWindow::PriceEditor);
    const FormFactory info =
        SlotOf(TipNomenclator == nomPTCT ? NomenclatorWindow::Plant : NomenclatorWindow::Association);
    ctToolBar2->SetButtonEnabled(btnAdauga, right && editor);
    ctToolBar2->SetButtonEnabled(btnModifica, right && editor);
    // Deleting opens no window of its own, so it depends on the right alone.
    ctToolBar2->SetButtonEnabled(btnSterge, right);
    ctToolBar2->SetButtonEnabled(btnInfo, (TipNomenclator == nomAsociatii || TipNomenclator == nomPTCT) && info);
    ctToolBar2->SetButtonEnabled(btnLocalizare, TipNomenclator == nomPTCT || TipNomenclator == nomBlocuri);
}

void frmNomenclator::kindClicked(int button)
{
    if (button == btnExport) {
        exportList();
        return;
    }
    ui::WaitCursor wait;
    // Kept for the way back: the load reads TipNomenclator, so the new kind has to be set before
    // it is known whether the list can be read.
    const std::int16_t before = TipNomenclator;
    TipNomenclator = std::int16_t(button - 1);
    // A kind the server cannot give leaves the window on the list it shows.
    if (!IncarcaNomenclator({})) TipNomenclator = before;
    // Pressed states are worked out from the kind that is now in force, so after a failed load the
    // button of the old list is pressed again.
    for (int b = 1; b <= 6; ++b)
        ctToolBar1->SetButtonPressed(b, b == TipNomenclator + 1);
    setActionButtons();
}

void frmNomenclator::exportList()
{
    if (TipNomenclator == nomBlocuri) {
        MsgBox(QStringLiteral("Nu aveti permisiunea pentru a exporta datele!"), vbInformation + vbOKOnly,
               QStringLiteral("Atentie!"));
        return;
    }
    // Hands over the recordset behind the grid, so a filtered list is exported as filtered.
    if (DataControl->Recordset()) ExportRecordset(DataControl->Recordset());
    setActionButtons();
}

void frmNomenclator::actionClicked(int button)
{
    switch (button) {
    case btnAdauga:
        openEditor(1);
        break;
    case btnModifica:
        openEditor(2);
        break;
    case btnSterge:
        deleteRow();
        break;
    case btnInfo:
        openInfo();
        break;
    case btnLocalizare:
        showMap();
        break;
    default:
        break;
    }
}

// Shows a notice or question with the window's own picture and returns the button chosen. The
// style is a MsgBox sum that is split into its parts: vbYesNo + vbDefaultButton2 + vbQuestion is 4
// + 256 + 32 = 292, which gives buttons 4, default 256 and icon 32.
int frmNomenclator::ask(const QString& text, const QString& title, int style)
{
    return MsgBoxEx1->Show(text, title, style & 0xF, style & 0xF00, style & 0xF0, QIcon(imgIco->pixmap()));
}

// Opens the editor of the current kind to add (1) or change (2). Adding works on an empty list;
// changing needs a current row, because the editor takes its record from there.
void frmNomenclator::openEditor(std::int16_t mode)
{
    // The buttons may have been enabled under rights since taken away.
    if (!verificaLOG()) {
        setActionButtons();
        return;
    }
    if (mode == 2 && !DataControl->HasCurrentRecord()) {
        ask(QStringLiteral("Nu exista nici o inregistrare de modificat."), QStringLiteral("Modificare"), vbOKOnly);
        return;
    }
    const FormFactory editor = TipNomenclator == nomLocatari  ? SlotOf(NomenclatorWindow::TenantEditor)
                               : TipNomenclator == nomPreturi ? SlotOf(NomenclatorWindow::PriceEditor)
                                                              : nullptr;
    if (!editor) return;
    // Must come before Run: the editor copies EditMode while it loads and keeps that copy.
    EditMode = mode;
    editor()->Run();
}

// Opens the info window for associations and plants and the editor in change mode for tenants and
// prices; a double click on other kinds does nothing.
void frmNomenclator::doubleClicked()
{
    if (!DataControl->HasCurrentRecord()) return;
    if (TipNomenclator == nomAsociatii || TipNomenclator == nomPTCT) {
        openInfo();
    } else if (TipNomenclator == nomLocatari || TipNomenclator == nomPreturi) {
        // The editor itself withholds saving from a user without the right.
        const FormFactory editor =
            SlotOf(TipNomenclator == nomLocatari ? NomenclatorWindow::TenantEditor : NomenclatorWindow::PriceEditor);
        if (!editor) return;
        EditMode = 2;
        editor()->Run();
    }
}

// Kinds other than associations and plants, and windows that are not registered, give a null
// factory and the call does nothing.
void frmNomenclator::openInfo()
{
    const FormFactory form = TipNomenclator == nomAsociatii ? SlotOf(NomenclatorWindow::Association)
                             : TipNomenclator == nomPTCT    ? SlotOf(NomenclatorWindow::Plant)
                                                            : nullptr;
    if (form) form()->Run();
}

// Checks the right again at the moment of use, then asks with No as the default button, so that a
// stray Enter deletes nothing.
void frmNomenclator::deleteRow()
{
    if (!verificaLOG()) {
        setActionButtons();
        return;
    }
    if (TipNomenclator != nomLocatari && TipNomenclator != nomPreturi) return;
    if (!DataControl->HasCurrentRecord()) {
        ask(QStringLiteral("Nu exista nici o inregistrare de sters."), QStringLiteral("Stergere"), vbOKOnly);
        return;
    }
    if (ask(QStringLiteral("Sigur vrei sa stergi acesta inregistrare?"), QStringLiteral("Stergere Inregistare"),
            vbYesNo + vbDefaultButton2 + vbQuestion) == vbYes) {
        if (!deleteFromTable()) return;
        // Reloads with the filter of the shown list, so the user stays in the same selection, now
        // without the deleted row.
        IncarcaNomenclator(m_filter);
        if (!DataControl->HasCurrentRecord()) return;
    }
    if (txtFind->isEnabled()) txtFind->setFocus();
}

// Deletes the list's current row from the stored table and returns true only if a record was
// removed. On false the user has been told why, and deleteRow does not go on to reload.
bool frmNomenclator::deleteFromTable()
{
    // The list is a snapshot of the server; the row goes from the table the
    // local database links.
    const db::Recordset row = DataControl->Recordset();
    try {
        if (TipNomenclator == nomLocatari) {
            // Tenants are found by cod alone, so the row goes even if its other columns were
            // changed since the list was read.
            LocalDb.Execute(QStringLiteral("DELETE FROM NomLoca WHERE cod = :cod"), db::dbFailOnError,
                            {{QStringLiteral("cod"), row(QStringLiteral("cod")).Value()}});
            // Gone already: another workstation deleted it meanwhile.
            if (LocalDb.RecordsAffected() == 0) {
                const Variant cod = row(QStringLiteral("cod")).Value();
                StaleWriteBox(QStringLiteral("Locatarul ") + (cod.isNull() ? QString() : CStr(cod)),
                              db::daoerr::RecordDeleted);
                return false;
            }
            return true;
        }
        // Prices have no key: the one record whose stored values are all the row's.
        db::Recordset rs = StoredRows(QStringLiteral("NomPret"), row);
        const bool found = !rs.IsEOF();
        // Called once, on the record the result stands on, so a single price is removed.
        if (found) rs.Delete();
        rs.Close();
        if (!found) StaleWriteBox(QStringLiteral("Pretul"), db::daoerr::DataChanged);
        return found;
    } catch (const VbError& e) {
        if (IsStaleWrite(e.number())) {
            StaleWriteBox(QStringLiteral("Pretul"), e.number());
            return false;
        }
        ReportError(kModule, QStringLiteral("Sterge"), e.number(), ServerFailure(e));
        return false;
    }
}

// Collects the points for the current row, writes them to the file the map page reads, and then
// opens the map window. For a plant these are the plant itself followed by its blocks, for a block
// just the one point.
void frmNomenclator::showMap()
{
    if (TipNomenclator != nomPTCT && TipNomenclator != nomBlocuri) return;
    if (!DataControl->HasCurrentRecord()) return;
    const db::Recordset row = DataControl->Recordset();
    std::vector<web::MapPoint> points;
    try {
        if (TipNomenclator == nomPTCT) {
            // CLng turns the code into a whole number before it joins the SQL text. A value that
            // cannot be converted raises an error, which the handler below reports.
            const QString cod = QString::number(CLng(row(QStringLiteral("cod")).Value()));
            db::Recordset plant =
                SqlDb.OpenRecordset(QStringLiteral("SELECT * FROM nomptct WHERE nomptct.cod=") + cod, db::dbOpenSnapshot);
            // A plant that is not in the server's table or has no coordinates opens no map, even
            // if its blocks have coordinates.
            if (plant.IsEOF() || plant(QStringLiteral("latlng")).Value().isNull()) {
                plant.Close();
                return;
            }
            points.push_back({plant(QStringLiteral("latlng")).Value(), web::MapPointIconPTCT,
                              plant(QStringLiteral("Denumire")).Value(), plant(QStringLiteral("adresa")).Value()});
            plant.Close();
            db::Recordset blocks = SqlDb.OpenRecordset(
                QStringLiteral("SELECT * FROM nombloc WHERE nombloc.cod_pt=") + cod, db::dbOpenSnapshot);
            for (; !blocks.IsEOF(); blocks.MoveNext())
                points.push_back({blocks(QStringLiteral("latlng")).Value(), web::MapPointIconBloc,
                                  blocks(QStringLiteral("BLOC")).Value(), blocks(QStringLiteral("Comment")).Value()});
            blocks.Close();
        } else {
            // No query is needed here, since the blocks list already selects Latlng and Comment.
            points.push_back({row(QStringLiteral("Latlng")).Value(), web::MapPointIconBloc,
                              row(QStringLiteral("BLOC")).Value(), row(QStringLiteral("Comment")).Value()});
        }
    } catch (const VbError& e) {
        ReportError(kModule, QStringLiteral("Localizare"), e.number(), ServerFailure(e));
        return;
    }
    QString error;
    // Written before the map window runs, because its page draws whatever the file holds when it
    // loads. If writing fails, the window is not opened, so old points are not shown as the new
    // ones.
    if (!web::WriteMapPoints(web::MapPointsText(points), &error)) {
        ReportError(kModule, QStringLiteral("Localizare"), 75, error);
        return;
    }
    ui::LetEventsRun();
    ui::SharedForm<frmGPSWebKit>()->Run();
}

// Detaches the recordset from the control before closing it, so the grid does not read from a
// closed one while the window goes away.
void frmNomenclator::Form_Unload()
{
    db::Recordset rs = DataControl->Recordset();
    DataControl->SetRecordset({});
    if (rs) rs.Close();
}

// Only when this window itself becomes the active one: the program coming
// back to the front (a box closed, another program left) must not pull the
// list over the editor the user works in.
void frmNomenclator::Form_Activate()
{
    if (txtFind->isEnabled()) txtFind->setFocus();
}

} // namespace kalvor::masterdata
