#include "KsI18nSettings.h"

#include "KsSettingsGroup_p.h"

#include <QSettings>

KsI18nSettingsData::KsI18nSettingsData() = default;
KsI18nSettingsData::KsI18nSettingsData(const KsI18nSettingsData&) = default;
KsI18nSettingsData& KsI18nSettingsData::operator=(const KsI18nSettingsData&) = default;
KsI18nSettingsData::~KsI18nSettingsData() = default;

void KsI18nSettingsData::read(QSettings& settings)
{
    settings.beginGroup(QStringLiteral("/i18n"));
    settings.endGroup();
}

void KsI18nSettingsData::write(QSettings& settings) const
{
    settings.beginGroup(QStringLiteral("/i18n"));
    settings.endGroup();
}

KS_SETTINGS_GROUP_IMPL(KsI18nSettings, KsI18nSettingsData)
