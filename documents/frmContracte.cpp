/*
 * Runs the contracts register: a customer chosen on the left becomes a query in DataContracte,
 * whose rows fill the grid and decide whether the strip of scanned documents shows. customerMoved
 * is the centre of this flow and ends by setting the toolbar through ActiveazaButoane. The entry
 * dialog and the viewer get their input through shared values, which handOver writes just before
 * opening them by name. A thumbnail choice is kept in shared values too, until another customer is
 * chosen. The data controls need their connection from Form_Load before a customer can be queried.
 */
#include "documents/frmContracte.h"

#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modMain.h"
#include "app/modReport.h"
#include "app/modUsers.h"
#include "app/modules.h"
#include "documents/archive.h"
#include "documents/customerchoice.h"
#include "documents/formparts.h"
#include "documents/frmScanare.h"
#include "documents/rapContracte.h"
#include "export/exportservice.h"
#include "platform/db/recordset.h"
#include "platform/report/recordsetsource.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/toolbar.h"
#include "platform/view/thumbnailstrip.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace kalvor::documents
{

namespace
{

const QString kForm = QStringLiteral("frmContracte");

// Goes through an integer because QString::number on a double keeps six significant digits:
// 5000001 would come out as 5e+06, useless in the SQL and as the archive's code. A fraction would
// be cut off.
QString CodeText(double code)
{
    return QString::number(qint64(code));
}

} // namespace

frmContracte::frmContracte() : KalvorForm(10905, 8385)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Contracte abonati"));
    // The window's picture, which its message boxes carry too.
    setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));

    DataContracte = new ui::DataControl(this);
    DataContracte->setObjectName(QStringLiteral("DataContracte"));
    DataRaport = new ui::DataControl(this);
    DataRaport->setObjectName(QStringLiteral("DataRaport"));

    Abonati = new CustomerChoice(this);
    Abonati->setMinimumWidth(Px(3400));
    Abonati->setMaximumWidth(Px(3400));

    lblTitlu = RegisterTitle(QStringLiteral("CONTRACTE"), this);

    msDataGrid = new ui::DataGrid(this);
    msDataGrid->setObjectName(QStringLiteral("msDataGrid"));
    msDataGrid->SetFixedCols(1);
    msDataGrid->SetDataSource(DataContracte);

    ctToolBar2 = new ui::ToolBar(this);
    ctToolBar2->setObjectName(QStringLiteral("ctToolBar2"));
    AddRecordButtons(ctToolBar2, QStringLiteral("Adauga un nou contract"), QStringLiteral("Modifica datele unui contract"),
                     QStringLiteral("Sterge un contract"));
    QStyle* s = style();
    // The separator counts as number 4 after the three record buttons, so Imprima is 5, Export 6
    // and Scanate 7, as the Button values have them.
    ctToolBar2->AddSeparator();
    ctToolBar2->AddButton(QStringLiteral("Imprima"), QStringLiteral("Lista contracte"),
                          s->standardIcon(QStyle::SP_FileDialogListView));
    ctToolBar2->AddButton(QStringLiteral("Export"), QStringLiteral("Exporta datele "),
                          s->standardIcon(QStyle::SP_DialogSaveButton));
    ctToolBar2->AddButton(QStringLiteral("Scanate"), QStringLiteral("Arata documentele scanate din arhiva"),
                          s->standardIcon(QStyle::SP_DirOpenIcon));
    // Scanning for the current contract's customer, on the arrow beside
    // "Scanate": the strip, whose menu offers it too, shows only when the
    // customer's first contract is marked scanned.
    actScanare = new QAction(QStringLiteral("Scanare documente"), this);
    actScanare->setObjectName(QStringLiteral("actScanare"));
    auto* scanMenu = new QMenu(this);
    scanMenu->addAction(actScanare);
    ctToolBar2->SetButtonMenu(btnScanate, scanMenu);

    ImageKitThumb1 = new view::ThumbnailStrip(this);
    ImageKitThumb1->setObjectName(QStringLiteral("ImageKitThumb1"));
    ImageKitThumb1->SetFilter(kArchiveExtensions);
    ImageKitThumb1->SetThumbnailSize(QSize(Px(1200), Px(1560)));
    ImageKitThumb1->setMinimumHeight(Px(2300));
    // Hidden until customerMoved finds a contract that calls for it.
    ImageKitThumb1->setVisible(false);

    auto* right = new QVBoxLayout;
    right->addWidget(lblTitlu);
    right->addWidget(msDataGrid, 1);
    right->addWidget(ctToolBar2);
    right->addWidget(ImageKitThumb1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(Abonati);
    layout->addLayout(right, 1);

    connect(Abonati, &CustomerChoice::TypeChosen, this, &frmContracte::typeChosen);
    connect(Abonati, &CustomerChoice::CustomerMoved, this, [this] {
        ui::Trap(kForm, QStringLiteral("DataControl_Reposition"), [this] { customerMoved(); });
    });
    connect(msDataGrid, &ui::DataGrid::AfterDataRefresh, this, &frmContracte::layOutContracts);
    connect(msDataGrid, &ui::DataGrid::DblClick, this, [this] {
        // Also with the button off: without M13 the dialog opens to view.
        if (msDataGrid->Rows() > 1) modify();
    });
    connect(ctToolBar2, &ui::ToolBar::ButtonClick, this, [this](int button) {
        ui::Trap(kForm, QStringLiteral("ctToolBar2_ButtonClick"), [&] { ToolbarClick(button); });
    });
    connect(ImageKitThumb1, &view::ThumbnailStrip::ThumbnailChosen, this, &frmContracte::thumbnailChosen);
    // The viewer is not told the file directly; it takes it from the shared values that
    // thumbnailChosen filled.
    connect(ImageKitThumb1, &view::ThumbnailStrip::ThumbnailDoubleClicked, this, &frmContracte::openViewer);
    connect(actScanare, &QAction::triggered, this, [this] {
        ui::Trap(kForm, QStringLiteral("actScanare_Click"), [this] { openScanning(); });
    });
    // Scanning is on the strip's own menu too; its tip says where.
    ImageKitThumb1->setToolTip(QStringLiteral("Clic dreapta: Scanare documente"));
    ImageKitThumb1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ImageKitThumb1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The menu lasts for one click, but the action belongs to the form, so it keeps the
        // enabled state ActiveazaButoane gave it.
        QMenu menu(this);
        menu.addAction(actScanare);
        menu.exec(ImageKitThumb1->viewport()->mapToGlobal(at));
    });
}

