// The contract register and its entry dialog on the demo data: the customer
// list with its find box and filter, the contracts and thumbnails of the
// customer chosen, the toolbar by right and rows, the archive folder, and
// the dialog's add, modify, reload and view modes read back from the table.
#include "documents/archive.h"
#include "documents/frmArhivaDocumente.h"
#include "platform/view/picturebox.h"
#include "platform/view/printing.h"
#include "documents/customerchoice.h"
#include "documents/frmContracte.h"
#include "documents/frmDateContracte.h"
#include "documents/rapContracte.h"
#include "tests/documents/documentsfixture.h"
#include "tests/report/reporttestutil.h"

#include "app/modIni.h"
#include "platform/report/recordsetsource.h"
#include "platform/report/render.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/clock.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/toolbar.h"
#include "platform/view/thumbnailstrip.h"
#include "tests/common/userinput.h"

#include <QCheckBox>
#include <QPrinter>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

namespace kalvor::test
{
namespace
{

using documents::frmContracte;
using documents::frmDateContracte;

// Fixture for the register tests. open() has to come first, because pick(), buttons() and
// doubleClickContract() work through f; printList() calls open() itself. The helpers drive the
// form with real key and mouse events, and the tests then read the result from the widgets, from
// shared values such as CurrentCode and SelectedType, or from the local database.
class Contracts : public DocumentsEnvironment
{
protected:
    // Each test starts logged in as admin, whose rights leave the toolbar on. A test about another
    // user logs in again before it opens the register.
    void SetUp() override { login("admin", "kalvor"); }
    void TearDown() override
    {
        // The dialog goes first, then the register it was opened from. Either may be gone already,
        // as several tests close them themselves.
        if (frmDateContracte* d = ui::ExistingForm<frmDateContracte>()) d->close();
        if (f) f->close();
        // processEvents() alone does not deliver deferred deletions posted at this level, so they
        // are flushed by hand. Otherwise a form waiting on deleteLater() would still exist when
        // the next test asks for the shared one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    frmContracte* open()
    {
        f = ui::SharedForm<frmContracte>();
        f->Run();
        // Clicks, focus and grabs need a window that is on screen. This is an EXPECT because an
        // ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
        return f;
    }
    // The index counts from 0 in the demo town's list of associations; what comes back is the
    // customer code, as stored in cod.
    static int asoc(int index) { return town().associations[std::size_t(index)].cod; }
    // Types the customer's name into the find box, as a user picks a customer.
    void pick(int cod)
    {
        // The name is looked up in the table of the type selected at this moment, so a test that
        // wants another type must click its option before it calls pick().
        const QString table = documents::CustomerTable(SelectedType);
        const QString name = Text(Local(QStringLiteral("SELECT denumire FROM %1 WHERE cod=%2").arg(table).arg(cod)));
        QLineEdit* find = f->Abonati->txtFind;
        find->setFocus();
        // The old text is selected and deleted first; otherwise the new name would be appended to
        // the last one and find nobody.
        find->selectAll();
        QTest::keyClick(find, Qt::Key_Delete);
        QTest::keyClicks(find, name);
        QApplication::processEvents();
        // The search runs as the letters arrive, so by the last one the current customer must be
        // the one wanted. A failure here leaves only pick(), and the calling test goes on with the
        // wrong customer.
        ASSERT_EQ(qint64(CurrentCode), cod) << name.toStdString();
    }
    // ctToolBar2's states, buttons 1 to 7 without the separator, then the
    // scanning under "Scanate".
    QString buttons() const
    {
        QString out;
        // Number 4 is the separator, so the letters stand for 1, 2, 3, 5, 6, 7 and then scanning.
        // "TFFTTFF" reads: 1, 5 and 6 on; 2, 3 and 7 off; scanning off.
        for (int b : {1, 2, 3, 5, 6, 7})
            out += f->ctToolBar2->ButtonEnabled(b) ? u'T' : u'F';
        return out + (f->actScanare->isEnabled() ? u'T' : u'F');
    }
    // Returns null, with a failure recorded, when no dialog is open. Callers therefore assert on
    // the pointer before they use it.
    frmDateContracte* dialog()
    {
        frmDateContracte* d = ui::ExistingForm<frmDateContracte>();
        EXPECT_NE(d, nullptr);
        if (d) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
        }
        return d;
    }
    void doubleClickContract(int row)
    {
        ui::DataGrid* g = f->msDataGrid;
        // visualRect() answers in viewport coordinates, which is why the double-click is sent to
        // the viewport and not to the grid itself.
        const QRect cell = g->visualRect(g->model()->index(row, 4));
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell.center());
        QApplication::processEvents();
    }
    // Run before a test as well as after it: an assertion that stops a test skips its last line,
    // and the rows left behind would upset the counts of the next run. In this SQL the wildcard is
    // *, so the numbers TEST-1, TEST-2 and TEST-3 all match.
    static void deleteTestRows() { LocalDb.Execute(QStringLiteral("DELETE FROM Contracte WHERE NrContract LIKE 'TEST-*'")); }

    // The list printed for a customer type, laid out.
    report::Report* printList(int type)
    {
        open();
        // Type 0 is already selected when the register opens, so only the other types need a
        // click.
        if (type != 0) QTest::mouseClick(f->Abonati->optTip[std::size_t(type)], Qt::LeftButton);
        // Emptied so that a size of one after the click proves that this click, and no earlier
        // one, made the preview.
        s_previews.clear();
        if (!ClickToolButton(f->ctToolBar2, frmContracte::btnImprima) || s_previews.size() != 1) return nullptr;
        report::Report* r = s_previews.first()->report();
        // The layout is completed here, so callers can rely on the page count and the texts of the
        // last pages.
        if (r) r->finish();
        return r;
    }
    static QString AllText(const report::Report& r)
    {
        QStringList out;
        for (int p = 0; p < r.document().pageCount(); ++p)
            out << PageTexts(r.document(), p);
        // Pages are joined with line breaks, as the texts within a page are, so callers can split
        // the whole list into lines again.
        return out.join(u'\n');
    }

