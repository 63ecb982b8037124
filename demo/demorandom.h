// The demo's random numbers: a PCG32 generator of our own, so that the same
// seed gives the same town on every machine and with every library. Each
// generator takes its own stream (Stream()), so data added to one family
// never shifts the numbers another family draws.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace kalvor::demo {

class DemoRandom {
public:
    explicit DemoRandom(std::uint64_t seed, std::uint64_t stream = 1);

    // An independent generator of the same seed for a named family of data.
    static DemoRandom Stream(const char* family);

    std::uint32_t next();
    // A whole number from lo to hi, both included.
    int between(int lo, int hi);
    // [0, 1).
    double uniform();
    double uniform(double lo, double hi);
    bool chance(double p) { return uniform() < p; }
    // A value near mean, spread by a relative amount (0.2 = within 20 %).
    double around(double mean, double spread) { return mean * (1.0 + uniform(-spread, spread)); }

    template <class T> const T& pick(const std::vector<T>& items)
    {
        return items[std::size_t(between(0, int(items.size()) - 1))];
    }
    const char* pick(const char* const* items, int count) { return items[between(0, count - 1)]; }

private:
    std::uint64_t m_state = 0;
    std::uint64_t m_inc = 0;
};

// The fixed seed of every demo environment.
inline constexpr std::uint64_t kDemoSeed = 0x4b616c766f72ULL; // "Kalvor"

} // namespace kalvor::demo
