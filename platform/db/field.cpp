// Fields and their collections, and the conversion of a value to the type
// of the field it is written to.
#include "platform/db/field.h"

#include "platform/db/impl.h"
#include "platform/db/sqlvalue.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace kalvor::db
{
namespace
{

constexpr int NumericOverflow = 3349;

// Being noreturn, it can end a case in toNumber and toText without a break or a return value after
// it.
[[noreturn]] void conversionError()
{
    RaiseDao(daoerr::ConversionError, srcField);
}

// A number typed as text: "12", "-3.5", "3,5" (the decimal comma of the office).
std::optional<double> parseNumber(const QString& text)
{
    QString s = text.trimmed();
    if (s.isEmpty()) return std::nullopt;
    // The comma counts as the decimal sign only when no point is present: "3,5" becomes "3.5",
    // while "1,234.5" keeps its comma and is refused below, where strtod stops at it.
    if (s.contains(u',') && !s.contains(u'.')) s.replace(u',', u'.');
    const QByteArray latin = s.toLatin1();
    char* end = nullptr;
    const double d = std::strtod(latin.constData(), &end);
    // The whole text must have been read, so "12abc" is no number rather than 12.
    if (end != latin.constData() + latin.size()) return std::nullopt;
    return d;
}

// A date typed as text: ISO, or day first as the office writes it
// ("31.12.2024", "31/12/2024", "31-12-24"), with an optional time.
std::optional<VbDate> parseDate(const QString& text)
{
    const QString s = text.trimmed();
    if (auto iso = IsoToDate(s)) return iso;
    const QStringList halves = s.split(u' ', Qt::SkipEmptyParts);
    if (halves.isEmpty() || halves.size() > 2) return std::nullopt;
    // A time typed alone keeps this date, the day from which a VB date counts, so the result is
    // only a fraction of a day.
    CivilDateTime c{1899, 12, 30, 0, 0, 0};
    QString datePart = halves[0], timePart = halves.size() == 2 ? halves[1] : QString();
    if (halves.size() == 1 && datePart.contains(u':')) {
        timePart = datePart;
        datePart.clear();
    }
    auto toInt = [](const QString& p, bool* ok) { return p.toInt(ok); };
    if (!datePart.isEmpty()) {
        // The hyphen stands last in the class and is therefore literal, not a range. Empty parts
        // are kept, so "31..2024" still splits in three and then fails on its empty month.
        const QStringList d = datePart.split(QRegularExpression(QStringLiteral("[./-]")));
        if (d.size() != 3) return std::nullopt;
        bool ok1, ok2, ok3;
        c.day = toInt(d[0], &ok1);
        c.month = toInt(d[1], &ok2);
        c.year = toInt(d[2], &ok3);
        if (!ok1 || !ok2 || !ok3) return std::nullopt;
        // Goes by the digits typed, not by the value: "29" gives 2029, "30" gives 1930, and "0029"
        // stays the year 29.
        if (d[2].size() <= 2) c.year += c.year < 30 ? 2000 : 1900;
        if (c.month < 1 || c.month > 12 || c.day < 1 || c.day > 31) return std::nullopt;
        // The range test above lets day 31 through for every month. Going to a serial and back
        // shows whether the month has that day, since one it lacks comes back as another day.
        const CivilDateTime back = FromVbDate(ToVbDate({c.year, c.month, c.day, 0, 0, 0}));
        if (back.day != c.day) return std::nullopt; // 31.04 and the like
    }
    if (!timePart.isEmpty()) {
        const QStringList t = timePart.split(u':');
        if (t.size() < 2 || t.size() > 3) return std::nullopt;
        // ok3 starts true because the seconds may be missing; "14:30" then keeps second at 0.
        bool ok1, ok2, ok3 = true;
        c.hour = toInt(t[0], &ok1);
        c.minute = toInt(t[1], &ok2);
        if (t.size() == 3) c.second = toInt(t[2], &ok3);
        if (!ok1 || !ok2 || !ok3 || c.hour > 23 || c.minute > 59 || c.second > 59)
            return std::nullopt;
    }
    return ToVbDate(c);
}

// The common step of all numeric targets in CoerceToField. A date counts as its serial, text must
// pass parseNumber, and anything else, Null included, raises the conversion error.
double toNumber(const Variant& v)
{
    switch (v.type()) {
    case VarType::Boolean:
    case VarType::Byte:
    case VarType::Integer:
    case VarType::Long:
        return double(v.intValue());
    case VarType::Currency:
        return v.currencyValue().toDouble();
    case VarType::Single:
    case VarType::Double:
        return v.doubleValue();
    case VarType::Date:
        return v.dateValue().serial;
    case VarType::String:
        if (auto d = parseNumber(v.stringValue())) return *d;
        conversionError();
    default:
        conversionError();
    }
}

QString toText(const Variant& v)
{
    switch (v.type()) {
    case VarType::String:
        return v.stringValue();
    case VarType::Boolean:
        return v.intValue() ? QStringLiteral("True") : QStringLiteral("False");
    case VarType::Byte:
    case VarType::Integer:
    case VarType::Long:
        return QString::number(v.intValue());
    case VarType::Currency:
        return QString::number(v.currencyValue().toDouble(), 'g', 19);
    case VarType::Single:
        // Seven digits are what a Single holds reliably; more would show the noise of its widening
        // to double, 0.1 as 0.1000000015.
        return QString::number(v.doubleValue(), 'g', 7);
    case VarType::Double:
        // Fifteen digits hide the binary remainder: 0.1 + 0.2 reads "0.3".
        return QString::number(v.doubleValue(), 'g', 15);
    // Day first, in the form parseDate reads back. The time is left out at midnight, so a plain
    // date stays "31.12.2024".
    case VarType::Date: {
        const CivilDateTime c = FromVbDate(v.dateValue());
        QString s = QStringLiteral("%1.%2.%3")
                        .arg(c.day, 2, 10, QChar(u'0'))
                        .arg(c.month, 2, 10, QChar(u'0'))
                        .arg(c.year, 4, 10, QChar(u'0'));
        if (c.hour || c.minute || c.second)
            s += QStringLiteral(" %1:%2:%3")
                     .arg(c.hour, 2, 10, QChar(u'0'))
                     .arg(c.minute, 2, 10, QChar(u'0'))
                     .arg(c.second, 2, 10, QChar(u'0'));
        return s;
    }
    case VarType::Binary:
        return QString::fromUtf8(v.binaryValue());
    default:
        conversionError();
    }
}

std::int64_t toWhole(double d, std::int64_t lo, std::int64_t hi)
{
    const double r = std::nearbyint(d); // halves to even
    // The range is tested after rounding: for a byte 255.4 passes as 255, but 255.5 becomes 256
    // and overflows. The isfinite test is needed for NaN, which neither comparison would catch and
    // which has no defined cast to an integer.
    if (!std::isfinite(r) || r < double(lo) || r > double(hi))
        RaiseDao(NumericOverflow, QStringLiteral("Numeric field overflow."), srcField);
    return std::int64_t(r);
}

} // namespace

// Null and Empty become Null for every type, before any conversion can refuse them. Failures raise
// a DAO error instead of giving a substitute value, and a type not listed passes the value through
// unchanged.
Variant CoerceToField(const Variant& v, int daoType, long size, bool sized)
{
    if (v.isNull() || v.isEmpty()) return Variant::Null();
    switch (daoType) {
    case dbText:
    case dbMemo:
    case dbGUID: {
        const QString s = toText(v);
        // Too long a text is refused, not cut. The limit holds for dbText alone, and only if the
        // caller asks for it with sized and a positive size.
        if (daoType == dbText && sized && size > 0 && s.size() > size)
            RaiseDao(daoerr::FieldTooSmall, srcField);
        return Variant(s);
    }
    case dbBoolean:
        // The words are tried first; other text goes on to toNumber, so "0" is false, "-1" is true
        // and "maybe" raises the conversion error.
        if (v.type() == VarType::String) {
            const QString s = v.stringValue().trimmed();
            for (const char* t : {"True", "Yes", "On"})
                if (s.compare(QLatin1String(t), Qt::CaseInsensitive) == 0) return Variant(true);
            for (const char* f : {"False", "No", "Off"})
                if (s.compare(QLatin1String(f), Qt::CaseInsensitive) == 0) return Variant(false);
        }
        return Variant(toNumber(v) != 0);
    case dbByte:
        return Variant(std::uint8_t(toWhole(toNumber(v), 0, 255)));
    case dbInteger:
        return Variant(std::int16_t(toWhole(toNumber(v), -32768, 32767)));
    case dbLong:
        return Variant(int(toWhole(toNumber(v), std::numeric_limits<std::int32_t>::min(),
                                   std::numeric_limits<std::int32_t>::max())));
    case dbBigInt:
        // The result is carried in a double, which holds every whole number exactly only up to
        // 2^53 either way; hence these limits and not those of 64 bits.
        return Variant(
            double(toWhole(toNumber(v), -(std::int64_t(1) << 53), std::int64_t(1) << 53)));
    case dbCurrency:
        // Returned as it is, since the way through a double could lose digits of a large amount.
        if (v.type() == VarType::Currency) return v;
        // Currency counts ten-thousandths: 12.34567 is stored as 123457. llround takes halves away
        // from zero, unlike toWhole.
        return Variant(VbCurrency{std::llround(toNumber(v) * 10000.0)});
    case dbSingle:
        return Variant(float(toNumber(v)));
    case dbDouble:
    case dbDecimal:
        return Variant(toNumber(v));
    case dbDate:
        if (v.type() == VarType::Date) return v;
        if (v.type() == VarType::String) {
            if (auto d = parseDate(v.stringValue())) return Variant(*d);
            conversionError();
        }
        // A number is taken as a serial: 1.5 is noon on 31 December 1899.
        return Variant(VbDate{toNumber(v)});
    case dbBinary:
    case dbLongBinary:
        if (v.type() == VarType::Binary) return v;
        // Text is stored as its UTF-8 bytes, which toText decodes again. Numbers and dates have no
        // binary form here and raise the error.
        if (v.type() == VarType::String) return Variant(v.stringValue().toUtf8());
        conversionError();
    default:
        return v;
    }
}

std::shared_ptr<FieldData> NewField(const QString& name, int type, long size)
{
    auto d = std::make_shared<FieldData>();
    d->name = name;
    d->type = type;
    d->size = size > 0 ? size : DefaultSize(type);
    return d;
}

// ---- Field ----

Field::Field() : d(std::make_shared<FieldData>()) {}

QString Field::Name() const
{
    return d->name;
}
void Field::SetName(const QString& name) const
{
    // Fields finds its items through names recorded by reindex, which does not notice a later
    // renaming.
    if (d->appended || d->owner) RaiseDao(daoerr::InvalidOperation, srcField);
    d->name = name;
}
int Field::Type() const
{
    return d->type;
}
void Field::SetType(int type) const
{
    if (d->appended || d->owner) RaiseDao(daoerr::InvalidOperation, srcField);
    d->type = type;
    // Only a size of 0 takes the default, so one set earlier, by SetSize or by a former type,
    // stays.
    if (d->size == 0) d->size = DefaultSize(type);
}
long Field::Size() const
{
    return d->size;
}
void Field::SetSize(long size) const
{
    if (d->appended || d->owner) RaiseDao(daoerr::InvalidOperation, srcField);
    d->size = size;
}
int Field::Attributes() const
{
    return d->attributes;
}
void Field::SetAttributes(int attributes) const
{
    if (d->appended || d->owner) RaiseDao(daoerr::InvalidOperation, srcField);
    d->attributes = attributes;
}
bool Field::Required() const
{
    return d->required;
}
void Field::SetRequired(bool required) const
{
    if (d->appended || d->owner) RaiseDao(daoerr::InvalidOperation, srcField);
    d->required = required;
}
bool Field::AllowZeroLength() const
{
    return d->allowZeroLength;
}
void Field::SetAllowZeroLength(bool allow) const
{
    // Unlike the setters around it, this one also works on a field that is appended or has an
    // owner.
    d->allowZeroLength = allow;
}
QString Field::DefaultValue() const
{
    return d->defaultValue;
}
void Field::SetDefaultValue(const QString& expression) const
{
    if (d->appended || d->owner) RaiseDao(daoerr::InvalidOperation, srcField);
    d->defaultValue = expression;
}
QString Field::ForeignName() const
{
    return d->foreignName;
}
void Field::SetForeignName(const QString& name) const
{
    if (d->appended) RaiseDao(daoerr::InvalidOperation, srcField);
    d->foreignName = name;
}
QString Field::SourceTable() const
{
    return d->sourceTable;
}
QString Field::SourceField() const
{
    return d->sourceField;
}
int Field::OrdinalPosition() const
{
    return d->ordinal;
}
bool Field::DataUpdatable() const
{
    return d->updatable;
}

Variant Field::Value() const
{
    // An index of 0 or more marks a recordset column. Without an owner its recordset is gone,
    // which is a different error from that of a field which never had a value, such as one of a
    // table definition.
    if (d->index >= 0) {
        if (!d->owner) RaiseDao(daoerr::ObjectInvalid, srcField);
        return d->owner->value(d->index);
    }
    RaiseDao(daoerr::InvalidOperation, srcField);
}

void Field::SetValue(const Variant& value) const
{
    if (d->index >= 0) {
        if (!d->owner) RaiseDao(daoerr::ObjectInvalid, srcField);
        // The value goes on unconverted; the owner deals with it.
        d->owner->setValue(d->index, value);
        return;
    }
    RaiseDao(daoerr::InvalidOperation, srcField);
}

// ---- pieces of memo and long binary values ----

namespace
{

bool isBinaryField(int type)
{
    // Testing one type is enough, as checkChunked has already refused all but memo and long
    // binary.
    return type == dbLongBinary;
}

void checkChunked(int type)
{
    if (type != dbMemo && type != dbLongBinary) RaiseDao(daoerr::InvalidFieldType, srcField);
}

QByteArray bytesOf(const Variant& v)
{
    // Anything not binary goes in as the UTF-8 of its text: the number 12 gives the two bytes of
    // "12".
    return v.type() == VarType::Binary ? v.binaryValue() : toText(v).toUtf8();
}

} // namespace

long Field::FieldSize() const
{
    checkChunked(Type());
    const Variant v = Value();
    if (v.isNull() || v.isEmpty()) return 0;
    // A memo is measured in QString units, so a character outside the basic plane counts as two,
    // just as GetChunk counts it.
    return isBinaryField(Type()) ? long(bytesOf(v).size()) : long(toText(v).size());
}

Variant Field::GetChunk(long offset, long count) const
{
    checkChunked(Type());
    // Must be refused here, because mid takes a count of -1 as "all the rest".
    if (offset < 0 || count < 0) RaiseDao(daoerr::InvalidArgument, srcField);
    const Variant v = Value();
    if (v.isNull() || v.isEmpty()) return Variant::Null();
    if (isBinaryField(Type())) return Variant(bytesOf(v).mid(offset, count));
    // Near the end the piece is shorter: offset 8 and count 5 on ten characters give two. From the
    // end onwards it is empty, not Null.
    return Variant(toText(v).mid(offset, count));
}

void Field::AppendChunk(const Variant& piece) const
{
    checkChunked(Type());
    if (d->index < 0) RaiseDao(daoerr::InvalidOperation, srcField);
    if (!d->owner) RaiseDao(daoerr::ObjectInvalid, srcField);
    RecordsetCore& rs = *d->owner;
    // The buffer and the dirty flags are read directly below, so the state of the recordset has to
    // be checked before that and not left to setValue.
    if (rs.closed) RaiseDao(daoerr::ObjectInvalid, srcField);
    if (rs.editMode == dbEditNone) RaiseDao(daoerr::UpdateWithoutEdit, srcField);
    const Variant& before = rs.buffer[size_t(d->index)];
    // A column not yet written in this edit still holds the old value, which the first piece must
    // replace: over "old", the pieces "ab" and "cd" give "ab", then "abcd".
    const bool first = !rs.dirty[size_t(d->index)] || before.isNull() || before.isEmpty();
    if (piece.isNull() || piece.isEmpty()) {
        // An empty first piece clears the value; a later one changes nothing.
        if (first) rs.setValue(d->index, Variant::Null());
        return;
    }
    if (isBinaryField(Type()))
        rs.setValue(d->index, Variant(first ? bytesOf(piece) : bytesOf(before) + bytesOf(piece)));
    else
        rs.setValue(d->index, Variant(first ? toText(piece) : toText(before) + toText(piece)));
}

// ---- Fields ----

const Field& Fields::Item(int index) const
{
    if (index < 0 || index >= Count()) RaiseDao(daoerr::ItemNotFound, srcFields);
    return m_items[size_t(index)];
}

const Field& Fields::Item(const QString& name) const
{
    const int i = indexOf(name);
    if (i < 0) RaiseDao(daoerr::ItemNotFound, srcFields);
    return m_items[size_t(i)];
}

int Fields::indexOf(const QString& name) const
{
    // The exact spelling goes first, so that two names differing only in case can both be reached;
    // any other spelling finds the first of them.
    auto it = m_exact.constFind(name);
    if (it != m_exact.constEnd()) return *it;
    auto f = m_folded.constFind(name.toCaseFolded());
    return f != m_folded.constEnd() ? *f : -1;
}

void Fields::Append(const Field& field)
{
    if (m_readOnly || field.data()->appended) RaiseDao(daoerr::InvalidOperation, srcFields);
    if (field.Name().isEmpty()) RaiseDao(daoerr::InvalidArgument, srcFields);
    // indexOf also knows the qualified names, so "Orders.ID" is refused if a field ID of table
    // Orders is present.
    if (indexOf(field.Name()) >= 0)
        RaiseDao(3191, QStringLiteral("Cannot define field more than once."), srcFields);
    // Runs before the list changes: if the hook throws, the collection stays as it was.
    if (m_appendHook) m_appendHook(field);
    field.data()->ordinal = Count();
    m_items.push_back(field);
    reindex();
}

void Fields::Delete(const QString& name)
{
    // A collection with an append hook stands for an existing table, and there is no hook to drop
    // the column there.
    if (m_readOnly || m_appendHook) RaiseDao(daoerr::InvalidOperation, srcFields);
    const int i = indexOf(name);
    if (i < 0) RaiseDao(daoerr::ItemNotFound, srcFields);
    m_items.erase(m_items.begin() + i);
    reindex();
}

void Fields::setItems(std::vector<Field> items)
{
    // Takes the list as given, duplicates included; reindex settles which of them a name finds.
    m_items = std::move(items);
    reindex();
}

void Fields::reindex()
{
    m_exact.clear();
    m_folded.clear();
    // Counting down makes the lowest index the last one written: with the same name at 2 and 0,
    // the entry for 0 replaces that for 2.
    for (int i = int(m_items.size()) - 1; i >= 0; --i) { // the first of a name wins
        m_exact.insert(m_items[size_t(i)].Name(), i);
        m_folded.insert(m_items[size_t(i)].Name().toCaseFolded(), i);
    }
    // A plain name also answers as "Table.Name" where no field has that name.
    for (int i = 0; i < int(m_items.size()); ++i) {
        const Field& f = m_items[size_t(i)];
        const QString table = f.SourceTable();
        if (table.isEmpty() || f.Name().contains(u'.')) continue;
        const QString qualified = table + u'.' + f.Name();
        // Comes after all plain names are in, so a real field name is never displaced. With ID
        // from both Orders and Customers, "ID" finds the first, and "Customers.ID" still reaches
        // the second.
        if (!m_folded.contains(qualified.toCaseFolded())) {
            m_exact.insert(qualified, i);
            m_folded.insert(qualified.toCaseFolded(), i);
        }
    }
}

} // namespace kalvor::db
