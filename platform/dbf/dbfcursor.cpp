// Block-wise sequential reading of a table.
#include "platform/dbf/dbfcursor.h"

namespace kalvor {

namespace {
// Walks the records in file order from a buffered block of about 1 MiB. next steps the index and
// calls fill when it leaves the block or the table's generation differs from the one noted at the
// last fill. record points into that block, so a refill makes earlier pointers invalid.
constexpr std::int64_t kBlockBytes = 1 << 20;
}

DbfCursor::DbfCursor(const clsDBF& table, bool includeDeleted)
    : m_table(table), m_includeDeleted(includeDeleted)
{
}

bool DbfCursor::fill(std::int64_t from)
{
    const std::int64_t length = m_table.m_recordLength;
    const std::int64_t count = m_table.m_recordCount;
    m_generation = m_table.m_generation;
    m_blockFirst = from;
    m_blockCount = 0;
    if (!m_table.m_table.isOpen() || length <= 0 || from >= count) return false;
    const std::int64_t perBlock = std::max<std::int64_t>(1, kBlockBytes / length);
    m_blockCount = std::min(perBlock, count - from);
    m_block.resize(m_blockCount * length);
    const std::int64_t got = m_table.m_table.readAt(m_table.recordOffset(from), m_block.data(), m_block.size());
    if (got <= 0 && !m_includeDeleted) {
        // Past the end of the file: every record left reads as deleted.
        m_blockCount = 0;
        return false;
    }
    return true;
}

void DbfCursor::seek(std::int64_t index)
{
    m_index = index - 1;
    m_record = nullptr;
    // An empty block fails the range test in next, which forces a fresh read at the new index.
    m_blockCount = 0;
}

bool DbfCursor::next()
{
    const std::int64_t length = m_table.m_recordLength;
    for (;;) {
        const std::int64_t i = m_index + 1;
        if (m_generation != m_table.m_generation || i < m_blockFirst || i >= m_blockFirst + m_blockCount) {
            if (!fill(i)) {
                // Parks the index at the record count or beyond, so further calls fail too: with
                // 10 records it becomes 10 and the next try asks for 11.
                m_index = std::max(i - 1, m_table.m_recordCount);
                m_record = nullptr;
                return false;
            }
        }
        m_index = i;
        m_record = m_block.constData() + (i - m_blockFirst) * length;
        if (m_includeDeleted || m_record[0] == ' ') return true;
    }
}

} // namespace kalvor
