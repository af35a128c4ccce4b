/*
 * Holds the line-changing saves to QSettings by running both and comparing bytes; expected texts
 * are not spelled out but taken from an ini file that QSettings has just written in a temporary
 * directory. The first tests call KsLineSplice directly with values, keys and whole sections,
 * including input it has to refuse. The last two drive the settings manager: runOfSaves() makes
 * the same seeded random changes once with line splicing and once without, and sameFiles()
 * compares the store after each step. The switches and counters of KsStoreSession are shared
 * between runs, so runs must follow one another and put the switches back.
 */
#include "testsupport.h"

#include <KsDocument.h>
#include <KsGroupRegistry_p.h>
#include <KsLineSplice_p.h>
#include <KsSettingsManager.h>
#include <KsSettingsSchema_p.h>
#include <KsSettingsSnapshot.h>
#include <KsStoreSession_p.h>

#include <QColor>
#include <QFile>
#include <QFont>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>

#include <cmath>
#include <cstring>
#include <limits>

// The saves that change a store's lines themselves write what QSettings
// writes, byte for byte: each value's text, each key's, each changed section,
// and whole stores after a run of saves, against this build's QSettings.
class tst_linesplice : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void valueTextAsQSettings_data();
    void valueTextAsQSettings();
    void randomValuesAsQSettings_data();
    void randomValuesAsQSettings();
    void otherValuesLeftToQSettings_data();
    void otherValuesLeftToQSettings();
    void keyTextAsQSettings_data();
    void keyTextAsQSettings();
    void linesAsQSettingsRewritesThem_data();
    void linesAsQSettingsRewritesThem();
    void awkwardSectionsLeftToQSettings_data();
    void awkwardSectionsLeftToQSettings();
    void savesAsQSettingsSaves_data();
    void savesAsQSettingsSaves();
    void toolSavesAsQSettingsSaves_data();
    void toolSavesAsQSettingsSaves();
};

namespace {
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The lines "key=value" QSettings writes for \a values in one section, by key.
QHash<QByteArray, QByteArray> linesOfQSettings(const QVariantMap& values)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("values.ini"));
    {
        QSettings s(path, QSettings::IniFormat);
        s.beginGroup(QStringLiteral("s"));
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            s.setValue(it.key(), it.value());
        s.endGroup();
        s.sync();
    }
    QHash<QByteArray, QByteArray> lines;
    const QList<QByteArray> all = readAll(path).split('\n');
    for (const QByteArray& line : all) {
        // The first '=' ends the key, since QSettings writes a '=' inside a key as a percent
        // escape; a value such as "a=b" may hold more. Headers like [s] and blank lines have none
        // and are passed over.
        const int eq = line.indexOf('=');
        if (eq > 0)
            lines.insert(line.left(eq), line.mid(eq + 1));
    }
    return lines;
}

QByteArray qsettingsValueText(const QVariant& value)
{
    return linesOfQSettings({{QStringLiteral("k"), value}}).value("k");
}

// What QSettings makes of \a text when it sets \a values (keys relative to
// the section) in it and writes it again.
QByteArray rewrittenByQSettings(const QByteArray& text, const QString& section, const QVariantMap& values)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("store.ini"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        return QByteArray();
    // Closing flushes the text; QSettings reads the file by its path and would otherwise miss what
    // is still buffered.
    f.close();
    {
        QSettings s(path, QSettings::IniFormat);
        s.beginGroup(section);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            s.setValue(it.key(), it.value());
        s.endGroup();
        s.sync();
    }
    return readAll(path);
}

// QSettings' own text of a store holding \a values (full keys).
QByteArray writtenByQSettings(const QVariantMap& values)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("store.ini"));
    {
        QSettings s(path, QSettings::IniFormat);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            s.setValue(it.key(), it.value());
    }
    return readAll(path);
}

QHash<QString, QVariant> toHash(const QVariantMap& map)
{
    QHash<QString, QVariant> hash;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        hash.insert(it.key(), it.value());
    return hash;
}

