// The receipts window's searches on a demo program folder (build one with
// `kalvor-demo <folder> --scale 10`; without a folder a scale-1 demo is
// built in a temporary one): with the links made, the search by customer
// (month, year, 2002 to today) for twenty customers of each class in a row,
// then the search by number, each through the window as the user runs it;
// then each statement the window ran, as it ran, on native copies of the
// receipts tables indexed on codpart. First, the balances window's analytic centraliser and synthetic
// balance of the private customers, up to the grid drawn with its subtotals
// and merged cells, beside the bare queries. Last, the penalty window's
// invoices and receipts searches (all years, then this year) and the
// invoices a receipt paid, for the same customers; and the account sheet of
// each class and kind through both paths. Prints each run's time, the median and maximum per kind, and the
// resident memory.
//
//   collections_search [program folder [customers of each class, 20 by default]]
#include "app/modGlobals.h"
#include "app/modIni.h"
#include "app/modRelink.h"
#include "collections/customerselection.h"
#include "collections/frmFisaAnalitica.h"
#include "collections/frmIncasari.h"
#include "collections/frmMajorari.h"
#include "collections/frmSoldAnalitic.h"
#include "demo/demo.h"
#include "platform/db/connection.h"
#include "platform/db/engine.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dropdate.h"
#include "tests/common/scratchdir.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace kalvor;
using Clock = std::chrono::steady_clock;

namespace
{

long ResidentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toLong();
    return 0;
}

