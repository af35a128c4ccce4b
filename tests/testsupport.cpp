#include "testsupport.h"

#include <KsDictionaryFiles_p.h>
#include <KsDocument.h>
#include <KsStoreEncoding.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdlib>
#include <unistd.h>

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
    // Asked of a settings object for an organisation with no files: one on the
    // store itself would read it, and some tests put a pipe there.
    const QFileInfo probe(QSettings(QStringLiteral("rivurevo-test-probe.invalid"), QStringLiteral("probe")).fileName());
    return QFileInfo(probe.absolutePath()).absolutePath() + QStringLiteral("/Corvanta/Corvanta-Folivane.conf");
}

void clearStore()
{
    const QString file = storeFile();
    QFile::remove(file);
    QFile::remove(file + QStringLiteral(".lock"));
    // A fresh empty one is left by the writer (it may be another writer's,
    // between creating and locking it) until it is old enough to judge.
    QFile::remove(file + QStringLiteral(".lock.rmlock"));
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

bool isRoot()
{
    return ::geteuid() == 0;
}

bool canRunAsNobody()
{
    return !QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty();
}

bool rerunAsNobody(QString* output)
{
    constexpr uint kNobody = 65534;
    // Beside the copy the row may make the folders it expects beside the program.
    QTemporaryDir folder;
    const QString copy = folder.filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    if (!folder.isValid() || !QFile::copy(QCoreApplication::applicationFilePath(), copy)
        || ::chown(QFile::encodeName(folder.path()).constData(), kNobody, kNobody) != 0
        || !QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                     | QFile::ReadOther | QFile::ExeOther)) {
        *output = QStringLiteral("cannot copy the test program for the user nobody");
        return false;
    }
    const QString function = QString::fromLatin1(QTest::currentTestFunction());
    const QString row = QString::fromLatin1(QTest::currentDataTag());
    QProcess child;
    // The child isolates itself from everything of this process's user.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStandardPaths::findExecutable(QStringLiteral("setpriv")),
                {QStringLiteral("--reuid=%1").arg(kNobody), QStringLiteral("--regid=%1").arg(kNobody),
                 QStringLiteral("--clear-groups"), copy,
                 row.isEmpty() ? function : function + QLatin1Char(':') + row});
    if (!child.waitForFinished(120000))
        child.kill();
    *output = QString::fromLocal8Bit(child.readAll());
    // Skipped there is not passed.
    const QString passed = QStringLiteral("::%1(%2)").arg(function, row);
    bool rowPassed = false;
    for (const QString& line : output->split(QLatin1Char('\n')))
        rowPassed = rowPassed || (line.startsWith(QLatin1String("PASS   : ")) && line.endsWith(passed));
    return child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 && rowPassed;
}

} // namespace RvTest
