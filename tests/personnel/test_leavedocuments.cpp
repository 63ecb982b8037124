// The leave note and the leave sheet printed from the register's leave pane
// on the small fixture: the note's wording by code, start date and days, its
// four copies; the sheet's signed days, team label and empty line; the
// "Lipsa date" box when there is nothing to print.
#include "personnel/frmMembri.h"
#include "personnel/addendumdocument.h"
#include "personnel/leavedocuments.h"
#include "personnel/staffstore.h"

#include "app/modIni.h"
#include "app/modReport.h"
#include "platform/report/render.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/clock.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/toolbar.h"
#include "tests/common/scratchdir.h"
#include "tests/common/userinput.h"
#include "tests/personnel/personnelfixture.h"
#include "tests/report/reporttestutil.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <map>

namespace kalvor::test
{
namespace
{

using personnel::frmMembri;

// Serves as the paragraph callback of the text builders. A paragraph answers with its own number,
// so Paragraph(37) gives "M37" and an expected string shows which paragraph went where, whatever
// wording the database holds.
QString Paragraph(int id)
{
    return QStringLiteral("M%1").arg(id);
}

// Calls the text builder directly, with no form or database. The expected text is put together
// from the same case values, so a change of order, spacing or line break in the note fails here.
TEST(LeaveNoteText, SalutationStartAndDaysFollowTheRecord)
{
    struct Case {
        const char* cnp;
        bool hasStart;
        // Signed as the leave record stores it: days taken are negative, while the note prints
        // them without the sign.
        double days;
        const char* salutation;
    };
    // The salutation follows the first digit of the code: 1, 3, 5 and 7 give "Domnul"; 2, 4, 6 and
    // 8 give "Doamna". An empty code also falls to "Doamna", unlike the addendum below, where it
    // takes the masculine form.
    const Case cases[] = {
        {"1850312080011", true, -5, "   Domnul "}, {"3", true, 5, "   Domnul "}, {"5", true, 5, "   Domnul "},
        {"7", true, 5, "   Domnul "},             {"2", true, 5, "   Doamna "}, {"4", true, 5, "   Doamna "},
        {"6", true, 5, "   Doamna "},             {"8", false, 3, "   Doamna "}, {"", false, 3, "   Doamna "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cnp);
        // One leave record joined with its employee, keyed by field name. Only the code, the days
        // and the start date change between cases.
        std::map<std::string, Variant> row = {
            {"NUME", Variant("POP")},        {"PRENUME", Variant("ION")},     {"FUNCTIE", Variant("SUDOR")},
            {"MARCA", Variant("17")},        {"CNP", Variant(c.cnp)},         {"NR_ZILE", Variant(c.days)},
            {"NR_CERERE", Variant("31")},    {"DATA_CERERE", Variant(DateSerial(2024, 2, 27))},
            {"DATA_INCEPUT", c.hasStart ? Variant(DateSerial(2024, 3, 4)) : Variant::Null()},
        };
        // The lookup uses operator[] on the map, so a field name that is not listed above yields a
        // default Variant instead of an error. A field added to the note has to be added to the
        // row as well.
        const QString text = personnel::LeaveNoteText([&row](const char* f) { return row[f]; }, Paragraph);
        // A Null start date prints as a line to fill in by hand. The end date after M34 is such a
        // line in both kinds of case.
        const QString start = c.hasStart ? QStringLiteral("04.03.2024") : QStringLiteral("_______________");
        // With a start date the note refers to the personal request by number and date; without
        // one it refers to the planning and leaves the request out, although the row still carries
        // number 31. The "ã" is U+00E3 and has to match to the letter.
        const QString closing = c.hasStart ? QStringLiteral(" cererii personale nr. 31 din data de 27.02.2024")
                                           : QStringLiteral(" programãrii.");
        // For -5 days std::abs gives 5, and QString::number writes a whole double without
        // decimals, hence "M32 5 M33".
        EXPECT_EQ(text, QString::fromLatin1(c.salutation) + QStringLiteral("POP ION M31 SUDOR M37 17 M32 ") +
                            QString::number(std::abs(c.days)) + QStringLiteral(" M33 ") + start +
                            QStringLiteral(" M34 _______________ inclusiv.\r\n   M35") + closing);
    }
}

// Fixture for the printed documents. Each test puts the register on an employee, presses a print
// button and reads the report out of the preview that the host below has collected, so no printer
// or visible preview window is needed.
class LeaveDocuments : public PersonnelFixture
{
protected:
    static void SetUpTestSuite()
    {
        // The base suite goes first because the statements below already need LocalDb.
        PersonnelFixture::SetUpTestSuite();
        // From here on a new preview is only noted in s_previews and not shown. A test that needs
        // the window on screen has to show it itself.
        report::SetPreviewHost([](report::ReportPreview* p) { s_previews << p; });
        // Paragraphs that name themselves; 50 and 51 missing.
        LocalDb.Execute(QStringLiteral("DELETE * FROM NOM_MESAJE WHERE ID BETWEEN 31 AND 51 AND ID NOT IN (46, 47, 48)"));
        // A single arg() fills both places marked %1, so id 31 becomes the row (31, 'M31').
        for (int id = 31; id <= 37; ++id)
            LocalDb.Execute(QStringLiteral("INSERT INTO NOM_MESAJE (ID, Mesaj) VALUES (%1, 'M%1')").arg(id));
    }
    static void TearDownTestSuite()
    {
        // Takes out the seven rows written above before the base suite ends, in the reverse order
        // of the setup.
        LocalDb.Execute(QStringLiteral("DELETE * FROM NOM_MESAJE WHERE ID BETWEEN 31 AND 37"));
        PersonnelFixture::TearDownTestSuite();
    }
    void SetUp() override
    {
        PersonnelFixture::SetUp();
        // Holds the program's date at 15 November 2025 for the length of one test, so that printed
        // text compared with a reference does not change from day to day.
        m_clock = std::make_unique<FixedClock>(QDate(2025, 11, 15));
    }
    void TearDown() override
    {
        // A preview may already be gone, for instance after Esc closed it. The QPointer is then
        // null, and deleting null does nothing.
        for (auto& p : s_previews)
            delete p.data();
        // The list is static and outlives the test, so it is emptied here to let the next test
        // start from a count of zero.
        s_previews.clear();
        closeForm<frmMembri>();
    }
    // Opens the register and moves it to an employee through the find box, as a user would. The
    // search stops on the first surname that begins with the text; `downs` then steps on to
    // namesakes, so "popescu" stands on POPESCU ANA and with one Down on POPESCU DAN.
    frmMembri* openOn(const QString& surname, int downs = 0)
    {
        // "Nu" keeps the staff who left in the list. It is written before the form runs, since
        // tests here also look up POPESCU ANA, who left.
        WriteIniValue(QStringLiteral("Optiuni"), QStringLiteral("Plecati"), QStringLiteral("Nu"));
        frmMembri* f = ui::SharedForm<frmMembri>();
        f->Run();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
        QApplication::setActiveWindow(f);
        f->txtFind->setFocus();
        f->txtFind->clear();
        QTest::keyClicks(f->txtFind, surname);
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(f->txtFind, Qt::Key_Down);
        // Lets the leave and addendum panes catch up with the employee before a test clicks in
        // them.
        QApplication::processEvents();
        return f;
    }
    // Presses a button of the leave pane's toolbar and returns the report of the preview it
    // opened, or null when no preview came, as when a message box answers instead. The report
    // belongs to its preview and is gone after TearDown.
    report::Report* press(frmMembri* f, int button)
    {
        // Earlier previews stay in the list, so a new one is recognised by the count and not by
        // the list being non-empty.
        const qsizetype before = s_previews.size();
        EXPECT_TRUE(ClickToolButton(f->ctToolBar2, button));
        QApplication::processEvents();
        if (s_previews.size() == before) return nullptr;
        report::Report* r = s_previews.last()->report();
        // Completes the report first, because the callers read its pages and page count right
        // away.
        r->finish();
        return r;
    }

