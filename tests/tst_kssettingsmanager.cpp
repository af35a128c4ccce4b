/*
 * Tests the settings manager as one process-wide instance in front of a store file. A typical test
 * prepares or clears the store, obtains the manager through i(), which reads the file, changes
 * groups through the setters and then looks at the file, the emitted signals or the static
 * defaults of KsDocument. Destroying the instance writes the store as well, so the order of
 * destroying, editing the file and creating again decides what a test observes. init() and
 * cleanup() bracket each test to keep the instance, the version and the file from carrying over.
 */
#include "testsupport.h"

#include <KsGroupRegistry_p.h>

#include <KsDocument.h>
#include <KsSettingsManager.h>
#include <KsSettingsSnapshot.h>

#include <QMetaMethod>
#include <QSettings>
#include <QSignalSpy>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

class tst_kssettingsmanager : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void singletonLifecycle();
    void freshManagerReadsStoreAgain();
    void storeLocation();
    void storeFollowsMajorVersion();
    void metaObject();
    void setterSignals_data();
    void setterSignals();
    void setterWithOwnGroup();
    void snapshotsAfterSaves();
    void slotSeesNewValues();
    void staticDefaultsPushed();
    void inPlaceChangesWriteNothing();
    void destroyWritesOnceMore();
    void damagedStoreStartsFromDefaults_data();
    void damagedStoreStartsFromDefaults();
    void setSettingsOneWriteThenChangedSignals_data();
    void setSettingsOneWriteThenChangedSignals();
    void storedKeysAndStoreLocation();
    void lastErrorsNameTheCause_data();
    void lastErrorsNameTheCause();

private:
    // Saved by init() and put back by cleanup(), because storeFollowsMajorVersion() changes the
    // current version for the whole process and the major number names the store's top group.
    CvVersion m_version;
};

