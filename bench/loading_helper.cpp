// The spell-check loading modes, each measured in a fresh process as the
// start-up helper measures eager loading. Built only where the manager has
// the modes.
//
//   rivurevo-bench-loading [--store DIR] background
//       createInstance() in BackgroundLoading ("create_ns"), and the time from
//       before it until sigSpellCheckLoaded ("loaded_ns")
//   rivurevo-bench-loading [--store DIR] on-demand
//       createInstance() in OnDemandLoading ("create_ns"), then the first
//       getSpellCheckers(English) ("first_ns")

#include "helper_common.h"

#include <KsSettingsManager.h>

#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    helper::prepareEnvironment();
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    helper::takeStoreOption(args);
    const QString mode = args.value(0);
    using helper::Clock;

    if (mode == QLatin1String("background")) {
        KsSettingsManager::setSpellCheckLoading(KsSettingsManager::BackgroundLoading);
        const auto t0 = Clock::now();
        KsSettingsManager& m = KsSettingsManager::createInstance();
        const auto created = Clock::now();
        if (!m.isSpellCheckLoaded()) {
            QEventLoop loop;
            QObject::connect(&m, &KsSettingsManager::sigSpellCheckLoaded, &loop, &QEventLoop::quit);
            // The signal is delivered on this thread, so it cannot pass between
            // this test and exec().
            if (!m.isSpellCheckLoaded()) {
                QTimer::singleShot(120000, &loop, &QEventLoop::quit);
                loop.exec();
            }
        }
        const auto loaded = Clock::now();
        if (!m.isSpellCheckLoaded()) {
            std::fprintf(stderr, "rivurevo-bench-loading: sigSpellCheckLoaded never came\n");
            return 1;
        }
        helper::print("create_ns", created - t0);
        helper::print("loaded_ns", loaded - t0);
    } else if (mode == QLatin1String("on-demand")) {
        KsSettingsManager::setSpellCheckLoading(KsSettingsManager::OnDemandLoading);
        const auto t0 = Clock::now();
        KsSettingsManager& m = KsSettingsManager::createInstance();
        const auto t1 = Clock::now();
        if (!m.getSpellCheckers(CvLanguage::English))
            return 1;
        const auto t2 = Clock::now();
        helper::print("create_ns", t1 - t0);
        helper::print("first_ns", t2 - t1);
    } else {
        std::fprintf(stderr, "rivurevo-bench-loading: unknown mode '%s'\n", qPrintable(mode));
        return 2;
    }
    std::fflush(stdout);
    std::_Exit(0);
}
