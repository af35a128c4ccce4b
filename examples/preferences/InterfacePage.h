#ifndef INTERFACEPAGE_H
#define INTERFACEPAGE_H

#include "PreferencesPage.h"

#include <KsUiSettings.h>

#include <QList>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

/*! The recent files, which tool bars and panels are shown, and the window
    switches (menu bar, status bar, big icons, text labels, start maximised). */
class InterfacePage : public PreferencesPage
{
    Q_OBJECT
public:
    explicit InterfacePage(KsSettingsManager& manager, QWidget* parent = nullptr);

    bool isModified() const override;
    void apply() override;

protected:
    void load() override;

private:
    void removeRecentFile();
    void updateControls();
    void updateSwitches();

    KsUiSettings m_settings;
    QListWidget* m_recentFiles;
    QPushButton* m_removeRecentFile;
    QLabel* m_maxRecentFile;
    QList<QCheckBox*> m_toolBars;
    QList<QCheckBox*> m_panels;
    QCheckBox* m_menuBar;
    QCheckBox* m_statusBar;
    QCheckBox* m_bigIcons;
    QCheckBox* m_textLabels;
    QCheckBox* m_startMaximized;
};

#endif
