// The staff reports dialog and its seven lists on the small fixture: the rows
// and the title of each option with and without staff who left, the name-day
// pattern, the birth dates, the lists' first pages against their references,
// the PDF tool and the previews left open.
#include "personnel/employerdocuments.h"
#include "personnel/frmMembri.h"
#include "personnel/frmSelectPersonal.h"
#include "personnel/stafflists.h"

#include "app/modIni.h"
#include "app/modReport.h"
#include "platform/report/render.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/clock.h"
#include "platform/sys/winpath.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/mdihost.h"
#include "platform/ui/toolbar.h"
#include "tests/common/scratchdir.h"
#include "tests/common/userinput.h"
#include "tests/personnel/personnelfixture.h"
#include "tests/report/reporttestutil.h"

#include <QAction>
#include <QCheckBox>
#include <QMdiSubWindow>
#include <QLabel>
#include <QToolBar>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <map>
#include <vector>

namespace kalvor::test
{
namespace
{

using personnel::frmMembri;
using personnel::frmSelectPersonal;

// An unreadable reference answers "<missing>" instead of an empty text, so it cannot match an
// empty page. Trimming drops the final newline that the tests add when they write a page out.
QString Reference(const char* name)
{
    QFile f(QStringLiteral(KALVOR_PERSONNEL_TESTS "/") + QString::fromLatin1(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QStringLiteral("<missing>");
}

// Each test starts with the clock fixed, the register open and the reports dialog opened from its
// toolbar. choose() sets the dialog, print() presses its button and answers the finished report,
// and the tests then read the page texts, the recordset behind the report or the recorded message
// boxes. The previews go to a static list instead of the screen, and TearDown empties it together
// with the forms.
class StaffReports : public PersonnelFixture
{
protected:
    static void SetUpTestSuite()
    {
        PersonnelFixture::SetUpTestSuite();
        // The host is set once for the suite and outlives each test object, so the list it fills
        // has to be static.
        report::SetPreviewHost([](report::ReportPreview* p) { s_previews << p; });
    }
    void SetUp() override
    {
        PersonnelFixture::SetUp();
        // The clock is fixed before any form opens, because the dialog takes its year and month
        // from today. With 15 November 2025 the year list ends at 2025 and month 11 is selected.
        m_clock = std::make_unique<FixedClock>(QDate(2025, 11, 15));
        WriteIniValue(QStringLiteral("Optiuni"), QStringLiteral("Plecati"), QStringLiteral("Nu"));
        m_reg = ui::SharedForm<frmMembri>();
        m_reg->Run();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_reg));
        ASSERT_TRUE(ClickToolButton(m_reg->ctToolBar1, 4));
        QApplication::processEvents();
        m_dlg = ui::ExistingForm<frmSelectPersonal>();
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use m_dlg and m_reg without checking them again.
        ASSERT_NE(m_dlg, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dlg));
        QApplication::setActiveWindow(m_dlg);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // An entry whose preview has already been destroyed is null, and deleting null does
        // nothing.
        for (auto& p : s_previews)
            delete p.data();
        // The tests count previews from zero, for example exactly two in the PDF test, so nothing
        // may carry over.
        s_previews.clear();
        closeForm<frmSelectPersonal>();
        closeForm<frmMembri>();
    }

    // Year and month become list indexes by subtracting the first entry: 2010 gives 45 and March
    // gives 2. With the fixed clock the year must lie between 1965 and 2025. An option of -1
    // leaves the radio buttons as they are.
    void choose(int option, int year, int month, bool incetari)
    {
        if (option >= 0) QTest::mouseClick(m_dlg->Option1[std::size_t(option)], Qt::LeftButton, {}, QPoint(5, 5));
        m_dlg->cmbAnul->SetListIndex(year - 1965);
        m_dlg->cmbLuna->SetListIndex(month - 1);
        // A click toggles the box, so it is clicked only when its state differs from the one
        // wanted.
        if (m_dlg->chkIncetari->isChecked() != incetari)
            QTest::mouseClick(m_dlg->chkIncetari, Qt::LeftButton, {}, QPoint(5, 5));
    }
    // Presses "&Imprimare"; answers the report shown, or nullptr.
    report::Report* print()
    {
        // The count is taken before the press because previews of earlier prints stay in the list.
        // An unchanged count means nothing was printed and gives nullptr.
        const qsizetype before = s_previews.size();
        QTest::mouseClick(m_dlg->cmdOK, Qt::LeftButton);
        QApplication::processEvents();
        if (s_previews.size() == before) return nullptr;
        report::Report* r = s_previews.last()->report();
        r->finish();
        return r;
    }
    // A press with nothing to print says so in one box; a report says nothing.
    void ExpectNothingToPrintBox(bool expected)
    {
        // All boxes recorded so far are counted, so a test must clear the recorder just before it
        // prints.
        ASSERT_EQ(boxes.boxes().size(), expected ? 1 : 0);
        if (!expected) return;
        EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Lipsa date"));
        EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Nu exista inregistrari\npentru acest raport."));
        EXPECT_EQ(boxes.boxes()[0].icon(), vbInformation);
    }
    // The names the report printed, in order.
    static QStringList names(report::Report* r)
    {
        // Only the first page is searched, and only for the staff of kStaff under their original
        // names. Each person is answered once, however many rows the page has for them.
        QStringList out;
        const QString all = PageTexts(r->document(), 0).join(u'\n');
        for (const StaffRow& s : kStaff) {
            const QString n = QString::fromLatin1(s.nume) + u' ' + QString::fromLatin1(s.prenume);
            // The newline after the name stops a longer name from matching, as ION would in IONUT.
            // The last text on the page has no newline behind it, which is why endsWith() is tried
            // too.
            const qsizetype at = all.indexOf(n + u'\n');
            if (at >= 0 || all.endsWith(n)) out << n;
        }
        // The names were gathered in the order of kStaff, so they are sorted by where they stand
        // on the page.
        std::sort(out.begin(), out.end(), [&all](const QString& a, const QString& b) { return all.indexOf(a) < all.indexOf(b); });
        return out;
    }

