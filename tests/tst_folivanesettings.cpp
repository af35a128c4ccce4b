#include "testsupport.h"

#include <KsStoreEncoding.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <set>

#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// End-to-end tests of the command-line tool on a temporary store.
class tst_folivanesettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void showEmptyStore();
    void showJson();
    void where();
    void setThenGet_data();
    void setThenGet();
    void setSeveralAtOnce();
    void customUnitInOneCall();
    void errorsLeaveStoreUnchanged_data();
    void errorsLeaveStoreUnchanged();
    void reset();
    void exportThenImport();
    void badImportChangesNothing_data();
    void badImportChangesNothing();
    void dictionaries();
    void spell();
    void opensOnlyTheDictionariesItNeeds_data();
    void opensOnlyTheDictionariesItNeeds();
    void brokenDictionaryNeverBlocks_data();
    void brokenDictionaryNeverBlocks();
    void launch();
    void version();

private:
    struct Result {
        int exitCode = -1;
        QString out;
        QString err;
    };
    // Runs the tool on the test's store; by default a copy of it that has no
    // dictionaries beside it, which starts much faster.
    Result run(const QStringList& args, const QString& store = QString(),
               bool withDictionaries = false);
    QString storeFile(const QString& store = QString()) const;
    // Puts the small test pair into the tool's dictionary folder under
    // "dict_<locale>"; the tool looks nowhere else (FOLIVANE_SETTINGS_DICTIONARIES).
    void putDictionary(const QString& locale);
    QByteArray storeBytes(const QString& store = QString()) const;

    QTemporaryDir m_toolDir;
    QString m_plainTool;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_store;
    QString m_dictionaries;
};

void tst_folivanesettings::initTestCase()
{
    QVERIFY(m_toolDir.isValid());
    m_plainTool = m_toolDir.filePath(QStringLiteral("folivane-settings"));
    QVERIFY(QFile::copy(QStringLiteral(FOLIVANE_SETTINGS), m_plainTool));
}

tst_folivanesettings::Result tst_folivanesettings::run(const QStringList& args, const QString& store,
                                                       bool withDictionaries)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FOLIVANE_SETTINGS_DICTIONARIES"), m_dictionaries);
    p.setProcessEnvironment(env);
    p.setProgram(withDictionaries ? QStringLiteral(FOLIVANE_SETTINGS) : m_plainTool);
    p.setArguments(QStringList{QStringLiteral("--store"), store.isEmpty() ? m_store : store} + args);
    p.start();
    if (!p.waitForFinished(60000))
        p.kill();
    Result r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QString tst_folivanesettings::storeFile(const QString& store) const
{
    return (store.isEmpty() ? m_store : store) + QStringLiteral("/Corvanta/Corvanta-Folivane.conf");
}

QByteArray tst_folivanesettings::storeBytes(const QString& store) const
{
    QFile f(storeFile(store));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no store>");
}

void tst_folivanesettings::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_store = m_dir->filePath(QStringLiteral("store"));
    m_dictionaries = m_dir->filePath(QStringLiteral("i18n"));
    QVERIFY(QDir().mkpath(m_dictionaries));
}

void tst_folivanesettings::putDictionary(const QString& locale)
{
    for (const char* suffix : {".aff", ".dic"}) {
        const QString name = QStringLiteral("dict_") + locale + QLatin1String(suffix);
        QVERIFY(QFile::copy(QFINDTESTDATA(QStringLiteral("data/tiny") + QLatin1String(suffix)),
                            m_dictionaries + QLatin1Char('/') + name));
    }
}

void tst_folivanesettings::cleanup()
{
    m_dir.reset();
}

