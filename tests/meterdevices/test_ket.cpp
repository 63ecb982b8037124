// The connections register on the demo data: the panel of the current
// connection, the button states by right and rows, the find box's keys, the
// abolished rows, and deleting a connection with its operations.
#include "tests/meterdevices/ketfixture.h"

#include "platform/db/recordset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/datagridmodel.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/toolbar.h"
#include "tests/common/userinput.h"

#include <QCheckBox>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>

namespace kalvor::test
{
namespace
{

using meterdevices::frmKet;

class KetRegister : public KetFixture
{
};

TEST_F(KetRegister, PanelShowsTheCustomerOnlyForCustomerConnections)
{
    const int pt = firstPlant();
    const QString ptName = Text(Local(QStringLiteral("SELECT Denumire FROM NomPTCT WHERE cod=%1").arg(pt)));
    const int asoc = int(CDbl(Local(QStringLiteral("SELECT TOP 1 cod FROM NomAsoc ORDER BY cod"))));
    const QString asocName = Text(Local(QStringLiteral("SELECT denumire FROM NomAsoc WHERE cod=%1").arg(asoc)));
    const int priv = int(CDbl(Local(QStringLiteral("SELECT TOP 1 cod FROM NomPriv ORDER BY cod"))));
    const QString privName = Text(Local(QStringLiteral("SELECT denumire FROM NomPriv WHERE cod=%1").arg(priv)));
    ASSERT_GE(asoc, 5000000);
    ASSERT_LT(priv, 5000000);
    const struct Case {
        const char* name;
        Variant pt, mama;
        int nivel;
        QString ptShown, code, customer;
    } cases[] = {
        {"~TA level 2 with a code", pt, asoc, 2, ptName, {}, {}},
        {"~TB association", pt, asoc, 3, ptName, QString::number(asoc), asocName},
        {"~TC private", pt, priv, 3, ptName, QString::number(priv), privName},
        {"~TD no customer", pt, Variant::Null(), 3, ptName, {}, {}},
        {"~TE unknown customer", pt, 7777777, 3, ptName, QStringLiteral("7777777"), {}},
        {"~TF plant 0", 0, priv, 3, {}, QString::number(priv), privName},
        {"~TG plant Null", Variant::Null(), priv, 3, {}, QString::number(priv), privName},
    };
    for (const Case& c : cases) addConnection(QString::fromLatin1(c.name), c.pt, c.mama, c.nivel);
    frmKet* r = openRegister();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        find(QString::fromLatin1(c.name));
        ASSERT_EQ(current("Denumire"), QString::fromLatin1(c.name));
        EXPECT_EQ(r->lblTitlu->text(), QString::fromLatin1(c.name));
        EXPECT_EQ(r->lblBrans[0]->text(), c.ptShown);
        EXPECT_EQ(r->lblBrans[1]->text(), QStringLiteral("INC"));
        EXPECT_EQ(r->lblBrans[2]->text(), QStringLiteral("50"));
        EXPECT_EQ(r->lblBrans[3]->text(), c.code);
        EXPECT_EQ(r->lblBrans[4]->text(), c.customer);
        EXPECT_EQ(r->lblBrans[5]->text(), QString::number(c.nivel));
        EXPECT_FALSE(r->chkValabil->isChecked());
    }
}

TEST_F(KetRegister, ButtonsFollowTheRightTheListAndTheOperations)
{
    // The demo's last PT/CT has no connections; a connection of the first
    // PT/CT without operations and one with.
    const int empty = plantWithoutConnections();
    ASSERT_GT(empty, 0);
    const int pt = firstPlant();
    addConnection(QStringLiteral("~TA without operations"), pt, 0, 2);
    const int with = addConnection(QStringLiteral("~TB with operations"), pt, 0, 2);
    addOperation(with, QStringLiteral("KET"));

    struct Case {
        const char* user;
        const char* password;
        bool right;
    };
    for (const Case& u : {Case{"dispecer", "avarii", true}, Case{"facturare", "factura", false}}) {
        SCOPED_TRACE(u.user);
        login(QString::fromLatin1(u.user), QString::fromLatin1(u.password));
        frmKet* r = openRegister();
        auto states = [r] {
            QString s;
            for (int b = 1; b <= 4; ++b) s += r->ctToolBar1->ButtonEnabled(b) ? u'1' : u'0';
            s += u' ';
            for (int b = 1; b <= 3; ++b) s += r->ctToolBar2->ButtonEnabled(b) ? u'1' : u'0';
            return s;
        };
        choosePlant(empty);
        EXPECT_EQ(states(), u.right ? QStringLiteral("1000 000") : QStringLiteral("0000 000")) << "empty list";
        choosePlant(pt);
        find(QStringLiteral("~TA"));
        EXPECT_EQ(states(), u.right ? QStringLiteral("1111 100") : QStringLiteral("0000 000")) << "no operations";
        EXPECT_EQ(r->msDataGrid->Rows(), 1);
        find(QStringLiteral("~TB"));
        EXPECT_EQ(states(), u.right ? QStringLiteral("1111 111") : QStringLiteral("0000 000")) << "operations";
        EXPECT_EQ(r->msDataGrid->Rows(), 2);
        r->close();
        delete r;
        QApplication::processEvents();
    }
}

TEST_F(KetRegister, EmptyListAnswersModifyAndDeleteWithNotices)
{
    const int empty = plantWithoutConnections();
    frmKet* r = openRegister();
    choosePlant(empty);
    QTest::mouseDClick(r->grid->viewport(), Qt::LeftButton, {}, QPoint(20, 30));
    QApplication::processEvents();
    r->Toolbar1Click(frmKet::btnSterge);
    ASSERT_EQ(boxes.boxes().size(), 2);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Nu exista nici o inregistrare de modificat...!"));
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Modificare"));
    EXPECT_EQ(boxes.boxes()[0].style, vbOKOnly | vbExclamation);
    EXPECT_EQ(boxes.boxes()[0].caption(vbOK), QStringLiteral("OK"));
    EXPECT_EQ(boxes.boxes()[1].text, QStringLiteral("Nu exista nici o inregistrare de sters...!"));
    EXPECT_EQ(boxes.boxes()[1].title, QStringLiteral("Stergere"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ui::ExistingForm<meterdevices::frmDateNomKet>(), nullptr);
}

TEST_F(KetRegister, FindBoxKeysMoveWithinTheList)
{
    const int pt = firstPlant();
    for (const char* n : {"~TA", "~TB", "~TC"}) addConnection(QString::fromLatin1(n), pt, 0, 2);
    frmKet* r = openRegister();
    choosePlant(pt);
    const long rows = r->DataControl->Recordset().RecordCount();
    ASSERT_GE(rows, 5);
    auto key = [r](Qt::Key k) {
        QTest::keyClick(r->txtFind, k);
        QApplication::processEvents();
    };
    find(QStringLiteral("~tb")); // letter case aside
    EXPECT_EQ(current("Denumire"), QStringLiteral("~TB"));
    key(Qt::Key_End);
    EXPECT_TRUE(r->txtFind->text().isEmpty());
    const QString last = current("Denumire");
    key(Qt::Key_Down);
    EXPECT_EQ(current("Denumire"), last) << "Down past the end stays on the last";
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    key(Qt::Key_PageDown);
    EXPECT_TRUE(r->txtFind->text().isEmpty());
    EXPECT_EQ(current("Denumire"), last) << "Page Down near the end stops on the last";
    QTest::keyClicks(r->txtFind, QStringLiteral("x"));
    key(Qt::Key_Home);
    EXPECT_TRUE(r->txtFind->text().isEmpty());
    EXPECT_EQ(r->DataControl->Recordset().AbsolutePosition(), 0);
    // An unknown text moves nothing.
    find(QStringLiteral("~TC"));
    EXPECT_EQ(current("Denumire"), QStringLiteral("~TC"));
    QTest::keyClicks(r->txtFind, QStringLiteral("zzz"));
    QApplication::processEvents();
    EXPECT_EQ(current("Denumire"), QStringLiteral("~TC"));
    // Enter goes to the operations.
    r->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(r));
    r->txtFind->setFocus();
    key(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), r->msDataGrid);
}

