// DbfCursor: a fast sequential reader over an open clsDBF table. It reads the
// table file in blocks of many records and hands out each record's raw bytes;
// the caller decodes only the fields it needs with the decoders of
// dbflayout.h (offsets and sizes from clsDBF::Fields()).
//
//   DbfCursor cur(table);              // live records only
//   while (cur.next()) {
//       const char* rec = cur.record();
//       const DbfField& f = table.Fields()[2];
//       double v;
//       if (dbf::DecodeNumber(rec + f.offset, f.size, v)) ...
//   }
//
// The cursor does not move the table's own cursor. It sees the records that
// exist when a block is read; after any write through the table (Update,
// Delete, ...) it reads its block again at the next step, so it never hands
// out stale bytes.
#pragma once

#include "platform/dbf/clsDBF.h"

#include <QByteArray>

#include <cstdint>

namespace kalvor {

class DbfCursor {
public:
    explicit DbfCursor(const clsDBF& table, bool includeDeleted = false);

    // Steps to the next record; false at the end.
    bool next();
    // Places the cursor so that next() yields record index (or the first
    // live one after it).
    void seek(std::int64_t index);
    std::int64_t index() const { return m_index; }
    const char* record() const { return m_record; }
    bool isDeleted() const { return m_record && m_record[0] != ' '; }
    int recordLength() const { return int(m_table.m_recordLength); }

private:
    bool fill(std::int64_t from);

    const clsDBF& m_table;
    bool m_includeDeleted;
    QByteArray m_block;
    std::int64_t m_blockFirst = 0, m_blockCount = 0;
    std::int64_t m_index = -1;
    const char* m_record = nullptr;
    std::uint64_t m_generation = 0;
};

} // namespace kalvor
