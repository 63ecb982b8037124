// The daily receipts crosstab (one row per association, one column per day)
// on a demo program folder (build one with `kalvor-demo <folder> --scale 10`;
// without a folder a scale-1 demo is built in a temporary one): the month
// crosstab of all associations through the window and as bare SQL on the
// links, then the same SQL on native copies of RulajAsoc and NomAsoc (the
// columns it reads, typed, NomAsoc keyed on Cod) in the same run. Prints each run's time, the median and maximum per kind, the
// ratio of the medians and the rows. Then the collection centralisers'
// crosstabs of the year and of the twelve months from November of the year
// before (a period across years), through their window, on the links and on
// the native copies, with their groups sorted by SQLite and then gathered in
// one pass, the window and the two SQL runs taken in turn. Then the weekly
// collections window's
// weekly run of the same month, from the click to the grid shown with the
// bank and cash texts set, and its two parts (the week pivot and the
// latest-date union) as bare SQL on the links.
//
//   collections_crosstab [program folder [month year]]   (default 3 2024)
#include "app/modGlobals.h"
#include "app/modIni.h"
#include "app/modRelink.h"
#include "collections/frmIncasariLunare.h"
#include "collections/frmRapoarteIncasari.h"
#include "collections/frmIncasariSaptamanale.h"
#include "demo/demo.h"
#include "platform/db/connection.h"
#include "platform/db/engine.h"
#include "platform/db/groupfold.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/dropdate.h"
#include "tests/common/scratchdir.h"
#include "platform/ui/datagrid.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace kalvor;
using Clock = std::chrono::steady_clock;

namespace
{

constexpr int kRuns = 5;
constexpr int kCentraliserRuns = 9;

double Ms(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double Summary(const char* what, std::vector<double> times, long rows)
{
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    std::printf("%-28s runs %d  median %8.1f ms  max %8.1f ms  rows %ld\n", what, int(times.size()), median,
                times.back(), rows);
    return median;
}

QString MonthCrosstab(int month, int year)
{
    const QString t = QStringLiteral("RulajAsoc");
    return QStringLiteral("TRANSFORM Sum(%1.s_deb) AS [Incasare] SELECT %1.codpart AS Cod, NomAsoc.Tip, "
                          "NomAsoc.Denumire, NomAsoc.PTCT, NomAsoc.Cartier, Sum(%1.s_deb) AS Total "
                          "FROM %1,NomAsoc WHERE %1.codpart=NomAsoc.cod AND MONTH(%1.data_doc)=%2 "
                          "AND YEAR(%1.data_doc)=%3 GROUP BY %1.codpart,NomAsoc.Tip, NomAsoc.Denumire, "
                          "NomAsoc.PTCT, NomAsoc.Cartier ORDER BY NomAsoc.Denumire PIVOT DAY(%1.data_doc)")
        .arg(t)
        .arg(month)
        .arg(year);
}

// The centralisers window's crosstab, notes included, by code: `period` is
// the date condition, `pivot` the pivot's expression.
QString CentraliserCrosstab(const QString& period, const QString& pivot)
{
    return QStringLiteral("TRANSFORM Sum(RulajAsoc.s_deb) AS [Incasare] SELECT RulajAsoc.codpart AS Cod, "
                          "NomAsoc.Tip, NomAsoc.Denumire, NomAsoc.PTCT, NomAsoc.Cartier, Sum(RulajAsoc.s_deb) AS "
                          "Total FROM RulajAsoc,NomAsoc WHERE RulajAsoc.codpart=NomAsoc.cod %1GROUP BY "
                          "RulajAsoc.codpart,NomAsoc.Tip, NomAsoc.Denumire, NomAsoc.PTCT, NomAsoc.Cartier "
                          "ORDER BY RulajAsoc.codpart PIVOT %2")
        .arg(period, pivot);
}

long Walk(db::Database& db, const QString& sql)
{
    db::Recordset rs = db.OpenRecordset(sql, db::dbOpenSnapshot);
    return rs.RecordCount();
}

// The columns the crosstab reads, typed as the links give them.
void Copy(db::Database& from, db::Database& to, const char* table, const QString& columns)
{
    QStringList names;
    for (const QString& c : columns.split(u','))
        names << c.trimmed().section(u' ', 0, 0);
    db::Recordset rs = from.OpenRecordset(
        QStringLiteral("SELECT %1 FROM %2").arg(names.join(u','), QLatin1String(table)), db::dbOpenSnapshot);
    to.connection().exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(QLatin1String(table), columns));
    to.connection().exec(QStringLiteral("BEGIN"));
    db::Recordset out = to.OpenRecordset(QLatin1String(table), db::dbOpenDynaset);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        out.AddNew();
        for (int i = 0; i < names.size(); ++i)
            out.Fields()[i].SetValue(rs.Fields()[i].Value());
        out.Update();
    }
    to.connection().exec(QStringLiteral("COMMIT"));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kalvor::test::ScratchDir temp;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temp.path();
    const int month = argc > 3 ? std::atoi(argv[2]) : 3;
    const int year = argc > 3 ? std::atoi(argv[3]) : 2024;
    if (argc <= 1) {
        demo::DemoOptions o;
        o.folder = folder;
        demo::BuildDemo(o);
    }
    qputenv("KALVOR_HOME", folder.toLocal8Bit());
    OptionsFilePath = folder + QStringLiteral("\\Optiuni.ini");
    const QString mdb = folder + QStringLiteral("\\BazeDate\\DB.mdb");
    RelinkAtStartup(mdb, true, true, [](const QString&) {}).Close();
    LocalDb = db::DBEngine::OpenDatabase(mdb, false, false, QStringLiteral(";PWD=") + LocalDbPassword);
    MessageRecorder quiet;
    const FixedClock clock(QDate(2026, 11, 20));
    const QString sql = MonthCrosstab(month, year);

