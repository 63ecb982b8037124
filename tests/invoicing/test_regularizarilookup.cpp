// The regularisations look-up and the register's print selection on the
// demo data: query texts, the look-up's codes, periods and TOTAL row against
// sums read straight from "DateFact.mdb", the monthly summary, the print
// selection's classes, layouts and titles, their reports' first pages, a
// failing database and the ribbon command.
#include "invoicing/frmRegularizari.h"
#include "invoicing/frmRegularizariFacturare.h"
#include "invoicing/frmSelectPrint.h"
#include "invoicing/rapRegularizari.h"

#include "app/CJetLinkedTables.h"
#include "app/modGlobals.h"
#include "app/modIni.h"
#include "app/modRelink.h"
#include "app/modUsers.h"
#include "app/modules.h"
#include "app/ribbonCommands.h"
#include "export/frmDatabaseExport.h"
#include "masterdata/frmCautaAbonat.h"
#include "platform/db/engine.h"
#include "platform/report/render.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"
#include "platform/sys/winpath.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "tests/common/errorreporter.h"
#include "tests/demo/demofixture.h"
#include "tests/report/reporttestutil.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <set>

namespace kalvor::invoicing
{
// Declared by hand here; PrintSelection's suite set-up calls it once, before that suite's tests
// look up commands or open the register.
void Register();
}

