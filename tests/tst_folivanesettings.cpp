#include "storetools.h"
#include "testsupport.h"

#include <KsStoreEncoding.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>
#include <limits>
#include <set>

#include <unistd.h>
#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#include <sys/stat.h>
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
    void storeFailures_data();
    void storeFailures();
    void exportToFullDiskFails();
    void versionsAndMigrate_data();
    void versionsAndMigrate();
    void monitorPrintsChanges_data();
    void monitorPrintsChanges();
    void monitorCannotWatch();
    void hostileFallbackIsScreened();
    void staleDisplay();
    void mendIsTold_data();
    void mendIsTold();
    void changesSaveOnce_data();
    void changesSaveOnce();
    void importBounded();
    void exportImportStandardStreams();
    void legacyKeyMarked();
    void otherSettingChangedIsNamed();
    void commandHelp_data();
    void commandHelp();
    void describe_data();
    void describe();
    void describeEveryKey();
    void systemDefaultsAndLocksShown();
    void systemDefaultNotCopied();
    void lockedKeyRefused_data();
    void lockedKeyRefused();
    void monitorFollowsTheSystemFile();

private:
    struct Result {
        int exitCode = -1;
        QString out;
        QString err;
    };
    // Who runs the tool: the test's own user, the unprivileged user "nobody"
    // (so that permissions hold even when the test runs as root), or the own
    // user with files limited to 512 bytes (a full disk, SIGXFSZ ignored).
    enum class As { Me, Nobody, SmallFiles };
    struct Launch {
        As as = As::Me;
        QByteArray input;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    };
    // Runs the tool on the test's store; by default a copy of it that has no
    // dictionaries beside it, which starts much faster.
    Result run(const QStringList& args, const QString& store = QString(),
               bool withDictionaries = false);
    Result run(const QStringList& args, const Launch& launch);
    static Result finish(QProcess& p);
    // Skips the test when the tool cannot be run as another user.
    void requireNobody();
    QString storeFile(const QString& store = QString()) const;
    // Puts the small test pair into the tool's dictionary folder under
    // "dict_<locale>"; the tool looks nowhere else (FOLIVANE_SETTINGS_DICTIONARIES).
    void putDictionary(const QString& locale);
    QByteArray storeBytes(const QString& store = QString()) const;
    // Writes the administrator's system-wide file in the test's own system
    // configuration folder (XDG_CONFIG_DIRS of every run).
    void putSystemFile(const QByteArray& lines);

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
    // Reachable by the unprivileged user some tests run it as.
    QVERIFY(QFile::setPermissions(m_toolDir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                        | QFile::ReadOther | QFile::ExeOther));
}

// Waits for a started tool (killing it after a minute) and collects what it said.
tst_folivanesettings::Result tst_folivanesettings::finish(QProcess& p)
{
    if (!p.waitForFinished(60000))
        p.kill();
    Result r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

tst_folivanesettings::Result tst_folivanesettings::run(const QStringList& args, const Launch& launch)
{
    QStringList all = QStringList{QStringLiteral("--store"), m_store} + args;
    QProcess p;
    p.setProcessEnvironment(launch.environment);
    if (launch.as == As::Nobody && ::geteuid() == 0) {
        // The test's runtime folder is not the other user's.
        QProcessEnvironment environment = launch.environment;
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        p.setProcessEnvironment(environment);
        p.setProgram(QStandardPaths::findExecutable(QStringLiteral("setpriv")));
        all = QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                          QStringLiteral("--clear-groups"), m_plainTool} + all;
    } else if (launch.as == As::SmallFiles) {
        p.setProgram(QStringLiteral("/bin/sh"));
        all = QStringList{QStringLiteral("-c"), QStringLiteral("trap '' XFSZ; ulimit -f 1; exec \"$0\" \"$@\""),
                          m_plainTool} + all;
    } else {
        p.setProgram(m_plainTool);
    }
    p.setArguments(all);
    p.start();
    p.write(launch.input);
    p.closeWriteChannel();
    return finish(p);
}

