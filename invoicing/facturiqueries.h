// The Jet SQL of the invoice look-up: which billing tables a customer class
// and invoice kind read, and the texts of its four queries. Every number that
// reaches a text here is a number the form read from typed text first.
#pragma once

#include "platform/sys/variant.h"

#include <QString>

namespace kalvor::invoicing
{

enum ClasaAbonat { ClasaAsociatii = 0, ClasaAgenti = 1, ClasaLocatari = 2 };
enum TipFactura { FacturaEnergie = 0, FacturaMajorari = 1 };
enum TipPerioada { PerioadaLuna = 0, PerioadaAn = 1, PerioadaInterval = 2 };

struct InvoiceTables {
    QString invoices;  // FacturiAsoc, MajorariAsoc, ...
    QString receipts;  // RulajAsoc, ChitanteMajorariAsoc, ...
    QString customers; // NomAsoc, NomPriv, NomLoca
    QString title;     // "Facturi Energie" or "Facturi Majorari"
};
InvoiceTables TablesOf(int clasa, int tipFactura);

// The period of a customer search: a month of a year, a year, or the days
// from start to stop (day numbers), both included.
struct Period {
    int kind = PerioadaAn;
    int month = 1;
    QString year;
    int start = 0, stop = 0;
};

// The number a typed text begins with, as decimal text ("12a" gives "12",
// "abc" gives "0").
QString LeadingNumber(const QString& typed);

// One row per invoice: Numar, Data, DataEmit, Suma, SumaDenominata.
QString PlainQuery(int tipFactura, const QString& invoices, const Period& period, const QString& code);

// One row per invoice and receipt: NrFact, DataFact, DataEmit, SumaFact,
// DenomFact, Tip, NrPlata, DataPlata, SumaPlata, DenomPLata, Casier,
// Borderou; the receipts of an invoice follow it, invoices in date and
// number order.
QString PaymentsQuery(int tipFactura, const QString& invoices, const QString& receipts,
                      const Period& period, const QString& code);

// An invoice number among all customers of the class: Numar, Data, Suma,
// [Cod Abonat], [Denumire Abonat].
QString NumberQuery(int tipFactura, const QString& invoices, const QString& customers,
                    const QString& number);

// The receipts that name an invoice (its number and its date): Tip, nr_doc,
// data_doc, Suma, Casier, Borderou. Empty when the values are not an
// invoice's number and date.
QString ReceiptsQuery(const QString& receipts, const Variant& invoiceNumber, const Variant& invoiceDate);

} // namespace kalvor::invoicing
