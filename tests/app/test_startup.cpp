/*
 * Runs the program's start-up, login and closing against temporary program folders, and checks the
 * Romanian texts of Qt's dialogs. Most tests follow one path: a fixture lays down the users table,
 * the options file is filled in, the main window is made, and the users check decides between a
 * message box, a login or neither. The databases, online flags and current user are global, so a
 * test sets them up for each case and closes the window before the next. Message boxes are
 * recorded and the program's end is counted, so both can be checked without stopping the run.
 */
#include "app/frmLogin.h"
#include "app/frmMDI.h"
#include "app/modIni.h"
#include "app/modMain.h"
#include "app/modUsers.h"
#include "platform/sys/icmp.h"
#include "platform/sys/msgbox.h"
#include "tests/app/usersfixture.h"
#include "tests/common/icmpsocket.h"
#include "tests/links/relinkshare.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QAbstractButton>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

using namespace kalvor;
using test::UserRow;
using test::UsersFixture;

namespace {
// Counts the program's endings instead of ending the test.
struct EndCounter {
    int ends = 0;
    // The handler keeps a pointer to this object, so the destructor has to clear it before the
    // counter goes out of scope.
    EndCounter() { SetProgramEnd([this] { ++ends; }); }
    ~EndCounter() { SetProgramEnd({}); }
};

// A module form opened from the ribbon.
struct Module : ui::KalvorForm {
    Module() : KalvorForm(6000, 4000) { setObjectName("Modul"); }
};

// The lock and log files below a folder, as one sorted line.
QString LockAndLogFiles(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        // Jet's lock file ends in .ldb, and SQLite's log and shared-memory files end in -wal and
        // -shm. Paths are kept relative to the folder, as in BazeDate/DB.ldb.
        if (p.endsWith(".ldb") || p.endsWith("-wal") || p.endsWith("-shm")) out << QDir(folder).relativeFilePath(p);
    }
    // QDirIterator promises no order, so sorting makes the line repeatable.
    out.sort();
    return out.join(' ');
}

