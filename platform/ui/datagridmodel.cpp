/*
 * Turns the records of a recordset, or a plain block of unbound cells, into the rows and columns a
 * table view draws, with subtotal rows woven in between. Rows translate to records through m_map,
 * which stays empty while the two are the same; buildMap fills it and rebuildRows shows the change
 * to the view. Texts and styles are stored by row key, so they follow their record when subtotal
 * rows come or go. Reading goes through m_reader, a clone with a block cache, and a write to the
 * records drops that cache before the view is told.
 */
#include "platform/ui/datagridmodel.h"

#include "platform/db/dao.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"

#include <QBrush>
#include <QFontMetrics>
#include <QHash>

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>

namespace kalvor::ui
{

namespace
{

constexpr long kBlock = 512;             // records read at a time
constexpr qint64 kSubRowKey = 1LL << 40; // row keys of subtotal rows start here
// subtotal gets a row key back by shifting a cell key right 12 bits, and 4096 is 2 to the 12th, so
// column numbers have to stay below this.
constexpr int kMaxCols = 4096;

// A cell value as a number for the subtotals; false when it is none.
bool numberOf(const Variant& v, double& out)
{
    if (v.isNumeric()) {
        out = CDbl(v);
        return true;
    }
    // CDbl runs on a string only after IsNumeric has accepted it, so a text such as "n/a" is
    // passed over in a sum instead of raising an error.
    if (v.type() == VarType::String && !v.stringValue().trimmed().isEmpty() && IsNumeric(v)) {
        out = CDbl(v);
        return true;
    }
    return false;
}

// Characters a cell draws as a space.
bool BreaksLine(char16_t u)
{
    return u == u'\t' || u == u'\n' || u == u'\r' || u == QChar::LineSeparator || u == QChar::ParagraphSeparator;
}

// What flexSTCount leaves out: Null, Empty and the zero-length string. A string of spaces is not
// blank here and counts.
bool isBlank(const Variant& v)
{
    return v.isNull() || v.isEmpty() || (v.type() == VarType::String && v.stringValue().isEmpty());
}

} // namespace

QString CellLine(QString text)
{
    // Looping over a QString that is not const makes it copy its shared characters, so the
    // read-only scan comes first and a text without breaks is handed back uncopied. Each character
    // is replaced one for one: a carriage return and line feed become two spaces.
    if (std::any_of(text.cbegin(), text.cend(), [](QChar ch) { return BreaksLine(ch.unicode()); }))
        for (QChar& ch : text)
            if (BreaksLine(ch.unicode())) ch = u' ';
    return text;
}

DataGridModel::DataGridModel(QObject* parent) : QAbstractTableModel(parent) {}

// ---- binding ----

void DataGridModel::setRecordset(const db::Recordset& recordset)
{
    beginResetModel();
    m_bound = true;
    m_source = recordset;
    // The clone has a current record of its own, so the reads and seeks below leave the current
    // record of the form's recordset where it is. Without a recordset the model still counts as
    // bound, with no fields and no rows.
    m_reader = recordset ? recordset.Clone() : db::Recordset();
    m_fields = m_reader ? m_reader.Fields().Count() : 0;
    m_count = m_reader ? m_reader.RecordCount() : 0;
    m_unboundCols = 0;
    dropCache();
    // Column settings are held by position and mean nothing for another recordset, so formats,
    // captions, alignments, styles and subtotals all go; the form sets them again after the load.
    resetAll();
    endResetModel();
}

void DataGridModel::recordsWritten()
{
    if (!m_reader) return;
    dropCache();
    // The new count is handed to rebuildRows and not stored here, because the rows the view still
    // knows must be removed by the old count.
    const long count = m_reader.RecordCount();
    if (count != m_count) {
        // Rows came or went: the subtotal rows are built again over them.
        rebuildRows(count);
    } else if (rowCount() > 0) {
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
    Q_EMIT recordsChanged();
}

void DataGridModel::setUnboundSize(int dataRows, int columns)
{
    beginResetModel();
    // Only the change from bound to unbound forgets the columns and the written texts. An unbound
    // grid that is merely resized keeps both.
    if (m_bound) resetAll();
    m_bound = false;
    m_source = m_reader = db::Recordset();
    m_fields = 0;
    m_count = std::max(0, dataRows);
    // The fixed columns are part of this number: with 5 columns of which 1 is fixed, fieldCount
    // gives 4 and columnCount 5 again.
    m_unboundCols = std::max(0, columns);
    dropCache();
    m_levels.clear();
    m_subRows.clear();
    m_map.clear();
    m_rowOfRecord.clear();
    endResetModel();
}

void DataGridModel::setFixedCols(int n)
{
    beginResetModel();
    // The fixed columns shift the position of every field, so settings stored by position would
    // land on the wrong column; that is why everything is reset with them.
    m_fixedCols = std::clamp(n, 0, kMaxCols - 1);
    resetAll();
    endResetModel();
}

void DataGridModel::setRowNumbers(bool on)
{
    m_rowNumbers = on;
    if (m_fixedCols > 0 && rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0));
}

// Clearing m_map can change rowCount, so this has to run between beginResetModel and
// endResetModel, as it does in its callers. The record count, the fields and the number of fixed
// columns are left alone.
void DataGridModel::resetAll()
{
    m_columns.clear();
    m_levels.clear();
    m_subRows.clear();
    m_map.clear();
    m_rowOfRecord.clear();
    m_texts.clear();
    clearStyles();
    m_headerStyles.clear();
    m_findCol = -1;
    m_findTexts.clear();
}

// ---- reading records ----

void DataGridModel::dropCache() const
{
    // The texts kept for findRow come from the same records as the blocks, so both are forgotten
    // together.
    m_findCol = -1;
    m_findTexts.clear();
    for (Block& b : m_blocks) {
        b.first = -1;
        b.cols.clear();
    }
    // A position of -1 equals no block's start, which forces the next block read to seek.
    m_readerAt = -1;
}

// The reference may point into a cached block, so it holds only until a later call refills that
// block or dropCache empties it. Copy the Variant to keep it across reads of other records.
const Variant& DataGridModel::recordValue(long record, int field) const
{
    static const Variant none;
    // A position outside the records or fields gives an empty Variant, not an error; buildMap
    // relies on this for a total asked of a column that does not exist.
    if (!m_reader || record < 0 || record >= m_count || field < 0 || field >= m_fields) return none;
    // Read in place where the recordset can tell a position's row at once.
    if (const Variant* v = m_reader.PeekValue(record, field)) return *v;
    // Blocks start at multiples of 512: record 1000 lies in the block from 512, since 1000 % 512
    // is 488, and is value 488 of each of its columns.
    const long first = record - record % kBlock;
    const Block* found = nullptr;
    for (const Block& b : m_blocks)
        if (b.first == first) found = &b;
    if (!found) {
        // The blocks are refilled in turn. This one is marked unread before the read, so that a
        // read that throws cannot leave old values under a valid start.
        Block& b = m_blocks[m_victim];
        m_victim = (m_victim + 1) % m_blocks.size();
        b.first = -1;
        b.cols.clear();
        try {
            // Reading on from where the last block ended needs no seek, so a
            // scan over every record costs one pass.
            if (m_readerAt != first) {
                if (first == 0)
                    m_reader.MoveFirst();
                else
                    m_reader.SetAbsolutePosition(first);
            }
            // GetRows gives the values column by column, cols[field][row], and leaves the reader
            // behind the last row it read.
            b.cols = m_reader.GetRows(kBlock);
        } catch (const VbError&) {
            // After a failed read the reader's place is unknown, so the next read seeks. The cell
            // shows as empty and the block stays unused.
            m_readerAt = -1;
            return none;
        }
        // The last block may be short: with 1000 records the second one brings 488, and the reader
        // then stands at 1000, which is no block's start, so the next read seeks.
        const long got = b.cols.empty() ? 0 : long(b.cols.front().size());
        m_readerAt = first + got;
        b.first = first;
        found = &b;
    }
    const size_t i = size_t(record - first);
    const auto& col = found->cols[size_t(field)];
    // Fewer rows may have arrived than the count promised; a record beyond them reads as empty.
    return i < col.size() ? col[i] : none;
}

long DataGridModel::recordCount() const
{
    return m_count;
}

int DataGridModel::fieldCount() const
{
    return m_bound ? m_fields : std::max(0, m_unboundCols - m_fixedCols);
}

long DataGridModel::recordOf(int row) const
{
    if (row < 0 || row >= rowCount()) return -1;
    // In m_map an entry of 0 or more is a record and a negative one a subtotal row. With the map
    // 0, 1, -1, 2 row 2 gives -1 and row 3 gives record 2.
    if (m_map.empty()) return row;
    return m_map[size_t(row)] >= 0 ? m_map[size_t(row)] : -1;
}

// The inverse of recordOf. buildMap fills m_rowOfRecord together with m_map, so an empty map is
// the only case in which the record number itself is the row.
int DataGridModel::rowOfRecord(long record) const
{
    if (record < 0 || record >= m_count) return -1;
    return m_map.empty() ? int(record) : m_rowOfRecord[size_t(record)];
}

bool DataGridModel::isSubtotal(int row) const
{
    return row >= 0 && row < rowCount() && !m_map.empty() && m_map[size_t(row)] < 0;
}

// A data row's key is its record number, and a row outside the grid has the key -1. A subtotal
// row's key joins its level and its ordinal in that level: level 1, ordinal 3 gives 2^40 + 1048576
// + 3. Ordinals restart at each buildMap, so what was set on a level's third row applies to its
// third row after a rebuild too.
qint64 DataGridModel::rowKey(int row) const
{
    if (!isSubtotal(row)) return recordOf(row);
    // Subtotal row i is stored in the map as -(i + 1), because 0 is already the first record; -1
    // leads back to index 0.
    const SubRow& s = m_subRows[size_t(-m_map[size_t(row)] - 1)];
    return kSubRowKey | (qint64(s.level) << 20) | s.ordinal;
}

// ---- cells ----

const DataGridModel::Column& DataGridModel::column(int col) const
{
    // m_columns reaches only as far as the highest column something was set for; the others read
    // as the default column.
    return col >= 0 && size_t(col) < m_columns.size() ? m_columns[size_t(col)] : m_noColumn;
}

DataGridModel::Column& DataGridModel::columnRef(int col)
{
    col = std::clamp(col, 0, kMaxCols - 1);
    // Growing the vector may move its elements, so a reference from an earlier call is not to be
    // used after another columnRef.
    if (size_t(col) >= m_columns.size()) m_columns.resize(size_t(col) + 1);
    return m_columns[size_t(col)];
}

// The text of a data cell, from the first source that has one: a text written into the grid, the
// row number in a fixed column, then the record's field. It takes a record and not a row, so
// buildMap can call it while the rows are being rebuilt.
QString DataGridModel::dataText(long record, int col) const
{
    const QString& format = column(col).format;
    const auto it = m_texts.constFind(cellKey(record, col));
    if (it != m_texts.constEnd()) return format.isEmpty() ? *it : FormatText(Variant(*it), format);
    // The number is the record's place, not the row's, so subtotal rows in between do not disturb
    // the numbering.
    if (col < m_fixedCols) return m_rowNumbers ? QString::number(record + 1) : QString();
    const Variant& value = recordValue(record, col - m_fixedCols);
    // Bytes (a picture) have no text to show.
    if (value.type() == VarType::Binary) return {};
    return format.isEmpty() ? ScreenText(value) : FormatText(value, format);
}

// Where a level's caption goes. A grand total has no group column and takes the first column not
// hidden, counted from 0 and so fixed columns included; with all of them hidden it falls back to
// column 0.
int DataGridModel::captionCol(const Level& level) const
{
    if (level.groupOn >= 0) return level.groupOn;
    for (int c = 0; c < columnCount(); ++c)
        if (!column(c).hidden) return c;
    return 0;
}

QString DataGridModel::text(int row, int col) const
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount()) return {};
    if (!isSubtotal(row)) return dataText(recordOf(row), col);
    // A text the form wrote into the subtotal cell comes before the computed one and is shown as
    // written, without a format.
    const auto it = m_texts.constFind(cellKey(rowKey(row), col));
    if (it != m_texts.constEnd()) return *it;
    const SubRow& s = m_subRows[size_t(-m_map[size_t(row)] - 1)];
    const Level& level = m_levels[size_t(s.level)];
    // values[t] belongs to totals[t]; finish in buildMap fills them in that order. The totals are
    // looked at before the caption, so a column that is both shows its total.
    for (size_t t = 0; t < level.totals.size(); ++t) {
        const Total& total = level.totals[t];
        if (total.col != col) continue;
        return FormatText(s.values[t], total.format.isEmpty() ? column(col).format : total.format);
    }
    if (col == captionCol(level)) {
        // Replacing works in place, so it needs a copy; the level's own caption keeps its "%s" for
        // the next group. "Total %s" over the group "A" becomes "Total A".
        QString caption = level.caption;
        return caption.replace(QLatin1String("%s"), s.groupText);
    }
    return {};
}

