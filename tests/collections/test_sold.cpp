// The customer balances window and its three reports on a small fixture:
// the per-class filters of the three runs, the due dates, the orderings,
// the code list, the subtotal rows, the balance date and the reports.
#include "app/modGlobals.h"
#include "app/modIni.h"
#include "collections/customerselection.h"
#include "collections/frmSoldAnalitic.h"
#include "collections/rapSold.h"
#include "export/frmDatabaseExport.h"
#include "platform/db/connection.h"
#include "platform/db/engine.h"
#include "platform/report/format.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/kalvorform.h"
#include "platform/ui/datagridmodel.h"
#include "platform/ui/toolbar.h"
#include "tests/collections/collectionsfixture.h"
#include "tests/common/testutil.h"
#include "tests/report/reporttestutil.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace kalvor;
using collections::frmSoldAnalitic;

namespace
{

class Balances : public test::CollectionsFolder
{
protected:
    void SetUp() override
    {
        CollectionsFolder::SetUp();
        const char* invoices = "(cod_abo_rn DOUBLE, nr_fc_rn DOUBLE, data_fact DATETIME, data_emit DATETIME,"
                               " total DOUBLE, total_rn DOUBLE, achit DOUBLE, sacord DOUBLE, svirat DOUBLE,"
                               " suplim DOUBLE, rst DOUBLE, majorari DOUBLE)";
        const char* balances = "(cod_abo_rn DOUBLE, rst DOUBLE, penalit DOUBLE, data_fact DATETIME,"
                               " adr_rn TEXT(40) COLLATE NOCASE)";
        const char* names = "(Cod DOUBLE, Denumire TEXT(60) COLLATE NOCASE, Valabil BIT, Bugetar BIT)";
        for (const char* t : {"DebitAsoc", "DebitPriv"})
            LocalDb.connection().exec(QStringLiteral("CREATE TABLE %1 %2").arg(QLatin1String(t), QLatin1String(invoices)));
        for (const char* t : {"Debit", "DebitP", "DebitL"})
            LocalDb.connection().exec(QStringLiteral("CREATE TABLE %1 %2").arg(QLatin1String(t), QLatin1String(balances)));
        for (const char* t : {"NomAsoc", "NomPriv", "NomLoca"})
            LocalDb.connection().exec(QStringLiteral("CREATE TABLE %1 %2").arg(QLatin1String(t), QLatin1String(names)));
        for (const char* sql : {
                 "INSERT INTO NomAsoc VALUES (101, 'Primaverii 3', True, False)",
                 "INSERT INTO NomAsoc VALUES (102, 'Unirii 7', False, False)",
                 "INSERT INTO NomAsoc VALUES (103, 'Bradului 2', True, False)",
                 "INSERT INTO NomAsoc VALUES (8000000, 'Cod de hotar', True, False)",
                 "INSERT INTO NomLoca VALUES (8000000, 'Cod de hotar', True, False)",
                 "INSERT INTO NomLoca VALUES (8000001, 'Popescu Ion', True, False)",
                 "INSERT INTO NomLoca VALUES (8000002, 'Ionescu Ana', True, False)",
                 "INSERT INTO NomPriv VALUES (201, 'Termo Serv SRL', True, False)",
                 "INSERT INTO NomPriv VALUES (202, 'Scoala nr 5', True, True)",
                 "INSERT INTO NomPriv VALUES (203, 'Spitalul Judetean', False, True)",
                 // 101: 2023 split by a 2024 row; due today and yesterday;
                 // every kind of zero row, kept and hidden
                 "INSERT INTO DebitAsoc VALUES (101, 1001, #11/30/2023#, #12/5/2023#, 500, 500, 100, 50, 0, 10, 360, 0)",
                 "INSERT INTO DebitAsoc VALUES (101, 1002, #1/31/2024#, #1/30/2024#, 400, 400, 0, 0, 0, 0, 400, 0)",
                 "INSERT INTO DebitAsoc VALUES (101, 1003, #12/31/2023#, #1/29/2024#, 300, 300, 0, 0, 0, 0, 300, 0)",
                 "INSERT INTO DebitAsoc VALUES (101, 1004, #2/29/2024#, #3/5/2024#, 0, 0, 0, 0, 0, 0, 0, 0)",
                 "INSERT INTO DebitAsoc VALUES (101, 1005, #2/29/2024#, #3/5/2024#, 0, 0, 0, 0, 0, 0, 0, 12.5)",
                 "INSERT INTO DebitAsoc VALUES (101, 1006, #2/29/2024#, #3/6/2024#, 0, 0, 0, 20, 5, 0, 0, 0)",
                 "INSERT INTO DebitAsoc VALUES (101, 1007, #2/29/2024#, #3/6/2024#, 0, 0, 0, 20, 20, 0, 0, 0)",
                 "INSERT INTO DebitAsoc VALUES (102, 2001, #1/31/2024#, #2/5/2024#, 250, 250, 0, 0, 0, 0, 250, 0)",
                 "INSERT INTO DebitAsoc VALUES (8000000, 3001, #1/31/2024#, #2/5/2024#, 70, 70, 0, 0, 0, 0, 70, 0)",
                 "INSERT INTO DebitAsoc VALUES (8000001, 4001, #1/31/2024#, #2/10/2024#, 120, 120, 20, 0, 0, 0, 100, 0)",
                 "INSERT INTO DebitAsoc VALUES (8000002, 4002, #1/31/2024#, #2/10/2024#, 0, 0, 0, 0, 0, 0, 0, 3)",
                 "INSERT INTO DebitPriv VALUES (201, 5001, #1/31/2024#, #2/1/2024#, 1000, 1000, 0, 0, 0, 0, 1000, 0)",
                 "INSERT INTO DebitPriv VALUES (201, 5002, #2/29/2024#, #3/1/2024#, 0, 0, 0, 0, 0, 0, 0, 7)",
                 "INSERT INTO DebitPriv VALUES (202, 5003, #1/31/2024#, #2/1/2024#, 300, 300, 0, 0, 0, 0, 300, 0)",
                 "INSERT INTO DebitPriv VALUES (203, 5004, #1/31/2024#, #2/1/2024#, 80, 80, 120, 0, 0, 0, -40, 0)",
                 "INSERT INTO Debit VALUES (101, 910, 12.5, #2/29/2024#, 'Zorilor')",
                 "INSERT INTO Debit VALUES (102, -50, 0, #1/31/2024#, 'Aurel Vlaicu')",
                 "INSERT INTO Debit VALUES (103, 300, 0, #12/31/2023#, 'Mihai Viteazu')",
                 "INSERT INTO Debit VALUES (8000000, 70, 0, #1/31/2024#, 'Hotarului')",
                 "INSERT INTO DebitL VALUES (8000001, 100, 0, #1/31/2024#, 'Zorilor')",
                 "INSERT INTO DebitL VALUES (8000002, 0, 3, #1/31/2024#, 'Zorilor')",
                 "INSERT INTO DebitP VALUES (201, 1000, 0, #1/31/2024#, 'Fabricii')",
                 "INSERT INTO DebitP VALUES (202, 300, 20, #1/31/2024#, 'Scolii')",
                 "INSERT INTO DebitP VALUES (203, -40, 0, #1/31/2024#, 'Spitalului')",
                 "INSERT INTO DebitP VALUES (204, 0, 0, #1/31/2024#, 'Nicaieri')",
             })
            LocalDb.Execute(QString::fromLatin1(sql), db::dbFailOnError);
        previousFormat = report::SetFormatFunction([](const Variant& v, const QString& f) { return FormatText(v, f); });
        form = new frmSoldAnalitic;
        form->Run();
    }
    void TearDown() override
    {
        delete form;
        report::SetFormatFunction(previousFormat);
        LocalDb.Close();
        LocalDb = db::Database();
    }

