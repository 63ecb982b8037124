#include "platform/report/recordsetsource.h"

namespace kalvor::report
{

int RecordsetSource::fieldCount() const
{
    return m_rs ? m_rs.Fields().Count() : 0;
}

QString RecordsetSource::fieldName(int index) const
{
    if (index < 0 || index >= fieldCount()) return {};
    return m_rs.Fields(index).Name();
}

void RecordsetSource::moveFirst()
{
    if (m_rs && m_rs.RecordCount() > 0) m_rs.MoveFirst();
}

void RecordsetSource::moveNext()
{
    if (!eof()) m_rs.MoveNext();
}

bool RecordsetSource::eof() const
{
    return !m_rs || m_rs.RecordCount() == 0 || m_rs.IsEOF();
}

Variant RecordsetSource::value(int index) const
{
    if (eof() || index < 0 || index >= fieldCount()) return {};
    return m_rs.Fields(index).Value();
}

Variant RecordsetSource::value(const QString& name) const
{
    if (eof()) return {};
    const int i = m_rs.Fields().indexOf(name);
    return i < 0 ? Variant() : m_rs.Fields(i).Value();
}

} // namespace kalvor::report
