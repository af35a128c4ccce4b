/*
 * Checks the value classes that describe a document's formatting: units, number, date and time
 * formats, papers, orientation, margins and the page format that combines them. Most tests follow
 * one pattern: build a value, call a setter, then compare the whole object with an expected one,
 * so that a refused call is seen to change nothing. Units, date formats and time formats replace
 * an unknown type by their default on construction, whereas papers and orientations keep it and
 * report themselves invalid. The helpers at the top build customised objects that differ from the
 * defaults, and address the number format's characters by index.
 */
#include "testsupport.h"

#include <KsDateFormat.h>
#include <KsDoubleFormat.h>
#include <KsMargins.h>
#include <KsOrientation.h>
#include <KsPageFormat.h>
#include <KsPaper.h>
#include <KsTimeFormat.h>
#include <KsUnit.h>

#include <climits>
#include <cmath>
#include <limits>

namespace {
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// A decimetre: the factor is the number of points in one unit, here 720 / 2.54, about 283.46, ten
// times that of the centimetre. Each call builds an equal unit anew, so a test can compare its
// changed copy with a fresh one.
KsUnit customUnit()
{
    KsUnit unit;
    unit.setCustom(QStringLiteral("dm"), 720.0 / 2.54, 50.0, 0.5, 3);
    return unit;
}

// Which of the five characters a row is about.
enum Char { Decimal, Exponential, Minus, Plus, Separator };

// Lets a table row choose the setter by number and passes on whether it accepted the character.
// After the switch no return is needed, because qFatal() ends the process.
bool setChar(KsDoubleFormat& f, int which, QChar c)
{
    switch (which) {
    case Decimal: return f.setDecimalPoint(c);
    case Exponential: return f.setExponential(c);
    case Minus: return f.setMinusSign(c);
    case Plus: return f.setPlusSign(c);
    case Separator: return f.setSeparator(c);
    }
    // A number that names no character is a broken row, never the separator.
    qFatal("tst_documentvalues: no character numbered %d", which);
}

QChar getChar(const KsDoubleFormat& f, int which)
{
    // The number is used as an array index below, so one outside the enum has to stop the program
    // first.
    if (which < Decimal || which > Separator)
        qFatal("tst_documentvalues: no character numbered %d", which);
    // The order must be that of the Char enum, which is also the order of the arguments of
    // setAll() and of the five-character strings in the tables.
    const QChar all[] = {f.getDecimalPoint(), f.getExponential(), f.getMinusSign(),
                         f.getPlusSign(), f.getSeparator()};
    return all[which];
}

// Differs from the default in paper, orientation, margins and header, so a setter that fell back
// to a default would be noticed. The margins run 10, 20, 30 and so on, all different, which makes
// a mix-up of two of them visible.
KsPageFormat customPageFormat()
{
    KsPageFormat f;
    f.setPaper(KsPaper(QStringLiteral("Poster"), QSize(5000, 7000)));
    f.setOrientation(KsOrientation(KsOrientation::Landscape));
    for (int m = 0; m < KsMargins::Count; ++m)
        f.setMargin(KsMargins::Type(m), 10.0 * (m + 1));
    f.setHeader(false);
    return f;
}
} // namespace

// The slots are grouped by class under test. Page formats come last, as they are built from the
// papers, orientations and margins tested before them.
class tst_documentvalues : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void predefinedUnits_data();
    void predefinedUnits();
    void unitRefusesUnknownType_data();
    void unitRefusesUnknownType();
    void unitCustomTypeKeepsDefinition();
    void unitSetCustom_data();
    void unitSetCustom();
    void unitEquality();

    void doubleFormatDefaults();
    void doubleFormatSetter_data();
    void doubleFormatSetter();
    void doubleFormatSetAll_data();
    void doubleFormatSetAll();
    void doubleFormatToString_data();
    void doubleFormatToString();

    void predefinedDateFormats_data();
    void predefinedDateFormats();
    void predefinedTimeFormats_data();
    void predefinedTimeFormats();
    void dateAndTimeFormatTypes();

    void predefinedPapers_data();
    void predefinedPapers();
    void paperValidity_data();
    void paperValidity();

    void orientation();

    void marginsDefaultsAndSetters_data();
    void marginsDefaultsAndSetters();

    void pageFormatRefusesInvalidParts();
    void pageFormatSameValueChangesNothing();
    void pageFormatEquality();
    void pageFormatPageSize();
};

