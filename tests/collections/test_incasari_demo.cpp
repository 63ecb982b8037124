// The receipts window on the demo environment: the ribbon command that opens
// it, the receipt numbers several cashiers' books share, and the window and
// its report as the gallery shows them.
#include "app/modDB.h"
#include "app/modRelink.h"
#include "app/modUsers.h"
#include "collections/customerselection.h"
#include "collections/frmIncasari.h"
#include "demo/ledger.h"
#include "platform/report/render.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "tests/collections/collectionsdemo.h"

#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QSet>
#include <QTest>
#include <QToolButton>

#include <cmath>

using namespace kalvor;
using collections::frmIncasari;

namespace
{

class ReceiptsOnDemo : public test::CollectionsOnDemo {};

TEST_F(ReceiptsOnDemo, CommandOpensTheWindowForItsUsersWithTheServerUp)
{
    ExpectCommandFollowsRightAndServer<frmIncasari>(10011);
}

TEST_F(ReceiptsOnDemo, GalleryShowsAReceiptsInvoicesAndTheReport)
{
    const FixedClock clock(QDate(2026, 11, 20));
    // A customer of the reference year whose receipts paid several invoices.
    db::Recordset rs = LocalDb.OpenRecordset(
        QStringLiteral("SELECT TOP 1 codpart FROM RulajAsoc WHERE Year(data_doc)=2026 "
                       "GROUP BY codpart, data_doc, nr_doc HAVING Count(*)>1 ORDER BY codpart"),
        db::dbOpenSnapshot);
    ASSERT_FALSE(rs.IsEOF());
    const QString code = CStr(rs("codpart").Value());

    auto* form = new frmIncasari;
    form->Run();
    form->resize(int(10905 / 15), int(6990 / 15));
    form->optPerioada[1]->click();
    form->Selection->txtCod->setText(code);
    form->cmdCod->click();
    ASSERT_GT(form->msGrid->Rows(), 3);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    // The first receipt that paid more than one invoice.
    int row = 1;
    while (row < form->msGrid->Rows() - 1 && form->msGrid->TextMatrix(row, 6).toInt() < 2)
        ++row;
    form->msGrid->SetRow(row);
    Q_EMIT form->msGrid->DblClick();
    EXPECT_FALSE(form->GridCH->isHidden());
    EXPECT_GE(form->DataChitanta->Recordset().RecordCount(), 2);
    QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
    EXPECT_TRUE(form->grab().save(QStringLiteral(KALVOR_GALLERY_DIR "/frmIncasari.png")));

    std::vector<std::unique_ptr<report::ReportPreview>> previews;
    const report::PreviewHost previous =
        report::SetPreviewHost([&](report::ReportPreview* p) { previews.emplace_back(p); });
    form->Print();
    report::SetPreviewHost(previous);
    ASSERT_NE(form->Report(), nullptr);
    form->Report()->finish();
    ASSERT_GE(form->Report()->document().pageCount(), 1);
    EXPECT_TRUE(report::RenderPageImage(form->Report()->document(), 0, 110)
                    .save(QStringLiteral(KALVOR_GALLERY_DIR "/rapIncasari.png")));
    previews.clear();
    delete form;
}

// The private customers' receipt numbers that repeat: one on both sides of
// the denomination, one of three customers in a day, as the billing files
// hold them.
TEST_F(ReceiptsOnDemo, SearchByNumberFindsTheNumbersSeveralBooksShare)
{
    const demo::DemoOptions o;
    const demo::Ledgers ledgers = demo::Ledgers::Build(demo::Town::Build(1, o.month), demo::ReferenceDate(o.month));
    const std::vector<demo::ExtraReceipt> extra = demo::ReceiptNumberShowcase(ledgers.byClass[demo::ClasaPriv]);
    ASSERT_EQ(extra.size(), 3u);

    auto* form = new frmIncasari;
    form->Run();
    auto search = [&](int nr) {
        form->Selection->optTip[1]->click();
        form->optTipFactura[0]->click();
        form->txtNumar->setText(QString::number(nr));
        form->cmdChitanta->click();
    };
    auto number = [&](int row, int col) { return CDbl(form->msGrid->ValueMatrix(row, col)); };

    search(extra[0].nr);
    ASSERT_EQ(form->msGrid->Rows(), 3); // no TOTAL row in a search by number
    EXPECT_EQ(form->msGrid->TextMatrix(1, 1), "30.06.2005");
    EXPECT_GT(number(1, 2), 10000.0); // old lei
    EXPECT_DOUBLE_EQ(number(1, 3), std::round(number(1, 2) / 100.0) / 100.0);
    EXPECT_EQ(form->msGrid->TextMatrix(2, 1), "01.07.2005");
    EXPECT_EQ(int(number(2, 4)), extra[0].invoice.cod);
    EXPECT_DOUBLE_EQ(number(2, 2), extra[0].invoice.total);
    EXPECT_DOUBLE_EQ(number(2, 3), extra[0].invoice.total);

    search(extra[1].nr);
    ASSERT_EQ(form->msGrid->Rows(), 4);
    QSet<int> codes;
    int row = 0;
    for (int r = 1; r < 4; ++r) {
        EXPECT_EQ(form->msGrid->TextMatrix(r, 1), extra[1].date.toString(QStringLiteral("dd.MM.yyyy")));
        codes.insert(int(number(r, 4)));
        if (int(number(r, 4)) == extra[1].invoice.cod) row = r;
    }
    EXPECT_EQ(codes.size(), 3);
    EXPECT_TRUE(codes.contains(extra[2].invoice.cod));

    // The invoice an extra receipt paid, with its cashier.
    ASSERT_GT(row, 0);
    EXPECT_DOUBLE_EQ(number(row, 3), extra[1].invoice.total);
    form->msGrid->SetRow(row);
    Q_EMIT form->msGrid->DblClick();
    db::Recordset rs = form->DataChitanta->Recordset();
    ASSERT_EQ(rs.RecordCount(), 1);
    rs.MoveFirst();
    EXPECT_EQ(int(CDbl(rs("NumarFactura").Value())), extra[1].invoice.nr);
    EXPECT_DOUBLE_EQ(CDbl(rs("Suma").Value()), demo::StoredAmount(extra[1].invoice.total, extra[1].date));
    EXPECT_FALSE(CStr(rs("Casier").Value()).trimmed().isEmpty());
    EXPECT_TRUE(boxes.boxes().isEmpty());
    delete form;
}

} // namespace
