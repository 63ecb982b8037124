// The daily receipts window on the demo environment: its ribbon command,
// the receipts the window needs in the demo data, and the window and its
// three centralisers as the gallery shows them.
#include "app/modGlobals.h"
#include "app/modRelink.h"
#include "app/modUsers.h"
#include "platform/db/engine.h"
#include "collections/frmIncasariLunare.h"
#include "platform/report/render.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "tests/collections/collectionsdemo.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QToolButton>

using namespace kalvor;
using collections::frmIncasariLunare;

namespace
{

// Checks the daily receipts window against the demo database in three independent steps: its
// command, its data and its pictures. The data test queries the tables directly, so a gap in the
// demo data shows up apart from a fault in the window. The gallery test drives one form through a
// search and then its three reports, saving an image at each stage; the reports come after the
// search on that same form.
class DailyReceiptsOnDemo : public test::CollectionsOnDemo {};

TEST_F(DailyReceiptsOnDemo, CommandOpensTheWindowForItsUsersWithTheServerUp)
{
    ExpectCommandFollowsRightAndServer<frmIncasariLunare>(10012);
}

// Every month of the reference year: substations and boiler plants both pay,
// some days (Sundays at least) have no receipt; penalties in the reference month.
TEST_F(DailyReceiptsOnDemo, TheDemoHasTheReceiptsTheWindowShows)
{
    const auto byMonth = rows(QStringLiteral(
        "SELECT Month(R.data_doc) AS M, Count(*) AS N, Sum(IIf(A.PTCT='P',1,0)) AS P, "
        "Sum(IIf(A.PTCT='C',1,0)) AS C, Sum(IIf(Weekday(R.data_doc)=1,1,0)) AS Sundays "
        "FROM RulajAsoc AS R INNER JOIN NomAsoc AS A ON R.codpart=A.Cod "
        "WHERE Year(R.data_doc)=2026 GROUP BY Month(R.data_doc)"));
    // GROUP BY gives no row for a month without receipts, so a gap changes this count just as an
    // extra month does.
    ASSERT_EQ(byMonth.size(), 11);
    for (const QStringList& m : byMonth) {
        SCOPED_TRACE(m.join(u' ').toStdString());
        EXPECT_GT(m[2].toInt(), 0);
        EXPECT_GT(m[3].toInt(), 0);
        // Weekday counts from Sunday as 1, so this sum is the number of Sunday receipts.
        EXPECT_EQ(m[4].toInt(), 0);
    }
    const auto penalties = rows(QStringLiteral(
        "SELECT Count(*) FROM ChitanteMajorariAsoc WHERE Year(data_doc)=2026 AND Month(data_doc)=11"));
    EXPECT_GT(penalties[0][0].toInt(), 0);
}

TEST_F(DailyReceiptsOnDemo, GalleryShowsTheWindowAndItsCentralisers)
{
    // Set before the form is built, so that its start-up already sees this date.
    const FixedClock clock(QDate(2026, 11, 20));
    auto* form = new frmIncasariLunare;
    form->Run();
    // Sizes in twips at 15 to the pixel: 840 by 607.
    form->resize(12600 / 15, 9105 / 15);
    form->cmbLuna->setCurrentIndex(9);
    // Changing the index in code does not emit activated, which Qt keeps for the user's choice, so
    // it is sent by hand.
    Q_EMIT form->cmbLuna->activated(9);
    form->cmdCod->click();
    ASSERT_GT(form->msGrid->Rows(), 20);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
    EXPECT_TRUE(form->grab().save(QStringLiteral(KALVOR_GALLERY_DIR "/frmIncasariLunare.png")));

    std::vector<std::unique_ptr<report::ReportPreview>> previews;
    // The host takes ownership of each preview; the earlier host is kept to be put back.
    const report::PreviewHost previous =
        report::SetPreviewHost([&](report::ReportPreview* p) { previews.emplace_back(p); });
    const char* names[] = {"rapIncasariLunare16", "rapIncasariLunare31", "rapIncasariLunare"};
    for (int i = 0; i < 3; ++i) {
        form->cmdRaport[i]->click();
        ASSERT_NE(form->Report(), nullptr);
        form->Report()->finish();
        ASSERT_GE(form->Report()->document().pageCount(), 1);
        EXPECT_TRUE(report::RenderPageImage(form->Report()->document(), 0, i == 2 ? 72 : 110)
                        .save(QStringLiteral(KALVOR_GALLERY_DIR "/") + QLatin1String(names[i]) +
                              QStringLiteral(".png")));
    }
    // The lambda refers to the local vector, so it must be uninstalled before that vector goes.
    report::SetPreviewHost(previous);
    previews.clear();
    delete form;
}

} // namespace