namespace kalvor::test
{
namespace
{

using namespace kalvor::invoicing;

// The demo's reference month.
constexpr int kMonth = 10, kYear = 2026;
// Fixture rows: an association's row on a PT/CT missing from NomPTCT and a
// tenant's row likewise, each with amounts no other row carries.
constexpr double kStrayAsocA = 3.141593, kStrayLocaA = 7.654321;

// Plain string comparisons that open no database. They are exact to the character, so a moved
// space or semicolon fails them: the layout 4 text, for instance, ends in a space with no
// semicolon.
TEST(RegularisationQueries, TextsOfTheSummaryAndOfEveryLayout)
{
    // The summary takes year and month as text, where the layouts take numbers. It does not join
    // NomPTCT, so a row whose PT/CT is unknown still appears in it.
    EXPECT_EQ(RegularisationSummarySql(QStringLiteral("RegularizariAsoc"), QStringLiteral("NomAsoc"),
                                       QStringLiteral("2007"), QStringLiteral("5")),
              QStringLiteral("SELECT NomAsoc.cod,NomAsoc.denumire,RegularizariAsoc.luna,RegularizariAsoc.an,"
                             "RegularizariAsoc.dif_a,RegularizariAsoc.dif_i,RegularizariAsoc.pret,"
                             "RegularizariAsoc.lunareg,RegularizariAsoc.ziv FROM RegularizariAsoc,NomAsoc WHERE "
                             "An=2007 AND Luna=5 AND RegularizariAsoc.cod=NomAsoc.cod;"));
    // Layouts 0 to 3 are tried for associations and for agents, layout 4 for tenants alone. Layout
    // 0 also selects the sector and sorts by it first, layout 1 drops it, layout 2 keeps places
    // whose name starts with P, and layout 3 keeps customers marked 'C'. Layout 4 has no NomPTCT
    // join.
    const struct {
        int layout;
        const char *T, *N;
        const char* sql;
    } cases[] = {
        {0, "RegularizariAsoc", "NomAsoc",
         "SELECT NomPTCT.Cod AS PT,NomPTCT.Denumire as DEN_PT, NomAsoc.cod,NomAsoc.denumire,RegularizariAsoc.luna,"
         "RegularizariAsoc.an,RegularizariAsoc.dif_a,RegularizariAsoc.dif_i,RegularizariAsoc.lunareg,"
         "RegularizariAsoc.ziv, RegularizariAsoc.ag, RegularizariAsoc.sector FROM RegularizariAsoc,NomAsoc,NomPTCT "
         "WHERE An=2007 AND Luna=5 AND RegularizariAsoc.cod=NomAsoc.cod AND RegularizariAsoc.PT=NomPTCT.Cod "
         "ORDER BY RegularizariAsoc.sector,NomPTCT.Cod;"},
        {0, "RegularizariPriv", "NomPriv",
         "SELECT NomPTCT.Cod AS PT,NomPTCT.Denumire as DEN_PT, NomPriv.cod,NomPriv.denumire,RegularizariPriv.luna,"
         "RegularizariPriv.an,RegularizariPriv.dif_a,RegularizariPriv.dif_i,RegularizariPriv.lunareg,"
         "RegularizariPriv.ziv, RegularizariPriv.ag, RegularizariPriv.sector FROM RegularizariPriv,NomPriv,NomPTCT "
         "WHERE An=2007 AND Luna=5 AND RegularizariPriv.cod=NomPriv.cod AND RegularizariPriv.PT=NomPTCT.Cod "
         "ORDER BY RegularizariPriv.sector,NomPTCT.Cod;"},
        {1, "RegularizariAsoc", "NomAsoc",
         "SELECT NomPTCT.Cod AS PT,NomPTCT.Denumire as DEN_PT, NomAsoc.cod,NomAsoc.denumire,RegularizariAsoc.luna,"
         "RegularizariAsoc.an,RegularizariAsoc.dif_a,RegularizariAsoc.dif_i,RegularizariAsoc.lunareg,"
         "RegularizariAsoc.ziv,RegularizariAsoc.ag FROM RegularizariAsoc,NomAsoc,NomPTCT WHERE An=2007 AND Luna=5 "
         "AND RegularizariAsoc.cod=NomAsoc.cod AND RegularizariAsoc.PT=NomPTCT.Cod ORDER BY NomPTCT.Cod;"},
        {1, "RegularizariPriv", "NomPriv",
         "SELECT NomPTCT.Cod AS PT,NomPTCT.Denumire as DEN_PT, NomPriv.cod,NomPriv.denumire,RegularizariPriv.luna,"
         "RegularizariPriv.an,RegularizariPriv.dif_a,RegularizariPriv.dif_i,RegularizariPriv.lunareg,"
         "RegularizariPriv.ziv,RegularizariPriv.ag FROM RegularizariPriv,NomPriv,NomPTCT WHERE An=2007 AND Luna=5 "
         "AND RegularizariPriv.cod=NomPriv.cod AND RegularizariPriv.PT=NomPTCT.Cod ORDER BY NomPTCT.Cod;"},
        {2, "RegularizariAsoc", "NomAsoc",
         "SELECT NomPTCT.Cod AS PT,NomPTCT.Denumire as DEN_PT, NomAsoc.cod,NomAsoc.denumire,RegularizariAsoc.luna,"
         "RegularizariAsoc.an,RegularizariAsoc.dif_a,RegularizariAsoc.dif_i,RegularizariAsoc.lunareg,"
         "RegularizariAsoc.ziv,RegularizariAsoc.ag FROM RegularizariAsoc,NomAsoc,NomPTCT WHERE An=2007 AND Luna=5 "
         "AND MID(NomPTCT.Denumire,1,1)='P' AND RegularizariAsoc.cod=NomAsoc.cod AND "
         "RegularizariAsoc.PT=NomPTCT.Cod ORDER BY NomPTCT.Cod;"},
        {2, "RegularizariPriv", "NomPriv",
         "SELECT NomPTCT.Cod AS PT,NomPTCT.Denumire as DEN_PT, NomPriv.cod,NomPriv.denumire,RegularizariPriv.luna,"
         "RegularizariPriv.an,RegularizariPriv.dif_a,RegularizariPriv.dif_i,RegularizariPriv.lunareg,"
         "RegularizariPriv.ziv,RegularizariPriv.ag FROM RegularizariPriv,NomPriv,NomPTCT WHERE An=2007 AND Luna=5 "
         "AND MID(NomPTCT.Denumire,1,1)='P' AND RegularizariPriv.cod=NomPriv.cod AND "
         "RegularizariPriv.PT=NomPTCT.Cod ORDER BY NomPTCT.Cod;"},
        {3, "RegularizariAsoc", "NomAsoc",
         "SELECT NomPTCT.Cod AS PT,NomPTCT.Denumire as DEN_PT, NomAsoc.cod,NomAsoc.denumire,RegularizariAsoc.luna,"
         "RegularizariAsoc.an,RegularizariAsoc.dif_a,RegularizariAsoc.dif_i,RegularizariAsoc.lunareg,"
         "RegularizariAsoc.ziv,RegularizariAsoc.ag FROM RegularizariAsoc,NomAsoc,NomPTCT WHERE An=2007 AND Luna=5 "
         "AND NomAsoc.PTCT='C' AND RegularizariAsoc.cod=NomAsoc.cod AND RegularizariAsoc.PT=NomPTCT.Cod "
         "ORDER BY NomPTCT.Cod;"},
        {3, "RegularizariPriv", "NomPriv",
         "SELECT NomPTCT.Cod AS PT,NomPTCT.Denumire as DEN_PT, NomPriv.cod,NomPriv.denumire,RegularizariPriv.luna,"
         "RegularizariPriv.an,RegularizariPriv.dif_a,RegularizariPriv.dif_i,RegularizariPriv.lunareg,"
         "RegularizariPriv.ziv,RegularizariPriv.ag FROM RegularizariPriv,NomPriv,NomPTCT WHERE An=2007 AND Luna=5 "
         "AND NomPriv.PTCT='C' AND RegularizariPriv.cod=NomPriv.cod AND RegularizariPriv.PT=NomPTCT.Cod "
         "ORDER BY NomPTCT.Cod;"},
        {4, "RegularizariLoca", "NomLoca",
         "SELECT NomLoca.cod,NomLoca.denumire,RegularizariLoca.luna,RegularizariLoca.an,RegularizariLoca.dif_a,"
         "RegularizariLoca.dif_i,RegularizariLoca.lunareg FROM RegularizariLoca,NomLoca WHERE An=2007 AND Luna=5 "
         "AND RegularizariLoca.cod=NomLoca.cod "},
    };
    // Several cases share a layout number, so the table name is streamed too, to tell which one
    // failed.
    for (const auto& c : cases)
        EXPECT_EQ(RegularisationLayoutSql(c.layout, QString::fromLatin1(c.T), QString::fromLatin1(c.N), 2007, 5),
                  QString::fromLatin1(c.sql))
            << c.layout << " " << c.T;
    // 5 is the first number past the known layouts. The answer is an empty text, not a fallback to
    // another layout.
    EXPECT_TRUE(RegularisationLayoutSql(5, QStringLiteral("RegularizariAsoc"), QStringLiteral("NomAsoc"), 2007, 5)
                    .isEmpty());
}

// Runs the look-up window on the demo database. The suite's statics hold the data file's path, the
// altered customers' codes and the previews opened so far; the clock, the form and the recorded
// boxes are made anew for each test.
class RegularisationWindows : public DemoEnvironment
{
protected:
    static void SetUpTestSuite()
    {
        // The base set-up has to come first, then startUp(), since the link lookup and the fixture
        // rows below both work on LocalDb.
        DemoEnvironment::SetUpTestSuite();
        LocalDb = startUp();
        // The data file's path is read from a linked table, so the tests can open that file
        // directly for their expected values and rename it away to make queries fail.
        CJetLinkedTables links;
        links.SetDatabase(LocalDb);
        s_dateFactPath = sys::MapPath(links.GetLinkedPath(QStringLiteral("RegularizariAsoc")));
        // Previews are handed to this list, where lastReport() finds them. The QPointers turn null
        // if a preview is destroyed elsewhere.
        report::SetPreviewHost([](report::ReportPreview* p) { s_previews << p; });
        addFixtureRows();
        InstallErrorReporter();
    }
    static void TearDownTestSuite()
    {
        // Undoes the set-up from its end: the reporter goes first, the database last. Deleting a
        // preview that is already gone is harmless, because its QPointer yields null.
        RemoveErrorReporter();
        for (auto& p : s_previews)
            delete p.data();
        // The linked tables are released while LocalDb is still open. Assigning a fresh Database
        // afterwards leaves no closed handle in the global for the next suite.
        LinkedTables.reset();
        if (LocalDb) LocalDb.Close();
        LocalDb = db::Database();
    }

