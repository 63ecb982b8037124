#include "export/exportfile.h"

#include "platform/sys/codepage.h"
#include "platform/sys/vbruntime.h"
#include "platform/sys/winpath.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

namespace kalvor {
namespace {

constexpr qsizetype kFlushAt = 1 << 20;
constexpr int kDeviceIoError = 57;

char16_t CedillaForm(char16_t c)
{
    switch (c) {
    case 0x0218: return 0x015E; // Ș -> Ş
    case 0x0219: return 0x015F; // ș -> ş
    case 0x021A: return 0x0162; // Ț -> Ţ
    case 0x021B: return 0x0163; // ț -> ţ
    default: return c;
    }
}

} // namespace

void AppendAnsi(QByteArray& out, QStringView text)
{
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char* p = out.data() + start;
    for (QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c < 0x80) {
            *p++ = char(c);
            continue;
        }
        const int b = sys::EncodeChar(CedillaForm(c), sys::AnsiCodePage);
        *p++ = b < 0 ? '?' : char(b);
    }
}

ExportFile::ExportFile() = default;

ExportFile::~ExportFile()
{
    if (m_file) m_file->cancelWriting();
}

QString ExportFile::HostPath(const QString& windowsPath)
{
    // "\Export.csv" (no export folder set) names the root of the current
    // drive, which is the program's drive C, never this machine's root.
    const bool driveRooted = windowsPath.startsWith(u'\\') && !windowsPath.startsWith(QStringLiteral("\\\\"));
    return sys::MapPath(driveRooted ? QStringLiteral("C:") + windowsPath : windowsPath);
}

QString ExportFile::HostTarget(const QString& windowsPath)
{
    const QFileInfo info(HostPath(windowsPath));
    if (!info.dir().exists())
        throw VbError(vberr::PathNotFound, QStringLiteral("Path not found: ") + windowsPath);
    return info.absoluteFilePath();
}

void ExportFile::Replace(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
    // A temporary file is made for its owner alone: the file kept gets the
    // permissions of the file it replaces, or those of any new file.
    struct stat old {};
    mode_t mode = 0;
    if (::stat(target.constData(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::chmod(source.constData(), mode);
    if (std::rename(source.constData(), target.constData()) == 0) return;
    const int error = errno;
    if (error != EXDEV)
        throw VbError(vberr::PathFileAccessError, QStringLiteral("Path/File access error: ") + to +
                                                      QStringLiteral(" (") +
                                                      QString::fromLocal8Bit(std::strerror(error)) + u')');
    // On another file system (a temporary folder of its own): copied under a
    // temporary name beside the target, then renamed over it.
    QFile in(from);
    QSaveFile out(to);
    bool copied = in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly);
    while (copied && !in.atEnd()) {
        const QByteArray block = in.read(1 << 20);
        copied = !block.isEmpty() && out.write(block) == block.size();
    }
    if (!copied || !out.commit()) {
        const QString why = in.error() != QFileDevice::NoError ? in.errorString() : out.errorString();
        out.cancelWriting();
        throw VbError(vberr::PathFileAccessError,
                      QStringLiteral("Path/File access error: ") + to + QStringLiteral(" (") + why + u')');
    }
    in.close();
    QFile::remove(from);
}

void ExportFile::open(const QString& windowsPath)
{
    m_path = windowsPath;
    auto file = std::make_unique<QSaveFile>(HostTarget(windowsPath));
    if (!file->open(QIODevice::WriteOnly))
        throw VbError(vberr::PathFileAccessError,
                      QStringLiteral("Path/File access error: ") + windowsPath + QStringLiteral(" (") +
                          file->errorString() + u')');
    m_file = std::move(file);
    m_buffer.reserve(kFlushAt + 4096);
}

void ExportFile::write(const QByteArray& bytes)
{
    if (!m_file) return; // its opening failed and that was let pass
    m_buffer += bytes;
    if (m_buffer.size() >= kFlushAt) flush();
}

void ExportFile::flush()
{
    if (m_buffer.isEmpty()) return;
    const qint64 n = m_file->write(m_buffer);
    m_buffer.resize(0); // keeps its room: refilled, never grown again
    if (n < 0)
        throw VbError(kDeviceIoError, QStringLiteral("Device I/O error: ") + m_path + QStringLiteral(" (") +
                                          m_file->errorString() + u')');
}

void ExportFile::commit()
{
    if (!m_file) return;
    flush();
    std::unique_ptr<QSaveFile> file = std::move(m_file);
    if (!file->commit())
        throw VbError(vberr::PathFileAccessError, QStringLiteral("Path/File access error: ") + m_path +
                                                      QStringLiteral(" (") + file->errorString() + u')');
}

} // namespace kalvor