namespace {
// A missing file and an empty one both give an empty array, so a caller that compares contents
// first checks that it got something.
QByteArray storeBytes()
{
    QFile f(RvTest::storeFile());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeStoreFile(const QByteArray& content)
{
    QDir().mkpath(QFileInfo(RvTest::storeFile()).absolutePath());
    QFile f(RvTest::storeFile());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// Both keys are relative to version_N/settings, the group where openStore() starts; a plain
// QSettings needs that prefix in front.
const QString kSpellCheckKey = QStringLiteral("i18n/spell_settings/is_spell_check_on");
const QString kLastFileDirKey = QStringLiteral("ui/last_file_dir");
} // namespace

void tst_kssettingsmanager::init()
{
    m_version = KsDocument::getCurrentVersion();
    RvTest::clearStore();
}

void tst_kssettingsmanager::cleanup()
{
    // Destroying the manager writes the store, so clearing has to come last; in the other order
    // the file would be back for the next test.
    KsSettingsManager::destroyInstance();
    KsDocument::setCurrentVersion(m_version);
    RvTest::clearStore();
}

void tst_kssettingsmanager::singletonLifecycle()
{
    KsSettingsManager::destroyInstance(); // nothing to destroy: harmless
    KsSettingsManager& first = KsSettingsManager::i();
    QCOMPARE(&KsSettingsManager::i(), &first);
    QCOMPARE(&KsSettingsManager::createInstance(), &first);
    QCOMPARE(first.parent(), nullptr);
    QCOMPARE(first.getProgramName(), QStringLiteral("Corvanta-Folivane"));
    KsSettingsManager::destroyInstance();
    KsSettingsManager::destroyInstance();
    QVERIFY(QFile::exists(RvTest::storeFile())); // the destructor wrote the store
}

void tst_kssettingsmanager::freshManagerReadsStoreAgain()
{
    // The first manager leaves a complete store behind and is gone before the file is edited. Had
    // it lived on, its final write would have put its own value over the false.
    KsSettingsManager::createInstance();
    KsSettingsManager::destroyInstance();
    {
        auto s = RvTest::openStore();
        s->setValue(kSpellCheckKey, false);
    }
    QVERIFY(!KsSettingsManager::i().getI18nSettings().isSpellCheckOn());
}

void tst_kssettingsmanager::storeLocation()
{
    KsSettingsManager& m = KsSettingsManager::i();
    KsI18nSettings i18n = m.getI18nSettings();
    i18n.setSpellCheckOn(false);
    m.setI18nSettings(i18n);

    // Organisation "Corvanta", application "Corvanta-Folivane", native format.
    QCOMPARE(QFileInfo(RvTest::storeFile()).fileName(), QStringLiteral("Corvanta-Folivane.conf"));
    QCOMPARE(QFileInfo(RvTest::storeFile()).dir().dirName(), QStringLiteral("Corvanta"));
    // Opened by plain names instead of through the test helper, so the layout on disk is checked
    // independently: the flag has to sit at
    // version_4/settings/i18n/spell_settings/is_spell_check_on.
    QSettings raw(QStringLiteral("Corvanta"), QStringLiteral("Corvanta-Folivane"));
    QCOMPARE(raw.childGroups(), QStringList{QStringLiteral("version_4")});
    raw.beginGroup(QStringLiteral("version_4"));
    QCOMPARE(raw.childGroups(), QStringList{QStringLiteral("settings")});
    QCOMPARE(raw.value(QStringLiteral("settings/") + kSpellCheckKey).toBool(), false);
}

void tst_kssettingsmanager::storeFollowsMajorVersion()
{
    {
        // Versions 4 and 12 get opposite values so that the answer tells which one was read;
        // version 3 holds an unrelated key, to show that content under other versions survives.
        QSettings raw(QStringLiteral("Corvanta"), QStringLiteral("Corvanta-Folivane"));
        raw.setValue(QStringLiteral("version_4/settings/") + kSpellCheckKey, false);
        raw.setValue(QStringLiteral("version_12/settings/") + kSpellCheckKey, true);
        raw.setValue(QStringLiteral("version_3/settings/other"), QStringLiteral("kept"));
    }
    CvVersion v = KsDocument::getCurrentVersion();
    v.setMajor(12);
    // The version has to be set before the first i(), because the store is read when the manager
    // is created.
    KsDocument::setCurrentVersion(v);

    // version_12 is read; version_4's false is not seen.
    QVERIFY(KsSettingsManager::i().getI18nSettings().isSpellCheckOn());
    KsSettingsManager::destroyInstance();

    QSettings raw(QStringLiteral("Corvanta"), QStringLiteral("Corvanta-Folivane"));
    QStringList groups = raw.childGroups();
    groups.sort();
    QCOMPARE(groups, (QStringList{QStringLiteral("version_12"), QStringLiteral("version_3"),
                                  QStringLiteral("version_4")}));
    QCOMPARE(raw.value(QStringLiteral("version_3/settings/other")).toString(), QStringLiteral("kept"));
    QCOMPARE(raw.value(QStringLiteral("version_4/settings/") + kSpellCheckKey).toBool(), false);
    // This key was not planted above, so finding it shows that the final write went to version_12.
    QVERIFY(raw.contains(QStringLiteral("version_12/settings/") + kLastFileDirKey));
}

void tst_kssettingsmanager::metaObject()
{
    KsSettingsManager& m = KsSettingsManager::i();
    const QMetaObject* mo = m.metaObject();
    QCOMPARE(QByteArray(mo->className()), QByteArray("KsSettingsManager"));
    QCOMPARE(mo->superClass(), &QObject::staticMetaObject);
    const QByteArray expected[] = {"sigI18nSettingsChanged()", "sigUiSettingsChanged()",
                                   "sigGeneralSettingsChanged()", "sigZevSettingsChanged()",
                                   "sigPageSettingsChanged()", "sigSpellCheckLoaded()"};
    // methodOffset() skips what QObject declares. The loop then compares by position, so the order
    // of the signals is fixed as well as their names.
    QCOMPARE(mo->methodCount() - mo->methodOffset(), 6);
    for (int i = 0; i < 6; ++i) {
        const QMetaMethod method = mo->method(mo->methodOffset() + i);
        QCOMPARE(method.methodSignature(), expected[i]);
        QCOMPARE(method.methodType(), QMetaMethod::Signal);
        QCOMPARE(method.parameterCount(), 0);
    }
    QCOMPARE(mo->enumeratorCount() - mo->enumeratorOffset(), 1);
    const QMetaEnum loading = mo->enumerator(mo->enumeratorOffset());
    QCOMPARE(QByteArray(loading.name()), QByteArray("SpellCheckLoading"));
    QCOMPARE(loading.keyCount(), 3);
    QCOMPARE(loading.keyToValue("EagerLoading"), int(KsSettingsManager::EagerLoading));
    QCOMPARE(loading.keyToValue("BackgroundLoading"), int(KsSettingsManager::BackgroundLoading));
    QCOMPARE(loading.keyToValue("OnDemandLoading"), int(KsSettingsManager::OnDemandLoading));
    QCOMPARE(KsSettingsManager::getSpellCheckLoading(), KsSettingsManager::EagerLoading);
    QCOMPARE(m.qt_metacast("KsSettingsManager"), static_cast<void*>(&m));
    QCOMPARE(m.qt_metacast("QObject"), static_cast<void*>(&m));
    QCOMPARE(m.qt_metacast("KsSettings"), nullptr);
}

void tst_kssettingsmanager::setterSignals_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QByteArray>("signal");
    QTest::newRow("general") << "general" << QByteArray("sigGeneralSettingsChanged()");
    QTest::newRow("i18n") << "i18n" << QByteArray("sigI18nSettingsChanged()");
    QTest::newRow("page") << "page" << QByteArray("sigPageSettingsChanged()");
    QTest::newRow("zev") << "zev" << QByteArray("sigZevSettingsChanged()");
    QTest::newRow("ui") << "ui" << QByteArray("sigUiSettingsChanged()");
}

// Each group's setter, reached through the group registry, emits its own
// signal only; the registry names that signal.
void tst_kssettingsmanager::setterSignals()
{
    QFETCH(QString, group);
    QFETCH(QByteArray, signal);
    KsSettingsManager& m = KsSettingsManager::i();
    // The registry is searched by the short group name, and changed is the pointer to the signal,
    // which fromSignal() turns back into a signature to compare with the row.
    const KsGroupEntry* entry = KsGroupRegistry::find(group);
    QVERIFY(entry);
    QCOMPARE(QMetaMethod::fromSignal(entry->changed).methodSignature(), signal);
    const QByteArray all[] = {"sigI18nSettingsChanged()", "sigUiSettingsChanged()",
                              "sigGeneralSettingsChanged()", "sigZevSettingsChanged()",
                              "sigPageSettingsChanged()"};
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    // The leading 2 is the code that Qt's SIGNAL() macro puts in front of a signature; QSignalSpy
    // expects it in its string form.
    for (const QByteArray& s : all)
        spies.push_back(std::make_unique<QSignalSpy>(&m, QByteArray("2" + s).constData()));

    RvTest::clearStore();
    // The value set is a copy of the current one, so the signal reports a call of the setter and
    // not a difference; setSettings() is the one that compares.
    QVERIFY(entry->set(m, *entry->copy(entry->current(m))));
    for (int i = 0; i < 5; ++i)
        QCOMPARE(spies[i]->count(), all[i] == signal ? 1 : 0);
    // A group of another kind is refused, without a signal.
    const KsGroupEntry* other = entry == &KsGroupRegistry::kUi ? &KsGroupRegistry::kZev : &KsGroupRegistry::kUi;
    QVERIFY(!entry->set(m, *other->create()));
    for (int i = 0; i < 5; ++i)
        QCOMPARE(spies[i]->count(), all[i] == signal ? 1 : 0);
    // Every setter rewrites all five groups.
    auto s = RvTest::openStore();
    QStringList groups = s->childGroups();
    groups.sort();
    QCOMPARE(groups, (QStringList{QStringLiteral("general"), QStringLiteral("i18n"),
                                  QStringLiteral("page"), QStringLiteral("ui"),
                                  QStringLiteral("zev")}));
}

// After saves, a group's snapshot holds that group's keys alone, and the
// manager still tells a changed group from an unchanged one.
void tst_kssettingsmanager::snapshotsAfterSaves()
{
    KsSettingsManager& m = KsSettingsManager::i();
    RvTest::clearStore();
    m.setUiSettings(m.getUiSettings());
    m.setGeneralSettings(m.getGeneralSettings());
    for (const KsGroupEntry* e : KsGroupRegistry::kByName) {
        const QVariantMap values = KsSettingsSnapshot::take(e->current(m));
        QVERIFY(!values.isEmpty());
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            QVERIFY2(it.key().startsWith(QLatin1String(e->name) + QLatin1Char('/')), qPrintable(it.key()));
    }
    KsGeneralSettings general = m.getGeneralSettings();
    QVariantMap values = KsSettingsSnapshot::take(general);
    // Adding 1 to the current number gives a different value whatever the default is. Only this
    // group then differs in setSettings(), which is why the ui signal stays at 0.
    values.insert(QStringLiteral("general/grid/dx"), values.value(QStringLiteral("general/grid/dx")).toInt() + 1);
    KsSettingsSnapshot::apply(general, values);
    QSignalSpy generalSpy(&m, &KsSettingsManager::sigGeneralSettingsChanged);
    QSignalSpy uiSpy(&m, &KsSettingsManager::sigUiSettingsChanged);
    m.setSettings(general, m.getI18nSettings(), m.getPageSettings(), m.getZevSettings(), m.getUiSettings());
    QCOMPARE(generalSpy.count(), 1);
    QCOMPARE(uiSpy.count(), 0);
    QCOMPARE(m.getGeneralSettings().getGrid().getDx(), values.value(QStringLiteral("general/grid/dx")).toInt());
}

void tst_kssettingsmanager::setterWithOwnGroup()
{
    KsSettingsManager& m = KsSettingsManager::i();
    QSignalSpy spy(&m, &KsSettingsManager::sigGeneralSettingsChanged);
    RvTest::clearStore();
    // Giving the manager its own current group back still counts as a set: one signal, and a file
    // that was cleared just before.
    m.setGeneralSettings(m.getGeneralSettings());
    QCOMPARE(spy.count(), 1);
    QVERIFY(QFile::exists(RvTest::storeFile()));
}

void tst_kssettingsmanager::slotSeesNewValues()
{
    KsSettingsManager& m = KsSettingsManager::i();
    bool seen = false;
    // The slot runs inside setI18nSettings(), as both objects live on one thread. By then the
    // file, the document defaults and the manager's own group must hold the new value, so a
    // listener may ask any of them.
    connect(&m, &KsSettingsManager::sigI18nSettingsChanged, this, [&] {
        // Proves that the slot ran at all: without it a missing signal would let the test pass.
        seen = true;
        auto s = RvTest::openStore();
        QCOMPARE(s->value(kSpellCheckKey).toBool(), false);
        QCOMPARE(KsDocument::isSpellCheckOn(), false);
        QCOMPARE(m.getI18nSettings().isSpellCheckOn(), false);
    });
    KsI18nSettings i18n = m.getI18nSettings();
    i18n.setSpellCheckOn(false);
    m.setI18nSettings(i18n);
    QVERIFY(seen);
    // The lambda refers to local variables by reference, and the connection would outlive them.
    disconnect(&m, nullptr, this, nullptr);
}

void tst_kssettingsmanager::staticDefaultsPushed()
{
    KsSettingsManager& m = KsSettingsManager::i();
    KsI18nSettings i18n = m.getI18nSettings();
    // Two different languages, so that the check on getSpellLanguage() can tell which of them was
    // passed on.
    i18n.setLanguage(CvLanguage(CvLanguage::German));
    i18n.setSpellLanguage(CvLanguage(CvLanguage::French));
    i18n.setUnit(KsUnit(KsUnit::Inch));
    KsDoubleFormat number;
    QVERIFY(number.setAll(QLatin1Char(','), QLatin1Char('E'), QLatin1Char('-'), QLatin1Char('+'),
                          QLatin1Char('.')));
    i18n.setDoubleFormat(number);
    i18n.setDateFormat(KsDateFormat(KsDateFormat::MonthSlash));
    i18n.setTimeFormat(KsTimeFormat(KsTimeFormat::HourMinuteAmPm));
    i18n.setSpellCheckOn(false);
    m.setI18nSettings(i18n);

    QCOMPARE(KsDocument::getUnit(), KsUnit(KsUnit::Inch));
    QCOMPARE(KsDocument::getDoubleFormat(), number);
    QCOMPARE(KsDocument::getDateFormat(), KsDateFormat(KsDateFormat::MonthSlash));
    QCOMPARE(KsDocument::getTimeFormat(), KsTimeFormat(KsTimeFormat::HourMinuteAmPm));
    // The spell language goes to the document library, the regional language does not.
    QCOMPARE(KsDocument::getSpellLanguage(), CvLanguage(CvLanguage::French));
    QCOMPARE(KsDocument::isSpellCheckOn(), false);

    // A fresh manager pushes what it read.
    KsSettingsManager::destroyInstance();
    // The defaults are moved away from the stored values, Inch to Point and off to on; otherwise
    // the checks would pass even if the new manager pushed nothing.
    KsDocument::setUnit(KsUnit(KsUnit::Point));
    KsDocument::setSpellCheckOn(true);
    KsSettingsManager::i();
    QCOMPARE(KsDocument::getUnit(), KsUnit(KsUnit::Inch));
    QCOMPARE(KsDocument::isSpellCheckOn(), false);
}

void tst_kssettingsmanager::inPlaceChangesWriteNothing()
{
    KsSettingsManager& m = KsSettingsManager::i();
    m.setUiSettings(m.getUiSettings());
    const QByteArray before = storeBytes();
    QVERIFY(!before.isEmpty());

    QSignalSpy ui(&m, &KsSettingsManager::sigUiSettingsChanged);
    QSignalSpy general(&m, &KsSettingsManager::sigGeneralSettingsChanged);
    const QString dir = RvTest::homeDir() + QStringLiteral("/elsewhere");
    const QFont font(QStringLiteral("Monospace"), 13);
    m.setLastFileDir(dir);
    m.setDefaultFont(font);

    QCOMPARE(m.getUiSettings().getLastFileDir(), dir);
    QCOMPARE(m.getUiSettings().defaultFont(), font);
    QCOMPARE(KsDocument::getDefaultFont(), font);
    QCOMPARE(ui.count(), 0);
    QCOMPARE(general.count(), 0);
    QCOMPARE(storeBytes(), before);

    // The next full write saves them.
    m.setPageSettings(m.getPageSettings());
    // Setting the page group writes the other groups too, so the pending ui values reach the file
    // along with it.
    auto s = RvTest::openStore();
    QCOMPARE(s->value(kLastFileDirKey).toString(), dir);
    QCOMPARE(s->value(QStringLiteral("ui/default_font")).value<QFont>(), font);
}

void tst_kssettingsmanager::destroyWritesOnceMore()
{
    const QString dir = RvTest::homeDir() + QStringLiteral("/last");
    KsSettingsManager::i().setLastFileDir(dir);
    // Neither creating the manager nor setLastFileDir() has written yet, so the file found
    // afterwards is the work of destroyInstance().
    QVERIFY(!QFile::exists(RvTest::storeFile()));
    KsSettingsManager::destroyInstance();
    auto s = RvTest::openStore();
    QCOMPARE(s->value(kLastFileDirKey).toString(), dir);
}

void tst_kssettingsmanager::damagedStoreStartsFromDefaults_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("damaged"); // unparsable: kept aside, read as FormatError
    // The length 11 is given because the content starts with a zero byte, at which a plain C
    // string would end.
    QTest::newRow("binary garbage") << QByteArray("\x00\xff\xfe[[[\n\x01=\x02\n", 11) << true;
    // This file parses: the backslashes are how the INI format writes the slashes of a key. Just
    // the values do not fit their keys, so the status is NoError and no copy is kept.
    QTest::newRow("wrong types")
        << QByteArray("[version_4]\nsettings\\i18n\\spell_settings\\is_spell_check_on=maybe\n"
                      "settings\\general\\state_dpi=@Size(1 2)\nsettings\\ui\\window_size=big\n")
        << false;
    QTest::newRow("unterminated group") << QByteArray("[version_4\nsettings=1\n") << true;
}