    // A row on a PT/CT NomPTCT lacks, for an association and for a tenant,
    // and an association of a boiler plant registered without the 'C' marker.
    static void addFixtureRows()
    {
        // s_unmarked doubles as the "already done" flag and is set near the end. It is shared with
        // PrintSelection, whose set-up comes through here again: a second pass would insert the
        // stray rows twice and take the mark from another customer.
        if (s_unmarked) return; // once for the program's demo folder
        // The text starts with a bare column name because the queries below end in "R." just
        // before it: "R." and this give "R.Luna=10 AND An=2026".
        const QString month = QStringLiteral("Luna=%1 AND An=%2").arg(kMonth).arg(kYear);
        // The lowest code that has a row this month and is listed in NomAsoc. The stray row
        // therefore passes the join on the customer and can be lost only through the join on the
        // PT/CT.
        const long asoc = CLng(LocalDb.OpenRecordset(QStringLiteral("SELECT Min(R.cod) FROM RegularizariAsoc AS R, "
                                                                    "NomAsoc AS N WHERE R.cod=N.cod AND R.") + month,
                                                     db::dbOpenSnapshot)
                                   .Fields()
                                   .Item(0)
                                   .Value());
        // 9999 is the PT/CT that NomPTCT lacks. Formatting with 'f' and 6 decimals writes 3.141593
        // with a point whatever the locale, as SQL needs; a comma would split the value in two.
        LocalDb.Execute(QStringLiteral("INSERT INTO RegularizariAsoc (Luna, An, pt, cod, nume, dif_i, dif_a, lunareg, "
                                       "sector) VALUES (%1, %2, 9999, %3, 'FARA PT', 1, %4, 9, 1)")
                            .arg(kMonth)
                            .arg(kYear)
                            .arg(asoc)
                            .arg(kStrayAsocA, 0, 'f', 6),
                        db::dbFailOnError);
        // The code comes from NomLoca with no month condition, so this tenant is sure to pass the
        // join on the customer in layout 4.
        const long tenant = CLng(
            LocalDb.OpenRecordset(QStringLiteral("SELECT Min(cod) FROM NomLoca"), db::dbOpenSnapshot).Fields().Item(0).Value());
        LocalDb.Execute(QStringLiteral("INSERT INTO RegularizariLoca (Luna, An, pt, cod, nume, dif_i, dif_a, lunareg, "
                                       "sector) VALUES (%1, %2, 9999, %3, 'FARA PT', 1, %4, 9, 1)")
                            .arg(kMonth)
                            .arg(kYear)
                            .arg(tenant)
                            .arg(kStrayLocaA, 0, 'f', 6),
                        db::dbFailOnError);
        s_strayTenant = tenant;
        // Looks for an association that is marked 'C' and whose PT/CT is known, so that it would
        // show in layout 3 until its mark is changed below.
        db::Recordset ct = LocalDb.OpenRecordset(
            QStringLiteral("SELECT Min(R.cod) FROM RegularizariAsoc AS R, NomAsoc AS N, NomPTCT AS P WHERE R.cod=N.cod "
                           "AND R.pt=P.Cod AND N.PTCT='C' AND R.") +
                month,
            db::dbOpenSnapshot);
        s_unmarked = CLng(ct.Fields().Item(0).Value());
        // With 'X' the customer fails layout 3's PTCT='C' test. Layout 2 goes by the place's name
        // instead, so a customer of a boiler plant is not picked up there either, and the print
        // test expects the code in neither list.
        LocalDb.Execute(QStringLiteral("UPDATE NomAsoc SET PTCT='X' WHERE cod=%1").arg(s_unmarked), db::dbFailOnError);
    }

    void SetUp() override
    {
        // Signs in before every test, because the ribbon command test changes the user and ends as
        // one with fewer rights.
        ASSERT_TRUE(Get_User(QStringLiteral("facturare"), QStringLiteral("factura")));
        s_previews.clear();
    }
    void TearDown() override
    {
        // The forms are collected first and closed afterwards, so the list of top-level widgets is
        // not walked while it changes. A QPointer goes null if closing one form destroys another.
        QList<QPointer<QWidget>> forms;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<ui::KalvorForm*>(w)) forms << w;
        for (const QPointer<QWidget>& w : forms)
            if (w) {
                // If close() itself destroys the form, w.data() is null by the next line and the
                // delete does nothing.
                w->close();
                delete w.data();
            }
    }

