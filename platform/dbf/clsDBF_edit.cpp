// clsDBF: new tables and their fields, editing, appending and deleting
// records, the header date, and compaction.
#include "platform/dbf/clsDBF.h"

#include "platform/dbf/dbfpair.h"
#include "platform/dbf/dbfvalue.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/winpath.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kalvor {

using namespace dbf;

namespace {
const QString kQuote = QStringLiteral("\"");
const QString kCreateTitle = QStringLiteral("Ñîçäàíèå ïîëÿ");

// A request of 1, 2 or 3 is taken as given. Any other number, 0 included, falls back to the type's
// default, which is ANSI for TypeImpExp and DOS 866 for the other types.
int charsetFor(int requested, std::uint8_t type)
{
    if (requested >= 1 && requested <= 3) return requested;
    return type == TypeImpExp ? CharsetAnsi : CharsetDos866;
}
} // namespace

// --- new tables ---

bool clsDBF::CreateNewFile(const QString& strFilePath, int lngFileType, int lngCharsetForString,
                           bool fOverwriteExists)
{
    // The previous table is closed before the arguments are checked, so a refused path or type
    // still leaves it closed. Nothing below empties the field lists; the new table relies on this
    // call for its starting state.
    CloseFile();
    const QString path = strFilePath.trimmed();
    if (path.isEmpty()) {
        box(QStringLiteral("Path to the file is not indicated!"), vbExclamation);
        return false;
    }
    if (lngFileType < 0 || lngFileType > 255 || !IsKnownType(static_cast<std::uint8_t>(lngFileType))) {
        box(QStringLiteral("Is indicated the unknown type DBF of file!"), vbExclamation);
        return false;
    }
    const auto type = static_cast<std::uint8_t>(lngFileType);
    m_header[0] = static_cast<char>(type);
    const QString host = sys::MapPath(path);
    const qsizetype sep = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    if (QFileInfo::exists(host)) {
        m_folder = path.left(sep + 1);
        if (!fOverwriteExists &&
            ask(QStringLiteral("File ") + path + QStringLiteral(" there exists!") + QStringLiteral("\n\nTo remove it?"),
                vbQuestion + vbOKCancel + vbDefaultButton2) == vbCancel) {
            CloseFile();
            return false;
        }
        QFile file(host);
        if (!file.remove()) {
            box(file.errorString(), vbCritical);
            CloseFile();
            return false;
        }
    }
    // The companion memo file is removed even when no table file existed, because blocks left by
    // an earlier table would not belong to the new one.
    const QString memoHost = sys::MapPath(memoPathFor(path));
    if (QFileInfo::exists(memoHost) && !QFile::remove(memoHost)) {
        box(QStringLiteral("Permission denied: ") + memoHost, vbCritical);
        CloseFile();
        return false;
    }
    m_path = path;
    m_hostPath = host;
    m_folder = path.left(sep + 1);
    m_charset = charsetFor(lngCharsetForString, type);
    // A record starts with its one-byte deletion flag, so a table with no fields already has
    // records of length 1.
    m_recordLength = 1;
    // 33 is the 32-byte header plus the one-byte mark that ends the descriptors. Visual FoxPro
    // tables reserve 263 more bytes after that mark, which gives 296. addField adds 32 for each
    // field, so three fields make 129 or 392.
    m_headerLength = type == TypeFoxPro3 ? 296 : 33;
    PutLE16(m_header.data() + 8, std::uint16_t(m_headerLength));
    // TypeImpExp keeps the record length in four bytes at offset 10, the other types in two.
    // addField makes the same choice when the length grows.
    if (type == TypeImpExp) PutLE32(m_header.data() + 10, 1);
    else PutLE16(m_header.data() + 10, 1);
    // Nothing is on disk yet. The flag lets fields be added and makes the first append call
    // SaveNewFile.
    m_isNewTable = true;
    return true;
}

bool clsDBF::hasMemoField() const
{
    for (const DbfField& f : m_fields)
        if (f.type == 'M' || f.type == 'G') return true;
    return false;
}

// Turns the header and descriptors held in memory into a file with no records. It can be called
// directly, and Update, or AppendRecord when buffering, calls it before the first record of a new
// table is stored.
bool clsDBF::SaveNewFile()
{
    if (m_path.isEmpty()) {
        box(QStringLiteral("New file is not yet created!"), vbExclamation);
        return false;
    }
    if (m_fields.empty()) {
        box(QStringLiteral("In the file still no pour on!"), vbExclamation);
        return false;
    }
    if (m_readOnly) {
        readOnlyRefusal();
        return false;
    }
    const auto type = static_cast<std::uint8_t>(m_header[0]);
    const bool memo = hasMemoField();
    // The type byte is settled only now, when the fields are known. FoxPro 3 tables record the
    // memo in a flag at byte 28, while other types except TypeImpExp become TypeNoMemo when they
    // have no memo field. After that, createMemo refuses to add one.
    if (type == TypeFoxPro3) m_header[28] = memo ? 0x02 : 0x00;
    else if (type != TypeImpExp && !memo) m_header[0] = static_cast<char>(TypeNoMemo);

    if (!m_table.isOpen() && !m_table.open(m_hostPath, true, true)) {
        box(m_table.lastError(), vbCritical);
        return false;
    }
    // The image is the whole header plus one end-of-file byte. With two fields and a 33-byte base
    // the header is 97 bytes: 0x0D lands at offset 96, 0x1A at 97, and the file is 98 bytes long.
    // Bytes not filled in below stay zero.
    QByteArray image(m_headerLength + 1, '\0');
    std::memcpy(image.data(), m_header.constData(), HeaderSize);
    for (int i = 0; i < m_descriptors.size(); ++i)
        std::memcpy(image.data() + HeaderSize + i * DescriptorSize, m_descriptors[i].constData(), DescriptorSize);
    image[HeaderSize + m_descriptors.size() * DescriptorSize] = 0x0D;
    image[m_headerLength] = 0x1A;
    // Truncating first keeps bytes of a longer earlier file from surviving behind the new end
    // mark.
    if (!m_table.truncate(0) || !m_table.writeAt(0, image.constData(), image.size())) {
        box(m_table.lastError(), vbCritical);
        return false;
    }
    m_recordCount = GetLE32(m_header.constData() + 4);
    m_isNewTable = false;
    m_cursor = 0;
    // The record buffer is sized anew because the fields have fixed a new record length.
    m_recordBuffer = QByteArray(m_recordLength, '\0');
    ++m_generation;
    return true;
}

