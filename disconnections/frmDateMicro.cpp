/*
 * Runs a window that narrows the disconnection dossiers by district and then by association, and
 * starts the exports and reports on them. Choosing a district refills DataControl; the refresh of
 * the association grid and later moves in it lead to associationMoved, which loads that
 * association's dossiers into Data. m_loadedCode remembers which association Data holds, so
 * repeated move signals do not query again, and it is copied into the shared CurrentCode before
 * the editor opens. Reports and the query exports share DataRaport, so a new run replaces the rows
 * of the previous one. Form_Load has to set the connections and recordset types before a list is
 * filled, and Form_Activate makes the first district choice.
 */
#include "disconnections/frmDateMicro.h"

#include "app/CJetLinkedTables.h"
#include "app/frmLoad.h"
#include "app/modDB.h"
#include "app/modDateNumber.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modMain.h"
#include "app/modUsers.h"
#include "app/modInput.h"
#include "app/modReport.h"
#include "disconnections/dcreports.h"
#include "disconnections/dcshared.h"
#include "disconnections/listingreports.h"
#include "disconnections/summaryreports.h"
#include "disconnections/yearlyreports.h"
#include "disconnections/evolutionreports.h"
#include "disconnections/frmDetaliuMicro.h"
#include "disconnections/frmPersMicro.h"
#include "export/exportservice.h"
#include "platform/db/dao.h"
#include "platform/report/recordsetsource.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dropdate.h"
#include "platform/ui/enterkey.h"
#include "platform/ui/findbox.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/eventpump.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace kalvor::disconnections
{

namespace
{

const QString kForm = QStringLiteral("frmDateMicro");
// The dossier grid takes the strong colour while it has the focus and the pale one otherwise,
// which shows where the Enter key has moved the user.
const QColor kSelFocus(255, 188, 104);
const QColor kSelIdle(255, 234, 206);
// Lower end of the three year lists. Form_Activate writes 1999 as a literal for the start of the
// export period, so a change here does not reach it.
constexpr int kFirstYear = 1999;
// The association's name in NomAsoc, the tenant's in Microcentrale.
constexpr int kAsocSearchCol = 5;
// Both search columns are positions in the grids, not field names: reordering the columns of the
// list statements would make the boxes search another field. Each is among the columns the
// formatting code leaves visible.
constexpr int kPersSearchCol = 6;

QGroupBox* Frame(QWidget* parent, const QString& title)
{
    auto* f = new QGroupBox(title, parent);
    return f;
}

} // namespace

// Builds the controls, layouts and signal connections but reads no data; the data controls get
// their connection in Form_Load. Widgets and layouts hang on a Qt parent, which deletes them with
// the window.
frmDateMicro::frmDateMicro() : KalvorForm(12600, 8385)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Microcentrale"));
    setWindowIcon(QIcon(QPixmap::fromImage(DisconnectionsPicture(64))));

    // Districts, associations, dossiers and report rows each have their own data control, so
    // running a report does not move or replace the lists on screen.
    DataCartier = new ui::DataControl(this);
    DataCartier->setObjectName(QStringLiteral("DataCartier"));
    DataControl = new ui::DataControl(this);
    DataControl->setObjectName(QStringLiteral("DataControl"));
    Data = new ui::DataControl(this);
    Data->setObjectName(QStringLiteral("Data"));
    DataRaport = new ui::DataControl(this);
    DataRaport->setObjectName(QStringLiteral("DataRaport"));

    // Associations.
    QGroupBox* fraAsoc = Frame(this, QStringLiteral("Asociatii "));
    auto* lblCartier = new QLabel(QStringLiteral("Selecteaza cartier ..."), fraAsoc);
    cmbCartier = new ui::ComboBox(fraAsoc);
    cmbCartier->setObjectName(QStringLiteral("cmbCartier"));
    cmbCartier->SetColumns({QStringLiteral("Cartier")});
    lblFind = new QLabel(QStringLiteral("Cauta o asociatie ..."), fraAsoc);
    txtFind = new QLineEdit(fraAsoc);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->setToolTip(QStringLiteral("Textul cautat"));
    msGrid = new ui::DataGrid(fraAsoc);
    msGrid->setObjectName(QStringLiteral("msGrid"));
    msGrid->SetFixedCols(1);
    msGrid->SetDataSource(DataControl);
    auto* asoc = new QGridLayout(fraAsoc);
    asoc->addWidget(lblCartier, 0, 0);
    asoc->addWidget(cmbCartier, 0, 1);
    asoc->addWidget(lblFind, 1, 0);
    asoc->addWidget(txtFind, 1, 1);
    asoc->addWidget(msGrid, 2, 0, 1, 2);
    asoc->setColumnStretch(1, 1);

    // Dossiers.
    QGroupBox* fraDosare = Frame(this, QStringLiteral("Dosare debransare "));
    lblFindPers = new QLabel(QStringLiteral("Cauta o persoana in asociatie ..."), fraDosare);
    txtFindPers = new QLineEdit(fraDosare);
    txtFindPers->setObjectName(QStringLiteral("txtFindPers"));
    txtFindPers->setToolTip(QStringLiteral("Textul cautat"));
    msDataGrid = new ui::DataGrid(fraDosare);
    msDataGrid->setObjectName(QStringLiteral("msDataGrid"));
    msDataGrid->SetFixedCols(1);
    msDataGrid->SetDataSource(Data);
    msDataGrid->SetBackColorSel(kSelIdle);
    // Both selection colours are light, so the selected text is forced to black; a theme's white
    // highlight text would be hard to read on them.
    QPalette selText = msDataGrid->palette();
    selText.setColor(QPalette::HighlightedText, Qt::black);
    msDataGrid->setPalette(selText);
    QStyle* st = style();
    ctToolBar2 = new ui::ToolBar(fraDosare);
    ctToolBar2->setObjectName(QStringLiteral("ctToolBar2"));
    // The order of these calls fixes the numbers in Button2. Adauga, Modifica and Sterge are 1 to
    // 3, the separator takes 4, so Imprima is 5 and Export 6. Inserting a button or dropping the
    // separator means changing the enum too.
    ctToolBar2->AddButton(QStringLiteral("&Adauga"), QString(), st->standardIcon(QStyle::SP_FileIcon));
    ctToolBar2->AddButton(QStringLiteral("&Modifica"), QString(), st->standardIcon(QStyle::SP_FileDialogDetailedView));
    ctToolBar2->AddButton(QStringLiteral("&Sterge"), QString(), st->standardIcon(QStyle::SP_TrashIcon));
    ctToolBar2->AddSeparator();
    ctToolBar2->AddButton(QStringLiteral("&Imprima"), QStringLiteral("Lista debransari pe asociatie"),
                          st->standardIcon(QStyle::SP_FileDialogContentsView));
    ctToolBar2->AddButton(QStringLiteral("&Export"), QStringLiteral("Exporta datele unei asociatii"),
                          st->standardIcon(QStyle::SP_DialogSaveButton));
    auto* dosare = new QGridLayout(fraDosare);
    dosare->addWidget(lblFindPers, 0, 0);
    dosare->addWidget(txtFindPers, 0, 1);
    dosare->addWidget(msDataGrid, 1, 0, 1, 2);
    dosare->addWidget(ctToolBar2, 2, 0, 1, 2);
    dosare->setColumnStretch(1, 1);

    // Statistics.
    QGroupBox* fraStat = Frame(this, QStringLiteral("Statistici "));
    ctToolBar1 = new ui::ToolBar(fraStat);
    ctToolBar1->setObjectName(QStringLiteral("ctToolBar1"));
    // ToolBar1Click knows these buttons by their bare position, 1 for Persoane up to 6 for Lunare,
    // so a new one belongs at the end or the cases must be renumbered.
    ctToolBar1->AddButton(QStringLiteral("&Persoane"), QStringLiteral("Cauta o persoana debransata"));
    ctToolBar1->AddButton(QStringLiteral("&Statistica"), QStringLiteral("Informatii statistice debransari"));
    ctToolBar1->AddButton(QStringLiteral("&Asociatii"), QStringLiteral("Centralizator debransari pe Sectoare, Asociatii"));
    ctToolBar1->AddButton(QStringLiteral("PT / &CT"), QStringLiteral("Centralizator debransari PT/CT"));
    ctToolBar1->AddButton(QStringLiteral("Evolutie"), QStringLiteral("Evolutie anuala debransari"));
    ctToolBar1->AddButton(QStringLiteral("Lunare"), QStringLiteral("Debransari pe luni"));
    cmbLuna = new ui::ComboBox(fraStat);
    cmbLuna->setObjectName(QStringLiteral("cmbLuna"));
    // The list carries the month number beside its name. Column 1, the name, is what the box
    // shows, while ToolBar1Click reads the number through ItemData.
    cmbLuna->SetColumns({QStringLiteral("Nr"), QStringLiteral("Luna")});
    cmbLuna->SetTextColumn(1);
    cmbAnul = new ui::ComboBox(fraStat);
    cmbAnul->setObjectName(QStringLiteral("cmbAnul"));
    cmbLuna->setMinimumWidth(Px(1500));
    cmbAnul->setMinimumWidth(Px(1000));
    auto* stat = new QHBoxLayout(fraStat);
    stat->addWidget(ctToolBar1, 1);
    stat->addWidget(new QLabel(QStringLiteral("Luna :"), fraStat));
    stat->addWidget(cmbLuna);
    stat->addWidget(new QLabel(QStringLiteral("Anul :"), fraStat));
    stat->addWidget(cmbAnul);

    // The period export.
    QGroupBox* fraExport = Frame(this, QStringLiteral("Export dosare "));
    cmbStart = new ui::DropDate(fraExport);
    cmbStart->setObjectName(QStringLiteral("cmbStart"));
    cmbStop = new ui::DropDate(fraExport);
    cmbStop->setObjectName(QStringLiteral("cmbStop"));
    for (ui::DropDate* d : {cmbStart, cmbStop}) d->setMinimumWidth(Px(1500));
    cmdExportDosare = new QPushButton(QStringLiteral("Export dosare  "), fraExport);
    cmdExportDosare->setObjectName(QStringLiteral("cmdExportDosare"));
    auto* exp = new QGridLayout(fraExport);
    exp->addWidget(new QLabel(QStringLiteral("Debransari de la data de :"), fraExport), 0, 0);
    exp->addWidget(cmbStart, 0, 1);
    exp->addWidget(new QLabel(QStringLiteral("pana la :"), fraExport), 1, 0);
    exp->addWidget(cmbStop, 1, 1);
    exp->addWidget(cmdExportDosare, 2, 1);

    // The yearly crosstab.
    QGroupBox* fraAni = Frame(this, QStringLiteral("Debransari anuale "));
    cmbANStart = new ui::ComboBox(fraAni);
    cmbANStart->setObjectName(QStringLiteral("cmbANStart"));
    cmbAnStop = new ui::ComboBox(fraAni);
    cmbAnStop->setObjectName(QStringLiteral("cmbAnStop"));
    for (ui::ComboBox* c : {cmbANStart, cmbAnStop}) c->setMinimumWidth(Px(1000));
    chkZonaUnitara = new QCheckBox(QStringLiteral("Numai in zona unitara"), fraAni);
    chkZonaUnitara->setObjectName(QStringLiteral("chkZonaUnitara"));
    chkExport = new QCheckBox(QStringLiteral("Numai export de date"), fraAni);
    chkExport->setObjectName(QStringLiteral("chkExport"));
    cmdRaport = new QPushButton(QStringLiteral("Asoc"), fraAni);
    cmdRaport->setObjectName(QStringLiteral("cmdRaport"));
    cmdRaport->setToolTip(QStringLiteral("Debransari anuale pe asociatii"));
    auto* ani = new QGridLayout(fraAni);
    ani->addWidget(new QLabel(QStringLiteral("Debransari din anul :"), fraAni), 0, 0);
    ani->addWidget(cmbANStart, 0, 1);
    ani->addWidget(new QLabel(QStringLiteral("pana in :"), fraAni), 1, 0);
    ani->addWidget(cmbAnStop, 1, 1);
    ani->addWidget(chkZonaUnitara, 0, 2);
    ani->addWidget(chkExport, 1, 2);
    ani->addWidget(cmdRaport, 0, 3, 2, 1);

    auto* top = new QHBoxLayout;
    top->addWidget(fraAsoc, 4);
    top->addWidget(fraDosare, 6);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(fraExport, 1);
    bottom->addWidget(fraAni, 1);
    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(6, 6, 6, 6);
    all->addLayout(top, 1);
    all->addWidget(fraStat);
    all->addLayout(bottom);

    m_findAsoc = new ui::FindBox(txtFind, msGrid, kAsocSearchCol);
    m_findPers = new ui::FindBox(txtFindPers, msDataGrid, kPersSearchCol);
    // Qt calls the event filter installed last first, so this window sees Enter before a filter
    // put on the boxes earlier. Installing these before the FindBox objects are made could change
    // who gets the key.
    txtFind->installEventFilter(this);
    txtFindPers->installEventFilter(this);
    msDataGrid->installEventFilter(this);

    // Qt emits activated for a choice made by the user, not for an index set by code. That is why
    // Form_Activate calls cmbCartier_Click itself after selecting an entry.
    connect(cmbCartier, &QComboBox::activated, this, &frmDateMicro::cmbCartier_Click);
    // Tied to the grid's refresh and not to the data control's, because associationsLoaded hides
    // and sizes columns and these must match the new rows first.
    connect(msGrid, &ui::DataGrid::AfterDataRefresh, this, &frmDateMicro::associationsLoaded);
    connect(DataControl, &ui::DataControl::Reposition, this, &frmDateMicro::associationMoved);
    connect(msDataGrid, &ui::DataGrid::AfterDataRefresh, this, &frmDateMicro::formatDossiers);
    connect(msDataGrid, &ui::DataGrid::DblClick, this, [this] {
        if (HasDossier()) openEditor(2);
    });
    connect(msDataGrid, &ui::DataGrid::GotFocus, this, [this] { msDataGrid->SetBackColorSel(kSelFocus); });
    connect(msDataGrid, &ui::DataGrid::LostFocus, this, [this] { msDataGrid->SetBackColorSel(kSelIdle); });
    connect(ctToolBar2, &ui::ToolBar::ButtonClick, this, &frmDateMicro::ToolBar2Click);
    connect(ctToolBar1, &ui::ToolBar::ButtonClick, this, &frmDateMicro::ToolBar1Click);
    connect(cmdRaport, &QPushButton::clicked, this, &frmDateMicro::cmdRaport_Click);
    connect(cmdExportDosare, &QPushButton::clicked, this, &frmDateMicro::cmdExportDosare_Click);
}