namespace
{
// The values of a column seen already, by their type and bits: a number or
// a date is formatted once however often it repeats. Open addressing over
// a power-of-two table, since a set of a hundred thousand values is asked
// once per row.
class SeenValues
{
public:
    // False when the value was there already.
    bool insert(int type, quint64 bits)
    {
        // Adding one keeps 0 free as the mark of an empty slot.
        const quint8 tag = quint8(type + 1);
        // Sorted lists repeat a value row after row.
        if (tag == m_lastTag && bits == m_lastBits) return false;
        m_lastTag = tag;
        m_lastBits = bits;
        // At least half of the slots stay free, so the search below ends at a free one. The table
        // starts empty and grows to 64 slots at the first value; the 33rd makes it 128, since 33 *
        // 2 is more than 64.
        if ((m_used + 1) * 2 > m_slots.size()) grow();
        // The size is a power of two, so the mask wraps the search from the last slot to the
        // first.
        for (size_t i = slot(tag, bits);; i = (i + 1) & (m_slots.size() - 1)) {
            Slot& s = m_slots[i];
            if (s.tag == 0) {
                s = {bits, tag};
                ++m_used;
                return true;
            }
            if (s.tag == tag && s.bits == bits) return false;
        }
    }

private:
    struct Slot {
        quint64 bits = 0;
        quint8 tag = 0; // the type plus one; 0 for a free slot
    };
    // The product's high bits, which every bit of the value reaches: a
    // double's low bits are often all zero.
    size_t slot(quint8 tag, quint64 bits) const
    {
        return size_t(((bits ^ tag) * 0x9E3779B97F4A7C15ULL) >> m_shift);
    }
    void grow()
    {
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(std::max<size_t>(64, old.size() * 2), Slot{});
        // 64 slots have 6 index bits, so the shift is 58 and the top 6 bits of the product give 0
        // to 63.
        m_shift = 64 - std::countr_zero(m_slots.size());
        m_used = 0;
        for (const Slot& s : old)
            if (s.tag != 0) {
                // The insert that called for the growth has already noted its value as the last
                // one, and that value may stand in the old table; without this the shortcut would
                // take it for a repeat and lose it. Inserting cannot grow the table again, as it
                // is at most a quarter full here.
                m_lastTag = 0;
                insert(s.tag - 1, s.bits);
            }
        m_lastTag = 0;
    }

