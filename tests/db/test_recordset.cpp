// The cursor of a recordset: moving, counting, editing through it,
// bookmarks, Find with criteria, clones and requery.
#include "dbfixture.h"

#include "platform/db/recordset.h"

using namespace kalvor;
using namespace kalvor::db;
using kalvor::db::test::DbTest;
using kalvor::db::test::ErrorOf;

namespace
{

QString names(Recordset rs)
{
    QStringList out;
    if (rs.RecordCount()) rs.MoveFirst();
    for (; !rs.IsEOF(); rs.MoveNext())
        out << rs("Nume").Value().stringValue();
    return out.join(u',');
}

} // namespace

TEST_F(DbTest, MovesAndEnds)
{
    Database db = people();
    Recordset rs = db.OpenRecordset("SELECT * FROM Persoane ORDER BY Nume", dbOpenSnapshot);
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_FALSE(rs.IsBOF());
    EXPECT_EQ(rs.AbsolutePosition(), 0);
    EXPECT_EQ(rs(1).Value(), Variant("Avram")); // by position
    rs.MoveLast();
    EXPECT_EQ(rs("nume").Value(), Variant("Popescu")); // by name, any case
    rs.MoveNext();
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_EQ(rs.AbsolutePosition(), -1);
    EXPECT_EQ(ErrorOf([&] { rs("Nume").Value(); }), daoerr::NoCurrentRecord);
    EXPECT_EQ(ErrorOf([&] { rs.MoveNext(); }), daoerr::NoCurrentRecord);
    rs.MovePrevious();
    rs.Move(-1);
    EXPECT_EQ(rs("Nume").Value(), Variant("Ionescu"));
    rs.Move(-5);
    EXPECT_TRUE(rs.IsBOF());
    rs.SetAbsolutePosition(2);
    EXPECT_EQ(rs("Nume").Value(), Variant("Popescu"));
    EXPECT_EQ(ErrorOf([&] { rs.SetAbsolutePosition(3); }), daoerr::InvalidArgument);
    EXPECT_EQ(ErrorOf([&] { rs("Nu exista"); }), daoerr::ItemNotFound);

    const auto rows = rs.GetRows(10); // from the current row to the end
    ASSERT_EQ(rows.size(), size_t(rs.Fields().Count()));
    EXPECT_EQ(rows[1].size(), size_t(1));
    EXPECT_TRUE(rs.IsEOF());

    Recordset empty = db.OpenRecordset("SELECT * FROM Persoane WHERE ID < 0");
    EXPECT_TRUE(empty.IsBOF() && empty.IsEOF());
    EXPECT_EQ(empty.RecordCount(), 0);
    EXPECT_EQ(ErrorOf([&] { empty.MoveFirst(); }), daoerr::NoCurrentRecord);
}

