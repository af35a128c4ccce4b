#ifndef KSNUMERIC_P_H
#define KSNUMERIC_P_H

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

// Conversions that are defined for every input, so that values read unchecked
// from the store (or handed in by the application) can never cause undefined
// behaviour. Not installed.
namespace KsNumeric {

constexpr double c_intMin = double(std::numeric_limits<int>::min());
constexpr double c_intMax = double(std::numeric_limits<int>::max());

/*! Whether \a a and \a b are the same double to the bit: 0.0 and -0.0 differ,
    a NaN equals a NaN (whatever its payload: the store writes every NaN as
    "nan"). For equality of values that are kept, not computed. */
inline bool sameBits(double a, double b)
{
    if (std::isnan(a) && std::isnan(b))
        return true;
    quint64 x = 0;
    quint64 y = 0;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

/*! \a value brought into the range of int. */
inline int clampToInt(qint64 value)
{
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(value);
}

/*! Qt's qRound rule (halves go up, also below zero), but NaN gives 0 and values
    beyond the range of int give the nearest bound instead of overflowing.
    Works with plain conversions: std::trunc is a library call on baseline x86-64,
    and this sits on the editing hot paths. */
inline int roundToInt(double value)
{
    if (value >= 0.0) {
        // value + 0.5 stays below INT_MAX + 1, so the conversion is defined.
        return value < c_intMax ? int(value + 0.5) : std::numeric_limits<int>::max();
    }
    if (!(value > c_intMin))
        return std::isnan(value) ? 0 : std::numeric_limits<int>::min();
    // qRound for negative values, in 64 bits: k = int(value - 1) may lie just
    // below the range of int.
    const qint64 k = qint64(value - 1.0);
    return clampToInt(qint64(value - double(k) + 0.5) + k);
}

/*! \a value with its fraction dropped (towards zero), as a double; NaN and
    infinities come back as they are. */
inline double truncate(double value)
{
    // Doubles of 2^52 and more have no fraction; below that int64 holds them.
    constexpr double c_noFraction = 4503599627370496.0;
    return std::fabs(value) < c_noFraction ? double(qint64(value)) : value;
}

/*! The integer part (towards zero); NaN gives 0, values beyond int the nearest bound. */
inline int truncToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= c_intMax)
        return std::numeric_limits<int>::max();
    if (value <= c_intMin)
        return std::numeric_limits<int>::min();
    return int(value);
}

/*! IEEE 754 quotient (infinities and NaN for a zero divisor) without dividing by zero. */
inline double divide(double numerator, double denominator)
{
    if (denominator != 0.0)
        return numerator / denominator;
    if (numerator == 0.0 || std::isnan(numerator))
        return std::numeric_limits<double>::quiet_NaN();
    const bool negative = std::signbit(numerator) != std::signbit(denominator);
    return negative ? -std::numeric_limits<double>::infinity()
                    : std::numeric_limits<double>::infinity();
}

} // namespace KsNumeric

#endif
