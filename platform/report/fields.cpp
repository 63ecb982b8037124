/*
 * Holds a row as parallel lists of names and values, with a hash of lower-cased names giving the
 * position in both.
 */
#include "platform/report/fields.h"

namespace kalvor::report {

int Fields::indexOf(const QString& name) const
{
    return m_index.value(name.toLower(), -1);
}

int Fields::add(const QString& name)
{
    const int found = indexOf(name);
    if (found >= 0) return found;
    // Keeps the spelling of the first add; only the hash key is lower-cased.
    m_names.append(name);
    m_values.append(Variant());
    m_index.insert(name.toLower(), int(m_names.size() - 1));
    return int(m_names.size() - 1);
}

void Fields::clear()
{
    m_names.clear();
    m_index.clear();
    m_values.clear();
}

Variant Fields::value(const QString& name) const
{
    const int i = indexOf(name);
    return i < 0 ? Variant() : m_values[i];
}

} // namespace kalvor::report
