#ifndef KSINITEXT_P_H
#define KSINITEXT_P_H

#include <QByteArray>
#include <QString>
#include <QStringList>

/*! The text of an INI store read as QSettings (Qt 5.15 and Qt 6) reads it
    (internal to the library): its logical lines, keys and values. The store
    checks run on this before QSettings sees a file, so they must agree with
    QSettings' own parser line for line. */
class KsIniText
{
public:
    KsIniText() = delete;

    /*! Finds the next logical line at \a dataPos: a key line (with the position
        of its first '=' outside quotes in \a equalsPos, -1 for none) or a
        section header. Comment lines are skipped; quotes and backslashes carry
        a line over line breaks. Returns false at the end of \a data. */
    static bool readLine(const QByteArray& data, int& dataPos, int& lineStart, int& lineLen,
                         int& equalsPos);
    /*! Unescapes the value text [from, to) of a key line into \a result, or
        into \a list when it holds commas outside quotes (then returns true).
        Plain runs are decoded as UTF-8, as every QSettings of the library
        reads the store. */
    static bool unescapeValue(const QByteArray& text, int from, int to, QString& result,
                              QStringList& list);
    /*! Appends the unescaped key or section name [from, to) to \a result: a
        backslash is a '/', "%XX" and "%UXXXX" are characters. */
    static void unescapeKey(const QByteArray& text, int from, int to, QString& result);
    /*! The section a header line [lineStart, lineStart + lineLen) opens, as
        QSettings names it: "" for [General], else the unescaped name and '/'. */
    static QString sectionName(const QByteArray& text, int lineStart, int lineLen);
    /*! Every key of \a text, with its section ("version_4/settings/general/grid/dx"),
        as QSettings reads them. */
    static QStringList keys(const QByteArray& text);
    /*! \a text, which begins with a UTF-8 byte order mark, without it and in
        ASCII (see the definition). */
    static QByteArray withoutByteOrderMark(const QByteArray& text);
};

#endif
