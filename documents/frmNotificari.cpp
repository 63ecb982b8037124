/*
 * Shows one customer's notices in a list that can be changed, and prints or exports the notices of
 * one date. Two choices run side by side: moving in Abonati sets m_code and reloads
 * DataNotificari, while cmbDataNotificare sets DataNotificare, the date for the prints and the
 * export. Changes are made in a separate entry dialog, which gets the mode, customer and type
 * through shared values. DataRaport serves both prints and the export, each putting its own
 * statement on it first. Form_Load must connect the sources before it picks a customer type, as
 * that choice can already lead to loading notices.
 */
#include "documents/frmNotificari.h"

#include "app/modDateNumber.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modMain.h"
#include "app/modReport.h"
#include "app/modUsers.h"
#include "app/modules.h"
#include "documents/customerchoice.h"
#include "documents/formparts.h"
#include "documents/noticequeries.h"
#include "documents/rapNotificare.h"
#include "export/exportservice.h"
#include "platform/db/recordset.h"
#include "platform/report/recordsetsource.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/toolbar.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace kalvor::documents
{

namespace
{

const QString kForm = QStringLiteral("frmNotificari");

// Gives a date as in 05.03.2024. The callers hand it real dates: loadDates skips blank ones, and
// the prints return early while DataNotificare is Null.
QString DayText(const Variant& date)
{
    return CStr(Format(date, QStringLiteral("dd.mm.yyyy")));
}

} // namespace

frmNotificari::frmNotificari() : KalvorForm(15270, 9660)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Notificari abonati"));
    setWindowIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));

    // The sources are created before the grid, which is bound to DataNotificari further down.
    DataNotificari = new ui::DataControl(this);
    DataNotificari->setObjectName(QStringLiteral("DataNotificari"));
    DataDate = new ui::DataControl(this);
    DataDate->setObjectName(QStringLiteral("DataDate"));
    DataRaport = new ui::DataControl(this);
    DataRaport->setObjectName(QStringLiteral("DataRaport"));

    Abonati = new CustomerChoice(this);
    Abonati->setMinimumWidth(Px(3400));
    Abonati->setMaximumWidth(Px(3400));

    lblTitlu = RegisterTitle(QStringLiteral("NOTIFICARI"), this);

    ctToolBar2 = new ui::ToolBar(this);
    ctToolBar2->setObjectName(QStringLiteral("ctToolBar2"));
    AddRecordButtons(ctToolBar2, {}, {}, {});
    // The separator takes a number of its own, 4, which is why btnFisa is 5.
    ctToolBar2->AddSeparator();
    ctToolBar2->AddButton(QStringLiteral("Fisa"), QStringLiteral("Fisa notificari"),
                          style()->standardIcon(QStyle::SP_FileDialogInfoView));

    msDataGrid = new ui::DataGrid(this);
    msDataGrid->setObjectName(QStringLiteral("msDataGrid"));
    msDataGrid->SetFixedCols(1);
    msDataGrid->SetDataSource(DataNotificari);

    // Prints and export.
    auto* lblData = new QLabel(QStringLiteral("Seleteaza data notificarii "), this);
    QFont bold = lblData->font();
    bold.setBold(true);
    lblData->setFont(bold);
    cmbDataNotificare = new ui::ComboBox(this);
    cmbDataNotificare->setObjectName(QStringLiteral("cmbDataNotificare"));
    cmbDataNotificare->setMinimumWidth(Px(1500));
    lblData->setBuddy(cmbDataNotificare);
    auto* lblHint = new QLabel(QStringLiteral("Data notificarii pentru raport sau export"), this);
    auto* lblOrdonare = new QLabel(QStringLiteral("Ordonare dupa ... "), this);
    lblOrdonare->setFont(bold);
    auto* sorts = new QGridLayout;
    sorts->addWidget(lblOrdonare, 0, 0, 1, 4);
    // Four options to a row under the caption in row 0: option 5 lands in row 2, column 1.
    // optOrdonare has room for 7, so kNoticeSortCount must not exceed that.
    for (int i = 0; i < kNoticeSortCount; ++i) {
        QRadioButton*& o = optOrdonare[std::size_t(i)];
        o = new QRadioButton(QString::fromLatin1(NoticeSortOption(i).caption), this);
        o->setObjectName(QStringLiteral("optOrdonare_%1").arg(i));
        sorts->addWidget(o, 1 + i / 4, i % 4);
        // Changing the option fires toggled twice, for the button going off and for the one coming
        // on; the one coming on sets Ordonare.
        connect(o, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) Ordonare = i;
        });
    }
    cmdListare = new QPushButton(QStringLiteral("Notificari"), this);
    cmdListare->setObjectName(QStringLiteral("cmdListare"));
    cmdListare->setToolTip(QStringLiteral("Listeaza la imprimanta"));
    cmdSold = new QPushButton(QStringLiteral("Sold la zi"), this);
    cmdSold->setObjectName(QStringLiteral("cmdSold"));
    cmdSold->setToolTip(QStringLiteral("Listeaza la imprimanta"));
    cmdExport = new QPushButton(QStringLiteral("Exporta"), this);
    cmdExport->setObjectName(QStringLiteral("cmdExport"));
    cmdExport->setToolTip(QStringLiteral("Exporta datele selectate"));

    auto* dates = new QVBoxLayout;
    dates->addWidget(lblData);
    dates->addWidget(cmbDataNotificare);
    dates->addWidget(lblHint);
    auto* prints = new QHBoxLayout;
    prints->addLayout(dates);
    prints->addSpacing(Px(300));
    prints->addLayout(sorts, 1);
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(2);
    for (QPushButton* b : {cmdListare, cmdSold, cmdExport})
        buttons->addWidget(b);
    prints->addLayout(buttons);

    auto* right = new QVBoxLayout;
    right->addWidget(lblTitlu);
    right->addWidget(ctToolBar2);
    right->addWidget(msDataGrid, 1);
    right->addLayout(prints);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(Abonati);
    layout->addLayout(right, 1);

    connect(Abonati, &CustomerChoice::CustomerMoved, this, [this] {
        ui::Trap(kForm, QStringLiteral("DataControl_Reposition"), [this] { customerMoved(); });
    });
    connect(msDataGrid, &ui::DataGrid::AfterDataRefresh, this, &frmNotificari::layOutNotices);
    connect(msDataGrid, &ui::DataGrid::DblClick, this, [this] {
        // Also with the button off: without M13 the dialog opens to view.
        if (msDataGrid->Rows() > 1) modify();
    });
    connect(ctToolBar2, &ui::ToolBar::ButtonClick, this, [this](int button) {
        ui::Trap(kForm, QStringLiteral("ctToolBar2_ButtonClick"), [&] { ToolbarClick(button); });
    });
    connect(cmbDataNotificare, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An index of -1 means nothing is selected, as after clearing the list. The chosen date is
        // left alone here because loadDates resets it itself.
        if (index < 0) return;
        // The item data is the number DateToUnix gave in loadDates, turned back into a date here,
        // so the displayed text is never parsed.
        DataNotificare = Variant(UnixToDate(std::int32_t(cmbDataNotificare->ItemData(index).toLongLong())));
    });
    connect(cmdListare, &QPushButton::clicked, this, [this] {
        ui::Trap(kForm, QStringLiteral("cmdListare_Click"), [this] { ListeazaNotificari(); });
    });
    connect(cmdSold, &QPushButton::clicked, this, [this] {
        ui::Trap(kForm, QStringLiteral("cmdSold_Click"), [this] { ListeazaSold(); });
    });
    connect(cmdExport, &QPushButton::clicked, this, [this] {
        ui::Trap(kForm, QStringLiteral("cmdExport_Click"), [this] { ExportaNotificari(); });
    });
}

