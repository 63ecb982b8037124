#include "platform/report/rowsource.h"

namespace kalvor::report {

int RowSource::indexOf(const QString& name) const
{
    const int n = fieldCount();
    for (int i = 0; i < n; ++i) {
        if (fieldName(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

Variant RowSource::value(const QString& name) const
{
    const int i = indexOf(name);
    return i < 0 ? Variant() : value(i);
}

MemoryRowSource::MemoryRowSource(QStringList names, QList<QList<Variant>> rows)
    : m_names(std::move(names)), m_rows(std::move(rows))
{
}

void MemoryRowSource::addRow(QList<Variant> row)
{
    m_rows.append(std::move(row));
}

void MemoryRowSource::moveNext()
{
    if (m_pos < m_rows.size()) ++m_pos;
}

Variant MemoryRowSource::value(int index) const
{
    if (eof()) return {};
    return m_rows[m_pos].value(index);
}

} // namespace kalvor::report
