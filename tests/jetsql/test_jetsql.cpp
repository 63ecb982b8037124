// The Jet dialect on SQLite: each case is a Jet statement run, through the
// translator, on a small fixture database, and the rows it must return.
#include "platform/jetsql/jetfunctions.h"
#include "platform/jetsql/jettranslator.h"
#include "platform/sys/vberror.h"
#include "standins.h"

#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <thread>

using namespace kalvor;
using namespace kalvor::jetsql;

namespace {

// The cases' expected rows are worked out from these inserts, so a changed or added row shifts
// many of them at once. Dates are ISO text, which sorts and compares as dates do. Document 5
// carries a time: '2024-03-31 10:00:00' is greater than '2024-03-31', so BETWEEN up to #3/31/2024#
// leaves it out (1, 2, 3, 8), while Month()=3 counts it (five rows). Code 5000004 has no payments
// and 5000009 has no row in NomAsoc, which gives the outer joins something to miss.
const char* const kSchema = R"(
CREATE TABLE RulajAsoc(codpart INTEGER, data_doc TEXT, s_deb REAL, Casier TEXT COLLATE NOCASE,
                       nr_doc INTEGER, tip_doc TEXT COLLATE NOCASE);
INSERT INTO RulajAsoc VALUES
  (5000001, '2024-03-01', 100, '-BANCA-', 1, 'CH'),
  (5000001, '2024-03-01', 50, 'ana', 2, 'CH'),
  (5000002, '2024-03-15', 30.5, 'ana', 3, 'CH'),
  (5000002, '2024-04-02', 20, '-BANCA-', 4, 'OP'),
  (5000003, '2024-03-31 10:00:00', 10, 'Ion', 5, 'CH'),
  (5000001, '2023-12-20', 200, '-BANCA-', 6, 'OP'),
  (5000002, '2005-06-30', 20000, 'ana', 7, 'CH'),
  (5000001, '2024-03-09', 5, 'ana', 8, 'CH');
CREATE TABLE NomAsoc(cod INTEGER PRIMARY KEY, Denumire TEXT COLLATE NOCASE, Tip TEXT COLLATE NOCASE,
                     PTCT TEXT COLLATE NOCASE, Cartier TEXT COLLATE NOCASE, Valabil INTEGER, F INTEGER);
INSERT INTO NomAsoc VALUES
  (5000001, 'Asociatia Unu', 'A', 'P', 'Centru', -1, 0),
  (5000002, 'asociatia doi', 'A', 'C', 'Nord', -1, 0),
  (5000003, 'Asociatia O''Brien', 'B', 'P', NULL, 0, 0),
  (5000004, 'Fara plati', 'A', 'P', 'Centru', -1, 0);
CREATE TABLE Microcentrale(Cod INTEGER, DataScazut TEXT, Mp REAL, Pers INTEGER, cod_pt INTEGER,
                           Apart TEXT COLLATE NOCASE, ZonaUnitara INTEGER);
INSERT INTO Microcentrale VALUES
  (5000001, '2021-05-10', 50.5, 2, 1, '10', -1),
  (5000001, '2022-01-03', 40, 3, 1, '2', -1),
  (5000002, '2022-07-07', 60, 1, 2, '1A', 0),
  (5000002, '2021-02-02', 30, 2, 2, '3', -1),
  (5000009, '2022-03-03', 20, 1, 1, '7', 0);
CREATE TABLE NomPTCT(cod INTEGER PRIMARY KEY, Denumire TEXT COLLATE NOCASE);
INSERT INTO NomPTCT VALUES (1, 'PT 1 Centru'), (2, 'CT Nord');
CREATE TABLE Diferente(an INTEGER, luna INTEGER, cod_pt INTEGER, GCAL_PRIMAR REAL,
                       GCAL_FACTURAT_EFECTIV REAL);
INSERT INTO Diferente VALUES (2023, 12, 1, 1000, 900), (2024, 1, 1, 800, 0), (2024, 2, 1, 0, 0),
                             (2024, 1, 2, 500, 400);
CREATE TABLE Membri(ID INTEGER PRIMARY KEY, Nume TEXT COLLATE NOCASE, CNP TEXT COLLATE NOCASE,
                    DATA_INCETARE TEXT);
INSERT INTO Membri VALUES (1, 'Popescu', '1850312123456', NULL),
                          (2, 'Ionescu', '2900715123456', '2020-01-31'),
                          (3, 'ionescu', '5010322123456', NULL);
CREATE TABLE Arhiva(an INTEGER, luna INTEGER, cod INTEGER, Denumire TEXT COLLATE NOCASE, Tip TEXT,
                    PTCT TEXT, Cartier TEXT, Valabil INTEGER, F INTEGER);
)";

// Saved queries of the fixture, as the modules create them.
const QMap<QString, QString>& SavedQueries()
{
    // Built once and copied by each JetDb. The queries lean on one another: iSapCentralizator
    // reads iSapNom and the crosstab iSapRulaj, and iCoduriNeplatitoare reads iCoduriPlatitoare.
    // The two qCiclu queries name each other on purpose, for the circular reference error.
    // iSapRulaj pivots on weeks that start on Monday: 1 March 2024 is day 61 of a year that began
    // on a Monday, so it falls in week 9, and the other March dates fall in weeks 10, 11 and 13.
    static const QMap<QString, QString> q = {
        {QStringLiteral("iSapNom"),
         QStringLiteral(
             "SELECT NomAsoc.Cod, NomAsoc.Denumire FROM NomAsoc WHERE NomAsoc.Valabil=True;")},
        {QStringLiteral("iSapRulaj"),
         QStringLiteral(
             "TRANSFORM Sum(RulajAsoc.s_deb) SELECT RulajAsoc.CodPart, Sum(RulajAsoc.s_deb) "
             "AS TotalLuna FROM RulajAsoc WHERE Month(RulajAsoc.data_doc) =3 AND "
             "Year(RulajAsoc.data_doc) =2024 GROUP BY RulajAsoc.CodPart PIVOT "
             "DatePart('ww',RulajAsoc.Data_Doc,2); ")},
        {QStringLiteral("iSapCentralizator"),
         QStringLiteral(
             "SELECT iSapNom.*, iSapRulaj.* FROM (iSapNom LEFT JOIN iSapRulaj ON "
             "iSapNom.Cod=iSapRulaj.CodPart) LEFT JOIN NomPTCT ON iSapNom.Cod=NomPTCT.cod;")},
        {QStringLiteral("iSapDataMax"),
         QStringLiteral(
             "SELECT 'BANCA' AS Tip,Max(RulajAsoc.data_doc) AS DataMax FROM RulajAsoc WHERE "
             "Casier='-BANCA-' UNION ALL SELECT 'CASIERI' AS Tip,Max(RulajAsoc.data_doc) AS "
             "DataMax FROM RulajAsoc WHERE Casier<>'-BANCA-';")},
        {QStringLiteral("iCoduriPlatitoare"),
         QStringLiteral("SELECT DISTINCT RulajAsoc.codpart AS Cod FROM RulajAsoc WHERE "
                        "Year(data_doc)=2024 AND codpart<8000000;")},
        {QStringLiteral("iCoduriNeplatitoare"),
         QStringLiteral(
             "SELECT NomAsoc.COD, NomAsoc.DENUMIRE FROM NomAsoc LEFT JOIN iCoduriPlatitoare "
             "ON NomAsoc.COD=iCoduriPlatitoare.Cod WHERE (((iCoduriPlatitoare.Cod) Is "
             "Null)) AND NomAsoc.Valabil=True;")},
        {QStringLiteral("qCiclu1"), QStringLiteral("SELECT * FROM qCiclu2")},
        {QStringLiteral("qCiclu2"), QStringLiteral("SELECT * FROM qCiclu1")},
    };
    return q;
}

