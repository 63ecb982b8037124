// The account statements window on the demo environment: the ribbon
// command, the archive and the real-time statements of a customer with two,
// and the letter's first page for the gallery.
#include "app/modDB.h"
#include "collections/customerselection.h"
#include "collections/frmExtrasCont.h"
#include "collections/rapExtraseCont.h"
#include "platform/report/format.h"
#include "platform/report/render.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"
#include "platform/db/engine.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/toolbar.h"
#include "tests/collections/collectionsdemo.h"

#include <QDir>
#include <cmath>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace kalvor;
using collections::frmExtrasCont;

namespace
{

// Drives the account statements form against the demo databases and checks what it shows, prints
// and names its export. SetUp opens the server connection in the global SqlDb and installs two
// shared hooks, the report's format function and a preview host; TearDown puts the earlier ones
// back. A test calls open() once, then run() for a source and a code, and afterwards reads the
// form's grid, recordsets or report. Customers are mostly picked by SQL through first(), so that
// the tests follow the demo data.
class StatementsOnDemo : public test::CollectionsOnDemo
{
protected:
    void SetUp() override
    {
        SqlDb = db::DBEngine::OpenDatabase({}, db::dbDriverNoPrompt, false,
                                           QStringLiteral("ODBC;driver={Kalvor};server=localhost\\KALVOR;uid=vorm;"
                                                          "pwd=583926;database=Kalvor;APP=Kalvor;CATALOGOPTIONS=8;"));
        previousFormat = report::SetFormatFunction([](const Variant& v, const QString& f) { return FormatText(v, f); });
        // The host takes ownership of the preview it is handed, so previews.size() counts the
        // reports opened so far in the test. The lambda holds this and must be taken out again
        // before the fixture goes.
        previousHost = report::SetPreviewHost([this](report::ReportPreview* p) { previews.emplace_back(p); });
    }
    void TearDown() override
    {
        // The form goes first, while the previews, the hooks and the connection it worked with are
        // still there.
        delete form;
        previews.clear();
        report::SetPreviewHost(previousHost);
        report::SetFormatFunction(previousFormat);
        ServerRecordset = db::Recordset();
        SqlDb.Close();
        SqlDb = db::Database();
    }
    QString first(db::Database db, const QString& sql, int options = 0)
    {
        // No row gives an empty string, which the callers test for; otherwise the first column of
        // the first row comes back as number text. The options let the same helper send
        // pass-through SQL to the server.
        db::Recordset rs = db.OpenRecordset(sql, db::dbOpenSnapshot, options);
        return rs.IsEOF() ? QString() : PlainNumberText(rs.Fields(0).Value());
    }
    static QString PlainNumberText(const Variant& v) { return collections::PlainNumber(CDbl(v)); }
    void open()
    {
        form = new frmExtrasCont;
        form->Run();
        form->resize(form->width(), form->height());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    }
    void run(int sursa, const QString& code)
    {
        // Source 0 is the archive, 1 the real-time statements. Source, class and code must be in
        // place before cmdCod is clicked, because that click loads the statements.
        form->optPerioada[sursa]->click();
        form->Selection->optTip[0]->click();
        form->Selection->txtCod->setText(code);
        form->cmdCod->click();
    }

