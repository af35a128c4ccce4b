/*
 * Turns setting values into text and JSON and back, choosing the form by the value's QMetaType
 * number. The JSON pair hands types with no JSON form of their own to the text pair, while for a
 * list fromText() parses the array and leaves its entries to fromJson(). The helpers in the
 * unnamed namespace refuse input that Qt's own conversions would let through. For input that is
 * refused, outOfRange() names the limits a number broke, and fontLoss() finds what a font would
 * lose by storing it in memory and reading it back.
 */
#include "ValueCodec.h"

#include <KsExactValue_p.h>

#include <QDataStream>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QRegularExpression>
#include <QSize>
#include <QSizeF>
#include <QStringList>
// The tool's light front is built on QtCore alone (RIVUREVO_CORE_ONLY): it
// never meets a font or a colour, whose keys it leaves to the full tool.
#ifndef RIVUREVO_CORE_ONLY
#include <QColor>
#include <QFont>
#endif

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstdlib>
#include <cmath>
#include <cstring>

namespace {
QString doubleText(double v)
{
    // The shortest digits that read back to the same double, so writing and parsing a value does
    // not change it: 72.5 gives "72.5", not a long tail of digits.
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

bool parseDouble(const QString& text, double* v)
{
    bool ok = false;
    *v = text.toDouble(&ok);
    return ok && text == text.trimmed();
}

bool parseInt(const QString& text, int* v)
{
    // Base 10 is fixed so that a prefix has no meaning: "0x10" is refused and "010" is ten.
    bool ok = false;
    *v = text.toInt(&ok, 10);
    return ok && text == text.trimmed();
}

#ifndef RIVUREVO_CORE_ONLY
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
// Qt 5's weight (0 to 99) of the named weight nearest to a Qt 6 weight (1 to 1000).
int qt5Weight(int weight)
{
    static const int named[][2] = {
        {QFont::Thin, 0},    {QFont::ExtraLight, 12}, {QFont::Light, 25},
        {QFont::Normal, 50}, {QFont::Medium, 57},     {QFont::DemiBold, 63},
        {QFont::Bold, 75},   {QFont::ExtraBold, 81},  {QFont::Black, 87},
    };
    int best = named[0][1];
    int bestDistance = INT_MAX;
    // Keeps the closest named weight. The comparison is strict, so on a tie the earlier, lighter
    // one stays: 450 is 50 away from both Normal (400) and Medium (500) and gives 50, while 650
    // gives 63 for DemiBold.
    for (const auto& n : named) {
        const int distance = std::abs(n[0] - weight);
        if (distance < bestDistance) {
            best = n[1];
            bestDistance = distance;
        }
    }
    return best;
}
#endif

// Qt 5's string form on both builds: ten fields (an eleventh for a style
// name), the weight on Qt 5's scale. Qt 6 reads it as well, while Qt 5 refuses
// the longer form of Qt 6's toString().
QString fontText(const QFont& f)
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    return f.toString();
#else
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    // The order of the fields is the format: readers go by position. Of point size and pixel size
    // the one not in use is -1. The last flag, raw mode, is written as 0.
    QStringList fields{f.family(),
                       QString::number(f.pointSizeF()),
                       QString::number(f.pixelSize()),
                       QString::number(int(f.styleHint())),
                       QString::number(qt5Weight(f.weight())),
                       QString::number(int(f.style())),
                       flag(f.underline()),
                       flag(f.strikeOut()),
                       flag(f.fixedPitch()),
                       flag(false)};
    if (!f.styleName().isEmpty())
        fields.append(f.styleName());
    return fields.join(QLatin1Char(','));
#endif
}
#endif

#ifndef RIVUREVO_CORE_ONLY
// Qt's string form of a font, field by field: QFont::fromString() ignores
// fields that are not numbers and warns on its own about a wrong count, so
// check first. Accepted: family and size, the ten fields of Qt 5 (an eleventh
// for a style name), and on Qt 6 its sixteen (a seventeenth for a style name).
bool isFontText(const QString& text)
{
    const QStringList fields = text.split(QLatin1Char(','));
    const int n = fields.size();
    int numeric = 0;
    // numeric counts the leading fields to check, the family included; a style name after them may
    // be any text. With 11 fields it is 10, so the eleventh is left alone. Any other count leaves
    // it 0, which refuses the text below; a comma inside a family name shifts the count too.
    if (n == 2 || n == 10 || n == 11)
        numeric = qMin(n, 10);
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    else if (n == 16 || n == 17)
        numeric = 16;
#endif
    if (numeric == 0 || fields.first().trimmed().isEmpty())
        return false;
    double size = 0;
    if (!parseDouble(fields.at(1), &size))
        return false;
    // Starts after the family and the size, as the size may have a fraction and was checked as a
    // double. For the two-field form the loop does not run.
    for (int i = 2; i < numeric; ++i) {
        int v = 0;
        if (!parseInt(fields.at(i), &v))
            return false;
    }
    return true;
}
#endif

// Characters that must not reach a terminal as they are: controls (C0, DEL,
// C1: escape sequences, a carriage return overwriting the line), the line and
// paragraph separators, and the marks and overrides of the writing direction,
// which reorder what is shown around them.
bool isUnsafe(QChar c)
{
    const ushort u = c.unicode();
    // The control category covers C0, DEL and C1 in one test. The separators and direction marks
    // belong to other categories, so they are listed by code.
    return c.category() == QChar::Other_Control || u == 0x2028 || u == 0x2029 || u == 0x061c
           || u == 0x200e || u == 0x200f || (u >= 0x202a && u <= 0x202e)
           || (u >= 0x2066 && u <= 0x2069);
}

// Whether text is a number (in C's notation) whose value lies outside
// [low, high]; an overflow to infinity counts.
bool beyond(const QString& text, double low, double high)
{
    if (text.isEmpty() || text != text.trimmed())
        return false;
    // toLatin1() replaces what it cannot hold, so the text is converted back and compared; a
    // changed text is no number.
    const QByteArray latin = text.toLatin1();
    if (QString::fromLatin1(latin) != text)
        return false;
    char* end = nullptr;
    errno = 0;
    const double d = std::strtod(latin.constData(), &end);
    // strtod() stops at the first character it cannot use, so "12abc" ends early and is not
    // counted as a number.
    if (end != latin.constData() + latin.size() || std::isnan(d))
        return false;
    // ERANGE is also set when a value is too small to hold. 1e-400 comes back as almost 0 and must
    // not count as beyond the range; the comparison with 1.0 keeps it out, while 1e400 comes back
    // as infinity and counts.
    return d < low || d > high || (errno == ERANGE && std::fabs(d) > 1.0);
}

#ifndef RIVUREVO_CORE_ONLY
QString colourText(const QColor& c)
{
    // "invalid" is for showing: fromText() takes hexadecimal forms alone and refuses it.
    if (!c.isValid())
        return QStringLiteral("invalid");
    return c.alpha() == 255 ? c.name(QColor::HexRgb) : c.name(QColor::HexArgb);
}
#endif
} // namespace