int frmDateMicro::box(const QString& text, int style, const QString& title)
{
    return ui::FormMsgBox(this, text, style, title);
}

// Sets up the data controls, then fills the combo boxes. An error on the way is reported and ends
// the loading there, so later lists can stay empty while the window still opens.
void frmDateMicro::Form_Load()
{
    ui::WaitCursor wait;
    try {
        // The four controls start on the same local database. PrintServerReport gets round this
        // connection by handing DataRaport a recordset already opened on the server.
        for (ui::DataControl* d : {DataCartier, DataControl, Data, DataRaport})
            d->SetConnect(QStringLiteral("Access 2000;") + LocalDbConnect());
        // Data must be a dynaset because deleteDossier deletes through its recordset, and a DAO
        // snapshot cannot be updated. The district list and the report rows are only read, so a
        // snapshot is enough for them.
        DataCartier->SetRecordsetType(ui::vbRSTypeSnapShot);
        DataControl->SetRecordsetType(ui::vbRSTypeDynaset);
        Data->SetRecordsetType(ui::vbRSTypeDynaset);
        DataRaport->SetRecordsetType(ui::vbRSTypeSnapShot);
        DataRaport->SetReadOnly(true);
        loadDistricts();
        FillMonthList(cmbLuna);
        // The year is taken once, at load: a window kept open past New Year offers the new year
        // only after it has been loaded again.
        const auto year = std::int16_t(Today().year());
        for (ui::ComboBox* c : {cmbAnul, cmbANStart, cmbAnStop}) FillNumberList(c, kFirstYear, year);
        // Index -1 leaves the boxes without a choice. ToolBar1Click and cmdRaport_Click test for
        // it and ask the user to pick a month or year before they run a report.
        for (ui::ComboBox* c : {cmbLuna, cmbAnul, cmbANStart, cmbAnStop}) c->SetListIndex(-1);
    } catch (const VbError& e) {
        ReportError(kForm, QStringLiteral("Form_Load()"), e.number(), e.description());
    }
}

