#ifndef SETTINGSCLI_H
#define SETTINGSCLI_H

#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class KsSettings;
class KsSettingsManager;
class SettingsGroupAccess;

/*! The commands of folivane-settings. Every change goes through the settings
    manager's setters, so it is written, pushed and announced exactly as in the
    application; commands that only look never write the store. */
class SettingsCli
{
public:
    enum ExitCode {
        Ok = 0,
        Failure = 1,    // the store could not be read or saved, or a file or dictionary used
        UsageError = 2, // unknown command, option, group or key, or a missing argument
        BadValue = 3,   // a value that does not parse, that the group refuses or that the store
                        // cannot keep, or a bad import file
        Locked = 4,     // a change of a key the administrator locked
        NothingToCarryOver = 5 // migrate found no settings of the version to carry over
    };

    /*! The most an import reads, so that an endless input cannot exhaust memory. */
    static constexpr qint64 kMaxImportBytes = 64 * 1024 * 1024;

    SettingsCli(QTextStream& out, QTextStream& err);
    ~SettingsCli();

    /*! Runs one command line (without the program name) and returns the exit code. */
    int run(const QStringList& arguments);

    static QString helpText();
    /*! The help of one command, or empty when there is no such command. */
    static QString commandHelp(const QString& command);

private:
    // One requested change: the key and how to turn its input into a value of
    // the key's type.
    struct Entry {
        QString key;
        QString input;
        std::function<bool(int type, QVariant* value)> parse;
    };

    int usage(const QString& message);
    int fail(ExitCode code, const QString& message);

    KsSettingsManager& manager();
    /*! Creates the manager and checks that it could read the store: exit 1
        when it could not; a mend of a damaged store is told on stderr. */
    int openStore();
    /*! After a change: exit 1, naming the file and the reason, when the store
        could not be saved. */
    int checkSaved();
    SettingsGroupAccess* group(const QString& name) const;
    bool isStored(const QString& key) const;
    /*! What show marks a value with: empty for a stored one. */
    QString origin(const QString& key) const;
    /*! origin(), with [locked] after it for a key the administrator locked. */
    QString marks(const QString& key) const;
    /*! \a access's defaults, the administrator's where the system file gives them. */
    std::unique_ptr<KsSettings> makeDefaults(const SettingsGroupAccess& access) const;
    /*! Every key any group can write, sorted. */
    QStringList knownKeys() const;
    /*! ", did you mean 'x'?" for the closest of \a candidates, or empty. */
    static QString suggestion(const QString& wrong, const QStringList& candidates);
    int unknownKey(const QString& key, const QString& prefix = QString());
    /*! Hands the edited groups (the others unchanged) to the manager at once. */
    int commit(const std::vector<std::pair<SettingsGroupAccess*, std::unique_ptr<KsSettings>>>& ready);

    int runWhere();
    int runShow(const QStringList& args);
    int runGet(const QStringList& args);
    int runSet(const QStringList& args);
    int runReset(const QStringList& args);
    int runDescribe(const QStringList& args);
    int runWritable(const QStringList& args);
    int runExport(const QStringList& args);
    int runImport(const QStringList& args);
    int runDictionaries();
    int runSpell(const QStringList& args);
    int runLaunch();
    int runMonitor(const QStringList& args);
    int runVersions();
    int runMigrate(const QStringList& args);
    int runVersion();

    /*! Builds an edited copy of \a access's group (from the current group, or
        from the defaults) with every entry applied and checked; on failure
        prints the error and returns its code. */
    int prepare(const SettingsGroupAccess& access, bool fromDefaults,
                const std::vector<Entry>& entries, std::unique_ptr<KsSettings>* result);
    /*! Prepares the entries of all groups they touch, then commits them, so that
        one bad entry changes nothing. */
    int applyEntries(const std::vector<Entry>& entries);

    QTextStream& m_out;
    QTextStream& m_err;
    bool m_json = false;
    bool m_changed = false;
    QString m_source;       // "FILE: " before the messages about an import's entries
    QStringList m_keptBefore; // copies of a damaged store before the manager read it
    mutable QStringList m_storedKeys;
    mutable bool m_storedKeysKnown = false;
    std::vector<std::unique_ptr<SettingsGroupAccess>> m_groups;
};

#endif
