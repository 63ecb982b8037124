#include "app/modMain.h"

#include "platform/sys/programfolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLockFile>

#include <memory>

namespace kalvor {

bool IsAlreadyRunning()
{
    // One lock per program folder, so that two installations (or two test
    // folders) run side by side. Held until the process ends.
    static std::unique_ptr<QLockFile> lock;
    if (lock) return false;
    const QByteArray key =
        QCryptographicHash::hash(sys::ProgramFolder().toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    auto l = std::make_unique<QLockFile>(QDir::temp().filePath(QStringLiteral("kalvor-%1.lock").arg(QString::fromLatin1(key))));
    l->setStaleLockTime(0);
    if (!l->tryLock(0)) return true;
    lock = std::move(l);
    return false;
}

} // namespace kalvor
