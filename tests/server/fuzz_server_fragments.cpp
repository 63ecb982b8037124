// Fuzz target for the texts a procedure splices into its statement (column
// expressions, criteria, column lists). The input's first byte chooses the
// reader, the rest is the text as UTF-8. A reader either answers SQLite text
// or refuses with the server's error; anything else is a fault. The libFuzzer
// program is tests/fuzz/fuzz_server_fragments.cpp; in the normal tests the
// same body runs over the seeds and their mutations.
#include "platform/db/serverfragment.h"
#include "platform/db/tsqltext.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace kalvor::test
{

int FragmentFuzzOne(const std::uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    static const QStringList columns{QStringLiteral("cod_abon"), QStringLiteral("nume"), QStringLiteral("dif_a"),
                                     QStringLiteral("dif_a22"), QStringLiteral("CodA"), QStringLiteral("SET")};
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    try {
        switch (data[0] % 3) {
        case 0: db::ExpressionFragment(text, columns); break;
        case 1: db::WhereFragment(text, columns); break;
        default: db::ColumnsFragment(text, columns); break;
        }
    } catch (const db::tsql::ServerError&) {
        // refused: the expected answer to most inputs
    }
    return 0;
}

std::vector<QByteArray> FragmentFuzzSeeds()
{
    return {
        QByteArray("\x00") + "ROUND((dif_a-dif_a22)*2,6)",
        QByteArray("\x00") + "nume + '' - '' + ISNULL(nume, 'x')",
        QByteArray("\x01") + "CodA='84' AND (cod_abon BETWEEN 5000101 AND 5000199 OR nume LIKE 'A%')",
        QByteArray("\x01") + "cod_abon NOT IN (1, -2, 3.5) AND nume IS NOT NULL",
        QByteArray("\x02") + "cod_abon,nume,(dif_a+dif_a22) AS Reg_apa ",
        QByteArray("\x02") + "cod_abon,nume,0 AS Reg_inc_AS,(dif_a) AS [Reg inc] ",
    };
}

} // namespace kalvor::test
