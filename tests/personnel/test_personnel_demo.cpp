// The register on the demo data as the ribbon opens it: the command by user,
// and the gallery pictures of the register and the leave editor.
#include "personnel/frmDateActAditional.h"
#include "personnel/frmDateConcediu.h"
#include "personnel/frmDateMembri.h"
#include "personnel/frmMembri.h"
#include "personnel/frmSelectPersonal.h"
#include "personnel/staffstore.h"
#include "platform/report/render.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"
#include "platform/ui/combobox.h"

#include "app/modIni.h"
#include "app/modules.h"
#include "platform/sys/clock.h"
#include "app/ribbonCommands.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/imagebox.h"
#include "platform/ui/taskdialog.h"
#include "platform/ui/toolbar.h"
#include "tests/common/errorreporter.h"
#include "tests/common/userinput.h"
#include "tests/personnel/personnelfixture.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace kalvor::test
{
namespace
{

using personnel::frmDateConcediu;
using personnel::frmMembri;

// Each test logs in, opens the register and presses its tool buttons as a user would, then follows
// the forms and reports that come up. The demo database is opened once in LocalDb and shared by
// the whole suite, so a test that changes a row has to put it back. The forms are shared instances
// too, and TearDown deletes them so that each test starts with new ones. Pictures are saved to the
// gallery but not compared; the assertions only check that they could be written.
class PersonnelDemo : public DemoEnvironment
{
protected:
    // The base set-up runs first, then startUp() delivers the database the tests query through
    // LocalDb. The error reporter is installed last and is the first thing taken away again in
    // TearDownTestSuite.
    static void SetUpTestSuite()
    {
        DemoEnvironment::SetUpTestSuite();
        LocalDb = startUp();
        personnel::Register();
        InstallErrorReporter();
    }
    static void TearDownTestSuite()
    {
        RemoveErrorReporter();
        LinkedTables.reset();
        // LocalDb is closed only if it was opened, so a failed start-up still tears down. It is
        // then replaced by an empty Database, which leaves no closed handle behind in the global.
        if (LocalDb) LocalDb.Close();
        LocalDb = db::Database();
    }
    void TearDown() override
    {
        // The pointers are collected before the first form closes, with the register last, after
        // its editors. A form outside this list has to be closed by the test that opens it, as the
        // reports dialog test does.
        for (QWidget* w : {static_cast<QWidget*>(ui::ExistingForm<frmDateConcediu>()),
                           static_cast<QWidget*>(ui::ExistingForm<personnel::frmDateMembri>()),
                           static_cast<QWidget*>(ui::ExistingForm<personnel::frmDateActAditional>()),
                           static_cast<QWidget*>(ui::ExistingForm<frmMembri>())})
            if (w) {
                // close() comes before delete so that the form's own closing code still runs on a
                // whole object.
                w->close();
                delete w;
            }
        QApplication::processEvents();
    }
    // The register as the personnel user opens it, without the staff who left.
    static frmMembri* openRegister()
    {
        // A failed login or a window that does not appear answers nullptr, so callers must assert
        // the result before using it.
        if (!Get_User(QStringLiteral("personal"), QStringLiteral("angajat"))) return nullptr;
        WriteIniValue(QStringLiteral("Optiuni"), QStringLiteral("Plecati"), QStringLiteral("Nu"));
        frmMembri* f = ui::SharedForm<frmMembri>();
        f->Run();
        if (!QTest::qWaitForWindowExposed(f)) return nullptr;
        // Qt gives keyboard focus only inside the active window, so without this the setFocus()
        // calls in the tests would have no effect.
        QApplication::setActiveWindow(f);
        return f;
    }
    static QString galleryPath(const char* name)
    {
        // mkpath() also succeeds when the directory already exists, so each call can ask for it
        // and no test depends on another having made it.
        QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
        return QStringLiteral(KALVOR_GALLERY_DIR "/") + QString::fromLatin1(name);
    }
};

// The same command is checked under two users: the visitor must find it disabled, the personnel
// user enabled. It is then run through its own form factory, which shows that the entry leads to
// the register.
TEST_F(PersonnelDemo, TheCommandFollowsM10AndOpensTheRegister)
{
    const CommandEntry* c = FindCommand(60011);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->form, nullptr);
    // The lookup asks UserRight at the moment of the call, so this one lambda answers for
    // whichever user logged in last.
    const RightsLookup rights = [](int n) { return UserRight(n); };
    ASSERT_TRUE(Get_User(QStringLiteral("vizitator"), QStringLiteral("vizitator")));
    // Comparing with a filled optional also fails when CommandEnabled answers an empty one, so "no
    // answer" cannot pass for "disabled".
    EXPECT_EQ(CommandEnabled(*c, rights, {true, true}), std::optional<bool>(false));
    ASSERT_TRUE(Get_User(QStringLiteral("personal"), QStringLiteral("angajat")));
    EXPECT_EQ(CommandEnabled(*c, rights, {true, true}), std::optional<bool>(true));
    // The user is still the one with the right; only the first flag has changed, and that alone
    // must disable the command.
    EXPECT_EQ(CommandEnabled(*c, rights, {false, true}), std::optional<bool>(false));
    c->form()->Run();
    frmMembri* f = ui::ExistingForm<frmMembri>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Personal"));
    // A lower bound instead of an exact count, so the demo data can gain or lose some staff
    // without breaking the test.
    EXPECT_GT(f->msGrid->Rows(), 100);
}

// The leave editor is pictured twice: first opened from the toolbar by a user who may edit, then
// run directly after the M14 right is withdrawn, when its title must say that records are only
// viewed.
TEST_F(PersonnelDemo, GalleryOfTheRegisterAndTheLeaveEditor)
{
    frmMembri* f = openRegister();
    ASSERT_NE(f, nullptr);
    f->txtFind->setFocus();
    // The name is typed key by key, so the register searches through the same events as for a
    // user.
    QTest::keyClicks(f->txtFind, QStringLiteral("popa"));
    QApplication::processEvents();
    ASSERT_TRUE(ClickToolButton(f->ctToolBar2, frmMembri::lvCalculeaza));
    QApplication::processEvents();
    EXPECT_TRUE(f->grab().save(galleryPath("frmMembri.png")));

    EditMode = 1;
    ASSERT_TRUE(ClickToolButton(f->ctToolBar2, frmMembri::lvAdauga));
    frmDateConcediu* e = ui::ExistingForm<frmDateConcediu>();
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(e));
    EXPECT_TRUE(e->grab().save(galleryPath("frmDateConcediu.png")));
    e->close();
    QApplication::processEvents();

    // The right is withdrawn in the table after the login, without logging in again. The title
    // expected below therefore depends on the editor seeing the row as it is now.
    LocalDb.Execute(QStringLiteral("UPDATE Utilizatori SET M14=False WHERE denumire='personal'"));
    ui::SharedForm<frmDateConcediu>()->Run();
    // The pointer is fetched again because the first editor was closed above and the old value of
    // e may no longer be the live form.
    e = ui::ExistingForm<frmDateConcediu>();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(e));
    QApplication::setActiveWindow(e);
    QApplication::processEvents();
    EXPECT_EQ(e->windowTitle(), QStringLiteral("Vizualizare inregistrari"));
    EXPECT_TRUE(e->grab().save(galleryPath("frmDateConcediu_view.png")));
    // The database outlives this test and other tests log in as the same user, so the right is
    // given back.
    LocalDb.Execute(QStringLiteral("UPDATE Utilizatori SET M14=True WHERE denumire='personal'"));
}

