#ifndef KSTIMEFORMAT_H
#define KSTIMEFORMAT_H

#include "document211_export.h"
#include <QTime>
#include <QString>

/*! How times of day are written in documents: a predefined type with its format text
    (in QTime::toString() syntax), or a custom format text (type 10000). */
class DOCUMENT211_EXPORT KsTimeFormat
{
public:
    /*! The predefined formats, with their format texts, and Custom. */
    enum Type : int {
        HourMinute = 0,       // "HH:mm"
        HourMinuteSecond = 1, // "HH:mm:ss"
        HourMinuteAmPm = 2,   // "h:mm AP"
        HourMinuteSecondAmPm = 3, // "h:mm:ss AP"
        Custom = 10000
    };

    /*! Type HourMinute. */
    KsTimeFormat();
    /*! A predefined format; an unknown type gives HourMinute. */
    explicit KsTimeFormat(Type type);
    /*! Copies type and format text. */
    KsTimeFormat(const KsTimeFormat&) = default;
    /*! Takes the other format's type and text. */
    KsTimeFormat& operator=(const KsTimeFormat&) = default;
    virtual ~KsTimeFormat();

    /*! The format's type; Custom for a format text of the user's. */
    Type getType() const { return m_type; }
    /*! Switches to a predefined format; Custom keeps the current format text. An
        unknown type is refused (false, nothing changes). */
    bool setType(Type type);
    /*! The format text, in QTime::toString() syntax. */
    QString getFormat() const { return m_format; }
    /*! Makes this a custom format with \a format; an empty text is refused. */
    bool setCustom(const QString& format);

    /*! \a time written in this format. */
    QString toString(const QTime& time) const { return time.toString(m_format); }

    /*! Whether \a type is one of the predefined types (not Custom). */
    static bool isPredefinedType(int type);
    /*! The format text of the predefined \a type; empty for Custom or an unknown type. */
    static QString predefinedFormat(Type type);

    /*! Whether type and format text are equal. */
    bool operator==(const KsTimeFormat& other) const
    {
        return m_type == other.m_type && m_format == other.m_format;
    }
    /*! Whether type or format text differ. */
    bool operator!=(const KsTimeFormat& other) const { return !(*this == other); }

private:
    Type m_type = HourMinute;
    QString m_format;
};

#endif
