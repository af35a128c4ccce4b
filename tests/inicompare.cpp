#include "inicompare.h"

#include <KsIniText_p.h>
#include <KsStoreEncoding.h>
#include <KsStoreMender_p.h>

#include <QAtomicInt>
#include <QDataStream>
#include <QFile>
#include <QStringList>

#include <algorithm>

namespace RvIni {
namespace {
const QString kNotAskable = QStringLiteral("(not askable)");
const QString kDecoded = QStringLiteral("(decoded by QSettings)");

// A key QSettings hands back by value(): QSettings normalises the key it is
// asked for (no doubled, leading or trailing '/').
bool isAskable(const QString& key)
{
    return !key.isEmpty() && !key.startsWith(QLatin1Char('/')) && !key.endsWith(QLatin1Char('/'))
           && !key.contains(QLatin1String("//"));
}

bool isDecoded(const QString& text)
{
    return text.startsWith(QLatin1Char('@')) && !text.startsWith(QLatin1String("@@"))
           && text != QLatin1String("@Invalid()");
}

// The value QSettings gives back for a text it does not decode.
QVariant plainValue(const QString& text)
{
    if (text == QLatin1String("@Invalid()"))
        return QVariant();
    if (text.startsWith(QLatin1String("@@")))
        return text.mid(1);
    return text;
}
} // namespace

bool hasRawText(const QByteArray& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](char c) { return uchar(c) >= 0x80; });
}

Reading readWithQSettings(const QByteArray& text, const QString& folder)
{
    // A new name each time: QSettings keeps what it read of a file by name.
    static QAtomicInt counter;
    const QString path = QStringLiteral("%1/t%2.ini").arg(folder).arg(counter.fetchAndAddRelaxed(1));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path));
    file.close();
    Reading r;
    {
        QSettings s(path, QSettings::IniFormat);
        if (hasRawText(text))
            KsStoreEncoding::apply(s);
        for (const QString& key : s.allKeys())
            r.values.insert(key, isAskable(key) ? s.value(key) : QVariant(kNotAskable));
        r.status = s.status();
    }
    QFile::remove(path);
    return r;
}

Reading readWithLibrary(const QByteArray& text)
{
    Reading r;
    for (const KsIniText::Entry& e : KsIniText::entries(text)) {
        QVariant v;
        if (!isAskable(e.key)) {
            v = kNotAskable;
        } else if (e.isList) {
            // A list stays a list of texts unless an item is decoded.
            QStringList texts;
            bool decoded = false;
            for (const QString& item : e.list) {
                texts.append(plainValue(item).toString());
                decoded = decoded || isDecoded(item);
            }
            v = decoded ? QVariant(kDecoded) : QVariant(texts);
        } else {
            v = isDecoded(e.value) ? QVariant(kDecoded) : plainValue(e.value);
        }
        r.values.insert(e.key, v);
    }
    r.status = KsStoreMender::scan(text).parseError ? QSettings::FormatError : QSettings::NoError;
    return r;
}

QByteArray withoutMarks(const QByteArray& text)
{
    int from = 0;
    while (text.mid(from, 3) == "\xef\xbb\xbf")
        from += 3;
    return text.mid(from);
}

QByteArray printable(const QVariant& v)
{
    QByteArray out;
    const QString s = v.userType() == QMetaType::QStringList ? v.toStringList().join(QStringLiteral("|"))
                                                              : v.toString();
    for (const QChar c : s) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f)
            out += char(c.unicode());
        else
            out += "\\u" + QByteArray::number(c.unicode(), 16);
    }
    return out + " (" + v.typeName() + ")";
}

// Whether \a a and \a b hold the same value: QVariant's == never calls a
// value with NaN in it (a QVector3D, a QPointF) equal to itself, so values of
// one type compare by their streamed bytes when == says no.
bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.userType() != b.userType())
        return false;
    if (a == b)
        return true;
    QByteArray x;
    QByteArray y;
    {
        QDataStream sx(&x, QIODevice::WriteOnly);
        QDataStream sy(&y, QIODevice::WriteOnly);
        sx << a;
        sy << b;
        if (sx.status() != QDataStream::Ok || sy.status() != QDataStream::Ok)
            return false;
    }
    return x == y;
}

QString difference(const Reading& library, const Reading& qsettings)
{
    auto text = [](const QVariant& v) { return QString::fromLatin1(printable(v)); };
    for (auto it = qsettings.values.cbegin(); it != qsettings.values.cend(); ++it) {
        if (!library.values.contains(it.key()))
            return QStringLiteral("QSettings reads key '%1', the library does not").arg(text(it.key()));
        const QVariant mine = library.values.value(it.key());
        if (mine == kDecoded || (mine == kNotAskable && *it == kNotAskable))
            continue;
        if (!sameValue(mine, *it))
            return QStringLiteral("key '%1': QSettings %2, library %3").arg(text(it.key()), text(*it), text(mine));
    }
    for (auto it = library.values.cbegin(); it != library.values.cend(); ++it) {
        if (!qsettings.values.contains(it.key()))
            return QStringLiteral("the library reads key '%1', QSettings does not").arg(text(it.key()));
    }
    if (library.status != qsettings.status)
        return QStringLiteral("status: QSettings %1, library %2").arg(int(qsettings.status)).arg(int(library.status));
    return QString();
}

} // namespace RvIni
