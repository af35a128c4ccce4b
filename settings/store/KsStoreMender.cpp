#include "KsStoreMender_p.h"

#include "KsIniText_p.h"
#include "KsStoreFile_p.h"
#include "KsVariantCheck_p.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {
bool isSafeValue(const QByteArray& text, int from, int to)
{
    // Only a value that is, or unescapes to, "@..." is decoded by QSettings;
    // text with neither an '@' nor an escape is a plain string. Most values
    // are, and unescaping every one dominated the check of a large store.
    const char* const begin = text.constData() + from;
    if (!memchr(begin, '@', size_t(to - from)) && !memchr(begin, '\\', size_t(to - from)))
        return true;
    QString single;
    QStringList list;
    if (!KsIniText::unescapeValue(text, from, to, single, list))
        return KsVariantCheck::isSafeValueText(single);
    for (const QString& item : qAsConst(list)) {
        if (!KsVariantCheck::isSafeValueText(item))
            return false;
    }
    return true;
}

// Whether \a text is well-formed UTF-8: no stray continuation bytes, no
// overlong forms, no surrogates, nothing beyond U+10FFFF.
bool isUtf8(const QByteArray& text)
{
    const auto* p = reinterpret_cast<const uchar*>(text.constData());
    const auto* const end = p + text.size();
    while (p < end) {
        const uchar c = *p++;
        if (c < 0x80)
            continue;
        int more;
        uint code;
        uint minimum;
        if (c >= 0xc2 && c <= 0xdf) {
            more = 1; code = c & 0x1f; minimum = 0x80;
        } else if (c >= 0xe0 && c <= 0xef) {
            more = 2; code = c & 0x0f; minimum = 0x800;
        } else if (c >= 0xf0 && c <= 0xf4) {
            more = 3; code = c & 0x07; minimum = 0x10000;
        } else {
            return false;
        }
        if (end - p < more)
            return false;
        for (int i = 0; i < more; ++i) {
            if ((p[i] & 0xc0) != 0x80)
                return false;
            code = (code << 6) | (p[i] & 0x3f);
        }
        p += more;
        if (code < minimum || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
    }
    return true;
}

// Whether QSettings writes the key \a key back so that it reads again. Its
// writer makes the part before the first '/' the section and escapes each
// further '/' as a backslash; a key ending in an odd number of slashes so ends
// in a backslash that escapes the '=' after it ("[x\y]" with "=v" is written as
// "[x]" and "y\=v", a line without '='), and every later read fails.
bool writesBackReadably(const QString& key)
{
    // A key that begins with '/' (in a section "[]") loses it: the writer puts
    // it into [General] without the slash, as another key.
    if (key.startsWith(QLatin1Char('/')))
        return false;
    const int slash = key.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return true;
    int trailing = 0;
    for (int i = key.size() - 1; i > slash && key.at(i) == QLatin1Char('/'); --i)
        ++trailing;
    return trailing % 2 == 0;
}

// Whether QSettings reads the text after the byte order mark at the start of
// \a text as if the mark were not there. Qt 6 does when a key line follows it
// on its line; Qt 5 takes the mark for a part of the first key or line.
bool byteOrderMarkIsRead(const QByteArray& text)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    int dataPos = 3;
    int lineStart = 0;
    int lineLen = 0;
    int equalsPos = -1;
    if (!KsIniText::readLine(text, dataPos, lineStart, lineLen, equalsPos))
        return false;
    for (int i = 3; i < lineStart; ++i) {
        if (text.at(i) != ' ' && text.at(i) != '\t')
            return false;
    }
    return equalsPos >= 0 && text.at(lineStart) != '[';
#else
    Q_UNUSED(text)
    return false;
#endif
}

} // namespace

