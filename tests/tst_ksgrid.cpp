/*
 * Checks how a grid rounds positions and sizes to its spacing and keeps them within bounds.
 * Positions are snapped first and clamped afterwards, so a result held by a bound may lie off the
 * grid. The tables concentrate on halves, negative values, spacings of 0 or less and the limits of
 * int and double. Each row builds the grids it needs and depends on no other row.
 */
#include "testsupport.h"

#include <KsGrid.h>

#include <cmath>
#include <limits>

// Lets a grid be a column of the alignRect and snapAlongLine tables.
Q_DECLARE_METATYPE(KsGrid)

namespace {
// The int limits are used to show that intermediate sums and differences, which do not fit an int
// here, do not wrap round.
constexpr int c_intMin = std::numeric_limits<int>::min();
constexpr int c_intMax = std::numeric_limits<int>::max();
constexpr double c_nan = std::numeric_limits<double>::quiet_NaN();
constexpr double c_inf = std::numeric_limits<double>::infinity();
// The spacing of the axis not under test, so that a mix-up of dx and dy shows.
constexpr int c_otherSpacing = 7;
} // namespace

class tst_ksgrid : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void defaults();
    void constructorOrder();
    void setVisibleSwitchesSnappingOn_data();
    void setVisibleSwitchesSnappingOn();

    void snapInt_data();
    void snapInt();
    void snapDouble_data();
    void snapDouble();
    void alignSize_data();
    void alignSize();
    void alignRect_data();
    void alignRect();
    void snapAlongLine_data();
    void snapAlongLine();
};

void tst_ksgrid::defaults()
{
    const KsGrid grid;
    QVERIFY(grid.isActive());
    QVERIFY(!grid.isVisible());
    QCOMPARE(grid.getDx(), 40);
    QCOMPARE(grid.getDy(), 40);
}

// Both spacings are int and both flags are bool, so swapped arguments would compile. Unequal
// values in each pair reveal a swap.
void tst_ksgrid::constructorOrder()
{
    const KsGrid grid(false, 10, 20, true);
    QVERIFY(!grid.isActive());
    QCOMPARE(grid.getDx(), 10);
    QCOMPARE(grid.getDy(), 20);
    QVERIFY(grid.isVisible());
}

void tst_ksgrid::setVisibleSwitchesSnappingOn_data()
{
    QTest::addColumn<bool>("visible");
    QTest::newRow("hide") << false;
    QTest::newRow("show") << true;
}

void tst_ksgrid::setVisibleSwitchesSnappingOn()
{
    QFETCH(bool, visible);
    KsGrid grid;
    // Switched off first, so that the flag found on below can come just from setVisible(). This
    // holds for hiding the grid as well as for showing it.
    grid.setActive(false);
    grid.setVisible(visible);
    QVERIFY(grid.isActive());
    QCOMPARE(grid.isVisible(), visible);
    // The dependence goes one way: switching snapping off leaves the visibility as it was.
    grid.setActive(false);
    QVERIFY(!grid.isActive());
    QCOMPARE(grid.isVisible(), visible);
}

