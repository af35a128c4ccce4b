#include "storetools.h"
#include "testsupport.h"

#include <KsDocument.h>
#include <KsSettingsManager.h>
#include <KsSettingsSnapshot.h>
#include <KsSaveRecord_p.h>
#include <KsStoreSession_p.h>

#include <QBrush>
#include <QEasingCurve>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMatrix4x4>
#include <QPen>
#include <QQuaternion>
#include <QRegion>
#include <QRegularExpression>
#include <QVector2D>
#include <QVector3D>
#include <QColor>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFont>
#include <QImage>
#include <QLockFile>
#include <QPalette>
#include <QTimeZone>
#include <QUrl>
#include <QUuid>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

// How the manager treats the store it shares with other writers and what it
// finds in it: only changed keys saved, damaged stores kept aside, binary values
// checked before Qt decodes them, stale locks, status, huge values.
class tst_kssettingsstore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void binaryValues_data();
    void binaryValues();
    void damagedStoreKeptAside_data();
    void damagedStoreKeptAside();
    void byteOrderMarkKeepsText();
    void earlierCopiesNeverOverwritten();
    void unwritableStoreReportsStatus();
    void otherWritersKeysSurvive();
    void sharedKeyKeepsLastSaved();
    void unchangedSaveWritesNothing();
    void hugeAndHostileValues_data();
    void hugeAndHostileValues();
    void staleLockDoesNotBlock_data();
    void staleLockDoesNotBlock();
    void refusedWritesLeaveFolder_data();
    void refusedWritesLeaveFolder();
    void lineSplicesOnlyWhenRefused_data();
    void lineSplicesOnlyWhenRefused();
    void recordOfLastSaveStandsForJudgement_data();
    void recordOfLastSaveStandsForJudgement();
};

namespace {
QStringList keptCopies()
{
    const QFileInfo store(RvTest::storeFile());
    return store.dir().entryList({store.fileName() + QStringLiteral(".corrupt-*")}, QDir::Files,
                                 QDir::Name);
}

// What a manager that may write anything saves of the store with \a key set
// to \a value, the section left to QSettings; nothing where it fails.
QByteArray savedByQSettings(const QString& key, const QVariant& value)
{
    KsStoreSession::setLineSpliceAllowed(false);
    KsSettingsManager& plain = KsSettingsManager::i();
    RvStore::setOne(plain, key, value);
    const bool saved = plain.getLastWriteStatus() == QSettings::NoError;
    KsSettingsManager::destroyInstance();
    KsStoreSession::setLineSpliceAllowed(true);
    return saved ? RvStore::readAll(RvTest::storeFile()) : QByteArray();
}

void removeKeptCopies()
{
    const QDir folder = QFileInfo(RvTest::storeFile()).dir();
    for (const QString& name : keptCopies())
        QFile::remove(folder.filePath(name));
}

// The text QSettings writes for \a value (what follows "x=").
QByteArray storedText(const QVariant& value)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("v.ini"));
    {
        QSettings s(path, QSettings::IniFormat);
        s.setValue(QStringLiteral("x"), value);
    }
    const QByteArray text = RvStore::readAll(path);
    const int at = text.indexOf("\nx=");
    return text.mid(at + 3).trimmed();
}

// A value QSettings decodes with QDataStream: every byte as an INI escape.
QByteArray streamText(const char* prefix, const QByteArray& bytes)
{
    QByteArray text(prefix);
    for (const char c : bytes)
        text += "\\x" + QByteArray::number(uchar(c), 16);
    return text + ')';
}

QByteArray variantBytes(const QVariant& value, QDataStream::Version version = QDataStream::Qt_4_0)
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    s.setVersion(version);
    s << value;
    return bytes;
}

template <typename Write>
QByteArray rawBytes(Write write)
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_4_0);
    write(s);
    return bytes;
}

QImage filledImage()
{
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(QColor(10, 20, 30, 40));
    return image;
}

QVariant nested(int depth)
{
    QVariant v = 1;
    for (int i = 0; i < depth; ++i)
        v = QVariantList{v};
    return v;
}

long peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

const QString kDx = QStringLiteral("general/grid/dx");
const QString kLeft = QStringLiteral("page/margin/left");
} // namespace

void tst_kssettingsstore::init()
{
    RvTest::clearStore();
    removeKeptCopies();
}

void tst_kssettingsstore::cleanup()
{
    KsSettingsManager::destroyInstance();
    RvTest::isolateStore();
    RvTest::clearStore();
    removeKeptCopies();
}

