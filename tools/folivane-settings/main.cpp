// folivane-settings: inspect, change, reset, back up and restore the
// preferences of Corvanta-Folivane.

#include "ToolMain.h"

#ifndef FOLIVANE_SETTINGS_ALWAYS_GUI
#include "CliMessages.h"
#include "FullTool.h"
#include "SettingsLightPath.h"

#include <KsStoreSession_p.h>

#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {
// Set by the front for the program it hands a command to: itself again, which
// then goes straight to the full tool.
const char* const kHandedOver = "FOLIVANE_SETTINGS_HANDED_OVER";
} // namespace
#endif

int main(int argc, char** argv)
{
#ifdef FOLIVANE_SETTINGS_ALWAYS_GUI
    // The tests' copy, to compare the other ways with.
    return ToolMain::run(argc, argv, ToolMain::Gui);
#else
    // This program is built on QtCore alone: a get or show of keys that are
    // no font or colour, and a set of such keys that changes only their
    // lines, runs here, with no GUI library loaded at all; every other
    // command goes to the full tool (SettingsLightPath tells which way
    // prints and saves exactly what the full tool does).
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const bool handedOver = qEnvironmentVariableIsSet(kHandedOver);
    qunsetenv(kHandedOver);
    const SettingsLightPath::Way way = SettingsLightPath::wayOf(arguments, handedOver);
    if (way == SettingsLightPath::CoreOnly || way == SettingsLightPath::CoreOnlySet) {
        // It cannot write the fonts and colours QSettings would rewrite, so
        // it writes nothing but a set's own lines: a store that needs any
        // other write is the full tool's.
        KsStoreSession::setWritesRefused(true);
        KsStoreSession::setLineSplicesOnly(way == SettingsLightPath::CoreOnlySet);
        const int rc = ToolMain::run(argc, argv, ToolMain::Core);
        if (rc != CliMessages::HandOver)
            return rc;
        // Into a new process: QSettings keeps what it read of the store for
        // the process, and this copy read the font and colour as values it
        // cannot decode, which the full tool must not be handed.
        qputenv(kHandedOver, "1");
        execv("/proc/self/exe", argv);
        std::fprintf(stderr, "folivane-settings: cannot start the full tool: %s\n", std::strerror(errno));
        return CliMessages::Failure;
    }
    return FullTool::run(argc, argv, way == SettingsLightPath::Light ? ToolMain::Core : ToolMain::Gui);
#endif
}
