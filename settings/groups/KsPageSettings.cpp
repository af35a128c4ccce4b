#include "KsPageSettings.h"

#include "KsGroupScope_p.h"
#include "KsSettingsGroup_p.h"

#include <QSettings>

namespace {
// Stored keys below "/page".
const QLatin1String kGroup("/page");
const QLatin1String kFormatGroup("/format");
const QLatin1String kTypeKey("/type");
const QLatin1String kCustomGroup("/custom");
const QLatin1String kNameKey("/name");
const QLatin1String kSizeKey("/size");
const QLatin1String kOrientationKey("/orientation");
const QLatin1String kMarginGroup("/margin");
const QLatin1String kHeaderOnKey("/is_header_on");
const QLatin1String kFooterOnKey("/is_footer_on");

struct MarginKey {
    KsMargins::Type type;
    QLatin1String key;
    double (KsMargins::*get)() const;
};

// In the order the margins are read and written.
const MarginKey kMargins[] = {
    {KsMargins::Left, QLatin1String("/left"), &KsMargins::getLeft},
    {KsMargins::Right, QLatin1String("/right"), &KsMargins::getRight},
    {KsMargins::HeaderTop, QLatin1String("/head_top"), &KsMargins::getHeaderTop},
    {KsMargins::HeaderBottom, QLatin1String("/head_bottom"), &KsMargins::getHeaderBottom},
    {KsMargins::BodyTop, QLatin1String("/body_top"), &KsMargins::getBodyTop},
    {KsMargins::BodyBottom, QLatin1String("/body_bottom"), &KsMargins::getBodyBottom},
    {KsMargins::FooterTop, QLatin1String("/foot_top"), &KsMargins::getFooterTop},
    {KsMargins::FooterBottom, QLatin1String("/foot_bottom"), &KsMargins::getFooterBottom},
};
} // namespace

KsPageSettingsData::KsPageSettingsData() = default;
KsPageSettingsData::KsPageSettingsData(const KsPageSettingsData&) = default;
KsPageSettingsData& KsPageSettingsData::operator=(const KsPageSettingsData&) = default;
KsPageSettingsData::~KsPageSettingsData() = default;

void KsPageSettingsData::read(QSettings& settings)
{
    const KsGroupScope scope(settings, kGroup);
    readFormat(settings);
    const int orientation = settings.value(kOrientationKey,
                                           int(m_pageFormat.getOrientation().getType()))
                                .toInt();
    m_pageFormat.setOrientation(KsOrientation(KsOrientation::Type(orientation)));
    readMargins(settings);
    m_pageFormat.setHeader(settings.value(kHeaderOnKey, m_pageFormat.isHeaderOn()).toBool());
    m_pageFormat.setFooter(settings.value(kFooterOnKey, m_pageFormat.isFooterOn()).toBool());
}

void KsPageSettingsData::write(QSettings& settings) const
{
    const KsGroupScope scope(settings, kGroup);
    writeFormat(settings);
    settings.setValue(kOrientationKey, int(m_pageFormat.getOrientation().getType()));
    writeMargins(settings);
    settings.setValue(kHeaderOnKey, m_pageFormat.isHeaderOn());
    settings.setValue(kFooterOnKey, m_pageFormat.isFooterOn());
}

void KsPageSettingsData::readFormat(QSettings& settings)
{
    const KsGroupScope scope(settings, kFormatGroup);
    const KsPaper& current = m_pageFormat.getPaper();
    const int type = settings.value(kTypeKey, int(current.getType())).toInt();
    if (type == KsPaper::Custom) {
        const KsGroupScope custom(settings, kCustomGroup);
        const QString name = settings.value(kNameKey, current.getName()).toString();
        const QSize size = settings.value(kSizeKey, current.getSize()).toSize();
        m_pageFormat.setPaper(KsPaper(name, size));
    } else {
        m_pageFormat.setPaper(KsPaper(KsPaper::Type(type)));
    }
}

void KsPageSettingsData::readMargins(QSettings& settings)
{
    const KsGroupScope scope(settings, kMarginGroup);
    for (const MarginKey& m : kMargins) {
        // The default is taken after the margins before it have been set.
        const double current = (m_pageFormat.getMargins().*m.get)();
        m_pageFormat.setMargin(m.type, settings.value(m.key, current).toDouble());
    }
}

void KsPageSettingsData::writeFormat(QSettings& settings) const
{
    const KsGroupScope scope(settings, kFormatGroup);
    const KsPaper& paper = m_pageFormat.getPaper();
    settings.setValue(kTypeKey, int(paper.getType()));
    if (paper.getType() == KsPaper::Custom) {
        const KsGroupScope custom(settings, kCustomGroup);
        settings.setValue(kNameKey, paper.getName());
        settings.setValue(kSizeKey, paper.getSize());
    }
}

void KsPageSettingsData::writeMargins(QSettings& settings) const
{
    const KsGroupScope scope(settings, kMarginGroup);
    for (const MarginKey& m : kMargins)
        settings.setValue(m.key, (m_pageFormat.getMargins().*m.get)());
}

KS_SETTINGS_GROUP_IMPL(KsPageSettings, KsPageSettingsData)
