#ifndef KSEXACTVALUE_P_H
#define KSEXACTVALUE_P_H

#include "KsNumeric_p.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

/*! Whether two values are the same value, exactly: the one comparison of
    values that the save, the manager's change detection, the tool and the
    preferences dialog make (internal to the library, header only, not
    installed).

    QVariant's == compares floating point fuzzily (doubles on Qt 5, QSizeF
    and QPointF on both) and converts between types; here the types must be
    the same and floating point agrees to the bit (0.0 and -0.0 differ, a NaN
    equals a NaN: KsNumeric::sameBits), also inside lists and maps. */
class KsExactValue
{
public:
    KsExactValue() = delete;

    static bool identical(const QVariant& a, const QVariant& b)
    {
        using KsNumeric::sameBits;
        if (a.userType() != b.userType() || a.isValid() != b.isValid())
            return false;
        switch (a.userType()) {
        case QMetaType::Double:
            return sameBits(a.toDouble(), b.toDouble());
        case QMetaType::Float:
            return sameBits(double(a.toFloat()), double(b.toFloat()));
        case QMetaType::QSizeF: {
            const QSizeF x = a.toSizeF();
            const QSizeF y = b.toSizeF();
            return sameBits(x.width(), y.width()) && sameBits(x.height(), y.height());
        }
        case QMetaType::QPointF: {
            const QPointF x = a.toPointF();
            const QPointF y = b.toPointF();
            return sameBits(x.x(), y.x()) && sameBits(x.y(), y.y());
        }
        case QMetaType::QRectF: {
            const QRectF x = a.toRectF();
            const QRectF y = b.toRectF();
            return sameBits(x.x(), y.x()) && sameBits(x.y(), y.y()) && sameBits(x.width(), y.width())
                   && sameBits(x.height(), y.height());
        }
        case QMetaType::QVariantList:
            return identical(a.toList(), b.toList());
        case QMetaType::QVariantMap:
            return identical(a.toMap(), b.toMap());
        default:
            return !a.isValid() || a == b;
        }
    }

    static bool identical(const QVariantList& x, const QVariantList& y)
    {
        if (x.size() != y.size())
            return false;
        for (int i = 0; i < x.size(); ++i) {
            if (!identical(x.at(i), y.at(i)))
                return false;
        }
        return true;
    }

    static bool identical(const QVariantMap& x, const QVariantMap& y)
    {
        if (x.size() != y.size())
            return false;
        for (auto i = x.cbegin(), j = y.cbegin(); i != x.cend(); ++i, ++j) {
            if (i.key() != j.key() || !identical(*i, *j))
                return false;
        }
        return true;
    }
};

#endif
