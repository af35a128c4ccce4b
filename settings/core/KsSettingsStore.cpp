#include "KsSettingsStore_p.h"

#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QLockFile>
#include <QThread>
#include <QMetaType>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTimeZone>
#include <QSysInfo>
#include <QtEndian>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>

#include <utility>
#include <vector>

namespace {
// An empty lock file is what a writer killed between creating and filling it
// leaves; a live writer fills its lock at once, so one empty this long is stale.
constexpr int kStaleLockMs = 500;
constexpr int kLockWaitMs = 900;
// Deeper nesting than any real setting; Qt's decoder recurses without limit.
constexpr int kMaxDepth = 32;

// --- The INI text, read as QSettings (Qt 5.15) reads it ----------------------

enum CharTraits : int { Space = 1, Special = 2 };

int traits(char c)
{
    switch (c) {
    case '\t':
    case ' ':
        return Space;
    case '\n':
    case '\r':
        return Space | Special;
    case '"':
    case ';':
    case '=':
    case '\\':
        return Special;
    default:
        return 0;
    }
}

// One logical line: a key line (with the position of its first '=' outside
// quotes), a section header, or nothing. Comment lines are skipped; quotes and
// backslashes carry a line over line breaks.
bool readIniLine(const QByteArray& data, int& dataPos, int& lineStart, int& lineLen, int& equalsPos)
{
    const int dataLen = data.size();
    const char* const d = data.constData();
    bool inQuotes = false;
    equalsPos = -1;
    lineStart = dataPos;
    while (lineStart < dataLen && (traits(d[lineStart]) & Space))
        ++lineStart;

    int i = lineStart;
    bool done = false;
    while (i < dataLen && !done) {
        char ch = d[i];
        while (!(traits(ch) & Special)) {
            if (++i == dataLen) {
                done = true;
                break;
            }
            ch = d[i];
        }
        if (done)
            break;
        ++i;
        if (ch == '=') {
            if (!inQuotes && equalsPos == -1)
                equalsPos = i - 1;
        } else if (ch == '\n' || ch == '\r') {
            if (i == lineStart + 1) {
                ++lineStart;
            } else if (!inQuotes) {
                --i;
                done = true;
            }
        } else if (ch == '\\') {
            if (i < dataLen) {
                const char escaped = d[i++];
                if (i < dataLen) {
                    const char next = d[i];
                    if ((escaped == '\n' && next == '\r') || (escaped == '\r' && next == '\n'))
                        ++i;
                }
            }
        } else if (ch == '"') {
            inQuotes = !inQuotes;
        } else { // ';'
            if (i == lineStart + 1) {
                while (i < dataLen && (ch = d[i]) != '\n' && ch != '\r')
                    ++i;
                while (i < dataLen && (traits(d[i]) & Space))
                    ++i;
                lineStart = i;
            } else if (!inQuotes) {
                --i;
                done = true;
            }
        }
    }
    dataPos = i;
    lineLen = i - lineStart;
    return lineLen > 0;
}

void chopTrailingSpaces(QString& s, int limit)
{
    int n = s.size() - 1;
    while (n >= limit && (s.at(n) == QLatin1Char(' ') || s.at(n) == QLatin1Char('\t')))
        s.truncate(n--);
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The character a one-letter escape stands for, or 0.
char simpleEscape(char e)
{
    switch (e) {
    case 'a': return '\a';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'v': return '\v';
    case '"':
    case '?':
    case '\'':
    case '\\':
        return e;
    default:
        return 0;
    }
}

// The value text of a key line, unescaped as QSettings does: a string, or a
// list when it holds commas outside quotes. Plain runs are decoded as UTF-8,
// as every QSettings of the library reads the store (KsStoreEncoding on Qt 5;
// Qt 6 always does).
bool unescapeValue(const QByteArray& str, int from, int to, QString& result,
                   QStringList& list)
{
    const char* const d = str.constData(); // plain indexing: this runs over every value
    bool isList = false;
    bool inQuotes = false;
    bool quoted = false;
    int i = from;
    auto skipSpaces = [&] {
        while (i < to && (d[i] == ' ' || d[i] == '\t'))
            ++i;
    };
    skipSpaces();
    int chopLimit = result.size();
    bool atEnd = false; // reached the end inside an escape: no trailing spaces are chopped
    while (i < to && !atEnd) {
        const char ch = d[i];
        if (ch == '\\') {
            ++i;
            if (i >= to) {
                atEnd = true;
                break;
            }
            const char e = d[i++];
            const char plain = simpleEscape(e);
            const bool simple = plain != 0;
            if (simple)
                result += QLatin1Char(plain);
            if (!simple) {
                bool numeric = false;
                quint16 value = 0; // Qt's escape value is 16 bits wide and wraps
                if (e == 'x') {
                    if (i >= to) {
                        atEnd = true;
                        break;
                    }
                    if (hexValue(d[i]) >= 0) {
                        numeric = true;
                        while (i < to && hexValue(d[i]) >= 0)
                            value = quint16((value << 4) + hexValue(d[i++]));
                    }
                } else if (e >= '0' && e <= '7') {
                    numeric = true;
                    value = quint16(e - '0');
                    while (i < to && d[i] >= '0' && d[i] <= '7')
                        value = quint16((value << 3) + (d[i++] - '0'));
                } else if (e == '\n' || e == '\r') {
                    if (i < to) {
                        const char next = d[i];
                        if ((next == '\n' || next == '\r') && next != e)
                            ++i;
                    }
                }
                if (numeric) {
                    result += QChar(value);
                    if (i >= to) {
                        atEnd = true;
                        break;
                    }
                }
            }
            chopLimit = result.size();
        } else if (ch == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) {
                skipSpaces();
                chopLimit = result.size();
            }
        } else if (ch == ',' && !inQuotes) {
            if (!quoted)
                chopTrailingSpaces(result, chopLimit);
            if (!isList) {
                isList = true;
                list.clear();
            }
            list.append(result);
            result.clear();
            quoted = false;
            ++i;
            skipSpaces();
            chopLimit = 0;
        } else {
            int j = i + 1;
            while (j < to && d[j] != '\\' && d[j] != '"' && d[j] != ',')
                ++j;
            result += QString::fromUtf8(d + i, j - i);
            i = j;
        }
    }
    if (!atEnd && !quoted)
        chopTrailingSpaces(result, chopLimit);
    if (isList)
        list.append(result);
    return isList;
}

bool isSafeValue(const QByteArray& text, int from, int to)
{
    QString single;
    QStringList list;
    if (!unescapeValue(text, from, to, single, list))
        return KsSettingsStore::isSafeValueText(single);
    for (const QString& item : qAsConst(list)) {
        if (!KsSettingsStore::isSafeValueText(item))
            return false;
    }
    return true;
}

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

// The text of a file that began with a UTF-8 byte order mark, without it and
// in ASCII: QSettings reads such a file as UTF-8, reports the mark as a line it
// cannot parse, and writes it back without the mark but in UTF-8, which the
// next read takes for Latin-1. Escaped as QSettings escapes (a hex digit after
// an escape is escaped too), values read the same. Keys are plain ASCII here.
QByteArray withoutByteOrderMark(const QByteArray& text)
{
    const QString decoded = QString::fromUtf8(text.constData() + 3, text.size() - 3);
    QByteArray out;
    out.reserve(text.size());
    bool escapeHexDigit = false;
    for (const QChar c : decoded) {
        const ushort u = c.unicode();
        const bool hexDigit = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
        if (u >= 0x80 || (escapeHexDigit && hexDigit)) {
            out += "\\x" + QByteArray::number(u, 16);
            escapeHexDigit = true;
        } else {
            out += char(u);
            escapeHexDigit = false;
        }
    }
    return out;
}

QString uniqueName(const QString& base)
{
    if (!QFileInfo::exists(base))
        return base;
    for (int n = 2;; ++n) {
        const QString name = QStringLiteral("%1-%2").arg(base).arg(n);
        if (!QFileInfo::exists(name))
            return name;
    }
}
} // namespace

