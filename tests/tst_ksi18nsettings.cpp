/*
 * Checks that a KsI18nSettings group survives a trip through the settings store, and that
 * KsSettingsManager hands its values on to the static defaults of KsDocument. KsI18nSettingsData
 * is the plain value set the tests share: it is applied to a group through the setters, written
 * with write(), read back with read() and compared through the getters. Rows that need odd or
 * broken content write raw keys over a regular store first. Every test starts from a cleared
 * store, and the manager instance is destroyed after each one, because both would otherwise carry
 * state over.
 */
#include "testsupport.h"

#include <KsSettingKey_p.h>

#include <KsDocument.h>
#include <KsI18nSettings.h>
#include <KsSettingsManager.h>

#include <QSettings>

#include <climits>

// Lets the value set travel through QVariant, which the addColumn() and QFETCH() calls below
// depend on.
Q_DECLARE_METATYPE(KsI18nSettingsData)

// Readable failure messages for the value types compared below.
char* toString(const CvLanguage& l)
{
    return QTest::toString(l.getLocale());
}
// QCOMPARE finds these overloads by argument-dependent lookup, so they stay in the namespace of
// the compared types; inside the unnamed namespace below they would not be found. Each returns a
// heap string that Qt Test frees.
char* toString(const KsUnit& u)
{
    return QTest::toString(QStringLiteral("%1 %2 (%3, %4, %5, %6)")
                               .arg(int(u.getType()))
                               .arg(u.getName())
                               .arg(u.getFactor())
                               .arg(u.getMaximum())
                               .arg(u.getIncrement())
                               .arg(u.getPrecision()));
}
// The first character is wrapped in a QString so that the plus signs concatenate text. The order
// matches the expected strings in doubleFormatRead_data(), so a default format prints as ".e-+,".
char* toString(const KsDoubleFormat& f)
{
    return QTest::toString(QString(f.getDecimalPoint()) + f.getExponential() + f.getMinusSign()
                           + f.getPlusSign() + f.getSeparator());
}
char* toString(const KsDateFormat& f)
{
    return QTest::toString(QStringLiteral("%1 %2").arg(int(f.getType())).arg(f.getFormat()));
}
char* toString(const KsTimeFormat& f)
{
    return QTest::toString(QStringLiteral("%1 %2").arg(int(f.getType())).arg(f.getFormat()));
}