    // The default day, 15 November 2026, makes the window open on October 2026, which is kMonth
    // and kYear. The clock has to be fixed before the form is built, as the form takes its month
    // from it.
    frmRegularizari* open(QDate today = QDate(2026, 11, 15))
    {
        // Assigning over the old clock would build the new one first and destroy the old one after
        // it. Resetting first keeps the two lifetimes from overlapping when a test opens the
        // window more than once.
        m_clock.reset();
        m_clock = std::make_unique<FixedClock>(today);
        m_form = new frmRegularizari;
        m_form->Run();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_form));
        return m_form;
    }
    // The lists start at 2007 and at January, so May 2007 is year index 0 and month index 4.
    // setCurrentIndex() does not emit activated(), which Qt keeps for the user's own choice, so it
    // is emitted by hand.
    void chooseMonth(int month, int year)
    {
        m_form->cmbAnul->setCurrentIndex(year - 2007);
        emit m_form->cmbAnul->activated(year - 2007);
        m_form->cmbLuna->setCurrentIndex(month - 1);
        emit m_form->cmbLuna->activated(month - 1);
    }
    // Goes in by the Return key, as a user would. The look-up this starts reports its errors under
    // cmdCod_Click.
    void query(const QString& code)
    {
        m_form->txtCod->setText(code);
        QTest::keyClick(m_form->txtCod, Qt::Key_Return);
    }
    // Finds a column by its heading in row 0, ignoring case, so the tests do not depend on the
    // field order of SELECT *. Hidden columns are found as well; an unknown name gives -1.
    int column(const char* name) const
    {
        for (int c = 0; c < m_form->msGrid->Cols(); ++c)
            if (m_form->msGrid->TextMatrix(0, c).compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return c;
        return -1;
    }
    static double Number(const QString& text)
    {
        QString t = text.trimmed();
        t.replace(u',', u'.');
        return t.toDouble();
    }
    // One value straight from DateFact.mdb.
    static Variant FromDateFact(const QString& sql)
    {
        // Opens the data file itself, shared and read-only, and so bypasses the links in LocalDb
        // that the window uses. It takes the first field of the first row, which suits queries
        // returning one aggregate.
        db::Database d = db::DBEngine::OpenDatabase(s_dateFactPath, false, true);
        db::Recordset rs = d.OpenRecordset(sql, db::dbOpenSnapshot);
        const Variant v = rs.Fields().Item(0).Value();
        rs.Close();
        d.Close();
        return v;
    }
    // The association with the most months of regularisations.
    static long BusiestAssociation()
    {
        // Counts rows, which equals months as long as the customer has one row per month. Ties go
        // to the lowest code, so the choice is the same on every run.
        db::Recordset rs = LocalDb.OpenRecordset(
            QStringLiteral("SELECT R.cod, Count(*) AS n FROM RegularizariAsoc AS R, NomAsoc AS N WHERE R.cod=N.cod "
                           "GROUP BY R.cod ORDER BY Count(*) DESC, R.cod"),
            db::dbOpenSnapshot);
        return CLng(rs.Fields().Item(0).Value());
    }
    // Creates the folder when it is missing, because saving an image does not create directories.
    static QString galleryPath(const char* name)
    {
        QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
        return QStringLiteral(KALVOR_GALLERY_DIR "/") + QString::fromLatin1(name);
    }
    // The reference and the gallery copy share one file name in two folders, so a differing text
    // can be compared with its reference side by side.
    static void CompareWithReference(const QString& actual, const char* name)
    {
        const QString file = QString::fromLatin1(name);
        EXPECT_TRUE(MatchesReference(actual, QStringLiteral(KALVOR_INVOICING_TESTS "/") + file,
                                     QStringLiteral(KALVOR_GALLERY_DIR "/") + file))
            << "differs from its reference; written to the gallery: " << name;
    }
    // Joins the texts of all pages, so that counting a heading covers the whole report and not
    // just one page.
    static QString AllPages(const report::Document& doc)
    {
        QStringList out;
        for (int p = 0; p < doc.pageCount(); ++p)
            out << PageTexts(doc, p);
        return out.join(u'\n');
    }
    // Gives null when nothing was previewed, so callers check it or the list first. finish() comes
    // before the report is handed out, since the callers go straight to its document's pages.
    static report::Report* lastReport()
    {
        if (s_previews.isEmpty()) return nullptr;
        report::Report* r = s_previews.last()->report();
        if (r) r->finish();
        return r;
    }

    static inline QString s_dateFactPath;
    static inline long s_unmarked = 0, s_strayTenant = 0;
    static inline QList<QPointer<report::ReportPreview>> s_previews;
    // Lives as long as the test object, so the date is still fixed while TearDown() closes the
    // forms.
    std::unique_ptr<FixedClock> m_clock;
    QPointer<frmRegularizari> m_form;
    // Collects the message boxes of the whole test. A test that counts them in a later step clears
    // the list before that step.
    MessageRecorder boxes;
};

// The three days cover a month within the year, January falling back to December of the year
// before, and the first year in the list.
TEST_F(RegularisationWindows, OpensOnThePreviousMonthAndTheWholePeriodDisablesTheLists)
{
    const struct {
        QDate today;
        int month, year;
    } cases[] = {{{2026, 5, 20}, 4, 2026}, {{2026, 1, 10}, 12, 2025}, {{2007, 2, 1}, 1, 2007}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        frmRegularizari* f = open(c.today);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Regularizari facturi"));
        EXPECT_EQ(f->cmbAnul->itemText(0), QStringLiteral("2007"));
        // The years run from 2007 to the current one: 20 entries in 2026 and a single one in 2007.
        // In January 2026 the list still reaches 2026 although 2025 is selected.
        EXPECT_EQ(f->cmbAnul->count(), c.today.year() - 2006);
        EXPECT_EQ(f->MonthText(), QString::number(c.month));
        EXPECT_EQ(f->YearText(), QString::number(c.year));
        EXPECT_TRUE(f->optPerioada[1]->isChecked());
        EXPECT_TRUE(f->optTip[0]->isChecked());
        EXPECT_EQ(f->RegTable(), QStringLiteral("RegularizariAsoc"));
        EXPECT_EQ(f->NomTable(), QStringLiteral("NomAsoc"));
        EXPECT_TRUE(f->txtCod->hasFocus());
        // The form is deleted before the next round, because open() replaces both the clock and
        // m_form.
        f->close();
        delete f;
    }
    frmRegularizari* f = open();
    // Index 0 is the whole period and index 1 a single month. The monthly summary's button goes
    // with the lists, as it needs a month to report on.
    f->optPerioada[0]->click();
    for (QWidget* w : {static_cast<QWidget*>(f->cmbAnul), static_cast<QWidget*>(f->cmbLuna),
                       static_cast<QWidget*>(f->cmbRapCent)})
        EXPECT_FALSE(w->isEnabled());
    f->optPerioada[1]->click();
    for (QWidget* w : {static_cast<QWidget*>(f->cmbAnul), static_cast<QWidget*>(f->cmbLuna),
                       static_cast<QWidget*>(f->cmbRapCent)})
        EXPECT_TRUE(w->isEnabled());
    f->optTip[1]->click();
    EXPECT_EQ(f->RegTable(), QStringLiteral("RegularizariPriv"));
    EXPECT_EQ(f->NomTable(), QStringLiteral("NomPriv"));
}

