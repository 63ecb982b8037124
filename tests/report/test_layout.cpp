// The layout engine on small reports: groups and summaries, page breaks and
// page numbers, keeping groups together, can-grow, events, unbound reports
// and the incremental run.
#include "platform/report/render.h"
#include "platform/report/report.h"
#include "platform/sys/vberror.h"
#include "tests/report/reporttestutil.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace kalvor;
using namespace kalvor::report;
using K = ControlKind;

namespace {

constexpr Align R = Align::Right;

std::shared_ptr<MemoryRowSource> groupRows(const QList<std::pair<const char*, double>>& rows)
{
    auto src = std::make_shared<MemoryRowSource>(QStringList{"Grp", "Val"});
    for (const auto& [g, v] : rows) src->addRow({Variant(g), Variant(v)});
    return src;
}

QStringList texts(const Report& r, int page) { return test::PageTexts(r.document(), page); }

QStringList allTexts(const Report& r)
{
    QStringList out;
    for (int p = 0; p < r.document().pageCount(); ++p) out << texts(r, p);
    return out;
}

// A report whose page holds four 3000-twip detail rows: page header and
// footer of 500 twips, "Pagina N din M" and the page's sum in the footer.
void tallRows(Report& r)
{
    r.pageHeader().height = 500;
    r.addControls(r.pageHeader(), {{"lblCap", K::Label, 0, 0, 3000, 240, "", "Antet"}});
    r.detail().height = 3000;
    r.addControls(r.detail(), {{"txtVal", K::TextBox, 0, 0, 1000, 240, "", "Val", "0"}});
    r.pageFooter().height = 500;
    r.addControls(r.pageFooter(), {
        {"lblPag", K::Label, 0, 0, 3000, 240, "", "Pagina {PageNumber} din {PageCount}"},
        {"sumPag", K::TextBox, 3000, 0, 1000, 240, "", "Val", "0", R},
    });
    r.setSummaries({{"sumPag", SummaryFunc::Sum, SummaryScope::Page}});
}

// A group on Grp whose 1000-twip header shows the key.
Group& headedGroup(Report& r)
{
    Group& g = r.addGroup("ghGrp", "Grp");
    g.header.height = 1000;
    r.addControls(g.header, {{"txtGrp", K::TextBox, 0, 0, 1000, 240, "", "Grp"}});
    return g;
}

} // namespace

TEST(ReportLayout, GroupsSummariesAndRunningTotals)
{
    Report r;
    r.addControls(r.detail(), {
        {"txtGrp", K::TextBox, 0, 0, 1000, 240, "", "Grp"},
        {"txtVal", K::TextBox, 1000, 0, 1000, 240, "", "Val", "0.00"},
        {"txtNr", K::TextBox, 2000, 0, 1000, 240, "", "", ""},
        {"txtRun", K::TextBox, 3000, 0, 1000, 240, "", "Val", "0.00"},
    });
    r.detail().height = 240;
    Group& g = r.addGroup("ghGrp", "Grp");
    g.header.height = 240;
    r.addControls(g.header, {{"txtHdr", K::TextBox, 0, 0, 2000, 240, "", "Grp"}});
    g.footer.height = 240;
    r.addControls(g.footer, {
        {"txtFoot", K::TextBox, 0, 0, 1000, 240, "", "Grp"},
        {"sumGrp", K::TextBox, 1000, 0, 1000, 240, "", "Val", "0.00"},
        {"cntRows", K::TextBox, 2000, 0, 1000, 240, "", "", ""},
        {"cntVal", K::TextBox, 3000, 0, 1000, 240, "", "Val", ""},
    });
    r.reportFooter().height = 240;
    r.addControls(r.reportFooter(), {{"sumAll", K::TextBox, 0, 0, 1000, 240, "", "Val", "0.00"}});
    r.setSummaries({
        {"txtNr", SummaryFunc::Count, SummaryScope::Group, "ghGrp"},
        {"txtRun", SummaryFunc::Sum, SummaryScope::Report},
        {"sumGrp", SummaryFunc::Sum, SummaryScope::Group, "ghGrp"},
        {"cntRows", SummaryFunc::Count, SummaryScope::Group, "ghGrp"},
        {"cntVal", SummaryFunc::Count, SummaryScope::Group, "ghGrp"},
        {"sumAll", SummaryFunc::Sum, SummaryScope::Report},
    });
    auto src = groupRows({{"A", 1}, {"A", 2}, {"B", 3}, {"B", 4}});
    src->addRow({Variant("B"), Variant::Null()});
    r.setRowSource(src);
    r.run();

    ASSERT_EQ(r.document().pageCount(), 1);
    const QStringList expected = {
        "A",                               // group header
        "A", "1.00", "1", "1.00",          // detail: running count in group, running sum
        "A", "2.00", "2", "3.00",
        "A", "3.00", "2", "2",             // footer of A shows A, though B is already read
        "B",
        "B", "3.00", "1", "6.00",
        "B", "4.00", "2", "10.00",
        "B", "3", "10.00",                 // the Null row: counted as a row, not as a value
        "B", "7.00", "3", "2",
        "10.00",                           // report footer
    };
    EXPECT_EQ(texts(r, 0), expected);
    r.run(); // shown again: all the rows, the totals from nothing
    EXPECT_EQ(texts(r, 0), expected);
}