void frmContracte::openScanning()
{
    double code = 0;
    if (!Abonati->Current(&code, nullptr)) return;
    // The same form may come back on a later call, so the connection below is made unique;
    // otherwise each opening would add one more reload per saved page. Uniqueness works with
    // member functions and not with lambdas, which is why reloadDocuments is a method of its own.
    frmScanare* scanning = ui::SharedForm<frmScanare>();
    // The customer's own folder: CaleArhiva follows the strip, which a
    // customer whose first contract is not scanned does not show.
    scanning->SetSaveFolder(ArchiveFolderOf(CodeText(code)));
    // A page saved into the archive shows in the strip.
    connect(scanning, &frmScanare::DocumentSaved, this, &frmContracte::reloadDocuments, Qt::UniqueConnection);
    scanning->Run();
}

// Reloads for the customer current at the moment of saving, who may have changed since scanning
// was opened. The strip's visibility is left to customerMoved.
void frmContracte::reloadDocuments()
{
    double code = 0;
    if (Abonati->Current(&code, nullptr)) IncarcaDocumente(CodeText(code));
}

void frmContracte::Form_Load()
{
    ui::WaitCursor wait;
    try {
        Abonati->Open();
        for (ui::DataControl* c : {DataContracte, DataRaport}) {
            c->SetConnect(QStringLiteral("Access 2000;") + LocalDbConnect());
            c->SetRecordsetType(ui::vbRSTypeDynaset);
        }
        // The first type is chosen after both controls have their connection, because a customer
        // that comes up with it makes customerMoved refresh DataContracte.
        Abonati->optTip[0]->click();
        ActiveazaButoane();
    } catch (const VbError& e) {
        ReportError(kForm, QStringLiteral("Form_Load()"), e.number(), e.description());
    } catch (const std::exception& e) {
        ReportError(kForm, QStringLiteral("Form_Load()"), 0, QString::fromLocal8Bit(e.what()));
    }
}

// Decides the buttons here and is also asked by frmDateContracte::Form_Activate, which turns the
// dialog to viewing when the answer is false.
bool frmContracte::verificaLOG() const
{
    return HasUserRight(13);
}

