// The Jet dialect of one connection: the translator with its hooks filled
// from the database, and the plans of crosstabs and SELECT ... INTO.
#include "platform/db/jetdialect.h"

#include "platform/db/dbaselink.h"
#include "platform/db/groupfold.h"
#include "platform/db/impl.h"
#include "platform/db/linkvtab.h"
#include "platform/db/sqlvalue.h"

#include <sqlite3.h>

#include <cstring>

namespace kalvor::db
{
namespace
{

QVariant toQVariant(sqlite3_stmt* s, int column)
{
    switch (sqlite3_column_type(s, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(s, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(s, column));
    default:
        return QVariant(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, column)),
                              sqlite3_column_bytes(s, column)));
    }
}

class JetDialect final : public SqlDialect
{
public:
    explicit JetDialect(Connection& connection)
        : m_conn(connection), m_translator(jetsql::TranslatorHooks{
                                  [this](const QString& name) { return savedQuery(name); },
                                  [this](const QString& sql, const QStringList& names) {
                                      return pivotValues(sql, names);
                                  },
                                  [this](const QString& table) { return tableColumns(table); },
                                  [this](const QString& table, const QString& column) {
                                      return columnKind(table, column);
                                  }})
    {
    }

    SqlPlan plan(const QString& text, const Params& params) override
    {
        forgetOldSchema();
        const Params* outer = m_params;
        m_params = &params;
        struct Restore {
            const Params*& slot;
            const Params* value;
            ~Restore() { slot = value; }
        } restore{m_params, outer};

        // Parameters are what Jet takes for one: :name, @name, a declared
        // one, a name no column has. A caller's value never stands in for
        // a column of the same name.
        const auto t = m_translator.translate(text);
        SqlPlan out;
        out.parameters = t->parameters;
        switch (t->kind) {
        case jetsql::StatementKind::Crosstab: {
            const auto& x = *t->crosstab;
            if (!x.hasFixedValues() && x.readsOnce()) {
                out.statements.push_back(crosstabInOnePass(x, t->parameters));
                out.parameters.clear();
                out.gathered = true;
                break;
            }
            if (!x.hasFixedValues() && !x.sourceTable().isEmpty()) {
                const jetsql::Crosstab copied = overCopy(x, t->parameters);
                out.statements.push_back(
                    copied.finalSql(pivotValues(copied.valuesSql(), t->parameters)));
                break;
            }
            const QVariantList values =
                x.hasFixedValues() ? x.fixedValues() : pivotValues(x.valuesSql(), t->parameters);
            out.statements.push_back(x.finalSql(values));
            break;
        }
        case jetsql::StatementKind::SelectInto:
            out.statements = selectInto(*t, out.rowsWritten);
            break;
        default:
            if (t->grouped) {
                const QString table = newGroupTable();
                if (foldSelect(*t->grouped, t->parameters, table)) {
                    out.statements.push_back(t->grouped->over(table));
                    out.parameters.clear();
                    out.gathered = true;
                    out.describe = t->sql;
                    break;
                }
            }
            out.statements.push_back(t->sql);
            break;
        }
        return out;
    }

private:
    std::optional<QString> savedQuery(const QString& name)
    {
        const auto q = m_conn.savedQuery(name);
        if (!q || !q->connect.isEmpty()) return std::nullopt; // a server's query is not inlined
        return q->sql;
    }

    // The source is read once into a temporary table of its groups; the
    // pivot values and the crosstab come from that table.
    QString crosstabInOnePass(const jetsql::Crosstab& x, const QStringList& names)
    {
        QStringList rowNames;
        {
            Statement st = m_conn.prepare(x.rowHeadingsSql());
            for (int i = 0; i < st.columnCount(); ++i)
                rowNames << QString::fromUtf8(sqlite3_column_name(st.get(), i));
        }
        BranchTables branches{m_conn};
        const QString source = foldBranches(x, names, branches);
        const auto overSource = [&](QString sql) {
            return source.isEmpty() ? sql : sql.replace(x.sourceBody(), source);
        };
        const QString table = newGroupTable();
        if (!foldGroups(x, overSource(x.groupScanSql()), names, table)) {
            Statement st = m_conn.prepare(QStringLiteral("CREATE TABLE ") + table +
                                          QStringLiteral(" AS ") + overSource(x.groupedSql()));
            st.bind(m_params ? *m_params : Params{}, names);
            st.step();
        }
        branches.drop();
        // Text pivot values differing only in case name their column as the
        // source gives them first, which only the source can tell.
        const QVariantList values = x.textPivot() && hasCaseVariants(table)
                                        ? pivotValues(x.valuesSql(), names)
                                        : pivotValues(jetsql::Crosstab::valuesFromGrouped(table), {});
        return x.finalFromGrouped(table, rowNames, values);
    }

