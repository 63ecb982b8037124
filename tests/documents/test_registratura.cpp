// The document registry and its two dialogs on the demo data: the sender
// filter, the number search and its keys, the deletes in one transaction,
// the boxes, the next registration number, the scanned PDF in the view, the
// hand-overs under a document Id past 16 bits, and the document sheet.
#include "documents/frmDatePredariDocumente.h"
#include "documents/frmDateRegistratura.h"
#include "documents/frmRegistratura.h"
#include "documents/rapFisaDocument.h"
#include "tests/documents/documentsfixture.h"
#include "tests/report/reporttestutil.h"

#include "app/modDB.h"
#include "app/modIni.h"
#include "platform/db/transaction.h"
#include "platform/report/render.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/clock.h"
#include "platform/sys/vberror.h"
#include "platform/sys/winpath.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dropdate.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/toolbar.h"
#include "platform/view/desktop.h"
#include "platform/view/pdfview.h"
#include "tests/common/userinput.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace kalvor::test
{
namespace
{

using documents::frmDatePredariDocumente;
using documents::frmDateRegistratura;
using documents::frmRegistratura;

// Fixture for driving the registry form the way a user does, with keys and clicks. SetUp logs in,
// a test calls open(), and the helpers then work on the form kept in f. What the screen shows is
// checked through the form's own recordset, what was stored through separate SQL on the same
// tables. The expected numbers, such as document 1 with three hand-overs or 579 as the newest of
// the 57s, belong to the demo data and change with it.
class Registry : public DocumentsEnvironment
{
protected:
    // The login comes before open(), because the rights of the user decide which toolbar buttons
    // are enabled. A test for another user logs in again before it opens the form.
    void SetUp() override { login("secretariat", "registru"); }
    void TearDown() override
    {
        // An empty function takes the hook out again. It is done here because a failed ASSERT
        // leaves the test body at once, while TearDown still runs, so the next test never meets a
        // throwing delete or a scripted file picker.
        documents::SetDocumentDeleteSeam({});
        ui::SetFilePicker({});
        // The dialogs close before the registry form that opened them. ExistingForm gives null
        // when a dialog is not open, and the casts give both list elements the same type.
        for (QWidget* w : {static_cast<QWidget*>(ui::ExistingForm<frmDateRegistratura>()),
                           static_cast<QWidget*>(ui::ExistingForm<frmDatePredariDocumente>())})
            if (w) w->close();
        if (f) f->close();
        // Objects waiting on deleteLater are destroyed now. processEvents alone does not reliably
        // deliver deferred deletes, and a leftover form could be picked up by the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    // Brings up the form and waits until its window is really shown, since focus and key events
    // need that. EXPECT is used because ASSERT cannot stand in a function that returns a value.
    frmRegistratura* open()
    {
        f = ui::SharedForm<frmRegistratura>();
        f->Run();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
        return f;
    }
    // Types a registration number into the search box.
    void find(const QString& number)
    {
        // The old text is deleted first, otherwise the new digits would be added to it. Real key
        // presses are sent so that the search runs as it does while a user types.
        f->txtFind->setFocus();
        f->txtFind->selectAll();
        QTest::keyClick(f->txtFind, Qt::Key_Delete);
        QTest::keyClicks(f->txtFind, number);
        QApplication::processEvents();
    }
    // A document by its number: searched, or for the oldest ones (which
    // other numbers begin like) walked to up from the end of the list.
    void goTo(int number)
    {
        // The search matches beginnings, so typing 3 may stop on a newer number such as 3xx. In
        // that case End jumps to the oldest rows and Up climbs at most 100 of them; a short number
        // must therefore lie near the end of the list. A failed ASSERT here leaves this helper,
        // not the test that called it.
        const QString text = QString::number(number);
        find(text);
        if (current("NrInreg") == text) return;
        QTest::keyClick(f->txtFind, Qt::Key_End);
        for (int i = 0; i < 100 && current("NrInreg") != text; ++i)
            QTest::keyClick(f->txtFind, Qt::Key_Up);
        ASSERT_EQ(current("NrInreg"), text);
    }
    // Reads from the recordset behind the form, so the answer is the row the form itself stands on
    // and not the result of a fresh query.
    QString current(const char* column) const
    {
        return Text(f->DataControl->Recordset()(QString::fromLatin1(column)).Value());
    }
    // Takes SQL that yields one number, a Max or an ID as well as a Count, and goes through CDbl
    // so the numeric type of the result does not matter.
    static long count(const QString& sql) { return long(CDbl(Local(sql))); }
    // As in DAO, the record count is complete only after the last row has been reached, so callers
    // do MoveLast first. With no current record the answer is 0 and the recordset is not asked.
    long listed() const { return f->DataControl->HasCurrentRecord() ? f->DataControl->Recordset().RecordCount() : 0; }

    // Becomes null by itself when the form is destroyed, which is what the check in TearDown
    // relies on.
    QPointer<frmRegistratura> f;
};

TEST_F(Registry, SenderFilterTakesTypedTextAsTextAndRefreshBringsAllBack)
{
    open();
    // The unfiltered total comes from the table itself, so it can serve both as the check of the
    // full list and as the goal after the refresh.
    const long all = count(QStringLiteral("SELECT Count(*) FROM Documente"));
    f->DataControl->Recordset().MoveLast();
    EXPECT_EQ(listed(), all);
    struct Case {
        const char* typed;
        long expected;
    };
    // The apostrophe would end a quoted SQL text early if it were passed on as typed. The
    // lower-case spelling must find the same single row, and the last name checks a letter outside
    // ASCII.
    const Case cases[] = {
        {"D'ARTAGNAN", 1},
        {"d'artagnan", 1},
        {"%", 0}, // no wildcard of Jet: only itself
        {"Primăria", 1},
    };
    for (const Case& c : cases) {
        f->txtCaut->setFocus();
        f->txtCaut->clear();
        f->txtCaut->insert(QString::fromUtf8(c.typed)); // keyClicks types ASCII only
        QTest::mouseClick(f->cmdCaut, Qt::LeftButton);
        // MoveLast needs a row to go to, and the percent case leaves the list empty.
        if (f->DataControl->HasCurrentRecord()) f->DataControl->Recordset().MoveLast();
        EXPECT_EQ(listed(), c.expected) << c.typed;
    }
    QTest::mouseClick(f->cmdRefresh, Qt::LeftButton);
    f->DataControl->Recordset().MoveLast();
    EXPECT_EQ(listed(), all);
    // Checked once at the end for all the searches: a query broken by the apostrophe would have
    // shown a message box.
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(Registry, NumberSearchAndItsKeys)
{
    open();
    // Newest first: the first row from the top whose number begins with 57.
    find(QStringLiteral("57"));
    EXPECT_TRUE(current("NrInreg").startsWith(QStringLiteral("57")));
    // Several numbers begin with 57; the list runs from newest to oldest, so 579 is met before
    // 578. In this row the Id equals the number, which is why the next line expects 579 too.
    EXPECT_EQ(current("NrInreg"), QStringLiteral("579"));
    EXPECT_EQ(CurrentDocumentId, 579);
    // Sixteen characters are the word (10), a blank, the three digits, a blank and one letter, so
    // the check stops before the date in the title.
    EXPECT_EQ(f->lblTitlu->text().left(16), QStringLiteral("Documentul 579 d"));
    // The key goes to the search box, yet the row of the list moves: the arrow, page, Home and End
    // keys work without leaving the box.
    QTest::keyClick(f->txtFind, Qt::Key_Down);
    EXPECT_EQ(current("NrInreg"), QStringLiteral("578"));
    // The last row is the document without a date.
    QTest::keyClick(f->txtFind, Qt::Key_End);
    EXPECT_EQ(current("NrInreg"), QStringLiteral("5"));
    // A Null date sorts below every real one, so in descending order it comes last. The date box
    // then shows its bare mask.
    EXPECT_EQ(f->txtData->Text(), f->txtData->EmptyMask());
    QTest::keyClick(f->txtFind, Qt::Key_PageDown); // stays on the last row
    EXPECT_EQ(current("NrInreg"), QStringLiteral("5"));
    QTest::keyClick(f->txtFind, Qt::Key_Home);
    // The expected row is asked for with the date and number both descending, so documents of the
    // same day are ordered by number.
    EXPECT_EQ(CurrentDocumentId, count(QStringLiteral("SELECT TOP 1 ID FROM Documente ORDER BY DataInreg DESC,NrInreg DESC")));
    // Enter goes to the hand-overs, and Enter there to the list.
    QTest::keyClick(f->txtFind, Qt::Key_Return);
    EXPECT_TRUE(f->msDataGrid->hasFocus());
    // The highlight colour tells the user which grid has the keyboard: the stronger tone while the
    // hand-overs have focus, the paler one after focus has gone back to the list.
    EXPECT_EQ(f->msDataGrid->palette().color(QPalette::Highlight), QColor(255, 188, 104));
    QTest::keyClick(f->msDataGrid, Qt::Key_Return);
    EXPECT_TRUE(f->msGrid->hasFocus());
    EXPECT_EQ(f->msDataGrid->palette().color(QPalette::Highlight), QColor(255, 234, 206));
    f->grab().save(galleryPath("frmRegistratura.png"));
}

TEST_F(Registry, TheViewerShowsTheFileAtTheNextMoveOnlyWhileTicked)
{
    // Two scanned documents after 3; the second names a file no longer there.
    QString present, missing, missingPath;
    // Document 3 is left out because its path has blanks around it and gets its own check further
    // down. The two lowest numbers after it are taken, close enough to the end of the list for
    // goTo to reach.
    db::Recordset rs = LocalDb.OpenRecordset(
        QStringLiteral("SELECT NrInreg, OBSERVATII FROM Documente WHERE OBSERVATII<>'' AND NrInreg>3 ORDER BY NrInreg"),
        db::dbOpenSnapshot);
    ASSERT_FALSE(rs.IsEOF());
    present = Text(rs(QStringLiteral("NrInreg")).Value());
    ASSERT_TRUE(QFileInfo(sys::MapPath(Text(rs(QStringLiteral("OBSERVATII")).Value()))).isFile());
    rs.MoveNext();
    ASSERT_FALSE(rs.IsEOF());
    missing = Text(rs(QStringLiteral("NrInreg")).Value());
    missingPath = Text(rs(QStringLiteral("OBSERVATII")).Value());
    rs.Close();
    // Done before open(), so the form reads the changed path with its first query. In the C++ text
    // each backslash is doubled; the table receives \\localhost\My Documents\lipsa.pdf.
    LocalDb.Execute(QStringLiteral("UPDATE Documente SET OBSERVATII='\\\\localhost\\My Documents\\lipsa.pdf' "
                                   "WHERE NrInreg=") + missing);
    open();

    goTo(present.toInt());
    EXPECT_FALSE(f->Viewer->HasDocument());
    QTest::mouseClick(f->chkView, Qt::LeftButton);
    EXPECT_FALSE(f->Viewer->HasDocument()); // counts at the next move
    goTo(missing.toInt());
    EXPECT_FALSE(f->Viewer->HasDocument());
    // With the box ticked, a path without a file must leave an explanation in the viewer, not just
    // an empty pane.
    EXPECT_FALSE(f->Viewer->ErrorText().isEmpty());
    goTo(present.toInt());
    EXPECT_TRUE(f->Viewer->HasDocument());
    // Needed for the picture saved next, not for the checks: HasDocument is already true before
    // the page has been painted.
    QTest::qWait(300); // the page is drawn after the load
    f->grab().save(galleryPath("frmRegistratura_pdf.png"));
    // The path typed with blanks around it is found too.
    goTo(3);
    EXPECT_TRUE(f->Viewer->HasDocument());
    // Unticking is also followed by a move before the check, here one row down, after which the
    // viewer must be empty.
    QTest::mouseClick(f->chkView, Qt::LeftButton);
    QTest::keyClick(f->txtFind, Qt::Key_Down);
    EXPECT_FALSE(f->Viewer->HasDocument());
    // Puts the original path back. It is data read from the table and may hold an apostrophe,
    // hence JetQuote. The checks since the change are EXPECTs, and an ASSERT inside goTo returns
    // here, so this line is reached.
    LocalDb.Execute(QStringLiteral("UPDATE Documente SET OBSERVATII=") + JetQuote(missingPath) +
                    QStringLiteral(" WHERE NrInreg=") + missing);
}

TEST_F(Registry, TheOpenButtonOpensTheFileTheViewerShows)
{
    // Every scanned file the list names is in its folder.
    db::Recordset rs = LocalDb.OpenRecordset(
        QStringLiteral("SELECT NrInreg, OBSERVATII FROM Documente WHERE OBSERVATII<>''"), db::dbOpenSnapshot);
    int named = 0;
    // Each path is trimmed before it is mapped, because stored paths may have blanks around them.
    // A failure prints the registration number of the document concerned.
    for (; !rs.IsEOF(); rs.MoveNext(), ++named)
        EXPECT_TRUE(QFileInfo(sys::MapPath(Text(rs(QStringLiteral("OBSERVATII")).Value()).trimmed())).isFile())
            << Text(rs(QStringLiteral("NrInreg")).Value()).toStdString();
    rs.Close();
    // Keeps the loop above from passing on an empty or nearly empty result.
    EXPECT_GT(named, 100);

    QStringList opened;
    // Records the file instead of starting a program, and returns true to report success. The
    // function holds a reference to the local list, so the former opener is put back at the end of
    // the test; TearDown does not do it.
    const view::FileOpener old = view::SetFileOpener([&](const QUrl& url) {
        opened << url.toLocalFile();
        return true;
    });
    open();
    // Document 3's path was stored with blanks around it; the viewer finds it.
    goTo(3);
    QTest::mouseClick(f->chkView, Qt::LeftButton);
    // The tick takes effect at the next move, so the test leaves document 3 and comes back to it
    // before looking at the viewer.
    goTo(1500);
    goTo(3);
    ASSERT_TRUE(f->Viewer->HasDocument());
    QTest::mouseClick(f->cmdViewScan, Qt::LeftButton);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    ASSERT_EQ(opened.size(), 1);
    // Canonical paths make two spellings of one file equal. They are empty for a file that does
    // not exist, but the loop at the start has already checked that the files are there.
    EXPECT_EQ(QFileInfo(opened[0]).canonicalFilePath(),
              QFileInfo(sys::MapPath(QStringLiteral("\\\\localhost\\My Documents\\scan3.pdf"))).canonicalFilePath());
    // The next document with a scan opens its own file.
    const QString next = Text(Local(QStringLiteral("SELECT Min(NrInreg) FROM Documente WHERE OBSERVATII<>'' AND NrInreg>3")));
    goTo(next.toInt());
    QTest::mouseClick(f->cmdViewScan, Qt::LeftButton);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(QFileInfo(opened[1]).canonicalFilePath(),
              QFileInfo(sys::MapPath(current("OBSERVATII").trimmed())).canonicalFilePath());
    view::SetFileOpener(old);
}

TEST_F(Registry, DeletingADocumentTakesItsHandOversInOneTransaction)
{
    const test::ExpectErrorBoxes reported; // the injected failure's box
    open();
    goTo(1);
    // Kept as text before the delete, since the row it comes from is gone when the last counts are
    // made.
    const QString id = current("ID");
    ASSERT_EQ(count(QStringLiteral("SELECT Count(*) FROM Predari WHERE ID=") + id), 3);

    // A failure between the two statements leaves both tables as they were.
    documents::SetDocumentDeleteSeam([] { throw VbError(3022, QStringLiteral("injected")); });
    boxes.answer(vbYes);
    ASSERT_TRUE(ClickToolButton(f->ctToolBar1, frmRegistratura::btnSterge));
    // At least one box and not exactly one: the confirmation comes first, and the injected error
    // may add its own after it.
    ASSERT_GE(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Stergere Inregistare"));
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Sigur vrei sa stergi \r\n\r\nDocumentul 1 din ") +
                                         Text(Local(QStringLiteral("SELECT Format(DataInreg,'dd.mm.yyyy') FROM Documente WHERE ID=") + id)) +
                                         QStringLiteral("\r\n\r\nATENTIE!   Aceasta va sterge si toate\r\n"
                                                        "predarile pentru pentru aceast document."));
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Predari WHERE ID=") + id), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Documente WHERE ID=") + id), 1);

    documents::SetDocumentDeleteSeam({});
    boxes.clear();
    const long before = count(QStringLiteral("SELECT Count(*) FROM Documente"));
    // Answering No must leave the table alone and return the focus to the search box.
    boxes.answer(vbNo);
    ASSERT_TRUE(ClickToolButton(f->ctToolBar1, frmRegistratura::btnSterge));
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Documente")), before);
    EXPECT_TRUE(f->txtFind->hasFocus());
    boxes.answer(vbYes);
    // The row is chosen again so that the confirmed delete surely hits document 1, whatever row
    // the earlier attempts left current.
    goTo(1);
    ASSERT_TRUE(ClickToolButton(f->ctToolBar1, frmRegistratura::btnSterge));
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Predari WHERE ID=") + id), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Documente WHERE ID=") + id), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Documente")), before - 1);
}

