// The dossier register and the dossier editor on the demo: the statements
// they build, rights, the search boxes' keys, validation, save, delete and
// the ribbon command.
#include "disconnections/dcshared.h"
#include "disconnections/frmBloc.h"
#include "disconnections/frmDateMicro.h"
#include "disconnections/frmDetaliuMicro.h"
#include "tests/disconnections/dcfixture.h"

#include "app/modDB.h"
#include "app/modDateNumber.h"
#include "app/modUtil.h"
#include "app/ribbonCommands.h"
#include "export/frmDatabaseExport.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/dropdate.h"
#include "platform/ui/taskdialog.h"
#include "platform/ui/toolbar.h"
#include "tests/common/userinput.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QDialog>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kalvor::test
{
namespace
{

using namespace kalvor::disconnections;

// The statements are compared as whole strings, so a changed space, letter case or sort column
// fails here even if the database would return the same rows.
TEST(DossierStatements, AreBuiltFromTheirPiecesWithTextAsLiterals)
{
    // An empty district drops the WHERE clause altogether. The register test expects this same
    // statement while the blank first entry of the district list is chosen.
    EXPECT_EQ(AssociationListSql({}), QStringLiteral("SELECT * FROM NomAsoc ORDER BY UCase(denumire)"));
    EXPECT_EQ(AssociationListSql(QStringLiteral("Centru")),
              QStringLiteral("SELECT * FROM NomAsoc WHERE Cartier='CENTRU' ORDER BY UCase(denumire)"));
    // The district is put in capitals and its apostrophe is doubled, so the typed OR 1=1 stays
    // inside the quoted literal. With a single apostrophe the literal would end after SF. PETRU
    // and the rest would run as a condition.
    EXPECT_EQ(AssociationListSql(QStringLiteral("Sf. Petru' OR 1=1")),
              QStringLiteral("SELECT * FROM NomAsoc WHERE Cartier='SF. PETRU'' OR 1=1' ORDER BY UCase(denumire)"));
    EXPECT_EQ(DossierListSql(5000012),
              QStringLiteral("SELECT * FROM Microcentrale WHERE Cod=5000012 ORDER BY UCASE(Nume)"));
    // The dates must stand month first between # signs, so 31 December 2010 becomes #12/31/2010#.
    // The left join keeps dossiers whose code has no row in NomAsoc. Sorting by val(Apart) before
    // Apart puts flat 9 ahead of 10, and 10 ahead of 10A.
    EXPECT_EQ(PeriodExportSql(ui::DayNumberOf(2010, 3, 1), ui::DayNumberOf(2010, 12, 31)),
              QStringLiteral("SELECT Microcentrale.*,Nomasoc.Tip, Nomasoc.Denumire From Microcentrale Left Join "
                             "NomAsoc On NomAsoc.COD = Microcentrale.COD WHERE DataScazut BETWEEN #3/1/2010# AND "
                             "#12/31/2010# ORDER BY Microcentrale.DataScazut,Microcentrale.Bloc,Microcentrale.Scara,"
                             "val(Microcentrale.Apart),Microcentrale.Apart;"));
}

TEST(DossierStatements, NumberBoxesReadEitherSeparatorAndRefuseText)
{
    // An absent value means the text is refused. That differs from 0.0, which is the result for a
    // blank box.
    struct Case {
        const char* text;
        bool whole;
        std::optional<double> value;
    };
    // The same text can pass or fail by the whole flag: "12,5" gives 12.5 as a plain number and is
    // refused as a whole one. "1.2,3" is refused for holding both separators, and 99999999999 is a
    // correct integer but lies beyond the 32-bit limit of 2147483647.
    const Case cases[] = {
        {"12,5", false, 12.5}, {"12.5", false, 12.5}, {"", false, 0.0},          {"  ", true, 0.0},
        {"A12", false, {}},    {"12a", true, {}},     {"12,5", true, {}},        {" 7 ", true, 7.0},
        {"1.2,3", false, {}},  {"-3", true, -3.0},    {"99999999999", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Comparing optionals tells a refusal from a zero. The expected values such as 12.5 are
        // exact in binary, so no tolerance is needed.
        EXPECT_EQ(BoxNumber(QString::fromLatin1(c.text), c.whole), c.value);
    }
}

// Fixture for the register and the editor opened from it. Each test starts logged in as admin,
// opens the register with openRegister, picks an association with goTo and, after a click or key
// that opens the editor, fetches it with editorShown. The two window pointers are kept here so
// that TearDown can close whatever a failed test left open.
class Dossiers : public DisconnectionsDemo
{
protected:
    void SetUp() override { login("admin", "kalvor"); }
    void TearDown() override
    {
        // The editor goes first because it was opened from the register. The export dialog has no
        // member pointing to it, so the loop below looks for it among the top-level windows.
        closeForm(m_editor);
        closeForm(m_form);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<frmDatabaseExport*>(w)) delete d;
    }
    static void login(const char* user, const char* password)
    {
        // ASSERT leaves only this helper, not the calling test. A failed login is therefore
        // reported, but the test body still runs, with whatever user was current.
        ASSERT_TRUE(Get_User(QString::fromLatin1(user), QString::fromLatin1(password)));
    }

    frmDateMicro* openRegister() { return open(m_form); }

    // The association whose name the user types in the search box.
    void goTo(std::int32_t cod)
    {
        // The register must already be open, since m_form is used without a check. The name comes
        // from the database and is then typed, so the search itself does the moving.
        const QString name = Text(Local(QStringLiteral("SELECT Denumire FROM NomAsoc WHERE Cod=%1").arg(cod)));
        m_form->txtFind->setFocus();
        // Text left by an earlier search would stand before the new name, and the search would
        // then look for both together.
        m_form->txtFind->clear();
        QTest::keyClicks(m_form->txtFind, name);
        QApplication::processEvents();
        // The code is compared because a name is only a means to get there: if two associations
        // shared a name, or one began with the other, the search could stop on the wrong one. A
        // failure leaves only this helper.
        ASSERT_EQ(std::int32_t(CurrentCode), cod) << name.toStdString();
    }
    frmDetaliuMicro* editorShown()
    {
        // This finds an editor that is already open and does not open one. It returns a value, so
        // it can only use EXPECT; callers must check for null themselves before using the result.
        m_editor = ui::ExistingForm<frmDetaliuMicro>();
        EXPECT_NE(m_editor, nullptr);
        if (m_editor) {
            // Activation waits until the window is really on screen, as the focus checks that
            // follow depend on it.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(m_editor));
            activate(m_editor);
        }
        return m_editor;
    }
    // An association with dossiers, all of them with a block.
    static std::int32_t AssociationWithDossiers()
    {
        // Three dossiers are the least that give a first, a middle and a last row for the key
        // test. The inner join leaves out the dossier whose association is gone, which goTo could
        // not look up by name. The ORDER BY makes TOP 1 pick the same association each time.
        return std::int32_t(CLng(Local(QStringLiteral(
            "SELECT TOP 1 Microcentrale.cod FROM Microcentrale INNER JOIN NomAsoc ON NomAsoc.Cod = Microcentrale.cod "
            "GROUP BY Microcentrale.cod HAVING Count(*) >= 3 ORDER BY Microcentrale.cod"))));
    }
    static long DossierCount(std::int32_t cod)
    {
        // Counted in the table and not in the grid, so that a test can compare the two and notice
        // a grid that was not reloaded.
        return CLng(Local(QStringLiteral("SELECT Count(*) FROM Microcentrale WHERE cod=%1").arg(cod)));
    }

    // These pointers turn null when Qt deletes the window. Checks of the form "pointer and
    // visible" therefore work whether closing hides the window or destroys it.
    QPointer<frmDateMicro> m_form;
    QPointer<frmDetaliuMicro> m_editor;
    ui::TaskDialogRecorder tasks;
};

// The other tests pick their rows by query and rely on these kinds of row being there, so a change
// to the demo data should show up here first.
TEST_F(Dossiers, TheDemoDossiersAgreeWithTheBlockRegister)
{
    const auto count = [](const char* sql) { return CLng(Local(QString::fromLatin1(sql))); };
    EXPECT_GT(count("SELECT Count(*) FROM Microcentrale"), 500);
    // Block, staircase and plant as the register has them; the association
    // of the block, but for the one dossier whose association is gone.
    EXPECT_EQ(count("SELECT Count(*) FROM Microcentrale M INNER JOIN NomBloc B ON M.cod_bloc = B.Cod "
                    "WHERE M.bloc <> B.BLOC OR M.scara <> B.SCARA OR M.cod_pt <> B.COD_PT"),
              0);
    // The period export test needs this one exception: it looks for the dossier by the code
    // 5999999 and expects no association name beside it.
    EXPECT_EQ(count("SELECT Count(*) FROM Microcentrale M INNER JOIN NomBloc B ON M.cod_bloc = B.Cod "
                    "WHERE M.cod <> B.COD_ASOC"),
              1);
    // One dossier a flat; a staircase's dossiers within its SET.
    EXPECT_EQ(count("SELECT Count(*) FROM (SELECT cod_bloc, apart FROM Microcentrale GROUP BY cod_bloc, apart "
                    "HAVING Count(*) > 1)"),
              0);
    // The 0.001 absorbs rounding in the sum: against a SET of 100, a sum of 100.0000001 passes and
    // 100.01 does not. Max is there because a grouped query needs an aggregate; SET is in brackets
    // because it is a reserved word.
    EXPECT_EQ(count("SELECT Count(*) FROM (SELECT M.cod_bloc, Sum(M.mp) AS s, Max(B.[SET]) AS t FROM Microcentrale M "
                    "INNER JOIN NomBloc B ON M.cod_bloc = B.Cod GROUP BY M.cod_bloc) WHERE s > t + 0.001"),
              0);
    // Worth seeing: pending dossiers, social ones, flats such as 10A, a
    // staircase with every flat disconnected, an association without any.
    EXPECT_GT(count("SELECT Count(*) FROM Microcentrale WHERE datascazut IS NULL"), 0);
    EXPECT_GT(count("SELECT Count(*) FROM Microcentrale WHERE Social"), 0);
    // The wildcard of this SQL dialect is the asterisk. With a percent sign the pattern would look
    // for that character itself.
    EXPECT_GT(count("SELECT Count(*) FROM Microcentrale WHERE apart LIKE '*A'"), 0);
    // The dossier count equals the number of flats only because the check above allows one dossier
    // a flat; with doubles, a staircase could reach NR_AP while some flats had none.
    EXPECT_GT(count("SELECT Count(*) FROM (SELECT M.cod_bloc FROM Microcentrale M INNER JOIN NomBloc B ON "
                    "M.cod_bloc = B.Cod GROUP BY M.cod_bloc HAVING Count(*) = Max(B.NR_AP))"),
              0);
    // NOT IN gives no rows at all if the inner list holds a Null, so this count also fails if a
    // dossier without an association code gets into the data.
    EXPECT_GT(count("SELECT Count(*) FROM NomAsoc WHERE Cod NOT IN (SELECT cod FROM Microcentrale)"), 0);
    // Namesakes within one association exist, so association and name together do not always
    // identify a single dossier.
    EXPECT_GT(count("SELECT Count(*) FROM (SELECT cod, nume FROM Microcentrale GROUP BY cod, nume HAVING Count(*) > 1)"),
              0);
}

TEST_F(Dossiers, TheRegisterListsDistrictsAssociationsAndDossiers)
{
    frmDateMicro* f = openRegister();
    const QStringList districts = Column(QStringLiteral("SELECT DISTINCT Cartier FROM NomAsoc ORDER BY Cartier"));
    ASSERT_GE(districts.size(), 2);
    // The extra entry is the blank one at index 0, which lists every association.
    ASSERT_EQ(f->cmbCartier->ListCount(), districts.size() + 1);
    EXPECT_EQ(f->cmbCartier->ListIndex(), 0);
    EXPECT_EQ(f->cmbCartier->List(0), QString());
    EXPECT_EQ(f->DataControl->RecordSource(), AssociationListSql({}));
    const long all = CLng(Local(QStringLiteral("SELECT Count(*) FROM NomAsoc")));
    // Rows counts the heading as well, so one is taken off here and wherever grid rows are
    // compared with records. An empty grid has Rows equal to 1.
    EXPECT_EQ(f->msGrid->Rows() - 1, all);
    EXPECT_EQ(f->cmbStart->Text(), QStringLiteral("01.01.1999"));
    EXPECT_EQ(f->cmbStop->Text(), QStringLiteral("15.11.2026"));
    EXPECT_EQ(QApplication::focusWidget(), f->txtFind);

    // The association grid by position: the name wide, the columns after PTCT hidden.
    EXPECT_TRUE(f->msGrid->ColHidden(1));
    EXPECT_TRUE(f->msGrid->ColHidden(2));
    EXPECT_EQ(f->msGrid->TextMatrix(0, 5).toUpper(), QStringLiteral("DENUMIRE"));
    // The width may come back slightly off what was set, so anything from 3985 to 4015 passes.
    EXPECT_NEAR(f->msGrid->ColWidth(5), 4000, 15);
    EXPECT_FALSE(f->msGrid->ColHidden(6));
    EXPECT_TRUE(f->msGrid->ColHidden(7));
    // The dossier grid: the name sixth, the area hidden.
    EXPECT_EQ(f->msDataGrid->TextMatrix(0, 6).toLower(), QStringLiteral("nume"));
    EXPECT_NEAR(f->msDataGrid->ColWidth(6), 3000, 15);
    EXPECT_TRUE(f->msDataGrid->ColHidden(13));
    EXPECT_FALSE(f->msDataGrid->ColHidden(12));

    // A district lists its own associations only; the dossiers follow the current one.
    f->cmbCartier->setFocus();
    // Qt emits activated only when the user makes the choice, not when code sets the index. The
    // test therefore sets the index and then emits the signal itself; without that the lists would
    // not be asked to follow.
    f->cmbCartier->SetListIndex(2);
    Q_EMIT f->cmbCartier->activated(2);
    QApplication::processEvents();
    // The blank entry shifts the list by one against the query: entry 2 of the combo is
    // districts[1], the second district.
    const QString district = districts[1];
    EXPECT_EQ(f->DataControl->RecordSource(), AssociationListSql(district));
    const QStringList names = Column(QStringLiteral("SELECT Denumire FROM NomAsoc WHERE Cartier=") + JetQuote(district) +
                                     QStringLiteral(" ORDER BY UCase(Denumire)"));
    ASSERT_EQ(f->msGrid->Rows() - 1, names.size());
    EXPECT_EQ(f->msGrid->TextMatrix(1, 5), names.front());
    const std::int32_t cod = AssociationWithDossiers();
    // The association found above may belong to another district, and then its row would not be in
    // the grid for goTo to find. Going back to the blank entry lists them all again.
    f->cmbCartier->SetListIndex(0);
    Q_EMIT f->cmbCartier->activated(0);
    goTo(cod);
    EXPECT_EQ(f->Data->RecordSource(), DossierListSql(cod));
    EXPECT_EQ(f->msDataGrid->Rows() - 1, DossierCount(cod));
    f->grab().save(GalleryPath("frmDateMicro.png"));
}

// An empty association grid has no current row for the dossiers to follow. The register must then
// show no dossiers at all, instead of keeping those of the association that was current before.
TEST_F(Dossiers, ADistrictWithoutAssociationsEmptiesTheDossiersAndTurnsTheSearchOff)
{
    frmDateMicro* f = openRegister();
    // A district the list no longer holds associations for.
    f->cmbCartier->AddItem(QStringLiteral("Fara asociatii"));
    const int last = f->cmbCartier->ListCount() - 1;
    f->cmbCartier->SetListIndex(last);
    Q_EMIT f->cmbCartier->activated(last);
    QApplication::processEvents();
    EXPECT_EQ(f->msGrid->Rows(), 1);
    // The code 0 takes the place of a current association, so the dossier list keeps a valid
    // statement that finds nothing.
    EXPECT_EQ(f->Data->RecordSource(), QStringLiteral("SELECT * FROM Microcentrale WHERE Cod=0 ORDER BY UCASE(Nume)"));
    EXPECT_EQ(f->msDataGrid->Rows(), 1);
    EXPECT_FALSE(f->txtFind->isEnabled());
    EXPECT_FALSE(f->lblFind->isEnabled());
    // Buttons 1, 2 and 3 add, modify and delete; the tests below click them by these numbers.
    for (int b : {1, 2, 3}) EXPECT_FALSE(f->ctToolBar2->ButtonEnabled(b)) << b;
    // Back to every association: search and buttons again.
    f->cmbCartier->SetListIndex(0);
    Q_EMIT f->cmbCartier->activated(0);
    EXPECT_TRUE(f->txtFind->isEnabled());
    for (int b : {1, 2, 3}) EXPECT_TRUE(f->ctToolBar2->ButtonEnabled(b)) << b;
    // Modify and delete on the empty list of an association without dossiers.
    const auto none = std::int32_t(CLng(Local(QStringLiteral(
        "SELECT TOP 1 Cod FROM NomAsoc WHERE Cod NOT IN (SELECT cod FROM Microcentrale) ORDER BY Cod"))));
    // This needs the full association list restored above, since the search goes through the rows
    // in the grid.
    goTo(none);
    EXPECT_EQ(f->msDataGrid->Rows(), 1);
    // Cleared so that boxes 0 and 1 below are the answers to the two clicks, in that order. The
    // buttons are enabled here, so it is the click that has to notice the empty list.
    boxes.clear();
    ClickToolButton(f->ctToolBar2, 2);
    ClickToolButton(f->ctToolBar2, 3);
    ASSERT_EQ(boxes.boxes().size(), 2);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Nu exista nici o inregistrare de modificat."));
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Modificare"));
    EXPECT_EQ(boxes.boxes()[1].text, QStringLiteral("Nu exista nici o inregistrare de sters."));
    EXPECT_EQ(boxes.boxes()[1].title, QStringLiteral("Stergere"));
    // After the message no editor may appear, as there is no record for it to load.
    EXPECT_EQ(ui::ExistingForm<frmDetaliuMicro>(), nullptr);
}

TEST_F(Dossiers, WithoutTheRightTheDossiersAreOnlyBrowsed)
{
    // The user is changed before the register opens, so the window meets the narrower rights from
    // its first activation.
    login("facturare", "factura");
    frmDateMicro* f = openRegister();
    EXPECT_FALSE(f->verificaLOG());
    // Choosing a district and activating the window both refresh the buttons, and for admin a
    // filled list turns them back on. Both are repeated here to show that neither does so without
    // the right.
    for (int district : {1, 0}) {
        f->cmbCartier->SetListIndex(district);
        Q_EMIT f->cmbCartier->activated(district);
        activate(f);
        for (int b : {1, 2, 3}) EXPECT_FALSE(f->ctToolBar2->ButtonEnabled(b)) << district << ' ' << b;
        EXPECT_TRUE(f->ctToolBar2->ButtonEnabled(6));
    }
    const std::int32_t cod = AssociationWithDossiers();
    goTo(cod);
    // A double click opens the dossier read-only.
    QAbstractItemView* grid = f->msDataGrid;
    // The cell's rectangle is in viewport coordinates, which is why the double click goes to the
    // viewport and not to the grid widget.
    const QRect cell = grid->visualRect(grid->model()->index(0, 6));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QApplication::processEvents();
    frmDetaliuMicro* e = editorShown();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->windowTitle(), QStringLiteral("Vizualizare inregistrari"));
    EXPECT_FALSE(e->ctToolBar1->ButtonEnabled(1));
    EXPECT_FALSE(e->ctToolBar1->ButtonEnabled(2));
    // Boxes 0 to 6 are read-only and 7 to 12 still take text. That is why the next step types into
    // box 8 and checks that the text does not last.
    for (int i = 0; i <= 12; ++i) EXPECT_EQ(e->txtDate[std::size_t(i)]->isReadOnly(), i <= 6) << i;
    // The double click must have moved the recordset to the clicked row, and the editor must show
    // that same dossier.
    const QString name = Text(f->Data->Recordset()(QStringLiteral("nume")).Value());
    EXPECT_EQ(e->txtDate[4]->text(), name);
    // What is typed there is gone at the next activation.
    e->txtDate[8]->setText(QStringLiteral("999"));
    activate(e);
    EXPECT_NE(e->txtDate[8]->text(), QStringLiteral("999"));
}

TEST_F(Dossiers, TheSearchBoxesKeys)
{
    frmDateMicro* f = openRegister();
    const std::int32_t cod = AssociationWithDossiers();
    goTo(cod);
    // Enter in the association box goes to the dossiers.
    QTest::keyClick(f->txtFind, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f->msDataGrid);
    // Enter there back to the associations.
    QTest::keyClick(f->msDataGrid, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f->msGrid);

    const QStringList names = Column(
        QStringLiteral("SELECT nume FROM Microcentrale WHERE Cod=%1 ORDER BY UCASE(Nume)").arg(cod));
    const long n = names.size();
    // With fewer than three rows the second row and the last would be the same, and the key table
    // below could not tell them apart.
    ASSERT_GE(n, 3);
    QLineEdit* box = f->txtFindPers;
    box->setFocus();
    auto current = [f] { return f->msDataGrid->Row(); };
    // Typing finds the first name beginning with the text, whatever its case.
    QTest::keyClicks(box, names[1].left(3).toLower());
    // Only the three typed letters are compared. If the first and second names both begin with
    // them, the search stops on the first, which is correct too.
    EXPECT_EQ(f->msDataGrid->TextMatrix(current(), 6).left(3).toUpper(), names[1].left(3).toUpper());
    struct Key {
        Qt::Key key;
        int row;        // -1: the last
        bool emptied;
    };
    // The order matters, as each key starts from the row the previous one left. Down is tried on
    // the last row and must stay there, Up on row 1 likewise, and the final Down goes from 1 to 2.
    // Moving by one row keeps the typed text; jumping to an end clears it.
    const Key keys[] = {
        {Qt::Key_End, -1, true},    {Qt::Key_PageDown, -1, true}, {Qt::Key_Down, -1, false},
        {Qt::Key_Home, 1, true},    {Qt::Key_Up, 1, false},       {Qt::Key_PageUp, 1, true},
        {Qt::Key_Down, 2, false},
    };
    for (const Key& k : keys) {
        SCOPED_TRACE(int(k.key));
        // The box needs some text before each key, or an empty box afterwards would prove nothing.
        box->setText(QStringLiteral("x"));
        QTest::keyClick(box, k.key);
        // The last row is n because the heading is row 0, so with three dossiers End must land on
        // row 3.
        EXPECT_EQ(current(), k.row < 0 ? int(n) : k.row);
        EXPECT_EQ(box->text().isEmpty(), k.emptied);
    }
    // Enter opens the current dossier (the emptied box went back to the first).
    box->clear();
    QTest::keyClick(box, Qt::Key_Return);
    frmDetaliuMicro* e = editorShown();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(EditMode, 2);
    EXPECT_EQ(e->txtDate[4]->text(), names[0]);
    // Esc closes the editor, then the window.
    QTest::keyClick(e->txtDate[4], Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(m_editor && m_editor->isVisible());
    QTest::keyClick(f->txtFindPers, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(m_form && m_form->isVisible());
}

// The register's own boxes are search boxes: 300 characters typed there,
// brackets, wildcards and an apostrophe among them, find nothing and say
// nothing, and the window goes on.
TEST_F(Dossiers, ThreeHundredTypedCharactersInTheSearchBoxesFindNothingQuietly)
{
    frmDateMicro* f = openRegister();
    const std::int32_t cod = AssociationWithDossiers();
    // The piece is five characters long, so sixty of them make exactly 300.
    QString typed;
    while (typed.size() < 300) typed += QStringLiteral("[a%'*");
    for (QLineEdit* box : {f->txtFindPers, f->txtFind}) {
        // Each round starts from the same association, because the text typed in the round before
        // may have moved the lists.
        goTo(cod);
        const int rows = f->msDataGrid->Rows();
        box->setFocus();
        box->clear();
        QTest::keyClicks(box, typed.left(300));
        QApplication::processEvents();
        // All 300 characters must be there, so the box neither cuts the text nor refuses any of
        // these signs.
        EXPECT_EQ(box->text().size(), 300);
        EXPECT_TRUE(boxes.boxes().isEmpty());
        // The row count is compared for the dossier box only. The association box decides which
        // association's dossiers are listed, so typing there may rightly change their number.
        if (box == f->txtFindPers) {
            EXPECT_EQ(f->msDataGrid->Rows(), rows);
        }
    }
    // The window goes on: a name typed in the association box finds it.
    goTo(cod);
    EXPECT_EQ(CurrentCode, cod);
}

// The editor complains about one field at a time, so the test saves, reads the complaint, corrects
// that field alone and saves again. A complaint out of order fails at its step. Once the table is
// done nothing is left to correct and the same save must write the row.
TEST_F(Dossiers, ValidationExplainsEachMissingFieldInOrder)
{
    frmDateMicro* f = openRegister();
    goTo(AssociationWithDossiers());
    ClickToolButton(f->ctToolBar2, 1);
    frmDetaliuMicro* e = editorShown();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->windowTitle(), QStringLiteral("Adauga inregistrare noua"));
    EXPECT_EQ(e->txtDate[0]->text(), QString::number(std::int32_t(CurrentCode)));
    EXPECT_FALSE(e->txtDate[1]->text().isEmpty());
    // Taken before the first save, so that refused saves can be shown to add nothing and the final
    // one exactly one row.
    const long before = DossierCount(std::int32_t(CurrentCode));

    // The function fill corrects the field just complained of, so that the next save gets as far
    // as the next step's complaint.
    struct Step {
        const char* title;
        const char* field;
        QWidget* focus;
        std::function<void()> fill;
    };
    // Presence is checked for every field before any number is read. A single blank in the dossier
    // number therefore counts as filled in, and "A12" as the area gets past its own step; the area
    // is refused as a number only after the second date is in.
    const Step steps[] = {
        {"Numarul dosarului de debransare este obligatorie de introdus", "DOSAR", e->txtDate[2],
         [e] { e->txtDate[2]->setText(QStringLiteral(" ")); }},
        {"Procesul verbal de debransare este obligatorie de introdus", "PROCES VERBAL", e->txtDate[3],
         [e] { e->txtDate[3]->setText(QStringLiteral("77")); }},
        {"Data proces verbal este obligatoriu de introdus", "DATA", e->txtData[0],
         [e] { e->txtData[0]->SetValue(ui::DayNumberOf(2026, 3, 2)); }},
        {"Numele este obligatorie de introdus", "NUME", e->txtDate[4],
         [e] { QTest::keyClicks(e->txtDate[4], QStringLiteral("popa ana")); }},
        {"Blocul este obligatoriu de introdus", "BLOC", e->cmbBloc, [e] {
             // Picking from the list, and not typing, is what gives the editor a block code; it is
             // read from box 11 further down.
             e->cmbBloc->setFocus();
             QTest::keyClick(e->cmbBloc, Qt::Key_Down);
             Q_EMIT e->cmbBloc->activated(e->cmbBloc->currentIndex());
         }},
        {"Scara este obligatorie de introdus", "SCARA", e->txtDate[7], [e] { e->txtDate[7]->setText(QStringLiteral("1")); }},
        {"Apartament este obligatorie de introdus", "APARTAMENT", e->txtDate[8],
         [e] { e->txtDate[8]->setText(QStringLiteral("10A")); }},
        {"Suprafata debransata este obligatorie de introdus", "SUPRAFATA (SET)", e->txtDate[9],
         [e] { e->txtDate[9]->setText(QStringLiteral("A12")); }},
        {"Data de scazut in facturare este obligatoriu de introdus", "DATA", e->txtData[1],
         [e] { e->txtData[1]->SetValue(ui::DayNumberOf(2026, 4, 1)); }},
        // Blanks were content above; now the number boxes are read.
        {"Suprafata debransata trebuie sa fie un numar", "SUPRAFATA (SET)", e->txtDate[9], [e] {
             // This corrects the area and at the same time spoils the dossier number, which until
             // now held a blank and drew no complaint. The next save then gets past the area and
             // stops at "A12", which is not a whole number.
             e->txtDate[9]->setText(QStringLiteral("12,5"));
             e->txtDate[2]->setText(QStringLiteral("A12"));
         }},
        {"Numarul dosarului de debransare trebuie sa fie un numar intreg", "DOSAR", e->txtDate[2],
         [e] { e->txtDate[2]->setText(QStringLiteral("4321")); }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.title);
        const int seen = int(tasks.dialogs().size());
        ClickToolButton(e->ctToolBar1, 1);
        // ASSERT is needed here: if no dialog came, back() below would read the previous step's
        // request, or an empty list in the first step.
        ASSERT_EQ(int(tasks.dialogs().size()), seen + 1);
        const ui::TaskDialogRequest& r = tasks.dialogs().back();
        EXPECT_EQ(r.title, QStringLiteral("Introducere date"));
        EXPECT_EQ(r.mainInstruction,
                  QStringLiteral("<TextBlock FontSize='12pt'>") + QString::fromLatin1(s.title) + QStringLiteral("</TextBlock>"));
        // Only the beginning with the field's name is compared, as it is common to both kinds of
        // complaint. The full wording is checked once, on the first dialog.
        EXPECT_TRUE(r.content.startsWith(QStringLiteral(
                        "<TextBlock FontSize='14pt' TextWrapping='Wrap'><Bold><Run Foreground='Red'>") +
                    QString::fromLatin1(s.field) + QStringLiteral("</Run></Bold>")))
            << r.content.toStdString();
        EXPECT_EQ(QApplication::focusWidget(), s.focus);
        // A refused save must leave the table as it was, with no half-filled row.
        EXPECT_EQ(DossierCount(std::int32_t(CurrentCode)), before);
        s.fill();
    }
    const ui::TaskDialogRequest& first = tasks.dialogs().front();
    EXPECT_EQ(first.content, QStringLiteral("<TextBlock FontSize='14pt' TextWrapping='Wrap'><Bold><Run "
                                            "Foreground='Red'>DOSAR</Run></Bold> este un camp obligatoriu de "
                                            "completat.</TextBlock>"));
    EXPECT_EQ(first.footer, QStringLiteral("<TextBlock Foreground='Blue' TextWrapping='Wrap'>Exista cateva campuri care "
                                           "trebuie introduse corect. Fara acestea nu se poate salva.</TextBlock>"));
    ASSERT_EQ(first.buttons.size(), 1);
    EXPECT_EQ(first.buttons[0].id, 100);
    EXPECT_TRUE(first.markup);
    // The dialog as the user sees it.
    QTimer::singleShot(0, [] {
        // The timer is set before the dialog opens because ExecTaskDialog returns only once the
        // dialog is closed. This code then runs in the dialog's own event loop, takes the picture
        // and rejects it; without it the test would wait for ever.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) {
                d->grab().save(GalleryPath("frmDetaliuMicro_infoValidare.png"));
                d->reject();
            }
    });
    ui::ExecTaskDialog(first, e);
    // Lower-case letters typed in the name are capitals.
    EXPECT_EQ(e->txtDate[4]->text(), QStringLiteral("POPA ANA"));
    e->grab().save(GalleryPath("frmDetaliuMicro.png"));
    // Read now because a successful save closes the editor. The code must be above zero, since the
    // box shows -1 for a dossier without a block.
    const std::int32_t block = e->txtDate[11]->text().toInt();
    ASSERT_GT(block, 0);

    // Everything in place: the row is written.
    const int dialogs = int(tasks.dialogs().size());
    ClickToolButton(e->ctToolBar1, 1);
    QApplication::processEvents();
    EXPECT_EQ(int(tasks.dialogs().size()), dialogs);
    EXPECT_EQ(DossierCount(std::int32_t(CurrentCode)), before + 1);
    // The dossier number 4321 was filled in by the last step, so it leads to the row just written.
    db::Recordset rs = LocalDb.OpenRecordset(
        QStringLiteral("SELECT * FROM Microcentrale WHERE dosar_nr=4321 AND cod=%1").arg(std::int32_t(CurrentCode)),
        db::dbOpenSnapshot);
    ASSERT_FALSE(rs.IsEOF());
    // The comma typed in "12,5" must arrive as a decimal separator and not be dropped, which would
    // give 125.
    EXPECT_EQ(CDbl(rs(QStringLiteral("mp")).Value()), 12.5);
    EXPECT_EQ(CLng(rs(QStringLiteral("nrinreg")).Value()), 77);
    EXPECT_EQ(Text(rs(QStringLiteral("apart")).Value()), QStringLiteral("10A"));
    EXPECT_EQ(CLng(rs(QStringLiteral("cod_bloc")).Value()), block);
    // The plant code was not typed anywhere; it has to be the one the register holds for the
    // chosen block.
    EXPECT_EQ(CLng(rs(QStringLiteral("cod_pt")).Value()),
              CLng(Local(QStringLiteral("SELECT COD_PT FROM NomBloc WHERE Cod=%1").arg(block))));
    // The box for pers was left alone, and it must be stored as 0 and not as Null.
    EXPECT_EQ(CLng(rs(QStringLiteral("pers")).Value()), 0);
    EXPECT_EQ(Text(rs(QStringLiteral("calculator")).Value()), ComputerName());
    EXPECT_FALSE(rs(QStringLiteral("dataoperare")).Value().isNull());
    // The serial holds the day before the decimal point and the time after it. Equality with the
    // bare day number shows that no time of day was stored along with the date.
    EXPECT_EQ(CDate(rs(QStringLiteral("datascazut")).Value()).serial, double(ui::DayNumberOf(2026, 4, 1)));
    EXPECT_FALSE(ui::ExistingForm<frmDetaliuMicro>() && ui::ExistingForm<frmDetaliuMicro>()->isVisible());
}

TEST_F(Dossiers, ModifyKeepsNullBlocksAndClearsTheEmptyDateEverywhere)
{
    const std::int32_t cod = AssociationWithDossiers();
    // One dossier of the association without a block; another row anywhere
    // holding the empty-date value.
    const QString target = Text(Local(QStringLiteral("SELECT TOP 1 nume FROM Microcentrale WHERE cod=%1 ORDER BY UCASE(nume)").arg(cod)));
    // The codes are set to Null before the register opens, so its lists are read with the change
    // already in place.
    LocalDb.Execute(QStringLiteral("UPDATE Microcentrale SET cod_bloc=Null, cod_pt=Null WHERE cod=%1 AND nume=").arg(cod) +
                    JetQuote(target));
    LocalDb.Execute(QStringLiteral("UPDATE Microcentrale SET datainreg=#12/31/1899# WHERE cod<>%1 AND dosar_nr=100").arg(cod));
    // Exactly one row is needed: it shows that the update above found a row outside this
    // association and that the demo data held no such date before.
    ASSERT_EQ(CLng(Local(QStringLiteral("SELECT Count(*) FROM Microcentrale WHERE datainreg=#12/31/1899#"))), 1);

    frmDateMicro* f = openRegister();
    goTo(cod);
    f->txtFindPers->setFocus();
    QTest::keyClicks(f->txtFindPers, target);
    ClickToolButton(f->ctToolBar2, 2);
    frmDetaliuMicro* e = editorShown();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->windowTitle(), QStringLiteral("Modifica o inregistrare"));
    EXPECT_EQ(e->txtDate[4]->text(), target);
    // Null is shown as -1, and saving has to turn it back into Null; otherwise -1 would be stored
    // as if it were a block's code.
    EXPECT_EQ(e->txtDate[11]->text(), QStringLiteral("-1"));
    EXPECT_EQ(e->txtDate[12]->text(), QStringLiteral("-1"));
    // The keypad's Enter moves on from a box as Return does.
    e->txtDate[4]->setFocus();
    // Qt reports the keypad's Enter as Key_Enter and the main one as Key_Return. A handler that
    // looks at one of them misses the other.
    QTest::keyClick(e->txtDate[4], Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_NE(QApplication::focusWidget(), e->txtDate[4]);
    EXPECT_TRUE(e->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(e->txtDate[4]->text(), target);
    e->txtDate[10]->setText(QStringLiteral("3"));
    // No block chosen: the combo wants a text, which the user types.
    ClickToolButton(e->ctToolBar1, 1);
    ASSERT_EQ(tasks.dialogs().size(), 1);
    EXPECT_EQ(tasks.dialogs()[0].mainInstruction,
              QStringLiteral("<TextBlock FontSize='12pt'>Blocul este obligatoriu de introdus</TextBlock>"));
    EXPECT_EQ(QApplication::focusWidget(), e->cmbBloc);
    // Typed text satisfies the check that a block is given, but it picks no block from the list.
    // The codes therefore stay at -1 and the row keeps its Null values.
    QTest::keyClicks(e->cmbBloc, e->txtDate[6]->text());
    ClickToolButton(e->ctToolBar1, 1);
    QApplication::processEvents();
    // Still one dialog, the earlier complaint, so the second save was accepted without another.
    EXPECT_EQ(tasks.dialogs().size(), 1);
    db::Recordset rs = LocalDb.OpenRecordset(
        QStringLiteral("SELECT * FROM Microcentrale WHERE cod=%1 AND nume=").arg(cod) + JetQuote(target), db::dbOpenSnapshot);
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_TRUE(rs(QStringLiteral("cod_bloc")).Value().isNull());
    EXPECT_TRUE(rs(QStringLiteral("cod_pt")).Value().isNull());
    EXPECT_EQ(CLng(rs(QStringLiteral("pers")).Value()), 3);
    // The row with the empty date belongs to another association, so saving this dossier has
    // cleaned the whole table and not just its own row.
    EXPECT_EQ(CLng(Local(QStringLiteral("SELECT Count(*) FROM Microcentrale WHERE datainreg=#12/31/1899#"))), 0);
    EXPECT_EQ(DossierCount(cod), long(f->msDataGrid->Rows() - 1));
}

// The block window and the register share CurrentCode. If the editor took its association from
// there, saving after a visit to the block window would move the dossier to another association
// without a word.
TEST_F(Dossiers, ADossierStaysWithTheAssociationOfTheListAfterTheBlockWindow)
{
    frmDateMicro* f = openRegister();
    const std::int32_t cod = AssociationWithDossiers();
    goTo(cod);
    const long n = DossierCount(cod);
    const QString first = f->msDataGrid->TextMatrix(1, 6);

    // The block window, moved to a block of another association, then closed.
    const QString other = Text(Local(
        QStringLiteral("SELECT TOP 1 BLOC FROM NomBloc WHERE COD_ASOC<>%1 AND SCARA IS NOT NULL ORDER BY BLOC").arg(cod)));
    QPointer<frmBloc> blocks;
    // This window is held by a local pointer, which TearDown does not know, so the test has to
    // close it itself.
    open(blocks);
    blocks->txtFind->setFocus();
    QTest::keyClicks(blocks->txtFind, other);
    QApplication::processEvents();
    // Without this the test would prove nothing: the shared code must really point to another
    // association when the register is used again.
    ASSERT_NE(std::int32_t(CurrentCode), cod);
    closeForm(blocks);
    activate(f);

    // Modify the dossier the list shows and save it: it stays where it was.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ClickToolButton(f->ctToolBar2, 2);
        frmDetaliuMicro* e = editorShown();
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->txtDate[0]->text(), QString::number(cod));
        EXPECT_EQ(e->txtDate[4]->text(), first);
        e->txtDate[10]->setText(QString::number(round + 4));
        ClickToolButton(e->ctToolBar1, 1);
        QApplication::processEvents();
        // A dossier moved elsewhere would make this n - 1. The grid is checked as well, since it
        // is reloaded after the save.
        EXPECT_EQ(DossierCount(cod), n);
        EXPECT_EQ(f->msDataGrid->Rows() - 1, n);
        EXPECT_EQ(CLng(Local(QStringLiteral("SELECT pers FROM Microcentrale WHERE cod=%1 AND nume=").arg(cod) +
                             JetQuote(first))),
                  round + 4);
    }
}

