// Start-up, shutdown and the command-line tool, each in fresh processes:
// in one warm process the settings file is parsed and the fonts are set up
// after the first round, and the library's own fixed costs would vanish.
// Every side of a pair is a program started anew per iteration; the sides
// alternate, and the ratio reported is the median of the ratios of the same
// iteration.

#include "bench_common.h"

#include <KsDocument.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QString>

#include <cstdio>

namespace bench {
namespace {
std::string s(const QString& text)
{
    return QFile::encodeName(text).toStdString();
}

std::string startupHelper()
{
    return programDir() + "/rivurevo-bench-startup";
}

void startUp(benchmark::State& state, std::string store)
{
    const Samples samples = runSides(state, {{"library", {startupHelper(), "--store", store, "create"}},
                                             {"raw", {startupHelper(), "--store", store, "raw-startup"}}});
    reportSamples(samples, "start-up, fresh process: createInstance (eager, all dictionaries)",
                  "library/create_ns", "raw/create_ns", 1.05);
    reportSamples(samples, "start-up, fresh process: whole process (reported only)", "library/wall_ns",
                  "raw/wall_ns", 0);
}

// The manager's start-up without Hunspell (OnDemandLoading opens nothing at
// creation) against plain QSettings reading the same store.
void storeRead(benchmark::State& state, std::string store, std::string what, double goal)
{
    const Samples samples
        = runSides(state, {{"library", {startupHelper(), "--store", store, "create-on-demand"}},
                           {"raw", {startupHelper(), "--store", store, "raw-read"}}});
    reportSamples(samples, what, "library/create_ns", "raw/create_ns", goal);
}

void destroy(benchmark::State& state, std::string store)
{
    const Samples samples = runSides(state, {{"library", {startupHelper(), "--store", store, "destroy"}},
                                             {"raw", {startupHelper(), "raw-one", "0"}}});
    reportSamples(samples, "destroyInstance after EagerLoading, all loaded, vs opening en_US raw",
                  "library/destroy_ns", "raw/open_ns", 1.0);
}

void tool(benchmark::State& state, std::string command, std::string toolStore, std::string rawStore,
          std::string kconfigFile)
{
    const std::string bin = programDir();
    const std::string key = "general/grid/dx";
    const std::string rawKey = "version_" + std::to_string(KsDocument::getCurrentVersion().getMajor())
        + "/settings/" + key;
    std::vector<Side> sides;
    if (command == "get") {
        sides = {{"library", {bin + "/folivane-settings", "--store", toolStore, "get", key}},
                 {"raw", {bin + "/rivurevo-rawtool", "--store", rawStore, "get", rawKey}},
                 {"core", {bin + "/rivurevo-rawtool-core", "--store", rawStore, "get", rawKey}}};
        if (!kconfigFile.empty())
            sides.push_back({"kconfig", {"/usr/bin/kreadconfig5", "--file", kconfigFile, "--group", "grid",
                                         "--key", "dx"}});
    } else {
        sides = {{"library", {bin + "/folivane-settings", "--store", toolStore, "set", key, "{flip}"}},
                 {"raw", {bin + "/rivurevo-rawtool", "--store", rawStore, "set", rawKey, "{flip}"}},
                 {"core", {bin + "/rivurevo-rawtool-core", "--store", rawStore, "set", rawKey, "{flip}"}}};
        if (!kconfigFile.empty())
            sides.push_back({"kconfig", {"/usr/bin/kwriteconfig5", "--file", kconfigFile, "--group", "grid",
                                         "--key", "dx", "{flip}"}});
    }
    const Samples samples = runSides(state, sides);
    const std::string shown = "folivane-settings " + command + " " + key;
    reportSamples(samples, "tool: " + shown + ", wall", "library/wall_ns", "raw/wall_ns", 1.5);
    reportSamples(samples, "tool: " + shown + ", peak memory", "library/maxrss_kib", "raw/maxrss_kib", 1.3,
                  Unit::KiB);
    // The tool's peak against the fixed 12 MiB it is to stay within.
    Samples withLimit = samples;
    withLimit["limit/maxrss_kib"].assign(withLimit["library/maxrss_kib"].size(), 12.0 * 1024);
    reportSamples(withLimit, "tool: " + shown + ", peak memory vs 12 MiB", "library/maxrss_kib",
                  "limit/maxrss_kib", 1.0, Unit::KiB);
    if (kconfigFile.empty()) {
        std::printf("process/tool-%s: no kreadconfig5/kwriteconfig5 (Debian's libkf5config-bin, "
                    "scripts/install-deps.sh installs it): the tool is not compared with them\n",
                    command.c_str());
    } else {
        const std::string k = command == "get" ? "kreadconfig5" : "kwriteconfig5";
        // The goal: the tool no slower than KDE's own one-key tools.
        reportSamples(samples, "tool: " + shown + " vs " + k + ", wall", "library/wall_ns", "kconfig/wall_ns",
                      1.0);
        reportSamples(samples, "tool: " + shown + " vs " + k + ", peak memory (reported only)",
                      "library/maxrss_kib", "kconfig/maxrss_kib", 0, Unit::KiB);
        reportSamples(samples, "reference: " + k + " vs the raw program, wall", "kconfig/wall_ns",
                      "raw/wall_ns", 0);
        reportSamples(samples, "reference: " + k + " vs the raw program, peak memory", "kconfig/maxrss_kib",
                      "raw/maxrss_kib", 0, Unit::KiB);
        // What a tool can reach that links QtCore alone.
        reportSamples(samples, "reference: the raw program on QtCore alone vs " + k + ", wall", "core/wall_ns",
                      "kconfig/wall_ns", 0);
    }
}

// 1,000 groups of 100 keys, as other major versions leave them.
void addForeignKeys(const QString& dir)
{
    QSettings store(storeFile(dir), QSettings::IniFormat);
    for (int g = 0; g < 1000; ++g) {
        for (int k = 0; k < 100; ++k)
            store.setValue(QStringLiteral("version_%1/settings/foreign/key_%2").arg(1000 + g).arg(k),
                           QStringLiteral("value %1 of an older release").arg(k));
    }
}
} // namespace

void registerProcessBenchmarks(const QString& home)
{
    const int runs = processRuns();
    const std::string startupStore = s(copyStore(home, QStringLiteral("startup")));
    benchmark::RegisterBenchmark("process/start-up", startUp, startupStore)
        ->Iterations(runs)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("process/store-read", storeRead, startupStore,
                                 std::string("store read at start-up: createInstance (OnDemandLoading) vs "
                                             "QSettings (reported only)"),
                                 0.0)
        ->Iterations(runs)->Unit(benchmark::kMillisecond);
    const QString bigStore = copyStore(home, QStringLiteral("foreign"));
    addForeignKeys(bigStore);
    benchmark::RegisterBenchmark("process/store-read-100k", storeRead, s(bigStore),
                                 std::string("store read at start-up, 100000 foreign keys: createInstance "
                                             "(OnDemandLoading) vs QSettings"),
                                 1.3)
        ->Iterations(runs)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("process/destroy", destroy, s(copyStore(home, QStringLiteral("destroy"))))
        ->Iterations(runs)->Unit(benchmark::kMillisecond);

    std::string kconfigFile;
    if (QFileInfo(QStringLiteral("/usr/bin/kreadconfig5")).isExecutable()
        && QFileInfo(QStringLiteral("/usr/bin/kwriteconfig5")).isExecutable()) {
        const QString file = home + QStringLiteral("/kconfig/testrc");
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        if (f.open(QIODevice::WriteOnly))
            f.write("[grid]\ndx=20\n");
        kconfigFile = s(file);
    }
    for (const char* command : {"get", "set"}) {
        const std::string c = command;
        const QString name = QLatin1String(command);
        benchmark::RegisterBenchmark(("process/tool-" + c).c_str(), tool, c,
                                     s(copyStore(home, QStringLiteral("tool-") + name)),
                                     s(copyStore(home, QStringLiteral("raw-") + name)), kconfigFile)
            ->Iterations(runs)->Unit(benchmark::kMillisecond);
    }
}
} // namespace bench
