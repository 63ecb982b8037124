/*
 * Converts between UTF-16 and 8-bit pages, one code unit to one byte, so the length stays the same
 * both ways. Values below 0x80 pass unchanged; the upper half is read straight from 128-entry
 * tables when decoding and through reverse maps when encoding. Both directions must treat the
 * 0xFFFD entries alike, or the round trip breaks.
 */
#include "platform/sys/codepage.h"

#include "platform/sys/codepage_tables.h"

#include <array>
#include <unordered_map>

namespace kalvor::sys {
namespace {

const char16_t* upperHalf(CodePage page)
{
    switch (page) {
    case CodePage::Cp1250: return detail::kCP1250;
    case CodePage::Cp1251: return detail::kCP1251;
    case CodePage::Cp1252: return detail::kCP1252;
    case CodePage::Cp866: return detail::kCP866;
    case CodePage::Cp437: return detail::kCP437;
    case CodePage::Cp852: return detail::kCP852;
    }
    return detail::kCP1250;
}

// Cp1250 stays first: reverse() falls back to the first map, as upperHalf() falls back to that
// page.
constexpr CodePage kPages[] = {CodePage::Cp1250, CodePage::Cp1251, CodePage::Cp1252,
                               CodePage::Cp866,  CodePage::Cp437,  CodePage::Cp852};

// Reverse tables, built once (thread-safe static initialisation).
const std::unordered_map<char16_t, unsigned char>& reverse(CodePage page)
{
    static const auto maps = [] {
        std::array<std::unordered_map<char16_t, unsigned char>, std::size(kPages)> m;
        for (size_t p = 0; p < std::size(kPages); ++p) {
            const char16_t* t = upperHalf(kPages[p]);
            for (int i = 0; i < 128; ++i) {
                // If entry 1 is 0xFFFD, U+0081 maps back to byte 0x81, mirroring DecodeByte().
                char16_t c = t[i] == 0xFFFD ? char16_t(0x80 + i) : t[i];
                // emplace() keeps an existing key, so of two bytes with the same character the
                // lower one wins.
                m[p].emplace(c, static_cast<unsigned char>(0x80 + i));
            }
        }
        return m;
    }();
    for (size_t p = 0; p < std::size(kPages); ++p)
        if (kPages[p] == page) return maps[p];
    return maps[0];
}

} // namespace

char16_t DecodeByte(unsigned char byte, CodePage page)
{
    if (byte < 0x80) return byte;
    char16_t c = upperHalf(page)[byte - 0x80];
    return c == 0xFFFD ? char16_t(byte) : c;
}

int EncodeChar(char16_t ch, CodePage page)
{
    if (ch < 0x80) return ch;
    const auto& m = reverse(page);
    auto it = m.find(ch);
    return it == m.end() ? -1 : it->second;
}

QString Decode(QByteArrayView bytes, CodePage page)
{
    QString out;
    out.resize(bytes.size());
    QChar* d = out.data();
    const char16_t* t = upperHalf(page);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            d[i] = QChar(b);
        } else {
            char16_t c = t[b - 0x80];
            d[i] = QChar(c == 0xFFFD ? char16_t(b) : c);
        }
    }
    return out;
}

QByteArray Encode(QStringView text, CodePage page)
{
    QByteArray out;
    out.resize(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = text[i].unicode();
        int b = EncodeChar(c, page);
        // A character beyond 16 bits is two surrogates, each looked up alone, and so becomes two
        // '?'.
        out[i] = static_cast<char>(b < 0 ? '?' : b);
    }
    return out;
}

} // namespace kalvor::sys
