/*
 * Drives a master and detail screen. Picking a PT/CT rebuilds the query of DataControl, whose
 * refresh leads to connectionChanged; that fills the panel, stores m_code, requeries Data for the
 * operations and sets the buttons. Moving to another connection takes the same path through the
 * Reposition signal. Adding and modifying put 1 or 2 in EditMode before opening an editor, while
 * deletions are done here and followed by a refresh. Form_Load only names the query, and the first
 * activation is what lists the connections.
 */
#include "meterdevices/frmKet.h"

#include "app/CJetLinkedTables.h"
#include "app/frmLoad.h"
#include "app/modDB.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modMain.h"
#include "app/modUsers.h"
#include "app/modules.h"
#include "meterdevices/frmDateNomKet.h"
#include "meterdevices/ketparts.h"
#include "platform/db/transaction.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/enterkey.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/findbox.h"
#include "platform/ui/toolbar.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

namespace kalvor::meterdevices
{

namespace
{

const QString kForm = QStringLiteral("frmKet");
// layoutConnections addresses grid columns by number, so it depends on the column order that this
// SELECT * and the filtered query in filterChosen return.
const QString kAll = QStringLiteral("SELECT * FROM NomBRANS ORDER BY denumire,tip,cod_pt");
const QColor kAbolished(128, 128, 128);
const QColor kFocusSel(255, 188, 104);
const QColor kIdleSel(255, 234, 206);

// The windows of the device operations, found by name so that the register
// opens whatever this module has built.
void OpenNamed(const char* name)
{
    // With no factory under that name, or a factory that answers null, nothing opens and no
    // message is shown.
    if (FormFactory f = NamedForm(QString::fromLatin1(name)))
        if (ui::KalvorForm* form = f()) form->Run();
}

// Looks the factory up without calling it, so no window is created by asking. ActiveazaButoane
// uses it to keep btnImprima disabled when OpenNamed would have nothing to open.
bool Named(const char* name)
{
    return NamedForm(QString::fromLatin1(name)) != nullptr;
}

// Null and Empty count as false, so CBool is reached only with a real value and a row without a
// stored flag reads as not set.
bool Truth(const Variant& v)
{
    return !v.isNull() && !v.isEmpty() && CBool(v);
}

} // namespace

frmKet::frmKet() : KalvorForm(12600, 8385)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Evidenta bransamente si operatiuni contorizare"));
    QStyle* st = style();

    DataControl = new ui::DataControl(this);
    DataControl->setObjectName(QStringLiteral("DataControl"));
    Data = new ui::DataControl(this);
    Data->setObjectName(QStringLiteral("Data"));

    ctToolBar1 = new ui::ToolBar(this);
    ctToolBar1->setObjectName(QStringLiteral("ctToolBar1"));
    ctToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The order of these calls has to match the button enum: "Imprima" is added fourth and must
    // arrive in Toolbar1Click as btnImprima, 4. The second toolbar follows the same order for its
    // first three.
    ctToolBar1->AddButton(QStringLiteral("Adauga"), QStringLiteral("Adauga un nou bransament"),
                          st->standardIcon(QStyle::SP_FileDialogNewFolder));
    ctToolBar1->AddButton(QStringLiteral("Modifica"), QStringLiteral("Modifica datele bransamentului"),
                          st->standardIcon(QStyle::SP_FileDialogDetailedView));
    ctToolBar1->AddButton(QStringLiteral("Sterge"), QStringLiteral("Sterge bransamentul"),
                          st->standardIcon(QStyle::SP_TrashIcon));
    ctToolBar1->AddButton(QStringLiteral("Imprima"), QStringLiteral("Fise aparate"),
                          st->standardIcon(QStyle::SP_FileIcon));
    ctToolBar2 = new ui::ToolBar(this);
    ctToolBar2->setObjectName(QStringLiteral("ctToolBar2"));
    ctToolBar2->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ctToolBar2->AddButton(QStringLiteral("&Adauga"), QStringLiteral("Adauga o noua operatie"),
                          st->standardIcon(QStyle::SP_FileDialogNewFolder));
    ctToolBar2->AddButton(QStringLiteral("&Modifica"), QStringLiteral("Modifica o operatie existenta"),
                          st->standardIcon(QStyle::SP_FileDialogDetailedView));
    ctToolBar2->AddButton(QStringLiteral("&Sterge"), QStringLiteral("Sterge operatia"),
                          st->standardIcon(QStyle::SP_TrashIcon));