TEST_F(Dossiers, DeleteAsksAndNoKeepsTheRow)
{
    frmDateMicro* f = openRegister();
    const std::int32_t cod = AssociationWithDossiers();
    goTo(cod);
    const long n = DossierCount(cod);
    // The answer is set before the click because the question is asked, and answered, while the
    // click is being handled.
    boxes.answer(vbNo);
    ClickToolButton(f->ctToolBar2, 3);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Sigur vrei sa stergi acesta inregistrare?"));
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Stergere Inregistare"));
    // The style packs several choices into one number. The mask 0xF00 picks out the default button
    // and the mask 7 the set of buttons, so the box offers Yes and No with No preselected, and a
    // hasty Enter keeps the row.
    EXPECT_EQ(boxes.boxes()[0].style & 0xF00, vbDefaultButton2);
    EXPECT_EQ(boxes.boxes()[0].style & 7, vbYesNo);
    EXPECT_EQ(DossierCount(cod), n);
    // The focus returns to the association search after the question is answered with No.
    EXPECT_EQ(QApplication::focusWidget(), f->txtFind);
    boxes.answer(vbYes);
    ClickToolButton(f->ctToolBar2, 3);
    EXPECT_EQ(DossierCount(cod), n - 1);
    EXPECT_EQ(f->msDataGrid->Rows() - 1, n - 1);
}