    report::FormatFunction previousFormat;
    report::PreviewHost previousHost;
    std::vector<std::unique_ptr<report::ReportPreview>> previews;
    frmExtrasCont* form = nullptr;
};

TEST_F(StatementsOnDemo, CommandOpensTheWindowForItsUsersWithTheServerUp)
{
    ExpectCommandFollowsRightAndServer<frmExtrasCont>(10026);
}

TEST_F(StatementsOnDemo, BothSourcesAndTheLetterOfACustomerWithTwoStatements)
{
    const QString twice = first(LocalDb, QStringLiteral("SELECT cod FROM ExtrasAsoc GROUP BY cod HAVING Count(*) = 2"));
    ASSERT_FALSE(twice.isEmpty());
    // The demo's statements show the letter's cases: a one-decimal total, a
    // statement not processed yet.
    EXPECT_FALSE(first(LocalDb, QStringLiteral("SELECT cod FROM ExtrasAsoc WHERE data_calc Is Null")).isEmpty());
    // Keeps totals with exactly one decimal: 12.5 passes (125 is whole, 12.5 is not), while 12.34
    // fails the first condition and 12 the second.
    EXPECT_FALSE(first(LocalDb, QStringLiteral("SELECT cod FROM ExtrasAsoc WHERE Round(total * 10) = total * 10 "
                                               "AND Round(total) <> total")).isEmpty());
    const QString archived =
        first(SqlDb, QStringLiteral("SELECT MIN(Cod) FROM ExtraseIstoric WHERE Cod > 5000000 AND Cod < 8000000"), db::dbSQLPassThrough);
    ASSERT_FALSE(archived.isEmpty());

    open();
    QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
    run(0, archived);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_GE(form->msGrid->Rows(), 25); // monthly, three years
    EXPECT_TRUE(form->grab().save(QStringLiteral(KALVOR_GALLERY_DIR "/frmExtrasCont_arhivate.png")));
    form->ctToolBar1->Click(1);
    ASSERT_EQ(previews.size(), 1u);
    form->Report()->finish();
    // One page, although the grid lists many months: the letter is not printed once per archived
    // row.
    EXPECT_EQ(form->Report()->document().pages().size(), 1u);
    EXPECT_TRUE(ExportFileName.startsWith(QStringLiteral("extras_")));
    EXPECT_TRUE(ExportFileName.endsWith(u'_' + archived));

    run(1, twice);
    // The heading row and the customer's two statements.
    EXPECT_EQ(form->msGrid->Rows(), 3);
    EXPECT_TRUE(form->grab().save(QStringLiteral(KALVOR_GALLERY_DIR "/frmExtrasCont_timpreal.png")));
    form->ctToolBar1->Click(1);
    ASSERT_EQ(previews.size(), 2u);
    form->Report()->finish();
    // Here the letter has a page for each of the two statements. finish() has to come first, so
    // that the page count is final.
    ASSERT_EQ(form->Report()->document().pages().size(), 2u);
    EXPECT_TRUE(report::RenderPageImage(form->Report()->document(), 0, 110)
                    .save(QStringLiteral(KALVOR_GALLERY_DIR "/rapExtraseCont_demo.png")));
}

// The statement of the last billed month says the same in the archive, in
// the billing's own file (real time) and in the balances window, for the
// associations of the archive that owe (the first statements of the file,
// which show the letter's cases, left aside).
TEST_F(StatementsOnDemo, TheLastMonthAgreesInTheArchiveInRealTimeAndInTheBalances)
{
    // Statements 1 to 4 of the file show the letter's cases.
    const auto plain = [&](const QString& code) {
        // The two counts together accept a code with exactly one statement, numbered above 4. A
        // code with statements 3 and 9 gives 1 and then 2 and is refused.
        return first(LocalDb, QStringLiteral("SELECT Count(*) FROM ExtrasAsoc WHERE nr_extras > 4 AND cod = ") + code) ==
                   u"1" &&
               first(LocalDb, QStringLiteral("SELECT Count(*) FROM ExtrasAsoc WHERE cod = ") + code) == u"1";
    };
    QStringList codes;
    // This code is tried first and may turn up again in the query below, hence the contains()
    // check in the loop.
    if (plain(QStringLiteral("5000016"))) codes << QStringLiteral("5000016");
    db::Recordset rs = SqlDb.OpenRecordset(
        QStringLiteral("SELECT Cod FROM ExtraseIstoric WHERE An = 2026 AND Luna = 10 AND Total > 0 "
                       "AND Cod < 8000000 ORDER BY Cod"),
        db::dbOpenSnapshot, db::dbSQLPassThrough);
    // Five codes are enough, and the order by Cod makes the choice repeatable. Fewer than three
    // would prove too little, so the test stops there.
    for (; !rs.IsEOF() && codes.size() < 5; rs.MoveNext()) {
        const QString code = PlainNumberText(rs.Fields(0).Value());
        if (!codes.contains(code) && plain(code)) codes << code;
    }
    rs.Close();
    ASSERT_GE(codes.size(), 3);

    open();
    // Amounts are compared at two decimals, 123.456 becoming 123.46; Null becomes -1.
    const auto money = [](const Variant& v) { return v.isNull() ? -1.0 : std::round(CDbl(v) * 100) / 100; };
    for (const QString& code : codes) {
        SCOPED_TRACE(code.toStdString());
        db::Recordset debit = LocalDb.OpenRecordset(
            QStringLiteral("SELECT rst + penalit FROM Debit WHERE cod_abo_rn = ") + code, db::dbOpenSnapshot);
        ASSERT_FALSE(debit.IsEOF());
        const double balance = money(debit.Fields(0).Value());
        debit.Close();

        run(0, code);
        // Stays -1 when the archive has no row for the last day of the billed month, so that a
        // missing month fails the comparison with an amount owed.
        double archived = -1;
        // Archived statements are read from DataControlInfo, real-time ones from DataControl
        // below.
        db::Recordset a = form->DataControlInfo->Recordset();
        for (a.MoveFirst(); !a.IsEOF(); a.MoveNext())
            if (FormatText(a(QStringLiteral("Data_Sold")).Value(), QStringLiteral("dd.mm.yyyy")) == u"31.10.2026")
                archived = money(a(QStringLiteral("Total")).Value());

        // The second run reloads the same form; the archived amount is already copied out as a
        // plain number.
        run(1, code);
        db::Recordset r = form->DataControl->Recordset();
        ASSERT_FALSE(r.IsEOF());
        r.MoveFirst();
        const double realTime = money(r(QStringLiteral("Total")).Value());

        // The tolerance is far below one hundredth, so it forgives only the inexact storage of
        // decimals.
        EXPECT_NEAR(archived, balance, 0.001);
        EXPECT_NEAR(realTime, balance, 0.001);
    }
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

} // namespace
