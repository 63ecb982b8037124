// The master-data browser on the demo data: each kind's list as the grid
// lays it out and marks it, the toolbars' states, the find keys, the order
// and search by code, the server-side filter with typed text, export,
// deletion through the local database's links, the rights, and a list the
// server cannot give.
#include "masterdata/frmNomenclator.h"
#include "tests/dbf/dbfread.h"
#include "tests/masterdata/masterdatafixture.h"

#include "app/modErrors.h"
#include "app/modUsers.h"
#include "app/modules.h"
#include "demo/town.h"
#include "export/frmDatabaseExport.h"
#include "platform/db/recordset.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/toolbar.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace kalvor::masterdata
{
// The first test calls this itself, so that it can then check which opener landed in the browser's
// pane slot.
void Register();
}

namespace kalvor::test
{
namespace
{

using masterdata::frmNomenclator;
using masterdata::NomenclatorWindow;

// Stand-ins for the editors and detail windows other parts of the module build.
template <int N> class StubWindow : public ui::KalvorForm
{
public:
    // Closing only schedules the deletion, so closeStub has to flush it before a second opening
    // can count as a new window.
    StubWindow() : KalvorForm(3000, 2000) { setAttribute(Qt::WA_DeleteOnClose); }
    // Each template instantiation has its own pair of statics, so the three aliases below count
    // separately. The values outlive the window, which lets a test read them after the stub is
    // closed.
    static inline int opened = 0;
    static inline int mode = 0;

protected:
    // The stub reads EditMode while loading, so it records what the browser set before the form
    // loaded: the tests expect 1 for add and 2 for modify.
    void Form_Load() override
    {
        ++opened;
        mode = EditMode;
    }
};
using TenantEditor = StubWindow<0>;
using PriceEditor = StubWindow<1>;
using AssociationInfo = StubWindow<2>;

// Fixture that drives the browser through its toolbars and find box and reads the result back from
// the grid and its recordset. The suite opens LocalDb once; each test starts as admin with stub
// windows in three of the window slots, and f follows the browser currently open. Call open()
// before the helpers that read the window, since they use f directly.
class Nomenclator : public LookupDialogs
{
protected:
    // The base is set up first and torn down last, so LocalDb is opened and closed while what the
    // base prepared is in place.
    static void SetUpTestSuite()
    {
        LookupDialogs::SetUpTestSuite();
        LocalDb = openLocal();
    }
    static void TearDownTestSuite()
    {
        if (LocalDb) LocalDb.Close();
        LocalDb = db::Database();
        LookupDialogs::TearDownTestSuite();
    }
    void SetUp() override
    {
        // The credentials are globals that the rights test changes, so each test sets them again
        // instead of relying on the order in which tests run.
        CurrentUserName = QStringLiteral("admin");
        CurrentUserPassword = QStringLiteral("kalvor");
        masterdata::SetNomenclatorForm(NomenclatorWindow::TenantEditor, &FormOf<TenantEditor>);
        masterdata::SetNomenclatorForm(NomenclatorWindow::PriceEditor, &FormOf<PriceEditor>);
        masterdata::SetNomenclatorForm(NomenclatorWindow::Association, &FormOf<AssociationInfo>);
        // The counters are static and would otherwise carry openings over from an earlier test.
        // mode needs no reset because each load overwrites it.
        TenantEditor::opened = PriceEditor::opened = AssociationInfo::opened = 0;
    }
    // Empties the slots, including the plant one that SetUp leaves alone, so that no opener of a
    // stub outlasts the test. The window may already be gone: f is then null and the close is
    // skipped.
    void TearDown() override
    {
        for (auto w : {NomenclatorWindow::TenantEditor, NomenclatorWindow::PriceEditor,
                       NomenclatorWindow::Association, NomenclatorWindow::Plant})
            masterdata::SetNomenclatorForm(w, nullptr);
        if (f) f->close();
        // Runs the deletions that closing has posted now, so that the next test does not meet a
        // window still waiting to be destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Stores the window in f as well as returning it, and waits until it is exposed, because the
    // tests go on to send it key presses. One test calls it twice, closing the first window in
    // between.
    frmNomenclator* open()
    {
        f = ui::SharedForm<frmNomenclator>();
        f->Run();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
        return f;
    }
    // Kinds count from 0 and toolbar buttons from 1, so kind 3 is chosen with button 4.
    void kind(int tip) { f->ctToolBar1->Click(tip + 1); }
    // Takes grid row numbers, which start at 1 below the header: row 1 is Move(0), the first
    // record. It moves a clone, so the window's own current record stays where it is. A null reads
    // as an empty string.
    QString cell(int row, const QString& field) const
    {
        db::Recordset rs = f->DataControl->Recordset().Clone();
        rs.MoveFirst();
        rs.Move(row - 1);
        const Variant v = rs(field).Value();
        return v.isNull() ? QString() : CStr(v);
    }
    // Reads the window's own recordset without moving it, so the answer is the record the window
    // is on. Tests compare it with the grid's row to show that the two move together.
    QString current(const char* field) const
    {
        const Variant v = f->DataControl->Recordset()(QString::fromLatin1(field)).Value();
        return v.isNull() ? QString() : CStr(v);
    }
    // Does nothing when no such window is open. The deferred deletion is flushed so that the next
    // opening builds a new stub and runs Form_Load again.
    template <class W> static void closeStub()
    {
        if (W* w = ui::ExistingForm<W>()) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    long rows() const { return f->DataControl->Recordset().RecordCount(); }
    // The string has five letters, for buttons 1, 2, 3, 5 and 6; button 4 is left out. "FFFTF"
    // therefore means that only button 5 is enabled.
    QString actions() const // ctToolBar2's enabled buttons as T/F
    {
        QString out;
        for (int b : {1, 2, 3, 5, 6})
            out += f->ctToolBar2->ButtonEnabled(b) ? u'T' : u'F';
        return out;
    }
    // A row counts as struck out only with both marks, the strike-through and the grey text; one
    // alone is not enough.
    bool struck(int row, int col) const
    {
        return f->msGrid->Cell(ui::flexcpFontStrikethru, row, col).toBool() &&
               f->msGrid->Cell(ui::flexcpForeColor, row, col).value<QColor>() == QColor(192, 192, 192);
    }

    // A QPointer, because the window can be destroyed during a test, for example after Escape; it
    // then reads as null instead of dangling.
    QPointer<frmNomenclator> f;
};

// Switches one window through all six kinds and compares each list with a table of expectations,
// whose counts come from the generated town and not from fixed numbers.
TEST_F(Nomenclator, EachKindLaysOutItsColumnsAndStrikesOutWhatIsNoLongerValid)
{
    const demo::Town town = demo::Town::Build(1, demo::DemoOptions().month);
    int assocGone = 0, privGone = 0, plantsGone = 0, tenantsGone = 0;
    for (const auto& a : town.associations) assocGone += !a.valabil;
    for (const auto& c : town.privates) privGone += c.end.isValid();
    for (const auto& p : town.plants) plantsGone += !p.valabil;
    for (const auto& n : town.tenants) tenantsGone += !n.valabil;
    // Guards the test itself: without invalid associations and private customers the strike-out
    // checks for them would pass with nothing to look at.
    ASSERT_GT(assocGone, 2);
    ASSERT_GT(privGone, 2);

    // A count of -1 skips the row count, as for the prices. markedCols gives the two ends of a
    // range, so {1, 5} stands for columns 1 to 5, while unmarkedCols names single columns. Kinds
    // with no marked columns expect gone to be 0.
    const struct {
        int tip;
        QList<int> hidden; // columns up to 20
        int searchColumn;
        const char* searchField;
        long count;
        int gone;
        QList<int> markedCols, unmarkedCols;
        const char* actions; // Adauga Modifica Sterge Info Localizare
    } kinds[] = {
        {0, {1, 2, 6, 7, 8, 9, 10, 11, 12, 13, 18, 19, 20}, 5, "DENUMIRE", long(town.associations.size()), assocGone,
         {1, 5}, {6}, "FFFTF"},
        {1, {6, 8, 11, 12, 13, 14, 15, 16, 17, 18}, 2, "DENUMIRE", long(town.privates.size()), privGone, {1, 3},
         {4}, "FFFFF"},
        {2, {3}, 2, "DENUMIRE", long(town.plants.size()), plantsGone, {1, 3}, {4}, "FFFFT"},
        {3, {1, 2, 3, 4}, 7, "DENUMIRE", long(town.tenants.size()), tenantsGone, {6, 7}, {8}, "TTTFF"},
        {4, {}, 3, "BLOC", long(town.staircases.size()), 0, {}, {1}, "FFFFT"},
        {5, {}, 2, "ABONAT", -1, 0, {}, {1}, "TTTFF"},
    };
    open();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Nomenclatoare"));
    EXPECT_EQ(actions(), QStringLiteral("FFFTF")); // associations at opening
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.tip);
        kind(k.tip);
        ui::DataGrid* grid = f->msGrid;
        EXPECT_EQ(f->TipNomenclator, k.tip);
        // The six kind buttons must behave as one group: after kind 3 only button 4 may be
        // checked.
        for (int b = 1; b <= 6; ++b)
            EXPECT_EQ(f->ctToolBar1->Button(b)->isChecked(), b == k.tip + 1) << b;
        EXPECT_EQ(actions(), QString::fromLatin1(k.actions));
        EXPECT_EQ(grid->TextMatrix(0, 0), QStringLiteral("NR"));
        EXPECT_EQ(grid->ColWidth(0), 495);
        // Looks at columns 1 to 20, or fewer when the list is narrower, and collects them in
        // ascending order, the order in which the table lists them.
        QList<int> hidden;
        for (int c = 1; c < std::min(grid->Cols(), 21); ++c)
            if (grid->ColHidden(c)) hidden << c;
        EXPECT_EQ(hidden, k.hidden);
        // The first two kinds also hide their last column, which is checked apart because it may
        // lie beyond the twenty compared above.
        if (k.tip <= 1) {
            EXPECT_TRUE(grid->ColHidden(grid->Cols() - 1));
        }
        if (k.count >= 0) {
            EXPECT_EQ(rows(), k.count);
        }
        // The search column is an index into the grid, so its header is checked too: the index
        // alone would not show that it still points at the right field. Case is folded because
        // only the field's identity matters.
        EXPECT_EQ(f->ColoanaCautare, k.searchColumn);
        EXPECT_EQ(grid->TextMatrix(0, k.searchColumn).toUpper(), QString::fromLatin1(k.searchField));
        EXPECT_EQ(grid->TextMatrix(3, 0), QStringLiteral("3"));
        EXPECT_TRUE(f->txtFind->isEnabled());

        // The struck-out rows are exactly those whose validity is false.
        int marked = 0, firstMarked = 0;
        // Where no column is meant to be marked, column 1 is examined instead, and the count must
        // come out as 0.
        for (int r = 1; r < grid->Rows(); ++r)
            if (k.markedCols.isEmpty() ? struck(r, 1) : struck(r, k.markedCols.first())) {
                ++marked;
                if (!firstMarked) firstMarked = r;
            }
        EXPECT_EQ(marked, k.gone);
        // Column by column only the first marked row is checked; the count above covers the
        // others. With no marked row there is nothing to check.
        if (firstMarked) {
            for (int c = k.markedCols.first(); c <= k.markedCols.last(); ++c)
                EXPECT_TRUE(struck(firstMarked, c)) << c;
            for (int c : k.unmarkedCols)
                EXPECT_FALSE(struck(firstMarked, c)) << c;
        }
    }
    // The prices: dated in the window's format, in billing order, one of them without its document date.
    EXPECT_EQ(f->msGrid->TextMatrix(1, 1), QStringLiteral("01.01.2002"));
    // These reads depend on the prices being last in the table above, since the loop leaves its
    // last kind on screen.
    EXPECT_EQ(f->msGrid->TextMatrix(1, 4), QStringLiteral("20.12.2001"));
    int undated = 0;
    for (int r = 1; r < f->msGrid->Rows(); ++r)
        undated += f->msGrid->TextMatrix(r, 4).isEmpty();
    EXPECT_EQ(undated, 1);
    EXPECT_TRUE(boxes.boxes().isEmpty());

