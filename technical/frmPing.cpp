/*
 * Shows one of two database lists in a grid and pings the address of each row, marking the row as
 * its result comes in. A list passes from loadList through setupGrid to fillGrid; check later
 * reads the addresses back out of the grid, so the rows shown are the rows pinged. Results return
 * through the engine's two signals to showResult, which finds the row from the host's index.
 * Form_Load creates the engine, and until then check does nothing. Closing during a run only
 * cancels it, and check closes the window afterwards.
 */
#include "technical/frmPing.h"

#include "app/modGlobals.h"
#include "masterdata/listwindow.h"
#include "platform/db/engine.h"
#include "platform/sys/icmp.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vberror.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/eventpump.h"
#include "technical/formparts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kalvor::technical
{

namespace
{

const QString kForm = QStringLiteral("frmPing");

// Indexed by the option button's number. The second query renames its columns to those of the
// first, so that fillGrid can read either list by the same names.
const char* const kQueries[2] = {
    "SELECT Cod,Nume,IP_Address FROM ipPT ORDER BY Nume",
    "SELECT Cod,Denumire AS Nume,AdresaIP AS IP_Address FROM ipCAM ORDER BY Denumire",
};

// The grid's columns from left to right. kColumnsLayout has to keep the same order; kColumns
// stands last and so equals their number.
enum Column { colNr, colCod, colNume, colAdresa, colConexiune, colTimp, kColumns };

const struct {
    const char* heading;
    int width;
} kColumnsLayout[kColumns] = {
    {"Nr", 500},         {"Cod", 500},       {"Denumire PT", 2500},
    {"Adresa IP", 1200}, {"Conexiune", 1000}, {"Timp raspuns(ms)", 500},
};

constexpr int kRowHeight = 480;
constexpr int kParallel = 100;
constexpr int kTimeOutHost = 100;
// The limit for the whole run grows with the list: 10 rows give 500 ms, while 3 rows would give
// 150 ms and get the 200 ms of kTimeOutAllMin instead.
constexpr int kTimeOutPerRow = 50;
// A single row's 50 ms would end the run before its echo's own 100 ms.
constexpr int kTimeOutAllMin = 200;

// The status pictures, 24 by 24: a green tick and a red cross.
QPixmap StatusPicture(bool tick)
{
    QPixmap p(24, 24);
    // A new pixmap holds undefined pixels until it is filled, and the strokes cover only a few of
    // them.
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(tick ? QColor(0, 150, 0) : QColor(210, 0, 0), 3.5, Qt::SolidLine, Qt::RoundCap,
                        Qt::RoundJoin));
    if (tick) {
        const QPointF stroke[] = {{4.5, 12.5}, {10, 18}, {19.5, 5.5}};
        painter.drawPolyline(stroke, 3);
    } else {
        painter.drawLine(QPointF(5.5, 5.5), QPointF(18.5, 18.5));
        painter.drawLine(QPointF(18.5, 5.5), QPointF(5.5, 18.5));
    }
    return p;
}

} // namespace

// Builds the controls only; the list and the ping engine wait for Form_Load.
frmPing::frmPing() : KalvorForm(7605, 8625)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Verifica conexiune PT-uri automatizate si camere supraveghere"));
    setWindowIcon(QIcon(QStringLiteral(":/kalvor/icons/ping.svg")));

    DataControl = new ui::DataControl(this);
    DataControl->setObjectName(QStringLiteral("DataControl"));
    imgPing[0] = StatusPicture(true);
    imgPing[1] = StatusPicture(false);

    auto* options = new QHBoxLayout;
    const char* const captions[2] = {"Automatizari", "Camere supraveghere"};
    for (int i = 0; i < 2; ++i) {
        optIP[i] = new QRadioButton(QString::fromLatin1(captions[i]), this);
        optIP[i]->setObjectName(QStringLiteral("optIP_%1").arg(i));
        options->addWidget(optIP[i]);
        // clicked comes from the user alone, not from setChecked, so Form_Load can preset a button
        // without loading the list twice. Clicking the button already chosen reads its list again.
        connect(optIP[i], &QRadioButton::clicked, this, [this, i] {
            ui::Trap(kForm, QStringLiteral("optIP_Click"), [this, i] { loadList(i); });
        });
    }
    options->addStretch(1);

    msDataGrid = new ui::DataGrid(this);
    msDataGrid->setObjectName(QStringLiteral("msDataGrid"));
    msDataGrid->SetRowHeightMin(kRowHeight);
    msDataGrid->SetBackColorAlternate(QColor());

    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setFixedWidth(Px(5190));
    lblInfo->setWordWrap(true);
    btnPingAsync = new QPushButton(QStringLiteral("&Verifica"), this);
    btnPingAsync->setObjectName(QStringLiteral("btnPingAsync"));
    btnPingAsync->setToolTip(QStringLiteral("ping catre adresele de internet"));
    btnPingAsync->setFixedSize(Px(2115), Px(645));
    connect(btnPingAsync, &QPushButton::clicked, this,
            [this] { ui::Trap(kForm, QStringLiteral("btnPingAsync_Click"), [this] { check(); }); });

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblInfo);
    bottom->addStretch(1);
    bottom->addWidget(btnPingAsync);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Px(30), Px(60), Px(30), Px(60));
    layout->addLayout(options);
    layout->addWidget(msDataGrid, 1);
    layout->addLayout(bottom);
}