// Fills the district box with a blank entry followed by the distinct districts. If the query
// returns no rows the box stays empty, and Form_Activate, which tests ListCount, then starts no
// association query.
void frmDateMicro::loadDistricts()
{
    DataCartier->SetRecordSource(QStringLiteral("SELECT DISTINCT Cartier FROM NomAsoc ORDER BY Cartier"));
    DataCartier->Refresh();
    cmbCartier->Clear();
    db::Recordset rs = DataCartier->Recordset();
    if (!rs || rs.IsEOF()) {
        // Qt keeps override cursors on a stack. The wait cursor of Form_Load is popped so the
        // message shows a normal pointer, and one is pushed again so the stack has the same depth
        // when Form_Load ends.
        QApplication::restoreOverrideCursor();
        box(QStringLiteral("Nu exista date"), vbOKOnly, QStringLiteral("Incarca Cartier"));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    // The blank line takes index 0, which cmbCartier_Click reads as no district. Real districts
    // therefore start at index 1, and removing this line would make the first of them impossible
    // to filter by.
    cmbCartier->AddItem(QString());
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        const Variant v = rs.Fields().Item(0).Value();
        cmbCartier->AddItem(v.isNull() || v.isEmpty() ? QString() : CStr(v));
    }
}

// Can run again whenever the window is returned to, so each default is set behind a test: the
// district if none is chosen, the dates if they still hold their initial value. The user's own
// choices survive.
void frmDateMicro::Form_Activate()
{
    if (cmbCartier->ListCount() > 0 && cmbCartier->ListIndex() < 0) {
        cmbCartier->SetListIndex(0);
        cmbCartier_Click();
    }
    // This step only switches the buttons off. Switching them on is left to associationsLoaded, so
    // a right gained while the window is open shows after the next district choice.
    if (!verificaLOG()) setEditButtons(false);
    if (cmbStart->Value() == ui::DropDate::kInitial) cmbStart->SetValue(ui::DayNumberOf(1999, 1, 1));
    if (cmbStop->Value() == ui::DropDate::kInitial) {
        const QDate t = Today();
        cmbStop->SetValue(ui::DayNumberOf(t.year(), t.month(), t.day()));
    }
    // Events still waiting are handled first, so that one of them does not take the focus away
    // from the search box after it has been set.
    ui::LetEventsRun();
    txtFind->setFocus();
}

