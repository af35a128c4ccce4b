/*
 * Checks which screen resolution is in force for each type and how it converts between document
 * units and pixels. The type picks between a fixed 72 by 72, the primary screen's resolution and a
 * user resolution that is remembered even while another type is active. The conversion factor per
 * axis is that resolution divided by the one in KsDocument, which the whole process shares and
 * which init and cleanup therefore save and restore around every row.
 */
#include "testsupport.h"

#include <KsDocument.h>
#include <KsScreenDpi.h>

#include <QScreen>

#include <cmath>
#include <limits>

// Needed for the type to travel through the data columns as a QVariant.
Q_DECLARE_METATYPE(KsScreenDpi::Type)

namespace {
// What a paint device on the primary screen reports: whole dots per inch.
QSizeF desktopDpi()
{
    // Each axis is rounded by itself, so a logical resolution of 124.8 counts as 125. A
    // QGuiApplication must exist by now, or there is no primary screen.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return QSizeF(qRound(screen->logicalDotsPerInchX()), qRound(screen->logicalDotsPerInchY()));
}
} // namespace

class tst_ksscreendpi : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void defaults();
    void systemIsWholeDots();
    void effectiveResolution_data();
    void effectiveResolution();
    void userResolutionFollowsOnlyWhileUser_data();
    void userResolutionFollowsOnlyWhileUser();
    void switchingTypeKeepsUserResolution();
    void copyIsIndependent();

    void factors_data();
    void factors();
    void factorsFollowDocumentResolution();
    void unit2PixelRect_data();
    void unit2PixelRect();
    void pixel2UnitInvertsUnit2Pixel();
    void zeroResolutionGivesIeeeResults();

private:
    double m_documentDpi = 0.0;
};

void tst_ksscreendpi::init()
{
    m_documentDpi = KsDocument::getDocumentDpi();
}

void tst_ksscreendpi::cleanup()
{
    KsDocument::setDocumentDpi(m_documentDpi);
}

void tst_ksscreendpi::defaults()
{
    const KsScreenDpi dpi;
    QCOMPARE(dpi.getType(), KsScreenDpi::System);
    QCOMPARE(dpi.getUserDpi(), QSizeF(72, 72));
    QCOMPARE(dpi.getDpi(), desktopDpi());
}

// Run once more with QT_SCREEN_SCALE_FACTORS (see CMakeLists.txt) for a
// fractional logical resolution.
void tst_ksscreendpi::systemIsWholeDots()
{
    // Compares with the raw value as well, so that the test does not rest on the helper alone. On
    // a screen with a whole resolution the rounded and raw values are equal and would prove
    // nothing, hence the skip.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal rawX = screen->logicalDotsPerInchX();
    const KsScreenDpi dpi(KsScreenDpi::System);
    QCOMPARE(dpi.getDpi(), desktopDpi());
    if (rawX == std::floor(rawX))
        QSKIP("The screen's logical resolution is whole; nothing to round");
    QVERIFY(dpi.getDpiWidth() != rawX);
}

void tst_ksscreendpi::effectiveResolution_data()
{
    QTest::addColumn<KsScreenDpi::Type>("type");
    QTest::addColumn<QSizeF>("expected");
    const QSizeF standard(72, 72);
    // The user resolution is 120 by 100 in every row.
    QTest::newRow("standard") << KsScreenDpi::Standard << standard;
    QTest::newRow("system") << KsScreenDpi::System << desktopDpi();
    QTest::newRow("user") << KsScreenDpi::User << QSizeF(120, 100);
    // A number outside the enum acts as Standard, yet getType still returns the number itself.
    QTest::newRow("unknown 7 as standard") << KsScreenDpi::Type(7) << standard;
    QTest::newRow("negative as standard") << KsScreenDpi::Type(-1) << standard;
    QTest::newRow("int max as standard") << KsScreenDpi::Type(std::numeric_limits<int>::max())
                                         << standard;
}

