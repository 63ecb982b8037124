/*
 * Runs the window that looks up heating aids and supplements on the SQL server, shows them in a
 * grid and prints them. The choices of kind, month and year are joined by rebuildKey into
 * m_denLuna, the key that the server calls here carry. A search checks its input and the period,
 * builds the call with AidCall, sends it through openCall and hands the rows to DataControl, which
 * feeds msGrid. The holder's record and the centraliser go through DataPersoana instead, so the
 * grid keeps its rows. Events are let run after a recordset is set, before the code relies on what
 * the controls show.
 */
#include "collections/frmAjutoare.h"

#include "app/modDateNumber.h"
#include "app/modGlobals.h"
#include "app/modReport.h"
#include "collections/customerselection.h"
#include "collections/frmTitularAjutor.h"
#include "collections/gridtotal.h"
#include "collections/rapAjutoare.h"
#include "export/exportservice.h"
#include "masterdata/listwindow.h"
#include "platform/db/engine.h"
#include "platform/db/sqlliteral.h"
#include "platform/report/recordsetsource.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vbruntime.h"
#include "platform/sys/vbformat.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/enterkey.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/eventpump.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace kalvor::collections
{

namespace
{

// The year list starts here, so the index of a year in cmbAnul is the year less 2006: 2008 is at
// index 2.
constexpr int kFirstYear = 2006;
const QString kRunTip = QStringLiteral("Apasati aici sau tasta [ENTER] pentru rulare");

QToolButton* RunButton(QWidget* parent, const char* name)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(parent->style()->standardIcon(QStyle::SP_MediaPlay));
    b->setToolTip(kRunTip);
    return b;
}

QString CellText(const Variant& v)
{
    return ScreenText(v);
}

} // namespace

// Joins the arguments as they come: procedure P with a = 1 and b = 'x' gives EXEC P @a=1,@b='x'.
// Nothing is quoted here, so callers pass text through TSqlQuote and numbers through PlainNumber.
QString AidCall(const QString& procedure, const std::vector<std::pair<QString, QString>>& arguments)
{
    QStringList parts;
    for (const auto& [name, value] : arguments)
        parts << u'@' + name + u'=' + value;
    return QStringLiteral("EXEC ") + procedure + u' ' + parts.join(u',');
}

// Judges by the first character after the blanks alone; the length and the other digits are not
// looked at. A text starting with 3, 4, 9 or 0 is taken for a name. The test for empty text must
// come first, because front() needs a character.
bool IsPersonalCode(const QString& text)
{
    const QString t = text.trimmed();
    return !t.isEmpty() && QStringLiteral("125678").contains(t.front());
}

