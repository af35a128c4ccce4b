/*
 * Tests the zev settings group against the places its values come from: the settings store, a
 * global and a local configuration file, and the settings manager. init() hands each test an empty
 * store and points CvZevConfig at two files that do not exist yet. useConfig() then writes or
 * removes them, and a KsZevSettings reads them when it is constructed, so the files have to be in
 * place before the object is. Modes are compared as vectors of seven in one fixed order, and
 * openPropertyGroup() looks at the stored keys directly, past the class being tested.
 */
#include "testsupport.h"

#include <CvZevConfig.h>
#include <KsSettingsManager.h>
#include <KsZevSettings.h>

#include <QDateTime>
#include <QFile>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTime>

#include <cstdlib>
#include <limits>
#include <utility>

namespace {
// The order matters: modes(), kDefaultModes and the expected vectors use the same one, so the
// index of a key here is also the index of its mode. increment_mode is 0 and tool_selection_mode
// is 4.
const QStringList kModeKeys = {"increment_mode",
                               "boundary_condition_selection_mode",
                               "operation_selection_mode",
                               "process_selection_mode",
                               "tool_selection_mode",
                               "drawbead_selection_mode",
                               "distance_holder_selection_mode"};

QVector<int> modes(const _KSDefaultProperty& p)
{
    return {p.incrementMode,        p.boundaryConditionSelectionMode, p.operationSelectionMode,
            p.processSelectionMode, p.toolSelectionMode,              p.drawbeadSelectionMode,
            p.distanceHolderSelectionMode};
}

QVector<int> modes(const KsZevSettings& z)
{
    return {z.getIncrementMode(),        z.getBoundaryConditionSelectionMode(),
            z.getOperationSelectionMode(), z.getProcessSelectionMode(),
            z.getToolSelectionMode(),    z.getDrawbeadSelectionMode(),
            z.getDistanceHolderSelectionMode()};
}

const QVector<int> kDefaultModes = {1, 0, 0, 0, 0, 0, 0};

// The returned object still has both groups open, so callers use bare key names. Used as a
// temporary, it is destroyed at the end of the statement, and QSettings saves pending changes on
// destruction, so a value set that way is in the store before the next statement.
std::unique_ptr<QSettings> openPropertyGroup()
{
    auto s = RvTest::openStore();
    s->beginGroup(QStringLiteral("zev"));
    s->beginGroup(QStringLiteral("selection_property"));
    return s;
}

QByteArray configText(int minPort, int maxPort, const QByteArray& extra = QByteArray())
{
    return "[General]\nmin_port=" + QByteArray::number(minPort)
        + "\nmax_port=" + QByteArray::number(maxPort) + "\n" + extra;
}
} // namespace

class tst_kszevsettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void newGroupDefaults();
    void emptyStoreKeepsDefaultsAndWriteCreatesKeys();
    void storedModes_data();
    void storedModes();
    void settersAndCopies();

    void configFilesForwarded();
    void unreadableConfigGivesDefaults();
    void reloadConfig();
    void setCvConfig();

    void randomPortInRange_data();
    void randomPortInRange();
    void randomPortOverWholeIntRange();
    void randomPortVariesWithinOneMillisecond();
    void randomPortLeavesSharedGeneratorsAlone();

    void arguments_data();
    void arguments();

    void managerStoresAndReadsModes();

private:
    // Writes the two configuration files (a null text leaves that file missing)
    // and points the configuration at them.
    void useConfig(const QByteArray& global, const QByteArray& local);
    QString m_globalFile;
    QString m_localFile;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_kszevsettings::init()
{
    RvTest::clearStore();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_globalFile = m_dir->filePath(QStringLiteral("global.ini"));
    m_localFile = m_dir->filePath(QStringLiteral("local.ini"));
    CvZevConfig::setConfigFilePaths(m_globalFile, m_localFile);
}

void tst_kszevsettings::cleanup()
{
    // A check that fails returns from the test at once and skips its own destroyInstance(), so the
    // single manager is also dropped here and cannot carry modes into the next test.
    KsSettingsManager::destroyInstance();
    CvZevConfig::setConfigFilePaths(QString(), QString());
    m_dir.reset();
}

