// The penalty window on a small fixture: the two searches with their own
// dates, the grid in front, the invoices a receipt paid, the TOTAL rows,
// the boxes of both code boxes and the two reports.
#include "collections/customerselection.h"
#include "collections/frmMajorari.h"
#include "collections/rapMajorari.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/toolbar.h"
#include "tests/collections/collectionsfixture.h"
#include "tests/common/handon.h"
#include "tests/common/userinput.h"
#include "tests/common/waitwindow.h"
#include "tests/report/reporttestutil.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace kalvor;
using collections::frmMajorari;

namespace
{

class Penalties : public test::ReceiptsFixture
{
protected:
    void SetUp() override
    {
        ReceiptsFixture::SetUp();
        for (const char* c : {"Asoc", "Priv", "Loca"})
            LocalDb.connection().exec(QStringLiteral("CREATE TABLE Majorari%1 (Cod_Abon DOUBLE, Nr_Fact DOUBLE,"
                                                     " Data_Fact DATETIME, Penalit DOUBLE, Achitat DOUBLE,"
                                                     " Ramas DOUBLE);")
                                          .arg(QLatin1String(c)));
        for (const char* sql : {
                 "INSERT INTO MajorariAsoc VALUES (101, 7101, #10/31/2023#, 1234.5, 1.5, 1233)",
                 "INSERT INTO MajorariAsoc VALUES (101, 7102, #11/30/2023#, 2.25, 2.25, 0)",
                 "INSERT INTO MajorariAsoc VALUES (101, 7103, #11/30/2023#, 10, 10, 0)",
                 "INSERT INTO MajorariAsoc VALUES (101, 7001, #2/29/2024#, 12.3, 12.3, 0)",
                 "INSERT INTO MajorariAsoc VALUES (102, 7201, #2/29/2024#, 40, 0, 40)",
                 "INSERT INTO MajorariPriv VALUES (201, 6101, #1/31/2024#, 99.9, 50, 49.9)",
                 // one penalty receipt of 2023 paying three invoices
                 "INSERT INTO ChitanteMajorariAsoc VALUES (101, #12/20/2023#, 910, 'CH', 1.5, 7101, #10/31/2023#)",
                 "INSERT INTO ChitanteMajorariAsoc VALUES (101, #12/20/2023#, 910, 'CH', 2.25, 7102, #11/30/2023#)",
                 "INSERT INTO ChitanteMajorariAsoc VALUES (101, #12/20/2023#, 910, 'CH', 10, 7103, #11/30/2023#)",
                 "INSERT INTO ChitanteMajorariPriv VALUES (201, #2/10/2024#, 920, 'OP', 50, 6101, #1/31/2024#)",
             })
            LocalDb.Execute(QString::fromLatin1(sql), db::dbFailOnError);
        form = new frmMajorari;
        form->Run();
    }
    void TearDown() override
    {
        delete form;
        ReceiptsFixture::TearDown();
    }

    // The data rows' cells from column `from` on, joined with '|'.
    static QStringList rows(ui::DataGrid* grid, int from = 1)
    {
        QStringList out;
        for (int r = 1; r < grid->Rows(); ++r) {
            if (grid->IsSubtotal(r)) continue;
            QStringList cells;
            for (int c = from; c < grid->Cols(); ++c)
                cells << grid->TextMatrix(r, c);
            out << cells.join(u'|');
        }
        return out;
    }
    // The last row's cells when it is the TOTAL row, else empty.
    static QString total(ui::DataGrid* grid)
    {
        const int last = grid->Rows() - 1;
        if (last < 1 || !grid->IsSubtotal(last)) return {};
        QStringList cells;
        for (int c = 0; c < grid->Cols(); ++c)
            cells << grid->TextMatrix(last, c);
        return cells.join(u'|');
    }
    void period(int option, int year = 0)
    {
        form->optPerioada[option]->click();
        if (year) {
            const int i = form->cmbAnul->findData(year);
            form->cmbAnul->setCurrentIndex(i);
            Q_EMIT form->cmbAnul->activated(i);
        }
    }
    void invoices(int clasa, const QString& code)
    {
        form->Selection->optTip[std::size_t(clasa)]->click();
        form->Selection->txtCod->setText(code);
        form->cmdCod->click();
    }
    void receipts(int clasa, const QString& code)
    {
        form->Selection->optTip[std::size_t(clasa)]->click();
        form->txtNumar->setText(code);
        form->cmdChitanta->click();
    }
    void openReceipt(int row)
    {
        form->msGridChitante->SetRow(row);
        form->msGridChitante->SetCol(1);
        form->ShowInvoicesPaid();
    }

