#include "storetools.h"
#include "testsupport.h"

#include <KsDocument.h>
#include <KsSettingsManager.h>

#include <QElapsedTimer>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>

#include <algorithm>

// A watching manager follows saves of the store by other processes: each
// changed group replaced and announced once, nothing for the others, nothing
// for its own saves, its unwritten in-place changes kept.
class tst_storewatch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void otherProcessSaves_data();
    void otherProcessSaves();
    void ownSavesGiveOneSignal();
    void inPlaceChangesKept();
    void burstEndsWithLastValues();
    void watchingOff();
    void destroyedWhileNoticePending();
    void storeReplacedDeletedRecreated();
    void unreadableStoreChangesNothing();
    void damagedStoreChangesNothing();
    void followLatency();
    void unsavedChangesWinOverFollowedStore_data();
    void unsavedChangesWinOverFollowedStore();
    void slotsMayDestroyOrChangeTheManager_data();
    void slotsMayDestroyOrChangeTheManager();
    void followedWithoutInotify_data();
    void followedWithoutInotify();
    void deletedFolderLeftToTheUser();

private:
    // One spy per signal, in the order general, i18n, page, zev, ui.
    struct Spies {
        explicit Spies(KsSettingsManager& m);
        QList<int> counts() const;
        std::vector<std::unique_ptr<QSignalSpy>> spies;
    };
};

namespace {
const QString kDx = QStringLiteral("general/grid/dx");

QString storeDir()
{
    return RvTest::homeDir() + QStringLiteral("/config");
}

// Runs the store test's child program to completion.
void runChild(const QStringList& args)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QStringLiteral(RV_STORE_CHILD), args);
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitCode(), 0);
}

void saveElsewhere(const QString& key, const QString& value)
{
    runChild({QStringLiteral("one"), storeDir(), key, value});
}

// Lets the event loop run long enough for any notice to arrive.
void settle(int ms = 400)
{
    QTest::qWait(ms);
}
} // namespace

tst_storewatch::Spies::Spies(KsSettingsManager& m)
{
    spies.push_back(std::make_unique<QSignalSpy>(&m, &KsSettingsManager::sigGeneralSettingsChanged));
    spies.push_back(std::make_unique<QSignalSpy>(&m, &KsSettingsManager::sigI18nSettingsChanged));
    spies.push_back(std::make_unique<QSignalSpy>(&m, &KsSettingsManager::sigPageSettingsChanged));
    spies.push_back(std::make_unique<QSignalSpy>(&m, &KsSettingsManager::sigZevSettingsChanged));
    spies.push_back(std::make_unique<QSignalSpy>(&m, &KsSettingsManager::sigUiSettingsChanged));
}

QList<int> tst_storewatch::Spies::counts() const
{
    QList<int> result;
    for (const auto& spy : spies)
        result << spy->count();
    return result;
}

void tst_storewatch::init()
{
    RvTest::clearStore();
    // A store with every key, so that saves elsewhere change only what they set.
    KsSettingsManager::i().setPageSettings(KsSettingsManager::i().getPageSettings());
    KsSettingsManager::destroyInstance();
}

void tst_storewatch::cleanup()
{
    qunsetenv("RV_REFUSE_INOTIFY");
    KsSettingsManager::destroyInstance();
    RvTest::clearStore();
}

void tst_storewatch::otherProcessSaves_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("group"); // which signal: general, i18n, page, zev, ui
    QTest::newRow("general") << kDx << QStringLiteral("23") << 0;
    QTest::newRow("i18n") << QStringLiteral("i18n/spell_settings/is_spell_check_on") << QStringLiteral("false") << 1;
    QTest::newRow("page") << QStringLiteral("page/margin/left") << QStringLiteral("211") << 2;
    QTest::newRow("zev") << QStringLiteral("zev/selection_property/tool_selection_mode") << QStringLiteral("1") << 3;
    QTest::newRow("ui") << QStringLiteral("ui/last_image_dir") << QStringLiteral("/followed") << 4;
}

