// "BazeDate\DB.mdb": the local database with its password and the users
// table. No link is made here: the start-up makes the 72 links, as on a
// real first run.
#include "demo/context.h"

#include "demo/jetwriter.h"
#include "platform/db/dao.h"
#include "platform/db/transaction.h"

#include <QStringList>

namespace kalvor::demo {
namespace {

// The administrator holds every right; the others what their office needs.
const DemoUser kUsers[] = {
    {"A000001", "admin", "kalvor", "all"},
    {"A000002", "facturare", "factura", "1,2,3,7,8,25"},
    {"A000003", "incasari", "chitanta", "1,4,5"},
    {"A000004", "dispecer", "avarii", "3,6,9,16,17,18,19,22,23,24"},
    {"A000005", "secretariat", "registru", "13,15,20,21"},
    {"A000006", "personal", "angajat", "10,14"},
    {"A000007", "vizitator", "vizitator", ""},
};

bool holds(const DemoUser& u, int right)
{
    const QString rights = QString::fromLatin1(u.rights);
    if (rights == u"all") return true;
    return rights.split(u',', Qt::SkipEmptyParts).contains(QString::number(right));
}

} // namespace

const DemoUser* DemoUsers(int& count)
{
    count = int(std::size(kUsers));
    return kUsers;
}

void WriteLocalDatabase(DemoContext& ctx)
{
    db::Database local = CreateJetFile(ctx.options.folder + QStringLiteral("\\BazeDate\\DB.mdb"),
                                       QString::fromLatin1(kJetPassword));
    JetColumns cols = {
        {"cod", db::dbText, 7},
        {"Denumire", db::dbText, 50},
        {"parola", db::dbText, 50},
        {"Poza", db::dbLongBinary},
    };
    static const QStringList rightNames = [] {
        QStringList l;
        for (int i = 1; i <= 25; ++i)
            l << QStringLiteral("M%1").arg(i);
        return l;
    }();
    std::vector<QByteArray> names;
    for (const QString& n : rightNames)
        names.push_back(n.toLatin1());
    for (const QByteArray& n : names)
        cols.push_back({n.constData(), db::dbBoolean});
    CreateJetTable(local, QStringLiteral("Utilizatori"), cols);

    db::Transaction tx(local);
    JetRows rows(local, QStringLiteral("Utilizatori"), cols);
    for (const DemoUser& u : kUsers) {
        std::vector<Variant> values = {Variant(u.cod), Variant(u.denumire), Variant(u.parola), Variant::Null()};
        for (int right = 1; right <= 25; ++right)
            values.push_back(Variant(holds(u, right)));
        rows.add(values);
    }
    tx.Commit();
    local.Close();
}

} // namespace kalvor::demo
