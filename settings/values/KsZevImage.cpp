/*
 * Computes a picture's pixel counts from its size in document units and passes resolution and
 * quality along.
 */
#include "KsZevImage.h"

#include "KsNumeric_p.h"

#include <KsDocument.h>

KsZevImage::KsZevImage() = default;

KsZevImage::KsZevImage(int dpi, double jpgQuality)
    : m_dpi(dpi)
    , m_jpgQuality(jpgQuality)
{
}

KsZevImage::~KsZevImage() = default;

bool KsZevImage::operator==(const KsZevImage& other) const
{
    return m_dpi == other.m_dpi && KsNumeric::sameBits(m_jpgQuality, other.m_jpgQuality);
}

_KSImageDescriptor KsZevImage::doImageDescriptor(QSize size) const
{
    _KSImageDescriptor descriptor;
    descriptor.scale = double(m_dpi) / KsDocument::getDocumentDpi();
    // At 150 dpi and, say, 300 document units per inch the scale is 0.5, so 101 units give 50.5
    // and thus 51 pixels.
    descriptor.width = KsNumeric::roundToInt(double(size.width()) * descriptor.scale);
    descriptor.height = KsNumeric::roundToInt(double(size.height()) * descriptor.scale);
    descriptor.dpi = m_dpi;
    descriptor.jpgQuality = KsNumeric::truncToInt(m_jpgQuality);
    return descriptor;
}
