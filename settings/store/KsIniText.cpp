#include "KsIniText_p.h"

#include <QChar>
#include <QMap>
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
#include <QStringDecoder>
#else
#include <QTextCodec>
#endif

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace {
enum CharTraits : uchar { Space = 1, Special = 2 };

// A table, as QSettings' parser has one: readLine() looks at every byte of the store.
struct TraitTable {
    uchar bits[256];
    constexpr TraitTable()
        : bits{}
    {
        bits[uchar('\t')] = Space;
        bits[uchar(' ')] = Space;
        bits[uchar('\n')] = Space | Special;
        bits[uchar('\r')] = Space | Special;
        bits[uchar('"')] = Special;
        bits[uchar(';')] = Special;
        bits[uchar('=')] = Special;
        bits[uchar('\\')] = Special;
    }
};
constexpr TraitTable kTraits;

inline int traits(char c)
{
    return kTraits.bits[uchar(c)];
}
} // namespace

bool KsIniText::readLine(const QByteArray& data, int& dataPos, int& lineStart, int& lineLen, int& equalsPos)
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

namespace {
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
} // namespace

namespace {
// Decodes the plain runs of one value as this build's QSettings does. Qt 6
// feeds every run of a value to one stateful UTF-8 decoder: a sequence cut by
// an escape or a quote is completed by the next run, a leading byte order mark
// is dropped, and an incomplete sequence at the end of the value vanishes
// ("10\xe2" reads "10"). Qt 5 (with the store's UTF-8 codec, which the library
// sets whenever the text has bytes beyond ASCII) decodes each run on its own.
class ValueDecoder
{
public:
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    void append(QString& out, const char* data, int size) { out += m_decoder(QByteArrayView(data, size)); }

private:
    QStringDecoder m_decoder{QStringDecoder::Utf8};
#else
    void append(QString& out, const char* data, int size) { out += codec()->toUnicode(data, size); }

private:
    static QTextCodec* codec()
    {
        static QTextCodec* const utf8 = QTextCodec::codecForMib(106);
        return utf8;
    }
#endif
};
} // namespace

// The value text of a key line, unescaped as QSettings does: a string, or a
// list when it holds commas outside quotes.
bool KsIniText::unescapeValue(const QByteArray& str, int from, int to, QString& result,
                              QStringList& list)
{
    const char* const d = str.constData(); // plain indexing: this runs over every value
    ValueDecoder decoder;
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
            decoder.append(result, d + i, j - i);
            i = j;
        }
    }
    if (!atEnd && !quoted)
        chopTrailingSpaces(result, chopLimit);
    if (isList)
        list.append(result);
    return isList;
}

namespace {
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
// Qt 6 decodes a key or section name as UTF-8 first and reads the digits of
// an escape as a number of the decoded text (which allows surrounding spaces
// of any kind and no sign).
void unescapeKeyText(const QString& decoded, QString& result)
{
    const int size = int(decoded.size());
    int i = 0;
    while (i < size) {
        const QChar ch = decoded.at(i);
        if (ch == QLatin1Char('\\')) {
            result += QLatin1Char('/');
            ++i;
            continue;
        }
        if (ch != QLatin1Char('%') || i == size - 1) {
            result += ch;
            ++i;
            continue;
        }
        int digits = 2;
        int first = i + 1;
        if (decoded.at(i + 1) == QLatin1Char('U')) {
            ++first;
            digits = 4;
        }
        bool ok = false;
        const ushort code = first + digits > size ? 0 : QStringView(decoded).mid(first, digits).toUShort(&ok, 16);
        if (!ok) {
            result += QLatin1Char('%');
            ++i;
            continue;
        }
        result += QChar(code);
        i = first + digits;
    }
}
#endif
} // namespace