TEST_F(Registry, TheSheetWithoutHandOversAndTheHandOverBoxes)
{
    open();
    // Document 2 has no hand-overs, so printing, changing and deleting each end in a message and
    // not in a dialog or a preview.
    goTo(2);
    ASSERT_TRUE(ClickToolButton(f->ctToolBar2, frmRegistratura::btnImprimare));
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Lipsa date"));
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Nu exista inregistrari\r\npentru aceasta fisa."));
    boxes.clear();
    ASSERT_TRUE(ClickToolButton(f->ctToolBar2, frmRegistratura::btnModifica));
    ASSERT_TRUE(ClickToolButton(f->ctToolBar2, frmRegistratura::btnSterge));
    ASSERT_EQ(boxes.boxes().size(), 2);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Nu exista nici o inregistrare de modificat."));
    EXPECT_EQ(boxes.boxes()[1].text, QStringLiteral("Nu exista nici o inregistrare de sters."));

    // An empty list: no hand-over, no sheet, no delete.
    f->txtCaut->setText(QStringLiteral("nimeni nu scrie asa"));
    // No sender matches this text, so the list becomes empty. The three clicks that follow must
    // give one box each, and no hand-over dialog may be left open.
    QTest::mouseClick(f->cmdCaut, Qt::LeftButton);
    boxes.clear();
    for (int b : {1, 5})
        ASSERT_TRUE(ClickToolButton(f->ctToolBar2, b));
    ASSERT_TRUE(ClickToolButton(f->ctToolBar1, frmRegistratura::btnSterge));
    EXPECT_EQ(boxes.boxes().size(), 3);
    EXPECT_FALSE(ui::ExistingForm<frmDatePredariDocumente>());
}

