/*
 * Describes the stored page settings as compile-time constants: paper, orientation, margins and
 * the header and footer switches, with their paths below "page". KsPageSettings.cpp uses the paths
 * for loading and saving but not the defaults, since it falls back on the values already held.
 * Name and size of a custom paper are tied to the paper type row. The rows are finally listed in
 * one table.
 */
#ifndef KSPAGEKEYS_P_H
#define KSPAGEKEYS_P_H

#include "KsSettingKey_p.h"

#include <KsOrientation.h>
#include <KsPaper.h>

// The keys of KsPageSettings, below "page". Not installed.
namespace KsPageKeys {
// Lengths here count tenths of a millimetre: 200 is 20 mm and 50 is 5 mm.
inline constexpr const char* kTenthsMm = "tenths of a millimetre";

// Loading compares the stored number with KsPaper::Custom while kPapers lists KsCustomType, so the
// two have to stay equal.
static_assert(KsPaper::Custom == KsCustomType, "the custom paper is stored as KsCustomType");

inline QString paperName(int type)
{
    return KsPaper(KsPaper::Type(type)).getName();
}

// The null names leave the text to paperName(), which formatType passes along with this table.
inline constexpr KsKeyChoice kPapers[] = {{KsPaper::A3, nullptr},     {KsPaper::A4, nullptr},
                                   {KsPaper::A5, nullptr},     {KsPaper::Letter, nullptr},
                                   {KsPaper::Legal, nullptr},  {KsCustomType, "custom"}};
// Both entries bring their own word, so the orientation row needs no naming function.
inline constexpr KsKeyChoice kOrientations[] = {{KsOrientation::Portrait, "portrait"},
                                         {KsOrientation::Landscape, "landscape"}};

inline constexpr KsSettingKey formatType =
    KsSettingKey::integer("page/format/type", KsKeyDefault::of(KsPaper::A4)).named(kPapers, true, paperName);
inline constexpr KsSettingKey customName =
    KsSettingKey::text("page/format/custom/name", KsKeyDefault::varies()).onlyWithCustom(formatType);
// Width and height are stored together as one QSize; 210 by 297 mm would be 2100 by 2970. The
// lower bound of 1 keeps zero outside the range.
inline constexpr KsSettingKey customSize =
    KsSettingKey::make("page/format/custom/size", QMetaType::QSize, KsKeyDefault::varies())
        .inUnit(kTenthsMm)
        .within(1, KsPaper::MaxExtent)
        .onlyWithCustom(formatType);
inline constexpr KsSettingKey orientation =
    KsSettingKey::integer("page/orientation", KsKeyDefault::of(KsOrientation::Portrait))
        .named(kOrientations, true);
inline constexpr KsSettingKey marginLeft =
    KsSettingKey::real("page/margin/left", KsKeyDefault::of(200)).inUnit(kTenthsMm);
inline constexpr KsSettingKey marginRight =
    KsSettingKey::real("page/margin/right", KsKeyDefault::of(200)).inUnit(kTenthsMm);
// Header, body and footer have separate top and bottom margins. The outermost two, head_top and
// foot_bottom, default to 10 mm and the four between them to 5 mm.
inline constexpr KsSettingKey marginHeaderTop =
    KsSettingKey::real("page/margin/head_top", KsKeyDefault::of(100)).inUnit(kTenthsMm);
inline constexpr KsSettingKey marginHeaderBottom =
    KsSettingKey::real("page/margin/head_bottom", KsKeyDefault::of(50)).inUnit(kTenthsMm);
inline constexpr KsSettingKey marginBodyTop =
    KsSettingKey::real("page/margin/body_top", KsKeyDefault::of(50)).inUnit(kTenthsMm);
inline constexpr KsSettingKey marginBodyBottom =
    KsSettingKey::real("page/margin/body_bottom", KsKeyDefault::of(50)).inUnit(kTenthsMm);
inline constexpr KsSettingKey marginFooterTop =
    KsSettingKey::real("page/margin/foot_top", KsKeyDefault::of(50)).inUnit(kTenthsMm);
inline constexpr KsSettingKey marginFooterBottom =
    KsSettingKey::real("page/margin/foot_bottom", KsKeyDefault::of(100)).inUnit(kTenthsMm);
// The switches are independent of the margins, which are saved even while the header or footer is
// off.
inline constexpr KsSettingKey headerOn = KsSettingKey::boolean("page/is_header_on", true);
inline constexpr KsSettingKey footerOn = KsSettingKey::boolean("page/is_footer_on", true);

// Only rows listed here are covered by the group check and by kTable, whose count follows the
// array size.
inline constexpr const KsSettingKey* const kRows[] = {
    &formatType,    &customName,         &customSize,       &orientation,
    &marginLeft,    &marginRight,        &marginHeaderTop,  &marginHeaderBottom,
    &marginBodyTop, &marginBodyBottom,   &marginFooterTop,  &marginFooterBottom,
    &headerOn,      &footerOn};
static_assert(KsSettingKeyCheck::allBelow(kRows, "page"), "a row outside the group");
inline constexpr KsKeyTable kTable{"page", kRows, sizeof(kRows) / sizeof(kRows[0])};
} // namespace KsPageKeys

#endif