// The answer decides whether the first three buttons of ctToolBar2 are enabled; printing and
// exporting do not depend on it.
bool frmDateMicro::verificaLOG()
{
    return HasUserRight(6);
}

// Returns true both when the relation was created and when it was already there. A VbError is
// turned into false and goes no further. Both ways out unload the wait window, which would
// otherwise stay on the screen.
bool frmDateMicro::relX(const QString& strNumeRel, const QString& strTabela1, const QString& strTabela2,
                        const QString& strCamp)
{
    try {
        AfiseazaMesaj(QStringLiteral("Debransari - Microcentrale "), QStringLiteral("Asteptati !"),
                      QStringLiteral("Se creaza relatiile intre tabele..."));
        LinkedTables = std::make_shared<CJetLinkedTables>();
        LinkedTables->SetDatabase(LocalDb);
        if (!LinkedTables->RelationExist(strNumeRel))
            LinkedTables->CreateRelation(strNumeRel, strTabela1, strTabela2, strCamp);
        LinkedTables->CloseDatabase();
        UnloadWaitWindow();
        return true;
    } catch (const VbError&) {
        UnloadWaitWindow();
        return false;
    }
}

// Turns the chosen entry into a new association list. The refresh sets off the rest:
// associationsLoaded formats the grid and calls associationMoved, which loads the dossiers.
void frmDateMicro::cmbCartier_Click()
{
    const int i = cmbCartier->ListIndex();
    // Index 0 is the blank entry and -1 means no choice; both give an empty district. Other
    // entries are passed on in upper case.
    m_district = i <= 0 ? QString() : cmbCartier->Text().toUpper();
    DataControl->SetRecordSource(AssociationListSql(m_district));
    // Must come before the refresh. If association 12 was loaded and the new list also starts with
    // 12, associationMoved would find the code unchanged and leave the old dossiers standing; -1
    // forces it to read them again.
    m_loadedCode = -1;
    ui::Trap(kForm, QStringLiteral("cmbCartier_Click"), [this] { DataControl->Refresh(); });
    txtFind->clear();
}

