// The export dialog through the message recorder: the boxes it shows, the
// open-file question, the desktop opener and refusals during an export.
#include "tests/export/exportfixture.h"

#include "export/exportservice.h"
#include "export/frmDatabaseExport.h"
#include "platform/db/connection.h"
#include "platform/db/dao.h"
#include "platform/sys/msgbox.h"
#include "platform/ui/mdihost.h"
#include "tests/report/reporttestutil.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/mount.h>
#include <sys/stat.h>

using namespace kalvor;
using namespace kalvor::test;

namespace {

// Drives the real export dialog by its child widgets' names and judges the result by what is left
// behind: recorded boxes, paths in m_opened and files in the export folder. An export runs inside
// the click on cmdExportNow, so its outcome can be checked as soon as the click returns. The
// dialog itself goes later, through a deferred delete, so the tests flush those events before they
// expect the QPointer to be null. Tests that loop over cases share one fixture and must clear
// boxes, files and tables between rounds themselves.
class ExportDialog : public ExportTest {
protected:
    // The host has to be shown, since Qt reports a child as visible only when its ancestors are
    // shown too, and the tests rely on isVisible() for the dialog and its progress bar.
    ExportDialog()
    {
        m_host.resize(900, 650);
        m_host.show();
    }
    // A failed ASSERT returns early and can leave a dialog open; this body runs before the members
    // are destroyed, so the dialog closes while m_host and m_boxes still exist.
    ~ExportDialog() override { m_host.mdiArea()->closeAllSubWindows(); }

    // Opens the dialog on a recordset, picks a format (-1 keeps the
    // spreadsheet), sets "Ignora erorile", and presses "Exporta".
    QPointer<frmDatabaseExport> exportWith(const db::Recordset& rs, int format, bool ignore = false)
    {
        // A QPointer turns null when the dialog is destroyed, which is how callers see that it
        // closed.
        QPointer<frmDatabaseExport> d = ExportRecordset(rs);
        // The number ends the button's object name: 0 is CSV, 1 HTML, 2 the spreadsheet and 3 DBF.
        if (format >= 0) d->findChild<QRadioButton*>(QStringLiteral("optTipExport_%1").arg(format))->click();
        d->findChild<QCheckBox*>("chkIgnore")->setChecked(ignore);
        d->findChild<QPushButton*>("cmdExportNow")->click();
        // Processing ordinary events at this loop level may leave deferred deletes waiting, so
        // they are sent by type, for every receiver. Without this the returned pointer could still
        // be set after a successful export.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return d;
    }

    ui::MdiHost m_host;
    MessageRecorder m_boxes;
};

TEST_F(ExportDialog, OpensWithTheSpreadsheetChosenAndItsSize)
{
    QPointer<frmDatabaseExport> d = ExportRecordset(probe());
    EXPECT_EQ(d->windowTitle(), "Export");
    EXPECT_EQ(d->TipExport(), "Excel");
    EXPECT_TRUE(d->findChild<QRadioButton*>("optTipExport_2")->isChecked());
    EXPECT_EQ(d->findChild<QRadioButton*>("optTipExport_3")->text(), "dBase IV (*.dbf)");
    EXPECT_FALSE(d->findChild<QCheckBox*>("chkIgnore")->isChecked());
    EXPECT_FALSE(d->findChild<QProgressBar*>("ProgressBar")->isVisible());
    // Both divisions are exact, so the expected window is 367 by 235.
    EXPECT_EQ(m_host.subWindowOf(d)->size(), QSize(5505 / 15, 3525 / 15));
    // The other child windows are disabled while it is open.
    EXPECT_EQ(m_host.childForms(), QList<QWidget*>({d.data()}));

    // "Exporta" at once: the workbook goes to the desktop, nothing is asked.
    d->findChild<QPushButton*>("cmdExportNow")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull());
    EXPECT_TRUE(m_boxes.boxes().isEmpty());
    // An ASSERT, because the next lines index the first entry.
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_TRUE(m_opened[0].endsWith(".xlsx"));
    // This workbook lies outside the export folder, so the test removes it itself; the next check
    // then shows that nothing was written to the export folder as well.
    QFile::remove(m_opened[0]);
    EXPECT_TRUE(QDir(exported("")).entryList(QDir::Files).isEmpty());
}

