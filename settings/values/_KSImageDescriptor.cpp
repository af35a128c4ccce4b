/*
 * Compares two descriptors field by field, the scale by its bits and the integers plainly.
 */
#include "_KSImageDescriptor.h"

#include "KsNumeric_p.h"

bool _KSImageDescriptor::operator==(const _KSImageDescriptor& other) const
{
    return KsNumeric::sameBits(scale, other.scale) && width == other.width && height == other.height
        && dpi == other.dpi && jpgQuality == other.jpgQuality;
}
