/*
 * Shows the register of disconnection requests as a grid with a display-only panel for the current
 * row, and lets the user filter, search, change, delete and export it. Each list goes through
 * setList into DataControl, whose move and refresh signals fill the panel through showDetails,
 * while the grid's own refresh runs formatGrid. Searching moves the recordset behind the grid.
 * Adding and changing happen in an editor window that learns its task from the shared EditMode,
 * whereas deleting works directly on the current row. Form_Load must set the connections before it
 * loads the first list.
 */
#include "disconnections/frmDebransari.h"

#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modMain.h"
#include "app/modUsers.h"
#include "disconnections/dcshared.h"
#include "disconnections/frmDateDebransari.h"
#include "disconnections/frmSelectDebransari.h"
#include "export/exportservice.h"
#include "platform/db/dao.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/enterkey.h"
#include "platform/ui/findbox.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/eventpump.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace kalvor::disconnections
{


namespace
{

const QString kForm = QStringLiteral("frmDebransari");
// Position in the grid of the number the search box looks through; it has to follow the column
// order of the list statements.
constexpr int kNrInregCol = 2;

// Gives an empty text for a null or empty field, so that a request with gaps can still be shown
// and CStr is not called on a null.
QString Text(const Variant& v)
{
    return v.isNull() || v.isEmpty() ? QString() : CStr(v);
}

// Writes a date the way the register shows it: 5 March 2021 becomes 05.03.2021. A missing date
// gives an empty text.
QString DayText(const Variant& v)
{
    return v.isNull() || v.isEmpty() ? QString() : CStr(Format(v, QStringLiteral("dd.mm.yyyy")));
}

} // namespace

// Builds the controls and connects them; no data is read until Form_Load. Several control arrays
// are tied by index to code further down, so their order matters more than their place on the
// screen.
frmDebransari::frmDebransari() : KalvorForm(12465, 7485)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Registrul cererilor de debransare"));
    setWindowIcon(QIcon(QPixmap::fromImage(DisconnectionsPicture(64))));

    DataControl = new ui::DataControl(this);
    DataControl->setObjectName(QStringLiteral("DataControl"));
    DataRaport = new ui::DataControl(this);
    DataRaport->setObjectName(QStringLiteral("DataRaport"));

    // Filter.
    auto* fraFilter = new QGroupBox(QStringLiteral("Filtrare dupa ..."), this);
    auto* group = new QButtonGroup(this);
    // The position here is the option number that cmdCaut_Click passes to RequestFilterSql: 0 for
    // Nume, 1 for Nr.Raspuns, 2 for Bloc. Reordering the captions alone would filter by the wrong
    // field.
    const char* const options[] = {"Nume", "Nr.Raspuns", "Bloc"};
    for (int i = 0; i < 3; ++i) {
        radFilter[std::size_t(i)] = new QRadioButton(QString::fromLatin1(options[i]), fraFilter);
        radFilter[std::size_t(i)]->setObjectName(QStringLiteral("radFilter_%1").arg(i));
        group->addButton(radFilter[std::size_t(i)], i);
    }
    txtCaut = new QLineEdit(fraFilter);
    txtCaut->setObjectName(QStringLiteral("txtCaut"));
    txtCaut->setToolTip(QStringLiteral("Textul cautat"));
    QStyle* st = style();
    cmdCaut = new QPushButton(st->standardIcon(QStyle::SP_FileDialogContentsView), QString(), fraFilter);
    cmdCaut->setObjectName(QStringLiteral("cmdCaut"));
    cmdCaut->setToolTip(QStringLiteral("Apasa aici pentru a filtra dupa ..."));
    cmdRefresh = new QPushButton(st->standardIcon(QStyle::SP_BrowserReload), QString(), fraFilter);
    cmdRefresh->setObjectName(QStringLiteral("cmdRefresh"));
    cmdRefresh->setToolTip(QStringLiteral("reinprospateaza datele ..."));
    auto* filter = new QGridLayout(fraFilter);
    for (int i = 0; i < 3; ++i) filter->addWidget(radFilter[std::size_t(i)], 0, i);
    filter->addWidget(txtCaut, 1, 0, 1, 3);
    filter->addWidget(cmdCaut, 1, 3);
    filter->addWidget(cmdRefresh, 1, 4);

    // Search.
    auto* fraFind = new QGroupBox(this);
    auto* lblFind = new QLabel(QStringLiteral("Cauta dupa numar inregistrare ..."), fraFind);
    txtFind = new QLineEdit(fraFind);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->setToolTip(QStringLiteral("Textul cautat"));
    cmdFind = new QPushButton(st->standardIcon(QStyle::SP_ArrowForward), QString(), fraFind);
    cmdFind->setObjectName(QStringLiteral("cmdFind"));
    cmdFind->setToolTip(QStringLiteral("Cautare secventiala"));
    auto* find = new QGridLayout(fraFind);
    find->addWidget(lblFind, 0, 0, 1, 2);
    find->addWidget(txtFind, 1, 0);
    find->addWidget(cmdFind, 1, 1);

    msGrid = new ui::DataGrid(this);
    msGrid->setObjectName(QStringLiteral("msGrid"));
    msGrid->SetFixedCols(1);
    msGrid->SetDataSource(DataControl);

    // Detail panel.
    auto* panel = new QGroupBox(this);
    lblTitlu = new QLabel(QStringLiteral("D O C U M E N T"), panel);
    lblTitlu->setObjectName(QStringLiteral("lblTitlu"));
    QFont big = lblTitlu->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 2);
    lblTitlu->setFont(big);
    lblTitlu->setStyleSheet(QStringLiteral("color: #1F3B63"));
    lblInreg = new QLabel(QStringLiteral("NUMAR INREGISTRARE"), panel);
    lblInreg->setObjectName(QStringLiteral("lblInreg"));
    // Box i shows field i of the list in showDetails, not the i-th box on the panel. Box 10, for
    // instance, holds CodAsoc and stands in row 6, above box 5 in row 10.
    for (int i = 0; i < 12; ++i) {
        txtDateInfo[std::size_t(i)] = new QLineEdit(panel);
        txtDateInfo[std::size_t(i)]->setObjectName(QStringLiteral("txtDateInfo_%1").arg(i));
        txtDateInfo[std::size_t(i)]->setReadOnly(true);
    }
    for (int i = 0; i < 2; ++i) {
        txtDataInfo[std::size_t(i)] = new ui::DateEdit(panel, u'/');
        txtDataInfo[std::size_t(i)]->setObjectName(QStringLiteral("txtDataInfo_%1").arg(i));
        txtDataInfo[std::size_t(i)]->setReadOnly(true);
        // Room for the whole date inside a theme's padding and border.
        txtDataInfo[std::size_t(i)]->setMinimumWidth(
            txtDataInfo[std::size_t(i)]->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) + 24);
    }
    chkZonaUnitaraInfo = new QCheckBox(QStringLiteral("Zona Unitara"), panel);
    chkZonaUnitaraInfo->setObjectName(QStringLiteral("chkZonaUnitaraInfo"));
    // A Qt check box has no read-only state. Ignoring the mouse and refusing the focus keeps the
    // user from changing it without the greyed look of a disabled box.
    chkZonaUnitaraInfo->setAttribute(Qt::WA_TransparentForMouseEvents);
    chkZonaUnitaraInfo->setFocusPolicy(Qt::NoFocus);
    const auto label = [panel](const char* t) { return new QLabel(QString::fromLatin1(t), panel); };
    auto* p = new QGridLayout(panel);
    p->addWidget(lblTitlu, 0, 0, 1, 4);
    p->addWidget(lblInreg, 1, 0, 1, 4);
    auto* adresa = label("ADRESA");
    QFont bold = adresa->font();
    bold.setBold(true);
    adresa->setFont(bold);
    p->addWidget(adresa, 2, 0, 1, 4);
    p->addWidget(label("Strada"), 3, 0);
    p->addWidget(txtDateInfo[0], 3, 1, 1, 3);
    p->addWidget(label("Numar"), 4, 0);
    p->addWidget(txtDateInfo[1], 4, 1);
    p->addWidget(label("Bloc"), 4, 2);
    p->addWidget(txtDateInfo[2], 4, 3);
    p->addWidget(label("Scara"), 5, 0);
    p->addWidget(txtDateInfo[3], 5, 1);
    p->addWidget(label("Apartament"), 5, 2);
    p->addWidget(txtDateInfo[4], 5, 3);
    p->addWidget(label("Asociatia"), 6, 0);
    p->addWidget(txtDateInfo[10], 6, 1);
    p->addWidget(chkZonaUnitaraInfo, 6, 2, 1, 2);
    p->addWidget(txtDateInfo[11], 7, 0, 1, 4);
    p->addWidget(label("Numar de ordine :"), 8, 0);
    p->addWidget(txtDateInfo[8], 8, 1);
    p->addWidget(label("din anul : "), 8, 2);
    p->addWidget(txtDateInfo[9], 8, 3);
    p->addWidget(label("Intrata la data de"), 9, 0);
    p->addWidget(txtDataInfo[0], 9, 1);
    p->addWidget(label("Responsabil primire"), 10, 0);
    p->addWidget(txtDateInfo[5], 10, 1, 1, 3);
    p->addWidget(label("Numar raspuns"), 11, 0);
    p->addWidget(txtDateInfo[6], 11, 1);
    p->addWidget(label("Din data de"), 11, 2);
    p->addWidget(txtDataInfo[1], 11, 3);
    p->addWidget(label("Observatii : "), 12, 0);
    p->addWidget(txtDateInfo[7], 12, 1, 1, 3);
    p->setRowStretch(13, 1);
    p->setColumnStretch(1, 1);
    p->setColumnStretch(3, 1);

    ctToolBar1 = new ui::ToolBar(this);
    ctToolBar1->setObjectName(QStringLiteral("ctToolBar1"));
    // The three buttons are numbers 1, 2 and 3 in ToolBar1Click and ActiveazaButoane, in this
    // order.
    ctToolBar1->AddButton(QStringLiteral("Adauga"), QString(), st->standardIcon(QStyle::SP_FileIcon));
    ctToolBar1->AddButton(QStringLiteral("Modifica"), QString(), st->standardIcon(QStyle::SP_FileDialogDetailedView));
    ctToolBar1->AddButton(QStringLiteral("Sterge"), QString(), st->standardIcon(QStyle::SP_TrashIcon));
    ctToolBar2 = new ui::ToolBar(this);
    ctToolBar2->setObjectName(QStringLiteral("ctToolBar2"));
    ctToolBar2->AddListButtons();

    auto* top = new QHBoxLayout;
    top->addWidget(fraFilter, 3);
    top->addWidget(fraFind, 2);
    auto* middle = new QHBoxLayout;
    middle->addWidget(msGrid, 3);
    middle->addWidget(panel, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(ctToolBar1);
    bottom->addStretch(1);
    bottom->addWidget(ctToolBar2);
    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(6, 6, 6, 6);
    all->addLayout(top);
    all->addLayout(middle, 1);
    all->addLayout(bottom);

    m_find = new ui::FindBox(txtFind, msGrid, kNrInregCol);
    // Installed after the FindBox is made, since Qt asks the newest filter first; Enter in the box
    // therefore reaches findNext before an older filter can take it.
    txtFind->installEventFilter(this);
    connect(txtFind, &QLineEdit::textChanged, this, [this](const QString& t) {
        // Emptying the box starts a new search from the top. Without a current record the flag is
        // not needed, because findNext then starts from the first row anyway.
        if (t.isEmpty() && DataControl->HasCurrentRecord()) m_firstSearch = true;
    });
    connect(cmdFind, &QPushButton::clicked, this, &frmDebransari::cmdFind_Click);
    connect(cmdCaut, &QPushButton::clicked, this, &frmDebransari::cmdCaut_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmDebransari::cmdRefresh_Click);
    connect(DataControl, &ui::DataControl::Reposition, this, &frmDebransari::showDetails);
    // Reposition alone would not be enough: a refresh can put another request under the cursor
    // without a move, and the panel has to follow that too.
    connect(DataControl, &ui::DataControl::Refreshed, this, &frmDebransari::showDetails);
    connect(msGrid, &ui::DataGrid::AfterDataRefresh, this, &frmDebransari::formatGrid);
    connect(msGrid, &ui::DataGrid::DblClick, this, [this] {
        // Goes through the Modifica button's code. The test comes first so that a double click on
        // an empty list stays silent, while the button itself gives a message.
        if (HasRows()) ToolBar1Click(2);
    });
    connect(ctToolBar1, &ui::ToolBar::ButtonClick, this, &frmDebransari::ToolBar1Click);
    connect(ctToolBar2, &ui::ToolBar::ButtonClick, this, &frmDebransari::ToolBar2Click);
}