TEST_F(RegularisationWindows, CodesAreReadFromTheirLeadingNumber)
{
    frmRegularizari* f = open();
    query(QString());
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes().first().text, QStringLiteral("Nu ati introdus codul abonatului"));
    EXPECT_EQ(boxes.boxes().first().title, QStringLiteral("Eroare"));
    // An empty code must be turned away before any query is built. LocalSql is global and may
    // still hold an earlier statement, so the check excludes only the look-up's own text.
    EXPECT_TRUE(LocalSql.isEmpty() || !LocalSql.startsWith(QStringLiteral("SELECT * FROM RegularizariAsoc")));

    // The first association's code with a letter after it: the number alone.
    boxes.clear();
    query(QStringLiteral("5000001x"));
    EXPECT_TRUE(boxes.boxes().isEmpty());
    // LocalSql holds the last statement built, so it has to be compared before anything else runs
    // a query through it.
    EXPECT_EQ(LocalSql, QStringLiteral("SELECT * FROM RegularizariAsoc WHERE cod=5000001 AND Luna=%1 AND An=%2")
                            .arg(kMonth)
                            .arg(kYear));
    EXPECT_TRUE(f->lblNume->text().startsWith(QStringLiteral("5000001 - ")));

    const long code = BusiestAssociation();
    query(QString::number(code) + u'x');
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_EQ(LocalSql, QStringLiteral("SELECT * FROM RegularizariAsoc WHERE cod=%1 AND Luna=%2 AND An=%3")
                            .arg(code)
                            .arg(kMonth)
                            .arg(kYear));
    EXPECT_TRUE(f->lblNume->text().startsWith(QString::number(code) + QStringLiteral(" - ")));

    // The whole period: every month of the customer, and the TOTAL row over both quantities.
    f->optPerioada[0]->click();
    query(QString::number(code));
    EXPECT_EQ(LocalSql, QStringLiteral("SELECT * FROM RegularizariAsoc WHERE cod=%1").arg(code));
    // The expected count comes straight from the data file, not from the recordset the grid shows,
    // so the two are independent.
    const long months =
        CLng(FromDateFact(QStringLiteral("SELECT Count(*) FROM RegularizariAsoc WHERE cod=%1").arg(code)));
    // With more than two rows the TOTAL row really adds something up, rather than repeating a
    // single value.
    ASSERT_GT(months, 2);
    ui::DataGrid* g = f->msGrid;
    // One heading row and one TOTAL row come on top of the months: 12 months would make 14 rows,
    // with TOTAL in row 13.
    ASSERT_EQ(g->Rows(), months + 2);
    const int last = g->Rows() - 1;
    EXPECT_TRUE(g->IsSubtotal(last));
    EXPECT_EQ(g->TextMatrix(last, 0), QStringLiteral("TOTAL"));
    for (const char* q : {"dif_a", "dif_i"}) {
        const double sum = CDbl(FromDateFact(
            QStringLiteral("SELECT Sum(%1) FROM RegularizariAsoc WHERE cod=%2").arg(QLatin1String(q)).arg(code)));
        EXPECT_NEAR(Number(g->TextMatrix(last, column(q))), sum, 1e-6) << q;
        EXPECT_NEAR(g->ColWidth(column(q)), 1000, 15);
    }
    // A set of year and month pairs drops repeats, so matching the row count shows that no month
    // is listed twice. This needs a customer with one row per month, which the association given
    // the stray October row does not have.
    std::set<std::pair<int, int>> shown;
    for (int r = 1; r < last; ++r)
        shown.insert({g->TextMatrix(r, column("An")).toInt(), g->TextMatrix(r, column("Luna")).toInt()});
    EXPECT_EQ(long(shown.size()), months);
    for (const char* name : {"Luna", "An"})
        EXPECT_NEAR(g->ColWidth(column(name)), 700, 15);
    for (const char* name : {"pt", "cod"})
        EXPECT_TRUE(g->ColHidden(column(name)));
    // The customer's name as stored in the row stays visible, while the two codes beside it are
    // hidden.
    EXPECT_FALSE(g->ColHidden(column("nume")));

    // Another class empties the code and keeps the result on screen.
    const QString name = f->lblNume->text();
    // The class is now agents, but the grid and the name still show the association until another
    // code is found.
    f->optTip[1]->click();
    EXPECT_TRUE(f->txtCod->text().isEmpty());
    EXPECT_EQ(g->Rows(), months + 2);
    EXPECT_EQ(g->TextMatrix(g->Rows() - 1, 0), QStringLiteral("TOTAL"));
    EXPECT_EQ(f->lblNume->text(), name);

    // Letters only: code 0, which no customer has; the grid stays as it was.
    query(QStringLiteral("abc"));
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes().first().text, QStringLiteral("Codul tastat nu exista"));
    // The rejected code stays selected, so the next key typed replaces it.
    EXPECT_EQ(f->txtCod->selectedText(), QStringLiteral("abc"));
    EXPECT_EQ(g->Rows(), months + 2);
    f->grab().save(galleryPath("frmRegularizari.png"));
}