TEST(ReportLayout, GroupOnAnExpressionWithCalculatedFields)
{
    Report r;
    auto src = std::make_shared<MemoryRowSource>(QStringList{"Data", "Suma"});
    for (auto [m, d] : {std::pair{1, 5}, {1, 20}, {2, 3}, {3, 1}, {3, 9}})
        src->addRow({Variant(ToVbDate({2024, m, d})), Variant(10.0 * m)});
    r.setRowSource(src);
    r.onDataInitialize = [&r] { r.fields().add("ValoareLuna"); };
    r.onFetchData = [&r](bool& eof) {
        EXPECT_FALSE(eof);
        const int month = FromVbDate(r.fields()["Data"].dateValue()).month;
        r.fields().set("ValoareLuna", Variant(QStringLiteral("   Rulaj luna %1").arg(month)));
    };
    Group& g = r.addGroup("ghLuna", [](const Fields& f) {
        return Variant(FromVbDate(f.value("Data").dateValue()).month);
    });
    g.footer.height = 240;
    r.addControls(g.footer, {
        {"txtLuna", K::TextBox, 0, 0, 3000, 240, "", "ValoareLuna"},
        {"sumLuna", K::TextBox, 3000, 0, 1000, 240, "", "Suma", "0"},
    });
    r.setSummaries({{"sumLuna", SummaryFunc::Sum, SummaryScope::Group, "ghLuna"}});
    r.run();
    EXPECT_EQ(allTexts(r), (QStringList{"   Rulaj luna 1", "20", "   Rulaj luna 2", "20",
                                        "   Rulaj luna 3", "60"}));
}

TEST(ReportLayout, PagesCarryHeadersFootersPageNumbersAndPageSums)
{
    Report r;
    tallRows(r);
    QList<std::pair<const char*, double>> rows;
    for (int i = 1; i <= 10; ++i) rows.append({"A", double(i)});
    r.setRowSource(groupRows(rows));
    r.run();

    ASSERT_EQ(r.document().pageCount(), 3);
    EXPECT_EQ(texts(r, 0), (QStringList{"Antet", "1", "2", "3", "4", "Pagina 1 din 3", "10"}));
    EXPECT_EQ(texts(r, 1), (QStringList{"Antet", "5", "6", "7", "8", "Pagina 2 din 3", "26"}));
    EXPECT_EQ(texts(r, 2), (QStringList{"Antet", "9", "10", "Pagina 3 din 3", "19"}));
    // The footer sits at the bottom of every page, the rows start below the header.
    for (const Page& page : r.document().pages()) {
        EXPECT_EQ(page.items.back().rect.top(), 16838 - 567 - 500);
        EXPECT_EQ(page.items[1].rect.top(), 567 + 500);
    }
}

