// A FoxPro 2.x table as another DBF library writes it, byte by byte: the
// header length leaves `spare` bytes after the descriptors' 0x0D, a logical
// field holds "?" (never set), and a memo ends in blanks.
//
//   NAME C(10)  QTY N(5,0)  OK L  NOTE M          (FOXTAB.DBF + FOXTAB.FPT)
//   "Unu"       5           T     "cu blancuri   "
//   "Doi"       -2          ?     (none)
//   "Trei"      (blank)     F     "   "
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>

namespace kalvor::test {

inline constexpr int kForeignRecordLength = 1 + 10 + 5 + 1 + 10;

inline QByteArray ForeignLE(std::uint32_t v, int n)
{
    QByteArray b;
    for (int i = 0; i < n; ++i) b += char((v >> (8 * i)) & 0xFF);
    return b;
}

inline QByteArray ForeignBE32(std::uint32_t v)
{
    QByteArray b;
    for (int i = 3; i >= 0; --i) b += char((v >> (8 * i)) & 0xFF);
    return b;
}

inline QByteArray ForeignDescriptor(const char* name, char type, int size, int decimals)
{
    QByteArray d(32, '\0');
    d.replace(0, int(qstrlen(name)), name);
    d[11] = type;
    d[16] = char(size);
    d[17] = char(decimals);
    return d;
}

// Writes the table and its memo file at the host path stem + ".DBF" / ".FPT".
inline bool WriteForeignFoxTable(const QString& stem, int spare)
{
    const QByteArray descriptors = ForeignDescriptor("NAME", 'C', 10, 0) + ForeignDescriptor("QTY", 'N', 5, 0) +
                                   ForeignDescriptor("OK", 'L', 1, 0) + ForeignDescriptor("NOTE", 'M', 10, 0);
    const int headerLength = 32 + int(descriptors.size()) + 1 + spare;
    QByteArray t;
    t += char(0xF5);
    t += QByteArray("\x7c\x0b\x05", 3); // 2024-11-05
    t += ForeignLE(3, 4);
    t += ForeignLE(std::uint32_t(headerLength), 2);
    t += ForeignLE(kForeignRecordLength, 2);
    t += QByteArray(20, '\0');
    t += descriptors;
    t += '\r';
    t += QByteArray(spare, '\0');
    auto record = [](const char* name, const char* qty, char ok, const char* block) {
        return ' ' + QByteArray(name).leftJustified(10, ' ') + QByteArray(qty).rightJustified(5, ' ') + ok +
               QByteArray(block).rightJustified(10, ' ');
    };
    t += record("Unu", "5", 'T', "8");
    t += record("Doi", "-2", '?', "");
    t += record("Trei", "", 'F', "9");
    t += '\x1A';

    // Memo blocks of 64 bytes; the first memo in block 8.
    auto memo = [](const QByteArray& text) {
        QByteArray m = ForeignBE32(1) + ForeignBE32(std::uint32_t(text.size())) + text;
        return m + QByteArray(64 - m.size(), '\0');
    };
    QByteArray f = ForeignBE32(10) + ForeignBE32(64) + QByteArray(504, '\0');
    f += memo("cu blancuri   ");
    f += memo("   ");

    QFile table(stem + ".DBF"), fpt(stem + ".FPT");
    return table.open(QIODevice::WriteOnly | QIODevice::Truncate) && table.write(t) == t.size() &&
           fpt.open(QIODevice::WriteOnly | QIODevice::Truncate) && fpt.write(f) == f.size();
}

} // namespace kalvor::test
