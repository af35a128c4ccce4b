#include "KsUiSettings.h"

#include "KsSettingsGroup_p.h"

#include <QSettings>

KsUiSettingsData::KsUiSettingsData() = default;
KsUiSettingsData::KsUiSettingsData(const KsUiSettingsData&) = default;
KsUiSettingsData& KsUiSettingsData::operator=(const KsUiSettingsData&) = default;
KsUiSettingsData::~KsUiSettingsData() = default;

void KsUiSettingsData::read(QSettings& settings)
{
    settings.beginGroup(QStringLiteral("/ui"));
    settings.endGroup();
}

void KsUiSettingsData::write(QSettings& settings) const
{
    settings.beginGroup(QStringLiteral("/ui"));
    settings.endGroup();
}

KS_SETTINGS_GROUP_IMPL(KsUiSettings, KsUiSettingsData)