// The colour and font numbers come from QtCore, so the answer is the same in the light copy,
// although fromText() there has no case for these two and returns false.
bool ValueCodec::isSupported(int type)
{
    switch (type) {
    case QMetaType::Int:
    case QMetaType::Double:
    case QMetaType::Bool:
    case QMetaType::QSize:
    case QMetaType::QSizeF:
    case QMetaType::QColor:
    case QMetaType::QString:
    case QMetaType::QStringList:
    case QMetaType::QFont:
    case QMetaType::QByteArray:
    case QMetaType::QChar:
        return true;
    default:
        return false;
    }
}

QString ValueCodec::kindName(int type)
{
    switch (type) {
    case QMetaType::Int: return QStringLiteral("int");
    case QMetaType::Double: return QStringLiteral("double");
    case QMetaType::Bool: return QStringLiteral("bool");
    case QMetaType::QSize: return QStringLiteral("size");
    case QMetaType::QSizeF: return QStringLiteral("sizef");
    case QMetaType::QColor: return QStringLiteral("colour");
    case QMetaType::QString: return QStringLiteral("text");
    case QMetaType::QStringList: return QStringLiteral("list");
    case QMetaType::QFont: return QStringLiteral("font");
    case QMetaType::QByteArray: return QStringLiteral("bytes");
    case QMetaType::QChar: return QStringLiteral("char");
    default: return QString::fromLatin1(QMetaType(type).name());
    }
}

