/*
 * Checks the general settings group by writing it to a settings store, reading it back and
 * comparing plain values. It also covers a side effect: constructing a group or its record
 * overwrites parts of the document's current version. The store and that version outlive a single
 * test, so init() empties the one and notes the other, and cleanup() puts both in order again.
 * Table tests pair a _data slot with a slot of the same name, and Expected carries the wanted
 * values of a group to compareGroup(). The remaining tests cover keyword parsing, the rich texts
 * and the image file filter.
 */
#include "testsupport.h"

#include "KsVersionKeyword_p.h"

#include <CvVersion.h>
#include <KsDocument.h>
#include <KsGeneralSettings.h>
#include <KsSettingsManager.h>

#include <QImageReader>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>

namespace {
// Gives the resolution expected for the system type, with both axes rounded to whole numbers, so
// 95.6 counts as 96. It needs a running QGuiApplication with a primary screen, because the pointer
// is dereferenced directly.
QSizeF desktopDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return QSizeF(qRound(screen->logicalDotsPerInchX()), qRound(screen->logicalDotsPerInchY()));
}

// Opening that the three rich texts below share. It leaves body and html open, so the expected
// texts have to add the closing tags themselves.
const QString c_header = QStringLiteral(
    "<html><meta name=\"qrichtext\" content=\"1\" /><body style=\"font-size:10pt;\">");

// Writes raw values below the settings root, as another program version would.
void storeRaw(const QVariantMap& values)
{
    // This handle is gone when the function returns, so callers read the values through one they
    // open themselves.
    auto store = RvTest::openStore();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        store->setValue(it.key(), it.value());
}

// Wanted state of a group in plain values. It is filled by position, so a new or moved field must
// be followed in the lists of read_data(), roundTrip() and assignmentCopiesTheRecord().
struct Expected
{
    // An int rather than the enum, so that a number such as 5, which is read as an unknown type,
    // can be expected too.
    int type;
    // The resolution in effect, while userDpi is the one kept for the user type. They can differ:
    // type 0 with a stored 120 x 100 gives 72 x 72 here and 120 x 100 there.
    QSizeF dpi;
    QSizeF userDpi;
    bool active;
    bool visible;
    int dx;
    int dy;
    int imageDpi;
    double quality;
    int scheme;
};

// A failed QCOMPARE leaves just this helper, not the test that called it. The test is still
// reported as failed, but its later lines run.
void compareGroup(const KsGeneralSettings& g, const Expected& e)
{
    QCOMPARE(int(g.getScreenDpi().getType()), e.type);
    QCOMPARE(g.getScreenDpi().getDpi(), e.dpi);
    QCOMPARE(g.getScreenDpi().getUserDpi(), e.userDpi);
    QCOMPARE(g.getGrid().isActive(), e.active);
    QCOMPARE(g.getGrid().isVisible(), e.visible);
    QCOMPARE(g.getGrid().getDx(), e.dx);
    QCOMPARE(g.getGrid().getDy(), e.dy);
    QCOMPARE(g.getZevImage().getDpi(), e.imageDpi);
    QCOMPARE(g.getZevImage().getJpgQuality(), e.quality);
    QCOMPARE(int(g.getScheme().getType()), e.scheme);
}

// A group with every member away from its default.
KsGeneralSettings changedGroup()
{
    KsGeneralSettings g;
    // The user type is needed for the resolution set next to take effect. With another type,
    // getDpi() would not return 120 x 100.
    KsScreenDpi dpi(KsScreenDpi::User);
    dpi.setUserDpi(QSizeF(120, 100));
    g.setScreenDpi(dpi);
    // The arguments are active, dx, dy, visible. Unequal spacings and unequal flags make a swap of
    // two members show up.
    g.setGrid(KsGrid(false, 25, 30, true));
    g.setZevImage(KsZevImage(300, 42.5));
    g.setScheme(KsScheme(KsScheme::Type(7)));
    return g;
}

