/*
 * Checks that five settings groups behave alike as QObjects and in how they copy, translate, read,
 * write and take snapshots. A table maps each class name to a set of type-erased operations, so
 * one test body serves the five rows: the data function lists the names, and the test looks the
 * operations up by name. The store on disk is shared between tests, so init() clears it before
 * each row. The last test leaves the row pattern and runs the five groups at once on threads.
 */
#include "testsupport.h"

#include <KsGeneralSettings.h>
#include <KsI18nSettings.h>
#include <KsPageSettings.h>
#include <KsSettingsManager.h>
#include <KsSettingsSnapshot.h>
#include <KsUiSettings.h>
#include <KsZevSettings.h>

#include <QSettings>
#include <QTranslator>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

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
    void trUtf8_data();
    void trUtf8();
    void snapshotsOnThreadsStayApart();
};

namespace {
using TrFunction = QString (*)(const char* source, const char* comment, int n);

// trUtf8 in the forms callers write: source only, with a comment, with a count.
template <class T>
QString callTrUtf8(const char* source, const char* comment, int n)
{
    // On Qt 5 these are Q_OBJECT's own, which Qt marks deprecated.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    if (!comment)
        return T::trUtf8(source);
    // Qt uses -1 for no count, so that value takes the form without one. A null comment has
    // already returned above, whatever n was.
    if (n == -1)
        return T::trUtf8(source, comment);
    return T::trUtf8(source, comment, n);
    QT_WARNING_POP
}

// Constructing, copying and assigning need the concrete class, which a KsSettings reference does
// not give; these functions hold that knowledge for one class.
struct GroupOps {
    std::function<std::unique_ptr<KsSettings>()> make;
    std::function<std::unique_ptr<KsSettings>(const KsSettings&)> copy;
    std::function<void(KsSettings&, const KsSettings&)> assign;
    QString subGroup;
    TrFunction trUtf8 = nullptr;
};

// The downcasts in copy and assign are static and unchecked, so the objects passed in must be of
// class G. The tests keep to this by using the operations of a row only on objects made by that
// same row.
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
    ops.trUtf8 = &callTrUtf8<G>;
    return ops;
}

// The five groups, by class name, in the order of the rows.
const std::vector<std::pair<QByteArray, GroupOps>>& groups()
{
    // Built on the first call and kept until the program ends, so the references handed out by
    // ops() stay valid.
    static const std::vector<std::pair<QByteArray, GroupOps>> table = {
        {"KsGeneralSettings", opsFor<KsGeneralSettings>("general")},
        {"KsI18nSettings", opsFor<KsI18nSettings>("i18n")},
        {"KsPageSettings", opsFor<KsPageSettings>("page")},
        {"KsUiSettings", opsFor<KsUiSettings>("ui")},
        {"KsZevSettings", opsFor<KsZevSettings>("zev")},
    };
    return table;
}

// A row name that is no group is a broken table, never some other group.
const GroupOps& ops(const QByteArray& name)
{
    for (const auto& [group, o] : groups()) {
        if (group == name)
            return o;
    }
    qFatal("tst_kssettings: no group named '%s'", name.constData());
}

void addGroupRows()
{
    QTest::addColumn<QByteArray>("group");
    for (const auto& entry : groups())
        QTest::newRow(entry.first.constData()) << entry.first;
}

// All keys below version_N/settings in the store.
QStringList storedKeys()
{
    auto s = RvTest::openStore();
    return s->allKeys();
}


// Answers every lookup with what it was asked, so a test sees the context.
class EchoTranslator : public QTranslator
{
public:
    // A translator with no file loaded counts as empty, and installTranslator() reports failure
    // for an empty one.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* comment,
                      int n) const override
    {
        // The three texts are filled in by one arg() call, so a marker such as %2 inside a text is
        // not replaced by a later text. A null comment becomes empty: context KsUiSettings, source
        // abc and no count give KsUiSettings|abc||-1.
        return QStringLiteral("%1|%2|%3|%4")
            .arg(QString::fromLatin1(context), QString::fromUtf8(source), QString::fromUtf8(comment))
            .arg(n);
    }
};

TrFunction trUtf8Of(const QByteArray& name)
{
    if (name == "KsSettingsManager")
        return &callTrUtf8<KsSettingsManager>;
    return ops(name).trUtf8;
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
    // The unique_ptr owns the source, so the parent must not delete it too. After an early return
    // the declaration order covers this: the source is destroyed first and detaches itself.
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
    const QVariantMap before = KsSettingsSnapshot::take(*target);
    o.assign(*target, *target);
    QCOMPARE(KsSettingsSnapshot::take(*target), before);
    target->setParent(nullptr);
}

