#include "KsVariantCheck_p.h"

#include <QCoreApplication>
#ifndef RIVUREVO_CORE_ONLY
#include <QColor>
#include <QGuiApplication>
#endif
#include <QMetaType>
#include <QThread>
#include <QTimeZone>
#include <QtEndian>

#include <cstring>

namespace {
// Deeper nesting than any real setting; Qt's decoder recurses without limit.
constexpr int kMaxDepth = 32;
// Images up to 32768 pixels a side and 2^25 pixels (128 MiB at 32 bits).
constexpr quint64 kMaxImageSide = 32768;
constexpr quint64 kMaxImagePixels = quint64(1) << 25;
// Qt unites each rectangle of a region with the ones before it.
constexpr quint64 kMaxRegionRects = 16384;
// The last colour spec of QColor::Spec (ExtendedRgb), by number: the check is
// also built on QtCore alone.
constexpr quint8 kLastColorSpec = 5;
#ifndef RIVUREVO_CORE_ONLY
static_assert(kLastColorSpec == QColor::ExtendedRgb, "QColor's last colour spec");
#endif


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
    QRegExp = 27,
    QVariantHash = 28,
    QEasingCurve = 29,
    QUuid = 30,
    VoidStar = 31,
    Long = 32,
    Short = 33,
    Char = 34,
    ULong = 35,
    UShort = 36,
    UChar = 37,
    Float = 38,
    QObjectStar = 39,
    SChar = 40,
    QVariant = 41,
    QModelIndex = 42,
    Void = 43,
    QRegularExpression = 44,
    QJsonValue = 45,
    QJsonObject = 46,
    QJsonArray = 47,
    QJsonDocument = 48,
    QByteArrayList = 49,
    QPersistentModelIndex = 50,
    Nullptr = 51,
    QCborSimpleType = 52,
    QCborValue = 53,
    QCborArray = 54,
    QCborMap = 55,
    QFont = 64,
    QPixmap = 65,
    QBrush = 66,
    QColor = 67,
    QPalette = 68,
    QIcon = 69,
    QImage = 70,
    QPolygon = 71,
    QRegion = 72,
    QBitmap = 73,
    QCursor = 74,
    QKeySequence = 75,
    QPen = 76,
    QTextLength = 77,
    QTextFormat = 78,
    QMatrix = 79,
    QTransform = 80,
    QMatrix4x4 = 81,
    QVector2D = 82,
    QVector3D = 83,
    QVector4D = 84,
    QQuaternion = 85,
    QPolygonF = 86,
    QColorSpace = 87,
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
            // Qt writes the types Qt 4 lacked by name (QUuid, QPolygonF), an
            // application its own types.
            QByteArray name;
            if (!bytes(&name))
                return false;
            switch (typeOfName(name.constData())) {
            case NameUnknown:
                return true; // Qt cannot make one and stops reading: no risk
            case NameOfApplication:
                return true;
            case NameUnchecked:
                return false;
            default:
                type = quint32(typeOfName(name.constData()));
            }
        }
        return value(type, depth);
    }

