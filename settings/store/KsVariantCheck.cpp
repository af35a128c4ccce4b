#include "KsVariantCheck_p.h"

#include <QColor>
#include <QTimeZone>
#include <QtEndian>

namespace {
// Deeper nesting than any real setting; Qt's decoder recurses without limit.
constexpr int kMaxDepth = 32;


// --- The binary values ------------------------------------------------------

// The type numbers in a stored value: QSettings streams values in the format
// of Qt 4.0 (dates in that of 5.6), whose numbers are Qt 5's, on Qt 6 as well
// (Qt 6 renumbered its own types and maps them when streaming).
namespace StreamType {
enum : quint32 {
    UnknownType = 0,
    Bool = 1,
    Int = 2,
    UInt = 3,
    LongLong = 4,
    ULongLong = 5,
    Double = 6,
    QChar = 7,
    QVariantMap = 8,
    QVariantList = 9,
    QString = 10,
    QStringList = 11,
    QByteArray = 12,
    QBitArray = 13,
    QDate = 14,
    QTime = 15,
    QDateTime = 16,
    QUrl = 17,
    QLocale = 18,
    QRect = 19,
    QRectF = 20,
    QSize = 21,
    QSizeF = 22,
    QLine = 23,
    QLineF = 24,
    QPoint = 25,
    QPointF = 26,
    QVariantHash = 28,
    QUuid = 30,
    Long = 32,
    Short = 33,
    Char = 34,
    ULong = 35,
    UShort = 36,
    UChar = 37,
    Float = 38,
    SChar = 40,
    QVariant = 41,
    QByteArrayList = 49,
    QFont = 64,
    QBrush = 66,
    QColor = 67,
    QPalette = 68,
    QPolygon = 71,
    QKeySequence = 75,
    QTransform = 80,
    QPolygonF = 86,
    QSizePolicy = 121,
    User = 1024,
};
} // namespace StreamType

// Walks a QVariant as QVariant::load() would read it, checking that each count
// and length fits in what is left, without allocating anything.
class VariantCheck
{
public:
    VariantCheck(const QByteArray& data, int version)
        : m_data(reinterpret_cast<const uchar*>(data.constData()))
        , m_left(quint64(data.size()))
        , m_version(version)
    {
    }

