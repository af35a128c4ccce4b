#ifndef KSINITEXT_P_H
#define KSINITEXT_P_H

#include <QByteArray>
#include <QList>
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
        Plain runs are decoded as UTF-8 the way this build's QSettings decodes
        them (statefully across a value on Qt 6, run by run on Qt 5). */
    static bool unescapeValue(const QByteArray& text, int from, int to, QString& result,
                              QStringList& list);
    /*! Appends the unescaped key or section name [from, to) to \a result as
        this build's QSettings unescapes it: a backslash is a '/', "%XX" and
        "%UXXXX" are characters; Qt 6 decodes the bytes as UTF-8 first, Qt 5
        takes them as Latin-1. */
    static void unescapeKey(const QByteArray& text, int from, int to, QString& result);
    /*! The bytes [from, to) of the key of the key line that starts at
        \a lineStart and has its '=' at \a equalsPos, trimmed as this build's
        QSettings trims it (Qt 5: spaces and tabs at its end; Qt 6: every
        kind of space at both ends). */
    static void keyBounds(const QByteArray& text, int lineStart, int equalsPos, int& from, int& to);
    /*! The whole key of that key line in \a section ("" or "name/"). */
    static QString key(const QByteArray& text, const QString& section, int lineStart, int equalsPos);
    /*! readLine() over a whole file, from \a dataPos 0, as QSettings reads
        one with a UTF-8 byte order mark: the mark is part of the first line,
        except right before the first section header, where it is a line of
        its own that QSettings cannot parse (then \a markLine is set and the
        header is returned). */
    static bool readFileLine(const QByteArray& text, int& dataPos, int& lineStart, int& lineLen,
                             int& equalsPos, bool& markLine);
    /*! Calls \a keyLine(section, lineStart, lineLen, equalsPos) for every key
        line of \a text, in the order of the file, with the section it is in. */
    template <typename KeyLine>
    static void forEachKeyLine(const QByteArray& text, KeyLine keyLine)
    {
        QString section;
        int dataPos = 0;
        int lineStart = 0;
        int lineLen = 0;
        int equalsPos = -1;
        bool markLine = false;
        while (readFileLine(text, dataPos, lineStart, lineLen, equalsPos, markLine)) {
            if (text.at(lineStart) == '[')
                section = sectionName(text, lineStart, lineLen);
            else if (equalsPos >= 0)
                keyLine(section, lineStart, lineLen, equalsPos);
        }
    }
    /*! The section a header line [lineStart, lineStart + lineLen) opens, as
        QSettings names it: "" for [General], else the unescaped name and '/'. */
    static QString sectionName(const QByteArray& text, int lineStart, int lineLen);
    /*! Every key of \a text, with its section ("version_4/settings/general/grid/dx"),
        as QSettings reads them. */
    static QStringList keys(const QByteArray& text);
    /*! A key of the text with the value text QSettings reads for it, before
        any "@..." is decoded. */
    struct Entry {
        QString key;
        QString value;    // the value, unless it is a list
        QStringList list; // the items, when it is a list
        bool isList = false;
    };
    /*! Every key of \a text with its value, as QSettings reads them (of two
        lines with one key, the one QSettings parses last), ordered by key. */
    static QList<Entry> entries(const QByteArray& text);
    /*! \a text, which begins with a UTF-8 byte order mark, without it and in
        ASCII (see the definition). */
    static QByteArray withoutByteOrderMark(const QByteArray& text);
};

#endif