    // The pane's button is the browser's.
    masterdata::Register();
    // SetPaneForm hands back the opener it replaces, so passing null both reads the slot and
    // empties it again.
    EXPECT_EQ(SetPaneForm(PaneButton::Nomenclatoare, nullptr), &FormOf<frmNomenclator>);
}

// Typing and the navigation keys move the current row while the list keeps its length, which
// separates the find box from the server-side filter.
TEST_F(Nomenclator, FindKeysMoveTheCurrentRowAndNeverTheList)
{
    open();
    kind(masterdata::nomLocatari);
    ui::DataGrid* grid = f->msGrid;
    const long all = rows();
    // Six letters of the name in row 120 are typed in lower case. An earlier name may begin with
    // the same six, so the hit may lie above row 120 but not below it.
    const QString name = grid->TextMatrix(120, 7);
    QTest::keyClicks(f->txtFind, name.left(6).toLower());
    const int found = grid->Row();
    EXPECT_TRUE(grid->TextMatrix(found, 7).startsWith(name.left(6), Qt::CaseInsensitive));
    EXPECT_LE(found, 120);
    // The row found is also scrolled to the top of the grid, and the recordset has moved along
    // with it.
    EXPECT_EQ(grid->TopRow(), found);
    EXPECT_EQ(current("Denumire"), grid->TextMatrix(found, 7));
    EXPECT_EQ(rows(), all);

    // The keys run in this order, each starting from where the one before stopped. The first Page
    // Down is expected on row 16 whatever row the search had found, so the page of 15 counts from
    // row 1. Down on the last row and Up on the first stay put.
    const struct {
        Qt::Key key;
        int row; // -1: the last
        bool emptied;
    } keys[] = {
        {Qt::Key_PageDown, 16, true}, {Qt::Key_Down, 17, true}, {Qt::Key_Up, 16, true},
        {Qt::Key_End, -1, true},      {Qt::Key_Down, -1, true}, {Qt::Key_PageUp, -16, true},
        {Qt::Key_Home, 1, true},      {Qt::Key_Up, 1, true},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        QTest::keyClick(f->txtFind, k.key);
        // Other negative values count back from the end: -16 is 15 rows above the last. With 1001
        // grid rows the last is 1000 and the result is 1000 - 16 + 1 = 985.
        const int expected = k.row == -1 ? grid->Rows() - 1 : k.row < 0 ? grid->Rows() - 1 + k.row + 1 : k.row;
        EXPECT_EQ(grid->Row(), expected);
        EXPECT_TRUE(f->txtFind->text().isEmpty());
    }
    // Enter does nothing; Escape closes the window.
    QTest::keyClicks(f->txtFind, "b");
    // Taken after the letter is typed, since typing itself moves the row; only Enter is being
    // tested here.
    const int row = grid->Row();
    QTest::keyClick(f->txtFind, Qt::Key_Return);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(grid->Row(), row);
    EXPECT_EQ(f->txtFind->text(), QStringLiteral("b"));
    // Closing may hide the window or destroy it, and the check below accepts both.
    QTest::keyClick(f->txtFind, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.isNull() || !f->isVisible());
}

// The order option applies to the four lists that have names. Blocks and prices keep their own
// order even while the code option is selected, which the byCode flag separates.
TEST_F(Nomenclator, CodeReordersTheNamedListsAndSearchesTheirCodes)
{
    open();
    f->Option2[1]->click();
    EXPECT_EQ(f->CampCautare, QStringLiteral("Cod"));
    const struct {
        int tip;
        const char* orderField;
        bool byCode;
    } kinds[] = {{0, "Cod", true}, {1, "Cod", true}, {2, "Cod", true}, {3, "Cod", true},
                 {4, "BLOC", false}, {5, "Data_fact", false}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.tip);
        kind(k.tip);
        db::Recordset rs = f->DataControl->Recordset().Clone();
        // Still empty on the first record, which has no predecessor to be compared with.
        Variant previous;
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
            const Variant v = rs(QString::fromLatin1(k.orderField)).Value();
            if (!previous.isEmpty()) {
                // Codes and dates are compared as numbers, because as text "10" would sort before
                // "9". Block names are compared as text without regard to case. Equal neighbours
                // are allowed in both.
                if (k.byCode || k.tip == 5) ASSERT_LE(CDbl(previous), CDbl(v));
                else ASSERT_LE(CStr(previous).compare(CStr(v), Qt::CaseInsensitive), 0);
            }
            previous = v;
        }
        if (!k.byCode) continue;
        // The find box searches the code column: a code's first digits find it.
        const int target = f->msGrid->Rows() * 2 / 3;
        // The target lies two thirds down the grid, far from the first row, so a search that did
        // not move could not pass by accident: with 91 grid rows it is row 60.
        const QString code = cell(target, QStringLiteral("Cod"));
        EXPECT_EQ(f->msGrid->TextMatrix(0, f->ColoanaCautare).toUpper(), QStringLiteral("COD"));
        // The hit has to be the target itself. A longer code that begins with the same digits is a
        // larger number and so comes later: 12 is met before 120.
        QTest::keyClicks(f->txtFind, code);
        EXPECT_EQ(f->msGrid->Row(), target);
        EXPECT_EQ(current("Cod"), code);
        // Empties the box so that the next kind's search does not start with the old digits in it.
        f->txtFind->clear();
    }
    // The option outlasts a change of kind, so it is set back to names before the associations are
    // read again; their search column must then return to 5.
    f->Option2[0]->click();
    kind(masterdata::nomAsociatii);
    EXPECT_EQ(f->ColoanaCautare, 5);
    EXPECT_LE(cell(1, "Denumire").compare(cell(2, "Denumire"), Qt::CaseInsensitive), 0);
}

