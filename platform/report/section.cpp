#include "platform/report/section.h"

namespace kalvor::report {

Control& Section::add(Control control)
{
    m_controls.push_back(std::move(control));
    return m_controls.back();
}

void Section::addControls(std::initializer_list<ControlRow> rows, const QFont& defaultFont)
{
    for (const ControlRow& row : rows)
        add(Control::fromRow(row, defaultFont));
}

Control* Section::find(const QString& name)
{
    for (Control& c : m_controls) {
        if (c.name.compare(name, Qt::CaseInsensitive) == 0) return &c;
    }
    return nullptr;
}

} // namespace kalvor::report