void frmNotificari::Form_Load()
{
    ui::WaitCursor wait;
    // Form_Load reports its own failures, so a source that cannot be opened does not throw out of
    // the window's start.
    try {
        Abonati->Open();
        // Connections and recordset types come before the first customer choice below, because
        // customerMoved refreshes DataNotificari.
        for (ui::DataControl* c : {DataNotificari, DataDate, DataRaport})
            c->SetConnect(QStringLiteral("Access 2000;") + LocalDbConnect());
        DataNotificari->SetRecordsetType(ui::vbRSTypeDynaset);
        // The dates are just read into the combo box, so a snapshot is enough.
        DataDate->SetRecordsetType(ui::vbRSTypeSnapShot);
        DataRaport->SetRecordsetType(ui::vbRSTypeDynaset);
        // click() is used rather than setChecked() because it also emits clicked, as if the user
        // had chosen the type. For the sort option below setChecked() will do, since its handler
        // listens to toggled.
        Abonati->optTip[0]->click();
        optOrdonare[0]->setChecked(true);
        loadDates();
        ActiveazaButoane();
    } catch (const VbError& e) {
        ReportError(kForm, QStringLiteral("Form_Load()"), e.number(), e.description());
    } catch (const std::exception& e) {
        ReportError(kForm, QStringLiteral("Form_Load()"), 0, QString::fromLocal8Bit(e.what()));
    }
}

