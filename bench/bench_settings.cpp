// Measures the library against the raw limits it sits on, in one process:
// writing the store when a group is replaced, and the plain arithmetic of the
// editing hot paths. Start-up, shutdown, the loading modes and the
// command-line tool run in fresh processes (bench_processes.cpp,
// bench_loading.cpp).
//
// Each pair runs in one benchmark, library and limit alternating in every
// iteration (and swapping which goes first), so that noise hits both alike.

#include "bench_common.h"

#include <CvGeometry.h>
#include <KsDocument.h>
#include <KsGrid.h>
#include <KsScreenDpi.h>
#include <KsSettingsManager.h>
#include <KsZevImage.h>

#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {
void registerProcessBenchmarks(const QString& home);
void registerLoadingBenchmarks(const QString& home);
} // namespace bench

namespace {
using bench::Clock;
using bench::nanoseconds;

QSettings rawStore()
{
    return QSettings(QStringLiteral("Corvanta"), QStringLiteral("Corvanta-Folivane"));
}

QString settingsRoot()
{
    return QStringLiteral("version_%1/settings").arg(KsDocument::getCurrentVersion().getMajor());
}

// A store as a user has it after a while: every group changed once.
void populateStore()
{
    KsSettingsManager& m = KsSettingsManager::i();
    KsGeneralSettings general = m.getGeneralSettings();
    general.setGrid(KsGrid(true, 20, 25, true));
    m.setGeneralSettings(general);
    KsUiSettings ui = m.getUiSettings();
    for (int i = 0; i < 10; ++i)
        ui.addRecentFile(QStringLiteral("/home/user/reports/report-%1.rep").arg(i));
    ui.setLayout(QByteArray(600, 'x'));
    m.setUiSettings(ui);
    KsI18nSettings i18n = m.getI18nSettings();
    i18n.setSpellLanguage(CvLanguage(CvLanguage::German));
    m.setI18nSettings(i18n);
    KsSettingsManager::destroyInstance();
}

void addForeignGroups(int groups)
{
    QSettings s = rawStore();
    for (int g = 0; g < groups; ++g) {
        for (int k = 0; k < 100; ++k)
            s.setValue(QStringLiteral("version_%1/settings/foreign/key_%2").arg(1000 + g).arg(k),
                       QStringLiteral("value %1 of an older release").arg(k));
    }
}

void removeForeignGroups()
{
    QSettings s = rawStore();
    for (const QString& g : s.childGroups()) {
        if (g != QStringLiteral("version_%1").arg(KsDocument::getCurrentVersion().getMajor()))
            s.remove(g);
    }
}

// One changed key per save on both sides: the library's interface group with
// its start-maximised switch flipped, against plain QSettings writing that one
// key into a copy of the same store and syncing. The raw side keeps one
// QSettings open, the cheapest plain QSettings can do: a new object per save
// would parse a large store anew each time (QSettings caches only small files).
// The copy is a file of its own: writing the library's file would make every
// library save one after another writer's, which a single instance never sees.
void saving(benchmark::State& state)
{
    const int foreignGroups = int(state.range(0));
    KsSettingsManager::destroyInstance();
    removeForeignGroups();
    addForeignGroups(foreignGroups);
    KsSettingsManager& m = KsSettingsManager::i();
    const QString rawApplication = QStringLiteral("Corvanta-Folivane-raw-%1").arg(foreignGroups);
    {
        const QString libraryFile = rawStore().fileName();
        const QString rawFile = QSettings(QStringLiteral("Corvanta"), rawApplication).fileName();
        QFile::remove(rawFile);
        QFile::copy(libraryFile, rawFile);
    }
    const QString key = settingsRoot() + QStringLiteral("/ui/start_maximized");
    QSettings raw(QStringLiteral("Corvanta"), rawApplication);
    bool rawFlip = raw.value(key).toBool();

    // The same setter handed the group it has just saved, which writes
    // nothing, beside the same raw save.
    bench::PairedTimes times;
    bench::PairedTimes unchanged;
    bench::PairedTimes unchangedBySave;
    bool libraryFirst = true;
    for (auto _ : state) {
        double ns[3] = {0, 0, 0}; // library, raw, library with nothing to write
        for (int pass = 0; pass < 2; ++pass) {
            if ((pass == 0) == libraryFirst) {
                KsUiSettings ui = m.getUiSettings();
                ui.setStartMaximized(!ui.startMaximized());
                const auto t0 = Clock::now();
                m.setUiSettings(ui);
                ns[0] = nanoseconds(Clock::now() - t0);
                const auto t1 = Clock::now();
                m.setUiSettings(ui);
                ns[2] = nanoseconds(Clock::now() - t1);
            } else {
                rawFlip = !rawFlip;
                const auto t0 = Clock::now();
                raw.setValue(key, rawFlip);
                raw.sync();
                ns[1] = nanoseconds(Clock::now() - t0);
            }
        }
        times.add(ns[0], ns[1]);
        unchanged.add(ns[2], ns[1]);
        unchangedBySave.add(ns[2], ns[0]);
        libraryFirst = !libraryFirst;
    }
    const std::string what = foreignGroups == 0
        ? std::string("saving: setUiSettings, one changed key")
        : "saving: setUiSettings, one changed key, " + std::to_string(foreignGroups * 100) + " foreign keys";
    // One key: within a quarter of plain QSettings, every check kept; among
    // many foreign keys the library's own reading of them must stay cheap.
    times.report(state, what, foreignGroups == 0 ? 1.25 : 1.15);
    if (foreignGroups == 0) {
        unchanged.report(state, "saving: setUiSettings, nothing changed (against one raw save)", 0.10);
        unchangedBySave.report(state, "saving: setUiSettings, nothing changed (against the library's save)", 0.10);
    }
    KsSettingsManager::destroyInstance();
    removeForeignGroups();
}

// The hot paths: many calls on varied input, against the same arithmetic
// inline. Each side is a plain loop with its body inlined (no call through a
// function object on either side); inputs come from memory filled at run time
// and every result goes through DoNotOptimize, so neither side can be folded.
constexpr int kBatch = 4096;

struct HotInput {
    std::vector<QPoint> points;
    std::vector<QPointF> pointsF;
    std::vector<QRect> rects;
    std::vector<QSize> sizes;
    HotInput()
    {
        for (int i = 0; i < kBatch; ++i) {
            const int x = (i * 7919) % 4000 - 200, y = (i * 104729) % 3000 - 100;
            points.emplace_back(x, y);
            pointsF.emplace_back(x * 1.37, y * 0.73);
            rects.emplace_back(x, y, 10 + i % 300, 10 + i % 200);
            sizes.emplace_back(10 + i % 500, 5 + i % 700);
        }
    }
};

int rawGrid(int v, int d)
{
    return d * ((v + d / 2) / d);
}

int rawSnap(int lower, int upper, int value, int extent, int d)
{
    return std::max(lower, std::min(upper - extent, rawGrid(value, d)));
}

double rawSnapF(double lower, double upper, double value, double extent, int d)
{
    const double s = d * std::trunc((value + d / 2) / double(d));
    const double limit = upper - extent;
    const double t = limit < s ? limit : s;
    return lower < t ? t : lower;
}

template <typename Library, typename Raw>
void hotPair(benchmark::State& state, const std::string& name, Library library, Raw raw)
{
    bench::PairedTimes times;
    bool libraryFirst = true;
    for (auto _ : state) {
        double ns[2] = {0, 0}; // library, raw
        for (int pass = 0; pass < 2; ++pass) {
            const bool lib = (pass == 0) == libraryFirst;
            const auto t0 = Clock::now();
            if (lib) {
                for (int i = 0; i < kBatch; ++i)
                    library(i);
            } else {
                for (int i = 0; i < kBatch; ++i)
                    raw(i);
            }
            ns[lib ? 0 : 1] = nanoseconds(Clock::now() - t0) / kBatch;
            benchmark::ClobberMemory();
        }
        times.add(ns[0], ns[1]);
        libraryFirst = !libraryFirst;
    }
    times.report(state, "hot: " + name, 2.0);
}

template <typename Library, typename Raw>
void registerHot(const std::string& name, Library library, Raw raw)
{
    benchmark::RegisterBenchmark(("hot/" + name).c_str(),
                                 [=](benchmark::State& state) { hotPair(state, name, library, raw); });
}

void hotPaths()
{
    static const HotInput in;
    const HotInput* const input = &in;
    // Resolutions and spacing are run-time values in the application (they come
    // from the store); keep the compiler from treating them as the constants
    // they happen to be here, on both sides.
    double userDpi = 96;
    int spacing = 40;
    benchmark::DoNotOptimize(userDpi);
    benchmark::DoNotOptimize(spacing);
    KsScreenDpi dpi(KsScreenDpi::User);
    dpi.setUserDpi(QSizeF(userDpi, userDpi));
    const double sw = dpi.getDpiWidth(), sh = dpi.getDpiHeight();
    const KsGrid grid(true, spacing, spacing, false);
    const int d = grid.getDx();
    const KsZevImage image(150, 85.0);
    int imageDpi = 150;
    benchmark::DoNotOptimize(imageDpi);
    const QRect bounds(0, 0, 4000, 3000);

    registerHot(
        "unit2Pixel(QPoint)",
        [=](int i) { benchmark::DoNotOptimize(dpi.unit2Pixel(input->points[i])); },
        [=](int i) {
            const double fw = sw / KsDocument::getDocumentDpi(), fh = sh / KsDocument::getDocumentDpi();
            const QPoint& p = input->points[i];
            benchmark::DoNotOptimize(QPointF(p.x() * fw, p.y() * fh));
        });
    registerHot(
        "unit2Pixel(QRect)",
        [=](int i) { benchmark::DoNotOptimize(dpi.unit2Pixel(input->rects[i])); },
        [=](int i) {
            const double fw = sw / KsDocument::getDocumentDpi(), fh = sh / KsDocument::getDocumentDpi();
            const QRect& r = input->rects[i];
            benchmark::DoNotOptimize(QRectF(r.left() * fw, r.top() * fh, (r.right() - r.left() + 1) * fw,
                                            (r.bottom() - r.top() + 1) * fh));
        });
    registerHot(
        "pixel2Unit(QPointF)",
        [=](int i) { benchmark::DoNotOptimize(dpi.pixel2Unit(input->pointsF[i])); },
        [=](int i) {
            const double fw = sw / KsDocument::getDocumentDpi(), fh = sh / KsDocument::getDocumentDpi();
            const QPointF& p = input->pointsF[i];
            benchmark::DoNotOptimize(QPointF(p.x() / fw, p.y() / fh));
        });
    registerHot(
        "snapX(int)",
        [=](int i) { benchmark::DoNotOptimize(grid.snapX(0, 4000, input->points[i].x(), 100)); },
        [=](int i) { benchmark::DoNotOptimize(rawSnap(0, 4000, input->points[i].x(), 100, d)); });
    registerHot(
        "snapY(int)",
        [=](int i) { benchmark::DoNotOptimize(grid.snapY(0, 3000, input->points[i].y(), 100)); },
        [=](int i) { benchmark::DoNotOptimize(rawSnap(0, 3000, input->points[i].y(), 100, d)); });
    registerHot(
        "snapX(double)",
        [=](int i) { benchmark::DoNotOptimize(grid.snapX(0.0, 4000.0, input->pointsF[i].x(), 100.0)); },
        [=](int i) { benchmark::DoNotOptimize(rawSnapF(0.0, 4000.0, input->pointsF[i].x(), 100.0, d)); });
    registerHot(
        "snapY(double)",
        [=](int i) { benchmark::DoNotOptimize(grid.snapY(0.0, 3000.0, input->pointsF[i].y(), 100.0)); },
        [=](int i) { benchmark::DoNotOptimize(rawSnapF(0.0, 3000.0, input->pointsF[i].y(), 100.0, d)); });
    registerHot(
        "align(QSize)",
        [=](int i) { benchmark::DoNotOptimize(grid.align(input->sizes[i])); },
        [=](int i) {
            const QSize& s = input->sizes[i];
            const int w = std::max(d, d * qRound(s.width() / double(d)));
            const int h = std::max(d, d * qRound(s.height() / double(d)));
            benchmark::DoNotOptimize(QSize(w, h));
        });
    registerHot(
        "align(QRect, QRect)",
        [=](int i) { benchmark::DoNotOptimize(grid.align(bounds, input->rects[i])); },
        [=](int i) {
            const QRect& r = input->rects[i];
            const int w = r.right() - r.left() + 1, h = r.bottom() - r.top() + 1;
            const int left = rawSnap(bounds.left(), bounds.right() + 1, r.left(), w, d);
            const int top = rawSnap(bounds.top(), bounds.bottom() + 1, r.top(), h, d);
            benchmark::DoNotOptimize(QRect(left, top, w, h));
        });
    registerHot(
        "snap(QPoint, ratio, QPoint, QPoint)",
        [=](int i) {
            const QPoint& p = input->points[i];
            benchmark::DoNotOptimize(grid.snap(p, 0.75, QPoint(0, 0), p + QPoint(7, -5)));
        },
        [=](int i) {
            const QPoint& p = input->points[i];
            const QPoint b = p + QPoint(7, -5);
            const double k = 1.0 / 0.75;
            const QRectF range = QRectF(QPointF(0, 0), QSizeF(p.x(), p.y())).normalized();
            const QLineF path = CvGeometry().clipLine(QPointF(p), k, range);
            const QPointF n = CvGeometry().nearestPointToPointSegment(QPointF(b), path);
            const QRectF cell = QRectF(d * (int(n.x()) / d), d * (int(n.y()) / d), d, d).intersected(range);
            const QLineF piece = CvGeometry().clipLine(n, k, cell);
            const QPointF chosen = QLineF(piece.p2(), n).length() > QLineF(piece.p1(), n).length()
                ? piece.p1()
                : piece.p2();
            benchmark::DoNotOptimize(chosen.toPoint());
        });
    registerHot(
        "doImageDescriptor",
        [=](int i) { benchmark::DoNotOptimize(image.doImageDescriptor(input->sizes[i])); },
        [=](int i) {
            const double scale = imageDpi / KsDocument::getDocumentDpi();
            const QSize& s = input->sizes[i];
            benchmark::DoNotOptimize(qRound(s.width() * scale) + qRound(s.height() * scale) + int(85.0));
        });
}

// Saving with foreign groups of other major versions in the store, and with
// a long recent-file list.
std::vector<std::pair<double, double>>& growthBySize()
{
    static std::vector<std::pair<double, double>> g;
    return g;
}

std::vector<std::pair<double, double>>& growthByRecent()
{
    static std::vector<std::pair<double, double>> g;
    return g;
}

double timeSaves(int saves)
{
    KsSettingsManager& m = KsSettingsManager::i();
    double total = 0;
    for (int i = 0; i < saves; ++i) {
        KsUiSettings ui = m.getUiSettings();
        ui.setStartMaximized(!ui.startMaximized());
        const auto t0 = Clock::now();
        m.setUiSettings(ui);
        total += nanoseconds(Clock::now() - t0);
    }
    return total / saves;
}

void growthStoreSize(benchmark::State& state)
{
    const int groups = int(state.range(0));
    KsSettingsManager::destroyInstance();
    removeForeignGroups();
    addForeignGroups(groups);
    KsSettingsManager::i();
    double ns = 0;
    for (auto _ : state)
        ns = timeSaves(5);
    state.counters["save_ns"] = ns;
    growthBySize().emplace_back(double(groups) * 100.0, ns);
    KsSettingsManager::destroyInstance();
    removeForeignGroups();
}

void growthRecentFiles(benchmark::State& state)
{
    const int files = int(state.range(0));
    KsSettingsManager::destroyInstance();
    {
        QSettings s = rawStore();
        s.beginGroup(settingsRoot());
        QStringList list;
        for (int i = 0; i < files; ++i)
            list.append(QStringLiteral("/home/user/reports/a-rather-long-folder-name/report-%1.rep").arg(i));
        s.setValue(QStringLiteral("ui/recent_file"), list);
        s.setValue(QStringLiteral("ui/nof_max_recent_file"), files);
    }
    KsSettingsManager::i();
    double ns = 0;
    for (auto _ : state)
        ns = timeSaves(5);
    state.counters["save_ns"] = ns;
    growthByRecent().emplace_back(double(files), ns);
    KsSettingsManager::destroyInstance();
}

// The exponent b of time = a * size^b, by least squares on the logarithms,
// from the points at the larger sizes (the smallest are dominated by fixed costs).
double exponent(const std::vector<std::pair<double, double>>& points)
{
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    int n = 0;
    for (size_t i = points.size() > 2 ? points.size() - 3 : 0; i < points.size(); ++i) {
        const double x = std::log(points[i].first), y = std::log(points[i].second);
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
        ++n;
    }
    const double d = n * sxx - sx * sx;
    return d != 0 ? (n * sxy - sx * sy) / d : 0.0;
}

void printGrowth()
{
    auto growth = [](const char* what, const char* unit, const std::vector<std::pair<double, double>>& g) {
        if (g.empty())
            return;
        std::printf("\nsaving against %s:\n", what);
        for (const auto& p : g)
            std::printf("  %10.0f %-14s %10.3f ms\n", p.first, unit, p.second / 1e6);
        std::printf("  growth exponent (fit of the larger sizes): %.2f\n", exponent(g));
    };
    growth("store size", "foreign keys", growthBySize());
    growth("recent-file list length", "recent files", growthByRecent());
}
} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    // A store and configuration of the benchmark's own, never the user's.
    const QByteArray h = QFile::encodeName(home.path());
    qputenv("HOME", h);
    qputenv("XDG_CONFIG_HOME", h + "/config");
    qputenv("XDG_RUNTIME_DIR", h);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path() + QStringLiteral("/config"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path() + QStringLiteral("/config"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, home.path() + QStringLiteral("/etc"));

    populateStore();
    // Fresh processes first: the helpers read the store as populated here.
    bench::registerProcessBenchmarks(home.path());
    bench::registerLoadingBenchmarks(home.path());
    benchmark::RegisterBenchmark("saving", saving)->Arg(0)->Iterations(200)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("saving", saving)->Arg(1000)->Iterations(8)->Unit(benchmark::kMillisecond);
    hotPaths();
    benchmark::RegisterBenchmark("growth/store-size", growthStoreSize)
        ->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("growth/recent-files", growthRecentFiles)
        ->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    KsSettingsManager::destroyInstance();
    benchmark::Shutdown();
    bench::printTable();
    printGrowth();
    return 0;
}
