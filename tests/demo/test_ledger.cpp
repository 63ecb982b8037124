// The demo's accounts: what the receipts settle adds up to what the invoices
// ask, nothing is paid before it is issued or after the reference date, and
// the cash desk and the bank keep their days.
#include "demo/ledger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace kalvor::demo {
namespace {

class DemoLedger : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_ref = QDate(2026, 11, 20);
        s_town = Town::Build(1, QDate(2026, 11, 1));
        s_ledgers = Ledgers::Build(s_town, s_ref);
    }
    static inline QDate s_ref;
    static inline Town s_town;
    static inline Ledgers s_ledgers;
};

TEST_F(DemoLedger, SettlementsAddUpToInvoicesAndPayments)
{
    for (const Ledger& l : s_ledgers.byClass) {
        ASSERT_FALSE(l.invoices.empty());
        std::vector<double> paidInvoice(l.invoices.size(), 0.0), paidBy(l.payments.size(), 0.0);
        for (const Settlement& s : l.settlements) {
            const Invoice& inv = l.invoices[std::size_t(s.invoice)];
            const Payment& p = l.payments[std::size_t(s.payment)];
            EXPECT_EQ(inv.cod, p.cod);
            EXPECT_LE(inv.issued, p.date) << "paid before it was issued";
            EXPECT_GT(s.amount, 0.0);
            paidInvoice[std::size_t(s.invoice)] += s.amount;
            paidBy[std::size_t(s.payment)] += s.amount;
        }
        for (std::size_t i = 0; i < l.invoices.size(); ++i) {
            const Invoice& inv = l.invoices[i];
            EXPECT_GE(inv.remaining, 0.0);
            EXPECT_NEAR(inv.total - inv.subsidy - paidInvoice[i], inv.remaining, 0.02) << inv.cod << " " << inv.nr;
        }
        QDate last;
        for (std::size_t i = 0; i < l.payments.size(); ++i) {
            const Payment& p = l.payments[i];
            EXPECT_NEAR(p.amount, paidBy[i], 0.02);
            EXPECT_LE(p.date, s_ref);
            EXPECT_GE(p.date, last) << "payments are numbered in date order";
            EXPECT_EQ(p.nr, int(i) + 1);
            last = p.date;
            EXPECT_FALSE(p.date.month() == 1 && p.date.day() <= 2);
            if (p.kind == 'B') {
                EXPECT_LE(p.date.dayOfWeek(), 5);
            }
            if (p.kind == 'C') {
                EXPECT_NE(p.date.dayOfWeek(), 7);
            }
        }
        for (const PenaltyInvoice& pen : l.penalties) {
            EXPECT_GE(pen.fact, QDate(2006, 1, 31));
            EXPECT_LE(pen.achitat, pen.penalit + 0.005);
        }
    }
}

TEST_F(DemoLedger, CoversBothCurrenciesAndBothWaysOfPaying)
{
    // Old lei: 10,000 to the leu, up to 30 June 2005 inclusive.
    EXPECT_EQ(StoredAmount(12.34, QDate(2005, 6, 30)), 123400.0);
    EXPECT_EQ(StoredAmount(12.345, QDate(2005, 7, 1)), 12.35);

    const Ledger& asoc = s_ledgers.byClass[ClasaAsoc];
    int oldLei = 0, newLei = 0, bank = 0, cash = 0, notes = 0, open = 0;
    for (const Payment& p : asoc.payments) {
        (IsOldLei(p.date) ? oldLei : newLei)++;
        (p.kind == 'B' ? bank : p.kind == 'C' ? cash : notes)++;
    }
    for (const Invoice& inv : asoc.invoices)
        if (inv.remaining > 0) ++open;
    EXPECT_GT(oldLei, 1000);
    EXPECT_GT(newLei, 10000);
    EXPECT_GT(bank, 1000);
    EXPECT_GT(cash, 1000);
    EXPECT_GT(notes, 10);
    EXPECT_GT(open, 100); // debts at the reference date
    // Invoices run to the month before the reference month.
    EXPECT_EQ(asoc.invoices.back().fact, QDate(2026, 10, 31));
}

