// Measures the library against the raw limits it sits on: parsing the
// dictionaries and reading the store at start-up, writing the store when a
// group is replaced, and the plain arithmetic of the editing hot paths.
//
// Each pair runs in one benchmark, library and limit alternating in every
// iteration (and swapping which goes first), so that noise hits both alike.

#include <CvGeometry.h>
#include <KsDocument.h>
#include <KsGrid.h>
#include <KsScreenDpi.h>
#include <KsSettingsManager.h>
#include <KsZevImage.h>

#include <benchmark/benchmark.h>
#include <hunspell/hunspell.hxx>

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

struct PairResult {
    std::string name;
    double libraryNs = 0;
    double rawNs = 0;
    double goal = 0; // largest acceptable ratio; 0: reported only
};

std::vector<PairResult>& results()
{
    static std::vector<PairResult> r;
    return r;
}

double nanoseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::nano>(d).count();
}

// Runs \a library and \a raw \a batch times each per iteration, alternating;
// \a untimed runs after each batch, outside the measurement.
void runPair(benchmark::State& state, const std::string& name, double goal, int batch,
             const std::function<void(int)>& library, const std::function<void(int)>& raw,
             const std::function<void()>& untimed = {})
{
    double libTotal = 0, rawTotal = 0;
    long calls = 0;
    bool libraryFirst = true;
    for (auto _ : state) {
        for (int pass = 0; pass < 2; ++pass) {
            const bool lib = (pass == 0) == libraryFirst;
            const auto t0 = Clock::now();
            for (int i = 0; i < batch; ++i)
                (lib ? library : raw)(i);
            (lib ? libTotal : rawTotal) += nanoseconds(Clock::now() - t0);
            if (untimed)
                untimed();
        }
        libraryFirst = !libraryFirst;
        calls += batch;
    }
    state.counters["library_ns"] = libTotal / double(calls);
    state.counters["raw_ns"] = rawTotal / double(calls);
    state.counters["ratio"] = libTotal / rawTotal;
    // The last run of a benchmark (Google Benchmark may run it more than once
    // to find the iteration count) is the one reported.
    auto& r = results();
    if (!r.empty() && r.back().name == name)
        r.pop_back();
    r.push_back({name, libTotal / double(calls), rawTotal / double(calls), goal});
}

QString g_storeDir;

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

struct StoreEntry {
    QString key;
    QVariant value;
};

std::vector<StoreEntry> storeEntries()
{
    QSettings s = rawStore();
    s.beginGroup(settingsRoot());
    std::vector<StoreEntry> entries;
    for (const QString& key : s.allKeys())
        entries.push_back({key, s.value(key)});
    return entries;
}

std::vector<std::pair<std::string, std::string>> dictionaryPairs()
{
    std::vector<std::pair<std::string, std::string>> pairs;
    QDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/i18n"));
    for (const QString& aff : dir.entryList({QStringLiteral("dict_*.aff")}, QDir::Files, QDir::Name)) {
        const QString base = dir.filePath(aff.chopped(4));
        if (QFileInfo::exists(base + QStringLiteral(".dic")))
            pairs.emplace_back((base + QStringLiteral(".aff")).toStdString(),
                               (base + QStringLiteral(".dic")).toStdString());
    }
    return pairs;
}

void startUp(benchmark::State& state)
{
    const auto entries = storeEntries();
    const auto dictionaries = dictionaryPairs();
    std::vector<std::unique_ptr<Hunspell>> checkers;
    runPair(state, "start-up: createInstance (" + std::to_string(dictionaries.size()) + " dictionaries)",
            1.05, 1,
            [](int) { KsSettingsManager::createInstance(); },
            [&](int) {
                QSettings s = rawStore();
                s.beginGroup(settingsRoot());
                for (const StoreEntry& e : entries)
                    benchmark::DoNotOptimize(s.value(e.key));
                for (const auto& d : dictionaries)
                    checkers.push_back(std::make_unique<Hunspell>(d.first.c_str(), d.second.c_str()));
                benchmark::DoNotOptimize(checkers.data());
            },
            // The next start needs a fresh manager and fresh checkers; shutting
            // down is not start-up.
            [&] {
                KsSettingsManager::destroyInstance();
                checkers.clear();
            });
}

