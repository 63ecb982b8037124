/*
 * Edits a time of day as masked text and gives it out as seconds since midnight. The text is the
 * only state: Value parses it on demand, SetValue and Spin write it back, and a text change emits
 * ValueChanged whether it was typed or set by code.
 */
#include "platform/ui/timeedit.h"

#include <QKeyEvent>
#include <QRegularExpression>
#include <QWheelEvent>

namespace kalvor::ui {

namespace {
constexpr int kDay = 24 * 3600;
}

int TimeStepAt(int caret)
{
    if (caret <= 2) return 3600;
    if (caret <= 5) return 60;
    return 1;
}

TimeEdit::TimeEdit(QWidget* parent) : QLineEdit(parent)
{
    setInputMask(QStringLiteral("99:99;_"));
    setText(QString());
    connect(this, &QLineEdit::textChanged, this, [this] { Q_EMIT ValueChanged(Value()); });
}

int TimeEdit::Value() const
{
    static const QRegularExpression whole(QStringLiteral("^(\\d\\d):(\\d\\d)$"));
    // displayText keeps the "_" blanks, so a half typed time fails the match.
    const QRegularExpressionMatch m = whole.match(displayText());
    if (!m.hasMatch()) return kEmpty;
    const int h = m.captured(1).toInt(), min = m.captured(2).toInt();
    // The mask accepts any digits, "29:75" too, so the range is checked here.
    if (h > 23 || min > 59) return kEmpty;
    return h * 3600 + min * 60;
}

void TimeEdit::SetValue(int seconds)
{
    if (seconds < 0) {
        setText(QString());
        return;
    }
    seconds %= kDay;
    auto two = [](int n) { return QString::number(n).rightJustified(2, u'0'); };
    setText(two(seconds / 3600) + u':' + two(seconds / 60 % 60));
}

void TimeEdit::SetText(const QString& text)
{
    static const QRegularExpression whole(QStringLiteral("^\\d\\d:\\d\\d$"));
    setText(whole.match(text).hasMatch() ? text : QString());
}

void TimeEdit::Spin(bool down)
{
    const int caret = cursorPosition();
    const int step = TimeStepAt(caret);
    const int v = std::max(Value(), 0);
    // The second modulo keeps the result positive: an hour down from 00:00 gives -3600, then
    // 82800, which is 23:00.
    SetValue(((v + (down ? -step : step)) % kDay + kDay) % kDay);
    // setText moves the caret to the end; putting it back lets repeated steps change the same
    // part.
    setCursorPosition(caret);
}

void TimeEdit::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) {
        Spin(e->key() == Qt::Key_Down);
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void TimeEdit::wheelEvent(QWheelEvent* e)
{
    const int dy = e->angleDelta().y();
    if (dy == 0) return QLineEdit::wheelEvent(e);
    Spin(dy < 0);
    e->accept();
}

} // namespace kalvor::ui
