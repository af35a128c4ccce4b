#ifndef KSZEVIMAGE_H
#define KSZEVIMAGE_H

#include "_KSImageDescriptor.h"
#include "rivurevo211_export.h"
#include <QSize>

/*! The resolution and JPEG quality of pictures taken from the simulation
    application. */
class RIVUREVO211_EXPORT KsZevImage
{
public:
    /*! 150 dpi, quality 85. */
    KsZevImage();
    KsZevImage(int dpi, double jpgQuality);
    KsZevImage(const KsZevImage& other) = default;
    KsZevImage& operator=(const KsZevImage& other) = default;
    virtual ~KsZevImage();

    int getDpi() const { return m_dpi; }
    void setDpi(int dpi) { m_dpi = dpi; }
    double getJpgQuality() const { return m_jpgQuality; }
    void setJpgQuality(double jpgQuality) { m_jpgQuality = jpgQuality; }

    /*! The descriptor of a picture of \a size document units, at the document
        resolution in force now. Pixel counts are rounded, halves up, and only
        kept within the range of int; negative sizes give negative counts. */
    _KSImageDescriptor doImageDescriptor(QSize size) const;

    /*! The quality compared to the bit: 0.0 and -0.0 differ, a NaN equals itself. */
    bool operator==(const KsZevImage& other) const;
    bool operator!=(const KsZevImage& other) const { return !(*this == other); }

private:
    int m_dpi = 150;
    double m_jpgQuality = 85.0;
};

#endif
