#include "KsSettingsSnapshot.h"

#include "KsSettings.h"
#include "KsStoreLocation_p.h"

#include <QSettings>

#include <memory>

namespace {
// A QSettings that keeps everything in memory, with the types the values were
// set with; syncing it writes nothing, and takes no lock file.
QSettings* memoryStore()
{
    return new QSettings(KsStoreLocation::memoryFile(), QSettings::IniFormat);
}
} // namespace

QVariantMap KsSettingsSnapshot::take(const KsSettings& group)
{
    const std::unique_ptr<QSettings> store(memoryStore());
    group.write(*store);
    QVariantMap values;
    for (const QString& key : store->allKeys())
        values.insert(key, store->value(key));
    return values;
}

void KsSettingsSnapshot::apply(KsSettings& group, const QVariantMap& values)
{
    const std::unique_ptr<QSettings> store(memoryStore());
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        store->setValue(it.key(), it.value());
    group.read(*store);
}
