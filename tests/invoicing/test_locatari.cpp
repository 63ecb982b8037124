// The tenants' window on the demo data: the search keys over the tenant list,
// a tenant's months from the main server against the demo's own ledger, the
// chart and its link to the grid, the report with its chart picture and its
// totals, what print and export do without months, and the command.
#include "invoicing/frmLocatari.h"
#include "invoicing/rapLocatari.h"

#include "app/modReport.h"
#include "app/modUsers.h"
#include "app/ribbonCommands.h"
#include "demo/demo.h"
#include "demo/ledger.h"
#include "export/frmDatabaseExport.h"
#include "platform/chart/chart.h"
#include "platform/report/render.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/programfolder.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/toolbar.h"
#include "tests/masterdata/masterdatafixture.h"
#include "tests/report/reporttestutil.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <cmath>
#include <map>

namespace kalvor::invoicing
{
void Register();
}

namespace kalvor::test
{
namespace
{

using namespace kalvor::invoicing;

// A tenant's invoices as the demo's ledger made them, oldest first.
using Invoices = std::vector<demo::Invoice>;

// The suite builds the expected figures once, from the demo's own town and ledger, and the tests
// compare the server's rows, the grid, the chart and the report with them. A test normally calls
// open() first, then show() to load one tenant's months, and TearDown removes the window. The
// statics are shared between tests, so a test that counts previews clears their list first.
class Tenants : public LookupDialogs
{
protected:
    // The base class is set up before anything else here. The town and the ledgers are built from
    // the same default month, so their dates agree with each other.
    static void SetUpTestSuite()
    {
        LookupDialogs::SetUpTestSuite();
        LocalDb = openLocal();
        // Previews are collected in a list through guarded pointers, which lets a test reach the
        // report behind one and notice when one has been deleted.
        report::SetPreviewHost([](report::ReportPreview* p) { s_previews << p; });
        const demo::DemoOptions o;
        s_town = demo::Town::Build(1, o.month);
        const demo::Ledgers ledgers = demo::Ledgers::Build(s_town, demo::ReferenceDate(o.month));
        // Opening entries are left out because the tests match these lists one to one with the
        // rows of the procedure.
        for (const demo::Invoice& inv : ledgers.byClass[demo::ClasaLoca].invoices)
            if (!inv.opening) s_invoices[inv.cod].push_back(inv);
        s_lastMonth = ledgers.lastMonth;
    }
    // Previews go first and the base class last, the reverse of the set-up. A preview that is
    // already gone reads as null, and deleting null does nothing.
    static void TearDownTestSuite()
    {
        for (auto& p : s_previews)
            delete p.data();
        if (LocalDb) LocalDb.Close();
        LocalDb = db::Database();
        LookupDialogs::TearDownTestSuite();
    }
    void TearDown() override
    {
        // A test may have closed the form with Esc, after which it deletes itself, so the pointer
        // is tested first. It is read again after close() for the same reason.
        if (m_form) {
            m_form->close();
            delete m_form.data();
        }
    }

    // Waits until the window is exposed and handles the pending events, so that the keys and
    // clicks a test sends next reach a window that is ready. The form stays owned by the fixture.
    frmLocatari* open()
    {
        m_form = new frmLocatari;
        m_form->Run();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_form));
        QApplication::processEvents();
        return m_form;
    }
    // Makes the tenant of that code current and presses Enter in the find box.
    void show(int cod)
    {
        ui::DataGrid* g = m_form->gridLocatar;
        int row = -1;
        // Row 0 holds the headings, so the search starts at 1 and a result of -1 means the code is
        // not in the list. Column 4 holds the tenant's code.
        for (int r = 1; r < g->Rows() && row < 0; ++r)
            if (g->TextMatrix(r, 4) == QString::number(cod)) row = r;
        ASSERT_GT(row, 0) << cod;
        g->SetRow(row);
        QTest::keyClick(m_form->txtFind, Qt::Key_Return);
    }
    // The first tenant of the list with exactly n invoices (more than n when none has n).
    static int tenantWith(std::size_t n)
    {
        // The map runs in order of code, so "first" means the lowest code. With n = 12 and lists
        // of 5, 30 and 12 invoices, the second tenant is remembered but the third is returned. The
        // result is 0 when no list reaches n, and at() on the map would then throw.
        int over = 0;
        for (const auto& [cod, list] : s_invoices) {
            if (list.size() == n) return cod;
            if (!over && list.size() > n) over = cod;
        }
        return over;
    }
    static QString galleryPath(const char* name)
    {
        // The folder is created on demand, since saving a picture or text into a missing folder
        // would fail.
        QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
        return QStringLiteral(KALVOR_GALLERY_DIR "/") + QString::fromLatin1(name);
    }
    // The chart picture's file in the program folder. The tests expect it to be absent once a
    // print is finished, and after a print that was refused.
    static QString grafic() { return QDir(sys::ProgramFolder()).filePath(QStringLiteral("Grafic.bmp")); }
    static bool anyPreview()
    {
        // The list keeps entries whose preview has been deleted, so its size alone does not tell
        // whether a preview exists.
        return std::any_of(s_previews.begin(), s_previews.end(), [](auto& p) { return !p.isNull(); });
    }

