// The employee record editor and the contract addendum editor on the small
// fixture: the work team, the photo, typing, the birth line, the empty-date
// sweep, the proposed addendum number, the validation dialog and the rights.
#include "personnel/frmDateActAditional.h"
#include "personnel/frmDateMembri.h"
#include "personnel/frmMembri.h"
#include "personnel/staffstore.h"

#include "app/modIni.h"
#include "platform/sys/clock.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/dropdate.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/imagebox.h"
#include "platform/ui/taskdialog.h"
#include "platform/ui/toolbar.h"
#include "tests/common/scratchdir.h"
#include "tests/common/userinput.h"
#include "tests/personnel/personnelfixture.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace kalvor::test
{
namespace
{

using personnel::frmDateActAditional;
using personnel::frmDateMembri;
using personnel::frmMembri;

class Editors : public PersonnelFixture
{
protected:
    void SetUp() override
    {
        PersonnelFixture::SetUp();
        m_clock = std::make_unique<FixedClock>(QDate(2025, 11, 15));
    }
    void TearDown() override
    {
        ui::SetFilePicker({});
        closeForm<frmDateMembri>();
        closeForm<frmDateActAditional>();
        closeForm<frmMembri>();
        LocalDb.Execute(QStringLiteral("UPDATE Utilizatori SET M14=True WHERE denumire='personal'"));
    }
    frmMembri* openOn(const QString& surname, int downs = 0)
    {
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
        QApplication::processEvents();
        return f;
    }
    template <class E> E* openEditor(ui::ToolBar* bar, int button)
    {
        EXPECT_TRUE(ClickToolButton(bar, button));
        QApplication::processEvents();
        E* e = ui::ExistingForm<E>();
        if (e) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(e));
            QApplication::setActiveWindow(e);
            QApplication::processEvents();
        }
        return e;
    }
    // The box's text replaced by keys.
    static void typeInto(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }
    static QString idOf(const char* nume, const char* prenume)
    {
        return CStr(Local(QStringLiteral("SELECT ID FROM Membri WHERE NUME='%1' AND PRENUME='%2'")
                              .arg(QString::fromLatin1(nume), QString::fromLatin1(prenume))));
    }
    // The length of the employee's photo, 0 for Null.
    static long PhotoSize(const char* nume)
    {
        db::Recordset rs = LocalDb.OpenRecordset(
            QStringLiteral("SELECT Poza FROM Membri WHERE NUME='%1'").arg(QString::fromLatin1(nume)), db::dbOpenSnapshot);
        const long size = rs(QStringLiteral("Poza")).FieldSize();
        rs.Close();
        return size;
    }
    static Variant Field(const QString& field, const QString& id)
    {
        return Local(QStringLiteral("SELECT %1 FROM Membri WHERE ID=%2").arg(field, id));
    }

    std::unique_ptr<FixedClock> m_clock;
    MessageRecorder boxes;
};

