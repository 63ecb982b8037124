// clsDBF: field values from record bytes and back, and memo data.
#include "platform/dbf/clsDBF.h"

#include "platform/dbf/dbfvalue.h"
#include "platform/sys/msgbox.h"

#include <cmath>
#include <cstring>

namespace kalvor {

using namespace dbf;

namespace {
const QString kQuote = QStringLiteral("\"");

QString notNumber(const Variant& v)
{
    return QStringLiteral("Value ") + ToText(v) + QStringLiteral(" it is not the number!");
}
QString notDate(const Variant& v)
{
    return QStringLiteral("Value ") + ToText(v) + QStringLiteral(" it is not the date!");
}
QString overflow() { return QStringLiteral("Overflow"); }
QString tooGreat(const Variant& v, int size)
{
    return QStringLiteral("Value ") + ToText(v) + QStringLiteral(" the too great!") +
           QStringLiteral("\n\nSize of the field - ") + QString::number(size) + QStringLiteral(" the symbols.");
}

// Rounds to an integer as the runtime's integer conversions do (halves to even).
bool toInteger(const Number& n, std::int64_t lo, std::int64_t hi, std::int64_t& out)
{
    // An integral number skips the double below, so large 64-bit values reach the range test
    // exactly.
    if (n.integral) {
        out = n.integer;
    } else {
        // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
        const double r = std::nearbyint(n.value);
        // The test is written as a negation so that NaN fails it too; casting NaN or an
        // out-of-range double to an integer would be undefined.
        if (!(r >= double(lo) && r <= double(hi))) return false;
        out = static_cast<std::int64_t>(r);
    }
    return out >= lo && out <= hi;
}
} // namespace

// Decodes straight from the record bytes at the field's offset. A bad index, a type without a
// case, or a decoder that refuses its bytes gives Null. Memo types G and M have no case here and
// go through memoValue. The record length is not checked, so the caller must pass a buffer that
// reaches the field's end.
Variant clsDBF::DecodeField(int field, const char* record) const
{
    if (field < 0 || field >= int(m_fields.size())) return Variant::Null();
    const DbfField& f = m_fields[size_t(field)];
    const char* p = record + f.offset;
    // The first header byte tells the kind of table; text, date-time and memo pointer coding
    // depend on it.
    const auto type = static_cast<std::uint8_t>(m_header[0]);
    switch (f.type) {
    case '1': return Variant(static_cast<std::uint8_t>(*p));
    case '2': return Variant(DecodeInt16(p));
    case '4': return Variant(DecodeSingle(p));
    case 'B': return Variant(DecodeDouble(p));
    case 'I': return Variant(int(DecodeInt32(p)));
    // The stored integer counts ten-thousandths, so 12500 reads as 1.25.
    case 'Y': return Variant(double(DecodeInt64(p)) / 10000.0);
    case 'C': {
        QString s;
        return DecodeText(p, f.size, m_charset, type, s) ? Variant(s) : Variant::Null();
    }
    case 'D': {
        double d = 0;
        return DecodeDate(p, d) ? Variant(VbDate{d}) : Variant::Null();
    }
    case 'F': case 'N': {
        double d = 0;
        return DecodeNumber(p, f.size, d) ? Variant(d) : Variant::Null();
    }
    case 'L': return Variant(DecodeLogical(p));
    case 'T': {
        double d = 0;
        return DecodeDateTime(p, type, d) ? Variant(VbDate{d}) : Variant::Null();
    }
    case 'V': return DecodeVariantImage(p);
    default: return Variant::Null();
    }
}

// Takes the block pointer from the field's bytes and lets m_memo fetch the block. In sizeOnly mode
// the result is Null and the answer comes through size, which is 0 for any status but Size.
// fBinary goes to the read by reference and is tested after it, to choose between raw bytes and
// decoded text.
Variant clsDBF::memoValue(const DbfField& f, const char* bytes, bool& fBinary, int chunk, bool sizeOnly,
                          std::int64_t* size, bool keepBlanks)
{
    const auto type = static_cast<std::uint8_t>(m_header[0]);
    const std::int64_t block = DecodeMemoPointer(bytes + f.offset, f.size, type);
    QByteArray data;
    std::int64_t length = 0;
    const auto status = m_memo.read(block, chunk, sizeOnly, data, fBinary, length);
    if (size) *size = status == MemoFile::ReadStatus::Size ? length : 0;
    if (status != MemoFile::ReadStatus::Data) return Variant::Null();
    if (fBinary) return Variant(data);
    QString text;
    // DecodeText takes an int length, so the size is capped at INT32_MAX before the narrowing
    // cast.
    return DecodeText(data.constData(), int(std::min<qsizetype>(data.size(), INT32_MAX)), m_charset, type, text,
                      keepBlanks)
               ? Variant(text)
               : Variant::Null();
}

// fBinary works both ways: a caller may set it to get a plain field's raw bytes, and a field
// marked binary sets it for the caller. Memo fields are sent off first because their record bytes
// hold just a pointer.
Variant clsDBF::fieldValue(const DbfField& f, const char* bytes, bool& fBinary, int chunk)
{
    if (f.binary) fBinary = true;
    if (f.type == 'G' || f.type == 'M') return memoValue(f, bytes, fBinary, chunk, false, nullptr);
    if (fBinary) return Variant(QByteArray(bytes + f.offset, f.size));
    // The index comes from pointer subtraction, so f must be an element of m_fields itself; a copy
    // of the field would give a meaningless index.
    return DecodeField(int(&f - m_fields.data()), bytes);
}

// Reads a memo through a record the caller supplies, whatever the edit state. Chunk 0 is passed,
// and asStored becomes memoValue's keepBlanks. The caller must make sure the record covers the
// field.
Variant clsDBF::ReadMemo(int field, const char* record, bool asStored)
{
    if (field < 0 || field >= int(m_fields.size())) return Variant::Null();
    const DbfField& f = m_fields[size_t(field)];
    if (f.type != 'G' && f.type != 'M') return Variant::Null();
    bool binary = f.binary;
    return memoValue(f, record, binary, 0, false, nullptr, asStored);
}

// Picks the bytes that field reads work on. While editing it is the edit buffer, so reads see
// values already set by SetFieldValue. The edit test comes before NoRecord, so a row being added
// is readable even when there is no current record.
const QByteArray* clsDBF::valueBuffer() const
{
    if (!m_table.isOpen() && !m_isNewTable) return nullptr;
    if (m_editState != 0) return &m_editBuffer;
    if (NoRecord()) return nullptr;
    return &m_recordBuffer;
}

Variant clsDBF::GetFieldValue(const Variant& vIndex, bool& fBinary, int lngMemoChunkSize,
                              bool fNullIfNotFoundField)
{
    const QByteArray* buffer = valueBuffer();
    if (!buffer) return Variant::Null();
    const int i = findField(vIndex, fNullIfNotFoundField);
    if (i < 0) return Variant::Null();
    const DbfField& f = m_fields[size_t(i)];
    // The buffer must reach the field's end: offset 1 with size 10 needs 11 bytes. A shorter
    // buffer gives Null and is not read past its end.
    if (buffer->size() < f.offset + f.size) return Variant::Null();
    return fieldValue(f, buffer->constData(), fBinary, lngMemoChunkSize);
}

Variant clsDBF::GetFieldValue(const Variant& vIndex)
{
    bool binary = false;
    return GetFieldValue(vIndex, binary);
}

// Asks memoValue for the size alone, so no memo text is decoded. The result is 0 for a field that
// is not a memo, an unknown field or no current record, so 0 does not prove that an empty memo
// exists.
std::int64_t clsDBF::GetMemoDataSize(const Variant& vIndex)
{
    const QByteArray* buffer = valueBuffer();
    if (!buffer) return 0;
    const int i = findField(vIndex, false);
    if (i < 0) return 0;
    const DbfField& f = m_fields[size_t(i)];
    if ((f.type != 'G' && f.type != 'M') || buffer->size() < f.offset + f.size) return 0;
    bool binary = f.binary;
    std::int64_t size = 0;
    memoValue(f, buffer->constData(), binary, 0, true, &size);
    return size;
}

// Writes to the edit buffer only, so an Edit or AddNew must be under way. An empty error string
// means the value was stored without complaint.
void clsDBF::SetFieldValue(const Variant& vIndex, bool fWriteMemoChunkMode, const Variant& vValue)
{
    if (!m_table.isOpen() && !m_isNewTable) return;
    QString error;
    int i = -1;
    if (m_editState == 0) {
        error = QStringLiteral("First indicate ") + kQuote + QStringLiteral("Edit") + kQuote + QStringLiteral(" or ") +
                kQuote + QStringLiteral("AddNew") + kQuote + QStringLiteral("!");
    } else {
        i = findField(vIndex, false);
        if (i < 0) return;
        error = setValue(m_fields[size_t(i)], m_editBuffer.data(), fWriteMemoChunkMode, vValue);
    }
    // A report does not always mean a refusal: text that is too long is stored cut and still
    // reported. When no edit is under way, i is still -1 here.
    if (!error.isEmpty()) reportValue(i, error);
}

void clsDBF::reportValue(int field, const QString& error)
{
    // With no field chosen (-1) the first field's name is used, or an empty one when the table has
    // no fields.
    const QString name = field >= 0 ? m_fields[size_t(field)].name : m_fields.empty() ? QString() : m_fields[0].name;
    box(error, vbCritical, name, true);
    addError(QStringLiteral("Field ") + kQuote + name + kQuote + QStringLiteral(": ") + error);
}

// Stores a value in a record the caller owns, with no edit state needed. False does not mean that
// the record is unchanged: long text is stored cut, and a wrong value for a D, F or N field leaves
// it blank.
bool clsDBF::EncodeField(int field, char* record, const Variant& value)
{
    if (!m_table.isOpen() && !m_isNewTable) return false;
    if (field < 0 || field >= FieldsCount()) {
        findField(Variant(field), false); // its own message
        return false;
    }
    const QString error = setValue(m_fields[size_t(field)], record, false, value);
    if (error.isEmpty()) return true;
    reportValue(field, error);
    return false;
}

// Order matters here: raw bytes come first, then the unidentified type, then memos, then
// conversion by type. The returned text is empty on success, and the callers show anything else to
// the user.
QString clsDBF::setValue(const DbfField& f, char* record, bool chunkMode, const Variant& v)
{
    const auto type = static_cast<std::uint8_t>(m_header[0]);
    char* p = record + f.offset;
    const bool memo = f.type == 'G' || f.type == 'M';

    // This stands before the test for the unidentified type because raw bytes are all such a field
    // accepts. The size must match exactly, so the copy fills the field and nothing beyond it.
    if (v.type() == VarType::Binary && !memo) {
        if (v.binaryValue().size() != f.size)
            return QStringLiteral("The size of byte massif does not correspond") +
                   QStringLiteral(" to the size of the field!") + QStringLiteral("\n\nIt is required ") +
                   QString::number(f.size) + QStringLiteral(" it is byte.");
        std::memcpy(p, v.binaryValue().constData(), size_t(f.size));
        return {};
    }
    if (f.dao == 9)
        return QStringLiteral("Field ") + kQuote + f.name + kQuote + QStringLiteral(" has the unidentified type!") +
               QStringLiteral("\n It is possible to appropriate to it only byte massif") +
               QStringLiteral(" with the size ") + QString::number(f.size) + QStringLiteral(" it is byte.");

    if (memo) {
        QByteArray data;
        // Stays null for a Null value, while text and bytes give a pointer, so m_memo.write can
        // tell no value from an empty one.
        const QByteArray* dataPtr = nullptr;
        if (v.type() == VarType::String) {
            data = EncodeText(v.stringValue(), m_charset);
            dataPtr = &data;
        } else if (v.type() == VarType::Binary) {
            dataPtr = &v.binaryValue();
        }
        const std::int64_t current = DecodeMemoPointer(p, f.size, type);
        std::int64_t pointer = 0;
        bool changed = false;
        QString error;
        // Bytes are stored as a binary block in any memo field, so they read back as bytes.
        const bool binary = f.dao == 11 || v.type() == VarType::Binary;
        // On failure the method returns before the pointer is touched, so the record still refers
        // to its former block.
        if (!m_memo.write(current, dataPtr, chunkMode, binary, pointer, changed, error)) return error;
        if (changed) EncodeMemoPointer(p, f.size, type, pointer);
        return {};
    }

    // The field's bytes are written in place; a refusal that returns at once
    // leaves them as they were.
    const int size = f.size;
    Number n;
    switch (f.type) {
    case '1': case '2': case '4': case 'B': case 'I': case 'Y': {
        // DecodeField has no Null for these types, so a Null stored as zero bytes reads back as a
        // number.
        if (v.isNull()) {
            std::memset(p, 0, size_t(size));
            return {};
        }
        if (!ToNumber(v, n)) return notNumber(v);
        // The value is built here first, so an overflow leaves the record as it was.
        char image[8];
        int width = 0;
        std::int64_t i = 0;
        switch (f.type) {
        case '1':
            if (!toInteger(n, 0, 255, i)) return overflow();
            image[0] = static_cast<char>(i);
            width = 1;
            break;
        case '2':
            if (!toInteger(n, -32768, 32767, i)) return overflow();
            PutInt16(image, static_cast<std::int16_t>(i));
            width = 2;
            break;
        case 'I':
            if (!toInteger(n, INT32_MIN, INT32_MAX, i)) return overflow();
            PutInt32(image, static_cast<std::int32_t>(i));
            width = 4;
            break;
        case '4': PutSingle(image, static_cast<float>(n.value)); width = 4; break;
        case 'B': PutDouble(image, n.value); width = 8; break;
        case 'Y': {
            // A Currency value already holds the scaled integer and is stored exactly; others are
            // multiplied and rounded, so 1.25 becomes 12500.
            const double scaled = v.type() == VarType::Currency ? double(v.currencyValue().scaled)
                                                                : std::nearbyint(n.value * 10000.0);
            // The limit lies just under 2^63, about 9.22e18, so the cast below stays in range. NaN
            // fails the comparison as well.
            if (!(std::fabs(scaled) < 9.2e18)) return overflow();
            PutInt64(image, v.type() == VarType::Currency ? v.currencyValue().scaled
                                                          : static_cast<std::int64_t>(scaled));
            width = 8;
            break;
        }
        }
        // The smaller width wins, so a field declared narrower than its type does not spill into
        // the next one.
        std::memcpy(p, image, size_t(std::min(width, size)));
        return {};
    }
    case 'C': {
        if (v.isNull() && type == TypeImpExp) {
            std::memset(p, 0, size_t(size));
            return {};
        }
        // Declared outside the branch because text may be a view into it and must not outlive it.
        QString converted;
        QStringView text;
        if (v.type() == VarType::String) {
            text = v.stringValue();
        } else {
            converted = ToText(v);
            text = converted;
        }
        QString message;
        // Characters are compared with a size in bytes, as each one takes a single byte. Seven
        // characters for a field of five store the first five and return the message.
        if (text.size() > size) {
            message = QStringLiteral("Length of the line (") + QString::number(text.size()) +
                      QStringLiteral(" the symbols)") + QStringLiteral(" the size of field exceeds! Coxraneny") +
                      QStringLiteral(" the first ") + QString::number(size) + QStringLiteral(" the symbols.");
            text = text.left(size);
        }
        EncodeTextTo(text, m_charset, p);
        // After the cut, text is never longer than the field, so the count of blanks cannot go
        // negative.
        std::memset(p + text.size(), ' ', size_t(size - text.size()));
        return message;
    }
    case 'D': {
        double serial = 0;
        if (ToDate(v, serial)) {
            const CivilDateTime c = FromVbDate(VbDate{serial});
            if (c.year >= 0 && c.year <= 9999) {
                if (size < 8) return tooGreat(v, size);
                // Four two-digit groups make YYYYMMDD: 7 March 2024 gives 20, 24, 3, 7 and is
                // stored as 20240307.
                const int parts[] = {c.year / 100, c.year % 100, c.month, c.day};
                for (int k = 0; k < 4; ++k) {
                    p[2 * k] = char('0' + parts[k] / 10);
                    p[2 * k + 1] = char('0' + parts[k] % 10);
                }
                return {};
            }
        }
        // Reached when the value is no date or its year does not fit four digits. The field is
        // blanked in both cases, but Null passes without a message.
        std::memset(p, ' ', size_t(size));
        return v.isNull() ? QString() : notDate(v);
    }
    case 'F': case 'N': {
        if (!ToNumber(v, n)) {
            // A blank field is Null; a value that is no number is reported.
            std::memset(p, ' ', size_t(size));
            return v.isNull() ? QString() : notNumber(v);
        }
        const bool trim = f.type == 'F';
        char text[kNumberTextSize];
        const int length = n.integral ? FormatIntegerTo(n.integer, f.decimals, trim, text)
                                      : FormatNumberTo(n.value, f.decimals, trim, text);
        // Tested before the blanks are written, so a number that does not fit leaves the old
        // content alone.
        if (length > size)
            return QStringLiteral("Size of the field (") + QString::number(size) + QStringLiteral(" the symbols)") +
                   QStringLiteral(" the number does not make it possible to preserve ") +
                   QString::fromLatin1(text, length) + QStringLiteral("!");
        std::memset(p, ' ', size_t(size - length));
        // Numbers are right-aligned: 12.50 in a field of eight gets three leading blanks.
        std::memcpy(p + size - length, text, size_t(length));
        return {};
    }
    case 'L':
        // Any nonzero number gives T. Zero, Null and values that are no number share the other
        // mark, with no error.
        if (size > 0) *p = ToNumber(v, n) && n.value != 0 ? 'T' : type == TypeImpExp ? '\0' : 'F';
        return {};
    case 'T': {
        double serial = 0;
        char image[8];
        if (v.isNull()) {
            std::memset(p, 0, size_t(size));
            return {};
        }
        // Stricter than type D, which takes whatever ToDate can convert: here the value must
        // already be a date.
        if (v.type() != VarType::Date || !ToDate(v, serial)) return notDate(v);
        EncodeDateTime(serial, type, image);
        std::memcpy(p, image, size_t(std::min(8, size)));
        return {};
    }
    case 'V':
        if (size < 16) return notNumber(v);
        {
            // Built aside so that a value which cannot be encoded leaves the field unchanged.
            char image[16];
            if (!EncodeVariantImage(v, image)) return notNumber(v);
            std::memcpy(p, image, sizeof image);
        }
        return {};
    default: return {};
    }
}

} // namespace kalvor
