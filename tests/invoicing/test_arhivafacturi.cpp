// The invoice PDF archive: the month folder and file pattern of each kind,
// the listing of a fixture share, the viewer's page and zoom boxes, the
// rights, the copy into the export folder, printing, and the ribbon command.
#include "invoicing/frmArhivaFacturi.h"

#include "app/modGlobals.h"
#include "app/modIni.h"
#include "app/modules.h"
#include "app/modUsers.h"
#include "demo/context.h"
#include "masterdata/frmCautaAbonat.h"
#include "platform/db/engine.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/winpath.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/mdihost.h"
#include "platform/ui/toolbar.h"
#include "platform/view/pdfview.h"
#include "platform/view/printing.h"
#include "tests/app/ribbonfixture.h"
#include "tests/common/errorreporter.h"
#include "tests/demo/demofixture.h"
#include "tests/masterdata/masterdatafixture.h"
#include "tests/report/reporttestutil.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

namespace kalvor::test
{
namespace
{

using invoicing::frmArhivaFacturi;

// Runs the form and returns once it is exposed and its pending events are handled. Activation
// proposes a period of its own, so it has to be over before a test calls ChoosePeriod, or it could
// overwrite the test's choice. The caller closes the form. The QPointer reads null once the form
// is destroyed.
QPointer<frmArhivaFacturi> OpenArchive()
{
    auto* f = new frmArhivaFacturi;
    f->Run();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
    QApplication::processEvents(); // the activation after the load
    return f;
}

// The grid's rows below the heading: "number name".
QStringList Listed(const frmArhivaFacturi* f)
{
    QStringList out;
    // Row 0 is the heading, so the files start at row 1 and an empty listing has Rows() == 1.
    for (int r = 1; r < f->msGrid->Rows(); ++r)
        out << f->msGrid->TextMatrix(r, 0) + u' ' + f->msGrid->TextMatrix(r, 1);
    return out;
}

// The names without their row numbers, sorted, so that a comparison does not depend on the order
// in which the folder was read. Listed keeps the grid's own order for checks of the numbering.
QStringList ListedNames(const frmArhivaFacturi* f)
{
    QStringList out;
    for (int r = 1; r < f->msGrid->Rows(); ++r)
        out << f->msGrid->TextMatrix(r, 1);
    out.sort();
    return out;
}

// Selects by the items' data, the plain year and month numbers, not by the text shown. findData
// gives -1 for a value the box does not hold, which leaves that box with no selection instead of
// failing here.
void ChoosePeriod(frmArhivaFacturi* f, int year, int month)
{
    f->cmbAnul->setCurrentIndex(f->cmbAnul->findData(year));
    f->cmbLuna->setCurrentIndex(f->cmbLuna->findData(month));
}

// Picks the kind and the code before calling the button's handler directly, so the grid already
// holds the result, or a box has been recorded, when this returns. `kind` indexes optDoc and has
// the same values as docFacturi, docAjutoare and docSupliment.
void List(frmArhivaFacturi* f, int kind, const QString& code)
{
    f->optDoc[kind]->setChecked(true);
    f->txtCod->setText(code);
    f->cmdCod_Click();
}

// Shows the listed row whose name holds `part`.
bool Show(frmArhivaFacturi* f, const QString& part)
{
    for (int r = 1; r < f->msGrid->Rows(); ++r)
        if (f->msGrid->TextMatrix(r, 1).contains(part)) {
            // The double-click handler takes no argument and works on the grid's current row, so
            // the row is set first. The first match wins, so `part` must be specific enough:
            // "_101_" skips factura_101C.
            f->msGrid->SetRow(r);
            f->msGrid_DblClick();
            return true;
        }
    return false;
}

// Setting the text alone is not a user's entry; the Return key is what makes the form act on the
// box.
void Type(QLineEdit* box, const QString& text)
{
    box->setText(text);
    QTest::keyClick(box, Qt::Key_Return);
}

// The text of all pages in one string with a form feed between pages, so one search covers the
// whole document.
QString PdfText(const QString& file) { return PdfPages(file).join(u'\f'); }

// ---------------------------------------------------------------------------

TEST(ArchiveNames, FolderAndPatternOfEachKindForMarch2024)
{
    // The month goes into the folder as given ("3") but into the file name with two digits and
    // joined to the year ("032024"). The wildcard stands for the number, which comes before the
    // period in an invoice's name and after it in the other two kinds.
    const struct {
        int kind;
        const char *folder, *pattern;
    } kinds[] = {
        {invoicing::docFacturi, R"(\\srv\facturi_ostrel\Downloads\2024\3\facturi\)",
         "factura_*_032024_5000001.pdf"},
        {invoicing::docAjutoare, R"(\\srv\facturi_ostrel\Downloads\2024\3\ajutoare\)",
         "ajutoare_032024_*_5000001.pdf"},
        {invoicing::docSupliment, R"(\\srv\facturi_ostrel\Downloads\2024\3\supliment\)",
         "supliment_032024_*_5000001.pdf"},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        EXPECT_EQ(invoicing::ArchiveFolder(QStringLiteral("srv"), QStringLiteral("2024"),
                                           QStringLiteral("3"), k.kind),
                  QString::fromLatin1(k.folder));
        // The code is passed with blanks around it, while the expected pattern has none: " 5000001
        // " must become "5000001", or the pattern would match no file.
        EXPECT_EQ(invoicing::ArchivePattern(k.kind, QStringLiteral("3"), QStringLiteral("2024"),
                                            QStringLiteral(" 5000001  ")),
                  QString::fromLatin1(k.pattern));
    }
    // December has two digits in both places
    EXPECT_EQ(invoicing::ArchivePattern(0, QStringLiteral("12"), QStringLiteral("2025"),
                                        QStringLiteral("8000001")),
              QStringLiteral("factura_*_122025_8000001.pdf"));
    EXPECT_TRUE(invoicing::ArchiveFolder(QStringLiteral("srv"), QStringLiteral("2025"),
                                         QStringLiteral("12"), 0)
                    .endsWith(QStringLiteral("\\2025\\12\\facturi\\")));
}

// A share of the host "srvfact" with March 2024's folders, and the export
// folder C:\Export\.
class ArchiveShare : public ::testing::Test
{
protected:
    // The options path is set first because the calls after it work on that file. Server and
    // export folder are written here, before a test opens the form, so that the window finds them.
    void SetUp() override
    {
        OptionsFilePath = program.path() + QStringLiteral("\\Optiuni.ini");
        EnsureOptionsFile();
        WriteIniValue(QStringLiteral("Retea"), QStringLiteral("SQLServer"),
                      QStringLiteral("srvfact"));
        WriteIniValue(QStringLiteral("Cale"), QStringLiteral("CaleExport"),
                      QStringLiteral("C:\\Export\\"));
        QDir().mkpath(sys::MapPath(QStringLiteral("C:\\Export")));
        const QStringList files = {
            "2024/3/facturi/factura_101_032024_5000001.pdf",
            "2024/3/facturi/factura_101C_032024_5000001.pdf",
            "2024/3/facturi/factura_102_032024_5000002.pdf",  // another customer
            "2024/3/facturi/factura_103_022024_5000001.pdf",  // another month
            "2024/3/facturi/factura_104_032023_5000001.pdf",  // another year
            "2024/3/facturi/factura_105_032024_50000011.pdf", // a longer code
            "2024/3/facturi/ajutoare_032024_7_5000001.pdf",   // another kind
            "2024/3/facturi/factura_032024_5000001.pdf",      // no number part
            "2024/03/facturi/factura_106_032024_5000001.pdf", // a month folder with a zero
            "2024/3/ajutoare/ajutoare_032024_17_5000001.pdf",
            "2024/3/ajutoare/ajutoare_032024_5000001.pdf", // no number part
            "2024/3/ajutoare/ajutoare_3/2024_17_5000001.pdf",
            "2024/3/ajutoare/ajutoare_32024_17_5000001.pdf",
            "2024/3/supliment/supliment_032024_101_5000001.pdf",
            "2024/3/supliment/supliment_032024_102_5000002.pdf",
        };
        // Each PDF holds its own relative path as its only text, so the files differ in content
        // and a copy of the wrong one would show.
        for (const QString& f : files)
            write(f, demo::SimplePdf({{f}}));
        InstallErrorReporter();
    }

