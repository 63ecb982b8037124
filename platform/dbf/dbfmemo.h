// The memo file of a table: the dBASE III, dBASE IV, FoxPro and
// Import/Export Special layouts, chunked reading and writing, and the reuse of
// a memo's blocks when it is rewritten. Every read is checked against the end
// of the file: a pointer or a length that lies gives no data.
#pragma once

#include "platform/dbf/dbflayout.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace kalvor::dbf {

class MemoFile {
public:
    // The memo file of a table of the given type; an empty path means none.
    void setPath(const QString& hostPath, std::uint8_t tableType, bool writable);
    const QString& path() const { return m_path; }
    bool hasPath() const { return !m_path.isEmpty(); }
    void close();
    void resetRead() { m_read = {}; }
    void resetWrite() { m_write = {}; }

    enum class ReadStatus { Null, Data, Size };
    // Reads the memo starting at block. chunk > 0 delivers the next part of it;
    // sizeOnly gives its length in size. binary is set from the block header in
    // the FoxPro layouts and kept otherwise.
    ReadStatus read(std::int64_t block, int chunk, bool sizeOnly, QByteArray& data, bool& binary,
                    std::int64_t& size);

    // Writes a memo whose record pointer is currentBlock (0: none). data null
    // means no data: the pointer is cleared (pointerChanged, pointer 0) or an
    // unfinished chunked write ends. On success pointer receives the block.
    // False with an empty error when there is no memo file path.
    bool write(std::int64_t currentBlock, const QByteArray* data, bool chunkMode, bool binary,
               std::int64_t& pointer, bool& pointerChanged, QString& error);

    // The raw data of a memo and its binary mark (FoxPro layouts), for
    // copying a memo to another file as it is.
    bool readRaw(std::int64_t block, QByteArray& data, bool& binary);

private:
    bool ensureOpen();
    std::int64_t blockSize() const; // for reading
    // Length of the dBASE III memo at byte offset start (up to its 1A 1A).
    std::int64_t measureDbase3(std::int64_t start, std::int64_t fileSize) const;
    // Start and length of the data of the memo at block; false when none.
    bool locate(std::int64_t block, std::int64_t& start, std::int64_t& length, bool& binary,
                bool& hasFlag);

    QString m_path;
    std::uint8_t m_type = 0;
    MemoLayout m_layout = MemoLayout::Dbase3;
    bool m_writable = false;
    FileIo m_io;
    struct ReadCursor {
        std::int64_t block = 0, length = -1, delivered = 0; // delivered -1: all given
    } m_read;
    struct WriteCursor {
        std::int64_t block = 0, written = 0; // written includes the block header
    } m_write;
};

} // namespace kalvor::dbf
