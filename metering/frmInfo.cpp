/*
 * Looks up the customers and the readings of one meter in one month on the main server and shows
 * them in a shared window. OpenMeterInfo is the way in: it checks the code, runs procAsocPrivat
 * and, only if there are customers, fills DataControlInfo, runs procIndex for DataControlIndex and
 * shows the window. Form_Activate copies the current row of DataControlIndex into the labels, so
 * both recordsets must be in place before it runs. Printing and export work on the customers held
 * by DataControlInfo.
 */
#include "metering/frmInfo.h"

#include "app/modDateNumber.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modReport.h"
#include "export/exportservice.h"
#include "metering/rapPT.h"
#include "platform/db/dao.h"
#include "platform/report/recordsetsource.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/mdihost.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <exception>

namespace kalvor::metering
{

namespace
{

const QString kForm = QStringLiteral("frmInfo");

void Paint(QLabel* l, bool marked)
{
    l->setStyleSheet(QStringLiteral("QLabel { background-color: %1; color: #404040; border: 1px solid #C0C0C0; }")
                         .arg(marked ? kMarkedIndex.name() : QStringLiteral("#FFFFFF")));
    // The state is also kept as a property, so it can be read without parsing the style sheet.
    l->setProperty("marked", marked);
}

// A pass-through snapshot on the main server; a failure goes to the error
// report and gives Nothing.
db::Recordset ServerRows(const QString& sql, const QString& procedure, bool* failed = nullptr)
{
    ServerSql = sql;
    // Failure is assumed first and withdrawn only once the recordset is open, so both handlers
    // below leave it set. A caller can thus tell a failed query from one that found no rows.
    if (failed) *failed = true;
    try {
        // Pass-through sends the statement to the server as it stands, without the local engine
        // parsing it; EXEC needs that.
        db::Recordset rs = SqlDb.OpenRecordset(ServerSql, db::dbOpenSnapshot, db::dbSQLPassThrough);
        if (failed) *failed = false;
        return rs;
    } catch (const VbError& e) {
        ReportError(kForm, procedure, e.number(), e.description());
    } catch (const std::exception& e) {
        ReportError(kForm, procedure, 0, QString::fromLocal8Bit(e.what()));
    }
    return {};
}

} // namespace

frmInfo::frmInfo() : KalvorForm(12000, 5310)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Informatii abonati pe contor"));
    DataControlInfo = new ui::DataControl(this);
    DataControlInfo->setObjectName(QStringLiteral("DataControlInfo"));
    DataControlIndex = new ui::DataControl(this);
    DataControlIndex->setObjectName(QStringLiteral("DataControlIndex"));
    for (ui::DataControl* c : {DataControlInfo, DataControlIndex}) {
        c->SetConnect(QStringLiteral("Access 2000;"));
        c->SetRecordsetType(ui::vbRSTypeSnapShot);
    }

