#ifndef KSDATEFORMAT_H
#define KSDATEFORMAT_H

#include "document211_export.h"
#include <QDate>
#include <QString>

/*! How dates are written in documents: a predefined type with its format text
    (in QDate::toString() syntax), or a custom format text (type 10000). */
class DOCUMENT211_EXPORT KsDateFormat
{
public:
    /*! The predefined formats, with their format texts, and Custom. */
    enum Type : int {
        Iso = 0,        // "yyyy-MM-dd"
        DayMonthYear = 1, // "dd.MM.yyyy"
        DaySlash = 2,   // "dd/MM/yyyy"
        MonthSlash = 3, // "MM/dd/yyyy"
        LongDate = 4,   // "d MMMM yyyy"
        Custom = 10000
    };

    /*! Type Iso. */
    KsDateFormat();
    /*! A predefined format; an unknown type gives Iso. */
    explicit KsDateFormat(Type type);
    /*! Copies type and format text. */
    KsDateFormat(const KsDateFormat&) = default;
    /*! Takes the other format's type and text. */
    KsDateFormat& operator=(const KsDateFormat&) = default;
    virtual ~KsDateFormat();

    /*! The format's type; Custom for a format text of the user's. */
    Type getType() const { return m_type; }
    /*! Switches to a predefined format; Custom keeps the current format text. An
        unknown type is refused (false, nothing changes). */
    bool setType(Type type);
    /*! The format text, in QDate::toString() syntax. */
    QString getFormat() const { return m_format; }
    /*! Makes this a custom format with \a format; an empty text is refused. */
    bool setCustom(const QString& format);

    /*! \a date written in this format. */
    QString toString(const QDate& date) const { return date.toString(m_format); }

    /*! Whether \a type is one of the predefined types (not Custom). */
    static bool isPredefinedType(int type);
    /*! The format text of the predefined \a type; empty for Custom or an unknown type. */
    static QString predefinedFormat(Type type);

    /*! Whether type and format text are equal. */
    bool operator==(const KsDateFormat& other) const
    {
        return m_type == other.m_type && m_format == other.m_format;
    }
    /*! Whether type or format text differ. */
    bool operator!=(const KsDateFormat& other) const { return !(*this == other); }

private:
    Type m_type = Iso;
    QString m_format;
};

#endif