    // Static because the preview host is set once for the suite and its lambda captures nothing.
    // QPointer turns null when a preview is deleted elsewhere, which the tests also use to see
    // whether one is still open.
    static inline QList<QPointer<report::ReportPreview>> s_previews;
    std::unique_ptr<FixedClock> m_clock;
    MessageRecorder boxes;
};

TEST_F(LeaveDocuments, TheNotePrintsFourIdenticalCopies)
{
    frmMembri* f = openOn(QStringLiteral("pop"));
    // The "ZILE CONCEDIU" row of -5 days, the second of the pane.
    QTest::mouseClick(f->msDataGrid->viewport(), Qt::LeftButton, {},
                      f->msDataGrid->visualRect(f->msDataGrid->model()->index(1, 1)).center());
    QApplication::processEvents();
    // The note is printed for the row clicked above, not for the first row of the pane.
    report::Report* r = press(f, frmMembri::lvNota);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->caption(), QStringLiteral("Nota concediu"));
    EXPECT_EQ(r->zoom(), report::ZoomWholePage);
    const QStringList page = PageTexts(r->document(), 0);
    // The stored -5 prints as 5. This row has no request number or date, so two spaces remain
    // between "nr." and "din", and the text ends right after "din data de ".
    const QString note = QStringLiteral("   Domnul POP ION M31 SUDOR M37 MION M32 5 M33 02.03.2025 M34 _______________ "
                                        "inclusiv.\r\n   M35 cererii personale nr.  din data de ");
    // QStringList::count compares whole items, so a copy that differs by one character is not
    // counted. The page text is printed on failure to show the difference.
    EXPECT_EQ(page.count(note), 4) << page.join(u'|').toStdString();
    EXPECT_EQ(page.count(QStringLiteral("M36")), 4);
    EXPECT_EQ(page.count(QStringLiteral("Coordonator RU,")), 4);
    EXPECT_EQ(page.count(QStringLiteral("Kalvor 16.4.1")), 4);
    EXPECT_EQ(r->document().pageCount(), 1);