// --- fields ---

bool clsDBF::acceptName(const QString& name)
{
    // Shared by adding and renaming. The checks run in order and only the first refusal is shown,
    // so a name that is both too long and a duplicate is reported as too long.
    const bool impExp = static_cast<std::uint8_t>(m_header[0]) == TypeImpExp;
    QString refusal;
    if (name.isEmpty())
        refusal = QStringLiteral("The name of the field is not indicated!");
    else if (!impExp && name.size() > 10)
        refusal = QStringLiteral("The name of field cannot exceed 10 symbols!");
    else if (impExp && name.size() > 28)
        refusal = QStringLiteral("Name field in file ImpExpSpec cannot exceed") + QStringLiteral(" 28 the symbols!");
    else if (FieldIndex(name) >= 0)
        refusal = QStringLiteral("Field ") + name + QStringLiteral(" already there exists!");
    if (refusal.isEmpty()) return true;
    box(refusal, vbExclamation);
    return false;
}

// Works on a new descriptor and, for a rename, on one already filled in. It therefore clears just
// the name bytes: a shorter new name must not keep the tail of the old one, and the type, size and
// flag bytes must survive.
void clsDBF::putName(QByteArray& d, const QString& name) const
{
    // 0x77 names run over bytes 0-10, 12-15 and 19-31.
    const QByteArray bytes = EncodeText(name, m_charset);
    std::memset(d.data(), 0, 11);
    // With a single name area, a name of ten bytes leaves byte 10 zero as its end.
    if (static_cast<std::uint8_t>(m_header[0]) != TypeImpExp) {
        std::memcpy(d.data(), bytes.constData(), size_t(std::min<qsizetype>(bytes.size(), 11)));
        return;
    }
    // The three areas hold 11, 4 and 13 bytes, which is where the limit of 28 in acceptName comes
    // from. A 20-byte name puts 11 bytes at 0, 4 at 12 and the last 5 at 19, stepping around the
    // type at 11 and the size, decimals and flag at 16 to 18.
    std::memset(d.data() + 12, 0, 4);
    std::memset(d.data() + 19, 0, 13);
    std::memcpy(d.data(), bytes.constData(), size_t(std::min<qsizetype>(bytes.size(), 11)));
    if (bytes.size() > 11) std::memcpy(d.data() + 12, bytes.constData() + 11, size_t(std::min<qsizetype>(bytes.size() - 11, 4)));
    if (bytes.size() > 15) std::memcpy(d.data() + 19, bytes.constData() + 15, size_t(std::min<qsizetype>(bytes.size() - 15, 13)));
}

// Every kind of field creation ends here. The descriptor and lengths are changed in memory,
// checkStructure brings m_fields in line with them, and a refusal undoes it all. The result is the
// new field's index, or -1 after a message.
int clsDBF::addField(const QString& rawName, char letter, int size, int decimals, bool binary)
{
    const auto type = static_cast<std::uint8_t>(m_header[0]);
    const QString name = rawName.trimmed();
    if (!acceptName(name)) return -1;
    // Other types have a 16-bit record length in the header, hence 65535. TypeImpExp has 32 bits
    // but is held to the signed maximum. A record of 65500 bytes leaves room for 35, so a field of
    // 40 is refused and the message offers 35.
    const std::int64_t maxRecord = type == TypeImpExp ? 2147483647 : 65535;
    const std::int64_t room = maxRecord - m_recordLength;
    if (size > room) {
        QString msg = QStringLiteral("Creation of field with the size ") + QString::number(size) +
                      QStringLiteral(" it is byte") +
                      QStringLiteral(" it is impossible because of exceeding of the maximum length of the record!");
        // With no room left there is no usable size to offer, so that sentence is omitted.
        if (room > 0)
            msg += QStringLiteral("\n\nMaximum accessible size - ") + QString::number(room) + QStringLiteral(" it is byte.");
        box(msg, vbExclamation);
        return -1;
    }
    // This bounds the number of fields: 1022 with a 33-byte base header and 1014 with the 296-byte
    // one.
    if (m_headerLength + DescriptorSize > 32767) {
        box(QStringLiteral("Overflow"), vbCritical);
        return -1;
    }

    QByteArray d(DescriptorSize, '\0');
    putName(d, name);
    d[11] = letter;
    d[16] = static_cast<char>(size & 0xFF);
    // Byte 17 has two uses. Below 256 it holds the decimals; from 256 up it holds the high byte of
    // the size and the decimals are not stored. A size of 300 is 0x012C, so byte 16 is 0x2C and
    // byte 17 is 1.
    d[17] = static_cast<char>(size >= 256 ? (size >> 8) & 0xFF : decimals & 0xFF);
    d[18] = binary ? 0x04 : 0x00;

    const std::int64_t oldRecord = m_recordLength;
    const int oldHeader = m_headerLength;
    m_descriptors.append(d);
    m_recordLength += size;
    m_headerLength += DescriptorSize;
    auto writeLengths = [this, type] {
        PutLE16(m_header.data() + 8, std::uint16_t(m_headerLength));
        if (type == TypeImpExp) PutLE32(m_header.data() + 10, std::uint32_t(m_recordLength));
        else PutLE16(m_header.data() + 10, std::uint16_t(m_recordLength));
    };
    // The header must carry the new lengths before the check, so that checkStructure sees
    // descriptors and lengths that agree.
    writeLengths();
    if (!checkStructure(false)) {
        // After the descriptor and both lengths are put back, the second check rebuilds the parsed
        // fields for the old structure.
        m_descriptors.removeLast();
        m_recordLength = oldRecord;
        m_headerLength = oldHeader;
        writeLengths();
        checkStructure(false);
        return -1;
    }
    return int(m_fields.size()) - 1;
}

