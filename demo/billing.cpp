// The billing system's dBase folders on the second server's share, one set
// per customer class: invoices, receipts, subsidies, opening balances, debts
// per invoice (SoldZi) and per customer (Debit), statements, and the penalty
// folders with their invoices (Sortcent) and receipts (Rulaj). Amounts dated
// up to 30 June 2005 are written in old lei; the debt files hold the
// balances of the reference date, in lei.
#include "demo/context.h"

#include "demo/dbfwriter.h"
#include "demo/names.h"

#include <QHash>

#include <cmath>

namespace kalvor::demo {
namespace {

// One row of kClasses. All members but clasa and invoiceFile are folder keys that file() resolves
// through billingPath; invoiceFile is the name of the invoice file itself, which differs by class.
// A null key means that the class has no such file, and file() must not be called with it.
struct ClassFiles {
    Clasa clasa;
    const char* invoiceFile;
    const char* incasari;
    const char* subventii; // none for private customers
    const char* soldInit;
    const char* facturi;
    const char* debit;
    const char* extras; // tenants' statements are in the associations' file
    const char* majorari;
};

// The rows must stay in the order of the Clasa values, since writeInvoiceDebts and writeStatements
// use those values as indexes into this table.
const ClassFiles kClasses[] = {
    {ClasaAsoc, "Asoc2002", "IncasariAsoc", "SubventiiAsoc", "SoldInitAsoc", "FacturiAsoc", "DebitAsoc", "ExtrasAsoc", "MajorariAsoc"},
    {ClasaPriv, "Priv2002", "IncasariPriv", nullptr, "SoldInitPriv", "FacturiPriv", "DebitPriv", "ExtrasPriv", "MajorariPriv"},
    {ClasaLoca, "Loca2002", "IncasariLoca", "SubventiiLoca", "SoldInitLoca", "FacturiLoca", "DebitLoca", nullptr, "MajorariLoca"},
};

struct Party {
    QString name, address;
};

// The part of a gross total that is tax, not the rate itself: at 0.19 the share is 0.19 / 1.19, so
// a total of 119 holds 19. Each date is the first day of the new rate; 30 June 2010 still gives
// 0.19 and 1 July 2010 gives 0.24.
double vatShare(QDate d)
{
    const double rate = d < QDate(2010, 7, 1) ? 0.19 : d < QDate(2016, 1, 1) ? 0.24 : d < QDate(2017, 1, 1) ? 0.20 : 0.19;
    return rate / (1 + rate);
}

class Billing {
public:
    // Collects name and address of all customers under their code, for the debt and statement
    // files. The three kinds share one hash, where a repeated code would replace the earlier
    // entry, so codes must differ across the kinds. The context is kept by reference and must
    // outlive this object.
    explicit Billing(const DemoContext& ctx) : m_ctx(ctx)
    {
        const Town& town = ctx.town;
        for (const Association& a : town.associations)
            m_parties.insert(a.cod, {QStringLiteral("ASOCIATIA DE ") + a.tip + u' ' + a.denumire,
                                     a.strada + QStringLiteral(" NR. ") + a.numar + QStringLiteral(" BL. ") + a.bloc});
        for (const PrivateCustomer& c : town.privates)
            m_parties.insert(c.cod, {c.denumire, c.strada + QStringLiteral(" NR. ") + c.numar});
        for (const Tenant& n : town.tenants) {
            const Block& b = town.blocks[std::size_t(n.block)];
            m_parties.insert(n.cod, {n.denumire, town.address(b) + QStringLiteral(" SC. ") +
                                                     town.staircases[std::size_t(n.staircase)].scara +
                                                     QStringLiteral(" AP. ") + QString::number(n.ap)});
        }
        DemoRandom rng = DemoRandom::Stream("billing-cashiers");
        // Six names for the cashier numbers 1 to 6, which are looked up as m_cashiers[cashier -
        // 1]. Changing the count also means changing the "% 6" used for cashiers further down.
        for (int i = 0; i < 6; ++i)
            m_cashiers << RandomPerson(rng).surname + QStringLiteral(" ") + RandomPerson(rng).given.left(1) + u'.';
    }