    auto* lblPT = new QLabel(QStringLiteral("Selecteaza un PT / CT ..."), this);
    cmbDate[0] = new ui::ComboBox(this);
    cmbDate[0]->setObjectName(QStringLiteral("cmbDate_0"));
    // Each item has two columns and the box shows column 1, the name. IncarcaListaPTCT supplies
    // the texts in this order, split by a line feed.
    cmbDate[0]->SetColumns({QStringLiteral("Cod"), QStringLiteral("Denumire")});
    cmbDate[0]->SetTextColumn(1);
    auto* lblFind = new QLabel(QStringLiteral("Cauta un bransament  ..."), this);
    txtFind = new QLineEdit(this);
    txtFind->setObjectName(QStringLiteral("txtFind"));

    grid = new ui::DataGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->SetDataSource(DataControl);

    // The panel of the current connection.
    auto* panel = new QGroupBox(this);
    panel->setObjectName(QStringLiteral("fraBrans"));
    lblTitlu = new QLabel(QStringLiteral("Bransament"), panel);
    lblTitlu->setObjectName(QStringLiteral("lblTitlu"));
    QFont big = lblTitlu->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 2);
    lblTitlu->setFont(big);
    lblTitlu->setStyleSheet(QStringLiteral("color: #1F3B63"));
    for (int i = 0; i < 6; ++i) {
        lblBrans[i] = new QLabel(panel);
        lblBrans[i]->setObjectName(QStringLiteral("lblBrans_%1").arg(i));
        QFont f = lblBrans[i]->font();
        f.setBold(true);
        lblBrans[i]->setFont(f);
    }
    chkValabil = new QCheckBox(QStringLiteral("Anulat (Bransament desfiintat)"), panel);
    chkValabil->setObjectName(QStringLiteral("chkValabil"));
    // The box only displays the flag. Ignoring the mouse and refusing focus keeps clicks and the
    // space bar from changing the tick, without the greyed look of a disabled box.
    chkValabil->setAttribute(Qt::WA_TransparentForMouseEvents);
    chkValabil->setFocusPolicy(Qt::NoFocus);
    auto* p = new QGridLayout(panel);
    p->addWidget(lblTitlu, 0, 0, 1, 4);
    p->addWidget(new QLabel(QStringLiteral("PT / CT :"), panel), 1, 0);
    p->addWidget(lblBrans[0], 1, 1, 1, 3);
    p->addWidget(new QLabel(QStringLiteral("Tip :"), panel), 2, 0);
    p->addWidget(lblBrans[1], 2, 1);
    p->addWidget(new QLabel(QStringLiteral("DN :"), panel), 2, 2);
    p->addWidget(lblBrans[2], 2, 3);
    p->addWidget(new QLabel(QStringLiteral("Abonat :"), panel), 3, 0);
    p->addWidget(lblBrans[3], 3, 1);
    p->addWidget(lblBrans[4], 3, 2, 1, 2);
    auto* level = new QHBoxLayout;
    level->addWidget(new QLabel(QStringLiteral("Nivel contorizare (2=PT/CT   3=Bransament) :"), panel));
    level->addWidget(lblBrans[5]);
    level->addStretch(1);
    level->addWidget(chkValabil);
    p->addLayout(level, 4, 0, 1, 4);
    p->setColumnStretch(1, 1);
    p->setColumnStretch(3, 2);

    auto* ops = new QGroupBox(QStringLiteral("Operatii bransament"), this);
    ops->setObjectName(QStringLiteral("fraOperatii"));
    msDataGrid = new ui::DataGrid(ops);
    msDataGrid->setObjectName(QStringLiteral("msDataGrid"));
    msDataGrid->SetDataSource(Data);
    msDataGrid->SetBackColorSel(kIdleSel);
    QPalette selected = msDataGrid->palette();
    selected.setColor(QPalette::HighlightedText, Qt::black); // dark on the light selection colours
    msDataGrid->setPalette(selected);
    auto* o = new QVBoxLayout(ops);
    o->addWidget(ctToolBar2);
    o->addWidget(msDataGrid, 1);

    auto* left = new QVBoxLayout;
    left->addWidget(lblPT);
    left->addWidget(cmbDate[0]);
    left->addWidget(lblFind);
    left->addWidget(txtFind);
    left->addWidget(grid, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(panel);
    right->addWidget(ops, 1);
    auto* body = new QHBoxLayout;
    body->addLayout(left, 3);
    body->addLayout(right, 7);
    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(6, 4, 6, 6);
    all->addWidget(ctToolBar1);
    all->addLayout(body, 1);

    m_find = new ui::FindBox(txtFind, grid);
    // Qt runs the filter installed last first, so Enter in txtFind reaches this form ahead of any
    // filter the FindBox constructor put on the same box.
    txtFind->installEventFilter(this);
    msDataGrid->installEventFilter(this);

    connect(ctToolBar1, &ui::ToolBar::ButtonClick, this, &frmKet::Toolbar1Click);
    connect(ctToolBar2, &ui::ToolBar::ButtonClick, this, &frmKet::Toolbar2Click);
    connect(cmbDate[0], &QComboBox::currentIndexChanged, this, &frmKet::filterChosen);
    // A move to another row and a reloaded recordset both change which connection is current, so
    // both signals end in the same slot.
    connect(DataControl, &ui::DataControl::Reposition, this, &frmKet::connectionChanged);
    connect(DataControl, &ui::DataControl::Refreshed, this, &frmKet::connectionChanged);
    connect(grid, &ui::DataGrid::AfterDataRefresh, this, &frmKet::layoutConnections);
    // An edit can change the cancelled flag of a row, so written rows are restyled as well as
    // refreshed ones.
    connect(DataControl, &ui::DataControl::RowsWritten, this, &frmKet::layoutConnections);
    connect(msDataGrid, &ui::DataGrid::AfterDataRefresh, this, &frmKet::layoutOperations);
    connect(grid, &ui::DataGrid::DblClick, this, [this] { Toolbar1Click(btnModifica); });
    // Row 0 is the heading, so a row count of 1 means no operations. The double click is then
    // dropped, where Toolbar2Click would have raised its notice.
    connect(msDataGrid, &ui::DataGrid::DblClick, this, [this] {
        if (msDataGrid->Rows() > 1) Toolbar2Click(btnModifica);
    });
    connect(msDataGrid, &ui::DataGrid::GotFocus, this, [this] { msDataGrid->SetBackColorSel(kFocusSel); });
    connect(msDataGrid, &ui::DataGrid::LostFocus, this, [this] { msDataGrid->SetBackColorSel(kIdleSel); });
}

