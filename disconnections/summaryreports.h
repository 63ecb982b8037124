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

// The default instances, made on first use.
rapInfoMicro& RapInfoMicro();
rapSectorMicro& RapSectorMicro();

} // namespace kalvor::disconnections