namespace {
// Differs from the defaults in every value: custom unit and date format,
// a format swapping point and separator.
KsI18nSettingsData customised()
{
    KsI18nSettingsData d;
    d.m_language = CvLanguage(CvLanguage::German);
    // The factor is about 283.46 and has no short decimal form, so the round trip also exercises a
    // value that is not a round number.
    d.m_unit.setCustom(QStringLiteral("dm"), 720.0 / 2.54, 50.0, 0.5, 3);
    // All five characters go in together because point and separator trade places. Set one by one,
    // the new point ',' would clash with the separator ',' still in force.
    d.m_doubleFormat.setAll(QChar(','), QChar('E'), QChar(0x2212), QChar('+'), QChar('.'));
    d.m_dateFormat.setCustom(QStringLiteral("d.M.yy"));
    // The time format stays predefined here, which is why storedKeys_data() expects no
    // "i18n/time_format/format" for this set.
    d.m_timeFormat.setType(KsTimeFormat::HourMinuteSecond);
    d.m_spellLanguage = CvLanguage(CvLanguage::French);
    d.m_spellCheckOn = false;
    return d;
}

// Differs from the defaults in every value, all of them predefined.
KsI18nSettingsData predefined()
{
    KsI18nSettingsData d;
    d.m_language = CvLanguage(CvLanguage::Spanish);
    d.m_unit.setType(KsUnit::Centimetre);
    d.m_doubleFormat.setSeparator(QChar(' '));
    d.m_dateFormat.setType(KsDateFormat::DaySlash);
    d.m_timeFormat.setType(KsTimeFormat::HourMinuteAmPm);
    d.m_spellLanguage = CvLanguage(CvLanguage::Dutch);
    d.m_spellCheckOn = false;
    return d;
}

void apply(KsI18nSettings& g, const KsI18nSettingsData& d)
{
    g.setLanguage(d.m_language);
    g.setUnit(d.m_unit);
    g.setDoubleFormat(d.m_doubleFormat);
    g.setDateFormat(d.m_dateFormat);
    g.setTimeFormat(d.m_timeFormat);
    g.setSpellLanguage(d.m_spellLanguage);
    g.setSpellCheckOn(d.m_spellCheckOn);
}

// A failing QCOMPARE returns from this helper only, not from the test that called it. Tests
// therefore go through COMPARE_VALUES, which stops them as well.
void compareValues(const KsI18nSettings& g, const KsI18nSettingsData& d)
{
    QCOMPARE(g.getLanguage(), d.m_language);
    QCOMPARE(g.getUnit(), d.m_unit);
    QCOMPARE(g.getDoubleFormat(), d.m_doubleFormat);
    QCOMPARE(g.getDateFormat(), d.m_dateFormat);
    QCOMPARE(g.getTimeFormat(), d.m_timeFormat);
    QCOMPARE(g.getSpellLanguage(), d.m_spellLanguage);
    QCOMPARE(g.isSpellCheckOn(), d.m_spellCheckOn);
}

// Writes over whatever the store already holds and does not clear it first;
// staleDefinitionsStayAndAreIgnored() relies on that. The temporary owner returned by openStore()
// lives until the end of the full expression, so the store is still open while write() runs.
void writeStore(const KsI18nSettingsData& d)
{
    KsI18nSettings g;
    apply(g, d);
    g.write(*RvTest::openStore());
}

// Raw values, keys relative to the settings root, written over the store.
void writeRaw(const QVariantMap& keys)
{
    auto s = RvTest::openStore();
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
        // An invalid QVariant stands for a missing key, which lets a data row say "absent".
        // Passing it to setValue() would still create the key and defeat the rows that test for
        // absence.
        if (it.value().isValid())
            s->setValue(it.key(), it.value());
    }
}

// Also checks that read() leaves the store in the group it found it in. A beginGroup() without its
// endGroup() would shift the keys of whoever uses the same store next. If this check fails, the
// caller goes on until its next COMPARE_VALUES, which sees the recorded failure.
void readStore(KsI18nSettings& g)
{
    auto s = RvTest::openStore();
    const QString group = s->group();
    g.read(*s);
    QCOMPARE(s->group(), group);
}

// QSettings promises no useful order for allKeys(), so the list is sorted here and the expected
// list has to be sorted too.
QStringList allStoredKeys()
{
    QStringList keys = RvTest::openStore()->allKeys();
    keys.sort();
    return keys;
}
} // namespace

// Runs the comparison and leaves the calling test if anything has failed so far, so it only fits
// functions returning void. The do/while wrapper makes it a single statement that is safe to use
// after an if without braces.
#define COMPARE_VALUES(group, data)                                                                \
    do {                                                                                           \
        compareValues(group, data);                                                                \
        if (QTest::currentTestFailed())                                                            \
            return;                                                                                \
    } while (false)

// Qt Test calls the private slots by name: a slot ending in "_data" fills the table for the slot
// without that ending, which then runs once per row.
class tst_ksi18nsettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this pair around each test function and around each single data row, so rows
    // cannot see each other's keys.
    void init();
    void cleanup();

    void emptyStoreKeepsDefaults();
    void emptyStoreReplacesOnlyTheLanguages();
    void roundTrip_data();
    void roundTrip();
    void storedKeys_data();
    void storedKeys();
    void staleDefinitionsStayAndAreIgnored();
    void customTypeWithoutDefinition();
    void languageRule_data();
    void languageRule();
    void doubleFormatRead_data();
    void doubleFormatRead();
    void badUnitAndFormats_data();
    void badUnitAndFormats();
    void copyAndAssignment();

    void managerPushesDocumentDefaults();
    void managerReadsStoreAtStart();
};

