#include "KsScreenDpi.h"

KsScreenDpi::KsScreenDpi() = default;
