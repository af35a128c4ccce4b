#include "testsupport.h"

#include <KsGeneralSettings.h>
#include <KsI18nSettings.h>
#include <KsPageSettings.h>
#include <KsUiSettings.h>
#include <KsZevSettings.h>

#include <QSettings>

#include <functional>
#include <memory>

// The group contract, checked for each of the five groups through the
// KsSettings interface and the group's own copy operations.
class tst_kssettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void copyDropsIdentity_data();
    void copyDropsIdentity();
    void assignmentKeepsIdentity_data();
    void assignmentKeepsIdentity();
    void metaObject_data();
    void metaObject();
    void readWriteKeepCallerGroup_data();
    void readWriteKeepCallerGroup();
    void writeStaysInSubGroup_data();
    void writeStaysInSubGroup();
    void emptyStoreReadIsStable_data();
    void emptyStoreReadIsStable();
};

namespace {
struct GroupOps {
    std::function<std::unique_ptr<KsSettings>()> make;
    std::function<std::unique_ptr<KsSettings>(const KsSettings&)> copy;
    std::function<void(KsSettings&, const KsSettings&)> assign;
    QString subGroup;
};

template <class G>
GroupOps opsFor(const char* subGroup)
{
    GroupOps ops;
    ops.make = [] { return std::unique_ptr<KsSettings>(new G); };
    ops.copy = [](const KsSettings& other) {
        return std::unique_ptr<KsSettings>(new G(static_cast<const G&>(other)));
    };
    ops.assign = [](KsSettings& target, const KsSettings& source) {
        static_cast<G&>(target) = static_cast<const G&>(source);
    };
    ops.subGroup = QString::fromLatin1(subGroup);
    return ops;
}

GroupOps ops(const QByteArray& name)
{
    if (name == "KsGeneralSettings")
        return opsFor<KsGeneralSettings>("general");
    if (name == "KsI18nSettings")
        return opsFor<KsI18nSettings>("i18n");
    if (name == "KsPageSettings")
        return opsFor<KsPageSettings>("page");
    if (name == "KsUiSettings")
        return opsFor<KsUiSettings>("ui");
    return opsFor<KsZevSettings>("zev");
}

void addGroupRows()
{
    QTest::addColumn<QByteArray>("group");
    for (const char* g : {"KsGeneralSettings", "KsI18nSettings", "KsPageSettings", "KsUiSettings",
                          "KsZevSettings"})
        QTest::newRow(g) << QByteArray(g);
}

// All keys below version_N/settings in the store.
QStringList storedKeys()
{
    auto s = RvTest::openStore();
    return s->allKeys();
}

// What the group writes, key by key, into a scratch store.
QVariantMap snapshot(const KsSettings& group)
{
    const QString path = RvTest::homeDir() + QStringLiteral("/snapshot.ini");
    QFile::remove(path);
    QSettings scratch(path, QSettings::IniFormat);
    group.write(scratch);
    QVariantMap values;
    for (const QString& key : scratch.allKeys())
        values.insert(key, scratch.value(key));
    return values;
}
} // namespace

void tst_kssettings::init()
{
    RvTest::clearStore();
}

void tst_kssettings::copyDropsIdentity_data() { addGroupRows(); }

void tst_kssettings::copyDropsIdentity()
{
    QFETCH(QByteArray, group);
    const GroupOps o = ops(group);
    QObject parent;
    std::unique_ptr<KsSettings> source = o.make();
    source->setParent(&parent);
    source->setObjectName(QStringLiteral("source"));
    source->setProperty("dynamic", 42);

    std::unique_ptr<KsSettings> copy = o.copy(*source);
    QVERIFY(copy.get() != source.get());
    QCOMPARE(copy->parent(), nullptr);
    QVERIFY(copy->objectName().isEmpty());
    QVERIFY(!copy->property("dynamic").isValid());
    // The source keeps its identity.
    QCOMPARE(source->parent(), &parent);
    QCOMPARE(source->objectName(), QStringLiteral("source"));
    source->setParent(nullptr);
}

void tst_kssettings::assignmentKeepsIdentity_data() { addGroupRows(); }

