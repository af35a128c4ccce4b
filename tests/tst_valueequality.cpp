/*
 * Checks that operator== and != of five value types, and KsExactValue::identical on QVariants,
 * tell values apart exactly. Each _data slot fills a table with the columns a, b and equal, and
 * the slot of the same name without the suffix then runs once per row. The five type tests share
 * compareRow; exactValues calls identical directly. Many rows start from one base value and change
 * a single field, so a failing row names the field that was missed.
 */
#include "testsupport.h"

#include <KsExactValue_p.h>
#include <KsGrid.h>
#include <KsScheme.h>
#include <KsScreenDpi.h>
#include <KsZevImage.h>
#include <_KSImageDescriptor.h>

#include <cmath>
#include <limits>

// addColumn and QFETCH handle the cells by meta type, so each type has to be declared here before
// addColumns or compareRow is instantiated with it.
Q_DECLARE_METATYPE(KsGrid)
Q_DECLARE_METATYPE(KsScheme)
Q_DECLARE_METATYPE(KsScreenDpi)
Q_DECLARE_METATYPE(KsZevImage)
Q_DECLARE_METATYPE(_KSImageDescriptor)

// Equality of the value types is exact: every field counts, doubles to the
// bit, so that 0.0 and -0.0 differ and a NaN equals a NaN (the store writes
// every NaN alike). Values compare the same way wherever they are compared.
namespace {
const double c_nan = std::numeric_limits<double>::quiet_NaN();
// A NaN of other bits: its sign set.
const double c_otherNan = std::copysign(c_nan, -1.0);
// The double right after 96: equal under QSizeF's fuzzy comparison.
const double c_justAbove96 = std::nextafter(96.0, 100.0);

// Columns must exist before the first newRow, and every row then streams its cells in this order:
// two values of T, then the expected result.
template <class T>
void addColumns()
{
    QTest::addColumn<T>("a");
    QTest::addColumn<T>("b");
    QTest::addColumn<bool>("equal");
}

// The names given to QFETCH must match those in addColumns. A failing QCOMPARE or QVERIFY returns
// from this function, which is the whole body of the calling slot, so only the remaining checks of
// that row are skipped.
template <class T>
void compareRow()
{
    QFETCH(T, a);
    QFETCH(T, b);
    QFETCH(bool, equal);
    // Both operators are tried in both orders, since an == that treats its operands differently,
    // or a != written on its own, could disagree with the rest.
    QCOMPARE(a == b, equal);
    QCOMPARE(b == a, equal);
    QCOMPARE(a != b, !equal);
    QCOMPARE(b != a, !equal);
    // A copy must equal its source even in the rows where a holds NaN, which a plain == on doubles
    // would fail.
    const T copy(a);
    QVERIFY(copy == a);
    QVERIFY(!(copy != a));
}

KsScreenDpi makeDpi(KsScreenDpi::Type type, double width, double height)
{
    KsScreenDpi dpi(KsScreenDpi::Standard);
    dpi.setUserDpi(QSizeF(width, height));
    // Set last, so that the type asked for stands whatever setUserDpi does to it.
    dpi.setType(type);
    return dpi;
}

_KSImageDescriptor makeDescriptor(double scale, int width, int height, int dpi, int jpgQuality)
{
    _KSImageDescriptor d;
    d.scale = scale;
    d.width = width;
    d.height = height;
    d.dpi = dpi;
    d.jpgQuality = jpgQuality;
    return d;
}
} // namespace

class tst_valueequality : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs the slots by name: grid_data() supplies the rows of grid(), and so on.
    // Renaming one without the other leaves QFETCH without data.
    void grid_data();
    void grid() { compareRow<KsGrid>(); }
    void scheme_data();
    void scheme() { compareRow<KsScheme>(); }
    void screenDpi_data();
    void screenDpi() { compareRow<KsScreenDpi>(); }
    void zevImage_data();
    void zevImage() { compareRow<KsZevImage>(); }
    void imageDescriptor_data();
    void imageDescriptor() { compareRow<_KSImageDescriptor>(); }
    void exactValues_data();
    void exactValues();
};

void tst_valueequality::grid_data()
{
    addColumns<KsGrid>();
    const KsGrid base(true, 40, 30, false);
    QTest::newRow("same") << base << KsGrid(true, 40, 30, false) << true;
    // Pins what the default constructor gives, so a changed default fails here.
    QTest::newRow("defaults") << KsGrid() << KsGrid(true, 40, 40, false) << true;
    QTest::newRow("active differs") << base << KsGrid(false, 40, 30, false) << false;
    QTest::newRow("visible differs") << base << KsGrid(true, 40, 30, true) << false;
    QTest::newRow("dx differs") << base << KsGrid(true, 41, 30, false) << false;
    QTest::newRow("dy differs") << base << KsGrid(true, 40, 31, false) << false;
    // Both grids hold the numbers 30 and 40, so a comparison that combined them, say by the
    // product 1200, would wrongly call them equal.
    QTest::newRow("dx and dy swapped") << base << KsGrid(true, 30, 40, false) << false;
}