// The rows agree with adding half the spacing, dividing with truncation and multiplying back. For
// 59 and spacing 40 that is 79 / 40 = 1, so 40, and for 60 it is 80 / 40 = 2, so 80. The result is
// then held at upper - extent and finally at lower.
void tst_ksgrid::snapInt_data()
{
    QTest::addColumn<bool>("active");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("upper");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("extent");
    QTest::addColumn<int>("expected");

    QTest::newRow("below half goes down") << true << 40 << 0 << 1000 << 19 << 0 << 0;
    QTest::newRow("half goes up") << true << 40 << 0 << 1000 << 20 << 0 << 40;
    QTest::newRow("59 to 40") << true << 40 << 0 << 1000 << 59 << 0 << 40;
    QTest::newRow("60 to 80") << true << 40 << 0 << 1000 << 60 << 0 << 80;
    QTest::newRow("on a line stays") << true << 40 << 0 << 1000 << 120 << 0 << 120;
    // 995 snaps to 1000, but an extent of 100 has to end at 1000, so the result is 900. That is
    // not a multiple of 40: the bound outranks the grid.
    QTest::newRow("snapped then clamped to upper - extent")
        << true << 40 << 0 << 1000 << 995 << 100 << 900;
    QTest::newRow("snapped then clamped to lower") << true << 40 << 50 << 1000 << 10 << 0 << 50;
    QTest::newRow("inactive keeps value") << false << 40 << 0 << 1000 << 23 << 0 << 23;
    QTest::newRow("inactive still clamps to lower") << false << 40 << 100 << 1000 << 23 << 0 << 100;
    QTest::newRow("inactive still clamps to upper") << false << 40 << 0 << 100 << 150 << 10 << 90;
    // The upper limit is 60 - 100 = -40, below the lower bound of 50. The lower bound is applied
    // last and wins.
    QTest::newRow("bounds too small give lower") << true << 40 << 50 << 60 << 0 << 100 << 50;
    // Division truncates towards zero, so -30 + 20 = -10 gives 0. With spacing 40, the values from
    // -59 to 19 all end at 0, a wider span than at other grid lines.
    QTest::newRow("negative truncates to zero") << true << 40 << -100 << 1000 << -30 << 0 << 0;
    QTest::newRow("-59 to 0") << true << 40 << -100 << 1000 << -59 << 0 << 0;
    QTest::newRow("-60 to -40") << true << 40 << -100 << 1000 << -60 << 0 << -40;
    // Half of 5 is 2 in integers. Thus 2 + 2 = 4 falls back to 0, while 3 + 2 = 5 reaches the next
    // line.
    QTest::newRow("odd spacing: 2 down") << true << 5 << 0 << 1000 << 2 << 0 << 0;
    QTest::newRow("odd spacing: 3 up") << true << 5 << 0 << 1000 << 3 << 0 << 5;
    QTest::newRow("spacing 1 keeps value") << true << 1 << 0 << 1000 << 17 << 0 << 17;

    // A spacing of 0 or less must skip the division and leave the value, but clamping still
    // applies, as the row with 150 and an upper bound of 100 shows.
    QTest::newRow("zero spacing keeps value") << true << 0 << 0 << 1000 << 23 << 0 << 23;
    QTest::newRow("negative spacing keeps value") << true << -40 << 0 << 1000 << 23 << 0 << 23;
    QTest::newRow("zero spacing still clamps") << true << 0 << 0 << 100 << 150 << 0 << 100;
    QTest::newRow("int min spacing keeps value") << true << c_intMin << 0 << 1000 << 23 << 0 << 23;

    // Adding 20 to the largest int needs a wider type. 2147483667 / 40 is 53687091, and times 40
    // that gives 2147483640.
    QTest::newRow("int max value snaps within range")
        << true << 40 << c_intMin << c_intMax << c_intMax << 0 << 2147483640;
    // Rounding gives 2147483648 and the negative extent lifts the upper limit to 2147483657, so
    // neither fits an int. The result must be brought back into the int range and not wrap.
    QTest::newRow("snapped beyond int max is clamped")
        << true << 2 << c_intMin << c_intMax << c_intMax << -10 << c_intMax;
    QTest::newRow("int min value") << true << 40 << c_intMin << c_intMax << c_intMin << 0
                                   << -2147483600;
    // Here upper - extent is about -4.29 billion. Computed in int it would wrap to a positive
    // limit and let the snapped value through.
    QTest::newRow("upper - extent below int min gives lower")
        << true << 40 << c_intMin << c_intMin << 0 << c_intMax << c_intMin;
    QTest::newRow("upper - extent above int max leaves snapped value")
        << true << 40 << 0 << c_intMax << 100 << c_intMin << 120;
    // Half the spacing plus the value is 3221225470, which divided by the spacing gives 1, so the
    // value stays on its line. The limit of 2147483648 does not hold it back.
    QTest::newRow("int max spacing") << true << c_intMax << 0 << c_intMax << c_intMax << -1
                                     << c_intMax;
}

