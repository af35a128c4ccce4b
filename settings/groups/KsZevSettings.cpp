#include "KsZevSettings.h"

#include "KsSettingsGroup_p.h"

#include <QSettings>

KsZevSettingsData::KsZevSettingsData() = default;
KsZevSettingsData::KsZevSettingsData(const KsZevSettingsData&) = default;
KsZevSettingsData& KsZevSettingsData::operator=(const KsZevSettingsData&) = default;
KsZevSettingsData::~KsZevSettingsData() = default;

void KsZevSettingsData::read(QSettings& settings)
{
    settings.beginGroup(QStringLiteral("/zev"));
    settings.endGroup();
}

void KsZevSettingsData::write(QSettings& settings) const
{
    settings.beginGroup(QStringLiteral("/zev"));
    settings.endGroup();
}

KS_SETTINGS_GROUP_IMPL(KsZevSettings, KsZevSettingsData)
