// The base of every module form. It carries what every form repeats: on load
// it disables the other child windows (ChildModal) and takes its size in
// twips, centred in the main window; on unload it enables them again; Esc
// closes it; Enter moves on like Tab where the form asks for it; an error
// of its load handler goes to the one error report and the program goes on.
//
// A module form states only what is its own: its controls in the
// constructor, its data in Form_Load, what it does on activation in
// Form_Activate, its checks in QueryUnload.
#pragma once

#include "platform/ui/eventpump.h"

#include <QFont>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace kalvor::ui {

class MdiHost;

// The error report the forms hand their trapped errors to (module, procedure,
// number, description). The application installs it.
using ErrorReporter = std::function<void(const QString& module, const QString& procedure, int number,
                                         const QString& description)>;
void SetErrorReporter(ErrorReporter reporter);
bool HasErrorReporter();
void ReportFormError(const QString& module, const QString& procedure, int number,
                     const QString& description);

// Runs f; a VbError or any other exception goes to the error report with the
// module and procedure names. Answers whether f ran to its end.
bool Trap(const QString& module, const QString& procedure, const std::function<void()>& f);

// The program's font, chosen once for every window. The forms' twips were
// laid out for an 8-point sans at 96 dpi (an 11-pixel em, dialog units of
// 6 by 13 pixels); Liberation Sans, metric-compatible with Arial, at the same
// 8.25 points has that em and those dialog units, so texts take the widths the
// designs gave them.
QFont ProgramFont();
// Makes ProgramFont the application's font and maps the original face names
// (MS Sans Serif, Arial, Times New Roman, Courier New) to the metric-compatible
// Liberation faces, for windows and reports alike.
void UseProgramFont();
// Only the face-name mapping (the report engine's part); safe to call often.
void MapFontFamilies();

class KalvorForm : public QWidget {
    Q_OBJECT
public:
    // The form's size in twips, as its design gives it.
    KalvorForm(int widthTwips, int heightTwips, QWidget* parent = nullptr);
    ~KalvorForm() override;

    // Shows the form through the main window: loads it on first use (ChildModal,
    // size and centre, Form_Load), otherwise only brings it forward.
    void Run();
    bool isLoaded() const { return m_loaded; }

    int designWidth() const { return m_widthTwips; }
    int designHeight() const { return m_heightTwips; }

    // A length of the design, in twips, in pixels on the screen: the one
    // conversion the forms place and size their controls with.
    static int Px(int twips);

protected:
    // The form's own load; errors are trapped and reported as "Form_Load()".
    virtual void Form_Load() {}
    // The form's activation, once loaded; errors are trapped and reported as
    // "Form_Activate()". Inside the main window the form is activated when
    // its frame becomes the active child window (also when it already is as
    // the load ends); as a window of its own, when it becomes active again
    // other than by a message box closing over it.
    virtual void Form_Activate() {}
    // Answers false to keep the form open.
    virtual bool QueryUnload() { return true; }
    virtual void Form_Unload() {}

    // Enter in a field moves the focus on, as Tab does (data-entry forms).
    void setEnterAsTab(bool on) { m_enterAsTab = on; }
    // Esc closes the form (on by default).
    void setEscCloses(bool on) { m_escCloses = on; }

    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // The module name its trapped errors are reported under.
    QString procedureModule() const;
    void load();
    void followFrame();
    void activate();

    int m_widthTwips;
    int m_heightTwips;
    bool m_loaded = false;
    bool m_enterAsTab = false;
    bool m_escCloses = true;
    int m_activations = 0;
    bool m_lostToBox = false; // deactivated by a box: its closing is no activation
};

// The shared instance of a form class, created on first use and gone when the
// form is closed, as module forms are.
template <class F> QPointer<F>& SharedFormSlot()
{
    static QPointer<F> instance;
    return instance;
}
template <class F> F* SharedForm()
{
    QPointer<F>& slot = SharedFormSlot<F>();
    if (!slot) slot = new F();
    return slot.data();
}
// The shared instance when it exists, without creating it.
template <class F> F* ExistingForm() { return SharedFormSlot<F>().data(); }

// The hourglass pointer for the lifetime of the object; the program is busy
// meanwhile, so the user's keys and clicks wait for the end of the work.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    Busy m_busy;
};

} // namespace kalvor::ui