void tst_ksi18nsettings::init()
{
    // Clearing here as well as in cleanup() covers keys left behind by a run that ended before its
    // cleanup.
    RvTest::clearStore();
}

void tst_ksi18nsettings::cleanup()
{
    // The instance goes first, so anything written while it is torn down would be cleared too.
    // Without this call the next KsSettingsManager::i() would return the old object, and
    // managerReadsStoreAtStart() would not see a fresh read.
    KsSettingsManager::destroyInstance();
    RvTest::clearStore();
}

void tst_ksi18nsettings::emptyStoreKeepsDefaults()
{
    KsI18nSettings g;
    readStore(g);
    COMPARE_VALUES(g, KsI18nSettingsData());
    // The comparison above only sets two default objects against each other and would still pass
    // if the default changed in both, so the actual value is pinned here.
    QVERIFY(g.isSpellCheckOn());
}

// Missing keys are not treated alike: unit, formats and the spell check switch keep what the group
// already had, while both languages fall back to the default. Here "dm" and "d.M.yy" survive, but
// German and French do not.
void tst_ksi18nsettings::emptyStoreReplacesOnlyTheLanguages()
{
    KsI18nSettings g;
    apply(g, customised());
    readStore(g);

    KsI18nSettingsData expected = customised();
    expected.m_language = CvLanguage();
    expected.m_spellLanguage = CvLanguage();
    COMPARE_VALUES(g, expected);
}

void tst_ksi18nsettings::roundTrip_data()
{
    QTest::addColumn<KsI18nSettingsData>("values");

    QTest::newRow("defaults") << KsI18nSettingsData();
    QTest::newRow("custom unit and date format") << customised();
    QTest::newRow("all predefined") << predefined();
    // The rows above leave the time format predefined, so this one covers storing its definition.
    // The quotes and spaces in the text have to come back unchanged.
    KsI18nSettingsData customTime = predefined();
    customTime.m_timeFormat.setCustom(QStringLiteral("H 'h' mm"));
    customTime.m_spellCheckOn = true;
    QTest::newRow("custom time format") << customTime;
}

void tst_ksi18nsettings::roundTrip()
{
    QFETCH(KsI18nSettingsData, values);

    {
        KsI18nSettings g;
        apply(g, values);
        // The store is scoped to this block, so it is released before readStore() opens another
        // one.
        auto s = RvTest::openStore();
        const QString group = s->group();
        g.write(*s);
        QCOMPARE(s->group(), group);
    }
    // Starts from the defaults, so in the rows with other values a match can only come from the
    // store.
    KsI18nSettings fresh;
    readStore(fresh);
    COMPARE_VALUES(fresh, values);
}

void tst_ksi18nsettings::storedKeys_data()
{
    QTest::addColumn<KsI18nSettingsData>("values");
    QTest::addColumn<QStringList>("keys");

    // The eleven keys written for any set of values. Definitions of a unit or format are missing
    // because they are stored only for a custom type, and the older "language" keys are missing
    // because they are never written.
    const QStringList always = {
        "i18n/date_format/type",
        "i18n/double_format/decimal",
        "i18n/double_format/exponential",
        "i18n/double_format/minus",
        "i18n/double_format/plus",
        "i18n/double_format/thousand",
        "i18n/language2",
        "i18n/spell_settings/is_spell_check_on",
        "i18n/spell_settings/language2",
        "i18n/time_format/type",
        "i18n/unit/type",
    };
    QTest::newRow("predefined: types only") << predefined() << always;
    QStringList custom = always;
    // Six more keys, seventeen in all: five define the unit and one the date format.
    custom << "i18n/date_format/format"
           << "i18n/unit/factor"
           << "i18n/unit/increment"
           << "i18n/unit/maximum"
           << "i18n/unit/name"
           << "i18n/unit/precision";
    QTest::newRow("custom unit and date format") << customised() << custom;
}

