#ifndef SETTINGSLIGHTPATH_H
#define SETTINGSLIGHTPATH_H

#include <QStringList>

/*! Which way a command line runs, the lighter the better.

    Most of a `get`, `set` or `show` is the start of the GUI library (the
    dynamic loader's work for QtGui and what it loads), of a QGuiApplication
    and of fontconfig for the first font; a key that is no font or colour
    needs none of them. What differs without a GUI application is known and
    ruled out here, before anything is read:
    - the default font (the application's, from fontconfig): the "ui" group's
      keys are left to the GUI application, and a `set` needs the store to
      hold the font already (a save writes every group);
    - a pixmap in a binary value, which the store's check refuses without a
      GUI application (and would mend away): every value of the store, and of
      the administrator's and the organisation's files QSettings reads beside
      it, must pass the check as it stands here.

    A `get` or `show` then runs in the front itself, built on QtCore alone
    (CoreOnly), with only the files beside the store checked here: the
    store's own values the read checks. That copy never writes: a store that
    needs a write to be read (a mend, a value that fails the check) or that
    it cannot read, it hands over before printing anything, to the program
    started anew, which checks the store here too and runs the command in
    the full tool. A `set` into an existing store runs there too
    (CoreOnlySet), but it writes only what it can change line by line: the
    lines of the keys it sets, whose values are plain (a switch, a number, a
    text of printable ASCII), as QSettings writes them; it cannot rewrite
    the store's font and colour lines, which QSettings without QtGui would
    write as invalid values. Every other save it hands over the same way,
    before printing anything, and the program started anew runs it in the
    full tool, under a QCoreApplication (Light) where the store holds the
    font already.

    Everything else (the help, the other commands, an option other than
    --store and --json, a store that is no plain readable file) runs in the
    full tool under its QGuiApplication (Full). Built with
    FOLIVANE_SETTINGS_ALWAYS_GUI (the tests' copy folivane-settings-gui),
    main() never asks, so that the tests can compare the ways. */
class SettingsLightPath
{
public:
    SettingsLightPath() = delete;

    enum Way {
        Full,    //!< the full tool under a QGuiApplication
        Light,   //!< the full tool under a QCoreApplication
        CoreOnly, //!< the front built on QtCore alone (falling back to Light)
        CoreOnlySet //!< the same for a set, which changes only lines
    };

    /*! The lightest way \a arguments (without the program name) may run
        that prints and saves exactly what they would under a
        QGuiApplication; never CoreOnly or CoreOnlySet once the front
        \a handedOver the command. Sets QSettings' user folder for --store, as the command
        itself does. */
    static Way wayOf(const QStringList& arguments, bool handedOver);
};

#endif
