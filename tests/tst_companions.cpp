/*
 * Checks small value classes and helpers of the library through their public calls: languages, the
 * version, document defaults, a layered configuration file, system folders and two geometry
 * routines. Qt Test runs a slot once for each row of its namesake ending in "_data", and the slot
 * fetches the row's columns by name. KsDocument's values and CvZevConfig's file paths are shared
 * by the whole process, so tests that replace the version, the resolution or the paths put them
 * back at their end. The macro on the last line supplies main() and keeps everything inside a
 * temporary home.
 */
#include "testsupport.h"

#include <CvGeometry.h>
#include <CvLanguage.h>
#include <CvSystem.h>
#include <CvVersion.h>
#include <CvZevConfig.h>
#include <KsDocument.h>

#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

// Qt Test finds the tests through the meta-object and runs the private slots in the order they are
// declared. A helper belongs in the plain private section below, where it is not taken for a test.
class tst_companions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void language_data();
    void language();
    void unknownLanguage_data();
    void unknownLanguage();
    void version();
    void documentDpi_data();
    void documentDpi();
    void documentDefaultsReadBack();
    void zevConfig_data();
    void zevConfig();
    void zevConfigPaths();
    void systemFolders();
    void clipLine_data();
    void clipLine();
    void nearestPoint_data();
    void nearestPoint();

private:
    void writeFile(const QString& path, const QByteArray& content);
};

// The types are written as plain numbers, not enumerators, so reordering the language enum fails
// here.
void tst_companions::language_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("locale");
    QTest::newRow("english") << 0 << "en_US";
    QTest::newRow("german") << 1 << "de_DE";
    QTest::newRow("french") << 2 << "fr_FR";
    QTest::newRow("italian") << 3 << "it_IT";
    QTest::newRow("spanish") << 4 << "es_ES";
    QTest::newRow("dutch") << 5 << "nl_NL";
    QTest::newRow("portuguese") << 6 << "pt_PT";
    QTest::newRow("swedish") << 7 << "sv_SE";
    QTest::newRow("japanese") << 8 << "ja_JP";
}

void tst_companions::language()
{
    QFETCH(int, type);
    QFETCH(QString, locale);
    // The braces matter: with parentheses this line would declare a function taking a parameter
    // named type.
    const CvLanguage language{CvLanguage::Type(type)};
    QCOMPARE(int(language.getType()), type);
    QCOMPARE(language.getLocale(), locale);
    // The locale text rebuilds an equal language.
    QCOMPARE(CvLanguage(language.getLocale()), language);
    QVERIFY(!language.getName().isEmpty());
}

// A locale has to match a table entry exactly. Neither another case ("EN_us") nor the language
// part alone ("de") selects one.
void tst_companions::unknownLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("empty") << QString();
    QTest::newRow("unknown") << "xx_XX";
    QTest::newRow("case differs") << "EN_us";
    QTest::newRow("language only") << "de";
}

void tst_companions::unknownLanguage()
{
    QFETCH(QString, locale);
    // An unknown locale gives no error. It yields the default language, which the next line pins
    // to English.
    QCOMPARE(CvLanguage(locale), CvLanguage());
    QCOMPARE(CvLanguage().getType(), CvLanguage::English);
    // Stored type numbers outside the table fall back to the default as well.
    QCOMPARE(CvLanguage(CvLanguage::Type(9)), CvLanguage());
    // The lowest int covers the negative side; a range check with only an upper bound would let it
    // through.
    QCOMPARE(CvLanguage(CvLanguage::Type(std::numeric_limits<int>::min())), CvLanguage());
}

// Changes a copy first, then installs it, so the comparison with the untouched version shows that
// the setter stores the whole value and not just one field.
void tst_companions::version()
{
    CvVersion v = KsDocument::getCurrentVersion();
    // Ties the test to the library's own major version; raising that number means changing this
    // line too.
    QCOMPARE(v.getMajor(), 4);
    v.setMajor(7);
    v.setPackage(QStringLiteral("9.1"));
    v.setBuildNr(12);
    v.setDate(QDate(2020, 2, 29));
    v.setCodeName(QStringLiteral("Name"));
    const CvVersion before = KsDocument::getCurrentVersion();
    KsDocument::setCurrentVersion(v);
    const CvVersion after = KsDocument::getCurrentVersion();
    QCOMPARE(after, v);
    QCOMPARE(after.getPackage(), QStringLiteral("9.1"));
    QCOMPARE(after.getBuildNr(), 12);
    QCOMPARE(after.getDate(), QDate(2020, 2, 29));
    QCOMPARE(after.getCodeName(), QStringLiteral("Name"));
    // Only the major number was set above. The 3 and the 0 came along with the version read at the
    // start, and neither the package "9.1" nor the build number 12 enters this text.
    QCOMPARE(after.getVersionToString(), QStringLiteral("7.3.0"));
    QVERIFY(after != before);
    KsDocument::setCurrentVersion(before);
}

