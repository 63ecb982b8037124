// The breakdown entry dialog opened from the register as a user opens it:
// what an immediate save stores, the unit's current name, the empty date,
// numbers and times that are none refused, the reload of an add, the unit
// search and its cancel, and a save that fails.
#include "technical/avarii.h"
#include "technical/frmAvarii.h"
#include "technical/frmDateAvarii.h"

#include "masterdata/frmCautaAbonat.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dropdate.h"
#include "platform/ui/timeedit.h"
#include "platform/ui/toolbar.h"
#include "tests/common/cellshot.h"
#include "tests/technical/technicalfixture.h"

#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace kalvor::test
{
namespace
{

using namespace kalvor::technical;

class DateAvarii : public TechnicalWindow<frmAvarii>
{
protected:
    frmDateAvarii* openDialog(int button)
    {
        press(m_form->ctToolBar1, button);
        frmDateAvarii* d = topLevel<frmDateAvarii>();
        EXPECT_NE(d, nullptr);
        if (d) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
        }
        return d;
    }
    // The register's current row.
    Variant current(const char* column) const
    {
        return m_form->DataControl->Recordset()(QString::fromLatin1(column)).Value();
    }
    static int Today() { return ui::DayNumberOf(2026, 11, 15); }
};

TEST_F(DateAvarii, AnImmediateAddStoresZerosTodayAndNullTimes)
{
    frmAvarii* f = open();
    const long rows = f->DataControl->Recordset().RecordCount();
    frmDateAvarii* d = openDialog(frmAvarii::btnAdauga);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Adauga inregistrare noua"));
    EXPECT_EQ(d->cmbData->Value(), Today());
    EXPECT_EQ(d->cTime[0]->Text(), QStringLiteral("__:__"));
    EXPECT_EQ(d->cmbAgent->Text(), QString());
    ASSERT_EQ(d->cmbAgent->ListCount(), 8);
    EXPECT_EQ(d->cmbAgent->List(3), QStringLiteral("ACM+INC\nAgent Secundar"));
    for (QCheckBox* c : d->chkData)
        EXPECT_FALSE(c->isChecked());
    press(d->ctToolBar1, frmDateAvarii::btnSalvare);
    EXPECT_EQ(topLevel<frmDateAvarii>(), nullptr);
    // The saved row is the list's current row, the list not read again.
    EXPECT_EQ(f->DataControl->Recordset().RecordCount(), rows + 1);
    EXPECT_EQ(CLng(current("CodPT")), 0);
    EXPECT_EQ(CLng(current("NRBLOC")), 0);
    EXPECT_EQ(CLng(current("NRAPART")), 0);
    EXPECT_EQ(int(CDate(current("DataInreg")).serial), Today());
    for (const char* flag : {"incident", "Avarie", "Planificata", "ToatePT", "ToateCT"})
        EXPECT_FALSE(CBool(current(flag))) << flag;
    EXPECT_TRUE(current("Ora_Start").isNull());
    EXPECT_TRUE(current("Ora_Stop").isNull());
    EXPECT_EQ(Text(current("TIPAGENT")), QString());
    EXPECT_EQ(f->txtDate[0]->text(), QStringLiteral("15.11.2026"));
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(DateAvarii, TypedValuesAndTheReloadOfAnAdd)
{
    open();
    frmDateAvarii* d = openDialog(frmAvarii::btnAdauga);
    ASSERT_NE(d, nullptr);
    QTest::keyClicks(d->txtDate[2], QStringLiteral("12abc"));
    QTest::keyClicks(d->txtDate[3], QStringLiteral("abc"));
    QTest::keyClicks(d->txtBlocuri, QStringLiteral("A1, A2"));
    d->cTime[0]->setFocus();
    d->cTime[0]->setCursorPosition(0);
    QTest::keyClicks(d->cTime[0], QStringLiteral("0730"));
    QTest::mouseClick(d->chkData[1], Qt::LeftButton, {}, QPoint(4, 4));
    d->cmbAgent->setFocus();
    QTest::keyClick(d->cmbAgent, Qt::Key_Down);
    QTest::keyClick(d->cmbAgent, Qt::Key_Down);
    EXPECT_EQ(d->cmbAgent->Text(), QStringLiteral("INC"));
    // The reload of an add empties the six boxes only.
    press(d->ctToolBar1, frmDateAvarii::btnReincarc);
    EXPECT_EQ(d->txtDate[2]->text(), QString());
    EXPECT_EQ(d->txtBlocuri->toPlainText(), QString());
    EXPECT_EQ(d->cTime[0]->Text(), QStringLiteral("07:30"));
    EXPECT_TRUE(d->chkData[1]->isChecked());
    EXPECT_EQ(d->cmbAgent->Text(), QStringLiteral("INC"));
    QTest::keyClicks(d->txtDate[2], QStringLiteral("12"));
    QTest::keyClicks(d->txtDate[3], QStringLiteral("140"));
    press(d->ctToolBar1, frmDateAvarii::btnSalvare);
    EXPECT_EQ(CLng(current("NRBLOC")), 12);
    EXPECT_EQ(CLng(current("NRAPART")), 140);
    EXPECT_EQ(Text(current("Ora_Start")), QStringLiteral("07:30"));
    EXPECT_TRUE(current("Ora_Stop").isNull());
    EXPECT_TRUE(CBool(current("Avarie")));
    EXPECT_EQ(Text(current("TIPAGENT")), QStringLiteral("INC"));
    EXPECT_EQ(m_form->txtDate[6]->text(), QStringLiteral("Avarie"));
}

TEST_F(DateAvarii, LettersInANumberOrATimeThatDoesNotExistAreNamedAndNothingIsSaved)
{
    frmAvarii* f = open();
    const long rows = f->DataControl->Recordset().RecordCount();
    frmDateAvarii* d = openDialog(frmAvarii::btnAdauga);
    ASSERT_NE(d, nullptr);
    auto typeInto = [](QLineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        box->setCursorPosition(0);
        QTest::keyClicks(box, text);
    };
    const struct {
        QLineEdit* box;
        const char* typed;
        const char* message;
    } cases[] = {
        {d->txtDate[0], "abc", "Valoarea din caseta \"PT / CT\" nu este un numar intreg."},
        {d->txtDate[2], "12abc", "Valoarea din caseta \"Nr. blocuri afectate\" nu este un numar intreg."},
        {d->txtDate[3], "2,5", "Valoarea din caseta \"Nr. apartamente afectate\" nu este un numar intreg."},
        {d->cTime[0], "2599", "Ora din caseta \"de la ora\" nu este o ora valida."},
        {d->cTime[1], "12", "Ora din caseta \"pana la ora\" nu este o ora valida."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        typeInto(c.box, QString::fromLatin1(c.typed));
        boxes.clear();
        press(d->ctToolBar1, frmDateAvarii::btnSalvare);
        EXPECT_EQ(topLevel<frmDateAvarii>(), d);
        ASSERT_EQ(boxes.boxes().size(), 1);
        EXPECT_EQ(boxes.boxes()[0].text, QString::fromLatin1(c.message));
        EXPECT_EQ(QApplication::focusWidget(), c.box);
        EXPECT_EQ(f->DataControl->Recordset().RecordCount(), rows);
        typeInto(c.box, QString()); // emptied, the next case stands alone
    }
    // Set right, the next save stores what the boxes show.
    typeInto(d->txtDate[2], QStringLiteral("3"));
    typeInto(d->cTime[0], QStringLiteral("2359"));
    boxes.clear();
    press(d->ctToolBar1, frmDateAvarii::btnSalvare);
    EXPECT_EQ(topLevel<frmDateAvarii>(), nullptr);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_EQ(f->DataControl->Recordset().RecordCount(), rows + 1);
    EXPECT_EQ(CLng(current("NRBLOC")), 3);
    EXPECT_EQ(Text(current("Ora_Start")), QStringLiteral("23:59"));
}

TEST_F(DateAvarii, ARenamedUnitShowsAndSavesItsCurrentNameAndAnEmptyDateIsNull)
{
    frmAvarii* f = open();
    // The event stored under the unit's old name.
    ui::DataGrid* g = f->msGrid;
    int row = 0;
    for (int r = 1; r < g->Rows() && !row; ++r)
        if (g->TextMatrix(r, 8).startsWith(QStringLiteral("PT VECHI "))) row = r;
    ASSERT_GT(row, 0);
    g->SetRow(row);
    QApplication::processEvents();
    const int code = CLng(current("CodPT"));
    const QString name = Text(LocalDb.OpenRecordset(QStringLiteral("SELECT Denumire FROM NomPTCT WHERE Cod=%1").arg(code),
                                                    db::dbOpenSnapshot)(0).Value());
    ASSERT_FALSE(name.isEmpty());
    ASSERT_NE(name, Text(current("DenPT")));
    frmDateAvarii* d = openDialog(frmAvarii::btnModifica);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Modifica o inregistrare"));
    EXPECT_EQ(d->txtDate[0]->text(), QString::number(code));
    EXPECT_EQ(d->txtDate[1]->text(), name);
    EXPECT_EQ(d->cTime[0]->Text(), QStringLiteral("10:15"));
    EXPECT_EQ(d->cmbAgent->Text(), QStringLiteral("ACM"));
    // Emptied, the date is stored as Null and loads again as no date.
    d->cmbData->setFocus();
    d->cmbData->selectAll();
    QTest::keyClick(d->cmbData, Qt::Key_Delete);
    EXPECT_EQ(d->cmbData->Value(), ui::DateEdit::kEmpty);
    press(d->ctToolBar1, frmDateAvarii::btnSalvare);
    EXPECT_EQ(Text(current("DenPT")), name);
    EXPECT_TRUE(current("DataInreg").isNull());
    d = openDialog(frmAvarii::btnModifica);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->cmbData->Value(), -1);
    EXPECT_EQ(d->txtDate[1]->text(), name);
    d->close();
}

TEST_F(DateAvarii, TheUnitSearchFillsBothBoxesAndItsCancelEmptiesThem)
{
    open();
    frmDateAvarii* d = openDialog(frmAvarii::btnAdauga);
    ASSERT_NE(d, nullptr);
    QTest::mouseClick(d->cmdSelect, Qt::LeftButton);
    QApplication::processEvents();
    auto* search = topLevel<masterdata::frmCautaAbonat>();
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->TipAbonat, masterdata::abPTCT);
    EXPECT_EQ(search->TipText, masterdata::ttAvarii);
    ASSERT_GT(search->msGrid->Rows(), 2);
    search->msGrid->setFocus();
    QTest::keyClick(search->msGrid, Qt::Key_Down);
    QApplication::processEvents();
    const db::Recordset rs = search->DataControl->Recordset();
    EXPECT_FALSE(d->txtDate[0]->text().isEmpty());
    EXPECT_EQ(d->txtDate[0]->text(), Text(rs(QStringLiteral("Cod")).Value()));
    EXPECT_EQ(d->txtDate[1]->text(), Text(rs(QStringLiteral("Denumire")).Value()));
    QTest::mouseClick(search->cmdCancel, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(d->txtDate[0]->text(), QString());
    EXPECT_EQ(d->txtDate[1]->text(), QString());
    d->grab().save(GalleryPath("frmDateAvarii.png"));
    d->close();
}

TEST_F(DateAvarii, ACodeTypedByHandIsSavedWithItsUnitsName)
{
    frmAvarii* f = open();
    auto unit = [](const char* where) {
        db::Recordset rs = LocalDb.OpenRecordset(
            QStringLiteral("SELECT Cod, Denumire FROM NomPTCT WHERE ") + QString::fromLatin1(where) +
                QStringLiteral(" ORDER BY Cod"),
            db::dbOpenSnapshot);
        return std::pair{Text(rs(0).Value()), Text(rs(1).Value())};
    };
    const auto [plantCode, plantName] = unit("Denumire LIKE 'PT*'");
    const auto [boilerCode, boilerName] = unit("Denumire LIKE 'CT*'");
    ASSERT_FALSE(plantName.isEmpty());
    ASSERT_FALSE(boilerName.isEmpty());
    auto typeCode = [](frmDateAvarii* d, const QString& code) {
        d->txtDate[0]->setFocus();
        d->txtDate[0]->selectAll();
        QTest::keyClick(d->txtDate[0], Qt::Key_Delete);
        QTest::keyClicks(d->txtDate[0], code);
    };
    // Added: a code no unit has names none; the right one its unit.
    frmDateAvarii* d = openDialog(frmAvarii::btnAdauga);
    ASSERT_NE(d, nullptr);
    typeCode(d, QStringLiteral("99999"));
    EXPECT_EQ(d->txtDate[1]->text(), QString());
    typeCode(d, plantCode);
    EXPECT_EQ(d->txtDate[1]->text(), plantName);
    QTest::keyClicks(d->txtObservatii, QStringLiteral("COD TASTAT"));
    press(d->ctToolBar1, frmDateAvarii::btnSalvare);
    ASSERT_EQ(topLevel<frmDateAvarii>(), nullptr);
    EXPECT_EQ(Text(current("CodPT")), plantCode);
    EXPECT_EQ(Text(current("DenPT")), plantName);
    EXPECT_EQ(f->msGrid->TextMatrix(f->msGrid->Row(), 8), plantName);
    // Changed to another unit by its code: the name follows it.
    d = openDialog(frmAvarii::btnModifica);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->txtObservatii->toPlainText(), QStringLiteral("COD TASTAT"));
    typeCode(d, boilerCode);
    EXPECT_EQ(d->txtDate[1]->text(), boilerName);
    press(d->ctToolBar1, frmDateAvarii::btnSalvare);
    ASSERT_EQ(topLevel<frmDateAvarii>(), nullptr);
    EXPECT_EQ(Text(current("CodPT")), boilerCode);
    EXPECT_EQ(Text(current("DenPT")), boilerName);
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(DateAvarii, AFailedSaveIsReportedAndTheDialogStaysOpen)
{
    const test::ExpectErrorBoxes reported; // the failed save's box
    frmAvarii* f = open();
    const long rows = f->DataControl->Recordset().RecordCount();
    frmDateAvarii* d = openDialog(frmAvarii::btnAdauga);
    ASSERT_NE(d, nullptr);
    // The name does not fit its column.
    QTest::keyClicks(d->txtDate[1], QString(80, u'X'));
    press(d->ctToolBar1, frmDateAvarii::btnSalvare);
    EXPECT_EQ(topLevel<frmDateAvarii>(), d);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_TRUE(boxes.boxes().first().title.startsWith(QStringLiteral("Eroare!")));
    EXPECT_EQ(f->DataControl->Recordset().RecordCount(), rows);
    // The edit was cancelled: a corrected save lands once.
    boxes.clear();
    d->txtDate[1]->setText(QStringLiteral("PT 1"));
    press(d->ctToolBar1, frmDateAvarii::btnSalvare);
    EXPECT_EQ(topLevel<frmDateAvarii>(), nullptr);
    EXPECT_EQ(f->DataControl->Recordset().RecordCount(), rows + 1);
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

// A remark pasted with tabs: the list shows it whole, each tab a space, in
// a column no wider than the widest remark as drawn needs.
TEST_F(DateAvarii, TheListShowsWholeARemarkWithTabs)
{
    frmAvarii* f = open();
    ui::DataGrid* g = f->msGrid;
    const int col = AvariiGridColumn("OBSERVATII");
    const QString remark = QStringLiteral("CT 4\tvana\ttur\tinchisa\tazi\tremediata");
    frmDateAvarii* d = openDialog(frmAvarii::btnAdauga);
    ASSERT_NE(d, nullptr);
    QApplication::clipboard()->setText(remark);
    d->txtObservatii->setFocus();
    QTest::keyClick(d->txtObservatii, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(d->txtObservatii->toPlainText(), remark);
    press(d->ctToolBar1, frmDateAvarii::btnSalvare);
    EXPECT_EQ(topLevel<frmDateAvarii>(), nullptr);
    EXPECT_TRUE(boxes.boxes().isEmpty());

    int row = 0;
    const QFontMetrics fm(g->font());
    int needed = fm.horizontalAdvance(g->TextMatrix(0, col)) + 2 * ui::DataGrid::CellMargin;
    for (int r = 1; r < g->Rows(); ++r) {
        if (g->TextMatrix(r, col) == remark) row = r;
        needed = std::max(needed, fm.horizontalAdvance(DrawnText(g->TextMatrix(r, col))) +
                                      2 * ui::DataGrid::CellMargin + 1);
    }
    ASSERT_GT(row, 0);
    EXPECT_GE(g->columnWidth(col), fm.horizontalAdvance(DrawnText(remark)) + 2 * ui::DataGrid::CellMargin + 1);
    EXPECT_GE(g->columnWidth(col), needed);
    EXPECT_LE(g->columnWidth(col), needed + 1);
    EXPECT_TRUE(ShowsWhole(*g, g->model()->index(row - 1, col)));
}

// A breakdown saved with a remark longer than any in the list: the list's
// "Observatii" column shows it whole, after the add and after a change that
// makes it longer still.
TEST_F(DateAvarii, TheListShowsWholeTheLongerRemarkASaveWrote)
{
    frmAvarii* f = open();
    ui::DataGrid* g = f->msGrid;
    const int col = AvariiGridColumn("OBSERVATII");
    ASSERT_FALSE(g->ColHidden(col));
    const QFontMetrics fm(g->font());
    const auto room = [&](const QString& remark) { return fm.horizontalAdvance(remark) + 2 * ui::DataGrid::CellMargin + 1; };
    const auto listed = [&](const QString& remark) {
        for (int r = 1; r < g->Rows(); ++r)
            if (g->TextMatrix(r, col) == remark) return true;
        return false;
    };
    const QString remark = QStringLiteral("Conducta de tur fisurata pe 3 m in caminul CT 4, inlocuita de echipa");
    ASSERT_LT(g->columnWidth(col), room(remark));

    frmDateAvarii* d = openDialog(frmAvarii::btnAdauga);
    ASSERT_NE(d, nullptr);
    d->txtObservatii->setFocus();
    QTest::keyClicks(d->txtObservatii, remark);
    press(d->ctToolBar1, frmDateAvarii::btnSalvare);
    EXPECT_EQ(topLevel<frmDateAvarii>(), nullptr);
    EXPECT_TRUE(listed(remark));
    EXPECT_GE(g->columnWidth(col), room(remark));

    // The list stands on the saved breakdown: its change.
    d = openDialog(frmAvarii::btnModifica);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->txtObservatii->toPlainText(), remark);
    d->txtObservatii->setFocus();
    QTest::keyClick(d->txtObservatii, Qt::Key_End, Qt::ControlModifier);
    const QString more = QStringLiteral(", apoi verificata la presiunea de lucru");
    QTest::keyClicks(d->txtObservatii, more);
    press(d->ctToolBar1, frmDateAvarii::btnSalvare);
    EXPECT_EQ(topLevel<frmDateAvarii>(), nullptr);
    EXPECT_TRUE(listed(remark + more));
    EXPECT_GE(g->columnWidth(col), room(remark + more));
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

} // namespace
} // namespace kalvor::test
