#ifndef KSSCHEME_H
#define KSSCHEME_H

#include "rivurevo211_export.h"

/*! The colour scheme of the application's display, named by a number. The
    library only keeps and stores it; what a scheme looks like is up to the
    application. */
class RIVUREVO211_EXPORT KsScheme
{
public:
    /*! Any int is a valid scheme number; 0 is the default. */
    enum Type : int {};

    KsScheme(Type type = Type(0));
    KsScheme(const KsScheme& other) = default;
    KsScheme& operator=(const KsScheme& other) = default;
    virtual ~KsScheme();

    Type getType() const { return m_type; }
    void setType(Type type) { m_type = type; }

    bool operator==(const KsScheme& other) const { return m_type == other.m_type; }
    bool operator!=(const KsScheme& other) const { return !(*this == other); }

private:
    Type m_type;
};

#endif
