// The register of disconnection requests and its editor on the demo: the
// filters and the registration-number search, rights, the delete question,
// the editor's save rules and the ribbon command.
#include "disconnections/dcshared.h"
#include "disconnections/frmDateDebransari.h"
#include "disconnections/frmDebransari.h"
#include "disconnections/frmSelectDebransari.h"
#include "disconnections/rapCereriDebransariAn.h"
#include "tests/disconnections/dcfixture.h"

#include "app/modDB.h"
#include "app/modUtil.h"
#include "app/themes.h"
#include "app/ribbonCommands.h"
#include "platform/sys/vbformat.h"
#include "platform/report/recordsetsource.h"
#include "platform/report/render.h"
#include "platform/report/reportpreview.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/mdihost.h"
#include "platform/ui/toolbar.h"
#include "tests/common/userinput.h"
#include "tests/report/reporttestutil.h"
#include "tests/screens/textfit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace kalvor::test
{
namespace
{

// What of the window's controls whose names begin with `prefix` cannot be read whole.
QStringList Unreadable(QWidget* window, const QString& prefix)
{
    // Each misfit of a matching control becomes one line, so an empty list means success. Callers
    // compare the result with QStringList(), and a failure then prints the controls that do not
    // fit.
    QStringList out;
    for (const Misfit& m : Misfits(window))
        if (m.control.startsWith(prefix)) out << m.line(window->objectName());
    return out;
}

using namespace kalvor::disconnections;

TEST(RequestStatements, TypedTextIsFoundAsTyped)
{
    // Without a filter the highest cod comes first. The Enter search further down walks the list
    // in this same order, so a change here changes the expected walk too.
    EXPECT_EQ(RequestListSql(), QStringLiteral("SELECT * FROM CereriDebransare ORDER BY cod DESC"));
    struct Case {
        int option;
        const char* typed;
        const char* sql;
    };
    // An apostrophe is doubled so that it stays inside the SQL literal. The Jet wildcards *, ? and
    // # go into brackets so that they match only themselves: "5*" becomes '*5[*]*'. The percent
    // sign is no wildcard in this dialect and passes unchanged. Option 0 sorts by registration
    // date, options 1 and 2 by answer date.
    const Case cases[] = {
        {0, "Pop", "SELECT * FROM CereriDebransare WHERE Solicitant LIKE '*Pop*' ORDER BY DataInreg DESC"},
        {0, "O'BRIEN", "SELECT * FROM CereriDebransare WHERE Solicitant LIKE '*O''BRIEN*' ORDER BY DataInreg DESC"},
        {1, "5*", "SELECT * FROM CereriDebransare WHERE NrRaspuns LIKE '*5[*]*' ORDER BY DataRaspuns DESC"},
        {2, "A%?#", "SELECT * FROM CereriDebransare WHERE Bloc LIKE '*A%[?][#]*' ORDER BY DataRaspuns DESC"},
    };
    for (const Case& c : cases) EXPECT_EQ(RequestFilterSql(c.option, QString::fromLatin1(c.typed)), QString::fromLatin1(c.sql));
    // The search criterion is a bare condition for the open list, not a full statement, and it
    // matches anywhere in the number: "12" finds 12, 112 and 1201.
    EXPECT_EQ(RequestFindCriteria(QStringLiteral("12")), QStringLiteral("NrInreg LIKE '*12*'"));
}

// Signs in a user and keeps hold of the two windows that the tests open. Tests reach the register
// through m_form and the table through Count or Local, so what the window shows can be checked
// against what is stored.
class Requests : public DisconnectionsDemo
{
protected:
    // An ASSERT in SetUp keeps the test body from running when the sign-in fails. The rights test
    // changes the row of this same user, so the two names must stay in step.
    void SetUp() override { ASSERT_TRUE(Get_User(QStringLiteral("dispecer"), QStringLiteral("avarii"))); }
    void TearDown() override
    {
        // The windows close in the reverse of their opening order. The pointer may be null here,
        // as some tests never open the editor and a successful save closes it.
        closeForm(m_editor);
        closeForm(m_form);
    }
    frmDebransari* openRegister() { return open(m_form); }
    // Finds the editor that a toolbar click has opened and never creates one. It returns a value,
    // so it cannot use ASSERT. It reports a missing editor and returns null, and the caller has to
    // assert before using the pointer. Activation is needed because the tests look at keyboard
    // focus.
    frmDateDebransari* editorShown()
    {
        // The pointer is fetched anew on each call, since a save destroys the editor and the next
        // click opens another one.
        m_editor = ui::ExistingForm<frmDateDebransari>();
        EXPECT_NE(m_editor, nullptr);
        if (m_editor) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(m_editor));
            activate(m_editor);
        }
        return m_editor;
    }
    // Reads the row on which the register's data control stands, not the table. It needs an open
    // register, and its answer changes with each search, filter or arrow key.
    QString current(const char* field) const
    {
        return Text(m_form->DataControl->Recordset()(QString::fromLatin1(field)).Value());
    }
    // The condition is appended as it stands, so "True" counts the whole table. The query goes
    // straight to the database and therefore gives an independent figure to hold against the grid.
    static long Count(const QString& where)
    {
        return CLng(Local(QStringLiteral("SELECT Count(*) FROM CereriDebransare WHERE ") + where));
    }

    // QPointer turns null when Qt destroys the window, so a form that closed itself leaves no
    // dangling pointer for TearDown.
    QPointer<frmDebransari> m_form;
    QPointer<frmDateDebransari> m_editor;
};

