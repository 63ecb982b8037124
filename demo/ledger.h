// The customers' accounts from January 2002 to the reference date, one
// ledger per customer class: monthly invoices with their consumption, the
// town hall's heating subsidies, receipts (cash, bank and accounting notes)
// that settle the oldest invoices first, penalty invoices for late payments
// and their receipts, and the opening balances of December 2001. Amounts are
// kept in lei; the billing files write amounts dated up to 30 June 2005 in
// old lei (10,000 old lei to the leu).
#pragma once

#include "demo/town.h"

#include <QDate>

#include <array>
#include <cstdint>
#include <vector>

namespace kalvor::demo {

enum Clasa { ClasaAsoc = 0, ClasaPriv = 1, ClasaLoca = 2 };

struct Invoice {
    int cod = 0;
    int nr = 0;
    QDate fact, issued;     // billed month's last day, issue date
    float apa = 0, inc = 0; // Gcal of hot water and of heating
    double total = 0;       // lei
    double subsidy = 0;     // lei
    double remaining = 0;   // lei still owed at the reference date
    int subsidyNr = 0;
    bool opening = false; // a December 2001 balance
    int customer = 0;     // index in the class's customer list
};

struct Payment {
    int cod = 0;
    int nr = 0;
    QDate date;
    double amount = 0; // lei
    char kind = 'C';   // 'C' cash receipt, 'B' bank, 'N' accounting note
    int cashier = 0;   // 1 to 6 for cash
    int borderou = 0;
};

// One invoice settled by one payment: a row of the receipts table.
struct Settlement {
    int payment = 0; // index in Ledger::payments
    int invoice = 0; // index in Ledger::invoices
    double amount = 0; // lei
};

struct PenaltyInvoice {
    int cod = 0;
    int nr = 0;
    QDate fact;
    double penalit = 0, achitat = 0; // lei
};

struct PenaltyPayment {
    int cod = 0;
    int nr = 0;
    QDate date;
    double amount = 0;
    int penalty = 0; // index in Ledger::penalties
};

struct Customer {
    int cod = 0;
    int plant = 0; // index in Town::plants
    QDate start, end;
    double size = 1; // flats' worth of heat
    bool heatingOnly = false;
    bool subsidised = false;
    bool valabil = true;
    PayerHabit habit;
};

struct Ledger {
    Clasa clasa = ClasaAsoc;
    std::vector<Customer> customers;
    std::vector<Invoice> invoices;       // in issue order
    std::vector<Payment> payments;       // in date order
    std::vector<Settlement> settlements; // in payment order
    std::vector<PenaltyInvoice> penalties;
    std::vector<PenaltyPayment> penaltyPayments;

    double balance(int customer) const;        // lei still owed
    double penaltyBalance(int customer) const; // penalties still owed
    std::vector<double> balances() const;      // per customer
    std::vector<double> penaltyBalances() const;
};

// The private customer whose account shows every case of the invoice
// look-up (billing.cpp): billed before and after 30 June 2005, in June
// 2005 too, and owing a whole invoice; besides its own invoices the billing files carry for it a
// regularisation of June 2005 sharing both dates with its June invoice and
// paid by three receipts, and an invoice of 1 July 2005 paid in advance on
// 30 June. An index of Ledger::customers, -1 when none qualifies.
int InvoiceShowcase(const Ledger& l);
inline constexpr int kShowcaseInvoiceNr = 9900001; // the regularisation; the next number is the July invoice
// The regularisation of an association's invoice of the last billed month.
inline constexpr int kRegularisationNr = 9900101;

// Cash receipts the private customers' billing files carry besides the
// ledger's (billing.cpp), since each cashier keeps a receipt book of her own:
// the number of the first cash receipt of 30 June 2005 used again on 1 July
// 2005 by another customer, and the number of the last cash receipt before
// it used the same day by two more customers. Each pays in full an invoice of
// its own, written beside it, so that no balance changes. Empty for the other
// classes.
struct ExtraReceipt {
    int customer = 0; // index in Ledger::customers
    int nr = 0;
    QDate date;
    int cashier = 1; // 1 to 6
    Invoice invoice; // the invoice it pays, its whole total
};
std::vector<ExtraReceipt> ReceiptNumberShowcase(const Ledger& l);

// Monthly Gcal billed per plant: hot water and heating.
struct PlantMonth {
    double apa = 0, inc = 0;
};

struct Ledgers {
    std::array<Ledger, 3> byClass;
    QDate firstMonth{2002, 1, 1};
    QDate lastMonth; // the last billed month (first day)
    QDate refDate;
    // plantMonths[plant * months + month index from firstMonth]
    std::vector<PlantMonth> plantMonths;
    int months = 0;
    const PlantMonth& plantMonth(int plant, QDate month) const;

    static Ledgers Build(const Town& town, QDate refDate);
};

// Money as the billing files store it at a date: old lei up to 30 June 2005.
bool IsOldLei(QDate date);
double StoredAmount(double lei, QDate date);
// The price of a Gcal in lei (VAT included) in a month.
double GcalPrice(QDate month);
// Heating and hot-water Gcal of one flat in a month of a year.
double HeatingPerFlat(int month);
double HotWaterPerFlat(int month);

} // namespace kalvor::demo

namespace kalvor::demo {
// Hours of hot water and of heating a plant delivered in a month (the same
// figures wherever the demo writes them).
int HotWaterHours(int plantCod, QDate month);
int HeatingHours(int plantCod, QDate month);
} // namespace kalvor::demo
