// Jet SQL on a Jet database: each case is a statement run through DBEngine,
// Database and Recordset on a small fixture, and the rows it must return.
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/engine.h"
#include "platform/db/jetdialect.h"
#include "platform/db/schema.h"
#include "platform/db/sqlvalue.h"
#include "platform/jetsql/jettranslator.h"
#include "platform/sys/vbdate.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"
#include "tests/common/testutil.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <functional>

using namespace kalvor;
using namespace kalvor::db;
using kalvor::test::VbErrorOf;

namespace
{

// The fixture's rows are chosen for their edges, and the expected strings below are worked out
// from them. 5000003 has a Null Cartier and Valabil 0, 5000004 has no rows in RulajAsoc, and
// 5000009 in Microcentrale has no match in NomAsoc. Document 5 is dated 2024-03-31 10:00, so
// BETWEEN #3/1/2024# AND #3/31/2024# leaves it out, because the upper bound is midnight. A changed
// amount or date moves the results of many cases at once.
const char* const kSchema = R"(
CREATE TABLE NomAsoc(cod INTEGER PRIMARY KEY, Denumire TEXT(50) COLLATE NOCASE,
  Tip TEXT(1) COLLATE NOCASE, PTCT TEXT(1) COLLATE NOCASE, Cartier TEXT(30) COLLATE NOCASE,
  Valabil BIT);
INSERT INTO NomAsoc VALUES
  (5000001, 'Asociatia Unu', 'A', 'P', 'Centru', -1),
  (5000002, 'asociatia doi', 'A', 'C', 'Nord', -1),
  (5000003, 'Asociatia O''Brien', 'B', 'P', NULL, 0),
  (5000004, 'Fara plati', 'A', 'P', 'Centru', -1);
CREATE TABLE RulajAsoc(ID INTEGER PRIMARY KEY, codpart INTEGER, data_doc DATETIME,
  s_deb CURRENCY, Casier TEXT(20) COLLATE NOCASE, nr_doc INTEGER);
INSERT INTO RulajAsoc(codpart, data_doc, s_deb, Casier, nr_doc) VALUES
  (5000001, '2024-03-01', 100, '-BANCA-', 1),
  (5000001, '2024-03-01', 50, 'ana', 2),
  (5000002, '2024-03-15', 30.5, 'ana', 3),
  (5000002, '2024-04-02', 20, '-BANCA-', 4),
  (5000003, '2024-03-31 10:00:00', 10, 'Ion', 5),
  (5000001, '2023-12-20', 200, '-BANCA-', 6),
  (5000001, '2024-03-09', 5, 'ana', 8);
CREATE TABLE Microcentrale(Cod INTEGER, DataScazut DATETIME, Mp DOUBLE, Pers SMALLINT,
  Apart TEXT(10) COLLATE NOCASE, ZonaUnitara BIT);
INSERT INTO Microcentrale VALUES
  (5000001, '2021-05-10', 50.5, 2, '10', -1),
  (5000001, '2022-01-03', 40, 3, '2', -1),
  (5000002, '2022-07-07', 60, 1, '1A', 0),
  (5000002, '2021-02-02', 30, 2, '3', -1),
  (5000009, '2022-03-03', 20, 1, '7', 0);
CREATE TABLE Diferente(an SMALLINT, luna SMALLINT, cod_pt INTEGER, GCAL_PRIMAR DOUBLE);
INSERT INTO Diferente VALUES (2023, 12, 1, 1000), (2024, 7, 1, 800), (2024, 3, 1, 0),
  (2024, 1, 2, 500);
)";

// Saved queries, as the modules create them.
const std::pair<const char*, const char*> kSavedQueries[] = {
    {"iSapNom", "SELECT NomAsoc.Cod, NomAsoc.Denumire FROM NomAsoc WHERE NomAsoc.Valabil=True;"},
    {"iSapRulaj",
     "TRANSFORM Sum(RulajAsoc.s_deb) SELECT RulajAsoc.CodPart, Sum(RulajAsoc.s_deb) AS TotalLuna "
     "FROM RulajAsoc WHERE Month(RulajAsoc.data_doc) =3 AND Year(RulajAsoc.data_doc) =2024 "
     "GROUP BY RulajAsoc.CodPart PIVOT DatePart('ww',RulajAsoc.Data_Doc,2); "},
    {"iSapCentralizator",
     "SELECT iSapNom.*, iSapRulaj.* FROM (iSapNom LEFT JOIN iSapRulaj ON "
     "iSapNom.Cod=iSapRulaj.CodPart) LEFT JOIN NomAsoc ON iSapNom.Cod=NomAsoc.cod;"},
    {"iSapDataMax",
     "SELECT 'BANCA' AS Tip,Max(RulajAsoc.data_doc) AS DataMax FROM RulajAsoc WHERE "
     "Casier='-BANCA-' UNION ALL SELECT 'CASIERI' AS Tip,Max(RulajAsoc.data_doc) AS DataMax "
     "FROM RulajAsoc WHERE Casier<>'-BANCA-';"},
};

// A value as the cases write it: Null, dates as ISO text, numbers plainly.
QString Show(const Variant& v)
{
    // Null is spelled out while an empty text stays empty, so the two can't be confused in an
    // expected row: Nz(Cartier, '-') and Nz(Cartier) on a Null give "-|", not "-|NULL".
    switch (v.type()) {
    case VarType::Null:
        return QStringLiteral("NULL");
    case VarType::Empty:
        return QStringLiteral("EMPTY");
    // A date at midnight is expected without a time and any other with one, as in "2024-03-01"
    // against "2024-03-31 10:00:00".
    case VarType::Date:
        return DateToIso(v.dateValue());
    case VarType::String:
        return v.stringValue();
    // Only a value typed Boolean prints as a word. In BooleansAreMinusOneAndZero the column
    // Valabil shows True, while the comparison (cod > 5000002) comes back as a plain integer, goes
    // through the default branch and shows 0 or -1.
    case VarType::Boolean:
        return v.intValue() ? QStringLiteral("True") : QStringLiteral("False");
    case VarType::Currency:
        // Fifteen significant digits hide the last binary digits of a sum, so the cases can state
        // 85.5 or 0.001 exactly. Amounts of type Currency go through double to get the same form.
        return QString::number(v.currencyValue().toDouble(), 'g', 15);
    case VarType::Single:
    case VarType::Double:
        return QString::number(v.doubleValue(), 'g', 15);
    default:
        return QString::number(v.intValue());
    }
}

// Flattens a recordset into one string, with cells joined by bars and rows by line feeds, so that
// a whole result is compared at once. No rows gives an empty string; so does a single row whose
// only cell is an empty text, which a case must avoid relying on.
QString Rows(Recordset rs, QString* columns = nullptr)
{
    // The names are taken before the walk, so a result with no rows still reports its columns.
    if (columns) {
        QStringList names;
        for (const Field& f : rs.Fields())
            names << f.Name();
        *columns = names.join(u'|');
    }
    QStringList lines;
    // The walk starts at the record the recordset stands on and ends past the last one; there is
    // no move back to the first, so a recordset is expected fresh from being opened.
    for (; !rs.IsEOF(); rs.MoveNext()) {
        QStringList cells;
        for (const Field& f : rs.Fields())
            cells << Show(f.Value());
        lines << cells.join(u'|');
    }
    return lines.join(u'\n');
}

// Gives each test its own database file in its own temporary directory. Tests may therefore add
// fields, update rows or rewrite a saved query without disturbing one another. The directory is
// declared before the database, so it is destroyed after it.
class JetDialectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tables come first, then the saved queries in the order of their array, which puts
        // iSapNom and iSapRulaj ahead of iSapCentralizator, the query that joins them.
        m_db = DBEngine::CreateDatabase(m_dir.filePath(QStringLiteral("DB.mdb")));
        m_db.connection().exec(QString::fromLatin1(kSchema));
        for (const auto& [name, sql] : kSavedQueries)
            m_db.CreateQueryDef(QString::fromLatin1(name), QString::fromLatin1(sql));
    }
    // Closing here releases the file before the destructor of m_dir removes the directory; on
    // Windows an open file could not be deleted.
    void TearDown() override { m_db.Close(); }

    QTemporaryDir m_dir;
    Database m_db;
};