// A resolution is accepted when it is finite and above zero. The row with 1e-3 shows that even
// 0.001 is not too small.
void tst_companions::documentDpi_data()
{
    QTest::addColumn<double>("dpi");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("positive") << 100.0 << true;
    QTest::newRow("small") << 1e-3 << true;
    QTest::newRow("zero") << 0.0 << false;
    QTest::newRow("negative") << -72.0 << false;
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << false;
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << false;
}

void tst_companions::documentDpi()
{
    QFETCH(double, dpi);
    QFETCH(bool, accepted);
    const double before = KsDocument::getDocumentDpi();
    QVERIFY(before > 0.0);
    QCOMPARE(KsDocument::setDocumentDpi(dpi), accepted);
    // A refused value must leave the old resolution in force, so for the nan row the comparison is
    // with the earlier value and never with nan itself.
    QCOMPARE(KsDocument::getDocumentDpi(), accepted ? dpi : before);
    // Restores the shared resolution and checks that the value read at the start is itself
    // acceptable to the setter.
    QVERIFY(KsDocument::setDocumentDpi(before));
}

// Sets everything before reading anything back, so a setter that overwrote another one's value
// would be noticed.
void tst_companions::documentDefaultsReadBack()
{
    KsUnit unit(KsUnit::Inch);
    KsDoubleFormat number;
    // The five characters are set in one call because the decimal comma is the default separator:
    // setting it alone would clash with that separator and be refused.
    QVERIFY(number.setAll(QLatin1Char(','), QLatin1Char('E'), QLatin1Char('-'), QLatin1Char('+'),
                          QLatin1Char('.')));
    KsDateFormat date(KsDateFormat::DaySlash);
    KsTimeFormat time(KsTimeFormat::HourMinuteSecond);
    QFont font(QStringLiteral("Serif"), 17);

    KsDocument::setUnit(unit);
    KsDocument::setDoubleFormat(number);
    KsDocument::setDateFormat(date);
    KsDocument::setTimeFormat(time);
    KsDocument::setSpellLanguage(CvLanguage(CvLanguage::French));
    KsDocument::setSpellCheckOn(false);
    KsDocument::setDefaultFont(font);

    QCOMPARE(KsDocument::getUnit(), unit);
    QCOMPARE(KsDocument::getDoubleFormat(), number);
    QCOMPARE(KsDocument::getDateFormat(), date);
    QCOMPARE(KsDocument::getTimeFormat(), time);
    QCOMPARE(KsDocument::getSpellLanguage(), CvLanguage(CvLanguage::French));
    QCOMPARE(KsDocument::isSpellCheckOn(), false);
    QCOMPARE(KsDocument::getDefaultFont(), font);
}

// A failed open returns from this helper only; the failure is recorded, but the calling test runs
// on. The file is flushed and closed when f goes out of scope, so its content is on disk before
// the configuration is read.
void tst_companions::writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(content);
}

