/*
 * Checks how the settings read through KsSettingsManager combine the built-in defaults, a
 * system-wide INI file and the user's store. Most tests lay out one or both files, let the next
 * KsSettingsManager::i() load them, then compare the getters with what is on disk. The manager is
 * shared by the whole process, so tests destroy it to have the files read afresh; the watching
 * test instead keeps it alive and waits for its signals. The last test leaves the manager aside
 * and checks the paths KsStoreLocation gives.
 */
#include "storetools.h"
#include "testsupport.h"

#include <KsDocument.h>
#include <KsSettingsManager.h>
#include <KsSettingsSnapshot.h>
#include <KsStoreLocation_p.h>

#include <QElapsedTimer>
#include <QFont>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>

#include <sys/stat.h>
#include <sys/time.h>

// The administrator's system-wide file: its values are the defaults of every
// user whose store lacks them, never copied into the store; its locked keys
// keep the administrator's value whatever the user's store or the setters say.
class tst_systemdefaults : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs init() and cleanup() around each test function, and again for each row that a
    // _data slot supplies.
    void init();
    void cleanup();
    void defaultsAreNotCopied();
    void backAtTheDefaultLeavesTheStore();
    void lockedKeys_data();
    void lockedKeys();
    void lockedGroupKeepsBuiltInDefaults();
    void lockedFontReachesTheDocument();
    void damagedSystemFile_data();
    void damagedSystemFile();
    void watchingFollowsTheSystemFile();
    void locationOfItsFile_data();
    void locationOfItsFile();
};

namespace {
// The manager and stored() take keys in this form. In the files' text the same key is
// settings\general\grid\dx, because QSettings writes the slashes of a key as backslashes.
const QString kDx = QStringLiteral("general/grid/dx");
const QString kDy = QStringLiteral("general/grid/dy");
// The built-in default of both.
const int kBuiltInSpacing = 40;

// Has to lie in the system folder QSettings is set to, the etc-xdg that locationOfItsFile() puts
// back when it ends.
QString systemFile()
{
    return RvTest::homeDir() + QStringLiteral("/etc-xdg/Corvanta/Corvanta-Folivane.conf");
}

// Callers pass bare key lines, so this header decides which version they belong to. Only the major
// number counts: major version 4 gives [version_4].
QByteArray section()
{
    return "[version_" + QByteArray::number(KsDocument::getCurrentVersion().getMajor()) + "]\n";
}

// Writes the system file, its time moved on by a second each time, so that no
// QSettings cache of this process can stand in for the new text.
void writeSystemFile(const QByteArray& lines)
{
    // Counts on through all tests of the process. Two writes within second 100 get the times 101
    // and 102, which matters because a text with dx=20 and one with dx=30 are equally long and
    // differ to QSettings only by their time.
    static int step = 0;
    QFile::remove(systemFile());
    RvStore::writeFile(systemFile(), section() + lines);
    struct timeval times[2];
    ::gettimeofday(&times[0], nullptr);
    times[0].tv_sec += ++step;
    times[1] = times[0];
    QVERIFY(::utimes(QFile::encodeName(systemFile()).constData(), times) == 0);
}

// Replaces the whole store. Tests call it before their first KsSettingsManager::i(), so that the
// manager starts from this text.
void writeUserStore(const QByteArray& lines)
{
    RvTest::clearStore();
    RvStore::writeFile(RvTest::storeFile(), section() + lines);
}

// Reads the store from disk, past the manager, so it tells what was saved and not which value is
// in force. A locked key can be 25 here while dx() gives 20.
QHash<QString, QVariant> stored()
{
    QSettings::Status status = QSettings::NoError;
    return RvStore::readCopy(RvTest::storeFile(), &status);
}

// The value in force after defaults, store and locks. The first call after destroyInstance() also
// makes the manager, and so loads the files.
int dx()
{
    return KsSettingsManager::i().getGeneralSettings().getGrid().getDx();
}

int dy()
{
    return KsSettingsManager::i().getGeneralSettings().getGrid().getDy();
}
} // namespace

