// The billing month folders under [Cale] Coeficienti on the billing share,
// "FACT<yyyy>\<Mmm><yyyy>\", from January of the year before the last billed
// month: the month's accounts of associations (Asoc.dbf) and of private
// customers (Privat.dbf), and the meters' coefficients and indices (coef.dbf).
// The readers rely on the positions of the meter codes: codA and CODI at 24
// and 25 of Asoc.dbf, at 28 and 29 of Privat.dbf (counted from 0).
// The accounts' figures and the meters' rows come from the meters' monthly
// figures (metermonths.h), which the built-in server holds as well.
// coef.dbf's coefficients are Gcal per hour and person (COEF_GCH, hot water)
// and Gcal per hour and square metre (COEF_GCMP, heating); a plant's meter
// counts the persons and area of the plant's associations. DEN_PT names the
// meter, DEN_C its plant. Every seventh
// plant also has a shared meter whose circuit the billing left empty.
// Private customers without a meter of their own are billed on the meters
// of their plant's first association, so that one meter lists both classes;
// some accounts carry regularisation differences (DIF_*) and hour
// exceptions, and some meters marks of 1 in M11-M22.
#include "demo/context.h"

#include "demo/dbfwriter.h"
#include "demo/metermonths.h"

#include <QHash>

#include <cmath>

namespace kalvor::demo {
namespace {

double r3(double v)
{
    return std::round(v * 1000) / 1000;
}

class MonthFolders {
public:
    explicit MonthFolders(const DemoContext& ctx)
        : m_ctx(ctx), m_rng(DemoRandom::Stream("month-folders")), m_meters(ctx)
    {
        for (const Association& a : ctx.town.associations)
            m_associations.insert(a.cod, &a);
        for (const PrivateCustomer& c : ctx.town.privates)
            m_privates.insert(c.cod, &c);
    }

    void writeAll()
    {
        const QDate first = FirstMonthFolder(m_ctx);
        for (QDate m = m_meters.firstMonth(); m <= m_ctx.ledgers.lastMonth; m = m.addMonths(1)) {
            const std::vector<MeterMonth> rows = m_meters.next(m);
            if (m < first) continue;
            const QString folder = MonthFolder(m_ctx, m);
            MakeFolder(folder);
            const std::vector<AccountMonth> accounts = m_meters.accounts(m);
            m_month = m;
            writeAsoc(folder, accounts);
            writePrivat(folder, m, accounts);
            writeCoef(folder, m, rows);
        }
    }

private:
    void writeAsoc(const QString& folder, const std::vector<AccountMonth>& accounts)
    {
        const Town& town = m_ctx.town;
        DbfTable t(folder + QStringLiteral("Asoc.dbf"),
                   {{"COD_ABON", 'N', 7},      {"NUME", 'C', 40},          {"ADRESA", 'C', 40},
                    {"AD", 'C', 40},           {"NR_PRS", 'N', 5},         {"MP", 'N', 10, 2},
                    {"PT", 'N', 4},            {"COD_M", 'N', 3},          {"INDICATOR", 'C', 5},
                    {"SECTOR", 'N', 2},        {"AG", 'C', 1},             {"EA1", 'N', 5},
                    {"MA1", 'N', 5},           {"EI1", 'N', 5},            {"MI1", 'N', 5},
                    {"ORE_APA", 'N', 5},       {"ORE_INC", 'N', 5},        {"CONSUM_APA", 'N', 10, 3},
                    {"CONSUM_INC", 'N', 10, 3}, {"DIF_A", 'N', 10, 3},     {"DIF_A22", 'N', 10, 3},
                    {"DIF_I", 'N', 10, 3},     {"DIF_I21", 'N', 10, 3},    {"DIF_I22", 'N', 10, 3},
                    {"CODA", 'N', 6},          {"CODI", 'N', 6}},
                   m_ctx.refDate);
        for (const AccountMonth& acc : accounts) {
            const Association* a = m_associations.value(acc.cod);
            if (!a) continue;
            const Plant& p = town.plants[std::size_t(a->plant)];
            t.number(a->cod).text(acc.nume).text(a->strada + QStringLiteral(" NR. ") + a->numar);
            t.text(QStringLiteral("BL. ") + a->bloc + QStringLiteral(" SC. ") + a->scara).number(acc.persons).number(acc.mp);
            t.number(p.cod).number(p.maistru).text(QStringLiteral("A")).number(p.sector);
            t.text(m_rng.chance(0.1) ? QStringLiteral("*") : QString());
            writeExceptions(t, a->cod, m_month);
            t.number(acc.hoursApa).number(acc.hoursInc);
            t.number(acc.apa).number(acc.inc);
            writeDifferences(t, a->cod, m_month, acc);
            if (acc.coda) t.number(acc.coda); else t.blank();
            if (acc.codi) t.number(acc.codi); else t.blank();
            t.endRecord();
        }
        t.close();
    }

