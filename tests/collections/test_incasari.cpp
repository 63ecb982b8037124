// The receipts window on a small three-class fixture: the searches, the
// TOTAL row, the invoices a receipt paid, the boxes and the report.
#include "app/modReport.h"
#include "collections/customerselection.h"
#include "collections/frmIncasari.h"
#include "collections/rapFisaAnalitica.h"
#include "collections/rapIncasari.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dropdate.h"
#include "platform/ui/toolbar.h"
#include "tests/collections/collectionsfixture.h"
#include "tests/common/handon.h"
#include "tests/common/userinput.h"
#include "tests/common/waitwindow.h"
#include "tests/report/reporttestutil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QAction>
#include <QToolBar>

using namespace kalvor;
using collections::frmIncasari;

namespace
{

QString Text(const Variant& v)
{
    return v.isNull() || v.isEmpty() ? QString() : CStr(v);
}

class Receipts : public test::ReceiptsFixture
{
protected:
    void SetUp() override
    {
        ReceiptsFixture::SetUp();
        form = new frmIncasari;
        form->Run();
    }
    void TearDown() override
    {
        delete form;
        ReceiptsFixture::TearDown();
    }

    // The grid's data rows as "number|date|col2|col3|code|type|count".
    QStringList rows() const
    {
        QStringList out;
        for (int r = 1; r < form->msGrid->Rows(); ++r) {
            if (form->msGrid->IsSubtotal(r)) continue;
            QStringList cells;
            for (int c = 0; c < form->msGrid->Cols(); ++c)
                cells << form->msGrid->TextMatrix(r, c);
            out << cells.join(u'|');
        }
        return out;
    }
    // The TOTAL row's caption and sums; empty when there is none.
    QString total() const
    {
        const int last = form->msGrid->Rows() - 1;
        if (last < 1 || !form->msGrid->IsSubtotal(last)) return {};
        return form->msGrid->TextMatrix(last, 0) + u'|' + form->msGrid->TextMatrix(last, 2) + u'|' +
               form->msGrid->TextMatrix(last, 3);
    }
    void searchCustomer(int clasa, const QString& code)
    {
        form->Selection->optTip[std::size_t(clasa)]->click();
        form->Selection->txtCod->setText(code);
        form->cmdCod->click();
    }
    void searchNumber(int clasa, int kind, const QString& number)
    {
        form->Selection->optTip[std::size_t(clasa)]->click();
        form->optTipFactura[kind]->click();
        form->txtNumar->setText(number);
        form->cmdChitanta->click();
    }
    void selectRow(int row)
    {
        form->msGrid->SetRow(row);
        form->msGrid->SetCol(0);
    }
    QStringList invoiceRows() const
    {
        QStringList out;
        db::Recordset rs = form->DataChitanta->Recordset();
        QStringList names;
        for (int i = 0; i < rs.Fields().Count(); ++i)
            names << rs.Fields()[i].Name();
        out << names.join(u'|');
        if (rs.RecordCount() == 0) return out;
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
            QStringList cells;
            for (int i = 0; i < rs.Fields().Count(); ++i)
                cells << Text(rs.Fields()[i].Value());
            out << cells.join(u'|');
        }
        return out;
    }

    QPointer<frmIncasari> form;
};

TEST_F(Receipts, LoadAndActivationDefaults)
{
    EXPECT_EQ(form->windowTitle(), "Chitante abonati");
    EXPECT_EQ(form->cmbLuna->currentData().toInt(), 3);
    EXPECT_EQ(form->cmbLuna->currentText(), "Martie");
    EXPECT_EQ(form->cmbAnul->currentData().toInt(), 2024);
    EXPECT_EQ(form->cmbAnul->itemData(0).toInt(), 2002);
    EXPECT_EQ(form->cmbStart->Text(), "01.03.2024");
    EXPECT_EQ(form->cmbStop->Text(), "31.03.2024");
    EXPECT_TRUE(form->optPerioada[0]->isChecked());
    EXPECT_TRUE(form->cmbLuna->isEnabled());
    EXPECT_FALSE(form->cmbStart->isEnabled());
    EXPECT_TRUE(form->Selection->optTip[0]->isChecked());
    EXPECT_TRUE(form->chkPlati->isChecked());
    EXPECT_TRUE(form->optTipFactura[0]->isChecked());
    EXPECT_TRUE(form->GridCH->isHidden());
    EXPECT_EQ(form->msGrid->height(), 5625 / 15);
}

