// The personnel register on a small fixture: the four queries by work team
// and switch, the find box, the rows of staff who left, the photo and its
// silhouettes, the work-team text, the deletes and their boxes, the rights.
#include "personnel/frmDateActAditional.h"
#include "personnel/frmDateConcediu.h"
#include "personnel/frmDateMembri.h"
#include "personnel/frmMembri.h"
#include "personnel/staffstore.h"

#include "app/modIni.h"
#include "platform/sys/vberror.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/imagebox.h"
#include "platform/ui/toolbar.h"
#include "tests/common/userinput.h"
#include "tests/personnel/personnelfixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace kalvor::test
{
namespace
{

using personnel::frmMembri;

// Fixture for the register itself. A test opens the form with the staff who left shown or hidden,
// moves by the find box or the team list, and then compares the grid, title, panes and tables.
class Register : public PersonnelFixture
{
protected:
    void TearDown() override
    {
        // A test that stops halfway could leave its failing callback installed, and later deletes
        // would then fail as well.
        personnel::SetDeleteSeam({});
        // The editors opened from the register are closed before the register.
        closeForm<personnel::frmDateConcediu>();
        closeForm<personnel::frmDateActAditional>();
        closeForm<personnel::frmDateMembri>();
        closeForm<frmMembri>();
    }

    // Opens the register with the switch in a known position: "Da" hides the staff who left, "Nu"
    // shows them. The setting is written before Run(), so the first list already follows it.
    frmMembri* open(bool hideLeft = false)
    {
        WriteIniValue(QStringLiteral("Optiuni"), QStringLiteral("Plecati"), hideLeft ? QStringLiteral("Da") : QStringLiteral("Nu"));
        frmMembri* f = ui::SharedForm<frmMembri>();
        f->Run();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
        QApplication::setActiveWindow(f);
        QApplication::processEvents();
        return f;
    }

    // The surname and given name of each row the register lists.
    static QStringList listed(frmMembri* f)
    {
        // Row 0 holds the headings, so an empty register has Rows() of 1 and gives an empty list.
        QStringList out;
        for (int r = 1; r < f->msGrid->Rows(); ++r)
            out << f->msGrid->TextMatrix(r, 3) + u' ' + f->msGrid->TextMatrix(r, 4);
        return out;
    }
    // Position of a team in the box by its code, or -1 when it is not offered. Entries without a
    // code are passed over first, because an invalid QVariant would read as 0.
    static int teamIndex(frmMembri* f, int code)
    {
        for (int i = 0; i < f->cmbFormatia->ListCount(); ++i)
            if (f->cmbFormatia->ItemData(i).isValid() && f->cmbFormatia->ItemData(i).toInt() == code) return i;
        return -1;
    }
    // Types the text into the find box, then Down `downs` times.
    static void find(frmMembri* f, const QString& text, int downs = 0)
    {
        // The box is cleared before typing; otherwise the new text would be added to that of the
        // last search.
        f->txtFind->setFocus();
        f->txtFind->clear();
        QTest::keyClicks(f->txtFind, text);
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(f->txtFind, Qt::Key_Down);
        // The title, the photo and the panes are read right after this call, so pending events are
        // handled first.
        QApplication::processEvents();
    }

    // Records the message boxes a test causes and gives the answers it has queued, so no box waits
    // for a user.
    MessageRecorder boxes;
};

TEST_F(Register, TeamAndSwitchChooseOneOfFourQueries)
{
    frmMembri* f = open(true);
    EXPECT_TRUE(f->chkPlecati->isChecked());
    // Five of the seven in the fixture: POPESCU ANA and TOMA GEO have left and are hidden.
    EXPECT_EQ(listed(f), (QStringList{"POP ION", "POPA MARIA", "POPESCU DAN", "RADU VLAD", "STAN ALIN"}));
    EXPECT_TRUE(f->cmbFormatia->List(0).trimmed().isEmpty());
    // The first entry is blank and carries no code; choosing it means every team.
    EXPECT_FALSE(f->cmbFormatia->ItemData(0).isValid());
    // At least 1, since place 0 belongs to the blank entry.
    ASSERT_GE(teamIndex(f, 1), 1);
    EXPECT_EQ(teamIndex(f, 12), -1) << "a team no longer in use is not offered";

    struct Case {
        int team; // -1: the empty entry
        bool hideLeft;
        QStringList rows;
    };
    // The cases run one after another on the same open form, so each also tests the change from
    // the one before. Team 2 has nobody but POPESCU ANA: empty with the switch on, one row with it
    // off.
    const Case cases[] = {
        {1, true, {"POP ION", "POPA MARIA"}},
        {2, true, {}},
        // The switch keeps the team the box shows.
        {2, false, {"POPESCU ANA"}},
        {-1, false, {"POP ION", "POPA MARIA", "POPESCU ANA", "POPESCU DAN", "RADU VLAD", "STAN ALIN", "TOMA GEO"}},
        {-1, true, {"POP ION", "POPA MARIA", "POPESCU DAN", "RADU VLAD", "STAN ALIN"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.team);
        f->cmbFormatia->SetListIndex(c.team < 0 ? 0 : teamIndex(f, c.team));
        // A click only turns the switch over, so it is made just when the state has to change. The
        // point is near the corner, where the check mark is, and not in the middle of the widget.
        if (f->chkPlecati->isChecked() != c.hideLeft) QTest::mouseClick(f->chkPlecati, Qt::LeftButton, {}, QPoint(5, 5));
        QApplication::processEvents();
        EXPECT_EQ(f->chkPlecati->isChecked(), c.hideLeft);
        EXPECT_EQ(listed(f), c.rows);
        // The query itself is checked too: it may filter by team only when a team is chosen.
        EXPECT_EQ(f->RegisterSql().contains(QLatin1String("Formatie=")), c.team >= 0);
    }
    // The switch is never written back.
    EXPECT_EQ(ReadIniValue(QStringLiteral("Optiuni"), QStringLiteral("Plecati")), QStringLiteral("Da"));
}

TEST_F(Register, TheFindBoxSearchesSurnamesAndPages)
{
    frmMembri* f = open();
    // The title stands for the current employee; the steps below read it after each key.
    auto current = [f] { return f->lblTitlu->text(); };
    find(f, QStringLiteral("popa"));
    EXPECT_EQ(current(), QStringLiteral("POPA MARIA"));
    // Two surnames start this way, and the search has to stop on the first of them.
    find(f, QStringLiteral("popes"));
    EXPECT_EQ(current(), QStringLiteral("POPESCU ANA"));
    // Typed on without clearing, so the box now holds "popesx", which fits nobody.
    QTest::keyClicks(f->txtFind, QStringLiteral("x"));
    EXPECT_EQ(current(), QStringLiteral("POPESCU ANA")) << "no match leaves the employee";
    // Paging keys also empty the box, so the next search starts from nothing.
    QTest::keyClick(f->txtFind, Qt::Key_End);
    EXPECT_EQ(current(), QStringLiteral("TOMA GEO"));
    EXPECT_TRUE(f->txtFind->text().isEmpty());
    // Down on the last row stays there and does not wrap round to the first.
    QTest::keyClick(f->txtFind, Qt::Key_Down);
    EXPECT_EQ(current(), QStringLiteral("TOMA GEO"));
    // The fixture lists seven people, few enough for one page to reach from the last to the first.
    QTest::keyClick(f->txtFind, Qt::Key_PageUp);
    EXPECT_EQ(current(), QStringLiteral("POP ION"));
    QTest::keyClick(f->txtFind, Qt::Key_Up);
    EXPECT_EQ(current(), QStringLiteral("POP ION"));
    QTest::keyClick(f->txtFind, Qt::Key_PageDown);
    EXPECT_EQ(current(), QStringLiteral("TOMA GEO"));
    QTest::keyClick(f->txtFind, Qt::Key_Home);
    EXPECT_EQ(current(), QStringLiteral("POP ION"));
    // Return passes the focus on from the find box to the leave pane, and from there to the
    // register's grid.
    QTest::keyClick(f->txtFind, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f->msDataGrid);
    QTest::keyClick(f->msDataGrid, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f->msGrid);
}

TEST_F(Register, StaffWhoLeftAreGreyAndStruckThrough)
{
    frmMembri* f = open();
    for (int r = 1; r < f->msGrid->Rows(); ++r) {
        const QString name = f->msGrid->TextMatrix(r, 3) + u' ' + f->msGrid->TextMatrix(r, 4);
        // The two employees who left in the fixture. `gone` is the expected value for each row, so
        // the test also fails if an active employee is shown as having left.
        const bool gone = name == QLatin1String("POPESCU ANA") || name == QLatin1String("TOMA GEO");
        SCOPED_TRACE(name.toStdString());
        for (int c : {3, 4}) {
            EXPECT_EQ(f->msGrid->Cell(ui::flexcpFontStrikethru, r, c).toBool(), gone);
            // Compares the colour with the grey of departed staff; for the others any different
            // colour will do.
            EXPECT_EQ(f->msGrid->Cell(ui::flexcpForeColor, r, c).value<QColor>() == QColor(192, 192, 192), gone);
        }
    }
    EXPECT_FALSE(f->msGrid->ColHidden(3));
    EXPECT_FALSE(f->msGrid->ColHidden(4));
    EXPECT_TRUE(f->msGrid->ColHidden(5));
    // Twips in whole pixels of 15.
    EXPECT_NEAR(f->msGrid->ColWidth(0), 400, 14);
    // 1500 twips are exactly 100 pixels. The 400 above falls between 26 pixels (390) and 27 (405),
    // and a tolerance of 14 takes either while refusing a whole pixel more.
    EXPECT_NEAR(f->msGrid->ColWidth(3), 1500, 14);
}

TEST_F(Register, PhotoSilhouetteAndTeamFollowTheEmployee)
{
    // The names are read from the table and trimmed, so the test does not depend on how the
    // fixture words them.
    const QString valid = CStr(Local(QStringLiteral("SELECT Denumire FROM NomForm WHERE Cod=1"))).trimmed();
    const QString second = CStr(Local(QStringLiteral("SELECT Denumire FROM NomForm WHERE Cod=2"))).trimmed();
    const QString retired = CStr(Local(QStringLiteral("SELECT Denumire FROM NomForm WHERE Cod=12"))).trimmed();
    ASSERT_FALSE(valid.isEmpty());
    // Were this name empty, the last case could not tell a retired team that is shown from no team
    // at all.
    ASSERT_FALSE(retired.isEmpty());
    frmMembri* f = open();
    const QImage man = personnel::NoPhoto(true), woman = personnel::NoPhoto(false);
    // If both silhouettes were the same picture, the comparisons below would prove nothing.
    EXPECT_NE(man, woman);
    struct Case {
        const char* find;
        int downs;
        const char* title;
        QImage picture; // null: the stored photo
        QString team;
    };
    // Odd first digits give the man and even ones the woman; an empty code also gives the woman. A
    // team of -1, Null or the unknown 99 leaves the text empty, while a team no longer in use
    // still shows its name although the team box does not offer it.
    const Case cases[] = {
        {"pop", 0, "POP ION", man, valid},           // first digit 1
        {"popa", 0, "POPA MARIA", QImage(), valid},   // a stored photo
        {"popescu", 0, "POPESCU ANA", woman, second}, // 6
        {"popescu", 1, "POPESCU DAN", man, QString()}, // 5, team -1
        {"radu", 0, "RADU VLAD", man, QString()},     // 7, team Null
        {"stan", 0, "STAN ALIN", woman, QString()},   // empty code, team 99
        {"toma", 0, "TOMA GEO", woman, retired},      // 2, a team no longer in use
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        find(f, QString::fromLatin1(c.find), c.downs);
        ASSERT_EQ(f->lblTitlu->text(), QString::fromLatin1(c.title));
        // The expected photo is decoded from the fixture's bytes. Both sides are brought to one
        // pixel format, so that only the picture itself is compared.
        if (c.picture.isNull()) {
            QImage stored;
            stored.loadFromData(photo());
            EXPECT_EQ(f->ImageKit1->Picture().convertToFormat(QImage::Format_RGB32), stored.convertToFormat(QImage::Format_RGB32));
        } else {
            EXPECT_EQ(f->ImageKit1->Picture(), c.picture);
        }
        EXPECT_EQ(f->txtDate[1]->text(), c.team);
        // The fixture numbers its staff by given name: section() takes what follows the first
        // space, so "POP ION" gives "MION".
        EXPECT_EQ(f->txtDate[0]->text(), QStringLiteral("M") + QString::fromLatin1(c.title).section(u' ', 1));
        EXPECT_EQ(f->txtData[0]->text(), QStringLiteral("01.04.2010"));
        // The shared id has to move with the title, since other parts of the module read it. The
        // lookup joins both names because the surname POPESCU occurs twice.
        EXPECT_EQ(personnel::CurrentEmployeeId,
                  std::int64_t(CDbl(Local(QStringLiteral("SELECT ID FROM Membri WHERE NUME & ' ' & PRENUME='%1'")
                                              .arg(QString::fromLatin1(c.title))))));
    }
}

TEST_F(Register, PhotoBytesGoThroughTheLinkUnchanged)
{
    // 70000 bytes do not fit a 16-bit length, so a photo cut or counted in 16 bits would show up.
    QByteArray bytes(70000, '\0');
    // The i / 7 term keeps the pattern from repeating every 256 bytes: byte 0 is 0, byte 256 is
    // 36. A block that is lost, doubled or moved therefore changes the result. Zero bytes occur as
    // well and must not end the data.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 31 + i / 7) & 0xff);
    db::Recordset rs = LocalDb.OpenRecordset(QStringLiteral("SELECT * FROM Membri WHERE NUME='POP'"), db::dbOpenDynaset);
    rs.Edit();
    rs(QStringLiteral("Poza")).AppendChunk(Variant(bytes));
    rs.Update();
    rs.Close();
    // Read through a new recordset, so the bytes come from the table and not from the one that
    // wrote them.
    rs = LocalDb.OpenRecordset(QStringLiteral("SELECT Poza FROM Membri WHERE NUME='POP'"), db::dbOpenSnapshot);
    const db::Field poza = rs(QStringLiteral("Poza"));
    // The size is settled first, because the next line asks for exactly that many bytes.
    ASSERT_EQ(poza.FieldSize(), bytes.size());
    EXPECT_EQ(poza.GetChunk(0, poza.FieldSize()).binaryValue(), bytes);
    rs.Close();
}

TEST_F(Register, EmptyListsAnswerWithTheirBoxes)
{
    frmMembri* f = open(true);
    // Team 2 has only one member, who left, and the form was opened with those hidden.
    f->cmbFormatia->SetListIndex(teamIndex(f, 2)); // nobody active there
    QApplication::processEvents();
    // Only the row of headings is left.
    ASSERT_EQ(f->msGrid->Rows(), 1);
    boxes.clear();
    // Button 2 edits and button 3 deletes. With no row each has to answer with its own box, in
    // this order, and open or remove nothing.
    ASSERT_TRUE(ClickToolButton(f->ctToolBar1, 2));
    ASSERT_TRUE(ClickToolButton(f->ctToolBar1, 3));
    ASSERT_EQ(boxes.boxes().size(), 2);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Modificare"));
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Nu exista nici o inregistrare de modificat."));
    EXPECT_EQ(boxes.boxes()[1].title, QStringLiteral("Stergere"));
    EXPECT_EQ(boxes.boxes()[1].text, QStringLiteral("Nu exista nici o inregistrare de sters."));
    // 0 stands for no employee; the id of the last one shown must not linger.
    EXPECT_EQ(personnel::CurrentEmployeeId, 0);
}

// With nobody listed there is nobody to add a leave row or an addendum for:
// both panes' "Adauga" are off until an employee is listed again.
TEST_F(Register, AnEmptyListLeavesNobodyToAddLeaveOrAddendaFor)
{
    // Rows an earlier save left without an employee show under no list.
    LocalDb.Execute(QStringLiteral("INSERT INTO Concediu (ANUL, NR_ZILE, TIP_SOLICITARE, IDANGAJAT) "
                                   "VALUES (2025, 3, 'RECHEMARE', 0)"));
    LocalDb.Execute(QStringLiteral("INSERT INTO ACT_ADITIONAL (MEMBRI_ID, NR_ACT, CONTINUT) VALUES (0, '1', 'X')"));
    // Counted after the two inserts, so the rows without an employee are part of the baseline.
    const long leave = Count(QStringLiteral("SELECT Count(*) FROM Concediu"));
    const long acts = Count(QStringLiteral("SELECT Count(*) FROM ACT_ADITIONAL"));
    frmMembri* f = open(true);
    f->cmbFormatia->SetListIndex(teamIndex(f, 2)); // nobody active there
    QApplication::processEvents();
    ASSERT_EQ(f->msGrid->Rows(), 1);
    // Nobody is current, so the shared employee id is 0, the same value the two inserted rows
    // carry. A pane that simply filtered by that id would list them; only the headings may be
    // there.
    EXPECT_EQ(f->msDataGrid->Rows(), 1);
    EXPECT_EQ(f->gridCompletari->Rows(), 1);
    EXPECT_FALSE(f->ctToolBar2->ButtonEnabled(frmMembri::lvAdauga));
    EXPECT_FALSE(f->ctToolBar3->ButtonEnabled(frmMembri::acAdauga));
    // The buttons are off, so the result of the click is not asserted. What counts is checked
    // next: no editor opened and no row was added.
    ClickToolButton(f->ctToolBar2, frmMembri::lvAdauga);
    ClickToolButton(f->ctToolBar3, frmMembri::acAdauga);
    QApplication::processEvents();
    // ExistingForm only looks for an open form and does not create one, so null means that the
    // editor never came up.
    EXPECT_EQ(ui::ExistingForm<personnel::frmDateConcediu>(), nullptr);
    EXPECT_EQ(ui::ExistingForm<personnel::frmDateActAditional>(), nullptr);
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM Concediu")), leave);
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM ACT_ADITIONAL")), acts);

    // Every team again: the first employee is current and can be added to.
    f->cmbFormatia->SetListIndex(0);
    QApplication::processEvents();
    ASSERT_EQ(f->lblTitlu->text(), QStringLiteral("POP ION"));
    // The buttons have to come back without the form being opened again.
    EXPECT_TRUE(f->ctToolBar2->ButtonEnabled(frmMembri::lvAdauga));
    EXPECT_TRUE(f->ctToolBar3->ButtonEnabled(frmMembri::acAdauga));
}

// The current leave row reads dark on its pale selection colours: never white,
// nor in the red of the days taken (which does not read there); the row of
// days taken not selected shows its red.
TEST_F(Register, TheCurrentLeaveRowIsReadable)
{
    frmMembri* f = open();
    find(f, QStringLiteral("pop"));
    ASSERT_EQ(f->lblTitlu->text(), QStringLiteral("POP ION"));
    ui::DataGrid* g = f->msDataGrid;
    // Row 0: 21 days granted; row 1: 5 days taken, red from the days on.
    struct Ink {
        // Pixel counts for one row of the pane, by the kind of ink the text could be drawn in.
        int white = 0, dark = 0, red = 0;
    };
    // Takes a picture of the pane and counts pixels over columns 1 to 6 of one row. The area is
    // drawn in by two pixels on each side, so that grid lines and the focus frame do not count as
    // text.
    auto inkOf = [g](int row) {
        const QImage image = g->viewport()->grab().toImage();
        QRect cells = g->visualRect(g->model()->index(row, 1)).united(g->visualRect(g->model()->index(row, 6)));
        cells.adjust(2, 2, -2, -2);
        Ink ink;
        for (int y = cells.top(); y <= cells.bottom(); ++y)
            for (int x = cells.left(); x <= cells.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The limits leave out both selection colours: the pale (255, 234, 206) is not
                // white because of its blue, and the stronger (255, 188, 104) is not red because
                // of its green.
                if (c.red() > 245 && c.green() > 245 && c.blue() > 245) ++ink.white;
                if (std::max({c.red(), c.green(), c.blue()}) < 100) ++ink.dark;
                if (c.red() > 180 && c.green() < 90 && c.blue() < 90) ++ink.red;
            }
        return ink;
    };
    // The row of days taken comes first, the one whose own colour is red and has to give way while
    // it is selected.
    for (int row : {1, 0}) {
        SCOPED_TRACE(row);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row, 1)).center());
        QApplication::processEvents();
        ASSERT_EQ(g->currentIndex().row(), row);
        // Focused first, straight after the click in the pane; the second round moves the focus to
        // the find box and expects the paler colour.
        for (bool focused : {true, false}) {
            SCOPED_TRACE(focused);
            if (!focused) {
                QTest::mouseClick(f->txtFind, Qt::LeftButton);
                QApplication::processEvents();
            }
            EXPECT_EQ(g->BackColorSel(), focused ? QColor(255, 188, 104) : QColor(255, 234, 206));
            const Ink ink = inkOf(row);
            EXPECT_EQ(ink.white, 0);
            EXPECT_GT(ink.dark, 0);
            EXPECT_EQ(ink.red, 0);
            // Looks at the other row. With row 0 current, row 1 must show its red; with row 1
            // current, row 0 holds granted days and must show none.
            EXPECT_EQ(inkOf(1 - row).red > 0, row == 0);
            // Gives the focus back to the pane before the next row is tried.
            if (!focused) g->setFocus();
        }
    }
}

