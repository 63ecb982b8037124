/*
 * Keeps buttons and separators in one list whose order gives them their positions, so a position
 * is the list index plus one. The adders append and answer the new count. The other methods find a
 * button through Button(), which turns an unusable position into nullptr, so a wrong one does
 * nothing.
 */
#include "platform/ui/toolbar.h"

#include <QAction>
#include <QToolButton>

namespace kalvor::ui {

ToolBar::ToolBar(QWidget* parent) : QToolBar(parent)
{
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(20, 20));
}

int ToolBar::AddButton(const QString& caption, const QString& tip, const QIcon& icon)
{
    QAction* a = addAction(icon, caption);
    // Without a tip the caption serves, less its access-key mark: "&Export" gives "Export".
    a->setToolTip(tip.isEmpty() ? QString(caption).remove(u'&') : tip);
    m_actions.append(a);
    // Counted after the append, so the first entry gets 1; the lambda keeps its own copy.
    const int position = ButtonCount();
    connect(a, &QAction::triggered, this, [this, position] { Q_EMIT ButtonClick(position); });
    return position;
}

int ToolBar::AddSeparator()
{
    m_actions.append(addSeparator());
    return ButtonCount();
}

void ToolBar::AddListButtons()
{
    AddButton(QStringLiteral("&Imprima"), QStringLiteral("Listare / Vizualizare raport"));
    AddButton(QStringLiteral("&Export"), QStringLiteral("Exporta datele"));
}

QAction* ToolBar::Button(int position) const
{
    // value() answers nullptr outside the list, so position 0 (index -1) needs no test.
    QAction* a = m_actions.value(position - 1);
    return a && !a->isSeparator() ? a : nullptr;
}

bool ToolBar::ButtonEnabled(int position) const
{
    const QAction* a = Button(position);
    return a && a->isEnabled();
}

void ToolBar::SetButtonEnabled(int position, bool enabled)
{
    if (QAction* a = Button(position)) a->setEnabled(enabled);
}

void ToolBar::SetButtonPressed(int position, bool pressed)
{
    if (QAction* a = Button(position)) {
        // Must come first: setChecked() does nothing on an action that is not checkable.
        a->setCheckable(true);
        a->setChecked(pressed);
    }
}

void ToolBar::Click(int position)
{
    if (QAction* a = Button(position); a && a->isEnabled()) a->trigger();
}

void ToolBar::SetButtonMenu(int position, QMenu* menu)
{
    QAction* a = Button(position);
    auto* button = a ? qobject_cast<QToolButton*>(widgetForAction(a)) : nullptr;
    if (!button) return;
    button->setMenu(menu);
    button->setPopupMode(QToolButton::MenuButtonPopup);
}

} // namespace kalvor::ui
