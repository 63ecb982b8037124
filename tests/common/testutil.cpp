/*
 * Prints the program's value types in failure messages and swaps process-wide state for the length
 * of a test. ProgramFolderFixture and ScopedRegional save what they replace in the constructor and
 * put it back in the destructor, so nested objects of one kind must end in reverse order of
 * creation. VbErrorOf turns a thrown VbError into a number to compare.
 */
#include "tests/common/testutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace kalvor {
void PrintTo(const Variant& v, std::ostream* os)
{
    *os << "VarType " << int(v.type());
    // Null and binary values show their type number alone, without going through CStr.
    if (!v.isNull() && v.type() != VarType::Binary) *os << " " << CStr(v).toStdString();
}
void PrintTo(VbDate d, std::ostream* os) { *os << CStr(d).toStdString() << " (" << d.serial << ")"; }
} // namespace kalvor

namespace kalvor::test {

ProgramFolderFixture::ProgramFolderFixture()
    : m_oldHome(qgetenv("KALVOR_HOME")), m_oldUnc(qgetenv("KALVOR_UNC_ROOT")),
      m_oldDrive(qgetenv("KALVOR_DRIVE_ROOT"))
{
    qputenv("KALVOR_HOME", m_dir.path().toUtf8());
    qunsetenv("KALVOR_UNC_ROOT");
    qunsetenv("KALVOR_DRIVE_ROOT");
}

ProgramFolderFixture::~ProgramFolderFixture()
{
    // A variable that was unset and one that was empty are both saved as empty bytes, so both come
    // back unset.
    auto restore = [](const char* name, const QByteArray& v) {
        if (v.isEmpty()) qunsetenv(name);
        else qputenv(name, v);
    };
    restore("KALVOR_HOME", m_oldHome);
    restore("KALVOR_UNC_ROOT", m_oldUnc);
    restore("KALVOR_DRIVE_ROOT", m_oldDrive);
}

void ProgramFolderFixture::write(const QString& relative, const QByteArray& bytes) const
{
    const QString p = file(relative);
    QDir().mkpath(QFileInfo(p).path());
    QFile f(p);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

QByteArray ProgramFolderFixture::read(const QString& relative) const
{
    QFile f(file(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Only a VbError is caught; another exception passes on to the caller.
int VbErrorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const VbError& e) {
        return e.number();
    }
    return 0;
}

ScopedRegional::ScopedRegional(QChar decimalSeparator, QChar groupSeparator) : m_old(Regional())
{
    RegionalSettings r = m_old;
    r.decimalSeparator = decimalSeparator;
    r.groupSeparator = groupSeparator;
    SetRegional(r);
}

ScopedRegional::~ScopedRegional() { SetRegional(m_old); }

} // namespace kalvor::test
