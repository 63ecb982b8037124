// The base of the personnel data-entry forms (employee, leave entry,
// addendum): the toolbar "&Salvare" / "&Reincarc", Enter moving on as Tab
// does, letters typed as capitals, Esc closing without saving, the date
// boxes whose -1 means no date, and optionally the light-yellow colour of the
// box that has the focus.
#pragma once

#include "platform/db/recordset.h"
#include "platform/sys/variant.h"
#include "platform/ui/heldrecord.h"
#include "platform/ui/kalvorform.h"

#include <QSet>

#include <cstdint>

#include <utility>
#include <vector>

class QWidget;

namespace kalvor
{
class VbError;
}

namespace kalvor::ui
{
class DataControl;
class DateEdit;
class ToolBar;
} // namespace kalvor::ui

namespace kalvor::personnel
{

class frmMembri;

class StaffEntryForm : public ui::KalvorForm
{
    Q_OBJECT
public:
    StaffEntryForm(int widthTwips, int heightTwips);

    ui::ToolBar* ctToolBar1;
    enum Button { btnSalvare = 1, btnReincarc = 2 };

    // The register the form works for (nullptr once it is gone).
    static frmMembri* Register();

protected:
    // The form's own save ("&Salvare" closes the form when it answers true)
    // and reload ("&Reincarc").
    virtual bool Save() = 0;
    virtual void Reload() = 0;
    // Where the focus goes once the form closed by "&Salvare" or Esc.
    virtual void AfterClose() {}

    // Takes what the register handed over, first thing of the load: the mode
    // (EditMode) and the employee (CurrentEmployeeId) are the form's own from
    // then on, whatever other windows set meanwhile. The form holds the
    // employee row the register stands on and the current row of `rows`,
    // the register's list the form's records live in: the one it changes,
    // or shows read-only to a user without the right to change.
    void takeHandedValues(ui::DataControl* (frmMembri::*rows));
    std::int16_t m_mode = 0;
    std::int64_t m_employeeId = 0;
    ui::HeldRecord m_employee;
    ui::HeldRecord m_record;

    // The recordset to save through: the register's list for a new row,
    // else the held record; once the register closed, the form's own
    // cursor. With `onEmployee` the register stands on the held employee
    // again first, listing the employee's records. Raises as
    // HeldRecord::Place does.
    db::Recordset saveTarget(bool onEmployee);
    // A failed save: the pending row dropped, and the box that says so (the
    // record changed or deleted meanwhile has its own).
    void saveFailed(db::Recordset& rs, const VbError& e, const QString& record, const QString& procedure);

    // Makes the form's boxes behave as entry boxes: call once every control
    // exists. Boxes listed in `exempt` keep their letters as typed.
    void prepareBoxes(const QSet<QWidget*>& exempt = {});
    // The light-yellow colour of the box with the focus.
    void setFocusColour(bool on) { m_focusColour = on; }
    // Enter in a two-line box: a line break before the focus moves on
    // (false: the Enter is swallowed).
    void setEnterBreaksLines(bool on) { m_enterBreaks = on; }

    // Each box takes at most as many characters as the text field of `rs`
    // named beside it holds, however the text comes (typed or pasted).
    void limitToFields(const db::Recordset& rs, const std::vector<std::pair<QWidget*, const char*>>& boxes);

    // A date field's value into a box (Null: no date) and back (-1: Null).
    static void ShowDate(ui::DateEdit* box, const Variant& value);
    static Variant DateValue(const ui::DateEdit* box);
    static QString BoxText(const Variant& value);

    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void toolbarClick(int button);

    QSet<QWidget*> m_exempt;
    bool m_focusColour = false;
    bool m_enterBreaks = true;
    bool m_saved = false;
};

} // namespace kalvor::personnel
