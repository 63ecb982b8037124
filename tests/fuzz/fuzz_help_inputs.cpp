// Fuzz target: the readers behind the help class (the body, its seeds and
// their replay in the help tests are in tests/ui/fuzz_help_inputs.cpp).
// KALVOR_FUZZ_SEEDS=<folder> writes the seed inputs into that folder.
#include "tests/fuzz/fuzzinput.h"

#include <cstdint>
#include <vector>

namespace kalvor::test {
int HelpInputFuzzOne(const std::uint8_t* data, size_t size);
std::vector<QByteArray> HelpInputFuzzSeeds();
} // namespace kalvor::test

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kalvor::fuzz::WriteSeeds(&kalvor::test::HelpInputFuzzSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    return kalvor::test::HelpInputFuzzOne(data, size);
}