void tst_kszevsettings::useConfig(const QByteArray& global, const QByteArray& local)
{
    for (const auto& [path, text] : {std::pair(m_globalFile, global), std::pair(m_localFile, local)}) {
        // A file from an earlier call has to go first, or a null text would leave the old one in
        // place. An empty text that is not null still creates an empty file.
        QFile::remove(path);
        if (text.isNull())
            continue;
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(text), qint64(text.size()));
    }
}

void tst_kszevsettings::newGroupDefaults()
{
    const KsZevSettings zev;
    QCOMPARE(modes(zev), kDefaultModes);
    QCOMPARE(modes(zev.getDefaultProperty()), kDefaultModes);
    QCOMPARE(modes(_KSDefaultProperty()), kDefaultModes);
    QVERIFY(zev.getDefaultProperty() == _KSDefaultProperty());
}

// A missing key means the mode is left as it is, not set back to its default: the 4 set beforehand
// survives read() at index 2.
void tst_kszevsettings::emptyStoreKeepsDefaultsAndWriteCreatesKeys()
{
    KsZevSettings zev;
    zev.setOperationSelectionMode(_KSSelectionMode(4));
    {
        auto s = RvTest::openStore();
        // read() and write() must hand the caller's QSettings back in the group they found it in,
        // or the caller's next key would land in the wrong place.
        const QString group = s->group();
        zev.read(*s);
        QCOMPARE(s->group(), group);
    }
    QCOMPARE(modes(zev), (QVector<int>{1, 0, 4, 0, 0, 0, 0}));

    {
        auto s = RvTest::openStore();
        const QString group = s->group();
        zev.write(*s);
        QCOMPARE(s->group(), group);
    }
    auto s = openPropertyGroup();
    QStringList keys = s->childKeys();
    QStringList expected = kModeKeys;
    keys.sort();
    expected.sort();
    QCOMPARE(keys, expected);
    QCOMPARE(s->value(QStringLiteral("operation_selection_mode")).toInt(), 4);
    QCOMPARE(s->value(QStringLiteral("increment_mode")).toInt(), 1);
}

void tst_kszevsettings::storedModes_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("expected");

    for (const QString& key : kModeKeys)
        QTest::newRow(qPrintable(key + QStringLiteral(": 9"))) << key << QVariant(9) << 9;
    QTest::newRow("text is zero") << QStringLiteral("tool_selection_mode")
                                  << QVariant(QStringLiteral("lasso")) << 0;
    // Text that is no number reads as 0. The row above cannot tell this from keeping the default,
    // which is 0 there too; here the default is 1, so a 0 can come from the conversion only.
    QTest::newRow("increment mode text is zero")
        << QStringLiteral("increment_mode") << QVariant(QStringLiteral("x")) << 0;
    QTest::newRow("negative kept") << QStringLiteral("drawbead_selection_mode") << QVariant(-7) << -7;
    QTest::newRow("largest int kept") << QStringLiteral("process_selection_mode")
                                      << QVariant(std::numeric_limits<int>::max())
                                      << std::numeric_limits<int>::max();
}

void tst_kszevsettings::storedModes()
{
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(int, expected);

    openPropertyGroup()->setValue(key, stored);
    KsZevSettings zev;
    zev.read(*RvTest::openStore());

    QVector<int> expectedModes = kDefaultModes;
    expectedModes[kModeKeys.indexOf(key)] = expected;
    QCOMPARE(modes(zev), expectedModes);
    QCOMPARE(modes(zev.getDefaultProperty()), expectedModes);

    // An emptied store makes write() create the seven keys itself, so a value found afterwards is
    // not the one stored by hand above.
    RvTest::clearStore();
    zev.write(*RvTest::openStore());
    auto s = openPropertyGroup();
    for (int i = 0; i < kModeKeys.size(); ++i)
        QCOMPARE(s->value(kModeKeys.at(i)), QVariant(expectedModes.at(i)));
}