    auto* form = new collections::frmIncasariLunare;
    form->Run();
    form->cmbLuna->setCurrentIndex(month - 1);
    Q_EMIT form->cmbLuna->activated(month - 1);
    form->cmbAnul->setCurrentIndex(year - 2002);
    Q_EMIT form->cmbAnul->activated(year - 2002);
    std::vector<double> window, links, native;
    long rows = 0;
    for (int i = 0; i < kRuns; ++i) {
        const auto t0 = Clock::now();
        form->cmdCod->click();
        window.push_back(Ms(t0));
        rows = form->DataControl->Recordset().RecordCount();
    }
    Summary("window, links", window, rows);
    delete form;
    for (int i = 0; i < kRuns; ++i) {
        const auto t0 = Clock::now();
        rows = Walk(LocalDb, sql);
        links.push_back(Ms(t0));
    }
    const double onLinks = Summary("SQL, links", links, rows);

    kalvor::test::ScratchDir nativeDir;
    db::Database copy = db::DBEngine::CreateDatabase(nativeDir.filePath(QStringLiteral("native.mdb")));
    Copy(LocalDb, copy, "RulajAsoc", QStringLiteral("codpart DOUBLE, data_doc DATETIME, s_deb DOUBLE"));
    Copy(LocalDb, copy, "NomAsoc",
         QStringLiteral("Cod DOUBLE PRIMARY KEY, Tip TEXT(12) COLLATE NOCASE, Denumire TEXT(40) COLLATE NOCASE, "
                        "PTCT TEXT(1) COLLATE NOCASE, Cartier TEXT(20) COLLATE NOCASE"));
    for (int i = 0; i < kRuns; ++i) {
        const auto t0 = Clock::now();
        rows = Walk(copy, sql);
        native.push_back(Ms(t0));
    }
    const double onNative = Summary("SQL, native copies", native, rows);
    std::printf("links / native: %.2f\n", onLinks / onNative);

