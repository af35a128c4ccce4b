#ifndef KSUISETTINGS_H
#define KSUISETTINGS_H

#include "KsSettings.h"
#include "rivurevo211_export.h"

#include <QByteArray>
#include <QHash>
#include <QSize>
#include <QString>
#include <QStringList>

// RIVUREVO_CORE_ONLY is the command-line tool's own copy of the library, built
// on QtCore alone: without the palette and the font, which it neither reads
// nor writes (it leaves their lines in the store as they are). Programs that
// use the library never define it.
#ifndef RIVUREVO_CORE_ONLY
#include <QFont>
#include <QPalette>
#endif

class QSettings;

/*! The record of KsUiSettings, stored below "/ui": the main window's state, the
    recent files and the last used folders. The folders start at CvSystem's. */
class RIVUREVO211_EXPORT KsUiSettingsData
{
public:
    /*! The defaults; the folders start at CvSystem's. */
    KsUiSettingsData();
    /*! A copy of \a other. */
    KsUiSettingsData(const KsUiSettingsData& other);
    /*! Takes \a other's values. */
    KsUiSettingsData& operator=(const KsUiSettingsData& other);
    virtual ~KsUiSettingsData();

    /*! Reads the fields, folders converted to native separators; the recent
        files are cut to the maximum, and a missing "/layout" empties the layout. */
    void read(QSettings& settings);
    /*! Writes the fields, of the two visibility maps only the ten known controls. */
    void write(QSettings& settings) const;

    /*! Visibility of the toolbars, by name. */
    QHash<QString, bool> m_toolBarVisible;
    /*! Visibility of the variable controls, by name. */
    QHash<QString, bool> m_variableControlVisible;
    /*! The recent files, newest first. */
    QStringList m_recentFiles;
    /*! The folder of the last opened or saved document. */
    QString m_lastFileDir;
    /*! The folder of the last picture. */
    QString m_lastImageDir;
    /*! The folder of the last PDF export. */
    QString m_lastExportPdfDir;
    /*! The length the recent-file list keeps. */
    int m_maxRecentFile;
    /*! Whether the menu bar is shown. */
    bool m_menuBarVisible;
    /*! Whether the status bar is shown. */
    bool m_statusBarVisible;
    /*! Whether toolbars show big icons. */
    bool m_useBigIcon;
    /*! Whether toolbar buttons show their text. */
    bool m_useTextLabel;
    /*! Whether the main window starts maximised. */
    bool m_startMaximized;
    /*! The main window's saved state. */
    QByteArray m_layout;
    /*! The main window's size. */
    QSize m_windowSize;
#ifndef RIVUREVO_CORE_ONLY
    /*! The palette, built from the stored button colour. */
    QPalette m_palette;
    /*! The font new text starts with. */
    QFont m_defaultFont;
#endif
};

/*! The interface settings: folders, recent files, bar and panel visibility,
    window layout and size, palette and default font. The accessors change
    memory only; the manager writes the store. */
class RIVUREVO211_EXPORT KsUiSettings : public KsSettings
{
    Q_OBJECT
    KS_TR_UTF8_FUNCTIONS
public:
    /*! A group holding the default record. */
    KsUiSettings();
    /*! A group holding a copy of \a other's record. */
    KsUiSettings(const KsUiSettings& other);
    ~KsUiSettings() override;
    /*! Takes a copy of \a other's record. */
    KsUiSettings& operator=(const KsUiSettings& other);

    void read(QSettings& settings) override;
    void write(QSettings& settings) const override;

    /*! The folder of the last opened or saved document. */
    QString getLastFileDir() const { return m_data->m_lastFileDir; }
    /*! Sets the folder of the last document. */
    void setLastFileDir(const QString& dir) { m_data->m_lastFileDir = dir; }
    /*! The folder of the last picture. */
    QString getLastImageDir() const { return m_data->m_lastImageDir; }
    /*! Sets the folder of the last picture. */
    void setLastImageDir(const QString& dir) { m_data->m_lastImageDir = dir; }
    /*! The folder of the last PDF export. */
    QString getLastExportPdfDir() const { return m_data->m_lastExportPdfDir; }
    /*! Sets the folder of the last PDF export. */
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

    /*! Whether the menu bar is shown. */
    bool isMenuBarVisible() const { return m_data->m_menuBarVisible; }
    /*! Shows or hides the menu bar. */
    void setMenuBarVisible(bool visible) { m_data->m_menuBarVisible = visible; }
    /*! Whether the status bar is shown. */
    bool isStatusBarVisible() const { return m_data->m_statusBarVisible; }
    /*! Shows or hides the status bar. */
    void setStatusBarVisible(bool visible) { m_data->m_statusBarVisible = visible; }
    /*! Whether toolbars show big icons. */
    bool useBigIcon() const { return m_data->m_useBigIcon; }
    /*! Switches big toolbar icons on or off. */
    void setUseBigIcon(bool use) { m_data->m_useBigIcon = use; }
    /*! Whether toolbar buttons show their text. */
    bool useTextLabel() const { return m_data->m_useTextLabel; }
    /*! Switches the toolbar buttons' text on or off. */
    void setUseTextLabel(bool use) { m_data->m_useTextLabel = use; }
    /*! Whether the main window starts maximised. */
    bool startMaximized() const { return m_data->m_startMaximized; }
    /*! Sets whether the main window starts maximised. */
    void setStartMaximized(bool maximized) { m_data->m_startMaximized = maximized; }

    /*! Visibility by control name; false for a name never set or read. Any name
        is kept, but only the known controls are stored. */
    bool isToolBarVisible(QString name) const;
    /*! Shows or hides the toolbar \a name. */
    void setToolBarVisible(QString name, bool visible);
    /*! Whether the variable control \a name is shown; false for a name never set or read. */
    bool isVariableControlVisible(QString name) const;
    /*! Shows or hides the variable control \a name. */
    void setVariableControlVisible(QString name, bool visible);
    /*! The tool bars whose visibility the group stores, in the order it stores them. */
    static QStringList getToolBarNames();
    /*! The panels whose visibility the group stores, in the order it stores them. */
    static QStringList getVariableControlNames();

    /*! The main window's saved state, opaque to this group. */
    QByteArray getLayout() const { return m_data->m_layout; }
    /*! Sets the main window's saved state. */
    void setLayout(const QByteArray& layout) { m_data->m_layout = layout; }
    /*! The main window's size. */
    QSize getWindowSize() const { return m_data->m_windowSize; }
    /*! Sets the main window's size. */
    void setWindowSize(const QSize& size) { m_data->m_windowSize = size; }
#ifndef RIVUREVO_CORE_ONLY
    /*! The palette, built from one stored button colour; set only by read() and assignment. */
    const QPalette& getPalette() const { return m_data->m_palette; }
    /*! The font new text starts with. */
    QFont defaultFont() const { return m_data->m_defaultFont; }
    /*! Sets the font new text starts with; the manager's setDefaultFont() also hands it to
        KsDocument. */
    void setDefaultFont(QFont font) { m_data->m_defaultFont = font; }
#endif

private:
    KsUiSettingsData* m_data;
};

#endif
