#include "KsScheme.h"

KsScheme::KsScheme() = default;