// Saving an employee with a termination date while the staff who left are
// hidden: the employee leaves the list, the register stands on the neighbour
// its title names, and the next "Modifica" edits that one.
TEST_F(Register, AnEmployeeWhoLeavesTheListLeavesTheRegisterOnTheNeighbourShown)
{
    // In the middle of the list (the next one), the last (the one before),
    // the first.
    const struct {
        const char* who;
        const char* neighbour;
    } cases[] = {{"POPA MARIA", "POPESCU DAN"}, {"STAN ALIN", "RADU VLAD"}, {"POP ION", "POPA MARIA"}};
    for (const auto& [who, neighbour] : cases) {
        SCOPED_TRACE(who);
        // Each turn really saves a termination date, so the tables are written anew or the next
        // case would start with one employee fewer.
        writeFixture();
        frmMembri* f = open(true);
        // Searches by the surname in lower case, "popa" for "POPA MARIA". None of the three shares
        // a full surname with somebody listed before them.
        find(f, QString::fromLatin1(who).section(u' ', 0, 0).toLower());
        ASSERT_EQ(f->lblTitlu->text(), QString::fromLatin1(who));
        ASSERT_TRUE(ClickToolButton(f->ctToolBar1, 2));
        QApplication::processEvents();
        auto* e = ui::ExistingForm<personnel::frmDateMembri>();
        ASSERT_NE(e, nullptr);
        // The digits are typed without separators from the start of the field, so Home comes
        // first. Tab then leaves the field before its value is checked as 30 June 2025.
        e->txtData[1]->setFocus();
        QTest::keyClick(e->txtData[1], Qt::Key_Home);
        QTest::keyClicks(e->txtData[1], QStringLiteral("30062025"));
        QTest::keyClick(e->txtData[1], Qt::Key_Tab);
        ASSERT_EQ(e->txtData[1]->Value(), ui::DayNumberOf(2025, 6, 30));
        ASSERT_TRUE(ClickToolButton(e->ctToolBar1, 1));
        QApplication::processEvents();
        // An editor that is still open would mean that the save was refused, and the checks below
        // would say nothing about the list.
        ASSERT_EQ(ui::ExistingForm<personnel::frmDateMembri>(), nullptr);
        EXPECT_FALSE(listed(f).contains(QString::fromLatin1(who)));

        // Title, recordset, grid row, the grid's current index and the shared id each hold the
        // position in their own way. All are compared with the title, because editing or deleting
        // the wrong person is what follows when one of them lags behind.
        const QString title = f->lblTitlu->text();
        EXPECT_EQ(title, QString::fromLatin1(neighbour));
        ASSERT_TRUE(f->DataControl->HasCurrentRecord());
        const db::Recordset rs = f->DataControl->Recordset();
        EXPECT_EQ(CStr(rs(QStringLiteral("NUME")).Value()) + u' ' + CStr(rs(QStringLiteral("PRENUME")).Value()), title);
        EXPECT_EQ(f->msGrid->TextMatrix(f->msGrid->Row(), 3) + u' ' + f->msGrid->TextMatrix(f->msGrid->Row(), 4), title);
        // Row() counts the headings as row 0 while the model starts at the first employee, hence
        // the difference of one.
        EXPECT_EQ(f->msGrid->currentIndex().row() + 1, f->msGrid->Row());
        EXPECT_EQ(CDbl(rs(QStringLiteral("ID")).Value()), double(personnel::CurrentEmployeeId));

        // The proof from the user's side: the editor has to open on the person the title names.
        ASSERT_TRUE(ClickToolButton(f->ctToolBar1, 2));
        QApplication::processEvents();
        e = ui::ExistingForm<personnel::frmDateMembri>();
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->txtDate[0]->text() + u' ' + e->txtDate[1]->text(), title);
        // Editor before register, as in TearDown, so the next turn opens both afresh.
        closeForm<personnel::frmDateMembri>();
        closeForm<frmMembri>();
    }
}

