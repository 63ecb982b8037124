/*
 * Lists the registered documents on the left and shows the current one, its scan and its
 * hand-overs on the right. When DataControl moves or is refreshed, documentChanged sets
 * CurrentDocumentId, reloads Data with that document's hand-overs and fills the read-only boxes.
 * The sender search just changes DataControl's statement and refreshes it, so the right side
 * follows by the same path. Adding and changing happen in separate dialogs that learn their mode
 * from EditMode, which must be set before they run; deleting and printing are done here. The
 * buttons depend on a user right alone, so the commands check for a current row themselves.
 */
#include "documents/frmRegistratura.h"

#include "app/modDB.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modMain.h"
#include "app/modReport.h"
#include "app/modUsers.h"
#include "app/modules.h"
#include "documents/formparts.h"
#include "documents/frmDatePredariDocumente.h"
#include "documents/rapFisaDocument.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/report/recordsetsource.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"
#include "platform/sys/winpath.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/enterkey.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/findbox.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/toolbar.h"
#include "platform/view/desktop.h"
#include "platform/view/pdfview.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace kalvor::documents
{

namespace
{

const QString kForm = QStringLiteral("frmRegistratura");
// Called by deleteDocument between its two deletions, while the transaction is open; left empty,
// it is skipped.
std::function<void()> g_deleteSeam;

// A missing date gives an empty text, so the title and the delete question can be built for a
// document without one.
QString DayText(const Variant& v)
{
    return v.isNull() || v.isEmpty() ? QString() : FormatText(v, QStringLiteral("dd.mm.yyyy"));
}

} // namespace

// Replaces the function set before; passing an empty one takes it out again. An error it throws as
// VbError takes the same path as a failed deletion.
void SetDocumentDeleteSeam(std::function<void()> seam)
{
    g_deleteSeam = std::move(seam);
}

frmRegistratura::frmRegistratura() : KalvorForm(12495, 8385)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Secretariat-Registratura"));
    setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));
    QStyle* s = style();

    DataControl = new ui::DataControl(this);
    DataControl->setObjectName(QStringLiteral("DataControl"));
    Data = new ui::DataControl(this);
    Data->setObjectName(QStringLiteral("Data"));
    DataRaport = new ui::DataControl(this);
    DataRaport->setObjectName(QStringLiteral("DataRaport"));

    ctToolBar1 = new ui::ToolBar(this);
    ctToolBar1->setObjectName(QStringLiteral("ctToolBar1"));
    AddRecordButtons(ctToolBar1, QStringLiteral("Adauga un document inregistrat"),
                     QStringLiteral("Modifica datele unui document inregistrat"),
                     QStringLiteral("Sterge un document inregistrat"));

    auto* lblCaut = new QLabel(QStringLiteral("Cauta dupa expeditori ..."), this);
    txtCaut = new QLineEdit(this);
    txtCaut->setObjectName(QStringLiteral("txtCaut"));
    txtCaut->setToolTip(QStringLiteral("Textul cautat"));
    lblCaut->setBuddy(txtCaut);
    cmdCaut = new QToolButton(this);
    cmdCaut->setObjectName(QStringLiteral("cmdCaut"));
    cmdCaut->setIcon(s->standardIcon(QStyle::SP_FileDialogContentsView));
    cmdCaut->setToolTip(QStringLiteral("Apasa aici pentru a filtra expeditorii ..."));
    cmdRefresh = new QToolButton(this);
    cmdRefresh->setObjectName(QStringLiteral("cmdRefresh"));
    cmdRefresh->setIcon(s->standardIcon(QStyle::SP_BrowserReload));
    cmdRefresh->setToolTip(QStringLiteral("Apasati aici pentru a afisa toti expeditorii ..."));
    auto* lblFind = new QLabel(QStringLiteral("Cauta dupa numar de inregistrare  ..."), this);
    txtFind = new QLineEdit(this);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->setToolTip(QStringLiteral("Textul cautat"));
    lblFind->setBuddy(txtFind);

    msGrid = new ui::DataGrid(this);
    msGrid->setObjectName(QStringLiteral("msGrid"));
    msGrid->SetFixedCols(0);
    msGrid->SetDataSource(DataControl);

    lblTitlu = new QLabel(QStringLiteral("D O C U M E N T"), this);
    lblTitlu->setObjectName(QStringLiteral("lblTitlu"));
    QFont big = lblTitlu->font();
    big.setPointSize(11);
    big.setBold(true);
    lblTitlu->setFont(big);
    lblTitlu->setStyleSheet(QStringLiteral("color: #1F3B63"));

    // Read-only, because the boxes here merely show the current row; changes go through the entry
    // dialog.
    for (std::size_t i = 0; i < txtDate.size(); ++i) {
        txtDate[i] = new QLineEdit(this);
        txtDate[i]->setObjectName(QStringLiteral("txtDate_%1").arg(i));
        txtDate[i]->setReadOnly(true);
    }
    txtData = new ui::DateEdit(this);
    txtData->setObjectName(QStringLiteral("txtData_0"));
    txtData->setReadOnly(true);
    cmdViewScan = new QToolButton(this);
    cmdViewScan->setObjectName(QStringLiteral("cmdViewScan"));
    cmdViewScan->setIcon(s->standardIcon(QStyle::SP_DialogOpenButton));
    cmdViewScan->setToolTip(QStringLiteral("Apasati aici sau vizualiza si imprima documentul scanat."));
    chkView = new QCheckBox(QStringLiteral("Vizualizare document scanat."), this);
    chkView->setObjectName(QStringLiteral("chkView"));
    auto* lblNote = new QLabel(QStringLiteral("Necesita mai mult timp pentru afisare."), this);
    Viewer = new view::PdfView(this);
    Viewer->setObjectName(QStringLiteral("Viewer"));
    Viewer->SetZoom(view::ZoomPageWidth);

    msDataGrid = new ui::DataGrid(this);
    msDataGrid->setObjectName(QStringLiteral("msDataGrid"));
    msDataGrid->SetFixedCols(0);
    msDataGrid->SetDataSource(Data);
    // Starts the grid in its unfocused colours; later changes come from the focus events seen in
    // eventFilter.
    showHandOverFocus(false);
    ctToolBar2 = new ui::ToolBar(this);
    ctToolBar2->setObjectName(QStringLiteral("ctToolBar2"));
    AddRecordButtons(ctToolBar2, QStringLiteral("Adauga o noua operatiune"),
                     QStringLiteral("Modifica datele unui operatiuni"), QStringLiteral("Sterge o operatiune"));
    ctToolBar2->AddSeparator();
    ctToolBar2->AddButton(QStringLiteral("Imprimare"), QStringLiteral("Fisa documentului"),
                          s->standardIcon(QStyle::SP_FileDialogListView));

    // Left: the list with its searches.
    auto* left = new QVBoxLayout;
    left->addWidget(ctToolBar1);
    auto* finds = new QGridLayout;
    finds->addWidget(lblCaut, 0, 0, 1, 3);
    finds->addWidget(txtCaut, 1, 0);
    finds->addWidget(cmdCaut, 1, 1);
    finds->addWidget(cmdRefresh, 1, 2);
    finds->addWidget(lblFind, 2, 0, 1, 3);
    finds->addWidget(txtFind, 3, 0, 1, 3);
    left->addLayout(finds);
    left->addWidget(msGrid, 1);

    // Right: the document, its file and its hand-overs.
    auto* details = new QGridLayout;
    const char* labels[] = {"Numar Inregistrare :", "Data :", "Expeditor :", "Continut :",
                            "Locatie document scanat :"};
    // Boxes and labels are paired by position. Row 4 gives its box one column instead of two, so
    // that cmdViewScan fits beside the path.
    QWidget* boxes[] = {txtDate[0], txtData, txtDate[1], txtDate[2], txtDate[3]};
    for (int i = 0; i < 5; ++i) {
        details->addWidget(new QLabel(QString::fromLatin1(labels[i]), this), i, 0);
        details->addWidget(boxes[i], i, 1, 1, i == 4 ? 1 : 2);
    }
    details->addWidget(cmdViewScan, 4, 2);
    details->setColumnStretch(1, 1);
    auto* check = new QHBoxLayout;
    check->addWidget(chkView);
    check->addWidget(lblNote);
    check->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(lblTitlu);
    right->addLayout(details);
    right->addLayout(check);
    right->addWidget(Viewer, 3);
    right->addWidget(ctToolBar2);
    right->addWidget(msDataGrid, 1);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(left, 2);
    layout->addLayout(right, 3);

    // Ties the text in txtFind to column 2 of msGrid, so that column must keep holding the
    // registration number.
    m_find = new ui::FindBox(txtFind, msGrid, 2);
    // Installed after the FindBox is made: Qt calls the filter installed last first, so this form
    // sees Enter before any filter the FindBox has put on the box.
    txtFind->installEventFilter(this);
    msDataGrid->installEventFilter(this);
    // Both signals are needed: Reposition for moving within the list, Refreshed for a new result
    // after a search, a deletion or a reload.
    connect(DataControl, &ui::DataControl::Reposition, this, &frmRegistratura::documentChanged);
    connect(DataControl, &ui::DataControl::Refreshed, this, &frmRegistratura::documentChanged);
    connect(msGrid, &ui::DataGrid::AfterDataRefresh, this, &frmRegistratura::layOutDocuments);
    connect(msDataGrid, &ui::DataGrid::AfterDataRefresh, this, &frmRegistratura::layOutHandOvers);
    connect(msGrid, &ui::DataGrid::DblClick, this, [this] {
        ui::Trap(kForm, QStringLiteral("msGrid_DblClick"), [this] { modifyDocument(); });
    });
    connect(msDataGrid, &ui::DataGrid::DblClick, this, [this] {
        // Double-clicking an empty grid does nothing, where openHandOver would answer with a
        // message.
        if (msDataGrid->Rows() > 1) ui::Trap(kForm, QStringLiteral("msDataGrid_DblClick"), [this] { openHandOver(2); });
    });
    connect(ctToolBar1, &ui::ToolBar::ButtonClick, this, [this](int b) {
        ui::Trap(kForm, QStringLiteral("ctToolBar1_ButtonClick"), [&] { Toolbar1Click(b); });
    });
    connect(ctToolBar2, &ui::ToolBar::ButtonClick, this, [this](int b) {
        ui::Trap(kForm, QStringLiteral("ctToolBar2_ButtonClick"), [&] { Toolbar2Click(b); });
    });
    connect(cmdCaut, &QToolButton::clicked, this, &frmRegistratura::cmdCaut_Click);
    connect(cmdRefresh, &QToolButton::clicked, this, &frmRegistratura::cmdRefresh_Click);
    connect(cmdViewScan, &QToolButton::clicked, this, &frmRegistratura::cmdViewScan_Click);
}

