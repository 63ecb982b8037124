// Grouping in one pass through a hash table of the groups.
#include "platform/db/groupfold.h"

#include "platform/db/textcollation.h"

#include <sqlite3.h>

#include <QHash>
#include <QMutex>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

namespace kalvor::db
{
namespace
{

struct Value {
    int type = SQLITE_NULL;
    qint64 i = 0;
    double d = 0;
    QByteArray bytes;
};

Value read(sqlite3_stmt* s, int column)
{
    Value v;
    v.type = sqlite3_column_type(s, column);
    switch (v.type) {
    case SQLITE_INTEGER:
        v.i = sqlite3_column_int64(s, column);
        break;
    case SQLITE_FLOAT:
        v.d = sqlite3_column_double(s, column);
        break;
    case SQLITE_TEXT:
        v.bytes = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, column)),
                             sqlite3_column_bytes(s, column));
        break;
    case SQLITE_BLOB:
        v.bytes = QByteArray(static_cast<const char*>(sqlite3_column_blob(s, column)),
                             sqlite3_column_bytes(s, column));
        break;
    default:
        break;
    }
    return v;
}

void bindValue(sqlite3_stmt* s, int index, const Value& v)
{
    switch (v.type) {
    case SQLITE_INTEGER:
        sqlite3_bind_int64(s, index, v.i);
        break;
    case SQLITE_FLOAT:
        sqlite3_bind_double(s, index, v.d);
        break;
    case SQLITE_TEXT:
        sqlite3_bind_text(s, index, v.bytes.constData(), int(v.bytes.size()), SQLITE_TRANSIENT);
        break;
    case SQLITE_BLOB:
        sqlite3_bind_blob(s, index, v.bytes.constData(), int(v.bytes.size()), SQLITE_TRANSIENT);
        break;
    default:
        sqlite3_bind_null(s, index);
        break;
    }
}

// A real that is a whole number in range groups with the integer.
bool wholeNumber(double d, qint64& out)
{
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0) || d != std::trunc(d))
        return false;
    out = qint64(d);
    return true;
}

void appendInteger(QByteArray& key, char tag, qint64 n)
{
    key += tag;
    key.append(reinterpret_cast<const char*>(&n), sizeof n);
}

// The column's part of the group key: equal for values GROUP BY ...
// COLLATE NOCASE puts in one group.
void appendKey(QByteArray& key, sqlite3_stmt* s, int column)
{
    switch (sqlite3_column_type(s, column)) {
    case SQLITE_INTEGER:
        appendInteger(key, 'i', sqlite3_column_int64(s, column));
        return;
    case SQLITE_FLOAT: {
        const double d = sqlite3_column_double(s, column);
        qint64 whole = 0;
        if (wholeNumber(d, whole)) return appendInteger(key, 'i', whole);
        qint64 bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        return appendInteger(key, 'd', bits);
    }
    case SQLITE_TEXT: {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
        const int n = sqlite3_column_bytes(s, column);
        bool ascii = true;
        for (int i = 0; i < n && ascii; ++i)
            ascii = static_cast<unsigned char>(text[i]) < 0x80;
        if (!ascii) {
            const QByteArray folded = FoldUtf8(text, n);
            appendInteger(key, 't', folded.size());
            key += folded;
            return;
        }
        // ASCII folds to lower case, in place (the common case: no copy).
        appendInteger(key, 't', n);
        const qsizetype at = key.size();
        key.resize(at + n);
        char* out = key.data() + at;
        for (int i = 0; i < n; ++i)
            out[i] = text[i] >= 'A' && text[i] <= 'Z' ? char(text[i] + ('a' - 'A')) : text[i];
        return;
    }
    case SQLITE_BLOB:
        appendInteger(key, 'b', sqlite3_column_bytes(s, column));
        key.append(static_cast<const char*>(sqlite3_column_blob(s, column)),
                   sqlite3_column_bytes(s, column));
        return;
    default:
        key += 'n';
        return;
    }
}

enum class Kind { Kept, Sum, Count, CountAll, Avg, Min, Max, First, Last };

