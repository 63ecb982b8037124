// The monthly register of regularisations and allocator consumption on the
// demo data: the six kinds' grids and totals against sums read straight from
// "DateFact.mdb", the toolbar by right and rows, a change of month that
// reloads, the default month, deleting, the month links of the allocator
// kinds, the two allocator reports and the ribbon command.
#include "invoicing/frmRegularizariFacturare.h"
#include "invoicing/rapRepartitoare.h"

#include "app/CJetLinkedTables.h"
#include "app/modGlobals.h"
#include "app/modIni.h"
#include "app/modRelink.h"
#include "app/modUsers.h"
#include "app/modules.h"
#include "app/ribbonCommands.h"
#include "metering/modMonthFolders.h"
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
#include "platform/ui/listbar.h"
#include "platform/ui/toolbar.h"
#include "tests/common/errorreporter.h"
#include "tests/demo/demofixture.h"
#include "tests/report/reporttestutil.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>

#include <set>

namespace kalvor::invoicing
{
// Declared here by hand so that the last test can call it. It gives the ribbon commands their
// forms, which that test looks up under 10032 and takes back at its end.
void Register();
}

namespace kalvor::test
{
namespace
{

using namespace kalvor::invoicing;
using Form = frmRegularizariFacturare;

// The reference month of the demo has rows of every kind in October 2026.
constexpr int kMonth = 10, kYear = 2026;

// Shares one started program database and one handle on "DateFact.mdb" across the suite, while the
// login, clock, form and recorded boxes are new for each test. Tests act through the form's own
// entry points and then check labels, grid and globals against sums and counts that do not pass
// through the form.
class RegisterWindow : public DemoEnvironment
{
protected:
    // The order matters: the base suite comes first, startUp() yields LocalDb, and the links kept
    // in LocalDb then tell where the data file lies. The path behind the RegularizariAsoc link
    // serves for the other tables too, since Sum() and Count() read them all through this one
    // handle.
    static void SetUpTestSuite()
    {
        DemoEnvironment::SetUpTestSuite();
        LocalDb = startUp();
        CJetLinkedTables links;
        links.SetDatabase(LocalDb);
        // The last argument asks for read-only access, so the expected values come from a handle
        // that cannot change the data. Rows that a test adds or deletes go through the form or
        // LocalDb.
        s_dateFact = db::DBEngine::OpenDatabase(
            sys::MapPath(links.GetLinkedPath(QStringLiteral("RegularizariAsoc"))), false, true);
        // Previews are handed to this list, so a test can count them and reach the report behind
        // each one. The list holds QPointers, so an entry turns null if its preview is destroyed
        // elsewhere.
        report::SetPreviewHost([](report::ReportPreview* p) { s_previews << p; });
        InstallErrorReporter();
    }
    // Takes things down in the reverse direction: previews before the databases, and LinkedTables
    // before the LocalDb it is used with. The global handle is then replaced by an empty one, so
    // that no closed database stays reachable through it.
    static void TearDownTestSuite()
    {
        RemoveErrorReporter();
        // An entry whose preview is already gone yields null here, and deleting null does nothing.
        for (auto& p : s_previews)
            delete p.data();
        if (s_dateFact) s_dateFact.Close();
        LinkedTables.reset();
        if (LocalDb) LocalDb.Close();
        LocalDb = db::Database();
    }
    // Every test starts as the same user, who may edit. Tests that need another user log in again
    // before they call open().
    void SetUp() override { ASSERT_TRUE(Get_User(QStringLiteral("facturare"), QStringLiteral("factura"))); }
    // Some tests also call this themselves, between two open() calls, to get rid of the first
    // form. The QPointer becomes null with the delete, so the later call by the test framework
    // finds nothing to do.
    void TearDown() override
    {
        if (m_form) {
            m_form->close();
            delete m_form.data();
        }
    }

