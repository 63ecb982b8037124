/*
 * Lists a customer's invoices, or the invoice found by its number, and on request the receipts
 * that paid one of them. The option handlers keep the chosen class, kind and period in members; a
 * search turns these into table names and a query, and openSource runs it through a data control
 * to which a grid is bound. The grid's refresh signal then leads to the formatting methods, which
 * read m_mode and m_payments, so a search sets both before it opens its source. Totals are added
 * after the load, and printing and export work on the recordset the last search left in
 * DataControl.
 */
#include "invoicing/frmFacturi.h"

#include "app/frmLoad.h"
#include "app/modDB.h"
#include "app/modDateNumber.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modInput.h"
#include "app/modReport.h"
#include "export/exportservice.h"
#include "invoicing/rapFacturi.h"
#include "masterdata/frmCautaAbonat.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dropdate.h"
#include "platform/ui/enterkey.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/toolbar.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kalvor::invoicing
{

namespace
{

const QString kForm = QStringLiteral("frmFacturi");
const QString kRunTip = QStringLiteral("Apasati aici sau tasta [ENTER] pentru rulare");
// The total rows of both grids share these two colours.
const QColor kTotalBack(247, 92, 70);
const QColor kTotalFore(Qt::white);
// At 15 twips to a pixel, the ratio formatInvoices uses, this is 375 pixels, and the short height
// below is 189. The 186 pixels between them are the room GridCH gets when it appears.
constexpr int kGridTall = 5625;  // twips
constexpr int kGridShort = 2835; // while the receipts show below

// The parent owns the button. The caller still has to connect its click.
QToolButton* RunButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(parent->style()->standardIcon(icon));
    b->setIconSize(QSize(18, 18));
    b->setToolTip(kRunTip);
    return b;
}

// Bold is set on the frame itself and Qt hands it down to the children, which is why the
// constructor runs PlainFont over them afterwards.
QGroupBox* Frame(QWidget* parent, const QString& title)
{
    auto* f = new QGroupBox(title, parent);
    QFont bold = f->font();
    bold.setBold(true);
    f->setFont(bold);
    return f;
}

// Children of a bold frame keep the ordinary font.
void PlainFont(QWidget* w)
{
    QFont f = w->font();
    f.setBold(false);
    w->setFont(f);
}

} // namespace

