#include "app/modCNP.h"
#include "tests/common/testutil.h"

#include <QMap>

#include <gtest/gtest.h>

using namespace kalvor;

namespace {
VbDate D(int y, int m, int d) { return ToVbDate({y, m, d}); }

// The staff tables the description reads, in memory; records each criteria.
struct StaffTables {
    QMap<QString, Variant> rows{
        {"NOM_Mesaje|Mesaj|ID=46", "Barbat"},
        {"NOM_Mesaje|Mesaj|ID=47", "Femeie"},
        {"NOM_Mesaje|Mesaj|ID=48", "nascut(a) in judetul"},
        {"NOM_JUDETE|JUDET|COD=7", "Botosani"},
        {"NOM_JUDETE|JUDET|COD=40", "Bucuresti"},
    };
    QStringList asked;
    LookupFunction lookup()
    {
        return [this](const QString& expression, const QString& table, const QString& criteria) {
            asked << criteria;
            return rows.value(table + u'|' + expression + u'|' + criteria, Variant::Null());
        };
    }
};
} // namespace

TEST(PersonalCode, CheckDigit)
{
    struct Case {
        const char* code;
        bool valid;
    } cases[] = {
        {"1800305071238", true},
        {"1800305071237", false},
        {"1800305070051", true},  // remainder 10 counts as 1
        {"1800305070050", false},
        {"2991231401231", true},  // remainder 10 again
        {"2991231401230", false},
        {"180030507123", false},  // 12 digits
        {"18003050712380", false}, // 14 digits
        {"180030507123A", false},
        {"+800305071238", false}, // reads as a number, but is no digit string
        {"1800305.71238", false},
        {" 800305071238", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsValidCNP(c.code), c.valid) << c.code;
}

TEST(PersonalCode, BirthDateByCentury)
{
    struct Case {
        const char* code;
        const char* birth;
    } cases[] = {
        {"1800305071238", "05.03.1980"}, {"2991231401231", "31.12.1999"},
        {"5050505123453", "05.05.2005"}, {"6121231401239", "31.12.2012"},
        {"7800101123451", "01.01.1980"}, {"8800101123453", "01.01.1980"},
        {"9800305071232", ""},           {"3800305071231", ""},
        {"1800305071237", ""},           // not valid
        {"1801305071239", "05.13.1980"}, // digits as they stand, month 13 included
    };
    for (const auto& c : cases) EXPECT_EQ(CNPBirthDate(c.code), c.birth) << c.code;
}

TEST(PersonalCode, AgeCountsTheBirthday)
{
    struct Case {
        const char* code;
        VbDate today;
        const char* age;
    } cases[] = {
        {"1800305071238", D(2024, 3, 4), "43"}, // the day before the birthday
        {"1800305071238", D(2024, 3, 5), "44"},
        {"1800305071238", D(2024, 12, 31), "44"},
        {"6231215401233", D(2024, 6, 1), "0"},  // born in December of last year
        {"6231215401233", D(2024, 12, 15), "1"},
        {"5040229123456", D(2023, 2, 28), "18"}, // born on a 29 February
        {"5040229123456", D(2023, 3, 1), "19"},
        {"5050505123453", D(2005, 5, 5), "0"},
        {"9800305071232", D(2024, 6, 1), ""},   // no century
        {"1801305071239", D(2024, 6, 1), ""},   // month 13
        {"5990101123458", D(2024, 6, 1), ""},   // born in 2099
        {"1800305071237", D(2024, 6, 1), ""},   // not valid
    };
    for (const auto& c : cases) EXPECT_EQ(CNPAge(c.code, c.today), c.age) << c.code;
}

TEST(PersonalCode, DescriptionFromTheStaffTables)
{
    StaffTables tables;
    const VbDate today = D(2024, 6, 1);
    EXPECT_EQ(CNPDescription("1800305071238", tables.lookup(), today),
              "Barbat 05 Martie 1980 (44 ani) nascut(a) in judetul Botosani");
    EXPECT_TRUE(tables.asked.contains("COD=7")); // the county without its leading zero
    EXPECT_EQ(CNPDescription("6121231401239", tables.lookup(), today),
              "Femeie 31 Decembrie 2012 (11 ani) nascut(a) in judetul Bucuresti");
    EXPECT_EQ(CNPDescription("7800101123451", tables.lookup(), today).left(7), "Barbat ");
    EXPECT_EQ(CNPDescription("9800305071232", tables.lookup(), today),
              "Femeie  ( ani) nascut(a) in judetul Botosani");
    // A county the table lacks, and a look-up that failed (Empty), leave their part empty.
    EXPECT_EQ(CNPDescription("2800305991235", tables.lookup(), today),
              "Femeie 05 Martie 1980 (44 ani) nascut(a) in judetul ");
    tables.rows["NOM_Mesaje|Mesaj|ID=48"] = Variant();
    EXPECT_EQ(CNPDescription("1800305071238", tables.lookup(), today),
              "Barbat 05 Martie 1980 (44 ani)  Botosani");
    // Month 13: no month name, no age.
    EXPECT_EQ(CNPDescription("1801305071239", tables.lookup(), today), "Barbat 05  1980 ( ani)  Botosani");

    tables.asked.clear();
    EXPECT_EQ(CNPDescription("1800305071237", tables.lookup(), today), "");
    EXPECT_TRUE(tables.asked.isEmpty());
}