TEST_F(DbTest, EditsWriteThroughAndReadBack)
{
    Database db = people();
    Recordset rs =
        db.OpenRecordset("SELECT Nume, Varsta, ID FROM Persoane WHERE Varsta > 30 ORDER BY Nume");
    ASSERT_TRUE(rs.Updatable());
    EXPECT_EQ(rs.Type(), dbOpenDynaset);

    rs.Edit();
    EXPECT_EQ(rs.EditMode(), dbEditInProgress);
    rs("Varsta").SetValue(62);
    rs.Update();
    EXPECT_EQ(db.OpenRecordset("SELECT Varsta FROM Persoane WHERE Nume='Avram'")(0).Value(),
              Variant(std::int16_t(62)));

    // A new row goes to the end; its autonumber and the other fields come back.
    rs.AddNew();
    rs("Nume").SetValue("Zamfir");
    rs.Update();
    EXPECT_EQ(rs.EditMode(), dbEditNone);
    EXPECT_EQ(rs("Nume").Value(), Variant("Avram")); // still on the row it was on
    EXPECT_EQ(rs.RecordCount(), 3);
    rs.SetBookmark(rs.LastModified());
    EXPECT_EQ(rs("Nume").Value(), Variant("Zamfir"));
    EXPECT_EQ(rs("ID").Value(), Variant(4));
    EXPECT_TRUE(rs("Varsta").Value().isNull());
    const QByteArray zamfir = rs.Bookmark();

    rs.MoveFirst();
    rs.Delete();
    EXPECT_EQ(ErrorOf([&] { rs("Nume").Value(); }), daoerr::RecordDeleted);
    rs.MoveNext();
    EXPECT_EQ(rs("Nume").Value(), Variant("Ionescu"));
    EXPECT_EQ(rs.AbsolutePosition(), 0);
    EXPECT_EQ(rs.RecordCount(), 2);
    rs.SetBookmark(zamfir); // bookmarks survive other rows' changes
    EXPECT_EQ(rs("Nume").Value(), Variant("Zamfir"));
    EXPECT_EQ(names(db.OpenRecordset("SELECT * FROM Persoane ORDER BY ID")),
              "Ionescu,Popescu,Zamfir");

    // CancelUpdate drops the change; a move drops it too.
    rs.Edit();
    rs("Nume").SetValue("X");
    rs.CancelUpdate();
    rs.Edit();
    rs("Nume").SetValue("Y");
    rs.MoveFirst();
    EXPECT_EQ(names(db.OpenRecordset("SELECT * FROM Persoane ORDER BY ID")),
              "Ionescu,Popescu,Zamfir");

    EXPECT_EQ(ErrorOf([&] { rs.Update(); }), daoerr::UpdateWithoutEdit);
    EXPECT_EQ(ErrorOf([&] { rs("Nume").SetValue("Z"); }), daoerr::UpdateWithoutEdit);
}

