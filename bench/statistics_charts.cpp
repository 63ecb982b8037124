// The collections charts window on a demo folder: each chart and
// centraliser from the list's click to the drawn chart, for a month, a
// year and the interval from 2002 to the last month, through the links;
// the charts of one class again on native copies of the class's receipts
// and invoices beside them.
//
//   statistics_charts [--scale N] [--only NAME] [--period month|year|interval] [--check]
//                     [program folder]
//
// --check draws each chart again with its groups sorted by SQLite instead of
// gathered in one pass and tells whether the grid's columns, rows and values
// are the same.
//
// --period times one period only: "--period month" alone is the first chart
// of a session, its indexes built cold.
//
// Aims at --scale 10: a month under 500 ms, a year under 1 s, 2002 to now
// under 5 s. Runs offscreen.
#include "app/modGlobals.h"
#include "app/modRelink.h"
#include "bench/benchfolder.h"
#include "platform/db/database.h"
#include "platform/db/groupfold.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/dropdate.h"
#include "statistics/frmGraficeIncasari.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRadioButton>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace kalvor;
using statistics::frmGraficeIncasari;

namespace
{

struct Item {
    int group, item;
    const char* name;
    bool month, year, interval; // the periods the chart takes
};

const Item kItems[] = {
    {1, 1, "daily", true, true, true},        {1, 2, "monthly", true, true, true},
    {1, 3, "annual", false, false, true},     {1, 4, "cash/bank", true, true, true},
    {1, 5, "cashiers", true, true, true},     {1, 6, "worst payers", true, true, true},
    {1, 7, "non-payers", true, true, true},   {1, 8, "PT/CT", true, true, true},
    {1, 9, "invoiced", false, true, false},   {1, 10, "years", false, false, true},
    {3, 1, "centraliser", true, true, true},  {3, 2, "daily all", true, true, true},
    {3, 3, "PT/CT daily", true, true, true},  {3, 4, "penalties PT/CT", true, true, true},
};

double timed(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    QApplication::processEvents();
    return double(t.nsecsElapsed()) / 1e6;
}

// The grid's recordset: its columns, and every value (reals to the bit).
QString gridRows(frmGraficeIncasari* form)
{
    db::Recordset rs = form->DataControl->Recordset();
    QString all;
    if (rs.IsNothing()) return all;
    for (const db::Field& f : rs.Fields())
        all += f.Name() + u':' + QString::number(f.Type()) + u'|';
    all += u'\n';
    if (rs.IsEOF() && rs.IsBOF()) return all;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        for (const db::Field& f : rs.Fields())
            all += (f.Value().isNull()      ? QStringLiteral("-")
                    : f.Value().isNumeric() ? QString::number(CDbl(f.Value()), 'g', 17)
                                            : CStr(f.Value())) +
                   u'|';
        all += u'\n';
    }
    return all;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int scale = 1;
    QString folder;
    QByteArray only; // one chart by its name in the tables below
    int period = -1; // one period: 0 month, 1 year, 2 the interval
    bool check = false;
    const auto periodOf = [](const QByteArray& p) { return p == "month" ? 0 : p == "year" ? 1 : p == "interval" ? 2 : -2; };
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--scale" && i + 1 < argc) scale = std::max(1, std::atoi(argv[++i]));
        else if (a == "--only" && i + 1 < argc) only = argv[++i];
        else if (a == "--period" && i + 1 < argc && periodOf(argv[i + 1]) >= 0) period = periodOf(argv[++i]);
        else if (a == "--check") check = true;
        else if (!a.startsWith("--")) folder = QString::fromLocal8Bit(a);
        else {
            std::fprintf(stderr, "usage: statistics_charts [--scale N] [--only NAME] "
                                 "[--period month|year|interval] [--check] [program folder]\n");
            return 2;
        }
    }
    kalvor::test::ScratchDir dir;
    folder = bench::ProgramFolder(folder, scale, dir);
    qputenv("KALVOR_HOME", folder.toUtf8());
    MessageRecorder boxes;
    OptionsFilePath = folder + QStringLiteral("\\Optiuni.ini");
    LocalDb = RelinkAtStartup(folder + QStringLiteral("\\BazeDate\\DB.mdb"), true, true, [](const QString&) {});

    db::Recordset last = LocalDb.OpenRecordset(QStringLiteral("SELECT Max(data_doc) FROM RulajAsoc"), db::dbOpenSnapshot);
    const QDate day = QDate(1899, 12, 30).addDays(qint64(CDbl(last(0).Value())));
    last.Close();
    std::printf("last receipt %s\n", qPrintable(day.toString(QStringLiteral("dd.MM.yyyy"))));

    auto* form = new frmGraficeIncasari;
    form->Run();
    QApplication::processEvents();
    form->cmbLuna->SetListIndex(day.month() - 1);
    form->cmbAnul->SetListIndex(day.year() - 2002);
    form->cmbStart->SetText(QStringLiteral("01.01.2002"));
    form->cmbStop->SetText(day.toString(QStringLiteral("dd.MM.yyyy")));

    std::printf("%-18s %12s %12s %12s\n", "chart (links)", "month ms", "year ms", "2002- ms");
    QStringList differ; // the charts whose grid differs with its groups sorted
    for (const Item& it : kItems) {
        if (!only.isEmpty() && only != it.name) continue;
        std::printf("%-18s", it.name);
        const bool takes[] = {it.month, it.year, it.interval};
        for (int kind = 0; kind < 3; ++kind) {
            if (!takes[kind] || (period >= 0 && period != kind)) {
                std::printf(" %12s", "-");
                continue;
            }
            form->optPerioada[kind]->click();
            std::printf(" %12.1f", timed([&] { form->ItemClick(it.group, it.item); }));
            if (!check) continue;
            const QString folded = gridRows(form);
            db::SetGroupFolding(false);
            form->ItemClick(it.group, it.item);
            db::SetGroupFolding(true);
            if (gridRows(form) != folded) differ << QStringLiteral("%1 (period %2)").arg(it.name).arg(kind);
        }
        std::printf("\n");
    }
    if (check)
        std::printf("grid with groups sorted: %s\n",
                    differ.isEmpty() ? "the same" : qPrintable(QStringLiteral("DIFFERS for ") + differ.join(QStringLiteral(", "))));

    // The class charts again on native copies of the associations' tables
    // (left by an earlier run on the same folder: made again), unless the
    // chart asked for has no native copy.
    const char* const nativeNames[] = {"daily", "monthly", "annual", "cash/bank", "cashiers", "invoiced", "years"};
    if (!only.isEmpty() && std::none_of(std::begin(nativeNames), std::end(nativeNames),
                                        [&](const char* n) { return only == n; })) {
        std::printf("boxes shown: %lld\n", static_cast<long long>(boxes.boxes().size()));
        delete form;
        LocalDb.Close();
        return 0;
    }
    for (const char* copy : {"RulajNativ", "FacturiNativ"}) {
        try {
            LocalDb.TableDefs().Delete(QLatin1String(copy));
        } catch (...) {
        }
    }
    LocalDb.Execute(QStringLiteral("SELECT * INTO RulajNativ FROM RulajAsoc"));
    LocalDb.Execute(QStringLiteral("SELECT * INTO FacturiNativ FROM FacturiAsoc"));
    using Draw = void (frmGraficeIncasari::*)();
    const struct {
        const char* name;
        Draw draw;
        bool month, year, interval;
    } native[] = {
        {"daily", &frmGraficeIncasari::DrawDailyCollections, true, true, true},
        {"monthly", &frmGraficeIncasari::DrawMonthlyCollections, true, true, true},
        {"annual", &frmGraficeIncasari::DrawAnnualCollections, false, false, true},
        {"cash/bank", &frmGraficeIncasari::DrawCashBankShare, true, true, true},
        {"cashiers", &frmGraficeIncasari::DrawCashierCollections, true, true, true},
        {"invoiced", &frmGraficeIncasari::DrawInvoicedCollected, false, true, false},
        {"years", &frmGraficeIncasari::DrawYearComparison, false, false, true},
    };
    std::printf("%-18s %12s %12s %12s\n", "chart (native)", "month ms", "year ms", "2002- ms");
    for (const auto& n : native) {
        if (!only.isEmpty() && only != n.name) continue;
        std::printf("%-18s", n.name);
        const bool takes[] = {n.month, n.year, n.interval};
        for (int kind = 0; kind < 3; ++kind) {
            if (!takes[kind] || (period >= 0 && period != kind)) {
                std::printf(" %12s", "-");
                continue;
            }
            form->optPerioada[kind]->click();
            form->ChartGroup = 1;
            form->ReceiptsTable = QStringLiteral("RulajNativ");
            form->InvoicesTable = QStringLiteral("FacturiNativ");
            std::printf(" %12.1f", timed([&] { (form->*n.draw)(); }));
        }
        std::printf("\n");
    }
    std::printf("boxes shown: %lld\n", static_cast<long long>(boxes.boxes().size()));
    delete form;
    LocalDb.Close();
    return 0;
}
