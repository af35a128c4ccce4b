#ifndef KSUIKEYS_P_H
#define KSUIKEYS_P_H

#include "KsSettingKey_p.h"

// The keys of KsUiSettings, below "ui". The font and colour rows name their
// types by QMetaType's numbers only, so this table needs no QtGui. Not installed.
namespace KsUiKeys {
constexpr KsSettingKey lastFileDir = KsSettingKey::text("ui/last_file_dir", KsKeyDefault::varies());
constexpr KsSettingKey lastImageDir = KsSettingKey::text("ui/last_image_dir", KsKeyDefault::varies());
constexpr KsSettingKey lastExportPdfDir = KsSettingKey::text("ui/last_export_pdf_dir", KsKeyDefault::varies());
constexpr KsSettingKey recentFile =
    KsSettingKey::make("ui/recent_file", QMetaType::QStringList, KsKeyDefault::empty());
constexpr KsSettingKey maxRecentFile =
    KsSettingKey::integer("ui/nof_max_recent_file", KsKeyDefault::of(10)).alsoReadFrom("ui/nof_recent_file");
constexpr KsSettingKey menuBarVisible = KsSettingKey::boolean("ui/is_menu_bar_visible", true);
constexpr KsSettingKey statusBarVisible = KsSettingKey::boolean("ui/is_status_bar_visible", true);
constexpr KsSettingKey useBigIcons = KsSettingKey::boolean("ui/use_big_icons", false);
constexpr KsSettingKey useTextLabel = KsSettingKey::boolean("ui/use_text_label", false);
constexpr KsSettingKey startMaximized = KsSettingKey::boolean("ui/start_maximized", false);
constexpr KsSettingKey layout = KsSettingKey::make("ui/layout", QMetaType::QByteArray, KsKeyDefault::empty());
constexpr KsSettingKey windowSize =
    KsSettingKey::make("ui/window_size", QMetaType::QSize, KsKeyDefault::size(800, 850)).inUnit("pixels");
constexpr KsSettingKey defaultFont = KsSettingKey::make("ui/default_font", QMetaType::QFont, KsKeyDefault::varies());
constexpr KsSettingKey paletteColor =
    KsSettingKey::make("ui/palette_color", QMetaType::QColor, KsKeyDefault::of("#c0c0c0"));
// The generate and settings tool bars are stored crosswise, each under the
// other's key; stores in use depend on it.
constexpr KsSettingKey showMainToolbar = KsSettingKey::boolean("ui/show_main_toolbar", true);
constexpr KsSettingKey showGenerateToolbar = KsSettingKey::boolean("ui/show_generate_toolbar", true);
constexpr KsSettingKey showInsertToolbar = KsSettingKey::boolean("ui/show_insert_toolbar", true);
constexpr KsSettingKey showSettingsToolbar = KsSettingKey::boolean("ui/show_settings_toolbar", true);
constexpr KsSettingKey showTextToolbar = KsSettingKey::boolean("ui/show_text_toolbar", true);
constexpr KsSettingKey showImageToolbar = KsSettingKey::boolean("ui/show_image_toolbar", true);
constexpr KsSettingKey showProperties = KsSettingKey::boolean("ui/show_properties", true);
constexpr KsSettingKey showSimulationVariables = KsSettingKey::boolean("ui/show_simulation_variables", false);
constexpr KsSettingKey showViewDiagramVariables = KsSettingKey::boolean("ui/show_view_diagram_variables", false);
constexpr KsSettingKey showDocumentVariables = KsSettingKey::boolean("ui/show_document_variables", false);

constexpr const KsSettingKey* const kRows[] = {
    &lastFileDir,       &lastImageDir,        &lastExportPdfDir,    &recentFile,
    &maxRecentFile,     &menuBarVisible,      &statusBarVisible,    &useBigIcons,
    &useTextLabel,      &startMaximized,      &layout,              &windowSize,
    &defaultFont,       &paletteColor,        &showMainToolbar,     &showGenerateToolbar,
    &showInsertToolbar, &showSettingsToolbar, &showTextToolbar,     &showImageToolbar,
    &showProperties,    &showSimulationVariables, &showViewDiagramVariables, &showDocumentVariables};
static_assert(KsSettingKeyCheck::allBelow(kRows, "ui"), "a row outside the group");
constexpr KsKeyTable kTable{"ui", kRows, sizeof(kRows) / sizeof(kRows[0])};
} // namespace KsUiKeys

#endif
