#include "SettingsGroupAccess.h"

#include <KsSettingsManager.h>
#include <KsSettingsSnapshot.h>

namespace {
template <class Group>
class Access : public SettingsGroupAccess
{
public:
    using Getter = const Group& (KsSettingsManager::*)() const;

    Access(KsSettingsManager& manager, const char* name, Getter get)
        : m_manager(manager)
        , m_name(QString::fromLatin1(name))
        , m_get(get)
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

private:
    KsSettingsManager& m_manager;
    QString m_name;
    Getter m_get;
};

template <class Group>
std::unique_ptr<SettingsGroupAccess> access(KsSettingsManager& m, const char* name,
                                            typename Access<Group>::Getter get)
{
    return std::make_unique<Access<Group>>(m, name, get);
}

// 10000 marks the custom unit, formats and paper, whose definitions are
// written only then; other groups ignore these keys.
const int kCustom = 10000;

const QStringList& customTypeKeys()
{
    static const QStringList keys{QStringLiteral("i18n/unit/type"), QStringLiteral("i18n/date_format/type"),
                                  QStringLiteral("i18n/time_format/type"), QStringLiteral("page/format/type")};
    return keys;
}
} // namespace

std::vector<std::unique_ptr<SettingsGroupAccess>> SettingsGroupAccess::all(KsSettingsManager& m)
{
    std::vector<std::unique_ptr<SettingsGroupAccess>> groups;
    groups.push_back(access<KsGeneralSettings>(m, "general", &KsSettingsManager::getGeneralSettings));
    groups.push_back(access<KsI18nSettings>(m, "i18n", &KsSettingsManager::getI18nSettings));
    groups.push_back(access<KsPageSettings>(m, "page", &KsSettingsManager::getPageSettings));
    groups.push_back(access<KsUiSettings>(m, "ui", &KsSettingsManager::getUiSettings));
    groups.push_back(access<KsZevSettings>(m, "zev", &KsSettingsManager::getZevSettings));
    return groups;
}

std::unique_ptr<KsSettings> SettingsGroupAccess::makeWithEveryKey() const
{
    std::unique_ptr<KsSettings> group = makeDefaults();
    QVariantMap custom;
    for (const QString& type : customTypeKeys())
        custom.insert(type, kCustom);
    KsSettingsSnapshot::apply(*group, custom);
    return group;
}

QString SettingsGroupAccess::customTypeKey(const QString& key) const
{
    for (const QString& type : customTypeKeys()) {
        if (!type.startsWith(name() + QLatin1Char('/')))
            continue;
        std::unique_ptr<KsSettings> group = makeDefaults();
        KsSettingsSnapshot::apply(*group, {{type, kCustom}});
        if (KsSettingsSnapshot::take(*group).contains(key))
            return type;
    }
    return QString();
}

void SettingsGroupAccess::commitAll(KsSettingsManager& m, const std::vector<const KsSettings*>& g)
{
    m.setSettings(static_cast<const KsGeneralSettings&>(*g.at(0)),
                  static_cast<const KsI18nSettings&>(*g.at(1)),
                  static_cast<const KsPageSettings&>(*g.at(2)),
                  static_cast<const KsZevSettings&>(*g.at(4)),
                  static_cast<const KsUiSettings&>(*g.at(3)));
}