    // Esc closes its preview.
    QPointer<report::ReportPreview> preview = s_previews.last();
    // The host only stored the preview, so it is shown here for the Esc key to have an open window
    // to act on.
    preview->show();
    QTest::keyClick(preview.data(), Qt::Key_Escape);
    QApplication::processEvents();
    // Both outcomes count as closed, a deleted preview and a hidden one. The null check comes
    // first because the second half uses the pointer.
    EXPECT_TRUE(preview.isNull() || !preview->isVisible());
}

TEST_F(LeaveDocuments, NothingToPrintSaysLipsaDate)
{
    // No leave row: CurrentLeaveId 0.
    frmMembri* f = openOn(QStringLiteral("stan"));
    // The id is shared state that the panes set and the print button relies on; 0 means that no
    // leave row is current.
    EXPECT_EQ(personnel::CurrentLeaveId, 0);
    // Drops whatever the opening of the form recorded, so the count of one below belongs to the
    // button alone.
    boxes.clear();
    EXPECT_EQ(press(f, frmMembri::lvNota), nullptr);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Lipsa date"));
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Nu exista inregistrari\npentru aceasta fisa."));
    EXPECT_EQ(boxes.boxes()[0].icon(), vbInformation);
}

// An employee without a work team (FORMATIE -1 or Null) has a note with an
// empty team; each "Nota" prints the leave row the pane stands on.
TEST_F(LeaveDocuments, TheNoteOfAnEmployeeWithoutAWorkTeamHasAnEmptyTeam)
{
    // Adds a 2025 leave row by surname and given name; the SELECT supplies the employee's ID. A
    // name that matches nobody inserts nothing and raises no error, and the row search further
    // down then fails. Dates between # signs are month first, so "3/10/2025" is 10 March.
    auto leave = [](const char* nume, const char* prenume, const char* start, int days, const char* request) {
        LocalDb.Execute(QStringLiteral("INSERT INTO Concediu (ANUL, DATA_INCEPUT, NR_ZILE, TIP_SOLICITARE, NR_CERERE, "
                                       "DATA_CERERE, IDANGAJAT) SELECT 2025, #%1#, %2, 'ZILE CONCEDIU', '%3', #3/1/2025#, ID "
                                       "FROM Membri WHERE NUME='%4' AND PRENUME='%5'")
                            .arg(QString::fromLatin1(start))
                            .arg(days)
                            .arg(QString::fromLatin1(request), QString::fromLatin1(nume), QString::fromLatin1(prenume)),
                        db::dbFailOnError);
    };
    leave("POPESCU", "DAN", "3/10/2025", -5, "R41"); // FORMATIE -1
    // A second row for the same employee, so the test can tell the clicked row from merely the
    // first or the latest one.
    leave("POPESCU", "DAN", "7/14/2025", -2, "R42");
    leave("RADU", "VLAD", "3/20/2025", -3, "R43"); // FORMATIE Null
    struct Print {
        const char* find;
        int downs;
        const char* request; // the leave row clicked in the pane
    };
    // R41 and R42 share an employee and differ only in the row clicked; R43 moves to another
    // employee. The order matters, as the reference text holds the three notes in this sequence.
    const Print prints[] = {{"popescu", 1, "R41"}, {"popescu", 1, "R42"}, {"radu", 0, "R43"}};
    frmMembri* f = openOn(QStringLiteral("popescu"), 1);
    // Makes sure that one Down from the first POPESCU reaches DAN, the employee the loop relies
    // on.
    ASSERT_EQ(f->lblTitlu->text(), QStringLiteral("POPESCU DAN"));
    QStringList notes;
    for (const Print& p : prints) {
        SCOPED_TRACE(std::string(p.find) + " " + p.request);
        f->txtFind->setFocus();
        f->txtFind->clear();
        QTest::keyClicks(f->txtFind, QString::fromLatin1(p.find));
        for (int i = 0; i < p.downs; ++i)
            QTest::keyClick(f->txtFind, Qt::Key_Down);
        QApplication::processEvents();
        QAbstractItemModel* m = f->msDataGrid->model();
        // The row is looked up by its request number in whatever column shows it, so the test does
        // not depend on how the pane sorts. -1 means that the pane does not show it.
        int row = -1;
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->data(m->index(r, c)).toString() == QLatin1String(p.request)) row = r;
        ASSERT_GE(row, 0);
        QTest::mouseClick(f->msDataGrid->viewport(), Qt::LeftButton, {},
                          f->msDataGrid->visualRect(m->index(row, 1)).center());
        QApplication::processEvents();
        boxes.clear();
        report::Report* r = press(f, frmMembri::lvNota);
        ASSERT_NE(r, nullptr);
        // The note has to come without a warning about the missing team.
        EXPECT_TRUE(boxes.boxes().isEmpty());
        const QStringList page = PageTexts(r->document(), 0);
        // Without a team the word itself has to be gone too, not just the name after it.
        EXPECT_FALSE(page.join(u'|').contains(QStringLiteral("FORMATIA"))) << page.join(u'|').toStdString();
        notes << page.join(u'\n');
    }
    // The notes are joined by a separator line and compared in one go with a single reference.
    ExpectReference(notes.join(QStringLiteral("\n----\n")), "rapNotaConcediu_fara_formatie.txt");
}

