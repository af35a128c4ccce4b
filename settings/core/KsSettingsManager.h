#ifndef KSSETTINGSMANAGER_H
#define KSSETTINGSMANAGER_H

#include "rivurevo211_export.h"

#include "KsGeneralSettings.h"
#include "KsI18nSettings.h"
#include "KsPageSettings.h"
#include "KsSettings.h" // KS_TR_UTF8_FUNCTIONS
#include "KsUiSettings.h"
#include "KsZevSettings.h"

#include <CvLanguage.h>

#ifndef RIVUREVO_CORE_ONLY
#include <QFont>
#endif
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

class Hunspell;
struct KsGroupEntry;
template <bool Const>
struct KsGroupPointers;
struct KsGroupValues;
struct KsSaveValues;
class KsSpellCheckers;
class KsStoreSession;
class QFileSystemWatcher;
class QTimer;

/*! The single owner of the user's preferences.

    The manager holds the five settings groups, loads them from the per-user
    store (organisation "Corvanta", application "Corvanta-Folivane", groups
    "version_N/settings" with N the document library's major version) when it is
    created, writes them back whenever a group is replaced and when it is
    destroyed (every group writes, but only keys whose values changed since the
    last read or write, and keys the store lacks, go to the store, so another
    instance's changes survive), pushes the regional defaults into KsDocument
    after every read and write, and announces each replacement with a signal emitted after the store
    has been written. It also owns one Hunspell checker per installed dictionary,
    opened when the manager is created, on a worker thread or when first asked
    for (see SpellCheckLoading).

    Use it from the GUI thread only. */
class RIVUREVO211_EXPORT KsSettingsManager : public QObject
{
    Q_OBJECT
    KS_TR_UTF8_FUNCTIONS
public:
    /*! When the spell checkers are opened. Building a checker parses its
        dictionary, the costly part of creating the manager. */
    enum SpellCheckLoading {
        /*! All of them, by createInstance() on the calling thread (the default). */
        EagerLoading,
        /*! By a worker thread started by createInstance() (one per core, up to
            nine, where the library was built against Hunspell 1.7.2 or newer),
            the regional group's spell language first; getSpellCheckers() waits
            for a checker not yet built. destroyInstance() hands the checkers to
            a thread that frees them. While either runs the application must not
            build or destroy Hunspell objects of its own (Hunspell 1.7.1 shares
            state between them without a lock). */
        BackgroundLoading,
        /*! Each one by the first getSpellCheckers() for its type, on the calling
            thread; setupSpellCheck() opens all of them. */
        OnDemandLoading
    };
    Q_ENUM(SpellCheckLoading)

    /*! The loading mode of managers created from now on; a manager that exists
        keeps its own. */
    static void setSpellCheckLoading(SpellCheckLoading mode);
    /*! The loading mode the next manager will be created with. */
    static SpellCheckLoading getSpellCheckLoading();

    /*! The affix and the dictionary file of \a type's spell checker: where the
        pair was found, or where it is looked for first when it is found nowhere
        (see README, "Spell checking"); empty for a type outside 0 to 8. Looks
        at the folders, opens nothing. */
    static QStringList getSpellCheckFiles(CvLanguage::Type type);
    /*! Looks for the dictionary pairs in \a folders only, in this order, each
        holding them under the program's own names ("dict_<locale>.aff" and
        ".dic"), instead of the usual folders (see README, "Spell checking");
        an empty list restores those. For getSpellCheckFiles() from now on and
        for the checkers of managers created from now on: a manager that exists
        keeps the folders it was created with. */
    static void setSpellCheckFolders(const QStringList& folders);

    /*! The manager, created (and read from the store) on the first call. */
    static KsSettingsManager& createInstance();
    /*! The same as createInstance(). */
    static KsSettingsManager& i();
    /*! Writes the store once more and deletes the manager; does nothing without one.
        The spell checkers are not freed here: after background loading a
        thread of the library frees them, otherwise the next checker built
        does so first; what is left at the process's end is not freed. */
    static void destroyInstance();