void tst_folivanesettings::requireNobody()
{
    if (::geteuid() == 0 && QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        QSKIP("Running as root without setpriv: permissions cannot be made to hold");
}

tst_folivanesettings::Result tst_folivanesettings::run(const QStringList& args, const QString& store,
                                                       bool withDictionaries)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FOLIVANE_SETTINGS_DICTIONARIES"), m_dictionaries);
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), m_dir->filePath(QStringLiteral("xdg")));
    p.setProcessEnvironment(env);
    p.setProgram(withDictionaries ? QStringLiteral(FOLIVANE_SETTINGS) : m_plainTool);
    p.setArguments(QStringList{QStringLiteral("--store"), store.isEmpty() ? m_store : store} + args);
    p.start();
    return finish(p);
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
    // Compared exactly: an infinity never equals itself fuzzily.
    QTest::newRow("sizef, infinite") << "general/user_dpi" << "infx1"
                                     << QVariant(QSizeF(std::numeric_limits<double>::infinity(), 1));
    QTest::newRow("sizef, last digit") << "general/user_dpi" << "96.00000000000004x96"
                                       << QVariant(QSizeF(96.00000000000004, 96));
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
    else if (stored.userType() == QMetaType::QSizeF)
        QVERIFY2(RvStore::matches(v, stored), qPrintable(QStringLiteral("%1x%2").arg(v.toSizeF().width()).arg(v.toSizeF().height())));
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
    QTest::newRow("import endless device") << QStringList{"import", "/dev/zero"} << 1 << "'/dev/zero': not a regular file or a pipe";
    QTest::newRow("import folder") << QStringList{"import", "/"} << 1 << "not a regular file or a pipe";
    QTest::newRow("misspelt command") << QStringList{"shw"} << usage << "did you mean 'show'?";
    QTest::newRow("misspelt group") << QStringList{"show", "genral"} << usage << "did you mean 'general'?";
    QTest::newRow("misspelt key") << QStringList{"get", "general/grid/dz"} << usage << "did you mean 'general/grid/dx'?";
    QTest::newRow("misspelt key describe") << QStringList{"describe", "ui/window_sise"} << usage << "did you mean 'ui/window_size'?";
    QTest::newRow("help of no command") << QStringList{"frob", "--help"} << usage << "unknown command 'frob'";
    QTest::newRow("font with junk") << QStringList{"set", "ui/default_font", "Sans,abc"} << bad << "ui/default_font: expected a font";
    QTest::newRow("font of commas") << QStringList{"set", "ui/default_font", ",,,"} << bad << "ui/default_font: expected a font";
    QTest::newRow("refused, would become") << QStringList{"set", "i18n/language2", "de"} << bad << "'de' is not accepted (the group would make it 'en_US')";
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
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    const int usage = 2, bad = 3;
    QTest::newRow("not json") << QByteArray("{\"settings\": {") << bad << "not JSON";
    QTest::newRow("no settings object") << QByteArray("{\"general/grid/dx\": 3}") << bad << "\"settings\"";
    QTest::newRow("array") << QByteArray("[1,2]") << bad << "\"settings\"";
    // An unknown key is a usage error as everywhere else, and names the file.
    QTest::newRow("unknown key") << QByteArray("{\"settings\": {\"general/grid/dx\": 3, \"general/nope\": 1}}") << usage << "bad.json: unknown key 'general/nope'";
    QTest::newRow("unknown group") << QByteArray("{\"settings\": {\"colours/x\": 1}}") << usage << "bad.json: unknown key 'colours/x'";
    QTest::newRow("misspelt key") << QByteArray("{\"settings\": {\"general/grid/dz\": 3}}") << usage << "did you mean 'general/grid/dx'?";
    QTest::newRow("wrong json type") << QByteArray("{\"settings\": {\"general/grid/dx\": 3, \"ui/use_big_icons\": \"yes\"}}") << bad << "ui/use_big_icons";
    QTest::newRow("fraction for int") << QByteArray("{\"settings\": {\"general/grid/dx\": 3.5}}") << bad << "general/grid/dx";
    QTest::newRow("refused value") << QByteArray("{\"settings\": {\"general/grid/dx\": 3, \"i18n/double_format/decimal\": \",\"}}") << bad << "i18n/double_format/decimal";
    QTest::newRow("another program") << QByteArray("{\"application\": \"Other-Program\", \"version\": 4, \"settings\": {\"general/grid/dx\": 3}}") << bad << "the settings of 'Other-Program', not of Corvanta-Folivane";
    QTest::newRow("another major version") << QByteArray("{\"application\": \"Corvanta-Folivane\", \"version\": 3, \"settings\": {\"general/grid/dx\": 3}}") << bad << "--any-version";
}

