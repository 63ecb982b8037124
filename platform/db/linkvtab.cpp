// Shared pieces of the link modules: the stored column list, arguments,
// error messages that carry a number, and connect strings.
#include "platform/db/linkvtab.h"

#include "platform/db/connection.h"

#include "platform/db/sqlvalue.h"

#include <QSet>
#include <QStringList>

#include <sqlite3.h>

namespace kalvor::db
{
namespace
{
// Marks a message as an engine error: "\x1f<number>\x1f<description>".
constexpr char16_t kMark = u'\x1f';
} // namespace

// Writes one line per column, the name and the declared type parted by a tab; DecodeLinkColumns
// takes this text apart again when SQLite connects the table.
QString EncodeLinkColumns(const std::vector<LinkColumn>& columns)
{
    QStringList lines;
    for (const LinkColumn& c : columns) {
        QString name = c.name;
        // A tab or line feed inside a name would be read back as a separator.
        name.replace(u'\t', u' ').replace(u'\n', u' ');
        lines << name + u'\t' + c.declared;
    }
    return lines.join(u'\n');
}

std::vector<LinkColumn> DecodeLinkColumns(QStringView text)
{
    std::vector<LinkColumn> out;
    for (QStringView line : text.split(u'\n', Qt::SkipEmptyParts)) {
        // Only the first tab splits; a line without one is a column with no declared type.
        const qsizetype tab = line.indexOf(u'\t');
        if (tab < 0)
            out.push_back({line.toString(), {}});
        else
            out.push_back({line.left(tab).toString(), line.mid(tab + 1).toString()});
    }
    return out;
}

// The declared text goes in unquoted, since it can hold a COLLATE clause as well as a type. SQLite
// ignores the table name x.
QByteArray DeclareLinkColumns(const std::vector<LinkColumn>& columns)
{
    QStringList defs;
    for (const LinkColumn& c : columns)
        defs << (c.declared.isEmpty() ? QuoteName(c.name) : QuoteName(c.name) + u' ' + c.declared);
    return (QStringLiteral("CREATE TABLE x(") + defs.join(QStringLiteral(", ")) + u')').toUtf8();
}

std::vector<LinkColumn> TableColumns(Connection& c, const QString& table)
{
    std::vector<LinkColumn> out;
    const QByteArray tableUtf8 = table.toUtf8();
    Statement st = c.prepare(QStringLiteral("PRAGMA table_xinfo(%1)").arg(QuoteName(table)));
    while (st.step()) {
        // Generated columns drop out too: table_xinfo marks them 2 or 3 here.
        if (st.value(6, dbLong).intValue() != 0) continue; // hidden columns
        LinkColumn col;
        col.name = st.value(1, dbText).stringValue();
        const Variant type = st.value(2, dbText);
        col.declared = type.isNull() ? QString() : type.stringValue();
        const char* collation = nullptr;
        if (sqlite3_table_column_metadata(c.handle(), "main", tableUtf8.constData(),
                                          col.name.toUtf8().constData(), nullptr, &collation,
                                          nullptr, nullptr, nullptr) == SQLITE_OK &&
            collation && qstricmp(collation, "BINARY") != 0)
            col.declared += QStringLiteral(" COLLATE ") + QString::fromUtf8(collation);
        out.push_back(col);
    }
    return out;
}

void MakeColumnNamesUnique(std::vector<LinkColumn>& columns)
{
    QSet<QString> seen;
    for (LinkColumn& c : columns) {
        QString name = c.name;
        // The suffix always goes on the original name, and case is ignored as in SQLite: A, a, A
        // become A, a_2, A_3.
        for (int n = 2; seen.contains(name.toLower()); ++n)
            name = c.name + QStringLiteral("_%1").arg(n);
        seen.insert(name.toLower());
        c.name = name;
    }
}

// SQLite passes module arguments as raw SQL text, so the quoting is undone here: 'a''b' gives a'b.
// Spaces inside the quotes stay.
QString LinkArgument(const char* raw)
{
    QString s = QString::fromUtf8(raw).trimmed();
    if (s.size() >= 2 && s.front() == u'\'' && s.back() == u'\'') {
        s = s.mid(1, s.size() - 2);
        s.replace(QStringLiteral("''"), QStringLiteral("'"));
    }
    return s;
}

// Allocated by SQLite because SQLite frees it with sqlite3_free.
char* ModuleError(int number, const QString& description)
{
    const QByteArray text =
        (QString(kMark) + QString::number(number) + QString(kMark) + description).toUtf8();
    return sqlite3_mprintf("%s", text.constData());
}

int SetModuleError(sqlite3_vtab* table, int number, const QString& description)
{
    // The message before it would leak otherwise; a null one is fine.
    sqlite3_free(table->zErrMsg);
    table->zErrMsg = ModuleError(number, description);
    return SQLITE_ERROR;
}

// Use the outputs only on true: a number that does not parse still overwrites both.
bool ParseModuleError(const QString& message, int& number, QString& description)
{
    if (!message.startsWith(kMark)) return false;
    const qsizetype second = message.indexOf(kMark, 1);
    if (second < 0) return false;
    bool ok = false;
    number = message.mid(1, second - 1).toInt(&ok);
    description = message.mid(second + 1);
    return ok;
}

// The first match wins. The value is returned untrimmed and may contain "=", but ends at the next
// semicolon.
QString ConnectValue(const QString& connect, const char* key)
{
    const QLatin1String k(key);
    const QStringList parts = connect.split(u';');
    for (const QString& p : parts) {
        const qsizetype eq = p.indexOf(u'=');
        if (eq > 0 && p.left(eq).trimmed().compare(k, Qt::CaseInsensitive) == 0)
            return p.mid(eq + 1);
    }
    return {};
}

// Both ";DATABASE=x" and "DATABASE=x" give an empty kind; JetLinkDriver::accepts tells them apart
// by the leading semicolon.
QString ConnectKind(const QString& connect)
{
    const QString first = connect.section(u';', 0, 0);
    return first.contains(u'=') ? QString() : first.trimmed();
}

} // namespace kalvor::db
