// The sample report through the outputs: PDF read back as text, the
// spreadsheet read back as XML, and a page picture for the gallery.
#include "platform/report/export.h"
#include "platform/report/format.h"
#include "platform/report/render.h"
#include "tests/report/reporttestutil.h"
#include "tests/report/samplereport.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kalvor;
using namespace kalvor::report;

namespace {

// Runs the sample report over generated receipts and checks what comes out as a PDF file, a
// printed page range, a workbook and page pictures. Each test builds its own report, gives it the
// rows and runs it, and only then passes the finished document to a writer or renderer. Files are
// read back with tools that may not be installed, in which case the rest of the test is skipped.
// Expected amounts are summed again from the same rows by totalsOf and formatted by money, so they
// don't rest on the report's own sums.
struct Totals {
    double energy = 0, penalty = 0;
};

Totals totalsOf(const std::vector<test::SampleRow>& rows, int sector = 0)
{
    Totals t;
    for (const auto& r : rows) {
        // Sector 0 stands for no filter, so the default call gives the grand total; the real
        // sectors here run from 1 to 3.
        if (sector && r.sector != sector) continue;
        t.energy += r.energy;
        t.penalty += r.penalty;
    }
    return t;
}

// Expected text needs the same two decimals as the printed amounts, since it is matched as a
// string: 5 has to read 5.00.
QString money(double v) { return DefaultFormat(Variant(v), QStringLiteral("#,##0.00")); }

class SampleOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        logo = dir.filePath(QStringLiteral("logo.png"));
        // The picture must exist before a test builds its report, which is given only the path.
        test::WriteSampleLogo(logo);
        rows = test::SampleRows(12, 13); // 156 receipts, three sectors
    }
    // Made afresh for each test and removed with its contents when the fixture goes, so output
    // files never meet between tests.
    QTemporaryDir dir;
    QString logo;
    std::vector<test::SampleRow> rows;
};

} // namespace

TEST_F(SampleOutput, PdfTextHasTitlesGroupsSumsAndPageNumbers)
{
    test::SampleReport r(logo);
    r.setRowSource(test::SampleSource(rows));
    r.run();
    const int pages = r.document().pageCount();
    ASSERT_GE(pages, 3);

    const QString pdf = dir.filePath(QStringLiteral("sample.pdf"));
    QString error;
    ASSERT_TRUE(WritePdf(r.document(), pdf, r.caption(), &error)) << error.toStdString();
    const QStringList pageTexts = test::PdfPages(pdf);
    // Stands after the read on purpose: PdfPages fails on a missing or empty PDF even where the
    // tool is absent. Without the skip, the page count below would then be compared with an empty
    // list.
    KALVOR_SKIP_WITHOUT_TOOL("pdftotext");
    ASSERT_EQ(pageTexts.size(), pages);

    EXPECT_TRUE(pageTexts[0].contains("SITUATIA INCASARILOR PE ASOCIATII"));
    EXPECT_TRUE(pageTexts[0].contains("NORDALIS DRAVENA SRL"));
    // A sector's heading and total may fall on any page, so they are looked for in the joined
    // text.
    const QString all = pageTexts.join(u'\n');
    for (int sector = 1; sector <= 3; ++sector) {
        EXPECT_TRUE(all.contains(QStringLiteral("SECTORUL %1").arg(sector))) << sector;
        const Totals t = totalsOf(rows, sector);
        // The first arg fills %1 and the second call fills %2 to %4 in one go. Amounts are escaped
        // because the dot in 5.00 would otherwise match any character; \s+ allows for the padding
        // between columns.
        const QString line = QStringLiteral("TOTAL SECTORUL %1\\s+%2\\s+%3\\s+%4")
                                 .arg(sector)
                                 .arg(QRegularExpression::escape(money(t.energy)),
                                      QRegularExpression::escape(money(t.penalty)),
                                      QRegularExpression::escape(money(t.energy + t.penalty)));
        EXPECT_TRUE(all.contains(QRegularExpression(line))) << "sector " << sector;
    }
    EXPECT_TRUE(all.contains(QStringLiteral("Asociatia de proprietari 1000 - Primaverii 3")));
    const Totals t = totalsOf(rows);
    EXPECT_TRUE(pageTexts.last().contains(QRegularExpression(
        QStringLiteral("TOTAL GENERAL\\s+%1").arg(QRegularExpression::escape(money(t.energy))))));
    EXPECT_TRUE(pageTexts.last().contains(money(t.energy + t.penalty)));
    // 156 is the 12 by 13 receipts made in SetUp.
    EXPECT_TRUE(pageTexts.last().contains(QRegularExpression(QStringLiteral("documente:\\s+156"))));
    for (int p = 0; p < pages; ++p) {
        const QString footer = QStringLiteral("Pagina %1 din %2").arg(p + 1).arg(pages);
        EXPECT_TRUE(pageTexts[p].contains(footer)) << p;
        EXPECT_TRUE(pageTexts[p].contains(QStringLiteral("Explicatie"))) << "header, page " << p;
    }
}

TEST_F(SampleOutput, PrintingSendsTheChosenPages)
{
    test::SampleReport r(logo);
    r.setRowSource(test::SampleSource(rows));
    r.run();
    QPrinter printer(QPrinter::HighResolution);
    // PDF format sends the print job to a file, so no real printer is needed.
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(pdf);
    // The range counts from 1 and includes both ends, so 2 to 3 gives two pages. Their footers
    // still show the page count of the whole document.
    printer.setFromTo(2, 3);
    ASSERT_TRUE(PrintDocument(r.document(), printer));
    const QStringList pages = test::PdfPages(pdf);
    KALVOR_SKIP_WITHOUT_TOOL("pdftotext");
    ASSERT_EQ(pages.size(), 2);
    const int count = r.document().pageCount();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Pagina 2 din %1").arg(count)));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Pagina 3 din %1").arg(count)));
}

