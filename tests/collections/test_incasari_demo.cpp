// The receipts window on the demo environment: the ribbon command that opens
// it, and the window and its report as the gallery shows them.
#include "app/modDB.h"
#include "app/modRelink.h"
#include "app/modUsers.h"
#include "collections/customerselection.h"
#include "collections/frmIncasari.h"
#include "platform/report/render.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "tests/app/ribbonfixture.h"
#include "tests/demo/demofixture.h"

#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace kalvor;
using collections::frmIncasari;

namespace kalvor::collections
{
void Register();
}

namespace
{

class ReceiptsOnDemo : public test::DemoEnvironment
{
protected:
    static void SetUpTestSuite()
    {
        DemoEnvironment::SetUpTestSuite();
        OptionsFilePath = folder().path() + QStringLiteral("\\Optiuni.ini");
        RelinkAtStartup(folder().path() + QStringLiteral("\\BazeDate\\DB.mdb"), true, true,
                        [](const QString&) {})
            .Close();
        LocalDb = db::DBEngine::OpenDatabase(folder().path() + QStringLiteral("\\BazeDate\\DB.mdb"), false,
                                             false, QStringLiteral(";PWD=") + test::kDemoPassword);
    }
    static void TearDownTestSuite()
    {
        LocalDb.Close();
        LocalDb = db::Database();
    }
    MessageRecorder boxes;
};

frmIncasari* OpenReceipts(ui::MdiHost& host)
{
    for (QWidget* f : host.childForms())
        if (auto* r = dynamic_cast<frmIncasari*>(f)) return r;
    return nullptr;
}

TEST_F(ReceiptsOnDemo, CommandOpensTheWindowForItsUsersWithTheServerUp)
{
    collections::Register();
    ASSERT_NE(FindCommand(10011)->form, nullptr);
    struct Case {
        const char* user;
        const char* password;
        bool dbfOnline;
        bool enabled;
    };
    const Case cases[] = {
        {"incasari", "chitanta", true, true},
        {"vizitator", "vizitator", true, false},
        {"incasari", "chitanta", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        CurrentUserName = QString::fromLatin1(c.user);
        CurrentUserPassword = QString::fromLatin1(c.password);
        test::RibbonWindow w;
        w.commands->setRightsLookup([](int n) { return UserRight(n); });
        w.commands->setOnlineFlags({true, c.dbfOnline});
        w.host.show();
        w.ribbon->refresh();
        ui::RibbonControl* command = w.control(10011);
        EXPECT_EQ(command->isEnabled(), c.enabled);
        w.commands->ExecuteRibbonCommand(command);
        frmIncasari* form = OpenReceipts(w.host);
        EXPECT_EQ(form != nullptr, c.enabled);
        if (form) form->close();
        QApplication::processEvents();
    }
    SetCommandForm(10011, nullptr);
    CurrentUserName.clear();
    CurrentUserPassword.clear();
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

} // namespace