// Handles pending events, then deletes the objects waiting on deleteLater. processEvents alone may
// leave those alive, and ExistingForm would still find a form that has been closed.
void flush()
{
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

TEST(Users, GetUserComparesWholeValuesIgnoringCase)
{
    // A row is name, password and the numbers of the rights granted: Admin holds 1 and 12. Quotes
    // in the second row's values have to be compared as plain text.
    UsersFixture f({{"Admin", "Secret", {1, 12}}, {"o'brien", "x' OR '1'='1", {3}}});
    struct Case {
        const char* user;
        const char* pass;
        bool found;
    } cases[] = {
        {"Admin", "Secret", true},   {"ADMIN", "secret", true},  {"Admin", "Secre", false},
        {"Admin' --", "", false},    {"o'brien", "x' OR '1'='1", true},
        {"x", "x' OR '1'='1", false}, {"", "", false},
    };
    // "Secre" fails because a leading part is not enough, while "ADMIN" with "secret" passes
    // because case is ignored. The password full of quotes is accepted for o'brien, whose password
    // it is, and not for x.
    for (const auto& c : cases) {
        EXPECT_EQ(Get_User(c.user, c.pass), c.found) << c.user;
        EXPECT_EQ(CurrentUserName, c.user); // stored whatever the answer
    }
    // The loop ended on an empty user, so admin is looked up again to load the rights tested next.
    Get_User("admin", "SECRET");
    EXPECT_TRUE(HasUserRight(12));
    EXPECT_FALSE(HasUserRight(2));
    // An unknown user must drop the rights of the one before: 12 was granted to admin a moment ago
    // and is now Null.
    Get_User("nimeni", "");
    EXPECT_TRUE(UserRight(12).isNull()); // no row: no right
    EXPECT_FALSE(HasUserRight(12));
}

TEST(Users, NewUserCodeFollowsTheLargest)
{
    {
        UsersFixture f({{"a", "", {}}, {"b", "", {}}});
        EXPECT_EQ(NewUserCode(), "A000003");
        // Makes b's code the largest, so the next number is 999 + 1, padded again to six digits:
        // A001000.
        LocalDb.Execute("UPDATE Utilizatori SET cod = 'A000999' WHERE Denumire = 'b'");
        EXPECT_EQ(NewUserCode(), "A001000");
        EXPECT_FALSE(LocalDb.IsNothing()); // the link manager only borrowed it
    }
    // The first fixture has ended with its block, so the two do not hold the shared LocalDb at the
    // same time. With no rows the numbering starts at 1.
    UsersFixture empty({});
    EXPECT_EQ(NewUserCode(), "A000001");
}

TEST(Startup, ConnectStringsFollowTheOptions)
{
    test::ProgramFolderFixture pf;
    OptionsFilePath = pf.path() + "\\Optiuni.ini";
    // The file must exist before the values below are written over its defaults.
    EnsureOptionsFile();
    struct Case {
        const char* conectare;
        const char* mod;
        QString sql;
    } cases[] = {
        {"ODBC", "INTRANET", "ODBC;DSN=Kalvor;DATABASE=Kalvor;UID=vorm;PWD=583926"},
        {"odbc", "INTERNET",
         "ODBC;driver=D;server=srv,2705;uid=vorm;pwd=583926;database=Kalvor;APP=Kalvor"},
        {"SQLServer", "Internet",
         "ODBC;driver=D;server=srv\\KALVOR;uid=vorm;pwd=583926;database=Kalvor;APP=Kalvor"},
    };
    // These three values can be recognised in the results as driver=D, server=srv and server=fact.
    WriteIniValue("Retea", "SQLServerDriver", "D");
    WriteIniValue("Retea", "SQLServer", "srv");
    WriteIniValue("Retea", "NumeServer", "fact");
    // Conectare and ModConectare together choose the form of the first string: a DSN without a
    // server, the server with a port after a comma, or the server with an instance name after a
    // backslash.
    for (const auto& c : cases) {
        WriteIniValue("Retea", "Conectare", c.conectare);
        WriteIniValue("Versiune", "ModConectare", c.mod);
        BuildConnectStrings();
        EXPECT_EQ(SqlConnectString, c.sql) << c.conectare << " " << c.mod;
        // The same in all three cases: it follows NumeServer and the driver, not the connection
        // mode.
        EXPECT_EQ(DbfServerConnectString, "ODBC;driver=D;server=fact;uid=sa;pwd=brusk;database=Kalvor;APP=Kalvor");
    }
}

TEST(Startup, MissingLocalDatabaseIsReported)
{
    test::ProgramFolderFixture pf;
    // Made before the call, so the box is recorded for the checks below.
    MessageRecorder rec;
    EXPECT_FALSE(OpenLocalDatabase());
    ASSERT_EQ(rec.boxes().size(), 1);
    EXPECT_EQ(rec.boxes()[0].title, "Eroare conectare baze de date");
    // The folder is a temporary one, so the expected text is put together from its path.
    EXPECT_EQ(rec.boxes()[0].text, "Baza de Date : \n" + pf.path() + "\\BazeDate\\DB.mdb\nnu exista.");
}

TEST(MainWindow, UsersCheckOutcomes)
{
    struct Case {
        const char* what;
        QList<UserRow> rows;
        bool table;
        QString box; // the start of the box's text, or empty
        bool login;
    } cases[] = {
        {"no table", {}, false, "Nu exista tabela de utilizatori. Stergeti fisierul :", false},
        {"no rows", {}, true, "Nu exista nici un utilizator in baza de date. Stergeti fisierul :", false},
        {"empty first user", {{"", "", {1}}, {"Admin", "x", {}}}, true, "", false},
        {"Null first name", {{Variant::Null(), "", {}}, {"Admin", "x", {}}}, true, "", true},
        {"a named user", {{"Admin", "x", {}}}, true, "", true},
    };
    for (const auto& c : cases) {
        // The table and the recorder must be in place before the window, whose constructor runs
        // the check. The window is declared last and so is destroyed first, while both still
        // exist.
        UsersFixture f(c.rows, c.table);
        MessageRecorder rec;
        frmMDI main; // the check runs while the window is made, before it shows
        EXPECT_FALSE(main.isVisible());
        if (c.box.isEmpty()) {
            EXPECT_TRUE(rec.boxes().isEmpty()) << c.what;
        } else {
            // An ASSERT, since the box is read by index below.
            ASSERT_EQ(rec.boxes().size(), 1) << c.what;
            EXPECT_EQ(rec.boxes()[0].title, "Eroare") << c.what;
            // The text is checked at both ends because the database's path in the middle differs
            // from run to run.
            EXPECT_TRUE(rec.boxes()[0].text.startsWith(c.box)) << c.what;
            EXPECT_TRUE(rec.boxes()[0].text.endsWith("DB.mdb\n si reporniti programul.")) << c.what;
        }
        frmLogin* login = ui::ExistingForm<frmLogin>();
        // The first row decides. An empty first name lets the user in without a login even though
        // Admin follows, while a Null first name does not count as empty and brings up the login.
        EXPECT_EQ(login != nullptr, c.login) << c.what;
        if (login) {
            // Loaded already, although the main window has not been shown yet.
            EXPECT_TRUE(login->isLoaded());
            // It appears with the window, centred in the work area.
            main.show();
            flush();
            QMdiSubWindow* frame = main.subWindowOf(login);
            ASSERT_TRUE(frame->isVisible());
            const QPoint centre = main.mdiArea()->viewport()->rect().center();
            // Allows two pixels in all, across and down, for the rounding of odd sizes when the
            // frame is centred.
            EXPECT_LE((frame->geometry().center() - centre).manhattanLength(), 2) << c.what;
        }
        if (QString(c.what) == "empty first user") {
            // Skipping the login still loads the rights of the empty user, here right 1.
            EXPECT_TRUE(HasUserRight(1));
        }
        // Clears away an open login, so that ExistingForm in the next case cannot find this one.
        main.mdiArea()->closeAllSubWindows();
        flush();
    }
}

TEST(Login, OneAttempt)
{
    UsersFixture f({{"Admin", "Secret", {12}}});
    struct Case {
        const char* user;
        const char* pass;
        bool enterKeys;
        bool ends;
    } cases[] = {
        {"admin", "Secret", false, false},
        {"admin", "Secret", true, false}, // Enter in the name, then Enter in the password
        {"admin", "gresit", false, true},
    };
    for (const auto& c : cases) {
        // Set before the window is made: a refused login asks for the program's end, which is
        // counted here so that the checks after it can run.
        EndCounter end;
        MessageRecorder rec;
        frmMDI main;
        main.show();
        frmLogin* login = ui::ExistingForm<frmLogin>();
        ASSERT_NE(login, nullptr);
        // The ribbon stays usable: a form opened from it holds the login
        // disabled until it closes.
        auto* module = new Module;
        module->Run();
        EXPECT_FALSE(main.subWindowOf(login)->isEnabled());
        module->close();
        flush();
        ASSERT_TRUE(main.subWindowOf(login)->isEnabled());
        const Qt::WindowFlags frame = main.subWindowOf(login)->windowFlags();
        // The login's frame offers neither a minimise nor a maximise button.
        EXPECT_FALSE(frame & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        if (c.ends) {
            // Proves that the lock file exists before the refusal; without this the empty result
            // expected afterwards would show nothing.
            ASSERT_TRUE(LockAndLogFiles(f.path()).contains("DB.ldb"));
        }
        if (c.enterKeys) {
            login->txtUserName->setFocus();
            QTest::keyClicks(login->txtUserName, c.user);
            // Enter in the name moves on to the password and does not submit; the second Enter, in
            // the password, does.
            QTest::keyClick(login->txtUserName, Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), login->txtPassword);
            QTest::keyClicks(login->txtPassword, c.pass);
            QTest::keyClick(login->txtPassword, Qt::Key_Return);
        } else {
            login->txtUserName->setText(c.user);
            login->txtPassword->setText(c.pass);
            login->cmdOK->click();
        }
        flush();
        // One attempt is all there is: a wrong password ends the program once, with no second try.
        EXPECT_EQ(end.ends, c.ends ? 1 : 0) << c.user << "/" << c.pass;
        if (c.ends) {
            ASSERT_EQ(rec.boxes().size(), 1);
            EXPECT_EQ(rec.boxes()[0].title, "ACCES INTERZIS");
            EXPECT_EQ(rec.boxes()[0].text, "Numele s-au Parola sunt incorecte");
            // The refusal closed the databases before the end.
            EXPECT_TRUE(LocalDb.IsNothing());
            EXPECT_EQ(LockAndLogFiles(f.path()), "");
        } else {
            // A correct login closes its form, and the flush above has deleted it.
            EXPECT_EQ(ui::ExistingForm<frmLogin>(), nullptr);
            // Right 12 comes from Admin's row, so the login has loaded the rights as well as
            // checked the password.
            EXPECT_TRUE(HasUserRight(12));
        }
        main.mdiArea()->closeAllSubWindows();
        flush();
    }
}

TEST(Login, EscEndsTheProgram)
{
    UsersFixture f({{"Admin", "Secret", {}}});
    EndCounter end;
    frmMDI main;
    main.show();
    frmLogin* login = ui::ExistingForm<frmLogin>();
    ASSERT_NE(login, nullptr);
    // Sent to the password field, so the key has to work from inside an edit box and not just on
    // the form.
    QTest::keyClick(login->txtPassword, Qt::Key_Escape);
    flush();
    EXPECT_EQ(end.ends, 1);
}

TEST(MainWindow, StatusBarAndClosing)
{
    // An empty first user opens no login, which leaves the main window alone in this test.
    UsersFixture f({{"", "", {}}});
    auto* main = new frmMDI;
    main->show();
    // The text has a bracketed part at its end, set off by a blank. What it holds depends on the
    // machine, so just its shape is checked.
    EXPECT_TRUE(main->statusText().contains(" ["));
    EXPECT_TRUE(main->statusText().endsWith("]"));
    EXPECT_FALSE(LocalDb.IsNothing());
    main->close();
    // Checked between close and delete, which shows that closing the window is what closes the
    // database, not its destructor.
    EXPECT_TRUE(LocalDb.IsNothing());
    delete main;
}

// The whole start-up on a program folder whose servers are the built-in
// server on this machine: each server answers or not as its host does.
TEST(Startup, ServersUpAndDown)
{
    KALVOR_SKIP_WITHOUT_ICMP_SOCKET();
    struct Case {
        const char* sqlHost;
        const char* local;
        bool sql, dbf;
    } cases[] = {
        {"localhost", "Nu", true, true},
        {"nu-exista.invalid", "Nu", false, true},
        {"localhost", "nu", true, false}, // "nu" is not "Nu": the second server is left alone
    };
    for (const auto& c : cases) {
        UsersFixture f({{"", "", {1}}});
        // The fixture leaves the database open; it is closed and replaced by an empty object so
        // that RunStartup has to open it itself.
        LocalDb.Close();
        LocalDb = db::Database();
        EnsureOptionsFile();
        WriteIniValue("Retea", "SQLServerDriver", "{Kalvor}");
        WriteIniValue("Retea", "SQLServer", c.sqlHost);
        WriteIniValue("Retea", "NumeServer", "localhost");
        WriteIniValue("Retea", "OracleServer", "nu-exista.invalid");
        WriteIniValue("Retea", "Local", c.local);
        // Every link target, so that the re-linking has nothing to report.
        test::BuildStartupShare("\\\\" + QString(c.sqlHost), "\\\\localhost\\" + ReadIniValue("Cale", "Drive"));
        // Made after the share is built, so it records what the start-up reports and nothing from
        // the preparation.
        MessageRecorder rec;
        ASSERT_TRUE(RunStartup());
        EXPECT_EQ(SqlServerOnline, c.sql) << c.sqlHost;
        // In the third case the host is localhost, as in the others, yet the flag stays false,
        // because Local holds "nu" and the value is compared with its case.
        EXPECT_EQ(DbfServerOnline, c.dbf) << c.local;
        EXPECT_FALSE(OracleServerOnline);
        // A connection is open exactly when its server was found online.
        EXPECT_EQ(!SqlDb.IsNothing(), c.sql);
        EXPECT_EQ(!DbfServerDb.IsNothing(), c.dbf);
        EXPECT_FALSE(LocalDb.IsNothing());
        EXPECT_TRUE(rec.boxes().isEmpty()) << (rec.boxes().isEmpty() ? "" : rec.boxes()[0].text.toStdString());
        frmMDI* main = MainWindow();
        ASSERT_NE(main, nullptr);
        main->close();
        flush();
        // Closing the main window closes the server's connection along with the local database.
        EXPECT_TRUE(SqlDb.IsNothing());
        EXPECT_TRUE(LocalDb.IsNothing());
    }
}

// The start-up as a whole: the users check and the login come with the main
// window's creation, so the user meets them before the window appears.
TEST(Startup, UsersCheckAndLoginComeBeforeTheMainWindowShows)
{
    // Watches the whole application for the first Show event of the main window and notes whether
    // the login was loaded by then. A filter runs before the window handles the event, and
    // returning false lets the event go on as usual. Later Show events are ignored through the
    // seen flag.
    struct FirstShow : QObject {
        bool seen = false, loginLoaded = false;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (!seen && e->type() == QEvent::Show && o->objectName() == "frmMDI") {
                seen = true;
                frmLogin* login = ui::ExistingForm<frmLogin>();
                loginLoaded = login && login->isLoaded();
            }
            return false;
        }
    };
    struct Case {
        const char* what;
        QList<UserRow> rows;
        bool table;
        const char* box; // the title of the box shown, or none
        bool login;
    } cases[] = {
        {"a named user", {{"Admin", "x", {}}}, true, nullptr, true},
        {"no table", {}, false, "Eroare", false},
    };
    for (const auto& c : cases) {
        UsersFixture f(c.rows, c.table);
        LocalDb.Close();
        LocalDb = db::Database();
        EnsureOptionsFile();
        // With no host to be found the servers stay offline, and the case turns on the local users
        // table alone.
        for (const char* host : {"SQLServer", "NumeServer", "OracleServer"})
            WriteIniValue("Retea", host, "nu-exista.invalid");
        QStringList boxes; // title, and whether the main window showed then
        const MessageHandler previous = SetMessageHandler([&](const MessageBoxRequest& r) {
            // A box that came up while the window was visible gets a suffix, so "Eroare" would no
            // longer match and the comparison below would fail.
            boxes << r.title +
                         (MainWindow() && MainWindow()->isVisible() ? " (fereastra vizibila)" : "");
            return r.defaultResult();
        });
        FirstShow shown;
        qApp->installEventFilter(&shown);
        const bool started = RunStartup();
        // The filter and the handler refer to local variables, so both are taken back before the
        // first ASSERT, which may leave the function.
        qApp->removeEventFilter(&shown);
        SetMessageHandler(previous);
        ASSERT_TRUE(started) << c.what;
        // A null title stands for no box at all, so the list must then be empty.
        EXPECT_EQ(boxes, c.box ? QStringList{c.box} : QStringList{}) << c.what;
        EXPECT_TRUE(shown.seen) << c.what;
        EXPECT_EQ(shown.loginLoaded, c.login) << c.what;
        MainWindow()->close();
        flush();
    }
}

