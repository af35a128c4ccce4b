#include "KsSectionSplice_p.h"

#include "KsIniText_p.h"

#include <cstring>
#include <utility>
#include <vector>

namespace {
// A section of the text: its header's name as QSettings reads it ("" before
// the first header and for [General], else "name/"), and its bytes, from its
// header to the next one.
struct Block {
    QString name;
    int begin = 0;
    int end = 0;
    // Lines of the section looked for in [General], [from, to) with their line break.
    std::vector<std::pair<int, int>> foreignLines;
};

struct Blocks {
    std::vector<Block> list;
    bool openEnd = false; // the last logical line runs to the end of the text
};

Blocks blocksOf(const QByteArray& text, const QString& prefix)
{
    Blocks blocks;
    blocks.list.resize(1);
    // The lines as QSettings walks a file (a byte order mark glued to the
    // first key line), and each key as this build's QSettings reads it.
    int dataPos = 0;
    int lineStart = 0;
    int lineLen = 0;
    int equalsPos = -1;
    bool markLine = false;
    while (KsIniText::readFileLine(text, dataPos, lineStart, lineLen, equalsPos, markLine)) {
        blocks.openEnd = lineStart + lineLen >= text.size();
        if (text.at(lineStart) == '[') {
            blocks.list.back().end = lineStart;
            Block next;
            next.name = KsIniText::sectionName(text, lineStart, lineLen);
            next.begin = lineStart;
            blocks.list.push_back(next);
            continue;
        }
        Block& block = blocks.list.back();
        // Only [General] holds keys of other sections ("version_4\settings\x=1").
        if (equalsPos < 0 || !block.name.isEmpty())
            continue;
        if (!KsIniText::key(text, QString(), lineStart, equalsPos).startsWith(prefix))
            continue;
        int to = lineStart + lineLen;
        if (to < text.size() && text.at(to) == '\r')
            ++to;
        if (to < text.size() && text.at(to) == '\n')
            ++to;
        block.foreignLines.emplace_back(lineStart, to);
    }
    blocks.list.back().end = text.size();
    return blocks;
}

bool isOwn(const Block& block, const QString& prefix)
{
    return block.name.startsWith(prefix);
}

// The joined text as pieces: runs of the original's bytes, in their order,
// and new bytes between them. Tracks the end of what it holds so far, which
// decides the line breaks around the new section.
class Joined
{
public:
    explicit Joined(const QByteArray& original)
        : m_original(original)
    {
    }

    void addOriginal(int from, int size)
    {
        if (size <= 0)
            return;
        m_pieces.push_back({from, size, QByteArray()});
        track(m_original.constData() + from, size);
    }
    void addNew(const QByteArray& bytes)
    {
        if (bytes.isEmpty())
            return;
        m_pieces.push_back({-1, int(bytes.size()), bytes});
        track(bytes.constData(), int(bytes.size()));
    }
    // The bytes of the block that are kept: all but the lines of it
    // looked for in [General].
    void addKept(const Block& block)
    {
        int pos = block.begin;
        for (const auto& line : block.foreignLines) {
            addOriginal(pos, line.first - pos);
            pos = line.second;
        }
        addOriginal(pos, block.end - pos);
    }
    bool isEmpty() const { return m_size == 0; }
    bool endsWithBreak() const { return m_size >= 1 && m_tail[1] == '\n'; }
    bool endsWithTwoBreaks() const { return m_size >= 2 && m_tail[0] == '\n' && m_tail[1] == '\n'; }

    QByteArray assembled() const
    {
        QByteArray result;
        result.reserve(int(m_size));
        for (const Piece& piece : m_pieces)
            result += piece.from >= 0 ? m_original.mid(piece.from, piece.size) : piece.bytes;
        return result;
    }
    // The same bytes made of \a text, which must be the original, in its own
    // buffer: the runs of the original keep their order, so those moving
    // towards the start move first, in order, then those moving towards the
    // end, from the last; none overwrites a run still to move.
    void assembleInPlace(QByteArray& text) const
    {
        std::vector<qint64> at(m_pieces.size());
        qint64 pos = 0;
        for (size_t i = 0; i < m_pieces.size(); ++i) {
            at[i] = pos;
            pos += m_pieces[i].size;
        }
        if (m_size > text.size())
            text.resize(int(m_size));
        char* const d = text.data();
        for (size_t i = 0; i < m_pieces.size(); ++i) {
            if (m_pieces[i].from >= 0 && at[i] < m_pieces[i].from)
                std::memmove(d + at[i], d + m_pieces[i].from, size_t(m_pieces[i].size));
        }
        for (size_t i = m_pieces.size(); i-- > 0;) {
            if (m_pieces[i].from >= 0 && at[i] > m_pieces[i].from)
                std::memmove(d + at[i], d + m_pieces[i].from, size_t(m_pieces[i].size));
        }
        for (size_t i = 0; i < m_pieces.size(); ++i) {
            if (m_pieces[i].from < 0)
                std::memcpy(d + at[i], m_pieces[i].bytes.constData(), size_t(m_pieces[i].size));
        }
        text.resize(int(m_size));
    }

private:
    struct Piece {
        int from; // in the original, or -1 for new bytes
        int size;
        QByteArray bytes;
    };
    void track(const char* data, int size)
    {
        if (size >= 2) {
            m_tail[0] = data[size - 2];
            m_tail[1] = data[size - 1];
        } else {
            m_tail[0] = m_tail[1];
            m_tail[1] = data[0];
        }
        m_size += size;
    }