KsStoreMender::Scan KsStoreMender::scan(const QByteArray& text)
{
    Scan result = scanOnce(text);
    // Dropping a line can change how the lines around it read (a quote or a
    // backslash that carried over), and the text of a file with a byte order
    // mark is escaped anew: the mended text is scanned again until it is clean.
    for (int round = 0; !result.isClean() && round < 8; ++round) {
        const Scan again = scanOnce(result.mended);
        if (again.isClean()) {
            result.mendable = true;
            return result;
        }
        result.mended = again.mended;
    }
    return result;
}

KsStoreMender::Scan KsStoreMender::scanOnce(const QByteArray& text)
{
    Scan result;
    result.rawText = std::any_of(text.cbegin(), text.cend(), [](char c) { return uchar(c) >= 0x80; });
    result.invalidText = result.rawText && !isUtf8(text);
    std::vector<std::pair<int, int>> cuts; // lines to drop, [from, to)
    std::vector<int> closes;               // where a section header lacks its ']'
    const bool byteOrderMark = text.startsWith("\xef\xbb\xbf");
    result.formatError = byteOrderMark && !byteOrderMarkIsRead(text);
    int dataPos = byteOrderMark ? 3 : 0;
    int lineStart = 0;
    int lineLen = 0;
    int equalsPos = -1;
    QString section;
    while (KsIniText::readLine(text, dataPos, lineStart, lineLen, equalsPos)) {
        const int lineEnd = lineStart + lineLen;
        const char first = text.at(lineStart);
        if (first == '[') {
            // Qt takes the rest of the line as the section's name.
            if (!memchr(text.constData() + lineStart, ']', size_t(lineLen))) {
                result.formatError = true;
                closes.push_back(lineEnd);
            }
            section = KsIniText::sectionName(text, lineStart, lineLen);
        } else if (equalsPos == -1) {
            if (first != ';') {
                result.formatError = true;
                cuts.emplace_back(lineStart, lineEnd);
            }
        } else if (!isSafeValue(text, equalsPos + 1, lineEnd)) {
            ++result.badValues;
            cuts.emplace_back(lineStart, lineEnd);
        } else {
            int keyEnd = equalsPos;
            while (keyEnd > lineStart && (text.at(keyEnd - 1) == ' ' || text.at(keyEnd - 1) == '\t'))
                --keyEnd;
            // A key can end in '/' only through a last character '\\' or '/',
            // an escape ending in 'F' (%2F, %U002F), or, when it is empty, its
            // section, and begin with one only through its section or first
            // character; no other key needs unescaping.
            const char last = keyEnd > lineStart ? text.at(keyEnd - 1) : '\0';
            const char first = keyEnd > lineStart ? text.at(lineStart) : '\0';
            const bool mayBeginWithSlash =
                section.startsWith(QLatin1Char('/'))
                || (section.isEmpty() && (first == '\\' || first == '/' || first == '%'));
            bool readable = true;
            if (mayBeginWithSlash || last == '\0' || last == '\\' || last == '/' || last == 'F'
                || last == 'f') {
                QString key = section;
                KsIniText::unescapeKey(text, lineStart, keyEnd, key);
                readable = writesBackReadably(key);
            }
            if (readable) {
                ++result.keyLines;
            } else {
                result.formatError = true;
                cuts.emplace_back(lineStart, lineEnd);
            }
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
        result.mended = KsIniText::withoutByteOrderMark(result.mended);
    return result;
}


QString KsStoreMender::keepCopy(const QString& storeFile, const QByteArray& text)
{
    const QString base = storeFile + QStringLiteral(".corrupt-")
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // The copy is as private as the store (or as a new file would be).
    const int permissions = qMax(0, KsStoreFile::permissions(storeFile)) & 0666;
    for (int n = 1; n < 1000; ++n) {
        const QString name = n == 1 ? base : QStringLiteral("%1-%2").arg(base).arg(n);
        if (QFileInfo::exists(name) || QFileInfo(name).isSymLink())
            continue;
        if (KsStoreFile::create(name, text, permissions ? permissions : 0600))
            return name;
        if (QFileInfo::exists(name))
            continue; // taken by another process in between
        return QString();
    }
    return QString();
}