TEST_F(Editors, TheWorkTeamShownAndStored)
{
    const QString retired = CStr(Local(QStringLiteral("SELECT Denumire FROM NomForm WHERE Cod=12"))).trimmed();
    struct Case {
        const char* find;
        int downs;
        const char* nume;
        const char* prenume;
        QString shown;
        double stored;
    };
    const Case cases[] = {
        {"radu", 0, "RADU", "VLAD", QString(), -1}, // Null saved untouched
        {"stan", 0, "STAN", "ALIN", QString(), 99}, // a code NomForm lacks
        {"toma", 0, "TOMA", "GEO", retired, 12},    // a team no longer in use
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nume);
        frmMembri* f = openOn(QString::fromLatin1(c.find), c.downs);
        auto* e = openEditor<frmDateMembri>(f->ctToolBar1, 2);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->windowTitle(), QStringLiteral("Modifica o inregistrare"));
        EXPECT_EQ(e->cmbFormatia->currentText(), c.shown);
        ASSERT_TRUE(ClickToolButton(e->ctToolBar1, 1));
        QApplication::processEvents();
        EXPECT_EQ(CDbl(Field(QStringLiteral("FORMATIE"), idOf(c.nume, c.prenume))), c.stored);
        closeForm<frmMembri>();
    }
    // A new employee without a team, then one with the first team offered.
    for (bool chooseTeam : {false, true}) {
        frmMembri* f = openOn(QStringLiteral("pop"));
        auto* e = openEditor<frmDateMembri>(f->ctToolBar1, 1);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->windowTitle(), QStringLiteral("Adauga inregistrare noua"));
        e->txtDate[0]->setFocus();
        QTest::keyClicks(e->txtDate[0], chooseTeam ? QStringLiteral("nou") : QStringLiteral("fara"));
        int code = -1;
        if (chooseTeam) {
            ASSERT_GT(e->cmbFormatia->count(), 0);
            code = e->cmbFormatia->ItemData(0).toInt();
            e->cmbFormatia->setFocus();
            e->cmbFormatia->showPopup();
            QTest::keyClick(e->cmbFormatia->view(), Qt::Key_Return);
        }
        ASSERT_TRUE(ClickToolButton(e->ctToolBar1, 1));
        QApplication::processEvents();
        const QString name = chooseTeam ? QStringLiteral("NOU") : QStringLiteral("FARA");
        EXPECT_EQ(CDbl(Local(QStringLiteral("SELECT FORMATIE FROM Membri WHERE NUME='%1'").arg(name))), code);
        EXPECT_EQ(f->lblTitlu->text(), name + u' ') << "the register stands on the new employee";
        closeForm<frmMembri>();
    }
}

TEST_F(Editors, PhotosLoadedFromFilesAreSavedAndShown)
{
    ScratchDir dir;
    QImage image(50, 60, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    const QString png = dir.filePath(QStringLiteral("poza.png"));
    const QString jpg = dir.filePath(QStringLiteral("poza.jpg"));
    ASSERT_TRUE(image.save(png, "PNG"));
    ASSERT_TRUE(image.save(jpg, "JPG"));
    for (const QString& file : {png, jpg}) {
        SCOPED_TRACE(file.toStdString());
        ui::SetFilePicker([file](const ui::FileDialogRequest&) { return file; });
        frmMembri* f = openOn(QStringLiteral("pop"));
        auto* e = openEditor<frmDateMembri>(f->ctToolBar1, 2);
        ASSERT_NE(e, nullptr);
        QTest::mouseClick(e->cmdLoad, Qt::LeftButton);
        ASSERT_TRUE(e->ImageKit1->HasPicture());
        ASSERT_TRUE(ClickToolButton(e->ctToolBar1, 1));
        QApplication::processEvents();
        EXPECT_GT(PhotoSize("POP"), 0);
        ASSERT_EQ(f->lblTitlu->text(), QStringLiteral("POP ION"));
        EXPECT_EQ(f->ImageKit1->Picture().size(), QSize(50, 60));
        EXPECT_EQ(QColor(f->ImageKit1->Picture().pixel(25, 30)).red() > 150, true);
        closeForm<frmMembri>();
    }
    // "Sterge imaginea" then a save: no photo.
    frmMembri* f = openOn(QStringLiteral("pop"));
    auto* e = openEditor<frmDateMembri>(f->ctToolBar1, 2);
    ASSERT_NE(e, nullptr);
    QTest::mouseClick(e->cmdDelete, Qt::LeftButton);
    ASSERT_TRUE(ClickToolButton(e->ctToolBar1, 1));
    QApplication::processEvents();
    EXPECT_TRUE(Local(QStringLiteral("SELECT Poza FROM Membri WHERE NUME='POP'")).isNull());
    EXPECT_EQ(f->ImageKit1->Picture(), personnel::NoPhoto(true));
    closeForm<frmMembri>();

    // A zero-length photo loads empty and saves Null.
    db::Recordset rs = LocalDb.OpenRecordset(QStringLiteral("SELECT * FROM Membri WHERE NUME='RADU'"), db::dbOpenDynaset);
    rs.Edit();
    rs(QStringLiteral("Poza")).SetValue(Variant(QByteArray("")));
    rs.Update();
    rs.Close();
    f = openOn(QStringLiteral("radu"));
    e = openEditor<frmDateMembri>(f->ctToolBar1, 2);
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->ImageKit1->HasPicture());
    ASSERT_TRUE(ClickToolButton(e->ctToolBar1, 1));
    QApplication::processEvents();
    EXPECT_TRUE(Local(QStringLiteral("SELECT Poza FROM Membri WHERE NUME='RADU'")).isNull());
}