// The connections and recordset types come before setList, which runs the first query. Name is
// preset as the filter, and the buttons are then set by the user's right.
void frmDebransari::Form_Load()
{
    ui::WaitCursor wait;
    for (ui::DataControl* d : {DataControl, DataRaport}) d->SetConnect(QStringLiteral("Access 2000;") + LocalDbConnect());
    // The list is a dynaset because deleteRequest deletes through it; a DAO snapshot would refuse.
    DataControl->SetRecordsetType(ui::vbRSTypeDynaset);
    DataRaport->SetRecordsetType(ui::vbRSTypeSnapShot);
    setList(RequestListSql());
    m_firstSearch = true;
    radFilter[0]->setChecked(true);
    ActiveazaButoane();
    ui::LetEventsRun();
}

void frmDebransari::Form_Activate()
{
    txtFind->setFocus();
}

bool frmDebransari::verificaLOG()
{
    return HasUserRight(23);
}

// One right governs the three edit buttons and also the first two of the list toolbar, so a user
// without it can neither change requests nor export them from these buttons.
void frmDebransari::ActiveazaButoane()
{
    const bool on = verificaLOG();
    for (int b : {1, 2, 3}) ctToolBar1->SetButtonEnabled(b, on);
    for (int b : {1, 2}) ctToolBar2->SetButtonEnabled(b, on);
}