void tst_folivanesettings::badImportChangesNothing()
{
    QFETCH(QByteArray, content);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QCOMPARE(run({QStringLiteral("set"), QStringLiteral("general/grid/dx"), QStringLiteral("20")}).exitCode, 0);
    const QByteArray before = storeBytes();
    const QString file = m_dir->filePath(QStringLiteral("bad.json"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    const Result r = run({QStringLiteral("import"), file});
    QCOMPARE(r.exitCode, exitCode);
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

namespace {
// How a store is broken before a command runs on it.
enum class Breakage {
    ReadOnlyFolder,   // the store's folder is read-only
    ReadOnlyFile,     // the store file is read-only
    ReadOnlyParent,   // no store yet, and its folder cannot be created
    FullDisk,         // writing more than 1 KiB fails
    FolderAsStore,    // a folder stands where the store file belongs
    HostileReadOnly,  // a value the decoder cannot survive, in a read-only folder
    Unreadable        // the store file has mode 000
};

const QByteArray kHostileValue = "settings\\general\\x=@Variant(\\0\\0\\0\\xb\\x7f\\xff\\xff\\xff)\n";

void setMode(const QString& path, QFile::Permissions permissions)
{
    QVERIFY2(QFile::setPermissions(path, permissions), qPrintable(path));
}

const QFile::Permissions kAll = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
    | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
const QFile::Permissions kReadOnlyFolder = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
    | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
const QFile::Permissions kReadWrite = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
    | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
const QFile::Permissions kReadOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
} // namespace

void tst_folivanesettings::storeFailures_data()
{
    QTest::addColumn<int>("breakage");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    const QStringList set{"set", "general/grid/dx", "11"};
    const int folder = int(Breakage::ReadOnlyFolder);
    QTest::newRow("set, read-only folder") << folder << set << 1 << "its folder '%D' is read-only";
    QTest::newRow("reset, read-only folder") << folder << QStringList{"reset"} << 1 << "its folder '%D' is read-only";
    QTest::newRow("import, read-only folder") << folder << QStringList{"import", "%E"} << 1 << "its folder '%D' is read-only";
    QTest::newRow("set, read-only file") << int(Breakage::ReadOnlyFile) << set << 1 << "the file is read-only";
    QTest::newRow("set, new store in read-only folder") << int(Breakage::ReadOnlyParent) << set << 1
        << "cannot be created in the read-only folder";
    QTest::newRow("set, disk full") << int(Breakage::FullDisk) << set << 1 << "is the disk full?";
    QTest::newRow("set, folder as store") << int(Breakage::FolderAsStore) << set << 1 << "it is not a file";
    QTest::newRow("set, damaged beyond mending") << int(Breakage::HostileReadOnly) << set << 1 << "could not be mended";
    QTest::newRow("show, damaged beyond mending") << int(Breakage::HostileReadOnly) << QStringList{"show", "general"} << 1 << "could not be mended";
    QTest::newRow("json get, damaged beyond mending") << int(Breakage::HostileReadOnly) << QStringList{"--json", "get", "general/grid/dx"} << 1 << "could not be mended";
    const int unreadable = int(Breakage::Unreadable);
    QTest::newRow("get, unreadable") << unreadable << QStringList{"get", "general/grid/dx"} << 1 << "cannot read the store";
    QTest::newRow("show, unreadable") << unreadable << QStringList{"show"} << 1 << "cannot read the store";
    QTest::newRow("export, unreadable") << unreadable << QStringList{"export"} << 1 << "cannot read the store";
    QTest::newRow("set, unreadable") << unreadable << set << 1 << "cannot read the store";
}

void tst_folivanesettings::storeFailures()
{
    QFETCH(int, breakage);
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const auto how = Breakage(breakage);
    Launch launch;
    launch.as = how == Breakage::FullDisk ? As::SmallFiles : As::Nobody;
    if (launch.as == As::Nobody)
        requireNobody();
    setMode(m_dir->path(), kAll);
    const QString folder = QFileInfo(storeFile()).absolutePath();
    const QString exported = m_dir->filePath(QStringLiteral("export.json"));
    args.replaceInStrings(QStringLiteral("%E"), exported);
    message.replace(QStringLiteral("%D"), folder);

    if (how == Breakage::ReadOnlyParent) {
        QVERIFY(QDir().mkpath(m_store));
        setMode(m_store, kReadOnlyFolder);
    } else if (how == Breakage::FolderAsStore) {
        QVERIFY(QDir().mkpath(storeFile()));
    } else {
        QCOMPARE(run({QStringLiteral("set"), QStringLiteral("general/grid/dy"), QStringLiteral("30")}).exitCode, 0);
        QCOMPARE(run({QStringLiteral("export"), exported}).exitCode, 0);
        setMode(exported, kReadWrite);
        // So that importing the export changes something.
        QCOMPARE(run({QStringLiteral("set"), QStringLiteral("general/grid/dy"), QStringLiteral("31")}).exitCode, 0);
        setMode(m_store, kAll);
        setMode(folder, kAll);
        setMode(storeFile(), kReadWrite);
        if (how == Breakage::HostileReadOnly) {
            QFile f(storeFile());
            QVERIFY(f.open(QIODevice::Append));
            f.write(kHostileValue);
        }
        if (how == Breakage::ReadOnlyFolder || how == Breakage::HostileReadOnly)
            setMode(folder, kReadOnlyFolder);
        if (how == Breakage::ReadOnlyFile)
            setMode(storeFile(), kReadOnly);
        if (how == Breakage::Unreadable)
            setMode(storeFile(), {});
    }
    const QByteArray before = storeBytes();

    const Result r = run(args, launch);
    // Let the cleanup remove what the test made read-only.
    setMode(m_store, kAll);
    if (QFileInfo(folder).isDir())
        setMode(folder, kAll);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.out.isEmpty(), qPrintable(r.out));
    QVERIFY2(r.err.count(QLatin1Char('\n')) == 1, qPrintable(r.err));
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("'%1'").arg(storeFile())), qPrintable(r.err));
    QCOMPARE(storeBytes(), before);
}

// Qt 5's QSaveFile commits a file cut short by a full disk; an export is
// written so that every failure shows, and what landed is checked.
void tst_folivanesettings::exportToFullDiskFails()
{
    const QString exported = m_dir->filePath(QStringLiteral("full.json"));
    RvStore::writeFile(exported, "old export");
    Launch launch;
    launch.as = As::SmallFiles;
    const Result r = run({QStringLiteral("export"), exported}, launch);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("cannot write '%1'").arg(exported)), qPrintable(r.err));
    QCOMPARE(RvStore::readAll(exported), QByteArray("old export"));
    const Result ok = run({QStringLiteral("export"), exported});
    QCOMPARE(ok.exitCode, 0);
    QVERIFY(QJsonDocument::fromJson(RvStore::readAll(exported)).isObject());
}

void tst_folivanesettings::versionsAndMigrate_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("versions"); // what versions prints afterwards
    QTest::addColumn<int>("dx");           // general/grid/dx afterwards
    const QByteArray v2 = "[version_2]\nsettings\\general\\grid\\dx=12\n\n";
    const QByteArray v3 = "[version_3]\nsettings\\general\\grid\\dx=13\n\n";
    const QByteArray v4 = "[version_4]\nsettings\\general\\grid\\dx=14\n";
    QTest::newRow("newest older by default") << v2 + v3 << QStringList{"migrate"} << 0
                                             << "2\n3\n4  (current)\n" << 13;
    QTest::newRow("the one asked for") << v2 + v3 << QStringList{"migrate", "2"} << 0
                                       << "2\n3\n4  (current)\n" << 12;
    QTest::newRow("over existing settings") << v3 + v4 << QStringList{"migrate"} << 0
                                            << "3\n4  (current)\n" << 13;
    QTest::newRow("nothing older") << v4 << QStringList{"migrate"} << 1 << "4  (current)\n" << 14;
    QTest::newRow("empty store") << QByteArray() << QStringList{"migrate"} << 1
                                 << "4  (current, nothing stored yet)\n" << 40;
    QTest::newRow("absent version") << v3 << QStringList{"migrate", "2"} << 1
                                    << "3\n4  (current, nothing stored yet)\n" << 40;
    QTest::newRow("the current version") << v3 + v4 << QStringList{"migrate", "4"} << 1
                                         << "3\n4  (current)\n" << 14;
    QTest::newRow("no number") << v3 << QStringList{"migrate", "three"} << 2
                               << "3\n4  (current, nothing stored yet)\n" << 40;
}