void tst_ksscreendpi::effectiveResolution()
{
    QFETCH(KsScreenDpi::Type, type);
    QFETCH(QSizeF, expected);
    KsScreenDpi dpi(KsScreenDpi::Standard);
    // Set while the type is still Standard: the user resolution must be stored now and come into
    // force only when the type changes to User.
    dpi.setUserDpi(QSizeF(120, 100));
    dpi.setType(type);
    QCOMPARE(int(dpi.getType()), int(type));
    QCOMPARE(dpi.getDpi(), expected);
    QCOMPARE(dpi.getDpiWidth(), expected.width());
    QCOMPARE(dpi.getDpiHeight(), expected.height());
    QCOMPARE(dpi.getUserDpi(), QSizeF(120, 100));

    // Constructing with the type gives the same, from user resolution 72 by 72.
    const KsScreenDpi constructed(type);
    QCOMPARE(int(constructed.getType()), int(type));
    QCOMPARE(constructed.getUserDpi(), QSizeF(72, 72));
    // A new object has not been given 120 by 100 yet, so for User the effective resolution is the
    // initial 72 by 72 and not the row's expected value.
    if (type != KsScreenDpi::User)
        QCOMPARE(constructed.getDpi(), expected);
    else
        QCOMPARE(constructed.getDpi(), QSizeF(72, 72));
}

void tst_ksscreendpi::userResolutionFollowsOnlyWhileUser_data()
{
    QTest::addColumn<KsScreenDpi::Type>("type");
    QTest::addColumn<bool>("follows");
    QTest::newRow("user") << KsScreenDpi::User << true;
    QTest::newRow("standard") << KsScreenDpi::Standard << false;
    QTest::newRow("system") << KsScreenDpi::System << false;
    QTest::newRow("unknown 7") << KsScreenDpi::Type(7) << false;
}

// Every setter must change the stored user resolution, but the effective one follows only while
// the type is User.
void tst_ksscreendpi::userResolutionFollowsOnlyWhileUser()
{
    QFETCH(KsScreenDpi::Type, type);
    QFETCH(bool, follows);
    KsScreenDpi dpi(type);
    // For the other types this value has to hold through all three setters below.
    const QSizeF before = dpi.getDpi();

    dpi.setUserDpiWidth(100);
    // Setting the width leaves the height at its initial 72.
    QCOMPARE(dpi.getUserDpi(), QSizeF(100, 72));
    QCOMPARE(dpi.getDpi(), follows ? QSizeF(100, 72) : before);

    dpi.setUserDpiHeight(50);
    QCOMPARE(dpi.getUserDpi(), QSizeF(100, 50));
    QCOMPARE(dpi.getDpi(), follows ? QSizeF(100, 50) : before);

    dpi.setUserDpi(QSizeF(130, 140));
    QCOMPARE(dpi.getUserDpi(), QSizeF(130, 140));
    QCOMPARE(dpi.getDpi(), follows ? QSizeF(130, 140) : before);
}

// Going to User and back shows that the type selects a resolution without overwriting the stored
// one.
void tst_ksscreendpi::switchingTypeKeepsUserResolution()
{
    KsScreenDpi dpi(KsScreenDpi::Standard);
    dpi.setUserDpi(QSizeF(120, 120));
    QCOMPARE(dpi.getDpi(), QSizeF(72, 72));
    dpi.setType(KsScreenDpi::User);
    QCOMPARE(dpi.getDpi(), QSizeF(120, 120));
    dpi.setType(KsScreenDpi::Standard);
    QCOMPARE(dpi.getDpi(), QSizeF(72, 72));
    QCOMPARE(dpi.getUserDpi(), QSizeF(120, 120));
}

