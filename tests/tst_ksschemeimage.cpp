/*
 * Checks the scheme number holder and the image settings, above all how an image's dpi and quality
 * become a pixel descriptor. The descriptor depends on the resolution held by KsDocument, which is
 * shared by the whole process, so the tests set it before asking for a descriptor. Scale is the
 * image dpi divided by the document dpi; sizes are multiplied by it and rounded, while the quality
 * is cut to a whole number.
 */
#include "testsupport.h"

#include <KsDocument.h>
#include <KsScheme.h>
#include <KsZevImage.h>
#include <_KSImageDescriptor.h>

#include <limits>

namespace {
constexpr int c_intMin = std::numeric_limits<int>::min();
constexpr int c_intMax = std::numeric_limits<int>::max();
} // namespace

class tst_ksschemeimage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void schemeKeepsAnyNumber_data();
    void schemeKeepsAnyNumber();
    void schemeCopyIsIndependent();

    void imageDefaults();
    void imageCopyIsIndependent();
    void descriptor_data();
    void descriptor();
    void descriptorFollowsDocumentResolution();

private:
    // The document resolution found before the current test, put back by cleanup.
    double m_documentDpi = 0.0;
};

// Runs before every data row. Without the save and restore, the row that sets 1 dpi would leak
// into whatever runs next.
void tst_ksschemeimage::init()
{
    m_documentDpi = KsDocument::getDocumentDpi();
}

void tst_ksschemeimage::cleanup()
{
    KsDocument::setDocumentDpi(m_documentDpi);
}

void tst_ksschemeimage::schemeKeepsAnyNumber_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("5") << 5;
    QTest::newRow("negative") << -3;
    QTest::newRow("int max") << c_intMax;
    QTest::newRow("int min") << c_intMin;
}

// The number is kept as given, by the setter and by the constructor alike, with no range check or
// clamping.
void tst_ksschemeimage::schemeKeepsAnyNumber()
{
    QFETCH(int, type);
    KsScheme scheme;
    QCOMPARE(int(scheme.getType()), 0);
    scheme.setType(KsScheme::Type(type));
    QCOMPARE(int(scheme.getType()), type);
    QCOMPARE(int(KsScheme(KsScheme::Type(type)).getType()), type);
}

void tst_ksschemeimage::schemeCopyIsIndependent()
{
    KsScheme original(KsScheme::Type(3));
    KsScheme copy(original);
    copy.setType(KsScheme::Type(4));
    QCOMPARE(int(original.getType()), 3);
    // Assigning in the other direction shows that the changed copy is carried over whole.
    original = copy;
    QCOMPARE(int(original.getType()), 4);
}

void tst_ksschemeimage::imageDefaults()
{
    const KsZevImage image;
    QCOMPARE(image.getDpi(), 150);
    QCOMPARE(image.getJpgQuality(), 85.0);
    const KsZevImage given(300, 42.5);
    QCOMPARE(given.getDpi(), 300);
    QCOMPARE(given.getJpgQuality(), 42.5);
}

void tst_ksschemeimage::imageCopyIsIndependent()
{
    KsZevImage original(200, 90.0);
    KsZevImage copy(original);
    copy.setDpi(72);
    copy.setJpgQuality(10.0);
    QCOMPARE(original.getDpi(), 200);
    QCOMPARE(original.getJpgQuality(), 90.0);
    original = copy;
    QCOMPARE(original.getDpi(), 72);
    QCOMPARE(original.getJpgQuality(), 10.0);
}

