#ifndef KSZEVSETTINGS_H
#define KSZEVSETTINGS_H

#include "KsSettings.h"
#include "rivurevo211_export.h"

class QSettings;

/*! The record of KsZevSettings, stored below "/zev". */
class RIVUREVO211_EXPORT KsZevSettingsData
{
public:
    KsZevSettingsData();
    KsZevSettingsData(const KsZevSettingsData& other);
    KsZevSettingsData& operator=(const KsZevSettingsData& other);
    virtual ~KsZevSettingsData();

    void read(QSettings& settings);
    void write(QSettings& settings) const;
};

class RIVUREVO211_EXPORT KsZevSettings : public KsSettings
{
    Q_OBJECT
public:
    KsZevSettings();
    KsZevSettings(const KsZevSettings& other);
    ~KsZevSettings() override;
    KsZevSettings& operator=(const KsZevSettings& other);

    void read(QSettings& settings) override;
    void write(QSettings& settings) const override;

private:
    KsZevSettingsData* m_data;
};

#endif
