// Fuzz target: the heat-meter logger files of both makes. Any bytes read
// without a crash; a file is accepted only with rows that all carry a
// number and a date, and the first row never has a daily value.
//
// Input: the file's bytes; the first byte's low bit chooses the make.
#include "meterdevices/loggerfile.h"
#include "tests/fuzz/fuzzinput.h"

using namespace kalvor::meterdevices;
using kalvor::fuzz::Broken;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const int make = data[0] & 1;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const LoggerFile f = ReadLoggerFile(make, bytes);
    if (f.accepted() && f.rows.empty()) Broken("an accepted file has rows");
    for (const LoggerRow& r : f.rows)
        if (f.accepted() && (r[fAutocitireNr].isNull() || r[fDataCitire].isNull()))
            Broken("an accepted row has its number and date");
    if (!f.rows.empty() && !(f.rows.front()[fVolumZilnic].isNull() && f.rows.front()[fEnergieZilnic].isNull()))
        Broken("the first row has no daily value");
    return 0;
}