// The factors are points per unit, with 72 points to the inch: a millimetre is 72 / 25.4, about
// 2.83 points, and a pica 12 points.
void tst_documentvalues::predefinedUnits_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("factor");
    QTest::addColumn<int>("precision");

    QTest::newRow("millimetre") << int(KsUnit::Millimetre) << "mm" << 72.0 / 25.4 << 1;
    QTest::newRow("centimetre") << int(KsUnit::Centimetre) << "cm" << 72.0 / 2.54 << 2;
    QTest::newRow("inch") << int(KsUnit::Inch) << "in" << 72.0 << 2;
    QTest::newRow("point") << int(KsUnit::Point) << "pt" << 1.0 << 0;
    QTest::newRow("pica") << int(KsUnit::Pica) << "pc" << 12.0 << 1;
}

void tst_documentvalues::predefinedUnits()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(double, factor);
    QFETCH(int, precision);

    // Braces, since parentheses would make this the declaration of a function.
    const KsUnit unit{KsUnit::Type(type)};
    QCOMPARE(int(unit.getType()), type);
    QCOMPARE(unit.getName(), name);
    QCOMPARE(unit.getFactor(), factor);
    QCOMPARE(unit.getPrecision(), precision);
    // Maximum and increment are only required to be above zero; their exact values may change
    // without touching this test.
    QVERIFY(unit.getMaximum() > 0.0);
    QVERIFY(unit.getIncrement() > 0.0);

    // Switching to another unit and back restores the same definition.
    KsUnit other = customUnit();
    // Starts from a custom unit, so name, factor, maximum, increment and precision must all be
    // replaced along with the type.
    QVERIFY(other.setType(KsUnit::Type(type)));
    QCOMPARE(other, unit);
    // A setter given the value already held changes nothing.
    QVERIFY(other.setType(KsUnit::Type(type)));
    QCOMPARE(other, unit);
}

void tst_documentvalues::unitRefusesUnknownType_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("negative") << -1;
    // Custom is a type setType() does accept, so this refusal also means that its number does not
    // directly follow that of Pica.
    QTest::newRow("one past the last") << int(KsUnit::Pica) + 1;
    QTest::newRow("next to custom") << 9999;
    QTest::newRow("int min") << INT_MIN;
    QTest::newRow("int max") << INT_MAX;
}

// Tries the refusal on a custom and on a predefined unit, as either must keep its definition.
void tst_documentvalues::unitRefusesUnknownType()
{
    QFETCH(int, type);

    KsUnit unit = customUnit();
    QVERIFY(!unit.setType(KsUnit::Type(type)));
    QCOMPARE(unit, customUnit());

    KsUnit inch(KsUnit::Inch);
    QVERIFY(!inch.setType(KsUnit::Type(type)));
    QCOMPARE(inch, KsUnit(KsUnit::Inch));

    // The constructor cannot refuse as setType() does, so an unknown type gives the default unit.
    QCOMPARE(KsUnit(KsUnit::Type(type)), KsUnit());
}

void tst_documentvalues::unitCustomTypeKeepsDefinition()
{
    KsUnit unit(KsUnit::Centimetre);
    // Switching to Custom changes the type only. The unit goes on as "cm" with the centimetre's
    // factor and becomes a starting point for changes.
    QVERIFY(unit.setType(KsUnit::Custom));
    QCOMPARE(unit.getType(), KsUnit::Custom);
    QCOMPARE(unit.getName(), QStringLiteral("cm"));
    QCOMPARE(unit.getFactor(), KsUnit(KsUnit::Centimetre).getFactor());

    KsUnit custom = customUnit();
    QVERIFY(custom.setType(KsUnit::Custom));
    QCOMPARE(custom, customUnit());

    // A unit constructed as custom has no definition to keep.
    QCOMPARE(KsUnit(KsUnit::Custom), KsUnit());
}