    std::vector<Slot> m_slots;
    size_t m_used = 0;
    // Holds only until the first grow, which comes before slot is first called: a 64-bit number
    // must not be shifted by 64.
    int m_shift = 64;
    quint8 m_lastTag = 0;
    quint64 m_lastBits = 0;
};

// The letters whose laid-out width the advances of their characters bound:
// printable ASCII and the Romanian letters. Anything else (control and
// format characters, combining marks, right-to-left scripts, characters
// another font draws, surrogates) is laid out whole.
bool Bounded(char16_t u)
{
    if (u >= 0x20 && u < 0x7F) return true;
    switch (u) {
    case 0x00C2: case 0x00E2: case 0x00CE: case 0x00EE: case 0x0102: case 0x0103:
    case 0x015E: case 0x015F: case 0x0162: case 0x0163:
    case 0x0218: case 0x0219: case 0x021A: case 0x021B:
        return true;
    default:
        return false;
    }
}

// Pixels in 64ths: whole numbers add up faster than floats.
qint32 Units(qreal pixels)
{
    // Rounded up, so that a sum of parts is not below the true width: 5.3 pixels are 339.2 units
    // and count as 340.
    return qint32(std::ceil(pixels * 64));
}

// The most a pair of bounded letters lays out wider than its two advances
// (a font's positive kerning), in 64ths; once for each font.
qint32 PairExcess(const QFont& font)
{
    static QHash<QString, qint32> known;
    const QString key = font.key();
    if (const auto it = known.constFind(key); it != known.constEnd()) return *it;
    QString letters;
    // The range covers all that Bounded accepts, 109 characters, which makes 11881 pairs to
    // measure below. That cost is why the answer is kept by font.
    for (char16_t u = 0x20; u < 0x250; ++u)
        if (Bounded(u)) letters += QChar(u);
    const QFontMetricsF fm(font);
    std::vector<qreal> advances;
    for (const QChar ch : letters)
        advances.push_back(fm.horizontalAdvance(ch));
    // Starting from 0 ignores kerning that pulls letters together; it would only lower the bound,
    // and a bound too high costs no more than an extra measurement.
    qint32 excess = 0;
    QString pair(2, u' ');
    for (qsizetype a = 0; a < letters.size(); ++a) {
        pair[0] = letters[a];
        for (qsizetype b = 0; b < letters.size(); ++b) {
            pair[1] = letters[b];
            excess = std::max(excess, Units(fm.horizontalAdvance(pair) - advances[size_t(a)] - advances[size_t(b)]));
        }
    }
    known.insert(key, excess);
    return excess;
}

// The widest of many texts in one font, laid out whole only where it can
// matter. The advances of a text's bounded letters add up to its width, give
// or take the kerning of each pair, which PairExcess bounds: a text whose
// bound falls short of the widest one measured cannot be wider. So each text
// costs a sum of table look-ups, and only the longest few by their bounds are
// measured. A text with any other character is measured as it comes.
class WidestText
{
public:
    explicit WidestText(const QFont& font) : m_font(font), m_fm(font), m_whole(font) { m_table.fill(-1); }

    // Takes one row's text into account. Only the row number is remembered, not the text, so
    // widest has to be given the means to fetch it again.
    void add(int row, QStringView text)
    {
        if (text.isEmpty()) return;
        // A text of n letters has n - 1 pairs, so allowing one excess for each letter still bounds
        // its width. A negative sum means the text cannot be bounded and is laid out at once.
        const qint64 w = sum(text);
        if (w >= 0)
            keep(row, w + qint64(text.size()) * excess());
        else
            m_measured = std::max(m_measured, m_whole.horizontalAdvance(CellLine(text.toString())));
    }

    // A whole number as CStr spells it, where the font's digits are all of
    // one width: its sum from its count of digits alone. False otherwise.
    bool addNumber(int row, qint64 n)
    {
        if (m_digit == 0) {
            const QString digits = QStringLiteral("0123456789-");
            // Called for the table entries it fills, not for its result. If the digits then differ
            // in width, or the font lacks one, m_digit stays -1 and each later call returns false
            // at once.
            sum(digits);
            m_digit = -1;
            if (std::all_of(m_table.begin() + '1', m_table.begin() + '9' + 1, [&](qint32 a) { return a == m_table['0']; }))
                m_digit = m_table['0'];
        }
        if (m_digit < 0) return false;
        // Negating as unsigned gives the right size even for the smallest 64-bit number, whose
        // positive counterpart does not fit a qint64.
        quint64 u = n < 0 ? 0 - quint64(n) : quint64(n);
        qint64 count = 1;
        for (; u >= 10; u /= 10)
            ++count;
        // -1205 counts 4 digits and 5 characters, so it is bounded by four digit widths, a minus
        // sign and five times the excess.
        const qint64 chars = count + (n < 0 ? 1 : 0);
        keep(row, count * m_digit + (n < 0 ? m_table['-'] : 0) + chars * excess());
        return true;
    }

    // The pixels of the widest text added; textOf gives a row's text again.
    int widest(const std::function<QString(int)>& textOf) const
    {
        constexpr qint64 kSlack = 96; // a pixel and a half: the advances' rounding
        // Sorted in a copy, longest bound first, since the member is a heap and the method const.
        std::vector<std::pair<qint64, int>> kept = m_kept;
        std::sort(kept.begin(), kept.end(), std::greater<>());
        int widest = m_measured;
        for (const auto& [w, row] : kept) {
            // With 50 pixels measured, a bound of 3104 units or less ends the search, as 3104 + 96
            // is 50 * 64. The bounds turned away by keep are no higher than any kept one, so they
            // are settled as well.
            if (w + kSlack <= qint64(widest) * 64) return widest; // no text left could be wider
            widest = std::max(widest, m_whole.horizontalAdvance(CellLine(textOf(row))));
        }
        // Many texts of one sum (codes, dates) left unmeasured: their bounds
        // hold them.
        if (m_dropped + kSlack > qint64(widest) * 64) widest = std::max(widest, int((m_dropped + 63) / 64));
        return widest;
    }

private:
    void keep(int row, qint64 w)
    {
        // The longest few by their bounds are kept; of the others, the
        // longest bound.
        if (m_kept.size() < kKept) {
            // With std::greater the heap has its least bound in front, which is the one to give up
            // when a longer text comes.
            m_kept.emplace_back(w, row);
            std::push_heap(m_kept.begin(), m_kept.end(), std::greater<>());
            return;
        }
        if (w <= m_kept.front().first) {
            m_dropped = std::max(m_dropped, w);
            return;
        }
        // The bound pushed out is noted too. Front values only rise, so m_dropped stays at or
        // below every kept bound, which the early return in widest depends on.
        m_dropped = std::max(m_dropped, m_kept.front().first);
        std::pop_heap(m_kept.begin(), m_kept.end(), std::greater<>());
        m_kept.back() = {w, row};
        std::push_heap(m_kept.begin(), m_kept.end(), std::greater<>());
    }

