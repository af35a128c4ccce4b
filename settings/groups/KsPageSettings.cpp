#include "KsPageSettings.h"

#include "KsSettingsGroup_p.h"

#include <QSettings>

namespace {
// Stored keys below "/page".
const char* const kGroup = "/page";
const char* const kFormatGroup = "/format";
const char* const kType = "/type";
const char* const kCustomGroup = "/custom";
const char* const kName = "/name";
const char* const kSize = "/size";
const char* const kOrientation = "/orientation";
const char* const kMarginGroup = "/margin";
const char* const kHeaderOn = "/is_header_on";
const char* const kFooterOn = "/is_footer_on";

struct MarginKey {
    KsMargins::Type type;
    const char* key;
    double (KsMargins::*get)() const;
};

// In the order the margins are read and written.
const MarginKey kMargins[] = {
    {KsMargins::Left, "/left", &KsMargins::getLeft},
    {KsMargins::Right, "/right", &KsMargins::getRight},
    {KsMargins::HeaderTop, "/head_top", &KsMargins::getHeaderTop},
    {KsMargins::HeaderBottom, "/head_bottom", &KsMargins::getHeaderBottom},
    {KsMargins::BodyTop, "/body_top", &KsMargins::getBodyTop},
    {KsMargins::BodyBottom, "/body_bottom", &KsMargins::getBodyBottom},
    {KsMargins::FooterTop, "/foot_top", &KsMargins::getFooterTop},
    {KsMargins::FooterBottom, "/foot_bottom", &KsMargins::getFooterBottom},
};

constexpr int kCustomType = 10000;

QString key(const char* name)
{
    return QLatin1String(name);
}
} // namespace

KsPageSettingsData::KsPageSettingsData() = default;
KsPageSettingsData::KsPageSettingsData(const KsPageSettingsData&) = default;
KsPageSettingsData& KsPageSettingsData::operator=(const KsPageSettingsData&) = default;
KsPageSettingsData::~KsPageSettingsData() = default;

void KsPageSettingsData::read(QSettings& settings)
{
    settings.beginGroup(key(kGroup));
    readFormat(settings);
    const int orientation = settings.value(key(kOrientation),
                                           int(m_pageFormat.getOrientation().getType()))
                                .toInt();
    m_pageFormat.setOrientation(KsOrientation(KsOrientation::Type(orientation)));
    readMargins(settings);
    m_pageFormat.setHeader(settings.value(key(kHeaderOn), m_pageFormat.isHeaderOn()).toBool());
    m_pageFormat.setFooter(settings.value(key(kFooterOn), m_pageFormat.isFooterOn()).toBool());
    settings.endGroup();
}

void KsPageSettingsData::write(QSettings& settings) const
{
    settings.beginGroup(key(kGroup));
    writeFormat(settings);
    settings.setValue(key(kOrientation), int(m_pageFormat.getOrientation().getType()));
    writeMargins(settings);
    settings.setValue(key(kHeaderOn), m_pageFormat.isHeaderOn());
    settings.setValue(key(kFooterOn), m_pageFormat.isFooterOn());
    settings.endGroup();
}

void KsPageSettingsData::readFormat(QSettings& settings)
{
    settings.beginGroup(key(kFormatGroup));
    const KsPaper& current = m_pageFormat.getPaper();
    const int type = settings.value(key(kType), int(current.getType())).toInt();
    if (type == kCustomType) {
        settings.beginGroup(key(kCustomGroup));
        const QString name = settings.value(key(kName), current.getName()).toString();
        const QSize size = settings.value(key(kSize), current.getSize()).toSize();
        settings.endGroup();
        m_pageFormat.setPaper(KsPaper(name, size));
    } else {
        m_pageFormat.setPaper(KsPaper(KsPaper::Type(type)));
    }
    settings.endGroup();
}

void KsPageSettingsData::readMargins(QSettings& settings)
{
    settings.beginGroup(key(kMarginGroup));
    for (const MarginKey& m : kMargins) {
        // The default is taken after the margins before it have been set.
        const double current = (m_pageFormat.getMargins().*m.get)();
        m_pageFormat.setMargin(m.type, settings.value(key(m.key), current).toDouble());
    }
    settings.endGroup();
}

void KsPageSettingsData::writeFormat(QSettings& settings) const
{
    settings.beginGroup(key(kFormatGroup));
    const KsPaper& paper = m_pageFormat.getPaper();
    settings.setValue(key(kType), int(paper.getType()));
    if (paper.getType() == kCustomType) {
        settings.beginGroup(key(kCustomGroup));
        settings.setValue(key(kName), paper.getName());
        settings.setValue(key(kSize), paper.getSize());
        settings.endGroup();
    }
    settings.endGroup();
}

void KsPageSettingsData::writeMargins(QSettings& settings) const
{
    settings.beginGroup(key(kMarginGroup));
    for (const MarginKey& m : kMargins)
        settings.setValue(key(m.key), (m_pageFormat.getMargins().*m.get)());
    settings.endGroup();
}

KS_SETTINGS_GROUP_IMPL(KsPageSettings, KsPageSettingsData)
