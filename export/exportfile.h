// The output file of an export: a Windows path of the program mapped to this
// machine, written under a temporary name beside it and renamed over the old
// file only when complete, so a failed export leaves no half-written file.
// Text goes out in the workstation's ANSI page (Windows-1250).
#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <QStringView>

#include <memory>

namespace kalvor {

// Appends text in Windows-1250; the comma-below letters of Romanian (which
// the page lacks) become their cedilla forms, other missing ones '?'.
void AppendAnsi(QByteArray& out, QStringView text);

class ExportFile {
public:
    ExportFile();
    ~ExportFile();

    // Opens the file for output: 76 naming the path when its folder is
    // missing, 75 when it cannot be written.
    void open(const QString& windowsPath);
    bool isOpen() const { return bool(m_file); }
    // Buffered; a failed write raises 57.
    void write(const QByteArray& bytes);
    // Writes the rest and puts the file in place (75 on failure).
    void commit();

    // The host path of a Windows path.
    static QString HostPath(const QString& windowsPath);
    // The host path of a Windows path whose folder exists (76 otherwise).
    static QString HostTarget(const QString& windowsPath);
    // Renames a finished file over the target (75 on failure); from another
    // file system it is copied beside the target first. The target keeps the
    // permissions of the file it replaces, or gets those of a new file.
    static void Replace(const QString& from, const QString& to);

private:
    void flush();

    std::unique_ptr<QSaveFile> m_file;
    QString m_path;
    QByteArray m_buffer;
};

} // namespace kalvor
