// clsDBF: the program's own engine for dBase and FoxPro tables (.dbf with
// .dbt/.fpt memo files). One instance holds at most one table; callers create
// one per table and release it afterwards, which closes the files.
//
// Record by record:
//   OpenFile / CreateNewFile + CreateField... + SaveNewFile
//   MoveFirst/MoveNext/..., GoToRecord, FindFirst/FindNext
//   GetFieldValue / Edit or AddNew, SetFieldValue..., Update / Delete, UnDelete
//   CompactDBF, CloseFile
// Refusals are plain results (false, -1, 0, Null), never exceptions.
//
// Reporting. By default every refusal is shown through the message-box
// service (kalvor::ShowMessage), and most also add their text to
// ErrorDescription. SetSilent(true) shows no box: each text that would have
// been shown is added to ErrorDescription instead, and every question is
// answered with its default button. The database layer uses silent instances.
//
// Fast sequential reading (for scans of large tables): DbfCursor (dbfcursor.h)
// reads the table file in blocks and hands out the raw bytes of each record;
// Fields() gives the layout (offset and size of each field in the record) and
// the decoders of dbflayout.h turn field bytes into numbers, dates and text
// without allocating per field. ReadMemo() reads a memo field of such a
// record; DecodeField() gives any field as a Variant.
//
// Writing for the database layer: GoToRecord(i) then Edit, SetFieldValue...,
// Update rewrites record i in place; AddNew, SetFieldValue..., Update appends
// (record, end mark, then header date and count; a failed write restores the
// file as it was before that record); GoToRecord(i) then Delete marks it. Each
// Update reaches the disk before it returns (no write cache); memo data are
// written by SetFieldValue itself.
#pragma once

#include "platform/dbf/dbflayout.h"
#include "platform/dbf/dbfmemo.h"
#include "platform/sys/variant.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <cstdint>
#include <vector>

namespace kalvor {

class DbfCursor;

class clsDBF {
public:
    static constexpr int xDBFType_dBASE_III = 131;
    static constexpr int xDBFType_dBASE_IV_V = 139;
    static constexpr int xDBFType_FoxPro2x = 245;
    static constexpr int xDBFType_FoxPro30 = 48;
    static constexpr int xDBFType_ImpExpSpec = 119;
    static constexpr int xDBFCharsetDOS866 = 1;
    static constexpr int xDBFCharsetUkrStandard = 2;
    static constexpr int xDBFCharsetANSI = 3;

    clsDBF();
    ~clsDBF();
    clsDBF(const clsDBF&) = delete;
    clsDBF& operator=(const clsDBF&) = delete;

    // Silent instances show no boxes (see above).
    void SetSilent(bool silent) { m_silent = silent; }
    bool Silent() const { return m_silent; }

    // --- opening, structure, navigation ---
    bool OpenFile(const QString& strFilePath, int lngCharsetForString = 0, bool fReadOnly = false);
    std::uint8_t GetFileType(QString& strRetTypeName) const;
    std::uint8_t GetFileType() const;
    int GetCharSet() const { return m_charset; }
    QString GetFieldName(int lngFieldNum, std::uint8_t& bytRetType, std::uint8_t& bytRetFlags) const;
    QString GetFieldName(int lngFieldNum) const;
    std::uint8_t GetFieldTypeOriginal(const Variant& vIndex);
    int GetFieldTypeForDAO(const Variant& vIndex);
    int GetFieldTypeForADO(const Variant& vIndex);
    int GetFieldSize(const Variant& vIndex);
    int GetFieldDecPlaces(const Variant& vIndex);
    bool GetFieldIsBinary(const Variant& vIndex);
    int FieldsCount() const { return int(m_fields.size()); }
    std::int64_t RecordCount(bool fIncludeDeleted = false);
    std::int64_t AbsolutePosition() const { return m_cursor; }
    bool RecordIsDeleted() const;
    bool MoveFirst(bool fIncludeDeleted = false);
    bool MoveNext(bool fIncludeDeleted = false);
    bool MovePrev(bool fIncludeDeleted = false);
    bool MoveLast(bool fIncludeDeleted = false);
    void GoToRecord(std::int64_t lngIndex);
    bool NoRecord() const { return m_cursor < 0 || m_cursor >= m_recordCount; }
    bool FindFirst(const Variant& vField, const Variant& vFindValue, bool fNotEqv = false,
                   bool fIncludeDeleted = false);
    bool FindNext(const Variant& vField, const Variant& vFindValue, bool fNotEqv = false,
                  bool fIncludeDeleted = false);