void tst_ksi18nsettings::storedKeys()
{
    QFETCH(KsI18nSettingsData, values);
    QFETCH(QStringList, keys);

    writeStore(values);
    // The whole list is compared, so a surplus key fails the test just as a missing one does.
    keys.sort();
    QCOMPARE(allStoredKeys(), keys);

    auto s = RvTest::openStore();
    QCOMPARE(s->value("i18n/language2").toString(), values.m_language.getLocale());
    QCOMPARE(s->value("i18n/spell_settings/language2").toString(),
             values.m_spellLanguage.getLocale());
    QCOMPARE(s->value("i18n/spell_settings/is_spell_check_on").toBool(), values.m_spellCheckOn);
    // Types are stored as the integers of their enums. Renumbering an enum would change the
    // meaning of stores that already exist.
    QCOMPARE(s->value("i18n/unit/type").toInt(), int(values.m_unit.getType()));
    QCOMPARE(s->value("i18n/double_format/decimal").toChar(),
             values.m_doubleFormat.getDecimalPoint());
    QCOMPARE(s->value("i18n/double_format/thousand").toChar(),
             values.m_doubleFormat.getSeparator());
    QCOMPARE(s->value("i18n/date_format/type").toInt(), int(values.m_dateFormat.getType()));
    QCOMPARE(s->value("i18n/time_format/type").toInt(), int(values.m_timeFormat.getType()));
    // The unit's type also decides whether the date format text is checked. That works because the
    // rows make both custom or neither.
    if (values.m_unit.getType() == KsUnit::Custom) {
        QCOMPARE(s->value("i18n/unit/name").toString(), values.m_unit.getName());
        QCOMPARE(s->value("i18n/unit/factor").toDouble(), values.m_unit.getFactor());
        QCOMPARE(s->value("i18n/unit/maximum").toDouble(), values.m_unit.getMaximum());
        QCOMPARE(s->value("i18n/unit/increment").toDouble(), values.m_unit.getIncrement());
        QCOMPARE(s->value("i18n/unit/precision").toInt(), values.m_unit.getPrecision());
        QCOMPARE(s->value("i18n/date_format/format").toString(), values.m_dateFormat.getFormat());
    }
}

// Switching from a custom to a predefined type rewrites the type key but leaves the old definition
// keys in the store. The reader must therefore let the type decide and not the presence of a
// definition.
void tst_ksi18nsettings::staleDefinitionsStayAndAreIgnored()
{
    writeStore(customised());
    KsI18nSettingsData now = customised();
    now.m_unit.setType(KsUnit::Inch);
    now.m_dateFormat.setType(KsDateFormat::LongDate);
    writeStore(now);

    auto s = RvTest::openStore();
    QCOMPARE(s->value("i18n/unit/type").toInt(), int(KsUnit::Inch));
    QCOMPARE(s->value("i18n/unit/name").toString(), QStringLiteral("dm"));
    QCOMPARE(s->value("i18n/unit/precision").toInt(), 3);
    QCOMPARE(s->value("i18n/date_format/format").toString(), QStringLiteral("d.M.yy"));
    s.reset();

    // Read into a group holding other custom definitions: the stale keys must
    // not turn its unit or format custom again.
    KsI18nSettings g;
    KsI18nSettingsData start = customised();
    // The name differs from the stored "dm", so a failure message shows whether a wrong unit came
    // from the stale keys or from the group itself.
    start.m_unit.setCustom(QStringLiteral("other"), 1.0, 1.0, 1.0, 1);
    apply(g, start);
    readStore(g);
    COMPARE_VALUES(g, now);
}