// "Excel" on a workstation without a spreadsheet program: the workbook
// stays in the export folder and a box in Romanian names it.
TEST_F(ExportDialog, WithoutASpreadsheetProgramTheWorkbookIsKeptAndNamed)
{
    m_hasProgram = false;
    QPointer<frmDatabaseExport> d = ExportRecordset(probe());
    QTest::mouseClick(d->findChild<QPushButton*>("cmdExportNow"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull());
    ASSERT_EQ(m_boxes.boxes().size(), 1);
    const MessageBoxRequest& box = m_boxes.boxes()[0];
    EXPECT_EQ(box.title, "Kalvor - export date");
    EXPECT_EQ(box.icon(), vbInformation);
    EXPECT_EQ(box.text, "Pe acest calculator nu exista un program pentru foi de calcul.\n"
                        "Datele exportate au fost pastrate in fisierul:\nC:\\Export\\Export.xlsx");
    // Comparing the whole listing also catches a stray second file beside the workbook.
    EXPECT_EQ(QDir(exported("")).entryList(QDir::Files), QStringList({"Export.xlsx"}));
    EXPECT_EQ(ReadSheet(exported("Export.xlsx")).cells.value("A1"), "ID");
    EXPECT_TRUE(m_opened.isEmpty());
}

// The temporary folder on a file system of its own (a tmpfs mounted for the
// test): the workbook kept still lands in the export folder, with the
// permissions of any new file, and a second export replaces it.
TEST_F(ExportDialog, AKeptWorkbookCrossesFromATemporaryFolderOnAnotherFileSystem)
{
    // Declared before the guard below, so it is destroyed after it: the unmount comes first and
    // the directory goes last.
    ScratchDir temp;
    // Mounting needs privileges that a test run may lack, so a refusal skips the test instead of
    // failing it.
    if (::mount("kalvor-test", QFile::encodeName(temp.path()).constData(), "tmpfs", 0, "size=16m") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
    const QByteArray oldTemp = qgetenv("TMPDIR");
    // With this mask a file created with mode 0666 ends up as 0666 & ~022 = 0644, the value
    // checked below whatever mask the caller had.
    const mode_t oldMask = ::umask(022);
    // Runs on every way out, a failed ASSERT included, so later tests get back their mask and
    // TMPDIR. A null oldTemp means the variable was unset, which differs from set but empty.
    const auto restore = qScopeGuard([&] {
        ::umask(oldMask);
        if (oldTemp.isNull()) qunsetenv("TMPDIR");
        else qputenv("TMPDIR", oldTemp);
        ::umount2(QFile::encodeName(temp.path()).constData(), MNT_DETACH);
    });
    // A plain rename cannot cross file systems, so with the temporary folder on the tmpfs the
    // workbook's bytes have to be copied to reach the export folder.
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    // Stops here if the override did not take hold, since the rounds below would then prove
    // nothing about crossing file systems.
    ASSERT_EQ(QDir::tempPath(), QDir(temp.path()).canonicalPath());
    m_hasProgram = false;

    // The two rounds export different tables, so cell A1 tells them apart: "ID" after the first,
    // "CODPART" after the second. A stale first workbook would show.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        m_boxes.clear();
        QPointer<frmDatabaseExport> d = ExportRecordset(round == 1 ? probe() : generated(3));
        QTest::mouseClick(d->findChild<QPushButton*>("cmdExportNow"), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(d.isNull());
        // On failure this prints the second box, if there is one; value(1) gives an empty request
        // when there is not.
        ASSERT_EQ(m_boxes.boxes().size(), 1) << m_boxes.boxes().value(1).text.toStdString();
        EXPECT_EQ(m_boxes.boxes()[0].text, "Pe acest calculator nu exista un program pentru foi de calcul.\n"
                                           "Datele exportate au fost pastrate in fisierul:\nC:\\Export\\Export.xlsx");
        // Hidden files are listed too, so a partial copy left under a dotted name is caught, here
        // and in the temporary folder.
        EXPECT_EQ(QDir(exported("")).entryList(QDir::Files | QDir::Hidden), QStringList({"Export.xlsx"}));
        EXPECT_TRUE(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        EXPECT_EQ(ReadSheet(exported("Export.xlsx")).cells.value("A1"), round == 1 ? "ID" : "CODPART");
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(exported("Export.xlsx")).constData(), &st), 0);
        // The mask drops the file type bits. A file that kept the owner-only 0600 usual for
        // temporary files would fail here.
        EXPECT_EQ(st.st_mode & 0777, 0644u);
    }
}

// With xdg-utils and a default program for workbooks, "Exporta" hands the
// workbook written to that program: here a handler of a private XDG data
// folder that records what it was asked to open.
TEST_F(ExportDialog, TheDesktopsSpreadsheetProgramOpensTheWorkbook)
{
    if (QStandardPaths::findExecutable("xdg-mime").isEmpty() || QStandardPaths::findExecutable("xdg-open").isEmpty())
        GTEST_SKIP() << "xdg-utils is not installed";
    ScratchDir xdg;
    const QString record = xdg.filePath("opened.txt");
    const QString handler = xdg.filePath("record.sh");
    {
        QFile script(handler);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script appends its first argument as one line. The record file does not exist until
        // the handler has run, which is what the wait below looks for.
        script.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + QFile::encodeName(record) + "'\n");
        script.close();
        // The Exec line starts the script directly, so it needs the execute bit.
        script.setPermissions(script.permissions() | QFile::ExeOwner);
        QDir().mkpath(xdg.filePath("data/applications"));
        QDir().mkpath(xdg.filePath("config"));
        QFile desktop(xdg.filePath("data/applications/kalvor-recorder.desktop"));
        ASSERT_TRUE(desktop.open(QIODevice::WriteOnly));
        // %f is replaced by the path of a single file, which reaches the script as $1.
        desktop.write("[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + QFile::encodeName(handler) +
                      " %f\nMimeType=application/vnd.openxmlformats-officedocument.spreadsheetml.sheet;\n");
        desktop.close();
        // Not closed by hand: the end of the block destroys the object, which flushes the file
        // before anything reads it.
        QFile apps(xdg.filePath("config/mimeapps.list"));
        ASSERT_TRUE(apps.open(QIODevice::WriteOnly));
        apps.write("[Default Applications]\n"
                   "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet=kalvor-recorder.desktop\n");
    }
    // A plain desktop of this user alone; xdg-open wants a display to use
    // desktop files, though the handler needs none.
    struct Env {
        // Keeps a variable that was unset apart from one that was set to nothing, so that each is
        // put back as it was.
        QByteArray name, old;
        bool had;
    };
    std::vector<Env> saved;
    // Saves the old state before changing it; a null value removes the variable instead of
    // emptying it.
    const auto set = [&](const char* name, const QByteArray& value) {
        saved.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        if (value.isNull()) qunsetenv(name);
        else qputenv(name, value);
    };
    set("XDG_DATA_HOME", QFile::encodeName(xdg.filePath("data")));
    set("XDG_DATA_DIRS", QFile::encodeName(xdg.filePath("data")));
    set("XDG_CONFIG_HOME", QFile::encodeName(xdg.filePath("config")));
    set("XDG_CONFIG_DIRS", QFile::encodeName(xdg.filePath("config")));
    // xdg-open uses these to choose a desktop's own opener or a browser. Without them it takes its
    // generic route, which looks up the desktop files written above.
    for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
                             "MATE_DESKTOP_SESSION_ID", "BROWSER"})
        set(name, QByteArray());
    if (qgetenv("DISPLAY").isEmpty() && qgetenv("WAYLAND_DISPLAY").isEmpty()) set("DISPLAY", ":0");

    // Comes after the environment is set, because programs started from here on inherit it.
    useTheDesktop();
    QPointer<frmDatabaseExport> d = ExportRecordset(probe());
    QTest::mouseClick(d->findChild<QPushButton*>("cmdExportNow"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The handler runs in another process and may finish after the click returns, so this polls
    // for up to 200 x 50 ms = 10 seconds while events keep running.
    for (int i = 0; i < 200 && !QFile::exists(record); ++i) QTest::qWait(50);
    // Restored only after the wait, and before the first ASSERT, which could return early and
    // leave the changed environment to later tests.
    for (auto e = saved.rbegin(); e != saved.rend(); ++e) {
        if (e->had) qputenv(e->name.constData(), e->old);
        else qunsetenv(e->name.constData());
    }

    EXPECT_TRUE(d.isNull());
    EXPECT_TRUE(m_boxes.boxes().isEmpty()) << m_boxes.boxes().value(0).text.toStdString();
    QFile opened(record);
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly)) << "the handler was not run";
    const QString workbook = QString::fromLocal8Bit(opened.readAll()).trimmed();
    EXPECT_TRUE(workbook.endsWith(".xlsx")) << workbook.toStdString();
    // J2 is the tenth column of the first record, below the header row. The comma in the value
    // must not split it into two cells.
    EXPECT_EQ(ReadSheet(workbook).cells.value("J2"), "Ionescu, Ion");
    QFile::remove(workbook);
    EXPECT_TRUE(QDir(exported("")).entryList(QDir::Files).isEmpty());
}

