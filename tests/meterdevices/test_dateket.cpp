// The device-operation editor over the register: what a save at once
// writes, DN as typed, the model list by kind, the save that fails, the
// view mode and "&Reincarc".
#include "tests/meterdevices/ketfixture.h"

#include "meterdevices/frmDateKet.h"
#include "platform/sys/clock.h"
#include "platform/sys/vbdate.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/toolbar.h"
#include "tests/common/userinput.h"

#include <QCheckBox>

namespace kalvor::test
{
namespace
{

using meterdevices::frmDateKet;
using meterdevices::frmKet;

// Works the operation editor from the register's second tool bar and then reads OperBRANS to see
// what a save stored. The tests start from connection(), which makes a connection and leaves the
// register standing on it. From there editor() clicks a button and returns the window that opens,
// save() clicks its save button, and gone() flushes the closing window and tells whether it is
// still there. op() reads the newest matching row, so it belongs after the save it checks.
// Recorded message boxes pile up over a test, so steps that count them again must clear them
// first.
class KetOperation : public KetFixture
{
protected:
    // The register on a connection of the tests' own, with `ops` operations.
    int connection(int ops)
    {
        const int cod = addConnection(QStringLiteral("~TA device"), firstPlant(), 0, 2);
        // The rows go in before openRegister(), so the register finds them when it loads. With ops
        // = 1 the only row is a KET; with ops = 2 a DEM follows it.
        for (int i = 0; i < ops; ++i) addOperation(cod, i == 0 ? QStringLiteral("KET") : QStringLiteral("DEM"));
        openRegister();
        choosePlant(firstPlant());
        find(QStringLiteral("~TA device"));
        EXPECT_EQ(m_reg->CurrentCode(), cod);
        return cod;
    }
    frmDateKet* editor(int button)
    {
        // The result is dropped on purpose: the call is here to destroy a window closed earlier,
        // which shown() could otherwise return in place of the new one.
        gone();
        EXPECT_TRUE(ClickToolButton(m_reg->ctToolBar2, button));
        return shown();
    }
    static bool gone()
    {
        QApplication::processEvents();
        // processEvents() does not carry out deferred deletes, so they are sent by hand, the null
        // receiver meaning all objects. Without this a closed window could still be found below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return ui::ExistingForm<frmDateKet>() == nullptr;
    }
    static frmDateKet* shown()
    {
        frmDateKet* e = ui::ExistingForm<frmDateKet>();
        // A function that returns a value cannot use ASSERT, so a missing window is only recorded
        // here and null goes back. The caller has to test the pointer before using it.
        EXPECT_NE(e, nullptr);
        if (e) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(e));
        }
        QApplication::processEvents();
        return e;
    }
    static void save(frmDateKet* e)
    {
        // A failed ASSERT leaves this helper only. The calling test runs on, so it has to check
        // the outcome of the save itself.
        ASSERT_TRUE(ClickToolButton(e->ctToolBar1, frmDateKet::btnSalvare));
        QApplication::processEvents();
    }
    static Variant op(int cod, const char* field, const QString& where = QStringLiteral("True"))
    {
        // ID DESC puts the latest row first, and the default True gives the AND a right side when
        // no condition is passed. The field and the condition enter the SQL as they stand, so
        // quotes belong to the caller.
        return Local(QStringLiteral("SELECT TOP 1 %1 FROM OperBRANS WHERE cod=%2 AND %3 ORDER BY ID DESC")
                         .arg(QString::fromLatin1(field))
                         .arg(cod)
                         .arg(where));
    }
    static QStringList models(frmDateKet* e)
    {
        QStringList out;
        for (int i = 0; i < e->cmbDate[1]->count(); ++i) out << e->cmbDate[1]->itemText(i);
        return out;
    }
};