// Bytes the program cannot show (a format it does not read) stay as stored
// through a save that did not touch the photo; "Sterge imaginea" still
// removes them.
TEST_F(Editors, AStoredPhotoThatCannotBeShownIsKeptUnlessChanged)
{
    const QByteArray stored("RIFF\x10\0\0\0WEBPVP8X not a picture this program reads", 48);
    db::Recordset rs = LocalDb.OpenRecordset(QStringLiteral("SELECT * FROM Membri WHERE NUME='POPA'"), db::dbOpenDynaset);
    rs.Edit();
    rs(QStringLiteral("Poza")).AppendChunk(Variant(stored));
    rs.Update();
    rs.Close();
    auto storedBytes = [] {
        const Variant v = Local(QStringLiteral("SELECT Poza FROM Membri WHERE NUME='POPA'"));
        return v.isNull() ? QByteArray() : v.binaryValue();
    };
    frmMembri* f = openOn(QStringLiteral("popa"));
    auto* e = openEditor<frmDateMembri>(f->ctToolBar1, 2);
    ASSERT_NE(e, nullptr);
    ASSERT_FALSE(e->ImageKit1->HasPicture());
    typeInto(e->txtDate[5], QStringLiteral("0744111222"));
    ASSERT_TRUE(ClickToolButton(e->ctToolBar1, 1));
    QApplication::processEvents();
    EXPECT_EQ(CStr(Local(QStringLiteral("SELECT telefon FROM Membri WHERE NUME='POPA'"))), QStringLiteral("0744111222"));
    EXPECT_EQ(storedBytes(), stored);

    e = openEditor<frmDateMembri>(f->ctToolBar1, 2);
    ASSERT_NE(e, nullptr);
    QTest::mouseClick(e->cmdDelete, Qt::LeftButton);
    ASSERT_TRUE(ClickToolButton(e->ctToolBar1, 1));
    QApplication::processEvents();
    EXPECT_TRUE(storedBytes().isEmpty());
}

// The register lists an employee by surname: a save without one is refused
// with a box, and nothing is written until it is there.
TEST_F(Editors, AnEmployeeWithoutSurnameIsRefused)
{
    const long before = Count(QStringLiteral("SELECT Count(*) FROM Membri"));
    frmMembri* f = openOn(QStringLiteral("pop"));
    auto* e = openEditor<frmDateMembri>(f->ctToolBar1, 1);
    ASSERT_NE(e, nullptr);
    for (const char* nume : {"", "  "}) {
        SCOPED_TRACE(nume);
        typeInto(e->txtDate[0], QString::fromLatin1(nume));
        typeInto(e->txtDate[1], QStringLiteral("VASILE"));
        boxes.clear();
        ASSERT_TRUE(ClickToolButton(e->ctToolBar1, 1));
        QApplication::processEvents();
        ASSERT_EQ(boxes.boxes().size(), 1);
        EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Eroare"));
        EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Numele angajatului\ntrebuie introdus obligatoriu."));
        EXPECT_EQ(QApplication::focusWidget(), e->txtDate[0]);
        EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM Membri")), before);
        EXPECT_EQ(ui::ExistingForm<frmDateMembri>(), e);
    }
    typeInto(e->txtDate[0], QStringLiteral("IONESCU"));
    ASSERT_TRUE(ClickToolButton(e->ctToolBar1, 1));
    QApplication::processEvents();
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM Membri")), before + 1);
    EXPECT_EQ(f->lblTitlu->text(), QStringLiteral("IONESCU VASILE"));
}

