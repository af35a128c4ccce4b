#ifndef CLIMESSAGES_H
#define CLIMESSAGES_H

#include <QString>
#include <QStringList>
#include <QTextStream>

/*! What the tool says on standard error, and how it names what the user gave
    it: every key, value, path or argument a message repeats goes through
    quoted(), so that nothing the user typed reaches the terminal raw. */
class CliMessages
{
public:
    /*! The exit codes of the tool, which the help lists and the manual page
        describes. */
    enum ExitCode {
        Ok = 0,
        Failure = 1,    // the store could not be read or saved, or a file or dictionary used
        UsageError = 2, // unknown command, option, group or key, or a missing argument
        BadValue = 3,   // a value that does not parse, that the group refuses or that the store
                        // cannot keep, or a bad import file
        Locked = 4,     // a change of a key the administrator locked
        NothingToCarryOver = 5, // migrate found no settings of the version to carry over
        // Never an exit code: the light front built on QtCore alone leaves the
        // command, before it printed anything, to the full tool.
        HandOver = -1
    };

    explicit CliMessages(QTextStream& err);

    /*! Prints "folivane-settings: MESSAGE" and returns \a code. */
    int fail(ExitCode code, const QString& message);
    /*! fail() with UsageError, pointing at --help. */
    int usage(const QString& message);
    /*! Prints "folivane-settings: note: MESSAGE"; the command goes on. */
    void note(const QString& message);
    /*! A line of its own on standard error, after the tool's name. */
    void line(const QString& message);

    /*! A key, value, path or argument named in a message: safe to print (see
        ValueCodec::printable()), and a line or two at most however long the
        input. */
    static QString quoted(const QString& text);
    /*! "; did you mean 'x'?" for the closest of \a candidates, or empty. */
    static QString suggestion(const QString& wrong, const QStringList& candidates);
    /*! The exit codes as the help lists them. */
    static QString exitCodes();

    static const char* const kTool;

private:
    QTextStream& m_err;
};

#endif
