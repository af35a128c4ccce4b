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

#include <QFont>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class Hunspell;
class KsSpellCheckers;

/*! The single owner of the user's preferences.

    The manager holds the five settings groups, loads them from the per-user
    store (organisation "Corvanta", application "Corvanta-Folivane", groups
    "version_N/settings" with N the document library's major version) when it is
    created, writes them back whenever a group is replaced and when it is
    destroyed (every group writes, but only keys whose values changed since the
    last read or write go to the store, so another instance's changes survive), pushes the regional defaults into KsDocument after every read and
    write, and announces each replacement with a signal emitted after the store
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
    static SpellCheckLoading getSpellCheckLoading();

    /*! The affix and the dictionary file of \a type's spell checker: where the
        pair was found, or where it is looked for first when it is found nowhere
        (see README, "Spell checking"); empty for a type outside 0 to 8. Looks
        at the folders, opens nothing. */
    static QStringList getSpellCheckFiles(CvLanguage::Type type);

    /*! The manager, created (and read from the store) on the first call. */
    static KsSettingsManager& createInstance();
    /*! The same as createInstance(). */
    static KsSettingsManager& i();
    /*! Writes the store once more and deletes the manager; does nothing without one. */
    static void destroyInstance();

    const KsGeneralSettings& getGeneralSettings() const { return m_generalSettings; }
    const KsI18nSettings& getI18nSettings() const { return m_i18nSettings; }
    const KsPageSettings& getPageSettings() const { return m_pageSettings; }
    const KsZevSettings& getZevSettings() const { return m_zevSettings; }
    const KsUiSettings& getUiSettings() const { return m_uiSettings; }

    /*! Each setter copies the whole group, writes all groups to the store, pushes
        the document defaults and then emits the group's signal. */
    void setGeneralSettings(const KsGeneralSettings& settings);
    void setI18nSettings(const KsI18nSettings& settings);
    void setPageSettings(const KsPageSettings& settings);
    void setZevSettings(const KsZevSettings& settings);
    void setUiSettings(const KsUiSettings& settings);

    /*! Change the interface group in place, without writing or signalling; the
        value reaches the store with the next write. setDefaultFont also hands the
        font to KsDocument. */
    void setLastFileDir(QString dir);
    void setDefaultFont(QFont font);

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

Q_SIGNALS:
    void sigI18nSettingsChanged();
    void sigUiSettingsChanged();
    void sigGeneralSettingsChanged();
    void sigZevSettingsChanged();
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
    void setStatic() const;

    KsGeneralSettings m_generalSettings;
    KsI18nSettings m_i18nSettings;
    KsPageSettings m_pageSettings;
    KsZevSettings m_zevSettings;
    KsUiSettings m_uiSettings;
    // The checkers, their sources and the worker that loads them.
    std::unique_ptr<KsSpellCheckers> m_spellCheckers;
    bool m_spellCheckLoadedSent = false;
    // Each key below the settings root as last read from or written to the
    // store: a write saves only the keys whose values differ, so that what
    // another instance saved in between is kept.
    mutable QHash<QString, QVariant> m_remembered;
    // The store's file, and its size and times when it was last known to be
    // safe: a file that has not changed since need not be checked again.
    QString m_storeFile;
    mutable QString m_safeStamp;
    // Whether the store held text beyond ASCII when it was last looked at.
    mutable bool m_rawText = false;
    QSettings::Status m_lastReadStatus = QSettings::NoError;
    mutable QSettings::Status m_lastWriteStatus = QSettings::NoError;

    static KsSettingsManager* m_instance;
    static SpellCheckLoading m_spellCheckLoading;
};

#endif