void tst_kssettingsstore::binaryValues_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QVariant>("value"); // what it reads as; invalid: damage

    // What the groups write, and what other versions plausibly kept.
    QFont font(QStringLiteral("DejaVu Sans"), 11);
    font.setBold(true);
    QLinearGradient gradient(0, 0, 10, 10);
    gradient.setColorAt(0.3, Qt::red);
    const QDateTime utc(QDate(2023, 5, 6), QTime(7, 8, 9), Qt::UTC);
    const QVariant good[] = {
        QColor(16, 32, 48, 200), font, QSizeF(96.5, 72), QChar(0x20ac), QSize(800, 850),
        QByteArray("\0\x01layout\xff", 10), QStringList{QStringLiteral("a, b"), QStringLiteral("c")},
        QStringList(), QPoint(-3, 4), QRect(1, 2, 3, 4), QRectF(0.5, 1, 2, 3), QLineF(0, 1, 2, 3),
        QPointF(1.5, -2), utc, QDate(2024, 2, 29), QTime(23, 59), QUrl(QStringLiteral("file:///tmp/a b")),
        QUuid::createUuid(), QVariantMap{{QStringLiteral("k"), 1}, {QStringLiteral("c"), QColor(Qt::blue)}},
        QVariantList{1, QStringLiteral("a"), QSizeF(1, 2)}, 2.5, qlonglong(-1099511627776),
        QBrush(gradient), QPalette(Qt::darkCyan), nested(20),
        // What QSettings itself writes of Qt's own types, in other versions'
        // and applications' sections.
        QPen(QBrush(Qt::darkGreen), 2.5, Qt::DashDotLine),
        QRegion(QRect(1, 2, 30, 40)) + QRegion(QRect(50, 60, 7, 8)),
        QJsonObject{{QStringLiteral("k"), 1}, {QStringLiteral("l"), QJsonArray{true, QStringLiteral("x")}}},
        QEasingCurve(QEasingCurve::OutBack), QVector2D(1.5f, -2), QVector3D(1, 2, 3), QQuaternion(1, 0, 0, 0),
        QRegularExpression(QStringLiteral("a+(b)?"), QRegularExpression::CaseInsensitiveOption),
        QMatrix4x4(), QJsonValue(QStringLiteral("v")), filledImage()};
    for (const QVariant& v : good)
        QTest::addRow("%s %s", v.typeName(), storedText(v).left(24).constData()) << storedText(v) << v;
    if (QTimeZone::isTimeZoneIdAvailable("Europe/Berlin")) {
        const QDateTime zoned(QDate(2023, 5, 6), QTime(7, 8), QTimeZone("Europe/Berlin"));
        QTest::newRow("date-time in a known zone") << storedText(zoned) << QVariant(zoned);
    }

    const QVariant damage;
    QTest::newRow("list claiming 2^31 entries")
        << QByteArray("@Variant(\\0\\0\\0\\xb\\x7f\\xff\\xff\\xff)") << damage;
    QTest::newRow("string longer than the value")
        << streamText("@Variant(", rawBytes([](QDataStream& s) { s << quint32(10) << quint32(4096) << quint16('a'); }))
        << damage;
    QTest::newRow("string of odd length")
        << streamText("@Variant(", rawBytes([](QDataStream& s) { s << quint32(10) << quint32(3) << quint32(0); }))
        << damage;
    QTest::newRow("bytes longer than the value")
        << streamText("@Variant(", rawBytes([](QDataStream& s) { s << quint32(12) << quint32(1u << 30); }))
        << damage;
    QTest::newRow("map claiming 2^32 entries")
        << streamText("@Variant(", rawBytes([](QDataStream& s) { s << quint32(8) << quint32(0xffffffffu); }))
        << damage;
    QTest::newRow("polygon claiming 2^28 points")
        << streamText("@Variant(", rawBytes([](QDataStream& s) { s << quint32(71) << quint32(1u << 28) << qint32(1); }))
        << damage;
    QTest::newRow("lists nested too deep") << storedText(nested(40)) << damage;
    QTest::newRow("type unknown to Qt")
        << streamText("@Variant(", rawBytes([](QDataStream& s) { s << quint32(200) << quint32(0); }))
        << damage;
    qRegisterMetaType<QList<int>>();
    QTest::newRow("container of a claimed size, by name")
        << streamText("@Variant(", rawBytes([](QDataStream& s) {
               s << quint32(127) << QByteArray("QList<int>") << quint32(0x7fffffff);
           }))
        << damage;
    QTest::newRow("image of 2^16 by 2^16 pixels")
        << storedText(QImage(4, 4, QImage::Format_ARGB32)).replace(R"(IHDR\0\0\0\x4\0\0\0\x4)", R"(IHDR\0\x1\0\0\0\x1\0\0)")
        << damage;
    QTest::newRow("image not a PNG")
        << streamText("@Variant(", rawBytes([](QDataStream& s) { s << quint32(70) << quint32(1) << QByteArray("BM....."); }))
        << damage;
    QTest::newRow("region of an ellipse")
        << streamText("@Variant(", rawBytes([](QDataStream& s) {
               QByteArray ops;
               QDataStream o(&ops, QIODevice::WriteOnly);
               o << qint32(2) << QRect(0, 0, 1 << 30, 1 << 30);
               s << quint32(72) << ops;
           }))
        << damage;
    QTest::newRow("region claiming 2^28 rectangles")
        << streamText("@Variant(", rawBytes([](QDataStream& s) {
               QByteArray ops;
               QDataStream o(&ops, QIODevice::WriteOnly);
               o << qint32(10) << quint32(1u << 28) << QRect(0, 0, 1, 1);
               s << quint32(72) << ops;
           }))
        << damage;
    QTest::newRow("pen with 2^30 dashes")
        << streamText("@Variant(", rawBytes([](QDataStream& s) {
               s << quint32(77) << quint8(1) << double(1) << quint8(1) << qint8(1) << quint16(0xffff)
                 << quint16(0) << quint16(0) << quint16(0) << quint16(0) << double(2) << quint32(1u << 30);
           }))
        << damage;
    QTest::newRow("colour of no spec")
        << streamText("@Variant(", rawBytes([](QDataStream& s) {
               s << quint32(67) << qint8(-1) << quint16(0) << quint16(0) << quint16(0) << quint16(0) << quint16(0);
           }))
        << damage;
    QTest::newRow("font cut short") << storedText(font).left(30) + ')' << damage;
    QByteArray unknownZone;
    {
        QDataStream s(&unknownZone, QIODevice::WriteOnly);
        s.setVersion(QDataStream::Qt_5_6);
        s << quint32(QMetaType::QDateTime) << qint8(0) << QDate(2023, 1, 1) << QTime(1, 2)
          << qint8(Qt::TimeZone) << QStringLiteral("Nowhere/Town");
    }
    QTest::newRow("date-time in an unknown zone") << streamText("@DateTime(", unknownZone) << damage;
    QTest::newRow("date-time of no spec")
        << streamText("@DateTime(", variantBytes(utc, QDataStream::Qt_5_6).replace(17, 1, "\x7f"))
        << damage;
    QTest::newRow("size with a second parenthesis") << QByteArray("@Size(1)2)") << damage;
    QTest::newRow("hostile item of a list")
        << QByteArray("a, @Variant(\\0\\0\\0\\xb\\x7f\\xff\\xff\\xff), c") << damage;
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    // Qt 6 drops a UTF-8 sequence cut at the end of a value, and decodes what
    // is left; Qt 5 reads a U+FFFD there, and the value as text.
    QTest::newRow("hostile value before a cut sequence")
        << QByteArray("@Variant(\\0\\0\\0\\xb\\x7f\\xff\\xff\\xff)\xe2") << damage;
    QTest::newRow("hostile list item before a cut sequence")
        << QByteArray("a, @Variant(\\0\\0\\0\\xb\\x7f\\xff\\xff\\xff)\xc3") << damage;