// The manager goes first, so that nothing it still saves can bring back a store already cleared.
void tst_systemdefaults::init()
{
    KsSettingsManager::destroyInstance();
    RvTest::clearStore();
    QFile::remove(systemFile());
}

// Runs after a failed test too, so a pipe or a locking file left in the system file's place cannot
// reach the next test.
void tst_systemdefaults::cleanup()
{
    KsSettingsManager::destroyInstance();
    RvTest::clearStore();
    QFile::remove(systemFile());
}

void tst_systemdefaults::defaultsAreNotCopied()
{
    writeSystemFile("settings\\general\\grid\\dx=20\n");
    QCOMPARE(dx(), 20);
    // A save of another group writes what the user changed, and the built-in
    // defaults the store lacks as before, but not the administrator's value.
    RvStore::setOne(KsSettingsManager::i(), QStringLiteral("page/margin/left"), 211);
    KsSettingsManager::destroyInstance();
    QVERIFY(stored().contains(QStringLiteral("page/margin/left")));
    QVERIFY(stored().contains(kDy));
    // A copied 20 would from then on count as the user's own value and hide the 30 written below.
    QVERIFY2(!stored().contains(kDx), "the administrator's default was copied into the store");
    // A later default of the administrator's reaches the user.
    writeSystemFile("settings\\general\\grid\\dx=30\n");
    QCOMPARE(dx(), 30);
    KsSettingsManager::destroyInstance();
    QVERIFY(!stored().contains(kDx));
}

// Setting a key to the administrator's value takes it out of the store instead of pinning it. The
// user's 25 is set to 20 and vanishes, so the later default of 30 shows; a stored 20 would have
// hidden it.
void tst_systemdefaults::backAtTheDefaultLeavesTheStore()
{
    writeSystemFile("settings\\general\\grid\\dx=20\n");
    writeUserStore("settings\\general\\grid\\dx=25\n");
    QCOMPARE(dx(), 25); // the user's own value wins
    RvStore::setOne(KsSettingsManager::i(), kDx, 20);
    QVERIFY(!stored().contains(kDx));
    writeSystemFile("settings\\general\\grid\\dx=30\n");
    KsSettingsManager::destroyInstance();
    QCOMPARE(dx(), 30);
}

void tst_systemdefaults::lockedKeys_data()
{
    QTest::addColumn<QByteArray>("system");
    QTest::addColumn<int>("lockedDx"); // what dx keeps
    QTest::addColumn<QStringList>("lockedKeys");
    const QStringList dxOnly{kDx};
    // What a lock on general/grid expands to, in the order getLockedKeys() must return it, since
    // the lists are compared in order.
    const QStringList grid{QStringLiteral("general/grid/dx"), QStringLiteral("general/grid/dy"),
                           QStringLiteral("general/grid/on"), QStringLiteral("general/grid/visible")};
    QTest::newRow("key, the administrator's value")
        << QByteArray("settings\\general\\grid\\dx=20\nlocked=general/grid/dx\n") << 20 << dxOnly;
    // A lock without a value still overrides the store: the user's 25 gives way to 40.
    QTest::newRow("key, the built-in default") << QByteArray("locked=general/grid/dx\n") << kBuiltInSpacing << dxOnly;
    // After QSettings has unescaped it, the first entry is /general\grid/ with a trailing space.
    // It must still be taken as general/grid, and the key that does not exist must not show up
    // among the locked keys.
    QTest::newRow("group, in a list, as written by hand")
        << QByteArray("settings\\general\\grid\\dx=20\nlocked=\"/general\\\\grid/ \", ui/no_such_key\n") << 20 << grid;
}

