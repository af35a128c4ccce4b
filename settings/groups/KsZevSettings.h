#ifndef KSZEVSETTINGS_H
#define KSZEVSETTINGS_H

#include "KsSettings.h"
#include "_KSDefaultProperty.h"
#include "rivurevo211_export.h"

#include <CvZevConfig.h>

#include <QString>
#include <QStringList>

class QSettings;

/*! The record of KsZevSettings: the connection configuration, loaded from its
    own files, and the default selection properties, stored below
    "/zev/selection_property". */
class RIVUREVO211_EXPORT KsZevSettingsData
{
public:
    /*! Loads the configuration with reload(false). */
    KsZevSettingsData();
    KsZevSettingsData(const KsZevSettingsData& other);
    KsZevSettingsData& operator=(const KsZevSettingsData& other);
    virtual ~KsZevSettingsData();

    /*! Read and write the default property only; the configuration is never stored here. */
    void read(QSettings& settings);
    void write(QSettings& settings) const;

    CvZevConfig m_config;
    _KSDefaultProperty m_defaultProperty;
};

/*! The link to the simulation application: forwards the connection
    configuration, draws a port from its range, builds the launch arguments and
    holds the default selection properties. */
class RIVUREVO211_EXPORT KsZevSettings : public KsSettings
{
    Q_OBJECT
    KS_TR_UTF8_FUNCTIONS
public:
    KsZevSettings();
    KsZevSettings(const KsZevSettings& other);
    ~KsZevSettings() override;
    KsZevSettings& operator=(const KsZevSettings& other);

    void read(QSettings& settings) override;
    void write(QSettings& settings) const override;

    /*! Reads the configuration files again (see CvZevConfig::reload). */
    void reloadConfig(bool localOnly) { m_data->m_config.reload(localOnly); }
    void setCvConfig(const CvZevConfig& config) { m_data->m_config = config; }
    const CvZevConfig& getCvConfig() const { return m_data->m_config; }

    bool hasGlobalConfigFile() const { return m_data->m_config.hasGlobalConfigFile(); }
    bool hasLocalConfigFile() const { return m_data->m_config.hasLocalConfigFile(); }
    int getMinPort() const { return m_data->m_config.getMinPort(); }
    int getMaxPort() const { return m_data->m_config.getMaxPort(); }
    /*! The time-out in the configuration's unit (milliseconds). */
    int getTimeOut() const { return m_data->m_config.getTimeOut(); }
    QString getHostAddress() const { return m_data->m_config.getHostAddress(); }
    QString getZevFileName() const { return m_data->m_config.getZevFileName(); }

    /*! A port drawn uniformly from the configured range, both ends included;
        the minimum when the range holds one port or its maximum lies below it. */
    int getRandomPort() const;
    /*! "-JV true", "-JVport <port>" and "-JVaddr <host address>", three elements. */
    QStringList getArguments(int port) const;

    void setIncrementMode(_KSIncrementMode mode) { m_data->m_defaultProperty.incrementMode = mode; }
    _KSIncrementMode getIncrementMode() const { return m_data->m_defaultProperty.incrementMode; }
    void setBoundaryConditionSelectionMode(_KSSelectionMode mode)
    {
        m_data->m_defaultProperty.boundaryConditionSelectionMode = mode;
    }
    _KSSelectionMode getBoundaryConditionSelectionMode() const
    {
        return m_data->m_defaultProperty.boundaryConditionSelectionMode;
    }
    void setOperationSelectionMode(_KSSelectionMode mode)
    {
        m_data->m_defaultProperty.operationSelectionMode = mode;
    }
    _KSSelectionMode getOperationSelectionMode() const
    {
        return m_data->m_defaultProperty.operationSelectionMode;
    }
    void setProcessSelectionMode(_KSSelectionMode mode)
    {
        m_data->m_defaultProperty.processSelectionMode = mode;
    }
    _KSSelectionMode getProcessSelectionMode() const
    {
        return m_data->m_defaultProperty.processSelectionMode;
    }
    void setToolSelectionMode(_KSSelectionMode mode)
    {
        m_data->m_defaultProperty.toolSelectionMode = mode;
    }
    _KSSelectionMode getToolSelectionMode() const
    {
        return m_data->m_defaultProperty.toolSelectionMode;
    }
    void setDrawbeadSelectionMode(_KSSelectionMode mode)
    {
        m_data->m_defaultProperty.drawbeadSelectionMode = mode;
    }
    _KSSelectionMode getDrawbeadSelectionMode() const
    {
        return m_data->m_defaultProperty.drawbeadSelectionMode;
    }
    void setDistanceHolderSelectionMode(_KSSelectionMode mode)
    {
        m_data->m_defaultProperty.distanceHolderSelectionMode = mode;
    }
    _KSSelectionMode getDistanceHolderSelectionMode() const
    {
        return m_data->m_defaultProperty.distanceHolderSelectionMode;
    }
    /*! A copy of all seven modes. */
    _KSDefaultProperty getDefaultProperty() const { return m_data->m_defaultProperty; }

private:
    KsZevSettingsData* m_data;
};

#endif
