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
    KsTimeFormat(const KsTimeFormat&) = default;
    KsTimeFormat& operator=(const KsTimeFormat&) = default;
    virtual ~KsTimeFormat();

    Type getType() const { return m_type; }
    /*! Switches to a predefined format; Custom keeps the current format text. An
        unknown type is refused (false, nothing changes). */
    bool setType(Type type);
    QString getFormat() const { return m_format; }
    /*! Makes this a custom format with \a format; an empty text is refused. */
    bool setCustom(const QString& format);

    QString toString(const QTime& time) const { return time.toString(m_format); }

    static bool isPredefinedType(int type);
    static QString predefinedFormat(Type type);

    bool operator==(const KsTimeFormat& other) const
    {
        return m_type == other.m_type && m_format == other.m_format;
    }
    bool operator!=(const KsTimeFormat& other) const { return !(*this == other); }

private:
    Type m_type = HourMinute;
    QString m_format;
};

#endif