TEST(ReportLayout, NewPagePerGroupRestartsThePageNumbers)
{
    for (const int where : {NewPageBefore, NewPageAfter}) {
        SCOPED_TRACE(where);
        Report r;
        tallRows(r);
        Group& g = r.addGroup("ghGrp", "Grp");
        g.restartPageNumbers = true;
        (where == NewPageBefore ? g.header : g.footer).newPage = where;
        QList<std::pair<const char*, double>> rows;
        for (int i = 1; i <= 6; ++i) rows.append({"X", double(i)});
        rows.append({"Y", 7});
        rows.append({"Y", 8});
        r.setRowSource(groupRows(rows));
        r.run();
        ASSERT_EQ(r.document().pageCount(), 3) << "no empty page after the last group";
        EXPECT_EQ(texts(r, 0).mid(5, 1), QStringList{"Pagina 1 din 2"});
        EXPECT_EQ(texts(r, 1), (QStringList{"Antet", "5", "6", "Pagina 2 din 2", "11"}));
        EXPECT_EQ(texts(r, 2), (QStringList{"Antet", "7", "8", "Pagina 1 din 1", "15"}));
    }
}

TEST(ReportLayout, KeepingAHeaderWithItsFirstRowAndRepeatingIt)
{
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        Report r;
        tallRows(r);
        Group& g = headedGroup(r);
        g.keepTogether = keep ? KeepTogether::FirstDetail : KeepTogether::None;
        g.repeat = true;
        // A: header and four rows leave room for B's header, not for its first row.
        r.setRowSource(groupRows({{"A", 1}, {"A", 2}, {"A", 3}, {"A", 4},
                                  {"B", 5}, {"B", 6}, {"B", 7}, {"B", 8}, {"B", 9}}));
        r.run();
        const QStringList page1 = texts(r, 0);
        const QStringList page2 = texts(r, 1);
        if (keep) {
            EXPECT_EQ(page1, (QStringList{"Antet", "A", "1", "2", "3", "4", "Pagina 1 din 3",
                                          "10"}));
            EXPECT_EQ(page2, (QStringList{"Antet", "B", "5", "6", "7", "8", "Pagina 2 din 3",
                                          "26"}));
            EXPECT_EQ(texts(r, 2), (QStringList{"Antet", "B", "9", "Pagina 3 din 3", "9"}))
                << "B's header repeated";
        } else {
            EXPECT_EQ(page1.mid(0, 7), (QStringList{"Antet", "A", "1", "2", "3", "4", "B"}));
            EXPECT_EQ(page2.mid(0, 3), (QStringList{"Antet", "B", "5"})) << "B's header repeated";
        }
    }
}

TEST(ReportLayout, AGroupKeptWholeMovesWithItsPageSums)
{
    Report r;
    tallRows(r);
    headedGroup(r).keepTogether = KeepTogether::All;
    // B does not fit under A: it moves whole; so does C under B.
    r.setRowSource(
        groupRows({{"A", 1}, {"A", 2}, {"B", 3}, {"B", 4}, {"B", 5}, {"C", 6}, {"C", 7}}));
    r.run();
    ASSERT_EQ(r.document().pageCount(), 3);
    EXPECT_EQ(texts(r, 0), (QStringList{"Antet", "A", "1", "2", "Pagina 1 din 3", "3"}));
    EXPECT_EQ(texts(r, 1), (QStringList{"Antet", "B", "3", "4", "5", "Pagina 2 din 3", "12"}));
    EXPECT_EQ(texts(r, 2), (QStringList{"Antet", "C", "6", "7", "Pagina 3 din 3", "13"}));
    // The moved block starts right under the page header.
    const auto& items = r.document().pages()[1].items;
    EXPECT_EQ(items[1].rect.top(), 567 + 500);
}

