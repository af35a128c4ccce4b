#ifndef KSSTORESESSION_P_H
#define KSSTORESESSION_P_H

#include "KsStoreContent_p.h"
#include "KsStoreFile_p.h"
#include "KsStoreLocation_p.h"
#include "KsSystemDefaults_p.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <functional>

/*! Reads and saves the settings store for the manager (internal to the
    library), keeping the user's values whatever happens to the file.

    A save writes only the keys whose values changed since the session last
    read or saved them, and the keys the store lacks at the moment of the save,
    so that what another instance saved in between is kept. The whole of a save
    (reading the store again, comparing, writing) runs under the store's lock.
    The new text is written beside the store and checked to the last line
    before it replaces the store; when anything fails, the store stays as it
    was, the status says AccessError and the next save tries again. What the
    session remembers belongs to one file and one root: a save into another
    writes everything. */
class KsStoreSession
{
public:
    KsStoreSession(const QString& organisation, const QString& application);
    ~KsStoreSession();
    KsStoreSession(const KsStoreSession&) = delete;
    KsStoreSession& operator=(const KsStoreSession&) = delete;

    /*! What a read does with a damaged store. */
    enum Damage {
        MendDamage, //!< keep it aside and mend it, when its lock can be had
        LeaveDamage //!< leave the file as it is (the next save mends it)
    };
    /*! Reads the store: hands \a readGroups a QSettings positioned at \a root
        ("version_4/settings"), unless the store cannot be read at all. A damaged
        store is kept aside and mended first when \a damage allows it and its
        lock can be had; else its good lines are read and the next save mends it. */
    void read(const QString& root, const std::function<void(QSettings&)>& readGroups,
              Damage damage = MendDamage);
    /*! What the groups hold right after read(): the keys the store lacked count
        as unchanged while they keep these values. */
    void setBaseline(const QHash<QString, QVariant>& values);
    /*! The same, with the values worked out by \a values only when a save
        needs them (most managers that are created never save a change). */
    void setBaseline(std::function<QHash<QString, QVariant>()> values);
    /*! Whether the values of setBaseline() are still to be worked out. */
    bool hasPendingBaseline() const { return bool(m_pendingBaseline); }
    /*! Saves \a values (keys below \a root). */
    void save(const QString& root, const QHash<QString, QVariant>& values);

    /*! Takes over what \a other read of the store, as if this session had
        read it. */
    void adopt(const KsStoreSession& other);
    /*! The major numbers N that have keys below "version_N/settings" in the
        store, ascending; none when the store cannot be read. */
    QList<int> storedVersions() const;
    /*! Whether the store is as this session last left or read it. */
    bool isAsLastSeen() const;

    QSettings::Status lastReadStatus() const { return m_readStatus; }
    QSettings::Status lastWriteStatus() const { return m_writeStatus; }
    /*! Why the last read could not read the store, or could not mend it:
        the step, the file and the system's reason, or who holds the lock;
        empty after a read that read it (and mended it where needed). */
    QString lastReadError() const { return m_readError; }
    /*! Why the last save failed, as lastReadError(); empty after a save. */
    QString lastWriteError() const { return m_writeError; }
    /*! The keys below the root that the store held at the last read or save. */
    QStringList storedKeys() const;
    /*! The store's file. */
    QString fileName() const { return m_location.fileName(); }
    /*! The administrator's defaults and locks as the last read found them: a
        save never writes a locked key, and leaves out a key the store lacks
        while it keeps the administrator's default. */
    const KsSystemDefaults& systemDefaults() const { return m_system; }

    /*! Whether \a value, about to be saved, is exactly what was read or saved as
        \a known: floating point bit for bit (NaN equal to NaN), a stored text
        compared in the type of the value. */
    static bool isSameValue(const QVariant& known, const QVariant& value);

    /*! Whether a save may change the lines of the keys it writes itself
        (KsLineSplice) instead of handing the section to QSettings; on unless
        a test compares the two ways. */
    static void setLineSpliceAllowed(bool allowed);
    /*! How many saves of this process changed the store line by line. */
    static quint64 lineSplices();
    /*! How many of those QSettings had to judge first, in a file no save of
        the library left as it is (writes refused, line splices only). */
    static quint64 judgements();

