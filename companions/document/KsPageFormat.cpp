/*
 * Combines paper, orientation and margins into one page format, testing paper and orientation with
 * their own isValid() before storing them. The paper keeps its own size whatever the orientation;
 * the turn is applied only when getPageSize() is asked.
 */
#include "KsPageFormat.h"

KsPageFormat::KsPageFormat() = default;

KsPageFormat::~KsPageFormat() = default;

bool KsPageFormat::setPaper(const KsPaper& paper)
{
    if (!paper.isValid())
        return false;
    m_paper = paper;
    return true;
}

bool KsPageFormat::setOrientation(const KsOrientation& orientation)
{
    if (!orientation.isValid())
        return false;
    m_orientation = orientation;
    return true;
}

bool KsPageFormat::setMargins(const KsMargins& margins)
{
    // KsMargins holds only valid values, so there is nothing to refuse.
    m_margins = margins;
    return true;
}

QSize KsPageFormat::getPageSize() const
{
    // Landscape swaps the sides, so A4 at 2100 x 2970 becomes 2970 x 2100.
    const QSize size = m_paper.getSize();
    return m_orientation.getType() == KsOrientation::Landscape ? size.transposed() : size;
}

bool KsPageFormat::operator==(const KsPageFormat& other) const
{
    return m_paper == other.m_paper && m_orientation == other.m_orientation
        && m_margins == other.m_margins && m_header == other.m_header
        && m_footer == other.m_footer;
}