// An in-memory database with the fixture, the test stand-ins and a translator
// whose hooks read that database.
class JetDb {
public:
    // The order matters: the connection is opened first, then the functions and the schema go into
    // it, and the translator comes last, with hooks that query all of this. The hooks capture
    // this, so the object has to stay where it was built. The declared destructor and the
    // unique_ptr member see to that, as they leave the class neither copyable nor movable.
    JetDb()
    {
        // Each :memory: connection is a database of its own that vanishes when closed, so an
        // UPDATE or DELETE in one test can't reach the rows of another.
        sqlite3_open(":memory:", &m_db);
        // SQLite keeps registered functions per connection, so every new JetDb has to register
        // them again before it runs translated SQL.
        RegisterCaseFunctions(m_db);
        exec(QString::fromLatin1(kSchema));
        TranslatorHooks hooks;
        // Reads m_saved at the time of the call, so a test may replace a saved query after the
        // translator is built and the next lookup finds the new text.
        hooks.savedQuery = [this](const QString& name) -> std::optional<QString> {
            // Jet names ignore case but QMap keys don't, hence the scan with a case-insensitive
            // comparison in place of a lookup by key.
            for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it)
                if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.value();
            return std::nullopt;
        };
        // Gets the column headings of a crosstab by running the SQL it is handed and keeping the
        // first field of each row, in the order the rows come. The second argument isn't needed
        // here. For a statement that is itself a crosstab, run() does the same step with
        // valuesSql().
        hooks.pivotValues = [this](const QString& sql, const QStringList&) {
            QVariantList values;
            for (const auto& row : select(sql))
                values << row.front();
            return values;
        };
        hooks.tableColumns = [this](const QString& table) -> std::optional<QStringList> {
            QStringList names;
            for (const auto& row : select(
                     QStringLiteral("SELECT name FROM pragma_table_info(%1)").arg(JetQuote(table))))
                names << row.front().toString();
            if (names.isEmpty()) return std::nullopt;
            return names;
        };
        // Tells text from numbers by the declared type in the fixture's schema. Statements spell
        // columns in any case, so S_DEB must still find s_deb; its type REAL makes it a Number.
        // The collation isn't part of the declared type, so a TEXT COLLATE NOCASE column reports
        // TEXT.
        hooks.columnKind = [this](const QString& table, const QString& column) {
            const auto rows =
                select(QStringLiteral(
                           "SELECT type FROM pragma_table_info(%1) WHERE name = %2 COLLATE NOCASE")
                           .arg(JetQuote(table), JetQuote(column)));
            // An unknown table or column gives no rows, and front() on an empty vector is
            // undefined, so that case becomes an empty type first and ends as Unknown below.
            const QString type = rows.empty() ? QString() : rows.front().front().toString();
            if (type.startsWith(u"TEXT")) return ValueKind::Text;
            // These comparisons are exact and case-sensitive, so a new fixture column needs one of
            // these spellings to count as a number. With another type name it would be Unknown,
            // and the ORDER BY expectations in JetOrder depend on the kind.
            if (type == u"INTEGER" || type == u"REAL") return ValueKind::Number;
            return ValueKind::Unknown;
        };
        m_translator = std::make_unique<JetTranslator>(hooks);
    }
    // sqlite3_close refuses while a statement is still open. select() finalizes its statement
    // before it returns or throws, so none is left by now.
    ~JetDb() { sqlite3_close(m_db); }

    // A copy of the shared map, public so that a test can redefine a query. The change stays
    // within this JetDb.
    QMap<QString, QString> m_saved = SavedQueries();

    const JetTranslator& translator() const { return *m_translator; }

    // Takes any number of statements separated by semicolons, which is how the whole schema goes
    // in with one call. It binds no parameters and drops any rows. A failure is thrown with the
    // SQL added, since SQLite's message alone doesn't say which statement it was.
    void exec(const QString& sql)
    {
        char* err = nullptr;
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
            // The message is copied first because SQLite allocated the buffer and the next line
            // gives it back with sqlite3_free.
            const QString message = QString::fromUtf8(err);
            sqlite3_free(err);
            throw std::runtime_error((message + QStringLiteral(" in: ") + sql).toStdString());
        }
    }

    // Rows of an SQLite statement; parameters bound as ?1, ?2 ...
    std::vector<QVariantList> select(const QString& sql, const QVariantList& params = {},
                                     QStringList* columns = nullptr)
    {
        // Stays null when the prepare below fails, so the throw there leaves nothing to finalize.
        sqlite3_stmt* st = nullptr;
        // Compiles the first statement only; whatever follows its semicolon is ignored, unlike in
        // exec().
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(
                (QString::fromUtf8(sqlite3_errmsg(m_db)) + QStringLiteral(" in: ") + sql)
                    .toStdString());
        // Stops at the shorter of the two lists. run() passes one parameter list to both steps of
        // a crosstab, and a step may use fewer of them than the list holds. A parameter that gets
        // no value stays NULL. SQLite numbers parameters from 1, hence i + 1.
        for (int i = 0; i < params.size() && i < sqlite3_bind_parameter_count(st); ++i) {
            const QVariant& v = params[i];
            // The UTF-8 buffer is a temporary that is gone after this statement, so
            // SQLITE_TRANSIENT makes SQLite take its own copy. Other types are bound as doubles,
            // which is enough here: 5000002.0 compares equal to the INTEGER 5000002.
            if (v.typeId() == QMetaType::QString)
                sqlite3_bind_text(st, i + 1, v.toString().toUtf8().constData(), -1,
                                  SQLITE_TRANSIENT);
            else
                sqlite3_bind_double(st, i + 1, v.toDouble());
        }
        // The names are read before the first step, so they are there even for a result with no
        // rows. They are appended, so the caller should hand in an empty list.
        if (columns)
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                *columns << QString::fromUtf8(sqlite3_column_name(st, c));
        std::vector<QVariantList> rows;
        // The loop ends in the same way on the last row and on an error raised while stepping; the
        // finalize below tells the two apart.
        while (sqlite3_step(st) == SQLITE_ROW) {
            QVariantList row;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                // SQLite gives a type to each value, not to the column, so one column may mix
                // them. The expected rows show it: IIfSkipsDivisionByZero reads 90.0 and 0.0 from
                // the division but a plain 0 from the IIf's other branch.
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_NULL:
                    // An invalid QVariant stands for Null; Text() recognizes it with isValid() and
                    // keeps it distinct from an empty text.
                    row << QVariant();
                    break;
                case SQLITE_INTEGER:
                    row << QVariant(qlonglong(sqlite3_column_int64(st, c)));
                    break;
                case SQLITE_FLOAT:
                    row << QVariant(sqlite3_column_double(st, c));
                    break;
                default:
                    row << QString::fromUtf8(
                        reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
                }
            }
            rows.push_back(row);
        }
        // Finalize repeats the error of the last failed step. Without this check a statement that
        // broke off half way would look like one with fewer rows.
        const int rc = sqlite3_finalize(st);
        if (rc != SQLITE_OK)
            throw std::runtime_error(
                (QString::fromUtf8(sqlite3_errmsg(m_db)) + QStringLiteral(" in: ") + sql)
                    .toStdString());
        return rows;
    }

    // Runs a Jet statement the way the database layer will: a crosstab in two
    // steps, an action query executed. Answers the rows as "a|b" lines.
    QString run(const QString& jet, QStringList* columns = nullptr, const QVariantList& params = {})
    {
        // Every statement goes through here without names to bind. A test that needs those calls
        // the translator itself and passes the result to select().
        const auto t = m_translator->translate(jet);
        QString sql = t->sql;
        if (t->kind == StatementKind::Crosstab) {
            // With a PIVOT ... IN list the headings are known from the statement and keep its
            // order, even where no row matches: IN (4, 3, 12) gives the columns 4, 3, 12, the last
            // all Null. Otherwise they have to be read from the data first.
            QVariantList values = t->crosstab->fixedValues();
            if (!t->crosstab->hasFixedValues())
                for (const auto& row : select(t->crosstab->valuesSql(), params))
                    values << row.front();
            // Only now is the SQL complete, as it needs a column for each heading. For
            // CrosstabDaysOrdered the first query finds the days 1, 9, 15 and 31, and these become
            // the last four columns.
            sql = t->crosstab->finalSql(values);
        }
        // An action statement gives an empty string and leaves columns untouched; params aren't
        // bound on this path. To see its effect, run a SELECT on the same JetDb afterwards.
        if (!t->returnsRows()) {
            exec(sql);
            return {};
        }
        return Text(select(sql, params, columns));
    }

    // Turns rows into the notation of the expected values. The type stays visible, so a case also
    // fails when a number comes back as an integer where a real is expected: 20.0 and 20 are
    // different results. No rows at all gives an empty string.
    static QString Text(const std::vector<QVariantList>& rows)
    {
        QStringList lines;
        for (const auto& row : rows) {
            QStringList fields;
            for (const QVariant& v : row) {
                // Null is written as a word; a plain empty field means an empty text.
                if (!v.isValid())
                    fields << QStringLiteral("NULL");
                else if (v.typeId() == QMetaType::Double)
                    fields << QString::number(
                        v.toDouble(), 'f',
                        1 + (v.toDouble() * 10 != std::floor(v.toDouble() * 10)));
                else
                    fields << v.toString();
            }
            lines << fields.join(u'|');
        }
        // Joined without a newline at the end, so the expected strings must not have one either.
        return lines.join(u'\n');
    }

