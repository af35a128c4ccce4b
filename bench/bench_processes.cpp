// Start-up, shutdown and the command-line tool, each in fresh processes:
// in one warm process the settings file is parsed and the fonts are set up
// after the first round, and the library's own fixed costs would vanish.
// Every side of a pair is a program started anew per iteration; the sides
// alternate, and the ratio reported is the median of the ratios of the same
// iteration.

#include "bench_common.h"

#include <KsDocument.h>
#include <KsGrid.h>
#include <KsSettingsManager.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QString>

#include <algorithm>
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
// creation) against plain QSettings reading the same store: the time of the
// read, and the peak memory of the whole process (the same program on both
// sides, so all but the read is alike).
void storeRead(benchmark::State& state, std::string store, std::string what, double goal, double memoryGoal)
{
    const Samples samples
        = runSides(state, {{"library", {startupHelper(), "--store", store, "create-on-demand"}},
                           {"raw", {startupHelper(), "--store", store, "raw-read"}}});
    reportSamples(samples, what, "library/create_ns", "raw/create_ns", goal);
    reportSamples(samples, what.substr(0, what.find(':')) + ": peak memory of the process", "library/maxrss_kib",
                  "raw/maxrss_kib", memoryGoal, Unit::KiB);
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

// Following the store: another process saves one key (the general group's
// setter), and this process's watching manager emits the group's signal
// while the tool's monitor, watching the same store, prints the key's line.
// Both are timed from the moment the saver's setter returned, on the steady
// clock all processes share; the monitor's figure includes the pipe to here.
// The saver starts 50 ms after the last save was followed.
// There is no plain-Qt pair: the row holds the latency against its budget.
void follow(benchmark::State& state, std::string store)
{
    constexpr double kBudgetNs = 3e6;
    const QString dir = QString::fromStdString(store);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir);
    KsSettingsManager::destroyInstance();
    const KsSettingsManager::SpellCheckLoading loading = KsSettingsManager::getSpellCheckLoading();
    KsSettingsManager::setSpellCheckLoading(KsSettingsManager::OnDemandLoading);
    KsSettingsManager& m = KsSettingsManager::createInstance();
    m.setStoreWatched(true);

    Clock::time_point signalled, printed;
    bool gotSignal = false, gotLine = false;
    QObject::connect(&m, &KsSettingsManager::sigGeneralSettingsChanged, [&] {
        signalled = Clock::now();
        gotSignal = true;
    });
    QProcess monitor;
    QByteArray monitorOut;
    QObject::connect(&monitor, &QProcess::readyReadStandardOutput, [&] {
        monitorOut += monitor.readAllStandardOutput();
        if (monitorOut.contains('\n')) {
            printed = Clock::now();
            gotLine = true;
            monitorOut.clear();
        }
    });
    monitor.setProcessChannelMode(QProcess::SeparateChannels);
    monitor.start(QString::fromStdString(programDir() + "/folivane-settings"),
                  {QStringLiteral("--store"), dir, QStringLiteral("monitor"), QStringLiteral("general/grid/dx")});
    // Waits until the signal, the monitor's line and the saver's end have come.
    auto save = [&](int value, double* toSignal, double* toLine) {
        // Saves apart, as a user's are: one within 20 ms of the last read is
        // gathered with it and read when that time is up.
        QElapsedTimer apart;
        apart.start();
        while (apart.elapsed() < 50)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        gotSignal = gotLine = false;
        QProcess saver;
        saver.start(QString::fromStdString(programDir() + "/rivurevo-bench-startup"),
                    {QStringLiteral("--store"), dir, QStringLiteral("save-dx"), QString::number(value)});
        QElapsedTimer timeout;
        timeout.start();
        while (!(gotSignal && gotLine && saver.state() == QProcess::NotRunning) && timeout.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        const QByteArray out = saver.readAllStandardOutput();
        const int at = out.indexOf("saved_at_ns ");
        if (!gotSignal || !gotLine || at < 0)
            return false;
        const Clock::time_point saved{std::chrono::nanoseconds(out.mid(at + 12).trimmed().toLongLong())};
        *toSignal = nanoseconds(signalled - saved);
        *toLine = nanoseconds(printed - saved);
        return true;
    };
    // The monitor is watching once it has printed a first change.
    double ignored[2];
    int value = m.getGeneralSettings().getGrid().getDx() == 43 ? 44 : 43;
    bool ready = false;
    for (int attempt = 0; attempt < 20 && !ready; ++attempt) {
        ready = save(value, &ignored[0], &ignored[1]);
        value = value == 43 ? 44 : 43;
    }
    std::vector<double> toSignal, toLine;
    for (auto _ : state) {
        if (!ready)
            break;
        double ns[2];
        if (!save(value, &ns[0], &ns[1])) {
            state.SkipWithError("a save was not followed within 10 s");
            break;
        }
        value = value == 43 ? 44 : 43;
        toSignal.push_back(ns[0]);
        toLine.push_back(ns[1]);
    }
    if (!ready)
        state.SkipWithError("the monitor never printed a change");
    monitor.terminate();
    monitor.waitForFinished(5000);
    m.setStoreWatched(false);
    KsSettingsManager::destroyInstance();
    KsSettingsManager::setSpellCheckLoading(loading);
    const QString home = QFileInfo(dir).path() + QStringLiteral("/config");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home);
    if (toSignal.empty())
        return;
    state.counters["signal_ns"] = median(toSignal);
    state.counters["monitor_ns"] = median(toLine);
    report({"following: another process's save to the manager's signal, vs 3 ms", median(toSignal), kBudgetNs,
            median(toSignal) / kBudgetNs, 1.0, Unit::Nanoseconds});
    report({"following: another process's save to monitor's line, vs 3 ms", median(toLine), kBudgetNs,
            median(toLine) / kBudgetNs, 1.0, Unit::Nanoseconds});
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
// As addForeignKeys(), \a groups of them, written as text: QSettings would
// take long over a million keys.
void addForeignText(const QString& dir, int groups)
{
    QFile file(storeFile(dir));
    if (!file.open(QIODevice::Append))
        return;
    for (int g = 0; g < groups; ++g) {
        QByteArray text = "\n[version_" + QByteArray::number(1000 + g) + "]\n";
        for (int k = 0; k < 100; ++k)
            text += "settings\\foreign\\key_" + QByteArray::number(k) + "=value " + QByteArray::number(k)
                    + " of an older release\n";
        file.write(text);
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
                                 0.0, 0.0)
        ->Iterations(runs)->Unit(benchmark::kMillisecond);
    const QString bigStore = copyStore(home, QStringLiteral("foreign"));
    addForeignKeys(bigStore);
    benchmark::RegisterBenchmark("process/store-read-100k", storeRead, s(bigStore),
                                 std::string("store read at start-up, 100000 foreign keys: createInstance "
                                             "(OnDemandLoading) vs QSettings"),
                                 1.3, 1.1)
        ->Iterations(runs)->Unit(benchmark::kMillisecond);
    const QString hugeStore = copyStore(home, QStringLiteral("foreign-1m"));
    addForeignText(hugeStore, 10000);
    benchmark::RegisterBenchmark("process/store-read-1m", storeRead, s(hugeStore),
                                 std::string("store read at start-up, 1000000 foreign keys: createInstance "
                                             "(OnDemandLoading) vs QSettings (reported only)"),
                                 0.0, 1.1)
        ->Iterations(runs)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("process/destroy", destroy, s(copyStore(home, QStringLiteral("destroy"))))
        ->Iterations(runs)->Unit(benchmark::kMillisecond);

    benchmark::RegisterBenchmark("process/follow", follow, s(copyStore(home, QStringLiteral("follow"))))
        ->Iterations(std::max(runs, 21))->Unit(benchmark::kMillisecond);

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
    // At least 201 runs of each side: a run takes about 10 ms, and the tool
    // is within a few hundredths of KDE's tools, where the median of 51
    // ratios still moved by 0.1 from one run of the benchmark to the next
    // (that of 301 by 0.02).
    for (const char* command : {"get", "set"}) {
        const std::string c = command;
        const QString name = QLatin1String(command);
        benchmark::RegisterBenchmark(("process/tool-" + c).c_str(), tool, c,
                                     s(copyStore(home, QStringLiteral("tool-") + name)),
                                     s(copyStore(home, QStringLiteral("raw-") + name)), kconfigFile)
            ->Iterations(std::max(runs, 201))->Unit(benchmark::kMillisecond);
    }
}
} // namespace bench
