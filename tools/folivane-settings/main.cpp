// folivane-settings: shows where the preferences of Corvanta-Folivane live.

#include <KsSettingsManager.h>

#include <QGuiApplication>
#include <QSettings>
#include <QTextStream>

int main(int argc, char** argv)
{
    // The tool needs no window; run without a display unless one was chosen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    KsSettingsManager& manager = KsSettingsManager::createInstance();
    const QSettings store(QStringLiteral("Corvanta"), manager.getProgramName());
    QTextStream(stdout) << store.fileName() << '\n';
    KsSettingsManager::destroyInstance();
    return 0;
}
