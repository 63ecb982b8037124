// Memo files of the DBF engine.
#include "platform/dbf/dbfmemo.h"

#include <cstring>
#include <vector>

namespace kalvor::dbf {
namespace {
// Stores and fetches memos by block number in files whose first four bytes hold the next free
// block. setPath chooses the layout, and the file is opened at the first access. Both reads and
// the rewriting of an old memo go through locate, which turns a block into a byte range. Two
// cursors carry state between calls: m_read tells how far a piecewise read has come, m_write how
// far a piecewise write has. Closing clears both.
constexpr std::int64_t kMaxBlockSize = 65536;
}

void MemoFile::setPath(const QString& hostPath, std::uint8_t tableType, bool writable)
{
    close();
    m_path = hostPath;
    m_type = tableType;
    m_layout = MemoLayoutOf(tableType);
    m_writable = writable;
}

void MemoFile::close()
{
    m_io.close();
    m_read = {};
    m_write = {};
}

bool MemoFile::ensureOpen()
{
    if (m_io.isOpen()) return true;
    if (m_path.isEmpty()) return false;
    // A writable table creates its missing memo file here. If that opening fails, the file is
    // tried read-only, so memos can still be read while write refuses.
    if (m_writable && m_io.open(m_path, true, true)) return true;
    return m_io.open(m_path, false);
}

std::int64_t MemoFile::blockSize() const
{
    if (m_layout == MemoLayout::Dbase3 || m_layout == MemoLayout::Dbase4) return 512;
    unsigned char h[8];
    m_io.readAt(0, h, 8);
    const std::int64_t bs = GetBE32(h + 4);
    if (bs == 0) return 64;
    return bs <= kMaxBlockSize ? bs : 0; // 0: a header that cannot be right
}

std::int64_t MemoFile::measureDbase3(std::int64_t start, std::int64_t fileSize) const
{
    // Only blocks whose last byte is 0x00 or 0x1A are searched for the mark;
    // a pair split over two blocks counts.
    unsigned char buf[512];
    char prevLast = 0;
    for (std::int64_t off = start; off < fileSize; off += 512) {
        m_io.readAt(off, buf, 512);
        const std::int64_t avail = std::min<std::int64_t>(512, fileSize - off);
        // The mark began in the last byte of the previous block, hence the -1. With start 512 and
        // the mark at 1023 and 1024, off is 1024 and the length 511.
        if (prevLast == 0x1A && buf[0] == 0x1A) return off - 1 - start;
        const unsigned char last = buf[511];
        // A short block at the end of the file is filled up with zeros by readAt, so its last byte
        // is 0x00 and it is searched too, but only over the bytes that exist.
        if (last == 0x00 || last == 0x1A) {
            for (std::int64_t i = 0; i + 1 < avail; ++i)
                if (buf[i] == 0x1A && buf[i + 1] == 0x1A) return off + i - start;
        }
        prevLast = static_cast<char>(avail == 512 ? last : 0);
    }
    return fileSize - start; // no mark: the data run to the end of the file
}

bool MemoFile::locate(std::int64_t block, std::int64_t& start, std::int64_t& length, bool& binary,
                      bool& hasFlag)
{
    const std::int64_t fileSize = m_io.size();
    hasFlag = false;
    if (m_layout == MemoLayout::Dbase3) {
        // Comparing blocks before multiplying keeps a wild pointer from giving an offset far
        // outside the file.
        if (block > fileSize / 512) return false;
        start = block * 512;
        if (start >= fileSize) return false;
        // This layout stores no length, so the one measured for the same block is reused;
        // otherwise a long memo read in pieces would be scanned again for each piece.
        if (m_read.block == block && m_read.length >= 0) {
            length = m_read.length;
        } else {
            length = measureDbase3(start, fileSize);
        }
        return true;
    }
    unsigned char h[8];
    if (m_layout == MemoLayout::Dbase4) {
        if (block > fileSize / 512) return false;
        const std::int64_t at = block * 512;
        if (at + 8 > fileSize) return false;
        m_io.readAt(at, h, 8);
        if (h[0] != 0xFF || h[1] != 0xFF || h[2] != 0x08 || h[3] != 0x00) return false;
        const std::int64_t total = GetLE32(h + 4);
        // The stored length includes the 8 header bytes: 20 means 12 bytes of text.
        if (total < 8) return false;
        start = at + 8;
        length = total - 8;
    } else {
        const std::int64_t bs = blockSize();
        if (bs == 0 || block > fileSize / bs) return false;
        const std::int64_t at = block * bs;
        if (at + 8 > fileSize) return false;
        m_io.readAt(at, h, 8);
        // The first four bytes are a big-endian number, 0 for binary and 1 for text as write
        // stores them, so its low byte decides.
        binary = h[3] == 0;
        hasFlag = true;
        start = at + 8;
        length = GetBE32(h + 4);
    }
    return start + length <= fileSize; // a length past the end of the file is no memo
}

MemoFile::ReadStatus MemoFile::read(std::int64_t block, int chunk, bool sizeOnly, QByteArray& data,
                                    bool& binary, std::int64_t& size)
{
    data.clear();
    size = 0;
    if (block <= 0) {
        m_read = {};
        return ReadStatus::Null;
    }
    if (m_read.block != block) {
        m_read = {};
    } else if (m_read.delivered < 0) {
        // A negative position means the last piece was handed out. Further pieces of this block
        // give Null until a size query, a whole read or another block starts it anew.
        if (chunk > 0 && !sizeOnly) return ReadStatus::Null;
        m_read.delivered = 0;
    }
    if (!ensureOpen()) return ReadStatus::Null;

    std::int64_t start = 0, length = 0;
    bool flag = binary, hasFlag = false;
    if (!locate(block, start, length, flag, hasFlag)) return ReadStatus::Null;
    if (hasFlag) binary = flag;
    m_read.block = block;
    m_read.length = m_layout == MemoLayout::Dbase3 ? length : -1;
    if (sizeOnly) {
        size = length;
        return ReadStatus::Size;
    }
    std::int64_t from = 0, n = length;
    // A memo of 250 bytes read with chunk 100 comes as 100, 100 and 50 bytes; the third piece
    // reaches the end and sets the position to -1.
    if (chunk > 0) {
        from = m_read.delivered;
        if (from + chunk < length) {
            n = chunk;
            m_read.delivered = from + chunk;
        } else {
            n = length - from;
            m_read.delivered = -1;
        }
    } else {
        m_read.delivered = 0;
    }
    if (n <= 0) return ReadStatus::Null;
    data.resize(n);
    m_io.readAt(start + from, data.data(), n);
    return ReadStatus::Data;
}

bool MemoFile::readRaw(std::int64_t block, QByteArray& data, bool& binary)
{
    data.clear();
    if (block <= 0 || !ensureOpen()) return false;
    std::int64_t start = 0, length = 0;
    bool hasFlag = false;
    // Leaves the reading position of read untouched. An empty memo counts as found here, while
    // read answers Null for it.
    if (!locate(block, start, length, binary, hasFlag)) return false;
    data.resize(length);
    m_io.readAt(start, data.data(), length);
    return true;
}

bool MemoFile::write(std::int64_t currentBlock, const QByteArray* data, bool chunkMode, bool binary,
                     std::int64_t& pointer, bool& pointerChanged, QString& error)
{
    pointerChanged = false;
    error.clear();
    if (!data) {
        if (currentBlock < 1) return true;
        // Null data for the block being written in pieces only ends that sequence: the memo and
        // its pointer stay. For another block the pointer is set to 0.
        if (m_write.block != 0 && currentBlock == m_write.block) {
            m_write = {};
            return true;
        }
        pointer = 0;
        pointerChanged = true;
        return true;
    }
    if (m_path.isEmpty()) return false;
    if (!ensureOpen() || !m_io.writable()) {
        error = m_io.lastError();
        return false;
    }
    // The next free block is read and moved on under the header's lock, so
    // that two writers never give out the same blocks.
    if (!m_io.lock(0, 8)) {
        error = m_io.lastError();
        return false;
    }
    // Gives the header lock back on each return below, the failures included.
    struct Unlock {
        FileIo& io;
        ~Unlock() { io.unlock(0, 8); }
    } unlock{m_io};
    const bool dbase = m_layout == MemoLayout::Dbase3 || m_layout == MemoLayout::Dbase4;
    const std::int64_t headerBytes = m_layout == MemoLayout::Dbase3 ? 0 : 8;
    const std::int64_t markBytes = m_layout == MemoLayout::Dbase3 ? 2 : 0;
    const std::int64_t len = data->size();

    unsigned char h[8];
    m_io.readAt(0, h, 8);
    std::int64_t nextFree = dbase ? GetLE32(h) : GetBE32(h);
    std::int64_t bs = 512;
    if (!dbase) bs = nextFree != 0 && GetBE32(h + 4) != 0 ? GetBE32(h + 4) : 64;

    // A header whose block size or next free block cannot be right is not
    // written over: appending there could grow the file without bound.
    const std::int64_t fileSize = m_io.size();
    if (bs > kMaxBlockSize || (nextFree != 0 && nextFree > (fileSize + bs) / bs + 1)) {
        error = QStringLiteral("The memo file ") + m_path + QStringLiteral(" is damaged!");
        return false;
    }

    std::int64_t block = 0;
    bool append = false;
    if (nextFree == 0) {
        // An empty file: its header first.
        std::vector<unsigned char> hdr(m_layout == MemoLayout::ImpExp ? 64 : 512, 0);
        if (dbase) {
            nextFree = 1;
            PutLE32(hdr.data(), 1);
            if (m_layout == MemoLayout::Dbase4) {
                hdr[18] = 2;
                hdr[19] = 1;
                hdr[21] = 2;
            }
        } else {
            bs = 64;
            // The first free block follows the header: 512 bytes are 8 blocks of 64, and 64 bytes
            // are 1.
            nextFree = m_layout == MemoLayout::ImpExp ? 1 : 8;
            PutBE32(hdr.data(), std::uint32_t(nextFree));
            PutBE32(hdr.data() + 4, 64);
        }
        if (!m_io.writeAt(0, hdr.data(), std::int64_t(hdr.size()))) {
            error = m_io.lastError();
            return false;
        }
        block = nextFree;
        m_write = {};
    } else if (currentBlock >= 1 && !chunkMode) {
        std::int64_t start = 0, oldLen = 0;
        bool oldBinary = false, hasFlag = false;
        const ReadCursor keep = m_read;
        // Without this, locate could take the old length from an earlier read instead of the file.
        // The position is put back afterwards unless it belongs to this block, whose content is
        // about to change.
        m_read = {};
        const bool valid = locate(currentBlock, start, oldLen, oldBinary, hasFlag);
        m_read = keep.block == currentBlock ? ReadCursor{} : keep;
        if (valid) {
            if (oldLen != len) {
                // Wipes the old text and its mark, so a shorter text leaves no remains behind it.
                const std::vector<char> zeros(size_t(oldLen + markBytes), 0);
                if (!m_io.writeAt(start, zeros.data(), oldLen + markBytes)) {
                    error = m_io.lastError();
                    return false;
                }
            }
            // Rounds up to whole blocks. In dBase III, 600 bytes and the mark need 602, so 2
            // blocks; 1000 new bytes fit in those 1024. 1100 stay here only if the memo is the
            // last before the free block, else they go to the end.
            const std::int64_t oldBlocks = (headerBytes + oldLen + markBytes + bs - 1) / bs;
            const bool fits = headerBytes + len + markBytes <= oldBlocks * bs;
            const bool last = currentBlock + oldBlocks == nextFree;
            if (fits || last) block = currentBlock;
        }
    } else if (currentBlock >= 1 && chunkMode && m_write.block != 0 && currentBlock == m_write.block) {
        block = currentBlock;
        append = true;
    }
    if (block == 0) {
        // At the end: pad the file with zeros up to the free block.
        block = nextFree;
        const std::int64_t end = m_io.size(), at = block * bs;
        if (end < at) {
            const std::vector<char> zeros(size_t(at - end), 0);
            if (!m_io.writeAt(end, zeros.data(), at - end)) {
                error = m_io.lastError();
                return false;
            }
        }
        m_write = {};
    }

    const std::int64_t base = block * bs;
    // The next piece starts where the last one ended. In dBase III that overwrites the old end
    // mark: after 100 bytes the mark is at 100, and a piece of 50 starts there and puts its mark
    // at 150.
    const std::int64_t before = append ? m_write.written : headerBytes;
    QByteArray out = *data;
    if (markBytes) out.append("\x1A\x1A", 2);
    if (!m_io.writeAt(base + before, out.constData(), out.size())) {
        error = m_io.lastError();
        return false;
    }
    const std::int64_t written = before + len;
    // The header is renewed with each piece, so its length covers all pieces so far. For 100 bytes
    // of text dBase IV stores 108, the others 100.
    if (headerBytes) {
        unsigned char bh[8];
        if (m_layout == MemoLayout::Dbase4) {
            bh[0] = 0xFF;
            bh[1] = 0xFF;
            bh[2] = 0x08;
            bh[3] = 0x00;
            PutLE32(bh + 4, std::uint32_t(written));
        } else {
            PutBE32(bh, binary ? 0 : 1);
            PutBE32(bh + 4, std::uint32_t(written - 8));
        }
        if (!m_io.writeAt(base, bh, 8)) {
            error = m_io.lastError();
            return false;
        }
    }
    if (chunkMode) {
        m_write.block = block;
        m_write.written = written;
    } else {
        m_write = {};
    }
    const std::int64_t after = block + (written + markBytes + bs - 1) / bs;
    // The counter only moves up, so rewriting an older memo in place leaves it alone. It is
    // written after the data, so a failed write does not advance it.
    if (after > nextFree) {
        unsigned char nf[4];
        if (dbase) PutLE32(nf, std::uint32_t(after));
        else PutBE32(nf, std::uint32_t(after));
        if (!m_io.writeAt(0, nf, 4)) {
            error = m_io.lastError();
            return false;
        }
    }
    // A reading position in this block refers to the old text and must not be continued.
    if (m_read.block == block) m_read = {};
    pointer = block;
    pointerChanged = true;
    return true;
}

} // namespace kalvor::dbf