// Tells only that the list has rows, not that it stands on one; code that reads or deletes a row
// also has to ask HasCurrentRecord. The count may be partial in a dynaset, but it is above zero
// when a row exists.
bool frmDebransari::HasRows() const
{
    const db::Recordset rs = DataControl->Recordset();
    return rs && rs.RecordCount() > 0;
}

void frmDebransari::setList(const QString& sql)
{
    DataControl->SetRecordSource(sql);
    // A failing list says so; the window keeps its controls.
    ui::Trap(kForm, QStringLiteral("DataControl_Refresh"), [this] { DataControl->Refresh(); });
}

// Buttons in one group are exclusive, so at most one is checked; if none is, option 0 filters by
// name. The filter replaces the whole list and does not narrow an earlier result.
void frmDebransari::cmdCaut_Click()
{
    int option = 0;
    for (int i = 0; i < 3; ++i)
        if (radFilter[std::size_t(i)]->isChecked()) option = i;
    setList(RequestFilterSql(option, txtCaut->text()));
}

// Returns to the full register and puts the filter controls back to their starting state, so they
// do not suggest a filter that no longer applies.
void frmDebransari::cmdRefresh_Click()
{
    setList(RequestListSql());
    radFilter[0]->setChecked(true);
    txtCaut->clear();
}