void frmDateMicro::setEditButtons(bool on)
{
    for (int b : {btnAdauga, btnModifica, btnSterge}) ctToolBar2->SetButtonEnabled(b, on);
}

// Both ways of filling the dossier list come through here. The refresh makes the grid raise
// AfterDataRefresh, which runs formatDossiers, so callers need not format it. Errors are trapped,
// and the callers go on without being told.
void frmDateMicro::openDossiers(const QString& sql)
{
    Data->SetRecordSource(sql);
    ui::Trap(kForm, QStringLiteral("Data_Refresh"), [this] { Data->Refresh(); });
}

// Puts the window in step with a freshly loaded association list: edit buttons, search box,
// columns and, at the end, the dossiers. With no associations the search box and the edit buttons
// are disabled.
void frmDateMicro::associationsLoaded()
{
    const db::Recordset rs = DataControl->Recordset();
    // A DAO dynaset counts just the rows visited so far, so the number may be too low here, but it
    // is above zero as soon as there is a row, and that is the whole question.
    const bool any = rs && rs.RecordCount() > 0;
    if (!any) {
        // Code 0 replaces the dossiers of the previous association with the rows of code 0. Since
        // openEditor copies m_loadedCode only when it is above zero, neither this 0 nor the -1 of
        // a reset reaches CurrentCode.
        m_loadedCode = 0;
        openDossiers(QStringLiteral("SELECT * FROM Microcentrale ") + QStringLiteral("WHERE Cod=0 ") +
                     QStringLiteral("ORDER BY UCASE(Nume)"));
        setEditButtons(false);
    } else {
        setEditButtons(verificaLOG());
    }
    lblFind->setEnabled(any);
    txtFind->setEnabled(any);
    QPalette pal = txtFind->palette();
    // The colours come from the window's palette and not from the box's own, because an earlier
    // call may have greyed the box and its normal colour could not be found there again.
    pal.setColor(QPalette::Base, any ? palette().color(QPalette::Base) : palette().color(QPalette::Button));
    txtFind->setPalette(pal);

    msGrid->SetRedraw(false);
    // Column 0 is the fixed one and is passed over. Columns 1 and 2 and those from 7 on are
    // hidden, which leaves 3 to 6, among them the search column 5.
    for (int c = 1; c < msGrid->Cols(); ++c) {
        if (c <= 2 || c >= 7) msGrid->SetColHidden(c, true);
        else msGrid->SetColHidden(c, false);
    }
    const int widths[] = {800, 1200, 4000};
    // The width for column c sits at index c - 3, so column 5 gets 4000. The test on Cols() keeps
    // the loop inside a grid that has fewer columns.
    for (int c = 3; c <= 5 && c < msGrid->Cols(); ++c) msGrid->SetColWidth(c, widths[c - 3]);
    if (msGrid->Cols() > 0) msGrid->SetColWidth(0, 100);
    msGrid->SetRedraw(true);
    // Makes the dossiers follow the new list even if no Reposition was raised. If one was, the
    // second call finds the same code in m_loadedCode and returns without a query.
    if (any) associationMoved();
}

