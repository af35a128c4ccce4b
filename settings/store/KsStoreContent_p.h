#ifndef KSSTORECONTENT_P_H
#define KSSTORECONTENT_P_H

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>

/*! What the text of an INI store holds, key by key, as QSettings reads it
    (internal to the library).

    QSettings reports no error when its own read of a file fails or is cut
    short: it parses what it got. The store session checks what QSettings made
    of a file against what this finds in the very bytes the library read, and
    what a save wrote against what it had to write. */
class KsStoreContent
{
public:
    KsStoreContent() = delete;

    /*! What read() finds in a text. */
    struct Reading {
        //! Every key below the prefix ("version_4/settings/general/grid/dx"),
        //! a later line of a key winning as in QSettings, with its value
        //! unescaped but not decoded: a QString, or a QStringList for a value
        //! with commas.
        QHash<QString, QVariant> values;
        //! A digest of every other key line, its bytes and its section, in
        //! order: equal for texts whose other keys read alike.
        quint64 others = 0;
        int otherLines = 0;
    };
    /*! Reads \a text as QSettings does; the keys below \a prefix with their
        values, the others only into the digest when \a digest is set. */
    static Reading read(const QByteArray& text, const QString& prefix, bool digest = false);
    /*! The keys below \a prefix and their values (see Reading::values). */
    static QHash<QString, QVariant> texts(const QByteArray& text, const QString& prefix)
    {
        return read(text, prefix).values;
    }
    /*! The values of \a reading whose keys lie below \a prefix, itself below
        the prefix it was read with. */
    static QHash<QString, QVariant> texts(const Reading& reading, const QString& prefix);
    /*! The value QSettings makes of \a text, a value as texts() gives it
        ("@Size(2 3)" a QSize, "@@x" the text "@x", a list of such). */
    static QVariant decoded(const QVariant& text);
    /*! Whether \a value, which QSettings gave for a key, is what \a text (its
        value in texts()) says. */
    static bool agrees(const QVariant& text, const QVariant& value);
    /*! Whether \a value, about to be saved, is exactly what was read or saved
        as \a known: floating point bit for bit (NaN equal to NaN), a stored
        text compared in the type of the value. */
    static bool isSameValue(const QVariant& known, const QVariant& value);
    /*! Whether \a a and \a b are the same value of the same type, floating
        point compared bit for bit (NaN equal to NaN). */
    static bool identical(const QVariant& a, const QVariant& b);
};

#endif