// This right governs the toolbar that edits notices; the prints and the export do not ask for it.
bool frmNotificari::verificaLOG() const
{
    return HasUserRight(13);
}

// Adding needs the right alone, so that a customer without notices can get a first one. Changing
// and deleting also need a current row, so this must run again after whatever may change the rows,
// as customerMoved and remove do.
void frmNotificari::ActiveazaButoane()
{
    const bool right = verificaLOG();
    const bool rows = DataNotificari->HasCurrentRecord();
    ctToolBar2->SetButtonEnabled(btnAdauga, right);
    ctToolBar2->SetButtonEnabled(btnFisa, right);
    // The 4 is the separator's number.
    for (int b : {int(btnModifica), int(btnSterge), 4})
        ctToolBar2->SetButtonEnabled(b, right && rows);
}

// Reloads the notices for the customer Abonati stands on. The title, m_code and CurrentCode are
// set before the refresh, so they already name the new customer if it fails.
void frmNotificari::customerMoved()
{
    double code = 0;
    QString name;
    // Without a current customer the title, the code and the list stay as they were.
    if (!Abonati->Current(&code, &name)) return;
    lblTitlu->setText(name);
    // m_code is this window's own copy. CurrentCode is shared, so openEntryDialog sets it again
    // from m_code before the dialog opens.
    m_code = code;
    CurrentCode = code;
    // The code is a double but goes into the statement as a whole number: 1204.0 gives WHERE
    // COD=1204. The latest document date comes first.
    DataNotificari->SetRecordSource(QStringLiteral("SELECT * FROM Notificari ") + QStringLiteral("WHERE COD=") +
                                    QString::number(qint64(code)) + u' ' + QStringLiteral("ORDER BY Data_Doc Desc"));
    try {
        DataNotificari->Refresh();
    } catch (const VbError& e) {
        // The buttons are set on the failing path too, since the refresh may have left no current
        // row.
        ActiveazaButoane();
        ReportError(kForm, QStringLiteral("DataControl_Reposition"), e.number(), e.description());
        return;
    }
    ActiveazaButoane();
    msDataGrid->viewport()->update();
}

void frmNotificari::layOutNotices()
{
    // With no more than the fixed column there is nothing to lay out.
    if (msDataGrid->Cols() <= 1) return;
    msDataGrid->SetRedraw(false);
    // Leaves columns 4, 5, 6 and 8 to 12 visible beside the fixed one. The positions are those of
    // SELECT * on Notificari, so a column added or moved in the table shifts what is hidden and
    // formatted here.
    for (int c = 1; c < msDataGrid->Cols(); ++c)
        msDataGrid->SetColHidden(c, c <= 3 || c == 7 || c >= 13);
    if (msDataGrid->Cols() > 4) msDataGrid->SetColFormat(4, QStringLiteral("### ##0.#0"));
    for (int c : {6, 9, 10, 11})
        if (c < msDataGrid->Cols()) msDataGrid->SetColFormat(c, QStringLiteral("dd.MM.yyyy"));
    msDataGrid->SetColWidth(0, 250);
    msDataGrid->SetRedraw(true);
}

void frmNotificari::loadDates()
{
    ui::WaitCursor wait;
    DataDate->SetRecordSource(QStringLiteral("SELECT DISTINCT DATA_DOC FROM NOTIFICARI ORDER BY DATA_DOC DESC"));
    DataDate->Refresh();
    cmbDataNotificare->Clear();
    // Reset before the rows are read: if no date turns up, DataNotificare stays Null and the
    // prints and the export return at once.
    DataNotificare = Variant::Null();
    if (!DataDate->HasCurrentRecord()) {
        ui::FormMsgBox(this, QStringLiteral("Nu exista tabela Notificari"), vbOKOnly,
                       QStringLiteral("Incarca Notificari"));
        return;
    }
    db::Recordset rs = DataDate->Recordset();
    rs.MoveFirst();
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const Variant d = rs.Fields().Item(0).Value();
        // A notice saved without its date has nothing to list.
        if (d.isNull() || d.isEmpty()) continue;
        cmbDataNotificare->AddItem(DayText(d), qlonglong(DateToUnix(CDate(d))));
    }
    // The statement sorts downwards, so entry 0 is the latest date; its selection reaches
    // DataNotificare through the currentIndexChanged handler. If the rows held blank dates alone,
    // the list is empty and nothing is chosen.
    if (cmbDataNotificare->ListCount() > 0) cmbDataNotificare->SetListIndex(0);
}