TEST_F(KetRegister, PlantFilterAndAbolishedRows)
{
    const int pt = firstPlant();
    addConnection(QStringLiteral("~TA gone"), pt, 0, 2, true);
    addConnection(QStringLiteral("~TB in use"), pt, 0, 2, false);
    frmKet* r = openRegister();
    const long all = r->DataControl->Recordset().RecordCount();
    EXPECT_EQ(all, Count(QStringLiteral("SELECT Count(*) FROM NomBRANS")));
    choosePlant(pt);
    EXPECT_EQ(r->DataControl->Recordset().RecordCount(),
              Count(QStringLiteral("SELECT Count(*) FROM NomBRANS WHERE cod_pt=%1").arg(pt)));
    find(QStringLiteral("~TA"));
    const int gone = r->grid->Row();
    EXPECT_TRUE(r->chkValabil->isChecked());
    EXPECT_TRUE(r->grid->Cell(ui::flexcpFontStrikethru, gone, 0).toBool());
    EXPECT_TRUE(r->grid->Cell(ui::flexcpFontStrikethru, gone, 1).toBool());
    EXPECT_FALSE(r->grid->Cell(ui::flexcpFontStrikethru, gone, 2).toBool());
    EXPECT_EQ(r->grid->Cell(ui::flexcpForeColor, gone, 0).value<QColor>(), QColor(128, 128, 128));
    find(QStringLiteral("~TB"));
    EXPECT_FALSE(r->grid->Cell(ui::flexcpFontStrikethru, r->grid->Row(), 0).toBool());
    EXPECT_FALSE(r->chkValabil->isChecked());
    // The blank entry shows every connection again and empties the box.
    choosePlant(0);
    EXPECT_EQ(r->DataControl->Recordset().RecordCount(), all);
    EXPECT_TRUE(r->txtFind->text().isEmpty());
}

