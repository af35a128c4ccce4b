#include "KsGrid.h"

KsGrid::KsGrid() = default;
