/*
 * Checks that a page format survives the trip through a QSettings store by way of KsPageSettings,
 * and that missing or refused values leave the group's own state in place. The helpers writeStore
 * and writeRaw fill the store, and readStore loads it into a group that the test has first given a
 * known format. The whole format is then compared, so a change in an unrelated part fails too. All
 * helpers reach the store through RvTest::openStore, so a test must clear or overwrite what an
 * earlier step wrote.
 */
#include "testsupport.h"

#include <KsSettingKey_p.h>

#include <KsPageSettings.h>

#include <QSettings>

#include <climits>
#include <limits>

// Lets addColumn and QFETCH carry a page format inside a QVariant, so it has to come before their
// first use with that type.
Q_DECLARE_METATYPE(KsPageFormat)

// Readable failure messages for the page format and its parts.
char* toString(const KsPaper& p)
{
    // QTest::toString allocates the returned text, and QCOMPARE frees it after printing the
    // failure.
    return QTest::toString(QStringLiteral("%1 %2 %3x%4")
                               .arg(int(p.getType()))
                               .arg(p.getName())
                               .arg(p.getSize().width())
                               .arg(p.getSize().height()));
}
char* toString(const KsMargins& m)
{
    QStringList values;
    for (int i = 0; i < KsMargins::Count; ++i)
        values << QString::number(m.get(KsMargins::Type(i)));
    return QTest::toString(values.join(QLatin1Char(' ')));
}
char* toString(const KsPageFormat& f)
{
    QStringList margins;
    for (int i = 0; i < KsMargins::Count; ++i)
        margins << QString::number(f.getMargin(KsMargins::Type(i)));
    return QTest::toString(QStringLiteral("paper %1 %2 %3x%4, orientation %5, margins %6, "
                                          "header %7, footer %8")
                               .arg(int(f.getPaper().getType()))
                               .arg(f.getPaper().getName())
                               .arg(f.getPaper().getSize().width())
                               .arg(f.getPaper().getSize().height())
                               .arg(int(f.getOrientation().getType()))
                               .arg(margins.join(QLatin1Char(' ')))
                               .arg(f.isHeaderOn())
                               .arg(f.isFooterOn()));
}

namespace {
// The keys of the margins, by margin number.
const char* const kMarginKeys[KsMargins::Count] = {"left",     "right",       "head_top",
                                                   "head_bottom", "body_top", "body_bottom",
                                                   "foot_top", "foot_bottom"};

// Margin m gets first + m, so no two margins are equal and a mix-up between two keys shows. With
// first 11.0, margin 0 is 11.0 and margin 7 is 18.0.
KsPageFormat withMargins(KsPageFormat f, double first)
{
    for (int m = 0; m < KsMargins::Count; ++m)
        f.setMargin(KsMargins::Type(m), first + m);
    return f;
}

// Differs from the default page in every part, with a custom paper.
KsPageFormat customPage()
{
    KsPageFormat f;
    f.setPaper(KsPaper(QStringLiteral("Poster"), QSize(5000, 7000)));
    f.setOrientation(KsOrientation(KsOrientation::Landscape));
    f.setHeader(false);
    return withMargins(f, 11.0);
}

// Differs from the default page in every part, with a predefined paper.
KsPageFormat predefinedPage()
{
    KsPageFormat f;
    f.setPaper(KsPaper(KsPaper::Letter));
    f.setOrientation(KsOrientation(KsOrientation::Landscape));
    f.setFooter(false);
    return withMargins(f, 21.5);
}

// Writes a complete format through a throwaway group. The pointer from openStore is a temporary
// that lasts to the end of the statement, which keeps the reference valid while write runs.
void writeStore(const KsPageFormat& f)
{
    KsPageSettings g;
    g.setPageFormat(f);
    g.write(*RvTest::openStore());
}

// Raw values, keys below "page", written over the store.
void writeRaw(const QVariantMap& keys)
{
    // Only the given keys are set. What an earlier writeStore left under other keys stays, and
    // badInput builds on that.
    auto s = RvTest::openStore();
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        s->setValue(QStringLiteral("page/") + it.key(), it.value());
}

// Reading must end every settings group it begins, or the caller's next keys would land under the
// wrong prefix. A failing QCOMPARE returns from this helper only: the test is marked as failed,
// but the calling function runs on.
void readStore(KsPageSettings& g)
{
    auto s = RvTest::openStore();
    const QString group = s->group();
    g.read(*s);
    QCOMPARE(s->group(), group);
}
} // namespace

