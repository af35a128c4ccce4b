#ifndef VALUECODEC_H
#define VALUECODEC_H

#include <QJsonValue>
#include <QString>
#include <QVariant>

/*! Text and JSON forms of the values the settings groups store, parsed strictly
    for the type a key is written with. */
class ValueCodec
{
public:
    /*! A short name of the value's kind: int, double, bool, size, sizef, colour,
        text, list, font, bytes or char. */
    static QString kindName(int type);
    /*! What a value of \a type must look like, for error messages. */
    static QString expectedForm(int type);
    /*! Whether values of \a type can be parsed at all. */
    static bool isSupported(int type);

    static QString toText(const QVariant& value);
    /*! \a text as it is safe to print on one line of a terminal: unchanged
        unless it holds a control character, a line or paragraph separator or a
        character that changes the writing direction, or begins with a double
        quote; then as a JSON string (in double quotes, with such characters
        escaped as \n or \u001b), so that a printed value never forges a line
        of its own nor reaches the terminal as a command. */
    static QString printable(const QString& text);
    /*! For \a text that is a number beyond what \a type can hold (an
        integer above 2147483647, a double beyond the largest), the range
        \a type holds, such as "an integer from -2147483648 to 2147483647";
        empty for anything else. */
    static QString outOfRange(const QString& text, int type);
    /*! Parses \a text as a value of \a type; false when it does not parse. */
    static bool fromText(const QString& text, int type, QVariant* value);

    static QJsonValue toJson(const QVariant& value);
    static bool fromJson(const QJsonValue& json, int type, QVariant* value);

    /*! What of the font \a text (Qt's string form) the store would not keep as
        given, field by field ("its style name 'Bold' would be ''"), or empty
        when it keeps all of it or \a text is no font. */
    static QString fontLoss(const QString& text);

    /*! Whether two values of the same key are equal as stored. */
    static bool same(const QVariant& a, const QVariant& b);
};

#endif