void tst_ksscreendpi::copyIsIndependent()
{
    KsScreenDpi original(KsScreenDpi::User);
    original.setUserDpi(QSizeF(110, 90));
    KsScreenDpi copy(original);
    QCOMPARE(copy.getType(), KsScreenDpi::User);
    QCOMPARE(copy.getDpi(), QSizeF(110, 90));
    copy.setUserDpi(QSizeF(50, 50));
    QCOMPARE(original.getDpi(), QSizeF(110, 90));

    // Starts with another type, so the 110 by 90 can appear only if the assignment carries the
    // type along with the resolution.
    KsScreenDpi assigned(KsScreenDpi::Standard);
    assigned = original;
    QCOMPARE(assigned.getDpi(), QSizeF(110, 90));
    QCOMPARE(assigned.getUserDpi(), QSizeF(110, 90));
}

// Each factor is the screen resolution divided by the document's, per axis: 96 / 100 = 0.96. With
// unequal axes, 120 / 72 and 60 / 72 show a swap of width and height.
void tst_ksscreendpi::factors_data()
{
    QTest::addColumn<QSizeF>("screen");
    QTest::addColumn<double>("document");
    QTest::addColumn<double>("fW");
    QTest::addColumn<double>("fH");
    QTest::newRow("96 on 100") << QSizeF(96, 96) << 100.0 << 0.96 << 0.96;
    QTest::newRow("points") << QSizeF(72, 72) << 72.0 << 1.0 << 1.0;
    QTest::newRow("axes differ") << QSizeF(120, 60) << 72.0 << 120.0 / 72.0 << 60.0 / 72.0;
    // A document resolution of 25.4 units per inch makes one unit a millimetre.
    QTest::newRow("millimetres") << QSizeF(96, 96) << 25.4 << 96.0 / 25.4 << 96.0 / 25.4;
}

void tst_ksscreendpi::factors()
{
    QFETCH(QSizeF, screen);
    QFETCH(double, document);
    QFETCH(double, fW);
    QFETCH(double, fH);
    QVERIFY(KsDocument::setDocumentDpi(document));
    KsScreenDpi dpi(KsScreenDpi::User);
    dpi.setUserDpi(screen);
    QCOMPARE(dpi.unit2PixelW(), fW);
    QCOMPARE(dpi.unit2PixelH(), fH);
    // With the factor 0.96, the point (10, -20) becomes (9.6, -19.2). The way back divides by the
    // same factor.
    QCOMPARE(dpi.unit2Pixel(QPoint(10, -20)), QPointF(10 * fW, -20 * fH));
    QCOMPARE(dpi.unit2Pixel(QSize(30, 40)), QSizeF(30 * fW, 40 * fH));
    QCOMPARE(dpi.pixel2Unit(QPointF(10, -20)), QPointF(10 / fW, -20 / fH));
    QCOMPARE(dpi.pixel2Unit(QSizeF(30, 40)), QSizeF(30 / fW, 40 / fH));
    // Position and size are both divided, each by the factor of its own axis.
    QCOMPARE(dpi.pixel2Unit(QRectF(1, 2, 3, 4)), QRectF(1 / fW, 2 / fH, 3 / fW, 4 / fH));
}

void tst_ksscreendpi::factorsFollowDocumentResolution()
{
    const KsScreenDpi dpi(KsScreenDpi::Standard);
    QVERIFY(KsDocument::setDocumentDpi(72));
    QCOMPARE(dpi.unit2Pixel(QPoint(10, 10)), QPointF(10, 10));
    // The same constant object now gives 72 / 36 = 2, so the factor is worked out at each call and
    // never kept.
    QVERIFY(KsDocument::setDocumentDpi(36));
    QCOMPARE(dpi.unit2PixelW(), 2.0);
    QCOMPARE(dpi.unit2Pixel(QPoint(10, 10)), QPointF(20, 20));
    QCOMPARE(dpi.pixel2Unit(QPointF(20, 20)), QPointF(10, 10));
}

