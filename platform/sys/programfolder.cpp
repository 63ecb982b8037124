/*
 * Answers the folder named by KALVOR_HOME, made absolute and cleaned, or else the one holding the
 * running executable, found through /proc.
 */
#include "platform/sys/programfolder.h"

#include <QDir>
#include <QFileInfo>

namespace kalvor::sys {

QString ProgramFolder()
{
    QString home = qEnvironmentVariable("KALVOR_HOME");
    if (!home.isEmpty()) return QDir::cleanPath(QDir(home).absolutePath());
    // Works before (and without) a QCoreApplication.
    QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return QFileInfo(exe.symLinkTarget()).absolutePath();
}

} // namespace kalvor::sys
