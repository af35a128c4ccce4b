#include "storetools.h"
#include "testsupport.h"

#include <KsDocument.h>
#include <KsSettingsManager.h>
#include <KsStoreEncoding.h>

#include <QElapsedTimer>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// Saving never loses a change and never reports a lost one as saved: full
// disks, busy and impossible locks, many first saves at once, a store that
// moved, files that are no regular files, changes in the last digit, and a
// failure injected at every file operation of a save.
class tst_storesaving : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void fullDiskKeepsStore_data();
    void fullDiskKeepsStore();
    void busyLockAtStartKeepsValues();
    void unchangedGroupNeedsNoLock_data();
    void unchangedGroupNeedsNoLock();
    void setterSaveKeepsOtherChanges_data();
    void setterSaveKeepsOtherChanges();
    void concurrentFirstSaves_data();
    void concurrentFirstSaves();
    void movedStoreGetsEverything_data();
    void movedStoreGetsEverything();
    void nonRegularFilesNeverBlock_data();
    void nonRegularFilesNeverBlock();
    void tinyChangesSaved_data();
    void tinyChangesSaved();
    void savedStoreReadsBackCleanly_data();
    void savedStoreReadsBackCleanly();
    void damageKeptBeforeItIsChanged_data();
    void damageKeptBeforeItIsChanged();
    void hugeStoreLeftAlone();
    void killedSaversLeftoversRemoved_data();
    void killedSaversLeftoversRemoved();
    void deadSaversScratchRemoved();
    void unusableScratchFolderSavesBesideStore_data();
    void unusableScratchFolderSavesBesideStore();
    void otherVersionsKeptByteForByte_data();
    void otherVersionsKeptByteForByte();
    void awkwardStoresKeptByteForByte_data();
    void awkwardStoresKeptByteForByte();
    void injectedFaultsKeepStore();
    void injectedFaultsInEveryCommand_data();
    void injectedFaultsInEveryCommand();
};

namespace {
const QString kDx = QStringLiteral("general/grid/dx");
const QString kDirKey = QStringLiteral("ui/last_file_dir");

QString storeFolder()
{
    return QFileInfo(RvTest::storeFile()).absolutePath();
}

QStringList keptCopies()
{
    const QFileInfo store(RvTest::storeFile());
    return store.dir().entryList({store.fileName() + QStringLiteral(".corrupt-*")}, QDir::Files);
}

// Removes whatever a test left in place of the store, its lock or its copies.
void removeStoreFiles()
{
    QDir folder(storeFolder());
    const QString name = QFileInfo(RvTest::storeFile()).fileName();
    for (const QFileInfo& entry :
         folder.entryInfoList({name + QLatin1Char('*'), QStringLiteral("Corvanta.conf*")},
                              QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

// A store of a few KB: every key changed, and another major version's keys.
QByteArray populatedStore()
{
    RvStore::replaceAll(KsSettingsManager::i(), RvStore::changed());
    KsSettingsManager::destroyInstance();
    {
        auto other = RvTest::openStore(3);
        for (int k = 0; k < 60; ++k)
            other->setValue(QStringLiteral("group%1/key%2").arg(k % 6).arg(k), QStringLiteral("value %1").arg(k));
    }
    return RvStore::readAll(RvTest::storeFile());
}

// Whether the store holds every key of \a expected (raw values, as stored).
QString missingFrom(const QHash<QString, QVariant>& stored, const QVariantMap& expected)
{
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (!RvStore::matches(stored.value(it.key()), it.value()))
            return QStringLiteral("%1 = %2 (stored %3)")
                .arg(it.key(), it.value().toString(), stored.value(it.key()).toString());
    }
    return QString();
}

// Removes a file when the test ends, failed or not.
struct RemovedAtEnd {
    QString file;
    ~RemovedAtEnd() { QFile::remove(file); }
};

// Holds the store's lock from another process for \a seconds, as a live writer
// does: the lock file names the process, and the kernel's flock() on it says
// the holder runs.
void holdLock(QProcess* holder, const QString& seconds)
{
    const QString lock = RvTest::storeFile() + QStringLiteral(".lock");
    QDir().mkpath(storeFolder());
    holder->start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                         QStringLiteral("exec 9<>\"$0\" && flock -n 9 && echo held && exec sleep ") + seconds,
                                         lock});
    QVERIFY(holder->waitForReadyRead(5000));
    RvStore::writeFile(lock, QByteArray::number(holder->processId()) + "\nsleep\n"
                                 + QSysInfo::machineHostName().toUtf8() + '\n');
}

} // namespace

void tst_storesaving::init()
{
    RvTest::isolateStore();
    removeStoreFiles();
    std::signal(SIGXFSZ, SIG_IGN); // a write beyond the file size limit fails with EFBIG
}

void tst_storesaving::cleanup()
{
    KsSettingsManager::destroyInstance();
    KsDocument::setCurrentVersion(CvVersion(4, 3, 0));
    RvTest::isolateStore();
    removeStoreFiles();
}

void tst_storesaving::fullDiskKeepsStore_data()
{
    QTest::addColumn<int>("room"); // bytes a file may have, beyond the store's size
    // The copy the save starts from does not fit.
    QTest::newRow("disk full before the save") << -2000;
    // The copy fits, QSaveFile's new text does not: on Qt 5 its commit() still
    // reports success, with the file cut short.
    QTest::newRow("disk full within the last block") << 20;
}

void tst_storesaving::fullDiskKeepsStore()
{
    QFETCH(int, room);
    const QByteArray before = populatedStore();
    KsSettingsManager& m = KsSettingsManager::i();
    const QString longDir = QStringLiteral("/a/folder/name/long/enough/to/grow/the/store/%1").arg(QString(200, QLatin1Char('x')));
    {
        RvTest::FileLimit limit(rlim_t(before.size() + room));
        RvStore::setOne(m, kDirKey, longDir);
        QCOMPARE(m.getLastWriteStatus(), QSettings::AccessError);
        QCOMPARE(m.getUiSettings().getLastFileDir(), longDir); // kept in memory
        RvStore::setOne(m, kDx, 22);
        QCOMPARE(m.getLastWriteStatus(), QSettings::AccessError);
    }
    QCOMPARE(RvStore::readAll(RvTest::storeFile()), before);
    QStringList leftovers = QDir(storeFolder()).entryList(QDir::Files | QDir::Hidden);
    leftovers.removeAll(QFileInfo(RvTest::storeFile()).fileName());
    QCOMPARE(leftovers, QStringList());

    // With room again, the next save writes everything that did not land.
    m.setPageSettings(m.getPageSettings());
    QCOMPARE(m.getLastWriteStatus(), QSettings::NoError);
    QSettings::Status status = QSettings::NoError;
    const auto stored = RvStore::readCopy(RvTest::storeFile(), &status);
    QCOMPARE(status, QSettings::NoError);
    QCOMPARE(stored.value(kDirKey).toString(), longDir);
    QCOMPARE(stored.value(kDx).toInt(), 22);
    QVariantMap expected = RvStore::snapshot(RvStore::changed());
    expected.remove(kDirKey);
    expected.remove(kDx);
    QCOMPARE(missingFrom(stored, expected), QString());
}