// Steps through the matches and wraps round. With matches in rows 3 and 8, the first call lands on
// 3, the second on 8, and the third finds nothing further and starts again at 3.
void frmDebransari::findNext()
{
    if (!HasRows()) return;
    const QString criteria = RequestFindCriteria(txtFind->text());
    ui::Trap(kForm, QStringLiteral("txtFind_KeyPress"), [&] {
        db::Recordset rs = DataControl->Recordset();
        // FindNext looks onward from the current row, so a new search, or a list standing on no
        // row, has to begin with FindFirst.
        if (m_firstSearch || !DataControl->HasCurrentRecord()) {
            m_firstSearch = false;
            rs.FindFirst(criteria);
            return;
        }
        rs.FindNext(criteria);
        // With no match after the current row, the search goes back to the top. If the whole list
        // has none, this ends quietly without a message.
        if (rs.NoMatch()) rs.FindFirst(criteria);
    });
}

void frmDebransari::cmdFind_Click()
{
    // The button wants at least two characters besides outer blanks: "7 " does nothing, "71"
    // searches. Enter in the box calls findNext directly and has no such limit.
    if (txtFind->text().trimmed().size() > 1) findNext();
}

// Copies the current row into the panel. It returns at once when there is no current record,
// because reading a field would then raise an error.
void frmDebransari::showDetails()
{
    if (!DataControl->HasCurrentRecord()) return;
    db::Recordset rs = DataControl->Recordset();
    lblTitlu->setText(Text(rs(QStringLiteral("Solicitant")).Value()));
    lblInreg->setText(QStringLiteral("Numar inregistrare ") + Text(rs(QStringLiteral("NrInreg")).Value()) +
                      QStringLiteral(" din ") + DayText(rs(QStringLiteral("DataInreg")).Value()));
    const auto day = [](const Variant& v) {
        // A date is a day number with the time as its fraction. 5 March 2021 at 18:00 is 44260.75,
        // and floor leaves 44260, the day the box needs. A missing date becomes the empty value of
        // the box.
        return v.isNull() || v.isEmpty() ? ui::DateEdit::kEmpty : int(std::floor(CDate(v).serial));
    };
    txtDataInfo[0]->SetValue(day(rs(QStringLiteral("DataPrimire")).Value()));
    txtDataInfo[1]->SetValue(day(rs(QStringLiteral("DataRaspuns")).Value()));
    // The order must match the indexes given to txtDateInfo in the constructor: index 8,
    // NumarVechi, fills the box beside "Numar de ordine :", and index 9, Anul, the one beside "din
    // anul : ".
    const char* const fields[] = {"Strada", "Nr",         "BLOC",       "Sc",   "Ap",      "Responsabil",
                                  "NrRaspuns", "OBSERVATII", "NumarVechi", "Anul", "CodAsoc", "DenAsoc"};
    for (std::size_t i = 0; i < 12; ++i)
        txtDateInfo[i]->setText(Text(rs(QString::fromLatin1(fields[i])).Value()));
    const Variant zona = rs(QStringLiteral("ZonaUnitara")).Value();
    // A null or empty field shows as unticked; the tests come first, so CBool gets a real value.
    chkZonaUnitaraInfo->setChecked(!zona.isNull() && !zona.isEmpty() && CBool(zona));
}