TEST_F(ExportDialog, NoFormatChosen)
{
    frmDatabaseExport d; // never loaded: no format
    d.cmdExportNow_Click();
    ASSERT_EQ(m_boxes.boxes().size(), 1);
    EXPECT_EQ(m_boxes.boxes()[0].text, "Nu ai selectat in ce exporti");
    EXPECT_EQ(m_boxes.boxes()[0].title, "Eroare");
    // vbOKOnly is 0, so the whole style is zero: no icon and no other flag.
    EXPECT_EQ(m_boxes.boxes()[0].style, vbOKOnly);
}

TEST_F(ExportDialog, OpenFileQuestionOpensOnlyOnDa)
{
    // Both answers must leave the same CSV file; only the list of opened files differs.
    for (int answer : {vbNo, vbYes}) {
        SCOPED_TRACE(answer);
        m_boxes.clear();
        m_opened.clear();
        m_boxes.answer(answer);
        QPointer<frmDatabaseExport> d = exportWith(probe(), 0);
        // Each round calls probe() again, so its table is dropped to let the next round start
        // without it.
        database().connection().exec("DROP TABLE Probe");
        EXPECT_TRUE(d.isNull());
        ASSERT_EQ(m_boxes.boxes().size(), 1);
        const MessageBoxRequest& box = m_boxes.boxes()[0];
        EXPECT_EQ(box.text, "Vrei sa deschizi fisierul exportat?");
        EXPECT_EQ(box.title, "Kalvor - export date");
        // The mask keeps the low twelve bits, which hold buttons, icon and default button. With
        // the second button as default, pressing Enter means "Nu" and opens nothing.
        EXPECT_EQ(box.style & 0xFFF, vbYesNo | vbQuestion | vbDefaultButton2);
        EXPECT_EQ(box.caption(vbYes), "Da");
        EXPECT_EQ(box.caption(vbNo), "Nu");
        EXPECT_EQ(m_opened, answer == vbYes ? QStringList({exported("Export.csv")}) : QStringList());
        EXPECT_EQ(readExported("Export.csv"), reference("probe.csv"));
    }
}

