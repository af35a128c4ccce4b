#include "ToolMain.h"

#include "CliMessages.h"
#include "SettingsCli.h"

#include <KsSettingsManager.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileDevice>
#include <QTextStream>
#ifndef RIVUREVO_CORE_ONLY
#include <QGuiApplication>
#endif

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
#ifdef RIVUREVO_CORE_ONLY
    // Built on QtCore alone, QSettings cannot decode the store's font and
    // colour, which this copy never uses; the full tool reads them. Qt 5 and
    // Qt 6 say so in these words, with the type's number.
    static const QLatin1String cannotLoad[] = {QLatin1String("QVariant::load: unable to load type "),
                                               QLatin1String("Trying to construct an instance of an invalid type, type id: ")};
    for (const QLatin1String& prefix : cannotLoad) {
        if (type != QtWarningMsg || !message.startsWith(prefix))
            continue;
        QString number = message.mid(prefix.size());
        if (number.endsWith(QLatin1Char('.')))
            number.chop(1);
        bool ok = false;
        const int id = number.toInt(&ok);
        if (ok && id >= QMetaType::FirstGuiType && id <= QMetaType::LastGuiType)
            return;
    }
#endif
    g_defaultHandler(type, context, message);
}
} // namespace

int ToolMain::run(int argc, char** argv, Application application)
{
    if (!g_defaultHandler)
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
#ifdef RIVUREVO_CORE_ONLY
    Q_UNUSED(application);
    const std::unique_ptr<QCoreApplication> app(new QCoreApplication(argc, argv));
#else
    const std::unique_ptr<QCoreApplication> app(application == Core ? new QCoreApplication(argc, argv)
                                                                    : new QGuiApplication(argc, argv));
#endif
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
#ifdef RIVUREVO_CORE_ONLY
    // What the command tells is held until it is done: a set this copy hands
    // over may have told a note already (another key that changed with it),
    // which the full tool tells again. Nothing goes to standard output
    // before a hand-over (a set prints nothing there, a get hands over
    // before it prints).
    QByteArray told;
    QBuffer toldDevice(&told);
    toldDevice.open(QIODevice::WriteOnly);
    QTextStream err(&toldDevice);
    struct Release {
        QTextStream& err;
        const QByteArray& told;
        bool handedOver = false;
        ~Release()
        {
            err.flush();
            if (!handedOver && !told.isEmpty()) {
                std::fwrite(told.constData(), 1, size_t(told.size()), stderr);
                std::fflush(stderr);
            }
        }
    } release{err, told};
#else
    QTextStream err(stderr);
#endif
    int rc = 0;
    {
        SettingsCli cli(out, err);
        rc = cli.run(app->arguments().mid(1));
    }
    if (rc == CliMessages::HandOver) {
        // Nothing was printed; the manager this copy made goes before its
        // application does (it saves nothing: its writes are refused).
#ifdef RIVUREVO_CORE_ONLY
        release.handedOver = true;
#endif
        KsSettingsManager::destroyInstance();
        return rc;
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