// One row of the table-driven test. With check left null, jet is opened and its own rows are
// compared. With check set, jet is executed as an action and the rows come from opening check
// afterwards.
struct Case {
    // It becomes part of the GoogleTest name, so it must be unique in the array and hold only
    // letters, digits and underscores.
    const char* name;
    const char* jet;     // the statement
    const char* check;   // after an action statement: the SELECT that reads its effect
    // Compared as one exact string, so the order of the rows counts even where the statement has
    // no ORDER BY. An empty text leaves nothing between the bars, as in "B-P--5000003" for the
    // concatenated Null.
    const char* rows;    // "a|b" lines
    const char* columns; // the field names, "a|b"; nullptr: not checked
};

// Some expected values need working out. In 8.5\2 the operand is first rounded half to even,
// giving 8\2 = 4; in 5.5 Mod 2 it becomes 6, giving 0; -7\2 is cut toward zero to -3. In iSapRulaj
// weeks start on Monday, so 1 March 2024 is in week 9, 9 March in week 10, 15 March in week 11 and
// 31 March in week 13. That is why 5000001 shows 150 (100 + 50) under 9 and 5 under 10, and why
// there is no column 12.
const Case kCases[] = {
    // Dates.
    {"DateLiteralGluedToKeyword",
     "SELECT nr_doc FROM RulajAsoc WHERE data_doc BETWEEN #3/1/2024#AND #3/31/2024# ORDER BY "
     "nr_doc",
     nullptr, "1\n2\n3\n8", nullptr},
    {"DatePartsOfStoredDates",
     "SELECT Year(data_doc), Month(data_doc), Day(data_doc), Hour(data_doc), Weekday(data_doc), "
     "Weekday(data_doc, 2) FROM RulajAsoc WHERE nr_doc=5",
     nullptr, "2024|3|31|10|1|7", nullptr},
    {"DatesReadBackAsDates",
     "SELECT data_doc, DateSerial(2024, 2, 30) AS D, DateSerial(2024, 13, 0) AS E, #12/31/1899# "
     "AS S, CDate('31.12.2024') AS C FROM RulajAsoc WHERE nr_doc=5",
     nullptr, "2024-03-31 10:00:00|2024-03-01|2024-12-31|1899-12-31|2024-12-31", nullptr},
    {"DateAddKeepsMonthEnds",
     "SELECT DateAdd('m', 1, #1/31/2024#), DateAdd('m', 1, #1/31/2023#), DateAdd('m', -1, "
     "#3/31/2024#), DateAdd('yyyy', 1, #2/29/2024#), DateAdd('d', 1, #12/31/2024#), "
     "DateAdd('h', 30, #3/1/2024#)",
     nullptr, "2024-02-29|2023-02-28|2024-02-29|2025-02-28|2025-01-01|2024-03-02 06:00:00",
     nullptr},
    {"DateDiffCountsBoundaries",
     "SELECT DateDiff('m', #1/31/2024#, #2/1/2024#), DateDiff('d', #3/1/2024#, #3/31/2024#), "
     "DateDiff('yyyy', #12/31/2023#, #1/1/2024#), DatePart('ww', #3/10/2024#, 2), DatePart('q', "
     "#5/1/2024#)",
     nullptr, "1|30|1|10|2", nullptr},
    {"DateArithmetic",
     "SELECT #3/1/2024# - #2/1/2024# AS Zile, #2/28/2024# + 1 AS D, data_doc - 1 AS Ieri FROM "
     "RulajAsoc WHERE nr_doc=3",
     nullptr, "29|2024-02-29|2024-03-14", nullptr},

    // & and +.
    {"ConcatenationWithNull",
     "SELECT Denumire & ' - ' & Cartier, Cartier & Cartier, cod & '' FROM NomAsoc WHERE "
     "cod=5000003",
     nullptr, "Asociatia O'Brien - |NULL|5000003", nullptr},
    {"ConcatenationOfManyParts",
     "SELECT Tip & '-' & PTCT & '-' & Cartier & '-' & cod & '-' & Valabil & '.' FROM NomAsoc WHERE "
     "cod=5000003",
     nullptr, "B-P--5000003-0.", nullptr},
    {"ConcatenationOfDatesAndReals",
     "SELECT data_doc & '', s_deb & '' FROM RulajAsoc WHERE nr_doc=3", nullptr, "15.03.2024|30.5",
     nullptr},
    {"PlusJoinsTextsAndPropagatesNull",
     "SELECT Tip + PTCT, Denumire + Cartier, cod + 1 FROM NomAsoc WHERE cod=5000003", nullptr,
     "BP|NULL|5000004", nullptr},

    // Division.
    {"IntegerAndRealDivision",
     "SELECT 7/2, 7\\2, 7 Mod 3, 2^10, -7\\2, 8.5\\2, 5.5 Mod 2, 6/3, 5\\0", nullptr,
     "3.5|3|1|1024|-3|4|0|2|NULL", nullptr},
    {"DivisionOfIntegerColumns",
     "SELECT Pers/2, Pers\\2, Pers Mod 2 FROM Microcentrale WHERE Apart='2'", nullptr, "1.5|1|1",
     nullptr},

    // LIKE.
    {"LikeOnText", "SELECT cod FROM NomAsoc WHERE Denumire LIKE 'asoc*' ORDER BY cod", nullptr,
     "5000001\n5000002\n5000003", nullptr},
    {"LikeOneCharacterAndLists",
     "SELECT cod FROM NomAsoc WHERE Denumire LIKE '*o?Brien' OR Denumire LIKE '[!a]*' ORDER BY cod",
     nullptr, "5000003\n5000004", nullptr},
    {"LikeDigitsAndRanges",
     "SELECT Apart FROM Microcentrale WHERE Apart LIKE '#' OR Apart LIKE '[1-1][a-z]' ORDER BY "
     "Apart",
     nullptr, "1A\n2\n3\n7", nullptr},
    {"LikeOnNumbers",
     "SELECT nr_doc FROM RulajAsoc WHERE codpart LIKE '*3' OR s_deb LIKE '30.*' ORDER BY nr_doc",
     nullptr, "3\n5", nullptr},
    {"LikeOnDatesComparesTheirText",
     "SELECT Count(*) FROM RulajAsoc WHERE data_doc LIKE '*.03.2024*'", nullptr, "5", nullptr},
    {"LikeIsNullForNull", "SELECT Count(*) FROM NomAsoc WHERE Cartier LIKE '*'", nullptr, "3",
     nullptr},

    // Booleans.
    {"BooleansAreMinusOneAndZero",
     "SELECT cod, Valabil, (cod > 5000002) AS Mare, Not Valabil AS Inv, True AS T, No AS N FROM "
     "NomAsoc WHERE cod IN (5000002, 5000003) ORDER BY cod",
     nullptr, "5000002|True|0|0|-1|0\n5000003|False|-1|-1|-1|0", nullptr},
    {"YesNoInConditions",
     "SELECT Sum(IIf(ZonaUnitara=True,1,0)), Sum(ZonaUnitara), Count(*) FROM Microcentrale WHERE "
     "ZonaUnitara OR Pers=1",
     nullptr, "3|-3|5", nullptr},

    // Jet's row order.
    {"DistinctIsSorted", "SELECT DISTINCT Cartier FROM NomAsoc", nullptr, "NULL\nCentru\nNord",
     nullptr},
    {"GroupByIsSorted",
     "SELECT Casier, Sum(s_deb) AS S FROM RulajAsoc WHERE Year(data_doc)=2024 GROUP BY Casier",
     nullptr, "-BANCA-|120\nana|85.5\nIon|10", nullptr},
    {"GroupByFoldsCase", "SELECT Count(*) FROM NomAsoc GROUP BY Left(Denumire,1)", nullptr, "3\n1",
     nullptr},

    // Crosstabs: the shapes the modules build.
    {"CrosstabDaysWithRowTotals",
     "TRANSFORM Sum(RulajAsoc.s_deb) AS [Incasare] SELECT RulajAsoc.codpart AS Cod, "
     "NomAsoc.Denumire, Sum(RulajAsoc.s_deb) AS Total FROM RulajAsoc,NomAsoc WHERE "
     "RulajAsoc.codpart=NomAsoc.cod AND MONTH(RulajAsoc.data_doc)=3 AND "
     "YEAR(RulajAsoc.data_doc)=2024 GROUP BY RulajAsoc.codpart,NomAsoc.Denumire ORDER BY "
     "NomAsoc.Denumire PIVOT DAY(RulajAsoc.data_doc)",
     nullptr,
     "5000002|asociatia doi|30.5|NULL|NULL|30.5|NULL\n5000003|Asociatia "
     "O'Brien|10|NULL|NULL|NULL|10\n5000001|Asociatia Unu|155|150|5|NULL|NULL",
     "Cod|Denumire|Total|1|9|15|31"},
    {"CrosstabSavedOpenedByName", "iSapRulaj", nullptr,
     "5000001|155|150|5|NULL|NULL\n5000002|30.5|NULL|NULL|30.5|NULL\n5000003|10|NULL|NULL|NULL|10",
     "codpart|TotalLuna|9|10|11|13"},
    {"CrosstabSavedInsideAnotherQuery", "SELECT * FROM iSapCentralizator", nullptr,
     "5000001|Asociatia Unu|5000001|155|150|5|NULL|NULL\n5000002|asociatia "
     "doi|5000002|30.5|NULL|NULL|30.5|NULL\n5000004|Fara plati|NULL|NULL|NULL|NULL|NULL|NULL",
     "Cod|Denumire|CodPart|TotalLuna|9|10|11|13"},
    {"CrosstabOverUnionByKind",
     "TRANSFORM Sum(Total) AS TotalZi SELECT FORMAT(data_doc,'dd.mm.yyyy') AS Data,Sum(Total) AS "
     "Incasari FROM [SELECT 'BANCA' AS Tip, data_doc,Sum(s_deb) as Total FROM RulajAsoc WHERE "
     "Month(data_doc)=3 And Year(data_doc)=2024 And Casier='-BANCA-' GROUP BY data_doc UNION ALL "
     "SELECT 'CASIERI' AS Tip, data_doc,Sum(s_deb) as Total FROM RulajAsoc WHERE Month(data_doc)=3 "
     "And Year(data_doc)=2024 And Casier<>'-BANCA-' GROUP BY data_doc]. AS A GROUP BY data_doc "
     "PIVOT Tip;",
     nullptr,
     "01.03.2024|150|100|50\n09.03.2024|5|NULL|5\n15.03.2024|30.5|NULL|30.5\n31.03.2024|10|NULL|10",
     "Data|Incasari|BANCA|CASIERI"},
    {"CrosstabYearsAsFormattedText",
     "TRANSFORM Sum(S_DEB) SELECT Format(data_doc,'MM') AS Luna FROM RulajAsoc WHERE "
     "Year(data_doc) BETWEEN 2023 AND 2024 GROUP BY Format(data_doc,'MM') PIVOT "
     "Format(data_doc,'yyyy') ",
     nullptr, "03|NULL|195.5\n04|NULL|20\n12|200|NULL", "Luna|2023|2024"},
    {"CrosstabDatePartOverAnInterval",
     "TRANSFORM Sum(RulajAsoc.S_DEB) AS Suma SELECT NomAsoc.PTCT, Sum(RulajAsoc.S_DEB) AS Total "
     "FROM RulajAsoc, NomAsoc WHERE RulajAsoc.CODPART = NomAsoc.cod AND (RulajAsoc.data_doc "
     "BETWEEN #1/1/2023# AND #12/31/2024#)GROUP BY NomAsoc.PTCT PIVOT "
     "DatePart('yyyy',RulajAsoc.Data_Doc);",
     nullptr, "C|50.5|NULL|50.5\nP|365|200|165", "PTCT|Total|2023|2024"},
    {"CrosstabCountLeavesMissingCellsNull",
     "TRANSFORM COUNT(Microcentrale.Cod) SELECT Microcentrale.Cod, NomAsoc.Denumire,NomAsoc.PTCT,"
     "COUNT(Microcentrale.Cod) AS Total From Microcentrale Left Join NomAsoc On NomAsoc.COD = "
     "Microcentrale.COD WHERE (YEAR(Microcentrale.DataScazut) BETWEEN 2021 AND 2022) AND "
     "Microcentrale.ZonaUnitara=TRUE GROUP BY Microcentrale.Cod, NomAsoc.Denumire,NomAsoc.PTCT "
     "PIVOT YEAR(Microcentrale.DataScazut);",
     nullptr, "5000001|Asociatia Unu|P|2|1|1\n5000002|asociatia doi|C|1|1|NULL",
     "Cod|Denumire|PTCT|Total|2021|2022"},
    {"CrosstabFixedColumns",
     "TRANSFORM Sum(s_deb) SELECT codpart FROM RulajAsoc WHERE Year(data_doc)=2024 GROUP BY "
     "codpart PIVOT Month(data_doc) IN (4, 3, 12)",
     nullptr, "5000001|NULL|155|NULL\n5000002|20|30.5|NULL\n5000003|NULL|10|NULL",
     "codpart|4|3|12"},

    // SELECT ... INTO a local table.
    {"SelectIntoKeepsTextCaseless",
     "SELECT * INTO [Dubluri] FROM [Microcentrale] WHERE [Cod] IN (SELECT [Cod] FROM "
     "[Microcentrale] GROUP BY [Cod] HAVING Count(*) > 1) ORDER BY [Cod];",
     "SELECT Cod, Pers, Mp, DataScazut FROM Dubluri WHERE Apart='1a'", "5000002|1|60|2022-07-07",
     nullptr},
    {"SelectIntoNamesAsJet",
     "SELECT codpart, Sum(s_deb), Count(*) INTO Totaluri FROM RulajAsoc GROUP BY codpart",
     "SELECT * FROM Totaluri WHERE codpart=5000003", "5000003|10|1", "codpart|SumOfs_deb|Expr1000"},

    // Derived tables, alias reuse, saved queries.
    {"BracketedDerivedTables",
     "SELECT A.An, A.Nr, B.Nr2 FROM [SELECT YEAR(DataScazut) AS An, COUNT(Cod) AS Nr FROM "
     "Microcentrale WHERE ZonaUnitara GROUP BY YEAR(DataScazut)]. AS A LEFT JOIN [SELECT "
     "YEAR(DataScazut) AS An, COUNT(Cod) AS Nr2 FROM Microcentrale WHERE NOT ZonaUnitara GROUP BY "
     "YEAR(DataScazut)]. AS B ON A.An=B.An",
     nullptr, "2021|2|NULL\n2022|1|2", nullptr},
    {"ParenthesizedDerivedTable",
     "SELECT T.* FROM ( Select A.cod, IIF(ISNULL(C.SOLD), 0, C.SOLD) AS S From NomAsoc As A Left "
     "Join (Select b.codpart, Sum(b.s_deb) As SOLD From RulajAsoc As b Group By b.codpart ) C On "
     "A.cod = C.codpart Where A.Valabil = True ) T ORDER BY T.cod",
     nullptr, "5000001|355\n5000002|50.5\n5000004|0", nullptr},
    {"AliasUsedAgainInTheSelectList",
     "SELECT FORMAT(data_doc,'mm') AS Luna,FORMAT(data_doc,'yyyy') AS An, (Luna & '.' & An) AS "
     "Data, Sum(s_deb) AS Incasari FROM RulajAsoc WHERE Year(data_doc)>=2023 GROUP BY "
     "FORMAT(data_doc,'yyyy'),FORMAT(data_doc,'mm')",
     nullptr, "12|2023|12.2023|200\n03|2024|03.2024|195.5\n04|2024|04.2024|20", nullptr},
    {"SavedQueryInAJoin",
     "SELECT iSapNom.Denumire, Count(RulajAsoc.ID) AS N FROM iSapNom LEFT JOIN RulajAsoc ON "
     "iSapNom.Cod=RulajAsoc.codpart GROUP BY iSapNom.Denumire",
     nullptr, "asociatia doi|2\nAsociatia Unu|4\nFara plati|0", nullptr},
    {"SavedUnionByName", "SELECT DataMax AS DataReturnate FROM iSapDataMax WHERE Tip = 'casieri' ;",
     nullptr, "2024-03-31 10:00:00", nullptr},

    // Functions at their edges.
    {"FormatPatterns",
     "SELECT Format(1234567.5, '# ### ##0.00'), Format(0.256, '0.0%'), Format(#3/5/2024#, "
     "'dd.mm.yyyy'), Format(#3/5/2024#, 'mmmm yyyy'), Format(5, '00'), Format(-2.5, '0'), "
     "Format(0, '0;-0;zero'), Format(Null, '0;-0;zero;nimic'), Format(Null, '0')",
     nullptr, "1 234 567.50|25.6%|05.03.2024|Martie 2024|05|-3|zero|nimic|NULL", nullptr},
    {"RoundHalfToEven",
     "SELECT Round(2.5), Round(3.5), Round(-2.5), Round(2.345, 2), Round(2.355, 2), Round(s_deb/3, "
     "2), Round(Null) FROM RulajAsoc WHERE nr_doc=1",
     nullptr, "2|4|-2|2.34|2.36|33.33|NULL", nullptr},
    {"NzAndIIf",
     "SELECT Nz(Cartier, '-'), Nz(Cartier), Nz(Cartier, 0) + 1, Nz(cod, 0), IIf(Cartier IS NULL, "
     "'fara', Cartier), IIf(Valabil, 'da', 'nu'), IIf(Null, 1, 2), IIf(Valabil <> 0, 1/Valabil, 0) "
     "FROM NomAsoc WHERE cod=5000003",
     nullptr, "-||1|5000003|fara|nu|2|0", nullptr},
    {"ValAndStr",
     "SELECT Val('  12.5abc'), Val('abc'), Val('1 2 3'), Val('-3.5e2x'), Val(Apart), Str(5), "
     "Str(-5), Str(2.5), Val(Null) FROM Microcentrale WHERE Apart='1A'",
     nullptr, "12.5|0|123|-350|1| 5|-5| 2.5|NULL", nullptr},
    {"TextFunctions",
     "SELECT Left(Denumire, 3), Right(Denumire, 6), Mid(Denumire, 11), Mid(Denumire, 11, 2), "
     "Len(Denumire), InStr(Denumire, 'o'), InStr(12, Denumire, 'B'), UCase(Cartier), "
     "LCase(Denumire), '[' & Trim('  a ') & ']', Space(2) & 'x', String(3, '*'), "
     "Replace(Denumire, 'ASOCIATIA', 'Asoc.'), StrComp('a', 'A'), Asc('A'), Chr(97) FROM NomAsoc "
     "WHERE cod=5000003",
     nullptr,
     "Aso|'Brien|O'Brien|O'|17|3|13|NULL|asociatia o'brien|[a]|  x|***|Asoc. O'Brien|0|65|a",
     nullptr},
    {"Conversions",
     "SELECT CInt(2.5), CInt(3.5), CLng('12'), CDbl('1.5'), CStr(1.5), CBool('True'), CBool(0), "
     "Int(-2.5), Fix(-2.5), Abs(-3), Sgn(-3), Sqr(16), CCur(1.23456)",
     nullptr, "2|4|12|1.5|1.5|-1|0|-3|-2|3|-1|4|1.2346", nullptr},
    {"FirstLastAndSpread",
     "SELECT First(Apart), Last(Apart), Round(StDev(Pers), 4), Round(StDevP(Pers), 4), "
     "Round(Var(Pers), 4), Round(VarP(Pers), 4) FROM Microcentrale",
     nullptr, "10|7|0.8367|0.7483|0.7|0.56", nullptr},
    {"SpreadOfOneValue",
     "SELECT StDev(Pers), StDevP(Pers), Var(Pers), VarP(Pers), First(Pers) FROM Microcentrale "
     "WHERE Apart='7'",
     nullptr, "NULL|0|NULL|0|1", nullptr},
};