TEST_F(Requests, FiltersFindTheTextAsTypedAndRefreshGoesBack)
{
    frmDebransari* f = openRegister();
    EXPECT_EQ(f->DataControl->RecordSource(), RequestListSql());
    // Row 0 of the grid holds the headings, hence the minus one: a table of 40 requests gives 41
    // grid rows.
    EXPECT_EQ(f->msGrid->Rows() - 1, Count(QStringLiteral("True")));
    EXPECT_TRUE(f->msGrid->ColHidden(1));
    EXPECT_EQ(f->msGrid->TextMatrix(0, 2).toLower(), QStringLiteral("nrinreg"));
    EXPECT_EQ(QApplication::focusWidget(), f->txtFind);
    f->grab().save(GalleryPath("frmDebransari.png"));

    struct Case {
        int option;
        const char* typed;
        long rows;
    };
    // The lower-case name must find the upper-case applicant, so the match ignores case. A lone *
    // or % must find nothing: treated as a wildcard, * would bring back rows instead. The fourth
    // count is read from the table, with an exact comparison against the filter's "contains".
    const Case cases[] = {
        {0, "o'brien", 1},
        {0, "*", 0},
        {0, "%", 0},
        {1, "5012", Count(QStringLiteral("NrRaspuns=5012"))},
        {2, "'", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QTest::mouseClick(f->radFilter[std::size_t(c.option)], Qt::LeftButton);
        f->txtCaut->setText(QString::fromLatin1(c.typed));
        QTest::mouseClick(f->cmdCaut, Qt::LeftButton);
        // The statement is checked as well as the row count, because zero rows could also come
        // from a filter on the wrong column.
        EXPECT_EQ(f->DataControl->RecordSource(), RequestFilterSql(c.option, QString::fromLatin1(c.typed)));
        EXPECT_EQ(f->msGrid->Rows() - 1, c.rows);
    }
    // The answer numbers sort by the answer date, newest first.
    QTest::mouseClick(f->radFilter[1], Qt::LeftButton);
    f->txtCaut->setText(QStringLiteral("50"));
    QTest::mouseClick(f->cmdCaut, Qt::LeftButton);
    // More than three grid rows means at least three requests under the heading. With fewer, the
    // order check below would show little.
    ASSERT_GT(f->msGrid->Rows(), 3);
    // The loop walks a clone, which has its own position, so the register's current row stays
    // where it was.
    db::Recordset rs = f->DataControl->Recordset().Clone();
    // Day serials are far below 1e9, so the first row passes. LE rather than LT lets two answers
    // share a date.
    double previous = 1e9;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        const double d = CDate(rs(QStringLiteral("DataRaspuns")).Value()).serial;
        EXPECT_LE(d, previous);
        previous = d;
    }
    // The applicant's row in the panel.
    QTest::mouseClick(f->radFilter[0], Qt::LeftButton);
    f->txtCaut->setText(QStringLiteral("O'BRIEN"));
    QTest::mouseClick(f->cmdCaut, Qt::LeftButton);
    EXPECT_EQ(f->lblTitlu->text(), QStringLiteral("O'BRIEN MARIA"));
    EXPECT_TRUE(f->lblInreg->text().startsWith(QStringLiteral("Numar inregistrare 7 din ")));

    // Another option is chosen first, and the applicant filter's text is still in its box. Only
    // then do the checks below show that the refresh resets both.
    QTest::mouseClick(f->radFilter[2], Qt::LeftButton);
    QTest::mouseClick(f->cmdRefresh, Qt::LeftButton);
    EXPECT_EQ(f->DataControl->RecordSource(), RequestListSql());
    EXPECT_TRUE(f->radFilter[0]->isChecked());
    EXPECT_TRUE(f->txtCaut->text().isEmpty());
    EXPECT_EQ(f->msGrid->Rows() - 1, Count(QStringLiteral("True")));
    // None of the typed quotes and wildcards may have led to an error box.
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(Requests, TheDetailDatesAreReadWholeInEveryTheme)
{
    // In the program's frame, where a theme pads every box.
    ui::MdiHost host;
    // The host is sized and shown before the register opens, because the fit of the boxes is
    // measured on a laid-out window.
    host.resize(1400, 900);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    frmDebransari* f = openRegister();
    for (const Theme& t : Themes()) {
        SCOPED_TRACE(t.caption);
        ApplyTheme(&host, t);
        // A theme change alters padding and layout, so pending events have to run before the boxes
        // are measured.
        QApplication::processEvents();
        // Ten characters make a full date such as 05.11.2026. An empty box would pass the fit
        // check below without proving anything.
        EXPECT_EQ(f->txtDataInfo[0]->text().size(), 10);
        EXPECT_EQ(Unreadable(f, QStringLiteral("txtDataInfo")), QStringList());
    }
    f->window()->grab().save(GalleryPath("frmDebransari_tema.png"));
    // The host is a local and is destroyed before TearDown runs, so the register has to be closed
    // while its frame still exists. TearDown then finds a null pointer.
    closeForm(m_form);
}

TEST_F(Requests, EnterWalksTheNumbersContainingTheTextAndWraps)
{
    frmDebransari* f = openRegister();
    // The expected walk comes from the database with the criterion and the order of the list, so
    // it follows the demo data instead of fixed numbers.
    const QStringList walk =
        Column(QStringLiteral("SELECT NrInreg FROM CereriDebransare WHERE NrInreg LIKE '*12*' ORDER BY cod DESC"));
    ASSERT_GE(walk.size(), 3);
    // The three numbers hold the text at the start, at the end and as the whole, which tells a
    // "contains" search from a "begins with" one.
    EXPECT_TRUE(walk.contains(QStringLiteral("1201")) && walk.contains(QStringLiteral("112")) &&
                walk.contains(QStringLiteral("12")));
    QTest::keyClicks(f->txtFind, QStringLiteral("12"));
    // Typing finds the first number that begins with the text.
    EXPECT_TRUE(current("NrInreg").startsWith(QStringLiteral("12")));
    // One press more than there are matches. With 3 matches, presses 0 to 2 give walk[0] to
    // walk[2], and press 3 has index 3 % 3 = 0, back at the first. The first Enter starts at the
    // top of the walk, wherever typing had moved the list.
    for (int i = 0; i <= walk.size(); ++i) {
        QTest::keyClick(f->txtFind, Qt::Key_Return);
        EXPECT_EQ(current("NrInreg"), walk[i % walk.size()]) << i;
    }
    // One character: the button does nothing, Enter searches.
    f->txtFind->setText(QStringLiteral("7"));
    // Down, pressed in the search box, moves the list. The row reached is remembered by its key,
    // cod, and the button must leave it current.
    QTest::keyClick(f->txtFind, Qt::Key_Down);
    QTest::keyClick(f->txtFind, Qt::Key_Down);
    const QString before = current("cod");
    QTest::mouseClick(f->cmdFind, Qt::LeftButton);
    EXPECT_EQ(current("cod"), before);
    // Two characters: the button searches on from the current row.
    f->txtFind->setText(QStringLiteral("12"));
    QTest::mouseClick(f->cmdFind, Qt::LeftButton);
    EXPECT_TRUE(current("NrInreg").contains(QStringLiteral("12")));
    // Home and End empty the box.
    QTest::keyClick(f->txtFind, Qt::Key_End);
    EXPECT_TRUE(f->txtFind->text().isEmpty());
    EXPECT_EQ(f->msGrid->Row(), f->msGrid->Rows() - 1);
    QTest::keyClick(f->txtFind, Qt::Key_Home);
    EXPECT_EQ(f->msGrid->Row(), 1);
}

TEST_F(Requests, WithoutTheRightNothingChanges)
{
    // The right is taken away before the register opens and given back straight after. The buttons
    // stay disabled although the table grants the right again, so the window goes by what it read
    // on opening. The early restore also means that a later failed ASSERT cannot leave the user
    // without it.
    LocalDb.Execute(QStringLiteral("UPDATE Utilizatori SET M23=False WHERE denumire='dispecer'"));
    frmDebransari* f = openRegister();
    LocalDb.Execute(QStringLiteral("UPDATE Utilizatori SET M23=True WHERE denumire='dispecer'"));
    // Buttons 1, 2 and 3 are add, modify and delete. Button 1 of the second bar opens the yearly
    // report's year choice.
    for (int b : {1, 2, 3}) EXPECT_FALSE(f->ctToolBar1->ButtonEnabled(b)) << b;
    for (int b : {1, 2}) EXPECT_FALSE(f->ctToolBar2->ButtonEnabled(b)) << b;
    // Lists, filters, search and panel still work.
    QTest::keyClicks(f->txtFind, QStringLiteral("112"));
    EXPECT_EQ(current("NrInreg"), QStringLiteral("112"));
    // The label reads "Numar inregistrare 112 din ...". Sections count from 0, so section 2 is the
    // number.
    EXPECT_EQ(f->lblInreg->text().section(u' ', 2, 2), QStringLiteral("112"));
    // The editor opened without the right cannot save or reload.
    LocalDb.Execute(QStringLiteral("UPDATE Utilizatori SET M23=False WHERE denumire='dispecer'"));
    // The register's own button is disabled, so the mode is set by hand and the editor run
    // directly. Mode 2 loads the list's current request, which the number 112 at the end confirms.
    // The mode must be set before Run.
    EditMode = 2;
    ui::SharedForm<frmDateDebransari>()->Run();
    frmDateDebransari* e = editorShown();
    // Restored before the ASSERT, so that a missing editor cannot end the test with the right
    // still withdrawn.
    LocalDb.Execute(QStringLiteral("UPDATE Utilizatori SET M23=True WHERE denumire='dispecer'"));
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->ctToolBar1->ButtonEnabled(1));
    EXPECT_FALSE(e->ctToolBar1->ButtonEnabled(2));
    EXPECT_EQ(e->txtDate[0]->text(), QStringLiteral("112"));
}

