#include "platform/dbf/dbfpair.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace kalvor::dbf {
namespace {

bool Fail(QString* error, const QString& text)
{
    if (error) *error = text;
    return false;
}

QString Errno() { return QString::fromLocal8Bit(std::strerror(errno)); }

// The new files reach the disk before the note that makes them current.
bool SyncFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool Move(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace

QString PairNotePath(const QString& table) { return table + QStringLiteral("~pair"); }

bool ReplaceTablePair(const QString& newTable, const QString& newMemo, const QString& table,
                      const QString& memo, QString* error)
{
    // A note left by an earlier run cut short comes first.
    if (!FinishTablePair(table, error)) return false;
    if (!SyncFile(newTable) || (!newMemo.isEmpty() && !SyncFile(newMemo)))
        return Fail(error, Errno() + QStringLiteral(": ") + newTable);

    // Lines: new table, new memo (or nothing), the memo's own name (or
    // nothing), the table's own name, each a name in the table's folder.
    const QByteArray note = QFile::encodeName(QFileInfo(newTable).fileName()) + '\n' +
                            (newMemo.isEmpty() ? QByteArray() : QFile::encodeName(QFileInfo(newMemo).fileName())) +
                            '\n' + (memo.isEmpty() ? QByteArray() : QFile::encodeName(QFileInfo(memo).fileName())) + '\n' +
                            QFile::encodeName(QFileInfo(table).fileName()) + '\n';
    QSaveFile out(PairNotePath(table));
    if (!out.open(QIODevice::WriteOnly) || out.write(note) != note.size() || !out.commit())
        return Fail(error, out.errorString() + QStringLiteral(": ") + PairNotePath(table));
    return FinishTablePair(table, error);
}

bool FinishTablePair(const QString& table, QString* error)
{
    const QString notePath = PairNotePath(table);
    QFile file(notePath);
    if (!file.open(QIODevice::ReadOnly)) return true; // nothing cut short
    const QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    const QDir folder = QFileInfo(table).absoluteDir();
    // A note is renamed into place whole: one of another shape is no note of ours.
    if (lines.size() != 5 || lines[0].isEmpty() || lines[3].isEmpty() ||
        lines[0].contains('/') || lines[1].contains('/') || lines[2].contains('/') ||
        QFile::decodeName(lines[3]).compare(QFileInfo(table).fileName(), Qt::CaseInsensitive) != 0) {
        QFile::remove(notePath);
        return true;
    }
    const QString newTable = folder.filePath(QFile::decodeName(lines[0]));
    const QString newMemo = lines[1].isEmpty() ? QString() : folder.filePath(QFile::decodeName(lines[1]));
    const QString memo = lines[2].isEmpty() ? QString() : folder.filePath(QFile::decodeName(lines[2]));
    // Each step is done once; another process finishing the same note at
    // the same time finds its file already moved.
    if (!newMemo.isEmpty()) {
        if (QFileInfo::exists(newMemo) && !Move(newMemo, memo) && errno != ENOENT)
            return Fail(error, Errno() + QStringLiteral(": ") + memo);
    } else if (!memo.isEmpty() && QFileInfo::exists(newTable)) {
        // The new table has no memo: the old one's goes, but only while the
        // new table is still to come (afterwards the name may be another's).
        QFile::remove(memo);
    }
    if (QFileInfo::exists(newTable) && !Move(newTable, table) && errno != ENOENT)
        return Fail(error, Errno() + QStringLiteral(": ") + table);
    QFile::remove(notePath);
    return true;
}

} // namespace kalvor::dbf
