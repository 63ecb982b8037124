/*
 * Runs one Jet crosstab over the associations' receipts, shows it in a grid with a row per
 * association and a column per day of the month, and feeds the same recordset to one of three
 * printed reports. The option buttons and lists record choices in member fields; ExecutaSQL turns
 * these into SQL, refreshes the DataControl, adds the TOTAL row and stores the choices in m_run.
 * OpenReport needs that stored run, so the report buttons stay disabled until a run has succeeded.
 * Month, year, kind and title also travel through application globals, which OpenReport restores
 * from m_run.
 */
#include "collections/frmIncasariLunare.h"

#include "app/frmLoad.h"
#include "app/modDateNumber.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modInput.h"
#include "app/modReport.h"
#include "collections/gridtotal.h"
#include "masterdata/frmSelectNom.h"
#include "platform/report/recordsetsource.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vberror.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/dropdate.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/findbox.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace kalvor::collections
{

namespace
{

// First entry of the year list. activated() finds the current year by subtraction, for example
// 2005 - 2002 = index 3, so the list must start here and run without gaps.
constexpr int kFirstYear = 2002;

// Turns a QDate into the day number that the DropDate boxes take in SetValue.
int DayNumber(const QDate& d)
{
    return ui::DayNumberOf(d.year(), d.month(), d.day());
}

} // namespace

// Splits the text at commas and blanks, checks that each part is a plain number and joins the
// parts again with commas. "12, 015 20" gives "12,15,20"; "12,A5" gives nothing, because one bad
// part refuses the whole list. ExecutaSQL puts the result straight into an IN list, so nothing but
// digits and commas may come out of here.
std::optional<QString> CodeList(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    // At most nine digits, so a code stays below 1,000,000,000 and fits a 32-bit integer; signs
    // and decimals are refused.
    static const QRegularExpression number(QStringLiteral("^\\d{1,9}$"));
    QStringList codes;
    for (const QString& part : text.split(separators, Qt::SkipEmptyParts)) {
        if (!number.match(part).hasMatch()) return std::nullopt;
        // The trip through a number drops leading zeros, so "007" reaches the SQL as 7.
        codes << QString::number(part.toLongLong());
    }
    // Empty text or text made of separators alone ends here, since "IN()" would not be valid SQL.
    if (codes.isEmpty()) return std::nullopt;
    return codes.join(u',');
}

frmIncasariLunare::frmIncasariLunare() : KalvorForm(12600, 9105)
{
    setObjectName(QStringLiteral("frmIncasariLunare"));
    setWindowTitle(QStringLiteral("Incasari zilnice in luna pentru asociatii"));

    auto* grpTip = new QGroupBox(QStringLiteral("Selectati tipul "), this);
    grpTip->setFixedSize(100, 112);
    {
        auto* g = new QGridLayout(grpTip);
        const char* captions[] = {"Energie", "Majorari"};
        for (int i = 0; i < 2; ++i) {
            optTipFactura[i] = new QRadioButton(QString::fromLatin1(captions[i]), grpTip);
            optTipFactura[i]->setObjectName(QStringLiteral("optTipFactura_%1").arg(i));
            g->addWidget(optTipFactura[i], i, 0);
            // A click changes the label at once, but the rows keep the previous kind until
            // ExecutaSQL runs again. setChecked() does not emit clicked, which is why Form_Load
            // sets the field and the label itself.
            connect(optTipFactura[i], &QRadioButton::clicked, this, [this, i] {
                m_receiptKind = i;
                lblTip->setText(i == 0 ? QStringLiteral("ENERGIE") : QStringLiteral("MAJORARI"));
            });
        }
    }

    auto* grpLuna = new QGroupBox(QStringLiteral("Selectati luna "), this);
    grpLuna->setFixedSize(258, 112);
    // Created on the window, then taken over by the group box when its layout adds them; the same
    // goes for the other boxes of this frame.
    cmbLuna = new ui::ComboBox(this);
    cmbLuna->setObjectName(QStringLiteral("cmbLuna"));
    cmbAnul = new QComboBox(this);
    cmbAnul->setObjectName(QStringLiteral("cmbAnul"));
    cmbStart = new ui::DropDate(this);
    cmbStart->setObjectName(QStringLiteral("cmbStart"));
    cmbStop = new ui::DropDate(this);
    cmbStop->setObjectName(QStringLiteral("cmbStop"));
    {
        auto* g = new QGridLayout(grpLuna);
        // Four rows of boxes under the title in the frame's 112 pixels.
        g->setContentsMargins(8, 2, 8, 2);
        g->setVerticalSpacing(1);
        const char* captions[] = {"Luna", "Perioada"};
        for (int i = 0; i < 2; ++i) {
            optPerioada[i] = new QRadioButton(QString::fromLatin1(captions[i]), grpLuna);
            optPerioada[i]->setObjectName(QStringLiteral("optPerioada_%1").arg(i));
            connect(optPerioada[i], &QRadioButton::clicked, this, [this, i] { choosePeriodKind(i); });
        }
        g->addWidget(optPerioada[0], 0, 0);
        g->addWidget(new QLabel(QStringLiteral("Luna :"), grpLuna), 0, 1);
        g->addWidget(cmbLuna, 0, 2);
        g->addWidget(new QLabel(QStringLiteral("Anul :"), grpLuna), 1, 1);
        g->addWidget(cmbAnul, 1, 2);
        g->addWidget(optPerioada[1], 2, 0);
        g->addWidget(new QLabel(QStringLiteral("de la :"), grpLuna), 2, 1);
        g->addWidget(cmbStart, 2, 2);
        g->addWidget(new QLabel(QStringLiteral("pana la :"), grpLuna), 3, 1);
        g->addWidget(cmbStop, 3, 2);
    }

    auto* grpAfiseaza = new QGroupBox(QStringLiteral("Afiseaza "), this);
    grpAfiseaza->setFixedHeight(112);
    txtCod = new QLineEdit(this);
    txtCod->setObjectName(QStringLiteral("txtCod"));
    cmdCod = new QToolButton(this);
    cmdCod->setObjectName(QStringLiteral("cmdCod"));
    cmdCod->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    cmdCod->setToolTip(QStringLiteral("Apasati aici sau tasta [ENTER] pentru rulare"));
    {
        auto* g = new QGridLayout(grpAfiseaza);
        const char* captions[] = {"Toate asociatiile", "Arondare PT", "Arondare CT", "Selecteza asociatiile"};
        for (int i = 0; i < 4; ++i) {
            optTip[i] = new QRadioButton(QString::fromLatin1(captions[i]), grpAfiseaza);
            optTip[i]->setObjectName(QStringLiteral("optTip_%1").arg(i));
            g->setVerticalSpacing(0);
            g->addWidget(optTip[i], i, 0);
            connect(optTip[i], &QRadioButton::clicked, this, [this, i] { chooseSelection(i); });
        }
        g->addWidget(cmdCod, 0, 1, Qt::AlignRight);
        g->addWidget(txtCod, 3, 1);
        g->setColumnStretch(1, 1);
    }

    auto* grpListeaza = new QGroupBox(QStringLiteral("Listeaza "), this);
    grpListeaza->setFixedSize(160, 112);
    {
        auto* g = new QGridLayout(grpListeaza);
        const char* captions[] = {"01 - 16", "16 - 31", "1 - 31"};
        const char* tips[] = {"Zilele 1-16 listate pe format A4", "Zilele 16-31 listate pe format A4",
                              "Toata luna listata pe format A3"};
        for (int i = 0; i < 3; ++i) {
            cmdRaport[i] = new QPushButton(QString::fromLatin1(captions[i]), grpListeaza);
            cmdRaport[i]->setObjectName(QStringLiteral("cmdRaport_%1").arg(i));
            cmdRaport[i]->setToolTip(QString::fromLatin1(tips[i]));
            // ExecutaSQL enables these after its first successful run; before that there is no
            // m_run for OpenReport to name.
            cmdRaport[i]->setEnabled(false);
            g->addWidget(cmdRaport[i], i, 0);
            connect(cmdRaport[i], &QPushButton::clicked, this, [this, i] { OpenReport(i); });
        }
    }

    lblFind = new QLabel(QStringLiteral("Cauta ..."), this);
    lblFind->setObjectName(QStringLiteral("lblFind"));
    lblFind->setGeometry(6, 124, 56, 22);
    txtFind = new QLineEdit(this);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->setToolTip(QStringLiteral("Textul cautat"));
    txtFind->setGeometry(64, 124, 240, 22);
    QFont bold = font();
    bold.setBold(true);
    lblTip = new QLabel(this);
    lblTip->setObjectName(QStringLiteral("lblTip"));
    lblTip->setGeometry(320, 124, 100, 22);
    lblTip->setFont(bold);
    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setGeometry(430, 124, 400, 22);
    lblInfo->setFont(bold);

    DataControl = new ui::DataControl(this);
    DataControl->setObjectName(QStringLiteral("DataControl"));
    DataControl->SetRecordsetType(ui::vbRSTypeSnapShot);
    DataControl->SetReadOnly(true);
    msGrid = new ui::DataGrid(this);
    msGrid->setObjectName(QStringLiteral("msGrid"));
    msGrid->SetFixedCols(0);
    msGrid->SetDataSource(DataControl);
    // The four frames side by side and the grid under the search line, all
    // inside the window's border; the display frame takes what the other
    // three leave of the width.
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(4, 4, 4, 4);
    fill->setSpacing(0);
    auto* frames = new QHBoxLayout;
    frames->setSpacing(4);
    frames->addWidget(grpTip);
    frames->addWidget(grpLuna);
    frames->addWidget(grpAfiseaza, 1);
    frames->addWidget(grpListeaza);
    fill->addLayout(frames);
    fill->addSpacing(36); // the search line, placed by hand at y 124
    fill->addWidget(msGrid, 1);
    // Column 2 is Denumire in the crosstab's SELECT list, counting Cod as 0 and Tip as 1.
    // Reordering that list means changing this number as well.
    m_find = new ui::FindBox(txtFind, msGrid, 2);

    connect(cmdCod, &QToolButton::clicked, this, &frmIncasariLunare::ExecutaSQL);
    connect(txtCod, &QLineEdit::returnPressed, this, &frmIncasariLunare::ExecutaSQL);
    // QComboBox::activated fires for the user's choice and not for setCurrentIndex(), so
    // activated() reads the list itself after it selects an entry.
    connect(cmbLuna, &QComboBox::activated, this, [this] {
        m_month = cmbLuna->currentData().toInt();
        SelectedMonth = std::int16_t(m_month);
    });
    connect(cmbAnul, &QComboBox::activated, this, [this] {
        m_year = cmbAnul->currentData().toInt();
        SelectedYear = std::int16_t(m_year);
    });
    // The number of day columns changes from run to run, so the layout is applied again after
    // every refresh.
    connect(msGrid, &ui::DataGrid::AfterDataRefresh, this, &frmIncasariLunare::layoutGrid);
}

// The report window has no parent, so it is deleted here. m_report is a QPointer and reads null if
// the report has already been destroyed, which makes the delete harmless.
frmIncasariLunare::~frmIncasariLunare()
{
    delete m_report;
}

void frmIncasariLunare::Form_Load()
{
    ui::WaitCursor wait;
    DataControl->SetConnect(QStringLiteral("Access 2000;PWD=") + LocalDbPassword);
    DataControl->SetDatabaseName({});
    FillMonthList(cmbLuna);
    // Number and name side by side in the list, the name in the box.
    cmbLuna->SetTextColumn(1);
    FillNumberList(cmbAnul, kFirstYear, std::int16_t(Today().year()));
    // No selection in the lists and empty dates below tell activated() to fill in today's month,
    // year and month limits.
    cmbLuna->setCurrentIndex(-1);
    cmbAnul->setCurrentIndex(-1);
    cmbStart->SetValue(ui::DateEdit::kEmpty);
    cmbStop->SetValue(ui::DateEdit::kEmpty);
    optTip[0]->setChecked(true);
    // Called directly because setChecked() emits no click; the same holds for choosePeriodKind(0)
    // below.
    chooseSelection(0);
    optTipFactura[0]->setChecked(true);
    m_receiptKind = 0;
    lblTip->setText(QStringLiteral("ENERGIE"));
    optPerioada[0]->setChecked(true);
    choosePeriodKind(0);
    activated();
}

// Runs activated() each time the loaded window comes to the front, so that the shared month and
// year are this window's again after another window has set them.
bool frmIncasariLunare::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate && isLoaded()) activated();
    return KalvorForm::event(e);
}

