// The bands of a report: report and page header and footer, a header and a
// footer for each group, and the detail printed once per row. A section holds
// its controls and the two events the report's code hooks to it.
#pragma once

#include "platform/report/control.h"

#include <QFont>
#include <QString>

#include <deque>
#include <functional>
#include <initializer_list>

namespace kalvor::report {

class Fields;

enum class SectionKind {
    ReportHeader,
    PageHeader,
    GroupHeader,
    Detail,
    GroupFooter,
    PageFooter,
    ReportFooter
};

enum NewPage : int { NoNewPage = 0, NewPageBefore = 1, NewPageAfter = 2, NewPageBeforeAfter = 3 };

class Section {
public:
    Section(SectionKind kind, QString name) : m_kind(kind), m_name(std::move(name)) {}
    Section(const Section&) = delete;
    Section& operator=(const Section&) = delete;

    SectionKind kind() const { return m_kind; }
    const QString& name() const { return m_name; }

    int height = 0;          // twips; can-grow controls may make an occurrence taller
    bool visible = true;     // false prints nothing (an event may set it for one occurrence)
    int newPage = NoNewPage; // page breaks around the section (not for page header and footer)
    QColor backColor = Qt::transparent;

    // Raised in this order for every occurrence, with bound fields and
    // summaries already in the controls' values, before the occurrence is
    // laid out: either may change values, texts, colours, sizes and the
    // visibility of controls or of the section itself.
    std::function<void(Section&)> onFormat;
    std::function<void(Section&)> onBeforePrint;

    Control& add(Control control);
    // Adds a table of controls with the given default font.
    void addControls(std::initializer_list<ControlRow> rows, const QFont& defaultFont);

    // nullptr when the section has no control of that name.
    Control* find(const QString& name);
    std::deque<Control>& controls() { return m_controls; }
    const std::deque<Control>& controls() const { return m_controls; }

private:
    SectionKind m_kind;
    QString m_name;
    std::deque<Control> m_controls; // stable addresses: reports keep references
};

enum class KeepTogether {
    None,
    FirstDetail, // the header moves to the next page with its first detail row
    All, // the whole group moves to a new page when it does not fit (and a page can hold it)
};

// A group: a new instance starts whenever its key changes from the previous
// row's (or an outer group starts again).
class Group {
public:
    using KeyFunction = std::function<Variant(const Fields&)>;

    Group(const QString& name, KeyFunction key)
        : header(SectionKind::GroupHeader, name),
          footer(SectionKind::GroupFooter, name + QStringLiteral("_Footer")), m_key(std::move(key))
    {
    }

    const QString& name() const { return header.name(); }
    Variant key(const Fields& fields) const { return m_key(fields); }

    Section header;
    Section footer;
    KeepTogether keepTogether = KeepTogether::None;
    bool repeat = false; // the header is printed again atop each page the group continues on
    bool restartPageNumbers =
        false; // {PageNumber} and {PageCount} count the pages of each instance

private:
    KeyFunction m_key;
};

} // namespace kalvor::report