    // A QPointer turns null when the form is deleted, which lets TearDown() test it after a test
    // has closed the register.
    QPointer<frmContracte> f;
};

TEST_F(Contracts, OpensOnTheFirstAssociationByNameWithItsContractsOldestFirst)
{
    open();
    EXPECT_TRUE(f->Abonati->optTip[0]->isChecked());
    EXPECT_EQ(SelectedType, 0);
    EXPECT_EQ(f->Abonati->TabelAbonati, QStringLiteral("nomasoc"));
    // Sorted without regard to case, the first name is the one the register must stand on. The
    // expected code comes from the table, so a change in the demo names does not break the test.
    const Variant first = Local(QStringLiteral("SELECT TOP 1 cod FROM nomasoc ORDER BY UCASE(Denumire)"));
    EXPECT_EQ(qint64(CurrentCode), qint64(CDbl(first)));
    EXPECT_EQ(f->lblTitlu->text(),
              Text(Local(QStringLiteral("SELECT denumire FROM nomasoc WHERE cod=") + Text(first))));
    // It has a contract, and its scanned pages show at once.
    EXPECT_GT(f->msDataGrid->Rows(), 1);
    EXPECT_TRUE(f->ImageKitThumb1->isVisible());
    EXPECT_EQ(f->ImageKitThumb1->Count(), 2);
    // Tiles are read after the strip is filled, so the reading is finished before the window is
    // saved as a picture.
    f->ImageKitThumb1->FinishThumbnails();
    f->grab().save(galleryPath("frmContracte_open.png"));
    // Resting the pointer on the strip tells where scanning is.
    QWidget* strip = f->ImageKitThumb1->viewport();
    // A point five pixels in from the bottom right corner, clear of the two tiles at the start of
    // the strip, so the tip shown is that of the strip's empty area.
    const QPoint blank(strip->width() - 5, strip->height() - 5);
    QHelpEvent tip(QEvent::ToolTip, blank, strip->mapToGlobal(blank));
    QApplication::sendEvent(strip, &tip);
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 3000));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Clic dreapta: Scanare documente"));
    QToolTip::hideText();

    // Three contracts, oldest date first; the grid shows number, date,
    // duration and representative, the date as "dd.MM.yyyy".
    pick(asoc(5));
    ui::DataGrid* g = f->msDataGrid;
    // Row 0 holds the headings, so three contracts make four rows.
    ASSERT_EQ(g->Rows(), 4);
    QStringList shown;
    // Row 0 gives the heading of each column; hidden columns are left out, so the list compared is
    // what the user sees, in order.
    for (int c = 1; c < g->Cols(); ++c)
        if (!g->isColumnHidden(c)) shown << g->TextMatrix(0, c);
    EXPECT_EQ(shown, (QStringList{"NrContract", "DataContract", "Durata", "NumeReprezentant"}));
    QDate previous;
    for (int r = 1; r <= 3; ++r) {
        const QDate d = QDate::fromString(g->TextMatrix(r, 5), QStringLiteral("dd.MM.yyyy"));
        ASSERT_TRUE(d.isValid()) << g->TextMatrix(r, 5).toStdString();
        // The first row has nothing to be compared with. Equal dates are allowed, since two
        // contracts may be signed on one day.
        if (previous.isValid()) {
            EXPECT_LE(previous, d);
        }
        previous = d;
    }
    f->grab().save(galleryPath("frmContracte.png"));
}

TEST_F(Contracts, ToolbarFollowsTheRightAndTheCustomersContracts)
{
    struct Case {
        const char* user;
        const char* password;
        int customer;
        const char* states; // buttons 1, 2, 3, 5, 6, 7, scanning
    };
    // Under admin, a customer without contracts loses buttons 2, 3 and 7 and scanning. Under the
    // other user only button 6 stays on, and having contracts or not makes no difference.
    const Case cases[] = {
        {"admin", "kalvor", 0, "TTTTTTT"},
        {"admin", "kalvor", 2, "TTTTTTT"}, // the first contract not scanned: scanning still offered
        {"admin", "kalvor", 14, "TFFTTFF"}, // no contract: nothing to scan for
        {"facturare", "factura", 0, "FFFFTFF"},
        {"facturare", "factura", 14, "FFFFTFF"},
    };
    for (const Case& c : cases) {
        // The login comes before the register is opened, and the register is closed at the end of
        // each round, so every case starts with a form opened under its own user.
        login(c.user, c.password);
        open();
        pick(asoc(c.customer));
        EXPECT_EQ(buttons(), QString::fromLatin1(c.states)) << c.user << " customer " << c.customer;
        f->close();
        QApplication::processEvents();
    }
}

TEST_F(Contracts, ThumbnailsFollowTheFirstContractInDateOrder)
{
    struct Case {
        int customer;
        bool visible;
        int thumbnails;
        const char* why;
    };
    // The cases run in one register without reopening it, and visible and hidden alternate at
    // first, so the strip has to be shown and hidden again as the customer changes, not just set
    // right once.
    const Case cases[] = {
        {0, true, 3, "scanned: JPG, PNG and a TIF; the PDF and the note are not listed"},
        {2, false, 0, "the first contract not scanned, a later one scanned"},
        {3, true, 3, "ActeScanate Null shows the strip (a two-page TIF is one file)"},
        {14, false, 0, "no contract"},
        {7, true, 0, "an empty folder"},
        {8, true, 0, "no folder"},
    };
    open();
    for (const Case& c : cases) {
        pick(asoc(c.customer));
        EXPECT_EQ(f->ImageKitThumb1->isVisible(), c.visible) << c.why;
        // The count is checked only for a visible strip; the thumbnails value of a hidden case is
        // not compared.
        if (c.visible) {
            EXPECT_EQ(f->ImageKitThumb1->Count(), c.thumbnails) << c.why;
        }
    }
    // Choosing another type hides the strip until a customer shows it again.
    pick(asoc(0));
    QTest::mouseClick(f->Abonati->optTip[1], Qt::LeftButton);
    EXPECT_EQ(SelectedType, 1);
    EXPECT_EQ(f->Abonati->TabelAbonati, QStringLiteral("nompriv"));
}

