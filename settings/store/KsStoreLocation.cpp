#include "KsStoreLocation_p.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
// QSettings tells its folders only through the file of a settings object.
// One for an organisation nobody has reads nothing that exists; without an
// application it looks at the organisation's file alone (two files fewer to
// look for, on every save).
const QString kProbeOrganisation = QStringLiteral("rivurevo-folder-probe.invalid");
} // namespace

KsStoreLocation::KsStoreLocation(const QString& organisation, const QString& application)
    : KsStoreLocation(organisation, application, folder(QSettings::UserScope))
{
}

KsStoreLocation::KsStoreLocation(const QString& organisation, const QString& application,
                                 const QString& userFolder)
    : m_organisation(organisation)
    , m_application(application)
    , m_userFolder(userFolder)
    , m_fileName(m_userFolder + QLatin1Char('/') + organisation + QLatin1Char('/') + application
                 + QStringLiteral(".conf"))
{
}

KsStoreLocation KsStoreLocation::ofFile(const QString& fileName)
{
    // "<folder>/<organisation>/<application>.conf"
    const QFileInfo file(fileName);
    const QFileInfo organisation(file.absolutePath());
    return KsStoreLocation(organisation.fileName(), file.completeBaseName(), organisation.absolutePath());
}

QString KsStoreLocation::folder(int scope)
{
    // "<folder>/<organisation>.conf"
    return QFileInfo(QSettings(QSettings::NativeFormat, QSettings::Scope(scope), kProbeOrganisation).fileName())
        .absolutePath();
}

QStringList KsStoreLocation::fallbackFiles() const
{
    const QString appFile = m_organisation + QLatin1Char('/') + m_application + QStringLiteral(".conf");
    const QString orgFile = m_organisation + QStringLiteral(".conf");
    QStringList files;
    auto addFolder = [&](const QString& folder) {
        files << folder + QLatin1Char('/') + appFile << folder + QLatin1Char('/') + orgFile;
    };
    // The organisation's file beside the application's folder.
    files << m_userFolder + QLatin1Char('/') + orgFile;
    for (const QString& f : systemFolders())
        addFolder(f);
    files.removeDuplicates();
    files.removeAll(m_fileName);
    return files;
}

const QStringList& KsStoreLocation::systemFolders() const
{
    if (!m_systemFolders) {
        // The system folder (the first of the configuration folders unless set).
        QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
        if (!folders.isEmpty())
            folders.removeFirst(); // the user's own
        folders.prepend(folder(QSettings::SystemScope));
        m_systemFolders = folders;
    }
    return *m_systemFolders;
}

QStringList KsStoreLocation::systemFiles() const
{
    QStringList files;
    for (const QString& f : systemFolders())
        files << f + QLatin1Char('/') + m_organisation + QLatin1Char('/') + m_application
                     + QStringLiteral(".conf");
    files.removeDuplicates();
    files.removeAll(m_fileName);
    return files;
}

QString KsStoreLocation::memoryFile()
{
    return QStringLiteral("/dev/null/rivurevo-memory.ini");
}