bool kindOf(const QString& fold, Kind& kind)
{
    static const QHash<QString, Kind> kinds{
        {QString(), Kind::Kept},           {QStringLiteral("SUM"), Kind::Sum},
        {QStringLiteral("COUNT"), Kind::Count}, {QStringLiteral("COUNT(*)"), Kind::CountAll},
        {QStringLiteral("AVG"), Kind::Avg},     {QStringLiteral("MIN"), Kind::Min},
        {QStringLiteral("MAX"), Kind::Max},     {QStringLiteral("jet_first"), Kind::First},
        {QStringLiteral("jet_last"), Kind::Last}};
    const auto it = kinds.constFind(fold);
    if (it == kinds.constEnd()) return false;
    kind = *it;
    return true;
}

// One aggregate of one group, kept as SQLite keeps it: a sum both as a
// double (every value added in turn) and, while exact, as an integer.
struct Accumulator {
    Value value;
    bool set = false;
    double real = 0;
    qint64 integer = 0;
    qint64 count = 0;
    bool approx = false;
    bool overflow = false;
};

// Numbers in SQLite's order: an integer and a real by their exact values.
int compareNumbers(const Value& a, const Value& b)
{
    if (a.type == SQLITE_INTEGER && b.type == SQLITE_INTEGER)
        return a.i < b.i ? -1 : a.i > b.i ? 1 : 0;
    const long double x = a.type == SQLITE_INTEGER ? (long double)a.i : (long double)a.d;
    const long double y = b.type == SQLITE_INTEGER ? (long double)b.i : (long double)b.d;
    return x < y ? -1 : x > y ? 1 : 0;
}

// Two group keys as ORDER BY ... COLLATE NOCASE orders them: Null, numbers,
// texts (by the connection's NOCASE, which is CompareFolded), blobs.
int compareKeys(const Value& a, const Value& b)
{
    const auto rank = [](int type) {
        return type == SQLITE_NULL ? 0 : type == SQLITE_TEXT ? 2 : type == SQLITE_BLOB ? 3 : 1;
    };
    const int ra = rank(a.type), rb = rank(b.type);
    if (ra != rb) return ra < rb ? -1 : 1;
    switch (ra) {
    case 1:
        return compareNumbers(a, b);
    case 2:
        return CompareFolded(a.bytes.constData(), int(a.bytes.size()), b.bytes.constData(),
                             int(b.bytes.size()));
    case 3: {
        const int c = std::memcmp(a.bytes.constData(), b.bytes.constData(),
                                  size_t(std::min(a.bytes.size(), b.bytes.size())));
        if (c) return c;
        return a.bytes.size() < b.bytes.size() ? -1 : a.bytes.size() > b.bytes.size() ? 1 : 0;
    }
    default:
        return 0;
    }
}

// Folds one value in; false where SQLite's answer depends on what is not
// known here (a text's collation, a text read as a number).
bool step(Kind kind, Accumulator& a, sqlite3_stmt* s, int column)
{
    const int type = sqlite3_column_type(s, column);
    switch (kind) {
    case Kind::Kept:
        return true;
    case Kind::CountAll:
        ++a.count;
        return true;
    case Kind::Count:
        if (type != SQLITE_NULL) ++a.count;
        return true;
    case Kind::First:
        if (!a.set) a.value = read(s, column);
        a.set = true;
        return true;
    case Kind::Last:
        a.value = read(s, column);
        a.set = true;
        return true;
    case Kind::Sum:
    case Kind::Avg:
        if (type == SQLITE_NULL) return true;
        if (type == SQLITE_INTEGER) {
            const qint64 v = sqlite3_column_int64(s, column);
            ++a.count;
            a.real += double(v);
            if (!a.approx && !a.overflow && __builtin_add_overflow(a.integer, v, &a.integer))
                a.approx = a.overflow = true;
            return true;
        }
        if (type == SQLITE_FLOAT) {
            ++a.count;
            a.real += sqlite3_column_double(s, column);
            a.approx = true;
            return true;
        }
        return false;
    case Kind::Min:
    case Kind::Max: {
        if (type == SQLITE_NULL) return true;
        if (type != SQLITE_INTEGER && type != SQLITE_FLOAT) return false;
        Value v = read(s, column);
        if (!a.set) {
            a.value = std::move(v);
            a.set = true;
            return true;
        }
        const int c = compareNumbers(a.value, v);
        if ((kind == Kind::Max && c < 0) || (kind == Kind::Min && c > 0)) a.value = std::move(v);
        return true;
    }
    }
    return false;
}

