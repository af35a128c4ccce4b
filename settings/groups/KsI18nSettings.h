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
    /*! English, millimetres, the default number, date and time formats, spell checking on in
        English. */
    KsI18nSettingsData();
    /*! A copy of \a other. */
    KsI18nSettingsData(const KsI18nSettingsData& other);
    /*! Takes \a other's values. */
    KsI18nSettingsData& operator=(const KsI18nSettingsData& other);
    ~KsI18nSettingsData();

    /*! Loads the record from the "i18n" group below the current group of \a settings. */
    void read(QSettings& settings);
    /*! Saves the record to the "i18n" group below the current group of \a settings. */
    void write(QSettings& settings) const;

    /*! The language of the user interface. */
    CvLanguage m_language;
    /*! The unit lengths are shown in. */
    KsUnit m_unit;
    /*! The characters numbers are written with. */
    KsDoubleFormat m_doubleFormat;
    /*! The format dates are written in. */
    KsDateFormat m_dateFormat;
    /*! The format times are written in. */
    KsTimeFormat m_timeFormat;
    /*! The language text is spell-checked in. */
    CvLanguage m_spellLanguage;
    /*! Whether spell checking is on. */
    bool m_spellCheckOn;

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
    /*! A group holding the default record. */
    KsI18nSettings();
    /*! A group holding a copy of \a other's record. */
    KsI18nSettings(const KsI18nSettings& other);
    ~KsI18nSettings() override;
    /*! Takes a copy of \a other's record. */
    KsI18nSettings& operator=(const KsI18nSettings& other);

    void read(QSettings& settings) override;
    void write(QSettings& settings) const override;

    /*! The language of the user interface. */
    const CvLanguage& getLanguage() const { return m_data->m_language; }
    /*! Sets the language of the user interface. */
    void setLanguage(const CvLanguage& language) { m_data->m_language = language; }
    /*! The unit lengths are shown in. */
    const KsUnit& getUnit() const { return m_data->m_unit; }
    /*! Sets the unit lengths are shown in. */
    void setUnit(const KsUnit& unit) { m_data->m_unit = unit; }
    /*! The characters numbers are written with. */
    const KsDoubleFormat& getDoubleFormat() const { return m_data->m_doubleFormat; }
    /*! Sets the characters numbers are written with. */
    void setDoubleFormat(const KsDoubleFormat& format) { m_data->m_doubleFormat = format; }
    /*! The format dates are written in. */
    const KsDateFormat& getDateFormat() const { return m_data->m_dateFormat; }
    /*! Sets the format dates are written in. */
    void setDateFormat(const KsDateFormat& format) { m_data->m_dateFormat = format; }
    /*! The format times are written in. */
    const KsTimeFormat& getTimeFormat() const { return m_data->m_timeFormat; }
    /*! Sets the format times are written in. */
    void setTimeFormat(const KsTimeFormat& format) { m_data->m_timeFormat = format; }
    /*! The language text is spell-checked in. */
    const CvLanguage& getSpellLanguage() const { return m_data->m_spellLanguage; }
    /*! Sets the language text is spell-checked in. */
    void setSpellLanguage(const CvLanguage& language) { m_data->m_spellLanguage = language; }
    /*! Whether spell checking is on. */
    bool isSpellCheckOn() const { return m_data->m_spellCheckOn; }
    /*! Switches spell checking on or off. */
    void setSpellCheckOn(bool on) { m_data->m_spellCheckOn = on; }

private:
    KsI18nSettingsData* m_data;
};

#endif
