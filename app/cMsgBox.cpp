#include "app/cMsgBox.h"

namespace kalvor {

cMsgBox::cMsgBox(QObject* parent) : QObject(parent), m_caption(ApplicationTitle()) {}

void cMsgBox::setFlag(int bit, int value)
{
    if (value & 0xFFFF)
        m_style |= bit;
    else
        m_style &= ~bit;
}

void cMsgBox::SetButtons(const QString& Abort, const QString& Cancel, const QString& Continue,
                         const QString& Ignore, const QString& No, const QString& OK,
                         const QString& Retry, const QString& TryAgain, const QString& Yes)
{
    m_captions[vbAbort] = Abort;
    m_captions[vbCancel] = Cancel;
    m_captions[vbContinue] = Continue;
    m_captions[vbIgnore] = Ignore;
    m_captions[vbNo] = No;
    m_captions[vbOK] = OK;
    m_captions[vbRetry] = Retry;
    m_captions[vbTryAgain] = TryAgain;
    m_captions[vbYes] = Yes;
}

int cMsgBox::Show(const QString& Message, const QString& Caption, int Buttons, int DefaultButton,
                  int MessageIcon, const QIcon& WindowIcon)
{
    MessageBoxRequest r;
    if (m_modality == -1)
        r.noOwner = true;
    else
        r.owner = m_owner.data(); // none: the active window
    r.text = Message;
    r.title = Caption.isEmpty() ? m_caption : Caption;
    r.style = m_style | Buttons | DefaultButton | MessageIcon;

    // The captions apply only when the set shown has a button with a caption
    // of its own; the window icon whatever the captions.
    bool custom = false;
    for (int id : r.buttons())
        if (!m_captions[id].isEmpty()) custom = true;
    if (custom)
        for (int id : r.buttons())
            r.captions[id] = m_captions[id];
    const QIcon icon = WindowIcon.isNull() ? m_icon : WindowIcon;
    if (!icon.isNull()) r.windowIcon = QVariant::fromValue(icon);

    const int result = ShowMessage(r);

    // The next box starts from the flag properties alone; a flag whose bit the
    // caller also passed goes with it.
    m_style &= ~(Buttons | DefaultButton | MessageIcon);

    switch (result) {
    case vbOK:
    case vbCancel:
    case vbAbort:
    case vbRetry:
    case vbIgnore:
    case vbYes:
    case vbNo:
    case vbTryAgain:
    case vbContinue:
        Q_EMIT Result(result, m_captions[result]);
        break;
    default:
        break;
    }
    return result;
}

} // namespace kalvor