TEST_F(Dossiers, ThePeriodExportKeepsBothEndsAndUnknownAssociations)
{
    frmDateMicro* f = openRegister();
    // The period of the dossier whose association is not in NomAsoc.
    db::Recordset lost = LocalDb.OpenRecordset(
        QStringLiteral("SELECT TOP 1 datascazut FROM Microcentrale WHERE cod NOT IN (SELECT Cod FROM NomAsoc) AND "
                       "datascazut IS NOT NULL"),
        db::dbOpenSnapshot);
    ASSERT_FALSE(lost.IsEOF());
    // The cast drops any time of day, as the date boxes and the statement work with whole days.
    const int day = int(CDate(lost.Fields().Item(0).Value()).serial);
    // The period starts on the day of an earlier dossier, so both ends hold one.
    const int from = int(CDate(Local(QStringLiteral("SELECT Max(datascazut) FROM Microcentrale WHERE datascazut < ") +
                                     JetDateLiteral(day - 30)))
                             .serial);
    // The period ends on the very day of the dossier without an association and starts more than
    // 30 days earlier. An export that left out its last day would lose that dossier.
    const int to = day;
    ASSERT_LT(from, to);
    f->cmbStart->SetValue(from);
    f->cmbStop->SetValue(to);
    QTest::mouseClick(f->cmdExportDosare, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(f->DataRaport->RecordSource(), PeriodExportSql(from, to));
    frmDatabaseExport* dialog = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<frmDatabaseExport*>(w); d && d->isVisible()) dialog = d;
    ASSERT_NE(dialog, nullptr);
    // A clone has its own current record, so walking through it does not move the recordset the
    // dialog is using.
    db::Recordset rs = dialog->oRsExport.Clone();
    // Counted without the join. The export matches this number only if joining NomAsoc neither
    // drops dossiers without an association nor doubles any of them.
    const long expected = CLng(Local(QStringLiteral("SELECT Count(*) FROM Microcentrale WHERE datascazut BETWEEN ") +
                                     JetDateLiteral(from) + QStringLiteral(" AND ") + JetDateLiteral(to)));
    long rows = 0;
    bool unknown = false, first = false, last = false;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        ++rows;
        const Variant d = rs(QStringLiteral("datascazut")).Value();
        ASSERT_FALSE(d.isNull());
        first = first || int(CDate(d).serial) == from;
        last = last || int(CDate(d).serial) == to;
        // This is the code that has no row in NomAsoc; the left join leaves its name Null instead
        // of dropping the dossier.
        if (CLng(rs(QStringLiteral("cod")).Value()) == 5999999) {
            unknown = true;
            EXPECT_TRUE(rs(QStringLiteral("Denumire")).Value().isNull());
        }
    }
    EXPECT_EQ(rows, expected);
    EXPECT_TRUE(unknown);
    EXPECT_TRUE(first);
    EXPECT_TRUE(last);
}

