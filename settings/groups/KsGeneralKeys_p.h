/*
 * Describes at compile time how the general settings are stored: each row gives a path, a value
 * type and a default, some also a unit or named choices. KsGeneralSettings.cpp reads and writes
 * through the paths and starts several members from the defaults, so a change here takes effect
 * there. The rows are then gathered into one table for the group.
 */
#ifndef KSGENERALKEYS_P_H
#define KSGENERALKEYS_P_H

#include "KsSettingKey_p.h"

// The keys of KsGeneralSettings, below "general". Not installed.
namespace KsGeneralKeys {
inline constexpr const char* kPoints = "document points (1/72 inch)";
inline constexpr const char* kDpi = "dots per inch";

// The numbers are what the store holds and are cast to KsScreenDpi::Type on reading, so they must
// keep matching that enum.
inline constexpr KsKeyChoice kScreenResolutions[] = {{0, "standard (72 by 72 dpi)"},
                                              {1, "the screen's own"},
                                              {2, "the user's (general/user_dpi)"}};
inline constexpr KsKeyChoice kSchemes[] = {{0, "standard"}};

inline constexpr KsSettingKey stateDpi =
    KsSettingKey::integer("general/state_dpi", KsKeyDefault::of(1)).named(kScreenResolutions, false);
inline constexpr KsSettingKey userDpi =
    KsSettingKey::make("general/user_dpi", QMetaType::QSizeF, KsKeyDefault::size(72, 72)).inUnit(kDpi);
inline constexpr KsSettingKey gridOn = KsSettingKey::boolean("general/grid/on", true);
inline constexpr KsSettingKey gridVisible = KsSettingKey::boolean("general/grid/visible", false);
inline constexpr KsSettingKey gridDx = KsSettingKey::integer("general/grid/dx", KsKeyDefault::of(40)).inUnit(kPoints);
inline constexpr KsSettingKey gridDy = KsSettingKey::integer("general/grid/dy", KsKeyDefault::of(40)).inUnit(kPoints);
inline constexpr KsSettingKey zevImageDpi =
    KsSettingKey::integer("general/zev_image/dpi", KsKeyDefault::of(150)).inUnit(kDpi);
inline constexpr KsSettingKey zevImageJpgQuality =
    KsSettingKey::real("general/zev_image/jpg_quality", KsKeyDefault::of(85.0));
inline constexpr KsSettingKey colorScheme =
    KsSettingKey::integer("general/color_scheme", KsKeyDefault::of(0)).named(kSchemes, false);

// A list kept by hand: a new key reaches kTable and the check below only when its address is added
// here.
inline constexpr const KsSettingKey* const kRows[] = {&stateDpi, &userDpi, &gridOn, &gridVisible, &gridDx,
                                               &gridDy, &zevImageDpi, &zevImageJpgQuality, &colorScheme};
static_assert(KsSettingKeyCheck::allBelow(kRows, "general"), "a row outside the group");
inline constexpr KsKeyTable kTable{"general", kRows, sizeof(kRows) / sizeof(kRows[0])};
} // namespace KsGeneralKeys

#endif
