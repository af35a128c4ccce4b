#ifndef _KSIMAGEDESCRIPTOR_H
#define _KSIMAGEDESCRIPTOR_H

#include "rivurevo211_export.h"

/*! How many pixels a picture from the simulation application needs and how it
    is to be compressed (see KsZevImage::doImageDescriptor). */
struct _KSImageDescriptor
{
    double scale = 0.0; //!< picture pixels per document unit
    int width = 0;      //!< picture width in pixels
    int height = 0;     //!< picture height in pixels
    int dpi = 0;        //!< picture resolution, dots per inch
    int jpgQuality = 0; //!< JPEG quality, the fraction dropped

    /*! Every field alike, the scale to the bit: 0.0 and -0.0 differ, a NaN equals itself. */
    RIVUREVO211_EXPORT bool operator==(const _KSImageDescriptor& other) const;
    /*! The opposite of operator==(). */
    bool operator!=(const _KSImageDescriptor& other) const { return !(*this == other); }
};

#endif
