#ifndef SETTINGSCLI_H
#define SETTINGSCLI_H

#include "CliMessages.h"
#include "CliStore.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

class CliCommand;

/*! The commands of folivane-settings. Every change goes through the settings
    manager's setters, so it is written, pushed and announced exactly as in the
    application; commands that only look never write the store.

    run() takes the tool's options apart (CliArguments) and runs the command
    from the table of commands (CliCommand); changes go through SettingsEdit,
    the store through CliStore, and what the tool says on stderr through
    CliMessages. */
class SettingsCli
{
public:
    using ExitCode = CliMessages::ExitCode;
    static constexpr ExitCode Ok = CliMessages::Ok;
    static constexpr ExitCode Failure = CliMessages::Failure;
    static constexpr ExitCode UsageError = CliMessages::UsageError;
    static constexpr ExitCode BadValue = CliMessages::BadValue;
    static constexpr ExitCode Locked = CliMessages::Locked;
    static constexpr ExitCode NothingToCarryOver = CliMessages::NothingToCarryOver;

    SettingsCli(QTextStream& out, QTextStream& err);

    /*! Runs one command line (without the program name) and returns the exit code. */
    int run(const QStringList& arguments);

private:
    friend class CliCommand; // its table names the commands below

    int usage(const QString& message) { return m_messages.usage(message); }
    int fail(ExitCode code, const QString& message) { return m_messages.fail(code, message); }

    // The commands (see CliCommand's table), by what they do: those that look
    // (SettingsCliQueries.cpp), that change or back up the store
    // (SettingsCliChanges.cpp), and the rest (SettingsCliServices.cpp).
    int runWhere(const QStringList& args);
    int runShow(const QStringList& args);
    int runGet(const QStringList& args);
    int runDescribe(const QStringList& args);
    int runWritable(const QStringList& args);
    int runVersions(const QStringList& args);
    int runSet(const QStringList& args);
    int runReset(const QStringList& args);
    int runExport(const QStringList& args);
    int runImport(const QStringList& args);
    int runMigrate(const QStringList& args);
    int runSchema(const QStringList& args);
    int runDictionaries(const QStringList& args);
    int runSpell(const QStringList& args);
    int runLaunch(const QStringList& args);
    int runMonitor(const QStringList& args);
    int runVersion();

    QTextStream& m_out;
    CliMessages m_messages;
    CliStore m_store; // after m_messages, which it uses to its end
    bool m_json = false;
};

#endif