QString randomText(QRandomGenerator& random, int maxLength)
{
    // Printable ASCII, the characters QSettings escapes or quotes for often.
    static const char special[] = " \"\\;,=@#[]%";
    // bounded() leaves out its upper limit, so the extra one lets maxLength itself occur. Length 0
    // occurs too, which covers the empty text.
    const int length = int(random.bounded(maxLength + 1));
    QString text;
    // About one character in three is from special, whose closing NUL the - 1 keeps out. The rest
    // run from 0x20 to 0x20 + 0x5e = 0x7e, so delete, 0x7f, is never drawn; valueText() refuses
    // it.
    for (int i = 0; i < length; ++i) {
        if (random.bounded(3) == 0)
            text += QLatin1Char(special[random.bounded(int(sizeof(special) - 1))]);
        else
            text += QChar(ushort(0x20 + random.bounded(0x5f)));
    }
    return text;
}

double randomDouble(QRandomGenerator& random)
{
    // Any bit pattern can come up, so the doubles spread over the whole exponent range and can
    // include subnormals, infinities and NaN, which an even draw from an interval would hardly
    // give. memcpy turns the bits into a double without breaking the aliasing rules.
    const quint64 bits = random.generate64();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

QVariantMap storeValues()
{
    // version_4 is the section the tests change. version_3 and other stand around it to show that
    // neighbours are left alone, and the list and the QSizeF are values valueText() refuses, so
    // their lines have to survive untouched while others in the section change.
    return {{QStringLiteral("version_3/settings/ui/x"), QStringLiteral("old")},
            {QStringLiteral("version_4/settings/general/grid/dx"), 40},
            {QStringLiteral("version_4/settings/general/grid/on"), true},
            {QStringLiteral("version_4/settings/i18n/unit/name"), QStringLiteral("a, b")},
            {QStringLiteral("version_4/settings/ui/recent"), QStringList{QStringLiteral("x"), QStringLiteral("y")}},
            {QStringLiteral("version_4/settings/ui/size"), QSizeF(72.5, 72)},
            {QStringLiteral("version_4/settings/zev/path"), QStringLiteral("/opt/zev one")},
            {QStringLiteral("version_4/settings/zev/factor"), 0.1},
            {QStringLiteral("other/key"), QStringLiteral("kept")}};
}

// A change of a row of the five groups that the row's type allows.
QVariant randomValueFor(const KsSettingKey& row, QRandomGenerator& random)
{
    switch (row.type) {
    case QMetaType::Bool:
        return random.bounded(2) == 1;
    case QMetaType::Int:
        // Half the time a row with choices gets one of them; otherwise it goes on to its range or
        // to any number, which may be none of the choices.
        if (row.choiceCount && random.bounded(2))
            return row.choices[random.bounded(int(row.choiceCount))].value;
        // Both ends can occur: a range from -5 to 5 draws from 11 numbers, 0 to 10, and shifts
        // them by -5.
        if (row.hasRange)
            return int(row.minimum) + int(random.bounded(int(row.maximum - row.minimum) + 1));
        return int(random.bounded(2000)) - 1000;
    case QMetaType::Double:
        return random.bounded(4) == 0 ? randomDouble(random) : random.bounded(1000.0);
    case QMetaType::QString:
        // Now and then a text only QSettings writes.
        if (random.bounded(5) == 0)
            return randomText(random, 8) + QString::fromUtf8("\xc3\xa9\xe2\x82\xac");
        return randomText(random, 12);
    case QMetaType::QColor:
        return QColor(int(random.bounded(256)), int(random.bounded(256)), int(random.bounded(256)));
    case QMetaType::QFont: {
        QFont font(QStringLiteral("Sans"));
        font.setPointSize(6 + int(random.bounded(20)));
        return font;
    }
    // An invalid QVariant tells runOfSaves() to leave out the row, as its type is not handled
    // here.
    default:
        return QVariant();
    }
}

// How the saves of a run are made.
enum class Saves {
    ByLines,     // one manager, which changes lines itself where it may
    ByQSettings, // one manager, which leaves every section to QSettings
    // A manager for each save, as the command-line tool's copy on QtCore
    // alone: it changes lines where it may (writes refused, line splices
    // only), and hands every other save to a manager that may write.
    AsTheTool,
};

// The files a run of \a steps random changes leaves after each save.
QList<QByteArray> runOfSaves(quint32 seed, int steps, Saves saves, quint64* spliced, quint64* judged = nullptr)
{
    // The manager goes before the store is emptied, and the switch is set before the run gets a
    // new one, so no value or mode of an earlier run reaches this one.
    KsSettingsManager::destroyInstance();
    RvTest::clearStore();
    KsStoreSession::setLineSpliceAllowed(saves != Saves::ByQSettings);
    // The counters keep growing from run to run, so a run's share is the difference from its
    // start.
    const quint64 before = KsStoreSession::lineSplices();
    const quint64 judgedBefore = KsStoreSession::judgements();
    const bool asTool = saves == Saves::AsTheTool;
    // Two runs can be compared only if they draw the same numbers in the same order. The seed
    // fixes the sequence, and no draw below may depend on how a save went, or the changes would
    // drift apart.
    QRandomGenerator random(seed);
    QList<const KsSettingKey*> rows;
    for (const KsKeyTable& table : KsSettingsSchema::kGroups) {
        for (const KsSettingKey* row : table) {
            if (!row->customOf && randomValueFor(*row, random).isValid())
                rows.append(row);
        }
    }
    QList<QByteArray> files;
    for (int step = 0; step < steps; ++step) {
        if (asTool) {
            KsSettingsManager::destroyInstance();
            // Set before the manager is fetched, so this step's manager starts under them.
            // Refusing writes while allowing splices makes a save that cannot be spliced come back
            // as an error.
            KsStoreSession::setWritesRefused(true);
            KsStoreSession::setLineSplicesOnly(true);
        }
        KsSettingsManager* m = &KsSettingsManager::i();
        // One key, or now and then a few of one group at once.
        const KsSettingKey* first = rows.at(int(random.bounded(rows.size())));
        // The part of the path before the first slash names the group, and a change stays within
        // one group because a save goes through a single registry entry.
        const QString group = QString::fromLatin1(first->path).section(QLatin1Char('/'), 0, 0);
        QVariantMap change{{KsSettingsSchema::pathOf(*first), randomValueFor(*first, random)}};
        // One step in four may change more than one row: each row of the group joins with a chance
        // of one in three. The first row may be drawn again, and its value is then replaced.
        if (random.bounded(4) == 0) {
            for (const KsSettingKey* row : qAsConst(rows)) {
                if (QString::fromLatin1(row->path).startsWith(group + QLatin1Char('/')) && random.bounded(3) == 0)
                    change.insert(KsSettingsSchema::pathOf(*row), randomValueFor(*row, random));
            }
        }
        for (const KsGroupEntry* e : KsGroupRegistry::kByName) {
            if (group != QLatin1String(e->name))
                continue;
            // The change goes on top of a snapshot of the group as the given manager holds it, so
            // rows not in the change keep their values. The manager is a parameter because a
            // refused save is made again on another one.
            const auto setIn = [&](KsSettingsManager& manager) {
                std::unique_ptr<KsSettings> edited = e->copy(e->current(manager));
                QVariantMap values = KsSettingsSnapshot::take(*edited);
                for (auto it = change.cbegin(); it != change.cend(); ++it)
                    values.insert(it.key(), it.value());
                KsSettingsSnapshot::apply(*edited, values);
                e->set(manager, *edited);
            };
            setIn(*m);
            // The first attempt left an error status, so the same change, with no new draws, goes
            // to a fresh manager that may write. The old pointer is dead after destroyInstance(),
            // hence the new m.
            if (asTool && m->getLastWriteStatus() != QSettings::NoError) {
                // Handed over, as the tool hands the command to its full way.
                KsStoreSession::setWritesRefused(false);
                KsStoreSession::setLineSplicesOnly(false);
                KsSettingsManager::destroyInstance();
                m = &KsSettingsManager::i();
                setIn(*m);
            }
        }
        // Taken before any outside edit below, so entry i is what save i left; an edit made
        // afterwards shows in the next entry.
        files.append(readAll(RvTest::storeFile()));
        // Another writer's save now and then: the next save takes the file
        // as it finds it.
        const int other = int(random.bounded(10));
        if (other == 0) {
            const std::unique_ptr<QSettings> settings = RvTest::openStore();
            settings->setValue(QStringLiteral("ui/recent_count"), int(random.bounded(9)));
        } else if (other == 1) {
            // By hand, in a text QSettings would write otherwise: a space
            // after a key's '=', which QSettings drops when it rewrites the
            // section.
            QByteArray text = readAll(RvTest::storeFile());
            // Turns the first line ending in "=true" into one ending in "= true": the space goes
            // in at at + 1, just behind the '='. Without such a line the file is not opened, so it
            // is not truncated either.
            const int at = text.indexOf("=true\n");
            QFile f(RvTest::storeFile());
            if (at > 0 && f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                f.write(text.insert(at + 1, ' '));
        }
    }
    // Ending the manager before the last reading catches what it may write on its way out and the
    // last outside edit, so 60 steps give 61 files.
    KsSettingsManager::destroyInstance();
    KsStoreSession::setWritesRefused(false);
    KsStoreSession::setLineSplicesOnly(false);
    files.append(readAll(RvTest::storeFile()));
    *spliced = KsStoreSession::lineSplices() - before;
    if (judged)
        *judged = KsStoreSession::judgements() - judgedBefore;
    KsStoreSession::setLineSpliceAllowed(true);
    return files;
}
void sameFiles(const QList<QByteArray>& ours, const QList<QByteArray>& byQSettings)
{
    QCOMPARE(ours.size(), byQSettings.size());
    for (int i = 0; i < ours.size(); ++i) {
        // The two texts go in with one arg() call. Store texts can contain percent escapes such as
        // %20, which a further arg() would take for place markers.
        if (ours.at(i) != byQSettings.at(i))
            QFAIL(qPrintable(QStringLiteral("after save %1:\n%2\n---- QSettings:\n%3")
                                 .arg(i)
                                 .arg(QString::fromUtf8(ours.at(i)), QString::fromUtf8(byQSettings.at(i)))));
    }
}
} // namespace

void tst_linesplice::init()
{
    RvTest::isolateStore();
    RvTest::clearStore();
}

void tst_linesplice::cleanup()
{
    KsStoreSession::setLineSpliceAllowed(true);
    KsSettingsManager::destroyInstance();
    KsDocument::setCurrentVersion(CvVersion(4, 3, 0));
    RvTest::clearStore();
}

void tst_linesplice::valueTextAsQSettings_data()
{
    QTest::addColumn<QVariant>("value");
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("true") << QVariant(true);
    QTest::newRow("false") << QVariant(false);
    QTest::newRow("zero") << QVariant(0);
    QTest::newRow("negative") << QVariant(-40);
    QTest::newRow("int min") << QVariant(std::numeric_limits<int>::min());
    QTest::newRow("int max") << QVariant(std::numeric_limits<int>::max());
    QTest::newRow("uint max") << QVariant(std::numeric_limits<uint>::max());
    QTest::newRow("qint64 min") << QVariant(std::numeric_limits<qint64>::min());
    QTest::newRow("quint64 max") << QVariant(std::numeric_limits<quint64>::max());
    QTest::newRow("85.0") << QVariant(85.0);
    QTest::newRow("0.1") << QVariant(0.1);
    QTest::newRow("1/3") << QVariant(1.0 / 3.0);
    // -0.0 equals 0.0 in comparisons, so just the text can show whether the sign is kept.
    QTest::newRow("-0.0") << QVariant(-0.0);
    QTest::newRow("1e300") << QVariant(1e300);
    QTest::newRow("smallest") << QVariant(std::numeric_limits<double>::denorm_min());
    QTest::newRow("largest") << QVariant(std::numeric_limits<double>::max());
    QTest::newRow("NaN") << QVariant(std::numeric_limits<double>::quiet_NaN());
    QTest::newRow("inf") << QVariant(inf);
    QTest::newRow("-inf") << QVariant(-inf);
    QTest::newRow("empty text") << QVariant(QString(""));
    QTest::newRow("a space") << QVariant(QStringLiteral(" "));
    QTest::newRow("leading space") << QVariant(QStringLiteral(" a"));
    QTest::newRow("trailing space") << QVariant(QStringLiteral("a "));
    QTest::newRow("inner space") << QVariant(QStringLiteral("a b"));
    // QSettings reads an unquoted comma as the break between list items and an unquoted semicolon
    // as the start of a comment, so such texts need quotes to come back whole.
    QTest::newRow("comma") << QVariant(QStringLiteral("a,b"));
    QTest::newRow("comma and space") << QVariant(QStringLiteral("a, b"));
    QTest::newRow("semicolon") << QVariant(QStringLiteral("a;b"));
    QTest::newRow("equals") << QVariant(QStringLiteral("a=b"));
    QTest::newRow("quotes") << QVariant(QStringLiteral("\"q\""));
    QTest::newRow("backslash") << QVariant(QStringLiteral("C:\\dir\\"));
    // QSettings marks special values by a leading '@' and doubles the '@' of an ordinary text that
    // starts with one: "@" is written as "@@". An '@' further in, as in a@b, stays single.
    QTest::newRow("at") << QVariant(QStringLiteral("@"));
    QTest::newRow("at word") << QVariant(QStringLiteral("@Variant(x)"));
    QTest::newRow("two ats") << QVariant(QStringLiteral("@@"));
    QTest::newRow("at inside") << QVariant(QStringLiteral("a@b"));
    QTest::newRow("hash and brackets") << QVariant(QStringLiteral("#[x]%41"));
    QTest::newRow("text of a number") << QVariant(QStringLiteral("007"));
    QTest::newRow("text of a switch") << QVariant(QStringLiteral("true"));
    QTest::newRow("tilde") << QVariant(QStringLiteral("~"));
    QTest::newRow("everything") << QVariant(QStringLiteral(" @a\"b\\c;d,e=f "));
}

void tst_linesplice::valueTextAsQSettings()
{
    QFETCH(QVariant, value);
    QByteArray text;
    QVERIFY(KsLineSplice::valueText(value, &text));
    QCOMPARE(text, qsettingsValueText(value));
}

void tst_linesplice::randomValuesAsQSettings_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("texts") << 0;
    QTest::newRow("doubles") << 1;
    QTest::newRow("64-bit integers") << 2;
}

