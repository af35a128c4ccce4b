// What the benchmark programs share: the table of pairs, and running a
// helper program in a fresh process with its wall time and peak memory.

#ifndef BENCH_COMMON_H
#define BENCH_COMMON_H

#include <benchmark/benchmark.h>

#include <QString>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace bench {
using Clock = std::chrono::steady_clock;

inline double nanoseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::nano>(d).count();
}

enum class Unit { Nanoseconds, KiB };

struct PairResult {
    std::string name;
    double library = 0;
    double raw = 0;
    double ratio = 0; // library / raw, or the median of paired ratios for processes
    double goal = 0;  // largest acceptable ratio; 0: reported only
    Unit unit = Unit::Nanoseconds;
};

/*! Adds \a r to the table, replacing an earlier row of the same name: Google
    Benchmark may run a benchmark more than once to find its iteration count,
    and the last run is the one reported. */
void report(const PairResult& r);
const std::vector<PairResult>& results();
void printTable();

double median(std::vector<double> v);

/*! The times of a pair measured side by side in one process, one entry per
    iteration. Reported as medians, with the median of the ratios within an
    iteration as the ratio: a side cut short by another program on the
    machine then spoils one iteration, not the total. */
class PairedTimes
{
public:
    void add(double libraryNs, double rawNs);
    /*! Sets the counters of \a state and adds the row \a name to the table. */
    void report(benchmark::State& state, const std::string& name, double goal) const;

private:
    std::vector<double> m_library;
    std::vector<double> m_raw;
    std::vector<double> m_ratios;
};

/*! What one run of a program left: its wall time from spawning to reaping
    and its peak resident memory (wait4's ru_maxrss), both as the launcher
    measured them, its exit code and every "name value" line it printed on
    standard output. */
struct ProcessRun {
    double wallNs = 0;
    double maxRssKiB = 0;
    int exitCode = -1;
    std::string out;
    std::map<std::string, double> values;
};

/*! Runs argv[0] (a path) with the rest as arguments through
    rivurevo-bench-launch, with the current environment, standard output
    captured, standard error inherited. */
ProcessRun runProcess(const std::vector<std::string>& argv);

/*! One side of a fresh-process comparison. An argument "{flip}" is replaced by
    43 and 44 by turns. */
struct Side {
    std::string label;
    std::vector<std::string> argv;
};

/*! Samples per side and measure, keyed "label/measure": "wall_ns",
    "maxrss_kib" and whatever the program printed. One entry per iteration. */
using Samples = std::map<std::string, std::vector<double>>;

/*! Runs every side once per iteration of \a state, rotating which goes
    first, so that the sides of one iteration are neighbours in time. Skips
    the benchmark with an error when a run fails. */
Samples runSides(benchmark::State& state, const std::vector<Side>& sides);

/*! Reports library "a" against raw "b" from \a samples: medians of each, and
    the median of the ratios of the same iteration. */
void reportSamples(const Samples& samples, const std::string& name, const std::string& a,
                   const std::string& b, double goal, Unit unit = Unit::Nanoseconds);

/*! The folder of the running benchmark program, where its helpers live. */
std::string programDir();

/*! How many times each fresh-process pair runs: RV_BENCH_PROCESS_RUNS, or 11. */
int processRuns();

/*! The path of the store file below a store folder \a dir. */
QString storeFile(const QString& dir);

/*! A store folder \a name of its own below \a home for one pair, holding a
    copy of the populated store (in \a home/config), so that no pair sees what
    another wrote. */
QString copyStore(const QString& home, const QString& name);
} // namespace bench

#endif