#endif
}

// A value under another version is kept when it decodes safely; otherwise it
// is dropped from the store (the file kept aside whole) and the rest survives.
void tst_kssettingsstore::binaryValues()
{
    QFETCH(QByteArray, text);
    QFETCH(QVariant, value);
    const QByteArray original = "[version_3]\nsettings\\x=" + text
                                + "\nsettings\\y=kept\n\n[version_4]\nsettings\\general\\grid\\dx=7\n";
    RvStore::writeFile(RvTest::storeFile(), original);

    KsSettingsManager& m = KsSettingsManager::i();
    QCOMPARE(m.getGeneralSettings().getGrid().getDx(), 7);
    QCOMPARE(m.getLastReadStatus(), value.isValid() ? QSettings::NoError : QSettings::FormatError);
    m.setPageSettings(m.getPageSettings());
    QCOMPARE(m.getLastWriteStatus(), QSettings::NoError);
    KsSettingsManager::destroyInstance();

    QSettings::Status status = QSettings::NoError;
    auto s = RvTest::openStore(3);
    QCOMPARE(s->value(QStringLiteral("y")).toString(), QStringLiteral("kept"));
    if (value.isValid()) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
        // Qt 6 has more palette roles than the Qt 4.0 stream holds, so a
        // palette read back there differs in those; the value itself is kept.
        if (value.userType() != QMetaType::QPalette)
#endif
            QVERIFY(RvStore::matches(s->value(QStringLiteral("x")), value));
        QVERIFY(s->contains(QStringLiteral("x")));
        QVERIFY(keptCopies().isEmpty());
    } else {
        QVERIFY(!s->contains(QStringLiteral("x")));
        QCOMPARE(keptCopies().size(), 1);
        const QDir folder = QFileInfo(RvTest::storeFile()).dir();
        QCOMPARE(RvStore::readAll(folder.filePath(keptCopies().first())), original);
    }
    RvStore::readCopy(RvTest::storeFile(), &status);
    QCOMPARE(status, QSettings::NoError);
}

void tst_kssettingsstore::damagedStoreKeptAside_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("dx"); // what the good key reads as
    const QByteArray good = "[version_4]\nsettings\\general\\grid\\dx=7\n";
    QTest::newRow("section without bracket") << QByteArray("[version_3\nsettings\\a=1\n") + good << 7;
    QTest::newRow("line without equals sign") << good + "garbage line\n" << 7;
    QTest::newRow("text after a semicolon") << good + "half;line\n" << 7;
    QTest::newRow("quote never closed") << good + "\"settings\\b=2\n" << 7;
    QTest::newRow("binary garbage") << QByteArray("\x00\xff\xfe[[[\n\x01=\x02\n", 11) << 40;
    // Qt takes the rest of the line as the section's name.
    QTest::newRow("byte order mark, no bracket")
        << QByteArray("\xef\xbb\xbf[version_4\nsettings\\general\\grid\\dx=9\n") << 9;
    // Keys QSettings reads with a '/' at their end, which it cannot write back.
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    QTest::newRow("key ending in a backslash and a vertical tab") << good + "y\\\x0b=1\n" << 7;
    QTest::newRow("key ending in a slash and a form feed") << good + "y/\x0c=1\n" << 7;
#else
    QTest::newRow("key ending in an escaped slash and a vertical tab") << good + "y%U02F\x0b=1\n" << 7;
#endif
}

// What Qt cannot parse it would drop on its next write; the whole file is kept
// beside the store first, and the store goes on with what could be read.
void tst_kssettingsstore::damagedStoreKeptAside()
{
    QFETCH(QByteArray, content);
    QFETCH(int, dx);
    RvStore::writeFile(RvTest::storeFile(), content);

    KsSettingsManager& m = KsSettingsManager::i();
    QCOMPARE(m.getLastReadStatus(), QSettings::FormatError);
    QCOMPARE(m.getGeneralSettings().getGrid().getDx(), dx);
    const QStringList copies = keptCopies();
    QCOMPARE(copies.size(), 1);
    QVERIFY(copies.first().contains(
        QRegularExpression(QStringLiteral("\\.corrupt-\\d{8}-\\d{6}(-\\d+)?$"))));
    const QDir folder = QFileInfo(RvTest::storeFile()).dir();
    QCOMPARE(RvStore::readAll(folder.filePath(copies.first())), content);

    KsI18nSettings i18n = m.getI18nSettings();
    i18n.setSpellCheckOn(false);
    m.setI18nSettings(i18n);
    QCOMPARE(m.getLastWriteStatus(), QSettings::NoError);
    KsSettingsManager::destroyInstance();

    // The store reads cleanly now; a new manager finds nothing to keep aside.
    QCOMPARE(KsSettingsManager::i().getLastReadStatus(), QSettings::NoError);
    QVERIFY(!KsSettingsManager::i().getI18nSettings().isSpellCheckOn());
    QCOMPARE(keptCopies(), copies);
}

