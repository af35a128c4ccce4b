/*
 * Builds the preferences tab for the simulation application: seven spin boxes edit stored
 * selection modes, labels show the connection settings, and a launch row previews the arguments
 * for a chosen port. load() copies the manager's group into m_settings and fills the widgets from
 * it. A later change of a mode goes through updateProperties() into that copy, and apply() passes
 * the copy to the base class. The launch row reads the same copy without writing to it, so
 * choosing a port does not count as an edit.
 */
#include "SimulationLinkPage.h"

#include <KsSettingsManager.h>

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace {
// A free function has no tr() of its own; borrowing the page's keeps both words in the translation
// context of SimulationLinkPage.
QString yesNo(bool value)
{
    return value ? SimulationLinkPage::tr("yes") : SimulationLinkPage::tr("no");
}

// Object name and label of each mode, in the order of _KSDefaultProperty.
const char* const kPropertyNames[7][2] = {
    {"incrementMode", QT_TRANSLATE_NOOP("SimulationLinkPage", "Increments:")},
    {"boundaryConditionSelectionMode", QT_TRANSLATE_NOOP("SimulationLinkPage", "Boundary conditions:")},
    {"operationSelectionMode", QT_TRANSLATE_NOOP("SimulationLinkPage", "Operations:")},
    {"processSelectionMode", QT_TRANSLATE_NOOP("SimulationLinkPage", "Processes:")},
    {"toolSelectionMode", QT_TRANSLATE_NOOP("SimulationLinkPage", "Tools:")},
    {"drawbeadSelectionMode", QT_TRANSLATE_NOOP("SimulationLinkPage", "Drawbeads:")},
    {"distanceHolderSelectionMode", QT_TRANSLATE_NOOP("SimulationLinkPage", "Distance holders:")},
};

// The index is the row in kPropertyNames, so a new mode needs its place in both. Index 6 is served
// by the default branch, which would also answer for an index out of range.
int modeAt(const _KSDefaultProperty& p, int i)
{
    switch (i) {
    case 0: return p.incrementMode;
    case 1: return p.boundaryConditionSelectionMode;
    case 2: return p.operationSelectionMode;
    case 3: return p.processSelectionMode;
    case 4: return p.toolSelectionMode;
    case 5: return p.drawbeadSelectionMode;
    default: return p.distanceHolderSelectionMode;
    }
}
} // namespace

SimulationLinkPage::SimulationLinkPage(KsSettingsManager& manager, QWidget* parent)
    : PreferencesPage(manager, parent)
    , m_portRange(new QLabel(this))
    , m_hostAddress(new QLabel(this))
    , m_timeOut(new QLabel(this))
    , m_configFiles(new QLabel(this))
    , m_port(new QSpinBox(this))
    , m_arguments(new QLineEdit(this))
{
    m_portRange->setObjectName(QStringLiteral("portRange"));
    m_hostAddress->setObjectName(QStringLiteral("hostAddress"));
    m_port->setObjectName(QStringLiteral("launchPort"));
    m_arguments->setObjectName(QStringLiteral("launchArguments"));
    m_arguments->setReadOnly(true);

    auto* properties = new QGroupBox(tr("Default selection"), this);
    auto* propertyForm = new QFormLayout(properties);
    propertyForm->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    for (int i = 0; i < 7; ++i) {
        // The simulation application names the modes; here they are numbers.
        auto* box = new QSpinBox(properties);
        box->setObjectName(QLatin1String(kPropertyNames[i][0]));
        // A spin box starts with the range 0 to 99 and clamps what it is given: a stored 150 would
        // show as 99. The full int range shows a stored number as it is.
        box->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        m_properties[i] = box;
        // The table holds untranslated labels that are merely marked for translation; the lookup
        // happens here, when the page is built.
        propertyForm->addRow(tr(kPropertyNames[i][1]), box);
        // Connected before the first load, so setValue() in load() also reaches
        // updateProperties(), which has to tell the two cases apart.
        connect(box, QOverload<int>::of(&QSpinBox::valueChanged), this,
                &SimulationLinkPage::updateProperties);
    }

    auto* connection = new QGroupBox(tr("Connection (from the configuration files)"), this);
    auto* connectionForm = new QFormLayout(connection);
    connectionForm->addRow(tr("Ports:"), m_portRange);
    connectionForm->addRow(tr("Host address:"), m_hostAddress);
    connectionForm->addRow(tr("Time-out:"), m_timeOut);
    connectionForm->addRow(tr("Files found:"), m_configFiles);

    auto* launch = new QGroupBox(tr("Launch"), this);
    auto* launchForm = new QFormLayout(launch);
    auto* random = new QPushButton(tr("R&andom port"), launch);
    random->setObjectName(QStringLiteral("randomPort"));
    auto* portRow = new QHBoxLayout;
    portRow->addWidget(m_port);
    portRow->addWidget(random);
    portRow->addStretch();
    auto* portLabel = new QLabel(tr("&Port:"), launch);
    portLabel->setBuddy(m_port);
    launchForm->addRow(portLabel, portRow);
    launchForm->addRow(tr("Arguments:"), m_arguments);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(properties);
    layout->addWidget(connection);
    layout->addWidget(launch);
    layout->addStretch();

    connect(random, &QPushButton::clicked, this, &SimulationLinkPage::pickRandomPort);
    connect(m_port, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &SimulationLinkPage::showArguments);

    followGroup<KsZevSettings>();
    // The keys the fields edit, for their tooltips and the administrator's locks.
    addFields({{"incrementMode", "zev/selection_property/increment_mode"},
               {"boundaryConditionSelectionMode", "zev/selection_property/boundary_condition_selection_mode"},
               {"operationSelectionMode", "zev/selection_property/operation_selection_mode"},
               {"processSelectionMode", "zev/selection_property/process_selection_mode"},
               {"toolSelectionMode", "zev/selection_property/tool_selection_mode"},
               {"drawbeadSelectionMode", "zev/selection_property/drawbead_selection_mode"},
               {"distanceHolderSelectionMode", "zev/selection_property/distance_holder_selection_mode"}});
    // Comes after the widgets exist, because load() writes to them. The port is drawn last: it
    // needs the loaded settings and the range load() gives m_port, as the initial maximum of 99
    // would clamp a port such as 50003.
    reload();
    pickRandomPort();
}

