// The web-platform account viewer against the private MariaDB server that the
// ctest fixture starts with the demo's platform data (its port and folder in
// KALVOR_PLATFORM_PORT and KALVOR_PLATFORM_DIR, the driver in the folder's
// own odbcinst.ini). Each test program adds the
// same few accounts of its own through the server's client: a name with an
// apostrophe and a backslash, without contact data or documents, and one
// with a 2023 document, a recent one, a name of two parts and a Null name.
#include "masterdata/frmPlatformaNom.h"
#include "tests/masterdata/masterdatafixture.h"

#include "app/ribbonCommands.h"
#include "app/modUsers.h"
#include "demo/demo.h"
#include "platform/db/recordset.h"
#include "platform/db/sqlliteral.h"
#include "platform/sys/vbruntime.h"
#include "platform/sys/winpath.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/eventpump.h"
#include "tests/app/ribbonfixture.h"
#include "tests/common/handon.h"
#include "tests/common/tools.h"
#include "tests/screens/textfit.h"

#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

namespace kalvor::masterdata
{
// CommandOpensTheWindowForEveryDemoUser calls this before it expects command 40011 to have a form.
void Register();
}

namespace kalvor::test
{
namespace
{

using masterdata::frmPlatformaNom;

// One apostrophe and, in the text itself, one backslash: the two characters that need escaping in
// a MySQL literal. The set-up therefore passes the name through MySqlQuote.
const QString kOddName = QStringLiteral("ATELIER D'ARTA \\ NORD");
// The prefix and the first four digits of the date choose the archive folder: citiri and 20230315
// give Uploads\2023\citiri. The set-up writes a file for this name.
const QString kArchivedName = QStringLiteral("citiri_9900002_20230315_1.pdf");
// The latest upload of its account, so it is the current document when the account opens. The
// set-up writes no file for it, which makes its download report that it is not archived yet.
const QString kRecentName = QStringLiteral("citiri_9900002_20261119_2.pdf");

// Kept as a constant because ServerNotAnsweringGivesTheBoxAndAnEmptyWindow writes another port and
// must put this one back.
const QString kPort = QStringLiteral(KALVOR_PLATFORM_PORT);

// What the tests need and is not installed, empty when all is: the server
// (in an sbin folder a user's PATH may lack), its client, and the driver
// found when the build was configured.
QString NotInstalled()
{
    if (ToolPath(QStringLiteral("mariadbd")).isEmpty() &&
        QStandardPaths::findExecutable(QStringLiteral("mariadbd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin")})
            .isEmpty())
        return QStringLiteral("mariadbd (mariadb-server)");
    // Only the first thing missing is named: SetUp puts this text in front of " is not installed".
    if (ToolPath(QStringLiteral("mariadb")).isEmpty()) return QStringLiteral("mariadb (mariadb-client)");
    // Empty when the build found no driver. A path that was found then but no longer exists counts
    // as missing too.
    const QString driver = QStringLiteral(KALVOR_PLATFORM_DRIVER);
    if (driver.isEmpty() || !QFile::exists(driver)) return QStringLiteral("the MariaDB ODBC driver (odbc-mariadb)");
    return {};
}

// Runs SQL on the platform's database as the server's administrator; the
// client's complaint, empty when it ran.
QString RunSql(const QString& sql)
{
    // The SQL goes in through standard input, so one call can hold several statements. In this
    // mode the client stops at the first statement that fails and exits with a code other than 0.
    // --no-defaults has to be the first option and keeps a user's own option files from changing
    // the run.
    QProcess client;
    client.start(QStringLiteral("mariadb"),
                 {QStringLiteral("--no-defaults"),
                  QStringLiteral("--socket=" KALVOR_PLATFORM_DIR "/server/mariadb.sock"),
                  QStringLiteral("--user=root"), QStringLiteral("nordalis_kalvor")});
    if (!client.waitForStarted()) return QStringLiteral("mariadb does not start");
    client.write(sql.toUtf8());
    // The end of the input tells the client that the SQL is complete. Without it the client would
    // wait for more, and the call would run into the 30 second limit below.
    client.closeWriteChannel();
    // A client still running after 30 seconds is given up; the QProcess kills it when it goes out
    // of scope.
    if (!client.waitForFinished(30000)) return QStringLiteral("mariadb does not end");
    if (client.exitCode() != 0) return QString::fromUtf8(client.readAllStandardError());
    return {};
}

// Prepares the server rows, the ini values and the archived file once for the whole suite, and
// gives the tests their helpers for opening the window, logging in, and reading or moving its
// lists. The tests share the server's rows and the ini file, so a test that changes an ini value
// writes the old one back.
class PlatformViewer : public LookupDialogs
{
protected:
    static void SetUpTestSuite()
    {
        LookupDialogs::SetUpTestSuite();
        LocalDb = openLocal();
        s_notInstalled = NotInstalled();
        // Leaves s_setupError empty, so SetUp skips the tests instead of failing them.
        if (!s_notInstalled.isEmpty()) return;
        // unixODBC looks for odbcinst.ini in the folder this variable names, so it is set before a
        // test opens the window and connects through the driver.
        qputenv("ODBCSYSINI", KALVOR_PLATFORM_DIR "/odbc");
        // The window takes the port from the ini file. In the SQL that follows, %1 stands without
        // quotes because MySqlQuote adds them, while %2 and %3 stand between quotes of their own.
        // One arg call fills all three, so a percent sign inside one name cannot be taken for the
        // place of another.
        WriteIniValue(QStringLiteral("Platforma"), QStringLiteral("Port"), kPort);
        // INSERT IGNORE: every test process adds the same rows, some at once.
        s_setupError = RunSql(QStringLiteral(
                   "INSERT IGNORE INTO conturi (id, cod, tip, Denumire, `user`, parola, creat) VALUES "
                   "(990001, 9900001, 'privat', %1, 'atelier1', 'pa''ss\\\\1', '2024-01-05 10:00:00'),"
                   "(990002, 9900002, 'privat', 'ARHIVA PROBA SRL', 'arhiva2', 'secret2', '2022-02-01 09:00:00');"
                   "INSERT IGNORE INTO date_contact (cod, EMAIL, contact, telefon, cif, banca, cont, adresa, plic) VALUES "
                   "(9900002, 'arhiva@exemplu.ro', 'POP ANA', '0722000111', 'RO123', 'BRD', 'RO49BRD1', "
                   "'STR. MARE 1', NULL);"
                   "INSERT IGNORE INTO incarcari (id, cod, tip, luna, numepdf, marime, stare, incarcat) VALUES "
                   "(990001, 9900002, 'citire', '2023-03', '%2', 100, 'arhivat', '2023-03-15 10:42:07'),"
                   "(990002, 9900002, 'citire', '2026-11', '%3', 100, 'nou', '2026-11-19 08:05:00'),"
                   "(990003, 9900002, 'citire', '2025-01', 'scan.pdf', 100, 'nou', '2025-01-10 12:00:00'),"
                   "(990004, 9900002, 'citire', '2025-01', NULL, 100, 'nou', '2025-01-09 12:00:00');")
                   .arg(db::MySqlQuote(kOddName), kArchivedName, kRecentName));
        // The share path that ArchivePath gives for kArchivedName while the ini file names
        // localhost as the server. MapPath turns it into the local folder where the download finds
        // the file.
        const QString dir = QStringLiteral("\\\\localhost\\facturi\\Uploads\\2023\\citiri\\");
        QDir().mkpath(sys::MapPath(dir));
        QFile pdf(sys::MapPath(dir + kArchivedName));
        // The message is appended, so a complaint from the SQL stays readable beside it. A short
        // write counts as a failure as well.
        if (!pdf.open(QIODevice::WriteOnly) || pdf.write(ArchivedBytes()) != ArchivedBytes().size())
            s_setupError += QStringLiteral("the archived copy cannot be written");
    }
    // A failed set-up fails every test (gtest would only skip them).
    void SetUp() override
    {
        if (!s_notInstalled.isEmpty()) GTEST_SKIP() << s_notInstalled.toStdString() << " is not installed";
        ASSERT_TRUE(s_setupError.isEmpty()) << s_setupError.toStdString();
    }
    // Static because SetUpTestSuite fills both texts once, before the first test, and SetUp reads
    // them again for each one.
    static inline QString s_setupError;
    static inline QString s_notInstalled;
    static void TearDownTestSuite()
    {
        // The connection is closed and the handle emptied before the base class clears up, in the
        // reverse order of the set-up.
        LocalDb.Close();
        LocalDb = db::Database();
        LookupDialogs::TearDownTestSuite();
    }
    // 17 bytes of text and 3000 bytes of A7, which is not valid UTF-8 on its own. A copy that
    // passed through a text conversion would come out different, and the download test compares
    // all 3017 bytes.
    static QByteArray ArchivedBytes() { return QByteArray("%PDF-1.4\n% proba\n") + QByteArray(3000, '\xA7'); }