// A save that abolishes a connection strikes its row through; one that
// brings it back in force draws it as any other again.
TEST_F(KetRegister, ASaveStrikesOrRestoresTheAbolishedRow)
{
    const int pt = firstPlant();
    addConnection(QStringLiteral("~TA gone"), pt, 0, 2, true);
    addConnection(QStringLiteral("~TB in use"), pt, 0, 2, false);
    frmKet* r = openRegister();
    choosePlant(pt);
    const auto save = [r](bool abolished) {
        db::Recordset rs = r->DataControl->Recordset();
        rs.Edit();
        rs(QStringLiteral("anulat")).SetValue(Variant(abolished));
        rs.Update();
        ui::LetEventsRun();
    };
    const QColor normal = r->palette().color(QPalette::WindowText);
    const auto drawnNormal = [&](int row) {
        const QVariant fore = r->grid->Cell(ui::flexcpForeColor, row, 0);
        return !r->grid->Cell(ui::flexcpFontStrikethru, row, 0).toBool() &&
               !r->grid->Cell(ui::flexcpFontStrikethru, row, 1).toBool() &&
               (!fore.isValid() || fore.value<QColor>() == normal);
    };
    find(QStringLiteral("~TA"));
    int row = r->grid->Row();
    ASSERT_TRUE(r->grid->Cell(ui::flexcpFontStrikethru, row, 0).toBool());
    save(false);
    EXPECT_TRUE(drawnNormal(row));
    save(true);
    EXPECT_TRUE(r->grid->Cell(ui::flexcpFontStrikethru, row, 1).toBool());
    EXPECT_EQ(r->grid->Cell(ui::flexcpForeColor, row, 0).value<QColor>(), QColor(128, 128, 128));

    find(QStringLiteral("~TB"));
    row = r->grid->Row();
    ASSERT_TRUE(drawnNormal(row));
    save(true);
    EXPECT_TRUE(r->grid->Cell(ui::flexcpFontStrikethru, row, 0).toBool());
    save(false);
    EXPECT_TRUE(drawnNormal(row));
}

TEST_F(KetRegister, DeletingAConnectionTakesItsOperationsOrNothing)
{
    const int pt = firstPlant();
    const int cod = addConnection(QStringLiteral("~TA to delete"), pt, 0, 2);
    for (const char* k : {"KET", "DEM", "TTR"}) addOperation(cod, QString::fromLatin1(k));
    const QString ops = QStringLiteral("SELECT Count(*) FROM OperBRANS WHERE cod=%1").arg(cod);
    const QString conn = QStringLiteral("SELECT Count(*) FROM NomBRANS WHERE Cod=%1").arg(cod);
    frmKet* r = openRegister();
    choosePlant(pt);
    find(QStringLiteral("~TA"));
    ASSERT_EQ(r->CurrentCode(), cod);

    // "NU", the default, changes nothing.
    ASSERT_TRUE(ClickToolButton(r->ctToolBar1, frmKet::btnSterge));
    ASSERT_EQ(boxes.boxes().size(), 1);
    const MessageBoxRequest& q = boxes.boxes()[0];
    EXPECT_EQ(q.title, QStringLiteral("Stergere inregistrare"));
    EXPECT_EQ(q.text, QStringLiteral("Stergerea bransamentului : \n~TA to delete\n\ninseamna stergerea tuturor "
                                     "operatiilor inregistrate pentru acesta.\n\nSigur vrei sa stergi acesta "
                                     "inregistrare?"));
    EXPECT_EQ(q.style, vbYesNo | vbDefaultButton2 | vbQuestion);
    EXPECT_EQ(q.caption(vbYes), QStringLiteral("DA"));
    EXPECT_EQ(q.caption(vbNo), QStringLiteral("NU"));
    EXPECT_EQ(Count(ops), 3);
    EXPECT_EQ(Count(conn), 1);

    // The connection gone from under the register: its delete fails, and
    // the operations stay.
    LocalDb.Execute(QStringLiteral("DELETE * FROM NomBRANS WHERE Cod=%1").arg(cod));
    boxes.clear();
    boxes.answer(vbYes);
    ASSERT_TRUE(ClickToolButton(r->ctToolBar1, frmKet::btnSterge));
    EXPECT_GE(boxes.boxes().size(), 2);
    EXPECT_EQ(Count(ops), 3);

    // "DA" removes both.
    const int again = addConnection(QStringLiteral("~TB to delete"), pt, 0, 2);
    addOperation(again, QStringLiteral("KET"));
    choosePlant(0);
    choosePlant(pt);
    find(QStringLiteral("~TB"));
    ASSERT_EQ(r->CurrentCode(), again);
    boxes.clear();
    boxes.answer(vbYes);
    ASSERT_TRUE(ClickToolButton(r->ctToolBar1, frmKet::btnSterge));
    EXPECT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM OperBRANS WHERE cod=%1").arg(again)), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM NomBRANS WHERE Cod=%1").arg(again)), 0);
    EXPECT_NE(current("Denumire"), QStringLiteral("~TB to delete"));
}