// Answers null when the register is not open, so callers have to test the result as FocusFind
// does.
frmKet* frmKet::Open()
{
    return ui::ExistingForm<frmKet>();
}

void frmKet::FocusFind()
{
    if (frmKet* r = Open())
        if (r->txtFind->isEnabled()) r->txtFind->setFocus();
}

void frmKet::Form_Load()
{
    ui::WaitCursor wait;
    try {
        // Both controls need dynasets: deletions here and the editors' saves write through these
        // recordsets, which a snapshot would not allow.
        for (ui::DataControl* d : {DataControl, Data}) {
            d->SetConnect(QStringLiteral("Access 2000;") + LocalDbConnect());
            d->SetRecordsetType(ui::vbRSTypeDynaset);
        }
        // Only the query text is set here. The rows are fetched when Form_Activate makes its first
        // choice in the PT/CT list and filterChosen calls Refresh.
        DataControl->SetRecordSource(kAll);
        // The operations have no query until connectionChanged knows the code of a connection.
        Data->SetRecordSource({});
        // Button 4 waits for the first connection (the wait window below may
        // let an activation list them already).
        ctToolBar1->SetButtonEnabled(btnImprima, false);
        relX(QStringLiteral("relKET"), QStringLiteral("NomBRANS"), QStringLiteral("OperBRANS"), QStringLiteral("COD"));
        IncarcaListaPTCT();
    } catch (const VbError& e) {
        ReportError(kForm, QStringLiteral("Form_Load()"), e.number(), e.description());
    }
}

