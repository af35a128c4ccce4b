/*
 * Checks how the settings manager takes the groups of an older version's section of the store file
 * into the current one, version 4, and when it refuses to. Before each test the store is rewritten
 * with a version 2 and a version 3 section, and afterwards the manager singleton is destroyed, so
 * the next call of i() starts from whatever store the test has prepared. The migration tests
 * compare three things around the call: the groups held in memory, the change signals, and the
 * text of the file. The refusal cases break the store or the write and expect all three unchanged.
 */
#include "storetools.h"
#include "testsupport.h"

#include <KsDocument.h>
#include <KsSettingsManager.h>

#include <QSignalSpy>

#include <csignal>
#include <sys/resource.h>

// Carrying an older major version's settings over into the current one.
class tst_migration : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs init() and cleanup() around each data row as well, so no row sees the store or
    // manager of the one before.
    void init();
    void cleanup();
    void storedVersions();
    void migrateFrom_data();
    void migrateFrom();
    void refused_data();
    void refused();
};

namespace {
// Version 2 knows only the older "/language" number; version 3 the locale text.
const QByteArray kVersion2 = "[version_2]\n"
                             "settings\\general\\grid\\dx=12\n"
                             "settings\\i18n\\language=1\n"
                             "settings\\page\\margin\\left=150\n"
                             "; written by hand\n\n";
// The dx values differ, 12 in version 2 and 13 here, so a result shows which section it came from.
// There is no margin here, so a migration from 3 leaves the page group at its default.
const QByteArray kVersion3 = "[version_3]\n"
                             "settings\\i18n\\language2=fr_FR\n"
                             "settings\\general\\grid\\dx=13\n"
                             "settings\\ui\\last_file_dir=/from/three\n\n";

} // namespace

void tst_migration::init()
{
    std::signal(SIGXFSZ, SIG_IGN); // a write beyond the file size limit fails with EFBIG
    RvTest::clearStore();
    RvStore::writeFile(RvTest::storeFile(), kVersion2 + kVersion3);
}

void tst_migration::cleanup()
{
    // The manager goes before its store does. A refused() row can leave a directory at the store
    // path, which removeRecursively() deletes; for a plain file that call does nothing.
    KsSettingsManager::destroyInstance();
    QDir(RvTest::storeFile()).removeRecursively();
    RvTest::clearStore();
}

void tst_migration::storedVersions()
{
    KsSettingsManager& m = KsSettingsManager::i();
    QCOMPARE(m.getStoredVersions(), (QList<int>{2, 3}));
    // Setting the group to the values it already has is still expected to write a version 4
    // section.
    m.setGeneralSettings(m.getGeneralSettings());
    QCOMPARE(m.getStoredVersions(), (QList<int>{2, 3, 4}));
}

void tst_migration::migrateFrom_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("dx");
    QTest::addColumn<QString>("language");
    QTest::addColumn<double>("left");
    QTest::addColumn<QString>("fileDir"); // empty: the default
    QTest::addColumn<QList<int>>("signalCounts"); // general, i18n, page, zev, ui
    // Version 2 stores the number 1 for the language, which must arrive as de_DE. It has no ui
    // key, so that group sends no signal and keeps its default directory.
    QTest::newRow("from 2, its older language key") << 2 << 12 << QStringLiteral("de_DE") << 150.0 << QString()
                                                    << QList<int>{1, 1, 1, 0, 0};
    QTest::newRow("from 3") << 3 << 13 << QStringLiteral("fr_FR") << 200.0 << QStringLiteral("/from/three")
                            << QList<int>{1, 1, 0, 0, 1};
}