    /*! The display preferences. */
    const KsGeneralSettings& getGeneralSettings() const { return m_generalSettings; }
    /*! The regional preferences. */
    const KsI18nSettings& getI18nSettings() const { return m_i18nSettings; }
    /*! The default page format. */
    const KsPageSettings& getPageSettings() const { return m_pageSettings; }
    /*! The link to the simulation application. */
    const KsZevSettings& getZevSettings() const { return m_zevSettings; }
    /*! The interface settings. */
    const KsUiSettings& getUiSettings() const { return m_uiSettings; }

    /*! Copies the whole group, writes all groups to the store, pushes the
        document defaults and then emits sigGeneralSettingsChanged(). */
    void setGeneralSettings(const KsGeneralSettings& settings);
    /*! Replaces the regional group as setGeneralSettings() does, and emits
        sigI18nSettingsChanged(). */
    void setI18nSettings(const KsI18nSettings& settings);
    /*! Replaces the page group, as setGeneralSettings(), and emits sigPageSettingsChanged(). */
    void setPageSettings(const KsPageSettings& settings);
    /*! Replaces the simulation-link group, as setGeneralSettings(), and emits
        sigZevSettingsChanged(). */
    void setZevSettings(const KsZevSettings& settings);
    /*! Replaces the interface group, as setGeneralSettings(), and emits sigUiSettingsChanged(). */
    void setUiSettings(const KsUiSettings& settings);

    /*! Changes the interface group in place, without writing or signalling; the
        value reaches the store with the next write. */
    void setLastFileDir(QString dir);
#ifndef RIVUREVO_CORE_ONLY
    /*! Sets the interface group's default font in place, as setLastFileDir(), and hands it to
        KsDocument. */
    void setDefaultFont(QFont font);
#endif

    /*! Opens the spell checkers, one per language type 0 to 8, from the pair
        getSpellCheckFiles() names, on the calling thread; a worker still
        loading is stopped first. A repeated call keeps a checker whose files
        are unchanged; a replaced one stays alive until the manager is
        destroyed, so pointers handed out stay valid. */
    void setupSpellCheck();
    /*! The checker for \a type, or null when its dictionary is missing or
        unusable or the type unknown. Never a checker still being built: waits
        for it while a worker builds it, or builds it now when loading on
        demand. Owned by the manager; do not use it after destroyInstance(). */
    Hunspell* getSpellCheckers(CvLanguage::Type type) const;
    /*! Whether every language type has had its checker opened (or its files
        found missing or unusable). */
    bool isSpellCheckLoaded() const;

    /*! "Corvanta-Folivane". */
    QString getProgramName() const;

    /*! QSettings::status() of the last read of the store: FormatError also when
        the store was damaged and has been replaced by its readable part (the
        damaged file is kept beside it as "<store>.corrupt-<yyyyMMdd-HHmmss>"). */
    QSettings::Status getLastReadStatus() const;
    /*! QSettings::status() of the last write: AccessError when the changes could
        not be saved and live in memory only (the next write tries again). */
    QSettings::Status getLastWriteStatus() const;
    /*! Why the last read could not read the store, or could not mend a
        damaged one: the step, the file and the system's reason ("opening
        '.../Corvanta-Folivane.conf': Permission denied"), or who holds the
        store's lock. Empty after a read that read the store (and mended it). */
    QString getLastReadError() const;
    /*! Why the last write failed, in the same form ("creating the lock
        '...': Permission denied", "writing '...': No space left on device");
        empty after a write that saved. */
    QString getLastWriteError() const;

