// preferences: the preferences dialog of Corvanta-Folivane on the user's own
// store, as an example of copying a group from the manager, editing the copy,
// handing it back and following the change signals.

#include "PreferencesDialog.h"

#include <KsSettingsManager.h>

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("preferences"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QCoreApplication::translate("main", "Edits the preferences of Corvanta-Folivane."));
    parser.addHelpOption();
    const QCommandLineOption second(
        QStringLiteral("second-window"),
        QCoreApplication::translate("main", "Opens a second dialog that follows the first."));
    parser.addOption(second);
    parser.process(app);

    // After the application object: the screen resolution asks the screen. The
    // dictionaries open on a worker while the first window comes up.
    KsSettingsManager::setSpellCheckLoading(KsSettingsManager::BackgroundLoading);
    KsSettingsManager& manager = KsSettingsManager::i();
    int rc = 0;
    {
        PreferencesDialog first(manager);
        first.show();
        PreferencesDialog other(manager);
        if (parser.isSet(second)) {
            other.move(first.pos() + QPoint(first.width() + 20, 0));
            other.show();
        }
        // OK and Cancel only hide a dialog; the program ends with the last one.
        const auto quitWhenAllClosed = [&] {
            if (!first.isVisible() && !other.isVisible())
                QCoreApplication::quit();
        };
        QObject::connect(&first, &QDialog::finished, &app, quitWhenAllClosed);
        QObject::connect(&other, &QDialog::finished, &app, quitWhenAllClosed);
        rc = app.exec();
    }
    // Writes the store once more before the application object goes.
    KsSettingsManager::destroyInstance();
    return rc;
}
