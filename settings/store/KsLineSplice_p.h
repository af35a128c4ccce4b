#ifndef KSLINESPLICE_P_H
#define KSLINESPLICE_P_H

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>

/*! Changes the values of keys of a section that QSettings wrote, line by line,
    exactly as QSettings would rewrite that section (internal to the library).

    Most saves change a key or two of a section whose text the library's
    previous save took from QSettings. QSettings would read that section and
    write it again: the same lines in the same order, those of the changed
    keys with their new value texts. For a value whose text is plain (a
    switch, a whole or floating-point number, a text of printable ASCII), this
    writes that value text itself and changes those lines only, which costs
    none of QSettings' own file, lock and temporary file. Any other value, a
    key that is not on a line of its own, or a section that is not in one
    block, and it declines: the caller hands the save to QSettings.

    The texts are QSettings' own, byte for byte, on Qt 5 and Qt 6: the tests
    compare both with what QSettings writes. */
class KsLineSplice
{
public:
    KsLineSplice() = delete;

    /*! QSettings' text of \a value in an INI file (escaped, quoted where it
        must be), for a value whose text needs no character set: a bool, an
        int, an unsigned, a 64-bit integer, a double, or a QString of printable
        ASCII characters. False for any other value. */
    static bool valueText(const QVariant& value, QByteArray* text);

    /*! QSettings' text of the key \a key (its '/' written '\'), for a key of
        ASCII letters, digits, '_', '-', '.' and '/'; false for any other. */
    static bool keyText(const QString& key, QByteArray* text);

    /*! \a text with the values of \a values (keys relative to \a section,
        "settings/ui/start_maximized" in "version_4") written on their lines.
        Declines (false, \a text unchanged) unless every key is on exactly one
        line "key=value" of its own in the one block of \a section, and every
        value and key has a plain text (valueText(), keyText()). */
    static bool replaceValues(QByteArray& text, const QString& section, const QHash<QString, QVariant>& values);
};

#endif
