#ifndef KSGRID_H
#define KSGRID_H

#include "rivurevo211_export.h"

class RIVUREVO211_EXPORT KsGrid
{
public:
    KsGrid();
};

#endif