void tst_folivanesettings::showEmptyStore()
{
    const Result r = run({QStringLiteral("show")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY(lines.size() > 40);
    QStringList groups;
    for (const QString& line : lines) {
        QVERIFY2(line.contains(QStringLiteral(" = ")), qPrintable(line));
        QVERIFY2(line.endsWith(QStringLiteral("  [default]")), qPrintable(line));
        const QString g = line.section(QLatin1Char('/'), 0, 0);
        if (!groups.contains(g))
            groups.append(g);
    }
    QCOMPARE(groups, (QStringList{QStringLiteral("general"), QStringLiteral("i18n"),
                                  QStringLiteral("page"), QStringLiteral("ui"), QStringLiteral("zev")}));
    QVERIFY(r.out.contains(QStringLiteral("general/grid/dx = 40  [default]\n")));
    QVERIFY(r.out.contains(QStringLiteral("ui/window_size = 800x850  [default]\n")));
    QVERIFY(r.out.contains(QStringLiteral("ui/palette_color = #c0c0c0  [default]\n")));
    // Looking writes nothing.
    QVERIFY(!QFile::exists(storeFile()));

    const Result one = run({QStringLiteral("show"), QStringLiteral("zev")});
    QCOMPARE(one.exitCode, 0);
    for (const QString& line : one.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        QVERIFY2(line.startsWith(QStringLiteral("zev/selection_property/")), qPrintable(line));
}

void tst_folivanesettings::showJson()
{
    QCOMPARE(run({QStringLiteral("set"), QStringLiteral("general/grid/dx"), QStringLiteral("25")}).exitCode, 0);
    const Result r = run({QStringLiteral("--json"), QStringLiteral("show"), QStringLiteral("general")});
    QCOMPARE(r.exitCode, 0);
    const QJsonArray list = QJsonDocument::fromJson(r.out.toUtf8()).array();
    QVERIFY(!list.isEmpty());
    bool found = false;
    for (const QJsonValue& v : list) {
        const QJsonObject o = v.toObject();
        if (o.value(QStringLiteral("key")).toString() == QLatin1String("general/grid/dx")) {
            found = true;
            QCOMPARE(o.value(QStringLiteral("value")).toInt(), 25);
            QCOMPARE(o.value(QStringLiteral("type")).toString(), QStringLiteral("int"));
            QCOMPARE(o.value(QStringLiteral("stored")).toBool(), true);
        }
    }
    QVERIFY(found);

    const Result g = run({QStringLiteral("--json"), QStringLiteral("get"), QStringLiteral("ui/window_size")});
    QCOMPARE(g.exitCode, 0);
    QCOMPARE(QJsonDocument::fromJson(g.out.toUtf8()).object().value(QStringLiteral("value")).toString(),
             QStringLiteral("800x850"));
}

void tst_folivanesettings::where()
{
    const Result r = run({QStringLiteral("where")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out.trimmed(), storeFile());
}

void tst_folivanesettings::setThenGet_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("int") << "general/grid/dx" << "25" << QVariant(25);
    QTest::newRow("negative int") << "zev/selection_property/tool_selection_mode" << "-3" << QVariant(-3);
    QTest::newRow("double") << "general/zev_image/jpg_quality" << "90.5" << QVariant(90.5);
    QTest::newRow("bool") << "ui/is_menu_bar_visible" << "false" << QVariant(false);
    QTest::newRow("size") << "ui/window_size" << "1024x768" << QVariant(QSize(1024, 768));
    QTest::newRow("sizef") << "general/user_dpi" << "96x100.5" << QVariant(QSizeF(96, 100.5));
    QTest::newRow("colour") << "ui/palette_color" << "#102030" << QVariant(QColor(0x10, 0x20, 0x30));
    QTest::newRow("text") << "ui/last_export_pdf_dir" << "/tmp/Berichte \u00e4" << QVariant(QStringLiteral("/tmp/Berichte \u00e4"));
    QTest::newRow("list") << "ui/recent_file" << "[\"/a/one.rep\",\"/b/two.rep\"]"
                          << QVariant(QStringList{QStringLiteral("/a/one.rep"), QStringLiteral("/b/two.rep")});
    QTest::newRow("font") << "ui/default_font" << "Serif,12,-1,5,75,1,0,0,0,0"
                          << QVariant(QFont(QStringLiteral("Serif"), 12, QFont::Bold, true));
    // The same text on Qt 5 and Qt 6 builds, weights on Qt 5's scale.
    QFont light(QStringLiteral("F\u00f6nt Sans"));
    light.setPointSizeF(10.5);
    light.setWeight(QFont::Light);
    light.setUnderline(true);
    light.setStrikeOut(true);
    light.setFixedPitch(true);
    QTest::newRow("font, light") << "ui/default_font" << "F\u00f6nt Sans,10.5,-1,5,25,0,1,1,1,0"
                                 << QVariant(light);
    QFont black(QStringLiteral("Mono"));
    black.setPixelSize(14);
    black.setStyleHint(QFont::TypeWriter);
    black.setWeight(QFont::Black);
    black.setItalic(true);
    QTest::newRow("font, black in pixels") << "ui/default_font" << "Mono,-1,14,2,87,1,0,0,0,0"
                                           << QVariant(black);
    QTest::newRow("char") << "i18n/double_format/thousand" << "'" << QVariant(QChar(QLatin1Char('\'')));
}

void tst_folivanesettings::setThenGet()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QVariant, stored);
    const Result set = run({QStringLiteral("set"), key, value});
    QCOMPARE(set.exitCode, 0);
    QVERIFY2(set.err.isEmpty(), qPrintable(set.err));
    const Result get = run({QStringLiteral("get"), key});
    QCOMPARE(get.exitCode, 0);
    QCOMPARE(get.out, value + QLatin1Char('\n'));

    QSettings s(storeFile(), QSettings::IniFormat);
    KsStoreEncoding::apply(s);
    const QVariant v = s.value(QStringLiteral("version_4/settings/") + key);
    QVERIFY2(v.isValid(), qPrintable(key));
    if (stored.userType() == QMetaType::QFont)
        QCOMPARE(v.value<QFont>().toString(), stored.value<QFont>().toString());
    else if (stored.userType() == QMetaType::QChar)
        QCOMPARE(v.toString(), QString(stored.toChar()));
    else if (stored.userType() == QMetaType::Int || stored.userType() == QMetaType::Double
             || stored.userType() == QMetaType::Bool)
        QCOMPARE(v.toString(), stored.toString());
    else
        QCOMPARE(v, stored);
    // The change went through the manager: the whole set is in the store.
    QVERIFY(s.contains(QStringLiteral("version_4/settings/zev/selection_property/increment_mode")));
}

void tst_folivanesettings::setSeveralAtOnce()
{
    // Swapping decimal point and separator needs both at once.
    const Result r = run({QStringLiteral("set"), QStringLiteral("i18n/double_format/decimal"),
                          QStringLiteral(","), QStringLiteral("i18n/double_format/thousand"),
                          QStringLiteral(".")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(run({QStringLiteral("get"), QStringLiteral("i18n/double_format/decimal")}).out,
             QStringLiteral(",\n"));
    QCOMPARE(run({QStringLiteral("get"), QStringLiteral("i18n/double_format/thousand")}).out,
             QStringLiteral(".\n"));
}

void tst_folivanesettings::customUnitInOneCall()
{
    // The definition keys of a custom unit exist once its type is 10000.
    const Result r = run({QStringLiteral("set"), QStringLiteral("i18n/unit/name"), QStringLiteral("twip"),
                          QStringLiteral("i18n/unit/type"), QStringLiteral("10000"),
                          QStringLiteral("i18n/unit/factor"), QStringLiteral("0.05")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(run({QStringLiteral("get"), QStringLiteral("i18n/unit/name")}).out, QStringLiteral("twip\n"));
    QCOMPARE(run({QStringLiteral("get"), QStringLiteral("i18n/unit/factor")}).out, QStringLiteral("0.05\n"));
}

void tst_folivanesettings::errorsLeaveStoreUnchanged_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    const int usage = 2, bad = 3;
    QTest::newRow("no command") << QStringList{} << usage << "no command";
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << usage << "unknown command";
    QTest::newRow("unknown option") << QStringList{"--frob", "show"} << usage << "unknown option";
    QTest::newRow("unknown group") << QStringList{"show", "colours"} << usage << "unknown group";
    QTest::newRow("unknown key get") << QStringList{"get", "ui/no_such_key"} << usage << "ui/no_such_key";
    QTest::newRow("unknown key set") << QStringList{"set", "general/grid/dz", "1"} << usage << "general/grid/dz";
    QTest::newRow("missing value") << QStringList{"set", "general/grid/dx"} << usage << "KEY VALUE";
    QTest::newRow("missing key") << QStringList{"get"} << usage << "KEY";
    QTest::newRow("int with junk") << QStringList{"set", "general/grid/dx", "4x"} << bad << "general/grid/dx: expected an integer";
    QTest::newRow("int overflow") << QStringList{"set", "general/grid/dx", "99999999999"} << bad << "general/grid/dx";
    QTest::newRow("bool word") << QStringList{"set", "ui/use_big_icons", "yes"} << bad << "true or false";
    QTest::newRow("size form") << QStringList{"set", "ui/window_size", "800*850"} << bad << "WIDTHxHEIGHT";
    QTest::newRow("colour name") << QStringList{"set", "ui/palette_color", "red"} << bad << "#rrggbb";
    QTest::newRow("list not json") << QStringList{"set", "ui/recent_file", "a,b"} << bad << "JSON array";
    QTest::newRow("char too long") << QStringList{"set", "i18n/double_format/plus", "++"} << bad << "one character";
    QTest::newRow("refused by format") << QStringList{"set", "i18n/double_format/decimal", ","} << bad << "not accepted";
    QTest::newRow("second pair bad") << QStringList{"set", "general/grid/dx", "10", "general/grid/dy", "x"} << bad << "general/grid/dy";
    QTest::newRow("spell unknown language") << QStringList{"spell", "klingon", "word"} << usage << "unknown language";
    QTest::newRow("import missing file") << QStringList{"import", "/nonexistent/file.json"} << 1 << "cannot read";
}

void tst_folivanesettings::errorsLeaveStoreUnchanged()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QCOMPARE(run({QStringLiteral("set"), QStringLiteral("general/grid/dy"), QStringLiteral("30")}).exitCode, 0);
    const QByteArray before = storeBytes();
    const QDateTime modified = QFileInfo(storeFile()).lastModified();

    const Result r = run(args);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY(r.out.isEmpty());
    QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QCOMPARE(storeBytes(), before);
    QCOMPARE(QFileInfo(storeFile()).lastModified(), modified);
}

void tst_folivanesettings::reset()
{
    QCOMPARE(run({QStringLiteral("set"), QStringLiteral("general/grid/dx"), QStringLiteral("25"),
                  QStringLiteral("general/grid/dy"), QStringLiteral("26")}).exitCode, 0);
    QCOMPARE(run({QStringLiteral("set"), QStringLiteral("ui/use_big_icons"), QStringLiteral("true")}).exitCode, 0);

    QCOMPARE(run({QStringLiteral("reset"), QStringLiteral("general/grid/dx")}).exitCode, 0);
    QCOMPARE(run({QStringLiteral("get"), QStringLiteral("general/grid/dx")}).out, QStringLiteral("40\n"));
    QCOMPARE(run({QStringLiteral("get"), QStringLiteral("general/grid/dy")}).out, QStringLiteral("26\n"));

    QCOMPARE(run({QStringLiteral("reset"), QStringLiteral("general")}).exitCode, 0);
    QCOMPARE(run({QStringLiteral("get"), QStringLiteral("general/grid/dy")}).out, QStringLiteral("40\n"));
    QCOMPARE(run({QStringLiteral("get"), QStringLiteral("ui/use_big_icons")}).out, QStringLiteral("true\n"));

    QCOMPARE(run({QStringLiteral("reset")}).exitCode, 0);
    QCOMPARE(run({QStringLiteral("get"), QStringLiteral("ui/use_big_icons")}).out, QStringLiteral("false\n"));
    // Defaults are written, and a reset interface group shows its tool bars.
    QSettings s(storeFile(), QSettings::IniFormat);
    KsStoreEncoding::apply(s);
    QCOMPARE(s.value(QStringLiteral("version_4/settings/general/grid/dx")).toInt(), 40);
    QCOMPARE(s.value(QStringLiteral("version_4/settings/ui/show_text_toolbar")).toBool(), true);
}

void tst_folivanesettings::exportThenImport()
{
    QCOMPARE(run({QStringLiteral("set"), QStringLiteral("general/grid/dx"), QStringLiteral("25"),
                  QStringLiteral("general/zev_image/jpg_quality"), QStringLiteral("70.25")}).exitCode, 0);
    QCOMPARE(run({QStringLiteral("set"), QStringLiteral("ui/recent_file"),
                  QStringLiteral("[\"/r/\u00fcber.rep\",\"/r/b.rep\"]"), QStringLiteral("ui/default_font"),
                  QStringLiteral("Serif,11,-1,5,50,0,0,0,0,0")}).exitCode, 0);
    QCOMPARE(run({QStringLiteral("set"), QStringLiteral("page/orientation"), QStringLiteral("1"),
                  QStringLiteral("i18n/language2"), QStringLiteral("de_DE")}).exitCode, 0);
    const QString file = m_dir->filePath(QStringLiteral("backup.json"));
    QCOMPARE(run({QStringLiteral("export"), file}).exitCode, 0);
    const Result toStdout = run({QStringLiteral("export")});
    QCOMPARE(toStdout.exitCode, 0);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(toStdout.out.toUtf8(), f.readAll());

    const QString other = m_dir->filePath(QStringLiteral("other"));
    const Result imported = run({QStringLiteral("import"), file}, other);
    QCOMPARE(imported.exitCode, 0);
    QVERIFY2(imported.err.isEmpty(), qPrintable(imported.err));
    QCOMPARE(run({QStringLiteral("show")}, other).out, run({QStringLiteral("show")}).out);
}

void tst_folivanesettings::badImportChangesNothing_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("not json") << QByteArray("{\"settings\": {") << "not JSON";
    QTest::newRow("no settings object") << QByteArray("{\"general/grid/dx\": 3}") << "\"settings\"";
    QTest::newRow("array") << QByteArray("[1,2]") << "\"settings\"";
    QTest::newRow("unknown key") << QByteArray("{\"settings\": {\"general/grid/dx\": 3, \"general/nope\": 1}}") << "general/nope";
    QTest::newRow("unknown group") << QByteArray("{\"settings\": {\"colours/x\": 1}}") << "colours/x";
    QTest::newRow("wrong json type") << QByteArray("{\"settings\": {\"general/grid/dx\": 3, \"ui/use_big_icons\": \"yes\"}}") << "ui/use_big_icons";
    QTest::newRow("fraction for int") << QByteArray("{\"settings\": {\"general/grid/dx\": 3.5}}") << "general/grid/dx";
    QTest::newRow("refused value") << QByteArray("{\"settings\": {\"general/grid/dx\": 3, \"i18n/double_format/decimal\": \",\"}}") << "i18n/double_format/decimal";
}

void tst_folivanesettings::badImportChangesNothing()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QCOMPARE(run({QStringLiteral("set"), QStringLiteral("general/grid/dx"), QStringLiteral("20")}).exitCode, 0);
    const QByteArray before = storeBytes();
    const QString file = m_dir->filePath(QStringLiteral("bad.json"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    const Result r = run({QStringLiteral("import"), file});
    QCOMPARE(r.exitCode, 3);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QCOMPARE(storeBytes(), before);
}

void tst_folivanesettings::dictionaries()
{
    putDictionary(QStringLiteral("en_US"));
    putDictionary(QStringLiteral("ja"));
    // Found, but the affix file's table runs past its end: refused.
    putDictionary(QStringLiteral("de_DE"));
    QFile broken(m_dictionaries + QStringLiteral("/dict_de_DE.aff"));
    QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("REP 1000000000\n");
    broken.close();

    const Result r = run({QStringLiteral("dictionaries")}, QString(), true);
    QCOMPARE(r.exitCode, 0);
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 9);
    QVERIFY2(lines.at(0).contains(QStringLiteral(" loaded ")), qPrintable(lines.at(0)));
    QVERIFY2(lines.at(1).contains(QStringLiteral(" unusable ")), qPrintable(lines.at(1)));
    QVERIFY2(lines.at(2).contains(QStringLiteral(" missing ")), qPrintable(lines.at(2)));
    QVERIFY(lines.at(8).contains(m_dictionaries + QStringLiteral("/dict_ja.aff")));
    const Result json = run({QStringLiteral("--json"), QStringLiteral("dictionaries")}, QString(), true);
    const QJsonArray list = QJsonDocument::fromJson(json.out.toUtf8()).array();
    QCOMPARE(list.size(), 9);
    for (int t = 0; t < 9; ++t) {
        const QJsonObject o = list.at(t).toObject();
        QCOMPARE(o.value(QStringLiteral("type")).toInt(), t);
        const bool present = t == 0 || t == 1 || t == 8;
        QCOMPARE(o.value(QStringLiteral("files_present")).toBool(), present);
        QCOMPARE(o.value(QStringLiteral("loaded")).toBool(), t == 0 || t == 8);
        QCOMPARE(o.value(QStringLiteral("folder")).toString(), present ? m_dictionaries : QString());
        QCOMPARE(o.value(QStringLiteral("state")).toString(),
                 QLatin1String(t == 1 ? "unusable" : present ? "loaded" : "missing"));
    }
}

void tst_folivanesettings::spell()
{
    putDictionary(QStringLiteral("en_US"));
    const Result r = run({QStringLiteral("spell"), QStringLiteral("en_US"), QStringLiteral("cities"),
                          QStringLiteral("appel")},
                         QString(), true);
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.contains(QStringLiteral("cities: correct\n")), qPrintable(r.out));
    QVERIFY2(r.out.contains(QStringLiteral("appel: misspelt; suggestions: ")), qPrintable(r.out));
    QVERIFY(r.out.contains(QStringLiteral("apple")));
    QCOMPARE(run({QStringLiteral("spell"), QStringLiteral("english"), QStringLiteral("river")}, QString(), true).out,
             QStringLiteral("river: correct\n"));
    const Result missing = run({QStringLiteral("spell"), QStringLiteral("de_DE"), QStringLiteral("Haus")});
    QCOMPARE(missing.exitCode, 1);
    QVERIFY2(missing.err.contains(QStringLiteral("expected ") + m_dictionaries + QStringLiteral("/dict_de_DE.aff")),
             qPrintable(missing.err));
}

// Which dictionary files each command opens, as the kernel saw it (inotify):
// the tool loads on demand, so only spell and dictionaries open any.
void tst_folivanesettings::opensOnlyTheDictionariesItNeeds_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("opened"); // locales

    const QStringList none;
    QTest::newRow("show") << QStringList{"show"} << none;
    QTest::newRow("get") << QStringList{"get", "general/grid/dx"} << none;
    QTest::newRow("set") << QStringList{"set", "general/grid/dx", "43"} << none;
    QTest::newRow("reset") << QStringList{"reset"} << none;
    QTest::newRow("export") << QStringList{"export"} << none;
    QTest::newRow("launch") << QStringList{"launch"} << none;
    QTest::newRow("where") << QStringList{"where"} << none;
    QTest::newRow("spell") << QStringList{"spell", "de_DE", "Haus"} << QStringList{"de_DE"};
    QTest::newRow("dictionaries") << QStringList{"dictionaries"}
                                  << QStringList{"de_DE", "en_US", "ja"};
}

