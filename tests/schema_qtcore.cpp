// The key tables of the groups are read by code that has no QtGui (a fast
// path of the tool may list and describe keys without it). Built, not run,
// with QtCore alone on the include path.
#if __has_include(<QColor>)
#error "QtGui is on the include path of this check"
#endif

#include <KsSettingsSchema_p.h>

static_assert(sizeof(KsSettingsSchema::kGroups) / sizeof(KsSettingsSchema::kGroups[0]) == 5,
              "the five groups' tables");