// The delete question defaults to "Nu", as every delete question of the
// program does: Enter on it keeps the request.
TEST_F(Requests, DeleteAsksWithTheRequestAndNoOrTheDefaultKeepsIt)
{
    frmDebransari* f = openRegister();
    f->txtCaut->setText(QStringLiteral("O'BRIEN"));
    QTest::mouseClick(f->cmdCaut, Qt::LeftButton);
    ASSERT_EQ(current("NrInreg"), QStringLiteral("7"));
    // Key and date are taken from the current row before any click, because a delete moves the
    // list away from this request.
    const QString cod = current("cod");
    const QString day = Text(Format(f->DataControl->Recordset()(QStringLiteral("DataInreg")).Value(),
                                    QStringLiteral("dd.mm.yyyy")));
    // One answer is queued for one question. The second click further down has none queued, and
    // the box then takes its default button, as Enter would.
    boxes.answer(vbNo);
    ClickToolButton(f->ctToolBar1, 3);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Stergere Inregistare"));
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Sigur vrei sa stergi? \n\nO'BRIEN MARIA\nCererea 7 din ") + day +
                                         QStringLiteral("\n\nATENTIE!   Aceasta stergere este permaneta."));
    // The low three bits of a message box style hold its set of buttons. Icon and default button
    // sit in higher bits and are masked off here.
    EXPECT_EQ(boxes.boxes()[0].style & 7, vbYesNo);
    EXPECT_EQ(Count(QStringLiteral("cod=") + cod), 1);
    const long rows = Count(QStringLiteral("True"));
    ClickToolButton(f->ctToolBar1, 3);
    ASSERT_EQ(boxes.boxes().size(), 2);
    EXPECT_EQ(boxes.boxes()[1].defaultResult(), vbNo);
    // The whole table is counted as well as this cod, so the removal of some other row would show
    // too.
    EXPECT_EQ(Count(QStringLiteral("True")), rows);
    EXPECT_EQ(Count(QStringLiteral("cod=") + cod), 1);
    boxes.answer(vbYes);
    ClickToolButton(f->ctToolBar1, 3);
    EXPECT_EQ(Count(QStringLiteral("cod=") + cod), 0);
}

