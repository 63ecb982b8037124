/*
 * Loads a customer's account statements into a grid, prints one as a letter and hands the rows to
 * the export. RunStatements takes the customer from Selection and, depending on m_sursa, either
 * queries the local tables through DataControl or calls an archive procedure on SqlDb; both
 * results reach msGrid through DataControlInfo. m_gridSource records which kind of rows was
 * loaded, and layoutGrid, Print and Form_Unload depend on it. A run must therefore come before a
 * print. The server call, its record set, the export name and the customer caption are kept in
 * variables outside the class, so each run or print overwrites them.
 */
#include "collections/frmExtrasCont.h"

#include "app/cMsgBox.h"
#include "app/modDateNumber.h"
#include "app/modGlobals.h"
#include "app/modReport.h"
#include "collections/customerselection.h"
#include "collections/rapExtraseCont.h"
#include "export/exportservice.h"
#include "platform/db/dao.h"
#include "platform/report/recordsetsource.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/toolbar.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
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

// Tenants' statements are kept in the associations' file.
QString StatementTable(int clasa)
{
    return clasa == 1 ? QStringLiteral("ExtrasPriv") : QStringLiteral("ExtrasAsoc");
}

// Builds for example SELECT * FROM ExtrasPriv WHERE cod=125 for class 1 and code 125. layoutGrid
// addresses the result by column position, so a change in the table's column order or in the
// select list must be matched there.
QString RealTimeSql(int clasa, double code)
{
    return QStringLiteral("SELECT * ") + QStringLiteral("FROM ") + StatementTable(clasa) + u' ' +
           QStringLiteral("WHERE cod=") + PlainNumber(code);
}

const QString kDate = QStringLiteral("dd.mm.yyyy");

} // namespace

