/*
 * Builds a command's screen tip and status text anew whenever its tooltip or description is set,
 * and announces a new size so that the group showing the command lays out its buttons again.
 */
#include "platform/ui/ribboncontrol.h"

#include "platform/ui/ribbon.h"

namespace kalvor::ui {

RibbonControl::RibbonControl(Ribbon* ribbon, Type type, int id, const QString& caption, QObject* parent)
    : QAction(caption, parent), m_ribbon(ribbon), m_type(type), m_id(id)
{
    setObjectName(QStringLiteral("cmd%1").arg(id));
    updateTips();
}

void RibbonControl::setTooltip(const QString& tooltip)
{
    m_tooltip = tooltip;
    updateTips();
}

void RibbonControl::setDescription(const QString& description)
{
    m_description = description;
    updateTips();
}

void RibbonControl::setSize(Size size)
{
    // An unchanged size sends no signal, since each one makes the group rebuild its whole layout.
    if (m_size == size) return;
    m_size = size;
    Q_EMIT layoutChanged();
}

RibbonControl* RibbonControl::addControl(Type type, int id, const QString& caption)
{
    RibbonControl* c = m_ribbon->makeControl(type, id, caption, this);
    c->m_parentControl = this;
    m_controls.append(c);
    return c;
}

// The screen tip: the tooltip (or the caption) in bold, the description under it.
void RibbonControl::updateTips()
{
    QString title = m_tooltip;
    if (title.isEmpty()) {
        title = text();
        // Doubled ampersands wait as \x01 while the mnemonic marks are removed: "Save && &Close"
        // becomes "Save & Close".
        title.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
    }
    QString tip = QStringLiteral("<b>") + title.toHtmlEscaped() + QStringLiteral("</b>");
    if (!m_description.isEmpty() && m_description != title)
        tip += QStringLiteral("<br>") + m_description.toHtmlEscaped();
    // Without a title the tip is cleared, as the bare bold tags would still be a non-empty string.
    setToolTip(title.isEmpty() ? QString() : tip);
    setStatusTip(m_description);
}

} // namespace kalvor::ui
