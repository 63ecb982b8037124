// The viewers' readers on damaged input: the fuzz body over its seeds and
// their mutations (tests/view/fuzz_view_open.cpp).
#include <QByteArray>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace kalvor::view::test {

// Takes an input whose first byte tells its kind. A seed must give 1, while a damaged input may
// give any result that is not negative.
int ViewFuzzOne(const std::uint8_t* data, size_t size);
std::vector<QByteArray> ViewFuzzSeeds();

TEST(ViewFuzz, DamagedPicturesAndDocumentsEndAsMessages)
{
    // A fixed seed makes the same mutations on each run, so a reported kind and number can be
    // repeated.
    QRandomGenerator random(20261212);
    for (const QByteArray& seed : ViewFuzzSeeds()) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(seed.constData());
        ASSERT_EQ(ViewFuzzOne(bytes, size_t(seed.size())), 1) << int(seed[0]);
        for (int n = 0; n < 150; ++n) {
            QByteArray m = seed;
            // Each mutation works from index 1 onwards, so the kind byte survives: a 10-byte seed
            // is cut to between 1 and 9 bytes.
            switch (n % 3) {
            case 0: m.truncate(1 + random.bounded(m.size() - 1)); break;
            case 1:
                for (int k = 0; k < 1 + n % 7; ++k) m[1 + random.bounded(m.size() - 1)] = char(random.bounded(256));
                break;
            default: m.insert(1 + random.bounded(m.size() - 1), QByteArray(1 + random.bounded(64), char(random.bounded(256))));
            }
            ASSERT_GE(ViewFuzzOne(reinterpret_cast<const std::uint8_t*>(m.constData()), size_t(m.size())), 0)
                << "seed kind " << int(seed[0]) << ", mutation " << n;
        }
    }
}

} // namespace kalvor::view::test
