// The connection editor over the register: what an add writes, the
// duplicate question and its two answers, the checks before a write, the
// PT/CT box when it is left, a number that is not one, and the read-only
// mode of a user without the right to edit.
#include "tests/meterdevices/ketfixture.h"

#include "app/themes.h"
#include "platform/sys/vbdate.h"
#include "platform/ui/mdihost.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/toolbar.h"
#include "tests/common/userinput.h"

#include <QCheckBox>
#include <QLabel>

namespace kalvor::test
{
namespace
{

using meterdevices::frmDateNomKet;
using meterdevices::frmKet;

// Works the connection editor from the register's first tool bar and then reads NomBRANS to see
// what a save stored or refused. editor() opens the register if there is none yet, moves to a
// connection when given its name, clicks the button and returns the window; fill() sets plant
// code, name and kind, the three values a save insists on, and save() clicks the save button.
// rows() and column() look connections up by name, so the tests give theirs names of their own.
// The register and the recorded message boxes last through a test, so boxes are cleared before
// they are counted again.
class KetEditor : public KetFixture
{
protected:
    // The register on the first PT/CT and the editor its button opens.
    frmDateNomKet* editor(int button, const QString& on = {})
    {
        // Only the first call opens the register, so a test that needs rows loaded from the start,
        // or another user, must arrange that before it. Later calls keep the same register and its
        // current row.
        if (!m_reg) {
            openRegister();
            choosePlant(firstPlant());
        }
        if (!on.isEmpty()) find(on);
        // Called for its side effect: a window closed earlier is destroyed now, so that shown()
        // cannot return it.
        editorGone();
        EXPECT_TRUE(ClickToolButton(m_reg->ctToolBar1, button));
        return shown();
    }
    // Whether the editor has closed (and its window gone).
    static bool editorGone()
    {
        QApplication::processEvents();
        // Deferred deletes are left alone by processEvents(), so they are sent here; otherwise a
        // closed editor could still be found.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return ui::ExistingForm<frmDateNomKet>() == nullptr;
    }
    static frmDateNomKet* shown()
    {
        frmDateNomKet* e = ui::ExistingForm<frmDateNomKet>();
        // Only records the failure and lets null through, so a caller that goes on to use the
        // window should test it first.
        EXPECT_NE(e, nullptr);
        if (e) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(e));
        }
        QApplication::processEvents();
        return e;
    }
    static void fill(frmDateNomKet* e, const QString& pt, const QString& name, int type)
    {
        e->txtDate[0]->setText(pt);
        e->txtDate[3]->setText(name);
        // The kind is given as a list index: 1 is stored as INC, and -1 leaves nothing chosen,
        // which a save refuses.
        e->cmbDate[0]->SetListIndex(type);
    }
    void save(frmDateNomKet* e)
    {
        ASSERT_TRUE(ClickToolButton(e->ctToolBar1, frmDateNomKet::btnSalvare));
        QApplication::processEvents();
    }
    static long rows(const QString& name)
    {
        // Each apostrophe is doubled for the SQL text, so 'SF. ANDREI' inside a name does not end
        // the literal early. The replacement works on a copy, because replace() changes its string
        // in place.
        return Count(QStringLiteral("SELECT Count(*) FROM NomBRANS WHERE Denumire='%1'").arg(QString(name).replace(u'\'', QStringLiteral("''"))));
    }
    static Variant column(const QString& name, const char* field)
    {
        // Both values go in through one arg() call, so a percent mark in the name is not taken for
        // a placeholder. With several rows of the same name it is open which one is read.
        return Local(QStringLiteral("SELECT %1 FROM NomBRANS WHERE Denumire='%2'")
                         .arg(QString::fromLatin1(field), QString(name).replace(u'\'', QStringLiteral("''"))));
    }
};