// Sends typed text through the search button and checks the rows that come back. The cases also
// leave lists empty, which the second half of the test uses.
TEST_F(Nomenclator, TheFilterFindsTypedTextOnTheServerAndAnEmptyListDisablesTheFindBox)
{
    open();
    const struct {
        int tip;
        const char* typed;
        const char* field;
        long count; // -1: more than one, each holding the text
    } filters[] = {
        {1, "d'arc", "Denumire", 1},        // an apostrophe is a letter
        {1, "  D'ARC CONSTRUCT  ", "Denumire", 1},
        {5, "priv", "Abonat", -1},          // prices search the customer kind
        {4, "A1", "BLOC", -1},
        {0, "100%", "Denumire", 0},         // % and _ are themselves
        {3, "_", "Denumire", 0},
    };
    for (const auto& c : filters) {
        SCOPED_TRACE(c.typed);
        kind(c.tip);
        // Read after the kind is chosen and before the filter is applied, as the upper bound for
        // the cases whose exact count is left open.
        const long all = rows();
        f->txtFind->setText(QString::fromLatin1(c.typed));
        f->cmdCaut->click();
        EXPECT_TRUE(f->txtFind->text().isEmpty());
        if (c.count >= 0) {
            EXPECT_EQ(rows(), c.count);
        } else {
            EXPECT_GT(rows(), 1);
            EXPECT_LT(rows(), all);
        }
        db::Recordset rs = f->DataControl->Recordset().Clone();
        // The rows() tests keep an empty result away from MoveFirst and the loop. Every row
        // returned must hold the typed text with the outer spaces removed, in whatever case.
        if (rows() > 0) rs.MoveFirst();
        for (; rows() > 0 && !rs.IsEOF(); rs.MoveNext())
            EXPECT_TRUE(CStr(rs(QString::fromLatin1(c.field)).Value())
                            .contains(QString::fromLatin1(c.typed).trimmed(), Qt::CaseInsensitive));
        // The box and its label follow the result: disabled when the filter finds nothing, enabled
        // when there are rows to search.
        EXPECT_EQ(f->txtFind->isEnabled(), rows() > 0);
        EXPECT_EQ(f->lblFind->isEnabled(), rows() > 0);
    }
    EXPECT_TRUE(boxes.boxes().isEmpty());

    // The empty list of tenants: the editing buttons answer with their notices.
    ASSERT_EQ(rows(), 0);
    // The last filter has left the tenants list empty. Each answer is queued before the click
    // because the box appears, and needs its answer, during the click.
    boxes.answer(vbOK);
    f->ctToolBar2->Click(masterdata::btnModifica);
    boxes.answer(vbOK);
    f->ctToolBar2->Click(masterdata::btnSterge);
    ASSERT_EQ(boxes.boxes().size(), 2);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Modificare"));
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Nu exista nici o inregistrare de modificat."));
    EXPECT_EQ(boxes.boxes()[1].title, QStringLiteral("Stergere"));
    EXPECT_EQ(boxes.boxes()[1].text, QStringLiteral("Nu exista nici o inregistrare de sters."));
    EXPECT_FALSE(boxes.boxes()[1].windowIcon.isNull()); // the window's own picture
    EXPECT_EQ(TenantEditor::opened, 0);

    // The search button still works with the box disabled: the whole list again.
    f->cmdCaut->click();
    // The previous search emptied the box, so this one carries no text and brings back the
    // unfiltered tenants.
    EXPECT_GT(rows(), 1000);
    EXPECT_TRUE(f->txtFind->isEnabled());
}

