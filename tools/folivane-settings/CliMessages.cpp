/*
 * Writes the tool's messages to the stream it was given, one line each behind the tool's name, and
 * words the parts they share. usage() goes through fail(), and fail() and note() through line(),
 * so prefix and flushing are settled in one place.
 */
#include "CliMessages.h"

#include "ValueCodec.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

const char* const CliMessages::kTool = "folivane-settings";

namespace {
// The edit distance of two short texts, for "did you mean".
int distance(const QString& a, const QString& b)
{
    // One row of the distance table is enough: row[j] is the distance from the part of a read so
    // far to the first j characters of b, and diagonal keeps the value that was just overwritten.
    std::vector<int> row(size_t(b.size()) + 1);
    for (int j = 0; j <= b.size(); ++j)
        row[size_t(j)] = j;
    for (int i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= b.size(); ++j) {
            const int above = row[size_t(j)];
            row[size_t(j)] = std::min({above + 1, row[size_t(j - 1)] + 1,
                                       diagonal + (a.at(i - 1) == b.at(j - 1) ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[size_t(b.size())];
}
} // namespace

CliMessages::CliMessages(QTextStream& err)
    : m_err(err)
{
}

int CliMessages::fail(ExitCode code, const QString& message)
{
    line(message);
    // Returned so that a handler can report and leave with its exit code in one statement.
    return code;
}

int CliMessages::usage(const QString& message)
{
    return fail(UsageError, message + QStringLiteral(" (see --help)"));
}

void CliMessages::note(const QString& message)
{
    line(QStringLiteral("note: ") + message);
}

void CliMessages::line(const QString& message)
{
    m_err << kTool << ": " << message << '\n';
    m_err.flush();
}

QString CliMessages::quoted(const QString& text)
{
    // Keeps a huge argument from flooding the message: beyond 120 characters only the start is
    // shown, with the full length.
    const int most = 120;
    if (text.size() <= most)
        return ValueCodec::printable(text);
    return QStringLiteral("%1... (%2 characters)")
        .arg(ValueCodec::printable(text.left(most)))
        .arg(text.size());
}

QString CliMessages::suggestion(const QString& wrong, const QStringList& candidates)
{
    QString best;
    // The limit grows with the text: 4 characters allow a distance of up to 2, 12 allow up to 4.
    int bestDistance = std::max(2, int(wrong.size()) / 3) + 1;
    for (const QString& c : candidates) {
        // The distance is at least the difference of the lengths, so a text far
        // longer than every candidate (a 10 MB key in an import) costs nothing.
        if (std::abs(int(wrong.size()) - int(c.size())) >= bestDistance)
            continue;
        const int d = distance(wrong, c);
        // Strictly less, so the earlier of two equally near candidates wins.
        if (d < bestDistance) {
            best = c;
            bestDistance = d;
        }
    }
    return best.isEmpty() ? QString() : QStringLiteral("; did you mean '%1'?").arg(best);
}

QString CliMessages::exitCodes()
{
    return QStringLiteral(
        "Exit codes:\n"
        "  0  done\n"
        "  1  the store could not be read or saved (the message names the file and the\n"
        "     reason), or a file or dictionary could not be used\n"
        "  2  usage error: unknown command, option, group or key, or a missing argument\n"
        "  3  a value that does not parse, that the group refuses or that the store\n"
        "     cannot keep, or an import file that is not an export of this program's\n"
        "     settings\n"
        "  4  a change of a key the administrator locked (writable KEY tells)\n"
        "  5  migrate found nothing to carry over\n"
        "On any error the store is left as it was.\n");
}
