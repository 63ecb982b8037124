// How fast values turn into the texts grids and reports show: Format with the
// number and date patterns of the reports, and CStr.
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"

#include <benchmark/benchmark.h>

using namespace kalvor;

static void FormatNumberGrouped(benchmark::State& state)
{
    double v = 1234567.891;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatText(v, QStringLiteral("# ### ##0.00")));
        v += 0.37;
    }
}
BENCHMARK(FormatNumberGrouped);

static void FormatDate(benchmark::State& state)
{
    double serial = 45352.25;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatText(VbDate{serial}, QStringLiteral("dd.mm.yyyy")));
        serial += 1;
    }
}
BENCHMARK(FormatDate);

static void TextOfDouble(benchmark::State& state)
{
    double v = 0.1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CStr(v));
        v += 1.37;
    }
}
BENCHMARK(TextOfDouble);

BENCHMARK_MAIN();