void tst_systemdefaults::lockedKeys()
{
    QFETCH(QByteArray, system);
    QFETCH(int, lockedDx);
    QFETCH(QStringList, lockedKeys);
    writeSystemFile(system);
    writeUserStore("settings\\general\\grid\\dx=25\nsettings\\general\\grid\\dy=26\n");
    KsSettingsManager& m = KsSettingsManager::i();
    QCOMPARE(dx(), lockedDx);
    QVERIFY(m.isLocked(kDx));
    QVERIFY(!m.isLocked(QStringLiteral("general/gridx/dx")));
    // A group lock covers any path below the group, even a key that does not exist, so this holds
    // only in the row that locks general/grid. The names around it merely resemble the group or
    // the key and must stay free.
    QCOMPARE(m.isLocked(QStringLiteral("general/grid/dxx")), lockedKeys.contains(kDy));
    QVERIFY(!m.isLocked(QStringLiteral("general/grid_dx")));
    QVERIFY(!m.isLocked(QStringLiteral("page/margin/left")));
    QStringList expected = lockedKeys;
    expected.removeAll(QStringLiteral("ui/no_such_key"));
    QCOMPARE(m.getLockedKeys(), expected);

    // The setter keeps the locked value and leaves the key in the store as it
    // was; the group's other keys are saved as usual.
    KsGeneralSettings general = m.getGeneralSettings();
    KsGrid grid = general.getGrid();
    grid.setDx(33);
    grid.setDy(34);
    general.setGrid(grid);
    m.setGeneralSettings(general);
    QCOMPARE(dx(), lockedDx);
    // With the whole grid locked and no administrator's value for dy, neither the stored 26 nor
    // the 34 just set counts, which leaves 40.
    QCOMPARE(dy(), m.isLocked(kDy) ? kBuiltInSpacing : 34);
    KsSettingsManager::destroyInstance();
    // The user's 25 stays on disk although dx() never shows it, so it is there again once the lock
    // is lifted.
    QCOMPARE(stored().value(kDx).toInt(), 25);
    QCOMPARE(stored().value(kDy).toInt(), lockedKeys.contains(kDy) ? 26 : 34);
    QCOMPARE(dx(), lockedDx);
}

// setDefaultFont() on a locked font keeps the administrator's, and the
// document defaults get that one too, not the font the caller asked for.
void tst_systemdefaults::lockedFontReachesTheDocument()
{
    const QFont locked(QStringLiteral("Serif"), 11);
    {
        // Written through QSettings because a font is stored as a serialised variant. The block
        // ends before the manager is made, as the destructor of QSettings is what flushes the
        // file.
        QSettings system(systemFile(), QSettings::IniFormat);
        const QString root = QStringLiteral("version_%1/").arg(KsDocument::getCurrentVersion().getMajor());
        system.setValue(root + QStringLiteral("settings/ui/default_font"), locked);
        system.setValue(root + QStringLiteral("locked"), QStringLiteral("ui/default_font"));
    }
    KsSettingsManager& m = KsSettingsManager::i();
    QVERIFY(m.isLocked(QStringLiteral("ui/default_font")));
    QCOMPARE(m.getUiSettings().defaultFont(), locked);
    m.setDefaultFont(QFont(QStringLiteral("Monospace"), 20));
    QCOMPARE(m.getUiSettings().defaultFont(), locked);
    QCOMPARE(KsDocument::getDefaultFont(), locked);
}

void tst_systemdefaults::lockedGroupKeepsBuiltInDefaults()
{
    // Locked without values of the administrator's, every group is exactly
    // what a user without a store gets, whatever the user's store holds.
    const QVariantMap unlocked = RvStore::snapshot(RvStore::GroupSet{KsSettingsManager::i().getGeneralSettings(),
        KsSettingsManager::i().getI18nSettings(), KsSettingsManager::i().getPageSettings(),
        KsSettingsManager::i().getZevSettings(), KsSettingsManager::i().getUiSettings()});
    KsSettingsManager::destroyInstance();
    RvStore::replaceAll(KsSettingsManager::i(), RvStore::changed());
    KsSettingsManager::destroyInstance();
    writeSystemFile("locked=general, i18n, page, zev, ui\n");
    KsSettingsManager& m = KsSettingsManager::i();
    const QVariantMap locked = RvStore::snapshot(RvStore::GroupSet{m.getGeneralSettings(), m.getI18nSettings(),
        m.getPageSettings(), m.getZevSettings(), m.getUiSettings()});
    QCOMPARE(locked, unlocked);
    // A QVariantMap keeps its keys sorted, so this asks for every key of the five groups, in
    // sorted order and without extras.
    QCOMPARE(m.getLockedKeys(), QStringList(locked.keys()));
}