    // The result is a QPointer because the window can be deleted after it closes; the pointer then
    // turns null instead of dangling. A window that does not appear is recorded as a failure, but
    // the test goes on.
    QPointer<frmPlatformaNom> open()
    {
        auto* f = new frmPlatformaNom;
        f->Run();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
        return f;
    }
    // Sets the two globals and checks nothing. They keep their values after the test, and the
    // window has to be opened after this call to open under that user.
    static void LogIn(const char* user, const char* password)
    {
        CurrentUserName = QString::fromLatin1(user);
        CurrentUserPassword = QString::fromLatin1(password);
    }
    static QString cell(ui::DataGrid* g, int row, int col) { return g->TextMatrix(row, col); }
    // Reads the control's current row. A Null becomes an empty string, which is how pickDocument
    // finds the document without a name.
    static QString field(ui::DataControl* c, const char* name)
    {
        const Variant v = c->Recordset()(QString::fromLatin1(name)).Value();
        return v.isNull() ? QString() : CStr(v);
    }
    // The captions of the visible columns from left to right, read from header row 0. Column 0 is
    // left out.
    static QStringList shown(ui::DataGrid* g)
    {
        QStringList out;
        for (int c = 1; c < g->Cols(); ++c)
            if (!g->ColHidden(c)) out << g->TextMatrix(0, c);
        return out;
    }
    // Finds a customer with the find box (name order).
    static void pick(frmPlatformaNom* f, const QString& name)
    {
        // Works only while the name order is chosen, since in code order the box searches the
        // codes. The ASSERT below ends this helper alone; the calling test carries on after it.
        f->txtFind->setText(name);
        QApplication::processEvents();
        ASSERT_EQ(field(f->DataControl, "Denumire"), name);
    }
    // Makes the document of that name current.
    static void pickDocument(frmPlatformaNom* f, const QString& name)
    {
        // rs shares its position with the control's own recordset, so the loop can move rs and
        // read the name through field(). The end is tested before the name because there is no row
        // to read there. A name that is not found leaves the recordset at its end.
        db::Recordset rs = f->DataUpload->Recordset();
        rs.MoveFirst();
        while (!rs.IsEOF() && field(f->DataUpload, "numepdf") != name) rs.MoveNext();
        QApplication::processEvents();
    }
};

TEST_F(PlatformViewer, ListsTheAccountsInNameAndInCodeOrderWithTheFindColumnOfEach)
{
    QPointer<frmPlatformaNom> f = open();
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().value(0).text.toStdString();
    ui::DataGrid* g = f->msGrid;
    // Makes sure the order checks below have enough rows to compare; on an almost empty list they
    // would pass without testing anything.
    ASSERT_GT(g->Rows(), 50);
    EXPECT_EQ(shown(g), (QStringList{QStringLiteral("cod"), QStringLiteral("Denumire")}));
    // Twips at 15 to a pixel.
    EXPECT_NEAR(g->ColWidth(2), 1000, 15);
    // The tolerance is one pixel, since a width is a whole number of pixels: 3500 twips are 233.3
    // pixels, and 233 pixels read back as 3495.
    EXPECT_NEAR(g->ColWidth(4), 3500, 15);
    EXPECT_NEAR(g->ColWidth(0), 500, 15);
    // Starts at 2 because row 0 is the header and row 1 has no account before it. Equal names may
    // stand side by side, and upper and lower case sort alike.
    for (int r = 2; r < g->Rows(); ++r)
        ASSERT_LE(cell(g, r - 1, 4).toUpper(), cell(g, r, 4).toUpper()) << r;
    // Kept to show that changing the order neither loses nor adds an account.
    const int rows = g->Rows();

    f->optFind[1]->click();
    QApplication::processEvents();
    ASSERT_EQ(g->Rows(), rows);
    // Compared as numbers and strictly, so a code listed twice fails here, unlike a repeated name
    // above.
    for (int r = 2; r < g->Rows(); ++r)
        ASSERT_LT(cell(g, r - 1, 2).toLongLong(), cell(g, r, 2).toLongLong()) << r;
    // The find box now searches the codes.
    f->txtFind->setText(QStringLiteral("99000"));
    QApplication::processEvents();
    // 99000 begins both 9900001 and 9900002; in code order the first of them is found.
    EXPECT_EQ(field(f->DataControl, "cod"), QStringLiteral("9900001"));
    EXPECT_EQ(CurrentCode, 9900001.0);
    EXPECT_EQ(f->lblTitlu->text(), kOddName);

    // Going back to the name order empties the find box and returns to the first account, so the
    // code typed before is not searched among the names.
    f->optFind[0]->click();
    QApplication::processEvents();
    EXPECT_TRUE(f->txtFind->text().isEmpty());
    EXPECT_EQ(g->Row(), 1);
    // Lower case and only the beginning of the name: this must still find ARHIVA PROBA SRL.
    f->txtFind->setText(QStringLiteral("arhiva p"));
    QApplication::processEvents();
    EXPECT_EQ(field(f->DataControl, "cod"), QStringLiteral("9900002"));
    f->close();
}

TEST_F(PlatformViewer, FindBoxKeysMoveThroughTheList)
{
    QPointer<frmPlatformaNom> f = open();
    db::Recordset rs = f->DataControl->Recordset();
    // AbsolutePosition counts from 0, so the last row is one less than the number of records.
    const long last = rs.RecordCount() - 1;
    struct Step {
        Qt::Key key;
        long position; // expected, -1: the last
    };
    // Each step starts where the one before it ended. Page Down goes 15 rows, from 1 to 16, and
    // Page Up comes back to 1. The next Page Up stops at 0 instead of going to -14, and Down and
    // Page Down on the last row stay there.
    const Step steps[] = {{Qt::Key_Home, 0},   {Qt::Key_Down, 1},   {Qt::Key_Down, 2},     {Qt::Key_Up, 1},  {Qt::Key_PageDown, 16},
                          {Qt::Key_PageUp, 1}, {Qt::Key_PageUp, 0},   {Qt::Key_Up, 0},  {Qt::Key_End, -1},
                          {Qt::Key_Down, -1},  {Qt::Key_PageDown, -1}, {Qt::Key_Home, 0}};
    // Gives the first Home some text to clear. The later steps start with an empty box and check
    // that it stays empty.
    f->txtFind->setText(QStringLiteral("a"));
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        QTest::keyClick(f->txtFind, s.key);
        EXPECT_EQ(rs.AbsolutePosition(), s.position < 0 ? last : s.position);
        // Up and Down are left out: nothing is expected here of the text after them.
        if (s.key != Qt::Key_Down && s.key != Qt::Key_Up) {
            EXPECT_TRUE(f->txtFind->text().isEmpty());
        }
    }
    // The boxes follow the row the keys reach.
    EXPECT_EQ(f->txtDate[10]->text(), field(f->DataControl, "user"));
    EXPECT_EQ(CurrentCode, CDbl(rs("cod").Value()));
    QTest::keyClick(f->txtFind, Qt::Key_Escape);
    // A deferred deletion waits for the event loop, so it is carried out by hand here. The check
    // accepts a window that is deleted as well as one that is only hidden.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.isNull() || !f->isVisible());
}

