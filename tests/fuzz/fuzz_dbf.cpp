// Fuzz target: DBF tables and memos from the billing system (the body, its
// seeds and its replay with mutations are in tests/dbf/fuzz_dbf_open.cpp).
// KALVOR_FUZZ_SEEDS=<folder> writes the seed inputs into that folder.
#include "tests/fuzz/fuzzinput.h"

#include <cstdint>
#include <vector>

namespace kalvor::test {
int DbfFuzzOne(const std::uint8_t* data, size_t size);
std::vector<QByteArray> DbfFuzzSeeds();
} // namespace kalvor::test

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kalvor::fuzz::WriteSeeds(&kalvor::test::DbfFuzzSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    return kalvor::test::DbfFuzzOne(data, size);
}
