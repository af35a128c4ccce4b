/*
 * Clips a sloped line to a rectangle and finds the closest point on a segment, answering
 * degenerate or non-finite input with a fallback taken from the arguments.
 */
#include "CvGeometry.h"

#include <cmath>

namespace {
bool finite(const QPointF& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}
} // namespace

CvGeometry::CvGeometry() = default;

CvGeometry::~CvGeometry() = default;

QLineF CvGeometry::clipLine(const QPointF& point, double k, const QRectF& rect) const
{
    const QLineF none(point, point);
    const QRectF r = rect.normalized();
    if (std::isnan(k) || !finite(point) || !std::isfinite(r.left()) || !std::isfinite(r.top())
        || !std::isfinite(r.right()) || !std::isfinite(r.bottom()))
        return none;

    // A vertical line has no y(x), so it is handled before the slope enters any arithmetic.
    if (std::isinf(k)) {
        if (point.x() < r.left() || point.x() > r.right())
            return none;
        return QLineF(point.x(), r.top(), point.x(), r.bottom());
    }

    // y(x) = point.y + k (x - point.x); clip the x range to where y lies in
    // [top, bottom], then to [left, right].
    double x0 = r.left();
    double x1 = r.right();
    if (k == 0.0) {
        if (point.y() < r.top() || point.y() > r.bottom())
            return none;
    } else {
        // The x values where the line meets the top and bottom edges. For point (0,0), slope 2 and
        // a rectangle from 0 to 10 both ways they are 0 and 5, so the result runs from (0,0) to
        // (5,10).
        double xa = point.x() + (r.top() - point.y()) / k;
        double xb = point.x() + (r.bottom() - point.y()) / k;
        // A negative slope meets the bottom edge at the smaller x.
        if (xa > xb)
            std::swap(xa, xb);
        x0 = std::max(x0, xa);
        x1 = std::min(x1, xb);
        if (!(x0 <= x1) || !std::isfinite(x0) || !std::isfinite(x1))
            return none;
    }
    auto yAt = [&](double x) {
        const double y = point.y() + k * (x - point.x());
        // Keep rounding from pushing an end point outside the rectangle.
        return std::min(std::max(y, r.top()), r.bottom());
    };
    return QLineF(x0, yAt(x0), x1, yAt(x1));
}

QPointF CvGeometry::nearestPointToPointSegment(const QPointF& q, const QLineF& segment) const
{
    const QPointF a = segment.p1();
    const QPointF d = segment.p2() - a;
    const double len2 = d.x() * d.x() + d.y() * d.y();
    if (!finite(q) || !finite(a) || !finite(segment.p2()) || !(len2 > 0.0) || !std::isfinite(len2))
        return a;
    // The projection of q as a fraction of the segment. For (0,0) to (10,0) and q (15,3) it is 150
    // / 100 = 1.5, clamped to 1, which gives the end point (10,0).
    double t = ((q.x() - a.x()) * d.x() + (q.y() - a.y()) * d.y()) / len2;
    t = std::min(std::max(t, 0.0), 1.0);
    return a + t * d;
}