class tst_kspagesettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void emptyStore_data();
    void emptyStore();
    void roundTrip_data();
    void roundTrip();
    void storedKeys_data();
    void storedKeys();
    void marginKeys_data();
    void marginKeys();
    void partialMargins();
    void customTypeWithoutCustomGroup();
    void staleCustomGroupStaysAndIsIgnored();
    void badInput_data();
    void badInput();
    void settersGoThroughThePageFormat();
    void copyAndAssignment();
};

// Qt Test calls this before every data row, not just once per function, so no row sees the keys of
// the row before.
void tst_kspagesettings::init()
{
    RvTest::clearStore();
}

void tst_kspagesettings::cleanup()
{
    RvTest::clearStore();
}

// Two of the starting formats differ from the default, so a read that reset missing parts to their
// defaults would fail here.
void tst_kspagesettings::emptyStore_data()
{
    QTest::addColumn<KsPageFormat>("start");
    QTest::newRow("new group") << KsPageFormat();
    QTest::newRow("custom paper") << customPage();
    QTest::newRow("predefined paper") << predefinedPage();
}

// Every part is handed back unchanged when its key is missing.
void tst_kspagesettings::emptyStore()
{
    QFETCH(KsPageFormat, start);

    KsPageSettings g;
    g.setPageFormat(start);
    readStore(g);
    QCOMPARE(g.getPageFormat(), start);
}

void tst_kspagesettings::roundTrip_data()
{
    QTest::addColumn<KsPageFormat>("format");
    QTest::newRow("default") << KsPageFormat();
    QTest::newRow("custom paper") << customPage();
    QTest::newRow("predefined paper") << predefinedPage();
}

void tst_kspagesettings::roundTrip()
{
    QFETCH(KsPageFormat, format);

    {
        // The inner block ends the writing group and its store pointer before the reading starts,
        // so the fresh group below can get the format only from the store.
        KsPageSettings g;
        g.setPageFormat(format);
        auto s = RvTest::openStore();
        const QString group = s->group();
        g.write(*s);
        QCOMPARE(s->group(), group);
    }
    KsPageSettings fresh;
    readStore(fresh);
    QCOMPARE(fresh.getPageFormat(), format);
}

void tst_kspagesettings::storedKeys_data()
{
    QTest::addColumn<KsPageFormat>("format");
    QTest::addColumn<QStringList>("keys");

    // Written for any paper: four fixed keys and eight margins, twelve in all. A custom paper adds
    // its name and size, which makes fourteen.
    QStringList always = {"page/format/type", "page/orientation", "page/is_header_on",
                          "page/is_footer_on"};
    for (const char* key : kMarginKeys)
        always << QStringLiteral("page/margin/") + QLatin1String(key);
    QTest::newRow("predefined paper") << predefinedPage() << always;
    QTest::newRow("custom paper") << customPage()
                                  << (QStringList(always) << "page/format/custom/name"
                                                          << "page/format/custom/size");
}

