// The analytic account sheet on the demo environment: the ribbon command,
// both paths giving the same rows for every class and kind, and the window
// and the report as the gallery shows them.
#include "app/modGlobals.h"
#include "app/modIni.h"
#include "collections/customerselection.h"
#include "collections/frmFisaAnalitica.h"
#include "platform/db/engine.h"
#include "platform/report/render.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/clock.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/dropdate.h"
#include "platform/ui/toolbar.h"
#include "tests/collections/collectionsdemo.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

using namespace kalvor;
using collections::frmFisaAnalitica;

namespace
{

// Builds the same account sheet from the local tables and from the server and requires equal rows,
// then saves pictures of the form and of its report. The server connection sits in the global
// DbfServerDb, opened once for the whole suite and shared by its tests. run() sets the path and
// the other choices before starting the sheet, and rows() turns the form's recordset into text
// that can be compared between the two paths. The clock is fixed in the tests that build sheets,
// so that the current day does not change them.
class SheetOnDemo : public test::CollectionsOnDemo
{
protected:
    static void SetUpTestSuite()
    {
        // The base suite is set up first and taken down last, so the settings read below are in
        // place and the server connection lives inside it.
        CollectionsOnDemo::SetUpTestSuite();
        const QString connect = QStringLiteral("ODBC;driver=") + ReadIniValue("Retea", "SQLServerDriver") +
                                QStringLiteral(";server=") + ReadIniValue("Retea", "NumeServer") +
                                QStringLiteral("\\KALVOR;uid=vorm;pwd=583926;database=Kalvor;APP=Kalvor;"
                                               "CATALOGOPTIONS=8;");
        DbfServerDb = db::DBEngine::OpenDatabase({}, db::dbDriverNoPrompt, false, connect);
    }
    static void TearDownTestSuite()
    {
        // The global recordset is released before its connection is closed.
        DbfServerRecordset = db::Recordset();
        DbfServerDb.Close();
        DbfServerDb = db::Database();
        CollectionsOnDemo::TearDownTestSuite();
    }

    static QString first(const char* sql)
    {
        // Gives an empty string when no row matches, so a query that finds no customer can be
        // noticed by the caller.
        db::Recordset rs = LocalDb.OpenRecordset(QString::fromLatin1(sql), db::dbOpenSnapshot);
        return rs.IsEOF() ? QString() : CStr(rs.Fields(0).Value());
    }