// Fills the PT/CT list with a blank item at index 0, meaning no filter, then one item per NomPTCT
// row. The list ends with nothing selected, and that is how Form_Activate recognises that the
// connections still have to be loaded.
void frmKet::IncarcaListaPTCT()
{
    // Clearing and filling the list can change its current index, which would call filterChosen
    // halfway through. The flag makes that slot return at once, so each way out of this method has
    // to reset it.
    m_loading = true;
    cmbDate[0]->Clear();
    db::Recordset rs = LocalDb.OpenRecordset(QStringLiteral("SELECT * FROM NomPTCT ORDER BY Denumire"),
                                             db::dbOpenSnapshot);
    if (rs.IsEOF()) {
        // The recordset is closed and the flag reset before the notice, which waits for the user.
        // The list stays empty, so Form_Activate falls back to showing every connection.
        rs.Close();
        m_loading = false;
        KetNotice(this, QStringLiteral("Nu exista date pentru nompt...!"), QStringLiteral("Incarca date"));
        return;
    }
    cmbDate[0]->AddItem(QString(), 0);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QString code = ValueText(rs(QStringLiteral("cod")).Value());
        // A row with cod 12 gets 12 as its item data, and filterChosen later puts that number into
        // its WHERE clause.
        cmbDate[0]->AddItem(code + u'\n' + ValueText(rs(QStringLiteral("Denumire")).Value()), code.toInt());
    }
    rs.Close();
    cmbDate[0]->SetListIndex(-1);
    m_loading = false;
}

// Runs on each activation, but the filter is chosen only while the list has no selection. Coming
// back from an editor therefore keeps the user's PT/CT and the current connection.
void frmKet::Form_Activate()
{
    if (cmbDate[0]->ListIndex() < 0) {
        // Selecting index 0 raises currentIndexChanged, and filterChosen then loads the
        // connections. An empty list has no index to change, so the slot is called directly.
        if (cmbDate[0]->ListCount() > 0)
            cmbDate[0]->SetListIndex(0);
        else
            filterChosen(0); // no PT/CT list: every connection
    }
    if (!verificaLOG()) {
        for (ui::ToolBar* t : {ctToolBar1, ctToolBar2})
            for (int b = btnAdauga; b <= btnSterge; ++b) t->SetButtonEnabled(b, false);
    }
    // Pending events are handled first so that the focus set on the next line is the last word.
    ui::LetEventsRun();
    txtFind->setFocus();
}

void frmKet::filterChosen(int index)
{
    // A negative index comes from the list being cleared or deselected and is no choice of the
    // user.
    if (m_loading || index < 0) return;
    if (index == 0) {
        DataControl->SetRecordSource(kAll);
    } else {
        // An item whose data is 12 gives "WHERE cod_pt=12 ORDER BY denumire,tip,cod_pt". The
        // number comes from the item data, so the list index and the code must not be mixed up.
        DataControl->SetRecordSource(QStringLiteral("SELECT * FROM NomBRANS ") + QStringLiteral("WHERE cod_pt=") +
                                     QString::number(cmbDate[0]->ItemData(index).toInt()) + u' ' +
                                     QStringLiteral("ORDER BY denumire,tip,cod_pt"));
    }
    ui::Trap(kForm, QStringLiteral("cmbDate_Click"), [this] { DataControl->Refresh(); });
    // The search text belonged to the previous list, so it is emptied once the new one is loaded.
    txtFind->clear();
}

bool frmKet::hasConnections() const
{
    return DataControl->HasCurrentRecord();
}

bool frmKet::hasOperations() const
{
    return Data->HasCurrentRecord();
}

// Brings everything that depends on the current connection in line with it. The order matters:
// m_code has to be set before the operations query is built, and Data refreshed before the buttons
// are set, because hasOperations looks at the fresh recordset.
void frmKet::connectionChanged()
{
    ui::Trap(kForm, QStringLiteral("DataControl_Reposition"), [this] {
        if (hasConnections()) {
            AfiseazaBransament();
            m_code = std::int32_t(CLng(DataControl->Recordset()(QStringLiteral("Cod")).Value()));
        } else {
            // No connection: no operations either, and the buttons say so.
            m_code = 0;
        }
        // For connection 12 the query reads "WHERE cod=12 ORDER BY DATA_MONTARE". Without a
        // connection it asks for cod=0.
        const QString source = QStringLiteral("SELECT * FROM OperBRANS ") + QStringLiteral("WHERE cod=") +
                               QString::number(m_code) + u' ' + QStringLiteral("ORDER BY DATA_MONTARE");
        Data->SetRecordSource(source);
        Data->Refresh();
        ActiveazaButoane();
    });
}