void tst_kszevsettings::settersAndCopies()
{
    useConfig(configText(900, 909), QByteArray());
    KsZevSettings zev;
    zev.setIncrementMode(_KSIncrementMode(2));
    zev.setBoundaryConditionSelectionMode(_KSSelectionMode(3));
    zev.setOperationSelectionMode(_KSSelectionMode(4));
    zev.setProcessSelectionMode(_KSSelectionMode(5));
    zev.setToolSelectionMode(_KSSelectionMode(6));
    zev.setDrawbeadSelectionMode(_KSSelectionMode(7));
    zev.setDistanceHolderSelectionMode(_KSSelectionMode(-8));
    const QVector<int> set = {2, 3, 4, 5, 6, 7, -8};
    QCOMPARE(modes(zev), set);

    // The copy takes the source's configuration, not the files as they are now.
    useConfig(configText(1000, 1001), QByteArray());
    KsZevSettings copy(zev);
    QCOMPARE(copy.getCvConfig(), zev.getCvConfig());
    QCOMPARE(copy.getMinPort(), 900);
    QCOMPARE(modes(copy), set);

    copy.setToolSelectionMode(_KSSelectionMode(11));
    QCOMPARE(zev.getToolSelectionMode(), _KSSelectionMode(6));
    zev.setProcessSelectionMode(_KSSelectionMode(12));
    QCOMPARE(copy.getProcessSelectionMode(), _KSSelectionMode(5));

    KsZevSettings assigned;
    QCOMPARE(assigned.getMinPort(), 1000);
    assigned = zev;
    QCOMPARE(assigned.getCvConfig(), zev.getCvConfig());
    QCOMPARE(modes(assigned), modes(zev));
}

// The files themselves are CvZevConfig's (tst_companions::zevConfig); one row
// shows that the group hands every value and both file flags through.
void tst_kszevsettings::configFilesForwarded()
{
    // The local file wins key by key: max_port is 1050 from the local text, min_port stays 1000
    // from the global one. The global text has no section header and its keys still count as
    // general ones.
    useConfig("min_port=1000\nmax_port=1100\nhost_address=10.0.0.7\nzev_file_name=/opt/zev/bin/zev\n",
              "[General]\nmax_port=1050\ntime_out=250\n");

    const KsZevSettings zev;
    QCOMPARE(zev.getMinPort(), 1000);
    QCOMPARE(zev.getMaxPort(), 1050);
    QCOMPARE(zev.getTimeOut(), 250);
    QCOMPARE(zev.getHostAddress(), QStringLiteral("10.0.0.7"));
    QCOMPARE(zev.getZevFileName(), QStringLiteral("/opt/zev/bin/zev"));
    QVERIFY(zev.hasGlobalConfigFile());
    QVERIFY(zev.hasLocalConfigFile());
}

void tst_kszevsettings::unreadableConfigGivesDefaults()
{
    RV_AS_NOBODY_WHEN_ROOT();
    useConfig(QByteArray(), configText(900, 909));
    QVERIFY(QFile::setPermissions(m_localFile, QFileDevice::Permissions()));
    if (QFileInfo(m_localFile).isReadable())
        QSKIP("This user reads files whatever their mode.");

    const KsZevSettings zev;
    // A file that exists but cannot be read still counts as present, while its 900 and 909 are not
    // used.
    QVERIFY(zev.hasLocalConfigFile());
    QCOMPARE(zev.getMinPort(), int(CvZevConfig::DefaultMinPort));
    QCOMPARE(zev.getMaxPort(), int(CvZevConfig::DefaultMaxPort));
}

void tst_kszevsettings::reloadConfig()
{
    useConfig(configText(900, 909), QByteArray());
    KsZevSettings zev;
    QCOMPARE(zev.getMinPort(), 900);

    useConfig(configText(950, 960), configText(2000, 2010));
    QCOMPARE(zev.getMinPort(), 900); // nothing changes until asked
    zev.reloadConfig(false);
    QCOMPARE(zev.getMinPort(), 2000);
    QCOMPARE(zev.getMaxPort(), 2010);

    // The local text gives no ports here. With true the global 950 is passed over and min_port
    // falls back to the default, although the global file is still reported as present.
    useConfig(configText(950, 960), "time_out=70\n");
    zev.reloadConfig(true);
    QCOMPARE(zev.getMinPort(), int(CvZevConfig::DefaultMinPort));
    QCOMPARE(zev.getTimeOut(), 70);
    QVERIFY(zev.hasGlobalConfigFile());
    QVERIFY(zev.hasLocalConfigFile());
}