// Factor and maximum must be finite and above zero, the increment finite and not negative, and the
// precision from 0 to MaxPrecision, both included. Each refused row breaks just one of these
// rules, so it shows which check is missing.
void tst_documentvalues::unitSetCustom_data()
{
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("increment");
    QTest::addColumn<int>("precision");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("valid") << 3.0 << 100.0 << 0.5 << 2 << true;
    QTest::newRow("zero increment, precision bounds") << 3.0 << 100.0 << 0.0 << 0 << true;
    QTest::newRow("largest precision") << 3.0 << 100.0 << 0.5 << KsUnit::MaxPrecision << true;
    QTest::newRow("zero factor") << 0.0 << 100.0 << 0.5 << 2 << false;
    QTest::newRow("negative factor") << -3.0 << 100.0 << 0.5 << 2 << false;
    QTest::newRow("nan factor") << kNaN << 100.0 << 0.5 << 2 << false;
    QTest::newRow("infinite factor") << kInf << 100.0 << 0.5 << 2 << false;
    QTest::newRow("zero maximum") << 3.0 << 0.0 << 0.5 << 2 << false;
    QTest::newRow("infinite maximum") << 3.0 << kInf << 0.5 << 2 << false;
    QTest::newRow("negative increment") << 3.0 << 100.0 << -0.5 << 2 << false;
    QTest::newRow("nan increment") << 3.0 << 100.0 << kNaN << 2 << false;
    QTest::newRow("negative precision") << 3.0 << 100.0 << 0.5 << -1 << false;
    QTest::newRow("precision too large") << 3.0 << 100.0 << 0.5 << KsUnit::MaxPrecision + 1
                                         << false;
}

void tst_documentvalues::unitSetCustom()
{
    QFETCH(double, factor);
    QFETCH(double, maximum);
    QFETCH(double, increment);
    QFETCH(int, precision);
    QFETCH(bool, accepted);

    // Begins as an inch so that the outcome of a refused call can be compared with a known unit.
    KsUnit unit(KsUnit::Inch);
    QCOMPARE(unit.setCustom(QStringLiteral("x"), factor, maximum, increment, precision), accepted);
    if (!accepted) {
        // Nothing may be stored halfway: in the "nan increment" row the factor 3.0 is fine by
        // itself, yet the unit must still have the inch's 72.
        QCOMPARE(unit, KsUnit(KsUnit::Inch));
        return;
    }
    QCOMPARE(unit.getType(), KsUnit::Custom);
    QCOMPARE(unit.getName(), QStringLiteral("x"));
    QCOMPARE(unit.getFactor(), factor);
    QCOMPARE(unit.getMaximum(), maximum);
    QCOMPARE(unit.getIncrement(), increment);
    QCOMPARE(unit.getPrecision(), precision);

    const KsUnit before = unit;
    // Repeating the same definition counts as accepted, not as refused for lack of a change.
    QVERIFY(unit.setCustom(QStringLiteral("x"), factor, maximum, increment, precision));
    QCOMPARE(unit, before);
}

void tst_documentvalues::unitEquality()
{
    const KsUnit base = customUnit();
    QCOMPARE(base, customUnit());
    // QCOMPARE uses operator==, so operator!= is called here by itself.
    QVERIFY(!(base != customUnit()));

    KsUnit other = customUnit();
    // Only the name differs here, and below only the precision, 4 in place of 3; each must be
    // enough to make the units unequal.
    other.setCustom(QStringLiteral("other"), base.getFactor(), base.getMaximum(),
                    base.getIncrement(), base.getPrecision());
    QVERIFY(other != base);
    other = customUnit();
    other.setCustom(base.getName(), base.getFactor(), base.getMaximum(), base.getIncrement(), 4);
    QVERIFY(other != base);
    // The same definition as a predefined unit is still another unit.
    KsUnit inch(KsUnit::Inch);
    KsUnit customInch = inch;
    // Keeps the inch's definition, so the type is the only difference left.
    customInch.setType(KsUnit::Custom);
    QVERIFY(customInch != inch);
}

// The setter tests depend on these defaults: their clashing rows use characters another role holds
// here, such as the comma of the separator.
void tst_documentvalues::doubleFormatDefaults()
{
    const KsDoubleFormat f;
    QCOMPARE(f.getDecimalPoint(), QChar('.'));
    QCOMPARE(f.getExponential(), QChar('e'));
    QCOMPARE(f.getMinusSign(), QChar('-'));
    QCOMPARE(f.getPlusSign(), QChar('+'));
    QCOMPARE(f.getSeparator(), QChar(','));
}