// Fills what is still unselected or empty with the current month and publishes the month and year
// to the globals. Choices already made are kept, so it can run on every activation as well as from
// Form_Load.
void frmIncasariLunare::activated()
{
    const QDate today = Today();
    // The month list runs from January at index 0, so March (3) is index 2.
    if (cmbLuna->currentIndex() < 0) cmbLuna->setCurrentIndex(today.month() - 1);
    m_month = cmbLuna->currentData().toInt();
    SelectedMonth = std::int16_t(m_month);
    if (cmbAnul->currentIndex() < 0) cmbAnul->setCurrentIndex(today.year() - kFirstYear);
    m_year = cmbAnul->currentData().toInt();
    SelectedYear = std::int16_t(m_year);
    const QDate first(today.year(), today.month(), 1);
    // Only an empty box takes the default: a typed impossible date stays for
    // the user to mend after the box that named it.
    if (cmbStart->IsEmpty() && cmbStart->IsValid()) cmbStart->SetValue(DayNumber(first));
    // The last day is the first plus the month's length less one: for February 2004, 1 + 28 gives
    // the 29th.
    if (cmbStop->IsEmpty() && cmbStop->IsValid()) cmbStop->SetValue(DayNumber(first.addDays(first.daysInMonth() - 1)));
    ui::LetEventsRun();
}