// Chooses between a binary field and a number written as text. t is a DAO type code, or 0 when the
// caller asked for a plain N. n below 1 and d below 0 mean not given.
int clsDBF::createNumeric(const QString& name, int t, int n, int d)
{
    const auto type = static_cast<std::uint8_t>(m_header[0]);
    if (type == TypeFoxPro3 || type == TypeImpExp) {
        const bool ie = type == TypeImpExp;
        char letter = 0;
        switch (t) {
        case 2: letter = ie ? '1' : 'I'; break;
        case 3: letter = ie ? '2' : 'I'; break;
        case 4: letter = 'I'; break;
        case 5: letter = 'Y'; break;
        case 6: letter = ie ? '4' : 'B'; break;
        case 7: letter = 'B'; break;
        case 20: letter = ie ? 'V' : 'B'; break;
        default: break;
        }
        if (letter) {
            const int size = letter == '1' ? 1 : letter == '2' ? 2 : letter == 'I' || letter == '4' ? 4
                           : letter == 'V' ? 16 : 8;
            return addField(name, letter, size, d < 0 ? 0 : d, false);
        }
    }
    int width = n;
    // The default widths fit the longest value with its sign: 255 needs 3, -32768 needs 6 and
    // -2147483648 needs 11.
    if (width < 1) width = t == 2 ? 3 : t == 3 ? 6 : t == 4 ? 11 : 19;
    if (width > 19 && type != TypeImpExp) width = (type == TypeFoxPro2 || type == TypeFoxPro3) ? 20 : 19;
    int decimals;
    // Default decimals are 0 for whole numbers, 2 for currency and 5 otherwise. A given count is
    // held to the width less two, leaving room for a digit and the point: width 8 with 7 decimals
    // becomes 6, and width 1 gives 0.
    if (d < 0) decimals = (t == 0 || t == 1) ? 5 : (t >= 2 && t <= 4) ? 0 : t == 5 ? 2 : 5;
    else decimals = std::max(0, std::min(d, width - 2));
    return addField(name, 'N', width, decimals, false);
}

// The record itself holds just a pointer into the memo file: 4 bytes where the type uses binary
// pointers, otherwise 10 bytes of text.
int clsDBF::createMemo(const QString& name, bool binary)
{
    const auto type = static_cast<std::uint8_t>(m_header[0]);
    if (type == TypeNoMemo) {
        box(QStringLiteral("With the creation of file the type, which does not support is indicated") +
                QStringLiteral(" MEMO pour on!"),
            vbExclamation);
        return -1;
    }
    const int i = addField(name, binary ? 'G' : 'M', BinaryPointers(type) ? 4 : 10, 0, binary);
    // The first memo field gives the table its memo path; later memo fields share it.
    if (i >= 0 && m_memoPath.isEmpty()) {
        m_memoPath = memoPathFor(m_path);
        m_memo.setPath(sys::MapPath(m_memoPath), type, true);
    }
    return i;
}