// A read that could not take the lock to mend a damaged store still reads the
// user's values, and the save after it writes no default over them.
void tst_storesaving::busyLockAtStartKeepsValues()
{
    populatedStore();
    {
        QFile store(RvTest::storeFile());
        QVERIFY(store.open(QIODevice::Append));
        store.write("[version_3]\nhostile=@Variant(\\0\\0\\0\\xb\\x7f\\xff\\xff\\xff)\n");
    }
    const QByteArray damaged = RvStore::readAll(RvTest::storeFile());
    QProcess holder;
    holdLock(&holder, QStringLiteral("1.5"));

    KsSettingsManager& m = KsSettingsManager::i();
    QCOMPARE(m.getLastReadStatus(), QSettings::FormatError);
    QCOMPARE(RvStore::readAll(RvTest::storeFile()), damaged); // left alone while locked
    const QVariantMap changed = RvStore::snapshot(RvStore::changed());
    QCOMPARE(m.getPageSettings().getPageFormat().getMargins().getLeft(), changed.value(QStringLiteral("page/margin/left")).toDouble());

    RvStore::setOne(m, kDx, 21); // waits for the lock, then mends
    QCOMPARE(m.getLastWriteStatus(), QSettings::NoError);
    holder.waitForFinished();
    QCOMPARE(keptCopies().size(), 1);
    QCOMPARE(RvStore::readAll(QDir(storeFolder()).filePath(keptCopies().first())), damaged);
    QSettings::Status status = QSettings::NoError;
    const auto stored = RvStore::readCopy(RvTest::storeFile(), &status);
    QCOMPARE(status, QSettings::NoError);
    QCOMPARE(stored.value(kDx).toInt(), 21);
    QVariantMap expected = changed;
    expected.remove(kDx);
    QCOMPARE(missingFrom(stored, expected), QString());
    QCOMPARE(RvTest::openStore(3)->value(QStringLiteral("group1/key1")).toString(), QStringLiteral("value 1"));
}

void tst_storesaving::unchangedGroupNeedsNoLock_data()
{
    QTest::addColumn<bool>("otherWriter"); // another writer saved after the manager
    QTest::newRow("store as the manager left it") << false;
    QTest::newRow("store saved by another writer since") << true;
}

// A setter handed what the store holds already writes nothing and waits for
// no writer's lock, while the file is as the manager left it; once another
// writer saved, it takes the lock to compare under it.
void tst_storesaving::unchangedGroupNeedsNoLock()
{
    QFETCH(bool, otherWriter);
    populatedStore();
    KsSettingsManager& m = KsSettingsManager::i();
    RvStore::setOne(m, kDx, 21); // every key of the groups in the store
    QCOMPARE(m.getLastWriteStatus(), QSettings::NoError);
    if (otherWriter)
        RvTest::openStore(3)->setValue(QStringLiteral("group1/key1"), QStringLiteral("another"));
    const QByteArray before = RvStore::readAll(RvTest::storeFile());
    QProcess holder;
    holdLock(&holder, QStringLiteral("1.5"));
    QElapsedTimer timer;
    timer.start();
    m.setGeneralSettings(m.getGeneralSettings());
    const qint64 waited = timer.elapsed();
    QCOMPARE(m.getLastWriteStatus(), QSettings::NoError);
    if (otherWriter)
        QVERIFY2(waited >= 1000, qPrintable(QString::number(waited)));
    else
        QVERIFY2(waited < 500, qPrintable(QString::number(waited)));
    holder.waitForFinished();
    QCOMPARE(RvStore::readAll(RvTest::storeFile()), before);
}

void tst_storesaving::setterSaveKeepsOtherChanges_data()
{
    QTest::addColumn<QString>("change");
    for (const char* change :
         {"setSettings", "migrateFrom", "setLastFileDir", "setDefaultFont", "another writer's save, followed"})
        QTest::newRow(change) << QString::fromLatin1(change);
}

// A setter's save takes what the other groups wrote for the last save, and
// has only its own group write anew: every other way of changing a group
// comes between two setters' saves here, and the second must keep it.
void tst_storesaving::setterSaveKeepsOtherChanges()
{
    QFETCH(QString, change);
    QString key = QStringLiteral("page/margin/left");
    QVariant expected = 123.0;
    if (change == QLatin1String("setLastFileDir")) {
        key = kDirKey;
        expected = QStringLiteral("/from/the/dialog");
    } else if (change == QLatin1String("setDefaultFont")) {
        key = QStringLiteral("ui/default_font");
        expected = QFont(QStringLiteral("Monospace"), 17);
    } else if (change == QLatin1String("migrateFrom")) {
        RvStore::writeFile(RvTest::storeFile(), "[version_3]\nsettings\\page\\margin\\left=123\n");
    }
    KsSettingsManager& m = KsSettingsManager::i();
    auto inMemory = [&m](const QString& k) {
        return RvStore::snapshot({m.getGeneralSettings(), m.getI18nSettings(), m.getPageSettings(),
                                  m.getZevSettings(), m.getUiSettings()})
            .value(k);
    };
    if (change.startsWith(QLatin1String("another writer")))
        m.setStoreWatched(true);
    // Every group writes for this save.
    RvStore::setOne(m, QStringLiteral("general/grid/dy"), 31);
    QCOMPARE(m.getLastWriteStatus(), QSettings::NoError);
    QVERIFY(inMemory(key) != expected);

    if (change == QLatin1String("setSettings")) {
        m.setSettings(m.getGeneralSettings(), m.getI18nSettings(),
                      RvStore::patched(m.getPageSettings(), {{key, expected}}), m.getZevSettings(),
                      m.getUiSettings());
    } else if (change == QLatin1String("migrateFrom")) {
        QVERIFY(m.migrateFrom(3));
    } else if (change == QLatin1String("setLastFileDir")) {
        m.setLastFileDir(expected.toString());
    } else if (change == QLatin1String("setDefaultFont")) {
        m.setDefaultFont(expected.value<QFont>());
    } else {
        RvTest::openStore()->setValue(key, expected);
        QTRY_COMPARE_WITH_TIMEOUT(inMemory(key).toInt(), expected.toInt(), 10000);
    }
    QCOMPARE(inMemory(key), expected);

    // Another group's setter: the change stays, in memory and in the store.
    RvStore::setOne(m, kDx, 41);
    QCOMPARE(m.getLastWriteStatus(), QSettings::NoError);
    QCOMPARE(inMemory(key), expected);
    const auto store = RvTest::openStore();
    QCOMPARE(store->value(kDx).toInt(), 41);
    // Untouched since the first save (migrateFrom starts from the defaults).
    const QString dy = QStringLiteral("general/grid/dy");
    QCOMPARE(store->value(dy).toInt(), change == QLatin1String("migrateFrom") ? inMemory(dy).toInt() : 31);
    if (expected.userType() == QMetaType::QFont)
        QCOMPARE(store->value(key).value<QFont>(), expected.value<QFont>());
    else
        QVERIFY2(RvStore::matches(store->value(key), expected), qPrintable(store->value(key).toString()));
}

