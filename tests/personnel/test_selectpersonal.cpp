// The staff reports dialog and its seven lists on the small fixture: the rows
// and the title of each option with and without staff who left, the name-day
// pattern, the birth dates, the lists' first pages against their references,
// the PDF tool and the previews left open.
#include "personnel/frmMembri.h"
#include "personnel/frmSelectPersonal.h"
#include "personnel/stafflists.h"

#include "app/modIni.h"
#include "app/modReport.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/clock.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/toolbar.h"
#include "tests/common/scratchdir.h"
#include "tests/common/userinput.h"
#include "tests/personnel/personnelfixture.h"
#include "tests/report/reporttestutil.h"

#include <QAction>
#include <QCheckBox>
#include <QToolBar>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace kalvor::test
{
namespace
{

using personnel::frmMembri;
using personnel::frmSelectPersonal;

QString Reference(const char* name)
{
    QFile f(QStringLiteral(KALVOR_PERSONNEL_TESTS "/") + QString::fromLatin1(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QStringLiteral("<missing>");
}

class StaffReports : public PersonnelFixture
{
protected:
    static void SetUpTestSuite()
    {
        PersonnelFixture::SetUpTestSuite();
        report::SetPreviewHost([](report::ReportPreview* p) { s_previews << p; });
    }
    void SetUp() override
    {
        PersonnelFixture::SetUp();
        m_clock = std::make_unique<FixedClock>(QDate(2025, 11, 15));
        WriteIniValue(QStringLiteral("Optiuni"), QStringLiteral("Plecati"), QStringLiteral("Nu"));
        m_reg = ui::SharedForm<frmMembri>();
        m_reg->Run();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_reg));
        ASSERT_TRUE(ClickToolButton(m_reg->ctToolBar1, 4));
        QApplication::processEvents();
        m_dlg = ui::ExistingForm<frmSelectPersonal>();
        ASSERT_NE(m_dlg, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dlg));
        QApplication::setActiveWindow(m_dlg);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        for (auto& p : s_previews)
            delete p.data();
        s_previews.clear();
        closeForm<frmSelectPersonal>();
        closeForm<frmMembri>();
    }

    void choose(int option, int year, int month, bool incetari)
    {
        if (option >= 0) QTest::mouseClick(m_dlg->Option1[std::size_t(option)], Qt::LeftButton, {}, QPoint(5, 5));
        m_dlg->cmbAnul->SetListIndex(year - 1965);
        m_dlg->cmbLuna->SetListIndex(month - 1);
        if (m_dlg->chkIncetari->isChecked() != incetari)
            QTest::mouseClick(m_dlg->chkIncetari, Qt::LeftButton, {}, QPoint(5, 5));
    }
    // Presses "&Imprimare"; answers the report shown, or nullptr.
    report::Report* print()
    {
        const qsizetype before = s_previews.size();
        QTest::mouseClick(m_dlg->cmdOK, Qt::LeftButton);
        QApplication::processEvents();
        if (s_previews.size() == before) return nullptr;
        report::Report* r = s_previews.last()->report();
        r->finish();
        return r;
    }
    // The names the report printed, in order.
    static QStringList names(report::Report* r)
    {
        QStringList out;
        const QString all = PageTexts(r->document(), 0).join(u'\n');
        for (const StaffRow& s : kStaff) {
            const QString n = QString::fromLatin1(s.nume) + u' ' + QString::fromLatin1(s.prenume);
            const qsizetype at = all.indexOf(n + u'\n');
            if (at >= 0 || all.endsWith(n)) out << n;
        }
        std::sort(out.begin(), out.end(), [&all](const QString& a, const QString& b) { return all.indexOf(a) < all.indexOf(b); });
        return out;
    }

    static inline QList<QPointer<report::ReportPreview>> s_previews;
    std::unique_ptr<FixedClock> m_clock;
    QPointer<frmMembri> m_reg;
    QPointer<frmSelectPersonal> m_dlg;
    MessageRecorder boxes;
};

TEST_F(StaffReports, TheDialogOpensOnTodaysMonthAndYear)
{
    EXPECT_EQ(m_dlg->windowTitle(), QStringLiteral("Selectie raport"));
    EXPECT_EQ(m_dlg->cmbAnul->ItemData(0).toInt(), 1965);
    EXPECT_EQ(m_dlg->cmbAnul->ItemData(m_dlg->cmbAnul->ListCount() - 1).toInt(), 2025);
    EXPECT_EQ(m_dlg->cmbAnul->ItemData(m_dlg->cmbAnul->ListIndex()).toInt(), 2025);
    EXPECT_EQ(m_dlg->cmbLuna->ItemData(m_dlg->cmbLuna->ListIndex()).toInt(), 11);
    EXPECT_EQ(m_dlg->indexRaport, 0);
}

TEST_F(StaffReports, EachOptionListsItsRowsUnderItsTitle)
{
    const QStringList active = {"POP ION", "POPA MARIA", "POPESCU DAN", "RADU VLAD", "STAN ALIN"};
    const QStringList all = {"POP ION", "POPA MARIA", "POPESCU ANA", "POPESCU DAN", "RADU VLAD", "STAN ALIN", "TOMA GEO"};
    struct Case {
        int option;
        int year, month;
        bool incetari;
        const char* title;
        QStringList rows;
        const char* report;
    };
    const Case cases[] = {
        {0, 2010, 1, false, "SALARIATI ANGAJATI IN ANUL 2010\r\nINCA IN ACTIVITATE", active, "rapMiscarePersonalIntrari"},
        {0, 2010, 1, true, "SALARIATI ANGAJATI IN ANUL 2010\r\nINCLUSIV INCETARILE", all, "rapMiscarePersonalIntrari"},
        {1, 2022, 1, false, "SALARIATI CU CONTRACTUL INCETAT IN ANUL 2022", {"POPESCU ANA", "TOMA GEO"},
         "rapMiscarePersonalIesiri"},
        {1, 2022, 1, true, "SALARIATI CU CONTRACTUL INCETAT IN ANUL 2022", {"POPESCU ANA", "TOMA GEO"},
         "rapMiscarePersonalIesiri"},
        {2, 2010, 1, true, "ADRESE SALARIATI", {"POP ION", "POPA MARIA"}, "rapPersonalAdresa"},
        {3, 2010, 1, true, "Programare concedii", {"POP ION", "POPA MARIA"}, "rapProgramareConcediu"},
        {4, 2010, 1, false, "SALARIATI ANGAJATI ANTERIOR ANULUI 2010\r\nINCA IN ACTIVITATE", active, "rapPersonalIntrari"},
        {5, 2010, 1, true, "SALARIATI ANGAJATI DUPA ANUL 2010\r\nINCLUSIV INCETARILE", all, "rapPersonalIntrari"},
        {6, 2010, 3, false, "ZILE NASTERE SALARIATI IN LUNA MARTIE", {"POPESCU DAN", "POP ION"}, "rapZileNastere"},
        {6, 2010, 2, false, "ZILE NASTERE SALARIATI IN LUNA FEBRUARIE", {}, nullptr},
        {6, 2010, 2, true, "ZILE NASTERE SALARIATI IN LUNA FEBRUARIE", {"POPESCU ANA"}, "rapZileNastere"},
        {10, 2025, 3, false, "CONCEDII IN LUNA Martie 2025", {"POP ION", "POP ION"}, "rapListaConcedii"},
        {10, 2025, 3, true, "CONCEDII IN LUNA Martie 2025", {"POP ION", "POP ION"}, "rapListaConcedii"},
        {1, 2010, 1, false, nullptr, {}, nullptr}, // no row: nothing shown, nothing said
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("option %1 %2").arg(c.option).arg(c.incetari).toStdString());
        choose(c.option, c.year, c.month, c.incetari);
        boxes.clear();
        report::Report* r = print();
        EXPECT_TRUE(boxes.boxes().isEmpty());
        if (c.title) EXPECT_EQ(ReportTitle, QString::fromLatin1(c.title));
        ASSERT_EQ(r != nullptr, c.report != nullptr);
        if (!r) continue;
        EXPECT_EQ(r->objectName(), QString::fromLatin1(c.report));
        EXPECT_EQ(m_reg->DataRaport->Recordset().RecordCount(), c.rows.size());
        if (c.option != 10) EXPECT_EQ(names(r), c.rows);
    }
    EXPECT_TRUE(m_dlg->isVisible()) << "the dialog stays open";
}