int clsDBF::CreateField(const QString& strFieldName, int intTypeDAO, const Variant& varTypeOriginal,
                        int lngFieldSize, int intDecPlaces, bool fBynaryData, bool fNotCheckTextSize)
{
    // A saved table may still gain fields while it has no records. Stored records would have the
    // old length, and their bytes would no longer match the new offsets.
    if (!m_isNewTable) {
        if (!m_table.isOpen()) {
            box(QStringLiteral("New file is not yet created!"), vbExclamation);
            return -1;
        }
        if (m_recordCount > 0) {
            box(QStringLiteral("The addition of field is possible only into the new file, or") +
                    QStringLiteral(" in that existing, that having not one record!"),
                vbCritical);
            return -1;
        }
        if (m_readOnly) {
            readOnlyRefusal();
            return -1;
        }
    }
    const auto type = static_cast<std::uint8_t>(m_header[0]);

    QChar letter;
    // The type may come as text, whose first character counts, or as a character code. Code 110 is
    // n and becomes N, while a code outside 32 to 127 leaves the letter null and hands the choice
    // to intTypeDAO.
    if (varTypeOriginal.type() == VarType::String) {
        if (!varTypeOriginal.stringValue().isEmpty()) letter = varTypeOriginal.stringValue()[0].toUpper();
    } else if (varTypeOriginal.isNumeric()) {
        Number n;
        ToNumber(varTypeOriginal, n);
        const double c = n.value;
        if ((c >= 32 && c <= 96) || (c >= 123 && c <= 127)) letter = QChar(int(c));
        else if (c >= 97 && c <= 122) letter = QChar(int(c)).toUpper();
    }
    if (letter.isNull() && intTypeDAO == 0) {
        box(QStringLiteral("Is not indicated, or incorrectly indicated the type of the field!"), vbExclamation,
            kCreateTitle);
        return -1;
    }

    auto character = [&]() {
        int size = lngFieldSize < 1 ? 50 : lngFieldSize;
        // 255 is shortened to 254 without a message, since it is the usual limit of a DAO text
        // field. Larger sizes are refused unless the caller turned the check off or the table is
        // TypeImpExp.
        if (size > 254 && !fNotCheckTextSize && type != TypeImpExp) {
            if (size != 255) {
                box(QStringLiteral("The size of field cannot exceed 254 bytes!"), vbExclamation);
                return -1;
            }
            size = 254;
        }
        return addField(strFieldName, 'C', size, 0, fBynaryData);
    };
    // Both forms take 8 bytes, so just the letter depends on the table type.
    auto date = [&]() { return addField(strFieldName, BinaryPointers(type) ? 'T' : 'D', 8, 0, false); };

    // The DAO code decides when there is no letter. In TypeImpExp tables a nonzero code also wins
    // over a letter that was given.
    if (letter.isNull() || (type == TypeImpExp && intTypeDAO != 0)) {
        switch (intTypeDAO) {
        case 1: return addField(strFieldName, 'L', 1, 0, false);
        case 2: case 3: case 4: case 5: case 6: case 7: case 20:
            return createNumeric(strFieldName, intTypeDAO, lngFieldSize, intDecPlaces);
        case 8: return date();
        case 10: return character();
        // Code 11 makes a binary memo whatever fBynaryData says; code 12 follows the flag.
        case 11: return createMemo(strFieldName, true);
        case 12: return createMemo(strFieldName, fBynaryData);
        default:
            box(QStringLiteral("The type of field is not identified!"), vbCritical, kCreateTitle);
            return -1;
        }
    }
    switch (letter.unicode()) {
    case 'C': return character();
    case 'D': case 'T': return date();
    case 'N': return createNumeric(strFieldName, 0, lngFieldSize, intDecPlaces);
    case 'F': {
        const int i = createNumeric(strFieldName, 0, lngFieldSize, intDecPlaces);
        if (i >= 0) {
            // The field is first created as N, then relabelled in its descriptor. The repeated
            // check carries the new letter into m_fields.
            m_descriptors[i][11] = 'F';
            checkStructure(false);
        }
        return i;
    }
    case 'L': return addField(strFieldName, 'L', 1, 0, false);
    case 'M': case 'G': case 'P': return createMemo(strFieldName, fBynaryData);
    // The letter B is ambiguous. With DAO code 11 it means binary data kept in the memo file,
    // otherwise a double.
    case 'B':
        if (intTypeDAO == 11) return createMemo(strFieldName, true);
        return createNumeric(strFieldName, 7, lngFieldSize, intDecPlaces);
    // Size 0 and decimals -1 leave both to createNumeric. In a table type without binary numbers,
    // 1 becomes an N of width 3 and 2 an N of width 6.
    case '1': return createNumeric(strFieldName, 2, 0, -1);
    case '2': return createNumeric(strFieldName, 3, 0, -1);
    case '4': return createNumeric(strFieldName, 6, 0, -1);
    case 'I': return createNumeric(strFieldName, 4, 0, -1);
    case 'V': return createNumeric(strFieldName, 20, 0, -1);
    case 'Y': return createNumeric(strFieldName, 5, 0, -1);
    default: break;
    }
    // An unknown letter can only become a raw field of the caller's size. Without a size the
    // method returns -1 with no message; with one it asks first, and the default answer is No.
    if (lngFieldSize <= 0) return -1;
    const QString hex = QString::number(letter.unicode(), 16).toUpper();
    if (ask(QStringLiteral("Type of the field ") + kQuote + letter + kQuote + QStringLiteral("(") + hex +
                QStringLiteral(" it is not identified!") + QStringLiteral("\n\nTo create binary field with the size ") +
                QString::number(lngFieldSize) + QStringLiteral(" it is byte?"),
            vbQuestion + vbYesNo + vbDefaultButton2, kCreateTitle) != vbYes)
        return -1;
    return addField(strFieldName, static_cast<char>(letter.unicode()), lngFieldSize, intDecPlaces, false);
}

int clsDBF::CreateFieldFromADO(const QString& strFieldName, int intTypeADO, int lngFieldSize, int intDecPlaces,
                               bool fBynaryData, bool fNotCheckTextSize)
{
    // An unmapped ADO type stays -1 rather than 0, so CreateField reports that the type is not
    // identified, not that it is missing.
    int dao = -1;
    switch (intTypeADO) {
    case 2: dao = 3; break;
    case 3: dao = 4; break;
    case 4: dao = 6; break;
    case 5: dao = 7; break;
    case 6: dao = 5; break;
    case 7: dao = 8; break;
    case 11: dao = 1; break;
    case 17: dao = 2; break;
    case 128: dao = 9; break;
    case 130: dao = 10; break;
    case 201: dao = 12; break;
    case 205: dao = 11; break;
    default: break;
    }
    // The zero Variant gives no letter, so CreateField decides by the DAO code alone.
    return CreateField(strFieldName, dao, Variant(0), lngFieldSize, intDecPlaces, fBynaryData, fNotCheckTextSize);
}

void clsDBF::ChangeFieldName(const Variant& vIndex, bool fNoSave, const QString& strNewFieldName)
{
    if (!m_table.isOpen()) return;
    // With fNoSave the new name lives in memory only, which is why it is allowed on a read-only
    // table.
    if (!fNoSave && m_readOnly) {
        readOnlyRefusal();
        return;
    }
    const int i = findField(vIndex, false);
    if (i < 0) return;
    const QString name = strNewFieldName.trimmed();
    if (!acceptName(name)) return;
    putName(m_descriptors[i], name);
    m_fields[size_t(i)].name = name;
    // Offsets and sizes do not change, so one descriptor is rewritten in place. Field index 2 lies
    // at 32 + 2 * 32 = 96.
    if (!fNoSave && !m_readOnly &&
        !m_table.writeAt(HeaderSize + i * DescriptorSize, m_descriptors[i].constData(), DescriptorSize))
        box(m_table.lastError(), vbCritical);
    ++m_generation;
}

