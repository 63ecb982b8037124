// A field: a column of a recordset (its value on the current record), of a
// table definition, of an index, or of a relation (with its foreign name).
// Field is a handle: copies refer to the same field, which is why its setters
// are const. A field of a closed recordset answers 3420.
#pragma once

#include "platform/sys/variant.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace kalvor::db
{

struct FieldData;

class Field
{
public:
    Field(); // a field of no collection yet (CreateField gives named ones)
    explicit Field(std::shared_ptr<FieldData> d) : d(std::move(d)) {}

    QString Name() const;
    void SetName(const QString& name) const; // only before the field is appended
    int Type() const;                        // dbText, dbLong, ...
    void SetType(int type) const;
    long Size() const; // characters for text, bytes for the others, 0 for memo and long binary
    void SetSize(long size) const;
    int Attributes() const; // dbAutoIncrField, dbFixedField ...
    void SetAttributes(int attributes) const;
    bool Required() const;
    void SetRequired(bool required) const;
    bool AllowZeroLength() const;
    void SetAllowZeroLength(bool allow) const;
    QString DefaultValue() const; // a Jet expression: 0, "text", True, Date(), Now()
    void SetDefaultValue(const QString& expression) const;
    QString ForeignName() const; // relation fields
    void SetForeignName(const QString& name) const;
    QString SourceTable() const;
    QString SourceField() const;
    int OrdinalPosition() const;
    bool DataUpdatable() const;

    // The value on the current record (or in the edit buffer after Edit or
    // AddNew). Setting needs Edit or AddNew and converts to the field's type.
    Variant Value() const;
    void SetValue(const Variant& value) const;

    // Memo and long binary fields in pieces (pictures, long texts). FieldSize
    // is the length of the value: bytes of a long binary, characters of a
    // memo, 0 for Null. GetChunk answers the piece from offset (0 first), at
    // most count long, shorter at the end, Null for a Null value. AppendChunk
    // needs Edit or AddNew: its first piece replaces the value, the next ones
    // go after it. Other field types answer 3259.
    long FieldSize() const;
    Variant GetChunk(long offset, long count) const;
    void AppendChunk(const Variant& piece) const;

    FieldData* data() const { return d.get(); }

private:
    std::shared_ptr<FieldData> d;
};

// The fields of a recordset, table definition, index or relation.
class Fields
{
public:
    int Count() const { return int(m_items.size()); }
    const Field& Item(int index) const;           // 3265 when out of range
    const Field& Item(const QString& name) const; // letter case not significant; 3265
    const Field& operator[](int index) const { return Item(index); }
    const Field& operator[](const QString& name) const { return Item(name); }
    // -1 when there is no field of that name.
    int indexOf(const QString& name) const;
    // Adds a field made by CreateField; a name already present gives 3191.
    void Append(const Field& field);
    void Delete(const QString& name);
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    // Hooks of the owner: appending to an existing table adds the column.
    using AppendHook = std::function<void(const Field&)>;
    void setAppendHook(AppendHook hook) { m_appendHook = std::move(hook); }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    void setItems(std::vector<Field> items);

private:
    void reindex();
    std::vector<Field> m_items;
    QHash<QString, int> m_exact;  // names as spelled
    QHash<QString, int> m_folded; // names case-folded
    AppendHook m_appendHook;
    bool m_readOnly = false;
};

} // namespace kalvor::db
