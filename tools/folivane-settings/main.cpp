// folivane-settings: inspect, change, reset, back up and restore the
// preferences of Corvanta-Folivane.

#include "SettingsCli.h"

#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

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
    // The tool never shows a window, so it needs no display: a stale DISPLAY
    // or WAYLAND_DISPLAY (over ssh, in a container) would end it. The user's
    // own choice of platform is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QTextStream out(stdout);
    QTextStream err(stderr);
    int rc = 0;
    {
        SettingsCli cli(out, err);
        rc = cli.run(app.arguments().mid(1));
    }
    out.flush();
    return rc;
}