// Creates the controls and connects them, but fills no list and chooses nothing: that is left to
// Form_Load. Several controls are made as children of the window and move into their group box
// when its layout takes them.
frmAjutoare::frmAjutoare() : KalvorForm(13920, 7635)
{
    setObjectName(QStringLiteral("frmAjutoare"));
    setWindowTitle(QStringLiteral("Ajutoare si Suplimente"));

    auto* grpTip = new QGroupBox(QStringLiteral("Selectati tipul si data "), this);
    grpTip->setGeometry(4, 4, 250, 96);
    cmbLuna = new ui::ComboBox(this);
    cmbLuna->setObjectName(QStringLiteral("cmbLuna"));
    cmbAnul = new QComboBox(this);
    cmbAnul->setObjectName(QStringLiteral("cmbAnul"));
    {
        auto* g = new QGridLayout(grpTip);
        g->setContentsMargins(4, 4, 4, 4);
        const char* captions[] = {"Ajutoare", "Supliment"};
        for (int i = 0; i < 2; ++i) {
            optTip[i] = new QRadioButton(QString::fromLatin1(captions[i]), grpTip);
            optTip[i]->setObjectName(QStringLiteral("optTip_%1").arg(i));
            g->addWidget(optTip[i], 0, i);
            // Answers the user's clicks only. Form_Load checks the first option with setChecked,
            // which does not send clicked, and therefore sets m_tipAjutor itself.
            connect(optTip[i], &QRadioButton::clicked, this, [this, i] { chooseKind(i); });
        }
        g->addWidget(new QLabel(QStringLiteral("Luna :"), grpTip), 1, 0);
        g->addWidget(cmbLuna, 1, 1);
        g->addWidget(new QLabel(QStringLiteral("Anul :"), grpTip), 2, 0);
        g->addWidget(cmbAnul, 2, 1);
    }

    // Only associations can be chosen here, so the single option is hidden and the selection
    // serves for its code box, search button, F12 and Check.
    Selection = new CustomerSelection(this, {{QStringLiteral("Asociatii"), 0, QStringLiteral("NomAsoc")}});
    for (QRadioButton* o : Selection->optTip)
        o->hide();
    // Second names for controls that Selection made with this window as their parent; the layout
    // below places them.
    txtCod = Selection->txtCod;
    cmdCaut = Selection->cmdCaut;
    cmdCod = RunButton(this, "cmdCod");
    auto* grpAsoc = new QGroupBox(QStringLiteral("Selectati o asociatie "), this);
    grpAsoc->setGeometry(4, 104, 250, 84);
    ctToolBar1 = new ui::ToolBar(this);
    ctToolBar1->setObjectName(QStringLiteral("ctToolBar1"));
    ctToolBar1->AddListButtons();
    {
        auto* g = new QGridLayout(grpAsoc);
        g->setContentsMargins(4, 4, 4, 4);
        auto* code = new QHBoxLayout;
        code->addWidget(new QLabel(QStringLiteral("Cod"), grpAsoc));
        code->addWidget(txtCod, 1);
        code->addWidget(cmdCod);
        code->addWidget(cmdCaut);
        g->addLayout(code, 0, 0);
        g->addWidget(ctToolBar1, 1, 0);
    }

    auto* grpPersoana = new QGroupBox(QStringLiteral("Cauta o persoana "), this);
    grpPersoana->setGeometry(4, 192, 250, 52);
    txtNume = new QLineEdit(this);
    txtNume->setObjectName(QStringLiteral("txtNume"));
    cmdPersoane = RunButton(this, "cmdPersoane");
    {
        auto* g = new QHBoxLayout(grpPersoana);
        g->setContentsMargins(4, 4, 4, 4);
        g->addWidget(new QLabel(QStringLiteral("Nume,CNP"), grpPersoana));
        g->addWidget(txtNume, 1);
        g->addWidget(cmdPersoane);
    }

    auto* grpCent = new QGroupBox(QStringLiteral("Centralizator lunar "), this);
    grpCent->setGeometry(4, 248, 250, 84);
    cmbTipCent = new QComboBox(this);
    cmbTipCent->setObjectName(QStringLiteral("cmbTipCent"));
    ctToolBar2 = new ui::ToolBar(this);
    ctToolBar2->setObjectName(QStringLiteral("ctToolBar2"));
    ctToolBar2->AddListButtons();
    {
        auto* g = new QGridLayout(grpCent);
        g->setContentsMargins(4, 4, 4, 4);
        g->addWidget(new QLabel(QStringLiteral("Tip centralizator : "), grpCent), 0, 0);
        g->addWidget(cmbTipCent, 0, 1);
        g->addWidget(ctToolBar2, 1, 0, 1, 2);
    }

    lblNume = new QLabel(this);
    lblNume->setObjectName(QStringLiteral("lblNume"));
    lblNume->setFixedHeight(20);
    QFont bold = lblNume->font();
    bold.setBold(true);
    lblNume->setFont(bold);

    DataControl = new ui::DataControl(this);
    DataControl->setObjectName(QStringLiteral("DataControl"));
    DataPersoana = new ui::DataControl(this);
    DataPersoana->setObjectName(QStringLiteral("DataPersoana"));
    for (ui::DataControl* dc : {DataControl, DataPersoana}) {
        dc->SetRecordsetType(ui::vbRSTypeSnapShot);
        dc->SetReadOnly(true);
    }
    msGrid = new ui::DataGrid(this);
    msGrid->setObjectName(QStringLiteral("msGrid"));
    msGrid->SetFixedCols(0);
    msGrid->SetDataSource(DataControl);
    // The name and the grid fill the window beside the frames, inside the
    // window's border.
    auto* fill = new QVBoxLayout(this);
    // The group boxes end at 4 + 250 = 254, so a left margin of 262 leaves a gap of 8 beside them.
    // A wider box needs a wider margin.
    fill->setContentsMargins(262, 4, 4, 4);
    fill->setSpacing(4);
    fill->addWidget(lblNume);
    fill->addWidget(msGrid, 1);
    // Enter is pressed while the grid has the focus, so the window sees the key only through this
    // filter.
    msGrid->installEventFilter(this);

    connect(cmdCod, &QToolButton::clicked, this, &frmAjutoare::SearchAssociation);
    connect(txtCod, &QLineEdit::returnPressed, this, &frmAjutoare::SearchAssociation);
    connect(cmdPersoane, &QToolButton::clicked, this, &frmAjutoare::SearchPerson);
    connect(txtNume, &QLineEdit::returnPressed, this, &frmAjutoare::SearchPerson);
    connect(cmbLuna, &QComboBox::activated, this, &frmAjutoare::chooseMonth);
    connect(cmbAnul, &QComboBox::activated, this, &frmAjutoare::chooseYear);
    connect(cmbTipCent, &QComboBox::activated, this, &frmAjutoare::chooseCentraliser);
    // Hidden columns and widths are set again after each refresh, since new rows may come with
    // other columns.
    connect(msGrid, &ui::DataGrid::AfterDataRefresh, this, &frmAjutoare::layoutGrid);
    connect(msGrid, &ui::DataGrid::DblClick, this, &frmAjutoare::ShowHolder);
    connect(ctToolBar1, &ui::ToolBar::ButtonClick, this, [this](int position) {
        if (position == 1) PrintAssociationList();
        if (position == 2) Export();
    });
    connect(ctToolBar2, &ui::ToolBar::ButtonClick, this, [this](int position) {
        if (position == 1) PrintCentraliser();
        if (position == 2) Export();
    });
}