    lblInfo = new QLabel(QStringLiteral("Abonati contor"), this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    QFont bold = lblInfo->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    lblInfo->setFont(bold);
    fg = new ui::DataGrid(this);
    fg->setObjectName(QStringLiteral("fg"));
    fg->SetDataSource(DataControlInfo);

    auto* panel = new QWidget(this);
    auto* grid = new QGridLayout(panel);
    grid->setSpacing(2);
    lblInfoIndex = new QLabel(QStringLiteral("Citiri contor"), panel);
    lblInfoIndex->setObjectName(QStringLiteral("lblInfoIndex"));
    lblInfoIndex->setFont(bold);
    grid->addWidget(lblInfoIndex, 0, 0, 1, 4);
    const char* headings[] = {"Index vechi", "Index nou", "Coeficient"};
    for (int c = 0; c < 3; ++c)
        grid->addWidget(new QLabel(QString::fromLatin1(headings[c]), panel), 1, c + 1, Qt::AlignCenter);
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(new QLabel(QString::number(i + 1), panel), i + 2, 0);
        // The three label arrays are filled through one table of pointers: column c picks the
        // array, i the reading line. For i = 0 the names end in _0 and the labels stand in grid
        // row 2, below the title and the headings.
        QLabel** cols[] = {lblIndexV, lblIndexN, lblCoefTrs};
        const char* names[] = {"lblIndexV_%1", "lblIndexN_%1", "lblCoefTrs_%1"};
        for (int c = 0; c < 3; ++c) {
            QLabel* l = new QLabel(panel);
            l->setObjectName(QString::fromLatin1(names[c]).arg(i));
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            l->setMinimumWidth(110);
            Paint(l, false);
            cols[c][i] = l;
            grid->addWidget(l, i + 2, c + 1);
        }
    }
    cmdImprimare = new QPushButton(QStringLiteral("&Imprimare"), this);
    cmdImprimare->setObjectName(QStringLiteral("cmdImprimare"));
    cmdExport = new QPushButton(QStringLiteral("Export"), this);
    cmdExport->setObjectName(QStringLiteral("cmdExport"));
    cmdExport->setToolTip(QStringLiteral("Exporta datele afisate"));
    // The empty row 5 takes the spare height and so keeps the buttons in row 6 at the bottom of
    // the panel.
    grid->setRowStretch(5, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdImprimare);
    buttons->addWidget(cmdExport);
    grid->addLayout(buttons, 6, 0, 1, 4);