void tst_storesaving::concurrentFirstSaves_data()
{
    QTest::addColumn<int>("writers");
    QTest::newRow("2 writers") << 2;
    QTest::newRow("8 writers") << 8;
    QTest::newRow("16 writers") << 16;
}

// Each writer starts from an empty store and changes one key of its own; no
// writer's defaults may land over another's change.
void tst_storesaving::concurrentFirstSaves()
{
    QFETCH(int, writers);
    const QList<QPair<QString, QString>> keys = {
        {kDx, QStringLiteral("21")},
        {QStringLiteral("general/grid/dy"), QStringLiteral("23")},
        {QStringLiteral("general/zev_image/dpi"), QStringLiteral("301")},
        {QStringLiteral("page/margin/left"), QStringLiteral("201")},
        {QStringLiteral("page/margin/right"), QStringLiteral("202")},
        {QStringLiteral("page/margin/body_top"), QStringLiteral("51")},
        {QStringLiteral("page/margin/body_bottom"), QStringLiteral("52")},
        {QStringLiteral("page/margin/foot_bottom"), QStringLiteral("101")},
        {QStringLiteral("page/margin/foot_top"), QStringLiteral("53")},
        {QStringLiteral("page/margin/head_top"), QStringLiteral("102")},
        {QStringLiteral("page/margin/head_bottom"), QStringLiteral("54")},
        {kDirKey, QStringLiteral("/first/save/a")},
        {QStringLiteral("ui/last_image_dir"), QStringLiteral("/first/save/b")},
        {QStringLiteral("ui/last_export_pdf_dir"), QStringLiteral("/first/save/c")},
        {QStringLiteral("ui/use_big_icons"), QStringLiteral("true")},
        {QStringLiteral("ui/start_maximized"), QStringLiteral("true")},
    };
    QVERIFY(writers <= keys.size());
    bool ok = false;
    int rounds = qEnvironmentVariableIntValue("RV_STORE_FIRST_ROUNDS", &ok);
    if (!ok || rounds <= 0)
        rounds = 5;
    int lost = 0;
    for (int round = 0; round < rounds; ++round) {
        removeStoreFiles();
        std::vector<std::unique_ptr<QProcess>> children;
        for (int w = 0; w < writers; ++w) {
            children.push_back(std::make_unique<QProcess>());
            children.back()->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            children.back()->start(QStringLiteral(RV_STORE_CHILD),
                                   {QStringLiteral("one"), RvTest::homeDir() + QStringLiteral("/config"),
                                    keys.at(w).first, keys.at(w).second});
        }
        for (auto& child : children) {
            QVERIFY(child->waitForFinished(60000));
            QCOMPARE(child->exitCode(), 0);
        }
        QSettings::Status status = QSettings::NoError;
        const auto stored = RvStore::readCopy(RvTest::storeFile(), &status);
        QCOMPARE(status, QSettings::NoError);
        for (int w = 0; w < writers; ++w) {
            if (stored.value(keys.at(w).first).toString() != keys.at(w).second) {
                qWarning("round %d: lost %s = %s (store has %s)", round, qPrintable(keys.at(w).first),
                         qPrintable(keys.at(w).second), qPrintable(stored.value(keys.at(w).first).toString()));
                ++lost;
            }
        }
    }
    qInfo("%d writers, %d rounds: %d of %d changes lost", writers, rounds, lost, writers * rounds);
    QCOMPARE(lost, 0);
}

void tst_storesaving::movedStoreGetsEverything_data()
{
    QTest::addColumn<bool>("otherVersion"); // else another folder
    QTest::newRow("another major version") << true;
    QTest::newRow("another store folder") << false;
}

// What the manager remembers of one store says nothing about another: a save
// into another file or group writes every key.
void tst_storesaving::movedStoreGetsEverything()
{
    QFETCH(bool, otherVersion);
    populatedStore();
    KsSettingsManager& m = KsSettingsManager::i();
    const QString elsewhere = RvTest::homeDir() + QStringLiteral("/elsewhere");
    if (otherVersion) {
        KsDocument::setCurrentVersion(CvVersion(5, 0, 0));
    } else {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, elsewhere);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, elsewhere);
    }
    RvStore::setOne(m, kDx, 29);
    QCOMPARE(m.getLastWriteStatus(), QSettings::NoError);

    QSettings::Status status = QSettings::NoError;
    const auto stored = RvStore::readCopy(RvTest::storeFile(), &status);
    QCOMPARE(status, QSettings::NoError);
    QVariantMap expected = RvStore::snapshot(RvStore::changed());
    expected.insert(kDx, 29);
    QCOMPARE(stored.size(), expected.size());
    QCOMPARE(missingFrom(stored, expected), QString());
    if (!otherVersion)
        QVERIFY(RvTest::storeFile().startsWith(elsewhere));
}

void tst_storesaving::nonRegularFilesNeverBlock_data()
{
    QTest::addColumn<QString>("suffix"); // the file standing in: the store's name plus this
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("readStatus");
    QTest::addColumn<int>("writeStatus");
    const int ok = QSettings::NoError;
    const int denied = QSettings::AccessError;
    QTest::newRow("store is a pipe") << QString() << QStringLiteral("fifo") << denied << denied;
    QTest::newRow("store is a folder") << QString() << QStringLiteral("dir") << denied << denied;
    QTest::newRow("organisation file is a pipe") << QStringLiteral("../../Corvanta.conf") << QStringLiteral("fifo") << ok << ok;
    QTest::newRow("lock is a folder") << QStringLiteral(".lock") << QStringLiteral("dir") << ok << denied;
    QTest::newRow("lock is a dangling link") << QStringLiteral(".lock") << QStringLiteral("link") << ok << denied;
}

