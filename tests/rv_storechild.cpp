// The other process of the store tests: a program that keeps saving.
//
//   rv_storechild crash STORE_DIR
//       replaces all five groups over and over, alternating the defaults and
//       RvStore::changed(), until it is killed; prints "ready" first.
//   rv_storechild instance STORE_DIR NAME ROUNDS
//       one of two instances saving at the same time: instance "page" changes
//       the page margins, instance "ui" the interface folders, both the grid
//       step (the shared key). A moment after each round it checks that what
//       it saved is still in the store; exits 1 if not.
//   rv_storechild one STORE_DIR KEY VALUE
//       sets one key through its group's setter and exits (many run at once).
//   rv_storechild burst STORE_DIR N
//       sets general/grid/dx to 1, 2, ... N, each a save of its own; prints
//       "burst_ms T", the time from before the first save to after the last.
//   rv_storechild read-peak STORE_DIR
//   rv_storechild raw-read-peak STORE_DIR
//       reads the store through the manager, or every key of the settings
//       root with one plain QSettings; prints "before_kib B after_kib A", the
//       process's peak resident memory before and after the read.
//   rv_storechild save STORE_DIR COPY
//       one save of general/grid/dx = 22 with the fault injector (tests/faultfs)
//       armed, when it is preloaded; copies the store as that save left it to
//       COPY, then saves again unharmed. Prints "status S count N status2 S2".
#include "storetools.h"

#include <KsDocument.h>
#include <KsSettingsManager.h>
#include <KsSettingsSnapshot.h>

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QSettings>
#include <QThread>
#include <QTextStream>

#include <cstdio>
#include <dlfcn.h>

