/*
 * Keeps an effective resolution beside the user's one and converts between document units and
 * pixels with it. The effective value is a copy, refreshed when the type is set or, for the User
 * type, when the user resolution changes; the conversions read only it and the document
 * resolution. A desktop resolution is therefore a snapshot: later screen changes show only after
 * setType() runs again.
 */
#include "KsScreenDpi.h"

#include "KsNumeric_p.h"

#include <KsDocument.h>

#include <QCoreApplication>
#ifndef RIVUREVO_CORE_ONLY
#include <QGuiApplication>
#include <QScreen>
#endif

namespace {
constexpr double c_standardDpi = 72.0;

// Whole dots, as a paint device's logicalDpiX()/logicalDpiY() report them.
QSizeF desktopDpi()
{
#ifdef RIVUREVO_CORE_ONLY
    // Built on QtCore alone there is never a screen, as under a QCoreApplication.
    return QSizeF(c_standardDpi, c_standardDpi);
#else
    // The cast gives null without an application object or under a plain QCoreApplication, so the
    // screen is asked for only when a GUI application exists.
    const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    const QScreen* screen = app ? QGuiApplication::primaryScreen() : nullptr;
    if (!screen)
        return QSizeF(c_standardDpi, c_standardDpi);
    return QSizeF(KsNumeric::roundToInt(screen->logicalDotsPerInchX()),
                  KsNumeric::roundToInt(screen->logicalDotsPerInchY()));
#endif
}
} // namespace

KsScreenDpi::KsScreenDpi(Type type)
    : m_userDpi(c_standardDpi, c_standardDpi)
{
    // Must come after m_userDpi is set, since the User type copies it.
    setType(type);
}

KsScreenDpi::~KsScreenDpi() = default;

bool KsScreenDpi::operator==(const KsScreenDpi& other) const
{
    using KsNumeric::sameBits;
    // Two System objects made under different desktop resolutions are unequal, and a differing
    // user resolution counts even while the type leaves it unused.
    return m_type == other.m_type && sameBits(m_dpi.width(), other.m_dpi.width())
        && sameBits(m_dpi.height(), other.m_dpi.height())
        && sameBits(m_userDpi.width(), other.m_userDpi.width())
        && sameBits(m_userDpi.height(), other.m_userDpi.height());
}

void KsScreenDpi::setType(Type type)
{
    m_type = type;
    switch (type) {
    case System:
        m_dpi = desktopDpi();
        break;
    case User:
        m_dpi = m_userDpi;
        break;
    default:
        m_dpi = QSizeF(c_standardDpi, c_standardDpi);
        break;
    }
}

void KsScreenDpi::setUserDpi(QSizeF dpi)
{
    m_userDpi = dpi;
    if (m_type == User)
        m_dpi = m_userDpi;
}

void KsScreenDpi::setUserDpiWidth(double width)
{
    m_userDpi.setWidth(width);
    if (m_type == User)
        m_dpi = m_userDpi;
}

void KsScreenDpi::setUserDpiHeight(double height)
{
    m_userDpi.setHeight(height);
    if (m_type == User)
        m_dpi = m_userDpi;
}

double KsScreenDpi::unit2PixelW() const
{
    // At 72 dpi and, say, 288 document units per inch the factor is 0.25, so 40 units become 10
    // pixels.
    return m_dpi.width() / KsDocument::getDocumentDpi();
}

double KsScreenDpi::unit2PixelH() const
{
    return m_dpi.height() / KsDocument::getDocumentDpi();
}

QPointF KsScreenDpi::unit2Pixel(const QPoint& point) const
{
    return QPointF(double(point.x()) * unit2PixelW(), double(point.y()) * unit2PixelH());
}

QSizeF KsScreenDpi::unit2Pixel(const QSize& size) const
{
    return QSizeF(double(size.width()) * unit2PixelW(), double(size.height()) * unit2PixelH());
}

QRectF KsScreenDpi::unit2Pixel(const QRect& rect) const
{
    const double fW = unit2PixelW();
    const double fH = unit2PixelH();
    // QRect::width() overflows for rectangles spanning more than the int range.
    const double width = double(rect.right()) - double(rect.left()) + 1.0;
    // Both edges belong to a QRect, so top 10 and bottom 19 make 10 units, not 9.
    const double height = double(rect.bottom()) - double(rect.top()) + 1.0;
    return QRectF(double(rect.left()) * fW, double(rect.top()) * fH, width * fW, height * fH);
}

QPointF KsScreenDpi::pixel2Unit(const QPointF& point) const
{
    return QPointF(KsNumeric::divide(point.x(), unit2PixelW()),
                   KsNumeric::divide(point.y(), unit2PixelH()));
}

QSizeF KsScreenDpi::pixel2Unit(const QSizeF& size) const
{
    return QSizeF(KsNumeric::divide(size.width(), unit2PixelW()),
                  KsNumeric::divide(size.height(), unit2PixelH()));
}

QRectF KsScreenDpi::pixel2Unit(const QRectF& rect) const
{
    const double fW = unit2PixelW();
    const double fH = unit2PixelH();
    // A QRectF holds its size directly, so the 1 that unit2Pixel() adds for inclusive edges has no
    // counterpart here.
    return QRectF(KsNumeric::divide(rect.x(), fW), KsNumeric::divide(rect.y(), fH),
                  KsNumeric::divide(rect.width(), fW), KsNumeric::divide(rect.height(), fH));
}
