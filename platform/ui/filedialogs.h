// The folder and file pickers. Tests replace a picker with a function that
// answers as the user would; an empty answer is a cancel, and a cancel is an
// ordinary result the caller tests, not an error.
#pragma once

#include <functional>
#include <QString>

namespace kalvor::ui {

using FolderPicker = std::function<QString(const QString& title)>;

// Installs a replacement picker (an empty function restores the real one)
// and answers the previous one.
FolderPicker SetFolderPicker(FolderPicker picker);

// Shows the folder picker; answers the chosen folder or an empty text.
QString PickFolder(const QString& title);

// What the open and save dialogs are given.
struct FileDialogRequest {
    QString title;
    // Pairs of description and patterns separated by "|":
    // "Fisiere text (*.txt)|*.txt|Toate fisierele (*.*)|*.*".
    QString filter;
    int filterIndex = 1; // the pair chosen at first, from 1
    // The folder to start in, as the options file holds it (a Windows path,
    // mapped to this machine); empty: the user's home folder.
    QString initDir;
    QString fileName; // proposed file name
    bool save = false;
};

struct FileDialogResult {
    bool cancelled = true;
    QString path;     // the chosen file, a path of this machine
    QString folder;   // the path less the file name
    QString fileName; // the bare file name with its extension

    bool ok() const { return !cancelled; }
};

// Answers the chosen path (a path of this machine) or an empty text.
using FilePicker = std::function<QString(const FileDialogRequest& request)>;
FilePicker SetFilePicker(FilePicker picker);

FileDialogResult ShowOpen(FileDialogRequest request);
FileDialogResult ShowSave(FileDialogRequest request);

// The filter in Qt's form: "Fisiere text (*.txt);;Toate fisierele (*.*)".
QString QtFileFilter(const QString& filter);
// The folder the real dialog starts in.
QString StartFolder(const FileDialogRequest& request);

} // namespace kalvor::ui
