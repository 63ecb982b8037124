// The heat-loss reports the energy balance window prints: the grouped family
// (monthly balance, its COD_GRUP variant, annual balance, losses per foreman)
// and the summed loss history under its chart. Each exists once for the whole
// run; the window binds it to its newest rows and shows it again.
#pragma once

#include "platform/db/recordset.h"
#include "platform/report/report.h"
#include "platform/sys/variant.h"

#include <functional>

namespace kalvor::production
{

// The members of the grouped family.
enum class LossKind { Monthly, MonthlyByGroup, Annual, Foremen };

class LossReport : public report::Report
{
public:
    explicit LossReport(LossKind kind);
    LossKind kind() const { return m_kind; }

private:
    LossKind m_kind;
};

class PierderiInsumate : public report::Report
{
public:
    PierderiInsumate();
};

// The detailed loss history: a page per sector, each unit's months with a
// bar of its loss and the unit's totals.
class Pierderi : public report::Report
{
public:
    Pierderi();
};

// "Martie 2024", or "Anul:2024  Lunile:3 - 5", from the shared month values.
QString LossPeriodText(bool annual);
// The two percentages of a footer from its printed sums of columns 3 and 8:
// billed and lost, both 0 unless both sums differ from 0.
std::pair<double, double> FooterPercentages(double t3, double t8);
// The loss bar of a row: left edge and width in twips under a heading at
// `left` of width `w` (a negative loss reaches leftwards); not drawn for Null.
struct LossBar {
    bool visible = false;
    int left = 0;
    int width = 0;
};
LossBar LossBarFor(const Variant& percent, int left, int w);

// One foreman's units in a month (PierderiLunare) or one unit over a period
// (PierderiPTCT), under the chart the window saved just before.
enum class ChartLossKind { Month, Unit };
class ChartLossReport : public report::Report
{
public:
    explicit ChartLossReport(ChartLossKind kind);
};

// All units of a month by sector: billed heat split into hot water and
// heating (rapPierderiApaInc), or the loss of each unit (rapPierderiTermo).
enum class SectorLossKind { WaterHeating, Loss };
class SectorLossReport : public report::Report
{
public:
    explicit SectorLossReport(SectorLossKind kind);
};
// A unit's difference in rapPierderiTermo: 0 when either amount is 0.
double RowDifference(double produced, double billed);

// The bar of the detailed history: from the middle of its column, w (half
// the column) times p / 100, at most w either way; none for Null.
LossBar HistoryBarFor(const Variant& percent, int middle, int w);
// The loss of two totals: 0 when either is 0.
double LossOfTotals(double produced, double billed);

// The production window's years or months: heat produced against heat
// billed under its chart. SelectedType 1 means rows per year (no month).
class ProductieAnuala : public report::Report
{
public:
    ProductieAnuala();
};
// The loss of a production total: 100 - billed x 100 / produced, 0 when
// nothing was produced.
double ProductionLoss(double produced, double billed);

// The weather station's history under its chart: the days with minimum,
// mean and maximum (rapIstoricVremeZilnic) or the monthly means
// (rapIstoricVremeMedie).
class TemperatureReport : public report::Report
{
public:
    TemperatureReport(bool monthly, const QString& place, const QString& code);
};

// The loss window's current result set, read when "Export" is clicked; the
// window sets it while open and clears it when it closes.
void SetLossWindowRecordset(std::function<db::Recordset()> hook);

// The single instances, and one call per report for the loss window: bind
// the rows, set up the toolbar and show the report.
LossReport& rapPierderi();
LossReport& rapPierderi2();
LossReport& rapPierderiPTCTAnual();
LossReport& rapPierderiMaistri();
PierderiInsumate& pierderiInsumate();
Pierderi& pierderi();
ChartLossReport& pierderiLunare();
ChartLossReport& pierderiPTCT();
SectorLossReport& rapPierderiApaInc();
SectorLossReport& rapPierderiTermo();
void ShowRapPierderi(const db::Recordset& rs);
void ShowRapPierderi2(const db::Recordset& rs);
void ShowRapPierderiPTCTAnual(const db::Recordset& rs);
void ShowRapPierderiMaistri(const db::Recordset& rs);
void ShowPierderiInsumate(const db::Recordset& rs);
void ShowPierderi(const db::Recordset& rs);
void ShowPierderiLunare(const db::Recordset& rs);
void ShowPierderiPTCT(const db::Recordset& rs);
void ShowRapPierderiApaInc(const db::Recordset& rs);
void ShowRapPierderiTermo(const db::Recordset& rs);
ProductieAnuala& rapProductieAnuala();
TemperatureReport& rapIstoricVremeZilnic();
TemperatureReport& rapIstoricVremeMedie();
void ShowRapIstoricVremeZilnic(const db::Recordset& rs);
void ShowRapIstoricVremeMedie(const db::Recordset& rs);
void ShowRapProductieAnuala(const db::Recordset& rs);

} // namespace kalvor::production