    static inline demo::Town s_town;
    // Keyed by the tenant's code. A tenant without invoices has no entry at all, not an empty
    // list.
    static inline std::map<int, Invoices> s_invoices;
    static inline QDate s_lastMonth;
    static inline QList<QPointer<report::ReportPreview>> s_previews;
    QPointer<frmLocatari> m_form;
};

// Builds the label the procedure is expected to give in its Luna column, so a date in May 2020
// becomes "Mai 2020". The date must be valid: an invalid one has month 0 and would index before
// the table.
QString MonthLabel(QDate d)
{
    static const char* const names[] = {"Ian", "Feb", "Mar", "Apr", "Mai", "Iun",
                                        "Iul", "Aug", "Sep", "Oct", "Noi", "Dec"};
    return QString::fromLatin1(names[d.month() - 1]) + u' ' + QString::number(d.year());
}

// The steps run on one window, and each starts from the row where the one before it ended.
// PageDown and PageUp move 15 rows and stop at the ends of the list.
TEST_F(Tenants, TheSearchBoxMovesThroughTheListByItsKeys)
{
    frmLocatari* f = open();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Consumuri locatari cu facturi individuale"));
    ui::DataGrid* g = f->gridLocatar;
    const int last = g->Rows() - 1;
    ASSERT_EQ(last, int(s_town.tenants.size()));
    EXPECT_EQ(g->Row(), 1);

    struct Step {
        const char* typed; // typed into the box first ("" for nothing)
        std::vector<Qt::Key> keys;
        int row;           // 0 for the last row
        bool boxEmptied;
    };
    // Three PageDowns from row 1 give 1 + 3 * 15 = 46. The sixth step ends on row 3, yet after
    // typing "z" PageDown lands on 16, which is 1 + 15: with text in the box the paging counts
    // from the first row. The key also empties the box.
    const Step steps[] = {
        {"", {Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageDown}, 46, true},
        {"", {Qt::Key_Home, Qt::Key_Up}, 1, true},
        {"", {Qt::Key_End, Qt::Key_Down}, 0, true},
        {"", {Qt::Key_PageUp}, last - 15, true},
        {"", {Qt::Key_End, Qt::Key_PageDown}, 0, true},
        {"", {Qt::Key_Home, Qt::Key_Down, Qt::Key_Down}, 3, true},
        {"z", {Qt::Key_PageDown}, 16, true},
        {"z", {Qt::Key_Home, Qt::Key_PageUp}, 1, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::PrintToString(s.row) + s.typed);
        if (*s.typed) QTest::keyClicks(f->txtFind, QString::fromLatin1(s.typed));
        for (Qt::Key k : s.keys)
            QTest::keyClick(f->txtFind, k);
        EXPECT_EQ(g->Row(), s.row ? s.row : last);
        EXPECT_EQ(f->txtFind->text().isEmpty(), s.boxEmptied);
    }

    // Lower-case letters find the first name that begins with them, in name order.
    const QString name = g->TextMatrix(500, 0);
    const QString prefix = name.left(4).toLower();
    int expected = 0;
    // The expected row may lie well above row 500, because other names can share the same four
    // letters. The loop stops at the first match, as the search box should.
    for (int r = 1; r <= last && !expected; ++r)
        if (g->TextMatrix(r, 0).startsWith(prefix, Qt::CaseInsensitive)) expected = r;
    QTest::keyClick(f->txtFind, Qt::Key_Home);
    QTest::keyClicks(f->txtFind, prefix);
    EXPECT_EQ(g->Row(), expected);
    // The row found is also scrolled to the top of the view, not merely made current.
    EXPECT_EQ(g->TopRow(), expected);
    f->txtFind->clear();
    EXPECT_EQ(g->Row(), 1);

    // A click on the list sends the focus back to the box; Esc closes.
    f->msGrid->setFocus();
    // The focus was moved to the months' grid just before, so the box can only have it again
    // because of this click.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(2, 1)).center());
    EXPECT_TRUE(f->txtFind->hasFocus());
    QTest::keyClick(f->txtFind, Qt::Key_Escape);
    QApplication::processEvents();
    // The closed form deletes itself: only the guarded pointer may be read.
    EXPECT_TRUE(!m_form || !m_form->isVisible());
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

// Compares the recordset with the ledger row by row, so a wrong order fails as surely as a wrong
// figure. A second part covers the tenants with no month and with one.
TEST_F(Tenants, TheProcedureGivesOneRowPerBilledMonthOldestFirst)
{
    EXPECT_EQ(ConsumLocatariCall(QStringLiteral("8000001")), QStringLiteral("EXEC procConsumLocatari @Cod=8000001"));
    const int cod = tenantWith(30);
    const Invoices& expected = s_invoices.at(cod);
    // More than twelve monthly invoices must cross a year's end, where sorting by month alone
    // would give the wrong order.
    ASSERT_GT(expected.size(), 12u);
    // Pass-through hands the EXEC statement to the server as it is written, without the local
    // engine parsing it.
    db::Recordset rs = SqlDb.OpenRecordset(ConsumLocatariCall(QString::number(cod)), db::dbOpenSnapshot,
                                           db::dbSQLPassThrough);
    QStringList columns;
    for (int i = 0; i < rs.Fields().Count(); ++i)
        columns << rs.Fields(i).Name();
    EXPECT_EQ(columns.join(u','),
              QStringLiteral("an,Luna,Nr_Fact,DataFact,Consum_Apa,Consum_Inc,Lei_Apa,Lei_Inc,Lei_Total,nume"));
    QString name;
    for (const demo::Tenant& t : s_town.tenants)
        if (t.cod == cod) name = t.denumire;
    std::size_t i = 0;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext(), ++i) {
        // Stops at a surplus row before the ledger list is read past its end. A missing row is
        // caught by the count after the loop.
        ASSERT_LT(i, expected.size());
        const demo::Invoice& inv = expected[i];
        SCOPED_TRACE(MonthLabel(inv.fact).toStdString());
        EXPECT_EQ(CLng(rs(QStringLiteral("an")).Value()), inv.fact.year());
        EXPECT_EQ(CStr(rs(QStringLiteral("Luna")).Value()), MonthLabel(inv.fact));
        EXPECT_EQ(CLng(rs(QStringLiteral("Nr_Fact")).Value()), inv.nr);
        EXPECT_NEAR(CDbl(rs(QStringLiteral("Consum_Apa")).Value()), inv.apa, 1e-6);
        EXPECT_NEAR(CDbl(rs(QStringLiteral("Consum_Inc")).Value()), inv.inc, 1e-6);
        // Money is compared to within half of a hundredth, while the quantities must agree to six
        // decimals.
        EXPECT_NEAR(CDbl(rs(QStringLiteral("Lei_Total")).Value()), inv.total, 0.005);
        // The ledger is used here for the invoice total, so the water and heating amounts are
        // checked through their sum.
        EXPECT_NEAR(CDbl(rs(QStringLiteral("Lei_Apa")).Value()) + CDbl(rs(QStringLiteral("Lei_Inc")).Value()),
                    inv.total, 0.005);
        EXPECT_EQ(CStr(rs(QStringLiteral("nume")).Value()), name);
    }
    EXPECT_EQ(i, expected.size());
    rs.Close();

    // The tenant still without dates in its contract has no invoices; the
    // last one of the list only the last billed month's.
    const struct {
        int cod;
        int rows;
    } few[] = {{s_town.tenants.end()[-3].cod, 0}, {s_town.tenants.back().cod, 1}};
    // The first tenant is third from the end of the town's list, the second is the last. The month
    // is read only where a row is expected, since an empty recordset has no current record.
    for (const auto& c : few) {
        db::Recordset r = SqlDb.OpenRecordset(ConsumLocatariCall(QString::number(c.cod)), db::dbOpenSnapshot,
                                              db::dbSQLPassThrough);
        EXPECT_EQ(r.RecordCount(), c.rows) << c.cod;
        if (c.rows) {
            EXPECT_EQ(CStr(r(QStringLiteral("Luna")).Value()), MonthLabel(s_lastMonth));
        }
        r.Close();
    }
}