void tst_linesplice::randomValuesAsQSettings()
{
    QFETCH(int, kind);
    QRandomGenerator random(20261225u + quint32(kind));
    QVariantMap values;
    for (int i = 0; i < 4000; ++i) {
        QVariant v;
        if (kind == 0)
            v = randomText(random, 16);
        else if (kind == 1)
            v = randomDouble(random);
        else
            v = qint64(random.generate64());
        // The 4000 values go through QSettings in one file, one key each, which avoids a temporary
        // directory per value. Lookups go by key, so it does not matter that the map sorts k10
        // before k2.
        values.insert(QStringLiteral("k%1").arg(i), v);
    }
    const QHash<QByteArray, QByteArray> lines = linesOfQSettings(values);
    QCOMPARE(lines.size(), values.size());
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        QByteArray text;
        QVERIFY2(KsLineSplice::valueText(it.value(), &text), qPrintable(it.value().toString()));
        QCOMPARE(text, lines.value(it.key().toLatin1()));
    }
}

void tst_linesplice::otherValuesLeftToQSettings_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("accent") << QVariant(QString::fromUtf8("caf\xc3\xa9"));
    QTest::newRow("euro") << QVariant(QString::fromUtf8("5 \xe2\x82\xac"));
    QTest::newRow("emoji") << QVariant(QString::fromUtf8("\xf0\x9f\x98\x80"));
    QTest::newRow("delete") << QVariant(QStringLiteral("a\x7f"));
    QTest::newRow("tab") << QVariant(QStringLiteral("a\tb"));
    QTest::newRow("line break") << QVariant(QStringLiteral("a\nb"));
    QTest::newRow("nul") << QVariant(QString(QChar(0)));
    QTest::newRow("list") << QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b")});
    QTest::newRow("empty list") << QVariant(QStringList());
    QTest::newRow("bytes") << QVariant(QByteArray("abc"));
    QTest::newRow("float") << QVariant(1.5f);
    QTest::newRow("size") << QVariant(QSize(2, 3));
    QTest::newRow("size of reals") << QVariant(QSizeF(72, 72));
    QTest::newRow("colour") << QVariant(QColor(Qt::red));
    QTest::newRow("font") << QVariant(QFont(QStringLiteral("Sans"), 10));
    QTest::newRow("invalid") << QVariant();
}