TEST_F(Editors, ReloadInAddModeEmptiesTheBoxesButKeepsThePictureAndTheBirthLine)
{
    ScratchDir dir;
    QImage image(50, 60, QImage::Format_RGB32);
    image.fill(QColor(40, 200, 40));
    const QString png = dir.filePath(QStringLiteral("poza.png"));
    ASSERT_TRUE(image.save(png, "PNG"));
    ui::SetFilePicker([png](const ui::FileDialogRequest&) { return png; });
    frmMembri* f = openOn(QStringLiteral("pop"));
    auto* e = openEditor<frmDateMembri>(f->ctToolBar1, 1);
    ASSERT_NE(e, nullptr);
    QTest::mouseClick(e->cmdLoad, Qt::LeftButton);
    ASSERT_TRUE(e->ImageKit1->HasPicture());
    const QString birthLine = e->lblDataNastere->text();
    e->txtDate[0]->setFocus();
    QTest::keyClicks(e->txtDate[0], QStringLiteral("ionescu"));
    ASSERT_EQ(e->txtDate[0]->text(), QStringLiteral("IONESCU"));
    ASSERT_TRUE(ClickToolButton(e->ctToolBar1, 2));
    QApplication::processEvents();
    EXPECT_TRUE(e->txtDate[0]->text().isEmpty());
    EXPECT_EQ(e->txtDate[15]->text(), QStringLiteral("-1"));
    EXPECT_TRUE(e->ImageKit1->HasPicture());
    EXPECT_EQ(e->ImageKit1->Picture().size(), QSize(50, 60));
    EXPECT_EQ(e->lblDataNastere->text(), birthLine);
}

TEST_F(Editors, TypingGivesCapitalsButTheFunctionIsUpperCasedOnSave)
{
    frmMembri* f = openOn(QStringLiteral("pop"));
    auto* e = openEditor<frmDateMembri>(f->ctToolBar1, 1);
    ASSERT_NE(e, nullptr);
    e->txtDate[0]->setFocus();
    QTest::keyClicks(e->txtDate[0], QStringLiteral("ionescu-2"));
    EXPECT_EQ(e->txtDate[0]->text(), QStringLiteral("IONESCU-2"));
    EXPECT_EQ(e->txtDate[0]->palette().color(QPalette::Base), QColor(255, 234, 172)) << "the focus colour";
    e->txtDate[9]->setFocus();
    QTest::keyClicks(e->txtDate[9], QStringLiteral("sudor"));
    EXPECT_EQ(e->txtDate[9]->text(), QStringLiteral("sudor"));
    e->txtAdresa->setFocus();
    QTest::keyClicks(e->txtAdresa, QStringLiteral("str. mare"));
    QTest::keyClick(e->txtAdresa, Qt::Key_Return);
    EXPECT_EQ(e->txtAdresa->toPlainText(), QStringLiteral("STR. MARE\n"));
    EXPECT_EQ(QApplication::focusWidget(), e->txtDate[3]);
    ASSERT_TRUE(ClickToolButton(e->ctToolBar1, 1));
    QApplication::processEvents();
    EXPECT_EQ(CStr(Local(QStringLiteral("SELECT FUNCTIE FROM Membri WHERE NUME='IONESCU-2'"))), QStringLiteral("SUDOR"));
    EXPECT_EQ(CStr(Local(QStringLiteral("SELECT adresa FROM Membri WHERE NUME='IONESCU-2'"))), QStringLiteral("STR. MARE\n"));
}

