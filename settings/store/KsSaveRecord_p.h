#ifndef KSSAVERECORD_P_H
#define KSSAVERECORD_P_H

#include <QByteArray>
#include <QString>

/*! What the library's last save of a store wrote, known to the next process
    that saves it (internal to the library).

    A save's text is QSettings' own text of the current version's section
    (QSettings wrote it, or the save changed lines of such a text as QSettings
    would change them, checked). A later save may change lines of that text
    itself, as the session that wrote it does, without asking QSettings to
    write the section again. Across processes that knowledge lives in a small
    file of the user's runtime folder (XDG_RUNTIME_DIR): the digest of the
    bytes the save wrote, the section it vouches for (the one the save
    wrote; the other sections are as it found them) and the Qt version that
    judged them. It is a property of the bytes alone, so a record that
    outlived a later writer matches nothing but a text that is again exactly
    the one it describes.

    Only a runtime folder that is a folder of this user's alone (mode 0700)
    holds records; without one, every save is judged as before. Only a small
    store's text is recorded (its digest is taken in every save); a larger
    one is judged as before. A record that cannot be written costs nothing
    but the next save's judgement. */
class KsSaveRecord
{
public:
    KsSaveRecord() = delete;

    /*! The largest text recorded, in bytes. */
    static constexpr int kMaxRecordedText = 256 * 1024;

    /*! Whether the record of \a file says that \a text is what a save of this
        library wrote there, with this Qt, for the section \a section. */
    static bool holds(const QString& file, const QByteArray& text, const QString& section);
    /*! Records \a text as what a save of \a section just wrote to \a file
        (under the store's lock). A text too large to record takes the record
        away. */
    static void keep(const QString& file, const QByteArray& text, const QString& section);
    /*! The file of \a file's record, or an empty text where there is no
        runtime folder fit for one. */
    static QString recordFile(const QString& file);
    /*! The record's text for \a text and \a section, as holds() expects it. */
    static QByteArray recordText(const QByteArray& text, const QString& section);
};

#endif
