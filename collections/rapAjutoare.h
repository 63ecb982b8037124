// The heating aids window's two reports: the holders of the grid's rows by
// block ("BORDEROU PERSOANE") and the month's centraliser per association
// ("CENTRALIZATOR ASOCIATII"). Both read SelectedMonth and SelectedYear; the
// centraliser also SelectedKind.
#pragma once

#include "platform/report/report.h"

namespace kalvor::collections
{

class rapPersAjutoare : public report::Report
{
    Q_OBJECT
public:
    rapPersAjutoare();
};

class rapCentAjutoare : public report::Report
{
    Q_OBJECT
public:
    rapCentAjutoare();
};

// "ASOCIATIA DE " & Tip & " " & Denumire of an association in NomAsoc, a
// value not found counting as empty text.
QString AssociationLine(const Variant& code);

// The kind line of the centraliser: 1 substations, 2 boiler plants, else none.
QString CentraliserKindLine(int kind);

} // namespace kalvor::collections