TEST_F(ExportDialog, OutcomeBoxes)
{
    struct Case {
        const char* name;
        int format;
        // When binaryTable is set it decides the source and emptyTable is not looked at; with
        // neither set the whole Probe table is exported.
        bool binaryTable, emptyTable, ignore;
        QString folder;
        QStringList titles, texts;
        QStringList files; // left in the export folder
    } cases[] = {
        {"ignored errors", 0, true, false, true, {}, {"Kalvor - export date"},
         {"Exportul datelor s-a incheiat!\nAu aparut erori dar au fost ingnorate"}, {"Export.csv"}},
        {"a failing step stops", 1, true, false, false, {}, {"Eroare la export1"},
         {"Eroare : 13\nType mismatch"}, {}},
        {"missing export folder", 0, false, false, false, "C:\\Nu\\Exista", {"Eroare la export1"},
         {"Eroare : 76\nPath not found: C:\\Nu\\Exista\\Export.csv"}, {}},
        {"empty DBF export, even with errors ignored", 3, false, true, true, {}, {"Eroare la export1"},
         {"Eroare : 3021\n"}, {}},
        {"DBF export ends without a box", 3, false, false, false, {}, {}, {}, {"Export.dbf", "Export.fpt"}},
    };
    // Called for the tables they make, not for a recordset; the cases below open those tables by
    // name.
    probe();
    binaries();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes.clear();
        // Files of the previous case would otherwise be counted as this one's.
        QDir(exported("")).removeRecursively();
        QDir().mkpath(exported(""));
        // The folder is given without a closing backslash, yet the expected box reads
        // C:\Nu\Exista\Export.csv, so the separator has to be added when the path is built.
        if (!c.folder.isEmpty())
            m_folder.write("Optiuni.ini", "[Cale]\r\nCaleExport=" + c.folder.toLatin1() + "\r\n");
        const QString sql = c.binaryTable ? "Binare" : c.emptyTable ? "SELECT * FROM Probe WHERE ID = 0" : "Probe";
        QPointer<frmDatabaseExport> d = exportWith(database().OpenRecordset(sql, db::dbOpenSnapshot), c.format, c.ignore);
        EXPECT_TRUE(d.isNull());
        QStringList titles, texts;
        for (const MessageBoxRequest& b : m_boxes.boxes()) {
            titles << b.title;
            // Each text is cut to the length of the expected one, so an expectation may be just a
            // beginning: "Eroare : 3021\n" compares 14 characters and leaves the description open.
            // A box beyond those expected adds an empty string, and the lists then differ in
            // length.
            texts << b.text.left(c.texts.value(texts.size()).size());
        }
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(texts, c.texts);
        if (!c.titles.isEmpty()) {
            // Among the cases with a box, only the CSV one with ignored errors ends as
            // information; the empty DBF export is critical even though errors are ignored.
            EXPECT_EQ(m_boxes.boxes()[0].icon(), c.ignore && c.format != 3 ? vbInformation : vbCritical);
        }
        // An empty expected list means that a failed export leaves no partial file behind.
        EXPECT_EQ(QDir(exported("")).entryList(QDir::Files), c.files);
        // Puts the usual folder back, as the setting would otherwise carry over into the next
        // case.
        m_folder.write("Optiuni.ini", "[Cale]\r\nCaleExport=C:\\Export\\\r\n");
    }
}

