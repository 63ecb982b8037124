#include "platform/ui/filedialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

namespace kalvor::ui {
namespace {
FolderPicker g_folderPicker;
}

FolderPicker SetFolderPicker(FolderPicker picker)
{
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

} // namespace kalvor::ui