// Connects the sources, then loads the list. Data must be connected before refreshList, because
// the refresh signals documentChanged, which queries the hand-overs at once.
void frmRegistratura::Form_Load()
{
    ui::WaitCursor wait;
    const QString connect = QStringLiteral("Access 2000;") + LocalDbConnect();
    // The comma joins two calls into the loop's single statement, so both controls get the
    // connection and the updatable type. DataRaport is only read and gets a snapshot below.
    for (ui::DataControl* c : {DataControl, Data})
        c->SetConnect(connect), c->SetRecordsetType(ui::vbRSTypeDynaset);
    DataRaport->SetConnect(connect);
    DataRaport->SetRecordsetType(ui::vbRSTypeSnapShot);
    chkView->setChecked(false);
    ActiveazaButoane();
    DataControl->SetRecordSource(kDocumentList);
    refreshList();
    ui::LetEventsRun();
}

// Each activation puts the cursor back into the number search, also on returning from a dialog.
void frmRegistratura::Form_Activate()
{
    txtFind->setFocus();
}

bool frmRegistratura::verificaLOG() const
{
    return HasUserRight(15);
}

// Rows play no part here: the buttons stay on for an empty list, and noDocument or the check on
// Data answers when there is nothing to work on. Numbers 1 to 3 mean add, change and delete on
// both toolbars.
void frmRegistratura::ActiveazaButoane()
{
    const bool right = verificaLOG();
    for (int b : {1, 2, 3}) {
        ctToolBar1->SetButtonEnabled(b, right);
        ctToolBar2->SetButtonEnabled(b, right);
    }
    ctToolBar2->SetButtonEnabled(btnImprimare, right);
}

