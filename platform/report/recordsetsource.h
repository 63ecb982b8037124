// A recordset of the database layer as the row source of a report: the
// report reads the very recordset the opening window's data control holds,
// from its first record to its end. The list is only lent: between two
// slices of the layout and once the report has read its last row, the
// recordset stands again on the record that was current when the report
// began (the first, when that one is gone), so the window's next action
// finds the row it shows. The window hears nothing of the report's own
// moves: its grid neither follows nor scrolls, so a click lands on the row
// the user saw, and its panel is not filled for every row printed. A grid's
// subtotal and TOTAL rows are not in the recordset, so a report never prints
// them.
#pragma once

#include "platform/db/recordset.h"
#include "platform/report/rowsource.h"

#include <QByteArray>

namespace kalvor::report
{

class RecordsetSource : public RowSource
{
public:
    explicit RecordsetSource(db::Recordset recordset) : m_rs(std::move(recordset)) {}
    ~RecordsetSource() override;

    const db::Recordset& recordset() const { return m_rs; }

    int fieldCount() const override;
    QString fieldName(int index) const override;
    void moveFirst() override;
    void moveNext() override;
    bool eof() const override;
    Variant value(int index) const override;
    Variant value(const QString& name) const override;
    void pause() override;
    void resume() override;

private:
    enum class State { Idle, Reading, Paused, Ended };

    void lend();
    void end();
    void giveBack();
    QByteArray currentBookmark() const;

    db::Recordset m_rs;
    State m_state = State::Idle;
    QByteArray m_home;   // the window's record when the report began
    QByteArray m_paused; // the report's record while paused
};

} // namespace kalvor::report
