/*
 * Fixes the store path and default number of the seven selection modes. forEachMode() in
 * KsZevSettings.cpp pairs each row with its field, and the constructor, read() and write() all go
 * through that pairing, so a new mode needs a row here, an entry in kRows and a line there.
 */
#ifndef KSZEVKEYS_P_H
#define KSZEVKEYS_P_H

#include "KsSettingKey_p.h"

// The keys of KsZevSettings, below "zev". The simulation program names the
// modes; this library keeps every number. Not installed.
namespace KsZevKeys {
// The one mode whose default is 1 rather than 0; the record's constructor casts the number to the
// field's enum type.
inline constexpr KsSettingKey incrementMode =
    KsSettingKey::integer("zev/selection_property/increment_mode", KsKeyDefault::of(1));
inline constexpr KsSettingKey boundaryConditionMode =
    KsSettingKey::integer("zev/selection_property/boundary_condition_selection_mode", KsKeyDefault::of(0));
inline constexpr KsSettingKey operationMode =
    KsSettingKey::integer("zev/selection_property/operation_selection_mode", KsKeyDefault::of(0));
inline constexpr KsSettingKey processMode =
    KsSettingKey::integer("zev/selection_property/process_selection_mode", KsKeyDefault::of(0));
inline constexpr KsSettingKey toolMode =
    KsSettingKey::integer("zev/selection_property/tool_selection_mode", KsKeyDefault::of(0));
inline constexpr KsSettingKey drawbeadMode =
    KsSettingKey::integer("zev/selection_property/drawbead_selection_mode", KsKeyDefault::of(0));
inline constexpr KsSettingKey distanceHolderMode =
    KsSettingKey::integer("zev/selection_property/distance_holder_selection_mode", KsKeyDefault::of(0));

inline constexpr const KsSettingKey* const kRows[] = {&incrementMode, &boundaryConditionMode, &operationMode,
                                               &processMode,   &toolMode,              &drawbeadMode,
                                               &distanceHolderMode};
static_assert(KsSettingKeyCheck::allBelow(kRows, "zev"), "a row outside the group");
// The count is computed from kRows, currently seven, so it cannot drift from the list.
inline constexpr KsKeyTable kTable{"zev", kRows, sizeof(kRows) / sizeof(kRows[0])};
} // namespace KsZevKeys

#endif
