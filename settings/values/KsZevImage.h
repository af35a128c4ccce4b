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
    /*! A picture of \a dpi dots per inch compressed with quality \a jpgQuality. */
    KsZevImage(int dpi, double jpgQuality);
    /*! Copies resolution and quality. */
    KsZevImage(const KsZevImage& other) = default;
    /*! Takes the other's resolution and quality. */
    KsZevImage& operator=(const KsZevImage& other) = default;
    virtual ~KsZevImage();

    /*! The pictures' resolution in dots per inch. */
    int getDpi() const { return m_dpi; }
    /*! Sets the pictures' resolution in dots per inch. */
    void setDpi(int dpi) { m_dpi = dpi; }
    /*! The JPEG quality the pictures are compressed with. */
    double getJpgQuality() const { return m_jpgQuality; }
    /*! Sets the JPEG quality. */
    void setJpgQuality(double jpgQuality) { m_jpgQuality = jpgQuality; }

    /*! The descriptor of a picture of \a size document units, at the document
        resolution in force now. Pixel counts are rounded, halves up, and only
        kept within the range of int; negative sizes give negative counts. */
    _KSImageDescriptor doImageDescriptor(QSize size) const;

    /*! The quality compared to the bit: 0.0 and -0.0 differ, a NaN equals itself. */
    bool operator==(const KsZevImage& other) const;
    /*! The opposite of operator==(). */
    bool operator!=(const KsZevImage& other) const { return !(*this == other); }

private:
    int m_dpi = 150;
    double m_jpgQuality = 85.0;
};

#endif