void tst_kssettings::assignmentKeepsIdentity()
{
    QFETCH(QByteArray, group);
    const GroupOps o = ops(group);
    QObject parent;
    std::unique_ptr<KsSettings> target = o.make();
    target->setParent(&parent);
    target->setObjectName(QStringLiteral("target"));
    std::unique_ptr<KsSettings> source = o.make();
    source->setObjectName(QStringLiteral("source"));

    o.assign(*target, *source);
    QCOMPARE(target->parent(), &parent);
    QCOMPARE(target->objectName(), QStringLiteral("target"));
    QCOMPARE(source->objectName(), QStringLiteral("source"));

    // Self-assignment leaves the content as it was.
    const QVariantMap before = snapshot(*target);
    o.assign(*target, *target);
    QCOMPARE(snapshot(*target), before);
    target->setParent(nullptr);
}

void tst_kssettings::metaObject_data() { addGroupRows(); }

void tst_kssettings::metaObject()
{
    QFETCH(QByteArray, group);
    std::unique_ptr<KsSettings> g = ops(group).make();
    const QMetaObject* mo = g->metaObject();
    QCOMPARE(QByteArray(mo->className()), group);
    QCOMPARE(mo->superClass(), &QObject::staticMetaObject);
    QCOMPARE(mo->methodCount(), QObject::staticMetaObject.methodCount());
    QCOMPARE(mo->propertyCount(), QObject::staticMetaObject.propertyCount());
    QCOMPARE(mo->enumeratorCount(), 0);

    QCOMPARE(g->qt_metacast(group.constData()), static_cast<void*>(g.get()));
    QCOMPARE(g->qt_metacast("QObject"), static_cast<void*>(g.get()));
    QCOMPARE(g->qt_metacast("KsSettings"), nullptr);
    QCOMPARE(g->qt_metacast("KsSettingsManager"), nullptr);
    QVERIFY(g->inherits("QObject"));
    QVERIFY(!g->inherits("KsSettings"));
}

void tst_kssettings::readWriteKeepCallerGroup_data() { addGroupRows(); }

void tst_kssettings::readWriteKeepCallerGroup()
{
    QFETCH(QByteArray, group);
    std::unique_ptr<KsSettings> g = ops(group).make();
    auto s = RvTest::openStore();
    const QString callerGroup = s->group();
    g->write(*s);
    QCOMPARE(s->group(), callerGroup);
    g->read(*s);
    QCOMPARE(s->group(), callerGroup);

    // A store whose sub-group holds garbage of every kind reads without harm.
    s->beginGroup(ops(group).subGroup);
    for (const QString& key : s->allKeys())
        s->setValue(key, QStringLiteral("\x01 not a value \xff"));
    s->endGroup();
    g->read(*s);
    QCOMPARE(s->group(), callerGroup);
}

void tst_kssettings::writeStaysInSubGroup_data() { addGroupRows(); }

void tst_kssettings::writeStaysInSubGroup()
{
    QFETCH(QByteArray, group);
    const GroupOps o = ops(group);
    std::unique_ptr<KsSettings> g = o.make();
    {
        auto s = RvTest::openStore();
        g->write(*s);
    }
    for (const QString& key : storedKeys())
        QVERIFY2(key.startsWith(o.subGroup + QLatin1Char('/')), qPrintable(key));
}

void tst_kssettings::emptyStoreReadIsStable_data() { addGroupRows(); }

void tst_kssettings::emptyStoreReadIsStable()
{
    QFETCH(QByteArray, group);
    const GroupOps o = ops(group);
    std::unique_ptr<KsSettings> g = o.make();
    {
        auto s = RvTest::openStore();
        g->read(*s);
    }
    // Reading an empty store writes nothing, and reading it again changes
    // nothing more.
    QVERIFY(!QFile::exists(RvTest::storeFile()));
    const QVariantMap once = snapshot(*g);
    {
        auto s = RvTest::openStore();
        g->read(*s);
    }
    QCOMPARE(snapshot(*g), once);
}

RV_TEST_MAIN(tst_kssettings)
#include "tst_kssettings.moc"