// Qt reads a file with a byte order mark as UTF-8 but writes it back without
// the mark, so the next read would garble every non-ASCII text.
void tst_kssettingsstore::byteOrderMarkKeepsText()
{
    const QString dir = QStringLiteral("/home/j\u00fcrgen/\u00e9t\u00e9 1");
    RvStore::writeFile(RvTest::storeFile(), "\xef\xbb\xbf[version_4]\nsettings\\ui\\last_file_dir=" + dir.toUtf8() + "\n");
    for (int round = 0; round < 3; ++round) {
        KsSettingsManager& m = KsSettingsManager::i();
        QCOMPARE(m.getUiSettings().getLastFileDir(), dir);
        m.setPageSettings(RvStore::patched(m.getPageSettings(), {{kLeft, 100.0 + round}}));
        QCOMPARE(m.getLastWriteStatus(), QSettings::NoError);
        KsSettingsManager::destroyInstance();
    }
    QCOMPARE(keptCopies().size(), 1);
    QCOMPARE(RvTest::openStore()->value(QStringLiteral("ui/last_file_dir")).toString(), dir);
}

void tst_kssettingsstore::earlierCopiesNeverOverwritten()
{
    const QByteArray damaged = "[version_4\nsettings\\general\\grid\\dx=9\n";
    QStringList earlier;
    for (int round = 0; round < 3; ++round) {
        RvStore::writeFile(RvTest::storeFile(), damaged + QByteArray::number(round));
        KsSettingsManager::i();
        KsSettingsManager::destroyInstance();
        const QStringList now = keptCopies();
        QCOMPARE(now.size(), round + 1); // within one second the names get a number
        for (const QString& name : qAsConst(earlier))
            QVERIFY(now.contains(name));
        earlier = now;
    }
    const QDir folder = QFileInfo(RvTest::storeFile()).dir();
    QSet<QByteArray> contents;
    for (const QString& name : earlier)
        contents.insert(RvStore::readAll(folder.filePath(name)));
    QCOMPARE(contents.size(), 3);
}

void tst_kssettingsstore::unwritableStoreReportsStatus()
{
    KsSettingsManager& m = KsSettingsManager::i();
    // A folder below a plain file cannot be made, not even by root.
    const QString blocker = RvTest::homeDir() + QStringLiteral("/plain-file");
    RvStore::writeFile(blocker, "x");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, blocker + QStringLiteral("/config"));

    KsI18nSettings i18n = m.getI18nSettings();
    i18n.setSpellCheckOn(false);
    m.setI18nSettings(i18n);
    QCOMPARE(m.getLastWriteStatus(), QSettings::AccessError);
    QVERIFY(!m.getI18nSettings().isSpellCheckOn()); // memory keeps the change

    // Once the store can be written, the next save brings the change there.
    RvTest::isolateStore();
    m.setPageSettings(m.getPageSettings());
    QCOMPARE(m.getLastWriteStatus(), QSettings::NoError);
    QCOMPARE(RvTest::openStore()->value(QStringLiteral("i18n/spell_settings/is_spell_check_on")).toBool(), false);
}

void tst_kssettingsstore::otherWritersKeysSurvive()
{
    KsSettingsManager& m = KsSettingsManager::i();
    m.setPageSettings(m.getPageSettings()); // a full store
    RvTest::openStore()->setValue(kLeft, 333.0); // another instance saves

    KsI18nSettings i18n = m.getI18nSettings();
    i18n.setSpellCheckOn(false);
    m.setI18nSettings(i18n);
    KsSettingsManager::destroyInstance();

    auto s = RvTest::openStore();
    QCOMPARE(s->value(kLeft).toDouble(), 333.0);
    QCOMPARE(s->value(QStringLiteral("i18n/spell_settings/is_spell_check_on")).toBool(), false);
}

void tst_kssettingsstore::sharedKeyKeepsLastSaved()
{
    KsSettingsManager& m = KsSettingsManager::i();
    m.setGeneralSettings(RvStore::patched(m.getGeneralSettings(), {{kDx, 11}}));
    RvTest::openStore()->setValue(kDx, 21); // saved later by another instance
    m.setPageSettings(m.getPageSettings());
    QCOMPARE(RvTest::openStore()->value(kDx).toInt(), 21);

    m.setGeneralSettings(RvStore::patched(m.getGeneralSettings(), {{kDx, 31}})); // now this one
    QCOMPARE(RvTest::openStore()->value(kDx).toInt(), 31);
}

// Every type the groups write compares equal to what the store gives back, so
// a save that changes nothing leaves the file alone, byte for byte.
void tst_kssettingsstore::unchangedSaveWritesNothing()
{
    RvStore::replaceAll(KsSettingsManager::i(), RvStore::changed());
    KsSettingsManager::destroyInstance();
    const QByteArray before = RvStore::readAll(RvTest::storeFile());
    const QDateTime modified = QFileInfo(RvTest::storeFile()).lastModified();

    KsSettingsManager& m = KsSettingsManager::i();
    RvStore::replaceAll(m, RvStore::GroupSet{m.getGeneralSettings(), m.getI18nSettings(),
                                             m.getPageSettings(), m.getZevSettings(),
                                             m.getUiSettings()});
    KsSettingsManager::destroyInstance();
    QCOMPARE(RvStore::readAll(RvTest::storeFile()), before);
    QCOMPARE(QFileInfo(RvTest::storeFile()).lastModified(), modified);
}