    // The tables of a crosstab's branches, for as long as its groups are made.
    struct BranchTables {
        Connection& conn;
        QStringList tables;
        void drop()
        {
            for (const QString& t : tables)
                sqlite3_exec(conn.handle(), ("DROP TABLE IF EXISTS " + t).toUtf8().constData(), nullptr,
                             nullptr, nullptr);
            tables.clear();
        }
        ~BranchTables() { drop(); }
    };

    // A source of grouped branches (UNION ALL) with each branch's groups
    // gathered in one pass into a table of its own: the source's text over
    // those tables, or empty when a branch has to be sorted (the source is
    // then read as it stands).
    QString foldBranches(const jetsql::Crosstab& x, const QStringList& names, BranchTables& made)
    {
        QStringList terms;
        for (const jetsql::GroupedSelect& g : x.branches()) {
            const QString table = QStringLiteral("temp.kalvor_branch_%1").arg(++m_groupTableCount);
            made.tables << table;
            if (!foldSelect(g, names, table)) return QString();
            terms << QStringLiteral("SELECT * FROM (") + g.over(table) + u')';
        }
        if (terms.isEmpty()) return QString();
        const QString source = u'(' + terms.join(QStringLiteral(" UNION ALL ")) + u')';
        QString scan = x.groupScanSql();
        if (!m_conn.tryPrepare(scan.replace(x.sourceBody(), source))) return QString();
        return source;
    }

    // The groups gathered in one pass of the source instead of a sort of
    // all its rows, into a table of the columns the grouped statement makes.
    bool foldGroups(const jetsql::Crosstab& x, const QString& scan, const QStringList& names,
                    const QString& table)
    {
        if (scan.isEmpty()) return false;
        m_conn.exec(QStringLiteral("CREATE TABLE ") + table + QStringLiteral(" AS ") +
                    x.groupedShapeSql());
        if (FoldGroups(m_conn, scan, m_params ? *m_params : Params{}, names,
                       x.groupCount() + 1, x.groupFolds(), table))
            return true;
        m_conn.exec(QStringLiteral("DROP TABLE ") + table);
        return false;
    }

    // An ordinary GROUP BY's groups gathered in one pass into `table`, which
    // the statement printed over them then reads.
    bool foldSelect(const jetsql::GroupedSelect& g, const QStringList& names, const QString& table)
    {
        QStringList columns;
        for (int i = 1; i <= g.keys; ++i)
            columns << QStringLiteral("kalvor_k%1").arg(i);
        for (int i = 1; i <= g.folds.size(); ++i)
            columns << QStringLiteral("kalvor_v%1").arg(i);
        m_conn.exec(QStringLiteral("CREATE TABLE ") + table + u'(' + columns.join(u',') + u')');
        try {
            if (m_conn.tryPrepare(g.over(table)) &&
                FoldGroups(m_conn, g.scan, m_params ? *m_params : Params{}, names, g.keys,
                           g.folds, table))
                return true;
        } catch (const VbError&) {
            // The statement itself, run next, tells what is wrong.
        }
        m_conn.exec(QStringLiteral("DROP TABLE ") + table);
        return false;
    }

    bool hasCaseVariants(const QString& table)
    {
        Statement st = m_conn.prepare(QStringLiteral("SELECT count(DISTINCT p COLLATE BINARY) > "
                                                     "count(DISTINCT p COLLATE NOCASE) FROM ") +
                                      table);
        return st.step() && sqlite3_column_int(st.get(), 0) != 0;
    }

    // The rows the crosstab reads, copied once into a table of the source's
    // columns (declared types and collations, so every comparison and every
    // value stays as on the source); both steps then read the copy, in the
    // source's order.
    jetsql::Crosstab overCopy(const jetsql::Crosstab& x, const QStringList& names)
    {
        const QString table = newGroupTable();
        QByteArray create = DeclareLinkColumns(TableColumns(m_conn, x.sourceTable()));
        create.replace(0, qsizetype(std::strlen("CREATE TABLE x(")),
                       (QStringLiteral("CREATE TABLE ") + table + u'(').toUtf8());
        m_conn.exec(QString::fromUtf8(create));
        Statement st = m_conn.prepare(QStringLiteral("INSERT INTO ") + table + u' ' + x.copySql());
        st.bind(m_params ? *m_params : Params{}, names);
        st.step();
        return x.overCopy(table);
    }

    // A temporary table of its own for each crosstab planned (a recordset of
    // an earlier one may still be reading its own); the earlier ones go when
    // no statement uses them any more.
    QString newGroupTable()
    {
        for (auto it = m_groupTables.begin(); it != m_groupTables.end();) {
            const QByteArray drop = ("DROP TABLE IF EXISTS " + *it).toUtf8();
            it = sqlite3_exec(m_conn.handle(), drop.constData(), nullptr, nullptr, nullptr) ==
                         SQLITE_OK
                     ? m_groupTables.erase(it)
                     : it + 1;
        }
        const QString table = QStringLiteral("temp.kalvor_crosstab_%1").arg(++m_groupTableCount);
        m_groupTables << table;
        return table;
    }

