// Helpers shared by the tests: a temporary program folder with its mapped
// drives and shares.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace kalvor::test {

// A program folder in a temporary directory, set as KALVOR_HOME (with the
// drive and share roots inside it) for the fixture's lifetime.
class ProgramFolderFixture {
public:
    ProgramFolderFixture();
    ~ProgramFolderFixture();
    QString path() const { return m_dir.path(); }
    // Host path of a file below the program folder.
    QString file(const QString& relative) const { return m_dir.filePath(relative); }
    // Writes bytes to a host path below the program folder, making folders.
    void write(const QString& relative, const QByteArray& bytes) const;
    QByteArray read(const QString& relative) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome, m_oldUnc, m_oldDrive;
};

} // namespace kalvor::test