// A character is refused when it is null, a digit, a control character or half of a surrogate
// pair, or when one of the other four roles holds it already.
void tst_documentvalues::doubleFormatSetter_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QChar>("c");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("decimal: other free character") << int(Decimal) << QChar(';') << true;
    // The clash check looks at the other roles only, so a character never clashes with itself.
    QTest::newRow("decimal: the one held") << int(Decimal) << QChar('.') << true;
    QTest::newRow("decimal: equal to separator") << int(Decimal) << QChar(',') << false;
    QTest::newRow("decimal: equal to minus") << int(Decimal) << QChar('-') << false;
    QTest::newRow("decimal: null") << int(Decimal) << QChar() << false;
    QTest::newRow("decimal: digit") << int(Decimal) << QChar('7') << false;
    QTest::newRow("decimal: control") << int(Decimal) << QChar('\n') << false;
    // 0xd800 is the first half of a surrogate pair and no character without its second half.
    QTest::newRow("decimal: lone surrogate") << int(Decimal) << QChar(0xd800) << false;
    QTest::newRow("exponential: capital E") << int(Exponential) << QChar('E') << true;
    QTest::newRow("exponential: equal to plus") << int(Exponential) << QChar('+') << false;
    // The sign need not be ASCII: U+2212 is the typographic minus.
    QTest::newRow("minus: unicode minus") << int(Minus) << QChar(0x2212) << true;
    QTest::newRow("minus: equal to decimal") << int(Minus) << QChar('.') << false;
    QTest::newRow("plus: null") << int(Plus) << QChar() << false;
    QTest::newRow("separator: space") << int(Separator) << QChar(' ') << true;
    QTest::newRow("separator: no-break space") << int(Separator) << QChar(0x00a0) << true;
    QTest::newRow("separator: apostrophe") << int(Separator) << QChar('\'') << true;
    QTest::newRow("separator: equal to decimal") << int(Separator) << QChar('.') << false;
    QTest::newRow("separator: equal to exponential") << int(Separator) << QChar('e') << false;
    QTest::newRow("separator: digit") << int(Separator) << QChar('0') << false;
}

void tst_documentvalues::doubleFormatSetter()
{
    QFETCH(int, which);
    QFETCH(QChar, c);
    QFETCH(bool, accepted);

    KsDoubleFormat f;
    QCOMPARE(setChar(f, which, c), accepted);
    // Stays at the defaults, as the reference for the characters that must not change.
    KsDoubleFormat expected;
    if (accepted) {
        QCOMPARE(getChar(f, which), c);
        // Only that one character changed.
        for (int other = Decimal; other <= Separator; ++other) {
            if (other != which)
                QCOMPARE(getChar(f, other), getChar(expected, other));
        }
    } else {
        QCOMPARE(f, expected);
    }
}

void tst_documentvalues::doubleFormatSetAll_data()
{
    QTest::addColumn<QString>("chars"); // decimal, exponential, minus, plus, separator
    QTest::addColumn<bool>("accepted");

    // Could not be reached one setter at a time: the comma is still the separator when the decimal
    // point is set. setAll() judges the five new characters together, without regard to the old
    // ones.
    QTest::newRow("german: swaps point and separator") << ",e-+." << true;
    QTest::newRow("swiss: apostrophe separator") << ".E-+'" << true;
    // The comma is both decimal point and separator, so the two could not be told apart in a
    // number.
    QTest::newRow("two characters equal") << ",e-+," << false;
    QTest::newRow("a digit") << ".e-+1" << false;
}

void tst_documentvalues::doubleFormatSetAll()
{
    QFETCH(QString, chars);
    QFETCH(bool, accepted);

    KsDoubleFormat f;
    // The static check and the setter must agree on each row, so that a caller can test characters
    // before applying them.
    QCOMPARE(KsDoubleFormat::isValid(chars[0], chars[1], chars[2], chars[3], chars[4]), accepted);
    QCOMPARE(f.setAll(chars[0], chars[1], chars[2], chars[3], chars[4]), accepted);
    if (!accepted) {
        QCOMPARE(f, KsDoubleFormat());
        return;
    }
    // Works because the Char values 0 to 4 are also the positions in the string.
    for (int i = Decimal; i <= Separator; ++i)
        QCOMPARE(getChar(f, i), chars[i]);
}