    bool variant(int depth)
    {
        if (depth > kMaxDepth)
            return false;
        quint32 type = 0;
        if (!u32(type))
            return false;
        if (m_version < QDataStream::Qt_5_0) {
            // The type numbers of Qt 4, as QVariant::load() maps them.
            if (type == 127)
                type = StreamType::User;
            else if (type >= 128 && type != StreamType::User)
                type -= 97;
            else if (type == 75)
                type = StreamType::QSizePolicy;
            else if (type > 75 && type <= 86)
                type -= 1;
        }
        if (m_version >= QDataStream::Qt_4_2 && !skip(1)) // the null flag
            return false;
        if (type == StreamType::User) {
            // Qt writes the two types Qt 4 lacked by name; others of the kind
            // belong to an application and cannot be checked.
            QByteArray name;
            if (!bytes(&name))
                return false;
            if (qstrcmp(name.constData(), "QUuid") == 0)
                type = StreamType::QUuid;
            else if (qstrcmp(name.constData(), "QPolygonF") == 0)
                type = StreamType::QPolygonF;
            else
                return false;
        }
        return value(type, depth);
    }

private:
    bool skip(quint64 n)
    {
        if (n > m_left)
            return false;
        m_data += n;
        m_left -= n;
        return true;
    }
    bool u8(quint8& v)
    {
        if (m_left < 1)
            return false;
        v = *m_data;
        return skip(1);
    }
    bool u32(quint32& v)
    {
        if (m_left < 4)
            return false;
        v = qFromBigEndian<quint32>(m_data);
        return skip(4);
    }
    bool string(QString* text = nullptr)
    {
        quint32 bytes = 0;
        if (!u32(bytes))
            return false;
        if (bytes == 0xffffffffu) // a null string
            return true;
        if ((bytes & 1) || bytes > m_left)
            return false;
        if (text) {
            text->resize(int(bytes / 2));
            for (quint32 k = 0; k < bytes / 2; ++k)
                (*text)[int(k)] = QChar(qFromBigEndian<quint16>(m_data + 2 * k));
        }
        return skip(bytes);
    }
    bool bytes(QByteArray* data = nullptr)
    {
        quint32 n = 0;
        if (!u32(n))
            return false;
        if (n == 0xffffffffu)
            return true;
        if (data && n <= m_left)
            *data = QByteArray(reinterpret_cast<const char*>(m_data), int(n));
        return skip(n);
    }
    // A count followed by that many elements: Qt reserves room for the count
    // before it reads them, so the elements must really be there.
    template<typename Element>
    bool elements(Element element)
    {
        quint32 n = 0;
        if (!u32(n))
            return false;
        for (quint32 k = 0; k < n; ++k) {
            if (!element())
                return false;
        }
        return true;
    }
    // Colour spec, alpha, red, green, blue, pad. Qt takes the colour spec as it comes; one
    // outside the enumeration makes every later copy of the colour undefined.
    bool color()
    {
        quint8 spec = 0;
        return u8(spec) && spec <= QColor::ExtendedRgb && skip(10);
    }
    bool brush()
    {
        quint8 style = 0;
        if (!u8(style) || !color())
            return false;
        if (style == Qt::TexturePattern) // an image: no decoder of images here
            return false;
        if (style == Qt::LinearGradientPattern || style == Qt::RadialGradientPattern
            || style == Qt::ConicalGradientPattern) {
            quint32 type = 0;
            if (!u32(type) || !elements([this] { return skip(8) && color(); }))
                return false;
            return skip(type == 0 ? 32 : type == 1 ? 40 : 24);
        }
        return true;
    }
    bool timeZone()
    {
        QString id;
        if (!string(&id))
            return false;
        if (id == QLatin1String("OffsetFromUtc")) {
            if (!string(&id) || !skip(4) || !string() || !string() || !skip(4) || !string())
                return false;
        }
        // Qt keeps a date-time in an unknown zone with a null zone, and ends
        // the process when it writes it back (QSettings rewrites every value).
        return isZoneName(id) && QTimeZone::isTimeZoneIdAvailable(id.toUtf8());
    }
    // The zone is looked up as a file below the system's zone folder.
    static bool isZoneName(const QString& id)
    {
        if (id.isEmpty() || id.size() > 64 || id.startsWith(QLatin1Char('/')))
            return false;
        for (const QChar c : id) {
            const bool ok = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                            || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                            || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                            || c == QLatin1Char('_') || c == QLatin1Char('-')
                            || c == QLatin1Char('+') || c == QLatin1Char('/')
                            || c == QLatin1Char(':');
            if (!ok)
                return false;
        }
        return true;
    }
    // A time spec outside Qt's, or a zone Qt cannot build, gives a date-time
    // that ends the process when QSettings writes it back.
    bool dateTime()
    {
        if (!skip(m_version < QDataStream::Qt_5_0 ? 8 : 12)) // date and time
            return false;
        quint8 spec = 0;
        if (!u8(spec))
            return false;
        if (m_version < QDataStream::Qt_5_2) {
            // Qt 4's own numbering: local (unknown, standard, daylight), UTC,
            // offset; its "time zone" (4) is read without a zone.
            const qint8 old = qint8(spec);
            return old >= -1 && old <= 3;
        }
        switch (spec) {
        case Qt::LocalTime:
        case Qt::UTC:
            return true;
        case Qt::OffsetFromUTC:
            return skip(4);
        case Qt::TimeZone:
            return timeZone();
        default:
            return false;
        }
    }