// Keys and clicks that reach the window while it waits for the platform's
// server: posted now, they arrive inside the window's own event runs, as the
// window system hands over what the user typed meanwhile, and act in order
// once each load is done.
void PostKeys(QWidget* w, const QString& text)
{
    // Qt owns the posted events and deletes them. The character's code serves as the key code,
    // which is right for the digits typed here: '5' is 0x35, the value of Qt::Key_5.
    for (const QChar c : text) {
        QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, c.unicode(), Qt::NoModifier, QString(c)));
        QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyRelease, c.unicode(), Qt::NoModifier, QString(c)));
    }
}
void PostKey(QWidget* w, Qt::Key key)
{
    // These events carry no text, which suits keys such as Home or Down that write nothing in the
    // box.
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
}
void PostClick(ui::DataGrid* g, int row)
{
    // The header is not one of the view's rows, so grid row 3 is view row 2. The point is worked
    // out when the click is posted: the row has to be in sight, and the grid must not scroll
    // before the click is handled.
    const QPoint at(g->columnViewportPosition(2) + 5, g->rowViewportPosition(row - 1) + 3);
    // The last button argument gives the buttons still held after the event: the left one at the
    // press, none at the release.
    for (const QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(g->viewport(),
                                    new QMouseEvent(t, at, g->viewport()->mapToGlobal(at), Qt::LeftButton,
                                                    t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                    Qt::NoModifier));
}

QString Text(const Variant& v) { return v.isNull() || v.isEmpty() ? QString() : CStr(v); }

// The account panel shows the row the customer list stands on, each part
// checked against the platform's own answer for that customer.
void ExpectPanelOfListRow(frmPlatformaNom* f, const QString& code)
{
    // The list's current row says what the panel must show. The ASSERT ends the helper when the
    // list stands on another code, because the comparisons after it would then all concern the
    // wrong customer.
    const db::Recordset row = f->DataControl->Recordset();
    ASSERT_EQ(Text(row(QStringLiteral("cod")).Value()), code);
    EXPECT_EQ(f->lblTitlu->text(), Text(row(QStringLiteral("Denumire")).Value()));
    EXPECT_EQ(f->txtDate[10]->text(), Text(row(QStringLiteral("user")).Value()));
    // Holds only under an administrator's login, which both callers set before they open the
    // window; other users get the masked text.
    EXPECT_EQ(f->txtDate[8]->text(), Text(row(QStringLiteral("parola")).Value()));
    EXPECT_EQ(CurrentCode, code.toDouble());

    // Asked over the window's own connection, so the window must be open. The pass-through option
    // hands the CALL to the server as written.
    db::Recordset info = PlatformDb.OpenRecordset(QStringLiteral("CALL loadNomInfo(") + code + u')',
                                                  db::dbOpenSnapshot, db::dbSQLPassThrough);
    // The box numbers and the fields they show. Boxes 8, 9 and 10 hold the password, the current
    // document and the user name and are checked apart. An account without a contact row, such as
    // 9900001, gives no record, and its eight boxes must be empty.
    const std::pair<int, const char*> contact[] = {{0, "EMAIL"}, {1, "contact"}, {2, "telefon"}, {3, "cif"},
                                                   {4, "banca"}, {5, "cont"},    {6, "adresa"},  {7, "plic"}};
    for (const auto& c : contact)
        EXPECT_EQ(f->txtDate[std::size_t(c.first)]->text(),
                  info.IsEOF() ? QString() : Text(info(QString::fromLatin1(c.second)).Value()))
            << c.second;
    info.Close();

    db::Recordset documents = PlatformDb.OpenRecordset(QStringLiteral("CALL loadNomUpload(") + code + u')',
                                                       db::dbOpenSnapshot, db::dbSQLPassThrough);
    QStringList expected, listed;
    for (; !documents.IsEOF(); documents.MoveNext()) expected << Text(documents(QStringLiteral("numepdf")).Value());
    documents.Close();
    // Column 5 holds the document names, and row 0 is the header. The order is compared too, and a
    // Null name is an empty text on both sides.
    for (int r = 1; r < f->msDataGrid->Rows(); ++r) listed << f->msDataGrid->TextMatrix(r, 5);
    EXPECT_EQ(listed, expected);
    // value(0) is empty when there are no documents, so the box must then be empty as well.
    EXPECT_EQ(f->txtDate[9]->text(), expected.value(0));
}

// Codes typed in the find box faster than the server answers: each key
// that moves the list arrives while the row before it is still loading.
TEST_F(PlatformViewer, CodesTypedAheadShowTheAccountTheListStandsOn)
{
    LogIn("admin", "kalvor");
    QPointer<frmPlatformaNom> f = open();
    // In code order the find box searches the codes, which this test types.
    f->optFind[1]->click();
    QApplication::processEvents();
    f->txtFind->setFocus();
    // The codes jump forwards and backwards through the list, so a row left over from the search
    // before would show. The last two go from an account with documents straight to one without
    // any.
    const char* const codes[] = {"5000031", "5000045", "5000016", "5000030", "5000002", "9900002", "9900001"};
    for (const char* code : codes) {
        SCOPED_TRACE(code);
        // The old code is removed and the events are run before the new keys are posted, so the
        // search starts from an empty box each time.
        f->txtFind->clear();
        QApplication::processEvents();
        PostKeys(f->txtFind, QString::fromLatin1(code));
        test::HandOnHeldInput();
        EXPECT_EQ(f->txtFind->text(), QString::fromLatin1(code));
        ExpectPanelOfListRow(f, QString::fromLatin1(code));
        // The row found is the one in sight, not one an older search scrolled to.
        const QRect shown = f->msGrid->visualRect(f->msGrid->currentIndex());
        // The middle of the row is tested, so a row partly cut off at the grid's edge still counts
        // as in sight.
        EXPECT_TRUE(f->msGrid->viewport()->rect().contains(shown.center()))
            << "row " << f->msGrid->Row() << ", top row " << f->msGrid->TopRow();
    }
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().value(0).text.toStdString();
    f->close();
    LogIn("", "");
}

// A click on a row, and a second click or a key before its account has
// loaded.
TEST_F(PlatformViewer, ClickThenClickOrKeyShowsTheLastRowChosen)
{
    LogIn("admin", "kalvor");
    QPointer<frmPlatformaNom> f = open();
    f->optFind[1]->click();
    QApplication::processEvents();
    struct Case {
        int click;   // grid row
        int second;  // a second click there, or -1
        Qt::Key key; // else this key in the find box
        int shown;   // the grid row whose account shows
    };
    // A key counts from the row just clicked, not from the one loaded last: a click on row 2 and
    // then Down must show row 3. Key_unknown only fills the place where a second click is given.
    const Case cases[] = {
        {3, 2, Qt::Key_unknown, 2}, {2, 4, Qt::Key_unknown, 4}, {2, -1, Qt::Key_Down, 3},
        {4, -1, Qt::Key_Up, 3},     {3, -1, Qt::Key_Home, 1},
    };
    for (const Case& c : cases) {
        // Shows the case as one number: 32 is a click on row 3 and then on row 2, while 19 is a
        // click on row 2 followed by a key, since 2 * 10 - 1 = 19.
        SCOPED_TRACE(c.click * 10 + c.second);
        // The list at its start, the first rows in sight, read by the user.
        QTest::keyClick(f->txtFind, Qt::Key_Home);
        // PostClick computes its points from the rows in sight, so the list must stand at its top
        // before the clicks on rows 2 to 4.
        ASSERT_EQ(f->msGrid->TopRow(), 1);
        QTest::qWait(ui::kReadingMs + 50);
        PostClick(f->msGrid, c.click);
        if (c.second >= 0) PostClick(f->msGrid, c.second);
        else PostKey(f->txtFind, c.key);
        test::HandOnHeldInput();
        EXPECT_EQ(f->msGrid->Row(), c.shown);
        ExpectPanelOfListRow(f, f->msGrid->TextMatrix(c.shown, 2));
    }
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().value(0).text.toStdString();
    f->close();
    LogIn("", "");
}

// A customer whose data the server cannot give shows nothing of the one
// shown before it.
TEST_F(PlatformViewer, FailedLoadLeavesNoDataOfTheCustomerBefore)
{
    LogIn("admin", "kalvor");
    QPointer<frmPlatformaNom> f = open();
    pick(f, QStringLiteral("ARHIVA PROBA SRL"));
    // Makes sure there is contact data and a document that could be left over.
    ASSERT_FALSE(f->txtDate[0]->text().isEmpty());
    ASSERT_GT(f->msDataGrid->Rows(), 1);
    // The copy holds the connection while PlatformDb is emptied. The loads of one key press then
    // fail, although the customer list is already in memory and can still move.
    const db::Database platform = PlatformDb;
    PlatformDb = db::Database();
    f->txtFind->setFocus();
    QTest::keyClick(f->txtFind, Qt::Key_Down);
    PlatformDb = platform;
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Eroare"));
    // The title comes from the list's own row, so it names the new customer even though the rest
    // could not be loaded.
    EXPECT_EQ(f->lblTitlu->text(), field(f->DataControl, "Denumire"));
    EXPECT_NE(f->lblTitlu->text(), QStringLiteral("ARHIVA PROBA SRL"));
    // Also covers the user name and the password, which the list's row could still supply: after a
    // failed load they stay empty too.
    for (std::size_t i = 0; i < f->txtDate.size(); ++i) EXPECT_TRUE(f->txtDate[i]->text().isEmpty()) << i;
    EXPECT_LE(f->msDataGrid->Rows(), 1);
    EXPECT_FALSE(f->cmdDescarca->isEnabled());
    EXPECT_TRUE(f->ArchivePath().isEmpty());
    // Emptied so that the last check shows that loading the next customer brought no new box.
    boxes.clear();
    // The next customer loads again.
    QTest::keyClick(f->txtFind, Qt::Key_Up);
    EXPECT_EQ(f->txtDate[0]->text(), QStringLiteral("arhiva@exemplu.ro"));
    EXPECT_TRUE(boxes.boxes().isEmpty());
    f->close();
    LogIn("", "");
}

TEST_F(PlatformViewer, FilterFindsTheTextAsTyped)
{
    QPointer<frmPlatformaNom> f = open();
    struct Case {
        QString filter;
        QStringList codes;
    };
    // The text may stand anywhere in the name, in upper or lower case. A percent sign, a quote or
    // a backslash is searched for as itself. The last case finds nothing because the odd name has
    // both characters but no backslash directly before an apostrophe.
    const Case cases[] = {
        {QStringLiteral("d'arta \\ n"), {QStringLiteral("9900001")}},
        {QStringLiteral("D'ARTA \\"), {QStringLiteral("9900001")}},
        {QStringLiteral("PROBA SRL"), {QStringLiteral("9900002")}},
        {QStringLiteral("ART%"), {}},     // no wild cards
        {QStringLiteral("') OR 1=1 -- "), {}},
        {QStringLiteral("\\'"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter.toStdString());
        f->txtInput->setText(c.filter);
        f->cmdCaut->click();
        QApplication::processEvents();
        QStringList codes;
        for (int r = 1; r < f->msGrid->Rows(); ++r) codes << cell(f->msGrid, r, 2);
        EXPECT_EQ(codes, c.codes);
    }
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().value(0).text.toStdString();

    // A call the server refuses is told once; the list stays.
    f->txtInput->setText(QStringLiteral("PROBA SRL"));
    // Brings the list down to one account first, so the check after the refused call can recognise
    // the list that stayed: the header and one row, 2 in all.
    f->cmdCaut->click();
    f->txtInput->setText(QString(300, u'x'));
    f->cmdCaut->click();
    QApplication::processEvents();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Eroare"));
    // Keeps only the icon part of the style. vbCritical is 16, and a button choice such as
    // vbOKCancel adds 1: 17 & 0xF0 is 16 again.
    EXPECT_EQ(boxes.boxes()[0].style & 0xF0, vbCritical);
    EXPECT_EQ(f->msGrid->Rows(), 2);
    EXPECT_EQ(field(f->DataControl, "cod"), QStringLiteral("9900002"));
    f->close();
}

TEST_F(PlatformViewer, AccountWithoutContactDataOrDocuments)
{
    LogIn("admin", "kalvor");
    QPointer<frmPlatformaNom> f = open();
    // An account with data comes first, so anything of it left in the boxes would show after the
    // change to the empty account.
    pick(f, QStringLiteral("ARHIVA PROBA SRL"));
    EXPECT_EQ(f->txtDate[0]->text(), QStringLiteral("arhiva@exemplu.ro"));
    EXPECT_TRUE(f->cmdDescarca->isEnabled());

    pick(f, kOddName);
    EXPECT_EQ(f->lblTitlu->text(), kOddName);
    EXPECT_EQ(CurrentCode, 9900001.0);
    for (int i = 0; i <= 7; ++i) EXPECT_TRUE(f->txtDate[std::size_t(i)]->text().isEmpty()) << i;
    EXPECT_EQ(f->txtDate[10]->text(), QStringLiteral("atelier1"));
    // The four backslashes in the set-up's C++ text are two in the SQL and one in the table; the
    // doubled apostrophe is a single one there.
    EXPECT_EQ(f->txtDate[8]->text(), QStringLiteral("pa'ss\\1"));
    EXPECT_TRUE(f->txtDate[9]->text().isEmpty());
    // The header alone. Without a document there is nothing to download, so the button is off and
    // the path empty.
    EXPECT_EQ(f->msDataGrid->Rows(), 1);
    EXPECT_FALSE(f->cmdDescarca->isEnabled());
    EXPECT_TRUE(f->ArchivePath().isEmpty());
    EXPECT_TRUE(boxes.boxes().isEmpty());
    f->close();
    LogIn("", "");
}

// Only a holder of the administrators' right reads the customers' passwords.
TEST_F(PlatformViewer, PasswordsShowMaskedToAllButTheAdministrators)
{
    const struct {
        const char* user;
        const char* password;
        const char* shown;
    } cases[] = {{"vizitator", "vizitator", "********"}, {"admin", "kalvor", "pa'ss\\1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        LogIn(c.user, c.password);
        QPointer<frmPlatformaNom> f = open();
        pick(f, kOddName);
        EXPECT_EQ(f->txtDate[8]->text(), QString::fromLatin1(c.shown));
        pick(f, QStringLiteral("ARHIVA PROBA SRL"));
        // A first character of '*' marks the user who sees the mask, and the same eight stars are
        // expected for this account. The administrator must see this account's own password
        // instead.
        EXPECT_EQ(f->txtDate[8]->text(), QString::fromLatin1(c.shown[0] == '*' ? c.shown : "secret2"));
        f->close();
        // Deletes the window before the next user logs in, so the two windows do not exist side by
        // side.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    LogIn("", "");
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().value(0).text.toStdString();
}

TEST_F(PlatformViewer, DocumentsShowTheirArchivePathAndDownload)
{
    QPointer<frmPlatformaNom> f = open();
    pick(f, QStringLiteral("ARHIVA PROBA SRL"));
    ui::DataGrid* g = f->msDataGrid;
    // The header and the four documents that the set-up adds for this account.
    ASSERT_EQ(g->Rows(), 5);
    EXPECT_EQ(shown(g), (QStringList{QStringLiteral("numepdf"), QStringLiteral("incarcat")}));
    // The name's column at most its 5400 twips: narrower where the upload
    // time beside it would run past the grid's edge.
    EXPECT_LE(g->ColWidth(5), 5400);
    // The lower limit keeps the column from shrinking to nothing for the sake of the time beside
    // it: 2000 twips are about 133 pixels.
    EXPECT_GE(g->ColWidth(5), 2000);
    // Newest first: the recent one is current.
    EXPECT_EQ(cell(g, 1, 8), QStringLiteral("19.11.2026 08:05"));
    // The oldest upload comes last. The time is shown day first and without its seconds: 10:42:07
    // in the table is 10:42 here.
    EXPECT_EQ(cell(g, 4, 8), QStringLiteral("15.03.2023 10:42"));
    EXPECT_EQ(g->ColAlignment(8), ui::flexAlignLeftCenter);
    EXPECT_EQ(f->txtDate[9]->text(), kRecentName);
    EXPECT_EQ(f->ArchivePath(), QStringLiteral("\\\\localhost\\facturi\\Uploads\\2026\\citiri\\") + kRecentName);

    // Not archived yet.
    f->cmdDescarca->click();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Descarcare eusta"));
    EXPECT_EQ(boxes.boxes()[0].style, vbInformation);
    EXPECT_EQ(boxes.boxes()[0].text,
              QStringLiteral("Fisierul \n") + kRecentName +
                  QStringLiteral("\nnu este inca arhivat.\nEl se gaseste numai pe platforma.\n"
                                 "Il puteti vizualiza in folderele citiri/ajutoare sincronizate."));
    // The checks count exactly one box for each download, so the list is emptied between them.
    boxes.clear();

    // The 2023 document is looked for in the year folder 2023, read anew.
    WriteIniValue(QStringLiteral("Retea"), QStringLiteral("SQLServer"), QStringLiteral("LOCALHOST"));
    pickDocument(f, kArchivedName);
    // The host differs only in its capital letters. That is enough to show that the ini file was
    // read again, while the name still means the same machine.
    EXPECT_EQ(f->ArchivePath(), QStringLiteral("\\\\LOCALHOST\\facturi\\Uploads\\2023\\citiri\\") + kArchivedName);
    WriteIniValue(QStringLiteral("Retea"), QStringLiteral("SQLServer"), QStringLiteral("localhost"));
    // Moves to the first row and back to this document, so the path is built again with the server
    // name just restored.
    pickDocument(f, kArchivedName);
    const QString exportFolder = ReadIniValue(QStringLiteral("Cale"), QStringLiteral("CaleExport"));
    const QString copy = sys::MapPath(exportFolder + kArchivedName);
    // A copy left by an earlier run would let the check below pass without a download.
    QFile::remove(copy);
    f->cmdDescarca->click();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Descarcare efectuata"));
    EXPECT_EQ(boxes.boxes()[0].style, vbOKOnly);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Am descarcat documentul\n") + kArchivedName +
                                         QStringLiteral("\nin folderul \n") + exportFolder +
                                         QStringLiteral(" cu acelasi nume."));
    QFile copied(copy);
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), ArchivedBytes());
    boxes.clear();

    // Names the archive cannot hold are not archived, not failures.
    for (const QString& name : {QStringLiteral("scan.pdf"), QString()}) {
        // The empty name stands for the document whose numepdf is Null, since field() turns a Null
        // into an empty text.
        pickDocument(f, name);
        EXPECT_EQ(f->txtDate[9]->text(), name);
        // The button depends on there being a document, not on its having an archive path; the
        // click then gives the message.
        EXPECT_TRUE(f->cmdDescarca->isEnabled());
        f->cmdDescarca->click();
        ASSERT_EQ(boxes.boxes().size(), 1);
        EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Descarcare eusta"));
        boxes.clear();
    }
    f->close();
}

// Every account of the list as the user steps through it: its contact data,
// its documents and their upload times read whole, the upload time inside
// the documents grid beside the name. The window's picture goes to the gallery
// with an account's documents shown.
TEST_F(PlatformViewer, EveryAccountWithItsDocumentsFitsTheWindow)
{
    LogIn("admin", "kalvor");
    QPointer<frmPlatformaNom> f = open();
    ui::DataGrid* g = f->msDataGrid;
    // Each text that does not fit is listed once, however many accounts show it.
    QStringList misfits;
    int withDocuments = 0;
    bool saved = false;
    const int accounts = f->msGrid->Rows() - 1;
    ASSERT_GT(accounts, 50);
    f->txtFind->setFocus();
    // The first account is already shown when the window opens, so only the later ones need a Down
    // key.
    for (int n = 0; n < accounts; ++n) {
        if (n > 0) QTest::keyClick(f->txtFind, Qt::Key_Down);
        for (const Misfit& m : Misfits(f))
            if (!misfits.contains(m.line(QStringLiteral("frmPlatformaNom"))))
                misfits << m.line(QStringLiteral("frmPlatformaNom"));
        // Comes after the check of the boxes, so accounts without documents have their contact
        // data checked too.
        if (g->Rows() < 2) continue;
        ++withDocuments;
        // The upload time ends inside the grid, not past its edge.
        const int right = g->columnViewportPosition(8) + g->columnWidth(8);
        // Both sides are pixels of the grid's visible part: a column that starts at 400 and is 110
        // wide ends at 510 and is reported in a grid of 500.
        if (right > g->viewport()->width())
            misfits << QStringLiteral("upload time of %1 ends at %2 px, the grid at %3")
                           .arg(f->lblTitlu->text()).arg(right).arg(g->viewport()->width());
        // The picture shows a demo account: the accounts this program adds have codes above
        // 9900000. One picture is enough for the run.
        if (!saved && CurrentCode < 9900000) {
            QDir().mkpath(KALVOR_GALLERY_DIR "/screens");
            EXPECT_TRUE(f->grab().save(KALVOR_GALLERY_DIR "/screens/frmPlatformaNom.png"));
            saved = true;
        }
    }
    // Shows that the grid check really ran; with hardly any documents the loop would pass without
    // testing it.
    EXPECT_GT(withDocuments, 10);
    EXPECT_TRUE(misfits.isEmpty()) << misfits.size() << " texts do not fit:\n"
                                   << misfits.join(u'\n').toStdString();
    f->close();
}

TEST_F(PlatformViewer, ExportFolderWithoutItsBackslashGetsOne)
{
    const QString folderValue = ReadIniValue(QStringLiteral("Cale"), QStringLiteral("CaleExport"));
    WriteIniValue(QStringLiteral("Cale"), QStringLiteral("CaleExport"), folderValue.chopped(1));
    QPointer<frmPlatformaNom> f = open();
    // The old value goes back as soon as the window is open, so the other tests find the folder as
    // it was.
    WriteIniValue(QStringLiteral("Cale"), QStringLiteral("CaleExport"), folderValue);
    pick(f, QStringLiteral("ARHIVA PROBA SRL"));
    pickDocument(f, kArchivedName);
    // The path with the separator in it. Without one, a folder Export would give the file
    // Exportcitiri_9900002_20230315_1.pdf beside the folder.
    const QString copy = sys::MapPath(folderValue + kArchivedName);
    QFile::remove(copy);
    f->cmdDescarca->click();
    EXPECT_TRUE(QFile::exists(copy));
    f->close();
}

TEST_F(PlatformViewer, ClosingReleasesTheConnectionAndReopeningConnectsAnew)
{
    QPointer<frmPlatformaNom> f = open();
    ASSERT_TRUE(PlatformDb);
    const db::Database first = PlatformDb;
    f->close();
    // Runs the window's deletion now, so the connection is looked at after the window has gone and
    // before a new one opens.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(PlatformDb.IsNothing());
    f = open();
    ASSERT_TRUE(PlatformDb);
    EXPECT_GT(f->msGrid->Rows(), 50);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    f->close();
}

TEST_F(PlatformViewer, ServerNotAnsweringGivesTheBoxAndAnEmptyWindow)
{
    WriteIniValue(QStringLiteral("Platforma"), QStringLiteral("Port"), QStringLiteral("1"));
    QPointer<frmPlatformaNom> f = open();
    // By now the window has tried to connect, so the right port can go back before the checks,
    // whatever their result.
    WriteIniValue(QStringLiteral("Platforma"), QStringLiteral("Port"), kPort);
    ASSERT_EQ(boxes.boxes().size(), 1);
    const MessageBoxRequest& box = boxes.boxes()[0];
    EXPECT_EQ(box.title, QStringLiteral("Eroare"));
    EXPECT_EQ(box.style, vbCritical + vbOKOnly);
    // In the program's words, not the driver's English.
    EXPECT_EQ(box.text, QStringLiteral("Serverul platformei clienti (127.0.0.1:1) nu poate fi contactat.\n"
                                       "Verificati legatura la retea si incercati din nou mai tarziu."));
    EXPECT_FALSE(box.text.contains(QStringLiteral("quorbatel52")));
    EXPECT_TRUE(PlatformDb.IsNothing());
    EXPECT_EQ(f->lblTitlu->text(), QStringLiteral("PAROLA ACCES"));
    EXPECT_LE(f->msGrid->Rows(), 1);
    EXPECT_LE(f->msDataGrid->Rows(), 1);
    // Without a list there is nothing to find, filter or download, so these controls must be off.
    for (QWidget* w : std::initializer_list<QWidget*>{f->optFind[0], f->optFind[1], f->txtFind, f->txtInput, f->cmdCaut,
                                                      f->cmdDescarca})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    f->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Needs neither the server nor the window, so it also runs where the fixture's tests are skipped.
TEST(PlatformNames, ArchivePathAndLiteral)
{
    struct Case {
        const char* name;
        const char* path;
    };
    // The word before the first underscore gives the folder and the first four digits of the date
    // give the year: ajutoare with 20251230 leads to 2025\ajutoare, with or without a number after
    // the date. A name without a date, or an empty one, gives an empty path.
    const Case cases[] = {
        {"citiri_5000001_20230315_1.pdf", "\\\\srv\\facturi\\Uploads\\2023\\citiri\\citiri_5000001_20230315_1.pdf"},
        {"ajutoare_1000004_20251230.pdf", "\\\\srv\\facturi\\Uploads\\2025\\ajutoare\\ajutoare_1000004_20251230.pdf"},
        {"scan.pdf", ""},
        {"citiri_5000001.pdf", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(masterdata::PlatformArchivePath(QStringLiteral("srv"), QString::fromLatin1(c.name)),
                  QString::fromLatin1(c.path))
            << c.name;
    // The apostrophe and the backslash are each doubled and quotes are put around the text, so
    // D'A\B becomes 'D''A\\B'.
    EXPECT_EQ(db::MySqlQuote(QStringLiteral("D'A\\B")), QStringLiteral("'D''A\\\\B'"));
}

TEST_F(PlatformViewer, CommandOpensTheWindowForEveryDemoUser)
{
    // Gives command 40011 its form, which the end of the test takes away again.
    masterdata::Register();
    ASSERT_NE(FindCommand(40011)->form, nullptr);
    int count = 0;
    const demo::DemoUser* users = demo::DemoUsers(count);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(users[i].denumire);
        CurrentUserName = QString::fromLatin1(users[i].denumire);
        CurrentUserPassword = QString::fromLatin1(users[i].parola);
        RibbonWindow w;
        // UserRight is asked when the ribbon needs a right, so the user's name and password are
        // set before the ribbon is built.
        w.commands->setRightsLookup([](int n) { return UserRight(n); });
        w.commands->setOnlineFlags({false, false});
        // The demo's options file: its platform port.
        OptionsFilePath = folder().path() + QStringLiteral("\\Optiuni.ini");
        w.host.show();
        w.ribbon->refresh();
        ui::RibbonControl* control = w.control(40011);
        EXPECT_TRUE(control->isEnabled());
        w.commands->ExecuteRibbonCommand(control);
        // The command hands back no window, so the new one is looked for by its type among the
        // host's child forms.
        frmPlatformaNom* form = nullptr;
        for (QWidget* f : w.host.childForms())
            if (auto* found = dynamic_cast<frmPlatformaNom*>(f)) form = found;
        ASSERT_NE(form, nullptr);
        EXPECT_GT(form->msGrid->Rows(), 50);
        // Only the first user's window is pictured. At most 400 Down keys look for an account that
        // has documents and a code below 9900000, so the search ends even if there is none.
        if (i == 0) {
            // The first demo account with documents.
            for (int n = 0; n < 400 && (form->msDataGrid->Rows() < 2 || CurrentCode >= 9900000); ++n)
                QTest::keyClick(form->txtFind, Qt::Key_Down);
            EXPECT_GT(form->msDataGrid->Rows(), 1);
            QDir().mkpath(KALVOR_GALLERY_DIR);
            EXPECT_TRUE(form->grab().save(KALVOR_GALLERY_DIR "/frmPlatformaNom.png"));
        }
        // Each user's window is closed before the next user's ribbon is built.
        form->close();
        QApplication::processEvents();
    }
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().value(0).text.toStdString();
    // The command table and the login are shared with the other tests, so both are put back to
    // empty.
    SetCommandForm(40011, nullptr);
    CurrentUserName.clear();
    CurrentUserPassword.clear();
}

} // namespace
} // namespace kalvor::test