// Both windows opened from the look-up must take over its state: the search dialog the chosen
// class and the calling form, the export the records on screen.
TEST_F(RegularisationWindows, SearchDialogAndExportOpenOnTheirClass)
{
    frmRegularizari* f = open();
    f->optTip[1]->click();
    QTest::keyClick(f->txtCod, Qt::Key_F12);
    masterdata::frmCautaAbonat* dialog = nullptr;
    // The key press returns no pointer to the dialog, so it is looked for among all widgets by
    // type.
    for (QWidget* w : QApplication::allWidgets())
        if (auto* d = dynamic_cast<masterdata::frmCautaAbonat*>(w)) dialog = d;
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->TipAbonat, masterdata::abPrivati);
    EXPECT_EQ(dialog->frmApel, f);
    dialog->close();

    f->optTip[0]->click();
    f->optPerioada[0]->click();
    query(QString::number(BusiestAssociation()));
    f->cmdExport->click();
    frmDatabaseExport* exporter = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* d = dynamic_cast<frmDatabaseExport*>(w)) exporter = d;
    ASSERT_NE(exporter, nullptr);
    // Compared with the records behind the grid, not with its rows, which also count the heading
    // and TOTAL.
    EXPECT_EQ(exporter->oRsExport.RecordCount(), f->DataControl->Recordset().RecordCount());
    exporter->close();
}

// Goes through three months and classes in one window, so it also shows that the title and the
// query follow the current choice and do not stick to the first.
TEST_F(RegularisationWindows, TheMonthlySummaryListsTheClassOnce)
{
    frmRegularizari* f = open();
    f->cmbRapCent->click();
    report::Report* r = lastReport();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->objectName(), QStringLiteral("rapRegularizari"));
    EXPECT_EQ(ReportTitle, QStringLiteral("ASOCIATII"));
    const QString first = PageTexts(r->document(), 0).join(u'\n');
    EXPECT_TRUE(first.contains(QStringLiteral("Octombrie 2026")));
    CompareWithReference(first, "rapRegularizari_page1.txt");
    // The image is saved for viewing only; the text comparison above decides the result.
    RenderPageImage(r->document(), 0, 110).save(galleryPath("rapRegularizari_page1.png"));
    const QString all = AllPages(r->document());
    // The summary has one title block and one total for the whole class, however many pages it
    // takes.
    EXPECT_EQ(all.count(QStringLiteral("REGULARIZARI IN LUNA")), 1);
    EXPECT_EQ(all.count(QStringLiteral("Total regularizari in luna")), 1);
    // The stray row's customer is in NomAsoc: the summary keeps it.
    EXPECT_TRUE(all.contains(QStringLiteral("3.141593")) || all.contains(QStringLiteral("3,141593")));
    EXPECT_TRUE(boxes.boxes().isEmpty());

    // The example month: its text, and a month without rows opens nothing.
    s_previews.clear();
    // The list of previews was emptied just before, so finding it empty after the click means this
    // month opened none, and not that October's preview was missed.
    chooseMonth(5, 2007);
    f->cmbRapCent->click();
    // Shows that the query did run for May 2007, so the absence of a preview comes from the lack
    // of rows.
    EXPECT_EQ(LocalSql, RegularisationSummarySql(QStringLiteral("RegularizariAsoc"), QStringLiteral("NomAsoc"),
                                                 QStringLiteral("2007"), QStringLiteral("5")));
    EXPECT_TRUE(s_previews.isEmpty());
    EXPECT_TRUE(boxes.boxes().isEmpty());

    // Agents: their own title.
    chooseMonth(kMonth, kYear);
    f->optTip[1]->click();
    f->cmbRapCent->click();
    ASSERT_EQ(s_previews.size(), 1);
    EXPECT_EQ(ReportTitle, QStringLiteral("AGENTI"));
    EXPECT_TRUE(PageTexts(lastReport()->document(), 0).join(u'\n').contains(QStringLiteral("AGENTI")));
}

TEST_F(RegularisationWindows, AFailingDatabaseIsReportedAndTheWindowGoesOn)
{
    const test::ExpectErrorBoxes reported; // the unreadable database's boxes
    frmRegularizari* f = open();
    // The code is looked up before the file is moved away, since this query reads the linked table
    // too.
    const long code = BusiestAssociation();
    ASSERT_TRUE(QFile::rename(s_dateFactPath, s_dateFactPath + QStringLiteral(".away")));
    query(QString::number(code));
    f->cmbRapCent->click();
    // The file is put back before the first ASSERT: a failing ASSERT leaves the test at once, and
    // the tests after it would then find no database.
    QFile::rename(s_dateFactPath + QStringLiteral(".away"), s_dateFactPath);
    ASSERT_EQ(boxes.boxes().size(), 2);
    // One box per failed action, in the order they were triggered, each naming its own handler.
    EXPECT_TRUE(boxes.boxes().at(0).text.contains(QStringLiteral("cmdCod_Click")));
    EXPECT_TRUE(boxes.boxes().at(1).text.contains(QStringLiteral("cmbRapCent_Click")));
    EXPECT_TRUE(s_previews.isEmpty());
    boxes.clear();
    // The same window is used again, to show that a failed query leaves it able to run the next
    // one.
    query(QString::number(code));
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_EQ(f->msGrid->TextMatrix(f->msGrid->Rows() - 1, 0), QStringLiteral("TOTAL"));
}

