#include "storetools.h"
#include "testsupport.h"

#include <KsSettingsManager.h>
#include <KsSettingsSnapshot.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>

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

private:
    QString storeDir() const;
};

namespace {
int envInt(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}
} // namespace

QString tst_storeprocesses::storeDir() const
{
    return RvTest::homeDir() + QStringLiteral("/config");
}

void tst_storeprocesses::init()
{
    RvTest::clearStore();
}

void tst_storeprocesses::cleanup()
{
    KsSettingsManager::destroyInstance();
    RvTest::clearStore();
}

void tst_storeprocesses::killedWriterLeavesStoreIntact()
{
    const int kills = envInt("RV_STORE_KILLS", 200);
    const RvStore::GroupSet first = RvStore::defaults();
    const QVariantMap a = RvStore::snapshot(first);
    const QVariantMap b = RvStore::snapshot(RvStore::changed());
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
        QVERIFY2(child.waitForReadyRead(10000), "the writer did not start");
        // Its first saves need a few milliseconds; kill it anywhere in them.
        QThread::usleep(QRandomGenerator::global()->bounded(1000, 40000));
        child.kill(); // SIGKILL
        QVERIFY(child.waitForFinished(5000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        const QFileInfo lock(RvTest::storeFile() + QStringLiteral(".lock"));
        locksLeft += lock.exists() ? 1 : 0;
        emptyLocks += lock.exists() && lock.size() == 0 ? 1 : 0; // a plain QSettings waits 30 s
        QSettings::Status status = QSettings::NoError;
        const QHash<QString, QVariant> stored = RvStore::readCopy(RvTest::storeFile(), &status);
        QCOMPARE(status, QSettings::NoError);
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
        QVERIFY2(save.elapsed() <= 1000, qPrintable(QStringLiteral("save took %1 ms").arg(save.elapsed())));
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
    QVERIFY(page.waitForFinished(240000));
    QVERIFY(ui.waitForFinished(240000));
    QCOMPARE(page.exitStatus(), QProcess::NormalExit);
    QCOMPARE(ui.exitStatus(), QProcess::NormalExit);
    QCOMPARE(page.exitCode(), 0); // each checked every round that its changes survived
    QCOMPARE(ui.exitCode(), 0);

    QSettings::Status status = QSettings::NoError;
    const QHash<QString, QVariant> stored = RvStore::readCopy(RvTest::storeFile(), &status);
    QCOMPARE(status, QSettings::NoError);
    const int last = rounds - 1;
    QCOMPARE(stored.value(QStringLiteral("page/margin/left")).toDouble(), 100.0 + last * 10);
    QCOMPARE(stored.value(QStringLiteral("ui/last_file_dir")).toString(), QStringLiteral("/ui/%1/0").arg(last));
    // The shared key holds the value of whichever saved it last.
    const int dx = stored.value(QStringLiteral("general/grid/dx")).toInt();
    QVERIFY2(dx == 10 + 2 * last || dx == 11 + 2 * last, qPrintable(QString::number(dx)));
}

RV_TEST_MAIN(tst_storeprocesses)
#include "tst_storeprocesses.moc"
