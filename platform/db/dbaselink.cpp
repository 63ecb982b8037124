// dBase links: the virtual-table module "kalvor_dbase" over the DBF engine
// of platform/dbf, and the driver that makes such tables for TableDefs.
//
// The driver writes, when a link is appended or refreshed:
//
//   CREATE VIRTUAL TABLE "RulajAsoc" USING kalvor_dbase(
//       '\\serverfact\D\BAZEDATE\ACHITBUN\ASOC2002',   -- folder, a Windows path
//       'Rulaj',                                        -- table file, ".dbf" implied
//       'codpart<TAB>DOUBLE<LF>data_doc<TAB>DATETIME...'  -- the fields when linked
//   );
//
// The folder is mapped through MapPath at each use, and the file is found
// without regard to letter case. The table lives in the database's schema,
// so the link outlasts the connection; it declares the fields it was made
// with and matches them by name to the file's fields at first use.
//
// Reading. Scans go through DbfCursor (blocks of raw records) and decode only
// the columns a statement asks for: C trimmed of trailing blanks (all blank is
// Null), compared without regard to case; N and F as numbers (integers when
// the field has no decimals); D as the layer's date text "YYYY-MM-DD" (blank
// or all zeros is Null); L as -1/0 ("?", never set, is Null); M as text as
// stored, trailing blanks included. Deleted records are not seen;
// a record's row id is its record number.
//
// Writing. Each row of a statement reaches the file before the next row:
//   INSERT appends a record (record and end mark, then the header's count and
//          date), with blanks in the columns the statement leaves out;
//   UPDATE rewrites the record in place with the columns the statement sets;
//   DELETE marks the record deleted; its bytes stay until the file is packed.
// A memo value is written to the memo file when its column is set. There are
// no transactions: rolling back the database does not undo a file write.
#include "platform/dbf/clsDBF.h"
#include "platform/dbf/dbfcursor.h"
#include "platform/dbf/dbflayout.h"
#include "platform/db/impl.h"
#include "platform/db/linkvtab.h"
#include "platform/db/sqlvalue.h"
#include "platform/db/textcollation.h"
#include "platform/sys/vberror.h"
#include "platform/sys/winpath.h"

#include <QFileInfo>

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <map>
#include <memory>
#include <string_view>
#include <thread>