void tst_folivanesettings::versionsAndMigrate()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, versions);
    QFETCH(int, dx);
    if (!content.isEmpty())
        RvStore::writeFile(storeFile(), content);
    const QByteArray v2Before = RvStore::sectionText(storeBytes(), "[version_2]");
    const Result migrate = run(args);
    QCOMPARE(migrate.exitCode, exitCode);
    QCOMPARE(migrate.err.isEmpty(), exitCode == 0);
    QCOMPARE(run({QStringLiteral("versions")}).out, versions);
    QCOMPARE(run({QStringLiteral("get"), QStringLiteral("general/grid/dx")}).out, QString::number(dx) + '\n');
    QCOMPARE(RvStore::sectionText(storeBytes(), "[version_2]"), v2Before);
    const Result json = run({QStringLiteral("--json"), QStringLiteral("versions")});
    QCOMPARE(json.exitCode, 0);
    QVERIFY(QJsonDocument::fromJson(json.out.toUtf8()).isArray());
}

void tst_folivanesettings::monitorPrintsChanges_data()
{
    QTest::addColumn<bool>("json");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected"); // keys printed, in order
    const QStringList both{QStringLiteral("general/grid/dx"), QStringLiteral("ui/last_image_dir")};
    QTest::newRow("every key") << false << QString() << both;
    QTest::newRow("json lines") << true << QString() << both;
    QTest::newRow("one group") << false << QStringLiteral("ui") << QStringList{both.at(1)};
    QTest::newRow("one key") << false << QStringLiteral("general/grid/dx") << QStringList{both.at(0)};
}

// Another process saves; monitor prints what changed, and nothing for a save
// that changes nothing.
void tst_folivanesettings::monitorPrintsChanges()
{
    QFETCH(bool, json);
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    QCOMPARE(run({QStringLiteral("set"), QStringLiteral("general/grid/dy"), QStringLiteral("30")}).exitCode, 0);
    QProcess monitor;
    QStringList args{QStringLiteral("--store"), m_store};
    if (json)
        args << QStringLiteral("--json");
    args << QStringLiteral("monitor");
    if (!filter.isEmpty())
        args << filter;
    monitor.start(m_plainTool, args);
    QVERIFY(monitor.waitForStarted());
    QTest::qWait(700); // until it watches
    QCOMPARE(run({QStringLiteral("set"), QStringLiteral("general/grid/dx"), QStringLiteral("21")}).exitCode, 0);
    QCOMPARE(run({QStringLiteral("set"), QStringLiteral("general/grid/dy"), QStringLiteral("30")}).exitCode, 0);
    QCOMPARE(run({QStringLiteral("set"), QStringLiteral("ui/last_image_dir"), QStringLiteral("/seen")}).exitCode, 0);
    QTest::qWait(700);
    ::kill(pid_t(monitor.processId()), SIGINT);
    QVERIFY(monitor.waitForFinished(10000));
    QCOMPARE(monitor.exitStatus(), QProcess::NormalExit);
    QCOMPARE(monitor.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(monitor.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QStringList keys;
    for (const QString& line : lines) {
        if (json) {
            const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
            QVERIFY2(o.contains(QStringLiteral("value")) && o.contains(QStringLiteral("type")), qPrintable(line));
            keys << o.value(QStringLiteral("key")).toString();
        } else {
            keys << line.section(QStringLiteral(" = "), 0, 0);
            QVERIFY2(line == QLatin1String("general/grid/dx = 21") || line == QLatin1String("ui/last_image_dir = /seen"),
                     qPrintable(line));
        }
    }
    QCOMPARE(keys, expected);
}

void tst_folivanesettings::monitorCannotWatch()
{
    // A store folder below a plain file can be neither made nor watched.
    RvStore::writeFile(m_dir->filePath(QStringLiteral("plain")), "x");
    m_store = m_dir->filePath(QStringLiteral("plain/store"));
    const Result r = run({QStringLiteral("monitor")});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("cannot watch the store")), qPrintable(r.err));
}

