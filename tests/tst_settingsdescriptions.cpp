#include "testsupport.h"

#include <KsGroupRegistry_p.h>
#include <KsSettingsSchema_p.h>
#include <KsSettingsSnapshot.h>
#include <SettingsDescriptions.h>

#include <memory>
#include <vector>

// The key tables of the groups must say what the groups do: every key they
// write and no other, with its type, default, choices, range and older key;
// and the descriptions that folivane-settings and the example dialog show
// must cover exactly those keys.
class tst_settingsdescriptions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyKeyDescribedAndNoOther();
    void rowsSayWhatTheGroupsWrite_data();
    void rowsSayWhatTheGroupsWrite();
    void namedValuesAreKeptAsStored_data();
    void namedValuesAreKeptAsStored();
    void otherValuesAsTheRowSays_data();
    void otherValuesAsTheRowSays();
    void rangesAreTheGroups_data();
    void rangesAreTheGroups();
    void customKeysAppearWithTheirType_data();
    void customKeysAppearWithTheirType();
    void legacyKeysAreRead_data();
    void legacyKeysAreRead();

private:
    // Every key a group can write: its defaults with each custom type of its
    // table chosen, since the definitions of custom values are written only then.
    static QVariantMap everyKey();
    // A group of the kind that stores \a key, read from \a values (with the
    // custom type \a key needs, if any).
    static std::unique_ptr<KsSettings> readWith(const QString& key, const QVariant& value);
    static QVariant stored(const QString& key, const QVariant& value);
    static void addRows();
};

QVariantMap tst_settingsdescriptions::everyKey()
{
    QVariantMap keys;
    for (const KsGroupEntry* e : KsGroupRegistry::kByName) {
        std::unique_ptr<KsSettings> group = e->create();
        keys.insert(KsSettingsSnapshot::take(*group));
        QVariantMap custom;
        for (const KsSettingKey* row : e->keys) {
            if (row->customOf)
                custom.insert(KsSettingsSchema::pathOf(*row->customOf), KsCustomType);
        }
        KsSettingsSnapshot::apply(*group, custom);
        keys.insert(KsSettingsSnapshot::take(*group));
    }
    return keys;
}

std::unique_ptr<KsSettings> tst_settingsdescriptions::readWith(const QString& key, const QVariant& value)
{
    const KsGroupEntry* e = KsGroupRegistry::ofKey(key);
    const KsSettingKey* row = KsSettingsSchema::find(key);
    if (!e || !row)
        return nullptr;
    std::unique_ptr<KsSettings> group = e->create();
    QVariantMap values{{key, value}};
    if (row->customOf)
        values.insert(KsSettingsSchema::pathOf(*row->customOf), KsCustomType);
    KsSettingsSnapshot::apply(*group, values);
    return group;
}

// What the group holds for \a key after reading \a value for it.
QVariant tst_settingsdescriptions::stored(const QString& key, const QVariant& value)
{
    const std::unique_ptr<KsSettings> group = readWith(key, value);
    return group ? KsSettingsSnapshot::take(*group).value(key) : QVariant();
}

void tst_settingsdescriptions::addRows()
{
    QTest::addColumn<QString>("key");
    for (const QString& key : SettingsDescriptions::keys())
        QTest::newRow(qPrintable(key)) << key;
}

void tst_settingsdescriptions::everyKeyDescribedAndNoOther()
{
    const QStringList written = everyKey().keys();
    QCOMPARE(SettingsDescriptions::keys(), written);
    QCOMPARE(SettingsDescriptions::describedKeys(), written);
    for (const QString& key : written)
        QVERIFY2(!SettingsDescriptions::meaning(key).isEmpty(), qPrintable(key));
}

void tst_settingsdescriptions::rowsSayWhatTheGroupsWrite_data()
{
    addRows();
}

// The type a group writes a key with, and what it holds for it after reading
// an empty store, are its row's.
void tst_settingsdescriptions::rowsSayWhatTheGroupsWrite()
{
    QFETCH(QString, key);
    const KsSettingKey* row = KsSettingsSchema::find(key);
    QVERIFY(row);
    const QVariant written = everyKey().value(key);
    QCOMPARE(int(written.userType()), row->type);
    const QVariant def = KsSettingsSchema::defaultValue(*row);
    const KsGroupEntry* e = KsGroupRegistry::ofKey(key);
    std::unique_ptr<KsSettings> group = e->create();
    KsSettingsSnapshot::apply(*group, QVariantMap());
    const QVariantMap empty = KsSettingsSnapshot::take(*group);
    if (row->customOf) {
        QVERIFY2(!empty.contains(key), "a custom definition is written only while its type is custom");
        QVERIFY(!def.isValid());
        return;
    }
    // A folder or font of the user's system has no default of the table's.
    QCOMPARE(def.isValid(), row->def.kind != KsKeyDefault::Varies);
    if (!def.isValid())
        return;
    QCOMPARE(empty.value(key), def);
}

