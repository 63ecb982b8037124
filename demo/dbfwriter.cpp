/*
 * Writes a DBF table from start to end: clsDBF creates the file and its header, then records go
 * out through a raw descriptor. Values are given in column order, each call filling the next field
 * of one record image, and endRecord() moves that image into a buffer that flush() writes in bulk.
 * close() flushes the rest, adds the end mark and completes the header, so the record count in the
 * file is right only after it has run. Failures are thrown as std::runtime_error.
 */
#include "demo/dbfwriter.h"

#include "platform/dbf/clsDBF.h"
#include "platform/dbf/dbflayout.h"
#include "platform/sys/variant.h"
#include "platform/sys/winpath.h"

#include <QFile>

#include <cmath>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace kalvor::demo {
namespace {

constexpr int kBufferRecords = 1 << 14;

[[noreturn]] void fail(const QString& what)
{
    throw std::runtime_error(what.toStdString());
}

// pwrite may take fewer bytes than asked, so the loop moves data and offset on by what was written
// until nothing is left.
void writeAll(int fd, const char* data, std::int64_t size, std::int64_t offset, const QString& path)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, std::size_t(size), offset);
        if (n <= 0) fail(QStringLiteral("Cannot write ") + path);
        data += n;
        size -= n;
        offset += n;
    }
}

} // namespace

DbfTable::DbfTable(const QString& windowsPath, std::initializer_list<DbfColumn> columns, QDate stamp)
    : m_stamp(stamp)
{
    open(windowsPath, std::vector<DbfColumn>(columns));
}

DbfTable::DbfTable(const QString& windowsPath, const std::vector<DbfColumn>& columns, QDate stamp)
    : m_stamp(stamp)
{
    open(windowsPath, columns);
}

// An exception leaving a destructor would end the program, so it stops here. After an explicit
// close() this call does nothing, as m_fd is then -1.
DbfTable::~DbfTable()
{
    try {
        close();
    } catch (const std::exception&) {
        // the owner closes explicitly to hear of a failure
    }
}

void DbfTable::open(const QString& windowsPath, const std::vector<DbfColumn>& columns)
{
    clsDBF dbf;
    dbf.SetSilent(true);
    if (!dbf.CreateNewFile(windowsPath, clsDBF::xDBFType_FoxPro2x, clsDBF::xDBFCharsetDOS866, true))
        fail(dbf.ErrorDescription());
    for (const DbfColumn& c : columns) {
        // Only 'N' columns carry a decimal count; the others pass -1.
        const int decimals = c.type == 'N' ? c.decimals : -1;
        if (dbf.CreateField(QString::fromLatin1(c.name), 0, Variant(QString(QChar(c.type))), c.size, decimals) < 0)
            fail(dbf.ErrorDescription());
    }
    if (!dbf.SaveNewFile()) fail(dbf.ErrorDescription());
    // Offsets, sizes and lengths are taken from clsDBF, not worked out from the columns, so
    // records match the header it wrote. They are copied before CloseFile().
    for (const dbf::DbfField& f : dbf.Fields())
        m_fields.push_back({f.storedType, f.offset, f.size, f.decimals});
    m_headerLength = dbf.HeaderLength();
    m_recordLength = int(dbf.RecordLength());
    m_hostPath = dbf.HostPath();
    dbf.CloseFile();

    m_fd = ::open(QFile::encodeName(m_hostPath).constData(), O_RDWR | O_CLOEXEC);
    if (m_fd < 0) fail(QStringLiteral("Cannot open ") + m_hostPath);
    m_record = QByteArray(m_recordLength, ' ');
    m_buffer.reserve(m_recordLength * kBufferRecords);
}

// Hands out the next field's place in m_record and its width, and moves m_next on. One value too
// many throws.
char* DbfTable::field(int& size)
{
    if (m_next >= int(m_fields.size())) fail(QStringLiteral("Too many values for ") + m_hostPath);
    const Field& f = m_fields[std::size_t(m_next++)];
    size = f.size;
    return m_record.data() + f.offset;
}

// Text longer than the field is cut; shorter text keeps the spaces already in m_record. Pure ASCII
// is copied directly, anything else is first encoded as DOS 866, and the cut then counts encoded
// bytes.
DbfTable& DbfTable::text(const QString& value)
{
    int size = 0;
    char* p = field(size);
    bool ascii = true;
    for (const QChar c : value)
        if (c.unicode() >= 0x80) ascii = false;
    if (ascii) {
        const int n = std::min(size, int(value.size()));
        for (int i = 0; i < n; ++i)
            p[i] = char(value[i].unicode());
    } else {
        const QByteArray bytes = dbf::EncodeText(value, dbf::CharsetDos866);
        std::memcpy(p, bytes.constData(), std::size_t(std::min<qsizetype>(size, bytes.size())));
    }
    return *this;
}

