// Printing from the operating data window: the option must be chosen, the
// month must exist, and the two reports print what the references hold
// (the foreman's name once per foreman, pages numbered per sector, running
// numbers and the gas total). The first pages go to the gallery.
#include "tests/production/productionfixture.h"

#include "platform/report/render.h"
#include "platform/sys/vbformat.h"
#include "platform/ui/toolbar.h"
#include "production/operatingdata.h"
#include "production/operatingreports.h"
#include "tests/report/reporttestutil.h"

#include <QFile>
#include <QRadioButton>
#include <QRegularExpression>

namespace kalvor::test
{
namespace
{

using namespace kalvor::production;

class OperatingReports : public OperatingData
{
protected:
    // Prints option `option` of the chosen month and answers the report laid out.
    OperatingDataReport* print(frmOre* f, int option)
    {
        f->optTip[option]->click();
        f->ctToolBar1->Click(1);
        OperatingDataReport* r = f->lastReport();
        if (r) r->run();
        return r;
    }
    static QStringList pages(const report::Document& doc)
    {
        QStringList out;
        for (int p = 0; p < doc.pageCount(); ++p)
            out << QStringLiteral("--- page %1").arg(p + 1) << PageTexts(doc, p);
        return out;
    }
    // The texts against tests/production/reference/<name>.txt; a missing or
    // different reference leaves the texts beside the gallery to look at.
    static void expectReference(const QStringList& texts, const QString& name)
    {
        const QString actual = texts.join(u'\n') + u'\n';
        QFile f(QStringLiteral(KALVOR_REFERENCE_DIR "/") + name + QStringLiteral(".txt"));
        const QString expected = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        if (actual != expected) {
            QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
            QFile out(QStringLiteral(KALVOR_GALLERY_DIR "/") + name + QStringLiteral(".actual.txt"));
            if (out.open(QIODevice::WriteOnly)) out.write(actual.toUtf8());
        }
        EXPECT_EQ(actual, expected) << name.toStdString();
    }
    static void gallery(const report::Document& doc, const QString& name)
    {
        QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
        EXPECT_TRUE(report::RenderPageImage(doc, 0, 110).save(QStringLiteral(KALVOR_GALLERY_DIR "/") + name +
                                                              QStringLiteral(".png")));
    }
};

TEST_F(OperatingReports, OptionAndMonthAreCheckedFirst)
{
    frmOre* f = open();
    f->ctToolBar1->Click(1);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Lista neselectata"));
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Nu ai selectat ce listezi"));
    EXPECT_EQ(f->lastReport(), nullptr);

    // A blank sheet, too, needs the month: a user who may not initialise it
    // is told and the options are cleared.
    ASSERT_TRUE(Get_User(QStringLiteral("incasari"), QStringLiteral("chitanta")));
    boxes.clear();
    EXPECT_EQ(print(f, 0), nullptr);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Initializare luna"));
    for (QRadioButton* o : f->optTip)
        EXPECT_FALSE(o->isChecked());
}

TEST_F(OperatingReports, HoursListShowsEachForemanOnceAndNumbersPagesPerSector)
{
    frmOre* f = open();
    choose(f, 9, 2026);
    OperatingDataReport* r = print(f, 3);
    ASSERT_NE(r, nullptr);
    EXPECT_NE(dynamic_cast<rapORE*>(r), nullptr);
    const report::Document& doc = r->document();
    ASSERT_GT(doc.pageCount(), 3);
    const QStringList texts = pages(doc);
    expectReference(texts, QStringLiteral("rapORE_ore_in_luna"));
    gallery(doc, QStringLiteral("rapORE_ore_in_luna"));

    // Each sector starts on a page of its own, numbered from 1.
    int sectors = 0;
    for (int p = 0; p < doc.pageCount(); ++p) {
        const QStringList page = PageTexts(doc, p);
        const bool starts = page.filter(QStringLiteral("SECTORUL  ")).size() == 1;
        sectors += starts;
        EXPECT_EQ(page.filter(QRegularExpression(QStringLiteral("^Pagina 1 din \\d+$"))).size() == 1, starts) << p;
    }
    EXPECT_EQ(sectors, 4);

    // The foreman's name once, on his first row.
    db::Recordset rs = LocalDb.OpenRecordset(
        QStringLiteral("SELECT DEN_M, Count(*) AS N FROM DateFacturare WHERE luna=9 AND an=2026 GROUP BY DEN_M"),
        db::dbOpenSnapshot);
    int foremen = 0;
    for (; !rs.IsEOF(); rs.MoveNext(), ++foremen) {
        SCOPED_TRACE(CStr(rs("DEN_M").Value()).toStdString());
        EXPECT_EQ(texts.filter(CStr(rs("DEN_M").Value())).size(), 1);
    }
    rs.Close();
    EXPECT_GT(foremen, 3);

    // The blank sheet lists the template's units in use with empty hours.
    boxes.clear();
    OperatingDataReport* blank = print(f, 0);
    ASSERT_NE(blank, nullptr);
    const QStringList sheet = pages(blank->document());
    expectReference(sheet, QStringLiteral("rapORE_ore_necompletate"));
    EXPECT_EQ(long(sheet.filter(QRegularExpression(QStringLiteral("^\\d+$"))).size()),
              count(QStringLiteral("SELECT Count(*) FROM NomFacturare WHERE VALABIL=True")));
}

// A sector longer than a page: its pages count 1 of 2 and 2 of 2, the next
// sector starts again at 1, and a foreman whose rows go on over the page
// break is named once.
TEST(OperatingReport, PagesAreNumberedWithinEachSector)
{
    auto rows = std::make_shared<report::MemoryRowSource>(
        QStringList{"Sector", "COD_M", "DEN_M", "COD_PT", "DEN_PT", "ORE_APA", "ORE_INC"});
    for (int i = 1; i <= 70; ++i)
        rows->addRow({1, 1 + i / 30, QStringLiteral("MAISTRU %1").arg(1 + i / 30), i, QStringLiteral("PT %1").arg(i),
                      700.0, 0.0});
    for (int i = 71; i <= 74; ++i)
        rows->addRow({2, 9, QStringLiteral("MAISTRU 9"), i, QStringLiteral("PT %1").arg(i), 650.0, 12.5});
    rapORE r;
    r.setRowSource(rows);
    r.run();
    const report::Document& doc = r.document();
    ASSERT_EQ(doc.pageCount(), 3);
    QStringList numbers, all;
    for (int p = 0; p < doc.pageCount(); ++p) {
        const QStringList page = PageTexts(doc, p);
        numbers << page.filter(QStringLiteral("Pagina "));
        all << page;
    }
    EXPECT_EQ(numbers, (QStringList{"Pagina 1 din 2", "Pagina 2 din 2", "Pagina 1 din 1"}));
    for (const char* foreman : {"MAISTRU 1", "MAISTRU 2", "MAISTRU 3", "MAISTRU 9"})
        EXPECT_EQ(all.filter(QString::fromLatin1(foreman)).size(), 1) << foreman;
}

TEST_F(OperatingReports, EfficiencyListNumbersRowsAndTotalsTheGas)
{
    frmOre* f = open();
    choose(f, 9, 2026);
    OperatingDataReport* r = print(f, 2);
    ASSERT_NE(r, nullptr);
    EXPECT_NE(dynamic_cast<rapRandament*>(r), nullptr);
    const report::Document& doc = r->document();
    const QStringList texts = pages(doc);
    expectReference(texts, QStringLiteral("rapRandament_randament_in_luna"));
    gallery(doc, QStringLiteral("rapRandament_randament_in_luna"));

    const long plants = count(QStringLiteral(
        "SELECT Count(*) FROM DateFacturare WHERE Mid(DEN_PT,1,1)='C' AND VALABIL=True AND luna=9 AND an=2026"));
    const double gas = count(QStringLiteral(
        "SELECT Sum(MC_GAZE) FROM DateFacturare WHERE Mid(DEN_PT,1,1)='C' AND VALABIL=True AND luna=9 AND an=2026"));
    EXPECT_TRUE(texts.contains(QString::number(plants)));
    EXPECT_FALSE(texts.contains(QString::number(plants + 1)));
    EXPECT_TRUE(texts.contains(QStringLiteral("Comsum gaze (mc)")));
    const int total = texts.indexOf(QStringLiteral("TOTAL"));
    ASSERT_GE(total, 0);
    EXPECT_EQ(texts.value(total + 1), FormatText(Variant(gas), QStringLiteral("### ##0")));

    // The blank sheet of the boiler plants.
    OperatingDataReport* blank = print(f, 1);
    ASSERT_NE(blank, nullptr);
    EXPECT_NE(dynamic_cast<rapRandament*>(blank), nullptr);
    expectReference(pages(blank->document()), QStringLiteral("rapRandament_randament_necompletat"));
}

} // namespace
} // namespace kalvor::test