void tst_migration::migrateFrom()
{
    QFETCH(int, major);
    QFETCH(int, dx);
    QFETCH(QString, language);
    QFETCH(double, left);
    QFETCH(QString, fileDir);
    QFETCH(QList<int>, signalCounts);
    KsSettingsManager& m = KsSettingsManager::i();
    // Read before the migration, which may replace it; the row from version 2 expects this value
    // back.
    const QString defaultDir = m.getUiSettings().getLastFileDir();
    const QByteArray before = RvStore::readAll(RvTest::storeFile());
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    // The order matches the columns of signalCounts, as the counts are compared by position.
    for (auto sig : {&KsSettingsManager::sigGeneralSettingsChanged, &KsSettingsManager::sigI18nSettingsChanged,
                     &KsSettingsManager::sigPageSettingsChanged, &KsSettingsManager::sigZevSettingsChanged,
                     &KsSettingsManager::sigUiSettingsChanged})
        spies.push_back(std::make_unique<QSignalSpy>(&m, sig));

    QVERIFY(m.migrateFrom(major));
    QList<int> counts;
    for (const auto& spy : spies)
        counts << spy->count();
    QCOMPARE(counts, signalCounts);
    QCOMPARE(m.getGeneralSettings().getGrid().getDx(), dx);
    QCOMPARE(m.getI18nSettings().getLanguage().getLocale(), language);
    QCOMPARE(m.getPageSettings().getPageFormat().getMargins().getLeft(), left);
    QCOMPARE(m.getUiSettings().getLastFileDir(), fileDir.isEmpty() ? defaultDir : fileDir);

    // Written into the current version, the old groups as they were.
    auto current = RvTest::openStore();
    QCOMPARE(current->value(QStringLiteral("general/grid/dx")).toInt(), dx);
    QCOMPARE(current->value(QStringLiteral("i18n/language2")).toString(), language);
    const QByteArray after = RvStore::readAll(RvTest::storeFile());
    QCOMPARE(RvStore::sectionText(after, "[version_2]"), RvStore::sectionText(before, "[version_2]"));
    // Version 3 ends the file until another section follows it, so blank lines at its end are not
    // compared. Version 2 is compared untrimmed.
    QCOMPARE(RvStore::sectionText(after, "[version_3]").trimmed(), RvStore::sectionText(before, "[version_3]").trimmed());

    // A fresh manager reads the carried-over values as its own.
    KsSettingsManager::destroyInstance();
    QCOMPARE(KsSettingsManager::i().getGeneralSettings().getGrid().getDx(), dx);
}

void tst_migration::refused_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<QString>("how"); // what goes wrong, if anything
    QTest::newRow("the current version") << 4 << QString();
    QTest::newRow("a version not in the store") << 7 << QString();
    QTest::newRow("a store that cannot be read") << 3 << QStringLiteral("unreadable");
    // The manager's own read failed: what differs from the defaults is not
    // known, and a save of the carried-over groups would merge a part of them.
    QTest::newRow("after a failed first read") << 3 << QStringLiteral("first read");
    QTest::newRow("a write that fails") << 3 << QStringLiteral("write");
}

// Nothing lands, nothing is signalled, the groups stay as they were.
void tst_migration::refused()
{
    QFETCH(int, major);
    QFETCH(QString, how);
    const QByteArray current = "[version_4]\n"
                               "settings\\general\\grid\\dx=99\n"
                               "settings\\ui\\last_file_dir=/from/four\n";
    // A directory in place of the file makes reading fail. It has to be there before i() creates
    // the manager below.
    if (how == QLatin1String("unreadable") || how == QLatin1String("first read")) {
        QFile::remove(RvTest::storeFile());
        QVERIFY(QDir().mkpath(RvTest::storeFile()));
    } else if (how == QLatin1String("write")) {
        RvStore::writeFile(RvTest::storeFile(), kVersion2 + kVersion3 + current);
    }
    KsSettingsManager& m = KsSettingsManager::i();
    if (how == QLatin1String("first read")) {
        QCOMPARE(m.getLastReadStatus(), QSettings::AccessError);
        QVERIFY(QDir(RvTest::storeFile()).removeRecursively());
        // The store is readable again and holds version 3, so only the manager's earlier failed
        // read is left as grounds for refusal.
        RvStore::writeFile(RvTest::storeFile(), kVersion2 + kVersion3 + current);
    }
    const QVariantMap groups = RvStore::snapshot(RvStore::GroupSet{m.getGeneralSettings(), m.getI18nSettings(),
                                                                   m.getPageSettings(), m.getZevSettings(),
                                                                   m.getUiSettings()});
    const QByteArray before = RvStore::readAll(RvTest::storeFile());
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (auto sig : {&KsSettingsManager::sigGeneralSettingsChanged, &KsSettingsManager::sigI18nSettingsChanged,
                     &KsSettingsManager::sigPageSettingsChanged, &KsSettingsManager::sigZevSettingsChanged,
                     &KsSettingsManager::sigUiSettingsChanged})
        spies.push_back(std::make_unique<QSignalSpy>(&m, sig));
    {
        // Room for the copy the save starts from, not for the new text.
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit limit = saved;
        // The three sections come to 300 bytes here, so the limit is 308. Only the soft limit is
        // lowered, which lets the process raise it again afterwards.
        if (how == QLatin1String("write"))
            limit.rlim_cur = rlim_t(before.size() + 8);
        setrlimit(RLIMIT_FSIZE, &limit);
        QVERIFY(!m.migrateFrom(major));
        setrlimit(RLIMIT_FSIZE, &saved);
    }
    for (const auto& spy : spies)
        QCOMPARE(spy->count(), 0);
    QCOMPARE(RvStore::snapshot(RvStore::GroupSet{m.getGeneralSettings(), m.getI18nSettings(),
                                                 m.getPageSettings(), m.getZevSettings(), m.getUiSettings()}),
             groups);
    QCOMPARE(RvStore::readAll(RvTest::storeFile()), before);
}

RV_TEST_MAIN(tst_migration)
#include "tst_migration.moc"