// The one table of configuration files; KsZevSettings only forwards to CvZevConfig.
void tst_companions::zevConfig_data()
{
    // A null text leaves that file missing.
    QTest::addColumn<QByteArray>("global");
    QTest::addColumn<QByteArray>("local");
    QTest::addColumn<int>("minPort");
    QTest::addColumn<int>("maxPort");
    QTest::addColumn<int>("timeOut");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("zevFile");

    // A default-constructed QByteArray is null, while QByteArray("") is empty but not null. That
    // difference separates the "no files" row from the "empty files" row.
    const QByteArray none;
    // Copied into ints because a row's value must have exactly the type its column was declared
    // with.
    const int dMin = CvZevConfig::DefaultMinPort;
    const int dMax = CvZevConfig::DefaultMaxPort;
    const int dTime = CvZevConfig::DefaultTimeOut;
    QTest::newRow("no files") << none << none << dMin << dMax << dTime << "127.0.0.1" << "zev";
    QTest::newRow("empty files") << QByteArray("") << QByteArray("") << dMin << dMax << dTime
                                 << "127.0.0.1" << "zev";
    QTest::newRow("global only, in [General]")
        << QByteArray("[General]\nmin_port=900\nmax_port=909\ntime_out=5\nhost_address=h.example\n"
                      "zev_file_name=/opt/zev/bin/zev\n")
        << none << 900 << 909 << 5 << "h.example" << "/opt/zev/bin/zev";
    // Keys standing before any section header count as if they stood in [General].
    QTest::newRow("global only, before any section")
        << QByteArray("min_port=1000\nmax_port=1100\ntime_out=500\nhost_address=10.0.0.7\n"
                      "zev_file_name=/opt/zev/bin/zev\n")
        << none << 1000 << 1100 << 500 << "10.0.0.7" << "/opt/zev/bin/zev";
    // The files are merged per key: 900 stays from the global file, 950 and the local host replace
    // 909 and the global host, and the time-out, given in neither, keeps its default. Blanks
    // around the key and value are dropped.
    QTest::newRow("local overrides key by key")
        << QByteArray("min_port=900\nmax_port=909\nhost_address=global.example\n")
        << QByteArray("max_port=950\nhost_address = local.example \n") << 900 << 950 << dTime
        << "local.example" << "zev";
    QTest::newRow("local in [General] overrides key by key")
        << QByteArray("min_port=1000\nmax_port=1100\nhost_address=10.0.0.7\n")
        << QByteArray("[General]\nmax_port=1050\ntime_out=250\n") << 1000 << 1050 << 250
        << "10.0.0.7" << "zev";
    // Nothing here is usable: an empty key, a port that is no number, one too large for an int,
    // and an unclosed section header. Each setting falls back to its default.
    QTest::newRow("garbage")
        << QByteArray("\x01\x02garbage\n=\nmin_port=abc\nmax_port=99999999999\n[General\n\xff\xfe")
        << none << dMin << dMax << dTime << "127.0.0.1" << "zev";
    // Kept as an array so that sizeof counts the bytes after the embedded NUL as well; one is
    // subtracted for the terminator the compiler adds.
    const char garbage[] = "\x01\xff\xfe\nmin_port=many\nmax_port\n=5\ntime_out=1e3\n\0zz\n"
                           "[[[\nmin_port=7\n";
    // Numbers must be plain decimal integers: "1e3", "0x10" and "12.5" are all turned down. The
    // min_port=7 after the "[[[" line must not be picked up either.
    QTest::newRow("garbage in both, with a NUL byte")
        << QByteArray(garbage, sizeof garbage - 1) << QByteArray("max_port=0x10\ntime_out=12.5\n")
        << dMin << dMax << dTime << "127.0.0.1" << "zev";
    QTest::newRow("other sections ignored")
        << QByteArray("[other]\nmin_port=1\n[General]\nmax_port=2000\n") << none << dMin << 2000
        << dTime << "127.0.0.1" << "zev";
    QTest::newRow("local with other sections only")
        << none << QByteArray("[Other]\nmin_port=5\n") << dMin << dMax << dTime << "127.0.0.1"
        << "zev";
    // The range is passed on as written, neither swapped nor replaced by the defaults.
    QTest::newRow("range reversed kept")
        << QByteArray("min_port=910\nmax_port=900\n") << none << 910 << 900 << dTime
        << "127.0.0.1" << "zev";
    QTest::newRow("quoted value") << QByteArray("host_address=\"10.0.0.1\"\n") << none << dMin
                                  << dMax << dTime << "10.0.0.1" << "zev";
}

void tst_companions::zevConfig()
{
    QFETCH(QByteArray, global);
    QFETCH(QByteArray, local);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString g = dir.filePath(QStringLiteral("global.ini"));
    const QString l = dir.filePath(QStringLiteral("local.ini"));
    // Tests for null and not for empty, since an empty text must still create its file.
    if (!global.isNull())
        writeFile(g, global);
    if (!local.isNull())
        writeFile(l, local);
    // The paths have to be set before reload(), which reads the files they name.
    CvZevConfig::setConfigFilePaths(g, l);

    CvZevConfig config;
    config.reload(false);
    QTEST(config.getMinPort(), "minPort");
    QTEST(config.getMaxPort(), "maxPort");
    QTEST(config.getTimeOut(), "timeOut");
    QTEST(config.getHostAddress(), "host");
    QTEST(config.getZevFileName(), "zevFile");
    // These flags tell whether a file exists, not whether it held anything useful; an empty or
    // garbled file still counts.
    QCOMPARE(config.hasGlobalConfigFile(), !global.isNull());
    QCOMPARE(config.hasLocalConfigFile(), !local.isNull());

    const CvZevConfig copy = config;
    QCOMPARE(copy, config);
    // Null paths bring back the default locations, so later users of CvZevConfig do not look into
    // the deleted folder.
    CvZevConfig::setConfigFilePaths(QString(), QString());
}

void tst_companions::zevConfigPaths()
{
    // The default files follow the XDG folders, which the test points into
    // its temporary home.
    CvZevConfig::setConfigFilePaths(QString(), QString());
    QVERIFY(CvZevConfig::localConfigFilePath().startsWith(RvTest::homeDir()));
    QVERIFY(CvZevConfig::globalConfigFilePath().startsWith(RvTest::homeDir()));
    QVERIFY(CvZevConfig::localConfigFilePath() != CvZevConfig::globalConfigFilePath());
    CvZevConfig config;
    config.reload(false);
    // With no configuration file in the temporary home, reloading must give the same as a fresh
    // object.
    QCOMPARE(config, CvZevConfig());
}