TEST_F(LeaveDocuments, TheSheetPrintsSignedDaysTheTeamAndAnEmptyLine)
{
    // The team's name is read from the table instead of being written here, and trimmed because
    // the page is searched for it as a whole item.
    const QString team = CStr(Local(QStringLiteral("SELECT Denumire FROM NomForm WHERE Cod=1"))).trimmed();
    frmMembri* f = openOn(QStringLiteral("pop"));
    report::Report* r = press(f, frmMembri::lvFisa);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->caption(), QStringLiteral("Fisa Personal"));
    QStringList page = PageTexts(r->document(), 0);
    EXPECT_TRUE(page.contains(team));
    // The sheet keeps the sign that the note drops: the same row reads 5 on the note and -5 here.
    EXPECT_TRUE(page.contains(QStringLiteral("-5")));
    EXPECT_TRUE(page.contains(QStringLiteral("21")));
    EXPECT_TRUE(page.contains(QStringLiteral("02.03.2025")));
    // POP has no photo of his own, so the picture box has to be filled with the silhouette and not
    // left blank.
    EXPECT_FALSE(r->control(QStringLiteral("imgPoza")).picture.isNull()) << "the register's silhouette";
    // Closes the register so that openOn starts from a new form. The first report stays with its
    // preview until TearDown.
    closeForm<frmMembri>();

    // No team and no leave: an empty team label and one empty line.
    f = openOn(QStringLiteral("stan"));
    r = press(f, frmMembri::lvFisa);
    ASSERT_NE(r, nullptr);
    page = PageTexts(r->document(), 0);
    EXPECT_TRUE(page.contains(QStringLiteral("STAN")));
    // Shows that nothing of the previous employee's leave is carried over into this sheet.
    EXPECT_FALSE(page.contains(QStringLiteral("-5")));
    EXPECT_TRUE(r->control(QStringLiteral("lblDenumire")).text.isEmpty());
}

} // namespace
} // namespace kalvor::test

