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
    /*! A copy of \a other, without reading the configuration again. */
    KsZevSettingsData(const KsZevSettingsData& other);
    /*! Takes \a other's values. */
    KsZevSettingsData& operator=(const KsZevSettingsData& other);
    virtual ~KsZevSettingsData();

    /*! Read and write the default property only; the configuration is never stored here. */
    void read(QSettings& settings);
    /*! Saves the default selection properties below "/zev/selection_property". */
    void write(QSettings& settings) const;

    /*! The connection configuration, as last loaded from its files. */
    CvZevConfig m_config;
    /*! The default selection properties. */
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
    /*! A group holding the default record, with the configuration loaded from its files. */
    KsZevSettings();
    /*! A group holding a copy of \a other's record. */
    KsZevSettings(const KsZevSettings& other);
    ~KsZevSettings() override;
    /*! Takes a copy of \a other's record. */
    KsZevSettings& operator=(const KsZevSettings& other);

    void read(QSettings& settings) override;
    void write(QSettings& settings) const override;

    /*! Reads the configuration files again (see CvZevConfig::reload). */
    void reloadConfig(bool localOnly) { m_data->m_config.reload(localOnly); }
    /*! Replaces the connection configuration (for tests and for callers that read it themselves).
        */
    void setCvConfig(const CvZevConfig& config) { m_data->m_config = config; }
    /*! The connection configuration. */
    const CvZevConfig& getCvConfig() const { return m_data->m_config; }

    /*! Whether the global configuration file existed at the last reload. */
    bool hasGlobalConfigFile() const { return m_data->m_config.hasGlobalConfigFile(); }
    /*! Whether the local configuration file existed at the last reload. */
    bool hasLocalConfigFile() const { return m_data->m_config.hasLocalConfigFile(); }
    /*! The lowest port of the configured range. */
    int getMinPort() const { return m_data->m_config.getMinPort(); }
    /*! The highest port of the configured range. */
    int getMaxPort() const { return m_data->m_config.getMaxPort(); }
    /*! The time-out in the configuration's unit (milliseconds). */
    int getTimeOut() const { return m_data->m_config.getTimeOut(); }
    /*! The address the simulation program listens on. */
    QString getHostAddress() const { return m_data->m_config.getHostAddress(); }
    /*! The simulation program to start. */
    QString getZevFileName() const { return m_data->m_config.getZevFileName(); }

    /*! A port drawn uniformly from the configured range, both ends included;
        the minimum when the range holds one port or its maximum lies below it. */
    int getRandomPort() const;
    /*! "-JV true", "-JVport <port>" and "-JVaddr <host address>", three elements. */
    QStringList getArguments(int port) const;

    /*! Sets how the simulation side steps through increments. */
    void setIncrementMode(_KSIncrementMode mode) { m_data->m_defaultProperty.incrementMode = mode; }
    /*! How the simulation side steps through increments. */
    _KSIncrementMode getIncrementMode() const { return m_data->m_defaultProperty.incrementMode; }
    /*! Sets how boundary conditions are selected. */
    void setBoundaryConditionSelectionMode(_KSSelectionMode mode)
    {
        m_data->m_defaultProperty.boundaryConditionSelectionMode = mode;
    }
    /*! How boundary conditions are selected. */
    _KSSelectionMode getBoundaryConditionSelectionMode() const
    {
        return m_data->m_defaultProperty.boundaryConditionSelectionMode;
    }
    /*! Sets how operations are selected. */
    void setOperationSelectionMode(_KSSelectionMode mode)
    {
        m_data->m_defaultProperty.operationSelectionMode = mode;
    }
    /*! How operations are selected. */
    _KSSelectionMode getOperationSelectionMode() const
    {
        return m_data->m_defaultProperty.operationSelectionMode;
    }
    /*! Sets how processes are selected. */
    void setProcessSelectionMode(_KSSelectionMode mode)
    {
        m_data->m_defaultProperty.processSelectionMode = mode;
    }
    /*! How processes are selected. */
    _KSSelectionMode getProcessSelectionMode() const
    {
        return m_data->m_defaultProperty.processSelectionMode;
    }
    /*! Sets how tools are selected. */
    void setToolSelectionMode(_KSSelectionMode mode)
    {
        m_data->m_defaultProperty.toolSelectionMode = mode;
    }
    /*! How tools are selected. */
    _KSSelectionMode getToolSelectionMode() const
    {
        return m_data->m_defaultProperty.toolSelectionMode;
    }
    /*! Sets how drawbeads are selected. */
    void setDrawbeadSelectionMode(_KSSelectionMode mode)
    {
        m_data->m_defaultProperty.drawbeadSelectionMode = mode;
    }
    /*! How drawbeads are selected. */
    _KSSelectionMode getDrawbeadSelectionMode() const
    {
        return m_data->m_defaultProperty.drawbeadSelectionMode;
    }
    /*! Sets how distance holders are selected. */
    void setDistanceHolderSelectionMode(_KSSelectionMode mode)
    {
        m_data->m_defaultProperty.distanceHolderSelectionMode = mode;
    }
    /*! How distance holders are selected. */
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
