#include "KsGeneralSettings.h"

#include "KsSettingsGroup_p.h"

#include <QSettings>

const char* const KsGeneralSettingsData::s_program_name = "Corvanta-Folivane";

KsGeneralSettingsData::KsGeneralSettingsData() = default;
KsGeneralSettingsData::KsGeneralSettingsData(const KsGeneralSettingsData&) = default;
KsGeneralSettingsData& KsGeneralSettingsData::operator=(const KsGeneralSettingsData&) = default;
KsGeneralSettingsData::~KsGeneralSettingsData() = default;

void KsGeneralSettingsData::read(QSettings& settings)
{
    settings.beginGroup(QStringLiteral("/general"));
    settings.endGroup();
}

void KsGeneralSettingsData::write(QSettings& settings) const
{
    settings.beginGroup(QStringLiteral("/general"));
    settings.endGroup();
}

KS_SETTINGS_GROUP_IMPL(KsGeneralSettings, KsGeneralSettingsData)