// When the type says custom but no definition is stored, the gaps are filled from the group's
// current values. A group on centimetres ends up with a custom unit carrying the name, factor,
// maximum, increment and precision of centimetres, and the formats keep their text in the same
// way.
void tst_ksi18nsettings::customTypeWithoutDefinition()
{
    writeRaw({{"i18n/unit/type", KsCustomType},
              {"i18n/date_format/type", KsCustomType},
              {"i18n/time_format/type", KsCustomType}});
    KsI18nSettings g;
    apply(g, predefined());
    readStore(g);

    // Builds the expected unit by feeding the centimetre values back through setCustom(), which
    // changes the type and nothing else.
    KsUnit unit(KsUnit::Centimetre);
    unit.setCustom(unit.getName(), unit.getFactor(), unit.getMaximum(), unit.getIncrement(),
                   unit.getPrecision());
    QCOMPARE(g.getUnit().getType(), KsUnit::Custom);
    QCOMPARE(g.getUnit(), unit);
    QCOMPARE(g.getDateFormat().getType(), KsDateFormat::Custom);
    QCOMPARE(g.getDateFormat().getFormat(), QStringLiteral("dd/MM/yyyy"));
    QCOMPARE(g.getTimeFormat().getType(), KsTimeFormat::Custom);
    QCOMPARE(g.getTimeFormat().getFormat(), QStringLiteral("h:mm AP"));
}

// The rule under test: if "language2" exists, its locale decides, even when it is unknown or
// empty. Otherwise the number in "language" decides, and without either key the default applies.
// The ten cases run for both languages, giving twenty rows.
void tst_ksi18nsettings::languageRule_data()
{
    QTest::addColumn<bool>("spell"); // the spell language's keys, else the language's
    QTest::addColumn<QVariant>("language2");
    QTest::addColumn<QVariant>("language");
    QTest::addColumn<int>("expected");

    const QVariant absent;
    for (bool spell : {false, true}) {
        const char* const which = spell ? "spell" : "regional";
        QTest::addRow("%s: neither key gives the default", which)
            << spell << absent << absent << int(CvLanguage::English);
        QTest::addRow("%s: legacy number alone", which)
            << spell << absent << QVariant(3) << int(CvLanguage::Italian);
        QTest::addRow("%s: legacy -1 gives the default", which)
            << spell << absent << QVariant(-1) << int(CvLanguage::English);
        QTest::addRow("%s: legacy number as text", which)
            << spell << absent << QVariant("7") << int(CvLanguage::Swedish);
        // Text that is no number converts to 0, so the row expects the language with type number 0
        // and not the default.
        QTest::addRow("%s: legacy text counts as 0", which)
            << spell << absent << QVariant("german") << 0;
        QTest::addRow("%s: legacy unknown number", which)
            << spell << absent << QVariant(99) << int(CvLanguage::English);
        QTest::addRow("%s: locale alone", which)
            << spell << QVariant("nl_NL") << absent << int(CvLanguage::Dutch);
        QTest::addRow("%s: locale wins over legacy", which)
            << spell << QVariant("pt_PT") << QVariant(3) << int(CvLanguage::Portuguese);
        QTest::addRow("%s: unknown locale still wins", which)
            << spell << QVariant("xx_XX") << QVariant(3) << int(CvLanguage::English);
        // A QVariant holding an empty QString is still valid, so writeRaw() stores it, unlike the
        // absent value. The key then exists and the legacy 3 is ignored.
        QTest::addRow("%s: empty locale is present", which)
            << spell << QVariant(QString("")) << QVariant(3) << int(CvLanguage::English);
    }
}

void tst_ksi18nsettings::languageRule()
{
    QFETCH(bool, spell);
    QFETCH(QVariant, language2);
    QFETCH(QVariant, language);
    QFETCH(int, expected);

    const QString prefix = spell ? QStringLiteral("i18n/spell_settings/") : QStringLiteral("i18n/");
    // The other language's keys name Swedish, which must not leak across.
    const QString other = spell ? QStringLiteral("i18n/") : QStringLiteral("i18n/spell_settings/");
    writeRaw({{prefix + "language2", language2},
              {prefix + "language", language},
              {other + "language2", "sv_SE"}});

    KsI18nSettings g;
    // Japanese is neither the default nor the result of a row, so a language that read() failed to
    // replace shows up at once.
    g.setLanguage(CvLanguage(CvLanguage::Japanese));
    g.setSpellLanguage(CvLanguage(CvLanguage::Japanese));
    readStore(g);

    const CvLanguage result = spell ? g.getSpellLanguage() : g.getLanguage();
    const CvLanguage otherResult = spell ? g.getLanguage() : g.getSpellLanguage();
    QCOMPARE(int(result.getType()), expected);
    QCOMPARE(otherResult, CvLanguage(CvLanguage::Swedish));

    // The legacy key is read, never written.
    g.write(*RvTest::openStore());
    auto s = RvTest::openStore();
    // Writing leaves a legacy key as it was but stores the resolved locale in "language2". A store
    // with only the number 3 gains the Italian locale, which decides from the next read on, and an
    // unknown "xx_XX" is replaced by the locale of the default.
    QCOMPARE(s->contains(prefix + "language"), language.isValid());
    QVERIFY(!s->contains(other + "language"));
    QCOMPARE(s->value(prefix + "language2").toString(), result.getLocale());
}