void tst_folivanesettings::hostileFallbackIsScreened()
{
    // QSettings reads the organisation's file as a fallback for every key the
    // store lacks; the library screens it, and the tool learns what is stored
    // from the library.
    QVERIFY(QDir().mkpath(m_store));
    QFile f(m_store + QStringLiteral("/Corvanta.conf"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[version_4]\n" + kHostileValue);
    f.close();
    const Result show = run({QStringLiteral("show"), QStringLiteral("general")});
    QCOMPARE(show.exitCode, 0);
    QVERIFY2(show.out.contains(QStringLiteral("general/grid/dx = 40  [default]\n")), qPrintable(show.out));
    const Result get = run({QStringLiteral("--json"), QStringLiteral("get"), QStringLiteral("general/grid/dx")});
    QCOMPARE(get.exitCode, 0);
    QCOMPARE(QJsonDocument::fromJson(get.out.toUtf8()).object().value(QStringLiteral("stored")).toBool(), false);
}

void tst_folivanesettings::staleDisplay()
{
    Launch launch;
    launch.environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    launch.environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":4711"));
    launch.environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-4711"));
    for (const QStringList& args : {QStringList{QStringLiteral("--help")}, QStringList{QStringLiteral("--version")},
                                    QStringList{QStringLiteral("get"), QStringLiteral("general/grid/dx")}}) {
        const Result r = run(args, launch);
        QVERIFY2(r.exitCode == 0, qPrintable(args.join(QLatin1Char(' ')) + QStringLiteral(": ") + r.err));
        QVERIFY(!r.out.isEmpty());
    }
}

void tst_folivanesettings::mendIsTold_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("out");
    QTest::newRow("get") << QStringList{"get", "general/grid/dx"} << "25\n";
    QTest::newRow("set") << QStringList{"set", "general/grid/dy", "26"} << "";
}

void tst_folivanesettings::mendIsTold()
{
    QFETCH(QStringList, args);
    QFETCH(QString, out);
    QCOMPARE(run({QStringLiteral("set"), QStringLiteral("general/grid/dx"), QStringLiteral("25")}).exitCode, 0);
    {
        QFile f(storeFile());
        QVERIFY(f.open(QIODevice::Append));
        f.write("a line without an equals sign\n");
    }
    const Result r = run(args);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, out);
    const QStringList kept = QDir(QFileInfo(storeFile()).absolutePath())
                                 .entryList({QStringLiteral("*.corrupt-*")}, QDir::Files);
    QCOMPARE(kept.size(), 1);
    QVERIFY2(r.err.contains(QStringLiteral("the store '%1' was damaged").arg(storeFile())), qPrintable(r.err));
    QVERIFY2(r.err.contains(QFileInfo(storeFile()).absolutePath() + QLatin1Char('/') + kept.first()),
             qPrintable(r.err));
    // Mended once: the next look is silent.
    QVERIFY(run({QStringLiteral("get"), QStringLiteral("general/grid/dx")}).err.isEmpty());
}

void tst_folivanesettings::changesSaveOnce_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("import of all five groups") << QStringList{"import", "%E"};
    QTest::newRow("reset of everything") << QStringList{"reset"};
    QTest::newRow("set in three groups") << QStringList{"set", "general/grid/dx", "12", "ui/use_big_icons", "true",
                                                        "zev/selection_property/tool_selection_mode", "4"};
}

void tst_folivanesettings::changesSaveOnce()
{
    // A kill between two saves would leave half a change: every change must
    // replace the store file exactly once. strace counts the replacements.
    QFETCH(QStringList, args);
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        QSKIP("strace is not installed: the saves cannot be counted");
    QCOMPARE(run({QStringLiteral("set"), QStringLiteral("general/grid/dx"), QStringLiteral("25"),
                  QStringLiteral("i18n/spell_settings/is_spell_check_on"), QStringLiteral("false"),
                  QStringLiteral("page/is_header_on"), QStringLiteral("false"), QStringLiteral("ui/use_big_icons"),
                  QStringLiteral("true"), QStringLiteral("zev/selection_property/tool_selection_mode"),
                  QStringLiteral("3")}).exitCode, 0);
    const QString exported = m_dir->filePath(QStringLiteral("export.json"));
    QCOMPARE(run({QStringLiteral("export"), exported}).exitCode, 0);
    if (!args.contains(QLatin1String("reset")))
        QCOMPARE(run({QStringLiteral("reset")}).exitCode, 0);
    args.replaceInStrings(QStringLiteral("%E"), exported);

    const QString trace = m_dir->filePath(QStringLiteral("trace"));
    QProcess p;
    p.setProgram(strace);
    p.setArguments(QStringList{QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"), trace,
                               QStringLiteral("-e"), QStringLiteral("trace=rename,renameat,renameat2,linkat"),
                               m_plainTool, QStringLiteral("--store"), m_store} + args);
    p.start();
    QVERIFY(p.waitForFinished(60000));
    if (p.exitCode() != 0 && QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("ptrace")))
        QSKIP("strace cannot trace here");
    QCOMPARE(p.exitCode(), 0);
    QFile log(trace);
    QVERIFY(log.open(QIODevice::ReadOnly));
    int replacements = 0;
    for (const QByteArray& line : log.readAll().split('\n')) {
        if (line.contains(QByteArray(", \"") + QFile::encodeName(storeFile()) + "\"") && line.endsWith("= 0"))
            ++replacements;
    }
    QCOMPARE(replacements, 1);
}

void tst_folivanesettings::importBounded()
{
    QCOMPARE(run({QStringLiteral("set"), QStringLiteral("general/grid/dx"), QStringLiteral("20")}).exitCode, 0);
    const QByteArray before = storeBytes();
    // Sparse: a byte more than the tool reads, at no cost of disk.
    QFile big(m_dir->filePath(QStringLiteral("big.json")));
    QVERIFY(big.open(QIODevice::WriteOnly));
    QVERIFY(big.resize(64 * 1024 * 1024 + 1));
    big.close();
    const Result r = run({QStringLiteral("import"), big.fileName()});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("larger than 64 MiB")), qPrintable(r.err));
    QCOMPARE(storeBytes(), before);
}