void tst_systemdefaults::damagedSystemFile_data()
{
    QTest::addColumn<bool>("pipe");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("lockKept");
    QTest::newRow("a line without =")
        << false << QByteArray("locked=general/grid/dx\na damaged line\nsettings\\general\\grid\\dy=31\n") << true;
    // The lock and dy stand before the damaged value and must survive it.
    QTest::newRow("a hostile value")
        << false
        << QByteArray("locked=general/grid/dx\nsettings\\general\\grid\\dy=31\n"
                      "settings\\general\\color_scheme=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x5QFont\\xff)\n")
        << true;
    QTest::newRow("a pipe") << true << QByteArray() << false;
}

void tst_systemdefaults::damagedSystemFile()
{
    QFETCH(bool, pipe);
    QFETCH(QByteArray, text);
    QFETCH(bool, lockKept);
    if (pipe) {
        QDir().mkpath(QFileInfo(systemFile()).absolutePath());
        // Opening a pipe for reading blocks until someone writes to it, and here nobody does. The
        // time limit below catches a manager that waits on it.
        QVERIFY(::mkfifo(QFile::encodeName(systemFile()).constData(), 0644) == 0);
    } else {
        writeSystemFile(text);
    }
    const QByteArray before = pipe ? QByteArray() : RvStore::readAll(systemFile());
    const QFileInfo info(systemFile());
    const QDateTime modified = info.lastModified();
    writeUserStore("settings\\general\\grid\\dx=25\n");
    // Has to come before the manager is made, since loading gives the warning. Qt Test also fails
    // the test if the message never arrives.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^KsSystemDefaults::read: '.*/Corvanta-Folivane.conf' is ")));
    QElapsedTimer clock;
    clock.start();
    KsSettingsManager& m = KsSettingsManager::i();
    QVERIFY(clock.elapsed() < 10000);
    QCOMPARE(m.isLocked(kDx), lockKept);
    // The lock without a value gives 40 over the user's 25. Nothing can be read from the pipe, so
    // there the 25 stands.
    QCOMPARE(dx(), lockKept ? kBuiltInSpacing : 25);
    // The good lines' defaults hold as well.
    QCOMPARE(dy(), pipe ? kBuiltInSpacing : 31);
    RvStore::setOne(m, kDy, 27);
    KsSettingsManager::destroyInstance();
    QCOMPARE(stored().value(kDy).toInt(), 27);
    // Never mended, never written.
    QCOMPARE(QFileInfo(systemFile()).lastModified(), modified);
    if (!pipe)
        QCOMPARE(RvStore::readAll(systemFile()), before);
    // One entry means that no lock file, temporary file or kept copy was left beside the system
    // file. QDir::System is needed for the pipe to be listed.
    QVERIFY(QDir(QFileInfo(systemFile()).absolutePath()).entryList(QDir::Files | QDir::System).size() == 1);
}

void tst_systemdefaults::watchingFollowsTheSystemFile()
{
    writeSystemFile("settings\\general\\grid\\dx=20\n");
    writeUserStore("settings\\general\\grid\\dy=26\n");
    KsSettingsManager& m = KsSettingsManager::i();
    m.setStoreWatched(true);
    QSignalSpy general(&m, &KsSettingsManager::sigGeneralSettingsChanged);
    QSignalSpy page(&m, &KsSettingsManager::sigPageSettingsChanged);
    writeSystemFile("settings\\general\\grid\\dx=30\nlocked=general/grid/dy\n");
    // The new dx and the new lock on dy must arrive together as one signal. The macro runs the
    // event loop while it waits, which the watching needs.
    QTRY_COMPARE_WITH_TIMEOUT(general.count(), 1, 5000);
    QCOMPARE(dx(), 30);
    QCOMPARE(dy(), kBuiltInSpacing);
    QVERIFY(m.isLocked(kDy));
    QCOMPARE(page.count(), 0);
    // The administrator lifts the lock: the user's own value is back.
    writeSystemFile("settings\\general\\grid\\dx=30\n");
    // Here dx stays 30; the return of dy from 40 to 26 alone must give the second signal.
    QTRY_COMPARE_WITH_TIMEOUT(general.count(), 2, 5000);
    QCOMPARE(dy(), 26);
    QVERIFY(!m.isLocked(kDy));
}

