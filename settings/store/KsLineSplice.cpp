#include "KsLineSplice_p.h"

#include "KsIniText_p.h"

#include <algorithm>
#include <vector>

namespace {
bool isPrintableAscii(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    return true;
}
} // namespace

bool KsLineSplice::valueText(const QVariant& value, QByteArray* text)
{
    // The types QSettings writes as QVariant::toString() gives them. A float
    // is not among them on Qt 5 (it becomes an "@Variant(...)").
    switch (value.userType()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::QString:
        break;
    default:
        return false;
    }
    QString plain = value.toString();
    // Anything beyond printable ASCII is escaped or encoded in ways that differ
    // between Qt 5, its codecs and Qt 6: QSettings writes those.
    if (!isPrintableAscii(plain))
        return false;
    if (plain.startsWith(QLatin1Char('@')))
        plain.prepend(QLatin1Char('@'));
    QByteArray out;
    out.reserve(plain.size() + 2);
    bool needsQuotes = false;
    for (const QChar c : qAsConst(plain)) {
        const char ch = char(c.unicode());
        if (ch == ';' || ch == ',' || ch == '=')
            needsQuotes = true;
        if (ch == '"' || ch == '\\')
            out += '\\';
        out += ch;
    }
    if (needsQuotes || (!out.isEmpty() && (out.front() == ' ' || out.back() == ' '))) {
        out.prepend('"');
        out += '"';
    }
    *text = out;
    return true;
}

bool KsLineSplice::keyText(const QString& key, QByteArray* text)
{
    QByteArray out;
    out.reserve(key.size());
    for (const QChar c : key) {
        const ushort ch = c.unicode();
        if (ch == '/')
            out += '\\';
        else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_'
                 || ch == '-' || ch == '.')
            out += char(ch);
        else
            return false;
    }
    if (out.isEmpty())
        return false;
    *text = out;
    return true;
}

bool KsLineSplice::replaceValues(QByteArray& text, const QString& section, const QHash<QString, QVariant>& values)
{
    struct Wanted {
        QByteArray value;
        int from = -1; // the value's bytes on its line
        int to = -1;
    };
    QHash<QByteArray, Wanted> wanted;
    wanted.reserve(values.size());
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        QByteArray key;
        Wanted w;
        if (!keyText(it.key(), &key) || !valueText(it.value(), &w.value))
            return false;
        wanted.insert(key, w);
    }
    // A text with a byte order mark is QSettings' to rewrite.
    if (wanted.isEmpty() || text.startsWith("\xef\xbb\xbf"))
        return false;

    const QString own = section + QLatin1Char('/');
    int blocks = 0;
    bool inOwn = false;
    QString current;
    int dataPos = 0;
    int lineStart = 0;
    int lineLen = 0;
    int equalsPos = -1;
    bool markLine = false;
    const char* const d = text.constData();
    while (KsIniText::readFileLine(text, dataPos, lineStart, lineLen, equalsPos, markLine)) {
        if (markLine)
            return false; // a byte order mark QSettings reads as a line of its own
        if (d[lineStart] == '[') {
            current = KsIniText::sectionName(text, lineStart, lineLen);
            inOwn = current == own;
            if (inOwn && ++blocks > 1)
                return false;
            continue;
        }
        if (equalsPos < 0)
            continue;
        if (!inOwn) {
            // Keys of the section in a block of a section below it or in
            // [General]: QSettings would gather them into its block.
            if (current.startsWith(own)
                || (current.isEmpty() && KsIniText::key(text, current, lineStart, equalsPos).startsWith(own)))
                return false;
            continue;
        }
        const auto w = wanted.find(QByteArray::fromRawData(d + lineStart, equalsPos - lineStart));
        if (w == wanted.end())
            continue;
        const int end = lineStart + lineLen;
        // On a line of its own that ends in a line break, found once.
        if (w->from >= 0 || end >= text.size() || d[end] != '\n')
            return false;
        w->from = equalsPos + 1;
        w->to = end;
    }
    if (blocks != 1)
        return false;
    std::vector<const Wanted*> lines;
    lines.reserve(size_t(wanted.size()));
    for (const Wanted& w : qAsConst(wanted)) {
        if (w.from < 0)
            return false; // a key the section lacks: QSettings places new keys
        lines.push_back(&w);
    }
    // From the last line to the first, so that the earlier places stay.
    std::sort(lines.begin(), lines.end(), [](const Wanted* a, const Wanted* b) { return a->from > b->from; });
    for (const Wanted* w : lines)
        text.replace(w->from, w->to - w->from, w->value);
    return true;
}
