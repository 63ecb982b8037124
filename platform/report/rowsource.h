// Where a bound report takes its rows from. The opening form hands the report
// a row source; every run of the report moves it to its first row and reads
// forward to the end, so a report shown again prints all its rows again. The
// database layer's recordset reaches reports through an adapter of this
// interface; MemoryRowSource serves tests and reports that build their rows
// in code.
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

    virtual void moveFirst() = 0;
    virtual void moveNext() = 0;
    // True once the source stands past its last row (at once when it has none).
    virtual bool eof() const = 0;

    // Between two slices of a layout the report lets go of its rows, and
    // takes them up again where it stood (a source that lends a window's
    // list gives it back meanwhile).
    virtual void pause() {}
    virtual void resume() {}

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
    int rowCount() const { return int(m_rows.size()); }

    int fieldCount() const override { return int(m_names.size()); }
    QString fieldName(int index) const override { return m_names.value(index); }
    void moveFirst() override { m_pos = 0; }
    void moveNext() override;
    bool eof() const override { return m_pos >= m_rows.size(); }
    Variant value(int index) const override;
    using RowSource::value;

private:
    QStringList m_names;
    QList<QList<Variant>> m_rows;
    qsizetype m_pos = 0;
};

} // namespace kalvor::report