TEST(ReportLayout, CanGrowWrapsAndPushesTheNextRowsDown)
{
    Report r;
    r.detail().height = 240;
    r.addControls(r.detail(), {
        {"txtText", K::TextBox, 0, 0, 1500, 240, "", "Text"},
        {"txtTail", K::TextBox, 1500, 0, 800, 240, "", "Val"},
    });
    r.control("txtText").canGrow = true;
    auto src = std::make_shared<MemoryRowSource>(QStringList{"Text", "Val"});
    src->addRow({Variant("scurt"), Variant(1)});
    src->addRow({Variant("un text destul de lung cat sa se rupa pe mai multe randuri"),
                 Variant(2)});
    src->addRow({Variant("scurt"), Variant(3)});
    r.setRowSource(src);
    r.run();
    const auto& items = r.document().pages()[0].items;
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0].rect.height(), 240);
    EXPECT_GE(items[2].rect.height(), 3 * 200) << "three lines or more";
    EXPECT_TRUE(items[2].wrap);
    EXPECT_EQ(items[3].rect.height(), 240) << "the other controls keep their size";
    EXPECT_EQ(items[4].rect.top(), items[2].rect.top() + items[2].rect.height());
}

// The cells of a row that take the band's height: as tall as the row once a
// can-grow cell has made it taller, from their own top down; a vertical line
// reaches the bottom too; the others keep their height.
TEST(ReportLayout, CellsTakeTheBandsHeightAfterItGrew)
{
    Report r;
    r.detail().height = 285;
    r.addControls(r.detail(), {
        {"txtNr", K::TextBox, 0, 0, 454, 285, "", "Val"},
        {"txtNume", K::TextBox, 454, 0, 1500, 285, "", "Text"},
        {"txtZile", K::TextBox, 1954, 40, 510, 200, "", "Val"},
        {"linSep", K::Line, 2464, 0, 0, 285},
        {"txtFix", K::TextBox, 2500, 0, 800, 285, "", "Val"},
    });
    r.control("txtNume").canGrow = true;
    for (const char* name : {"txtNr", "txtNume", "txtZile", "linSep"})
        r.control(name).takeSectionHeight = true;
    for (const char* name : {"txtNr", "txtNume", "txtZile", "txtFix"})
        r.control(name).border.sides = AllSides;
    auto src = std::make_shared<MemoryRowSource>(QStringList{"Text", "Val"});
    src->addRow({Variant("Ionescu Maria"), Variant(1)});
    src->addRow({Variant("Popescu-Dumitrescu Alexandra Elena Georgiana"), Variant(2)});
    r.setRowSource(src);
    r.run();
    const auto& items = r.document().pages()[0].items;
    ASSERT_EQ(items.size(), 10u);
    // A row that did not grow keeps the design's heights.
    EXPECT_EQ(items[0].rect.height(), 285);
    EXPECT_EQ(items[2].rect.height(), 245);
    // The grown row: every stretched cell as tall as the name's cell.
    const int grown = items[6].rect.height();
    EXPECT_GT(grown, 2 * 285);
    EXPECT_EQ(items[5].rect.height(), grown);
    EXPECT_EQ(items[7].rect.top() + items[7].rect.height(), items[6].rect.top() + grown);
    EXPECT_EQ(items[8].line.y2() - items[8].line.y1(), grown);
    EXPECT_EQ(items[9].rect.height(), 285);

    const QImage page = RenderPageImage(r.document(), 0, 150);
    const int margin = int(r.pageSetup().leftMargin * 150 / 1440.0);
    QDir().mkpath(KALVOR_GALLERY_DIR);
    EXPECT_TRUE(page.copy(margin - 10, margin - 10, 400, 140)
                    .save(QDir(KALVOR_GALLERY_DIR).filePath("report_cells_take_band_height.png")));
}