TEST_F(Nomenclator, ExportIsRefusedForBlocksAndHandsOtherListsToTheExportDialog)
{
    open();
    kind(masterdata::nomBlocuri);
    f->ctToolBar1->Click(masterdata::btnExport);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Atentie!"));
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Nu aveti permisiunea pentru a exporta datele!"));
    EXPECT_EQ(boxes.boxes()[0].style, vbInformation + vbOKOnly);
    // Lists the export dialogs on screen. The visibility test leaves out one that is closed but
    // not yet deleted.
    auto dialogs = [] {
        QList<frmDatabaseExport*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<frmDatabaseExport*>(w); d && d->isVisible()) out << d;
        return out;
    };
    EXPECT_TRUE(dialogs().isEmpty());

    kind(masterdata::nomAsociatii);
    // Disabled by hand so that the check after the export can tell whether the click set the
    // button states again.
    f->ctToolBar2->SetButtonEnabled(masterdata::btnInfo, false);
    f->ctToolBar1->Click(masterdata::btnExport);
    const QList<frmDatabaseExport*> shown = dialogs();
    ASSERT_EQ(shown.size(), 1);
    // The dialog must receive the list on screen, so its recordset has as many rows as the grid's.
    EXPECT_EQ(shown[0]->oRsExport.RecordCount(), rows());
    EXPECT_TRUE(f->ctToolBar2->ButtonEnabled(masterdata::btnInfo)); // set again for the kind
    shown[0]->close();
}