QString ValueCodec::expectedForm(int type)
{
    switch (type) {
    case QMetaType::Int: return QStringLiteral("an integer, such as 40 or -3");
    case QMetaType::Double: return QStringLiteral("a number, such as 85 or 2.5");
    case QMetaType::Bool: return QStringLiteral("true or false");
    case QMetaType::QSize: return QStringLiteral("WIDTHxHEIGHT in whole numbers, such as 800x850");
    case QMetaType::QSizeF: return QStringLiteral("WIDTHxHEIGHT, such as 96x96 or 72.5x72");
    case QMetaType::QColor: return QStringLiteral("#rrggbb or #aarrggbb, such as #c0c0c0");
    case QMetaType::QString: return QStringLiteral("any text");
    case QMetaType::QStringList: return QStringLiteral("a JSON array of texts, such as [\"a\",\"b\"]");
    case QMetaType::QFont:
        return QStringLiteral("a font in Qt's string form, such as \"Sans Serif,10,-1,5,50,0,0,0,0,0\"");
    case QMetaType::QByteArray: return QStringLiteral("base64 text");
    case QMetaType::QChar: return QStringLiteral("exactly one character");
    default: return QStringLiteral("nothing: this key cannot be set");
    }
}

QString ValueCodec::toText(const QVariant& value)
{
    switch (value.userType()) {
    case QMetaType::Double: return doubleText(value.toDouble());
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QSize: {
        const QSize s = value.toSize();
        return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
    }
    case QMetaType::QSizeF: {
        const QSizeF s = value.toSizeF();
        return doubleText(s.width()) + QLatin1Char('x') + doubleText(s.height());
    }
#ifndef RIVUREVO_CORE_ONLY
    case QMetaType::QColor: return colourText(value.value<QColor>());
    case QMetaType::QFont: return fontText(value.value<QFont>());
#endif
    // Written as a JSON array so that entries holding commas, quotes or line breaks stay apart,
    // and in compact form so that it takes one line.
    case QMetaType::QStringList:
        return QString::fromUtf8(
            QJsonDocument(QJsonArray::fromStringList(value.toStringList())).toJson(QJsonDocument::Compact));
    case QMetaType::QByteArray: return QString::fromLatin1(value.toByteArray().toBase64());
    default: return value.toString();
    }
}

QString ValueCodec::printable(const QString& text)
{
    // A text that begins with a quote is quoted even when harmless; otherwise it could not be told
    // from one that was escaped here.
    if (!text.startsWith(QLatin1Char('"')) && std::none_of(text.cbegin(), text.cend(), isUnsafe))
        return text;
    QString quoted(QLatin1Char('"'));
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"': quoted += QLatin1String("\\\""); break;
        case '\\': quoted += QLatin1String("\\\\"); break;
        case '\n': quoted += QLatin1String("\\n"); break;
        case '\r': quoted += QLatin1String("\\r"); break;
        case '\t': quoted += QLatin1String("\\t"); break;
        default:
            if (isUnsafe(c))
                quoted += QStringLiteral("\\u%1").arg(uint(c.unicode()), 4, 16, QLatin1Char('0'));
            else
                quoted += c;
        }
    }
    return quoted + QLatin1Char('"');
}

QString ValueCodec::outOfRange(const QString& text, int type)
{
    switch (type) {
    case QMetaType::Int:
        // Each int is exact as a double, so the limits compare exactly: 2147483647 passes and
        // 2147483648 gives the message. Text that is no number gives an empty result, leaving
        // expectedForm() to describe the mistake.
        if (beyond(text, INT_MIN, INT_MAX))
            return QStringLiteral("an integer from %1 to %2").arg(INT_MIN).arg(INT_MAX);
        return QString();
    case QMetaType::Double:
        if (beyond(text, -DBL_MAX, DBL_MAX))
            return QStringLiteral("a number from %1 to %2").arg(doubleText(-DBL_MAX), doubleText(DBL_MAX));
        return QString();
    case QMetaType::QSize:
    case QMetaType::QSizeF: {
        const int x = text.indexOf(QLatin1Char('x'));
        const bool whole = type == QMetaType::QSize;
        const double high = whole ? INT_MAX : DBL_MAX;
        const double low = whole ? INT_MIN : -DBL_MAX;
        // Split at the first x, as fromText() does; one side beyond the range is enough, so
        // 3000000000x5 gets the message.
        if (x < 0 || !(beyond(text.left(x), low, high) || beyond(text.mid(x + 1), low, high)))
            return QString();
        return whole ? QStringLiteral("WIDTHxHEIGHT in whole numbers from %1 to %2").arg(INT_MIN).arg(INT_MAX)
                     : QStringLiteral("WIDTHxHEIGHT, each a number from %1 to %2")
                           .arg(doubleText(-DBL_MAX), doubleText(DBL_MAX));
    }
    default:
        return QString();
    }
}

