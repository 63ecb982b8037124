// The customers' web platform: its accounts, contact data and uploaded
// documents as one SQL file, "Platforma\platforma.sql" in the program folder,
// which scripts/platform-server.sh loads into the private server; and the
// documents already archived, as small PDFs on the main server's share
// "\\<SQLServer>\facturi\Uploads\<yyyy>\<folder>\<file>". Most associations
// and some private customers hold an account; most filled in their contact
// data; a few dozen uploaded meter readings ("citiri_<cod>_<yyyymmdd>_<n>")
// and heating-aid papers ("ajutoare_<cod>_<yyyymmdd>_<n>") over the last two
// years; those of the last three weeks are not archived yet.
#include "demo/context.h"

#include "platform/sys/winpath.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>

#include <stdexcept>

namespace kalvor::demo
{

namespace
{

// Days before the reference day during which uploads are not archived yet.
constexpr int kNotArchivedDays = 21;

QString Sql(const QString& text)
{
    QString s = text;
    s.replace(u'\\', QStringLiteral("\\\\"));
    s.replace(u'\'', QStringLiteral("''"));
    return u'\'' + s + u'\'';
}

QString SqlOrNull(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("NULL") : Sql(text);
}

QString SqlDateTime(const QDateTime& t)
{
    return u'\'' + t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'\'';
}

// Rows of one table, written as INSERTs of a few hundred rows each.
class Inserts
{
public:
    Inserts(QByteArray& out, const char* head) : m_out(out), m_head(head) {}
    ~Inserts() { flush(); }
    void add(const QStringList& values)
    {
        m_rows << u'(' + values.join(u',') + u')';
        if (m_rows.size() == 200) flush();
    }

private:
    void flush()
    {
        if (m_rows.isEmpty()) return;
        m_out += m_head + QByteArray(" VALUES\n") + m_rows.join(QStringLiteral(",\n")).toUtf8() + ";\n";
        m_rows.clear();
    }
    QByteArray& m_out;
    QByteArray m_head;
    QStringList m_rows;
};

struct Account {
    int cod;
    bool association;
    QString denumire, adresa, telefon, cif;
};

QString Password(DemoRandom& rng)
{
    static const char letters[] = "abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString p;
    for (int i = 0; i < 8; ++i) p += QLatin1Char(letters[rng.between(0, int(sizeof letters) - 2)]);
    return p;
}

QString Login(const QString& name, int cod)
{
    QString word = name.section(u' ', 0, 0).toLower();
    word.remove(QRegularExpression(QStringLiteral("[^a-z]")));
    return word.left(10) + QString::number(cod % 10000);
}

void WriteText(const QString& path, const QByteArray& bytes)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw std::runtime_error(("Cannot write " + path).toStdString());
}

} // namespace