    void run(frmFisaAnalitica* form, bool server, int clasa, int kind, const QString& code, int start, int stop)
    {
        // The path is chosen before cmdCod is clicked; the same form can then be run locally and
        // on the server with nothing else changed.
        form->chkServer->setChecked(server);
        form->Selection->optTip[std::size_t(clasa)]->click();
        form->optTipFisa[kind]->click();
        form->cmbStart->SetValue(start);
        form->cmbStop->SetValue(stop);
        form->Selection->txtCod->setText(code);
        form->cmdCod->click();
    }
    // The recordset's rows, every column, in a stable order.
    static QStringList rows(frmFisaAnalitica* form)
    {
        QStringList out;
        // A clone has a current record of its own, so reading it does not move the one the grid is
        // bound to.
        db::Recordset rs = form->DataControl->Recordset().Clone();
        // Returning here for an empty recordset also keeps begin() + 1 valid in the sort below.
        if (rs.IsEOF() && rs.IsBOF()) return out;
        rs.MoveFirst();
        while (!rs.IsEOF()) {
            QStringList cells;
            for (int i = 0; i < rs.Fields().Count(); ++i) {
                const Variant v = rs.Fields(i).Value();
                // Both paths must give the same text even if their column types differ: dates are
                // written year first, which also sorts them by time, and numbers with two
                // decimals, so 60 becomes 60.00. Null gets a mark of its own, to keep it apart
                // from 0 and from empty text.
                cells << (v.isNull()                   ? QStringLiteral("<null>")
                          : v.type() == VarType::Date  ? CStr(Format(v, QStringLiteral("yyyy-mm-dd")))
                          : IsNumeric(v)               ? CStr(Format(v, QStringLiteral("0.00")))
                                                       : CStr(v));
            }
            out << cells.join(u'|');
            rs.MoveNext();
        }
        // Rows of one day and type keep no order of their own.
        std::stable_sort(out.begin() + 1, out.end());
        return out;
    }
};

TEST_F(SheetOnDemo, CommandOpensTheWindowForItsUsersWithTheServerUp)
{
    ExpectCommandFollowsRightAndServer<frmFisaAnalitica>(10024);
}

TEST_F(SheetOnDemo, ServerPathGivesTheLocalPathsRowsForEveryClassAndKind)
{
    const FixedClock clock(QDate(2026, 11, 20));
    struct Case {
        int clasa, kind;
        const char* pick; // the customer
    };
    // Each query picks the lowest matching code, so the choice is repeatable. The dates make the
    // sheets cover invoices in old lei, payments in new lei and recent billing.
    const Case cases[] = {
        // billed on 30.06.2005 and paying on 01.07.2005 (tenants: before the
        // start), still billed this year
        {0, 0, "SELECT TOP 1 codpart FROM RulajAsoc WHERE data_doc=#7/1/2005# AND codpart IN (SELECT cod_abo_rn "
               "FROM FacturiAsoc WHERE data_fact=#6/30/2005#) AND codpart IN (SELECT cod_abo_rn FROM FacturiAsoc "
               "WHERE data_fact>#1/1/2026#) ORDER BY codpart"},
        {1, 0, "SELECT TOP 1 codpart FROM RulajPriv WHERE data_doc=#7/1/2005# AND codpart IN (SELECT cod_abo_rn "
               "FROM FacturiPriv WHERE data_fact=#6/30/2005#) AND codpart IN (SELECT cod_abo_rn FROM FacturiPriv "
               "WHERE data_fact>#1/1/2026#) ORDER BY codpart"},
        {2, 0, "SELECT TOP 1 cod_abo_rn FROM FacturiLoca WHERE data_fact<#4/30/2021# AND cod_abo_rn IN (SELECT "
               "cod_abo_rn FROM FacturiLoca WHERE data_fact>#1/1/2026#) ORDER BY cod_abo_rn"},
        // a tenant first billed after the start: an empty opening balance
        {2, 0, "SELECT TOP 1 cod_abo_rn FROM FacturiLoca GROUP BY cod_abo_rn HAVING Min(data_fact)>#4/30/2021# "
               "ORDER BY cod_abo_rn"},
        {0, 1, "SELECT TOP 1 codpart FROM ChitanteMajorariAsoc WHERE data_doc>#4/30/2021# ORDER BY codpart"},
        {1, 1, "SELECT TOP 1 codpart FROM ChitanteMajorariPriv WHERE data_doc>#4/30/2021# ORDER BY codpart"},
        {2, 1, "SELECT TOP 1 codpart FROM ChitanteMajorariLoca WHERE data_doc>#4/30/2021# ORDER BY codpart"},
    };
    auto* form = new frmFisaAnalitica;
    form->Run();
    // From the first day a sheet may start to the day of the fixed clock, so that the range holds
    // as many movements as possible.
    const int start = collections::FisaFirstDay(), stop = ui::DayNumberOf(2026, 11, 20);
    for (const Case& c : cases) {
        const QString code = first(c.pick);
        SCOPED_TRACE(QStringLiteral("class %1 kind %2 code %3").arg(c.clasa).arg(c.kind).arg(code).toStdString());
        ASSERT_FALSE(code.isEmpty());
        run(form, false, c.clasa, c.kind, code, start, stop);
        // The rows are copied out as text before the second run replaces the recordset.
        const QStringList local = rows(form);
        run(form, true, c.clasa, c.kind, code, start, stop);
        const QStringList server = rows(form);
        // Requires more than the opening row and one movement, so that two nearly empty sheets
        // cannot pass as equal.
        ASSERT_GT(local.size(), 2);
        EXPECT_TRUE(local.first().contains(QStringLiteral("|SOLD|")));
        // Finds the fourth case by its address, which works because the loop takes the cases by
        // reference. Its opening row must hold Null, not 0, for both debit and credit.
        if (&c == &cases[3]) {
            EXPECT_TRUE(local.first().endsWith(QStringLiteral("|SOLD|0.00|<null>|<null>|0.00"))) << local.first().toStdString();
        }
        EXPECT_EQ(server, local);
    }
    // Checked once at the end, so it covers the runs of all the cases.
    EXPECT_TRUE(boxes.boxes().isEmpty());
    delete form;
}

TEST_F(SheetOnDemo, GalleryShowsBothPathsAndTheReport)
{
    const FixedClock clock(QDate(2026, 11, 20));
    const QString code = first("SELECT TOP 1 cod_abo_rn FROM FacturiAsoc WHERE data_fact=#6/30/2005# ORDER BY cod_abo_rn");
    auto* form = new frmFisaAnalitica;
    form->Run();
    // The size is given in twips, 15 to a pixel, which makes 817 by 443 pixels.
    form->resize(12255 / 15, 6645 / 15);
    QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
    const int start = ui::DayNumberOf(2025, 1, 1), stop = ui::DayNumberOf(2026, 11, 20);
    // The server sheet is pictured before the local one, for the same customer and dates; the
    // report below is then made from the local sheet.
    run(form, true, 0, 0, code, start, stop);
    ASSERT_GT(form->msGrid->Rows(), 3);
    EXPECT_FALSE(form->lblSold->text().isEmpty());
    EXPECT_TRUE(form->grab().save(QStringLiteral(KALVOR_GALLERY_DIR "/frmFisaAnalitica_server.png")));
    run(form, false, 0, 0, code, start, stop);
    ASSERT_GT(form->msGrid->Rows(), 3);
    EXPECT_TRUE(form->grab().save(QStringLiteral(KALVOR_GALLERY_DIR "/frmFisaAnalitica_local.png")));
    EXPECT_TRUE(boxes.boxes().isEmpty());

    std::vector<std::unique_ptr<report::ReportPreview>> previews;
    // The host refers to the local list of previews, so it is replaced before that list is emptied
    // and the form deleted.
    const report::PreviewHost previous =
        report::SetPreviewHost([&](report::ReportPreview* p) { previews.emplace_back(p); });
    form->ctToolBar1->Click(1);
    ASSERT_NE(form->Report(), nullptr);
    // Completes the pages before they are counted and the first one is drawn.
    form->Report()->finish();
    ASSERT_GE(form->Report()->document().pageCount(), 1);
    EXPECT_TRUE(report::RenderPageImage(form->Report()->document(), 0, 110)
                    .save(QStringLiteral(KALVOR_GALLERY_DIR "/rapFisaAnalitica.png")));
    report::SetPreviewHost(previous);
    previews.clear();
    delete form;
}

} // namespace
