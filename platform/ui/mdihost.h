// The frame every module form opens in: a main window with an MDI area. It
// owns the child-window discipline (ChildModal) and the one way a form is
// opened (RunForm). The program's main window derives from it; tests use it
// as it is.
#pragma once

#include <QMainWindow>
#include <QPointer>

#include <functional>

class QMdiArea;
class QMdiSubWindow;

namespace kalvor::ui {

class MdiHost : public QMainWindow {
    Q_OBJECT
public:
    explicit MdiHost(QWidget* parent = nullptr);
    ~MdiHost() override;

    // The one main window of the run, or nullptr before it exists.
    static MdiHost* instance();

    // Runs on every main window as it is made, before it has a native
    // window: a program that embeds browsers readies the window for them.
    using Preparer = std::function<void(MdiHost*)>;
    static void SetPreparer(Preparer prepare);

    QMdiArea* mdiArea() const { return m_area; }

    // Enables (modal False) or disables (modal True) every other child window;
    // with appModal also every other top-level window but this one. No nesting
    // count: whichever child closes, the others become usable again.
    void ChildModal(QWidget* child, bool modal, bool notifyMain = true, bool appModal = false);

    // Shows a form modeless as a child window; a form already open is only
    // brought forward. Lets pending events run. `place` sizes and places a
    // new form's frame before it is first shown, so that it shows first
    // where it stays.
    void RunForm(QWidget* form, const std::function<void()>& place = {});

    // The sub-window that holds a form, or nullptr.
    QMdiSubWindow* subWindowOf(const QWidget* form) const;

    // The child windows in the order they were opened.
    QList<QWidget*> childForms() const;

Q_SIGNALS:
    // A form was shown or brought forward by RunForm (the ribbon follows it).
    void formActivated(QWidget* form);

private:
    QMdiArea* m_area;
};

// Sizes a child form in twips (15 per pixel) and centres it in the main
// window's client area. A form larger than the area opens at the area's top
// left, where its first controls are in view and the area's scroll bars
// reach the rest; inside the main window its frame keeps at least that size.
void SizeAndCenterForm(int widthTwips, int heightTwips, QWidget* form, MdiHost* main);

inline constexpr int TwipsPerPixel = 15;

} // namespace kalvor::ui
