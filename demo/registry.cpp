// "Registratura.mdb", the secretariat's file on the main server's share
// ([Cale] Secretariat): breakdowns of the plants, departments, the document
// registry with its hand-overs, and town-planning certificates.
#include "demo/context.h"

#include "demo/jetwriter.h"
#include "demo/names.h"
#include "platform/db/dao.h"
#include "platform/db/transaction.h"

namespace kalvor::demo {

using namespace db;

void WriteRegistry(DemoContext& ctx)
{
    DemoRandom rng = DemoRandom::Stream("registry");
    const Town& town = ctx.town;
    Database db = CreateJetFile(ctx.serverPath(QStringLiteral("Secretariat")));
    Transaction tx(db);
    const QDate since(ctx.refDate.year() - 3, 1, 1);
    const int days = int(since.daysTo(ctx.refDate));

    // Breakdowns: about two a week; some planned, a few over a whole kind of
    // plant. The stored order is the one the register's grid lays out by
    // position (technical/avarii.h): date, the two kind flags, code, times,
    // the planned flag, name, the all-units flags, circuit, counts, remarks
    // and blocks.
    const JetColumns avarii = {
        {"DataInreg", dbDate},      {"incident", dbBoolean},  {"Avarie", dbBoolean},     {"CodPT", dbLong},
        {"Ora_Start", dbText, 5},   {"Ora_Stop", dbText, 5},  {"Planificata", dbBoolean}, {"DenPT", dbText, 50},
        {"ToatePT", dbBoolean},     {"ToateCT", dbBoolean},   {"TIPAGENT", dbText, 10},   {"NRBLOC", dbInteger},
        {"NRAPART", dbInteger},     {"OBSERVATII", dbText, 255}, {"Blocuri", dbText, 255},
    };
    CreateJetTable(db, QStringLiteral("Avarii"), avarii);
    JetRows br(db, QStringLiteral("Avarii"), avarii);
    static const char* const agents[] = {"ACM", "INC", "ACM+INC", "CAO", "CEO", "CEZ", "GAZ", ""};
    static const char* const causes[] = {"SPARTURA CONDUCTA", "AVARIE POMPA", "LIPSA TENSIUNE", "REVIZIE PLANIFICATA",
                                         "AVARIE SCHIMBATOR", "LIPSA APA RECE", "LUCRARI RETEA"};
    auto blocksOf = [&](const Plant& p) {
        QStringList names;
        for (const Block& b : town.blocks)
            if (b.plant == int(&p - town.plants.data()) && names.size() < 6) names << b.bloc;
        return names;
    };
    const int breakdowns = 300 * town.scale;
    for (int i = 0; i < breakdowns; ++i) {
        const QDate d = since.addDays(int(qint64(i) * days / breakdowns));
        const Plant& p = town.plants[std::size_t(rng.between(0, int(town.plants.size()) - 1))];
        const bool planned = rng.chance(0.2);
        const bool all = rng.chance(0.02);
        const int start = rng.between(6, 20);
        const QStringList names = blocksOf(p);
        const QString agent = QString::fromLatin1(rng.pick(agents, int(std::size(agents))));
        const QString cause = QString::fromLatin1(rng.pick(causes, int(std::size(causes))));
        const QString from =
            QStringLiteral("%1:%2").arg(start, 2, 10, QChar(u'0')).arg(rng.between(0, 5) * 10, 2, 10, QChar(u'0'));
        const Variant to = rng.chance(0.1) ? Variant::Null()
                                           : Variant(QStringLiteral("%1:00").arg(
                                                 std::min(23, start + rng.between(1, 6)), 2, 10, QChar(u'0')));
        br.add({JetDate(d), !planned && rng.chance(0.3), !planned, p.cod, from, to, planned, p.denumire,
                all && !p.boiler, all && p.boiler, agent, int(names.size()), int(names.size()) * 20, cause,
                names.join(u',')});
    }
    // Rows the dialog's own entries leave behind: no date, no circuit and no
    // times, the boiler plants all stopped; a plant's events under the name
    // it had before NomPTCT renamed it; and the first two winters of the
    // register, so that the statistics span several years.
    const Plant& first = town.plants.front();
    const Plant* boiler = &first;
    for (const Plant& p : town.plants)
        if (p.boiler) {
            boiler = &p;
            break;
        }
    const Plant& renamed = town.plants[std::min<std::size_t>(2, town.plants.size() - 1)];
    const QString oldName = QStringLiteral("PT VECHI ") + QString::number(renamed.cod);
    br.add({Variant::Null(), false, true, boiler->cod, Variant::Null(), Variant::Null(), false, boiler->denumire, false,
            true, QString(), 0, 0, QStringLiteral("DATA NECUNOSCUTA"), QString()});
    br.add({Variant::Null(), true, true, first.cod, QStringLiteral("09:00"), Variant::Null(), false, first.denumire,
            false, false, QStringLiteral("INC"), 1, 20, QString(), Variant::Null()});
    br.add({JetDate(ctx.refDate.addDays(-3)), true, false, first.cod, Variant::Null(), Variant::Null(), false,
            first.denumire, false, false, QString(), 0, 0, QStringLiteral("FARA ORE"), QString()});
    br.add({JetDate(ctx.refDate.addDays(-40)), false, true, renamed.cod, QStringLiteral("10:15"),
            QStringLiteral("14:00"), false, oldName, false, false, QStringLiteral("ACM"), 2, 40,
            QStringLiteral("INAINTE DE REDENUMIRE"), blocksOf(renamed).join(u',')});
    br.add({JetDate(ctx.refDate.addDays(-400)), false, false, boiler->cod, QStringLiteral("06:00"),
            QStringLiteral("18:00"), true, boiler->denumire, false, true, QStringLiteral("CEO"), 0, 0,
            QStringLiteral("REVIZIE CENTRALE"), QString()});
    const struct {
        int y, m, d;
        bool incident, avarie, planned;
    } early[] = {
        {2014, 1, 14, true, true, false}, {2014, 1, 20, false, true, false}, {2014, 11, 3, false, false, true},
        {2015, 2, 9, true, false, false}, {2015, 2, 9, false, true, false},  {2015, 12, 1, false, false, true},
    };
    for (const auto& e : early) {
        const Plant& p = town.plants[std::size_t(rng.between(0, int(town.plants.size()) - 1))];
        br.add({JetDate(QDate(e.y, e.m, e.d)), e.incident, e.avarie, p.cod, QStringLiteral("08:00"),
                QStringLiteral("12:00"), e.planned, p.denumire, false, false, QStringLiteral("ACM+INC"), 1, 24,
                QString::fromLatin1(causes[std::size_t(e.d) % std::size(causes)]), blocksOf(p).join(u',')});
    }

    const JetColumns comp = {{"cod", dbLong}, {"Denumire", dbText, 50}};
    CreateJetTable(db, QStringLiteral("Compartimente"), comp, QStringLiteral("cod"));
    JetRows compRows(db, QStringLiteral("Compartimente"), comp);
    static const char* const departments[] = {"DIRECTOR GENERAL", "SERVICIUL TEHNIC",  "SERVICIUL FACTURARE",
                                              "SERVICIUL INCASARI", "CONTABILITATE",    "RESURSE UMANE",
                                              "JURIDIC",           "DISPECERAT",        "ACHIZITII",
                                              "SECRETARIAT"};
    for (int i = 0; i < int(std::size(departments)); ++i)
        compRows.add({i + 1, QString::fromLatin1(departments[i])});

    // Documents, numbered in one running sequence; hand-overs to departments.
    const JetColumns docs = {
        {"ID", dbLong, 0, true}, {"Tip", dbText, 10},        {"NrInreg", dbLong},        {"DataInreg", dbDate},
        {"EXPEDITOR", dbText, 80}, {"CONTINUT", dbText, 255}, {"OBSERVATII", dbText, 255},
    };
    CreateJetTable(db, QStringLiteral("Documente"), docs, QStringLiteral("ID"));
    const JetColumns handovers = {
        {"ID", dbLong}, {"DATAPREDARE", dbDate}, {"COMPARTIMENT", dbText, 50}, {"OBSERVATII", dbText, 255},
    };
    CreateJetTable(db, QStringLiteral("Predari"), handovers);
    JetRows docRows(db, QStringLiteral("Documente"), docs);
    JetRows handRows(db, QStringLiteral("Predari"), handovers);
    static const char* const subjects[] = {"SOLICITARE DEBRANSARE", "RECLAMATIE APA CALDA", "CERERE EXTRAS CONT",
                                           "ADRESA PRIMARIE",       "NOTIFICARE ANRSC",     "OFERTA FURNIZOR",
                                           "CERERE ESALONARE PLATA", "CONTESTATIE FACTURA"};
    const int documents = 1500 * town.scale;
    std::vector<std::pair<QString, QStringList>> scans;
    for (int i = 1; i <= documents; ++i) {
        const QDate d = since.addDays(int(qint64(i) * days / (documents + 1)));
        QString sender = rng.chance(0.5) ? RandomPerson(rng).full() : RandomFirm(rng);
        if (i == 7) sender = QStringLiteral("SC D'ARTAGNAN SRL");
        if (i == 11) sender = QStringLiteral("Primăria Municipiului — Direcția Tehnică");
        const QString subject = QString::fromLatin1(rng.pick(subjects, int(std::size(subjects))));
        QString scan = rng.chance(0.3) || i == 3
                           ? QStringLiteral("\\\\%1\\My Documents\\scan%2.pdf").arg(QLatin1String(kHost)).arg(i)
                           : QString();
        // Every scan named lies in the folder; document 3's path was typed
        // with blanks around it; document 5 has no date.
        if (!scan.isEmpty()) scans.push_back({scan, {QStringLiteral("DOCUMENT INTRAT NR. %1").arg(i), sender, subject}});
        if (i == 3) scan = QStringLiteral("  ") + scan + QStringLiteral("  ");
        docRows.add({QStringLiteral("INTRARE"), i, JetDate(i == 5 ? QDate() : d), sender, subject, scan});
        // Document 1 goes to three departments, document 2 to none.
        const int hands = i == 1 ? 3 : i == 2 ? 0 : rng.between(0, 2);
        for (int h = 0; h < hands; ++h) {
            const QDate handed = d.addDays(h + rng.between(0, 2));
            const QString department = QString::fromLatin1(departments[rng.between(1, int(std::size(departments)) - 1)]);
            if (!ctx.later(handed)) handRows.add({i, JetDate(handed), department, QString()});
        }
    }

    // One page each from the same template, with no time stamp: the demo stays the same bytes.
    for (const auto& [path, lines] : scans)
        WriteFile(path, SimplePdf({lines}));

    const JetColumns certs = {
        {"ID", dbLong, 0, true},   {"Nr", dbLong},               {"Anul", dbInteger},        {"NumarCU", dbText, 20},
        {"dataCU", dbDate},        {"NUME", dbText, 60},         {"adresa", dbText, 80},     {"DataPrimire", dbDate},
        {"DataPredareSE", dbDate}, {"DataPrimireSE", dbDate},    {"DataTrimisPrimarie", dbDate}, {"Aviz", dbText, 15},
        {"SefSector", dbText, 50}, {"OBSERVATII", dbText, 255},
    };
    CreateJetTable(db, QStringLiteral("Certificate"), certs, QStringLiteral("ID"));
    JetRows certRows(db, QStringLiteral("Certificate"), certs);
    // The sector heads are the three foremen the options file names
    // ([Certificate] SefSector1..3). A few rows try the register: certificate
    // 3 has neither its date nor the received date, 5 and 6 store the advice
    // in lower case and in capitals, 7's holder has an apostrophe, 8's address
    // a "*", 9 has no sector head, and no certificate has the number 11.
    const int certificates = 200 * town.scale;
    for (int i = 1; i <= certificates; ++i) {
        const QDate d = since.addDays(int(qint64(i) * days / (certificates + 1)));
        const bool done = d.daysTo(ctx.refDate) > 40 || rng.chance(0.3);
        static const char* const opinions[] = {"Favorabil", "Nefavorabil", ""};
        QString opinion = done ? QString::fromLatin1(opinions[rng.between(0, 1)]) : QString::fromLatin1(opinions[2]);
        if (i == 5) opinion = QStringLiteral("favorabil");
        if (i == 6) opinion = QStringLiteral("NEFAVORABIL");
        QString holder = rng.chance(0.5) ? RandomPerson(rng).full() : RandomFirm(rng);
        if (i == 7) holder = QStringLiteral("O'BRIEN MARIA");
        QString address = RandomStreet(rng) + QStringLiteral(" NR. ") + QString::number(rng.between(1, 100));
        if (i == 8) address = QStringLiteral("STR. LALELELOR BL. A* NR. 4");
        QString head = town.foremen[std::size_t(rng.between(0, 2))].denumire;
        if (i == 9) head.clear();
        certRows.add({i < 11 ? i : i + 1, d.year(), QStringLiteral("%1/%2").arg(rng.between(1, 999)).arg(d.year()),
                      JetDate(i == 3 ? QDate() : d.addDays(-rng.between(1, 10))), holder, address,
                      JetDate(i == 3 ? QDate() : d), JetDate(ctx.byNow(d.addDays(2))),
                      JetDate(done ? ctx.byNow(d.addDays(10)) : QDate()),
                      JetDate(done ? ctx.byNow(d.addDays(15)) : QDate()), opinion, head, QString()});
    }
    tx.Commit();
    db.Close();
}

} // namespace kalvor::demo
