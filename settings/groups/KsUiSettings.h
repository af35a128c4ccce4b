#ifndef KSUISETTINGS_H
#define KSUISETTINGS_H

#include "KsSettings.h"
#include "rivurevo211_export.h"

#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QPalette>
#include <QSize>
#include <QString>
#include <QStringList>

class QSettings;

/*! The record of KsUiSettings, stored below "/ui": the main window's state, the
    recent files and the last used folders. The folders start at CvSystem's. */
class RIVUREVO211_EXPORT KsUiSettingsData
{
public:
    KsUiSettingsData();
    KsUiSettingsData(const KsUiSettingsData& other);
    KsUiSettingsData& operator=(const KsUiSettingsData& other);
    virtual ~KsUiSettingsData();

    /*! Reads the fields, folders converted to native separators; the recent
        files are cut to the maximum, and a missing "/layout" empties the layout. */
    void read(QSettings& settings);
    /*! Writes the fields, of the two visibility maps only the ten known controls. */
    void write(QSettings& settings) const;

    QHash<QString, bool> m_toolBarVisible;
    QHash<QString, bool> m_variableControlVisible;
    QStringList m_recentFiles;
    QString m_lastFileDir;
    QString m_lastImageDir;
    QString m_lastExportPdfDir;
    int m_maxRecentFile = 10;
    bool m_menuBarVisible = true;
    bool m_statusBarVisible = true;
    bool m_useBigIcon = false;
    bool m_useTextLabel = false;
    bool m_startMaximized = false;
    QByteArray m_layout;
    QSize m_windowSize{800, 850};
    QPalette m_palette;
    QFont m_defaultFont;
};

/*! The interface settings: folders, recent files, bar and panel visibility,
    window layout and size, palette and default font. The accessors change
    memory only; the manager writes the store. */
class RIVUREVO211_EXPORT KsUiSettings : public KsSettings
{
    Q_OBJECT
    KS_TR_UTF8_FUNCTIONS
public:
    KsUiSettings();
    KsUiSettings(const KsUiSettings& other);
    ~KsUiSettings() override;
    KsUiSettings& operator=(const KsUiSettings& other);

    void read(QSettings& settings) override;
    void write(QSettings& settings) const override;

    QString getLastFileDir() const { return m_data->m_lastFileDir; }
    void setLastFileDir(const QString& dir) { m_data->m_lastFileDir = dir; }
    QString getLastImageDir() const { return m_data->m_lastImageDir; }
    void setLastImageDir(const QString& dir) { m_data->m_lastImageDir = dir; }
    QString getLastExportPdfDir() const { return m_data->m_lastExportPdfDir; }
    void setLastExportPdfDir(const QString& dir) { m_data->m_lastExportPdfDir = dir; }

    /*! The length the recent-file list keeps; set only by read() and assignment. */
    int getMaxRecentFile() const { return m_data->m_maxRecentFile; }
    /*! The recent files, newest first. */
    const QStringList& getRecentFiles() const { return m_data->m_recentFiles; }
    /*! Moves \a file to the front (adding it, unchanged, when new), dropping the
        last entry when the list is full. */
    void addRecentFile(const QString& file);
    /*! Removes the first entry equal to \a file (case-sensitive), if any. */
    void removeRecentFile(const QString& file);

    bool isMenuBarVisible() const { return m_data->m_menuBarVisible; }
    void setMenuBarVisible(bool visible) { m_data->m_menuBarVisible = visible; }
    bool isStatusBarVisible() const { return m_data->m_statusBarVisible; }
    void setStatusBarVisible(bool visible) { m_data->m_statusBarVisible = visible; }
    bool useBigIcon() const { return m_data->m_useBigIcon; }
    void setUseBigIcon(bool use) { m_data->m_useBigIcon = use; }
    bool useTextLabel() const { return m_data->m_useTextLabel; }
    void setUseTextLabel(bool use) { m_data->m_useTextLabel = use; }
    bool startMaximized() const { return m_data->m_startMaximized; }
    void setStartMaximized(bool maximized) { m_data->m_startMaximized = maximized; }

    /*! Visibility by control name; false for a name never set or read. Any name
        is kept, but only the known controls are stored. */
    bool isToolBarVisible(QString name) const;
    void setToolBarVisible(QString name, bool visible);
    bool isVariableControlVisible(QString name) const;
    void setVariableControlVisible(QString name, bool visible);
    /*! The tool bars whose visibility the group stores, in the order it stores them. */
    static QStringList getToolBarNames();
    /*! The panels whose visibility the group stores, in the order it stores them. */
    static QStringList getVariableControlNames();

    /*! The main window's saved state, opaque to this group. */
    QByteArray getLayout() const { return m_data->m_layout; }
    void setLayout(const QByteArray& layout) { m_data->m_layout = layout; }
    QSize getWindowSize() const { return m_data->m_windowSize; }
    void setWindowSize(const QSize& size) { m_data->m_windowSize = size; }
    /*! The palette, built from one stored button colour; set only by read() and assignment. */
    const QPalette& getPalette() const { return m_data->m_palette; }
    QFont defaultFont() const { return m_data->m_defaultFont; }
    void setDefaultFont(QFont font) { m_data->m_defaultFont = font; }

private:
    KsUiSettingsData* m_data;
};

#endif
