// Where a bound report takes its rows from. The opening form hands the report
// a row source positioned on the first row it wants printed; the report reads
// forward to the end. The database layer's recordset reaches reports through
// an adapter of this interface; MemoryRowSource serves tests and reports that
// build their rows in code.
#pragma once

#include "platform/sys/variant.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kalvor::report {

class RowSource {
public:
    virtual ~RowSource() = default;

    virtual int fieldCount() const = 0;
    virtual QString fieldName(int index) const = 0;

    // True once the source stands past its last row (at once when it has none).
    virtual bool eof() const = 0;
    virtual void moveNext() = 0;

    // The current row's value; valid while !eof().
    virtual Variant value(int index) const = 0;
    // By name, without regard to letter case; Empty for an unknown name.
    virtual Variant value(const QString& name) const;

    // The index of a field, letter case aside; -1 when missing.
    int indexOf(const QString& name) const;
};

class MemoryRowSource : public RowSource {
public:
    explicit MemoryRowSource(QStringList names, QList<QList<Variant>> rows = {});

    void addRow(QList<Variant> row);
    void moveFirst() { m_pos = 0; }
    int rowCount() const { return int(m_rows.size()); }

    int fieldCount() const override { return int(m_names.size()); }
    QString fieldName(int index) const override { return m_names.value(index); }
    bool eof() const override { return m_pos >= m_rows.size(); }
    void moveNext() override;
    Variant value(int index) const override;
    using RowSource::value;

private:
    QStringList m_names;
    QList<QList<Variant>> m_rows;
    qsizetype m_pos = 0;
};

} // namespace kalvor::report
