#ifndef TOOLMAIN_H
#define TOOLMAIN_H

/*! The program around SettingsCli: the process's set-up, the application
    object, the command line run, and the check that the output arrived.

    One body serves the three forms of the tool: the light front built on
    QtCore alone (folivane-settings), the full tool it loads for every other
    command (a module), and the tests' copy that always starts its GUI
    application (folivane-settings-gui). */
class ToolMain
{
public:
    ToolMain() = delete;

    /*! The application object a command runs under. */
    enum Application {
        Core, //!< a QCoreApplication: no platform plugin, no fontconfig
        Gui   //!< a QGuiApplication (not in the copy built on QtCore alone)
    };

    /*! Runs the command line \a argv under \a application and returns the
        exit code; CliMessages::HandOver when the copy built on QtCore alone
        left the command, before printing anything, to the full tool. */
    static int run(int argc, char** argv, Application application);
};

#endif