bool result(Kind kind, const Accumulator& a, Value& out)
{
    out = Value{};
    switch (kind) {
    case Kind::Kept:
    case Kind::First:
    case Kind::Last:
    case Kind::Min:
    case Kind::Max:
        if (a.set) out = a.value;
        return true;
    case Kind::Count:
    case Kind::CountAll:
        out.type = SQLITE_INTEGER;
        out.i = a.count;
        return true;
    case Kind::Sum:
        if (a.count == 0) return true;
        if (a.overflow) return false; // SQLite's "integer overflow", raised by its own pass
        if (a.approx) {
            out.type = SQLITE_FLOAT;
            out.d = a.real;
        } else {
            out.type = SQLITE_INTEGER;
            out.i = a.integer;
        }
        return true;
    case Kind::Avg:
        if (a.count == 0) return true;
        out.type = SQLITE_FLOAT;
        out.d = a.real / double(a.count);
        return true;
    }
    return false;
}

std::atomic<bool> s_enabled{true};
constexpr qint64 kSampleRows = 1024;
constexpr qint64 kRowsPerGroup = 8;

// Scans whose first rows fell into nearly as many groups, by connection
// (the same text reads other rows, in another order, elsewhere): the next
// run of the same statement (a window run again) goes to the sort at once
// instead of reading its first rows twice.
QMutex s_sortedMutex;
QSet<QPair<const void*, QString>> s_sorted;

void rememberSorted(const Connection& conn, const QString& scan)
{
    QMutexLocker lock(&s_sortedMutex);
    if (s_sorted.size() >= 256) s_sorted.clear();
    s_sorted.insert({conn.handle(), scan});
}

bool knownSorted(const Connection& conn, const QString& scan)
{
    QMutexLocker lock(&s_sortedMutex);
    return s_sorted.contains({conn.handle(), scan});
}

struct Group {
    std::vector<Value> keys;
    std::vector<Accumulator> folds;
};

} // namespace

void SetGroupFolding(bool on)
{
    s_enabled = on;
}