TEST_F(KetEditor, AddWritesEveryColumnAndTheRowBecomesCurrent)
{
    const QString pt = QString::number(firstPlant());
    // Another workstation's empty date, stored as a day of 1899.
    const int other = addConnection(QStringLiteral("~TZ other"), firstPlant(), 0, 2);
    LocalDb.Execute(QStringLiteral("UPDATE NomBRANS SET DATA_PIF=#12/30/1899# WHERE Cod=%1").arg(other));

    frmDateNomKet* e = editor(frmKet::btnAdauga);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->windowTitle(), QStringLiteral("Adauga un nou bransament"));
    // The date box is left empty for this first add, and the save has to turn that into a Null and
    // not into a day of 1899.
    EXPECT_EQ(e->txtData[0]->Value(), ui::DateEdit::kEmpty);
    fill(e, pt, QStringLiteral("~TN new "), 1);
    e->cmbDate[1]->SetListIndex(1);
    e->chkData[0]->setChecked(true);
    QTest::keyClicks(e->txtDate[5], QStringLiteral("Z9"));
    QTest::keyClicks(e->txtDate[7], QStringLiteral("test"));
    save(e);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_TRUE(editorGone()) << "closes when saved";

    const QString name = QStringLiteral("~TN new "); // as typed, blanks kept
    ASSERT_EQ(rows(name), 1);
    EXPECT_EQ(Text(column(name, "cod_pt")), pt);
    EXPECT_EQ(CDbl(column(name, "cod_mama")), 0);
    EXPECT_EQ(Text(column(name, "Tip")), QStringLiteral("INC"));
    // Entry 1 of the second list, chosen above, stands for level 3: the index and the stored
    // number differ.
    EXPECT_EQ(CDbl(column(name, "nivel")), 3);
    EXPECT_EQ(CDbl(column(name, "DN")), 0);
    EXPECT_EQ(Text(column(name, "cod_ziv")), QStringLiteral("Z9"));
    EXPECT_TRUE(column(name, "DATA_PIF").isNull());
    EXPECT_EQ(Text(column(name, "Ag")), QStringLiteral("A"));
    EXPECT_FALSE(CBool(column(name, "anulat")));
    EXPECT_EQ(Text(column(name, "OBSERVATII")), QStringLiteral("test"));
    // Saving the new connection has also cleared the 1899 date of the other one, a row the editor
    // never showed.
    EXPECT_TRUE(Local(QStringLiteral("SELECT DATA_PIF FROM NomBRANS WHERE Cod=%1").arg(other)).isNull());
    EXPECT_EQ(current("Denumire"), name);
    EXPECT_EQ(m_reg->lblTitlu->text(), name);

    // A typed date and an abolished connection.
    e = editor(frmKet::btnAdauga);
    fill(e, pt, QStringLiteral("~TO dated"), 0);
    e->txtData[0]->SetText(QStringLiteral("15.03.2021"));
    e->chkData[1]->setChecked(true);
    save(e);
    const Variant d = column(QStringLiteral("~TO dated"), "DATA_PIF");
    ASSERT_FALSE(d.isNull());
    EXPECT_EQ(int(CDate(d).serial), ui::DayNumberOf(2021, 3, 15));
    EXPECT_TRUE(CBool(column(QStringLiteral("~TO dated"), "anulat")));
    // An unticked first box is stored as Null, where the ticked one above gave "A".
    EXPECT_TRUE(column(QStringLiteral("~TO dated"), "Ag").isNull());
}

TEST_F(KetEditor, ChecksBeforeTheWriteComeInOrder)
{
    frmDateNomKet* e = editor(frmKet::btnAdauga);
    ASSERT_NE(e, nullptr);
    const long before = Count(QStringLiteral("SELECT Count(*) FROM NomBRANS"));
    // Each step fills in one field more than the step before. With all three missing, only the
    // PT/CT message may come, so the messages also prove the order of the checks.
    const struct {
        QString pt, name;
        int type;
        const char* message;
    } steps[] = {
        {{}, {}, -1, "Codul PT/CT este obligatoriu"},
        {QString::number(firstPlant()), {}, -1, "Denumirea bransamentului este obligatorie"},
        {QString::number(firstPlant()), QStringLiteral("~TC"), -1, "Tipul bransamentului (INC/ACM) este obligatoriu"},
    };
    for (const auto& s : steps) {
        boxes.clear();
        fill(e, s.pt, s.name, s.type);
        save(e);
        ASSERT_EQ(boxes.boxes().size(), 1) << s.message;
        EXPECT_EQ(boxes.boxes()[0].text, QString::fromLatin1(s.message));
        EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Date incorecte"));
        EXPECT_EQ(boxes.boxes()[0].style, vbCritical);
        // The same window must still be open, because the next round fills it again without
        // calling editor().
        EXPECT_EQ(ui::ExistingForm<frmDateNomKet>(), e);
    }
    // A DN that is no number writes nothing and keeps the input.
    boxes.clear();
    fill(e, QString::number(firstPlant()), QStringLiteral("~TC"), 0);
    e->txtDate[4]->setText(QStringLiteral("abc"));
    save(e);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Eroare"));
    EXPECT_TRUE(boxes.boxes()[0].text.contains(QStringLiteral("Diametru nominal (DN)")));
    EXPECT_EQ(ui::ExistingForm<frmDateNomKet>(), e);
    EXPECT_EQ(e->txtDate[3]->text(), QStringLiteral("~TC"));
    // Taken against the count from the start of the test, so it covers all four refused saves at
    // once.
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM NomBRANS")), before);
    // "1,5" is a number.
    e->txtDate[4]->setText(QStringLiteral("1,5"));
    boxes.clear();
    save(e);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_EQ(CDbl(column(QStringLiteral("~TC"), "DN")), 1.5);
}