    // The advances of the text's characters as drawn, in 64ths; -1 when
    // the text has a character they do not bound.
    qint64 sum(QStringView text)
    {
        qint64 w = 0;
        for (const QChar ch : text) {
            const char16_t u = ch.unicode();
            if (u >= m_table.size()) return -1;
            qint32& a = m_table[u];
            if (a == -1) {
                // Measured as the space that CellLine puts in its place, so that a text with tabs
                // need not be laid out whole.
                const QChar drawn = BreaksLine(u) ? QChar(u' ') : ch;
                // A character the font lacks is drawn from another font with other widths, so it
                // is marked as not bounded even if its code is a plain letter.
                a = Bounded(drawn.unicode()) && m_fm.inFont(drawn) ? Units(m_fm.horizontalAdvance(drawn)) : -2;
            }
            if (a < 0) return -1;
            w += a;
        }
        return w;
    }
    qint64 excess()
    {
        // Asked only once a bounded text has come, since PairExcess is costly for a new font. -1
        // can stand for not asked, because an excess is never below 0.
        if (m_excess < 0) m_excess = PairExcess(m_font);
        return m_excess;
    }

    QFont m_font;
    QFontMetricsF m_fm;
    QFontMetrics m_whole;
    // By character below U+0250: its advance; -1 before asked, -2 for one
    // the advances do not bound.
    std::array<qint32, 0x250> m_table;
    static constexpr size_t kKept = 64;
    qint32 m_digit = 0; // a digit's advance when all are alike, -1 when not, 0 before asked
    qint32 m_excess = -1;
    int m_measured = 0; // the widest of the texts laid out as they came
    std::vector<std::pair<qint64, int>> m_kept; // bounds and rows, the least first
    // The longest bound among the texts keep turned away; -1 while there is none.
    qint64 m_dropped = -1;
};
} // namespace

// The pixels of the widest text in each column over the first rows, without margins or headings,
// in the order of cols. Strings and whole numbers go straight to a WidestText; other values are
// formatted once for each distinct value, so a long list of repeated dates costs few calls of
// dataText. A column that does not exist gets 0.
std::vector<int> DataGridModel::widestTexts(const std::vector<int>& cols, int rows) const
{
    std::vector<int> widths(cols.size(), 0);
    const int count = rows < 0 ? rowCount() : std::min(rowCount(), rows);
    struct Scanned {
        size_t which;
        int col;
        bool plain;   // no format
        bool records; // a field's column
        SeenValues seen;
        WidestText widest;
    };
    std::vector<Scanned> scanned;
    scanned.reserve(cols.size());
    for (size_t k = 0; k < cols.size(); ++k) {
        const int col = cols[k];
        if (col < 0 || col >= columnCount()) continue;
        scanned.push_back({k, col, column(col).format.isEmpty(), col >= m_fixedCols && m_reader, {}, WidestText(m_font)});
    }
    if (scanned.empty() || count <= 0) return widths;
    std::array<char16_t, 24> digits;
    // Row by row, so that a record's values are read together.
    const bool written = !m_texts.isEmpty();
    for (int r = 0; r < count; ++r) {
        // Subtotal rows give -1 here and take the slower way through text.
        const long record = m_map.empty() ? r : recordOf(r);
        for (Scanned& c : scanned) {
            // Cells whose text does not come from a field: subtotal rows, fixed and unbound
            // columns, and cells written over in the grid. Measuring the record's value for these
            // would give the width of something not shown.
            if (record < 0 || !c.records || (written && m_texts.contains(cellKey(record, c.col)))) {
                const QString t = text(r, c.col);
                c.widest.add(r, t);
                continue;
            }
            // Tried here first to spare a million cells the checks in recordValue, which takes
            // over when the recordset cannot answer in place.
            const Variant* peeked = m_reader.PeekValue(record, c.col - m_fixedCols);
            const Variant& v = peeked ? *peeked : recordValue(record, c.col - m_fixedCols);
            qint64 bits = 0;
            switch (v.type()) {
            case VarType::String:
                // Without a format the string is measured where it lies, with no copy made of it.
                if (c.plain) {
                    c.widest.add(r, v.stringValue());
                } else {
                    const QString t = dataText(record, c.col);
                    c.widest.add(r, t);
                }
                continue;
            // dataText shows nothing for bytes, so they add no width.
            case VarType::Binary:
                continue;
            case VarType::Integer:
            case VarType::Long:
            case VarType::Byte:
                if (c.plain) {
                    const qint64 n = v.intValue();
                    if (c.widest.addNumber(r, n)) continue;
                    // As CStr spells it, right to left into the buffer.
                    quint64 u = n < 0 ? 0 - quint64(n) : quint64(n);
                    // 24 places hold the longest whole number, 20 characters with its sign. 305 is
                    // written as 5, 0, 3 from the end backwards, and the loop runs at least once
                    // so that 0 gives a digit.
                    size_t at = digits.size();
                    do {
                        digits[--at] = char16_t(u'0' + u % 10);
                        u /= 10;
                    } while (u != 0);
                    if (n < 0) digits[--at] = u'-';
                    c.widest.add(r, QStringView(digits.data() + at, qsizetype(digits.size() - at)));
                    continue;
                }
                bits = v.intValue();
                break;
            case VarType::Boolean:
                bits = v.intValue();
                break;
            case VarType::Single:
            case VarType::Double:
                // The bits themselves, not the number converted: 1.25 and 1.5 would both become 1,
                // and the second would be skipped as seen.
                bits = std::bit_cast<qint64>(v.doubleValue());
                break;
            case VarType::Date:
                bits = std::bit_cast<qint64>(v.dateValue().serial);
                break;
            case VarType::Currency:
                bits = v.currencyValue().scaled;
                break;
            // The bits stay 0, so Empty and Null are each measured once for a column; the type
            // keeps them apart from each other and from a zero.
            default: // Empty, Null: a format may give them a text
                break;
            }
            // Equal type and equal bits give the same text in the same column, so a repeat cannot
            // change the widest one.
            if (c.seen.insert(int(v.type()), quint64(bits))) {
                const QString t = dataText(record, c.col);
                c.widest.add(r, t);
            }
        }
    }
    // Bold cells measured again in their font.
    for (Scanned& c : scanned) {
        const auto textOf = [this, col = c.col](int r) { return text(r, col); };
        int widest = c.widest.widest(textOf);
        // Checked first because boldRows walks the rows, which most columns can be spared.
        if (colHasBold(c.col)) {
            QFont bold = m_font;
            bold.setBold(true);
            WidestText heavy(bold);
            // These rows were already measured in the plain font; the larger of the two results
            // counts.
            for (const int r : boldRows(c.col, count))
                heavy.add(r, textOf(r));
            widest = std::max(widest, heavy.widest(textOf));
        }
        widths[c.which] = widest;
    }
    return widths;
}

// The rows with a bold cell in the column: subtotal rows first, then data rows in record order, so
// the list is not sorted by row.
std::vector<int> DataGridModel::boldRows(int col, int rows) const
{
    const int count = rows < 0 ? rowCount() : std::min(rowCount(), rows);
    std::vector<int> out;
    const auto bold = [&](int r) { return cellProperty(r, col, flexcpFontBold).toBool(); };
    if (!m_map.empty())
        for (int r = 0; r < count; ++r)
            if (m_map[size_t(r)] < 0 && bold(r)) out.push_back(r);
    // Subtotal rows were counted above.
    for (size_t record = 0; record < m_recordStyles.size(); ++record) {
        // Only records with a style of their own are asked, so a long list with few painted rows
        // is quick. rowOfRecord then gives the place to compare with the limit.
        if (m_recordStyles[record].empty()) continue;
        const int r = rowOfRecord(long(record));
        if (r >= 0 && r < count && bold(r)) out.push_back(r);
    }
    return out;
}