frmExtrasCont::frmExtrasCont() : KalvorForm(12225, 5955)
{
    setObjectName(QStringLiteral("frmExtrasCont"));
    setWindowTitle(QStringLiteral("Extrase cont abonati"));
    imgIco = QIcon(QStringLiteral(":/kalvor/icons/statement.svg"));
    setWindowIcon(imgIco);

    ctToolBar1 = new ui::ToolBar(this);
    ctToolBar1->setObjectName(QStringLiteral("ctToolBar1"));
    ctToolBar1->AddListButtons();
    ctToolBar1->setFixedHeight(34);

    auto* grpPerioada = new QGroupBox(QStringLiteral("Selectati perioada "), this);
    // The frames have fixed places that must agree with the layout below: the tool bar's height of
    // 34 plus the spacing of 4 gives the top at 38, and 38 + 70 + 4 gives the next frame's top at
    // 112.
    grpPerioada->setGeometry(4, 38, 260, 70);
    {
        auto* v = new QVBoxLayout(grpPerioada);
        v->setContentsMargins(6, 4, 6, 4);
        // The order is significant: the index of a caption is the value stored in m_sursa, 0 for
        // the archive and 1 for real time.
        const char* captions[] = {"Extrase arhivate", "Extrase in timp real"};
        for (int i = 0; i < 2; ++i) {
            optPerioada[i] = new QRadioButton(QString::fromLatin1(captions[i]), grpPerioada);
            optPerioada[i]->setObjectName(QStringLiteral("optPerioada_%1").arg(i));
            v->addWidget(optPerioada[i]);
            connect(optPerioada[i], &QRadioButton::clicked, this, [this, i] { chooseSource(i); });
        }
    }

    auto* grpAbonat = new QGroupBox(this);
    grpAbonat->setGeometry(4, 112, 260, 110);
    Selection = new CustomerSelection(this, ThreeClasses());
    cmdCod = new QToolButton(this);
    cmdCod->setObjectName(QStringLiteral("cmdCod"));
    cmdCod->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    cmdCod->setToolTip(QStringLiteral("Apasati aici sau tasta [ENTER] pentru rulare"));
    Selection->cmdCaut->setToolTip(cmdCod->toolTip());
    {
        auto* g = new QGridLayout(grpAbonat);
        g->setContentsMargins(6, 4, 6, 4);
        for (int i = 0; i < 3; ++i)
            g->addWidget(Selection->optTip[std::size_t(i)], i, 0);
        auto* code = new QHBoxLayout;
        code->addWidget(new QLabel(QStringLiteral("Cod"), grpAbonat));
        code->addWidget(Selection->txtCod, 1);
        code->addWidget(cmdCod);
        code->addWidget(Selection->cmdCaut);
        g->addLayout(code, 3, 0);
    }

    auto* grpExtras = new QGroupBox(QStringLiteral("Extras de cont abonat "), this);
    grpExtras->setFixedHeight(70);
    lblNume = new QLabel(grpExtras);
    lblNume->setObjectName(QStringLiteral("lblNume"));
    QFont bold = lblNume->font();
    bold.setBold(true);
    bold.setPointSize(11);
    lblNume->setFont(bold);
    (new QVBoxLayout(grpExtras))->addWidget(lblNume);

    DataControl = new ui::DataControl(this);
    DataControl->setObjectName(QStringLiteral("DataControl"));
    DataControlInfo = new ui::DataControl(this);
    DataControlInfo->setObjectName(QStringLiteral("DataControlInfo"));
    for (ui::DataControl* d : {DataControl, DataControlInfo}) {
        d->SetRecordsetType(ui::vbRSTypeSnapShot);
        d->SetReadOnly(true);
    }
    msGrid = new ui::DataGrid(this);
    msGrid->setObjectName(QStringLiteral("msGrid"));
    msGrid->SetFixedCols(0);
    msGrid->SetDataSource(DataControlInfo);
    // The tool bar spans the window; the statement's frame and the grid fill it
    // beside the selection frames, inside the window's border.
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 4, 4);
    fill->setSpacing(4);
    fill->addWidget(ctToolBar1);
    auto* right = new QVBoxLayout;
    // The frames on the left end at 4 + 260 = 264, so a margin of 272 leaves a gap of 8 before the
    // grid. Widening those frames means raising this number too.
    right->setContentsMargins(272, 0, 0, 0);
    right->setSpacing(4);
    right->addWidget(grpExtras);
    right->addWidget(msGrid, 1);
    fill->addLayout(right, 1);

    MsgBoxEx1 = new cMsgBox(this);
    MsgBoxEx1->setObjectName(QStringLiteral("MsgBoxEx1"));
    MsgBoxEx1->sethWndOwner(this);
    // A caption of its own lets the box carry the window's picture.
    MsgBoxEx1->setButtonOK(QStringLiteral("OK"));
    MsgBoxEx1->setIcon(imgIco);

    connect(cmdCod, &QToolButton::clicked, this, &frmExtrasCont::RunStatements);
    connect(Selection->txtCod, &QLineEdit::returnPressed, this, [this] {
        ui::WaitCursor wait;
        RunStatements();
    });
    // Keeps TabelExtras() in step with the chosen class before a run. The query does not read
    // m_tabel; it derives the table from the class again.
    connect(Selection, &CustomerSelection::ClassChosen, this,
            [this](int clasa) { m_tabel = StatementTable(clasa); });
    connect(msGrid, &ui::DataGrid::AfterDataRefresh, this, &frmExtrasCont::layoutGrid);
    connect(ctToolBar1, &ui::ToolBar::ButtonClick, this, [this](int position) {
        if (position == 1) Print();
        if (position == 2) Export();
    });
}

frmExtrasCont::~frmExtrasCont()
{
    // The letter is created without a parent, so it is freed here. The QPointer becomes null if
    // the letter was destroyed earlier, and deleting null does nothing.
    delete m_report;
}

rapExtraseCont* frmExtrasCont::Report() const
{
    return qobject_cast<rapExtraseCont*>(m_report.data());
}

void frmExtrasCont::Form_Load()
{
    ui::WaitCursor wait;
    for (ui::DataControl* d : {DataControl, DataControlInfo}) {
        d->SetConnect(QStringLiteral("Access 2000;PWD=") + LocalDbPassword);
        d->SetDatabaseName({});
    }
    optPerioada[0]->setChecked(true);
    // setChecked does not emit clicked, so the connected handler does not run and m_sursa has to
    // be set by hand.
    chooseSource(0);
    Selection->SetClasa(0);
    m_tabel = StatementTable(0);
    Selection->txtCod->clear();
    m_nume.clear();
}

bool frmExtrasCont::event(QEvent* e)
{
    // Activation can arrive before Form_Load has finished, hence the isLoaded test; afterwards the
    // cursor returns to the code box whenever the window is activated.
    if (e->type() == QEvent::WindowActivate && isLoaded()) Selection->txtCod->setFocus();
    return KalvorForm::event(e);
}

void frmExtrasCont::chooseSource(int sursa)
{
    m_sursa = std::int16_t(sursa);
}