bool frmRegistratura::HasDocument() const
{
    return DataControl->HasCurrentRecord();
}

// Runs DataControl's present statement again, so a sender filter stays in force. A VbError is
// reported and not passed on, which lets callers such as deleteDocument carry on with their
// remaining steps.
void frmRegistratura::refreshList()
{
    try {
        DataControl->Refresh();
    } catch (const VbError& e) {
        ReportError(kForm, QStringLiteral("DataControl_Refresh"), e.number(), e.description());
    }
}

// Brings the right side in line with the current row. CurrentDocumentId is set first, because the
// hand-over query below uses it, and printSheet and the hand-over dialog rely on it later.
void frmRegistratura::documentChanged()
{
    // In an empty list there is no ID to read.
    if (!HasDocument()) return;
    ui::Trap(kForm, QStringLiteral("DataControl_Reposition"), [this] {
        db::Recordset rs = DataControl->Recordset();
        CurrentDocumentId = qint64(CDbl(rs(QStringLiteral("ID")).Value()));
        lblTitlu->setText(QStringLiteral("Documentul ") + TextOf(rs(QStringLiteral("NrInreg")).Value()) +
                          QStringLiteral(" din ") + DayText(rs(QStringLiteral("DataInreg")).Value()));
        // For document 57 this reads WHERE predari.id=57: predari.id is the document's ID and not
        // a key of the hand-over itself, so several rows can share it.
        Data->SetRecordSource(QStringLiteral("SELECT * ") + QStringLiteral("FROM predari ") +
                              QStringLiteral("WHERE predari.id=") + QString::number(CurrentDocumentId) + u' ' +
                              QStringLiteral("ORDER BY datapredare"));
        Data->Refresh();
        AfiseazaDocument();
    });
}