    // Writes the files that depend on one class alone. Debts per invoice and statements are left
    // to the two methods below, because the associations' files there also draw on the tenants'
    // ledger.
    void write(const ClassFiles& f)
    {
        const Ledger& l = m_ctx.ledgers.byClass[f.clasa];
        writeInvoices(f, l);
        writeReceipts(f, l);
        if (f.subventii) writeSubsidies(f, l);
        writePenalties(f, l);
        writeCustomerDebts(f, l);
    }

    // Debts per invoice: the associations' file holds the tenants' as well.
    void writeInvoiceDebts()
    {
        // The tenants' ledger is written twice, into the associations' file and into the tenants'
        // own. The last argument adds the subsidy columns, which private customers do not have.
        writeSoldZi(kClasses[ClasaAsoc], {&m_ctx.ledgers.byClass[ClasaAsoc], &m_ctx.ledgers.byClass[ClasaLoca]}, true);
        writeSoldZi(kClasses[ClasaPriv], {&m_ctx.ledgers.byClass[ClasaPriv]}, false);
        writeSoldZi(kClasses[ClasaLoca], {&m_ctx.ledgers.byClass[ClasaLoca]}, true);
    }

    // Statements: associations with tenants, and private customers.
    void writeStatements()
    {
        writeExtrase(kClasses[ClasaAsoc], {&m_ctx.ledgers.byClass[ClasaAsoc], &m_ctx.ledgers.byClass[ClasaLoca]});
        writeExtrase(kClasses[ClasaPriv], {&m_ctx.ledgers.byClass[ClasaPriv]});
    }

private:
    QString file(const char* key, const char* name) const
    {
        return m_ctx.billingPath(QString::fromLatin1(key)) + u'\\' + QString::fromLatin1(name) + QStringLiteral(".dbf");
    }

    static std::vector<DbfColumn> invoiceColumns()
    {
        return {{"COD_ABO_RN", 'N', 7},  {"NR_FC_RN", 'N', 8},   {"DATA_FACT", 'D'},     {"DATA_EMIT", 'D'},
                {"CANT_APA", 'N', 10, 3}, {"CANT_INC", 'N', 10, 3}, {"PRET", 'N', 12, 2}, {"VALOARE", 'N', 14, 2},
                {"TVA", 'N', 14, 2},     {"TOTAL_RN", 'N', 14, 2}};
    }

    // The values are appended by position, so their order must match invoiceColumns. The billing
    // date, not the date of issue, decides both the currency and the tax rate.
    void invoiceRow(DbfTable& t, const Invoice& inv) const
    {
        const QDate d = inv.fact;
        const double total = StoredAmount(inv.total, d);
        // Tax is rounded to whole units in old lei and to two decimals otherwise. The net value is
        // then total minus tax, so the two columns add up to the total: 119.00 at 19% gives 19.00
        // and 100.00.
        const double vat = IsOldLei(d) ? std::round(total * vatShare(d)) : std::round(total * vatShare(d) * 100) / 100;
        const double gcal = double(inv.apa) + double(inv.inc);
        t.number(inv.cod).number(inv.nr).date(d).date(inv.issued);
        t.number(inv.apa).number(inv.inc);
        // An invoice without quantities, such as a regularisation, gets the price 0 instead of a
        // division by zero.
        t.number(gcal > 0 ? StoredAmount(inv.total / gcal, d) : 0).number(total - vat).number(vat).number(total);
        t.endRecord();
    }

