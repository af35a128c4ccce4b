#ifndef CLISTORE_H
#define CLISTORE_H

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CliMessages;
class KsSettings;
class KsSettingsManager;
class SettingsGroupAccess;

/*! The store as the tool's commands see it: the settings manager (created on
    first use), its five groups, where each value comes from, and whether a
    command changed anything. */
class CliStore
{
public:
    explicit CliStore(CliMessages& messages);
    /*! Only a command that changed something lets the manager write once more
        on its way out; looking at the store must never rewrite it. */
    ~CliStore();

    KsSettingsManager& manager();
    /*! Creates the manager and checks that it could read the store: exit 1
        when it could not; a mend of a damaged store is told on stderr. */
    int open();
    /*! After a change: exit 1, naming the file and the reason, when the store
        could not be saved. */
    int checkSaved();
    /*! Marks the store as changed by this command. */
    void setChanged() { m_changed = true; }

    const std::vector<std::unique_ptr<SettingsGroupAccess>>& groups() const { return m_groups; }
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
    /*! The usage error for \a key, which no group holds now: why a custom
        definition is not in use, or the nearest known key; \a source goes
        before it ("FILE: " for an import's entries). */
    int unknownKey(const QString& key, const QString& source = QString());

    /*! The first part of a key path, its group's name. */
    static QString groupOf(const QString& key);
    /*! The names of the groups, as keys begin with them. */
    static const QStringList& groupNames();
    /*! What the library puts after the store's name when it keeps a damaged
        store beside it ("<store>.corrupt-<time>"). */
    static QString keptCopyMark();

private:
    CliMessages& m_messages;
    bool m_changed = false;
    QStringList m_keptBefore; // copies of a damaged store before the manager read it
    mutable QStringList m_storedKeys;
    mutable bool m_storedKeysKnown = false;
    std::vector<std::unique_ptr<SettingsGroupAccess>> m_groups;
};

#endif