    static inline QList<QPointer<report::ReportPreview>> s_previews;
    std::unique_ptr<FixedClock> m_clock;
    // These pointers turn null when a form is destroyed, which happens in mid-test where a test
    // closes and reopens the forms.
    QPointer<frmMembri> m_reg;
    QPointer<frmSelectPersonal> m_dlg;
    MessageRecorder boxes;
};

// The expected values follow from the fixed date: the years run from 1965 to the current year,
// with 2025 and month 11 selected. Option 0 is the starting choice.
TEST_F(StaffReports, TheDialogOpensOnTodaysMonthAndYear)
{
    EXPECT_EQ(m_dlg->windowTitle(), QStringLiteral("Selectie raport"));
    EXPECT_EQ(m_dlg->cmbAnul->ItemData(0).toInt(), 1965);
    EXPECT_EQ(m_dlg->cmbAnul->ItemData(m_dlg->cmbAnul->ListCount() - 1).toInt(), 2025);
    EXPECT_EQ(m_dlg->cmbAnul->ItemData(m_dlg->cmbAnul->ListIndex()).toInt(), 2025);
    EXPECT_EQ(m_dlg->cmbLuna->ItemData(m_dlg->cmbLuna->ListIndex()).toInt(), 11);
    EXPECT_EQ(m_dlg->indexRaport, 0);
}

// One dialog serves all the cases, so the test also shows that a print leaves nothing behind that
// disturbs the next choice.
TEST_F(StaffReports, EachOptionListsItsRowsUnderItsTitle)
{
    // The first list leaves out the two people whose contract has ended, ANA and GEO; the second
    // includes them.
    const QStringList active = {"POP ION", "POPA MARIA", "POPESCU DAN", "RADU VLAD", "STAN ALIN"};
    const QStringList all = {"POP ION", "POPA MARIA", "POPESCU ANA", "POPESCU DAN", "RADU VLAD", "STAN ALIN", "TOMA GEO"};
    // Active staff without a team (-1, Null, a code no team has) lead the work-team lists.
    const QStringList teamless = {"POPESCU DAN", "RADU VLAD", "STAN ALIN"};
    // A null report means that nothing may be printed and a box must appear. A null title means
    // that the title is not checked.
    struct Case {
        int option;
        int year, month;
        bool incetari;
        const char* title;
        QStringList rows;
        const char* report;
    };
    // The incetari tick brings in staff who left for options 0, 5 and 6. Options 2 and 3 list only
    // active staff even when it is set, and options 1 and 10 give the same rows either way.
    const Case cases[] = {
        {0, 2010, 1, false, "SALARIATI ANGAJATI IN ANUL 2010\r\nINCA IN ACTIVITATE", active, "rapMiscarePersonalIntrari"},
        {0, 2010, 1, true, "SALARIATI ANGAJATI IN ANUL 2010\r\nINCLUSIV INCETARILE", all, "rapMiscarePersonalIntrari"},
        {1, 2022, 1, false, "SALARIATI CU CONTRACTUL INCETAT IN ANUL 2022", {"POPESCU ANA", "TOMA GEO"},
         "rapMiscarePersonalIesiri"},
        {1, 2022, 1, true, "SALARIATI CU CONTRACTUL INCETAT IN ANUL 2022", {"POPESCU ANA", "TOMA GEO"},
         "rapMiscarePersonalIesiri"},
        {2, 2010, 1, true, "ADRESE SALARIATI", teamless + QStringList{"POP ION", "POPA MARIA"}, "rapPersonalAdresa"},
        {3, 2010, 1, true, "Programare concedii", teamless + QStringList{"POP ION", "POPA MARIA"}, "rapProgramareConcediu"},
        {4, 2010, 1, false, "SALARIATI ANGAJATI ANTERIOR ANULUI 2010\r\nINCA IN ACTIVITATE", active, "rapPersonalIntrari"},
        {5, 2010, 1, true, "SALARIATI ANGAJATI DUPA ANUL 2010\r\nINCLUSIV INCETARILE", all, "rapPersonalIntrari"},
        {6, 2010, 3, false, "ZILE NASTERE SALARIATI IN LUNA MARTIE", {"POPESCU DAN", "POP ION"}, "rapZileNastere"},
        {6, 2010, 2, false, "ZILE NASTERE SALARIATI IN LUNA FEBRUARIE", {}, nullptr},
        {6, 2010, 2, true, "ZILE NASTERE SALARIATI IN LUNA FEBRUARIE", {"POPESCU ANA"}, "rapZileNastere"},
        {10, 2025, 3, false, "CONCEDII IN LUNA Martie 2025", {"POP ION", "POP ION"}, "rapListaConcedii"},
        {10, 2025, 3, true, "CONCEDII IN LUNA Martie 2025", {"POP ION", "POP ION"}, "rapListaConcedii"},
        {1, 2010, 1, false, nullptr, {}, nullptr}, // no row: nothing shown, a box says so
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("option %1 %2").arg(c.option).arg(c.incetari).toStdString());
        choose(c.option, c.year, c.month, c.incetari);
        // Cleared after choose(), so that only a box raised by the print itself is counted.
        boxes.clear();
        report::Report* r = print();
        ExpectNothingToPrintBox(c.report == nullptr);
        if (c.title) {
            EXPECT_EQ(ReportTitle, QString::fromLatin1(c.title));
        }
        ASSERT_EQ(r != nullptr, c.report != nullptr);
        if (!r) continue;
        EXPECT_EQ(r->objectName(), QString::fromLatin1(c.report));
        // The recordset behind the report is counted as well as the page, which also covers the
        // two options whose names are not compared below.
        EXPECT_EQ(m_reg->DataRaport->Recordset().RecordCount(), c.rows.size());
        // Option 10 is left out as well because the same employee can have several leaves there:
        // it expects POP ION twice, while names() answers each person once.
        if (c.option != 10 && c.option != 3) { // the planning sheet gives each team a page
            EXPECT_EQ(names(r), c.rows);
        }
    }
    EXPECT_TRUE(m_dlg->isVisible()) << "the dialog stays open";
}

