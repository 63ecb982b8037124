// The one message-box service. Every box the program shows goes through
// ShowMessage: the window layer installs a handler that shows a real box;
// tests install a MessageRecorder that captures each box and answers it by
// script; with no handler (command-line tools) the box is written to stderr
// and answered with its default button.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>

namespace kalvor {

// The classic style bits and results.
enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCancelTryContinue = 6,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
    vbDefaultButton4 = 768,
    vbMsgBoxHelpButton = 0x4000,
    vbMsgBoxSetForeground = 0x10000,
    vbMsgBoxTopMost = 0x40000,
    vbMsgBoxRight = 0x80000,
    vbMsgBoxRtlReading = 0x100000,
};

enum MsgBoxResult : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
    vbTryAgain = 10,
    vbContinue = 11,
};

struct MessageBoxRequest {
    QString title;
    QString text;
    int style = vbOKOnly; // buttons | default button | icon | other flags
    // Captions that replace the standard ones, by result id; empty keeps it.
    std::array<QString, 12> captions{};
    // The window the box belongs to; with none (and noOwner unset) the
    // active window. noOwner gives a box that belongs to no window.
    QObject* owner = nullptr;
    bool noOwner = false;
    // A QIcon for the box's title bar; empty keeps the program's.
    QVariant windowIcon;
    // A QIcon or QPixmap shown in the box in place of the standard icon (the
    // form's own picture); empty keeps the icon of the style bits.
    QVariant picture;

    int buttonSet() const { return style & 7; }
    int icon() const { return style & 0x70; }
    int defaultIndex() const { return (style >> 8) & 3; }
    // The result ids of the buttons, in the order the box shows them.
    QList<int> buttons() const;
    // The caption the box shows for one result id.
    QString caption(int result) const;
    // The result of the default button.
    int defaultResult() const;
    // The result of Esc, and of a box closed without an answer: Cancel where
    // the box has it, else No, else Abort (Abort, Retry, Ignore), else its
    // only button; 0 for a box without buttons.
    int escapeResult() const;
};

// The standard Romanian captions.
QString StandardCaption(int result);

using MessageHandler = std::function<int(const MessageBoxRequest&)>;

// Installs the handler and answers the previous one.
MessageHandler SetMessageHandler(MessageHandler handler);

int ShowMessage(const MessageBoxRequest& request);

// Told as every box opens, before it is shown or recorded: the window layer
// drops the input the user made before the box was there to be read.
using BoxOpensHook = void (*)();
void SetBoxOpensHook(BoxOpensHook hook);

// The common call: MsgBox(prompt, buttons, title).
int MsgBox(const QString& prompt, int style = vbOKOnly, const QString& title = {});

// The application title used when a box has none.
void SetApplicationTitle(const QString& title);
QString ApplicationTitle();

// Captures every box while it lives and answers from a script; a box with no
// scripted answer gets its default button. Restores the previous handler.
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    void answer(int result) { m_script.append(result); }
    const QList<MessageBoxRequest>& boxes() const { return m_boxes; }
    void clear() { m_boxes.clear(); }

private:
    QList<MessageBoxRequest> m_boxes;
    QList<int> m_script;
    MessageHandler m_previous;
};

} // namespace kalvor