    // --- field values and memo data ---
    // fBinary: in, asks for the raw bytes of a non-memo field; out, True for
    // binary fields and binary memo blocks. A chunk size above 0 reads a memo
    // part by part (Null after the last part).
    Variant GetFieldValue(const Variant& vIndex, bool& fBinary, int lngMemoChunkSize = 0,
                          bool fNullIfNotFoundField = false);
    Variant GetFieldValue(const Variant& vIndex);
    void SetFieldValue(const Variant& vIndex, bool fWriteMemoChunkMode, const Variant& vValue);
    void SetFieldValue(const Variant& vIndex, const Variant& vValue) { SetFieldValue(vIndex, false, vValue); }
    std::int64_t GetMemoDataSize(const Variant& vIndex);
    static Variant MyNZ(const Variant& vValue, const Variant& vDefValue = Variant());

    // --- creating, editing, compacting ---
    bool CreateNewFile(const QString& strFilePath, int lngFileType, int lngCharsetForString = 0,
                       bool fOverwriteExists = false);
    bool SaveNewFile();
    int CreateField(const QString& strFieldName, int intTypeDAO, const Variant& varTypeOriginal,
                    int lngFieldSize = 0, int intDecPlaces = -1, bool fBynaryData = false,
                    bool fNotCheckTextSize = false);
    int CreateFieldFromADO(const QString& strFieldName, int intTypeADO, int lngFieldSize = 0,
                           int intDecPlaces = -1, bool fBynaryData = false,
                           bool fNotCheckTextSize = false);
    void ChangeFieldName(const Variant& vIndex, bool fNoSave, const QString& strNewFieldName);
    void Edit();
    void AddNew();
    void Update();
    void Delete();
    void UnDelete();
    // Both paths receive the paths actually used; returns the removed records.
    int CompactDBF(QString& strFilePath, QString& strNewFilePath);
    int CompactDBF();
    void CloseFile();
    // Appends to a table no one else reads meanwhile (an export filling a
    // new file): records gather in memory and reach the file in large writes,
    // at FlushAppends, CloseFile or when buffering is turned off; moving,
    // counting and deleting flush first.
    void SetAppendBuffering(bool on);
    bool FlushAppends();
    // Whole records, for a writer that fills many (an export): a copy of
    // BlankRecord (the record AddNew starts from) gets its values through
    // EncodeField, which writes a value into the record's bytes and memo data
    // to the memo file as SetFieldValue does and reports a refusal as it does
    // (false); AppendRecord then adds it as Update adds a new record.
    QByteArray BlankRecord() const;
    bool EncodeField(int field, char* record, const Variant& value);
    void AppendRecord(const char* record);
    VbDate LastDateUpdate() const;
    void SetLastDateUpdate(VbDate NewDate);

    // --- errors and text ---
    QString ErrorDescription() const { return m_error; }
    void ErrorClear() { m_error.clear(); }
    static int SpellIiCcLangInString(QString& strTEXT, bool fCheckIi, bool fCheckCc);