TEST_F(KetOperation, SavingAtOnceWritesAnEmptyOperationOfTheConnection)
{
    // Fixed before the register and the editor open, so that the day written to Data can be
    // compared with 15 November 2026 below, whatever day the test runs on.
    FixedClock clock(QDate(2026, 11, 15));
    const int cod = connection(1);
    // Another row's date left as a day of 1899.
    LocalDb.Execute(QStringLiteral("UPDATE OperBRANS SET bvdata=#12/30/1899# WHERE cod=%1").arg(cod));
    frmDateKet* e = editor(frmKet::btnAdauga);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->windowTitle(), QStringLiteral("Adauga o noua operatie"));
    EXPECT_EQ(e->txtData[0]->Text(), QStringLiteral("__.__.____"));
    save(e);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_TRUE(gone());
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM OperBRANS WHERE cod=%1").arg(cod)), 2);
    // QString counts a null and an empty string as equal, so this loop does not tell the two
    // apart. The dates below are tested for Null itself.
    for (const char* f : {"Tip", "model", "um", "serie", "MONTATOR", "OBSERVATII", "bvserie"})
        EXPECT_EQ(Text(op(cod, f)), QString()) << f;
    EXPECT_EQ(CDbl(op(cod, "DN")), 0);
    EXPECT_TRUE(op(cod, "DATA_MONTARE").isNull());
    EXPECT_TRUE(op(cod, "bvdata").isNull());
    // The cast to int drops any time of day from the serial, so only the day is compared.
    EXPECT_EQ(int(CDate(op(cod, "Data")).serial), ui::DayNumberOf(2026, 11, 15));
    EXPECT_FALSE(CBool(op(cod, "anulat")));
    // The count covers the older row too, so the save must also have cleared the 1899 date planted
    // there. Year() of a Null is Null, which the condition does not match.
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM OperBRANS WHERE Year(bvdata)=1899")), 0);
    // The grid counts one row more than there are operations: the old one and the new one give 3.
    EXPECT_EQ(m_reg->msDataGrid->Rows(), 3);
    EXPECT_TRUE(m_reg->ctToolBar2->ButtonEnabled(frmKet::btnSterge));
}

TEST_F(KetOperation, TheFirstOperationCanBeModifiedAndDeletedAtOnce)
{
    const int cod = connection(0);
    EXPECT_FALSE(m_reg->ctToolBar2->ButtonEnabled(frmKet::btnModifica));
    frmDateKet* e = editor(frmKet::btnAdauga);
    ASSERT_NE(e, nullptr);
    e->txtDate[0]->setFocus();
    QTest::keyClicks(e->txtDate[0], QStringLiteral("S-FIRST"));
    save(e);
    ASSERT_TRUE(gone());
    // Without moving to another connection: "&Modifica" opens the new operation...
    EXPECT_TRUE(m_reg->ctToolBar2->ButtonEnabled(frmKet::btnModifica));
    EXPECT_TRUE(m_reg->ctToolBar2->ButtonEnabled(frmKet::btnSterge));
    e = editor(frmKet::btnModifica);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->windowTitle(), QStringLiteral("Modifica o operatie existenta"));
    EXPECT_EQ(e->txtDate[0]->text(), QStringLiteral("S-FIRST"));
    ASSERT_TRUE(ClickToolButton(e->ctToolBar1, frmDateKet::btnIesire));
    ASSERT_TRUE(gone());
    // ... and "&Sterge" deletes it, after which only "&Adauga" is left.
    boxes.answer(vbYes);
    // The question comes up while the click is being handled, so its answer has to be set
    // beforehand.
    ASSERT_TRUE(ClickToolButton(m_reg->ctToolBar2, frmKet::btnSterge));
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Stergere inregistrare"));
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM OperBRANS WHERE cod=%1").arg(cod)), 0);
    EXPECT_TRUE(m_reg->ctToolBar2->ButtonEnabled(frmKet::btnAdauga));
    EXPECT_FALSE(m_reg->ctToolBar2->ButtonEnabled(frmKet::btnModifica));
}

TEST_F(KetOperation, DnIsANumberOrNothingIsWritten)
{
    const int cod = connection(0);
    // A comma and a point both give 1.5, and an empty box is stored as 0 and not refused.
    const struct {
        const char* typed;
        double stored;
    } cases[] = {{"1,5", 1.5}, {"1.5", 1.5}, {"", 0}};
    for (const auto& c : cases) {
        frmDateKet* e = editor(frmKet::btnAdauga);
        ASSERT_NE(e, nullptr);
        // The typed text with a # after it goes into the bvserie box as a key to find the row
        // again: "1,5#", "1.5#" and, for the empty case, "#", which is still not blank.
        e->txtDate[4]->setText(QString::fromLatin1(c.typed) + QStringLiteral("#"));
        e->txtDate[1]->setText(QString::fromLatin1(c.typed));
        save(e);
        EXPECT_EQ(CDbl(op(cod, "DN", QStringLiteral("bvserie='%1#'").arg(QString::fromLatin1(c.typed)))), c.stored)
            << c.typed;
    }
    const long before = Count(QStringLiteral("SELECT Count(*) FROM OperBRANS"));
    frmDateKet* e = editor(frmKet::btnAdauga);
    e->txtDate[0]->setText(QStringLiteral("S123"));
    e->txtDate[1]->setText(QStringLiteral("abc"));
    boxes.clear();
    save(e);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Valoarea din caseta \"Dn\" nu este un numar."));
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Eroare"));
    // A refused save leaves the window open with its input, which is why e may still be read on
    // the next line.
    EXPECT_FALSE(gone());
    EXPECT_EQ(e->txtDate[0]->text(), QStringLiteral("S123"));
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM OperBRANS")), before);
}