    // The default date, 15 November 2026, makes the window open on October 2026, the reference
    // month, because the form starts on the month before today. The clock therefore has to be set
    // before the form is constructed and run.
    Form* open(QDate today = QDate(2026, 11, 15))
    {
        // Ends the old clock before the new one is constructed. With the assignment alone the new
        // clock would be built first, and the destructor of the old one would run after it.
        m_clock.reset();
        m_clock = std::make_unique<FixedClock>(today);
        m_form = new Form;
        m_form->Run();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_form));
        return m_form;
    }
    // The year list starts at 2007 and the month list at January, both counted from 0: October
    // 2026 becomes the indexes 19 and 9. Once a kind is picked, changing the selection reloads the
    // grid without another menu click.
    void choose(int month, int year)
    {
        m_form->cmbAnul->SetListIndex(year - 2007);
        m_form->cmbLuna->SetListIndex(month - 1);
    }
    // The tens of a kind are the menu group and the units the item within it, so 23 is item 3 of
    // group 2. The same number is what the form leaves in SelectedType.
    void pick(int kind) { m_form->MenuClick(kind / 10, kind % 10); }

    // One value of DateFact.mdb itself.
    static double Sum(const QString& table, const QString& column, int month, int year)
    {
        // The two names go in together and the numbers after them, so %1 to %4 are filled from
        // left to right.
        db::Recordset rs = s_dateFact.OpenRecordset(QStringLiteral("SELECT Sum(%1) AS s FROM %2 WHERE Luna=%3 AND An=%4")
                                                        .arg(column, table)
                                                        .arg(month)
                                                        .arg(year),
                                                    db::dbOpenSnapshot);
        const Variant v = rs.Fields().Item(0).Value();
        // SQL gives Null, not 0, for a sum over no rows or over nothing but Nulls. Turning it into
        // 0.0 matches what the total labels show for an empty month.
        return v.isNull() ? 0.0 : CDbl(v);
    }
    static long Count(const QString& table, int month, int year)
    {
        // Count(*) gives one row even when nothing matches, so the value can be read without a
        // test for the end of the recordset or for Null.
        db::Recordset rs = s_dateFact.OpenRecordset(
            QStringLiteral("SELECT Count(*) FROM %1 WHERE Luna=%2 AND An=%3").arg(table).arg(month).arg(year),
            db::dbOpenSnapshot);
        return CLng(rs.Fields().Item(0).Value());
    }
    // The month of the last two years without tenants' regularisations.
    static QDate MonthWithoutTenants()
    {
        // Walks from January 2024 to October 2026 and takes the first match. Asking for
        // association rows as well skips months with no data at all, so that the result is empty
        // for one kind only. With no match the date is invalid, which the callers assert against
        // before they use it.
        for (QDate m(kYear - 2, 1, 1); m <= QDate(kYear, kMonth, 1); m = m.addMonths(1))
            if (Count(QStringLiteral("RegularizariLoca"), m.month(), m.year()) == 0 &&
                Count(QStringLiteral("RegularizariAsoc"), m.month(), m.year()) > 0)
                return m;
        return {};
    }
    // Lower case lets the tests look a column up by field name whatever the case of the heading.
    // The position in the list is the grid's column number, because hidden columns are listed too.
    QStringList heads() const
    {
        QStringList out;
        for (int c = 0; c < m_form->grid->Cols(); ++c)
            out << m_form->grid->TextMatrix(0, c).toLower();
        return out;
    }
    // Toolbar buttons count from 1 but the vector from 0, so element 0 is the state of button 1,
    // which is Add.
    std::vector<bool> buttons() const
    {
        std::vector<bool> out;
        for (int b = 1; b <= 4; ++b)
            out.push_back(m_form->ctToolBar2->ButtonEnabled(b));
        return out;
    }
    // Creates the folder first, since saving an image does not create missing directories.
    static QString galleryPath(const char* name)
    {
        QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
        return QStringLiteral(KALVOR_GALLERY_DIR "/") + QString::fromLatin1(name);
    }

    static inline db::Database s_dateFact;
    // Static because the preview host is installed once for the suite. Tests clear it just before
    // a click, so that its size afterwards counts the previews of that click alone.
    static inline QList<QPointer<report::ReportPreview>> s_previews;
    std::unique_ptr<FixedClock> m_clock;
    QPointer<Form> m_form;
    // A member of the fixture object, which the framework builds anew for each test, so the
    // indexes into boxes() start at 0 every time.
    MessageRecorder boxes;
};

