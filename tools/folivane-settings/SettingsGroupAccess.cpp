#include "SettingsGroupAccess.h"

#include <KsSettingsManager.h>
#include <KsSettingsSnapshot.h>

namespace {
template <class Group>
class Access : public SettingsGroupAccess
{
public:
    using Getter = const Group& (KsSettingsManager::*)() const;
    using Setter = void (KsSettingsManager::*)(const Group&);

    Access(KsSettingsManager& manager, const char* name, Getter get, Setter set)
        : m_manager(manager)
        , m_name(QString::fromLatin1(name))
        , m_get(get)
        , m_set(set)
    {
    }

    QString name() const override { return m_name; }

    std::unique_ptr<KsSettings> copyCurrent() const override
    {
        return std::make_unique<Group>((m_manager.*m_get)());
    }

    std::unique_ptr<KsSettings> makeDefaults() const override
    {
        auto group = std::make_unique<Group>();
        KsSettingsSnapshot::apply(*group, QVariantMap());
        return group;
    }

    void commit(const KsSettings& group) const override
    {
        (m_manager.*m_set)(static_cast<const Group&>(group));
    }

private:
    KsSettingsManager& m_manager;
    QString m_name;
    Getter m_get;
    Setter m_set;
};

template <class Group>
std::unique_ptr<SettingsGroupAccess> access(KsSettingsManager& m, const char* name,
                                            typename Access<Group>::Getter get,
                                            typename Access<Group>::Setter set)
{
    return std::make_unique<Access<Group>>(m, name, get, set);
}
} // namespace

std::vector<std::unique_ptr<SettingsGroupAccess>> SettingsGroupAccess::all(KsSettingsManager& m)
{
    std::vector<std::unique_ptr<SettingsGroupAccess>> groups;
    groups.push_back(access<KsGeneralSettings>(m, "general", &KsSettingsManager::getGeneralSettings,
                                               &KsSettingsManager::setGeneralSettings));
    groups.push_back(access<KsI18nSettings>(m, "i18n", &KsSettingsManager::getI18nSettings,
                                            &KsSettingsManager::setI18nSettings));
    groups.push_back(access<KsPageSettings>(m, "page", &KsSettingsManager::getPageSettings,
                                            &KsSettingsManager::setPageSettings));
    groups.push_back(access<KsUiSettings>(m, "ui", &KsSettingsManager::getUiSettings,
                                          &KsSettingsManager::setUiSettings));
    groups.push_back(access<KsZevSettings>(m, "zev", &KsSettingsManager::getZevSettings,
                                           &KsSettingsManager::setZevSettings));
    return groups;
}
