// The desktop's services the windows use: the clipboard (text and picture)
// and opening a file with the program the desktop has for its kind. When the
// desktop cannot do it the user gets a clear box; the caller goes on.
#pragma once

#include <QImage>
#include <QString>

#include <functional>

class QUrl;

namespace kalvor::view {

// Each answers whether the clipboard now holds what was given; otherwise a
// box titled "Clipboard" has said why.
bool CopyTextToClipboard(const QString& text);
bool CopyPictureToClipboard(const QImage& picture);
// What the clipboard holds; empty or null when it holds no text or picture.
QString ClipboardText();
QImage ClipboardPicture();

// Hands a file to the desktop; answers whether the desktop took it. Tests
// replace it (an empty function restores the desktop's).
using FileOpener = std::function<bool(const QUrl& file)>;
FileOpener SetFileOpener(FileOpener opener);

// Opens the file (a Windows path or one of this machine) with its program;
// a missing file, or one the desktop has no program for, gives a box titled
// "Deschidere fisier" and false.
bool OpenWithProgram(const QString& path);

} // namespace kalvor::view
