#ifndef KSSCREENDPI_H
#define KSSCREENDPI_H

#include "rivurevo211_export.h"

class RIVUREVO211_EXPORT KsScreenDpi
{
public:
    KsScreenDpi();
};

#endif