TEST_F(Contracts, AClickedThumbnailIsHandedOverAndForgottenOnTheNextCustomer)
{
    open();
    pick(asoc(0));
    view::ThumbnailStrip* strip = f->ImageKitThumb1;
    ASSERT_EQ(strip->Count(), 3);
    EXPECT_EQ(strip->FileName(1), QStringLiteral("pagina01.jpg"));
    EXPECT_EQ(strip->FileName(2), QStringLiteral("pagina02.PNG"));
    EXPECT_EQ(strip->FileName(3), QStringLiteral("pagini.tif"));
    // Items count from 0 and thumbnail numbers from 1, so item(1) is number 2, pagina02.PNG.
    QTest::mouseClick(strip->viewport(), Qt::LeftButton, {}, strip->visualItemRect(strip->item(1)).center());
    EXPECT_TRUE(documents::ArchiveFileChosen);
    EXPECT_EQ(documents::ArchivePageIndex, 2);
    // Folder and name are joined with nothing between them. Since the name alone is pagina02.PNG,
    // this also requires ArchiveFolder to be CaleArhiva with a closing backslash.
    EXPECT_EQ(documents::ArchiveFolder + documents::ArchiveFileName, f->CaleArhiva + QStringLiteral("\\pagina02.PNG"));
    EXPECT_EQ(documents::ArchiveFileName, QStringLiteral("pagina02.PNG"));
    EXPECT_EQ(qint64(CurrentCode), asoc(0));
    pick(asoc(1));
    // The choice belongs to one customer. If it survived the change, the viewer would be asked for
    // a file of the previous customer's folder.
    EXPECT_FALSE(documents::ArchiveFileChosen);
}

TEST_F(Contracts, ArchiveFolderFollowsTheOptionsFile)
{
    struct Case {
        const char* local;
        const char* expected;
    };
    const Case cases[] = {
        {"Nu", "\\\\srv\\\\BazeDate\\ZIV\\Arhiva\\5000001"},
        {"Da", "D:\\BazeDate\\ZIV\\Arhiva\\5000001"},
        {"nu", "D:\\BazeDate\\ZIV\\Arhiva\\5000001"}, // only "Nu" as written names the network
    };
    // The three settings are kept and written back at the end, because the options file outlives
    // the test. The checks between are EXPECTs, so a wrong folder does not stop the test before it
    // restores them.
    const QString local = ReadIniValue(QStringLiteral("Retea"), QStringLiteral("Local"));
    const QString server = ReadIniValue(QStringLiteral("Retea"), QStringLiteral("SQLServer"));
    const QString drive = ReadIniValue(QStringLiteral("Cale"), QStringLiteral("Drive"));
    WriteIniValue(QStringLiteral("Retea"), QStringLiteral("SQLServer"), QStringLiteral("srv"));
    WriteIniValue(QStringLiteral("Cale"), QStringLiteral("Drive"), QStringLiteral("D"));
    for (const Case& c : cases) {
        WriteIniValue(QStringLiteral("Retea"), QStringLiteral("Local"), QString::fromLatin1(c.local));
        EXPECT_EQ(documents::ArchiveFolderOf(QStringLiteral("5000001")), QString::fromLatin1(c.expected)) << c.local;
    }
    WriteIniValue(QStringLiteral("Retea"), QStringLiteral("Local"), local);
    WriteIniValue(QStringLiteral("Retea"), QStringLiteral("SQLServer"), server);
    WriteIniValue(QStringLiteral("Cale"), QStringLiteral("Drive"), drive);
}

TEST_F(Contracts, FindBoxAndFilterOnTheCustomerList)
{
    open();
    QTest::mouseClick(f->Abonati->optTip[1], Qt::LeftButton);
    QLineEdit* find = f->Abonati->txtFind;
    // The first name beginning with the letters, whatever their case.
    const QString firstSc =
        Text(Local(QStringLiteral("SELECT TOP 1 cod FROM nompriv WHERE UCASE(denumire) LIKE 'SC*' ORDER BY UCASE(Denumire)")));
    // The box is cleared for each spelling, or the second round would search for "scSc". The three
    // must land on the same customer, the one the query found with both sides in capitals.
    for (const char* typed : {"sc", "Sc", "SC"}) {
        find->setFocus();
        find->selectAll();
        QTest::keyClick(find, Qt::Key_Delete);
        QTest::keyClicks(find, QString::fromLatin1(typed));
        EXPECT_EQ(QString::number(qint64(CurrentCode)), firstSc) << typed;
    }
    // End, then Page Down on the last customer stays on it; Enter changes nothing.
    QTest::keyClick(find, Qt::Key_End);
    // The code is noted after End, so the check below shows that neither Page Down nor Enter moved
    // away from the last customer.
    const qint64 last = qint64(CurrentCode);
    QTest::keyClick(find, Qt::Key_PageDown);
    QTest::keyClick(find, Qt::Key_Return);
    EXPECT_EQ(qint64(CurrentCode), last);

    // Typed text is text in the filter: the apostrophe, and a * that matches only itself.
    QLineEdit* filter = f->Abonati->txtInput;
    filter->setFocus();
    QTest::keyClicks(filter, QStringLiteral("D'ARC"));
    QTest::mouseClick(f->Abonati->cmdCaut, Qt::LeftButton);
    // One record and no message box: the apostrophe was taken as part of the name and did not end
    // the text in the query.
    EXPECT_EQ(f->Abonati->DataControl->Recordset().RecordCount(), 1);
    EXPECT_EQ(f->lblTitlu->text(), QStringLiteral("SC D'ARC CONSTRUCT SRL"));
    EXPECT_TRUE(boxes.boxes().isEmpty());

    filter->clear();
    QTest::keyClicks(filter, QStringLiteral("S*C"));
    QTest::keyClick(filter, Qt::Key_Return);
    // An empty result is the proof here. Were * a wildcard, S*C would match the names beginning
    // with SC and no message would appear. Enter in the filter box does the same as the button
    // clicked above.
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Incarca Abonati"));
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Nu exista date in tabela Abonati"));
}

