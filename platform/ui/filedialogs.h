// The folder and file pickers. Tests replace the picker with a function that
// answers as the user would; an empty answer is a cancel.
#pragma once

#include <QString>
#include <functional>

namespace kalvor::ui {

using FolderPicker = std::function<QString(const QString& title)>;

// Installs a replacement picker (an empty function restores the real one)
// and answers the previous one.
FolderPicker SetFolderPicker(FolderPicker picker);

// Shows the folder picker; answers the chosen folder or an empty text.
QString PickFolder(const QString& title);

} // namespace kalvor::ui