void tst_documentvalues::doubleFormatToString_data()
{
    QTest::addColumn<QString>("chars");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("precision");
    QTest::addColumn<QString>("text");

    // Rounded to two places, the value is 1234567.89; its whole part is then grouped in threes
    // from the right.
    QTest::newRow("default") << ".e-+," << 1234567.891 << 2 << "1,234,567.89";
    QTest::newRow("german") << ",e-+." << 1234567.891 << 2 << "1.234.567,89";
    // The format's own minus sign is used, and with precision 0 the decimal point goes as well.
    QTest::newRow("negative, own minus") << ".e~+," << -1500.0 << 0 << "~1,500";
    // Three digits before the point do not need a separator yet.
    QTest::newRow("below a thousand") << ".e-+," << 999.5 << 1 << "999.5";
    // A double keeps the sign of zero, but the text must not show it.
    QTest::newRow("negative zero") << ".e-+," << -0.0 << 1 << "0.0";
}

void tst_documentvalues::doubleFormatToString()
{
    QFETCH(QString, chars);
    QFETCH(double, value);
    QFETCH(int, precision);
    QFETCH(QString, text);

    KsDoubleFormat f;
    // Checked because a refused setAll() would leave the default characters, and the text would
    // then be compared for the wrong format.
    QVERIFY(f.setAll(chars[0], chars[1], chars[2], chars[3], chars[4]));
    QCOMPARE(f.toString(value, precision), text);
}

// The patterns are in QDate::toString() notation, where MM is the month.
void tst_documentvalues::predefinedDateFormats_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("format");
    QTest::newRow("iso") << int(KsDateFormat::Iso) << "yyyy-MM-dd";
    QTest::newRow("day month year") << int(KsDateFormat::DayMonthYear) << "dd.MM.yyyy";
    QTest::newRow("day slash") << int(KsDateFormat::DaySlash) << "dd/MM/yyyy";
    QTest::newRow("month slash") << int(KsDateFormat::MonthSlash) << "MM/dd/yyyy";
    QTest::newRow("long date") << int(KsDateFormat::LongDate) << "d MMMM yyyy";
}

void tst_documentvalues::predefinedDateFormats()
{
    QFETCH(int, type);
    QFETCH(QString, format);

    const KsDateFormat f{KsDateFormat::Type(type)};
    QCOMPARE(int(f.getType()), type);
    QCOMPARE(f.getFormat(), format);
    // Qt builds the expected text from the same pattern. Day 7 and month 3 differ, so swapping
    // them would show: "07/03/2024" for DaySlash, "03/07/2024" for MonthSlash.
    QCOMPARE(f.toString(QDate(2024, 3, 7)), QDate(2024, 3, 7).toString(format));

    KsDateFormat custom;
    // The leftover pattern "yy" must be gone once a predefined type is set.
    custom.setCustom(QStringLiteral("yy"));
    QVERIFY(custom.setType(KsDateFormat::Type(type)));
    QCOMPARE(custom, f);
}

// In Qt's notation HH is the hour with two digits, and AP asks for an upper-case AM or PM, which
// turns h into the 12-hour clock.
void tst_documentvalues::predefinedTimeFormats_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("format");
    QTest::newRow("hour minute") << int(KsTimeFormat::HourMinute) << "HH:mm";
    QTest::newRow("with seconds") << int(KsTimeFormat::HourMinuteSecond) << "HH:mm:ss";
    QTest::newRow("am pm") << int(KsTimeFormat::HourMinuteAmPm) << "h:mm AP";
    QTest::newRow("am pm with seconds") << int(KsTimeFormat::HourMinuteSecondAmPm) << "h:mm:ss AP";
}

void tst_documentvalues::predefinedTimeFormats()
{
    QFETCH(int, type);
    QFETCH(QString, format);

    const KsTimeFormat f{KsTimeFormat::Type(type)};
    QCOMPARE(int(f.getType()), type);
    QCOMPARE(f.getFormat(), format);

    // As with dates, setting a predefined type must replace the custom pattern and leave no trace
    // of it.
    KsTimeFormat custom;
    custom.setCustom(QStringLiteral("mm"));
    QVERIFY(custom.setType(KsTimeFormat::Type(type)));
    QCOMPARE(custom, f);
}