namespace {
// What a group holds after reading an empty store.
template <class Group>
QVariantMap readFromNothing()
{
    Group group;
    // Applying an empty map stands for reading an empty store; a freshly constructed group is no
    // fair baseline, since a read may settle on other values.
    KsSettingsSnapshot::apply(group, QVariantMap());
    return KsSettingsSnapshot::take(group);
}
} // namespace

void tst_kssettingsmanager::damagedStoreStartsFromDefaults()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, damaged);
    const QFileInfo store(RvTest::storeFile());
    // Copies left by an earlier row would spoil the count below.
    for (const QString& name : store.dir().entryList({store.fileName() + QStringLiteral(".corrupt-*")}, QDir::Files))
        QFile::remove(store.dir().filePath(name));
    writeStoreFile(content);
    KsSettingsManager& m = KsSettingsManager::i();
    QCOMPARE(m.getLastReadStatus(), damaged ? QSettings::FormatError : QSettings::NoError);
    const QStringList copies =
        store.dir().entryList({store.fileName() + QStringLiteral(".corrupt-*")}, QDir::Files);
    QCOMPARE(copies.size(), damaged ? 1 : 0);
    if (damaged) {
        QFile copy(store.dir().filePath(copies.first()));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), content);
        // Nothing of the damage reached the groups.
        QCOMPARE(KsSettingsSnapshot::take(m.getGeneralSettings()), readFromNothing<KsGeneralSettings>());
        QCOMPARE(KsSettingsSnapshot::take(m.getI18nSettings()), readFromNothing<KsI18nSettings>());
        QCOMPARE(KsSettingsSnapshot::take(m.getPageSettings()), readFromNothing<KsPageSettings>());
        QCOMPARE(KsSettingsSnapshot::take(m.getZevSettings()), readFromNothing<KsZevSettings>());
        QCOMPARE(KsSettingsSnapshot::take(m.getUiSettings()), readFromNothing<KsUiSettings>());
    }
    m.setZevSettings(m.getZevSettings());
    QCOMPARE(m.getLastWriteStatus(), QSettings::NoError);
    KsSettingsManager::destroyInstance();
    QSettings raw(QStringLiteral("Corvanta"), QStringLiteral("Corvanta-Folivane"));
    raw.allKeys();
    QCOMPARE(raw.status(), QSettings::NoError);
}

