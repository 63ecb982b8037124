// The folding text order that replaces SQLite's NOCASE.
#include "platform/db/textcollation.h"

#include <QChar>
#include <QString>

#include <sqlite3.h>

namespace kalvor::db {
namespace {

// Above every code point: a byte that does not start a valid sequence.
constexpr char32_t kInvalidBase = 0x110000;

// The next code point of UTF-8 text, moving p past it.
inline char32_t nextCodePoint(const unsigned char*& p, const unsigned char* end)
{
    const unsigned lead = *p++;
    if (lead < 0x80) return lead;
    int extra;
    char32_t cp, least;
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        cp = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        cp = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        cp = lead & 0x07;
        least = 0x10000;
    } else {
        return kInvalidBase + lead;
    }
    if (end - p < extra) return kInvalidBase + lead;
    for (int i = 0; i < extra; ++i) {
        if ((p[i] & 0xC0) != 0x80) return kInvalidBase + lead;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return kInvalidBase + lead;
    p += extra;
    return cp;
}

inline unsigned foldAscii(unsigned c)
{
    return c - 'A' < 26u ? c + 32 : c;
}

void appendUtf8(QByteArray& out, char32_t c)
{
    if (c >= kInvalidBase) {
        out += char(c - kInvalidBase);
    } else if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Where a folded code point sorts: an ASCII character at its own (lower-case)
// code, a Latin letter with one diacritic right after its base letter (so
// "ăsandei" sorts with the a's, not after "zamfir"), in the Romanian alphabet's
// order a, ă, â and i, î, then s, ş, ș and t, ţ, ț; any other code point
// after all of those, by its code. Distinct code points get distinct weights,
// so equality stays that of the folded texts.
constexpr char32_t kTableEnd = 0x250; // Latin-1 Supplement, Latin Extended-A and -B

std::uint32_t diacriticRank(char32_t mark, char32_t base)
{
    // The Romanian letters first, in the alphabet's order.
    if (base == u'a' && mark == 0x306) return 1; // ă
    if (base == u'a' && mark == 0x302) return 2; // â
    if (base == u'i' && mark == 0x302) return 1; // î
    if ((base == u's' || base == u't') && mark == 0x327) return 1; // ş ţ (cedilla)
    if ((base == u's' || base == u't') && mark == 0x326) return 2; // ș ț (comma below)
    return 3 + (mark - 0x300);
}

struct Weights {
    std::uint32_t ofFolded[kTableEnd]; // the weight of a folded code point
    std::uint32_t ofAny[kTableEnd];    // the weight of a code point's folded form
    Weights()
    {
        for (char32_t c = 0; c < kTableEnd; ++c) {
            ofFolded[c] = std::uint32_t(c) << 8;
            if (c < 0x80) continue;
            const QString d = QChar::decomposition(c);
            if (QChar::decompositionTag(c) != QChar::Canonical || d.size() != 2) continue;
            const char16_t base = d[0].unicode(), mark = d[1].unicode();
            if (base >= 0x80 || !QChar::isLetter(base) || mark < 0x300 || mark > 0x36F) continue;
            const char16_t lower = char16_t(foldAscii(base));
            ofFolded[c] = (std::uint32_t(lower) << 8) | diacriticRank(mark, lower);
        }
        for (char32_t c = 0; c < kTableEnd; ++c)
            ofAny[c] = of(QChar::toCaseFolded(c));
    }
    std::uint32_t of(char32_t folded) const
    {
        return folded < kTableEnd ? ofFolded[folded] : std::uint32_t(folded) << 8;
    }
    // The weight of any code point, folding it first.
    std::uint32_t folding(char32_t c) const
    {
        if (c < kTableEnd) return ofAny[c];
        return c >= kInvalidBase ? std::uint32_t(c) << 8 : of(QChar::toCaseFolded(c));
    }
};

const Weights& weights()
{
    static const Weights w;
    return w;
}

int collate(void*, int na, const void* a, int nb, const void* b)
{
    return CompareFolded(static_cast<const char*>(a), na, static_cast<const char*>(b), nb);
}

} // namespace

char32_t FoldCodePoint(char32_t c)
{
    if (c < 0x80) return foldAscii(c);
    if (c >= kInvalidBase) return c;
    return QChar::toCaseFolded(c);
}

int CompareFolded(const char* a, int na, const char* b, int nb)
{
    constexpr unsigned kEnd = 0x100; // past the last byte: no letter, no continuation
    const auto continues = [](unsigned byte) { return (byte & 0xC0) == 0x80; };
    auto pa = reinterpret_cast<const unsigned char*>(a);
    auto pb = reinterpret_cast<const unsigned char*>(b);
    const unsigned char* ea = pa + na;
    const unsigned char* eb = pb + nb;
    // The last place where both texts begin a character; from there on the
    // bytes skipped as equal are the same in both.
    const unsigned char* boundary = pa;
    for (;;) {
        const unsigned x = pa < ea ? *pa : kEnd, y = pb < eb ? *pb : kEnd;
        if (x == y) {
            if (x == kEnd) return 0;
            ++pa;
            ++pb;
            continue;
        }
        if ((x | y) < 0x80) {
            const unsigned fx = foldAscii(x), fy = foldAscii(y);
            if (fx != fy) return fx < fy ? -1 : 1;
            boundary = ++pa;
            ++pb;
            continue;
        }
        // Beyond ASCII: compare the characters the texts differ in, from their
        // start. A byte that continues a character in either text means that
        // character began earlier, at the last byte that does not continue one.
        if (continues(x) || continues(y)) {
            while (pa > boundary) {
                --pa;
                --pb;
                if (!continues(*pa)) break;
            }
        }
        if (pa == ea || pb == eb) return pa == ea ? -1 : 1; // the shorter text first
        const char32_t ca = nextCodePoint(pa, ea), cb = nextCodePoint(pb, eb);
        boundary = pa;
        if (ca == cb) continue;
        const Weights& w = weights();
        const std::uint32_t wa = w.folding(ca), wb = w.folding(cb);
        if (wa != wb) return wa < wb ? -1 : 1;
    }
}

QByteArray FoldUtf8(const char* text, int n)
{
    QByteArray out;
    out.reserve(n);
    auto p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* end = p + n;
    while (p < end) {
        if (*p < 0x80)
            out += char(foldAscii(*p++));
        else
            appendUtf8(out, FoldCodePoint(nextCodePoint(p, end)));
    }
    return out;
}

std::uint64_t HashFolded(const char* text, int n)
{
    std::uint64_t h = 1469598103934665603ULL;
    auto p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* end = p + n;
    while (p < end) {
        char32_t c = *p < 0x80 ? foldAscii(*p++) : FoldCodePoint(nextCodePoint(p, end));
        do {
            h = (h ^ (c & 0xFF)) * 1099511628211ULL;
            c >>= 8;
        } while (c);
    }
    return h;
}

bool RegisterTextCollation(sqlite3* db)
{
    return sqlite3_create_collation_v2(db, "NOCASE", SQLITE_UTF8, nullptr, collate, nullptr) ==
           SQLITE_OK;
}

} // namespace kalvor::db
