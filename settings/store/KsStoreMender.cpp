#include "KsStoreMender_p.h"

#include "KsIniText_p.h"
#include "KsStoreFile_p.h"
#include "KsStoreNames_p.h"
#include "KsVariantCheck_p.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>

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

// Whether the key bytes hold nothing but what QSettings writes unescaped
// (and the spaces and tabs both builds trim at its end), with a first one
// that is no space, and backslashes (QSettings' '/') anywhere but first or
// last before those spaces: such a key writes back readably, whatever its
// section, without being read whole (most keys of other versions' sections
// have a backslash).
bool isPlainKey(const char* key, int size)
{
    if (key[0] == ' ' || key[0] == '\t' || key[0] == '\\')
        return false;
    char last = 0; // the last byte that is no space
    for (int i = 0; i < size; ++i) {
        const char c = key[i];
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                        || c == '_' || c == '-' || c == '.' || c == ' ' || c == '\t' || c == '\\';
        if (!ok)
            return false;
        if (c != ' ' && c != '\t')
            last = c;
    }
    return last != '\\';
}

// Adds to \a cuts (the lines to drop, in the order of the text) the other
// lines of each key whose line QSettings reads last is dropped: they were
// never read, and would otherwise come back in its place. QSettings reads the
// sections in the order of their names, each one's lines in the order of the
// text. Returns how many key lines it added.
int dropShadowedLines(const QByteArray& text, std::vector<std::pair<int, int>>& cuts)
{
    struct KeyLine {
        QString section;
        int order;
        int from;
        int to;
        bool cut;
    };
    QHash<QString, std::vector<KeyLine>> lines;
    std::vector<int> cutStarts;
    for (const auto& cut : cuts)
        cutStarts.push_back(cut.first);
    int order = 0;
    KsIniText::forEachKeyLine(text, [&](const QString& section, int lineStart, int lineLen, int equalsPos) {
        const bool cut = std::binary_search(cutStarts.cbegin(), cutStarts.cend(), lineStart);
        lines[KsIniText::key(text, section, lineStart, equalsPos)].push_back(
            {section, order++, lineStart, lineStart + lineLen, cut});
    });
    int added = 0;
    for (const std::vector<KeyLine>& same : qAsConst(lines)) {
        if (same.size() < 2)
            continue;
        const KeyLine& last = *std::max_element(same.cbegin(), same.cend(), [](const KeyLine& a, const KeyLine& b) {
            return a.section != b.section ? a.section < b.section : a.order < b.order;
        });
        if (!last.cut)
            continue;
        for (const KeyLine& line : same) {
            if (!line.cut) {
                cuts.emplace_back(line.from, line.to);
                ++added;
            }
        }
    }
    std::sort(cuts.begin(), cuts.end());
    return added;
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
    bool keyCut = false;                   // a key line among them
    std::vector<int> closes;               // where a section header lacks its ']'
    // A UTF-8 byte order mark is part of the first line for QSettings, or a
    // line it cannot parse right before the first header (both builds). Qt 5
    // also takes a key glued to it for another (Latin-1 "\u00ef\u00bb\u00bfkey")
    // and writes the file back in UTF-8 without the mark, which a plain Qt 5
    // QSettings then reads as Latin-1: there the mark is damage of its own.
    const bool byteOrderMark = text.startsWith("\xef\xbb\xbf");
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    result.formatError = byteOrderMark;
#endif
    int dataPos = 0;
    int lineStart = 0;
    int lineLen = 0;
    int equalsPos = -1;
    bool markLine = false;
    QString section;
    while (KsIniText::readFileLine(text, dataPos, lineStart, lineLen, equalsPos, markLine)) {
        const int lineEnd = lineStart + lineLen;
        const char first = text.at(lineStart);
        if (markLine) {
            result.formatError = true;
            result.parseError = true;
        }
        if (first == '[') {
            // Qt takes the rest of the line as the section's name.
            if (!memchr(text.constData() + lineStart, ']', size_t(lineLen))) {
                result.formatError = true;
                result.parseError = true;
                closes.push_back(lineEnd);
            }
            section = KsIniText::sectionName(text, lineStart, lineLen);
        } else if (equalsPos == -1) {
            if (first != ';') {
                result.formatError = true;
                result.parseError = true;
                cuts.emplace_back(lineStart, lineEnd);
            }
        } else if (!isSafeValue(text, equalsPos + 1, lineEnd)) {
            ++result.badValues;
            cuts.emplace_back(lineStart, lineEnd);
            keyCut = true;
        } else {
            // A key made of plain characters cannot begin or end with '/'
            // itself; any other is read whole, as this build's QSettings
            // reads it (escapes, spaces it trims, "%U002F" with a space after
            // it), and checked.
            const bool plain = equalsPos > lineStart && !section.startsWith(QLatin1Char('/'))
                               && isPlainKey(text.constData() + lineStart, equalsPos - lineStart);
            const bool readable =
                plain || writesBackReadably(KsIniText::key(text, section, lineStart, equalsPos));
            if (readable) {
                ++result.keyLines;
            } else {
                result.formatError = true;
                cuts.emplace_back(lineStart, lineEnd);
                keyCut = true;
            }
        }
    }
    if (result.isClean())
        return result;
    if (keyCut)
        result.keyLines -= dropShadowedLines(text, cuts);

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
    // The marks go (a text can begin with several), unless a dropped first
    // line took them. Qt 6 reads the rest alike without them (it drops a mark
    // when it decodes a key); Qt 5 gets the text in ASCII, its keys as it read
    // them.
    if (byteOrderMark && result.mended.startsWith("\xef\xbb\xbf")) {
        int marks = 1;
        while (result.mended.mid(3 * marks, 3) == "\xef\xbb\xbf")
            ++marks;
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
        result.mended.remove(0, 3 * marks);
#else
        result.mended = KsIniText::withoutByteOrderMark(result.mended.mid(3 * (marks - 1)));
#endif
    }
    return result;
}


QString KsStoreMender::keepCopy(const QString& storeFile, const QByteArray& text)
{
    const QString base = storeFile + KsStoreNames::corruptInfix()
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