// Sizes the lists print with where they differ from their neighbours: the
// leave list's headings 9 pt over 8.5 pt cells, the departures list's title
// 528 twips high, the address column 8.5 pt among 9 pt cells.
TEST_F(StaffReports, TheListsPrintTheirOwnSizes)
{
    // Each case checks one property: a points value above 0 looks at the font, a height above 0 at
    // the rectangle, and the one left at 0 is skipped.
    struct Case {
        int option, year, month;
        const char* item;
        double points; // 0: look at the height
        int height;
    };
    const Case cases[] = {
        {10, 2025, 3, "lblHead1", 9, 0},      {10, 2025, 3, "txtCell1", 8.5, 0},
        {6, 2010, 3, "lblHead1", 8.5, 0},     {1, 2022, 1, "lblTitlu", 0, 528},
        {0, 2010, 1, "lblTitlu", 0, 864},     {2, 2010, 1, "txtCell2", 8.5, 0},
        {2, 2010, 1, "txtCell1", 9, 0},       {2, 2010, 1, "lblHead2", 9, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("option %1 %2").arg(c.option).arg(QString::fromLatin1(c.item)).toStdString());
        choose(c.option, c.year, c.month, true);
        report::Report* r = print();
        ASSERT_NE(r, nullptr);
        // Only the first item of that name on page one is examined, so for cells this is the first
        // row printed.
        const report::PageItem* found = nullptr;
        for (const report::PageItem& item : r->document().pages().at(0).items)
            if (item.name == QLatin1String(c.item)) {
                found = &item;
                break;
            }
        ASSERT_NE(found, nullptr);
        if (c.points > 0) {
            // Sizes such as 8.5 and 9 can be held exactly in a double, so a strict comparison is
            // enough.
            EXPECT_DOUBLE_EQ(found->font.pointSizeF(), c.points);
        }
        if (c.height > 0) {
            EXPECT_EQ(found->rect.height(), c.height);
        }
    }
}

// In the main window, framed and captioned: the month hint stands level with
// "Zile de nastere in luna", the month box with "Concedii in luna", and both
// buttons lie whole inside the window.
TEST_F(StaffReports, TheDialogsControlsStandInPlaceInTheMainWindow)
{
    // SetUp opened both forms before there was a main window. They are closed so that they open
    // again, this time inside the host.
    closeForm<frmSelectPersonal>();
    closeForm<frmMembri>();
    {
        // The inner scope destroys the host at its end, after the register opened within it has
        // been closed.
        ui::MdiHost host;
        host.resize(1300, 900);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        frmMembri* reg = ui::SharedForm<frmMembri>();
        reg->Run();
        ASSERT_TRUE(ClickToolButton(reg->ctToolBar1, 4));
        QApplication::processEvents();
        auto* d = ui::ExistingForm<frmSelectPersonal>();
        ASSERT_NE(d, nullptr);
        // A sub-window for the dialog proves that it really opened inside the host and not as a
        // window of its own.
        ASSERT_NE(host.subWindowOf(d), nullptr);
        auto* hint = d->findChild<QLabel*>(QStringLiteral("Label1_0"));
        ASSERT_NE(hint, nullptr);
        // Both controls sit directly on the dialog for this comparison, so equal top values mean
        // that they stand on one line.
        EXPECT_EQ(hint->geometry().top(), d->Option1[6]->geometry().top());
        EXPECT_EQ(d->cmbLuna->geometry().top(), d->Option1[10]->geometry().top());
        for (QPushButton* b : {d->cmdOK, d->cmdCancel}) {
            SCOPED_TRACE(b->text().toStdString());
            EXPECT_TRUE(d->rect().contains(b->geometry()));
            // geometry() alone would not show a button cut off by the surrounding window. The
            // visible region is clipped by every parent, so it equals the button's full rectangle
            // only when nothing hides a part of it.
            EXPECT_EQ(b->visibleRegion().boundingRect(), b->rect());
        }
        EXPECT_TRUE(host.subWindowOf(d)->grab().save(galleryPath("frmSelectPersonal_window.png")));
        // Revocare, now within reach, closes it.
        QPointer<frmSelectPersonal> dialog(d);
        // The click may destroy the dialog or only hide it. The guarded pointer allows both
        // outcomes to be tested without touching a dead object.
        QTest::mouseClick(d->cmdCancel, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(!dialog || !dialog->isVisible());
        closeForm<frmMembri>();
    }
}

// With -1 no radio button is clicked, so the print relies on the starting value of indexRaport,
// which is 0, and must give the same report as clicking option 0.
TEST_F(StaffReports, NoOptionClickedPrintsTheHiredList)
{
    choose(-1, 2010, 1, false);
    report::Report* r = print();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->objectName(), QStringLiteral("rapMiscarePersonalIntrari"));
}

// The name-day box: its * stands for any letters, as its hint says; every
// other character, a bracket or an apostrophe too, is found as typed.
TEST_F(StaffReports, NameDaysTakeStarsForAnyLettersAndTheRestAsTyped)
{
    // The three rows are shaped for the patterns: IONUT tells an exact ION from *ION*, the empty
    // first name answers the empty box, and DAN[2] carries the brackets that must be taken
    // literally.
    LocalDb.Execute(QStringLiteral("UPDATE Membri SET PRENUME='IONUT' WHERE NUME='RADU'"));
    LocalDb.Execute(QStringLiteral("UPDATE Membri SET PRENUME='' WHERE NUME='STAN'"));
    LocalDb.Execute(QStringLiteral("UPDATE Membri SET PRENUME='DAN[2]' WHERE NUME='POPESCU' AND PRENUME='DAN'"));
    struct Case {
        const char* typed;
        QStringList rows;
    };
    // Without a star the whole first name must match, so ION finds one row and *ION* two. ?ON and
    // # find nobody, which shows that they are not wildcards: ?ON would otherwise match ION. The
    // row "STAN " ends in a blank because the empty first name is joined on after it.
    const Case cases[] = {
        {"ION", {"POP ION"}},
        {"*ION*", {"POP ION", "RADU IONUT"}},
        {"", {"STAN "}},
        {"O'N*", {}},
        {"[", {}},
        {"*[*", {"POPESCU DAN[2]"}},
        {"DAN[2]", {"POPESCU DAN[2]"}},
        {"?ON", {}},
        {"#", {}},
    };
    // The option is chosen once; the dialog stays open between prints and keeps it, so the loop
    // only changes the text.
    choose(9, 2010, 1, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        m_dlg->txtNume->setFocus();
        // The old text is removed explicitly, because typing the empty pattern sends no keys and
        // would leave the previous case's text in the box.
        m_dlg->txtNume->selectAll();
        QTest::keyClick(m_dlg->txtNume, Qt::Key_Delete);
        QTest::keyClicks(m_dlg->txtNume, QString::fromLatin1(c.typed));
        boxes.clear();
        report::Report* r = print();
        ExpectNothingToPrintBox(c.rows.isEmpty());
        // The title is expected even for the patterns that find nobody, so it has to be set before
        // the dialog knows whether there are rows.
        EXPECT_EQ(ReportTitle, QStringLiteral("ZILE ONOMASTICE"));
        ASSERT_EQ(r != nullptr, !c.rows.isEmpty());
        if (!r) continue;
        QStringList shown;
        // The rows are read from the recordset because names() searches the page for the original
        // first names, which the updates above have changed.
        db::Recordset rs = m_reg->DataRaport->Recordset().Clone();
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
            shown << CStr(rs(QStringLiteral("NUME")).Value()) + u' ' + CStr(rs(QStringLiteral("PRENUME")).Value());
        EXPECT_EQ(shown, c.rows);
    }
}

