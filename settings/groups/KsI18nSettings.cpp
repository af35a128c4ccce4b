#include "KsI18nSettings.h"

#include "KsGroupScope_p.h"
#include "KsSettingsGroup_p.h"

#include <QSettings>

namespace {
// Stored keys below "/i18n". "/type" and "/format" are used in each of the
// unit and date and time format groups.
const QLatin1String kGroup("/i18n");
const QLatin1String kLanguageKey("/language2");
const QLatin1String kLegacyLanguageKey("/language"); // read as a fallback, never written
const QLatin1String kUnitGroup("/unit");
const QLatin1String kTypeKey("/type");
const QLatin1String kNameKey("/name");
const QLatin1String kFactorKey("/factor");
const QLatin1String kMaximumKey("/maximum");
const QLatin1String kIncrementKey("/increment");
const QLatin1String kPrecisionKey("/precision");
const QLatin1String kDoubleFormatGroup("/double_format");
const QLatin1String kDecimalKey("/decimal");
const QLatin1String kExponentialKey("/exponential");
const QLatin1String kMinusKey("/minus");
const QLatin1String kPlusKey("/plus");
const QLatin1String kThousandKey("/thousand");
const QLatin1String kDateFormatGroup("/date_format");
const QLatin1String kTimeFormatGroup("/time_format");
const QLatin1String kFormatKey("/format");
const QLatin1String kSpellGroup("/spell_settings");
const QLatin1String kSpellCheckOnKey("/is_spell_check_on");

// "/language2" holds the locale text and wins whenever present; the older
// "/language" number counts only in its absence. With neither the result is the
// default language, whatever was held before.
CvLanguage readLanguageKeys(QSettings& settings)
{
    const QString locale = settings.value(kLanguageKey, QVariant()).toString();
    if (!locale.isNull())
        return CvLanguage(locale);
    const int type = settings.value(kLegacyLanguageKey, -1).toInt();
    return type == -1 ? CvLanguage() : CvLanguage(CvLanguage::Type(type));
}

template <class Format>
void readFormat(QSettings& settings, QLatin1String group, Format& format)
{
    const KsGroupScope scope(settings, group);
    format.setType(typename Format::Type(settings.value(kTypeKey, int(format.getType())).toInt()));
    if (format.getType() == Format::Custom)
        format.setCustom(settings.value(kFormatKey, format.getFormat()).toString());
}

template <class Format>
void writeFormat(QSettings& settings, QLatin1String group, const Format& format)
{
    const KsGroupScope scope(settings, group);
    settings.setValue(kTypeKey, int(format.getType()));
    if (format.getType() == Format::Custom)
        settings.setValue(kFormatKey, format.getFormat());
}
} // namespace

KsI18nSettingsData::KsI18nSettingsData() = default;
KsI18nSettingsData::KsI18nSettingsData(const KsI18nSettingsData&) = default;
KsI18nSettingsData& KsI18nSettingsData::operator=(const KsI18nSettingsData&) = default;
KsI18nSettingsData::~KsI18nSettingsData() = default;

void KsI18nSettingsData::read(QSettings& settings)
{
    const KsGroupScope scope(settings, kGroup);
    readLanguage(settings);
    readUnit(settings);
    readDoubleFormat(settings);
    readDateFormat(settings);
    readTimeFormat(settings);
    readSpellSettings(settings);
}

void KsI18nSettingsData::write(QSettings& settings) const
{
    const KsGroupScope scope(settings, kGroup);
    writeLanguage(settings);
    writeUnit(settings);
    writeDoubleFormat(settings);
    writeDateFormat(settings);
    writeTimeFormat(settings);
    writeSpellSettings(settings);
}

void KsI18nSettingsData::readLanguage(QSettings& settings)
{
    m_language = readLanguageKeys(settings);
}

void KsI18nSettingsData::readUnit(QSettings& settings)
{
    const KsGroupScope scope(settings, kUnitGroup);
    const int type = settings.value(kTypeKey, int(m_unit.getType())).toInt();
    if (type == KsUnit::Custom) {
        const QString name = settings.value(kNameKey, m_unit.getName()).toString();
        const double factor = settings.value(kFactorKey, m_unit.getFactor()).toDouble();
        const double maximum = settings.value(kMaximumKey, m_unit.getMaximum()).toDouble();
        const double increment = settings.value(kIncrementKey, m_unit.getIncrement()).toDouble();
        const int precision = settings.value(kPrecisionKey, m_unit.getPrecision()).toInt();
        m_unit.setCustom(name, factor, maximum, increment, precision);
    } else {
        m_unit.setType(KsUnit::Type(type));
    }
}