void tst_kssettingsmanager::setSettingsOneWriteThenChangedSignals_data()
{
    // Which groups the replacement changes, as a set of their names.
    QTest::addColumn<QStringList>("changed");
    QTest::newRow("nothing") << QStringList{};
    QTest::newRow("general only") << QStringList{"general"};
    QTest::newRow("i18n and ui") << QStringList{"i18n", "ui"};
    QTest::newRow("all five") << QStringList{"general", "i18n", "page", "zev", "ui"};
}

void tst_kssettingsmanager::setSettingsOneWriteThenChangedSignals()
{
    QFETCH(QStringList, changed);
    KsSettingsManager& m = KsSettingsManager::i();
    m.setZevSettings(m.getZevSettings()); // a complete store to start from
    KsGeneralSettings general = m.getGeneralSettings();
    KsI18nSettings i18n = m.getI18nSettings();
    KsPageSettings page = m.getPageSettings();
    KsZevSettings zev = m.getZevSettings();
    KsUiSettings ui = m.getUiSettings();
    // One stored change per group, each checked in the store below.
    const QMap<QString, QPair<QString, QVariant>> edits{
        {QStringLiteral("general"), {QStringLiteral("general/grid/dx"), 17}},
        {QStringLiteral("i18n"), {kSpellCheckKey, false}},
        {QStringLiteral("page"), {QStringLiteral("page/is_header_on"), false}},
        {QStringLiteral("zev"), {QStringLiteral("zev/selection_property/tool_selection_mode"), 9}},
        {QStringLiteral("ui"), {QStringLiteral("ui/use_big_icons"), true}}};
    if (changed.contains(QLatin1String("general")))
        general.setGrid(KsGrid(true, 17, 40, false));
    if (changed.contains(QLatin1String("i18n")))
        i18n.setSpellCheckOn(false);
    if (changed.contains(QLatin1String("page")))
        page.setHeaderOn(false);
    if (changed.contains(QLatin1String("zev")))
        zev.setToolSelectionMode(_KSSelectionMode(9));
    if (changed.contains(QLatin1String("ui")))
        ui.setUseBigIcon(true);

    const QList<QPair<QString, QByteArray>> signalOf{
        {QStringLiteral("general"), "2sigGeneralSettingsChanged()"},
        {QStringLiteral("i18n"), "2sigI18nSettingsChanged()"},
        {QStringLiteral("page"), "2sigPageSettingsChanged()"},
        {QStringLiteral("zev"), "2sigZevSettingsChanged()"},
        {QStringLiteral("ui"), "2sigUiSettingsChanged()"}};
    // The spies follow the order of signalOf, and the loop after the call relies on that shared
    // index.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    // Whatever signal comes first, the store already holds every change: the
    // groups were not saved one after another.
    int checkedInSlot = 0;
    for (const auto& s : signalOf)
        spies.push_back(std::make_unique<QSignalSpy>(&m, s.second.constData()));
    const auto checkStore = [&] {
        auto store = RvTest::openStore();
        for (const QString& g : qAsConst(changed)) {
            const auto e = edits.value(g);
            // Compared as text because the INI file stores text: the number 17 and a "17" read
            // back are then equal, as are false and "false".
            if (store->value(e.first).toString() != e.second.toString())
                return false;
        }
        return true;
    };
    // Counts the signals at which the store was already complete. With i18n and ui changed, two
    // are expected; had the groups been saved one after another, the first signal would miss a
    // value and the count would stop at 1.
    const auto inSlot = [&] {
        if (checkStore())
            ++checkedInSlot;
    };
    const QMetaObject::Connection connections[] = {
        connect(&m, &KsSettingsManager::sigGeneralSettingsChanged, this, inSlot),
        connect(&m, &KsSettingsManager::sigI18nSettingsChanged, this, inSlot),
        connect(&m, &KsSettingsManager::sigPageSettingsChanged, this, inSlot),
        connect(&m, &KsSettingsManager::sigZevSettingsChanged, this, inSlot),
        connect(&m, &KsSettingsManager::sigUiSettingsChanged, this, inSlot)};
    m.setSettings(general, i18n, page, zev, ui);
    for (const auto& c : connections)
        disconnect(c);

    QCOMPARE(m.getLastWriteStatus(), QSettings::NoError);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(spies[size_t(i)]->count(), changed.contains(signalOf.at(i).first) ? 1 : 0);
    QCOMPARE(checkedInSlot, changed.size());
    QVERIFY(checkStore());
    // The document defaults follow the regional group.
    QCOMPARE(KsDocument::isSpellCheckOn(), !changed.contains(QLatin1String("i18n")));
}