// Joins the database fixture with the parameter, so SetUp runs again for each case. A table that
// one case makes with SELECT INTO is gone before the next one starts.
class JetCases : public JetDialectTest, public ::testing::WithParamInterface<Case>
{
};

TEST_P(JetCases, ReturnsJetRows)
{
    const Case& c = GetParam();
    QString rows, columns;
    try {
        // An action has no rows of its own, so its effect is read back through a second statement
        // on the same database. dbFailOnError is passed so that a failing action is reported as an
        // error.
        if (c.check) {
            m_db.Execute(QString::fromUtf8(c.jet), dbFailOnError);
            rows = Rows(m_db.OpenRecordset(QString::fromUtf8(c.check)), &columns);
        } else {
            rows = Rows(m_db.OpenRecordset(QString::fromUtf8(c.jet)), &columns);
        }
    } catch (const VbError& e) {
        // FAIL leaves the test at once, so the comparisons below don't add a second, misleading
        // failure on empty rows. The engine's number and words go into the message.
        FAIL() << e.number() << " " << e.description().toStdString();
    }
    // Both sides are compared as UTF-8 text, and the std::string on the left makes it a comparison
    // of contents, not of pointers.
    EXPECT_EQ(rows.toStdString(), c.rows);
    // Letter case counts here. iSapRulaj must give codpart when opened by its name, but CodPart
    // when its columns come through iSapCentralizator. SelectIntoNamesAsJet likewise fixes the
    // names made up for unnamed expressions: SumOfs_deb for the sum and Expr1000 for the count.
    if (c.columns) {
        EXPECT_EQ(columns.toStdString(), c.columns);
    }
}

