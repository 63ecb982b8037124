/*
 * Shows one month's rows of one kind in a grid with up to two totals, and lets the user add,
 * change, delete, export and print them. The side menu and the period lists both lead to
 * chooseKind, which links the month's table where the layout names one, builds the query and
 * refreshes Data. That refresh makes the grid signal Grid_AfterDataRefresh, which lays out the
 * columns by m_kind, so m_kind has to be set first; Insumeaza then sums the rows. Form_Load fills
 * the lists before Form_Activate picks a month, and handOver copies the member state into the
 * shared values before another window opens.
 */
#include "invoicing/frmRegularizariFacturare.h"

#include "app/modDateNumber.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modMain.h"
#include "app/modReport.h"
#include "app/modUsers.h"
#include "app/modules.h"
#include "invoicing/rapRepartitoare.h"
#include "metering/modMonthFolders.h"
#include "platform/report/recordsetsource.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/listbar.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/toolbar.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace kalvor::invoicing
{

namespace
{

// The year list starts here, and Form_Activate turns a year into a list position by subtracting
// it: 2024 is item 17. Both uses must keep the same start.
constexpr int kFirstYear = 2007;
const QString kForm = QStringLiteral("frmRegularizariFacturare");

// Positions by the stored field orders named in the header. Agents'
// allocator rows carry only the heating meter and consumption (codi,
// consum_inc): those stay in view and are summed under "Total INC", while
// the hot-water pair they never fill (coda, consum_apa) is hidden.
const KindLayout kKinds[] = {
    {rkRegAsoc, "RegularizariAsoc", "REGULARIZARI ASOCIATII", nullptr, true, {8, 13}, 14, 0, 6, 7},
    {rkRegPriv, "RegularizariPriv", "REGULARIZARI AGENTI", nullptr, true, {8, 13}, 14, 0, 6, 7},
    {rkRegLoca, "RegularizariLoca", "REGULARIZARI LOCATARI", nullptr, false, {8, 10, 11, 13}, 14, 0, 5, 6},
    {rkRepAsoc, "RepartitoareAsoc", "REPARTITOARE ASOCIATII", "Asoc", true, {10, 11}, 12, 0, 9, 7},
    {rkRepPriv, "Repartitoare", "REPARTITOARE AGENTI", "Privat", true, {6, 7, 10, 11}, 12, 5, 9, 0},
    {rkRepLoca, "ConsumuriLocatari", "REPARTITOARE LOCATARI", nullptr, false, {7}, 8, 0, 5, 6},
};

// The entry form and the print selection live in this module's other
// windows, found by name so that the register opens whatever is built.
void OpenNamedForm(const char* name)
{
    // An empty factory or a null form ends the call quietly, with no message to the user.
    if (FormFactory f = NamedForm(QString::fromLatin1(name)))
        if (ui::KalvorForm* form = f()) form->Run();
}

// Keeps one report object per report type, so printing the same kind of list again reuses it.
template <class R> R* DefaultReport()
{
    // QPointer turns null by itself when the report is deleted elsewhere; the next call then
    // builds a new one instead of returning a dangling pointer.
    static QPointer<R> instance;
    if (!instance) instance = new R();
    return instance.data();
}

} // namespace

// Callers also use this as the test for "a kind is chosen", since the starting value 0 has no
// entry. The result points into the constant table and stays valid for the life of the program.
const KindLayout* FindKind(int kind)
{
    for (const KindLayout& k : kKinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

// Builds the widgets, their layout and the signal connections; lists, database connections and
// menu items wait for Form_Load. The widgets get this window as parent or ancestor, so Qt deletes
// them with it.
frmRegularizariFacturare::frmRegularizariFacturare() : KalvorForm(14190, 7995)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Introducere repartitoare + regularizari"));

    Data = new ui::DataControl(this);
    Data->setObjectName(QStringLiteral("Data"));
    DataRaport = new ui::DataControl(this);
    DataRaport->setObjectName(QStringLiteral("DataRaport"));

    lstMeniu = new ui::ListBar(this);
    lstMeniu->setObjectName(QStringLiteral("lstMeniu"));
    lstMeniu->setMinimumWidth(210);

    auto* period = new QGroupBox(QStringLiteral("Selectati data "), this);
    auto* lblLuna = new QLabel(QStringLiteral("Luna :"), period);
    auto* lblAnul = new QLabel(QStringLiteral("Anul :"), period);
    cmbLuna = new ui::ComboBox(period);
    cmbLuna->setObjectName(QStringLiteral("cmbLuna"));
    cmbLuna->SetColumns({QStringLiteral("Nr"), QStringLiteral("Luna")});
    cmbLuna->SetTextColumn(1);
    cmbAnul = new ui::ComboBox(period);
    cmbAnul->setObjectName(QStringLiteral("cmbAnul"));
    auto* periodLayout = new QGridLayout(period);
    periodLayout->addWidget(lblLuna, 0, 0);
    periodLayout->addWidget(cmbLuna, 0, 1);
    periodLayout->addWidget(lblAnul, 1, 0);
    periodLayout->addWidget(cmbAnul, 1, 1);

    auto* hint = new QGroupBox(QStringLiteral("Atentie!"), this);
    auto* hintText = new QLabel(QStringLiteral("Puteti folosi tasta ALT+Litera subliniata pentru shortcut."), hint);
    hintText->setWordWrap(true);
    (new QVBoxLayout(hint))->addWidget(hintText);

    lblData = new QLabel(this);
    lblData->setObjectName(QStringLiteral("lblData"));
    QFont big = lblData->font();
    big.setPointSize(12);
    big.setBold(true);
    lblData->setFont(big);
    // Room for the longest month and its year from the start: the heading is
    // written after the layout has placed it.
    lblData->setMinimumWidth(QFontMetrics(big).horizontalAdvance(QStringLiteral("Septembrie 0000")) + 4);
    lblNume = new QLabel(this);
    lblNume->setObjectName(QStringLiteral("lblNume"));
    lblNume->setFont(big);
    lblNume->setStyleSheet(QStringLiteral("color: #1F3B63"));

    ctToolBar2 = new ui::ToolBar(this);
    ctToolBar2->setObjectName(QStringLiteral("ctToolBar2"));
    ctToolBar2->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QStyle* s = style();
    // The buttons must be added in the order of the Button enum, because ToolbarClick and
    // SetButtonEnabled address them by position from 1.
    ctToolBar2->AddButton(QStringLiteral("&Adauga"), QStringLiteral("Adauga o noua inregistrare"),
                          s->standardIcon(QStyle::SP_FileDialogNewFolder));
    ctToolBar2->AddButton(QStringLiteral("&Modifica"), QStringLiteral("Modifica o inregistrare"),
                          s->standardIcon(QStyle::SP_FileDialogDetailedView));
    ctToolBar2->AddButton(QStringLiteral("&Sterge"), QStringLiteral("Sterge o inregistrare"),
                          s->standardIcon(QStyle::SP_TrashIcon));
    ctToolBar2->AddButton(QStringLiteral("&Export"), QStringLiteral("Exporta datele vizualizate"),
                          s->standardIcon(QStyle::SP_DialogSaveButton));

    grid = new ui::DataGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    // The one fixed column shifts the data right by one, which is why the layouts count fields
    // from 1 while the recordset counts them from 0.
    grid->SetFixedCols(1);
    grid->SetDataSource(Data);

    auto* totals = new QHBoxLayout;
    const char* captions[] = {"Total INC", "Total APA"};
    // Index 0 is the heating total and 1 the hot-water total; chooseKind and Insumeaza rely on the
    // same order.
    for (int i = 0; i < 2; ++i) {
        lblInfoTotal[i] = new QLabel(QString::fromLatin1(captions[i]), this);
        lblInfoTotal[i]->setObjectName(QStringLiteral("lblInfoTotal_%1").arg(i));
        lblTotal[i] = new QLabel(this);
        lblTotal[i]->setObjectName(QStringLiteral("lblTotal_%1").arg(i));
        lblTotal[i]->setFont(big);
        lblTotal[i]->setMinimumWidth(150);
        lblTotal[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        totals->addWidget(lblInfoTotal[i]);
        totals->addWidget(lblTotal[i]);
        totals->addSpacing(30);
    }
    totals->addStretch(1);

    auto* left = new QVBoxLayout;
    left->addWidget(lstMeniu, 1);
    left->addWidget(period);
    left->addWidget(hint);
    auto* heading = new QHBoxLayout;
    heading->addWidget(lblData);
    heading->addStretch(1);
    heading->addWidget(lblNume);
    auto* right = new QVBoxLayout;
    right->addLayout(heading);
    right->addWidget(ctToolBar2);
    right->addWidget(grid, 1);
    right->addLayout(totals);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(left, 0);
    layout->addLayout(right, 1);

    connect(lstMeniu, &ui::ListBar::ItemClick, this, &frmRegularizariFacturare::MenuClick);
    connect(ctToolBar2, &ui::ToolBar::ButtonClick, this, &frmRegularizariFacturare::ToolbarClick);
    connect(grid, &ui::DataGrid::AfterDataRefresh, this, &frmRegularizariFacturare::Grid_AfterDataRefresh);
    // Opens the entry form in the same mode as Modifica. The grid's heading counts as a row, so
    // data is there only from the second row on.
    connect(grid, &ui::DataGrid::DblClick, this, [this] {
        if (grid->Rows() > 1 && FindKind(m_kind)) handOver(2, "frmDateRegularizari");
    });
    // These signals also fire when code changes the selection, so both handlers check m_loading.
    connect(cmbLuna, &QComboBox::currentIndexChanged, this, &frmRegularizariFacturare::monthChanged);
    connect(cmbAnul, &QComboBox::currentIndexChanged, this, &frmRegularizariFacturare::yearChanged);
}

void frmRegularizariFacturare::Form_Load()
{
    ui::WaitCursor wait;
    // Filling the lists can change their selection; the flag keeps that from starting a query
    // before the window is ready.
    m_loading = true;
    QStyle* s = style();
    lstMeniu->SetPictures({s->standardIcon(QStyle::SP_FileDialogContentsView),
                           s->standardIcon(QStyle::SP_DriveHDIcon),
                           s->standardIcon(QStyle::SP_FileDialogListView)});
    // The order of groups and items is part of the logic: MenuClick computes the kind as group *
    // 10 + item, so the second item of the second group must be the agents' allocators, 22.
    const int reg = lstMeniu->AddGroup(QStringLiteral(" Regularizari"));
    for (const char* item : {"Regularizari Asociatii ", "Regularizari Agenti ", "Regularizari Locatari "})
        lstMeniu->AddItem(reg, QString::fromLatin1(item), 1);
    const int rep = lstMeniu->AddGroup(QStringLiteral(" Repartitoare"));
    for (const char* item : {"Repartitoare Asociatii ", "Repartitoare Agenti", "Repartitoare Locatari "})
        lstMeniu->AddItem(rep, QString::fromLatin1(item), 2);
    // This group is not mapped to kinds. Its first item opens the print selection and items 2 to 4
    // go to printAllocators, with agents before associations, the reverse of the group above.
    const int rap = lstMeniu->AddGroup(QStringLiteral(" Rapoarte"));
    for (const char* item : {"Lista Regularizari", "Lista repartitoare Agenti", "Lista repartitoare Asociatii",
                             "Lista repartitoare Locatari"})
        lstMeniu->AddItem(rap, QString::fromLatin1(item), 3);

    Data->SetConnect(QStringLiteral("Access 2000;") + LocalDbConnect());
    // A dynaset can be edited, which remove() needs because it deletes through this recordset.
    Data->SetRecordsetType(ui::vbRSTypeDynaset);
    DataRaport->SetConnect(QStringLiteral("Access 2000;") + LocalDbConnect());
    // The reports only read, so a fixed copy of the rows is enough.
    DataRaport->SetRecordsetType(ui::vbRSTypeSnapShot);
    // The lists' items carry the month and the year as their data.
    FillMonthList(cmbLuna);
    // The list runs upwards from kFirstYear, so its last item is the current year.
    FillNumberList(cmbAnul, kFirstYear, std::int16_t(Today().year()));
    m_kind = 0;
    SelectedType = 0;
    // Nothing can be edited or exported until a kind is chosen; chooseKind then sets the real
    // states through ActiveazaButoane.
    for (int b = btnAdauga; b <= btnExport; ++b)
        ctToolBar2->SetButtonEnabled(b, false);
    m_loading = false;
}

void frmRegularizariFacturare::Form_Activate()
{
    if (cmbLuna->ListCount() == 0) return; // not loaded
    // No month selected means this is the first activation, so the previous month is proposed.
    if (cmbLuna->ListIndex() < 0) {
        const QDate today = Today();
        m_loading = true;
        // In January the previous month lies in the year before: January 2025 selects December at
        // position 11 and 2024 at position 17.
        if (today.month() == 1) {
            cmbLuna->SetListIndex(11);
            if (cmbAnul->ListIndex() < 0) cmbAnul->SetListIndex(today.year() - 1 - kFirstYear);
        } else {
            // List positions start at 0, so the previous month is the month number less two: March
            // gives 1, which is February.
            cmbLuna->SetListIndex(today.month() - 2);
        }
        // Leaves alone a year that the January branch has already set.
        if (cmbAnul->ListIndex() < 0) cmbAnul->SetListIndex(today.year() - kFirstYear);
        m_loading = false;
        // The two selections were made with the signals held back, so the period is applied once
        // here, with month and year both final.
        periodChanged();
        return;
    }
    // A later activation just reads the period and its folder again; the grid keeps its rows and
    // is not refreshed.
    m_month = std::int16_t(cmbLuna->ItemData(cmbLuna->ListIndex()).toInt());
    m_year = std::int16_t(cmbAnul->ItemData(cmbAnul->ListIndex()).toInt());
    m_folder = metering::MonthFolderPath(m_month, m_year, false);
}

void frmRegularizariFacturare::monthChanged()
{
    // Position -1 means that nothing is selected, which gives no month to show.
    if (!m_loading && cmbLuna->ListIndex() >= 0) periodChanged();
}

void frmRegularizariFacturare::yearChanged()
{
    if (!m_loading && cmbAnul->ListIndex() >= 0) periodChanged();
}

// A new month or year. With a kind chosen the grid shows that kind of the new
// month at once: rows of one month under the label of another would be saved,
// moved and handed over into the wrong month.
void frmRegularizariFacturare::periodChanged()
{
    // The two lists change one at a time, so one of them can still be without a selection.
    if (cmbLuna->ListIndex() < 0 || cmbAnul->ListIndex() < 0) return;
    m_month = std::int16_t(cmbLuna->ItemData(cmbLuna->ListIndex()).toInt());
    m_year = std::int16_t(cmbAnul->ItemData(cmbAnul->ListIndex()).toInt());
    SelectedMonth = m_month;
    SelectedYear = m_year;
    lblData->setText(MonthNameRo(m_month, false) + u' ' + QString::number(m_year));
    lblNume->clear();
    // The folder must be known before chooseKind runs, because ConecteazaDBF links the month's
    // table from it.
    m_folder = metering::MonthFolderPath(m_month, m_year, false);
    if (FindKind(m_kind)) {
        ui::WaitCursor wait;
        // Goes through the whole choice again rather than just a refresh: the query holds the
        // month and year as text, and the linked table belongs to the old month.
        chooseKind(m_kind);
        Insumeaza();
    }
}

void frmRegularizariFacturare::MenuClick(int group, int item)
{
    ui::WaitCursor wait;
    if (group == 1 || group == 2) {
        // For example, group 2 and item 1 give 21, rkRepAsoc. A number without a layout is dropped
        // by chooseKind, which leaves the present kind in place.
        chooseKind(std::int16_t(group * 10 + item));
    } else if (group == 3) {
        // Mode 0 leaves EditMode as it is, since printing edits nothing.
        if (item == 1)
            handOver(0, "frmSelectPrint");
        else
            printAllocators(item);
    }
    Insumeaza();
}

// Makes a kind the current one and shows its rows for m_month and m_year. It does not compute the
// totals; both callers run Insumeaza afterwards.
void frmRegularizariFacturare::chooseKind(std::int16_t kind)
{
    const KindLayout* k = FindKind(kind);
    if (!k) return;
    // Set before the refresh below, because the grid's layout handler looks up m_kind while the
    // refresh is running.
    m_kind = kind;
    SelectedType = kind;
    // The result is not used: the grid reads m_table, so its rows are shown even when the month's
    // table could not be linked.
    if (k->monthLink) ConecteazaDBF(QString::fromLatin1(k->monthLink));
    m_table = QString::fromLatin1(k->table);
    lblNume->setText(QString::fromLatin1(k->caption));
    // Column 0 in a layout means there is no such total. The agents' allocators have no hot-water
    // column, so their "Total APA" disappears together with its caption.
    lblTotal[0]->setVisible(k->incColumn > 0);
    lblInfoTotal[0]->setVisible(k->incColumn > 0);
    lblTotal[1]->setVisible(k->apaColumn > 0);
    lblInfoTotal[1]->setVisible(k->apaColumn > 0);
    // For associations and March 2024 this gives SELECT [RegularizariAsoc].* FROM
    // [RegularizariAsoc] WHERE luna=3 AND an=2024, followed by the ordering. The table name comes
    // from the constant layouts, not from user input.
    QString sql = QStringLiteral("SELECT [") + m_table + QStringLiteral("].* ") + QStringLiteral("FROM [") +
                  m_table + QStringLiteral("] ") + QStringLiteral("WHERE luna=") + QString::number(m_month) +
                  u' ' + QStringLiteral("AND an=") + QString::number(m_year);
    // Must stay off for ConsumuriLocatari, which has no PT field to sort by.
    if (k->ordered) sql += u' ' + QStringLiteral("ORDER BY PT,Cod");
    Data->SetRecordSource(sql);
    try {
        Data->Refresh();
    } catch (const VbError& e) {
        ReportError(kForm, QStringLiteral("lstMeniu_ItemClick"), e.number(), e.description());
    }
    // Comes after the refresh, since the states depend on whether rows were found, and it also
    // runs when the refresh failed.
    ActiveazaButoane();
}

void frmRegularizariFacturare::Grid_AfterDataRefresh()
{
    const KindLayout* k = FindKind(m_kind);
    // Without a kind, or with no columns beyond the hidden ones, there is nothing to lay out. This
    // return has to stay ahead of SetRedraw(false), or the grid would remain frozen.
    if (!k || grid->Cols() <= 2) return;
    grid->SetRedraw(false);
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(8);
    grid->setFont(f);
    // Sets the state of every column, not just the hidden ones, so columns hidden for the previous
    // kind come back.
    for (int c = 0; c < grid->Cols(); ++c)
        grid->SetColHidden(c, c <= 2);
    // Shorter lists are filled up with zeros, which the c > 0 test skips; column 0 is hidden
    // already.
    for (int c : k->hidden)
        if (c > 0 && c < grid->Cols()) grid->SetColHidden(c, true);
    if (k->stampColumn < grid->Cols()) grid->SetColFormat(k->stampColumn, QStringLiteral("dd.mm.YYYY HH:MM"));
    if (k->wideColumn > 0) grid->SetColWidth(k->wideColumn, 4000);
    grid->SetMergeCells(ui::flexMergeFree);
    // Equal neighbouring cells are merged in columns 3 and 4, which are pt and cod in the tables
    // ordered by them, so a repeated value appears once per block.
    grid->SetMergeCol(3, true);
    grid->SetMergeCol(4, true);
    grid->SetMergeCol(5, false);
    grid->SetRedraw(true);
}

bool frmRegularizariFacturare::hasRows() const
{
    // A current record stands for "there are rows"; the buttons, the totals and the delete all
    // rest on this test.
    return Data->HasCurrentRecord();
}

void frmRegularizariFacturare::Insumeaza()
{
    const KindLayout* k = FindKind(m_kind);
    if (!k) return;
    // Column n is field n - 1 of the recordset.
    const int columns[] = {k->incColumn, k->apaColumn};
    double sums[] = {0, 0};
    const db::Recordset rs = Data->Recordset();
    if (rs && hasRows()) {
        // A clone has a position of its own. Walking the recordset itself would move the current
        // row, on which Sterge acts.
        db::Recordset walk = rs.Clone();
        for (walk.MoveFirst(); !walk.IsEOF(); walk.MoveNext())
            for (int i = 0; i < 2; ++i) {
                if (columns[i] <= 0) continue;
                // Grid column 6 of RegularizariAsoc becomes field index 5, dif_i. Changing the
                // order of a table's fields would make the totals add up another field without an
                // error.
                const Variant v = walk.Fields().Item(columns[i] - 1).Value();
                // Blank values count as nothing; converting a Null to a number would raise an
                // error.
                if (!v.isNull() && !v.isEmpty()) sums[i] += CDbl(v);
            }
        walk.Close();
    }
    // Written also when there are no rows, so an empty month shows zero instead of the previous
    // month's totals.
    for (int i = 0; i < 2; ++i)
        lblTotal[i]->setText(FormatText(Variant(sums[i]), kTotalFormat));
    ui::LetEventsRun();
}

bool frmRegularizariFacturare::verificaLOG()
{
    return HasUserRight(7);
}

void frmRegularizariFacturare::ActiveazaButoane()
{
    const bool right = verificaLOG();
    const bool rows = hasRows();
    // Adding needs the right alone, because an empty month must be able to get its first row.
    ctToolBar2->SetButtonEnabled(btnAdauga, right);
    ctToolBar2->SetButtonEnabled(btnModifica, right && rows);
    ctToolBar2->SetButtonEnabled(btnSterge, right && rows);
    ctToolBar2->SetButtonEnabled(btnExport, !right || rows);
}

// Uses the folder and period held by the window, so these must be set before the call. A database
// error is reported here and comes back as false, and callers need not catch it.
bool frmRegularizariFacturare::ConecteazaDBF(const QString& numeDBF)
{
    try {
        return metering::LinkMonthTables(m_folder, m_month, m_year, {numeDBF});
    } catch (const VbError& e) {
        ReportError(kForm, QStringLiteral("ConecteazaDBF"), e.number(), e.description());
    }
    return false;
}

bool frmRegularizariFacturare::StergeDBFconectat(const QString& numeDBF)
{
    try {
        return metering::RemoveMonthLink(numeDBF);
    } catch (const VbError& e) {
        ReportError(kForm, QStringLiteral("StergeDBFconectat"), e.number(), e.description());
    }
    return false;
}

void frmRegularizariFacturare::ToolbarClick(int button)
{
    switch (button) {
    case btnAdauga:
        handOver(1, "frmDateRegularizari");
        break;
    case btnModifica:
        modify();
        break;
    case btnSterge:
        remove();
        break;
    case btnExport:
        exportClick();
        break;
    default:
        break;
    }
}

// Mode 1 is used for adding and 2 for changing.
void frmRegularizariFacturare::handOver(int mode, const char* form)
{
    // Another window may have set the shared values since this register
    // chose them.
    if (mode) EditMode = std::int16_t(mode);
    SelectedType = m_kind;
    SelectedMonth = m_month;
    SelectedYear = m_year;
    OpenNamedForm(form);
}

void frmRegularizariFacturare::modify()
{
    // Checked here as well as through the button's state, so the entry form is not opened without
    // a record to change.
    if (!hasRows()) {
        ui::FormMsgBox(this, QStringLiteral("Nu exista nici o inregistrare de modificat."), vbOKOnly,
                       QStringLiteral("Modificare"));
        return;
    }
    handOver(2, "frmDateRegularizari");
}

void frmRegularizariFacturare::remove()
{
    if (!hasRows()) {
        ui::FormMsgBox(this, QStringLiteral("Nu exista nici o inregistrare de sters."), vbOKOnly,
                       QStringLiteral("Stergere"));
        return;
    }
    // "No" is the default button, so pressing Enter alone deletes nothing.
    if (ui::FormMsgBox(this, QStringLiteral("Sigur vrei sa stergi acesta inregistrare?"),
                       vbYesNo | vbDefaultButton2, QStringLiteral("Stergere Inregistare")) != vbYes)
        return;
    GuardedWrite(kForm, QStringLiteral("Sterge"), QStringLiteral("Inregistrarea"), [&]() -> long {
        db::Recordset rs = Data->Recordset();
        // Deletes the current record of the grid's own recordset, so nothing may move that
        // position between the question and this call.
        rs.Delete();
        return 1;
    });
    // The list shows the table as it is now, whatever the delete found.
    ui::Trap(kForm, QStringLiteral("Sterge"), [&] { Data->Refresh(); });
    // Totals and buttons follow the refresh: once the last row is gone, Modifica and Sterge must
    // be switched off.
    Insumeaza();
    ActiveazaButoane();
}

void frmRegularizariFacturare::printAllocators(int item)
{
    if (item < 2 || item > 4) return;
    // Item 2 is for agents, 3 for associations and 4 for tenants, in the order Form_Load added
    // them. The query also stays in the shared LocalSql.
    LocalSql = item == 2   ? AllocatorReportSql(QStringLiteral("Repartitoare"), m_month, m_year)
               : item == 3 ? AllocatorReportSql(QStringLiteral("RepartitoareAsoc"), m_month, m_year)
                           : TenantAllocatorReportSql(m_month, m_year);
    DataRaport->SetRecordSource(LocalSql);
    try {
        DataRaport->Refresh();
    } catch (const VbError& e) {
        ReportError(kForm, QStringLiteral("lstMeniu_ItemClick"), e.number(), e.description());
        return;
    }
    // A month without rows ends here with no report, and MoveFirst below would fail on an empty
    // recordset.
    if (!DataRaport->HasCurrentRecord()) return;
    db::Recordset rs = DataRaport->Recordset();
    rs.MoveFirst();
    // Tenants have a report of their own; agents and associations share one object, so printing
    // one after the other gives that same report new rows. The casts give both branches a common
    // type.
    report::Report* r = item == 4 ? static_cast<report::Report*>(DefaultReport<rapConsumLocatari>())
                                  : static_cast<report::Report*>(DefaultReport<rapRepartitoare>());
    r->setRowSource(std::make_shared<report::RecordsetSource>(rs));
    ui::LetEventsRun();
    SetupReportToolbar(*r, 100);
    r->show();
}

bool frmRegularizariFacturare::QueryUnload()
{
    // These two names are the monthLink values in the layouts. A new link name there needs a
    // removal here too, or its link stays in the database.
    StergeDBFconectat(QStringLiteral("Privat"));
    StergeDBFconectat(QStringLiteral("Asoc"));
    for (ui::DataControl* c : {Data, DataRaport}) {
        db::Recordset rs = c->Recordset();
        // The control lets go of the recordset before it is closed, so the grid is not left bound
        // to a closed one; the local handle keeps it alive until then.
        c->SetRecordset({});
        if (rs) rs.Close();
    }
    return true;
}

} // namespace kalvor::invoicing