// *value is set only on success and then holds exactly the requested type, which same() relies on
// when it compares types first. A failed parse leaves it as it was.
bool ValueCodec::fromText(const QString& text, int type, QVariant* value)
{
    switch (type) {
    case QMetaType::Int: {
        int v = 0;
        if (!parseInt(text, &v))
            return false;
        *value = v;
        return true;
    }
    case QMetaType::Double: {
        double v = 0.0;
        if (!parseDouble(text, &v))
            return false;
        *value = v;
        return true;
    }
    case QMetaType::Bool:
        if (text != QLatin1String("true") && text != QLatin1String("false"))
            return false;
        *value = text == QLatin1String("true");
        return true;
    case QMetaType::QSize:
    case QMetaType::QSizeF: {
        // A second x lands in the right-hand part and fails there as a number: 1x2x3 is split into
        // 1 and 2x3.
        const int x = text.indexOf(QLatin1Char('x'));
        if (x < 0)
            return false;
        if (type == QMetaType::QSize) {
            int w = 0, h = 0;
            if (!parseInt(text.left(x), &w) || !parseInt(text.mid(x + 1), &h))
                return false;
            *value = QSize(w, h);
        } else {
            double w = 0, h = 0;
            if (!parseDouble(text.left(x), &w) || !parseDouble(text.mid(x + 1), &h))
                return false;
            *value = QSizeF(w, h);
        }
        return true;
    }
#ifndef RIVUREVO_CORE_ONLY
    case QMetaType::QColor: {
        // QColor would also take names such as "red" and short forms such as "#fff"; the pattern
        // limits the input to six or eight digits.
        static const QRegularExpression hex(QStringLiteral("^#([0-9a-fA-F]{6}|[0-9a-fA-F]{8})$"));
        if (!hex.match(text).hasMatch())
            return false;
        *value = QColor(text);
        return true;
    }
#endif
    case QMetaType::QString:
        *value = text;
        return true;
    case QMetaType::QStringList: {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !doc.isArray())
            return false;
        return fromJson(doc.array(), type, value);
    }
#ifndef RIVUREVO_CORE_ONLY
    case QMetaType::QFont: {
        QFont font;
        // The order matters: fontLoss() returns empty for text that is no font as well, so its
        // answer means something only after isFontText(). A font the store would alter is refused,
        // not saved in part.
        if (!isFontText(text) || !fontLoss(text).isEmpty() || !font.fromString(text))
            return false;
        *value = font;
        return true;
    }
#endif
    case QMetaType::QByteArray: {
        for (QChar c : text) {
            if (c.unicode() > 0x7f)
                return false;
        }
        // Without the abort flag, characters outside the alphabet would be skipped and a mistyped
        // text would decode to other bytes.
        const auto decoded = QByteArray::fromBase64Encoding(
            text.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return false;
        *value = *decoded;
        return true;
    }
    case QMetaType::QChar:
        // size() counts UTF-16 units, so a character outside the basic plane, such as an emoji,
        // counts as two and is refused.
        if (text.size() != 1)
            return false;
        *value = text.at(0);
        return true;
    default:
        return false;
    }
}

QJsonValue ValueCodec::toJson(const QVariant& value)
{
    switch (value.userType()) {
    case QMetaType::Int: return value.toInt();
    case QMetaType::Double: {
        const double d = value.toDouble();
        // JSON has no infinity or NaN, so these go out as text; fromJson() accepts a string for a
        // double to read them back.
        return std::isfinite(d) ? QJsonValue(d) : QJsonValue(doubleText(d));
    }
    case QMetaType::Bool: return value.toBool();
    case QMetaType::QStringList: return QJsonArray::fromStringList(value.toStringList());
    default: return toText(value);
    }
}

