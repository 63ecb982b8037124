// The weekly collections window on a small fixture: the weeks of a month,
// the five saved queries and the weekly grid (the invoice of the month
// before, one row per association, the week columns), the dates receipts
// are loaded to, the balances view, a failed rebuild, and the three reports.
#include "app/modGlobals.h"
#include "app/modIni.h"
#include "app/modReport.h"
#include "collections/frmIncasariSaptamanale.h"
#include "collections/rapSaptamanale.h"
#include "export/frmDatabaseExport.h"
#include "platform/db/connection.h"
#include "platform/db/engine.h"
#include "platform/db/schema.h"
#include "platform/report/recordsetsource.h"
#include "platform/report/render.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/toolbar.h"
#include "tests/collections/collectionsfixture.h"
#include "tests/common/testutil.h"
#include "tests/report/reporttestutil.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace kalvor;
using collections::frmIncasariSaptamanale;

namespace
{

TEST(MonthWeeks, NumbersAndLinesOfTheWeeks)
{
    using collections::MonthWeeks;
    using collections::WeekOfYearFromMonday;
    struct Case {
        int month, year;
        int first, count;
        const char* firstLine; // start - end of the first week in the month
        const char* lastLine;
    };
    const Case cases[] = {
        {4, 2024, 14, 5, "01.04.2024-07.04.2024", "29.04.2024-30.04.2024"},
        // 31 days from a Sunday
        {12, 2024, 48, 6, "01.12.2024-01.12.2024", "30.12.2024-31.12.2024"},
        // 1 January a Sunday: its week opens in December
        {1, 2023, 1, 6, "01.01.2023-01.01.2023", "30.01.2023-31.01.2023"},
        // a 28-day February from a Monday
        {2, 2021, 6, 4, "01.02.2021-07.02.2021", "22.02.2021-28.02.2021"},
        {12, 2012, 49, 6, "01.12.2012-02.12.2012", "31.12.2012-31.12.2012"},
    };
    const auto line = [](const collections::MonthWeek& w) {
        return (w.start.toString("dd.MM.yyyy") + "-" + w.end.toString("dd.MM.yyyy")).toStdString();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1.%2").arg(c.month).arg(c.year).toStdString());
        const auto weeks = MonthWeeks(c.month, c.year);
        ASSERT_EQ(int(weeks.size()), c.count);
        EXPECT_EQ(weeks.front().week, c.first);
        EXPECT_EQ(weeks.back().week, c.first + c.count - 1);
        EXPECT_EQ(line(weeks.front()), c.firstLine);
        EXPECT_EQ(line(weeks.back()), c.lastLine);
    }
    EXPECT_EQ(WeekOfYearFromMonday(QDate(2012, 12, 31)), 54);
    EXPECT_EQ(WeekOfYearFromMonday(QDate(2024, 1, 1)), 1);
    EXPECT_EQ(WeekOfYearFromMonday(QDate(2023, 1, 2)), 2);
}

TEST(WeeklyQueries, InvoicesOfTheMonthBeforeAndTheFilterPatterns)
{
    const auto january = collections::WeeklyQueries(1, 2024);
    ASSERT_EQ(january.size(), 5u);
    const char* names[] = {"iSapNom", "iSapRulaj", "iSapFacturi", "iSapCentralizator", "iSapDataMax"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(january[std::size_t(i)].first, names[i]);
    EXPECT_TRUE(january[1].second.contains("WHERE Month(RulajAsoc.data_doc) =1 AND Year(RulajAsoc.data_doc) =2024 "));
    EXPECT_TRUE(january[2].second.contains("Month(FacturiAsoc.data_fact)=12 AND Year(FacturiAsoc.data_fact)=2023"));
    EXPECT_TRUE(collections::WeeklyQueries(7, 2024)[2].second.contains(
        "Month(FacturiAsoc.data_fact)=6 AND Year(FacturiAsoc.data_fact)=2024"));
    EXPECT_TRUE(collections::WeeklyGridSql(0).contains("PTCT LIKE '*'"));
    EXPECT_TRUE(collections::WeeklyGridSql(1).contains("PTCT LIKE 'P'"));
    EXPECT_TRUE(collections::BalancesSql(2).contains("b.PTCT LIKE 'C'AND b.PT1 = c.cod"));
}

// A program folder whose DB.mdb holds the window's tables as its own.
class Weekly : public test::CollectionsFolder
{
protected:
    void SetUp() override
    {
        CollectionsFolder::SetUp();
        LocalDb.connection().exec(QStringLiteral(
            "CREATE TABLE NomAsoc (Cod DOUBLE, Tip TEXT(12) COLLATE NOCASE, Denumire TEXT(40) COLLATE NOCASE,"
            " PTCT TEXT(1) COLLATE NOCASE, PT1 DOUBLE, Den_PT1 TEXT(30) COLLATE NOCASE, Valabil BIT);"
            "CREATE TABLE NomPTCT (Cod DOUBLE, Denumire TEXT(40) COLLATE NOCASE);"
            "CREATE TABLE DebitAsoc (Cod_Abo_rn DOUBLE, RST DOUBLE);"
            "CREATE TABLE Debit (cod_abo_rn DOUBLE, rst DOUBLE, penalit DOUBLE, data_fact DATETIME, Valabil BIT);"
            "CREATE TABLE RulajAsoc (codpart DOUBLE, data_doc DATETIME, nr_doc DOUBLE, tip_doc TEXT(2) COLLATE NOCASE,"
            " s_deb DOUBLE, Casier TEXT(20) COLLATE NOCASE);"
            "CREATE TABLE FacturiAsoc (cod_abo_rn DOUBLE, nr_fc_rn DOUBLE, data_fact DATETIME, total_rn DOUBLE);"));
        for (const char* sql : {
                 "INSERT INTO NomPTCT VALUES (101, 'PT 1 CENTRU')",
                 "INSERT INTO NomPTCT VALUES (205, 'CT 5 NORD')",
                 "INSERT INTO NomAsoc VALUES (1001, 'BL', 'Primaverii 3', 'P', 101, 'PT 1 CENTRU', True)",
                 "INSERT INTO NomAsoc VALUES (1002, 'BL', 'Unirii 7', 'P', 101, 'PT 1 CENTRU', True)",
                 "INSERT INTO NomAsoc VALUES (1003, 'SC', 'Lalelelor 2', 'C', 205, 'CT 5 NORD', True)",
                 "INSERT INTO NomAsoc VALUES (1004, 'BL', 'Morii 9', 'P', 101, 'PT 1 CENTRU', False)",
                 "INSERT INTO NomAsoc VALUES (1005, 'BL', 'Fara datorii', 'C', 205, 'CT 5 NORD', True)",
                 "INSERT INTO NomAsoc VALUES (8000001, 'AP', 'Locatar', 'P', 101, 'PT 1 CENTRU', True)",
                 "INSERT INTO DebitAsoc VALUES (1001, 100)",
                 "INSERT INTO DebitAsoc VALUES (1001, 50.5)",
                 "INSERT INTO DebitAsoc VALUES (1002, 200)",
                 "INSERT INTO DebitAsoc VALUES (1003, 300)",
                 "INSERT INTO DebitAsoc VALUES (1004, 400)",
                 "INSERT INTO Debit VALUES (1003, 300, 25.25, #3/31/2024#, True)",
                 "INSERT INTO Debit VALUES (1001, 150.5, 10, #3/31/2024#, True)",
                 "INSERT INTO Debit VALUES (1002, 200, 0, #3/31/2024#, True)",
                 "INSERT INTO Debit VALUES (1004, 400, 5, #3/31/2024#, False)",
                 "INSERT INTO Debit VALUES (1005, 0, 0, #3/31/2024#, True)",
                 "INSERT INTO Debit VALUES (8000001, 10, 1, #3/31/2024#, True)",
                 // April 2024: weeks 14, 17 and 18; the bank's receipts
                 // loaded to 26.04, the cash desks' to 30.04
                 "INSERT INTO RulajAsoc VALUES (1001, #4/2/2024#, 1, 'CH', 40, 'POP MARIA')",
                 "INSERT INTO RulajAsoc VALUES (1001, #4/7/2024#, 2, 'CH', 10, 'POP MARIA')",
                 "INSERT INTO RulajAsoc VALUES (1001, #4/26/2024#, 3, 'OP', 60, '-BANCA-')",
                 "INSERT INTO RulajAsoc VALUES (1002, #4/30/2024#, 4, 'CH', 70, 'RUS ANA')",
                 "INSERT INTO RulajAsoc VALUES (1004, #4/3/2024#, 5, 'CH', 99, 'RUS ANA')",
                 "INSERT INTO RulajAsoc VALUES (1001, #3/28/2024#, 6, 'CH', 33, 'RUS ANA')",
                 "INSERT INTO RulajAsoc VALUES (1002, #1/8/2024#, 7, 'CH', 15, 'RUS ANA')",
                 // March: three invoices of 1002, the last dated one with a
                 // lower number than a correction made earlier
                 "INSERT INTO FacturiAsoc VALUES (1001, 5001, #3/31/2024#, 120)",
                 "INSERT INTO FacturiAsoc VALUES (1002, 5002, #3/31/2024#, 180)",
                 "INSERT INTO FacturiAsoc VALUES (1002, 5003, #3/15/2024#, -20)",
                 "INSERT INTO FacturiAsoc VALUES (1002, 4999, #3/31/2024#, 7)",
                 "INSERT INTO FacturiAsoc VALUES (1003, 5004, #3/31/2024#, 90)",
                 "INSERT INTO FacturiAsoc VALUES (1001, 4001, #12/31/2023#, 111)",
                 "INSERT INTO FacturiAsoc VALUES (1001, 5101, #4/30/2024#, 130)",
             })
            LocalDb.Execute(QString::fromLatin1(sql), db::dbFailOnError);
        form = new frmIncasariSaptamanale;
        form->Run();
    }
    void TearDown() override
    {
        delete form;
        LocalDb.Close();
        LocalDb = db::Database();
    }

    void choose(QComboBox* list, const QString& text)
    {
        const int i = list->findText(text, Qt::MatchStartsWith);
        ASSERT_GE(i, 0) << text.toStdString();
        list->setCurrentIndex(i);
    }
    void run(int month, int year, int filter = 0, int view = 0)
    {
        form->optTip[view]->click();
        form->cmbLuna->setCurrentIndex(form->cmbLuna->findData(month));
        choose(form->cmbAnul, QString::number(year));
        form->cmbTipCent->setCurrentIndex(filter);
        form->cmdCod->click();
    }
    QStringList header() const
    {
        QStringList out;
        for (int c = 0; c < form->msGrid->Cols(); ++c)
            out << form->msGrid->TextMatrix(0, c);
        return out;
    }
    // The rows, the named columns' texts joined by "|".
    QStringList rows(const QStringList& columns) const
    {
        const QStringList head = header();
        QStringList out;
        for (int r = 1; r < form->msGrid->Rows(); ++r) {
            QStringList cells;
            for (const QString& c : columns)
                cells << (head.contains(c) ? form->msGrid->TextMatrix(r, int(head.indexOf(c))) : "-");
            out << cells.join(u'|');
        }
        return out;
    }
    bool queryExists(const char* name)
    {
        for (const db::QueryDef& q : LocalDb.QueryDefs())
            if (q.Name() == QLatin1String(name)) return true;
        return false;
    }

    FixedClock clock{QDateTime(QDate(2024, 5, 6), QTime(9, 5))};
    MessageRecorder boxes;
    QPointer<frmIncasariSaptamanale> form;
};

TEST_F(Weekly, LoadsOnTheCurrentMonthWithAllAssignments)
{
    EXPECT_EQ(form->windowTitle(), "Incasari saptamanale");
    EXPECT_EQ(form->cmbLuna->currentData().toInt(), 5);
    EXPECT_EQ(form->cmbLuna->currentText(), "Mai"); // the name, not "5\nMai"
    EXPECT_EQ(form->cmbAnul->currentText(), "2024");
    EXPECT_EQ(form->cmbTipCent->currentText(), "PT+CT");
    EXPECT_EQ(SelectedMonth, 5);
    EXPECT_EQ(SelectedYear, 2024);
    EXPECT_TRUE(form->optTip[0]->isChecked());
    form->optTip[1]->click();
    EXPECT_FALSE(form->cmbLuna->isEnabled());
    EXPECT_FALSE(form->cmbAnul->isEnabled());
    form->optTip[0]->click();
    EXPECT_TRUE(form->cmbLuna->isEnabled());
}

TEST_F(Weekly, WeekColumnsInvoiceOfTheMonthBeforeAndTheLoadedDates)
{
    for (const char* q : {"iSapNom", "iSapRulaj", "iSapFacturi", "iSapCentralizator", "iSapDataMax"})
        EXPECT_FALSE(queryExists(q));
    run(4, 2024);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    for (const char* q : {"iSapNom", "iSapRulaj", "iSapFacturi", "iSapCentralizator", "iSapDataMax"})
        EXPECT_TRUE(queryExists(q)) << q;
    EXPECT_EQ(header(), QStringList({"PT1", "Den_PT1", "PTCT", "Cod", "Tip", "Denumire", "Sold", "CodPart",
                                     "TotalLuna", "14", "17", "18", "NrFact", "DataFact", "ValoareFact"}));
    // Valid associations with debts only (1004 is no longer valid, 1005 owes
    // nothing); 1002's March invoices make one row, that of its last invoice; 1003 paid nothing.
    const QStringList columns = {"PT1", "Cod", "Sold", "TotalLuna", "14", "17", "18", "NrFact", "DataFact",
                                 "ValoareFact"};
    const QStringList expected = {
        "101|1001|150.5|110|50|60||5001|31.03.2024|120",
        "101|1002|200|70|||70|5002|31.03.2024|180",
        "205|1003|300|||||5004|31.03.2024|90",
    };
    EXPECT_EQ(rows(columns), expected);
    EXPECT_EQ(BankPaymentsText, "Plati prin BANCA pana la: 26.04.2024 (inclusiv)");
    EXPECT_EQ(CashPaymentsText, "Plati prin CASA  pana la: 30.04.2024 (inclusiv)");

    // The same choices again give the same rows; "PT" keeps the substations.
    run(4, 2024);
    EXPECT_EQ(rows(columns), expected);
    run(4, 2024, 1);
    EXPECT_EQ(rows({"Cod"}), QStringList({"1001", "1002"}));
    run(4, 2024, 2);
    EXPECT_EQ(rows({"Cod"}), QStringList({"1003"}));
}

TEST_F(Weekly, JanuaryReadsTheInvoicesOfDecemberBefore)
{
    run(1, 2024);
    EXPECT_EQ(header().mid(9, 1), QStringList({"2"}));
    EXPECT_EQ(rows({"Cod", "TotalLuna", "2", "NrFact", "ValoareFact"}),
              QStringList({"1001|||4001|111", "1002|15|15||", "1003||||"}));
    EXPECT_EQ(LocalDb.QueryDefs()[QStringLiteral("iSapFacturi")].SQL().count("=12 AND Year(FacturiAsoc.data_fact)=2023"),
              1);
}

TEST_F(Weekly, NoBankReceiptLeavesThePrefixBeforeTheNote)
{
    LocalDb.Execute(QStringLiteral("DELETE FROM RulajAsoc WHERE Casier='-BANCA-'"), db::dbFailOnError);
    run(4, 2024);
    EXPECT_EQ(BankPaymentsText, "Plati prin BANCA pana la:  (inclusiv)");
    EXPECT_EQ(CashPaymentsText, "Plati prin CASA  pana la: 30.04.2024 (inclusiv)");
}

TEST_F(Weekly, BalancesIgnoreTheMonthAndListValidAssociationsByPlant)
{
    run(4, 2024, 0, 1);
    EXPECT_EQ(header(), QStringList({"PT1", "Den_PT1", "PTCT", "Cod", "Denumire", "Energie", "Penalizari",
                                     "TotalSold", "DataSold"}));
    EXPECT_EQ(rows({"Den_PT1", "Cod", "Energie", "Penalizari", "TotalSold", "DataSold"}),
              QStringList({"PT 1 CENTRU|1001|150.5|10|160.5|31.03.2024", "PT 1 CENTRU|1002|200|0|200|31.03.2024",
                           "CT 5 NORD|1003|300|25.25|325.25|31.03.2024", "CT 5 NORD|1005|0|0|0|31.03.2024"}));
    run(1, 2020, 1, 1);
    EXPECT_EQ(rows({"Cod"}), QStringList({"1001", "1002"}));
}

TEST_F(Weekly, AFailedRebuildIsReportedAndKeepsTheGridAndTheQueries)
{
    std::vector<QString> errors;
    ui::SetErrorReporter([&](const QString&, const QString& proc, int, const QString&) { errors.push_back(proc); });
    run(4, 2024);
    const QStringList before = rows({"Cod", "TotalLuna"});
    const QString nom = LocalDb.QueryDefs()[QStringLiteral("iSapRulaj")].SQL();
    LocalDb.connection().exec(QStringLiteral("DROP TABLE FacturiAsoc"));
    run(3, 2024);
    test::InstallErrorReporter();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "BuildWeeklyQueries");
    EXPECT_EQ(rows({"Cod", "TotalLuna"}), before);
    EXPECT_EQ(LocalDb.QueryDefs()[QStringLiteral("iSapRulaj")].SQL(), nom);
}

class WeeklyReports : public Weekly
{
protected:
    void SetUp() override
    {
        Weekly::SetUp();
        previous = report::SetPreviewHost([this](report::ReportPreview* p) { previews.emplace_back(p); });
    }
    void TearDown() override
    {
        report::SetPreviewHost(previous);
        previews.clear();
        Weekly::TearDown();
    }
    // The report's PDF ("Raport.pdf" in the export folder), lines trimmed.
    QString pdfText(report::Report& r)
    {
        return test::PdfToolText(r, *previews.back(), folder.file("unitati/C/Export/Raport.pdf"));
    }
    void expectReference(const QString& got, const QString& name)
    {
        KALVOR_SKIP_WITHOUT_TOOL("pdftotext");
        test::ExpectCollectionsReference(got, name);
    }