TEST_F(Requests, TheEditorWritesWhatIsTypedAndRefusesTextInNumbers)
{
    frmDebransari* f = openRegister();
    // Plants a placeholder date in a request that this test never edits. After the add it must be
    // gone from the table, which shows that a save clears such dates beyond its own row.
    LocalDb.Execute(QStringLiteral("UPDATE CereriDebransare SET DataPrimire=#12/31/1899# WHERE NrInreg=20"));
    const long rows = Count(QStringLiteral("True"));

    // An add with every box empty but the two the register names it by.
    ClickToolButton(f->ctToolBar1, 1);
    frmDateDebransari* e = editorShown();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->windowTitle(), QStringLiteral("Adauga inregistrare noua"));
    EXPECT_EQ(QApplication::focusWidget(), e->txtDate[0]);
    // Enter, from either keyboard, moves on to the next box.
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Return, Qt::KeyboardModifiers(Qt::NoModifier)},
                                         std::pair{Qt::Key_Enter, Qt::KeyboardModifiers(Qt::KeypadModifier)}}) {
        e->txtDate[0]->setFocus();
        QTest::keyClick(e->txtDate[0], key, modifiers);
        EXPECT_NE(QApplication::focusWidget(), e->txtDate[0]) << int(key);
        EXPECT_TRUE(e->isAncestorOf(QApplication::focusWidget())) << int(key);
    }
    e->txtDate[0]->setFocus();
    // Reload in add mode keeps the order number and the tick.
    e->txtDate[12]->setText(QStringLiteral("44"));
    e->chkZonaUnitara->setChecked(true);
    // This box is the contrast: the reload must empty it while the order number and the tick set
    // just above survive.
    e->txtDate[7]->setText(QStringLiteral("X"));
    ClickToolButton(e->ctToolBar1, 2);
    EXPECT_TRUE(e->txtDate[7]->text().isEmpty());
    EXPECT_EQ(e->txtDate[12]->text(), QStringLiteral("44"));
    EXPECT_TRUE(e->chkZonaUnitara->isChecked());
    // The reload kept these two on purpose, so they are cleared by hand to leave the new request
    // empty for the save.
    e->txtDate[12]->clear();
    e->chkZonaUnitara->setChecked(false);
    e->grab().save(GalleryPath("frmDateDebransari.png"));
    // Without its number, then without its date, the request is refused with
    // a box naming the field, which takes the focus; nothing is written.
    const struct {
        // The order of the two entries matters. The editor complains about the number first, and
        // each pass fills in the field just refused, so the next save reaches the next check. The
        // date is typed as digits only: 03122026 is 3 December 2026.
        const char* field;
        QWidget* box;
        QString typed;
    } missing[] = {{"Nr.inreg", e->txtDate[0], QStringLiteral("9001")},
                   {"Data inregistrare", e->txtData[0], QStringLiteral("03122026")}};
    for (const auto& m : missing) {
        SCOPED_TRACE(m.field);
        boxes.clear();
        ClickToolButton(e->ctToolBar1, 1);
        ASSERT_EQ(boxes.boxes().size(), 1);
        EXPECT_TRUE(boxes.boxes()[0].text.contains(QStringLiteral("\"%1\"").arg(QString::fromLatin1(m.field))))
            << boxes.boxes()[0].text.toStdString();
        EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Eroare"));
        EXPECT_TRUE(e->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), m.box);
        EXPECT_EQ(Count(QStringLiteral("True")), rows);
        // Home puts the cursor at the start, so that the digits typed into the date box begin with
        // the day.
        QTest::keyClick(m.box, Qt::Key_Home);
        QTest::keyClicks(m.box, m.typed);
    }
    boxes.clear();
    ClickToolButton(e->ctToolBar1, 1);
    QApplication::processEvents();
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_EQ(Count(QStringLiteral("True")), rows + 1);
    // The highest cod comes first, so the recordset opens on the request just added.
    db::Recordset rs = LocalDb.OpenRecordset(QStringLiteral("SELECT * FROM CereriDebransare ORDER BY cod DESC"),
                                             db::dbOpenSnapshot);
    EXPECT_EQ(Text(rs(QStringLiteral("NrInreg")).Value()), QStringLiteral("9001"));
    EXPECT_EQ(CDate(rs(QStringLiteral("DataInreg")).Value()).serial, double(ui::DayNumberOf(2026, 12, 3)));
    // Empty boxes are stored in two ways: numbers and dates become Null, while texts become an
    // empty string that is not Null. Queries on this table depend on the difference, as in the
    // "DataInreg IS NULL" count of the yearly report's test.
    for (const char* n : {"NrRaspuns", "NumarVechi", "DataPrimire", "DataRaspuns"})
        EXPECT_TRUE(rs(QString::fromLatin1(n)).Value().isNull()) << n;
    for (const char* t : {"CodAsoc", "DenAsoc", "Solicitant", "BLOC", "OBSERVATII"}) {
        EXPECT_FALSE(rs(QString::fromLatin1(t)).Value().isNull()) << t;
        EXPECT_EQ(Text(rs(QString::fromLatin1(t)).Value()), QString()) << t;
    }
    // The save itself adds the machine's name and the time of the operation, which nobody types.
    EXPECT_EQ(Text(rs(QStringLiteral("CALCULATOR")).Value()), ComputerName());
    EXPECT_FALSE(rs(QStringLiteral("DATAOPERARE")).Value().isNull());
    // The saved row is the register's current one; the empty dates are gone everywhere.
    EXPECT_EQ(current("cod"), Text(rs(QStringLiteral("cod")).Value()));
    EXPECT_EQ(Count(QStringLiteral("DataPrimire=#12/31/1899#")), 0);

    // Modify: a blanked number keeps the stored one; text in a number is refused.
    QTest::keyClicks(f->txtFind, QStringLiteral("112"));
    ASSERT_EQ(current("NrInreg"), QStringLiteral("112"));
    // Key and answer number are remembered before the editor opens, as the values that blanked
    // boxes must leave in place.
    const QString cod = current("cod");
    const QString answer = current("NrRaspuns");
    ClickToolButton(f->ctToolBar1, 2);
    e = editorShown();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->windowTitle(), QStringLiteral("Modifica o inregistrare"));
    e->txtDate[0]->clear();
    e->txtDate[7]->setText(QStringLiteral("POPA ION"));
    e->txtDate[10]->setText(QStringLiteral("12a"));
    boxes.clear();
    ClickToolButton(e->ctToolBar1, 1);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_TRUE(boxes.boxes()[0].text.contains(QStringLiteral("Nr.raspuns")));
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), e->txtDate[10]);
    // The refused save must not be written in part: the new applicant was valid, yet the table
    // keeps the old one because the answer number was refused.
    EXPECT_EQ(Text(Local(QStringLiteral("SELECT Solicitant FROM CereriDebransare WHERE cod=") + cod)), current("Solicitant"));
    // A single space counts as blank, not as text in a number. The save goes through and the
    // stored answer number stays.
    e->txtDate[10]->setText(QStringLiteral(" "));
    ClickToolButton(e->ctToolBar1, 1);
    QApplication::processEvents();
    rs = LocalDb.OpenRecordset(QStringLiteral("SELECT * FROM CereriDebransare WHERE cod=") + cod, db::dbOpenSnapshot);
    EXPECT_EQ(Text(rs(QStringLiteral("NrInreg")).Value()), QStringLiteral("112"));
    EXPECT_EQ(Text(rs(QStringLiteral("NrRaspuns")).Value()), answer);
    EXPECT_EQ(Text(rs(QStringLiteral("Solicitant")).Value()), QStringLiteral("POPA ION"));
}

