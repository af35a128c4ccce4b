#include "KsStoreContent_p.h"

#include "KsExactValue_p.h"
#include "KsIniText_p.h"

#include <QDataStream>
#include <QIODevice>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QStringList>

#include <cmath>
#include <cstring>

namespace {
// The arguments of "@Rect(1 2 3 4)" from the '(' at \a open, split as Qt
// splits them (a ')' before the end ends an item but does not clear it).
QStringList splitArgs(const QString& s, int open)
{
    QStringList result;
    QString item;
    for (int i = open + 1; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char(')')) {
            result.append(item);
        } else if (c == QLatin1Char(' ')) {
            result.append(item);
            item.clear();
        } else {
            item.append(c);
        }
    }
    return result;
}

QVariant decodedText(const QString& s)
{
    if (!s.startsWith(QLatin1Char('@')))
        return s;
    if (s.endsWith(QLatin1Char(')'))) {
        if (s.startsWith(QLatin1String("@ByteArray(")))
            return QVariant(s.mid(11, s.size() - 12).toLatin1());
        if (s.startsWith(QLatin1String("@String(")))
            return QVariant(s.mid(8, s.size() - 9));
        const bool dateTime = s.startsWith(QLatin1String("@DateTime("));
        if (dateTime || s.startsWith(QLatin1String("@Variant("))) {
            QByteArray bytes = s.mid(dateTime ? 10 : 9).toLatin1();
            QDataStream stream(&bytes, QIODevice::ReadOnly);
            stream.setVersion(dateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
            QVariant result;
            stream >> result;
            return result;
        }
        if (s.startsWith(QLatin1String("@Rect("))) {
            const QStringList args = splitArgs(s, 5);
            if (args.size() == 4)
                return QVariant(QRect(args[0].toInt(), args[1].toInt(), args[2].toInt(), args[3].toInt()));
        } else if (s.startsWith(QLatin1String("@Size("))) {
            const QStringList args = splitArgs(s, 5);
            if (args.size() == 2)
                return QVariant(QSize(args[0].toInt(), args[1].toInt()));
        } else if (s.startsWith(QLatin1String("@Point("))) {
            const QStringList args = splitArgs(s, 6);
            if (args.size() == 2)
                return QVariant(QPoint(args[0].toInt(), args[1].toInt()));
        } else if (s == QLatin1String("@Invalid()")) {
            return QVariant();
        }
    }
    if (s.startsWith(QLatin1String("@@")))
        return QVariant(s.mid(1));
    return s;
}
} // namespace

KsStoreContent::Reading KsStoreContent::read(const QByteArray& text, const QString& prefix,
                                             bool digest)
{
    Reading result;
    // FNV-1a over each other key line with the digest of its section.
    constexpr quint64 kBasis = 14695981039346656037ULL;
    constexpr quint64 kPrime = 1099511628211ULL;
    auto mix = [](quint64 h, const char* data, int size) {
        for (int i = 0; i < size; ++i)
            h = (h ^ uchar(data[i])) * kPrime;
        return h;
    };
    quint64 sectionDigest = kBasis;
    QString section;
    bool ownSection = prefix.isEmpty();
    bool mayHoldOwn = true; // [General], or a section above the prefix
    // The lines as QSettings walks a file (a byte order mark glued to the
    // first key line), and each key as this build's QSettings reads it.
    int dataPos = 0;
    int lineStart = 0;
    int lineLen = 0;
    int equalsPos = -1;
    bool markLine = false;
    const char* const d = text.constData();
    while (KsIniText::readFileLine(text, dataPos, lineStart, lineLen, equalsPos, markLine)) {
        if (d[lineStart] == '[') {
            section = KsIniText::sectionName(text, lineStart, lineLen);
            ownSection = section.startsWith(prefix);
            mayHoldOwn = ownSection || prefix.startsWith(section);
            const QByteArray name = section.toUtf8();
            sectionDigest = mix(kBasis, name.constData(), name.size());
            continue;
        }
        if (equalsPos < 0)
            continue;
        // Only [General] and the sections above the prefix hold keys below it
        // ("version_4\settings\x" in [General]).
        QString key;
        if (mayHoldOwn)
            key = KsIniText::key(text, section, lineStart, equalsPos);
        if (!ownSection && !key.startsWith(prefix)) {
            if (digest) {
                ++result.otherLines;
                result.others = mix(result.others ^ sectionDigest, d + lineStart, lineLen) * kPrime;
            }
            continue;
        }
        QString single;
        QStringList list;
        if (KsIniText::unescapeValue(text, equalsPos + 1, lineStart + lineLen, single, list))
            result.values.insert(key, list);
        else
            result.values.insert(key, single);
    }
    return result;
}