    // The look-up's showcase rows of a class (none but for private customers):
    // invoices and the receipts that settle them in full.
    struct ShowcaseReceipt {
        QDate date;
        double lei;
        int invoice; // index in the invoices below
    };
    // Returns either no invoices or exactly two, for the customer chosen by InvoiceShowcase: 200
    // lei dated 30 June 2005 and 150 lei dated 1 July 2005, one on each side of the change of
    // currency. The position in this list matters, because showcaseReceipts refers to it. The rows
    // are not added to the ledger.
    std::vector<Invoice> showcaseInvoices(const Ledger& l) const
    {
        if (l.clasa != ClasaPriv) return {};
        const int c = InvoiceShowcase(l);
        if (c < 0) return {};
        const int cod = l.customers[std::size_t(c)].cod;
        // Used only if the customer has no invoice of 30 June 2005; otherwise the new invoice
        // takes that one's date of issue.
        QDate juneIssued(2005, 7, 5);
        for (const Invoice& inv : l.invoices)
            if (inv.cod == cod && inv.fact == QDate(2005, 6, 30)) juneIssued = inv.issued;
        Invoice reg;
        reg.cod = cod;
        reg.nr = kShowcaseInvoiceNr;
        reg.fact = QDate(2005, 6, 30);
        reg.issued = juneIssued;
        reg.total = 200.0;
        Invoice july = reg;
        july.nr = kShowcaseInvoiceNr + 1;
        july.fact = july.issued = QDate(2005, 7, 1);
        july.total = 150.0;
        return {reg, july};
    }
    // The first three receipts settle invoice 0 in parts, 50 + 70 + 80 = 200. The fourth pays the
    // 150 of invoice 1 one day before that invoice is dated, so the receipt is stored in old lei
    // and its invoice in new. Amounts changed here must still add up to the totals in
    // showcaseInvoices.
    static std::vector<ShowcaseReceipt> showcaseReceipts()
    {
        return {{QDate(2005, 7, 12), 50.0, 0}, {QDate(2005, 7, 26), 70.0, 0}, {QDate(2005, 8, 9), 80.0, 0},
                {QDate(2005, 6, 30), 150.0, 1}};
    }

    // An association billed twice in the last billed month: its invoice and
    // a regularisation lowering it (of the invoice files only).
    std::vector<Invoice> regularisations(const Ledger& l) const
    {
        if (l.clasa != ClasaAsoc) return {};
        // The last day of the last billed month, reached by stepping to the next month and one day
        // back; this relies on lastMonth being the first of its month.
        const QDate last = m_ctx.ledgers.lastMonth.addMonths(1).addDays(-1);
        for (const Invoice& inv : l.invoices) {
            if (inv.fact != last || inv.opening || inv.remaining < 0.005 || inv.total < 100 ||
                !l.customers[std::size_t(inv.customer)].valabil)
                continue;
            // Only the first invoice that passes is taken. The copy keeps customer and dates but
            // drops quantities and subsidy, and its total is minus 15% of the invoice, rounded to
            // two decimals: 200.00 gives -30.00.
            Invoice reg = inv;
            reg.nr = kRegularisationNr;
            reg.apa = reg.inc = 0;
            reg.subsidy = 0;
            reg.total = -std::round(inv.total * 15) / 100;
            return {reg};
        }
        return {};
    }

    void writeInvoices(const ClassFiles& f, const Ledger& l)
    {
        // Ledger invoices are split by their opening flag between the opening balance file and the
        // invoice file. The rows added after them come from outside the ledger, so the debt files,
        // which read only the ledger, do not show them.
        DbfTable facturi(file(f.facturi, f.invoiceFile), invoiceColumns(), m_ctx.refDate);
        DbfTable sold(file(f.soldInit, "SDEC2001"), invoiceColumns(), m_ctx.refDate);
        for (const Invoice& inv : l.invoices)
            invoiceRow(inv.opening ? sold : facturi, inv);
        for (const Invoice& inv : showcaseInvoices(l))
            invoiceRow(facturi, inv);
        for (const ExtraReceipt& r : ReceiptNumberShowcase(l))
            invoiceRow(facturi, r.invoice);
        for (const Invoice& inv : regularisations(l))
            invoiceRow(facturi, inv);
        facturi.close();
        sold.close();
    }