void tst_kssettingsstore::hugeAndHostileValues_data()
{
    QTest::addColumn<QVariantMap>("values");
    const int scale = 1;
    QStringList files;
    for (int i = 0; i < 100000 / scale; ++i)
        files << QStringLiteral("/home/user/reports/report-%1.kds").arg(i);
    QTest::newRow("huge") << QVariantMap{
        {QStringLiteral("ui/last_file_dir"), QString(10 * 1024 * 1024 / scale, QLatin1Char('d'))},
        {QStringLiteral("ui/recent_file"), files},
        {QStringLiteral("ui/layout"), QByteArray(256 * 1024, '\x7f')}};
    QTest::newRow("extreme numbers") << QVariantMap{
        {kDx, QStringLiteral("-2147483648")},
        {QStringLiteral("general/grid/dy"), QStringLiteral("99999999999999999999")},
        {QStringLiteral("general/zev_image/jpg_quality"), -5},
        {QStringLiteral("general/zev_image/dpi"), QStringLiteral("nan")},
        {QStringLiteral("general/user_dpi"), QSizeF(1e308, -1e308)},
        {QStringLiteral("ui/nof_max_recent_file"), QStringLiteral("-2147483648")},
        {QStringLiteral("ui/window_size"), QSize(-2147483647 - 1, 2147483647)},
        {kLeft, QStringLiteral("1e400")},
        {QStringLiteral("i18n/unit/type"), 2147483647},
        {QStringLiteral("page/format/type"), -2147483647 - 1},
        {QStringLiteral("zev/selection_property/increment_mode"), 2147483647}};
    // Every key holding a value of some other type.
    const QVariant others[] = {QStringLiteral("maybe"), QStringLiteral("12abc"),
                               QStringList{QStringLiteral("a"), QStringLiteral("b")},
                               QColor(Qt::red), QRect(1, 2, 3, 4), QFont(QStringLiteral("Serif")),
                               QVariantMap{{QStringLiteral("k"), 1}}, QByteArray("\xff\x00", 2),
                               QSizeF(-1, -1), QChar(0xd800), 1.5};
    QVariantMap wrong;
    const QVariantMap defaults = RvStore::snapshot(RvStore::defaults());
    int n = 0;
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it, ++n) {
        QVariant other = others[n % (sizeof others / sizeof others[0])];
        if (other.userType() == it.value().userType())
            other = QStringLiteral("wrong");
        wrong.insert(it.key(), other);
    }
    QTest::newRow("wrong types") << wrong;
}

void tst_kssettingsstore::hugeAndHostileValues()
{
#ifdef RV_SANITIZED
    // Linear, but QSettings escapes and encodes a value one character at a
    // time, each with allocations of its own (perf: malloc, QString::append and
    // the store codec on top), and AddressSanitizer makes every allocation
    // many times dearer: 10 MB of text then take minutes.
    QSKIP("takes minutes under AddressSanitizer (an allocation per character); runs in the normal build");
#endif
    QFETCH(QVariantMap, values);
    {
        auto s = RvTest::openStore();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            s->setValue(it.key(), it.value());
    }
    RvTest::openStore(3)->setValue(QStringLiteral("other"), QStringLiteral("kept"));
    QElapsedTimer timer;
    timer.start();
    KsSettingsManager& m = KsSettingsManager::i();
    QCOMPARE(m.getLastReadStatus(), QSettings::NoError);
    QVERIFY(m.getUiSettings().getRecentFiles().size() <= 100000);
    RvStore::replaceAll(m, RvStore::GroupSet{m.getGeneralSettings(), m.getI18nSettings(),
                                             m.getPageSettings(), m.getZevSettings(),
                                             m.getUiSettings()});
    QCOMPARE(m.getLastWriteStatus(), QSettings::NoError);
    KsSettingsManager::destroyInstance();
    // Generous bounds, for builds with sanitizers on a busy machine.
    QVERIFY2(timer.elapsed() < 60000, qPrintable(QStringLiteral("%1 ms").arg(timer.elapsed())));
    QVERIFY2(peakRssMb() < 2048, qPrintable(QStringLiteral("%1 MB").arg(peakRssMb())));

    QSettings::Status status = QSettings::NoError;
    const QHash<QString, QVariant> stored = RvStore::readCopy(RvTest::storeFile(), &status);
    QCOMPARE(status, QSettings::NoError);
    for (const QString& key : RvStore::snapshot(RvStore::defaults()).keys())
        QVERIFY2(stored.contains(key), qPrintable(key));
    QCOMPARE(RvTest::openStore(3)->value(QStringLiteral("other")).toString(), QStringLiteral("kept"));
    // The next manager starts on what this one left.
    QCOMPARE(KsSettingsManager::i().getLastReadStatus(), QSettings::NoError);
}

void tst_kssettingsstore::staleLockDoesNotBlock_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty lock (killed while taking it)") << QStringLiteral(".lock") << QByteArray();
    QTest::newRow("empty removal lock") << QStringLiteral(".lock.rmlock") << QByteArray();
    QTest::newRow("lock of a process that is gone")
        << QStringLiteral(".lock") << QByteArray("2147483646\nrv_storechild\n") + QSysInfo::machineHostName().toUtf8() + '\n';
}

// A plain QSettings save waits 30 s for such a lock to go stale.
void tst_kssettingsstore::staleLockDoesNotBlock()
{
    QFETCH(QString, suffix);
    QFETCH(QByteArray, content);
    KsSettingsManager& m = KsSettingsManager::i();
    m.setPageSettings(m.getPageSettings());
    RvStore::writeFile(RvTest::storeFile() + QStringLiteral(".lock"), QByteArray()); // fresh, as after a kill
    RvStore::writeFile(RvTest::storeFile() + suffix, content);
    if (suffix != QLatin1String(".lock"))
        QFile::remove(RvTest::storeFile() + QStringLiteral(".lock"));

    QElapsedTimer timer;
    timer.start();
    m.setGeneralSettings(RvStore::patched(m.getGeneralSettings(), {{kDx, 17}}));
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QStringLiteral("%1 ms").arg(timer.elapsed())));
    QCOMPARE(m.getLastWriteStatus(), QSettings::NoError);
    QCOMPARE(RvTest::openStore()->value(kDx).toInt(), 17);
}

