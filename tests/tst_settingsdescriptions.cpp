#include "testsupport.h"

#include <KsGeneralSettings.h>
#include <KsI18nSettings.h>
#include <KsPageSettings.h>
#include <KsSettingsSnapshot.h>
#include <KsUiSettings.h>
#include <KsZevSettings.h>
#include <SettingsDescriptions.h>

#include <memory>
#include <vector>

// The descriptions that folivane-settings and the example dialog show must
// cover exactly the keys the groups write.
class tst_settingsdescriptions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyKeyDescribedAndNoOther();
    void namedValuesAreKeptAsStored_data();
    void namedValuesAreKeptAsStored();
    void legacyKeysAreRead_data();
    void legacyKeysAreRead();

private:
    static std::vector<std::unique_ptr<KsSettings>> groups();
    // Every key a group can write: its defaults with each custom type chosen,
    // since the definitions of custom values are written only then.
    static QVariantMap everyKey();
    static KsSettings* groupOf(const std::vector<std::unique_ptr<KsSettings>>& all, const QString& key);
};

std::vector<std::unique_ptr<KsSettings>> tst_settingsdescriptions::groups()
{
    std::vector<std::unique_ptr<KsSettings>> all;
    all.push_back(std::make_unique<KsGeneralSettings>());
    all.push_back(std::make_unique<KsI18nSettings>());
    all.push_back(std::make_unique<KsPageSettings>());
    all.push_back(std::make_unique<KsUiSettings>());
    all.push_back(std::make_unique<KsZevSettings>());
    return all;
}

QVariantMap tst_settingsdescriptions::everyKey()
{
    const QVariantMap custom{{QStringLiteral("i18n/unit/type"), 10000},
                             {QStringLiteral("i18n/date_format/type"), 10000},
                             {QStringLiteral("i18n/time_format/type"), 10000},
                             {QStringLiteral("page/format/type"), 10000}};
    QVariantMap keys;
    for (const auto& group : groups()) {
        keys.insert(KsSettingsSnapshot::take(*group));
        KsSettingsSnapshot::apply(*group, custom);
        keys.insert(KsSettingsSnapshot::take(*group));
    }
    return keys;
}

KsSettings* tst_settingsdescriptions::groupOf(const std::vector<std::unique_ptr<KsSettings>>& all,
                                              const QString& key)
{
    for (const auto& group : all) {
        if (KsSettingsSnapshot::take(*group).contains(key))
            return group.get();
    }
    return nullptr;
}

void tst_settingsdescriptions::everyKeyDescribedAndNoOther()
{
    const QStringList written = everyKey().keys();
    QVERIFY(written.size() > 60);
    for (const QString& key : written) {
        QVERIFY2(SettingsDescriptions::isDescribed(key), qPrintable(key + QStringLiteral(" has no description")));
        QVERIFY2(!SettingsDescriptions::meaning(key).isEmpty(), qPrintable(key));
    }
    for (const QString& key : SettingsDescriptions::keys())
        QVERIFY2(written.contains(key), qPrintable(key + QStringLiteral(" is described but no group writes it")));
}

void tst_settingsdescriptions::namedValuesAreKeptAsStored_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("name");
    int rows = 0;
    for (const QString& key : SettingsDescriptions::keys()) {
        for (const SettingsDescriptions::Choice& c : SettingsDescriptions::choices(key)) {
            QTest::newRow(qPrintable(key + QLatin1Char('=') + c.value)) << key << c.value << c.name;
            ++rows;
        }
    }
    QVERIFY(rows > 30);
}

void tst_settingsdescriptions::namedValuesAreKeptAsStored()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, name);
    QVERIFY(!name.isEmpty());
    QCOMPARE(SettingsDescriptions::choiceName(key, value), name);
    // Read from a store holding the value, the group keeps it.
    const auto all = groups();
    KsSettings* group = groupOf(all, key);
    QVERIFY(group);
    const QVariant stored = everyKey().value(key).userType() == QMetaType::Int ? QVariant(value.toInt())
                                                                              : QVariant(value);
    KsSettingsSnapshot::apply(*group, QVariantMap{{key, stored}});
    QCOMPARE(KsSettingsSnapshot::take(*group).value(key).toString(), value);
}

void tst_settingsdescriptions::legacyKeysAreRead_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("legacyValue");
    QTest::addColumn<QString>("expected");
    QTest::newRow("language") << "i18n/language2" << QVariant(1) << "de_DE";
    QTest::newRow("spell language") << "i18n/spell_settings/language2" << QVariant(2) << "fr_FR";
    QTest::newRow("recent files") << "ui/nof_max_recent_file" << QVariant(3) << "3";
}

void tst_settingsdescriptions::legacyKeysAreRead()
{
    QFETCH(QString, key);
    QFETCH(QVariant, legacyValue);
    QFETCH(QString, expected);
    const QString legacy = SettingsDescriptions::legacyKey(key);
    QVERIFY(!legacy.isEmpty());
    const auto all = groups();
    KsSettings* group = groupOf(all, key);
    QVERIFY(group);
    KsSettingsSnapshot::apply(*group, QVariantMap{{legacy, legacyValue}});
    QCOMPARE(KsSettingsSnapshot::take(*group).value(key).toString(), expected);
}

RV_TEST_MAIN(tst_settingsdescriptions)
#include "tst_settingsdescriptions.moc"