TEST_F(Editors, TheBirthLineDescribesValidCodesOnly)
{
    const QString county = CStr(Local(QStringLiteral("SELECT JUDET FROM NOM_JUDETE WHERE COD=8")));
    const QString words = CStr(Local(QStringLiteral("SELECT Mesaj FROM NOM_MESAJE WHERE ID=48")));
    const QString man = CStr(Local(QStringLiteral("SELECT Mesaj FROM NOM_MESAJE WHERE ID=46")));
    const QString woman = CStr(Local(QStringLiteral("SELECT Mesaj FROM NOM_MESAJE WHERE ID=47")));
    auto line = [&](const QString& sex, const char* date, int age) {
        return sex + u' ' + QString::fromLatin1(date) + QStringLiteral(" (%1 ani) ").arg(age) + words + u' ' + county;
    };
    struct Case {
        const char* find;
        int downs;
        QString expected;
    };
    const Case cases[] = {
        {"pop", 0, line(man, "12 Martie 1985", 40)},     {"popa", 0, line(woman, "01 Ianuarie 1990", 35)},
        {"popescu", 0, line(woman, "03 Februarie 2001", 24)}, {"popescu", 1, line(man, "04 Martie 2002", 23)},
        {"radu", 0, line(man, "05 Aprilie 1903", 122)}, // 7: born in the 1900s
        {"stan", 0, QString()},                            // no code at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.find);
        frmMembri* f = openOn(QString::fromLatin1(c.find), c.downs);
        auto* e = openEditor<frmDateMembri>(f->ctToolBar1, 2);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->lblDataNastere->text(), c.expected);
        closeForm<frmDateMembri>();
        closeForm<frmMembri>();
    }
    // A wrong check digit: no line, and the code is saved as it stands.
    LocalDb.Execute(QStringLiteral("UPDATE Membri SET cnp='1850312080019' WHERE NUME='POP'"));
    frmMembri* f = openOn(QStringLiteral("pop"));
    auto* e = openEditor<frmDateMembri>(f->ctToolBar1, 2);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->lblDataNastere->text().isEmpty());
    ASSERT_TRUE(ClickToolButton(e->ctToolBar1, 1));
    QApplication::processEvents();
    EXPECT_EQ(CStr(Local(QStringLiteral("SELECT cnp FROM Membri WHERE NUME='POP'"))), QStringLiteral("1850312080019"));
}

TEST_F(Editors, ASaveSweepsEmptyDatesButNotTheFirmsHireDate)
{
    LocalDb.Execute(QStringLiteral("UPDATE Membri SET DATA_ANGAJARE=#12/31/1899#, DATA_INCETARE=#12/31/1899#, "
                                   "DATA_CONTRACT=#12/31/1899#, DATA_OSTREL=#12/31/1899# WHERE NUME='TOMA'"));
    frmMembri* f = openOn(QStringLiteral("radu"));
    auto* e = openEditor<frmDateMembri>(f->ctToolBar1, 2);
    ASSERT_NE(e, nullptr);
    e->txtData[0]->SetValue(-1);
    ASSERT_TRUE(ClickToolButton(e->ctToolBar1, 1));
    QApplication::processEvents();
    EXPECT_TRUE(Local(QStringLiteral("SELECT DATA_ANGAJARE FROM Membri WHERE NUME='RADU'")).isNull());
    for (const char* field : {"DATA_ANGAJARE", "DATA_INCETARE", "DATA_CONTRACT"})
        EXPECT_TRUE(Local(QStringLiteral("SELECT %1 FROM Membri WHERE NUME='TOMA'").arg(QString::fromLatin1(field))).isNull())
            << field;
    EXPECT_FALSE(Local(QStringLiteral("SELECT DATA_OSTREL FROM Membri WHERE NUME='TOMA'")).isNull());
}

TEST_F(Editors, WithoutM14NeitherEditorSaves)
{
    LocalDb.Execute(QStringLiteral("UPDATE Utilizatori SET M14=False WHERE denumire='personal'"));
    frmMembri* f = openOn(QStringLiteral("popescu"));
    // The buttons are off without the right: the grids' double-clicks open
    // the editors.
    QTest::mouseDClick(f->msGrid->viewport(), Qt::LeftButton, {},
                       f->msGrid->visualRect(f->msGrid->model()->index(f->msGrid->Row() - 1, 3)).center());
    ASSERT_EQ(f->lblTitlu->text(), QStringLiteral("POPESCU ANA"));
    QApplication::processEvents();
    auto* e = ui::ExistingForm<frmDateMembri>();
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->ctToolBar1->ButtonEnabled(1));
    EXPECT_TRUE(e->ctToolBar1->ButtonEnabled(2));
    closeForm<frmDateMembri>();
    ui::DataGrid* g = f->gridCompletari;
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 2)).center());
    QApplication::processEvents();
    auto* a = ui::ExistingForm<frmDateActAditional>();
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->ctToolBar1->ButtonEnabled(1));
    EXPECT_FALSE(a->ctToolBar1->ButtonEnabled(2));
    EXPECT_EQ(a->txtDate[2]->text(), QStringLiteral("1"));
}

