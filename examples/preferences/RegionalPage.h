#ifndef REGIONALPAGE_H
#define REGIONALPAGE_H

#include "PreferencesPage.h"

#include <KsI18nSettings.h>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

/*! Language, measurement unit, number format characters, date and time
    formats, spell language and the spell-check switch. */
class RegionalPage : public PreferencesPage
{
    Q_OBJECT
public:
    explicit RegionalPage(KsSettingsManager& manager, QWidget* parent = nullptr);

    bool isModified() const override;
    void apply() override;

protected:
    void load() override;

private:
    void updateLanguage();
    void updateUnit();
    void updateNumberFormat();
    void updateDateFormat();
    void updateTimeFormat();
    void updateSpellCheck();
    void showNumberSample();

    KsI18nSettings m_settings;
    // A custom unit cannot be defined here, only kept: it is offered while the
    // manager's unit is one.
    KsUnit m_customUnit;
    QComboBox* m_language;
    QComboBox* m_unit;
    QLineEdit* m_numberChars[5];
    QLabel* m_numberSample;
    QLabel* m_numberMessage;
    QComboBox* m_dateType;
    QLineEdit* m_dateFormat;
    QLabel* m_dateSample;
    QLabel* m_dateMessage;
    QComboBox* m_timeType;
    QLineEdit* m_timeFormat;
    QLabel* m_timeSample;
    QLabel* m_timeMessage;
    QCheckBox* m_spellCheck;
    QComboBox* m_spellLanguage;
};

#endif