void tst_folivanesettings::opensOnlyTheDictionariesItNeeds()
{
#ifdef Q_OS_LINUX
    QFETCH(QStringList, args);
    QFETCH(QStringList, opened);
    for (const char* locale : {"en_US", "de_DE", "ja"})
        putDictionary(QLatin1String(locale));
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(fd >= 0);
    QVERIFY(inotify_add_watch(fd, QFile::encodeName(m_dictionaries).constData(), IN_OPEN) >= 0);

    const Result r = run(args);
    QVERIFY2(r.exitCode == 0 || args.first() == QLatin1String("spell"), qPrintable(r.err));

    std::set<QString> seen;
    alignas(struct inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (ssize_t i = 0; i < n;) {
            const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + i);
            if (event->len > 0) {
                const QString name = QFile::decodeName(event->name);
                seen.insert(name.mid(5).section(QLatin1Char('.'), 0, 0)); // "dict_<locale>.aff"
            }
            i += ssize_t(sizeof(struct inotify_event) + event->len);
        }
    }
    ::close(fd);
    QStringList got(seen.begin(), seen.end());
    QCOMPARE(got, opened);
#else
    QSKIP("needs inotify");
#endif
}

// A pipe nobody writes, a folder or an unreadable file in place of a
// dictionary file: the tool reports it and never blocks.
void tst_folivanesettings::brokenDictionaryNeverBlocks_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("file");
    QTest::newRow("pipe as affix file") << "pipe" << "dict_en_US.aff";
    QTest::newRow("pipe as dictionary file") << "pipe" << "dict_en_US.dic";
    QTest::newRow("folder as dictionary file") << "folder" << "dict_en_US.dic";
    QTest::newRow("unreadable affix file") << "unreadable" << "dict_en_US.aff";
}