    QPointer<frmMajorari> form;
};

TEST_F(Penalties, LoadDefaults)
{
    EXPECT_EQ(form->windowTitle(), "Majorari Asociatii si Privati");
    EXPECT_EQ(form->cmbAnul->itemData(0).toInt(), 1999);
    EXPECT_EQ(form->cmbAnul->currentData().toInt(), 2024);
    EXPECT_TRUE(form->optPerioada[0]->isChecked());
    EXPECT_FALSE(form->cmbAnul->isEnabled());
    EXPECT_TRUE(form->Selection->optTip[0]->isChecked());
    EXPECT_TRUE(form->GridCH->isHidden());
    EXPECT_EQ(form->msGrid->geometry(), form->msGridChitante->geometry());
    EXPECT_EQ(form->ReceiptsTable(), "ChitanteMajorariAsoc");
}

// "Toate" ignores the year; "Anul" filters invoices on Data_Fact and
// receipts on data_doc.
TEST_F(Penalties, PeriodFiltersEachTableOnItsOwnDate)
{
    struct Case {
        int option, year;
        QStringList invoices, receipts; // numbers
    };
    const Case cases[] = {
        {0, 2023, {"7101", "7102", "7103", "7001"}, {"910", "900", "901", "905"}},
        {1, 2023, {"7101", "7102", "7103"}, {"910"}},
        {1, 2024, {"7001"}, {"900", "901", "905"}},
        {1, 2022, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option * 10000 + c.year);
        period(c.option, c.year);
        invoices(0, "101");
        receipts(0, "101");
        QStringList inv, rec;
        for (const QString& r : rows(form->msGrid))
            inv << r.section(u'|', 0, 0);
        for (const QString& r : rows(form->msGridChitante))
            rec << r.section(u'|', 1, 1);
        EXPECT_EQ(inv, c.invoices);
        EXPECT_EQ(rec, c.receipts);
    }
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(Penalties, TotalRowsAndGridLayout)
{
    invoices(0, "101");
    EXPECT_TRUE(form->msGrid->ColHidden(0));
    EXPECT_EQ(rows(form->msGrid).first(), "7101|31.10.2023|1234.5|1.5|1233");
    EXPECT_EQ(total(form->msGrid), "|TOTAL||1259.05|26.05|1233");

    receipts(0, "101");
    EXPECT_TRUE(form->msGridChitante->ColHidden(0));
    EXPECT_EQ(rows(form->msGridChitante).first(), "CH|910|20.12.2023|13.75");
    EXPECT_EQ(total(form->msGridChitante), "|TOTAL|||34.05");

    openReceipt(1);
    EXPECT_EQ(rows(form->GridCH, 0), QStringList({"7101|31.10.2023|1.5", "7102|30.11.2023|2.25",
                                                   "7103|30.11.2023|10"}));
    EXPECT_EQ(total(form->GridCH), "TOTAL||13.75");
}

// Invoices of A then receipts of B: both grids keep their rows, the one
// loaded last in front, each report headed by its own customer; a class
// change empties both boxes and the look-up still reads the last table.
TEST_F(Penalties, TwoCustomersTwoGridsAndTheFrontGrid)
{
    invoices(0, "101");
    EXPECT_EQ(form->FrontGrid(), form->msGrid);
    receipts(1, "201");
    EXPECT_EQ(form->FrontGrid(), form->msGridChitante);
    EXPECT_EQ(form->lblNume->text(), "201 - Termo Serv SRL");
    EXPECT_EQ(rows(form->msGrid).size(), 4);
    EXPECT_EQ(rows(form->msGridChitante), QStringList({"OP|920|10.02.2024|50"}));
    EXPECT_EQ(form->txtNumar->text(), "201");
    EXPECT_TRUE(form->Selection->txtCod->text().isEmpty()); // the class change

    form->Selection->optTip[2]->click();
    EXPECT_TRUE(form->Selection->txtCod->text().isEmpty());
    EXPECT_TRUE(form->txtNumar->text().isEmpty());
    EXPECT_EQ(rows(form->msGridChitante).size(), 1);
    openReceipt(1);
    EXPECT_EQ(form->ReceiptsTable(), "ChitanteMajorariPriv");
    EXPECT_EQ(rows(form->GridCH, 0), QStringList({"6101|31.01.2024|50"}));
    EXPECT_FALSE(form->GridCH->isHidden());
    EXPECT_EQ(form->msGridChitante->height(), 4325 / 15);

    // Another cell hides the look-up again.
    form->msGridChitante->SetRow(2);
    EXPECT_TRUE(form->GridCH->isHidden());
    EXPECT_EQ(form->msGridChitante->height(), 5625 / 15);

    // The TOTAL row holds no receipt.
    openReceipt(2);
    EXPECT_TRUE(form->GridCH->isHidden());

    // An invoices search brings its grid back in front.
    invoices(0, "102");
    EXPECT_EQ(form->FrontGrid(), form->msGrid);
}

// A double-click on a penalty receipt, and a click on another receipt that
// comes while the invoices it paid load: the load shrinks the list under the
// click to show them, so the click, aimed at the list as it stood, is
// dropped; the user's next click moves on and hides them as any move does,
// and the next double-click shows the invoices of the receipt clicked.
TEST_F(Penalties, AClickWhileTheInvoicesLoadIsDroppedAndTheNextActs)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    form->activateWindow();
    receipts(0, "101");
    // Customer 101: rows 1, 2 and 4 are receipt 910, which paid three
    // invoices, 900 and 905.
    const QMap<QString, QStringList> paid = {
        {"910", {"7101|31.10.2023|1.5", "7102|30.11.2023|2.25", "7103|30.11.2023|10", "TOTAL||13.75"}},
        {"900", {"7001|29.02.2024|12.3", "TOTAL||12.3"}},
        {"905", {"7003|31.03.2024|3", "TOTAL||3"}},
    };
    // GridCH's rows, its TOTAL row included.
    const auto invoicesShown = [&] {
        QStringList out;
        for (int r = 1; r < form->GridCH->Rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < form->GridCH->Cols(); ++c)
                cells << form->GridCH->TextMatrix(r, c);
            out << cells.join(u'|');
        }
        return out;
    };
    const auto doubleClick = [&](int row) {
        const QPoint at =
            form->msGridChitante->visualRect(form->msGridChitante->model()->index(row - 1, 2)).center();
        QTest::mouseDClick(form->msGridChitante->viewport(), Qt::LeftButton, {}, at);
    };
    const struct {
        int first, second; // grid rows
        const char *firstReceipt, *secondReceipt;
    } cases[] = {{1, 2, "910", "900"}, {4, 1, "905", "910"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 then %2").arg(c.firstReceipt, c.secondReceipt).toStdString());
        ASSERT_EQ(form->msGridChitante->TextMatrix(c.first, 2), c.firstReceipt);
        ASSERT_EQ(form->msGridChitante->TextMatrix(c.second, 2), c.secondReceipt);
        test::ClickGridRow(form->msGridChitante, c.first);
        test::PostGridRowClick(form->msGridChitante, c.second);
        doubleClick(c.first);
        test::HandOnHeldInput();
        EXPECT_EQ(form->msGridChitante->Row(), c.first);
        EXPECT_FALSE(form->GridCH->isHidden());
        EXPECT_EQ(invoicesShown(), paid[c.firstReceipt]);
        test::ClickGridRow(form->msGridChitante, c.second);
        EXPECT_EQ(form->msGridChitante->Row(), c.second);
        EXPECT_TRUE(form->GridCH->isHidden());
        EXPECT_EQ(form->msGridChitante->height(), 5625 / 15);

        doubleClick(c.second);
        test::HandOnHeldInput();
        EXPECT_EQ(form->msGridChitante->Row(), c.second);
        EXPECT_FALSE(form->GridCH->isHidden());
        EXPECT_EQ(form->msGridChitante->height(), 4325 / 15);
        EXPECT_EQ(invoicesShown(), paid[c.secondReceipt]);
    }
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

// A search and a look-up whose queries fail show their boxes with the wait
// window closed; the window then takes the user's input at once, and the
// next look-up shows the invoices of its receipt.
TEST_F(Penalties, AFailedQueryClosesTheWaitWindowBeforeItsBox)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    form->activateWindow();
    receipts(0, "101");
    {
        const test::ExpectErrorBoxes reported; // the missing table's boxes
        const test::WaitWindowAtBoxes waitWindow;
        LocalDb.connection().exec(QStringLiteral("ALTER TABLE ChitanteMajorariAsoc RENAME TO Away"));
        // The event loop runs between the user's actions.
        test::ClickGridRow(form->msGridChitante, 1, true);
        test::HandOnHeldInput();
        invoices(0, "101");
        test::HandOnHeldInput();
        receipts(0, "101");
        test::HandOnHeldInput();
        LocalDb.connection().exec(QStringLiteral("ALTER TABLE Away RENAME TO ChitanteMajorariAsoc"));
        LocalDb.connection().exec(QStringLiteral("ALTER TABLE MajorariAsoc RENAME TO Away"));
        invoices(0, "101");
        LocalDb.connection().exec(QStringLiteral("ALTER TABLE Away RENAME TO MajorariAsoc"));
        QStringList procedures;
        for (const MessageBoxRequest& b : boxes.boxes())
            procedures << b.text.section(QStringLiteral("Procedura: "), 1).section(u'\r', 0, 0);
        EXPECT_EQ(procedures, (QStringList{"msGridChitante_DblClick", "cmdChitanta_Click", "cmdCod_Click"}));
        EXPECT_EQ(waitWindow.open(), (QList<bool>{false, false, false}));
    }
    EXPECT_FALSE(test::WaitWindowOpen());
    EXPECT_FALSE(ui::IsBusy());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    receipts(0, "101");
    test::ClickGridRow(form->msGridChitante, 2, true);
    EXPECT_FALSE(form->GridCH->isHidden());
    EXPECT_EQ(rows(form->GridCH, 0), QStringList{"7001|29.02.2024|12.3"});
    EXPECT_EQ(total(form->GridCH), "TOTAL||12.3");
}

TEST_F(Penalties, BoxesForAnEmptyAndAnUnknownCodeInBothBoxes)
{
    invoices(0, "101");
    receipts(0, "101");
    struct Case {
        bool receiptsBox;
        QString code, message;
    };
    const Case cases[] = {
        {false, "", "Nu ati introdus codul abonatului"},
        {false, "999", "Codul tastat nu exista"},
        {true, "", "Nu ati introdus codul abonatului"},
        {true, "999", "Codul tastat nu exista"},
        {true, "1 OR 1=1", "Codul tastat nu exista"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        boxes.clear();
        if (c.receiptsBox)
            receipts(0, c.code);
        else
            invoices(0, c.code);
        ASSERT_EQ(boxes.boxes().size(), 1);
        EXPECT_EQ(boxes.boxes()[0].text, c.message);
        EXPECT_EQ(boxes.boxes()[0].title, "Eroare");
        EXPECT_EQ(boxes.boxes()[0].icon(), vbCritical);
    }
    // The grids keep their rows.
    EXPECT_EQ(rows(form->msGrid).size(), 4);
    EXPECT_EQ(rows(form->msGridChitante).size(), 4);
}

class PenaltyReports : public Penalties
{
protected:
    void SetUp() override
    {
        Penalties::SetUp();
        previous = report::SetPreviewHost([this](report::ReportPreview* p) { previews.emplace_back(p); });
    }
    void TearDown() override
    {
        report::SetPreviewHost(previous);
        previews.clear();
        Penalties::TearDown();
    }
    // Writes the shown report as PDF and answers its text, lines trimmed.
    QString pdfText()
    {
        return test::PdfToolText(*form->Report(), *previews.back(), folder.file("unitati/C/Export/Raport.pdf"));
    }
    void expectReference(const QString& got, const QString& name)
    {
        KALVOR_SKIP_WITHOUT_TOOL("pdftotext");
        test::ExpectCollectionsReference(got, name);
    }

    report::PreviewHost previous;
    std::vector<std::unique_ptr<report::ReportPreview>> previews;
};

TEST_F(PenaltyReports, EachReportPrintsItsGridUnderItsOwnCustomer)
{
    // Nothing before a search.
    form->ctToolBar1->Click(1);
    form->ctToolBar2->Click(1);
    EXPECT_TRUE(previews.empty());

    invoices(0, "101");
    receipts(1, "201");
    form->ctToolBar1->Click(1);
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(form->Report()->zoom(), 100);
    const QString invoicesText = pdfText();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, "Export raport");
    form->ctToolBar2->Click(1);
    ASSERT_EQ(previews.size(), 2u);
    const QString receiptsText = pdfText();
    expectReference(invoicesText, QStringLiteral("rapMajorari.txt"));
    expectReference(receiptsText, QStringLiteral("rapChitanteMajorari.txt"));
}

} // namespace