// The association's code typed in its box brings the association's name,
// which the save stores and the list shows; a code of no association names
// none and leaves a name typed by hand to be saved; the next "Modifica"
// opens the row the list stands on.
TEST_F(Requests, ATypedAssociationCodeBringsItsName)
{
    frmDebransari* f = openRegister();
    // Takes the first two named associations by code. Their names must differ, or changing from
    // the first code to the second would prove nothing.
    db::Recordset nom = LocalDb.OpenRecordset(
        QStringLiteral("SELECT Cod, Denumire FROM NomAsoc WHERE Denumire<>'' ORDER BY Cod"), db::dbOpenSnapshot);
    const QString code1 = Text(nom(0).Value()), name1 = Text(nom(1).Value());
    nom.MoveNext();
    const QString code2 = Text(nom(0).Value()), name2 = Text(nom(1).Value());
    ASSERT_FALSE(name1.isEmpty() || name2.isEmpty() || name1 == name2);
    // The column is looked up by its heading, without regard to case, so the test does not depend
    // on the grid's column order. The -1 remains if no heading matches.
    int nameColumn = -1;
    for (int c = 0; c < f->msGrid->Cols(); ++c)
        if (f->msGrid->TextMatrix(0, c).compare(QStringLiteral("DenAsoc"), Qt::CaseInsensitive) == 0) nameColumn = c;
    ASSERT_GE(nameColumn, 0);
    // Sends real key strokes instead of calling setText, so that whatever the editor attaches to
    // typing and focus changes runs as it does for a user. The old content is selected and deleted
    // first.
    const auto type = [](QWidget* box, const QString& text) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    };
    // Saves and expects the editor to be gone afterwards. The pointer passed in is dead from then
    // on, so each round fetches the next editor with editorShown().
    const auto save = [&](frmDateDebransari* e) {
        boxes.clear();
        ClickToolButton(e->ctToolBar1, 1);
        QApplication::processEvents();
        EXPECT_TRUE(boxes.boxes().isEmpty());
        EXPECT_EQ(ui::ExistingForm<frmDateDebransari>(), nullptr) << "saved and closed";
    };
    // Finds the request by its applicant, which the test types once and leaves alone through three
    // saves. It relies on no other request having that applicant.
    const auto stored = [](const char* field) {
        return Text(Local(QStringLiteral("SELECT %1 FROM CereriDebransare WHERE Solicitant='COD TASTAT'")
                              .arg(QString::fromLatin1(field))));
    };

    ClickToolButton(f->ctToolBar1, 1);
    frmDateDebransari* e = editorShown();
    ASSERT_NE(e, nullptr);
    type(e->txtDate[0], QStringLiteral("9201"));
    // The date box gets Home and eight digits instead of the helper's select and delete: 05112026
    // is 5 November 2026.
    e->txtData[0]->setFocus();
    QTest::keyClick(e->txtData[0], Qt::Key_Home);
    QTest::keyClicks(e->txtData[0], QStringLiteral("05112026"));
    type(e->txtDate[7], QStringLiteral("COD TASTAT"));
    // Text that is no code, a code no association has, then the right one.
    for (const QString& none : {QStringLiteral("50A"), QStringLiteral("9999999")}) {
        type(e->txtDate[1], none);
        EXPECT_EQ(e->txtDate[2]->text(), QString()) << none.toStdString();
    }
    type(e->txtDate[1], code1);
    EXPECT_EQ(e->txtDate[2]->text(), name1);
    save(e);
    EXPECT_EQ(stored("CodAsoc"), code1);
    EXPECT_EQ(stored("DenAsoc"), name1);
    EXPECT_EQ(current("Solicitant"), QStringLiteral("COD TASTAT"));
    // The grid is checked apart from the table, since a list that was not refreshed would still
    // show the old name.
    EXPECT_EQ(f->msGrid->TextMatrix(f->msGrid->Row(), nameColumn), name1);

    // "Modifica" on the row shown; its code typed anew names the other association.
    ClickToolButton(f->ctToolBar1, 2);
    e = editorShown();
    ASSERT_NE(e, nullptr);
    // Confirms that the editor opened on the request just saved before anything in it is changed.
    ASSERT_EQ(e->txtDate[7]->text(), QStringLiteral("COD TASTAT"));
    EXPECT_EQ(e->txtDate[2]->text(), name1);
    type(e->txtDate[1], code2);
    EXPECT_EQ(e->txtDate[2]->text(), name2);
    save(e);
    EXPECT_EQ(stored("CodAsoc"), code2);
    EXPECT_EQ(stored("DenAsoc"), name2);
    EXPECT_EQ(f->msGrid->TextMatrix(f->msGrid->Row(), nameColumn), name2);

    // Again: a code of no association, with a name typed by hand, is saved as typed.
    ClickToolButton(f->ctToolBar1, 2);
    e = editorShown();
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->txtDate[2]->text(), name2);
    // The code has to come before the name: typing a code that is not found empties the name box
    // and would wipe a name entered earlier.
    type(e->txtDate[1], QStringLiteral("9999999"));
    EXPECT_EQ(e->txtDate[2]->text(), QString());
    type(e->txtDate[2], QStringLiteral("ASOCIATIA NOUA"));
    save(e);
    EXPECT_EQ(stored("CodAsoc"), QStringLiteral("9999999"));
    EXPECT_EQ(stored("DenAsoc"), QStringLiteral("ASOCIATIA NOUA"));
    EXPECT_EQ(f->msGrid->TextMatrix(f->msGrid->Row(), nameColumn), QStringLiteral("ASOCIATIA NOUA"));

    // The list moved on by a row: "Modifica" opens that one.
    f->txtFind->setFocus();
    QTest::keyClick(f->txtFind, Qt::Key_Up);
    // The move must really have reached another applicant, otherwise the check below could not
    // tell a stale editor from a correct one.
    ASSERT_NE(current("Solicitant"), QStringLiteral("COD TASTAT"));
    const QString shown = current("Solicitant"), shownName = current("DenAsoc");
    ClickToolButton(f->ctToolBar1, 2);
    e = editorShown();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->txtDate[7]->text(), shown);
    EXPECT_EQ(e->txtDate[2]->text(), shownName);
}

