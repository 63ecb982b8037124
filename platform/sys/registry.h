// A store of keys and typed values standing in for the system registry,
// kept in "Registru.json" of the program folder (RegistryFile()).
//
// Keys are named by a hive's short form ("HKLM", "HKCR", "HKCU", "HKU",
// "HKCC", "HKDD"; the long forms are accepted too) and a path of names
// separated by "\". Key and value names match without regard to letter case.
// HKCR is the view of HKLM\Software\Classes, as on the original platform.
// Values keep the order in which they were first written; the empty name is
// the key's default value.
//
// Every write reads the file, changes it and writes it whole under a
// temporary name that then replaces it: a failed write leaves the file as it
// was and answers false. A missing or unreadable file reads as an empty store.
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace kalvor::sys {

enum RegType : int {
    REG_NONE = 0,
    REG_SZ = 1,
    REG_EXPAND_SZ = 2,
    REG_BINARY = 3,
    REG_DWORD = 4,
};

struct RegValue {
    QString name;
    int type = REG_SZ;
    QString data; // text of string values; other types keep their text form
};

// Host path of the store.
QString RegistryFile();

// True when the hive is known and the key exists.
bool RegKeyExists(const QString& hive, const QString& key);
// Creates the key and its parents when missing; false when the hive is
// unknown or the store cannot be written.
bool RegCreateKey(const QString& hive, const QString& key);
// Sets a value (creating the key); false on failure.
bool RegSetValue(const QString& hive, const QString& key, const QString& name, int type, const QString& data);
// Deletes a value; false when the key or the value is missing or the write fails.
bool RegDeleteValue(const QString& hive, const QString& key, const QString& name);
// The values of a key in order; nullopt when the key is missing.
std::optional<QList<RegValue>> RegEnumValues(const QString& hive, const QString& key);

// "%NAME%" references replaced by the environment's values; an unknown name
// stays as written.
QString ExpandEnvironmentStrings(const QString& text);

// The store's parser, for its fuzz target: the keys and values of a file's
// bytes, or nullopt when the bytes are not a store.
struct RegKeyEntry {
    QString path; // "HKLM\Software\..."
    QList<RegValue> values;
};
std::optional<QList<RegKeyEntry>> ParseRegistry(const QByteArray& bytes);

} // namespace kalvor::sys