// The lambda replaces GoogleTest's running numbers with the case's name, so a single case can be
// picked by a filter such as Statements/JetCases.ReturnsJetRows/LikeOnText.
INSTANTIATE_TEST_SUITE_P(Statements, JetCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- parameters --------------------------------------------------------------------

TEST_F(JetDialectTest, ParametersAreBoundByName)
{
    // :name, a declared parameter and a name no table has: each takes the
    // caller's value of that name, whatever the letter case; typed text stays
    // a value, apostrophes and * included.
    const struct {
        const char* jet;
        // Keys are matched to the names in the statement without regard to case or prefix: @Nume
        // is filled by the key ":NUME". Since = compares the bound "*" as plain text, that case
        // finds no rows, while the same sign in a value bound to LIKE still works as a wildcard.
        Params params;
        const char* rows;
    } cases[] = {
        {"SELECT cod FROM NomAsoc WHERE Denumire = :nume",
         {{"nume", "asociatia o'brien"}},
         "5000003"},
        {"SELECT cod FROM NomAsoc WHERE Denumire = @Nume", {{":NUME", "*"}}, ""},
        {"SELECT cod FROM NomAsoc WHERE Denumire LIKE :tipar ORDER BY cod",
         {{"tipar", "*o'b*"}},
         "5000003"},
        {"PARAMETERS [Cod asociatie] Long; SELECT Denumire FROM NomAsoc WHERE cod=[Cod asociatie]",
         {{"Cod asociatie", 5000002}},
         "asociatia doi"},
        {"SELECT Count(*) FROM RulajAsoc WHERE data_doc >= pDeLa AND codpart = pCod",
         {{"pCod", 5000001}, {"pDeLa", Variant(VbDate{45352.0})}}, // 1.3.2024
         "3"},
        {"TRANSFORM Sum(s_deb) SELECT codpart FROM RulajAsoc WHERE Year(data_doc) = :an GROUP BY "
         "codpart PIVOT Casier",
         {{"an", 2023}},
         "5000001|200"},
    };
    // The date case counts documents 1, 2 and 8 of 5000001 and leaves out the one of December
    // 2023, hence 3. The crosstab needs its parameter when it finds its column headings as well as
    // when it fills the cells: with 2023 a single heading remains, and the only row is 5000001
    // with 200.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.jet);
        EXPECT_EQ(Rows(m_db.OpenRecordset(QString::fromUtf8(c.jet), dbOpenSnapshot, 0, c.params))
                      .toStdString(),
                  c.rows);
    }

    // The values are given in the opposite order to their use, and one name is the beginning of
    // the other. Binding by position, or replacing :c inside :cod, would update the wrong row or
    // none.
    m_db.Execute("UPDATE NomAsoc SET Cartier = :c WHERE cod = :cod", 0,
                 {{"cod", 5000003}, {"c", "Str. O'Neill"}});
    // A count of 1 shows that the condition on cod took its own value, and the read below shows
    // that the apostrophe was stored as typed.
    EXPECT_EQ(m_db.RecordsAffected(), 1);
    EXPECT_EQ(Rows(m_db.OpenRecordset("SELECT Cartier FROM NomAsoc WHERE cod=5000003")),
              "Str. O'Neill");

    // A saved query's parameters, given to its QueryDef.
    QueryDef q = m_db.CreateQueryDef("qPeCasier", "SELECT Count(*) FROM RulajAsoc WHERE Casier=pC");
    // pC is neither declared nor marked with a sign; it counts as a parameter because RulajAsoc
    // has no such column. "ANA" finds the three rows of 'ana' because Casier compares without
    // case.
    EXPECT_EQ(Rows(q.OpenRecordset(dbOpenSnapshot, 0, {{"pC", "ANA"}})), "3");
}

