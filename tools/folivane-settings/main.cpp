// folivane-settings: inspect, change, reset, back up and restore the
// preferences of Corvanta-Folivane.

#include "SettingsCli.h"
#include "SettingsLightPath.h"

#include <KsSettingsManager.h>

#include <QDir>
#include <QFileDevice>
#include <QGuiApplication>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <memory>

namespace {
QtMessageHandler g_defaultHandler = nullptr;

// Errors are one line on stderr; Qt's note about a missing runtime folder
// (common when the tool runs from a service or a container) is not one of ours.
void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
        return;
    g_defaultHandler(type, context, message);
}
} // namespace

int main(int argc, char** argv)
{
    g_defaultHandler = qInstallMessageHandler(messageHandler);
    // Under a file size limit (ulimit -f) a write beyond it fails with EFBIG
    // instead of ending the tool without a word: the library fails such a save
    // as on a full disk, and the tool's own writes (an export, the check of why
    // a save failed) report it too.
    std::signal(SIGXFSZ, SIG_IGN);
    // The tool never shows a window, so it needs no display: a stale DISPLAY
    // or WAYLAND_DISPLAY (over ssh, in a container), or a QT_QPA_PLATFORM
    // meant for the desktop's programs, would end it. The tool starts no
    // other program, so its own platform is always the offscreen one.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A get or set of a key that is no font or colour needs no GUI
    // application (SettingsLightPath tells when it prints and saves the same).
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
#ifdef FOLIVANE_SETTINGS_ALWAYS_GUI
    const bool light = false; // the tests' copy, to compare the two ways with
#else
    const bool light = SettingsLightPath::suits(arguments);
#endif
    const std::unique_ptr<QCoreApplication> application(light ? new QCoreApplication(argc, argv)
                                                              : new QGuiApplication(argc, argv));
    const QCoreApplication& app = *application;
    // Only "spell" and "dictionaries" need a checker, and each opens just the
    // ones it asks for; every other command opens no dictionary at all.
    KsSettingsManager::setSpellCheckLoading(KsSettingsManager::OnDemandLoading);
    // Folders of "dict_<locale>.aff/.dic" pairs to use instead of the usual
    // places (a colon-separated list), for trying dictionaries and for tests.
    const QString folders = qEnvironmentVariable("FOLIVANE_SETTINGS_DICTIONARIES");
    if (!folders.isEmpty()) {
        QStringList list;
        for (const QString& folder : folders.split(QLatin1Char(':'), Qt::SkipEmptyParts))
            list.append(QDir(folder).absolutePath());
        KsSettingsManager::setSpellCheckFolders(list);
    }

    QTextStream out(stdout);
    QTextStream err(stderr);
    int rc = 0;
    {
        SettingsCli cli(out, err);
        rc = cli.run(app.arguments().mid(1));
    }
    // Output that never arrived (a full disk, a closed descriptor or pipe) is
    // an error, whatever the command did, as in git config.
    out.flush();
    if (out.status() != QTextStream::Ok || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        const auto* file = qobject_cast<QFileDevice*>(out.device());
        err << "folivane-settings: cannot write to standard output"
            << (file && !file->errorString().isEmpty() ? QStringLiteral(": ") + file->errorString() : QString())
            << '\n';
        err.flush();
        return rc == SettingsCli::Ok ? SettingsCli::Failure : rc;
    }
    return rc;
}