private:
    // Owned by this object from the open in the constructor to the close in the destructor.
    sqlite3* m_db = nullptr;
    std::unique_ptr<JetTranslator> m_translator;
};

// One row of the table below. An action statement gives no rows to compare, so it needs check; for
// a SELECT, check is nullptr and rows belongs to the statement itself.
struct Case {
    // Becomes part of the GoogleTest name, so it has to be unique in the table and made of
    // letters, digits and underscores only.
    const char* name;
    const char* jet;     // the statement
    const char* check;   // for an action statement: the Jet SELECT read afterwards
    const char* rows;    // "a|b" lines; NULL for Null; reals with one decimal (two when needed)
    const char* columns; // the result's column names, "a|b"; nullptr: not checked
};

const Case kCases[] = {
    // Dates: #m/d/yyyy# literals, glued to the next keyword, time parts, functions.
    {"DateBetweenGlued",
     "SELECT nr_doc FROM RulajAsoc WHERE data_doc BETWEEN #3/1/2024#AND #3/31/2024# ORDER BY "
     "nr_doc",
     nullptr, "1\n2\n3\n8", nullptr},
    {"DateGluedGroupBy",
     "SELECT codpart, Sum(s_deb) AS S FROM RulajAsoc WHERE data_doc BETWEEN #1/1/2024# AND "
     "#3/31/2024#GROUP BY codpart",
     nullptr, "5000001|155.0\n5000002|30.5", nullptr},
    {"DateTimeLiteral", "SELECT nr_doc FROM RulajAsoc WHERE data_doc = #3/31/2024 10:00:00#",
     nullptr, "5", nullptr},
    {"DateFunctions",
     "SELECT Count(*) AS N FROM RulajAsoc WHERE Year(data_doc)=2024 AND Month(data_doc)=3", nullptr,
     "5", nullptr},
    {"OldCurrencyIIf",
     "SELECT nr_doc, IIF(data_doc<=#06/30/2005#,ROUND(s_deb/10000,2),s_deb) AS Suma FROM RulajAsoc "
     "WHERE codpart=5000002 ORDER BY nr_doc",
     nullptr, "3|30.5\n4|20.0\n7|2.0", nullptr},
    {"DateLiteralValue", "SELECT #7/1/2005# AS D, #12/31/1899# AS E", nullptr,
     "2005-07-01|1899-12-31", nullptr},
    {"NullDateSweep", "UPDATE Membri Set DATA_INCETARE=Null WHERE DATA_INCETARE=#1/31/2020#",
     "SELECT Count(*) AS N FROM Membri WHERE IsNull(DATA_INCETARE)", "3", nullptr},

    // & and +.
    {"ConcatNullAsEmpty", "SELECT Denumire & ' - ' & Cartier AS T FROM NomAsoc WHERE cod=5000003",
     nullptr, "Asociatia O'Brien - ", nullptr},
    {"ConcatAllNull", "SELECT Cartier & Cartier AS T FROM NomAsoc WHERE cod=5000003", nullptr,
     "NULL", nullptr},
    {"ConcatNumber", "SELECT luna & '.' & an AS L FROM Diferente WHERE cod_pt=2", nullptr, "1.2024",
     nullptr},
    {"PlusNullPropagates", "SELECT Denumire + Cartier AS T FROM NomAsoc WHERE cod=5000003", nullptr,
     "NULL", nullptr},
    {"PlusOnTexts",
     "SELECT Tip + PTCT AS T, codpart + nr_doc AS N FROM NomAsoc, RulajAsoc WHERE cod=5000001 AND "
     "nr_doc=1",
     nullptr, "AP|5000002", nullptr},
    {"Nz", "SELECT Nz(Cartier,'-') AS C FROM NomAsoc WHERE cod=5000003", nullptr, "-", nullptr},

    // / \ Mod ^.
    {"Operators",
     "SELECT 7/2 AS A, 7\\2 AS B, 7 Mod 3 AS C, 2^10 AS D, -7\\2 AS E, 8.5\\2 AS F, 5.5 Mod 2 AS G",
     nullptr, "3.5|3|1|1024.0|-3|4|0", nullptr},
    {"IntegerColumnsDivideAsReals", "SELECT Pers/2 AS H FROM Microcentrale WHERE Apart='2'",
     nullptr, "1.5", nullptr},
    {"IIfSkipsDivisionByZero",
     "SELECT luna, IIf(GCAL_PRIMAR<>0, GCAL_FACTURAT_EFECTIV*100/GCAL_PRIMAR, 0) AS P FROM "
     "Diferente WHERE cod_pt=1 ORDER BY an, luna",
     nullptr, "12|90.0\n1|0.0\n2|0", nullptr},

    // LIKE.
    {"LikeStarIgnoresCase", "SELECT cod FROM NomAsoc WHERE Denumire LIKE 'asoc*' ORDER BY cod",
     nullptr, "5000001\n5000002\n5000003", nullptr},
    {"LikeQuestionMark", "SELECT cod FROM NomAsoc WHERE Denumire LIKE '*o?Brien'", nullptr,
     "5000003", nullptr},
    {"LikeDigit", "SELECT Apart FROM Microcentrale WHERE Apart LIKE '#' ORDER BY Apart", nullptr,
     "2\n3\n7", nullptr},
    {"LikeList", "SELECT Apart FROM Microcentrale WHERE Apart LIKE '[1-2]*' ORDER BY Apart",
     nullptr, "10\n1A\n2", nullptr},
    {"LikeNotList", "SELECT Apart FROM Microcentrale WHERE Apart LIKE '[!1-2]' ORDER BY Apart",
     nullptr, "3\n7", nullptr},
    {"LikeOnNumbers", "SELECT cod FROM NomAsoc WHERE cod LIKE '*3'", nullptr, "5000003", nullptr},
    {"LikeStarSkipsNull", "SELECT Count(*) AS N FROM NomAsoc WHERE Cartier LIKE '*'", nullptr, "3",
     nullptr},
    {"LikeUnderscoreIsLiteral", "SELECT cod FROM NomAsoc WHERE Denumire LIKE 'Fara_plati'", nullptr,
     "", nullptr},
    {"NotLike", "SELECT cod FROM NomAsoc WHERE Denumire NOT LIKE 'asoc*'", nullptr, "5000004",
     nullptr},
    {"LikeDoubleQuoted", "SELECT cod FROM NomAsoc WHERE PTCT LIKE \"c\"", nullptr, "5000002",
     nullptr},

    // Booleans: -1 and 0.
    {"EqualsTrue", "SELECT cod FROM NomAsoc WHERE Valabil=True ORDER BY cod", nullptr,
     "5000001\n5000002\n5000004", nullptr},
    {"ComparisonAsValue",
     "SELECT cod, (cod>5000002) AS Mare, Not Valabil AS Inv FROM NomAsoc WHERE cod IN (5000002, "
     "5000003)",
     nullptr, "5000002|0|0\n5000003|-1|-1", nullptr},
    {"SumOfIIfTrue",
     "SELECT Sum(IIf(ZonaUnitara=True,1,0)) AS Z, Sum(ZonaUnitara) AS S FROM Microcentrale",
     nullptr, "3|-3", nullptr},
    {"YesNoOnOff", "SELECT Yes AS A, No AS B, On AS C, Off AS D, False AS E", nullptr,
     "-1|0|-1|0|0", nullptr},
    {"SetTrue", "UPDATE NomAsoc SET F=True WHERE PTCT='p'", "SELECT cod FROM NomAsoc WHERE F=Yes",
     "5000001\n5000003\n5000004", nullptr},

    // Rows in Jet's order.
    {"DistinctSorted", "SELECT DISTINCT Cartier FROM NomAsoc", nullptr, "NULL\nCentru\nNord",
     nullptr},
    {"GroupByFoldsCase", "SELECT Count(*) AS N FROM NomAsoc GROUP BY Left(Denumire,1)", nullptr,
     "3\n1", nullptr},
    {"GroupBySorted",
     "SELECT Casier, Sum(s_deb) AS S FROM RulajAsoc WHERE Year(data_doc)=2024 GROUP BY Casier",
     nullptr, "-BANCA-|120.0\nana|85.5\nIon|10.0", nullptr},
    {"OrderByPosition",
     "SELECT codpart AS Cod, Sum(s_deb) AS Incasari FROM RulajAsoc WHERE Year(data_doc)=2024 GROUP "
     "BY codpart ORDER BY 2 ASC",
     nullptr, "5000003|10.0\n5000002|50.5\n5000001|155.0", nullptr},
    {"OrderByAlias",
     "SELECT codpart AS Cod, Sum(s_deb) AS Incasari FROM RulajAsoc WHERE Year(data_doc)=2024 GROUP "
     "BY codpart ORDER BY Incasari DESC",
     nullptr, "5000001|155.0\n5000002|50.5\n5000003|10.0", nullptr},
    {"OrderByUCase", "SELECT Denumire FROM NomAsoc ORDER BY UCase(Denumire)", nullptr,
     "asociatia doi\nAsociatia O'Brien\nAsociatia Unu\nFara plati", nullptr},
    {"TopN", "SELECT TOP 1 Denumire FROM NomAsoc ORDER BY cod DESC", nullptr, "Fara plati",
     nullptr},
    {"TopPercentRoundsUp", "SELECT TOP 30 PERCENT cod FROM NomAsoc ORDER BY cod", nullptr,
     "5000001\n5000002", nullptr},
    {"DistinctRowOverJoin",
     "SELECT DISTINCTROW NomAsoc.Denumire FROM NomAsoc INNER JOIN Microcentrale ON NomAsoc.cod = "
     "Microcentrale.Cod",
     nullptr, "Asociatia Unu\nasociatia doi", nullptr},
    {"UnionSorted", "SELECT PTCT FROM NomAsoc UNION SELECT 'b' FROM NomPTCT", nullptr, "b\nC\nP",
     nullptr},

    // Text against numbers, and case in comparisons.
    {"TextKeyAgainstNumber",
     "SELECT an, luna FROM Diferente WHERE cod_pt=1 AND (Str(an)+(String(2-Len(luna),'0') & "
     "luna))>=202312 AND (Str(an)+(String(2-Len(luna),'0') & luna))<=202401 ORDER BY an, luna",
     nullptr, "2023|12\n2024|1", nullptr},
    {"NumberAgainstTextLiteral",
     "SELECT Nume FROM Membri WHERE cINT(MID(CNP,4,2))='3' ORDER BY Nume", nullptr,
     "ionescu\nPopescu", nullptr},
    {"TextAgainstNumberLiteral", "SELECT ID FROM Membri WHERE MID(CNP,1,1)>3", nullptr, "3",
     nullptr},
    {"ExpressionComparesWithoutCase",
     "SELECT cod FROM NomAsoc WHERE Left(Denumire,1)='a' ORDER BY cod", nullptr,
     "5000001\n5000002\n5000003", nullptr},

    // Names.
    {"BracketsSpacesDots",
     "SELECT [Diferente].[an], Sum([Diferente].[GCAL_PRIMAR]) AS [Gcal Produs], Sum(GCAL_PRIMAR) "
     "AS [%_Piedere] FROM Diferente GROUP BY [Diferente].[an] ORDER BY [Diferente.an]",
     nullptr, "2023|1000.0|1000.0\n2024|1300.0|1300.0", "an|Gcal Produs|%_Piedere"},
    {"JetColumnNames",
     "SELECT codpart, Sum(s_deb), Count(*) FROM RulajAsoc WHERE codpart=5000003 GROUP BY codpart",
     nullptr, "5000003|10.0|1", "codpart|SumOfs_deb|Expr1000"},

    // Alias used again in the same SELECT list.
    {"AliasReuse",
     "SELECT FORMAT(data_doc,'mm') AS Luna,FORMAT(data_doc,'yyyy') AS An, (Luna & '.' & An) AS "
     "Data, Sum(s_deb) AS Incasari FROM RulajAsoc WHERE Year(data_doc)>=2023 GROUP BY "
     "FORMAT(data_doc,'yyyy'),FORMAT(data_doc,'mm')",
     nullptr, "12|2023|12.2023|200.0\n03|2024|03.2024|195.5\n04|2024|04.2024|20.0", nullptr},
    {"AliasOfAggregateReused",
     "SELECT cod_pt, Sum(GCAL_FACTURAT_EFECTIV) AS Fct, Sum(GCAL_PRIMAR) AS Prod, "
     "IIf(Prod=0,0,Fct*100/Prod) AS Pct FROM Diferente GROUP BY cod_pt",
     nullptr, "1|900.0|1800.0|50.0\n2|400.0|500.0|80.0", nullptr},

    // Derived tables.
    {"BracketDerivedTables",
     "SELECT A.An, A.Nr, B.Nr2 FROM [SELECT YEAR(DataScazut) AS An, COUNT(Microcentrale.Cod) AS Nr "
     "FROM Microcentrale, NomPTCT WHERE Microcentrale.cod_pt = NomPTCT.cod And "
     "LEFT(NomPTCT.Denumire,1)='p' GROUP BY YEAR(DataScazut)]. AS A LEFT JOIN [SELECT "
     "YEAR(DataScazut) AS An, COUNT(Microcentrale.Cod) AS Nr2 FROM Microcentrale, NomPTCT WHERE "
     "Microcentrale.cod_pt = NomPTCT.cod And LEFT(NomPTCT.Denumire,1)= 'C' GROUP BY "
     "YEAR(DataScazut)]. AS B ON A.An=B.An",
     nullptr, "2021|1|1\n2022|2|1", nullptr},
    {"ParenDerivedNoAlias",
     "SELECT SUM(Mp) AS SetDebransate FROM (SELECT Mp, Apart FROM Microcentrale WHERE Cod=5000001 "
     "ORDER BY Val(Apart), Apart)",
     nullptr, "90.5", nullptr},
    {"ParenDerivedJoined",
     "SELECT T.* FROM ( Select A.cod, A.Denumire, IIF(ISNULL(C.SOLD), 0, C.SOLD) AS S From NomAsoc "
     "As A Left Join (Select b.codpart, Sum(b.s_deb) As SOLD From RulajAsoc As b Group By "
     "b.codpart ) C On A.cod = C.codpart Where A.Valabil = True ) T ORDER BY T.cod",
     nullptr, "5000001|Asociatia Unu|355.0\n5000002|asociatia doi|20050.5\n5000004|Fara plati|0",
     nullptr},
    {"UnionWithParenthesizedMember",
     "SELECT nr_doc AS Nr, 1 AS Tip FROM RulajAsoc WHERE codpart=5000003 UNION ALL (SELECT cod_pt, "
     "2 AS Tip FROM Diferente WHERE an=2023 GROUP BY cod_pt) ORDER BY Tip DESC, Nr",
     nullptr, "1|2\n5|1", nullptr},

    // Joins.
    {"NestedLeftJoins",
     "SELECT Microcentrale.Apart, NomAsoc.Denumire, NomPTCT.Denumire AS PT FROM (Microcentrale "
     "LEFT JOIN NomAsoc ON Microcentrale.Cod=NomAsoc.cod) LEFT JOIN NomPTCT ON "
     "Microcentrale.cod_pt=NomPTCT.cod WHERE Microcentrale.Cod IN (5000002, 5000009) ORDER BY "
     "Microcentrale.Apart",
     nullptr, "1A|asociatia doi|CT Nord\n3|asociatia doi|CT Nord\n7|NULL|PT 1 Centru", nullptr},
    {"JoinNestedOnTheRight",
     "SELECT NomAsoc.cod, Microcentrale.Apart FROM NomAsoc LEFT JOIN (Microcentrale INNER JOIN "
     "NomPTCT ON Microcentrale.cod_pt=NomPTCT.cod) ON NomAsoc.cod=Microcentrale.Cod WHERE "
     "NomAsoc.cod >= 5000002 ORDER BY NomAsoc.cod, Microcentrale.Apart",
     nullptr, "5000002|1A\n5000002|3\n5000003|NULL\n5000004|NULL", nullptr},
    {"RightJoin",
     "SELECT NomAsoc.Denumire, Microcentrale.Apart FROM NomAsoc RIGHT JOIN Microcentrale ON "
     "NomAsoc.cod=Microcentrale.Cod WHERE NomAsoc.cod IS NULL",
     nullptr, "NULL|7", nullptr},
    {"SubqueryExists",
     "SELECT cod FROM NomAsoc AS A WHERE EXISTS (SELECT * FROM Microcentrale AS M WHERE M.Cod = "
     "A.cod) ORDER BY cod",
     nullptr, "5000001\n5000002", nullptr},

    // Crosstabs, one per shape in use.
    {"CrosstabDaysOrdered",
     "TRANSFORM Sum(RulajAsoc.s_deb) AS [Incasare] SELECT RulajAsoc.codpart AS Cod, "
     "NomAsoc.Denumire, Sum(RulajAsoc.s_deb) AS Total FROM RulajAsoc,NomAsoc WHERE "
     "RulajAsoc.codpart=NomAsoc.cod AND MONTH(RulajAsoc.data_doc)=3 AND "
     "YEAR(RulajAsoc.data_doc)=2024 GROUP BY RulajAsoc.codpart,NomAsoc.Denumire ORDER BY "
     "NomAsoc.Denumire PIVOT DAY(RulajAsoc.data_doc)",
     nullptr,
     "5000002|asociatia doi|30.5|NULL|NULL|30.5|NULL\n5000003|Asociatia "
     "O'Brien|10.0|NULL|NULL|NULL|10.0\n5000001|Asociatia Unu|155.0|150.0|5.0|NULL|NULL",
     "Cod|Denumire|Total|1|9|15|31"},
    {"CrosstabYearMonthText",
     "TRANSFORM Sum(s_deb) SELECT codpart FROM RulajAsoc WHERE data_doc BETWEEN #12/1/2023# AND "
     "#4/30/2024# GROUP BY codpart PIVOT YEAR(data_doc) & '_' & FORMAT(MONTH(data_doc),'00')",
     nullptr, "5000001|200.0|155.0|NULL\n5000002|NULL|30.5|20.0\n5000003|NULL|10.0|NULL",
     "codpart|2023_12|2024_03|2024_04"},
    {"CrosstabDatePartYear",
     "TRANSFORM Sum(RulajAsoc.S_DEB) AS Suma SELECT NomAsoc.PTCT, Sum(RulajAsoc.S_DEB) AS Total "
     "FROM RulajAsoc, NomAsoc WHERE RulajAsoc.CODPART = NomAsoc.cod AND (RulajAsoc.data_doc "
     "BETWEEN #1/1/2023# AND #12/31/2024#)GROUP BY NomAsoc.PTCT PIVOT "
     "DatePart('yyyy',RulajAsoc.Data_Doc);",
     nullptr, "C|50.5|NULL|50.5\nP|365.0|200.0|165.0", "PTCT|Total|2023|2024"},
    {"CrosstabCountLeavesNull",
     "TRANSFORM COUNT(Microcentrale.Cod) SELECT Microcentrale.Cod, NomAsoc.Denumire, "
     "COUNT(Microcentrale.Cod) AS Total From Microcentrale Left Join NomAsoc On NomAsoc.COD = "
     "Microcentrale.COD WHERE (YEAR(Microcentrale.DataScazut) BETWEEN 2021 AND 2022) GROUP BY "
     "Microcentrale.Cod, NomAsoc.Denumire PIVOT YEAR(Microcentrale.DataScazut);",
     nullptr, "5000001|Asociatia Unu|2|1|1\n5000002|asociatia doi|2|1|1\n5000009|NULL|1|NULL|1",
     "Cod|Denumire|Total|2021|2022"},
    {"CrosstabOverUnion",
     "TRANSFORM Sum(Total) AS TotalZi SELECT FORMAT(data_doc,'dd.mm.yyyy') AS Data,Sum(Total) AS "
     "Incasari FROM [SELECT 'BANCA' AS Tip, data_doc,Sum(s_deb) as Total FROM RulajAsoc WHERE "
     "Month(data_doc)=3 And Year(data_doc)=2024 And Casier='-BANCA-' GROUP BY data_doc UNION ALL "
     "SELECT 'CASIERI' AS Tip, data_doc,Sum(s_deb) as Total FROM RulajAsoc WHERE Month(data_doc)=3 "
     "And Year(data_doc)=2024 And Casier<>'-BANCA-' GROUP BY data_doc]. AS A GROUP BY data_doc "
     "PIVOT Tip;",
     nullptr,
     "01.03.2024|150.0|100.0|50.0\n09.03.2024|5.0|NULL|5.0\n15.03.2024|30.5|NULL|30.5\n31.03.2024|"
     "10.0|NULL|10.0",
     "Data|Incasari|BANCA|CASIERI"},
    {"CrosstabFixedValues",
     "TRANSFORM Sum(s_deb) SELECT codpart FROM RulajAsoc WHERE Year(data_doc)=2024 GROUP BY "
     "codpart PIVOT Month(data_doc) IN (4, 3, 12)",
     nullptr, "5000001|NULL|155.0|NULL\n5000002|20.0|30.5|NULL\n5000003|NULL|10.0|NULL",
     "codpart|4|3|12"},
    {"CrosstabFormatYears",
     "TRANSFORM Sum(S_DEB) SELECT Format(data_doc,'MM') AS Luna FROM RulajAsoc WHERE "
     "Year(data_doc) BETWEEN 2023 AND 2024 GROUP BY Format(data_doc,'MM') PIVOT "
     "Format(data_doc,'yyyy')",
     nullptr, "03|NULL|195.5\n04|NULL|20.0\n12|200.0|NULL", "Luna|2023|2024"},
    {"CrosstabTextColumn",
     "TRANSFORM Sum(RulajAsoc.s_deb) SELECT Year(RulajAsoc.data_doc) AS An FROM RulajAsoc, NomAsoc "
     "WHERE RulajAsoc.codpart=NomAsoc.cod GROUP BY Year(RulajAsoc.data_doc) PIVOT NomAsoc.PTCT",
     nullptr, "2005|20000.0|NULL\n2023|NULL|200.0\n2024|50.5|165.0", "An|C|P"},
    {"SavedCrosstabInsideQuery", "SELECT * FROM iSapCentralizator", nullptr,
     "5000001|Asociatia Unu|5000001|155.0|150.0|5.0|NULL|NULL\n5000002|asociatia "
     "doi|5000002|30.5|NULL|NULL|30.5|NULL\n5000004|Fara plati|NULL|NULL|NULL|NULL|NULL|NULL",
     "Cod|Denumire|CodPart|TotalLuna|9|10|11|13"},

    // Saved queries by name.
    {"SavedUnionByName", "SELECT DataMax AS DataReturnate FROM iSapDataMax WHERE Tip = 'banca' ;",
     nullptr, "2024-04-02", nullptr},
    {"SavedQueriesNested", "SELECT iCoduriNeplatitoare.*, 0 AS Incasari FROM iCoduriNeplatitoare",
     nullptr, "5000004|Fara plati|0", nullptr},

    // Action statements.
    {"SelectIntoWithHaving",
     "SELECT * INTO [Dubluri] FROM [Microcentrale] WHERE [Cod] IN (SELECT [Cod] FROM "
     "[Microcentrale] GROUP BY [Cod] HAVING Count(*) > 1) ORDER BY [Cod];",
     "SELECT Cod, Count(*) AS N FROM Dubluri GROUP BY Cod", "5000001|2\n5000002|2", nullptr},
    {"SelectIntoJetNames",
     "SELECT codpart, Sum(s_deb) INTO Totaluri FROM RulajAsoc GROUP BY codpart",
     "SELECT codpart, SumOfs_deb FROM Totaluri WHERE codpart=5000003", "5000003|10.0", nullptr},
    {"UpdateInnerJoin",
     "UPDATE NomAsoc INNER JOIN Microcentrale ON NomAsoc.cod = Microcentrale.Cod SET NomAsoc.F = "
     "Microcentrale.Pers WHERE Microcentrale.Apart='10'",
     "SELECT cod, F FROM NomAsoc ORDER BY cod", "5000001|2\n5000002|0\n5000003|0\n5000004|0",
     nullptr},
    {"UpdateLeftJoinAliased",
     "UPDATE NomAsoc AS A LEFT JOIN RulajAsoc AS R ON A.cod = R.codpart SET A.F = -1 WHERE "
     "R.codpart IS NULL",
     "SELECT cod FROM NomAsoc WHERE F=True", "5000004", nullptr},
    {"DeleteStar", "DELETE * FROM RulajAsoc WHERE codpart=5000002",
     "SELECT Count(*) AS N FROM RulajAsoc", "5", nullptr},
    {"DeleteFromJoin",
     "DELETE Microcentrale.* FROM Microcentrale LEFT JOIN NomAsoc ON Microcentrale.Cod=NomAsoc.cod "
     "WHERE NomAsoc.cod IS NULL",
     "SELECT Count(*) AS N FROM Microcentrale", "4", nullptr},
    {"InsertValues", "INSERT INTO NomPTCT (cod, Denumire) VALUES (3, 'PT ''3''')",
     "SELECT Denumire FROM NomPTCT WHERE cod=3", "PT '3'", nullptr},
    {"InsertSelectStarByName",
     "INSERT INTO [Arhiva] SELECT [NomAsoc].* FROM NomAsoc WHERE valabil=True;",
     "SELECT cod, Denumire, an FROM Arhiva ORDER BY cod",
     "5000001|Asociatia Unu|NULL\n5000002|asociatia doi|NULL\n5000004|Fara plati|NULL", nullptr},
};

