#ifndef KSUISETTINGS_H
#define KSUISETTINGS_H

#include "KsSettings.h"
#include "rivurevo211_export.h"

#include <QFont>
#include <QString>

class QSettings;

/*! The record of KsUiSettings, stored below "/ui". */
class RIVUREVO211_EXPORT KsUiSettingsData
{
public:
    KsUiSettingsData();
    KsUiSettingsData(const KsUiSettingsData& other);
    KsUiSettingsData& operator=(const KsUiSettingsData& other);
    virtual ~KsUiSettingsData();

    void read(QSettings& settings);
    void write(QSettings& settings) const;

    QString m_lastFileDir;
    QFont m_defaultFont;
};

class RIVUREVO211_EXPORT KsUiSettings : public KsSettings
{
    Q_OBJECT
public:
    KsUiSettings();
    KsUiSettings(const KsUiSettings& other);
    ~KsUiSettings() override;
    KsUiSettings& operator=(const KsUiSettings& other);

    void read(QSettings& settings) override;
    void write(QSettings& settings) const override;

    QString getLastFileDir() const { return m_data->m_lastFileDir; }
    void setLastFileDir(const QString& dir) { m_data->m_lastFileDir = dir; }
    QFont defaultFont() const { return m_data->m_defaultFont; }
    void setDefaultFont(const QFont& font) { m_data->m_defaultFont = font; }

private:
    KsUiSettingsData* m_data;
};

#endif
