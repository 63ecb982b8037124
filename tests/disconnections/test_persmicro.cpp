// The disconnected-person search on the demo: names beginning with the text
// as typed, each row's own dossier in the panel, and the search box's keys.
#include "disconnections/frmPersMicro.h"
#include "tests/disconnections/dcfixture.h"

#include "app/modDB.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kalvor::test
{
namespace
{

using namespace kalvor::disconnections;

TEST(PersonSearch, TheTextGoesInAsTyped)
{
    EXPECT_EQ(PersonSearchSql(QStringLiteral("O'B*")),
              QStringLiteral("SELECT Microcentrale.cod,Microcentrale.nrinreg,Microcentrale.Nume,Microcentrale.Bloc,"
                             "Microcentrale.scara AS Sc,Microcentrale.apart AS Ap,Nomasoc.denumire as Asociatia FROM "
                             "Microcentrale,Nomasoc WHERE Microcentrale.cod=Nomasoc.cod AND Microcentrale.Nume LIKE "
                             "'O''B[*]*' "));
}

class Persons : public DisconnectionsDemo
{
protected:
    void SetUp() override { ASSERT_TRUE(Get_User(QStringLiteral("admin"), QStringLiteral("kalvor"))); }
    void TearDown() override { closeForm(m_form); }
    frmPersMicro* search(const QString& text)
    {
        if (!m_form) open(m_form);
        m_form->txtFind->setFocus();
        m_form->txtFind->setText(text);
        QTest::keyClick(m_form->txtFind, Qt::Key_Return);
        return m_form;
    }
    static long Matches(const QString& like)
    {
        return CLng(Local(QStringLiteral("SELECT Count(*) FROM Microcentrale INNER JOIN NomAsoc ON NomAsoc.Cod = "
                                         "Microcentrale.cod WHERE Microcentrale.nume LIKE ") + like));
    }
    QPointer<frmPersMicro> m_form;
};

TEST_F(Persons, ALetterListsEveryNameBeginningWithIt)
{
    frmPersMicro* f = search(QStringLiteral("b"));
    EXPECT_EQ(f->msGrid->Rows() - 1, Matches(QStringLiteral("'B*'")));
    EXPECT_TRUE(f->msGrid->ColHidden(0));
    EXPECT_TRUE(f->msGrid->ColHidden(1));
    EXPECT_EQ(f->msGrid->TextMatrix(0, 2).toLower(), QStringLiteral("nume"));
    EXPECT_EQ(f->txtFind->selectedText(), QStringLiteral("b"));
    EXPECT_TRUE(f->lblPersoana->text().startsWith(u'B'));
    f->grab().save(GalleryPath("frmPersMicro.png"));
    // Typed wildcards and quotes find nothing rather than everything or an error.
    for (const char* t : {"*", "B'", "?"}) {
        search(QString::fromLatin1(t));
        EXPECT_EQ(f->msGrid->Rows(), 1) << t;
        EXPECT_TRUE(f->lblPersoana->text().isEmpty()) << t;
    }
    EXPECT_TRUE(boxes.boxes().isEmpty());
    // An empty box.
    search(QString());
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Nu ati introdus numele persoanei"));
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Eroare"));
}

TEST_F(Persons, EachRowShowsItsOwnDossier)
{
    // Two tenants of one association with one name.
    db::Recordset twins = LocalDb.OpenRecordset(
        QStringLiteral("SELECT cod, nume FROM Microcentrale WHERE cod IN (SELECT Cod FROM NomAsoc) GROUP BY cod, nume "
                       "HAVING Count(*) > 1"),
        db::dbOpenSnapshot);
    ASSERT_FALSE(twins.IsEOF());
    const QString cod = Text(twins(0).Value()), name = Text(twins(1).Value());
    frmPersMicro* f = search(name);
    const QStringList dossiers = Column(QStringLiteral("SELECT dosar_nr FROM Microcentrale WHERE cod=") + cod +
                                        QStringLiteral(" AND nume=") + JetQuote(name));
    QStringList seen;
    for (int i = 0; i < f->msGrid->Rows() - 1; ++i) {
        if (f->DataControl->Recordset()(QStringLiteral("cod")).Value().isNull()) break;
        if (Text(f->DataControl->Recordset()(QStringLiteral("cod")).Value()) == cod) seen << f->lblDate[2]->text();
        QTest::keyClick(f->txtFind, Qt::Key_Down);
    }
    seen.sort();
    QStringList expected = dossiers;
    expected.sort();
    EXPECT_EQ(seen, expected);

    // Social with the zone unknown; a dossier without a registration number is not found again.
    const QString dosar = dossiers.front();
    LocalDb.Execute(QStringLiteral("UPDATE Microcentrale SET Social=True, ZonaUnitara=Null WHERE dosar_nr=") + dosar);
    QTest::keyClick(f->txtFind, Qt::Key_Home);
    for (int i = 0; i < 10 && f->lblDate[2]->text() != dosar; ++i) QTest::keyClick(f->txtFind, Qt::Key_Down);
    search(name);
    for (int i = 0; i < 10 && f->lblDate[2]->text() != dosar; ++i) QTest::keyClick(f->txtFind, Qt::Key_Down);
    ASSERT_EQ(f->lblDate[2]->text(), dosar);
    EXPECT_EQ(f->lblDate[12]->text(), QStringLiteral("Debransare sociala (fara microcentrala)"));
    EXPECT_EQ(f->lblDate[13]->text(), QString());
    EXPECT_EQ(f->lblDate[11]->text(), cod);
    EXPECT_EQ(f->lblDate[10]->text(), Text(Local(QStringLiteral("SELECT Denumire FROM NomAsoc WHERE Cod=") + cod)));
    LocalDb.Execute(QStringLiteral("UPDATE Microcentrale SET nrinreg=Null WHERE dosar_nr=") + dosar);
    search(name);
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(f->txtFind, Qt::Key_Down);
        EXPECT_NE(f->lblDate[2]->text(), dosar);
    }
}

TEST_F(Persons, TheSearchBoxKeys)
{
    frmPersMicro* f = search(QStringLiteral("a"));
    const int n = f->msGrid->Rows() - 1;
    ASSERT_GT(n, 20);
    struct Key {
        Qt::Key key;
        int row; // -1: the last
        bool emptied;
    };
    const Key keys[] = {
        {Qt::Key_Down, 2, false},     {Qt::Key_Up, 1, false},      {Qt::Key_Up, 1, false},
        {Qt::Key_PageDown, 16, true}, {Qt::Key_PageUp, 1, true},   {Qt::Key_End, -1, true},
        {Qt::Key_Down, -1, false},    {Qt::Key_PageDown, -1, true}, {Qt::Key_Home, 1, true},
    };
    for (const Key& k : keys) {
        SCOPED_TRACE(int(k.key));
        f->txtFind->setText(QStringLiteral("a"));
        QTest::keyClick(f->txtFind, k.key);
        EXPECT_EQ(f->msGrid->Row(), k.row < 0 ? n : k.row);
        EXPECT_EQ(f->txtFind->text().isEmpty(), k.emptied);
    }
    QTest::keyClick(f->txtFind, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(m_form && m_form->isVisible());
}

} // namespace
} // namespace kalvor::test