// Builds the whole form in code: the controls, their layouts and the signals between them. No data
// is read here; the lists, default choices and connection strings come in Form_Load, the proposed
// dates in Form_Activate.
frmFacturi::frmFacturi() : KalvorForm(12705, 7515)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Facturi abonati"));

    DataControl = new ui::DataControl(this);
    DataControl->setObjectName(QStringLiteral("DataControl"));
    DataChitanta = new ui::DataControl(this);
    DataChitanta->setObjectName(QStringLiteral("DataChitanta"));

    // Customer.
    QGroupBox* fraAbonat = Frame(this, QStringLiteral("Selectati abonatul "));
    // The button group's ids are the loop indices, and idClicked passes them to optTip_Click as
    // the class. The order of the captions must therefore stay in step with the Clasa constants
    // and with the mapping in cmdCaut_Click.
    auto* grpTip = new QButtonGroup(this);
    const char* const tipCaptions[] = {"Asociatii", "Agenti", "Locatari"};
    auto* tipRow = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        optTip[i] = new QRadioButton(QString::fromLatin1(tipCaptions[i]), fraAbonat);
        optTip[i]->setObjectName(QStringLiteral("optTip_%1").arg(i));
        grpTip->addButton(optTip[i], i);
        tipRow->addWidget(optTip[i]);
    }
    txtCod = new QLineEdit(fraAbonat);
    txtCod->setObjectName(QStringLiteral("txtCod"));
    cmdCod = RunButton(fraAbonat, "cmdCod", QStyle::SP_MediaPlay);
    cmdCaut = RunButton(fraAbonat, "cmdCaut", QStyle::SP_FileDialogContentsView);
    chkPlati = new QCheckBox(QStringLiteral("Vizualizeaza si achitarile pe facturi"), fraAbonat);
    chkPlati->setObjectName(QStringLiteral("chkPlati"));
    auto* codRow = new QHBoxLayout;
    codRow->addWidget(txtCod, 1);
    codRow->addWidget(cmdCod);
    codRow->addWidget(cmdCaut);
    auto* abonat = new QVBoxLayout(fraAbonat);
    abonat->addLayout(tipRow);
    abonat->addLayout(codRow);
    abonat->addWidget(chkPlati);

    // Period.
    QGroupBox* fraPerioada = Frame(this, QStringLiteral("Selectati facturile din  "));
    auto* grpPerioada = new QButtonGroup(this);
    // The same rule holds here: position 0, 1 and 2 must match PerioadaLuna, PerioadaAn and
    // PerioadaInterval, because the clicked id is stored as the period's kind.
    const char* const perioadaCaptions[] = {"Luna", "Anul", "Perioada"};
    for (int i = 0; i < 3; ++i) {
        optPerioada[i] = new QRadioButton(QString::fromLatin1(perioadaCaptions[i]), fraPerioada);
        optPerioada[i]->setObjectName(QStringLiteral("optPerioada_%1").arg(i));
        grpPerioada->addButton(optPerioada[i], i);
    }
    cmbLuna = new ui::ComboBox(fraPerioada);
    cmbLuna->setObjectName(QStringLiteral("cmbLuna"));
    cmbAnul = new QComboBox(fraPerioada);
    cmbAnul->setObjectName(QStringLiteral("cmbAnul"));
    cmbStart = new ui::DropDate(fraPerioada);
    cmbStart->setObjectName(QStringLiteral("cmbStart"));
    cmbStop = new ui::DropDate(fraPerioada);
    cmbStop->setObjectName(QStringLiteral("cmbStop"));
    // The period's ends have no label of their own; a refusal names them so.
    cmbStart->setProperty("caption", QStringLiteral("de la"));
    cmbStop->setProperty("caption", QStringLiteral("pana la"));
    auto* perioada = new QGridLayout(fraPerioada);
    perioada->addWidget(optPerioada[0], 0, 0);
    perioada->addWidget(cmbLuna, 0, 1);
    perioada->addWidget(optPerioada[1], 1, 0);
    perioada->addWidget(cmbAnul, 1, 1);
    perioada->addWidget(optPerioada[2], 2, 0, 1, 2);
    auto* dates = new QHBoxLayout;
    dates->addWidget(cmbStart);
    dates->addWidget(cmbStop);
    perioada->addLayout(dates, 3, 0, 1, 2);

    // Invoice number.
    QGroupBox* fraNumar = Frame(this, QStringLiteral("Cauta un numar de factura "));
    txtNumar = new QLineEdit(fraNumar);
    txtNumar->setObjectName(QStringLiteral("txtNumar"));
    cmdFactura = RunButton(fraNumar, "cmdFactura", QStyle::SP_MediaPlay);
    auto* numar = new QHBoxLayout(fraNumar);
    numar->addWidget(txtNumar, 1);
    numar->addWidget(cmdFactura);

    // Kind.
    QGroupBox* fraTipFactura = Frame(this, QStringLiteral("Selectati tipul facturilor "));
    auto* grpTipFactura = new QButtonGroup(this);
    auto* tipFactura = new QHBoxLayout(fraTipFactura);
    // Index 0 is energy and 1 is surcharges, as FacturaEnergie and FacturaMajorari are used in the
    // handlers.
    const char* const tipFacturaCaptions[] = {"Energie", "Majorari"};
    for (int i = 0; i < 2; ++i) {
        optTipFactura[i] = new QRadioButton(QString::fromLatin1(tipFacturaCaptions[i]), fraTipFactura);
        optTipFactura[i]->setObjectName(QStringLiteral("optTipFactura_%1").arg(i));
        grpTipFactura->addButton(optTipFactura[i], i);
        tipFactura->addWidget(optTipFactura[i]);
    }

    // This has to come after the last control has been put into a frame, since it walks the
    // children existing at this moment; one added later would show in bold.
    for (QGroupBox* f : {fraAbonat, fraPerioada, fraNumar, fraTipFactura})
        for (QWidget* w : f->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            PlainFont(w);

    // Result.
    lblTip = new QLabel(this);
    lblTip->setObjectName(QStringLiteral("lblTip"));
    lblNume = new QLabel(this);
    lblNume->setObjectName(QStringLiteral("lblNume"));
    for (QLabel* l : {lblTip, lblNume}) {
        QFont f = l->font();
        f.setBold(true);
        f.setPointSize(f.pointSize() + 2);
        l->setFont(f);
    }
    lblTip->setStyleSheet(QStringLiteral("color: #C62828"));
    lblHint = new QLabel(
        QStringLiteral("Dublu-click pe o factura pentru a vedea  cu ce chitantei a fost achitata."), this);
    lblHint->setObjectName(QStringLiteral("lblHint"));

    msGrid = new ui::DataGrid(this);
    msGrid->setObjectName(QStringLiteral("msGrid"));
    msGrid->SetDataSource(DataControl);
    msGrid->setFixedHeight(Px(kGridTall));
    GridCH = new ui::DataGrid(this);
    GridCH->setObjectName(QStringLiteral("GridCH"));
    GridCH->SetDataSource(DataChitanta);
    // Hidden explicitly, because hideReceipts asks isHidden to learn whether receipts are on show.
    GridCH->hide();
    for (ui::DataGrid* g : {msGrid, GridCH}) {
        g->setFont(QFont(QStringLiteral("Arial"), 8));
        g->SetBackColorAlternate(QColor(0xF2, 0xF6, 0xFB));
    }

    ctToolBar1 = new ui::ToolBar(this);
    ctToolBar1->setObjectName(QStringLiteral("ctToolBar1"));
    ctToolBar1->AddListButtons();

    auto* heading = new QHBoxLayout;
    heading->addWidget(lblTip);
    heading->addSpacing(16);
    heading->addWidget(lblNume, 1);
    auto* result = new QVBoxLayout;
    result->addLayout(heading);
    result->addWidget(lblHint);
    result->addWidget(msGrid);
    result->addWidget(GridCH, 1);
    result->addStretch(0);
    result->addWidget(ctToolBar1);

    auto* left = new QVBoxLayout;
    left->addWidget(fraAbonat);
    left->addWidget(fraTipFactura);
    left->addWidget(fraPerioada);
    left->addWidget(fraNumar);
    left->addStretch(1);
    auto* leftBox = new QWidget(this);
    leftBox->setLayout(left);
    leftBox->setFixedWidth(260);
    left->setContentsMargins(0, 0, 0, 0);

    auto* all = new QHBoxLayout(this);
    all->setContentsMargins(6, 6, 6, 6);
    all->addWidget(leftBox);
    all->addLayout(result, 1);

    // idClicked reports clicks by the user, not setChecked calls. Code that checks an option
    // itself must also call the handler, as Form_Load does.
    connect(grpTip, &QButtonGroup::idClicked, this, &frmFacturi::optTip_Click);
    connect(grpTipFactura, &QButtonGroup::idClicked, this, &frmFacturi::optTipFactura_Click);
    connect(grpPerioada, &QButtonGroup::idClicked, this, &frmFacturi::optPerioada_Click);
    // activated likewise stays silent when the index is set by code, so Form_Activate copies the
    // month and year into the members itself. The value comes from the item's data, not from its
    // position in the list.
    connect(cmbLuna, &QComboBox::activated, this,
            [this] { m_month = std::int16_t(cmbLuna->currentData().toInt()); });
    connect(cmbAnul, &QComboBox::activated, this,
            [this] { m_year = QString::number(cmbAnul->currentData().toInt()); });
    connect(cmdCod, &QToolButton::clicked, this, &frmFacturi::cmdCod_Click);
    connect(cmdCaut, &QToolButton::clicked, this, &frmFacturi::cmdCaut_Click);
    connect(cmdFactura, &QToolButton::clicked, this, &frmFacturi::cmdFactura_Click);
    connect(msGrid, &ui::DataGrid::DblClick, this, &frmFacturi::msGrid_DblClick);
    // Moving to another cell drops the receipts, as they belong to the invoice that was
    // double-clicked.
    connect(msGrid, &ui::DataGrid::RowColChange, this, &frmFacturi::hideReceipts);
    connect(msGrid, &ui::DataGrid::AfterDataRefresh, this, &frmFacturi::formatInvoices);
    connect(GridCH, &ui::DataGrid::AfterDataRefresh, this, &frmFacturi::formatReceipts);
    connect(ctToolBar1, &ui::ToolBar::ButtonClick, this, &frmFacturi::ctToolBar1_ButtonClick);

    // With this context F12 works while the focus is in the form or one of its children, and other
    // windows keep their own use of the key.
    auto* f12 = new QShortcut(QKeySequence(Qt::Key_F12), this);
    f12->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f12, &QShortcut::activated, this, &frmFacturi::cmdCaut_Click);
    // Enter runs the search of its box, and on the grid looks up the receipts.
    for (QWidget* w : {static_cast<QWidget*>(txtCod), static_cast<QWidget*>(txtNumar),
                       static_cast<QWidget*>(msGrid)})
        w->installEventFilter(this);
}

