// Fuzz target: the options-file reader and writer. Any file reads without
// harm; a written value reads back, and the other values of the file read
// as before.
//
// Input: the file's bytes, then section, key and value to write (each after a
// zero byte; only the letters, digits and blanks of each are kept, so that the
// names are plain options-file names).
#include "platform/sys/profile.h"
#include "tests/fuzz/fuzzinput.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <utility>
#include <vector>

using namespace kalvor::sys;
using kalvor::fuzz::Broken;

namespace
{

QString Plain(const QString& text)
{
    QString out;
    for (QChar c : text)
        if (c.unicode() < 128 && (c.isLetterOrNumber() || c == u' ' || c == u'.' || c == u'_'))
            out += c;
    return out.left(64).trimmed();
}

QString Read(const QString& section, const QString& key, const QString& file)
{
    QString buffer;
    GetPrivateProfileString(section, key, QStringLiteral("\x01missing"), buffer, 4096, file);
    return buffer;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static QTemporaryDir dir{kalvor::fuzz::ScratchTemplate()};
    kalvor::fuzz::FuzzInput in(data, size);
    const QByteArray bytes = in.field();
    const QString section = Plain(in.text());
    const QString key = Plain(in.text());
    const QString value = Plain(in.text());
    const QString file = dir.filePath(QStringLiteral("Optiuni.ini"));
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(bytes);
    }

    // The first names the file holds: each key line under the section before it.
    std::vector<std::pair<QString, QString>> names;
    QString current;
    for (const QByteArray& raw : bytes.split('\n')) {
        const QString line = QString::fromLatin1(raw).trimmed();
        if (line.startsWith(u'[') && line.contains(u']'))
            current = line.mid(1, line.indexOf(u']') - 1).trimmed();
        else if (line.contains(u'=') && names.size() < 8)
            names.emplace_back(current, line.left(line.indexOf(u'=')).trimmed());
    }
    std::vector<QString> before;
    for (const auto& [s, k] : names)
        before.push_back(Read(s, k, file));
    Read(section, key, file);

    if (section.isEmpty() || key.isEmpty()) return 0;
    if (!WritePrivateProfileString(section, key, value, file)) Broken("the write succeeds", file);
    if (Read(section, key, file) != value) Broken("the written value reads back", key);
    for (size_t i = 0; i < names.size(); ++i) {
        const auto& [s, k] = names[i];
        const bool same = s.compare(section, Qt::CaseInsensitive) == 0 &&
                          k.compare(key, Qt::CaseInsensitive) == 0;
        if (!same && Read(s, k, file) != before[i])
            Broken("the other values stay", s + u'/' + k + u'=' + before[i]);
    }
    return 0;
}