TEST_F(SampleOutput, A3LandscapeVariantWritesA3LandscapePages)
{
    test::SampleReport r(logo, true);
    r.setRowSource(test::SampleSource(rows));
    r.run();
    const QString pdf = dir.filePath(QStringLiteral("a3.pdf"));
    QString error;
    ASSERT_TRUE(WritePdf(r.document(), pdf, r.caption(), &error));
    const QString info = test::PdfInfo(pdf);
    KALVOR_SKIP_WITHOUT_TOOL("pdfinfo");
    // Accepts 1190 or 1191 by 841 or 842 points, with or without decimals. The larger number comes
    // first, so a portrait page would not match.
    const QRegularExpression a3(
        QStringLiteral("Page size:\\s+119[01][.\\d]* x 84[12][.\\d]* pts \\(A3\\)"));
    EXPECT_TRUE(info.contains(a3)) << info.toStdString();
    const QStringList pages = test::PdfPages(pdf);
    KALVOR_SKIP_WITHOUT_TOOL("pdftotext");
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_TRUE(pages.value(0).contains("SITUATIA INCASARILOR PE ASOCIATII"));
    const int count = r.document().pageCount();
    // Both %1 marks are replaced by the one arg, giving the same number twice, as only the last
    // page's footer has.
    EXPECT_TRUE(pages.last().contains(QStringLiteral("Pagina %1 din %1").arg(count)));
}

TEST_F(SampleOutput, SpreadsheetCellsLineUpWithTheColumns)
{
    test::SampleReport r(logo);
    r.setRowSource(test::SampleSource(rows));
    r.run();
    const QString xlsx = dir.filePath(QStringLiteral("sample.xlsx"));
    QString error;
    ASSERT_TRUE(WriteXlsx(r.document(), xlsx, r.caption(), &error)) << error.toStdString();
    const test::Sheet sheet = test::ReadSheet(xlsx);
    KALVOR_SKIP_WITHOUT_ZIP_READER();
    EXPECT_EQ(sheet.name, QStringLiteral("Situatia incasarilor"));

    // The headings row, once, and each heading's column.
    const auto heading = sheet.find(QStringLiteral("Energie"));
    ASSERT_TRUE(heading.has_value());
    // The PDF repeats this heading on each page, but the sheet must hold it once.
    EXPECT_EQ(sheet.findAll(QStringLiteral("Explicatie")).size(), 1u);
    const QString energyCol = heading->first;
    EXPECT_EQ(sheet.find(QStringLiteral("Total"))->second, heading->second);

    // Every amount under "Energie" is a number; the first receipt's sits
    // in the same column as the heading.
    const auto first = sheet.findNumber(5000);
    ASSERT_TRUE(first.has_value());
    // find and findNumber give a column and a row; joined they form the cell's key, as B and 7
    // make B7.
    const QString firstEnergy = energyCol + QString::number(first->second);
    // Checked first because value() gives 0 for a missing key, which would hide that the cell is
    // absent.
    EXPECT_TRUE(sheet.numbers.contains(firstEnergy)) << firstEnergy.toStdString();
    EXPECT_DOUBLE_EQ(sheet.numbers.value(firstEnergy), rows[0].energy);

    // The grand total row: label and typed sums.
    const auto total = sheet.find(QStringLiteral("TOTAL GENERAL"));
    ASSERT_TRUE(total.has_value());
    // Compared with a tolerance, as adding doubles in another order can change the last digits.
    EXPECT_NEAR(sheet.numbers.value(energyCol + QString::number(total->second)),
                totalsOf(rows).energy, 1e-6);
    EXPECT_TRUE(sheet.findAll(QStringLiteral("Pagina 1 din")).empty()) << "page footers stay out";
    EXPECT_TRUE(sheet.find(QStringLiteral("SECTORUL 2")).has_value());
}

TEST_F(SampleOutput, GalleryPicturesOfTheFirstAndLastPages)
{
    test::SampleReport r(logo);
    r.setRowSource(test::SampleSource(rows));
    r.run();
    const QImage page = RenderPageImage(r.document(), 0, 110);
    // 11906 * 110 / 1440 is 909.49, so the picture is 909 pixels wide.
    EXPECT_EQ(page.width(), qRound(11906 * 110 / 1440.0));
    // save() does not create folders; mkpath also succeeds when the folder is already there.
    QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
    EXPECT_TRUE(page.save(QStringLiteral(KALVOR_GALLERY_DIR "/report_sample_page1.png")));
    const int last = r.document().pageCount() - 1;
    EXPECT_TRUE(RenderPageImage(r.document(), last, 110)
                    .save(QStringLiteral(KALVOR_GALLERY_DIR "/report_sample_last.png")));
    // Ink where the title is, paper where nothing is.
    const int titleY = int((567 + 980 + 150) * 110 / 1440.0);
    bool ink = false;
    for (int x = page.width() / 3; x < page.width() * 2 / 3; ++x)
        ink = ink || qGray(page.pixel(x, titleY)) < 100;
    EXPECT_TRUE(ink);
    EXPECT_EQ(page.pixel(5, 5), qRgb(255, 255, 255));
}