void tst_kssettingsstore::refusedWritesLeaveFolder_data()
{
    QTest::addColumn<QByteArray>("damage"); // appended to a store the library saved
    QTest::addColumn<QString>("leftover"); // a killed saver's file beside the store
    QTest::addColumn<int>("readStatus");
    QTest::addColumn<bool>("readRefused"); // whether the read itself would have written
    QTest::newRow("clean store") << QByteArray() << QString() << int(QSettings::NoError) << false;
    QTest::newRow("damaged store") << QByteArray("garbage line\n") << QString() << int(QSettings::AccessError)
                                   << true;
    QTest::newRow("a killed saver's shadow") << QByteArray() << QStringLiteral(".save-999999999-0")
                                             << int(QSettings::NoError) << true;
}

// A process that only reads (the tool's copy built on QtCore alone) leaves
// the store's folder exactly as it was: no mend, no removal of leftovers, no
// lock, no save; what it refused it counts, and a save it refuses fails.
void tst_kssettingsstore::refusedWritesLeaveFolder()
{
    QFETCH(QByteArray, damage);
    QFETCH(QString, leftover);
    QFETCH(int, readStatus);
    QFETCH(bool, readRefused);
    RvStore::replaceAll(KsSettingsManager::i(), RvStore::changed());
    KsSettingsManager::destroyInstance();
    const int dx = RvStore::changed().general.getGrid().getDx();
    RvStore::writeFile(RvTest::storeFile(), RvStore::readAll(RvTest::storeFile()) + damage);
    if (!leftover.isEmpty())
        RvStore::writeFile(RvTest::storeFile() + leftover, "999999999\nfolivane-settings\nhost\n");
    const QDir folder = QFileInfo(RvTest::storeFile()).dir();
    const auto listing = [&folder] {
        QMap<QString, QByteArray> files;
        for (const QString& name : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            files.insert(name, RvStore::readAll(folder.filePath(name)));
        return files;
    };
    const QMap<QString, QByteArray> before = listing();

    KsStoreSession::setWritesRefused(true);
    struct Allowed {
        ~Allowed() { KsStoreSession::setWritesRefused(false); }
    } allowed;
    const quint64 refused = KsStoreSession::writesRefused();
    KsSettingsManager& m = KsSettingsManager::i();
    QCOMPARE(int(m.getLastReadStatus()), readStatus);
    QCOMPARE(KsStoreSession::writesRefused() > refused, readRefused);
    QCOMPARE(listing(), before);

    // Handed what it holds, the setter has nothing to write.
    m.setGeneralSettings(m.getGeneralSettings());
    QCOMPARE(listing(), before);
    if (readStatus == QSettings::NoError) {
        QCOMPARE(m.getLastWriteStatus(), QSettings::NoError);
        QCOMPARE(m.getGeneralSettings().getGrid().getDx(), dx);
    }
    // A change it cannot write: the save fails and says why.
    const quint64 beforeSave = KsStoreSession::writesRefused();
    KsGeneralSettings general = m.getGeneralSettings();
    general.setGrid(KsGrid(true, dx + 1, 31, true));
    m.setGeneralSettings(general);
    QCOMPARE(m.getLastWriteStatus(), QSettings::AccessError);
    QVERIFY2(m.getLastWriteError().contains(QLatin1String("only reads")), qPrintable(m.getLastWriteError()));
    QVERIFY(KsStoreSession::writesRefused() > beforeSave);
    KsSettingsManager::destroyInstance();
    QCOMPARE(listing(), before);

    // Allowed again, the same change is saved.
    KsStoreSession::setWritesRefused(false);
    KsSettingsManager& again = KsSettingsManager::i();
    KsGeneralSettings next = again.getGeneralSettings();
    next.setGrid(KsGrid(true, dx + 1, 31, true));
    again.setGeneralSettings(next);
    QCOMPARE(again.getLastWriteStatus(), QSettings::NoError);
    QCOMPARE(RvTest::openStore()->value(QStringLiteral("general/grid/dx")).toInt(), dx + 1);
}

void tst_kssettingsstore::lineSplicesOnlyWhenRefused_data()
{
    QTest::addColumn<QByteArray>("from"); // replaced in a store the library saved...
    QTest::addColumn<QByteArray>("to");   // ...by this
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("saved");
    const QByteArray dx = "settings\\general\\grid\\dx=";
    QTest::newRow("a number, in lines as QSettings writes them")
        << QByteArray() << QByteArray() << QStringLiteral("general/grid/dx") << QVariant(7) << true;
    QTest::newRow("a text of printable ASCII")
        << QByteArray() << QByteArray() << QStringLiteral("ui/last_file_dir") << QVariant(QStringLiteral("/a b;c"))
        << true;
    QTest::newRow("a text beyond ASCII")
        << QByteArray() << QByteArray() << QStringLiteral("ui/last_file_dir") << QVariant(QStringLiteral("/caf\u00e9"))
        << false;
    QTest::newRow("a key the store lacks")
        << dx << QByteArray("settings\\general\\grid\\gone=") << QStringLiteral("general/grid/dy") << QVariant(7)
        << false;
    QTest::newRow("a line as QSettings does not write it")
        << dx << QByteArray("settings\\general\\grid\\dx = ") << QStringLiteral("general/grid/dy") << QVariant(7)
        << false;
    QTest::newRow("a section before it, with the blank line QSettings writes")
        << QByteArray("[version_4]") << QByteArray("[version_3]\nx=1\n\n[version_4]")
        << QStringLiteral("general/grid/dy") << QVariant(7) << true;
    // A text QSettings reads as a text, not as a value ("@Variant(" without
    // its closing parenthesis), and writes with its '@' doubled.
    QTest::newRow("a text that only begins like a font")
        << QByteArray("[version_4]\n") << QByteArray("[version_4]\nsettings\\zev\\note=@Variant(\\0\\0\\0@x\n")
        << QStringLiteral("general/grid/dy") << QVariant(7) << false;
    QTest::newRow("a section right before it")
        << QByteArray("[version_4]") << QByteArray("[version_3]\nx=1\n[version_4]")
        << QStringLiteral("general/grid/dy") << QVariant(7) << false;
}

// With writes refused but line splices allowed (the tool's copy built on
// QtCore alone, for a set), a save changes the lines of the keys it writes,
// exactly as QSettings would write that file, or writes nothing at all and
// fails, counted as refused.
void tst_kssettingsstore::lineSplicesOnlyWhenRefused()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(bool, saved);
    RvStore::replaceAll(KsSettingsManager::i(), RvStore::changed());
    KsSettingsManager::destroyInstance();
    QByteArray text = RvStore::readAll(RvTest::storeFile());
    if (!from.isEmpty()) {
        QVERIFY(text.contains(from));
        text.replace(text.indexOf(from), from.size(), to);
    }
    RvStore::writeFile(RvTest::storeFile(), text);
    const QDir folder = QFileInfo(RvTest::storeFile()).dir();
    const QStringList before = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // What the save that may write anything makes of it, written by QSettings.
    const QByteArray expected = savedByQSettings(key, value);
    QVERIFY(!expected.isEmpty());
    RvStore::writeFile(RvTest::storeFile(), text);

    KsStoreSession::setWritesRefused(true);
    KsStoreSession::setLineSplicesOnly(true);
    struct Allowed {
        ~Allowed()
        {
            KsStoreSession::setWritesRefused(false);
            KsStoreSession::setLineSplicesOnly(false);
        }
    } allowed;
    const quint64 refused = KsStoreSession::writesRefused();
    KsSettingsManager& m = KsSettingsManager::i();
    QCOMPARE(m.getLastReadStatus(), QSettings::NoError);
    RvStore::setOne(m, key, value);
    if (saved) {
        QCOMPARE(m.getLastWriteStatus(), QSettings::NoError);
        QCOMPARE(KsStoreSession::writesRefused(), refused);
        QCOMPARE(RvStore::readAll(RvTest::storeFile()), expected);
    } else {
        QCOMPARE(m.getLastWriteStatus(), QSettings::AccessError);
        QVERIFY(KsStoreSession::writesRefused() > refused);
        QCOMPARE(RvStore::readAll(RvTest::storeFile()), text);
    }
    KsSettingsManager::destroyInstance();
    QCOMPARE(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), before);
}