TEST(ReportLayout, EventsHideSectionsAndControlsAndChangeColours)
{
    Report r;
    r.detail().height = 240;
    r.addControls(r.detail(), {
        {"txtVal", K::TextBox, 0, 0, 1000, 240, "", "Val", "0"},
        {"txtNota", K::TextBox, 1000, 0, 1000, 240, "", "Grp"},
        {"chkMare", K::CheckBox, 2000, 0, 1000, 240, "", ""},
    });
    r.pageFooter().height = 240;
    r.addControls(r.pageFooter(), {{"lblInfo", K::Label, 0, 0, 2000, 240, "", ""}});
    int formats = 0, beforePrints = 0;
    r.detail().onFormat = [&](Section& s) {
        ++formats;
        const double v = s.find("txtVal")->value.doubleValue();
        s.visible = v >= 0; // negative rows are not printed
        s.find("txtNota")->visible = v != 2;
        s.find("txtVal")->foreColor = v > 2 ? QColor(Qt::red) : QColor(Qt::black);
        s.find("chkMare")->value = Variant(v > 2);
    };
    r.detail().onBeforePrint = [&](Section&) { ++beforePrints; };
    r.pageFooter().onBeforePrint = [&](Section&) {
        r.control("lblInfo").text = QStringLiteral("pagina %1").arg(r.pageNumber());
    };
    r.setRowSource(groupRows({{"a", 1}, {"b", 2}, {"c", -1}, {"d", 3}}));
    r.run();
    EXPECT_EQ(formats, 4);
    EXPECT_EQ(beforePrints, 4);
    EXPECT_EQ(texts(r, 0), (QStringList{"1", "a", "2", "3", "d", "pagina 1"}));
    const auto& items = r.document().pages()[0].items;
    ASSERT_EQ(items.size(), 9u); // 3 + 2 + 3 in the detail, 1 in the footer
    EXPECT_EQ(items[0].foreColor, QColor(Qt::black));
    EXPECT_FALSE(items[2].checked);
    EXPECT_EQ(items[5].foreColor, QColor(Qt::red));
    EXPECT_TRUE(items[7].checked);
}

TEST(ReportLayout, UnboundReportFetchesItsOwnRows)
{
    Report r;
    r.detail().height = 240;
    r.addControls(r.detail(), {{"txtNr", K::TextBox, 0, 0, 1000, 240, "", "Nr"}});
    r.reportFooter().height = 240;
    r.addControls(r.reportFooter(), {{"sumNr", K::TextBox, 0, 0, 1000, 240, "", "Nr"}});
    r.setSummaries({{"sumNr", SummaryFunc::Sum, SummaryScope::Report}});
    int next = 1;
    r.onReportStart = [&] { next = 1; };
    r.onFetchData = [&](bool& eof) {
        if (next > 3) return; // eof stays true
        r.fields().set("Nr", Variant(next++));
        eof = false;
    };
    r.run();
    EXPECT_EQ(allTexts(r), (QStringList{"1", "2", "3", "6"}));
    r.run(); // a second run starts afresh
    EXPECT_EQ(allTexts(r), (QStringList{"1", "2", "3", "6"}));
}

TEST(ReportLayout, NoRowsGivesNoPages)
{
    Report r;
    tallRows(r);
    r.reportHeader().height = 500;
    r.addControls(r.reportHeader(), {{"lblTitlu", K::Label, 0, 0, 3000, 240, "", "Titlu"}});
    bool ended = false;
    r.onReportEnd = [&] { ended = true; };
    r.setRowSource(groupRows({}));
    int finished = 0;
    QObject::connect(&r, &Report::finished, [&] { ++finished; });
    r.run();
    EXPECT_EQ(r.document().pageCount(), 0);
    EXPECT_TRUE(ended);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(r.isRunning());
}

