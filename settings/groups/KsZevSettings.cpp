#include "KsZevSettings.h"

#include "KsSettingsGroup_p.h"
#include "KsZevKeys_p.h"

#include <QRandomGenerator>
#include <QSettings>

#include <limits>
#include <type_traits>

namespace {
namespace Key = KsZevKeys;

// Hands every stored field of the default property, with its row, to visit(),
// in the order of the stored layout.
template <typename Property, typename Visit>
void forEachMode(Property& property, Visit visit)
{
    visit(Key::incrementMode, property.incrementMode);
    visit(Key::boundaryConditionMode, property.boundaryConditionSelectionMode);
    visit(Key::operationMode, property.operationSelectionMode);
    visit(Key::processMode, property.processSelectionMode);
    visit(Key::toolMode, property.toolSelectionMode);
    visit(Key::drawbeadMode, property.drawbeadSelectionMode);
    visit(Key::distanceHolderMode, property.distanceHolderSelectionMode);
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
    forEachMode(m_defaultProperty, [](const KsSettingKey& row, auto& mode) {
        mode = std::decay_t<decltype(mode)>(row.defaultInt());
    });
}

KsZevSettingsData::KsZevSettingsData(const KsZevSettingsData&) = default;
KsZevSettingsData& KsZevSettingsData::operator=(const KsZevSettingsData&) = default;
KsZevSettingsData::~KsZevSettingsData() = default;

void KsZevSettingsData::read(QSettings& settings)
{
    forEachMode(m_defaultProperty, [&settings](const KsSettingKey& row, auto& mode) {
        using Mode = std::decay_t<decltype(mode)>;
        // Both enums are int-based, so every stored number is a valid value.
        mode = Mode(settings.value(row.key(), int(mode)).toInt());
    });
}

void KsZevSettingsData::write(QSettings& settings) const
{
    forEachMode(m_defaultProperty, [&settings](const KsSettingKey& row, const auto& mode) {
        settings.setValue(row.key(), int(mode));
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