// Carries only the parameter. The database is created in the test body, so nothing passes from
// case to case.
class JetCases : public ::testing::TestWithParam<Case> {};

TEST_P(JetCases, ReturnsJetRows)
{
    const Case& c = GetParam();
    // Built outside the try block: an error in the fixture itself isn't reported as one of the
    // case's statement.
    JetDb db;
    QStringList columns;
    QString rows;
    try {
        // The action has to run before its check, and on the same JetDb, because the change exists
        // only in that connection. Its own result is always empty and isn't looked at; rows and
        // columns both come from the check.
        if (c.check) {
            db.run(QString::fromUtf8(c.jet));
            rows = db.run(QString::fromUtf8(c.check), &columns);
        } else {
            rows = db.run(QString::fromUtf8(c.jet), &columns);
        }
    } catch (const VbError& e) {
        // Errors raised as VbError have a number, which is printed for comparison with Jet's. FAIL
        // leaves the test here, so the empty rows aren't compared as well.
        FAIL() << e.number() << " " << e.description().toStdString();
    } catch (const std::exception& e) {
        // Reached mainly by exec() and select(), when SQLite rejects the translated SQL. The text
        // then includes that SQL.
        FAIL() << e.what();
    }
    EXPECT_EQ(rows.toStdString(), c.rows);
    // Most cases leave the names open. Those that give them cover what the rows can't show, such
    // as the names Jet makes up (SumOfs_deb, Expr1000) and the headings of a crosstab.
    if (c.columns) {
        EXPECT_EQ(columns.join(u'|').toStdString(), c.columns);
    }
}

