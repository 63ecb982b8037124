// Helpers shared by the tests: a temporary program folder with its mapped
// drives and shares.
#pragma once

#include "platform/sys/vbruntime.h"
#include "tests/common/scratchdir.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <ostream>

// Readable failure messages for texts and values.
void PrintTo(const QString& s, std::ostream* os);
namespace kalvor {
void PrintTo(const Variant& v, std::ostream* os);
void PrintTo(VbDate d, std::ostream* os);
}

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
    ScratchDir m_dir;
    QByteArray m_oldHome, m_oldUnc, m_oldDrive;
};

// The number of the VbError the call raises, 0 when it raises none.
int VbErrorOf(const std::function<void()>& call);

// Regional settings for the fixture's lifetime, the earlier ones restored after.
class ScopedRegional {
public:
    explicit ScopedRegional(QChar decimalSeparator, QChar groupSeparator);
    ~ScopedRegional();

private:
    RegionalSettings m_old;
};

} // namespace kalvor::test
