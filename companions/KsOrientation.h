#ifndef KSORIENTATION_H
#define KSORIENTATION_H

#include "document211_export.h"

/*! The orientation of a page. Another type number is kept but not valid; a page
    format refuses it. */
class DOCUMENT211_EXPORT KsOrientation
{
public:
    enum Type : int {
        Portrait = 0,
        Landscape = 1
    };

    KsOrientation(Type type = Portrait);
    KsOrientation(const KsOrientation&) = default;
    KsOrientation& operator=(const KsOrientation&) = default;
    virtual ~KsOrientation();

    Type getType() const { return m_type; }
    bool isValid() const { return m_type == Portrait || m_type == Landscape; }

    bool operator==(const KsOrientation& other) const { return m_type == other.m_type; }
    bool operator!=(const KsOrientation& other) const { return !(*this == other); }

private:
    Type m_type;
};

#endif