frmAjutoare::~frmAjutoare()
{
    // showReport makes the report without a parent, so the window has to delete the last one.
    delete m_report;
}

// Fills the lists, clears their choices and lets activated() choose the starting values. The lists
// must be filled before that call, which picks entries by index.
void frmAjutoare::Form_Load()
{
    ui::WaitCursor wait;
    for (ui::DataControl* dc : {DataControl, DataPersoana}) {
        dc->SetConnect(QStringLiteral("Access 2000;"));
        dc->SetDatabaseName({});
    }
    optTip[0]->setChecked(true);
    m_tipAjutor = QStringLiteral("c");
    FillMonthList(cmbLuna);
    // Number and name side by side in the list, the name in the box.
    cmbLuna->SetTextColumn(1);
    FillNumberList(cmbAnul, kFirstYear, std::int16_t(Today().year()));
    cmbTipCent->addItem(QStringLiteral("Toate (PT+CT)"), 0);
    cmbTipCent->addItem(QStringLiteral("Puncte Termice"), 1);
    cmbTipCent->addItem(QStringLiteral("Centrale Termice"), 2);
    // An index of -1 tells activated() that nothing is chosen yet, so it sets the defaults. The
    // cast gives the three pointers one type, which the braced list needs.
    for (QComboBox* c : {static_cast<QComboBox*>(cmbLuna), cmbAnul, cmbTipCent})
        c->setCurrentIndex(-1);
    m_tipPTCT.clear();
    activated();
}

bool frmAjutoare::event(QEvent* e)
{
    // Before Form_Load has run the lists are empty and there is nothing to choose from, so an
    // early activation is passed over.
    if (e->type() == QEvent::WindowActivate && isLoaded()) activated();
    return KalvorForm::event(e);
}

bool frmAjutoare::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == msGrid && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (ui::IsEnterKey(k)) {
            ShowHolder();
            // Answering true stops the key here, so the grid does not handle the same Enter as
            // well.
            return true;
        }
    }
    return KalvorForm::eventFilter(watched, e);
}

