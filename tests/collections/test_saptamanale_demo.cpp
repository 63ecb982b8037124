// The weekly collections window on the demo environment: its ribbon command,
// the cases the demo carries for it, and the window's two views and three
// reports as the gallery shows them.
#include "app/modGlobals.h"
#include "app/modReport.h"
#include "collections/frmIncasariSaptamanale.h"
#include "collections/rapSaptamanale.h"
#include "platform/db/engine.h"
#include "platform/report/recordsetsource.h"
#include "platform/report/render.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/clock.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/toolbar.h"
#include "tests/collections/collectionsdemo.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>

using namespace kalvor;
using collections::frmIncasariSaptamanale;

namespace
{

class WeeklyOnDemo : public test::CollectionsOnDemo {};

TEST_F(WeeklyOnDemo, CommandOpensTheWindowForItsUsersWithTheServerUp)
{
    ExpectCommandFollowsRightAndServer<frmIncasariSaptamanale>(10013);
}

// The cases the window shows: an association billed twice in October, valid
// associations owing without a receipt in November, no longer valid ones
// still owing, and bank receipts loaded to an earlier day than cash ones.
TEST_F(WeeklyOnDemo, TheDemoHasTheCasesTheWindowShows)
{
    const auto twice = rows(QStringLiteral(
        "SELECT F.cod_abo_rn FROM FacturiAsoc AS F INNER JOIN NomAsoc AS N ON F.cod_abo_rn=N.Cod "
        "WHERE N.Valabil=True AND Year(F.data_fact)=2026 AND Month(F.data_fact)=10 "
        "GROUP BY F.cod_abo_rn HAVING Count(*)>1"));
    ASSERT_EQ(twice.size(), 1);
    EXPECT_FALSE(rows("SELECT Cod_Abo_rn FROM DebitAsoc WHERE Cod_Abo_rn=" + twice[0][0]).isEmpty());
    EXPECT_GT(rows(QStringLiteral(
                       "SELECT Count(*) FROM NomAsoc AS N WHERE N.Valabil=True "
                       "AND N.Cod IN (SELECT Cod_Abo_rn FROM DebitAsoc) AND N.Cod NOT IN "
                       "(SELECT CodPart FROM RulajAsoc WHERE Year(data_doc)=2026 AND Month(data_doc)=11)"))[0][0]
                  .toInt(),
              0);
    EXPECT_GT(rows(QStringLiteral("SELECT Count(*) FROM DebitAsoc AS D, NomAsoc AS N "
                                  "WHERE D.Cod_Abo_rn=N.Cod AND N.Valabil=False"))[0][0]
                  .toInt(),
              0);
    const auto bank = rows(QStringLiteral("SELECT Max(data_doc) FROM RulajAsoc WHERE Casier='-BANCA-'"));
    const auto cash = rows(QStringLiteral("SELECT Max(data_doc) FROM RulajAsoc WHERE Casier<>'-BANCA-'"));
    EXPECT_EQ(bank[0][0], "18.11.2026");
    EXPECT_EQ(cash[0][0], "20.11.2026");
}

TEST_F(WeeklyOnDemo, GalleryShowsBothViewsAndTheThreeReports)
{
    const FixedClock clock(QDateTime(QDate(2026, 11, 20), QTime(16, 45)));
    std::vector<std::unique_ptr<report::ReportPreview>> previews;
    const report::PreviewHost previous =
        report::SetPreviewHost([&](report::ReportPreview* p) { previews.emplace_back(p); });
    QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
    const auto save = [](report::Report* r, const char* name) {
        ASSERT_NE(r, nullptr);
        r->finish();
        ASSERT_GE(r->document().pageCount(), 1);
        EXPECT_TRUE(report::RenderPageImage(r->document(), 0, 100)
                        .save(QStringLiteral(KALVOR_GALLERY_DIR "/") + QLatin1String(name) + ".png"));
    };

    auto* form = new frmIncasariSaptamanale;
    form->Run();
    form->resize(12450 / 15, 7995 / 15);
    form->cmdCod->click();
    EXPECT_TRUE(boxes.boxes().isEmpty());
    ASSERT_GT(form->msGrid->Rows(), 100);
    EXPECT_EQ(BankPaymentsText, "Plati prin BANCA pana la: 18.11.2026 (inclusiv)");
    EXPECT_EQ(CashPaymentsText, "Plati prin CASA  pana la: 20.11.2026 (inclusiv)");
    // Every association once.
    QSet<QString> codes;
    for (int r = 1; r < form->msGrid->Rows(); ++r)
        codes.insert(form->msGrid->TextMatrix(r, 3));
    EXPECT_EQ(codes.size(), form->msGrid->Rows() - 1);
    EXPECT_TRUE(form->grab().save(QStringLiteral(KALVOR_GALLERY_DIR "/frmIncasariSaptamanale.png")));
    form->ctToolBar1->Click(1);
    save(form->Report(), "rapIncasariSaptamana");

    collections::rapSoldPTCT shortReport;
    db::Recordset nom = LocalDb.OpenRecordset(QStringLiteral("SELECT * FROM iSapNom ORDER BY PT1, Cod"),
                                              db::dbOpenSnapshot);
    shortReport.setRowSource(std::make_shared<report::RecordsetSource>(nom));
    save(&shortReport, "rapSoldPTCT");

    form->optTip[1]->click();
    form->cmdCod->click();
    ASSERT_GT(form->msGrid->Rows(), 100);
    EXPECT_TRUE(form->grab().save(QStringLiteral(KALVOR_GALLERY_DIR "/frmIncasariSaptamanale_solduri.png")));
    form->ctToolBar1->Click(1);
    save(form->Report(), "rapSoldTotalPTCT");
    report::SetPreviewHost(previous);
    previews.clear();
    delete form;
}

} // namespace