// --- editing ---

namespace {
// A lock of the table file for a scope (see FileIo::lock).
class HeldLock {
public:
    // A failed lock does not throw. The caller must test held() before touching the locked bytes.
    HeldLock(dbf::FileIo& io, std::int64_t off, std::int64_t len)
        : m_io(io), m_off(off), m_len(len), m_held(io.lock(off, len))
    {
    }
    ~HeldLock()
    {
        if (m_held) m_io.unlock(m_off, m_len);
    }
    // A copy would release the same range twice, the first time while the other object still
    // counted on it.
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    bool held() const { return m_held; }

private:
    dbf::FileIo& m_io;
    std::int64_t m_off, m_len;
    bool m_held;
};
} // namespace

std::int64_t clsDBF::countInFile() const
{
    // The count is read from disk, not from m_header, because another writer may have raised it.
    // Update and FlushAppends call this with the header locked, so the number stays true until
    // they write.
    char count[4];
    m_table.readAt(4, count, 4);
    return GetLE32(count);
}

void clsDBF::Edit()
{
    if (NoRecord() || m_isNewTable) {
        box(QStringLiteral("Record not found!"), vbExclamation);
        return;
    }
    if (m_readOnly) {
        readOnlyRefusal();
        return;
    }
    if (RecordIsDeleted()) {
        box(QStringLiteral("Record is removed!"), vbExclamation);
        return;
    }
    // Changes go to a copy; m_recordBuffer keeps the stored bytes, which Update needs if the write
    // fails. State 1 means an edit, 2 an append and 0 neither.
    m_editBuffer = m_recordBuffer;
    m_editState = 1;
}

bool clsDBF::mayAppend()
{
    if (m_fields.empty()) {
        box(QStringLiteral("Fields are not yet created!"), vbExclamation);
        return false;
    }
    if (m_readOnly) {
        readOnlyRefusal();
        return false;
    }
    return true;
}

void clsDBF::AddNew()
{
    if (!mayAppend()) return;
    // The file is not touched until Update, so a new record can be given up at no cost.
    m_editBuffer = BlankRecord();
    m_editState = 2;
}

// Builds a live record with empty fields. Text, date and text-number fields are spaces, a logical
// field is F, and binary numbers stay zero. A TypeImpExp record is zeros apart from its flag.
QByteArray clsDBF::BlankRecord() const
{
    const auto type = static_cast<std::uint8_t>(m_header[0]);
    QByteArray record(m_recordLength, '\0');
    record[0] = ' ';
    if (type != TypeImpExp) {
        for (const DbfField& f : m_fields) {
            char* p = record.data() + f.offset;
            switch (f.type) {
            case 'C': case 'D': case 'N': case 'F': std::memset(p, ' ', size_t(f.size)); break;
            // Just the 10-byte text pointer is blanked with spaces; a 4-byte binary pointer must
            // stay zero to mean no memo.
            case 'M': case 'G': if (f.size == 10) std::memset(p, ' ', 10); break;
            case 'L': *p = 'F'; break;
            default: break;
            }
        }
    }
    return record;
}

// The caller passes a complete record of m_recordLength bytes, deletion flag first. Without
// buffering it goes through Update as an ordinary append and replaces any edit in progress.
void clsDBF::AppendRecord(const char* record)
{
    if (!mayAppend()) return;
    if (!m_appendBuffering) {
        m_editBuffer = QByteArray(record, m_recordLength);
        m_editState = 2;
        Update();
        return;
    }
    // The table file must exist before records are queued, since a flush writes straight into it.
    if (m_isNewTable && !SaveNewFile()) return;
    queueAppend(record);
}

void clsDBF::writeHeaderDate(const QDate& date)
{
    // The year takes one byte counted from 1900, so 2024 is stored as 124 and the last possible
    // year is 2155.
    m_header[1] = static_cast<char>(date.year() - 1900);
    m_header[2] = static_cast<char>(date.month());
    m_header[3] = static_cast<char>(date.day());
}