TEST_F(Registry, AddingProposesTheTablesNextNumberWhateverTheList)
{
    open();
    const long next = count(QStringLiteral("SELECT Max(NrInreg) FROM Documente")) + 1;
    // The filters leave the whole list, one row and no row. The proposed number must be the same
    // each time, which fails if it is taken from the visible rows: under the second filter that
    // would be the one sender's number plus 1.
    for (const char* filter : {"", "D'ARTAGNAN", "nimeni nu scrie asa"}) {
        f->txtCaut->setText(QString::fromLatin1(filter));
        QTest::mouseClick(f->cmdCaut, Qt::LeftButton);
        ASSERT_TRUE(ClickToolButton(f->ctToolBar1, frmRegistratura::btnAdauga));
        frmDateRegistratura* d = ui::ExistingForm<frmDateRegistratura>();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->txtDate[0]->text(), QString::number(next)) << filter;
        EXPECT_EQ(d->cmbData->Value(), ui::DayNumberOf(Today().year(), Today().month(), Today().day()));
        if (*filter == 0) d->grab().save(galleryPath("frmDateRegistratura.png"));
        ASSERT_TRUE(ClickToolButton(d->ctToolBar1, frmDateRegistratura::btnReincarc));
        // This button empties the number, which sets up the refused save that follows.
        EXPECT_TRUE(d->txtDate[0]->text().isEmpty());
        // An empty number is refused and the dialog stays.
        ASSERT_TRUE(ClickToolButton(d->ctToolBar1, frmDateRegistratura::btnSalvare));
        EXPECT_TRUE(ui::ExistingForm<frmDateRegistratura>());
        d->close();
        QApplication::processEvents();
    }
    // One box for the refused save in each of the three passes; the list of boxes is not cleared
    // in between.
    EXPECT_EQ(boxes.boxes().size(), 3);
}

