// The operating data's rules without the window: the edit ranges, the file
// name of the billing export, the record sources of the views and the print
// options, the initialisation of a month, and the ribbon command's gate.
#include "tests/production/productionfixture.h"

#include "app/modules.h"
#include "app/ribbonCommands.h"
#include "production/operatingdata.h"

namespace kalvor::production
{
// Declared by hand for the command test, which calls it before looking up the command and its
// form; the signature has to stay in step with the definition.
void Register();
}

namespace kalvor::test
{
namespace
{

using namespace kalvor::production;

TEST(OperatingValues, RangesAreInclusiveAndEitherSeparatorIsRead)
{
    // The value is expected even when the text is refused: 744.01 is out of range but still read
    // as a number. Text that is no number, or overflows a double like 1e999, gives 0 with the flag
    // false. An empty text counts as 0 and is accepted.
    struct Case {
        int column;
        const char* text;
        bool accepted;
        double value;
        bool number = true;
    } cases[] = {
        {colOreApa, "744", true, 744},        {colOreInc, "0", true, 0},
        {colRandament, "99.99", true, 99.99}, {colMcGaze, "999999", true, 999999},
        {colCoefGaze, "1", true, 1},          {colOreApa, "12,5", true, 12.5},
        {colOreInc, "12.5", true, 12.5},      {colOreApa, "744.01", false, 744.01},
        {colOreApa, "-1", false, -1},         {colRandament, "100", false, 100},
        {colCoefGaze, "1.5", false, 1.5},     {colMcGaze, "1000000", false, 1000000},
        {colOreApa, "abc", false, 0, false},  {colOreApa, "1e999", false, 0, false},
        {colOreApa, "", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Both outputs start with something other than the expected result, so a call that leaves
        // one of them unset fails the test.
        double value = -99;
        bool number = !c.number;
        EXPECT_EQ(ReadOperatingValue(c.column, QString::fromLatin1(c.text), value, &number), c.accepted);
        EXPECT_DOUBLE_EQ(value, c.value);
        EXPECT_EQ(number, c.number);
    }
}

TEST(OperatingValues, BillingFileIsNamedByShortMonthAndYear)
{
    // The month names are Romanian short forms, so January is Ian and November is Noi.
    EXPECT_EQ(DbfFileName(3, 2024), QStringLiteral("Mar2024"));
    EXPECT_EQ(DbfFileName(1, 2007), QStringLiteral("Ian2007"));
    EXPECT_EQ(DbfFileName(11, 2026), QStringLiteral("Noi2026"));
}

TEST(OperatingValues, RecordSourcesOfViewsAndPrintOptions)
{
    // Views 1 and 2 share one statement over all rows of the month. Views 3 to 5 take only valid
    // units whose name begins with C, ordered by NR_CRT.
    const QString T = kOperatingTable, N = kTemplateTable;
    const QString all = QStringLiteral(
        "SELECT [DateFacturare].* FROM [DateFacturare] WHERE luna=3 AND an=2024 ORDER BY Sector,Cod_M,Cod_PT");
    const QString plants = QStringLiteral(
        "FROM [DateFacturare] WHERE Mid(DEN_PT, 1, 1)='C' AND VALABIL=True AND luna=3 AND an=2024 ORDER BY NR_CRT");
    EXPECT_EQ(ViewSql(1, T, 3, 2024), all);
    EXPECT_EQ(ViewSql(2, T, 3, 2024), all);
    EXPECT_EQ(ViewSql(3, T, 3, 2024), QStringLiteral("SELECT [DateFacturare].* ") + plants);
    EXPECT_EQ(ViewSql(4, T, 3, 2024), QStringLiteral("SELECT * ") + plants);
    EXPECT_EQ(ViewSql(5, T, 3, 2024), QStringLiteral("SELECT * ") + plants);
    // Print options count from 0, views from 1. Options 0 and 1 read the template, which has no
    // month to filter by; options 2 and 3 read the month's own rows.
    EXPECT_EQ(PrintSql(0, T, N, 3, 2024),
              QStringLiteral("SELECT [NomFacturare].* FROM [NomFacturare] WHERE VALABIL=True ORDER BY Sector,Cod_M,Cod_PT"));
    EXPECT_EQ(PrintSql(1, T, N, 3, 2024),
              QStringLiteral("SELECT [NomFacturare].* FROM [NomFacturare] WHERE Mid(DEN_PT, 1, 1)='C' AND VALABIL=True "
                             "ORDER BY NR_CRT"));
    EXPECT_EQ(PrintSql(2, T, N, 3, 2024), QStringLiteral("SELECT [DateFacturare].* ") + plants);
    EXPECT_EQ(PrintSql(3, T, N, 3, 2024), all);
    // Views 3 and 4 map to columns 11 and 10, so the numbers do not simply rise with the view.
    EXPECT_EQ((std::vector<int>{ViewColumn(1), ViewColumn(2), ViewColumn(3), ViewColumn(4), ViewColumn(5)}),
              (std::vector<int>{8, 9, 11, 10, 12}));
}

TEST(OperatingCommand, OpensTheWindowForRightM1WithTheSecondServer)
{
    production::Register();
    const CommandEntry* c = FindCommand(10031);
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->formName, "frmOre");
    EXPECT_TRUE(HasForm(*c));
    // Builds a rights lookup in which right 1 has the given value and every other right is
    // refused, so the command cannot be enabled by a different right.
    auto rights = [](bool m1) { return [m1](int n) { return n == 1 ? Variant(m1) : Variant(false); }; };
    EXPECT_EQ(CommandEnabled(*c, rights(true), {false, true}), std::optional<bool>(true));
    EXPECT_EQ(CommandEnabled(*c, rights(true), {true, false}), std::optional<bool>(false));
    EXPECT_EQ(CommandEnabled(*c, rights(false), {true, true}), std::optional<bool>(false));
}

// Initialisation on the demo: exactly the template's units in use, stamped
// with the month, a row without month left as it was, and a month that has
// rows never filled twice.
TEST_F(OperatingData, InitialisationCopiesTheUnitsInUseOnly)
{
    // A stray row without month or year. An initialisation that stamped every row lacking a month
    // would sweep it into November.
    LocalDb.Execute(QStringLiteral("INSERT INTO DateFacturare (Sector, COD_M, COD_PT, DEN_PT, VALABIL) "
                                   "VALUES (9, 99, 999, 'PT RATACIT', True)"),
                    db::dbFailOnError);
    const long valid = count(QStringLiteral("SELECT Count(*) FROM NomFacturare WHERE VALABIL=True"));
    ASSERT_GT(valid, 0);
    // Without units out of use, copying the whole template would give the same count and the
    // filter would go untested.
    ASSERT_LT(valid, count(QStringLiteral("SELECT Count(*) FROM NomFacturare"))); // some units are out of use
    ASSERT_EQ(MonthRowCount(LocalDb, kOperatingTable, 11, 2026), 0);

    EXPECT_EQ(InitialiseMonth(LocalDb, kOperatingTable, kTemplateTable, 11, 2026), valid);
    // The join checks the content as well as the number: each copied row must agree with its
    // template unit in name, sector and NR_CRT.
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT Count(*) FROM DateFacturare AS D INNER JOIN NomFacturare AS N ON D.COD_PT = N.COD_PT "
                  "WHERE D.luna=11 AND D.an=2026 AND N.VALABIL=True AND D.DEN_PT = N.DEN_PT AND D.Sector = N.Sector "
                  "AND D.NR_CRT = N.NR_CRT")),
              valid);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM DateFacturare WHERE luna IS NULL AND COD_PT=999")), 1);
    // The stray row is the only one lacking a month or year, so every copied row was given both.
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM DateFacturare WHERE luna IS NULL OR an IS NULL")), 1);

    // A month that already has rows is left alone: the second call reports 0 and the count stays
    // the same.
    EXPECT_EQ(InitialiseMonth(LocalDb, kOperatingTable, kTemplateTable, 11, 2026), 0);
    EXPECT_EQ(MonthRowCount(LocalDb, kOperatingTable, 11, 2026), valid);
}

} // namespace
} // namespace kalvor::test