void tst_folivanesettings::exportImportStandardStreams()
{
    QCOMPARE(run({QStringLiteral("set"), QStringLiteral("general/grid/dx"), QStringLiteral("25"),
                  QStringLiteral("ui/use_big_icons"), QStringLiteral("true")}).exitCode, 0);
    const Result exported = run({QStringLiteral("export"), QStringLiteral("-")});
    QCOMPARE(exported.exitCode, 0);
    QCOMPARE(exported.out, run({QStringLiteral("export")}).out);

    const QString other = m_dir->filePath(QStringLiteral("other"));
    Launch launch;
    launch.input = exported.out.toUtf8();
    const QString kept = m_store;
    m_store = other;
    const Result imported = run({QStringLiteral("import"), QStringLiteral("-")}, launch);
    QCOMPARE(imported.exitCode, 0);
    QVERIFY2(imported.err.isEmpty(), qPrintable(imported.err));
    QCOMPARE(run({QStringLiteral("show")}).out, run({QStringLiteral("show")}, kept).out);

    // Another major version's export is taken when asked for.
    QJsonObject root = QJsonDocument::fromJson(exported.out.toUtf8()).object();
    root.insert(QStringLiteral("version"), 3);
    QJsonObject settings = root.value(QStringLiteral("settings")).toObject();
    settings.insert(QStringLiteral("general/grid/dx"), 31);
    root.insert(QStringLiteral("settings"), settings);
    launch.input = QJsonDocument(root).toJson();
    QCOMPARE(run({QStringLiteral("import"), QStringLiteral("-")}, launch).exitCode, 3);
    QCOMPARE(run({QStringLiteral("import"), QStringLiteral("--any-version"), QStringLiteral("-")}, launch).exitCode, 0);
    QCOMPARE(run({QStringLiteral("get"), QStringLiteral("general/grid/dx")}).out, QStringLiteral("31\n"));
    m_store = kept;
}