// Runs at load and each time the window becomes active. Only a list without a choice gets its
// default: the first month, the current year, the first kind of centraliser. What the user chose
// before stays.
void frmAjutoare::activated()
{
    if (cmbLuna->currentIndex() < 0) cmbLuna->setCurrentIndex(0);
    // Called by hand because setCurrentIndex does not send the activated signal. It also runs when
    // the choice is unchanged, which writes SelectedMonth again; chooseYear does the same for
    // SelectedYear.
    chooseMonth();
    if (cmbAnul->currentIndex() < 0) cmbAnul->setCurrentIndex(Today().year() - kFirstYear);
    chooseYear();
    if (cmbTipCent->currentIndex() < 0) {
        cmbTipCent->setCurrentIndex(0);
        chooseCentraliser();
    }
    rebuildKey();
    ui::LetEventsRun();
    // Set after the waiting events have run, so none of those can move the focus away again.
    txtCod->setFocus();
}

void frmAjutoare::chooseKind(int index)
{
    m_tipAjutor = index == 0 ? QStringLiteral("c") : QStringLiteral("s");
    rebuildKey();
}

void frmAjutoare::chooseMonth()
{
    // Without a choice the data reads as 0, and rebuildKey then leaves the key empty.
    m_month = cmbLuna->currentData().toInt();
    SelectedMonth = std::int16_t(m_month);
    rebuildKey();
}

void frmAjutoare::chooseYear()
{
    m_year = cmbAnul->currentData().toInt();
    SelectedYear = std::int16_t(m_year);
    rebuildKey();
}

void frmAjutoare::chooseCentraliser()
{
    const int kind = cmbTipCent->currentData().toInt();
    SelectedKind = std::int16_t(kind);
    // The quotes are part of the values, so PrintCentraliser puts m_tipPTCT into its call without
    // quoting it again.
    const char* const filters[] = {"'T'", "'P'", "'C'"};
    m_tipPTCT = kind >= 0 && kind <= 2 ? QString::fromLatin1(filters[kind]) : QString();
}

// Joins the letter of the kind, the month's name and the year, so a supplement for 2007 gives "s",
// the name, then "2007". It must run after a change to any of the three, or the next call asks for
// the earlier period. A month outside 1 to 12 gives an empty key.
void frmAjutoare::rebuildKey()
{
    m_denLuna = m_month >= 1 && m_month <= 12
                    ? m_tipAjutor + MonthNameRo(std::int16_t(m_month), true) + QString::number(m_year)
                    : QString();
}

void frmAjutoare::periodRefused(const QString& text)
{
    MsgBox(text + QStringLiteral("\r\n") + MonthNameRo(std::int16_t(m_month), false) + u' ' +
               QString::number(m_year),
           vbInformation, QStringLiteral("Eroare"));
    txtNume->setFocus();
}

// Aids, kind "c", are refused from April to October, both included; supplements pass in any month.
// The refusal shows its own message, so callers just return.
bool frmAjutoare::seasonAllows()
{
    if (m_tipAjutor == QLatin1String("c") && m_month >= 4 && m_month <= 10) {
        periodRefused(QStringLiteral("Nu exista ajutoare de energie termica pentru luna selectata"));
        return false;
    }
    return true;
}

// Refuses January to March 2006 for both kinds. Earlier years need no test, as the list starts
// with 2006.
bool frmAjutoare::startAllows()
{
    if (m_year == kFirstYear && m_month >= 1 && m_month <= 3) {
        periodRefused(QStringLiteral("Momentan nu exista date pentru perioada :"));
        return false;
    }
    return true;
}

// Sends one call to the server and answers its rows, or an empty recordset after showing the
// failure. Callers test the answer before touching a control. ServerSql is set first and so holds
// a failed call too, while ServerRecordset changes only when the call succeeds.
db::Recordset frmAjutoare::openCall(const QString& call)
{
    ServerSql = call;
    QString failure;
    if (SqlDb.IsNothing()) {
        failure = QStringLiteral("Serverul SQL nu este conectat.");
    } else {
        try {
            // Pass-through hands the text to the server as it is; the local engine would not
            // understand an EXEC call.
            ServerRecordset = SqlDb.OpenRecordset(call, db::dbOpenSnapshot, db::dbSQLPassThrough);
            return ServerRecordset;
        } catch (const VbError& e) {
            failure = masterdata::ServerFailure(e);
        }
    }
    // The grid and the holder's record keep what they held.
    MsgBox(QStringLiteral("Datele nu pot fi citite de pe server:\n") + failure, vbCritical,
           QStringLiteral("Eroare"));
    return {};
}

