// Decoders, encoders and file access of the DBF engine.
#include "platform/dbf/dbflayout.h"

#include "platform/dbf/dbfcodepage.h"
#include "platform/sys/codepage.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kalvor::dbf {

// Converts the raw bytes of record fields to values and back, and gives the engine file access by
// offset with byte-range locks. The table's type byte selects the date, text and memo pointer
// formats. Integers are put together byte by byte, and floating values travel through the same
// helpers as bit patterns, so the byte order of the host plays no part. Several decoders return
// false for a blank or unusable field, which is separate from the value 0. FileIo keeps one
// descriptor and the text of its last failure, and must be opened before it is written.
bool IsKnownType(std::uint8_t type)
{
    switch (type) {
    case TypeNoMemo: case TypeDbase3: case TypeDbase4: case TypeFoxPro2: case TypeFoxPro3:
    case TypeImpExp: case TypeFoxBase: case TypeFoxBaseAlt: return true;
    default: return false;
    }
}

QString TypeName(std::uint8_t type)
{
    switch (type) {
    case TypeNoMemo: return QStringLiteral("FoxBASE+/dBASE III+, no memo");
    case TypeDbase3: return QStringLiteral("FoxBASE+/dBASE III+ with memo");
    case TypeDbase4: return QStringLiteral("dBASE IV with memo");
    case TypeFoxPro2: return QStringLiteral("FoxPro 2.x (or earlier) with memo");
    case TypeFoxPro3: return QStringLiteral("FoxPro 3.x/Visual FoxPro");
    case TypeImpExp: return QStringLiteral("File Import/Export Special");
    case TypeFoxBase: case TypeFoxBaseAlt: return QStringLiteral("FoxBASE");
    default: return {};
    }
}

MemoLayout MemoLayoutOf(std::uint8_t type)
{
    switch (type) {
    case TypeDbase4: return MemoLayout::Dbase4;
    case TypeFoxPro2: case TypeFoxPro3: return MemoLayout::FoxPro;
    case TypeImpExp: return MemoLayout::ImpExp;
    default: return MemoLayout::Dbase3; // 0x83, and the FoxBASE kinds
    }
}

QString MemoExtension(std::uint8_t type)
{
    return type == TypeFoxPro2 || type == TypeFoxPro3 ? QStringLiteral("fpt") : QStringLiteral("dbt");
}

// --- numbers in bytes ---

std::uint32_t GetLE32(const void* v)
{
    auto p = static_cast<const unsigned char*>(v);
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::uint16_t GetLE16(const void* v)
{
    auto p = static_cast<const unsigned char*>(v);
    return std::uint16_t(p[0] | p[1] << 8);
}
std::uint32_t GetBE32(const void* v)
{
    auto p = static_cast<const unsigned char*>(v);
    return std::uint32_t(p[3]) | std::uint32_t(p[2]) << 8 | std::uint32_t(p[1]) << 16 |
           std::uint32_t(p[0]) << 24;
}
void PutLE32(void* v, std::uint32_t x)
{
    auto p = static_cast<unsigned char*>(v);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(x >> (8 * i));
}
void PutLE16(void* v, std::uint16_t x)
{
    auto p = static_cast<unsigned char*>(v);
    p[0] = static_cast<unsigned char>(x);
    p[1] = static_cast<unsigned char>(x >> 8);
}
void PutBE32(void* v, std::uint32_t x)
{
    auto p = static_cast<unsigned char*>(v);
    for (int i = 0; i < 4; ++i) p[3 - i] = static_cast<unsigned char>(x >> (8 * i));
}

std::int32_t DecodeInt32(const char* p) { return static_cast<std::int32_t>(GetLE32(p)); }
std::int16_t DecodeInt16(const char* p) { return static_cast<std::int16_t>(GetLE16(p)); }
std::int64_t DecodeInt64(const char* p)
{
    // Both halves are widened as unsigned, so a set top bit in the low half cannot spread into the
    // high one.
    return static_cast<std::int64_t>(std::uint64_t(GetLE32(p)) | std::uint64_t(GetLE32(p + 4)) << 32);
}
double DecodeDouble(const char* p)
{
    const std::uint64_t bits = static_cast<std::uint64_t>(DecodeInt64(p));
    double d;
    // Copying the bytes keeps the bit pattern unchanged; the field may lie at an odd address,
    // where reading through a double pointer would be undefined.
    std::memcpy(&d, &bits, 8);
    return d;
}
float DecodeSingle(const char* p)
{
    const std::uint32_t bits = GetLE32(p);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}
void PutInt16(char* p, std::int16_t v) { PutLE16(p, static_cast<std::uint16_t>(v)); }
void PutInt32(char* p, std::int32_t v) { PutLE32(p, static_cast<std::uint32_t>(v)); }
void PutInt64(char* p, std::int64_t v)
{
    PutLE32(p, static_cast<std::uint32_t>(v));
    PutLE32(p + 4, static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) >> 32));
}
void PutDouble(char* p, double v)
{
    std::int64_t bits;
    std::memcpy(&bits, &v, 8);
    PutInt64(p, bits);
}
void PutSingle(char* p, float v)
{
    std::int32_t bits;
    std::memcpy(&bits, &v, 4);
    PutInt32(p, bits);
}