TEST_F(KetEditor, DuplicateNameAsksAndBothAnswersAct)
{
    const QString pt = QString::number(firstPlant());
    const QString quoted = QStringLiteral("~TQ SCOALA 'SF. ANDREI'");
    // A name with an apostrophe saves...
    frmDateNomKet* e = editor(frmKet::btnAdauga);
    ASSERT_NE(e, nullptr);
    fill(e, pt, quoted, 1);
    save(e);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_EQ(rows(quoted), 1);

    // ... and is met again: "NU" keeps the dialog, the focus in the name.
    e = editor(frmKet::btnAdauga);
    // The blanks around the name must not hide the duplicate. The question quotes the name without
    // them, as the comparison of its text shows.
    fill(e, pt, QStringLiteral("  ") + quoted + QStringLiteral(" "), 1);
    boxes.answer(vbNo);
    save(e);
    ASSERT_EQ(boxes.boxes().size(), 1);
    const MessageBoxRequest& q = boxes.boxes()[0];
    EXPECT_EQ(q.title, QStringLiteral("Salvare Anulata"));
    EXPECT_EQ(q.text, QStringLiteral("Bransamentul cu numele :\n") + quoted +
                          QStringLiteral("\ndeja exista in baza de date.\n\nApasati [DA] daca doriti sa-l localizati "
                                         "in baza de date.\nApasati [NU] daca continuati sa adaugati o noua "
                                         "inregistrare."));
    // The second button, "NU", is the default, so a plain Enter keeps the dialog open with what
    // was typed.
    EXPECT_EQ(q.style, vbYesNo | vbDefaultButton2 | vbQuestion);
    EXPECT_EQ(ui::ExistingForm<frmDateNomKet>(), e);
    EXPECT_EQ(QApplication::focusWidget(), e->txtDate[3]);
    EXPECT_EQ(rows(quoted), 1);

    // "DA" closes and stands the register on the existing one.
    QTest::keyClick(m_reg->txtFind, Qt::Key_Home);
    ASSERT_NE(current("Denumire"), quoted);
    boxes.clear();
    boxes.answer(vbYes);
    save(e);
    EXPECT_TRUE(editorGone());
    EXPECT_EQ(current("Denumire"), quoted);
    EXPECT_EQ(rows(quoted), 1);
    // The same name under the other type is no duplicate.
    e = editor(frmKet::btnAdauga);
    // Plant and name are the same and only the kind differs, which is enough for the save to add a
    // second row without asking.
    fill(e, pt, quoted, 0);
    boxes.clear();
    save(e);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_EQ(rows(quoted), 2);
    // The find box finds it as typed.
    find(QStringLiteral("~TQ SCOALA 'SF"));
    EXPECT_EQ(current("Denumire"), quoted);
}

TEST_F(KetEditor, PlantCodeIsCheckedWhenLeft)
{
    frmDateNomKet* e = editor(frmKet::btnAdauga);
    ASSERT_NE(e, nullptr);
    e->activateWindow();
    // Qt gives keyboard focus only inside the active window, so the focus checks below would mean
    // nothing before this.
    EXPECT_TRUE(QTest::qWaitForWindowActive(e));
    const struct {
        QString typed;
        const char* message; // nullptr: accepted
    } cases[] = {
        {{}, "Codul PT\\CT\ntrebuie introdus obligatoriu."},
        {QStringLiteral("987654"), "Codul PT\\CT pe care l-ati tastat\nnu exista"},
        {QString::number(firstPlant()), nullptr},
    };
    for (const auto& c : cases) {
        e->txtDate[0]->setText(c.typed);
        e->txtDate[0]->setFocus();
        QApplication::processEvents();
        // Setting the text and the focus may raise boxes of their own. Clearing here makes the
        // count below belong to the Tab alone.
        boxes.clear();
        QTest::keyClick(e->txtDate[0], Qt::Key_Tab);
        QApplication::processEvents();
        if (c.message) {
            ASSERT_EQ(boxes.boxes().size(), 1) << c.message;
            EXPECT_EQ(boxes.boxes()[0].text, QString::fromLatin1(c.message));
            EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Eroare"));
            EXPECT_EQ(boxes.boxes()[0].style, vbInformation);
            // After a refusal the focus is back in the code box, so the user cannot move on
            // without a valid code.
            EXPECT_EQ(QApplication::focusWidget(), e->txtDate[0]);
        } else {
            EXPECT_TRUE(boxes.boxes().isEmpty());
            // An accepted code also fills box 8 with the plant's name from NomPTCT.
            EXPECT_EQ(e->txtDate[8]->text(),
                      Text(Local(QStringLiteral("SELECT Denumire FROM NomPTCT WHERE cod=%1").arg(c.typed))));
            EXPECT_NE(QApplication::focusWidget(), e->txtDate[0]);
        }
    }
    // Enter moves on as Tab does.
    e->txtDate[3]->setFocus();
    QTest::keyClick(e->txtDate[3], Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), e->cmbDate[0]);
}