void KsIniText::unescapeKey(const QByteArray& text, int from, int to, QString& result)
{
    // Most keys hold no escape but the backslashes between their parts:
    // taken whole, each backslash then made a slash.
    const char* const begin = text.constData() + from;
    if (!memchr(begin, '%', size_t(to - from))) {
        const int at = int(result.size());
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
        result += QString::fromUtf8(begin, to - from);
#else
        result += QLatin1String(begin, to - from);
#endif
        if (memchr(begin, '\\', size_t(to - from))) {
            QChar* const d = result.data();
            for (int i = at, end = int(result.size()); i < end; ++i) {
                if (d[i] == QLatin1Char('\\'))
                    d[i] = QLatin1Char('/');
            }
        }
        return;
    }
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    unescapeKeyText(QString::fromUtf8(begin, to - from), result);
#else
    // Qt 5 takes each byte as Latin-1 and the digits of an escape as a number
    // of the bytes (spaces around it and a sign allowed: "%-1" is U+FFFF).
    int i = from;
    while (i < to) {
        const uchar ch = uchar(text.at(i));
        if (ch == '\\') {
            result += QLatin1Char('/');
            ++i;
            continue;
        }
        if (ch != '%' || i == to - 1) {
            result += QLatin1Char(char(ch));
            ++i;
            continue;
        }
        int digits = 2;
        int first = i + 1;
        if (text.at(i + 1) == 'U') {
            ++first;
            digits = 4;
        }
        bool ok = false;
        const int code = first + digits > to ? 0 : text.mid(first, digits).toInt(&ok, 16);
        if (!ok) {
            result += QLatin1Char('%');
            ++i;
            continue;
        }
        result += QChar(ushort(code));
        i = first + digits;
    }
#endif
}

void KsIniText::keyBounds(const QByteArray& text, int lineStart, int equalsPos, int& from, int& to)
{
    from = lineStart;
    to = equalsPos;
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    // Qt 6 trims the key of every kind of space, on both sides.
    auto space = [&](int i) { return std::isspace(uchar(text.at(i))) != 0; };
    while (from < to && space(from))
        ++from;
    while (to > from && space(to - 1))
        --to;
#else
    while (to > from && (text.at(to - 1) == ' ' || text.at(to - 1) == '\t'))
        --to;
#endif
}

QString KsIniText::key(const QByteArray& text, const QString& section, int lineStart, int equalsPos)
{
    int from = 0;
    int to = 0;
    keyBounds(text, lineStart, equalsPos, from, to);
    QString result = section;
    unescapeKey(text, from, to, result);
    return result;
}

bool KsIniText::readFileLine(const QByteArray& text, int& dataPos, int& lineStart, int& lineLen,
                             int& equalsPos, bool& markLine)
{
    // QSettings looks for the section headers after a UTF-8 byte order mark,
    // but parses the keys before the first header from the file's start: the
    // mark is glued to the first line, or, right before the first header, a
    // line of its own that it cannot parse.
    markLine = false;
    if (dataPos == 0 && text.startsWith("\xef\xbb\xbf")) {
        int pos = 3;
        if (readLine(text, pos, lineStart, lineLen, equalsPos) && text.at(lineStart) == '[') {
            markLine = true;
            dataPos = pos;
            return true;
        }
    }
    return readLine(text, dataPos, lineStart, lineLen, equalsPos);
}

namespace {
bool isHexDigit(ushort u)
{
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

// A key or section name in ASCII, as QSettings escapes one.
void appendEscapedKey(QByteArray& out, const QString& key)
{
    static const char hex[] = "0123456789ABCDEF";
    for (const QChar c : key) {
        const ushort u = c.unicode();
        if (u == '/') {
            out += '\\';
        } else if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_'
                   || u == '-' || u == '.') {
            out += char(u);
        } else if (u <= 0xff) {
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 0xf];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += hex[(u >> shift) & 0xf];
        }
    }
}

