/*
 * Both directions pass through a QSettings store local to the call, so the group's own write and
 * read code decides the keys.
 */
#include "KsSettingsSnapshot.h"

#include "KsMemoryStore_p.h"
#include "KsSettings.h"

#include <QSettings>

QVariantMap KsSettingsSnapshot::take(const KsSettings& group)
{
    const KsMemoryStore memory;
    QSettings& store = memory.settings();
    group.write(store);
    QVariantMap values;
    for (const QString& key : store.allKeys())
        values.insert(key, store.value(key));
    return values;
}

void KsSettingsSnapshot::apply(KsSettings& group, const QVariantMap& values)
{
    const KsMemoryStore memory;
    QSettings& store = memory.settings();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        store.setValue(it.key(), it.value());
    // Runs even for an empty map, when the loop has added nothing.
    group.read(store);
}