// Adds the register and its print selection to the look-up's fixture. A test opens the dialog
// through openFromRegister(), then calls print(), and reads the outcome from s_previews, LocalSql
// and ReportTitle.
class PrintSelection : public RegularisationWindows
{
protected:
    // Opens the dialog through the register's menu, so the printed month is the one the register
    // chose from the fixed clock: October 2026. It may return null, as googletest's ASSERT macros
    // work only in functions returning void; callers assert on the result.
    frmSelectPrint* openFromRegister()
    {
        m_clock = std::make_unique<FixedClock>(QDate(2026, 11, 15));
        m_register = ui::SharedForm<frmRegularizariFacturare>();
        m_register->Run();
        m_register->MenuClick(3, 1);
        frmSelectPrint* d = ui::ExistingForm<frmSelectPrint>();
        EXPECT_NE(d, nullptr);
        if (d) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
        }
        return d;
    }
    // The class goes first, because choosing one selects its default layout and would undo an
    // earlier click. The class must also offer the layout: click() does nothing on a disabled
    // button, so layout 4 needs class 2.
    void print(frmSelectPrint* d, int cls, int layout)
    {
        d->cmbTip->setCurrentIndex(cls);
        emit d->cmbTip->activated(cls);
        d->Option1[std::size_t(layout)]->click();
        // Emptied just before OK, so whatever is in the list afterwards comes from this print.
        s_previews.clear();
        d->cmdOK->click();
    }
    static void SetUpTestSuite()
    {
        // This function hides the base class's one, so googletest would not call that by itself.
        // Without this call there would be no database, no fixture rows and no preview host.
        RegularisationWindows::SetUpTestSuite();
        invoicing::Register();
    }
    QPointer<frmRegularizariFacturare> m_register;
};

TEST_F(PrintSelection, EachClassEnablesAndSelectsItsLayouts)
{
    frmSelectPrint* d = openFromRegister();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Selectie Raport"));
    const struct {
        int cls;
        const char *T, *N, *title;
        int selected;
        std::array<bool, 5> enabled;
    } cases[] = {
        {2, "RegularizariLoca", "NomLoca", "LOCATARI", 4, {false, false, false, false, true}},
        {0, "RegularizariAsoc", "NomAsoc", "ASOCIATII", 0, {true, true, true, true, false}},
        {1, "RegularizariPriv", "NomPriv", "AGENTI", 0, {true, true, true, true, false}},
    };
    EXPECT_EQ(d->cmbTip->currentText(), QStringLiteral("Asociatii"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // Moves the choice off layout 0, so that a return to it must come from the change of
        // class. After the tenants layout 1 is disabled and this click does nothing, but layout 4
        // is still selected then, which serves the same purpose.
        d->Option1[1]->click();
        d->cmbTip->setCurrentIndex(c.cls);
        emit d->cmbTip->activated(c.cls);
        EXPECT_EQ(d->indexRaport, c.selected);
        EXPECT_TRUE(d->Option1[std::size_t(c.selected)]->isChecked());
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(d->Option1[std::size_t(i)]->isEnabled(), c.enabled[std::size_t(i)]) << i;
        EXPECT_EQ(d->RegTable(), QString::fromLatin1(c.T));
        EXPECT_EQ(d->NomTable(), QString::fromLatin1(c.N));
        EXPECT_EQ(ReportTitle, QString::fromLatin1(c.title));
    }
    d->grab().save(galleryPath("frmSelectPrint.png"));
}

TEST_F(PrintSelection, LayoutsPrintTheirRowsAndTitles)
{
    frmSelectPrint* d = openFromRegister();
    ASSERT_NE(d, nullptr);
    // The register's month is the one printed, through its DataRaport.
    EXPECT_EQ(SelectedMonth, kMonth);
    EXPECT_EQ(SelectedYear, kYear);

    // Layout 0: one title block and "Sectorul" per sector.
    print(d, 0, 0);
    EXPECT_EQ(m_register->DataRaport->RecordSource(), LocalSql);
    report::Report* r = lastReport();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->objectName(), QStringLiteral("rapRegularizariPTCT"));
    // Uses the same joins as layout 0, so a sector counts only if the report can show a row of it.
    // The stray row is left out here as well.
    db::Recordset sectors = LocalDb.OpenRecordset(
        QStringLiteral("SELECT DISTINCT R.sector FROM RegularizariAsoc AS R, NomAsoc AS N, NomPTCT AS P WHERE R.cod=N.cod "
                       "AND R.pt=P.Cod AND R.Luna=%1 AND R.An=%2")
            .arg(kMonth)
            .arg(kYear),
        db::dbOpenSnapshot);
    long sectorCount = 0;
    for (; !sectors.IsEOF(); sectors.MoveNext())
        ++sectorCount;
    // With a single sector, the counts below could not tell a block per sector from one block for
    // the whole report.
    ASSERT_GE(sectorCount, 2);
    QString all = AllPages(r->document());
    EXPECT_EQ(all.count(QStringLiteral("REGULARIZARI IN LUNA")), sectorCount);
    EXPECT_EQ(all.count(QStringLiteral("Sectorul ")), sectorCount);
    EXPECT_EQ(all.count(QStringLiteral("Total sector")), sectorCount);
    // PT/CT 9999 has no match in NomPTCT, so the inner join drops the row that the monthly summary
    // keeps.
    EXPECT_FALSE(all.contains(QStringLiteral("3.141593")));
    const QString first0 = PageTexts(r->document(), 0).join(u'\n');
    CompareWithReference(first0, "rapRegularizariPTCT_sectoare_page1.txt");
    RenderPageImage(r->document(), 0, 110).save(galleryPath("rapRegularizariPTCT_page1.png"));

    // Layout 2 for associations, then layout 1 is titled by its class again.
    print(d, 0, 2);
    EXPECT_EQ(ReportTitle, QStringLiteral("ASOCIATII - PUNCTE TERMICE"));
    all = AllPages(lastReport()->document());
    EXPECT_FALSE(all.contains(QStringLiteral("CT ")));
    // This customer is left out by the name of its place, not by its mark, which layout 2 does not
    // look at.
    EXPECT_FALSE(all.contains(QString::number(s_unmarked)));
    // Layout 2 added a suffix to the global title; printing layout 1 next shows that the suffix
    // does not remain.
    print(d, 0, 1);
    EXPECT_EQ(ReportTitle, QStringLiteral("ASOCIATII"));
    r = lastReport();
    all = AllPages(r->document());
    // The same rows as layout 0, but under one title and one total, with no sector headings.
    EXPECT_EQ(all.count(QStringLiteral("REGULARIZARI IN LUNA")), 1);
    EXPECT_EQ(all.count(QStringLiteral("Total sector")), 1);
    EXPECT_FALSE(all.contains(QStringLiteral("Sectorul ")));
    EXPECT_FALSE(all.contains(QStringLiteral("3.141593")));
    const QString first1 = PageTexts(r->document(), 0).join(u'\n');
    EXPECT_TRUE(first1.contains(QStringLiteral("ASOCIATII")));
    CompareWithReference(first1, "rapRegularizariPTCT_totale_page1.txt");
    // The one "Total sector" sums the month's rows on a known PT/CT.
    for (const char* q : {"dif_a", "dif_i"}) {
        // The expected total repeats the layout's joins, since a plain sum over the month would
        // include the stray 3.141593.
        const double sum = CDbl(LocalDb.OpenRecordset(
                                           QStringLiteral("SELECT Sum(R.%1) FROM RegularizariAsoc AS R, NomAsoc AS N, "
                                                          "NomPTCT AS P WHERE R.cod=N.cod AND R.pt=P.Cod AND R.Luna=%2 "
                                                          "AND R.An=%3")
                                               .arg(QLatin1String(q))
                                               .arg(kMonth)
                                               .arg(kYear),
                                           db::dbOpenSnapshot)
                                    .Fields()
                                    .Item(0)
                                    .Value());
        EXPECT_TRUE(all.contains(FormatText(sum, QStringLiteral("0.000000")))) << q;
    }

    // Layout 3: the boiler plants' customers marked 'C' only.
    print(d, 0, 3);
    EXPECT_EQ(ReportTitle, QStringLiteral("ASOCIATII - CENTRALE TERMICE"));
    // lastReport() gives null when nothing was previewed, and the next line uses its result
    // directly.
    ASSERT_FALSE(s_previews.isEmpty());
    all = AllPages(lastReport()->document());
    EXPECT_FALSE(all.contains(QStringLiteral("PT ")));
    EXPECT_FALSE(all.contains(QString::number(s_unmarked)));

    // Agents' PT and CT lists carry the agents' title.
    print(d, 1, 2);
    EXPECT_EQ(ReportTitle, QStringLiteral("AGENTI - PUNCTE TERMICE"));
    print(d, 1, 3);
    EXPECT_EQ(ReportTitle, QStringLiteral("AGENTI - CENTRALE TERMICE"));

    // Layout 4: the tenants, the stray PT/CT included, on rapRegularizari.
    print(d, 2, 4);
    EXPECT_EQ(ReportTitle, QStringLiteral("LOCATARI"));
    // Tenants are printed with the report of the monthly summary, not the one that groups by
    // PT/CT. Their query has no NomPTCT join, which is why the stray row is kept.
    r = lastReport();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->objectName(), QStringLiteral("rapRegularizari"));
    all = AllPages(r->document());
    EXPECT_TRUE(all.contains(QStringLiteral("7.654321")) || all.contains(QStringLiteral("7,654321")));
    CompareWithReference(PageTexts(r->document(), 0).join(u'\n'), "rapRegularizari_locatari_page1.txt");

    // A month without rows: nothing, and the dialog stays open.
    SelectedMonth = 5;
    SelectedYear = 2007;
    print(d, 0, 1);
    EXPECT_TRUE(s_previews.isEmpty());
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_TRUE(d->isVisible());
}