// Characters that form a valid set together are taken as a set, which permits swaps. Otherwise
// each is tried alone and a refused one leaves the current character in place.
void tst_ksi18nsettings::doubleFormatRead_data()
{
    QTest::addColumn<QVariantMap>("stored"); // keys below "i18n/double_format"
    QTest::addColumn<QString>("expected");   // decimal, exponential, minus, plus, separator

    QTest::newRow("no keys") << QVariantMap() << ".e-+,";
    QTest::newRow("free characters one at a time")
        << QVariantMap{{"decimal", QChar(';')}, {"thousand", QChar(' ')}} << ";e-+ ";
    QTest::newRow("german: point and separator swapped")
        << QVariantMap{{"decimal", QChar(',')}, {"thousand", QChar('.')}} << ",e-+.";
    QTest::newRow("french: point taken from the separator")
        << QVariantMap{{"decimal", QChar(',')}, {"thousand", QChar(0x00a0)}} << ",e-+\u00a0";
    // Taken alone, 'e' would clash with the exponent still in force; it is free only because the
    // exponent moves to 'E' in the same read.
    QTest::newRow("point taken from the exponent")
        << QVariantMap{{"decimal", QChar('e')}, {"exponential", QChar('E')}} << "eE-+,";
    // A character may also be stored as its code, here 44 for the comma and 46 for the full stop.
    QTest::newRow("stored as numbers")
        << QVariantMap{{"decimal", int(',')}, {"thousand", int('.')}} << ",e-+.";
    QTest::newRow("refused digit, later keys still read")
        << QVariantMap{{"decimal", QChar('5')}, {"minus", QChar('~')}, {"thousand", QChar('\'')}}
        << ".e~+'";
    // A string does not convert to a QChar, not even one of length one, so the point stays '.'
    // while the separator is still taken.
    QTest::newRow("text instead of a character is refused")
        << QVariantMap{{"decimal", QString(",")}, {"thousand", QChar(' ')}} << ".e-+ ";
    QTest::newRow("number outside the characters is refused")
        << QVariantMap{{"plus", -1}, {"minus", QChar('~')}} << ".e~+,";
    // Point and minus are both ',', so the set fails as a whole. Tried singly, ',' is refused for
    // both because it is still the separator, 'E' is accepted, and '.' is refused as separator
    // because it is still the point. That leaves ".E-+,".
    QTest::newRow("invalid as a whole: left as the setters leave it")
        << QVariantMap{{"decimal", QChar(',')}, {"minus", QChar(',')}, {"exponential", QChar('E')},
                       {"thousand", QChar('.')}}
        << ".E-+,";
}

void tst_ksi18nsettings::doubleFormatRead()
{
    QFETCH(QVariantMap, stored);
    QFETCH(QString, expected);

    KsI18nSettingsData base = customised();
    // The other values stay customised, so a refused character that disturbed them would be
    // noticed. The default format gives each row a known start, as keys a row does not name hold
    // the default characters.
    base.m_doubleFormat = KsDoubleFormat();
    writeStore(base);
    QVariantMap raw;
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        raw.insert("i18n/double_format/" + it.key(), it.value());
    writeRaw(raw);

    KsI18nSettings g;
    readStore(g);
    // Catches a mistake in the table itself: an expected string that is no valid format fails here
    // and not in the comparison below. The string must have five characters.
    QVERIFY(KsDoubleFormat::isValid(expected[0], expected[1], expected[2], expected[3],
                                    expected[4]));
    KsI18nSettingsData values = base;
    values.m_doubleFormat.setAll(expected[0], expected[1], expected[2], expected[3], expected[4]);
    // Nothing but the format changes, whatever was refused.
    COMPARE_VALUES(g, values);
}

