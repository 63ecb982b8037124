// The customer search dialog on the demo data: each kind's list, what it
// writes into a caller's boxes row by row and what each way of closing it
// keeps, the filter, the find box, and the failures of the server.
#include "masterdata/frmCautaAbonat.h"
#include "tests/masterdata/masterdatafixture.h"

#include "demo/town.h"
#include "platform/db/recordset.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QToolButton>

namespace kalvor::test
{
namespace
{

using masterdata::frmCautaAbonat;

// Each case drives the dialog with keys or clicks and then reads two places: probe, the caller
// whose boxes the dialog writes, and boxes, inherited from the base, which holds the message boxes
// shown.
class CustomerSearch : public LookupDialogs
{
protected:
    // Returned as a QPointer because the dialog may delete itself when closed; the pointer then
    // turns null instead of dangling, and closed() relies on that.
    QPointer<frmCautaAbonat> open(int tipText, int tipAbonat)
    {
        auto* f = new frmCautaAbonat;
        f->frmApel = &probe;
        f->TipText = std::int16_t(tipText);
        f->TipAbonat = std::int16_t(tipAbonat);
        // The caller and both type numbers are set before Run, since the list loaded and the boxes
        // written depend on them.
        f->Run();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
        return f;
    }
    static bool closed(QPointer<frmCautaAbonat>& f)
    {
        // A deferred delete waits for the event loop, which a test body does not return to, so it
        // is carried out here. A dialog merely hidden counts as closed too.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return f.isNull() || !f->isVisible();
    }
    static QString field(frmCautaAbonat* f, const char* name)
    {
        // Reads the row the dialog stands on now, so the answer changes with each move. Null
        // becomes an empty text before CStr is reached.
        const Variant v = f->DataControl->Recordset()(QString::fromLatin1(name)).Value();
        return v.isNull() ? QString() : CStr(v);
    }
    static QStringList shownColumns(frmCautaAbonat* f)
    {
        QStringList out;
        // Column 0 is skipped because it holds the row numbers, not a field. Headings are
        // upper-cased so that the case of the column names does not matter.
        for (int c = 1; c < f->msGrid->Cols(); ++c)
            if (!f->msGrid->ColHidden(c)) out << f->msGrid->TextMatrix(0, c).toUpper();
        return out;
    }