// Reads the current row without testing for one, so the caller must have checked hasConnections
// first.
void frmKet::AfiseazaBransament()
{
    const db::Recordset rs = DataControl->Recordset();
    auto value = [&rs](const char* name) { return rs(QString::fromLatin1(name)).Value(); };
    lblTitlu->setText(ValueText(value("Denumire")));
    lblBrans[1]->setText(ValueText(value("Tip")));
    lblBrans[2]->setText(ValueText(value("DN")));
    const Variant pt = value("cod_pt");
    // A Null, Empty or zero cod_pt means no PT/CT, and the label is left blank without a lookup.
    lblBrans[0]->setText(pt.isNull() || pt.isEmpty() || CDbl(pt) == 0 ? QString() : PlantName(ValueText(pt)));
    const Variant level = value("nivel");
    const Variant mama = value("cod_mama");
    // The customer is shown only above level 2 and when cod_mama is filled. With nivel 3 and
    // cod_mama 5000001 the code is shown and its name is looked up in NomAsoc; with nivel 2 both
    // labels are emptied, so nothing remains from the previous row.
    const bool customer = !level.isNull() && !level.isEmpty() && CDbl(level) > 2 && !mama.isNull() && !mama.isEmpty();
    lblBrans[3]->setText(customer ? ValueText(mama) : QString());
    lblBrans[4]->setText(customer ? CustomerName(ValueText(mama)) : QString());
    lblBrans[5]->setText(ValueText(level));
    chkValabil->setChecked(Truth(value("anulat")));
}

// Greys and strikes through the first two cells of cancelled connections, reading the flag from
// column 12. Data rows start at 1, after the heading. When a cancelled row comes back in force,
// its flag is false but its font is still struck, so it passes the skip test and gets the normal
// look back.
void frmKet::layoutConnections()
{
    grid->SetRedraw(false);
    if (grid->Cols() > 1) {
        grid->SetColWidth(0, 2700);
        grid->SetColWidth(1, 800);
    }
    if (hasConnections() && grid->Cols() > 12) {
        const QColor normal = palette().color(QPalette::WindowText);
        for (int r = 1; r < grid->Rows(); ++r) {
            const bool off = Truth(grid->ValueMatrix(r, 12));
            // A row read as it is and still in force has nothing to undo.
            if (!off && !grid->Cell(ui::flexcpFontStrikethru, r, 0).toBool()) continue;
            grid->SetCell(ui::flexcpForeColor, r, 0, r, 1, off ? kAbolished : normal);
            grid->SetCell(ui::flexcpFontStrikethru, r, 0, r, 1, off);
        }
    }
    grid->SetRedraw(true);
}

// Runs after each refresh of the operations grid and again from ActiveazaButoane, so it must give
// the same result when repeated. Each column index is tested against the column count, because the
// grid can be laid out before it has all its columns.
void frmKet::layoutOperations()
{
    msDataGrid->SetRedraw(false);
    const int cols = msDataGrid->Cols();
    for (int c : {0, 1, 5, 6, 9, 11, 13, 14})
        if (c < cols) msDataGrid->SetColHidden(c, true);
    // Narrower names and serials than the old screen's, so that the three
    // dates fit the frame beside them and the fitting date reads whole.
    // The fitting date's column holds its heading "DATA_MONTARE" whole.
    const std::pair<int, int> widths[] = {{2, 500},  {3, 1570},  {4, 1100}, {7, 1500},
                                          {8, 1380}, {10, 1100}, {12, 1100}};
    // Fixed widths are set on each pass before WidenColToFit, so a column widened for a long name
    // starts again from its base width when other operations are listed.
    for (auto [c, w] : widths)
        if (c < cols) msDataGrid->SetColWidth(c, w);
    for (int c : {8, 10})
        if (c < cols) msDataGrid->SetColFormat(c, QStringLiteral("dd.mm.yyyy"));
    // A fitter's or a model's name longer than its column widens it: the
    // grid scrolls rather than cut a name.
    for (auto [c, w] : widths)
        if (c < cols) msDataGrid->WidenColToFit(c);
    // A serial is a text, whether it holds letters or digits only.
    if (cols > 4) msDataGrid->SetColAlignment(4, ui::flexAlignLeftCenter);
    msDataGrid->SetRedraw(true);
}

