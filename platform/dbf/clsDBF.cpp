// clsDBF: reporting, opening, the structure check, field look-up, the cursor
// and its moves, and searching.
#include "platform/dbf/clsDBF.h"

#include "platform/dbf/dbfpair.h"

#include "platform/dbf/dbfcodepage.h"
#include "platform/dbf/dbfvalue.h"
#include "platform/sys/codepage.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/winpath.h"

#include <QFileInfo>

#include <cmath>

namespace kalvor {

using namespace dbf;

namespace {
const QString kQuote = QStringLiteral("\"");
const QString kStructureTitle = QStringLiteral("Monitoring of the structure of the file.");
} // namespace

clsDBF::clsDBF() = default;

// Destruction goes through CloseFile, so records still held by append buffering are flushed before
// the object is gone.
clsDBF::~clsDBF() { CloseFile(); }

// --- reporting ---

void clsDBF::box(const QString& text, int style, const QString& title, bool recorded)
{
    // A silent instance stores the text instead of showing it. With recorded set the caller has
    // already stored it, and adding it here would enter it twice.
    if (m_silent) {
        if (!recorded) addError(text);
        return;
    }
    MsgBox(text, style, title);
}

int clsDBF::ask(const QString& text, int style, const QString& title)
{
    // No one can answer in silent mode, so the question is logged and the default button implied
    // by the style is returned.
    if (m_silent) {
        addError(text);
        MessageBoxRequest r;
        r.style = style;
        return r.defaultResult();
    }
    return MsgBox(text, style, title);
}

void clsDBF::addError(const QString& text)
{
    // Messages pile up, one per line, until ErrorClear.
    if (!m_error.isEmpty()) m_error += QLatin1Char('\n');
    m_error += text;
}

void clsDBF::readOnlyRefusal()
{
    box(QStringLiteral("File is accessible only to reading!"), vbExclamation);
}

int clsDBF::SpellIiCcLangInString(QString& strTEXT, bool fCheckIi, bool fCheckCc)
{
    return kalvor::SpellIiCcLangInString(strTEXT, fCheckIi, fCheckCc);
}

Variant clsDBF::MyNZ(const Variant& vValue, const Variant& vDefValue)
{
    // Only Null is replaced; zero and empty text pass through as they are.
    return vValue.isNull() ? vDefValue : vValue;
}

// --- opening ---

void clsDBF::resetState()
{
    // The error text and the character set are left alone, so the reason for a failed open can
    // still be read after CloseFile. With count and cursor both zero, NoRecord() is true.
    m_table.close();
    m_memo.setPath({}, 0, false);
    m_header = QByteArray(32, '\0');
    m_descriptors.clear();
    m_fields.clear();
    m_headerLength = 0;
    m_recordLength = 0;
    m_recordCount = 0;
    m_cursor = 0;
    m_recordBuffer.clear();
    m_editBuffer.clear();
    m_editState = 0;
    m_path.clear();
    m_hostPath.clear();
    m_folder.clear();
    m_memoPath.clear();
    m_isNewTable = false;
    m_readOnly = false;
    // Counts on instead of returning to zero, so a number remembered from the former table does
    // not match the next one.
    ++m_generation;
}

void clsDBF::CloseFile()
{
    // Buffered records must be written while the table is open and its record layout known;
    // resetState drops both.
    FlushAppends();
    m_appendBuffering = false;
    resetState();
}

QString clsDBF::memoPathFor(const QString& tablePath) const
{
    // A dot counts as the start of an extension only after the last separator: "D:\a.b\goods"
    // keeps its whole path as the stem. The memo extension depends on the type byte, so m_header
    // must be filled before this is called.
    const qsizetype sep = std::max(tablePath.lastIndexOf(QLatin1Char('\\')), tablePath.lastIndexOf(QLatin1Char('/')));
    const qsizetype dot = tablePath.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > sep ? tablePath.left(dot) : tablePath;
    return stem + QLatin1Char('.') + MemoExtension(std::uint8_t(m_header[0]));
}

bool clsDBF::OpenFile(const QString& strFilePath, int lngCharsetForString, bool fReadOnly)
{
    // The former table is closed before the new path is even checked, so a refused open leaves no
    // table open.
    CloseFile();
    const QString path = strFilePath.trimmed();
    if (path.isEmpty()) {
        box(QStringLiteral("Path to the file is not indicated!"), vbExclamation);
        return false;
    }
    const QString host = sys::MapPath(path);
    // A replacement of the table and its memo cut short is finished first.
    dbf::FinishTablePair(host);
    const QFileInfo info(host);
    if (!info.isFile()) {
        box(QStringLiteral("File ") + path + QStringLiteral(" it is not found!"), vbExclamation);
        return false;
    }
    // Without a separator sep is -1, and the folder becomes empty text.
    const qsizetype sep = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    m_folder = path.left(sep + 1);

    bool readOnly = fReadOnly;
    // A file that cannot be written is still opened, for reading only, unless the answer is
    // Cancel.
    if (!readOnly && !info.isWritable()) {
        const int answer = ask(QStringLiteral("File ") + path + QStringLiteral(" has the attribute ") + kQuote +
                                   QStringLiteral("Only for") + QStringLiteral(" ÷Read") + kQuote +
                                   QStringLiteral("\n\nContinue?"),
                               vbQuestion + vbOKCancel);
        // Only the folder has been set since CloseFile, so it is all there is to undo.
        if (answer == vbCancel) {
            m_folder.clear();
            return false;
        }
        readOnly = true;
    }
    if (!m_table.open(host, !readOnly)) {
        box(m_table.lastError(), vbCritical);
        CloseFile();
        return false;
    }
    m_readOnly = readOnly;
    m_path = path;
    m_hostPath = host;

    m_table.readAt(0, m_header.data(), HeaderSize);
    const auto type = static_cast<std::uint8_t>(m_header[0]);
    if (!IsKnownType(type)) {
        box(QStringLiteral("Type of the file ") + path + QStringLiteral(" it is not identified!"), vbExclamation);
        CloseFile();
        return false;
    }

    // Field count from the header length, halves to even.
    const int headerLength = GetLE16(m_header.constData() + 8);
    // The header is 32 bytes, 32 for each field and one end byte, hence 33; FoxPro 3 adds 263
    // more, hence 296. A length of 161 gives (161 - 33) / 32 = 4 fields, and for FoxPro 3 a length
    // of 424 gives the same 4.
    const double exact = type == TypeFoxPro3 ? (headerLength - 296) / 32.0 : (headerLength - 33) / 32.0;
    long count = std::lrint(exact);
    QByteArray descriptors;
    char terminator = 0;
    // A length too small for a header gives a negative count. Nothing is read then, and the
    // terminator stays 0, which leads to the refusal below.
    if (headerLength <= 32767 && count >= 0) {
        descriptors.resize(count * DescriptorSize);
        m_table.readAt(HeaderSize, descriptors.data(), descriptors.size());
        m_table.readAt(HeaderSize + descriptors.size(), &terminator, 1);
    }
    // Example: three fields in a header of 193 bytes give a count of 5 above, and the byte after
    // the fifth place is no 0x0D. The scan finds 0x0D at offset 96 of the area and corrects the
    // count to 3.
    if (terminator != 0x0D && headerLength > HeaderSize && headerLength <= 32767) {
        // Some writers leave spare bytes after the 0x0D, so the header is longer
        // than its descriptors need: the descriptors are those before the first
        // 0x0D at a descriptor boundary inside the header.
        QByteArray area(headerLength - HeaderSize, '\0');
        // The area shrinks to the bytes really read, and a negative result counts as none, so the
        // scan sees only file data.
        area.resize(std::max<std::int64_t>(0, m_table.readAt(HeaderSize, area.data(), area.size())));
        for (qsizetype at = 0; at < area.size(); at += DescriptorSize) {
            if (area[at] != 0x0D) continue;
            count = long(at / DescriptorSize);
            descriptors = area.left(at);
            terminator = 0x0D;
            break;
        }
    }
    if (terminator != 0x0D) {
        box(QStringLiteral("File ") + path + QStringLiteral(" it has the incorrect structure!"), vbExclamation);
        CloseFile();
        return false;
    }
    // m_descriptors keeps the raw bytes in field order; checkStructure builds m_fields in the same
    // order, and the field getters use one index for both.
    for (long i = 0; i < count; ++i) m_descriptors.append(descriptors.mid(i * DescriptorSize, DescriptorSize));

    // A character set from 1 to 3 given by the caller wins. Otherwise the type decides, and for
    // FoxPro 3 the two low bits of byte 29: 0x03 and 0xCB choose ANSI, 0x65 stays with DOS 866.
    if (lngCharsetForString >= 1 && lngCharsetForString <= 3)
        m_charset = lngCharsetForString;
    else if (type == TypeImpExp || (type == TypeFoxPro3 && (m_header[29] & 3) == 3))
        m_charset = CharsetAnsi;
    else
        m_charset = CharsetDos866;

    m_headerLength = headerLength;
    // This type keeps its record length in four bytes, the others in two.
    m_recordLength = type == TypeImpExp ? std::int64_t(GetLE32(m_header.constData() + 10))
                                        : std::int64_t(GetLE16(m_header.constData() + 10));
    m_recordCount = GetLE32(m_header.constData() + 4);
    // The check reads the character set, record length, path and read-only state, so all of them
    // must be set by now.
    if (!checkStructure(true)) {
        CloseFile();
        return false;
    }
    m_recordBuffer = QByteArray(m_recordLength, '\0');
    m_cursor = 0;
    // Lands on the first record not marked as deleted. The result is ignored because a table
    // without such a record is still open; its cursor then stands at m_recordCount.
    move(+1, false);
    return true;
}

std::uint8_t clsDBF::GetFileType(QString& strRetTypeName) const
{
    const auto type = static_cast<std::uint8_t>(m_header[0]);
    // For an unknown type the caller's name text stays untouched.
    if (!IsKnownType(type)) return 0;
    strRetTypeName = TypeName(type);
    return type;
}

std::uint8_t clsDBF::GetFileType() const
{
    QString ignored;
    return GetFileType(ignored);
}

// --- structure ---

bool clsDBF::checkStructure(bool lookForMemo)
{
    const auto type = static_cast<std::uint8_t>(m_header[0]);
    const bool binaryKinds = BinaryPointers(type);
    // Fields are gathered here and moved into m_fields only after the length check, so a failed
    // check leaves m_fields as it was.
    std::vector<DbfField> fields;
    fields.reserve(size_t(m_descriptors.size()));
    // Byte 0 of a record is the deletion mark, so the first field starts at offset 1.
    std::int64_t running = 1;
    bool memoLooked = false;
    for (const QByteArray& d : std::as_const(m_descriptors)) {
        const auto* u = reinterpret_cast<const unsigned char*>(d.constData());
        DbfField f;
        QByteArray raw = d.left(11);
        if (type == TypeImpExp) {
            // Longer names of this type go on in descriptor bytes that hold nothing else: 11 + 4 +
            // 13 = 28 bytes at most. The bytes skipped are the type letter (11), size (16),
            // decimals (17) and flags (18).
            if (u[12] != 0) raw += d.mid(12, 4);
            if (u[19] != 0) raw += d.mid(19, 13);
        }
        const qsizetype nul = raw.indexOf('\0');
        if (nul > 0) raw.truncate(nul);
        QString name = m_charset == CharsetAnsi ? sys::Decode(raw, sys::AnsiCodePage)
                                                : DosToAnsi(raw, m_charset == CharsetUkrainian);
        if (type != TypeImpExp) name.truncate(10);
        f.name = name.trimmed();

        f.storedType = static_cast<char>(u[11]);
        char letter = f.storedType;
        // B is a double where the binary types exist (0x30, 0x77), a memo elsewhere.
        if ((letter == 'B' && !binaryKinds) || letter == 'P') letter = 'G';
        f.type = letter;
        f.flags = u[18];
        int size = u[16];
        // Stays -1 for letters whose size is free, which skips the size check.
        int expected = -1;
        f.decimals = u[17];
        switch (letter) {
        case '1': f.dao = 2; expected = 1; break;
        case '2': f.dao = 3; expected = 2; break;
        case '4': f.dao = 6; expected = 4; break;
        case 'B': f.dao = 7; expected = 8; break;
        case 'C':
            f.dao = 10;
            // A text field longer than 255 bytes keeps the high byte of its length where decimals
            // usually stand: 44 and 1 give 1 * 256 + 44 = 300. It is then reported as memo type
            // 12, with no decimals.
            if (u[17] != 0) {
                f.dao = 12;
                size = u[17] * 256 + u[16];
                f.decimals = 0;
            }
            // Comes after the length test on purpose: the binary flag overrides both 10 and 12.
            if (binaryKinds && (u[18] & 0x04)) f.dao = 11;
            break;
        case 'D': case 'T': f.dao = 8; expected = 8; break;
        // The type is the smallest that surely holds the digits: four (9999) fit 16 bits, nine
        // (999999999) fit 32 bits, and wider fields or those with decimals become doubles.
        case 'F': case 'N': f.dao = (u[17] != 0 || size > 9) ? 7 : size > 4 ? 4 : 3; break;
        // Where the binary types exist a memo pointer takes four bytes; in other tables the
        // written size is accepted.
        case 'G': f.dao = 11; if (binaryKinds) expected = 4; break;
        case 'I': f.dao = 4; expected = 4; break;
        case 'L': f.dao = 1; expected = 1; break;
        case 'M':
            f.dao = binaryKinds && (u[18] & 0x04) ? 11 : 12;
            if (binaryKinds) expected = 4;
            break;
        case 'V': f.dao = 20; expected = 16; break;
        case 'Y': f.dao = 5; expected = 8; break;
        default:
            f.dao = 9;
            // An unknown letter does not stop the opening. The text is only stored, with no box
            // even when not silent, and type 9 makes the field binary.
            addError(QStringLiteral("Type of the field ") + kQuote + QChar(u[11]) + kQuote +
                     QStringLiteral(" it is not identified! To work with this field possible") +
                     QStringLiteral(" with the aid of the byte massif."));
            break;
        }
        if (expected >= 0 && size != expected) {
            box(QStringLiteral("For the field ") + f.name + QStringLiteral(" it is indicated") +
                    QStringLiteral(" the incorrect size ") + QString::number(size) +
                    QStringLiteral(" it is byte.") + QStringLiteral("\n\nIt is required ") +
                    QString::number(expected) + QStringLiteral(" it is byte."),
                vbExclamation, kStructureTitle);
            // The required size replaces the written one and the check goes on; the total below
            // then decides whether the table is accepted.
            size = expected;
        }
        // All memo fields share one file, so it is looked for once, at the first such field. If it
        // is missing, the table still opens and m_memoPath stays empty.
        if (lookForMemo && !memoLooked && (letter == 'G' || letter == 'M')) {
            memoLooked = true;
            const QString memo = memoPathFor(m_path);
            const QString host = sys::MapPath(memo);
            if (QFileInfo(host).isFile()) {
                m_memoPath = memo;
                m_memo.setPath(host, type, !m_readOnly);
            }
        }
        f.size = size;
        f.offset = int(running);
        f.binary = f.dao == 9 || f.dao == 11;
        running += size;
        fields.push_back(std::move(f));
    }
    // The mark byte and the field sizes must add up exactly: fields of 10 and 5 bytes need a
    // record length of 16. Otherwise the offsets could not be relied on.
    if (running != m_recordLength) {
        box(QStringLiteral("Indicated in the title of file length of the record (") +
                QString::number(m_recordLength) + QStringLiteral(") it is differed from the the calculated (") +
                QString::number(running) + QStringLiteral(") !") + QStringLiteral("\n\nProcedure is interrupted."),
            vbExclamation, kStructureTitle);
        return false;
    }
    m_fields = std::move(fields);
    return true;
}

int clsDBF::FieldIndex(const QString& name) const
{
    // When names repeat, the first field wins.
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

int clsDBF::findField(const Variant& vIndex, bool silent)
{
    // Text is looked up as a name even when it consists of digits: "3" does not mean field 3.
    if (vIndex.type() == VarType::String) {
        const QString& text = vIndex.stringValue();
        if (text.trimmed().isEmpty()) return -1;
        const int i = FieldIndex(text);
        // silent holds back only this message; a wrong kind of index or a number too large is
        // reported regardless.
        if (i < 0 && !silent) {
            const QString msg = QStringLiteral("Field ") + kQuote + text + kQuote + QStringLiteral(" it is not found!");
            // Stored here so that ErrorDescription has it in both modes; the last argument of box
            // prevents a second entry.
            addError(msg);
            box(msg, vbExclamation, {}, true);
        }
        return i;
    }
    if (!vIndex.isNumeric()) {
        const QString msg = QStringLiteral("Reference in the field must have numerical or") +
                            QStringLiteral(" the line value!");
        addError(msg);
        box(msg, vbCritical, {}, true);
        return -1;
    }
    Number n;
    ToNumber(vIndex, n);
    // Halves go to the even number: 2.5 gives field 2 and 3.5 gives field 4. A number still below
    // zero after rounding returns -1 without a message.
    const double r = std::nearbyint(n.value);
    if (r < 0) return -1;
    // The size becomes a double before 1 is taken off; an unsigned zero minus one would wrap to a
    // huge limit in a table without fields.
    if (r <= double(m_fields.size()) - 1) return int(r);
    const QString msg = QStringLiteral("The number of field must be in the limits from 0 to ") +
                        QString::number(qlonglong(m_fields.size()) - 1) + QStringLiteral("!");
    addError(msg);
    box(msg, vbExclamation, {}, true);
    return -1;
}

QString clsDBF::GetFieldName(int lngFieldNum, std::uint8_t& bytRetType, std::uint8_t& bytRetFlags) const
{
    // Outside the range both output arguments keep the caller's values.
    if (lngFieldNum < 0 || lngFieldNum >= int(m_fields.size())) return {};
    const QByteArray& d = m_descriptors[lngFieldNum];
    bytRetType = static_cast<std::uint8_t>(d[11]);
    bytRetFlags = static_cast<std::uint8_t>(d[18]);
    return m_fields[size_t(lngFieldNum)].name;
}

QString clsDBF::GetFieldName(int lngFieldNum) const
{
    std::uint8_t t = 0, f = 0;
    return GetFieldName(lngFieldNum, t, f);
}

std::uint8_t clsDBF::GetFieldTypeOriginal(const Variant& vIndex)
{
    const int i = findField(vIndex, false);
    return i < 0 ? 0 : static_cast<std::uint8_t>(m_descriptors[i][11]);
}

int clsDBF::GetFieldTypeForDAO(const Variant& vIndex)
{
    const int i = findField(vIndex, false);
    return i < 0 ? 0 : m_fields[size_t(i)].dao;
}

int clsDBF::GetFieldTypeForADO(const Variant& vIndex)
{
    // Indexed by the DAO type, 1 to 12: DAO 4 gives 3, DAO 10 gives 130. Type 20 and a field not
    // found lie outside and give 0.
    static const int ado[] = {0, 11, 17, 2, 3, 6, 4, 5, 7, 128, 130, 205, 201};
    const int dao = GetFieldTypeForDAO(vIndex);
    return dao >= 1 && dao <= 12 ? ado[dao] : 0;
}

int clsDBF::GetFieldSize(const Variant& vIndex)
{
    const int i = findField(vIndex, false);
    return i < 0 ? 0 : m_fields[size_t(i)].size;
}

int clsDBF::GetFieldDecPlaces(const Variant& vIndex)
{
    const int i = findField(vIndex, false);
    return i < 0 || m_fields[size_t(i)].type != 'N' ? 0 : m_fields[size_t(i)].decimals;
}

bool clsDBF::GetFieldIsBinary(const Variant& vIndex)
{
    const int i = findField(vIndex, false);
    return i >= 0 && m_fields[size_t(i)].binary;
}

// --- the cursor ---

std::int64_t clsDBF::lastRecordInFile() const
{
    // Finds the record that holds the file's last byte, and an end mark counts too: header 161,
    // three records of 20 and a mark make 222 bytes, so 60 / 20 gives 3, one past the last index
    // 2. RecordCount and move therefore cap it with m_recordCount - 1.
    const std::int64_t size = m_table.size();
    if (size <= m_headerLength || m_recordLength <= 0) return -1;
    return (size - m_headerLength - 1) / m_recordLength;
}

void clsDBF::loadRecord()
{
    // The record wanted may still be in the append buffer and not in the file.
    if (m_pendingCount) FlushAppends();
    m_recordBuffer.resize(m_recordLength);
    m_table.readAt(recordOffset(m_cursor), m_recordBuffer.data(), m_recordLength);
}

void clsDBF::endEdit()
{
    m_editState = 0;
    m_editBuffer.clear();
}

bool clsDBF::RecordIsDeleted() const
{
    if (NoRecord() || m_recordBuffer.isEmpty()) return false;
    // Anything but a blank counts as deleted, a zero byte included.
    return m_recordBuffer[0] != ' ';
}

std::int64_t clsDBF::RecordCount(bool fIncludeDeleted)
{
    if (m_pendingCount) FlushAppends();
    // The total comes straight from the counter. Only the scan below ends an open edit, so a count
    // of live records discards values not yet saved.
    if (fIncludeDeleted || m_recordCount == 0) return m_recordCount;
    // Records past the end of the file read as zeros: deleted.
    const std::int64_t last = std::min(lastRecordInFile(), m_recordCount - 1);
    std::int64_t live = 0;
    // Reads about 1 MiB at a time: records of 200 bytes come 5242 to a block. The lower limit of 1
    // keeps the loop advancing when a record is larger than that.
    const std::int64_t perBlock = std::max<std::int64_t>(1, (1 << 20) / m_recordLength);
    QByteArray block;
    for (std::int64_t i = 0; i <= last; i += perBlock) {
        const std::int64_t n = std::min(perBlock, last + 1 - i);
        block.resize(n * m_recordLength);
        m_table.readAt(recordOffset(i), block.data(), block.size());
        for (std::int64_t r = 0; r < n; ++r)
            if (block.constData()[r * m_recordLength] == ' ') ++live;
    }
    if (!NoRecord()) loadRecord();
    endEdit();
    return live;
}

bool clsDBF::move(int step, bool fIncludeDeleted)
{
    // Moving drops an edit that was not saved with Update. The search begins at the cursor itself,
    // so callers place it first.
    endEdit();
    const std::int64_t last = fIncludeDeleted ? m_recordCount - 1 : std::min(lastRecordInFile(), m_recordCount - 1);
    while (!NoRecord()) {
        if (m_cursor > last) {
            // Past the end of the file every record reads as deleted.
            if (step > 0) {
                // Standing at m_recordCount makes NoRecord() true, without reading the missing
                // records one by one.
                m_cursor = m_recordCount;
                return false;
            }
            // Going back, jump to the last record the file holds. If it holds none, last is -1 and
            // the loop ends.
            m_cursor = last;
            continue;
        }
        loadRecord();
        if (fIncludeDeleted || m_recordBuffer[0] == ' ') return true;
        m_cursor += step;
    }
    return false;
}

bool clsDBF::MoveFirst(bool fIncludeDeleted)
{
    m_cursor = 0;
    return move(+1, fIncludeDeleted);
}

bool clsDBF::MoveNext(bool fIncludeDeleted)
{
    // Once past the end, further calls change nothing.
    if (NoRecord()) return false;
    ++m_cursor;
    return move(+1, fIncludeDeleted);
}

bool clsDBF::MovePrev(bool fIncludeDeleted)
{
    // A cursor past the end cannot be brought back this way; MoveLast can do it.
    if (NoRecord()) return false;
    --m_cursor;
    return move(-1, fIncludeDeleted);
}

bool clsDBF::MoveLast(bool fIncludeDeleted)
{
    // An empty table gives -1, which NoRecord() reports and move turns into false.
    m_cursor = m_recordCount - 1;
    return move(-1, fIncludeDeleted);
}

void clsDBF::GoToRecord(std::int64_t lngIndex)
{
    // An empty table accepts index 0 only. A refused index leaves the cursor and any open edit as
    // they were.
    const bool valid = m_recordCount == 0 ? lngIndex == 0 : lngIndex >= 0 && lngIndex < m_recordCount;
    if (!valid) {
        box(QStringLiteral("Íîìåð çàïèñè äîëæåí áûòü â èíòåðâàëå îò 0 äî ") +
                QString::number(m_recordCount - 1) + QStringLiteral(" !"),
            vbExclamation);
        return;
    }
    // Deleted records are not skipped here, unlike in the moves.
    m_cursor = lngIndex;
    if (m_recordCount == 0) m_recordBuffer.clear();
    else loadRecord();
    endEdit();
}

// --- searching ---

bool clsDBF::FindFirst(const Variant& vField, const Variant& vFindValue, bool fNotEqv, bool fIncludeDeleted)
{
    return findFrom(true, vField, vFindValue, fNotEqv, fIncludeDeleted);
}

bool clsDBF::FindNext(const Variant& vField, const Variant& vFindValue, bool fNotEqv, bool fIncludeDeleted)
{
    return findFrom(false, vField, vFindValue, fNotEqv, fIncludeDeleted);
}

bool clsDBF::findFrom(bool first, const Variant& vField, const Variant& vFindValue, bool fNotEqv,
                      bool fIncludeDeleted)
{
    if (!m_table.isOpen() || m_isNewTable) return false;
    const int fi = findField(vField, false);
    if (fi < 0) return false;
    const DbfField& f = m_fields[size_t(fi)];
    // Kept so that a search without a hit can return to the record it started from.
    const std::int64_t saved = m_cursor;
    endEdit();

    // The search value, prepared once.
    Number number;
    // A value that does not convert leaves its flag false, so it matches no number or date field;
    // with fNotEqv such fields then count as hits unless both sides are Null.
    const bool findNumeric = ToNumber(vFindValue, number);
    double findDate = 0;
    const bool findIsDate = ToDate(vFindValue, findDate);
    const QString pattern = ToText(vFindValue);

    bool on = first ? MoveFirst(fIncludeDeleted) : MoveNext(fIncludeDeleted);
    while (on) {
        if (f.binary) break; // binary fields cannot be compared: the search ends
        bool binary = false;
        const Variant value = fieldValue(f, m_recordBuffer.constData(), binary, 0);
        bool match = false;
        if (vFindValue.isNull() || value.isNull()) {
            // Null equals only Null, whatever the field type.
            match = vFindValue.isNull() && value.isNull();
        } else if (f.dao == 1) {
            // Logical fields compare by truth, so 1 and -1 both find True.
            match = findNumeric && (number.value != 0) == (value.intValue() != 0);
        } else if (f.dao == 8) {
            // The whole serial must be equal, so a time of day in the search value counts.
            match = findIsDate && value.type() == VarType::Date && value.dateValue().serial == findDate;
        } else if (f.dao == 10 || f.dao == 12) {
            // The search text is a pattern for LikeMatch, not a plain text to compare.
            match = value.type() == VarType::String && LikeMatch(value.stringValue(), pattern);
        } else {
            Number v;
            match = findNumeric && ToNumber(value, v) && v.value == number.value;
        }
        // fNotEqv turns the test round: a match is then passed over and a mismatch ends the
        // search. The cursor stays on the hit, with its record loaded.
        if (match != fNotEqv) return true;
        on = MoveNext(fIncludeDeleted);
    }
    // The buffer holds the last record visited, so the starting record is read again along with
    // the cursor's return.
    m_cursor = saved;
    if (!NoRecord()) loadRecord();
    return false;
}

} // namespace kalvor
