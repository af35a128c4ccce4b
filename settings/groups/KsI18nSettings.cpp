/*
 * Loads and saves the record of regional preferences part by part, using the paths in KsI18nKeys.
 * Most values are read with the one currently held as the fallback, so an absent key leaves the
 * setting as it was; the two languages instead return to the default language. The definition of a
 * custom unit, date format or time format is read and written only while its type is custom. The
 * number characters need a second attempt as a set, because they restrict one another.
 */
#include "KsI18nSettings.h"

#include "KsI18nKeys_p.h"
#include "KsSettingsGroup_p.h"

#include <QSettings>

namespace {
namespace Key = KsI18nKeys;

// The locale text of \a row wins whenever present; the number of its older key
// counts only in its absence. With neither the result is the default
// language, whatever was held before.
CvLanguage readLanguageKeys(QSettings& settings, const KsSettingKey& row)
{
    // An absent key yields a null string. The test is for null and not for empty, so a present
    // text that is merely empty would still count as the locale.
    const QString locale = settings.value(row.key(), QVariant()).toString();
    if (!locale.isNull())
        return CvLanguage(locale);
    // Here -1 stands for an absent key and is never cast to a type. A stored 3 gives the language
    // of type 3; a value that is not a number converts to 0 and is taken as type 0.
    const int type = settings.value(QLatin1String(row.legacyPath), -1).toInt();
    return type == -1 ? CvLanguage() : CvLanguage(CvLanguage::Type(type));
}

// Serves both KsDateFormat and KsTimeFormat, which offer the same Type, Custom, setType(),
// setCustom() and getFormat().
template <class Format>
void readFormat(QSettings& settings, const KsSettingKey& typeRow, const KsSettingKey& formatRow,
                Format& format)
{
    format.setType(typename Format::Type(settings.value(typeRow.key(), int(format.getType())).toInt()));
    // Asks the format for its type after setType() instead of testing the number read, so what the
    // format accepted decides whether a definition is loaded. If the definition is absent, the
    // fallback is the text the format reports at this point.
    if (format.getType() == Format::Custom)
        format.setCustom(settings.value(formatRow.key(), format.getFormat()).toString());
}

// Counterpart of readFormat(): a predefined type is fully described by its number, so the text is
// saved for a custom one only.
template <class Format>
void writeFormat(QSettings& settings, const KsSettingKey& typeRow, const KsSettingKey& formatRow,
                 const Format& format)
{
    settings.setValue(typeRow.key(), int(format.getType()));
    if (format.getType() == Format::Custom)
        settings.setValue(formatRow.key(), format.getFormat());
}
} // namespace

// The switch is the only member without a constructor of its own, so it would be indeterminate if
// not set here.
KsI18nSettingsData::KsI18nSettingsData()
    : m_spellCheckOn(Key::spellCheckOn.defaultBool())
{
}
KsI18nSettingsData::KsI18nSettingsData(const KsI18nSettingsData&) = default;
KsI18nSettingsData& KsI18nSettingsData::operator=(const KsI18nSettingsData&) = default;
KsI18nSettingsData::~KsI18nSettingsData() = default;

// The six steps use separate keys and separate members, so none relies on the one before it.
void KsI18nSettingsData::read(QSettings& settings)
{
    readLanguage(settings);
    readUnit(settings);
    readDoubleFormat(settings);
    readDateFormat(settings);
    readTimeFormat(settings);
    readSpellSettings(settings);
}

// Removes no key and does not call sync(), so the moment the values reach permanent storage is
// left to QSettings and the caller.
void KsI18nSettingsData::write(QSettings& settings) const
{
    writeLanguage(settings);
    writeUnit(settings);
    writeDoubleFormat(settings);
    writeDateFormat(settings);
    writeTimeFormat(settings);
    writeSpellSettings(settings);
}

void KsI18nSettingsData::readLanguage(QSettings& settings)
{
    m_language = readLanguageKeys(settings, Key::language);
}

void KsI18nSettingsData::readUnit(QSettings& settings)
{
    // With a custom unit held and no type stored, the fallback is Custom, so the branch below
    // still runs and picks up any definition keys that are present.
    const int type = settings.value(Key::unitType.key(), int(m_unit.getType())).toInt();
    if (type == KsUnit::Custom) {
        // All five values are collected before m_unit is changed, because each fallback is a
        // property of the unit still held. Setting them one by one would mix old and new values.
        const QString name = settings.value(Key::customUnitName.key(), m_unit.getName()).toString();
        const double factor = settings.value(Key::unitFactor.key(), m_unit.getFactor()).toDouble();
        const double maximum = settings.value(Key::unitMaximum.key(), m_unit.getMaximum()).toDouble();
        const double increment = settings.value(Key::unitIncrement.key(), m_unit.getIncrement()).toDouble();
        const int precision = settings.value(Key::unitPrecision.key(), m_unit.getPrecision()).toInt();
        m_unit.setCustom(name, factor, maximum, increment, precision);
    } else {
        m_unit.setType(KsUnit::Type(type));
    }
}