// The generator puts the case's name into the test name in place of its index, so a single case
// can be picked with a filter and keeps its name when others are inserted before it.
INSTANTIATE_TEST_SUITE_P(Statements, JetCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- errors ----------------------------------------------------------------

TEST(JetErrors, NumbersAndWordsAsJet)
{
    // Number and text are both compared in full, so the quoted part of the statement must match
    // too: for "codpart = " with nothing after it, the message quotes 'codpart =' without the
    // trailing space. In the last entry the name is 'Tip' because NomPTCT has cod and Denumire,
    // and Tip is the first column of NomAsoc that it lacks.
    struct E {
        const char* jet;
        int number;
        const char* text;
    } cases[] = {
        {"SELECT a b FROM RulajAsoc", 3075,
         "Syntax error (missing operator) in query expression 'a b'."},
        {"SELECT * FROM RulajAsoc WHERE codpart = 5 nr_doc ORDER BY nr_doc", 3075,
         "Syntax error (missing operator) in query expression 'codpart = 5 nr_doc'."},
        {"SELECT * FROM RulajAsoc WHERE codpart = ", 3075,
         "Syntax error in query expression 'codpart ='."},
        {"SELECT * FROM RulajAsoc WHERE Casier = 'ana", 3075,
         "Syntax error in string in query expression ''ana'."},
        {"SELECT * FROM RulajAsoc WHERE data_doc = #2/30/2024#", 3075,
         "Syntax error in date in query expression '#2/30/2024#'."},
        {"SELECT Left(Casier) FROM RulajAsoc", 3075,
         "Wrong number of arguments used with function in query expression 'Left(Casier)'."},
        {"SELECT Foo(Casier) FROM RulajAsoc", 3085, "Undefined function 'Foo' in expression."},
        {"SELECT * FROM WHERE codpart=1", 3131, "Syntax error in FROM clause."},
        {"SELECT * FROM RulajAsoc JOIN NomAsoc ON codpart=cod", 3135,
         "Syntax error in JOIN operation."},
        {"SELECT FROM RulajAsoc", 3141,
         "The SELECT statement includes a reserved word or an argument name that is misspelled or "
         "missing, or the punctuation is incorrect."},
        {"UPDATE NomAsoc F=1", 3144, "Syntax error in UPDATE statement."},
        {"INSERT INTO NomPTCT (cod VALUES (1)", 3134, "Syntax error in INSERT INTO statement."},
        {"DELETE * NomAsoc", 3130, "Syntax error in DELETE statement."},
        {"DELETE * FROM NomAsoc INNER JOIN NomPTCT ON NomAsoc.cod=NomPTCT.cod", 3128,
         "Specify the table containing the records you want to delete."},
        {"SELECT * FROM NomAsoc ORDER BY", 3138, "Syntax error in ORDER BY clause."},
        {"SELECT * FROM NomAsoc GROUP Cartier", 3132, "Syntax error in GROUP BY clause."},
        {"TRANSFORM Sum(s_deb) SELECT codpart FROM RulajAsoc GROUP BY codpart", 3143,
         "Syntax error in TRANSFORM statement."},
        {"PARAMETERS p; SELECT * FROM NomAsoc", 3139, "Syntax error in PARAMETER clause."},
        {"SELECT * FROM NomAsoc; x", 3142, "Characters found after end of SQL statement."},
        {"SHOW TABLES", 3129,
         "Invalid SQL statement; expected 'DELETE', 'INSERT', 'PROCEDURE', 'SELECT', or 'UPDATE'."},
        {"SELECT * FROM [NomAsoc", 3126, "Invalid bracketing of name '[NomAsoc'."},
        {"SELECT * FROM qCiclu1", 3102, "Circular reference caused by 'qCiclu1'."},
        {"INSERT INTO NomPTCT SELECT NomAsoc.* FROM NomAsoc", 3127,
         "The INSERT INTO statement contains the following unknown field name: 'Tip'. Make sure "
         "you "
         "have typed the name correctly, and try the operation again."},
    };
    // One database serves the whole list, as the statements are translated and not run, so even
    // the DELETE and UPDATE entries change nothing.
    JetDb db;
    for (const auto& c : cases) {
        // Adds the statement to each failure reported in this pass of the loop; the checks alone
        // would not show which entry they belong to.
        SCOPED_TRACE(c.jet);
        try {
            db.translator().translate(QString::fromUtf8(c.jet));
            // Reached only when the translation succeeds. ADD_FAILURE, unlike FAIL, doesn't leave
            // the test, so the remaining entries are still checked.
            ADD_FAILURE() << "no error";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), c.number);
            EXPECT_EQ(e.description().toStdString(), c.text);
        }
    }
}