// --- dates ---

double DateSerial(int year, int month, int day)
{
    if (year >= 0 && year < 30) year += 2000;
    else if (year >= 30 && year < 100) year += 1900;
    const int m0 = month - 1;
    // Rounds the month carry downwards for negative values too. Month 0 gives m0 = -1 and carry
    // -1, so it becomes month 12 of the year before; month 14 gives carry 1 and month 2 of the
    // next year.
    const int carry = m0 >= 0 ? m0 / 12 : -((-m0 + 11) / 12);
    year += carry;
    month = m0 - carry * 12 + 1;
    // Only the first of the month is converted and the day is added after that, so day 0 is the
    // last day of the previous month.
    return double(DaysFromCivil(year, month, 1) + day - 1);
}

bool DecodeDate(const char* p, double& serial)
{
    int v[8];
    for (int i = 0; i < 8; ++i) {
        if (p[i] < '0' || p[i] > '9') return false;
        v[i] = p[i] - '0';
    }
    // The digits are not checked against the calendar: 20230230 is 30 February and rolls over to 2
    // March 2023. A blank field never gets here, because its spaces fail the digit test.
    serial = DateSerial(v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3], v[4] * 10 + v[5], v[6] * 10 + v[7]);
    return true;
}

bool DecodeDateTime(const char* p, std::uint8_t type, double& serial)
{
    if (type == TypeImpExp) {
        serial = DecodeDouble(p);
        return IsDateSerial(serial) && serial != 0.0;
    }
    static const char zeros[8] = {};
    if (std::memcmp(p, zeros, 8) == 0) return false;
    // The first four bytes count days, with 2415019 standing at serial 0, and the next four count
    // milliseconds of the day: 43200000 adds 0.5.
    serial = double(std::int64_t(DecodeInt32(p)) - 2415019) + double(GetLE32(p + 4)) / 86400000.0;
    // A day no calendar of Basic has is a damaged value: Null, as blank bytes.
    return IsDateSerial(serial) && serial != 0.0;
}

void EncodeDateTime(double serial, std::uint8_t type, char* p)
{
    if (type == TypeImpExp) {
        PutDouble(p, serial);
        return;
    }
    // Rounding down keeps the time part positive before serial 0: -1.25 becomes day -2 plus
    // 64800000 ms, which DecodeDateTime adds back to -1.25.
    double day = std::floor(serial);
    auto ms = static_cast<std::int64_t>(std::llround((serial - day) * 86400000.0));
    // A time just under midnight can round up to a full day; it is then stored as 0 ms of the next
    // day, so the milliseconds stay below 86400000.
    if (ms >= 86400000) {
        ms -= 86400000;
        day += 1;
    }
    PutInt32(p, static_cast<std::int32_t>(static_cast<std::int64_t>(day) + 2415019));
    PutLE32(p + 4, static_cast<std::uint32_t>(ms));
}

// --- numbers in text ---