    /*! While on, a save of the store by anyone else (another instance, the
        command-line tool, a hand edit) is noticed through the event loop and
        read as at start-up; every group whose values differ from the
        manager's is replaced as if by its setter, without writing: the
        document defaults are pushed when the regional group changed, and each
        changed group's signal is emitted once, after the manager holds all the
        new values. Changes not yet written (a save that failed,
        setLastFileDir(), setDefaultFont()) win for their own keys and go to
        the store with the next save. A damaged or unreadable store changes
        nothing. A save is read about a millisecond after its notice; while
        saves keep coming, the store is read at most once in 20 ms, and
        after the last of them. The store's folder is watched, or the
        nearest folder above it that exists (the watch never makes
        folders); once the system refuses a file watch
        (inotify's watches or instances used up) the manager looks at the
        file's size, times and inode every 500 ms instead, until the watch
        is turned off (isStorePolled()). Off by default. */
    void setStoreWatched(bool on);
    /*! Whether the manager follows the store (setStoreWatched()), through
        file watches or by looking at the file. */
    bool isStoreWatched() const;
    /*! Whether the manager follows the store by looking at the file's stamp,
        the system having refused it a file watch. */
    bool isStorePolled() const;

    /*! The major version numbers N whose settings the store holds (a
        "version_N/settings" group), ascending, the current one included. */
    QList<int> getStoredVersions() const;
    /*! Carries the settings of major version \a major over into the current
        one: the five groups read that version's group as they read their own
        (conversions, older keys, refusals and the store's checks alike), then
        replace the manager's groups with one write into the current version,
        one push of the document defaults and the signal of each group that
        changed. \a major's own group is left as it is. Returns false, and
        changes nothing (no group, no signal), when \a major is the current
        version, has no settings in the store, the store cannot be read (now,
        or at the manager's own last read), or the write fails. */
    bool migrateFrom(int major);

    // For tools that work on the whole store (folivane-settings).

    /*! Replaces all five groups with one write of the store and one push of
        the document defaults, then emits the signal of each group whose stored
        values changed (general, i18n, page, zev, ui in this order). The store
        is replaced as one file: a failed write (getLastWriteStatus()) leaves it
        as it was and the new values in memory. */
    void setSettings(const KsGeneralSettings& general, const KsI18nSettings& i18n,
                     const KsPageSettings& page, const KsZevSettings& zev,
                     const KsUiSettings& ui);
    /*! The keys below the settings root ("general/grid/dx") that the store held
        at the last read or write, sorted; without the fallback files' keys. A
        key the store held in a damaged form that could not be read is absent. */
    QStringList getStoredKeys() const;
    /*! The file of the per-user store, whether it exists or not. */
    static QString getStoreFileName();

    // The administrator's defaults and locks, from the system-wide file
    // "Corvanta/Corvanta-Folivane.conf" of the system configuration folders
    // (QSettings' fallback, /etc/xdg unless XDG_CONFIG_DIRS says otherwise):
    // its "version_N/settings" keys are the defaults while the user's store
    // lacks them (a save never copies them into it), and its "version_N/locked"
    // list ("general/grid/dx, ui") names keys and groups that keep the
    // administrator's value, or the built-in default, whatever the user's
    // store holds; the setters keep them and no save writes them.

