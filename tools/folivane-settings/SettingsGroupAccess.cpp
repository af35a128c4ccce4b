/*
 * Reaches the settings groups through the registry's table, so that the same code handles each of
 * them without naming its class. An access holds only references to the manager and its table row,
 * so both must outlive it. Edits happen on the copies it gives out, and commitAll takes them back.
 */
#include "SettingsGroupAccess.h"

#include <KsGroupRegistry_p.h>
#include <KsSettingsManager.h>
#include <KsSettingsSnapshot.h>

SettingsGroupAccess::SettingsGroupAccess(KsSettingsManager& manager, const KsGroupEntry& entry)
    : m_manager(manager)
    , m_entry(entry)
{
}

QString SettingsGroupAccess::name() const
{
    return QString::fromLatin1(m_entry.name);
}

std::unique_ptr<KsSettings> SettingsGroupAccess::copyCurrent() const
{
    return m_entry.copy(m_entry.current(m_manager));
}

std::unique_ptr<KsSettings> SettingsGroupAccess::makeDefaults() const
{
    std::unique_ptr<KsSettings> group = m_entry.create();
    KsSettingsSnapshot::apply(*group, QVariantMap());
    return group;
}

std::vector<std::unique_ptr<SettingsGroupAccess>> SettingsGroupAccess::all(KsSettingsManager& m)
{
    std::vector<std::unique_ptr<SettingsGroupAccess>> groups;
    for (const KsGroupEntry* e : KsGroupRegistry::kByName)
        groups.push_back(std::make_unique<SettingsGroupAccess>(m, *e));
    return groups;
}

std::unique_ptr<KsSettings> SettingsGroupAccess::makeWithEveryKey() const
{
    std::unique_ptr<KsSettings> group = makeDefaults();
    QVariantMap custom;
    // Several rows may depend on the same type key; inserting it again changes nothing.
    for (const KsSettingKey* row : m_entry.keys) {
        if (row->customOf)
            custom.insert(KsSettingsSchema::pathOf(*row->customOf), KsCustomType);
    }
    KsSettingsSnapshot::apply(*group, custom);
    return group;
}

QString SettingsGroupAccess::customTypeKey(const QString& key) const
{
    const KsSettingKey* row = KsSettingsSchema::find(key);
    return row && row->customOf ? KsSettingsSchema::pathOf(*row->customOf) : QString();
}

void SettingsGroupAccess::commitAll(KsSettingsManager& m, const std::vector<const KsSettings*>& groups)
{
    KsConstGroupSet set;
    for (const KsSettings* group : groups) {
        // The base pointer does not tell the group's kind, so each row is tried until one takes
        // it; the order of groups is therefore free.
        for (const KsGroupEntry* e : KsGroupRegistry::kByName) {
            if (e->place(set, *group))
                break;
        }
    }
    KsGroupRegistry::commit(m, set);
}