TEST(JetErrors, NestingBeyondAnyWrittenStatementIsTooComplex)
{
    // Past the limits the parser and printer would exhaust the stack; below
    // them the statement translates.
    auto repeat = [](const char* s, int n) { return QString::fromUtf8(s).repeated(n); };
    // The first five go past a limit in different ways: parentheses, signs, NOT, a chain of
    // operators and parentheses in FROM. The chain of + shows that depth isn't only a matter of
    // brackets. The last three are large but must pass, so limits can't simply be lowered: 100
    // parentheses, 400 uses of & and 60 nested IIf calls.
    const struct {
        QString jet;
        bool tooComplex;
    } cases[] = {
        {"SELECT " + repeat("(", 4000) + "1" + repeat(")", 4000) + " FROM RulajAsoc", true},
        {"SELECT " + repeat("-", 4000) + "1 FROM RulajAsoc", true},
        {"SELECT 1 FROM RulajAsoc WHERE " + repeat("NOT ", 4000) + "codpart = 1", true},
        {"SELECT " + repeat("s_deb + ", 2000) + "1 FROM RulajAsoc", true},
        {"SELECT * FROM " + repeat("(", 4000) + "RulajAsoc" + repeat(")", 4000), true},
        {"SELECT " + repeat("(", 100) + "1" + repeat(")", 100) + " FROM RulajAsoc", false},
        {"SELECT " + repeat("s_deb & ", 400) + "1 FROM RulajAsoc", false},
        {"SELECT " + repeat("IIf(codpart = 1, ", 60) + "1" + repeat(", 2)", 60) + " FROM RulajAsoc",
         false},
    };
    JetDb db;
    for (const auto& c : cases) {
        // These statements run to thousands of characters, so the trace shows only the first 40.
        SCOPED_TRACE(c.jet.left(40).toStdString());
        try {
            // The result is dropped and never reaches SQLite, whose own limit on expression depth
            // therefore plays no part here.
            db.translator().translate(c.jet);
            EXPECT_FALSE(c.tooComplex);
        } catch (const VbError& e) {
            // An entry that should pass but throws fails here, and the description says what
            // stopped it.
            EXPECT_TRUE(c.tooComplex) << e.description().toStdString();
            EXPECT_EQ(e.number(), 3360);
            EXPECT_EQ(e.description(), "Query is too complex.");
        }
    }
}