TEST_F(RegisterWindow, TheSixKindsShowTheirColumnsAndTotals)
{
    const struct {
        int kind;
        const char* table;
        const char* caption;
        std::set<QString> shown, hidden; // by field name
        // Names the column whose sum belongs under lblTotal[0], and apa the one for lblTotal[1]. A
        // null pointer means that both the total and its caption must be hidden, as for kind 22,
        // which has no water column to add up.
        const char* inc; // summed under "Total INC" (nullptr: hidden)
        const char* apa; // summed under "Total APA"
    } cases[] = {
        {11, "RegularizariAsoc", "REGULARIZARI ASOCIATII", {"pt", "cod", "nume", "dif_i", "dif_a", "lunareg", "ziv", "ag", "sector"},
         {"luna", "an", "pret", "calculator"}, "dif_i", "dif_a"},
        {12, "RegularizariPriv", "REGULARIZARI AGENTI", {"pt", "cod", "nume", "ziv", "ag"}, {"pret", "calculator"}, "dif_i", "dif_a"},
        {13, "RegularizariLoca", "REGULARIZARI LOCATARI", {"pt", "cod", "nume", "dif_i", "dif_a", "lunareg", "sector"},
         {"pret", "ziv", "ag", "calculator"}, "dif_i", "dif_a"},
        {21, "RepartitoareAsoc", "REPARTITOARE ASOCIATII", {"pt", "cod", "nume", "coda", "consum_apa", "codi", "consum_inc"},
         {"sector", "calculator"}, "consum_inc", "consum_apa"},
        {22, "Repartitoare", "REPARTITOARE AGENTI", {"pt", "cod", "nume", "codi", "consum_inc"},
         {"coda", "consum_apa", "sector", "calculator"}, "consum_inc", nullptr},
        {23, "ConsumuriLocatari", "REPARTITOARE LOCATARI", {"cod", "denumire", "consum_inc", "consum_apa"},
         {"luna", "an", "calculator"}, "consum_inc", "consum_apa"},
    };
    Form* f = open();
    // The counts below are taken for kMonth, so a wrong opening month must stop the test here
    // instead of showing up as dozens of differing rows.
    ASSERT_EQ(f->Month(), kMonth);
    // Day, month, four-digit year, hours and minutes, anchored at both ends, so a stamp that also
    // showed seconds would fail.
    const QRegularExpression stamp(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d$"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        pick(c.kind);
        EXPECT_EQ(SelectedType, c.kind);
        EXPECT_EQ(f->lblNume->text(), QString::fromLatin1(c.caption));
        EXPECT_EQ(f->TableName(), QString::fromLatin1(c.table));
        ui::DataGrid* g = f->grid;
        const long rows = Count(QString::fromLatin1(c.table), kMonth, kYear);
        ASSERT_GT(rows, 0);
        // The grid counts its heading as a row, hence one more than the table. Both checks are
        // ASSERTs because row 1 is read further down.
        ASSERT_EQ(g->Rows(), rows + 1);
        const QStringList h = heads();
        EXPECT_TRUE(g->ColHidden(0));
        for (const QString& name : c.shown)
            EXPECT_FALSE(g->ColHidden(int(h.indexOf(name)))) << name.toStdString();
        for (const QString& name : c.hidden)
            EXPECT_TRUE(g->ColHidden(int(h.indexOf(name)))) << name.toStdString();
        // The time stamp is the last column, shown to the minute.
        EXPECT_EQ(h.last(), QStringLiteral("dataoperare"));
        EXPECT_FALSE(g->ColHidden(g->Cols() - 1));
        EXPECT_TRUE(stamp.match(g->TextMatrix(1, g->Cols() - 1)).hasMatch()) << g->TextMatrix(1, g->Cols() - 1).toStdString();
        // Columns 3 and 4 are merged and 5 is not, whichever kind is shown, although the fields in
        // those places differ between the kinds.
        EXPECT_TRUE(g->MergeCol(3) && g->MergeCol(4) && !g->MergeCol(5));

        const char* sums[] = {c.inc, c.apa};
        for (int i = 0; i < 2; ++i) {
            // isVisibleTo() asks whether the label would show whenever the form does, so the
            // answer does not depend on the state of the window itself.
            EXPECT_EQ(f->lblTotal[i]->isVisibleTo(f), sums[i] != nullptr) << i;
            EXPECT_EQ(f->lblInfoTotal[i]->isVisibleTo(f), sums[i] != nullptr) << i;
            if (!sums[i]) continue;
            const double expected = Sum(QString::fromLatin1(c.table), QString::fromLatin1(sums[i]), kMonth, kYear);
            // Compares formatted text, with the form's own format applied to the sum from the
            // file, so tiny differences from adding the doubles in another order do not matter.
            EXPECT_EQ(f->lblTotal[i]->text(), FormatText(Variant(expected), kTotalFormat)) << sums[i];
        }
    }
    EXPECT_EQ(f->lblInfoTotal[0]->text(), QStringLiteral("Total INC"));
    EXPECT_EQ(f->lblInfoTotal[1]->text(), QStringLiteral("Total APA"));
    pick(22);
    f->lstMeniu->SetCurrentGroup(2);
    // Runs the event loop for a moment, so that the new grid and menu group are laid out and
    // painted before the picture is taken.
    QTest::qWait(50);
    f->grab().save(galleryPath("frmRegularizariFacturare_repartitoare.png"));
    pick(11);
    f->lstMeniu->SetCurrentGroup(1);
    QTest::qWait(50);
    f->grab().save(galleryPath("frmRegularizariFacturare_regularizari.png"));
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(RegisterWindow, TheMenuAndTheDefaultMonth)
{
    Form* f = open(QDate(2027, 1, 10));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Introducere repartitoare + regularizari"));
    ui::ListBar* m = f->lstMeniu;
    ASSERT_EQ(m->GroupCount(), 3);
    EXPECT_EQ(m->GroupCaption(1), QStringLiteral(" Regularizari"));
    EXPECT_EQ(m->GroupCaption(3), QStringLiteral(" Rapoarte"));
    EXPECT_EQ(m->ItemCaption(1, 1), QStringLiteral("Regularizari Asociatii "));
    EXPECT_EQ(m->ItemCaption(2, 2), QStringLiteral("Repartitoare Agenti"));
    EXPECT_EQ(m->ItemCount(3), 4);
    // Until a kind is picked nothing is selected and all four buttons are off, although the month
    // is already set.
    EXPECT_EQ(SelectedType, 0);
    EXPECT_EQ(buttons(), std::vector<bool>(4, false));
    // January opens on December of the year before; March on February.
    EXPECT_EQ(f->Month(), 12);
    EXPECT_EQ(f->Year(), 2026);
    EXPECT_EQ(SelectedMonth, 12);
    EXPECT_EQ(f->lblData->text(), QStringLiteral("Decembrie 2026"));
    // The last year on offer is the clock's 2027, while the selected year is 2026. With the list
    // starting at 2007, this is what the index sum in choose() rests on.
    EXPECT_EQ(f->cmbAnul->ItemData(f->cmbAnul->ListCount() - 1).toInt(), 2027);
    // Both parts of the folder follow the selected month, so the year in it is 2026 and not the
    // clock's 2027.
    EXPECT_EQ(f->MonthFolder(), QStringLiteral("\\\\localhost\\D\\BAZEDATE\\FACT2026\\Dec2026\\"));
    // Closes the first form by hand, because open() would only overwrite the pointer to it.
    TearDown();
    f = open(QDate(2026, 3, 5));
    EXPECT_EQ(f->Month(), 2);
    EXPECT_EQ(f->Year(), 2026);
    EXPECT_EQ(SelectedYear, 2026);
}

TEST_F(RegisterWindow, AChangeOfMonthShowsTheKindOfTheNewMonth)
{
    Form* f = open();
    pick(11);
    // Kept to show below that the label really changed. Without it, a September sum equal to
    // October's would let a stale label pass.
    const QString october = f->lblTotal[0]->text();
    choose(9, 2026);
    EXPECT_EQ(SelectedMonth, 9);
    EXPECT_EQ(f->lblNume->text(), QStringLiteral("REGULARIZARI ASOCIATII"));
    EXPECT_EQ(f->grid->Rows(), Count(QStringLiteral("RegularizariAsoc"), 9, 2026) + 1);
    EXPECT_EQ(f->lblTotal[0]->text(),
              FormatText(Variant(Sum(QStringLiteral("RegularizariAsoc"), QStringLiteral("dif_i"), 9, 2026)), kTotalFormat));
    EXPECT_NE(f->lblTotal[0]->text(), october);
    // Column 1 holds the month, so this proves that no October row survived the reload. Row 0 is
    // the heading.
    for (int r = 1; r < f->grid->Rows(); ++r)
        ASSERT_EQ(CLng(f->grid->ValueMatrix(r, 1)), 9);

    // A kind without rows in the month: totals 0, only Add for the right M7.
    const QDate empty = MonthWithoutTenants();
    ASSERT_TRUE(empty.isValid());
    // The kind is picked while September is still shown and the month is changed afterwards, so
    // the empty grid is the result of the reload and not of the pick.
    pick(13);
    choose(empty.month(), empty.year());
    EXPECT_EQ(f->grid->Rows(), 1);
    EXPECT_EQ(f->lblTotal[0]->text(), FormatText(Variant(0.0), kTotalFormat));
    EXPECT_EQ(f->lblTotal[1]->text(), FormatText(Variant(0.0), kTotalFormat));
    // The parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(buttons(), (std::vector<bool>{true, false, false, false}));

    // The boxes of Modify and Delete without a row.
    f->ToolbarClick(Form::btnModifica);
    f->ToolbarClick(Form::btnSterge);
    ASSERT_EQ(boxes.boxes().size(), 2);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Modificare"));
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Nu exista nici o inregistrare de modificat."));
    EXPECT_EQ(boxes.boxes()[1].title, QStringLiteral("Stergere"));
    EXPECT_EQ(boxes.boxes()[1].text, QStringLiteral("Nu exista nici o inregistrare de sters."));
    EXPECT_EQ(boxes.boxes()[1].buttonSet(), vbOKOnly);
}

TEST_F(RegisterWindow, TheToolbarFollowsTheRightAndTheRows)
{
    const QDate empty = MonthWithoutTenants();
    ASSERT_TRUE(empty.isValid());
    const struct {
        const char* user;
        const char* password;
        bool rows;
        // In button order. With the right, an empty month leaves Add alone; without it only the
        // fourth button is on, and it stays on whether there are rows or not.
        std::vector<bool> enabled;
    } cases[] = {
        {"facturare", "factura", true, {true, true, true, true}},
        {"facturare", "factura", false, {true, false, false, false}},
        {"incasari", "chitanta", true, {false, false, false, true}},
        {"incasari", "chitanta", false, {false, false, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.user << " rows " << c.rows);
        ASSERT_TRUE(Get_User(QString::fromLatin1(c.user), QString::fromLatin1(c.password)));
        Form* f = open();
        // The month is chosen before any kind here, so the rows are loaded by pick() itself, the
        // opposite order to the test of the month change.
        if (!c.rows) choose(empty.month(), empty.year());
        pick(13);
        // The conversion makes this a comparison of text. Two const char pointers would be
        // compared by address.
        EXPECT_EQ(f->verificaLOG(), QByteArray(c.user) == "facturare");
        EXPECT_EQ(buttons(), c.enabled);
        TearDown();
    }
    // A name with an apostrophe is a name, not SQL.
    Get_User(QStringLiteral("x' OR '1'='1"), QStringLiteral("x' OR '1'='1"));
    Form* f = open();
    EXPECT_FALSE(f->verificaLOG());
}

// Stands for the entry form and the print selection, which the register
// finds by name.
class StandIn : public ui::KalvorForm
{
public:
    StandIn() : KalvorForm(3000, 2000) {}
    // Counts loads across all instances. It is static because the register creates the forms
    // itself and the test never gets a pointer to them.
    static inline int runs = 0;

protected:
    void Form_Load() override { ++runs; }
};
// A plain function, since SetNamedForm() is given its address as the maker for both names.
ui::KalvorForm* MakeStandIn()
{
    return new StandIn;
}

TEST_F(RegisterWindow, EditingOpensTheEntryFormWithItsModeAndDoubleClickNeedsNoRight)
{
    SetNamedForm(QStringLiteral("frmDateRegularizari"), &MakeStandIn);
    SetNamedForm(QStringLiteral("frmSelectPrint"), &MakeStandIn);
    auto opened = [] {
        const int n = StandIn::runs;
        StandIn::runs = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (dynamic_cast<StandIn*>(w)) w->deleteLater();
        QApplication::processEvents();
        return n;
    };
    Form* f = open();
    // A double-click before any kind opens nothing.
    Q_EMIT f->grid->DblClick();
    EXPECT_EQ(opened(), 0);
    pick(11);
    const struct {
        int button;
        int mode;
    } clicks[] = {{Form::btnAdauga, 1}, {Form::btnModifica, 2}};
    for (const auto& c : clicks) {
        // Reset before each click, so that a mode left by the previous one cannot satisfy the
        // check.
        EditMode = 0;
        f->ToolbarClick(c.button);
        EXPECT_EQ(EditMode, c.mode);
        EXPECT_EQ(opened(), 1);
    }
    f->MenuClick(3, 1);
    EXPECT_EQ(opened(), 1);
    TearDown();

    // Without M7 the buttons are off, but a double-click still opens a row.
    ASSERT_TRUE(Get_User(QStringLiteral("incasari"), QStringLiteral("chitanta")));
    f = open();
    pick(11);
    EditMode = 0;
    // Emits the grid's signal as a real double-click would, past the disabled toolbar. It must set
    // mode 2, the same as Modify.
    Q_EMIT f->grid->DblClick();
    EXPECT_EQ(EditMode, 2);
    EXPECT_EQ(opened(), 1);
    SetNamedForm(QStringLiteral("frmDateRegularizari"), nullptr);
    SetNamedForm(QStringLiteral("frmSelectPrint"), nullptr);
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(RegisterWindow, AMissingTableIsReportedAndTheWindowGoesOn)
{
    const test::ExpectErrorBoxes reported; // the missing table's box
    CJetLinkedTables links;
    links.SetDatabase(LocalDb);
    // Read before the link is deleted, because the path is needed to create the same link again.
    const QString source = links.GetLinkedPath(QStringLiteral("ConsumuriLocatari"));
    ASSERT_FALSE(source.isEmpty());
    ASSERT_TRUE(links.DeleteLink(QStringLiteral("ConsumuriLocatari")));
    Form* f = open();
    pick(23);
    // Restored straight after the pick and ahead of the checks, because LocalDb serves the whole
    // suite and a failing ASSERT leaves the test at once.
    links.CreateJetLink(source, QStringLiteral("ConsumuriLocatari"), QStringLiteral("ConsumuriLocatari"));
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_TRUE(boxes.boxes().first().title.startsWith(QStringLiteral("Eroare! Versiune program")));
    EXPECT_EQ(f->grid->Rows(), 1);
    EXPECT_EQ(f->lblTotal[0]->text(), FormatText(Variant(0.0), kTotalFormat));
    // The same kind loads normally once the link is back, and the count of boxes stays at 1, so
    // the failed load left nothing behind in the form.
    pick(23);
    EXPECT_EQ(f->grid->Rows(), Count(QStringLiteral("ConsumuriLocatari"), kMonth, kYear) + 1);
    EXPECT_EQ(boxes.boxes().size(), 1);
}

TEST_F(RegisterWindow, DeleteAsksAndRemovesOnlyTheCurrentRow)
{
    // A month of its own, so that the other tests see the demo's rows.
    const int month = 8;
    Form* f = open();
    choose(month, kYear);
    pick(12);
    const long before = Count(QStringLiteral("RegularizariPriv"), month, kYear);
    ASSERT_GE(before, 3);
    ui::DataGrid* g = f->grid;
    // Looked up after the pick, because the columns depend on the kind. Both codes are read before
    // deleting, since the rows move up afterwards.
    const int codCol = int(heads().indexOf(QStringLiteral("cod")));
    g->SetRow(2);
    const QString doomed = g->TextMatrix(2, codCol);
    const QString kept = g->TextMatrix(1, codCol);

    // The answer is queued before the click, as the box is raised and answered within that call.
    boxes.answer(vbNo);
    f->ToolbarClick(Form::btnSterge);
    ASSERT_EQ(boxes.boxes().size(), 1);
    const MessageBoxRequest& ask = boxes.boxes().first();
    EXPECT_EQ(ask.title, QStringLiteral("Stergere Inregistare"));
    EXPECT_EQ(ask.text, QStringLiteral("Sigur vrei sa stergi acesta inregistrare?"));
    EXPECT_EQ(ask.buttonSet(), vbYesNo);
    EXPECT_EQ(ask.defaultResult(), vbNo);
    // Counts in the data file through the separate handle, so the check covers what is stored and
    // not just what the grid shows.
    EXPECT_EQ(Count(QStringLiteral("RegularizariPriv"), month, kYear), before);

    // Puts the current row back on the doomed one, whatever the refused deletion did to the
    // selection.
    g->SetRow(2);
    boxes.answer(vbYes);
    f->ToolbarClick(Form::btnSterge);
    EXPECT_EQ(Count(QStringLiteral("RegularizariPriv"), month, kYear), before - 1);
    EXPECT_EQ(g->Rows(), before); // one row fewer under the heading
    // A result of -1 means not found. The check relies on this code occurring once in the month.
    EXPECT_EQ(g->FindRow(doomed, -1, codCol), -1);
    EXPECT_GT(g->FindRow(kept, -1, codCol), 0);
    EXPECT_EQ(f->lblTotal[0]->text(),
              FormatText(Variant(Sum(QStringLiteral("RegularizariPriv"), QStringLiteral("dif_i"), month, kYear)),
                         kTotalFormat));
    EXPECT_EQ(boxes.boxes().size(), 2);
}

TEST_F(RegisterWindow, TheAllocatorKindsLinkTheMonthFileAndCloseRemovesTheLinks)
{
    // Gives an empty string when the link does not exist, so one comparison covers both a missing
    // link and a wrong target.
    auto linkedPath = [](const char* name) {
        CJetLinkedTables lt;
        lt.SetDatabase(LocalDb);
        return lt.TableExist(QString::fromLatin1(name)) ? lt.GetLinkedPath(QString::fromLatin1(name)) : QString();
    };
    Form* f = open();
    pick(21);
    pick(22);
    // The linked path is the month's folder and not a file in it. After the second pick both links
    // must be there, so picking 22 does not drop what 21 needed.
    EXPECT_EQ(linkedPath("Asoc"), f->MonthFolder());
    EXPECT_EQ(linkedPath("Privat"), f->MonthFolder());
    EXPECT_TRUE(boxes.boxes().isEmpty());

    // A month whose file is missing: the box, and the month's rows all the same.
    const QString file = sys::MapPath(f->MonthFolder() + QStringLiteral("Asoc.dbf"));
    // The demo file is moved away for a single pick and put back before the next ASSERT, so that a
    // failure there does not leave the month without it.
    ASSERT_TRUE(QFile::rename(file, file + QStringLiteral(".away")));
    pick(21);
    QFile::rename(file + QStringLiteral(".away"), file);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes().first().title, QStringLiteral("Eroare"));
    EXPECT_EQ(boxes.boxes().first().text, QStringLiteral("Nu exista date pentru luna 10-2026\n") + f->MonthFolder() +
                                              QStringLiteral("Asoc.dbf"));
    // The register's rows come from "DateFact.mdb", so a missing month file costs the link but not
    // the grid.
    EXPECT_EQ(f->grid->Rows(), Count(QStringLiteral("RepartitoareAsoc"), kMonth, kYear) + 1);
    EXPECT_EQ(f->lblNume->text(), QStringLiteral("REPARTITOARE ASOCIATII"));

    m_form->close();
    EXPECT_TRUE(linkedPath("Privat").isEmpty());
    EXPECT_TRUE(linkedPath("Asoc").isEmpty());
}

// A difference is reported without ending the test, so the remaining checks still run, and the
// text is written under the same file name in the gallery for comparison.
void CompareWithReference(const QString& actual, const char* name)
{
    const QString file = QString::fromLatin1(name);
    EXPECT_TRUE(MatchesReference(actual, QStringLiteral(KALVOR_INVOICING_TESTS "/") + file,
                                 QStringLiteral(KALVOR_GALLERY_DIR "/") + file))
        << "differs from its reference; written to the gallery: " << name;
}

// Puts the texts of all pages into one string, so that count() covers the whole report. The report
// has to be finished first, or later pages would be missing.
QString AllPages(const report::Document& doc)
{
    QStringList out;
    for (int p = 0; p < doc.pageCount(); ++p)
        out << PageTexts(doc, p);
    return out.join(u'\n');
}

TEST_F(RegisterWindow, TheAgentsAllocatorReportSumsBySubstationAndSector)
{
    Form* f = open();
    s_previews.clear();
    f->MenuClick(3, 2);
    ASSERT_EQ(s_previews.size(), 1);
    report::Report* r = s_previews.first()->report();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->caption(), QStringLiteral("Centralizator consumuri repartitoare"));
    r->finish();
    const QString first = PageTexts(r->document(), 0).join(u'\n');
    EXPECT_TRUE(first.contains(QStringLiteral("Octombrie 2026")));
    CompareWithReference(first, "rapRepartitoare_page1.txt");
    RenderPageImage(r->document(), 0, 110).save(galleryPath("rapRepartitoare_page1.png"));

    // One "Total PT/CT" per substation of a sector and one "Total sector" per sector.
    db::Recordset rs = s_dateFact.OpenRecordset(
        QStringLiteral("SELECT DISTINCT sector, pt FROM Repartitoare WHERE Luna=10 AND An=2026"), db::dbOpenSnapshot);
    std::set<long> sectors;
    long pts = 0;
    for (; !rs.IsEOF(); rs.MoveNext(), ++pts)
        sectors.insert(CLng(rs.Fields().Item(0).Value()));
    // With a single substation in every sector the two counts would be equal, and the checks below
    // could not tell the two levels of grouping apart.
    ASSERT_GT(pts, long(sectors.size()));
    const QString all = AllPages(r->document());
    EXPECT_EQ(all.count(QStringLiteral("Total PT/CT")), pts);
    EXPECT_EQ(all.count(QStringLiteral("Total sector")), long(sectors.size()));
    EXPECT_EQ(all.count(QStringLiteral("SECTORUL ")), long(sectors.size()));

    // A month without allocator rows opens nothing and says nothing.
    choose(3, 2020);
    s_previews.clear();
    f->MenuClick(3, 3);
    EXPECT_TRUE(s_previews.isEmpty());
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(RegisterWindow, TheTenantsListLeavesOutCodesMissingFromTheNomenclature)
{
    // A row of a code NomLoca does not hold, in a month of its own.
    LocalDb.Execute(QStringLiteral("INSERT INTO ConsumuriLocatari (Luna, An, cod, denumire, consum_inc, consum_apa) "
                                   "SELECT Luna, An, 8999999, 'LOCATAR NECUNOSCUT', 1, 1 FROM ConsumuriLocatari "
                                   "WHERE Luna=3 AND An=2026 AND cod=(SELECT Min(cod) FROM ConsumuriLocatari "
                                   "WHERE Luna=3 AND An=2026)"),
                    db::dbFailOnError);
    ASSERT_EQ(LocalDb.RecordsAffected(), 1);
    Form* f = open();
    choose(3, 2026);
    s_previews.clear();
    f->MenuClick(3, 4);
    ASSERT_EQ(s_previews.size(), 1);
    report::Report* r = s_previews.first()->report();
    r->finish();
    EXPECT_EQ(r->caption(), QStringLiteral("Consumuri Locatari"));
    const QString first = PageTexts(r->document(), 0).join(u'\n');
    EXPECT_TRUE(first.contains(QStringLiteral("Martie 2026")));
    EXPECT_FALSE(AllPages(r->document()).contains(QStringLiteral("8999999")));
    EXPECT_FALSE(AllPages(r->document()).contains(QStringLiteral("NECUNOSCUT")));
    CompareWithReference(first, "rapConsumLocatari_page1.txt");
    RenderPageImage(r->document(), 0, 110).save(galleryPath("rapConsumLocatari_page1.png"));
    // Removes the added row again, so that counts taken by other tests are those of the demo data.
    LocalDb.Execute(QStringLiteral("DELETE FROM ConsumuriLocatari WHERE cod=8999999"), db::dbFailOnError);
}

TEST_F(RegisterWindow, TheCommandNeedsM1AndTheSecondServer)
{
    invoicing::Register();
    const CommandEntry* c = FindCommand(10032);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->form, nullptr);
    // Asks for the right at the moment of the check, so each case sees the user that Get_User()
    // has just logged in.
    const RightsLookup rights = [](int n) { return UserRight(n); };
    const struct {
        const char* user;
        const char* password;
        bool dbfOnline;
        bool enabled;
    } cases[] = {
        {"facturare", "factura", true, true},
        {"incasari", "chitanta", true, true},
        {"facturare", "factura", false, false},
        {"vizitator", "vizitator", true, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.user << " " << k.dbfOnline);
        ASSERT_TRUE(Get_User(QString::fromLatin1(k.user), QString::fromLatin1(k.password)));
        // The first server is online in every case and only the second varies. Comparing with an
        // optional that holds a value also fails if CommandEnabled() gives no answer at all.
        EXPECT_EQ(CommandEnabled(*c, rights, {true, k.dbfOnline}), std::optional<bool>(k.enabled));
    }
    // Builds the form without running it, since only its type is of interest here. The caller owns
    // it and deletes it.
    ui::KalvorForm* form = c->form();
    EXPECT_NE(qobject_cast<Form*>(form), nullptr);
    delete form;
    // Unsets the forms of both commands, so that what Register() set up does not reach later
    // tests.
    SetCommandForm(10032, nullptr);
    SetCommandForm(10023, nullptr);
}

} // namespace
} // namespace kalvor::test