    const QByteArray& m_original;
    std::vector<Piece> m_pieces;
    qint64 m_size = 0;
    char m_tail[2] = {0, 0};
};

// keepOtherSections() as pieces of \a original.
Joined joinedPieces(const QByteArray& original, const QByteArray& written, const QString& section)
{
    const QString prefix = section + QLatin1Char('/');
    const Blocks old = blocksOf(original, prefix);
    QByteArray own;
    for (const Block& block : blocksOf(written, prefix).list) {
        if (isOwn(block, prefix))
            own += written.mid(block.begin, block.end - block.begin);
    }
    while (own.endsWith('\n'))
        own.chop(1);
    if (!own.isEmpty())
        own += '\n';

    // Where the new section goes: where the old one was, else at the end,
    // else (an open last line) before the last section's header.
    const int count = int(old.list.size());
    int at = -1;
    for (int i = 0; i < count && at < 0; ++i) {
        if (isOwn(old.list[size_t(i)], prefix))
            at = i;
    }
    // A last line that only lacks its line break (no quote or escape open) is
    // ended by one, as QSettings would write it.
    const bool openEnd = old.openEnd
                         && (original.endsWith('\n') || original.endsWith('\r')
                             || blocksOf(original + '\n', prefix).openEnd);
    if (at < 0)
        at = openEnd ? count - 1 : count;

    Joined result(original);
    auto place = [&](bool more) {
        if (own.isEmpty())
            return;
        if (!result.isEmpty() && !result.endsWithBreak())
            result.addNew("\n");
        if (!result.isEmpty() && !result.endsWithTwoBreaks())
            result.addNew("\n");
        result.addNew(own);
        if (more)
            result.addNew("\n");
    };
    for (int i = 0; i < count; ++i) {
        const Block& block = old.list[size_t(i)];
        if (i == at) {
            if (i == 0 && !isOwn(block, prefix)) {
                // Before the text's first lines, which need a header of their
                // own then. No byte order mark goes before the new section:
                // alone on its line, or before a header, QSettings cannot
                // parse it. The first lines keep theirs: below a header,
                // QSettings reads a key line with a mark as it reads it at the
                // start of the text (Qt 6 drops one mark from a key).
                place(false);
                result.addNew("\n[General]\n");
                Block rest = block;
                rest.begin = 0;
                result.addKept(rest);
                continue;
            }
            place(!isOwn(block, prefix) || i + 1 < count);
        }
        if (isOwn(block, prefix))
            continue;
        result.addKept(block);
    }
    if (at >= count)
        place(false);
    else if (!openEnd && !result.isEmpty() && !result.endsWithBreak())
        result.addNew("\n");
    return result;
}
} // namespace

QByteArray KsSectionSplice::keepOtherSections(const QByteArray& original, const QByteArray& written,
                                              const QString& section)
{
    return joinedPieces(original, written, section).assembled();
}

void KsSectionSplice::keepOtherSectionsInPlace(QByteArray& original, const QByteArray& written,
                                               const QString& section)
{
    joinedPieces(original, written, section).assembleInPlace(original);
}

QByteArray KsSectionSplice::replacedText(const QByteArray& original, const QString& section)
{
    const QString prefix = section + QLatin1Char('/');
    QByteArray result;
    for (const Block& block : blocksOf(original, prefix).list) {
        if (isOwn(block, prefix))
            result += original.mid(block.begin, block.end - block.begin);
        for (const auto& line : block.foreignLines)
            result += original.mid(line.first, line.second - line.first);
    }
    return result;
}

QByteArray KsSectionSplice::sectionText(const QByteArray& original, const QString& section)
{
    const QString prefix = section + QLatin1Char('/');
    QByteArray result;
    // Every piece but the text's last ends in a line break already: a section
    // ends where the next header starts, a [General] line with its break.
    for (const Block& block : blocksOf(original, prefix).list) {
        if (isOwn(block, prefix))
            result += original.mid(block.begin, block.end - block.begin);
        if (block.foreignLines.empty())
            continue;
        if (!result.isEmpty())
            result += "[General]\n";
        for (const auto& line : block.foreignLines)
            result += original.mid(line.first, line.second - line.first);
    }
    return result;
}