namespace kalvor::test
{
namespace
{

TEST(AddendumText, ElementsAndTheEmployeeLine)
{
    // A filled element is set between paragraphs 50 and 51. Null, or a value of blanks only, gives
    // paragraph 44 after the number, so the numbering has no gap.
    EXPECT_EQ(personnel::AddendumElement(1, Variant("SALARIUL"), Paragraph), QStringLiteral("1. M50 SALARIUL M51"));
    EXPECT_EQ(personnel::AddendumElement(2, Variant::Null(), Paragraph), QStringLiteral("2. M44"));
    EXPECT_EQ(personnel::AddendumElement(3, Variant("   "), Paragraph), QStringLiteral("3. M44"));
    struct Case {
        const char* cnp;
        const char* label;
        const char* opening;
        const char* lives;
        // Stops in the middle of a word: the expected line goes on with the rest of it, which
        // starts with a non-ASCII letter and is written with escapes below.
        const char* holds;
    };
    // A code starting with 2 or 6 takes the feminine wording; 1, 5 and 9 the masculine one, and so
    // does an empty code. Label, opening, residence and holder have to agree in each case.
    const Case cases[] = {
        {"2900101080022", "Salariata", "- doamna ", " domiciliata în localitatea ", ", posesoare a c"},
        {"6010203080033", "Salariata", "- doamna ", " domiciliata în localitatea ", ", posesoare a c"},
        {"1850312080011", "Salariatul", "- domnul ", " domiciliat în localitatea ", ", posesor al c"},
        {"5020304080044", "Salariatul", "- domnul ", " domiciliat în localitatea ", ", posesor al c"},
        {"9", "Salariatul", "- domnul ", " domiciliat în localitatea ", ", posesor al c"},
        {"", "Salariatul", "- domnul ", " domiciliat în localitatea ", ", posesor al c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cnp);
        std::map<std::string, Variant> row = {
            {"NUME", Variant("POPA")},      {"PRENUME", Variant("MARIA")}, {"LOCALITATE", Variant("DRAVENA")},
            {"ADRESA", Variant("STR. MARE 1")}, {"JUDET", Variant("brasov")}, {"BI_SERIE", Variant("BV")},
            {"BI_NUMAR", Variant("123456")}, {"CNP", Variant(c.cnp)},
        };
        EXPECT_EQ(personnel::AddendumEmployeeLabel(QString::fromLatin1(c.cnp)), QString::fromLatin1(c.label));
        // The county "brasov" has to come out in capitals. The escapes fix the exact letters:
        // U+0163 is the t with a cedilla, not the one with a comma below. Only the `lives` part
        // holds a non-ASCII letter, hence fromUtf8 for it.
        EXPECT_EQ(personnel::AddendumEmployeeLine([&row](const char* f) { return row[f]; }),
                  QString::fromLatin1(c.opening) + QStringLiteral("POPA MARIA") + QString::fromUtf8(c.lives) +
                      QStringLiteral("DRAVENA, STR. MARE 1, jude\u0163ul BRASOV") + QString::fromLatin1(c.holds) +
                      QStringLiteral("\u0103r\u0163ii de identitate seria BV num\u0103rul 123456, CNP ") +
                      QString::fromLatin1(c.cnp));
    }
}

TEST_F(LeaveDocuments, TheAddendumPrintsForActiveStaffOnly)
{
    // One addendum with only its first element filled in. It is inserted before the form opens, so
    // that the addendum pane finds it.
    LocalDb.Execute(QStringLiteral("INSERT INTO ACT_ADITIONAL (MEMBRI_ID, NR_ACT, DATA_ACT, DATA_INCEPUT, CONTINUT, ELEMENT1, "
                                   "PREVEDERE1) SELECT ID, '4', #3/5/2024#, #4/1/2024#, 'X', 'SALARIUL', 'SE MAJOREAZA' "
                                   "FROM Membri WHERE NUME='POP'"));
    // Lower case on purpose: the printed page is expected to say BRASOV.
    LocalDb.Execute(QStringLiteral("UPDATE Membri SET JUDET='brasov' WHERE NUME='POP'"));
    frmMembri* f = openOn(QStringLiteral("pop"));
    // The print button sits on the addendum toolbar, which press() does not serve, so the new
    // preview is counted here.
    const qsizetype before = s_previews.size();
    ASSERT_TRUE(ClickToolButton(f->ctToolBar3, frmMembri::acPrint));
    ASSERT_EQ(s_previews.size(), before + 1);
    report::Report* r = s_previews.last()->report();
    r->finish();
    const QString page = PageTexts(r->document(), 0).join(u'\n');
    // Both dates are stored month first, so #3/5/2024# prints as 05.03.2024. The second element is
    // empty, yet its number "2. " is still printed.
    for (const QString& s : {QStringLiteral("ACT ADI\u0162IONAL NR."), QStringLiteral("HOT\u0102R\u0102SC:"),
                             QStringLiteral("jude\u0163ul BRASOV"), QStringLiteral("4 / 05.03.2024"),
                             QStringLiteral("1.  SALARIUL"), QStringLiteral("2. "), QStringLiteral("Salariatul")})
        EXPECT_TRUE(page.contains(s)) << s.toStdString() << "\n" << page.toStdString();
    // One sheet: the closing line above the signatures, on the same page.
    EXPECT_EQ(r->document().pageCount(), 1);
    // Finds a printed item of the first page by its control name. When the name is not there it
    // returns an empty rectangle, which isValid() below turns into a failure.
    auto rectOf = [r](const char* name) {
        for (const report::PageItem& item : r->document().pages().at(0).items)
            if (item.name == QLatin1String(name)) return item.rect;
        return QRect();
    };
    const QRect closing = rectOf("txtArt6"), signature = rectOf("lblAdministrator");
    ASSERT_TRUE(closing.isValid() && signature.isValid());
    // The y coordinate grows downwards, so the closing line ends above the signatures when its
    // bottom is the smaller number.
    EXPECT_LT(closing.bottom(), signature.top());
    report::RenderPageImage(r->document(), 0, 80).save(galleryPath("ActAditional.png"));
    closeForm<frmMembri>();

    // An employee who left: nothing to print.
    f = openOn(QStringLiteral("popescu"));
    // With no Down the search stops on the first POPESCU, the one who left; DAN is still active
    // and would print.
    ASSERT_EQ(f->lblTitlu->text(), QStringLiteral("POPESCU ANA"));
    boxes.clear();
    ASSERT_TRUE(ClickToolButton(f->ctToolBar3, frmMembri::acPrint));
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Lipsa date"));
}

// The three documents as their PDF tool writes them: the note without a
// start date and -5 days, the sheet with signed days, the addendum with its
// first element only, a county in lower case and its date.
TEST_F(LeaveDocuments, TheDocumentsPdfTextsMatchTheirReferences)
{
    // Removes the start date from the rows of -5 days, which switches the note to its wording
    // without a request. Done before the form opens, so the pane already loads the changed rows.
    LocalDb.Execute(QStringLiteral("UPDATE Concediu SET DATA_INCEPUT=Null WHERE NR_ZILE=-5"));
    LocalDb.Execute(QStringLiteral("INSERT INTO ACT_ADITIONAL (MEMBRI_ID, NR_ACT, DATA_ACT, DATA_INCEPUT, CONTINUT, ELEMENT1, "
                                   "PREVEDERE1) SELECT ID, '4', #3/5/2024#, #4/1/2024#, 'X', 'SALARIUL', 'SE MAJOREAZA' "
                                   "FROM Membri WHERE NUME='POP'"));
    LocalDb.Execute(QStringLiteral("UPDATE Membri SET JUDET='brasov' WHERE NUME='POP'"));
    ScratchDir dir;
    frmMembri* f = openOn(QStringLiteral("pop"));
    // Makes the second leave row current, the one of -5 days, because the note prints the current
    // row.
    QTest::mouseClick(f->msDataGrid->viewport(), Qt::LeftButton, {},
                      f->msDataGrid->visualRect(f->msDataGrid->model()->index(1, 1)).center());
    QApplication::processEvents();
    struct Print {
        ui::ToolBar* bar;
        int button;
        const char* reference;
    };
    // Note and sheet are on the leave toolbar, the addendum on its own, so each entry carries its
    // bar together with the button.
    const Print prints[] = {{f->ctToolBar2, frmMembri::lvNota, "rapNotaConcediu_pdf.txt"},
                            {f->ctToolBar2, frmMembri::lvFisa, "rapFisaPersoana_pdf.txt"},
                            {f->ctToolBar3, frmMembri::acPrint, "ActAditional_pdf.txt"}};
    QString all;
    for (const Print& p : prints) {
        SCOPED_TRACE(p.reference);
        const qsizetype before = s_previews.size();
        ASSERT_TRUE(ClickToolButton(p.bar, p.button));
        QApplication::processEvents();
        ASSERT_EQ(s_previews.size(), before + 1);
        s_previews.last()->report()->finish();
        // Leaves only the box of the export itself to be counted below.
        boxes.clear();
        // Exports through the preview's own PDF button into the scratch folder and returns the
        // text read back from the file.
        const QString text = PdfToolText(*s_previews.last(), dir.path());
        // Where pdftotext is not installed the test ends here as skipped, before an empty text
        // could be compared with the reference.
        KALVOR_SKIP_WITHOUT_TOOL("pdftotext");
        ASSERT_EQ(boxes.boxes().size(), 1);
        EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Export raport"));
        ExpectReference(text, p.reference);
        all += text;
    }
    // Looks for the accented words apart from the references, so a font or encoding that loses
    // them is still caught if a reference was refreshed with the loss in it.
    for (const QString& s : {QStringLiteral("ACT ADI\u0162IONAL NR."), QStringLiteral("HOT\u0102R\u0102SC:"),
                             QStringLiteral("jude\u0163ul"), QStringLiteral(" program\u00e3rii.")})
        EXPECT_TRUE(all.contains(s)) << s.toStdString();
}

// A folder missing, or one where "Raport.pdf" cannot be written: no
// confirmation, a box that says so, and the preview goes on.
TEST_F(LeaveDocuments, AnUnwritableExportFolderGivesNoConfirmation)
{
    ScratchDir dir;
    // A folder in the way of the file, with something in it.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("blocked/Raport.pdf")));
    // With a file inside, the folder named Raport.pdf cannot be removed as an empty one to make
    // room for the export.
    QFile inside(dir.filePath(QStringLiteral("blocked/Raport.pdf/x")));
    ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    inside.close();
    frmMembri* f = openOn(QStringLiteral("pop"));
    report::Report* r = press(f, frmMembri::lvNota);
    ASSERT_NE(r, nullptr);
    // The first folder does not exist at all; the second exists, but the name of the file is taken
    // by a folder.
    for (const QString& folder : {dir.filePath(QStringLiteral("missing")), dir.filePath(QStringLiteral("blocked"))}) {
        SCOPED_TRACE(folder.toStdString());
        boxes.clear();
        PressPdfTool(*s_previews.last(), folder);
        ASSERT_EQ(boxes.boxes().size(), 1);
        // Only the wording of success is ruled out, so the text of the failure box may change
        // freely.
        EXPECT_FALSE(boxes.boxes()[0].text.startsWith(QStringLiteral("Raportul a fost exportat"))) << boxes.boxes()[0].text.toStdString();
        EXPECT_TRUE(s_previews.last());
    }
    // The failed export must not have replaced the folder that stood in its way.
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("blocked/Raport.pdf"))).isDir());
}

} // namespace
} // namespace kalvor::test