void KsI18nSettingsData::readDoubleFormat(QSettings& settings)
{
    const KsGroupScope scope(settings, kDoubleFormatGroup);
    KsDoubleFormat& f = m_doubleFormat;
    const QChar decimal = settings.value(kDecimalKey, f.getDecimalPoint()).toChar();
    bool accepted = f.setDecimalPoint(decimal);
    const QChar exponential = settings.value(kExponentialKey, f.getExponential()).toChar();
    accepted &= f.setExponential(exponential);
    const QChar minus = settings.value(kMinusKey, f.getMinusSign()).toChar();
    accepted &= f.setMinusSign(minus);
    const QChar plus = settings.value(kPlusKey, f.getPlusSign()).toChar();
    accepted &= f.setPlusSign(plus);
    const QChar thousand = settings.value(kThousandKey, f.getSeparator()).toChar();
    accepted &= f.setSeparator(thousand);
    // One character at a time, a stored format that swaps characters of the
    // current one (such as ',' for the point and '.' for the separator) is
    // refused key by key; as a whole it may well be valid.
    if (!accepted)
        f.setAll(decimal, exponential, minus, plus, thousand);
}

void KsI18nSettingsData::readDateFormat(QSettings& settings)
{
    readFormat(settings, kDateFormatGroup, m_dateFormat);
}

void KsI18nSettingsData::readTimeFormat(QSettings& settings)
{
    readFormat(settings, kTimeFormatGroup, m_timeFormat);
}

void KsI18nSettingsData::readSpellSettings(QSettings& settings)
{
    const KsGroupScope scope(settings, kSpellGroup);
    m_spellCheckOn = settings.value(kSpellCheckOnKey, m_spellCheckOn).toBool();
    m_spellLanguage = readLanguageKeys(settings);
}

void KsI18nSettingsData::writeLanguage(QSettings& settings) const
{
    settings.setValue(kLanguageKey, m_language.getLocale());
}

void KsI18nSettingsData::writeUnit(QSettings& settings) const
{
    const KsGroupScope scope(settings, kUnitGroup);
    settings.setValue(kTypeKey, int(m_unit.getType()));
    if (m_unit.getType() == KsUnit::Custom) {
        settings.setValue(kNameKey, m_unit.getName());
        settings.setValue(kFactorKey, m_unit.getFactor());
        settings.setValue(kMaximumKey, m_unit.getMaximum());
        settings.setValue(kIncrementKey, m_unit.getIncrement());
        settings.setValue(kPrecisionKey, m_unit.getPrecision());
    }
}

void KsI18nSettingsData::writeDoubleFormat(QSettings& settings) const
{
    const KsGroupScope scope(settings, kDoubleFormatGroup);
    settings.setValue(kDecimalKey, m_doubleFormat.getDecimalPoint());
    settings.setValue(kExponentialKey, m_doubleFormat.getExponential());
    settings.setValue(kMinusKey, m_doubleFormat.getMinusSign());
    settings.setValue(kPlusKey, m_doubleFormat.getPlusSign());
    settings.setValue(kThousandKey, m_doubleFormat.getSeparator());
}

void KsI18nSettingsData::writeDateFormat(QSettings& settings) const
{
    writeFormat(settings, kDateFormatGroup, m_dateFormat);
}

void KsI18nSettingsData::writeTimeFormat(QSettings& settings) const
{
    writeFormat(settings, kTimeFormatGroup, m_timeFormat);
}

void KsI18nSettingsData::writeSpellSettings(QSettings& settings) const
{
    const KsGroupScope scope(settings, kSpellGroup);
    settings.setValue(kLanguageKey, m_spellLanguage.getLocale());
    settings.setValue(kSpellCheckOnKey, m_spellCheckOn);
}

KS_SETTINGS_GROUP_IMPL(KsI18nSettings, KsI18nSettingsData)
