/*
 * Tests, creates, lists and dates files and folders given by Windows paths. Paths stay in Windows
 * form while they are taken apart or built, and go through MapPath only where the disk is touched.
 * FileExists and DirExists both rest on firstMatch, which imitates a directory search, and
 * MakePath uses DirExists to find the levels it must create. FillFileList shares the wild-card
 * matching with that search. BalanceFolder only puts a path together from the options and does not
 * check that it exists. Nothing is remembered between calls.
 */
#include "app/modFiles.h"

#include "app/modIni.h"

#include "platform/sys/vberror.h"
#include "platform/sys/winpath.h"
#include "platform/ui/filedialogs.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace kalvor {
namespace {

bool hasWildcards(const QString& name)
{
    return name.contains(u'*') || name.contains(u'?');
}

QString lastPart(const QString& path)
{
    // Without a separator both searches give -1, and the whole text is taken as the name.
    int i = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return path.mid(i + 1);
}

QString folderPart(const QString& path)
{
    int i = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    // The separator stays at the end: "D:\a\*.txt" gives "D:\a\".
    return i < 0 ? QString() : path.left(i + 1);
}

// Windows wild cards ("*" any run, "?" one character), matched without
// regard to case.
QRegularExpression wildcard(const QString& pattern)
{
    QString re;
    for (QChar c : pattern) {
        // Everything but the two wild cards is escaped, so "*.dbf" becomes ".*\.dbf" and its dot
        // matches only a dot. The anchoring below makes the pattern cover the whole name, not a
        // piece of it.
        if (c == u'*') re += QStringLiteral(".*");
        else if (c == u'?') re += u'.';
        else re += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(re),
                              QRegularExpression::CaseInsensitiveOption);
}

// Hidden is judged by a leading dot in the name, not by a file attribute.
bool isHidden(const QFileInfo& fi)
{
    return fi.fileName().startsWith(u'.');
}

// The first entry of a folder search, as the directory search returns it:
// files, and folders too when asked.
QString firstMatch(const QString& path, bool withFolders)
{
    const QString name = lastPart(path);
    const QString host = sys::MapPath(path);
    if (name.isEmpty()) {
        // "folder\": the search inside an existing folder finds ".".
        return QFileInfo(host).isDir() ? QStringLiteral(".") : QString();
    }
    if (!hasWildcards(name)) {
        QFileInfo fi(host);
        if (!fi.exists() || isHidden(fi)) return {};
        if (fi.isDir() && !withFolders) return {};
        return fi.fileName();
    }
    QDir dir(sys::MapPath(folderPart(path)));
    if (!dir.exists()) return {};
    QDir::Filters f = QDir::Files;
    if (withFolders) f |= QDir::Dirs | QDir::NoDotAndDotDot;
    const QRegularExpression re = wildcard(name);
    // Sorted by name without regard to case, so the first match does not depend on the order in
    // which the disk lists its entries.
    const QStringList entries = dir.entryList(f, QDir::Name | QDir::IgnoreCase);
    for (const QString& e : entries)
        if (re.match(e).hasMatch() && !e.startsWith(u'.')) return e;
    return {};
}

} // namespace

bool PathExists(const QString& path)
{
    if (path.isEmpty()) return false;
    return QFileInfo::exists(sys::MapPath(path));
}

bool FileExists(const QString& path)
{
    if (path.isEmpty()) return false;
    const QString found = firstMatch(path, false);
    // For a path ending in "\" the search answers ".", which differs from the empty last part, so
    // an existing folder is not taken for a file.
    return !found.isEmpty() && found.toLower() == lastPart(path).toLower();
}

bool DirExists(const QString& path)
{
    if (path.isEmpty()) return false;
    return !firstMatch(path, true).isEmpty();
}

void MakePath(const QString& path)
{
    QString p = path;
    // The closing backslash lets the loop find the last level like the others, and makes DirExists
    // ask for a folder, not just for an entry of that name.
    if (!p.endsWith(u'\\')) p += u'\\';
    qsizetype start = 3; // the fourth character: a drive root is never made
    while (!DirExists(p)) {
        // For "D:\a\b\" the separators found are at 4 and 6, so "D:\a" is made first and "D:\a\b"
        // after it; mkdir creates one level at a time and needs the parent in place.
        qsizetype sep = p.indexOf(u'\\', start);
        // With no level left to make, as for a bare "Z:\", the loop ends without an error.
        if (sep < 0) break;
        const QString level = p.left(sep + 1);
        // The level is tested with its backslash, so a file of that name does not pass for a
        // folder; mkdir then fails on it and the error is raised.
        if (!DirExists(level)) {
            const QString folder = p.left(sep);
            if (sys::IsShareRoot(folder) || !QDir().mkdir(sys::MapPath(folder)))
                throw VbError(vberr::PathNotFound, QStringLiteral("Path not found"),
                              QStringLiteral("MakePath"));
        }
        start = sep + 1;
    }
}

QDateTime FileModifiedTime(const QString& path)
{
    // Only the time is read: the file is not opened, so a read-only file or a
    // read-only share answers like any other.
    if (path.isEmpty()) return {};
    QFileInfo fi(sys::MapPath(path));
    // A folder answers with an invalid time too, which FileTimeText writes as "Eroare".
    if (!fi.isFile()) return {};
    return fi.lastModified().toLocalTime();
}

QString FileTimeText(const QDateTime& time)
{
    if (!time.isValid()) return QStringLiteral("Eroare");
    return time.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" ora ") +
           time.toString(QStringLiteral("HH:mm"));
}

QString FileModifiedText(const QString& path)
{
    return FileTimeText(FileModifiedTime(path));
}

void FillFileList(const QString& folder, const QString& pattern,
                  const std::function<void(const QString& row)>& addItem)
{
    QString pat = pattern;
    // The added star turns the pattern into a beginning to match: "*.xl" also finds "a.xlsx".
    if (!pat.endsWith(u'*')) pat += u'*';
    QDir dir(sys::MapPath(folder));
    if (folder.isEmpty() || !dir.exists()) return;
    const QRegularExpression re = wildcard(pat);
    // Folders are listed among the files, and the rows are numbered in this order.
    const QStringList entries =
        dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    int n = 0;
    for (const QString& e : entries) {
        if (!re.match(e).hasMatch()) continue;
        // Tested before counting, so the first 32767 rows have already been handed to addItem when
        // the error is raised.
        if (n == 32767)
            throw VbError(vberr::Overflow, QStringLiteral("Overflow"), QStringLiteral("FillFileList"));
        ++n;
        addItem(QString::number(n) + u'\t' + e);
    }
}

QString BrowseForFolder(const QString& title)
{
    return ui::PickFolder(title);
}

QString BalanceFolder(const QString& caleKey)
{
    const QString drive = ReadIniValue(QStringLiteral("Cale"), QStringLiteral("Drive"));
    const QString path = ReadIniValue(QStringLiteral("Cale"), caleKey);
    // The comparison is exact: any other value, "nu" in small letters included, selects the local
    // drive.
    if (ReadIniValue(QStringLiteral("Retea"), QStringLiteral("Local")) == QStringLiteral("Nu"))
        return QStringLiteral("\\\\") + ReadIniValue(QStringLiteral("Retea"), QStringLiteral("NumeServer")) +
               u'\\' + drive + path;
    // Nothing is put between the drive and the path, here or in the share form, so the value of
    // caleKey has to begin with its own backslash.
    return drive + u':' + path;
}

} // namespace kalvor