void tst_linesplice::otherValuesLeftToQSettings()
{
    QFETCH(QVariant, value);
    // A refusal must not touch the output; this marker text would show it.
    QByteArray text("unchanged");
    QVERIFY(!KsLineSplice::valueText(value, &text));
    QCOMPARE(text, QByteArray("unchanged"));
}

void tst_linesplice::keyTextAsQSettings_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("plain");
    QTest::newRow("a settings key") << QStringLiteral("settings/ui/start_maximized") << true;
    QTest::newRow("digits, dots, dashes") << QStringLiteral("a.b-c_d/E9/x") << true;
    // QSettings would write these with percent escapes, such as a%20b for a space; keyText()
    // leaves them to it.
    QTest::newRow("space") << QStringLiteral("a b") << false;
    QTest::newRow("percent") << QStringLiteral("a%b") << false;
    QTest::newRow("accent") << QString::fromUtf8("caf\xc3\xa9") << false;
    QTest::newRow("empty") << QString() << false;
}

void tst_linesplice::keyTextAsQSettings()
{
    QFETCH(QString, key);
    QFETCH(bool, plain);
    QByteArray text;
    QCOMPARE(KsLineSplice::keyText(key, &text), plain);
    if (!plain)
        return;
    const QHash<QByteArray, QByteArray> lines = linesOfQSettings({{key, 1}});
    QCOMPARE(lines.keys(), QList<QByteArray>{text});
}