// A version that differs from the stamp in package, build number, date and code name, so that a
// stamp can be told from no stamp. The numbers 7.1.2 serve to show that a stamp leaves them alone.
CvVersion someOtherVersion()
{
    CvVersion v(7, 1, 2);
    v.setPackage(QStringLiteral("9.9"));
    v.setBuildNr(1);
    v.setDate(QDate(2001, 1, 1));
    v.setCodeName(QStringLiteral("Other"));
    return v;
}

// Compares the four fields that a stamp sets. Major, minor and patch are left out because they
// belong to whoever set the version.
void compareStamp(const CvVersion& v)
{
    QCOMPARE(v.getPackage(), QStringLiteral("4.3"));
    QCOMPARE(v.getBuildNr(), 7633);
    QCOMPARE(v.getDate(), QDate(2009, 4, 6));
    QCOMPARE(v.getCodeName(), QStringLiteral("Vantro"));
}
} // namespace

// Lets Expected be a test data column. The macro has to stand outside the unnamed namespace, at
// global scope.
Q_DECLARE_METATYPE(Expected)

class tst_ksgeneralsettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void read_data();
    void read();
    void writeCreatesTheNineKeys();
    void writeStoresEveryMember();
    void unknownResolutionTypeIsWrittenBack();
    void roundTrip();
    void readAndWriteKeepTheCallersGroup();

    void setGridActiveKeepsVisibility();
    void setScreenDpiTakesTheResolutionAsItIs();
    void assignmentCopiesTheRecord();

    void stampValues();
    void managerStampsOnCreation();
    void stampKeepsTheVersionNumbers();
    void copyingAGroupStampsAgain();
    void copyingARecordDoesNotStamp();
    void buildNumberFromKeyword_data();
    void buildNumberFromKeyword();
    void dateFromKeyword_data();
    void dateFromKeyword();
    void dateKeywordNotMatchingGivesToday();

    void programName();
    void licenseTitle();
    void copyrightNotice();
    void copyrightComplete();
    void disclaimer();

    void formatsFilter_data();
    void formatsFilter();
    void formatsFilterOfThisQt();

private:
    // The version in force before the test, kept because many tests replace it, be it directly or
    // just by constructing a group.
    CvVersion m_version;
};

// Qt Test calls this before each test function and again before each row of a table, so no row
// sees keys stored by another.
void tst_ksgeneralsettings::init()
{
    RvTest::clearStore();
    m_version = KsDocument::getCurrentVersion();
}

// Runs after a failed test as well, so a version left behind by an early return does not reach the
// next test.
void tst_ksgeneralsettings::cleanup()
{
    KsDocument::setCurrentVersion(m_version);
    RvTest::clearStore();
}