    // Writes one row per settlement, not per payment: a payment that covers three invoices gives
    // three rows with the same number and date, each with its own part of the amount.
    void writeReceipts(const ClassFiles& f, const Ledger& l)
    {
        DbfTable t(file(f.incasari, "Rulaj"),
                   {{"CODPART", 'N', 7}, {"DATA_DOC", 'D'}, {"NR_DOC", 'N', 8}, {"TIP_DOC", 'C', 2},
                    {"S_DEB", 'N', 14, 2}, {"NRPART", 'N', 8}, {"DATAPART", 'D'}, {"CASIER", 'C', 20},
                    {"BORDEROU", 'N', 6}},
                   m_ctx.refDate);
        for (const Settlement& s : l.settlements) {
            const Payment& p = l.payments[std::size_t(s.payment)];
            const Invoice& inv = l.invoices[std::size_t(s.invoice)];
            t.number(p.cod).date(p.date).number(p.nr);
            t.text(p.kind == 'B' ? QStringLiteral("OP") : p.kind == 'N' ? QStringLiteral("NC") : QStringLiteral("CH"));
            // The amount follows the currency of the payment date, even where the invoice is
            // older. A June 2005 invoice paid in July has its total in old lei and its receipt in
            // new.
            t.number(StoredAmount(s.amount, p.date)).number(inv.nr).date(inv.fact);
            // Cashier and cash list belong to cash payments alone. The other kinds still write
            // blanks, because each row must fill all nine columns in order.
            if (p.kind == 'B') t.text(QStringLiteral("-BANCA-")).blank();
            else if (p.kind == 'C') t.text(m_cashiers[p.cashier - 1]).number(p.borderou);
            else t.blank().blank();
            t.endRecord();
        }
        const std::vector<Invoice> extra = showcaseInvoices(l);
        int nr = 9800001; // receipt numbers of their own
        // With no showcase invoices the list of receipts must be empty too, or the index into
        // extra would run past its end.
        for (const ShowcaseReceipt& r : extra.empty() ? std::vector<ShowcaseReceipt>{} : showcaseReceipts())
            cashRow(t, extra[std::size_t(r.invoice)], r.date, nr++, r.lei, 1);
        for (const ExtraReceipt& r : ReceiptNumberShowcase(l))
            cashRow(t, r.invoice, r.date, r.nr, r.invoice.total, r.cashier);
        t.close();
    }

    // A cash receipt paying one invoice.
    void cashRow(DbfTable& t, const Invoice& inv, QDate date, int nr, double lei, int cashier) const
    {
        t.number(inv.cod).date(date).number(nr).text(QStringLiteral("CH"));
        t.number(StoredAmount(lei, date)).number(inv.nr).date(inv.fact);
        // The cash list number joins day of the year and cashier: 12 July 2005 is day 193, so
        // cashier 1 gets 1931. Cashier numbers below 10 keep the lists of one day apart.
        t.text(m_cashiers[cashier - 1]).number(date.dayOfYear() * 10 + cashier);
        t.endRecord();
    }

    void writeSubsidies(const ClassFiles& f, const Ledger& l)
    {
        DbfTable t(file(f.subventii, "ONOI2002"),
                   {{"COD_ABO_RN", 'N', 7}, {"DATA_FACT", 'D'}, {"NR_DOC", 'N', 8}, {"SUMA", 'N', 14, 2},
                    {"TOTAL_RN", 'N', 14, 2}},
                   m_ctx.refDate);
        for (const Invoice& inv : l.invoices) {
            // A subsidy number of 0 marks an invoice without a subsidy document, which gets no
            // row.
            if (inv.subsidyNr == 0) continue;
            t.number(inv.cod).date(inv.fact).number(inv.subsidyNr);
            t.number(StoredAmount(inv.subsidy, inv.fact)).number(StoredAmount(inv.total, inv.fact));
            t.endRecord();
        }
        t.close();
    }