void frmRegistratura::AfiseazaDocument()
{
    if (!HasDocument()) return;
    db::Recordset rs = DataControl->Recordset();
    const Variant day = rs(QStringLiteral("DataInreg")).Value();
    // A missing date is shown as kEmpty, since there is no number to convert.
    txtData->SetValue(day.isNull() || day.isEmpty() ? ui::DateEdit::kEmpty : int(CDbl(day)));
    // The order must match the indexes of txtDate; box 3 receives the scan's path, which is kept
    // in OBSERVATII.
    const char* columns[] = {"NrInreg", "EXPEDITOR", "CONTINUT", "OBSERVATII"};
    for (std::size_t i = 0; i < txtDate.size(); ++i)
        txtDate[i]->setText(TextOf(rs(QString::fromLatin1(columns[i])).Value()));
    // Closed before the path is looked at, so the previous document's scan does not stay on screen
    // when this one has no file or chkView is off.
    Viewer->CloseFile();
    const QString path = txtDate[3]->text().trimmed();
    // Loading a scan can be slow, so it happens only with chkView ticked; moving through the list
    // is otherwise not held up.
    if (!path.isEmpty() && chkView->isChecked()) Viewer->LoadFile(path);
}

void frmRegistratura::layOutDocuments()
{
    // Columns 2 and 3 are set below, so a result with fewer than four columns is left alone.
    if (msGrid->Cols() < 4) return;
    msGrid->SetRedraw(false);
    // Columns go by position: 0, 1, 5 and 6 are hidden, which leaves 2, 3, 4 and whatever follows
    // 6. Both statements DataControl is given must therefore return their columns in the same
    // order.
    for (int c = 0; c < msGrid->Cols(); ++c)
        msGrid->SetColHidden(c, c == 0 || c == 1 || c == 5 || c == 6);
    msGrid->SetColWidth(2, 1000);
    msGrid->SetColFormat(3, QStringLiteral("dd.mm.yyyy"));
    msGrid->SetExtendLastCol(true);
    msGrid->SetRedraw(true);
}