TEST_F(Registry, TextBoxesTakeAtMostTheirFieldsAndTheSaveStoresWhatTheyShow)
{
    open();
    ASSERT_TRUE(ClickToolButton(f->ctToolBar1, frmRegistratura::btnAdauga));
    frmDateRegistratura* d = ui::ExistingForm<frmDateRegistratura>();
    ASSERT_NE(d, nullptr);
    // The condition 1=0 returns no rows but still describes the field, so the width comes from the
    // table and is not repeated in the test.
    const int size = int(LocalDb.OpenRecordset(QStringLiteral("SELECT CONTINUT FROM Documente WHERE 1=0"), db::dbOpenSnapshot)(0).Size());
    ASSERT_GT(size, 0);
    // Makes sure the 300 typed characters really exceed the field; with a wider field the limit
    // would never be reached.
    ASSERT_LT(size, 300);
    d->txtDate[1]->setFocus();
    QTest::keyClicks(d->txtDate[1], QStringLiteral("EXPEDITOR LUNG"));
    d->txtDate[2]->setFocus();
    QTest::keyClicks(d->txtDate[2], QString(300, u'c'));
    EXPECT_EQ(d->txtDate[2]->text().size(), size);
    ASSERT_TRUE(ClickToolButton(d->ctToolBar1, frmDateRegistratura::btnSalvare));
    QApplication::processEvents();
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_FALSE(ui::ExistingForm<frmDateRegistratura>());
    // The stored length equals what the box showed, so the save cut nothing further and added
    // nothing.
    EXPECT_EQ(count(QStringLiteral("SELECT Len(CONTINUT) FROM Documente WHERE EXPEDITOR='EXPEDITOR LUNG'")), size);
}