// Loads the dossiers of the association the grid stands on. When there is no row, no readable code
// or a null code, it leaves the dossier list, CurrentCode and m_loadedCode as they are.
void frmDateMicro::associationMoved()
{
    if (!DataControl->HasCurrentRecord()) return;
    Variant code;
    try {
        code = DataControl->Recordset()(QStringLiteral("Cod")).Value();
    } catch (const VbError&) {
        return;
    }
    if (code.isNull() || code.isEmpty()) return;
    const auto c = std::int32_t(CLng(code));
    // After a reset to -1, code 12 loads and is remembered; another signal for 12 stops here; a
    // move to 15 loads again. The test on the recordset lets the same code be tried again when
    // Data holds none.
    if (c == m_loadedCode && Data->Recordset()) return;
    // Both codes are set before the query, so that anything that runs during the refresh already
    // sees the new association.
    CurrentCode = c;
    m_loadedCode = c;
    openDossiers(DossierListSql(c));
}

// Columns are picked by position, and this runs for both statements that fill Data: the one from
// DossierListSql and the SELECT * for an empty list. They need the same column order, or the wrong
// fields are hidden.
void frmDateMicro::formatDossiers()
{
    msDataGrid->SetRedraw(false);
    if (msDataGrid->Cols() > 0) msDataGrid->SetColWidth(0, 100);
    for (int c : {1, 2, 4, 5, 13})
        if (c < msDataGrid->Cols()) msDataGrid->SetColHidden(c, true);
    const int widths[] = {3000, 1500, 1200, 700, 600};
    // Widths are found at index c - 6, so column 8 gets 1200.
    for (int c = 6; c <= 10 && c < msDataGrid->Cols(); ++c) {
        msDataGrid->SetColWidth(c, widths[c - 6]);
        msDataGrid->WidenColToFit(c); // the headings are the field names
    }
    msDataGrid->SetRedraw(true);
}

// A row count alone is not enough, because a recordset with rows can still stand before the first
// or past the last one. Editing and deleting need an actual row, so callers ask here first.
bool frmDateMicro::HasDossier() const
{
    const db::Recordset rs = Data->Recordset();
    return rs && rs.RecordCount() > 0 && Data->HasCurrentRecord();
}

// Enter leads from the association search to the dossier grid, and from there back to the
// association grid; in the person search it opens the found dossier for change. Returning true
// swallows the key, also when there is no dossier to open.
bool frmDateMicro::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = ui::IsEnterKey(k);
        if (enter && watched == txtFind) {
            msDataGrid->setFocus();
            return true;
        }
        if (enter && watched == txtFindPers) {
            if (HasDossier()) openEditor(2);
            return true;
        }
        if (enter && watched == msDataGrid) {
            msGrid->setFocus();
            return true;
        }
    }
    return KalvorForm::eventFilter(watched, e);
}

// Mode 1 adds and mode 2 changes. The editor gets no argument: the mode goes through the shared
// EditMode, so it has to be set before Run().
void frmDateMicro::openEditor(int mode)
{
    EditMode = std::int16_t(mode);
    // The shared code may have been moved by another window (the block
    // window sets it on every move): the editor saves under this list's
    // association.
    if (m_loadedCode > 0) CurrentCode = m_loadedCode;
    frmDetaliuMicro* editor = ui::SharedForm<frmDetaliuMicro>();
    ui::Trap(kForm, QStringLiteral("frmDetaliuMicro"), [editor] { editor->Run(); });
}