KsSettingsStore::KsSettingsStore(const QString& file)
    : m_file(file)
{
}

bool KsSettingsStore::isSafeValueText(const QString& text)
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

bool KsSettingsStore::isSafeVariant(const QByteArray& data, QDataStream::Version version)
{
    VariantCheck check(data, version);
    return check.variant(0);
}

KsSettingsStore::Scan KsSettingsStore::scan(const QByteArray& text)
{
    Scan result;
    std::vector<std::pair<int, int>> cuts; // lines to drop, [from, to)
    std::vector<int> closes;               // where a section header lacks its ']'
    const bool byteOrderMark = text.startsWith("\xef\xbb\xbf");
    result.formatError = byteOrderMark;
    int dataPos = byteOrderMark ? 3 : 0;
    int lineStart = 0;
    int lineLen = 0;
    int equalsPos = -1;
    while (readIniLine(text, dataPos, lineStart, lineLen, equalsPos)) {
        const int lineEnd = lineStart + lineLen;
        const char first = text.at(lineStart);
        if (first == '[') {
            // Qt takes the rest of the line as the section's name.
            if (!memchr(text.constData() + lineStart, ']', size_t(lineLen))) {
                result.formatError = true;
                closes.push_back(lineEnd);
            }
        } else if (equalsPos == -1) {
            if (first != ';') {
                result.formatError = true;
                cuts.emplace_back(lineStart, lineEnd);
            }
        } else if (!isSafeValue(text, equalsPos + 1, lineEnd)) {
            ++result.badValues;
            cuts.emplace_back(lineStart, lineEnd);
        }
    }
    if (result.isClean())
        return result;

    result.mended.reserve(text.size() + int(closes.size()));
    int pos = 0;
    size_t c = 0;
    size_t k = 0;
    while (c < cuts.size() || k < closes.size()) {
        if (k == closes.size() || (c < cuts.size() && cuts[c].first < closes[k])) {
            result.mended += text.mid(pos, cuts[c].first - pos);
            pos = cuts[c].second;
            ++c;
        } else {
            result.mended += text.mid(pos, closes[k] - pos);
            result.mended += ']';
            pos = closes[k];
            ++k;
        }
    }
    result.mended += text.mid(pos);
    if (byteOrderMark)
        result.mended = withoutByteOrderMark(result.mended);
    return result;
}

