// Jet SQL to SQLite: the translator the database layer puts in front of every
// statement it runs on a Jet database kept as an SQLite file.
//
// Use, once per connection:
//
//   JetTranslator tr({.savedQuery = ..., .pivotValues = ..., .tableColumns = ...});
//   auto t = tr.translate(jetText, boundNames);   // throws VbError (Jet's 3xxx)
//   switch (t->kind) {
//   case StatementKind::Crosstab:                 // run t->crosstab->valuesSql(),
//       sql = t->crosstab->finalSql(values);      // then the final SELECT
//   case StatementKind::SelectInto:               // t->sql creates a local table;
//       ...                                       // external targets: t->selectSql
//   default: sql = t->sql;
//   }
//   bind t->parameters[i] as ?(i+1), for i+1 <= sqlite3_bind_parameter_count.
//
// Register EmittedFunctions() (jetfunctions.h) on the connection first, and
// keep the values contract written there (Yes/No -1/0, dates as ISO text, text
// columns COLLATE NOCASE). Translations are cached by statement text; call
// clearCache() after the schema changes (a table created, altered or dropped).
#pragma once

#include "platform/jetsql/jetfunctions.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kalvor::jetsql {

enum class StatementKind { Select, Crosstab, SelectInto, Insert, Update, Delete };

// A grouped SELECT that may be read in one pass: `scan` gives, per row, the
// group's keys (`keys` of them) and then the value each of `folds` takes
// (names as Crosstab::Parts::groupFolds; empty: the group's first row's
// value). Its rows are then `head` + a table of those groups (columns
// kalvor_k1.. for the keys, kalvor_v1.. for the folds) + `tail`; the
// statement's own sql tells their names and types.
struct GroupedSelect {
    QString scan;
    int keys = 0;
    QStringList folds;
    QString head, tail;
    QString over(const QString& table) const { return head + table + tail; }
};

// A TRANSFORM ... PIVOT query: its columns depend on the data, so it runs in
// two steps. valuesSql() lists the pivot values present (ascending, numbers as
// numbers, Null first); finalSql() builds the SELECT with one column per value,
// named as Jet names it: the value's text, "<>" for Null. With PIVOT ... IN
// (...) the values are fixed and in that order.
class Crosstab {
public:
    struct Parts {
        QString head;  // "SELECT row headings"
        QString tail;  // " FROM ... [ORDER BY ...]"
        QString pivot; // the pivot expression
        QString cell;  // the value expression, its condition left as kCondition
        QString valuesSql;
        bool fixed = false;
        QVariantList fixedValues;
        QStringList rowColumns;
        // One pass: the source's rows grouped by the row headings and the
        // pivot value (columns g1.., p, c, r1..), when the row headings can
        // be read back from those groups; empty otherwise.
        QString grouped;
        int groups = 0;
        QStringList rowSums; // per row heading: "sum" for a Count or Sum, empty for a plain value
        QStringList groupedOrder; // the ORDER BY terms over the groups (g1 ...)
        // The same groups from one scan, gathered by the caller: groupScan
        // gives g1.., p, then per column of `grouped` after p (c, r1..) the
        // value its fold takes: groupFolds names it ("SUM", "COUNT",
        // "COUNT(*)", "AVG", "MIN", "MAX", "jet_first", "jet_last"), empty
        // for the group's own value (its first row's), "=N" for a repeat of
        // the earlier column N, which groupScan does not give. groupedShape is
        // `grouped` reading no rows, for the table's columns. Empty when a
        // column has another form.
        QString groupScan;
        QStringList groupFolds;
        QString groupedShape;
        // A source of grouped SELECTs joined by UNION ALL, as groupScan and
        // grouped write it (once each): each branch's groups may be gathered
        // in one pass too, and the source written over them. Empty
        // otherwise.
        QString sourceBody;
        std::vector<GroupedSelect> branches;
        // A text pivot: where its values differ only in case, they are taken
        // from the source, as the general form does, so that the column is
        // named by the one the source gives first.
        bool textPivot = false;
        // Otherwise, a source of one stored table is copied once (copy, the
        // rows WHERE selects) and the crosstab reads the copy under the
        // table's name.
        QString from;        // as FROM has it
        QString sourceTable; // the stored table
        QString sourceLabel; // the name the statement calls it by
        QString copy;
    };
    static const QString kCondition;

    explicit Crosstab(Parts parts) : m(std::move(parts)) {}

    const QString& valuesSql() const { return m.valuesSql; }
    bool hasFixedValues() const { return m.fixed; }
    const QVariantList& fixedValues() const { return m.fixedValues; }
    // Null QVariant for Null; numbers as numbers; texts as QString.
    QString finalSql(const QVariantList& values) const;
    QStringList columnNames(const QVariantList& values) const;