    // Writes the penalty invoices and then their receipts, both from the ledger's own penalty
    // lists. Unlike the energy files, the amounts go out without StoredAmount, whatever their
    // date. RAMAS is derived here as penalty minus paid.
    void writePenalties(const ClassFiles& f, const Ledger& l)
    {
        DbfTable inv(file(f.majorari, "Sortcent"),
                     {{"COD_ABON", 'N', 7}, {"NR_FACT", 'N', 8}, {"DATA_FACT", 'D'}, {"PENALIT", 'N', 14, 2},
                      {"ACHITAT", 'N', 14, 2}, {"RAMAS", 'N', 14, 2}},
                     m_ctx.refDate);
        for (const PenaltyInvoice& p : l.penalties) {
            inv.number(p.cod).number(p.nr).date(p.fact).number(p.penalit).number(p.achitat);
            inv.number(p.penalit - p.achitat);
            inv.endRecord();
        }
        inv.close();
        DbfTable rec(file(f.majorari, "Rulaj"),
                     {{"CODPART", 'N', 7}, {"DATA_DOC", 'D'}, {"NR_DOC", 'N', 8}, {"TIP_DOC", 'C', 2},
                      {"S_DEB", 'N', 14, 2}, {"NRPART", 'N', 8}, {"DATAPART", 'D'}, {"CASIER", 'C', 20},
                      {"BORDEROU", 'N', 6}},
                     m_ctx.refDate);
        for (const PenaltyPayment& p : l.penaltyPayments) {
            const PenaltyInvoice& pen = l.penalties[std::size_t(p.penalty)];
            rec.number(p.cod).date(p.date).number(p.nr).text(QStringLiteral("CH")).number(p.amount);
            rec.number(pen.nr).date(pen.fact);
            // Penalties are paid at the cash desk: a cashier and the day's cash list.
            const int cashier = 1 + p.nr % 6;
            // The cashier is derived from the receipt number and falls between 1 and 6: number 100
            // gives 1 + 100 % 6 = 5. The list number is built as in cashRow.
            rec.text(m_cashiers[cashier - 1]).number(p.date.dayOfYear() * 10 + cashier);
            rec.endRecord();
        }
        rec.close();
    }

    // Penalties accrued on an unpaid invoice by the reference date.
    double accrued(const Invoice& inv) const
    {
        // An invoice falls due 30 days after issue, and each day beyond that adds 0.04% of the
        // unpaid rest. Issued 40 days before the reference date with 1000 lei unpaid, it is 10
        // days late and carries 4.00. Up to the due date the result is 0.
        const int late = int(inv.issued.addDays(30).daysTo(m_ctx.refDate));
        return late > 0 ? std::round(inv.remaining * 0.0004 * late * 100) / 100 : 0.0;
    }