// The type rules are the same for both formats.
void tst_documentvalues::dateAndTimeFormatTypes()
{
    KsDateFormat date(KsDateFormat::DaySlash);
    // 77 and -1 lie on either side of the known types; both calls must leave the format as it was.
    QVERIFY(!date.setType(KsDateFormat::Type(77)));
    QVERIFY(!date.setType(KsDateFormat::Type(-1)));
    QCOMPARE(date, KsDateFormat(KsDateFormat::DaySlash));
    // A format without a pattern is refused, and the type must not have turned to Custom either.
    QVERIFY(!date.setCustom(QString()));
    QCOMPARE(date, KsDateFormat(KsDateFormat::DaySlash));
    // Custom takes over the current pattern, so "dd/MM/yyyy" remains until setCustom() gives
    // another.
    QVERIFY(date.setType(KsDateFormat::Custom));
    QCOMPARE(date.getType(), KsDateFormat::Custom);
    QCOMPARE(date.getFormat(), QStringLiteral("dd/MM/yyyy"));
    QVERIFY(date.setCustom(QStringLiteral("yyyy")));
    QCOMPARE(date.getType(), KsDateFormat::Custom);
    QCOMPARE(date.getFormat(), QStringLiteral("yyyy"));
    // Setting the type again must not reset the pattern "yyyy" given just before.
    QVERIFY(date.setType(KsDateFormat::Custom));
    QCOMPARE(date.getFormat(), QStringLiteral("yyyy"));
    // A new object has no earlier pattern to take over, so Custom ends in the default format, as
    // an unknown type does.
    QCOMPARE(KsDateFormat(KsDateFormat::Custom), KsDateFormat());
    QCOMPARE(KsDateFormat(KsDateFormat::Type(INT_MIN)), KsDateFormat());

    KsTimeFormat time(KsTimeFormat::HourMinuteAmPm);
    QVERIFY(!time.setType(KsTimeFormat::Type(INT_MAX)));
    QCOMPARE(time, KsTimeFormat(KsTimeFormat::HourMinuteAmPm));
    QVERIFY(!time.setCustom(QString()));
    QVERIFY(time.setCustom(QStringLiteral("H.mm")));
    QCOMPARE(time.getType(), KsTimeFormat::Custom);
    QVERIFY(time.setType(KsTimeFormat::Custom));
    QCOMPARE(time.getFormat(), QStringLiteral("H.mm"));
    // The refused calls further up left the format equal to HourMinuteAmPm; after setCustom() it
    // no longer is.
    QVERIFY(time != KsTimeFormat(KsTimeFormat::HourMinuteAmPm));
    QCOMPARE(KsTimeFormat(KsTimeFormat::Custom), KsTimeFormat());
}

// Sizes are in tenths of a millimetre, in portrait: A4 is 210 x 297 mm, and Letter, 8.5 x 11
// inches, is 215.9 x 279.4 mm.
void tst_documentvalues::predefinedPapers_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::newRow("A3") << int(KsPaper::A3) << "A3" << QSize(2970, 4200);
    QTest::newRow("A4") << int(KsPaper::A4) << "A4" << QSize(2100, 2970);
    QTest::newRow("A5") << int(KsPaper::A5) << "A5" << QSize(1480, 2100);
    QTest::newRow("Letter") << int(KsPaper::Letter) << "Letter" << QSize(2159, 2794);
    QTest::newRow("Legal") << int(KsPaper::Legal) << "Legal" << QSize(2159, 3556);
}

void tst_documentvalues::predefinedPapers()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(QSize, size);

    const KsPaper paper{KsPaper::Type(type)};
    QCOMPARE(int(paper.getType()), type);
    QCOMPARE(paper.getName(), name);
    QCOMPARE(paper.getSize(), size);
    QVERIFY(paper.isValid());

    // The same name and size as a custom paper is a different paper.
    const KsPaper custom(name, size);
    // Even with a name and size from the table, this constructor gives a Custom paper and does not
    // look for a matching type.
    QCOMPARE(custom.getType(), KsPaper::Custom);
    QVERIFY(custom != paper);
}