    bool value(quint32 type, int depth)
    {
        const bool qt4 = m_version == QDataStream::Qt_4_0;
        switch (type) {
        case StreamType::UnknownType:
            return m_version >= QDataStream::Qt_5_0 || string();
        case StreamType::Bool:
        case StreamType::Char:
        case StreamType::SChar:
        case StreamType::UChar:
            return skip(1);
        case StreamType::Short:
        case StreamType::UShort:
        case StreamType::QChar:
            return skip(2);
        case StreamType::Int:
        case StreamType::UInt:
        case StreamType::QTime:
            return skip(4);
        case StreamType::LongLong:
        case StreamType::ULongLong:
        case StreamType::Long:
        case StreamType::ULong:
        case StreamType::Double:
            return skip(8);
        case StreamType::Float:
            return skip(m_version >= QDataStream::Qt_4_6 ? 8 : 4);
        case StreamType::QDate:
            return skip(m_version < QDataStream::Qt_5_0 ? 4 : 8);
        case StreamType::QDateTime:
            return dateTime();
        case StreamType::QString:
        case StreamType::QLocale:
            return string();
        case StreamType::QByteArray:
        case StreamType::QUrl:
            return bytes();
        case StreamType::QBitArray: {
            quint32 bits = 0;
            return u32(bits) && skip((quint64(bits) + 7) / 8);
        }
        case StreamType::QStringList:
            return elements([this] { return string(); });
        case StreamType::QByteArrayList:
            return elements([this] { return bytes(); });
        case StreamType::QVariantList:
            return elements([this, depth] { return variant(depth + 1); });
        case StreamType::QVariantMap:
        case StreamType::QVariantHash:
            return elements([this, depth] { return string() && variant(depth + 1); });
        case StreamType::QVariant:
            return variant(depth + 1);
        case StreamType::QPoint:
        case StreamType::QSize:
            return skip(8);
        case StreamType::QRect:
        case StreamType::QLine:
        case StreamType::QPointF:
        case StreamType::QSizeF:
        case StreamType::QUuid:
            return skip(16);
        case StreamType::QRectF:
        case StreamType::QLineF:
            return skip(32);
        case StreamType::QColor:
            return color();
        case StreamType::QKeySequence: {
            quint32 keys = 0;
            return u32(keys) && skip(4 * quint64(qMin(keys, 4u)));
        }
        case StreamType::QPolygon:
            return elements([this] { return skip(8); });
        case StreamType::QPolygonF:
            return elements([this] { return skip(16); });
        case StreamType::QTransform:
            return skip(72);
        // The layouts of these changed after Qt 4.0; QSettings writes them in 4.0.
        case StreamType::QFont:
            // family, point size, pixel size, hint, strategy, char set, weight, bits
            return qt4 && string() && skip(17);
        case StreamType::QBrush:
            return qt4 && brush();
        case StreamType::QPalette: // three groups of the 17 roles of Qt 4.0
            for (int k = 0; qt4 && k < 3 * 17; ++k) {
                if (!brush())
                    return false;
            }
            return qt4;
        default:
            // Images, regions, widgets' types and types of the application:
            // no bounded check, so treated as damage.
            return false;
        }
    }

    const uchar* m_data;
    quint64 m_left;
    int m_version;
};
} // namespace

bool KsVariantCheck::isSafeValueText(const QString& text)
{
    if (!text.startsWith(QLatin1Char('@')) || !text.endsWith(QLatin1Char(')')))
        return true;
    if (text.startsWith(QLatin1String("@Variant(")))
        return isSafeVariant(QStringView(text).mid(9).toLatin1(), QDataStream::Qt_4_0);
    if (text.startsWith(QLatin1String("@DateTime(")))
        return isSafeVariant(QStringView(text).mid(10).toLatin1(), QDataStream::Qt_5_6);
    // Qt asserts (in debug builds) that the only ')' closes the arguments.
    if (text.startsWith(QLatin1String("@Rect(")) || text.startsWith(QLatin1String("@Size("))
        || text.startsWith(QLatin1String("@Point(")))
        return text.indexOf(QLatin1Char(')')) == text.size() - 1;
    return true; // "@ByteArray(", "@String(", "@Invalid()": plain copies
}

bool KsVariantCheck::isSafeVariant(const QByteArray& data, QDataStream::Version version)
{
    VariantCheck check(data, version);
    return check.variant(0);
}