// Runs after each refresh of the grid. Columns are addressed by position, and each step first
// checks that the column is there, so a list with fewer columns is still formatted as far as it
// goes.
void frmDebransari::formatGrid()
{
    msGrid->SetRedraw(false);
    if (msGrid->Cols() > 1) msGrid->SetColHidden(1, true);
    if (msGrid->Cols() > 3) msGrid->SetColFormat(3, QStringLiteral("dd.mm.yyyy"));
    if (msGrid->Cols() > 4) msGrid->SetColWidth(4, 2200);
    // The texts after it as wide as they run.
    if (msGrid->Cols() > 5) msGrid->AutoSize(5, msGrid->Cols() - 1);
    msGrid->SetBackColorAlternate(QColor(0xF2, 0xF6, 0xFB));
    msGrid->SetRedraw(true);
}

bool frmDebransari::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == txtFind && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (ui::IsEnterKey(k)) {
            // Enter is swallowed even when findNext finds nothing, so the key has no second effect
            // in the box.
            findNext();
            return true;
        }
    }
    return KalvorForm::eventFilter(watched, e);
}

// Mode 1 adds a request and mode 2 changes one. EditMode is shared and takes the place of an
// argument, so it is set before the editor runs.
void frmDebransari::openEditor(int mode)
{
    EditMode = std::int16_t(mode);
    frmDateDebransari* editor = ui::SharedForm<frmDateDebransari>();
    ui::Trap(kForm, QStringLiteral("frmDateDebransari"), [editor] { editor->Run(); });
}