// Used by a run and again by Print, which rereads the rows before printing. The result of Trap is
// passed on, so that Print can stop when the load did not succeed.
bool frmExtrasCont::loadRealTime(double code, int clasa)
{
    m_tabel = StatementTable(clasa);
    return ui::Trap(objectName(), QStringLiteral("cmdCod_Click"), [&] {
        DataControl->SetRecordSource(RealTimeSql(clasa, code));
        DataControl->Refresh();
        // Set after Refresh, so a query that fails leaves the former source recorded, and before
        // the rows are handed over, because layoutGrid reads it when the grid reports its refresh.
        m_gridSource = 1;
        // Both controls now refer to the same record set; Form_Unload relies on this to close it
        // once.
        DataControlInfo->SetRecordset(DataControl->Recordset());
        ui::LetEventsRun();
    });
}

void frmExtrasCont::RunStatements()
{
    ui::WaitCursor wait;
    const std::optional<ChosenCustomer> customer = Selection->Check();
    // Without a customer nothing has been changed yet: the grid, the caption and the customer of
    // the previous run all stay.
    if (!customer) return;
    const int clasa = Selection->Clasa();
    m_nume = customer->name;
    lblNume->setText(customer->caption());
    // Class 0 gets the extra word: code 125 named X gives "125 - ASOCIATIA X", while the other
    // classes give "125 - X".
    StatementCustomer = PlainNumber(customer->code) + QStringLiteral(" - ") +
                        (clasa == 0 ? QStringLiteral("ASOCIATIA ") : QString()) + customer->name;
    // Code and class are remembered apart from the input fields, so a later real-time print still
    // concerns this run even if the fields have been edited since.
    m_code = customer->code;
    m_runClass = clasa;

    if (m_sursa == 1) {
        loadRealTime(customer->code, clasa);
        return;
    }
    // The archive lives on the main server, which may not have answered.
    if (!SqlDb) {
        MsgBox(QStringLiteral("Serverul SQL principal nu este conectat: extrasele arhivate nu pot fi citite."),
               vbExclamation, QStringLiteral("Incarca istoric extrase"));
        return;
    }
    bool empty = false;
    const bool ran = ui::Trap(objectName(), QStringLiteral("cmdCod_Click"), [&] {
        // The call is passed through to the server as written, without the local engine parsing
        // it.
        ServerSql = QStringLiteral("EXEC procExtraseIstoric ") + QStringLiteral("@cod=") + PlainNumber(customer->code);
        ServerRecordset = SqlDb.OpenRecordset(ServerSql, db::dbOpenSnapshot, db::dbSQLPassThrough);
        m_gridSource = 0;
        DataControlInfo->SetRecordset(ServerRecordset);
        ui::LetEventsRun();
        // Being at the beginning and at the end at once is how a record set shows that it has no
        // rows.
        empty = ServerRecordset.IsBOF() && ServerRecordset.IsEOF();
    });
    if (!ran) return;
    if (empty) {
        // Qt keeps override cursors on a stack. One level is taken off for the box and put back
        // afterwards, so the stack is as deep as before when the method's own wait cursor ends.
        QApplication::restoreOverrideCursor();
        MsgBoxEx1->Show(QStringLiteral("Nu exista date in tabela de extrase"),
                        QStringLiteral("Incarca istoric extrase"), vbOKOnly, 0, 0, imgIco);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    // Print works on the selected row and refuses a row below 1, so the first statement is
    // selected ready for printing.
    msGrid->SetRow(1);
}

// Runs after each refresh of the grid's data and sets the columns by position for the source in
// m_gridSource. Before the first run, or with no columns, it does nothing.
void frmExtrasCont::layoutGrid()
{
    if (m_gridSource < 0 || msGrid->Cols() == 0) return;
    msGrid->SetRedraw(false);
    msGrid->setFont(QFont(QStringLiteral("Arial"), 11));
    // The two sources use the same positions differently: column 0 is hidden for real time but
    // shows a date for the archive. Visibility and format are therefore cleared first, or settings
    // of the previous source would remain.
    for (int c = 0; c < msGrid->Cols(); ++c) {
        msGrid->SetColHidden(c, false);
        msGrid->SetColFormat(c, {});
    }
    auto hide = [this](std::initializer_list<int> cols) {
        for (int c : cols)
            if (c < msGrid->Cols()) msGrid->SetColHidden(c, true);
    };
    auto look = [this](int first, int last, int width, const QString& format) {
        for (int c = first; c <= last && c < msGrid->Cols(); ++c) {
            if (width > 0) msGrid->SetColWidth(c, width);
            msGrid->SetColFormat(c, format);
        }
    };
    if (m_gridSource == 1) {
        hide({0, 1, 3});
        look(2, 2, 1100, {});
        look(4, 6, 1500, {});
        look(7, 7, 1600, kDate);
        look(8, 8, 1600, kDate); // as wide as the other date: 11 points need it
    } else {
        look(0, 0, 1500, kDate);
        hide({1, 2});
        look(3, 5, 1600, {});
        look(6, 6, 1500, kDate);
        // Hidden, not dropped: Print still reads columns 1, 7 and 8 of the selected row.
        hide({7, 8, 9});
    }
    msGrid->SetRedraw(true);
}

// Fetches the rows inside the trap and opens the letter outside it. Each early return in the
// lambda leaves rs empty, which ends the print without a letter even though the trap itself
// succeeded.
void frmExtrasCont::Print()
{
    ui::WaitCursor wait;
    db::Recordset rs;
    const bool ran = ui::Trap(objectName(), QStringLiteral("ctToolBar1_ButtonClick"), [&] {
        if (m_sursa == 1) {
            // The customer of the last run: the letter is addressed to it.
            if (m_gridSource < 0 || !loadRealTime(m_code, m_runClass)) return;
            rs = DataControlInfo->Recordset();
            if (!rs || (rs.IsBOF() && rs.IsEOF())) {
                rs = {};
                return;
            }
            rs.MoveFirst();
            // Its own file name, so that its PDF never takes another window's.
            const Variant sold = rs.Fields(QStringLiteral("Data_Sold")).Value();
            // A balance date of 15.03.2024 gives 032024, hence extras_032024_125 for code 125. If
            // the value is not a date this part stays empty and the name becomes extras__125.
            const QString monthYear = IsDate(sold) ? FormatText(CDate(sold), QStringLiteral("mmyyyy")) : QString();
            ExportFileName = QStringLiteral("extras_") + monthYear + u'_' + PlainNumber(m_code);
            return;
        }
        // The archive's rows only: a grid of real-time rows has no Id.
        if (m_gridSource != 0 || !DataControlInfo->HasCurrentRecord()) return;
        const int row = msGrid->Row();
        if (row < 1) return;
        // The code comes from the grid's selected row and the Id from the control's current
        // record, so the two must stand on the same statement.
        const double code = CodeValue(msGrid->TextMatrix(row, 1).trimmed());
        const Variant id = DataControlInfo->Recordset().Fields(QStringLiteral("Id")).Value();
        ServerSql = QStringLiteral("EXEC procExtrasAbonatID ") + QStringLiteral("@cod=") + PlainNumber(code) + u',' +
                    QStringLiteral("@id=") + PlainNumber(CDbl(id));
        ServerRecordset = SqlDb.OpenRecordset(ServerSql, db::dbOpenSnapshot, db::dbSQLPassThrough);
        ui::LetEventsRun();
        // Columns 7 and 8 form the middle part: 3 and 2024 become 032024, the same shape as the
        // mmyyyy of the real-time name.
        ExportFileName = QStringLiteral("extras_") +
                         PadZeros(CodeValue(msGrid->TextMatrix(row, 7).trimmed()), 2) +
                         PlainNumber(CodeValue(msGrid->TextMatrix(row, 8).trimmed())) + u'_' +
                         PlainNumber(CodeValue(Selection->txtCod->text()));
        if (ServerRecordset.IsBOF() && ServerRecordset.IsEOF()) return;
        ServerRecordset.MoveFirst();
        rs = ServerRecordset;
    });
    if (!ran || !rs) return;
    // Reached once there are rows to print, so a failed or empty print leaves the earlier letter
    // open. At most one letter per window exists.
    delete m_report;
    auto* letter = new rapExtraseCont;
    m_report = letter;
    letter->setRowSource(std::make_shared<report::RecordsetSource>(rs));
    SetupReportToolbar(*letter, 100);
    letter->show();
}

void frmExtrasCont::Export()
{
    const db::Recordset rs = m_sursa == 1 ? DataControl->Recordset() : DataControlInfo->Recordset();
    // Nothing has been loaded for this source, so there is nothing to export.
    if (!rs) return;
    ExportRecordset(rs);
}

void frmExtrasCont::Form_Unload()
{
    db::Recordset rs = DataControl->Recordset();
    db::Recordset info = DataControlInfo->Recordset();
    // The controls let go of the record sets before these are closed, so the grid is not left
    // bound to a closed one. The handles were taken above because the controls no longer supply
    // them after this.
    DataControlInfo->SetRecordset({});
    DataControl->SetRecordset({});
    if (rs) rs.Close();
    // After a real-time run this is the set already closed through rs; with archive rows it is a
    // separate one and needs its own close.
    if (info && m_gridSource == 0) info.Close();
}

} // namespace kalvor::collections