// Must run again whenever the rows may have changed: after a move, a deletion or a save in the
// entry dialog. With the right but no contract, Adauga, Imprima and Export stay on; without the
// right just Export does.
void frmContracte::ActiveazaButoane()
{
    const bool right = verificaLOG();
    const bool rows = DataContracte->HasCurrentRecord();
    ctToolBar2->SetButtonEnabled(btnAdauga, right);
    for (int b : {int(btnModifica), int(btnSterge), 4, int(btnScanate)})
        ctToolBar2->SetButtonEnabled(b, right && rows);
    actScanare->setEnabled(right && rows);
    ctToolBar2->SetButtonEnabled(btnImprima, right);
    ctToolBar2->SetButtonEnabled(btnExport, true);
}

// The strip belongs to a customer of the former type, so it goes until customerMoved decides anew.
void frmContracte::typeChosen()
{
    ImageKitThumb1->setVisible(false);
}

// Brings title, contracts, strip and toolbar over to the newly current customer. With no current
// customer all of them stay as they are.
void frmContracte::customerMoved()
{
    double code = 0;
    QString name;
    if (!Abonati->Current(&code, &name)) return;
    // A thumbnail chosen for the customer before is no file of this one.
    ArchiveFileChosen = false;
    lblTitlu->setText(name);
    // Kept beside the shared CurrentCode, which other windows may overwrite; handOver restores the
    // shared one from here.
    m_code = code;
    CurrentCode = code;
    // For code 5000001 the text reads SELECT * FROM Contracte WHERE COD=5000001 ORDER BY
    // DataContract. The order matters beyond the display, since the first row decides about the
    // strip below.
    DataContracte->SetRecordSource(QStringLiteral("SELECT * FROM Contracte ") + QStringLiteral("WHERE COD=") +
                                   CodeText(code) + u' ' + QStringLiteral("ORDER BY DataContract"));
    try {
        DataContracte->Refresh();
    } catch (const VbError& e) {
        // Strip and buttons are settled before the error is told, so the documents of the customer
        // before do not stay on view beside the message.
        ImageKitThumb1->setVisible(false);
        ActiveazaButoane();
        ReportError(kForm, QStringLiteral("DataControl_Reposition"), e.number(), e.description());
        return;
    }
    bool strip = false;
    if (DataContracte->HasCurrentRecord()) {
        // The first contract in date order decides; Null shows the strip.
        const Variant scanned = DataContracte->Recordset()(QStringLiteral("ActeScanate")).Value();
        // Null is tested first so that CBool gets a real value. The entry dialog treats the same
        // Null differently and shows its box unticked.
        strip = scanned.isNull() || CBool(scanned);
    }
    ImageKitThumb1->setVisible(strip);
    if (strip)
        IncarcaDocumente(CodeText(code));
    else
        ImageKitThumb1->Clear();
    ActiveazaButoane();
    msDataGrid->viewport()->update();
}

// Runs after each refresh of the grid. Columns are addressed by position, which follows the field
// order of SELECT *, so a change to the table's order changes what is hidden.
void frmContracte::layOutContracts()
{
    if (msDataGrid->Cols() <= 1) return;
    msDataGrid->SetRedraw(false);
    // Leaves 4, 5, 6 and 8 visible; 1 to 3, 7 and everything from 9 on are hidden. Column 0 is the
    // fixed one and is only narrowed.
    for (int c = 1; c < msDataGrid->Cols(); ++c)
        msDataGrid->SetColHidden(c, c <= 3 || c == 7 || c >= 9);
    if (msDataGrid->Cols() > 5) msDataGrid->SetColFormat(5, QStringLiteral("dd.MM.yyyy"));
    msDataGrid->SetColWidth(0, 250);
    msDataGrid->SetRedraw(true);
}

void frmContracte::IncarcaDocumente(const QString& cod)
{
    CaleArhiva = ArchiveFolderOf(cod);
    ImageKitThumb1->Clear();
    ImageKitThumb1->SetFolder(CaleArhiva);
    ImageKitThumb1->Load();
}

// Records the choice for the viewer, which may be opened later from the toolbar or by a double
// click.
void frmContracte::thumbnailChosen(const QString& folder, const QString& fileName, int number)
{
    ArchivePageIndex = std::int16_t(number);
    // The folder part ends with its separator: the viewer joins the two as they are.
    ArchiveFolder = folder.endsWith(u'\\') || folder.endsWith(u'/') ? folder : folder + u'\\';
    ArchiveFileName = fileName;
    ArchiveFileChosen = true;
    double code = 0;
    // The viewer lists its folder by CurrentCode, so the code is written along with the file to
    // keep both on one customer.
    if (Abonati->Current(&code, nullptr)) CurrentCode = code;
}

