/*
 * Works out a box's buttons, captions and results from its style bits, and passes each request to
 * one process-wide handler. MsgBox fills in a request for ShowMessage, which settles the title,
 * calls the hook and then the handler; with no handler it writes to stderr and takes the default
 * button. MessageRecorder swaps its own handler in and puts the former one back at its end, so
 * nested recorders must end in reverse order.
 */
#include "platform/sys/msgbox.h"

#include <QMutex>
#include <cstdio>

namespace kalvor {
namespace {

// Guards g_handler and g_appTitle.
QMutex g_lock;
MessageHandler g_handler;
BoxOpensHook g_boxOpens = nullptr;
QString g_appTitle = QStringLiteral("Kalvor");

} // namespace

QList<int> MessageBoxRequest::buttons() const
{
    switch (buttonSet()) {
    case vbOKOnly: return {vbOK};
    case vbOKCancel: return {vbOK, vbCancel};
    case vbAbortRetryIgnore: return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel: return {vbYes, vbNo, vbCancel};
    case vbYesNo: return {vbYes, vbNo};
    case vbRetryCancel: return {vbRetry, vbCancel};
    case vbCancelTryContinue: return {vbCancel, vbTryAgain, vbContinue};
    default: return {};
    }
}

QString StandardCaption(int result)
{
    switch (result) {
    case vbOK: return QStringLiteral("OK");
    case vbCancel: return QStringLiteral("Anulare");
    case vbAbort: return QStringLiteral("Abandon");
    case vbRetry: return QStringLiteral("Reincercare");
    case vbIgnore: return QStringLiteral("Ignorare");
    case vbYes: return QStringLiteral("Da");
    case vbNo: return QStringLiteral("Nu");
    case vbTryAgain: return QStringLiteral("Incercati din nou");
    case vbContinue: return QStringLiteral("Continuare");
    default: return {};
    }
}

QString MessageBoxRequest::caption(int result) const
{
    // Result ids index captions directly, so the range check must come before the lookup.
    if (result >= 0 && result < int(captions.size()) && !captions[result].isEmpty())
        return captions[result];
    return StandardCaption(result);
}

// An index past the last button falls back to the first: vbYesNo with vbDefaultButton3 is 516,
// index 2 of two buttons, hence vbYes.
int MessageBoxRequest::defaultResult() const
{
    const QList<int> b = buttons();
    if (b.isEmpty()) return 0;
    int i = defaultIndex();
    return b.value(i < b.size() ? i : 0);
}

int MessageBoxRequest::escapeResult() const
{
    const QList<int> b = buttons();
    for (int result : {vbCancel, vbNo, vbAbort})
        if (b.contains(result)) return result;
    return b.size() == 1 ? b.first() : 0;
}

MessageHandler SetMessageHandler(MessageHandler handler)
{
    QMutexLocker lock(&g_lock);
    // After the swap the parameter holds the former handler, which is what gets returned.
    std::swap(g_handler, handler);
    return handler;
}

int ShowMessage(const MessageBoxRequest& request)
{
    MessageBoxRequest r = request;
    if (r.title.isEmpty()) r.title = ApplicationTitle();
    MessageHandler h;
    {
        // The handler is copied under the lock but called outside it: it may open another box or
        // set a handler, and QMutex is not recursive, so holding the lock would deadlock.
        QMutexLocker lock(&g_lock);
        h = g_handler;
    }
    if (g_boxOpens) g_boxOpens();
    if (h) return h(r);
    std::fprintf(stderr, "[%s] %s\n", qPrintable(r.title), qPrintable(r.text));
    return r.defaultResult();
}

void SetBoxOpensHook(BoxOpensHook hook) { g_boxOpens = hook; }

int MsgBox(const QString& prompt, int style, const QString& title)
{
    MessageBoxRequest r;
    r.text = prompt;
    r.style = style;
    r.title = title;
    return ShowMessage(r);
}

void SetApplicationTitle(const QString& title)
{
    QMutexLocker lock(&g_lock);
    g_appTitle = title;
}

QString ApplicationTitle()
{
    QMutexLocker lock(&g_lock);
    return g_appTitle;
}

MessageRecorder::MessageRecorder()
{
    // The handler captures this, so the recorder must stay at its address while installed.
    // Scripted answers are used up in the order given.
    m_previous = SetMessageHandler([this](const MessageBoxRequest& r) {
        m_boxes.append(r);
        if (!m_script.isEmpty()) return m_script.takeFirst();
        return r.defaultResult();
    });
}

MessageRecorder::~MessageRecorder() { SetMessageHandler(std::move(m_previous)); }

} // namespace kalvor
