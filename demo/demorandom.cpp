#include "demo/demorandom.h"

namespace kalvor::demo {

DemoRandom::DemoRandom(std::uint64_t seed, std::uint64_t stream)
{
    m_inc = (stream << 1u) | 1u;
    next();
    m_state += seed;
    next();
}

DemoRandom DemoRandom::Stream(const char* family)
{
    // FNV-1a of the family's name picks the stream.
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (const char* p = family; *p; ++p) {
        h ^= std::uint8_t(*p);
        h *= 0x100000001b3ULL;
    }
    return DemoRandom(kDemoSeed, h);
}

std::uint32_t DemoRandom::next()
{
    const std::uint64_t old = m_state;
    m_state = old * 6364136223846793005ULL + m_inc;
    const auto xorshifted = std::uint32_t(((old >> 18u) ^ old) >> 27u);
    const auto rot = std::uint32_t(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int DemoRandom::between(int lo, int hi)
{
    if (hi <= lo) return lo;
    const auto range = std::uint64_t(std::int64_t(hi) - lo + 1);
    return int(lo + std::int64_t((std::uint64_t(next()) * range) >> 32u));
}

double DemoRandom::uniform()
{
    return double(next()) / 4294967296.0;
}

double DemoRandom::uniform(double lo, double hi)
{
    return lo + (hi - lo) * uniform();
}

} // namespace kalvor::demo