TEST_F(Contracts, AddingFillsTheCustomerAndSavesTheRow)
{
    deleteTestRows();
    // Fixes the day for as long as the object lives, so that the DATAOPERARE written by the save
    // can be compared with a known date, 20 November 2026.
    FixedClock clock(QDateTime(QDate(2026, 11, 20), QTime(10, 15)));
    open();
    pick(5000001);
    ASSERT_TRUE(ClickToolButton(f->ctToolBar2, frmContracte::btnAdauga));
    frmDateContracte* d = dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Adauga inregistrare noua"));
    const QString name = Text(Local(QStringLiteral("SELECT denumire FROM nomasoc WHERE cod=5000001")));
    EXPECT_EQ(d->txtDate[0]->text(), QStringLiteral("5000001"));
    EXPECT_EQ(d->txtDate[1]->text(), name);
    EXPECT_EQ(d->txtDate[3]->text(), QStringLiteral("nedeterminata"));
    // The date offered is 9 April 2021 while the clock stands at November 2026, so it cannot be
    // today's date put in by default.
    EXPECT_EQ(d->txtData->Value(), ui::DayNumberOf(2021, 4, 9));
    for (int i : {2, 4, 5, 6, 7, 8, 9})
        EXPECT_TRUE(d->txtDate[std::size_t(i)]->text().isEmpty()) << i;
    d->grab().save(galleryPath("frmDateContracte.png"));

    // A reset of the unsaved addition keeps the customer.
    d->txtDate[2]->setFocus();
    QTest::keyClicks(d->txtDate[2], QStringLiteral("scris"));
    ASSERT_TRUE(ClickToolButton(d->ctToolBar1, frmDateContracte::btnReincarc));
    EXPECT_EQ(d->txtDate[0]->text(), QStringLiteral("5000001"));
    EXPECT_EQ(d->txtDate[1]->text(), name);
    EXPECT_TRUE(d->txtDate[2]->text().isEmpty());

    // Enter moves on to the next field.
    d->txtDate[2]->setFocus();
    QTest::keyClicks(d->txtDate[2], QStringLiteral("TEST-1"));
    QTest::keyClick(d->txtDate[2], Qt::Key_Return);
    EXPECT_FALSE(d->txtDate[2]->hasFocus());
    // Counted before the save, because the save closes the dialog and refills the grid; one more
    // row is expected afterwards.
    const int before = f->msDataGrid->Rows();
    ASSERT_TRUE(ClickToolButton(d->ctToolBar1, frmDateContracte::btnSalvare));
    QApplication::processEvents();
    EXPECT_FALSE(ui::ExistingForm<frmDateContracte>());
    EXPECT_EQ(f->msDataGrid->Rows(), before + 1);
    db::Recordset rs = LocalDb.OpenRecordset(
        QStringLiteral("SELECT * FROM Contracte WHERE NrContract='TEST-1'"), db::dbOpenSnapshot);
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(Text(rs(QStringLiteral("cod")).Value()), QStringLiteral("5000001"));
    EXPECT_EQ(Text(rs(QStringLiteral("Denumire")).Value()), name);
    EXPECT_EQ(Text(rs(QStringLiteral("Durata")).Value()), QStringLiteral("nedeterminata"));
    // Dates are stored as days since 30 December 1899, with the time as a fraction. The cast drops
    // the fraction, so only the day is compared: 44295 gives 9 April 2021. DATAOPERARE is read the
    // same way below, where a time of 10:15 would add about 0.43.
    EXPECT_EQ(QDate(1899, 12, 30).addDays(qint64(CDbl(rs(QStringLiteral("DataContract")).Value()))), QDate(2021, 4, 9));
    EXPECT_FALSE(Text(rs(QStringLiteral("CALCULATOR")).Value()).isEmpty());
    EXPECT_EQ(QDate(1899, 12, 30).addDays(qint64(CDbl(rs(QStringLiteral("DATAOPERARE")).Value()))),
              QDate(2026, 11, 20));
    rs.Close();
    deleteTestRows();
}

TEST_F(Contracts, AnEmptiedDateIsStoredAsNull)
{
    deleteTestRows();
    open();
    pick(asoc(1));
    ASSERT_EQ(buttons(), QStringLiteral("TTTTTTT"));
    ASSERT_TRUE(ClickToolButton(f->ctToolBar2, frmContracte::btnAdauga));
    frmDateContracte* d = dialog();
    ASSERT_NE(d, nullptr);
    d->txtDate[2]->setFocus();
    QTest::keyClicks(d->txtDate[2], QStringLiteral("TEST-2"));
    d->txtData->setFocus();
    d->txtData->selectAll();
    QTest::keyClick(d->txtData, Qt::Key_Backspace);
    // Makes sure the field itself is empty before saving; otherwise a Null in the table would not
    // show that the save turned an empty date into it.
    EXPECT_TRUE(d->txtData->IsEmpty());
    ASSERT_TRUE(ClickToolButton(d->ctToolBar1, frmDateContracte::btnSalvare));
    QApplication::processEvents();
    EXPECT_TRUE(Local(QStringLiteral("SELECT DataContract FROM Contracte WHERE NrContract='TEST-2'")).isNull());
    // Counting the rows shows that the contract was saved, so the Null read above is a stored
    // value and not the sign of a missing row.
    EXPECT_EQ(CDbl(Local(QStringLiteral("SELECT Count(*) FROM Contracte WHERE NrContract='TEST-2'"))), 1.0);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    deleteTestRows();
}

