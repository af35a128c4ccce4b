/*
 * Rounds coordinates to multiples of the grid spacing and then forces them into the caller's
 * bounds, working in doubles. The single-axis snaps share one helper and differ only in the
 * spacing they hand it. The point snap instead follows a sloped line to the border of a grid cell,
 * so its result need not be a grid corner.
 */
#include "KsGrid.h"

#include "KsNumeric_p.h"

#include <CvGeometry.h>

#include <QLineF>
#include <QPointF>
#include <QRectF>

#include <cmath>
#include <limits>

namespace {
// The nearest multiple of d, halves up, with the quotient truncated towards
// zero (so coordinates just below zero go to 0 as well).
double gridValue(double value, int d)
{
    // With d = 40, a value of 59 gives 79 / 40, cut to 1 and hence 40, while 60 gives 80.
    return double(d) * KsNumeric::truncate((value + double(d / 2)) / double(d));
}

double snap1(bool active, int d, double lower, double upper, double value, double extent)
{
    const double s = active && d > 0 ? gridValue(value, d) : value;
    // Written out so that a NaN keeps s in the first step and gives lower in the second.
    const double limit = upper - extent;
    // The bounds win over the grid: with d = 40 and bounds 0 to 100, a value of 95 with extent 30
    // snaps to 80 but comes back as 70.
    const double t = limit < s ? limit : s;
    return lower < t ? t : lower;
}

int gridCell(double coordinate, int d)
{
    const int whole = KsNumeric::truncToInt(coordinate);
    return d * (whole / d);
}
} // namespace

KsGrid::KsGrid() = default;

KsGrid::KsGrid(bool active, int dx, int dy, bool visible)
    : m_active(active)
    , m_visible(visible)
    , m_dx(dx)
    , m_dy(dy)
{
}

void KsGrid::setVisible(bool visible)
{
    m_visible = visible;
    m_active = true;
}

double KsGrid::snapX(double lower, double upper, double value, double extent) const
{
    return snap1(m_active, m_dx, lower, upper, value, extent);
}

double KsGrid::snapY(double lower, double upper, double value, double extent) const
{
    return snap1(m_active, m_dy, lower, upper, value, extent);
}

QPoint KsGrid::snap(QPoint p, double r, QPoint a, QPoint b) const
{
    // gridCell() divides by the spacing, so a zero must not get past here.
    if (m_dx <= 0 || m_dy <= 0)
        return p;
    const double k = KsNumeric::divide(1.0, r);

    const QRectF range = QRectF(QPointF(a), QSizeF(double(p.x()) - a.x(), double(p.y()) - a.y()))
                             .normalized();
    const QLineF path = CvGeometry().clipLine(QPointF(p), k, range);
    const QPointF nearest = CvGeometry().nearestPointToPointSegment(QPointF(b), path);

    const QRectF cell = QRectF(gridCell(nearest.x(), m_dx), gridCell(nearest.y(), m_dy), m_dx, m_dy)
                            .intersected(range);
    const QLineF piece = CvGeometry().clipLine(nearest, k, cell);
    const double toFirst = QLineF(piece.p1(), nearest).length();
    const double toSecond = QLineF(piece.p2(), nearest).length();
    // The nearer end of the piece wins; at equal distance it is p2.
    const QPointF chosen = toSecond > toFirst ? piece.p1() : piece.p2();
    return QPoint(KsNumeric::roundToInt(chosen.x()), KsNumeric::roundToInt(chosen.y()));
}