// Every record of a DBF file as the independent reader sees it (deleted ones left out).
QJsonArray ReadDbf(const QString& file)
{
    return DbfRecords(file, QStringLiteral("cp866"));
}

// Deletes through the window and then reads the DBF files with a separate reader, so that a row
// missing from the screen but still in the file would be noticed.
TEST_F(Nomenclator, DeleteRemovesTheTenantAndOnlyOneOfTwoEqualPrices)
{
    // Comes before the copying, so a skipped run leaves the files untouched.
    KALVOR_SKIP_WITHOUT_PYTHON_MODULE("dbfread");
    const QString tenants = folder().file("retea/localhost/KALVOR/Nomenclatoare/NomLoca.dbf");
    const QString prices = folder().file("retea/localhost/KALVOR/Nomenclatoare/NomPret.dbf");
    ASSERT_TRUE(QFile::exists(tenants));
    // The files are the whole program's: kept aside and put back.
    QFile::remove(tenants + ".keep");
    // QFile::copy does not overwrite, so a copy left behind by an interrupted run would make the
    // asserts below fail.
    QFile::remove(prices + ".keep");
    ASSERT_TRUE(QFile::copy(tenants, tenants + ".keep"));
    ASSERT_TRUE(QFile::copy(prices, prices + ".keep"));
    // A destructor does the restoring because a failed ASSERT returns from the test at once. The
    // changed file is removed first, since QFile::rename does not replace an existing one.
    struct Restore {
        QStringList files;
        ~Restore()
        {
            for (const QString& f : files) {
                QFile::remove(f);
                QFile::rename(f + ".keep", f);
            }
        }
    } restore{{tenants, prices}};

    // A second price row equal to the undated one, written through the link.
    {
        db::Recordset src = LocalDb.OpenRecordset(QStringLiteral("SELECT * FROM NomPret WHERE Data_doc IS NULL"),
                                                  db::dbOpenSnapshot);
        ASSERT_FALSE(src.IsEOF());
        db::Recordset dst = LocalDb.OpenRecordset(QStringLiteral("NomPret"), db::dbOpenDynaset);
        dst.AddNew();
        // Copies every field by position, the null date included, so that the two rows differ in
        // no value.
        for (int i = 0; i < src.Fields().Count(); ++i)
            dst(i).SetValue(src(i).Value());
        dst.Update();
    }
    // Read after the extra price is added, so the row counts and the two undated rows already
    // include it.
    const QJsonArray pricesBefore = ReadDbf(prices);
    const QJsonArray tenantsBefore = ReadDbf(tenants);
    ASSERT_FALSE(pricesBefore.isEmpty());
    auto undated = [](const QJsonArray& rows) {
        int n = 0;
        for (const QJsonValue& r : rows)
            n += r.toObject()["DATA_DOC"].isNull();
        return n;
    };
    ASSERT_EQ(undated(pricesBefore), 2);

    open();
    // "Nu" (the default) keeps the row.
    kind(masterdata::nomLocatari);
    const long all = rows();
    // Moves to row 16, so that the deletion must take the current record and not simply the first
    // one.
    QTest::keyClick(f->txtFind, Qt::Key_PageDown);
    // Both values are kept now, because the record can no longer be asked once it is deleted.
    const QString cod = current("Cod"), name = current("Denumire");
    boxes.answer(vbNo);
    f->ctToolBar2->Click(masterdata::btnSterge);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Stergere Inregistare"));
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Sigur vrei sa stergi acesta inregistrare?"));
    // The mask keeps the button and default-button bits and drops the icon's: vbYesNo is 4 and
    // vbDefaultButton2 is 256, so the expected value is 260, or 0x104.
    EXPECT_EQ(boxes.boxes()[0].style & 0xF0F, vbYesNo + vbDefaultButton2);
    EXPECT_EQ(boxes.boxes()[0].captions[vbYes], QStringLiteral("Da"));
    EXPECT_EQ(boxes.boxes()[0].captions[vbNo], QStringLiteral("Nu"));
    EXPECT_EQ(rows(), all);

    boxes.answer(vbYes);
    // The refused attempt left the current row alone, so this click asks about the same tenant.
    f->ctToolBar2->Click(masterdata::btnSterge);
    EXPECT_EQ(rows(), all - 1); // read again
    const QJsonArray tenantsAfter = ReadDbf(tenants);
    EXPECT_EQ(tenantsAfter.size(), tenantsBefore.size() - 1);
    // The reader gives the code as a number, and QString::number turns 1234.0 into "1234", the
    // form in which the window's code was saved.
    for (const QJsonValue& r : tenantsAfter)
        ASSERT_NE(QString::number(r.toObject()["COD"].toDouble()), cod);
    // Searching for the deleted name may stop at another tenant with the same or a similar name,
    // so the code is compared and not the name.
    f->txtFind->setText(name);
    EXPECT_NE(current("Cod"), cod);

    // One of the two equal prices goes, the other stays.
    kind(masterdata::nomPreturi);
    int row = 0;
    // Stops at the first price without a document date; row stays 0 if there is none, which the
    // assert below catches.
    for (int r = 1; r < f->msGrid->Rows() && !row; ++r)
        if (f->msGrid->TextMatrix(r, 4).isEmpty()) row = r;
    ASSERT_GT(row, 0);
    // Selecting the row in the grid also makes it the current record, the one the delete button
    // works on.
    f->msGrid->SetRow(row);
    const long priceRows = rows();
    boxes.answer(vbYes);
    f->ctToolBar2->Click(masterdata::btnSterge);
    EXPECT_EQ(rows(), priceRows - 1);
    const QJsonArray pricesAfter = ReadDbf(prices);
    EXPECT_EQ(pricesAfter.size(), pricesBefore.size() - 1);
    // Two equal rows were there, so a deletion that matched by value alone would leave 0 instead
    // of 1.
    EXPECT_EQ(undated(pricesAfter), 1);
    // One question for each of the three delete clicks and no other message.
    EXPECT_EQ(boxes.boxes().size(), 3);
}