void frmRegistratura::layOutHandOvers()
{
    // The grid can signal a refresh before it has the three columns addressed below.
    if (msDataGrid->Cols() < 3) return;
    msDataGrid->SetRedraw(false);
    msDataGrid->SetColHidden(0, true);
    msDataGrid->SetColFormat(1, QStringLiteral("dd.mm.yyyy"));
    msDataGrid->SetColWidth(2, 2000);
    msDataGrid->SetExtendLastCol(true);
    msDataGrid->SetRedraw(true);
}

// The selected hand-over is a strong orange while the grid has the focus and a pale one otherwise,
// so the user sees where the keyboard acts.
void frmRegistratura::showHandOverFocus(bool focused)
{
    msDataGrid->SetBackColorSel(focused ? QColor(255, 188, 104) : QColor(255, 234, 206));
    // Dark text stays readable on both light colours.
    QPalette p = msDataGrid->palette();
    p.setColor(QPalette::HighlightedText, Qt::black);
    msDataGrid->setPalette(p);
}

// Makes Enter walk from the number search to the hand-overs and from there to the document list,
// and recolours the hand-over grid as its focus comes and goes.
bool frmRegistratura::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        const bool enter = ui::IsEnterKey(static_cast<const QKeyEvent*>(e));
        if (watched == txtFind && enter) {
            msDataGrid->setFocus(); // the key goes on
        } else if (watched == msDataGrid && enter) {
            msGrid->setFocus();
            // The key is consumed here, so that msDataGrid does not also act on it after the focus
            // has moved.
            return true;
        }
    } else if (watched == msDataGrid && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
        showHandOverFocus(e->type() == QEvent::FocusIn);
    }
    return KalvorForm::eventFilter(watched, e);
}

// Filters by sender, latest date first and, within a day, the highest number first. The statement
// stays on DataControl, so later refreshes keep the filter until cmdRefresh_Click puts the full
// list back.
void frmRegistratura::cmdCaut_Click()
{
    // The typed text enters the statement through JetLikeQuote, which supplies the quoted LIKE
    // pattern, so no quotes are added around it here.
    DataControl->SetRecordSource(QStringLiteral("SELECT * FROM Documente WHERE expeditor LIKE ") +
                                 JetLikeQuote(txtCaut->text()) +
                                 QStringLiteral(" ORDER BY DataInreg DESC,NrInreg DESC"));
    refreshList();
}

void frmRegistratura::cmdRefresh_Click()
{
    DataControl->SetRecordSource(kDocumentList);
    refreshList();
}

void frmRegistratura::cmdViewScan_Click()
{
    // The same file the viewer shows: a path stored with blanks around it
    // names the file without them.
    const QString path = txtDate[3]->text().trimmed();
    // The stored path is in Windows form, so it is mapped for this check, while the message and
    // OpenWithProgram get it as stored. isFile also turns down a path that names a folder.
    if (path.isEmpty() || !QFileInfo(sys::MapPath(path)).isFile()) {
        ui::FormMsgBox(this, QStringLiteral("Fisierul documentului scanat nu exista:") + u'\n' + path, vbOKOnly,
                       QStringLiteral("Document scanat"));
        return;
    }
    view::OpenWithProgram(path);
}

// Returns true when the caller must stop, after telling the user why; with a current document it
// returns false and shows nothing.
bool frmRegistratura::noDocument(const QString& title, const QString& text)
{
    if (HasDocument()) return false;
    ui::FormMsgBox(this, text, vbOKOnly, title);
    return true;
}