TEST_F(StaffReports, NoOptionClickedPrintsTheHiredList)
{
    choose(-1, 2010, 1, false);
    report::Report* r = print();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->objectName(), QStringLiteral("rapMiscarePersonalIntrari"));
}

TEST_F(StaffReports, NameDaysTakeTheTypedPatternBound)
{
    LocalDb.Execute(QStringLiteral("UPDATE Membri SET PRENUME='IONUT' WHERE NUME='RADU'"));
    LocalDb.Execute(QStringLiteral("UPDATE Membri SET PRENUME='' WHERE NUME='STAN'"));
    struct Case {
        const char* typed;
        QStringList rows;
    };
    const Case cases[] = {
        {"ION", {"POP ION"}},
        {"*ION*", {"POP ION", "RADU IONUT"}},
        {"", {"STAN "}},
        {"O'N*", {}},
    };
    choose(9, 2010, 1, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        m_dlg->txtNume->setText(QString::fromLatin1(c.typed));
        boxes.clear();
        report::Report* r = print();
        EXPECT_TRUE(boxes.boxes().isEmpty()) << "no error box";
        EXPECT_EQ(ReportTitle, QStringLiteral("ZILE ONOMASTICE"));
        ASSERT_EQ(r != nullptr, !c.rows.isEmpty());
        if (!r) continue;
        QStringList shown;
        db::Recordset rs = m_reg->DataRaport->Recordset().Clone();
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
            shown << CStr(rs(QStringLiteral("NUME")).Value()) + u' ' + CStr(rs(QStringLiteral("PRENUME")).Value());
        EXPECT_EQ(shown, c.rows);
    }
}