    void writePrivat(const QString& folder, QDate month, const std::vector<AccountMonth>& accounts)
    {
        const Town& town = m_ctx.town;
        DbfTable t(folder + QStringLiteral("Privat.dbf"),
                   {{"COD_ABON", 'N', 7},      {"NUME", 'C', 40},          {"ADRESA", 'C', 40},
                    {"CONF_IARNA", 'N', 8, 2}, {"MP", 'N', 10, 2},         {"PT", 'N', 4},
                    {"COD_M", 'N', 3},         {"INDICATOR", 'C', 5},      {"SECTOR", 'N', 2},
                    {"APA_PRS", 'N', 8, 3},    {"EA1", 'N', 5},            {"MA1", 'N', 5},
                    {"EI1", 'N', 5},           {"MI1", 'N', 5},            {"ORE_APA", 'N', 5},
                    {"ORE_INC", 'N', 5},       {"CONSUM_APA", 'N', 10, 3}, {"CONSUM_INC", 'N', 10, 3},
                    {"DIF_A", 'N', 10, 3},     {"DIF_A22", 'N', 10, 3},    {"DIF_I", 'N', 10, 3},
                    {"DIF_I21", 'N', 10, 3},   {"DIF_I22", 'N', 10, 3},    {"APA_ROB", 'N', 8, 3},
                    {"CUI", 'C', 12},          {"BUGETAR", 'L'},           {"TIP_ABON", 'C', 3},
                    {"PRET", 'N', 10, 2},      {"CODA", 'N', 6},           {"CODI", 'N', 6}},
                   m_ctx.refDate);
        for (const AccountMonth& acc : accounts) {
            const PrivateCustomer* c = m_privates.value(acc.cod);
            if (!c) continue;
            const Plant& p = town.plants[std::size_t(c->plant)];
            t.number(c->cod).text(acc.nume).text(c->strada + QStringLiteral(" NR. ") + c->numar);
            t.number(std::round(c->size * 1.5 * 100) / 100).number(acc.mp);
            t.number(p.cod).number(p.maistru).text(QStringLiteral("P")).number(p.sector);
            t.number(c->heatingOnly ? 0 : r3(c->size * 2.4));
            writeExceptions(t, c->cod, month);
            t.number(acc.hoursApa).number(acc.hoursInc);
            t.number(acc.apa).number(acc.inc);
            writeDifferences(t, c->cod, month, acc);
            t.number(acc.apaRob).text(c->cui).logical(c->bugetar);
            t.text(c->bugetar ? QStringLiteral("BUG") : QStringLiteral("EC"));
            t.number(GcalPrice(month));
            if (acc.coda) t.number(acc.coda); else t.blank();
            if (acc.codi) t.number(acc.codi); else t.blank();
            t.endRecord();
        }
        t.close();
    }

    // Hour exceptions (EA1, MA1, EI1, MI1) on some accounts in some months.
    static void writeExceptions(DbfTable& t, int cod, QDate month)
    {
        const bool on = (cod + month.month()) % 13 == 0;
        t.number(on ? 24 : 0).number(on ? 12 : 0).number(on ? 48 : 0).number(on ? 6 : 0);
    }

    // Regularisation differences (DIF_A, DIF_A22, DIF_I, DIF_I21, DIF_I22)
    // on some accounts in some months.
    static void writeDifferences(DbfTable& t, int cod, QDate month, const AccountMonth& acc)
    {
        if ((cod + 3 * month.month()) % 7 != 0) {
            t.number(0).number(0).number(0).number(0).number(0);
            return;
        }
        t.number(r3(acc.apa * 0.05)).number(0.125).number(r3(-acc.inc * 0.03)).number(0.2).number(0.05);
    }

