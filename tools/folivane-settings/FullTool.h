#ifndef FULLTOOL_H
#define FULLTOOL_H

#include "ToolMain.h"

/*! The full tool, which links QtGui, as the light front loads it: a module
    installed beside the libraries (folivane-settings/folivane-settings-full.so
    in the library folder), found from the front's own file, so that the front
    itself needs no GUI library for what it runs alone. The module's code runs
    in the same process, with the same program file, arguments and
    environment. */
class FullTool
{
public:
    FullTool() = delete;

    /*! Loads the module and runs \a argv in it under \a application; prints
        why and returns CliMessages::Failure when the module cannot be
        loaded. */
    static int run(int argc, char** argv, ToolMain::Application application);
};

#endif
