#ifndef KSSETTINGSSTORE_P_H
#define KSSETTINGSSTORE_P_H

#include <QByteArray>
#include <QDataStream>
#include <QString>
#include <QStringList>

/*! Keeps the store file fit for QSettings (internal to the library).

    QSettings (Qt 5.15) decodes every binary value of an INI section as soon as
    one key of it is read, and of the whole file when it saves; a crafted
    "@Variant(...)" ends the process there (a list claiming 2^31 entries). A file
    it cannot parse is rewritten without the lines it did not understand. So
    before QSettings opens the file, its text is checked: a damaged file is kept
    aside as "<file>.corrupt-<yyyyMMdd-HHmmss>" and replaced by a copy without
    the damaged lines, so the good keys, other versions' included, survive. */
class KsSettingsStore
{
public:
    /*! What the check of a file found and did. */
    enum State : int {
        Clean,    // nothing to mend, or no file
        Mended,   // damaged: kept aside and replaced by its good lines
        Damaged,  // unparsable lines that could not be kept aside: safe to read, not to write
        Hostile,  // values that would harm the decoder, not mended: neither read nor write
    };

    /*! The outcome of scanning the text of an INI file as QSettings reads it. */
    struct Scan {
        bool formatError = false; // lines QSettings cannot parse
        int badValues = 0;        // binary values that fail the check
        QByteArray mended;        // the text without both, parsed alike otherwise
        bool isClean() const { return !formatError && badValues == 0; }
    };

    explicit KsSettingsStore(const QString& file);

    /*! Checks the file and mends it when damaged (under the store's lock). */
    State secure() const;
    /*! Whether QSettings may read the file as it is (used for the fallback files,
        which are only read). */
    bool isSafeToRead() const;
    /*! Removes a lock file left by a writer that is gone, so that the next save
        does not wait the 30 s QSettings gives a lock to go stale. */
    void clearStaleLock() const;
    /*! Moves the file's modification time on, so QSettings reads it afresh: its
        cache of the file trusts size and time, which another writer can match
        within one clock tick. */
    void markChanged() const;

    /*! The file a damaged store is kept as; never one that exists. */
    QString keptName() const;

    /*! Scans \a text as QSettings' INI reader does. */
    static Scan scan(const QByteArray& text);
    /*! Whether \a data (a QVariant as QDataStream writes it in \a version) can be
        decoded without risk: every count and length fits the bytes left, nesting
        is bounded and the type is one a store plausibly holds. */
    static bool isSafeVariant(const QByteArray& data, QDataStream::Version version);
    /*! Whether a value QSettings would decode from \a text (unescaped) is safe. */
    static bool isSafeValueText(const QString& text);

    /*! A file name for a QSettings that keeps its values in memory, with their
        types. (An empty name, the usual way, makes QSettings take and drop a
        lock file ".lock" in the current folder on every sync: a process killed
        then leaves it behind, and the next sync there waits 30 s for it.) Here
        the sync fails at once on a folder that cannot exist. */
    static QString memoryFile();

    /*! The organisation file and the system files QSettings reads as fallbacks. */
    static QStringList fallbackFiles(const QString& organisation, const QString& application);

private:
    bool readFile(QByteArray* text) const;

    QString m_file;
};

#endif