    // Turns a path below Downloads into the real path on the test machine; the program's own UNC
    // name goes through MapPath, so fixture and form meet in the same folder.
    QString shareFile(const QString& relative) const
    {
        return sys::MapPath(QStringLiteral("\\\\srvfact\\facturi_ostrel\\Downloads\\")) + u'/' +
               relative;
    }
    // Makes the missing folders on the way. The ASSERT leaves only this helper when it fails; the
    // calling test goes on with the failure recorded.
    void write(const QString& relative, const QByteArray& bytes) const
    {
        const QString path = shareFile(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    // Supplies the folder in which SetUp places the options file. The clock below stands in April
    // 2024, so activation proposes March 2024, the month most fixture files belong to.
    ProgramFolderFixture program;
    const FixedClock clock{QDate(2024, 4, 10)};
    MessageRecorder boxes;
};

TEST_F(ArchiveShare, ListsTheMatchingFilesOfTheKindNumberedFromOne)
{
    QPointer<frmArhivaFacturi> f = OpenArchive();
    ChoosePeriod(f, 2024, 3);
    // Drops whatever was recorded while opening, so the check for an empty list at the end speaks
    // of the listings alone.
    boxes.clear();
    // Expected names are in sorted order: "factura_101C_" comes before "factura_101_" because 'C'
    // has a lower code than '_'. The last case has no file at all and must give an empty list
    // without a message.
    const struct {
        int kind;
        QString code;
        QStringList names;
    } cases[] = {
        {0, " 5000001 ", {"factura_101C_032024_5000001.pdf", "factura_101_032024_5000001.pdf"}},
        {0, "5000002", {"factura_102_032024_5000002.pdf"}},
        {1, "5000001", {"ajutoare_032024_17_5000001.pdf"}},
        {2, "5000001", {"supliment_032024_101_5000001.pdf"}},
        {2, "5000009", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        SCOPED_TRACE(c.code.toStdString());
        List(f, c.kind, c.code);
        EXPECT_EQ(ListedNames(f), c.names);
        const QStringList rows = Listed(f);
        // The numbering follows the grid's own order, hence the unsorted rows: row i of the list
        // must begin with i + 1 and a blank.
        for (int i = 0; i < rows.size(); ++i)
            EXPECT_TRUE(rows[i].startsWith(QString::number(i + 1) + u' '));
        // The kind picks the folder's last part: for kind 1 the split gives "ajutoare", so the
        // path must end in \2024\3\ajutoare\.
        EXPECT_TRUE(f->CaleFolder.endsWith(
            QStringLiteral("\\2024\\3\\") +
            QStringLiteral("facturi,ajutoare,supliment").split(u',')[c.kind] + u'\\'));
    }
    EXPECT_EQ(f->msGrid->ColWidth(0), 495);
    EXPECT_EQ(f->msGrid->TextMatrix(0, 0), QString());

    // A month without a folder: an empty list and no box.
    ChoosePeriod(f, 2024, 2);
    // The fixture has no folder for February 2024. One row is the heading alone, so the previous
    // list has been cleared too.
    List(f, 0, QStringLiteral("5000001"));
    EXPECT_EQ(f->msGrid->Rows(), 1);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    f->close();
}

TEST_F(ArchiveShare, MissingCodeYearOrMonthKeepTheListAndSayWhy)
{
    QPointer<frmArhivaFacturi> f = OpenArchive();
    ChoosePeriod(f, 2024, 3);
    List(f, 0, QStringLiteral("5000001"));
    // The heading and the two invoices of 5000001. This is the list that must survive the refused
    // searches below.
    ASSERT_EQ(f->msGrid->Rows(), 3);
    boxes.clear();
    const struct {
        const char *code, *box, *title;
        bool clearYear, clearMonth;
    } cases[] = {
        {"", "Nu ati introdus codul abonatului", "Eroare", false, false},
        {"5000002", "Nu ati selectat ANUL ", "Eroare selectie", true, false},
        {"5000002", "Nu ati selectat LUNA", "Eroare selectie", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        // Both boxes are filled again on each pass, since the pass before may have cleared one; so
        // exactly one thing is missing in each case.
        ChoosePeriod(f, 2024, 3);
        if (c.clearYear) f->cmbAnul->setCurrentIndex(-1);
        if (c.clearMonth) f->cmbLuna->setCurrentIndex(-1);
        // Cleared after the boxes are changed, so the single message counted below is the one from
        // the search.
        boxes.clear();
        List(f, 0, QString::fromLatin1(c.code));
        ASSERT_EQ(boxes.boxes().size(), 1);
        EXPECT_EQ(boxes.boxes()[0].text, QString::fromLatin1(c.box));
        EXPECT_EQ(boxes.boxes()[0].title, QString::fromLatin1(c.title));
        // The mask 0x70 keeps only the icon bits of a message box style, so the check does not
        // depend on the buttons.
        EXPECT_EQ(boxes.boxes()[0].style & 0x70, vbCritical);
        // Two names can only be the old list: a search for 5000002 that went through would have
        // left one.
        EXPECT_EQ(ListedNames(f).size(), 2);
    }
    f->close();
}

TEST_F(ArchiveShare, ActivationProposesThePreviousMonth)
{
    // January must step back over the year's end: 20 January 2025 gives month 12 of 2024. The day
    // plays no part, as 31 December shows, although November has no 31st.
    const struct {
        QDate today;
        int month, year;
    } cases[] = {
        {QDate(2024, 3, 5), 2, 2024},
        {QDate(2025, 1, 20), 12, 2024},
        {QDate(2026, 12, 31), 11, 2026},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        // Takes the place of the fixture's April 2024 for this pass and must be there before the
        // form opens, because activation reads the date.
        const FixedClock today(c.today);
        QPointer<frmArhivaFacturi> f = OpenArchive();
        EXPECT_EQ(f->cmbAnul->itemData(0).toInt(), 2020);
        // The year box runs from 2020 to the current year, not to the proposed one: January 2025
        // gives 2025 - 2019 = 6 entries although 2024 is selected.
        EXPECT_EQ(f->cmbAnul->count(), c.today.year() - 2019);
        EXPECT_EQ(f->Luna, QString::number(c.month));
        EXPECT_EQ(f->Anul, QString::number(c.year));
        EXPECT_EQ(f->cmbLuna->currentData().toInt(), c.month);
        // a later activation keeps the user's choice
        ChoosePeriod(f, 2022, 7);
        // Called directly as a second activation. Luna and Anul must still follow the boxes;
        // proposing again would put back the previous month.
        f->Form_Activate();
        EXPECT_EQ(f->Luna, QStringLiteral("7"));
        EXPECT_EQ(f->Anul, QStringLiteral("2022"));
        f->close();
        // Deferred deletions wait for an event loop to take them up; sending them here destroys a
        // closed form now, before the next pass opens another under a different date.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ArchiveShare, ViewerPagesAndZoomsThroughItsBoxesAndButtons)
{
    write(QStringLiteral("2024/3/facturi/factura_200_032024_5000003.pdf"),
          demo::SimplePdf({{"Pagina unu"}, {"Pagina doi"}, {"Pagina trei"}}));
    QPointer<frmArhivaFacturi> f = OpenArchive();
    f->resize(1100, 760);
    ChoosePeriod(f, 2024, 3);
    List(f, 0, QStringLiteral("5000003"));
    ASSERT_TRUE(Show(f, QStringLiteral("_200_")));
    view::PdfView* v = f->Viewer;
    EXPECT_EQ(v->PageCount(), 3);
    EXPECT_EQ(f->txtPage->text(), QStringLiteral("1"));
    EXPECT_EQ(f->lblPage->text(), QStringLiteral(" \\ 3"));
    // The box shows whole percents while Zoom() may hold a fraction, so both sides are compared
    // after rounding.
    EXPECT_EQ(f->txtZoom->text(), QString::number(std::lround(v->Zoom())));
    EXPECT_EQ(f->NumeFisier, QStringLiteral("factura_200_032024_5000003.pdf"));

    // The page box: a page of the document, else nothing.
    const struct {
        // The cases run on from one another, and a refused entry leaves the page of the line
        // before: "4" is past the three pages and stays on 3, "abc" and "-3" stay on 2. "1,4" is
        // read as a number and gives page 1. The last value does not fit in 32 bits and must not
        // wrap to some valid page.
        const char* typed;
        int page;
    } pages[] = {{"3", 3},  {"4", 3},   {"2", 2}, {"abc", 2},
                 {"-3", 2}, {"1,4", 1}, {"", 1},  {"99999999999", 1}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.typed);
        Type(f->txtPage, QString::fromLatin1(p.typed));
        EXPECT_EQ(v->CurrentPage(), p.page);
    }
    // The typed entries ended on page 1, so two steps forward reach page 3 and the step back
    // leaves page 2, which is still expected at the end of the zoom checks.
    f->ToolBar->Click(invoicing::tbPaginaUrmatoare);
    f->ToolBar->Click(invoicing::tbPaginaUrmatoare);
    EXPECT_EQ(v->CurrentPage(), 3);
    EXPECT_EQ(f->txtPage->text(), QStringLiteral("3"));
    f->ToolBar->Click(invoicing::tbPaginaAnterioara);
    EXPECT_EQ(f->txtPage->text(), QStringLiteral("2"));
    EXPECT_EQ(f->lblPage->text(), QStringLiteral(" \\ 3"));

    // Zoom: typed, then by tens from the zoom in effect.
    Type(f->txtZoom, QStringLiteral(" 100 "));
    EXPECT_DOUBLE_EQ(v->Zoom(), 100);
    f->ToolBar->Click(invoicing::tbMarire);
    EXPECT_DOUBLE_EQ(v->Zoom(), 110);
    EXPECT_EQ(f->txtZoom->text(), QStringLiteral("110"));
    // Two steps down from 110 give 90, a value not seen before, so the refused entries below are
    // checked against a zoom that only the buttons can have set.
    f->ToolBar->Click(invoicing::tbMicsorare);
    f->ToolBar->Click(invoicing::tbMicsorare);
    EXPECT_DOUBLE_EQ(v->Zoom(), 90);
    EXPECT_EQ(f->txtZoom->text(), QStringLiteral("90"));
    for (const char* typed : {"nu", "0", "-20", ""}) {
        Type(f->txtZoom, QString::fromLatin1(typed));
        EXPECT_DOUBLE_EQ(v->Zoom(), 90) << typed;
    }
    for (int fitted : {invoicing::tbToataPagina, invoicing::tbLatimePagina}) {
        SCOPED_TRACE(fitted);
        f->ToolBar->Click(fitted);
        const double fit = v->Zoom();
        // The canvas keeps the fitting mode as a special constant, while the viewer's Zoom() gives
        // the percentage that results from it.
        EXPECT_EQ(v->canvas()->zoom(),
                  fitted == invoicing::tbToataPagina ? view::ZoomWholePage : view::ZoomPageWidth);
        EXPECT_EQ(f->txtZoom->text(), QString::number(std::lround(fit)));
        // The step must start from the percentage in effect, not from the mode's constant: a page
        // fitted at 62.5 would go to 72.5.
        f->ToolBar->Click(invoicing::tbMarire);
        EXPECT_NEAR(v->Zoom(), fit + 10, 1e-9);
        // Fits again first, so that the step down is also measured from the fitted zoom and not
        // from fit + 10.
        f->ToolBar->Click(fitted);
        f->ToolBar->Click(invoicing::tbMicsorare);
        EXPECT_NEAR(v->Zoom(), fit - 10, 1e-9);
    }
    const double zoom = v->Zoom();
    f->ToolBar->Click(invoicing::tbCauta); // no action
    EXPECT_EQ(v->Zoom(), zoom);
    EXPECT_EQ(v->CurrentPage(), 2);

    // A file gone since the listing: the box, and the copy keeps the last one.
    List(f, 0, QStringLiteral("5000001"));
    // Removed after the listing, so the grid still offers a file that is no longer there.
    ASSERT_TRUE(
        QFile::remove(shareFile(QStringLiteral("2024/3/facturi/factura_101_032024_5000001.pdf"))));
    boxes.clear();
    ASSERT_TRUE(Show(f, QStringLiteral("_101_")));
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Fisierul nu exista!"));
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Eroare selectie"));
    // The whole style is compared here, so this message carries no icon, unlike the critical ones
    // for a missing code or period.
    EXPECT_EQ(boxes.boxes()[0].style, vbOKOnly);
    // NumeFisier changes only with a document that was loaded; the copy button works from it.
    EXPECT_EQ(f->NumeFisier, QStringLiteral("factura_200_032024_5000003.pdf"));
    f->close();
}

TEST_F(ArchiveShare, CopyReplacesTheExportFileOrSaysWhyItFailed)
{
    QPointer<frmArhivaFacturi> f = OpenArchive();
    ChoosePeriod(f, 2024, 3);
    List(f, 2, QStringLiteral("5000001"));
    boxes.clear();

    // Nothing loaded yet: nothing happens.
    f->ToolBar->Click(invoicing::tbDescarca);
    EXPECT_TRUE(boxes.boxes().isEmpty());

    const QString name = QStringLiteral("supliment_032024_101_5000001.pdf");
    const QString exported = sys::MapPath(QStringLiteral("C:\\Export\\") + name);
    {
        QFile old(exported);
        // An older file under the same name, closed at the end of the block so that its bytes are
        // on disk before the copy. The comparison below then shows that the copy replaces it and
        // does not append or stop at an existing file.
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("un fisier mai vechi, mai lung decat documentul nou "
                  "................................................");
    }
    ASSERT_TRUE(Show(f, name));
    f->ToolBar->Click(invoicing::tbDescarca);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Am descarcat \n") + name +
                                         QStringLiteral("\nin folderul C:\\Export\\"));
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Descarcare efectuata"));
    EXPECT_EQ(boxes.boxes()[0].style, vbOKOnly);
    QFile copy(exported), source(shareFile(QStringLiteral("2024/3/supliment/") + name));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // Compared byte for byte: the export is a plain copy of the file on the share, not a document
    // saved anew by the viewer.
    EXPECT_EQ(copy.readAll(), source.readAll());

    // An export folder that is missing, or a name taken by a folder: the
    // reason, and no success box.
    const struct {
        const char* folder;
        const char* reason;
    } failures[] = {{"C:\\Lipsa\\", "Folderul de export nu exista."},
                    {"C:\\Export\\", "nu poate fi scris"}};
    QDir().mkpath(sys::MapPath(QStringLiteral("C:\\Export")));
    // The exported file has to go first, because a folder cannot be made under a name that a file
    // holds.
    QFile::remove(exported);
    QDir().mkpath(exported); // the file's name is a folder now
    for (const auto& c : failures) {
        SCOPED_TRACE(c.folder);
        // Set on the open form, which still has the document loaded, so only the target of the
        // copy changes between the cases.
        f->CaleExport = QString::fromLatin1(c.folder);
        boxes.clear();
        f->ToolBar->Click(invoicing::tbDescarca);
        ASSERT_EQ(boxes.boxes().size(), 1);
        const MessageBoxRequest& box = boxes.boxes()[0];
        EXPECT_NE(box.title, QStringLiteral("Descarcare efectuata"));
        EXPECT_EQ(box.style & 0x70, vbCritical);
        // The message must name the full target path, so the user can see which folder or file was
        // meant.
        EXPECT_TRUE(box.text.contains(QString::fromLatin1(c.folder) + name))
            << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(QString::fromLatin1(c.reason))) << box.text.toStdString();
    }
    // The failed copy must not have cleared the way by removing what held the name.
    EXPECT_TRUE(QFileInfo(exported).isDir());
    f->close();
}

// ---------------------------------------------------------------------------

class ArchiveOnDemo : public LookupDialogs
{
protected:
    // These functions hide those of LookupDialogs, so the base versions are called by hand. The
    // local database is opened only after the base has set up its part, and teardown runs in the
    // opposite order.
    static void SetUpTestSuite()
    {
        LookupDialogs::SetUpTestSuite();
        LocalDb = openLocal();
    }
    static void TearDownTestSuite()
    {
        LocalDb.Close();
        // LocalDb outlives the suite, so it is given an empty handle and no reference to the
        // closed database remains in it.
        LocalDb = db::Database();
        LookupDialogs::TearDownTestSuite();
    }
    // The last billed month of the demo's reference month (2026-11).
    const FixedClock clock{QDate(2026, 11, 20)};
};

TEST_F(ArchiveOnDemo, TheSearchButtonLooksUpTheChosenClassIntoTheCodeBox)
{
    QPointer<frmArhivaFacturi> f = OpenArchive();
    // Each string is the set of first digits allowed for that class, not a prefix: "14" accepts a
    // code that starts with 1 or with 4.
    const char* const firstDigits[] = {"5", "14", "8"};
    for (int tip = 0; tip < 3; ++tip) {
        SCOPED_TRACE(tip);
        f->optTip[tip]->setChecked(true);
        // Emptied so that a code left from the class before cannot satisfy the checks below.
        f->txtCod->clear();
        f->cmdCaut_Click();
        QPointer<masterdata::frmCautaAbonat> search;
        // The search window is not returned by the click, so it is looked for among the top-level
        // windows. Hidden ones are skipped, since one from an earlier pass could still exist.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = dynamic_cast<masterdata::frmCautaAbonat*>(w); s && s->isVisible())
                search = s;
        ASSERT_TRUE(search);
        EXPECT_EQ(search->TipAbonat, tip);
        EXPECT_EQ(search->TipText, masterdata::ttCod);
        EXPECT_EQ(search->frmApel, f.data());
        // Moving down in the result list from the search box is enough to carry the code over; no
        // button is pressed before the archive's box is read.
        QTest::keyClick(search->txtFind, Qt::Key_Down);
        const QString code = f->txtCod->text();
        EXPECT_EQ(code.size(), 7) << code.toStdString();
        EXPECT_TRUE(QString::fromLatin1(firstDigits[tip]).contains(code.left(1)))
            << code.toStdString();
        search->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(boxes.boxes().isEmpty());
    f->close();
}

TEST_F(ArchiveOnDemo, PrintingNeedsTheRightAndCopyingDoesNot)
{
    QTemporaryDir out;
    // Replaces the printer dialog: the job goes to a PDF file, and true stands for the user's OK.
    // The lambda refers to `out`, so it has to be taken out again before that folder goes, which
    // the end of the test does.
    view::SetPrinterChooser([&](QPrinter& printer, int, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out.filePath(QStringLiteral("tiparit.pdf")));
        return true;
    });
    const struct {
        const char *user, *password;
        bool prints;
    } users[] = {{"facturare", "factura", true},
                 {"incasari", "chitanta", false},
                 {"vizitator", "vizitator", false}};
    for (const auto& u : users) {
        SCOPED_TRACE(u.user);
        // The login comes before the window is opened, and each user gets a new window, so the
        // buttons reflect that user's rights.
        ASSERT_TRUE(Get_User(QString::fromLatin1(u.user), QString::fromLatin1(u.password)));
        QPointer<frmArhivaFacturi> f = OpenArchive();
        EXPECT_EQ(f->Luna, QStringLiteral("10"));
        EXPECT_EQ(f->ToolBar->ButtonEnabled(invoicing::tbImprima), u.prints);
        EXPECT_TRUE(f->ToolBar->ButtonEnabled(invoicing::tbDescarca));

        // The first association has its correction invoice beside the other.
        List(f, 0, QStringLiteral("5000001"));
        ASSERT_EQ(f->msGrid->Rows(), 3);
        ASSERT_TRUE(Show(f, QStringLiteral("factura_7")));
        EXPECT_EQ(f->Viewer->PageCount(), 2);
        // Deletes what the previous user printed; otherwise the check that nothing was printed
        // would find the old file.
        QFile::remove(out.filePath(QStringLiteral("tiparit.pdf")));
        f->ToolBar->Click(invoicing::tbImprima);
        if (u.prints) {
            const QString printed = PdfText(out.filePath(QStringLiteral("tiparit.pdf")));
            // The text can only be read where the pdftotext tool is installed; elsewhere the
            // content checks are skipped.
            if (!ToolPath(QStringLiteral("pdftotext")).isEmpty()) {
                EXPECT_TRUE(printed.contains(QStringLiteral("FACTURA FISCALA nr. 7"))) << printed.toStdString();
                EXPECT_TRUE(printed.contains(QStringLiteral("Cod abonat: 5000001")));
                EXPECT_TRUE(printed.contains(QStringLiteral("ANEXA LA FACTURA")));
            }
        } else {
            EXPECT_FALSE(QFile::exists(out.filePath(QStringLiteral("tiparit.pdf"))));
        }

        boxes.clear();
        // The copy must succeed for all three users, including the two whose print button is
        // disabled.
        f->ToolBar->Click(invoicing::tbDescarca);
        ASSERT_EQ(boxes.boxes().size(), 1);
        EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Descarcare efectuata"));
        EXPECT_TRUE(QFileInfo::exists(sys::MapPath(f->CaleExport + f->NumeFisier)));
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    view::SetPrinterChooser({});
}

TEST_F(ArchiveOnDemo, EachKindOfTheLastMonthsAndTheWindowInTheGallery)
{
    ASSERT_TRUE(Get_User(QStringLiteral("facturare"), QStringLiteral("factura")));
    QPointer<frmArhivaFacturi> f = OpenArchive();
    // The three months: invoices and aid decisions each month, supplements
    // in all but the oldest.
    const struct {
        int month, kind;
        bool any;
    } months[] = {{8, 0, true}, {8, 1, true},  {8, 2, false},
                  {9, 2, true}, {10, 1, true}, {10, 2, true}};
    for (const auto& m : months) {
        // Month and kind in one number: 82 is August's supplements, 102 October's.
        SCOPED_TRACE(m.month * 10 + m.kind);
        ChoosePeriod(f, 2026, m.month);
        int found = 0;
        for (const char* code : {"5000001", "5000003", "5000024", "1000001", "8000001"}) {
            List(f, m.kind, QString::fromLatin1(code));
            // Less one for the heading. The files of all five codes are added up, so a case asks
            // only that some customer has one, except 82, where none may.
            found += f->msGrid->Rows() - 1;
        }
        EXPECT_EQ(found > 0, m.any);
    }
    EXPECT_TRUE(boxes.boxes().isEmpty());

    ChoosePeriod(f, 2026, 10);
    List(f, 0, QStringLiteral("5000001"));
    ASSERT_TRUE(Show(f, QStringLiteral("factura_7")));
    f->resize(f->width(), f->height());
    // Gives the window time to finish painting the document before it is captured.
    QTest::qWait(50);
    QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
    // The picture is only saved for the gallery; nothing is compared with it, so a changed look
    // does not fail the test.
    EXPECT_TRUE(f->grab().save(QStringLiteral(KALVOR_GALLERY_DIR "/frmArhivaFacturi.png")));
    f->close();
}

// ---------------------------------------------------------------------------

// The visitor of the demo holds no right: the command still opens the
// window, without printing.
TEST_F(ArchiveOnDemo, TheCommandOpensTheWindowForEveryUserIncludingTheVisitor)
{
    RegisterModules();
    ASSERT_NE(FindCommand(40013)->form, nullptr);
    ASSERT_TRUE(Get_User(QStringLiteral("vizitator"), QStringLiteral("vizitator")));
    // Kept because the ribbon window works with its own program state; the path is put back only
    // after that window has been destroyed at the end of the block.
    const QString options = OptionsFilePath;
    {
        RibbonWindow w;
        w.host.show();
        w.rights.values = {}; // every right Null, as the visitor's
        // The ribbon is asked to evaluate its commands again after the rights change, so the
        // enabled state checked below belongs to the empty rights.
        w.ribbon->refresh();
        ui::RibbonControl* command = w.control(40013);
        ASSERT_TRUE(command->isEnabled());
        command->trigger();
        // Lets the new form's activation run, which fills in the month and year checked below.
        QApplication::processEvents();
        frmArhivaFacturi* open = nullptr;
        // The command opens the form inside the host window, so it is found among the host's child
        // forms, not among the top-level windows.
        for (QWidget* form : w.host.childForms())
            if (auto* a = dynamic_cast<frmArhivaFacturi*>(form)) open = a;
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(open->windowTitle(), QStringLiteral("ArhivaFacturi"));
        EXPECT_EQ(open->Luna, QStringLiteral("10")); // proposed on activation
        EXPECT_EQ(open->Anul, QStringLiteral("2026"));
        EXPECT_FALSE(open->ToolBar->ButtonEnabled(invoicing::tbImprima));
        EXPECT_TRUE(open->ToolBar->ButtonEnabled(invoicing::tbDescarca));
        EXPECT_TRUE(boxes.boxes().isEmpty());
    }
    OptionsFilePath = options;
    // RegisterModules tied a form to this command in a table shared by the whole program; the
    // entry is emptied so that later tests do not open the window through it.
    SetCommandForm(40013, nullptr);
}

} // namespace
} // namespace kalvor::test