// A custom paper needs a width and a height from 1 to MaxExtent, the upper end included. Type -1
// is passed on as an unknown type, while -2 only marks the rows that use the size column.
void tst_documentvalues::paperValidity_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QSize>("size"); // for a custom paper
    QTest::addColumn<bool>("valid");

    QTest::newRow("unknown type") << 77 << QSize() << false;
    QTest::newRow("negative type") << -1 << QSize() << false;
    // Custom given as a bare type carries no size, which makes the paper invalid.
    QTest::newRow("custom type alone") << int(KsPaper::Custom) << QSize() << false;
    QTest::newRow("custom") << -2 << QSize(1000, 500) << true;
    QTest::newRow("custom, largest") << -2 << QSize(KsPaper::MaxExtent, KsPaper::MaxExtent)
                                     << true;
    QTest::newRow("custom, invalid size") << -2 << QSize() << false;
    QTest::newRow("custom, zero width") << -2 << QSize(0, 500) << false;
    QTest::newRow("custom, negative height") << -2 << QSize(500, -1) << false;
    QTest::newRow("custom, too wide") << -2 << QSize(KsPaper::MaxExtent + 1, 500) << false;
}

void tst_documentvalues::paperValidity()
{
    QFETCH(int, type);
    QFETCH(QSize, size);
    QFETCH(bool, valid);

    // Type -2 in the table stands for a paper built from a name and a size.
    const KsPaper paper = type == -2 ? KsPaper(QStringLiteral("own"), size)
                                     : KsPaper(KsPaper::Type(type));
    QCOMPARE(paper.isValid(), valid);
    if (type == -2) {
        QCOMPARE(paper.getType(), KsPaper::Custom);
        // An invalid size is kept as given, so the caller learns of it from isValid() and not from
        // a changed value.
        QCOMPARE(paper.getName(), QStringLiteral("own"));
        QCOMPARE(paper.getSize(), size);
    } else {
        // The unknown type is kept too, where a unit would have become the default one.
        QCOMPARE(int(paper.getType()), type);
    }
}

void tst_documentvalues::orientation()
{
    QCOMPARE(KsOrientation().getType(), KsOrientation::Portrait);
    QVERIFY(KsOrientation(KsOrientation::Landscape).isValid());
    QVERIFY(!KsOrientation(KsOrientation::Type(2)).isValid());
    QVERIFY(!KsOrientation(KsOrientation::Type(INT_MIN)).isValid());
    // The invalid value 2 can be read back; it does not turn into Portrait.
    QCOMPARE(int(KsOrientation(KsOrientation::Type(2)).getType()), 2);
    QVERIFY(KsOrientation(KsOrientation::Landscape) != KsOrientation());
}

void tst_documentvalues::marginsDefaultsAndSetters_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("accepted");

    // One row for each margin, with the values 1.5, 3.0 and so on up to 12.0 for type 7.
    for (int m = 0; m < KsMargins::Count; ++m)
        QTest::addRow("margin %d", m) << m << 1.5 * (m + 1) << true;
    // Zero is the smallest margin allowed; the row after it shows that anything negative is
    // refused.
    QTest::newRow("zero") << int(KsMargins::BodyTop) << 0.0 << true;
    QTest::newRow("negative") << int(KsMargins::Left) << -1.0 << false;
    QTest::newRow("nan") << int(KsMargins::Right) << kNaN << false;
    QTest::newRow("infinite") << int(KsMargins::FooterBottom) << kInf << false;
    QTest::newRow("type below 0") << -1 << 3.0 << false;
    QTest::newRow("type past 7") << 8 << 3.0 << false;
    QTest::newRow("type int max") << INT_MAX << 3.0 << false;
}

void tst_documentvalues::marginsDefaultsAndSetters()
{
    QFETCH(int, type);
    QFETCH(double, value);
    QFETCH(bool, accepted);

    const KsMargins defaults;
    KsMargins margins;
    QCOMPARE(margins.set(KsMargins::Type(type), value), accepted);
    if (!accepted) {
        QCOMPARE(margins, defaults);
        // For a known type with a bad value this shows that the margin kept its default. For an
        // unknown type both sides are the answer get() gives for any type it does not know.
        QCOMPARE(margins.get(KsMargins::Type(type)), defaults.get(KsMargins::Type(type)));
        return;
    }
    // Listed in the order of KsMargins::Type, so that index m names the same margin in the named
    // getters and in get().
    const double getters[] = {margins.getLeft(), margins.getRight(), margins.getHeaderTop(),
                              margins.getHeaderBottom(), margins.getBodyTop(),
                              margins.getBodyBottom(), margins.getFooterTop(),
                              margins.getFooterBottom()};
    for (int m = 0; m < KsMargins::Count; ++m) {
        // Only the margin that was set may differ from the defaults.
        const double expected = m == type ? value : defaults.get(KsMargins::Type(m));
        QCOMPARE(getters[m], expected);
        QCOMPARE(margins.get(KsMargins::Type(m)), expected);
    }
    // Asking for an unknown type gives 0 and reads nothing outside the eight margins.
    QCOMPARE(margins.get(KsMargins::Type(-1)), 0.0);
    QCOMPARE(margins.get(KsMargins::Type(8)), 0.0);
}

