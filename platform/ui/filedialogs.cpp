/*
 * Asks the user for a folder or a file, through Qt's dialogs or through a replacement function
 * held in one of two globals. ShowOpen and ShowSave differ only in the save flag they force on
 * their own copy of the request, then share one path: a picker yields a bare path, and the
 * result's fields are worked out from it. A replacement file picker receives the request as given,
 * since the filter conversion and the start folder belong to the real dialog alone.
 */
#include "platform/ui/filedialogs.h"

#include "platform/sys/winpath.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace kalvor::ui {
namespace {
FolderPicker g_folderPicker;
FilePicker g_filePicker;

QString realFileDialog(const FileDialogRequest& r)
{
    const QString filters = QtFileFilter(r.filter);
    const QStringList list = filters.split(QStringLiteral(";;"));
    // The index counts from 1 and the list from 0. An index outside the list gives an empty text
    // here, not a failed access, and so names no filter.
    QString selected = list.value(r.filterIndex - 1);
    QString start = StartFolder(r);
    if (!r.fileName.isEmpty()) start = QDir(start).filePath(r.fileName);
    QWidget* owner = QApplication::activeWindow();
    return r.save ? QFileDialog::getSaveFileName(owner, r.title, start, filters, &selected)
                  : QFileDialog::getOpenFileName(owner, r.title, start, filters, &selected);
}

FileDialogResult runFileDialog(const FileDialogRequest& r)
{
    const QString path = g_filePicker ? g_filePicker(r) : realFileDialog(r);
    FileDialogResult out;
    // The result starts out as cancelled, so an empty path returns it untouched with its texts
    // empty.
    if (path.isEmpty()) return out;
    const QFileInfo info(path);
    out.cancelled = false;
    out.path = QDir::toNativeSeparators(info.absoluteFilePath());
    out.folder = QDir::toNativeSeparators(info.absolutePath());
    out.fileName = info.fileName();
    return out;
}
} // namespace

FolderPicker SetFolderPicker(FolderPicker picker)
{
    // After the swap the parameter holds the former picker, which a caller can pass back in later
    // to restore it.
    std::swap(g_folderPicker, picker);
    return picker;
}

QString PickFolder(const QString& title)
{
    if (g_folderPicker) return g_folderPicker(title);
    QString dir = QFileDialog::getExistingDirectory(nullptr, title, QDir::homePath(),
                                                    QFileDialog::ShowDirsOnly);
    return dir.isEmpty() ? QString() : QDir::toNativeSeparators(dir);
}

FilePicker SetFilePicker(FilePicker picker)
{
    std::swap(g_filePicker, picker);
    return picker;
}

FileDialogResult ShowOpen(FileDialogRequest request)
{
    request.save = false;
    return runFileDialog(request);
}

FileDialogResult ShowSave(FileDialogRequest request)
{
    request.save = true;
    return runFileDialog(request);
}

QString QtFileFilter(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList out;
    // Takes whole pairs only: "A|*.a|B" splits into three parts, the loop handles the first two,
    // and B is left for the check after it.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        // Qt separates patterns by spaces, so "Text|*.txt;*.csv" comes out as "Text (*.txt
        // *.csv)".
        const QString patterns = parts[i + 1].trimmed().replace(u';', u' ');
        // Qt reads the patterns from the parentheses of the description.
        if (!description.contains(u'('))
            description += QStringLiteral(" (") + patterns + QStringLiteral(")");
        else
            description = description.left(description.indexOf(u'(')).trimmed() +
                          QStringLiteral(" (") + patterns + QStringLiteral(")");
        out.append(description);
    }
    if (parts.size() % 2 == 1 && !parts.last().trimmed().isEmpty())
        out.append(parts.last().trimmed());
    return out.join(QStringLiteral(";;"));
}

QString StartFolder(const FileDialogRequest& request)
{
    if (!request.initDir.trimmed().isEmpty()) {
        // The folder is tested after mapping, so one that does not exist on this machine falls
        // through to the home folder.
        const QString mapped = sys::MapPath(request.initDir.trimmed());
        if (QFileInfo(mapped).isDir()) return mapped;
    }
    return QDir::homePath();
}

} // namespace kalvor::ui
