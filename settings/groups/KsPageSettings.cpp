/*
 * Loads and saves the page format held in m_pageFormat: paper, orientation, margins and the header
 * and footer switches. Loading changes it through its setters one value at a time, each with the
 * current value as the fallback for an absent key. The margins go through one table shared by both
 * directions, and a custom paper is stored with its name and size beside the type.
 */
#include "KsPageSettings.h"

#include "KsPageKeys_p.h"
#include "KsSettingsGroup_p.h"

#include <QSettings>

namespace {
namespace Key = KsPageKeys;

// Ties together what one margin needs: the selector for setMargin(), the stored key and the
// getter. All three must mean the same margin; a mixed-up row would still compile but load or save
// the wrong value.
struct MarginKey {
    KsMargins::Type type;
    // Refers to a constant in KsPageKeys, which lives as long as the program; a row must not be
    // given a temporary.
    const KsSettingKey& row;
    double (KsMargins::*get)() const;
};

// In the order the margins are read and written.
const MarginKey kMargins[] = {
    {KsMargins::Left, Key::marginLeft, &KsMargins::getLeft},
    {KsMargins::Right, Key::marginRight, &KsMargins::getRight},
    {KsMargins::HeaderTop, Key::marginHeaderTop, &KsMargins::getHeaderTop},
    {KsMargins::HeaderBottom, Key::marginHeaderBottom, &KsMargins::getHeaderBottom},
    {KsMargins::BodyTop, Key::marginBodyTop, &KsMargins::getBodyTop},
    {KsMargins::BodyBottom, Key::marginBodyBottom, &KsMargins::getBodyBottom},
    {KsMargins::FooterTop, Key::marginFooterTop, &KsMargins::getFooterTop},
    {KsMargins::FooterBottom, Key::marginFooterBottom, &KsMargins::getFooterBottom},
};
} // namespace

// No default from the key rows is applied here, so changing one there does not change a new
// record.
KsPageSettingsData::KsPageSettingsData() = default;
KsPageSettingsData::KsPageSettingsData(const KsPageSettingsData&) = default;
KsPageSettingsData& KsPageSettingsData::operator=(const KsPageSettingsData&) = default;
KsPageSettingsData::~KsPageSettingsData() = default;

// Paper and orientation are set before the margins, so setMargin() acts on a page that already has
// its loaded size and direction.
void KsPageSettingsData::read(QSettings& settings)
{
    readFormat(settings);
    const int orientation = settings.value(Key::orientation.key(),
                                           int(m_pageFormat.getOrientation().getType()))
                                .toInt();
    m_pageFormat.setOrientation(KsOrientation(KsOrientation::Type(orientation)));
    readMargins(settings);
    m_pageFormat.setHeader(settings.value(Key::headerOn.key(), m_pageFormat.isHeaderOn()).toBool());
    m_pageFormat.setFooter(settings.value(Key::footerOn.key(), m_pageFormat.isFooterOn()).toBool());
}

void KsPageSettingsData::write(QSettings& settings) const
{
    writeFormat(settings);
    settings.setValue(Key::orientation.key(), int(m_pageFormat.getOrientation().getType()));
    writeMargins(settings);
    settings.setValue(Key::headerOn.key(), m_pageFormat.isHeaderOn());
    settings.setValue(Key::footerOn.key(), m_pageFormat.isFooterOn());
}

void KsPageSettingsData::readFormat(QSettings& settings)
{
    // The name and size are read through this reference before setPaper() is called; afterwards it
    // might show the new paper instead of the old one.
    const KsPaper& current = m_pageFormat.getPaper();
    const int type = settings.value(Key::formatType.key(), int(current.getType())).toInt();
    if (type == KsPaper::Custom) {
        const QString name = settings.value(Key::customName.key(), current.getName()).toString();
        const QSize size = settings.value(Key::customSize.key(), current.getSize()).toSize();
        m_pageFormat.setPaper(KsPaper(name, size));
    } else {
        // A predefined paper follows from its type alone, so custom name and size keys left in the
        // store are not looked at.
        m_pageFormat.setPaper(KsPaper(KsPaper::Type(type)));
    }
}

// With 250 stored for the left margin and no key for the right, the left becomes 25 mm and the
// right is set again to the value it has at that moment.
void KsPageSettingsData::readMargins(QSettings& settings)
{
    for (const MarginKey& m : kMargins) {
        // The default is taken after the margins before it have been set.
        const double current = (m_pageFormat.getMargins().*m.get)();
        m_pageFormat.setMargin(m.type, settings.value(m.row.key(), current).toDouble());
    }
}

void KsPageSettingsData::writeFormat(QSettings& settings) const
{
    const KsPaper& paper = m_pageFormat.getPaper();
    settings.setValue(Key::formatType.key(), int(paper.getType()));
    // The name and size of a predefined paper are not saved, since loading rebuilds them from the
    // type.
    if (paper.getType() == KsPaper::Custom) {
        settings.setValue(Key::customName.key(), paper.getName());
        settings.setValue(Key::customSize.key(), paper.getSize());
    }
}

void KsPageSettingsData::writeMargins(QSettings& settings) const
{
    // Walks the same table as readMargins(), so a margin added to kMargins is both loaded and
    // saved.
    for (const MarginKey& m : kMargins)
        settings.setValue(m.row.key(), (m_pageFormat.getMargins().*m.get)());
}

KS_SETTINGS_GROUP_IMPL(KsPageSettings, KsPageSettingsData)