void tst_valueequality::scheme_data()
{
    addColumns<KsScheme>();
    QTest::newRow("same") << KsScheme(KsScheme::Type(3)) << KsScheme(KsScheme::Type(3)) << true;
    QTest::newRow("default is 0") << KsScheme() << KsScheme(KsScheme::Type(0)) << true;
    QTest::newRow("differs") << KsScheme(KsScheme::Type(3)) << KsScheme(KsScheme::Type(4)) << false;
    QTest::newRow("sign differs") << KsScheme(KsScheme::Type(-3)) << KsScheme(KsScheme::Type(3))
                                  << false;
}

void tst_valueequality::screenDpi_data()
{
    addColumns<KsScreenDpi>();
    const KsScreenDpi user = makeDpi(KsScreenDpi::User, 96.0, 120.0);
    QTest::newRow("same") << user << makeDpi(KsScreenDpi::User, 96.0, 120.0) << true;
    // Both resolve to 72 by 72, so a comparison of the resulting resolution alone would miss the
    // type.
    QTest::newRow("type differs, same resolutions")
        << makeDpi(KsScreenDpi::Standard, 72.0, 72.0) << makeDpi(KsScreenDpi::User, 72.0, 72.0)
        << false;
    QTest::newRow("user width differs") << user << makeDpi(KsScreenDpi::User, 97.0, 120.0) << false;
    QTest::newRow("user height differs")
        << user << makeDpi(KsScreenDpi::User, 96.0, 121.0) << false;
    // The two widths are 2^-46 apart, about 1.4e-14, which a comparison with a tolerance would
    // take for equal.
    QTest::newRow("one bit apart")
        << user << makeDpi(KsScreenDpi::User, c_justAbove96, 120.0) << false;
    QTest::newRow("-0.0 and 0.0") << makeDpi(KsScreenDpi::User, -0.0, 120.0)
                                  << makeDpi(KsScreenDpi::User, 0.0, 120.0) << false;
    QTest::newRow("NaN and NaN") << makeDpi(KsScreenDpi::User, c_nan, 120.0)
                                 << makeDpi(KsScreenDpi::User, c_nan, 120.0) << true;
    QTest::newRow("NaN and a number") << makeDpi(KsScreenDpi::User, c_nan, 120.0) << user << false;
    // The two NaNs differ in the sign bit, so comparing raw bytes would fail this row, while the
    // built-in == would fail the one with equal NaNs. The comparison has to treat NaN as a case of
    // its own.
    QTest::newRow("NaN and a NaN of other bits") << makeDpi(KsScreenDpi::User, c_nan, 120.0)
                                                 << makeDpi(KsScreenDpi::User, c_otherNan, 120.0) << true;
    // The effective resolution is the same (72 by 72); the kept user one is not.
    QTest::newRow("unused user resolution differs")
        << makeDpi(KsScreenDpi::Standard, 96.0, 120.0)
        << makeDpi(KsScreenDpi::Standard, 97.0, 120.0) << false;
}

void tst_valueequality::zevImage_data()
{
    addColumns<KsZevImage>();
    QTest::newRow("same") << KsZevImage(300, 42.5) << KsZevImage(300, 42.5) << true;
    QTest::newRow("defaults") << KsZevImage() << KsZevImage(150, 85.0) << true;
    QTest::newRow("dpi differs") << KsZevImage(300, 42.5) << KsZevImage(301, 42.5) << false;
    // Rounding the quality down to a whole number would make both 42.
    QTest::newRow("quality differs") << KsZevImage(300, 42.5) << KsZevImage(300, 42.0) << false;
    QTest::newRow("quality one bit apart")
        << KsZevImage(300, 96.0) << KsZevImage(300, c_justAbove96) << false;
    QTest::newRow("-0.0 and 0.0") << KsZevImage(300, -0.0) << KsZevImage(300, 0.0) << false;
    QTest::newRow("NaN and NaN") << KsZevImage(300, c_nan) << KsZevImage(300, c_nan) << true;
    QTest::newRow("NaN and a number") << KsZevImage(300, c_nan) << KsZevImage(300, 0.0) << false;
    QTest::newRow("NaN and a NaN of other bits") << KsZevImage(300, c_nan) << KsZevImage(300, c_otherNan)
                                                 << true;
}