void tst_kssettingsmanager::storedKeysAndStoreLocation()
{
    QCOMPARE(KsSettingsManager::getStoreFileName(), RvTest::storeFile());
    QCOMPARE(KsSettingsManager::getStoreRoot(), QStringLiteral("version_4/settings"));
    {
        // One key in each of two groups is planted in the store proper, and a grid dy both under
        // another version and in the organisation's file. getStoredKeys() must list the first two
        // alone.
        QSettings raw(QStringLiteral("Corvanta"), QStringLiteral("Corvanta-Folivane"));
        raw.setValue(QStringLiteral("version_4/settings/general/grid/dx"), 12);
        raw.setValue(QStringLiteral("version_4/settings/ui/nof_recent_file"), 3);
        raw.setValue(QStringLiteral("version_3/settings/general/grid/dy"), 5);
        // The organisation's file is read as a fallback, but is not the store.
        QSettings organisation(QStringLiteral("Corvanta"));
        organisation.setValue(QStringLiteral("version_4/settings/general/grid/dy"), 7);
    }
    KsSettingsManager& m = KsSettingsManager::i();
    QCOMPARE(m.getStoredKeys(),
             (QStringList{QStringLiteral("general/grid/dx"), QStringLiteral("ui/nof_recent_file")}));
    m.setZevSettings(m.getZevSettings());
    // After a full write dy belongs to the store itself and is listed.
    const QStringList written = m.getStoredKeys();
    QVERIFY(written.contains(QStringLiteral("zev/selection_property/tool_selection_mode")));
    QVERIFY(written.contains(QStringLiteral("general/grid/dy")));
    QVERIFY(written.contains(QStringLiteral("ui/nof_recent_file")));
    // The organisation's file lies one folder above the store and would go on serving dy as a
    // fallback to later tests.
    QFile::remove(QFileInfo(RvTest::storeFile()).dir().filePath(QStringLiteral("../Corvanta.conf")));
}