    /*! Whether \a key ("general/grid/dx"), or a group it lies below, is locked. */
    bool isLocked(const QString& key) const;
    /*! Every locked key the groups write now, groups expanded, sorted. */
    QStringList getLockedKeys() const;
    /*! The defaults the system-wide file gives, by key, as stored there. */
    QVariantMap getSystemDefaults() const;
    /*! The group the settings live in within the store, "version_N/settings". */
    static QString getStoreRoot();

Q_SIGNALS:
    /*! Emitted after setI18nSettings() has written the store and pushed the defaults. */
    void sigI18nSettingsChanged();
    /*! Emitted after setUiSettings() has written the store. */
    void sigUiSettingsChanged();
    /*! Emitted after setGeneralSettings() has written the store. */
    void sigGeneralSettingsChanged();
    /*! Emitted after setZevSettings() has written the store. */
    void sigZevSettingsChanged();
    /*! Emitted after setPageSettings() has written the store. */
    void sigPageSettingsChanged();
    /*! isSpellCheckLoaded() became true. Emitted once per manager, on the
        manager's thread through its event loop, never from inside a call into
        the manager (in EagerLoading it follows createInstance()). */
    void sigSpellCheckLoaded();

protected:
    KsSettingsManager();
    ~KsSettingsManager() override;

private:
    void read();
    void write() const;
    // Takes the groups as they are for what the store holds (m_settled).
    void settle() const;
    void setStatic() const;
    // What the five groups write, by key below the root.
    QHash<QString, QVariant> groupValues() const;
    // The manager's own five groups. These members name the library's private
    // types, so they stay out of its exported interface.
    Q_DECL_HIDDEN KsGroupPointers<false> groups();
    Q_DECL_HIDDEN KsGroupPointers<true> groups() const;
    // Reads a store another writer saved and takes over what changed.
    void followStore();
    // The groups of \a next that differ from the manager's (exactly, as
    // written), in the order of the setters' table.
    using Changes = std::vector<const KsGroupEntry*>;
    // With \a nextWritten and \a nowWritten, also what each group of \a next
    // and of the manager writes, as a save takes it.
    Q_DECL_HIDDEN Changes changesTo(const KsGroupPointers<true>& next, KsSaveValues* nextWritten = nullptr,
                                    KsSaveValues* nowWritten = nullptr) const;
    Q_DECL_HIDDEN KsSaveValues& saveValues() const;
    // The signals of the groups that changed, in the order of the setters' table,
    // for as long as the manager lives (a slot may destroy it).
    Q_DECL_HIDDEN void emitChanged(const Changes& changed);
    // Replaces all five groups: one write, then the signal of each that changed.
    Q_DECL_HIDDEN void replaceGroups(const KsGroupPointers<true>& next);
    // Watches the store's file and folder (or the nearest folder that exists);
    // from the first watch the system refuses on, looks at the file's stamp.
    void watchStoreFile();
    void pollStore();
    void storeTouched();
    // Gives the locked keys of every group the administrator's value again.
    void keepLocked();
    // A setter changed \a group alone: what it wrote for the last save is
    // written anew at the next.
    Q_DECL_HIDDEN void forgetWritten(const KsGroupEntry& group);

    KsGeneralSettings m_generalSettings;
    KsI18nSettings m_i18nSettings;
    KsPageSettings m_pageSettings;
    KsZevSettings m_zevSettings;
    KsUiSettings m_uiSettings;
    // The checkers, their sources and the worker that loads them.
    std::unique_ptr<KsSpellCheckers> m_spellCheckers;
    bool m_spellCheckLoadedSent = false;
    // Reads and saves the store; see KsStoreSession.
    std::unique_ptr<KsStoreSession> m_store;
    // Watching the store (setStoreWatched()); the follow timer looks at the
    // store a moment after a notice, or, after a read, gathers the notices of
    // a burst of saves; the poll timer runs once the system has refused a
    // watch.
    QFileSystemWatcher* m_watcher = nullptr;
    QTimer* m_followTimer = nullptr;
    QTimer* m_pollTimer = nullptr;
    QString m_polledStamp;
    // A notice came while the follow timer waited out the gap after a read.
    bool m_noticedInGap = false;
    // The groups as the store held them at the last read, successful write or
    // followed save: what differs from them is not written yet, and a
    // followed store must not undo it.
    mutable std::unique_ptr<KsGroupValues> m_settled;
    // The in-memory QSettings a save has the groups write their values into,
    // kept from save to save (a new one looks for files on every save); a
    // child of the manager, so that it follows it to another thread. Beside
    // it, what each group wrote for the last save.
    mutable std::unique_ptr<KsSaveValues> m_saveValues;
    // Whether the groups are as the last read left them (nothing has taken
    // them through groups() or changed one since).
    bool m_groupsAsRead = false;

    static KsSettingsManager* m_instance;
    static SpellCheckLoading m_spellCheckLoading;
};

#endif