// The rows build on a shared e. Some reset it to the defaults and others change the previous row's
// values, so moving or inserting a row can change what the following ones expect.
void tst_ksgeneralsettings::read_data()
{
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<Expected>("expected");
    const QSizeF standard(72, 72);
    const QSizeF user(120, 100);
    // Type 1 is the system type, hence the desktop resolution beside a user resolution of 72 x 72.
    // The rest is grid on but hidden, spacing 40 x 40, image 150 dpi at quality 85, scheme 0.
    const Expected defaults{1, desktopDpi(), standard, true, false, 40, 40, 150, 85.0, 0};

    QTest::newRow("empty store keeps defaults") << QVariantMap() << defaults;

    // KsGrid::setVisible() switches snapping on, so a read that applied the visible flag last
    // through that setter would lose the stored "off".
    Expected e = defaults;
    e.active = false;
    e.visible = true;
    QTest::newRow("grid off but visible")
        << QVariantMap{{"general/grid/on", false}, {"general/grid/visible", true}} << e;

    e = defaults;
    e.type = 2;
    e.dpi = user;
    e.userDpi = user;
    QTest::newRow("user type takes the stored user resolution")
        << QVariantMap{{"general/state_dpi", 2}, {"general/user_dpi", user}} << e;

    e = defaults;
    e.type = 0;
    e.dpi = standard;
    e.userDpi = user;
    QTest::newRow("standard type keeps 72 but reads the user resolution")
        << QVariantMap{{"general/state_dpi", 0}, {"general/user_dpi", user}} << e;

    // userDpi is still 120 x 100 from the row before: the stored resolution is read, yet the
    // desktop one is in effect.
    e.type = 1;
    e.dpi = desktopDpi();
    QTest::newRow("system type asks the desktop")
        << QVariantMap{{"general/state_dpi", 1}, {"general/user_dpi", user}} << e;

    e = defaults;
    e.type = 0;
    e.dpi = standard;
    QTest::newRow("type text reads as standard")
        << QVariantMap{{"general/state_dpi", "abc"}} << e;

    // Continues from the text row, so 72 x 72 stays in effect while the number 5 itself is kept.
    e.type = 5;
    QTest::newRow("unknown type 5 is kept, as standard") << QVariantMap{{"general/state_dpi", 5}}
                                                         << e;

    e = defaults;
    e.type = 2;
    // A text does not convert to a size, and the resulting invalid QSizeF replaces the default of
    // 72 x 72 instead of being ignored.
    e.dpi = QSizeF();
    e.userDpi = QSizeF();
    QTest::newRow("user resolution text reads as the invalid size")
        << QVariantMap{{"general/state_dpi", 2}, {"general/user_dpi", "x"}} << e;

    e = defaults;
    // Reading does no range check. The grid itself copes with such values, since a spacing of 0 or
    // less turns snapping off for that axis.
    e.dx = 0;
    e.dy = -8;
    QTest::newRow("spacings read unchecked")
        << QVariantMap{{"general/grid/dx", 0}, {"general/grid/dy", -8}} << e;

    e = defaults;
    e.imageDpi = 300;
    e.quality = 42.5;
    e.scheme = 7;
    QTest::newRow("image parameters and scheme")
        << QVariantMap{{"general/zev_image/dpi", 300},
                       {"general/zev_image/jpg_quality", 42.5},
                       {"general/color_scheme", 7}}
        << e;

    // A key that is present but unreadable gives 0, not the default: the image resolution becomes
    // 0 here and not 150. Defaults survive just where the key is absent.
    e.imageDpi = 0;
    e.quality = 0.0;
    e.scheme = 0;
    QTest::newRow("texts read as 0")
        << QVariantMap{{"general/zev_image/dpi", "many"},
                       {"general/zev_image/jpg_quality", "good"},
                       {"general/color_scheme", "dark"}}
        << e;

    // These keys miss the group or one level of the path, as "general/dx" lacks "grid", so the
    // defaults must come through untouched.
    QTest::newRow("keys outside /general are not read")
        << QVariantMap{{"state_dpi", 2}, {"grid/dx", 3}, {"general/dx", 5}} << defaults;
}

void tst_ksgeneralsettings::read()
{
    QFETCH(QVariantMap, stored);
    QFETCH(Expected, expected);
    storeRaw(stored);
    // Constructed with its defaults before reading, which is what leaves a value in place for keys
    // that are not stored.
    KsGeneralSettings g;
    auto store = RvTest::openStore();
    g.read(*store);
    compareGroup(g, expected);
}

void tst_ksgeneralsettings::writeCreatesTheNineKeys()
{
    {
        // The inner block lets the writing handle go first, so the keys below are listed through a
        // newly opened one.
        auto store = RvTest::openStore();
        KsGeneralSettings().write(*store);
    }
    auto store = RvTest::openStore();
    QStringList keys = store->allKeys();
    // QSettings promises no order of keys, so the list is sorted. The expected list is written in
    // the same order, and a new key has to go in at its sorted place.
    keys.sort();
    const QStringList expected{"general/color_scheme",         "general/grid/dx",
                               "general/grid/dy",              "general/grid/on",
                               "general/grid/visible",         "general/state_dpi",
                               "general/user_dpi",             "general/zev_image/dpi",
                               "general/zev_image/jpg_quality"};
    QCOMPARE(keys, expected);
}