    void chooseClass(int clasa) { form->Selection->optTip[std::size_t(clasa)]->click(); }
    void individual(int clasa, const QString& code)
    {
        chooseClass(clasa);
        form->Selection->txtCod->setText(code);
        form->cmdCod->click();
    }
    void analytic(int clasa, const QString& codes = {})
    {
        chooseClass(clasa);
        form->chkCoduri->setChecked(!codes.isEmpty());
        form->txtCoduri->setText(codes);
        form->cmdAnalitic->click();
    }
    void synthetic(int clasa, int order = 0, const QString& codes = {}, bool valabil = false)
    {
        chooseClass(clasa);
        form->optOrdonare[order]->click();
        form->chkValabil->setChecked(valabil);
        form->chkCoduri->setChecked(!codes.isEmpty());
        form->txtCoduri->setText(codes);
        form->cmdSintetic->click();
    }
    int col(const QString& name) const
    {
        db::Recordset rs = form->DataControl->Recordset();
        for (int i = 0; i < rs.Fields().Count(); ++i)
            if (rs.Fields()[i].Name().compare(name, Qt::CaseInsensitive) == 0) return i;
        return -1;
    }
    // One column of the data rows (subtotal rows left out).
    QStringList column(const QString& name) const
    {
        QStringList out;
        const int c = col(name);
        for (int r = 1; r < form->msGrid->Rows(); ++r)
            if (!form->msGrid->IsSubtotal(r)) out << form->msGrid->TextMatrix(r, c);
        return out;
    }
    // The subtotal rows as "cell|cell|...", over the given columns.
    QStringList subtotals(std::initializer_list<QString> names) const
    {
        QStringList out;
        for (int r = 1; r < form->msGrid->Rows(); ++r) {
            if (!form->msGrid->IsSubtotal(r)) continue;
            QStringList cells;
            for (const QString& n : names)
                cells << form->msGrid->TextMatrix(r, col(n)).trimmed();
            out << cells.join(u'|');
        }
        return out;
    }

