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
    /*! The predefined units, and Custom. */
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
    /*! Copies the unit's definition. */
    KsUnit(const KsUnit&) = default;
    /*! Takes the other unit's definition. */
    KsUnit& operator=(const KsUnit&) = default;
    virtual ~KsUnit();

    /*! The unit's type; Custom for a unit the user defined. */
    Type getType() const { return m_type; }
    /*! Switches to a predefined unit. Custom keeps the current definition and
        marks it custom. An unknown type is refused: returns false and changes nothing. */
    bool setType(Type type);

    /*! The unit's name, as shown beside values. */
    QString getName() const { return m_name; }
    /*! Document units (points) in one of this unit. */
    double getFactor() const { return m_factor; }
    /*! The largest value an entry field in this unit offers. */
    double getMaximum() const { return m_maximum; }
    /*! The step of an entry field in this unit. */
    double getIncrement() const { return m_increment; }
    /*! The digits after the decimal point shown for values in this unit. */
    int getPrecision() const { return m_precision; }

    /*! Makes this a custom unit (type 10000). Refused (false, nothing changes)
        unless the factor and maximum are finite and positive, the increment finite
        and not negative, and the precision between 0 and MaxPrecision. */
    bool setCustom(const QString& name, double factor, double maximum, double increment,
                   int precision);

    /*! The most digits after the point a custom unit may ask for. */
    static constexpr int MaxPrecision = 10;
    /*! Whether \a type is one of the predefined types (not Custom). */
    static bool isPredefinedType(int type);

    /*! Whether type and definition are equal. */
    bool operator==(const KsUnit& other) const;
    /*! Whether type or definition differ. */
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