TEST_F(Contracts, ADateThatDoesNotExistIsNamedAndNothingIsSaved)
{
    deleteTestRows();
    open();
    pick(asoc(1));
    ASSERT_TRUE(ClickToolButton(f->ctToolBar2, frmContracte::btnAdauga));
    frmDateContracte* d = dialog();
    ASSERT_NE(d, nullptr);
    d->txtDate[2]->setFocus();
    QTest::keyClicks(d->txtDate[2], QStringLiteral("TEST-3"));
    d->txtData->setFocus();
    d->txtData->selectAll();
    // Only digits are typed, day, month and year in turn, which gives 31.02.2026, a day no
    // calendar has.
    QTest::keyClicks(d->txtData, QStringLiteral("31022026"));
    d->txtDate[3]->setFocus();
    ASSERT_TRUE(ClickToolButton(d->ctToolBar1, frmDateContracte::btnSalvare));
    QApplication::processEvents();
    // Exactly one message in all, though the field was left before the save was clicked.
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Data din caseta \"din data de\" nu este o data valida."));
    // The dialog stays open with what was typed, so the user can correct the date; the rest of the
    // test depends on this.
    EXPECT_TRUE(dialog());
    EXPECT_EQ(CDbl(Local(QStringLiteral("SELECT Count(*) FROM Contracte WHERE NrContract='TEST-3'"))), 0.0);
    // Emptied so that the check after the second save speaks of that save alone.
    boxes.clear();
    // With the caret at the start, the eight digits replace the wrong date from its first
    // position. The expected result is 1 March 2026, day number 46082.
    QTest::keyClick(d->txtData, Qt::Key_Home);
    QTest::keyClicks(d->txtData, QStringLiteral("01032026"));
    ASSERT_TRUE(ClickToolButton(d->ctToolBar1, frmDateContracte::btnSalvare));
    QApplication::processEvents();
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_EQ(CDate(Local(QStringLiteral("SELECT DataContract FROM Contracte WHERE NrContract='TEST-3'"))).serial,
              double(ui::DayNumberOf(2026, 3, 1)));
    deleteTestRows();
}

TEST_F(Contracts, ModifyingShowsNullAnnexesUncheckedSavesFalseAndReloadsTheStoredRow)
{
    // The queries find the contract by customer code alone, so the customer used here must have a
    // single contract. With more, the row read, the row opened and the row put back could differ.
    const int cod = asoc(3);
    open();
    pick(cod);
    ASSERT_TRUE(Local(QStringLiteral("SELECT ActAditional FROM Contracte WHERE cod=%1").arg(cod)).isNull());
    // The save stamps the row and copies the master table's name into it;
    // both go back afterwards, as the printed list shows them.
    const double stamped = CDbl(Local(QStringLiteral("SELECT DATAOPERARE FROM Contracte WHERE cod=%1").arg(cod)));
    const QString name = Text(Local(QStringLiteral("SELECT Denumire FROM Contracte WHERE cod=%1").arg(cod)));
    doubleClickContract(1);
    frmDateContracte* d = dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Modifica o inregistrare"));
    EXPECT_FALSE(d->chkData[0]->isChecked());
    // The number as stored, compared after the reload to show that the typed "altceva" was thrown
    // away and the row read again.
    const QString stored = d->txtDate[2]->text();
    EXPECT_FALSE(stored.isEmpty());
    d->txtDate[2]->setFocus();
    d->txtDate[2]->selectAll();
    QTest::keyClicks(d->txtDate[2], QStringLiteral("altceva"));
    ASSERT_TRUE(ClickToolButton(d->ctToolBar1, frmDateContracte::btnReincarc));
    EXPECT_EQ(d->txtDate[2]->text(), stored);
    ASSERT_TRUE(ClickToolButton(d->ctToolBar1, frmDateContracte::btnSalvare));
    QApplication::processEvents();
    const Variant saved = Local(QStringLiteral("SELECT ActAditional FROM Contracte WHERE cod=%1").arg(cod));
    // Null and False look alike in the check box, so they are told apart in the table: the save
    // must have replaced the Null with a real False.
    ASSERT_FALSE(saved.isNull());
    EXPECT_FALSE(CBool(saved));
    db::Recordset rs = LocalDb.OpenRecordset(QStringLiteral("SELECT ActAditional, DATAOPERARE, Denumire FROM Contracte WHERE cod=%1").arg(cod),
                                             db::dbOpenDynaset);
    // Values can be set only between Edit() and Update(), and a snapshot would not allow it, hence
    // the dynaset. DATAOPERARE matters most: the printed list is sorted by it, and a row left with
    // today's stamp would move to the end and change the binder runs and the reference page.
    rs.Edit();
    rs(QStringLiteral("ActAditional")).SetValue(Variant::Null());
    rs(QStringLiteral("DATAOPERARE")).SetValue(Variant(VbDate{stamped}));
    rs(QStringLiteral("Denumire")).SetValue(Variant(name));
    rs.Update();
    rs.Close();
}