TEST(ReportLayout, StepsShowTheFirstPagesBeforeTheEnd)
{
    Report r;
    tallRows(r);
    QList<std::pair<const char*, double>> rows;
    for (int i = 0; i < 400; ++i) rows.append({"A", 1.0});
    r.setRowSource(groupRows(rows));
    int added = 0;
    QObject::connect(&r, &Report::pagesAdded, [&](int n) { added = n; });
    r.start();
    while (r.document().finishedPages() == 0) ASSERT_TRUE(r.step(0));
    EXPECT_TRUE(r.isRunning());
    EXPECT_EQ(added, 1);
    EXPECT_EQ(texts(r, 0).value(5), "Pagina 1 din 2") << "the count so far";
    r.finish();
    EXPECT_FALSE(r.isRunning());
    EXPECT_EQ(r.document().pageCount(), 100);
    EXPECT_EQ(added, 100);
    EXPECT_EQ(texts(r, 0).value(5), "Pagina 1 din 100");
}

TEST(ReportLayout, UnknownNamesRaiseRunTimeErrors)
{
    Report r;
    r.addControls(r.detail(), {{"txtA", K::TextBox, 0, 0, 1000, 240, "", "A"}});
    auto number = [](auto&& f) {
        try {
            f();
        } catch (const VbError& e) {
            return e.number();
        }
        return 0;
    };
    EXPECT_EQ(number([&] { r.control("txtB"); }), 9);
    EXPECT_EQ(number([&] { r.group("ghX"); }), 9);
    r.control("txtA").summary = {SummaryFunc::Sum, SummaryScope::Group, "ghLipsa"};
    r.setRowSource(groupRows({{"a", 1}}));
    EXPECT_EQ(number([&] { r.run(); }), 9);
}

// A label with a shadowed border and its text centred between top and
// bottom: dark grey just right of and below the frame, and the ink of the
// text as far from the top as from the bottom.
TEST(ReportLayout, ShadowedBorderAndVerticallyCentredText)
{
    Report r;
    r.reportHeader().height = 1200;
    r.addControls(r.reportHeader(), {{"lblSub", K::Label, 0, 0, 6000, 600, "Arial 8", "Saptamana"}});
    Control& c = r.control("lblSub");
    c.border = {AllSides, 0.5, Qt::black, true};
    c.middle = true;
    auto src = std::make_shared<MemoryRowSource>(QStringList{"Val"});
    src->addRow({Variant(1)});
    r.setRowSource(src);
    r.run();
    ASSERT_EQ(r.document().pageCount(), 1);
    const QImage page = RenderPageImage(r.document(), 0, 144).convertToFormat(QImage::Format_RGB32);
    const double k = 144 / 1440.0;
    const int left = int(r.pageSetup().leftMargin * k), top = int(r.pageSetup().topMargin * k);
    const int right = left + int(6000 * k), bottom = top + int(600 * k);
    EXPECT_EQ(QColor(page.pixel(right + 2, top + 30)), QColor(Qt::darkGray));
    EXPECT_EQ(QColor(page.pixel(left + 300, bottom + 2)), QColor(Qt::darkGray));
    EXPECT_EQ(QColor(page.pixel(right + 2, top)), QColor(Qt::white)); // the shadow starts lower
    int first = -1, last = -1;
    for (int y = top + 3; y < bottom - 3; ++y)
        for (int x = left + 3; x < left + 200; ++x)
            if (qGray(page.pixel(x, y)) < 128) {
                if (first < 0) first = y;
                last = y;
            }
    ASSERT_GE(first, 0);
    EXPECT_NEAR(first - top, bottom - last, 6);
}