bool DecodeNumber(const char* p, int size, double& out)
{
    int i = 0;
    while (i < size && (p[i] == ' ' || p[i] == '\0')) ++i;
    int end = size;
    while (end > i && (p[end - 1] == ' ' || p[end - 1] == '\0')) --end;
    if (i >= end) return false;

    bool neg = false;
    if (p[i] == '-' || p[i] == '+') neg = p[i++] == '-';
    // Fast path: up to 15 significant digits and a short fraction are exact.
    std::uint64_t mant = 0;
    int digits = 0, fracDigits = 0;
    const int start = i;
    bool point = false;
    for (; i < end; ++i) {
        const char c = p[i];
        if (c >= '0' && c <= '9') {
            mant = mant * 10 + std::uint64_t(c - '0');
            // Leading zeros do not count as digits because the mantissa is still 0: 0.0012 has 2
            // digits and 4 decimals. A very long number may wrap the mantissa, but its digit count
            // is then above 15 and the mantissa is not used.
            if (mant) ++digits;
            if (point) ++fracDigits;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            // The first character that cannot belong to the number ends it, so 12AB reads as 12.
            break;
        }
    }
    const bool exponent = i < end && (p[i] == 'e' || p[i] == 'E' || p[i] == 'd' || p[i] == 'D');
    // A mantissa of 15 digits and powers of ten up to 1e22 are both exact in a double, so the
    // single division is rounded correctly: 12.50 is 1250 / 100.
    if (!exponent && digits <= 15 && fracDigits <= 22) {
        static const double pow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        double v = double(mant) / pow10[fracDigits];
        out = neg ? -v : v;
        return true;
    }
    // General case: the numeric prefix through the standard parser.
    char buf[400];
    int n = 0;
    // The digits stop at 350 and the exponent at 390 characters, so the text stays inside the 400
    // bytes of the buffer however wide the field is.
    for (int j = start; j < i && n < 350; ++j) buf[n++] = p[j];
    if (exponent) {
        int j = i + 1;
        int expStart = n;
        // The parser knows only e as exponent letter, so D and d are rewritten: 1.5D3 is parsed as
        // 1.5e3 and gives 1500.
        buf[n++] = 'e';
        if (j < end && (p[j] == '-' || p[j] == '+')) buf[n++] = p[j++];
        int expDigits = 0;
        while (j < end && p[j] >= '0' && p[j] <= '9' && n < 390) {
            buf[n++] = p[j++];
            ++expDigits;
        }
        // An exponent letter without digits is dropped again with its sign, so 12E- reads as 12.
        if (!expDigits) n = expStart;
    }
    double v = 0;
    if (n > 0) {
        auto r = std::from_chars(buf, buf + n, v);
        // A value too large or too small for a double, such as 1e999, is reported like a blank
        // field.
        if (r.ec == std::errc::result_out_of_range) return false;
        if (r.ec != std::errc()) v = 0; // no digits: "***" reads as 0
    }
    out = neg ? -v : v;
    return true;
}