void tst_ksgeneralsettings::writeStoresEveryMember()
{
    // Uses the group without default values, because a member that was never written would
    // otherwise go unnoticed.
    const KsGeneralSettings g = changedGroup();
    {
        auto store = RvTest::openStore();
        g.write(*store);
        // Before the store is synced it hands back the variants as written.
        QCOMPARE(store->value("general/state_dpi").userType(), int(QMetaType::Int));
        // Checks the variant type and not just the value, since a size stored as text or as two
        // numbers would change the format that other readers meet.
        QCOMPARE(store->value("general/user_dpi").userType(), int(QMetaType::QSizeF));
        QCOMPARE(store->value("general/grid/on").userType(), int(QMetaType::Bool));
        QCOMPARE(store->value("general/grid/visible").userType(), int(QMetaType::Bool));
        QCOMPARE(store->value("general/grid/dx").userType(), int(QMetaType::Int));
        QCOMPARE(store->value("general/grid/dy").userType(), int(QMetaType::Int));
        QCOMPARE(store->value("general/zev_image/dpi").userType(), int(QMetaType::Int));
        QCOMPARE(store->value("general/zev_image/jpg_quality").userType(), int(QMetaType::Double));
        QCOMPARE(store->value("general/color_scheme").userType(), int(QMetaType::Int));
    }
    auto store = RvTest::openStore();
    // Read through conversions this time, because a settings backend may return numbers and flags
    // as text after reopening.
    QCOMPARE(store->value("general/state_dpi").toInt(), 2);
    QCOMPARE(store->value("general/user_dpi").toSizeF(), QSizeF(120, 100));
    QCOMPARE(store->value("general/grid/on").toBool(), false);
    QCOMPARE(store->value("general/grid/visible").toBool(), true);
    QCOMPARE(store->value("general/grid/dx").toInt(), 25);
    QCOMPARE(store->value("general/grid/dy").toInt(), 30);
    QCOMPARE(store->value("general/zev_image/dpi").toInt(), 300);
    QCOMPARE(store->value("general/zev_image/jpg_quality").toDouble(), 42.5);
    QCOMPARE(store->value("general/color_scheme").toInt(), 7);
}

void tst_ksgeneralsettings::unknownResolutionTypeIsWrittenBack()
{
    storeRaw({{"general/state_dpi", 5}});
    KsGeneralSettings g;
    {
        auto store = RvTest::openStore();
        g.read(*store);
    }
    // Emptying the store between reading and writing means that the 5 found at the end can come
    // just from the group's memory.
    RvTest::clearStore();
    {
        auto store = RvTest::openStore();
        g.write(*store);
    }
    QCOMPARE(RvTest::openStore()->value("general/state_dpi").toInt(), 5);
}

void tst_ksgeneralsettings::roundTrip()
{
    const KsGeneralSettings written = changedGroup();
    {
        auto store = RvTest::openStore();
        written.write(*store);
    }
    KsGeneralSettings read;
    auto store = RvTest::openStore();
    read.read(*store);
    compareGroup(read, {2, QSizeF(120, 100), QSizeF(120, 100), false, true, 25, 30, 300, 42.5, 7});

    // System is not stored as a resolution: it is asked for again on reading.
    const KsGeneralSettings system;
    // A default group has the system type, so this overwrites the stored user type 2 with 1.
    system.write(*store);
    KsGeneralSettings again;
    // Starts away from the system type. A default group would have it already and would pass even
    // if the stored type were not read.
    again.setScreenDpi(KsScreenDpi(KsScreenDpi::Standard));
    again.read(*store);
    QCOMPARE(again.getScreenDpi().getType(), KsScreenDpi::System);
    QCOMPARE(again.getScreenDpi().getDpi(), desktopDpi());
}

void tst_ksgeneralsettings::readAndWriteKeepTheCallersGroup()
{
    auto store = RvTest::openStore();
    // Taken from the handle as opened, as it may already be inside a group. The test asks that
    // beginGroup() and endGroup() balance, not that the group is empty.
    const QString group = store->group();
    KsGeneralSettings g;
    g.write(*store);
    QCOMPARE(store->group(), group);
    g.read(*store);
    QCOMPARE(store->group(), group);
}

// Snapping can be switched off without hiding the grid or resetting its spacings. The values 25
// and 30 differ from the default 40, so a newly made grid would be noticed.
void tst_ksgeneralsettings::setGridActiveKeepsVisibility()
{
    KsGeneralSettings g;
    g.setGrid(KsGrid(true, 25, 30, true));
    g.setGridActive(false);
    QVERIFY(!g.getGrid().isActive());
    QVERIFY(g.getGrid().isVisible());
    QCOMPARE(g.getGrid().getDx(), 25);
    QCOMPARE(g.getGrid().getDy(), 30);
}

