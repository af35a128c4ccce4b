// Started once per measurement by the benchmark, so that every start-up is a
// process's first: no settings file parsed yet, no locale set up (only the
// files themselves may be in the page cache). The font database is set up
// before the clock starts, as an application has it before it reads its
// settings: the first QFont (the document library's default font, built on
// both sides) would otherwise put fontconfig's start-up, about 5 ms on Qt 5,
// into every figure, where it belongs to neither side. Prints
// "name nanoseconds" lines and ends without freeing anything, as the
// measured step is over by then.
//
//   rivurevo-bench-startup [--store DIR] MODE [TYPE]
//
// Library modes:
//   create            createInstance() in EagerLoading ("create_ns")
//   create-on-demand  createInstance() in OnDemandLoading ("create_ns")
//   background        createInstance() in BackgroundLoading ("create_ns"), and
//                     from before it until sigSpellCheckLoaded ("loaded_ns")
//   on-demand-first   createInstance() in OnDemandLoading ("create_ns"), then
//                     the first getSpellCheckers(English) ("first_ns")
//   destroy           destroyInstance() after an eager createInstance()
//   destroy-background  destroyInstance() after a BackgroundLoading
//                     createInstance() has loaded every checker
//   save-dx VALUE     sets general/grid/dx to VALUE through the general
//                     group's setter ("saved_at_ns": the steady clock, which
//                     every process shares, right after the save)
// Raw modes (plain QSettings, the document library's setters, plain Hunspell):
//   raw-startup       read the store, then open every dictionary ("create_ns")
//   raw-read          read the store ("create_ns")
//   raw-read-push     read the store, push the regional defaults ("create_ns")
//   raw-dictionaries  open every dictionary, one after another ("open_ns")
//   raw-dictionaries-thread  the same on one thread started for it, as a
//                     background worker does ("open_ns", with start and join)
//   raw-one TYPE      open the dictionary of language type TYPE ("open_ns")

#include "helper_common.h"

#include <KsGrid.h>
#include <KsSettingsManager.h>

#include <QEventLoop>
#include <QFont>
#include <QGuiApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {
using helper::Clock;

// Waits on this thread's event loop, where the manager delivers the signal.
bool waitUntilLoaded(KsSettingsManager& m)
{
    if (m.isSpellCheckLoaded())
        return true;
    QEventLoop loop;
    QObject::connect(&m, &KsSettingsManager::sigSpellCheckLoaded, &loop, &QEventLoop::quit);
    // The signal comes through this thread's event loop, so it cannot pass
    // between this test and exec().
    if (!m.isSpellCheckLoaded()) {
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return m.isSpellCheckLoaded();
}
} // namespace

int main(int argc, char** argv)
{
    helper::prepareEnvironment();
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    helper::takeStoreOption(args);
    if (args.isEmpty()) {
        std::fprintf(stderr, "rivurevo-bench-startup: no mode given\n");
        return 2;
    }
    const QString mode = args.takeFirst();
    // See above: fontconfig is set up by the first font a process builds.
    (void)QFont().toString();

    if (mode == QLatin1String("create")) {
        const auto t0 = Clock::now();
        KsSettingsManager::createInstance();
        helper::print("create_ns", Clock::now() - t0);
    } else if (mode == QLatin1String("create-on-demand")) {
        KsSettingsManager::setSpellCheckLoading(KsSettingsManager::OnDemandLoading);
        const auto t0 = Clock::now();
        KsSettingsManager::createInstance();
        helper::print("create_ns", Clock::now() - t0);
    } else if (mode == QLatin1String("background")) {
        KsSettingsManager::setSpellCheckLoading(KsSettingsManager::BackgroundLoading);
        const auto t0 = Clock::now();
        KsSettingsManager& m = KsSettingsManager::createInstance();
        const auto created = Clock::now();
        if (!waitUntilLoaded(m)) {
            std::fprintf(stderr, "rivurevo-bench-startup: sigSpellCheckLoaded never came\n");
            return 1;
        }
        const auto loaded = Clock::now();
        helper::print("create_ns", created - t0);
        helper::print("loaded_ns", loaded - t0);
    } else if (mode == QLatin1String("on-demand-first")) {
        KsSettingsManager::setSpellCheckLoading(KsSettingsManager::OnDemandLoading);
        const auto t0 = Clock::now();
        KsSettingsManager& m = KsSettingsManager::createInstance();
        const auto t1 = Clock::now();
        if (!m.getSpellCheckers(CvLanguage::English))
            return 1;
        const auto t2 = Clock::now();
        helper::print("create_ns", t1 - t0);
        helper::print("first_ns", t2 - t1);
    } else if (mode == QLatin1String("destroy")) {
        KsSettingsManager::createInstance();
        const auto t0 = Clock::now();
        KsSettingsManager::destroyInstance();
        helper::print("destroy_ns", Clock::now() - t0);
    } else if (mode == QLatin1String("destroy-background")) {
        KsSettingsManager::setSpellCheckLoading(KsSettingsManager::BackgroundLoading);
        if (!waitUntilLoaded(KsSettingsManager::createInstance()))
            return 1;
        const auto t0 = Clock::now();
        KsSettingsManager::destroyInstance();
        helper::print("destroy_ns", Clock::now() - t0);
    } else if (mode == QLatin1String("save-dx") && !args.isEmpty()) {
        KsSettingsManager::setSpellCheckLoading(KsSettingsManager::OnDemandLoading);
        KsSettingsManager& m = KsSettingsManager::createInstance();
        KsGeneralSettings general = m.getGeneralSettings();
        KsGrid grid = general.getGrid();
        grid.setDx(args.first().toInt());
        general.setGrid(grid);
        m.setGeneralSettings(general);
        std::printf("saved_at_ns %lld\n",
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                               Clock::now().time_since_epoch()).count()));
    } else if (mode == QLatin1String("raw-startup")) {
        const auto files = helper::dictionaryFiles();
        const auto t0 = Clock::now();
        helper::rawRead();
        helper::openDictionaries(files);
        helper::print("create_ns", Clock::now() - t0);
    } else if (mode == QLatin1String("raw-read")) {
        const auto t0 = Clock::now();
        const int keys = helper::rawRead().size();
        helper::print("create_ns", Clock::now() - t0);
        std::printf("keys %d\n", keys); // shows that the store was found
    } else if (mode == QLatin1String("raw-read-push")) {
        const auto t0 = Clock::now();
        helper::pushDefaults(helper::rawRead());
        helper::print("create_ns", Clock::now() - t0);
    } else if (mode == QLatin1String("raw-dictionaries")) {
        const auto files = helper::dictionaryFiles();
        const auto t0 = Clock::now();
        const int opened = helper::openDictionaries(files);
        helper::print("open_ns", Clock::now() - t0);
        std::printf("dictionaries %d\n", opened);
    } else if (mode == QLatin1String("raw-dictionaries-thread")) {
        const auto files = helper::dictionaryFiles();
        const auto t0 = Clock::now();
        std::thread worker([&files] { helper::openDictionaries(files); });
        worker.join();
        helper::print("open_ns", Clock::now() - t0);
    } else if (mode == QLatin1String("raw-one") && !args.isEmpty()) {
        const auto files = helper::dictionaryFiles(args.first().toInt());
        if (files.isEmpty())
            return 1;
        const auto t0 = Clock::now();
        helper::openDictionaries(files);
        helper::print("open_ns", Clock::now() - t0);
    } else {
        std::fprintf(stderr, "rivurevo-bench-startup: unknown mode '%s'\n", qPrintable(mode));
        return 2;
    }
    std::fflush(stdout);
    std::_Exit(0);
}
