#include "platform/db/lockfile.h"

#include "platform/db/impl.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSysInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <mutex>
#include <unistd.h>

namespace kalvor::db
{
namespace
{

// The program's hold on one lock file.
struct Hold {
    int fd = -1;
    int shared = 0;    // handles opened shared
    int exclusive = 0; // handles opened exclusively
    bool writable = false;
    pid_t pid = 0; // a forked child inherits the table but none of the locks
};

std::mutex& tableMutex()
{
    static std::mutex m;
    return m;
}

QHash<QString, Hold>& table()
{
    static QHash<QString, Hold> t;
    return t;
}

// The whole file, shared (F_RDLCK) or exclusive (F_WRLCK); false when another
// process holds a conflicting lock.
bool setLock(int fd, short type)
{
    struct flock fl {
    };
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    return fcntl(fd, F_SETLK, &fl) == 0;
}

[[noreturn]] void refuse(int fd, const QString& dbName, bool exclusive)
{
    struct flock fl {
    };
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    const bool othersShared = fcntl(fd, F_GETLK, &fl) == 0 && fl.l_type == F_RDLCK;
    if (exclusive && othersShared)
        RaiseDao(daoerr::FileInUse, DaoErrorText(daoerr::FileInUse, dbName), srcEngine);
    char host[256] = {};
    const ssize_t got = pread(fd, host, sizeof host - 1, 0);
    RaiseDao(daoerr::OpenedExclusively,
             DaoErrorText(daoerr::OpenedExclusively, QString::fromUtf8(host, got > 0 ? int(got) : 0)),
             srcEngine);
}

// The workstation's name, for the others' 3356.
void writeHolder(const Hold& h)
{
    if (!h.writable) return;
    const QByteArray me = QSysInfo::machineHostName().toUtf8();
    if (ftruncate(h.fd, 0) == 0 && pwrite(h.fd, me.constData(), size_t(me.size()), 0) < 0) {
        // the name is only shown to others; nothing to do without it
    }
}

// Shared handles of a read-only lock file take a shared lock; an exclusive
// one can only check that nobody else holds the file.
bool lockFor(Hold& h, bool exclusive)
{
    if (exclusive && !h.writable) {
        struct flock fl {
        };
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        if (fcntl(h.fd, F_GETLK, &fl) != 0 || fl.l_type != F_UNLCK) return false;
        return setLock(h.fd, F_RDLCK);
    }
    return setLock(h.fd, exclusive ? F_WRLCK : F_RDLCK);
}

// Whether the open file is still the one the path names: the last holder of a
// lock file removes it, so a lock taken on a removed file protects nothing.
bool stillNamed(int fd, const QByteArray& path)
{
    struct stat open {
    }, named{};
    return fstat(fd, &open) == 0 && ::stat(path.constData(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// Tries at a lock file that another holds before its holder counts as real: a
// holder seen for a moment may be a last holder removing the file.
constexpr int kLockAttempts = 5;

} // namespace

QString LockFilePath(const QString& dbPath)
{
    const QFileInfo fi(dbPath);
    return fi.path() + u'/' + fi.completeBaseName() + QStringLiteral(".ldb");
}

LockTicket AcquireLock(const QString& dbPath, const QString& dbName, bool exclusive)
{
    // One key per file however the path was spelled.
    const QFileInfo fi(dbPath);
    QString folder = QDir(fi.absolutePath()).canonicalPath();
    if (folder.isEmpty()) folder = fi.absolutePath();
    const QString key = LockFilePath(folder + u'/' + fi.fileName());

    std::lock_guard<std::mutex> guard(tableMutex());
    auto& holds = table();
    auto it = holds.find(key);
    if (it != holds.end() && it->pid != getpid()) {
        ::close(it->fd);
        holds.erase(it);
        it = holds.end();
    }
    if (it == holds.end()) {
        Hold h;
        h.pid = getpid();
        const QByteArray path = QFile::encodeName(key);
        bool locked = false;
        for (int attempt = 0;; ++attempt) {
            h.fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            h.writable = h.fd >= 0;
            if (h.fd < 0) h.fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
            if (h.fd < 0) return {};
            locked = lockFor(h, exclusive);
            if (stillNamed(h.fd, path) && (locked || attempt >= kLockAttempts)) break;
            ::close(h.fd);
            if (!locked) usleep(2000);
        }
        if (!locked) {
            struct Closer {
                int fd;
                ~Closer() { ::close(fd); }
            } closer{h.fd};
            refuse(h.fd, dbName, exclusive);
        }
        if (exclusive) writeHolder(h);
        it = holds.insert(key, h);
    } else if (exclusive && it->exclusive == 0) {
        // The program's shared hold becomes exclusive, or stays shared when
        // another program holds the file too.
        if (!lockFor(*it, true)) refuse(it->fd, dbName, true);
        writeHolder(*it);
    }
    (exclusive ? it->exclusive : it->shared) += 1;
    return {key, exclusive, true};
}

bool ReleaseLock(LockTicket& ticket, bool mayRemove)
{
    if (!ticket.held) return false;
    ticket.held = false;
    std::lock_guard<std::mutex> guard(tableMutex());
    auto& holds = table();
    auto it = holds.find(ticket.key);
    if (it == holds.end() || it->pid != getpid()) return false;
    (ticket.exclusive ? it->exclusive : it->shared) -= 1;
    if (it->exclusive <= 0 && it->shared <= 0) {
        // The last holder anywhere is the one that can lock the file
        // exclusively; it removes the file while it still holds it.
        const QByteArray path = QFile::encodeName(ticket.key);
        const bool last = mayRemove && it->writable && setLock(it->fd, F_WRLCK) &&
                          stillNamed(it->fd, path);
        if (last) ::unlink(path.constData());
        ::close(it->fd);
        holds.erase(it);
        return last;
    } else if (ticket.exclusive && it->exclusive == 0) {
        setLock(it->fd, F_RDLCK); // back to shared: the others may open it again
    }
    return false;
}

} // namespace kalvor::db
