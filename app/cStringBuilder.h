// Builds a long text piece by piece in a buffer that grows in whole chunks,
// so that appending copies only the new piece.
#pragma once

#include <QString>

namespace kalvor {

class cStringBuilder {
public:
    int Length() const { return m_used; }
    int Capacity() const { return int(m_buffer.size()); }
    int ChunkSize() const { return m_chunk; }
    // Raises VbError 6 when the chunk's byte size would overflow 32 bits.
    void setChunkSize(qint64 iChunkSize);

    QString toString() const { return m_buffer.left(m_used); }
    void setTheString(const QString& sThis);

    void Clear();
    void Append(const QString& sThis);
    void AppendByVal(QString sThis) { Append(sThis); }
    void AppendNL(const QString& sThis);
    // Raises VbError 9 for an index past the text.
    void Insert(int iIndex, const QString& sThis);
    void InsertByVal(int iIndex, QString sThis) { Insert(iIndex, sThis); }
    void Remove(int iIndex, int lLen);
    // 1-based position of sToFind from lStartIndex (1 when less than 1), or 0;
    // compare 0 is exact, 1 ignores case.
    int Find(const QString& sToFind, int lStartIndex = 1, int compare = 0) const;
    void HeapMinimize();

private:
    void growTo(qint64 needed);

    QString m_buffer; // its size is the capacity
    int m_used = 0;
    int m_chunk = 8192;
};

} // namespace kalvor