// What the receipts window is shown on, in each class: receipts on
// 30.06.2005 and on 01.07.2005 (but for tenants), notes in the reference month, a receipt of
// several invoices, a customer with energy and penalty receipts in one
// month, bank and cash receipts; for private customers, a receipt number
// used on 30.06.2005 and on 01.07.2005, and one shared by three customers.
TEST_F(DemoLedger, ReceiptsCoverTheLookUpWindowsCases)
{
    const QDate lastOld(2005, 6, 30), firstNew(2005, 7, 1);
    for (const Ledger& l : s_ledgers.byClass) {
        SCOPED_TRACE(int(l.clasa));
        bool onLastOld = false, onFirstNew = false;
        bool noteInRefMonth = false, bank = false, cash = false;
        for (const Payment& p : l.payments) {
            onLastOld = onLastOld || p.date == lastOld;
            onFirstNew = onFirstNew || p.date == firstNew;
            if (p.kind == 'N' && p.date.year() == s_ref.year() && p.date.month() == s_ref.month())
                noteInRefMonth = true;
            bank = bank || p.kind == 'B';
            cash = cash || p.kind == 'C';
        }
        if (l.clasa != ClasaLoca) {
            EXPECT_TRUE(onLastOld && onFirstNew);
        } // tenants start in 2018
        EXPECT_TRUE(noteInRefMonth);
        EXPECT_TRUE(bank && cash);

        std::map<int, int> invoicesOfPayment;
        for (const Settlement& s : l.settlements)
            ++invoicesOfPayment[s.payment];
        bool several = false;
        for (const auto& [payment, n] : invoicesOfPayment)
            several = several || n > 1;
        EXPECT_TRUE(several);

        std::set<std::pair<int, int>> energyMonths; // code, month index
        for (const Payment& p : l.payments)
            energyMonths.insert({p.cod, p.date.year() * 12 + p.date.month()});
        bool both = false;
        for (const PenaltyPayment& pp : l.penaltyPayments)
            both = both || energyMonths.count({pp.cod, pp.date.year() * 12 + pp.date.month()}) > 0;
        EXPECT_TRUE(both);

        // Receipt numbers as the billing files hold them: the ledger's and the
        // extra receipts of the cashiers' own books, each paying a whole
        // invoice of its own that no other invoice's number repeats.
        std::map<int, std::set<std::pair<QDate, int>>> uses; // number: (day, customer)
        for (const Payment& p : l.payments)
            uses[p.nr].insert({p.date, p.cod});
        std::set<int> invoiceNrs = {kShowcaseInvoiceNr, kShowcaseInvoiceNr + 1};
        for (const Invoice& inv : l.invoices)
            invoiceNrs.insert(inv.nr);
        for (const ExtraReceipt& r : ReceiptNumberShowcase(l)) {
            const Customer& cu = l.customers[std::size_t(r.customer)];
            EXPECT_EQ(r.invoice.cod, cu.cod);
            EXPECT_EQ(r.invoice.customer, r.customer);
            EXPECT_LE(r.invoice.issued, r.date);
            EXPECT_GT(r.invoice.total, 0.0);
            EXPECT_EQ(r.invoice.remaining, 0.0) << "paid in full";
            EXPECT_TRUE(r.date >= cu.start && (!cu.end.isValid() || r.date <= cu.end));
            EXPECT_TRUE(r.cashier >= 1 && r.cashier <= 6);
            EXPECT_TRUE(invoiceNrs.insert(r.invoice.nr).second) << r.invoice.nr;
            EXPECT_TRUE(uses[r.nr].insert({r.date, cu.cod}).second) << "a second receipt of one number, day and customer";
        }
        bool bothDays = false, shared = false;
        for (const auto& [nr, days] : uses) {
            std::map<QDate, int> customersOfDay;
            for (const auto& [day, cod] : days)
                ++customersOfDay[day];
            bothDays = bothDays || (customersOfDay.count(lastOld) && customersOfDay.count(firstNew));
            for (const auto& [day, n] : customersOfDay)
                shared = shared || n >= 3;
        }
        EXPECT_EQ(bothDays && shared, l.clasa == ClasaPriv);
    }
}

} // namespace
} // namespace kalvor::demo