void tst_linesplice::linesAsQSettingsRewritesThem_data()
{
    QTest::addColumn<QVariantMap>("change");
    QTest::newRow("one switch") << QVariantMap{{QStringLiteral("settings/general/grid/on"), false}};
    QTest::newRow("a number longer") << QVariantMap{{QStringLiteral("settings/general/grid/dx"), -123456}};
    QTest::newRow("a text that needs quotes")
        << QVariantMap{{QStringLiteral("settings/zev/path"), QStringLiteral(" /opt/a,b ")}};
    QTest::newRow("a text that was a list")
        << QVariantMap{{QStringLiteral("settings/i18n/unit/name"), QStringLiteral("plain")}};
    // Three lines change in one call and their lengths change too, so a position found before one
    // replacement may be stale after it. "@home" also needs its '@' doubled.
    QTest::newRow("several, first and last")
        << QVariantMap{{QStringLiteral("settings/general/grid/dx"), 1},
                       {QStringLiteral("settings/zev/path"), QStringLiteral("@home")},
                       {QStringLiteral("settings/zev/factor"), 1e-7}};
    // Still a success: the call returns true and the text stays the same.
    QTest::newRow("the same value") << QVariantMap{{QStringLiteral("settings/general/grid/dx"), 40}};
}

void tst_linesplice::linesAsQSettingsRewritesThem()
{
    QFETCH(QVariantMap, change);
    const QByteArray original = writtenByQSettings(storeValues());
    QByteArray text = original;
    QVERIFY(KsLineSplice::replaceValues(text, QStringLiteral("version_4"), toHash(change)));
    QCOMPARE(text, rewrittenByQSettings(original, QStringLiteral("version_4"), change));
}