// The settings of one row, or null when it has none. Records have theirs in a vector by number,
// subtotal rows, whose keys start at 2^40, in a hash. A later stylesRef may move what the pointer
// refers to.
const std::vector<DataGridModel::Span>* DataGridModel::stylesOf(qint64 rowKey) const
{
    if (rowKey >= kSubRowKey || rowKey < 0) {
        const auto it = m_subRowStyles.constFind(rowKey);
        return it == m_subRowStyles.constEnd() ? nullptr : &*it;
    }
    if (size_t(rowKey) >= m_recordStyles.size() || m_recordStyles[size_t(rowKey)].empty()) return nullptr;
    return &m_recordStyles[size_t(rowKey)];
}

std::vector<DataGridModel::Span>& DataGridModel::stylesRef(qint64 rowKey)
{
    if (rowKey >= kSubRowKey || rowKey < 0) return m_subRowStyles[rowKey];
    // Sized for all records at the first painted row, so that a form colouring row after row does
    // not make the vector grow again and again.
    if (size_t(rowKey) >= m_recordStyles.size())
        m_recordStyles.resize(std::max(size_t(rowKey) + 1, size_t(std::max<long>(m_count, 0))));
    return m_recordStyles[size_t(rowKey)];
}

void DataGridModel::clearStyles()
{
    m_recordStyles.clear();
    m_subRowStyles.clear();
    m_boldCols.clear();
}

// Follows the same order of sources as text, but gives a field's value or a total without its
// format. A written text, a caption and a row number come back as strings.
Variant DataGridModel::value(int row, int col) const
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount()) return {};
    const auto it = m_texts.constFind(cellKey(rowKey(row), col));
    if (it != m_texts.constEnd()) return Variant(*it);
    if (isSubtotal(row)) {
        const SubRow& s = m_subRows[size_t(-m_map[size_t(row)] - 1)];
        const Level& level = m_levels[size_t(s.level)];
        for (size_t t = 0; t < level.totals.size(); ++t)
            if (level.totals[t].col == col) return s.values[t];
        return Variant(text(row, col));
    }
    if (col < m_fixedCols) return Variant(text(row, col));
    return recordValue(recordOf(row), col - m_fixedCols);
}

// A data cell of an updatable recordset goes into its record, and an error there reaches the
// caller; elsewhere the text stays in m_texts and covers what lies beneath. A row or column
// outside the grid is ignored.
void DataGridModel::setText(int row, int col, const QString& text)
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount()) return;
    const long record = recordOf(row);
    if (record >= 0 && col >= m_fixedCols && m_reader && m_reader.Updatable()) {
        // A data cell of an updatable recordset: the record takes the value.
        m_readerAt = -1;
        // The clone is moved for the write, away from where block reading left it, so its
        // remembered place no longer holds.
        if (record == 0)
            m_reader.MoveFirst();
        else
            m_reader.SetAbsolutePosition(record);
        // The row anew, so that a cell writes over what the record holds now
        // (another workstation's or this grid's last write), not what the
        // grid read.
        m_reader.Move(0);
        const db::Field& field = m_reader.Fields(col - m_fixedCols);
        // An empty text is a value for a text or memo field. In a number or date field it cannot
        // be stored as such and stands for Null.
        const bool textual = field.Type() == db::dbText || field.Type() == db::dbMemo;
        m_reader.Edit();
        try {
            field.SetValue(text.isEmpty() && !textual ? Variant::Null() : Variant(text));
            m_reader.Update();
        } catch (...) {
            // Leaves the edit that was begun, so the reader can be moved and edited again. The
            // error goes on to the caller; setData is where a user's edit has it caught.
            m_reader.CancelUpdate();
            dropCache();
            throw;
        }
        // Dropped before the signals, since the view may read the cell again as soon as it hears
        // of the change.
        dropCache();
        // dataText looks at written texts first, so one left from an earlier write would hide the
        // record's new value.
        m_texts.remove(cellKey(record, col));
        Q_EMIT dataChanged(index(row, col), index(row, col));
        Q_EMIT recordsChanged();
        return;
    }
    // Stored under the row key, so the text stays with its record when subtotal rows move it to
    // another row.
    m_texts.insert(cellKey(rowKey(row), col), text);
    // The texts kept for searching this column are out of date; -1 makes the next findRow collect
    // them again.
    if (col == m_findCol) m_findCol = -1;
    Q_EMIT dataChanged(index(row, col), index(row, col));
}

QString DataGridModel::headerText(int col) const
{
    const Column& c = column(col);
    // A flag and not a test for empty text, so that a form can blank a heading that would
    // otherwise show the field's name.
    if (c.captionSet) return c.caption;
    if (col < m_fixedCols || !m_reader || col - m_fixedCols >= m_fields) return {};
    return m_reader.Fields(col - m_fixedCols).Name();
}

void DataGridModel::setHeaderText(int col, const QString& text)
{
    Column& c = columnRef(col);
    c.caption = text;
    c.captionSet = true;
    Q_EMIT headerDataChanged(Qt::Horizontal, col, col);
}

void DataGridModel::setColFormat(int col, const QString& format)
{
    columnRef(col).format = format;
    // findRow searches the texts as formatted, so the kept ones belong to the old format.
    if (col == m_findCol) m_findCol = -1;
    if (rowCount() > 0 && col < columnCount())
        Q_EMIT dataChanged(index(0, col), index(rowCount() - 1, col));
}

