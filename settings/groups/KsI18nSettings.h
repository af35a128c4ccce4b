#ifndef KSI18NSETTINGS_H
#define KSI18NSETTINGS_H

#include "KsSettings.h"
#include "rivurevo211_export.h"

#include <CvLanguage.h>
#include <KsDateFormat.h>
#include <KsDoubleFormat.h>
#include <KsTimeFormat.h>
#include <KsUnit.h>

class QSettings;

/*! The record of KsI18nSettings, stored below "/i18n". Deliberately not
    polymorphic: it is only ever deleted through its own type. A custom unit or
    date or time format (type 10000) is stored with its definition; a stale
    definition stays in the store and is ignored while the type is not custom. */
class RIVUREVO211_EXPORT KsI18nSettingsData
{
public:
    KsI18nSettingsData();
    KsI18nSettingsData(const KsI18nSettingsData& other);
    KsI18nSettingsData& operator=(const KsI18nSettingsData& other);
    ~KsI18nSettingsData();

    void read(QSettings& settings);
    void write(QSettings& settings) const;

    CvLanguage m_language;
    KsUnit m_unit;
    KsDoubleFormat m_doubleFormat;
    KsDateFormat m_dateFormat;
    KsTimeFormat m_timeFormat;
    CvLanguage m_spellLanguage;
    bool m_spellCheckOn = true;

private:
    void readLanguage(QSettings& settings);
    void readUnit(QSettings& settings);
    void readDoubleFormat(QSettings& settings);
    void readDateFormat(QSettings& settings);
    void readTimeFormat(QSettings& settings);
    void readSpellSettings(QSettings& settings);
    void writeLanguage(QSettings& settings) const;
    void writeUnit(QSettings& settings) const;
    void writeDoubleFormat(QSettings& settings) const;
    void writeDateFormat(QSettings& settings) const;
    void writeTimeFormat(QSettings& settings) const;
    void writeSpellSettings(QSettings& settings) const;
};

/*! The regional preferences: language, measurement unit, number, date and time
    formats, spell language and spell-check switch. */
class RIVUREVO211_EXPORT KsI18nSettings : public KsSettings
{
    Q_OBJECT
    KS_TR_UTF8_FUNCTIONS
public:
    KsI18nSettings();
    KsI18nSettings(const KsI18nSettings& other);
    ~KsI18nSettings() override;
    KsI18nSettings& operator=(const KsI18nSettings& other);

    void read(QSettings& settings) override;
    void write(QSettings& settings) const override;

    const CvLanguage& getLanguage() const { return m_data->m_language; }
    void setLanguage(const CvLanguage& language) { m_data->m_language = language; }
    const KsUnit& getUnit() const { return m_data->m_unit; }
    void setUnit(const KsUnit& unit) { m_data->m_unit = unit; }
    const KsDoubleFormat& getDoubleFormat() const { return m_data->m_doubleFormat; }
    void setDoubleFormat(const KsDoubleFormat& format) { m_data->m_doubleFormat = format; }
    const KsDateFormat& getDateFormat() const { return m_data->m_dateFormat; }
    void setDateFormat(const KsDateFormat& format) { m_data->m_dateFormat = format; }
    const KsTimeFormat& getTimeFormat() const { return m_data->m_timeFormat; }
    void setTimeFormat(const KsTimeFormat& format) { m_data->m_timeFormat = format; }
    const CvLanguage& getSpellLanguage() const { return m_data->m_spellLanguage; }
    void setSpellLanguage(const CvLanguage& language) { m_data->m_spellLanguage = language; }
    bool isSpellCheckOn() const { return m_data->m_spellCheckOn; }
    void setSpellCheckOn(bool on) { m_data->m_spellCheckOn = on; }

private:
    KsI18nSettingsData* m_data;
};

#endif
