// The spell-check loading modes against their raw limits, in fresh processes
// (see bench_processes.cpp).

#include "bench_common.h"

#include <QFile>
#include <QString>

namespace bench {
namespace {
std::string helper(const char* name)
{
    return programDir() + "/" + name;
}

// Runs five sides per iteration and draws several rows from the same samples. The first string of
// a side is its label, the braces after it hold the command line. A key such as
// "background/create_ns" must match a label plus a name the helper prints; otherwise
// reportSamples() returns without adding a row.
void background(benchmark::State& state, std::string store)
{
    const std::string startup = helper("rivurevo-bench-startup");
    const Samples samples
        = runSides(state, {{"background", {startup, "--store", store, "background"}},
                           {"eager", {startup, "--store", store, "create"}},
                           {"raw", {startup, "--store", store, "raw-read-push"}},
                           {"dictionaries", {startup, "raw-dictionaries"}},
                           {"thread", {startup, "raw-dictionaries-thread"}}});
    reportSamples(samples, "createInstance (BackgroundLoading) vs QSettings read + push defaults",
                  "background/create_ns", "raw/create_ns", 1.5);
    // A goal of 0.05 allows a twentieth of the eager time: if eager creation takes 200 ms,
    // background creation may take 10 ms.
    reportSamples(samples, "createInstance (BackgroundLoading) vs createInstance (EagerLoading)",
                  "background/create_ns", "eager/create_ns", 0.05);
    reportSamples(samples, "BackgroundLoading, creation to sigSpellCheckLoaded vs raw Hunspell in turn",
                  "background/loaded_ns", "dictionaries/open_ns", 1.05);
    // What a thread of its own costs plain Hunspell (glibc gives a thread a
    // malloc arena of its own), to tell it from what the library adds.
    reportSamples(samples, "raw Hunspell in turn on a thread of its own vs on the main thread (reported only)",
                  "thread/open_ns", "dictionaries/open_ns", 0);
    reportSamples(samples, "BackgroundLoading, creation to sigSpellCheckLoaded vs raw Hunspell on a thread "
                  "(reported only)", "background/loaded_ns", "thread/open_ns", 0);
}

// The two sides print different measures, destroy_ns and open_ns, so the row weighs a shutdown
// against opening one dictionary. The raw side gets no store argument.
void destroyBackground(benchmark::State& state, std::string store)
{
    const std::string startup = helper("rivurevo-bench-startup");
    const Samples samples = runSides(state, {{"library", {startup, "--store", store, "destroy-background"}},
                                             {"raw", {startup, "raw-one", "0"}}});
    reportSamples(samples, "destroyInstance after BackgroundLoading, all loaded, vs opening en_US raw",
                  "library/destroy_ns", "raw/open_ns", 1.0);
}

void onDemand(benchmark::State& state, std::string store)
{
    const std::string startup = helper("rivurevo-bench-startup");
    // The third side serves only the second row below. Running it in the same rotation keeps its
    // samples paired by iteration with the on-demand ones.
    const Samples samples = runSides(state, {{"on-demand", {startup, "--store", store, "on-demand-first"}},
                                             {"raw", {startup, "raw-one", "0"}},
                                             {"raw-read", {startup, "--store", store, "raw-read-push"}}});
    reportSamples(samples, "OnDemandLoading, first getSpellCheckers(English) vs raw Hunspell en_US",
                  "on-demand/first_ns", "raw/open_ns", 1.05);
    reportSamples(samples, "createInstance (OnDemandLoading) vs QSettings read + push (reported only)",
                  "on-demand/create_ns", "raw-read/create_ns", 0);
}
} // namespace

void registerLoadingBenchmarks(const QString& home)
{
    // The copy is taken at registration, so the store in home/config must be populated by then.
    // All three benchmarks share this one folder, and the benchmark bodies run later.
    const std::string store = QFile::encodeName(copyStore(home, QStringLiteral("loading"))).toStdString();
    const int n = processRuns();
    // A fixed iteration count stops Google Benchmark from searching for one, which would launch
    // further processes. With 11 iterations and five sides, this benchmark makes 55 launches.
    benchmark::RegisterBenchmark("loading/background", background, store)
        ->Iterations(n)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("loading/destroy-background", destroyBackground, store)
        ->Iterations(n)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("loading/on-demand", onDemand, store)
        ->Iterations(n)->Unit(benchmark::kMillisecond);
}
} // namespace bench