void DataGridModel::setColHidden(int col, bool hidden)
{
    columnRef(col).hidden = hidden;
    // The grand totals' captions go to the first visible column.
    if (hasSubtotals() && rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void DataGridModel::setColAlignment(int col, int alignment)
{
    columnRef(col).alignment = alignment;
    if (rowCount() > 0 && col < columnCount())
        Q_EMIT dataChanged(index(0, col), index(rowCount() - 1, col));
}

// ---- cell properties ----

void DataGridModel::setCellProperty(int row1, int col1, int row2, int col2, int property,
                                    const QVariant& value)
{
    if (row2 < row1) std::swap(row1, row2);
    if (col2 < col1) std::swap(col1, col2);
    // Rows are cut to those that exist. Columns are stored as given, even past the last one, and
    // are cut only for the signal below.
    row1 = std::max(row1, 0);
    row2 = std::min(row2, rowCount() - 1);
    if (row1 > row2) return;
    for (int r = row1; r <= row2; ++r) {
        // Texts are written cell by cell. A record that refuses one throws out of here, with the
        // cells before it already written.
        if (property == flexcpText) {
            for (int c = col1; c <= col2; ++c)
                setText(r, c, value.toString());
            continue;
        }
        // Forms paint the same cells again after each save: a block set
        // again replaces its earlier setting instead of piling up.
        std::vector<Span>& spans = stylesRef(rowKey(r));
        auto same = std::find_if(spans.begin(), spans.end(), [&](const Span& s) {
            return s.col1 == col1 && s.col2 == col2 && s.property == property;
        });
        // The setting goes to the end of the list, because cellProperty takes the last match. With
        // columns 2 to 4 red and then column 3 blue, painting 2 to 4 red again turns column 3 red
        // as well.
        if (same != spans.end()) spans.erase(same);
        if (spans.capacity() == 0) spans.reserve(4);
        spans.push_back({col1, col2, property, value});
    }
    noteBold(col1, col2, property, value);
    if (property != flexcpText)
        Q_EMIT dataChanged(index(row1, std::max(col1, 0)),
                           index(row2, std::min(col2, columnCount() - 1)),
                           {Qt::BackgroundRole, Qt::ForegroundRole, Qt::FontRole, Qt::DecorationRole});
}

void DataGridModel::setCellProperties(int col, int property, const std::vector<std::pair<int, QVariant>>& rowValues)
{
    if (property == flexcpText) {
        for (const auto& [row, value] : rowValues)
            setCellProperty(row, col, row, col, property, value);
        return;
    }
    // The lowest and highest rows touched, so that one signal covers them all: rows 7, 2 and 40
    // tell the view of rows 2 to 40. A signal for each row of a long list would cost far more.
    int first = -1, last = -1;
    for (const auto& [row, value] : rowValues) {
        // Rows outside the grid are skipped one by one; the others are still set.
        if (row < 0 || row >= rowCount()) continue;
        std::vector<Span>& spans = stylesRef(rowKey(row));
        auto same = std::find_if(spans.begin(), spans.end(), [&](const Span& s) {
            return s.col1 == col && s.col2 == col && s.property == property;
        });
        if (same != spans.end()) spans.erase(same);
        if (spans.capacity() == 0) spans.reserve(4);
        spans.push_back({col, col, property, value});
        noteBold(col, col, property, value);
        first = first < 0 ? row : std::min(first, row);
        last = std::max(last, row);
    }
    if (first >= 0)
        Q_EMIT dataChanged(index(first, std::max(col, 0)), index(last, std::min(col, columnCount() - 1)),
                           {Qt::BackgroundRole, Qt::ForegroundRole, Qt::FontRole, Qt::DecorationRole});
}

// Tells whether the column may hold a bold cell, cheapest test first. A bold subtotal level
// answers yes for every column, also for a fixed one where its bold does not show; boldRows then
// simply finds nothing there.
bool DataGridModel::colHasBold(int col) const
{
    if (!m_subRows.empty())
        for (const Level& level : m_levels)
            if (level.bold) return true;
    if (std::none_of(m_boldCols.begin(), m_boldCols.end(),
                     [col](const std::pair<int, int>& c) { return col >= c.first && col <= c.second; }))
        return false;
    // m_boldCols still lists a block whose bold was later switched off, so the settings themselves
    // decide.
    const auto bold = [col](const std::vector<Span>& spans) {
        return std::any_of(spans.begin(), spans.end(), [col](const Span& s) {
            return s.property == flexcpFontBold && col >= s.col1 && col <= s.col2 && s.value.toBool();
        });
    };
    return std::any_of(m_recordStyles.begin(), m_recordStyles.end(), bold) ||
           std::any_of(m_subRowStyles.cbegin(), m_subRowStyles.cend(), bold);
}

void DataGridModel::noteBold(int col1, int col2, int property, const QVariant& value)
{
    // Only switching bold on is noted. Entries stay until clearStyles, which makes the list a
    // quick way to rule a column out and no proof that it has bold.
    if (property != flexcpFontBold || !value.toBool()) return;
    const std::pair<int, int> cols(col1, col2);
    // Forms set the same block on row after row; without this test the list would get an entry for
    // each of them.
    if (std::find(m_boldCols.begin(), m_boldCols.end(), cols) == m_boldCols.end()) m_boldCols.push_back(cols);
}

// A cell's own setting comes first, then that of its subtotal level. An invalid result means the
// default look.
QVariant DataGridModel::cellProperty(int row, int col, int property) const
{
    if (property == flexcpText) return text(row, col);
    QVariant set;
    if (const std::vector<Span>* spans = stylesOf(rowKey(row))) {
        // The loop goes on to the end on purpose: where blocks overlap, the one set last wins.
        for (const Span& s : *spans)
            if (s.property == property && col >= s.col1 && col <= s.col2) set = s.value;
    }
    // A colour set back to the default leaves a subtotal row its own.
    const bool defaultColour = set.isValid() &&
                               (property == flexcpBackColor || property == flexcpForeColor) &&
                               !set.value<QColor>().isValid();
    if (set.isValid() && !defaultColour) return set;
    // The fixed columns of a subtotal row do not take the level's colours or its bold.
    if (!isSubtotal(row) || col < m_fixedCols) return {};
    const Level& level = m_levels[size_t(m_subRows[size_t(-m_map[size_t(row)] - 1)].level)];
    switch (property) {
    case flexcpBackColor:
        return level.back.isValid() ? QVariant(level.back) : QVariant();
    case flexcpForeColor:
        return level.fore.isValid() ? QVariant(level.fore) : QVariant();
    case flexcpFontBold:
        return level.bold;
    default:
        return {};
    }
}

void DataGridModel::setHeaderProperty(int col1, int col2, int property, const QVariant& value)
{
    if (col2 < col1) std::swap(col1, col2);
    auto same = std::find_if(m_headerStyles.begin(), m_headerStyles.end(), [&](const Span& s) {
        return s.col1 == col1 && s.col2 == col2 && s.property == property;
    });
    if (same != m_headerStyles.end()) m_headerStyles.erase(same);
    m_headerStyles.push_back({col1, col2, property, value});
    if (columnCount() > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, std::max(col1, 0),
                                 std::min(col2, columnCount() - 1));
}

QVariant DataGridModel::headerProperty(int col, int property) const
{
    QVariant set;
    for (const Span& s : m_headerStyles)
        if (s.property == property && col >= s.col1 && col <= s.col2) set = s.value;
    // An invalid colour set last gives the heading its default look, even over an earlier valid
    // one.
    if ((property == flexcpBackColor || property == flexcpForeColor) && set.isValid() &&
        !set.value<QColor>().isValid())
        return {};
    return set;
}

// ---- subtotals ----

void DataGridModel::subtotal(int function, int groupOn, int totalOn, const QString& format,
                             const QColor& backColor, const QColor& foreColor, bool fontBold,
                             const QString& caption, int matchFrom, bool above)
{
    if (function == flexSTClear) {
        // Rows that are records only have nothing to take away.
        if (m_levels.empty() && m_map.empty()) return;
        m_levels.clear();
        // Shifting out the 12 column bits leaves the row key. Texts of subtotal rows must go,
        // because later subtotals use the same levels and ordinals again and would show them.
        for (auto it = m_texts.begin(); it != m_texts.end();)
            it = (it.key() >> 12) >= kSubRowKey ? m_texts.erase(it) : std::next(it);
        for (auto it = m_subRowStyles.begin(); it != m_subRowStyles.end();)
            it = it.key() >= kSubRowKey ? m_subRowStyles.erase(it) : std::next(it);
        rebuildRows();
        return;
    }
    subtotals(function, groupOn, {totalOn}, format, backColor, foreColor, fontBold, caption,
              matchFrom, above);
}

void DataGridModel::subtotals(int function, int groupOn, const std::vector<int>& totalOn,
                              const QString& format, const QColor& backColor,
                              const QColor& foreColor, bool fontBold, const QString& caption,
                              int matchFrom, bool above)
{
    // Every grand total gets the same pair of -1, so those on the same side of the rows end up in
    // one level.
    if (groupOn < 0) groupOn = matchFrom = -1;
    // With groupOn 3 and matchFrom 1 the columns 1, 2 and 3 are compared; a matchFrom of 5 lies
    // behind the group column and is taken as 3.
    if (matchFrom < 0 || matchFrom > groupOn) matchFrom = groupOn;
    // Totals of the same group and place share their rows.
    auto it = std::find_if(m_levels.begin(), m_levels.end(), [&](const Level& l) {
        return l.groupOn == groupOn && l.matchFrom == matchFrom && l.above == above;
    });
    if (it == m_levels.end()) {
        // New levels go to the end, so the level numbers inside the row keys of existing subtotal
        // rows keep their meaning.
        m_levels.push_back(Level{groupOn, matchFrom, above, {}, {}, false, {}, {}});
        it = std::prev(m_levels.end());
    }
    // A shared row has one look: the latest call's colours, bold and caption replace the earlier
    // ones, even when they are empty.
    it->back = backColor;
    it->fore = foreColor;
    it->bold = fontBold;
    it->caption = caption;
    // flexSTNone makes the row with its caption and adds no total.
    if (function != flexSTNone) {
        for (const int col : totalOn) {
            // A column has one total in a level; asking for the average of a column already summed
            // there replaces the sum.
            std::erase_if(it->totals, [&](const Total& t) { return t.col == col; });
            it->totals.push_back({col, function, format});
        }
    }
    rebuildRows();
}

// The rows go and come back rather than the model being reset, so that the
// view keeps its column widths and hidden columns.
void DataGridModel::rebuildRows(long records)
{
    // The rows the view knows go first, counted before anything changes.
    if (const int old = rowCount(); old > 0) {
        beginRemoveRows({}, 0, old - 1);
        // rowCount has to be 0 by the time endRemoveRows tells the view, while the old map and
        // count are still in place.
        m_rowsHidden = true;
        endRemoveRows();
    }
    m_rowsHidden = true;
    // A negative number keeps the present count, for a rebuild where only the subtotals changed.
    if (records >= 0) m_count = records;
    buildMap();
    const int now = m_map.empty() ? int(m_count) : int(m_map.size());
    // rowCount still gives 0 when the insertion is announced and the new number when it ends, as
    // the view expects. With no rows there is nothing to announce.
    if (now > 0) beginInsertRows({}, 0, now - 1);
    m_rowsHidden = false;
    if (now > 0) endInsertRows();
}

// Works out where each level's groups begin, then walks the records once and writes the rows in
// order. For the groups A, A, B and one level below its rows the map becomes 0, 1, -1, 2, -2; with
// the level above them, -1, 0, 1, -2, 2.
void DataGridModel::buildMap()
{
    m_subRows.clear();
    m_map.clear();
    m_rowOfRecord.clear();
    const long n = m_count;
    if (m_levels.empty() || n == 0) return;

    // Outer levels first: the grand total, then by group column.
    std::vector<int> order(m_levels.size());
    // The order is sorted as a list of numbers and m_levels stays as it is, since subtotal rows
    // and row keys refer to levels by position.
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // A grand total has -1 and sorts first. Levels on the same group columns, one above and one
    // below, keep the order in which they were added.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const Level& x = m_levels[size_t(a)];
        const Level& y = m_levels[size_t(b)];
        return std::tie(x.groupOn, x.matchFrom) < std::tie(y.groupOn, y.matchFrom);
    });

    // breaks[k][i]: a group of the k-th level begins at record i. An inner
    // group also ends where an outer one does, so groups always nest.
    std::vector<std::vector<char>> breaks(order.size(), std::vector<char>(size_t(n), 0));
    // Take the records A x, A y, B y, grouped on the first column and inside it on the second
    // alone. The outer groups begin at records 0 and 2; the inner ones at 0, 1 and 2, although y
    // does not change between the last two.
    for (size_t k = 0; k < order.size(); ++k) {
        const Level& level = m_levels[size_t(order[k])];
        std::vector<char>& brk = breaks[k];
        brk[0] = 1;
        if (level.groupOn < 0) continue;
        // The key's texts of the previous record, compared in place.
        std::vector<QString> previous(size_t(level.groupOn - level.matchFrom + 1));
        for (long i = 0; i < n; ++i) {
            // Looking one level out is enough, because that level has already taken over the
            // breaks of those around it.
            bool changed = k > 0 && breaks[k - 1][size_t(i)];
            // All columns are gone through even after a change is found, so that previous holds
            // this record's texts when the next one is compared.
            for (int c = level.matchFrom; c <= level.groupOn; ++c) {
                // Groups follow the text shown, with the column's format and with texts written
                // into the grid: dates formatted to show only the year form one group for each
                // year. Upper and lower case count as different.
                QString t = dataText(i, c);
                QString& was = previous[size_t(c - level.matchFrom)];
                if (t != was) {
                    changed = true;
                    was = std::move(t);
                }
            }
            if (i > 0 && changed) brk[size_t(i)] = 1;
        }
    }

    // One total in the making. count takes every cell that is not blank, numbers those that read
    // as a number; min and max mean something only once numbers is above 0.
    struct Acc {
        long double sum = 0;
        long count = 0, numbers = 0;
        double min = 0, max = 0;
    };
    // These lists go by a level's place in m_levels, not by its place in order.
    std::vector<std::vector<Acc>> acc(m_levels.size());
    std::vector<int> open(m_levels.size(), -1);
    std::vector<int> ordinals(m_levels.size(), 0);
    std::vector<QString> groupTexts(m_levels.size());

    auto finish = [&](int l, SubRow& row) {
        const Level& level = m_levels[size_t(l)];
        row.values.resize(level.totals.size());
        for (size_t t = 0; t < level.totals.size(); ++t) {
            const Acc& a = acc[size_t(l)][t];
            switch (level.totals[t].function) {
            case flexSTSum:
                row.values[t] = Variant(double(a.sum));
                break;
            case flexSTCount:
                row.values[t] = Variant(int(a.count));
                break;
            case flexSTAverage:
                // Divided by the numbers alone: 10, "x" and 20 count 3 but average 15. A group
                // without numbers has no average, maximum or minimum and gets Null, while its sum
                // is 0.
                row.values[t] = a.numbers ? Variant(double(a.sum / a.numbers)) : Variant::Null();
                break;
            case flexSTMax:
                row.values[t] = a.numbers ? Variant(a.max) : Variant::Null();
                break;
            case flexSTMin:
                row.values[t] = a.numbers ? Variant(a.min) : Variant::Null();
                break;
            default:
                row.values[t] = Variant::Null();
            }
        }
    };
    auto newSubRow = [&](int l) {
        m_subRows.push_back({l, ordinals[size_t(l)]++, groupTexts[size_t(l)], {}});
        m_map.push_back(-qint32(m_subRows.size()));
        // An index and not a reference, because adding later subtotal rows may move the earlier
        // ones in memory.
        return int(m_subRows.size()) - 1;
    };

    m_map.reserve(size_t(n) + 16);
    m_rowOfRecord.resize(size_t(n));
    for (long i = 0; i < n; ++i) {
        // Groups open from the outside in, so where several begin at one record the outer row
        // above stands before the inner one.
        for (size_t k = 0; k < order.size(); ++k) {
            if (!breaks[k][size_t(i)]) continue;
            const int l = order[k];
            const Level& level = m_levels[size_t(l)];
            acc[size_t(l)].assign(level.totals.size(), Acc{});
            groupTexts[size_t(l)] = level.groupOn >= 0 ? dataText(i, level.groupOn) : QString();
            // A row above its group takes its place now, but its values are known only at the
            // group's end; open remembers which row is waiting for them.
            if (level.above) open[size_t(l)] = newSubRow(l);
        }
        m_rowOfRecord[size_t(i)] = qint32(m_map.size());
        m_map.push_back(qint32(i));
        for (size_t l = 0; l < m_levels.size(); ++l) {
            const Level& level = m_levels[l];
            for (size_t t = 0; t < level.totals.size(); ++t) {
                const int col = level.totals[t].col;
                const auto text = m_texts.constFind(cellKey(i, col));
                // A text written into the grid is totalled in place of the record's value. Row
                // numbers are not: a fixed column counts only where the form wrote something.
                const Variant v = text != m_texts.constEnd() ? Variant(*text)
                                  : col < m_fixedCols        ? Variant()
                                                             : recordValue(i, col - m_fixedCols);
                Acc& a = acc[l][t];
                if (!isBlank(v)) ++a.count;
                double d = 0;
                if (!numberOf(v, d)) continue;
                a.sum += d;
                // The first number sets both limits, so the starting 0 cannot become the minimum
                // of a group of positive numbers.
                a.min = a.numbers ? std::min(a.min, d) : d;
                a.max = a.numbers ? std::max(a.max, d) : d;
                ++a.numbers;
            }
        }
        // Groups close from the inside out, so below the rows an inner total stands before the
        // outer one. The count goes down inside the test because the index is unsigned and cannot
        // pass below 0.
        for (size_t k = order.size(); k-- > 0;) {
            // A group ends at the last record or where the next one begins a new group.
            if (i + 1 < n && !breaks[k][size_t(i + 1)]) continue;
            const int l = order[k];
            if (m_levels[size_t(l)].above)
                finish(l, m_subRows[size_t(open[size_t(l)])]);
            else
                finish(l, m_subRows[size_t(newSubRow(l))]);
        }
    }
}