frmFacturi::~frmFacturi() = default;

// Each default option is checked and its handler then called by hand, so that the members, the
// enabled boxes and the heading agree with what the buttons show.
void frmFacturi::Form_Load()
{
    ui::WaitCursor wait;
    try {
        const QString connect = QStringLiteral("Access 2000;PWD=") + LocalDbPassword;
        // Both controls read the same local database, and as snapshots, since the form lists rows
        // and does not edit them.
        for (ui::DataControl* d : {DataControl, DataChitanta}) {
            d->SetConnect(connect);
            d->SetRecordsetType(ui::vbRSTypeSnapShot);
        }
        FillMonthList(cmbLuna);
        // Number and name side by side in the list, the name in the box.
        cmbLuna->SetTextColumn(1);
        FillNumberList(cmbAnul, 1999, std::int16_t(Today().year()));
        // No year chosen yet: the activation proposes the current one.
        cmbAnul->setCurrentIndex(-1);
        chkPlati->setChecked(false);
        optTipFactura[FacturaEnergie]->setChecked(true);
        optTipFactura_Click(FacturaEnergie);
        optPerioada[PerioadaAn]->setChecked(true);
        optPerioada_Click(PerioadaAn);
        optTip[ClasaAsociatii]->setChecked(true);
        optTip_Click(ClasaAsociatii);
        m_mode = 0;
        // Matches the options set just above, so the table names are valid before the first
        // search.
        m_tables = TablesOf(ClasaAsociatii, FacturaEnergie);
    } catch (const VbError& e) {
        ReportError(kForm, QStringLiteral("Form_Load()"), e.number(), e.description());
    }
}