void tst_documentvalues::pageFormatRefusesInvalidParts()
{
    const KsPageFormat before = customPageFormat();
    KsPageFormat f = before;
    QVERIFY(!f.setPaper(KsPaper(KsPaper::Type(77))));
    QVERIFY(!f.setPaper(KsPaper(KsPaper::Custom)));
    QVERIFY(!f.setPaper(KsPaper(QStringLiteral("x"), QSize())));
    QVERIFY(!f.setOrientation(KsOrientation(KsOrientation::Type(-3))));
    QVERIFY(!f.setMargin(KsMargins::Left, -0.1));
    QVERIFY(!f.setMargin(KsMargins::Type(12), 5.0));
    // One comparison after six refused calls is enough, since any of them leaving a trace would
    // make the formats differ.
    QCOMPARE(f, before);

    // A valid paper is still accepted after the refusals, and it replaces the paper alone: margins
    // and orientation stay.
    QVERIFY(f.setPaper(KsPaper(KsPaper::Letter)));
    QCOMPARE(f.getPaper(), KsPaper(KsPaper::Letter));
    QCOMPARE(f.getMargins(), before.getMargins());
    QCOMPARE(f.getOrientation(), before.getOrientation());
}

// Gives each setter the value already held. Those that report a result must answer true, and the
// format must compare equal at the end.
void tst_documentvalues::pageFormatSameValueChangesNothing()
{
    const KsPageFormat before = customPageFormat();
    KsPageFormat f = before;
    QVERIFY(f.setPaper(before.getPaper()));
    QVERIFY(f.setOrientation(before.getOrientation()));
    QVERIFY(f.setMargins(before.getMargins()));
    for (int m = 0; m < KsMargins::Count; ++m)
        QVERIFY(f.setMargin(KsMargins::Type(m), before.getMargin(KsMargins::Type(m))));
    f.setHeader(before.isHeaderOn());
    f.setFooter(before.isFooterOn());
    QCOMPARE(f, before);
}

void tst_documentvalues::pageFormatEquality()
{
    const KsPageFormat base;
    QCOMPARE(base.getPaper(), KsPaper(KsPaper::A4));
    QCOMPARE(base.getOrientation(), KsOrientation(KsOrientation::Portrait));
    QCOMPARE(base.getMargins(), KsMargins());
    QVERIFY(base.isHeaderOn());
    QVERIFY(base.isFooterOn());

    // Each step begins again from the default format, so exactly one part differs whenever the
    // comparison is made. A part left out of operator== would be found by its own step.
    KsPageFormat f = base;
    f.setPaper(KsPaper(KsPaper::A5));
    QVERIFY(f != base);
    f = base;
    f.setOrientation(KsOrientation(KsOrientation::Landscape));
    QVERIFY(f != base);
    f = base;
    f.setMargin(KsMargins::FooterBottom, 1.0);
    QVERIFY(f != base);
    f = base;
    f.setHeader(false);
    QVERIFY(f != base);
    f = base;
    f.setFooter(false);
    QVERIFY(f != base);
}

void tst_documentvalues::pageFormatPageSize()
{
    KsPageFormat f;
    QCOMPARE(f.getPageSize(), QSize(2100, 2970));
    // The paper itself stays 2100 x 2970; turning the page only makes getPageSize() swap width and
    // height.
    f.setOrientation(KsOrientation(KsOrientation::Landscape));
    QCOMPARE(f.getPageSize(), QSize(2970, 2100));
}

// Supplies main(); the moc output included below it is needed because the test class lives in this
// source file.
RV_TEST_MAIN(tst_documentvalues)
#include "tst_documentvalues.moc"