    // Writes the owed invoices of all given ledgers first and a sample of paid ones after them.
    // The subsidy columns sit between ACHIT and RST, so both loops must test subsidyColumns at the
    // same point in the row, or the later values would land in the wrong columns.
    void writeSoldZi(const ClassFiles& f, std::initializer_list<const Ledger*> ledgers, bool subsidyColumns)
    {
        std::vector<DbfColumn> cols = {{"COD_ABO_RN", 'N', 7}, {"NR_FC_RN", 'N', 8}, {"DATA_FACT", 'D'},
                                       {"DATA_EMIT", 'D'},     {"TOTAL", 'N', 14, 2}, {"TOTAL_RN", 'N', 14, 2},
                                       {"ACHIT", 'N', 14, 2}};
        if (subsidyColumns)
            for (const char* c : {"SACORD", "SVIRAT", "SUPLIM"})
                cols.push_back({c, 'N', 14, 2});
        for (const char* c : {"RST", "MAJORARI"})
            cols.push_back({c, 'N', 14, 2});
        DbfTable t(file(f.debit, "SoldZi"), cols, m_ctx.refDate);
        for (const Ledger* l : ledgers)
            for (const Invoice& inv : l->invoices) {
                // Less than half a hundredth counts as paid. The second loop uses the opposite
                // test, so no invoice is written by both.
                if (inv.remaining < 0.005) continue;
                t.number(inv.cod).number(inv.nr).date(inv.fact).date(inv.issued);
                // The amount paid is what neither the subsidy nor the rest explains: a total of
                // 300 with a subsidy of 50 and 100 unpaid gives 150.
                t.number(inv.total).number(inv.total).number(inv.total - inv.subsidy - inv.remaining);
                if (subsidyColumns) t.number(inv.subsidy).number(inv.subsidy).number(0);
                t.number(inv.remaining).number(accrued(inv));
                t.endRecord();
            }
        // Invoices of the last years the billing system still carries once
        // paid, written after the owed ones (so a year's rows are split):
        // some cleared to zero, some with penalties left, some whose subsidy
        // has not been transferred yet.
        for (const Ledger* l : ledgers)
            for (const Invoice& inv : l->invoices) {
                // Paid invoices are considered from the reference year and the two years before
                // it.
                if (inv.remaining >= 0.005 || inv.fact.year() < m_ctx.refDate.year() - 2) continue;
                // The invoice number decides the case, so a tenant's invoice gets the same one in
                // both files that hold it. Remainder 0 is cleared, 1 keeps penalties of 2% of the
                // total (150 gives 3.00), and 2 has its subsidy granted but not transferred. The
                // other ten remainders write nothing. Without subsidy columns, cases 0 and 2 look
                // alike.
                const int kind = inv.nr % 13;
                if (kind > 2) continue;
                const double majorari = kind == 1 ? std::round(inv.total * 2) / 100 : 0.0;
                const double svirat = kind == 2 ? 0.0 : inv.subsidy;
                t.number(inv.cod).number(inv.nr).date(inv.fact).date(inv.issued);
                t.number(inv.total).number(0).number(0);
                if (subsidyColumns) t.number(inv.subsidy).number(svirat).number(0);
                t.number(0).number(majorari);
                t.endRecord();
            }
        t.close();
    }

    void writeCustomerDebts(const ClassFiles& f, const Ledger& l)
    {
        DbfTable t(file(f.debit, "Debit"),
                   {{"COD_ABO_RN", 'N', 7}, {"RST", 'N', 14, 2}, {"PENALIT", 'N', 14, 2}, {"DATA_FACT", 'D'},
                    {"ADR_RN", 'C', 60}, {"VALABIL", 'L'}},
                   m_ctx.refDate);
        // Both lists run parallel to l.customers and are read with the same index. Each customer
        // gets a row, even with a zero balance or no longer valid.
        const std::vector<double> rst = l.balances();
        const std::vector<double> pen = l.penaltyBalances();
        const QDate balanceDate = m_ctx.ledgers.lastMonth.addMonths(1).addDays(-1);
        for (std::size_t i = 0; i < l.customers.size(); ++i) {
            const Customer& c = l.customers[i];
            t.number(c.cod).number(rst[i]).number(pen[i]).date(balanceDate);
            // A code without an entry yields an empty address here, since value() returns a
            // default Party.
            t.text(m_parties.value(c.cod).address).logical(c.valabil);
            t.endRecord();
        }
        t.close();
    }

