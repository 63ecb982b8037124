#include "platform/ui/dateedit.h"

#include "platform/sys/variant.h"

#include <QDate>
#include <QRegularExpression>

namespace kalvor::ui {

int DayNumberOf(int year, int month, int day)
{
    if (!QDate::isValid(year, month, day)) return DateEdit::kEmpty;
    return int(DaysFromCivil(year, month, day));
}

bool CalendarDateOf(int dayNumber, int* year, int* month, int* day)
{
    if (dayNumber < 0) return false;
    const CivilDateTime c = FromVbDate(VbDate{double(dayNumber)});
    *year = c.year;
    *month = c.month;
    *day = c.day;
    return true;
}

DateEdit::DateEdit(QWidget* parent, QChar separator) : QLineEdit(parent), m_separator(separator)
{
    const QString sep = QString(u'\\') + separator;
    setInputMask(QStringLiteral("99") + sep + QStringLiteral("99") + sep +
                 QStringLiteral("9999;_"));
    setText(QString());
    connect(this, &QLineEdit::textEdited, this, &DateEdit::report);
}

QString DateEdit::EmptyMask() const
{
    return QStringLiteral("__") + m_separator + QStringLiteral("__") + m_separator +
           QStringLiteral("____");
}

int DateEdit::Value() const
{
    static const QRegularExpression whole(QStringLiteral("^(\\d\\d).(\\d\\d).(\\d\\d\\d\\d)$"));
    const QRegularExpressionMatch m = whole.match(displayText());
    if (!m.hasMatch()) return kEmpty;
    return DayNumberOf(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

void DateEdit::SetValue(int dayNumber)
{
    int y, m, d;
    if (!CalendarDateOf(dayNumber, &y, &m, &d) || y > 9999) {
        setText(QString());
    } else {
        auto two = [](int n) { return QString::number(n).rightJustified(2, u'0'); };
        setText(two(d) + m_separator + two(m) + m_separator +
                QString::number(y).rightJustified(4, u'0'));
    }
    report();
}

void DateEdit::SetText(const QString& text)
{
    const QString own = QString(text).replace(u'/', m_separator);
    setText(own == EmptyMask() ? QString() : own);
    report();
}

// A new whole date, or the editor emptied, becomes the value to go back to.
void DateEdit::report()
{
    const int v = Value();
    const bool empty = displayText() == EmptyMask();
    if ((v != kEmpty || empty) && v != m_lastValid) {
        m_lastValid = v;
        Q_EMIT ValueChanged(v);
    }
}

} // namespace kalvor::ui
