/*
 * Moves the interface settings between a QSettings store and a record in memory, and edits that
 * record for the rest of the program. Plain fields go through their rows in KsUiKeys, while the
 * two visibility maps are driven by tables that pair a control's name with a row, so reading,
 * writing and listing the names cover the same controls. Most fields keep their held value when a
 * key is missing, but the recent files, the layout and the listed controls do not. Colour and font
 * are handled only when RIVUREVO_CORE_ONLY is not defined.
 */
#include "KsUiSettings.h"

#include "KsSettingsGroup_p.h"
#include "KsUiKeys_p.h"

#include <CvSystem.h>

#include <QDir>
#ifndef RIVUREVO_CORE_ONLY
#include <QBrush>
#include <QColor>
#endif
#include <QSettings>

#include <cstddef>

namespace {
namespace Key = KsUiKeys;

// Ties the name a control has in a visibility map to the row it is stored under. The row is held
// by reference, which stays valid because the rows are namespace-level constants.
struct ControlKey
{
    const char* name;
    const KsSettingKey& row;
};

// The generate and settings tool bars are stored crosswise, each under the
// other's key; stores in use depend on it.
const ControlKey kToolBarKeys[] = {
    {"KsFileMenuControl", Key::showMainToolbar},
    {"KsSettingsToolBarControl", Key::showGenerateToolbar},
    {"KsInsertMenuControl", Key::showInsertToolbar},
    {"KsGenerateMenuControl", Key::showSettingsToolbar},
    {"KsTextToolbarControl", Key::showTextToolbar},
    {"KsImageToolBarControl", Key::showImageToolbar},
};

// The names are the lookup keys callers pass to isVariableControlVisible(), so renaming one here
// without its callers makes the lookup answer false.
const ControlKey kVariableControlKeys[] = {
    {"PropertiesDockWidget", Key::showProperties},
    {"KsZevGlobalVariableDockWidget", Key::showSimulationVariables},
    {"KsZevItemVariableDockWidget", Key::showViewDiagramVariables},
    {"KsDocumentVariableDockWidget", Key::showDocumentVariables},
};

// N is deduced from the array, so the loop covers the whole table without a separate count.
template <std::size_t N>
void readControls(QSettings& settings, const ControlKey (&table)[N], QHash<QString, bool>& map)
{
    for (const ControlKey& control : table) {
        // A missing key gives the row's default, not the value held before: a panel shown in
        // memory becomes hidden if its row defaults to false and the store lacks the key. Names
        // outside the table keep their entries.
        map.insert(QLatin1String(control.name),
                   settings.value(control.row.key(), control.row.defaultBool()).toBool());
    }
}

template <std::size_t N>
void writeControls(QSettings& settings, const ControlKey (&table)[N], const QHash<QString, bool>& map)
{
    // A control without an entry in the map is written as false; the row's default plays no part
    // here.
    for (const ControlKey& control : table)
        settings.setValue(control.row.key(), map.value(QLatin1String(control.name), false));
}

template <std::size_t N>
QStringList controlNames(const ControlKey (&table)[N])
{
    QStringList names;
    for (const ControlKey& control : table)
        names.append(QLatin1String(control.name));
    return names;
}

// The fallback passes through the same conversion as a stored path, so on Windows "C:/docs" comes
// back with a backslash either way.
QString readDir(QSettings& settings, const KsSettingKey& row, const QString& current)
{
    return QDir::toNativeSeparators(settings.value(row.key(), current).toString());
}

// The field serves as both fallback and target, so a missing key leaves it as it was.
void readBool(QSettings& settings, const KsSettingKey& row, bool& value)
{
    value = settings.value(row.key(), value).toBool();
}
} // namespace

// The PDF folder starts at the document folder, as CvSystem is asked only for a file and an image
// folder. Members not listed here, such as the recent files, the layout and both visibility maps,
// start empty; the maps get their entries from read() or the setters.
KsUiSettingsData::KsUiSettingsData()
    : m_lastFileDir(CvSystem::i().getFileDir())
    , m_lastImageDir(CvSystem::i().getImageDir())
    , m_lastExportPdfDir(CvSystem::i().getFileDir())
    , m_maxRecentFile(Key::maxRecentFile.defaultInt())
    , m_menuBarVisible(Key::menuBarVisible.defaultBool())
    , m_statusBarVisible(Key::statusBarVisible.defaultBool())
    , m_useBigIcon(Key::useBigIcons.defaultBool())
    , m_useTextLabel(Key::useTextLabel.defaultBool())
    , m_startMaximized(Key::startMaximized.defaultBool())
    , m_windowSize(int(Key::windowSize.def.width), int(Key::windowSize.def.height))
#ifndef RIVUREVO_CORE_ONLY
    , m_palette(QColor(QLatin1String(Key::paletteColor.def.text)))
#endif
{
}