TEST_F(StaffReports, BirthDatesFollowTheCodesOwnCentury)
{
    LocalDb.Execute(QStringLiteral("UPDATE Membri SET cnp='%1' WHERE NUME='STAN'").arg(WithCheckDigit(QStringLiteral("880030608001"))));
    LocalDb.Execute(QStringLiteral("UPDATE Membri SET cnp='2040506080060' WHERE NUME='TOMA'")); // a wrong check digit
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
    EXPECT_EQ(names(r), (QStringList{"POPESCU DAN", "STAN ALIN", "POP ION"}));
}

TEST_F(StaffReports, TheListsFirstPagesMatchTheirReferences)
{
    LocalDb.Execute(QStringLiteral("UPDATE Membri SET FORMATIE=2, adresa='STR. LUNGA 3', LOCALITATE='ORAS' WHERE NUME='RADU'"));
    LocalDb.Execute(QStringLiteral("INSERT INTO Concediu (ANUL, NR_ZILE, TIP_SOLICITARE, IDANGAJAT) SELECT 2025, -4, "
                                   "'ZILE CONCEDIU', ID FROM Membri WHERE NUME='POP'"));
    struct Case {
        int option;
        int year, month;
        const char* reference;
    };
    const Case cases[] = {
        {0, 2010, 1, "rapMiscarePersonalIntrari_page1.txt"},
        {2, 2010, 1, "rapPersonalAdresa_page1.txt"},
        {3, 2010, 1, "rapProgramareConcediu_page1.txt"},
        {10, 2025, 3, "rapListaConcedii_page1.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        choose(c.option, c.year, c.month, false);
        report::Report* r = print();
        ASSERT_NE(r, nullptr);
        const QString first = PageTexts(r->document(), 0).join(u'\n');
        if (first != Reference(c.reference)) {
            QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
            QFile out(galleryPath(c.reference));
            if (out.open(QIODevice::WriteOnly)) out.write(first.toUtf8() + '\n');
        }
        EXPECT_EQ(first, Reference(c.reference));
    }
    EXPECT_GE(s_previews.size(), 4) << "each print leaves its preview open";
}

TEST_F(StaffReports, ThePdfToolWritesTheReportAndSaysWhere)
{
    ScratchDir dir;
    WriteIniValue(QStringLiteral("Cale"), QStringLiteral("CaleExport"), dir.path());
    choose(0, 2010, 1, false);
    report::Report* r = print();
    ASSERT_NE(r, nullptr);
    boxes.clear();
    bool pressed = false;
    for (QAction* a : s_previews.last()->toolBar()->actions())
        if (a->data().toInt() == ToolPDF) {
            a->trigger();
            pressed = true;
        }
    ASSERT_TRUE(pressed);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Raport.pdf"))));
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Export raport"));
    choose(10, 2025, 3, false);
    ASSERT_NE(print(), nullptr);
    EXPECT_EQ(s_previews.size(), 2);
}

} // namespace
} // namespace kalvor::test