// Each row breaks the store one way; the errors name the step, the file (%F:
// the store) and the system's reason ("A*B": A, then B), and are empty again
// once the store is whole.
void tst_kssettingsmanager::lastErrorsNameTheCause_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("readError");
    QTest::addColumn<QString>("writeError");
    // The reason comes from strerror(), so the expectation follows the system's own wording and
    // language.
    const QString loop = "opening '%F': " + QString::fromLocal8Bit(strerror(ELOOP));
    QTest::newRow("folder as store") << "folder" << "reading '%F': it is a folder, not a file"
                                     << "reading '%F': it is a folder, not a file";
    // The row expects no read error: an unusable lock stops the write alone.
    QTest::newRow("pipe as lock") << "pipe" << "" << "taking the lock '%F.lock': it is a named pipe, not a lock file";
    QTest::newRow("store links to itself") << "loop" << loop << loop;
    // The star stands for the changing end of the temporary file's name.
    QTest::newRow("file size limit") << "limit" << ""
                                     << "writing '%F.save-*': " + QString::fromLocal8Bit(strerror(EFBIG));
}

void tst_kssettingsmanager::lastErrorsNameTheCause()
{
    QFETCH(QString, kind);
    QFETCH(QString, readError);
    QFETCH(QString, writeError);
    const QString store = RvTest::storeFile();
    readError.replace(QStringLiteral("%F"), store);
    writeError.replace(QStringLiteral("%F"), store);
    const QByteArray file = QFile::encodeName(store);
    const QByteArray lock = QFile::encodeName(store + QStringLiteral(".lock"));
    QVERIFY(QDir().mkpath(QFileInfo(store).absolutePath()));
    // The obstacle has to be in place before i(), since creating the manager does the first read.
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(store));
    if (kind == QLatin1String("pipe"))
        QCOMPARE(::mkfifo(lock.constData(), 0600), 0);
    // A link whose target is its own path cannot be resolved, and opening it fails with ELOOP.
    if (kind == QLatin1String("loop"))
        QCOMPARE(::symlink(file.constData(), file.constData()), 0);

    KsSettingsManager& m = KsSettingsManager::i();
    QCOMPARE(m.getLastReadStatus(), readError.isEmpty() ? QSettings::NoError : QSettings::AccessError);
    QCOMPARE(m.getLastReadError(), readError);
    QVERIFY(m.getLastWriteError().isEmpty());
    KsGeneralSettings general = m.getGeneralSettings();
    // Flipped so that the value differs from the one the manager started with; the last check can
    // then tell that it really came from the file.
    general.setGridActive(!general.getGrid().isActive());
    struct rlimit old = {};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Writing past the size limit raises SIGXFSZ, which by default ends the process. Ignored, it
    // leaves write() to fail with EFBIG, the reason the row expects.
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    if (kind == QLatin1String("limit")) {
        struct rlimit small = old;
        // 512 bytes is less than a full store needs. Lowering the soft limit alone lets it be
        // raised again afterwards without privileges.
        small.rlim_cur = 512;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    // The limit and the handler are restored straight after this one call and before the checks on
    // its result, since a failing check returns early and the log may be written to a file too.
    m.setGeneralSettings(general);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    QCOMPARE(m.getLastWriteStatus(), QSettings::AccessError);
    // For the size limit the expectation splits at the star into the text up to .save- and the
    // text from the closing quote on, and the unknown middle is skipped. A text without a star is
    // its own first part, so it is compared whole from the start.
    const QString error = m.getLastWriteError();
    QVERIFY2(error.startsWith(writeError.section(QLatin1Char('*'), 0, 0))
                 && error.endsWith(writeError.section(QLatin1Char('*'), 1)),
             qPrintable(error));

    // Mended, everything works and nothing is left to tell.
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir(store).removeRecursively());
    if (kind == QLatin1String("pipe") || kind == QLatin1String("loop"))
        QCOMPARE(::unlink(kind == QLatin1String("pipe") ? lock.constData() : file.constData()), 0);
    // The same manager recovers without being created anew; a successful write also clears the old
    // error text.
    m.setGeneralSettings(general);
    QCOMPARE(m.getLastWriteStatus(), QSettings::NoError);
    QCOMPARE(m.getLastWriteError(), QString());
    KsSettingsManager::destroyInstance();
    QCOMPARE(KsSettingsManager::i().getLastReadError(), QString());
    QCOMPARE(KsSettingsManager::i().getGeneralSettings().getGrid().isActive(), general.getGrid().isActive());
}

RV_TEST_MAIN(tst_kssettingsmanager)
#include "tst_kssettingsmanager.moc"
