// The task dialog: a window title, a main instruction, content, a footer,
// custom buttons with identifiers, a main and a footer icon; texts may be
// markup (TextBlock, Run, Bold, StackPanel with FontSize, Foreground,
// FontWeight, Padding). Like the message boxes, every task dialog goes
// through one service: the window layer installs a handler that shows a real
// dialog; tests install a TaskDialogRecorder that answers by script; with no
// handler the dialog is written to stderr and answered with its first button.
#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace kalvor::ui {

enum class TaskIcon { None, Information, Warning, Error, Question };

struct TaskDialogButton {
    int id = 0;
    QString caption; // plain text, or markup when the dialog renders markup
};

struct TaskDialogRequest {
    QString title;
    QString mainInstruction;
    QString content;
    QString footer;
    QList<TaskDialogButton> buttons; // none: one "OK" button with the id 1
    TaskIcon mainIcon = TaskIcon::None;
    TaskIcon footerIcon = TaskIcon::None;
    bool markup = false; // the texts above are markup

    // The buttons the dialog shows.
    QList<TaskDialogButton> shownButtons() const;
};

using TaskDialogHandler = std::function<int(const TaskDialogRequest&)>;

// Installs the handler and answers the previous one.
TaskDialogHandler SetTaskDialogHandler(TaskDialogHandler handler);

// Shows the dialog modally; answers the id of the button pressed, or 0 when it
// was closed without one.
int ShowTaskDialog(const TaskDialogRequest& request);

// Installs the handler that shows real dialogs, owned by the active window or
// by `owner`.
void InstallTaskDialogs(QWidget* owner = nullptr);
int ExecTaskDialog(const TaskDialogRequest& request, QWidget* owner);

// The markup as rich text, and as plain text (blocks on lines of their own).
QString MarkupToHtml(const QString& markup);
QString MarkupToPlainText(const QString& markup);

// Captures every task dialog while it lives and answers from a script; with
// no scripted answer, the first button. Restores the previous handler.
class TaskDialogRecorder {
public:
    TaskDialogRecorder();
    ~TaskDialogRecorder();
    TaskDialogRecorder(const TaskDialogRecorder&) = delete;
    TaskDialogRecorder& operator=(const TaskDialogRecorder&) = delete;

    void answer(int id) { m_script.append(id); }
    const QList<TaskDialogRequest>& dialogs() const { return m_dialogs; }

private:
    QList<TaskDialogRequest> m_dialogs;
    QList<int> m_script;
    TaskDialogHandler m_previous;
};

} // namespace kalvor::ui
