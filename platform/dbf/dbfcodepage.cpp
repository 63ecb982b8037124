// The DOS Cyrillic conversions of the DBF engine and the I/i, C/c repair.
#include "platform/dbf/dbfcodepage.h"

#include "platform/sys/codepage.h"

#include <array>

namespace kalvor {
namespace {

using sys::CodePage;

// Windows-1251 byte to DOS byte.
unsigned char toDos(unsigned char b, bool ukr)
{
    if (b < 0xA1) return b;
    // The letters move as two blocks: 0xC0 becomes 0x80 here, and 0xF0 becomes 0xE0 on the next
    // line. fromDos reverses both shifts.
    if (b >= 0xC0 && b <= 0xEF) return b - 0x40;
    if (b >= 0xF0) return b - 0x10;
    switch (b) {
    case 0xA8: return 0xF0;
    case 0xB8: return 0xF1;
    case 0xAA: return ukr ? 0xF4 : 0xF2;
    case 0xBA: return ukr ? 0xF5 : 0xF3;
    case 0xAF: return ukr ? 0xF8 : 0xF4;
    case 0xBF: return ukr ? 0xF9 : 0xF5;
    // Without the Ukrainian set this letter has no code of its own and is written as Latin I; the
    // next line does the same for the small one. DosToAnsi later restores them from context.
    case 0xB2: return ukr ? 0xF6 : 0x49;
    case 0xB3: return ukr ? 0xF7 : 0x69;
    case 0xA1: return 0xF6;
    case 0xA2: return 0xF7;
    // Not every pair is reversible: without ukr, 0xAA also becomes 0xF2, and fromDos reads that
    // back as 0xAA.
    case 0xA5: return 0xF2;
    case 0xB4: return 0xF3;
    case 0xB9: return 0xFC;
    case 0xA7: return 0x15;
    case 0xAB: return 0x3C;
    case 0xBB: return 0x3E;
    default: return b;
    }
}

// DOS byte to Windows-1251 byte.
unsigned char fromDos(unsigned char b, bool ukr)
{
    if (b >= 0x80 && b <= 0xAF) return b + 0x40;
    if (b >= 0xE0 && b <= 0xEF) return b + 0x10;
    switch (b) {
    case 0xF0: return 0xA8;
    case 0xF1: return 0xB8;
    case 0xF2: return ukr ? 0xA5 : 0xAA;
    case 0xF3: return ukr ? 0xB4 : 0xBA;
    case 0xF4: return ukr ? 0xAA : 0xAF;
    case 0xF5: return ukr ? 0xBA : 0xBF;
    case 0xF6: return ukr ? 0xB2 : 0xA1;
    case 0xF7: return ukr ? 0xB3 : 0xA2;
    case 0xF8: return 0xAF;
    case 0xF9: return 0xBF;
    case 0xFC: return 0xB9;
    case 0x15: return 0xA7;
    default: return b;
    }
}

// Joins both steps, DOS to Windows-1251 and then to UTF-16, so decoding costs one lookup per byte.
// For example, 0x80 becomes 0xC0 and then U+0410.
struct DecodeTables {
    std::array<char16_t, 256> dos{}, ukr{};
    DecodeTables()
    {
        for (int b = 0; b < 256; ++b) {
            dos[b] = sys::DecodeByte(fromDos(static_cast<unsigned char>(b), false), CodePage::Cp1251);
            ukr[b] = sys::DecodeByte(fromDos(static_cast<unsigned char>(b), true), CodePage::Cp1251);
        }
    }
};

const DecodeTables& tables()
{
    // Both tables are built on the first call and live until the program ends; C++ makes this
    // initialization thread-safe.
    static const DecodeTables t;
    return t;
}

// The letters that count as Cyrillic: those of Windows-1251.
bool isCyrillic(char16_t c)
{
    if (c >= 0x410 && c <= 0x44F) return true;
    switch (c) {
    case 0x490: case 0x491: case 0x401: case 0x451: case 0x404: case 0x454:
    case 0x407: case 0x457: case 0x406: case 0x456: return true;
    default: return false;
    }
}
bool isLatin(char16_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char16_t c) { return c >= '0' && c <= '9'; }

// Cyrillic letters that look the same as Latin I, i, C and c.
constexpr char16_t kCyrI = 0x406, kCyri = 0x456, kCyrC = 0x421, kCyrc = 0x441;

} // namespace

// Writes exactly one byte per UTF-16 unit and no terminator, so out needs room for text.size()
// bytes. The fixed-width field writer relies on this.
void AnsiToDosTo(QStringView text, bool ukrainian, char* out)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) { // the same byte in both pages
            out[i] = static_cast<char>(c);
            continue;
        }
        const int b = sys::EncodeChar(c, CodePage::Cp1251);
        // A character that Windows-1251 lacks becomes a question mark, which keeps the length
        // unchanged.
        out[i] = static_cast<char>(b < 0 ? '?' : toDos(static_cast<unsigned char>(b), ukrainian));
    }
}