// Runs each row along both axes with the spacings exchanged, so snapX() and snapY() have to follow
// the same rule.
void tst_ksgrid::snapInt()
{
    QFETCH(bool, active);
    QFETCH(int, spacing);
    QFETCH(int, lower);
    QFETCH(int, upper);
    QFETCH(int, value);
    QFETCH(int, extent);
    QFETCH(int, expected);
    const KsGrid horizontal(active, spacing, c_otherSpacing, false);
    QCOMPARE(horizontal.snapX(lower, upper, value, extent), expected);
    const KsGrid vertical(active, c_otherSpacing, spacing, false);
    QCOMPARE(vertical.snapY(lower, upper, value, extent), expected);
}

void tst_ksgrid::snapDouble_data()
{
    QTest::addColumn<bool>("active");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("extent");
    QTest::addColumn<double>("expected");

    QTest::newRow("19.9 down") << true << 40 << 0.0 << 1000.0 << 19.9 << 0.0 << 0.0;
    QTest::newRow("20.0 up") << true << 40 << 0.0 << 1000.0 << 20.0 << 0.0 << 40.0;
    QTest::newRow("59.99 to 40") << true << 40 << 0.0 << 1000.0 << 59.99 << 0.0 << 40.0;
    QTest::newRow("negative truncates to zero") << true << 40 << -100.0 << 1000.0 << -59.9 << 0.0
                                                << 0.0;
    QTest::newRow("-60 to -40") << true << 40 << -100.0 << 1000.0 << -60.0 << 0.0 << -40.0;
    // The half stays the integer 2 for fractions too: 2.9 + 2 = 4.9 goes down to 0. A half of 2.5
    // would send it up to 5.
    QTest::newRow("odd spacing: half is 2") << true << 5 << 0.0 << 1000.0 << 2.9 << 0.0 << 0.0;
    QTest::newRow("odd spacing: 3.0 up") << true << 5 << 0.0 << 1000.0 << 3.0 << 0.0 << 5.0;
    QTest::newRow("inactive keeps fraction") << false << 40 << 0.0 << 1000.0 << 23.5 << 0.0 << 23.5;
    QTest::newRow("clamped to upper - extent") << true << 40 << 0.0 << 1000.0 << 995.0 << 100.0
                                               << 900.0;
    QTest::newRow("bounds too small give lower") << true << 40 << 50.0 << 60.0 << 0.0 << 100.0
                                                 << 50.0;
    QTest::newRow("zero spacing keeps fraction") << true << 0 << 0.0 << 1000.0 << 23.7 << 0.0
                                                 << 23.7;
    QTest::newRow("negative spacing keeps fraction") << true << -1 << 0.0 << 1000.0 << 23.7 << 0.0
                                                     << 23.7;
    // The value is too large for int: 10000000041 / 40 truncates to 250000001, which gives 1e10 +
    // 40. Going through an int position would lose it.
    QTest::newRow("beyond int range snaps in double") << true << 40 << 0.0 << 1e12 << 1e10 + 21
                                                      << 0.0 << 1e10 + 40;
    // Even the quotient exceeds the integer types here, and converting it to one would be
    // undefined, so the rounding has to stay in double.
    QTest::newRow("huge value clamped to upper") << true << 40 << 0.0 << 1000.0 << 1e300 << 0.0
                                                 << 1000.0;
    QTest::newRow("infinite value clamped to upper") << true << 40 << 0.0 << 1000.0 << c_inf << 0.0
                                                     << 1000.0;
    QTest::newRow("minus infinity gives lower") << true << 40 << 0.0 << 1000.0 << -c_inf << 0.0
                                                << 0.0;
    // Comparisons with NaN are false, so the order of operands in the clamping decides the
    // outcome. A NaN value ends at the lower bound, whereas a NaN limit leaves the snapped value.
    QTest::newRow("NaN value gives lower") << true << 40 << 10.0 << 1000.0 << c_nan << 0.0 << 10.0;
    QTest::newRow("NaN upper keeps snapped value") << true << 40 << 0.0 << c_nan << 30.0 << 0.0
                                                   << 40.0;
    QTest::newRow("NaN extent keeps snapped value") << true << 40 << 0.0 << 1000.0 << 30.0 << c_nan
                                                    << 40.0;
    // Infinity minus infinity is NaN, so this is the NaN limit again, reached from two inputs that
    // are not NaN.
    QTest::newRow("infinite upper and extent keep snapped value")
        << true << 40 << 0.0 << c_inf << 30.0 << c_inf << 40.0;
    QTest::newRow("NaN lower is the result") << true << 40 << c_nan << 1000.0 << 30.0 << 0.0
                                             << c_nan;
}