// The scale column is dpi divided by documentDpi, and the width and height columns are the size
// times that scale.
void tst_ksschemeimage::descriptor_data()
{
    QTest::addColumn<double>("documentDpi");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<double>("quality");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("jpgQuality");

    QTest::newRow("150 dpi on 100") << 100.0 << 150 << 85.0 << QSize(200, 100) << 1.5 << 300 << 150
                                    << 85;
    // 1 * 1.5 = 1.5 gives 2, and 3 * 1.5 = 4.5 gives 5.
    QTest::newRow("halves go up") << 100.0 << 150 << 85.0 << QSize(1, 3) << 1.5 << 2 << 5 << 85;
    // Halves go towards plus infinity, not away from zero: -1.5 gives -1 and -4.5 gives -4.
    QTest::newRow("halves go up below zero too")
        << 100.0 << 150 << 85.0 << QSize(-1, -3) << 1.5 << -1 << -4 << 85;
    // 1.49 gives 1 and 4.47 gives 4.
    QTest::newRow("below half goes down") << 100.0 << 149 << 85.0 << QSize(1, 3) << 1.49 << 1 << 4
                                          << 85;
    QTest::newRow("points") << 72.0 << 150 << 85.0 << QSize(72, 36) << 150.0 / 72 << 150 << 75
                            << 85;
    QTest::newRow("quality fraction dropped")
        << 100.0 << 150 << 99.9 << QSize(0, 0) << 1.5 << 0 << 0 << 99;
    QTest::newRow("quality 85.9") << 100.0 << 150 << 85.9 << QSize(0, 0) << 1.5 << 0 << 0 << 85;
    QTest::newRow("negative quality towards zero")
        << 100.0 << 150 << -0.5 << QSize(0, 0) << 1.5 << 0 << 0 << 0;
    // Tells truncation from rounding, which would give -2 here.
    QTest::newRow("quality -1.7") << 100.0 << 150 << -1.7 << QSize(0, 0) << 1.5 << 0 << 0 << -1;
    // Converting NaN straight to int is undefined in C++, so its result is fixed as 0.
    QTest::newRow("NaN quality gives 0") << 100.0 << 150 << std::numeric_limits<double>::quiet_NaN()
                                         << QSize(0, 0) << 1.5 << 0 << 0 << 0;
    QTest::newRow("huge quality clamped") << 100.0 << 150 << 1e20 << QSize(0, 0) << 1.5 << 0 << 0
                                          << c_intMax;
    QTest::newRow("minus infinite quality clamped")
        << 100.0 << 150 << -std::numeric_limits<double>::infinity() << QSize(0, 0) << 1.5 << 0 << 0
        << c_intMin;
    QTest::newRow("zero dpi") << 100.0 << 0 << 85.0 << QSize(200, 100) << 0.0 << 0 << 0 << 85;
    // The sign passes through the scale: 200 * -1.5 = -300. A negative dpi is neither refused nor
    // made positive.
    QTest::newRow("negative dpi") << 100.0 << -150 << 85.0 << QSize(200, 100) << -1.5 << -300
                                  << -150 << 85;
    // A factor of 1000 takes both int limits far out of range, so each side stops at its own limit
    // instead of wrapping.
    QTest::newRow("pixel counts beyond int clamped")
        << 1.0 << 1000 << 85.0 << QSize(c_intMax, c_intMin) << 1000.0 << c_intMax << c_intMin << 85;
}

void tst_ksschemeimage::descriptor()
{
    QFETCH(double, documentDpi);
    QFETCH(int, dpi);
    QFETCH(double, quality);
    QFETCH(QSize, size);
    QFETCH(double, scale);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, jpgQuality);
    // Has to come before the descriptor is made, since the scale is worked out from the resolution
    // in force at that moment. The check stops the row if the resolution is not accepted.
    QVERIFY(KsDocument::setDocumentDpi(documentDpi));
    const _KSImageDescriptor d = KsZevImage(dpi, quality).doImageDescriptor(size);
    // QCOMPARE compares doubles with a small relative tolerance, so a quotient such as 150 / 72
    // need not match to the last bit.
    QCOMPARE(d.scale, scale);
    QCOMPARE(d.width, width);
    QCOMPARE(d.height, height);
    QCOMPARE(d.dpi, dpi);
    QCOMPARE(d.jpgQuality, jpgQuality);
}

// One constant image gives 150 pixels at 100 dpi and 300 at 50 dpi, so the scale cannot have been
// stored when the image was built.
void tst_ksschemeimage::descriptorFollowsDocumentResolution()
{
    const KsZevImage image;
    QVERIFY(KsDocument::setDocumentDpi(100));
    QCOMPARE(image.doImageDescriptor(QSize(100, 100)).width, 150);
    QVERIFY(KsDocument::setDocumentDpi(50));
    const _KSImageDescriptor d = image.doImageDescriptor(QSize(100, 100));
    QCOMPARE(d.scale, 3.0);
    QCOMPARE(d.width, 300);
}

RV_TEST_MAIN(tst_ksschemeimage)
#include "tst_ksschemeimage.moc"
