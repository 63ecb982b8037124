// One command of the ribbon: a button or a pop-up with an id, a caption, an
// own tooltip and a description (the status-bar text). It is a QAction, so its
// enabled, visible and checked flags drive every widget that shows it; the
// ribbon sends it to the program's execute and update requests.
#pragma once

#include <QAction>
#include <QList>

namespace kalvor::ui {

class Ribbon;

class RibbonControl : public QAction {
    Q_OBJECT
public:
    enum Type { Button, Popup };
    // How a command of a group shows: a large button with the caption under
    // its icon, or a small one of a column of three.
    enum Size { Large, Small };

    int id() const { return m_id; }
    Type type() const { return m_type; }
    Ribbon* ribbon() const { return m_ribbon; }

    // The caption as given, with its "&" mnemonic.
    QString caption() const { return text(); }
    // The control's own tooltip; empty when it has none (the screen tip then
    // shows the caption).
    QString tooltip() const { return m_tooltip; }
    void setTooltip(const QString& tooltip);
    QString description() const { return m_description; }
    void setDescription(const QString& description);
    // Starts a new group of its bar or menu, set apart by a separator.
    bool beginGroup() const { return m_beginGroup; }
    void setBeginGroup(bool on) { m_beginGroup = on; }
    Size size() const { return m_size; }
    void setSize(Size size);

    // The items of a pop-up, in order.
    RibbonControl* addControl(Type type, int id, const QString& caption);
    const QList<RibbonControl*>& controls() const { return m_controls; }
    RibbonControl* parentControl() const { return m_parentControl; }

Q_SIGNALS:
    void layoutChanged();

private:
    friend class Ribbon;
    RibbonControl(Ribbon* ribbon, Type type, int id, const QString& caption, QObject* parent);
    void updateTips();

    Ribbon* m_ribbon;
    Type m_type;
    int m_id;
    QString m_tooltip;
    QString m_description;
    bool m_beginGroup = false;
    Size m_size = Large;
    QList<RibbonControl*> m_controls;
    RibbonControl* m_parentControl = nullptr;
};

} // namespace kalvor::ui