// Stores what Edit, AddNew or AppendRecord put in m_editBuffer. An edit overwrites its record
// under a lock on that record; an append is queued or written under a lock on the header. With
// state 0 nothing is written.
void clsDBF::Update()
{
    // If the new table cannot be saved, the edit state and buffer are kept, so the caller can call
    // Update again.
    if (m_editState == 2 && m_isNewTable && !SaveNewFile()) return;
    if (m_editState == 2 && m_appendBuffering) {
        queueAppend(m_editBuffer.constData());
        return;
    }
    const std::int64_t length = m_recordLength;
    if (m_editState == 1) {
        const std::int64_t off = recordOffset(m_cursor);
        HeldLock record(m_table, off, length);
        if (!record.held()) {
            box(m_table.lastError(), vbCritical);
        } else if (m_table.writeAt(off, m_editBuffer.constData(), length)) {
            // The memory copy changes only after the write succeeds; until then it is the source
            // for putting the old bytes back.
            m_recordBuffer = m_editBuffer;
        } else {
            // The message is taken before the repair, because another file operation could replace
            // it.
            const QString error = m_table.lastError();
            m_table.writeAt(off, m_recordBuffer.constData(), length); // put the record back
            box(error, vbCritical);
        }
    } else if (m_editState == 2) {
        // The header stays locked from reading the count to writing it: a
        // writer on another workstation appends after this record, never over it.
        HeldLock header(m_table, 0, m_headerLength);
        if (!header.held()) {
            box(m_table.lastError(), vbCritical);
            m_editState = 0;
            m_editBuffer.clear();
            m_memo.resetWrite();
            return;
        }
        m_recordCount = countInFile();
        // Record and end mark first, then the header: a reader never sees a
        // count that covers a record not yet written. A failure puts back the
        // bytes the append covered and the file's length.
        const std::int64_t off = recordOffset(m_recordCount);
        const std::int64_t oldSize = m_table.size();
        // Usually this is one byte, the old end mark. It is empty when the file ends at or before
        // the new record's offset, and at most the record plus its end mark.
        QByteArray covered(std::max<std::int64_t>(0, std::min(oldSize - off, length + 1)), '\0');
        m_table.readAt(off, covered.data(), covered.size());
        const QByteArray oldHeader = m_header;
        const QDate today = QDate::currentDate();
        writeHeaderDate(today);
        PutLE32(m_header.data() + 4, std::uint32_t(m_recordCount + 1));
        QByteArray data = m_editBuffer;
        data.append('\x1A');
        // The header keeps the count in 32 bits, and one more record would wrap it to zero.
        if (m_recordCount >= 0xFFFFFFFFLL) {
            m_header = oldHeader;
            box(QStringLiteral("Overflow"), vbCritical);
        } else if (m_table.writeAt(off, data.constData(), data.size()) &&
                   m_table.writeAt(1, m_header.constData() + 1, 7)) {
            m_recordBuffer = m_editBuffer;
            ++m_recordCount;
            m_cursor = m_recordCount - 1;
        } else {
            const QString error = m_table.lastError();
            // The header is restored first, so its count stops covering the failed record. Then
            // the new bytes are cut off, the covered ones rewritten and the length set back, which
            // also handles a file that was shorter than its count implied.
            m_header = oldHeader;
            m_table.writeAt(1, m_header.constData() + 1, 7);
            m_table.truncate(std::max(oldSize, off));
            if (!covered.isEmpty()) m_table.writeAt(off, covered.constData(), covered.size());
            m_table.truncate(oldSize);
            box(error, vbCritical);
        }
    }
    // This is reached after a failed write as well. The caller then has to start the edit or
    // append again.
    m_editState = 0;
    m_editBuffer.clear();
    m_memo.resetWrite();
    ++m_generation;
}

void clsDBF::queueAppend(const char* record)
{
    // Records gather in one block that is written and refilled, never freed
    // between flushes.
    constexpr qsizetype kFlushAt = 1 << 20;
    if (m_recordCount >= 0xFFFFFFFFLL) {
        box(QStringLiteral("Overflow"), vbCritical);
    } else {
        // The flush comes after the append that reaches 1 MiB, so the block needs room for one
        // more record and the end mark. With 100-byte records that is the 10,486th, at 1,048,600
        // bytes.
        if (m_pendingAppends.capacity() < kFlushAt + m_recordLength + 1)
            m_pendingAppends.reserve(kFlushAt + m_recordLength + 1);
        m_pendingAppends.append(record, m_recordLength);
        ++m_pendingCount;
        // m_recordCount includes queued records that are not in the file yet. The cursor stands on
        // the newest one, and its copy in m_recordBuffer serves reads without the disk.
        ++m_recordCount;
        m_cursor = m_recordCount - 1;
        if (m_recordBuffer.size() != m_recordLength) m_recordBuffer.resize(m_recordLength);
        std::memcpy(m_recordBuffer.data(), record, size_t(m_recordLength));
        if (m_pendingAppends.size() >= kFlushAt) FlushAppends();
    }
    // From Update, record points into m_editBuffer, so the buffer may be cleared only after the
    // copies above are made.
    m_editState = 0;
    m_editBuffer.clear();
    m_memo.resetWrite();
    ++m_generation;
}

void clsDBF::SetAppendBuffering(bool on)
{
    // Queued records are written before direct appends resume; otherwise later records would take
    // their places in the file.
    if (!on) FlushAppends();
    m_appendBuffering = on;
}

bool clsDBF::FlushAppends()
{
    if (m_pendingCount == 0) return true;
    // The records, the end mark, then the header's date and count, as a
    // single append does, under the header's lock; a failure takes the file
    // back to its last flush.
    HeldLock header(m_table, 0, m_headerLength);
    if (!header.held()) {
        const QString error = m_table.lastError();
        // Without the lock the queued records are given up. The count and cursor return to the
        // records already in the file, and the record buffer is emptied because it held a queued
        // one.
        m_recordCount -= m_pendingCount;
        m_cursor = m_recordCount - 1;
        m_recordBuffer.clear();
        // resize(0) keeps the reserved block, whereas clear() would free it.
        m_pendingAppends.resize(0);
        m_pendingCount = 0;
        box(error, vbCritical);
        return false;
    }
    // Another writer may have appended since: these records follow its own.
    m_recordCount = countInFile() + m_pendingCount;
    m_cursor = m_recordCount - 1;
    // If the file now counts 120 records and 50 are queued, the new total is 170 and the first
    // queued record gets index 120, even if this object had counted from 100.
    const std::int64_t first = m_recordCount - m_pendingCount;
    const std::int64_t off = recordOffset(first);
    m_pendingAppends.append('\x1A');
    m_pendingCount = 0;
    const QByteArray oldHeader = m_header;
    writeHeaderDate(QDate::currentDate());
    PutLE32(m_header.data() + 4, std::uint32_t(m_recordCount));
    const bool written = m_table.writeAt(off, m_pendingAppends.constData(), m_pendingAppends.size()) &&
                         m_table.writeAt(1, m_header.constData() + 1, 7);
    m_pendingAppends.resize(0);
    if (written) return true;
    const QString error = m_table.lastError();
    // As in Update, the header goes back before the file is cut. The count becomes first, so
    // records another writer added are kept while this batch is lost.
    m_header = oldHeader;
    m_recordCount = first;
    m_cursor = first - 1;
    m_recordBuffer.clear();
    m_table.writeAt(1, m_header.constData() + 1, 7);
    m_table.truncate(off);
    m_table.writeAt(off, "\x1A", 1);
    box(error, vbCritical);
    return false;
}

