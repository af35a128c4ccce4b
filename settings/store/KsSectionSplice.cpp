#include "KsSectionSplice_p.h"

#include "KsIniText_p.h"

#include <cstring>
#include <vector>

namespace {
// A section of the text: its header's name as QSettings reads it ("" before
// the first header and for [General], else "name/"), and its bytes, from its
// header to the next one.
struct Block {
    QString name;
    int begin = 0;
    int end = 0;
    bool foreignKeys = false; // holds keys of the section looked for
};

std::vector<Block> blocksOf(const QByteArray& text, const QString& prefix)
{
    std::vector<Block> blocks(1);
    int dataPos = 0;
    int lineStart = 0;
    int lineLen = 0;
    int equalsPos = -1;
    while (KsIniText::readLine(text, dataPos, lineStart, lineLen, equalsPos)) {
        if (text.at(lineStart) == '[') {
            blocks.back().end = lineStart;
            Block next;
            next.name = KsIniText::sectionName(text, lineStart, lineLen);
            next.begin = lineStart;
            blocks.push_back(next);
        } else if (equalsPos >= 0) {
            Block& block = blocks.back();
            // A section whose own name leads into the one looked for holds
            // nothing but its keys; only the unnamed one ([General]) can hold
            // keys of any section.
            if (block.name != prefix && block.name.startsWith(prefix))
                block.foreignKeys = true;
            if (!block.name.isEmpty())
                continue;
            QString key = block.name;
            int keyEnd = equalsPos;
            while (keyEnd > lineStart && (text.at(keyEnd - 1) == ' ' || text.at(keyEnd - 1) == '\t'))
                --keyEnd;
            KsIniText::unescapeKey(text, lineStart, keyEnd, key);
            if (block.name != prefix && key.startsWith(prefix))
                block.foreignKeys = true;
        }
    }
    blocks.back().end = text.size();
    return blocks;
}
} // namespace

QByteArray KsSectionSplice::keepOtherSections(const QByteArray& original, const QByteArray& written,
                                              const QString& section)
{
    const QString prefix = section + QLatin1Char('/');
    const std::vector<Block> old = blocksOf(original, prefix);
    for (const Block& block : old) {
        if (block.foreignKeys)
            return written;
    }
    QByteArray own;
    for (const Block& block : blocksOf(written, prefix)) {
        if (block.name == prefix) {
            own = written.mid(block.begin, block.end - block.begin);
            break;
        }
    }
    if (own.isEmpty())
        return written;
    if (!own.endsWith("\n\n"))
        own += '\n';

    QByteArray result;
    result.reserve(original.size() + own.size());
    bool placed = false;
    for (const Block& block : old) {
        if (block.name == prefix) {
            if (!placed)
                result += own;
            placed = true;
            continue;
        }
        result += original.mid(block.begin, block.end - block.begin);
    }
    if (!placed) {
        if (!result.isEmpty() && !result.endsWith('\n'))
            result += '\n';
        if (!result.isEmpty() && !result.endsWith("\n\n"))
            result += '\n';
        result += own;
    }
    while (result.endsWith("\n\n"))
        result.chop(1);
    if (!result.endsWith('\n'))
        result += '\n';
    return result;
}