TEST_F(Requests, ADateThatDoesNotExistIsNamedAndNothingIsSaved)
{
    frmDebransari* f = openRegister();
    const long rows = Count(QStringLiteral("True"));
    ClickToolButton(f->ctToolBar1, 1);
    frmDateDebransari* e = editorShown();
    ASSERT_NE(e, nullptr);
    e->txtDate[0]->setFocus();
    QTest::keyClicks(e->txtDate[0], QStringLiteral("9901"));
    e->txtDate[7]->setFocus();
    QTest::keyClicks(e->txtDate[7], QStringLiteral("IONESCU DATA"));
    ui::DateEdit* date = e->txtData[0];
    date->setFocus();
    QTest::keyClick(date, Qt::Key_Home);
    // 31 February passes as digits, so the box itself does not stop it. The date is judged only at
    // the save.
    QTest::keyClicks(date, QStringLiteral("31022026"));
    QTest::keyClick(date, Qt::Key_Return); // Enter moves on; the text stays
    EXPECT_EQ(date->Text(), QStringLiteral("31/02/2026"));
    boxes.clear();
    ClickToolButton(e->ctToolBar1, 1);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Data din caseta \"Data inregistrare\" nu este o data valida."));
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), date);
    EXPECT_EQ(Count(QStringLiteral("True")), rows);
    // Mended, the next save stores it.
    QTest::keyClick(date, Qt::Key_Home);
    QTest::keyClicks(date, QStringLiteral("27"));
    boxes.clear();
    ClickToolButton(e->ctToolBar1, 1);
    QApplication::processEvents();
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_EQ(Count(QStringLiteral("True")), rows + 1);
    EXPECT_EQ(CDate(Local(QStringLiteral("SELECT DataInreg FROM CereriDebransare WHERE Solicitant='IONESCU DATA'"))).serial,
              double(ui::DayNumberOf(2026, 2, 27)));
}