// Kind 0 filters by month and year, kind 1 by the two dates. Just the boxes that ExecutaSQL will
// read for that kind are left enabled.
void frmIncasariLunare::choosePeriodKind(int kind)
{
    m_periodKind = kind;
    cmbLuna->setEnabled(kind == 0);
    cmbAnul->setEnabled(kind == 0);
    cmbStart->setEnabled(kind == 1);
    cmbStop->setEnabled(kind == 1);
}

// Stores which associations the next run covers: 0 all, 1 PTCT 'P', 2 PTCT 'C', 3 the codes typed
// in txtCod. The code box shows for 3 alone, and choosing 3 also opens the selection dialog. A
// click on the option that is already checked still emits clicked, so the dialog can be opened
// again that way.
void frmIncasariLunare::chooseSelection(int index)
{
    m_selection = index;
    SelectedKind = std::int16_t(index);
    txtCod->setVisible(index == 3);
    if (index != 3 || !isLoaded()) return;
    // The dialog writes the chosen codes into txtCod; the window goes on.
    auto* dialog = new masterdata::frmSelectNom;
    // Set before Run(), so that the dialog knows which window to write to from the start.
    dialog->frmApel = this;
    dialog->Run();
}

// Checks the input, builds the filters, runs the crosstab and records the run. Both early exits,
// for a bad date and for a bad code list, come before the wait window is shown, so neither has to
// close it.
void frmIncasariLunare::ExecutaSQL()
{
    ui::WaitCursor wait;
    // An impossible date in the period boxes is named, not read as 1899.
    if (!CheckTypedInput(this)) return;
    // The two tables share the columns codpart, s_deb and data_doc, so the statement below is the
    // same for both kinds and just the table name changes.
    const QString t = m_receiptKind == 0 ? QStringLiteral("RulajAsoc") : QStringLiteral("ChitanteMajorariAsoc");
    const QString title = m_receiptKind == 0 ? QStringLiteral("ENERGIE TERMICA") : QStringLiteral("MAJORARI");

    QString selectionFilter, selectionText;
    switch (m_selection) {
    case 1:
        selectionFilter = QStringLiteral("AND Nomasoc.PTCT='P' ");
        selectionText = QStringLiteral("PT");
        break;
    case 2:
        selectionFilter = QStringLiteral("AND Nomasoc.PTCT='C' ");
        selectionText = QStringLiteral("CT");
        break;
    case 3: {
        // The codes reach the SQL only as the numbers they are.
        const std::optional<QString> codes = CodeList(txtCod->text());
        // Refused input leaves the grid and m_run as they were and returns the focus to the box.
        if (!codes) {
            MsgBox(QStringLiteral("Scrieti codurile asociatiilor ca numere despartite prin virgula."),
                   vbCritical, QStringLiteral("Eroare"));
            txtCod->setFocus();
            return;
        }
        selectionFilter = QStringLiteral("AND Nomasoc.Cod IN(") + *codes + QStringLiteral(") ");
        break;
    }
    default:
        selectionText = QStringLiteral("PT+CT");
    }
    ReportTitle = title;
    lblInfo->setText(MonthNameRo(std::int16_t(m_month), false) + u' ' + QString::number(m_year) +
                     QStringLiteral(" (") + selectionText + QStringLiteral(") "));
    AfiseazaMesaj(QStringLiteral("Centralizator incasari lunare "), QStringLiteral("Asteptati !"),
                  QStringLiteral("Se prelucreaza datele ..."));
    // For energy receipts in March 2004 this gives "AND MONTH(RulajAsoc.data_doc)=3 AND
    // YEAR(RulajAsoc.data_doc)=2004 ". Both forms begin with AND and end with a blank, because
    // they are pasted between the join condition and selectionFilter.
    if (m_periodKind == 0) {
        m_periodFilter = QStringLiteral("AND MONTH(") + t + QStringLiteral(".data_doc)=") +
                         QString::number(m_month) + QStringLiteral(" AND YEAR(") + t +
                         QStringLiteral(".data_doc)=") + QString::number(m_year) + u' ';
    } else {
        m_periodFilter = QStringLiteral("AND (") + t + QStringLiteral(".data_doc BETWEEN ") +
                         JetDateLiteral(cmbStart->Value()) + QStringLiteral(" AND ") +
                         JetDateLiteral(cmbStop->Value()) + QStringLiteral(") ");
    }
    // The row headings come first, as columns 0 to 5: Cod, Tip, Denumire, PTCT, Cartier, Total.
    // The pivoted days follow from column 6, headed by their number in the month, and a day
    // without receipts gets no column. layoutGrid, UpdateTotals and the FindBox rely on these
    // positions.
    const QString sql =
        QStringLiteral("TRANSFORM Sum(") + t + QStringLiteral(".s_deb) AS [Incasare] ") +
        QStringLiteral("SELECT ") + t + QStringLiteral(".codpart AS Cod, ") +
        QStringLiteral("NomAsoc.Tip, NomAsoc.Denumire, NomAsoc.PTCT, NomAsoc.Cartier, ") +
        QStringLiteral("Sum(") + t + QStringLiteral(".s_deb) AS Total ") +
        QStringLiteral("FROM ") + t + QStringLiteral(",NomAsoc ") +
        QStringLiteral("WHERE ") + t + QStringLiteral(".codpart=NomAsoc.cod ") + m_periodFilter +
        selectionFilter + QStringLiteral("GROUP BY ") + t +
        QStringLiteral(".codpart,NomAsoc.Tip, NomAsoc.Denumire, NomAsoc.PTCT, NomAsoc.Cartier ") +
        QStringLiteral("ORDER BY NomAsoc.Denumire ") + QStringLiteral("PIVOT DAY(") + t +
        QStringLiteral(".data_doc)");
    // On failure the wait window is closed before the error is reported, and the return leaves
    // m_run and the report buttons unchanged.
    try {
        DataControl->SetRecordSource(sql);
        DataControl->Refresh();
    } catch (const VbError& e) {
        UnloadWaitWindow();
        ReportError(objectName(), QStringLiteral("ExecutaSQL"), e.number(), e.description());
        return;
    }
    UpdateTotals();
    // A copy of the choices behind these rows. The user may change the lists afterwards without
    // running again, and the reports must still carry the titles of the rows they print.
    m_run = CentraliserRun{m_month, m_year, m_selection, title};
    for (QPushButton* b : cmdRaport)
        b->setEnabled(true);
    UnloadWaitWindow();
    txtFind->setFocus();
}

