/*
 * Fills a unit's name, factor and entry-field limits from a table or from the caller's own
 * figures. Both setters check before they assign, so a refused call leaves the unit as it was. The
 * constructors go through setType(), since the field defaults have a factor of zero.
 */
#include "KsUnit.h"

#include <cmath>

namespace {
struct UnitInfo {
    const char* name;
    double factor;
    double maximum;
    double increment;
    int precision;
};

// Indexed by KsUnit::Type for the predefined units; one document unit is a point.
constexpr UnitInfo kUnits[] = {
    {"mm", 72.0 / 25.4, 5000.0, 0.1, 1},
    {"cm", 72.0 / 2.54, 500.0, 0.01, 2},
    {"in", 72.0, 200.0, 0.01, 2},
    {"pt", 1.0, 14400.0, 1.0, 0},
    {"pc", 12.0, 1200.0, 0.1, 1},
};
// Five rows make the types 0 to 4 valid; a new row needs a matching enum value.
constexpr int kUnitCount = int(sizeof(kUnits) / sizeof(kUnits[0]));
} // namespace

KsUnit::KsUnit()
{
    setType(Millimetre);
}

KsUnit::KsUnit(Type type)
{
    // Custom has no definition of its own to start from.
    if (type == Custom || !setType(type))
        setType(Millimetre);
}

KsUnit::~KsUnit() = default;

bool KsUnit::isPredefinedType(int type)
{
    return type >= 0 && type < kUnitCount;
}

bool KsUnit::setType(Type type)
{
    // Comes before the range check, which 10000 would fail.
    if (type == Custom) {
        m_type = Custom;
        return true;
    }
    if (!isPredefinedType(type))
        return false;
    const UnitInfo& info = kUnits[type];
    m_type = type;
    m_name = QString::fromUtf8(info.name);
    m_factor = info.factor;
    m_maximum = info.maximum;
    m_increment = info.increment;
    m_precision = info.precision;
    return true;
}

bool KsUnit::setCustom(const QString& name, double factor, double maximum, double increment,
                       int precision)
{
    // NaN compares false with everything, so "factor <= 0.0" alone would let it through.
    if (!std::isfinite(factor) || factor <= 0.0 || !std::isfinite(maximum) || maximum <= 0.0
        || !std::isfinite(increment) || increment < 0.0 || precision < 0
        || precision > MaxPrecision)
        return false;
    m_type = Custom;
    m_name = name;
    m_factor = factor;
    m_maximum = maximum;
    m_increment = increment;
    m_precision = precision;
    return true;
}

bool KsUnit::operator==(const KsUnit& other) const
{
    // Factors are compared exactly, without a tolerance.
    return m_type == other.m_type && m_name == other.m_name && m_factor == other.m_factor
        && m_maximum == other.m_maximum && m_increment == other.m_increment
        && m_precision == other.m_precision;
}