    /*! Whether every session of the process is to leave the store's folder
        as it is: then a read that would mend the store or clear a killed
        saver's leftovers, and a save that would write, do nothing, fail
        (AccessError) and count in writesRefused(). For the command-line
        tool's copy built on QtCore alone, which cannot write the fonts and
        colours QSettings would rewrite: it hands such a command to the full
        tool before it prints anything. */
    static void setWritesRefused(bool refused);
    /*! How many reads and saves of this process setWritesRefused() stopped. */
    static quint64 writesRefused();
    /*! While writes are refused, whether a save that changes only the lines
        of the written keys (KsLineSplice) still goes through, in any file
        whose section holds those lines as QSettings writes them, checked as
        every save is: the command-line tool's copy built on QtCore alone
        then sets plain values itself, and hands every other save over. */
    static void setLineSplicesOnly(bool only);

private:
    void readOnce(const QString& file, const QString& root,
                  const std::function<void(QSettings&)>& readGroups, Damage damage);
    bool mendUnderLock(const QString& file, QByteArray* text);
    // Both take the text over and let it go before QSettings reads: a read
    // holds no more of a large store than QSettings' own.
    void readClean(const QString& root, QByteArray text, bool rawText,
                   const std::function<void(QSettings&)>& readGroups);
    void takeKnown(QSettings& s);
    void failRead();
    void forgetReadText();
    void readPrivately(const QString& root, QByteArray text,
                       const std::function<void(QSettings&)>& readGroups);
    // The steps of a save, in order, each under the store's lock.
    struct SaveText;
    struct SavePlan;
    enum Change { Keep, Write, Remove };
    bool saveLocked(const QString& file, const QString& root,
                    const QHash<QString, QVariant>& values);
    bool readForSave(const QString& file, SaveText* found);
    Change changeOf(const QString& key, const QVariant& value, bool inStore) const;
    SavePlan planSave(const SaveText& found, const QString& root,
                      const QHash<QString, QVariant>& values) const;
    bool isNothingToSave(const QString& file, const QHash<QString, QVariant>& values) const;
    // The store's new text in found->text, checked; its file is begun in
    // \a draft (as the text is checked) for putInPlace().
    bool joinChecked(const QString& file, SaveText* found, const SavePlan& plan, const QString& root,
                     bool* rawText, KsStoreContent::Reading* joined, KsStoreFile::Draft* draft);
    enum LineJoin { Joined, Declined, Spoilt };
    LineJoin joinedLineByLine(const QString& file, SaveText* found, const SavePlan& plan, const QString& root,
                              bool* rawText, KsStoreContent::Reading* joined, KsStoreFile::Draft* draft) const;
    bool isAsLastSaved(const SaveText& found) const;
    // Whether \a spliced is what QSettings writes of \a original given the
    // plan, but for the lines of fonts and colours, which it leaves as they were.
    static bool asQSettingsWrites(const QByteArray& original, const QByteArray& spliced, const SavePlan& plan,
                                  const QString& root, bool rawText);
    static bool writtenByQSettings(const QString& scratch, const QByteArray& input, bool rawText,
                                   const SavePlan& plan, const QString& root, QByteArray* saved);
    bool putInPlace(const QString& file, const QByteArray& joined, KsStoreFile::Draft* draft);
    void remember(const SavePlan& plan, bool rawText, const QString& stamp, KsStoreContent::Reading joined);
    // Takes the plan's kept values for the known ones, where only their type differs.
    void retype(const SavePlan& plan);
    static bool holdsSaved(const KsStoreContent::Reading& after,
                           const KsStoreContent::Reading& before,
                           const QHash<QString, QVariant>& written, const QString& below);
    void forgetUnless(const QString& file, const QString& root);
    void resolveBaseline();
    bool writeFailed(const QString& why);

    KsStoreLocation m_location;
    // What the session knows of the store, and for which file and root.
    QString m_knownFile;
    QString m_knownRoot;
    // Each key as last read from or saved to the store, or, for keys the store
    // lacked, as the groups held it after the read.
    QHash<QString, QVariant> m_known;
    QSet<QString> m_stored;
    // The groups' values after the read, worked out at the first save.
    std::function<QHash<QString, QVariant>()> m_pendingBaseline;
    // The stamp of the file when this session last left it, checked whole.
    QString m_safeStamp;
    // The stamp of the file when this session's last save left it, and what
    // the library read of the text that save wrote (to check it). While the
    // file keeps that stamp, the reading is the next save's measure, and the
    // current version's section is QSettings' own text, whose lines
    // KsLineSplice may change as QSettings would.
    QString m_savedStamp;
    KsStoreContent::Reading m_savedReading;
    // The keys below the root that reading holds, without the root.
    QSet<QString> m_savedStored;
    // A small store's text as the last read found it, and what the library
    // read of it below m_readPrefix: a save that finds the very same bytes
    // under its lock (most saves) takes the reading instead of reading the
    // text again.
    QByteArray m_readText;
    QString m_readPrefix;
    KsStoreContent::Reading m_readReading;
    bool m_rawText = false;
    KsSystemDefaults m_system;
    bool m_readDisagreed = false; // QSettings read other than the library at the last read
    QSettings::Status m_readStatus = QSettings::NoError;
    QSettings::Status m_writeStatus = QSettings::NoError;
    QString m_readError;
    QString m_writeError;
};

#endif
