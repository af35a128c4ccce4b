/*
 * Stores the margins in one array indexed by Type, and checks both index and value before writing.
 */
#include "KsMargins.h"

#include <cmath>

// The values follow the Type order, in tenths of a millimetre: the first 200.0 is 20 mm on the
// left.
KsMargins::KsMargins()
    : m_values{200.0, 200.0, 100.0, 50.0, 50.0, 50.0, 50.0, 100.0}
{
}

KsMargins::~KsMargins() = default;

double KsMargins::get(Type type) const
{
    return type >= 0 && type < Count ? m_values[type] : 0.0;
}

bool KsMargins::isValidValue(double value)
{
    return std::isfinite(value) && value >= 0.0;
}

bool KsMargins::set(Type type, double value)
{
    if (type < 0 || type >= Count || !isValidValue(value))
        return false;
    m_values[type] = value;
    return true;
}

bool KsMargins::operator==(const KsMargins& other) const
{
    for (int i = 0; i < Count; ++i) {
        if (m_values[i] != other.m_values[i])
            return false;
    }
    return true;
}