TEST_F(Editors, TheNextAddendumNumberCountsWholeNumbersOnly)
{
    frmMembri* f = openOn(QStringLiteral("pop"));
    auto* a = openEditor<frmDateActAditional>(f->ctToolBar3, 1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->txtDate[2]->text(), QStringLiteral("1"));
    EXPECT_EQ(a->txtDate[1]->text(), QStringLiteral("POP ION"));
    closeForm<frmDateActAditional>();
    const QString id = idOf("POP", "ION");
    for (const char* n : {"1", "7", "2", "3A"})
        LocalDb.Execute(QStringLiteral("INSERT INTO ACT_ADITIONAL (MEMBRI_ID, NR_ACT, CONTINUT) VALUES (%1, '%2', 'X')")
                            .arg(id, QString::fromLatin1(n)));
    // A Null given name leaves the name as far as it goes.
    LocalDb.Execute(QStringLiteral("UPDATE Membri SET PRENUME=Null WHERE ID=") + id);
    a = openEditor<frmDateActAditional>(f->ctToolBar3, 1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->txtDate[2]->text(), QStringLiteral("8"));
    EXPECT_EQ(a->txtDate[1]->text(), QStringLiteral("POP"));
    closeForm<frmDateActAditional>();

    // In modify mode the button replaces the number.
    closeForm<frmMembri>();
    f = openOn(QStringLiteral("pop"));
    auto* m = openEditor<frmDateActAditional>(f->ctToolBar3, 2);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->windowTitle(), QStringLiteral("Modifica o inregistrare"));
    const QString before = m->txtDate[2]->text();
    EXPECT_NE(before, QStringLiteral("8"));
    QTest::mouseClick(m->cmdSelect, Qt::LeftButton);
    EXPECT_EQ(m->txtDate[2]->text(), QStringLiteral("8"));
}

// A number the next proposal could not read back is refused like a missing
// one; one stored before is passed over by the proposal, and the load still
// leaves saving to the right M14.
TEST_F(Editors, AnAddendumNumberTooLargeIsRefused)
{
    const long before = Count(QStringLiteral("SELECT Count(*) FROM ACT_ADITIONAL"));
    frmMembri* f = openOn(QStringLiteral("pop"));
    auto* a = openEditor<frmDateActAditional>(f->ctToolBar3, 1);
    ASSERT_NE(a, nullptr);
    a->cmbData[0]->SetValue(ui::DayNumberOf(2024, 3, 5));
    a->cmbData[1]->SetValue(ui::DayNumberOf(2024, 4, 1));
    a->txtLines[3]->setFocus();
    QTest::keyClicks(a->txtLines[3], QStringLiteral("salariu"));
    ui::TaskDialogRecorder dialogs;
    for (const char* typed : {"9999999999", "2147483648", "99999999999999999999999"}) {
        SCOPED_TRACE(typed);
        a->txtDate[2]->setFocus();
        a->txtDate[2]->selectAll();
        QTest::keyClicks(a->txtDate[2], QString::fromLatin1(typed));
        const qsizetype seen = dialogs.dialogs().size();
        ASSERT_TRUE(ClickToolButton(a->ctToolBar1, 1));
        ASSERT_EQ(dialogs.dialogs().size(), seen + 1);
        EXPECT_EQ(dialogs.dialogs().last().mainInstruction,
                  QStringLiteral("<TextBlock FontSize='12pt'>Numarul actului aditional nu poate depasi 2147483647!</TextBlock>"));
        EXPECT_TRUE(dialogs.dialogs().last().content.contains(QStringLiteral(">NUMAR<")));
        EXPECT_EQ(a->focusWidget(), a->txtDate[2]);
        EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM ACT_ADITIONAL")), before);
    }
    a->txtDate[2]->selectAll();
    QTest::keyClicks(a->txtDate[2], QStringLiteral("12"));
    ASSERT_TRUE(ClickToolButton(a->ctToolBar1, 1));
    QApplication::processEvents();
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM ACT_ADITIONAL")), before + 1);
    closeForm<frmMembri>();

    // A number stored before the check: the next "Adauga" proposes past the
    // numbers it can read, without an error.
    LocalDb.Execute(QStringLiteral("INSERT INTO ACT_ADITIONAL (MEMBRI_ID, NR_ACT, CONTINUT) VALUES (%1, '9999999999', 'X')")
                        .arg(idOf("POP", "ION")));
    int reports = 0;
    ui::SetErrorReporter([&](const QString&, const QString&, int, const QString&) { ++reports; });
    f = openOn(QStringLiteral("pop"));
    a = openEditor<frmDateActAditional>(f->ctToolBar3, 1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->txtDate[2]->text(), QStringLiteral("13"));
    EXPECT_TRUE(a->ctToolBar1->ButtonEnabled(1));
    EXPECT_EQ(reports, 0);
    ui::SetErrorReporter({});
}

