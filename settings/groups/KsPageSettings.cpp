#include "KsPageSettings.h"

#include "KsSettingsGroup_p.h"

#include <QSettings>

KsPageSettingsData::KsPageSettingsData() = default;
KsPageSettingsData::KsPageSettingsData(const KsPageSettingsData&) = default;
KsPageSettingsData& KsPageSettingsData::operator=(const KsPageSettingsData&) = default;
KsPageSettingsData::~KsPageSettingsData() = default;

void KsPageSettingsData::read(QSettings& settings)
{
    settings.beginGroup(QStringLiteral("/page"));
    settings.endGroup();
}

void KsPageSettingsData::write(QSettings& settings) const
{
    settings.beginGroup(QStringLiteral("/page"));
    settings.endGroup();
}

KS_SETTINGS_GROUP_IMPL(KsPageSettings, KsPageSettingsData)
