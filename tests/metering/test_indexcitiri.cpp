// The tenants' index entry on the demo environment: consumption computed,
// coloured and summed per block on load and by "Calcul"; edits filtered per
// position, stamped and stored in "DateFact.mdb" (read back through a
// connection of the test's own); the default month; the window's picture.
#include "metering/frmIndexCitiri.h"

#include "app/modDateNumber.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modRelink.h"
#include "app/modUtil.h"
#include "app/modules.h"
#include "platform/db/engine.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vbdate.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/toolbar.h"
#include "tests/common/errorreporter.h"
#include "tests/demo/demofixture.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QTest>

namespace kalvor::metering
{
// open() calls this before it asks NamedForm for the form, because the look-up goes by registered
// name.
void Register();
}

namespace kalvor::test
{
namespace
{

using metering::frmIndexCitiri;

// Two blocks of the test's own, in a month the demo has no readings for;
// the first block's name has a quote.
constexpr int kMonth = 3, kYear = 2014;
// The quote in the first name runs through the inserts, the staircase list, the typed search and
// the block filter, so SQL text that pastes the name in unescaped would break a test.
const QString kBlock1 = QStringLiteral("T'1"), kBlock2 = QStringLiteral("T2");

// One row for Citiri. The two indexes and the coefficient are Variants so that a reading can lack
// a value, as flat 4 of the first block lacks its old index.
struct Reading {
    QString bloc, sc;
    int ap;
    const char* tip;
    Variant oldIndex, newIndex, coef;
};

// The trailing figures are the expected consumption, (new - old) * coef: (1250 - 1200) * 0.5 = 25.
// The block sums follow from them, 25 - 20 + 0 = 5 and 7 + 0.25 = 7.25, with nothing added for the
// missing old index. Many expectations below are worked out from these rows, so a changed number
// here has to be carried through them.
const Reading kReadings[] = {
    {kBlock1, "1", 1, "ACM", 1200.0, 1250.0, 0.5},        // 25
    {kBlock1, "1", 2, "INC", 300.0, 280.0, 1.0},          // -20
    {kBlock1, "1", 3, "ACM", 40.0, 40.0, 1.0},            // 0
    {kBlock1, "2", 4, "INC", Variant::Null(), 10.0, 1.0}, // no old index
    {kBlock2, "1", 1, "ACM", 10.0, 13.5, 2.0},            // 7
    {kBlock2, "1", 2, "INC", 20.0, 21.0, 0.25},           // 0.25
};

// Runs the real form against the demo databases. The suite shares one DateFact.mdb, while the 2014
// readings are deleted and written again before each test, so edits made by one test do not reach
// the next. What a test changes outside those rows it has to restore itself.
class IndexEntry : public DemoEnvironment
{
protected:
    // The base class goes first because the search below needs the demo folder it provides.
    // DateFact.mdb is looked for in the whole tree, and its path is kept for dateFact().
    static void SetUpTestSuite()
    {
        DemoEnvironment::SetUpTestSuite();
        startUp().Close();
        InstallErrorReporter();
        QDirIterator it(folder().path(), {QStringLiteral("DateFact.mdb")}, QDir::Files,
                        QDirIterator::Subdirectories);
        ASSERT_TRUE(it.hasNext());
        s_dateFact = it.next();
        db::Database d = dateFact();
        // Gives the first block a staircase to be listed under. The association code 5000001 is
        // the one the staircase list test expects in the third column and looks up in NomAsoc. The
        // name goes in as a parameter, so its quote needs no doubling.
        d.Execute(QStringLiteral("INSERT INTO NomCitiri (Bloc, sc, Cod_Asoc) VALUES (:b, '1', 5000001)"),
                  db::dbFailOnError, {{QStringLiteral("b"), Variant(kBlock1)}});
        d.Close();
    }
    static void TearDownTestSuite() { RemoveErrorReporter(); }

    // The insert leaves consum out, so a consumption found later was written by the form. The
    // computer name and time are given old values, which lets a test tell a stamped row from an
    // untouched one.
    void SetUp() override
    {
        db::Database d = dateFact();
        // The year is written out here and in stored(), so both have to change together with
        // kYear.
        d.Execute(QStringLiteral("DELETE FROM Citiri WHERE an = 2014"), db::dbFailOnError);
        for (const Reading& r : kReadings)
            d.Execute(QStringLiteral("INSERT INTO Citiri (bloc, sc, luna, an, TIP, ap, Adresa, denumire, "
                                     "index_vechi, index_nou, coef, calculator, dataoperare) "
                                     "VALUES (:b, :sc, :l, :a, :t, :ap, 'STR. TEST NR. 1', :n, :o, :i, "
                                     ":k, 'ALT-PC', '01.04.2014 09:30:00')"),
                      db::dbFailOnError,
                      {{QStringLiteral("b"), Variant(r.bloc)},
                       {QStringLiteral("sc"), Variant(r.sc)},
                       {QStringLiteral("l"), Variant(kMonth)},
                       {QStringLiteral("a"), Variant(kYear)},
                       {QStringLiteral("t"), Variant(QString::fromLatin1(r.tip))},
                       {QStringLiteral("ap"), Variant(r.ap)},
                       {QStringLiteral("n"), Variant(QStringLiteral("LOCATAR %1").arg(r.ap))},
                       {QStringLiteral("o"), r.oldIndex},
                       {QStringLiteral("i"), r.newIndex},
                       {QStringLiteral("k"), r.coef}});
        d.Close();
    }