// A text longer than its field stops at the field's size as it is typed, in
// one-line and two-line boxes alike, and the save goes through.
TEST_F(Editors, BoxesTakeNoMoreThanTheirFieldsHold)
{
    int reports = 0;
    ui::SetErrorReporter([&](const QString&, const QString&, int, const QString&) { ++reports; });
    const QString longText = QStringLiteral("abcdefghij").repeated(30);
    frmMembri* f = openOn(QStringLiteral("pop"));
    auto* a = openEditor<frmDateActAditional>(f->ctToolBar3, 1);
    ASSERT_NE(a, nullptr);
    a->cmbData[0]->SetValue(ui::DayNumberOf(2024, 3, 5));
    a->cmbData[1]->SetValue(ui::DayNumberOf(2024, 4, 1));
    a->txtLines[3]->setFocus();
    QTest::keyClicks(a->txtLines[3], longText);
    EXPECT_EQ(a->txtLines[3]->toPlainText(), longText.left(255).toUpper());
    a->txtDate[4]->setFocus();
    QTest::keyClicks(a->txtDate[4], longText.left(120));
    EXPECT_EQ(a->txtDate[4]->text().size(), 100);
    ASSERT_TRUE(ClickToolButton(a->ctToolBar1, 1));
    QApplication::processEvents();
    EXPECT_EQ(ui::ExistingForm<frmDateActAditional>(), nullptr);
    EXPECT_EQ(CStr(Local(QStringLiteral("SELECT CONTINUT FROM ACT_ADITIONAL WHERE ID=(SELECT Max(ID) FROM ACT_ADITIONAL)"))),
              longText.left(255).toUpper());

    auto* e = openEditor<frmDateMembri>(f->ctToolBar1, 2);
    ASSERT_NE(e, nullptr);
    typeInto(e->txtDate[0], longText.left(40));
    EXPECT_EQ(e->txtDate[0]->text(), longText.left(30).toUpper());
    ASSERT_TRUE(ClickToolButton(e->ctToolBar1, 1));
    QApplication::processEvents();
    EXPECT_EQ(f->lblTitlu->text(), longText.left(30).toUpper() + QStringLiteral(" ION"));
    EXPECT_EQ(reports, 0);
    ui::SetErrorReporter({});
}

