/*
 * Finds the file version by following a PE file's own offsets: DOS header, PE header, data
 * directories, resource tree, version block. Reads go through a bounds-checked reader that answers
 * nullopt past the end, so a truncated or malformed file ends in nullopt. The resource tree works
 * with offsets from its root, while the directories and the data entry hold image addresses that
 * the section table must first turn into file offsets.
 */
#include "platform/sys/fileversion.h"

#include <QFile>

namespace kalvor::sys {

namespace {

// Bounds-checked little-endian reads over the file's bytes.
struct Bytes {
    // Only a reference: the array must outlive the reader.
    const QByteArray& b;
    // Compares n with the bytes left instead of adding at + n, so no sum can overflow.
    bool has(qint64 at, qint64 n) const { return at >= 0 && n >= 0 && at <= b.size() && n <= b.size() - at; }
    std::optional<std::uint32_t> u16(qint64 at) const
    {
        if (!has(at, 2)) return std::nullopt;
        return std::uint32_t(uchar(b[at])) | std::uint32_t(uchar(b[at + 1])) << 8;
    }
    std::optional<std::uint32_t> u32(qint64 at) const
    {
        if (!has(at, 4)) return std::nullopt;
        return std::uint32_t(uchar(b[at])) | std::uint32_t(uchar(b[at + 1])) << 8 |
               std::uint32_t(uchar(b[at + 2])) << 16 | std::uint32_t(uchar(b[at + 3])) << 24;
    }
};

constexpr std::uint32_t kVersionResource = 16;
constexpr std::uint32_t kFixedInfoSignature = 0xFEEF04BD;
constexpr qint64 kVersionInfoLimit = 64000;

} // namespace

std::optional<FileVersionParts> ParseFileVersion(const QByteArray& file)
{
    const Bytes f{file};
    // The 0x40 bytes checked here cover the field at 0x3C, which is why the next line dereferences
    // without a test.
    if (!f.has(0, 0x40) || file[0] != 'M' || file[1] != 'Z') return std::nullopt;
    const qint64 pe = *f.u32(0x3C);
    // 24 bytes are the 4-byte signature and the 20-byte file header, covering the reads at +6 and
    // +20.
    if (!f.has(pe, 24) || file.mid(pe, 4) != QByteArray("PE\0\0", 4)) return std::nullopt;
    const std::uint32_t sections = *f.u16(pe + 6);
    const std::uint32_t optionalSize = *f.u16(pe + 20);
    const qint64 opt = pe + 24;
    const auto magic = f.u16(opt);
    if (!magic) return std::nullopt;
    // The directories start 16 bytes later in the 64-bit layout (0x20b). An unknown magic gives
    // -1, and the read at -5 that follows is refused.
    const qint64 dirs = *magic == 0x20b ? opt + 112 : *magic == 0x10b ? opt + 96 : -1;
    const auto dirCount = f.u32(dirs - 4);
    // Resources are directory entry 2 at 8 bytes an entry, so three entries, 24 bytes, must lie
    // within the optional header.
    if (dirs < 0 || !dirCount || *dirCount < 3 || dirs + 3 * 8 > opt + optionalSize) return std::nullopt;
    const auto resourceRva = f.u32(dirs + 2 * 8);
    if (!resourceRva || *resourceRva == 0) return std::nullopt;

    // A relative address inside the image to an offset in the file.
    const qint64 table = opt + optionalSize;
    auto offsetOf = [&](std::uint32_t rva) -> qint64 {
        for (std::uint32_t i = 0; i < sections && i < 96; ++i) {
            const qint64 s = table + qint64(i) * 40;
            const auto virtualSize = f.u32(s + 8), address = f.u32(s + 12), rawSize = f.u32(s + 16),
                       raw = f.u32(s + 20);
            // The last of the four fields being readable means the three before it are too.
            if (!raw) return -1;
            const std::uint32_t extent = std::max(*virtualSize, *rawSize);
            // With a section at address 0x3000 and raw offset 0x1000, address 0x3010 becomes
            // offset 0x1010.
            if (rva >= *address && qint64(rva) - *address < extent) return qint64(*raw) + (rva - *address);
        }
        return -1;
    };
    const qint64 root = offsetOf(*resourceRva);
    if (!f.has(root, 16)) return std::nullopt;

    // One level of the resource tree: the entry with the given id, or the
    // first entry when id is negative. Answers the entry's offset field.
    auto entry = [&](qint64 dir, qint64 id) -> std::optional<std::uint32_t> {
        const auto named = f.u16(dir + 12), ids = f.u16(dir + 14);
        if (!named || !ids) return std::nullopt;
        const std::uint32_t count = *named + *ids;
        for (std::uint32_t i = 0; i < count; ++i) {
            const auto name = f.u32(dir + 16 + qint64(i) * 8), data = f.u32(dir + 20 + qint64(i) * 8);
            if (!name || !data) return std::nullopt;
            if (id < 0 || (!(*name & 0x80000000u) && *name == id)) return *data;
        }
        return std::nullopt;
    };
    qint64 dir = root;
    std::uint32_t leaf = 0;
    // The levels are type, name and language: the version type by its id, then the first entry of
    // each.
    for (qint64 id : {qint64(kVersionResource), qint64(-1), qint64(-1)}) {
        const auto e = entry(dir, id);
        if (!e) return std::nullopt;
        // The high bit marks a subdirectory, its offset counted from the root; without it the
        // entry leads to the data.
        if (*e & 0x80000000u) {
            dir = root + (*e & 0x7FFFFFFFu);
            if (!f.has(dir, 16)) return std::nullopt;
        } else {
            leaf = *e;
            break;
        }
    }
    // Still 0 when three levels gave nothing but subdirectories.
    if (leaf == 0) return std::nullopt;
    const auto dataRva = f.u32(root + leaf), dataSize = f.u32(root + leaf + 4);
    if (!dataRva || !dataSize) return std::nullopt;
    const qint64 info = offsetOf(*dataRva);
    const qint64 size = std::min<qint64>(*dataSize, kVersionInfoLimit);
    if (!f.has(info, std::min<qint64>(size, 92))) return std::nullopt;
    const QByteArray block = file.mid(info, size);
    const Bytes v{block};

    // VS_VERSIONINFO: length, value length, type, the key in UTF-16, padding
    // to 32 bits, then the fixed block.
    static const QString key = QStringLiteral("VS_VERSION_INFO");
    for (int i = 0; i < key.size(); ++i)
        if (v.u16(6 + i * 2) != std::uint32_t(key[i].unicode())) return std::nullopt;
    // 6 bytes of header and 16 UTF-16 units with the terminator make 38, padded to 40.
    const qint64 fixed = 40;
    if (v.u32(fixed) != kFixedInfoSignature) return std::nullopt;
    const auto ms = v.u32(fixed + 8), ls = v.u32(fixed + 12);
    if (!ms || !ls) return std::nullopt;
    // The high half comes first: 0x00060002 gives 6 and 2.
    return FileVersionParts{std::uint16_t(*ms >> 16), std::uint16_t(*ms), std::uint16_t(*ls >> 16),
                            std::uint16_t(*ls)};
}

std::optional<FileVersionParts> ReadFileVersion(const QString& hostPath)
{
    QFile f(hostPath);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    // Version resources of components sit well inside their first megabytes;
    // the limit keeps a stray large file from being read whole.
    return ParseFileVersion(f.read(64 << 20));
}

} // namespace kalvor::sys
