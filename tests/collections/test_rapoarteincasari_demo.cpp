// The collection centralisers window on the demo environment: its ribbon
// command, the receipts it needs in the demo data, and the window and its
// three reports as the gallery shows them.
#include "collections/frmRapoarteIncasari.h"
#include "collections/rapAsoc.h"
#include "platform/db/engine.h"
#include "platform/report/render.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/clock.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dropdate.h"
#include "platform/ui/toolbar.h"
#include "tests/collections/collectionsdemo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>

using namespace kalvor;
using collections::frmRapoarteIncasari;

namespace
{

class CentralisersOnDemo : public test::CollectionsOnDemo {};

TEST_F(CentralisersOnDemo, CommandOpensTheWindowForItsUsersWithTheServerUp)
{
    ExpectCommandFollowsRightAndServer<frmRapoarteIncasari>(10044);
}

// Accounting notes in most months, days without receipts in every month, and
// associations whose code order is not their name order.
TEST_F(CentralisersOnDemo, TheDemoHasTheReceiptsTheWindowShows)
{
    const auto byMonth = rows(QStringLiteral(
        "SELECT Month(R.data_doc) AS M, Sum(IIf(R.tip_doc='NC',1,0)) AS Notes, "
        "Count(*) AS N FROM RulajAsoc AS R INNER JOIN NomAsoc AS A ON R.codpart=A.Cod "
        "WHERE Year(R.data_doc)=2026 GROUP BY Month(R.data_doc)"));
    ASSERT_GE(byMonth.size(), 11);
    int withNotes = 0;
    for (const QStringList& m : byMonth)
        if (m[1].toInt() > 0) ++withNotes;
    EXPECT_GE(withNotes, 9);
    const auto days = rows(QStringLiteral(
        "SELECT Month(data_doc), Count(*) FROM (SELECT DISTINCT data_doc FROM RulajAsoc "
        "WHERE Year(data_doc)=2026) GROUP BY Month(data_doc)"));
    for (const QStringList& m : days)
        EXPECT_LT(m[1].toInt(), 28) << m.join(u' ').toStdString();

    QStringList byCode, byName;
    for (const QStringList& r : rows(QStringLiteral("SELECT Cod FROM NomAsoc ORDER BY Cod")))
        byCode << r[0];
    for (const QStringList& r : rows(QStringLiteral("SELECT Cod FROM NomAsoc ORDER BY Denumire")))
        byName << r[0];
    EXPECT_NE(byCode, byName);
}

TEST_F(CentralisersOnDemo, GalleryShowsTheWindowAndItsReports)
{
    const FixedClock clock(QDate(2026, 11, 20));
    auto* form = new frmRapoarteIncasari;
    form->Run();
    form->resize(12450 / 15, 7995 / 15);
    form->cmbLuna->setCurrentIndex(9);
    form->cmdPrelucrare->click();
    ASSERT_GT(form->msGrid->Rows(), 20);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
    EXPECT_TRUE(form->grab().save(QStringLiteral(KALVOR_GALLERY_DIR "/frmRapoarteIncasari.png")));

    std::vector<std::unique_ptr<report::ReportPreview>> previews;
    const report::PreviewHost previous =
        report::SetPreviewHost([&](report::ReportPreview* p) { previews.emplace_back(p); });
    struct Shot {
        const char* name;
        std::function<void()> choose;
    };
    const Shot shots[] = {
        {"rapAsocLuna", [] {}},
        {"rapAsocAnual", [form] { form->optPerioada[1]->click(); }},
        {"rapAsocPerioada", [form] {
             form->optPerioada[2]->click();
             form->cmbStart->SetText("01.11.2025");
             form->cmbStop->SetText("31.10.2026");
         }},
    };
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.name);
        s.choose();
        form->cmdPrelucrare->click();
        form->ctToolBar1->Click(1);
        ASSERT_NE(form->Report(), nullptr);
        form->Report()->finish();
        ASSERT_GE(form->Report()->document().pageCount(), 1);
        EXPECT_TRUE(report::RenderPageImage(form->Report()->document(), 0, s.name[6] == 'L' ? 72 : 110)
                        .save(QStringLiteral(KALVOR_GALLERY_DIR "/") + QLatin1String(s.name) +
                              QStringLiteral(".png")));
    }
    EXPECT_EQ(static_cast<collections::rapAsocPerioada*>(form->Report())->txtNume(1).text, "2025_11");
    EXPECT_TRUE(boxes.boxes().isEmpty());
    report::SetPreviewHost(previous);
    previews.clear();
    delete form;
}

} // namespace