void tst_kspagesettings::storedKeys()
{
    QFETCH(KsPageFormat, format);
    QFETCH(QStringList, keys);

    writeStore(format);
    auto s = RvTest::openStore();
    QStringList stored = s->allKeys();
    // Both lists are sorted because only the set of keys matters. Comparing them whole catches a
    // surplus key as well as a missing one.
    stored.sort();
    keys.sort();
    QCOMPARE(stored, keys);

    // Paper type and orientation are stored as their enum numbers, so renumbering either enum
    // would change the meaning of existing stores.
    QCOMPARE(s->value("page/format/type").toInt(), int(format.getPaper().getType()));
    QCOMPARE(s->value("page/orientation").toInt(), int(format.getOrientation().getType()));
    QCOMPARE(s->value("page/is_header_on").toBool(), format.isHeaderOn());
    QCOMPARE(s->value("page/is_footer_on").toBool(), format.isFooterOn());
    // A predefined paper writes no custom group, so there is nothing to compare for it.
    if (format.getPaper().getType() == KsPaper::Custom) {
        QCOMPARE(s->value("page/format/custom/name").toString(), format.getPaper().getName());
        QCOMPARE(s->value("page/format/custom/size").toSize(), format.getPaper().getSize());
    }
}

void tst_kspagesettings::marginKeys_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("key");
    for (int m = 0; m < KsMargins::Count; ++m)
        QTest::newRow(kMarginKeys[m]) << m << QString::fromLatin1(kMarginKeys[m]);
}

void tst_kspagesettings::marginKeys()
{
    QFETCH(int, type);
    QFETCH(QString, key);

    // Written under its own key...
    const KsPageFormat format = customPage();
    // The margins of this page run from 11.0 to 18.0, so a value found under the wrong key cannot
    // match by chance.
    writeStore(format);
    QCOMPARE(RvTest::openStore()->value("page/margin/" + key).toDouble(),
             format.getMargin(KsMargins::Type(type)));

    // ...and read from it alone.
    RvTest::clearStore();
    // The store now holds this one key. The value 123.25 occurs nowhere in the starting format,
    // and the seven other margins have to keep theirs.
    writeRaw({{"margin/" + key, 123.25}});
    KsPageSettings g;
    g.setPageFormat(format);
    readStore(g);
    KsPageFormat expected = format;
    expected.setMargin(KsMargins::Type(type), 123.25);
    QCOMPARE(g.getPageFormat(), expected);
    QCOMPARE(g.getMargin(KsMargins::Type(type)), 123.25);
}

void tst_kspagesettings::partialMargins()
{
    // Three keys with gaps between them: a missing margin must neither stop the reading nor shift
    // the later ones. Margin 1, for example, keeps 22.5 from the starting page.
    writeRaw({{"margin/left", 1.0}, {"margin/body_bottom", 2.0}, {"margin/foot_bottom", 3.0}});
    KsPageSettings g;
    g.setPageFormat(predefinedPage());
    readStore(g);

    KsMargins expected = predefinedPage().getMargins();
    expected.set(KsMargins::Left, 1.0);
    expected.set(KsMargins::BodyBottom, 2.0);
    expected.set(KsMargins::FooterBottom, 3.0);
    QCOMPARE(g.getMargins(), expected);
    QCOMPARE(g.getPaper(), predefinedPage().getPaper());
    QCOMPARE(g.getOrientation(), predefinedPage().getOrientation());
}

void tst_kspagesettings::customTypeWithoutCustomGroup()
{
    // The type says custom, but no name or size is stored. Each then comes from the group's
    // current paper, so A5 turns into a custom paper named "A5" of 1480 by 2100, which is 148 by
    // 210 mm in tenths.
    writeRaw({{"format/type", KsCustomType}});
    KsPageSettings g;
    g.setPaper(KsPaper(KsPaper::A5));
    readStore(g);
    QCOMPARE(g.getPaper().getType(), KsPaper::Custom);
    QCOMPARE(g.getPaper(), KsPaper(QStringLiteral("A5"), QSize(1480, 2100)));
}

void tst_kspagesettings::staleCustomGroupStaysAndIsIgnored()
{
    // The second write changes the type to A3 but leaves the custom name and size of the first in
    // the store. They are harmless there as long as reading looks at them for the custom type
    // alone.
    writeStore(customPage());
    KsPageFormat now = customPage();
    now.setPaper(KsPaper(KsPaper::A3));
    writeStore(now);

    auto s = RvTest::openStore();
    QCOMPARE(s->value("page/format/type").toInt(), int(KsPaper::A3));
    QCOMPARE(s->value("page/format/custom/name").toString(), QStringLiteral("Poster"));
    QCOMPARE(s->value("page/format/custom/size").toSize(), QSize(5000, 7000));
    // Lets go of this store before readStore opens its own.
    s.reset();

    KsPageSettings g;
    // A third paper, neither the stored one nor the leftover, so the result shows where it came
    // from.
    g.setPaper(KsPaper(QStringLiteral("Other"), QSize(100, 100)));
    readStore(g);
    QCOMPARE(g.getPageFormat(), now);
}