void tst_kszevsettings::setCvConfig()
{
    useConfig(configText(900, 909, "host_address=zev.example\n"), QByteArray());
    const CvZevConfig config = KsZevSettings().getCvConfig();
    // With both files gone, the host and port checked at the end can come from config alone.
    useConfig(QByteArray(), QByteArray());
    KsZevSettings zev;
    QCOMPARE(zev.getHostAddress(), CvZevConfig().getHostAddress());
    zev.setCvConfig(config);
    QCOMPARE(zev.getCvConfig(), config);
    QCOMPARE(zev.getHostAddress(), QStringLiteral("zev.example"));
    QCOMPARE(zev.getMaxPort(), 909);
}

void tst_kszevsettings::randomPortInRange_data()
{
    QTest::addColumn<int>("minPort");
    QTest::addColumn<int>("maxPort");
    // lowest and highest are what the draws may give. They differ from the configured ports when
    // the maximum is below the minimum: 909 and 900 give 909 only.
    QTest::addColumn<int>("lowest");
    QTest::addColumn<int>("highest");

    const int intMin = std::numeric_limits<int>::min();
    const int intMax = std::numeric_limits<int>::max();
    QTest::newRow("one port") << 900 << 900 << 900 << 900;
    QTest::newRow("ten ports") << 900 << 909 << 900 << 909;
    QTest::newRow("two ports") << 900 << 901 << 900 << 901;
    QTest::newRow("maximum below minimum gives the minimum") << 909 << 900 << 909 << 909;
    QTest::newRow("negative ports") << -5 << 4 << -5 << 4;
    // At the ends of the int range a count or sum formed in int could overflow, for instance
    // maximum plus one as an exclusive upper bound.
    QTest::newRow("top of the int range") << intMax - 2 << intMax << intMax - 2 << intMax;
    QTest::newRow("bottom of the int range") << intMin << intMin + 2 << intMin << intMin + 2;
    QTest::newRow("extremes reversed") << intMax << intMin << intMax << intMax;
}

void tst_kszevsettings::randomPortInRange()
{
    QFETCH(int, minPort);
    QFETCH(int, maxPort);
    QFETCH(int, lowest);
    QFETCH(int, highest);

    useConfig(configText(minPort, maxPort), QByteArray());
    const KsZevSettings zev;
    QCOMPARE(zev.getMinPort(), minPort);
    QCOMPARE(zev.getMaxPort(), maxPort);

    // Draws for -5 to 4 must give 4 - (-5) + 1 = 10 different ports. With even odds, the chance
    // that 5000 draws miss a given one of ten is 0.9 to the power 5000, so a gap means the range
    // is wrong.
    QSet<int> seen;
    for (int i = 0; i < 5000; ++i) {
        const int port = zev.getRandomPort();
        QVERIFY2(port >= lowest && port <= highest, qPrintable(QString::number(port)));
        seen.insert(port);
    }
    // Every port of a small range comes up, the ends included.
    QCOMPARE(seen.size(), int(qint64(highest) - qint64(lowest) + 1));
}

void tst_kszevsettings::randomPortOverWholeIntRange()
{
    // The range holds 2^32 ports, a count that fits neither int nor a 32-bit unsigned type. Among
    // 1000 even draws a repeat is rare, with about 500000 pairs against 4.3 billion ports, so
    // fewer than 991 different values points to a range cut short.
    useConfig(configText(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()),
              QByteArray());
    const KsZevSettings wide;
    QSet<int> seen;
    for (int i = 0; i < 1000; ++i)
        seen.insert(wide.getRandomPort());
    QVERIFY(seen.size() > 990);
}

