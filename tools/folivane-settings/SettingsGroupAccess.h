#ifndef SETTINGSGROUPACCESS_H
#define SETTINGSGROUPACCESS_H

#include <QString>
#include <QVariantMap>

#include <memory>
#include <vector>

struct KsGroupEntry;
class KsSettings;
class KsSettingsManager;

/*! One settings group as the tool sees it: the manager's group, copies of it to
    edit, and the setter that hands an edited copy back. */
class SettingsGroupAccess
{
public:
    SettingsGroupAccess(KsSettingsManager& manager, const KsGroupEntry& entry);

    /*! The name of the group's sub-group, which starts each of its key paths. */
    QString name() const;
    /*! A copy of the manager's group. */
    std::unique_ptr<KsSettings> copyCurrent() const;
    /*! A group holding what reading an empty store gives. */
    std::unique_ptr<KsSettings> makeDefaults() const;
    /*! The defaults with every custom type chosen (unit, date and time formats,
        paper), so that the group writes every key it can write. */
    std::unique_ptr<KsSettings> makeWithEveryKey() const;
    /*! The type key whose custom value (KsCustomType) makes the group write \a key,
        such as "i18n/unit/type" for "i18n/unit/name"; empty for other keys. */
    QString customTypeKey(const QString& key) const;

    /*! All five groups of \a manager, by name: general, i18n, page, ui, zev. */
    static std::vector<std::unique_ptr<SettingsGroupAccess>> all(KsSettingsManager& manager);
    /*! Hands one group of each kind to the manager at once: one write of the
        store, then the signals of the groups that changed. */
    static void commitAll(KsSettingsManager& manager, const std::vector<const KsSettings*>& groups);

private:
    KsSettingsManager& m_manager;
    const KsGroupEntry& m_entry;
};

#endif