    // The statements read by position: number, name, code, address, the
    // three amounts, the balance date and the processing date. The first
    // customers of each file show the cases the letter must print: two
    // statements (the month before as well), a total with one decimal, a
    // statement not yet processed (blank date).
    void writeExtrase(const ClassFiles& f, std::initializer_list<const Ledger*> ledgers)
    {
        DbfTable t(file(f.extras, "Extrase"),
                   {{"NR_EXTRAS", 'N', 8}, {"DENUMIRE", 'C', 40}, {"COD", 'N', 7}, {"ADRESA", 'C', 60},
                    {"ENERGIE", 'N', 14, 2}, {"PENALITATI", 'N', 14, 2}, {"TOTAL", 'N', 14, 2},
                    {"DATA_SOLD", 'D'}, {"DATA_CALC", 'D'}},
                   m_ctx.refDate);
        const QDate balanceDate = m_ctx.ledgers.lastMonth.addMonths(1).addDays(-1);
        const QDate processed = m_ctx.refDate.addDays(-3);
        // Both counters run across all ledgers of the file, so statement numbers do not restart
        // and the special cases appear once per file.
        int nr = 0, shown = 0;
        // Writes one statement and takes the next number with each call, so a customer with two
        // statements gets two consecutive numbers. The total is the sum of the two amounts as
        // passed.
        auto row = [&](int cod, double energie, double penalitati, QDate sold, QDate calc) {
            const Party& party = m_parties[cod];
            t.number(++nr).text(party.name).number(cod).text(party.address);
            t.number(energie).number(penalitati).number(energie + penalitati);
            t.date(sold).date(calc);
            t.endRecord();
        };
        for (const Ledger* l : ledgers) {
            const std::vector<double> rst = l->balances();
            const std::vector<double> pen = l->penaltyBalances();
            for (std::size_t i = 0; i < l->customers.size(); ++i) {
                double energie = std::round(rst[i] * 100) / 100;
                double penalitati = std::round(pen[i] * 100) / 100;
                // Customers who owe nothing, or are in credit, get no statement and do not use up
                // one of the special cases.
                if (energie + penalitati < 0.01) continue;
                const int cod = l->customers[i].cod;
                switch (shown++) {
                case 0:
                    // An extra statement with 90% of the energy debt, dated at the end of the
                    // month before; the break then lets the current one follow. The date goes
                    // through the first of the month so that it ends on a true month end: 28
                    // February becomes 1 March, 1 February and then 31 January, where
                    // addMonths(-1) alone would give 28 January.
                    row(cod, std::round(energie * 0.9 * 100) / 100, penalitati,
                        balanceDate.addDays(1).addMonths(-1).addDays(-1), processed.addMonths(-1));
                    break;
                case 1:
                    // The amount becomes a whole number and a half, 123.47 turning into 123.50,
                    // and the penalties are dropped so that the total keeps that single decimal.
                    energie = std::floor(energie) + 0.5;
                    penalitati = 0;
                    break;
                case 2:
                    // The null QDate stands for the blank processing date. The continue moves on
                    // to the next customer, as the break used in the other cases would add a
                    // second, processed statement.
                    row(cod, energie, penalitati, balanceDate, QDate());
                    continue;
                default:
                    break;
                }
                row(cod, energie, penalitati, balanceDate, processed);
            }
        }
        t.close();
    }