void tst_kssettings::metaObject_data() { addGroupRows(); }

void tst_kssettings::metaObject()
{
    QFETCH(QByteArray, group);
    std::unique_ptr<KsSettings> g = ops(group).make();
    const QMetaObject* mo = g->metaObject();
    QCOMPARE(QByteArray(mo->className()), group);
    // The groups derive from KsSettings in C++, but the meta-object chain goes straight to
    // QObject. That is why the name KsSettings fails in qt_metacast() and inherits() below.
    QCOMPARE(mo->superClass(), &QObject::staticMetaObject);
    // These counts include inherited members, so equality with QObject means the group adds no
    // signal, slot or property.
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
    // The handle may already be inside a group. read() and write() must close what they open, or
    // the next group written through the same handle would land nested, for instance in
    // general/ui.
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
    // The slash is part of the prefix so that a key in a group named uix would not pass for ui.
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
    // Taken after the first read because that one may still move the group away from its
    // constructed values.
    const QVariantMap once = KsSettingsSnapshot::take(*g);
    {
        auto s = RvTest::openStore();
        g->read(*s);
    }
    QCOMPARE(KsSettingsSnapshot::take(*g), once);
}

void tst_kssettings::trUtf8_data()
{
    addGroupRows();
    QTest::newRow("KsSettingsManager") << QByteArray("KsSettingsManager");
}

void tst_kssettings::trUtf8()
{
    QFETCH(QByteArray, group);
    const TrFunction trUtf8 = trUtf8Of(group);
    // The literal is split because a hex escape takes every hex digit after it: unsplit, \x9fe
    // would be one character too large for a byte. The last character lies outside the 16-bit
    // range and becomes a surrogate pair in the QString.
    const char* source = "Gr\xc3\xbc\xc3\x9f" "e \xf0\x9d\x84\x9e"; // "Grüße 𝄞" in UTF-8
    const QString decoded = QString::fromUtf8(source);
    QCOMPARE(trUtf8(source, nullptr, -1), decoded);

    EchoTranslator echo;
    QVERIFY(QCoreApplication::installTranslator(&echo));
    const QString context = QString::fromLatin1(group);
    // Each class has to pass its own name as the context, not that of a base; with comment menu
    // and count 3 the row KsZevSettings ends in |menu|3.
    QCOMPARE(trUtf8(source, nullptr, -1), QStringLiteral("%1|%2||-1").arg(context, decoded));
    QCOMPARE(trUtf8(source, "menu", -1), QStringLiteral("%1|%2|menu|-1").arg(context, decoded));
    QCOMPARE(trUtf8(source, "menu", 3), QStringLiteral("%1|%2|menu|3").arg(context, decoded));
    QCoreApplication::removeTranslator(&echo);
}

void tst_kssettings::snapshotsOnThreadsStayApart()
{
    // Every group at once, each on a thread of its own and many times over:
    // each snapshot holds its own group's keys and values, nothing of the
    // others', and a group applied from one reads back the same.
    std::vector<std::unique_ptr<KsSettings>> made;
    // Thread i works on made[i] and targets[i] alone; expected is filled before the threads start
    // and then just read.
    std::vector<std::unique_ptr<KsSettings>> targets;
    std::vector<QVariantMap> expected;
    for (const auto& entry : groups()) {
        made.push_back(entry.second.make());
        targets.push_back(entry.second.make());
        expected.push_back(KsSettingsSnapshot::take(*made.back()));
        // Checked here, while no thread is running: a return past a joinable std::thread would
        // terminate the program.
        QVERIFY(!expected.back().isEmpty());
    }
    // A QCOMPARE inside the lambda would leave the lambda and not the test, so mismatches are
    // counted and compared after the join.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < made.size(); ++i) {
        // i is captured by value since the loop goes on changing it. Five groups, 200 rounds and
        // two comparisons make 2000 chances to catch a mix-up.
        threads.emplace_back([&, i] {
            for (int n = 0; n < 200; ++n) {
                if (KsSettingsSnapshot::take(*made[i]) != expected[i])
                    ++wrong;
                KsSettingsSnapshot::apply(*targets[i], expected[i]);
                if (KsSettingsSnapshot::take(*targets[i]) != expected[i])
                    ++wrong;
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    QCOMPARE(wrong.load(), 0);
    // And on this thread, between the others' uses.
    for (std::size_t i = 0; i < made.size(); ++i)
        QCOMPARE(KsSettingsSnapshot::take(*made[i]), expected[i]);
}

RV_TEST_MAIN(tst_kssettings)
#include "tst_kssettings.moc"