// Rounds the shortest decimal text of the number instead of its binary value. 1.005 with 2
// decimals therefore gives 1.01, although the double nearest to 1.005 lies a little below it.
int FormatNumberTo(double value, int decimals, bool trimZeros, char* out)
{
    if (decimals < 0) decimals = 0;
    const bool neg = std::signbit(value);
    // The longest texts come from tiny numbers with well over 300 decimals; they still fit here.
    char s[512];
    const int n = int(std::to_chars(s, s + sizeof s, std::fabs(value), std::chars_format::fixed).ptr - s);
    int dot = 0;
    while (dot < n && s[dot] != '.') ++dot;
    const char* fp = dot < n ? s + dot + 1 : s + n;
    const int fpLen = int(s + n - fp);

    // Built after two free places: one for a digit carried out, one for the sign.
    char* const whole = out + 2;
    int wholeLen = dot;
    if (wholeLen == 0) whole[wholeLen++] = '0';
    else std::memcpy(whole, s, size_t(dot));
    // One place is left free between the whole part and the fraction for the point, which is
    // written only once a fraction is known to remain.
    char* const frac = whole + wholeLen + 1;
    int fracLen = std::min(fpLen, decimals);
    std::memcpy(frac, fp, size_t(fracLen));
    char* begin = whole;
    // Half away from zero, on the decimal text.
    if (fpLen > decimals && fp[decimals] >= '5') {
        // The carry runs leftwards through the nines of the fraction. With 0 decimals the loop
        // does not run and the carry goes straight to the whole part.
        int k = fracLen - 1;
        for (; k >= 0 && frac[k] == '9'; --k) frac[k] = '0';
        if (k >= 0) {
            ++frac[k];
        } else {
            // The fraction was all nines or empty, so the carry enters the whole part. 9.996 with
            // 2 decimals turns 99 into 00 and 9 into 0, then puts a 1 in front: 10.00.
            int j = wholeLen - 1;
            for (; j >= 0 && whole[j] == '9'; --j) whole[j] = '0';
            if (j >= 0) ++whole[j];
            else *--begin = '1';
        }
    }
    if (trimZeros) {
        while (fracLen > 0 && frac[fracLen - 1] == '0') --fracLen;
    } else {
        // Fills up with zeros to the fixed width: 2.5 with 3 decimals becomes 2.500.
        std::memset(frac + fracLen, '0', size_t(decimals - fracLen));
        fracLen = decimals;
    }
    int len = int(whole + wholeLen - begin);
    if (fracLen > 0) {
        whole[wholeLen] = '.';
        len += 1 + fracLen;
    }
    // No sign on a number that rounds to zero.
    if (neg && std::any_of(begin, begin + len, [](char c) { return c >= '1' && c <= '9'; })) {
        *--begin = '-';
        ++len;
    }
    // The text starts at most two places after out, so source and target overlap and memcpy would
    // not do.
    std::memmove(out, begin, size_t(len));
    return len;
}

int FormatIntegerTo(std::int64_t value, int decimals, bool trimZeros, char* out)
{
    // The longest 64-bit integer takes 20 characters with its sign, so 24 are enough. An integer
    // needs no rounding; its decimals are zeros or, with trimZeros, left out together with the
    // point.
    int len = int(std::to_chars(out, out + 24, value).ptr - out);
    if (!trimZeros && decimals > 0) {
        out[len++] = '.';
        std::memset(out + len, '0', size_t(decimals));
        len += decimals;
    }
    return len;
}

// --- variant images ---

Variant DecodeVariantImage(const char* p)
{
    // The type code is in the first two bytes and the value starts at byte 8; only the decimal
    // case also uses bytes 2 to 7.
    const char* d = p + 8;
    switch (GetLE16(p)) {
    case 0: return Variant();
    case 1: return Variant::Null();
    case 2: return Variant(DecodeInt16(d));
    case 3: return Variant(int(DecodeInt32(d)));
    case 4: return Variant(DecodeSingle(d));
    case 5: return Variant(DecodeDouble(d));
    case 6: return Variant(VbCurrency{DecodeInt64(d)});
    case 7: {
        const double serial = DecodeDouble(d);
        return IsDateSerial(serial) ? Variant(VbDate{serial}) : Variant::Null();
    }
    case 11: return Variant(DecodeInt16(d) != 0);
    case 17: return Variant(static_cast<std::uint8_t>(*d));
    case 14: { // decimal: scale, sign, 96-bit magnitude
        const int scale = static_cast<unsigned char>(p[2]);
        const bool neg = static_cast<unsigned char>(p[3]) & 0x80;
        const double hi = double(GetLE32(p + 4));
        const double lo = double(static_cast<std::uint64_t>(DecodeInt64(p + 8)));
        // The upper 32 bits are weighted by 2 to the 64th, then the scale divides: magnitude 12345
        // with scale 2 gives 123.45. The result is a double, so digits beyond its precision are
        // lost.
        double v = (hi * 18446744073709551616.0 + lo) / std::pow(10.0, scale > 28 ? 28 : scale);
        return Variant(neg ? -v : v);
    }
    default: return Variant::Null();
    }
}