// ---- search ----

int DataGridModel::findRow(const QString& item, int start, int col, bool caseSensitive,
                           bool fullMatch) const
{
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const int n = rowCount();
    // A find box searches one column keystroke after keystroke: its texts
    // are kept until the rows, the column's format or a written cell change.
    const bool cached = m_bound && col >= m_fixedCols && col < columnCount();
    if (cached && m_findCol != col) {
        // Kept by record and not by row, so subtotal rows may come and go without the texts being
        // collected again. Subtotal rows themselves are read through text.
        m_findTexts.assign(size_t(m_count), QString());
        for (long r = 0; r < m_count; ++r)
            m_findTexts[size_t(r)] = dataText(r, col);
        m_findCol = col;
    }
    // The search runs down to the last row and does not start again at the top.
    for (int r = std::max(start, 0); r < n; ++r) {
        const long record = cached ? recordOf(r) : -1;
        const QString t = record >= 0 && size_t(record) < m_findTexts.size()
                              ? m_findTexts[size_t(record)]
                              : text(r, col);
        // Every text begins with an empty item, so without fullMatch an empty search returns the
        // first row looked at.
        if (fullMatch ? t.compare(item, cs) == 0 : t.startsWith(item, cs)) return r;
    }
    return -1;
}

// ---- the model interface ----