// Static, so an editor can still ask for the right after the register is gone.
bool frmKet::verificaLOG()
{
    return HasUserRight(9);
}

// Sets the buttons from the user's right and from what the two recordsets stand on. A connection
// without operations, for example, can be modified or deleted and can receive a first operation,
// while modifying and deleting operations stay disabled.
void frmKet::ActiveazaButoane()
{
    if (verificaLOG()) {
        const bool rows = hasConnections();
        const bool ops = rows && hasOperations();
        ctToolBar1->SetButtonEnabled(btnAdauga, true);
        for (int b : {btnModifica, btnSterge}) ctToolBar1->SetButtonEnabled(b, rows);
        ctToolBar1->SetButtonEnabled(btnImprima, rows && Named("frmCautaDateKet"));
        ctToolBar2->SetButtonEnabled(btnAdauga, rows);
        for (int b : {btnModifica, btnSterge}) ctToolBar2->SetButtonEnabled(b, ops);
    } else {
        for (ui::ToolBar* t : {ctToolBar1, ctToolBar2})
            for (int b = btnAdauga; b <= btnSterge; ++b) t->SetButtonEnabled(b, false);
    }
    layoutOperations();
}

// Creates the relation only if none has that name, so later openings of the register find it and
// leave it alone. The wait window stays up until the link object has let go of the database.
bool frmKet::relX(const QString& strNumeRel, const QString& strTabela1, const QString& strTabela2,
                  const QString& strCamp)
{
    AfiseazaMesaj(QStringLiteral("Evidenta bransamente - Operatii contorizare "), QStringLiteral("Asteptati !"),
                  QStringLiteral("Se creaza relatiile intre tabele..."));
    CJetLinkedTables links;
    links.SetDatabase(LocalDb);
    if (!links.RelationExist(strNumeRel)) links.CreateRelation(strNumeRel, strTabela1, strTabela2, strCamp);
    links.CloseDatabase();
    UnloadWaitWindow();
    return true;
}

// Reports one problem at a time, in the order PT/CT, name, type: with both the code and the name
// empty, the user first reads only about the code.
bool frmKet::ValidateConnection(const QString& ptct, const QString& name, const QString& type)
{
    QString why;
    if (ptct.isEmpty())
        why = QStringLiteral("Codul PT/CT este obligatoriu");
    else if (name.isEmpty())
        why = QStringLiteral("Denumirea bransamentului este obligatorie");
    else if (type.isEmpty())
        why = QStringLiteral("Tipul bransamentului (INC/ACM) este obligatoriu");
    if (why.isEmpty()) return true;
    MsgBox(why, vbCritical + vbOKOnly, QStringLiteral("Date incorecte"));
    return false;
}

void frmKet::Toolbar1Click(int button)
{
    switch (button) {
    case btnAdauga:
        // EditMode is set before Run so that the editor starts with its mode already known: 1 for
        // a new row, 2 for the current one. Adding needs no current row, so an empty list is
        // accepted.
        EditMode = 1;
        ui::SharedForm<frmDateNomKet>()->Run();
        break;
    case btnModifica:
        // A double click on the grid also lands here, even with the button disabled, so the row
        // check cannot be left to the button state.
        if (!hasConnections()) {
            KetNotice(this, QStringLiteral("Nu exista nici o inregistrare de modificat...!"),
                      QStringLiteral("Modificare"));
            return;
        }
        EditMode = 2;
        ui::SharedForm<frmDateNomKet>()->Run();
        break;
    case btnSterge:
        deleteConnection();
        break;
    case btnImprima:
        OpenNamed("frmCautaDateKet");
        break;
    default:
        break;
    }
}