// The engine knows each text's width and its control's: a label or field
// wider than its box, or a wrapped one taller than its box, is named with
// both measures; a text that fits is not.
TEST(ReportLayout, TextsWiderThanTheirControlsAreNamed)
{
    Report r;
    r.setObjectName(QStringLiteral("rapProba"));
    r.detail().height = 600;
    r.addControls(r.detail(), {
        {"lblIncape", K::Label, 0, 0, 3000, 240, "Arial 9", "Total"},
        {"lblLung", K::Label, 3000, 0, 600, 240, "Arial 9", "Consum facturat Gcal"},
        {"txtVal", K::TextBox, 3600, 0, 400, 240, "Arial 9", "Val"},
    });
    r.addControls(r.detail(), {{"txtNota", K::TextBox, 0, 300, 1000, 240, "Arial 9", "Nota"}});
    r.control("txtNota").wordWrap = true;
    auto src = std::make_shared<MemoryRowSource>(QStringList{"Val", "Nota"});
    src->addRow({Variant("1.234.567,50"), Variant("un text lung pe mai multe randuri")});
    r.setRowSource(src);
    r.run();

    EXPECT_EQ(r.document().reportName(), QStringLiteral("rapProba")); // the check names the report
    QStringList cut;
    for (const CutText& c : CutTexts(r.document(), 0)) {
        EXPECT_GT(c.needed, c.given) << c.control.toStdString();
        cut << c.control + u'=' + c.text;
    }
    EXPECT_EQ(cut, (QStringList{"lblLung=Consum facturat Gcal", "txtVal=1.234.567,50",
                                "txtNota=un text lung pe mai multe randuri"}));
}

// A day's amount in a column sized for it: the text takes the room its
// padding would leave, so the first digit prints whole; a text that fits
// keeps its full padding. The ink of the narrow column matches a wide one's.
TEST(ReportLayout, AColumnSizedForItsAmountPrintsItWhole)
{
    Report r;
    r.setObjectName(QStringLiteral("rapProba"));
    r.detail().height = 700;
    r.addControls(r.detail(), {
        {"txtZi", K::TextBox, 0, 0, 624, 240, "Arial 7", "Zi"},
        {"txtLarg", K::TextBox, 1000, 0, 3000, 240, "Arial 7", "Zi"},
        {"txtScurt", K::TextBox, 0, 400, 624, 240, "Arial 7", "Scurt"},
    });
    r.control("txtZi").align = Align::Right;
    r.control("txtLarg").align = Align::Right;
    auto src = std::make_shared<MemoryRowSource>(QStringList{"Zi", "Scurt"});
    src->addRow({Variant("67625.27"), Variant("12.50")});
    r.setRowSource(src);
    r.run();
    EXPECT_TRUE(CutTexts(r.document(), 0).empty());

    const QImage page = RenderPageImage(r.document(), 0, 288).convertToFormat(QImage::Format_RGB32);
    const double k = 288 / 1440.0;
    const int left = int(r.pageSetup().leftMargin * k), top = int(r.pageSetup().topMargin * k);
    // Leftmost and rightmost ink between two x positions (in twips) of a row.
    auto ink = [&](int from, int to, int y0) {
        int first = -1, last = -1;
        for (int y = top + int(y0 * k); y < top + int((y0 + 240) * k); ++y)
            for (int x = left + int(from * k); x < left + int(to * k); ++x)
                if (qGray(page.pixel(x, y)) < 160) {
                    if (first < 0 || x < first) first = x;
                    last = std::max(last, x);
                }
        return std::pair{first, last};
    };
    const auto [narrowFirst, narrowLast] = ink(0, 624, 0);
    const auto [wideFirst, wideLast] = ink(1000, 4000, 0);
    ASSERT_GE(narrowFirst, 0);
    ASSERT_GE(wideFirst, 0);
    EXPECT_NEAR(narrowLast - narrowFirst, wideLast - wideFirst, 1);
    EXPECT_GE(narrowFirst, left + int(LeastTextPadding * k) - 1);
    // The short text stands at the full padding from its left edge.
    const auto [shortFirst, shortLast] = ink(0, 624, 400);
    EXPECT_GE(shortFirst, left + int(TextPadding * k) - 1);
}