// Proposes the current month, year and month's limits, but fills in just what is still unset, so
// choices made earlier survive when the form is activated again.
void frmFacturi::Form_Activate()
{
    const QDate today = Today();
    // The list starts at January, so June is index 5 and needs at least 6 entries. The count is
    // checked first, so a list that failed to fill is left alone.
    if (cmbLuna->currentIndex() < 0 && cmbLuna->count() >= today.month())
        cmbLuna->setCurrentIndex(today.month() - 1);
    if (cmbLuna->currentIndex() >= 0) m_month = std::int16_t(cmbLuna->currentData().toInt());
    // The list starts at 1999: for 2024 the index is 25, which needs at least 26 entries. The base
    // year here must stay the same as the one given to FillNumberList in Form_Load.
    if (cmbAnul->currentIndex() < 0 && cmbAnul->count() > today.year() - 1999)
        cmbAnul->setCurrentIndex(today.year() - 1999);
    if (cmbAnul->currentIndex() >= 0) m_year = QString::number(cmbAnul->currentData().toInt());
    const VbDate now = ToVbDate({today.year(), today.month(), today.day()});
    // kInitial marks a box that has not been given a date yet; a date the user typed or picked
    // differs from it and is kept.
    if (cmbStart->Value() == ui::DropDate::kInitial) cmbStart->SetValue(int(FirstDayOfMonth(now).serial));
    if (cmbStop->Value() == ui::DropDate::kInitial) cmbStop->SetValue(int(LastDayOfMonth(now).serial));
    ui::LetEventsRun();
    txtCod->setFocus();
}

