#ifndef KSGENERALSETTINGS_H
#define KSGENERALSETTINGS_H

#include "KsSettings.h"
#include "rivurevo211_export.h"

class QSettings;

/*! The record of KsGeneralSettings, stored below "/general". */
class RIVUREVO211_EXPORT KsGeneralSettingsData
{
public:
    KsGeneralSettingsData();
    KsGeneralSettingsData(const KsGeneralSettingsData& other);
    KsGeneralSettingsData& operator=(const KsGeneralSettingsData& other);
    virtual ~KsGeneralSettingsData();

    void read(QSettings& settings);
    void write(QSettings& settings) const;

    static const char* const s_program_name;
};

class RIVUREVO211_EXPORT KsGeneralSettings : public KsSettings
{
    Q_OBJECT
public:
    KsGeneralSettings();
    KsGeneralSettings(const KsGeneralSettings& other);
    ~KsGeneralSettings() override;
    KsGeneralSettings& operator=(const KsGeneralSettings& other);

    void read(QSettings& settings) override;
    void write(QSettings& settings) const override;

private:
    KsGeneralSettingsData* m_data;
};

#endif