void clsDBF::Delete() { markRecord(true); }

void clsDBF::UnDelete() { markRecord(false); }

void clsDBF::markRecord(bool deleted)
{
    // The cursor may stand on a queued record that has no place in the file yet. If the flush
    // fails it empties m_recordBuffer, and the test below then ends the call.
    if (m_pendingCount) FlushAppends();
    if (m_readOnly) {
        readOnlyRefusal();
        return;
    }
    if (NoRecord() || m_recordBuffer.isEmpty() || RecordIsDeleted() == deleted) return;
    const char flag = deleted ? '*' : ' ';
    // Only the flag byte is written; the fields stay in the file until compaction, which is what
    // makes UnDelete possible.
    HeldLock record(m_table, recordOffset(m_cursor), m_recordLength);
    if (!record.held() || !m_table.writeAt(recordOffset(m_cursor), &flag, 1)) {
        box(m_table.lastError(), vbCritical);
        return;
    }
    m_recordBuffer[0] = flag;
    ++m_generation;
}

VbDate clsDBF::LastDateUpdate() const
{
    // The bytes are read as unsigned because from 2028 on the stored year is 128 or more, which a
    // signed char would turn negative.
    const auto* u = reinterpret_cast<const unsigned char*>(m_header.constData());
    return VbDate{DateSerial(u[1] + 1900, u[2], u[3])};
}

void clsDBF::SetLastDateUpdate(VbDate NewDate)
{
    if (!m_table.isOpen() || m_readOnly) return;
    const CivilDateTime c = FromVbDate(NewDate);
    if (c.year < 1900 || c.year > 2155) {
        box(QStringLiteral("Overflow"), vbCritical);
        return;
    }
    writeHeaderDate(QDate(c.year, c.month, c.day));
    // Just the three date bytes are written, so the record count on disk, which another writer may
    // have changed, is left alone.
    if (!m_table.writeAt(1, m_header.constData() + 1, 3)) box(m_table.lastError(), vbCritical);
}

// --- compaction ---

int clsDBF::CompactDBF()
{
    // Two empty paths mean the open table, compacted in place.
    QString source, target;
    return CompactDBF(source, target);
}