void tst_systemdefaults::locationOfItsFile_data()
{
    QTest::addColumn<QString>("systemFolder");
    QTest::addColumn<QByteArray>("configDirs");
    const QString home = RvTest::homeDir();
    QTest::newRow("the test's folders") << home + QStringLiteral("/etc-xdg") << QByteArray();
    QTest::newRow("another system folder") << home + QStringLiteral("/other-xdg") << QByteArray();
    QTest::newRow("several configuration folders")
        << home + QStringLiteral("/etc-xdg") << QFile::encodeName(home + QStringLiteral("/etc-xdg:") + home
                                                                 + QStringLiteral("/more-xdg"));
}

void tst_systemdefaults::locationOfItsFile()
{
    QFETCH(QString, systemFolder);
    QFETCH(QByteArray, configDirs);
    const QString home = RvTest::homeDir();
    const QByteArray dirsBefore = qgetenv("XDG_CONFIG_DIRS");
    // Both the variable and the QSettings path hold for the whole process. The guard puts them
    // back even when a failed comparison returns early.
    auto restore = qScopeGuard([&] {
        qputenv("XDG_CONFIG_DIRS", dirsBefore);
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, home + QStringLiteral("/etc-xdg"));
    });
    if (!configDirs.isEmpty())
        qputenv("XDG_CONFIG_DIRS", configDirs);
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, systemFolder);

    // Made from its file, a location names the same files as one QSettings
    // was asked for.
    const KsStoreLocation asked(QStringLiteral("Corvanta"), QStringLiteral("Corvanta-Folivane"));
    const KsStoreLocation ofFile = KsStoreLocation::ofFile(asked.fileName());
    QCOMPARE(ofFile.organisation(), asked.organisation());
    QCOMPARE(ofFile.application(), asked.application());
    QCOMPARE(ofFile.fileName(), asked.fileName());
    QCOMPARE(ofFile.fallbackFiles(), asked.fallbackFiles());
    QCOMPARE(ofFile.systemFiles(), asked.systemFiles());
    // value(0) gives an empty string for an empty list, so a location without system files fails
    // the check instead of reading past the end.
    QVERIFY2(asked.systemFiles().value(0).startsWith(systemFolder + QLatin1Char('/')),
             qPrintable(asked.systemFiles().join(QLatin1Char(' '))));

    // A location keeps the folders it was made with; a new one follows
    // QSettings.
    const QString moved = home + QStringLiteral("/moved-xdg");
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, moved);
    QVERIFY(asked.systemFiles().value(0).startsWith(systemFolder + QLatin1Char('/')));
    const KsStoreLocation after(QStringLiteral("Corvanta"), QStringLiteral("Corvanta-Folivane"));
    QVERIFY2(after.systemFiles().value(0).startsWith(moved + QLatin1Char('/')),
             qPrintable(after.systemFiles().join(QLatin1Char(' '))));
    // The organisation's own file in the system folder is among the fallbacks too, and must move
    // along with the folder.
    QVERIFY(after.fallbackFiles().contains(moved + QStringLiteral("/Corvanta.conf")));
}

// A Q_OBJECT class defined in a .cpp file needs its moc output included after it, or its
// meta-object is missing.
RV_TEST_MAIN(tst_systemdefaults)
#include "tst_systemdefaults.moc"
