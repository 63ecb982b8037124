// A file this process cannot write, root included: read-only permissions and,
// where they do not bind (root), the file system's immutable flag. Both are
// undone when the object goes. holds() says whether a write is refused.
#pragma once

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace kalvor::test {

class UnwritableFile {
public:
    explicit UnwritableFile(const QString& hostPath) : m_path(hostPath), m_perms(QFile::permissions(hostPath))
    {
        QFile::setPermissions(hostPath, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        if (::access(QFile::encodeName(hostPath).constData(), W_OK) == 0) setImmutable(true);
    }
    ~UnwritableFile()
    {
        if (m_immutable) setImmutable(false);
        QFile::setPermissions(m_path, m_perms);
    }
    UnwritableFile(const UnwritableFile&) = delete;
    UnwritableFile& operator=(const UnwritableFile&) = delete;

    bool holds() const { return ::access(QFile::encodeName(m_path).constData(), W_OK) != 0; }

private:
    void setImmutable(bool on)
    {
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0) m_immutable = on;
        }
        ::close(fd);
    }

    QString m_path;
    QFileDevice::Permissions m_perms;
    bool m_immutable = false;
};

} // namespace kalvor::test
