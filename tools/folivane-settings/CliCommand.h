#ifndef CLICOMMAND_H
#define CLICOMMAND_H

#include <QString>
#include <QStringList>

#include <vector>

class SettingsCli;

/*! One command of folivane-settings: how it is called, its help, and the
    member of SettingsCli that runs it. The table of them (all()) is the one
    list of commands: run() dispatches from it, and --help, the help of each
    command, the manual page's check and the bash completion (through --help
    and "help COMMAND") read it. */
class CliCommand
{
public:
    using Handler = int (SettingsCli::*)(const QStringList& arguments);
    enum Flag {
        Plain = 0,
        NoArguments = 1, // refuses any argument
        NoJson = 2       // prints nothing but errors: refuses --json
    };

    const char* name;
    const char* synopsis; // after the program and its options: "get KEY"
    const char* summary;  // one line for the overview
    const char* details;  // the rest of its own help
    Handler handler;
    int flags;

    bool takesArguments() const { return !(flags & NoArguments); }
    bool hasJson() const { return !(flags & NoJson); }

    /*! Every command, in the order --help lists them. */
    static const std::vector<CliCommand>& all();
    /*! The command called \a name, or null. */
    static const CliCommand* find(const QString& name);
    static QStringList names();

    /*! The whole help (--help). */
    static QString helpText();
    /*! The help of this command (COMMAND --help, help COMMAND). */
    QString help() const;
};

#endif