namespace kalvor::db
{
namespace
{

constexpr const char* kModule = "kalvor_dbase";
constexpr const char* srcLink = "DAO.TableDef";

// ---- The table file ----

bool isDbaseKind(const QString& kind)
{
    static const char* const kinds[] = {"dBASE III",  "dBASE IV",   "dBASE 5.0", "FoxPro 2.0",
                                        "FoxPro 2.5", "FoxPro 2.6", "FoxPro 3.0"};
    return std::any_of(std::begin(kinds), std::end(kinds), [&](const char* k) {
        return kind.compare(QLatin1String(k), Qt::CaseInsensitive) == 0;
    });
}

// 3044 for a folder that does not exist, 3011 for a missing table file.
void checkSource(const QString& folder, const QString& source)
{
    if (!QFileInfo(sys::MapPath(folder)).isDir())
        RaiseDao(daoerr::InvalidPath, DaoErrorText(daoerr::InvalidPath, folder), srcLink);
    if (source.trimmed().isEmpty() ||
        !QFileInfo(sys::MapPath(DbaseTablePath(folder, source))).isFile())
        RaiseDao(daoerr::ObjectNotFound, DaoErrorText(daoerr::ObjectNotFound, source), srcLink);
}

// Opens the file into table (again, when it was open): cursors that read the
// table keep reading the same object.
void openTable(clsDBF& table, const QString& folder, const QString& source, bool readOnly)
{
    table.SetSilent(true);
    table.CloseFile();
    checkSource(folder, source);
    if (!table.OpenFile(DbaseTablePath(folder, source), 0, readOnly))
        RaiseDao(daoerr::ExternalFormat, srcLink);
}

struct FileStamp {
    std::int64_t size = -1;
    std::int64_t modified = 0; // nanoseconds
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

FileStamp stampOf(const QString& hostPath)
{
    struct stat st {
    };
    if (::stat(QFile::encodeName(hostPath).constData(), &st) != 0) return {};
    return {std::int64_t(st.st_size),
            std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// The declared type of a field in the link's schema.
QString declaredType(const dbf::DbfField& f)
{
    const QString type = DeclaredType(f.dao, f.size);
    return f.dao == dbText || f.dao == dbMemo ? type + QStringLiteral(" COLLATE NOCASE") : type;
}

// ---- Field values from record bytes ----

int daysInMonth(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}

// A D field as "YYYY-MM-DD" in out[0..9]; false for Null. Dates the engine
// rolls over (day 31 of a 30-day month, two-digit years) go its way.
bool isoDate(const char* p, char* out)
{
    bool blank = true, zeros = true;
    int v[8];
    for (int i = 0; i < 8; ++i) {
        blank = blank && (p[i] == ' ' || p[i] == '\0');
        zeros = zeros && p[i] == '0';
        if (p[i] < '0' || p[i] > '9')
            v[i] = -1;
        else
            v[i] = p[i] - '0';
    }
    if (blank || zeros || std::any_of(v, v + 8, [](int d) { return d < 0; })) return false;
    const int y = v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3];
    const int m = v[4] * 10 + v[5], d = v[6] * 10 + v[7];
    if (y >= 100 && m >= 1 && m <= 12 && d >= 1 && d <= daysInMonth(y, m)) {
        std::memcpy(out, p, 4);
        out[4] = '-';
        std::memcpy(out + 5, p + 4, 2);
        out[7] = '-';
        std::memcpy(out + 8, p + 6, 2);
        return true;
    }
    double serial = 0;
    dbf::DecodeDate(p, serial);
    const QByteArray iso = DateToIso(VbDate{serial}).toLatin1();
    if (iso.size() != 10) return false;
    std::memcpy(out, iso.constData(), 10);
    return true;
}

// A file's date index is built by one thread for each such share of it.
constexpr std::int64_t kDatePartBytes = 1 << 20;

// "YYYY-MM-DD" as the number YYYYMMDD, which orders as the text does.
bool dateKey(const char* p, qsizetype n, quint32& key)
{
    if (n < 10 || p[4] != '-' || p[7] != '-') return false;
    key = 0;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (p[i] < '0' || p[i] > '9') return false;
        key = key * 10 + quint32(p[i] - '0');
    }
    return true;
}

// The key of a date field that holds a valid "YYYYMMDD", without going
// through its text; false for anything else (isoDate decides those).
bool plainDateKey(const char* p, quint32& key)
{
    quint32 v = 0;
    for (int i = 0; i < 8; ++i) {
        if (p[i] < '0' || p[i] > '9') return false;
        v = v * 10 + quint32(p[i] - '0');
    }
    const int y = int(v / 10000), m = int(v / 100 % 100), d = int(v % 100);
    if (y < 100 || m < 1 || m > 12 || d < 1 || d > daysInMonth(y, m)) return false;
    key = v;
    return true;
}

// A C field as UTF-8 without trailing blanks; false for Null. Plain ASCII
// points into the record; other text is decoded into scratch.
bool fieldText(const clsDBF& file, const dbf::DbfField& f, const char* rec, QByteArray& scratch,
               const char*& text, int& length)
{
    const char* p = rec + f.offset;
    int n = f.size;
    if (file.TypeByte() != dbf::TypeImpExp) {
        if (n == 0 || p[0] == '\0') return false;
        while (n > 0 && p[n - 1] == ' ')
            --n;
        if (n == 0) return false;
        if (std::all_of(p, p + n, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
            text = p;
            length = n;
            return true;
        }
    }
    QString decoded;
    if (!dbf::DecodeText(p, f.size, file.GetCharSet(), file.TypeByte(), decoded)) return false;
    scratch = decoded.toUtf8();
    text = scratch.constData();
    length = int(scratch.size());
    return true;
}

// An N or F field: integers when the field has no decimals.
void resultNumber(sqlite3_context* ctx, const dbf::DbfField& f, const char* rec)
{
    double d = 0;
    if (!dbf::DecodeNumber(rec + f.offset, f.size, d)) {
        sqlite3_result_null(ctx);
    } else if (f.decimals == 0 && d == std::trunc(d) && std::fabs(d) < 9.0e15) {
        sqlite3_result_int64(ctx, sqlite3_int64(d));
    } else {
        sqlite3_result_double(ctx, d);
    }
}

void resultField(sqlite3_context* ctx, clsDBF& file, int field, const char* rec,
                 QByteArray& scratch)
{
    const dbf::DbfField& f = file.Fields()[size_t(field)];
    switch (f.type) {
    case 'C': {
        const char* text = nullptr;
        int n = 0;
        if (f.binary || !fieldText(file, f, rec, scratch, text, n)) break;
        ResultText(ctx, text, n);
        return;
    }
    case 'N':
    case 'F':
        resultNumber(ctx, f, rec);
        return;
    case 'D': {
        // A date's text has no nul of its own: SQLite keeps the one it ends with.
        char iso[11];
        if (!isoDate(rec + f.offset, iso)) break;
        iso[10] = '\0';
        sqlite3_result_text(ctx, iso, -1, SQLITE_TRANSIENT);
        return;
    }
    case 'L':
        // "?" is a logical that was never set: Null, like a blank number or date.
        if (rec[f.offset] == '?') break;
        sqlite3_result_int(ctx, dbf::DecodeLogical(rec + f.offset) ? -1 : 0);
        return;
    case 'M':
    case 'G':
        ResultValue(ctx, file.ReadMemo(field, rec, true));
        return;
    default:
        ResultValue(ctx, file.DecodeField(field, rec));
        return;
    }
    if (f.binary)
        ResultValue(ctx, file.DecodeField(field, rec));
    else
        sqlite3_result_null(ctx);
}

// ---- Conditions tested while scanning ----
//
// The scan skips records that cannot meet a constraint SQLite handed over,
// which spares decoding the other columns. SQLite still tests every row it
// gets (no constraint is omitted), so a condition only has to be sure when
// it says no.

bool isNumericField(char type)
{
    return type == 'N' || type == 'F';
}

struct Condition {
    int field = -1;
    char type = 0;
    int op = 0;
    double number = 0;
    QByteArray text; // D: the date text; C: UTF-8, case-folded
    quint32 day = 0; // D: the text as YYYYMMDD when it is a plain date
    bool plainDay = false;
};

bool foldedEquals(const char* p, int n, const QByteArray& folded)
{
    return CompareFolded(p, n, folded.constData(), int(folded.size())) == 0;
}

// The condition for a value of the right kind; false when the scan cannot test it.
bool makeCondition(const clsDBF& file, int field, int op, sqlite3_value* value, Condition& out)
{
    const dbf::DbfField& f = file.Fields()[size_t(field)];
    const int vt = sqlite3_value_type(value);
    out.field = field;
    out.type = f.type;
    out.op = op;
    if (isNumericField(f.type)) {
        if (vt != SQLITE_INTEGER && vt != SQLITE_FLOAT) return false;
        out.number = sqlite3_value_double(value);
        return true;
    }
    if (vt != SQLITE_TEXT) return false;
    out.text = QByteArray(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                          sqlite3_value_bytes(value));
    if (f.type == 'D') {
        out.plainDay = out.text.size() == 10 && dateKey(out.text.constData(), 10, out.day);
        return true;
    }
    if (f.type == 'C' && !f.binary && op == SQLITE_INDEX_CONSTRAINT_EQ) {
        out.text = FoldUtf8(out.text.constData(), int(out.text.size()));
        return true;
    }
    return false;
}

template <typename T> bool compare(int op, const T& a, const T& b)
{
    switch (op) {
    case SQLITE_INDEX_CONSTRAINT_EQ:
        return a == b;
    case SQLITE_INDEX_CONSTRAINT_GT:
        return a > b;
    case SQLITE_INDEX_CONSTRAINT_GE:
        return a >= b;
    case SQLITE_INDEX_CONSTRAINT_LT:
        return a < b;
    case SQLITE_INDEX_CONSTRAINT_LE:
        return a <= b;
    default:
        return true;
    }
}

bool holds(const Condition& c, const clsDBF& file, const char* rec, QByteArray& scratch)
{
    const dbf::DbfField& f = file.Fields()[size_t(c.field)];
    if (isNumericField(c.type)) {
        double d = 0;
        return dbf::DecodeNumber(rec + f.offset, f.size, d) && compare(c.op, d, c.number);
    }
    if (c.type == 'D') {
        // Plain dates on both sides compare as numbers, as their texts would.
        quint32 day = 0;
        if (c.plainDay && plainDateKey(rec + f.offset, day)) return compare(c.op, day, c.day);
        char iso[10];
        if (!isoDate(rec + f.offset, iso)) return false;
        return compare(c.op, std::string_view(iso, 10),
                       std::string_view(c.text.constData(), size_t(c.text.size())));
    }
    const char* text = nullptr;
    int n = 0;
    if (!fieldText(file, f, rec, scratch, text, n)) return false;
    return foldedEquals(text, n, c.text);
}

// ---- Equality index ----
//
// A look-up by one column, or a join that looks a link up row after row,
// would scan the whole file each time. The first equality look-up by a column
// reads the file once (as the scan it replaces would) and keeps, for that
// column, the record numbers grouped by a hash of their value, each with the
// hash's other half: 8 bytes a record and 4 for every eight records. It
// serves the statements of the connection until the file changes. A bucket
// holds about eight values; the second half passes over the others without
// reading their records, which a join looking up a large file row after row
// would pay for at every row. Collisions are harmless: SQLite tests the
// equality again on each row it gets.

quint64 mix(quint64 h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    return h ^ (h >> 33);
}

quint64 hashBytes(const char* p, int n)
{
    quint64 h = 1469598103934665603ULL;
    for (int i = 0; i < n; ++i)
        h = (h ^ static_cast<unsigned char>(p[i])) * 1099511628211ULL;
    return mix(h);
}

quint64 hashNumber(double d)
{
    if (d == 0) d = 0; // -0 and 0 are one value
    quint64 bits;
    std::memcpy(&bits, &d, sizeof bits);
    return mix(bits);
}

bool indexable(char type)
{
    return type == 'C' || type == 'D' || isNumericField(type);
}

// The key of a record's value; false for Null.
bool recordKey(const clsDBF& file, int field, const char* rec, QByteArray& scratch, quint64& key)
{
    const dbf::DbfField& f = file.Fields()[size_t(field)];
    if (isNumericField(f.type)) {
        double d = 0;
        if (!dbf::DecodeNumber(rec + f.offset, f.size, d)) return false;
        key = hashNumber(d);
        return true;
    }
    if (f.type == 'D') {
        char iso[10];
        if (!isoDate(rec + f.offset, iso)) return false;
        key = hashBytes(iso, 10);
        return true;
    }
    const char* text = nullptr;
    int n = 0;
    if (!fieldText(file, f, rec, scratch, text, n)) return false;
    key = mix(HashFolded(text, n));
    return true;
}

quint64 conditionKey(const Condition& c)
{
    if (isNumericField(c.type)) return hashNumber(c.number);
    if (c.type == 'D') return hashBytes(c.text.constData(), int(c.text.size()));
    return mix(HashFolded(c.text.constData(), int(c.text.size())));
}

class EqIndex
{
public:
    // Builds from (hash, record) pairs in record order: a counting sort by
    // bucket keeps each bucket's records ascending, so candidates are read
    // forward through the file.
    EqIndex(const std::vector<quint64>& hashes, const std::vector<quint32>& records,
            std::int64_t recordCount)
    {
        quint32 buckets = 16;
        while (buckets < 0x40000000u && std::int64_t(buckets) * 8 < recordCount)
            buckets <<= 1;
        m_mask = buckets - 1;
        m_start.assign(size_t(buckets) + 1, 0);
        for (const quint32 h : hashes)
            ++m_start[(h & m_mask) + 1];
        for (size_t b = 1; b < m_start.size(); ++b) {
            m_distinct += m_start[b] != 0;
            m_start[b] += m_start[b - 1];
        }
        m_records.resize(records.size());
        m_tags.resize(records.size());
        std::vector<quint32> next(m_start.begin(), m_start.end() - 1);
        for (size_t i = 0; i < records.size(); ++i) {
            const quint32 at = next[hashes[i] & m_mask]++;
            m_records[at] = records[i];
            m_tags[at] = tag(hashes[i]);
        }
    }

    // The records whose value may be the key, ascending, into out.
    void candidates(quint64 key, std::vector<quint32>& out) const
    {
        const quint32 b = quint32(key) & m_mask, t = tag(key);
        for (quint32 i = m_start[b]; i < m_start[b + 1]; ++i)
            if (m_tags[i] == t) out.push_back(m_records[i]);
    }

    // About how many records one value has.
    double recordsPerValue() const
    {
        return m_distinct ? double(m_records.size()) / double(m_distinct) : 1;
    }

private:
    static quint32 tag(quint64 hash) { return quint32(hash >> 32); }

    quint32 m_mask = 0;
    std::vector<quint32> m_start;   // bucket -> first entry; one more at the end
    std::vector<quint32> m_records; // record numbers by bucket
    std::vector<quint32> m_tags;    // their hashes' high halves
    quint32 m_distinct = 0;         // buckets in use: about the distinct values
};

// ---- Date range index ----
//
// A month or a year of a date column would scan the whole file. The first
// range on a date column reads the file once and keeps its records ordered
// by date, as runs of one date; a later range reads only the records of its
// dates, in file order. Every candidate is tested again, so the index only
// has to hold a superset: a text bound counts by its first ten characters,
// and a date written in no "YYYY-MM-DD" form is always a candidate.

// The records by date as runs of consecutive records of one date: a file
// written day after day is a few thousand runs, however many its records.
class DateIndex
{
public:
    struct Run {
        quint32 key;   // the date, YYYYMMDD
        quint32 first; // its first record
        quint32 count; // records from first on, all of that date

        bool operator<(const Run& o) const { return key != o.key ? key < o.key : first < o.first; }
    };

    // Adds record index of date key; records come in ascending order.
    void add(quint32 key, quint32 index)
    {
        if (!m_runs.empty()) {
            Run& last = m_runs.back();
            if (last.key == key && last.first + last.count == index) {
                ++last.count;
                return;
            }
        }
        m_runs.push_back({key, index, 1});
    }
    void addOdd(quint32 index) { m_odd.push_back(index); }

    // Adds what another index gathered from the records after this one's.
    void append(const DateIndex& next)
    {
        for (const Run& r : next.m_runs) {
            if (!m_runs.empty() && m_runs.back().key == r.key &&
                m_runs.back().first + m_runs.back().count == r.first)
                m_runs.back().count += r.count;
            else
                m_runs.push_back(r);
        }
        m_odd.insert(m_odd.end(), next.m_odd.begin(), next.m_odd.end());
    }

    // After the last add.
    void finish()
    {
        // Receipts are mostly written day after day: often already in order.
        if (!std::is_sorted(m_runs.begin(), m_runs.end())) std::sort(m_runs.begin(), m_runs.end());
        m_runs.shrink_to_fit();
    }

    // The records whose date may lie in [lo, hi], ascending; nothing when
    // they are more than most (a scan reads them faster).
    std::optional<std::vector<quint32>> candidates(quint32 lo, quint32 hi, size_t most) const
    {
        const auto first = std::lower_bound(m_runs.begin(), m_runs.end(), lo,
                                            [](const Run& r, quint32 k) { return r.key < k; });
        const auto last =
            std::upper_bound(first, m_runs.end(), hi, [](quint32 k, const Run& r) { return k < r.key; });
        size_t total = m_odd.size();
        for (auto it = first; it != last; ++it)
            total += it->count;
        if (total > most) return std::nullopt;
        std::vector<quint32> out;
        out.reserve(total);
        for (auto it = first; it != last; ++it)
            for (quint32 i = 0; i < it->count; ++i)
                out.push_back(it->first + i);
        out.insert(out.end(), m_odd.begin(), m_odd.end());
        if (!std::is_sorted(out.begin(), out.end())) std::sort(out.begin(), out.end());
        return out;
    }

private:
    std::vector<Run> m_runs;  // by date, then record
    std::vector<quint32> m_odd; // dates in another form
};

// ---- Records read one by one ----
//
// Look-ups by row id or index read records here and there; a join reads
// the same few blocks of a small file row after row. A file no larger than
// this cache (a nomenclature of tenants, which a year of receipts looks up
// at random) is read whole at its first look-up; blocks of a larger one stay
// in a direct-mapped cache. Either lasts until the file changes.

class BlockCache
{
public:
    // Pages: a look-up that misses reads little more than its record.
    static constexpr std::int64_t kBlock = 4096;
    static constexpr size_t kSlots = 8192; // 32 MiB at most, filled as read

    void clear() { m_slots.clear(); }

    // n bytes at off of the file io reads; false when they are not all there.
    bool read(const dbf::FileIo& io, std::int64_t off, char* out, std::int64_t n)
    {
        if (m_slots.empty()) m_slots.resize(kSlots);
        while (n > 0) {
            const std::int64_t block = off / kBlock, within = off % kBlock;
            Slot& s = m_slots[size_t(block) % kSlots];
            if (s.block != block) {
                s.data.resize(kBlock);
                s.length = io.readAt(block * kBlock, s.data.data(), kBlock);
                s.block = s.length > 0 ? block : -1;
            }
            const std::int64_t take = std::min(n, kBlock - within);
            if (s.block != block || within + take > s.length) return false;
            std::memcpy(out, s.data.constData() + within, size_t(take));
            out += take;
            off += take;
            n -= take;
        }
        return true;
    }

private:
    struct Slot {
        std::int64_t block = -1;
        std::int64_t length = 0;
        QByteArray data;
    };
    std::vector<Slot> m_slots;
};

// ---- The fields a join reads ----
//
// A join looks a nomenclature up at random, once per row of the other side,
// and reads one or two of its fields; the cache misses on whole records cost
// more than the rest of the look-up. The records of a file read whole are
// also kept as just the fields a statement reads (its columns and its
// conditions), record after record; a candidate's record is laid out from
// them, its other bytes left as they were (nothing reads them).

struct Projection {
    std::vector<std::pair<int, int>> spans; // offset and size in the record, the flag first
    int width = 0;                          // their sizes together
    QByteArray data;                        // the spans of each record in turn

    // Copies a record's spans to out; returns the end of what it wrote.
    char* take(const char* record, char* out) const
    {
        for (const auto& [offset, size] : spans) {
            std::memcpy(out, record + offset, size_t(size));
            out += size;
        }
        return out;
    }

    // Lays record index's fields into record (of the file's record length).
    void place(std::int64_t index, char* record) const
    {
        const char* p = data.constData() + index * width;
        for (const auto& [offset, size] : spans) {
            std::memcpy(record + offset, p, size_t(size));
            p += size;
        }
    }
};

// ---- The table and its cursor ----

struct DbaseTable {
    sqlite3_vtab base;               // first: what SQLite sees
    QString folder, source;          // where the file is (Windows path, file name)
    std::vector<LinkColumn> columns; // the declared columns
    clsDBF file;                     // opened at first use, reopened in place
    bool opened = false;
    std::vector<int> fieldOf;        // declared column -> field of the file, -1 when gone
    FileStamp stamp;                 // the file as last seen
    dbf::FileIo reader;              // single records: look-ups by row id or index
    BlockCache blocks;               // what reader read, while the file is unchanged
    std::map<int, EqIndex> indexes;  // by field, valid while the file is unchanged
    std::map<int, DateIndex> dateIndexes; // likewise, for date ranges
    QByteArray image;                // all records of a file that fits the cache, once read
    bool imageTried = false;
    std::map<std::vector<int>, std::shared_ptr<const Projection>> projections; // by fields, from image
    quint64 generation = 0;          // counts what forgetIndexes dropped

    void forgetIndexes()
    {
        indexes.clear();
        dateIndexes.clear();
        blocks.clear();
        image.clear();
        imageTried = false;
        projections.clear();
        ++generation;
        reader.close();
    }

    static void normalise(std::vector<int>& fields)
    {
        std::sort(fields.begin(), fields.end());
        fields.erase(std::unique(fields.begin(), fields.end()), fields.end());
    }

    bool fitsCache()
    {
        return recordCount() * file.RecordLength() <= BlockCache::kBlock * std::int64_t(BlockCache::kSlots);
    }

    // The spans of the given (normalised) fields, with room for every
    // record; null when they are most of the record (the image serves as
    // well).
    std::shared_ptr<Projection> projectionShape(const std::vector<int>& fields)
    {
        auto p = std::make_shared<Projection>();
        p->spans.emplace_back(0, 1);
        for (const int field : fields) {
            const dbf::DbfField& f = file.Fields()[size_t(field)];
            p->spans.emplace_back(f.offset, f.size);
        }
        std::sort(p->spans.begin(), p->spans.end());
        for (const auto& span : p->spans)
            p->width += span.second;
        if (p->width * 2 > file.RecordLength()) return nullptr;
        p->data.resize(recordCount() * p->width);
        return p;
    }

    // The given fields of every record, when the file is read whole and
    // they are a small part of its records; null otherwise.
    std::shared_ptr<const Projection> projection(std::vector<int> fields)
    {
        normalise(fields);
        if (const auto found = projections.find(fields); found != projections.end()) return found->second;
        std::shared_ptr<Projection> p;
        if (imaged(0) && (p = projectionShape(fields))) {
            const std::int64_t length = file.RecordLength(), count = recordCount();
            char* out = p->data.data();
            for (std::int64_t i = 0; i < count; ++i)
                out = p->take(image.constData() + i * length, out);
        }
        projections.emplace(std::move(fields), p);
        return p;
    }

    // The records of a file no larger than the block cache, read in one go
    // at their first look-up: a join looks such a file (a nomenclature) up
    // at random, and a read of a block per miss costs a system call each.
    const char* imaged(std::int64_t index)
    {
        if (!imageTried) {
            imageTried = true;
            const std::int64_t bytes = recordCount() * file.RecordLength();
            if (bytes > 0 && bytes <= BlockCache::kBlock * std::int64_t(BlockCache::kSlots) &&
                (reader.isOpen() || reader.open(file.HostPath(), false))) {
                image.resize(bytes);
                // Records past the end of a cut file read as zeros: deleted.
                reader.readAt(file.HeaderLength(), image.data(), bytes);
            }
        }
        return image.isEmpty() ? nullptr : image.constData() + index * file.RecordLength();
    }

    // Opens the file at first use, and again when someone else changed it.
    void ensureOpen()
    {
        if (opened) {
            if (stampOf(file.HostPath()) == stamp) return;
            forgetIndexes();
            opened = false;
        }
        openTable(file, folder, source, false);
        opened = true;
        stamp = stampOf(file.HostPath());
        fieldOf.clear();
        for (const LinkColumn& c : columns)
            fieldOf.push_back(file.FieldIndex(c.name));
    }

    // After a write of ours: the file is as we left it.
    void wrote()
    {
        forgetIndexes();
        stamp = stampOf(file.HostPath());
    }

    std::int64_t recordCount() { return opened ? file.RecordCount(true) : 0; }

    // Copies one record's bytes into buffer; false past the end of the file.
    bool record(std::int64_t index, QByteArray& buffer)
    {
        const std::int64_t length = file.RecordLength();
        if (index < 0 || index >= recordCount()) return false;
        buffer.resize(length);
        if (const char* rec = imaged(index)) {
            std::memcpy(buffer.data(), rec, size_t(length));
            return true;
        }
        if (!reader.isOpen() && !reader.open(file.HostPath(), false)) return false;
        return blocks.read(reader, file.HeaderLength() + index * length, buffer.data(), length);
    }

    // The equality index of field. Unless the file is already read whole,
    // one read of the file also keeps the fields a look-up reads (fields),
    // when the file fits the cache: a nomenclature much wider than what a
    // join reads of it is then never held whole.
    const EqIndex& buildIndex(int field, std::vector<int> fields = {})
    {
        indexes.erase(field);
        std::vector<quint64> hashes;
        std::vector<quint32> records;
        const std::int64_t count = recordCount();
        hashes.reserve(size_t(count));
        records.reserve(size_t(count));
        QByteArray scratch;
        const auto add = [&](const char* rec, std::int64_t index) {
            quint64 key = 0;
            if (recordKey(file, field, rec, scratch, key)) {
                hashes.push_back(key);
                records.push_back(quint32(index));
            }
        };
        normalise(fields);
        std::shared_ptr<Projection> kept;
        if (image.isEmpty() && !fields.empty() && fitsCache() && !projections.count(fields))
            kept = projectionShape(fields);
        if (kept) {
            // Deleted records too: the copy has a place for every record.
            DbfCursor scan(file, true);
            char* out = kept->data.data();
            while (scan.next() && scan.index() < count) {
                const char* rec = scan.record();
                out = kept->take(rec, out);
                if (rec[0] == ' ') add(rec, scan.index());
            }
            std::fill(out, kept->data.data() + kept->data.size(), '\0'); // none read: deleted
            projections.emplace(std::move(fields), std::move(kept));
        } else if (imaged(0)) {
            // A file read whole for its look-ups is indexed from that copy.
            for (std::int64_t i = 0; i < count; ++i)
                if (const char* rec = imaged(i); rec[0] == ' ') add(rec, i);
        } else {
            DbfCursor scan(file);
            while (scan.next())
                add(scan.record(), scan.index());
        }
        return indexes.emplace(field, EqIndex(hashes, records, count)).first->second;
    }

    const DateIndex& dateIndex(int field)
    {
        if (const auto found = dateIndexes.find(field); found != dateIndexes.end()) return found->second;
        const int offset = file.Fields()[size_t(field)].offset;
        const std::int64_t count = recordCount();
        // A large file is read in parts side by side: the first chart of a
        // session waits for this read of every record.
        const std::int64_t bytes = count * file.RecordLength();
        const int parts = int(std::clamp<std::int64_t>(bytes / kDatePartBytes, 1,
                                                        std::max(1u, std::min(4u, std::thread::hardware_concurrency()))));
        std::vector<DateIndex> pieces(static_cast<size_t>(parts));
        const auto read = [&](int part) {
            const std::int64_t to = count * (part + 1) / parts;
            DateIndex& index = pieces[size_t(part)];
            DbfCursor scan(file);
            scan.seek(count * part / parts);
            while (scan.next() && scan.index() < to) {
                const char* p = scan.record() + offset;
                quint32 key = 0;
                if (plainDateKey(p, key)) {
                    index.add(key, quint32(scan.index()));
                    continue;
                }
                char iso[10];
                if (!isoDate(p, iso)) continue; // no date: no range holds
                if (dateKey(iso, 10, key))
                    index.add(key, quint32(scan.index()));
                else
                    index.addOdd(quint32(scan.index()));
            }
        };
        std::vector<std::thread> others;
        for (int part = 1; part < parts; ++part)
            others.emplace_back(read, part);
        read(0);
        for (std::thread& t : others)
            t.join();
        DateIndex index = std::move(pieces[0]);
        for (size_t i = 1; i < pieces.size(); ++i)
            index.append(pieces[i]);
        index.finish();
        return dateIndexes.emplace(field, std::move(index)).first->second;
    }
};

struct DbaseCursor {
    sqlite3_vtab_cursor base;          // first: what SQLite sees
    std::vector<Condition> conditions; // tested on every record
    std::unique_ptr<DbfCursor> scan;   // a scan (up to scanEnd), or
    std::int64_t scanEnd = std::numeric_limits<std::int64_t>::max();
    std::vector<quint32> candidates;   // the records to look at (row id, index)
    size_t nextCandidate = 0;
    QByteArray buffer;             // a candidate read from the file
    QByteArray scratch;            // decoded text
    const char* current = nullptr; // the current record; null at the end
    std::int64_t index = -1;       // its record number, the row id
    bool checked = false;          // the file's identity seen by this statement
    QByteArray planText;           // the idxStr of the last filter, and
    const char* planPointer = nullptr; // where SQLite keeps it,
    std::vector<std::pair<int, int>> plan; // its (column, operator) pairs
    quint64 used = ~0ULL;          // and the columns it reads (the top bit: any past 62)
    std::vector<int> projectionFields;            // the fields the plan reads,
    std::shared_ptr<const Projection> projection; // kept of each record, while
    quint64 projectionGeneration = 0;             // the table has not dropped them
    bool projectionChecked = false;               // asked the table for this plan
    bool projected = false;                       // the candidates are read from it

    DbaseTable* table() const { return reinterpret_cast<DbaseTable*>(base.pVtab); }

    void reset()
    {
        conditions.clear();
        scan.reset();
        scanEnd = std::numeric_limits<std::int64_t>::max();
        candidates.clear();
        nextCandidate = 0;
        current = nullptr;
        index = -1;
        projected = false;
    }

    void advance()
    {
        DbaseTable* t = table();
        for (;;) {
            const char* rec = nullptr;
            if (scan) {
                if (!scan->next() || scan->index() >= scanEnd) break;
                rec = scan->record();
                index = scan->index();
            } else {
                if (nextCandidate >= candidates.size()) break;
                index = candidates[nextCandidate++];
                if (projected && projectionGeneration == t->generation) {
                    if (index >= t->recordCount()) continue;
                    buffer.resize(t->file.RecordLength());
                    projection->place(index, buffer.data());
                    if (buffer[0] != ' ') continue;
                } else if (!t->record(index, buffer) || buffer[0] != ' ') {
                    continue; // deleted meanwhile
                }
                rec = buffer.constData();
            }
            if (std::all_of(conditions.begin(), conditions.end(),
                            [&](const Condition& c) { return holds(c, t->file, rec, scratch); })) {
                current = rec;
                return;
            }
        }
        current = nullptr;
    }
};

// ---- Methods, in the order SQLite calls them ----

// xCreate and xConnect: declare the columns stored with the link. The file is
// not touched here, so an offline link still connects (and can be dropped).
int dbaseConnect(sqlite3* db, void*, int argc, const char* const* argv, sqlite3_vtab** out,
                 char** err)
{
    if (argc < 6) {
        *err = sqlite3_mprintf("kalvor_dbase: folder, file and columns expected");
        return SQLITE_ERROR;
    }
    auto table = std::make_unique<DbaseTable>();
    std::memset(&table->base, 0, sizeof table->base);
    table->folder = LinkArgument(argv[3]);
    table->source = LinkArgument(argv[4]);
    table->columns = DecodeLinkColumns(LinkArgument(argv[5]));
    const int rc = sqlite3_declare_vtab(db, DeclareLinkColumns(table->columns).constData());
    if (rc != SQLITE_OK) return rc;
    // The table writes files outside the database: no trigger or view stored
    // in a database file may reach it, only statements the program runs.
    sqlite3_vtab_config(db, SQLITE_VTAB_DIRECTONLY);
    *out = &table.release()->base;
    return SQLITE_OK;
}

// xBestIndex: a row id is one record; an equality goes through the index (the
// first look-up by a column builds it in one read of the file) and costs by
// the records it finds; ranges still scan but decode less.
int dbaseBestIndex(sqlite3_vtab* vtab, sqlite3_index_info* info)
{
    auto* t = reinterpret_cast<DbaseTable*>(vtab);
    double rows = 1e6;
    try {
        t->ensureOpen();
        rows = std::max<double>(1, double(t->recordCount()));
    } catch (const VbError&) {
        // unreachable now: plan as for a large table; the scan reports the error
    }
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        if (c.usable && c.iColumn < 0 && c.op == SQLITE_INDEX_CONSTRAINT_EQ) {
            info->aConstraintUsage[i].argvIndex = 1;
            info->idxNum = 1;
            info->estimatedCost = 1;
            info->estimatedRows = 1;
            info->idxFlags = SQLITE_INDEX_SCAN_UNIQUE;
            return SQLITE_OK;
        }
    }
    QByteArray plan;
    int args = 0;
    bool equality = false;
    double matches = rows;
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        if (!c.usable || c.iColumn < 0) continue;
        switch (c.op) {
        case SQLITE_INDEX_CONSTRAINT_EQ:
        case SQLITE_INDEX_CONSTRAINT_GT:
        case SQLITE_INDEX_CONSTRAINT_GE:
        case SQLITE_INDEX_CONSTRAINT_LT:
        case SQLITE_INDEX_CONSTRAINT_LE:
            break;
        default:
            continue;
        }
        // Text compares as the column declares it (without regard to case).
        const QByteArray declared = t->columns[size_t(c.iColumn)].declared.toUtf8();
        if (declared.contains("NOCASE") && qstricmp(sqlite3_vtab_collation(info, i), "NOCASE") != 0)
            continue;
        info->aConstraintUsage[i].argvIndex = ++args;
        plan += QByteArray::number(c.iColumn) + ':' + QByteArray::number(c.op) + ';';
        // A date field against a constant text bound is tested exactly by
        // the scan (the text the column gives, compared as SQLite compares
        // it): SQLite need not read the field again to test it once more.
        if (c.op != SQLITE_INDEX_CONSTRAINT_EQ && t->opened && size_t(c.iColumn) < t->fieldOf.size() &&
            t->fieldOf[size_t(c.iColumn)] >= 0 &&
            t->file.Fields()[size_t(t->fieldOf[size_t(c.iColumn)])].type == 'D' &&
            qstricmp(sqlite3_vtab_collation(info, i), "BINARY") == 0) {
            sqlite3_value* bound = nullptr;
            if (sqlite3_vtab_rhs_value(info, i, &bound) == SQLITE_OK && bound &&
                sqlite3_value_type(bound) == SQLITE_TEXT)
                info->aConstraintUsage[i].omit = 1;
        }
        if (c.op == SQLITE_INDEX_CONSTRAINT_EQ) {
            equality = true;
            const int field =
                size_t(c.iColumn) < t->fieldOf.size() ? t->fieldOf[size_t(c.iColumn)] : -1;
            const auto idx = t->indexes.find(field);
            matches = std::min(matches, idx != t->indexes.end() ? idx->second.recordsPerValue()
                                                                : rows / 100);
        }
    }
    info->idxNum = 0;
    // A look-up reads only the fields the statement uses (see Projection).
    if (equality) plan += "u:" + QByteArray::number(quint64(info->colUsed)) + ';';
    if (!plan.isEmpty()) {
        info->idxStr = sqlite3_mprintf("%s", plan.constData());
        info->needToFreeIdxStr = 1;
    }
    if (equality) {
        // Each match is a record read on its own: from a file read whole it
        // costs about what a scan pays for it; from a larger one it is a page
        // read, a system call, as dear as a hundred records of a scan. A join
        // that finds many records per look-up in a large file (the receipts
        // of each customer) had better scan it and look the customers up.
        const double bytes = t->opened ? double(t->file.HeaderLength()) + rows * double(t->file.RecordLength())
                                       : 1e12;
        const double perMatch = bytes <= double(BlockCache::kBlock * BlockCache::kSlots) ? 1 : 100;
        info->estimatedCost = 1 + std::log2(rows) + perMatch * matches;
        info->estimatedRows = std::max<sqlite3_int64>(1, sqlite3_int64(matches));
    } else {
        info->estimatedCost = rows * (args ? 0.9 : 1.0);
        info->estimatedRows = sqlite3_int64(args ? rows / 4 : rows);
    }
    return SQLITE_OK;
}

// xDisconnect and xDestroy: a link's drop never touches its file.
int dbaseDisconnect(sqlite3_vtab* vtab)
{
    delete reinterpret_cast<DbaseTable*>(vtab);
    return SQLITE_OK;
}

// xOpen
int dbaseOpen(sqlite3_vtab*, sqlite3_vtab_cursor** out)
{
    auto* cur = new DbaseCursor();
    std::memset(&cur->base, 0, sizeof cur->base);
    *out = &cur->base;
    return SQLITE_OK;
}

// xClose
int dbaseClose(sqlite3_vtab_cursor* cursor)
{
    delete reinterpret_cast<DbaseCursor*>(cursor);
    return SQLITE_OK;
}

// A date column between two bounds: its records from the date index, unless
// they are a good part of the file, which a scan reads faster.
bool dateRange(DbaseCursor& cur)
{
    DbaseTable* t = cur.table();
    for (const Condition& c : cur.conditions) {
        if (c.type != 'D') continue;
        quint32 lo = 0, hi = std::numeric_limits<quint32>::max();
        bool from = false, to = false;
        for (const Condition& b : cur.conditions) {
            quint32 key = 0;
            if (b.field != c.field || !dateKey(b.text.constData(), b.text.size(), key)) continue;
            if (b.op == SQLITE_INDEX_CONSTRAINT_GE || b.op == SQLITE_INDEX_CONSTRAINT_GT) {
                lo = std::max(lo, key);
                from = true;
            } else if (b.op == SQLITE_INDEX_CONSTRAINT_LE || b.op == SQLITE_INDEX_CONSTRAINT_LT) {
                hi = std::min(hi, key);
                to = true;
            }
        }
        if (!from || !to) continue;
        auto candidates = t->dateIndex(c.field).candidates(lo, hi, size_t(t->recordCount() / 4));
        if (!candidates) return false;
        std::vector<quint32>& found = *candidates;
        // A file written day after day holds a month or a year in one run of
        // records: read the run in large blocks (its other records fail the
        // conditions) rather than record by record.
        if (!found.empty() && std::int64_t(found.back() - found.front()) < std::int64_t(found.size()) * 2) {
            cur.scan = std::make_unique<DbfCursor>(t->file);
            cur.scan->seek(found.front());
            cur.scanEnd = std::int64_t(found.back()) + 1;
            return true;
        }
        cur.candidates = std::move(found);
        return true;
    }
    return false;
}

// xFilter: a row id, an index look-up, or a scan with the conditions of idxStr.
int dbaseFilter(sqlite3_vtab_cursor* cursor, int idxNum, const char* idxStr, int argc,
                sqlite3_value** argv)
{
    auto* cur = reinterpret_cast<DbaseCursor*>(cursor);
    DbaseTable* t = cur->table();
    cur->reset();
    return Guarded(&t->base, [&] {
        // A join filters once per outer row: the file is looked at once per
        // statement (our own writes keep the table's view of it current).
        if (!cur->checked || !t->opened) {
            t->ensureOpen();
            cur->checked = true;
        }
        if (idxNum == 1) {
            const int vt = sqlite3_value_type(argv[0]);
            const double id = sqlite3_value_double(argv[0]);
            if ((vt == SQLITE_INTEGER || vt == SQLITE_FLOAT) && id == std::trunc(id) && id >= 0 &&
                id < double(t->recordCount()))
                cur->candidates.push_back(quint32(id));
            cur->advance();
            return SQLITE_OK;
        }
        // A join filters with the very idxStr of its plan row after row.
        if ((idxStr != cur->planPointer || !idxStr) && cur->planText != (idxStr ? idxStr : "")) {
            cur->planText = idxStr ? idxStr : "";
            cur->plan.clear();
            cur->used = ~0ULL;
            for (const QByteArray& item : cur->planText.split(';')) {
                if (item.startsWith("u:"))
                    cur->used = item.mid(2).toULongLong();
                else if (!item.isEmpty())
                    cur->plan.emplace_back(item.left(item.indexOf(':')).toInt(),
                                           item.mid(item.indexOf(':') + 1).toInt());
            }
            cur->projection.reset();
            cur->projectionChecked = false;
            cur->projectionFields.clear();
            if (!(cur->used >> 63)) {
                for (size_t c = 0; c < t->fieldOf.size() && c < 63; ++c)
                    if (cur->used >> c & 1 && t->fieldOf[c] >= 0) cur->projectionFields.push_back(t->fieldOf[c]);
                for (const auto& [column, op] : cur->plan)
                    if (t->fieldOf[size_t(column)] >= 0) cur->projectionFields.push_back(t->fieldOf[size_t(column)]);
            }
        }
        cur->planPointer = idxStr;
        int arg = 0;
        for (const auto& [column, op] : cur->plan) {
            if (arg >= argc) break;
            sqlite3_value* value = argv[arg++];
            const int field = t->fieldOf[size_t(column)];
            Condition c;
            if (field >= 0 && makeCondition(t->file, field, op, value, c))
                cur->conditions.push_back(std::move(c));
        }
        const auto eq = std::find_if(cur->conditions.begin(), cur->conditions.end(), [](auto& c) {
            return c.op == SQLITE_INDEX_CONSTRAINT_EQ && indexable(c.type);
        });
        if (eq != cur->conditions.end()) {
            const auto found = t->indexes.find(eq->field);
            const EqIndex& idx =
                found != t->indexes.end() ? found->second : t->buildIndex(eq->field, cur->projectionFields);
            idx.candidates(conditionKey(*eq), cur->candidates);
            // SQLite tests the equality again on each row it gets, which
            // reads the field anyway: the rare candidate of another value
            // with the same hash is dropped there.
            cur->conditions.erase(eq);
            if (!cur->candidates.empty() && !cur->projectionFields.empty()) {
                if (!cur->projectionChecked || cur->projectionGeneration != t->generation) {
                    cur->projection = t->projection(cur->projectionFields);
                    cur->projectionGeneration = t->generation;
                    cur->projectionChecked = true;
                }
                cur->projected = cur->projection != nullptr;
            }
        } else if (!dateRange(*cur)) {
            cur->scan = std::make_unique<DbfCursor>(t->file);
        }
        cur->advance();
        return SQLITE_OK;
    });
}

// xNext
int dbaseNext(sqlite3_vtab_cursor* cursor)
{
    reinterpret_cast<DbaseCursor*>(cursor)->advance();
    return SQLITE_OK;
}

// xEof
int dbaseEof(sqlite3_vtab_cursor* cursor)
{
    return reinterpret_cast<DbaseCursor*>(cursor)->current == nullptr;
}

// xColumn: only the columns a statement reads are decoded; an UPDATE does not
// even read the columns it leaves alone.
int dbaseColumn(sqlite3_vtab_cursor* cursor, sqlite3_context* ctx, int column)
{
    if (sqlite3_vtab_nochange(ctx)) return SQLITE_OK;
    auto* cur = reinterpret_cast<DbaseCursor*>(cursor);
    DbaseTable* t = cur->table();
    const int field = t->fieldOf[size_t(column)];
    if (field < 0 || !cur->current)
        sqlite3_result_null(ctx);
    else
        resultField(ctx, t->file, field, cur->current, cur->scratch);
    return SQLITE_OK;
}

// xRowid: the record number.
int dbaseRowid(sqlite3_vtab_cursor* cursor, sqlite3_int64* rowid)
{
    *rowid = reinterpret_cast<DbaseCursor*>(cursor)->index;
    return SQLITE_OK;
}

[[noreturn]] void raiseRefusal(const QString& text)
{
    const int number = DbfRefusalNumber(text);
    RaiseDao(number, number == daoerr::DiskError ? text : DaoErrorText(number), srcLink);
}

void checkRefusal(clsDBF& file)
{
    const QString text = file.ErrorDescription();
    if (text.isEmpty()) return;
    file.ErrorClear();
    file.GoToRecord(0); // ends an edit or append that cannot be completed
    file.ErrorClear();
    raiseRefusal(text);
}

// The statement's values into the record being edited or appended.
void setColumns(DbaseTable& t, int count, sqlite3_value** values, bool appending)
{
    clsDBF& file = t.file;
    for (int i = 0; i < count && i < int(t.fieldOf.size()); ++i) {
        sqlite3_value* v = values[i];
        if (sqlite3_value_nochange(v)) continue;
        const bool null = sqlite3_value_type(v) == SQLITE_NULL;
        if (appending && null) continue;
        const int field = t.fieldOf[size_t(i)];
        if (field < 0) {
            if (null) continue;
            RaiseDao(daoerr::ItemNotFound, srcLink);
        }
        file.SetFieldValue(field, ReadValue(v, file.Fields()[size_t(field)].dao));
        checkRefusal(file);
    }
}

void goToLive(clsDBF& file, std::int64_t index)
{
    if (index < 0 || index >= file.RecordCount(true)) RaiseDao(daoerr::RecordDeleted, srcLink);
    file.GoToRecord(index);
    if (file.RecordIsDeleted()) RaiseDao(daoerr::RecordDeleted, srcLink);
}

// xUpdate: DELETE marks, INSERT appends, UPDATE rewrites in place (see the top).
int dbaseUpdate(sqlite3_vtab* vtab, int argc, sqlite3_value** argv, sqlite3_int64* rowid)
{
    auto* t = reinterpret_cast<DbaseTable*>(vtab);
    return Guarded(vtab, [&] {
        t->ensureOpen();
        clsDBF& file = t->file;
        file.ErrorClear();
        const bool insert = argc > 1 && sqlite3_value_type(argv[0]) == SQLITE_NULL;
        if (argc == 1) {
            goToLive(file, sqlite3_value_int64(argv[0]));
            file.Delete();
            checkRefusal(file);
        } else if (insert) {
            // A record's number is its place in the file; nobody chooses it.
            if (sqlite3_value_type(argv[1]) != SQLITE_NULL)
                RaiseDao(daoerr::InvalidOperation, srcLink);
            file.AddNew();
            checkRefusal(file);
            setColumns(*t, argc - 2, argv + 2, true);
            file.Update();
            checkRefusal(file);
            *rowid = file.AbsolutePosition();
        } else {
            if (sqlite3_value_int64(argv[0]) != sqlite3_value_int64(argv[1]))
                RaiseDao(daoerr::InvalidOperation, srcLink);
            goToLive(file, sqlite3_value_int64(argv[0]));
            file.Edit();
            checkRefusal(file);
            setColumns(*t, argc - 2, argv + 2, false);
            file.Update();
            checkRefusal(file);
        }
        t->wrote();
        return SQLITE_OK;
    });
}

sqlite3_module dbaseModule = {
    /* iVersion    */ 0,
    /* xCreate     */ dbaseConnect,
    /* xConnect    */ dbaseConnect,
    /* xBestIndex  */ dbaseBestIndex,
    /* xDisconnect */ dbaseDisconnect,
    /* xDestroy    */ dbaseDisconnect,
    /* xOpen       */ dbaseOpen,
    /* xClose      */ dbaseClose,
    /* xFilter     */ dbaseFilter,
    /* xNext       */ dbaseNext,
    /* xEof        */ dbaseEof,
    /* xColumn     */ dbaseColumn,
    /* xRowid      */ dbaseRowid,
    /* xUpdate     */ dbaseUpdate,
    /* xBegin      */ nullptr, // no transactions: each write reaches the file at once
    /* xSync       */ nullptr,
    /* xCommit     */ nullptr,
    /* xRollback   */ nullptr,
    /* xFindMethod */ nullptr,
    /* xRename     */ nullptr,
    /* xSavepoint  */ nullptr,
    /* xRelease    */ nullptr,
    /* xRollbackTo */ nullptr,
    /* xShadowName */ nullptr,
};

// ---- The driver ----

class DbaseLinkDriver : public LinkDriver
{
public:
    bool accepts(const QString& connect) const override
    {
        return isDbaseKind(ConnectKind(connect));
    }