// One value or list item in ASCII, escaped as QSettings escapes (a hex digit
// after a numeric escape is escaped too), so that it reads back the same.
void appendEscapedValue(QByteArray& out, const QString& value)
{
    const int start = int(out.size());
    bool quotes = false;
    bool escapeHexDigit = false;
    for (const QChar c : value) {
        const ushort u = c.unicode();
        if (u == ';' || u == ',' || u == '=')
            quotes = true;
        if (escapeHexDigit && isHexDigit(u)) {
            out += "\\x" + QByteArray::number(u, 16);
            continue;
        }
        escapeHexDigit = false;
        const char* simple = nullptr;
        switch (u) {
        case '\a': simple = "\\a"; break;
        case '\b': simple = "\\b"; break;
        case '\f': simple = "\\f"; break;
        case '\n': simple = "\\n"; break;
        case '\r': simple = "\\r"; break;
        case '\t': simple = "\\t"; break;
        case '\v': simple = "\\v"; break;
        case '"': simple = "\\\""; break;
        case '\\': simple = "\\\\"; break;
        default: break;
        }
        if (simple) {
            out += simple;
        } else if (u <= 0x1f || u >= 0x7f) {
            out += "\\x" + QByteArray::number(u, 16);
            escapeHexDigit = true;
        } else {
            out += char(u);
        }
    }
    if (quotes || (out.size() > start && (out.at(start) == ' ' || out.at(out.size() - 1) == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}
} // namespace

// The text of a file that began with a UTF-8 byte order mark, without it and
// in ASCII. On Qt 5 QSettings reads the mark as part of the first line, and a
// file it rewrites has its text in UTF-8 without a mark, which a plain Qt 5
// QSettings takes for Latin-1. Every key line is written anew as QSettings
// would write it: the key and its section escaped with "%XX" and "%UXXXX", the
// value with escapes, so that each reads as this build reads the text after
// the mark. Comments lose their bytes beyond ASCII; QSettings ignores them.
QByteArray KsIniText::withoutByteOrderMark(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size());
    auto copyGap = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            const char c = text.at(i);
            out += uchar(c) >= 0x80 ? '?' : c;
        }
    };
    int dataPos = 3;
    int gap = 3;
    int lineStart = 0;
    int lineLen = 0;
    int equalsPos = -1;
    while (readLine(text, dataPos, lineStart, lineLen, equalsPos)) {
        copyGap(gap, lineStart);
        gap = lineStart + lineLen;
        if (text.at(lineStart) == '[') {
            QString name = sectionName(text, lineStart, lineLen);
            if (name.isEmpty()) {
                out += "[General]";
                continue;
            }
            name.chop(1);
            out += '[';
            if (name.compare(QLatin1String("general"), Qt::CaseInsensitive) == 0)
                out += '%' + name.toLatin1();
            else
                appendEscapedKey(out, name);
            out += ']';
        } else if (equalsPos < 0) {
            copyGap(lineStart, lineStart + lineLen); // a comment
        } else {
            appendEscapedKey(out, key(text, QString(), lineStart, equalsPos));
            out += '=';
            QString value;
            QStringList list;
            if (unescapeValue(text, equalsPos + 1, lineStart + lineLen, value, list)) {
                for (int i = 0; i < list.size(); ++i) {
                    if (i > 0)
                        out += ", ";
                    appendEscapedValue(out, list.at(i));
                }
            } else {
                appendEscapedValue(out, value);
            }
        }
    }
    copyGap(gap, text.size());
    return out;
}

QString KsIniText::sectionName(const QByteArray& text, int lineStart, int lineLen)
{
    // Qt takes the rest of the line as the name when the ']' is missing. The
    // search stays within the line: a file of headers without ']' would
    // otherwise be searched to its end once for each of them.
    const char* const close = static_cast<const char*>(memchr(text.constData() + lineStart, ']', size_t(lineLen)));
    const int end = close ? int(close - text.constData()) : lineStart + lineLen;
    const QByteArray name = text.mid(lineStart + 1, end - lineStart - 1).trimmed();
    if (name.compare("general", Qt::CaseInsensitive) == 0)
        return QString();
    QString section;
    if (name.compare("%general", Qt::CaseInsensitive) == 0)
        section = QString::fromLatin1(name.mid(1));
    else
        unescapeKey(name, 0, name.size(), section);
    return section + QLatin1Char('/');
}

QStringList KsIniText::keys(const QByteArray& text)
{
    QStringList result;
    forEachKeyLine(text, [&](const QString& section, int lineStart, int, int equalsPos) {
        result.append(key(text, section, lineStart, equalsPos));
    });
    return result;
}

QList<KsIniText::Entry> KsIniText::entries(const QByteArray& text)
{
    // QSettings parses the sections in the order of their names, the lines of
    // one section (of all its headers) in the order of the file; of two lines
    // with the same key, the one parsed last counts.
    struct Line {
        QString section;
        Entry entry;
    };
    std::vector<Line> lines;
    forEachKeyLine(text, [&](const QString& section, int lineStart, int lineLen, int equalsPos) {
        Line line;
        line.section = section;
        line.entry.key = key(text, section, lineStart, equalsPos);
        line.entry.isList =
            unescapeValue(text, equalsPos + 1, lineStart + lineLen, line.entry.value, line.entry.list);
        lines.push_back(std::move(line));
    });
    std::stable_sort(lines.begin(), lines.end(),
                     [](const Line& a, const Line& b) { return a.section < b.section; });
    QMap<QString, Entry> byKey;
    for (const Line& line : lines)
        byKey.insert(line.entry.key, line.entry);
    return byKey.values();
}