void WritePlatform(DemoContext& ctx)
{
    DemoRandom rng = DemoRandom::Stream("platform");
    std::vector<Account> accounts;
    for (const Association& a : ctx.town.associations) {
        if (!a.valabil || rng.chance(0.15)) continue;
        accounts.push_back({a.cod, true, QStringLiteral("ASOCIATIA DE %1 %2").arg(a.tip, a.denumire),
                            QStringLiteral("%1 NR. %2 BL. %3 SC. %4").arg(a.strada, a.numar, a.bloc, a.scara),
                            a.telefon, QString()});
    }
    for (const PrivateCustomer& p : ctx.town.privates) {
        if (p.bugetar || !rng.chance(0.3)) continue;
        accounts.push_back({p.cod, false, p.denumire, QStringLiteral("%1 NR. %2").arg(p.strada, p.numar),
                            QString(), p.cui});
    }

    static const char* const kBanks[] = {"BANCA TRANSILVANIA", "BCR", "BRD", "CEC BANK", "ING BANK"};
    static const char* const kContacts[] = {"POPESCU ION", "IONESCU MARIA", "GEORGESCU DAN", "MUNTEANU ANA",
                                            "STAN VASILE", "DUMITRU ELENA", "CONSTANTIN RADU", "MARIN IOANA"};
    const QDateTime refDay(ctx.refDate, QTime(18, 0));
    const QDate firstUpload = ctx.refDate.addYears(-2);
    const QString archive = ctx.serverRoot() + QStringLiteral("\\facturi\\Uploads\\");

    QByteArray sql = "-- The customers' web platform of the demo town.\nSET NAMES utf8mb4;\n";
    {
        Inserts rows(sql, "INSERT INTO conturi (cod, tip, Denumire, `user`, parola, creat)");
        for (const Account& a : accounts) {
            const QDateTime creat(firstUpload.addDays(-rng.between(10, 700)), QTime(rng.between(8, 19), rng.between(0, 59)));
            rows.add({QString::number(a.cod), Sql(a.association ? QStringLiteral("asociatie") : QStringLiteral("privat")),
                      Sql(a.denumire), Sql(Login(a.denumire, a.cod)), Sql(Password(rng)), SqlDateTime(creat)});
        }
    }
    {
        Inserts rows(sql, "INSERT INTO date_contact (cod, EMAIL, contact, telefon, cif, banca, cont, adresa, plic)");
        for (const Account& a : accounts) {
            if (rng.chance(0.08)) continue; // never filled in
            const QString login = Login(a.denumire, a.cod);
            const bool bank = rng.chance(0.7);
            const QString telefon = a.telefon.isEmpty() ? QStringLiteral("07%1").arg(rng.between(20000000, 89999999))
                                                        : a.telefon;
            rows.add({QString::number(a.cod), Sql(login + QStringLiteral("@exemplu.ro")), Sql(kContacts[rng.between(0, 7)]),
                      rng.chance(0.9) ? Sql(telefon) : QStringLiteral("NULL"), SqlOrNull(a.cif),
                      bank ? Sql(kBanks[rng.between(0, 4)]) : QStringLiteral("NULL"),
                      bank ? Sql(QStringLiteral("RO%1BANK%2").arg(rng.between(10, 99)).arg(rng.between(100000000, 999999999)))
                           : QStringLiteral("NULL"),
                      Sql(a.adresa), rng.chance(0.6) ? Sql(a.adresa) : QStringLiteral("NULL")});
        }
    }
    {
        Inserts rows(sql, "INSERT INTO incarcari (cod, tip, luna, numepdf, marime, stare, incarcat)");
        // Every fifth account, up to a few dozen, the first one excepted (no documents).
        int uploaders = 0;
        for (std::size_t i = 5; i < accounts.size() && uploaders < 36 * ctx.options.scale; i += 5, ++uploaders) {
            const Account& a = accounts[i];
            const int documents = rng.between(2, 14);
            for (int d = 0; d < documents; ++d) {
                const QDate day = firstUpload.addDays(rng.between(0, int(firstUpload.daysTo(ctx.refDate))));
                const QDateTime at(day, QTime(rng.between(7, 21), rng.between(0, 59), rng.between(0, 59)));
                const bool aid = !a.association && rng.chance(0.3);
                const char* folder = aid ? "ajutoare" : "citiri";
                const QString file = QStringLiteral("%1_%2_%3_%4.pdf")
                                         .arg(QLatin1String(folder))
                                         .arg(a.cod)
                                         .arg(day.toString(QStringLiteral("yyyyMMdd")))
                                         .arg(d + 1);
                QStringList lines;
                if (aid) {
                    lines = {QStringLiteral("CERERE AJUTOR PENTRU INCALZIREA LOCUINTEI"),
                             QStringLiteral("Cod abonat: %1").arg(a.cod), QStringLiteral("Abonat: %1").arg(a.denumire),
                             QStringLiteral("Data: %1").arg(day.toString(QStringLiteral("dd.MM.yyyy"))),
                             QStringLiteral("Persoane in intretinere: %1").arg(rng.between(1, 5))};
                } else {
                    lines = {QStringLiteral("CITIRI CONTOARE"), QStringLiteral("Cod abonat: %1").arg(a.cod),
                             QStringLiteral("Abonat: %1").arg(a.denumire),
                             QStringLiteral("Data citirii: %1").arg(day.toString(QStringLiteral("dd.MM.yyyy"))),
                             QStringLiteral("Index energie termica: %1 Gcal").arg(rng.between(100, 9000) / 10.0, 0, 'f', 1),
                             QStringLiteral("Index apa calda: %1 mc").arg(rng.between(50, 4000))};
                }
                const QByteArray pdf = SimplePdf({lines});
                const bool archived = day.daysTo(ctx.refDate) > kNotArchivedDays;
                if (archived) {
                    const QString dir = archive + QString::number(day.year()) + u'\\' + QLatin1String(folder) + u'\\';
                    MakeFolder(dir);
                    WriteText(sys::MapPath(dir + file), pdf);
                }
                rows.add({QString::number(a.cod), Sql(aid ? QStringLiteral("ajutor") : QStringLiteral("citire")),
                          Sql(day.toString(QStringLiteral("yyyy-MM"))), Sql(file), QString::number(pdf.size()),
                          Sql(archived ? QStringLiteral("arhivat") : QStringLiteral("nou")),
                          SqlDateTime(at.secsTo(refDay) > 0 ? at : refDay)});
            }
        }
    }
    const QString dir = ctx.options.folder + QStringLiteral("/Platforma");
    if (!QDir().mkpath(dir)) throw std::runtime_error(("Cannot make " + dir).toStdString());
    WriteText(dir + QStringLiteral("/platforma.sql"), sql);
}

} // namespace kalvor::demo