void tst_ksgeneralsettings::setScreenDpiTakesTheResolutionAsItIs()
{
    // Type 9 lies outside the known types. It is kept as given, and its effective resolution is 72
    // x 72 although the user resolution is 50 x 60.
    KsScreenDpi dpi(KsScreenDpi::Type(9));
    dpi.setUserDpi(QSizeF(50, 60));
    KsGeneralSettings g;
    g.setScreenDpi(dpi);
    QCOMPARE(int(g.getScreenDpi().getType()), 9);
    QCOMPARE(g.getScreenDpi().getDpi(), QSizeF(72, 72));
    QCOMPARE(g.getScreenDpi().getUserDpi(), QSizeF(50, 60));
}

void tst_ksgeneralsettings::assignmentCopiesTheRecord()
{
    KsGeneralSettings a = changedGroup();
    // Constructed before the assignment, so that the assignment operator runs and not the copy
    // constructor.
    KsGeneralSettings b;
    b = a;
    compareGroup(b, {2, QSizeF(120, 100), QSizeF(120, 100), false, true, 25, 30, 300, 42.5, 7});
    // Changes on one side must not reach the other. First a is altered and b checked, then b is
    // altered and a checked, which would fail if both shared one record.
    a.setGridActive(true);
    a.setZevImage(KsZevImage());
    QVERIFY(!b.getGrid().isActive());
    QCOMPARE(b.getZevImage().getDpi(), 300);
    b.setScheme(KsScheme());
    QCOMPARE(int(a.getScheme().getType()), 7);
}

void tst_ksgeneralsettings::stampValues()
{
    KsDocument::setCurrentVersion(someOtherVersion());
    // The object exists for its constructor's side effect, which has to replace the version set on
    // the line above.
    const KsGeneralSettingsData data;
    compareStamp(KsDocument::getCurrentVersion());
}

void tst_ksgeneralsettings::managerStampsOnCreation()
{
    KsDocument::setCurrentVersion(someOtherVersion());
    KsSettingsManager::createInstance();
    // Fetched while the manager still exists, so destroying it has no influence on what is
    // compared.
    const CvVersion v = KsDocument::getCurrentVersion();
    KsSettingsManager::destroyInstance();
    compareStamp(v);
}

void tst_ksgeneralsettings::stampKeepsTheVersionNumbers()
{
    KsDocument::setCurrentVersion(someOtherVersion());
    const KsGeneralSettings g;
    const CvVersion v = KsDocument::getCurrentVersion();
    QCOMPARE(v.getMajor(), 7);
    QCOMPARE(v.getMinor(), 1);
    QCOMPARE(v.getPatch(), 2);
}

void tst_ksgeneralsettings::copyingAGroupStampsAgain()
{
    const KsGeneralSettings original;
    // Set after the original was built, since that construction stamps too and would hide whether
    // the copy does.
    KsDocument::setCurrentVersion(someOtherVersion());
    const KsGeneralSettings copy(original);
    compareStamp(KsDocument::getCurrentVersion());
}

// Counterpart of the test before: copying or assigning a record, and assigning one group to
// another, leave the version alone. Constructing a group by copy does not.
void tst_ksgeneralsettings::copyingARecordDoesNotStamp()
{
    const KsGeneralSettingsData original;
    const KsGeneralSettings group;
    KsDocument::setCurrentVersion(someOtherVersion());

    const KsGeneralSettingsData copy(original);
    KsGeneralSettingsData assigned(copy);
    assigned = original;
    QVERIFY(KsDocument::getCurrentVersion() == someOtherVersion());

    KsGeneralSettings target;
    // The constructor of target has just stamped the version, so the other one must be set again
    // before the assignment is tested.
    KsDocument::setCurrentVersion(someOtherVersion());
    target = group;
    QVERIFY(KsDocument::getCurrentVersion() == someOtherVersion());
}