bool EncodeVariantImage(const Variant& v, char* p)
{
    // Clears all 16 bytes first, so those a short value does not use are always zero. After a
    // false return the image is all zeros, which DecodeVariantImage reads as Empty.
    std::memset(p, 0, 16);
    char* d = p + 8;
    std::uint16_t vt = 0;
    switch (v.type()) {
    case VarType::Empty: vt = 0; break;
    case VarType::Null: vt = 1; break;
    case VarType::Integer: vt = 2; PutInt16(d, static_cast<std::int16_t>(v.intValue())); break;
    case VarType::Long: vt = 3; PutInt32(d, static_cast<std::int32_t>(v.intValue())); break;
    case VarType::Single: vt = 4; PutSingle(d, static_cast<float>(v.doubleValue())); break;
    case VarType::Double: vt = 5; PutDouble(d, v.doubleValue()); break;
    case VarType::Currency: vt = 6; PutInt64(d, v.currencyValue().scaled); break;
    case VarType::Date: vt = 7; PutDouble(d, v.dateValue().serial); break;
    // True is stored as -1, all bits set; decoding accepts any value but 0 as true.
    case VarType::Boolean: vt = 11; PutInt16(d, v.intValue() ? -1 : 0); break;
    case VarType::Byte: vt = 17; *d = static_cast<char>(v.intValue()); break;
    default: return false;
    }
    PutLE16(p, vt);
    return true;
}

// --- text ---

namespace {
const char16_t* ansiTable()
{
    // Filled once on first use, after which each byte of ANSI text costs a single lookup.
    static const auto table = [] {
        std::array<char16_t, 256> t{};
        for (int b = 0; b < 256; ++b)
            t[size_t(b)] = sys::DecodeByte(static_cast<unsigned char>(b), sys::AnsiCodePage);
        return t;
    }();
    return table.data();
}
} // namespace

bool DecodeText(const char* p, int size, int charset, std::uint8_t type, QString& out, bool keepBlanks)
{
    int n = size;
    if (type == TypeImpExp) {
        // Text of this type ends at its first zero byte, and what follows is ignored. In the other
        // types a zero first byte means Null instead.
        const void* z = std::memchr(p, 0, size_t(size));
        if (z) n = int(static_cast<const char*>(z) - p);
    } else if (size == 0 || p[0] == '\0') {
        return false;
    }
    if (!keepBlanks)
        while (n > 0 && p[n - 1] == ' ') --n;
    // Only blank text of type 0x77 goes on from here, and comes out as an empty string with a true
    // result.
    if (n == 0 && type != TypeImpExp) return false;

    const bool dos = charset == CharsetDos866 || charset == CharsetUkrainian;
    const bool ukr = charset == CharsetUkrainian;
    const char16_t* table = dos ? DosDecodeTable(ukr) : ansiTable();
    out.resize(n);
    QChar* d = out.data();
    bool changed = false, latinI = false;
    for (int i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(p[i]);
        d[i] = QChar(table[b]);
        if (dos) {
            changed = changed || DosByteChanges(b, ukr);
            latinI = latinI || b == 'I' || b == 'i';
        }
    }
    // The repair needs a byte that the DOS mapping changed, so plain ASCII text such as Index
    // keeps its Latin letters. It runs after the whole text is decoded, because it looks at the
    // neighbours on both sides.
    if (charset == CharsetDos866 && changed && latinI) {
        for (int i = 0; i < n; ++i)
            if (p[i] == 'I' || p[i] == 'i') FixIiCcLetter(out, i, true, false);
    }
    return true;
}

void EncodeTextTo(QStringView text, int charset, char* out)
{
    if (charset == CharsetDos866 || charset == CharsetUkrainian) {
        AnsiToDosTo(text, charset == CharsetUkrainian, out);
        return;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = sys::EncodeChar(text[i].unicode(), sys::AnsiCodePage);
        out[i] = static_cast<char>(b < 0 ? '?' : b);
    }
}

QByteArray EncodeText(QStringView text, int charset)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    EncodeTextTo(text, charset, out.data());
    return out;
}

std::int64_t DecodeMemoPointer(const char* p, int size, std::uint8_t type)
{
    if (BinaryPointers(type)) return size >= 4 ? DecodeInt32(p) : 0;
    double v = 0;
    // A blank field, 0 and negative numbers all mean no memo, and so does a number that does not
    // fit in 32 bits.
    if (!DecodeNumber(p, size, v) || !(v >= 1) || v > 4294967295.0) return 0;
    return static_cast<std::int64_t>(v);
}

