/*
 * Turns a declared row into a control and works out what that control shows. fromRow() decodes the
 * row's UTF-8 texts, has ParseFont() lay the written font over the default one, and files the
 * source as a bound field or as fixed text. displayText() and checked() work from the control's
 * current members on each call and store nothing, so changes made while the report runs show at
 * once.
 */
#include "platform/report/control.h"

#include "platform/report/format.h"

#include <QStringList>

namespace kalvor::report {

QString Control::displayText() const
{
    switch (kind) {
    case ControlKind::TextBox: return FormatValue(value, format);
    case ControlKind::Label:
    case ControlKind::CheckBox: return text;
    default: return {};
    }
}

bool Control::checked() const
{
    // Text that is no number converts to 0, so "True" and "-1" tick the box while "0" and "yes" do
    // not.
    if (value.type() == VarType::String) {
        const QString t = value.stringValue().trimmed();
        return t.compare(u"true", Qt::CaseInsensitive) == 0 || (t.toDouble() != 0);
    }
    double n = 0;
    return ToNumber(value, n) && n != 0;
}

Control Control::fromRow(const ControlRow& row, const QFont& defaultFont)
{
    Control c;
    c.name = QString::fromUtf8(row.name);
    c.kind = row.kind;
    c.left = row.left;
    c.top = row.top;
    c.width = row.width;
    c.height = row.height;
    c.font = ParseFont(QString::fromUtf8(row.font), defaultFont);
    const QString source = QString::fromUtf8(row.source);
    // A check box's source is its field, so its caption stays empty here.
    if (row.kind == ControlKind::TextBox || row.kind == ControlKind::CheckBox)
        c.field = source;
    else
        c.text = source;
    c.format = QString::fromUtf8(row.format);
    c.align = row.align;
    return c;
}

QFont ParseFont(const QString& text, const QFont& base)
{
    QFont f = base;
    // Parts are taken from the end, styles first and then the size, so what is left is the family,
    // spaces included.
    QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    bool bold = false, italic = false, underline = false, styled = false;
    while (!parts.isEmpty()) {
        const QString& last = parts.last();
        if (last == u"B")
            bold = true;
        else if (last == u"I")
            italic = true;
        else if (last == u"U")
            underline = true;
        else
            break;
        styled = true;
        parts.removeLast();
    }
    bool isSize = false;
    const double size = parts.isEmpty() ? 0 : parts.last().toDouble(&isSize);
    if (isSize && size > 0) {
        f.setPointSizeF(size);
        parts.removeLast();
    }
    if (!parts.isEmpty()) f.setFamily(parts.join(u' '));
    // Any font text sets all three styles: "Arial 9" is plain even over a bold base. Empty text
    // leaves the base unchanged.
    if (styled || !parts.isEmpty() || isSize) {
        f.setBold(bold);
        f.setItalic(italic);
        f.setUnderline(underline);
    }
    return f;
}

} // namespace kalvor::report