// Defined here because unique_ptr needs the complete ClassPingBase to delete it, and the header
// only declares that class.
frmPing::~frmPing() = default;

// Also answers false before Form_Load and after Form_Unload, when there is no engine.
bool frmPing::Checking() const
{
    return m_clsPingBase && m_clsPingBase->ListPingRunning();
}

void frmPing::Form_Load()
{
    ui::WaitCursor wait;
    DataControl->SetConnect(QStringLiteral("Access 2000;"));
    DataControl->SetDatabaseName({}); // the local database
    optIP[0]->setChecked(true);
    // setChecked emits no clicked signal, so the first list has to be loaded explicitly.
    loadList(0);
    ui::LetEventsRun();
    // An event handled before this point may already call check, which returns at once while the
    // pointer is null.
    m_clsPingBase = std::make_unique<ClassPingBase>();
    connect(m_clsPingBase.get(), &ClassPingBase::PingSuccess, this,
            [this](const QString&, long ms, int i) { showResult(i, true, ms); });
    connect(m_clsPingBase.get(), &ClassPingBase::PingFail, this,
            [this](const QString&, long, int i) { showResult(i, false, -1); });
}

// A missing connection or a failed query still goes on to rebuild the grid, so that the previous
// option's rows do not stay under the new one.
void frmPing::loadList(int option)
{
    CloseRecordsets({DataControl});
    lblInfo->clear();
    if (SqlDb.IsNothing()) {
        lblInfo->setText(QStringLiteral("Serverul SQL principal nu este conectat: lista nu poate fi citita."));
    } else {
        try {
            DataControl->SetRecordset(SqlDb.OpenRecordset(QString::fromLatin1(kQueries[option]),
                                                          db::dbOpenSnapshot, db::dbSQLPassThrough));
        } catch (const VbError& e) {
            MsgBox(QStringLiteral("Lista nu poate fi citita:\n") + masterdata::ServerFailure(e), vbExclamation,
                   windowTitle());
        }
    }
    ui::LetEventsRun();
    setupGrid();
    fillGrid();
}

void frmPing::setupGrid()
{
    ui::WaitCursor wait;
    // Leaves the heading row alone; fillGrid sets the final number of rows.
    msDataGrid->SetRows(1);
    msDataGrid->SetFixedCols(1); // and every text, picture and setting gone
    msDataGrid->SetCols(kColumns);
    for (int c = 0; c < kColumns; ++c) {
        msDataGrid->SetTextMatrix(0, c, QString::fromLatin1(kColumnsLayout[c].heading));
        msDataGrid->SetColWidth(c, kColumnsLayout[c].width);
        msDataGrid->WidenColToFit(c); // "Timp raspuns(ms)" is wider than its column
    }
    msDataGrid->SetColAlignment(colTimp, ui::flexAlignCenterCenter);
}

