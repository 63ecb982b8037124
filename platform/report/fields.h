// The report's fields: the values of the row being printed, by name. A bound
// report copies them from its row source at every fetch; calculated fields,
// added when the data is initialised, are set by the report's own code, and
// an unbound report sets all of them itself.
#pragma once

#include "platform/sys/variant.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace kalvor::report {

class Fields {
public:
    int count() const { return int(m_names.size()); }
    QString name(int index) const { return m_names.value(index); }
    // Letter case aside; -1 when missing.
    int indexOf(const QString& name) const;

    // Adds a field (a no-op for an existing name) and answers its index.
    int add(const QString& name);
    void clear();

    const Variant& value(int index) const { return m_values[index]; }
    // Empty for an unknown name.
    Variant value(const QString& name) const;
    Variant operator[](const QString& name) const { return value(name); }

    void set(int index, const Variant& v) { m_values[index] = v; }
    // Adds the field when missing.
    void set(const QString& name, const Variant& v) { m_values[add(name)] = v; }

    // The whole row, to keep the previous one while groups close.
    const QList<Variant>& values() const { return m_values; }
    void setValues(const QList<Variant>& values) { m_values = values; }

private:
    QStringList m_names;
    QHash<QString, int> m_index; // lower-case name -> index
    QList<Variant> m_values;
};

} // namespace kalvor::report
