// The record an entry form holds while its register's list moves, is read
// again, loses the record or closes: the write lands on the record the form
// showed, or a stale-write error says why it cannot.
#include "gridfixture.h"
#include "tests/db/dbfixture.h"

#include "platform/db/dao.h"
#include "platform/db/recordset.h"
#include "platform/sys/vberror.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/heldrecord.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kalvor;
using namespace kalvor::ui;
using kalvor::db::test::ErrorOf;
using kalvor::ui::test::GridDb;

namespace
{

class HeldRecordTest : public ::testing::Test
{
protected:
    HeldRecordTest()
    {
        list->SetConnect("Access 2000;");
        list->SetDatabaseName(data.file());
        list->SetRecordsetType(vbRSTypeDynaset);
        list->SetRecordSource("SELECT * FROM Persoane ORDER BY Cod");
        list->Refresh();
    }

    // Stands the list on a person, as a click on its row does.
    void StandOn(int cod)
    {
        db::Recordset rs = list->Recordset();
        rs.FindFirst(QStringLiteral("Cod = %1").arg(cod));
        ASSERT_FALSE(rs.NoMatch());
    }
    int Current() const { return list->Recordset()(QStringLiteral("Cod")).Value().intValue(); }

    QString NameOf(int cod)
    {
        db::Recordset rs = data.db.OpenRecordset(QStringLiteral("SELECT Nume FROM Persoane WHERE Cod = %1").arg(cod),
                                                 db::dbOpenSnapshot);
        return rs.IsEOF() ? QString() : rs(0).Value().stringValue();
    }

    // The form's save: the held record renamed.
    void Rename(HeldRecord& held, const QString& name)
    {
        db::Recordset rs = held.Place();
        rs.Edit();
        rs(QStringLiteral("Nume")).SetValue(Variant(name));
        rs.Update();
    }

    GridDb data;
    std::unique_ptr<DataControl> list = std::make_unique<DataControl>();
};

} // namespace

TEST_F(HeldRecordTest, TheWriteLandsOnTheRecordTakenWhereverTheListStandsOrHowOftenItIsRead)
{
    StandOn(5);
    HeldRecord held;
    held.Take(list.get());
    ASSERT_TRUE(held.IsHeld());
    EXPECT_EQ(held.Row()(QStringLiteral("Nume")).Value().stringValue(), "Nume05");

    StandOn(9); // the user clicked another row of the register
    EXPECT_EQ(held.Row()(QStringLiteral("Cod")).Value().intValue(), 5);
    Rename(held, QStringLiteral("Cinci"));
    EXPECT_EQ(NameOf(5), "Cinci");
    EXPECT_EQ(NameOf(9), "Nume09");
    EXPECT_EQ(Current(), 5) << "the register shows the saved record";

    // The register read its rows again: the record under its new bookmark.
    StandOn(12);
    list->Refresh();
    Rename(held, QStringLiteral("Cinci bis"));
    EXPECT_EQ(NameOf(5), "Cinci bis");
    EXPECT_EQ(NameOf(12), "Nume12");
    EXPECT_EQ(Current(), 5);
}

TEST_F(HeldRecordTest, ARecordChangedOrDeletedMeanwhileIsAStaleWriteNeverAnotherRow)
{
    StandOn(7);
    HeldRecord held;
    held.Take(list.get());

    // Another workstation changed it and the register read it again: the
    // first save is refused, the second one, on what the user now knows,
    // lands.
    data.db.Execute("UPDATE Persoane SET Nume = 'Altcineva' WHERE Cod = 7");
    StandOn(2);
    list->Refresh();
    EXPECT_EQ(ErrorOf([&] { Rename(held, QStringLiteral("Sapte")); }), db::daoerr::DataChanged);
    EXPECT_EQ(NameOf(7), "Altcineva");
    Rename(held, QStringLiteral("Sapte"));
    EXPECT_EQ(NameOf(7), "Sapte");
    EXPECT_EQ(NameOf(2), "Nume02");

    // Deleted through the register meanwhile.
    StandOn(7);
    list->Recordset().Delete();
    StandOn(3);
    EXPECT_EQ(ErrorOf([&] { Rename(held, QStringLiteral("Fantoma")); }), db::daoerr::RecordDeleted);
    EXPECT_EQ(NameOf(3), "Nume03");
}

TEST_F(HeldRecordTest, ARegisterClosedMeanwhileLeavesTheFormItsOwnCursor)
{
    StandOn(20);
    HeldRecord held;
    held.Take(list.get());
    list.reset();
    Rename(held, QStringLiteral("Douazeci"));
    EXPECT_EQ(NameOf(20), "Douazeci");

    HeldRecord none;
    DataControl empty;
    none.Take(&empty);
    EXPECT_FALSE(none.IsHeld());
    EXPECT_EQ(ErrorOf([&] { none.Place(); }), db::daoerr::NoCurrentRecord);
}

TEST_F(HeldRecordTest, TheRowARecordHangsOnStandsAgainWhateverAnotherWorkstationChangedInIt)
{
    StandOn(7);
    HeldRecord parent;
    parent.Take(list.get());
    HeldRecord record;
    record.Take(list.get());

    // Another workstation changed it and the register read its rows again.
    data.db.Execute("UPDATE Persoane SET Nume = 'Altcineva' WHERE Cod = 7");
    StandOn(2);
    list->Refresh();
    db::Recordset rs;
    EXPECT_EQ(ErrorOf([&] { rs = parent.Stand(); }), 0) << "the form writes nothing to it";
    EXPECT_EQ(Current(), 7);
    EXPECT_EQ(rs(QStringLiteral("Nume")).Value().stringValue(), "Altcineva");
    // The record the form writes is a stale write all the same.
    StandOn(2);
    EXPECT_EQ(ErrorOf([&] { record.Place(); }), db::daoerr::DataChanged);

    // Deleted through the register: there is nothing to stand on.
    StandOn(7);
    list->Recordset().Delete();
    EXPECT_EQ(ErrorOf([&] { parent.Stand(); }), db::daoerr::RecordDeleted);
}

TEST_F(HeldRecordTest, ANewRecordGoesThroughTheRegisterAndOnceItClosedThroughTheFormsOwnCursor)
{
    StandOn(3);
    HeldRecord added;
    added.TakeRows(list.get());
    EXPECT_FALSE(added.IsHeld());
    const auto add = [&](int cod, const char* name) {
        db::Recordset rs = added.Add();
        rs.AddNew();
        rs(QStringLiteral("Cod")).SetValue(Variant(cod));
        rs(QStringLiteral("Nume")).SetValue(Variant(QString::fromLatin1(name)));
        rs.Update();
        rs.SetBookmark(rs.LastModified());
        return rs;
    };
    // The register takes the new record and, read again, stands on it.
    EXPECT_EQ(add(100, "Nou"), list->Recordset());
    added.Hold(list->Recordset());
    list->Refresh();
    ASSERT_NE(Current(), 100);
    added.Stand();
    EXPECT_EQ(Current(), 100);

    list.reset();
    add(101, "Dupa inchidere");
    EXPECT_EQ(NameOf(101), "Dupa inchidere");
}
