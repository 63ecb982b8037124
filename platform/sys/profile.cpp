/*
 * Reads and rewrites ini files as lists of lines. Both calls map the path, load the whole file
 * through readLines, and recognise headers and keys with sectionName and keyOf, so they share the
 * same matching rules. Nothing is cached between calls: a read scans the file anew, and a write
 * edits the list and saves all of it.
 */
#include "platform/sys/profile.h"

#include "platform/sys/codepage.h"
#include "platform/sys/winpath.h"

#include <QFile>
#include <QSaveFile>

namespace kalvor::sys {
namespace {

struct Lines {
    QList<QString> lines;
    bool endsWithNewline = true;
};

Lines readLines(const QString& hostPath, bool* exists)
{
    Lines out;
    QFile f(hostPath);
    *exists = f.open(QIODevice::ReadOnly);
    if (!*exists) return out;
    const QString text = Decode(f.readAll());
    if (text.isEmpty()) return out;
    out.endsWithNewline = text.endsWith(u'\n');
    out.lines = text.split(u'\n');
    // Text ending in a newline splits into one empty piece too many: "a\nb\n" gives "a", "b" and
    // "", and the last is no line of the file.
    if (out.endsWithNewline) out.lines.removeLast();
    for (QString& l : out.lines)
        if (l.endsWith(u'\r')) l.chop(1);
    return out;
}

// "[name]" with blanks allowed around and inside the brackets.
bool sectionName(const QString& line, QString* name)
{
    // Text after the closing bracket is ignored: "[ Main ] x" names "Main". A line without a
    // closing bracket is no header.
    QString t = line.trimmed();
    if (!t.startsWith(u'[')) return false;
    int close = t.indexOf(u']');
    if (close < 0) return false;
    *name = t.mid(1, close - 1).trimmed();
    return true;
}

bool keyOf(const QString& line, QString* key, QString* value)
{
    // Only the first "=" splits the line, so "a=b=c" gives key "a" and value "b=c".
    int eq = line.indexOf(u'=');
    if (eq < 0) return false;
    *key = line.left(eq).trimmed();
    if (value) *value = line.mid(eq + 1).trimmed();
    return true;
}

} // namespace

int GetPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                            QString& buffer, int size, const QString& fileName)
{
    buffer.clear();
    if (size <= 0) return 0;
    bool exists = false;
    const Lines file = readLines(MapPath(fileName), &exists);
    QString value = defaultValue.trimmed();
    bool inSection = false;
    bool found = false;
    for (const QString& line : file.lines) {
        QString name;
        if (sectionName(line, &name)) {
            if (found) break;
            // Set afresh at each header, so a later section of the same name is searched too; the
            // first matching key wins.
            inSection = name.compare(section.trimmed(), Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection) continue;
        QString k, v;
        if (keyOf(line, &k, &v) && k.compare(key.trimmed(), Qt::CaseInsensitive) == 0) {
            // The length check keeps a lone quote character from counting as both its opening and
            // closing quote.
            if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
                v = v.mid(1, v.size() - 2);
            value = v;
            found = true;
            break;
        }
    }
    // One place is kept back as for a terminating null: with size 5, "abcdef" gives "abcd" and 4.
    buffer = value.left(size - 1);
    return static_cast<int>(buffer.size());
}

int WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                              const QString& fileName)
{
    const QString hostPath = MapPath(fileName);
    bool exists = false;
    Lines file = readLines(hostPath, &exists);
    QList<QString>& lines = file.lines;

    const QString newLineText = key + u'=' + value;
    int sectionStart = -1; // index of the header line
    int lastKeyLine = -1;  // last non-empty line of the section
    bool written = false;
    for (int i = 0; i < lines.size(); ++i) {
        QString name;
        if (sectionName(lines[i], &name)) {
            if (sectionStart >= 0) break;
            if (name.compare(section.trimmed(), Qt::CaseInsensitive) == 0) {
                sectionStart = i;
                lastKeyLine = i;
            }
            continue;
        }
        if (sectionStart < 0) continue;
        // Blank lines before the next header don't move the insertion point: header at 0, key at
        // 1, blank at 2 puts a new key at 2, above the blank. A section without keys gets it right
        // under its header.
        if (!lines[i].trimmed().isEmpty()) lastKeyLine = i;
        QString k;
        if (keyOf(lines[i], &k, nullptr) && k.compare(key.trimmed(), Qt::CaseInsensitive) == 0) {
            // Keep the key as the file spells it; replace only the value.
            lines[i] = k + u'=' + value;
            written = true;
            break;
        }
    }
    if (!written) {
        if (sectionStart >= 0) {
            lines.insert(lastKeyLine + 1, newLineText);
        } else {
            // Sets the new section off with a blank line, unless the file is empty or already ends
            // in one.
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) lines.append(QString());
            lines.append(u'[' + section + u']');
            lines.append(newLineText);
        }
    }

    QByteArray bytes;
    for (const QString& l : lines) {
        bytes += Encode(l);
        // Lines were stored without their ends, so every line gets CR LF here, even in a file that
        // used bare LF.
        bytes += "\r\n";
    }
    QSaveFile out(hostPath);
    if (!out.open(QIODevice::WriteOnly)) return 0;
    if (out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return 0;
    }
    return out.commit() ? 1 : 0;
}

} // namespace kalvor::sys