// The box that ends an export stands over the bar: the bar's text then names
// every record written, whether or not the last one fell on a repaint, as
// the output holds them.
TEST_F(ExportDialog, TheProgressNamesEveryRecordWrittenWhenTheExportEnds)
{
    m_hasProgram = false; // the spreadsheet export then ends with a box too
    struct Format {
        int option;
        const char* prefix;
        // Empty for the workbook, which is compressed, so its records are counted from the parsed
        // sheet instead.
        QByteArray row; // what each record writes once
    };
    for (int rows : {3000, 1, 4097})
        for (const Format& f : {Format{0, "Exporta in CSV: ", "\r\n"}, Format{1, "Export in HTML: ", "\r\n  <TR>\r\n"},
                                Format{2, "Export in XLS: ", {}}}) {
            SCOPED_TRACE(std::to_string(rows) + ' ' + f.prefix);
            QDir(exported("")).removeRecursively();
            QDir().mkpath(exported(""));
            QPointer<frmDatabaseExport> d = ExportRecordset(generated(rows));
            QTest::mouseClick(d->findChild<QRadioButton*>(QStringLiteral("optTipExport_%1").arg(f.option)),
                              Qt::LeftButton);
            QStringList seen;
            // Takes the recorder's place for this round. It is called at the moment a box would
            // appear, so it reads the bar just as the user would see it behind the box; vbNo keeps
            // the file from being opened.
            const MessageHandler previous = SetMessageHandler([&](const MessageBoxRequest&) {
                const QProgressBar* bar = d ? d->findChild<QProgressBar*>("ProgressBar") : nullptr;
                seen << (bar && bar->isVisible() ? bar->text() : QStringLiteral("(no bar)"));
                return vbNo;
            });
            // Declared after d and seen, so it runs before they are destroyed and the handler
            // never outlives the locals it refers to.
            const auto restore = qScopeGuard([&] { SetMessageHandler(previous); });
            QTest::mouseClick(d->findChild<QPushButton*>("cmdExportNow"), Qt::LeftButton);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(d.isNull());
            // The expected list has a single entry, so this also checks that exactly one box came
            // up, for example with "Exporta in CSV: 3000 inregistrari" behind it.
            EXPECT_EQ(seen, QStringList(QString::fromLatin1(f.prefix) + QString::number(rows) + " inregistrari"));
            if (f.option == 0) EXPECT_EQ(readExported("Export.csv").count(f.row), rows + 1); // the header too
            if (f.option == 1) EXPECT_EQ(readExported("Export.html").count(f.row), rows);
            if (f.option == 2) {
                // One code in the first column for each record.
                const Sheet sheet = ReadSheet(exported("Export.xlsx"));
                const auto codes =
                    std::count_if(sheet.numbers.keyBegin(), sheet.numbers.keyEnd(), [](const QString& cell) {
                        // Accepts cells such as A2 and rejects AA2, whose second character is a
                        // letter.
                        return cell.startsWith(u'A') && cell.size() > 1 && cell[1].isDigit();
                    });
                EXPECT_EQ(codes, rows);
            }
        }
}

