/*
 * Decides from widgets and press times whether a key may answer a modal window. Typed feeds the
 * runs that KeyAnswers reads through RunStart, and Opens sets the mark HeldFromBefore compares
 * with.
 */
#include "platform/ui/boxrule.h"

#include "platform/ui/eventpump.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>

namespace kalvor::ui
{

bool TakesText(const QWidget* w)
{
    if (const auto* e = qobject_cast<const QLineEdit*>(w)) return !e->isReadOnly();
    if (const auto* e = qobject_cast<const QTextEdit*>(w)) return !e->isReadOnly();
    if (const auto* e = qobject_cast<const QPlainTextEdit*>(w)) return !e->isReadOnly();
    if (const auto* e = qobject_cast<const QAbstractSpinBox*>(w)) return !e->isReadOnly();
    if (const auto* c = qobject_cast<const QComboBox*>(w)) return c->isEditable();
    return false;
}

bool BoxRule::IsBox(const QWidget* window)
{
    if (!window || !window->isModal()) return false;
    const QList<QWidget*> all = window->findChildren<QWidget*>();
    // Children of a window not yet shown are not visible, so until then a modal window counts as a
    // box whatever fields it holds.
    return std::none_of(all.cbegin(), all.cend(), [](const QWidget* w) { return w->isVisible() && TakesText(w); });
}

void BoxRule::Typed(qint64 made) { m_typed.Typed(made); }

qint64 BoxRule::RunStart(qint64 made) const { return m_typed.RunStart(made); }

bool BoxRule::KeyAnswers(qint64 shown, qint64 made, bool autoRepeat) const
{
    if (autoRepeat || shown < 0) return false;
    const qint64 read = shown + kReadingMs;
    // For a box seen at 1000, a key made at 1000 + kReadingMs is still refused if its run began at
    // 999.
    return made >= read && RunStart(made) >= read;
}

void BoxRule::Opens(qint64 at, bool inputHeld)
{
    if (inputHeld) m_openedWhileHeld = at;
}

} // namespace kalvor::ui