// ---- errors ------------------------------------------------------------------------

TEST_F(JetDialectTest, ErrorsAreNamedAsJetNamesThem)
{
    // Error 3061 counts the names that nothing supplies: Lipsa and Altul make 2, and :an in the
    // crosstab counts once. In 'O'Brien' the literal ends after the O, so the last apostrophe
    // opens a text that is not closed, and that lone apostrophe is what the message of 3075 shows
    // between its own quotes.
    const struct {
        const char* jet;
        Params params;
        int number;
        const char* text;
    } cases[] = {
        {"SELECT cod FROM NomAsoc WHERE Cartier = :c", {}, 3061, "Too few parameters. Expected 1."},
        {"SELECT Lipsa, cod FROM NomAsoc WHERE Altul = 1",
         {},
         3061,
         "Too few parameters. Expected 2."},
        {"TRANSFORM Sum(s_deb) SELECT codpart FROM RulajAsoc WHERE Year(data_doc) = :an GROUP BY "
         "codpart PIVOT Casier",
         {},
         3061,
         "Too few parameters. Expected 1."},
        {"SELECT cod FROM NomAsoc WHERE Denumire = 'O'Brien'",
         {},
         3075,
         "Syntax error in string in query expression '''."},
        {"SELECT * FROM Lipsa",
         {},
         3078,
         "The Microsoft Jet database engine cannot find the input table or query 'Lipsa'. Make "
         "sure it exists and that its name is spelled correctly."},
        {"SELECT Foo(cod) FROM NomAsoc", {}, 3085, "Undefined function 'Foo' in expression."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.jet);
        try {
            // The error has to come from opening the recordset; no row is fetched here to provoke
            // it.
            m_db.OpenRecordset(QString::fromUtf8(c.jet), 0, 0, c.params);
            // This records a failure without leaving the test, so the remaining statements are
            // still tried.
            ADD_FAILURE() << "no error";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), c.number);
            EXPECT_EQ(e.description().toStdString(), c.text);
            // The error must be readable in both ways, from the exception and as the first entry
            // of the engine's Errors collection, with the same number.
            EXPECT_EQ(DBEngine::Errors()[0].Number(), c.number);
        }
    }

    // A runtime error inside a function fails the statement with the runtime's words.
    try {
        // The statement itself is valid; it fails only when CInt meets a name that is no number.
        // The text is compared but not the number.
        m_db.OpenRecordset("SELECT CInt(Denumire) FROM NomAsoc");
        ADD_FAILURE() << "no error";
    } catch (const VbError& e) {
        EXPECT_EQ(e.description(), "Type mismatch");
    }
}

// ---- SELECT ... INTO ---------------------------------------------------------------

TEST_F(JetDialectTest, SelectIntoAnExistingTableChangesNothing)
{
    // The bare column Valabil serves as the condition and picks three of the four rows: 5000001,
    // 5000002 and 5000004.
    const QString jet = "SELECT * INTO Copie FROM NomAsoc WHERE Valabil";
    m_db.Execute(jet);
    EXPECT_EQ(m_db.RecordsAffected(), 3);
    // The new table is one the next statements know (its columns included).
    EXPECT_EQ(Rows(m_db.OpenRecordset("SELECT Denumire FROM Copie WHERE PTCT = 'c'")),
              "asociatia doi");
    // In SQLite a plain CREATE TABLE AS keeps only a column's affinity, so BIT and the caseless
    // collation would be lost. These checks, and the search above for 'c' that finds a stored 'C',
    // hold the new table to the declared types and collation of its source.
    EXPECT_EQ(m_db.TableDefs()["Copie"].Fields()["Denumire"].Type(), dbText);
    EXPECT_EQ(m_db.TableDefs()["Copie"].Fields()["Valabil"].Type(), dbBoolean);

    // The error is expected with and without dbFailOnError, so a caller who passes no options also
    // learns that the target exists. The count of 3 afterwards shows that the table was neither
    // replaced nor given more rows.
    for (int options : {0, dbFailOnError})
        EXPECT_EQ(VbErrorOf([&] { m_db.Execute(jet, options); }), daoerr::TableExists);
    EXPECT_EQ(Rows(m_db.OpenRecordset("SELECT Count(*) FROM Copie")), "3");

    // A failure part-way leaves no table behind.
    EXPECT_ANY_THROW(m_db.Execute("SELECT CInt(Denumire) AS N INTO Rau FROM NomAsoc"));
    // The conversion fails on a row's value, when the target may already have been made; an empty
    // name here means the connection knows no such table afterwards.
    EXPECT_EQ(m_db.connection().localTableName("Rau"), QString());

    // Into a file of an installable format this engine has not: 3170.
    EXPECT_EQ(VbErrorOf([&] {
                  // The first bracket of the target holds a format and a file, and the second the
                  // table inside it. The expected error is about the format, so the file need not
                  // exist.
                  m_db.Execute("SELECT [NomAsoc].* INTO [Excel 97;DATABASE=C:\\Asoc.xls].[Foaie] "
                               "FROM NomAsoc");
              }),
              daoerr::NoInstallableIsam);
}

// ---- translations follow the schema ------------------------------------------------

TEST_F(JetDialectTest, SchemaChangesAreSeenByTheNextStatement)
{
    // A name that no table has counts as a parameter, which is why the missing column is first
    // reported as too few parameters and not as an unknown field.
    const QString jet = "SELECT Obs FROM NomAsoc WHERE cod = 5000001";
    EXPECT_EQ(VbErrorOf([&] { m_db.OpenRecordset(jet); }), daoerr::TooFewParameters);
    TableDef t = m_db.TableDefs()["NomAsoc"];
    // The very same statement text is run again after the field is added. A translation remembered
    // by its text alone would still treat Obs as a parameter and fail; the new column gives Null
    // for the row that was there before.
    t.Fields().Append(t.CreateField("Obs", dbText, 20));
    EXPECT_EQ(Rows(m_db.OpenRecordset(jet)), "NULL");

    // A saved query changed since its last use is read again.
    QueryDef q = m_db.QueryDefs()["iSapNom"];
    // The text of the outer statement doesn't change between the two runs, only the query it
    // reads. The count goes from the 3 rows with Valabil set to all 4, so an expansion of iSapNom
    // kept from the first run would show as 3 again.
    const QString byName = "SELECT Count(*) FROM iSapNom";
    EXPECT_EQ(Rows(m_db.OpenRecordset(byName)), "3");
    q.SetSQL("SELECT cod FROM NomAsoc");
    EXPECT_EQ(Rows(m_db.OpenRecordset(byName)), "4");
}

// ---- other connections -------------------------------------------------------------