// 300 characters typed into a box: a text box (the model's too) stops at its
// column's size and the save stores what it shows; letters in "Dn" are
// refused, and once put right the same window saves.
TEST_F(KetOperation, ThreeHundredTypedCharactersAreCutToTheColumnOrRefused)
{
    const int cod = connection(0);
    // The last number is both the limit and the switch: 30 for serie means that 300 typed letters
    // are stored as the first 30, while 0 for DN sends the case down the refusal branch.
    const struct {
        int box; // -1: the model's box
        const char* column;
        char typed;
        int kept; // 0: refused
    } cases[] = {
        {0, "serie", 's', 30}, {2, "MONTATOR", 'm', 50}, {3, "OBSERVATII", 'o', 255},
        {4, "bvserie", 'b', 30}, {-1, "model", 'k', 40},   {1, "DN", 'x', 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        frmDateKet* e = editor(frmKet::btnAdauga);
        ASSERT_NE(e, nullptr);
        // The sign is tested before the cast, because -1 turned into a size_t would index far
        // outside the array.
        QLineEdit* box = c.box < 0 ? e->cmbDate[1]->lineEdit() : e->txtDate[std::size_t(c.box)];
        ASSERT_NE(box, nullptr);
        box->setFocus();
        const QString typed(300, QLatin1Char(c.typed));
        QTest::keyClicks(box, typed);
        // Counted afresh in each round, since the earlier rounds have added rows: by the DN case,
        // the last one, five are there.
        const long before = Count(QStringLiteral("SELECT Count(*) FROM OperBRANS WHERE cod=%1").arg(cod));
        boxes.clear();
        save(e);
        if (c.kept) {
            EXPECT_TRUE(boxes.boxes().isEmpty());
            EXPECT_TRUE(gone());
            EXPECT_EQ(Text(op(cod, c.column)), typed.left(c.kept));
            continue;
        }
        ASSERT_EQ(boxes.boxes().size(), 1);
        EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Eroare"));
        EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Valoarea din caseta \"Dn\" nu este un numar."));
        EXPECT_FALSE(gone());
        EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM OperBRANS WHERE cod=%1").arg(cod)), before);
        // Put right, the same window saves.
        box->setFocus();
        // Selecting everything makes "65" replace the refused letters; otherwise it would be typed
        // in among them.
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("65"));
        boxes.clear();
        save(e);
        EXPECT_TRUE(boxes.boxes().isEmpty());
        EXPECT_TRUE(gone());
        EXPECT_EQ(CDbl(op(cod, "DN")), 65);
    }
}

TEST_F(KetOperation, ModelListFollowsTheKind)
{
    connection(0);
    frmDateKet* e = editor(frmKet::btnAdauga);
    ASSERT_NE(e, nullptr);
    e->cmbDate[0]->SetListIndex(0); // KET
    QStringList expected{QString()};
    db::Recordset rs = LocalDb.OpenRecordset(QStringLiteral("SELECT Denumire FROM TipBRANS WHERE Tip='KET'"),
                                             db::dbOpenSnapshot);
    for (; !rs.IsEOF(); rs.MoveNext()) expected << Text(rs(0).Value());
    rs.Close();
    // The sort starts at the second entry, so the empty one stays at the head of the expected
    // list.
    std::sort(expected.begin() + 1, expected.end());
    // More than two entries means at least two models beside the empty one; with fewer, the
    // comparison would say nothing about their order.
    ASSERT_GT(expected.size(), 2);
    EXPECT_EQ(models(e), expected);
    EXPECT_EQ(e->cmbDate[1]->currentText(), QString());
    EXPECT_TRUE(boxes.boxes().isEmpty());

    // A kind the catalogue lacks keeps the list and says so.
    LocalDb.Execute(QStringLiteral("UPDATE TipBRANS SET Tip='TTX' WHERE Tip='TTR'"));
    e->cmbDate[1]->setEditText(QStringLiteral("typed"));
    e->cmbDate[0]->SetListIndex(2); // TTR
    // The kind gets its name back before the first ASSERT, so a failing check cannot leave the
    // catalogue changed.
    LocalDb.Execute(QStringLiteral("UPDATE TipBRANS SET Tip='TTR' WHERE Tip='TTX'"));
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Nu exista date pentru tipul aparatelor...!"));
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Incarca date"));
    EXPECT_EQ(boxes.boxes()[0].style, vbOKOnly | vbExclamation);
    // The failed choice leaves the KET models in the list, but the text typed into the model box
    // is emptied.
    EXPECT_EQ(models(e), expected);
    EXPECT_EQ(e->cmbDate[1]->currentText(), QString());

    // The chosen model, kind and unit are written as the boxes show them.
    e->cmbDate[0]->SetListIndex(1); // DEM
    // Entry 0 is the empty one, so 1 is the first real DEM model. Its text is read before the
    // save, because the window closes with it.
    e->cmbDate[1]->SetListIndex(1);
    const QString model = e->cmbDate[1]->currentText();
    e->cmbDate[2]->SetListIndex(2);
    e->txtData[0]->SetText(QStringLiteral("01.02.2024"));
    e->chkData[0]->setChecked(true);
    save(e);
    const int cod = m_reg->CurrentCode();
    EXPECT_EQ(Text(op(cod, "Tip")), QStringLiteral("DEM"));
    EXPECT_EQ(Text(op(cod, "model")), model);
    EXPECT_EQ(Text(op(cod, "um")), QStringLiteral("GCAL"));
    // "01.02.2024" is read day first, as 1 February; a month-first reading would give 2 January
    // and fail here.
    EXPECT_EQ(int(CDate(op(cod, "DATA_MONTARE")).serial), ui::DayNumberOf(2024, 2, 1));
    EXPECT_TRUE(CBool(op(cod, "anulat")));
}