// Enter in a watched box acts like its run button, and on the invoice grid like a double click.
// Returning true ends the key there, so neither the box nor the grid handles it as well. Other
// events go on to the base class.
bool frmFacturi::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (ui::IsEnterKey(k)) {
            if (watched == txtCod) cmdCod_Click();
            else if (watched == txtNumar) cmdFactura_Click();
            else if (watched == msGrid) msGrid_DblClick();
            return true;
        }
    }
    return KalvorForm::eventFilter(watched, e);
}

// A code is looked up in the customer table of its class, so the typed one loses its meaning when
// the class changes.
void frmFacturi::optTip_Click(int index)
{
    m_clasa = index;
    txtCod->clear();
}

void frmFacturi::optTipFactura_Click(int index)
{
    m_tipFactura = index;
    lblTip->setText(index == FacturaMajorari ? QStringLiteral("MAJORARI") : QStringLiteral("ENERGIE"));
}

// Leaves enabled just the boxes the chosen kind uses. The year goes with the month too, as a month
// alone does not name a period.
void frmFacturi::optPerioada_Click(int index)
{
    m_perioada = index;
    cmbLuna->setEnabled(index == PerioadaLuna);
    cmbAnul->setEnabled(index == PerioadaLuna || index == PerioadaAn);
    cmbStart->setEnabled(index == PerioadaInterval);
    cmbStop->setEnabled(index == PerioadaInterval);
}

// Returns false once the failure has been told. The wait window is closed before the error is
// shown, so a caller that gets false simply returns; on true the caller closes the window itself.
bool frmFacturi::openSource(ui::DataControl* control, const QString& sql, const QString& procedure)
{
    control->SetRecordSource(sql);
    try {
        control->Refresh();
        return true;
    } catch (const VbError& e) {
        UnloadWaitWindow();
        ReportError(kForm, procedure, e.number(), e.description());
        return false;
    }
}