TEST_F(Register, DeleteAsksThenRemovesTheEmployeeAndTheLeaveTogether)
{
    // The addenda are counted beforehand, as they have to outlive the employee.
    const long acts = Count(QStringLiteral("SELECT Count(*) FROM ACT_ADITIONAL"));
    frmMembri* f = open();
    find(f, QStringLiteral("popescu"));
    ASSERT_EQ(f->lblTitlu->text(), QStringLiteral("POPESCU ANA"));
    // Taken before the delete, since the leave rows can later be found only by this id. Both names
    // are needed to tell ANA from DAN.
    const double id = CDbl(Local(QStringLiteral("SELECT ID FROM Membri WHERE NUME='POPESCU' AND PRENUME='ANA'")));

    // "Nu", the default, removes nothing.
    boxes.clear();
    // No answer is queued, so the box returns its default.
    ASSERT_TRUE(ClickToolButton(f->ctToolBar1, 3));
    ASSERT_EQ(boxes.boxes().size(), 1);
    const MessageBoxRequest& b = boxes.boxes()[0];
    EXPECT_EQ(b.title, QStringLiteral("Stergere Inregistare"));
    EXPECT_EQ(b.text, QStringLiteral("Sigur vrei sa stergi angajatul :\n\nPOPESCU ANA\n\nATENTIE!   Aceasta va sterge si toate\n"
                                     "zilele de concediu inregistrate pentru aceast angajat."));
    EXPECT_EQ(b.defaultResult(), vbNo);
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM Concediu WHERE IDANGAJAT=") + QString::number(id)), 2);

    // A failure between the two statements leaves both tables whole.
    int reports = 0;
    // Counts the reported errors instead of showing them. InstallErrorReporter() below puts the
    // usual one back.
    ui::SetErrorReporter([&](const QString&, const QString&, int, const QString&) { ++reports; });
    // The callback runs between the delete of the leave rows and that of the employee. Throwing
    // there has to undo the first statement as well, which the two counts below check.
    personnel::SetDeleteSeam([] { throw VbError(3260, QStringLiteral("locked")); });
    boxes.answer(vbYes);
    ASSERT_TRUE(ClickToolButton(f->ctToolBar1, 3));
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM Concediu WHERE IDANGAJAT=") + QString::number(id)), 2);
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM Membri WHERE ID=") + QString::number(id)), 1);
    // Cleared before the next attempt, which would otherwise fail in the same way.
    personnel::SetDeleteSeam({});
    InstallErrorReporter();

    // Searches again, because the failed delete may have left the register on another row.
    find(f, QStringLiteral("popescu"));
    boxes.answer(vbYes);
    ASSERT_TRUE(ClickToolButton(f->ctToolBar1, 3));
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM Membri WHERE ID=") + QString::number(id)), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM Concediu WHERE IDANGAJAT=") + QString::number(id)), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM ACT_ADITIONAL")), acts) << "the addenda stay";
    EXPECT_FALSE(listed(f).contains(QStringLiteral("POPESCU ANA")));
    // After a delete the user can type the next name at once.
    EXPECT_EQ(QApplication::focusWidget(), f->txtFind);
}