void frmRegistratura::Toolbar1Click(int button)
{
    switch (button) {
    case btnAdauga:
        // Set before the dialog runs, since it takes the mode over while loading. No check for a
        // document comes first, because adding must also work in an empty list.
        EditMode = 1;
        // Both the factory and the form it makes may be null, in which case nothing opens.
        if (FormFactory f = NamedForm(QStringLiteral("frmDateRegistratura")))
            if (ui::KalvorForm* form = f()) form->Run();
        break;
    case btnModifica:
        modifyDocument();
        break;
    case btnSterge:
        deleteDocument();
        break;
    default:
        break;
    }
}

// Reached from the toolbar and from a double-click in the list. The dialog finds this window
// itself and takes the row DataControl stands on, so a current document is required.
void frmRegistratura::modifyDocument()
{
    if (noDocument(QStringLiteral("Modificare"), QStringLiteral("Nu exista nici o inregistrare de modificat."))) return;
    EditMode = 2;
    if (FormFactory f = NamedForm(QStringLiteral("frmDateRegistratura")))
        if (ui::KalvorForm* form = f()) form->Run();
}

// Asks, deletes the document with its hand-overs, then reloads. The database comes from
// DataControl, so that the statement on PREDARI and the deletion through its recordset fall under
// one transaction.
void frmRegistratura::deleteDocument()
{
    if (noDocument(QStringLiteral("Stergere"), QStringLiteral("Nu exista nici o inregistrare de sters."))) return;
    db::Recordset rs = DataControl->Recordset();
    const QString crlf = QStringLiteral("\r\n");
    const QString question = QStringLiteral("Sigur vrei sa stergi ") + crlf + crlf + QStringLiteral("Documentul ") +
                             TextOf(rs(QStringLiteral("NrInreg")).Value()) + QStringLiteral(" din ") +
                             DayText(rs(QStringLiteral("DataInreg")).Value()) + crlf + crlf +
                             QStringLiteral("ATENTIE!   Aceasta va sterge si toate") + crlf +
                             QStringLiteral("predarile pentru pentru aceast document.");
    // No is the default button, so a stray Enter does not delete; the cursor then returns to the
    // search.
    if (ui::FormMsgBox(this, question, vbYesNo | vbDefaultButton2, QStringLiteral("Stergere Inregistare")) != vbYes) {
        txtFind->setFocus();
        return;
    }
    // Read before the deletion, as the row's fields cannot be relied on afterwards.
    const qint64 id = qint64(CDbl(rs(QStringLiteral("ID")).Value()));
    // The hand-overs and the document go together or not at all.
    try {
        db::Database database = DataControl->Database();
        // Only Commit makes the deletions final. An error in either of them, or in g_deleteSeam,
        // jumps past it to the handler.
        db::Transaction t(database);
        database.Execute(QStringLiteral("DELETE * FROM PREDARI ") + QStringLiteral("WHERE ID=") + QString::number(id));
        if (g_deleteSeam) g_deleteSeam();
        rs.Delete();
        t.Commit();
    } catch (const VbError& e) {
        ReportError(kForm, QStringLiteral("Sterge"), e.number(), e.description());
    }
    // Run after a failure as well, so the list shows what the table really holds.
    refreshList();
    if (HasDocument()) txtFind->setFocus();
    // Called directly as well, so that the title, boxes and hand-overs match the row the list
    // stands on after the deletion.
    documentChanged();
}

void frmRegistratura::Toolbar2Click(int button)
{
    switch (button) {
    case btnAdauga:
        openHandOver(1);
        break;
    case btnModifica:
        openHandOver(2);
        break;
    case btnSterge:
        deleteHandOver();
        break;
    case btnImprimare:
        printSheet();
        break;
    default:
        break;
    }
}

