#include "KsUiSettings.h"

#include "KsGroupScope_p.h"
#include "KsSettingsGroup_p.h"

#include <CvSystem.h>

#include <QBrush>
#include <QColor>
#include <QDir>
#include <QSettings>

#include <cstddef>

namespace {
const QLatin1String kGroup("/ui");
const QLatin1String kLastFileDirKey("/last_file_dir");
const QLatin1String kLastImageDirKey("/last_image_dir");
const QLatin1String kLastExportPdfDirKey("/last_export_pdf_dir");
const QLatin1String kRecentFileKey("/recent_file");
const QLatin1String kMaxRecentFileKey("/nof_max_recent_file");
// Older stores kept the maximum here; read only when the key above is missing.
const QLatin1String kOldMaxRecentFileKey("/nof_recent_file");
const QLatin1String kMenuBarVisibleKey("/is_menu_bar_visible");
const QLatin1String kStatusBarVisibleKey("/is_status_bar_visible");
const QLatin1String kUseBigIconsKey("/use_big_icons");
const QLatin1String kUseTextLabelKey("/use_text_label");
const QLatin1String kStartMaximizedKey("/start_maximized");
const QLatin1String kLayoutKey("/layout");
const QLatin1String kWindowSizeKey("/window_size");
const QLatin1String kDefaultFontKey("/default_font");
const QLatin1String kPaletteColorKey("/palette_color");

const QColor kDefaultButtonColor(192, 192, 192, 255);

struct ControlKey
{
    const char* name;
    QLatin1String key;
    bool shownWhenMissing;
};

// The generate and settings tool bars are stored crosswise, each under the
// other's key; stores in use depend on it.
const ControlKey kToolBarKeys[] = {
    {"KsFileMenuControl", QLatin1String("/show_main_toolbar"), true},
    {"KsSettingsToolBarControl", QLatin1String("/show_generate_toolbar"), true},
    {"KsInsertMenuControl", QLatin1String("/show_insert_toolbar"), true},
    {"KsGenerateMenuControl", QLatin1String("/show_settings_toolbar"), true},
    {"KsTextToolbarControl", QLatin1String("/show_text_toolbar"), true},
    {"KsImageToolBarControl", QLatin1String("/show_image_toolbar"), true},
};

const ControlKey kVariableControlKeys[] = {
    {"PropertiesDockWidget", QLatin1String("/show_properties"), true},
    {"KsZevGlobalVariableDockWidget", QLatin1String("/show_simulation_variables"), false},
    {"KsZevItemVariableDockWidget", QLatin1String("/show_view_diagram_variables"), false},
    {"KsDocumentVariableDockWidget", QLatin1String("/show_document_variables"), false},
};

template <std::size_t N>
void readControls(QSettings& settings, const ControlKey (&table)[N], QHash<QString, bool>& map)
{
    for (const ControlKey& control : table) {
        map.insert(QLatin1String(control.name),
                   settings.value(control.key, control.shownWhenMissing).toBool());
    }
}

template <std::size_t N>
void writeControls(QSettings& settings, const ControlKey (&table)[N], const QHash<QString, bool>& map)
{
    for (const ControlKey& control : table)
        settings.setValue(control.key, map.value(QLatin1String(control.name), false));
}

template <std::size_t N>
QStringList controlNames(const ControlKey (&table)[N])
{
    QStringList names;
    for (const ControlKey& control : table)
        names.append(QLatin1String(control.name));
    return names;
}

QString readDir(QSettings& settings, QLatin1String key, const QString& current)
{
    return QDir::toNativeSeparators(settings.value(key, current).toString());
}

void readBool(QSettings& settings, QLatin1String key, bool& value)
{
    value = settings.value(key, value).toBool();
}
} // namespace

KsUiSettingsData::KsUiSettingsData()
    : m_lastFileDir(CvSystem::i().getFileDir())
    , m_lastImageDir(CvSystem::i().getImageDir())
    , m_lastExportPdfDir(CvSystem::i().getFileDir())
    , m_palette(kDefaultButtonColor)
{
}

KsUiSettingsData::KsUiSettingsData(const KsUiSettingsData&) = default;
KsUiSettingsData& KsUiSettingsData::operator=(const KsUiSettingsData&) = default;
KsUiSettingsData::~KsUiSettingsData() = default;

