#include "KsZevSettings.h"

#include "KsGroupScope_p.h"
#include "KsSettingsGroup_p.h"

#include <QRandomGenerator>
#include <QSettings>

#include <limits>
#include <type_traits>

namespace {
const QLatin1String kGroup("/zev");
const QLatin1String kPropertyGroup("/selection_property");
const QLatin1String kIncrementModeKey("/increment_mode");
const QLatin1String kBoundaryConditionModeKey("/boundary_condition_selection_mode");
const QLatin1String kOperationModeKey("/operation_selection_mode");
const QLatin1String kProcessModeKey("/process_selection_mode");
const QLatin1String kToolModeKey("/tool_selection_mode");
const QLatin1String kDrawbeadModeKey("/drawbead_selection_mode");
const QLatin1String kDistanceHolderModeKey("/distance_holder_selection_mode");

// Hands every stored field of the default property, with its key, to visit(),
// in the order of the stored layout.
template <typename Property, typename Visit>
void forEachMode(Property& property, Visit visit)
{
    visit(kIncrementModeKey, property.incrementMode);
    visit(kBoundaryConditionModeKey, property.boundaryConditionSelectionMode);
    visit(kOperationModeKey, property.operationSelectionMode);
    visit(kProcessModeKey, property.processSelectionMode);
    visit(kToolModeKey, property.toolSelectionMode);
    visit(kDrawbeadModeKey, property.drawbeadSelectionMode);
    visit(kDistanceHolderModeKey, property.distanceHolderSelectionMode);
}

// Seeded once; drawing from it leaves every shared generator of the process alone.
QRandomGenerator& portGenerator()
{
    static QRandomGenerator generator = QRandomGenerator::securelySeeded();
    return generator;
}
} // namespace

KsZevSettingsData::KsZevSettingsData()
{
    m_config.reload(false);
}

KsZevSettingsData::KsZevSettingsData(const KsZevSettingsData&) = default;
KsZevSettingsData& KsZevSettingsData::operator=(const KsZevSettingsData&) = default;
KsZevSettingsData::~KsZevSettingsData() = default;

void KsZevSettingsData::read(QSettings& settings)
{
    const KsGroupScope group(settings, kGroup);
    const KsGroupScope property(settings, kPropertyGroup);
    forEachMode(m_defaultProperty, [&settings](QLatin1String key, auto& mode) {
        using Mode = std::decay_t<decltype(mode)>;
        // Both enums are int-based, so every stored number is a valid value.
        mode = Mode(settings.value(key, int(mode)).toInt());
    });
}

void KsZevSettingsData::write(QSettings& settings) const
{
    const KsGroupScope group(settings, kGroup);
    const KsGroupScope property(settings, kPropertyGroup);
    forEachMode(m_defaultProperty, [&settings](QLatin1String key, const auto& mode) {
        settings.setValue(key, int(mode));
    });
}

KS_SETTINGS_GROUP_IMPL(KsZevSettings, KsZevSettingsData)

int KsZevSettings::getRandomPort() const
{
    const int lo = getMinPort();
    const int hi = getMaxPort();
    // A reversed range is a broken configuration; answering its minimum keeps
    // the caller going instead of dividing by a negative span.
    if (hi <= lo)
        return lo;
    // In 64 bits: the span of two far-apart ports does not fit in an int.
    const quint64 span = quint64(qint64(hi) - qint64(lo)) + 1;
    const quint32 offset = span > std::numeric_limits<quint32>::max()
        ? portGenerator().generate() // the whole int range: every 32-bit value is a port
        : portGenerator().bounded(quint32(span));
    return int(qint64(lo) + qint64(offset));
}

QStringList KsZevSettings::getArguments(int port) const
{
    return {QStringLiteral("-JV true"), QStringLiteral("-JVport %1").arg(port),
            QStringLiteral("-JVaddr %1").arg(getHostAddress())};
}