// The test picks a suitable leave from the data, brings the register to that employee and row,
// prints the note, and checks that nothing is cut and that all four copies end with the request's
// date.
TEST_F(PersonnelDemo, TheLeaveNoteShowsItsWholeTextInEachCopy)
{
    frmMembri* f = openRegister();
    ASSERT_NE(f, nullptr);
    // Days taken on a request by an employee of a work team: the text ends
    // with the request's date.
    db::Recordset leave = LocalDb.OpenRecordset(
        QStringLiteral("SELECT Membri.ID, Membri.NUME, Concediu.ID FROM (Concediu INNER JOIN Membri ON "
                       "Concediu.IDANGAJAT = Membri.ID) INNER JOIN NomForm ON NomForm.COD = Membri.FORMATIE "
                       "WHERE Concediu.NR_CERERE IS NOT NULL AND Concediu.DATA_CERERE IS NOT NULL "
                       "AND Concediu.DATA_INCEPUT IS NOT NULL AND Membri.DATA_INCETARE IS NULL"),
        db::dbOpenSnapshot);
    ASSERT_FALSE(leave.IsEOF());
    // Columns are read by position: 0 is the employee's ID and 2 the leave's, both of which the
    // query calls ID. They are copied out before the recordset closes.
    const long employee = CLng(leave(0).Value()), leaveId = CLng(leave(2).Value());
    const QString surname = CStr(leave(1).Value());
    leave.Close();
    f->txtFind->setFocus();
    QTest::keyClicks(f->txtFind, surname);
    // Several employees may share the surname, so Down is pressed until the register stands on the
    // right one. The limit of 50 keeps a failed search from looping forever; the assertion after
    // the loop then reports it.
    for (int i = 0; i < 50 && personnel::CurrentEmployeeId != employee; ++i)
        QTest::keyClick(f->txtFind, Qt::Key_Down);
    QApplication::processEvents();
    ASSERT_EQ(personnel::CurrentEmployeeId, employee);
    ui::DataGrid* g = f->msDataGrid;
    int row = 0;
    // The search starts at 1, which leaves 0 free to mean "not found". A match at row 3 sets row
    // to 3, and !row then ends the loop.
    for (int r = 1; r < g->Rows() && !row; ++r)
        if (CLng(g->ValueMatrix(r, 0)) == leaveId) row = r;
    ASSERT_GT(row, 0);
    const QString requested = g->TextMatrix(row, 6);
    // Ten characters is a full date such as 12.03.1985. An empty cell would weaken the later
    // check, since any text ending in " din data de " would then count as whole.
    ASSERT_EQ(requested.size(), 10);
    ClickGridRow(g, row);
    QList<QPointer<report::ReportPreview>> previews;
    report::SetPreviewHost([&previews](report::ReportPreview* p) { previews << p; });
    ASSERT_TRUE(ClickToolButton(f->ctToolBar2, frmMembri::lvNota));
    QApplication::processEvents();
    // The host lambda refers to the local list, so it is taken out once the click has been
    // handled, before that list goes out of scope.
    report::SetPreviewHost({});
    ASSERT_EQ(previews.size(), 1);
    report::Report* r = previews.first()->report();
    r->finish();
    report::RenderPageImage(r->document(), 0, 80).save(galleryPath("rapNotaConcediu_request.png"));
    // Each copy whole, its last line the request's date.
    for (const report::CutText& cut : report::CutTexts(r->document(), 0))
        ADD_FAILURE() << cut.control.toStdString() << " cuts \"" << cut.text.toStdString() << "\": needs " << cut.needed
                      << " twips, has " << cut.given;
    const QStringList page = PageTexts(r->document(), 0);
    // Each text that ends with the phrase and the date adds 1, so four complete copies give 4. A
    // copy that lost its last line adds 0.
    int whole = 0;
    for (const QString& t : page)
        whole += t.endsWith(QStringLiteral(" din data de ") + requested);
    EXPECT_EQ(whole, 4) << page.join(u'|').toStdString();
    for (auto& p : previews)
        delete p.data();
}

