#ifndef KSSETTINGS_H
#define KSSETTINGS_H

#include "rivurevo211_export.h"
#include <QObject>

class QSettings;

/*! Put after Q_OBJECT: declares the static trUtf8(source, comment, n), which
    translates like tr() and is meant for UTF-8 source texts. Qt 5's Q_OBJECT
    declares it itself (deprecated there); Qt 6's no longer does. */
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
#define KS_TR_UTF8_FUNCTIONS
#else
// Leaves the access private, as Q_OBJECT does.
#define KS_TR_UTF8_FUNCTIONS                                                                       \
public:                                                                                            \
    static inline QString trUtf8(const char* s, const char* c = nullptr, int n = -1)               \
    {                                                                                              \
        return tr(s, c, n);                                                                        \
    }                                                                                              \
                                                                                                   \
private:
#endif

/*! The contract of a settings group: a QObject that owns one data record and
    loads it from, and saves it to, a QSettings store.

    The store handed to read() and write() has the settings root as its current
    group; a group reads and writes its keys by their paths below it
    ("general/grid/dx"), so the caller's current group is unchanged afterwards.
    read() changes only the group, write() only the store. */
class RIVUREVO211_EXPORT KsSettings : public QObject
{
public:
    ~KsSettings() override = default;

    /*! Loads the record from \a settings, by the group's own rules for missing keys. */
    virtual void read(QSettings& settings) = 0;
    /*! Saves every key of the record to \a settings. */
    virtual void write(QSettings& settings) const = 0;

protected:
    KsSettings() = default;

private:
    Q_DISABLE_COPY(KsSettings)
};

#endif