TEST_F(Contracts, WithoutTheEditingRightAContractOpensToView)
{
    // Replaces the login made in SetUp(), and must come before open() so that the register takes
    // its rights from this user.
    login("facturare", "factura");
    open();
    pick(asoc(0));
    EXPECT_EQ(buttons(), QStringLiteral("FFFFTFF"));
    doubleClickContract(1);
    frmDateContracte* d = dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Vizualizare inregistrari"));
    EXPECT_FALSE(d->ctToolBar1->ButtonEnabled(1));
    EXPECT_FALSE(d->ctToolBar1->ButtonEnabled(2));
    for (QLineEdit* box : d->txtDate)
        EXPECT_TRUE(box->isReadOnly()) << box->objectName().toStdString();
    EXPECT_FALSE(d->txtDate[2]->text().isEmpty());
    // The property alone does not show that keys are refused, so a letter is typed as well and
    // must not arrive in the box.
    d->txtDate[2]->setFocus();
    QTest::keyClicks(d->txtDate[2], QStringLiteral("x"));
    EXPECT_FALSE(d->txtDate[2]->text().endsWith(u'x'));
    QTest::keyClick(d, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(ui::ExistingForm<frmDateContracte>());
}

TEST_F(Contracts, ModifyAndDeleteWithoutAContractSayNothingIsThere)
{
    open();
    pick(asoc(14));
    f->ToolbarClick(frmContracte::btnModifica); // the button is off: the register's own path
    f->ToolbarClick(frmContracte::btnSterge);
    // Both messages are counted before they are read, as the checks below index the list; they
    // stand in the order of the two calls.
    ASSERT_EQ(boxes.boxes().size(), 2);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Modificare"));
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Nu exista nici o inregistrare de modificat."));
    EXPECT_EQ(boxes.boxes()[1].title, QStringLiteral("Stergere"));
    EXPECT_EQ(boxes.boxes()[1].text, QStringLiteral("Nu exista nici o inregistrare de sters."));
}

TEST_F(Contracts, TheListPrintsEachBinderRunOnNewPagesInSavingOrder)
{
    // The binders in saving order, a run of equal ones being one group.
    QStringList runs;
    // The rows are grouped over these columns so that contracts alike in all of them count once,
    // as the printed list has them. The codes from 5000001 to 5999999 are those of the
    // associations.
    db::Recordset rs = LocalDb.OpenRecordset(
        QStringLiteral("SELECT BIBLIORAFT FROM Contracte WHERE COD BETWEEN 5000001 AND 5999999 "
                       "GROUP BY BIBLIORAFT,COD,DENUMIRE,NrContract,DataContract,Durata,dataoperare ORDER BY dataoperare"),
        db::dbOpenSnapshot);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QString b = QStringLiteral("BIBLIORAFT ") + Text(rs.Fields().Item(0).Value());
        // A binder is added only when it differs from the one before. Binders 1, 1, 2, 1 give the
        // runs 1, 2, 1, so a binder that comes back later heads a group of its own.
        if (runs.isEmpty() || runs.last() != b) runs << b;
    }
    rs.Close();
    ASSERT_GE(runs.size(), 3);
    EXPECT_EQ(runs.last(), QStringLiteral("BIBLIORAFT 1")); // the late contract filed back

    report::Report* r = printList(0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(ReportTitle, QStringLiteral("ASOCIATII"));
    QStringList printed;
    for (int p = 0; p < r->document().pageCount(); ++p) {
        int headings = 0;
        for (const QString& t : PageTexts(r->document(), p))
            if (t.startsWith(QStringLiteral("BIBLIORAFT "))) printed << t, ++headings;
        // A page may have no heading, when a long group runs on from the page before, but two on
        // one page would mean that a group did not start a new page.
        EXPECT_LE(headings, 1) << "page " << p + 1 << ": each group begins a page";
    }
    EXPECT_EQ(printed, runs);
    const QString all = AllText(*r);
    // This code lies outside the associations' range, so it must not be printed in their list.
    EXPECT_FALSE(all.contains(QStringLiteral("6000001")));
    EXPECT_FALSE(all.contains(QStringLiteral("ABONAT FARA TIP")));
    const QString first = PageTexts(r->document(), 0).join(u'\n');
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\b\\d\\d\\.\\d\\d\\.\\d{4}\\b")).match(first).hasMatch());
    EXPECT_TRUE(MatchesReference(first, QStringLiteral(KALVOR_DOCUMENTS_TESTS "/rapContracte2_page1.txt"),
                                 galleryPath("rapContracte2_page1.txt")));
    report::RenderPageImage(r->document(), 0, 110).save(galleryPath("rapContracte2_page1.png"));
}

TEST_F(Contracts, TheUngroupedListHeadsOnceAndRunsOnWithoutBinderLines)
{
    // Nothing in the register opens it: laid out here on the rows the grouped list prints.
    report::Report* grouped = printList(0);
    ASSERT_NE(grouped, nullptr);
    db::Recordset rows = f->DataRaport->Recordset();
    // The grouped list has already read through these rows, so the recordset is set back to its
    // start before the second report reads it.
    rows.MoveFirst();
    auto* r = ui::SharedForm<documents::rapContracte>();
    r->setRowSource(std::make_shared<report::RecordsetSource>(rows));
    r->finish();
    // Without a second page the check below, that the column headings are not repeated there,
    // would have nothing to look at.
    ASSERT_GE(r->document().pageCount(), 2);
    const QString all = AllText(*r);
    EXPECT_FALSE(all.contains(QStringLiteral("BIBLIORAFT")));
    EXPECT_EQ(all.count(QStringLiteral("CONTRACTE ABONATI")), 1); // the heading on the first page only
    EXPECT_FALSE(PageTexts(r->document(), 1).contains(QStringLiteral("Denumire")));
    // Every row the grouped list prints, in the same order.
    const auto codes = [](const QString& text) {
        QStringList out;
        // Keeps only lines that are a customer code and nothing else: seven digits beginning with
        // 5. "5000001" is kept; "6000001", or a code with more text on its line, is not.
        for (const QString& line : text.split(u'\n'))
            if (QRegularExpression(QStringLiteral("^5\\d{6}$")).match(line).hasMatch()) out << line;
        return out;
    };
    EXPECT_EQ(codes(all), codes(AllText(*grouped)));
    EXPECT_TRUE(MatchesReference(PageTexts(r->document(), 0).join(u'\n'),
                                 QStringLiteral(KALVOR_DOCUMENTS_TESTS "/rapContracte_page1.txt"),
                                 galleryPath("rapContracte_page1.txt")));
    // This report was made here and not by the register, so the test disposes of it. The deletion
    // is carried out when TearDown() flushes the deferred ones.
    r->deleteLater();
}

TEST_F(Contracts, AContractEnteredTwicePrintsOnce)
{
    // The agents' list: one row is stored twice, alike in every listed column.
    const QString nr = Text(Local(QStringLiteral(
        "SELECT TOP 1 NrContract FROM Contracte WHERE COD BETWEEN 1000001 AND 4999999 "
        "GROUP BY NrContract HAVING Count(*) > 1")));
    // Guards the test itself: without a contract stored twice among the agents, a count of one
    // would prove nothing.
    ASSERT_FALSE(nr.isEmpty());
    report::Report* r = printList(1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(ReportTitle, QStringLiteral("AGENTI"));
    const QStringList lines = AllText(*r).split(u'\n');
    // Whole lines are compared, so a longer number that merely contains this one is not counted.
    EXPECT_EQ(lines.count(nr), 1);
}

// Adds the document viewer to the register fixture. Tests reach the viewer in two ways: scanned()
// uses the toolbar button, while doubleClick() on a register thumbnail chooses a file first. Both
// need open() and pick() beforehand.
class ArchiveViewer : public Contracts
{
protected:
    // A double-click on a thumbnail: its first click lands first, as a user's does.
    static void doubleClick(view::ThumbnailStrip* strip, int number)
    {
        // Takes the number as the strip reports it, from 1, and turns it into an item index from
        // 0.
        const QPoint at = strip->visualItemRect(strip->item(number - 1)).center();
        QTest::mouseClick(strip->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(strip->viewport(), Qt::LeftButton, {}, at);
    }
    void TearDown() override
    {
        // The viewer is closed before the register that opened it; the base class then closes the
        // rest and flushes the deletions.
        if (documents::frmArhivaDocumente* v = ui::ExistingForm<documents::frmArhivaDocumente>()) v->close();
        Contracts::TearDown();
    }
    // The viewer as the register's Scanate button opens it.
    documents::frmArhivaDocumente* scanned()
    {
        // Null when the button could not be clicked, and likewise when no viewer came up, so
        // callers assert on the result.
        if (!ClickToolButton(f->ctToolBar2, frmContracte::btnScanate)) return nullptr;
        documents::frmArhivaDocumente* v = ui::ExistingForm<documents::frmArhivaDocumente>();
        if (v) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(v));
        }
        return v;
    }
    void click(documents::frmArhivaDocumente* v, int button) { ASSERT_TRUE(ClickToolButton(v->ToolBar, button)); }
};

TEST_F(ArchiveViewer, WithoutAChosenThumbnailTheStripFillsAndTheViewStaysEmpty)
{
    open();
    pick(asoc(0));
    // The starting condition: picking a customer clears an earlier choice, and with one still set
    // the viewer would not open empty.
    ASSERT_FALSE(documents::ArchiveFileChosen);
    documents::frmArhivaDocumente* v = scanned();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->CaleArhiva, f->CaleArhiva);
    EXPECT_EQ(v->ImageKitThumb1->Count(), 3); // the PDF and the note are not listed
    EXPECT_EQ(v->lblMax->text(), QStringLiteral("/ 3"));
    EXPECT_FALSE(v->ImageKit1->HasPicture());
    EXPECT_TRUE(v->txtZoom->text().isEmpty());
    EXPECT_TRUE(v->txtPage->isReadOnly());
    EXPECT_TRUE(v->txtZoom->isReadOnly());
    // Each tool shows its caption beside a picture of its own.
    using V = documents::frmArhivaDocumente;
    const std::pair<int, const char*> tools[] = {
        {V::btnImprima, "Imprima"},           {V::btnMicsorare, "Micsorare"},
        {V::btnMarire, "Marire"},             {V::btnToataPagina, "Toata pagina"},
        {V::btnLatimePagina, "Latimea pagini"}, {V::btnAnterioara, "Pagina anterioara"},
        {V::btnUrmatoare, "Pagina urmatoare"},
    };
    QList<QImage> pictures;
    for (const auto& [button, caption] : tools) {
        auto* b = qobject_cast<QToolButton*>(v->ToolBar->widgetForAction(v->ToolBar->Button(button)));
        ASSERT_NE(b, nullptr) << caption;
        EXPECT_EQ(b->text(), QString::fromLatin1(caption));
        EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonTextBesideIcon) << caption;
        // The button must be wider than its caption, or the text would be cut off.
        EXPECT_GT(b->width(), b->fontMetrics().horizontalAdvance(b->text())) << caption;
        const QImage picture = b->icon().pixmap(16, 16).toImage();
        EXPECT_FALSE(picture.isNull()) << caption;
        // Images are compared by their pixels, so two tools with the same icon fail even if it was
        // loaded twice.
        EXPECT_FALSE(pictures.contains(picture)) << caption;
        pictures << picture;
    }
}

