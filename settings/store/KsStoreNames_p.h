#ifndef KSSTORENAMES_P_H
#define KSSTORENAMES_P_H

#include <QString>
#include <QtGlobal>

/*! The names and limits of the store and of the files beside it, each written
    once here (internal to the library; the tool takes them from here too). */
class KsStoreNames
{
public:
    KsStoreNames() = delete;

    /*! The group of major version \a major's settings in the store
        ("version_4/settings"). */
    static QString settingsRoot(int major)
    {
        return QStringLiteral("version_%1/settings").arg(major);
    }
    /*! What the name of a major version's section starts with ("version_"). */
    static QString versionPrefix() { return QStringLiteral("version_"); }
    /*! The lock beside the store that QSettings and the library write it
        under ("<store>.lock"). */
    static QString lockSuffix() { return QStringLiteral(".lock"); }
    /*! What follows the store's name in a copy of a damaged store
        ("<store>.corrupt-<yyyyMMdd-HHmmss>"). */
    static QString corruptInfix() { return QStringLiteral(".corrupt-"); }
    /*! The largest store read, in bytes: a file beyond it is left alone, unread. */
    static constexpr qint64 kMaxStoreSize = qint64(512) * 1024 * 1024;
    /*! The same limit for a message ("512 MiB"). */
    static QString maxStoreSizeText() { return QStringLiteral("%1 MiB").arg(kMaxStoreSize >> 20); }
};

#endif