// Each date kind lists the energy and the penalty receipts of the customer
// once per half, notes included or left out, with the TOTAL row.
TEST_F(Receipts, SearchByCustomerForEachDateKind)
{
    struct Case {
        int kind;
        bool withNotes;
        QStringList numbers; // energy half first, each half by date
        QString total;
    };
    const Case cases[] = {
        {0, true, {"500", "501", "502", "503", "900", "901"}, "TOTAL|380.50|17.30"},
        {0, false, {"500", "501", "503", "900"}, "TOTAL|350.50|12.30"},
        {1, true, {"500", "501", "502", "503", "510", "900", "901", "905"}, "TOTAL|455.75|20.30"},
        {2, true, {"501", "502", "503", "510", "901"}, "TOTAL|305.25|5.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind * 10 + c.withNotes);
        form->optPerioada[c.kind]->click();
        if (c.kind == 2) {
            form->cmbStart->SetText("20.03.2024");
            form->cmbStop->SetText("05.04.2024");
        }
        form->chkPlati->setChecked(c.withNotes);
        searchCustomer(0, "101");
        QStringList numbers;
        for (const QString& r : rows())
            numbers << r.section(u'|', 0, 0);
        EXPECT_EQ(numbers, c.numbers);
        EXPECT_EQ(total(), c.total);
        EXPECT_EQ(form->lblNume->text(), "101 - Primaverii 3");
    }
    // A row of each half, as the grid shows it.
    form->optPerioada[0]->click();
    form->chkPlati->setChecked(true);
    searchCustomer(0, "101");
    EXPECT_EQ(rows()[0], "500|05.03.2024|150.5|0|101|CH|2");
    EXPECT_EQ(rows()[4], "900|12.03.2024|0|12.3|101|CH|1");
    EXPECT_TRUE(boxes.boxes().isEmpty());

    // Other classes read their own tables; a month without receipts has no TOTAL row.
    searchCustomer(1, "201");
    EXPECT_EQ(rows(), QStringList{"500|05.03.2024|999.99|0|201|CH|1"});
    searchCustomer(2, "301 ");
    EXPECT_EQ(rows(), QStringList{"42|07.03.2024|45|0|301|CH|1"});
    searchCustomer(0, "102");
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(total(), "");
}

// Typed text reaches the SQL only as the number it begins with.
TEST_F(Receipts, TypedTextIsReadAsItsLeadingNumber)
{
    searchCustomer(0, "101' OR '1'='1");
    EXPECT_EQ(rows().size(), 6);
    EXPECT_EQ(form->lblNume->text(), "101 - Primaverii 3");
    searchNumber(0, 0, "777 OR 1=1");
    EXPECT_EQ(rows().size(), 2);
    EXPECT_EQ(collections::PlainNumber(collections::CodeValue(" 1 2abc")), "12");
    EXPECT_EQ(collections::PlainNumber(collections::CodeValue("12.5")), "12.5");
    EXPECT_EQ(collections::PlainNumber(collections::CodeValue("abc")), "0");
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(Receipts, SearchByNumberConvertsOldLeiAndAClickShowsTheName)
{
    searchCustomer(0, "101");
    searchNumber(0, 0, "777");
    EXPECT_EQ(form->SearchMode(), 1);
    EXPECT_EQ(form->msGrid->TextMatrix(0, 3), "SumaDenominata");
    EXPECT_EQ(rows(), (QStringList{"777|30.06.2005|1234567|123.46|102|CH|1",
                                   "777|01.07.2005|88.4|88.4|102|CH|1"}));
    EXPECT_EQ(total(), "");
    EXPECT_EQ(form->lblNume->text(), "");

    // Mode 1: a click shows the row's name alone.
    QTest::mouseClick(form->msGrid->viewport(), Qt::LeftButton, {},
                      form->msGrid->visualRect(form->msGrid->model()->index(0, 0)).center());
    EXPECT_EQ(form->lblNume->text(), "Unirii 7");
    // Mode 0: a click changes nothing.
    searchCustomer(0, "101");
    QTest::mouseClick(form->msGrid->viewport(), Qt::LeftButton, {},
                      form->msGrid->visualRect(form->msGrid->model()->index(1, 0)).center());
    EXPECT_EQ(form->lblNume->text(), "101 - Primaverii 3");

    // Penalty receipts by number; a number without receipts gives an empty grid.
    searchNumber(0, 1, "900");
    EXPECT_EQ(rows(), QStringList{"900|12.03.2024|12.3|12.3|101|CH|1"});
    searchNumber(0, 0, "4242");
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(Receipts, InvoicesPaidByAReceipt)
{
    searchCustomer(0, "101");
    struct Case {
        int row;
        QStringList invoices;
    };
    const QString full = "Tip|Suma|NumarFactura|DataFactura|Casier|Borderou";
    const QString shortList = "Tip|Suma|NumarFactura|DataFactura";
    const Case cases[] = {
        {1, {full, "CH|100|9001|31.01.2024|POP MARIA|651", "CH|50.5|9002|29.02.2024|POP MARIA|651"}},
        {2, {full, "OP|200|9003|29.02.2024|-BANCA-|"}},
        {5, {shortList, "CH|12.3|7001|29.02.2024"}},
        {4, {shortList}}, // an energy receipt summing 0 is looked for among the penalties
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        selectRow(c.row);
        Q_EMIT form->msGrid->DblClick();
        EXPECT_FALSE(form->GridCH->isHidden());
        EXPECT_EQ(form->msGrid->height(), 3315 / 15);
        EXPECT_EQ(invoiceRows(), c.invoices);
    }
    // Another current cell gives the grid its height back.
    selectRow(3);
    EXPECT_TRUE(form->GridCH->isHidden());
    EXPECT_EQ(form->msGrid->height(), 5625 / 15);

    // Enter opens the receipt too; on the TOTAL row it does nothing.
    QTest::keyClick(form->msGrid, Qt::Key_Return);
    EXPECT_FALSE(form->GridCH->isHidden());
    EXPECT_EQ(invoiceRows(), (QStringList{full, "NC|30|9003|29.02.2024||"}));
    selectRow(form->msGrid->Rows() - 1);
    EXPECT_TRUE(form->GridCH->isHidden());
    Q_EMIT form->msGrid->DblClick();
    EXPECT_TRUE(form->GridCH->isHidden());

    // The tables are those of the search that filled the grid, whatever the
    // options show now.
    searchNumber(0, 1, "900");
    form->optTipFactura[0]->click();
    form->Selection->optTip[1]->click();
    selectRow(1);
    Q_EMIT form->msGrid->DblClick();
    EXPECT_EQ(invoiceRows(), (QStringList{shortList, "CH|12.3|7001|29.02.2024"}));
}

// Enter or a double-click on a receipt, and a click on another receipt that
// comes while the invoices it paid load: the load shrinks the list under the
// click to show them, so the click, aimed at the list as it stood, is
// dropped; the user's next click moves on and hides them as any move does,
// and the next Enter or double-click shows the invoices of the receipt
// clicked.
TEST_F(Receipts, AClickWhileTheInvoicesLoadIsDroppedAndTheNextActs)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    form->activateWindow();
    searchCustomer(0, "101");
    const QString full = "Tip|Suma|NumarFactura|DataFactura|Casier|Borderou";
    const QString shortList = "Tip|Suma|NumarFactura|DataFactura";
    // March 2024 of customer 101: rows 1, 2 and 5 are receipt 500, which paid
    // two invoices, 501, paid by bank, and the penalty receipt 900.
    const QMap<QString, QStringList> paid = {
        {"500", {full, "CH|100|9001|31.01.2024|POP MARIA|651", "CH|50.5|9002|29.02.2024|POP MARIA|651"}},
        {"501", {full, "OP|200|9003|29.02.2024|-BANCA-|"}},
        {"900", {shortList, "CH|12.3|7001|29.02.2024"}},
    };
    struct Case {
        bool doubleClick;
        int first, second; // grid rows
        const char *firstReceipt, *secondReceipt;
    };
    const Case cases[] = {
        {false, 1, 2, "500", "501"},
        {true, 1, 2, "500", "501"},
        {false, 5, 1, "900", "500"},
        {true, 2, 5, "501", "900"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 on %2, click on %3")
                         .arg(c.doubleClick ? "double-click" : "Enter", c.firstReceipt, c.secondReceipt)
                         .toStdString());
        ASSERT_EQ(form->msGrid->TextMatrix(c.first, 0), c.firstReceipt);
        ASSERT_EQ(form->msGrid->TextMatrix(c.second, 0), c.secondReceipt);
        // On the row already current, as the user's gesture reaches it.
        const auto open = [&](int row) {
            if (c.doubleClick) {
                const QPoint at = form->msGrid->visualRect(form->msGrid->model()->index(row - 1, 0)).center();
                QTest::mouseDClick(form->msGrid->viewport(), Qt::LeftButton, {}, at);
            } else {
                QTest::keyClick(form->msGrid, Qt::Key_Return);
            }
        };
        test::ClickGridRow(form->msGrid, c.first);
        test::PostGridRowClick(form->msGrid, c.second);
        open(c.first);
        test::HandOnHeldInput();
        EXPECT_EQ(form->msGrid->Row(), c.first);
        EXPECT_FALSE(form->GridCH->isHidden());
        EXPECT_EQ(invoiceRows(), paid[c.firstReceipt]);
        test::ClickGridRow(form->msGrid, c.second);
        EXPECT_EQ(form->msGrid->Row(), c.second);
        EXPECT_TRUE(form->GridCH->isHidden());
        EXPECT_EQ(form->msGrid->height(), 5625 / 15);

        open(c.second);
        test::HandOnHeldInput();
        EXPECT_EQ(form->msGrid->Row(), c.second);
        EXPECT_FALSE(form->GridCH->isHidden());
        EXPECT_EQ(form->msGrid->height(), 3315 / 15);
        EXPECT_EQ(invoiceRows(), paid[c.secondReceipt]);
    }
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

// A look-up and searches whose queries fail show their boxes with the wait
// window closed; the window then takes the user's input at once, and the
// next look-up shows the invoices of its receipt.
TEST_F(Receipts, AFailedQueryClosesTheWaitWindowBeforeItsBox)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    form->activateWindow();
    searchCustomer(0, "101");
    {
        const test::ExpectErrorBoxes reported; // the missing table's boxes
        const test::WaitWindowAtBoxes waitWindow;
        LocalDb.connection().exec(QStringLiteral("ALTER TABLE RulajAsoc RENAME TO Away"));
        // The event loop runs between the user's actions.
        test::ClickGridRow(form->msGrid, 1);
        QTest::keyClick(form->msGrid, Qt::Key_Return);
        test::HandOnHeldInput();
        searchNumber(0, 0, "500");
        test::HandOnHeldInput();
        searchCustomer(0, "101");
        LocalDb.connection().exec(QStringLiteral("ALTER TABLE Away RENAME TO RulajAsoc"));
        QStringList procedures;
        for (const MessageBoxRequest& b : boxes.boxes())
            procedures << b.text.section(QStringLiteral("Procedura: "), 1).section(u'\r', 0, 0);
        EXPECT_EQ(procedures, (QStringList{"msGrid_DblClick", "cmdChitanta_Click", "cmdCod_Click"}));
        EXPECT_EQ(waitWindow.open(), (QList<bool>{false, false, false}));
    }
    EXPECT_FALSE(test::WaitWindowOpen());
    EXPECT_FALSE(ui::IsBusy());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    searchCustomer(0, "101");
    test::ClickGridRow(form->msGrid, 2);
    QTest::keyClick(form->msGrid, Qt::Key_Return);
    EXPECT_FALSE(form->GridCH->isHidden());
    EXPECT_EQ(invoiceRows(), (QStringList{"Tip|Suma|NumarFactura|DataFactura|Casier|Borderou",
                                          "OP|200|9003|29.02.2024|-BANCA-|"}));
}

// After any number of look-ups, a new current cell hides GridCH and gives the
// receipts grid its full height, also when a search hid GridCH first.
TEST_F(Receipts, GridHeightAfterRepeatedLookUps)
{
    form->show();
    const auto cellCentre = [&](int row) {
        return form->msGrid->visualRect(form->msGrid->model()->index(row - 1, 0)).center();
    };
    const auto runSearch = [&] {
        form->Selection->txtCod->setFocus();
        form->Selection->txtCod->setText("101");
        QTest::keyClick(form->Selection->txtCod, Qt::Key_Return);
    };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        runSearch();
        EXPECT_TRUE(form->GridCH->isHidden());
        EXPECT_EQ(form->msGrid->height(), 5625 / 15);
        QTest::mouseDClick(form->msGrid->viewport(), Qt::LeftButton, {}, cellCentre(1));
        ASSERT_FALSE(form->GridCH->isHidden());
        EXPECT_EQ(form->msGrid->height(), 3315 / 15);
        QTest::mouseClick(form->msGrid->viewport(), Qt::LeftButton, {}, cellCentre(2));
        EXPECT_TRUE(form->GridCH->isHidden());
        EXPECT_EQ(form->msGrid->height(), 5625 / 15);
        // A receipt left open when the next search runs.
        QTest::mouseDClick(form->msGrid->viewport(), Qt::LeftButton, {}, cellCentre(1));
        ASSERT_FALSE(form->GridCH->isHidden());
    }
}

TEST_F(Receipts, BoxesOfTheSearches)
{
    searchCustomer(0, "101");
    const QStringList before = rows();

    searchCustomer(0, "");
    searchCustomer(0, "999abc ");
    EXPECT_EQ(form->Selection->txtCod->selectedText(), "999abc");
    EXPECT_EQ(rows(), before);
    searchNumber(0, 0, "");
    EXPECT_EQ(rows(), before);

    const QStringList expected = {"Nu ati introdus codul abonatului", "Codul tastat nu exista",
                                  "Nu ati introdus numarul chitantei"};
    ASSERT_EQ(boxes.boxes().size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(boxes.boxes()[i].text, expected[i]);
        EXPECT_EQ(boxes.boxes()[i].title, "Eroare");
        EXPECT_EQ(boxes.boxes()[i].icon(), vbCritical);
    }
}

TEST_F(Receipts, AClassChangeEmptiesOnlyTheCodeBox)
{
    form->optPerioada[1]->click();
    form->cmbLuna->setCurrentIndex(5);
    form->Selection->txtCod->setText("101");
    form->txtNumar->setText("777");
    form->Selection->optTip[2]->click();
    EXPECT_EQ(form->Selection->txtCod->text(), "");
    EXPECT_EQ(form->Selection->Clasa(), 2);
    EXPECT_EQ(form->txtNumar->text(), "777");
    EXPECT_TRUE(form->optPerioada[1]->isChecked());
    EXPECT_EQ(form->cmbLuna->currentIndex(), 5);
    EXPECT_TRUE(form->cmbAnul->isEnabled());
    EXPECT_FALSE(form->cmbLuna->isEnabled());
}

class ReceiptsReport : public Receipts
{
protected:
    void SetUp() override
    {
        Receipts::SetUp();
        previous = report::SetPreviewHost([this](report::ReportPreview* p) { previews.emplace_back(p); });
    }
    void TearDown() override
    {
        report::SetPreviewHost(previous);
        previews.clear();
        Receipts::TearDown();
    }
    void pressPdf()
    {
        ASSERT_FALSE(previews.empty());
        for (QAction* a : previews.back()->toolBar()->actions())
            if (a->data().toInt() == 5001) a->trigger();
    }

    report::PreviewHost previous;
    std::vector<std::unique_ptr<report::ReportPreview>> previews;
};

TEST_F(ReceiptsReport, PrintsTheGridsRowsWithTotalsAndWritesThePdf)
{
    // Nothing to print before a search.
    form->ctToolBar1->Click(1);
    EXPECT_TRUE(previews.empty());

    searchCustomer(0, "101");
    form->ctToolBar1->Click(1);
    ASSERT_EQ(previews.size(), 1u);
    collections::rapIncasari* r = form->Report();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->zoom(), 100);
    r->finish();

    pressPdf();
    const QString pdf = folder.file("unitati/C/Export/Raport.pdf");
    ASSERT_TRUE(QFile::exists(pdf));
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, "Export raport");
    EXPECT_EQ(boxes.boxes()[0].text, "Raportul a fost exportat in:\nC:\\Export\\");

    const QStringList pages = test::PdfPages(pdf);
    KALVOR_SKIP_WITHOUT_TOOL("pdftotext");
    QFile reference(QStringLiteral(KALVOR_SOURCE_DIR "/tests/collections/rapIncasari.txt"));
    ASSERT_TRUE(reference.open(QIODevice::ReadOnly));
    const QString expected = QString::fromUtf8(reference.readAll());
    QString got;
    for (const QString& line : pages.join(u'\f').split(u'\n'))
        got += line.trimmed() + u'\n';
    if (got != expected) {
        QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
        QFile out(QStringLiteral(KALVOR_GALLERY_DIR "/rapIncasari.txt"));
        if (out.open(QIODevice::WriteOnly)) out.write(got.toUtf8());
    }
    EXPECT_EQ(got, expected);

    // An empty result prints nothing.
    form->optPerioada[1]->click();
    form->cmbAnul->setCurrentIndex(0);
    Q_EMIT form->cmbAnul->activated(0);
    searchCustomer(0, "101");
    EXPECT_TRUE(rows().isEmpty());
    form->ctToolBar1->Click(1);
    EXPECT_EQ(previews.size(), 1u);
}