void tst_storesaving::nonRegularFilesNeverBlock()
{
    QFETCH(QString, suffix);
    QFETCH(QString, kind);
    QFETCH(int, readStatus);
    QFETCH(int, writeStatus);
    QDir().mkpath(storeFolder());
    const QString path = suffix.startsWith(QLatin1String(".."))
                             ? QDir::cleanPath(storeFolder() + QStringLiteral("/../Corvanta.conf"))
                             : RvTest::storeFile() + suffix;
    const QByteArray native = QFile::encodeName(path);
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(native.constData(), 0600), 0);
    else if (kind == QLatin1String("dir"))
        QVERIFY(QDir().mkpath(path));
    else
        QCOMPARE(::symlink("/nonexistent/rivurevo/lock", native.constData()), 0);

    QElapsedTimer timer;
    timer.start();
    KsSettingsManager& m = KsSettingsManager::i();
    QCOMPARE(int(m.getLastReadStatus()), readStatus);
    RvStore::setOne(m, kDx, 27);
    QCOMPARE(int(m.getLastWriteStatus()), writeStatus);
    QCOMPARE(m.getGeneralSettings().getGrid().getDx(), 27);
    QVERIFY2(timer.elapsed() < 3000, qPrintable(QStringLiteral("%1 ms").arg(timer.elapsed())));

    // Once the path is a plain file again, the change reaches the store.
    if (kind == QLatin1String("dir"))
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
    m.setPageSettings(m.getPageSettings());
    QCOMPARE(m.getLastWriteStatus(), QSettings::NoError);
    QCOMPARE(RvTest::openStore()->value(kDx).toInt(), 27);
}

void tst_storesaving::tinyChangesSaved_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("first");
    QTest::addColumn<QVariant>("second");
    QTest::newRow("quality in the last digit")
        << QStringLiteral("general/zev_image/jpg_quality") << QVariant(85.5) << QVariant(85.50000000000001);
    QTest::newRow("resolution in the last digit")
        << QStringLiteral("general/user_dpi") << QVariant(QSizeF(96, 96))
        << QVariant(QSizeF(96.00000000000004, 96));
    QTest::newRow("margin in the last digit")
        << QStringLiteral("page/margin/left") << QVariant(100.0) << QVariant(100.00000000000001);
}

void tst_storesaving::tinyChangesSaved()
{
    QFETCH(QString, key);
    QFETCH(QVariant, first);
    QFETCH(QVariant, second);
    KsSettingsManager& m = KsSettingsManager::i();
    RvStore::setOne(m, key, first);
    RvStore::setOne(m, key, second);
    QCOMPARE(m.getLastWriteStatus(), QSettings::NoError);
    QSettings::Status status = QSettings::NoError;
    const auto stored = RvStore::readCopy(RvTest::storeFile(), &status);
    QVERIFY2(RvStore::matches(stored.value(key), second), qPrintable(stored.value(key).toString()));
    QVERIFY(!RvStore::matches(stored.value(key), first));
}

void tst_storesaving::savedStoreReadsBackCleanly_data()
{
    QTest::addColumn<QByteArray>("content");
    const QByteArray good = "[version_4]\nsettings\\general\\grid\\dx=7\n";
    // Qt writes these back as a section "[x]" and a line "y\=true", whose
    // backslash escapes the '='.
    QTest::newRow("empty key in a nested section") << good + "[x\\y]\n=true\n";
    QTest::newRow("key ending in an escaped slash") << good + "[x]\ny%2F=1\n";
    QTest::newRow("key ending in three slashes") << good + "[x]\ny\\\\%2F=1\n";
    // Keys of a section "[]" begin with '/', which the writer drops: they
    // would come back as other keys of [General].
    QTest::newRow("section without a name") << good + "[]\nk=1\n";
    QTest::newRow("key beginning with an escaped slash") << good + "[General]\n%2Fk=1\n";
}

// A store the library saved reads back cleanly: no copy kept at every start.
void tst_storesaving::savedStoreReadsBackCleanly()
{
    QFETCH(QByteArray, content);
    RvStore::writeFile(RvTest::storeFile(), content);
    KsSettingsManager& m = KsSettingsManager::i();
    QCOMPARE(m.getLastReadStatus(), QSettings::FormatError);
    QCOMPARE(m.getGeneralSettings().getGrid().getDx(), 7);
    RvStore::setOne(m, kDx, 8);
    QCOMPARE(m.getLastWriteStatus(), QSettings::NoError);
    KsSettingsManager::destroyInstance();
    QCOMPARE(keptCopies().size(), 1);

    for (int start = 0; start < 2; ++start) {
        KsSettingsManager& again = KsSettingsManager::i();
        QCOMPARE(again.getLastReadStatus(), QSettings::NoError);
        QCOMPARE(again.getGeneralSettings().getGrid().getDx(), 8 + start);
        RvStore::setOne(again, kDx, 9 + start);
        KsSettingsManager::destroyInstance();
    }
    QCOMPARE(keptCopies().size(), 1);
    QSettings check(RvTest::storeFile(), QSettings::IniFormat);
    check.allKeys();
    QCOMPARE(check.status(), QSettings::NoError);
}

void tst_storesaving::damageKeptBeforeItIsChanged_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("lockBusy");
    QTest::addColumn<bool>("changed"); // the save changes bytes of the damage
    const QByteArray good = "[version_4]\nsettings\\ui\\last_file_dir=/h\xc3\xa9llo\n";
    QTest::newRow("line without '=' while the lock is busy") << good + "garbage line\n" << true << true;
    QTest::newRow("invalid UTF-8 in the current version")
        << good + "settings\\ui\\last_image_dir=a\xff\xfe b\n[version_3]\nsettings\\x=1\n" << false << true;
    // Kept byte for byte by the save: no copy needed.
    QTest::newRow("invalid UTF-8 in another version") << good + "[version_3]\nsettings\\x=a\xff\xfe b\n" << false << false;
    QTest::newRow("invalid UTF-8, overlong form") << good + "[version_3]\nsettings\\x=\xc0\xaf\n" << false << false;
}

