// folivane-settings: inspect, change, reset, back up and restore the
// preferences of Corvanta-Folivane.

#include "SettingsCli.h"

#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    // The tool needs no window: without a display, use the offscreen platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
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