void tst_ksgrid::snapDouble()
{
    QFETCH(bool, active);
    QFETCH(int, spacing);
    QFETCH(double, lower);
    QFETCH(double, upper);
    QFETCH(double, value);
    QFETCH(double, extent);
    QFETCH(double, expected);
    const KsGrid horizontal(active, spacing, c_otherSpacing, false);
    const KsGrid vertical(active, c_otherSpacing, spacing, false);
    const double x = horizontal.snapX(lower, upper, value, extent);
    const double y = vertical.snapY(lower, upper, value, extent);
    // NaN is unequal to itself, so it is tested apart. The other results go through the fuzzy
    // comparison of doubles, which is still fine enough to tell 1e10 + 40 from 1e10 + 21.
    if (std::isnan(expected)) {
        QVERIFY(std::isnan(x));
        QVERIFY(std::isnan(y));
    } else {
        QCOMPARE(x, expected);
        QCOMPARE(y, expected);
    }
}

// Sizes round like positions but do not shrink below one step. 130 gives 150 / 40 = 3 steps, so
// 120, while 10 would round to 0 and becomes 40.
void tst_ksgrid::alignSize_data()
{
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("expected");

    QTest::newRow("to nearest step") << 40 << 40 << QSize(10, 130) << QSize(40, 120);
    QTest::newRow("half goes up, never below one step")
        << 40 << 40 << QSize(60, 0) << QSize(80, 40);
    // The height uses half of 25, which is 12: 82 / 25 = 3 steps, so 75. With the spacing of the
    // width it would be 80.
    QTest::newRow("axes use their own spacing") << 40 << 25 << QSize(70, 70) << QSize(80, 75);
    QTest::newRow("just below half") << 40 << 40 << QSize(99, 19) << QSize(80, 40);
    QTest::newRow("negative becomes one step") << 40 << 40 << QSize(-100, -60) << QSize(40, 40);
    QTest::newRow("odd spacing") << 5 << 5 << QSize(12, 13) << QSize(10, 15);
    // Without a usable spacing there is no minimum of one step either, so the width of 10 stays as
    // it is.
    QTest::newRow("zero dx leaves width") << 0 << 40 << QSize(10, 130) << QSize(10, 120);
    QTest::newRow("negative dy leaves height") << 40 << -40 << QSize(10, 130) << QSize(40, 130);
    QTest::newRow("int max rounds within range") << 40 << 40 << QSize(c_intMax, c_intMax)
                                                 << QSize(2147483640, 2147483640);
    // The nearest step is 2147483648, one beyond the int range, so the largest int is returned
    // even though it is off the grid.
    QTest::newRow("rounded beyond int max is clamped") << 2 << 2 << QSize(c_intMax, c_intMax)
                                                       << QSize(c_intMax, c_intMax);
    QTest::newRow("int min becomes one step") << 40 << 40 << QSize(c_intMin, c_intMin)
                                              << QSize(40, 40);
}

void tst_ksgrid::alignSize()
{
    QFETCH(int, dx);
    QFETCH(int, dy);
    QFETCH(QSize, size);
    QFETCH(QSize, expected);
    QCOMPARE(KsGrid(true, dx, dy, false).align(size), expected);
    // Aligning a size takes no notice of the active flag, unlike snapX(), snapY() and the placing
    // of a rectangle.
    QCOMPARE(KsGrid(false, dx, dy, false).align(size), expected);
}