TEST_F(Editors, EachMissingItemGivesTheValidationDialogAndNothingIsWritten)
{
    const long before = Count(QStringLiteral("SELECT Count(*) FROM ACT_ADITIONAL"));
    frmMembri* f = openOn(QStringLiteral("pop"));
    auto* a = openEditor<frmDateActAditional>(f->ctToolBar3, 1);
    ASSERT_NE(a, nullptr);
    ui::TaskDialogRecorder dialogs;
    struct Step {
        std::function<void()> fill; // what is still missing before the next press
        const char* title;
        const char* item;
        int button;
        QWidget* focus;
    };
    a->txtDate[2]->clear();
    const Step steps[] = {
        {[] {}, "Nu s-a introdus numarul actului aditional!", "NUMAR", 100, a->txtDate[2]},
        {[a] { a->txtDate[2]->setText(QStringLiteral("4.5")); }, "Nu s-a introdus numarul actului aditional!", "NUMAR", 100,
         a->txtDate[2]},
        {[a] { a->txtDate[2]->setText(QStringLiteral("4")); }, "Data actului aditional trebuie introdusa obligatoriu!",
         "DATA", 300, a->cmbData[0]},
        {[a] { a->cmbData[0]->SetValue(ui::DayNumberOf(2024, 3, 5)); },
         "Data itrarii in vigoare trebuie introdusa obligatoriu!", "DATA INCEPUT", 300, a->cmbData[1]},
        {[a] { a->cmbData[1]->SetValue(ui::DayNumberOf(2024, 4, 1)); },
         "Continutul actului aditional trebuie introdus obligatoriu", "CONTINUT", 200, a->txtLines[3]},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.item);
        s.fill();
        const qsizetype seen = dialogs.dialogs().size();
        ASSERT_TRUE(ClickToolButton(a->ctToolBar1, 1));
        ASSERT_EQ(dialogs.dialogs().size(), seen + 1);
        const ui::TaskDialogRequest& d = dialogs.dialogs().last();
        EXPECT_EQ(d.title, QStringLiteral("Introducere date"));
        EXPECT_TRUE(d.markup);
        EXPECT_EQ(d.mainInstruction,
                  QStringLiteral("<TextBlock FontSize='12pt'>") + QString::fromLatin1(s.title) + QStringLiteral("</TextBlock>"));
        EXPECT_EQ(d.content, QStringLiteral("<TextBlock FontSize='14pt' TextWrapping='Wrap'><Bold><Run Foreground='Red'>") +
                                 QString::fromLatin1(s.item) +
                                 QStringLiteral("</Run></Bold> este un camp obligatoriu de completat.</TextBlock>"));
        EXPECT_EQ(d.footer, QStringLiteral("<TextBlock Foreground='Blue' TextWrapping='Wrap'>Exista cateva campuri "
                                           "obligatorii care trebuie introduse. Fara acestea nu se poate salva.</TextBlock>"));
        ASSERT_EQ(d.buttons.size(), 1);
        EXPECT_EQ(d.buttons[0].id, s.button);
        EXPECT_EQ(d.buttons[0].caption,
                  QStringLiteral("<StackPanel TextBlock.FontFamily='Tahoma'><TextBlock Padding='0, 0, 0, 0' "
                                 "FontWeight='Bold'>OK ... am inteles!.</TextBlock><TextBlock Padding='9, 6, 30, 7' "
                                 "FontWeight='Normal' TextWrapping='Wrap'>Completez datele si apoi salvez.</TextBlock>"
                                 "</StackPanel>"));
        EXPECT_EQ(a->focusWidget(), s.focus);
        EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM ACT_ADITIONAL")), before);
    }
    a->txtLines[3]->setFocus();
    QTest::keyClicks(a->txtLines[3], QStringLiteral("salariu"));
    QTest::keyClick(a->txtLines[3], Qt::Key_Return);
    EXPECT_EQ(a->txtLines[3]->toPlainText(), QStringLiteral("SALARIU")) << "Enter is swallowed";
    ASSERT_TRUE(ClickToolButton(a->ctToolBar1, 1));
    QApplication::processEvents();
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM ACT_ADITIONAL")), before + 1);
    EXPECT_EQ(f->gridCompletari->TextMatrix(1, 2), QStringLiteral("4"));
    EXPECT_EQ(f->gridCompletari->TextMatrix(1, 3), QStringLiteral("05.03.2024"));
}

} // namespace
} // namespace kalvor::test