int DataGridModel::rowCount(const QModelIndex& parent) const
{
    // While rebuildRows exchanges the rows the model reports none, whatever the map holds at that
    // moment.
    if (parent.isValid() || m_rowsHidden) return 0;
    return m_map.empty() ? int(m_count) : int(m_map.size());
}

int DataGridModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid()) return 0;
    return m_fixedCols + fieldCount();
}

QVariant DataGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    const int row = index.row(), col = index.column();
    // A Yes/No field given no format shows as a mark, not as "True"/"False".
    const auto mark = [&]() -> std::optional<bool> {
        // The cheap tests come first, so a cell's value is read only where a mark is possible. A
        // column with a format shows its text instead.
        if (col < m_fixedCols || !column(col).format.isEmpty() || isSubtotal(row)) return std::nullopt;
        const Variant v = value(row, col);
        if (v.type() != VarType::Boolean) return std::nullopt;
        return v.intValue() != 0;
    };
    switch (role) {
    case Qt::DisplayRole:
        // The mark comes from CheckStateRole, so the text is blanked to keep "True" from being
        // drawn beside it. EditRole still gives the text.
        if (mark()) return QString();
        return text(row, col);
    case Qt::EditRole:
        return text(row, col);
    case Qt::CheckStateRole:
        if (const auto m = mark()) return *m ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole: {
        int a = column(col).alignment;
        if (a == flexAlignGeneral) {
            if (col < m_fixedCols) {
                a = flexAlignCenterCenter;
            } else {
                double d = 0;
                // Decided cell by cell from the value, so a string that reads as a number goes to
                // the right as well.
                a = numberOf(value(row, col), d) ? flexAlignRightCenter : flexAlignLeftCenter;
            }
        }
        // The constants run in threes: 0 to 2 left, 3 to 5 centre, those after them right. Their
        // vertical part is not used; texts are centred in the row's height.
        const Qt::Alignment h = a <= 2 ? Qt::AlignLeft : a <= 5 ? Qt::AlignHCenter : Qt::AlignRight;
        return QVariant::fromValue(Qt::Alignment(h | Qt::AlignVCenter));
    }
    case Qt::BackgroundRole: {
        const QVariant c = cellProperty(row, col, flexcpBackColor);
        return c.isValid() ? QVariant(QBrush(c.value<QColor>())) : QVariant();
    }
    case Qt::ForegroundRole: {
        const QVariant c = cellProperty(row, col, flexcpForeColor);
        return c.isValid() ? QVariant(QBrush(c.value<QColor>())) : QVariant();
    }
    case Qt::FontRole: {
        const bool bold = cellProperty(row, col, flexcpFontBold).toBool();
        const bool strike = cellProperty(row, col, flexcpFontStrikethru).toBool();
        if (!bold && !strike) return {};
        // Built from the grid's font, the same one widestTexts measures with, so that the measured
        // widths fit what is drawn.
        QFont f = m_font;
        f.setBold(bold);
        f.setStrikeOut(strike);
        return f;
    }
    case Qt::DecorationRole:
        return cellProperty(row, col, flexcpPicture);
    case RecordRole:
        return qlonglong(recordOf(row));
    case FixedRole:
        return col < m_fixedCols;
    default:
        return {};
    }
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        switch (role) {
        case Qt::DisplayRole:
            return headerText(section);
        case Qt::BackgroundRole: {
            const QVariant c = headerProperty(section, flexcpBackColor);
            return c.isValid() ? QVariant(QBrush(c.value<QColor>())) : QVariant();
        }
        case Qt::ForegroundRole: {
            const QVariant c = headerProperty(section, flexcpForeColor);
            return c.isValid() ? QVariant(QBrush(c.value<QColor>())) : QVariant();
        }
        case Qt::FontRole: {
            if (!headerProperty(section, flexcpFontBold).toBool()) return {};
            QFont f = m_font;
            f.setBold(true);
            return f;
        }
        default:
            break;
        }
    }
    // Vertical headings and roles not answered above, such as the alignment, get Qt's default.
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DataGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_editable && index.column() >= m_fixedCols) f |= Qt::ItemIsEditable;
    return f;
}

bool DataGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole) return false;
    // Only a VbError is turned into a message; another kind of exception passes through. On
    // success setText has already sent dataChanged, so it is not sent again here.
    try {
        setText(index.row(), index.column(), value.toString());
    } catch (const VbError& e) {
        // An edit the record refuses: the user reads why, the cell keeps its value.
        if (m_writeRefused)
            m_writeRefused(e);
        else
            MsgBox(e.description(), vbExclamation);
        return false;
    }
    return true;
}

} // namespace kalvor::ui