TEST_F(KetRegister, DeletingAnOperationAsksFirst)
{
    const int pt = firstPlant();
    const int cod = addConnection(QStringLiteral("~TA ops"), pt, 0, 2);
    addOperation(cod, QStringLiteral("KET"));
    addOperation(cod, QStringLiteral("DEM"));
    frmKet* r = openRegister();
    choosePlant(pt);
    find(QStringLiteral("~TA"));
    ASSERT_EQ(r->msDataGrid->Rows(), 3);
    ASSERT_TRUE(ClickToolButton(r->ctToolBar2, frmKet::btnSterge));
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text,
              QStringLiteral("Stergere operatii inregistrate.\nSigur vrei sa stergi acesta inregistrare?"));
    EXPECT_EQ(r->msDataGrid->Rows(), 3);
    boxes.answer(vbYes);
    ASSERT_TRUE(ClickToolButton(r->ctToolBar2, frmKet::btnSterge));
    EXPECT_EQ(r->msDataGrid->Rows(), 2);
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM OperBRANS WHERE cod=%1").arg(cod)), 1);
    // The layout of the operations grid by position.
    for (int c : {0, 1, 5, 6, 9, 11, 13, 14}) EXPECT_TRUE(r->msDataGrid->ColHidden(c)) << c;
    // Narrower than the old screen's 2000 twips, so that the dates fit beside them.
    EXPECT_NEAR(r->msDataGrid->ColWidth(3), 1570, 15); // whole pixels
    EXPECT_NEAR(r->msDataGrid->ColWidth(8), 1380, 15); // its heading whole
    EXPECT_EQ(r->msDataGrid->ColFormat(8), QStringLiteral("dd.mm.yyyy"));
}

TEST_F(KetRegister, GalleryOnTheDemoData)
{
    frmKet* r = openRegister();
    find(Text(Local(QStringLiteral("SELECT TOP 1 Denumire FROM NomBRANS WHERE nivel=3 AND cod_mama>=5000000 "
                                   "ORDER BY Denumire"))));
    EXPECT_GT(r->msDataGrid->Rows(), 1);
    // The operations fit their frame, their dates read whole.
    QApplication::processEvents();
    EXPECT_EQ(r->msDataGrid->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(Unreadable(r, QStringLiteral("msDataGrid")), QStringList());
    // Serials of digits and of letters stand alike.
    QSet<int> aligned;
    QStringList serials;
    for (int row = 1; row < r->msDataGrid->Rows(); ++row) {
        const QModelIndex i = r->msDataGrid->model()->index(row - 1, 4);
        serials << i.data().toString();
        aligned << i.data(Qt::TextAlignmentRole).value<Qt::Alignment>().toInt();
    }
    EXPECT_TRUE(serials.join(u' ').contains(QRegularExpression(QStringLiteral("\\b\\d+\\b")))) << serials.join(u' ').toStdString();
    EXPECT_TRUE(serials.join(u' ').contains(QRegularExpression(QStringLiteral("[A-Z]\\d")))) << serials.join(u' ').toStdString();
    EXPECT_EQ(aligned.size(), 1);
    r->grab().save(galleryPath("frmKet.png"));
}

} // namespace
} // namespace kalvor::test