// 300 characters typed into a box: a text box stops at its column's size
// and the save stores what it shows; a number box is refused with a box
// naming it, and once put right the same window saves.
TEST_F(KetEditor, ThreeHundredTypedCharactersAreCutToTheColumnOrRefused)
{
    const QString pt = QString::number(firstPlant());
    // Two kinds of case share the table: with a limit the text is cut to it, with 0 the save is
    // refused with the message given. The two whole-number boxes get 300 nines, which are digits
    // throughout but too large for a whole number.
    const struct {
        int box;
        const char* column;
        char typed;
        int kept; // 0: refused
        const char* refusal;
    } cases[] = {
        {3, "Denumire", 'n', 60, nullptr},
        {5, "cod_ziv", 'z', 20, nullptr},
        {6, "AVIZ_PIF", 'a', 20, nullptr},
        {7, "OBSERVATII", 'o', 255, nullptr},
        {0, "cod_pt", '9', 0, "Valoarea din caseta \"PT\" nu este un numar intreg."},
        {1, "cod_mama", '9', 0, "Valoarea din caseta \"Abonat\" nu este un numar intreg."},
        {4, "DN", 'x', 0, "Valoarea din caseta \"Diametru nominal (DN)\" nu este un numar."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        frmDateNomKet* e = editor(frmKet::btnAdauga);
        ASSERT_NE(e, nullptr);
        const QString name = QStringLiteral("~TL %1").arg(c.column);
        fill(e, pt, name, 0);
        QLineEdit* box = e->txtDate[std::size_t(c.box)];
        box->setFocus();
        box->selectAll();
        // fill() has already put a value into some of these boxes, the plant code for one, so the
        // box is emptied before the typing.
        QTest::keyClick(box, Qt::Key_Backspace);
        QString typed(300, QLatin1Char(c.typed));
        // The first four letters give way to the four characters "~TL ", so the length stays 300.
        // Cut to 60, the stored name is that prefix and 56 letters n.
        if (c.box == 3) typed.replace(0, 4, QStringLiteral("~TL "));
        QTest::keyClicks(box, typed);
        boxes.clear();
        save(e);
        // In the name's own case the row is found under the typed and cut name, in the others
        // under the one given to fill().
        const QString saved = c.box == 3 ? typed.left(60) : name;
        if (c.kept) {
            EXPECT_TRUE(boxes.boxes().isEmpty());
            EXPECT_TRUE(editorGone());
            EXPECT_EQ(Text(column(saved, c.column)), typed.left(c.kept));
            continue;
        }
        ASSERT_EQ(boxes.boxes().size(), 1);
        EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Eroare"));
        EXPECT_EQ(boxes.boxes()[0].text, QString::fromLatin1(c.refusal));
        EXPECT_EQ(ui::ExistingForm<frmDateNomKet>(), e);
        // The refusal also puts the focus into the box it names, so the correction can be typed
        // straight away.
        EXPECT_EQ(QApplication::focusWidget(), box);
        EXPECT_EQ(rows(name), 0);
        // Put right, the same window saves.
        box->selectAll();
        // The plant code has to be a real one, so box 0 gets the first plant's again; "1" will do
        // for the other two.
        QTest::keyClicks(box, c.box == 0 ? pt : QStringLiteral("1"));
        boxes.clear();
        save(e);
        EXPECT_TRUE(boxes.boxes().isEmpty());
        EXPECT_TRUE(editorGone());
        EXPECT_EQ(rows(name), 1);
    }
}

TEST_F(KetEditor, ModifyLoadsTheConnectionAndSkipsTheDuplicateTest)
{
    const int asoc = int(CDbl(Local(QStringLiteral("SELECT TOP 1 cod FROM NomAsoc ORDER BY cod"))));
    addConnection(QStringLiteral("~TA plant meter"), firstPlant(), asoc, 2);
    addConnection(QStringLiteral("~TB customer"), firstPlant(), asoc, 3);
    // In the program's frame, whose themes pad the boxes.
    ui::MdiHost host;
    host.resize(1400, 900);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    frmDateNomKet* e = editor(frmKet::btnModifica, QStringLiteral("~TB"));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->windowTitle(), QStringLiteral("Modifica datele unui bransament"));
    EXPECT_EQ(e->txtDate[1]->text(), QString::number(asoc));
    // Padding differs between themes, so a width that holds the code under one may cut it under
    // another; each theme is applied in turn to the open editor.
    for (const Theme& t : Themes()) {
        SCOPED_TRACE(t.caption);
        ApplyTheme(&host, t);
        QApplication::processEvents();
        EXPECT_EQ(Unreadable(e, QStringLiteral("txtDate_1")), QStringList()); // the seven digits whole
    }
    EXPECT_EQ(e->txtDate[2]->text(), Text(Local(QStringLiteral("SELECT denumire FROM NomAsoc WHERE cod=%1").arg(asoc))));
    EXPECT_EQ(e->cmbDate[1]->Text(), QStringLiteral("3"));
    e->close();
    QApplication::processEvents();

    // A plant meter loads without its customer and saves 0 for it, and may
    // take another's name.
    e = editor(frmKet::btnModifica, QStringLiteral("~TA"));
    // The row was stored with the customer's code, but at level 2 the box stays empty. Saving then
    // overwrites the code with 0, as checked below.
    EXPECT_TRUE(e->txtDate[1]->text().isEmpty());
    e->txtDate[4]->setText(QStringLiteral("80"));
    save(e);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_EQ(CDbl(column(QStringLiteral("~TA plant meter"), "cod_mama")), 0);
    EXPECT_EQ(CDbl(column(QStringLiteral("~TA plant meter"), "DN")), 80);
    e = editor(frmKet::btnModifica, QStringLiteral("~TA"));
    e->txtDate[3]->setText(QStringLiteral("~TB customer"));
    // Entry 1 is level 3, so the renamed connection now matches the customer's in name and level.
    // Even so the save asks nothing, and two rows carry the name.
    e->cmbDate[1]->SetListIndex(1);
    save(e);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_EQ(rows(QStringLiteral("~TB customer")), 2);
    e = editor(frmKet::btnModifica);
    e->grab().save(galleryPath("frmDateNomKet.png"));
    e->close();
    e = editor(frmKet::btnAdauga);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->windowTitle(), QStringLiteral("Adauga un nou bransament"));
    std::vector<Misfit> misfits = Misfits(e);
    // Each misfit is reported as a failure of its own and the loop goes on, so one run lists them
    // all.
    for (const Misfit& m : misfits) ADD_FAILURE() << m.line(e->objectName()).toStdString();
    e->grab().save(galleryPath("frmDateNomKet_adauga.png"));
}

