#include "FullTool.h"

#include "CliMessages.h"

#include <QFileInfo>
#include <QLibrary>

#include <cstdio>

#ifndef FOLIVANE_SETTINGS_FULL_MODULE
#error "FOLIVANE_SETTINGS_FULL_MODULE names the module, relative to the program's folder"
#endif

namespace {
// The module's entry point, folivane_settings_run(): ToolMain::run() of the full tool.
using Entry = int (*)(int argc, char** argv, int application);
} // namespace

int FullTool::run(int argc, char** argv, ToolMain::Application application)
{
    // The program's own file, not argv[0] (which the caller chooses): the
    // module is the one installed with it.
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString module = QFileInfo(program).absolutePath() + QStringLiteral("/" FOLIVANE_SETTINGS_FULL_MODULE);
    QLibrary library(QFileInfo(module).absoluteFilePath());
    const auto entry = reinterpret_cast<Entry>(library.resolve("folivane_settings_run"));
    if (!entry) {
        std::fprintf(stderr, "folivane-settings: cannot load the full tool: %s\n",
                     qPrintable(library.errorString()));
        return CliMessages::Failure;
    }
    // The module stays loaded to the end of the process.
    return entry(argc, argv, int(application));
}
