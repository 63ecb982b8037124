// Translations per second of typical statements: cold (parsed and printed each
// time) and through the translator's cache.
#include "platform/jetsql/jettranslator.h"

#include <QElapsedTimer>

#include <cstdio>

using namespace kalvor::jetsql;

namespace {

// Adjacent literals join into one string, so only the commas between entries separate statements;
// main picks them by position, the plain select at 0 and the crosstab at 1.
const char* const kStatements[] = {
    "SELECT A.cod_abo_rn AS Cod, B.Denumire, A.rst AS Energie, A.penalit AS Penalizari, "
    "(A.rst+A.penalit) AS TotalSold, A.data_fact AS DataSold FROM DebitAsoc AS A, NomAsoc AS B "
    "WHERE A.cod_abo_rn = B.cod AND A.cod_abo_rn < 8000000 AND (A.rst <> 0 Or A.penalit <> 0) "
    "AND B.Valabil=True ORDER BY B.Denumire",
    "TRANSFORM Sum(RulajAsoc.s_deb) AS [Incasare] SELECT RulajAsoc.codpart AS Cod, NomAsoc.Tip, "
    "NomAsoc.Denumire, NomAsoc.PTCT, NomAsoc.Cartier, Sum(RulajAsoc.s_deb) AS Total FROM "
    "RulajAsoc,NomAsoc WHERE RulajAsoc.codpart=NomAsoc.cod AND RulajAsoc.data_doc BETWEEN "
    "#1/1/2024#AND #3/31/2024#GROUP BY RulajAsoc.codpart,NomAsoc.Tip, NomAsoc.Denumire, "
    "NomAsoc.PTCT, NomAsoc.Cartier ORDER BY NomAsoc.Denumire PIVOT MONTH(RulajAsoc.data_doc)",
};

// Both loops translate the same text and drop the result, so the two rates differ only in the path
// taken.
void Measure(const char* label, const QString& sql)
{
    const int n = 20000;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < n; ++i)
        TranslateJet(sql);
    // Nanoseconds over 1e9 give seconds: 20,000 translations in 0.5 s print as 40,000 a second.
    const double cold = n / (timer.nsecsElapsed() / 1e9);

    JetTranslator cached;
    // Restarted after the translator is built, which keeps its construction out of the figure; the
    // first call, with this text still new to it, is counted.
    timer.restart();
    for (int i = 0; i < n; ++i)
        cached.translate(sql);
    const double warm = n / (timer.nsecsElapsed() / 1e9);
    std::printf("%-10s cold: %10.0f translations/s   cached: %10.0f translations/s\n", label, cold,
                warm);
}

} // namespace

int main()
{
    Measure("select", QString::fromLatin1(kStatements[0]));
    Measure("crosstab", QString::fromLatin1(kStatements[1]));
    return 0;
}
