// A small executable of the original platform for the version reader: a PE
// file with one resource section holding a version block with the given
// file version (the product version is its reverse, so the two cannot be
// confused).
#pragma once

#include <QByteArray>
#include <QtEndian>

#include <cstdint>

namespace kalvor::test {

inline QByteArray MakeVersionedExecutable(std::uint16_t major, std::uint16_t minor, std::uint16_t build,
                                          std::uint16_t revision)
{
    QByteArray f(0x200 + 0x58 + 92, '\0');
    auto put16 = [&](int at, std::uint32_t v) { qToLittleEndian<std::uint16_t>(std::uint16_t(v), f.data() + at); };
    auto put32 = [&](int at, std::uint32_t v) { qToLittleEndian<std::uint32_t>(v, f.data() + at); };
    f[0] = 'M';
    f[1] = 'Z';
    put32(0x3C, 0x40);
    f.replace(0x40, 4, QByteArray("PE\0\0", 4));
    put16(0x44, 0x14C); // i386
    put16(0x46, 1);     // one section
    put16(0x54, 224);   // optional header size
    put16(0x56, 0x0102);
    const int opt = 0x58;
    put16(opt, 0x10B);
    put32(opt + 92, 16);
    put32(opt + 96 + 2 * 8, 0x1000);     // resources
    put32(opt + 96 + 2 * 8 + 4, 0x58 + 92);
    const int section = opt + 224;
    f.replace(section, 5, ".rsrc");
    put32(section + 8, 0x58 + 92);
    put32(section + 12, 0x1000);
    put32(section + 16, 0x58 + 92);
    put32(section + 20, 0x200);
    // The tree: type 16 -> first name -> first language -> data.
    const int r = 0x200;
    put16(r + 14, 1);
    put32(r + 16, 16);
    put32(r + 20, 0x80000000u | 0x18);
    put16(r + 0x18 + 14, 1);
    put32(r + 0x18 + 16, 1);
    put32(r + 0x18 + 20, 0x80000000u | 0x30);
    put16(r + 0x30 + 14, 1);
    put32(r + 0x30 + 16, 0x409);
    put32(r + 0x30 + 20, 0x48);
    put32(r + 0x48, 0x1000 + 0x58);
    put32(r + 0x48 + 4, 92);
    const int v = r + 0x58;
    put16(v, 92);
    put16(v + 2, 52);
    const char16_t key[] = u"VS_VERSION_INFO";
    for (int i = 0; key[i]; ++i) put16(v + 6 + i * 2, key[i]);
    put32(v + 40, 0xFEEF04BD);
    put32(v + 44, 0x10000);
    put32(v + 48, std::uint32_t(major) << 16 | minor);
    put32(v + 52, std::uint32_t(build) << 16 | revision);
    put32(v + 56, std::uint32_t(revision) << 16 | build);
    put32(v + 60, std::uint32_t(minor) << 16 | major);
    return f;
}

} // namespace kalvor::test
