#ifndef KSSTOREMENDER_P_H
#define KSSTOREMENDER_P_H

#include <QByteArray>
#include <QString>

/*! Finds what in a store's text QSettings cannot parse, cannot decode safely
    or would write back unreadably, and mends it (internal to the library).

    A damaged store is kept aside as "<store>.corrupt-<yyyyMMdd-HHmmss>" before
    anything of it is dropped, and replaced by its good lines, so the good keys,
    other versions' included, survive. */
class KsStoreMender
{
public:
    KsStoreMender() = delete;

    /*! The outcome of scanning the text of an INI file as QSettings reads it. */
    struct Scan {
        bool formatError = false; // lines QSettings cannot parse, or would not write back readably
        bool parseError = false;  // lines QSettings cannot parse (its FormatError)
        int badValues = 0;        // binary values that fail the check
        int keyLines = 0;         // key lines QSettings reads, the dropped ones not counted
        bool rawText = false;     // bytes beyond ASCII
        bool invalidText = false; // bytes that are no UTF-8, which QSettings turns into U+FFFD
        QByteArray mended;        // the text without the damage, parsed alike otherwise
        bool mendable = false;    // the mended text scans clean
        bool isClean() const { return !formatError && badValues == 0; }
    };

    /*! Scans \a text as QSettings' INI reader does; for a damaged text, mends
        it until the mended text scans clean (then mendable is set). */
    static Scan scan(const QByteArray& text);

    /*! Keeps \a text, the damaged content of \a storeFile, as a new file beside
        it, never over an earlier copy; returns its name, or an empty one when
        it could not be written whole. */
    static QString keepCopy(const QString& storeFile, const QByteArray& text);

private:
    static Scan scanOnce(const QByteArray& text);
};

#endif
