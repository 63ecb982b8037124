// The operating data window on the demo: the month it opens on, the month
// check for a user who may edit and one who may only look, the views and
// their layout, and typing values as the billing department does.
#include "tests/production/productionfixture.h"

#include "app/modUtil.h"
#include "export/frmDatabaseExport.h"
#include "platform/sys/vbdate.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/listcontrol.h"
#include "platform/ui/toolbar.h"
#include "production/operatingdata.h"
#include "tests/common/handon.h"
#include "tests/common/screenstill.h"

#include <QDeadlineTimer>
#include <QLabel>
#include <QMouseEvent>

namespace kalvor::test
{
namespace
{

using namespace kalvor::production;

TEST_F(OperatingData, OpensOnThePreviousMonthAndDecemberInJanuary)
{
    frmOre* f = open();
    EXPECT_EQ(f->chosenMonth(), 11);
    EXPECT_EQ(f->chosenYear(), 2026);
    EXPECT_EQ(SelectedMonth, 11);
    EXPECT_EQ(SelectedYear, 2026);
    EXPECT_EQ(f->indexRS(), 0);
    EXPECT_EQ(f->lstMenu->ListCount(), 5);
    EXPECT_EQ(f->lstMenu->ItemText(4, 2), QStringLiteral("Coeficienti gaze CT"));
    EXPECT_TRUE(boxes.boxes().isEmpty()); // nothing is checked before a view is chosen
    f->close();
    settle();

    FixedClock january(QDate(2027, 1, 5));
    frmOre* g = open();
    EXPECT_EQ(g->chosenMonth(), 12);
    EXPECT_EQ(g->chosenYear(), 2026);
}

TEST_F(OperatingData, MissingMonthIsOfferedForInitialisationOnlyWithM2)
{
    const long valid = count(QStringLiteral("SELECT Count(*) FROM NomFacturare WHERE VALABIL=True"));
    {
        ASSERT_TRUE(Get_User(QStringLiteral("incasari"), QStringLiteral("chitanta")));
        frmOre* f = open();
        f->lstMenu_Click(0);
        ASSERT_EQ(boxes.boxes().size(), 1);
        const MessageBoxRequest& b = boxes.boxes()[0];
        EXPECT_EQ(b.title, QStringLiteral("Initializare luna"));
        EXPECT_EQ(b.text, QStringLiteral("Nu exista date pentru luna selectata:\nNoiembrie 2026"));
        EXPECT_EQ(b.buttonSet(), vbOKOnly);
        EXPECT_EQ(f->indexRS(), 0);
        EXPECT_EQ(MonthRowCount(LocalDb, kOperatingTable, 11, 2026), 0);
        f->close();
        settle();
    }
    boxes.clear();
    ASSERT_TRUE(Get_User(QStringLiteral("facturare"), QStringLiteral("factura")));
    frmOre* f = open();
    f->lstMenu_Click(0); // the default answer is No
    ASSERT_EQ(boxes.boxes().size(), 1);
    const MessageBoxRequest& b = boxes.boxes()[0];
    EXPECT_EQ(b.text, QStringLiteral("Nu exista date pentru luna selectata:\nNoiembrie 2026\n\n"
                                     "Doriti sa initializati o luna noua?"));
    EXPECT_EQ(b.buttonSet(), vbYesNo);
    EXPECT_EQ(b.defaultResult(), vbNo);
    EXPECT_FALSE(b.windowIcon.isNull()); // the window's own picture
    EXPECT_EQ(f->indexRS(), 0);
    EXPECT_EQ(MonthRowCount(LocalDb, kOperatingTable, 11, 2026), 0);

    boxes.answer(vbYes);
    f->lstMenu_Click(0);
    EXPECT_EQ(MonthRowCount(LocalDb, kOperatingTable, 11, 2026), valid);
    EXPECT_EQ(f->indexRS(), 1);
    EXPECT_EQ(f->lblData->text(), QStringLiteral("Noiembrie 2026"));
    EXPECT_EQ(f->grid->Editable(), ui::flexEDKbdMouse);
    EXPECT_EQ(f->DataControl->Recordset().RecordCount(), valid); // shown at once
}

TEST_F(OperatingData, ViewsShowOneValueColumnAndSectorRows)
{
    frmOre* f = open();
    choose(f, 10, 2026);
    f->lstMenu_Click(0);
    ASSERT_TRUE(boxes.boxes().isEmpty());
    ui::DataGrid* g = f->grid;
    EXPECT_EQ(f->lblNume->text(), QStringLiteral("ORE APA"));
    EXPECT_FALSE(f->lblTotal->isVisible());
    for (int c = 1; c < g->Cols(); ++c)
        EXPECT_EQ(g->ColHidden(c), c == 1 || c == 2 || c == 4 || c > 8) << c;
    EXPECT_TRUE(g->MergeCol(3) && g->MergeCol(4) && g->MergeCol(5) && !g->MergeCol(6));
    // A group row above every sector, in its colour.
    QStringList groups;
    int sectorOfFirstRow = 0;
    for (int r = 1; r < g->Rows(); ++r) {
        if (!g->IsSubtotal(r)) continue;
        groups << g->TextMatrix(r, 3);
        EXPECT_EQ(g->Cell(ui::flexcpBackColor, r, 3).value<QColor>(), QColor(138, 176, 232));
        if (r == 1) sectorOfFirstRow = g->TextMatrix(2, 3).toInt();
    }
    EXPECT_EQ(groups, (QStringList{"SECTOR 1", "SECTOR 2", "SECTOR 3", "SECTOR 4"}));
    EXPECT_EQ(sectorOfFirstRow, 1);
    snap(f, QStringLiteral("frmOre_view1_ore_apa"));

    f->lstMenu_Click(2);
    EXPECT_EQ(f->lblNume->text(), QStringLiteral("Mc GAZE CT"));
    EXPECT_TRUE(f->lblTotal->isVisible());
    double total = 0;
    int previous = 0;
    for (int r = 1; r < g->Rows(); ++r) {
        EXPECT_FALSE(g->IsSubtotal(r));
        EXPECT_TRUE(g->TextMatrix(r, 7).startsWith(u'C')) << g->TextMatrix(r, 7).toStdString();
        EXPECT_GT(g->TextMatrix(r, 13).toInt(), previous); // NR_CRT order
        previous = g->TextMatrix(r, 13).toInt();
        total += CDbl(g->ValueMatrix(r, 11));
    }
    EXPECT_GT(total, 0);
    EXPECT_EQ(f->lblTotal->text(), CStr(Variant(total)));
    for (int c = 8; c < g->Cols(); ++c)
        EXPECT_EQ(g->ColHidden(c), c != 11) << c;
    snap(f, QStringLiteral("frmOre_view3_gaze"));

    // The export dialog gets the rows shown.
    f->ctToolBar1->Click(2);
    settle();
    auto* exporter = host.findChild<frmDatabaseExport*>();
    ASSERT_NE(exporter, nullptr);
    EXPECT_EQ(exporter->oRsExport.RecordCount(), f->DataControl->Recordset().RecordCount());
    exporter->close();
    settle();

    // Changing the month reloads nothing until a view is chosen again.
    choose(f, 9, 2026);
    EXPECT_EQ(f->DataControl->RecordSource(), ViewSql(3, kOperatingTable, 10, 2026));
}

// Each value typed into its view's column: in range it is stored (either
// decimal separator), out of range or no number it beeps and the editor
// stays; the audit columns are stamped every time.
TEST_F(OperatingData, TypedValuesAreCheckedAndStamped)
{
    frmOre* f = open();
    choose(f, 10, 2026);
    struct Case {
        int entry; // of the views' list
        const char* text;
        bool accepted;
        double stored;
    } cases[] = {
        {0, "744", true, 744},        {0, "12,5", true, 12.5},   {1, "12.5", true, 12.5},
        {3, "99.99", true, 99.99},    {2, "999999", true, 999999}, {4, "1", true, 1},
        {0, "744.01", false, 0},      {0, "-1", false, 0},       {3, "100", false, 0},
        {4, "1.5", false, 0},         {0, "abc", false, 0},
    };
    const QString computer = ComputerName();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        f->lstMenu_Click(c.entry);
        ui::DataGrid* g = f->grid;
        const int col = ViewColumn(c.entry + 1);
        const int row = g->IsSubtotal(2) ? 3 : 2;
        const int cod = g->TextMatrix(row, 6).toInt();
        const QString column = g->TextMatrix(0, col);
        const Variant before = stored(column, cod, 10, 2026);
        LocalDb.Execute(QStringLiteral("UPDATE DateFacturare SET CALCULATOR='ALTUL', DATAOPERARE=Null "
                                       "WHERE COD_PT=%1 AND luna=10 AND an=2026").arg(cod));
        beeps.reset();
        ASSERT_TRUE(type(g, row, col, QString::fromLatin1(c.text)));
        EXPECT_EQ(beeps.count(), c.accepted ? 0 : 1);
        EXPECT_EQ(g->IsEditing(), !c.accepted);
        if (!c.accepted) escape(g);
        const Variant after = stored(column, cod, 10, 2026);
        if (c.accepted)
            EXPECT_DOUBLE_EQ(CDbl(after), c.stored);
        else
            EXPECT_DOUBLE_EQ(CDbl(after), CDbl(before));
        EXPECT_EQ(CStr(stored(QStringLiteral("CALCULATOR"), cod, 10, 2026)), computer);
        const Variant when = stored(QStringLiteral("DATAOPERARE"), cod, 10, 2026);
        ASSERT_FALSE(when.isNull());
        EXPECT_EQ(FormatText(when, QStringLiteral("dd.mm.yyyy hh:nn")), QStringLiteral("10.12.2026 09:41"));
    }
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

// A view chosen with the mouse puts the current cell on the first unit's
// value, so that the user types the figure straight away.
TEST_F(OperatingData, TypingAfterChoosingAViewLandsInItsValueColumn)
{
    frmOre* f = open();
    choose(f, 10, 2026);
    for (int entry : {0, 1, 2, 4}) {
        SCOPED_TRACE(entry);
        QTreeWidgetItem* item = f->lstMenu->topLevelItem(entry);
        QTest::mouseClick(f->lstMenu->viewport(), Qt::LeftButton, {}, f->lstMenu->visualItemRect(item).center());
        ui::DataGrid* g = f->grid;
        const int row = g->IsSubtotal(1) ? 2 : 1;
        EXPECT_EQ(g->Row(), row);
        EXPECT_EQ(g->Col(), ViewColumn(entry + 1));
        const int cod = g->TextMatrix(row, 6).toInt();
        g->setFocus();
        QTest::keyClicks(g, QStringLiteral("1"));
        ASSERT_TRUE(g->IsEditing());
        QTest::keyClick(g->indexWidget(g->currentIndex()), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_DOUBLE_EQ(CDbl(stored(g->TextMatrix(0, ViewColumn(entry + 1)), cod, 10, 2026)), 1);
    }
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

// A second entry clicked before the first one's view has loaded: the
// clicks are posted, so the second arrives while the first lets events run.
TEST_F(OperatingData, SecondEntryClickedWhileTheFirstLoadsShowsTheSecond)
{
    frmOre* f = open();
    choose(f, 10, 2026);
    const auto postClick = [f](int entry) {
        const QPoint at = f->lstMenu->visualItemRect(f->lstMenu->topLevelItem(entry)).center();
        for (const QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(
                f->lstMenu->viewport(),
                new QMouseEvent(t, at, f->lstMenu->viewport()->mapToGlobal(at), Qt::LeftButton,
                                t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier));
    };
    const struct {
        int first, second;
        const char* title;
    } cases[] = {{0, 2, "Mc GAZE CT"}, {2, 0, "ORE APA"}, {4, 1, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first * 10 + c.second);
        // The list as the last view left it, read by the user.
        QList<QRect> entries;
        for (const int entry : {c.first, c.second})
            entries << test::AroundPoint(f->lstMenu->viewport()->mapToGlobal(
                f->lstMenu->visualItemRect(f->lstMenu->topLevelItem(entry)).center()));
        test::WaitUntilStill(entries, ui::kReadingMs + 50);
        postClick(c.first);
        postClick(c.second);
        test::HandOnHeldInput();
        EXPECT_EQ(f->lstMenu->ListIndex(), c.second);
        EXPECT_EQ(f->indexRS(), c.second + 1);
        if (c.title) {
            EXPECT_EQ(f->lblNume->text(), QString::fromLatin1(c.title));
        }
        EXPECT_EQ(f->grid->Col(), ViewColumn(c.second + 1));
    }
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(OperatingData, EditingMovesDownAndKeepsTheGasTotal)
{
    frmOre* f = open();
    choose(f, 10, 2026);
    f->lstMenu_Click(2);
    ui::DataGrid* g = f->grid;
    const int last = g->Rows() - 1;
    ASSERT_GT(last, 2);
    ASSERT_TRUE(type(g, 1, 11, QStringLiteral("1000")));
    EXPECT_EQ(g->Row(), 2);
    EXPECT_FALSE(g->Cell(ui::flexcpBackColor, 1, 11).value<QColor>().isValid()); // highlight cleared
    double total = 0;
    for (int r = 1; r <= last; ++r)
        total += CDbl(g->ValueMatrix(r, 11));
    EXPECT_EQ(f->lblTotal->text(), CStr(Variant(total)));
    ASSERT_TRUE(type(g, last, 11, QStringLiteral("2000")));
    EXPECT_EQ(g->Row(), last);
    EXPECT_DOUBLE_EQ(CDbl(g->ValueMatrix(last, 11)), 2000);
    double again = 0;
    for (int r = 1; r <= last; ++r)
        again += CDbl(g->ValueMatrix(r, 11));
    EXPECT_NE(again, total);
    EXPECT_EQ(f->lblTotal->text(), CStr(Variant(again)));
    // An edit still open when a view is chosen is written first.
    g->SetRow(3);
    g->SetCol(11);
    g->edit(g->currentIndex());
    auto* editor = qobject_cast<QLineEdit*>(g->indexWidget(g->currentIndex()));
    ASSERT_NE(editor, nullptr);
    const int cod = g->TextMatrix(3, 6).toInt();
    editor->setText(QStringLiteral("4321"));
    f->lstMenu_Click(2);
    EXPECT_DOUBLE_EQ(CDbl(stored(QStringLiteral("MC_GAZE"), cod, 10, 2026)), 4321);

    // Columns before the values refuse the edit.
    g->SetColHidden(7, false);
    EXPECT_FALSE(type(g, 1, 7, QStringLiteral("CT NOU")));
}

TEST_F(OperatingData, UserWithoutM2SeesButCannotEdit)
{
    ASSERT_TRUE(Get_User(QStringLiteral("incasari"), QStringLiteral("chitanta")));
    frmOre* f = open();
    choose(f, 10, 2026);
    f->lstMenu_Click(0);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_EQ(f->indexRS(), 1);
    EXPECT_GT(f->DataControl->Recordset().RecordCount(), 0);
    EXPECT_EQ(f->grid->Editable(), ui::flexEDNone);
    const int row = f->grid->IsSubtotal(2) ? 3 : 2;
    const int cod = f->grid->TextMatrix(row, 6).toInt();
    const Variant before = stored(QStringLiteral("ORE_APA"), cod, 10, 2026);
    EXPECT_FALSE(type(f->grid, row, 8, QStringLiteral("1")));
    EXPECT_DOUBLE_EQ(CDbl(stored(QStringLiteral("ORE_APA"), cod, 10, 2026)), CDbl(before));
}

} // namespace
} // namespace kalvor::test
