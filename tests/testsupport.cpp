#include "testsupport.h"

#include <KsDictionaryFiles_p.h>
#include <KsDocument.h>
#include <KsStoreEncoding.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdlib>

namespace {
QTemporaryDir& tempHome()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/rivurevo-test-XXXXXX"));
    return dir;
}
} // namespace

namespace RvTest {

void isolateEnvironment()
{
    const QString home = homeDir();
    const QByteArray h = QFile::encodeName(home);
    for (const char* sub : {"config", "data", "cache", "runtime", "etc-xdg", "share"})
        QDir().mkpath(home + QLatin1Char('/') + QLatin1String(sub));
    QFile::setPermissions(home + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", h);
    qputenv("XDG_CONFIG_HOME", h + "/config");
    qputenv("XDG_DATA_HOME", h + "/data");
    qputenv("XDG_CACHE_HOME", h + "/cache");
    qputenv("XDG_RUNTIME_DIR", h + "/runtime");
    qputenv("XDG_CONFIG_DIRS", h + "/etc-xdg");
    qputenv("XDG_DATA_DIRS", h + "/share");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

void isolateStore()
{
    const QString home = homeDir();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home + QStringLiteral("/config"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home + QStringLiteral("/config"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, home + QStringLiteral("/etc-xdg"));
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, home + QStringLiteral("/etc-xdg"));
    // Only the "i18n" folder beside the test program: what the machine has
    // installed in its data and Hunspell folders never reaches a test.
    KsDictionaryFiles::setFolders(
        {{QCoreApplication::applicationDirPath() + QStringLiteral("/i18n"), true}});
}

QString homeDir()
{
    if (!tempHome().isValid())
        qFatal("RvTest: cannot create a temporary folder");
    return tempHome().path();
}

QString storeFile()
{
    return QSettings(QStringLiteral("Corvanta"), QStringLiteral("Corvanta-Folivane")).fileName();
}

void clearStore()
{
    const QString file = storeFile();
    QFile::remove(file);
    QFile::remove(file + QStringLiteral(".lock"));
}

std::unique_ptr<QSettings> openStore(int major)
{
    if (major < 0)
        major = KsDocument::getCurrentVersion().getMajor();
    auto s = std::make_unique<QSettings>(QStringLiteral("Corvanta"), QStringLiteral("Corvanta-Folivane"));
    KsStoreEncoding::apply(*s);
    s->beginGroup(QStringLiteral("version_%1").arg(major));
    s->beginGroup(QStringLiteral("settings"));
    return s;
}

} // namespace RvTest
