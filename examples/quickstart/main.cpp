// A first program with the settings library: read a setting, change one,
// react to the change, and let the spell checkers load in the background.
#include <CvLanguage.h>
#include <KsGeneralSettings.h>
#include <KsGrid.h>
#include <KsSettingsManager.h>

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv); // the manager lives on the GUI thread

    // Chosen before the manager exists: a worker thread opens the
    // dictionaries, so creating the manager only reads the store.
    KsSettingsManager::setSpellCheckLoading(KsSettingsManager::BackgroundLoading);
    KsSettingsManager& settings = KsSettingsManager::createInstance();

    // Read: the manager hands out its groups as constant references.
    const int dx = settings.getGeneralSettings().getGrid().getDx();
    std::printf("grid spacing: %d\n", dx);

    // React: each setter emits its group's signal after it has saved.
    QObject::connect(&settings, &KsSettingsManager::sigGeneralSettingsChanged, [&settings] {
        std::printf("changed: grid spacing %d\n", settings.getGeneralSettings().getGrid().getDx());
    });

    // Change: copy the group, edit the copy, hand it back.
    KsGeneralSettings general = settings.getGeneralSettings();
    KsGrid grid = general.getGrid();
    grid.setDx(dx == 20 ? 40 : 20);
    general.setGrid(grid);
    settings.setGeneralSettings(general); // saves, then emits

    // The checkers are ready once sigSpellCheckLoaded has come (through the
    // event loop, so connecting now is early enough).
    QObject::connect(&settings, &KsSettingsManager::sigSpellCheckLoaded, &app, [&settings] {
        const bool english = settings.getSpellCheckers(CvLanguage::English) != nullptr;
        std::printf("spell checkers loaded, English %s\n", english ? "found" : "missing");
        QCoreApplication::quit();
    });
    const int status = app.exec();
    KsSettingsManager::destroyInstance(); // saves once more
    return status;
}