// Whatever a save changes or drops of the store's bytes, a copy of them is
// kept first.
void tst_storesaving::damageKeptBeforeItIsChanged()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, lockBusy);
    RvStore::writeFile(RvTest::storeFile(), content);
    QProcess holder;
    if (lockBusy)
        holdLock(&holder, QStringLiteral("1.2"));
    KsSettingsManager& m = KsSettingsManager::i();
    QCOMPARE(m.getUiSettings().getLastFileDir(), QStringLiteral("/h\u00e9llo"));
    RvStore::setOne(m, kDx, 31);
    QCOMPARE(m.getLastWriteStatus(), QSettings::NoError);
    holder.waitForFinished();
    // Saves that change nothing add no copy and write nothing.
    const QByteArray saved = RvStore::readAll(RvTest::storeFile());
    for (int i = 0; i < 3; ++i) {
        RvStore::setOne(m, kDx, 31);
        QCOMPARE(m.getLastWriteStatus(), QSettings::NoError);
    }
    KsSettingsManager::destroyInstance();
    KsSettingsManager::i().getGeneralSettings();
    KsSettingsManager::destroyInstance();
    QCOMPARE(RvStore::readAll(RvTest::storeFile()), saved);
    QFETCH(bool, changed);
    if (changed) {
        QCOMPARE(keptCopies().size(), 1);
        QCOMPARE(RvStore::readAll(QDir(storeFolder()).filePath(keptCopies().first())), content);
    } else {
        QCOMPARE(keptCopies(), QStringList());
        const QByteArray header = "[version_3]";
        QCOMPARE(RvStore::sectionText(saved, header), RvStore::sectionText(content, header));
    }
    QCOMPARE(RvTest::openStore()->value(kDirKey).toString(), QStringLiteral("/h\u00e9llo"));
}

// A store too large to read whole is neither read nor written over.
void tst_storesaving::hugeStoreLeftAlone()
{
    QDir().mkpath(storeFolder());
    const qint64 size = qint64(3) << 30; // sparse: no disk space is used
    {
        QFile store(RvTest::storeFile());
        QVERIFY(store.open(QIODevice::WriteOnly));
        QVERIFY(store.write("[version_4]\nsettings\\general\\grid\\dx=7\n") > 0);
        QVERIFY(store.resize(size));
    }
    KsSettingsManager& m = KsSettingsManager::i();
    QCOMPARE(m.getLastReadStatus(), QSettings::AccessError);
    RvStore::setOne(m, kDx, 33);
    QCOMPARE(m.getLastWriteStatus(), QSettings::AccessError);
    KsSettingsManager::destroyInstance();
    QCOMPARE(QFileInfo(RvTest::storeFile()).size(), size);
    QCOMPARE(keptCopies(), QStringList());
}

void tst_storesaving::killedSaversLeftoversRemoved_data()
{
    QTest::addColumn<bool>("lockHeld");
    QTest::newRow("nobody holds the lock") << false;
    QTest::newRow("a saver holds the lock") << true;
}

// A saver killed mid-save leaves its file beside the store, QSaveFile's
// temporary of it and QSettings' lock of it. Its process number tells nothing
// (the saver may have run in another PID namespace, where 1 is a saver too):
// while nobody holds the store's lock no saver is under way, and the next read
// removes them all; while one holds it, nothing. Files of other names stay.
void tst_storesaving::killedSaversLeftoversRemoved()
{
    QFETCH(bool, lockHeld);
    RvStore::writeFile(RvTest::storeFile(), populatedStore());
    QProcess gone;
    gone.start(QStringLiteral("/bin/true"), QStringList());
    QVERIFY(gone.waitForStarted());
    const qint64 gonePid = gone.processId();
    QVERIFY(gone.waitForFinished());
    QProcess running;
    running.start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")});
    QVERIFY(running.waitForStarted());
    QProcess holder;
    if (lockHeld)
        holdLock(&holder, QStringLiteral("30"));
    const QString store = RvTest::storeFile();
    const QString dead = store + QStringLiteral(".save-%1-3").arg(gonePid);
    const QString alive = store + QStringLiteral(".save-%1-1").arg(running.processId());
    const QString first = store + QStringLiteral(".save-1-0");
    const QStringList leftovers = {dead, dead + QStringLiteral(".lock"), dead + QStringLiteral(".aB3xYz"),
                                   alive, alive + QStringLiteral(".lock"), first,
                                   first + QStringLiteral("-joined")};
    const QStringList others = {store + QStringLiteral(".save-notes"), store + QStringLiteral(".save-1"),
                                storeFolder() + QStringLiteral("/other.save-1-1")};
    for (const QString& file : leftovers + others)
        RvStore::writeFile(file, "x");

    KsSettingsManager& m = KsSettingsManager::i();
    QCOMPARE(m.getLastReadStatus(), QSettings::NoError);
    for (const QString& file : leftovers)
        QVERIFY2(QFileInfo::exists(file) == lockHeld, qPrintable(file));
    for (const QString& file : others)
        QVERIFY2(QFileInfo::exists(file), qPrintable(file));
    running.kill();
    running.waitForFinished();
    holder.kill();
    holder.waitForFinished();
    for (const QString& file : leftovers + others)
        QFile::remove(file);
}

// QSettings writes a save's new text in a scratch folder of the save's own
// (below TMPDIR here): one that a saver killed mid-save left goes with the
// next process's first save; one a live saver holds stays, as does one just
// made.
void tst_storesaving::deadSaversScratchRemoved()
{
    populatedStore();
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    auto makeFolder = [&](const QString& name, qint64 ageSeconds) {
        const QString path = tmp.filePath(name);
        QVERIFY(QDir().mkpath(path));
        RvStore::writeFile(path + QStringLiteral("/section.ini"), "[version_4]\nsettings\\x=1\n");
        struct timespec times[2];
        ::clock_gettime(CLOCK_REALTIME, &times[0]);
        times[0].tv_sec -= ageSeconds;
        times[1] = times[0];
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    };
    makeFolder(QStringLiteral("rivurevo-save-dead01"), 600);
    makeFolder(QStringLiteral("rivurevo-save-held01"), 600);
    makeFolder(QStringLiteral("rivurevo-save-new001"), 0);
    makeFolder(QStringLiteral("other-program-folder"), 600);
    QProcess holder;
    holder.start(QStringLiteral("flock"), {QStringLiteral("-n"), tmp.filePath(QStringLiteral("rivurevo-save-held01")),
                                           QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("echo held; exec sleep 30")});
    QVERIFY(holder.waitForReadyRead(5000));

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tmp.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(RV_STORE_CHILD), {QStringLiteral("save"), RvTest::homeDir() + QStringLiteral("/config"),
                                                 RvTest::homeDir() + QStringLiteral("/after-save.conf")});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitCode(), 0);
    QVERIFY(child.readAllStandardOutput().startsWith("status 0 "));
    holder.kill();
    holder.waitForFinished();
    QCOMPARE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
             (QStringList{QStringLiteral("other-program-folder"), QStringLiteral("rivurevo-save-held01"),
                          QStringLiteral("rivurevo-save-new001")}));
}