    QVariantList pivotValues(const QString& sql, const QStringList& names)
    {
        QVariantList values;
        Statement st = m_conn.prepare(sql);
        st.bind(m_params ? *m_params : Params{}, names);
        while (st.step())
            values << toQVariant(st.get(), 0);
        return values;
    }

    // A table's columns and their kinds, read once per schema. Read without
    // the layer's statements: a link that cannot be reached must not leave
    // its error behind; the statement that uses it reports it.
    struct TableInfo {
        QStringList names;
        QHash<QString, jetsql::ValueKind> kinds; // by name, upper case
    };
    const TableInfo& tableInfo(const QString& table)
    {
        const QString key = table.toUpper();
        if (const auto it = m_tables.constFind(key); it != m_tables.constEnd()) return *it;
        TableInfo info;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_conn.handle(), "SELECT name, type FROM pragma_table_xinfo(?1)", -1,
                               &st, nullptr) == SQLITE_OK) {
            const QByteArray name = table.toUtf8();
            sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(st) == SQLITE_ROW) {
                const QString column =
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
                const QString declared =
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
                info.names << column;
                info.kinds.insert(column.toUpper(), kindOf(declared));
            }
        }
        sqlite3_finalize(st);
        return *m_tables.insert(key, info);
    }

    static jetsql::ValueKind kindOf(const QString& declared)
    {
        switch (TypeFromDeclared(declared).type) {
        case dbText:
        case dbMemo:
            return jetsql::ValueKind::Text;
        case dbDate:
            return jetsql::ValueKind::Date;
        case dbBoolean:
        case dbByte:
        case dbInteger:
        case dbLong:
        case dbCurrency:
        case dbSingle:
        case dbDouble:
        case dbBigInt:
        case dbDecimal:
            return jetsql::ValueKind::Number;
        default:
            return jetsql::ValueKind::Unknown;
        }
    }

    std::optional<QStringList> tableColumns(const QString& table)
    {
        const TableInfo& info = tableInfo(table);
        if (info.names.isEmpty()) return std::nullopt;
        return info.names;
    }

    jetsql::ValueKind columnKind(const QString& table, const QString& column)
    {
        return tableInfo(table).kinds.value(column.toUpper(), jetsql::ValueKind::Unknown);
    }

    // Translations depend on the tables' columns: a schema changed since
    // (here or by another workstation) makes them stale.
    void forgetOldSchema()
    {
        Statement st = m_conn.prepare(QStringLiteral("PRAGMA schema_version"));
        const qint64 version = st.step() ? sqlite3_column_int64(st.get(), 0) : -1;
        if (version != m_schemaVersion) {
            m_translator.clearCache();
            m_tables.clear();
            m_schemaVersion = version;
        }
    }

    // The new table takes the columns of the query, text columns compared
    // without regard to case like every text column of the database; then
    // its rows.
    std::vector<QString> selectInto(const jetsql::Translation& t, long& rowsWritten)
    {
        // Into another kind of table (a dBase folder): written here, at once.
        if (!t.intoConnect.isEmpty()) {
            rowsWritten = SelectIntoConnect(m_conn, t.selectSql, t.intoConnect, t.intoTable,
                                            m_params ? *m_params : Params{}, t.parameters);
            return {};
        }
        if (!t.intoDatabase.isEmpty()) RaiseDao(daoerr::NotSupported, srcDatabase);
        QStringList columns;
        {
            Statement st = m_conn.prepare(t.selectSql);
            for (int i = 0; i < st.columnCount(); ++i) {
                const char* decl = sqlite3_column_decltype(st.get(), i);
                const QString declared = decl ? QString::fromUtf8(decl) : QString();
                QString column = QuoteName(QString::fromUtf8(sqlite3_column_name(st.get(), i)));
                if (!declared.isEmpty()) column += u' ' + declared;
                const int type = TypeFromDeclared(declared).type;
                if (type == 0 || type == dbText || type == dbMemo)
                    column += QStringLiteral(" COLLATE NOCASE");
                columns << column;
            }
        }
        const QString table = QuoteName(t.intoTable);
        return {
            QStringLiteral("CREATE TABLE %1 (%2)").arg(table, columns.join(QStringLiteral(", "))),
            QStringLiteral("INSERT INTO %1 %2").arg(table, t.selectSql)};
    }

    Connection& m_conn;
    jetsql::JetTranslator m_translator;
    qint64 m_schemaVersion = -1;
    QHash<QString, TableInfo> m_tables;
    const Params* m_params = nullptr; // the caller's values while a text is planned
    QStringList m_groupTables;        // crosstabs' group tables not yet dropped
    int m_groupTableCount = 0;
};

} // namespace

std::shared_ptr<SqlDialect> NewJetDialect(Connection& connection)
{
    return std::make_shared<JetDialect>(connection);
}

} // namespace kalvor::db