    // The collection centralisers: the year, and November to October.
    struct Centraliser {
        const char* name;
        int option;
        QString from, to;
        QString sql;
    };
    const QString from = QStringLiteral("01.11.%1").arg(year - 1);
    const QString to = QStringLiteral("31.10.%1").arg(year);
    const Centraliser centralisers[] = {
        {"year", 1, {}, {},
         CentraliserCrosstab(QStringLiteral("AND YEAR(RulajAsoc.data_doc)=%1 ").arg(year),
                             QStringLiteral("MONTH(RulajAsoc.data_doc)"))},
        {"Nov-Oct", 2, from, to,
         CentraliserCrosstab(QStringLiteral("AND RulajAsoc.data_doc BETWEEN #11/1/%1#AND #10/31/%2#")
                                 .arg(year - 1)
                                 .arg(year),
                             QStringLiteral("YEAR(RulajAsoc.data_doc) & '_' & FORMAT(MONTH(RulajAsoc.data_doc),'00')"))},
    };
    // Each with its groups sorted by SQLite, then gathered in one pass.
    for (const bool fold : {false, true})
    for (const Centraliser& c : centralisers) {
        db::SetGroupFolding(fold);
        std::printf("-- centraliser, %s, groups %s\n", c.name, fold ? "in one pass" : "sorted");
        auto* window = new collections::frmRapoarteIncasari;
        window->Run();
        window->optPerioada[c.option]->click();
        window->cmbAnul->setCurrentIndex(year - 2002);
        if (c.option == 2) {
            window->cmbStart->SetText(c.from);
            window->cmbStop->SetText(c.to);
        }
        // The three in turn, so that a busy machine slows each alike.
        std::vector<double> w, l, n;
        long windowRows = 0, linkRows = 0, nativeRows = 0;
        for (int i = 0; i < kCentraliserRuns; ++i) {
            auto t0 = Clock::now();
            window->cmdPrelucrare->click();
            w.push_back(Ms(t0));
            windowRows = window->DataControl->Recordset().RecordCount();
            t0 = Clock::now();
            linkRows = Walk(LocalDb, c.sql);
            l.push_back(Ms(t0));
            t0 = Clock::now();
            nativeRows = Walk(copy, c.sql);
            n.push_back(Ms(t0));
        }
        delete window;
        const double v = Summary("window, links", w, windowRows);
        const double a = Summary("SQL, links", l, linkRows);
        const double b = Summary("SQL, native copies", n, nativeRows);
        std::printf("links / native: %.2f, window / native: %.2f\n", a / b, v / b);
    }
    db::SetGroupFolding(true);
    auto* weekly = new collections::frmIncasariSaptamanale;
    weekly->Run();
    weekly->cmbLuna->setCurrentIndex(month - 1);
    weekly->cmbAnul->setCurrentIndex(year - 2002);
    std::vector<double> weeklyRuns, pivot, grid, latest;
    for (int i = 0; i < kRuns; ++i) {
        BankPaymentsText.clear();
        CashPaymentsText.clear();
        const auto t0 = Clock::now();
        weekly->cmdCod->click();
        QApplication::processEvents();
        weeklyRuns.push_back(Ms(t0));
        rows = weekly->msGrid->Rows() - 1;
        if (BankPaymentsText.isEmpty() || CashPaymentsText.isEmpty()) std::printf("texts not set\n");
    }
    Summary("weekly run, window", weeklyRuns, rows);
    delete weekly;
    for (int i = 0; i < kRuns; ++i) {
        auto t0 = Clock::now();
        rows = Walk(LocalDb, QStringLiteral("SELECT * FROM iSapRulaj"));
        pivot.push_back(Ms(t0));
        t0 = Clock::now();
        Walk(LocalDb, collections::WeeklyGridSql(0));
        grid.push_back(Ms(t0));
        t0 = Clock::now();
        Walk(LocalDb, QStringLiteral("SELECT * FROM iSapDataMax"));
        latest.push_back(Ms(t0));
    }
    Summary("week pivot, links", pivot, rows);
    Summary("weekly grid, links", grid, rows);
    Summary("latest-date union, links", latest, 2);
    LocalDb.Close();
    return 0;
}
