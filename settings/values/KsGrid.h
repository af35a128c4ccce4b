#ifndef KSGRID_H
#define KSGRID_H

#include "rivurevo211_export.h"
#include <QPoint>
#include <QRect>
#include <QSize>

#include <algorithm>
#include <limits>

/*! The editing grid of the report pages; snaps positions, sizes and rectangles
    to it. A spacing of zero or less leaves its axis unsnapped. */
class RIVUREVO211_EXPORT KsGrid
{
public:
    /*! Active, not visible, spacing 40 by 40. */
    KsGrid();
    /*! Note the order: active, dx, dy, visible. */
    KsGrid(bool active, int dx, int dy, bool visible);

    /*! Whether positions snap to the grid. */
    bool isActive() const { return m_active; }
    /*! Switches snapping on or off. */
    void setActive(bool active) { m_active = active; }
    /*! Whether the grid is drawn. */
    bool isVisible() const { return m_visible; }
    /*! Also switches snapping on, whatever \a visible is. */
    void setVisible(bool visible);
    /*! The horizontal spacing, in document units. */
    int getDx() const { return m_dx; }
    /*! Sets the horizontal spacing; zero or less leaves x unsnapped. */
    void setDx(int dx) { m_dx = dx; }
    /*! The vertical spacing, in document units. */
    int getDy() const { return m_dy; }
    /*! Sets the vertical spacing; zero or less leaves y unsnapped. */
    void setDy(int dy) { m_dy = dy; }

    /*! \a value snapped to the nearest grid line (while active) and then kept
        within lower .. upper - extent; when that range is empty the result is lower. */
    double snapX(double lower, double upper, double value, double extent) const;
    /*! As snapX(), for the vertical axis. */
    double snapY(double lower, double upper, double value, double extent) const;
    /*! As the double snapX(), in whole units; the result is kept within the range of int. */
    int snapX(int lower, int upper, int value, int extent) const
    {
        return clamp(snapWide(m_active, m_dx, lower, upper, value, extent));
    }
    /*! As snapX(), for the vertical axis, in whole units. */
    int snapY(int lower, int upper, int value, int extent) const
    {
        return clamp(snapWide(m_active, m_dy, lower, upper, value, extent));
    }

    /*! \a size rounded to whole grid steps, never below one step; ignores the active flag. */
    QSize align(const QSize& size) const
    {
        return QSize(alignLength(size.width(), m_dx), alignLength(size.height(), m_dy));
    }
    /*! \a rect, unchanged in size, moved to a snapped position that fits inside
        \a bounds (flush with its right and bottom edges at most). */
    QRect align(const QRect& bounds, const QRect& rect) const
    {
        // Inclusive edges, as QRect::width() counts them, but without its int overflow.
        const qint64 width = qint64(rect.right()) - rect.left() + 1;
        const qint64 height = qint64(rect.bottom()) - rect.top() + 1;
        // The exclusive edge of bounds, so that rect may end flush with bounds.right().
        const qint64 left = clamp(snapWide(m_active, m_dx, bounds.left(),
                                           qint64(bounds.right()) + 1, rect.left(), width));
        const qint64 top = clamp(snapWide(m_active, m_dy, bounds.top(), qint64(bounds.bottom()) + 1,
                                          rect.top(), height));
        return QRect(QPoint(int(left), int(top)),
                     QPoint(clamp(left + width - 1), clamp(top + height - 1)));
    }

    /*! Snaps point \a p, which moves along the line of parameter 1 / \a r away
        from the fixed corner \a a, to where that line crosses the grid cell
        nearest to \a b. Ignores the active flag. */
    QPoint snap(QPoint p, double r, QPoint a, QPoint b) const;

    /*! Whether every field is the same. */
    bool operator==(const KsGrid& other) const
    {
        return m_active == other.m_active && m_visible == other.m_visible && m_dx == other.m_dx
            && m_dy == other.m_dy;
    }
    /*! The opposite of operator==(). */
    bool operator!=(const KsGrid& other) const { return !(*this == other); }

private:
    // Inline: the integer snaps and the aligns run on every mouse move, and a
    // call into the library would cost as much as the arithmetic. Worked out in 64 bits,
    // since value + d / 2, upper - extent and the grid multiple may all leave
    // the range of int.
    static qint64 snapWide(bool active, int d, qint64 lower, qint64 upper, qint64 value,
                           qint64 extent)
    {
        qint64 s = value;
        if (active && d > 0) {
            const qint64 sum = value + d / 2;
            // A 32-bit division is several times cheaper than a 64-bit one.
            s = sum >= std::numeric_limits<int>::min() && sum <= std::numeric_limits<int>::max()
                ? qint64(d) * (int(sum) / d)
                : qint64(d) * (sum / d);
        }
        return std::max(lower, std::min(upper - extent, s));
    }
    // The nearest number of steps, halves up as qRound; a length of zero or
    // less (and any below half a step) becomes one step. The quotient lies
    // within the range of int, so adding a half and converting are defined.
    static int alignLength(int length, int d)
    {
        if (d <= 0)
            return length;
        const qint64 steps = length > 0 ? qint64(double(length) / double(d) + 0.5) : 0;
        const int aligned = clamp(steps * d);
        return aligned < d ? d : aligned;
    }
    static int clamp(qint64 v)
    {
        return int(std::min<qint64>(std::max<qint64>(v, std::numeric_limits<int>::min()),
                                    std::numeric_limits<int>::max()));
    }

    bool m_active = true;
    bool m_visible = false;
    int m_dx = 40;
    int m_dy = 40;
};

#endif