// Changes the logged-in user under an open window and checks the right in three places:
// verificaLOG, the button states and the handlers themselves.
TEST_F(Nomenclator, OnlyTheRightToChangeMasterDataEnablesTheEditingButtons)
{
    // The last entry is admin with a wrong password, so the name alone must not give the right.
    const struct {
        const char *user, *password;
        bool right;
    } users[] = {
        {"admin", "kalvor", true},         {"facturare", "factura", false}, {"incasari", "chitanta", false},
        {"dispecer", "avarii", false},     {"secretariat", "registru", false}, {"personal", "angajat", false},
        {"vizitator", "vizitator", false}, {"admin", "gresit", false},
    };
    open();
    for (const auto& u : users) {
        SCOPED_TRACE(u.user);
        CurrentUserName = QString::fromLatin1(u.user);
        CurrentUserPassword = QString::fromLatin1(u.password);
        EXPECT_EQ(f->verificaLOG(), u.right);
        // Only these two kinds have editing buttons to enable; choosing a kind is what sets the
        // buttons again after the change of user.
        for (int tip : {masterdata::nomLocatari, masterdata::nomPreturi}) {
            kind(tip);
            EXPECT_EQ(actions(), u.right ? QStringLiteral("TTTFF") : QStringLiteral("FFFFF"));
        }
    }

    // Add and modify hand the mode to the editor of the kind.
    CurrentUserName = QStringLiteral("admin");
    CurrentUserPassword = QStringLiteral("kalvor");
    kind(masterdata::nomLocatari);
    f->ctToolBar2->Click(masterdata::btnAdauga);
    EXPECT_EQ(TenantEditor::opened, 1);
    EXPECT_EQ(TenantEditor::mode, 1);
    closeStub<TenantEditor>();
    kind(masterdata::nomPreturi);
    f->ctToolBar2->Click(masterdata::btnModifica);
    EXPECT_EQ(PriceEditor::mode, 2);
    closeStub<PriceEditor>();
    // A double-click opens the editor in modify mode, the association window for associations.
    Q_EMIT f->msGrid->DblClick();
    // The count is 2 because the Modify click above opened the price editor once already.
    EXPECT_EQ(PriceEditor::opened, 2);
    closeStub<PriceEditor>();
    kind(masterdata::nomAsociatii);
    Q_EMIT f->msGrid->DblClick();
    EXPECT_EQ(AssociationInfo::opened, 1);
    closeStub<AssociationInfo>();

    // The right taken away while the buttons show it: the handlers refuse.
    kind(masterdata::nomLocatari);
    const long all = rows();
    // The kind is not chosen again, so the buttons still show the old right when Delete is
    // clicked. No question may appear, and the refused click also brings the buttons up to date.
    CurrentUserName = QStringLiteral("vizitator");
    CurrentUserPassword = QStringLiteral("vizitator");
    f->ctToolBar2->Click(masterdata::btnSterge);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_EQ(rows(), all);
    EXPECT_EQ(actions(), QStringLiteral("FFFFF"));

    // An empty slot keeps its button disabled.
    CurrentUserName = QStringLiteral("admin");
    CurrentUserPassword = QStringLiteral("kalvor");
    masterdata::SetNomenclatorForm(NomenclatorWindow::TenantEditor, nullptr);
    kind(masterdata::nomLocatari);
    // Add and Modify need the editor's slot to be filled, while Delete opens no editor and stays
    // enabled.
    EXPECT_EQ(actions(), QStringLiteral("FFTFF"));
    kind(masterdata::nomPTCT);
    EXPECT_EQ(actions(), QStringLiteral("FFFFT")); // no substation window yet
}