TEST_F(Register, EditingButtonsFollowTheRightM14)
{
    frmMembri* f = open();
    for (int b : {1, 2, 3, 4})
        EXPECT_TRUE(f->ctToolBar1->ButtonEnabled(b)) << b;
    // Closed and opened again, because the new right is checked on a form that starts with it.
    closeForm<frmMembri>();
    // Takes the right M14 from the fixture's user. dbFailOnError turns a failed update into an
    // error instead of leaving the right as it was.
    LocalDb.Execute(QStringLiteral("UPDATE Utilizatori SET M14=False WHERE denumire='personal'"), db::dbFailOnError);
    f = open();
    for (int b : {1, 2, 3})
        EXPECT_FALSE(f->ctToolBar1->ButtonEnabled(b)) << b;
    EXPECT_TRUE(f->ctToolBar1->ButtonEnabled(4)) << "Rapoarte";
    // Buttons 6 and 8 of this bar, checked below, change no data and stay on, as does button 4 of
    // the addendum bar.
    for (int b : {1, 2, 3, 5})
        EXPECT_FALSE(f->ctToolBar2->ButtonEnabled(b)) << b;
    EXPECT_TRUE(f->ctToolBar2->ButtonEnabled(6));
    EXPECT_TRUE(f->ctToolBar2->ButtonEnabled(8));
    EXPECT_TRUE(f->ctToolBar3->ButtonEnabled(4));
    // Gives the right back, so that tests run after this one find the user as before.
    LocalDb.Execute(QStringLiteral("UPDATE Utilizatori SET M14=True WHERE denumire='personal'"), db::dbFailOnError);
}

} // namespace
} // namespace kalvor::test
