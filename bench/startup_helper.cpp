// Started once per measurement by the benchmark, so that every start-up is a
// process's first: no settings file parsed yet, no font or locale set up
// (only the files themselves may be in the page cache). Prints
// "name nanoseconds" lines and ends without freeing anything, as the
// measured step is over by then.
//
//   rivurevo-bench-startup [--store DIR] MODE [LOCALE]
//
// Library modes: create (createInstance), destroy (destroyInstance after
// createInstance). Raw modes: raw-startup (read the store with plain QSettings,
// then open the dictionaries), raw-read, raw-read-push (read, then push the
// regional defaults into the document library), raw-dictionaries (open every
// dictionary beside the program, one after another), raw-one LOCALE (open
// one).

#include "helper_common.h"

#include <KsSettingsManager.h>

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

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
    using helper::Clock;

    if (mode == QLatin1String("create")) {
        const auto t0 = Clock::now();
        KsSettingsManager::createInstance();
        helper::print("create_ns", Clock::now() - t0);
    } else if (mode == QLatin1String("destroy")) {
        KsSettingsManager::createInstance();
        const auto t0 = Clock::now();
        KsSettingsManager::destroyInstance();
        helper::print("destroy_ns", Clock::now() - t0);
    } else if (mode == QLatin1String("raw-startup")) {
        const auto t0 = Clock::now();
        helper::rawRead();
        helper::openDictionaries();
        helper::print("create_ns", Clock::now() - t0);
    } else if (mode == QLatin1String("raw-read")) {
        const auto t0 = Clock::now();
        helper::rawRead();
        helper::print("create_ns", Clock::now() - t0);
    } else if (mode == QLatin1String("raw-read-push")) {
        const auto t0 = Clock::now();
        helper::pushDefaults(helper::rawRead());
        helper::print("create_ns", Clock::now() - t0);
    } else if (mode == QLatin1String("raw-dictionaries")) {
        const auto t0 = Clock::now();
        const int opened = helper::openDictionaries();
        helper::print("open_ns", Clock::now() - t0);
        std::printf("dictionaries %d\n", opened);
    } else if (mode == QLatin1String("raw-one") && !args.isEmpty()) {
        const auto t0 = Clock::now();
        if (!helper::openDictionary(args.first()))
            return 1;
        helper::print("open_ns", Clock::now() - t0);
    } else {
        std::fprintf(stderr, "rivurevo-bench-startup: unknown mode '%s'\n", qPrintable(mode));
        return 2;
    }
    std::fflush(stdout);
    std::_Exit(0);
}