void tst_kspagesettings::badInput_data()
{
    QTest::addColumn<QVariantMap>("stored"); // keys below "page"
    QTest::addColumn<KsPageFormat>("expected");

    const KsPageFormat base = predefinedPage();
    // Set back to the base before each row that changes it. Streaming it into a row copies it, so
    // later changes do not reach earlier rows.
    KsPageFormat v;

    QTest::newRow("unknown paper type is refused") << QVariantMap{{"format/type", 77}} << base;
    QTest::newRow("paper type int min") << QVariantMap{{"format/type", INT_MIN}} << base;
    v = base;
    v.setPaper(KsPaper(KsPaper::A3));
    // QVariant turns text that is no number into 0, and 0 is the number of A3. The text "A4"
    // therefore gives A3 and is not refused.
    QTest::newRow("paper type text converts to 0") << QVariantMap{{"format/type", "A4"}} << v;
    // Text does not convert to a QSize, which leaves an invalid size. The paper is refused as a
    // whole: the type stays Letter too, not just the size.
    QTest::newRow("custom size text is refused")
        << QVariantMap{{"format/type", KsCustomType}, {"format/custom/size", "big"}} << base;
    QTest::newRow("custom size empty is refused")
        << QVariantMap{{"format/type", KsCustomType}, {"format/custom/size", QSize(0, 0)}} << base;
    // One side just past the limit is enough to refuse the paper, although the other side is fine.
    QTest::newRow("custom size too large is refused")
        << QVariantMap{{"format/type", KsCustomType},
                       {"format/custom/size", QSize(KsPaper::MaxExtent + 1, 10)}}
        << base;
    v = base;
    v.setPaper(KsPaper(QString(), QSize(300, 400)));
    // A QSize does not convert to text, so the name becomes empty. An empty name is no reason for
    // refusal, and the valid size goes through with it.
    QTest::newRow("custom name of another type converts to empty")
        << QVariantMap{{"format/type", KsCustomType},
                       {"format/custom/name", QSize(1, 2)},
                       {"format/custom/size", QSize(300, 400)}}
        << v;
    QTest::newRow("unknown orientation is refused") << QVariantMap{{"orientation", 2}} << base;
    v = base;
    v.setOrientation(KsOrientation(KsOrientation::Portrait));
    QTest::newRow("orientation text converts to 0") << QVariantMap{{"orientation", "tall"}} << v;
    v = base;
    v.setMargin(KsMargins::Right, 7.0);
    // Each margin is judged on its own: left keeps 21.5 while right becomes 7.0.
    QTest::newRow("negative margin refused, the next still read")
        << QVariantMap{{"margin/left", -4.0}, {"margin/right", 7.0}} << v;
    QTest::newRow("infinite margin refused")
        << QVariantMap{{"margin/head_top", std::numeric_limits<double>::infinity()}} << base;
    // NaN compares false with everything, so a bare test for values below zero would let it
    // through.
    QTest::newRow("nan margin refused")
        << QVariantMap{{"margin/body_top", std::numeric_limits<double>::quiet_NaN()}} << base;
    v = base;
    v.setMargin(KsMargins::FooterTop, 0.0);
    // The text converts to 0.0, which is a valid margin and so replaces the old one.
    QTest::newRow("margin text converts to 0") << QVariantMap{{"margin/foot_top", "wide"}} << v;
    v = base;
    v.setHeader(false);
    v.setFooter(true);
    // QVariant reads the text "false" as false, so switches kept as text in a settings file still
    // work.
    QTest::newRow("switches as text")
        << QVariantMap{{"is_header_on", "false"}, {"is_footer_on", "true"}} << v;
}

