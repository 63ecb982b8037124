#include "app/cStringBuilder.h"

#include "platform/sys/vberror.h"

#include <limits>

namespace kalvor {
namespace {
[[noreturn]] void raise(int number, const char* text)
{
    throw VbError(number, QString::fromLatin1(text), QStringLiteral("cStringBuilder"));
}
} // namespace

void cStringBuilder::setChunkSize(qint64 iChunkSize)
{
    if (iChunkSize * 2 > std::numeric_limits<qint32>::max() ||
        iChunkSize * 2 < std::numeric_limits<qint32>::min())
        raise(vberr::Overflow, "Overflow");
    // A chunk must be positive for the buffer to grow at all.
    m_chunk = iChunkSize > 0 ? int(iChunkSize) : 1;
}

void cStringBuilder::growTo(qint64 needed)
{
    const qint64 cap = m_buffer.size();
    if (needed <= cap) return;
    const qint64 chunks = (needed - cap + m_chunk - 1) / m_chunk;
    const qint64 newCap = cap + chunks * m_chunk;
    if (newCap * 2 > std::numeric_limits<qint32>::max()) raise(vberr::Overflow, "Overflow");
    m_buffer.append(QString(newCap - cap, u' '));
}

void cStringBuilder::setTheString(const QString& sThis)
{
    if (sThis.isEmpty()) {
        Clear();
        return;
    }
    growTo(sThis.size());
    m_buffer.replace(0, sThis.size(), sThis);
    m_used = int(sThis.size());
}

void cStringBuilder::Clear()
{
    m_buffer.clear();
    m_used = 0;
}

void cStringBuilder::Append(const QString& sThis)
{
    if (sThis.isEmpty()) return;
    growTo(qint64(m_used) + sThis.size());
    m_buffer.replace(m_used, sThis.size(), sThis);
    m_used += int(sThis.size());
}

void cStringBuilder::AppendNL(const QString& sThis)
{
    Append(sThis);
    Append(QStringLiteral("\r\n"));
}

void cStringBuilder::Insert(int iIndex, const QString& sThis)
{
    if (iIndex < 0 || iIndex > m_used) raise(vberr::SubscriptOutOfRange, "Subscript out of range");
    if (iIndex == m_used) {
        Append(sThis);
        return;
    }
    if (sThis.isEmpty()) return;
    growTo(qint64(m_used) + sThis.size());
    const QString tail = m_buffer.mid(iIndex, m_used - iIndex);
    m_buffer.replace(iIndex, sThis.size(), sThis);
    m_buffer.replace(iIndex + sThis.size(), tail.size(), tail);
    m_used += int(sThis.size());
}

void cStringBuilder::Remove(int iIndex, int lLen)
{
    if (iIndex < 0 || lLen < 0 || iIndex > m_used || qint64(iIndex) + lLen > m_used)
        raise(vberr::SubscriptOutOfRange, "Subscript out of range");
    const QString tail = m_buffer.mid(iIndex + lLen, m_used - iIndex - lLen);
    m_buffer.replace(iIndex, tail.size(), tail);
    m_used -= lLen;
}

int cStringBuilder::Find(const QString& sToFind, int lStartIndex, int compare) const
{
    if (lStartIndex < 1) lStartIndex = 1;
    if (sToFind.isEmpty() || lStartIndex > m_used) return 0;
    const QStringView text = QStringView(m_buffer).left(m_used);
    qsizetype at = text.indexOf(sToFind, lStartIndex - 1,
                                compare == 1 ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return at < 0 ? 0 : int(at + 1);
}

void cStringBuilder::HeapMinimize()
{
    qint64 cap = m_buffer.size();
    while (cap - m_used > m_chunk) cap -= m_chunk;
    if (cap != m_buffer.size()) m_buffer.truncate(cap);
}

} // namespace kalvor