bool SimulationLinkPage::isModified() const
{
    return isModifiedFrom(m_settings);
}

void SimulationLinkPage::apply()
{
    applyEdits(m_settings);
}

void SimulationLinkPage::load()
{
    m_settings = managed<KsZevSettings>();
    setLoaded(m_settings);
    const _KSDefaultProperty property = m_settings.getDefaultProperty();
    for (int i = 0; i < 7; ++i)
        m_properties[i]->setValue(modeAt(property, i));

    const int minPort = m_settings.getMinPort();
    const int maxPort = m_settings.getMaxPort();
    m_portRange->setText(tr("%1 to %2").arg(minPort).arg(maxPort));
    m_hostAddress->setText(m_settings.getHostAddress());
    m_timeOut->setText(tr("%1 ms").arg(m_settings.getTimeOut()));
    m_configFiles->setText(tr("global %1, local %2")
                               .arg(yesNo(m_settings.hasGlobalConfigFile()),
                                    yesNo(m_settings.hasLocalConfigFile())));
    // A range whose maximum lies below its minimum yields the minimum only, as
    // getRandomPort() does.
    m_port->setRange(minPort, qMax(minPort, maxPort));
    // Needed although a port change triggers it too: if the old port still lies in the new range,
    // m_port emits nothing, yet the host address in the arguments may have changed.
    showArguments();
}

void SimulationLinkPage::updateProperties()
{
    // load() fills the boxes one after the other. Without this return, the first change would copy
    // the stale values of the remaining boxes into m_settings and report an edit the user did not
    // make.
    if (isLoading())
        return;
    // All seven modes are copied whichever box changed. The indices follow kPropertyNames and
    // modeAt(), so the three must stay in step.
    m_settings.setIncrementMode(_KSIncrementMode(m_properties[0]->value()));
    m_settings.setBoundaryConditionSelectionMode(_KSSelectionMode(m_properties[1]->value()));
    m_settings.setOperationSelectionMode(_KSSelectionMode(m_properties[2]->value()));
    m_settings.setProcessSelectionMode(_KSSelectionMode(m_properties[3]->value()));
    m_settings.setToolSelectionMode(_KSSelectionMode(m_properties[4]->value()));
    m_settings.setDrawbeadSelectionMode(_KSSelectionMode(m_properties[5]->value()));
    m_settings.setDistanceHolderSelectionMode(_KSSelectionMode(m_properties[6]->value()));
    Q_EMIT edited();
}

void SimulationLinkPage::pickRandomPort()
{
    // Drawing the port already shown emits no valueChanged, so the preview is refreshed explicitly
    // as well.
    m_port->setValue(m_settings.getRandomPort());
    showArguments();
}

void SimulationLinkPage::showArguments()
{
    // The preview only; choosing a port here changes no setting.
    m_arguments->setText(m_settings.getArguments(m_port->value()).join(QLatin1Char(' ')));
}