void tst_kspagesettings::badInput()
{
    QFETCH(QVariantMap, stored);
    QFETCH(KsPageFormat, expected);

    // The store first gets a complete valid page and then the row's keys over it, so a difference
    // in the result can come only from those keys.
    writeStore(predefinedPage());
    writeRaw(stored);
    KsPageSettings g;
    g.setPageFormat(predefinedPage());
    readStore(g);
    QCOMPARE(g.getPageFormat(), expected);
}

// Makes the same changes through the group's setters and on a bare page format, then expects both
// to agree.
void tst_kspagesettings::settersGoThroughThePageFormat()
{
    KsPageSettings g;
    g.setPaper(KsPaper(QStringLiteral("Card"), QSize(1000, 1500)));
    g.setOrientation(KsOrientation(KsOrientation::Landscape));
    g.setMargin(KsMargins::BodyTop, 42.0);
    g.setHeaderOn(false);
    g.setFooterOn(false);
    KsPageFormat expected;
    expected.setPaper(KsPaper(QStringLiteral("Card"), QSize(1000, 1500)));
    expected.setOrientation(KsOrientation(KsOrientation::Landscape));
    expected.setMargin(KsMargins::BodyTop, 42.0);
    expected.setHeader(false);
    expected.setFooter(false);
    QCOMPARE(g.getPageFormat(), expected);
    QCOMPARE(g.getMargin(KsMargins::BodyTop), 42.0);
    QVERIFY(!g.isHeaderOn());
    QVERIFY(!g.isFooterOn());

    // What the page format refuses does not reach the group.
    g.setPaper(KsPaper(KsPaper::Type(99)));
    g.setOrientation(KsOrientation(KsOrientation::Type(-1)));
    g.setMargin(KsMargins::Left, -1.0);
    // Margins are numbered 0 to 7, so 8 is the first number out of range. The expected format is
    // the one from before these four calls.
    g.setMargin(KsMargins::Type(8), 1.0);
    QCOMPARE(g.getPageFormat(), expected);

    g.setMargins(KsMargins());
    QCOMPARE(g.getMargins(), KsMargins());
    g.setPageFormat(customPage());
    QCOMPARE(g.getPageFormat(), customPage());
}

void tst_kspagesettings::copyAndAssignment()
{
    // Declared before the group on purpose: locals are destroyed in reverse order, so the group
    // leaves its parent before the parent goes. The other way round, the parent would delete an
    // object that lives on the stack.
    QObject parent;
    KsPageSettings source;
    source.setParent(&parent);
    source.setObjectName(QStringLiteral("source"));
    source.setPageFormat(customPage());

    // Copying takes the page format but not the QObject side: the copy has no parent and no name.
    KsPageSettings copy(source);
    QVERIFY(!copy.parent());
    QVERIFY(copy.objectName().isEmpty());
    QCOMPARE(copy.getPageFormat(), customPage());
    copy.setPaper(KsPaper(KsPaper::Legal));
    copy.setMargin(KsMargins::Left, 1.0);
    QCOMPARE(source.getPageFormat(), customPage());

    QObject otherParent;
    KsPageSettings target;
    target.setParent(&otherParent);
    target.setObjectName(QStringLiteral("target"));
    // Assignment replaces the page format only. The target keeps its own parent and object name.
    target = source;
    QCOMPARE(target.getPageFormat(), customPage());
    QCOMPARE(target.parent(), &otherParent);
    QCOMPARE(target.objectName(), QStringLiteral("target"));
    source.setPaper(KsPaper(KsPaper::A5));
    QCOMPARE(target.getPageFormat(), customPage());

    // The reference makes this a self-assignment without the compiler warning that the direct form
    // can bring.
    KsPageSettings& self = target;
    target = self;
    QCOMPARE(target.getPageFormat(), customPage());
}

RV_TEST_MAIN(tst_kspagesettings)
#include "tst_kspagesettings.moc"