void frmKet::Toolbar2Click(int button)
{
    switch (button) {
    case btnAdauga:
        EditMode = 1;
        OpenNamed("frmDateKet");
        break;
    case btnModifica:
        if (!hasOperations()) {
            KetNotice(this, QStringLiteral("Nu exista nici o inregistrare de modificat...!"),
                      QStringLiteral("Modificare"));
            return;
        }
        EditMode = 2;
        OpenNamed("frmDateKet");
        break;
    case btnSterge:
        deleteOperation();
        break;
    default:
        break;
    }
}

void frmKet::deleteConnection()
{
    if (!hasConnections()) {
        KetNotice(this, QStringLiteral("Nu exista nici o inregistrare de sters...!"), QStringLiteral("Stergere"));
        return;
    }
    // Name and code are read before anything is deleted: the question shows the name, and the
    // DELETE statement needs the code.
    db::Recordset rs = DataControl->Recordset();
    const QString name = ValueText(rs(QStringLiteral("denumire")).Value());
    const QString code = ValueText(rs(QStringLiteral("cod")).Value());
    if (!KetQuestion(this,
                     QStringLiteral("Stergerea bransamentului : ") + u'\n' + name + QStringLiteral("\n\n") +
                         QStringLiteral("inseamna stergerea tuturor operatiilor inregistrate pentru acesta.") +
                         QStringLiteral("\n\n") + QStringLiteral("Sigur vrei sa stergi acesta inregistrare?"),
                     QStringLiteral("Stergere inregistrare")))
        return;
    // The operations and the connection go together or not at all.
    GuardedWrite(kForm, QStringLiteral("Sterge"), QStringLiteral("Bransamentul"), [&]() -> long {
        db::Database d = DataControl->Database();
        // Leaving the block by an error skips Commit, so neither deletion is kept.
        db::Transaction tx(d);
        // The operations go before the connection they refer to. dbFailOnError turns a row that
        // cannot be deleted into an error; otherwise the statement could leave operations behind
        // and the transaction would still be committed.
        d.Execute(QStringLiteral("DELETE * FROM Operbrans ") + QStringLiteral("WHERE cod=") + code, db::dbFailOnError);
        rs.Delete();
        tx.Commit();
        return 1;
    });
    // Refresh runs whatever the outcome of the write, and its signal leads through
    // connectionChanged to the operations of the connection that is now current.
    ui::Trap(kForm, QStringLiteral("Sterge"), [this] { DataControl->Refresh(); });
    ActiveazaButoane();
}

void frmKet::deleteOperation()
{
    if (!hasOperations()) {
        KetNotice(this, QStringLiteral("Nu exista nici o inregistrare de sters...!"), QStringLiteral("Stergere"));
        return;
    }
    if (!KetQuestion(this,
                     QStringLiteral("Stergere operatii inregistrate.") + u'\n' +
                         QStringLiteral("Sigur vrei sa stergi acesta inregistrare?"),
                     QStringLiteral("Stergere inregistrare")))
        return;
    // Deletes just the current row of Data, so a single statement is enough and no transaction is
    // opened.
    GuardedWrite(kForm, QStringLiteral("Sterge"), QStringLiteral("Operatia"), [&]() -> long {
        db::Recordset ops = Data->Recordset();
        ops.Delete();
        return 1;
    });
    ui::Trap(kForm, QStringLiteral("Sterge"), [this] { Data->Refresh(); });
    ActiveazaButoane();
}

// Makes Enter walk from the search box to the operations grid and from there to the connections
// grid. Answering true consumes the key, so neither widget acts on it as well; other events go to
// the base class.
bool frmKet::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (ui::IsEnterKey(k) && watched == txtFind) {
            msDataGrid->setFocus();
            return true;
        }
        if (ui::IsEnterKey(k) && watched == msDataGrid) {
            grid->setFocus();
            return true;
        }
    }
    return KalvorForm::eventFilter(watched, e);
}

// Each recordset is detached from its control before being closed, so the control and its grid
// never hold a closed one. The operations go first, as they depend on the connections. A control
// that never loaded has no recordset to close.
void frmKet::Form_Unload()
{
    for (ui::DataControl* d : {Data, DataControl}) {
        db::Recordset rs = d->Recordset();
        d->SetRecordset({});
        if (rs) rs.Close();
    }
}

} // namespace kalvor::meterdevices
