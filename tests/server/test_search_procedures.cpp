// The lists of the customer search dialog on the built-in server: one shape
// per kind, read from the nomenclature folder through its linked server, and
// the filter by a part of the name.
#include "tests/server/serverfixture.h"

#include "platform/db/serverprocedure.h"
#include "platform/db/tsqltext.h"

#include <QDir>
#include <QFile>

namespace kalvor::db::test
{
namespace
{

class SearchProcedures : public ServerTest
{
protected:
    void SetUp() override
    {
        QDir().mkpath(folder.file("retea/localhost/D/BAZEDATE/Nomenclator"));
        const QString dir = QStringLiteral("\\\\localhost\\D\\BAZEDATE\\Nomenclator\\");
        WriteDbf(dir + "Nomasoc.dbf",
                 {{"SECTOR", dbDouble, 2, 0},
                  {"MAISTRU", dbDouble, 3, 0},
                  {"COD", dbDouble, 7, 0},
                  {"TIP", dbText, 12, 0},
                  {"DENUMIRE", dbText, 40, 0},
                  {"F", dbBoolean, 1, 0}},
                 {{Variant(1.0), Variant(1.0), Variant(5000002.0), Variant("PROPRIETARI"),
                   Variant("O'NEILL BL 7"), Variant(false)},
                  {Variant(1.0), Variant(2.0), Variant(5000001.0), Variant("LOCATARI"),
                   Variant("CARPATI"), Variant(true)},
                  {Variant(2.0), Variant(4.0), Variant(5000003.0), Variant("PROPRIETARI"),
                   Variant("50% DACIA"), Variant(false)}});
        WriteDbf(dir + "Nompriv.dbf",
                 {{"COD", dbDouble, 7, 0},
                  {"DENUMIRE", dbText, 40, 0},
                  {"STRADA", dbText, 30, 0},
                  {"NUMAR", dbText, 5, 0},
                  {"CUI", dbText, 12, 0},
                  {"TELEFON", dbText, 12, 0},
                  {"BUGETAR", dbBoolean, 1, 0}},
                 {{Variant(1000001.0), Variant("SC TERMO SRL"), Variant("GARII"), Variant("3"),
                   Variant("RO1"), Variant(""), Variant(false)},
                  {Variant(4000001.0), Variant("SCOALA NR 2"), Variant("LUNGA"), Variant("12"),
                   Variant("22"), Variant("0268"), Variant(true)}});
        WriteDbf(dir + "NomLoca.dbf",
                 {{"COD_PT", dbDouble, 4, 0},
                  {"PTCT", dbText, 1, 0},
                  {"COD_ASOC", dbDouble, 7, 0},
                  {"SECTOR", dbDouble, 2, 0},
                  {"COD_M", dbDouble, 3, 0},
                  {"COD", dbDouble, 7, 0},
                  {"DENUMIRE", dbText, 40, 0},
                  {"STRADA", dbText, 30, 0},
                  {"NUMAR", dbText, 5, 0},
                  {"BLOC", dbText, 5, 0},
                  {"SC", dbText, 3, 0},
                  {"AP", dbDouble, 4, 0}},
                 {{Variant(12.0), Variant("P"), Variant(5000001.0), Variant(1.0), Variant(2.0),
                   Variant(8000002.0), Variant("POPA ION"), Variant("GARII"), Variant("4"),
                   Variant("A1"), Variant("2"), Variant(14.0)},
                  {Variant(12.0), Variant("P"), Variant(5000001.0), Variant(1.0), Variant(2.0),
                   Variant(8000001.0), Variant("ANDREI ANA"), Variant("LUNGA"), Variant("9"),
                   Variant(""), Variant(""), Variant(3.0)}});
        WriteDbf(dir + "NomPTCT.dbf",
                 {{"COD", dbDouble, 4, 0},
                  {"DENUMIRE", dbText, 30, 0},
                  {"CARTIER", dbText, 20, 0},
                  {"ADRESA", dbText, 40, 0},
                  {"SECTOR", dbDouble, 2, 0},
                  {"MAISTRU", dbDouble, 3, 0}},
                 {{Variant(40.0), Variant("PT 40 GARII"), Variant("CENTRU"), Variant("GARII 1"),
                   Variant(1.0), Variant(2.0)},
                  {Variant(3.0), Variant("CT 3 DACIA"), Variant("NORD"), Variant("DACIA 2"),
                   Variant(2.0), Variant(9.0)}});
        WriteDbf(dir + "NomMaist.dbf",
                 {{"COD", dbDouble, 3, 0}, {"DENUMIRE", dbText, 40, 0}, {"SECTOR", dbDouble, 2, 0}},
                 {{Variant(2.0), Variant("VASILE DAN"), Variant(1.0)},
                  {Variant(1.0), Variant("BOGDAN ION"), Variant(1.0)}});
        server.Execute("INSERT INTO LinkedServers(Name, Provider, DataSource) VALUES "
                       "('JetNomenclatoare', 'dBASE', 'D:\\BAZEDATE\\Nomenclator')");
    }

