#include "KsIniText_p.h"

#include <QChar>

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

// The value text of a key line, unescaped as QSettings does: a string, or a
// list when it holds commas outside quotes. Plain runs are decoded as UTF-8,
// as every QSettings of the library reads the store (KsStoreEncoding on Qt 5;
// Qt 6 always does).
bool KsIniText::unescapeValue(const QByteArray& str, int from, int to, QString& result,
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

void KsIniText::unescapeKey(const QByteArray& text, int from, int to, QString& result)
{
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
}

// The text of a file that began with a UTF-8 byte order mark, without it and
// in ASCII: QSettings reads such a file as UTF-8, reports the mark as a line it
// cannot parse, and writes it back without the mark but in UTF-8, which the
// next read takes for Latin-1. Escaped as QSettings escapes (a hex digit after
// an escape is escaped too), values read the same. Keys are plain ASCII here.
QByteArray KsIniText::withoutByteOrderMark(const QByteArray& text)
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

QString KsIniText::sectionName(const QByteArray& text, int lineStart, int lineLen)
{
    // Qt takes the rest of the line as the name when the ']' is missing.
    const int close = text.indexOf(']', lineStart);
    const int end = close >= 0 && close < lineStart + lineLen ? close : lineStart + lineLen;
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
    QString section;
    int dataPos = text.startsWith("\xef\xbb\xbf") ? 3 : 0;
    int lineStart = 0;
    int lineLen = 0;
    int equalsPos = -1;
    while (readLine(text, dataPos, lineStart, lineLen, equalsPos)) {
        if (text.at(lineStart) == '[') {
            section = sectionName(text, lineStart, lineLen);
        } else if (equalsPos >= 0) {
            int keyEnd = equalsPos;
            while (keyEnd > lineStart && (text.at(keyEnd - 1) == ' ' || text.at(keyEnd - 1) == '\t'))
                --keyEnd;
            QString key = section;
            unescapeKey(text, lineStart, keyEnd, key);
            result.append(key);
        }
    }
    return result;
}