// Closing the main window leaves nothing beside the databases: neither the
// local one's lock file and log nor those of the files its links read.
TEST(MainWindow, ACleanCloseLeavesNoLockOrLogFiles)
{
    UsersFixture f({{"", "", {}}});
    // Starts from a closed database, so that the check for an empty list below holds before
    // anything is opened.
    LocalDb.Close();
    LocalDb = db::Database();
    EnsureOptionsFile();
    WriteIniValue("Retea", "SQLServer", "srv");
    WriteIniValue("Retea", "NumeServer", "fact");
    test::BuildStartupShare("\\\\srv", "\\\\fact\\" + ReadIniValue("Cale", "Drive"));
    auto leftOver = [&] { return LockAndLogFiles(f.path()); };
    ASSERT_EQ(leftOver(), "");

    // Both servers answered: every group is linked, the Jet files among them.
    SqlServerOnline = DbfServerOnline = true;
    // The online flags are set by hand in place of a real answer from the servers, and must be
    // true before the re-linking reads them.
    ASSERT_TRUE(OpenLocalDatabase());
    RelinkLocalDatabase();
    // The flags are global and have done their work once the links are made, so they do not carry
    // over into other tests.
    SqlServerOnline = DbfServerOnline = false;
    auto* main = new frmMDI;
    // The window deletes itself once closed, in the flush below, and must not be used after that.
    main->setAttribute(Qt::WA_DeleteOnClose);
    main->show();
    // Reading through the links opens the files behind them, so closing has their locks to clear
    // as well. Each of these tables holds one row.
    for (const char* table : {"Membri", "Diferente", "NomPTCT"})
        EXPECT_EQ(LocalDb.OpenRecordset(QString("SELECT * FROM ") + table, db::dbOpenSnapshot)
                      .RecordCount(),
                  1);
    // A write to the local database too, before its lock file is looked for. Finding it now gives
    // the empty result at the end its meaning.
    LocalDb.Execute("UPDATE Utilizatori SET M2 = True");
    EXPECT_TRUE(leftOver().contains("BazeDate/DB.ldb"));
    main->close();
    flush();
    EXPECT_EQ(leftOver(), "");
}