    // Read in one pass: run groupedSql() into a table, take the pivot
    // values from it (valuesFromGrouped), and read the crosstab from it. The
    // row headings keep the names the statement gives them (rowHeadingsSql()
    // prepared, not run, tells them).
    bool readsOnce() const { return !m.grouped.isEmpty(); }
    const QString& groupedSql() const { return m.grouped; }
    bool textPivot() const { return m.textPivot; }
    QString rowHeadingsSql() const { return m.head + m.tail; }
    const QString& groupScanSql() const { return m.groupScan; }
    const QStringList& groupFolds() const { return m.groupFolds; }
    const QString& groupedShapeSql() const { return m.groupedShape; }
    int groupCount() const { return m.groups; }
    const QString& sourceBody() const { return m.sourceBody; }
    const std::vector<GroupedSelect>& branches() const { return m.branches; }
    static QString valuesFromGrouped(const QString& table);
    QString finalFromGrouped(const QString& table, const QStringList& rowNames,
                             const QVariantList& values) const;

    // Read from a copy of the source: copySql() fills a table of the source
    // table's columns; overCopy(table) is the crosstab reading that table.
    const QString& sourceTable() const { return m.sourceTable; }
    const QString& copySql() const { return m.copy; }
    Crosstab overCopy(const QString& table) const;
    static QString ColumnName(const QVariant& value);

private:
    Parts m;
};

struct Translation {
    StatementKind kind = StatementKind::Select;
    QString sql;            // the SQLite statement (empty for a crosstab, or an external INTO)
    QStringList parameters; // bound as ?1, ?2, ... in this order
    std::shared_ptr<const Crosstab> crosstab;
    std::shared_ptr<const GroupedSelect> grouped; // a Select read in one pass, or none
    // SELECT ... INTO: sql is "CREATE TABLE ... AS SELECT ..." for a local table.
    QString selectSql;
    QString intoTable;
    QString intoDatabase; // IN 'path'
    QString intoConnect;  // [dBase IV;DATABASE=C:\].[name] or IN '' [connect]
    bool returnsRows() const
    {
        return kind == StatementKind::Select || kind == StatementKind::Crosstab;
    }
};

struct TranslatorHooks {
    // The SQL of the saved query of that name; nothing for a table. Saved
    // queries named in FROM are inlined as sub-queries.
    std::function<std::optional<QString>(const QString& name)> savedQuery;
    // Runs a crosstab's values query (with these parameters) and answers the
    // values: needed when a saved crosstab is used inside another query.
    std::function<QVariantList(const QString& sql, const QStringList& parameters)> pivotValues;
    // The columns of a table, nothing when unknown. With it, a name that is no
    // column of the query's tables becomes a parameter (as Jet makes it), and
    // INSERT INTO t SELECT x.* matches columns by name.
    std::function<std::optional<QStringList>(const QString& table)> tableColumns;
    // The kind of a column of a stored table as declared (Text, Number, Date;
    // Unknown when not told). With it, arithmetic on a date column is date
    // arithmetic, and LIKE on a number or a date column compares its text as
    // Jet writes it.
    std::function<ValueKind(const QString& table, const QString& column)> columnKind;
};

class JetTranslator {
public:
    explicit JetTranslator(TranslatorHooks hooks = {}, int cacheEntries = 1000);
    ~JetTranslator();
    JetTranslator(const JetTranslator&) = delete;
    JetTranslator& operator=(const JetTranslator&) = delete;

    // boundNames: names the caller binds (query parameters); each is a
    // parameter wherever it stands as an unqualified name. Throws VbError.
    std::shared_ptr<const Translation> translate(const QString& jetSql,
                                                 const QStringList& boundNames = {}) const;
    void clearCache();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// One translation without a cache.
Translation TranslateJet(const QString& jetSql, const TranslatorHooks& hooks = {},
                         const QStringList& boundNames = {});

// A text as a Jet literal: between apostrophes, each apostrophe doubled.
QString JetQuote(const QString& text);

// Where typed text must stand in a LIKE pattern.
enum class LikeMatch { Whole, Start, End, Anywhere };

// Typed text as a Jet LIKE pattern literal that finds the text as typed: each
// *, ?, # and [ stands in brackets, apostrophes are doubled, and a * goes
// before and/or after it as `match` says: "a*b" anywhere is '*a[*]b*'.
QString JetLikeQuote(const QString& typed, LikeMatch match = LikeMatch::Anywhere);

} // namespace kalvor::jetsql