void tst_folivanesettings::legacyKeyMarked()
{
    QDir().mkpath(QFileInfo(storeFile()).absolutePath());
    QFile f(storeFile());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[version_4]\nsettings\\ui\\nof_recent_file=3\n");
    f.close();
    const Result r = run({QStringLiteral("show"), QStringLiteral("ui")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.contains(QStringLiteral("ui/nof_max_recent_file = 3  [from ui/nof_recent_file]\n")), qPrintable(r.out));
    const QJsonObject o = QJsonDocument::fromJson(
        run({QStringLiteral("--json"), QStringLiteral("get"), QStringLiteral("ui/nof_max_recent_file")}).out.toUtf8()).object();
    QCOMPARE(o.value(QStringLiteral("stored")).toBool(), false);
    QCOMPARE(o.value(QStringLiteral("legacy_key")).toString(), QStringLiteral("ui/nof_recent_file"));
}

void tst_folivanesettings::otherSettingChangedIsNamed()
{
    QCOMPARE(run({QStringLiteral("set"), QStringLiteral("ui/recent_file"), QStringLiteral("[\"/a\",\"/b\",\"/c\"]")}).exitCode, 0);
    const Result r = run({QStringLiteral("set"), QStringLiteral("ui/nof_max_recent_file"), QStringLiteral("1")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.contains(QStringLiteral("ui/recent_file changed as well, from [\"/a\",\"/b\",\"/c\"] to [\"/a\"]")),
             qPrintable(r.err));
    QCOMPARE(run({QStringLiteral("get"), QStringLiteral("ui/recent_file")}).out, QStringLiteral("[\"/a\"]\n"));
}

void tst_folivanesettings::commandHelp_data()
{
    QTest::addColumn<QString>("command");
    for (const char* c : {"show", "get", "describe", "set", "reset", "export", "import", "dictionaries",
                          "spell", "launch", "where"})
        QTest::newRow(c) << QString::fromLatin1(c);
}

void tst_folivanesettings::commandHelp()
{
    QFETCH(QString, command);
    const Result r = run({command, QStringLiteral("--help")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.startsWith(QStringLiteral("Usage: folivane-settings [--store DIR] [--json] ") + command),
             qPrintable(r.out));
    QVERIFY(r.out.contains(QStringLiteral("Exit codes:")));
    QCOMPARE(run({QStringLiteral("help"), command}).out, r.out);
    // The overview lists the command, and the command's help says more.
    const QString overview = run({QStringLiteral("--help")}).out;
    QVERIFY2(overview.contains(QStringLiteral("\n  ") + command + QLatin1Char(' ')), qPrintable(overview));
    QVERIFY(r.out.size() > overview.section(QStringLiteral("\n  ") + command + QLatin1Char(' '), 1).section(QLatin1Char('\n'), 0, 0).size() + 200);
    // Nothing to look at in the store, so nothing is written.
    QVERIFY(!QFile::exists(storeFile()));
}

void tst_folivanesettings::describe_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("paper") << "page/format/type" << QStringList{"default: 1 (A4)", "    0      A3\n", "10000  custom"};
    QTest::newRow("grid spacing") << "general/grid/dx" << QStringList{"type:    int, in document points", "default: 40"};
    QTest::newRow("margin") << "page/margin/left" << QStringList{"in tenths of a millimetre", "default: 200"};
    QTest::newRow("colour scheme") << "general/color_scheme" << QStringList{"value:   0 (standard)  [default]"};
    QTest::newRow("screen resolution") << "general/state_dpi" << QStringList{"    1      the screen's own\n"};
    QTest::newRow("language") << "i18n/language2" << QStringList{"    de_DE  German\n", "    ja_JP  Japanese\n"};
    QTest::newRow("date format") << "i18n/date_format/type" << QStringList{"    1      dd.MM.yyyy\n"};
    QTest::newRow("unit") << "i18n/unit/type" << QStringList{"    0      mm\n", "    2      in\n"};
    QTest::newRow("selection mode") << "zev/selection_property/tool_selection_mode"
                                    << QStringList{"handed over as stored", "allowed: an integer"};
    QTest::newRow("custom only") << "i18n/unit/factor"
                                 << QStringList{"when i18n/unit/type is 10000", "value:   not in use"};
}

void tst_folivanesettings::describe()
{
    QFETCH(QString, key);
    QFETCH(QStringList, expected);
    const Result r = run({QStringLiteral("describe"), key});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.startsWith(key + QLatin1Char('\n')), qPrintable(r.out));
    for (const QString& e : expected)
        QVERIFY2(r.out.contains(e), qPrintable(e + QStringLiteral(" not in:\n") + r.out));
}

void tst_folivanesettings::describeEveryKey()
{
    QCOMPARE(run({QStringLiteral("set"), QStringLiteral("general/grid/dx"), QStringLiteral("25")}).exitCode, 0);
    const Result all = run({QStringLiteral("--json"), QStringLiteral("describe")});
    QCOMPARE(all.exitCode, 0);
    QMap<QString, QJsonObject> described;
    for (const QJsonValue& v : QJsonDocument::fromJson(all.out.toUtf8()).array())
        described.insert(v.toObject().value(QStringLiteral("key")).toString(), v.toObject());
    for (const QString& line : run({QStringLiteral("show")}).out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString key = line.section(QStringLiteral(" = "), 0, 0);
        QVERIFY2(described.contains(key), qPrintable(key));
        QVERIFY2(!described.value(key).value(QStringLiteral("meaning")).toString().isEmpty(), qPrintable(key));
        QCOMPARE(described.value(key).value(QStringLiteral("stored")).toBool(),
                 !line.endsWith(QStringLiteral("  [default]")) && !line.contains(QStringLiteral("  [from ")));
    }
    QCOMPARE(described.value(QStringLiteral("general/grid/dx")).value(QStringLiteral("value")).toInt(), 25);
    QCOMPARE(described.value(QStringLiteral("general/grid/dx")).value(QStringLiteral("default")).toInt(), 40);
}

void tst_folivanesettings::putSystemFile(const QByteArray& lines)
{
    RvStore::writeFile(m_dir->filePath(QStringLiteral("xdg/Corvanta/Corvanta-Folivane.conf")),
                       "[version_4]\n" + lines);
}

void tst_folivanesettings::systemDefaultsAndLocksShown()
{
    putSystemFile("settings\\general\\grid\\dx=20\nsettings\\general\\grid\\dy=30\n"
                  "locked=general/grid/dy, ui/window_size\n");
    RvStore::writeFile(storeFile(), "[version_4]\nsettings\\general\\grid\\dy=26\n");
    const Result show = run({QStringLiteral("show")});
    QCOMPARE(show.exitCode, 0);
    for (const char* line : {"general/grid/dx = 20  [system]\n", "general/grid/dy = 30  [system] [locked]\n",
                             "general/grid/on = true  [default]\n", "ui/window_size = 800x850  [default] [locked]\n"})
        QVERIFY2(show.out.contains(QLatin1String(line)), qPrintable(QLatin1String(line) + show.out));

    QMap<QString, QJsonObject> shown;
    for (const QJsonValue& v : QJsonDocument::fromJson(run({"--json", "show", "general"}).out.toUtf8()).array())
        shown.insert(v.toObject().value(QStringLiteral("key")).toString(), v.toObject());
    const auto flags = [&shown](const QString& key) {
        const QJsonObject o = shown.value(key);
        return QList<bool>{o.value(QStringLiteral("stored")).toBool(), o.value(QStringLiteral("system")).toBool(),
                           o.value(QStringLiteral("locked")).toBool()};
    };
    QCOMPARE(flags(QStringLiteral("general/grid/dx")), (QList<bool>{false, true, false}));
    QCOMPARE(flags(QStringLiteral("general/grid/dy")), (QList<bool>{true, true, true}));
    QCOMPARE(flags(QStringLiteral("general/grid/on")), (QList<bool>{false, false, false}));

    QCOMPARE(run({QStringLiteral("writable"), QStringLiteral("general/grid/dx")}).out, QStringLiteral("true\n"));
    QCOMPARE(run({QStringLiteral("writable"), QStringLiteral("general/grid/dy")}).out, QStringLiteral("false\n"));
    QCOMPARE(QJsonDocument::fromJson(run({"--json", "writable", "ui/window_size"}).out.toUtf8())
                 .object().value(QStringLiteral("writable")).toBool(true), false);
    QCOMPARE(run({QStringLiteral("writable"), QStringLiteral("general/grid/dz")}).exitCode, 2);

    const Result describe = run({QStringLiteral("describe"), QStringLiteral("general/grid/dy")});
    QCOMPARE(describe.exitCode, 0);
    for (const char* line : {"default: 30\n", "value:   30  [system] [locked]\n", "locked:  by the administrator"})
        QVERIFY2(describe.out.contains(QLatin1String(line)), qPrintable(QLatin1String(line) + describe.out));
    const QJsonArray described = QJsonDocument::fromJson(run({"--json", "describe", "general/grid/dy"}).out.toUtf8()).array();
    QCOMPARE(described.at(0).toObject().value(QStringLiteral("locked")).toBool(), true);
    // Looking wrote nothing, least of all into the system file.
    QCOMPARE(storeBytes(), QByteArray("[version_4]\nsettings\\general\\grid\\dy=26\n"));
}

void tst_folivanesettings::systemDefaultNotCopied()
{
    putSystemFile("settings\\general\\grid\\dx=20\n");
    QCOMPARE(run({QStringLiteral("set"), QStringLiteral("page/margin/left"), QStringLiteral("211")}).exitCode, 0);
    QVERIFY(storeBytes().contains("margin\\left=211"));
    QVERIFY2(!storeBytes().contains("grid\\dx="), storeBytes().constData());
    QCOMPARE(run({QStringLiteral("set"), QStringLiteral("general/grid/dx"), QStringLiteral("25")}).exitCode, 0);
    QVERIFY(storeBytes().contains("grid\\dx=25"));
    // Reset gives the key back to the administrator.
    QCOMPARE(run({QStringLiteral("reset"), QStringLiteral("general/grid/dx")}).exitCode, 0);
    QVERIFY2(!storeBytes().contains("grid\\dx="), storeBytes().constData());
    putSystemFile("settings\\general\\grid\\dx=22\n");
    QVERIFY(run({QStringLiteral("show"), QStringLiteral("general")}).out.contains(QStringLiteral("general/grid/dx = 22  [system]\n")));
    QCOMPARE(run({QStringLiteral("reset")}).exitCode, 0);
    QVERIFY2(!storeBytes().contains("grid\\dx="), storeBytes().constData());
}

void tst_folivanesettings::lockedKeyRefused_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("import"); // the file "import.json" holds
    QTest::addColumn<int>("exitCode");
    QTest::newRow("set") << QStringList{"set", "general/grid/dy", "31"} << QByteArray() << 4;
    QTest::newRow("set with an unlocked key") << QStringList{"set", "general/grid/dx", "21", "general/grid/dy", "31"}
                                              << QByteArray() << 4;
    QTest::newRow("set below a locked group") << QStringList{"set", "ui/window_size", "900x900"} << QByteArray() << 4;
    QTest::newRow("set the locked value") << QStringList{"set", "general/grid/dy", "30"} << QByteArray() << 0;
    QTest::newRow("import") << QStringList{"import", "import.json"}
                            << QByteArray("{\"settings\": {\"general/grid/dx\": 21, \"general/grid/dy\": 31}}") << 4;
    QTest::newRow("import the locked value") << QStringList{"import", "import.json"}
                                             << QByteArray("{\"settings\": {\"general/grid/dy\": 30}}") << 0;
    QTest::newRow("reset the key") << QStringList{"reset", "general/grid/dy"} << QByteArray() << 0;
    QTest::newRow("reset everything") << QStringList{"reset"} << QByteArray() << 0;
}

