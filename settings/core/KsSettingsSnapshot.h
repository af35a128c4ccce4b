#ifndef KSSETTINGSSNAPSHOT_H
#define KSSETTINGSSNAPSHOT_H

#include "rivurevo211_export.h"

#include <QVariantMap>

class KsSettings;

/*! What a settings group writes, as a map from key path to value, and back.

    A snapshot holds the keys exactly as the group writes them below the
    settings root ("ui/window_size", "general/grid/dx"), with the value types it
    writes them with; nothing touches a file. It lets tools list, compare and edit
    every setting without a second table of keys that could drift from the
    groups.

    Both may be called on any thread, several at once, each with a group no
    other thread changes meanwhile. */
class RIVUREVO211_EXPORT KsSettingsSnapshot
{
public:
    KsSettingsSnapshot() = delete;

    /*! The keys and values that \a group writes. */
    static QVariantMap take(const KsSettings& group);
    /*! Lets \a group read itself from \a values as from a store holding exactly
        these keys; the group's own read rules apply to missing keys. */
    static void apply(KsSettings& group, const QVariantMap& values);
};

#endif
