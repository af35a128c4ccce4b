/*
 * Stores the given scheme number unchecked and defines the virtual destructor.
 */
#include "KsScheme.h"

KsScheme::KsScheme(Type type)
    : m_type(type)
{
}

KsScheme::~KsScheme() = default;
