#pragma once
// Sums of amounts and quantities that add as decimals, so a total that is a decimal tie
// rounds as a tie. Amounts are kept as doubles, and a running balance taken as the
// difference of two large binary sums can land a hair off its true value: -7752.375 read
// as -7752.37499999 rounds to -7752.37 where the tie goes to -7752.38.
//
// Each term is taken as a whole number of millionths when it is one within a few units in
// its last place (every amount or quantity typed, imported or rounded to six decimals or
// fewer is, and so is one summed in binary before it was stored), and those add exactly as
// integers. A term that is none (a computed 1/3) adds
// to a binary remainder; a sum with a remainder rounds as the database's round does.
// Null terms are skipped; a sum that saw none is Null, as SQL's sum().
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/text/Number.h"

namespace schema {

// The database's round (ties to the even digit of the value's 15 significant digits) of a
// binary value: a value clearly off a tie rounds by scaling, which is what the digits give
// there, and the rest (near ties, large values) takes the digits' route.
inline double roundAsDatabase(double v, int decimals) {
    static const double kPow10[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
    if (decimals >= 0 && decimals <= 6 && std::isfinite(v)) {
        const double s = v * kPow10[decimals];
        if (std::fabs(s) < 1e9) {
            const double frac = std::fabs(s - std::trunc(s));
            if (std::fabs(frac - 0.5) > 1e-6) {
                const double r = std::nearbyint(s) / kPow10[decimals];
                return r == 0 ? 0.0 : r;
            }
        }
    }
    return num::roundHalfEven(v, decimals);
}

class DecimalSum {
public:
    static constexpr double Scale = 1e6;
    static constexpr int ScaleDecimals = 6;

    void add(double x) {
        any_ = true;
        const double scaled = x * Scale;
        if (std::fabs(scaled) < kExactLimit) {
            // A whole number of millionths, to within a few units in its last place: the
            // scaled value's own error is half a unit in its last place, x's the same, and an
            // amount computed in binary before it was stored (a total of other amounts) may
            // be some units off (up to a relative 2^-40, at most 5e-8 of a unit).
            const double units = std::nearbyint(scaled);
            if (std::fabs(scaled - units) <= std::min(std::fabs(scaled) * 0x1p-40, 0.05)) {
                addUnits(static_cast<int64_t>(units));
                return;
            }
        }
        rest_ += x;
    }
    void add(const DecimalSum& other) {
        if (!other.any_) return;
        any_ = true;
        addUnits(other.units_);
        rest_ += other.rest_;
    }
    void subtract(const DecimalSum& other) {
        if (!other.any_) return;
        any_ = true;
        if (other.units_ == INT64_MIN)
            rest_ -= static_cast<double>(other.units_) / Scale;
        else
            addUnits(-other.units_);
        rest_ -= other.rest_;
    }
    // A sum kept elsewhere as its parts (whole millionths and the remainder), with at least
    // one term.
    static DecimalSum fromParts(int64_t units, double rest) {
        DecimalSum s;
        s.any_ = true;
        s.units_ = units;
        s.rest_ = rest;
        return s;
    }
    bool isNull() const { return !any_; }
    // The nearest double to the sum.
    double value() const {
        const double whole = static_cast<double>(units_) / Scale;
        return rest_ == 0 ? whole + 0.0 : whole + rest_;
    }
    // The sum rounded to Decimals (0..6), a tie to the even digit.
    double rounded(int decimals) const {
        if (rest_ != 0 || decimals < 0 || decimals > ScaleDecimals)
            return roundAsDatabase(value(), decimals);
        static const int64_t kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
        const int64_t step = kPow10[ScaleDecimals - decimals];
        int64_t q = units_ / step;
        const int64_t r = units_ % step;
        const int64_t twice = (r < 0 ? -r : r) * 2;
        if (twice > step || (twice == step && (q % 2) != 0)) q += r < 0 ? -1 : 1;
        const double out = static_cast<double>(q) / static_cast<double>(kPow10[decimals]);
        return out == 0 ? 0.0 : out;
    }

private:
    // Terms whose millionths stay below 2^53 are whole numbers in a double.
    static constexpr double kExactLimit = 9007199254740992.0;

    // Whole millionths beyond what 64 bits hold (sums past nine million million) go on in
    // binary.
    void addUnits(int64_t u) {
        int64_t sum;
        if (__builtin_add_overflow(units_, u, &sum)) {
            rest_ += (static_cast<double>(units_) + static_cast<double>(u)) / Scale;
            units_ = 0;
        } else {
            units_ = sum;
        }
    }

    int64_t units_ = 0;
    double rest_ = 0;
    bool any_ = false;
};

}  // namespace schema