void tst_folivanesettings::lockedKeyRefused()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, import);
    QFETCH(int, exitCode);
    putSystemFile("settings\\general\\grid\\dy=30\nlocked=general/grid/dy, ui\n");
    const QByteArray before = "[version_4]\nsettings\\general\\grid\\dx=25\nsettings\\general\\grid\\dy=26\n";
    RvStore::writeFile(storeFile(), before);
    if (!import.isEmpty())
        RvStore::writeFile(m_dir->filePath(QStringLiteral("import.json")), import);
    QDir::setCurrent(m_dir->path());
    const Result r = run(args);
    QCOMPARE(r.exitCode, exitCode);
    if (exitCode == 4) {
        QVERIFY2(r.err.contains(QStringLiteral(" is locked by the administrator")), qPrintable(r.err));
        QCOMPARE(storeBytes(), before);
    } else {
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    }
    // Whatever happened, the locked keys keep the administrator's values.
    QCOMPARE(run({QStringLiteral("get"), QStringLiteral("general/grid/dy")}).out, QStringLiteral("30\n"));
    QCOMPARE(run({QStringLiteral("get"), QStringLiteral("ui/window_size")}).out, QStringLiteral("800x850\n"));
    QVERIFY(storeBytes().contains("grid\\dy=26"));
}

// The administrator writes the system-wide file while monitor runs, in a
// system folder that had no organisation's folder yet.
void tst_folivanesettings::monitorFollowsTheSystemFile()
{
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("xdg"))));
    QProcess monitor;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), m_dir->filePath(QStringLiteral("xdg")));
    monitor.setProcessEnvironment(env);
    monitor.start(m_plainTool, {QStringLiteral("--store"), m_store, QStringLiteral("monitor")});
    QVERIFY(monitor.waitForStarted());
    QTest::qWait(700); // until it watches
    putSystemFile("settings\\general\\grid\\dx=20\n");
    QTest::qWait(700);
    putSystemFile("settings\\general\\grid\\dx=22\nlocked=general/grid/dy\n");
    QTest::qWait(700);
    ::kill(pid_t(monitor.processId()), SIGINT);
    QVERIFY(monitor.waitForFinished(10000));
    QCOMPARE(monitor.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(monitor.readAllStandardOutput()),
             QStringLiteral("general/grid/dx = 20\ngeneral/grid/dx = 22\n"));
    QVERIFY(!QFile::exists(storeFile()));
}

RV_TEST_MAIN(tst_folivanesettings)
#include "tst_folivanesettings.moc"