void KsI18nSettingsData::readDoubleFormat(QSettings& settings)
{
    KsDoubleFormat& f = m_doubleFormat;
    // The characters are kept in locals because all five are needed again if any single setter
    // refuses its own.
    const QChar decimal = settings.value(Key::decimalPoint.key(), f.getDecimalPoint()).toChar();
    bool accepted = f.setDecimalPoint(decimal);
    const QChar exponential = settings.value(Key::exponential.key(), f.getExponential()).toChar();
    // The &= does not short-circuit: the setter runs even after an earlier refusal, so each
    // character gets its own attempt.
    accepted &= f.setExponential(exponential);
    const QChar minus = settings.value(Key::minusSign.key(), f.getMinusSign()).toChar();
    accepted &= f.setMinusSign(minus);
    const QChar plus = settings.value(Key::plusSign.key(), f.getPlusSign()).toChar();
    accepted &= f.setPlusSign(plus);
    const QChar thousand = settings.value(Key::thousandSeparator.key(), f.getSeparator()).toChar();
    accepted &= f.setSeparator(thousand);
    // One character at a time, a stored format that swaps characters of the
    // current one (such as ',' for the point and '.' for the separator) is
    // refused key by key; as a whole it may well be valid.
    if (!accepted)
        f.setAll(decimal, exponential, minus, plus, thousand);
}

void KsI18nSettingsData::readDateFormat(QSettings& settings)
{
    readFormat(settings, Key::dateFormatType, Key::dateFormat, m_dateFormat);
}

void KsI18nSettingsData::readTimeFormat(QSettings& settings)
{
    readFormat(settings, Key::timeFormatType, Key::timeFormat, m_timeFormat);
}

void KsI18nSettingsData::readSpellSettings(QSettings& settings)
{
    m_spellCheckOn = settings.value(Key::spellCheckOn.key(), m_spellCheckOn).toBool();
    m_spellLanguage = readLanguageKeys(settings, Key::spellLanguage);
}

void KsI18nSettingsData::writeLanguage(QSettings& settings) const
{
    // The older number key is not updated; on the next load the locale text written here takes
    // precedence over it.
    settings.setValue(Key::language.key(), m_language.getLocale());
}

void KsI18nSettingsData::writeUnit(QSettings& settings) const
{
    // Cast to int so that the store holds a plain number, which readUnit() gets back with toInt().
    settings.setValue(Key::unitType.key(), int(m_unit.getType()));
    if (m_unit.getType() == KsUnit::Custom) {
        settings.setValue(Key::customUnitName.key(), m_unit.getName());
        settings.setValue(Key::unitFactor.key(), m_unit.getFactor());
        settings.setValue(Key::unitMaximum.key(), m_unit.getMaximum());
        settings.setValue(Key::unitIncrement.key(), m_unit.getIncrement());
        settings.setValue(Key::unitPrecision.key(), m_unit.getPrecision());
    }
}

void KsI18nSettingsData::writeDoubleFormat(QSettings& settings) const
{
    settings.setValue(Key::decimalPoint.key(), m_doubleFormat.getDecimalPoint());
    settings.setValue(Key::exponential.key(), m_doubleFormat.getExponential());
    settings.setValue(Key::minusSign.key(), m_doubleFormat.getMinusSign());
    settings.setValue(Key::plusSign.key(), m_doubleFormat.getPlusSign());
    settings.setValue(Key::thousandSeparator.key(), m_doubleFormat.getSeparator());
}

void KsI18nSettingsData::writeDateFormat(QSettings& settings) const
{
    writeFormat(settings, Key::dateFormatType, Key::dateFormat, m_dateFormat);
}

void KsI18nSettingsData::writeTimeFormat(QSettings& settings) const
{
    writeFormat(settings, Key::timeFormatType, Key::timeFormat, m_timeFormat);
}

void KsI18nSettingsData::writeSpellSettings(QSettings& settings) const
{
    settings.setValue(Key::spellLanguage.key(), m_spellLanguage.getLocale());
    settings.setValue(Key::spellCheckOn.key(), m_spellCheckOn);
}

// The macro is given only the two class names, so adding a field to the record means changing its
// read and write steps, not this line.
KS_SETTINGS_GROUP_IMPL(KsI18nSettings, KsI18nSettingsData)