QByteArray AnsiToDos(QStringView text, bool ukrainian)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    AnsiToDosTo(text, ukrainian, out.data());
    return out;
}

QString DosToAnsi(QByteArrayView dos, bool ukrainian)
{
    const char16_t* table = dbf::DosDecodeTable(ukrainian);
    QString out(dos.size(), Qt::Uninitialized);
    QChar* d = out.data();
    bool changed = false, latinI = false;
    for (qsizetype i = 0; i < dos.size(); ++i) {
        const auto b = static_cast<unsigned char>(dos[i]);
        changed = changed || dbf::DosByteChanges(b, ukrainian);
        latinI = latinI || b == 'I' || b == 'i';
        d[i] = QChar(table[b]);
    }
    if (!ukrainian && changed && latinI) {
        for (qsizetype i = 0; i < dos.size(); ++i)
            if (dos[i] == 'I' || dos[i] == 'i') FixIiCcLetter(out, i, true, false);
    }
    return out;
}

// Changes one letter in place to the script its neighbours suggest, and returns true only if the
// letter was replaced. Unclear context leaves it alone.
bool FixIiCcLetter(QString& text, qsizetype pos, bool checkIi, bool checkCc)
{
    if (pos < 0 || pos >= text.size()) return false;
    const char16_t c = text[pos].unicode();
    const bool ii = checkIi && (c == 'I' || c == 'i' || c == kCyrI || c == kCyri);
    const bool cc = checkCc && (c == 'C' || c == 'c' || c == kCyrC || c == kCyrc);
    if (!ii && !cc) return false;

    // Ahead: pass over Cyrillic letters and other signs up to a Latin letter or digit.
    bool cyrillicAhead = false, stoppedAtLatin = false, metLetterOrDigit = false;
    for (qsizetype j = pos + 1; j < text.size(); ++j) {
        const char16_t a = text[j].unicode();
        if (isCyrillic(a)) {
            cyrillicAhead = metLetterOrDigit = true;
        } else if (isLatin(a) || isDigit(a)) {
            // A digit ends the search as a Latin letter does, but does not count as Latin context.
            stoppedAtLatin = isLatin(a);
            metLetterOrDigit = true;
            break;
        }
    }

    bool latinContext = false;
    // A Latin letter right after the position decides at once, whatever stands behind.
    if (pos + 1 < text.size() && isLatin(text[pos + 1].unicode())) {
        latinContext = true;
    } else {
        qsizetype back = pos - 1;
        while (back >= 0) {
            const char16_t b = text[back].unicode();
            if (isCyrillic(b) || isLatin(b) || isDigit(b)) break;
            --back;
        }
        // With no letter or digit behind, as at the start of the text, the letter stays as it is;
        // a digit behind has the same effect.
        if (back < 0) return false;
        const char16_t behind = text[back].unicode();
        if (isDigit(behind)) return false;
        if (back == pos - 1 || !metLetterOrDigit) {
            latinContext = isLatin(behind);
        } else if (isCyrillic(behind) && cyrillicAhead) {
            latinContext = false;
        } else if (isLatin(behind) && stoppedAtLatin) {
            latinContext = true;
        } else {
            return false;
        }
    }

    char16_t to = c;
    if (latinContext) {
        if (c == kCyrI) to = 'I';
        else if (c == kCyri) to = 'i';
        else if (c == kCyrC) to = 'C';
        else if (c == kCyrc) to = 'c';
    } else {
        if (c == 'I') to = kCyrI;
        else if (c == 'i') to = kCyri;
        else if (c == 'C') to = kCyrC;
        else if (c == 'c') to = kCyrc;
    }
    if (to == c) return false;
    text[pos] = QChar(to);
    return true;
}

// Works only when both flags are set. Letters are fixed from left to right in a copy, so each
// decision sees the earlier corrections; strTEXT is replaced only if something changed.
int SpellIiCcLangInString(QString& strTEXT, bool fCheckIi, bool fCheckCc)
{
    if (!fCheckIi || !fCheckCc || strTEXT.isEmpty()) return 0;
    QString work = strTEXT;
    int count = 0;
    for (qsizetype i = 0; i < work.size(); ++i)
        if (FixIiCcLetter(work, i, true, true)) ++count;
    if (count > 0) strTEXT = work;
    return count;
}

namespace dbf {

// The table has 256 entries, one for each byte value, and the caller must not free it.
const char16_t* DosDecodeTable(bool ukrainian)
{
    return ukrainian ? tables().ukr.data() : tables().dos.data();
}

// True when conversion gives a different byte: 0x80 changes, 0x41 does not.
bool DosByteChanges(unsigned char b, bool ukrainian) { return fromDos(b, ukrainian) != b; }

} // namespace dbf
} // namespace kalvor