    report::PreviewHost previous;
    std::vector<std::unique_ptr<report::ReportPreview>> previews;
};

TEST_F(WeeklyReports, WeeklyReportOfAFiveWeekMonth)
{
    form->ctToolBar1->Click(1);
    EXPECT_TRUE(previews.empty()); // nothing before a run
    run(4, 2024);
    form->ctToolBar1->Click(1);
    auto* r = qobject_cast<collections::rapIncasariSaptamana*>(form->Report());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->zoom(), report::ZoomWholePage);
    r->finish();
    QStringList heads;
    for (const char* s : {"S1", "S2", "S3", "S4", "S5", "S6"})
        heads << r->control(s).text;
    EXPECT_EQ(heads, QStringList({"14", "15", "16", "17", "18", "19"}));
    EXPECT_EQ(r->control("txtS4").field, "17");
    EXPECT_EQ(r->control("totS6").field, "19");
    const report::Control& fifth = r->control("sub4");
    EXPECT_EQ(fifth.text, " Saptamana : 18 din an (5 in luna) = 29.04.2024 - 30.04.2024");
    EXPECT_EQ(QRect(fifth.left, fifth.top, fifth.width, fifth.height), QRect(0, 2000, 6000, 300));
    EXPECT_FALSE(r->control("sub5").visible);
    QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
    EXPECT_TRUE(report::RenderPageImage(r->document(), r->document().pageCount() - 1, 90)
                    .save(QStringLiteral(KALVOR_GALLERY_DIR "/rapIncasariSaptamana_aprilie.png")));
    const QString text = pdfText(*r);
    ASSERT_FALSE(boxes.boxes().isEmpty());
    EXPECT_EQ(boxes.boxes().back().title, "Export raport");
    expectReference(text, "rapIncasariSaptamana.txt");
}

