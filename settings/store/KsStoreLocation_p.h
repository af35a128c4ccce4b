#ifndef KSSTORELOCATION_P_H
#define KSSTORELOCATION_P_H

#include <QString>
#include <QStringList>

#include <optional>

/*! Where the store of an organisation and application lies, and which files
    QSettings reads beside it as fallbacks (internal to the library).

    Found without opening a QSettings on the store: QSettings reads its files
    when it is constructed, and would block for ever on one that is a pipe.
    The folders are those QSettings has when the location is made (the system
    folders when they are first asked for); a location is for one thread at a
    time. */
class KsStoreLocation
{
public:
    KsStoreLocation(const QString& organisation, const QString& application);
    /*! The location of the per-user file \a fileName, one that
        KsStoreLocation(organisation, application).fileName() gave. */
    static KsStoreLocation ofFile(const QString& fileName);

    QString organisation() const { return m_organisation; }
    QString application() const { return m_application; }
    /*! The per-user file in the native format (QSettings::setPath followed). */
    QString fileName() const { return m_fileName; }
    /*! The organisation's file and the system files QSettings reads as fallbacks. */
    QStringList fallbackFiles() const;
    /*! The application's file in each system configuration folder, the one
        QSettings reads first at the front: where an administrator gives
        defaults and locks. */
    QStringList systemFiles() const;

    /*! A file name for a QSettings that keeps its values in memory, with their
        types. (An empty name, the usual way, makes QSettings take and drop a
        lock file ".lock" in the current folder on every sync: a process killed
        then leaves it behind, and the next sync there waits 30 s for it.) Here
        the sync fails at once on a folder that cannot exist. */
    static QString memoryFile();

    /*! The folder QSettings keeps files of \a scope in. */
    static QString folder(int scope);

private:
    KsStoreLocation(const QString& organisation, const QString& application, const QString& userFolder);
    // The system configuration folders, the one of QSettings' system scope
    // first; asked once.
    const QStringList& systemFolders() const;

    QString m_organisation;
    QString m_application;
    QString m_userFolder;
    QString m_fileName;
    mutable std::optional<QStringList> m_systemFolders;
};

#endif
