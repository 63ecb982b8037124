// The controls a report places in its sections, in twips (1440 per inch) from
// the section's top left corner. A report declares them as a table, one
// ControlRow per control, and adjusts the rest (colours, borders, can-grow,
// summaries) in code; its events change values, texts, colours and
// visibility while the report runs.
#pragma once

#include "platform/sys/variant.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

namespace kalvor::report {

inline constexpr int TwipsPerInch = 1440;
inline constexpr int TwipsPerPoint = 20;

enum class ControlKind {
    Label,    // fixed text; may hold {PageNumber} and {PageCount}
    TextBox,  // a value: bound to a field, a summary, or set by code; shown through its format
    CheckBox, // a box ticked when the value is true, with its text beside it
    Picture,  // an image from a file or from memory
    Line,     // from (left, top) to (left + width, top + height)
    Box,      // a rectangle: border and back colour
};

enum class Align { Left, Center, Right };

enum BorderSide : int {
    NoSides = 0,
    LeftSide = 1,
    TopSide = 2,
    RightSide = 4,
    BottomSide = 8,
    AllSides = 15
};

struct Border {
    int sides = NoSides;
    double width = 0.5; // points
    QColor color = Qt::black;
    bool shadow = false; // a dark edge below and to the right of the sides drawn
};

enum class PictureSizing {
    Zoom,    // as large as fits, keeping the proportions, centred
    Stretch, // filling the control
    Clip,    // natural size at 96 dpi from the top left, cut at the edges
};

enum class SummaryFunc { None, Sum, Count };

// What a summary adds up and when it starts again. A summary holds the total
// of the rows so far within its scope, the current row included: in the
// scope's footer that is the scope's total, in the detail a running total.
enum class SummaryScope {
    Report, // never restarts
    Group,  // restarts when the named group starts again
    Page,   // restarts on every page
};

struct Summary {
    SummaryFunc func = SummaryFunc::None;
    SummaryScope scope = SummaryScope::Report;
    QString group; // the group's name, for SummaryScope::Group
};

// One row of a report's control table.
struct ControlRow {
    const char* name;
    ControlKind kind;
    int left, top, width, height;
    const char* font = "";   // "Arial 9 B I U"; empty: the report's default font
    const char* source = ""; // label: caption; text and check box: field; picture: file
    const char* format = "";
    Align align = Align::Left;
};

// One row of a report's summary table: the control (a text box bound to the
// field it adds up; unbound, Count counts rows) and how it sums.
struct SummaryRow {
    const char* control;
    SummaryFunc func;
    SummaryScope scope;
    const char* group = "";
};

struct Control {
    QString name;
    ControlKind kind = ControlKind::Label;
    int left = 0, top = 0, width = 0, height = 0;
    QFont font;
    QString text;   // label and check box caption; picture file name
    QString field;  // bound field of a text or check box
    QString format; // format string of a text box's value
    Align align = Align::Left;
    QColor foreColor = Qt::black; // text, line and box outline
    QColor backColor = Qt::transparent;
    Border border;
    bool canGrow = false;  // wraps words and grows the section to fit them
    // Stretches down to the section's bottom once can-grow controls have
    // made it taller, so that the cells of a row stay as tall as each other.
    bool takeSectionHeight = false;
    bool wordWrap = false; // wraps words inside the fixed height
    bool middle = false;   // a single line centred between top and bottom
    bool visible = true;
    Variant value; // text and check box; the bound field's value while the report runs
    QImage picture;
    PictureSizing sizing = PictureSizing::Zoom;
    double lineWidth = 1.0; // points, for lines and boxes
    Summary summary;

    // The text the control prints now (a text box's formatted value).
    QString displayText() const;
    // A check box's state: its value is true, or a non-zero number.
    bool checked() const;

    static Control fromRow(const ControlRow& row, const QFont& defaultFont);
};

// "Arial 9", "Times New Roman 10 B I": the family, the size in points and the
// style letters B (bold), I (italic), U (underline). Missing parts come from
// `base`.
QFont ParseFont(const QString& text, const QFont& base);

} // namespace kalvor::report
