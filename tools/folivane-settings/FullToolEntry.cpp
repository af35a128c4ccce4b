// The entry point of the full tool's module, which the light front loads.

#include "ToolMain.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT int folivane_settings_run(int argc, char** argv, int application)
{
    return ToolMain::run(argc, argv, application == ToolMain::Core ? ToolMain::Core : ToolMain::Gui);
}