// Checks from the cheapest to the dearest: the empty box, then the period, then the look-up of the
// code in Check. A refused period therefore costs no query.
void frmAjutoare::SearchAssociation()
{
    ui::WaitCursor wait;
    // Check would give the same message, but only after the period had been judged; here the
    // missing code is reported first.
    if (txtCod->text().isEmpty()) {
        MsgBox(QStringLiteral("Nu ati introdus codul abonatului"), vbCritical, QStringLiteral("Eroare"));
        txtCod->setFocus();
        return;
    }
    if (!seasonAllows() || !startAllows()) return;
    const std::optional<ChosenCustomer> asoc = Selection->Check();
    // Check has already shown its message and set the focus.
    if (!asoc) return;
    lblNume->setText(asoc->caption());
    // The association's code goes as the number the look-up used.
    const db::Recordset rs = openCall(AidCall(QStringLiteral("procAjutoare"),
                                              {{QStringLiteral("denLuna"), db::TSqlQuote(m_denLuna)},
                                               {QStringLiteral("CodAsoc"), PlainNumber(asoc->code)}}));
    if (rs) {
        // The rows must be in the grid before UpdateTotals adds its line to them, hence the events
        // run in between. A later refresh brings the rows without that line.
        DataControl->SetRecordset(rs);
        ui::LetEventsRun();
        UpdateTotals();
        ui::LetEventsRun();
    }
    txtNume->setFocus();
}

// Finds holders by personal code or by name across the associations. Text beginning with 2 goes to
// procAjutoareCNP, "Ion" to procAjutoarePersoana. Unlike the association search it adds no total
// row.
void frmAjutoare::SearchPerson()
{
    ui::WaitCursor wait;
    // Blanks alone name nobody: searched, they would list every holder of the month.
    if (txtNume->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Nu ati introdus numele persoanei"), vbCritical, QStringLiteral("Eroare"));
        txtNume->setFocus();
        return;
    }
    if (!seasonAllows() || !startAllows()) return;
    // No association is involved, so the heading shows the period instead.
    lblNume->setText(MonthNameRo(std::int16_t(m_month), false) + u' ' + QString::number(m_year));
    const QString text = txtNume->text().trimmed();
    const QString call =
        IsPersonalCode(text)
            ? AidCall(QStringLiteral("procAjutoareCNP"),
                      {{QStringLiteral("denLuna"), db::TSqlQuote(m_denLuna)}, {QStringLiteral("denCNP"), db::TSqlQuote(text)}})
            : AidCall(QStringLiteral("procAjutoarePersoana"), {{QStringLiteral("denLuna"), db::TSqlQuote(m_denLuna)},
                                                               {QStringLiteral("denTitular"), db::TSqlQuote(text)}});
    const db::Recordset rs = openCall(call);
    if (rs) {
        DataControl->SetRecordset(rs);
        ui::LetEventsRun();
    }
}

// Goes by column position, as UpdateTotals and ShowHolder do: a change in the order of the query's
// columns has to be followed in all three. Drawing is off until the end, so the steps in between
// are not painted.
void frmAjutoare::layoutGrid()
{
    msGrid->SetRedraw(false);
    for (int c = 0; c < msGrid->Cols(); ++c)
        msGrid->SetColHidden(c, c == 0 || c == 2 || c == 4 || (c >= 8 && c <= 20) || c == 23 || c == 27);
    const std::pair<int, int> widths[] = {{1, 2000}, {3, 1100}, {21, 1200}, {22, 600}};
    // The rows may have fewer columns than the widths listed, so each position is tested before it
    // is used.
    for (const auto& [col, twips] : widths)
        if (col < msGrid->Cols()) msGrid->SetColWidth(col, twips);
    msGrid->SetRedraw(true);
}

void frmAjutoare::UpdateTotals()
{
    // The columns 21, 25 and 28 are among those layoutGrid leaves visible.
    AddTotalRow(msGrid, {{21, 25, 28}, QString(), QStringLiteral("TOTAL"), 1});
}

