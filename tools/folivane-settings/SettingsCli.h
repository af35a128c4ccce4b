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
        Failure = 1,    // a file or dictionary could not be used
        UsageError = 2, // unknown command, group or key, or a missing argument
        BadValue = 3    // a value that does not parse or that the group refuses
    };

    SettingsCli(QTextStream& out, QTextStream& err);
    ~SettingsCli();

    /*! Runs one command line (without the program name) and returns the exit code. */
    int run(const QStringList& arguments);

    static QString helpText();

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
    SettingsGroupAccess* group(const QString& name) const;
    bool isStored(const QString& key) const;

    int runWhere();
    int runShow(const QStringList& args);
    int runGet(const QStringList& args);
    int runSet(const QStringList& args);
    int runReset(const QStringList& args);
    int runExport(const QStringList& args);
    int runImport(const QStringList& args);
    int runDictionaries();
    int runSpell(const QStringList& args);
    int runLaunch();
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
    std::vector<std::unique_ptr<SettingsGroupAccess>> m_groups;
};

#endif
