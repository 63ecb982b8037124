// A recordset: the rows of a table, a saved query or an SQL text, and a
// cursor over them.
//
// The rows are read in one go when the recordset opens (and again at
// Requery), so no read lock is held while a window shows them and another
// workstation can write meanwhile. A snapshot is read-only. A table or dynaset
// over one table (or link) is updatable: AddNew, Edit and Delete write through
// to the table at once, by row id, and the changed row is read back (autonumber
// and defaults included). Rows added by AddNew go to the end of the recordset.
// Clone gives a second cursor over the same rows; bookmarks of one are valid in
// the other. Recordset is a handle: copies refer to the same cursor.
#pragma once

#include "platform/db/dao.h"
#include "platform/db/field.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace kalvor::db
{

struct RecordsetCore;

class Recordset
{
public:
    Recordset() = default; // Nothing
    explicit Recordset(std::shared_ptr<RecordsetCore> core) : d(std::move(core)) {}
    bool IsNothing() const { return !d; }
    explicit operator bool() const { return bool(d); }

    const db::Fields& Fields() const;
    const Field& Fields(int index) const { return Fields().Item(index); }
    const Field& Fields(const QString& name) const { return Fields().Item(name); }
    const Field& operator()(int index) const { return Fields().Item(index); }
    const Field& operator()(const QString& name) const { return Fields().Item(name); }

    bool IsBOF() const;
    bool IsEOF() const;
    long RecordCount() const;
    long AbsolutePosition() const; // -1 without a current record
    void SetAbsolutePosition(long position);
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    void Move(long rows);

    void AddNew();
    void Edit();
    void Update();
    void CancelUpdate();
    void Delete();
    int EditMode() const;
    bool Updatable() const;

    QByteArray Bookmark() const;
    void SetBookmark(const QByteArray& bookmark);
    QByteArray LastModified() const;
    // The bookmark, in these rows, of the table row `other` stands on: rows
    // read again over the same table hold it under a new bookmark. Empty
    // when these rows do not hold it, or when either recordset is not rows
    // of one table (not updatable).
    QByteArray BookmarkOfSameRow(const Recordset& other) const;

    // Jet criteria, as a WHERE clause without the word: "Nume LIKE 'A*'".
    void FindFirst(const QString& criteria);
    void FindLast(const QString& criteria);
    void FindNext(const QString& criteria);
    void FindPrevious(const QString& criteria);
    bool NoMatch() const;

    void Requery();
    Recordset Clone() const;
    void Close();

    QString Name() const; // the table, query or SQL text it was opened on
    int Type() const;     // dbOpenTable, dbOpenDynaset, dbOpenSnapshot
    // Up to rows records from the current one, as [field][row]; the cursor
    // moves past them.
    std::vector<std::vector<Variant>> GetRows(long rows);
    // The value of a field of the record at an absolute position, read where
    // the recordset keeps it; the cursor stays. Nothing when no record stands
    // there, the recordset is closed, or deleted rows leave positions to be
    // counted (GetRows serves then).
    const Variant* PeekValue(long position, int field) const;

    // What a watcher hears of: the cursor moved; rows were written through
    // this cursor (Update, Delete); its rows were read again (Requery); it
    // was closed.
    enum class Change { Moved, Written, Requeried, Closed };
    using Watcher = std::function<void(Change)>;
    // The data control that holds a recordset watches it, so that its grid
    // follows the current record. A watcher hears of what is done through
    // this cursor only, not through its clones. Watch answers an id for Unwatch.
    int Watch(Watcher watcher) const;
    void Unwatch(int id) const;
    // While muted, the moves of this cursor are not told to its watchers: a
    // reader that borrows the window's cursor and puts it back where it stood
    // (a report, within each slice) leaves the grid and the window's panel as
    // they were.
    void SetWatchersMuted(bool muted) const;

    friend bool operator==(const Recordset& a, const Recordset& b) { return a.d == b.d; }
    RecordsetCore* core() const { return d.get(); }

private:
    std::shared_ptr<RecordsetCore> d;
};

} // namespace kalvor::db
