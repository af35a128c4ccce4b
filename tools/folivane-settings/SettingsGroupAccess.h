#ifndef SETTINGSGROUPACCESS_H
#define SETTINGSGROUPACCESS_H

#include <QString>
#include <QVariantMap>

#include <memory>
#include <vector>

class KsSettings;
class KsSettingsManager;

/*! One settings group as the tool sees it: the manager's group, copies of it to
    edit, and the setter that hands an edited copy back. */
class SettingsGroupAccess
{
public:
    virtual ~SettingsGroupAccess() = default;

    /*! The name of the group's sub-group, which starts each of its key paths. */
    virtual QString name() const = 0;
    /*! A copy of the manager's group. */
    virtual std::unique_ptr<KsSettings> copyCurrent() const = 0;
    /*! A group holding what reading an empty store gives. */
    virtual std::unique_ptr<KsSettings> makeDefaults() const = 0;
    /*! Hands \a group (made by this access) to the manager's setter, which writes
        the store and emits the change signal. */
    virtual void commit(const KsSettings& group) const = 0;

    /*! All five groups of \a manager, in the order general, i18n, page, ui, zev. */
    static std::vector<std::unique_ptr<SettingsGroupAccess>> all(KsSettingsManager& manager);
};

#endif
