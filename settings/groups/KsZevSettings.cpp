#include "KsZevSettings.h"

#include "KsSettingsGroup_p.h"

#include <QRandomGenerator>
#include <QSettings>

#include <limits>
#include <type_traits>

namespace {
const QLatin1String kGroup("/zev");
const QLatin1String kPropertyGroup("/selection_property");

// Hands every stored field of the default property, with its key, to visit(),
// in the order of the stored layout.
template <typename Property, typename Visit>
void forEachMode(Property& property, Visit visit)
{
    visit(QLatin1String("/increment_mode"), property.incrementMode);
    visit(QLatin1String("/boundary_condition_selection_mode"), property.boundaryConditionSelectionMode);
    visit(QLatin1String("/operation_selection_mode"), property.operationSelectionMode);
    visit(QLatin1String("/process_selection_mode"), property.processSelectionMode);
    visit(QLatin1String("/tool_selection_mode"), property.toolSelectionMode);
    visit(QLatin1String("/drawbead_selection_mode"), property.drawbeadSelectionMode);
    visit(QLatin1String("/distance_holder_selection_mode"), property.distanceHolderSelectionMode);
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
    settings.beginGroup(kGroup);
    settings.beginGroup(kPropertyGroup);
    forEachMode(m_defaultProperty, [&settings](QLatin1String key, auto& mode) {
        using Mode = std::decay_t<decltype(mode)>;
        // Both enums are int-based, so every stored number is a valid value.
        mode = Mode(settings.value(key, int(mode)).toInt());
    });
    settings.endGroup();
    settings.endGroup();
}

void KsZevSettingsData::write(QSettings& settings) const
{
    settings.beginGroup(kGroup);
    settings.beginGroup(kPropertyGroup);
    forEachMode(m_defaultProperty, [&settings](QLatin1String key, const auto& mode) {
        settings.setValue(key, int(mode));
    });
    settings.endGroup();
    settings.endGroup();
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
