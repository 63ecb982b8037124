/*
 * Translates between Windows paths and paths of this machine, in both directions. Toward the
 * machine, a path is classed by how it begins (share, drive letter, leading separator or
 * relative), cut into parts, and rebuilt part by part from the matching root against what is on
 * disk. The way back only compares text with the same two roots and does not look at the disk. The
 * roots are read from the environment at each call, so nothing is cached between calls.
 */
#include "platform/sys/winpath.h"

#include "platform/sys/programfolder.h"

#include <QDir>
#include <QFileInfo>

namespace kalvor::sys {
namespace {

// An unset and an empty variable both give the fallback, which is returned as it stands; a
// relative value is made absolute against the current folder.
QString envOr(const char* name, const QString& fallback)
{
    QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? fallback : QDir::cleanPath(QDir(v).absolutePath());
}

// Splits on either separator, dropping empty parts.
QStringList parts(QStringView path)
{
    QStringList out;
    QString cur;
    for (QChar c : path) {
        if (c == u'\\' || c == u'/') {
            if (!cur.isEmpty()) out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.isEmpty()) out << cur;
    return out;
}

// Appends the parts to base, matching each one's letter case to what exists.
QString resolve(QString base, const QStringList& rest, bool trailingSep)
{
    bool exists = QFileInfo::exists(base);
    for (const QString& p : rest) {
        if (p == u".") continue;
        if (p == u"..") {
            base = QFileInfo(base).path();
            continue;
        }
        QString next = base.endsWith(u'/') ? base + p : base + u'/' + p;
        // A name that exists as written wins; the folder is listed only when it does not, so
        // "TEMP" finds "Temp".
        if (exists && !QFileInfo::exists(next)) {
            QDir dir(base);
            const QStringList entries =
                dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString& e : entries) {
                if (e.compare(p, Qt::CaseInsensitive) == 0) {
                    next = dir.filePath(e);
                    break;
                }
            }
        }
        // After the first missing part no more folders are listed, and later names are added as
        // written.
        exists = exists && QFileInfo::exists(next);
        base = next;
    }
    if (trailingSep && !base.endsWith(u'/')) base += u'/';
    return base;
}

} // namespace

QString UncRoot() { return envOr("KALVOR_UNC_ROOT", ProgramFolder() + QStringLiteral("/retea")); }

QString DriveRoot() { return envOr("KALVOR_DRIVE_ROOT", ProgramFolder() + QStringLiteral("/unitati")); }

bool IsShareRoot(const QString& windowsPath)
{
    // Empty parts are dropped, so "\\host\share\" still counts two and is a share root, while
    // "\\host\share\x" counts three.
    if (!windowsPath.startsWith(QStringLiteral("\\\\"))) return false;
    return parts(windowsPath).size() <= 2;
}

QString WindowsPath(const QString& localPath)
{
    const QString clean = QDir::cleanPath(localPath);
    const auto under = [&](const QString& root) -> QString {
        const QString r = QDir::cleanPath(root);
        // The added "/" keeps a sibling such as "retea2" from passing for "retea"; the root itself
        // gives empty text too.
        if (r.isEmpty() || !clean.startsWith(r + u'/')) return {};
        return clean.mid(r.size() + 1);
    };
    const QString unc = under(UncRoot());
    if (!unc.isEmpty()) return QStringLiteral("\\\\") + QString(unc).replace(u'/', u'\\');
    const QString drive = under(DriveRoot());
    // "C/Temp/a.txt" becomes "C:\Temp\a.txt" and "C" alone "C:\", but "CD/x" is no drive.
    if (drive.size() >= 1 && drive[0].isLetter() && (drive.size() == 1 || drive[1] == u'/'))
        return drive[0] + QStringLiteral(":\\") + drive.mid(2).replace(u'/', u'\\');
    return localPath;
}

QString MapPath(const QString& windowsPath)
{
    const QString& p = windowsPath;
    if (p.isEmpty()) return p;
    const bool trailing = p.endsWith(u'\\') || p.endsWith(u'/');
    if (p.startsWith(QStringLiteral("\\\\")) || p.startsWith(QStringLiteral("//"))) {
        return resolve(UncRoot(), parts(QStringView(p).mid(2)), trailing);
    }
    if (p.size() >= 2 && p[1] == u':' && p[0].isLetter()) {
        QStringList rest = parts(QStringView(p).mid(2));
        // Drive folders are looked up by capital letter, so "c:\x" and "C:\x" meet in one place.
        rest.prepend(QString(p[0].toUpper()));
        return resolve(DriveRoot(), rest, trailing);
    }
    if (p.startsWith(u'/') || p.startsWith(u'\\')) {
        return resolve(QStringLiteral("/"), parts(p), trailing);
    }
    // A relative path: relative to the current folder, as on Windows.
    return resolve(QDir::currentPath(), parts(p), trailing);
}

} // namespace kalvor::sys