TEST_F(ExportDialog, EscCancelAndClosingAreRefusedDuringAnExport)
{
    // Enough records to keep the export busy while the timer below fires in the middle of it.
    QPointer<frmDatabaseExport> d = ExportRecordset(generated(200000));
    d->findChild<QRadioButton*>("optTipExport_1")->click();
    bool ran = false, stayed = false;
    QString progress;
    // Queued before the export starts and run when the export lets events through. With d as
    // context, it is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, d, [&] {
        ran = d->isExporting();
        QTest::keyClick(d->findChild<QRadioButton*>("optTipExport_1"), Qt::Key_Escape);
        QTest::keyClick(d, Qt::Key_Escape);
        d->findChild<QPushButton*>("cmdCancel")->click();
        d->findChild<QPushButton*>("cmdExportNow")->click(); // no second export
        m_host.subWindowOf(d)->close();
        // Had one of the attempts above closed the dialog, its pending delete would take effect
        // here and d would turn null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        stayed = !d.isNull() && d->isVisible() && d->isExporting();
        auto* bar = d->findChild<QProgressBar*>("ProgressBar");
        progress = bar->text();
        QDir().mkpath(KALVOR_GALLERY_DIR);
        m_host.grab().save(QDir(KALVOR_GALLERY_DIR).filePath("export_dialog.png"));
    });
    d->findChild<QPushButton*>("cmdExportNow")->click();
    // Stays false if the export never processed events, in which case the refusals were not tried
    // at all.
    EXPECT_TRUE(ran);
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(progress.startsWith("Export in HTML: ")) << progress.toStdString();
    EXPECT_TRUE(progress.endsWith(" inregistrari"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull()); // closed once the export returned
    EXPECT_EQ(m_boxes.boxes().size(), 1); // the open-file question only
    // An exact count shows that the refused attempts neither cut the output short nor wrote
    // records twice.
    EXPECT_EQ(readExported("Export.html").count("\r\n  <TR>\r\n"), 200000);

    // Without an export, Esc closes the dialog.
    d = ExportRecordset(generated(1));
    // The key goes to the check box, which has no use for Esc, so it must travel up to the dialog
    // to close it.
    QTest::keyClick(d->findChild<QCheckBox*>("chkIgnore"), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull());
}

} // namespace