    // The column names, then "Cod=Denumire" of each row.
    QStringList list(const QString& call)
    {
        Recordset rs = server.OpenRecordset(call, dbOpenSnapshot, dbSQLPassThrough);
        QStringList names;
        for (int i = 0; i < rs.Fields().Count(); ++i)
            names << rs.Fields(i).Name().toUpper();
        QStringList out{names.join(u',')};
        for (; !rs.IsEOF(); rs.MoveNext())
            out << CStr(rs("Cod").Value()) + u'=' + CStr(rs("Denumire").Value());
        return out;
    }
};

TEST_F(SearchProcedures, EachKindHasItsShapeInNameOrder)
{
    const struct {
        int kind;
        const char* columnsStartWith;
        QStringList rows;
    } cases[] = {
        {0, "SECTOR,MAISTRU,COD,TIP,DENUMIRE,", {"5000003=50% DACIA", "5000001=CARPATI", "5000002=O'NEILL BL 7"}},
        {1, "COD,DENUMIRE,", {"1000001=SC TERMO SRL", "4000001=SCOALA NR 2"}},
        {2, "COD_PT,PTCT,COD_ASOC,SECTOR,COD_M,COD,DENUMIRE,ADRESA", {"8000001=ANDREI ANA", "8000002=POPA ION"}},
        {3, "COD,DENUMIRE,CARTIER,ADRESA,SECTOR,MAISTRU", {"3=CT 3 DACIA", "40=PT 40 GARII"}},
        {4, "COD,DENUMIRE,", {"4000001=SCOALA NR 2"}},
        {5, "COD,DENUMIRE,", {"1=BOGDAN ION", "2=VASILE DAN"}},
        {7, "COD,DENUMIRE", {}},
    };
    for (const auto& c : cases) {
        const QStringList got = list(QStringLiteral("EXEC procCautaNom @TipAbonat=%1").arg(c.kind));
        EXPECT_TRUE(got[0].startsWith(QLatin1String(c.columnsStartWith))) << c.kind << ": " << got[0].toStdString();
        EXPECT_EQ(got.mid(1), c.rows) << c.kind;
    }

    // The tenant's address and the plant's foreman, by name.
    Recordset tenants = server.OpenRecordset("EXEC procCautaNom @TipAbonat=2", dbOpenSnapshot, dbSQLPassThrough);
    EXPECT_EQ(tenants("Adresa").Value().stringValue(), QStringLiteral("LUNGA NR. 9 AP. 3"));
    tenants.MoveNext();
    EXPECT_EQ(tenants("Adresa").Value().stringValue(), QStringLiteral("GARII NR. 4 BL. A1 SC. 2 AP. 14"));
    Recordset plants = server.OpenRecordset("EXEC procCautaNom @TipAbonat=3", dbOpenSnapshot, dbSQLPassThrough);
    EXPECT_TRUE(plants("Maistru").Value().isNull()); // foreman 9 is not in the table
    plants.MoveNext();
    EXPECT_EQ(plants("Maistru").Value().stringValue(), QStringLiteral("VASILE DAN"));
}

TEST_F(SearchProcedures, TheFilterFindsAPartOfTheNameAsTyped)
{
    const struct {
        int kind;
        const char* call; // the @DenAbonat argument as the dialog sends it
        QStringList rows;
    } cases[] = {
        {0, "N'carp'", {"5000001=CARPATI"}},
        {0, "'a'", {"5000003=50% DACIA", "5000001=CARPATI"}},
        {0, "N'O''NEILL'", {"5000002=O'NEILL BL 7"}},
        {0, "N'50%'", {"5000003=50% DACIA"}},
        {0, "N'%'", {"5000003=50% DACIA"}},
        {0, "N'_'", {}},
        {0, "N''", {"5000003=50% DACIA", "5000001=CARPATI", "5000002=O'NEILL BL 7"}},
        {0, "N'nimic'", {}},
        {1, "N'scoala'", {"4000001=SCOALA NR 2"}},
        {2, "N'ion'", {"8000002=POPA ION"}},
        {3, "N'garii'", {"40=PT 40 GARII"}},
        {4, "N'termo'", {}},
        {5, "N'ion'", {"1=BOGDAN ION"}},
    };
    for (const auto& c : cases) {
        const QString call =
            QStringLiteral("EXEC procFiltruNom @TipAbonat=%1,@DenAbonat=%2").arg(c.kind).arg(QLatin1String(c.call));
        EXPECT_EQ(list(call).mid(1), c.rows) << call.toStdString();
    }
    // An empty result keeps its columns.
    EXPECT_TRUE(list("EXEC procFiltruNom @TipAbonat=0,@DenAbonat='nimic'")[0].startsWith("SECTOR,MAISTRU,COD"));
}

TEST_F(SearchProcedures, ConditionsAndLinkedNamesOfABodyAreReadAsWritten)
{
    EXPECT_EQ(ReadStep("IF @Tip = 2 SELECT 1").condition, QStringLiteral("@Tip = 2"));
    EXPECT_EQ(ReadStep("IF (SELECT count(*) FROM t) > 0 SELECT 1").statement, QStringLiteral("SELECT 1"));
    EXPECT_EQ(ReadStep("SELECT 1").condition, QString());
    EXPECT_THROW(ReadStep("IF @Tip = 2"), tsql::ServerError);

    auto resolve = [](const QString& sql) {
        return tsql::ResolveLinkedNames(sql, [](const QString& s, const QString& t) { return s + u':' + t; });
    };
    EXPECT_EQ(resolve("SELECT a.b, 'X...Y' FROM S...T AS P JOIN S.db.dbo.U -- Z...W\n"),
              QStringLiteral("SELECT a.b, 'X...Y' FROM S:T AS P JOIN S:U -- Z...W\n"));
    EXPECT_EQ(resolve("SELECT main.t.c FROM [My Server]...[Tab 1]"), QStringLiteral("SELECT main.t.c FROM My Server:Tab 1"));

    // The steps of a kind that does not run never reach their linked tables.
    QFile::remove(folder.file("retea/localhost/D/BAZEDATE/Nomenclator/NomLoca.dbf"));
    EXPECT_EQ(list("EXEC procCautaNom @TipAbonat=5").mid(1), QStringList({"1=BOGDAN ION", "2=VASILE DAN"}));
    EXPECT_EQ(ServerErrorOf([&] { list("EXEC procCautaNom @TipAbonat=2"); }), 7314);
}

} // namespace
} // namespace kalvor::db::test