void tst_storewatch::otherProcessSaves()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(int, group);
    KsSettingsManager& m = KsSettingsManager::i();
    m.setStoreWatched(true);
    QVERIFY(m.isStoreWatched());
    Spies spies(m);
    // A slot sees the new value in the manager, and for the regional group in
    // the document library too.
    bool pushed = false;
    connect(&m, &KsSettingsManager::sigI18nSettingsChanged, this,
            [&] { pushed = KsDocument::isSpellCheckOn() == m.getI18nSettings().isSpellCheckOn(); });
    saveElsewhere(key, value);
    QList<int> expected{0, 0, 0, 0, 0};
    expected[group] = 1;
    QTRY_COMPARE_WITH_TIMEOUT(spies.counts(), expected, 10000);
    settle();
    QCOMPARE(spies.counts(), expected);
    const QVariantMap now = RvStore::snapshot(RvStore::GroupSet{m.getGeneralSettings(), m.getI18nSettings(),
                                                                m.getPageSettings(), m.getZevSettings(),
                                                                m.getUiSettings()});
    QCOMPARE(now.value(key).toString(), value);
    if (group == 1)
        QVERIFY(pushed);
}

void tst_storewatch::ownSavesGiveOneSignal()
{
    KsSettingsManager& m = KsSettingsManager::i();
    m.setStoreWatched(true);
    Spies spies(m);
    RvStore::setOne(m, kDx, 31);
    RvStore::setOne(m, QStringLiteral("page/margin/left"), 205.0);
    settle();
    QCOMPARE(spies.counts(), (QList<int>{1, 0, 1, 0, 0}));
}

void tst_storewatch::inPlaceChangesKept()
{
    KsSettingsManager& m = KsSettingsManager::i();
    m.setStoreWatched(true);
    Spies spies(m);
    m.setLastFileDir(QStringLiteral("/not/yet/written"));
    saveElsewhere(QStringLiteral("ui/last_image_dir"), QStringLiteral("/from/elsewhere"));
    QTRY_COMPARE_WITH_TIMEOUT(spies.counts(), (QList<int>{0, 0, 0, 0, 1}), 10000);
    QCOMPARE(m.getUiSettings().getLastImageDir(), QStringLiteral("/from/elsewhere"));
    QCOMPARE(m.getUiSettings().getLastFileDir(), QStringLiteral("/not/yet/written"));
    // The next write takes it to the store.
    KsSettingsManager::destroyInstance();
    QCOMPARE(RvTest::openStore()->value(QStringLiteral("ui/last_file_dir")).toString(),
             QStringLiteral("/not/yet/written"));
}

// Saves close together are read together: once in every 20 ms at most while
// they come, and once after the last, whatever the speed of the saves.
void tst_storewatch::burstEndsWithLastValues()
{
    KsSettingsManager& m = KsSettingsManager::i();
    m.setStoreWatched(true);
    Spies spies(m);
    const int saves = 30; // the default is 40: the last save changes the value
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(RV_STORE_CHILD), {QStringLiteral("burst"), storeDir(), QString::number(saves)});
    // The event loop runs during the burst: its saves are noticed as they come.
    QTRY_COMPARE_WITH_TIMEOUT(child.state(), QProcess::NotRunning, 60000);
    QCOMPARE(child.exitCode(), 0);
    const QByteArray printed = child.readAllStandardOutput().trimmed();
    QVERIFY2(printed.startsWith("burst_ms "), printed.constData());
    const qint64 burstMs = printed.mid(9).toLongLong();
    QTRY_COMPARE_WITH_TIMEOUT(m.getGeneralSettings().getGrid().getDx(), saves, 10000);
    settle();
    QCOMPARE(m.getGeneralSettings().getGrid().getDx(), saves);
    const int signals_ = spies.counts().at(0);
    const qint64 bound = std::min<qint64>(saves, burstMs / 20 + 2);
    QVERIFY2(signals_ >= 1 && signals_ <= bound,
             qPrintable(QStringLiteral("%1 signals for %2 saves in %3 ms").arg(signals_).arg(saves).arg(burstMs)));
    QCOMPARE(spies.counts().mid(1), (QList<int>{0, 0, 0, 0}));
}

