// "Localizare" from the master-data browser on the demo data: the points
// file it writes for a plant with its blocks or for one block, and the map
// window whose page reports, through its script, the markers it placed over
// the town's picture.
#include "masterdata/frmGPSWebKit.h"
#include "masterdata/frmNomenclator.h"
#include "tests/masterdata/masterdatafixture.h"

#include "demo/town.h"
#include "platform/db/recordset.h"
#include "platform/sys/codepage.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/toolbar.h"
#include "platform/web/mappoints.h"
#include "platform/web/webview.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <map>

namespace kalvor::test
{
namespace
{

using masterdata::frmGPSWebKit;
using masterdata::frmNomenclator;

class MapWindow : public LookupDialogs
{
protected:
    void SetUp() override
    {
        f = ui::SharedForm<frmNomenclator>();
        f->Run();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    }
    void TearDown() override
    {
        if (frmGPSWebKit* m = ui::ExistingForm<frmGPSWebKit>()) m->close();
        if (f) f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Moves the list to the row whose field holds the value.
    bool goTo(const QString& field, const QString& value)
    {
        db::Recordset rs = f->DataControl->Recordset();
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
            const Variant v = rs(field).Value();
            if ((v.isNull() ? QString() : CStr(v)) == value) return true;
        }
        return false;
    }
    QString pointsFile() const { return folder().file("Resurse/dataPoint.js"); }
    QString written() const
    {
        QFile file(pointsFile());
        return file.open(QIODevice::ReadOnly) ? sys::Decode(file.readAll(), sys::CodePage::Cp1250) : QString();
    }
    // The map window's page, loaded: the markers it placed (-1: no window).
    int markers(bool gallery = false)
    {
        frmGPSWebKit* map = ui::ExistingForm<frmGPSWebKit>();
        if (!map) return -1;
        EXPECT_EQ(map->windowTitle(), QStringLiteral("Localizare 2"));
        EXPECT_TRUE(map->SBrowser1->WaitForLoad());
        for (int i = 0; i < 100 && !map->SBrowser1->CallScript("kalvorMap.ready()").toBool(); ++i)
            QTest::qWait(50);
        EXPECT_TRUE(map->SBrowser1->CallScript("kalvorMap.picture()").toBool()); // the town under the points
        const int n = map->SBrowser1->CallScript("kalvorMap.markers()").toInt();
        if (gallery) {
            QTest::qWait(400);
            QDir().mkpath(KALVOR_GALLERY_DIR);
            EXPECT_TRUE(map->SBrowser1->Capture().save(KALVOR_GALLERY_DIR "/frmGPSWebKit.png"));
        }
        map->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return n;
    }

    QPointer<frmNomenclator> f;
};

TEST_F(MapWindow, APlantWithItsBlocksOrOneBlockReachTheMap)
{
    const demo::Town town = demo::Town::Build(1, demo::DemoOptions().month);
    // Each staircase's remark as the server's register holds it (most have none).
    std::map<int, Variant> remarks;
    {
        db::Recordset rs = SqlDb.OpenRecordset(QStringLiteral("SELECT Cod, Comment FROM nombloc"), db::dbOpenSnapshot);
        for (; !rs.IsEOF(); rs.MoveNext())
            remarks[int(CLng(rs(0).Value()))] = rs(1).Value();
        rs.Close();
    }
    ASSERT_EQ(remarks.size(), town.staircases.size());
    // The plant's point and its located staircases, as the server lists them.
    auto pointsOf = [&](const demo::Plant& p) {
        std::vector<web::MapPoint> points{{p.latlng(), web::MapPointIconPTCT, p.denumire, p.adresa}};
        for (const demo::Staircase& s : town.staircases) {
            const demo::Block& b = town.blocks[std::size_t(s.block)];
            if (town.plants[std::size_t(b.plant)].cod != p.cod || !b.located) continue;
            points.push_back({b.latlng(), web::MapPointIconBloc, b.bloc, remarks.at(s.cod)});
        }
        return points;
    };
    std::vector<const demo::Plant*> withBlocks;
    const demo::Plant *unlocated = nullptr, *blocksUnlocated = nullptr;
    for (const demo::Plant& p : town.plants) {
        if (!p.located) unlocated = &p;
        else if (p.cod == 11) blocksUnlocated = &p;
        else if (pointsOf(p).size() > 2) withBlocks.push_back(&p);
    }
    ASSERT_GE(withBlocks.size(), 2u);
    ASSERT_TRUE(unlocated && blocksUnlocated);
    // A block's point carries an info field only with a remark: both kinds are among them.
    int withRemark = 0, without = 0;
    for (const demo::Plant* p : {withBlocks[0], withBlocks[1]})
        for (const web::MapPoint& m : pointsOf(*p))
            if (m.icon == web::MapPointIconBloc) ++(m.info.isNull() ? without : withRemark);
    EXPECT_GT(withRemark, 0);
    EXPECT_GT(without, 0);
    ASSERT_EQ(pointsOf(*blocksUnlocated).size(), 1u);

    f->ctToolBar1->Click(masterdata::nomPTCT + 1);
    const struct {
        const demo::Plant* plant;
        bool map;
    } plants[] = {{withBlocks[0], true}, {withBlocks[1], true}, {blocksUnlocated, true}, {unlocated, false}};
    bool gallery = true;
    for (const auto& c : plants) {
        SCOPED_TRACE(c.plant->denumire.toStdString());
        QFile::remove(pointsFile());
        ASSERT_TRUE(goTo(QStringLiteral("Cod"), QString::number(c.plant->cod)));
        f->ctToolBar2->Click(masterdata::btnLocalizare);
        if (!c.map) {
            EXPECT_FALSE(QFile::exists(pointsFile()));
            EXPECT_EQ(markers(), -1);
            continue;
        }
        const std::vector<web::MapPoint> expected = pointsOf(*c.plant);
        EXPECT_EQ(written(), web::MapPointsText(expected));
        EXPECT_EQ(markers(gallery), int(expected.size()));
        gallery = false;
    }

    // A block alone: its point, or with no coordinates a file with none.
    f->ctToolBar1->Click(masterdata::nomBlocuri + 1);
    for (bool located : {true, false}) {
        SCOPED_TRACE(located);
        const demo::Block* block = nullptr;
        for (const demo::Block& b : town.blocks)
            if (b.located == located && b.staircases.size() == 1) {
                block = &b;
                break;
            }
        ASSERT_TRUE(block);
        ASSERT_TRUE(goTo(QStringLiteral("BLOC"), block->bloc));
        f->ctToolBar2->Click(masterdata::btnLocalizare);
        EXPECT_EQ(written(), located ? web::MapPointsText({{block->latlng(), web::MapPointIconBloc, block->bloc,
                                                             remarks.at(town.staircases[std::size_t(block->staircases[0])].cod)}})
                                     : QStringLiteral("var csvContent = `lat;lng;icon;titlu;info\r\n\r\n`;\r\n"));
        EXPECT_EQ(markers(), located ? 1 : 0);
    }
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

} // namespace
} // namespace kalvor::test