// A build number counts when it stands as plain digits between "$Revision: " and " $". Without
// such a match, or with a number too large for int, the result is 0.
void tst_ksgeneralsettings::buildNumberFromKeyword_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<int>("expected");
    QTest::newRow("this build") << QString::fromLatin1(KsGeneralSettingsData::s_curr_build) << 7633;
    QTest::newRow("other number") << "$Revision: 12 $" << 12;
    QTest::newRow("text before the keyword") << "rev $Revision: 12 $ x" << 12;
    QTest::newRow("no digits") << "$Revision: $" << 0;
    QTest::newRow("unexpanded keyword") << "$Revision$" << 0;
    QTest::newRow("not a number") << "$Revision: 12a $" << 0;
    QTest::newRow("lower case does not match") << "$revision: 12 $" << 0;
    QTest::newRow("empty") << QString() << 0;
    // The first keyword holds no digits, so the search goes on to the second instead of giving up
    // with 0.
    QTest::newRow("a later keyword matches") << "$Revision: x $ $Revision: 5 $" << 5;
    QTest::newRow("int max") << "$Revision: 2147483647 $" << 2147483647;
    // One more than the largest int. The conversion has to fail and give 0, not wrap round to a
    // negative number.
    QTest::newRow("beyond int reads as 0") << "$Revision: 2147483648 $" << 0;
    QTest::newRow("far beyond int reads as 0") << "$Revision: 99999999999999999999999 $" << 0;
}

void tst_ksgeneralsettings::buildNumberFromKeyword()
{
    QFETCH(QString, keyword);
    QFETCH(int, expected);
    QCOMPARE(KsVersionKeyword::buildNumberFromKeyword(keyword), expected);
}

// Rows whose text has the form of a date. If the form fits but the day does not exist, the result
// is an invalid date, unlike text without that form, which gives today.
void tst_ksgeneralsettings::dateFromKeyword_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("this build") << QString::fromLatin1(KsGeneralSettingsData::s_curr_date)
                                << QDate(2009, 4, 6);
    QTest::newRow("any separators") << "$Date: 2010/12/31 x $" << QDate(2010, 12, 31);
    QTest::newRow("no valid day") << "$Date: 2009-02-30 12:00:00 $" << QDate();
    QTest::newRow("no valid month") << "$Date: 2009-13-01 12:00:00 $" << QDate();
    QTest::newRow("year beyond int") << "$Date: 99999999999-01-01 $" << QDate();
    // The first keyword lacks a day and is skipped. The second matches without a closing dollar
    // sign, as a blank after the day is enough.
    QTest::newRow("a later keyword matches") << "$Date: 2009-01 $ $Date: 2010-02-03 x" << QDate(2010, 2, 3);
    QTest::newRow("separators may be any character") << "$Date: 2011\n5\t6 $" << QDate(2011, 5, 6);
}

void tst_ksgeneralsettings::dateFromKeyword()
{
    QFETCH(QString, keyword);
    QFETCH(QDate, expected);
    const QDate date = KsVersionKeyword::dateFromKeyword(keyword);
    QCOMPARE(date, expected);
    QCOMPARE(date.isValid(), expected.isValid());
}

void tst_ksgeneralsettings::dateKeywordNotMatchingGivesToday()
{
    // These fail for different reasons: no date, no blank after the day, a lower case keyword and
    // empty text.
    for (const char* keyword : {"$Date$", "$Date: 2009-04-06$", "$date: 2009-04-06 $", ""}) {
        // The day is taken before and after the call, so the test also holds when midnight passes
        // in between.
        const QDate before = QDate::currentDate();
        const QDate date = KsVersionKeyword::dateFromKeyword(QString::fromLatin1(keyword));
        const QDate after = QDate::currentDate();
        QVERIFY2(date == before || date == after, keyword);
    }
}

void tst_ksgeneralsettings::programName()
{
    const KsGeneralSettings g;
    QVERIFY(g.getProgramName() == KsGeneralSettingsData::s_program_name);
    QCOMPARE(QString::fromLatin1(g.getProgramName()), QStringLiteral("Corvanta-Folivane"));
}