void tst_companions::systemFolders()
{
    QCOMPARE(CvSystem::i().getFileDir(),
             QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    QCOMPARE(CvSystem::i().getImageDir(),
             QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    // Compares addresses: each call has to return the one shared instance, not a copy.
    QCOMPARE(&CvSystem::i(), &CvSystem::i());
}

// The line runs through the point with slope k and is cut to the rectangle. When they do not meet,
// or the slope is nan, the expected result is a line of zero length at the given point.
void tst_companions::clipLine_data()
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<double>("k");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QLineF>("expected");

    const QRectF r(0, 0, 100, 50);
    QTest::newRow("horizontal") << QPointF(10, 20) << 0.0 << r << QLineF(0, 20, 100, 20);
    QTest::newRow("vertical") << QPointF(10, 20) << inf << r << QLineF(10, 0, 10, 50);
    QTest::newRow("minus infinity vertical") << QPointF(10, 20) << -inf << r << QLineF(10, 0, 10, 50);
    // On y = x the rectangle ends at y = 50, so the line leaves it at (50, 50), well before the
    // right edge at x = 100.
    QTest::newRow("diagonal through corner") << QPointF(0, 0) << 1.0 << r << QLineF(0, 0, 50, 50);
    QTest::newRow("falling") << QPointF(0, 50) << -1.0 << r << QLineF(0, 50, 50, 0);
    QTest::newRow("point outside, line crosses") << QPointF(-10, -10) << 1.0 << r
                                                 << QLineF(0, 0, 50, 50);
    QTest::newRow("misses") << QPointF(200, -1) << 0.0 << r << QLineF(200, -1, 200, -1);
    // The border belongs to the rectangle: a line along y = 0 is kept at full width, while y = -1
    // above misses.
    QTest::newRow("touches edge") << QPointF(200, 0) << 0.0 << r << QLineF(0, 0, 100, 0);
    QTest::newRow("vertical misses") << QPointF(-1, 10) << inf << r << QLineF(-1, 10, -1, 10);
    QTest::newRow("nan slope") << QPointF(10, 10) << nan << r << QLineF(10, 10, 10, 10);
    // Negative width and height describe the same area from the opposite corner, so the result
    // equals that of the "horizontal" row.
    QTest::newRow("denormalised rect") << QPointF(10, 20) << 0.0 << QRectF(100, 50, -100, -50)
                                       << QLineF(0, 20, 100, 20);
    QTest::newRow("empty rect holding point") << QPointF(5, 5) << 2.0 << QRectF(5, 5, 0, 0)
                                              << QLineF(5, 5, 5, 5);
}

void tst_companions::clipLine()
{
    QFETCH(QPointF, point);
    QFETCH(double, k);
    QFETCH(QRectF, rect);
    QFETCH(QLineF, expected);
    const QLineF line = CvGeometry().clipLine(point, k, rect);
    // The ends are compared one by one, so their order counts too: left to right, or from the
    // smaller y for a vertical line.
    QCOMPARE(line.p1(), expected.p1());
    QCOMPARE(line.p2(), expected.p2());
}

void tst_companions::nearestPoint_data()
{
    QTest::addColumn<QPointF>("q");
    QTest::addColumn<QLineF>("segment");
    QTest::addColumn<QPointF>("expected");
    const QLineF s(0, 0, 10, 0);
    // The point projects to 4 / 10 = 0.4 of the segment's length, which gives (4, 0). The next two
    // rows project to -0.5 and 1.5 and are held at the nearer end.
    QTest::newRow("inside") << QPointF(4, 3) << s << QPointF(4, 0);
    QTest::newRow("before start") << QPointF(-5, 3) << s << QPointF(0, 0);
    QTest::newRow("after end") << QPointF(15, -3) << s << QPointF(10, 0);
    QTest::newRow("on segment") << QPointF(7, 0) << s << QPointF(7, 0);
    // Both ends coincide, so the squared length a projection divides by is zero; the shared point
    // is the answer.
    QTest::newRow("degenerate") << QPointF(3, 3) << QLineF(2, 2, 2, 2) << QPointF(2, 2);
    // A nan coordinate must not reach the result; the start of the segment is returned.
    QTest::newRow("nan point") << QPointF(std::nan(""), 1) << s << QPointF(0, 0);
}

void tst_companions::nearestPoint()
{
    QFETCH(QPointF, q);
    QFETCH(QLineF, segment);
    QTEST(CvGeometry().nearestPointToPointSegment(q, segment), "expected");
}

// The class is declared in this source file, so the moc output has to be included after it.
RV_TEST_MAIN(tst_companions)
#include "tst_companions.moc"