// Rectangles are moved but keep their size. Unlike sizes, they are snapped just when the grid is
// active, while keeping them inside the bounds applies either way.
void tst_ksgrid::alignRect_data()
{
    QTest::addColumn<KsGrid>("grid");
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QRect>("expected");

    const KsGrid active;
    const KsGrid inactive(false, 40, 40, false);
    const QRect page(0, 0, 400, 400);
    // 390 snaps to 400 and is held at 400 - 100 = 300. QRect::right() of the page is 399, so
    // taking that as the limit would give 299 and leave a gap of one.
    QTest::newRow("may end flush with the right edge")
        << active << page << QRect(390, 10, 100, 50) << QRect(300, 0, 100, 50);
    QTest::newRow("snapped inside") << active << page << QRect(95, 61, 100, 50)
                                    << QRect(80, 80, 100, 50);
    QTest::newRow("inactive: only kept inside") << inactive << page << QRect(390, 10, 100, 50)
                                                << QRect(300, 10, 100, 50);
    QTest::newRow("may end flush with the bottom edge")
        << inactive << page << QRect(10, 399, 50, 100) << QRect(10, 300, 50, 100);
    QTest::newRow("exactly as large as bounds") << inactive << page << QRect(13, 7, 400, 400)
                                                << page;
    // The limit is 400 - 500 = -100, so the lower bound wins. The rectangle starts at the left and
    // top edges and sticks out at the far ones.
    QTest::newRow("larger than bounds goes to left and top")
        << active << page << QRect(100, 100, 500, 500) << QRect(0, 0, 500, 500);
    QTest::newRow("bounds not at origin: lower clamp")
        << active << QRect(100, 100, 200, 200) << QRect(0, 0, 50, 50) << QRect(100, 100, 50, 50);
    // 280 is a grid line already, but a width of 50 must end at 300, which puts the rectangle at
    // 250, off the grid.
    QTest::newRow("bounds not at origin: flush with far edges")
        << active << QRect(100, 100, 200, 200) << QRect(280, 280, 50, 50)
        << QRect(250, 250, 50, 50);
    QTest::newRow("zero dx leaves left unsnapped")
        << KsGrid(true, 0, 40, false) << page << QRect(95, 61, 100, 50) << QRect(95, 80, 100, 50);
    QTest::newRow("negative dy leaves top unsnapped")
        << KsGrid(true, 40, -40, false) << page << QRect(95, 61, 100, 50) << QRect(80, 61, 100, 50);

    // Spans the whole int range, so its width of 4294967296 does not fit the int that
    // QRect::width() returns. Limits have to be worked out from the edges in a wider type.
    const QRect everything(QPoint(c_intMin, c_intMin), QPoint(c_intMax, c_intMax));
    // The left edge 2147483638 would snap to 2147483640 and push the right edge beyond int. The
    // limit brings it back to where it was.
    QTest::newRow("flush with the int max edge")
        << active << everything << QRect(QPoint(c_intMax - 9, 0), QPoint(c_intMax, 9))
        << QRect(QPoint(c_intMax - 9, 0), QPoint(c_intMax, 9));
    QTest::newRow("rect spanning the int range") << inactive << everything << everything
                                                 << everything;
}

void tst_ksgrid::alignRect()
{
    QFETCH(KsGrid, grid);
    QFETCH(QRect, bounds);
    QFETCH(QRect, rect);
    QFETCH(QRect, expected);
    const QRect result = grid.align(bounds, rect);
    // The edges are compared one by one, so a failure names the edge that is off, and no width is
    // computed for the huge rows.
    QCOMPARE(result.left(), expected.left());
    QCOMPARE(result.top(), expected.top());
    QCOMPARE(result.right(), expected.right());
    QCOMPARE(result.bottom(), expected.bottom());
}