void tst_settingsdescriptions::namedValuesAreKeptAsStored_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("name");
    for (const QString& key : SettingsDescriptions::keys()) {
        for (const SettingsDescriptions::Choice& c : SettingsDescriptions::choices(key))
            QTest::newRow(qPrintable(key + QLatin1Char('=') + c.value)) << key << c.value << c.name;
    }
}

void tst_settingsdescriptions::namedValuesAreKeptAsStored()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, name);
    QVERIFY(!name.isEmpty());
    QCOMPARE(SettingsDescriptions::choiceName(key, value), name);
    // Read from a store holding the value, the group keeps it.
    const QVariant input = everyKey().value(key).userType() == QMetaType::Int ? QVariant(value.toInt())
                                                                             : QVariant(value);
    const std::unique_ptr<KsSettings> group = readWith(key, QVariant());
    KsSettingsSnapshot::apply(*group, QVariantMap{{key, input}});
    QCOMPARE(KsSettingsSnapshot::take(*group).value(key).toString(), value);
}

void tst_settingsdescriptions::otherValuesAsTheRowSays_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    for (const KsKeyTable& table : KsSettingsSchema::kGroups) {
        for (const KsSettingKey* row : table) {
            if (row->languages)
                QTest::newRow(row->path) << KsSettingsSchema::pathOf(*row) << QVariant(QStringLiteral("xx_YY"));
            else if (row->choiceCount > 0)
                QTest::newRow(row->path) << KsSettingsSchema::pathOf(*row) << QVariant(77);
        }
    }
}

// A stored value that is none of the named ones is kept or refused as the
// row says.
void tst_settingsdescriptions::otherValuesAsTheRowSays()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    const KsSettingKey* row = KsSettingsSchema::find(key);
    const bool kept = !row->choicesOnly && !row->languages;
    QCOMPARE(stored(key, value) == value, kept);
}

void tst_settingsdescriptions::rangesAreTheGroups_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("kept");
    for (const KsKeyTable& table : KsSettingsSchema::kGroups) {
        for (const KsSettingKey* row : table) {
            if (!row->hasRange)
                continue;
            const QString key = KsSettingsSchema::pathOf(*row);
            const auto value = [row](double v) {
                return row->type == QMetaType::QSize ? QVariant(QSize(int(v), int(row->maximum)))
                                                     : QVariant(int(v));
            };
            QTest::newRow(qPrintable(key + QStringLiteral(" minimum"))) << key << value(row->minimum) << true;
            QTest::newRow(qPrintable(key + QStringLiteral(" maximum"))) << key << value(row->maximum) << true;
            QTest::newRow(qPrintable(key + QStringLiteral(" below"))) << key << value(row->minimum - 1) << false;
            QTest::newRow(qPrintable(key + QStringLiteral(" above"))) << key << value(row->maximum + 1) << false;
        }
    }
}

// A key's own range is what its group accepts.
void tst_settingsdescriptions::rangesAreTheGroups()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(bool, kept);
    QCOMPARE(stored(key, value) == value, kept);
}

void tst_settingsdescriptions::customKeysAppearWithTheirType_data()
{
    QTest::addColumn<QString>("key");
    for (const KsKeyTable& table : KsSettingsSchema::kGroups) {
        for (const KsSettingKey* row : table) {
            if (row->customOf)
                QTest::newRow(row->path) << KsSettingsSchema::pathOf(*row);
        }
    }
}

// The definition of a custom value is written exactly while its type key
// holds the custom type.
void tst_settingsdescriptions::customKeysAppearWithTheirType()
{
    QFETCH(QString, key);
    const KsSettingKey* row = KsSettingsSchema::find(key);
    const QString type = KsSettingsSchema::pathOf(*row->customOf);
    std::unique_ptr<KsSettings> group = KsGroupRegistry::ofKey(key)->create();
    KsSettingsSnapshot::apply(*group, QVariantMap{{type, KsCustomType}});
    QVERIFY(KsSettingsSnapshot::take(*group).contains(key));
    KsSettingsSnapshot::apply(*group, QVariantMap{{type, row->customOf->defaultInt()}});
    QVERIFY(!KsSettingsSnapshot::take(*group).contains(key));
    QVERIFY(SettingsDescriptions::meaning(key).contains(type));
    // The custom value's name lists the keys it puts in use.
    QVERIFY(SettingsDescriptions::choiceName(type, QString::number(KsCustomType)).contains(key));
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
    std::unique_ptr<KsSettings> group = KsGroupRegistry::ofKey(key)->create();
    KsSettingsSnapshot::apply(*group, QVariantMap{{legacy, legacyValue}});
    QCOMPARE(KsSettingsSnapshot::take(*group).value(key).toString(), expected);
    // The new key wins over the old one.
    KsSettingsSnapshot::apply(*group, QVariantMap{{legacy, legacyValue}, {key, everyKey().value(key)}});
    QCOMPARE(KsSettingsSnapshot::take(*group).value(key), everyKey().value(key));
}

RV_TEST_MAIN(tst_settingsdescriptions)
#include "tst_settingsdescriptions.moc"
