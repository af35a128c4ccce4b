#ifndef SIMULATIONLINKPAGE_H
#define SIMULATIONLINKPAGE_H

#include "PreferencesPage.h"

#include <KsZevSettings.h>

class QLabel;
class QLineEdit;
class QSpinBox;

/*! The seven default selection properties, the connection configuration
    (shown, not edited: it comes from its own files) and a preview of the
    arguments the simulation application would be launched with. */
class SimulationLinkPage : public PreferencesPage
{
    Q_OBJECT
public:
    explicit SimulationLinkPage(KsSettingsManager& manager, QWidget* parent = nullptr);

    bool isModified() const override;
    void apply() override;

protected:
    void load() override;

private:
    void updateProperties();
    void pickRandomPort();
    void showArguments();

    KsZevSettings m_settings;
    QSpinBox* m_properties[7];
    QLabel* m_portRange;
    QLabel* m_hostAddress;
    QLabel* m_timeOut;
    QLabel* m_configFiles;
    QSpinBox* m_port;
    QLineEdit* m_arguments;
};

#endif