void tst_folivanesettings::brokenDictionaryNeverBlocks()
{
    QFETCH(QString, kind);
    QFETCH(QString, file);
    putDictionary(QStringLiteral("en_US"));
    const QString path = m_dictionaries + QLatin1Char('/') + file;
    if (kind == QLatin1String("unreadable")) {
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        if (QFileInfo(path).isReadable())
            QSKIP("this user reads files whatever their mode (root?), so none is unreadable");
    } else {
        QVERIFY(QFile::remove(path));
#ifdef Q_OS_UNIX
        if (kind == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
        if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(path));
        if (!QFileInfo::exists(path))
            QSKIP("no named pipes here");
    }
    QElapsedTimer timer;
    timer.start();
    const Result spell = run({QStringLiteral("spell"), QStringLiteral("en_US"), QStringLiteral("apple")});
    QCOMPARE(spell.exitCode, 1);
    QVERIFY2(spell.err.contains(QStringLiteral("cannot use")), qPrintable(spell.err));
    const Result list = run({QStringLiteral("--json"), QStringLiteral("dictionaries")});
    QCOMPARE(list.exitCode, 0);
    const QJsonObject en = QJsonDocument::fromJson(list.out.toUtf8()).array().at(0).toObject();
    QCOMPARE(en.value(QStringLiteral("state")).toString(), QStringLiteral("unusable"));
    QVERIFY2(timer.elapsed() < 30000, "the tool hung on the broken file");
}

