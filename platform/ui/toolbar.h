// The toolbar of the control pack: buttons with a caption (an "&" marks the
// access key), a tip and a picture, at positions numbered from 1; a separator
// takes a position of its own. The list windows carry the pair "&Imprima" and
// "&Export".
#pragma once

#include <QIcon>
#include <QToolBar>

class QMenu;

namespace kalvor::ui {

class ToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit ToolBar(QWidget* parent = nullptr);

    // Answers the button's position.
    int AddButton(const QString& caption, const QString& tip = {}, const QIcon& icon = {});
    int AddSeparator();
    // "&Imprima" ("Listare / Vizualizare raport") and "&Export" ("Exporta datele").
    void AddListButtons();

    int ButtonCount() const { return int(m_actions.size()); }
    // The button at a position (nullptr for none or a separator's position).
    QAction* Button(int position) const;
    bool ButtonEnabled(int position) const;
    void SetButtonEnabled(int position, bool enabled);
    // A button shown pressed, as the windows mark the current choice of a group.
    void SetButtonPressed(int position, bool pressed);
    // Presses a button as a click would (nothing for a disabled one).
    void Click(int position);
    // Further choices on an arrow beside the button, offered while the
    // button is enabled; a click on the button itself still presses it.
    void SetButtonMenu(int position, QMenu* menu);

Q_SIGNALS:
    void ButtonClick(int position);

private:
    QList<QAction*> m_actions;
};

} // namespace kalvor::ui
