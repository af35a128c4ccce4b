#ifndef KSUNIT_H
#define KSUNIT_H

#include "document211_export.h"
#include <QString>

/*! A measurement unit for lengths shown to the user. The factor gives the number
    of document units (points, 1/72 inch) in one unit; the maximum, increment and
    precision describe the values an entry field offers. Type 10000 is a unit the
    user defined. */
class DOCUMENT211_EXPORT KsUnit
{
public:
    enum Type : int {
        Millimetre = 0,
        Centimetre = 1,
        Inch = 2,
        Point = 3,
        Pica = 4,
        Custom = 10000
    };

    /*! Millimetre. */
    KsUnit();
    /*! A predefined unit; Custom or an unknown type gives millimetre. */
    explicit KsUnit(Type type);
    KsUnit(const KsUnit&) = default;
    KsUnit& operator=(const KsUnit&) = default;
    virtual ~KsUnit();

    Type getType() const { return m_type; }
    /*! Switches to a predefined unit. Custom keeps the current definition and
        marks it custom. An unknown type is refused: returns false and changes nothing. */
    bool setType(Type type);

    QString getName() const { return m_name; }
    double getFactor() const { return m_factor; }
    double getMaximum() const { return m_maximum; }
    double getIncrement() const { return m_increment; }
    int getPrecision() const { return m_precision; }

    /*! Makes this a custom unit (type 10000). Refused (false, nothing changes)
        unless the factor and maximum are finite and positive, the increment finite
        and not negative, and the precision between 0 and MaxPrecision. */
    bool setCustom(const QString& name, double factor, double maximum, double increment,
                   int precision);

    static constexpr int MaxPrecision = 10;
    static bool isPredefinedType(int type);

    bool operator==(const KsUnit& other) const;
    bool operator!=(const KsUnit& other) const { return !(*this == other); }

private:
    Type m_type = Millimetre;
    QString m_name;
    double m_factor = 0.0;
    double m_maximum = 0.0;
    double m_increment = 0.0;
    int m_precision = 0;
};

#endif