bool ValueCodec::fromJson(const QJsonValue& json, int type, QVariant* value)
{
    switch (type) {
    case QMetaType::Int: {
        const double d = json.toDouble();
        if (!json.isDouble() || d != std::trunc(d) || d < INT_MIN || d > INT_MAX)
            return false;
        *value = int(d);
        return true;
    }
    case QMetaType::Double:
        if (json.isDouble()) {
            *value = json.toDouble();
            return true;
        }
        return json.isString() && fromText(json.toString(), type, value);
    case QMetaType::Bool:
        if (!json.isBool())
            return false;
        *value = json.toBool();
        return true;
    case QMetaType::QStringList: {
        if (!json.isArray())
            return false;
        QStringList list;
        for (const QJsonValue& item : json.toArray()) {
            // One entry that is no string refuses the whole list, and nothing is converted or
            // dropped.
            if (!item.isString())
                return false;
            list.append(item.toString());
        }
        *value = list;
        return true;
    }
    default:
        return json.isString() && fromText(json.toString(), type, value);
    }
}

QString ValueCodec::fontLoss(const QString& text)
{
#ifdef RIVUREVO_CORE_ONLY
    Q_UNUSED(text);
    return QString();
#else
    if (!isFontText(text))
        return QString();
    QFont font;
    font.fromString(text);
    // QSettings stores a font in the stream format of Qt 4.0 on both builds,
    // which has no style name, stretch, spacing or capitalisation; and Qt
    // itself drops a size it cannot use, or a point size beside a pixel size.
    QByteArray stored;
    {
        // Writing and reading must use the same stream version, or the bytes would be misread.
        // Afterwards kept is the font as it would come back from the store.
        QDataStream out(&stored, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_4_0);
        out << font;
    }
    QFont kept;
    {
        QDataStream in(stored);
        in.setVersion(QDataStream::Qt_4_0);
        in >> kept;
    }
    // Indexed by field position. The first ten names fit both forms; the rest belong to the
    // sixteen fields of Qt 6.
    static const char* const names[] = {
        "family",           "point size",     "pixel size",   "style hint", "weight",
        "style",            "underline",      "strike-out",   "fixed pitch", "raw mode",
        "capitalisation",   "letter spacing type", "letter spacing", "word spacing", "stretch",
        "style strategy"};
    const QStringList given = text.split(QLatin1Char(','));
    QStringList now = kept.toString().split(QLatin1Char(','));
    const int fields = now.size(); // without a style name, as the store keeps none
    // A style name follows the ten fields of Qt 5 or the sixteen of Qt 6.
    const bool styled = given.size() == 11 || given.size() == 17;
    const int plain = styled ? given.size() - 1 : given.size();
    // The weight of Qt 5's form is on another scale than Qt 6's.
    const bool sameScale = plain == fields;
    QStringList lost;
    // Compares just the fields both forms have: "Sans Serif,10" checks family and size. On Qt 6 a
    // ten-field text meets sixteen fields, so its weight, field 4, is skipped: 50 there and 400
    // here can be the same weight.
    for (int i = 0; i < plain && i < fields; ++i) {
        if (i == 4 && !sameScale)
            continue;
        double a = 0;
        double b = 0;
        // The family is compared as text, the others as numbers, so that 10 and 10.0 are no loss.
        const bool same = i == 0 ? given.at(i) == now.at(i)
                                 : parseDouble(given.at(i), &a) && parseDouble(now.at(i), &b) && a == b;
        if (!same)
            lost.append(QStringLiteral("its %1 %2 would be %3").arg(QLatin1String(names[i]), given.at(i), now.at(i)));
    }
    // With "Sans Serif,10,-1,5,50,0,0,0,0,0,Bold" the eleventh field is the style name; kept has
    // none, so the loss is reported. An empty style name equals it and is not.
    if (styled && given.last() != kept.styleName())
        lost.append(QStringLiteral("its style name '%1' would be lost").arg(given.last()));
    return lost.join(QStringLiteral(", "));
#endif
}

bool ValueCodec::same(const QVariant& a, const QVariant& b)
{
    // No conversion between types: the int 5 and the double 5.0 are different values here.
    if (a.userType() != b.userType())
        return false;
#ifndef RIVUREVO_CORE_ONLY
    // A font as stored: its text.
    if (a.userType() == QMetaType::QFont)
        return a.value<QFont>().toString() == b.value<QFont>().toString();
#endif
    // Otherwise exactly, as the library's save compares.
    return KsExactValue::identical(a, b);
}
