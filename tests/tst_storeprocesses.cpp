/*
 * Runs a separate child program on the store the test process uses, then judges the outcome by the
 * store file or by the figures the child prints. One test kills the child again and again while it
 * saves and checks both what is left and the next save. Another lets two children save side by
 * side and looks for the last change of each. The third compares how much memory two ways of
 * reading one large store need. Between these steps the tests destroy the manager's instance, so
 * that the next i() starts afresh from the file.
 */
#include "storetools.h"
#include "testsupport.h"

#include <KsSettingsManager.h>
#include <KsSettingsSnapshot.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>

#include <algorithm>

// The store shared with other processes: a writer killed at random moments,
// and two instances saving at the same time.
class tst_storeprocesses : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void killedWriterLeavesStoreIntact();
    void twoInstancesKeepEachOthersChanges();
    void readPeakAsPlainQSettings();

private:
    QString storeDir() const;
};

namespace {
// Unset, not a number, zero and negative all give the fallback, so the loops run at least once and
// the last round's number, rounds - 1, cannot fall below 0.
int envInt(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}
} // namespace

QString tst_storeprocesses::storeDir() const
{
    // The children get this folder as an argument while the test looks at RvTest::storeFile(), so
    // both must lead to the same store.
    return RvTest::homeDir() + QStringLiteral("/config");
}

void tst_storeprocesses::init()
{
    RvTest::clearStore();
}

void tst_storeprocesses::cleanup()
{
    // A failed check returns from a test at once and can leave the instance alive. It goes before
    // the files do, so that no manager outlives the store it has read.
    KsSettingsManager::destroyInstance();
    RvTest::clearStore();
}

void tst_storeprocesses::killedWriterLeavesStoreIntact()
{
    const int kills = envInt("RV_STORE_KILLS", 200);
    const RvStore::GroupSet first = RvStore::defaults();
    const QVariantMap a = RvStore::snapshot(first);
    const QVariantMap b = RvStore::snapshot(RvStore::changed());
    // Counts the keys whose values tell the two sets apart. More than half must differ, for
    // example 21 of 40, or finding one of the two values after a kill would say little.
    int differing = 0;
    for (auto it = a.cbegin(); it != a.cend(); ++it)
        differing += RvStore::matches(b.value(it.key()), it.value()) ? 0 : 1;
    QVERIFY2(differing > a.size() / 2, "the two value sets hardly differ");

    RvStore::replaceAll(KsSettingsManager::i(), first);
    KsSettingsManager::destroyInstance();

    int intact = 0;
    int locksLeft = 0;
    int emptyLocks = 0;
    qint64 longestSave = 0;
    QElapsedTimer total;
    total.start();
    for (int kill = 0; kill < kills; ++kill) {
        QProcess child;
        child.start(QStringLiteral(RV_STORE_CHILD), {QStringLiteral("crash"), storeDir()});
        QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
        // The child's first output is where the random delay starts. Without this wait the kill
        // could hit a program that is still loading.
        QVERIFY2(child.waitForReadyRead(10000), "the writer did not start");
        // Its first saves need a few milliseconds; kill it anywhere in them.
        QThread::usleep(QRandomGenerator::global()->bounded(1000, 40000));
        child.kill(); // SIGKILL
        QVERIFY(child.waitForFinished(5000));
        // Shows that the signal ended the child. One that ended by itself before the kill would
        // report NormalExit, and the round would have tested nothing.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        const QFileInfo lock(RvTest::storeFile() + QStringLiteral(".lock"));
        locksLeft += lock.exists() ? 1 : 0;
        emptyLocks += lock.exists() && lock.size() == 0 ? 1 : 0; // a plain QSettings waits 30 s
        QSettings::Status status = QSettings::NoError;
        const QHash<QString, QVariant> stored = RvStore::readCopy(RvTest::storeFile(), &status);
        QCOMPARE(status, QSettings::NoError);
        // Each key is judged by itself: a store with some values from a and others from b passes,
        // a value that matches neither set fails.
        for (auto it = a.cbegin(); it != a.cend(); ++it) {
            const QVariant value = stored.value(it.key());
            QVERIFY2(RvStore::matches(value, it.value()) || RvStore::matches(value, b.value(it.key())),
                     qPrintable(QStringLiteral("kill %1: %2 = %3").arg(kill).arg(it.key(), value.toString())));
        }

        // The next writer: no wait for a lock the killed one may have left.
        KsSettingsManager& m = KsSettingsManager::i();
        QCOMPARE(m.getLastReadStatus(), QSettings::NoError);
        QElapsedTimer save;
        save.start();
        m.setGeneralSettings(first.general);
        longestSave = qMax(longestSave, save.elapsed());
        QCOMPARE(m.getLastWriteStatus(), QSettings::NoError);
        KsSettingsManager::destroyInstance();
        // The timer is still running, so the limit of 1000 ms covers destroyInstance() as well,
        // while longestSave was taken right after the setter.
        QVERIFY2(save.elapsed() <= 1000, qPrintable(QStringLiteral("save took %1 ms").arg(save.elapsed())));
        // A failed check leaves the function before this line, so intact equals kills whenever the
        // summary is printed.
        ++intact;
    }
    qInfo("store intact after %d of %d kills; longest save after a kill %lld ms; "
          "lock files left by %d kills, %d of them empty; %lld ms in all",
          intact, kills, longestSave, locksLeft, emptyLocks, total.elapsed());
}

