#include "platform/ui/ribbongroup.h"

#include "platform/ui/ribbon.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kalvor::ui {
namespace {

constexpr int LargeIcon = 32;
constexpr int SmallIcon = 16;
constexpr int LargeHeight = 68;
constexpr int SmallHeight = 22;

// A large button's caption on two lines, split at the blank nearest the middle;
// one word gets an empty second line so that all icons stand at one height.
QString TwoLines(QString caption)
{
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', QStringLiteral("&&"));
    int best = -1;
    for (int i = 0; i < caption.size(); ++i) {
        if (caption[i] != u' ') continue;
        if (best < 0 || qAbs(i - caption.size() / 2) < qAbs(best - caption.size() / 2)) best = i;
    }
    if (best < 0 || caption.size() <= 8) return caption + QStringLiteral("\n ");
    return caption.left(best) + u'\n' + caption.mid(best + 1);
}

// A button's height: the design's, or what its style asks for the caption
// (a larger desktop font, a theme's padding), whichever is more. A fixed
// height would cut the caption's second line or clip it into the icon.
void AtLeast(QToolButton* b, int height)
{
    b->setMinimumHeight(height);
    b->setMaximumHeight(QWIDGETSIZE_MAX);
}

// A tab's page in a strip that scrolls sideways only when the window is
// narrower than the groups; the strip grows by the scroll bar then, so the
// buttons keep their whole height.
//
// Its height is asked of every tab's strip, the hidden ones too (the stack
// takes the tallest), so it is worked out from the width every page gets,
// the stack's, and not from the strip's own scroll bar: a hidden strip keeps
// the geometry it had when last shown (or none yet), and its bar with it, so
// the ribbon would change height as the tabs are shown.
class PageStrip : public QScrollArea {
public:
    PageStrip()
    {
        setObjectName(QStringLiteral("RibbonPageStrip"));
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setFocusPolicy(Qt::NoFocus);
        // The panel's own back shows through, as it did behind the page.
        viewport()->setAutoFillBackground(false);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    QSize sizeHint() const override { return withBar(widget() ? widget()->sizeHint() : QSize()); }
    QSize minimumSizeHint() const override
    {
        return withBar(QSize(0, widget() ? widget()->minimumSizeHint().height() : 0));
    }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::ParentAboutToChange && parentWidget()) parentWidget()->removeEventFilter(this);
        if (e->type() == QEvent::ParentChange && parentWidget()) {
            parentWidget()->installEventFilter(this);
            updateGeometry();
        }
        return QScrollArea::event(e);
    }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // The room changed width, or the page's groups changed: the bar may
        // come or go.
        if (watched == parentWidget() && e->type() == QEvent::Resize &&
            static_cast<QResizeEvent*>(e)->size().width() != static_cast<QResizeEvent*>(e)->oldSize().width())
            updateGeometry();
        else if (watched == widget() && e->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, e);
    }

private:
    // Whether the page, at the width of the room the stack gives each page,
    // scrolls: the width under which the scroll area lets the page go no
    // narrower (its minimum size, else its minimum size hint) is more.
    bool scrolls() const
    {
        const QWidget* page = widget();
        const QWidget* room = parentWidget();
        if (!page || !room) return false;
        const int least = page->minimumWidth() > 0 ? page->minimumWidth() : page->minimumSizeHint().width();
        return least > room->contentsRect().width();
    }
    QSize withBar(QSize s) const
    {
        if (scrolls()) s.rheight() += horizontalScrollBar()->sizeHint().height();
        return s;
    }
};

} // namespace

RibbonGroup::RibbonGroup(Ribbon* ribbon, int id, const QString& caption, QWidget* parent)
    : QFrame(parent), m_ribbon(ribbon), m_id(id), m_caption(caption)
{
    setObjectName(QStringLiteral("grp%1").arg(id));
    setProperty("ribbonGroup", true);
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("RibbonGroupContent"));
    m_label = new QLabel(caption, this);
    m_label->setObjectName(QStringLiteral("RibbonGroupCaption"));
    m_label->setAlignment(Qt::AlignCenter);
    m_option = new QToolButton(this);
    m_option->setObjectName(QStringLiteral("RibbonOptionButton"));
    m_option->setAutoRaise(true);
    m_option->setFocusPolicy(Qt::NoFocus);
    m_option->setFixedSize(14, 14);
    m_option->setArrowType(Qt::NoArrow);
    m_option->setText(QString(QChar(0x2198))); // south-east arrow, the usual launcher mark
    m_option->hide();
    m_optionSpacer = new QWidget(this);
    m_optionSpacer->setFixedSize(14, 1);
    m_optionSpacer->hide();

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(2, 0, 1, 1);
    footer->setSpacing(0);
    footer->addWidget(m_optionSpacer);
    footer->addWidget(m_label, 1);
    footer->addWidget(m_option, 0, Qt::AlignBottom);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(3, 3, 3, 0);
    v->setSpacing(1);
    v->addWidget(m_content, 1);
    v->addLayout(footer);
}

void RibbonGroup::setShowOptionButton(bool on)
{
    m_showOption = on;
    m_option->setVisible(on);
    m_optionSpacer->setVisible(on);
}