// Follows one tenant from the list to the grid, the chart and the export dialog, then changes to a
// tenant without invoices in the same window to see that the old months disappear.
TEST_F(Tenants, ATenantsMonthsFillTheGridAndTheChart)
{
    frmLocatari* f = open();
    const int cod = tenantWith(12);
    const Invoices& expected = s_invoices.at(cod);
    show(cod);
    ui::DataGrid* g = f->msGrid;
    ASSERT_EQ(g->Rows() - 1, int(expected.size()));
    EXPECT_NEAR(g->ColWidth(0), 500, 15); // whole pixels
    // The first nine columns are visible. In the procedure's order the tenth is the tenant's name,
    // which is loaded but hidden.
    for (int c = 0; c < g->Cols(); ++c)
        EXPECT_EQ(g->ColHidden(c), c >= 9) << c;

    ASSERT_EQ(f->TChart1->SeriesCount(), 2);
    const chart::ChartSeries& heating = f->TChart1->Series(0);
    const chart::ChartSeries& hotWater = f->TChart1->Series(1);
    ASSERT_EQ(heating.Count(), int(expected.size()));
    ASSERT_EQ(hotWater.Count(), int(expected.size()));
    // Both series hold one point for each month in the grid's order, so point i belongs to grid
    // row i + 1.
    for (int i = 0; i < heating.Count(); ++i) {
        const demo::Invoice& inv = expected[std::size_t(i)];
        const QString label = MonthLabel(inv.fact);
        EXPECT_EQ(heating.Label(i), label);
        EXPECT_EQ(hotWater.Label(i), label);
        EXPECT_NEAR(heating.YValue(i), inv.inc, 1e-6);
        EXPECT_NEAR(hotWater.YValue(i), inv.apa, 1e-6);
        EXPECT_EQ(heating.Points()[i].color, QColor(255, 0, 0));
        EXPECT_EQ(hotWater.Points()[i].color, QColor(0x66, 0x97, 0xB7));
    }
    EXPECT_EQ(g->Row(), 1); // the rows are back on the first month

    // Pointing at a month's bar, of either series, selects its row.
    for (int series : {0, 1}) {
        // With twelve months, series 0 uses point 10, which is row 11, and series 1 uses point 3,
        // which is row 4. Both differ from the row that is current at that moment, so the
        // selection has to move.
        const int point = series ? 3 : heating.Count() - 2;
        Q_EMIT f->TChart1->PointHovered(series, point);
        EXPECT_EQ(g->TextMatrix(g->Row(), 1), MonthLabel(expected[std::size_t(point)].fact));
        EXPECT_LE(g->TopRow(), g->Row()); // twelve rows fit: no scrolling
    }
    Q_EMIT f->TChart1->PointHovered(-1, -1); // leaving the chart changes nothing
    // Row 4 is still current from the last turn of the loop, which hovered over point 3.
    EXPECT_EQ(g->TextMatrix(g->Row(), 1), MonthLabel(expected[3].fact));
    f->grab().save(galleryPath("frmLocatari.png"));

    // The export dialog gets the tenant's months.
    f->ctToolBar1->Click(2);
    frmDatabaseExport* dialog = nullptr;
    // The click returns no dialog, so it is looked for among the top-level windows. Hidden ones
    // are passed over.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<frmDatabaseExport*>(w); d && d->isVisible()) dialog = d;
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->oRsExport.RecordCount(), long(expected.size()));
    // Ten fields, one more than the visible columns: the export also receives the hidden name.
    EXPECT_EQ(dialog->oRsExport.Fields().Count(), 10);
    dialog->close();

    // A tenant without invoices: an empty grid and a chart without points.
    show(s_town.tenants.end()[-3].cod);
    // Only the heading row is left. The two series remain and just lose their points.
    EXPECT_EQ(g->Rows(), 1);
    ASSERT_EQ(f->TChart1->SeriesCount(), 2);
    EXPECT_EQ(f->TChart1->Series(0).Count() + f->TChart1->Series(1).Count(), 0);
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(Tenants, PrintAndExportWithoutMonthsDoNothing)
{
    frmLocatari* f = open();
    // Previews of earlier tests are dropped from the list, so that anyPreview() speaks for this
    // test alone.
    s_previews.clear();
    auto tryBoth = [&] {
        f->ctToolBar1->Click(1);
        f->ctToolBar1->Click(2);
        QApplication::processEvents();
        EXPECT_FALSE(anyPreview());
        EXPECT_FALSE(QFile::exists(grafic()));
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_EQ(qobject_cast<frmDatabaseExport*>(w), nullptr);
    };
    // Two different states are tried: first no tenant has been loaded, then one has been loaded
    // and came back with no rows.
    tryBoth(); // nobody shown yet
    show(s_town.tenants.end()[-3].cod);
    tryBoth(); // a tenant without months
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

// An unreadable file gives a marker text that no page equals, so the comparison fails with a plain
// reason. Trimming removes the final newline that the saved page text ends with.
QString Reference(const char* name)
{
    QFile f(QStringLiteral(KALVOR_INVOICING_TESTS "/") + QString::fromLatin1(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QStringLiteral("<missing>");
}

// Prints a tenant with many months, checks the first, second and last pages, and then prints a
// tenant with one month through the same report object. The page texts are read after finish(),
// when the report is complete.
TEST_F(Tenants, TheReportPrintsEveryMonthUnderTheChartWithItsTotals)
{
    frmLocatari* f = open();
    const int cod = tenantWith(30);
    const Invoices& expected = s_invoices.at(cod);
    show(cod);
    // A later month chosen first: the report still starts with the first.
    Q_EMIT f->TChart1->PointHovered(0, int(expected.size()) - 1);
    // Makes sure the hover really moved the grid off its first row, otherwise the check of the
    // report's start would prove nothing.
    ASSERT_GT(f->msGrid->Row(), 1);
    s_previews.clear();
    f->ctToolBar1->Click(1);
    ASSERT_EQ(s_previews.size(), 1);
    report::Report* r = s_previews.first()->report();
    ASSERT_EQ(r, &RapLocatari());
    r->finish();
    // The picture file is already gone while the control still holds the picture, so the report
    // must not need the file again after this point.
    EXPECT_FALSE(QFile::exists(grafic()));
    EXPECT_FALSE(r->control(QStringLiteral("imgGrafic")).picture.isNull());

    const QString first = PageTexts(r->document(), 0).join(u'\n');
    const QString label = MonthLabel(expected.front().fact);
    EXPECT_TRUE(first.contains(QStringLiteral("GRAFIC CONSUMURI LUNARE")));
    // The headings must come before the first month in the page's text. If the month is absent its
    // position is -1, and the check fails as well.
    EXPECT_LT(first.indexOf(QStringLiteral("Valoare factura (lei)")), first.indexOf(label));
    // On a difference the page as printed is saved to the gallery folder, where it can be compared
    // with the reference text.
    if (first != Reference("rapLocatari_page1.txt")) {
        QFile out(galleryPath("rapLocatari_page1.txt"));
        if (out.open(QIODevice::WriteOnly)) out.write(first.toUtf8() + '\n');
    }
    EXPECT_EQ(first, Reference("rapLocatari_page1.txt"));
    RenderPageImage(r->document(), 0, 110).save(galleryPath("rapLocatari_page1.png"));

    // Headings on the first page only; the totals, on the last, add up every month.
    const int pages = r->document().pageCount();
    // With a single page, the second page could not be read and the totals would stand on the
    // first.
    ASSERT_GT(pages, 1);
    EXPECT_FALSE(PageTexts(r->document(), 1).join(u'\n').contains(QStringLiteral("Consum facturat")));
    double apa = 0, inc = 0, total = 0;
    for (const demo::Invoice& inv : expected) {
        // Each month is rounded to six decimals before it is added, because a sum of rounded
        // values can differ from a rounded sum. Two months of 0.0000004 add up to 0 this way, but
        // to 0.000001 when rounded at the end.
        apa += std::round(double(inv.apa) * 1e6) / 1e6;
        inc += std::round(double(inv.inc) * 1e6) / 1e6;
        total += inv.total;
    }
    const QString end = PageTexts(r->document(), pages - 1).join(u'\n');
    const int at = end.indexOf(QStringLiteral("Total lunar"));
    ASSERT_GE(at, 0);
    // Searching starts at the totals line, so an equal figure in a month's row above it cannot
    // satisfy the check.
    const QString totals = end.mid(at);
    for (const QString& sum : {Format(apa, QStringLiteral("#,##0.000000")).stringValue(), Format(inc, QStringLiteral("#,##0.000000")).stringValue(),
                               Format(total, QStringLiteral("#,##0.00")).stringValue()})
        EXPECT_TRUE(totals.contains(sum)) << sum.toStdString() << "\n" << totals.toStdString();

    // The PDF tool writes the report into the export folder and says where.
    Q_EMIT r->toolbarClick(ToolPDF);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes().first().title, QStringLiteral("Export raport"));
    // Only the beginning is compared, as the rest of the text names a folder that depends on the
    // machine.
    EXPECT_TRUE(boxes.boxes().first().text.startsWith(QStringLiteral("Raportul a fost exportat in:\n")));
    boxes.clear();

    // The next tenant's print hands over its own chart and name.
    const int single = s_town.tenants.back().cod;
    show(single);
    f->ctToolBar1->Click(1);
    // This is the object the first print used. One page and the new name show that its earlier
    // contents were replaced.
    RapLocatari().finish();
    EXPECT_FALSE(QFile::exists(grafic()));
    const QString next = PageTexts(RapLocatari().document(), 0).join(u'\n');
    EXPECT_TRUE(next.contains(s_town.tenants.back().denumire));
    EXPECT_EQ(RapLocatari().document().pageCount(), 1);
}

// The main connection is swapped for an unopened one just while the window loads its list, and put
// back before the checks because other tests share it.
TEST_F(Tenants, AFailingTenantListIsReportedAndTheWindowStays)
{
    const test::ExpectErrorBoxes reported; // the failed list's box
    db::Database server = SqlDb;
    SqlDb = db::Database();
    frmLocatari* f = open();
    SqlDb = server;
    EXPECT_EQ(boxes.boxes().size(), 1);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->gridLocatar->Rows(), 1);
    // With nothing but the heading row in the list, paging and Enter must find no tenant and leave
    // the months empty, even though the server is reachable again.
    QTest::keyClick(f->txtFind, Qt::Key_PageDown);
    QTest::keyClick(f->txtFind, Qt::Key_Return);
    EXPECT_EQ(f->msGrid->Rows(), 1);
}

TEST_F(Tenants, TheCommandNeedsM8AndTheMainServer)
{
    Register();
    const CommandEntry* c = FindCommand(10034);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->form, nullptr);
    // The lookup asks for the current user's right at the moment it is called, so the same lambda
    // gives other answers after the second log-in.
    const RightsLookup rights = [](int n) { return UserRight(n); };
    ASSERT_TRUE(Get_User(QStringLiteral("facturare"), QStringLiteral("factura")));
    // The first flag stands for the main server and the second for the other one. The second stays
    // true throughout, so the results depend on the first flag and the user's right.
    EXPECT_EQ(CommandEnabled(*c, rights, {true, true}), std::optional<bool>(true));
    EXPECT_EQ(CommandEnabled(*c, rights, {false, true}), std::optional<bool>(false));
    ui::KalvorForm* form = c->form();
    EXPECT_NE(qobject_cast<frmLocatari*>(form), nullptr);
    // This form was made by the command entry and not by open(), so TearDown does not know it and
    // the test deletes it here.
    delete form;
    ASSERT_TRUE(Get_User(QStringLiteral("incasari"), QStringLiteral("chitanta")));
    EXPECT_EQ(CommandEnabled(*c, rights, {true, true}), std::optional<bool>(false));
    // The entry filled by Register() is shared, so it is emptied again at the end.
    SetCommandForm(10034, nullptr);
}

} // namespace
} // namespace kalvor::test