bool KsSettingsStore::readFile(QByteArray* text) const
{
    QFile file(m_file);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *text = file.readAll();
    return file.error() == QFileDevice::NoError;
}

KsSettingsStore::State KsSettingsStore::secure() const
{
    const QFileInfo info(m_file);
    if (!info.exists())
        return Clean;
    // QSettings would block reading a pipe; a folder or device is no store.
    if (!info.isFile())
        return Hostile;
    QByteArray text;
    if (!readFile(&text))
        return Clean; // unreadable: QSettings reports it and reads nothing
    Scan found = scan(text);
    if (found.isClean())
        return Clean;
    const State unmended = found.badValues > 0 ? Hostile : Damaged;

    // Mend under the lock QSettings writes under, on the text as it is then.
    clearStaleLock();
    QLockFile lock(m_file + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWaitMs))
        return unmended;
    if (!readFile(&text))
        return unmended;
    found = scan(text);
    if (found.isClean())
        return Clean;
    const State damage = found.badValues > 0 ? Hostile : Damaged;
    if (!scan(found.mended).isClean())
        return damage;
    if (!QFile::copy(m_file, keptName()))
        return damage;
    QSaveFile out(m_file);
    if (!out.open(QIODevice::WriteOnly) || out.write(found.mended) != found.mended.size()
        || !out.commit())
        return damage;
    return Mended;
}

bool KsSettingsStore::isSafeToRead() const
{
    const QFileInfo info(m_file);
    if (!info.exists())
        return true;
    QByteArray text;
    return info.isFile() && (!readFile(&text) || scan(text).isClean());
}