namespace {
enum class RecordCase {
    AsSaved,          // the store as the library's save left it
    SameBytesAgain,   // the same bytes written again by another writer
    ValueChanged,     // another writer's value, the file's size and time kept
    NotAsQSettings,   // a line as QSettings does not write it
    OtherQt,          // a record written with another Qt
    OtherSection,     // a record of a save of another version's section
    CutShort,         // a record cut short
    LongerRecord,     // a true record with more after it
    LinkToRecord,     // a link to a true record
    PipeAsRecord,     // a named pipe where the record would be
    OpenRuntimeFolder, // a runtime folder others may enter
    NoRuntimeFolder,  // XDG_RUNTIME_DIR unset
};
} // namespace

void tst_kssettingsstore::recordOfLastSaveStandsForJudgement_data()
{
    QTest::addColumn<int>("how");
    QTest::addColumn<bool>("judged"); // whether QSettings must judge the change
    QTest::addColumn<bool>("saved");
    QTest::newRow("as the library saved it") << int(RecordCase::AsSaved) << false << true;
    QTest::newRow("the same bytes written again") << int(RecordCase::SameBytesAgain) << false << true;
    QTest::newRow("another value, size and time kept") << int(RecordCase::ValueChanged) << true << true;
    QTest::newRow("a line as QSettings does not write it") << int(RecordCase::NotAsQSettings) << true << false;
    QTest::newRow("a record of another Qt") << int(RecordCase::OtherQt) << true << true;
    QTest::newRow("a record of another section") << int(RecordCase::OtherSection) << true << true;
    QTest::newRow("a record cut short") << int(RecordCase::CutShort) << true << true;
    QTest::newRow("a record with more after it") << int(RecordCase::LongerRecord) << true << true;
    QTest::newRow("a link to a true record") << int(RecordCase::LinkToRecord) << true << true;
    QTest::newRow("a pipe as the record") << int(RecordCase::PipeAsRecord) << true << true;
    QTest::newRow("a runtime folder open to others") << int(RecordCase::OpenRuntimeFolder) << true << true;
    QTest::newRow("no runtime folder") << int(RecordCase::NoRuntimeFolder) << true << true;
}