    void writeCoef(const QString& folder, QDate month, const std::vector<MeterMonth>& rows)
    {
        const Town& town = m_ctx.town;
        std::vector<DbfColumn> cols = {
            {"COD", 'N', 6},          {"PT", 'N', 4},          {"NIVEL", 'N', 1},       {"TIP", 'C', 3},
            {"DEN_PT", 'C', 30},      {"DEN_C", 'C', 40},      {"SECTOR", 'N', 2},      {"CONSUM_ABO", 'N', 12, 3},
            {"NR_PERS", 'N', 6},      {"ORE_APA", 'N', 5},     {"COEF_GCH", 'N', 14, 9}, {"APA_AS", 'N', 12, 3},
            {"AG_ROB", 'N', 12, 3},   {"CONSUM_AG2", 'N', 12, 3}, {"AG_PERS", 'N', 6},  {"CONSUM_AG1", 'N', 12, 3},
            {"APA_AG", 'N', 12, 3},   {"MP", 'N', 10, 2},      {"ORE_INC", 'N', 5},     {"COEF_GCMP", 'N', 14, 9},
            {"INC_AS", 'N', 12, 3},   {"INC_AG", 'N', 12, 3},
        };
        static const char* const indexCols[] = {"INDEX_N1", "INDEX_N2", "INDEX_N3", "INDEX_V1", "INDEX_V2",
                                                "INDEX_V3", "COEF_TRS1", "COEF_TRS2", "COEF_TRS3"};
        for (const char* c : indexCols)
            cols.push_back({c, 'N', 12, 3});
        for (const char* c : {"M11", "M12", "M21", "M22"})
            cols.push_back({c, 'N', 12, 3});
        DbfTable t(folder + QStringLiteral("coef.dbf"), cols, m_ctx.refDate);
        for (const MeterMonth& r : rows) {
            const Meter& m = *r.meter;
            const Plant& p = town.plants[std::size_t(m.plant)];
            const bool acm = m.tip == u"ACM";
            t.number(m.cod).number(p.cod).number(m.nivel).text(m.tip).text(m.denumire).text(p.denumire);
            t.number(p.sector).number(r.billed).number(r.persons).number(r.hoursApa);
            t.number(r.coefGch);
            t.number(acm ? r.billed : 0).number(0).number(0).number(0).number(0).number(0).number(r.mp);
            t.number(r.hoursInc).number(r.coefGcmp);
            t.number(acm ? 0 : r.billed).number(0);
            if (!r.read) {
                for (int k = 0; k < 6; ++k)
                    t.blank();
                t.number(r.coefTrs[0]).number(r.coefTrs[1]).number(r.coefTrs[2]);
                for (int k = 0; k < 4; ++k)
                    t.number(0);
            } else {
                t.number(r.newIndex[0]).number(r.newIndex[1]).number(r.newIndex[2]);
                t.number(r.oldIndex[0]).number(r.oldIndex[1]).number(r.oldIndex[2]);
                t.number(r.coefTrs[0]).number(r.coefTrs[1]).number(r.coefTrs[2]);
                for (int k = 0; k < 4; ++k)
                    t.number(r.marks[std::size_t(k)]);
            }
            t.endRecord();
        }
        // Shared meters without a circuit: a share of the plant's hot water.
        for (std::size_t i = 0; i < town.plants.size(); i += 7) {
            const Plant& p = town.plants[i];
            const PlantMonth& pm = m_ctx.ledgers.plantMonth(int(i), month);
            const double gcal = r3(pm.apa * 0.04);
            const int persons = std::max(1, plantPersons(int(i)) / 20);
            const int hoursApa = HotWaterHours(p.cod, month);
            t.number(990000 + int(i)).number(p.cod).number(3).text(QString());
            t.text(QStringLiteral("CONTOR COMUN ") + p.denumire).text(p.denumire).number(p.sector).number(gcal).number(persons);
            t.number(hoursApa).number(hoursApa > 0 ? gcal / persons / hoursApa : 0).number(gcal);
            t.number(0).number(0).number(0).number(0).number(0).number(0).number(0).number(0).number(0).number(0);
            for (int k = 0; k < 9; ++k)
                t.number(k == 6 ? 1 : 0);
            t.number(0).number(0).number(0).number(0);
            t.endRecord();
        }
        t.close();
    }

    int plantPersons(int plant) const
    {
        int n = 0;
        for (const Association& a : m_ctx.town.associations)
            if (a.plant == plant) n += a.nrPers;
        return n;
    }

    const DemoContext& m_ctx;
    DemoRandom m_rng;
    MeterMonths m_meters;
    QDate m_month;
    QHash<int, const Association*> m_associations;
    QHash<int, const PrivateCustomer*> m_privates;
};

} // namespace

void WriteMonthFolders(DemoContext& ctx)
{
    MonthFolders(ctx).writeAll();
}

} // namespace kalvor::demo
