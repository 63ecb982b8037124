// The personal numeric code: check digit, birth date, age and description.
#include "app/modCNP.h"

#include "app/modDateNumber.h"
#include "platform/sys/vbruntime.h"

namespace kalvor {

namespace {

// The century a first digit stands for, 0 when it stands for none.
int centuryOf(const QString& code)
{
    // Reads the first character unchecked, so callers test IsValidCNP first; an empty text would
    // be out of range.
    switch (code[0].unicode()) {
    case u'1':
    case u'2':
    case u'7':
    case u'8':
        return 19;
    case u'5':
    case u'6':
        return 20;
    default:
        return 0;
    }
}

QString textOf(const Variant& v)
{
    // Turns the Null of a look-up without a row into an empty text before CStr sees it.
    return v.isNull() ? QString() : CStr(v);
}

} // namespace

bool IsValidCNP(const QString& code)
{
    static const char weights[] = "279146358279";
    if (code.size() != 13) return false;
    // Compares with '0' to '9' directly, so digits of other scripts are refused and the
    // subtraction below stays within 0 to 9.
    for (QChar c : code)
        if (c < u'0' || c > u'9') return false;
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (code[i].unicode() - u'0') * (weights[i] - '0');
    // A sum of 136 leaves 4, which is the check digit; a sum of 131 leaves 10, which counts as 1.
    const int r = sum % 11 == 10 ? 1 : sum % 11;
    return r == code[12].unicode() - u'0';
}

QString CNPBirthDate(const QString& code)
{
    if (!IsValidCNP(code) || centuryOf(code) == 0) return {};
    // Year, month and day stand at 1, 3 and 5: "800229" after a 1 gives "29.02.1980".
    return code.mid(5, 2) + u'.' + code.mid(3, 2) + u'.' + QString::number(centuryOf(code)) +
           code.mid(1, 2);
}

QString CNPAge(const QString& code, VbDate today)
{
    if (!IsValidCNP(code) || centuryOf(code) == 0) return {};
    const int year = centuryOf(code) * 100 + code.mid(1, 2).toInt();
    const int month = code.mid(3, 2).toInt(), day = code.mid(5, 2).toInt();
    // The month is tested first, so DaysInMonth is asked only about months 1 to 12.
    if (month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(std::int16_t(month), std::int16_t(year)))
        return {};
    const CivilDateTime now = FromVbDate(today);
    // Born on 15 June 1980, on 14 June 2020 one is 2020 - 1980 - 1 = 39.
    const bool birthdayToCome = now.month < month || (now.month == month && now.day < day);
    const int age = now.year - year - (birthdayToCome ? 1 : 0);
    return age < 0 ? QString() : QString::number(age);
}

QString CNPDescription(const QString& code, const LookupFunction& lookup, VbDate today)
{
    if (!IsValidCNP(code)) return {};
    const int century = centuryOf(code);
    // Without a century both the date and the age stay empty, but the rest is still described.
    const QString birth = century == 0
                              ? QString()
                              : code.mid(5, 2) + u' ' +
                                    MonthNameRo(std::int16_t(code.mid(3, 2).toInt()), false) +
                                    u' ' + QString::number(century) + code.mid(1, 2);
    const QString male = textOf(lookup("Mesaj", "NOM_Mesaje", "ID=46"));
    const QString female = textOf(lookup("Mesaj", "NOM_Mesaje", "ID=47"));
    const QString sex = QStringLiteral("157").contains(code[0]) ? male : female;
    const QString countyWords = textOf(lookup("Mesaj", "NOM_Mesaje", "ID=48"));
    // Going through a number drops the leading zero: "07" asks for COD=7.
    const QString county =
        textOf(lookup("JUDET", "NOM_JUDETE", "COD=" + QString::number(code.mid(7, 2).toInt())));
    return sex + u' ' + birth + " (" + CNPAge(code, today) + " ani) " + countyWords + u' ' + county;
}

} // namespace kalvor