namespace {
// Whether a lock file names a process that still runs on this machine. A lock
// that names nobody (empty, or cut short by a kill), a process that has ended,
// or a killed writer its parent has not reaped yet (a zombie, which QLockFile
// takes for alive) does not.
bool lockOwnerRuns(const QString& lockFile)
{
    QFile file(lockFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = file.read(4096).split('\n');
    bool ok = false;
    const qint64 pid = lines.size() >= 3 ? lines.at(0).trimmed().toLongLong(&ok) : 0;
    if (!ok || pid <= 0)
        return false;
    const QByteArray host = lines.at(2).trimmed();
    if (!host.isEmpty() && host != QSysInfo::machineHostName().toLocal8Bit())
        return true; // another machine's writer: nothing to tell from here
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        if (QFileInfo::exists(QStringLiteral("/proc/self")))
            return false;
        return ::kill(pid_t(pid), 0) == 0;
    }
    // "pid (name) S ...": the state follows the last ')'.
    const QByteArray text = stat.read(4096);
    const int close = text.lastIndexOf(')');
    const char state = close >= 0 && close + 2 < text.size() ? text.at(close + 2) : '?';
    return state != 'Z' && state != 'X';
}
} // namespace

void KsSettingsStore::clearStaleLock() const
{
    // QSettings' own lock waits 30 s for a lock it cannot tell is stale: one a
    // kill left empty or cut short, or one naming a killed writer its parent
    // has not reaped yet (and "<lock>.rmlock", which a kill can leave behind
    // too). Such a lock is cleared once it is kStaleLockMs old. A lock naming a
    // process that still runs on this machine is left alone, however long its
    // writer holds it.
    const QString lockName = m_file + QStringLiteral(".lock");
    for (const QString& name : {lockName + QStringLiteral(".rmlock"), lockName}) {
        if (!QFileInfo::exists(name) || lockOwnerRuns(name))
            continue;
        QLockFile probe(name);
        probe.setStaleLockTime(kStaleLockMs);
        if (probe.tryLock(kLockWaitMs))
            probe.unlock();
    }
}

void KsSettingsStore::markChanged() const
{
    // One stat and one utimensat on the path: this runs before every save that
    // writes something, and opening the file for writing costs several times
    // more. The new time is now, and at least 1 ms past the old one.
    const QByteArray path = QFile::encodeName(m_file);
    struct stat st;
    if (::stat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    const qint64 wasMs = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    const qint64 nowMs = qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    const qint64 nextMs = nowMs > wasMs ? nowMs : wasMs + 1;
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT; // access time unchanged
    times[1].tv_sec = time_t(nextMs / 1000);
    times[1].tv_nsec = long((nextMs % 1000) * 1000000);
    ::utimensat(AT_FDCWD, path.constData(), times, 0);
}

QString KsSettingsStore::keptName() const
{
    return uniqueName(m_file + QStringLiteral(".corrupt-")
                      + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
}

QString KsSettingsStore::memoryFile()
{
    return QStringLiteral("/dev/null/rivurevo-memory.ini");
}

QStringList KsSettingsStore::fallbackFiles(const QString& organisation, const QString& application)
{
    const QString appFile = organisation + QLatin1Char('/') + application + QStringLiteral(".conf");
    const QString orgFile = organisation + QStringLiteral(".conf");
    QStringList files;
    auto addFolder = [&](const QString& folder) {
        files << folder + QLatin1Char('/') + appFile << folder + QLatin1Char('/') + orgFile;
    };
    // The organisation's file beside the application's folder.
    const QFileInfo user(
        QSettings(QSettings::NativeFormat, QSettings::UserScope, organisation, application).fileName());
    files << user.absolutePath() + QStringLiteral(".conf");
    // The system folder (the first of the configuration folders unless set).
    const QFileInfo system(
        QSettings(QSettings::NativeFormat, QSettings::SystemScope, organisation, application)
            .fileName());
    addFolder(QFileInfo(system.absolutePath()).absolutePath());
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    if (!folders.isEmpty())
        folders.removeFirst(); // the user's own
    for (const QString& folder : qAsConst(folders))
        addFolder(folder);
    files.removeDuplicates();
    files.removeAll(user.absoluteFilePath());
    return files;
}
