// The export dialog through the message recorder: the boxes it shows, the
// open-file question, the desktop opener and refusals during an export.
#include "tests/export/exportfixture.h"

#include "export/exportservice.h"
#include "export/frmDatabaseExport.h"
#include "platform/db/connection.h"
#include "platform/db/dao.h"
#include "platform/sys/msgbox.h"
#include "platform/ui/mdihost.h"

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
#include <QTest>
#include <QTimer>

using namespace kalvor;
using namespace kalvor::test;

namespace {

class ExportDialog : public ExportTest {
protected:
    ExportDialog()
    {
        m_host.resize(900, 650);
        m_host.show();
    }
    ~ExportDialog() override { m_host.mdiArea()->closeAllSubWindows(); }

    // Opens the dialog on a recordset, picks a format (-1 keeps the
    // spreadsheet), sets "Ignora erorile", and presses "Exporta".
    QPointer<frmDatabaseExport> exportWith(const db::Recordset& rs, int format, bool ignore = false)
    {
        QPointer<frmDatabaseExport> d = ExportRecordset(rs);
        if (format >= 0) d->findChild<QRadioButton*>(QStringLiteral("optTipExport_%1").arg(format))->click();
        d->findChild<QCheckBox*>("chkIgnore")->setChecked(ignore);
        d->findChild<QPushButton*>("cmdExportNow")->click();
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
    EXPECT_EQ(m_host.subWindowOf(d)->size(), QSize(5505 / 15, 3525 / 15));
    // The other child windows are disabled while it is open.
    EXPECT_EQ(m_host.childForms(), QList<QWidget*>({d.data()}));

    // "Exporta" at once: the workbook goes to the desktop, nothing is asked.
    d->findChild<QPushButton*>("cmdExportNow")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull());
    EXPECT_TRUE(m_boxes.boxes().isEmpty());
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_TRUE(m_opened[0].endsWith(".xlsx"));
    QFile::remove(m_opened[0]);
    EXPECT_TRUE(QDir(exported("")).entryList(QDir::Files).isEmpty());
}

TEST_F(ExportDialog, NoFormatChosen)
{
    frmDatabaseExport d; // never loaded: no format
    d.cmdExportNow_Click();
    ASSERT_EQ(m_boxes.boxes().size(), 1);
    EXPECT_EQ(m_boxes.boxes()[0].text, "Nu ai selectat in ce exporti");
    EXPECT_EQ(m_boxes.boxes()[0].title, "Eroare");
    EXPECT_EQ(m_boxes.boxes()[0].style, vbOKOnly);
}

TEST_F(ExportDialog, OpenFileQuestionOpensOnlyOnDa)
{
    for (int answer : {vbNo, vbYes}) {
        SCOPED_TRACE(answer);
        m_boxes.clear();
        m_opened.clear();
        m_boxes.answer(answer);
        QPointer<frmDatabaseExport> d = exportWith(probe(), 0);
        database().connection().exec("DROP TABLE Probe");
        EXPECT_TRUE(d.isNull());
        ASSERT_EQ(m_boxes.boxes().size(), 1);
        const MessageBoxRequest& box = m_boxes.boxes()[0];
        EXPECT_EQ(box.text, "Vrei sa deschizi fisierul exportat?");
        EXPECT_EQ(box.title, "Kalvor - export date");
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
    probe();
    binaries();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes.clear();
        QDir(exported("")).removeRecursively();
        QDir().mkpath(exported(""));
        if (!c.folder.isEmpty())
            m_folder.write("Optiuni.ini", "[Cale]\r\nCaleExport=" + c.folder.toLatin1() + "\r\n");
        const QString sql = c.binaryTable ? "Binare" : c.emptyTable ? "SELECT * FROM Probe WHERE ID = 0" : "Probe";
        QPointer<frmDatabaseExport> d = exportWith(database().OpenRecordset(sql, db::dbOpenSnapshot), c.format, c.ignore);
        EXPECT_TRUE(d.isNull());
        QStringList titles, texts;
        for (const MessageBoxRequest& b : m_boxes.boxes()) {
            titles << b.title;
            texts << b.text.left(c.texts.value(texts.size()).size());
        }
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(texts, c.texts);
        if (!c.titles.isEmpty()) EXPECT_EQ(m_boxes.boxes()[0].icon(), c.ignore && c.format != 3 ? vbInformation : vbCritical);
        EXPECT_EQ(QDir(exported("")).entryList(QDir::Files), c.files);
        m_folder.write("Optiuni.ini", "[Cale]\r\nCaleExport=C:\\Export\\\r\n");
    }
}

TEST_F(ExportDialog, EscCancelAndClosingAreRefusedDuringAnExport)
{
    QPointer<frmDatabaseExport> d = ExportRecordset(generated(200000));
    d->findChild<QRadioButton*>("optTipExport_1")->click();
    bool ran = false, stayed = false;
    QString progress;
    QTimer::singleShot(0, d, [&] {
        ran = d->isExporting();
        QTest::keyClick(d->findChild<QRadioButton*>("optTipExport_1"), Qt::Key_Escape);
        QTest::keyClick(d, Qt::Key_Escape);
        d->findChild<QPushButton*>("cmdCancel")->click();
        d->findChild<QPushButton*>("cmdExportNow")->click(); // no second export
        m_host.subWindowOf(d)->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        stayed = !d.isNull() && d->isVisible() && d->isExporting();
        auto* bar = d->findChild<QProgressBar*>("ProgressBar");
        progress = bar->text();
        QDir().mkpath(KALVOR_GALLERY_DIR);
        m_host.grab().save(QDir(KALVOR_GALLERY_DIR).filePath("export_dialog.png"));
    });
    d->findChild<QPushButton*>("cmdExportNow")->click();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(progress.startsWith("Export in HTML: ")) << progress.toStdString();
    EXPECT_TRUE(progress.endsWith(" inregistrari"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull()); // closed once the export returned
    EXPECT_EQ(m_boxes.boxes().size(), 1); // the open-file question only
    EXPECT_EQ(readExported("Export.html").count("\r\n  <TR>\r\n"), 200000);

    // Without an export, Esc closes the dialog.
    d = ExportRecordset(generated(1));
    QTest::keyClick(d->findChild<QCheckBox*>("chkIgnore"), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull());
}

} // namespace