TEST_F(ReceiptsReport, AnExportThatFailsShowsNoSuccessBox)
{
    // A folder stands where the file should go: it cannot be written.
    QDir().mkpath(folder.file("unitati/C/Export/Raport.pdf"));
    searchCustomer(0, "101");
    form->ctToolBar1->Click(1);
    form->Report()->finish();
    pressPdf();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].icon(), vbCritical);
    EXPECT_NE(boxes.boxes()[0].text.left(28), "Raportul a fost exportat in:");
}

// The receipts report and the account sheet head their first page with the
// supplier's letterhead.
TEST(CollectionsLetterhead, TheReceiptsAndTheAccountSheetShowIt)
{
    QObject window;
    collections::rapIncasari receipts(&window);
    collections::rapFisaAnalitica sheet(QStringLiteral("101 - Primaverii 3"));
    const QImage letterhead = Letterhead().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(letterhead.isNull());
    for (report::Report* r : std::initializer_list<report::Report*>{&receipts, &sheet}) {
        SCOPED_TRACE(r->objectName().toStdString() + " " + r->metaObject()->className());
        const report::Control& logo = r->control(QStringLiteral("imgSigla"));
        EXPECT_EQ(logo.picture.convertToFormat(QImage::Format_ARGB32), letterhead);
    }
}

} // namespace
