#ifndef CVGEOMETRY_H
#define CVGEOMETRY_H

#include "common211_export.h"
#include <QLineF>
#include <QPointF>
#include <QRectF>

/*! Plane geometry helpers used while editing pages. */
class COMMON211_EXPORT CvGeometry
{
public:
    /*! A helper; it holds no state. */
    CvGeometry();
    virtual ~CvGeometry();

    /*! The part inside \a rect of the straight line through \a point with slope
        \a k (dy/dx; an infinite k is a vertical line, 0 a horizontal one). The
        rectangle is taken with its edges included and normalised first. The
        result runs in the direction of growing x (growing y for a vertical line).
        When the line misses the rectangle, or k is NaN, or an argument is not
        finite, the result is the zero-length line at \a point. */
    QLineF clipLine(const QPointF& point, double k, const QRectF& rect) const;

    /*! The point of \a segment nearest to \a q. A segment of zero length gives its
        first point; a non-finite input gives the segment's first point. */
    QPointF nearestPointToPointSegment(const QPointF& q, const QLineF& segment) const;
};

#endif
