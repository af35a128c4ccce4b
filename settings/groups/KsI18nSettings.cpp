#include "KsI18nSettings.h"

#include "KsSettingsGroup_p.h"

#include <QSettings>

namespace {
// Stored keys below "/i18n". "/type" and "/format" are used in each of the
// unit and date and time format groups.
const char* const kGroup = "/i18n";
const char* const kLanguage = "/language2";
const char* const kLegacyLanguage = "/language"; // read as a fallback, never written
const char* const kUnitGroup = "/unit";
const char* const kType = "/type";
const char* const kName = "/name";
const char* const kFactor = "/factor";
const char* const kMaximum = "/maximum";
const char* const kIncrement = "/increment";
const char* const kPrecision = "/precision";
const char* const kDoubleFormatGroup = "/double_format";
const char* const kDecimal = "/decimal";
const char* const kExponential = "/exponential";
const char* const kMinus = "/minus";
const char* const kPlus = "/plus";
const char* const kThousand = "/thousand";
const char* const kDateFormatGroup = "/date_format";
const char* const kTimeFormatGroup = "/time_format";
const char* const kFormat = "/format";
const char* const kSpellGroup = "/spell_settings";
const char* const kSpellCheckOn = "/is_spell_check_on";

constexpr int kCustomType = 10000;

QString key(const char* name)
{
    return QLatin1String(name);
}

// "/language2" holds the locale text and wins whenever present; the older
// "/language" number counts only in its absence. With neither the result is the
// default language, whatever was held before.
CvLanguage readLanguageKeys(QSettings& settings)
{
    const QString locale = settings.value(key(kLanguage), QVariant()).toString();
    if (!locale.isNull())
        return CvLanguage(locale);
    const int type = settings.value(key(kLegacyLanguage), -1).toInt();
    return type == -1 ? CvLanguage() : CvLanguage(CvLanguage::Type(type));
}

template <class Format>
void readFormat(QSettings& settings, const char* group, Format& format)
{
    settings.beginGroup(key(group));
    format.setType(typename Format::Type(settings.value(key(kType), int(format.getType())).toInt()));
    if (format.getType() == kCustomType)
        format.setCustom(settings.value(key(kFormat), format.getFormat()).toString());
    settings.endGroup();
}

template <class Format>
void writeFormat(QSettings& settings, const char* group, const Format& format)
{
    settings.beginGroup(key(group));
    settings.setValue(key(kType), int(format.getType()));
    if (format.getType() == kCustomType)
        settings.setValue(key(kFormat), format.getFormat());
    settings.endGroup();
}
} // namespace

KsI18nSettingsData::KsI18nSettingsData() = default;
KsI18nSettingsData::KsI18nSettingsData(const KsI18nSettingsData&) = default;
KsI18nSettingsData& KsI18nSettingsData::operator=(const KsI18nSettingsData&) = default;
KsI18nSettingsData::~KsI18nSettingsData() = default;

void KsI18nSettingsData::read(QSettings& settings)
{
    settings.beginGroup(key(kGroup));
    readLanguage(settings);
    readUnit(settings);
    readDoubleFormat(settings);
    readDateFormat(settings);
    readTimeFormat(settings);
    readSpellSettings(settings);
    settings.endGroup();
}

void KsI18nSettingsData::write(QSettings& settings) const
{
    settings.beginGroup(key(kGroup));
    writeLanguage(settings);
    writeUnit(settings);
    writeDoubleFormat(settings);
    writeDateFormat(settings);
    writeTimeFormat(settings);
    writeSpellSettings(settings);
    settings.endGroup();
}

void KsI18nSettingsData::readLanguage(QSettings& settings)
{
    m_language = readLanguageKeys(settings);
}

void KsI18nSettingsData::readUnit(QSettings& settings)
{
    settings.beginGroup(key(kUnitGroup));
    const int type = settings.value(key(kType), int(m_unit.getType())).toInt();
    if (type == kCustomType) {
        const QString name = settings.value(key(kName), m_unit.getName()).toString();
        const double factor = settings.value(key(kFactor), m_unit.getFactor()).toDouble();
        const double maximum = settings.value(key(kMaximum), m_unit.getMaximum()).toDouble();
        const double increment = settings.value(key(kIncrement), m_unit.getIncrement()).toDouble();
        const int precision = settings.value(key(kPrecision), m_unit.getPrecision()).toInt();
        m_unit.setCustom(name, factor, maximum, increment, precision);
    } else {
        m_unit.setType(KsUnit::Type(type));
    }
    settings.endGroup();
}

void KsI18nSettingsData::readDoubleFormat(QSettings& settings)
{
    settings.beginGroup(key(kDoubleFormatGroup));
    KsDoubleFormat& f = m_doubleFormat;
    const QChar decimal = settings.value(key(kDecimal), f.getDecimalPoint()).toChar();
    bool accepted = f.setDecimalPoint(decimal);
    const QChar exponential = settings.value(key(kExponential), f.getExponential()).toChar();
    accepted &= f.setExponential(exponential);
    const QChar minus = settings.value(key(kMinus), f.getMinusSign()).toChar();
    accepted &= f.setMinusSign(minus);
    const QChar plus = settings.value(key(kPlus), f.getPlusSign()).toChar();
    accepted &= f.setPlusSign(plus);
    const QChar thousand = settings.value(key(kThousand), f.getSeparator()).toChar();
    accepted &= f.setSeparator(thousand);
    // One character at a time, a stored format that swaps characters of the
    // current one (such as ',' for the point and '.' for the separator) is
    // refused key by key; as a whole it may well be valid.
    if (!accepted)
        f.setAll(decimal, exponential, minus, plus, thousand);
    settings.endGroup();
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
    settings.beginGroup(key(kSpellGroup));
    m_spellCheckOn = settings.value(key(kSpellCheckOn), m_spellCheckOn).toBool();
    m_spellLanguage = readLanguageKeys(settings);
    settings.endGroup();
}

void KsI18nSettingsData::writeLanguage(QSettings& settings) const
{
    settings.setValue(key(kLanguage), m_language.getLocale());
}

void KsI18nSettingsData::writeUnit(QSettings& settings) const
{
    settings.beginGroup(key(kUnitGroup));
    settings.setValue(key(kType), int(m_unit.getType()));
    if (m_unit.getType() == kCustomType) {
        settings.setValue(key(kName), m_unit.getName());
        settings.setValue(key(kFactor), m_unit.getFactor());
        settings.setValue(key(kMaximum), m_unit.getMaximum());
        settings.setValue(key(kIncrement), m_unit.getIncrement());
        settings.setValue(key(kPrecision), m_unit.getPrecision());
    }
    settings.endGroup();
}

void KsI18nSettingsData::writeDoubleFormat(QSettings& settings) const
{
    settings.beginGroup(key(kDoubleFormatGroup));
    settings.setValue(key(kDecimal), m_doubleFormat.getDecimalPoint());
    settings.setValue(key(kExponential), m_doubleFormat.getExponential());
    settings.setValue(key(kMinus), m_doubleFormat.getMinusSign());
    settings.setValue(key(kPlus), m_doubleFormat.getPlusSign());
    settings.setValue(key(kThousand), m_doubleFormat.getSeparator());
    settings.endGroup();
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
    settings.beginGroup(key(kSpellGroup));
    settings.setValue(key(kLanguage), m_spellLanguage.getLocale());
    settings.setValue(key(kSpellCheckOn), m_spellCheckOn);
    settings.endGroup();
}

KS_SETTINGS_GROUP_IMPL(KsI18nSettings, KsI18nSettingsData)
