// The SQLite keywords a bare name must not be, and the writing of names and numbers.
#include "platform/jetsql/jetsqltext.h"

#include <QSet>
#include <QStringList>

namespace kalvor::jetsql {

namespace {

const QSet<QString>& SqliteKeywords()
{
    static const QSet<QString> words = [] {
        // Adjacent literals join with nothing between them, so every piece must end in a space;
        // without it the last word of one line and the first of the next would become a single
        // word. The entries are upper case and the set compares exactly, so a name has to be
        // upper-cased before it is looked up.
        const QString list = QStringLiteral(
            "ABORT ACTION ADD AFTER ALL ALTER ALWAYS ANALYZE AND AS ASC ATTACH AUTOINCREMENT "
            "BEFORE "
            "BEGIN BETWEEN BY CASCADE CASE CAST CHECK COLLATE COLUMN COMMIT CONFLICT CONSTRAINT "
            "CREATE "
            "CROSS CURRENT CURRENT_DATE CURRENT_TIME CURRENT_TIMESTAMP DATABASE DEFAULT DEFERRABLE "
            "DEFERRED DELETE DESC DETACH DISTINCT DO DROP EACH ELSE END ESCAPE EXCEPT EXCLUDE "
            "EXCLUSIVE "
            "EXISTS EXPLAIN FAIL FILTER FIRST FOLLOWING FOR FOREIGN FROM FULL GENERATED GLOB GROUP "
            "GROUPS HAVING IF IGNORE IMMEDIATE IN INDEX INDEXED INITIALLY INNER INSERT INSTEAD "
            "INTERSECT INTO IS ISNULL JOIN KEY LAST LEFT LIKE LIMIT MATCH MATERIALIZED NATURAL NO "
            "NOT "
            "NOTHING NOTNULL NULL NULLS OF OFFSET ON OR ORDER OTHERS OUTER OVER PARTITION PLAN "
            "PRAGMA "
            "PRECEDING PRIMARY QUERY RAISE RANGE RECURSIVE REFERENCES REGEXP REINDEX RELEASE "
            "RENAME "
            "REPLACE RESTRICT RETURNING RIGHT ROLLBACK ROW ROWS SAVEPOINT SELECT SET TABLE TEMP "
            "TEMPORARY THEN TIES TO TRANSACTION TRIGGER UNBOUNDED UNION UNIQUE UPDATE USING VACUUM "
            "VALUES VIEW VIRTUAL WHEN WHERE WINDOW WITH WITHOUT TRUE FALSE ROWID OID _ROWID_ ");
        const QStringList split = list.split(u' ', Qt::SkipEmptyParts);
        return QSet<QString>(split.begin(), split.end());
    }();
    return words;
}

// Only ASCII letters, digits and the underscore count as plain, so an accented name is bracketed.
// The empty test comes first because front() needs a character to read.
bool PlainName(const QString& name)
{
    if (name.isEmpty() || name.front().isDigit()) return false;
    for (QChar c : name)
        if (!(c.unicode() < 128 && (c.isLetterOrNumber() || c == u'_'))) return false;
    return true;
}

} // namespace

QString Ident(const QString& name)
{
    // A keyword is caught in any case: Order becomes [Order], while Orders stays bare.
    if (PlainName(name) && !SqliteKeywords().contains(name.toUpper())) return name;
    // Brackets have no escape for a "]" inside them, so such a name takes double quotes, with
    // inner ones doubled: a]b"c becomes "a]b""c".
    if (!name.contains(u']')) return u'[' + name + u']';
    QString q = name;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

namespace {

bool IsIntegral(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

} // namespace

QString NumberText(const QVariant& v)
{
    // Bool is tested before the integers because Jet's True is -1, where a plain conversion would
    // write 1.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    if (IsIntegral(v)) return QString::number(v.toLongLong());
    const double d = v.toDouble();
    // The range is checked before the cast, since casting a double that qint64 cannot hold is
    // undefined. Within it every whole double is exact, so 3.0 gives "3" and 2.5 falls through to
    // the general form.
    if (d > -9e15 && d < 9e15 && d == double(qint64(d))) return QString::number(qint64(d));
    return QString::number(d, 'g', 15);
}

// The type decides, not the content: a QString "12" is no number, so a crosstab compares it as
// quoted text.
bool IsNumberVariant(const QVariant& v)
{
    const int t = v.typeId();
    return t == QMetaType::Bool || t == QMetaType::Double || t == QMetaType::Float || IsIntegral(v);
}

} // namespace kalvor::jetsql