void frmNotificari::ToolbarClick(int button)
{
    switch (button) {
    case btnAdauga:
        openEntryDialog(1);
        break;
    case btnModifica:
        modify();
        break;
    case btnSterge:
        remove();
        break;
    default: // "Fisa" has no command
        break;
    }
}

// Reached from the toolbar and from a double-click on the grid, so the check for a row is made
// here and not left to the button's state.
void frmNotificari::modify()
{
    if (!HasRowToChange(this, DataNotificari, true)) return;
    openEntryDialog(2);
}

// Mode 1 adds a notice, mode 2 changes the current one. The three shared values must be set before
// the form opens, as they are how it learns what to work on.
void frmNotificari::openEntryDialog(int mode)
{
    // Another window may have set the shared values since this list chose
    // them.
    EditMode = std::int16_t(mode);
    CurrentCode = m_code;
    SelectedType = std::int16_t(Abonati->Type());
    OpenNamedForm(QStringLiteral("frmDateNotificari"));
}

void frmNotificari::remove()
{
    if (!HasRowToChange(this, DataNotificari, false)) return;
    DeleteCurrentRow(kForm, DataNotificari, QStringLiteral("Notificarea"));
    // The deleted row may have been the customer's last, in which case changing and deleting are
    // switched off.
    ActiveazaButoane();
}

// Common first step of both prints. False means either that the query failed, which is reported
// under the given procedure name, or that it found no rows, which is not reported here; the
// callers then open no report. On true the recordset stands on its first row, ready for the
// report.
bool frmNotificari::runPrint(const QString& sql, const QString& procedure)
{
    DataRaport->SetRecordSource(sql);
    try {
        DataRaport->Refresh();
    } catch (const VbError& e) {
        ReportError(kForm, procedure, e.number(), e.description());
        return false;
    }
    if (!DataRaport->HasCurrentRecord()) return false;
    DataRaport->Recordset().MoveFirst();
    return true;
}

void frmNotificari::ListeazaNotificari()
{
    if (DataNotificare.isNull()) return;
    ui::WaitCursor wait;
    const VbDate date = CDate(DataNotificare);
    ReportTitle = QStringLiteral("NOTIFICARI ABONATI DIN DATA DE ") + DayText(DataNotificare);
    if (!runPrint(NoticeListSql(date, Ordonare), QStringLiteral("cmdListare_Click"))) return;
    auto* r = ui::SharedForm<rapNotificare>();
    r->setRowSource(std::make_shared<report::RecordsetSource>(DataRaport->Recordset()));
    SetupReportToolbar(*r, 100);
    r->show();
}

void frmNotificari::ListeazaSold()
{
    if (DataNotificare.isNull()) return;
    ui::WaitCursor wait;
    const VbDate date = CDate(DataNotificare);
    // The period is worked out once and given to both the debt rows and the statement around them,
    // so the two cannot differ.
    const int period = NoticePeriod(date);
    ReportSubtitle = QStringLiteral("data sold ") + NoticeBalanceDate(date);
    // The suffix of the chosen sort option ends the title, so the printed sheet tells how it is
    // ordered.
    ReportTitle = QStringLiteral("NOTIFICARI ABONATI DIN DATA DE ") + DayText(DataNotificare) +
                  QString::fromLatin1(NoticeSortOption(Ordonare).suffix);
    // A date's batch mixes the customer types: each notice's debt comes from
    // its own type's file, whichever type the list shows.
    if (!runPrint(NoticeBalanceSql(NoticeDebtRows(period), period, date, Ordonare), QStringLiteral("cmdSold_Click")))
        return;
    auto* r = ui::SharedForm<rapNotificareSold>();
    r->setRowSource(std::make_shared<report::RecordsetSource>(DataRaport->Recordset()));
    SetupReportToolbar(*r, 100);
    r->show();
}

void frmNotificari::ExportaNotificari()
{
    if (DataNotificare.isNull()) return;
    ui::WaitCursor wait;
    // The export depends on the date alone; Ordonare plays no part in it.
    DataRaport->SetRecordSource(NoticeExportSql(CDate(DataNotificare)));
    // Not caught here: an error passes to the ui::Trap around the button's handler in the
    // constructor.
    DataRaport->Refresh();
    ExportRecordset(DataRaport->Recordset());
}

// Closes the customer list's source along with the window's own three, and returns true so that
// the window may close.
bool frmNotificari::QueryUnload()
{
    CloseSources({Abonati->DataControl, DataNotificari, DataDate, DataRaport});
    return true;
}

} // namespace kalvor::documents
