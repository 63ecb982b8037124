/*
 * Keeps a small registry in a JSON file, holding nothing in memory between calls. A public key or
 * value call turns hive and key into one full path with FullKey, loads the whole store and looks
 * the entry up by that path; the writing calls then save the store whole. ParseRegistry and Save
 * are the two halves of the file format and must change together. ExpandEnvironmentStrings stands
 * apart and works on the process environment.
 */
#include "platform/sys/registry.h"

#include "platform/sys/programfolder.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>

namespace kalvor::sys {

namespace {

// The full path of a key: its hive's long name and the path with single
// separators; empty when the hive is unknown.
QString FullKey(const QString& hive, const QString& key)
{
    // Both forms are accepted but the long one goes into the path, so "HKLM" and
    // "HKEY_LOCAL_MACHINE" reach the same entry.
    static const struct { const char* shortName; const char* longName; } hives[] = {
        {"HKLM", "HKEY_LOCAL_MACHINE"}, {"HKCU", "HKEY_CURRENT_USER"}, {"HKU", "HKEY_USERS"},
        {"HKCC", "HKEY_CURRENT_CONFIG"}, {"HKDD", "HKEY_DYN_DATA"},
    };
    QString parts = key;
    parts.replace(u'/', u'\\');
    // Skipping empty parts drops leading, trailing and doubled separators: "/Software//App/" gives
    // Software and App, and so meets the stored path.
    QStringList names = parts.split(u'\\', Qt::SkipEmptyParts);
    if (hive.compare(u"HKCR", Qt::CaseInsensitive) == 0 ||
        hive.compare(u"HKEY_CLASSES_ROOT", Qt::CaseInsensitive) == 0) {
        // Prepended in reverse order, so ".txt" under HKCR becomes
        // "HKEY_LOCAL_MACHINE\Software\Classes\.txt", the entry that HKLM reaches too.
        names.prepend(QStringLiteral("Classes"));
        names.prepend(QStringLiteral("Software"));
        names.prepend(QStringLiteral("HKEY_LOCAL_MACHINE"));
        return names.join(u'\\');
    }
    for (const auto& h : hives) {
        if (hive.compare(QLatin1String(h.shortName), Qt::CaseInsensitive) == 0 ||
            hive.compare(QLatin1String(h.longName), Qt::CaseInsensitive) == 0) {
            names.prepend(QString::fromLatin1(h.longName));
            return names.join(u'\\');
        }
    }
    return {};
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

using Store = QList<RegKeyEntry>;

Store Load()
{
    QFile f(RegistryFile());
    if (!f.open(QIODevice::ReadOnly)) return {};
    return ParseRegistry(f.readAll()).value_or(Store{});
}

bool Save(const Store& store)
{
    QJsonArray keys;
    for (const RegKeyEntry& k : store) {
        QJsonArray values;
        for (const RegValue& v : k.values)
            values.append(QJsonObject{{"name", v.name}, {"type", v.type}, {"data", v.data}});
        keys.append(QJsonObject{{"key", k.path}, {"values", values}});
    }
    QSaveFile out(RegistryFile());
    if (!out.open(QIODevice::WriteOnly)) return false;
    out.write(QJsonDocument(QJsonObject{{"keys", keys}}).toJson());
    // commit() also fails when an earlier write failed, which is why the result of write() is not
    // looked at.
    return out.commit();
}

// A linear search: of two entries with the same path the first wins. The pointer leads into the
// list and is void once something is appended to it.
RegKeyEntry* FindKey(Store& store, const QString& path)
{
    for (RegKeyEntry& k : store)
        if (SameName(k.path, path)) return &k;
    return nullptr;
}

// Adds the key and every missing parent below the hive.
RegKeyEntry& MakeKey(Store& store, const QString& path)
{
    const QStringList names = path.split(u'\\');
    // Starts at two names, so the bare hive gets no entry as a parent. For
    // "HKEY_LOCAL_MACHINE\Software\App\Settings" the loop adds the keys ending in "Software" and
    // "App"; the full path follows below.
    for (qsizetype n = 2; n < names.size(); ++n) {
        const QString parent = names.first(n).join(u'\\');
        if (!FindKey(store, parent)) store.append({parent, {}});
    }
    // Looked up after the parents are in, since appending may move the entries. The reference
    // holds until the next append.
    if (RegKeyEntry* k = FindKey(store, path)) return *k;
    store.append({path, {}});
    return store.last();
}

} // namespace

QString RegistryFile()
{
    return ProgramFolder() + QStringLiteral("/Registru.json");
}

std::optional<QList<RegKeyEntry>> ParseRegistry(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    const QJsonValue keys = doc.object().value(u"keys");
    if (!keys.isArray()) return std::nullopt;
    QList<RegKeyEntry> out;
    for (const QJsonValue& k : keys.toArray()) {
        const QJsonObject key = k.toObject();
        const QString path = key.value(u"key").toString();
        // A key without a path could not be found by name; it is dropped and the rest of the file
        // is still read.
        if (path.isEmpty()) continue;
        RegKeyEntry entry{path, {}};
        for (const QJsonValue& v : key.value(u"values").toArray()) {
            const QJsonObject value = v.toObject();
            const QJsonValue data = value.value(u"data");
            // Missing fields fall back: no name gives the empty one, the key's default value, and
            // no type gives REG_SZ.
            entry.values.append({value.value(u"name").toString(), value.value(u"type").toInt(REG_SZ),
                                 data.isDouble() ? QString::number(data.toDouble()) : data.toString()});
        }
        out.append(entry);
    }
    return out;
}

bool RegKeyExists(const QString& hive, const QString& key)
{
    const QString path = FullKey(hive, key);
    if (path.isEmpty()) return false;
    Store store = Load();
    return FindKey(store, path) != nullptr;
}

bool RegCreateKey(const QString& hive, const QString& key)
{
    const QString path = FullKey(hive, key);
    if (path.isEmpty()) return false;
    Store store = Load();
    // An existing key is a success that leaves the file untouched.
    if (FindKey(store, path)) return true;
    MakeKey(store, path);
    return Save(store);
}

bool RegSetValue(const QString& hive, const QString& key, const QString& name, int type, const QString& data)
{
    const QString path = FullKey(hive, key);
    if (path.isEmpty()) return false;
    Store store = Load();
    RegKeyEntry& k = MakeKey(store, path);
    // A match is changed in place, so the value keeps its position and the spelling its name was
    // first given.
    auto it = std::find_if(k.values.begin(), k.values.end(), [&](const RegValue& v) { return SameName(v.name, name); });
    if (it != k.values.end()) {
        it->type = type;
        it->data = data;
    } else {
        k.values.append({name, type, data});
    }
    return Save(store);
}

bool RegDeleteValue(const QString& hive, const QString& key, const QString& name)
{
    const QString path = FullKey(hive, key);
    if (path.isEmpty()) return false;
    Store store = Load();
    RegKeyEntry* k = FindKey(store, path);
    if (!k) return false;
    const auto removed = k->values.removeIf([&](const RegValue& v) { return SameName(v.name, name); });
    // When nothing matched, the file is not written.
    return removed > 0 && Save(store);
}

std::optional<QList<RegValue>> RegEnumValues(const QString& hive, const QString& key)
{
    const QString path = FullKey(hive, key);
    if (path.isEmpty()) return std::nullopt;
    Store store = Load();
    // Returned as a copy, which outlives the local store. A key without values gives an empty
    // list, not nullopt.
    if (const RegKeyEntry* k = FindKey(store, path)) return k->values;
    return std::nullopt;
}

QString ExpandEnvironmentStrings(const QString& text)
{
    static const QRegularExpression reference(QStringLiteral("%([^%]+)%"));
    QString out;
    qsizetype last = 0;
    for (QRegularExpressionMatchIterator it = reference.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        const QByteArray name = m.captured(1).toLocal8Bit();
        // A variable that is set but empty replaces its reference with nothing. Inserted values
        // are not scanned again, so a "%X%" inside one stays as it is.
        out += qEnvironmentVariableIsSet(name.constData()) ? qEnvironmentVariable(name.constData()) : m.captured(0);
        last = m.capturedEnd();
    }
    return out + text.mid(last);
}

} // namespace kalvor::sys