TEST(QtTranslations, QtsOwnDialogsSpeakRomanian)
{
    // Loaded before the dialogs are made, since they take their texts as they are built.
    ASSERT_TRUE(LoadQtTranslations());
    EXPECT_TRUE(LoadQtTranslations()); // once only
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes |
                             QDialogButtonBox::No);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), "Anulare");
    EXPECT_EQ(buttons.button(QDialogButtonBox::Yes)->text(), "&Da");
    EXPECT_EQ(buttons.button(QDialogButtonBox::No)->text(), "&Nu");

    QFileDialog files(nullptr, QString(), QDir::tempPath());
    // The system's own dialog has no Qt child widgets, so its labels could not be collected.
    files.setOption(QFileDialog::DontUseNativeDialog);
    QStringList labels;
    for (QLabel* l : files.findChildren<QLabel*>()) labels << l->text();
    // The texts found are printed on failure, which shows whether the label is missing or worded
    // differently.
    EXPECT_TRUE(labels.contains("Cauta in:")) << labels.join('|').toStdString();
    EXPECT_TRUE(labels.contains("Fisiere de tipul:"));

    QColorDialog colours;
    colours.setOption(QColorDialog::DontUseNativeDialog);
    QStringList captions;
    for (QPushButton* b : colours.findChildren<QPushButton*>()) captions << b->text();
    EXPECT_TRUE(captions.contains("&Adauga la culorile proprii")) << captions.join('|').toStdString();
}