void frmDateMicro::ToolBar2Click(int button)
{
    switch (button) {
    case btnAdauga:
        openEditor(1);
        break;
    case btnModifica:
        if (!HasDossier()) {
            box(QStringLiteral("Nu exista nici o inregistrare de modificat."), vbOKOnly, QStringLiteral("Modificare"));
            return;
        }
        openEditor(2);
        break;
    case btnSterge:
        deleteDossier();
        break;
    case btnExport:
        // Hands over the rows as the grid lists them, with no new query. Without a recordset the
        // click does nothing.
        if (const db::Recordset rs = Data->Recordset()) ExportRecordset(rs);
        break;
    case btnImprima:
        // Prints for the row the association grid stands on, read afresh from the list and not
        // taken from m_loadedCode. CurrentCode is moved to it as well.
        if (DataControl->HasCurrentRecord()) {
            CurrentCode = CDbl(DataControl->Recordset()(QStringLiteral("Cod")).Value());
            PrintReport(RapMicrocentrale(), MicrocentraleSql(std::int32_t(CurrentCode)));
        }
        break;
    default:
        break;
    }
}

void frmDateMicro::ToolBar1Click(int button)
{
    switch (button) {
    case 1:
        ui::Trap(kForm, QStringLiteral("ctToolBar1_ButtonClick"), [] { ui::SharedForm<frmPersMicro>()->Run(); });
        break;
    case 2:
        PrintReport(RapInfoMicro(), InfoMicroSql());
        break;
    case 3:
        PrintReport(RapSectorMicro(), SectorMicroSql());
        break;
    case 4:
        // The one report here that runs on the main server; the others opened from this toolbar
        // through PrintReport read the local database.
        PrintServerReport(RapSectorPT(), QStringLiteral("EXEC procDebransariApartamentePTCT"));
        break;
    case 5:
        PrintReport(RapEvolutieDebransariPTCT(), EvolutionSql(),
                    [](const db::Recordset& rows) { RapEvolutieDebransariPTCT().SetChartFrom(rows); });
        break;
    case 6:
        if (cmbLuna->ListIndex() < 0) {
            box(QStringLiteral("Trebuie selectata luna pentru care doriti debransarile"), vbCritical,
                QStringLiteral("Eroare"));
            return;
        }
        if (cmbAnul->ListIndex() < 0) {
            box(QStringLiteral("Trebuie selectata anul pentru care doriti debransarile"), vbCritical,
                QStringLiteral("Eroare"));
            return;
        }
        // Takes the number stored with the entry, not its place in the list. Both shared values
        // are set only after the two checks, so a refused click leaves the earlier month and year
        // in force.
        SelectedMonth = std::int16_t(cmbLuna->ItemData(cmbLuna->ListIndex()).toInt());
        SelectedYear = std::int16_t(cmbAnul->ItemData(cmbAnul->ListIndex()).toInt());
        PrintReport(RapMicroLunar(), MicroLunarSql(SelectedMonth, SelectedYear));
        break;
    default:
        break; // the person search and the yearly reports come later
    }
}

// Reads first and shows last: if the query fails, the error is reported and no report window
// opens.
bool frmDateMicro::PrintReport(report::Report& r, const QString& sql,
                               const std::function<void(const db::Recordset&)>& prepare)
{
    ui::WaitCursor wait;
    DataRaport->SetRecordSource(sql);
    try {
        DataRaport->Refresh();
    } catch (const VbError& e) {
        ReportError(kForm, QStringLiteral("PrintReport"), e.number(),
                    QStringLiteral("Datele raportului nu au putut fi citite.\n") + e.description());
        return false;
    }
    if (prepare) prepare(DataRaport->Recordset());
    showReport(r);
    return true;
}

// Fills DataRaport from the server instead of through its own connection, then shows the report in
// the same way as PrintReport.
bool frmDateMicro::PrintServerReport(report::Report& r, const QString& call)
{
    ui::WaitCursor wait;
    try {
        // Thrown into the catch below, so a missing connection and a failing call end in the same
        // message and the same false.
        if (SqlDb.IsNothing()) throw VbError(91, QStringLiteral("Serverul principal nu este conectat."));
        // Clears the statement of the previous report, so the control does not name a local query
        // while it holds rows from the server.
        DataRaport->SetRecordSource(QString());
        // Pass-through sends the text to the server unread by the Access engine, which could not
        // run the server's EXEC call itself.
        DataRaport->SetRecordset(SqlDb.OpenRecordset(call, db::dbOpenSnapshot, db::dbSQLPassThrough));
    } catch (const VbError& e) {
        box(QStringLiteral("Datele raportului nu au putut fi citite de pe server.\n") + e.description(), vbCritical,
            QStringLiteral("Eroare"));
        return false;
    }
    ui::LetEventsRun();
    showReport(r);
    return true;
}