void tst_storewatch::watchingOff()
{
    KsSettingsManager& m = KsSettingsManager::i();
    QVERIFY(!m.isStoreWatched()); // off unless asked for
    m.setStoreWatched(true);
    m.setStoreWatched(false);
    QVERIFY(!m.isStoreWatched());
    Spies spies(m);
    saveElsewhere(kDx, QStringLiteral("25"));
    settle(600);
    QCOMPARE(spies.counts(), (QList<int>{0, 0, 0, 0, 0}));
    QCOMPARE(m.getGeneralSettings().getGrid().getDx(), 40);
}

void tst_storewatch::destroyedWhileNoticePending()
{
    for (int round = 0; round < 5; ++round) {
        KsSettingsManager& m = KsSettingsManager::i();
        m.setStoreWatched(true);
        saveElsewhere(kDx, QString::number(50 + round));
        QTest::qWait(round * 15); // sometimes before the notice, sometimes within its 50 ms
        KsSettingsManager::destroyInstance();
        settle(100);
    }
    QCOMPARE(KsSettingsManager::i().getGeneralSettings().getGrid().getDx(), 54);
}

void tst_storewatch::storeReplacedDeletedRecreated()
{
    KsSettingsManager& m = KsSettingsManager::i();
    m.setStoreWatched(true);
    Spies spies(m);
    saveElsewhere(kDx, QStringLiteral("41"));
    QTRY_COMPARE_WITH_TIMEOUT(m.getGeneralSettings().getGrid().getDx(), 41, 10000);
    QVERIFY(QFile::remove(RvTest::storeFile()));
    settle();
    QCOMPARE(m.getGeneralSettings().getGrid().getDx(), 41); // keys the store lacks keep their values
    saveElsewhere(kDx, QStringLiteral("42")); // a new file in the same place
    QTRY_COMPARE_WITH_TIMEOUT(m.getGeneralSettings().getGrid().getDx(), 42, 10000);
    saveElsewhere(kDx, QStringLiteral("43"));
    QTRY_COMPARE_WITH_TIMEOUT(m.getGeneralSettings().getGrid().getDx(), 43, 10000);
    QCOMPARE(spies.counts().mid(1), (QList<int>{0, 0, 0, 0}));
}

void tst_storewatch::unreadableStoreChangesNothing()
{
    KsSettingsManager& m = KsSettingsManager::i();
    m.setStoreWatched(true);
    Spies spies(m);
    // A folder in place of the store can be neither read nor mended.
    QVERIFY(QFile::remove(RvTest::storeFile()));
    QVERIFY(QDir().mkpath(RvTest::storeFile()));
    settle();
    QCOMPARE(spies.counts(), (QList<int>{0, 0, 0, 0, 0}));
    QVERIFY(QDir(RvTest::storeFile()).removeRecursively());
    saveElsewhere(kDx, QStringLiteral("44")); // and the watch went on
    QTRY_COMPARE_WITH_TIMEOUT(m.getGeneralSettings().getGrid().getDx(), 44, 10000);
}

void tst_storewatch::damagedStoreChangesNothing()
{
    KsSettingsManager& m = KsSettingsManager::i();
    m.setStoreWatched(true);
    Spies spies(m);
    QByteArray text = RvStore::readAll(RvTest::storeFile());
    const QByteArray dx("settings\\general\\grid\\dx=");
    const int at = text.indexOf(dx);
    QVERIFY(at >= 0);
    // A hand edit under way: a new value, and a line without '='.
    text.insert(at + dx.size(), "7");
    text.append("half a line\n");
    RvStore::writeFile(RvTest::storeFile(), text);
    settle();
    QCOMPARE(spies.counts(), (QList<int>{0, 0, 0, 0, 0}));
    QCOMPARE(m.getGeneralSettings().getGrid().getDx(), 40);
    // Left as it was: no mend written, no copy kept while only watching.
    QCOMPARE(RvStore::readAll(RvTest::storeFile()), text);
    QCOMPARE(QDir(storeDir()).entryList({QStringLiteral("*.corrupt-*")}, QDir::Files), QStringList());
    saveElsewhere(kDx, QStringLiteral("45")); // mends it, and the watch goes on
    QTRY_COMPARE_WITH_TIMEOUT(m.getGeneralSettings().getGrid().getDx(), 45, 10000);
    QCOMPARE(spies.counts(), (QList<int>{1, 0, 0, 0, 0}));
}