    // Runs after a failed ASSERT as well, which leaves a test before it reaches its own close(f).
    void TearDown() override
    {
        // A test that stopped early leaves no window for the next one.
        if (frmIndexCitiri* f = ui::ExistingForm<frmIndexCitiri>()) f->close();
        // Qt keeps deferred deletions until control returns to an event loop, and a test body does
        // not return to one, so they are sent by name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Opens a new connection on every call, shared and writable; the caller closes it.
    static db::Database dateFact() { return db::DBEngine::OpenDatabase(s_dateFact, false, false, {}); }

    // One stored value of a test row, read through another connection.
    static Variant stored(const QString& bloc, int ap, const char* column)
    {
        db::Database d = dateFact();
        // A column name cannot be a query parameter, so it is pasted into the text; callers pass
        // literals. Block and flat identify one row, because kReadings uses a flat number once per
        // block.
        db::Recordset rs = d.OpenRecordset(
            QStringLiteral("SELECT %1 FROM Citiri WHERE an = 2014 AND bloc = :b AND ap = :ap")
                .arg(QString::fromLatin1(column)),
            db::dbOpenSnapshot, 0, {{QStringLiteral("b"), Variant(bloc)}, {QStringLiteral("ap"), Variant(ap)}});
        // The value is taken out before the recordset closes. A row that is not there gives a
        // default Variant, while a stored Null comes back as Null.
        const Variant v = rs.IsEOF() ? Variant() : rs(0).Value();
        rs.Close();
        d.Close();
        return v;
    }

    // Finds a month or a year by its number, so that tests do not depend on positions in the list.
    // The result is -1 when no item carries the number.
    static int itemWithData(ui::ComboBox* list, int data)
    {
        for (int i = 0; i < list->ListCount(); ++i)
            if (list->ItemData(i).toInt() == data) return i;
        return -1;
    }
    // The same search for the circuit and staircase lists, whose items carry text tags; "*" stands
    // for all of them.
    static int itemWithTag(ui::ComboBox* list, const QString& tag)
    {
        for (int i = 0; i < list->ListCount(); ++i)
            if (list->ItemTag(i) == tag) return i;
        return -1;
    }

    // The form through its registered name, shown and activated.
    QPointer<frmIndexCitiri> open()
    {
        metering::Register();
        const FormFactory factory = NamedForm(QStringLiteral("frmIndexCitiri"));
        EXPECT_NE(factory, nullptr);
        // Without a factory, or with one that makes another type of form, the result is null,
        // which the callers check with ASSERT_TRUE.
        QPointer<frmIndexCitiri> f = factory ? dynamic_cast<frmIndexCitiri*>(factory()) : nullptr;
        if (!f) return f;
        f->Run();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
        QApplication::processEvents(); // activation
        return f;
    }
    // The test's month, with a staircase of the given block ("*": all).
    QPointer<frmIndexCitiri> openOn(const QString& block, const QString& circuit = QStringLiteral("*"))
    {
        QPointer<frmIndexCitiri> f = open();
        if (!f) return f;
        // The year list runs from 2013 to the clock's year, so the position of 2014 is looked up
        // by value. A test sets its FixedClock before coming here, since the form takes its
        // default month and its years from that clock while it opens.
        f->cmbAnul->SetListIndex(itemWithData(f->cmbAnul, kYear));
        f->cmbLuna->SetListIndex(itemWithData(f->cmbLuna, kMonth));
        f->cmbTip->SetListIndex(itemWithTag(f->cmbTip, circuit));
        f->cmbAsoc->SetListIndex(itemWithTag(f->cmbAsoc, block));
        return f;
    }
    static void close(QPointer<frmIndexCitiri>& f)
    {
        // The guarded pointer turns null once the form is deleted, so a form that is already gone
        // is simply skipped.
        if (f) f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The grid row of a test reading.
    static int rowOf(frmIndexCitiri* f, const QString& bloc, int ap)
    {
        // Row 0 is the heading. Subtotal rows are passed over, and the block in column 1 is
        // compared along with the flat in column 8 because flats 1 and 2 occur in both blocks.
        for (int r = 1; r < f->Grid->Rows(); ++r)
            if (!f->Grid->IsSubtotal(r) && f->Grid->TextMatrix(r, 1) == bloc && f->Grid->TextMatrix(r, 8) == QString::number(ap))
                return r;
        return -1;
    }

    // Types into the cell as a user does: the first key opens the editor,
    // the rest go to it.
    static void type(frmIndexCitiri* f, int row, int col, const QString& keys)
    {
        f->Grid->setFocus();
        f->Grid->SetRow(row);
        f->Grid->SetCol(col);
        for (QChar c : keys) {
            // The target is chosen again for every key: the first goes to the grid and opens the
            // editor, and later ones must reach that editor. On a read-only column no editor opens
            // and the keys stay with the grid.
            QWidget* target = f->Grid->IsEditing() ? editor(f) : static_cast<QWidget*>(f->Grid);
            QTest::keyClick(target, c.toLatin1());
        }
    }
    // The open editor (a closed one may wait for its deletion).
    static QLineEdit* editor(frmIndexCitiri* f)
    {
        // A committed or cancelled editor can remain a child of the viewport until its deferred
        // deletion, so the visible one is taken.
        for (QLineEdit* e : f->Grid->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) return e;
        return nullptr;
    }
    // Commits the open editor. Return only starts the commit; the events processed next carry it
    // out, and the stored values may be checked after that.
    static void enter(frmIndexCitiri* f)
    {
        ASSERT_TRUE(f->Grid->IsEditing());
        QTest::keyClick(editor(f), Qt::Key_Return); // commits once events run
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Static because the suite's set-up fills it once and the static helpers read it.
    static inline QString s_dateFact;
    // Collects the message boxes of one test, so a test can end by asserting that none appeared or
    // look at the title and style of those that did.
    MessageRecorder boxes;
};

// Exercises the calculation alone, without form or database. Text counts as a number with either
// decimal sign: "12,5" and "14.5" with coefficient 1 give 2. A Null, empty or malformed value in
// any of the three places gives no result, which is different from a consumption of 0.
TEST(IndexConsumption, NewMinusOldTimesCoefficientOrNothing)
{
    const struct {
        Variant oldIndex, newIndex, coef;
        std::optional<double> consumption;
    } cases[] = {
        {1200.0, 1250.0, 0.5, 25.0},
        {1250.0, 1200.0, 1.0, -50.0},
        {40.0, 40.0, 0.85, 0.0},
        {Variant(QStringLiteral("12,5")), Variant(QStringLiteral("14.5")), 1, 2.0},
        {Variant::Null(), 10.0, 1.0, std::nullopt},
        {10.0, Variant(), 1.0, std::nullopt},
        {10.0, 12.0, Variant(QString()), std::nullopt},
        {10.0, Variant(QStringLiteral("1.2.3")), 1.0, std::nullopt},
        {Variant(QStringLiteral(".")), 12.0, 1.0, std::nullopt},
    };
    for (const auto& c : cases) {
        // The distance from the start of the array is the index of the case, shown when an
        // expectation fails.
        SCOPED_TRACE(&c - cases);
        EXPECT_EQ(frmIndexCitiri::Consumption(c.oldIndex, c.newIndex, c.coef), c.consumption);
    }
}

TEST_F(IndexEntry, LoadComputesColoursAndSumsPerBlock)
{
    const FixedClock clock(QDate(2026, 12, 10));
    QPointer<frmIndexCitiri> f = openOn(QStringLiteral("*"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Introducere indexi contori locatari");
    ui::DataGrid* g = f->Grid;

    // Six readings in the order of block, staircase, flat, and a subtotal
    // under each block with "Total" in the last row.
    ASSERT_EQ(g->Rows(), 1 + 6 + 2);
    // Flat 4 closes the first block, so its subtotal is the next row. The grid then reads: heading
    // 0, readings 1 to 4, subtotal 5, readings 6 and 7, subtotal 8.
    const int t1 = rowOf(f, kBlock1, 4) + 1, t2 = g->Rows() - 1;
    EXPECT_TRUE(g->IsSubtotal(t1));
    EXPECT_TRUE(g->IsSubtotal(t2));
    EXPECT_EQ(CDbl(g->ValueMatrix(t1, 16)), 5.0);
    EXPECT_EQ(CDbl(g->ValueMatrix(t2, 16)), 7.25);
    EXPECT_EQ(g->TextMatrix(t2, 15), "Total");
    for (int row : {t1, t2}) {
        EXPECT_EQ(g->Cell(ui::flexcpBackColor, row, 16).value<QColor>(), frmIndexCitiri::kSubtotal);
        EXPECT_EQ(g->Cell(ui::flexcpForeColor, row, 16).value<QColor>(), QColor(Qt::white));
        EXPECT_TRUE(g->Cell(ui::flexcpFontBold, row, 16).toBool());
    }

    // The consumption of each row, written to the record and coloured.
    const QColor text = QApplication::palette().color(QPalette::WindowText);
    // Covers the ordinary, negative, zero and missing cases. A missing consumption stays Null in
    // grid and table and keeps the plain text colour, so it cannot be taken for a real zero, which
    // is bold in a colour of its own.
    const struct {
        QString bloc;
        int ap;
        Variant consumption;
        QColor colour;
        bool bold;
    } rows[] = {
        {kBlock1, 1, 25.0, text, false},
        {kBlock1, 2, -20.0, frmIndexCitiri::kNegative, true},
        {kBlock1, 3, 0.0, frmIndexCitiri::kZero, true},
        {kBlock1, 4, Variant::Null(), text, false},
        {kBlock2, 2, 0.25, text, false},
    };
    for (const auto& c : rows) {
        SCOPED_TRACE(c.ap);
        const int r = rowOf(f, c.bloc, c.ap);
        ASSERT_GT(r, 0);
        EXPECT_EQ(g->ValueMatrix(r, 16), c.consumption);
        // The grid and the table are both compared, since loading has to write the computed value
        // as well as show it.
        EXPECT_EQ(stored(c.bloc, c.ap, "consum"), c.consumption);
        EXPECT_EQ(g->Cell(ui::flexcpForeColor, r, 16).value<QColor>(), c.colour);
        EXPECT_EQ(g->Cell(ui::flexcpFontBold, r, 16).toBool(), c.bold);
    }

    // The layout by position.
    for (int c = 0; c < g->Cols(); ++c)
        EXPECT_EQ(g->ColHidden(c), c <= 6 || c == 18 || c == 19) << c;
    EXPECT_EQ(g->ColWidth(16), 1200);
    EXPECT_EQ(g->ColFormat(16), "##0.#####0");
    EXPECT_TRUE(g->MergeCol(7) && g->MergeCol(8) && !g->MergeCol(9));
    // The address merges over each block's rows, worked out over the rows
    // with their totals: a subtotal row ends the run.
    EXPECT_EQ(g->rowSpan(0, 7), 4);
    // rowSpan counts rows from 0 without the heading, one less than the grid's own numbers. Index
    // t1 - 1 = 4 is therefore the subtotal in grid row 5, and index t1 = 5 is the first of the
    // second block's two readings.
    EXPECT_EQ(g->rowSpan(t1 - 1, 7), 1);
    EXPECT_EQ(g->rowSpan(t1, 7), 2);
    const int r1 = rowOf(f, kBlock1, 1);
    for (int c : {1, 7, 11, 12, 15, 16})
        EXPECT_EQ(g->Cell(ui::flexcpBackColor, r1, c).value<QColor>(), frmIndexCitiri::kTint) << c;
    // These editable positions have no colour of their own at rest. Column 11 is editable too but
    // tinted, which matters when the editing colour is taken away again.
    for (int c : {13, 14, 17})
        EXPECT_FALSE(g->Cell(ui::flexcpBackColor, r1, c).isValid()) << c;

    // The filters are values: the block with a quote, one circuit.
    f->cmbAsoc->SetListIndex(itemWithTag(f->cmbAsoc, kBlock1));
    EXPECT_EQ(g->Rows(), 1 + 4 + 1);
    f->cmbTip->SetListIndex(itemWithTag(f->cmbTip, QStringLiteral("INC")));
    // Flats 2 and 4 are the first block's INC readings: heading, two rows and one subtotal.
    EXPECT_EQ(g->Rows(), 1 + 2 + 1);
    EXPECT_EQ(f->FiltruBloc, kBlock1);

    // Nothing read: no rows, no subtotal.
    f->cmbLuna->SetListIndex(itemWithData(f->cmbLuna, 4));
    EXPECT_EQ(g->Rows(), 1);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    close(f);
}

TEST_F(IndexEntry, EditsAreFilteredStampedStoredAndMoveDown)
{
    // The time of day is set as well, because the row's stamp is compared to the second.
    const FixedClock clock(QDateTime(QDate(2026, 12, 10), QTime(14, 5, 30)));
    QPointer<frmIndexCitiri> f = openOn(kBlock1);
    ASSERT_TRUE(f);
    ui::DataGrid* g = f->Grid;
    const int r1 = rowOf(f, kBlock1, 1);

    // Read-only positions open no editor; the others do.
    for (int col : {7, 8, 9, 10, 12, 15, 16, 11, 13, 14, 17}) {
        type(f, r1, col, QStringLiteral("5"));
        // For the columns tried, this leaves 11, 13, 14 and 17 as the editable ones.
        EXPECT_EQ(g->IsEditing(), col == 11 || (col >= 13 && col != 15 && col != 16)) << col;
        if (g->IsEditing()) QTest::keyClick(editor(f), Qt::Key_Escape);
    }

    // Keys: letters dropped in the numeric positions, kept in the note; the
    // cell is orange while edited; the row cannot be left meanwhile.
    for (int col : {11, 13, 14, 17}) {
        type(f, r1, col, QStringLiteral("1a2,5x"));
        ASSERT_TRUE(g->IsEditing()) << col;
        // From "1a2,5x" the numeric columns keep "12,5", while the note in column 17 keeps every
        // character.
        EXPECT_EQ(editor(f)->text(), col == 17 ? "1a2,5x" : "12,5") << col;
        EXPECT_EQ(g->Cell(ui::flexcpBackColor, r1, col).value<QColor>(), frmIndexCitiri::kEditing);
        QTest::keyClick(editor(f), Qt::Key_Down);
        EXPECT_EQ(g->Row(), r1);
        QTest::keyClick(editor(f), Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // After Escape the cell goes back to its resting look: column 11 regains its tint, and the
        // others have no colour set.
        EXPECT_EQ(g->Cell(ui::flexcpBackColor, r1, col).isValid(), col == 11) << col;
    }
    EXPECT_EQ(stored(kBlock1, 1, "calculator"), Variant(QStringLiteral("ALT-PC"))); // nothing written yet

    // Not a number: refused, the editor stays open with the text.
    for (const char* bad : {"1.2.3", ".", "1,2,"}) {
        // These texts consist of digits and decimal signs, so they get past the key filter and are
        // refused at the commit. The editor staying open tells a refusal from a stored value.
        type(f, r1, 14, QString::fromLatin1(bad));
        QTest::keyClick(editor(f), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_TRUE(g->IsEditing()) << bad;
        QTest::keyClick(editor(f), Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(stored(kBlock1, 1, "index_nou"), Variant(1250.0));

    // A new index: stored as a number, the row stamped and recomputed, the
    // totals rebuilt, the cursor one row down.
    type(f, r1, 14, QStringLiteral("1300,5"));
    enter(f);
    EXPECT_EQ(stored(kBlock1, 1, "index_nou"), Variant(1300.5));
    // (1300.5 - 1200) * 0.5 = 50.25, and the block total becomes 50.25 - 20 + 0 = 30.25.
    EXPECT_EQ(stored(kBlock1, 1, "consum"), Variant(50.25));
    EXPECT_EQ(stored(kBlock1, 1, "calculator"), Variant(ComputerName()));
    EXPECT_EQ(stored(kBlock1, 1, "dataoperare"), Variant(QStringLiteral("10.12.2026 14:05:30")));
    EXPECT_EQ(g->ValueMatrix(r1, 16), Variant(50.25));
    EXPECT_EQ(CDbl(g->ValueMatrix(g->Rows() - 1, 16)), 30.25);
    EXPECT_EQ(g->Row(), r1 + 1);
    EXPECT_EQ(g->Col(), 14);
    EXPECT_FALSE(g->Cell(ui::flexcpBackColor, r1, 14).isValid());

    // An empty index counts as 0; any editable position stamps the row.
    const int r2 = rowOf(f, kBlock1, 2);
    const struct {
        int col;
        const char* keys;
        const char* column;
        Variant value;
    } edits[] = {
        {13, "", "index_vechi", 0.0},
        {11, "72,5", "suprafata", 72.5},
        {17, "citit", "observatii", QStringLiteral("citit")},
    };
    // Every edit gets a minute of its own, 14:06 to 14:08, so a stamp left by the edit before it
    // cannot satisfy the check. The counter has already moved on when the stamp is compared, hence
    // minute - 1.
    int minute = 6;
    for (const auto& e : edits) {
        SCOPED_TRACE(e.column);
        const FixedClock later(QDateTime(QDate(2026, 12, 10), QTime(14, minute++, 0)));
        // The row is set again for each edit because a commit moves the cursor one row down.
        f->Grid->SetRow(r2);
        f->Grid->SetCol(e.col);
        f->Grid->setFocus();
        // F2 opens the editor without typing anything. That is how an empty entry can be
        // committed, which type() cannot do, since it needs a first key to open the editor.
        QTest::keyClick(g, Qt::Key_F2);
        ASSERT_TRUE(g->IsEditing());
        editor(f)->clear();
        for (char k : std::string(e.keys))
            QTest::keyClick(editor(f), k);
        enter(f);
        EXPECT_EQ(stored(kBlock1, 2, e.column), e.value);
        EXPECT_EQ(stored(kBlock1, 2, "dataoperare"),
                  Variant(QStringLiteral("10.12.2026 14:%1:00").arg(minute - 1, 2, 10, QChar(u'0'))));
        EXPECT_EQ(g->TextMatrix(r2, 18), ComputerName());
    }
    // With the old index now 0 the consumption is (280 - 0) * 1 = 280. It was -20, so the negative
    // colour has to give way to the plain one.
    EXPECT_EQ(stored(kBlock1, 2, "consum"), Variant(280.0));
    EXPECT_EQ(g->Cell(ui::flexcpForeColor, r2, 16).value<QColor>(),
              QApplication::palette().color(QPalette::WindowText));

    // The last data row of the block: the cursor lands on the subtotal row.
    const int last = rowOf(f, kBlock1, 4);
    type(f, last, 13, QStringLiteral("4"));
    enter(f);
    // The flat had no old index and so no consumption; with 4 typed in it becomes (10 - 4) * 1 =
    // 6.
    EXPECT_EQ(g->ValueMatrix(last, 16), Variant(6.0));
    EXPECT_EQ(g->Row(), last + 1);
    EXPECT_TRUE(g->IsSubtotal(g->Row()));
    EXPECT_TRUE(boxes.boxes().isEmpty());
    close(f);
}

TEST_F(IndexEntry, CommaAndPointStoreTheSameNumberInEitherRegion)
{
    const FixedClock clock(QDate(2026, 12, 10));
    for (QChar decimal : {u'.', u','}) {
        // Swaps the decimal and grouping signs between the two rounds. In one of them the typed
        // sign is the region's grouping sign, and reading it as such would turn 12.5 into 125.
        const ScopedRegional regional(decimal, decimal == u'.' ? u',' : u'.');
        QPointer<frmIndexCitiri> f = openOn(kBlock2);
        ASSERT_TRUE(f);
        for (const auto& [ap, keys] : {std::pair{1, "12,5"}, std::pair{2, "12.5"}}) {
            SCOPED_TRACE(keys);
            type(f, rowOf(f, kBlock2, ap), 14, QString::fromLatin1(keys));
            enter(f);
            EXPECT_EQ(stored(kBlock2, ap, "index_nou"), Variant(12.5));
        }
        // (12.5 - 10) * 2 = 5 for flat 1, and (12.5 - 20) * 0.25 = -1.875 for flat 2.
        EXPECT_EQ(stored(kBlock2, 1, "consum"), Variant(5.0));
        EXPECT_EQ(stored(kBlock2, 2, "consum"), Variant(-1.875));
        close(f);
    }
}

TEST_F(IndexEntry, ARefusedWriteIsReportedAndTheRowShowsItsStoredValues)
{
    const ExpectErrorBoxes reported; // the refused write's box
    const FixedClock clock(QDate(2026, 12, 10));
    QPointer<frmIndexCitiri> f = openOn(kBlock2);
    ASSERT_TRUE(f);
    const int r = rowOf(f, kBlock2, 1);
    // One character over the limit. The text passes the editor, so it is the write to the table
    // that fails.
    type(f, r, 17, QString(101, u'x')); // the note holds 100 characters
    enter(f);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, ErrorBoxTitle());
    EXPECT_TRUE(stored(kBlock2, 1, "observatii").isNull());
    EXPECT_EQ(f->Grid->TextMatrix(r, 17), "");
    // A failed write closes the editor and puts the stored value back in the cell, unlike a
    // malformed number, which keeps the editor open.
    EXPECT_FALSE(f->Grid->IsEditing());
    close(f);
}

TEST_F(IndexEntry, CalculRecomputesEveryRowOfTheBlock)
{
    const FixedClock clock(QDate(2026, 12, 10));
    QPointer<frmIndexCitiri> f = openOn(kBlock1);
    ASSERT_TRUE(f);
    ui::DataGrid* g = f->Grid;
    // Consumptions gone wrong since the load.
    for (int ap : {1, 2, 3})
        g->SetTextMatrix(rowOf(f, kBlock1, ap), 16, QStringLiteral("999"));
    // Makes sure the wrong figures reached the table through the grid; otherwise the values found
    // after "Calcul" could simply be those of the load.
    ASSERT_EQ(stored(kBlock1, 2, "consum"), Variant(999.0));
    f->ctToolBar1->Click(frmIndexCitiri::BtnCalcul);
    EXPECT_EQ(stored(kBlock1, 1, "consum"), Variant(25.0));
    EXPECT_EQ(stored(kBlock1, 2, "consum"), Variant(-20.0));
    EXPECT_EQ(stored(kBlock1, 3, "consum"), Variant(0.0));
    EXPECT_EQ(g->Cell(ui::flexcpForeColor, rowOf(f, kBlock1, 2), 16).value<QColor>(), frmIndexCitiri::kNegative);
    // 25 - 20 + 0 = 5 again, so the subtotal was rebuilt from the recomputed rows and not from the
    // 999s.
    EXPECT_EQ(CDbl(g->ValueMatrix(g->Rows() - 1, 16)), 5.0);
    EXPECT_EQ(g->Rows(), 1 + 4 + 1);

    // The toolbar: only "Calcul" does something.
    EXPECT_EQ(f->ctToolBar1->Button(frmIndexCitiri::BtnCalcul)->toolTip(), "Recalculeaza toate datele");
    for (int b : {frmIndexCitiri::BtnLunaNoua, frmIndexCitiri::BtnImprima, frmIndexCitiri::BtnExport})
        EXPECT_FALSE(f->ctToolBar1->ButtonEnabled(b)) << b;
    close(f);
}

// January has to step back into December of the year before, and 31 December has to give November
// although that month has no 31st. The lists, the form's own fields and the global selection must
// all agree.
TEST_F(IndexEntry, OpensOnThePreviousMonth)
{
    const struct {
        QDate today;
        int month, year;
    } cases[] = {
        {QDate(2027, 1, 15), 12, 2026},
        {QDate(2027, 2, 1), 1, 2027},
        {QDate(2026, 12, 31), 11, 2026},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.today.toString().toStdString());
        const FixedClock clock(c.today);
        QPointer<frmIndexCitiri> f = open();
        ASSERT_TRUE(f);
        EXPECT_EQ(f->cmbLuna->ItemData(f->cmbLuna->ListIndex()).toInt(), c.month);
        EXPECT_EQ(f->cmbAnul->ItemData(f->cmbAnul->ListIndex()).toInt(), c.year);
        EXPECT_EQ(f->Luna, c.month);
        EXPECT_EQ(f->Anul, c.year);
        EXPECT_EQ(SelectedMonth, c.month);
        EXPECT_EQ(SelectedYear, c.year);
        EXPECT_EQ(f->cmbAnul->ItemData(0).toInt(), 2013);
        // The year list ends at the clock's year even when the month opened on belongs to the year
        // before, as in January 2027.
        EXPECT_EQ(f->cmbAnul->ItemData(f->cmbAnul->ListCount() - 1).toInt(), c.today.year());
        close(f);
    }
}

TEST_F(IndexEntry, StaircaseListAndItsNoticeWhenEmpty)
{
    const FixedClock clock(QDate(2026, 12, 10));
    QPointer<frmIndexCitiri> f = open();
    ASSERT_TRUE(f);
    ui::ComboBox* list = f->cmbAsoc;
    ASSERT_GT(list->ListCount(), 2);
    EXPECT_EQ(list->ItemTag(0), "*");
    const int i = itemWithTag(list, kBlock1);
    ASSERT_GT(i, 0);
    // An item's text holds its columns separated by line feeds: block, staircase, association
    // code, then the name checked further down.
    EXPECT_EQ(list->List(i).split(u'\n').mid(0, 3), QStringList({kBlock1, "1", "5000001"}));
    db::Database local = db::DBEngine::OpenDatabase(folder().path() + QStringLiteral("\\BazeDate\\DB.mdb"),
                                                    false, true, QStringLiteral(";PWD=") + kDemoPassword);
    db::Recordset name = local.OpenRecordset(QStringLiteral("SELECT Denumire FROM NomAsoc WHERE Cod = 5000001"),
                                             db::dbOpenSnapshot);
    EXPECT_EQ(list->ColumnText(i, 3), CStr(name(0).Value()));
    name.Close();
    local.Close();
    close(f);

    db::Database d = dateFact();
    // Negated codes match no association, which empties the joined list. Running the same
    // statement again turns the signs back. That happens right after the form opens and before any
    // ASSERT can leave the test, because the suite shares the file.
    d.Execute(QStringLiteral("UPDATE NomCitiri SET Cod_Asoc = -Cod_Asoc"), db::dbFailOnError);
    f = open();
    d.Execute(QStringLiteral("UPDATE NomCitiri SET Cod_Asoc = -Cod_Asoc"), db::dbFailOnError);
    d.Close();
    ASSERT_TRUE(f);
    // Without staircases even the "*" entry is absent.
    EXPECT_EQ(f->cmbAsoc->ListCount(), 0);
    ASSERT_EQ(boxes.boxes().size(), 1);
    // The mask 0x70 keeps the icon bits of the message box style and drops the button bits.
    EXPECT_EQ(boxes.boxes()[0].style & 0x70, vbInformation);
    close(f);
}

// The staircases are read when the list is first wanted: searched by its
// first letters, the box finds a staircase, and dropped down it offers
// every one.
TEST_F(IndexEntry, StaircaseListSearchedAndDroppedDown)
{
    const FixedClock clock(QDate(2026, 12, 10));
    QPointer<frmIndexCitiri> f = open();
    ASSERT_TRUE(f);
    f->cmbAnul->SetListIndex(itemWithData(f->cmbAnul, kYear));
    f->cmbLuna->SetListIndex(itemWithData(f->cmbLuna, kMonth));
    ui::ComboBox* list = f->cmbAsoc;
    list->setFocus();
    // The name is typed key by key into the box, and the grid must then be filtered as if the
    // staircase had been picked from the list.
    QTest::keyClicks(list, kBlock1);
    EXPECT_EQ(list->Text(), kBlock1);
    int data = 0;
    for (int r = 1; r < f->Grid->Rows(); ++r) {
        if (f->Grid->IsSubtotal(r)) continue;
        EXPECT_EQ(f->Grid->TextMatrix(r, 1), kBlock1) << r;
        ++data;
    }
    EXPECT_EQ(data, 4);

    db::Database local = db::DBEngine::OpenDatabase(folder().path() + QStringLiteral("\\BazeDate\\DB.mdb"),
                                                    false, true, QStringLiteral(";PWD=") + kDemoPassword);
    db::Recordset staircases = local.OpenRecordset(
        QStringLiteral("SELECT DISTINCT NomCitiri.Bloc, NomCitiri.sc, NomCitiri.Cod_Asoc FROM NomAsoc, NomCitiri "
                       "WHERE NomCitiri.Cod_Asoc = NomAsoc.cod"),
        db::dbOpenSnapshot);
    // A DAO snapshot counts the records visited so far, so it is moved to the last one before
    // RecordCount is read.
    staircases.MoveLast();
    const long expected = staircases.RecordCount();
    staircases.Close();
    local.Close();
    QTest::keyClick(list, Qt::Key_F4);
    EXPECT_TRUE(list->view()->isVisible());
    // One more than the staircases in the tables, for the "*" entry at the top.
    EXPECT_EQ(list->view()->model()->rowCount(), expected + 1);
    EXPECT_EQ(list->ItemTag(0), "*");
    // Escape closes the dropped list and must leave the chosen staircase as it was.
    QTest::keyClick(list->view(), Qt::Key_Escape);
    EXPECT_EQ(list->Text(), kBlock1);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    close(f);
}

TEST_F(IndexEntry, ReadingsThatCannotBeReadGoToTheErrorReportAndTheWindowStays)
{
    const ExpectErrorBoxes reported; // the unreadable readings' box
    const QString local = folder().path() + QStringLiteral("\\BazeDate\\DB.mdb");
    db::Database d = db::DBEngine::OpenDatabase(local, false, false, QStringLiteral(";PWD=") + kDemoPassword);
    // Takes Citiri out of DB.mdb, so the form's reading of it fails. The readings themselves are
    // in DateFact.mdb, which is not touched here.
    d.TableDefs().Delete(QStringLiteral("Citiri"));
    d.Close();
    const FixedClock clock(QDate(2026, 12, 10));
    QPointer<frmIndexCitiri> f = open();
    // Puts the table back for the tests that follow. It stands before the assertions so that a
    // failure cannot leave the shared database without it.
    RelinkAtStartup(local, true, true, [](const QString&) {}).Close();
    ASSERT_TRUE(f);
    ASSERT_FALSE(boxes.boxes().isEmpty());
    for (const MessageBoxRequest& box : boxes.boxes())
        EXPECT_EQ(box.title, ErrorBoxTitle());
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->Grid->Rows(), 1);
    // The staircases come from NomCitiri, so their list still fills when the readings cannot be
    // read.
    EXPECT_GT(f->cmbAsoc->ListCount(), 1);
    close(f);
}

TEST_F(IndexEntry, GalleryPicture)
{
    // A demo staircase whose last month read shows both colours.
    db::Database d = dateFact();
    db::Recordset rs = d.OpenRecordset(QStringLiteral("SELECT TOP 1 an, luna FROM Citiri ORDER BY an DESC, luna DESC"),
                                       db::dbOpenSnapshot);
    const int year = CInt(rs(0).Value()), month = CInt(rs(1).Value());
    rs.Close();
    // Min(consum) < 0 asks for a negative reading, and the sum of ones over zero consumptions asks
    // for at least one zero. A block that meets both shows the two special colours in one picture.
    rs = d.OpenRecordset(QStringLiteral("SELECT bloc FROM Citiri WHERE luna = :l AND an = :a GROUP BY bloc "
                                        "HAVING Min(consum) < 0 AND Sum(IIf(consum = 0, 1, 0)) > 0 ORDER BY bloc"),
                         db::dbOpenSnapshot, 0, {{QStringLiteral("l"), Variant(month)}, {QStringLiteral("a"), Variant(year)}});
    ASSERT_FALSE(rs.IsEOF());
    const QString block = CStr(rs(0).Value());
    rs.Close();
    d.Close();

    // The form opens on the month before the clock's, so a clock one month after the readings
    // brings them up without touching the month and year lists.
    const FixedClock clock(QDate(year, month, 1).addMonths(1));
    QPointer<frmIndexCitiri> f = open();
    ASSERT_TRUE(f);
    ASSERT_EQ(f->Luna, month);
    f->cmbAsoc->SetListIndex(itemWithTag(f->cmbAsoc, block));
    f->cmbTip->SetListIndex(0);
    ui::DataGrid* g = f->Grid;
    ASSERT_GT(g->Rows(), 3);
    // The picture is worth keeping only if it shows both circuits and both special colours, so
    // these are collected from the reading rows and checked before anything is saved.
    bool acm = false, inc = false, negative = false, zero = false;
    for (int r = 1; r < g->Rows(); ++r) {
        if (g->IsSubtotal(r)) continue;
        acm = acm || g->TextMatrix(r, 5) == "ACM";
        inc = inc || g->TextMatrix(r, 5) == "INC";
        const QColor c = g->Cell(ui::flexcpForeColor, r, 16).value<QColor>();
        negative = negative || c == frmIndexCitiri::kNegative;
        zero = zero || c == frmIndexCitiri::kZero;
    }
    EXPECT_TRUE(acm && inc && negative && zero);
    // Cursor and scroll position are set explicitly, so the picture does not depend on where
    // loading left them.
    g->SetRow(1);
    g->SetCol(13);
    g->SetTopRow(1);
    // Creates the folder with any missing parents; saving an image does not create folders.
    QDir().mkpath(KALVOR_GALLERY_DIR);
    EXPECT_TRUE(f->grab().save(KALVOR_GALLERY_DIR "/frmIndexCitiri.png"));
    g->ShowCell(g->Rows() - 1, 13); // the block's subtotal and "Total"
    EXPECT_TRUE(f->grab().save(KALVOR_GALLERY_DIR "/frmIndexCitiri_total.png"));
    EXPECT_TRUE(boxes.boxes().isEmpty());
    close(f);
}

} // namespace
} // namespace kalvor::test