    ProbeCaller probe;
};

// The expected columns and search column are given per kind, and the same checks then run over all
// six kinds.
TEST_F(CustomerSearch, EachKindShowsItsColumnsSearchesItsNamesAndLabelsTheRow)
{
    const struct {
        int kind;
        QStringList shown;
        // A grid index that counts the number column and the hidden columns as well. For kind 0
        // the name is the third column shown, yet its index is 5.
        int searchColumn;
    } kinds[] = {
        {0, {"COD", "TIP", "DENUMIRE"}, 5},
        {1, {"COD", "DENUMIRE"}, 2},
        {2, {"COD", "DENUMIRE", "ADRESA"}, 7},
        {3, {"COD", "DENUMIRE", "CARTIER", "ADRESA", "SECTOR", "MAISTRU"}, 2},
        {4, {"COD", "DENUMIRE", "ADRESA", "CUI", "TELEFON"}, 2},
        {5, {"COD", "DENUMIRE"}, 2},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        QPointer<frmCautaAbonat> f = open(masterdata::ttCod, k.kind);
        ui::DataGrid* grid = f->msGrid;
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Cauta Abonat"));
        EXPECT_EQ(grid->TextMatrix(0, 0), QStringLiteral("NR"));
        // At 15 twips a pixel, 500 twips make 33.3 pixels; 33 whole pixels are 495 twips.
        EXPECT_EQ(grid->ColWidth(0), 495); // 500 twips, whole pixels
        EXPECT_EQ(shownColumns(f), k.shown);
        // Rows counts the heading row, so more than 2 means at least two customers. Row 2, read
        // next, needs that.
        ASSERT_GT(grid->Rows(), 2);
        EXPECT_EQ(grid->TextMatrix(2, 0), QStringLiteral("2"));
        EXPECT_EQ(grid->TextMatrix(0, k.searchColumn).toUpper(), QStringLiteral("DENUMIRE"));
        // Compares neighbours, starting with rows 1 and 2 so that the heading stays out. Equal
        // names may follow one another.
        for (int r = 2; r < grid->Rows(); ++r)
            ASSERT_LE(grid->TextMatrix(r - 1, k.searchColumn).compare(grid->TextMatrix(r, k.searchColumn), Qt::CaseInsensitive), 0) << r;

        // Kind 0 puts fixed words and the type before the name; the other kinds show the bare
        // name.
        const QString expected = k.kind == 0 ? QStringLiteral("ASOCIATIA DE ") + field(f, "Tip") + u' ' + field(f, "Denumire")
                                             : field(f, "Denumire");
        EXPECT_FALSE(field(f, "Denumire").isEmpty());
        EXPECT_EQ(f->lblAsoc->text(), expected);

        // Typing part of a name from its start finds the row by its name.
        const int target = (grid->Rows() - 1) * 2 / 3;
        // The target lies two thirds down: with 31 rows, heading included, it is row 20. Seven
        // letters in lower case also show that the search ignores case.
        const QString prefix = grid->TextMatrix(target, k.searchColumn).left(7).toLower();
        QTest::keyClicks(f->txtFind, prefix.left(1)); // the first letter already finds
        EXPECT_TRUE(grid->TextMatrix(grid->Row(), k.searchColumn).startsWith(prefix.left(1), Qt::CaseInsensitive));
        // When row 1 already begins with the letter the search may rightly stay there, so a move
        // is demanded only otherwise.
        if (!grid->TextMatrix(1, k.searchColumn).startsWith(prefix.left(1), Qt::CaseInsensitive)) {
            EXPECT_GT(grid->Row(), 1);
        }
        QTest::keyClicks(f->txtFind, prefix.mid(1));
        // An earlier row may share the seven letters, and the first match wins; the row found can
        // therefore lie above the target but not below it.
        EXPECT_LE(grid->Row(), target);
        EXPECT_TRUE(grid->TextMatrix(grid->Row(), k.searchColumn).startsWith(prefix, Qt::CaseInsensitive));
        // Finding by typing must update the caller's box just as the arrow keys do.
        EXPECT_EQ(probe.text("txtCod"), field(f, "Cod"));
        f->close();
    }

    // Budget-funded customers are the public bodies; every foreman has a name.
    const demo::Town town = demo::Town::Build(1, demo::DemoOptions().month);
    QStringList bodies;
    for (const demo::PrivateCustomer& c : town.privates)
        if (c.bugetar) bodies << QString::number(c.cod);
    QPointer<frmCautaAbonat> f = open(masterdata::ttCod, 4);
    QStringList listed;
    // The clone has a current record of its own, so walking to its end leaves the dialog on its
    // row.
    db::Recordset rs = f->DataControl->Recordset().Clone();
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
        listed << CStr(rs("Cod").Value());
    // The dialog lists by name and the town in its own order, so both are sorted as text.
    // Comparing whole lists also catches a code that is missing or listed twice.
    bodies.sort();
    listed.sort();
    EXPECT_EQ(listed, bodies);
    EXPECT_TRUE(listed.first().startsWith(u'4'));
    f->close();
    f = open(masterdata::ttCod, 5);
    EXPECT_EQ(f->DataControl->Recordset().RecordCount(), long(town.foremen.size()));
    rs = f->DataControl->Recordset().Clone();
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
        EXPECT_FALSE(CStr(rs("Denumire").Value()).trimmed().isEmpty());
    f->close();
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

// Nine targets times six ways of closing make 54 openings, each with freshly marked boxes.
TEST_F(CustomerSearch, TheTargetsReceiveEachRowPassedAndOnlyCancelBlanksThem)
{
    const struct {
        // The code and name are the object names of the caller's boxes; nullptr means that nothing
        // of that sort is written. The same tipText can lead to different boxes: 3 fills txtDate_0
        // and txtDate_8 for kind 3, but txtDate_1 and txtDate_2 for kinds 0 and 1.
        int tipText, kind;
        const char* code;
        const char* name;
    } targets[] = {
        {0, 0, "txtCod", nullptr},         {0, 2, "txtCod", nullptr},
        {1, 1, "txtNumar", nullptr},       {3, 3, "txtDate_0", "txtDate_8"},
        {3, 0, "txtDate_1", "txtDate_2"},  {3, 1, "txtDate_1", "txtDate_2"},
        {5, 5, "txtMaistru", "txtDate_4"}, {10, 3, "txtDate_0", "txtDate_1"},
        {2, 0, nullptr, nullptr},
    };
    enum Action { Enter, Escape, OK, DoubleClick, CloseBox, Cancel };
    for (const auto& t : targets) {
        for (Action action : {Enter, Escape, OK, DoubleClick, CloseBox, Cancel}) {
            SCOPED_TRACE(testing::Message() << "target " << t.tipText << ", kind " << t.kind << ", action " << action);
            // Each box is marked with its own object name, so a box left alone can be told from
            // one filled or blanked.
            for (QLineEdit* box : probe.findChildren<QLineEdit*>())
                box->setText(box->objectName());
            QPointer<frmCautaAbonat> f = open(t.tipText, t.kind);
            QStringList boxesOfTarget;
            if (t.code) boxesOfTarget << QString::fromLatin1(t.code);
            if (t.name) boxesOfTarget << QString::fromLatin1(t.name);
            // Sorted because the lists are compared in order, while the table gives the code box
            // before the name box.
            boxesOfTarget.sort();
            // The dialog opens on row 1, so the first Down must reach row 2 and the third row 4.
            // The caller is checked after each step, not just at the end.
            for (int down = 1; down <= 3; ++down) {
                QTest::keyClick(f->txtFind, Qt::Key_Down);
                ASSERT_EQ(f->msGrid->Row(), 1 + down);
                if (t.code) {
                    EXPECT_EQ(probe.text(t.code), field(f, "Cod"));
                }
                if (t.name) {
                    EXPECT_EQ(probe.text(t.name), field(f, "Denumire"));
                }
                EXPECT_EQ(probe.written(), boxesOfTarget);
            }
            // Copied before closing, because field() reads through the dialog, which may be gone
            // afterwards.
            const QString code = field(f, "Cod"), name = field(f, "Denumire");
            switch (action) {
            case Enter:
                QTest::keyClick(f->txtFind, Qt::Key_Return);
                break;
            case Escape:
                QTest::keyClick(f->txtFind, Qt::Key_Escape);
                break;
            case OK:
                f->cmdOK->click();
                break;
            case DoubleClick:
                Q_EMIT f->msGrid->DblClick();
                break;
            case CloseBox:
                f->close();
                break;
            case Cancel:
                f->cmdCancel->click();
                break;
            }
            ASSERT_TRUE(closed(f));
            // Cancel leaves the same boxes changed as the other actions: a blank differs from the
            // mark, so it still counts as written.
            EXPECT_EQ(probe.written(), boxesOfTarget);
            if (t.code) {
                EXPECT_EQ(probe.text(t.code), action == Cancel ? QString() : code);
            }
            if (t.name) {
                EXPECT_EQ(probe.text(t.name), action == Cancel ? QString() : name);
            }
        }
    }
}

TEST_F(CustomerSearch, TheFilterAsksTheServerForThePartTyped)
{
    QPointer<frmCautaAbonat> f = open(masterdata::ttCod, 0);
    const long all = f->DataControl->Recordset().RecordCount();
    // Letters three to six of the name: the filter must match inside a name, not just at its
    // start, and in either case.
    const QString part = field(f, "Denumire").mid(2, 4).toLower();
    f->txtFind->setText(part);
    f->cmdCaut->click();
    db::Recordset rs = f->DataControl->Recordset().Clone();
    // Fewer rows show that the filter was applied; at least one must stay, the row the part was
    // taken from.
    EXPECT_LT(rs.RecordCount(), all);
    EXPECT_GT(rs.RecordCount(), 0);
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
        EXPECT_TRUE(CStr(rs("Denumire").Value()).contains(part, Qt::CaseInsensitive));
    EXPECT_EQ(f->txtFind->text(), part);
    EXPECT_EQ(probe.text("txtCod"), field(f, "Cod"));

    // An apostrophe is a letter like the others: here it matches nothing.
    const QString before = probe.text("txtCod");
    f->txtFind->setText(QStringLiteral("O'Brien"));
    f->cmdCaut->click();
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_EQ(f->DataControl->Recordset().RecordCount(), 0);
    // The heading row alone is left.
    EXPECT_EQ(f->msGrid->Rows(), 1);
    EXPECT_FALSE(f->txtFind->isEnabled());
    EXPECT_FALSE(f->lblFind->isEnabled());
    EXPECT_TRUE(f->lblAsoc->text().isEmpty());
    // With no row to choose, neither OK nor a double click may close the dialog or touch the
    // caller's box. Cancel still works and blanks it.
    f->cmdOK->click();
    Q_EMIT f->msGrid->DblClick();
    EXPECT_FALSE(closed(f));
    EXPECT_EQ(probe.text("txtCod"), before);
    f->cmdCancel->click();
    EXPECT_TRUE(closed(f));
    EXPECT_EQ(probe.text("txtCod"), QString());
}

// Kind 2 is used throughout: in its grid, column 6 holds the code and column 7 the name.
TEST_F(CustomerSearch, TheFindBoxMovesOverTheLoadedList)
{
    QPointer<frmCautaAbonat> f = open(masterdata::ttCod, 2);
    ui::DataGrid* grid = f->msGrid;
    const QString name = grid->TextMatrix(40, 7);
    QTest::keyClicks(f->txtFind, name.toLower());
    // The row found is read back rather than expected to be 40, since an earlier row could bear
    // the same name.
    const int found = grid->Row();
    EXPECT_TRUE(grid->TextMatrix(found, 7).compare(name, Qt::CaseInsensitive) == 0);
    EXPECT_EQ(grid->TopRow(), found);
    const QString code = probe.text("txtCod");
    EXPECT_EQ(code, field(f, "Cod"));

    // The keys are added to the name already in the box, so the text sought is that name followed
    // by zzz.
    QTest::keyClicks(f->txtFind, "zzz"); // no row begins so: nothing moves
    EXPECT_EQ(grid->Row(), found);
    EXPECT_EQ(probe.text("txtCod"), code);

    QTest::keyClick(f->txtFind, Qt::Key_PageDown); // from row 1, with the box emptied
    EXPECT_TRUE(f->txtFind->text().isEmpty());
    // The page is 15 rows, counted from row 1 and not from the row found: 1 + 15 = 16.
    EXPECT_EQ(grid->Row(), 16);
    EXPECT_EQ(probe.text("txtCod"), grid->TextMatrix(16, 6));
    QTest::keyClick(f->txtFind, Qt::Key_End);
    EXPECT_EQ(grid->Row(), grid->Rows() - 1);
    EXPECT_EQ(probe.text("txtCod"), grid->TextMatrix(grid->Rows() - 1, 6));
    f->close();
}

// Two failures are told apart: no connection when the dialog opens, and a query that fails once a
// list is loaded.
TEST_F(CustomerSearch, AListTheServerCannotGiveIsShownAsAFailureNotAsNoCustomers)
{
    // The server offline since the start: a box, then an empty list that can only be cancelled.
    db::Database server = SqlDb;
    // An empty handle stands for the missing connection. The real one is put back right after
    // opening, before any check can end the test.
    SqlDb = db::Database();
    QPointer<frmCautaAbonat> f = open(masterdata::ttCod, 0);
    SqlDb = server;
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Cauta Abonat"));
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Lista nu poate fi citita:\nServerul SQL nu este conectat."));
    EXPECT_FALSE(closed(f));
    EXPECT_FALSE(f->txtFind->isEnabled());
    // The mark is still there: opening on a failure has written nothing to the caller.
    EXPECT_EQ(probe.text("txtCod"), QStringLiteral("txtCod"));
    f->cmdCancel->click();
    EXPECT_TRUE(closed(f));
    EXPECT_EQ(probe.text("txtCod"), QString());

    // A filter the server fails: its words, and the list on screen stays.
    boxes.clear();
    f = open(masterdata::ttCod, 0);
    const long rows = f->DataControl->Recordset().RecordCount();
    const QString table = folder().file("retea/localhost/KALVOR/Nomenclatoare/Nomasoc.dbf");
    // Moving the table's file away makes the query fail while the connection itself stays open.
    ASSERT_TRUE(QFile::rename(table, table + ".away"));
    f->txtFind->setText(QStringLiteral("a"));
    f->cmdCaut->click();
    // Put back before the checks, so that a failing ASSERT does not leave later tests without the
    // table.
    QFile::rename(table + ".away", table);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_TRUE(boxes.boxes()[0].text.startsWith(QStringLiteral("Lista nu poate fi citita:\n")));
    EXPECT_TRUE(boxes.boxes()[0].text.contains(QStringLiteral("does not contain the table \"NomAsoc\"")))
        << boxes.boxes()[0].text.toStdString();
    // The old rows and an enabled find box show that the failed query did not replace the loaded
    // list.
    EXPECT_EQ(f->DataControl->Recordset().RecordCount(), rows);
    EXPECT_TRUE(f->txtFind->isEnabled());
    f->close();
}

TEST_F(CustomerSearch, Gallery)
{
    QPointer<frmCautaAbonat> f = open(masterdata::ttCod, 0);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(f->txtFind, Qt::Key_Down);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    QDir().mkpath(KALVOR_GALLERY_DIR);
    // The folder and the file name are joined as adjacent literals, so KALVOR_GALLERY_DIR has to
    // be a string literal.
    EXPECT_TRUE(f->grab().save(KALVOR_GALLERY_DIR "/frmCautaAbonat.png"));
    f->close();
}

} // namespace
} // namespace kalvor::test
