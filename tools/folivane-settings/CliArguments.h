#ifndef CLIARGUMENTS_H
#define CLIARGUMENTS_H

#include <QString>
#include <QStringList>

/*! The tool's own options, taken from the front of a command line (and
    --json, --store and --help from anywhere before "--"), and the words left
    for the command. */
class CliArguments
{
public:
    /*! Parses \a arguments (without the program name); on a usage error,
        error() says what is wrong. */
    explicit CliArguments(const QStringList& arguments);

    /*! What is wrong with the command line, without the pointer to --help;
        empty when nothing is. */
    QString error() const { return m_error; }
    bool json() const { return m_json; }
    /*! --help or -h, or the word "help" before a command. */
    bool help() const { return m_help; }
    /*! --version before any command. */
    bool version() const { return m_version; }
    /*! The absolute path of --store's folder, or empty. */
    QString store() const { return m_store; }
    /*! The command and its arguments. */
    QStringList words() const { return m_words; }

private:
    QString m_error;
    bool m_json = false;
    bool m_help = false;
    bool m_version = false;
    QString m_store;
    QStringList m_words;
};

#endif
