#ifndef KSORIENTATION_H
#define KSORIENTATION_H

#include "document211_export.h"

/*! The orientation of a page. Another type number is kept but not valid; a page
    format refuses it. */
class DOCUMENT211_EXPORT KsOrientation
{
public:
    /*! Upright or turned by a quarter. */
    enum Type : int {
        Portrait = 0,
        Landscape = 1
    };

    /*! The orientation \a type, kept even when it is not a known one. */
    KsOrientation(Type type = Portrait);
    /*! Copies the type. */
    KsOrientation(const KsOrientation&) = default;
    /*! Takes the other orientation's type. */
    KsOrientation& operator=(const KsOrientation&) = default;
    virtual ~KsOrientation();

    /*! The orientation's type number. */
    Type getType() const { return m_type; }
    /*! Whether the type is Portrait or Landscape. */
    bool isValid() const { return m_type == Portrait || m_type == Landscape; }

    /*! Whether the types are equal. */
    bool operator==(const KsOrientation& other) const { return m_type == other.m_type; }
    /*! Whether the types differ. */
    bool operator!=(const KsOrientation& other) const { return !(*this == other); }

private:
    Type m_type;
};

#endif