// The register is opened here with "Da" for Plecati, which is why openRegister() is not used: it
// would write "Nu". The test goes from the employee editor to three printed documents, then the
// addendum editor and its validation dialog.
TEST_F(PersonnelDemo, GalleryOfTheEmployeeAndAddendumEditors)
{
    ASSERT_TRUE(Get_User(QStringLiteral("personal"), QStringLiteral("angajat")));
    WriteIniValue(QStringLiteral("Optiuni"), QStringLiteral("Plecati"), QStringLiteral("Da"));
    frmMembri* f = ui::SharedForm<frmMembri>();
    f->Run();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    QApplication::setActiveWindow(f);
    // POP ION: a photo and three addenda.
    f->txtFind->setFocus();
    QTest::keyClicks(f->txtFind, QStringLiteral("pop"));
    QApplication::processEvents();
    ASSERT_TRUE(f->txtFind->text() == QStringLiteral("pop"));
    // The first employee of the demo with a photo.
    for (int r = 1; r < f->msGrid->Rows(); ++r) {
        // Events are processed after each move so that the picture control shows the new row
        // before its size is read.
        f->msGrid->SetRow(r);
        QApplication::processEvents();
        // A picture of 112 by 122 is passed over and the first of another size ends the loop. If
        // there is none the register stays on the last row, and HasPicture() on the editor below
        // makes that visible.
        if (f->ImageKit1->Picture().size() != QSize(112, 122)) break;
    }
    ASSERT_TRUE(ClickToolButton(f->ctToolBar1, 2));
    auto* e = ui::ExistingForm<personnel::frmDateMembri>();
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(e));
    EXPECT_TRUE(e->ImageKit1->HasPicture());
    EXPECT_TRUE(e->grab().save(galleryPath("frmDateMembri.png")));
    e->close();
    QApplication::processEvents();

    // The employee's documents on the same employee.
    {
        QList<QPointer<report::ReportPreview>> previews;
        report::SetPreviewHost([&previews](report::ReportPreview* p) { previews << p; });
        struct Print {
            ui::ToolBar* bar;
            int button;
            const char* picture;
        };
        const Print prints[] = {{f->ctToolBar2, frmMembri::lvNota, "rapNotaConcediu_demo.png"},
                                {f->ctToolBar2, frmMembri::lvFisa, "rapFisaPersoana_demo.png"},
                                {f->ctToolBar3, frmMembri::acPrint, "ActAditional_demo.png"}};
        MessageRecorder none;
        for (const Print& p : prints) {
            // The count before the click tells whether this button produced a preview; without the
            // comparison, last() could return the previous document's report.
            const qsizetype before = previews.size();
            ASSERT_TRUE(ClickToolButton(p.bar, p.button));
            QApplication::processEvents();
            if (previews.size() == before) continue; // nothing of that kind for this employee
            report::Report* r = previews.last()->report();
            r->finish();
            report::RenderPageImage(r->document(), 0, 80).save(galleryPath(p.picture));
        }
        for (auto& p : previews)
            delete p.data();
        report::SetPreviewHost({});
    }

    // The photo search may have moved the register to someone else, so the name is typed again to
    // return to the first match.
    f->txtFind->clear();
    QTest::keyClicks(f->txtFind, QStringLiteral("pop"));
    QApplication::processEvents();
    ASSERT_TRUE(ClickToolButton(f->ctToolBar3, 2));
    auto* a = ui::ExistingForm<personnel::frmDateActAditional>();
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(a));
    EXPECT_TRUE(a->grab().save(galleryPath("frmDateActAditional.png")));
    a->close();
    // The form is deleted as well as closed, so that ExistingForm after the next click cannot
    // answer this old editor.
    delete a;
    QApplication::processEvents();

    // A new addendum saved without its number: the validation dialog as shown.
    ASSERT_TRUE(ClickToolButton(f->ctToolBar3, 1));
    a = ui::ExistingForm<personnel::frmDateActAditional>();
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(a));
    QApplication::setActiveWindow(a);
    // Clearing the field makes the entry incomplete whatever the new form filled in, so saving
    // must bring up the validation dialog.
    a->txtDate[2]->clear();
    bool grabbed = false;
    ui::TaskDialogHandler previous = ui::SetTaskDialogHandler([&](const ui::TaskDialogRequest& r) {
        // ExecTaskDialog blocks until the dialog closes. The zero timer is queued beforehand and
        // fires inside the dialog's own event loop, when there is a visible window to grab.
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dlg = qobject_cast<QDialog*>(w);
                if (!dlg || !dlg->isVisible()) continue;
                QApplication::processEvents();
                grabbed = dlg->grab().save(galleryPath("frmDateActAditional_validare.png"));
                // Rejecting ends the dialog's loop. Without it the click on the save button below
                // would never return.
                dlg->reject();
            }
        });
        return ui::ExecTaskDialog(r, a);
    });
    ASSERT_TRUE(ClickToolButton(a->ctToolBar1, 1));
    ui::SetTaskDialogHandler(std::move(previous));
    EXPECT_TRUE(grabbed);
}