TEST_F(Registry, AChosenFileIsKeptUnderItsShareNameAndACancelIsTold)
{
    open();
    ASSERT_TRUE(ClickToolButton(f->ctToolBar1, frmRegistratura::btnAdauga));
    frmDateRegistratura* d = ui::ExistingForm<frmDateRegistratura>();
    ASSERT_NE(d, nullptr);
    QString started;
    const QString file = sys::MapPath(QStringLiteral("\\\\localhost\\My Documents\\scan3.pdf"));
    // Stands in for the file dialog: it notes the folder the dialog would start in and returns a
    // local path, which the form must turn back into the share name.
    ui::SetFilePicker([&](const ui::FileDialogRequest& r) {
        started = r.initDir;
        return file;
    });
    QTest::mouseClick(d->cmdFile, Qt::LeftButton);
    EXPECT_EQ(started, ReadIniValue(QStringLiteral("Cale"), QStringLiteral("ScanateSecretariat")));
    EXPECT_EQ(d->txtDate[3]->text(), QStringLiteral("\\\\localhost\\My Documents\\scan3.pdf"));
    // An empty name is how a cancelled dialog answers. It clears the path chosen before and is
    // reported in a box.
    ui::SetFilePicker([](const ui::FileDialogRequest&) { return QString(); });
    QTest::mouseClick(d->cmdFile, Qt::LeftButton);
    EXPECT_TRUE(d->txtDate[3]->text().isEmpty());
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Anulare selectie document scanat"));
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Selectarea fisierului scanat a fost anulata!"));

    // Saved, it becomes the current document.
    d->txtDate[0]->setText(QStringLiteral("777777"));
    d->txtDate[1]->setText(QStringLiteral("TEST EXPEDITOR"));
    // The value -1 stands for no date; the query after the save confirms that the field holds
    // Null.
    d->cmbData->SetValue(-1);
    ASSERT_TRUE(ClickToolButton(d->ctToolBar1, frmDateRegistratura::btnSalvare));
    QApplication::processEvents();
    EXPECT_FALSE(ui::ExistingForm<frmDateRegistratura>());
    EXPECT_EQ(current("NrInreg"), QStringLiteral("777777"));
    EXPECT_TRUE(Local(QStringLiteral("SELECT DataInreg FROM Documente WHERE NrInreg=777777")).isNull());
    LocalDb.Execute(QStringLiteral("DELETE FROM Documente WHERE NrInreg=777777"));
}

