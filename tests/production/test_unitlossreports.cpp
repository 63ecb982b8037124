// The loss reports of single units, foremen and sectors on small fixtures:
// each compared with its reference text, the bar of the detailed history,
// the loss of totals with a zero total, the differences of the sector
// report, the first row's header and the chart file taken once.
#include "app/modGlobals.h"
#include "platform/report/render.h"
#include "platform/report/rowsource.h"
#include "platform/sys/msgbox.h"
#include "production/lossreports.h"
#include "tests/common/testutil.h"
#include "tests/report/reporttestutil.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace kalvor::test
{
namespace
{

using namespace kalvor::production;
using report::MemoryRowSource;

QStringList allPages(const report::Document& doc)
{
    QStringList out;
    for (int p = 0; p < doc.pageCount(); ++p)
        out << QStringLiteral("--- page %1").arg(p + 1) << PageTexts(doc, p);
    return out;
}

void expectReference(const report::Report& r, const QString& name)
{
    const QString ref = QStringLiteral(KALVOR_REFERENCE_DIR "/") + name + QStringLiteral(".txt");
    EXPECT_TRUE(MatchesReference(allPages(r.document()).join(u'\n'), ref,
                                 QStringLiteral(KALVOR_GALLERY_DIR "/") + name + QStringLiteral(".actual.txt")))
        << name.toStdString();
    QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
    report::RenderPageImage(r.document(), 0, 110)
        .save(QStringLiteral(KALVOR_GALLERY_DIR "/") + name + QStringLiteral(".png"));
}

void saveChart(const ProgramFolderFixture& pf)
{
    QImage chart(700, 300, QImage::Format_RGB32);
    chart.fill(QColor(0, 202, 0));
    ASSERT_TRUE(chart.save(pf.file(QStringLiteral("Grafic.bmp")), "BMP"));
}

// Two sectors; the second unit of sector 1 produced nothing, the last one of
// sector 2 billed nothing; losses of 50, 150 and -150.
std::shared_ptr<MemoryRowSource> unitMonths()
{
    auto rows = std::make_shared<MemoryRowSource>(
        QStringList{"luna", "an", "Sector", "Cod_m", "cod", "denumire", "Gcal_Produs", "Gcal_Facturat", "Gcal_Apa",
                    "Gcal_Inc", "Gcal_Reg", "procent_pierdere"});
    struct Row {
        int month, sector, code;
        const char* name;
        double produced, billed;
        Variant pct;
    };
    const Row data[] = {{1, 1, 101, "PT 1 CENTRU", 200, 100, 50.0},  {2, 1, 101, "PT 1 CENTRU", 100, -50, 150.0},
                        {1, 1, 102, "CT 2 GARA", 0, 40, 0.0},        {2, 1, 102, "CT 2 GARA", 0, 35, Variant::Null()},
                        {1, 2, 201, "PT 3 NORD", 100, 250, -150.0},  {2, 2, 202, "PT 4 EST", 80, 0, 100.0}};
    for (const Row& r : data)
        rows->addRow({r.month, 2024, r.sector, 1, r.code, r.name, r.produced, r.billed, r.billed / 2, r.billed / 2,
                      0.0, r.pct});
    return rows;
}

// All units of one month by sector, as the sector reports get them.
std::shared_ptr<MemoryRowSource> sectorMonth()
{
    auto rows = std::make_shared<MemoryRowSource>(
        QStringList{"luna", "an", "sector", "Maistru", "cod", "denumire", "GCAL_PRIMAR", "GCAL_FACTURAT_EFECTIV",
                    "GCAL_FACTURAT_APA", "GCAL_FACTURAT_INC", "procent_pierdere"});
    struct Row {
        int sector, code;
        const char* name;
        double produced, billed;
    };
    const Row data[] = {{1, 101, "PT 1 CENTRU", 200, 150}, {1, 102, "CT 2 GARA", 0, 40},
                        {2, 201, "PT 3 NORD", 100, 0}, {2, 202, "PT 4 EST", 80, 60}};
    for (const Row& r : data)
        rows->addRow({3, 2024, r.sector, 1, r.code, r.name, r.produced, r.billed, r.billed * 0.3, r.billed * 0.7,
                      r.produced == 0 ? 0.0 : 100 - r.billed * 100 / r.produced});
    return rows;
}

TEST(UnitLossReports, DetailedHistoryDrawsTheBarFromTheColumnsMiddle)
{
    struct Case {
        Variant pct;
        bool visible;
        int left, width;
    };
    const int middle = 8000, w = 2000;
    const Case cases[] = {{50.0, true, middle, 1000},       {100.0, true, middle, w},
                          {150.0, true, middle, w},         {-150.0, true, middle - w, w},
                          {-40.0, true, middle - 800, 800}, {Variant::Null(), false, 0, 0}};
    for (const Case& c : cases) {
        const LossBar b = HistoryBarFor(c.pct, middle, w);
        EXPECT_EQ(b.visible, c.visible);
        if (!c.visible) continue;
        EXPECT_EQ(b.left, c.left);
        EXPECT_EQ(b.width, c.width);
    }

    Pierderi r;
    r.setRowSource(unitMonths());
    r.run();
    expectReference(r, QStringLiteral("Pierderi_fixture"));
    ASSERT_EQ(r.document().pageCount(), 2); // a page per sector
    const QStringList first = PageTexts(r.document(), 0);
    EXPECT_TRUE(first.contains(QStringLiteral("Sectorul 1")));
    EXPECT_EQ(first.count(QStringLiteral("Total perioada")), 2);
    // Bars: 50 % half of the half-width, 150 % and -150 % the whole half-width.
    QList<int> widths;
    for (const report::Page& page : r.document().pages())
        for (const report::PageItem& item : page.items)
            if (item.kind == report::PageItem::Kind::Box && item.band == report::SectionKind::Detail)
                widths << int(item.rect.width());
    ASSERT_EQ(widths.size(), 4); // none for 0 and for Null
    EXPECT_EQ(widths[0] * 2, widths[1]);
    EXPECT_EQ(widths[1], widths[2]);
}

TEST(UnitLossReports, LossOfTotalsAndSectorDifferences)
{
    struct Case {
        double produced, billed, loss;
    };
    for (const Case& c : {Case{200, 150, 25}, Case{0, 40, 0}, Case{100, 0, 0}, Case{0, 0, 0}, Case{50, 100, -100}})
        EXPECT_DOUBLE_EQ(LossOfTotals(c.produced, c.billed), c.loss);
    EXPECT_EQ(RowDifference(0, 40), 0.0);
    EXPECT_EQ(RowDifference(100, 0), 0.0);
    EXPECT_EQ(RowDifference(200, 150), 50.0);

    SectorLossReport termo(SectorLossKind::Loss), water(SectorLossKind::WaterHeating);
    termo.setRowSource(sectorMonth());
    termo.run();
    expectReference(termo, QStringLiteral("rapPierderiTermo_fixture"));
    // Sector 1: the unit without production shows no difference, the sector
    // subtracts its sums (200 - 190).
    const QStringList first = PageTexts(termo.document(), 0);
    EXPECT_TRUE(first.contains(QStringLiteral("Martie 2024")));
    EXPECT_TRUE(first.contains(QStringLiteral("SECTORUL 1")));
    const int total = first.indexOf(QStringLiteral("Total sector"));
    ASSERT_GE(total, 0);
    EXPECT_EQ(first.mid(total + 1, 4), (QStringList{"200.000000", "190.000000", "10.000000", "5.00"}));

    water.setRowSource(sectorMonth());
    water.run();
    expectReference(water, QStringLiteral("rapPierderiApaInc_fixture"));
    EXPECT_EQ(water.document().pageCount(), 2);
}

TEST(UnitLossReports, ChartReportsTakeTheFirstRowAndTheChartOnce)
{
    ProgramFolderFixture pf;
    MessageRecorder boxes;
    struct Case {
        ChartLossKind kind;
        const char* reference;
        const char* heading;
    };
    for (const Case& c : {Case{ChartLossKind::Month, "PierderiLunare_fixture", "POPESCU ION"},
                          Case{ChartLossKind::Unit, "PierderiPTCT_fixture", "PT 1 CENTRU"}}) {
        SCOPED_TRACE(c.reference);
        saveChart(pf);
        auto rows = std::make_shared<MemoryRowSource>(QStringList{
            "luna", "an", "Maistru", "cod", "denumire", "Gcal_Produs", "Gcal_Facturat", "procent_pierdere"});
        rows->addRow({3, 2024, "POPESCU ION", 101, "PT 1 CENTRU", 1234.5, 1000.0, 18.99});
        rows->addRow({4, 2024, "IONESCU DAN", 102, "CT 2 GARA", 765.5, 600.0, 21.62});
        ChartLossReport r(c.kind);
        r.setRowSource(rows);
        r.run();
        expectReference(r, QString::fromLatin1(c.reference));
        const QStringList texts = PageTexts(r.document(), 0);
        EXPECT_TRUE(texts.contains(QString::fromLatin1(c.heading)));
        EXPECT_EQ(texts.contains(QStringLiteral("IN LUNA 3/2024")), c.kind == ChartLossKind::Month);
        EXPECT_FALSE(QFile::exists(pf.file(QStringLiteral("Grafic.bmp"))));
        bool picture = false;
        for (const report::PageItem& item : r.document().pages().front().items)
            picture |= item.kind == report::PageItem::Kind::Picture && item.rect.height() > 4000;
        EXPECT_TRUE(picture);
        // Totals 2000 and 1600: a loss of 20.
        EXPECT_TRUE(texts.contains(QStringLiteral("20.00")));
        // Without the file: no picture and no box.
        r.run();
        for (const report::PageItem& item : r.document().pages().front().items)
            EXPECT_FALSE(item.kind == report::PageItem::Kind::Picture && item.rect.height() > 4000);
    }
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST(ProductionReport, MonthColumnFollowsTheRowKindAndTotalsGuardAZeroProduction)
{
    ProgramFolderFixture pf;
    MessageRecorder boxes;
    ReportTitle = QStringLiteral("Bilant energetic PT/CT");
    ReportSubtitle = QStringLiteral("Perioada: 01.2024 - 02.2024");
    struct Case {
        std::int16_t type;
        const char* reference;
        double produced1, billed1, produced2, billed2;
        const char* totalLoss;
    };
    // 30 + 50 billed against 40 + 60 produced: a loss of 20; nothing produced: 0.
    const Case cases[] = {{0, "rapProductieAnuala_months", 40, 30, 60, 50, "20.00"},
                          {1, "rapProductieAnuala_years", 40, 30, 60, 50, "20.00"},
                          {1, "rapProductieAnuala_zero", 0, 5, 0, 0, "0.00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        SelectedType = c.type;
        saveChart(pf);
        const bool monthly = c.type == 0;
        auto rows = std::make_shared<MemoryRowSource>(
            monthly ? QStringList{"An", "Luna", "Gcal_Produs", "Gcal_Facturat", "Gcal_Apa", "Gcal_Inc", "Gcal_Reg",
                                  "%_Piedere"}
                    : QStringList{"An", "Gcal_Produs", "Gcal_Facturat", "Gcal_Apa", "Gcal_Inc", "Gcal_Reg",
                                  "%_Piedere"});
        auto add = [&](int year, int month, double produced, double billed) {
            const Variant loss = produced == 0 ? 0.0 : 100 - billed * 100 / produced;
            if (monthly)
                rows->addRow({year, month, produced, billed, billed / 2, billed / 2, 0.0, loss});
            else
                rows->addRow({year, produced, billed, billed / 2, billed / 2, 0.0, loss});
        };
        add(2024, 1, c.produced1, c.billed1);
        add(monthly ? 2024 : 2025, 2, c.produced2, c.billed2);
        ProductieAnuala& r = rapProductieAnuala();
        r.setRowSource(rows);
        r.run();
        expectReference(r, QString::fromLatin1(c.reference));
        const QStringList texts = PageTexts(r.document(), 0);
        EXPECT_EQ(texts.contains(QStringLiteral("Luna")), monthly);
        EXPECT_TRUE(texts.contains(QStringLiteral("Anul")));
        EXPECT_TRUE(texts.contains(QStringLiteral("Bilant energetic PT/CT")));
        const int total = texts.indexOf(QStringLiteral("TOTAL"));
        ASSERT_GE(total, 0);
        EXPECT_TRUE(texts.mid(total).contains(QString::fromLatin1(c.totalLoss)));
        // The chart was taken into the header and its file removed.
        EXPECT_FALSE(QFile::exists(pf.file(QStringLiteral("Grafic.bmp"))));
        bool picture = false;
        for (const report::PageItem& item : r.document().pages().front().items)
            picture |= item.kind == report::PageItem::Kind::Picture && item.rect.height() > 4000;
        EXPECT_TRUE(picture);
    }
    // Without the file the header prints with an empty picture.
    {
        rapProductieAnuala().run();
        EXPECT_GE(rapProductieAnuala().document().pageCount(), 1);
    }
    EXPECT_DOUBLE_EQ(ProductionLoss(100, 80), 20);
    EXPECT_DOUBLE_EQ(ProductionLoss(0, 80), 0);
    EXPECT_DOUBLE_EQ(ProductionLoss(100, 0), 100);
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

} // namespace
} // namespace kalvor::test