TEST_F(KetOperation, ModifyReloadsAndViewModeOnlyShows)
{
    const int cod = connection(1);
    frmDateKet* e = editor(frmKet::btnModifica);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->windowTitle(), QStringLiteral("Modifica o operatie existenta"));
    EXPECT_EQ(e->cmbDate[0]->Text(), QStringLiteral("KET"));
    EXPECT_EQ(e->cmbDate[1]->currentText(), QStringLiteral("TEST"));
    EXPECT_EQ(e->cmbDate[1]->count(), 0) << "no list until a kind is chosen";
    EXPECT_EQ(e->txtDate[0]->text(), QStringLiteral("KET1"));
    EXPECT_EQ(e->txtData[0]->Value(), ui::DayNumberOf(2020, 3, 1));
    e->txtDate[0]->setText(QStringLiteral("changed"));
    ASSERT_TRUE(ClickToolButton(e->ctToolBar1, frmDateKet::btnReincarc));
    EXPECT_EQ(e->txtDate[0]->text(), QStringLiteral("KET1"));
    e->txtDate[2]->setText(QStringLiteral("MONTATOR NOU"));
    save(e);
    EXPECT_TRUE(gone());
    EXPECT_EQ(Text(op(cod, "MONTATOR")), QStringLiteral("MONTATOR NOU"));
    EXPECT_EQ(m_reg->CurrentCode(), cod);
    // Still one row: saving from "&Modifica" changes the operation in place and adds none.
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM OperBRANS WHERE cod=%1").arg(cod)), 1);

    // Reload in add mode empties the boxes and keeps the check box.
    e = editor(frmKet::btnAdauga);
    e->txtDate[0]->setText(QStringLiteral("x"));
    e->chkData[0]->setChecked(true);
    ASSERT_TRUE(ClickToolButton(e->ctToolBar1, frmDateKet::btnReincarc));
    EXPECT_TRUE(e->txtDate[0]->text().isEmpty());
    EXPECT_TRUE(e->chkData[0]->isChecked());
    e->grab().save(galleryPath("frmDateKet.png"));
    e->close();
    gone();

    // Without the right: a double-click shows the operation, locked.
    login(QStringLiteral("facturare"), QStringLiteral("factura"));
    m_reg->close();
    // The open register was built under the former user, so it is destroyed and opened again after
    // the login. Closing alone need not delete it.
    delete m_reg.data();
    openRegister();
    choosePlant(firstPlant());
    find(QStringLiteral("~TA device"));
    ui::DataGrid* g = m_reg->msDataGrid;
    ASSERT_EQ(g->Rows(), 2);
    // Mouse events of an item view go to its viewport, not to the view. Model row 0 is the
    // operation itself, although Rows() gives 2 for it.
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 2)).center());
    e = shown();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->windowTitle(), QStringLiteral("Vizualizare inregistrari"));
    EXPECT_FALSE(e->ctToolBar1->ButtonEnabled(frmDateKet::btnSalvare));
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(e->txtDate[i]->isReadOnly()) << i;
    EXPECT_EQ(e->txtDate[2]->text(), QStringLiteral("MONTATOR NOU"));
}

} // namespace
} // namespace kalvor::test
