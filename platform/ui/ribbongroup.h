// A tab of the ribbon and the groups of commands on it. A group shows its
// commands (large ones in a column each, small ones three to a column), its
// caption along the bottom and, where asked, an option button in the corner.
#pragma once

#include "platform/ui/ribboncontrol.h"

#include <QFrame>

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace kalvor::ui {

class RibbonGroup : public QFrame {
    Q_OBJECT
public:
    int id() const { return m_id; }
    QString caption() const { return m_caption; }

    // The small button in the group's corner. It carries a tooltip and a
    // description; its id is the group's, which is not a command id, so
    // pressing it sends no request.
    bool showOptionButton() const { return m_showOption; }
    void setShowOptionButton(bool on);
    QString optionTooltip() const { return m_optionTooltip; }
    QString optionDescription() const { return m_optionDescription; }
    void setOptionTooltip(const QString& tooltip);
    void setOptionDescription(const QString& description);
    QToolButton* optionButton() const { return m_option; }

    RibbonControl* addControl(RibbonControl::Type type, int id, const QString& caption);
    const QList<RibbonControl*>& controls() const { return m_controls; }

    // The button that shows a command of this group.
    QToolButton* buttonOf(const RibbonControl* control) const;

protected:
    void changeEvent(QEvent* e) override;

private:
    friend class Ribbon;
    friend class RibbonTab;
    RibbonGroup(Ribbon* ribbon, int id, const QString& caption, QWidget* parent);
    void relayout();
    void holdWidths();

    Ribbon* m_ribbon;
    int m_id;
    QString m_caption;
    bool m_showOption = false;
    QString m_optionTooltip;
    QString m_optionDescription;
    QList<RibbonControl*> m_controls;
    QList<QToolButton*> m_buttons;
    QWidget* m_content;
    QLabel* m_label;
    QToolButton* m_option;
    QWidget* m_optionSpacer;
};

class RibbonTab : public QObject {
    Q_OBJECT
public:
    int id() const { return m_id; }
    QString caption() const { return m_caption; }
    // A hidden tab keeps its groups but never shows in the tab row.
    bool isTabVisible() const { return m_visible; }
    void setTabVisible(bool visible);

    RibbonGroup* addGroup(const QString& caption, int id);
    const QList<RibbonGroup*>& groups() const { return m_groups; }
    // The page of the tab's groups, in the strip that scrolls it sideways
    // when the window is narrower than the groups.
    QWidget* page() const { return m_page; }
    QWidget* strip() const { return m_strip; }

private:
    friend class Ribbon;
    RibbonTab(Ribbon* ribbon, int id, const QString& caption);

    Ribbon* m_ribbon;
    int m_id;
    QString m_caption;
    bool m_visible = true;
    QWidget* m_page;
    QWidget* m_strip;
    QHBoxLayout* m_pageLayout;
    QList<RibbonGroup*> m_groups;
};

} // namespace kalvor::ui
