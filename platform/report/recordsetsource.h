// A recordset of the database layer as the row source of a report: the
// report reads the very recordset the opening window's data control holds,
// from its first record to its end, and leaves it standing there, as the
// windows expect of a report. A grid's subtotal and TOTAL rows are not in
// the recordset, so a report never prints them.
#pragma once

#include "platform/db/recordset.h"
#include "platform/report/rowsource.h"

namespace kalvor::report
{

class RecordsetSource : public RowSource
{
public:
    explicit RecordsetSource(db::Recordset recordset) : m_rs(std::move(recordset)) {}

    const db::Recordset& recordset() const { return m_rs; }

    int fieldCount() const override;
    QString fieldName(int index) const override;
    void moveFirst() override;
    void moveNext() override;
    bool eof() const override;
    Variant value(int index) const override;
    Variant value(const QString& name) const override;

private:
    db::Recordset m_rs;
};

} // namespace kalvor::report