// A bad value must leave the unit or format as it was, never half changed. Each row stores a copy
// of the expected values, so v can be reused.
void tst_ksi18nsettings::badUnitAndFormats_data()
{
    QTest::addColumn<QVariantMap>("stored"); // keys below "i18n"
    QTest::addColumn<KsI18nSettingsData>("expected");

    const KsI18nSettingsData base = predefined();
    KsI18nSettingsData v;

    QTest::newRow("unknown unit type is kept out") << QVariantMap{{"unit/type", 77}} << base;
    QTest::newRow("unit type int min") << QVariantMap{{"unit/type", INT_MIN}} << base;
    v = base;
    v.m_unit.setType(KsUnit::Millimetre);
    QTest::newRow("unit type text converts to 0") << QVariantMap{{"unit/type", "inch"}} << v;
    // The keys not given fall back to the current centimetre values, so the factor is the only
    // reason for refusal. The text converts to 0, which is no usable factor, and the unit does not
    // become custom at all.
    QTest::newRow("custom unit, factor text: refused")
        << QVariantMap{{"unit/type", KsCustomType}, {"unit/factor", "big"}} << base;
    QTest::newRow("custom unit, negative maximum: refused")
        << QVariantMap{{"unit/type", KsCustomType}, {"unit/maximum", -5.0}} << base;
    QTest::newRow("custom unit, precision out of range: refused")
        << QVariantMap{{"unit/type", KsCustomType}, {"unit/precision", 99}} << base;
    // The counterpart to the factor row: this text converts to 0 as well, but 0 is a valid
    // precision, so the unit is accepted.
    v = base;
    v.m_unit.setCustom(QStringLiteral("span"), 648.0, 10.0, 1.0, 0);
    QTest::newRow("custom unit, precision text converts to 0")
        << QVariantMap{{"unit/type", KsCustomType},
                       {"unit/name", "span"},
                       {"unit/factor", 648.0},
                       {"unit/maximum", 10.0},
                       {"unit/increment", 1.0},
                       {"unit/precision", "many"}}
        << v;
    QTest::newRow("unknown date type is kept out") << QVariantMap{{"date_format/type", 5}} << base;
    QTest::newRow("unknown time type is kept out") << QVariantMap{{"time_format/type", -5}}
                                                   << base;
    v = base;
    // Only the type changes; the text stays that of the day/slash format because an empty stored
    // text does not replace it.
    v.m_dateFormat.setType(KsDateFormat::Custom);
    QTest::newRow("custom date, empty text keeps the text")
        << QVariantMap{{"date_format/type", KsCustomType}, {"date_format/format", ""}} << v;
    v = base;
    v.m_timeFormat.setCustom(QStringLiteral("HH.mm"));
    QTest::newRow("custom time, stale format ignored for the date")
        << QVariantMap{{"time_format/type", KsCustomType},
                       {"time_format/format", "HH.mm"},
                       {"date_format/format", "yy"}}
        << v;
    v = base;
    // The base has the switch off, so the text "true" must really be converted for this row to
    // pass.
    v.m_spellCheckOn = true;
    QTest::newRow("switch as text") << QVariantMap{{"spell_settings/is_spell_check_on", "true"}}
                                    << v;
}

void tst_ksi18nsettings::badUnitAndFormats()
{
    QFETCH(QVariantMap, stored);
    QFETCH(KsI18nSettingsData, expected);

    writeStore(predefined());
    QVariantMap raw;
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        raw.insert("i18n/" + it.key(), it.value());
    writeRaw(raw);

    KsI18nSettings g;
    // Group and store start from the same values, so whatever a refused key leaves behind equals
    // the base.
    apply(g, predefined());
    readStore(g);
    COMPARE_VALUES(g, expected);
}

