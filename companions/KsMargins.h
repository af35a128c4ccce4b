#ifndef KSMARGINS_H
#define KSMARGINS_H

#include "document211_export.h"

/*! The eight margins of a page, in tenths of a millimetre: left and right, and
    for the header, the body and the footer the space above and below each. A
    margin is finite and not negative; a setter refuses anything else (returns
    false and changes nothing). */
class DOCUMENT211_EXPORT KsMargins
{
public:
    enum Type : int {
        Left = 0,
        Right = 1,
        HeaderTop = 2,
        HeaderBottom = 3,
        BodyTop = 4,
        BodyBottom = 5,
        FooterTop = 6,
        FooterBottom = 7
    };
    static constexpr int Count = 8;

    /*! 20 mm left and right, 10 mm above the header and below the footer, 5 mm
        elsewhere. */
    KsMargins();
    KsMargins(const KsMargins&) = default;
    KsMargins& operator=(const KsMargins&) = default;
    virtual ~KsMargins();

    double getLeft() const { return m_values[Left]; }
    double getRight() const { return m_values[Right]; }
    double getHeaderTop() const { return m_values[HeaderTop]; }
    double getHeaderBottom() const { return m_values[HeaderBottom]; }
    double getBodyTop() const { return m_values[BodyTop]; }
    double getBodyBottom() const { return m_values[BodyBottom]; }
    double getFooterTop() const { return m_values[FooterTop]; }
    double getFooterBottom() const { return m_values[FooterBottom]; }

    /*! The margin of \a type; 0 for a type outside 0 to 7. */
    double get(Type type) const;
    /*! Sets one margin; refused for a type outside 0 to 7 or an invalid value. */
    bool set(Type type, double value);

    static bool isValidValue(double value);

    bool operator==(const KsMargins& other) const;
    bool operator!=(const KsMargins& other) const { return !(*this == other); }

private:
    double m_values[Count];
};

#endif