// From the moment the other process has saved (its store is in place when it
// ends) to the signal. The save is read as soon as it is noticed, not after a
// wait for more: the median stays well below the 20 ms a burst is gathered in
// (the bound leaves room for a busy machine; a sanitizer's read is slower).
void tst_storewatch::followLatency()
{
    KsSettingsManager& m = KsSettingsManager::i();
    m.setStoreWatched(true);
    QList<double> latencies;
    for (int round = 0; round < 15; ++round) {
        QSignalSpy spy(&m, &KsSettingsManager::sigGeneralSettingsChanged);
        QProcess child;
        child.start(QStringLiteral(RV_STORE_CHILD), {QStringLiteral("one"), storeDir(), kDx, QString::number(60 + round)});
        QVERIFY(child.waitForFinished(60000));
        QElapsedTimer timer;
        timer.start();
        QVERIFY(spy.count() == 1 || spy.wait(10000));
        latencies << timer.nsecsElapsed() / 1e6;
        QCOMPARE(m.getGeneralSettings().getGrid().getDx(), 60 + round);
    }
    std::sort(latencies.begin(), latencies.end());
    const double median = latencies.at(latencies.size() / 2);
    qInfo("from the other process's save to the signal: median %.2f ms, longest %.2f ms (15 saves)", median,
          latencies.last());
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    QVERIFY2(median < 10, qPrintable(QString::number(median)));
#endif
}

namespace {
// Saves two keys the way another writer does: a new file put in place of the store.
void replaceStore(const QString& key1, const QVariant& value1, const QString& key2, const QVariant& value2)
{
    const QString copy = RvTest::storeFile() + QStringLiteral(".other");
    QFile::remove(copy);
    QVERIFY(QFile::copy(RvTest::storeFile(), copy));
    {
        QSettings s(copy, QSettings::IniFormat);
        s.setValue(KsSettingsManager::getStoreRoot() + QLatin1Char('/') + key1, value1);
        s.setValue(KsSettingsManager::getStoreRoot() + QLatin1Char('/') + key2, value2);
        s.sync();
        QCOMPARE(s.status(), QSettings::NoError);
    }
    QVERIFY(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(RvTest::storeFile()).constData()) == 0);
}
} // namespace

void tst_storewatch::unsavedChangesWinOverFollowedStore_data()
{
    QTest::addColumn<QString>("failure"); // what makes the manager's save fail
    QTest::addColumn<QString>("change");  // how the manager changes kDx
    QTest::addColumn<QString>("other");   // the key the other writer saves as 33
    const QString dy = QStringLiteral("general/grid/dy");
    QTest::newRow("lock held, group setter") << QStringLiteral("held lock") << QStringLiteral("setter") << dy;
    QTest::newRow("lock a folder, group setter") << QStringLiteral("folder") << QStringLiteral("setter") << dy;
    QTest::newRow("lock a folder, setSettings") << QStringLiteral("folder") << QStringLiteral("setSettings") << dy;
    QTest::newRow("lock a folder, the same key saved") << QStringLiteral("folder") << QStringLiteral("setter") << kDx;
}