void frmPing::fillGrid()
{
    ui::WaitCursor wait;
    db::Recordset rs = DataControl->Recordset();
    // Without a recordset the grid keeps just its headings.
    if (!rs) return;
    msDataGrid->SetRedraw(false);
    // In DAO the RecordCount of a snapshot is complete only after the last row was visited, hence
    // the trip there and back. An empty recordset is at BOF and EOF together and has no row to
    // move to.
    if (!(rs.IsBOF() && rs.IsEOF())) {
        rs.MoveLast();
        rs.MoveFirst();
    }
    // One row more for the headings: 12 records need 13 rows and fill rows 1 to 12.
    msDataGrid->SetRows(int(rs.RecordCount()) + 1);
    for (int i = 1; !rs.IsEOF(); ++i, rs.MoveNext()) {
        msDataGrid->SetTextMatrix(i, colNr, QString::number(i));
        msDataGrid->SetTextMatrix(i, colCod, ValueText(rs(QStringLiteral("cod")).Value()));
        msDataGrid->SetTextMatrix(i, colNume, ValueText(rs(QStringLiteral("NUME")).Value()));
        msDataGrid->SetTextMatrix(i, colAdresa, ValueText(rs(QStringLiteral("IP_Address")).Value()));
    }
    msDataGrid->SetRedraw(true);
}

// Runs one check from start to end: PingHostList returns when the run is over, and showResult is
// called while it works. The code after the call therefore sees the final m_failures.
void frmPing::check()
{
    if (!m_clsPingBase || Checking()) return;
    btnPingAsync->setEnabled(false);
    // A new list under a running check would take the old list's results.
    for (QRadioButton* o : optIP)
        o->setEnabled(false);
    const int n = msDataGrid->Rows() - 1;
    QStringList hosts;
    // Grid row k becomes host k - 1; showResult adds the 1 again.
    for (int k = 1; k <= n; ++k)
        hosts << msDataGrid->TextMatrix(k, colAdresa);
    hosts << QString(); // the engine leaves the last element alone
    lblInfo->clear();
    m_failures = 0;
    // An empty list has no data rows, and the range from row 1 to row 0 would be reversed.
    if (n > 0) {
        msDataGrid->SetCell(ui::flexcpText, 1, colTimp, n, colTimp, QString());
        msDataGrid->SetCell(ui::flexcpPicture, 1, colConexiune, n, colConexiune, QVariant());
    }
    m_clsPingBase->SetNumParalellActions(kParallel);
    {
        // The check is this window's own: it stays usable while the echoes
        // are out (closing it ends the check); the rest of the program waits.
        QWidget* frame = parentWidget() ? parentWidget() : this;
        // Ends at the closing brace, before the buttons are enabled again and before close() can
        // be called.
        const ui::Busy run({frame});
        m_clsPingBase->PingHostList(hosts, kTimeOutHost, std::max(n * kTimeOutPerRow, kTimeOutAllMin));
    }
    btnPingAsync->setEnabled(true);
    for (QRadioButton* o : optIP)
        o->setEnabled(true);
    if (m_closeAfterCheck) {
        // Closed while the check ran: the run has let go of everything.
        close();
        // A cancelled run's count of failures is incomplete, so it is not reported.
        return;
    }
    if (m_failures > 0)
        lblInfo->setText(QStringLiteral("Exista un numar de ") + QString::number(m_failures) +
                         QStringLiteral(" legaruri intrerupte cu PT-urile"));
}

void frmPing::showResult(int arrayIndex, bool answered, long ms)
{
    const int row = arrayIndex + 1;
    // Refuses an index without a data row. With 5 addresses the grid has 6 rows, and the empty
    // host added at the end, index 5, would give row 6.
    if (row < 1 || row >= msDataGrid->Rows()) return;
    msDataGrid->SetCell(ui::flexcpPicture, row, colConexiune, imgPing[answered ? 0 : 1]);
    msDataGrid->SetTextMatrix(row, colTimp, answered ? QString::number(ms) : QStringLiteral("-"));
    if (!answered) ++m_failures;
}

// Refuses to close while a check runs, because check is then still inside a call to the engine
// that Form_Unload would destroy. The flag makes check close the window once that call returns.
bool frmPing::QueryUnload()
{
    if (!Checking()) return true;
    // The window goes once the engine has returned; it stops at once.
    m_closeAfterCheck = true;
    m_clsPingBase->Cancel();
    return false;
}

void frmPing::Form_Unload()
{
    CloseRecordsets({DataControl});
    // From here on Checking answers false and check returns at once.
    m_clsPingBase.reset();
}

} // namespace kalvor::technical
