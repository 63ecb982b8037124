// Fuzz target: the texts a procedure splices into its statement (the body,
// its seeds and their replay in the server tests are in
// tests/server/fuzz_server_fragments.cpp). KALVOR_FUZZ_SEEDS=<folder> writes
// the seed inputs into that folder.
#include "tests/fuzz/fuzzinput.h"

#include <cstdint>
#include <vector>

namespace kalvor::test {
int FragmentFuzzOne(const std::uint8_t* data, size_t size);
std::vector<QByteArray> FragmentFuzzSeeds();
} // namespace kalvor::test

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kalvor::fuzz::WriteSeeds(&kalvor::test::FragmentFuzzSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    return kalvor::test::FragmentFuzzOne(data, size);
}
