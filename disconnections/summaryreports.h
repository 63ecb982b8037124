// The disconnection summaries of the dossier window: per kind of plant and
// district (rapInfoMicro) and per association (rapSectorMicro).
#pragma once

#include "platform/report/report.h"

namespace kalvor::disconnections
{

class rapInfoMicro : public report::Report
{
    Q_OBJECT
public:
    rapInfoMicro();
};

class rapSectorMicro : public report::Report
{
    Q_OBJECT
public:
    rapSectorMicro();
};

// Per sector, substation and association from the main server, with the
// percentages of flats and SET disconnected.
class rapSectorPT : public report::Report
{
    Q_OBJECT
public:
    rapSectorPT();
};

// The older layout of the same summary over the dossiers' columns (sector,
// codpt, denpt, Cod, Denumire, Debransari, apart, Ramase, mpe, persoane).
class rapSectorPTCT : public report::Report
{
    Q_OBJECT
public:
    rapSectorPTCT();
};

// "Debransari : p %" over the initial flats; "0" without any.
QString DisconnectedShareOfFlats(double flatsInit, double flatsDebr);

// "Debransari [Apart: a %  -  SET: s %]": each share over its own initial
// sum, 0 where that sum is 0; both 0 only when both sums are.
QString DisconnectedShares(double flatsInit, double flatsDebr, double setInit, double setDebr);

// The default instances, made on first use.
rapInfoMicro& RapInfoMicro();
rapSectorMicro& RapSectorMicro();
rapSectorPT& RapSectorPT();
rapSectorPTCT& RapSectorPTCT();

} // namespace kalvor::disconnections
