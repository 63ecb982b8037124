// "BazeDate\DB.mdb": the local database with its password and the users
// table. No link is made here: the start-up makes the 72 links, as on a
// real first run.
#include "demo/context.h"

#include "demo/jetwriter.h"
#include "platform/db/dao.h"
#include "platform/db/transaction.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QStringList>

namespace kalvor::demo {
namespace {

// The administrator holds every right; the others what their office needs.
// The visitor's rights columns were never filled (Null); the staff office
// has no picture.
const DemoUser kUsers[] = {
    {"A000001", "admin", "kalvor", "all", 0x1f4e8c, false},
    {"A000002", "facturare", "factura", "1,2,3,7,8,25", 0x2e7d32, false},
    {"A000003", "incasari", "chitanta", "1,4,5", 0xa8650a, false},
    {"A000004", "dispecer", "avarii", "3,6,9,16,17,18,19,22,23,24", 0x9c2a1f, false},
    {"A000005", "secretariat", "registru", "13,15,20,21", 0x573a8a, false},
    {"A000006", "personal", "angajat", "10,14", 0, false},
    {"A000007", "vizitator", "vizitator", "", 0x00695f, true},
};

// Capital letters of 5 x 7 dots, enough for the users' initials: the picture
// is drawn without fonts, so the demo needs no windowing system.
const char* glyph(QChar c)
{
    static const QHash<QChar, const char*> glyphs = {
        {u'A', ".###.#...##...#######...##...##...#"}, {u'D', "####.#...##...##...##...##...#####."},
        {u'E', "######....#....####.#....#....#####"},
        {u'F', "######....#....####.#....#....#...."}, {u'I', "#####..#....#....#....#....#..#####"},
        {u'N', "#...###..##.#.##..###...##...##...#"}, {u'P', "####.#...##...#####.#....#....#...."},
        {u'S', ".#####....#.....###.....#....#####."}, {u'V', "#...##...##...##...##...#.#.#...#.."},
    };
    return glyphs.value(c, nullptr);
}

// The user's initials in white on a coloured disc, as PNG bytes.
QByteArray Picture(const DemoUser& u)
{
    constexpr int size = 64, dot = 4;
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(QRgb(u.colour)));
    p.drawEllipse(2, 2, size - 4, size - 4);
    const QString initials = QString::fromLatin1(u.denumire).left(2).toUpper();
    const int width = int(initials.size()) * 6 * dot - dot;
    int x = (size - width) / 2;
    const int y = (size - 7 * dot) / 2;
    p.setBrush(Qt::white);
    for (QChar c : initials) {
        if (const char* g = glyph(c))
            for (int i = 0; i < 35; ++i)
                if (g[i] == '#') p.drawRect(x + (i % 5) * dot, y + (i / 5) * dot, dot, dot);
        x += 6 * dot;
    }
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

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
        std::vector<Variant> values = {Variant(u.cod), Variant(u.denumire), Variant(u.parola),
                                       u.colour ? Variant(Picture(u)) : Variant::Null()};
        for (int right = 1; right <= 25; ++right)
            values.push_back(u.nullRights ? Variant::Null() : Variant(holds(u, right)));
        rows.add(values);
    }
    tx.Commit();
    local.Close();
}

} // namespace kalvor::demo
