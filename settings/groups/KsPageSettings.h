#ifndef KSPAGESETTINGS_H
#define KSPAGESETTINGS_H

#include "KsSettings.h"
#include "rivurevo211_export.h"

class QSettings;

/*! The record of KsPageSettings, stored below "/page". */
class RIVUREVO211_EXPORT KsPageSettingsData
{
public:
    KsPageSettingsData();
    KsPageSettingsData(const KsPageSettingsData& other);
    KsPageSettingsData& operator=(const KsPageSettingsData& other);
    virtual ~KsPageSettingsData();

    void read(QSettings& settings);
    void write(QSettings& settings) const;
};

class RIVUREVO211_EXPORT KsPageSettings : public KsSettings
{
    Q_OBJECT
public:
    KsPageSettings();
    KsPageSettings(const KsPageSettings& other);
    ~KsPageSettings() override;
    KsPageSettings& operator=(const KsPageSettings& other);

    void read(QSettings& settings) override;
    void write(QSettings& settings) const override;

private:
    KsPageSettingsData* m_data;
};

#endif
