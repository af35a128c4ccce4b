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

class Hunspell;

/*! The single owner of the user's preferences.

    The manager holds the five settings groups, loads them from the per-user
    store (organisation "Corvanta", application "Corvanta-Folivane", groups
    "version_N/settings" with N the document library's major version) when it is
    created, writes them back whenever a group is replaced and when it is
    destroyed (every group writes, but only keys whose values changed since the
    last read or write go to the store, so another instance's changes survive), pushes the regional defaults into KsDocument after every read and
    write, and announces each replacement with a signal emitted after the store
    has been written. It also owns one Hunspell checker per installed dictionary.

    Use it from the GUI thread only. */
class RIVUREVO211_EXPORT KsSettingsManager : public QObject
{
    Q_OBJECT
    KS_TR_UTF8_FUNCTIONS
public:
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

    /*! Opens the spell checkers from "i18n/dict_<locale>.aff/.dic" beside the
        program, one per language type 0 to 8 ("dict_ja" for type 8). A repeated
        call keeps a checker whose files are unchanged; a replaced one stays
        alive until the manager is destroyed, so pointers handed out stay valid. */
    void setupSpellCheck();
    /*! The checker for \a type, or null when its dictionary is missing or the
        type unknown. Owned by the manager; do not use it after destroyInstance(). */
    Hunspell* getSpellCheckers(CvLanguage::Type type) const;

    /*! "Corvanta-Folivane". */
    QString getProgramName() const;

    /*! QSettings::status() of the last read of the store: FormatError also when
        the store was damaged and has been replaced by its readable part (the
        damaged file is kept beside it as "<store>.corrupt-<yyyyMMdd-HHmmss>"). */
    QSettings::Status getLastReadStatus() const;
    /*! QSettings::status() of the last write: AccessError when the changes could
        not be saved and live in memory only (the next write tries again). */
    QSettings::Status getLastWriteStatus() const;

    // For tools that work on the whole store (folivane-settings).

    /*! Replaces all five groups with one write of the store and one push of
        the document defaults, then emits the signal of each group whose stored
        values changed (general, i18n, page, zev, ui in this order). The store
        is replaced as one file: a failed write (getLastWriteStatus()) leaves it
        as it was and the new values in memory. QSettings does not notice a
        write cut short by a full disk, though, and then commits a partial file. */
    void setSettings(const KsGeneralSettings& general, const KsI18nSettings& i18n,
                     const KsPageSettings& page, const KsZevSettings& zev,
                     const KsUiSettings& ui);
    /*! The keys below the settings root ("general/grid/dx") that the store held
        at the last read or write, sorted; without the fallback files' keys. A
        key the store held in a damaged form that could not be read is absent. */
    QStringList getStoredKeys() const;
    /*! The file of the per-user store, whether it exists or not. */
    static QString getStoreFileName();
    /*! The group the settings live in within the store, "version_N/settings". */
    static QString getStoreRoot();

Q_SIGNALS:
    void sigI18nSettingsChanged();
    void sigUiSettingsChanged();
    void sigGeneralSettingsChanged();
    void sigZevSettingsChanged();
    void sigPageSettingsChanged();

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
    QMap<CvLanguage::Type, Hunspell*> m_spellCheckers;
    // Size and time of the files each checker was built from, to tell a
    // repeated setupSpellCheck() whether it can keep the checker.
    QMap<CvLanguage::Type, QString> m_spellCheckerSources;
    // Checkers replaced by a repeated setupSpellCheck(); callers may still hold them.
    QList<Hunspell*> m_replacedSpellCheckers;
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
};

#endif
