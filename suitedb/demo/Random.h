#pragma once
// A small deterministic generator (splitmix64): the same seed gives the same plant on every
// platform, unlike the standard distributions, whose results the library may choose.

#include <cstdint>

namespace suitedb {

class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // A whole number in [0, n); n > 0.
    std::uint64_t below(std::uint64_t n) { return next() % n; }
    // A whole number in [low, high].
    long long between(long long low, long long high) {
        return low + static_cast<long long>(below(static_cast<std::uint64_t>(high - low + 1)));
    }
    // A number in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    bool chance(double p) { return unit() < p; }

private:
    std::uint64_t state_;
};

} // namespace suitedb
