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

    /*! Every key of \a text ("version_4/settings/general/grid/dx"), a later
        line of a key winning as in QSettings, with its value unescaped but not
        decoded: a QString, or a QStringList for a value with commas. Keys not
        below \a valuesBelow ("version_4/settings/") get a null value, unless
        \a valuesBelow is empty. */
    static QHash<QString, QVariant> texts(const QByteArray& text,
                                          const QString& valuesBelow = QString());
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
