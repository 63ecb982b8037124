// Writing the billing system's tables: dBase files as its FoxPro 2.x writes
// them (DOS 866 text). The engine (clsDBF) makes each file and its field
// descriptors; the records of a large table are then laid out with the
// engine's field layout in memory and appended in big blocks, with the record
// count and the last-update date written into the header once at the end.
//
//   DbfTable t(folder + "\\Rulaj.dbf", {{"CODPART", 'N', 7}, {"DATA_DOC", 'D'}, ...}, stamp);
//   t.number(5000001).date(d)...; t.endRecord();   // values in field order
//   t.close();
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace kalvor::demo {

struct DbfColumn {
    const char* name;
    char type;        // 'C', 'N', 'D', 'L'
    int size = 0;     // C and N; D is 8 and L is 1
    int decimals = 0; // N
};

class DbfTable {
public:
    // windowsPath: the table file (its folder must exist); stamp: the header's
    // last-update date.
    DbfTable(const QString& windowsPath, std::initializer_list<DbfColumn> columns, QDate stamp);
    DbfTable(const QString& windowsPath, const std::vector<DbfColumn>& columns, QDate stamp);
    ~DbfTable();
    DbfTable(const DbfTable&) = delete;
    DbfTable& operator=(const DbfTable&) = delete;

    // The next field of the current record. A blank (null) leaves the field
    // as a new record has it: spaces, and F for a logical field.
    DbfTable& text(const QString& value);
    DbfTable& number(double value);
    DbfTable& date(QDate value); // an invalid date is a blank date
    DbfTable& logical(bool value);
    DbfTable& blank();
    void endRecord();

    // Writes what is left and the header; also done by the destructor.
    void close();
    std::int64_t records() const { return m_count; }

private:
    void open(const QString& windowsPath, const std::vector<DbfColumn>& columns);
    char* field(int& size);
    void flush();

    struct Field {
        char type;
        int offset, size, decimals;
    };
    std::vector<Field> m_fields;
    QString m_hostPath;
    QDate m_stamp;
    int m_headerLength = 0;
    int m_recordLength = 0;
    int m_next = 0; // field of the current record
    QByteArray m_record;
    QByteArray m_buffer;
    std::int64_t m_count = 0;
    std::int64_t m_written = 0; // records already on disk
    int m_fd = -1;
};

} // namespace kalvor::demo