// The two place markers are part of the expected text: the title is returned unfilled, for the
// caller to complete with arg().
void tst_ksgeneralsettings::licenseTitle()
{
    const QString title = KsGeneralSettings().getLicenseTitle();
    QCOMPARE(title, c_header
                 + QStringLiteral("<p style=\"font-family:Arial;font-size:17pt;\">"
                                  "<nobr>%1 %2</nobr></p></body></html>"));
}

void tst_ksgeneralsettings::copyrightNotice()
{
    const QString lesser = KsGeneralSettings().getCopyrightLesser();
    const QString beg = QString::fromLatin1(KsGeneralSettingsData::s_copyright_beg);
    QCOMPARE(lesser, beg + QStringLiteral("</body></html>"));
    QCOMPARE(QString::fromLatin1(KsGeneralSettingsData::s_copyright_end),
             QStringLiteral("</body></html>"));

    // Header, then one paragraph; body and html stay open for the version paragraph.
    const QRegularExpression shape(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(c_header)
        + QStringLiteral("<p style=\"font-family:Arial;font-size:8pt;\">(.*)</p>")));
    const QRegularExpressionMatch m = shape.match(beg);
    QVERIFY2(m.hasMatch(), qPrintable(beg));
    // Splitting at the breaks gives two filled lines, an empty one, then filled lines ending in a
    // link. Five is the least that holds all of these.
    const QStringList lines = m.captured(1).split(QStringLiteral("<br />"));
    QVERIFY(lines.size() >= 5);
    QVERIFY(!lines.at(0).isEmpty());
    QVERIFY(!lines.at(1).isEmpty());
    QVERIFY2(lines.at(2).isEmpty(), "an empty line after the second");
    for (int i = 3; i < lines.size(); ++i)
        QVERIFY(!lines.at(i).isEmpty());
    QVERIFY(QRegularExpression(QStringLiteral("^<a href=\"[^\"]+\">[^<]+</a>$"))
                .match(lines.last())
                .hasMatch());
    QVERIFY(beg.contains(QLatin1String("Corvanta")));
    QVERIFY(!beg.contains(QLatin1Char('%')));
}

void tst_ksgeneralsettings::copyrightComplete()
{
    CvVersion v(4, 3, 0);
    v.setPackage(QStringLiteral("4.3"));
    v.setBuildNr(7633);
    v.setDate(QDate(2009, 4, 6));
    KsDocument::setCurrentVersion(v);
    const KsGeneralSettings g;
    // Set a second time because constructing g stamps the version. Without this, the text would be
    // checked against stamped fields and not those of v.
    KsDocument::setCurrentVersion(v);

    // The date is formatted by Qt here and not spelled out, so the expected text follows whatever
    // Qt::TextDate yields where the test runs.
    const QString paragraph = QStringLiteral("<p style=\"font-family:Arial;font-size:8pt;\">"
                                             "Package: 4.3<br />Version: 4.3.0<br />Build: 7633"
                                             "<br />Date: ")
        + QDate(2009, 4, 6).toString(Qt::TextDate) + QStringLiteral("</p>");
    QCOMPARE(g.getCopyrightComplete(),
             QString::fromLatin1(KsGeneralSettingsData::s_copyright_beg) + paragraph
                 + QStringLiteral("</body></html>"));

    // Filled from the version in force at the call, not at construction.
    v.setBuildNr(42);
    KsDocument::setCurrentVersion(v);
    QVERIFY(g.getCopyrightComplete().contains(QLatin1String("Build: 42<br />")));
}

void tst_ksgeneralsettings::disclaimer()
{
    const QString text = KsGeneralSettings().getDisclaimer();
    const QString style = QStringLiteral("style=\"font-family:Arial;font-size:10pt;\"");
    // The first paragraph is spelled out because its style ends without a semicolon, unlike the
    // one in style. Each arg() applies just to the literal right before it, so the %1 between the
    // nobr tags stays as text to be matched.
    const QRegularExpression shape(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(c_header)
        + QStringLiteral("<p style=\"font-family:Arial;font-size:10pt\">[^<]+</p>")
        + QRegularExpression::escape(QStringLiteral("<p align=\"center\" ") + style
                                     + QStringLiteral("><b><nobr>%1</nobr></b></p>"))
        + QStringLiteral("<p align=\"justify\" %1>[^<]+</p>").arg(QRegularExpression::escape(style))
        + QStringLiteral("<p align=\"justify\" %1>[^<]+</p>").arg(QRegularExpression::escape(style))
        + QStringLiteral("</body></html>")));
    QVERIFY2(shape.match(text).hasMatch(), qPrintable(text));
    // A single percent sign means that filling in the name with arg() cannot touch another part of
    // the text.
    QCOMPARE(text.count(QLatin1Char('%')), 1);
    QVERIFY(text.contains(QLatin1String("Corvanta")));
    QVERIFY(text.arg(QStringLiteral("Jane Doe")).contains(QLatin1String("<nobr>Jane Doe</nobr>")));
}