// The birth date is read out of the personal code: the first digit selects the century and the
// next six are year, month and day. 1850312... therefore gives 12.03.1985.
TEST_F(StaffReports, BirthDatesFollowTheCodesOwnCentury)
{
    // A first digit of 8 with 800306 behind it must give 06.03.1980. WithCheckDigit adds the
    // thirteenth digit that makes the code valid.
    LocalDb.Execute(QStringLiteral("UPDATE Membri SET cnp='%1' WHERE NUME='STAN'").arg(WithCheckDigit(QStringLiteral("880030608001"))));
    // The weighted sum of the first twelve digits is 196, and 196 modulo 11 is 9, so the final 0
    // makes the code invalid. The date it would spell, 06.05.1904, must not appear on the page.
    LocalDb.Execute(QStringLiteral("UPDATE Membri SET cnp='2040506080060' WHERE NUME='TOMA'")); // a wrong check digit
    // A lone star matches every first name, so with staff who left included all the fixture's
    // people are on the page.
    m_dlg->txtNume->setText(QStringLiteral("*"));
    choose(9, 2010, 1, true);
    report::Report* r = print();
    ASSERT_NE(r, nullptr);
    const QString page = PageTexts(r->document(), 0).join(u'\n');
    for (const char* date : {"12.03.1985", "01.01.1990", "03.02.2001", "04.03.2002", "05.04.1903", "06.03.1980"})
        EXPECT_TRUE(page.contains(QString::fromLatin1(date))) << date;
    EXPECT_FALSE(page.contains(QStringLiteral("06.05.1904")));

    // Birthdays in March, by the day of birth.
    m_dlg->txtNume->clear();
    choose(6, 2010, 3, true);
    r = print();
    ASSERT_NE(r, nullptr);
    // Only the day decides the order: the 4th, the 6th and the 12th of March, although the birth
    // years are 2002, 1980 and 1985.
    EXPECT_EQ(names(r), (QStringList{"POPESCU DAN", "STAN ALIN", "POP ION"}));
}

// The whole text of each first page is compared with a stored file, so a change in wording, order
// or layout that alters the texts shows up here.
TEST_F(StaffReports, TheListsFirstPagesMatchTheirReferences)
{
    // Moving RADU to team 2 and giving him an address puts a second named team and a filled
    // address into the lists, which the plain fixture does not have.
    LocalDb.Execute(QStringLiteral("UPDATE Membri SET FORMATIE=2, adresa='STR. LUNGA 3', LOCALITATE='ORAS' WHERE NUME='RADU'"));
    // This leave has a year and a number of days but no start date, unlike the ones that other
    // tests insert.
    LocalDb.Execute(QStringLiteral("INSERT INTO Concediu (ANUL, NR_ZILE, TIP_SOLICITARE, IDANGAJAT) SELECT 2025, -4, "
                                   "'ZILE CONCEDIU', ID FROM Membri WHERE NUME='POP'"));
    struct Case {
        int option;
        int year, month;
        const char* reference;
    };
    const Case cases[] = {
        {0, 2010, 1, "rapMiscarePersonalIntrari_page1.txt"},
        {1, 2022, 1, "rapMiscarePersonalIesiri_page1.txt"},
        {2, 2010, 1, "rapPersonalAdresa_page1.txt"},
        {3, 2010, 1, "rapProgramareConcediu_page1.txt"},
        {4, 2011, 1, "rapPersonalIntrari_page1.txt"},
        {6, 2025, 3, "rapZileNastere_page1.txt"},
        {10, 2025, 3, "rapListaConcedii_page1.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        choose(c.option, c.year, c.month, false);
        report::Report* r = print();
        ASSERT_NE(r, nullptr);
        const QString first = PageTexts(r->document(), 0).join(u'\n');
        // On a mismatch the page as printed is written to the gallery under the reference's name,
        // so the two files can be compared side by side.
        if (first != Reference(c.reference)) {
            QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
            QFile out(galleryPath(c.reference));
            if (out.open(QIODevice::WriteOnly)) out.write(first.toUtf8() + '\n');
        }
        EXPECT_EQ(first, Reference(c.reference));
    }
    // There are seven cases and each adds one preview; a later print must not close an earlier
    // one.
    EXPECT_GE(s_previews.size(), 7) << "each print leaves its preview open";

    // Esc closes the leave list's preview.
    QPointer<report::ReportPreview> preview = s_previews.last();
    // The leave list is the last of the cases, so its preview is the last in the list. The
    // assertion guards that order should a case be added.
    ASSERT_EQ(preview->report()->objectName(), QStringLiteral("rapListaConcedii"));
    // The preview host only stores the previews and does not show them, so this one has to be
    // shown and activated before it can receive the key.
    preview->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview.data()));
    QApplication::setActiveWindow(preview.data());
    QTest::keyClick(preview.data(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(preview.isNull() || !preview->isVisible());
}

// Export goes to a new scratch directory set in the options, so the file found there must come
// from this press.
TEST_F(StaffReports, ThePdfToolWritesTheReportAndSaysWhere)
{
    ScratchDir dir;
    WriteIniValue(QStringLiteral("Cale"), QStringLiteral("CaleExport"), dir.path());
    choose(0, 2010, 1, false);
    report::Report* r = print();
    ASSERT_NE(r, nullptr);
    boxes.clear();
    bool pressed = false;
    // The tool is found by the number stored in its action, so its position and caption may
    // change. The flag keeps the test from passing when no such tool exists.
    for (QAction* a : s_previews.last()->toolBar()->actions())
        if (a->data().toInt() == ToolPDF) {
            a->trigger();
            pressed = true;
        }
    ASSERT_TRUE(pressed);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Raport.pdf"))));
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Export raport"));
    // Printing again after the export shows that the dialog and the preview host still work, with
    // the first preview still open.
    choose(10, 2025, 3, false);
    ASSERT_NE(print(), nullptr);
    EXPECT_EQ(s_previews.size(), 2);
}

// The certificate and the declaration are made for one employee, the one on whom the register
// stands, so printFor() moves the register first and then prints from the dialog. The paragraphs
// in NOM_MESAJE are replaced by short marks such as M7, which lets a test see exactly where each
// paragraph lands in the text.
class EmployerDocuments : public StaffReports
{
protected:
    void SetUp() override
    {
        // The paragraphs are replaced before the base SetUp opens the forms. Numbers 18 to 26 are
        // removed and not written back, so the documents under test have to do without them.
        LocalDb.Execute(QStringLiteral("DELETE * FROM NOM_MESAJE WHERE ID BETWEEN 1 AND 30"));
        for (int id : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 27, 28, 29, 30})
            LocalDb.Execute(QStringLiteral("INSERT INTO NOM_MESAJE (ID, Mesaj) VALUES (%1, 'M%1')").arg(id));
        StaffReports::SetUp();
    }
    // The register on an employee, then option 7 or 8 printed.
    report::Report* printFor(const char* surname, int option)
    {
        // The surname is typed in the register behind the dialog, and the dialog is then made
        // active again for the clicks. The register stops at the first match, so a surname shared
        // by two people reaches only the first of them.
        m_reg->txtFind->setFocus();
        m_reg->txtFind->clear();
        QTest::keyClicks(m_reg->txtFind, QString::fromLatin1(surname));
        QApplication::setActiveWindow(m_dlg);
        choose(option, 2025, 11, false);
        return print();
    }
    // This reads the value the report was given, before it is broken into lines on the page, so a
    // long text can be compared whole.
    static QString field(report::Report* r, const char* name) { return CStr(r->fields()[QString::fromLatin1(name)]); }
};