void RibbonGroup::setOptionTooltip(const QString& tooltip)
{
    m_optionTooltip = tooltip;
    QString tip = QStringLiteral("<b>") + tooltip.toHtmlEscaped() + QStringLiteral("</b>");
    if (!m_optionDescription.isEmpty())
        tip += QStringLiteral("<br>") + m_optionDescription.toHtmlEscaped();
    m_option->setToolTip(tip);
}

void RibbonGroup::setOptionDescription(const QString& description)
{
    m_optionDescription = description;
    m_option->setStatusTip(description);
    setOptionTooltip(m_optionTooltip);
}

RibbonControl* RibbonGroup::addControl(RibbonControl::Type type, int id, const QString& caption)
{
    RibbonControl* c = m_ribbon->makeControl(type, id, caption, this);
    m_controls.append(c);
    m_buttons.append(m_ribbon->makeBarButton(c, m_content));
    connect(c, &RibbonControl::layoutChanged, this, &RibbonGroup::relayout);
    relayout();
    return c;
}

QToolButton* RibbonGroup::buttonOf(const RibbonControl* control) const
{
    const qsizetype i = m_controls.indexOf(const_cast<RibbonControl*>(control));
    return i < 0 ? nullptr : m_buttons[i];
}

// Large commands take a column each; small ones fill columns of three.
void RibbonGroup::relayout()
{
    delete m_content->layout();
    auto* row = new QHBoxLayout(m_content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    QVBoxLayout* column = nullptr;
    int inColumn = 0;
    for (qsizetype i = 0; i < m_controls.size(); ++i) {
        RibbonControl* c = m_controls[i];
        QToolButton* b = m_buttons[i];
        if (c->size() == RibbonControl::Large) {
            column = nullptr;
            b->setProperty("ribbonSize", QStringLiteral("large"));
            b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            b->setIconSize(QSize(LargeIcon, LargeIcon));
            c->setIconText(TwoLines(c->caption()));
            AtLeast(b, LargeHeight);
            // Never narrower than its caption: a narrow window scrolls the
            // page instead of eliding the buttons.
            b->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
            row->addWidget(b, 0, Qt::AlignTop);
            continue;
        }
        if (!column || inColumn == 3) {
            column = new QVBoxLayout;
            column->setSpacing(0);
            column->setContentsMargins(0, 0, 0, 0);
            row->addLayout(column);
            inColumn = 0;
        }
        b->setProperty("ribbonSize", QStringLiteral("small"));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setIconSize(QSize(SmallIcon, SmallIcon));
        c->setIconText(QString());
        AtLeast(b, SmallHeight);
        b->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
        column->addWidget(b);
        ++inColumn;
        if (inColumn == 3 || i + 1 == m_controls.size() || m_controls[i + 1]->size() == RibbonControl::Large)
            column->addStretch(1);
    }
    // The style sheet may key on the size property.
    for (QToolButton* b : m_buttons) {
        b->style()->unpolish(b);
        b->style()->polish(b);
    }
    holdWidths();
}

// A large button is never narrower than its caption drawn in its style (nor
// than the design's 44 pixels): a window too narrow for the groups scrolls
// the page instead of eliding the captions. Small ones hold their size hint
// through their size policy.
void RibbonGroup::holdWidths()
{
    for (qsizetype i = 0; i < m_controls.size(); ++i) {
        QToolButton* b = m_buttons[i];
        b->setMinimumWidth(0);
        if (m_controls[i]->size() == RibbonControl::Large) b->setMinimumWidth(std::max(44, b->sizeHint().width()));
    }
}

void RibbonGroup::changeEvent(QEvent* e)
{
    QFrame::changeEvent(e);
    // A theme or font changed: the buttons' new sizes are known once they
    // are polished again, after this event.
    if (e->type() == QEvent::StyleChange || e->type() == QEvent::FontChange)
        QMetaObject::invokeMethod(this, &RibbonGroup::holdWidths, Qt::QueuedConnection);
}

RibbonTab::RibbonTab(Ribbon* ribbon, int id, const QString& caption)
    : QObject(ribbon), m_ribbon(ribbon), m_id(id), m_caption(caption)
{
    setObjectName(QStringLiteral("tab%1").arg(id));
    auto* strip = new PageStrip;
    m_strip = strip;
    m_page = new QWidget;
    m_page->setObjectName(QStringLiteral("RibbonPage"));
    strip->setWidget(m_page);
    m_pageLayout = new QHBoxLayout(m_page);
    m_pageLayout->setContentsMargins(3, 2, 3, 2);
    m_pageLayout->setSpacing(2);
    m_pageLayout->addStretch(1);
}

void RibbonTab::setTabVisible(bool visible)
{
    m_visible = visible;
    m_ribbon->m_tabBar->setTabVisible(int(m_ribbon->m_tabs.indexOf(this)), visible);
}

RibbonGroup* RibbonTab::addGroup(const QString& caption, int id)
{
    auto* g = new RibbonGroup(m_ribbon, id, caption, m_page);
    m_pageLayout->insertWidget(m_pageLayout->count() - 1, g);
    m_groups.append(g);
    return g;
}

} // namespace kalvor::ui
