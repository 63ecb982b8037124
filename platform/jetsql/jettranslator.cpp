// The translator's front: parse, print, and a cache keyed by the statement text.
#include "platform/jetsql/jettranslator.h"

#include "platform/jetsql/jetparser.h"
#include "platform/jetsql/jetprinter.h"
#include "platform/jetsql/jetsqltext.h"

#include <QCache>
#include <QMutex>

namespace kalvor::jetsql {

QString JetQuote(const QString& text)
{
    QString q = text;
    q.replace(u'\'', QStringLiteral("''"));
    return u'\'' + q + u'\'';
}

QString JetLikeQuote(const QString& typed, LikeMatch match)
{
    QString body;
    body.reserve(typed.size() + 4);
    for (const QChar c : typed) {
        // A bracketed wildcard stands for itself. The stars for `match` are added after this loop,
        // so they stay wildcards: 5#, anywhere, gives '*5[#]*'.
        if (c == u'*' || c == u'?' || c == u'#' || c == u'[') body += u'[' + QString(c) + u']';
        else body += c;
    }
    if (match == LikeMatch::Start || match == LikeMatch::Anywhere) body += u'*';
    if (match == LikeMatch::End || match == LikeMatch::Anywhere) body.prepend(u'*');
    return JetQuote(body);
}

Translation TranslateJet(const QString& jetSql, const TranslatorHooks& hooks,
                         const QStringList& boundNames)
{
    return PrintStatement(ParseStatement(jetSql), hooks, boundNames).translation;
}

// A control character marks the place in a cell where finalSql() writes each column's test.
const QString Crosstab::kCondition = QStringLiteral("\x01");

QString Crosstab::ColumnName(const QVariant& value)
{
    if (!value.isValid() || value.isNull()) return QStringLiteral("<>");
    if (IsNumberVariant(value)) return NumberText(value);
    return value.toString();
}

QStringList Crosstab::columnNames(const QVariantList& values) const
{
    // Names come in the order of `values`, the same order in which finalSql() adds its columns
    // after the row headings.
    QStringList names;
    for (const QVariant& v : values)
        names << ColumnName(v);
    return names;
}

// Adds one column per value between head and tail. With pivot p and cell max(CASE WHEN <mark> THEN
// c END), the value 3 adds max(CASE WHEN (p) = 3 THEN c END) AS [3]. With no values, only the row
// headings remain.
QString Crosstab::finalSql(const QVariantList& values) const
{
    QString sql = m.head;
    for (const QVariant& v : values) {
        // Null needs IS NULL, because "= NULL" is true for no row. Texts compare without regard to
        // case, so rows with "North" and "north" fall in the same column.
        QString test;
        if (!v.isValid() || v.isNull())
            test = Paren(m.pivot) + QStringLiteral(" IS NULL");
        else if (IsNumberVariant(v))
            test = Paren(m.pivot) + QStringLiteral(" = ") + NumberText(v);
        else
            test = Paren(m.pivot) + QStringLiteral(" = ") + JetQuote(v.toString()) +
                   QStringLiteral(" COLLATE NOCASE");
        // Each value starts from a fresh copy of the cell, since the replacement uses up the mark.
        QString cell = m.cell;
        cell.replace(kCondition, test);
        sql += QStringLiteral(", ") + cell + QStringLiteral(" AS ") + Ident(ColumnName(v));
    }
    return sql + m.tail;
}

// NOCASE makes DISTINCT keep one spelling of texts that differ only in case. SQLite sorts Null
// first, then numbers, then texts.
QString Crosstab::valuesFromGrouped(const QString& table)
{
    return QStringLiteral("SELECT DISTINCT p COLLATE NOCASE FROM ") + table +
           QStringLiteral(" ORDER BY 1");
}

QString Crosstab::finalFromGrouped(const QString& table, const QStringList& rowNames,
                                   const QVariantList& values) const
{
    QStringList items, groups;
    // The table holds one row per group and pivot value, so a heading that counts or sums must be
    // added up again: counts of 2 and 3 under two pivot values give sum(r1) = 5. A plain heading
    // is read as it stands.
    for (int i = 0; i < m.rowSums.size(); ++i) {
        const QString r = QStringLiteral("r%1").arg(i + 1);
        const QString v = m.rowSums[i].isEmpty() ? r : m.rowSums[i] + u'(' + r + u')';
        items << v + QStringLiteral(" AS ") + Ident(rowNames.value(i, r));
    }
    for (int i = 1; i <= m.groups; ++i)
        groups << QStringLiteral("g%1 COLLATE NOCASE").arg(i);
    // One group row per pivot value at most: the cell is that row's value.
    Parts cells = m;
    cells.head = QStringLiteral("SELECT ") + items.join(QStringLiteral(", "));
    cells.pivot = QStringLiteral("p");
    // Rows of other pivot values give Null, which max() ignores; a group without this pivot value
    // gets Null.
    cells.cell = QStringLiteral("max(CASE WHEN ") + kCondition + QStringLiteral(" THEN c END)");
    // The statement's own order terms come first, and the group keys then settle ties.
    cells.tail = QStringLiteral(" FROM ") + table + QStringLiteral(" GROUP BY ") +
                 groups.join(QStringLiteral(", ")) + QStringLiteral(" ORDER BY ") +
                 (m.groupedOrder + groups).join(QStringLiteral(", "));
    return Crosstab(cells).finalSql(values);
}

Crosstab Crosstab::overCopy(const QString& table) const
{
    Parts p = m;
    const QString from = QStringLiteral(" FROM ") + m.from;
    // The copy takes the label the statement uses for its source, so column references in the
    // head, pivot and cell still resolve.
    const QString copy =
        QStringLiteral(" FROM ") + table + QStringLiteral(" AS ") + Ident(m.sourceLabel);
    if (p.tail.startsWith(from)) p.tail.replace(0, from.size(), copy);
    // The search includes the PivotValue alias before FROM, so that only the FROM clause following
    // the pivot column is switched to the copy.
    const QString values = QStringLiteral(" AS PivotValue") + from;
    const qsizetype at = p.valuesSql.indexOf(values);
    if (at >= 0) p.valuesSql.replace(at, values.size(), QStringLiteral(" AS PivotValue") + copy);
    // The result already reads a copy, so it no longer names a stored table to be copied.
    p.sourceTable.clear();
    return Crosstab(p);
}

struct JetTranslator::Impl {
    struct Entry {
        std::shared_ptr<const Translation> translation;
        QList<QPair<QString, QString>> savedQueries; // valid while these texts stand
    };
    TranslatorHooks hooks;
    // Guards the cache alone. Lookups need it too, because QCache::object() changes the order of
    // recent use.
    mutable QMutex mutex;
    mutable QCache<QString, Entry> cache;
};

JetTranslator::JetTranslator(TranslatorHooks hooks, int cacheEntries) : d(std::make_unique<Impl>())
{
    d->hooks = std::move(hooks);
    // Entries are inserted at QCache's default cost of 1, so the maximum cost is a number of
    // entries.
    d->cache.setMaxCost(cacheEntries);
}

JetTranslator::~JetTranslator() = default;

std::shared_ptr<const Translation> JetTranslator::translate(const QString& jetSql,
                                                            const QStringList& boundNames) const
{
    // Bound names change which names become parameters, so they belong to the key. They are
    // upper-cased because the printer matches them without regard to case; their order still
    // matters.
    const QString key = boundNames.isEmpty()
                            ? jetSql
                            : jetSql + QChar(0x1f) + boundNames.join(QChar(0x1f)).toUpper();
    std::optional<Impl::Entry> hit;
    {
        // The entry is copied out under the lock, since another thread's insert may evict and
        // delete it. The lock is released before the hooks run, so a hook may itself call
        // translate().
        QMutexLocker lock(&d->mutex);
        if (const Impl::Entry* e = d->cache.object(key)) hit = *e;
    }
    if (hit) {
        // A saved query rebuilt since (the modules rebuild theirs on each run)
        // makes the entry stale.
        bool fresh = true;
        for (const auto& [name, text] : hit->savedQueries) {
            // A saved query that is gone, or a hook that is not set, also makes the entry stale.
            const auto now = d->hooks.savedQuery ? d->hooks.savedQuery(name) : std::nullopt;
            fresh = fresh && now && *now == text;
        }
        if (fresh) return hit->translation;
    }
    PrintResult r = PrintStatement(ParseStatement(jetSql), d->hooks, boundNames);
    auto translation = std::make_shared<const Translation>(std::move(r.translation));
    if (!r.readData) { // a saved crosstab inside depends on the data: not kept
        QMutexLocker lock(&d->mutex);
        // The cache owns the new entry and deletes any earlier one under this key; callers holding
        // the old translation keep it through their shared pointer.
        d->cache.insert(key, new Impl::Entry{translation, r.savedQueries});
    }
    return translation;
}

void JetTranslator::clearCache()
{
    QMutexLocker lock(&d->mutex);
    d->cache.clear();
}

} // namespace kalvor::jetsql