// The first half prints the certificate through the dialog with both options set. The second half
// calls CertificateTexts directly to reach cases that are awkward to set up in the database.
TEST_F(EmployerDocuments, TheCertificateJoinsParagraphsRecordAndOptions)
{
    // The code holds the birth date 01.01.1990 in 900101 and the county number in the two digits
    // after it, 16. The name of that county is then looked up, so the test does not depend on its
    // spelling.
    LocalDb.Execute(QStringLiteral("UPDATE Membri SET cnp='%1' WHERE NUME='POPA'").arg(WithCheckDigit(QStringLiteral("290010116002"))));
    const QString county = CStr(Local(QStringLiteral("SELECT JUDET FROM NOM_JUDETE WHERE COD=16"))).toUpper();
    ASSERT_FALSE(county.isEmpty());
    // The two options as the demo wrote them, back for the tests after this one.
    struct Restore {
        // Both values are read when the object is created, before the writes below. The destructor
        // puts them back on every way out of the test, a failed assertion included.
        QString days = ReadIniValue(QStringLiteral("Optiuni"), QStringLiteral("ZileCovid"));
        QString until = ReadIniValue(QStringLiteral("Optiuni"), QStringLiteral("DataCovid"));
        ~Restore()
        {
            WriteIniValue(QStringLiteral("Optiuni"), QStringLiteral("ZileCovid"), days);
            WriteIniValue(QStringLiteral("Optiuni"), QStringLiteral("DataCovid"), until);
        }
    } restore;
    // The blanks around 30 are deliberate: the page must show "M7 30 M8" with single blanks, so
    // the option has to be trimmed.
    WriteIniValue(QStringLiteral("Optiuni"), QStringLiteral("ZileCovid"), QStringLiteral(" 30 "));
    WriteIniValue(QStringLiteral("Optiuni"), QStringLiteral("DataCovid"), QStringLiteral("31.12.2020"));
    report::Report* r = printFor("popa", 7);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->objectName(), QStringLiteral("AdeverintaCOVID3"));
    EXPECT_EQ(ReportTitle, QStringLiteral("ADEVERINTA POPA MARIA"));
    const QStringList page = PageTexts(r->document(), 0);
    EXPECT_TRUE(page.join(u'|').contains(QStringLiteral("M1 POPA MARIA"))) << page.join(u'|').toStdString();
    EXPECT_TRUE(page.join(u'|').contains(QStringLiteral("01.01.1990") + QString(27, u' ') + QStringLiteral("M3 ") + county));
    EXPECT_TRUE(page.join(u'|').contains(QStringLiteral("M7 30 M8 31.12.2020")));
    EXPECT_TRUE(page.contains(QStringLiteral("M29")));
    // This is the fixed clock's date, so it is the day of printing and not a date from the record.
    EXPECT_TRUE(page.contains(QStringLiteral("15.11.2025")));
    EXPECT_TRUE(page.join(u'|').contains(QStringLiteral("M30")));

    // Without the two keys; a missing paragraph (30) and an unknown county.
    WriteIniValue(QStringLiteral("Optiuni"), QStringLiteral("ZileCovid"), QString());
    WriteIniValue(QStringLiteral("Optiuni"), QStringLiteral("DataCovid"), QString());
    // The map plays the part of the record. A field it does not name comes back as an empty
    // Variant, because operator[] creates the entry.
    std::map<std::string, Variant> row = {{"NUME", Variant("A")}, {"PRENUME", Variant("B")},
                                          {"CNP", Variant("2900101990021")}, {"CodJudet", Variant("99")}};
    // The function takes two callbacks, one for the record's fields and one for the paragraphs by
    // number, so it can be tested without a database or a report.
    const QStringList texts = personnel::CertificateTexts([&row](const char* f) { return row[f]; },
                                                           [](int id) { return id == 30 ? QString() : QStringLiteral("M%1").arg(id); });
    ASSERT_EQ(texts.size(), 13);
    // With both options empty the blanks around them remain, giving "M7", two blanks, "M8" and one
    // more blank before the line break.
    EXPECT_EQ(texts[3], QStringLiteral("M7  M8 \r\nM9"));
    EXPECT_TRUE(texts[1].contains(QStringLiteral("M3 \r\n"))) << "an unknown county prints empty";
    // Paragraph 30 is the last of the thirteen texts. When it is absent the text is empty, but its
    // place is kept.
    EXPECT_EQ(texts[12], QString());
}

