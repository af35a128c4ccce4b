#ifndef KSSYSTEMDEFAULTS_P_H
#define KSSYSTEMDEFAULTS_P_H

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

class KsStoreLocation;

/*! The administrator's defaults and locks (internal to the library): what the
    system-wide files ("Corvanta/Corvanta-Folivane.conf" in each system
    configuration folder, /etc/xdg by default) give below "version_N/settings",
    and the list "locked" of their "version_N" group:

        [version_4]
        settings\general\grid\dx=20
        locked=general/grid/dx, ui

    An entry of the list locks the key of that name and, as a group path, every
    key below it. A file that comes first holds the default for a key it gives;
    the locks of all files count. The files are read-only for the library:
    checked as the user's store is (a pipe or an oversized file is not read, a
    damaged line is left out with a warning), and never mended or written. */
class KsSystemDefaults
{
public:
    KsSystemDefaults() = default;

    /*! Reads the system files of \a location for the settings at \a root
        ("version_4/settings"). */
    static KsSystemDefaults read(const KsStoreLocation& location, const QString& root);

    /*! Whether the files give a default for \a key ("general/grid/dx"). */
    bool provides(const QString& key) const { return m_values.contains(key); }
    /*! The default the files give for \a key, as stored (a text for most types). */
    QVariant value(const QString& key) const { return m_values.value(key); }
    /*! Every default the files give, by key. */
    const QHash<QString, QVariant>& values() const { return m_values; }
    /*! Whether \a key, or a group it lies below, is locked. */
    bool isLocked(const QString& key) const;
    /*! Whether anything is locked at all. */
    bool hasLocks() const { return !m_locks.isEmpty(); }
    /*! The files looked at (also those missing). */
    const QStringList& files() const { return m_files; }
    /*! Whether every file is as it was when read (a missing one still missing). */
    bool isAsRead() const;

    /*! Whether the lock entry \a entry ("ui", "general/grid/dx") covers \a key. */
    static bool covers(const QString& entry, const QString& key);

private:
    QStringList m_files;
    QStringList m_stamps;
    QHash<QString, QVariant> m_values;
    QStringList m_locks;
};

#endif