// Hides Tip, PTCT and Cartier, which leaves Cod, Denumire, Total and the days on screen. The
// hidden columns remain in the recordset. Redrawing is off meanwhile, so the grid is not repainted
// for each column.
void frmIncasariLunare::layoutGrid()
{
    msGrid->SetRedraw(false);
    msGrid->setFont(QFont(QStringLiteral("Arial"), 8));
    // The bound check covers a grid with fewer columns, such as one without a recordset.
    for (int c : {1, 3, 4})
        if (c < msGrid->Cols()) msGrid->SetColHidden(c, true);
    for (int c = 5; c < msGrid->Cols(); ++c)
        msGrid->SetColWidth(c, 1500);
    msGrid->SetRedraw(true);
}

// Sums from column 5, so the TOTAL row covers the Total column and each day column present in this
// run. The list is built anew because the number of days varies.
void frmIncasariLunare::UpdateTotals()
{
    TotalRow total;
    for (int c = 5; c < msGrid->Cols(); ++c)
        total.columns.push_back(c);
    total.format.clear();
    AddTotalRow(msGrid, total);
}

// Hands the recordset of the last run to a new report window; the query is not run again. Without
// a stored run or a recordset it does nothing.
void frmIncasariLunare::OpenReport(int index)
{
    if (!m_run || !DataControl->Recordset()) return;
    ui::WaitCursor wait;
    // The titles name the run that produced the rows.
    SelectedMonth = std::int16_t(m_run->month);
    SelectedYear = std::int16_t(m_run->year);
    SelectedKind = std::int16_t(m_run->kind);
    ReportTitle = m_run->title;
    db::Recordset rs = DataControl->Recordset();
    ui::LetEventsRun();
    // One report at a time: the earlier window goes before its replacement is made.
    delete m_report;
    switch (index) {
    case 0:
        m_report = new rapIncasariLunare16;
        break;
    case 1:
        m_report = new rapIncasariLunare31;
        break;
    default:
        m_report = new rapIncasariLunare;
    }
    // The rows are attached before show(), so the report has its data when it first appears.
    m_report->setRowSource(std::make_shared<report::RecordsetSource>(rs));
    SetupReportToolbar(*m_report, index == 2 ? 100 : -2);
    m_report->show();
}

// Detaches the recordset from the control before closing it, so the bound grid is not left on a
// closed recordset. The test covers a window closed before any run.
void frmIncasariLunare::Form_Unload()
{
    db::Recordset rs = DataControl->Recordset();
    DataControl->SetRecordset({});
    if (rs) rs.Close();
}

} // namespace kalvor::collections