// Takes the server away in three ways: before the window opens, for one unreadable table, and
// while a list is on screen. Each failed load must give one box and leave the window consistent.
TEST_F(Nomenclator, AListTheServerCannotGiveIsReportedOnceAndTheListStays)
{
    const test::ExpectErrorBoxes reported; // the unreadable lists' boxes
    // Offline from the start: one report, an empty window.
    db::Database server = SqlDb;
    // An empty handle plays the lost connection; the real one is kept in server to be put back.
    SqlDb = db::Database();
    open();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, ErrorBoxTitle());
    EXPECT_TRUE(boxes.boxes()[0].text.contains(QStringLiteral("IncarcaNomenclator")));
    EXPECT_TRUE(boxes.boxes()[0].text.contains(QStringLiteral("Serverul SQL nu este conectat.")));
    EXPECT_FALSE(f->txtFind->isEnabled());
    SqlDb = server;
    // The window opened offline is destroyed first, so that the next part begins with a new one.
    f->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A table the server cannot read: its words once, the list on screen stays.
    boxes.clear();
    open();
    kind(masterdata::nomPrivati);
    // The full count of private customers, which both failures below must leave unchanged.
    const long shown = rows();
    const QString table = folder().file("retea/localhost/KALVOR/Nomenclatoare/Nompriv.dbf");
    ASSERT_TRUE(QFile::rename(table, table + ".away"));
    f->txtFind->setText(QStringLiteral("SC"));
    f->cmdCaut->click();
    // Put back before the checks, so that a failed assert cannot leave the table missing for later
    // tests.
    QFile::rename(table + ".away", table);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, ErrorBoxTitle());
    EXPECT_EQ(rows(), shown);
    // The grid has one row more than the recordset, its header.
    EXPECT_EQ(f->msGrid->Rows(), shown + 1);
    EXPECT_TRUE(f->txtFind->isEnabled());

    // Offline now: another kind or order is refused the same way and the
    // window stays on the private customers by name.
    boxes.clear();
    SqlDb = db::Database();
    kind(masterdata::nomBlocuri);
    f->Option2[1]->click();
    SqlDb = server;
    // One box for the refused kind and one for the refused order. All the state that goes with
    // them must return together: kind, checked button, search field, order option and search
    // column.
    EXPECT_EQ(boxes.boxes().size(), 2);
    EXPECT_EQ(f->TipNomenclator, masterdata::nomPrivati);
    EXPECT_TRUE(f->ctToolBar1->Button(masterdata::nomPrivati + 1)->isChecked());
    EXPECT_FALSE(f->ctToolBar1->Button(masterdata::nomBlocuri + 1)->isChecked());
    EXPECT_EQ(f->CampCautare, QStringLiteral("Denumire"));
    EXPECT_TRUE(f->Option2[0]->isChecked());
    EXPECT_EQ(rows(), shown);
    EXPECT_EQ(f->ColoanaCautare, 2);
}

// Saves a picture of each kind's list. The names follow the kind numbers, so names[3] belongs to
// kind 3.
TEST_F(Nomenclator, Gallery)
{
    open();
    QDir().mkpath(KALVOR_GALLERY_DIR);
    const char* names[] = {"asociatii", "privati", "ptct", "locatari", "blocuri", "preturi"};
    for (int tip = 0; tip < 6; ++tip) {
        kind(tip);
        // Moves the selection off the first row so that the picture shows it within the list.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(f->txtFind, Qt::Key_Down);
        // Gives the window time to repaint before it is captured.
        QTest::qWait(50);
        EXPECT_TRUE(f->grab().save(QStringLiteral(KALVOR_GALLERY_DIR "/frmNomenclator_%1.png").arg(names[tip])));
    }
}

} // namespace
} // namespace kalvor::test