void frmDebransari::ToolBar1Click(int button)
{
    if (button == 1) {
        openEditor(1);
    } else if (button == 2) {
        // Changing needs an existing request, so an empty list gets a message. Adding has no such
        // condition.
        if (!HasRows()) {
            ui::FormMsgBox(this, QStringLiteral("Nu exista nici o inregistrare de modificat."), vbOKOnly,
                           QStringLiteral("Modificare"));
            return;
        }
        openEditor(2);
    } else if (button == 3) {
        deleteRequest();
    }
}

// Asks, deletes the current row and reads the list again. An empty list gets a message; a list
// with rows but no current one ends without a word.
void frmDebransari::deleteRequest()
{
    if (!HasRows()) {
        ui::FormMsgBox(this, QStringLiteral("Nu exista nici o inregistrare de sters."), vbOKOnly,
                       QStringLiteral("Stergere"));
        return;
    }
    if (!DataControl->HasCurrentRecord()) return;
    db::Recordset rs = DataControl->Recordset();
    // Names the applicant, the number and the date, for example "Cererea 152 din 05.03.2021", so
    // the user can check that the right row is about to go.
    const QString text = QStringLiteral("Sigur vrei sa stergi? ") + QStringLiteral("\n\n") +
                         Text(rs(QStringLiteral("Solicitant")).Value()) + u'\n' + QStringLiteral("Cererea ") +
                         Text(rs(QStringLiteral("NrInreg")).Value()) + QStringLiteral(" din ") +
                         DayText(rs(QStringLiteral("DataInreg")).Value()) + QStringLiteral("\n\n") +
                         QStringLiteral("ATENTIE!   Aceasta stergere este permaneta.");
    // The second button, No, is the default, and any answer other than Yes leaves the row alone.
    if (ui::FormMsgBox(this, text, vbYesNo | vbQuestion | vbDefaultButton2,
                       QStringLiteral("Stergere Inregistare")) != vbYes)
        return;
    GuardedWrite(kForm, QStringLiteral("Sterge"), QStringLiteral("Cererea"), [this]() -> long {
        // The recordset is taken from the control again; Delete works on its current row, the one
        // just named in the question.
        db::Recordset r = DataControl->Recordset();
        r.Delete();
        return 1;
    });
    // The deleted row would otherwise stay current in DAO although it can no longer be read. The
    // list is also reloaded if the deletion failed.
    ui::Trap(kForm, QStringLiteral("Sterge"), [this] { DataControl->Refresh(); });
}

void frmDebransari::ToolBar2Click(int button)
{
    if (button == 1) {
        ShowSelectDebransari();
    } else if (button == 2) {
        // Exports the list as it stands, so a filter set with cmdCaut limits the exported rows
        // too.
        if (const db::Recordset rs = DataControl->Recordset()) ExportRecordset(rs);
    }
}

void frmDebransari::Form_Unload()
{
    db::Recordset rs = DataControl->Recordset();
    // Detached before closing, so the control and its grid are not left holding a closed
    // recordset.
    DataControl->SetRecordset({});
    if (rs) rs.Close();
}

} // namespace kalvor::disconnections