    auto* left = new QVBoxLayout;
    left->addWidget(lblInfo);
    left->addWidget(fg, 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(left, 1);
    layout->addWidget(panel);

    connect(cmdImprimare, &QPushButton::clicked, this, &frmInfo::PrintCustomers);
    connect(cmdExport, &QPushButton::clicked, this, &frmInfo::ExportCustomers);
}

void frmInfo::Form_Load()
{
    // The window stands at the top left of the work area, not centred.
    QWidget* frame = this;
    // Inside an MDI host the sub-window has to be moved; moving the form itself would only shift
    // it within its own frame.
    if (ui::MdiHost* host = ui::MdiHost::instance())
        if (QMdiSubWindow* sub = host->subWindowOf(this)) frame = sub;
    frame->move(0, 0);
}

void frmInfo::Form_Activate()
{
    const db::Recordset rs = DataControlIndex->Recordset();
    // The recordset may be Nothing, after a failed query, or may have no current row. Both cases
    // must be ruled out before a field is read.
    const bool row = rs && !rs.IsEOF() && !rs.IsBOF();
    // Without a reading row for the month the panel stays empty and unmarked.
    auto value = [&](const char* field) {
        return row ? ScreenText(db::Recordset(rs)(QString::fromLatin1(field)).Value()) : QString();
    };
    auto flag = [&](const char* field) {
        if (!row) return false;
        const Variant v = db::Recordset(rs)(QString::fromLatin1(field)).Value();
        // Null and Empty are ruled out before the conversion; they count as not marked, as does
        // any number other than 1.
        return !v.isNull() && !v.isEmpty() && CDbl(v) == 1;
    };
    // The first digit is the reading line, the second 1 for the old index and 2 for the new. The
    // line with i = 1 thus takes INDEX_V2, INDEX_N2 and COEF_TRS2, and its marks from M21 and M22.
    const char* oldFlags[] = {"M11", "M21", "M31"};
    const char* newFlags[] = {"M12", "M22", "M32"};
    for (int i = 0; i < 3; ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        lblIndexV[i]->setText(value(QByteArray("INDEX_V" + n).constData()));
        lblIndexN[i]->setText(value(QByteArray("INDEX_N" + n).constData()));
        lblCoefTrs[i]->setText(value(QByteArray("COEF_TRS" + n).constData()));
        Paint(lblIndexV[i], flag(oldFlags[i]));
        Paint(lblIndexN[i], flag(newFlags[i]));
    }
}

void frmInfo::PrintCustomers()
{
    db::Recordset rs = DataControlInfo->Recordset();
    if (!rs || rs.RecordCount() == 0) return;
    ui::WaitCursor wait;
    // One report window serves all calls. The QPointer turns null when that window is destroyed,
    // and the next print then builds a new one instead of using a dangling pointer.
    static QPointer<rapInfoContor> report;
    if (!report) report = new rapInfoContor();
    // The rows are replaced on each call, before the report is shown, because a reused report
    // still has those of the meter printed earlier.
    report->setRowSource(std::make_shared<report::RecordsetSource>(rs));
    SetupReportToolbar(*report, 100);
    report->show();
}

void frmInfo::ExportCustomers()
{
    db::Recordset rs = DataControlInfo->Recordset();
    if (!rs || rs.RecordCount() == 0) return;
    ExportRecordset(rs);
}

bool OpenMeterInfo(QWidget* opener, ui::DataControl* openerData, const QString& meterCode, int month, int year,
                   const QString& connection)
{
    const QString code = meterCode.trimmed();
    // The code goes into the statement as a number: anything else finds nothing.
    static const QRegularExpression number(QStringLiteral("^[0-9]{1,9}$"));
    db::Recordset customers;
    if (number.match(code).hasMatch()) {
        bool failed = false;
        // For code 1234 in January 2024 this sends "EXEC procAsocPrivat
        // @codKET=1234,@Anul=2024,@Luna=1".
        customers = ServerRows(QStringLiteral("EXEC procAsocPrivat ") + QStringLiteral("@codKET=") + code + u',' +
                                   QStringLiteral("@Anul=") + QString::number(year) + u',' +
                                   QStringLiteral("@Luna=") + QString::number(month),
                               QStringLiteral("OpenMeterInfo"), &failed);
        if (failed) return false; // the error report has said why
    }
    // The opener's control gets the result even when it is empty, so it does not keep the
    // customers of a meter asked for earlier.
    if (openerData) openerData->SetRecordset(customers);
    ui::LetEventsRun();
    if (!customers || customers.RecordCount() == 0) {
        ui::FormMsgBox(opener,
                       QStringLiteral("Nu exista date pentru contorul ") + u'\n' + code + u'\n' + u'\n' +
                           QStringLiteral("luna : ") + QString::number(month) + u'\n' + QStringLiteral("anul : ") +
                           QString::number(year),
                       vbOKOnly, QStringLiteral("ATENTIE!"));
        return false;
    }
    // The shared values change only once customers have been found; an attempt that fails leaves
    // the earlier ones in place. The connection text is only passed on here, as both queries run
    // on SqlDb.
    ParamText1 = code;
    ParamText2 = connection;
    SelectedMonth = std::int16_t(month);
    SelectedYear = std::int16_t(year);
    frmInfo* f = ui::SharedForm<frmInfo>();
    f->lblInfo->setText(QStringLiteral("Abonati contor : ") + code + QStringLiteral(" (") +
                        MonthNameRo(std::int16_t(month), false) + u' ' + QString::number(year) + u')');
    f->DataControlInfo->SetRecordset(customers);
    // This procedure names its year parameter @An, where procAsocPrivat has @Anul. If the query
    // fails, the error is reported and the window still opens with its customers and an empty
    // readings panel.
    const db::Recordset readings = ServerRows(QStringLiteral("EXEC procIndex ") + QStringLiteral("@codKET=") + code +
                                                  u',' + QStringLiteral("@Luna=") + QString::number(month) + u',' +
                                                  QStringLiteral("@An=") + QString::number(year),
                                              QStringLiteral("OpenMeterInfo"));
    f->DataControlIndex->SetRecordset(readings);
    f->Run();
    // Called directly, after the recordsets are set, so the labels show this meter's readings even
    // if the window was already open and gets no new activation.
    f->Form_Activate();
    return true;
}

} // namespace kalvor::metering
