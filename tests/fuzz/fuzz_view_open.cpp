// Fuzz target: the picture and PDF readers of the viewers (the body, its
// seeds and their replay in the view tests are in tests/view/fuzz_view_open.cpp).
// KALVOR_FUZZ_SEEDS=<folder> writes the seed inputs into that folder.
#include "tests/fuzz/fuzzinput.h"

#include <QApplication>

#include <cstdint>
#include <vector>

namespace kalvor::view::test {
int ViewFuzzOne(const std::uint8_t* data, size_t size);
std::vector<QByteArray> ViewFuzzSeeds();
} // namespace kalvor::view::test

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: the view and its font caches live until the process ends.
    new QApplication(*argc, *argv);
    kalvor::fuzz::WriteSeeds(&kalvor::view::test::ViewFuzzSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (kalvor::view::test::ViewFuzzOne(data, size) < 0)
        kalvor::fuzz::Broken("a viewer's state agrees with what it read");
    return 0;
}