// Mode 1 adds a hand-over to the current document, mode 2 changes the one Data stands on. Both
// need a document, and mode 2 also needs a hand-over row.
void frmRegistratura::openHandOver(int mode)
{
    // A hand-over belongs to a document the list shows.
    if (noDocument(mode == 1 ? QStringLiteral("Adaugare") : QStringLiteral("Modificare"),
                   QStringLiteral("Nu exista nici un document selectat.")))
        return;
    if (mode == 2 && !Data->HasCurrentRecord()) {
        ui::FormMsgBox(this, QStringLiteral("Nu exista nici o inregistrare de modificat."), vbOKOnly,
                       QStringLiteral("Modificare"));
        return;
    }
    // Must precede Run, because the dialog takes the mode and the document from the shared values.
    EditMode = std::int16_t(mode);
    // Shown directly, modeless.
    auto* dialog = ui::SharedForm<frmDatePredariDocumente>();
    dialog->Run();
}

// Deletes the current hand-over after a question whose default answer is No; the document itself
// is not touched.
void frmRegistratura::deleteHandOver()
{
    if (noDocument(QStringLiteral("Stergere"), QStringLiteral("Nu exista nici o inregistrare de sters."))) return;
    if (!Data->HasCurrentRecord()) {
        ui::FormMsgBox(this, QStringLiteral("Nu exista nici o inregistrare de sters."), vbOKOnly,
                       QStringLiteral("Stergere"));
        return;
    }
    if (ui::FormMsgBox(this, QStringLiteral("Sigur vrei sa stergi acesta inregistrare?"), vbYesNo | vbDefaultButton2,
                       QStringLiteral("Stergere Inregistare")) == vbYes) {
        // The function returns 1 for the one row it deletes.
        GuardedWrite(kForm, QStringLiteral("Sterge"), QStringLiteral("Predarea"), [&]() -> long {
            db::Recordset hand = Data->Recordset();
            hand.Delete();
            return 1;
        });
        // Only Data is refreshed: the document list does not change, so its position is kept.
        ui::Trap(kForm, QStringLiteral("Sterge"), [this] { Data->Refresh(); });
        if (!Data->HasCurrentRecord()) return;
    }
    txtFind->setFocus();
}

// Prints the current document's sheet, one row per hand-over in date order, with the document's
// own columns repeated in each.
void frmRegistratura::printSheet()
{
    if (noDocument(QStringLiteral("Lipsa date"), QStringLiteral("Nu exista nici un document selectat."))) return;
    ui::WaitCursor wait;
    // The condition on PREDARI.ID drops the row a LEFT JOIN gives for a document without
    // hand-overs, so such a document ends in the message below and not in an empty sheet.
    DataRaport->SetRecordSource(QStringLiteral("SELECT DOCUMENTE.*, PREDARI.* ") +
                                QStringLiteral("FROM DOCUMENTE LEFT JOIN PREDARI ON DOCUMENTE.ID = PREDARI.ID ") +
                                QStringLiteral("WHERE PREDARI.ID=") + QString::number(CurrentDocumentId) + u' ' +
                                QStringLiteral("ORDER BY PREDARI.DATAPREDARE;"));
    try {
        DataRaport->Refresh();
    } catch (const VbError& e) {
        ReportError(kForm, QStringLiteral("Imprimare"), e.number(), e.description());
        return;
    }
    if (!DataRaport->HasCurrentRecord()) {
        MsgBox(QStringLiteral("Nu exista inregistrari") + QStringLiteral("\r\n") + QStringLiteral("pentru aceasta fisa."),
               vbInformation, QStringLiteral("Lipsa date"));
        return;
    }
    db::Recordset rows = DataRaport->Recordset();
    // The report reads from the recordset's position, so it is put on the first row.
    rows.MoveFirst();
    auto* r = ui::SharedForm<rapFisaDocument>();
    r->setRowSource(std::make_shared<report::RecordsetSource>(rows));
    ui::LetEventsRun();
    SetupReportToolbar(*r, 100);
    r->show();
}

// Closes the three sources and returns true, so that the window may close.
bool frmRegistratura::QueryUnload()
{
    CloseSources({DataControl, Data, DataRaport});
    return true;
}

} // namespace kalvor::documents