void saving(benchmark::State& state)
{
    const auto entries = storeEntries();
    KsSettingsManager& m = KsSettingsManager::i();
    runPair(state, "saving: setUiSettings (all five groups)", 1.10, 1,
            [&](int i) {
                KsUiSettings ui = m.getUiSettings();
                ui.setUseBigIcon(i % 2 == 0 ? !ui.useBigIcon() : ui.useBigIcon());
                ui.setStartMaximized(!ui.startMaximized());
                m.setUiSettings(ui);
            },
            [&](int) {
                // A store of its own with the same content: writing the
                // library's file would make every library save one after
                // another writer's, which a single instance never sees.
                static bool flip = false;
                flip = !flip;
                QSettings s(QStringLiteral("Corvanta"), QStringLiteral("Corvanta-Folivane-raw"));
                s.beginGroup(settingsRoot());
                for (const StoreEntry& e : entries)
                    s.setValue(e.key, e.value);
                s.setValue(QStringLiteral("ui/start_maximized"), flip);
            });
}

// The hot paths: many calls on varied input, against the same arithmetic inline.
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

const HotInput& input()
{
    static const HotInput in;
    return in;
}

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

void hotPaths()
{
    KsScreenDpi dpi(KsScreenDpi::User);
    dpi.setUserDpi(QSizeF(96, 96));
    const double sw = dpi.getDpiWidth(), sh = dpi.getDpiHeight();
    const KsGrid grid(true, 40, 40, false);
    // The spacing comes from the store at run time; keep the compiler from
    // treating it as the constant it happens to be here.
    int spacing = grid.getDx();
    benchmark::DoNotOptimize(spacing);
    const int d = spacing;
    const KsZevImage image(150, 85.0);
    const QRect bounds(0, 0, 4000, 3000);

    struct Hot {
        const char* name;
        std::function<void(int)> library;
        std::function<void(int)> raw;
    };
    const std::vector<Hot> hot = {
        {"unit2Pixel(QPoint)",
         [=](int i) { benchmark::DoNotOptimize(dpi.unit2Pixel(input().points[i])); },
         [=](int i) {
             const double fw = sw / KsDocument::getDocumentDpi(), fh = sh / KsDocument::getDocumentDpi();
             const QPoint& p = input().points[i];
             benchmark::DoNotOptimize(QPointF(p.x() * fw, p.y() * fh));
         }},
        {"unit2Pixel(QRect)",
         [=](int i) { benchmark::DoNotOptimize(dpi.unit2Pixel(input().rects[i])); },
         [=](int i) {
             const double fw = sw / KsDocument::getDocumentDpi(), fh = sh / KsDocument::getDocumentDpi();
             const QRect& r = input().rects[i];
             benchmark::DoNotOptimize(QRectF(r.left() * fw, r.top() * fh, (r.right() - r.left() + 1) * fw,
                                             (r.bottom() - r.top() + 1) * fh));
         }},
        {"pixel2Unit(QPointF)",
         [=](int i) { benchmark::DoNotOptimize(dpi.pixel2Unit(input().pointsF[i])); },
         [=](int i) {
             const double fw = sw / KsDocument::getDocumentDpi(), fh = sh / KsDocument::getDocumentDpi();
             const QPointF& p = input().pointsF[i];
             benchmark::DoNotOptimize(QPointF(p.x() / fw, p.y() / fh));
         }},
        {"snapX(int)",
         [=](int i) { benchmark::DoNotOptimize(grid.snapX(0, 4000, input().points[i].x(), 100)); },
         [=](int i) { benchmark::DoNotOptimize(rawSnap(0, 4000, input().points[i].x(), 100, d)); }},
        {"snapY(int)",
         [=](int i) { benchmark::DoNotOptimize(grid.snapY(0, 3000, input().points[i].y(), 100)); },
         [=](int i) { benchmark::DoNotOptimize(rawSnap(0, 3000, input().points[i].y(), 100, d)); }},
        {"snapX(double)",
         [=](int i) { benchmark::DoNotOptimize(grid.snapX(0.0, 4000.0, input().pointsF[i].x(), 100.0)); },
         [=](int i) { benchmark::DoNotOptimize(rawSnapF(0.0, 4000.0, input().pointsF[i].x(), 100.0, d)); }},
        {"snapY(double)",
         [=](int i) { benchmark::DoNotOptimize(grid.snapY(0.0, 3000.0, input().pointsF[i].y(), 100.0)); },
         [=](int i) { benchmark::DoNotOptimize(rawSnapF(0.0, 3000.0, input().pointsF[i].y(), 100.0, d)); }},
        {"align(QSize)",
         [=](int i) { benchmark::DoNotOptimize(grid.align(input().sizes[i])); },
         [=](int i) {
             const QSize& s = input().sizes[i];
             const int w = std::max(d, d * qRound(s.width() / double(d)));
             const int h = std::max(d, d * qRound(s.height() / double(d)));
             benchmark::DoNotOptimize(QSize(w, h));
         }},
        {"align(QRect, QRect)",
         [=](int i) { benchmark::DoNotOptimize(grid.align(bounds, input().rects[i])); },
         [=](int i) {
             const QRect& r = input().rects[i];
             const int w = r.right() - r.left() + 1, h = r.bottom() - r.top() + 1;
             const int left = rawSnap(bounds.left(), bounds.right() + 1, r.left(), w, d);
             const int top = rawSnap(bounds.top(), bounds.bottom() + 1, r.top(), h, d);
             benchmark::DoNotOptimize(QRect(left, top, w, h));
         }},
        {"snap(QPoint, ratio, QPoint, QPoint)",
         [=](int i) {
             const QPoint& p = input().points[i];
             benchmark::DoNotOptimize(grid.snap(p, 0.75, QPoint(0, 0), p + QPoint(7, -5)));
         },
         [=](int i) {
             const QPoint& p = input().points[i];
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
         }},
        {"doImageDescriptor",
         [=](int i) { benchmark::DoNotOptimize(image.doImageDescriptor(input().sizes[i])); },
         [=](int i) {
             const double scale = 150.0 / KsDocument::getDocumentDpi();
             const QSize& s = input().sizes[i];
             benchmark::DoNotOptimize(qRound(s.width() * scale) + qRound(s.height() * scale) + int(85.0));
         }},
    };
    for (const Hot& h : hot) {
        benchmark::RegisterBenchmark((std::string("hot/") + h.name).c_str(),
                                     [h](benchmark::State& state) {
                                         runPair(state, std::string("hot: ") + h.name, 2.0, kBatch,
                                                 h.library, h.raw);
                                     });
    }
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

void printTable()
{
    std::printf("\n%-52s %14s %14s %8s %6s\n", "pair", "library", "raw limit", "ratio", "goal");
    for (const PairResult& r : results()) {
        const double ratio = r.libraryNs / r.rawNs;
        const bool big = r.rawNs > 1e5;
        std::printf("%-52s %11.3f %s %11.3f %s %8.3f %6.2f %s\n", r.name.c_str(),
                    big ? r.libraryNs / 1e6 : r.libraryNs, big ? "ms" : "ns",
                    big ? r.rawNs / 1e6 : r.rawNs, big ? "ms" : "ns", ratio, r.goal,
                    ratio <= r.goal ? "ok" : "MISSED");
    }
    auto growth = [](const char* what, const char* unit, const std::vector<std::pair<double, double>>& g) {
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
    benchmark::RegisterBenchmark("start-up", startUp)->Iterations(6)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("saving", saving)->Iterations(200)->Unit(benchmark::kMillisecond);
    hotPaths();
    benchmark::RegisterBenchmark("growth/store-size", growthStoreSize)
        ->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("growth/recent-files", growthRecentFiles)
        ->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    KsSettingsManager::destroyInstance();
    benchmark::Shutdown();
    printTable();
    return 0;
}