// A generator seeded from the clock at each call would give the same port twice within a
// millisecond. Two independent draws from ten ports still match one time in ten, so one differing
// pair is enough.
void tst_kszevsettings::randomPortVariesWithinOneMillisecond()
{
    useConfig(configText(900, 909), QByteArray());
    const KsZevSettings zev;
    int pairsInOneMillisecond = 0;
    int differing = 0;
    for (int i = 0; i < 2000 && differing == 0; ++i) {
        const QTime before = QTime::currentTime();
        const int a = zev.getRandomPort();
        const int b = zev.getRandomPort();
        if (QTime::currentTime() != before)
            continue;
        ++pairsInOneMillisecond;
        if (a != b)
            ++differing;
    }
    if (pairsInOneMillisecond == 0)
        QSKIP("The clock moved on between every two draws.");
    QVERIFY(differing > 0);
}

void tst_kszevsettings::randomPortLeavesSharedGeneratorsAlone()
{
    useConfig(configText(900, 909), QByteArray());
    const KsZevSettings zev;

    std::srand(1234);
    // Braced initialisers are evaluated from left to right, so index 0 is the first number after
    // seeding and index 1 the second.
    const int stdExpected[] = {std::rand(), std::rand()};
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // Qt 6 no longer has qsrand/qrand; its global generator cannot be seeded.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    qsrand(1234);
    const int qExpected[] = {qrand(), qrand()};
    qsrand(1234);
    const int qFirst = qrand();
#endif

    std::srand(1234);
    const int stdFirst = std::rand();
    // The draws come between the first and second number of each sequence. If one of them used a
    // shared generator, the next rand() would no longer be the second number.
    for (int i = 0; i < 50; ++i)
        zev.getRandomPort();
    QCOMPARE(std::rand(), stdExpected[1]);
    QCOMPARE(stdFirst, stdExpected[0]);
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    QCOMPARE(qrand(), qExpected[1]);
    QT_WARNING_POP
    QCOMPARE(qFirst, qExpected[0]);
#endif
}

void tst_kszevsettings::arguments_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<int>("port");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("port and host")
        << QByteArray("host_address=192.168.4.20\n") << 915
        << QStringList{"-JV true", "-JVport 915", "-JVaddr 192.168.4.20"};
    QTest::newRow("default host")
        << QByteArray() << 49152
        << QStringList{"-JV true", "-JVport 49152", "-JVaddr " + CvZevConfig().getHostAddress()};
    // An empty host is passed on and leaves the space after -JVaddr; it is not replaced by the
    // default.
    QTest::newRow("port -1 and empty host")
        << QByteArray("host_address=\n") << -1 << QStringList{"-JV true", "-JVport -1", "-JVaddr "};
    // Place markers in the host must survive. If the host were put into a text first and the port
    // filled in by a later arg(), that call would replace %1 by the port.
    QTest::newRow("host taken as it is")
        << QByteArray("host_address=%1 zev %2\n") << 0
        << QStringList{"-JV true", "-JVport 0", "-JVaddr %1 zev %2"};
}

void tst_kszevsettings::arguments()
{
    QFETCH(QByteArray, config);
    QFETCH(int, port);
    useConfig(config.isNull() ? QByteArray() : "[General]\n" + config, QByteArray());

    const KsZevSettings zev;
    QTEST(zev.getArguments(port), "expected");
}

void tst_kszevsettings::managerStoresAndReadsModes()
{
    {
        KsSettingsManager& manager = KsSettingsManager::createInstance();
        QSignalSpy spy(&manager, &KsSettingsManager::sigZevSettingsChanged);
        KsZevSettings copy = manager.getZevSettings();
        copy.setDrawbeadSelectionMode(_KSSelectionMode(3));
        manager.setZevSettings(copy);
        QCOMPARE(spy.count(), 1);
        // Read while the manager still exists: setZevSettings() itself has to save, not the
        // manager's end.
        QCOMPARE(openPropertyGroup()->value(QStringLiteral("drawbead_selection_mode")).toInt(), 3);
        KsSettingsManager::destroyInstance();
    }
    // Written between two managers, so the second must take 5 from the store when created, along
    // with the 3 the first one saved.
    openPropertyGroup()->setValue(QStringLiteral("increment_mode"), 5);
    const KsSettingsManager& manager = KsSettingsManager::createInstance();
    QCOMPARE(modes(manager.getZevSettings()), (QVector<int>{5, 0, 0, 0, 0, 3, 0}));
}

RV_TEST_MAIN(tst_kszevsettings)
#include "tst_kszevsettings.moc"
