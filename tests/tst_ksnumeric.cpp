#include "testsupport.h"

#include "KsNumeric_p.h"

#include <cmath>
#include <limits>

// The conversions under the grid, the resolution and the image descriptor:
// Qt's rounding rule for every double, without undefined behaviour.
class tst_ksnumeric : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void roundToInt_data();
    void roundToInt();
    void truncate_data();
    void truncate();
};

void tst_ksnumeric::roundToInt_data()
{
    const double inf = std::numeric_limits<double>::infinity();
    const int max = std::numeric_limits<int>::max();
    const int min = std::numeric_limits<int>::min();
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("zero") << 0.0 << 0;
    QTest::newRow("half up") << 2.5 << 3;
    QTest::newRow("below half") << 2.4999 << 2;
    QTest::newRow("negative half goes up") << -2.5 << -2;
    QTest::newRow("negative beyond half") << -2.6 << -3;
    QTest::newRow("minus a half") << -0.5 << 0;
    // As qRound: 0.49999999999999994 + 0.5 rounds to 1.0 in double arithmetic.
    QTest::newRow("qRound's sum rounding") << 0.49999999999999994 << 1;
    QTest::newRow("just below int max") << 2147483646.6 << max;
    QTest::newRow("int max") << double(max) << max;
    QTest::newRow("beyond int max") << 1e12 << max;
    QTest::newRow("just above int min") << -2147483647.4 << -2147483647;
    QTest::newRow("rounds to int min") << -2147483647.6 << min;
    QTest::newRow("int min") << double(min) << min;
    QTest::newRow("beyond int min") << -1e12 << min;
    QTest::newRow("infinity") << inf << max;
    QTest::newRow("minus infinity") << -inf << min;
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 0;
}

void tst_ksnumeric::roundToInt()
{
    QFETCH(double, value);
    QFETCH(int, expected);
    QCOMPARE(KsNumeric::roundToInt(value), expected);
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // Wherever Qt 5's qRound is defined, the result is qRound's. (Qt 6 rounds
    // negative halves away from zero; the rule kept here is Qt 5's.)
    if (std::isfinite(value) && std::fabs(value) < 2147483646.0)
        QCOMPARE(KsNumeric::roundToInt(value), qRound(value));
#endif
}

void tst_ksnumeric::truncate_data()
{
    QTest::addColumn<double>("value");
    QTest::newRow("positive") << 19.9;
    QTest::newRow("negative") << -19.9;
    QTest::newRow("beyond int") << 1e15 + 0.5;
    QTest::newRow("no fraction left") << 1e300;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity();
}

void tst_ksnumeric::truncate()
{
    QFETCH(double, value);
    QCOMPARE(KsNumeric::truncate(value), std::trunc(value));
    QVERIFY(std::isnan(KsNumeric::truncate(std::numeric_limits<double>::quiet_NaN())));
}

RV_TEST_MAIN(tst_ksnumeric)
#include "tst_ksnumeric.moc"
