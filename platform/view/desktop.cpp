/*
 * Copies text and pictures to the clipboard and hands files to the desktop, telling a failure both
 * by a false answer and by a box through refuse(). A copy is checked by reading the clipboard
 * back. Files go through the replaceable function held in opener(), or through QDesktopServices
 * when that is empty.
 */
#include "platform/view/desktop.h"

#include "platform/sys/msgbox.h"
#include "platform/sys/winpath.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

namespace kalvor::view {

namespace {
const QString ClipboardTitle = QStringLiteral("Clipboard");
const QString OpenTitle = QStringLiteral("Deschidere fisier");

FileOpener& opener()
{
    static FileOpener o;
    return o;
}

QClipboard* clipboard()
{
    // The clipboard needs a GUI application; under a plain QCoreApplication, or none, this gives
    // nullptr, which the copying functions report as a failure.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

bool refuse(const QString& text, const QString& title)
{
    MsgBox(text, vbExclamation, title);
    return false;
}
} // namespace

bool CopyTextToClipboard(const QString& text)
{
    QClipboard* board = clipboard();
    if (board) board->setText(text);
    // The desktop may refuse the clipboard without a word: check it took it.
    if (!board || board->text() != text)
        return refuse(QStringLiteral("Textul nu a putut fi copiat in clipboard."), ClipboardTitle);
    return true;
}

bool CopyPictureToClipboard(const QImage& picture)
{
    if (picture.isNull()) return refuse(QStringLiteral("Nu exista nicio imagine de copiat."), ClipboardTitle);
    QClipboard* board = clipboard();
    if (board) board->setImage(picture);
    // Sizes are compared, not pixels, so a change of pixel format on the way is no failure.
    if (!board || board->image().size() != picture.size())
        return refuse(QStringLiteral("Imaginea nu a putut fi copiata in clipboard."), ClipboardTitle);
    return true;
}

QString ClipboardText()
{
    QClipboard* board = clipboard();
    return board ? board->text() : QString();
}

QImage ClipboardPicture()
{
    QClipboard* board = clipboard();
    return board ? board->image() : QImage();
}

FileOpener SetFileOpener(FileOpener o)
{
    // After the swap the parameter holds the previous opener, which the caller can put back later.
    std::swap(opener(), o);
    return o;
}

bool OpenWithProgram(const QString& path)
{
    const QString file = sys::MapPath(path);
    const QString shown = QDir::toNativeSeparators(path);
    // exists() is true for a folder too, so a folder is also handed on.
    if (path.isEmpty() || !QFileInfo(file).exists())
        return refuse(QStringLiteral("Fisierul nu exista:\n") + shown, OpenTitle);
    const QUrl url = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
    const bool taken = opener() ? opener()(url) : QDesktopServices::openUrl(url);
    if (!taken)
        return refuse(QStringLiteral("Nu exista niciun program care sa deschida fisierul:\n") + shown, OpenTitle);
    return true;
}

} // namespace kalvor::view
