// The customer balances window on the demo environment: the ribbon command,
// the three views and the first page of each report for the gallery.
#include "app/modDB.h"
#include "app/modRelink.h"
#include "app/modUsers.h"
#include "collections/customerselection.h"
#include "collections/frmSoldAnalitic.h"
#include "platform/report/format.h"
#include "platform/report/render.h"
#include "platform/sys/vbformat.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "tests/collections/collectionsdemo.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using namespace kalvor;
using collections::frmSoldAnalitic;

namespace
{

class BalancesOnDemo : public test::CollectionsOnDemo
{
protected:
    // Gives the first field of the first row as a whole number, or 0 when the recordset is empty
    // and has no row to read.
    int count(const QString& sql)
    {
        db::Recordset rs = LocalDb.OpenRecordset(sql, db::dbOpenSnapshot);
        return rs.IsEOF() ? 0 : CInt(rs.Fields()[0].Value());
    }
};

TEST_F(BalancesOnDemo, CommandOpensTheWindowForItsUsersWithTheServerUp)
{
    ExpectCommandFollowsRightAndServer<frmSoldAnalitic>(10022);
}

// Guards the demo data itself: each count must be at least 1, otherwise the window could be tested
// without ever meeting such rows.
TEST_F(BalancesOnDemo, TheDebtFileHoldsRowsTheViewsHide)
{
    // Rows with every amount zero, rows kept by penalties or an untransferred
    // subsidy alone.
    EXPECT_GT(count("SELECT Count(*) FROM DebitAsoc WHERE total_rn=0 AND achit=0 AND rst=0 "
                    "AND sacord-svirat=0 AND majorari=0"), 0);
    EXPECT_GT(count("SELECT Count(*) FROM DebitAsoc WHERE rst=0 AND majorari<>0"), 0);
    // A row with sacord 120 and svirat 100 leaves 20 and is counted although rst is 0; equal
    // amounts leave it out.
    EXPECT_GT(count("SELECT Count(*) FROM DebitAsoc WHERE rst=0 AND sacord-svirat<>0"), 0);
    EXPECT_GT(count("SELECT Count(*) FROM NomPriv WHERE Bugetar=True"), 0);
    EXPECT_GT(count("SELECT Count(*) FROM NomPriv WHERE Bugetar=False"), 0);
}

TEST_F(BalancesOnDemo, GalleryShowsTheThreeViewsAndReports)
{
    // Holds the clock still for the whole test, so that output which reads the time stays the same
    // from run to run.
    const FixedClock clock(QDateTime(QDate(2026, 11, 20), QTime(9, 15)));
    // Reports format their fields as the program does.
    const report::FormatFunction format =
        report::SetFormatFunction([](const Variant& v, const QString& f) { return FormatText(v, f); });
    // An association with invoices still owed over more than one year.
    db::Recordset rs = LocalDb.OpenRecordset(
        QStringLiteral("SELECT TOP 1 cod_abo_rn FROM DebitAsoc WHERE cod_abo_rn < 8000000 AND rst > 0 "
                       "GROUP BY cod_abo_rn ORDER BY Count(*) DESC, cod_abo_rn"),
        db::dbOpenSnapshot);
    // Ties on the number of owed rows go to the lowest code: with 14 rows each for 1200 and 3400,
    // the query gives 1200.
    ASSERT_FALSE(rs.IsEOF());
    const QString code = CStr(rs.Fields()[0].Value());

    auto* form = new frmSoldAnalitic;
    form->Run();
    form->resize(16995 / 15, 9165 / 15);
    std::vector<std::unique_ptr<report::ReportPreview>> previews;
    // Takes ownership of each preview handed to the host and keeps it alive until previews is
    // cleared; the former host is kept to be put back.
    const report::PreviewHost previous =
        report::SetPreviewHost([&](report::ReportPreview* p) { previews.emplace_back(p); });
    QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
    // Saves the current view, prints it and saves the first page of its report. A failed ASSERT
    // returns from this lambda only, so the test still goes on to the next view.
    const auto shoot = [&](const char* window, const char* report) {
        EXPECT_GT(form->msGrid->Rows(), 2) << window;
        EXPECT_TRUE(form->grab().save(QStringLiteral(KALVOR_GALLERY_DIR "/") + QLatin1String(window) + ".png"));
        form->Print();
        ASSERT_NE(form->Report(), nullptr);
        // The report has to be complete before its pages are counted and drawn.
        form->Report()->finish();
        ASSERT_GE(form->Report()->document().pageCount(), 1);
        EXPECT_TRUE(report::RenderPageImage(form->Report()->document(), 0, 110)
                        .save(QStringLiteral(KALVOR_GALLERY_DIR "/") + QLatin1String(report) + ".png"));
    };

    form->Selection->txtCod->setText(code);
    form->cmdCod->click();
    shoot("frmSoldAnalitic_individual", "rapSoldAnaliticIndividual");
    form->cmdAnalitic->click();
    shoot("frmSoldAnalitic_centralizator", "rapSoldAnaliticCentralizator");
    // Both options are chosen before the click on cmdSintetic, so the view is requested with them
    // already set.
    form->Selection->optTip[3]->click();
    form->optOrdonare[1]->click();
    form->cmdSintetic->click();
    shoot("frmSoldAnalitic_sintetic", "rapSoldSintetic");
    EXPECT_TRUE(boxes.boxes().isEmpty());
    // The installed host holds a reference to the local previews, so it must be replaced before
    // that vector goes out of scope.
    report::SetPreviewHost(previous);
    report::SetFormatFunction(format);
    previews.clear();
    delete form;
}

} // namespace