namespace {
const QString kShared = QStringLiteral("general/grid/dx");
const QStringList kPageKeys = {QStringLiteral("page/margin/left"), QStringLiteral("page/margin/right"),
                               QStringLiteral("page/margin/body_top"),
                               QStringLiteral("page/margin/body_bottom")};
const QStringList kUiKeys = {QStringLiteral("ui/last_file_dir"), QStringLiteral("ui/last_image_dir"),
                             QStringLiteral("ui/last_export_pdf_dir")};

int fail(const QString& message)
{
    QTextStream(stderr) << message << '\n';
    return 1;
}

QVariantMap ownValues(bool page, int round)
{
    QVariantMap values;
    for (int k = 0; k < (page ? kPageKeys.size() : kUiKeys.size()); ++k) {
        if (page)
            values.insert(kPageKeys.at(k), double(100 + round * 10 + k));
        else
            values.insert(kUiKeys.at(k), QStringLiteral("/ui/%1/%2").arg(round).arg(k));
    }
    return values;
}

int runCrash()
{
    KsSettingsManager& m = KsSettingsManager::i();
    const RvStore::GroupSet sets[] = {RvStore::defaults(), RvStore::changed()};
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    for (unsigned round = 0;; ++round)
        RvStore::replaceAll(m, sets[round % 2]);
}

int runInstance(const QString& name, int rounds)
{
    const bool page = name == QLatin1String("page");
    KsSettingsManager& m = KsSettingsManager::i();
    const QString file = QSettings(QStringLiteral("Corvanta"), QStringLiteral("Corvanta-Folivane")).fileName();
    for (int round = 0; round < rounds; ++round) {
        const QVariantMap own = ownValues(page, round);
        QVariantMap saved;
        if (page) {
            const KsPageSettings next = RvStore::patched(m.getPageSettings(), own);
            saved = KsSettingsSnapshot::take(next);
            m.setPageSettings(next);
        } else {
            const KsUiSettings next = RvStore::patched(m.getUiSettings(), own);
            saved = KsSettingsSnapshot::take(next);
            m.setUiSettings(next);
        }
        const int dx = 10 + 2 * round + (page ? 0 : 1);
        m.setGeneralSettings(RvStore::patched(m.getGeneralSettings(), {{kShared, dx}}));
        if (m.getLastWriteStatus() != QSettings::NoError)
            return fail(QStringLiteral("%1: write failed in round %2").arg(name).arg(round));

        // Let the other instance save in between, then look for what it lost.
        QThread::usleep(QRandomGenerator::global()->bounded(500, 3000));
        QSettings::Status status = QSettings::NoError;
        const auto stored = RvStore::readCopy(file, &status);
        if (status != QSettings::NoError)
            return fail(QStringLiteral("%1: store does not parse in round %2").arg(name).arg(round));
        for (auto it = own.cbegin(); it != own.cend(); ++it) {
            const QVariant expected = saved.value(it.key());
            if (!RvStore::matches(expected, it.value()))
                return fail(QStringLiteral("%1: the group refuses %2").arg(name, it.key()));
            if (!RvStore::matches(stored.value(it.key()), expected))
                return fail(QStringLiteral("%1: lost %2 = %3 in round %4 (store has %5)")
                                .arg(name, it.key(), expected.toString())
                                .arg(round)
                                .arg(stored.value(it.key()).toString()));
        }
    }
    KsSettingsManager::destroyInstance();
    return 0;
}
int runOne(const QString& key, const QString& value)
{
    KsSettingsManager& m = KsSettingsManager::i();
    RvStore::setOne(m, key, value);
    if (m.getLastWriteStatus() != QSettings::NoError)
        return fail(QStringLiteral("%1: write failed").arg(key));
    KsSettingsManager::destroyInstance();
    return 0;
}

int runBurst(int saves)
{
    KsSettingsManager& m = KsSettingsManager::i();
    QElapsedTimer timer;
    timer.start();
    for (int dx = 1; dx <= saves; ++dx)
        RvStore::setOne(m, kShared, dx);
    std::printf("burst_ms %lld\n", timer.elapsed());
    std::fflush(stdout);
    KsSettingsManager::destroyInstance();
    return 0;
}

// The peak resident memory of this process image (VmHWM): unlike
// getrusage()'s, it does not start at the peak of the process that started it.
long peakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

int runReadPeak(bool raw)
{
    const long before = peakKiB();
    int keys = 0;
    if (raw) {
        QSettings s(QStringLiteral("Corvanta"), QStringLiteral("Corvanta-Folivane"));
        s.beginGroup(QStringLiteral("version_%1/settings").arg(KsDocument::getCurrentVersion().getMajor()));
        QVariantHash values;
        for (const QString& key : s.allKeys())
            values.insert(key, s.value(key));
        keys = values.size();
    } else {
        keys = KsSettingsSnapshot::take(KsSettingsManager::i().getGeneralSettings()).size();
        if (KsSettingsManager::i().getLastReadStatus() != QSettings::NoError)
            return fail(QStringLiteral("the store did not read clean"));
    }
    std::printf("before_kib %ld after_kib %ld keys %d\n", before, peakKiB(), keys);
    return 0;
}

template <typename F>
F injector(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

int runSave(const QString& copy)
{
    const auto arm = injector<void (*)()>("rv_faultfs_arm");
    const auto disarm = injector<void (*)()>("rv_faultfs_disarm");
    const auto count = injector<long (*)()>("rv_faultfs_count");
    KsSettingsManager& m = KsSettingsManager::i();
    const QString file = QSettings(QStringLiteral("Corvanta"), QStringLiteral("Corvanta-Folivane")).fileName();
    if (arm)
        arm();
    m.setGeneralSettings(RvStore::patched(m.getGeneralSettings(), {{kShared, 22}}));
    const int status = int(m.getLastWriteStatus());
    const long operations = count ? count() : 0;
    if (disarm)
        disarm();
    QFile::remove(copy);
    if (QFile::exists(file) && !QFile::copy(file, copy))
        return fail(QStringLiteral("cannot copy the store"));
    m.setPageSettings(m.getPageSettings());
    std::printf("status %d count %ld status2 %d\n", status, operations, int(m.getLastWriteStatus()));
    KsSettingsManager::destroyInstance();
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The store is all this program is about.
    KsSettingsManager::setSpellCheckLoading(KsSettingsManager::OnDemandLoading);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return fail(QStringLiteral("usage: rv_storechild crash|instance STORE_DIR [NAME ROUNDS]"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, args.at(2));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, args.at(2));
    if (args.at(1) == QLatin1String("crash"))
        return runCrash();
    if (args.at(1) == QLatin1String("one") && args.size() == 5)
        return runOne(args.at(3), args.at(4));
    if (args.at(1) == QLatin1String("burst") && args.size() == 4)
        return runBurst(args.at(3).toInt());
    if (args.at(1) == QLatin1String("read-peak") || args.at(1) == QLatin1String("raw-read-peak"))
        return runReadPeak(args.at(1) == QLatin1String("raw-read-peak"));
    if (args.at(1) == QLatin1String("save") && args.size() == 4)
        return runSave(args.at(3));
    if (args.at(1) == QLatin1String("instance") && args.size() == 5)
        return runInstance(args.at(3), args.at(4).toInt());
    return fail(QStringLiteral("unknown mode"));
}