// The print dialog's page range and double-sided group, and the font
// dialog's writing systems.
TEST(QtTranslations, ThePrintAndFontDialogsSpeakRomanianToo)
{
    // Loading again is harmless and returns true, so this test also works when run by itself.
    ASSERT_TRUE(LoadQtTranslations());
    QPrinter printer;
    QPrintDialog print(&printer);
    // Finds a button by the object name Qt gives it. A missing one returns a text such as
    // "<noDuplex missing>", which tells a renamed widget from an untranslated caption.
    const auto text = [&print](const char* name) {
        const auto* b = print.findChild<QAbstractButton*>(QString::fromLatin1(name));
        return b ? b->text() : QStringLiteral("<%1 missing>").arg(QString::fromLatin1(name));
    };
    EXPECT_EQ(text("pagesRadioButton"), "Paginile");
    EXPECT_EQ(text("noDuplex"), "Nu");
    EXPECT_EQ(text("duplexLong"), "Legare pe latura lunga");
    EXPECT_EQ(text("duplexShort"), "Legare pe latura scurta");
    const auto* duplex = print.findChild<QGroupBox*>(QStringLiteral("duplex"));
    // Stops here when the group is not found, since its title is read next.
    ASSERT_TRUE(duplex);
    EXPECT_EQ(duplex->title(), "Imprimare fata-verso");

    QFontDialog font;
    font.setOption(QFontDialog::DontUseNativeDialog);
    QStringList systems;
    // Takes the entries of all combo boxes in the dialog, so the writing systems need not be
    // located by name.
    for (const QComboBox* box : font.findChildren<QComboBox*>())
        for (int i = 0; i < box->count(); ++i) systems << box->itemText(i);
    EXPECT_TRUE(systems.contains("Oricare")) << systems.join('|').toStdString();
    // An untranslated entry would still show its English name. "Any", for example, must have given
    // way to "Oricare".
    for (const char* english : {"Any", "Greek", "Cyrillic", "Armenian", "Hebrew", "Arabic", "Thai", "Lao",
                                "Simplified Chinese", "Traditional Chinese", "Japanese", "Korean", "Vietnamese",
                                "Symbol", "Myanmar", "Sinhala", "Syriac"})
        EXPECT_FALSE(systems.contains(QString::fromLatin1(english))) << english;
}