void KsUiSettingsData::read(QSettings& settings)
{
    const KsGroupScope scope(settings, kGroup);

    m_lastFileDir = readDir(settings, kLastFileDirKey, m_lastFileDir);
    m_lastImageDir = readDir(settings, kLastImageDirKey, m_lastImageDir);
    m_lastExportPdfDir = readDir(settings, kLastExportPdfDirKey, m_lastExportPdfDir);

    // The maximum bounds the list, so it is read first.
    if (settings.contains(kMaxRecentFileKey))
        m_maxRecentFile = settings.value(kMaxRecentFileKey).toInt();
    else
        m_maxRecentFile = settings.value(kOldMaxRecentFileKey, m_maxRecentFile).toInt();

    m_recentFiles.clear();
    const QStringList stored = settings.value(kRecentFileKey).toStringList();
    for (int i = 0; i < stored.size() && i < m_maxRecentFile; ++i)
        m_recentFiles.append(QDir::toNativeSeparators(stored.at(i)));

    readControls(settings, kToolBarKeys, m_toolBarVisible);
    readControls(settings, kVariableControlKeys, m_variableControlVisible);

    readBool(settings, kMenuBarVisibleKey, m_menuBarVisible);
    readBool(settings, kStatusBarVisibleKey, m_statusBarVisible);
    readBool(settings, kUseBigIconsKey, m_useBigIcon);
    readBool(settings, kUseTextLabelKey, m_useTextLabel);
    readBool(settings, kStartMaximizedKey, m_startMaximized);

    // No default: a store without a layout means the window starts from scratch.
    m_layout = settings.value(kLayoutKey).toByteArray();
    m_windowSize = settings.value(kWindowSizeKey, m_windowSize).toSize();

    // The default is the brush, which converts to its own colour, so a missing
    // key rebuilds the palette from the current button colour.
    const QVariant color = settings.value(kPaletteColorKey, m_palette.brush(QPalette::Button));
    m_palette = QPalette(color.value<QColor>());

    m_defaultFont = settings.value(kDefaultFontKey, m_defaultFont).value<QFont>();
}

void KsUiSettingsData::write(QSettings& settings) const
{
    const KsGroupScope scope(settings, kGroup);

    settings.setValue(kLastFileDirKey, m_lastFileDir);
    settings.setValue(kLastImageDirKey, m_lastImageDir);
    settings.setValue(kLastExportPdfDirKey, m_lastExportPdfDir);
    settings.setValue(kRecentFileKey, m_recentFiles);
    settings.setValue(kMaxRecentFileKey, m_maxRecentFile);
    settings.setValue(kMenuBarVisibleKey, m_menuBarVisible);
    settings.setValue(kStatusBarVisibleKey, m_statusBarVisible);
    settings.setValue(kUseBigIconsKey, m_useBigIcon);
    settings.setValue(kUseTextLabelKey, m_useTextLabel);
    settings.setValue(kStartMaximizedKey, m_startMaximized);
    settings.setValue(kLayoutKey, m_layout);
    settings.setValue(kWindowSizeKey, m_windowSize);
    settings.setValue(kDefaultFontKey, m_defaultFont);
    settings.setValue(kPaletteColorKey, m_palette.brush(QPalette::Button).color());
    writeControls(settings, kToolBarKeys, m_toolBarVisible);
    writeControls(settings, kVariableControlKeys, m_variableControlVisible);
}

KS_SETTINGS_GROUP_IMPL(KsUiSettings, KsUiSettingsData)

void KsUiSettings::addRecentFile(const QString& file)
{
    QStringList& files = m_data->m_recentFiles;
    files.removeOne(file);
    if (!files.isEmpty() && files.size() >= m_data->m_maxRecentFile)
        files.removeLast();
    files.prepend(file);
}

void KsUiSettings::removeRecentFile(const QString& file)
{
    m_data->m_recentFiles.removeOne(file);
}

bool KsUiSettings::isToolBarVisible(QString name) const
{
    return m_data->m_toolBarVisible.value(name, false);
}

void KsUiSettings::setToolBarVisible(QString name, bool visible)
{
    m_data->m_toolBarVisible.insert(name, visible);
}

bool KsUiSettings::isVariableControlVisible(QString name) const
{
    return m_data->m_variableControlVisible.value(name, false);
}

void KsUiSettings::setVariableControlVisible(QString name, bool visible)
{
    m_data->m_variableControlVisible.insert(name, visible);
}

QStringList KsUiSettings::getToolBarNames()
{
    return controlNames(kToolBarKeys);
}

QStringList KsUiSettings::getVariableControlNames()
{
    return controlNames(kVariableControlKeys);
}