void tst_valueequality::imageDescriptor_data()
{
    addColumns<_KSImageDescriptor>();
    const _KSImageDescriptor base = makeDescriptor(1.5, 100, 200, 150, 85);
    QTest::newRow("same") << base << makeDescriptor(1.5, 100, 200, 150, 85) << true;
    QTest::newRow("defaults") << _KSImageDescriptor() << makeDescriptor(0.0, 0, 0, 0, 0) << true;
    QTest::newRow("scale differs") << base << makeDescriptor(1.25, 100, 200, 150, 85) << false;
    QTest::newRow("width differs") << base << makeDescriptor(1.5, 101, 200, 150, 85) << false;
    QTest::newRow("height differs") << base << makeDescriptor(1.5, 100, 201, 150, 85) << false;
    QTest::newRow("dpi differs") << base << makeDescriptor(1.5, 100, 200, 151, 85) << false;
    QTest::newRow("quality differs") << base << makeDescriptor(1.5, 100, 200, 150, 86) << false;
    // The default scale is 0.0, as the defaults row shows, so only the sign of the zero separates
    // these two.
    QTest::newRow("-0.0 and 0.0 scale")
        << makeDescriptor(-0.0, 0, 0, 0, 0) << _KSImageDescriptor() << false;
    QTest::newRow("NaN and NaN scale")
        << makeDescriptor(c_nan, 0, 0, 0, 0) << makeDescriptor(c_nan, 0, 0, 0, 0) << true;
}

void tst_valueequality::exactValues_data()
{
    QTest::addColumn<QVariant>("a");
    QTest::addColumn<QVariant>("b");
    QTest::addColumn<bool>("equal");
    QTest::newRow("doubles") << QVariant(96.0) << QVariant(96.0) << true;
    // Equal to QVariant's == on Qt 5, which the preferences dialog used.
    QTest::newRow("doubles one bit apart") << QVariant(96.0) << QVariant(c_justAbove96) << false;
    QTest::newRow("-0.0 and 0.0") << QVariant(-0.0) << QVariant(0.0) << false;
    QTest::newRow("NaN and a NaN of other bits") << QVariant(c_nan) << QVariant(c_otherNan) << true;
    // A comparison by difference would fail here, because infinity minus infinity is NaN.
    QTest::newRow("infinities") << QVariant(HUGE_VAL) << QVariant(HUGE_VAL) << true;
    // The stored type counts too, although QVariant's own == converts between numbers and would
    // call 96 and 96.0 equal.
    QTest::newRow("an int and a double") << QVariant(96) << QVariant(96.0) << false;
    QTest::newRow("points one bit apart")
        << QVariant(QPointF(96.0, 1.0)) << QVariant(QPointF(c_justAbove96, 1.0)) << false;
    QTest::newRow("sizes one bit apart")
        << QVariant(QSizeF(96.0, 1.0)) << QVariant(QSizeF(c_justAbove96, 1.0)) << false;
    // The first elements match, so the result depends on comparing the nested doubles exactly as
    // well.
    QTest::newRow("lists one bit apart")
        << QVariant(QVariantList{1, 96.0}) << QVariant(QVariantList{1, c_justAbove96}) << false;
    QTest::newRow("maps with NaN") << QVariant(QVariantMap{{QStringLiteral("k"), c_nan}})
                                   << QVariant(QVariantMap{{QStringLiteral("k"), c_otherNan}}) << true;
    QTest::newRow("maps one bit apart") << QVariant(QVariantMap{{QStringLiteral("k"), 96.0}})
                                        << QVariant(QVariantMap{{QStringLiteral("k"), c_justAbove96}}) << false;
    QTest::newRow("texts") << QVariant(QStringLiteral("a")) << QVariant(QStringLiteral("a")) << true;
    QTest::newRow("invalid") << QVariant() << QVariant() << true;
}

// The one comparison of values: the save, the manager, the tool and the
// preferences dialog.
void tst_valueequality::exactValues()
{
    QFETCH(QVariant, a);
    QFETCH(QVariant, b);
    QFETCH(bool, equal);
    QCOMPARE(KsExactValue::identical(a, b), equal);
    QCOMPARE(KsExactValue::identical(b, a), equal);
    // Wraps both values under the same key, so each row must give the same result one level
    // deeper; for the map rows that means a map inside a map.
    QCOMPARE(KsExactValue::identical(QVariantMap{{QStringLiteral("key"), a}}, QVariantMap{{QStringLiteral("key"), b}}),
             equal);
}

// The moc include after this is needed because a class with Q_OBJECT is defined in this source
// file, where its meta-object code has to see it.
RV_TEST_MAIN(tst_valueequality)
#include "tst_valueequality.moc"