// A save that changes lines of the store itself, where writes are refused
// but line splices allowed (the tool's copy built on QtCore alone), needs no
// judgement by QSettings in a text that the record says a save of the
// library wrote, in another process: it writes what QSettings writes. Any
// other text, or a record that is not the user's own plain file for this
// Qt, is judged as before; a text QSettings would write otherwise is left.
void tst_kssettingsstore::recordOfLastSaveStandsForJudgement()
{
    QFETCH(int, how);
    QFETCH(bool, judged);
    QFETCH(bool, saved);
    const RecordCase which = RecordCase(how);
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct Restored {
        QByteArray runtime;
        ~Restored()
        {
            qputenv("XDG_RUNTIME_DIR", runtime);
            QFile::setPermissions(QFile::decodeName(runtime), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            KsStoreSession::setWritesRefused(false);
            KsStoreSession::setLineSplicesOnly(false);
            KsStoreSession::setLineSpliceAllowed(true);
        }
    } restored{runtime};
    const QString file = RvTest::storeFile();
    const QString record = KsSaveRecord::recordFile(file);
    QVERIFY(!record.isEmpty());
    QFile::remove(record);
    RvStore::replaceAll(KsSettingsManager::i(), RvStore::changed());
    KsSettingsManager::destroyInstance();
    QByteArray text = RvStore::readAll(file);
    // The section the save wrote, the current version's.
    const QString section = KsSettingsManager::getStoreRoot().section(QLatin1Char('/'), 0, 0);
    QCOMPARE(RvStore::readAll(record), KsSaveRecord::recordText(text, section));
    struct stat asSaved;
    QCOMPARE(::stat(QFile::encodeName(file).constData(), &asSaved), 0);
    const auto keepTimes = [&] {
        const struct timespec times[2] = {asSaved.st_atim, asSaved.st_mtim};
        return ::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0) == 0;
    };
    const QByteArray dx = "settings\\general\\grid\\dx=";
    const int dxAt = text.indexOf(dx);
    QVERIFY(dxAt > 0);
    const int dxEnd = text.indexOf('\n', dxAt);
    const QByteArray dxLine = text.mid(dxAt, dxEnd - dxAt);
    QVERIFY(dxLine.size() > dx.size());
    switch (which) {
    case RecordCase::SameBytesAgain:
        QVERIFY(QFile::remove(file));
        RvStore::writeFile(file, text);
        break;
    case RecordCase::ValueChanged:
    case RecordCase::NotAsQSettings: {
        // The same number of bytes: another last digit, or " =" for "=".
        QByteArray line = dxLine;
        if (which == RecordCase::ValueChanged)
            line.back() = line.back() == '1' ? '2' : '1';
        else
            line = dx.chopped(1) + " =" + dxLine.mid(dx.size()).chopped(1);
        QCOMPARE(line.size(), dxLine.size());
        text.replace(dxAt, dxLine.size(), line);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QCOMPARE(f.write(text), qint64(text.size()));
        f.close();
        QVERIFY(keepTimes());
        QCOMPARE(QFileInfo(file).size(), qint64(asSaved.st_size));
        break;
    }
    case RecordCase::OtherQt: {
        QByteArray other = RvStore::readAll(record);
        other.replace(QByteArray("qt ") + qVersion(), "qt 0.0.0");
        RvStore::writeFile(record, other);
        break;
    }
    case RecordCase::OtherSection:
        // The same text, as a save of version 3's section would record it:
        // that one's lines are not this version's.
        RvStore::writeFile(record, KsSaveRecord::recordText(text, QStringLiteral("version_3")));
        break;
    case RecordCase::CutShort:
        RvStore::writeFile(record, RvStore::readAll(record).chopped(5));
        break;
    case RecordCase::LongerRecord:
        RvStore::writeFile(record, RvStore::readAll(record) + QByteArray(600, 'x'));
        break;
    case RecordCase::LinkToRecord:
        QVERIFY(QFile::rename(record, record + QStringLiteral(".true")));
        QVERIFY(QFile::link(record + QStringLiteral(".true"), record));
        break;
    case RecordCase::PipeAsRecord:
        QVERIFY(QFile::remove(record));
        QCOMPARE(::mkfifo(QFile::encodeName(record).constData(), 0600), 0);
        break;
    case RecordCase::OpenRuntimeFolder:
        QVERIFY(QFile::setPermissions(QFile::decodeName(runtime), QFile::ReadOwner | QFile::WriteOwner
                                                                       | QFile::ExeOwner | QFile::ReadOther
                                                                       | QFile::ExeOther));
        break;
    case RecordCase::NoRuntimeFolder:
        qunsetenv("XDG_RUNTIME_DIR");
        break;
    case RecordCase::AsSaved:
        break;
    }
    const QByteArray recordBefore = QFileInfo(record).isFile() ? RvStore::readAll(record) : QByteArray();
    const QString key = QStringLiteral("general/grid/dy");
    const QVariant value = 9;
    // What QSettings makes of the file.
    const QByteArray expected = savedByQSettings(key, value);
    QVERIFY(!expected.isEmpty());
    {
        // The store's bytes back, and the record as the case has it.
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(text), qint64(text.size()));
        f.close();
        if (which == RecordCase::ValueChanged || which == RecordCase::NotAsQSettings)
            QVERIFY(keepTimes());
        if (QFileInfo(record).isFile() && !QFileInfo(record).isSymLink())
            RvStore::writeFile(record, recordBefore);
    }
    QVERIFY(expected != text);

    KsStoreSession::setWritesRefused(true);
    KsStoreSession::setLineSplicesOnly(true);
    const quint64 judgements = KsStoreSession::judgements();
    const quint64 splices = KsStoreSession::lineSplices();
    KsSettingsManager& m = KsSettingsManager::i();
    RvStore::setOne(m, key, value);
    KsSettingsManager::destroyInstance();
    // (A refused save is tried again as the manager goes.)
    QCOMPARE(KsStoreSession::judgements() > judgements, judged);
    if (!saved) {
        QCOMPARE(RvStore::readAll(file), text);
        return;
    }
    QCOMPARE(KsStoreSession::lineSplices() - splices, quint64(1));
    QCOMPARE(RvStore::readAll(file), expected);
    // A record only where the runtime folder is fit for one: the user's own
    // file, written anew, and never through a link or into a pipe.
    const QFileInfo after(record);
    switch (which) {
    case RecordCase::LinkToRecord:
        QVERIFY(after.isSymLink());
        QCOMPARE(RvStore::readAll(record + QStringLiteral(".true")), KsSaveRecord::recordText(text, section));
        break;
    case RecordCase::PipeAsRecord:
        QVERIFY(!after.isFile() && after.exists());
        break;
    case RecordCase::OpenRuntimeFolder:
    case RecordCase::NoRuntimeFolder:
        QCOMPARE(RvStore::readAll(record), recordBefore);
        break;
    default:
        QCOMPARE(RvStore::readAll(record), KsSaveRecord::recordText(expected, section));
    }
}

RV_TEST_MAIN(tst_kssettingsstore)
#include "tst_kssettingsstore.moc"