// A change whose save failed stays the manager's while it follows another
// writer's save of another key of the same group (or of the same key), and
// reaches the store with the next save.
void tst_storewatch::unsavedChangesWinOverFollowedStore()
{
    QFETCH(QString, failure);
    QFETCH(QString, change);
    QFETCH(QString, other);
    const QString lockName = RvTest::storeFile() + QStringLiteral(".lock");
    KsSettingsManager& m = KsSettingsManager::i();
    m.setStoreWatched(true);
    Spies spies(m);
    std::unique_ptr<QLockFile> held;
    if (failure == QLatin1String("held lock")) {
        held = std::make_unique<QLockFile>(lockName);
        QVERIFY(held->lock());
    } else {
        QVERIFY(QDir().mkpath(lockName));
    }
    const KsGeneralSettings general = RvStore::patched(m.getGeneralSettings(), {{kDx, 77}});
    if (change == QLatin1String("setter"))
        m.setGeneralSettings(general);
    else
        m.setSettings(general, m.getI18nSettings(), m.getPageSettings(), m.getZevSettings(), m.getUiSettings());
    QCOMPARE(m.getLastWriteStatus(), QSettings::AccessError);
    if (held)
        held->unlock();
    else
        QVERIFY(QDir().rmdir(lockName));
    QCOMPARE(RvTest::openStore()->value(kDx).toInt(), 40); // not written

    saveElsewhere(other, QStringLiteral("33"));
    if (other == kDx) {
        QTRY_COMPARE_WITH_TIMEOUT(RvTest::openStore()->value(kDx).toInt(), 33, 10000);
        settle(); // nothing to follow: the manager's own value wins
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(m.getGeneralSettings().getGrid().getDy(), 33, 10000);
        settle();
    }
    QCOMPARE(m.getGeneralSettings().getGrid().getDx(), 77);
    // The setter's signal, and the followed save's when it changed something.
    QCOMPARE(spies.counts(), (QList<int>{other == kDx ? 1 : 2, 0, 0, 0, 0}));
    // The next save writes it, beside the other writer's value.
    RvStore::setOne(m, QStringLiteral("ui/last_image_dir"), QStringLiteral("/next/save"));
    QCOMPARE(m.getLastWriteStatus(), QSettings::NoError);
    const auto store = RvTest::openStore();
    QCOMPARE(store->value(kDx).toInt(), 77);
    if (other != kDx)
        QCOMPARE(store->value(other).toInt(), 33);
}

void tst_storewatch::slotsMayDestroyOrChangeTheManager_data()
{
    QTest::addColumn<QString>("path");   // what emits several signals
    QTest::addColumn<QString>("action"); // what the first slot does
    for (const char* path : {"setSettings", "migrateFrom", "following"}) {
        for (const char* action : {"destroy", "setter", "stop watching"}) {
            if (qstrcmp(action, "stop watching") == 0 && qstrcmp(path, "following") != 0)
                continue;
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(path), QLatin1String(action))))
                << QString::fromLatin1(path) << QString::fromLatin1(action);
        }
    }
}

// The slot of the first of several signals destroys the manager, or changes it
// again, or stops the watch: the signals still due go only to a manager that
// lives, and every value reaches the store.
void tst_storewatch::slotsMayDestroyOrChangeTheManager()
{
    QFETCH(QString, path);
    QFETCH(QString, action);
    const QString margin = QStringLiteral("page/margin/left");
    const QString imageDir = QStringLiteral("ui/last_image_dir");
    if (path == QLatin1String("migrateFrom")) {
        QFile store(RvTest::storeFile());
        QVERIFY(store.open(QIODevice::Append));
        store.write("[version_3]\nsettings\\general\\grid\\dx=13\nsettings\\page\\margin\\left=123\n");
    }
    KsSettingsManager& m = KsSettingsManager::i();
    if (path == QLatin1String("following"))
        m.setStoreWatched(true);
    int calls = 0;
    bool destroyed = false;
    connect(&m, &QObject::destroyed, this, [&] { destroyed = true; });
    auto slot = [&] {
        QVERIFY(!destroyed);
        if (calls++ > 0)
            return;
        if (action == QLatin1String("destroy"))
            KsSettingsManager::destroyInstance();
        else if (action == QLatin1String("setter"))
            m.setUiSettings(RvStore::patched(m.getUiSettings(), {{imageDir, QStringLiteral("/from/slot")}}));
        else
            m.setStoreWatched(false);
    };
    for (auto signal : {&KsSettingsManager::sigGeneralSettingsChanged, &KsSettingsManager::sigI18nSettingsChanged,
                        &KsSettingsManager::sigPageSettingsChanged, &KsSettingsManager::sigZevSettingsChanged,
                        &KsSettingsManager::sigUiSettingsChanged})
        connect(&m, signal, this, slot);

    int dx = 13;
    double left = 123;
    if (path == QLatin1String("setSettings")) {
        const RvStore::GroupSet changed = RvStore::changed();
        m.setSettings(changed.general, changed.i18n, changed.page, changed.zev, changed.ui);
        const QVariantMap values = RvStore::snapshot(changed);
        dx = values.value(kDx).toInt();
        left = values.value(margin).toDouble();
    } else if (path == QLatin1String("migrateFrom")) {
        QVERIFY(m.migrateFrom(3));
    } else {
        replaceStore(kDx, dx, margin, left);
        QTRY_VERIFY_WITH_TIMEOUT(calls > 0, 10000);
        settle();
    }
    // Every signal due, and the nested setter's own.
    int expectedCalls = path == QLatin1String("setSettings") ? 5 : 2;
    if (action == QLatin1String("destroy"))
        expectedCalls = 1;
    else if (action == QLatin1String("setter"))
        ++expectedCalls;
    QCOMPARE(calls, expectedCalls);
    QCOMPARE(destroyed, action == QLatin1String("destroy"));
    KsSettingsManager::destroyInstance();
    const auto store = RvTest::openStore();
    QCOMPARE(store->value(kDx).toInt(), dx);
    QCOMPARE(store->value(margin).toDouble(), left);
    if (action == QLatin1String("setter"))
        QCOMPARE(store->value(imageDir).toString(), QStringLiteral("/from/slot"));
}