void tst_linesplice::awkwardSectionsLeftToQSettings_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("key");
    const QByteArray plain = writtenByQSettings(storeValues());
    // A missing key would need a new line in the place QSettings gives it, so it is refused.
    QTest::newRow("a key the section lacks") << plain << QStringLiteral("settings/general/grid/dy");
    QTest::newRow("no such section") << QByteArray("[other]\nkey=kept\n") << QStringLiteral("settings/general/grid/dx");
    // QSettings merges the two parts when it rewrites the store, which changing one line could not
    // match.
    QTest::newRow("the section twice")
        << QByteArray("[version_4]\nsettings\\general\\grid\\dx=40\n[other]\nk=1\n[version_4]\nsettings\\zev\\path=x\n")
        << QStringLiteral("settings/general/grid/dx");
    QTest::newRow("the key twice")
        << QByteArray("[version_4]\nsettings\\general\\grid\\dx=40\nsettings\\general\\grid\\dx=41\n")
        << QStringLiteral("settings/general/grid/dx");
    // Under [General] this key is version_4/settings/zev/path in full, so QSettings would move it
    // to [version_4] on rewriting.
    QTest::newRow("keys of the section in [General]")
        << QByteArray("[General]\nversion_4\\settings\\zev\\path=x\n[version_4]\nsettings\\general\\grid\\dx=40\n")
        << QStringLiteral("settings/general/grid/dx");
    // %2F stands for a slash, so this section's key is also version_4/settings/zev/path and
    // belongs to the section being changed.
    QTest::newRow("a section below it")
        << QByteArray("[version_4]\nsettings\\general\\grid\\dx=40\n[version_4%2Fsettings]\nzev\\path=x\n")
        << QStringLiteral("settings/general/grid/dx");
    QTest::newRow("no line break at the end")
        << QByteArray("[version_4]\nsettings\\general\\grid\\dx=40") << QStringLiteral("settings/general/grid/dx");
    // QSettings drops the comment when it rewrites the section, so the result would differ by more
    // than the value.
    QTest::newRow("a comment after the value")
        << QByteArray("[version_4]\nsettings\\general\\grid\\dx=40;x\n") << QStringLiteral("settings/general/grid/dx");
    QTest::newRow("a byte order mark")
        << QByteArray("\xef\xbb\xbf[version_4]\nsettings\\general\\grid\\dx=40\n")
        << QStringLiteral("settings/general/grid/dx");
    QTest::newRow("a value only QSettings writes") << plain << QStringLiteral("settings/zev/path");
}