double Ms(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

void Summary(const char* what, std::vector<double> times)
{
    if (times.empty()) return;
    std::sort(times.begin(), times.end());
    std::printf("%-34s runs %3zu  median %8.1f ms  max %8.1f ms  resident %ld MB\n", what, times.size(),
                times[times.size() / 2], times.back(), ResidentKb() / 1024);
}

const char* const kEnergy[] = {"RulajAsoc", "RulajPriv", "RulajLoca"};
const char* const kPenalty[] = {"ChitanteMajorariAsoc", "ChitanteMajorariPriv", "ChitanteMajorariLoca"};

std::vector<int> Customers(db::Database& db, int clasa, int count)
{
    std::vector<int> out;
    db::Recordset rs = db.OpenRecordset(
        QStringLiteral("SELECT DISTINCT codpart FROM %1 WHERE Year(data_doc)=2026").arg(kEnergy[clasa]),
        db::dbOpenSnapshot);
    for (; !rs.IsEOF() && int(out.size()) < count * 7; rs.MoveNext())
        out.push_back(int(CDbl(rs("codpart").Value())));
    std::vector<int> picked;
    for (std::size_t i = 0; i < out.size() && int(picked.size()) < count; i += 7)
        picked.push_back(out[i]);
    return picked;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kalvor::test::ScratchDir temp;
    QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temp.path();
    const int customers = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    if (argc <= 1) {
        demo::DemoOptions o;
        o.folder = folder;
        demo::BuildDemo(o);
    }
    qputenv("KALVOR_HOME", folder.toLocal8Bit());
    OptionsFilePath = folder + QStringLiteral("\\Optiuni.ini");
    const QString mdb = folder + QStringLiteral("\\BazeDate\\DB.mdb");
    auto t0 = Clock::now();
    RelinkAtStartup(mdb, true, true, [](const QString&) {}).Close();
    std::printf("links made in %.1f ms\n", Ms(t0));
    LocalDb = db::DBEngine::OpenDatabase(mdb, false, false, QStringLiteral(";PWD=") + LocalDbPassword);
    MessageRecorder quiet;
    const FixedClock clock(QDate(2026, 11, 20));

    // The balances of the private customers: the window's two class-wide
    // runs, each until the grid has been drawn, and their bare queries.
    {
        auto* balances = new collections::frmSoldAnalitic;
        balances->Run();
        balances->show();
        balances->Selection->optTip[1]->click();
        std::vector<double> analytic, synthetic;
        for (int i = 0; i < 5; ++i) {
            t0 = Clock::now();
            balances->cmdAnalitic->click();
            balances->msGrid->viewport()->grab();
            analytic.push_back(Ms(t0));
            t0 = Clock::now();
            balances->cmdSintetic->click();
            balances->msGrid->viewport()->grab();
            synthetic.push_back(Ms(t0));
        }
        balances->cmdAnalitic->click();
        std::printf("analytic centraliser: %d grid rows\n", balances->msGrid->Rows() - 1);
        Summary("balances window, analytic", analytic);
        balances->cmdSintetic->click();
        std::printf("synthetic balance: %d grid rows\n", balances->msGrid->Rows() - 1);
        Summary("balances window, synthetic", synthetic);
        delete balances;
        const QString bare[] = {
            QStringLiteral("SELECT A.cod_abo_rn AS Cod, year(A.data_fact) as An, Format(A.data_fact, 'mmm') AS Luna, "
                           "A.nr_fc_rn AS Nr_Fct, A.data_emit as Data_Fct, A.total AS Val_Fct, A.achit as Achitari, "
                           "A.rst AS Sold, DateAdd('d',45,A.data_emit) AS Scadenta, "
                           "DateDiff('d', Now(), DateAdd('d',45,A.data_emit)) AS Zile, A.data_fact, B.denumire "
                           "FROM DebitPriv AS A, NomPriv AS B WHERE A.cod_abo_rn = B.cod "
                           "AND NOT (A.total_rn=0 AND A.achit=0 AND A.rst=0) ORDER BY A.cod_abo_rn, A.data_fact"),
            QStringLiteral("SELECT A.cod_abo_rn AS Cod, B.Denumire, A.rst AS Energie, A.penalit AS Penalizari, "
                           "(A.rst+A.penalit) AS TotalSold, A.data_fact AS DataSold FROM DebitP AS A, NomPriv AS B "
                           "WHERE A.cod_abo_rn = B.cod AND (A.rst <> 0 Or A.penalit <> 0) ORDER BY A.cod_abo_rn"),
        };
        const char* names[] = {"bare query, analytic", "bare query, synthetic"};
        for (int q = 0; q < 2; ++q) {
            std::vector<double> times;
            for (int i = 0; i < 5; ++i) {
                t0 = Clock::now();
                db::Recordset rs = LocalDb.OpenRecordset(bare[q], db::dbOpenSnapshot);
                if (!rs.IsEOF()) rs.MoveLast();
                times.push_back(Ms(t0));
            }
            Summary(names[q], times);
        }
    }


    std::vector<std::vector<int>> codes;
    for (int c = 0; c < 3; ++c)
        codes.push_back(Customers(LocalDb, c, customers));

    auto* form = new collections::frmIncasari;
    form->Run();
    const char* kinds[] = {"month", "year", "2002 to today"};
    // The statement each search of the window ran, for the native copies.
    std::vector<QString> windowSql[3][3];
    for (int kind = 0; kind < 3; ++kind) {
        form->optPerioada[kind]->click();
        if (kind == 2) form->cmbStart->SetText(QStringLiteral("01.01.2002"));
        for (int c = 0; c < 3; ++c) {
            form->Selection->optTip[std::size_t(c)]->click();
            std::vector<double> times;
            for (int code : codes[std::size_t(c)]) {
                form->Selection->txtCod->setText(QString::number(code));
                t0 = Clock::now();
                form->cmdCod->click();
                times.push_back(Ms(t0));
                windowSql[kind][c].push_back(form->DataControl->RecordSource());
                std::printf("  %s class %d customer %d: %.1f ms\n", kinds[kind], c, code, times.back());
            }
            Summary(QStringLiteral("window %1, class %2").arg(kinds[kind]).arg(c).toLatin1().constData(), times);
        }
    }
    std::vector<double> numbers;
    for (int c = 0; c < 3; ++c) {
        form->Selection->optTip[std::size_t(c)]->click();
        for (int nr : {1234, 55555, 99999}) {
            form->txtNumar->setText(QString::number(nr));
            t0 = Clock::now();
            form->cmdChitanta->click();
            numbers.push_back(Ms(t0));
        }
    }
    Summary("window by number", numbers);
    delete form;

    // The penalty window: both searches and the look-up, the first run of
    // each table included (the link's index is built there).
    {
        auto* penalties = new collections::frmMajorari;
        penalties->Run();
        const char* periods[] = {"all years", "this year"};
        for (int period = 0; period < 2; ++period) {
            penalties->optPerioada[period]->click();
            for (int c = 0; c < 3; ++c) {
                penalties->Selection->optTip[std::size_t(c)]->click();
                std::vector<double> invoices, receipts, paid;
                for (int code : codes[std::size_t(c)]) {
                    penalties->Selection->txtCod->setText(QString::number(code));
                    t0 = Clock::now();
                    penalties->cmdCod->click();
                    invoices.push_back(Ms(t0));
                    penalties->txtNumar->setText(QString::number(code));
                    t0 = Clock::now();
                    penalties->cmdChitanta->click();
                    receipts.push_back(Ms(t0));
                    if (penalties->msGridChitante->Rows() > 2) {
                        penalties->msGridChitante->SetRow(1);
                        t0 = Clock::now();
                        penalties->ShowInvoicesPaid();
                        paid.push_back(Ms(t0));
                    }
                }
                const QString tail = QStringLiteral(" %1, class %2").arg(periods[period]).arg(c);
                Summary((QStringLiteral("penalty invoices") + tail).toLatin1().constData(), invoices);
                Summary((QStringLiteral("penalty receipts") + tail).toLatin1().constData(), receipts);
                Summary((QStringLiteral("invoices paid") + tail).toLatin1().constData(), paid);
            }
        }
        delete penalties;
    }


    // The account sheet window, both paths, from 30.04.2021 to today: each
    // run from the click to the grid drawn with its subtotals.
    {
        const QString connect = QStringLiteral("ODBC;driver=") + ReadIniValue("Retea", "SQLServerDriver") +
                                QStringLiteral(";server=") + ReadIniValue("Retea", "NumeServer") +
                                QStringLiteral("\\KALVOR;uid=vorm;pwd=583926;database=Kalvor;APP=Kalvor;"
                                               "CATALOGOPTIONS=8;");
        DbfServerDb = db::DBEngine::OpenDatabase({}, db::dbDriverNoPrompt, false, connect);
        auto* sheet = new collections::frmFisaAnalitica;
        sheet->Run();
        sheet->show();
        sheet->cmbStart->SetValue(collections::FisaFirstDay());
        sheet->cmbStop->SetValue(ui::DayNumberOf(2026, 11, 20));
        const char* paths[] = {"local", "server"};
        const char* sheetKinds[] = {"energy", "penalties"};
        for (int path = 0; path < 2; ++path) {
            sheet->chkServer->setChecked(path == 1);
            for (int kind = 0; kind < 2; ++kind) {
                sheet->optTipFisa[kind]->click();
                for (int c = 0; c < 3; ++c) {
                    sheet->Selection->optTip[std::size_t(c)]->click();
                    std::vector<double> times;
                    for (int code : codes[std::size_t(c)]) {
                        sheet->Selection->txtCod->setText(QString::number(code));
                        t0 = Clock::now();
                        sheet->cmdCod->click();
                        sheet->msGrid->viewport()->grab();
                        times.push_back(Ms(t0));
                    }
                    Summary(QStringLiteral("sheet %1 %2, class %3")
                                .arg(QLatin1String(paths[path]), QLatin1String(sheetKinds[kind]))
                                .arg(c)
                                .toLatin1()
                                .constData(),
                            times);
                }
            }
        }
        delete sheet;
        DbfServerRecordset = db::Recordset();
        DbfServerDb.Close();
        DbfServerDb = db::Database();
    }

    // The same queries on native copies indexed on codpart.
    kalvor::test::ScratchDir nativeDir;
    db::Database native = db::DBEngine::CreateDatabase(nativeDir.filePath(QStringLiteral("native.mdb")));
    for (int c = 0; c < 3; ++c) {
        for (const char* t : {kEnergy[c], kPenalty[c]}) {
            db::Recordset rs = LocalDb.OpenRecordset(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(t)),
                                                     db::dbOpenSnapshot);
            QStringList cols;
            for (int i = 0; i < rs.Fields().Count(); ++i)
                cols << rs.Fields()[i].Name();
            native.connection().exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(QLatin1String(t), cols.join(u',')));
            // The values bound as the links give them: through a recordset the
            // columns, having no type, would take every value as its text.
            const QString insert = QStringLiteral("INSERT INTO %1 VALUES (?%2)")
                                       .arg(QLatin1String(t), QStringLiteral(",?").repeated(cols.size() - 1));
            native.connection().exec(QStringLiteral("BEGIN"));
            for (; !rs.IsEOF(); rs.MoveNext()) {
                db::Statement st = native.connection().prepare(insert);
                for (int i = 0; i < cols.size(); ++i)
                    st.bind(i + 1, rs.Fields()[i].Value());
                st.step();
            }
            native.connection().exec(QStringLiteral("COMMIT"));
            native.connection().exec(QStringLiteral("CREATE INDEX ix_%1 ON %1(codpart)").arg(QLatin1String(t)));
        }
    }
    // The window's own statements, each as it ran, on the native copies.
    for (int kind = 0; kind < 3; ++kind) {
        for (int c = 0; c < 3; ++c) {
            std::vector<double> times;
            for (const QString& sql : windowSql[kind][c]) {
                t0 = Clock::now();
                db::Recordset rs = native.OpenRecordset(sql, db::dbOpenSnapshot);
                if (!rs.IsEOF()) rs.MoveLast();
                times.push_back(Ms(t0));
            }
            Summary(QStringLiteral("native %1, class %2").arg(kinds[kind]).arg(c).toLatin1().constData(), times);
        }
    }
    LocalDb.Close();
    return 0;
}