// Checks the code, then the period, and opens the list last, so the wait window appears when
// nothing is left to ask the user.
void frmFacturi::cmdCod_Click()
{
    ui::WaitCursor wait;
    if (txtCod->text().isEmpty()) {
        MsgBox(QStringLiteral("Nu ati introdus codul abonatului"), vbCritical, QStringLiteral("Eroare"));
        txtCod->setFocus();
        return;
    }
    // Mode 0 is the list of one customer. formatInvoices depends on it to treat column 2 as a
    // date.
    m_mode = 0;
    m_tables = TablesOf(m_clasa, m_tipFactura);
    ReportTitle = m_tables.title;
    const QString code = LeadingNumber(txtCod->text());
    const Variant name = DLookup(QStringLiteral("Denumire"), m_tables.customers, QStringLiteral("Cod = ") + code);
    if (name.isEmpty()) return; // the look-up failed and said so
    // Null means the query ran and found no such code, unlike the empty value above, which has
    // already been reported.
    if (name.isNull()) {
        MsgBox(QStringLiteral("Codul tastat nu exista"), vbCritical, QStringLiteral("Eroare"));
        txtCod->setFocus();
        txtCod->setSelection(0, txtCod->text().trimmed().length());
        return;
    }
    // An impossible date is named as such, not taken for a period left empty.
    if (!CheckTypedInput(this)) return;
    Period period;
    period.kind = m_perioada;
    period.month = m_month;
    period.year = m_year;
    period.start = cmbStart->Value();
    period.stop = cmbStop->Value();
    // A negative value stands for an end left empty. With the start filled and the end at -1 the
    // focus goes to cmbStop; with both empty it goes to cmbStart. The other kinds of period do not
    // look at these boxes.
    if (m_perioada == PerioadaInterval && (period.start < 0 || period.stop < 0)) {
        MsgBox(QStringLiteral("Nu ati completat perioada"), vbCritical, QStringLiteral("Eroare"));
        (period.start < 0 ? cmbStart : cmbStop)->setFocus();
        return;
    }
    lblNume->setText(code + QStringLiteral(" - ") + CStr(name));
    AfiseazaMesaj(QStringLiteral("Facturi "), QStringLiteral("Asteptati !"),
                  QStringLiteral("Se selecteaza facturile ..."));
    // The box is read once and remembered, so the query, the formatting, the totals and the report
    // agree even if the user changes it afterwards.
    m_payments = chkPlati->isChecked();
    const QString sql = m_payments
                            ? PaymentsQuery(m_tipFactura, m_tables.invoices, m_tables.receipts, period, code)
                            : PlainQuery(m_tipFactura, m_tables.invoices, period, code);
    if (!openSource(DataControl, sql, QStringLiteral("cmdCod_Click"))) return;
    UnloadWaitWindow();
    ui::LetEventsRun();
    // The totals are computed on the loaded rows, so they follow the refresh. The two lists keep
    // their amounts in different columns and need different methods.
    if (m_payments) UpdateTotalsAchitari();
    else UpdateTotals();
}

// The dialog gets this form and the field wanted, here the code, along with the class to search
// in. The class is taken from the buttons: if neither of the first two is checked, the tenants are
// searched.
void frmFacturi::cmdCaut_Click()
{
    auto* dialog = new masterdata::frmCautaAbonat();
    dialog->frmApel = this;
    dialog->TipText = masterdata::ttCod;
    dialog->TipAbonat = optTip[0]->isChecked() ? masterdata::abAsociatii
                        : optTip[1]->isChecked() ? masterdata::abPrivati
                                                 : masterdata::abLocatari;
    dialog->Run();
}

// Searches by number within the chosen class and kind; the period and the payments box play no
// part.
void frmFacturi::cmdFactura_Click()
{
    ui::WaitCursor wait;
    if (txtNumar->text().isEmpty()) {
        MsgBox(QStringLiteral("Nu ati introdus numarul facturii"), vbCritical, QStringLiteral("Eroare"));
        txtNumar->setFocus();
        return;
    }
    AfiseazaMesaj(QStringLiteral("Facturi "), QStringLiteral("Asteptati !"),
                  QStringLiteral("Se prelucreaza datele ..."));
    // Mode 1 with payments off makes formatInvoices skip the date format of column 2 and the
    // merging of cells, and makes print choose the plain report. Both must be set before the
    // source is opened.
    m_mode = 1;
    m_payments = false;
    m_tables = TablesOf(m_clasa, m_tipFactura);
    // The heading would otherwise still name the customer of an earlier search.
    lblNume->clear();
    const QString sql =
        NumberQuery(m_tipFactura, m_tables.invoices, m_tables.customers, LeadingNumber(txtNumar->text()));
    if (!openSource(DataControl, sql, QStringLiteral("cmdFactura_Click"))) return;
    UnloadWaitWindow();
    ui::LetEventsRun();
}

// The recordset is null until a source has been opened, so it is tested before its count is read.
// Printing, export, totals and the receipts all rely on this check.
bool frmFacturi::hasRows() const
{
    const db::Recordset rs = DataControl->Recordset();
    return rs && rs.RecordCount() > 0;
}

