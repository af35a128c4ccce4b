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
    /*! The eight margins, numbered as they are stored. */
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
    /*! The number of margins. */
    static constexpr int Count = 8;

    /*! 20 mm left and right, 10 mm above the header and below the footer, 5 mm
        elsewhere. */
    KsMargins();
    /*! Copies the eight margins. */
    KsMargins(const KsMargins&) = default;
    /*! Takes the other's eight margins. */
    KsMargins& operator=(const KsMargins&) = default;
    virtual ~KsMargins();

    /*! The left margin. */
    double getLeft() const { return m_values[Left]; }
    /*! The right margin. */
    double getRight() const { return m_values[Right]; }
    /*! The space above the header. */
    double getHeaderTop() const { return m_values[HeaderTop]; }
    /*! The space below the header. */
    double getHeaderBottom() const { return m_values[HeaderBottom]; }
    /*! The space above the body. */
    double getBodyTop() const { return m_values[BodyTop]; }
    /*! The space below the body. */
    double getBodyBottom() const { return m_values[BodyBottom]; }
    /*! The space above the footer. */
    double getFooterTop() const { return m_values[FooterTop]; }
    /*! The space below the footer. */
    double getFooterBottom() const { return m_values[FooterBottom]; }

    /*! The margin of \a type; 0 for a type outside 0 to 7. */
    double get(Type type) const;
    /*! Sets one margin; refused for a type outside 0 to 7 or an invalid value. */
    bool set(Type type, double value);

    /*! Whether \a value is finite and not negative. */
    static bool isValidValue(double value);

    /*! Whether all eight margins are equal. */
    bool operator==(const KsMargins& other) const;
    /*! Whether any margin differs. */
    bool operator!=(const KsMargins& other) const { return !(*this == other); }

private:
    double m_values[Count];
};

#endif
