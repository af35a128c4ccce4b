/*
 * Describes the stored regional preferences as compile-time constants: the path below "i18n", the
 * value type, the default and, for enumerated values, the choices with their names.
 * KsI18nSettings.cpp takes its paths from these rows for both loading and saving, so the two
 * directions cannot drift apart. Rows that define a custom unit or format refer to the type row
 * they depend on, which is therefore declared before them. At the end the rows are gathered into
 * one table under the group name.
 */
#ifndef KSI18NKEYS_P_H
#define KSI18NKEYS_P_H

#include "KsSettingKey_p.h"

#include <KsDateFormat.h>
#include <KsTimeFormat.h>
#include <KsUnit.h>

// The keys of KsI18nSettings, below "i18n". Not installed.
namespace KsI18nKeys {
// The choice tables list the custom entry as KsCustomType, while the loading code compares with
// the Custom value of each class. If these numbers differed, a custom type would be described
// under one number and loaded under another.
static_assert(KsUnit::Custom == KsCustomType && KsDateFormat::Custom == KsCustomType
                  && KsTimeFormat::Custom == KsCustomType,
              "the custom unit and formats are stored as KsCustomType");

// Builds a temporary unit of the given type and asks it for its name, so the names are not
// repeated in kUnits.
inline QString unitTypeName(int type)
{
    return KsUnit(KsUnit::Type(type)).getName();
}
// A predefined date format is named by its own format text.
inline QString dateFormatName(int type)
{
    return KsDateFormat::predefinedFormat(KsDateFormat::Type(type));
}
inline QString timeFormatName(int type)
{
    return KsTimeFormat::predefinedFormat(KsTimeFormat::Type(type));
}

// Entries with a null name carry no text of their own; the unitType row passes unitTypeName beside
// this table, which can derive one from the type number.
inline constexpr KsKeyChoice kUnits[] = {{KsUnit::Millimetre, nullptr}, {KsUnit::Centimetre, nullptr},
                                  {KsUnit::Inch, nullptr},       {KsUnit::Point, nullptr},
                                  {KsUnit::Pica, nullptr},       {KsCustomType, "custom"}};
inline constexpr KsKeyChoice kDateFormats[] = {{KsDateFormat::Iso, nullptr},        {KsDateFormat::DayMonthYear, nullptr},
                                        {KsDateFormat::DaySlash, nullptr},   {KsDateFormat::MonthSlash, nullptr},
                                        {KsDateFormat::LongDate, nullptr},   {KsCustomType, "custom"}};
inline constexpr KsKeyChoice kTimeFormats[] = {{KsTimeFormat::HourMinute, nullptr},
                                        {KsTimeFormat::HourMinuteSecond, nullptr},
                                        {KsTimeFormat::HourMinuteAmPm, nullptr},
                                        {KsTimeFormat::HourMinuteSecondAmPm, nullptr},
                                        {KsCustomType, "custom"}};

// The maximum and the increment are counted in the custom unit itself, not in a fixed length such
// as millimetres.
inline constexpr const char* kCustomUnit = "the custom unit";

// Two paths are needed because the kind of value differs: "language2" holds locale text such as
// "en_US", the older "language" a type number.
inline constexpr KsSettingKey language = KsSettingKey::text("i18n/language2", KsKeyDefault::of("en_US"))
                                      .namedLanguages()
                                      .alsoReadFrom("i18n/language");
// Loading does not use this default: when the key is absent, readUnit() keeps the type already
// held.
inline constexpr KsSettingKey unitType =
    KsSettingKey::integer("i18n/unit/type", KsKeyDefault::of(KsUnit::Millimetre)).named(kUnits, true, unitTypeName);
// The default varies because readUnit() falls back on the name of the unit held at that moment;
// the factor, maximum, increment and precision below work alike.
inline constexpr KsSettingKey customUnitName =
    KsSettingKey::text("i18n/unit/name", KsKeyDefault::varies()).onlyWithCustom(unitType);
inline constexpr KsSettingKey unitFactor =
    KsSettingKey::real("i18n/unit/factor", KsKeyDefault::varies()).onlyWithCustom(unitType);
inline constexpr KsSettingKey unitMaximum =
    KsSettingKey::real("i18n/unit/maximum", KsKeyDefault::varies()).inUnit(kCustomUnit).onlyWithCustom(unitType);
inline constexpr KsSettingKey unitIncrement =
    KsSettingKey::real("i18n/unit/increment", KsKeyDefault::varies()).inUnit(kCustomUnit).onlyWithCustom(unitType);
inline constexpr KsSettingKey unitPrecision = KsSettingKey::integer("i18n/unit/precision", KsKeyDefault::varies())
                                           .within(0, KsUnit::MaxPrecision)
                                           .onlyWithCustom(unitType);
// Stored as one QChar, matching toChar() in readDoubleFormat(). The five characters of this block
// depend on each other there, since one may be refused while another is still in place.
inline constexpr KsSettingKey decimalPoint =
    KsSettingKey::make("i18n/double_format/decimal", QMetaType::QChar, KsKeyDefault::of("."));
inline constexpr KsSettingKey exponential =
    KsSettingKey::make("i18n/double_format/exponential", QMetaType::QChar, KsKeyDefault::of("e"));
inline constexpr KsSettingKey minusSign =
    KsSettingKey::make("i18n/double_format/minus", QMetaType::QChar, KsKeyDefault::of("-"));
inline constexpr KsSettingKey plusSign =
    KsSettingKey::make("i18n/double_format/plus", QMetaType::QChar, KsKeyDefault::of("+"));
inline constexpr KsSettingKey thousandSeparator =
    KsSettingKey::make("i18n/double_format/thousand", QMetaType::QChar, KsKeyDefault::of(","));
inline constexpr KsSettingKey dateFormatType = KsSettingKey::integer("i18n/date_format/type", KsKeyDefault::of(KsDateFormat::Iso))
                                            .named(kDateFormats, true, dateFormatName);
inline constexpr KsSettingKey dateFormat =
    KsSettingKey::text("i18n/date_format/format", KsKeyDefault::varies()).onlyWithCustom(dateFormatType);
inline constexpr KsSettingKey timeFormatType =
    KsSettingKey::integer("i18n/time_format/type", KsKeyDefault::of(KsTimeFormat::HourMinute))
        .named(kTimeFormats, true, timeFormatName);
inline constexpr KsSettingKey timeFormat =
    KsSettingKey::text("i18n/time_format/format", KsKeyDefault::varies()).onlyWithCustom(timeFormatType);
inline constexpr KsSettingKey spellLanguage = KsSettingKey::text("i18n/spell_settings/language2", KsKeyDefault::of("en_US"))
                                           .namedLanguages()
                                           .alsoReadFrom("i18n/spell_settings/language");
// The one default here that KsI18nSettings.cpp takes from its row: the record's constructor starts
// with it.
inline constexpr KsSettingKey spellCheckOn = KsSettingKey::boolean("i18n/spell_settings/is_spell_check_on", true);

// A new row has to be listed here as well as declared, because kTable reaches only the rows in
// this array.
inline constexpr const KsSettingKey* const kRows[] = {
    &language,     &unitType,     &customUnitName,         &unitFactor,     &unitMaximum,
    &unitIncrement, &unitPrecision, &decimalPoint,     &exponential,    &minusSign,
    &plusSign,     &thousandSeparator, &dateFormatType, &dateFormat,    &timeFormatType,
    &timeFormat,   &spellLanguage, &spellCheckOn};
// Stops the build when a listed path lies outside the group, for example after a mistyped prefix.
static_assert(KsSettingKeyCheck::allBelow(kRows, "i18n"), "a row outside the group");
inline constexpr KsKeyTable kTable{"i18n", kRows, sizeof(kRows) / sizeof(kRows[0])};
} // namespace KsI18nKeys

#endif
