#ifndef KSNUMERIC_P_H
#define KSNUMERIC_P_H

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <limits>

// Conversions that are defined for every input, so that values read unchecked
// from the store (or handed in by the application) can never cause undefined
// behaviour. Not installed.
namespace KsNumeric {

constexpr double c_intMin = double(std::numeric_limits<int>::min());
constexpr double c_intMax = double(std::numeric_limits<int>::max());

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
    beyond the range of int give the nearest bound instead of overflowing. */
inline int roundToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= c_intMax)
        return std::numeric_limits<int>::max();
    if (value <= c_intMin)
        return std::numeric_limits<int>::min();
    double r;
    if (value >= 0.0) {
        r = std::trunc(value + 0.5);
    } else {
        const double k = std::trunc(value - 1.0);
        r = std::trunc(value - k + 0.5) + k;
    }
    return int(std::min(std::max(r, c_intMin), c_intMax));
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