// Staff without a work team (FORMATIE -1, Null, or a code no team has) are
// in every list and document that names the team, with an empty team: the
// work-team lists gather them in one group of their own.
TEST_F(EmployerDocuments, StaffWithoutAWorkTeamAreNotLeftOut)
{
    // DAN and RADU have no work team, and each gets a leave in March 2025, so that the leave list
    // for that month has teamless people to show.
    LocalDb.Execute(QStringLiteral("INSERT INTO Concediu (ANUL, DATA_INCEPUT, NR_ZILE, TIP_SOLICITARE, IDANGAJAT) "
                                   "SELECT 2025, #3/10/2025#, -5, 'ZILE CONCEDIU', ID FROM Membri WHERE NUME='POPESCU' AND PRENUME='DAN'"));
    LocalDb.Execute(QStringLiteral("INSERT INTO Concediu (ANUL, DATA_INCEPUT, NR_ZILE, TIP_SOLICITARE, IDANGAJAT) "
                                   "SELECT 2025, #3/20/2025#, -3, 'ZILE CONCEDIU', ID FROM Membri WHERE NUME='RADU'"));
    const QString team = CStr(Local(QStringLiteral("SELECT Denumire FROM NomForm WHERE Cod=1")));
    ASSERT_FALSE(team.trimmed().isEmpty());
    // Cases without a surname print a list and ignore the register's position. For the documents,
    // downs is the number of Down presses after the search: POPESCU first finds ANA, and one press
    // moves on to DAN.
    struct Case {
        int option;
        const char* find; // the register's employee, for the documents
        int downs;
        QStringList rows;
        const char* teamField;
        int teams; // group headers printed, 0 for a list without them
    };
    const Case cases[] = {
        {10, nullptr, 0, {"POP ION", "POP ION", "POPESCU DAN", "RADU VLAD"}, "Formatie", 0},
        {2, nullptr, 0, {"POPESCU DAN", "RADU VLAD", "STAN ALIN", "POP ION", "POPA MARIA"}, "denumire", 2},
        {3, nullptr, 0, {"POPESCU DAN", "RADU VLAD", "STAN ALIN", "POP ION", "POPA MARIA"}, "denumire", 2},
        {7, "popescu", 1, {"POPESCU DAN"}, "denumire", 0},
        {7, "radu", 0, {"RADU VLAD"}, "denumire", 0},
        {8, "popescu", 1, {"POPESCU DAN"}, "denumire", 0},
        {8, "radu", 0, {"RADU VLAD"}, "denumire", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("option %1 %2").arg(c.option).arg(QString::fromLatin1(c.find ? c.find : "")).toStdString());
        if (c.find) {
            m_reg->txtFind->setFocus();
            m_reg->txtFind->clear();
            QTest::keyClicks(m_reg->txtFind, QString::fromLatin1(c.find));
            for (int i = 0; i < c.downs; ++i)
                QTest::keyClick(m_reg->txtFind, Qt::Key_Down);
            QApplication::processEvents();
            // The register's heading must name the expected employee before printing; otherwise a
            // wrong position would look like a fault in the document.
            ASSERT_EQ(m_reg->lblTitlu->text(), c.rows.value(0));
            // Typing needed the register; the dialog is made active again before its controls are
            // clicked.
            QApplication::setActiveWindow(m_dlg);
        }
        choose(c.option, 2025, 3, false);
        boxes.clear();
        report::Report* r = print();
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(boxes.boxes().isEmpty());
        QStringList shown;
        db::Recordset rs = m_reg->DataRaport->Recordset().Clone();
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
            const QString name = CStr(rs(QStringLiteral("NUME")).Value()) + u' ' + CStr(rs(QStringLiteral("PRENUME")).Value());
            shown << name;
            const Variant t = rs(QString::fromLatin1(c.teamField)).Value();
            // Null and empty both count as having no team, so the check does not depend on which
            // of the two the query delivers.
            const QString teamName = t.isNull() || t.isEmpty() ? QString() : CStr(t);
            // The blank in "POP " and "POPA " matters: without it POPESCU would match the first
            // prefix and be expected to have a team.
            EXPECT_EQ(teamName, name.startsWith(QLatin1String("POP ")) || name.startsWith(QLatin1String("POPA ")) ? team : QString())
                << name.toStdString();
        }
        EXPECT_EQ(shown, c.rows);
        int headers = 0;
        QString all;
        for (int page = 0; page < r->document().pageCount(); ++page) {
            // Headers are counted over all pages. Two are expected for the work-team lists: one
            // for the people without a team and one for team 1.
            for (const report::PageItem& item : r->document().pages().at(page).items)
                if (item.name == QLatin1String("txtNumeFormatie")) ++headers;
            // The texts of all pages are joined because the planning sheet starts a new page for
            // each team, so the first page alone would lack some of the names.
            all += PageTexts(r->document(), page).join(u'\n') + u'\n';
        }
        EXPECT_EQ(headers, c.teams);
        for (const QString& name : c.rows)
            EXPECT_TRUE(all.contains(name)) << name.toStdString();
    }
}

// Two ways of having nobody to print for are tried: the register standing on someone whose
// contract has ended, and a register without any rows. Both must end in the box and no preview.
TEST_F(EmployerDocuments, NothingForStaffWhoLeftOrAnEmptyRegister)
{
    for (int option : {7, 8}) {
        boxes.clear();
        EXPECT_EQ(printFor("popescu", option), nullptr); // POPESCU ANA left
        ExpectNothingToPrintBox(true);
    }
    // Leaves refer to an employee through IDANGAJAT, so they are deleted before the staff they
    // belong to.
    LocalDb.Execute(QStringLiteral("DELETE * FROM Concediu"));
    LocalDb.Execute(QStringLiteral("DELETE * FROM Membri"));
    // The register still holds the rows it read earlier; the refresh makes it see the emptied
    // table.
    m_reg->DataControl->Refresh();
    choose(7, 2025, 11, false);
    boxes.clear();
    EXPECT_EQ(print(), nullptr);
    ExpectNothingToPrintBox(true);
}