TEST_F(Registry, HandOversOfADocumentPastSixteenBitsStayUnderIt)
{
    // Today stays at 1 December 2026 while this object lives, so dates taken from this clock are
    // the same on every run.
    FixedClock clock(QDate(2026, 12, 1));
    // The Id 40000 is above 32767, the largest signed 16-bit number. Jet reads the date literal
    // month first, so #11/02/2026# is 2 November, shown later as 02.11.2026.
    LocalDb.Execute(QStringLiteral("INSERT INTO Documente (ID, Tip, NrInreg, DataInreg, EXPEDITOR, CONTINUT, OBSERVATII) "
                                   "VALUES (40000, 'INTRARE', 888888, #11/02/2026#, 'TEST', 'TEST', '')"));
    open();
    find(QStringLiteral("888888"));
    ASSERT_EQ(current("NrInreg"), QStringLiteral("888888"));
    EXPECT_EQ(CurrentDocumentId, 40000);
    ASSERT_TRUE(ClickToolButton(f->ctToolBar2, frmRegistratura::btnAdauga));
    frmDatePredariDocumente* d = ui::ExistingForm<frmDatePredariDocumente>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Adauga o noua inregistrare"));
    EXPECT_EQ(d->txtDate[0]->text(), QStringLiteral("888888"));
    EXPECT_EQ(d->txtDate[1]->text(), QStringLiteral("02.11.2026"));
    ASSERT_GT(d->cmbCompartiment->ListCount(), 0);
    d->grab().save(galleryPath("frmDatePredariDocumente.png"));
    // The department is required on save too.
    ASSERT_TRUE(ClickToolButton(d->ctToolBar1, frmDatePredariDocumente::btnSalvare));
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Eroare"));
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Compartimentul unde se preda\r\ntrebuie selectat obligatoriu."));
    EXPECT_TRUE(ui::ExistingForm<frmDatePredariDocumente>());
    d->cmbCompartiment->SetListIndex(1);
    d->txtDate[2]->setText(QStringLiteral("primit de sef"));
    ASSERT_TRUE(ClickToolButton(d->ctToolBar1, frmDatePredariDocumente::btnSalvare));
    QApplication::processEvents();
    EXPECT_FALSE(ui::ExistingForm<frmDatePredariDocumente>());
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Predari WHERE ID=40000")), 1);
    // Cut to 16 bits, 40000 becomes 40000 - 65536 = -25536. A hand-over stored under that Id would
    // show that the number had been narrowed on its way.
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Predari WHERE ID=") + QString::number(qint16(40000))), 0);

    // The sheet: the hand-overs in date order (no date first), both remarks apart.
    LocalDb.Execute(QStringLiteral("INSERT INTO Predari (ID, DATAPREDARE, COMPARTIMENT, OBSERVATII) "
                                   "VALUES (40000, #11/05/2026#, 'JURIDIC', 'spre avizare')"));
    LocalDb.Execute(QStringLiteral("INSERT INTO Predari (ID, DATAPREDARE, COMPARTIMENT, OBSERVATII) "
                                   "VALUES (40000, Null, 'ACHIZITII', '')"));
    LocalDb.Execute(QStringLiteral("UPDATE Documente SET OBSERVATII='\\\\localhost\\My Documents\\fisa.pdf' "
                                   "WHERE ID=40000"));
    // Earlier previews are dropped, so the first entry is the sheet opened by the next click.
    s_previews.clear();
    ASSERT_TRUE(ClickToolButton(f->ctToolBar2, frmRegistratura::btnImprimare));
    ASSERT_EQ(s_previews.size(), 1);
    report::Report* r = s_previews.first()->report();
    ASSERT_NE(r, nullptr);
    // The report is completed before its pages are read for the text comparison and the picture.
    r->finish();
    const QString first = PageTexts(r->document(), 0).join(u'\n');
    EXPECT_TRUE(first.contains(QStringLiteral("FISA DOCUMENT")));
    EXPECT_TRUE(first.contains(QStringLiteral("888888")));
    EXPECT_TRUE(first.contains(QStringLiteral("primit de sef")));
    EXPECT_TRUE(first.contains(QStringLiteral("02.11.2026")));
    EXPECT_TRUE(MatchesReference(first, QStringLiteral(KALVOR_DOCUMENTS_TESTS "/rapFisaDocument_page1.txt"),
                                 galleryPath("rapFisaDocument_page1.txt")));
    report::RenderPageImage(r->document(), 0, 110).save(galleryPath("rapFisaDocument_page1.png"));
    // The hand-overs go first and their document after them, so no hand-over is left without its
    // document in between.
    LocalDb.Execute(QStringLiteral("DELETE FROM Predari WHERE ID=40000"));
    LocalDb.Execute(QStringLiteral("DELETE FROM Documente WHERE ID=40000"));
}

TEST_F(Registry, WithoutTheRightTheEditingButtonsAreOff)
{
    // Replaces the login made in SetUp, and must come before open() so that the form is built with
    // this user's rights.
    login("facturare", "factura");
    open();
    for (int b : {1, 2, 3}) {
        EXPECT_FALSE(f->ctToolBar1->ButtonEnabled(b));
        EXPECT_FALSE(f->ctToolBar2->ButtonEnabled(b));
    }
    EXPECT_FALSE(f->ctToolBar2->ButtonEnabled(5));
}

} // namespace
} // namespace kalvor::test