    FixedClock clock{QDateTime(QDate(2024, 3, 15), QTime(10, 30))};
    MessageRecorder boxes;
    QPointer<frmSoldAnalitic> form;
    report::FormatFunction previousFormat = nullptr;
};

// A run that fails for another customer leaves nothing of the previous
// customer under the new one's name, and nothing to print or export.
TEST_F(Balances, AFailedRunForAnotherCustomerClearsTheWindow)
{
    ui::SetErrorReporter([](const QString&, const QString&, int, const QString&) {});
    individual(0, "101");
    ASSERT_GT(form->msGrid->Rows(), 1);
    ASSERT_TRUE(form->ctToolBar1->ButtonEnabled(1));
    LocalDb.connection().exec(QStringLiteral("DROP TABLE DebitPriv"));
    individual(1, "201");
    test::InstallErrorReporter();
    EXPECT_LE(form->msGrid->Rows(), 1);
    EXPECT_EQ(form->lblNume->text(), "");
    EXPECT_EQ(form->TipSold(), 0);
    EXPECT_FALSE(form->ctToolBar1->ButtonEnabled(1));
    EXPECT_FALSE(form->ctToolBar1->ButtonEnabled(2));
    const int shown = int(boxes.boxes().size());
    form->ctToolBar1->Click(1); // print: nothing opens
    EXPECT_EQ(int(boxes.boxes().size()), shown);
}

TEST_F(Balances, IndividualViewFiltersZeroRowsAndCountsDaysToTheDueDate)
{
    individual(0, "101");
    EXPECT_EQ(form->TipSold(), 1);
    EXPECT_EQ(form->lblNume->text(), "101 - Primaverii 3");
    // ordered by billing month: 2023 is one group although split in the table
    EXPECT_EQ(column("Nr_Fct"), QStringList({"1001", "1003", "1002", "1005", "1006"}));
    EXPECT_EQ(column("Scadenta"), QStringList({"19.01.2024", "14.03.2024", "15.03.2024", "19.04.2024", "20.04.2024"}));
    EXPECT_EQ(column("Zile"), QStringList({"-56", "-1", "0", "35", "36"}));
    EXPECT_EQ(column("Luna").first(), "Noi");

    // Private customers: majorari alone does not keep a row.
    individual(1, "201");
    EXPECT_EQ(column("Nr_Fct"), QStringList({"5001"}));
    EXPECT_EQ(col("Subventie"), -1);
    // A tenant's invoices come from the associations' file.
    individual(2, "8000002");
    EXPECT_EQ(column("Nr_Fct"), QStringList({"4002"}));
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(Balances, IndividualSubtotalsPerYearAndTotal)
{
    individual(0, "101");
    ui::DataGrid* g = form->msGrid;
    EXPECT_EQ(subtotals({"An", "Val_Fct", "Achitari", "Subventie", "Supliment", "Sold"}),
              QStringList({"|800.00|100.00|50.00|10.00|660.00", "|400.00|0.00|20.00|0.00|400.00",
                           "TOTAL|1 200.00|100.00|70.00|10.00|1 060.00"}));
    const int last = g->Rows() - 1;
    EXPECT_EQ(g->Cell(ui::flexcpBackColor, last, col("Sold")).value<QColor>(), QColor(247, 92, 70));
    EXPECT_EQ(g->Cell(ui::flexcpForeColor, last, col("Sold")).value<QColor>(), QColor(Qt::white));
    int yearRow = 1;
    while (!g->IsSubtotal(yearRow)) ++yearRow;
    EXPECT_EQ(g->Cell(ui::flexcpBackColor, yearRow, col("Sold")).value<QColor>(), QColor(255, 222, 219));
    EXPECT_EQ(g->BackColorAlternate(), QColor(208, 221, 238));
    EXPECT_TRUE(g->MergeCol(0));
    EXPECT_FALSE(g->MergeCol(1));
    EXPECT_TRUE(g->ColHidden(col("data_fact")));
    EXPECT_TRUE(g->ColHidden(col("denumire")));
    EXPECT_NEAR(g->ColWidth(col("Supliment")), 1100, 15);
}

TEST_F(Balances, AnalyticCentraliserByClass)
{
    struct Case {
        int clasa;
        QString codes;
        QStringList invoices;
    } cases[] = {
        // 8000000 is in neither range
        {0, {}, {"1001", "1003", "1002", "1005", "1006", "2001"}},
        {2, {}, {"4001", "4002"}},
        {1, {}, {"5001", "5003", "5004"}},
        {3, {}, {"5001", "5003", "5004"}}, // Bugetari filter only the synthetic view
        {0, "102, 8000001", {"2001"}},
        {2, "8000001", {"4001"}},
    };
    for (const Case& c : cases) {
        analytic(c.clasa, c.codes);
        EXPECT_EQ(form->TipSold(), 3);
        EXPECT_EQ(column("Nr_Fct"), c.invoices) << c.clasa << " " << c.codes.toStdString();
    }
    // The code list leaves the individual view alone.
    chooseClass(0);
    form->chkCoduri->setChecked(true);
    form->txtCoduri->setText("102");
    form->Selection->txtCod->setText("101");
    form->cmdCod->click();
    EXPECT_EQ(column("Nr_Fct").size(), 5);
}

TEST_F(Balances, AnalyticSubtotalsPerCustomer)
{
    analytic(0);
    ui::DataGrid* g = form->msGrid;
    EXPECT_EQ(subtotals({"Cod", "Val_Fct", "Achitari", "Subventie", "Supliment", "Sold"}),
              QStringList({"101|1 200.00|100.00|70.00|10.00|1 060.00", "102|250.00|0.00|0.00|0.00|250.00"}));
    int first = 1;
    while (!g->IsSubtotal(first)) ++first;
    EXPECT_FALSE(g->Cell(ui::flexcpFontBold, first, col("Subventie")).toBool());
    EXPECT_TRUE(g->Cell(ui::flexcpFontBold, first, col("Supliment")).toBool());
    EXPECT_TRUE(g->Cell(ui::flexcpFontBold, first, col("Sold")).toBool());
    EXPECT_EQ(g->Cell(ui::flexcpBackColor, 0, 0).value<QColor>(), form->palette().color(QPalette::Window));
    EXPECT_TRUE(g->MergeCol(0));
    EXPECT_TRUE(g->MergeCol(1));
    EXPECT_FALSE(g->MergeCol(2));

    analytic(1);
    EXPECT_EQ(subtotals({"Cod", "Val_Fct", "Achitari", "Sold"}),
              QStringList({"201|1 000.00|0.00|1 000.00", "202|300.00|0.00|300.00", "203|80.00|120.00|-40.00"}));
}

TEST_F(Balances, SyntheticViewClassesFiltersAndOrderings)
{
    struct Case {
        int clasa, order;
        QString codes;
        bool valabil;
        QStringList codesShown;
    } cases[] = {
        {0, 0, {}, false, {"101", "102", "103"}},
        {0, 1, {}, false, {"101", "103", "102"}},
        {0, 2, {}, false, {"103", "102", "101"}},
        {0, 3, {}, false, {"102", "103", "101"}},
        {0, 4, {}, false, {"103", "101", "102"}},
        {0, 0, {}, true, {"101", "103"}},
        {0, 0, "103,101", false, {"101", "103"}},
        {1, 0, {}, false, {"201", "202", "203"}},
        {3, 0, {}, false, {"202", "203"}},
        {3, 0, {}, true, {"202"}},
        {2, 0, {}, false, {"8000001", "8000002"}},
    };
    for (const Case& c : cases) {
        synthetic(c.clasa, c.order, c.codes, c.valabil);
        EXPECT_EQ(form->TipSold(), 2);
        EXPECT_EQ(column("Cod"), c.codesShown) << c.clasa << " order " << c.order;
    }
    EXPECT_EQ(form->msGrid->Rows(), 3); // no totals added
    // A new ordering waits for the next run.
    form->optOrdonare[4]->click();
    EXPECT_EQ(column("Cod"), QStringList({"8000001", "8000002"}));
    EXPECT_EQ(form->Ordonare(), "ORDER BY B.denumire");
}

TEST_F(Balances, AMalformedCodeListIsRefused)
{
    synthetic(0);
    for (const QString& typed : {QStringLiteral("101) OR (1=1"), QStringLiteral("101,,102"), QStringLiteral("")}) {
        boxes.clear();
        form->chkCoduri->setChecked(true);
        form->txtCoduri->setText(typed);
        form->cmdAnalitic->click();
        form->cmdSintetic->click();
        ASSERT_EQ(boxes.boxes().size(), 2) << typed.toStdString();
        EXPECT_EQ(boxes.boxes()[0].title, "Eroare");
        EXPECT_EQ(boxes.boxes()[0].icon(), vbCritical);
    }
    EXPECT_EQ(form->TipSold(), 2); // the grid keeps its result
    EXPECT_EQ(collections::ParseCodeList(" 7 , 0012,9"), "7,12,9");
}

TEST_F(Balances, BalanceDateFollowsTheNetworkOption)
{
    folder.write("retea/serverfact/D/BAZEDATE/ACHITBUN/ASOC2002/SoldZi.dbf", "x");
    folder.write("retea/serverfact/D/BAZEDATE/ACHITBUN/LOCA2002/Debit.dbf", "x");
    folder.write("unitati/D/BAZEDATE/ACHITBUN/PRIV2002/Debit.dbf", "x");
    EXPECT_EQ(collections::BalanceFolder("DebitAsoc"), "\\\\serverfact\\D\\BAZEDATE\\ACHITBUN\\ASOC2002");
    EXPECT_EQ(form->lblData->text(), "Eroare"); // the associations' Debit.dbf is missing
    individual(2, "8000001");
    EXPECT_NE(form->lblData->text(), "Eroare");
    EXPECT_EQ(form->lblSodData->text(), "Informatii sold analitic ");
    synthetic(2);
    EXPECT_NE(form->lblData->text(), "Eroare");
    EXPECT_EQ(form->lblSodData->text(), "Informatii sold sintetic ");
    synthetic(1);
    EXPECT_EQ(form->lblData->text(), "Eroare");
    WriteIniValue("Retea", "Local", "Da");
    EXPECT_EQ(collections::BalanceFolder("DebitPriv"), "D:\\BAZEDATE\\ACHITBUN\\PRIV2002");
    synthetic(1);
    EXPECT_NE(form->lblData->text(), "Eroare");
    EXPECT_EQ(form->msGrid->Rows(), 4);
}

TEST_F(Balances, ClassCaptionsAndEmptyResults)
{
    chooseClass(3);
    EXPECT_EQ(form->cmdAnalitic->text(), "Centralizator  analitic  BUGETARI");
    EXPECT_EQ(form->cmdSintetic->text(), "Centralizator  sintetic  BUGETARI");
    EXPECT_EQ(ReportTitle, "BUGETARI");
    form->Selection->txtCod->setText("999");
    form->cmdCod->click();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, "Codul tastat nu exista");
    EXPECT_EQ(form->TipSold(), 0);
}

class BalanceReports : public Balances
{
protected:
    void SetUp() override
    {
        Balances::SetUp();
        previous = report::SetPreviewHost([this](report::ReportPreview* p) { previews.emplace_back(p); });
    }
    void TearDown() override
    {
        report::SetPreviewHost(previous);
        previews.clear();
        Balances::TearDown();
    }
    void press(int tool)
    {
        ASSERT_FALSE(previews.empty());
        for (QAction* a : previews.back()->toolBar()->actions())
            if (a->data().toInt() == tool) a->trigger();
    }
    // The report's text, checked against its reference file.
    void compare(const QString& name)
    {
        form->Report()->finish();
        press(5001);
        const QString pdf = folder.file("unitati/C/Export/" + ExportFileName + ".pdf");
        ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
        const QStringList pages = test::PdfPages(pdf);
        KALVOR_SKIP_WITHOUT_TOOL("pdftotext");
        QString got;
        for (const QString& line : pages.join(u'\f').split(u'\n'))
            got += line.trimmed() + u'\n';
        QFile reference(QStringLiteral(KALVOR_SOURCE_DIR "/tests/collections/") + name + ".txt");
        const QString expected = reference.open(QIODevice::ReadOnly) ? QString::fromUtf8(reference.readAll()) : QString();
        if (got != expected) {
            QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
            QFile out(QStringLiteral(KALVOR_GALLERY_DIR "/") + name + ".txt");
            if (out.open(QIODevice::WriteOnly)) out.write(got.toUtf8());
        }
        EXPECT_EQ(got, expected);
    }