TEST(JetDialectKinds, OnlyJetDatabasesTranslate)
{
    // Declared first, so it outlives both connections and their files are closed before the
    // directory is removed.
    QTemporaryDir dir;
    Connection::Options o;
    o.name = o.path = dir.filePath("server.db");
    o.create = true;
    auto plain = Connection::open(o); // SQLite's own SQL: as it stands
    // Without a syntax chosen in the options the connection has no dialect, and plan must hand the
    // text back unchanged as a single statement. The sample uses || and LIMIT, which belong to
    // SQLite's SQL, to show that nothing touches them.
    EXPECT_EQ(plain->dialect(), nullptr);
    EXPECT_EQ(plain->plan("SELECT 'a' || 'b' LIMIT 1").statements,
              std::vector<QString>{"SELECT 'a' || 'b' LIMIT 1"});
    // The Jet functions are there all the same.
    Statement st = plain->prepare("SELECT jet_format('2024-03-05', 'dd.mm.yyyy')");
    // ASSERT stops the test when there is no row, since the value below can be read only from a
    // row.
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.value(0), Variant("05.03.2024"));

    o.path = dir.filePath("jet.mdb");
    // This option is what asks for the dialect. The options object is used again, so create is
    // still set and the second file is made as well.
    o.syntax = Connection::Options::Syntax::Jet;
    auto jet = Connection::open(o);
    // A fatal check, so that plan isn't tried as Jet on a connection without a dialect. Below it
    // only the number of statements is fixed, not the translated text.
    ASSERT_NE(jet->dialect(), nullptr);
    EXPECT_EQ(jet->plan("SELECT 'a' & 'b'").statements.size(), 1u);
}

} // namespace

// ---- conditions on dates, as ranges --------------------------------------------------