// ---- parameters, quoting ---------------------------------------------------

TEST(JetParameters, ByNameInOrder)
{
    JetDb db;
    // Declared with PARAMETERS; the same name twice binds once.
    auto t = db.translator().translate(QStringLiteral(
        "PARAMETERS [Cod asociatie] Long, pTip Text(50); SELECT Denumire FROM NomAsoc "
        "WHERE cod=[Cod asociatie] AND (Tip=pTip OR [cod asociatie]=0)"));
    // The list has the spelling of the declaration and holds each name once: [cod asociatie]
    // differs only in case and refers to the first parameter again. pTip is listed although it has
    // no brackets.
    EXPECT_EQ(t->parameters, QStringList({"Cod asociatie", "pTip"}));
    // Values go in the order of t->parameters, because select() binds them by position. The 'a'
    // finds Tip 'A' since that column compares without case.
    EXPECT_EQ(JetDb::Text(db.select(t->sql, {5000002, QStringLiteral("a")})).toStdString(),
              "asociatia doi");

    // A name the caller binds, and one that no table has: both become parameters.
    t = db.translator().translate(
        QStringLiteral("SELECT cod FROM NomAsoc WHERE Denumire LIKE [Tipar] AND PTCT=pLitera"),
        {QStringLiteral("tipar")});
    // The caller's name matched in spite of its lower case, and the list keeps the statement's
    // spelling. pLitera was not passed in; it is here because no table in FROM has such a column.
    EXPECT_EQ(t->parameters, QStringList({"Tipar", "pLitera"}));
    // A pattern that arrives as a parameter is still read by Jet's rules, with * as the wildcard,
    // and its apostrophe needs no doubling.
    EXPECT_EQ(JetDb::Text(db.select(t->sql, {QStringLiteral("*O'B*"), QStringLiteral("p")}))
                  .toStdString(),
              "5000003");

    // In a VALUES row every name is a parameter: no table is there to name.
    t = db.translator().translate(
        QStringLiteral("INSERT INTO NomPTCT (cod, Denumire) VALUES (pCod, [Nume nou])"));
    // Only the names are checked; the INSERT isn't run.
    EXPECT_EQ(t->parameters, QStringList({"pCod", "Nume nou"}));

    // Typed text stays a value: apostrophes and * reach the database as they are.
    t = db.translator().translate(QStringLiteral("SELECT cod FROM NomAsoc WHERE Denumire = pNume"));
    // The apostrophe is not doubled for a bound value. The match ignores case, as it does for a
    // literal.
    EXPECT_EQ(JetDb::Text(db.select(t->sql, {QStringLiteral("asociatia o'brien")})).toStdString(),
              "5000003");
    // With = the asterisk is an ordinary character and no name consists of it, so there are no
    // rows. Read as a pattern it would match all four.
    EXPECT_EQ(JetDb::Text(db.select(t->sql, {QStringLiteral("*")})).toStdString(), "");
}