// Looks up the receipts of the current invoice and makes room for them below by shrinking the
// invoice grid.
void frmFacturi::msGrid_DblClick()
{
    // Only an invoice row has receipts: not the header, a total row or nothing.
    const int row = msGrid->Row();
    if (!hasRows() || row < 1 || msGrid->IsSubtotal(row) || !DataControl->HasCurrentRecord()) return;
    const db::Recordset rs = DataControl->Recordset();
    // The first two fields of the current record identify the invoice. The checks above make sure
    // that there is such a record before they are read.
    const QString sql = ReceiptsQuery(TablesOf(m_clasa, m_tipFactura).receipts, rs(0).Value(), rs(1).Value());
    if (sql.isEmpty()) return;
    ui::WaitCursor wait;
    AfiseazaMesaj(QStringLiteral("Achitari "), QStringLiteral("Asteptati !"),
                  QStringLiteral("Se cauta achitarile ..."));
    m_tables.receipts = TablesOf(m_clasa, m_tipFactura).receipts;
    if (!openSource(DataChitanta, sql, QStringLiteral("msGrid_DblClick"))) return;
    UpdateTotalsChitante();
    // The resize waits until the receipts are loaded, so after a failed query the invoice grid
    // keeps its height.
    msGrid->setFixedHeight(Px(kGridShort));
    GridCH->show();
    UnloadWaitWindow();
    ui::LetEventsRun();
}

void frmFacturi::hideReceipts()
{
    // Most moves within the grid happen with no receipts shown, and this leaves the layout
    // untouched then. isHidden tells of an explicit hide, so the answer does not depend on whether
    // the form itself is on screen.
    if (GridCH->isHidden()) return;
    GridCH->hide();
    msGrid->setFixedHeight(Px(kGridTall));
}

// Runs after each refresh of the invoice grid. Redrawing is off from here to the last line, so an
// early return in between would leave the grid frozen.
void frmFacturi::formatInvoices()
{
    msGrid->SetRedraw(false);
    msGrid->SetColWidth(0, 800);
    msGrid->SetColFormat(1, QStringLiteral("dd.mm.yyyy"));
    msGrid->SetColWidth(1, 900);
    msGrid->SetColWidth(2, 900);
    msGrid->SetColWidth(3, 1100);
    // The payments layout holds for a customer list alone, hence the test of both members.
    const bool payments = m_mode == 0 && m_payments;
    if (m_mode == 0) {
        msGrid->SetColFormat(2, QStringLiteral("dd.mm.yyyy"));
        msGrid->SetColWidth(4, 1100);
        // "SumaDenominata" and the largest amounts need more than 1100 twips.
        msGrid->WidenColToFit(4);
    }
    if (payments) {
        msGrid->SetColFormat(7, QStringLiteral("dd.mm.yyyy"));
        msGrid->SetColWidth(7, 900);
    }
    // A date drawn in this system's fonts needs a little more than the
    // design's width: the date columns widen to their text.
    const int dateTwips = (QFontMetrics(msGrid->font()).horizontalAdvance(QStringLiteral("00.00.00000")) + 8) * 15;
    // Column 7 may not exist in the current list, so the bound is checked before its format is
    // read. Columns without a format are passed over, as they are not shown as dates.
    for (int c : {1, 2, 7})
        if (c < msGrid->Cols() && !msGrid->ColFormat(c).isEmpty())
            msGrid->SetColWidth(c, std::max(msGrid->ColWidth(c), dateTwips));
    msGrid->SetMergeCells(payments ? ui::flexMergeFree : ui::flexMergeNever);
    // With payments, an invoice paid in several parts repeats its data, and equal neighbouring
    // cells in columns 0 to 3 are drawn as one. The flag is written for every column, so a plain
    // list does not inherit the merging of an earlier one.
    for (int c = 0; c < msGrid->Cols(); ++c)
        msGrid->SetMergeCol(c, payments && c <= 3);
    msGrid->SetRedraw(true);
}