TEST_F(Dossiers, TheBlockListFailsAsABoxAndTheEditorGoesOn)
{
    frmDateMicro* f = openRegister();
    goTo(AssociationWithDossiers());
    // The connection is kept aside and an empty one put in its place for the length of the click.
    // It is restored before any ASSERT, because a failure there leaves the test at once and the
    // tests after it would find no server.
    db::Database server = SqlDb;
    SqlDb = db::Database();
    boxes.clear();
    ClickToolButton(f->ctToolBar2, 1);
    SqlDb = server;
    frmDetaliuMicro* e = editorShown();
    ASSERT_NE(e, nullptr);
    ASSERT_FALSE(boxes.boxes().isEmpty());
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Eroare"));
    // Only the block list is lost. The editor still opens and its first button stays enabled, so a
    // server failure does not stop the work.
    EXPECT_EQ(e->cmbBloc->count(), 0);
    EXPECT_TRUE(e->ctToolBar1->ButtonEnabled(1));
    e->close();
    QApplication::processEvents();
    // An association without blocks on the server.
    const Variant none = Local(QStringLiteral(
        "SELECT TOP 1 Cod FROM NomAsoc WHERE Cod NOT IN (SELECT COD_ASOC FROM NomBloc) ORDER BY Cod"));
    // The demo may have blocks for every association; the query then gives Null and this part is
    // skipped.
    if (!none.isNull()) {
        goTo(std::int32_t(CLng(none)));
        boxes.clear();
        ClickToolButton(f->ctToolBar2, 1);
        // The result is not used, but the call stores the editor in m_editor, so that TearDown
        // closes it.
        editorShown();
        ASSERT_FALSE(boxes.boxes().isEmpty());
        EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Nu exista date de incarcat"));
        EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Incarca date"));
    }
}