void frmContracte::ToolbarClick(int button)
{
    switch (button) {
    case btnAdauga:
        handOver(1, QStringLiteral("frmDateContracte"));
        break;
    case btnModifica:
        modify();
        break;
    case btnSterge:
        remove();
        break;
    case btnImprima:
        ImprimaContracte();
        break;
    case btnExport:
        // Export stays enabled without contracts and without the right, so the recordset itself is
        // tested here.
        if (DataContracte->Recordset()) ExportRecordset(DataContracte->Recordset());
        break;
    case btnScanate:
        openViewer();
        break;
    default:
        break;
    }
}

void frmContracte::handOver(int mode, const QString& form)
{
    // Another window may have set the shared values since this list chose
    // them.
    if (mode) EditMode = std::int16_t(mode);
    // The customer is the one whose contracts are listed, not whatever another window left in
    // CurrentCode. All shared values must be set before OpenNamedForm, because the opened form
    // reads them while loading.
    CurrentCode = m_code;
    SelectedType = std::int16_t(Abonati->Type());
    OpenNamedForm(form);
}

// Mode 0 leaves EditMode alone, as the viewer has no use for it. With no thumbnail chosen it opens
// with the strip filled and no picture loaded.
void frmContracte::openViewer()
{
    handOver(0, QStringLiteral("frmArhivaDocumente"));
}

void frmContracte::modify()
{
    if (!HasRowToChange(this, DataContracte, true)) return;
    handOver(2, QStringLiteral("frmDateContracte"));
}

void frmContracte::remove()
{
    if (!HasRowToChange(this, DataContracte, false)) return;
    DeleteCurrentRow(kForm, DataContracte, QStringLiteral("Contractul"));
    // Deleting the last contract must turn Modifica, Sterge and Scanate off.
    ActiveazaButoane();
}

// Lists the contracts of the whole chosen type, not those of the current customer, and hands the
// rows to the report.
void frmContracte::ImprimaContracte()
{
    struct Type {
        const char* range;
        const char* title;
    };
    // Indexed by the type number, so the order must match that of CustomerChoice: type 0 takes
    // codes 5000001 to 5999999, both ends included, under the title ASOCIATII.
    static const Type kTypes[] = {
        {"5000001 AND 5999999", "ASOCIATII"},
        {"1000001 AND 4999999", "AGENTI"},
        {"8000001 AND 8999999", "LOCATARI"},
    };
    const int type = Abonati->Type();
    // Keeps a type outside the table, such as a negative one for no choice, from indexing past it.
    if (type < 0 || type > 2) return;
    ui::WaitCursor wait;
    const Type& t = kTypes[type];
    // The grouping over every column drops rows entered twice.
    LocalSql = QStringLiteral("SELECT COD,DENUMIRE,NrContract,DataContract,Durata,BIBLIORAFT,dataoperare "
                              "FROM Contracte WHERE COD BETWEEN ") +
               QString::fromLatin1(t.range) +
               QStringLiteral(" GROUP BY BIBLIORAFT,COD,DENUMIRE,NrContract,DataContract,Durata,dataoperare "
                              "ORDER BY dataoperare");
    ReportTitle = QString::fromLatin1(t.title);
    DataRaport->SetRecordSource(LocalSql);
    try {
        DataRaport->Refresh();
    } catch (const VbError& e) {
        ReportError(kForm, QStringLiteral("ImprimaContracte"), e.number(), e.description());
        return;
    }
    // A type without contracts opens no report and gives no message. The test must come before
    // MoveFirst, which needs a row to move to.
    if (!DataRaport->HasCurrentRecord()) return;
    db::Recordset rows = DataRaport->Recordset();
    rows.MoveFirst();
    auto* r = ui::SharedForm<rapContracte2>();
    r->setRowSource(std::make_shared<report::RecordsetSource>(rows));
    SetupReportToolbar(*r, 100);
    r->show();
}

// Closes the customer list's source together with the form's own two. The answer is true in every
// case, so closing is not refused here.
bool frmContracte::QueryUnload()
{
    CloseSources({Abonati->DataControl, DataContracte, DataRaport});
    return true;
}

} // namespace kalvor::documents