// Asks the server for the holder in the current row, by the name in column 1 and the code in
// column 2, which is hidden but still readable. The period is the one chosen now, not the one of
// the search that filled the grid.
void frmAjutoare::ShowHolder()
{
    const int row = msGrid->Row();
    // Row 0 and a position past the end are no holder's row, so Enter or a double-click there does
    // nothing.
    if (row < 1 || row >= msGrid->Rows()) return;
    ui::WaitCursor wait;
    // Taken before the events run below, because a second double-click or Enter can be delivered
    // there and start this method again inside itself. The later start makes this ticket out of
    // date.
    const ui::RowLoads::Ticket load = m_holderLoads.Begin();
    const db::Recordset rs = openCall(
        AidCall(QStringLiteral("procAjutoareInfoPers"),
                {{QStringLiteral("denLuna"), db::TSqlQuote(m_denLuna)},
                 {QStringLiteral("denTitular"), db::TSqlQuote(CellText(msGrid->ValueMatrix(row, 1)))},
                 {QStringLiteral("denCnp"), db::TSqlQuote(CellText(msGrid->ValueMatrix(row, 2)))}}));
    if (!rs) return;
    DataPersoana->SetRecordset(rs);
    ui::LetEventsRun();
    // Another holder asked for meanwhile has the sheet.
    if (!load.Current()) return;
    auto* sheet = ui::SharedForm<frmTitularAjutor>();
    sheet->Holder = rs;
    sheet->Run();
}

// Takes over the report it is given and deletes the one before, so the window holds one report at
// a time. The rows and the toolbar are set before the report is shown.
void frmAjutoare::showReport(report::Report* report, const db::Recordset& rs)
{
    delete m_report;
    m_report = report;
    db::Recordset rows = rs;
    ui::LetEventsRun();
    m_report->setRowSource(std::make_shared<report::RecordsetSource>(rows));
    SetupReportToolbar(*m_report, 100);
    m_report->show();
}

void frmAjutoare::PrintAssociationList()
{
    // Before a search, or after one that found nothing, there is nothing to print.
    if (!DataControl->HasCurrentRecord()) return;
    ui::WaitCursor wait;
    // Prints the recordset behind the grid without asking the server again, so a month chosen
    // since the search does not change the list.
    showReport(new rapPersAjutoare, DataControl->Recordset());
}

// Asks the server for the whole month and prints the answer; neither the association box nor the
// grid plays a part.
void frmAjutoare::PrintCentraliser()
{
    ui::WaitCursor wait;
    // The season is not tested here. A month without aids comes back without rows and gets the
    // message below.
    if (!startAllows()) return;
    const db::Recordset rs = openCall(AidCall(QStringLiteral("procAjutoareCentralizator"),
                                              {{QStringLiteral("denLuna"), db::TSqlQuote(m_denLuna)},
                                               {QStringLiteral("tipPTCT"), m_tipPTCT}}));
    if (!rs) return;
    DataPersoana->SetRecordset(rs);
    ui::LetEventsRun();
    // A call that succeeds can still bring no rows, which openCall does not report; this test
    // keeps an empty report from opening.
    if (!DataPersoana->HasCurrentRecord()) {
        MsgBox(QStringLiteral("Nu exista ajutoare pentru luna selectata."), vbInformation,
               QStringLiteral("Centralizator ajutoare"));
        return;
    }
    showReport(new rapCentAjutoare, rs);
}

// Both toolbars lead here, and both write out the rows behind the grid. With no current record
// nothing happens.
void frmAjutoare::Export()
{
    if (DataControl->HasCurrentRecord()) ExportRecordset(DataControl->Recordset());
}

void frmAjutoare::Form_Unload()
{
    for (ui::DataControl* dc : {DataControl, DataPersoana}) {
        db::Recordset rs = dc->Recordset();
        // The control lets go of the recordset before it is closed, so it is never left bound to a
        // closed one. The local copy keeps it reachable for Close, and is empty when no search was
        // made.
        dc->SetRecordset({});
        if (rs) rs.Close();
    }
    ServerRecordset = db::Recordset();
}

} // namespace kalvor::collections