// Memberwise copying is enough because the record holds values and no pointers of its own; a
// change to one copy does not reach the other.
KsUiSettingsData::KsUiSettingsData(const KsUiSettingsData&) = default;
KsUiSettingsData& KsUiSettingsData::operator=(const KsUiSettingsData&) = default;
KsUiSettingsData::~KsUiSettingsData() = default;

void KsUiSettingsData::read(QSettings& settings)
{
    m_lastFileDir = readDir(settings, Key::lastFileDir, m_lastFileDir);
    m_lastImageDir = readDir(settings, Key::lastImageDir, m_lastImageDir);
    m_lastExportPdfDir = readDir(settings, Key::lastExportPdfDir, m_lastExportPdfDir);

    // The maximum bounds the list, so it is read first.
    if (settings.contains(Key::maxRecentFile.key()))
        m_maxRecentFile = settings.value(Key::maxRecentFile.key()).toInt();
    else
        m_maxRecentFile = settings.value(QLatin1String(Key::maxRecentFile.legacyPath), m_maxRecentFile).toInt();

    // Emptied first so that reading again replaces the list instead of appending to it.
    m_recentFiles.clear();
    const QStringList stored = settings.value(Key::recentFile.key()).toStringList();
    // The front of the list is kept: of 12 stored files with a maximum of 10, the last two are
    // dropped. A maximum of zero or less, or one that is no number and so reads as 0, leaves the
    // list empty.
    for (int i = 0; i < stored.size() && i < m_maxRecentFile; ++i)
        m_recentFiles.append(QDir::toNativeSeparators(stored.at(i)));

    readControls(settings, kToolBarKeys, m_toolBarVisible);
    readControls(settings, kVariableControlKeys, m_variableControlVisible);

    readBool(settings, Key::menuBarVisible, m_menuBarVisible);
    readBool(settings, Key::statusBarVisible, m_statusBarVisible);
    readBool(settings, Key::useBigIcons, m_useBigIcon);
    readBool(settings, Key::useTextLabel, m_useTextLabel);
    readBool(settings, Key::startMaximized, m_startMaximized);

    // No default: a store without a layout means the window starts from scratch.
    m_layout = settings.value(Key::layout.key()).toByteArray();
    m_windowSize = settings.value(Key::windowSize.key(), m_windowSize).toSize();

#ifndef RIVUREVO_CORE_ONLY
    // The default is the brush, which converts to its own colour, so a missing
    // key rebuilds the palette from the current button colour.
    const QVariant color = settings.value(Key::paletteColor.key(), m_palette.brush(QPalette::Button));
    m_palette = QPalette(color.value<QColor>());

    m_defaultFont = settings.value(Key::defaultFont.key(), m_defaultFont).value<QFont>();
#endif
}

void KsUiSettingsData::write(QSettings& settings) const
{
    settings.setValue(Key::lastFileDir.key(), m_lastFileDir);
    settings.setValue(Key::lastImageDir.key(), m_lastImageDir);
    settings.setValue(Key::lastExportPdfDir.key(), m_lastExportPdfDir);
    settings.setValue(Key::recentFile.key(), m_recentFiles);
    settings.setValue(Key::maxRecentFile.key(), m_maxRecentFile);
    settings.setValue(Key::menuBarVisible.key(), m_menuBarVisible);
    settings.setValue(Key::statusBarVisible.key(), m_statusBarVisible);
    settings.setValue(Key::useBigIcons.key(), m_useBigIcon);
    settings.setValue(Key::useTextLabel.key(), m_useTextLabel);
    settings.setValue(Key::startMaximized.key(), m_startMaximized);
    settings.setValue(Key::layout.key(), m_layout);
    settings.setValue(Key::windowSize.key(), m_windowSize);
#ifndef RIVUREVO_CORE_ONLY
    settings.setValue(Key::defaultFont.key(), m_defaultFont);
    // One colour is enough, since read() lets QPalette derive the other colours from this button
    // colour.
    settings.setValue(Key::paletteColor.key(), m_palette.brush(QPalette::Button).color());
#endif
    writeControls(settings, kToolBarKeys, m_toolBarVisible);
    writeControls(settings, kVariableControlKeys, m_variableControlVisible);
}

KS_SETTINGS_GROUP_IMPL(KsUiSettings, KsUiSettingsData)

void KsUiSettings::addRecentFile(const QString& file)
{
    QStringList& files = m_data->m_recentFiles;
    // Taking the old entry out before the size check keeps a file that is already listed from
    // pushing out another: a full list of 10 shrinks to 9, nothing is dropped, and the file
    // returns at the front.
    files.removeOne(file);
    // The test for an empty list matters when the maximum is 0, where the size check alone would
    // hold and removeLast() would be called with nothing to remove.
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
    // value() does not add an entry for an unknown name, so asking about a control leaves the map
    // unchanged.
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

// Built from the table on each call and needing no record, so the names are available before any
// settings are read.
QStringList KsUiSettings::getToolBarNames()
{
    return controlNames(kToolBarKeys);
}

QStringList KsUiSettings::getVariableControlNames()
{
    return controlNames(kVariableControlKeys);
}