    // Reads the file's fields and stores them with the link.
    void attach(Connection& connection, const LinkDef& link) override
    {
        CreateDbaseTable(connection, QuoteName(link.name), ConnectValue(link.connect, "DATABASE"),
                         link.sourceTableName);
    }

    void detach(Connection& connection, const LinkDef& link) override
    {
        connection.exec(QStringLiteral("DROP TABLE ") + QuoteName(link.name));
    }
};

} // namespace

std::shared_ptr<LinkDriver> NewDbaseLinkDriver()
{
    return std::make_shared<DbaseLinkDriver>();
}

void RegisterDbaseModule(Connection& connection)
{
    sqlite3_create_module_v2(connection.handle(), kModule, &dbaseModule, nullptr, nullptr);
}

int DbfRefusalNumber(const QString& text)
{
    if (text.contains(u"is not the number") || text.contains(u"is not the date"))
        return daoerr::ConversionError;
    if (text.contains(u"Length of the line") || text.contains(u"the too great"))
        return daoerr::FieldTooSmall;
    if (text.contains(u"Size of the field") || text.contains(u"Overflow"))
        return daoerr::NumericOverflow;
    if (text.contains(u"only to reading")) return daoerr::ReadOnly;
    if (text.contains(u"Record is removed") || text.contains(u"Record not found"))
        return daoerr::RecordDeleted;
    return daoerr::DiskError;
}

QString DbaseTablePath(const QString& folder, const QString& source)
{
    QString path = folder;
    if (!path.isEmpty() && !path.endsWith(u'\\') && !path.endsWith(u'/')) path += u'\\';
    return path + (source.contains(u'.') ? source : source + QStringLiteral(".dbf"));
}

void CreateDbaseTable(Connection& connection, const QString& target, const QString& folder,
                      const QString& source)
{
    clsDBF file;
    openTable(file, folder, source, true);
    std::vector<LinkColumn> columns;
    for (const dbf::DbfField& f : file.Fields())
        columns.push_back({f.name, declaredType(f)});
    MakeColumnNamesUnique(columns);
    connection.exec(QStringLiteral("CREATE VIRTUAL TABLE %1 USING %2(%3, %4, %5)")
                        .arg(target, QLatin1String(kModule), SqlLiteral(Variant(folder)),
                             SqlLiteral(Variant(source)),
                             SqlLiteral(Variant(EncodeLinkColumns(columns)))));
}

bool IsDbaseConnect(const QString& connect)
{
    return isDbaseKind(ConnectKind(connect));
}

} // namespace kalvor::db