// The declaration's wording is built by the program and not from the paragraph table, so it is
// compared with literal text. The test also covers an invalid code and a report that fetches its
// own rows.
TEST_F(EmployerDocuments, TheDeclarationIsWordedByTheProgram)
{
    report::Report* r = printFor("pop", 8);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->objectName(), QStringLiteral("DeclatieGDPR"));
    EXPECT_EQ(ReportTitle, QStringLiteral("DECLARATIE GDPR POP ION"));
    const QString cnp = WithCheckDigit(QStringLiteral("185031208001"));
    // The fixture leaves address, county and identity card empty, so the commas and labels stand
    // with nothing between them. An empty field must not remove the words around it.
    EXPECT_EQ(field(r, "AngajatText"),
              QStringLiteral("Subsemnatul/a POP ION, cod numeric personal ") + cnp +
                  QStringLiteral(", nascut(\u00e3) la data de 12.03.1985, domiciliat(a) \u00een , , judetul , posesor al C.I. "
                                 "seria  nr. , DECLAR C\u00c3:"));
    EXPECT_TRUE(field(r, "Art5Text").contains(QStringLiteral("NORDALIS DRAVENA SRL  orice")));
    EXPECT_FALSE(PageTexts(r->document(), 0).join(u'|').contains(QStringLiteral("15.11.2025"))) << "no date on the page";

    // An invalid code: the texts around the date meet.
    std::map<std::string, Variant> row = {{"NUME", Variant("X")}, {"CNP", Variant("1850312080019")}};
    const QStringList texts = personnel::DeclarationTexts([&row](const char* f) { return row[f]; });
    EXPECT_TRUE(texts[0].contains(QStringLiteral("la data de , domiciliat(a)")));

    // Bound by path and query, without rows handed over.
    std::unique_ptr<report::Report> own = personnel::MakeDeclaration();
    // Here the report gets a database path and a query instead of the register's recordset, and
    // run() has to read the row by itself.
    personnel::SetDeclarationSource(*own, localPath(), QStringLiteral("SELECT * FROM Membri WHERE NUME='RADU'"));
    own->run();
    EXPECT_TRUE(own->fields()[QStringLiteral("AngajatText")].isEmpty() ||
                CStr(own->fields()[QStringLiteral("AngajatText")]).contains(QStringLiteral("RADU VLAD")));
    // The page decides this check, since the one before it also accepts an empty field value.
    EXPECT_TRUE(PageTexts(own->document(), 0).join(u'|').contains(QStringLiteral("RADU VLAD")));
}

// Both documents export to the same file name but announce it differently: the certificate with a
// title and the path, the declaration with the bare sentence and a plain OK box.
TEST_F(EmployerDocuments, ThePdfToolsConfirmTheirOwnWay)
{
    ScratchDir dir;
    WriteIniValue(QStringLiteral("Cale"), QStringLiteral("CaleExport"), dir.path());
    for (int option : {7, 8}) {
        SCOPED_TRACE(option);
        ASSERT_NE(printFor("pop", option), nullptr);
        boxes.clear();
        for (QAction* a : s_previews.last()->toolBar()->actions())
            if (a->data().toInt() == ToolPDF) a->trigger();
        EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Raport.pdf"))));
        const QString text = PdfText(dir.filePath(QStringLiteral("Raport.pdf")));
        // pdftotext may not be installed. The wording of the PDF is then not compared, while the
        // checks of the file and the message box still run.
        const bool read = !ToolPath(QStringLiteral("pdftotext")).isEmpty();
        if (read) ExpectReference(text, option == 7 ? "AdeverintaCOVID3_pdf.txt" : "DeclatieGDPR_pdf.txt");
        if (option == 8 && read) {
            EXPECT_TRUE(text.contains(QStringLiteral("DECLAR C\u00c3:")));
            // The text extractor renders the two blanks as one gap.
            EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("NORDALIS DRAVENA SRL +orice"))));
        }
        ASSERT_EQ(boxes.boxes().size(), 1);
        if (option == 7) {
            EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Export raport"));
            EXPECT_TRUE(boxes.boxes()[0].text.startsWith(QStringLiteral("Raportul a fost exportat in:\n")));
        } else {
            EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Raportul a fost exportat in:"));
            EXPECT_EQ(boxes.boxes()[0].style, vbOKOnly);
            EXPECT_NE(boxes.boxes()[0].title, QStringLiteral("Export raport"));
            EXPECT_EQ(boxes.boxes()[0].icon(), 0);
        }
        // Both documents write Raport.pdf, so the file is removed after each one. Otherwise the
        // second document's existence check could be met by the first one's file.
        QFile::remove(dir.filePath(QStringLiteral("Raport.pdf")));
    }
}