// A coefficient printed without a format in a column too narrow for all its
// digits: the whole value shows, smaller, inside its column and on the row's
// line, where a cut one would read as a number many times larger. A value
// under a format and a text keep the design's size and are named as cut.
TEST(ReportLayout, AnUnformattedNumberShowsWholeInANarrowColumn)
{
    Report r;
    r.setObjectName(QStringLiteral("rapProba"));
    r.detail().height = 1600;
    r.addControls(r.detail(), {
        {"txtGcal", K::TextBox, 0, 0, 1500, 250, "Arial 8", "Gcal", "", R},
        {"txtCoef", K::TextBox, 1500, 0, 1400, 250, "Arial 8", "Coef", "", R},
        {"txtLarg", K::TextBox, 1500, 400, 4500, 250, "Arial 8", "Coef", "", R},
        {"txtFormat", K::TextBox, 1500, 800, 1400, 250, "Arial 8", "Coef", "0.00000000000000000000", R},
        {"txtText", K::TextBox, 1500, 1200, 1400, 250, "Arial 8", "Text", "", R},
    });
    auto src = std::make_shared<MemoryRowSource>(QStringList{"Gcal", "Coef", "Text"});
    src->addRow({Variant(331.942), Variant(5.33821853772771E-05), Variant("5.33821853772771E-05")});
    r.setRowSource(src);
    r.run();

    QStringList cut;
    for (const CutText& c : CutTexts(r.document(), 0)) cut << c.control;
    EXPECT_EQ(cut, (QStringList{"txtFormat", "txtText"}));

    const double dpi = 288, k = dpi / 1440.0;
    const QImage page = RenderPageImage(r.document(), 0, dpi).convertToFormat(QImage::Format_RGB32);
    QDir().mkpath(KALVOR_GALLERY_DIR);
    page.copy(0, 0, int((r.pageSetup().leftMargin + 6200) * k), int((r.pageSetup().topMargin + 1600) * k))
        .save(QDir(KALVOR_GALLERY_DIR).filePath("report_unformatted_number.png"));
    const int left = int(r.pageSetup().leftMargin * k), top = int(r.pageSetup().topMargin * k);
    // The ink of a cell (twips from the detail's corner): its extent and the
    // number of glyphs, counted as runs of inked pixel columns.
    struct Ink {
        int left = -1, right = -1, top = -1, bottom = -1, glyphs = 0;
    };
    auto ink = [&](int x0, int width, int y0) {
        Ink in;
        bool inGlyph = false;
        for (int x = left + int(x0 * k); x < left + int((x0 + width) * k); ++x) {
            bool inked = false;
            for (int y = top + int(y0 * k); y < top + int((y0 + 250) * k); ++y) {
                if (qGray(page.pixel(x, y)) >= 128) continue;
                inked = true;
                if (in.top < 0 || y < in.top) in.top = y;
                in.bottom = std::max(in.bottom, y);
            }
            if (inked && in.left < 0) in.left = x;
            if (inked) in.right = x;
            if (inked && !inGlyph) ++in.glyphs;
            inGlyph = inked;
        }
        return in;
    };
    const Ink narrow = ink(1500, 1400, 0), wide = ink(1500, 4500, 400), gcal = ink(0, 1500, 0);
    const Ink formatted = ink(1500, 1400, 800);
    ASSERT_GE(narrow.left, 0);
    ASSERT_GE(wide.left, 0);
    EXPECT_EQ(wide.glyphs, 20) << "5.33821853772771e-05";
    EXPECT_EQ(narrow.glyphs, wide.glyphs) << "every character of the value";
    EXPECT_GE(narrow.left, left + int((1500 + LeastTextPadding) * k) - 1) << "clear of the column to its left";
    EXPECT_LE(narrow.right, left + int((2900 - LeastTextPadding) * k) + 1);
    EXPECT_LT(narrow.bottom - narrow.top, wide.bottom - wide.top) << "smaller";
    EXPECT_NEAR(narrow.bottom, gcal.bottom, 1) << "on the row's line";
    // The formatted value keeps the design's size.
    EXPECT_EQ(formatted.bottom - formatted.top, wide.bottom - wide.top);
}
