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

    /*! The scheme numbered \a type. */
    KsScheme(Type type = Type(0));
    /*! Copies the scheme number. */
    KsScheme(const KsScheme& other) = default;
    /*! Takes the other scheme's number. */
    KsScheme& operator=(const KsScheme& other) = default;
    virtual ~KsScheme();

    /*! The scheme's number. */
    Type getType() const { return m_type; }
    /*! Sets the scheme's number; every number is taken. */
    void setType(Type type) { m_type = type; }

    /*! Whether both are the same scheme. */
    bool operator==(const KsScheme& other) const { return m_type == other.m_type; }
    /*! The opposite of operator==(). */
    bool operator!=(const KsScheme& other) const { return !(*this == other); }

private:
    Type m_type;
};

#endif
