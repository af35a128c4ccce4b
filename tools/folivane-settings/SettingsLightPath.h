#ifndef SETTINGSLIGHTPATH_H
#define SETTINGSLIGHTPATH_H

#include <QStringList>

/*! Whether a command line can run without a GUI application.

    Most of a `get`, `set` or `show` is the start of a QGuiApplication and of
    fontconfig for the first font; a key that is no font or colour needs
    neither. The tool then runs the very same commands under a
    QCoreApplication. What differs without a GUI application is known and
    ruled out here, before anything is read:
    - the default font (the application's, from fontconfig): the "ui" group's
      keys are left to the GUI application, and a `set` needs the store to
      hold the font already (a save writes every group);
    - a pixmap in a binary value, which the store's check refuses without a
      GUI application (and would mend away): every value of the store, and of
      the administrator's and the organisation's files QSettings reads beside
      it, must pass the check as it stands here.

    Everything else (the help, the other commands, an option other than
    --store and --json, a store that is no plain readable file) runs as
    before. Built with FOLIVANE_SETTINGS_ALWAYS_GUI (the tests' copy
    folivane-settings-gui), main() never asks, so that the tests can compare
    the two ways. */
class SettingsLightPath
{
public:
    SettingsLightPath() = delete;

    /*! Whether \a arguments (without the program name) may run under a
        QCoreApplication and print and save exactly what they would under a
        QGuiApplication. Sets QSettings' user folder for --store, as the
        command itself does. */
    static bool suits(const QStringList& arguments);
};

#endif