void tst_folivanesettings::launch()
{
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Corvanta");
    QDir().mkpath(config);
    QFile f(config + QStringLiteral("/zev.ini"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("min_port=900\nmax_port=909\nhost_address=sim.example\n");
    f.close();
    for (int i = 0; i < 5; ++i) {
        const Result r = run({QStringLiteral("--json"), QStringLiteral("launch")});
        QCOMPARE(r.exitCode, 0);
        const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
        const int port = o.value(QStringLiteral("port")).toInt();
        QVERIFY2(port >= 900 && port <= 909, qPrintable(r.out));
        QCOMPARE(o.value(QStringLiteral("arguments")).toArray(),
                 (QJsonArray{QStringLiteral("-JV true"), QStringLiteral("-JVport %1").arg(port),
                             QStringLiteral("-JVaddr sim.example")}));
    }
    QFile::remove(f.fileName());
}

void tst_folivanesettings::version()
{
    const Result r = run({QStringLiteral("--version")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.contains(QStringLiteral("package 4.3, version 4.3.0, build 7633, date 2009-04-06")),
             qPrintable(r.out));
    const Result help = run({QStringLiteral("--help")});
    QCOMPARE(help.exitCode, 0);
    QVERIFY(help.out.contains(QStringLiteral("Usage: folivane-settings")));
}

RV_TEST_MAIN(tst_folivanesettings)
#include "tst_folivanesettings.moc"