TEST_F(ArchiveViewer, OpensTheChosenPageAndPagesThroughTheFolder)
{
    open();
    pick(asoc(6));
    view::ThumbnailStrip* strip = f->ImageKitThumb1;
    ASSERT_EQ(strip->Count(), 7);
    // The page number goes from 2 to 3, back to 2 and 1, and then stays at 1 on a further step
    // back.
    doubleClick(strip, 2);
    documents::frmArhivaDocumente* v = ui::ExistingForm<documents::frmArhivaDocumente>();
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(v));
    EXPECT_TRUE(v->ImageKit1->HasPicture());
    EXPECT_EQ(documents::ArchivePageIndex, 2);
    click(v, documents::frmArhivaDocumente::btnUrmatoare);
    EXPECT_EQ(v->txtPage->text(), QStringLiteral("3"));
    EXPECT_EQ(documents::ArchivePageIndex, 3);
    click(v, documents::frmArhivaDocumente::btnAnterioara);
    click(v, documents::frmArhivaDocumente::btnAnterioara);
    EXPECT_EQ(v->txtPage->text(), QStringLiteral("1"));
    click(v, documents::frmArhivaDocumente::btnAnterioara); // before the first: nothing
    EXPECT_EQ(documents::ArchivePageIndex, 1);
    EXPECT_TRUE(v->ImageKit1->HasPicture());
    EXPECT_TRUE(v->ImageKit1->hasFocus());
    v->ImageKitThumb1->FinishThumbnails(); // the picture shows every tile read
    v->grab().save(galleryPath("frmArhivaDocumente.png"));
}