bool FoldGroups(Connection& conn, const QString& scanSql, const Params& params,
                const QStringList& names, int keys, const QStringList& folds,
                const QString& table)
{
    // Later SQLite versions add their sums with a compensation of their own.
    if (sqlite3_libversion_number() >= 3043000) return false;
    if (!s_enabled || knownSorted(conn, scanSql)) return false;
    std::vector<Kind> kinds(size_t(folds.size()));
    // Per fold, the scan's column it reads, or -1 for a repeat of an earlier
    // column of the row (same), which the scan does not give again.
    std::vector<int> column(size_t(folds.size()), -1), same(size_t(folds.size()), -1);
    int columns = keys;
    for (int i = 0; i < folds.size(); ++i) {
        if (folds[i].startsWith(u'=')) {
            bool ok = false;
            const int of = folds[i].mid(1).toInt(&ok);
            if (!ok || of < 0 || of >= keys + i || (of >= keys && same[size_t(of - keys)] >= 0)) return false;
            same[size_t(i)] = of;
            kinds[size_t(i)] = Kind::Kept;
            continue;
        }
        column[size_t(i)] = columns++;
        if (!kindOf(folds[i], kinds[size_t(i)])) return false;
        // With a Min or Max, SQLite shows the other columns of the row that
        // held it, by rules of its own: that grouping stays SQLite's.
        if (kinds[size_t(i)] == Kind::Min || kinds[size_t(i)] == Kind::Max) return false;
    }

    std::vector<Group> groups;
    QHash<QByteArray, int> index;
    {
        Statement st = conn.prepare(scanSql);
        st.bind(params, names);
        sqlite3_stmt* s = st.get();
        if (st.columnCount() != columns) return false;
        QByteArray key, lastKey; // lastKey shares the hash's copy
        int last = -1;
        qint64 scanned = 0;
        while (st.step()) {
            // Gathering pays where many rows fall into few groups; with
            // fewer than eight rows a group, SQLite's sort is the cheaper
            // way (looked at after 1024 rows, 2048, 4096 ...).
            ++scanned;
            if (scanned >= kSampleRows && (scanned & (scanned - 1)) == 0 &&
                qint64(groups.size()) * kRowsPerGroup > scanned) {
                rememberSorted(conn, scanSql);
                return false;
            }
            key.resize(0);
            for (int k = 0; k < keys; ++k)
                appendKey(key, s, k);
            // Rows of one group often come one after another (a day's receipts).
            if (last >= 0 && key == lastKey) {
                Group& g = groups[size_t(last)];
                for (size_t f = 0; f < kinds.size(); ++f)
                    if (column[f] >= 0 && !step(kinds[f], g.folds[f], s, column[f])) return false;
                continue;
            }
            auto it = index.constFind(key);
            if (it == index.constEnd()) {
                Group g;
                for (int k = 0; k < keys; ++k)
                    g.keys.push_back(read(s, k));
                g.folds.resize(kinds.size());
                for (size_t f = 0; f < kinds.size(); ++f)
                    if (kinds[f] == Kind::Kept && column[f] >= 0) g.folds[f].value = read(s, column[f]);
                groups.push_back(std::move(g));
                it = index.insert(key, int(groups.size() - 1));
                key = QByteArray(); // the hash holds the old buffer now
            }
            last = *it;
            lastKey = it.key();
            Group& g = groups[size_t(last)];
            for (size_t f = 0; f < kinds.size(); ++f)
                if (column[f] >= 0 && !step(kinds[f], g.folds[f], s, column[f])) return false;
        }
    }

    // The groups' rows, then the table's in the groups' order.
    std::vector<Value> row(size_t(keys) + kinds.size());
    std::vector<std::vector<Value>> rows;
    rows.reserve(groups.size());
    for (Group& g : groups) {
        for (int k = 0; k < keys; ++k)
            row[size_t(k)] = std::move(g.keys[size_t(k)]);
        for (size_t f = 0; f < kinds.size(); ++f) {
            if (same[f] >= 0) {
                row[size_t(keys) + f] = row[size_t(same[f])];
                continue;
            }
            if (kinds[f] == Kind::Kept) g.folds[f].set = true;
            if (!result(kinds[f], g.folds[f], row[size_t(keys) + f])) return false;
        }
        rows.push_back(row);
    }
    // In the order of ORDER BY key1 COLLATE NOCASE, ...: no two groups' keys
    // are equal there.
    std::sort(rows.begin(), rows.end(), [keys](const auto& a, const auto& b) {
        for (int k = 0; k < keys; ++k)
            if (const int c = compareKeys(a[size_t(k)], b[size_t(k)])) return c < 0;
        return false;
    });

    QStringList marks;
    for (size_t c = 0; c < row.size(); ++c)
        marks << QStringLiteral("?");
    // All in one transaction: row by row, each insert would be one of its own.
    conn.exec(QStringLiteral("SAVEPOINT kalvor_groups"));
    struct Undo {
        sqlite3* db;
        bool done = false;
        ~Undo()
        {
            if (!done)
                sqlite3_exec(db, "ROLLBACK TO kalvor_groups; RELEASE kalvor_groups", nullptr,
                             nullptr, nullptr);
        }
    } undo{conn.handle()};
    {
        Statement insert = conn.prepare(QStringLiteral("INSERT INTO ") + table +
                                        QStringLiteral(" VALUES(") + marks.join(u',') + u')');
        sqlite3_stmt* s = insert.get();
        for (const auto& r : rows) {
            for (size_t c = 0; c < r.size(); ++c)
                bindValue(s, int(c) + 1, r[c]);
            insert.step();
            sqlite3_reset(s);
        }
    }
    conn.exec(QStringLiteral("RELEASE kalvor_groups"));
    undo.done = true;
    return true;
}

} // namespace kalvor::db