// A save over a field someone else changed since this cursor's Edit began
// with it is refused (3197), not laid over the change; the row is read anew,
// so a second try lands. Move 0 reads the row anew too, so an Edit after it
// starts from the other's change. Fields the other did not touch save, and
// every kind of field compares equal to what was read (no false refusals).
TEST_F(DbTest, ASaveOverAChangeMadeMeanwhileIsRefused)
{
    Database db = people();
    Recordset mine = db.OpenRecordset("SELECT * FROM Persoane WHERE Nume='Avram'", dbOpenDynaset);
    Recordset theirs = db.OpenRecordset("SELECT * FROM Persoane WHERE Nume='Avram'", dbOpenDynaset);
    const auto age = [&] { return db.OpenRecordset("SELECT Varsta FROM Persoane WHERE Nume='Avram'")(0).Value(); };

    theirs.Edit();
    theirs("Varsta").SetValue(70);
    theirs.Update();

    mine.Edit();
    mine("Varsta").SetValue(62);
    EXPECT_EQ(ErrorOf([&] { mine.Update(); }), daoerr::DataChanged);
    EXPECT_EQ(mine.EditMode(), dbEditInProgress); // the editor may cancel or try again
    mine.CancelUpdate();
    EXPECT_EQ(mine("Varsta").Value(), Variant(std::int16_t(70)));
    mine.Edit();
    mine("Varsta").SetValue(71);
    mine.Update();
    EXPECT_EQ(age(), Variant(std::int16_t(71)));

    // A change made between Edit and Update is refused as well; one made
    // through a clone (the same rows) too.
    mine.Edit();
    mine("Varsta").SetValue(72);
    db.Execute("UPDATE Persoane SET Varsta=80 WHERE Nume='Avram'");
    EXPECT_EQ(ErrorOf([&] { mine.Update(); }), daoerr::DataChanged);
    mine.CancelUpdate();
    Recordset clone = mine.Clone();
    clone.MoveFirst();
    mine.Edit();
    mine("Varsta").SetValue(81);
    clone.Edit();
    clone("Varsta").SetValue(90);
    clone.Update();
    EXPECT_EQ(ErrorOf([&] { mine.Update(); }), daoerr::DataChanged);
    mine.CancelUpdate();
    EXPECT_EQ(age(), Variant(std::int16_t(90)));

    // Move 0 reads the row again: the write lands over the other's change.
    db.Execute("UPDATE Persoane SET Varsta=91, Nume='Avramescu' WHERE Nume='Avram'");
    mine.Move(0);
    EXPECT_EQ(mine("Nume").Value(), Variant("Avramescu"));
    mine.Edit();
    mine("Varsta").SetValue(92);
    mine.Update();

    // Fields the other changed but this save leaves alone are no conflict;
    // every kind of field compares with what was read, Null included.
    struct Case {
        const char* field;
        Variant first, second;
    } cases[] = {
        {"Nume", Variant("Avram"), Variant("Avr\u0103mescu")},
        {"Activ", Variant(false), Variant(true)},
        {"DataNasterii", Variant(VbDate{22283.0}), Variant::Null()},
        {"DataNasterii", Variant(VbDate{22283.5}), Variant(VbDate{0.0})},
        {"Varsta", Variant::Null(), Variant(std::int16_t(5))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        db.Execute(QLatin1String(c.field) == QLatin1String("Varsta")
                       ? "UPDATE Persoane SET Activ=Not Activ WHERE ID=3"
                       : "UPDATE Persoane SET Varsta=Varsta+1 WHERE ID=3");
        for (const Variant& v : {c.first, c.second}) {
            mine.Edit();
            mine(c.field).SetValue(v);
            mine.Update();
            EXPECT_EQ(mine(c.field).Value(), v);
        }
    }
}

TEST_F(DbTest, WhichRecordsetsAreUpdatable)
{
    Database db = people();
    struct Case {
        const char* source;
        int type;
        int options;
        bool updatable;
    } cases[] = {
        {"Persoane", 0, 0, true},
        {"[Persoane]", dbOpenDynaset, 0, true},
        {"Persoane", dbOpenSnapshot, 0, false},
        {"Persoane", dbOpenDynaset, dbReadOnly, false},
        {"SELECT P.Nume FROM Persoane AS P WHERE P.Activ", 0, 0, true},
        {"SELECT DISTINCT Nume FROM Persoane", 0, 0, false},
        {"SELECT Nume, Count(*) AS N FROM Persoane GROUP BY Nume", 0, 0, false},
        {"SELECT A.Nume FROM Persoane A, Persoane B WHERE A.ID = B.ID", 0, 0, false},
        {"SELECT Nume FROM Persoane UNION SELECT 'X'", 0, 0, false},
        {"SELECT * FROM (SELECT * FROM Persoane)", 0, 0, false},
    };
    for (const Case& c : cases) {
        Recordset rs = db.OpenRecordset(c.source, c.type, c.options);
        EXPECT_EQ(rs.Updatable(), c.updatable) << c.source;
        if (!c.updatable) {
            EXPECT_EQ(ErrorOf([&] { rs.Edit(); }), daoerr::ReadOnly) << c.source;
            EXPECT_EQ(ErrorOf([&] { rs.AddNew(); }), daoerr::ReadOnly) << c.source;
        }
    }
    // In an updatable recordset an expression stays read-only.
    Recordset rs = db.OpenRecordset("SELECT Nume, Varsta + 1 AS Peste FROM Persoane");
    rs.Edit();
    EXPECT_EQ(ErrorOf([&] { rs("Peste").SetValue(3); }), daoerr::FieldNotUpdatable);
}

TEST_F(DbTest, FindWithCriteria)
{
    Database db = people();
    db.Execute("INSERT INTO Persoane(Nume, Varsta, Activ) VALUES ('Ion O''Brien', 33, -1)");
    Recordset rs = db.OpenRecordset("SELECT * FROM Persoane ORDER BY Nume", dbOpenDynaset);
    struct Case {
        const char* criteria;
        const char* first; // nullptr: no match
        const char* next;
    } cases[] = {
        {"Varsta > 30", "Avram", "Ion O'Brien"},
        {"Nume LIKE 'ion*'", "Ion O'Brien", "Ionescu"},
        {"Nume = 'Ion O''Brien'", "Ion O'Brien", nullptr},
        {"Activ = -1 AND Varsta < 50", "Ion O'Brien", "Ionescu"},
        {"DataNasterii = #12/31/1899#", "Avram", nullptr},
        {"DataNasterii IS NULL", "Ion O'Brien", "Popescu"},
        {"Varsta BETWEEN 20 AND 30", "Popescu", nullptr},
        {"Varsta > 100", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        rs.MoveFirst();
        rs.FindFirst(c.criteria);
        ASSERT_EQ(rs.NoMatch(), c.first == nullptr) << c.criteria;
        if (!c.first) {
            EXPECT_EQ(rs("Nume").Value(), Variant("Avram")) << "a failed find keeps the record";
            continue;
        }
        EXPECT_EQ(rs("Nume").Value(), Variant(c.first)) << c.criteria;
        rs.FindNext(c.criteria);
        EXPECT_EQ(rs.NoMatch(), c.next == nullptr) << c.criteria;
        if (c.next) {
            EXPECT_EQ(rs("Nume").Value(), Variant(c.next)) << c.criteria;
        }
    }
    rs.FindLast("Varsta > 30");
    EXPECT_EQ(rs("Nume").Value(), Variant("Ionescu"));
    rs.FindPrevious("Varsta > 30");
    EXPECT_EQ(rs("Nume").Value(), Variant("Ion O'Brien"));

    // Find sees the recordset's own changes.
    rs.Edit();
    rs("Varsta").SetValue(99);
    rs.Update();
    rs.FindFirst("Varsta = 99");
    EXPECT_EQ(rs("Nume").Value(), Variant("Ion O'Brien"));

    EXPECT_EQ(ErrorOf([&] { rs.FindFirst("Varsta >"); }), daoerr::SyntaxError);
    EXPECT_EQ(ErrorOf([&] { db.OpenRecordset("Persoane", dbOpenTable).FindFirst("ID = 1"); }),
              daoerr::NotSupported);
}

TEST_F(DbTest, ClonesShareRowsAndBookmarks)
{
    Database db = people();
    Recordset rs = db.OpenRecordset("SELECT * FROM Persoane ORDER BY Nume");
    Recordset copy = rs; // the same cursor
    copy.MoveLast();
    EXPECT_EQ(rs("Nume").Value(), Variant("Popescu"));

    Recordset clone = rs.Clone();
    EXPECT_EQ(ErrorOf([&] { clone("Nume").Value(); }), daoerr::NoCurrentRecord);
    clone.SetBookmark(rs.Bookmark());
    EXPECT_EQ(clone("Nume").Value(), Variant("Popescu"));
    clone.MoveFirst();
    EXPECT_EQ(rs("Nume").Value(), Variant("Popescu")); // its own position

    clone.Edit();
    clone("Varsta").SetValue(70);
    clone.Update();
    rs.MoveFirst();
    EXPECT_EQ(rs("Varsta").Value(), Variant(std::int16_t(70)));

    // Requery reads the table again; old bookmarks no longer fit.
    const QByteArray old = rs.Bookmark();
    db.Execute("INSERT INTO Persoane(Nume) VALUES ('Albu')");
    EXPECT_EQ(rs.RecordCount(), 3);
    rs.Requery();
    EXPECT_EQ(rs.RecordCount(), 4);
    EXPECT_EQ(rs("Nume").Value(), Variant("Albu"));
    EXPECT_EQ(ErrorOf([&] { rs.SetBookmark(old); }), daoerr::InvalidBookmark);

    rs.Close();
    EXPECT_EQ(ErrorOf([&] { rs.MoveFirst(); }), daoerr::ObjectInvalid);
    EXPECT_EQ(ErrorOf([&] { Recordset().MoveFirst(); }), daoerr::ObjectNotSet);
}

TEST_F(DbTest, WatchersHearMovesWritesRequeryAndClose)
{
    Database db = people();
    Recordset rs = db.OpenRecordset("Persoane", dbOpenDynaset);
    Recordset clone = rs.Clone();
    QList<Recordset::Change> heard;
    const int id = rs.Watch([&](Recordset::Change c) { heard << c; });

    rs.MoveNext();
    rs.FindFirst("Nume = 'Avram'");
    rs.Edit();
    rs("Varsta").SetValue(62);
    rs.Update();
    clone.MoveLast(); // a clone's moves are its own
    rs.Requery();
    using C = Recordset::Change;
    EXPECT_EQ(heard, (QList<C>{C::Moved, C::Moved, C::Written, C::Requeried}));

    heard.clear();
    rs.Unwatch(id);
    rs.MoveFirst();
    EXPECT_TRUE(heard.isEmpty());

    rs.Watch([&](Recordset::Change c) { heard << c; });
    rs.Delete();
    rs.Close();
    EXPECT_EQ(heard, (QList<C>{C::Written, C::Closed}));
}

// Texts that repeat from row to row, in one column or swapped between two,
// come back as stored: an empty text stays apart from Null and from a
// shorter or longer neighbour.
TEST_F(DbTest, RepeatedTextsReadAsStored)
{
    Database db = create();
    TableDef td = db.CreateTableDef("T");
    Field id = td.CreateField("ID", dbLong);
    id.SetAttributes(dbAutoIncrField);
    td.Fields().Append(id);
    td.Fields().Append(td.CreateField("A", dbText, 20));
    td.Fields().Append(td.CreateField("B", dbMemo));
    db.TableDefs().Append(td);
    const std::vector<std::pair<const char*, const char*>> rows = {
        {"", nullptr},  {"ACM", "INC"}, {"INC", "ACM"}, {"ACM", "ACM"}, {"ACM", nullptr}, {"", ""},
        {nullptr, ""},  {"", "AC"},     {"AC", "ACM"},  {"ACMx", "ACM"},  {"Ştefan", "ştefan"},
        {"ştefan", "Ştefan"}, {"ACM", "ACM"},
    };
    const auto literal = [](const char* t) {
        return t ? QStringLiteral("'%1'").arg(QString::fromUtf8(t)) : QStringLiteral("Null");
    };
    for (const auto& [a, b] : rows)
        db.Execute(QStringLiteral("INSERT INTO T (A, B) VALUES (%1, %2)").arg(literal(a), literal(b)));
    Recordset rs = db.OpenRecordset("SELECT A, B FROM T ORDER BY ID", dbOpenSnapshot);
    for (const auto& [a, b] : rows) {
        ASSERT_FALSE(rs.IsEOF());
        int field = 0;
        for (const char* text : {a, b}) {
            const Variant v = rs(field++).Value();
            SCOPED_TRACE(text ? text : "Null");
            if (!text) {
                EXPECT_TRUE(v.isNull());
                continue;
            }
            ASSERT_EQ(v.type(), VarType::String);
            EXPECT_EQ(v.stringValue(), QString::fromUtf8(text));
            EXPECT_FALSE(v.stringValue().isNull());
        }
        rs.MoveNext();
    }
    EXPECT_TRUE(rs.IsEOF());
}

// PeekValue reads a record by position without moving the cursor, sees what
// a clone wrote, and answers nothing where positions would need counting.
TEST_F(DbTest, PeekValueReadsInPlace)
{
    Database db = people();
    Recordset rs = db.OpenRecordset("SELECT * FROM Persoane ORDER BY Nume", dbOpenDynaset);
    rs.MoveLast();
    const int nume = rs("Nume").OrdinalPosition(), varsta = rs("Varsta").OrdinalPosition();
    ASSERT_NE(rs.PeekValue(0, nume), nullptr);
    EXPECT_EQ(*rs.PeekValue(0, nume), Variant("Avram"));
    EXPECT_EQ(*rs.PeekValue(1, nume), Variant("Ionescu"));
    EXPECT_EQ(rs.AbsolutePosition(), 2);
    for (auto [position, field] : {std::pair{-1L, nume}, {3L, nume}, {0L, -1}, {0L, 5}})
        EXPECT_EQ(rs.PeekValue(position, field), nullptr) << position << ' ' << field;

    Recordset clone = rs.Clone();
    clone.MoveFirst();
    clone.Edit();
    clone("Varsta").SetValue(70);
    clone.Update();
    EXPECT_EQ(*rs.PeekValue(0, varsta), Variant(std::int16_t(70)));

    clone.Delete();
    EXPECT_EQ(rs.PeekValue(1, nume), nullptr);
    rs.Close();
    EXPECT_EQ(rs.PeekValue(0, nume), nullptr);
    EXPECT_EQ(Recordset().PeekValue(0, 0), nullptr);
}