// The filter follows the order of a fixed table, not of the given list. In the summary each
// pattern is followed by a blank, which explains the blank before the closing bracket and the
// empty brackets when nothing matches.
void tst_ksgeneralsettings::formatsFilter_data()
{
    QTest::addColumn<QList<QByteArray>>("formats");
    QTest::addColumn<QString>("expected");
    const QString none = QStringLiteral("Supported images ();;All files (*.*)");

    QTest::newRow("all seven, listed out of order")
        << QList<QByteArray>{"xpm", "mng", "tiff", "gif", "png", "bmp", "jpeg"}
        << QStringLiteral("Supported images (*.jpg *.jpeg *.bmp *.png *.gif *.tif *.tiff *.mng "
                          "*.xpm );;JPG (*.jpg *.jpeg);;Windows Bitmap (*.bmp);;PNG (*.png);;"
                          "GIF (*.gif);;TIFF (*.tif *.tiff);;MNG (*.mng);;XPM (*.xpm);;"
                          "All files (*.*)");
    QTest::newRow("none") << QList<QByteArray>() << none;
    // The table knows "jpeg" and "tiff" by these names, so "jpg" and "tif" alone add nothing,
    // although they appear as file patterns.
    QTest::newRow("only names outside the table")
        << QList<QByteArray>{"jpg", "tif", "svg", "webp", ""} << none;
    QTest::newRow("upper and mixed case")
        << QList<QByteArray>{"JPEG", "Png"}
        << QStringLiteral("Supported images (*.jpg *.jpeg *.png );;JPG (*.jpg *.jpeg);;"
                          "PNG (*.png);;All files (*.*)");
    QTest::newRow("duplicates listed once") << QList<QByteArray>{"png", "png", "PNG"}
                                            << QStringLiteral("Supported images (*.png );;"
                                                              "PNG (*.png);;All files (*.*)");
    // Lists both "jpeg" and "jpg", which must still give one JPG entry. Names without a table
    // entry, such as "ico", are dropped.
    QTest::newRow("typical Qt list")
        << QList<QByteArray>{"bmp", "cur", "gif", "ico", "jpeg", "jpg", "pbm", "png", "svg", "xpm"}
        << QStringLiteral("Supported images (*.jpg *.jpeg *.bmp *.png *.gif *.xpm );;"
                          "JPG (*.jpg *.jpeg);;Windows Bitmap (*.bmp);;PNG (*.png);;GIF (*.gif);;"
                          "XPM (*.xpm);;All files (*.*)");
}

void tst_ksgeneralsettings::formatsFilter()
{
    QFETCH(QList<QByteArray>, formats);
    QFETCH(QString, expected);
    QCOMPARE(KsGeneralSettings::buildFormatsFilter(formats), expected);
}

void tst_ksgeneralsettings::formatsFilterOfThisQt()
{
    const QString filter = KsGeneralSettings().getFormatsFilter();
    // The installed image plug-ins decide this list, so it is compared with the filter built from
    // the same query and not with a fixed text.
    QCOMPARE(filter, KsGeneralSettings::buildFormatsFilter(QImageReader::supportedImageFormats()));
    // QtGui reads PNG without any plug-in.
    QVERIFY(filter.contains(QLatin1String(";;PNG (*.png);;")));
    QVERIFY(filter.endsWith(QLatin1String(";;All files (*.*)")));
}

RV_TEST_MAIN(tst_ksgeneralsettings)
#include "tst_ksgeneralsettings.moc"
