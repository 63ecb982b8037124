// The heat-loss reports on small fixtures: the grouped family's pages (a page
// per sector, foreman and sector totals, the closing TOTAL GENERAL page), the
// footer percentages worked out from the printed sums, the approved loss
// text, the period texts, the loss bar, the summed history with its chart
// file, and the toolbar tools. Then the loss queries on the demo data and the
// first pages for the gallery.
#include "tests/production/productionfixture.h"

#include "app/modDB.h"
#include "app/modIni.h"
#include "app/modReport.h"
#include "export/frmDatabaseExport.h"
#include "platform/report/recordsetsource.h"
#include "platform/report/render.h"
#include "production/lossqueries.h"
#include "production/lossreports.h"
#include "tests/common/testutil.h"
#include "tests/report/reporttestutil.h"

#include <QFile>
#include <QImage>

namespace kalvor::test
{
namespace
{

using namespace kalvor::production;
using report::MemoryRowSource;

// Flattens a document into a list with one entry per printed text and a marker line before each
// page, numbered from 1. The markers make a text that slips over a page break differ from the
// reference even when the order of the texts is unchanged.
QStringList pages(const report::Document& doc)
{
    QStringList out;
    for (int p = 0; p < doc.pageCount(); ++p)
        out << QStringLiteral("--- page %1").arg(p + 1) << PageTexts(doc, p);
    return out;
}

// Compares the texts, one per line, with the stored file of that name. The .actual.txt path in the
// gallery folder goes along with them, so that folder is created first. The check is an EXPECT, so
// a mismatch in one report does not stop the loop over kMembers.
void expectReference(const QStringList& texts, const QString& name)
{
    const QString ref = QStringLiteral(KALVOR_REFERENCE_DIR "/") + name + QStringLiteral(".txt");
    QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
    EXPECT_TRUE(MatchesReference(texts.join(u'\n'), ref,
                                 QStringLiteral(KALVOR_GALLERY_DIR "/") + name + QStringLiteral(".actual.txt")))
        << name.toStdString();
}

// Saves the first page as a PNG. QImage::save() returns false for a null image as well as for a
// path it cannot write, so the one check covers both rendering and saving.
void gallery(const report::Document& doc, const QString& name)
{
    QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
    EXPECT_TRUE(report::RenderPageImage(doc, 0, 110).save(QStringLiteral(KALVOR_GALLERY_DIR "/") + name +
                                                          QStringLiteral(".png")));
}

// Fills the globals from which the reports take their title and period. They outlive a single
// test, and ApprovedLossAndPeriodTexts changes the two range months, so tests that print the
// fixture family call this before run() instead of relying on what ran earlier.
void setShared()
{
    BalanceTitle = QStringLiteral("Bilant energetic lunar PT / CT ");
    SelectedMonth = 3;
    SelectedYear = 2024;
    FirstMonth = 3;
    LastMonth = 5;
}

// Two sectors of two foremen each. Foreman 2 is billed 0 with production,
// sector 2 produced nothing, and one unit has no approved loss.
std::shared_ptr<MemoryRowSource> familyRows(LossKind kind)
{
    // The kinds differ in field names and leading columns, while the eight figures at the end keep
    // one order. Foremen rows lead with year and month and carry no approved loss, which makes 5 +
    // 8 fields against 6 + 8 for the others.
    const bool foremen = kind == LossKind::Foremen;
    const QString group = kind == LossKind::MonthlyByGroup ? QStringLiteral("COD_GRUP")
                          : foremen                        ? QStringLiteral("COD_M")
                                                           : QStringLiteral("Maistru");
    QStringList cols = foremen ? QStringList{"An", "Luna", "SECTOR", group, "DENUMIRE"}
                               : QStringList{"Cod", "Denumire", "sector", group, "DenMaist", "P"};
    // These names are paired by position with the figures appended in the loop below. The sixth is
    // the billed heat with the regularisation added, and it has a different name in each of the
    // three layouts. Changing the order here without changing it there puts figures under the
    // wrong names.
    const QStringList sums = foremen || kind == LossKind::Annual
                                 ? QStringList{"Gcal_Produs", "Gcal_pentru_vandut", "Gcal_pentru_facturat", "Gcal_dif",
                                               "Gcal_Reg", foremen ? "Gcal_Facturat" : "Gcal_Fact_efectiv",
                                               "PROCENT_FACTURAT", "PROCENT_PIERDERE"}
                                 : QStringList{"GCAL_PRIMAR", "GCAL_DE_VANDUT", "GCAL_DE_FACTURAT", "GCAL_DIFERENTA",
                                               "GCAL_REGULARIZARE", "FactEfectiv", "Facturat", "Pierdere"};
    auto rows = std::make_shared<MemoryRowSource>(cols + sums);
    struct Row {
        int sector, foreman, code;
        const char* name;
        Variant p;
        double primar, facturat, reg;
    };
    // All production lies in sector 1, so its totals equal the grand total: 100 + 50 + 40 = 190
    // produced and 80 + 45 + 0 = 125 billed. The zeros of sector 2 exercise the divisions by zero
    // in rows and footers.
    const Row data[] = {
        {1, 1, 101, "PT 1 Centru", 12, 100, 70, 10},    {1, 1, 102, "CT 2 Gara", Variant::Null(), 50, 45, 0},
        {1, 2, 103, "PT 3 Parc", 14, 40, 0, 0},         {2, 3, 201, "PT 4 Nord", 12, 0, 0, 0},
        {2, 4, 202, "PT 5 Est", 12, 0, 0, 0},           {2, 4, 203, "CT 6 Lac", 10, 0, 0, 0},
    };
    const char* foremenNames[] = {"", "POPESCU ION", "IONESCU DAN", "MARIN VASILE", "STAN GHEORGHE"};
    // Used by the foremen rows only: the six rows get months 3 to 8, so the two rows of foreman 1
    // differ by month as well as by figures.
    int month = 2;
    for (const Row& r : data) {
        // For unit 101 this gives 85 to sell, a difference of 85 - 70 = 15 and 70 + 10 = 80
        // billed. Unit 102 has a negative difference, 42.5 - 45 = -2.5, so a minus sign is printed
        // too.
        const double billed = r.facturat + r.reg, vandut = r.primar * 0.85;
        // A row without production gets 0 for both percentages. Unit 103, which produced 40 and
        // was billed nothing, gets 0 % billed and 100 % lost, so the two situations stay distinct
        // in the detail rows.
        const double pct = r.primar == 0 ? 0 : billed * 100 / r.primar;
        QList<Variant> v;
        // The order must follow the column list chosen above for the same kind, since addRow()
        // receives bare values without names.
        if (foremen) v << 2024 << ++month << r.sector << r.foreman << foremenNames[r.foreman];
        else v << r.code << r.name << r.sector << r.foreman << foremenNames[r.foreman] << r.p;
        v << r.primar << vandut << r.facturat << vandut - r.facturat << r.reg << billed << pct
          << (r.primar == 0 ? 0.0 : 100 - pct);
        rows->addRow(v);
    }
    return rows;
}

// One kind of the family with the name of its reference file. The flag tells whether the headings
// include the column legend "10=100% - 9", which the foremen layout does not print.
struct Member {
    LossKind kind;
    const char* reference;
    bool legend;
};
const Member kMembers[] = {
    {LossKind::Monthly, "rapPierderi_fixture", true},
    {LossKind::MonthlyByGroup, "rapPierderi2_fixture", true},
    {LossKind::Annual, "rapPierderiPTCTAnual_fixture", true},
    {LossKind::Foremen, "rapPierderiMaistri_fixture", false},
};

// Runs the four kinds over the same figures. Two sectors give three pages: one for each sector and
// one for the grand total. The page count is an ASSERT because the texts of all three pages are
// read right after it.
TEST(LossReports, EachMemberPrintsAPagePerSectorAndTheGrandTotalOnItsOwn)
{
    setShared();
    for (const Member& m : kMembers) {
        SCOPED_TRACE(m.reference);
        LossReport r(m.kind);
        r.setRowSource(familyRows(m.kind));
        r.run();
        const report::Document& doc = r.document();
        ASSERT_EQ(doc.pageCount(), 3);
        expectReference(pages(doc), QString::fromLatin1(m.reference));

        const QStringList first = PageTexts(doc, 0), second = PageTexts(doc, 1), last = PageTexts(doc, 2);
        EXPECT_TRUE(first.contains(QStringLiteral("SECTORUL 1")));
        EXPECT_TRUE(second.contains(QStringLiteral("SECTORUL 2")));
        // count() compares whole list entries, so the label has to be a text of its own. Sector 1
        // has foremen 1 and 2, hence two foreman totals and one sector total.
        EXPECT_EQ(first.count(QStringLiteral("Total Maistru")), 2);
        EXPECT_EQ(first.count(QStringLiteral("Total Sector")), 1);
        EXPECT_FALSE(first.contains(QStringLiteral("TOTAL GENERAL")));
        // The last page repeats the title block and headings above the total.
        const QString period = m.kind == LossKind::Monthly || m.kind == LossKind::MonthlyByGroup
                                   ? QStringLiteral("Martie 2024")
                                   : QStringLiteral("Anul:2024  Lunile:3 - 5");
        for (const QStringList& page : {first, last}) {
            EXPECT_TRUE(page.contains(period));
            EXPECT_TRUE(page.contains(QStringLiteral("Regularizari")));
            EXPECT_EQ(page.contains(QStringLiteral("10=100% - 9")), m.legend);
        }
        EXPECT_TRUE(last.contains(QStringLiteral("TOTAL GENERAL")));
        // filter() also accepts part of a text, which is needed here because BalanceTitle ends in
        // a blank that the searched words lack. Exactly one hit means the title stands on the page
        // once.
        EXPECT_EQ(last.filter(m.kind == LossKind::Foremen ? QStringLiteral("Diferente lunare pe maistri")
                                                          : QStringLiteral("Bilant energetic lunar PT / CT"))
                      .size(),
                  1);
        // A partial match again, so a sector heading with any number would be caught on the
        // closing page.
        EXPECT_EQ(last.filter(QStringLiteral("SECTORUL")).size(), 0);
        EXPECT_EQ(r.pageSetup().orientation, report::Orientation::Landscape);
    }
}

// The percentages of a footer come from its printed sums of columns 3 and 8.
TEST(LossReports, FooterPercentagesNeedBothSums)
{
    struct Case {
        double t3, t8, billed, lost;
    };
    // 150 of 200 is 75 % billed and 25 % lost. If either sum is 0, both results are 0: with 40
    // produced and nothing billed the footer shows 0 and 0, not 0 and 100, unlike the detail row
    // of the same foreman.
    for (const Case& c : {Case{200, 150, 75, 25}, Case{40, 0, 0, 0}, Case{0, 30, 0, 0}, Case{0, 0, 0, 0}}) {
        const auto [billed, lost] = FooterPercentages(c.t3, c.t8);
        EXPECT_DOUBLE_EQ(billed, c.billed) << c.t3 << " " << c.t8;
        EXPECT_DOUBLE_EQ(lost, c.lost) << c.t3 << " " << c.t8;
    }
    // In print: foreman 1 billed 125 of 150, foreman 2 nothing of 40, sector
    // 2 nothing at all; the grand total 125 of 190.
    setShared();
    LossReport r(LossKind::Monthly);
    r.setRowSource(familyRows(LossKind::Monthly));
    r.run();
    // Finds the label's occurrence number nth, counted from 0, and returns the eight texts after
    // it, which are the figures of that total line. The last two are the percentages, which is why
    // the checks below take mid(6).
    auto totalRow = [](const QStringList& page, const QString& label, int nth) {
        int at = -1;
        for (int i = 0; i <= nth; ++i) at = page.indexOf(label, at + 1);
        return at < 0 ? QStringList() : page.mid(at + 1, 8);
    };
    const QStringList first = PageTexts(r.document(), 0);
    // 125 / 150 = 83.33 %. An average of the two rows' own percentages, 80 and 90, would give
    // 85.00, so the value shows that the footer divides its sums.
    EXPECT_EQ(totalRow(first, QStringLiteral("Total Maistru"), 0).mid(6), (QStringList{"83.33", "16.67"}));
    EXPECT_EQ(totalRow(first, QStringLiteral("Total Maistru"), 1).mid(6), (QStringList{"0.00", "0.00"}));
    // The 40 produced by foreman 2 count here although nothing was billed for them: 125 / 190 =
    // 65.79 %, and the rest is 34.21 %.
    EXPECT_EQ(totalRow(first, QStringLiteral("Total Sector"), 0).mid(6), (QStringList{"65.79", "34.21"}));
    const QStringList second = PageTexts(r.document(), 1);
    EXPECT_EQ(totalRow(second, QStringLiteral("Total Sector"), 0),
              (QStringList{"0.000000", "0.000000", "0.000000", "0.000000", "0.000000", "0.000000", "0.00", "0.00"}));
    EXPECT_EQ(totalRow(PageTexts(r.document(), 2), QStringLiteral("TOTAL GENERAL"), 0).mid(6),
              (QStringList{"65.79", "34.21"}));
}

TEST(LossReports, ApprovedLossAndPeriodTexts)
{
    setShared();
    // The flag selects the wording: false names the single SelectedMonth, true gives the range
    // from FirstMonth to LastMonth. Both use SelectedYear.
    EXPECT_EQ(LossPeriodText(false), QStringLiteral("Martie 2024"));
    EXPECT_EQ(LossPeriodText(true), QStringLiteral("Anul:2024  Lunile:3 - 5"));
    FirstMonth = 1;
    LastMonth = 12;
    EXPECT_EQ(LossPeriodText(true), QStringLiteral("Anul:2024  Lunile:1 - 12"));

    LossReport r(LossKind::Monthly);
    r.setRowSource(familyRows(LossKind::Monthly));
    r.run();
    const QStringList first = PageTexts(r.document(), 0);
    // "PT 1 Centru" has 12, "CT 2 Gara" none: its name is followed by its figures.
    const int centru = first.indexOf(QStringLiteral("PT 1 Centru"));
    // Must stop the test when the name is missing: indexOf() would give -1, and value(-1 + 1)
    // would then quietly read the first text of the page.
    ASSERT_GE(centru, 0);
    EXPECT_EQ(first.value(centru + 1), QStringLiteral("12%"));
    const int gara = first.indexOf(QStringLiteral("CT 2 Gara"));
    ASSERT_GE(gara, 0);
    EXPECT_EQ(first.value(gara + 1), QStringLiteral("50.000000"));
}

TEST(LossReports, LossBarWidthAndPosition)
{
    // The same numbers serve the drawn part below, where the bar's column begins 1500 twips from
    // the left margin and is 2721 wide.
    const int left = 1500, w = 2721;
    struct Case {
        Variant pct;
        bool visible;
        int left, width;
    };
    // Half of 2721 is 1360.5, rounded up to 1361. Losses start at the left edge, while gains end
    // at the right edge, so -50 begins at 1500 + 2721 - 1361 = 2860. Beyond 100 in either
    // direction the width drops from the full column to 1361, and the pairs 100 and 100.5 pin that
    // border from both sides.
    const Case cases[] = {
        {50.0, true, left, 1361},           {100.0, true, left, w},          {100.5, true, left, 1361},
        {-100.0, true, left, w},            {-100.5, true, left + w - 1361, 1361}, {-50.0, true, left + w - 1361, 1361},
        {Variant::Null(), false, 0, 0},
    };
    for (const Case& c : cases) {
        const LossBar b = LossBarFor(c.pct, left, w);
        SCOPED_TRACE(c.pct.isNull() ? std::string("Null") : CStr(c.pct).toStdString());
        EXPECT_EQ(b.visible, c.visible);
        // A hidden bar has no position to compare; the zeros in the Null case are mere fillers.
        if (!c.visible) continue;
        EXPECT_EQ(b.left, c.left);
        EXPECT_EQ(b.width, c.width);
    }
    // Drawn: one box per row with a loss, 30 twips below the row's top, 170 high.
    setShared();
    LossReport r(LossKind::Foremen);
    auto rows = familyRows(LossKind::Foremen);
    r.setRowSource(rows);
    r.run();
    int bars = 0;
    // Only boxes of the detail band count as bars, so frames drawn in headings or footers do not
    // disturb the number. The page shown is that of sector 1, whose losses are 20, 10 and 100.
    for (const report::PageItem& item : r.document().pages().front().items) {
        if (item.kind != report::PageItem::Kind::Box || item.band != report::SectionKind::Detail) continue;
        ++bars;
        EXPECT_EQ(item.rect.height(), 170);
        EXPECT_GE(item.rect.left(), r.pageSetup().leftMargin + 1500);
    }
    EXPECT_EQ(bars, 3); // the three rows of sector 1 with a non-zero loss

    // Gains down to -100 % and beyond stay in the bar's column, clear of the
    // year and month before it.
    QStringList names;
    for (int i = 0; i < rows->fieldCount(); ++i)
        names << rows->fieldName(i);
    // The run above has already read through this source, so it is rewound before its first row is
    // copied as a pattern.
    rows->moveFirst();
    QList<Variant> first;
    for (int i = 0; i < rows->fieldCount(); ++i)
        first << rows->value(i);
    auto gains = std::make_shared<MemoryRowSource>(names);
    int month = 0;
    // The copies keep the sector and foreman of the first row, so the four land in one group on
    // the first page. Only the month, at index 1 of the foremen columns, and the loss change. -250
    // lies well past the point where a bar in proportion would leave its column.
    for (double loss : {-10.0, -50.0, -100.0, -250.0}) {
        QList<Variant> v = first;
        v[1] = ++month;
        v[rows->indexOf(QStringLiteral("PROCENT_PIERDERE"))] = loss;
        gains->addRow(v);
    }
    r.setRowSource(gains);
    r.run();
    bars = 0;
    const int column = r.pageSetup().leftMargin + 1500;
    for (const report::PageItem& item : r.document().pages().front().items) {
        if (item.kind != report::PageItem::Kind::Box || item.band != report::SectionKind::Detail) continue;
        ++bars;
        EXPECT_GE(item.rect.left(), column);
        EXPECT_LE(item.rect.right(), column + 2721);
    }
    EXPECT_EQ(bars, 4);
}

// The summed history: sums, the total loss, and the chart file taken once.
TEST(LossReports, SummedHistoryTakesTheChartFileAndTotalsTheLoss)
{
    // The chart is looked for as Grafic.bmp in the program folder, so the fixture's folder must be
    // in place before the file is saved and the report runs.
    ProgramFolderFixture pf;
    ReportTitle = QStringLiteral("ISTORIC PIERDERI PT/CT");
    ReportSubtitle = QStringLiteral("01.2024 - 03.2024");
    QImage chart(400, 200, QImage::Format_RGB32);
    chart.fill(Qt::green);
    ASSERT_TRUE(chart.save(pf.file(QStringLiteral("Grafic.bmp")), "BMP"));

    // Builds one row per month from produced, billed and regularisation figures, deriving the loss
    // and its percentage. A month without production gets 0 % instead of a division by zero.
    auto history = [](std::initializer_list<std::array<double, 3>> months) {
        auto rows = std::make_shared<MemoryRowSource>(QStringList{
            "Luna", "An", "Gcal_Produs", "Gcal_Facturat", "Gcal_Pierdere", "Gcal_Reg", "Procent_Pierdere",
            "Gcal_Apa", "Gcal_Inc"});
        int m = 0;
        for (const auto& [produs, facturat, reg] : months)
            rows->addRow({++m, 2024, produs, facturat, produs - facturat, reg,
                          produs == 0 ? 0.0 : 100 - facturat * 100 / produs, 0.0, 0.0});
        return rows;
    };
    PierderiInsumate r;
    r.setRowSource(history({{100, 80, 5}, {300, 240, 0}, {0, 0, 1.5}}));
    r.run();
    QStringList texts = PageTexts(r.document(), 0);
    EXPECT_TRUE(texts.contains(QStringLiteral("ISTORIC PIERDERI PT/CT")));
    EXPECT_TRUE(texts.contains(QStringLiteral("01.2024 - 03.2024")));
    const int total = texts.indexOf(QStringLiteral("TOTAL"));
    ASSERT_GE(total, 0);
    // The total percentage comes from the sums: 80 lost of 400 produced is 20.00. Averaging the
    // rows' 20, 20 and 0 would give 13.33. The third month adds only its regularisation, 5 + 0 +
    // 1.5 = 6.5.
    EXPECT_EQ(texts.mid(total + 1, 5),
              (QStringList{"400.000000", "320.000000", "80.000000", "6.500000", "20.00"}));
    // Running the report removes the file once the picture is in the document, so a later run
    // cannot show an outdated chart. The second run below depends on this.
    EXPECT_FALSE(QFile::exists(pf.file(QStringLiteral("Grafic.bmp"))));
    bool picture = false;
    // The height limit tells the chart from smaller pictures the page may hold.
    for (const report::PageItem& item : r.document().pages().front().items)
        picture |= item.kind == report::PageItem::Kind::Picture && item.rect.height() > 4000;
    EXPECT_TRUE(picture);

    // Again without the file: no chart, no error; nothing produced gives 0.
    MessageRecorder boxes;
    // The same report object is used again, so this also shows that no chart is carried over from
    // the first run.
    r.setRowSource(history({{0, 0, 0}}));
    r.run();
    texts = PageTexts(r.document(), 0);
    EXPECT_EQ(texts.mid(texts.indexOf(QStringLiteral("TOTAL")) + 1, 5),
              (QStringList{"0.000000", "0.000000", "0.000000", "0.000000", "0.00"}));
    for (const report::PageItem& item : r.document().pages().front().items)
        EXPECT_FALSE(item.kind == report::PageItem::Kind::Picture && item.rect.height() > 4000);
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST(LossReports, ToolsExportThePdfAndTheLossWindowsRows)
{
    ProgramFolderFixture pf;
    OptionsFilePath = pf.path() + QStringLiteral("\\Optiuni.ini");
    // The blanks around the path are deliberate: the message checked below shows the folder
    // without them, but with its closing backslash.
    WriteIniValue(QStringLiteral("Cale"), QStringLiteral("CaleExport"), QStringLiteral(" C:\\Export\\ "));
    QDir().mkpath(pf.file(QStringLiteral("unitati/C/Export")));
    setShared();
    MessageRecorder boxes;
    LossReport r(LossKind::Monthly);
    r.setRowSource(familyRows(LossKind::Monthly));
    r.run();

    const QString pdf = pf.file(QStringLiteral("unitati/C/Export/Raport.pdf"));
    // The first round writes where no file exists, the second over an older one. Finding %PDF at
    // the start in the second round proves that the old text was replaced.
    for (int round = 0; round < 2; ++round) {
        if (round == 1) {
            QFile::remove(pdf);
            // Leaving this block closes the file, so the old text is written and the file released
            // before the toolbar click.
            QFile f(pdf);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("an older export");
        }
        boxes.clear();
        Q_EMIT r.toolbarClick(ToolPDF);
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.read(5).startsWith("%PDF"));
        ASSERT_EQ(boxes.boxes().size(), 1);
        EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Export raport"));
        EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Raportul a fost exportat in:\nC:\\Export\\"));
    }

    // Lists the export dialogs now visible among the top-level windows; hidden ones left from
    // elsewhere are not counted.
    auto dialogs = [] {
        QList<frmDatabaseExport*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<frmDatabaseExport*>(w); d && d->isVisible()) out << d;
        return out;
    };
    // No loss window: Export and XLS do nothing.
    boxes.clear();
    SetLossWindowRecordset({});
    Q_EMIT r.toolbarClick(ToolExport);
    Q_EMIT r.toolbarClick(ToolXLS);
    EXPECT_TRUE(dialogs().isEmpty());
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

// The annual and per-foreman queries of the loss window, as it writes them.
// No sector, and no foreman within a sector, comes back after it ended.
void expectWholeGroups(db::Recordset rs, const QString& foremanColumn)
{
    // A key is noted as done when the next one begins, so meeting it again means the query's order
    // has torn a group apart and its total would be printed twice. The foreman key includes the
    // sector, so one foreman may appear in two sectors.
    QSet<QString> sectorsDone, foremenDone;
    QString sector, foreman;
    long rows = 0;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext(), ++rows) {
        const QString s = CStr(rs(QStringLiteral("SECTOR")).Value());
        const QString f = s + u'/' + CStr(rs(foremanColumn).Value());
        if (s != sector) {
            EXPECT_FALSE(sectorsDone.contains(s)) << s.toStdString();
            sectorsDone.insert(sector);
            sector = s;
        }
        if (f != foreman) {
            EXPECT_FALSE(foremenDone.contains(f)) << f.toStdString();
            foremenDone.insert(foreman);
            foreman = f;
        }
    }
    EXPECT_GT(rows, 3);
    // The first change notes the blank starting value and the last sector is never noted, so a
    // size above 1 means that at least two sectors were seen. With a single sector the checks
    // above would prove little.
    EXPECT_GT(sectorsDone.size(), 1);
}

class LossReportsOnDemo : public OperatingData
{
};

// Checks the order of the two grouped queries, then prints ten reports from the demo database into
// the gallery and finally tries the export with a real record set.
TEST_F(LossReportsOnDemo, QueriesKeepGroupsWholeAndReportsPrint)
{
    // The demo's own year: it ends before December, March has a foreman
    // billed nothing, April a unit without primary heat.
    const int year = 2026;
    GetMonthRange(QStringLiteral("Luna"), QStringLiteral("Diferente"), QStringLiteral("An=2026"));
    EXPECT_EQ(LastMonth, 10);
    SelectedYear = year;
    SelectedMonth = 3;
    BalanceTitle = QStringLiteral("Bilant energetic anual PT / CT ");

    db::Recordset annual = LocalDb.OpenRecordset(AnnualBalanceSql(0, year), db::dbOpenSnapshot);
    expectWholeGroups(annual, QStringLiteral("Maistru"));
    db::Recordset foremen = LocalDb.OpenRecordset(ForemenTotalsSql(year), db::dbOpenSnapshot);
    expectWholeGroups(foremen, QStringLiteral("COD_M"));

    struct Print {
        report::Report* report;
        db::Recordset rs;
        const char* name;
    };
    db::Recordset monthly = LocalDb.OpenRecordset(MonthlyBalanceSql(0, 3, year), db::dbOpenSnapshot);
    // The group variant: the same balance with the unit's group code.
    QString byGroupSql = MonthlyBalanceSql(0, 3, year);
    // Both replacements rely on the exact wording of MonthlyBalanceSql(). QString::replace()
    // changes nothing when the text is not found, so an edit to that query has to be followed
    // here, or COD_GRUP is missing from the rows.
    byGroupSql.replace(QStringLiteral("SELECT A.P,"), QStringLiteral("SELECT A.COD_GRUP, A.P,"));
    byGroupSql.replace(QStringLiteral("ORDER BY B.sector,B.Maistru,B.cod"),
                       QStringLiteral("ORDER BY B.sector,A.COD_GRUP,B.cod"));
    db::Recordset byGroup = LocalDb.OpenRecordset(byGroupSql, db::dbOpenSnapshot);
    // The same twelve months are read twice: summed for PierderiInsumate, then in detail for
    // Pierderi.
    db::Recordset history = LocalDb.OpenRecordset(
        HistorySql(0, true, PeriodBound(1, year), PeriodBound(12, year)), db::dbOpenSnapshot);
    db::Recordset detailed = LocalDb.OpenRecordset(
        HistorySql(0, false, PeriodBound(1, year), PeriodBound(12, year)), db::dbOpenSnapshot);
    // The rows the foreman-month, unit and sector views hand their reports.
    const QString unitRows = QStringLiteral(
        "SELECT D.luna, D.an, D.sector, D.cod_m, M.Denumire AS Maistru, N.cod, N.Denumire, "
        "D.GCAL_PRIMAR, D.GCAL_FACTURAT_EFECTIV, D.GCAL_FACTURAT_APA, D.GCAL_FACTURAT_INC, "
        "D.GCAL_PRIMAR AS Gcal_Produs, D.GCAL_FACTURAT_EFECTIV AS Gcal_Facturat, D.procent_pierdere "
        "FROM Diferente AS D, NomPTCT AS N, NomMaist AS M WHERE D.cod_pt=N.cod AND D.cod_m=M.cod AND D.an=2026 ");
    // The shared text ends in a blank and already has its WHERE, so each view adds only its own
    // AND conditions and order. Each order has to match how the report that reads the rows groups
    // or plots them.
    db::Recordset foremanMonth = LocalDb.OpenRecordset(
        unitRows + QStringLiteral("AND D.luna=3 AND D.cod_m=1 ORDER BY N.cod"), db::dbOpenSnapshot);
    db::Recordset unitPeriod = LocalDb.OpenRecordset(
        unitRows + QStringLiteral("AND D.cod_pt=2 ORDER BY D.an, D.luna"), db::dbOpenSnapshot);
    db::Recordset sectorMonth = LocalDb.OpenRecordset(
        unitRows + QStringLiteral("AND D.luna=4 ORDER BY D.sector, D.cod_m, N.cod"), db::dbOpenSnapshot);
    ReportTitle = QStringLiteral("ISTORIC PIERDERI PT/CT");
    ReportSubtitle = QStringLiteral("01.2026 - 12.2026");
    PierderiInsumate insumate;
    LossReport rapMonthly(LossKind::Monthly), rapAnnual(LossKind::Annual), rapForemen(LossKind::Foremen);
    LossReport rap2(LossKind::MonthlyByGroup);
    Pierderi detailedReport;
    ChartLossReport lunare(ChartLossKind::Month), ptct(ChartLossKind::Unit);
    SectorLossReport apaInc(SectorLossKind::WaterHeating), termo(SectorLossKind::Loss);
    const Print prints[] = {{&lunare, foremanMonth, "PierderiLunare"},
                            {&ptct, unitPeriod, "PierderiPTCT"},
                            {&apaInc, sectorMonth, "rapPierderiApaInc"},
                            {&termo, sectorMonth, "rapPierderiTermo"},{&rapMonthly, monthly, "rapPierderi"},
                            {&rap2, byGroup, "rapPierderi2"},
                            {&detailedReport, detailed, "Pierderi"},
                            {&rapAnnual, annual, "rapPierderiPTCTAnual"},
                            {&rapForemen, foremen, "rapPierderiMaistri"},
                            {&insumate, history, "PierderiInsumate"}};
    for (const Print& p : prints) {
        SCOPED_TRACE(p.name);
        db::Recordset rs = p.rs;
        // Some of these sets have been walked before: annual and foremen by expectWholeGroups(),
        // and sectorMonth serves two reports. Rewinding and checking for a row keeps an empty
        // query from passing as a printed report.
        rs.MoveFirst();
        ASSERT_FALSE(rs.IsEOF());
        // The title is a global shared by all the reports, so it is set anew before each run().
        BalanceTitle = p.report == &rapMonthly || p.report == &rap2 ? QStringLiteral("Bilant energetic lunar PT / CT ")
                                               : QStringLiteral("Bilant energetic anual PT / CT ");
        p.report->setRowSource(std::make_shared<report::RecordsetSource>(p.rs));
        p.report->run();
        // The summed history and the two chart reports may fit on one page. The grouped ones need
        // three or more, for instance two sectors and a closing total.
        const bool onePage = p.report == &insumate || p.report == &lunare || p.report == &ptct;
        EXPECT_GE(p.report->document().pageCount(), onePage ? 1 : 3);
        gallery(p.report->document(), QString::fromLatin1(p.name));
    }

    // "Export" hands the loss window's rows as they are at the click.
    boxes.clear();
    // The function holds a reference to the local annual, so it has to be withdrawn before the
    // test ends.
    SetLossWindowRecordset([&annual] { return annual; });
    Q_EMIT rapForemen.toolbarClick(ToolExport);
    frmDatabaseExport* dialog = nullptr;
    settle();
    for (frmDatabaseExport* d : host.findChildren<frmDatabaseExport*>())
        dialog = d;
    ASSERT_NE(dialog, nullptr);
    // In DAO, RecordCount covers only the rows reached so far, so the set is moved to its end
    // before the numbers are compared.
    annual.MoveLast();
    EXPECT_EQ(dialog->oRsExport.RecordCount(), annual.RecordCount());
    dialog->close();
    SetLossWindowRecordset({});
    for (db::Recordset* rs : {&annual, &foremen, &monthly, &byGroup, &history, &detailed, &foremanMonth, &unitPeriod,
                              &sectorMonth})
        rs->Close();
}

} // namespace
} // namespace kalvor::test
