#ifndef KSSCREENDPI_H
#define KSSCREENDPI_H

#include "rivurevo211_export.h"
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>

/*! The screen resolution at which documents are shown, and the conversion
    between document units (KsDocument::getDocumentDpi() per inch) and pixels. */
class RIVUREVO211_EXPORT KsScreenDpi
{
public:
    /*! Where the effective resolution comes from. Any other value is kept as it
        is and behaves like Standard. */
    enum Type : int {
        Standard = 0, //!< 72 by 72
        System = 1,   //!< the desktop's logical resolution, read when the type is set
        User = 2      //!< the user resolution
    };

    /*! User resolution 72 by 72, then setType(type). */
    KsScreenDpi(Type type = System);
    /*! Copies type, effective and user resolution. */
    KsScreenDpi(const KsScreenDpi& other) = default;
    /*! Takes the other's type, effective and user resolution. */
    KsScreenDpi& operator=(const KsScreenDpi& other) = default;
    virtual ~KsScreenDpi();

    /*! Where the effective resolution comes from. */
    Type getType() const { return m_type; }
    /*! Stores the type and recomputes the effective resolution; System asks the
        primary screen now (72 by 72 without a GUI application or screen). */
    void setType(Type type);

    /*! The effective resolution in dots per inch, used by every conversion. */
    QSizeF getDpi() const { return m_dpi; }
    /*! The effective horizontal resolution in dots per inch. */
    double getDpiWidth() const { return m_dpi.width(); }
    /*! The effective vertical resolution in dots per inch. */
    double getDpiHeight() const { return m_dpi.height(); }

    /*! The user resolution, used while the type is User. */
    QSizeF getUserDpi() const { return m_userDpi; }
    /*! Sets the user resolution; while the type is User the effective
        resolution follows at once. */
    void setUserDpi(QSizeF dpi);
    /*! Sets the horizontal user resolution, as setUserDpi(). */
    void setUserDpiWidth(double width);
    /*! Sets the vertical user resolution, as setUserDpi(). */
    void setUserDpiHeight(double height);

    /*! Screen pixels per document unit horizontally, formed anew on every call. */
    double unit2PixelW() const;
    /*! Screen pixels per document unit vertically, formed anew on every call. */
    double unit2PixelH() const;

    /*! \a point, in document units, in screen pixels. */
    QPointF unit2Pixel(const QPoint& point) const;
    /*! \a size, in document units, in screen pixels. */
    QSizeF unit2Pixel(const QSize& size) const;
    /*! Measured with QRect's inclusive edges; not normalised. */
    QRectF unit2Pixel(const QRect& rect) const;
    /*! \a point, in screen pixels, in document units; a zero resolution gives infinities or NaN. */
    QPointF pixel2Unit(const QPointF& point) const;
    /*! \a size, in screen pixels, in document units; a zero resolution gives infinities or NaN. */
    QSizeF pixel2Unit(const QSizeF& size) const;
    /*! \a rect, in screen pixels, in document units; a zero resolution gives infinities or NaN. */
    QRectF pixel2Unit(const QRectF& rect) const;

    /*! Type, effective and user resolution alike, the resolutions to the bit
        (unlike QSizeF's fuzzy comparison). */
    bool operator==(const KsScreenDpi& other) const;
    /*! The opposite of operator==(). */
    bool operator!=(const KsScreenDpi& other) const { return !(*this == other); }

private:
    Type m_type = System;
    QSizeF m_dpi;
    QSizeF m_userDpi;
};

#endif
