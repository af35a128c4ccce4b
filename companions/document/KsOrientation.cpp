/*
 * Stores the orientation number unchecked; isValid() judges it later.
 */
#include "KsOrientation.h"

KsOrientation::KsOrientation(Type type)
    : m_type(type)
{
}

KsOrientation::~KsOrientation() = default;