TEST_F(Dossiers, RelXMakesTheRelationOnce)
{
    frmDateMicro* f = openRegister();
    const QString name = QStringLiteral("relMicroAsoc");
    EXPECT_TRUE(f->relX(name, QStringLiteral("NomAsoc"), QStringLiteral("Microcentrale"), QStringLiteral("Cod")));
    // The relation exists by now, and asking for it again must succeed as well, not fail on the
    // name already taken.
    EXPECT_TRUE(f->relX(name, QStringLiteral("NomAsoc"), QStringLiteral("Microcentrale"), QStringLiteral("Cod")));
    CJetLinkedTables links;
    links.SetDatabase(LocalDb);
    EXPECT_TRUE(links.RelationExist(name));
    // The database object must still be usable after both calls, as the rest of the program shares
    // it.
    EXPECT_TRUE(LocalDb);
}

TEST_F(Dossiers, TheCommandNeedsM1AndTheMainServer)
{
    const CommandEntry* c = FindCommand(10043);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->form, nullptr);
    // The right is looked up when the function is called, so the same lookup serves each user
    // logged in below.
    const RightsLookup rights = [](int n) { return UserRight(n); };
    login("facturare", "factura");
    EXPECT_EQ(CommandEnabled(*c, rights, {true, true}), std::optional<bool>(true));
    // Only the first flag differs from the line above, so it alone turns the command off for a
    // user who has the right.
    EXPECT_EQ(CommandEnabled(*c, rights, {false, true}), std::optional<bool>(false));
    ui::KalvorForm* form = c->form();
    EXPECT_NE(qobject_cast<frmDateMicro*>(form), nullptr);
    // The form was made by the command and is not held by the fixture, so the test deletes it.
    delete form;
    login("dispecer", "avarii");
    // Both flags are set here, so the refusal can come only from the rights of this user.
    EXPECT_EQ(CommandEnabled(*c, rights, {true, true}), std::optional<bool>(false));
}

} // namespace
} // namespace kalvor::test