void tst_storesaving::unusableScratchFolderSavesBesideStore_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder that is gone") << QStringLiteral("missing");
    QTest::newRow("a file, not a folder") << QStringLiteral("file");
    QTest::newRow("a named pipe") << QStringLiteral("fifo");
}

// Where the scratch folder cannot be made (a TMPDIR that is gone, or not a
// folder; a full /dev/shm likewise), the save makes it in the store's own
// folder: the change lands and nothing is left beside the store.
void tst_storesaving::unusableScratchFolderSavesBesideStore()
{
    QFETCH(QString, kind);
    const QByteArray before = populatedStore();
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString scratch = tmp.filePath(QStringLiteral("scratch"));
    if (kind == QLatin1String("file"))
        RvStore::writeFile(scratch, "not a folder\n");
    else if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(scratch).constData(), 0600), 0);
    const QStringList beside = QDir(QFileInfo(RvTest::storeFile()).absolutePath())
                                   .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), scratch);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString copy = tmp.filePath(QStringLiteral("after-save.conf"));
    child.start(QStringLiteral(RV_STORE_CHILD), {QStringLiteral("save"), RvTest::homeDir() + QStringLiteral("/config"), copy});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitCode(), 0);
    const QByteArray out = child.readAllStandardOutput();
    QVERIFY2(out.startsWith("status 0 "), out.constData());
    const QByteArray after = RvStore::readAll(copy);
    QVERIFY(after != before);
    QVERIFY2(after.contains("settings\\general\\grid\\dx=22\n"), after.constData());
    QCOMPARE(QDir(QFileInfo(RvTest::storeFile()).absolutePath())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
             beside);
}

void tst_storesaving::otherVersionsKeptByteForByte_data()
{
    QTest::addColumn<QByteArray>("content");
    const QByteArray v3 = "[version_3]\nsettings\\zeta=1\nsettings\\alpha = two\n; a comment\n\n";
    const QByteArray v2 = "[version_2]\nsettings\\ui\\recent_file=\"a, b\", c\nsettings\\x=caf\xc3\xa9\n";
    const QByteArray v4 = "[version_4]\nsettings\\general\\grid\\dx=7\n";
    QTest::newRow("current version between") << v3 + v4 + v2;
    QTest::newRow("current version first") << v4 + v3 + v2;
    QTest::newRow("no current version yet") << v3 + v2;
    QTest::newRow("no newline at the end") << v4 + v3 + v2.chopped(1);
}

// QSettings rewrites every section on a save; the sections of other major
// versions are kept as the store had them, comments and key order included.
void tst_storesaving::otherVersionsKeptByteForByte()
{
    QFETCH(QByteArray, content);
    RvStore::writeFile(RvTest::storeFile(), content);
    KsSettingsManager& m = KsSettingsManager::i();
    RvStore::setOne(m, kDx, 8);
    QCOMPARE(m.getLastWriteStatus(), QSettings::NoError);
    KsSettingsManager::destroyInstance();
    const QByteArray after = RvStore::readAll(RvTest::storeFile());
    for (const QByteArray& header : {QByteArray("[version_3]"), QByteArray("[version_2]")}) {
        QByteArray before = RvStore::sectionText(content, header);
        if (!before.endsWith('\n'))
            before += '\n';
        QByteArray now = RvStore::sectionText(after, header);
        while (now.endsWith("\n\n") && !before.endsWith("\n\n"))
            now.chop(1);
        QCOMPARE(now, before);
    }
    QCOMPARE(RvTest::openStore()->value(kDx).toInt(), 8);
    QCOMPARE(RvTest::openStore(3)->value(QStringLiteral("alpha")).toString(), QStringLiteral("two"));
}

void tst_storesaving::awkwardStoresKeptByteForByte_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArrayList>("kept"); // bytes that must stay as they are
    const QByteArray v4 = "[version_4]\nsettings\\general\\grid\\dy=3\n";
    const QByteArray dupKeys = "[version_3]\nsettings\\a=1\nsettings\\a=2\n; note\nsettings\\b=x\nsettings\\a=3\n";
    QTest::newRow("duplicate keys in another version") << v4 + dupKeys << QByteArrayList{dupKeys};
    const QByteArray v3a = "[version_3]\nsettings\\a=1\n";
    const QByteArray v3b = "[version_3]\nsettings\\b=2\nsettings\\a=4\n";
    QTest::newRow("duplicate sections")
        << v3a + v4 + "\n" + v3b + "[version_4]\nsettings\\general\\grid\\dy=5\n" << QByteArrayList{v3a, v3b};
    const QByteArray ab = "[A][B]\nq=1\nz=2\n";
    QTest::newRow("[A][B] header") << ab + v4 << QByteArrayList{ab};
    QByteArray older = "[version_3]\n";
    for (int i = 0; i < 63; ++i)
        older += "settings\\general\\color_scheme=1\n";
    older += "settings\\ui\\last_file_dir=\"/home/user/reports\n";
    QTest::newRow("only an older version, duplicates, a quote never closed") << older << QByteArrayList{older};
    const QByteArray note = "[version_3]\nsettings\\note=\"first\nsecond";
    QTest::newRow("a quote open at the end, no line break") << v4 + note << QByteArrayList{note};
    const QByteArray other = "[Other-Program]\n; its own comment\nzeta=1\nalpha=caf\xe9\n";
    QTest::newRow("another program's section, Latin-1") << other + v4 << QByteArrayList{other};
    QTest::newRow("current version under a longer header")
        << "[version_4\\settings]\ngeneral\\grid\\dy=3\n" + dupKeys << QByteArrayList{dupKeys};
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    // Qt 6 reads a key line after a byte order mark as if the mark were not there.
    const QByteArray bom = "\xef\xbb\xbfplain=caf\xc3\xa9\n; kept\n[version_3]\nsettings\\a=1\n";
    QTest::newRow("byte order mark before a key line") << bom + v4 << QByteArrayList{bom};
    // The new section goes before the text's only lines, whose quote never
    // closes: they keep their byte order mark.
    const QByteArray open = "\xef\xbb\xbfplain=1\nnote=\"never closed";
    QTest::newRow("byte order mark, lines open at the end") << open << QByteArrayList{open};