TEST_F(KetEditor, WithoutTheRightTheEditorOnlyShows)
{
    addConnection(QStringLiteral("~TA view"), firstPlant(), 0, 2);
    // The user changes before the register is opened, since the rights have to be in force when it
    // is built.
    login(QStringLiteral("facturare"), QStringLiteral("factura"));
    openRegister();
    choosePlant(firstPlant());
    find(QStringLiteral("~TA"));
    ui::DataGrid* g = m_reg->grid;
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->currentIndex()).center());
    frmDateNomKet* e = shown();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->windowTitle(), QStringLiteral("Vizualizare inregistrari"));
    EXPECT_FALSE(e->ctToolBar1->ButtonEnabled(frmDateNomKet::btnSalvare));
    for (int i : {0, 1, 2}) EXPECT_TRUE(e->txtDate[i]->isReadOnly()) << i;
    EXPECT_EQ(e->txtDate[3]->text(), QStringLiteral("~TA view"));
    // Read-only stops typing but not setText(), so the test can change the text itself and see the
    // reload bring the stored name back.
    e->txtDate[3]->setText(QStringLiteral("changed"));
    ASSERT_TRUE(ClickToolButton(e->ctToolBar1, frmDateNomKet::btnReincarc));
    EXPECT_EQ(e->txtDate[3]->text(), QStringLiteral("~TA view"));
    e->grab().save(galleryPath("frmDateNomKet_vizualizare.png"));
    QTest::keyClick(e, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(editorGone());
    // Closing with Escape stores nothing, so the altered name must not turn up in the table.
    EXPECT_EQ(rows(QStringLiteral("changed")), 0);
}

} // namespace
} // namespace kalvor::test