// Last step of both print methods. The rows must already be in DataRaport, and the row source and
// toolbar are set before the report is shown.
void frmDateMicro::showReport(report::Report& r)
{
    r.setRowSource(std::make_shared<report::RecordsetSource>(DataRaport->Recordset()));
    SetupReportToolbar(r, 100);
    r.show();
}

void frmDateMicro::deleteDossier()
{
    if (!HasDossier()) {
        box(QStringLiteral("Nu exista nici o inregistrare de sters."), vbOKOnly, QStringLiteral("Stergere"));
        return;
    }
    // vbDefaultButton2 makes No the default answer, so pressing Enter out of habit does not
    // delete.
    if (box(QStringLiteral("Sigur vrei sa stergi acesta inregistrare?"), vbYesNo | vbDefaultButton2 | vbQuestion,
            QStringLiteral("Stergere Inregistare")) != vbYes) {
        txtFind->setFocus();
        return;
    }
    GuardedWrite(kForm, QStringLiteral("Sterge"), QStringLiteral("Inregistrarea"), [this]() -> long {
        db::Recordset rs = Data->Recordset();
        rs.Delete();
        return 1;
    });
    // Done whether or not the deletion went through. After a DAO Delete the removed row stays
    // current but cannot be read, so the list is queried again to stand on a valid row.
    ui::Trap(kForm, QStringLiteral("Sterge"), [this] { Data->Refresh(); });
    if (HasDossier()) txtFind->setFocus();
}

void frmDateMicro::cmdExportDosare_Click()
{
    ui::WaitCursor wait;
    // An impossible date is named; it used to end the export without a word.
    if (!CheckTypedInput(cmbStart->parentWidget())) return;
    if (cmbStart->IsEmpty() || cmbStop->IsEmpty()) return;
    DataRaport->SetRecordSource(PeriodExportSql(cmbStart->Value(), cmbStop->Value()));
    const bool ok = ui::Trap(kForm, QStringLiteral("cmdExportDosare_Click"), [this] {
        DataRaport->Refresh();
        db::Recordset rs = DataRaport->Recordset();
        if (rs.RecordCount() > 0) {
            // DAO knows the full row count only after the last row has been visited: a result of
            // 40 rows may report 1 until then. MoveFirst returns to the top for the export. Both
            // would raise an error on an empty result, hence the test.
            rs.MoveLast();
            rs.MoveFirst();
        }
    });
    if (ok) ExportRecordset(DataRaport->Recordset());
}

// Runs the yearly crosstab on the chosen years, either as a report or, with chkExport ticked, as a
// plain export of the same statement. Both years must be chosen first.
void frmDateMicro::cmdRaport_Click()
{
    if (cmbANStart->ListIndex() < 0) {
        box(QStringLiteral("Trebuie selectata anul de inceput pentru care doriti debransarile"), vbCritical,
            QStringLiteral("Eroare"));
        return;
    }
    if (cmbAnStop->ListIndex() < 0) {
        box(QStringLiteral("Trebuie selectata anul de final pentru care doriti debransarile"), vbCritical,
            QStringLiteral("Eroare"));
        return;
    }
    const int first = cmbANStart->ItemData(cmbANStart->ListIndex()).toInt();
    const int last = cmbAnStop->ItemData(cmbAnStop->ListIndex()).toInt();
    const bool zone = chkZonaUnitara->isChecked();
    SelectedKind = zone ? 1 : 0;
    // The condition begins with AND because it is added to the statement's existing conditions; an
    // empty text leaves the zone out of the selection.
    const QString sql = YearCrosstabSql(first, last, zone ? QStringLiteral("AND Microcentrale.ZonaUnitara=TRUE ") : QString());
    if (!chkExport->isChecked()) {
        PrintReport(RapDebransariAsociatiiAni(), sql);
        return;
    }
    ui::WaitCursor wait;
    DataRaport->SetRecordSource(sql);
    const bool ok = ui::Trap(kForm, QStringLiteral("cmdRaport_Click"), [this] {
        DataRaport->Refresh();
        db::Recordset rs = DataRaport->Recordset();
        if (rs.RecordCount() > 0) {
            rs.MoveLast();
            rs.MoveFirst();
        }
    });
    // A failed refresh leaves ok false, so no rows are exported after an error.
    if (ok) ExportRecordset(DataRaport->Recordset());
}

// The control lets go of the recordset before it is closed, so the control and the grid bound to
// it do not reach for closed rows while the window goes down. The local handle keeps it reachable
// for Close().
void frmDateMicro::Form_Unload()
{
    db::Recordset rs = DataControl->Recordset();
    DataControl->SetRecordset({});
    if (rs) rs.Close();
}

} // namespace kalvor::disconnections
