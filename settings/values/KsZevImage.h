#ifndef KSZEVIMAGE_H
#define KSZEVIMAGE_H

#include "rivurevo211_export.h"

class RIVUREVO211_EXPORT KsZevImage
{
public:
    KsZevImage();
};

#endif