TEST_F(WeeklyReports, PrintFollowsTheLastRunNotTheOption)
{
    run(4, 2024, 0, 1);
    form->optTip[0]->click();
    form->ctToolBar1->Click(1);
    auto* r = qobject_cast<collections::rapSoldTotalPTCT*>(form->Report());
    ASSERT_NE(r, nullptr);
    expectReference(pdfText(*r), "rapSoldTotalPTCT.txt");

    form->ctToolBar1->Click(2);
    frmDatabaseExport* exporter = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* d = dynamic_cast<frmDatabaseExport*>(w)) exporter = d;
    ASSERT_NE(exporter, nullptr);
    EXPECT_EQ(exporter->oRsExport.RecordCount(), 4);
    exporter->close();
}

TEST_F(WeeklyReports, ShortBalanceReportReadsTheAssociationsQuery)
{
    run(4, 2024);
    collections::rapSoldPTCT r;
    db::Recordset rs = LocalDb.OpenRecordset(QStringLiteral("SELECT * FROM iSapNom ORDER BY PT1, Cod"),
                                             db::dbOpenSnapshot);
    r.setRowSource(std::make_shared<report::RecordsetSource>(rs));
    SetupReportToolbar(r, 100);
    r.show();
    const QString text = pdfText(r);
    expectReference(text, "rapSoldPTCT.txt");
    QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
    EXPECT_TRUE(report::RenderPageImage(r.document(), 0, 90).save(QStringLiteral(KALVOR_GALLERY_DIR "/rapSoldPTCT.png")));
}

} // namespace

namespace
{

TEST_F(WeeklyReports, APdfThatCannotBeWrittenGivesNoSuccessBox)
{
    run(4, 2024, 0, 1);
    form->ctToolBar1->Click(1);
    ASSERT_NE(form->Report(), nullptr);
    form->Report()->finish();
    QDir().mkpath(folder.file("unitati/C/Export/Raport.pdf")); // a folder where the file should go
    for (QAction* a : previews.back()->toolBar()->actions())
        if (a->data().toInt() == 5001) a->trigger();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].icon(), vbCritical);
}

} // namespace