void tst_storewatch::followedWithoutInotify_data()
{
    QTest::addColumn<QByteArray>("refused"); // see tests/faultfs/rv_nowatch.cpp
    QTest::addColumn<bool>("polled");        // by the manager; Qt polls where it has no instance
    QTest::newRow("watches used up") << QByteArray("watches") << true;
    QTest::newRow("no instance left") << QByteArray("instances") << false;
}

// Where the system gives no file watches, the manager still follows the store.
void tst_storewatch::followedWithoutInotify()
{
    QFETCH(QByteArray, refused);
    QFETCH(bool, polled);
    qputenv("RV_REFUSE_INOTIFY", refused);
    KsSettingsManager& m = KsSettingsManager::i();
    m.setStoreWatched(true);
    QVERIFY(m.isStoreWatched());
    QCOMPARE(m.isStorePolled(), polled);
    saveElsewhere(kDx, QStringLiteral("46"));
    QTRY_COMPARE_WITH_TIMEOUT(m.getGeneralSettings().getGrid().getDx(), 46, 10000);
    // A hand edit in place, without a new file.
    QByteArray text = RvStore::readAll(RvTest::storeFile());
    QVERIFY(text.contains("grid\\dx=46\n"));
    text.replace("grid\\dx=46\n", "grid\\dx=47\n");
    {
        QFile store(RvTest::storeFile());
        QVERIFY(store.open(QIODevice::ReadWrite));
        QCOMPARE(store.write(text), qint64(text.size()));
    }
    QTRY_COMPARE_WITH_TIMEOUT(m.getGeneralSettings().getGrid().getDx(), 47, 10000);
    m.setStoreWatched(false);
    QVERIFY(!m.isStorePolled());
}

// A watch does not make the store's folder again when it is deleted: the
// user's own mkdir of it works, and the watch goes on.
void tst_storewatch::deletedFolderLeftToTheUser()
{
    const QString folder = QFileInfo(RvTest::storeFile()).absolutePath();
    KsSettingsManager& m = KsSettingsManager::i();
    m.setStoreWatched(true);
    for (int round = 0; round < 2; ++round) {
        QVERIFY(QDir(folder).removeRecursively());
        settle();
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(QDir().mkdir(folder));
        saveElsewhere(kDx, QString::number(50 + round));
        QTRY_COMPARE_WITH_TIMEOUT(m.getGeneralSettings().getGrid().getDx(), 50 + round, 10000);
    }
}

RV_TEST_MAIN(tst_storewatch)
#include "tst_storewatch.moc"