TEST_F(PrintSelection, AFailingDatabaseIsReportedAndTheDialogGoesOn)
{
    const test::ExpectErrorBoxes reported; // the unreadable database's box
    frmSelectPrint* d = openFromRegister();
    ASSERT_NE(d, nullptr);
    // The file is moved once the dialog is open, so the only thing left to fail is the print
    // itself, which accounts for the single box expected.
    ASSERT_TRUE(QFile::rename(s_dateFactPath, s_dateFactPath + QStringLiteral(".away")));
    print(d, 0, 1);
    // Restored before the ASSERT below, which could otherwise leave the suite without its data
    // file.
    QFile::rename(s_dateFactPath + QStringLiteral(".away"), s_dateFactPath);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_TRUE(boxes.boxes().first().text.contains(QStringLiteral("cmdOK_Click")));
    EXPECT_TRUE(s_previews.isEmpty());
    print(d, 0, 1);
    // The failed print left the dialog usable: the same choice now opens exactly one preview, as
    // print() emptied the list first.
    EXPECT_EQ(s_previews.size(), 1);
    EXPECT_TRUE(d->isVisible());
}

// Each refused case lacks one condition only: the second has the right but not the second server,
// the third has the server but not the right.
TEST_F(PrintSelection, TheCommandNeedsM1AndTheSecondServer)
{
    const CommandEntry* c = FindCommand(10025);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->form, nullptr);
    // Asks for the right at the moment of the call, so it follows whichever user Get_User signed
    // in last.
    const RightsLookup rights = [](int n) { return UserRight(n); };
    const struct {
        const char* user;
        const char* password;
        bool dbfOnline;
        bool enabled;
    } cases[] = {
        {"facturare", "factura", true, true},
        {"facturare", "factura", false, false},
        {"vizitator", "vizitator", true, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.user << " " << k.dbfOnline);
        ASSERT_TRUE(Get_User(QString::fromLatin1(k.user), QString::fromLatin1(k.password)));
        // Comparing optionals also fails on an empty answer, so a command without any verdict does
        // not pass for a disabled one.
        EXPECT_EQ(CommandEnabled(*c, rights, {true, k.dbfOnline}), std::optional<bool>(k.enabled));
    }
    // Calling form() yields the window the command opens. The test takes it over and deletes it
    // after checking that it is the look-up.
    ui::KalvorForm* form = c->form();
    EXPECT_NE(qobject_cast<frmRegularizari*>(form), nullptr);
    delete form;
}

} // namespace
} // namespace kalvor::test