    report::PreviewHost previous;
    std::vector<std::unique_ptr<report::ReportPreview>> previews;
};

TEST_F(BalanceReports, NothingToPrintOrExportBeforeARun)
{
    form->ctToolBar1->Click(1);
    form->ctToolBar1->Click(2);
    EXPECT_TRUE(previews.empty());
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(BalanceReports, IndividualReportAndItsTwoExportBoxes)
{
    individual(0, "101");
    form->ctToolBar1->Click(1);
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(ExportFileName, "SoldAnalitic_101_15.03.2024");
    EXPECT_NE(dynamic_cast<collections::rapSoldAnaliticIndividual*>(form->Report()), nullptr);
    compare("rapSoldAnaliticIndividual");
    press(5003);
    EXPECT_TRUE(QFile::exists(folder.file("unitati/C/Export/SoldAnalitic_101_15.03.2024.xlsx")));
    ASSERT_EQ(boxes.boxes().size(), 2);
    EXPECT_EQ(boxes.boxes()[0].title, "Export raport");
    EXPECT_EQ(boxes.boxes()[0].text,
              "Raportul a fost exportat in:\nC:\\Export\\\ncu numele : SoldAnalitic_101_15.03.2024.pdf");
    EXPECT_EQ(boxes.boxes()[1].text, "Raportul a fost exportat in:\nC:\\Export\\\nSoldAnalitic_101_15.03.2024");
}

// The individual report's file takes the number the box's text starts with,
// so no typed text reaches the path; an empty box writes no file.
TEST_F(BalanceReports, IndividualFileNameFromTheCodeInTheBox)
{
    struct Case {
        const char* typed;
        const char* file;
    };
    const Case cases[] = {
        {" 101", "SoldAnalitic_101_15.03.2024"},
        {"101 abc", "SoldAnalitic_101_15.03.2024"},
        {"\\..\\..\\x", "SoldAnalitic_0_15.03.2024"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        individual(0, "101");
        form->Selection->txtCod->setFocus();
        form->Selection->txtCod->selectAll();
        QTest::keyClicks(form->Selection->txtCod, QString::fromLatin1(c.typed));
        form->ctToolBar1->Click(1);
        EXPECT_EQ(ExportFileName, QString::fromLatin1(c.file));
        form->Report()->finish();
        press(5001);
        EXPECT_TRUE(QFile::exists(folder.file("unitati/C/Export/" + QString::fromLatin1(c.file) + ".pdf")));
    }

    individual(0, "101");
    const std::size_t shown = previews.size();
    ExportFileName.clear();
    form->Selection->txtCod->setFocus();
    form->Selection->txtCod->selectAll();
    QTest::keyClick(form->Selection->txtCod, Qt::Key_Delete);
    boxes.clear();
    form->ctToolBar1->Click(1);
    EXPECT_EQ(previews.size(), shown);
    EXPECT_TRUE(ExportFileName.isEmpty());
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, "Nu ati introdus codul abonatului");
    EXPECT_EQ(boxes.boxes()[0].icon(), vbCritical);
}

TEST_F(BalanceReports, CentraliserAndSyntheticReports)
{
    analytic(0);
    form->ctToolBar1->Click(1);
    EXPECT_EQ(ExportFileName, "CentralizatorSoldAnalitic_ASOCIATII_15.03.2024");
    compare("rapSoldAnaliticCentralizator");
    synthetic(3);
    form->ctToolBar1->Click(1);
    EXPECT_EQ(ExportFileName, "CentralizatorSoldSintetic_BUGETARI_15.03.2024");
    compare("rapSoldSintetic");
}

TEST_F(BalanceReports, ExportOpensTheDialogOnTheGridsRows)
{
    synthetic(1);
    form->ctToolBar1->Click(2);
    frmDatabaseExport* exporter = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* d = dynamic_cast<frmDatabaseExport*>(w)) exporter = d;
    ASSERT_NE(exporter, nullptr);
    EXPECT_EQ(exporter->oRsExport.RecordCount(), 3);
    exporter->close();
}

TEST_F(BalanceReports, AFailedExportShowsNoSuccessBox)
{
    individual(0, "101");
    form->ctToolBar1->Click(1);
    QDir().mkpath(folder.file("unitati/C/Export/" + ExportFileName + ".pdf"));
    form->Report()->finish();
    press(5001);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].icon(), vbCritical);
}

} // namespace