TEST_F(ArchiveViewer, ZoomStepsStopAtTheirBoundsWithoutRedrawing)
{
    open();
    pick(asoc(0));
    view::ThumbnailStrip* strip = f->ImageKitThumb1;
    doubleClick(strip, 1);
    documents::frmArhivaDocumente* v = ui::ExistingForm<documents::frmArhivaDocumente>();
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(v));
    // The text expected in the zoom box: the factor is rounded to two decimals, then shown as a
    // percentage, so 0.4567 becomes 0.46 and "46%".
    const auto shown = [v] { return QString::number(qRound(CDbl(Round(Variant(v->ImageKit1->ZoomFactor()), 2)) * 100)) + u'%'; };
    // A fit shows the viewer's own factor.
    click(v, documents::frmArhivaDocumente::btnToataPagina);
    EXPECT_EQ(v->txtZoom->text(), shown());
    // Down until a step would pass 0.1: the bound is stored, the view stays.
    double view = v->ImageKit1->ZoomFactor();
    // Steps down while another 0.1 still leaves at least 0.1. The 1e-9 absorbs the error that
    // repeated subtraction builds up, and 60 ends the loop should the zoom stop moving. From 0.46
    // it goes to 0.36, 0.26 and 0.16 and stops there.
    for (int i = 0; i < 60 && v->ImageKit1->ZoomFactor() - 0.1 >= 0.1 - 1e-9; ++i)
        click(v, documents::frmArhivaDocumente::btnMicsorare);
    view = v->ImageKit1->ZoomFactor();
    const QString text = v->txtZoom->text();
    click(v, documents::frmArhivaDocumente::btnMicsorare);
    // FactorZoom and the factor on screen part here: with the view at 0.16, say, the stored value
    // becomes 0.1. The next step up therefore gives 0.2 and not 0.26.
    EXPECT_DOUBLE_EQ(v->FactorZoom, 0.1);
    EXPECT_DOUBLE_EQ(v->ImageKit1->ZoomFactor(), view);
    EXPECT_EQ(v->txtZoom->text(), text);
    click(v, documents::frmArhivaDocumente::btnMarire); // from the stored bound
    EXPECT_NEAR(v->ImageKit1->ZoomFactor(), 0.2, 1e-6);
    EXPECT_EQ(v->txtZoom->text(), QStringLiteral("20%"));
    // Up to 5.0: a further step redraws nothing.
    for (int i = 0; i < 60 && v->ImageKit1->ZoomFactor() + 0.1 <= 5.0 + 1e-9; ++i)
        click(v, documents::frmArhivaDocumente::btnMarire);
    view = v->ImageKit1->ZoomFactor();
    click(v, documents::frmArhivaDocumente::btnMarire);
    // The bound is stored as it is and not reached by adding, so it can be compared closely, while
    // the stepped factors are given a tolerance.
    EXPECT_DOUBLE_EQ(v->FactorZoom, 5.0);
    EXPECT_DOUBLE_EQ(v->ImageKit1->ZoomFactor(), view);
    // Ctrl with - over the view steps down as the button does.
    v->ImageKit1->canvas()->setFocus();
    QTest::keyClick(v->ImageKit1->canvas(), Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_NEAR(v->ImageKit1->ZoomFactor(), 4.9, 1e-6);
}

TEST_F(ArchiveViewer, PrintsThePictureAtTheTopLeftOfAnA4Box)
{
    QTemporaryDir dir;
    open();
    pick(asoc(0));
    view::ThumbnailStrip* strip = f->ImageKitThumb1;
    // Nothing shown: one blank page.
    ASSERT_TRUE(ClickToolButton(f->ctToolBar2, frmContracte::btnScanate));
    documents::frmArhivaDocumente* v = ui::ExistingForm<documents::frmArhivaDocumente>();
    ASSERT_NE(v, nullptr);
    // The user accepts the print dialog with a PDF printer.
    int dialogs = 0;
    QString file;
    // Stands in for the print dialog, which would otherwise wait for a user. It holds file and v
    // by reference, so it sees the file name set for each print and the second viewer opened
    // further down.
    const view::PrinterChooser before = view::SetPrinterChooser([&](QPrinter& printer, int pages, QWidget* parent) {
        ++dialogs;
        EXPECT_EQ(pages, 1);
        EXPECT_EQ(parent, v);
        EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        return true;
    });
    // Puts the former chooser back on the way out, also when an assertion or the skip ends the
    // test early. Left in place, the lambda would refer to variables that no longer exist.
    struct Restore {
        view::PrinterChooser c;
        ~Restore() { view::SetPrinterChooser(c); }
    } restore{before};
    const auto print = [&](const QString& name) {
        file = dir.filePath(name + QStringLiteral(".pdf"));
        const int was = dialogs;
        EXPECT_TRUE(ClickToolButton(v->ToolBar, documents::frmArhivaDocumente::btnImprima));
        // Each click on print must ask once for a printer.
        EXPECT_EQ(dialogs, was + 1);
        // At 20 dots per inch an A4 page is only about 165 by 234 pixels, enough to find large
        // marks. The tool adds the page number to the name, so page one is read from "-1.png".
        RunTool(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-png"), file, dir.filePath(name)});
        return QImage(dir.filePath(name + QStringLiteral("-1.png")));
    };
    const QImage blank = print(QStringLiteral("blank"));
    // The skip comes after the first print, so the checks on the dialog, the page count and the
    // paper size still run where the tool is not installed.
    KALVOR_SKIP_WITHOUT_TOOL("pdftoppm");
    ASSERT_FALSE(blank.isNull());
    // A second image would mean that the PDF had more than one page.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("blank-2.png"))));
    for (int y = 0; y < blank.height(); y += 7)
        for (int x = 0; x < blank.width(); x += 7)
            ASSERT_EQ(blank.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
    // The empty viewer is closed first, so that the double-click below opens a new one on the
    // chosen page.
    v->close();
    QApplication::processEvents();

    doubleClick(strip, 1);
    v = ui::ExistingForm<documents::frmArhivaDocumente>();
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(v->ImageKit1->HasPicture());
    const QImage page = print(QStringLiteral("page"));
    ASSERT_FALSE(page.isNull());
    // The scanned page (an A4 sheet too) fills the box from the top left: its
    // dark heading bar and its red page mark stand where they stand on the scan.
    const auto at = [&](int x, int y) { return page.pixelColor(page.width() * x / 595, page.height() * y / 842); };
    EXPECT_LT(at(150, 62).lightness(), 128);
    EXPECT_GT(at(410, 62).red(), 150);
    // White has a high red value too; the low green is what shows that the mark is red and not
    // bare paper.
    EXPECT_LT(at(410, 62).green(), 100);
    EXPECT_GT(at(560, 20).lightness(), 240);
}

} // namespace
} // namespace kalvor::test