// Copies the live records and their memos into a new table, then either leaves it at the named
// path or puts it in the source's place. Both paths are also outputs, filled in when they came
// empty. The result is the number of records dropped; 0 also stands for a cancelled or failed run.
int clsDBF::CompactDBF(QString& strFilePath, QString& strNewFilePath)
{
    bool reopen = false;
    if (strFilePath.isEmpty()) {
        if (!m_table.isOpen() || m_isNewTable) return 0;
        strFilePath = m_path;
        reopen = true;
    } else if (strFilePath.compare(m_path, Qt::CaseInsensitive) != 0) {
        if (m_table.isOpen() &&
            ask(QStringLiteral("Earlier was opened the file ") + QStringLiteral("\n") + m_path + QStringLiteral(".") +
                    QStringLiteral("\n\nTo shut it and to compact?"),
                vbQuestion + vbOKCancel + vbDefaultButton2, QStringLiteral("Compression ") + strFilePath) == vbCancel)
            return 0;
        // The named table replaces the open one. reopen stays false, so after a replacement in
        // place it is left closed.
        if (!OpenFile(strFilePath, 0, false)) return 0;
    } else {
        if (!m_table.isOpen() && !OpenFile(strFilePath, 0, false)) return 0;
        reopen = true;
    }
    if (m_readOnly) {
        readOnlyRefusal();
        return 0;
    }
    bool replacing = false;
    if (strNewFilePath.isEmpty() || strNewFilePath.compare(strFilePath, Qt::CaseInsensitive) == 0) {
        // The working copy lies in the source's folder, and an existing Temp.dbf there is removed
        // without a question.
        strNewFilePath = m_folder + QStringLiteral("Temp.dbf");
        replacing = true;
    }
    const QString targetHost = sys::MapPath(strNewFilePath);
    if (QFileInfo::exists(targetHost)) {
        if (!replacing &&
            ask(QStringLiteral("File ") + strNewFilePath + QStringLiteral(", in which it must be") +
                    QStringLiteral(" the compressed copy is preserved, there exists!") + QStringLiteral("\n\nTo move away?"),
                vbQuestion + vbOKCancel + vbDefaultButton2) == vbCancel)
            return 0;
        QFile::remove(targetHost);
    }

    const auto type = static_cast<std::uint8_t>(m_header[0]);
    const bool withMemo = m_memo.hasPath();
    const QString targetMemoHost = sys::MapPath(memoPathFor(strNewFilePath));
    FileIo target;
    MemoFile targetMemo;
    // The copies are closed before they are removed, since Windows does not delete a file that is
    // open. The lambda returns 0 so that a caller can report, tidy up and leave in one statement.
    auto fail = [&](const QString& error) {
        target.close();
        targetMemo.close();
        QFile::remove(targetHost);
        if (withMemo) QFile::remove(targetMemoHost);
        box(error, vbCritical);
        return 0;
    };
    if (withMemo) {
        // An empty memo file is created up front, so the table has its partner even when no live
        // record holds a memo.
        QFile::remove(targetMemoHost);
        QFile create(targetMemoHost);
        if (!create.open(QIODevice::WriteOnly)) return fail(create.errorString());
        create.close();
        targetMemo.setPath(targetMemoHost, type, true);
    }
    if (!target.open(targetHost, true, true) || !target.truncate(0)) return fail(target.lastError());

    // The header is copied as stored, descriptors included. Its date and count are corrected at
    // the end, once the number of live records is known.
    QByteArray header(m_headerLength, '\0');
    m_table.readAt(0, header.data(), header.size());
    if (!target.writeAt(0, header.constData(), header.size())) return fail(target.lastError());

    // Live records in file order, in blocks; records past the end of the
    // file read as zeros and so count as deleted.
    std::int64_t removed = 0, outPos = m_headerLength;
    // The header may claim more records than the file holds, so reading stops at the smaller of
    // the two.
    const std::int64_t last = std::min(lastRecordInFile(), m_recordCount - 1);
    // At least one record is read at a time, since a TypeImpExp record can be longer than the 1
    // MiB block. Records of 100 bytes give 10,485 per block.
    const std::int64_t perBlock = std::max<std::int64_t>(1, (1 << 20) / m_recordLength);
    QByteArray in, out;
    for (std::int64_t i = 0; i <= last; i += perBlock) {
        const std::int64_t n = std::min(perBlock, last + 1 - i);
        in.resize(n * m_recordLength);
        m_table.readAt(recordOffset(i), in.data(), in.size());
        out.clear();
        for (std::int64_t r = 0; r < n; ++r) {
            char* rec = in.data() + r * m_recordLength;
            // Only a space marks a live record; any other flag, not just the asterisk, drops it.
            if (rec[0] != ' ') {
                ++removed;
                continue;
            }
            for (const DbfField& f : m_fields) {
                if (!withMemo || (f.type != 'M' && f.type != 'G')) continue;
                char* p = rec + f.offset;
                // A pointer of zero or less means the field has no memo, and its bytes are copied
                // unchanged.
                const std::int64_t block = DecodeMemoPointer(p, f.size, type);
                if (block <= 0) continue;
                QByteArray data;
                bool binary = f.binary;
                std::int64_t pointer = 0;
                bool changed = false;
                QString error;
                // A memo that cannot be read (a pointer past the end) is
                // dropped; a memo that cannot be written fails the run.
                if (m_memo.readRaw(block, data, binary) &&
                    !targetMemo.write(0, &data, false, binary, pointer, changed, error))
                    return fail(error.isEmpty() ? QStringLiteral("Memo file ") + targetMemoHost : error);
                // The new pointer, or none when the old memo could not be read.
                EncodeMemoPointer(p, f.size, type, pointer);
            }
            out.append(rec, m_recordLength);
        }
        if (!out.isEmpty() && !target.writeAt(outPos, out.constData(), out.size())) return fail(target.lastError());
        outPos += out.size();
    }
    // Records the header counts but the file lacks are dropped too. With a count of 100 and 90
    // present, last is 89 and 100 - 1 - 89 adds 10.
    removed += m_recordCount - 1 - last;
    QByteArray tail("\x1A", 1);
    if (!target.writeAt(outPos, tail.constData(), 1)) return fail(target.lastError());
    QByteArray stamp(7, '\0');
    const QDate today = QDate::currentDate();
    stamp[0] = static_cast<char>(today.year() - 1900);
    stamp[1] = static_cast<char>(today.month());
    stamp[2] = static_cast<char>(today.day());
    PutLE32(stamp.data() + 3, std::uint32_t(m_recordCount - removed));
    // The stamp holds the date in three bytes and the count in four. If nothing was dropped, the
    // copied count is already right and the date alone is written.
    if (!target.writeAt(1, stamp.constData(), removed > 0 ? 7 : 3)) return fail(target.lastError());
    target.close();
    targetMemo.close();

    // With a target path of its own, the result stays there and the source remains open and
    // unreplaced.
    if (!replacing) return int(removed);
    // With no record dropped the source is kept as it is and the working copy is thrown away.
    if (removed == 0) {
        QFile::remove(targetHost);
        if (withMemo) QFile::remove(targetMemoHost);
        return 0;
    }
    // Keep copies of the old files, then put the compacted ones in their
    // place; each rename replaces its file whole.
    const QString sourceHost = m_hostPath;
    const QString sourceMemoHost = withMemo ? sys::MapPath(m_memoPath) : QString();
    // The paths and charset are saved in locals because CloseFile comes before their last use.
    const QString path = m_path;
    const int charset = m_charset;
    // QFile::copy does not overwrite, so an older .bak has to go first. If either copy fails, the
    // run ends before the source is replaced.
    auto backup = [](const QString& file) {
        QFile::remove(file + QStringLiteral(".bak"));
        return QFile::copy(file, file + QStringLiteral(".bak"));
    };
    if (!backup(sourceHost) || (withMemo && !backup(sourceMemoHost)))
        return fail(QStringLiteral("Permission denied: ") + sourceHost + QStringLiteral(".bak"));
    // The table and memo are closed before replacement, since Windows can refuse to rename over an
    // open file.
    CloseFile();
    // The compacted table and memo go in as a pair: a cut-short run leaves
    // the old pair or the new one.
    QString error;
    if (!dbf::ReplaceTablePair(targetHost, withMemo ? targetMemoHost : QString(), sourceHost,
                               sourceMemoHost, &error)) {
        box(error, vbCritical);
        return 0;
    }
    // The same charset is passed on, so text is read as it was before compaction.
    if (reopen) OpenFile(path, charset, false);
    return int(removed);
}

} // namespace kalvor