void tst_storeprocesses::twoInstancesKeepEachOthersChanges()
{
    const int rounds = envInt("RV_STORE_ROUNDS", 150);
    KsSettingsManager::i();
    KsSettingsManager::destroyInstance(); // a full store to start from

    QProcess page;
    QProcess ui;
    page.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ui.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString n = QString::number(rounds);
    page.start(QStringLiteral(RV_STORE_CHILD), {QStringLiteral("instance"), storeDir(), QStringLiteral("page"), n});
    ui.start(QStringLiteral(RV_STORE_CHILD), {QStringLiteral("instance"), storeDir(), QStringLiteral("ui"), n});
    // Both children are started before the first wait. Waiting for one before starting the other
    // would keep their saves from overlapping.
    QVERIFY(page.waitForFinished(240000));
    QVERIFY(ui.waitForFinished(240000));
    // An exit code means something only after a normal exit, so the status is checked first.
    QCOMPARE(page.exitStatus(), QProcess::NormalExit);
    QCOMPARE(ui.exitStatus(), QProcess::NormalExit);
    QCOMPARE(page.exitCode(), 0); // each checked every round that its changes survived
    QCOMPARE(ui.exitCode(), 0);

    QSettings::Status status = QSettings::NoError;
    const QHash<QString, QVariant> stored = RvStore::readCopy(RvTest::storeFile(), &status);
    QCOMPARE(status, QSettings::NoError);
    // With the default of 150 rounds last is 149: the left margin must be 1590, the folder
    // /ui/149/0, and dx 308 or 309.
    const int last = rounds - 1;
    QCOMPARE(stored.value(QStringLiteral("page/margin/left")).toDouble(), 100.0 + last * 10);
    QCOMPARE(stored.value(QStringLiteral("ui/last_file_dir")).toString(), QStringLiteral("/ui/%1/0").arg(last));
    // The shared key holds the value of whichever saved it last.
    const int dx = stored.value(QStringLiteral("general/grid/dx")).toInt();
    // A value from an earlier round fails: round 148 would have left 306 or 307.
    QVERIFY2(dx == 10 + 2 * last || dx == 11 + 2 * last, qPrintable(QString::number(dx)));
}


namespace {
// What the child program's read raised its peak resident memory by, in KiB.
long readPeakRise(const QString& mode, const QString& dir)
{
    // Each measurement gets a process of its own, because a process's peak never falls: a second
    // read in the same one could show no rise at all.
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(RV_STORE_CHILD), {mode, dir});
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        return -1;
    // simplified() turns line breaks into single blanks, so "before_kib 5000 after_kib 42000"
    // splits into four fields and gives a rise of 37000.
    const QList<QByteArray> fields = child.readAllStandardOutput().simplified().split(' ');
    if (fields.size() < 4 || fields.at(0) != "before_kib" || fields.at(2) != "after_kib")
        return -1;
    return fields.at(3).toLong() - fields.at(1).toLong();
}
} // namespace

// A read of a store full of other versions' keys holds no copy of its text
// beside QSettings' own: its peak is plain QSettings' reading the same file.
void tst_storeprocesses::readPeakAsPlainQSettings()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    QSKIP("the sanitizers' allocators keep freed memory for a while");
#endif
    RvStore::replaceAll(KsSettingsManager::i(), RvStore::changed());
    KsSettingsManager::destroyInstance();
    // 300,000 keys of older versions, some 15 MiB of text.
    QByteArray text = RvStore::readAll(RvTest::storeFile());
    // The sections are numbered 1000 to 3999, so none of them is the current version's. The
    // backslashes in the key names are how an INI file stores the '/' of a QSettings key.
    for (int g = 0; g < 3000; ++g) {
        text += "\n[version_" + QByteArray::number(1000 + g) + "]\n";
        for (int k = 0; k < 100; ++k)
            text += "settings\\foreign\\key_" + QByteArray::number(k) + "=value " + QByteArray::number(k)
                    + " of an older release\n";
    }
    RvStore::writeFile(RvTest::storeFile(), text);
    const long textKiB = text.size() / 1024;
    text.clear();
    // Each side twice, the least rise of each counts.
    long library = -1, raw = -1;
    for (int round = 0; round < 2; ++round) {
        const long l = readPeakRise(QStringLiteral("read-peak"), storeDir());
        const long r = readPeakRise(QStringLiteral("raw-read-peak"), storeDir());
        // readPeakRise() returns -1 for a child that failed or printed something else. This must
        // stop the test here, as below a negative value means that no round has been counted yet.
        QVERIFY(l >= 0 && r >= 0);
        library = library < 0 ? l : std::min(library, l);
        raw = raw < 0 ? r : std::min(raw, r);
    }
    qInfo("the read's peak rise: library %ld KiB, plain QSettings %ld KiB (the text: %ld KiB)", library, raw,
          textKiB);
    // Makes sure that the yardstick is real: if the plain read had not loaded the large store, the
    // limit below would compare two reads of next to nothing.
    QVERIFY2(raw > textKiB, "plain QSettings read less than the text");
    // A tenth more than the plain read plus 1 MiB is allowed: for raw = 60000 the limit is 66000 +
    // 1024 = 67024 KiB.
    QVERIFY2(library <= raw * 11 / 10 + 1024,
             qPrintable(QStringLiteral("library %1 KiB, plain QSettings %2 KiB").arg(library).arg(raw)));
}

RV_TEST_MAIN(tst_storeprocesses)
#include "tst_storeprocesses.moc"
