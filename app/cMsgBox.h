// A message box whose standard buttons carry the caller's captions ("Da",
// "Nu"), with an owner window, a window icon, help and the box's style flags.
// The box goes through the one message service (platform/sys/msgbox.h), so
// the captions travel on the request; after the box closes, Show answers the
// result and raises Result with the button and the caption held for it.
#pragma once

#include "platform/sys/msgbox.h"

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <array>

namespace kalvor {

class cMsgBox : public QObject {
    Q_OBJECT
public:
    explicit cMsgBox(QObject* parent = nullptr);

    // Flag properties: true while their style bit is set. Writing a value
    // whose low 16 bits are not all 0 sets the bit, writing 0 clears it.
    bool AlignRight() const { return m_style & vbMsgBoxRight; }
    void setAlignRight(int value) { setFlag(vbMsgBoxRight, value); }
    bool AlwaysOnTop() const { return m_style & vbMsgBoxTopMost; }
    void setAlwaysOnTop(int value) { setFlag(vbMsgBoxTopMost, value); }
    bool Foreground() const { return m_style & vbMsgBoxSetForeground; }
    void setForeground(int value) { setFlag(vbMsgBoxSetForeground, value); }
    bool HelpButton() const { return m_style & vbMsgBoxHelpButton; }
    void setHelpButton(int value) { setFlag(vbMsgBoxHelpButton, value); }
    bool RightToLeft() const { return m_style & vbMsgBoxRtlReading; }
    void setRightToLeft(int value) { setFlag(vbMsgBoxRtlReading, value); }

    // Captions of the nine buttons; empty keeps the standard one.
    QString ButtonAbort() const { return m_captions[vbAbort]; }
    void setButtonAbort(const QString& s) { m_captions[vbAbort] = s; }
    QString ButtonCancel() const { return m_captions[vbCancel]; }
    void setButtonCancel(const QString& s) { m_captions[vbCancel] = s; }
    QString ButtonContinue() const { return m_captions[vbContinue]; }
    void setButtonContinue(const QString& s) { m_captions[vbContinue] = s; }
    QString ButtonIgnore() const { return m_captions[vbIgnore]; }
    void setButtonIgnore(const QString& s) { m_captions[vbIgnore] = s; }
    QString ButtonNo() const { return m_captions[vbNo]; }
    void setButtonNo(const QString& s) { m_captions[vbNo] = s; }
    QString ButtonOK() const { return m_captions[vbOK]; }
    void setButtonOK(const QString& s) { m_captions[vbOK] = s; }
    QString ButtonRetry() const { return m_captions[vbRetry]; }
    void setButtonRetry(const QString& s) { m_captions[vbRetry] = s; }
    QString ButtonTryAgain() const { return m_captions[vbTryAgain]; }
    void setButtonTryAgain(const QString& s) { m_captions[vbTryAgain] = s; }
    QString ButtonYes() const { return m_captions[vbYes]; }
    void setButtonYes(const QString& s) { m_captions[vbYes] = s; }

    // The title used when Show gets none; the application's title at creation.
    QString Caption() const { return m_caption; }
    void setCaption(const QString& s) { m_caption = s; }
    int HelpContext() const { return m_helpContext; }
    void setHelpContext(int id) { m_helpContext = id; }
    // The title-bar icon of the box.
    QIcon Icon() const { return m_icon; }
    void setIcon(const QIcon& icon) { m_icon = icon; }
    // The owner window; none lets Show take the active window.
    QWidget* hWndOwner() const { return m_owner; }
    void sethWndOwner(QWidget* owner) { m_owner = owner; }
    // Kept in its low 16 bits.
    int Language() const { return m_language; }
    void setLanguage(int id) { m_language = id & 0xFFFF; }
    // -1: the box belongs to no window at all.
    int Modality() const { return m_modality; }
    void setModality(int value) { m_modality = value; }
    QString ResourceIcon() const { return m_resourceIcon; }
    void setResourceIcon(const QString& name) { m_resourceIcon = name; }

    // The flag bits now held (the five flags between calls).
    int Style() const { return m_style; }

    // Sets the nine captions at once.
    void SetButtons(const QString& Abort, const QString& Cancel, const QString& Continue,
                    const QString& Ignore, const QString& No, const QString& OK,
                    const QString& Retry, const QString& TryAgain, const QString& Yes);

    // Shows the box: Buttons, DefaultButton and MessageIcon are the style bits
    // of the button set, the default button and the icon (4, 256, 32); a
    // WindowIcon that is not null replaces Icon for this call only. Answers
    // the result (1 OK ... 11 Continue; 0 when no box could be shown).
    int Show(const QString& Message, const QString& Caption = {}, int Buttons = vbOKOnly,
             int DefaultButton = 0, int MessageIcon = 0, const QIcon& WindowIcon = {});

Q_SIGNALS:
    // After a box closed with one of the nine buttons: its result and the
    // caption this instance holds for it (empty when none was set).
    void Result(int Button, const QString& ButtonText);

private:
    void setFlag(int bit, int value);

    std::array<QString, 12> m_captions{};
    QString m_caption;
    int m_style = 0;
    QPointer<QWidget> m_owner;
    QIcon m_icon;
    int m_helpContext = 0;
    int m_modality = 0;
    int m_language = 0;
    QString m_resourceIcon;
};

} // namespace kalvor