TEST_F(Requests, TheYearlyReportListsTheYearsRequestsByDate)
{
    QList<QPointer<report::ReportPreview>> previews;
    // Previews go to this list instead of the screen. The lambda refers to a local variable, so
    // the previous host has to be put back before the test returns.
    const report::PreviewHost previous =
        report::SetPreviewHost([&previews](report::ReportPreview* p) { previews << p; });
    frmDebransari* f = openRegister();
    ClickToolButton(f->ctToolBar2, 1);
    QPointer<frmSelectDebransari> d = ui::ExistingForm<frmSelectDebransari>();
    ASSERT_NE(d, nullptr);
    activate(d);
    // 2013 to this year, this year chosen.
    ASSERT_EQ(d->cmbAnul->ListCount(), 2026 - 2013 + 1);
    EXPECT_EQ(d->cmbAnul->ListIndex(), 2026 - 2013);
    EXPECT_EQ(d->Year(), QStringLiteral("2026"));
    EXPECT_EQ(Unreadable(d, QStringLiteral("cmbAnul")), QStringList());
    d->grab().save(GalleryPath("frmSelectDebransari.png"));

    d->cmbAnul->setFocus();
    d->cmbAnul->SetListIndex(2015 - 2013);
    // Setting the index from code does not send the signal that Qt sends for a user's choice, so
    // the test sends it itself.
    Q_EMIT d->cmbAnul->activated(2015 - 2013);
    QTest::mouseClick(d->cmdOK, Qt::LeftButton);
    EXPECT_EQ(ReportTitle, QStringLiteral("CERERI PRIMITE IN ANUL 2015"));
    EXPECT_EQ(f->DataRaport->RecordSource(), RequestYearSql(QStringLiteral("2015")));
    rapCereriDebransariAn& r = RapCereriDebransariAn();
    r.finish();
    const QStringList page = PageTexts(r.document(), 0);
    const QString text = page.join(u'\n');
    EXPECT_TRUE(MatchesReference(text, QStringLiteral(KALVOR_DC_TESTS "/rapCereriDebransariAn_page1.txt"),
                                 GalleryPath("rapCereriDebransariAn_page1.txt")));
    EXPECT_TRUE(d->isVisible());
    report::RenderPageImage(r.document(), 0, 110).save(GalleryPath("rapCereriDebransariAn_page1.png"));

    // Over many pages: the rows by date, numbered from 1, the address's fixed
    // parts, "Orvandel" until the last page; no request without a date.
    db::Recordset all = LocalDb.OpenRecordset(
        QStringLiteral("SELECT * FROM CereriDebransare WHERE YEAR(DataInreg)>=2013 ORDER BY DataInreg"), db::dbOpenSnapshot);
    // The dated requests from 2013 on must equal the dated requests as a whole, so the year limit
    // loses none. At least one undated request has to exist as well: YEAR of Null satisfies no
    // comparison, and that row must be missing from the report.
    const long rows = CLng(Local(QStringLiteral("SELECT Count(*) FROM CereriDebransare WHERE YEAR(DataInreg)>=2013")));
    EXPECT_EQ(rows, Count(QStringLiteral("DataInreg IS NOT NULL")));
    EXPECT_GE(Count(QStringLiteral("DataInreg IS NULL")), 1);
    // The same report object is run again on a new source, which replaces the pages of the 2015
    // run.
    r.setRowSource(std::make_shared<report::RecordsetSource>(all));
    r.run();
    const int pages = r.document().pageCount();
    // The footer checks tell the last page from the ones before it, so there must be at least two.
    ASSERT_GE(pages, 2);
    for (int p = 0; p < pages; ++p) {
        const QString t = PageTexts(r.document(), p).join(u'\n');
        EXPECT_EQ(t.contains(QStringLiteral("Kalvor 16.4.1")), p == pages - 1) << p;
        // Both footer labels keep the design text until the report's end names the program in one.
        EXPECT_EQ(t.count(QStringLiteral("Orvandel")), p == pages - 1 ? 1 : 2) << p;
    }
    const QString last = PageTexts(r.document(), pages - 1).join(u'\n');
    // Rows are numbered from 1, so the last number equals the row count and belongs on the last
    // page.
    EXPECT_TRUE(last.contains(QString::number(rows))) << last.toStdString();
    EXPECT_TRUE(PageTexts(r.document(), 0).join(u'\n').contains(QStringLiteral(" Bl.,Sc.,Ap.")));
    report::SetPreviewHost(previous);
    for (auto& p : previews) delete p.data();
    d->close();
}

TEST_F(Requests, TheCommandNeedsM24AndTheMainServer)
{
    const CommandEntry* c = FindCommand(30042);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->form, nullptr);
    const RightsLookup rights = [](int n) { return UserRight(n); };
    // Only the first of the two flags is varied. Turning it off disables the command although the
    // user's right is unchanged.
    EXPECT_EQ(CommandEnabled(*c, rights, {true, true}), std::optional<bool>(true));
    EXPECT_EQ(CommandEnabled(*c, rights, {false, true}), std::optional<bool>(false));
    // The lambda asks for the right at the moment of the call, so after this sign-in the same
    // lookup answers for the new user. Comparing with a filled optional also rules out a result
    // without a value.
    ASSERT_TRUE(Get_User(QStringLiteral("facturare"), QStringLiteral("factura")));
    EXPECT_EQ(CommandEnabled(*c, rights, {true, true}), std::optional<bool>(false));
}

} // namespace
} // namespace kalvor::test
