/*
 * Fixes at compile time the store path, value type and default of each interface setting, so that
 * reading, writing and default construction in KsUiSettings.cpp work from the same rows. The named
 * rows are used there one by one, while kRows and kTable gather them as one group. A new setting
 * therefore needs its row here, its entry in kRows, and its own handling in the record's
 * constructor, read() and write().
 */
#ifndef KSUIKEYS_P_H
#define KSUIKEYS_P_H

#include "KsSettingKey_p.h"

// The keys of KsUiSettings, below "ui". The font and colour rows name their
// types by QMetaType's numbers only, so this table needs no QtGui. Not installed.
namespace KsUiKeys {
// No constant can be given for the folders: the record's constructor asks CvSystem for them at run
// time, and read() falls back on the folder already held.
inline constexpr KsSettingKey lastFileDir = KsSettingKey::text("ui/last_file_dir", KsKeyDefault::varies());
inline constexpr KsSettingKey lastImageDir = KsSettingKey::text("ui/last_image_dir", KsKeyDefault::varies());
inline constexpr KsSettingKey lastExportPdfDir = KsSettingKey::text("ui/last_export_pdf_dir", KsKeyDefault::varies());
inline constexpr KsSettingKey recentFile =
    KsSettingKey::make("ui/recent_file", QMetaType::QStringList, KsKeyDefault::empty());
// The second path is an older one that read() tries only when the first is absent. write() saves
// under the first path, which from then on wins even if the older key is still in the store.
inline constexpr KsSettingKey maxRecentFile =
    KsSettingKey::integer("ui/nof_max_recent_file", KsKeyDefault::of(10)).alsoReadFrom("ui/nof_recent_file");
inline constexpr KsSettingKey menuBarVisible = KsSettingKey::boolean("ui/is_menu_bar_visible", true);
inline constexpr KsSettingKey statusBarVisible = KsSettingKey::boolean("ui/is_status_bar_visible", true);
inline constexpr KsSettingKey useBigIcons = KsSettingKey::boolean("ui/use_big_icons", false);
inline constexpr KsSettingKey useTextLabel = KsSettingKey::boolean("ui/use_text_label", false);
inline constexpr KsSettingKey startMaximized = KsSettingKey::boolean("ui/start_maximized", false);
inline constexpr KsSettingKey layout = KsSettingKey::make("ui/layout", QMetaType::QByteArray, KsKeyDefault::empty());
// The record's constructor casts the two numbers to int, giving a window of 800 by 850 until a
// stored size is read.
inline constexpr KsSettingKey windowSize =
    KsSettingKey::make("ui/window_size", QMetaType::QSize, KsKeyDefault::size(800, 850)).inUnit("pixels");
inline constexpr KsSettingKey defaultFont = KsSettingKey::make("ui/default_font", QMetaType::QFont, KsKeyDefault::varies());
// The text has to be one that QColor can parse, because the constructor builds the palette from
// it; here red, green and blue are each hexadecimal c0, which is 192.
inline constexpr KsSettingKey paletteColor =
    KsSettingKey::make("ui/palette_color", QMetaType::QColor, KsKeyDefault::of("#c0c0c0"));
// The generate and settings tool bars are stored crosswise, each under the
// other's key; stores in use depend on it.
inline constexpr KsSettingKey showMainToolbar = KsSettingKey::boolean("ui/show_main_toolbar", true);
inline constexpr KsSettingKey showGenerateToolbar = KsSettingKey::boolean("ui/show_generate_toolbar", true);
inline constexpr KsSettingKey showInsertToolbar = KsSettingKey::boolean("ui/show_insert_toolbar", true);
inline constexpr KsSettingKey showSettingsToolbar = KsSettingKey::boolean("ui/show_settings_toolbar", true);
inline constexpr KsSettingKey showTextToolbar = KsSettingKey::boolean("ui/show_text_toolbar", true);
inline constexpr KsSettingKey showImageToolbar = KsSettingKey::boolean("ui/show_image_toolbar", true);
inline constexpr KsSettingKey showProperties = KsSettingKey::boolean("ui/show_properties", true);
// Hidden by default, like the two rows after it, whereas the properties panel above starts shown;
// readControls() uses these defaults whenever the key is missing.
inline constexpr KsSettingKey showSimulationVariables = KsSettingKey::boolean("ui/show_simulation_variables", false);
inline constexpr KsSettingKey showViewDiagramVariables = KsSettingKey::boolean("ui/show_view_diagram_variables", false);
inline constexpr KsSettingKey showDocumentVariables = KsSettingKey::boolean("ui/show_document_variables", false);

// Nothing adds a row here automatically, so one that is declared above but left out would still be
// read and written by name while being absent from kTable.
inline constexpr const KsSettingKey* const kRows[] = {
    &lastFileDir,       &lastImageDir,        &lastExportPdfDir,    &recentFile,
    &maxRecentFile,     &menuBarVisible,      &statusBarVisible,    &useBigIcons,
    &useTextLabel,      &startMaximized,      &layout,              &windowSize,
    &defaultFont,       &paletteColor,        &showMainToolbar,     &showGenerateToolbar,
    &showInsertToolbar, &showSettingsToolbar, &showTextToolbar,     &showImageToolbar,
    &showProperties,    &showSimulationVariables, &showViewDiagramVariables, &showDocumentVariables};
static_assert(KsSettingKeyCheck::allBelow(kRows, "ui"), "a row outside the group");
// The count is the array's size divided by that of one pointer, 24 at present, and follows kRows
// when a row is added.
inline constexpr KsKeyTable kTable{"ui", kRows, sizeof(kRows) / sizeof(kRows[0])};
} // namespace KsUiKeys

#endif