private:
    enum NameKind { NameUnknown = -1, NameOfApplication = -2, NameUnchecked = -3 };
    // The stream type a type name stands for, or what else the name is: one
    // no type of this process has (Qt reads nothing more), one of the
    // application's own types, or one of Qt's that is not checked here (of
    // Qt's and the application's containers, QList<...>, QMap<...>, only the
    // claimed count would be known, which Qt reserves room for).
    static int typeOfName(const char* name)
    {
        static const struct {
            const char* name;
            quint32 type;
        } known[] = {
            {"QUuid", StreamType::QUuid},
            {"QPolygonF", StreamType::QPolygonF},
            {"QRegularExpression", StreamType::QRegularExpression},
            {"QEasingCurve", StreamType::QEasingCurve},
            {"QJsonValue", StreamType::QJsonValue},
            {"QJsonObject", StreamType::QJsonObject},
            {"QJsonArray", StreamType::QJsonArray},
            {"QJsonDocument", StreamType::QJsonDocument},
            {"QByteArrayList", StreamType::QByteArrayList},
            {"QVariantHash", StreamType::QVariantHash},
            {"QImage", StreamType::QImage},
            {"QRegion", StreamType::QRegion},
            {"QPen", StreamType::QPen},
            {"QTextLength", StreamType::QTextLength},
            {"QMatrix4x4", StreamType::QMatrix4x4},
            {"QVector2D", StreamType::QVector2D},
            {"QVector3D", StreamType::QVector3D},
            {"QVector4D", StreamType::QVector4D},
            {"QQuaternion", StreamType::QQuaternion},
            {"QTransform", StreamType::QTransform},
            {"QPolygon", StreamType::QPolygon},
            {"QColor", StreamType::QColor},
            {"QKeySequence", StreamType::QKeySequence},
        };
        for (const auto& k : known) {
            if (qstrcmp(name, k.name) == 0)
                return int(k.type);
        }
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
        const int id = QMetaType::fromName(name).id();
#else
        const int id = QMetaType::type(name);
#endif
        if (id == QMetaType::UnknownType)
            return NameUnknown;
        if (id >= QMetaType::User && !strchr(name, '<'))
            return NameOfApplication;
        return NameUnchecked;
    }

    // The pixmap types need a QGuiApplication: without one Qt ends the
    // process (no application) or calls a platform that is not there.
    static bool canMakePixmaps()
    {
#ifdef RIVUREVO_CORE_ONLY
        return false; // built on QtCore alone: never a QGuiApplication
#else
        const QCoreApplication* app = QCoreApplication::instance();
        return qobject_cast<const QGuiApplication*>(app) && app->thread() == QThread::currentThread();
#endif
    }

    // An image: Qt writes a PNG after a marker that is 0 for a null image.
    // The reader guesses the format from the bytes and allocates the image
    // its header claims, so only a PNG of bounded size passes. The reader
    // takes of the rest what it wants; nothing after an image can be checked.
    bool image()
    {
        quint32 marker = 0;
        if (!u32(marker))
            return false;
        if (marker == 0)
            return true;
        static const uchar signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        if (m_left < 8 + 8 + 13 || memcmp(m_data, signature, 8) != 0)
            return false;
        const uchar* const header = m_data + 8;
        if (qFromBigEndian<quint32>(header) != 13 || memcmp(header + 4, "IHDR", 4) != 0)
            return false;
        const quint64 width = qFromBigEndian<quint32>(header + 8);
        const quint64 height = qFromBigEndian<quint32>(header + 12);
        if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide
            || width * height > kMaxImagePixels)
            return false;
        m_data += m_left;
        m_left = 0;
        return true;
    }
    bool pixmap() { return canMakePixmaps() && image(); }

    // A region: a byte array of operations. Qt writes one list of rectangles
    // (or one rectangle); ellipses, polygons and combinations of regions are
    // scan-converted at a cost set by their coordinates, and are refused.
    bool region()
    {
        quint32 size = 0;
        if (!u32(size))
            return false;
        if (size == 0xffffffffu)
            return true;
        if (size > m_left)
            return false;
        VariantCheck ops(m_data, size, m_version);
        skip(size);
        quint64 rects = 0;
        while (ops.m_left >= 4) {
            quint32 op = 0;
            ops.u32(op);
            switch (op) {
            case 1: // a rectangle
                if (!ops.skip(16))
                    return false;
                break;
            case 5: // a translation
                if (!ops.skip(8))
                    return false;
                break;
            case 10: { // rectangles, each united with the region so far
                quint32 n = 0;
                if (!ops.u32(n) || quint64(n) * 16 > ops.m_left)
                    return false;
                rects += n;
                if (rects > kMaxRegionRects)
                    return false;
                ops.skip(quint64(n) * 16);
                break;
            }
            case 2: case 3: case 4: case 6: case 7: case 8: case 9:
                return false;
            default: // ignored by Qt
                break;
            }
        }
        return true;
    }

    VariantCheck(const uchar* data, quint64 size, int version)
        : m_data(data)
        , m_left(size)
        , m_version(version)
    {
    }

    quint64 floatSize() const { return m_version >= QDataStream::Qt_4_6 ? 8 : 4; }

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
        return u8(spec) && spec <= kLastColorSpec && skip(10);
    }
    bool brush()
    {
        quint8 style = 0;
        if (!u8(style) || !color())
            return false;
        if (style == Qt::TexturePattern)
            return pixmap();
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
            return skip(floatSize());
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
        case StreamType::QRegExp: // pattern, case sensitivity, syntax, minimal
            return string() && skip(3);
        case StreamType::QRegularExpression: // compiled when first used
            return string() && skip(4);
        case StreamType::QEasingCurve: { // type, function, and maybe three parameters
            quint8 config = 0;
            return skip(1 + 8) && u8(config) && (config == 0 || skip(3 * 8));
        }
        case StreamType::QJsonValue: {
            quint8 kind = 0;
            if (!u8(kind))
                return false;
            switch (kind) {
            case 0: case 0x80: return true;      // null, undefined
            case 1: return skip(1);              // bool
            case 2: return skip(8);              // double
            case 3: return string();
            case 4: case 5: return bytes();      // array, object: JSON text
            default: return true;                // refused by Qt
            }
        }
        // JSON text, parsed with Qt's bound on nesting.
        case StreamType::QJsonObject:
        case StreamType::QJsonArray:
        case StreamType::QJsonDocument:
            return bytes();
        case StreamType::QCborSimpleType:
            return skip(1);
        // Types Qt does not stream: it reads nothing.
        case StreamType::VoidStar:
        case StreamType::QObjectStar:
        case StreamType::QModelIndex:
        case StreamType::Void:
        case StreamType::QPersistentModelIndex:
        case StreamType::Nullptr:
            return true;
        case StreamType::QImage:
            return image();
        case StreamType::QPixmap:
        case StreamType::QBitmap:
        case StreamType::QIcon: // a pixmap in the format of Qt 4.0
            return qt4 && pixmap();
        case StreamType::QCursor: { // a shape; a bitmap cursor holds pixmaps
            quint16 shape = 0;
            if (!canMakePixmaps() || m_left < 2)
                return false;
            shape = qFromBigEndian<quint16>(m_data);
            return skip(2) && shape != Qt::BitmapCursor;
        }
        case StreamType::QRegion:
            return region();
        case StreamType::QPen: { // style, width, brush, miter limit, dashes (Qt 4.0)
            quint32 dashes = 0;
            return qt4 && skip(1 + 8) && brush() && skip(8) && u32(dashes)
                   && skip(quint64(dashes) * 8);
        }
        case StreamType::QTextLength:
            return skip(4 + 8);
        case StreamType::QTextFormat: // type, properties
            return skip(4) && elements([this, depth] { return skip(4) && variant(depth + 1); });
        case StreamType::QMatrix:
            return skip(6 * 8);
        case StreamType::QMatrix4x4:
            return skip(16 * floatSize());
        case StreamType::QVector2D:
            return skip(2 * floatSize());
        case StreamType::QVector3D:
            return skip(3 * floatSize());
        case StreamType::QVector4D:
        case StreamType::QQuaternion:
            return skip(4 * floatSize());
        case StreamType::QSizePolicy:
            return skip(4);
        default:
            // CBOR (containers of claimed sizes), colour spaces (an ICC
            // profile parser), numbered types of this process or of Qt 6's
            // numbering: no bounded check, so treated as damage. A type Qt
            // does not have is refused by Qt itself and passes above.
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

bool KsVariantCheck::isGuiValueText(const QString& text)
{
    // As QSettings tells a value from a text: "@Variant(" up to a final ')'.
    if (!text.startsWith(QLatin1String("@Variant(")) || !text.endsWith(QLatin1Char(')')) || text.size() < 14)
        return false;
    quint32 type = 0;
    for (int i = 9; i < 13; ++i)
        type = (type << 8) | (text.at(i).unicode() & 0xff);
    // The stream's numbers, which Qt 6 writes too.
    return type >= StreamType::QFont && type <= StreamType::QColorSpace;
}

bool KsVariantCheck::isSafeVariant(const QByteArray& data, QDataStream::Version version)
{
    VariantCheck check(data, version);
    return check.variant(0);
}