void tst_ksi18nsettings::copyAndAssignment()
{
    // Declared before source on purpose: locals are destroyed in reverse order, so source detaches
    // itself before its parent goes. The other way round, the parent would try to delete an object
    // living on the stack. The same holds for otherParent and target.
    QObject parent;
    KsI18nSettings source;
    source.setParent(&parent);
    source.setObjectName(QStringLiteral("source"));
    apply(source, customised());

    KsI18nSettings copy(source);
    QVERIFY(!copy.parent());
    QVERIFY(copy.objectName().isEmpty());
    COMPARE_VALUES(copy, customised());
    // Changing the copy and then checking the source shows that the two share no data.
    copy.setUnit(KsUnit(KsUnit::Point));
    copy.setSpellCheckOn(true);
    COMPARE_VALUES(source, customised());

    QObject otherParent;
    KsI18nSettings target;
    target.setParent(&otherParent);
    target.setObjectName(QStringLiteral("target"));
    // Assignment transfers the settings only; the target keeps its own parent and object name,
    // since those belong to the QObject and not to the values.
    target = source;
    COMPARE_VALUES(target, customised());
    QCOMPARE(target.parent(), &otherParent);
    QCOMPARE(target.objectName(), QStringLiteral("target"));
    source.setDateFormat(KsDateFormat());
    COMPARE_VALUES(target, customised());

    KsI18nSettings& self = target;
    // Assigning an object to itself must leave its values intact, which would fail if the old data
    // were dropped before being copied.
    target = self;
    COMPARE_VALUES(target, customised());
}

// One call to setI18nSettings() has three effects checked here: the manager holds the new values,
// the static defaults of KsDocument follow, and the store is written without a separate save.
void tst_ksi18nsettings::managerPushesDocumentDefaults()
{
    KsSettingsManager& m = KsSettingsManager::i();
    KsI18nSettings edited(m.getI18nSettings());
    apply(edited, customised());
    m.setI18nSettings(edited);

    COMPARE_VALUES(m.getI18nSettings(), customised());
    QCOMPARE(KsDocument::getUnit(), customised().m_unit);
    QCOMPARE(KsDocument::getDoubleFormat(), customised().m_doubleFormat);
    QCOMPARE(KsDocument::getDateFormat(), customised().m_dateFormat);
    QCOMPARE(KsDocument::getTimeFormat(), customised().m_timeFormat);
    QCOMPARE(KsDocument::isSpellCheckOn(), false);
    // The spell language goes to the document, the regional language does not.
    QCOMPARE(KsDocument::getSpellLanguage(), CvLanguage(CvLanguage::French));

    auto s = RvTest::openStore();
    QCOMPARE(s->value("i18n/unit/name").toString(), QStringLiteral("dm"));
    QCOMPARE(s->value("i18n/language2").toString(), QStringLiteral("de_DE"));
}

void tst_ksi18nsettings::managerReadsStoreAtStart()
{
    // Has to come before the first KsSettingsManager::i() in this test, as the store is read when
    // the instance is created.
    writeStore(predefined());
    // The defaults of KsDocument are static and outlive a test, so they are reset here; a match
    // below then shows that the manager set them.
    KsDocument::setUnit(KsUnit());
    KsDocument::setDateFormat(KsDateFormat());

    const KsSettingsManager& m = KsSettingsManager::i();
    COMPARE_VALUES(m.getI18nSettings(), predefined());
    QCOMPARE(KsDocument::getUnit(), KsUnit(KsUnit::Centimetre));
    QCOMPARE(KsDocument::getDateFormat(), KsDateFormat(KsDateFormat::DaySlash));
    QCOMPARE(KsDocument::getSpellLanguage(), CvLanguage(CvLanguage::Dutch));
}

RV_TEST_MAIN(tst_ksi18nsettings)
#include "tst_ksi18nsettings.moc"