TEST(JetParameters, QuoteDoublesApostrophes)
{
    EXPECT_EQ(JetQuote(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
    EXPECT_EQ(JetQuote(QString()), QStringLiteral("''"));
    JetDb db;
    // The second value has quotes of its own. Doubled, they leave one long text that equals no
    // name, so only 5000003 is returned. Were they not doubled, the literal would end after x and
    // 'a'='a' would hold for every row, giving all four codes.
    const QString jet = QStringLiteral("SELECT cod FROM NomAsoc WHERE Denumire=") +
                        JetQuote(QStringLiteral("Asociatia O'Brien")) +
                        QStringLiteral(" OR Denumire=") + JetQuote(QStringLiteral("x' OR 'a'='a"));
    EXPECT_EQ(db.run(jet).toStdString(), "5000003");
}

// ---- SELECT ... INTO another database -------------------------------------

TEST(JetSelectInto, OtherDatabaseLeavesTheSelectToTheCaller)
{
    JetDb db;
    auto t = db.translator().translate(QStringLiteral(
        "SELECT [NomAsoc].* INTO [dBase IV;DATABASE=C:\\].[Asoc0524.dbf] FROM [NomAsoc] "
        "WHERE PTCT='C'"));
    // The kind is the same as for an INTO within the database, so a caller has to look at the into
    // fields, or at the empty sql, to tell the two apart.
    EXPECT_EQ(t->kind, StatementKind::SelectInto);
    // There is no SQLite statement that would do the whole job, so sql stays empty. The caller
    // runs selectSql and writes the rows to the target itself.
    EXPECT_TRUE(t->sql.isEmpty());
    // The first bracketed part is passed on as it stands, without the brackets; the doubled
    // backslash is C++ notation for one. The part after the dot is the table, whose own dot
    // doesn't split it.
    EXPECT_EQ(t->intoConnect, QStringLiteral("dBase IV;DATABASE=C:\\"));
    EXPECT_EQ(t->intoTable, QStringLiteral("Asoc0524.dbf"));
    // The SELECT without its INTO runs by itself and keeps the WHERE, and the star gives all seven
    // columns in table order.
    EXPECT_EQ(JetDb::Text(db.select(t->selectSql)).toStdString(),
              "5000002|asociatia doi|A|C|Nord|-1|0");

    t = db.translator().translate(
        QStringLiteral("SELECT cod INTO Copie IN 'C:\\Arhiva.mdb' FROM NomAsoc"));
    // The IN form names a database file, so the path goes into intoDatabase and not into
    // intoConnect.
    EXPECT_EQ(t->intoDatabase, QStringLiteral("C:\\Arhiva.mdb"));
    EXPECT_EQ(t->intoTable, QStringLiteral("Copie"));
    EXPECT_TRUE(t->sql.isEmpty());
}

// ---- the functions to register ---------------------------------------------

TEST(JetFunctionList, CoversEveryNameATranslationCalls)
{
    // Compares the list of functions to register with the names found in real output, in both
    // directions. Nothing is executed, so neither the table t nor its columns have to exist.
    QSet<QString> listed;
    for (const auto& f : EmittedFunctions())
        listed.insert(f.name);
    // Every Jet function, every operator helper, and the aggregates.
    const QString jet = QStringLiteral(
        "SELECT IIf(a,1,2), Nz(a), Format(a,'x'), Year(a), Month(a), Day(a), Hour(a), Minute(a), "
        "Second(a), Weekday(a), DatePart('d',a), DateAdd('d',1,a), DateDiff('d',a,a), "
        "DateSerial(1,2,3), DateValue(a), TimeSerial(1,2,3), Now(), Date(), Time(), Left(a,1), "
        "Right(a,1), Mid(a,1), Len(a), InStr(a,'x'), UCase(a), LCase(a), Trim(a), LTrim(a), "
        "RTrim(a), Space(1), String(1,'x'), Replace(a,'x','y'), Val(a), Str(a), CStr(a), CInt(a), "
        "CLng(a), CDbl(a), CSng(a), CCur(a), CDate(a), CBool(a), Int(a), Fix(a), Abs(a), Round(a), "
        "Sgn(a), Sqr(a), Chr(65), Asc(a), StrComp(a,b), a & b, a + b, #1/1/2024# - a, a \\ b, "
        "a Mod b, a ^ b, First(a), Last(a), StDev(a), StDevP(a), Var(a), VarP(a) FROM t WHERE a "
        "LIKE '[a]*'");
    // The free function is enough here, as no saved query, crosstab or column type is involved.
    const Translation t = TranslateJet(jet);
    // Finds names made of jet_ and lower-case letters, directly followed by a parenthesis. A
    // function named with a digit, a capital or a second underscore would not be seen, so the
    // pattern has to change along with such a name.
    static const QRegularExpression call(QStringLiteral("\\b(jet_[a-z]+)\\("));
    QSet<QString> called;
    for (const auto& m : call.globalMatch(t.sql))
        called.insert(m.captured(1));
    // A name left over here would translate without complaint and fail only when SQLite meets a
    // function it doesn't know.
    EXPECT_EQ(called - listed, QSet<QString>()) << "called, not listed";
    // The reverse check keeps the statement above complete: a function added to the list also
    // needs a call there, or it shows up here.
    EXPECT_EQ(listed - called, QSet<QString>()) << "listed, never called";
}

// ---- order ---------------------------------------------------------------

// Only terms that may be text sort without regard to case; numbers and dates
// keep their own order, so an index over them gives it without a sort.
TEST(JetOrder, OnlyTextTermsFoldCase)
{
    JetDb db;
    // The order text is compared with the end of the SQL, so it must include the last term. In the
    // first entry an and luna are INTEGER in the fixture and stay bare, while Denumire is TEXT and
    // gets the collation. In the third, position 2 means the column Tip.
    const struct {
        const char* jet;
        const char* order; // what follows ORDER BY
    } cases[] = {
        {"SELECT * FROM Arhiva ORDER BY an, luna DESC, Denumire", "an, luna DESC, Denumire COLLATE NOCASE"},
        {"SELECT Arhiva.cod FROM Arhiva ORDER BY Arhiva.cod, Tip", "Arhiva.cod, Tip COLLATE NOCASE"},
        {"SELECT an, Tip FROM Arhiva ORDER BY 1, 2", "1, 2 COLLATE NOCASE"},
        // A sub-query's column and an expression of unknown kind keep NOCASE.
        {"SELECT x FROM (SELECT an AS x FROM Arhiva) ORDER BY x", "x COLLATE NOCASE"},
        {"SELECT an FROM Arhiva ORDER BY IIf(an > 1, an, Tip)", "COLLATE NOCASE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.jet);
        // Goes through the database's own translator, because the kind of a column is known only
        // from the columnKind hook.
        const QString sql = db.translator().translate(QString::fromLatin1(c.jet))->sql;
        EXPECT_TRUE(sql.endsWith(QLatin1String(c.order))) << sql.toStdString();
    }
    // With an fixed by the WHERE, the entries of this index are already in the order luna, cod.
    db.exec(QStringLiteral("CREATE INDEX ixLuna ON Arhiva(an, luna, cod)"));
    const QString sql =
        db.translator().translate(QStringLiteral("SELECT * FROM Arhiva WHERE an = 2024 ORDER BY luna, cod"))->sql;
    // The plan comes back as ordinary rows, with the description in one of their fields. It
    // doesn't depend on data, so the empty Arhiva will do.
    const QString plan = JetDb::Text(db.select(QStringLiteral("EXPLAIN QUERY PLAN ") + sql));
    // SQLite mentions a temporary B-tree when it has to sort. A NOCASE on luna or cod would differ
    // from the collation of the index and bring that sort back.
    EXPECT_FALSE(plan.contains(QLatin1String("TEMP B-TREE"))) << plan.toStdString();
}

// ---- the cache -------------------------------------------------------------

TEST(JetCache, KeepsTranslationsUntilASavedQueryChanges)
{
    JetDb db;
    const QString jet = QStringLiteral("SELECT * FROM iSapNom ORDER BY Cod");
    // Held until the end of the test. While this translation is alive, a later one can't be given
    // the same address, which makes the comparison of pointers below meaningful.
    const auto first = db.translator().translate(jet);
    // The same address means the stored translation was returned, not an equal one made again.
    EXPECT_EQ(db.translator().translate(jet).get(), first.get());

    // The modules rebuild their saved queries before each run.
    db.m_saved[QStringLiteral("iSapNom")] =
        QStringLiteral("SELECT NomAsoc.Cod FROM NomAsoc WHERE NomAsoc.PTCT='C'");
    // The statement's text is unchanged and nobody tells the translator about the new definition,
    // so it has to notice the change through the savedQuery hook.
    const auto second = db.translator().translate(jet);
    EXPECT_NE(second.get(), first.get());
    // A new object alone would not prove much. The single field and the single row show that the
    // new definition was used: PTCT='C' holds only for 5000002, and Denumire is no longer
    // selected.
    EXPECT_EQ(JetDb::Text(db.select(second->sql)).toStdString(), "5000002");
}

TEST(JetCache, SharedBetweenThreads)
{
    // Has no hooks, so the threads share only the translator and its cache, without a database
    // connection that would need care of its own.
    JetTranslator translator;
    // The threads count mismatches here and the main thread does the one check at the end. It is
    // atomic because all four may add to it at once.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    // k is captured by value because the loop changes it while earlier threads are running. The
    // rest is captured by reference and outlives the threads, as they are joined below.
    for (int k = 0; k < 4; ++k)
        threads.emplace_back([&, k] {
            for (int i = 0; i < 300; ++i) {
                // 7 and 50 share no factor, so the 300 rounds take each thread through all 50
                // statements six times. The offset k has the threads ask for them in shifted
                // order, so a statement is sometimes new and sometimes already stored when several
                // want it.
                const QString jet =
                    QStringLiteral("SELECT * FROM t WHERE a=%1").arg((i * 7 + k) % 50);
                const auto t = translator.translate(jet);
                // The number in the text is what reveals a mix-up: a translation that belongs to
                // another statement would carry a different one. The parentheses are added by the
                // translator.
                if (t->sql !=
                    QStringLiteral("SELECT * FROM t WHERE (a = %1)").arg((i * 7 + k) % 50))
                    ++wrong;
            }
        });
    // Joining comes before the check, so that the count is final, and before the translator goes
    // out of scope. Destroying a thread that is still joinable would end the program.
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
