// The bytes of dBase and FoxPro tables: type bytes, field descriptors, and the
// decoders and encoders of field data. Everything here works on raw record
// bytes without allocating, so that sequential readers (DbfCursor) can decode
// a million records cheaply; clsDBF builds its Variant interface on top.
#pragma once

#include "platform/sys/variant.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace kalvor::dbf {

// Type bytes (first byte of a table file).
enum TypeByte : std::uint8_t {
    TypeNoMemo = 0x03,
    TypeDbase3 = 0x83,
    TypeDbase4 = 0x8B,
    TypeFoxPro2 = 0xF5,
    TypeFoxPro3 = 0x30,
    TypeImpExp = 0x77,
    TypeFoxBase = 0x02,
    TypeFoxBaseAlt = 0xFB,
};

// Charsets of text bytes; not recorded in the file.
enum Charset : int { CharsetDos866 = 1, CharsetUkrainian = 2, CharsetAnsi = 3 };

enum class MemoLayout { Dbase3, Dbase4, FoxPro, ImpExp };

bool IsKnownType(std::uint8_t type);
QString TypeName(std::uint8_t type); // empty for unknown types
MemoLayout MemoLayoutOf(std::uint8_t type);
QString MemoExtension(std::uint8_t type); // "fpt" or "dbt"
// True where memo pointers and the binary types are 4-byte numbers (0x30, 0x77).
inline bool BinaryPointers(std::uint8_t type) { return type == TypeFoxPro3 || type == TypeImpExp; }

inline constexpr int HeaderSize = 32;
inline constexpr int DescriptorSize = 32;
inline constexpr int FoxPro3Backlink = 263; // zero bytes after 0x0D in 0x30 tables

// One field as the engine uses it.
struct DbfField {
    QString name;
    char type = 'C';      // letter as used (B outside 0x30 and P read as G)
    char storedType = 'C'; // letter in the descriptor
    int dao = 10;         // DAO type code
    int offset = 1;       // in the record; the flag byte is at 0
    int size = 0;
    int decimals = 0;     // descriptor byte 17 (N fields); 0 for long C fields
    std::uint8_t flags = 0;
    bool binary = false;  // DAO types 9 and 11
};

// --- Decoders: p points at the field's bytes inside a record. ---

// N and F: the leading number of the trimmed text; false for a blank field.
bool DecodeNumber(const char* p, int size, double& out);
// D: eight ASCII digits through date-serial arithmetic; false otherwise.
bool DecodeDate(const char* p, double& serial);
// L: T, t, Y, y are true.
inline bool DecodeLogical(const char* p) { return *p == 'T' || *p == 't' || *p == 'Y' || *p == 'y'; }
// T: false for no value (all zeros, or a result of exactly 0).
bool DecodeDateTime(const char* p, std::uint8_t type, double& serial);
std::int32_t DecodeInt32(const char* p);
std::int16_t DecodeInt16(const char* p);
std::int64_t DecodeInt64(const char* p); // Y: ten-thousandths
double DecodeDouble(const char* p);
float DecodeSingle(const char* p);
// The value of a 16-byte variant image (V fields).
Variant DecodeVariantImage(const char* p);
// C: false for Null (first byte 0x00, or only spaces outside 0x77). Writes the
// text into out, reusing its storage. With keepBlanks the trailing spaces stay
// (text as stored); only empty text is then Null.
bool DecodeText(const char* p, int size, int charset, std::uint8_t type, QString& out,
                bool keepBlanks = false);
// The memo block number of a pointer field (0: no memo).
std::int64_t DecodeMemoPointer(const char* p, int size, std::uint8_t type);
// Writes a block number into a pointer field (4 bytes, or right-aligned digits).
void EncodeMemoPointer(char* p, int size, std::uint8_t type, std::int64_t block);

// --- Encoders. ---

// Text in the table charset, one byte per character.
QByteArray EncodeText(QStringView text, int charset);
// The same written to out (text.size() bytes).
void EncodeTextTo(QStringView text, int charset, char* out);
// A number with exactly (N) or at most (F) the given decimals, rounded half
// away from zero, "." as decimal point, no padding, written to out (room for
// kNumberTextSize bytes); answers its length.
inline constexpr int kNumberTextSize = 1024;
int FormatNumberTo(double value, int decimals, bool trimZeros, char* out);
int FormatIntegerTo(std::int64_t value, int decimals, bool trimZeros, char* out);
void PutInt16(char* p, std::int16_t v);
void PutInt32(char* p, std::int32_t v);
void PutInt64(char* p, std::int64_t v);
void PutDouble(char* p, double v);
void PutSingle(char* p, float v);
// The 16-byte image of a value; false when the value has no image.
bool EncodeVariantImage(const Variant& v, char* p);
void EncodeDateTime(double serial, std::uint8_t type, char* p);

// Little- and big-endian numbers.
std::uint32_t GetLE32(const void* p);
std::uint16_t GetLE16(const void* p);
std::uint32_t GetBE32(const void* p);
void PutLE32(void* p, std::uint32_t v);
void PutLE16(void* p, std::uint16_t v);
void PutBE32(void* p, std::uint32_t v);

// The date serial of year, month, day with the Basic runtime's DateSerial
// rules: years 0 to 29 are 2000 to 2029, 30 to 99 are 1930 to 1999, a month or
// day out of range rolls over.
double DateSerial(int year, int month, int day);

// A file read and written at offsets. Reads past the end give zero bytes.
class FileIo {
public:
    FileIo() = default;
    ~FileIo() { close(); }
    FileIo(const FileIo&) = delete;
    FileIo& operator=(const FileIo&) = delete;

    bool open(const QString& hostPath, bool writable, bool create = false);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    bool writable() const { return m_writable; }
    // Reads n bytes at off; the part past the end of the file is zeros.
    // Returns the number of bytes that came from the file.
    std::int64_t readAt(std::int64_t off, void* buf, std::int64_t n) const;
    bool writeAt(std::int64_t off, const void* buf, std::int64_t n);
    std::int64_t size() const;
    bool truncate(std::int64_t size);
    // The text of the last failure.
    QString lastError() const { return m_error; }

    // A lock on bytes of a shared file, as dBase takes them: the header while
    // the record count is read and moved on, a record while it is written.
    // Held by this opening and honoured by every other one, in this process
    // or another. Waits up to timeoutMs; false (with lastError) when the
    // bytes stay locked. A lock past the end of the file is allowed.
    bool lock(std::int64_t off, std::int64_t len, int timeoutMs = lockWaitMs);
    void unlock(std::int64_t off, std::int64_t len);
    // How long a lock is waited for (tests shorten it).
    static inline int lockWaitMs = 10000;

private:
    int m_fd = -1;
    bool m_writable = false;
    QString m_error;
};

} // namespace kalvor::dbf