#endif
    QTest::newRow("lines before the first header, open at the end")
        << QByteArray("plain=1\nnote=\"open") << QByteArrayList{"plain=1\nnote=\"open"};
}

// A save replaces the current version's keys and nothing else: whatever the
// rest of the store looks like, it keeps its bytes, and reads as before.
void tst_storesaving::awkwardStoresKeptByteForByte()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArrayList, kept);
    RvStore::writeFile(RvTest::storeFile(), content);
    QTemporaryDir dir;
    auto plainRead = [&](const QByteArray& text) {
        static int copies = 0;
        const QString copy = dir.filePath(QStringLiteral("copy%1.conf").arg(++copies));
        RvStore::writeFile(copy, text);
        QSettings s(copy, QSettings::IniFormat);
        KsStoreEncoding::apply(s);
        QVariantMap values;
        for (const QString& key : s.allKeys()) {
            if (!key.startsWith(QLatin1String("version_4/")))
                values.insert(key, s.value(key));
        }
        return values;
    };
    const QVariantMap others = plainRead(content);
    KsSettingsManager& m = KsSettingsManager::i();
    QCOMPARE(m.getLastReadStatus(), QSettings::NoError);
    const int dy = m.getGeneralSettings().getGrid().getDy();
    RvStore::setOne(m, kDx, 8);
    QCOMPARE(m.getLastWriteStatus(), QSettings::NoError);
    const QByteArray after = RvStore::readAll(RvTest::storeFile());
    for (const QByteArray& bytes : kept)
        QVERIFY2(after.contains(bytes), after.constData());
    QCOMPARE(plainRead(after), others);
    QCOMPARE(RvTest::openStore()->value(kDx).toInt(), 8);
    // The same value again writes nothing, another one of the same length
    // only that: the store does not grow save by save.
    RvStore::setOne(m, kDx, 8);
    QCOMPARE(RvStore::readAll(RvTest::storeFile()), after);
    RvStore::setOne(m, kDx, 9);
    QCOMPARE(m.getLastWriteStatus(), QSettings::NoError);
    QCOMPARE(RvStore::readAll(RvTest::storeFile()).size(), after.size());
    KsSettingsManager::destroyInstance();
    KsSettingsManager& again = KsSettingsManager::i();
    QCOMPARE(again.getLastReadStatus(), QSettings::NoError);
    QCOMPARE(again.getGeneralSettings().getGrid().getDx(), 9);
    QCOMPARE(again.getGeneralSettings().getGrid().getDy(), dy);
    QCOMPARE(keptCopies(), QStringList());
}

// Every write, sync, rename and link of a save fails once, in turn: the store
// is then as it was (and the save says so), or complete.
void tst_storesaving::injectedFaultsKeepStore()
{
#if defined(RV_SANITIZED)
    QSKIP("the injector is preloaded, which the sanitizer runtime does not allow");
#endif
    const QByteArray before = populatedStore();
    const QString copy = RvTest::homeDir() + QStringLiteral("/after-save.conf");
    const QString folder = QDir(storeFolder()).canonicalPath();
    const QTemporaryDir scratchFolder(folder + QStringLiteral("/scratch-XXXXXX"));
    QVERIFY(scratchFolder.isValid());
    const QString scratch = scratchFolder.path();
    auto run = [&](long at, const QString& kind, int* status, long* count, int* status2) {
        RvStore::writeFile(RvTest::storeFile(), before);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(RV_FAULTFS));
        env.insert(QStringLiteral("RV_FAULT_DIR"), folder);
        env.insert(QStringLiteral("RV_FAULT_AT"), QString::number(at));
        env.insert(QStringLiteral("RV_FAULT_KIND"), kind);
        // Where QSettings writes the new text before it is checked: faulted too.
        env.insert(QStringLiteral("TMPDIR"), scratch);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(RV_STORE_CHILD),
                    {QStringLiteral("save"), RvTest::homeDir() + QStringLiteral("/config"), copy});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
        const QList<QByteArray> words = child.readAllStandardOutput().simplified().split(' ');
        QCOMPARE(words.size(), 6);
        *status = words.at(1).toInt();
        *count = words.at(3).toLong();
        *status2 = words.at(5).toInt();
    };
    QVariantMap expected = RvStore::snapshot(RvStore::changed());
    expected.insert(kDx, 22);
    auto complete = [&](const QString& file) {
        QSettings::Status status = QSettings::NoError;
        const auto stored = RvStore::readCopy(file, &status);
        QTemporaryDir dir;
        const QString plain = dir.filePath(QStringLiteral("plain.conf"));
        QFile::copy(file, plain);
        const QSettings foreign(plain, QSettings::IniFormat);
        return status == QSettings::NoError && missingFrom(stored, expected).isEmpty()
               && foreign.value(QStringLiteral("version_3/settings/group5/key59")).toString()
                      == QLatin1String("value 59");
    };

    int status = -1;
    int status2 = -1;
    long points = 0;
    run(0, QStringLiteral("enospc"), &status, &points, &status2);
    QCOMPARE(status, int(QSettings::NoError));
    QVERIFY2(points >= 5, qPrintable(QString::number(points))); // the injector is in place
    QVERIFY(complete(copy));

    int kept = 0;
    int landed = 0;
    for (const QString& kind : {QStringLiteral("enospc"), QStringLiteral("short"), QStringLiteral("eio")}) {
        for (long at = 1; at <= points; ++at) {
            long count = 0;
            run(at, kind, &status, &count, &status2);
            const QByteArray after = RvStore::readAll(copy);
            const QString where = QStringLiteral("%1 at operation %2 of %3").arg(kind).arg(at).arg(points);
            if (after == before) {
                QVERIFY2(status == QSettings::AccessError, qPrintable(where + QStringLiteral(": unchanged store reported saved")));
                ++kept;
            } else {
                QVERIFY2(complete(copy), qPrintable(where + QStringLiteral(": store changed, not complete")));
                QVERIFY2(status == QSettings::NoError, qPrintable(where + QStringLiteral(": complete store reported lost")));
                ++landed;
            }
            QVERIFY2(status2 == QSettings::NoError && complete(RvTest::storeFile()),
                     qPrintable(where + QStringLiteral(": the next save did not write everything")));
        }
    }
    qInfo("%ld operations in a save, 3 kinds of fault: store kept %d times, new store complete %d times",
          points, kept, landed);
}