void EncodeMemoPointer(char* p, int size, std::uint8_t type, std::int64_t block)
{
    // Binary pointers take four bytes whatever size says, so the field must have that much room.
    if (BinaryPointers(type)) {
        PutInt32(p, static_cast<std::int32_t>(block));
        return;
    }
    // Block 0 is written as a right-aligned digit 0, which DecodeMemoPointer reads back as no
    // memo.
    const QByteArray digits = QByteArray::number(qlonglong(block)).rightJustified(size, ' ');
    std::memcpy(p, digits.constData(), size_t(std::min<qsizetype>(digits.size(), size)));
}

// --- files ---

bool FileIo::open(const QString& hostPath, bool writable, bool create)
{
    close();
    int flags = writable ? O_RDWR : O_RDONLY;
    // The file is created if it is missing but not emptied if it exists, since O_TRUNC is not set.
    if (create) flags |= O_CREAT;
    m_fd = ::open(QFile::encodeName(hostPath).constData(), flags | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    m_writable = writable;
    return true;
}

void FileIo::close()
{
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_writable = false;
}

std::int64_t FileIo::readAt(std::int64_t off, void* buf, std::int64_t n) const
{
    auto out = static_cast<char*>(buf);
    std::int64_t got = 0;
    // With no open file or a negative offset the loop is skipped, so the caller gets a buffer of
    // zeros and the answer 0. A read error ends the loop in the same way as the end of the file.
    while (m_fd >= 0 && off >= 0 && got < n) {
        const ssize_t r = ::pread(m_fd, out + got, size_t(n - got), off + got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += r;
    }
    if (got < n) std::memset(out + got, 0, size_t(n - got));
    return got;
}

bool FileIo::writeAt(std::int64_t off, const void* buf, std::int64_t n)
{
    auto in = static_cast<const char*>(buf);
    std::int64_t put = 0;
    // The system may accept only part of the data, so the loop goes on with the rest. After a
    // failure the bytes already put stay in the file.
    while (put < n) {
        const ssize_t r = ::pwrite(m_fd, in + put, size_t(n - put), off + put);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            m_error = r < 0 ? QString::fromLocal8Bit(std::strerror(errno)) : QStringLiteral("Disk full");
            return false;
        }
        put += r;
    }
    return true;
}

std::int64_t FileIo::size() const
{
    struct stat st;
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0) return 0;
    return st.st_size;
}

namespace {
bool SetLock(int fd, short type, std::int64_t off, std::int64_t len, bool wait)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = off;
    fl.l_len = len;
    fl.l_pid = 0; // open file description locks ask for 0
    int r;
    // These locks belong to the opening rather than to the process, so closing another descriptor
    // of the same file does not drop them, as it would with ordinary fcntl locks.
    do r = ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl);
    while (r != 0 && errno == EINTR);
    return r == 0;
}
} // namespace

bool FileIo::lock(std::int64_t off, std::int64_t len, int timeoutMs)
{
    if (m_fd < 0) return false;
    // The system grants a write lock only on a descriptor open for writing; a read-only opening
    // takes a shared lock, which still keeps writers out.
    const short type = m_writable ? F_WRLCK : F_RDLCK;
    // Short waits first: a writer holds a lock for one record's write.
    for (int waited = 0, step = 1;; waited += step, step = std::min(step * 2, 20)) {
        // Tries before looking at the time, so a timeout of 0 still makes one attempt. The pauses
        // go 1, 2, 4, 8, 16 and then 20 ms.
        if (SetLock(m_fd, type, off, len, false)) return true;
        // Only these two codes mean that someone else holds the bytes; with another error, waiting
        // would not help.
        if (errno != EACCES && errno != EAGAIN) break;
        if (waited >= timeoutMs) {
            m_error = QStringLiteral("File is locked by another user");
            return false;
        }
        ::usleep(useconds_t(step) * 1000);
    }
    m_error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

void FileIo::unlock(std::int64_t off, std::int64_t len)
{
    if (m_fd >= 0) SetLock(m_fd, F_UNLCK, off, len, false);
}

bool FileIo::truncate(std::int64_t size)
{
    // A size beyond the end lengthens the file with zero bytes.
    if (::ftruncate(m_fd, size) == 0) return true;
    m_error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

} // namespace kalvor::dbf
