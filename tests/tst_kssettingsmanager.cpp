#include "testsupport.h"

#include <KsDocument.h>
#include <KsSettingsManager.h>

#include <QSettings>
#include <QSignalSpy>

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
    void slotSeesNewValues();
    void staticDefaultsPushed();
    void inPlaceChangesWriteNothing();
    void destroyWritesOnceMore();
    void damagedStoreStartsFromDefaults_data();
    void damagedStoreStartsFromDefaults();

private:
    CvVersion m_version;
};

namespace {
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
    QSettings raw(QStringLiteral("Corvanta"), QStringLiteral("Corvanta-Folivane"));
    QCOMPARE(raw.childGroups(), QStringList{QStringLiteral("version_4")});
    raw.beginGroup(QStringLiteral("version_4"));
    QCOMPARE(raw.childGroups(), QStringList{QStringLiteral("settings")});
    QCOMPARE(raw.value(QStringLiteral("settings/") + kSpellCheckKey).toBool(), false);
}

void tst_kssettingsmanager::storeFollowsMajorVersion()
{
    {
        QSettings raw(QStringLiteral("Corvanta"), QStringLiteral("Corvanta-Folivane"));
        raw.setValue(QStringLiteral("version_4/settings/") + kSpellCheckKey, false);
        raw.setValue(QStringLiteral("version_12/settings/") + kSpellCheckKey, true);
        raw.setValue(QStringLiteral("version_3/settings/other"), QStringLiteral("kept"));
    }
    CvVersion v = KsDocument::getCurrentVersion();
    v.setMajor(12);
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
    QTest::addColumn<int>("setter");
    QTest::addColumn<QByteArray>("signal");
    QTest::newRow("general") << 0 << QByteArray("sigGeneralSettingsChanged()");
    QTest::newRow("i18n") << 1 << QByteArray("sigI18nSettingsChanged()");
    QTest::newRow("page") << 2 << QByteArray("sigPageSettingsChanged()");
    QTest::newRow("zev") << 3 << QByteArray("sigZevSettingsChanged()");
    QTest::newRow("ui") << 4 << QByteArray("sigUiSettingsChanged()");
}

void tst_kssettingsmanager::setterSignals()
{
    QFETCH(int, setter);
    QFETCH(QByteArray, signal);
    KsSettingsManager& m = KsSettingsManager::i();
    const QByteArray all[] = {"sigI18nSettingsChanged()", "sigUiSettingsChanged()",
                              "sigGeneralSettingsChanged()", "sigZevSettingsChanged()",
                              "sigPageSettingsChanged()"};
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (const QByteArray& s : all)
        spies.push_back(std::make_unique<QSignalSpy>(&m, QByteArray("2" + s).constData()));

    RvTest::clearStore();
    switch (setter) {
    case 0: m.setGeneralSettings(KsGeneralSettings(m.getGeneralSettings())); break;
    case 1: m.setI18nSettings(KsI18nSettings(m.getI18nSettings())); break;
    case 2: m.setPageSettings(KsPageSettings(m.getPageSettings())); break;
    case 3: m.setZevSettings(KsZevSettings(m.getZevSettings())); break;
    case 4: m.setUiSettings(KsUiSettings(m.getUiSettings())); break;
    }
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

void tst_kssettingsmanager::setterWithOwnGroup()
{
    KsSettingsManager& m = KsSettingsManager::i();
    QSignalSpy spy(&m, &KsSettingsManager::sigGeneralSettingsChanged);
    RvTest::clearStore();
    m.setGeneralSettings(m.getGeneralSettings());
    QCOMPARE(spy.count(), 1);
    QVERIFY(QFile::exists(RvTest::storeFile()));
}

void tst_kssettingsmanager::slotSeesNewValues()
{
    KsSettingsManager& m = KsSettingsManager::i();
    bool seen = false;
    connect(&m, &KsSettingsManager::sigI18nSettingsChanged, this, [&] {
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
    disconnect(&m, nullptr, this, nullptr);
}

void tst_kssettingsmanager::staticDefaultsPushed()
{
    KsSettingsManager& m = KsSettingsManager::i();
    KsI18nSettings i18n = m.getI18nSettings();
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
    auto s = RvTest::openStore();
    QCOMPARE(s->value(kLastFileDirKey).toString(), dir);
    QCOMPARE(s->value(QStringLiteral("ui/default_font")).value<QFont>(), font);
}

void tst_kssettingsmanager::destroyWritesOnceMore()
{
    const QString dir = RvTest::homeDir() + QStringLiteral("/last");
    KsSettingsManager::i().setLastFileDir(dir);
    QVERIFY(!QFile::exists(RvTest::storeFile()));
    KsSettingsManager::destroyInstance();
    auto s = RvTest::openStore();
    QCOMPARE(s->value(kLastFileDirKey).toString(), dir);
}

void tst_kssettingsmanager::damagedStoreStartsFromDefaults_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("binary garbage") << QByteArray("\x00\xff\xfe[[[\n\x01=\x02\n", 11);
    QTest::newRow("wrong types")
        << QByteArray("[version_4]\nsettings\\i18n\\spell_settings\\is_spell_check_on=maybe\n"
                      "settings\\general\\state_dpi=@Size(1 2)\nsettings\\ui\\window_size=big\n");
    QTest::newRow("unterminated group") << QByteArray("[version_4\nsettings=1\n");
}

void tst_kssettingsmanager::damagedStoreStartsFromDefaults()
{
    QFETCH(QByteArray, content);
    writeStoreFile(content);
    KsSettingsManager& m = KsSettingsManager::i();
    m.setZevSettings(m.getZevSettings());
    KsSettingsManager::destroyInstance();
    QSettings raw(QStringLiteral("Corvanta"), QStringLiteral("Corvanta-Folivane"));
    QCOMPARE(raw.status(), QSettings::NoError);
}

RV_TEST_MAIN(tst_kssettingsmanager)
#include "tst_kssettingsmanager.moc"
