/*
 * Sorts a command line, in one pass from left to right, into the tool's own options and the words
 * of the command. A usage error ends the pass at once, so callers should look at error() before
 * the other results.
 */
#include "CliArguments.h"

#include "CliMessages.h"

#include <QDir>
#include <QFileInfo>

CliArguments::CliArguments(const QStringList& arguments)
{
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        if (a == QLatin1String("--json")) {
            m_json = true;
        } else if (a == QLatin1String("--store") || a.startsWith(QLatin1String("--store="))) {
            QString dir;
            if (a.startsWith(QLatin1String("--store=")))
                dir = a.mid(8);
            else if (i + 1 < arguments.size())
                dir = arguments.at(++i);
            // Reached by a trailing --store as well as by an empty --store=.
            if (dir.isEmpty()) {
                m_error = QStringLiteral("--store needs a folder");
                return;
            }
            const QString path = QDir(dir).absolutePath();
            // A mistyped folder would be created by the first save.
            if (!QFileInfo(path).isDir()) {
                m_error = QStringLiteral("--store: there is no folder '%1'")
                              .arg(CliMessages::quoted(QDir::toNativeSeparators(path)));
                return;
            }
            m_store = path;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            m_help = true;
        } else if (a == QLatin1String("--version") && m_words.isEmpty()) {
            // Ends the parsing, so nothing after --version is checked. Once a word has been seen,
            // --version is left to the command as an ordinary word.
            m_version = true;
            return;
        } else if (a == QLatin1String("--")) {
            m_words += arguments.mid(i + 1);
            break;
        } else if (a.startsWith(QLatin1String("--")) && m_words.isEmpty()) {
            m_error = QStringLiteral("unknown option '%1'").arg(CliMessages::quoted(a));
            return;
        } else {
            // After the first word, unknown options land here too, which is how migrate receives
            // its --replace.
            m_words.append(a);
        }
    }
    if (!m_words.isEmpty() && m_words.first() == QLatin1String("help")) {
        m_words.removeFirst();
        m_help = true;
    }
}
