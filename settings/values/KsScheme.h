#ifndef KSSCHEME_H
#define KSSCHEME_H

#include "rivurevo211_export.h"

class RIVUREVO211_EXPORT KsScheme
{
public:
    KsScheme();
};

#endif
