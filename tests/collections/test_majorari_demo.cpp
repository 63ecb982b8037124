// The penalty window on the demo environment: the ribbon command that opens
// it, and the window with each grid in front and both reports as the
// gallery shows them.
#include "app/modDB.h"
#include "app/modRelink.h"
#include "app/modUsers.h"
#include "collections/customerselection.h"
#include "collections/frmMajorari.h"
#include "platform/report/render.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/toolbar.h"
#include "tests/collections/collectionsdemo.h"

#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

using namespace kalvor;
using collections::frmMajorari;

namespace
{

// Drives the penalty window through its own controls on the demo data: one test covers the ribbon
// command, the other picks an association, moves from the invoices grid to the receipts grid, then
// prints both reports and saves images. The association and receipt come from a query rather than
// fixed codes. The steps depend on their order, because the receipt found at the start is looked
// up again in the second grid.
class PenaltiesOnDemo : public test::CollectionsOnDemo {};

TEST_F(PenaltiesOnDemo, CommandOpensTheWindowForItsUsersWithTheServerUp)
{
    ExpectCommandFollowsRightAndServer<frmMajorari>(10021);
}

TEST_F(PenaltiesOnDemo, GalleryShowsEachGridInFrontAndBothReports)
{
    // Must exist before the window does, so that whatever it takes from the current date is the
    // same on every run.
    const FixedClock clock(QDate(2026, 11, 20));
    // The association whose penalty receipt settled several penalty invoices.
    db::Recordset rs = LocalDb.OpenRecordset(
        QStringLiteral("SELECT TOP 1 codpart, nr_doc FROM ChitanteMajorariAsoc GROUP BY codpart, data_doc, nr_doc "
                       "HAVING Count(*)>2 ORDER BY codpart"),
        db::dbOpenSnapshot);
    ASSERT_FALSE(rs.IsEOF());
    const QString code = CStr(rs("codpart").Value());
    const QString receipt = CStr(rs("nr_doc").Value());

    auto* form = new frmMajorari;
    form->Run();
    form->resize(int(9885 / 15), int(6960 / 15));
    form->Selection->txtCod->setText(code);
    form->cmdCod->click();
    ASSERT_GT(form->msGrid->Rows(), 2);
    EXPECT_EQ(form->FrontGrid(), form->msGrid);
    QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
    EXPECT_TRUE(form->grab().save(QStringLiteral(KALVOR_GALLERY_DIR "/frmMajorari_facturi.png")));

    form->txtNumar->setText(code);
    form->cmdChitanta->click();
    ASSERT_GT(form->msGridChitante->Rows(), 2);
    EXPECT_EQ(form->FrontGrid(), form->msGridChitante);
    int row = 1;
    // Stops on the last row at the latest, so a receipt that is not found leaves that row selected
    // and the count of settled invoices below has to catch it.
    while (row < form->msGridChitante->Rows() - 1 && form->msGridChitante->TextMatrix(row, 2) != receipt)
        ++row;
    form->msGridChitante->SetRow(row);
    form->msGridChitante->SetCol(1);
    form->ShowInvoicesPaid();
    EXPECT_FALSE(form->GridCH->isHidden());
    EXPECT_EQ(form->DataChitanteDetaliu->Recordset().RecordCount(), 3);
    EXPECT_TRUE(form->grab().save(QStringLiteral(KALVOR_GALLERY_DIR "/frmMajorari_chitante.png")));
    EXPECT_TRUE(boxes.boxes().isEmpty());

    std::vector<std::unique_ptr<report::ReportPreview>> previews;
    // The host takes ownership of each preview, which keeps it alive until the vector is cleared.
    const report::PreviewHost previous =
        report::SetPreviewHost([&](report::ReportPreview* p) { previews.emplace_back(p); });
    const struct {
        ui::ToolBar* tools;
        const char* png;
    } reports[] = {{form->ctToolBar1, KALVOR_GALLERY_DIR "/rapMajorari.png"},
                   {form->ctToolBar2, KALVOR_GALLERY_DIR "/rapChitanteMajorari.png"}};
    for (const auto& r : reports) {
        r.tools->Click(1);
        ASSERT_NE(form->Report(), nullptr);
        form->Report()->finish();
        ASSERT_GE(form->Report()->document().pageCount(), 1);
        EXPECT_TRUE(report::RenderPageImage(form->Report()->document(), 0, 110).save(QString::fromLatin1(r.png)));
    }
    // The installed lambda refers to the local vector, so the earlier host goes back before that
    // vector is emptied and leaves scope.
    report::SetPreviewHost(previous);
    previews.clear();
    delete form;
}

} // namespace