void frmFacturi::formatReceipts()
{
    GridCH->SetColWidth(0, 800);
    GridCH->SetColFormat(2, QStringLiteral("dd.mm.yyyy"));
    GridCH->SetColWidth(2, 1000);
    GridCH->SetColWidth(3, 1500);
}

// One grand total over column 4, as the group column -1 asks for no grouping. Old totals are
// cleared first, or they would pile up when the method runs again.
void frmFacturi::UpdateTotals()
{
    msGrid->Subtotal(ui::flexSTClear);
    if (!hasRows()) return;
    msGrid->Subtotal(ui::flexSTSum, -1, 4, {}, kTotalBack, kTotalFore, false, QStringLiteral("TOTAL"));
    msGrid->ShowCell(msGrid->Rows() - 1, 0);
}

// Groups on column 0 and sums column 9, so each run of rows with the same value there gets its own
// total of payments.
void frmFacturi::UpdateTotalsAchitari()
{
    msGrid->Subtotal(ui::flexSTClear);
    if (!hasRows()) return;
    msGrid->SetColFormat(8, QStringLiteral("###.00"));
    msGrid->Subtotal(ui::flexSTSum, 0, 9, {}, kTotalBack, kTotalFore, false, QStringLiteral("Achitari"));
    // Rows counts the header and total rows too, so the last index is Rows() - 1; showing it
    // scrolls to the end of the list.
    msGrid->ShowCell(msGrid->Rows() - 1, 0);
}

// The receipts' counterpart of UpdateTotals: a grand total of column 3, with the row check made on
// DataChitanta because hasRows looks at the invoices.
void frmFacturi::UpdateTotalsChitante()
{
    GridCH->Subtotal(ui::flexSTClear);
    const db::Recordset rs = DataChitanta->Recordset();
    if (!rs || rs.RecordCount() == 0) return;
    GridCH->Subtotal(ui::flexSTSum, -1, 3, {}, kTotalBack, kTotalFore, false, QStringLiteral("TOTAL"));
    GridCH->ShowCell(GridCH->Rows() - 1, 0);
}

void frmFacturi::ctToolBar1_ButtonClick(int button)
{
    if (button == 1) print();
    else if (button == 2) exportRows();
}

// Both reports take the same three inputs: the rows, the customer heading and the title. SetData
// comes before the toolbar and show, so the report has its rows when it appears.
void frmFacturi::print()
{
    if (!hasRows()) return;
    ui::WaitCursor wait;
    db::Recordset rs = DataControl->Recordset();
    try {
        // The report that fits the rows on screen, whatever the box says now.
        if (m_payments) {
            rapAchitariFacturi& r = RapAchitariFacturi();
            r.SetData(rs, lblNume->text(), ReportTitle);
            // Keeps the address of the report the accessor returned by reference, so that object
            // must live on after this block.
            m_report = &r;
        } else {
            rapFacturi& r = RapFacturi();
            r.SetData(rs, lblNume->text(), ReportTitle);
            m_report = &r;
        }
        SetupReportToolbar(*m_report, 100);
        m_report->show();
    } catch (const VbError& e) {
        ReportError(kForm, QStringLiteral("ctToolBar1_ButtonClick"), e.number(), e.description());
    }
}

// Passes on the recordset itself, not the grid with its formats and total rows.
void frmFacturi::exportRows()
{
    if (!hasRows()) return;
    ExportRecordset(DataControl->Recordset());
}

// Each control lets go of its recordset before that is closed, so no grid is left bound to a
// closed one. The local copy keeps it reachable in between, and it is null if that control was
// never opened.
void frmFacturi::Form_Unload()
{
    for (ui::DataControl* d : {DataControl, DataChitanta}) {
        db::Recordset rs = d->Recordset();
        d->SetRecordset({});
        if (rs) rs.Close();
    }
}

} // namespace kalvor::invoicing