    const DemoContext& m_ctx;
    QHash<int, Party> m_parties;
    QStringList m_cashiers;
};

} // namespace

// Returns an index into l.customers, or -1 if nobody fits. The first fitting customer is taken, so
// repeated calls on an unchanged ledger agree; showcaseInvoices and ReceiptNumberShowcase depend
// on that to mean the same person.
int InvoiceShowcase(const Ledger& l)
{
    std::vector<bool> settled(l.invoices.size(), false);
    for (const Settlement& s : l.settlements)
        settled[std::size_t(s.invoice)] = true;
    std::vector<bool> unpaid(l.customers.size(), false), june(l.customers.size(), false);
    for (std::size_t i = 0; i < l.invoices.size(); ++i) {
        const Invoice& inv = l.invoices[i];
        // Only an invoice that no settlement touches counts, not one paid in part. Opening
        // balances are left out of both marks.
        if (!settled[i] && !inv.opening && inv.remaining > 0.005) unpaid[std::size_t(inv.customer)] = true;
        if (inv.fact == QDate(2005, 6, 30) && !inv.opening) june[std::size_t(inv.customer)] = true;
    }
    for (std::size_t c = 0; c < l.customers.size(); ++c) {
        const Customer& cu = l.customers[c];
        // The customer must have started by 1 January 2005 and still be active after 1 January
        // 2006; an invalid end date means no end.
        if (unpaid[c] && june[c] && cu.start <= QDate(2005, 1, 1) && (!cu.end.isValid() || cu.end > QDate(2006, 1, 1)))
            return int(c);
    }
    return -1;
}

// Makes up to three extra cash receipts that reuse numbers already given to others, each with a
// small invoice of its own that it pays in full. The result is either all three or none.
std::vector<ExtraReceipt> ReceiptNumberShowcase(const Ledger& l)
{
    if (l.clasa != ClasaPriv) return {};
    // The first cash receipt of 30 June 2005, and the last one before it.
    const QDate lastOld(2005, 6, 30), firstNew(2005, 7, 1);
    // The payments are taken in ledger order: before keeps the first match on 30 June, while
    // shared is overwritten by each earlier-dated one and ends as the last in the list.
    const Payment* before = nullptr;
    const Payment* shared = nullptr;
    for (const Payment& p : l.payments) {
        if (p.kind != 'C' || p.date > lastOld) continue;
        if (p.date == lastOld && !before) before = &p;
        else if (p.date < lastOld) shared = &p;
    }
    if (!before || !shared) return {};
    // Customers billed all through 2005, apart from the two payers and the
    // invoice look-up's customer.
    const int showcase = InvoiceShowcase(l);
    std::vector<int> payers;
    for (std::size_t c = 0; c < l.customers.size() && payers.size() < 3; ++c) {
        const Customer& cu = l.customers[c];
        if (int(c) == showcase || cu.cod == before->cod || cu.cod == shared->cod) continue;
        if (cu.start <= QDate(2005, 1, 1) && (!cu.end.isValid() || cu.end > QDate(2006, 1, 1)))
            payers.push_back(int(c));
    }
    // The three plans below need one payer each, so a ledger with fewer gets no receipts at all.
    if (payers.size() < 3) return {};
    struct Plan {
        const Payment* of; // whose number it takes
        QDate date;
        int cashier;
        double lei;
    };
    // The first receipt repeats a number one day later, across the change of currency. The other
    // two repeat number and date together, so the cashier tells them apart: if the first receipt
    // was taken by cashier 5, they go to 6 and 1. The remainder keeps the numbers between 1 and 6.
    const Plan plans[] = {{before, firstNew, before->cashier % 6 + 1, 84.50},
                          {shared, shared->date, shared->cashier % 6 + 1, 112.30},
                          {shared, shared->date, (shared->cashier + 1) % 6 + 1, 47.80}};
    std::vector<ExtraReceipt> out;
    for (std::size_t k = 0; k < payers.size(); ++k) {
        ExtraReceipt r;
        r.customer = payers[k];
        r.nr = plans[k].of->nr;
        r.date = plans[k].date;
        r.cashier = plans[k].cashier;
        r.invoice.cod = l.customers[std::size_t(payers[k])].cod;
        // The offset of 10 keeps these numbers clear of the two that showcaseInvoices uses,
        // kShowcaseInvoiceNr and the one after it.
        r.invoice.nr = kShowcaseInvoiceNr + 10 + int(k); // numbers of their own
        r.invoice.fact = r.invoice.issued = r.date;
        r.invoice.total = plans[k].lei;
        r.invoice.customer = payers[k];
        out.push_back(r);
    }
    return out;
}

// One Billing object serves all classes, so the cashiers' names and the addresses agree across the
// files. The combined files follow the class files but read only the ledgers, not what was written
// before.
void WriteBilling(DemoContext& ctx)
{
    Billing billing(ctx);
    for (const ClassFiles& f : kClasses)
        billing.write(f);
    billing.writeInvoiceDebts();
    billing.writeStatements();
}

} // namespace kalvor::demo