void tst_ksscreendpi::unit2PixelRect_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QRectF>("expected");
    // Screen 96 dpi on a document resolution of 100: factor 0.96.
    QTest::newRow("origin") << QRect(0, 0, 100, 50) << QRectF(0, 0, 96, 48);
    QTest::newRow("offset") << QRect(50, -25, 100, 50) << QRectF(48, -24, 96, 48);
    // The right edge of a QRect belongs to it, so its width is right - left + 1: 9 - 10 + 1 = 0.
    // The height is 19 - 10 + 1 = 10, which gives 9.6.
    QTest::newRow("right left of left: zero width")
        << QRect(QPoint(10, 10), QPoint(9, 19)) << QRectF(9.6, 9.6, 0, 9.6);
    // 5 - 10 + 1 = -4. The negative size is scaled as it is; the rectangle is not turned round
    // first.
    QTest::newRow("not normalised: negative width")
        << QRect(QPoint(10, 10), QPoint(5, 5)) << QRectF(9.6, 9.6, -4 * 0.96, -4 * 0.96);
    // The width here is 2^32, which does not fit in an int. The subtraction must therefore be done
    // in a wider type, not by QRect's own width().
    const int lo = std::numeric_limits<int>::min();
    const int hi = std::numeric_limits<int>::max();
    QTest::newRow("whole int range") << QRect(QPoint(lo, lo), QPoint(hi, hi))
                                     << QRectF(lo * 0.96, lo * 0.96, 4294967296.0 * 0.96,
                                               4294967296.0 * 0.96);
}

void tst_ksscreendpi::unit2PixelRect()
{
    QFETCH(QRect, rect);
    QFETCH(QRectF, expected);
    QVERIFY(KsDocument::setDocumentDpi(100));
    KsScreenDpi dpi(KsScreenDpi::User);
    dpi.setUserDpi(QSizeF(96, 96));
    const QRectF result = dpi.unit2Pixel(rect);
    // Compared part by part, so that a failure tells which one is wrong.
    QCOMPARE(result.x(), expected.x());
    QCOMPARE(result.y(), expected.y());
    QCOMPARE(result.width(), expected.width());
    QCOMPARE(result.height(), expected.height());
}

void tst_ksscreendpi::pixel2UnitInvertsUnit2Pixel()
{
    QVERIFY(KsDocument::setDocumentDpi(100));
    KsScreenDpi dpi(KsScreenDpi::User);
    dpi.setUserDpi(QSizeF(96, 96));
    // 100 by 50 units become 96 by 48 pixels and must come back as 100 by 50.
    const QRectF back = dpi.pixel2Unit(dpi.unit2Pixel(QRect(0, 0, 100, 50)));
    QCOMPARE(back, QRectF(0, 0, 100, 50));
}

// Zero is neither refused nor replaced: the division goes through and gives infinities or NaN,
// which callers have to expect.
void tst_ksscreendpi::zeroResolutionGivesIeeeResults()
{
    KsScreenDpi dpi(KsScreenDpi::User);
    // The height is a negative zero, and its sign has to last through the factor: 5 / 0.0 is plus
    // infinity, but 5 / -0.0 is minus infinity.
    dpi.setUserDpi(QSizeF(0, -0.0));
    const QPointF p = dpi.pixel2Unit(QPointF(5, 5));
    QVERIFY(std::isinf(p.x()) && p.x() > 0);
    QVERIFY(std::isinf(p.y()) && p.y() < 0);
    // 0 / 0.0 is NaN, and -3 / -0.0 is plus infinity because the two signs cancel.
    const QSizeF s = dpi.pixel2Unit(QSizeF(0, -3));
    QVERIFY(std::isnan(s.width()));
    QVERIFY(std::isinf(s.height()) && s.height() > 0);
    // 7 * -0.0 is -0.0, which compares equal to 0.
    QCOMPARE(dpi.unit2Pixel(QPoint(7, 7)), QPointF(0, 0));
}

RV_TEST_MAIN(tst_ksscreendpi)
#include "tst_ksscreendpi.moc"