void tst_linesplice::awkwardSectionsLeftToQSettings()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, key);
    const QByteArray original = text;
    // The accented letter is a value valueText() refuses, used for the row about such a value. The
    // other rows get 7, which could be written, so their refusal has to come from the text or the
    // key.
    const QVariant value = key == QLatin1String("settings/zev/path") ? QVariant(QString::fromUtf8("\xc3\xa9")) : QVariant(7);
    QVERIFY(!KsLineSplice::replaceValues(text, QStringLiteral("version_4"), {{key, value}}));
    QCOMPARE(text, original);
}

void tst_linesplice::savesAsQSettingsSaves_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 4; ++seed)
        QTest::addRow("run %u", seed) << seed;
}

void tst_linesplice::savesAsQSettingsSaves()
{
    QFETCH(quint32, seed);
    const int steps = 60;
    quint64 spliced = 0;
    quint64 unspliced = 0;
    const QList<QByteArray> byLines = runOfSaves(seed, steps, Saves::ByLines, &spliced);
    const QList<QByteArray> byQSettings = runOfSaves(seed, steps, Saves::ByQSettings, &unspliced);
    // Zero splices shows that the reference run left its writing to QSettings and did not use the
    // code being compared with it.
    QCOMPARE(unspliced, quint64(0));
    // Most saves changed lines themselves; the others were QSettings'.
    QVERIFY2(spliced > quint64(steps / 3), qPrintable(QString::number(spliced)));
    sameFiles(byLines, byQSettings);
}

void tst_linesplice::toolSavesAsQSettingsSaves_data()
{
    // QtTest adds columns and rows to the test being prepared, so calling the other data function
    // gives this one the same four seeds.
    savesAsQSettingsSaves_data();
}

// Each save in a manager of its own, as the tool's runs are: a save that
// changes lines of a text another run of the library left needs no
// judgement by QSettings (its record stands for it), and still writes
// what QSettings writes.
void tst_linesplice::toolSavesAsQSettingsSaves()
{
    QFETCH(quint32, seed);
    const int steps = 60;
    quint64 spliced = 0;
    quint64 judged = 0;
    quint64 unspliced = 0;
    const QList<QByteArray> asTool = runOfSaves(seed, steps, Saves::AsTheTool, &spliced, &judged);
    const QList<QByteArray> byQSettings = runOfSaves(seed, steps, Saves::ByQSettings, &unspliced);
    QVERIFY2(spliced > quint64(steps / 3), qPrintable(QString::number(spliced)));
    // Judged only where another writer saved last (one save in ten here):
    // every text a save of the library left has its record.
    QVERIFY2(judged < spliced / 2, qPrintable(QStringLiteral("%1 of %2").arg(judged).arg(spliced)));
    sameFiles(asTool, byQSettings);
}

RV_TEST_MAIN(tst_linesplice)
#include "tst_linesplice.moc"
