/*
 * Launches programs in fresh processes, gathers the figures they print and keeps the comparison
 * rows for the final table. runSides() starts the sides through runProcess() and files their
 * figures by label and measure; reportSamples() pairs two of those lists and hands the medians to
 * report(). PairedTimes ends in the same report() for times taken within one process. The rows sit
 * in one static vector without a lock, and printTable() shows what was reported before it is
 * called.
 */
#include "bench_common.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bench {
namespace {
std::vector<PairResult>& table()
{
    static std::vector<PairResult> r;
    return r;
}

std::string formatValue(double v, Unit unit, bool big)
{
    char text[32];
    if (unit == Unit::KiB)
        std::snprintf(text, sizeof text, "%9.1f MiB", v / 1024.0);
    else if (big)
        std::snprintf(text, sizeof text, "%9.3f ms", v / 1e6);
    else
        std::snprintf(text, sizeof text, "%9.3f ns", v);
    return text;
}
} // namespace

void report(const PairResult& r)
{
    auto& t = table();
    const auto same = std::find_if(t.begin(), t.end(), [&](const PairResult& p) { return p.name == r.name; });
    if (same != t.end())
        *same = r;
    else
        t.push_back(r);
}

const std::vector<PairResult>& results()
{
    return table();
}

void printTable()
{
    std::printf("\n%-66s %13s %13s %8s %6s\n", "pair", "library", "raw limit", "ratio", "goal");
    for (const PairResult& r : table()) {
        // Both columns share one unit, chosen by the larger figure: 90000 ns raw beside 120000 ns
        // library print as 0.090 ms and 0.120 ms.
        const bool big = r.raw > 1e5 || r.library > 1e5;
        const char* verdict = r.goal <= 0 ? "" : r.ratio <= r.goal ? "ok" : "MISSED";
        std::printf("%-66s %13s %13s %8.3f %6.2f %s\n", r.name.c_str(),
                    formatValue(r.library, r.unit, big).c_str(), formatValue(r.raw, r.unit, big).c_str(),
                    r.ratio, r.goal, verdict);
    }
}

// Sorts its own copy, so the caller's samples keep the iteration order that pairing relies on. {3,
// 1, 2} gives 2, {1, 2, 3, 10} gives 2.5, an empty list 0.
double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void PairedTimes::add(double libraryNs, double rawNs)
{
    m_library.push_back(libraryNs);
    m_raw.push_back(rawNs);
    m_ratios.push_back(libraryNs / rawNs);
}

void PairedTimes::report(benchmark::State& state, const std::string& name, double goal) const
{
    const PairResult r{name, median(m_library), median(m_raw), median(m_ratios), goal, Unit::Nanoseconds};
    state.counters["library_ns"] = r.library;
    state.counters["raw_ns"] = r.raw;
    state.counters["ratio"] = r.ratio;
    bench::report(r);
}

ProcessRun runProcess(const std::vector<std::string>& argv)
{
    ProcessRun run;
    int pipeFds[2];
    // Close-on-exec closes both pipe ends in the launched program; the copy dup2 makes as its
    // standard output lacks the flag and stays open.
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    // Through the launcher, which measures wall time and peak memory itself.
    const std::string launcher = programDir() + "/rivurevo-bench-launch";
    std::vector<char*> args{const_cast<char*>(launcher.c_str())};
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    pid_t pid = -1;
    const auto t0 = Clock::now();
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must be closed before reading, or read() would never see end of file.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return run;
    }
    char buffer[4096];
    // Drains the pipe before waiting: a child printing more than the pipe holds would block, and
    // waitpid() with it. A read interrupted by a signal is retried.
    for (;;) {
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n > 0)
            run.out.append(buffer, size_t(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    close(pipeFds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.wallNs = nanoseconds(Clock::now() - t0);
    // Death by a signal becomes 128 plus its number, so SIGKILL (9) gives 137 and cannot pass for
    // success.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);

    std::istringstream lines(run.out);
    std::string name;
    double value = 0;
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        // Keeps lines that begin with a word and a number, such as "create_ns 1500"; a repeated
        // name keeps its last value.
        if (fields >> name >> value)
            run.values[name] = value;
    }
    // The launcher's figures leave out its own start.
    if (run.values.count("launch_wall_ns"))
        run.wallNs = run.values["launch_wall_ns"];
    run.maxRssKiB = run.values.count("launch_maxrss_kib") ? run.values["launch_maxrss_kib"] : 0;
    return run;
}

Samples runSides(benchmark::State& state, const std::vector<Side>& sides)
{
    Samples samples;
    std::vector<int> runs(sides.size(), 0);
    size_t first = 0;
    for (auto _ : state) {
        for (size_t k = 0; k < sides.size(); ++k) {
            // With three sides the orders are 0 1 2, then 1 2 0, then 2 0 1. The remainder needs
            // at least one side.
            const size_t at = (first + k) % sides.size();
            const Side& side = sides[at];
            // "{flip}" becomes 43 and 44 by turns, so that every "set" changes the value.
            std::vector<std::string> argv = side.argv;
            for (std::string& a : argv) {
                if (a == "{flip}")
                    a = runs[at] % 2 ? "44" : "43";
            }
            ++runs[at];
            const ProcessRun run = runProcess(argv);
            if (run.exitCode != 0) {
                state.SkipWithError((side.label + " failed: " + side.argv[0]).c_str());
                // With empty samples, later reportSamples() calls find no keys and add no rows.
                return {};
            }
            samples[side.label + "/wall_ns"].push_back(run.wallNs);
            samples[side.label + "/maxrss_kib"].push_back(run.maxRssKiB);
            for (const auto& v : run.values)
                samples[side.label + "/" + v.first].push_back(v.second);
        }
        first = (first + 1) % sides.size();
    }
    return samples;
}

void reportSamples(const Samples& samples, const std::string& name, const std::string& a,
                   const std::string& b, double goal, Unit unit)
{
    const auto ia = samples.find(a), ib = samples.find(b);
    if (ia == samples.end() || ib == samples.end() || ia->second.size() != ib->second.size())
        return;
    // Pairs by index: {10, 30} against {10, 20} gives ratios 1 and 1.5, median 1.25, where
    // dividing the medians would give 20 / 15 = 1.33.
    std::vector<double> ratios;
    for (size_t i = 0; i < ia->second.size(); ++i)
        ratios.push_back(ia->second[i] / ib->second[i]);
    report({name, median(ia->second), median(ib->second), median(ratios), goal, unit});
}

int processRuns()
{
    const int n = qEnvironmentVariableIntValue("RV_BENCH_PROCESS_RUNS");
    return n > 0 ? n : 11;
}

QString storeFile(const QString& dir)
{
    return dir + QStringLiteral("/Corvanta/Corvanta-Folivane.conf");
}

QString copyStore(const QString& home, const QString& name)
{
    const QString dir = home + QLatin1Char('/') + name;
    QDir().mkpath(QFileInfo(storeFile(dir)).path());
    // QFile::copy() does not overwrite, so an earlier copy has to go first.
    QFile::remove(storeFile(dir));
    QFile::copy(storeFile(home + QStringLiteral("/config")), storeFile(dir));
    return dir;
}

std::string programDir()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    // readlink() writes no terminating null, so the length it returns bounds the string.
    std::string p(path, size_t(n));
    return p.substr(0, p.rfind('/'));
}
} // namespace bench