// A condition on a date column written with Year, Month or Format is read as
// a range of the column; it must select, and answer as a value, exactly what
// the functions do: Null dates, times inside a day, the days at the edges of
// a month, bounds in either order, a text column holding dates.
TEST_F(JetDialectTest, DateConditionsKeepTheirRowsAsRanges)
{
    // The rows sit on both sides of each boundary: the last second of 2023 and the first day of
    // 2024, noon on 29 February, the last second of March and 1 April. Row 11 is a time alone,
    // stored on 1899-12-30. The column t mixes ISO and dotted dates, whose order as text is not
    // their order in time. Since ids are given out from 1, x equals id in each row.
    m_db.connection().exec(QStringLiteral(R"(
CREATE TABLE Zile(id INTEGER PRIMARY KEY, d DATETIME, t TEXT(20) COLLATE NOCASE, x INTEGER);
INSERT INTO Zile(d, t, x) VALUES
  (NULL, NULL, 1), ('2023-12-31', '2023-12-31', 2), ('2023-12-31 23:59:59', '31.12.2023', 3),
  ('2024-01-01', '2024-01-01', 4), ('2024-02-29 12:00:00', '2024-02-29', 5),
  ('2024-03-01', '01.03.2024', 6), ('2024-03-31 23:59:59', '2024-03-31 23:59:59', 7),
  ('2024-04-01', '2024-04-01', 8), ('2024-12-31 08:00:00', '2024-12-31', 9),
  ('2025-01-01', '2025-01-01', 10), ('1899-12-30 10:30:00', '10:30', 11),
  ('2002-06-15', NULL, 12);
)"));
    // Several bounds name months that don't exist, where a careless range would go wrong. Month(d)
    // + 100 * Year(d) >= 202313 has to start at January 2024, < 202400 has to end with December
    // 2023, and = 202413 has to match nothing. Format(d, 'yyyymm') = '2024' matches nothing
    // either, as six digits can't equal four. Bounds in the wrong order must answer as the
    // functions do.
    const char* const conditions[] = {
        "Year(d) = 2024",
        "2024 = Year(d)",
        "Year(d) >= 2024",
        "Year(d) > 2023",
        "Year(d) < 2024",
        "Year(d) <= 2023",
        "Year(d) = 1899",
        "Year(d) Between 2025 And 2024",
        "Year(d) Not Between 2002 And 2023",
        "Month(d) = 3 AND Year(d) = 2024",
        "Year(d) = 2024 AND x > 4 AND Month(d) = 12",
        "Month(d) = 13 AND Year(d) = 2024",
        "Year(d) * 100 + Month(d) = 202403",
        "Month(d) + 100 * Year(d) >= 202313",
        "Year(d)*100+Month(d) Between 202404 And 202312",
        "Year(d)*100+Month(d) < 202400",
        "Year(d)*100+Month(d) <= 202402",
        "Year(d)*100+Month(d) > 202312",
        "Year(d)*100+Month(d) = 202413",
        "Format(d, 'yyyymm') = '202403'",
        "Format(d, 'yyyy') = '2023'",
        "Format(d, 'yyyymm') = '2024'",
        "Not (Year(d) = 2024)",
        "Not (Format(d, 'yyyymm') = '202403')",
        "d Between #3/31/2024# And #3/1/2024#",
        "d Between #3/1/2024# And #3/31/2024 23:59:59#",
        "d Not Between #4/1/2024# And #1/1/2024#",
        "t Between #3/31/2024# And #1/1/2024#",
        "Year(t) = 2024",
        "Format(t, 'yyyymm') = '202403'",
    };
    // Writes each row as id=value, with the condition itself as the second column. Two forms that
    // pick the same rows but answer differently, such as Null in place of 0, therefore give
    // different strings.
    const auto ids = [&](const QString& sql) {
        QStringList out;
        for (Recordset rs = m_db.OpenRecordset(sql); !rs.IsEOF(); rs.MoveNext())
            out << Show(rs.Fields()[0].Value()) + u'=' + Show(rs.Fields()[1].Value());
        return out.join(u' ');
    };
    for (const char* c : conditions) {
        const QString rewritten = QString::fromLatin1(c);
        // The same condition on the same values, seen through IIf: no column to rewrite.
        QString plain = rewritten;
        // The word boundaries limit the change to d and t standing alone, so Year, And and
        // 'yyyymm' keep their letters. Year(d) = 2024 becomes Year(IIf(True, d, Null)) = 2024,
        // which has the same value but no longer names a bare column inside the function.
        plain.replace(QRegularExpression(QStringLiteral("\\b([dt])\\b")),
                      QStringLiteral("IIf(True, \\1, Null)"));
        SCOPED_TRACE(c);
        // arg fills both places of %1 with the same condition, so the filter and the shown value
        // can't drift apart.
        const QString select = QStringLiteral("SELECT id, %1 FROM Zile WHERE %1 ORDER BY id");
        // Without a WHERE all twelve rows are listed. Only this form can tell False from Null,
        // because a filter drops both, and it matters for the conditions under Not.
        const QString value = QStringLiteral("SELECT id, %1 FROM Zile ORDER BY id");
        // Neither side is a fixed list: the form computed by the functions is the reference, so a
        // new condition can be added above without working out its rows.
        EXPECT_EQ(ids(select.arg(rewritten)), ids(select.arg(plain)));
        EXPECT_EQ(ids(value.arg(rewritten)), ids(value.arg(plain)));
    }
}

// The ranges are what reaches SQLite: the column compared with dates, no
// function called per row.
TEST(JetDateRanges, ConditionsOnADateColumnBecomeRangesOfIt)
{
    // The hooks stand in for a database's schema, so the translator is tried alone and its text is
    // checked without opening a file.
    jetsql::TranslatorHooks hooks;
    hooks.tableColumns = [](const QString&) { return QStringList{"d", "t"}; };
    // Only the exact name d is a date; any other column is reported as text. The last check of
    // this test depends on that for t.
    hooks.columnKind = [](const QString&, const QString& c) {
        return c == QLatin1String("d") ? jetsql::ValueKind::Date : jetsql::ValueKind::Text;
    };
    // Ranges of months and years end before the first day that no longer belongs, so times on the
    // last day stay inside: 202312 to 202402 ends before 2024-03-01, and December 2024 ends before
    // 2025-01-01. With Month and Year apart, the two join into one range and the unrelated
    // condition on t follows it in parentheses. A Between on plain dates stays inclusive and only
    // has its bounds put in order.
    const struct {
        const char* where;
        const char* sql;
    } cases[] = {
        {"Year(d) = 2024", "(d >= '2024-01-01' AND d < '2025-01-01')"},
        {"Month(d) = 3 AND t = 'x' AND Year(d) = 2024",
         "(d >= '2024-03-01' AND d < '2024-04-01' AND (t = 'x'))"},
        {"Year(d)*100+Month(d) Between 202312 And 202402",
         "(d >= '2023-12-01' AND d < '2024-03-01')"},
        {"Format(d, \"yyyymm\") = \"202412\"", "(d >= '2024-12-01' AND d < '2025-01-01')"},
        {"Year(d) > 2023", "(d >= '2024-01-01')"},
        {"d Between #3/31/2024# And #3/1/2024#", "(d BETWEEN '2024-03-01' AND '2024-03-31')"},
    };
    for (const auto& c : cases) {
        const auto t = jetsql::TranslateJet(
            QStringLiteral("SELECT t FROM Zile WHERE ") + QString::fromLatin1(c.where), hooks);
        // The whole statement is compared, so a change of spacing or parentheses in the
        // translation also fails here, even if the rows would be the same.
        EXPECT_EQ(t.sql.toStdString(), "SELECT t FROM Zile WHERE " + std::string(c.sql));
    }
    // A text column is no date column: its functions stay.
    const auto t = jetsql::TranslateJet("SELECT t FROM Zile WHERE Year(t) = 2024", hooks);
    // Such a column may hold 31.12.2023 as well as 2023-12-31, and comparing those as text with an
    // ISO bound would pick the wrong rows.
    EXPECT_TRUE(t.sql.contains("jet_year"));
}

// ---- crosstabs read once -------------------------------------------------------------

// A crosstab reads its source once: through a table of its groups when the
// row headings are the groups' values or counts, through a copy of its one
// source table otherwise. Either way it gives the columns and rows of the
// general form (here forced by a join with a one-row table and a HAVING
// that every group meets): Null and case-variant pivot values, Null
// amounts, counts, totals, parameters.
TEST_F(JetDialectTest, CrosstabsReadingTheirSourceOnceGiveTheSameRows)
{
    // Inc has headings that differ only in case ('ana' and 'ANA'), a Null casier, a Null date and
    // a Null amount. Unu has exactly one row, so joining it multiplies nothing. In Kod the order
    // by name is the reverse of the order by code when case is ignored: Asociatia is 3, bloc 2 and
    // Zorilor 1. A comparison by bytes would put Zorilor before bloc.
    m_db.connection().exec(QStringLiteral(R"(
CREATE TABLE Inc(id INTEGER PRIMARY KEY, cod INTEGER, casier TEXT(10) COLLATE NOCASE,
  d DATETIME, suma DOUBLE);
INSERT INTO Inc(cod, casier, d, suma) VALUES
  (1, 'ana', '2024-03-01', 10.1), (1, 'ANA', '2024-03-02 10:00:00', 0.2),
  (1, NULL, '2024-04-01', 5), (2, 'Ion', '2023-12-31', NULL), (2, 'ion', NULL, 7.25),
  (3, 'ana', '2024-01-15', 1e-3), (3, '-BANCA-', '2024-01-15', 100), (2, '-banca-', '2024-02-29', 3);
CREATE TABLE Unu(x INTEGER);
INSERT INTO Unu VALUES (1);
CREATE TABLE Kod(cod INTEGER, nume TEXT(20) COLLATE NOCASE);
INSERT INTO Kod VALUES (1, 'Zorilor'), (2, 'bloc'), (3, 'Asociatia');
)"));
    const struct {
        // A new statement must keep both markers in places where ", Unu" and a HAVING clause are
        // valid, and its column names must not clash with x, the column of Unu.
        const char* jet; // %1: more FROM, %2: more after GROUP BY
        Params params;
    } cases[] = {
        {"TRANSFORM Sum(suma) AS S SELECT cod, Sum(suma) AS Total, Count(*) AS N FROM Inc%1 "
         "WHERE d >= #1/1/2024# OR d Is Null GROUP BY cod%2 PIVOT casier",
         {}},
        {"TRANSFORM Count(id) SELECT casier FROM Inc%1 GROUP BY casier%2 PIVOT Year(d)", {}},
        {"TRANSFORM Max(suma) SELECT cod, Count(suma) AS C FROM Inc%1 GROUP BY cod%2 "
         "PIVOT Format(d, 'yyyy')",
         {}},
        {"TRANSFORM Sum(suma) SELECT Inc.cod, Sum(Inc.suma) AS T FROM Inc%1 WHERE Inc.cod <> :c "
         "GROUP BY Inc.cod%2 PIVOT Month(Inc.d)",
         {{"c", 3}}},
        {"TRANSFORM Avg(suma) SELECT casier, Max(d) AS Ultima FROM Inc AS I%1 GROUP BY casier%2 "
         "PIVOT cod",
         {}},
        // Over a join, with a sum of the row and an order of the groups'
        // own columns (by name, by code descending).
        {"TRANSFORM Sum(Inc.suma) AS S SELECT Inc.cod AS Cod, Kod.nume, Sum(Inc.suma) AS Total "
         "FROM Inc, Kod%1 WHERE Inc.cod=Kod.cod GROUP BY Inc.cod, Kod.nume%2 ORDER BY Kod.nume "
         "PIVOT Year(Inc.d) & '_' & Format(Month(Inc.d),'00')",
         {}},
        {"TRANSFORM Sum(Inc.suma) SELECT Inc.cod, Kod.nume, Sum(Inc.suma) AS Total, Count(*) AS N "
         "FROM Inc, Kod%1 WHERE Inc.cod=Kod.cod GROUP BY Inc.cod, Kod.nume%2 ORDER BY Inc.cod DESC "
         "PIVOT Month(Inc.d)",
         {}},
        {"TRANSFORM Sum(suma) SELECT casier, Sum(suma) AS T FROM Inc%1 GROUP BY casier%2 "
         "ORDER BY casier DESC PIVOT cod",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.jet);
        const QString jet = QString::fromLatin1(c.jet);
        QString onceColumns, generalColumns;
        // Empty texts remove both markers, which leaves the plain statement that may take the
        // shorter way. The two-argument arg fills both in a single pass.
        const QString once =
            Rows(m_db.OpenRecordset(jet.arg(QString(), QString()), dbOpenSnapshot, 0, c.params),
                 &onceColumns);
        // The cross join and the condition Count(*) > 0 change no result, as each group has at
        // least one row. They only make the statement unfit for the shorter way, and the same
        // parameters are passed.
        const QString general =
            Rows(m_db.OpenRecordset(
                     jet.arg(QStringLiteral(", Unu"), QStringLiteral(" HAVING Count(*) > 0")),
                     dbOpenSnapshot, 0, c.params),
                 &generalColumns);
        EXPECT_EQ(onceColumns, generalColumns);
        EXPECT_EQ(once.toStdString(), general.toStdString());
        // Two empty results would be equal as well, so this makes sure that the comparison above
        // had rows to compare.
        EXPECT_FALSE(once.isEmpty());
    }

    // First in a cell is the first of that pivot value's rows (the general
    // form took the group's first row and then Null when it had another value).
    QString columns;
    // Group 2 shows the rule: its row of 2023 has a Null amount, its row without a date has 7.25
    // and its row of 2024 has 3, so the cells are 7.25, NULL and 3, while Count(suma) skips the
    // Null and gives 2. In group 1 all three rows are of 2024, and the first, 10.1, fills the
    // cell.
    EXPECT_EQ(Rows(m_db.OpenRecordset("TRANSFORM First(suma) SELECT cod, Count(suma) AS C FROM Inc "
                                      "GROUP BY cod PIVOT Format(d, 'yyyy')"),
                   &columns)
                  .toStdString(),
              "1|3|NULL|NULL|10.1\n2|2|7.25|NULL|3\n3|2|NULL|NULL|0.001");
    // The heading <> stands for the Null pivot value and comes before the years.
    EXPECT_EQ(columns, "cod|C|<>|2023|2024");
}

// ---- functions per row -----------------------------------------------------------------

// The functions queries call per row answer the common arguments on a short
// path; each answer must be the Basic runtime's own, for values at the edges
// (halves, carries, negatives rounding to zero, big and small numbers, dates
// with times, texts that are no dates, Null).
TEST_F(JetDialectTest, FunctionsPerRowAnswerAsTheRuntime)
{
    // Whole numbers are held as integers here and the others as doubles, and both are bound to
    // SQLite as such, so each function is tried with both storage classes.
    QVariantList numbers = {0,          -0.0,  2.675,  0.005,       -0.004,
                            -0.005,     9.995, -9.995, 1234567.125, 999999.5,
                            1e14 + 0.5, 123,   -45,    2147483647,  1e-7,
                            0.125,      100.5, -0.5,   12345.6789,  3.14159265358979,
                            5e15};
    // The starting value is fixed, so each run builds the same numbers and a failure can be
    // repeated. The multiplication below wraps around in unsigned 64-bit arithmetic, which is well
    // defined.
    std::uint64_t seed = 53;
    for (int i = 0; i < 300; ++i) { // amounts of cents and mills, and any doubles
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        // Odd turns divide by 100 and even ones by 1000, giving amounts up to 999999.99 and
        // 99999.999. The even ones have a third decimal, so the pattern 0.00 has to round them.
        // Each third amount, from the first on, is made negative.
        const double cents = double(std::int64_t(seed >> 20) % 100000000) / (i % 2 ? 100 : 1000);
        numbers << (i % 3 ? cents : -cents);
        double any;
        // The mask clears the sign bit and one or more bits of the exponent, so the pattern can't
        // be an infinity or a NaN, which have all exponent bits set. What is left is either a very
        // small number or one of at least 2.
        const std::uint64_t bits = (seed >> 2) & 0x42FFFFFFFFFFFFFFULL; // below 2^48
        // Copying the bytes reinterprets the bits as a double without breaking the aliasing rules,
        // which a pointer cast would do.
        std::memcpy(&any, &bits, sizeof any);
        numbers << any;
    }
    const char* const numberPatterns[] = {"0", "0.0", "0.00", "0.000000", "#,##0", "#,##0.00"};
    // Besides true dates there are a month 13, a time without seconds, a dotted date and a Null.
    // For these the short path has to give way to, or agree with, whatever the runtime answers.
    const QVariantList dates = {
        "2024-03-05", "2024-02-29 23:59:59", "1899-12-30 10:30:00", "0999-01-01",
        "2024-13-01", "2024-03-05 10:00",    "05.03.2024",          QVariant()};
    const char* const datePatterns[] = {"yyyy", "mm", "dd", "yyyymm", "ddmmyyyy", "YYYY"};
    // Runs the function inside SQLite and returns the shown value with the storage class of the
    // result, so a text 5 ("5:3") is not taken for an integer 5 ("5:1").
    const auto sqlAnswer = [&](const QString& sql, const QVariantList& args) -> QString {
        try {
            Statement q = m_db.connection().prepare(sql);
            for (int i = 0; i < args.size(); ++i) {
                const QVariant& a = args[i];
                // SQLite numbers its parameters from 1, hence i + 1. An invalid QVariant is the
                // list's way to write Null. Texts are bound with SQLITE_TRANSIENT so that SQLite
                // copies them, because the temporary UTF-8 buffer is gone once the call ends.
                if (!a.isValid())
                    sqlite3_bind_null(q.get(), i + 1);
                else if (a.typeId() == QMetaType::Int || a.typeId() == QMetaType::LongLong)
                    sqlite3_bind_int64(q.get(), i + 1, a.toLongLong());
                else if (a.typeId() == QMetaType::Double)
                    sqlite3_bind_double(q.get(), i + 1, a.toDouble());
                else
                    sqlite3_bind_text(q.get(), i + 1, a.toString().toUtf8().constData(), -1,
                                      SQLITE_TRANSIENT);
            }
            if (!q.step()) return QStringLiteral("<no row>");
            return Show(ReadColumn(q.get(), 0)) + u':' +
                   QString::number(sqlite3_column_type(q.get(), 0));
        } catch (const VbError&) {
            // Both sides reduce an error to the same word, so the test demands that they fail on
            // the same arguments but doesn't compare which error it was.
            return QStringLiteral("error");
        }
    };
    // Builds the same kind of string from a direct call of the runtime, which makes it the
    // reference for the answer through SQL.
    const auto runtime = [](const std::function<Variant()>& f) {
        try {
            const Variant v = f();
            // Predicts the storage class that the SQL function must return. A date counts as text,
            // since dates are stored as ISO text here, and types not listed, Boolean among them,
            // count as integers.
            const int type = v.isNull()                    ? SQLITE_NULL
                             : v.type() == VarType::String ? SQLITE_TEXT
                             : v.type() == VarType::Double ? SQLITE_FLOAT
                             : v.type() == VarType::Date   ? SQLITE_TEXT
                                                           : SQLITE_INTEGER;
            return Show(v) + u':' + QString::number(type);
        } catch (const VbError&) {
            return QStringLiteral("error");
        }
    };
    const auto asVariant = [](const QVariant& a) {
        if (!a.isValid()) return Variant::Null();
        if (a.typeId() == QMetaType::Double) return Variant(a.toDouble());
        if (a.typeId() == QMetaType::Int) return Variant(a.toInt());
        // A text becomes a date only if it reads as ISO and has 10 or 19 characters, a day alone
        // or a day with full time. "2024-03-05 10:00" has 16 characters and so reaches the runtime
        // as text, to be interpreted there.
        const QByteArray text = a.toString().toUtf8();
        if (const auto d = IsoToDate(text.constData(), int(text.size()));
            d && (text.size() == 10 || text.size() == 19))
            return Variant(*d);
        return Variant(a.toString());
    };
    const auto check = [&](const QString& sql, const QVariantList& args,
                           const std::function<Variant()>& f) {
        // A mismatch is recorded without stopping, so one run shows all the arguments on which the
        // two sides differ.
        EXPECT_EQ(sqlAnswer(sql, args).toStdString(), runtime(f).toStdString())
            << sql.toStdString();
    };
    for (const QVariant& n : numbers)
        for (const char* p : numberPatterns) {
            // The SQL text is the same for each pair, as the arguments are bound, so the trace is
            // what tells which number and pattern failed.
            SCOPED_TRACE(n.toString().toStdString() + " " + p);
            check(QStringLiteral("SELECT jet_format(?1, ?2)"), {n, QString::fromLatin1(p)},
                  [&] { return Format(asVariant(n), QString::fromLatin1(p)); });
        }
    for (const QVariant& d : dates) {
        SCOPED_TRACE(d.toString().toStdString());
        for (const char* p : datePatterns)
            check(QStringLiteral("SELECT jet_format(?1, ?2)"), {d, QString::fromLatin1(p)},
                  [&] { return Format(asVariant(d), QString::fromLatin1(p)); });
        // A Null takes part in the Format checks above only; the three functions below are
        // compared on values that are present.
        if (!d.isValid()) continue;
        check(QStringLiteral("SELECT jet_year(?1)"), {d}, [&] { return Year(asVariant(d)); });
        check(QStringLiteral("SELECT jet_month(?1)"), {d}, [&] { return Month(asVariant(d)); });
        check(QStringLiteral("SELECT jet_day(?1)"), {d}, [&] { return Day(asVariant(d)); });
    }
    // The parts run over their limits on purpose: 29 February 2023 and month 13 carry forward, day
    // 0 steps back to the last day of the month before, and the year 24 has two digits. The
    // expected date is computed by DateSerial itself and not written down.
    const int serials[][3] = {
        {2024, 2, 29}, {2023, 2, 29}, {2024, 13, 1}, {24, 3, 5}, {2024, 3, 0}};
    for (const auto& s : serials)
        check(QStringLiteral("SELECT jet_dateserial(?1, ?2, ?3)"), {s[0], s[1], s[2]},
              [&] { return Variant(DateSerial(s[0], s[1], s[2])); });
    for (const QVariant& n : numbers) {
        // The list also holds numbers beyond 32 bits, such as 5e15. If the runtime raises an error
        // for one, the SQL function has to raise one too.
        check(QStringLiteral("SELECT jet_clng(?1)"), {n},
              [&] { return Variant(int(CLng(asVariant(n)))); });
        check(QStringLiteral("SELECT jet_val(?1)"), {n},
              [&] { return Variant(Val(asVariant(n))); });
    }
}