// The employer's seat, e-mail and signatories come from [Firma] of the
// options file at each print: another firm's own; another firm without
// those keys gets none of the laid-out firm's; the laid-out firm keeps its
// own when an older options file lacks them.
TEST_F(EmployerDocuments, EachDocumentPrintsTheEmployerOfTheOptionsFile)
{
    QFile options(sys::MapPath(OptionsFilePath));
    ASSERT_TRUE(options.open(QIODevice::ReadOnly));
    // The file is kept as raw bytes, so writing it back restores its encoding and line ends
    // exactly.
    const QByteArray original = options.readAll();
    options.close();
    struct Restore {
        QString path;
        QByteArray text;
        // This covers the exits through a failed assertion; in a normal run the loop below has
        // already put the file back after each firm.
        ~Restore()
        {
            QFile f(path);
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(text);
        }
    } restore{options.fileName(), original};
    const char* const particulars[] = {"SediuAdministrativ", "Email", "NumeAdministrator", "PrenumeAdministrator",
                                       "CoordonatorRU"};
    // All five keys must be filled at the start. If one were empty already, emptying it later
    // would prove nothing about the laid-out firm's own values.
    for (const char* key : particulars)
        ASSERT_FALSE(ReadIniValue(QStringLiteral("Firma"), QString::fromLatin1(key)).isEmpty()) << key;

    // The register prints an addendum only for an employee who has one, so one is added for the
    // employee used in all the documents.
    LocalDb.Execute(QStringLiteral("INSERT INTO ACT_ADITIONAL (MEMBRI_ID, NR_ACT, DATA_ACT, CONTINUT) "
                                   "SELECT ID, '2', #3/5/2024#, 'X' FROM Membri WHERE NUME='POP'"));
    auto standOn = [this](const char* surname) {
        m_reg->txtFind->setFocus();
        m_reg->txtFind->clear();
        QTest::keyClicks(m_reg->txtFind, QString::fromLatin1(surname));
        QApplication::processEvents();
    };
    // The register was already open when the addendum was inserted. Going to another employee and
    // back makes it change its current employee after the insert.
    standOn("radu");
    standOn("pop");
    ASSERT_EQ(m_reg->lblTitlu->text(), QStringLiteral("POP ION"));
    // This does for a toolbar button what print() does for the dialog. It uses EXPECT because the
    // ASSERT macros return without a value and cannot be used in a function that returns one.
    auto press = [this](ui::ToolBar* bar, int button) -> report::Report* {
        const qsizetype before = s_previews.size();
        EXPECT_TRUE(ClickToolButton(bar, button));
        QApplication::processEvents();
        if (s_previews.size() == before) return nullptr;
        report::Report* r = s_previews.last()->report();
        r->finish();
        return r;
    };

    using Keys = std::vector<std::pair<const char*, const char*>>;
    // The keys are emptied, not removed from the file; the documents are expected to treat an
    // empty value as not given.
    const Keys without = {{"SediuAdministrativ", ""}, {"Email", ""},         {"NumeAdministrator", ""},
                          {"PrenumeAdministrator", ""}, {"CoordonatorRU", ""}};
    const Keys other = {{"Denumire", "SC ALT FURNIZOR SA"}, {"Adresa", "STR. LUNGA NR. 9, ARVEN"},
                        {"Localitate", "TARGU-ARVEN"}};
    // The first firm has the new name and address plus all five particulars. The second shares the
    // name and address but has the particulars emptied.
    Keys own = other;
    own.insert(own.end(), {{"SediuAdministrativ", "STR. SCURTA NR. 2, ARVEN"},
                           {"Email", "birou@alt-furnizor.example"},
                           {"NumeAdministrator", "Ionescu"},
                           {"PrenumeAdministrator", "MARIA-ELENA"},
                           {"CoordonatorRU", "dan popovici"}});
    Keys otherWithout = other;
    otherWithout.insert(otherWithout.end(), without.begin(), without.end());
    struct Firm {
        const char* what;
        Keys keys;
        bool stranger; // prints nothing of the laid-out firm
    };
    // The third firm changes only the five particulars and keeps the original name, which is how a
    // document can recognise the laid-out firm and print its own details for it.
    const Firm firms[] = {{"its own", own, true},
                          {"another without the keys", otherWithout, true},
                          {"the laid-out one without the keys", without, false}};
    // A document is printed through a function because two come from the dialog and two from the
    // register's toolbars. The index into expected is the firm's index in firms, so both tables
    // must keep the same order.
    struct Document {
        const char* name;
        std::function<report::Report*()> print;
        const char* expected[3]; // per firm, texts parted by '|'
    };
    // The values are typed in mixed case on purpose, and each document applies its own: "Ionescu"
    // is IONESCU in the certificate, and "MARIA-ELENA" is Maria-Elena in the addendum. Without an
    // administrative seat the certificate uses the firm's address; without an administrator the
    // addendum keeps only the word ADMINISTRATOR.
    const Document documents[] = {
        {"certificate", [this] { return printFor("pop", 7); },
         {"administrativ în     STR. SCURTA NR. 2, ARVEN|IONESCU|MARIA-ELENA|SC ALT FURNIZOR SA",
          "administrativ în     STR. LUNGA NR. 9, ARVEN",
          "administrativ în     STR. FABRICII NR. 3, DRAVENA|ALBESCU|SORIN"}},
        {"declaration", [this] { return printFor("pop", 8); },
         {"SC ALT FURNIZOR SA, cu sediul în STR. LUNGA NR. 9, ARVEN, E-mail: birou@alt-furnizor.example",
          "SC ALT FURNIZOR SA, cu sediul în STR. LUNGA NR. 9, ARVEN, E-mail: ",
          "E-mail: office@nordalis-dravena.example"}},
        {"addendum", [&] { return press(m_reg->ctToolBar3, frmMembri::acPrint); },
         {"SC ALT FURNIZOR SA,|cu sediul în Targu-Arven|Maria-Elena Ionescu", "cu sediul în Targu-Arven|ADMINISTRATOR,",
          "NORDALIS DRAVENA SRL,|cu sediul în Dravena|Sorin Albescu"}},
        {"leave note", [&] { return press(m_reg->ctToolBar2, frmMembri::lvNota); },
         {"Dan Popovici", "Coordonator RU,", "Irina Valeanu"}},
    };
    // The search is case-sensitive, so the surnames are listed in capitals and in mixed case, the
    // two ways in which the documents print them.
    const char* const laidOut[] = {"NORDALIS", "FABRICII", "nordalis-dravena", "ALBESCU", "Albescu",
                                   "VALEANU",  "Valeanu",  "MORII"};
    for (std::size_t f = 0; f < std::size(firms); ++f) {
        const Firm& firm = firms[f];
        // A result above 0 means that the value was written; without this check a failed write
        // would leave the previous employer in the file.
        for (const auto& [key, value] : firm.keys)
            ASSERT_GT(WriteIniValue(QStringLiteral("Firma"), QString::fromLatin1(key), QString::fromLatin1(value)), 0);
        for (const Document& d : documents) {
            SCOPED_TRACE(std::string(firm.what) + ", " + d.name);
            boxes.clear();
            report::Report* r = d.print();
            ASSERT_NE(r, nullptr);
            EXPECT_TRUE(boxes.boxes().isEmpty());
            const QString page = PageTexts(r->document(), 0).join(u'\n');
            // The expected texts contain letters outside ASCII, so they are read as UTF-8. Each
            // part between the bars must be found on the first page, in any order.
            for (const QString& text : QString::fromUtf8(d.expected[f]).split(u'|'))
                EXPECT_TRUE(page.contains(text)) << text.toStdString() << "\n" << page.toStdString();
            if (firm.stranger) {
                for (const char* text : laidOut)
                    EXPECT_FALSE(page.contains(QString::fromLatin1(text))) << text << "\n" << page.toStdString();
            }
            // Only the first firm is pictured, one file per document, with blanks in the name
            // replaced: the leave note becomes AltaFirma_leave_note.png.
            if (f == 0)
                report::RenderPageImage(r->document(), 0, 80)
                    .save(galleryPath(("AltaFirma_" + QString::fromLatin1(d.name).replace(u' ', u'_') + ".png").toLatin1().constData()));
        }
        // The file is put back before the next firm is written. Otherwise the other firm's name
        // would still be there for the third case, which writes only the five particulars.
        options.open(QIODevice::WriteOnly | QIODevice::Truncate);
        options.write(original);
        options.close();
    }
}

} // namespace
} // namespace kalvor::test