// The expected points lie on the straight line through p, apart from rounding to whole numbers,
// and need to meet the grid along one axis only.
void tst_ksgrid::snapAlongLine_data()
{
    QTest::addColumn<KsGrid>("grid");
    QTest::addColumn<QPoint>("p");
    QTest::addColumn<double>("r");
    QTest::addColumn<QPoint>("a");
    QTest::addColumn<QPoint>("b");
    QTest::addColumn<QPoint>("expected");

    const KsGrid grid;
    const KsGrid inactive(false, 40, 40, false);
    // 90 is as far from the grid line at 80 as from the end of the range at 100, and the result is
    // 100. In the next row 85 is nearer to 80.
    QTest::newRow("tie goes to the second end")
        << grid << QPoint(100, 100) << 1.0 << QPoint(0, 0) << QPoint(90, 90) << QPoint(100, 100);
    QTest::newRow("nearer first end") << grid << QPoint(100, 100) << 1.0 << QPoint(0, 0)
                                      << QPoint(85, 85) << QPoint(80, 80);
    // Snapping along a line works with an inactive grid too, and gives the same point as the row
    // before.
    QTest::newRow("active flag ignored") << inactive << QPoint(100, 100) << 1.0 << QPoint(0, 0)
                                         << QPoint(85, 85) << QPoint(80, 80);
    // Going back from (200, 100) at two across for one down, x = 120 is met at y = 100 - 80 / 2 =
    // 60. The point counts as snapped although 60 is no multiple of 40.
    QTest::newRow("slope one half") << grid << QPoint(200, 100) << 2.0 << QPoint(0, 0)
                                    << QPoint(130, 60) << QPoint(120, 60);
    QTest::newRow("follow point beyond p stays in range")
        << grid << QPoint(100, 100) << 1.0 << QPoint(0, 0) << QPoint(300, 300) << QPoint(100, 100);
    // At x = 40 the height is 30 - 50 / 3 = 13.33, which is rounded to 13.
    QTest::newRow("chosen point is rounded") << grid << QPoint(90, 30) << 3.0 << QPoint(0, 0)
                                             << QPoint(50, 17) << QPoint(40, 13);
    QTest::newRow("p above and left of a") << grid << QPoint(0, 0) << 1.0 << QPoint(100, 100)
                                           << QPoint(15, 15) << QPoint(0, 0);
    // With a ratio of zero x stays at 50, which is off the grid, and just y is snapped: 70 goes to
    // 80.
    QTest::newRow("ratio zero: vertical line") << grid << QPoint(50, 100) << 0.0 << QPoint(0, 0)
                                               << QPoint(50, 70) << QPoint(50, 80);
    QTest::newRow("ratio NaN: p unchanged") << grid << QPoint(57, 93) << c_nan << QPoint(0, 0)
                                            << QPoint(50, 70) << QPoint(57, 93);
    // One unusable spacing is enough to return the point unchanged, even if the other axis could
    // still be snapped.
    QTest::newRow("zero dx: p unchanged") << KsGrid(true, 0, 40, false) << QPoint(100, 100) << 1.0
                                          << QPoint(0, 0) << QPoint(85, 85) << QPoint(100, 100);
    QTest::newRow("negative dy: p unchanged") << KsGrid(true, 40, -1, false) << QPoint(100, 100)
                                              << 1.0 << QPoint(0, 0) << QPoint(85, 85)
                                              << QPoint(100, 100);
    // The distance between the two corners does not fit an int, so differences have to be taken in
    // a wider type for this row to end at the origin.
    QTest::newRow("whole int range") << grid << QPoint(c_intMax, c_intMax) << 1.0
                                     << QPoint(c_intMin, c_intMin) << QPoint(0, 0) << QPoint(0, 0);
}

void tst_ksgrid::snapAlongLine()
{
    QFETCH(KsGrid, grid);
    QFETCH(QPoint, p);
    QFETCH(double, r);
    QFETCH(QPoint, a);
    QFETCH(QPoint, b);
    QFETCH(QPoint, expected);
    QCOMPARE(grid.snap(p, r, a, b), expected);
}

// The class with Q_OBJECT is defined in a source file and not in a header, so its moc output has
// to be included at the end.
RV_TEST_MAIN(tst_ksgrid)
#include "tst_ksgrid.moc"