void tst_storesaving::injectedFaultsInEveryCommand_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::newRow("read (show)") << QStringList{QStringLiteral("show")};
    QTest::newRow("save (set)") << QStringList{QStringLiteral("set"), kDx, QStringLiteral("22")};
    QTest::newRow("import") << QStringList{QStringLiteral("import"), QStringLiteral("IMPORT")};
    QTest::newRow("migrate") << QStringList{QStringLiteral("migrate"), QStringLiteral("--replace"), QStringLiteral("3")};
}

// Every read, write, sync, close, rename and link the tool makes in the store's
// folder and the one above it (the organisation's file) fails once, in turn, in each way: the command then ends with the
// store as it was and a failure, or as a run without the fault ends (store
// and output alike) and success. Never a success that is not one.
void tst_storesaving::injectedFaultsInEveryCommand()
{
#if defined(RV_SANITIZED)
    QSKIP("the injector is preloaded, which the sanitizer runtime does not allow");
#endif
    QFETCH(QStringList, command);
    const QByteArray before = populatedStore();
    {
        // An older version's groups to carry over, beside the unknown keys.
        auto older = RvTest::openStore(3);
        older->setValue(QStringLiteral("general/grid/dx"), 31);
        older->setValue(QStringLiteral("ui/last_file_dir"), QStringLiteral("/older"));
    }
    const QByteArray store = RvStore::readAll(RvTest::storeFile());
    QVERIFY(store != before);
    // The organisation's file beside the store's folder, which QSettings reads too.
    const QString organisation = QFileInfo(storeFolder()).dir().filePath(QStringLiteral("Corvanta.conf"));
    RvStore::writeFile(organisation, "[version_4]\nsettings\\from_the_organisation=1\n");
    const RemovedAtEnd removeOrganisation{organisation};
    QTemporaryDir tools;
    QVERIFY(tools.isValid());
    // A copy of the tool with no dictionaries beside it starts faster.
    const QString tool = RvStore::copyTool(QStringLiteral(FOLIVANE_SETTINGS), tools.filePath(QStringLiteral("bin")));
    QVERIFY(!tool.isEmpty());
    const QString import = tools.filePath(QStringLiteral("import.json"));
    RvStore::writeFile(import, "{\"settings\": {\"general/grid/dx\": 22, \"ui/last_file_dir\": \"/imported\"}}");
    command.replaceInStrings(QStringLiteral("IMPORT"), import);
    const QString counted = tools.filePath(QStringLiteral("count"));
    const QString folder = QFileInfo(storeFolder()).dir().canonicalPath();
    const QTemporaryDir scratchFolder(folder + QStringLiteral("/scratch-XXXXXX"));
    QVERIFY(scratchFolder.isValid());
    const QString scratch = scratchFolder.path();
    struct Outcome {
        int exitCode = -1;
        QByteArray out;
        QByteArray after;
        long count = 0;
        QStringList leftovers;
    };
    auto run = [&](long at, const QString& kind) {
        removeStoreFiles();
        RvStore::writeFile(RvTest::storeFile(), store);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(RV_FAULTFS));
        env.insert(QStringLiteral("RV_FAULT_ARMED"), QStringLiteral("1"));
        env.insert(QStringLiteral("RV_FAULT_DIR"), folder);
        env.insert(QStringLiteral("RV_FAULT_AT"), QString::number(at));
        env.insert(QStringLiteral("RV_FAULT_KIND"), kind);
        env.insert(QStringLiteral("RV_FAULT_COUNT_FILE"), counted);
        // Where QSettings writes a save's new text before it is checked: faulted too.
        env.insert(QStringLiteral("TMPDIR"), scratch);
        child.setProcessEnvironment(env);
        child.start(tool, QStringList{QStringLiteral("--store"), RvTest::homeDir() + QStringLiteral("/config")} + command);
        Outcome o;
        if (!child.waitForFinished(60000))
            return o;
        o.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
        o.out = child.readAllStandardOutput();
        o.after = RvStore::readAll(RvTest::storeFile());
        o.count = RvStore::readAll(counted).trimmed().toLong();
        if (RvStore::readAll(organisation) != "[version_4]\nsettings\\from_the_organisation=1\n")
            o.leftovers << organisation;
        const QString name = QFileInfo(RvTest::storeFile()).fileName();
        o.leftovers = QDir(storeFolder()).entryList({name + QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
        return o;
    };
    const Outcome clean = run(0, QStringLiteral("eio"));
    QCOMPARE(clean.exitCode, 0);
    QVERIFY2(clean.count >= 3, qPrintable(QString::number(clean.count))); // the injector is in place
    QCOMPARE(clean.leftovers, QStringList());
    const bool writes = clean.after != store;
    QCOMPARE(writes, command.first() != QLatin1String("show"));

    QString table = QStringLiteral("%1: %2 operations in the store's folders\n  kind    old  new  false\n")
                        .arg(QString::fromLatin1(QTest::currentDataTag()))
                        .arg(clean.count);
    for (const QString& kind : {QStringLiteral("eio"), QStringLiteral("enospc"), QStringLiteral("short"),
                                QStringLiteral("eintr")}) {
        int old = 0;
        int landed = 0;
        int wrong = 0;
        for (long at = 1; at <= clean.count; ++at) {
            const Outcome o = run(at, kind);
            const QString where = QStringLiteral("%1 at operation %2 of %3").arg(kind).arg(at).arg(clean.count);
            QVERIFY2(o.exitCode >= 0, qPrintable(where + QStringLiteral(": no normal exit")));
            QVERIFY2(o.leftovers.isEmpty(), qPrintable(where + QStringLiteral(": left ") + o.leftovers.join(QLatin1Char(' '))));
            if (o.exitCode == 0 && o.after == clean.after && o.out == clean.out) {
                ++landed;
            } else if (o.exitCode != 0 && o.after == store) {
                ++old;
            } else {
                ++wrong;
                qWarning("%s: exit %d, store %s, output %s", qPrintable(where), o.exitCode,
                         o.after == store ? "as before" : o.after == clean.after ? "as saved" : "other",
                         o.out == clean.out ? "as without the fault" : "other");
            }
        }
        table += QStringLiteral("  %1 %2 %3 %4\n").arg(kind, -6).arg(old, 4).arg(landed, 4).arg(wrong, 5);
        QCOMPARE(wrong, 0);
    }
    qInfo("%s", qPrintable(table));
}

RV_TEST_MAIN(tst_storesaving)
#include "tst_storesaving.moc"