// The dialog's options are printed one after another from the same open dialog, and the first page
// of each report is saved under the report's own name.
TEST_F(PersonnelDemo, GalleryOfTheReportsDialogAndTheStaffLists)
{
    QList<QPointer<report::ReportPreview>> previews;
    report::SetPreviewHost([&previews](report::ReportPreview* p) { previews << p; });
    ASSERT_TRUE(Get_User(QStringLiteral("personal"), QStringLiteral("angajat")));
    frmMembri* f = ui::SharedForm<frmMembri>();
    f->Run();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    ASSERT_TRUE(ClickToolButton(f->ctToolBar1, 4));
    auto* d = ui::ExistingForm<personnel::frmSelectPersonal>();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
    QApplication::setActiveWindow(d);
    QApplication::processEvents();
    EXPECT_TRUE(d->grab().save(galleryPath("frmSelectPersonal.png")));
    const QDate today = Today();
    // A year of 0 selects the current year, so those lists follow the day on which the test runs.
    struct Option {
        int option;
        int year;
        int month;
    };
    // The register stands on its first employee, active, with a team.
    const Option options[] = {{0, 2015, 1}, {1, 2015, 1}, {2, 0, 1},  {3, 0, 1}, {4, 2000, 1},
                              {6, 0, 3},    {10, 0, 2},   {7, 0, 1},  {8, 0, 1}};
    for (const Option& o : options) {
        // A click near the left edge hits the radio button's circle. The middle of a wide button
        // can lie beyond its label, where Qt ignores the click.
        QTest::mouseClick(d->Option1[std::size_t(o.option)], Qt::LeftButton, {}, QPoint(5, 5));
        // The year list starts at 1965 and the months at 1, so 2015 becomes index 50 and January
        // index 0.
        d->cmbAnul->SetListIndex((o.year ? o.year : today.year()) - 1965);
        d->cmbLuna->SetListIndex((o.month ? o.month : today.month()) - 1);
        const qsizetype before = previews.size();
        QTest::mouseClick(d->cmdOK, Qt::LeftButton);
        QApplication::processEvents();
        if (o.option >= 7 && previews.size() == before) continue; // the first employee left or has no team
        ASSERT_EQ(previews.size(), before + 1) << o.option;
        report::Report* r = previews.last()->report();
        r->finish();
        // The object name becomes the file name, for example rapZileNastere_demo.png. The options
        // chosen above each make a different report, so no picture overwrites another.
        report::RenderPageImage(r->document(), 0, 110)
            .save(galleryPath((r->objectName() + QStringLiteral("_demo.png")).toLatin1().constData()));
    }
    for (auto& p : previews)
        delete p.data();
    // TearDown does not cover this dialog, so it is closed here.
    ui::ExistingForm<personnel::frmSelectPersonal>()->close();
    report::SetPreviewHost({});
}

} // namespace
} // namespace kalvor::test