    // --- for fast readers and the database layer ---
    const std::vector<dbf::DbfField>& Fields() const { return m_fields; }
    // Field number by name (ignoring case), -1 when missing; no message.
    int FieldIndex(const QString& name) const;
    bool IsOpen() const { return m_table.isOpen(); }
    bool IsReadOnly() const { return m_readOnly; }
    std::uint8_t TypeByte() const { return m_header[0]; }
    int HeaderLength() const { return m_headerLength; }
    int RecordLength() const { return m_recordLength; }
    // The decoded value of a non-memo field of a record's bytes (memo fields: ReadMemo).
    Variant DecodeField(int field, const char* record) const;
    // The whole memo of a memo field of a record's bytes; Null for none. With
    // asStored, memo text keeps its trailing blanks (as database links read it).
    Variant ReadMemo(int field, const char* record, bool asStored = false);
    // The file path as the host sees it.
    QString HostPath() const { return m_hostPath; }

private:
    friend class DbfCursor;

    // Reporting.
    void box(const QString& text, int style, const QString& title = {}, bool recorded = false);
    int ask(const QString& text, int style, const QString& title = {});
    void addError(const QString& text);
    void readOnlyRefusal();

    // Structure.
    bool checkStructure(bool lookForMemo);
    int findField(const Variant& vIndex, bool silent);
    void resetState();
    std::int64_t recordOffset(std::int64_t index) const
    {
        return std::int64_t(m_headerLength) + index * std::int64_t(m_recordLength);
    }
    void loadRecord();
    bool move(int step, bool fIncludeDeleted);
    bool findFrom(bool first, const Variant& vField, const Variant& vFindValue, bool fNotEqv,
                  bool fIncludeDeleted);
    void endEdit();
    std::int64_t lastRecordInFile() const;

    // Values.
    const QByteArray* valueBuffer() const;
    Variant fieldValue(const dbf::DbfField& f, const char* bytes, bool& fBinary, int chunk);
    Variant memoValue(const dbf::DbfField& f, const char* bytes, bool& fBinary, int chunk,
                      bool sizeOnly, std::int64_t* size, bool keepBlanks = false);
    QString setValue(const dbf::DbfField& f, char* bytes, bool chunkMode, const Variant& v);
    void reportValue(int field, const QString& error);

    // Creating.
    bool acceptName(const QString& name);
    void putName(QByteArray& descriptor, const QString& name) const;
    int addField(const QString& name, char letter, int size, int decimals, bool binary);
    int createNumeric(const QString& name, int t, int n, int d);
    int createMemo(const QString& name, bool binary);
    bool writeHeaderFields();
    bool hasMemoField() const;
    void writeHeaderDate(const QDate& date);
    void markRecord(bool deleted);
    bool mayAppend(); // fields made, not read-only
    void queueAppend(const char* record);
    QString memoPathFor(const QString& tablePath) const;
    // The record count the file's header holds now (another writer may
    // have moved it on).
    std::int64_t countInFile() const;

    bool m_silent = false;
    QString m_error;

    // The table.
    QByteArray m_header = QByteArray(32, '\0'); // TableHeader
    QList<QByteArray> m_descriptors;           // FieldDescriptors
    std::vector<dbf::DbfField> m_fields;        // FieldInfo
    dbf::FileIo m_table;
    dbf::MemoFile m_memo;
    int m_charset = dbf::CharsetDos866;
    int m_headerLength = 0;
    std::int64_t m_recordLength = 0;
    std::int64_t m_recordCount = 0;
    std::int64_t m_cursor = 0;
    QByteArray m_recordBuffer; // RecordBuffer
    QByteArray m_editBuffer;   // EditBuffer
    int m_editState = 0;       // EditState: 0 none, 1 editing, 2 appending
    QString m_path;            // as given
    QString m_hostPath;        // as the host sees it
    QString m_folder;          // the table's folder, ending with "\"
    QString m_memoPath;        // memo file name of a new table
    bool m_isNewTable = false; // IsNewTable
    bool m_readOnly = false;
    std::uint64_t m_generation = 0; // grows with every write, for cursors
    bool m_appendBuffering = false;
    QByteArray m_pendingAppends;    // buffered records, in order
    std::int64_t m_pendingCount = 0;
};

} // namespace kalvor