DbfTable& DbfTable::number(double value)
{
    const Field& f = m_fields[std::size_t(m_next)];
    int size = 0;
    char* p = field(size);
    // Right-aligned digits with the field's decimals, rounded half away from
    // zero; a value that does not fit fills the field with '*'.
    static const double powers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    const int decimals = std::min(f.decimals, 9);
    const double scaled = std::round(std::abs(value) * powers[decimals]);
    // Written as a negation so that NaN also ends up as '*'. The limit keeps the cast to a 64-bit
    // integer in range.
    if (!(scaled < 9e18)) {
        std::memset(p, '*', std::size_t(size));
        return *this;
    }
    auto digits = static_cast<std::uint64_t>(scaled);
    // A value that rounds to zero gets no minus sign: -0.001 with 2 decimals becomes 0.00.
    const bool negative = value < 0 && digits != 0;
    char buf[32];
    int pos = int(sizeof buf);
    // Digits are built from the right. For -3.14159 with 2 decimals, scaled is 314, giving '4',
    // '1', '.', '3', '-', so a field of 8 holds three spaces and -3.14.
    for (int i = 0; i < decimals; ++i) {
        buf[--pos] = char('0' + digits % 10);
        digits /= 10;
    }
    if (decimals > 0) buf[--pos] = '.';
    do {
        buf[--pos] = char('0' + digits % 10);
        digits /= 10;
    } while (digits != 0);
    if (negative) buf[--pos] = '-';
    const int n = int(sizeof buf) - pos;
    if (n > size) std::memset(p, '*', std::size_t(size));
    else std::memcpy(p + (size - n), buf + pos, std::size_t(n));
    return *this;
}

// Stores year, month and day as eight digits, 7 March 2024 as 20240307. An invalid date leaves the
// field as spaces.
DbfTable& DbfTable::date(QDate value)
{
    int size = 0;
    char* p = field(size);
    if (value.isValid()) {
        int y = 0, m = 0, d = 0;
        value.getDate(&y, &m, &d);
        for (int i = 3; i >= 0; --i, y /= 10)
            p[i] = char('0' + y % 10);
        p[4] = char('0' + m / 10);
        p[5] = char('0' + m % 10);
        p[6] = char('0' + d / 10);
        p[7] = char('0' + d % 10);
    }
    return *this;
}

DbfTable& DbfTable::logical(bool value)
{
    int size = 0;
    *field(size) = value ? 'T' : 'F';
    return *this;
}

DbfTable& DbfTable::blank()
{
    const Field& f = m_fields[std::size_t(m_next)];
    int size = 0;
    char* p = field(size);
    // An empty logical field is stored as 'F'; other types keep their spaces.
    if (f.type == 'L') *p = 'F';
    return *this;
}

void DbfTable::endRecord()
{
    // Fields not given stay blank.
    while (m_next < int(m_fields.size()))
        blank();
    m_buffer.append(m_record);
    // The field writers rely on a record image full of spaces, so no value may carry over from the
    // last record.
    std::memset(m_record.data(), ' ', std::size_t(m_recordLength));
    m_next = 0;
    ++m_count;
    if (m_buffer.size() >= m_recordLength * kBufferRecords) flush();
}

void DbfTable::flush()
{
    if (m_buffer.isEmpty()) return;
    // m_written counts the records already in the file, so it gives the offset of the first
    // buffered one. It catches up with m_count only once the write has succeeded.
    writeAll(m_fd, m_buffer.constData(), m_buffer.size(), m_headerLength + m_written * m_recordLength,
             m_hostPath);
    m_written = m_count;
    m_buffer.clear();
}

void DbfTable::close()
{
    if (m_fd < 0) return;
    flush();
    const char eof = 0x1A;
    // The end mark goes right behind the last record: with a header of 129 bytes and 3 records of
    // 20, at offset 189.
    writeAll(m_fd, &eof, 1, m_headerLength + m_count * m_recordLength, m_hostPath);
    unsigned char header[7];
    // These seven bytes go to offset 1: the stamp as year since 1900 (2024 gives 124), month and
    // day, then the record count in little-endian order.
    header[0] = static_cast<unsigned char>(m_stamp.year() - 1900);
    header[1] = static_cast<unsigned char>(m_stamp.month());
    header[2] = static_cast<unsigned char>(m_stamp.day());
    dbf::PutLE32(header + 3, std::uint32_t(m_count));
    writeAll(m_fd, reinterpret_cast<const char*>(header), 7, 1, m_hostPath);
    ::close(m_fd);
    m_fd = -1;
}

} // namespace kalvor::demo