QHash<QString, QVariant> KsStoreContent::texts(const Reading& reading, const QString& prefix)
{
    QHash<QString, QVariant> values;
    for (auto it = reading.values.cbegin(); it != reading.values.cend(); ++it) {
        if (it.key().startsWith(prefix))
            values.insert(it.key(), it.value());
    }
    return values;
}

QVariant KsStoreContent::decoded(const QVariant& text)
{
    if (text.userType() != QMetaType::QStringList)
        return decodedText(text.toString());
    // As QSettings: a list of texts unless an item is a value of another type.
    QStringList items = text.toStringList();
    bool typed = false;
    for (QString& item : items) {
        if (!item.startsWith(QLatin1Char('@')))
            continue;
        if (item.startsWith(QLatin1String("@@"))) {
            item.remove(0, 1);
        } else {
            typed = true;
            break;
        }
    }
    if (!typed)
        return items;
    QVariantList values;
    for (const QString& item : text.toStringList())
        values.append(decodedText(item));
    return values;
}

bool KsStoreContent::agrees(const QVariant& text, const QVariant& value)
{
    if (text.userType() == QMetaType::QString && value.userType() == QMetaType::QString) {
        const QString s = text.toString();
        if (!s.startsWith(QLatin1Char('@')))
            return s == value.toString();
    }
    // A QSettings that wrote the file in this process gives its values as
    // they were written, not as their text reads.
    const QVariant read = decoded(text);
#ifdef RIVUREVO_CORE_ONLY
    // Built on QtCore alone, neither this copy nor QSettings can look inside
    // a font or a colour: both found one of the same type, which is all this
    // copy uses of it (it never writes one).
    if (read.userType() >= QMetaType::FirstGuiType && read.userType() <= QMetaType::LastGuiType)
        return value.userType() == read.userType();
#endif
    if (isSameValue(read, value))
        return true;
    // Some types compare unequal after a round trip through their stream form
    // (a font's resolve mask): such a value is what QSettings writes of it.
    const QString s = text.toString();
    if (text.userType() != QMetaType::QString || !s.startsWith(QLatin1String("@Variant("))
        || !s.endsWith(QLatin1Char(')')))
        return false;
    QByteArray bytes;
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_4_0);
        stream << value;
    }
    return s.mid(9, s.size() - 10) == QLatin1String(bytes.constData(), bytes.size());
}

bool KsStoreContent::isSameValue(const QVariant& known, const QVariant& value)
{
    // The INI store gives numbers and switches back as text and an empty list
    // as an invalid value, so a stored value is compared in the written type.
    if (!known.isValid()) {
        return !value.isValid()
               || ((value.userType() == QMetaType::QStringList
                    || value.userType() == QMetaType::QVariantList)
                   && value.toList().isEmpty());
    }
    if (!value.isValid())
        return false;
    if (known.userType() == value.userType())
        return identical(known, value);
    QVariant converted = known;
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return converted.convert(value.metaType()) && identical(converted, value);
#else
    return converted.convert(value.userType()) && identical(converted, value);
#endif
}

bool KsStoreContent::identical(const QVariant& a, const QVariant& b)
{
    return KsExactValue::identical(a, b);
}
