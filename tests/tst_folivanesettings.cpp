/*
 * Starts the command-line settings tool as a child process on a throwaway store and checks its
 * exit code, both output streams and the bytes left in the store file. A test slot hands its
 * arguments to one of the two run() overloads, which put --store in front, start the tool and let
 * finish() turn its end into a Result. The copied tool is made once for the whole run, while the
 * folder, store path and dictionary path are set anew by init() before each test row. Tests
 * therefore build up state through earlier run() calls or by writing files, and compare
 * storeBytes() taken before and after. Breaking the store, its lock or the output is done with
 * real permissions, links, pipes and devices, so some slots need Linux, root or an extra program
 * and skip without them.
 */
#include "storetools.h"
#include "testsupport.h"

#include <KsStoreEncoding.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>

#include <climits>
#include <csignal>
#include <limits>
#include <set>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <sys/file.h>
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
    // Qt Test calls the slot ending in _data first and then the slot of the same name once per row
    // it added, with init() and cleanup() around each row. A row therefore starts from an empty
    // store. The _data slot itself runs before init(), when m_dir is not yet set for the row, so
    // paths inside that folder are written as placeholders such as %M and filled in by the test
    // slot.
    void optionsNotHonouredAreRefused_data();
    void optionsNotHonouredAreRefused();
    void setThenGet_data();
    void setThenGet();
    void setSeveralAtOnce();
    void customUnitInOneCall();
    void fontsAsTheStoreKeepsThem_data();
    void fontsAsTheStoreKeepsThem();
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
    void exportIntoOtherKindsOfFile_data();
    void exportIntoOtherKindsOfFile();
    void outputThatCannotBeWrittenFails_data();
    void outputThatCannotBeWrittenFails();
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
    void hugeUnknownKeyIsAnsweredQuickly();
    void printedValuesAreEscaped_data();
    void printedValuesAreEscaped();
    void argumentsAndPathsAreEscaped_data();
    void argumentsAndPathsAreEscaped();
    void schemaChecksExports_data();
    void schemaChecksExports();
    void migrateKeepsTheUsersSettings();
    void exportImportStandardStreams();
    void legacyKeyMarked();
    void otherSettingChangedIsNamed();
    void commandHelp_data();
    void commandHelp();
    void describe_data();
    void describe();
    void describeEveryKey();
    void describeJsonGivesTypeDefaultAndAllowed();
    void systemDefaultsAndLocksShown();
    void systemDefaultNotCopied();
    void lockedKeyRefused_data();
    void lockedKeyRefused();
    void monitorFollowsTheSystemFile();

private:
    // What one run of the tool gave. Both streams are kept apart because many tests require one of
    // them to be empty: answers belong in out, errors and notes in err.
    struct Result {
        // The tool's own code, or -1 when a signal ended it. No test expects -1, so a crash cannot
        // pass for one of the expected failures.
        int exitCode = -1;
        QString out;
        QString err;
    };
    // Who runs the tool: the test's own user, the unprivileged user "nobody"
    // (so that permissions hold even when the test runs as root), or the own
    // user with files limited to 512 bytes (a full disk, SIGXFSZ ignored).
    enum class As { Me, Nobody, SmallFiles };
    // How to start the tool when a test needs another user, standard input or its own environment.
    // The environment starts as a copy of the test's own. Unlike the overload with a store path,
    // the one taking a Launch adds neither the dictionary folder nor XDG_CONFIG_DIRS, so a test
    // that needs either must insert it here.
    struct Launch {
        As as = As::Me;
        QByteArray input;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    };
    // Runs the tool on the test's store; by default a copy of it that has no
    // dictionaries beside it, which starts much faster.
    Result run(const QStringList& args, const QString& store = QString(),
               bool withDictionaries = false);
    // Works on m_store and on the copied tool only. A test that wants another store with this
    // overload has to change m_store for the time of the call, as exportImportStandardStreams
    // does.
    Result run(const QStringList& args, const Launch& launch);
    static Result finish(QProcess& p);
    // Skips the test when the tool cannot be run as another user.
    void requireNobody();
    // An empty argument means m_store. The path is only put together here; the file need not
    // exist, and several tests check that it does not.
    QString storeFile(const QString& store = QString()) const;
    // Puts the small test pair into the tool's dictionary folder under
    // "dict_<locale>"; the tool looks nowhere else (FOLIVANE_SETTINGS_DICTIONARIES).
    void putDictionary(const QString& locale);
    // Gives a fixed text instead of nothing when the file cannot be opened, so a comparison of
    // before and after tells a missing store from an empty one.
    QByteArray storeBytes(const QString& store = QString()) const;
    // Writes the administrator's system-wide file in the test's own system
    // configuration folder (XDG_CONFIG_DIRS of every run).
    void putSystemFile(const QByteArray& lines);

    // Lives as long as the test object, unlike m_dir, because the copy of the tool in it serves
    // each test.
    QTemporaryDir m_toolDir;
    QString m_plainTool;
    // Held by pointer so that init() can put a fresh folder in its place and cleanup() can delete
    // the old one with everything in it before the next row begins.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The folder given to --store, not the store file; storeFile() adds the rest of the path.
    QString m_store;
    // The folder the tool is told to search for dictionaries. A test may point it elsewhere for
    // its own row, since init() sets it again.
    QString m_dictionaries;
};

// Runs once before the other slots, and a failed check here ends the whole run. QTemporaryDir
// makes its folder for the owner alone, so the copied tool in it could not be started by another
// user until others may read and enter the folder.
void tst_folivanesettings::initTestCase()
{
    QVERIFY(m_toolDir.isValid());
    // In a folder of its own (with the full tool's module where it looks).
    m_plainTool = RvStore::copyTool(QStringLiteral(FOLIVANE_SETTINGS), m_toolDir.filePath(QStringLiteral("bin")));
    QVERIFY(!m_plainTool.isEmpty());
    // Reachable by the unprivileged user some tests run it as.
    QVERIFY(QFile::setPermissions(m_toolDir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                        | QFile::ReadOther | QFile::ExeOther));
}

// Waits for a started tool (killing it after a minute) and collects what it said.
tst_folivanesettings::Result tst_folivanesettings::finish(QProcess& p)
{
    // The limit is far above what a run normally takes. It is there so that a tool that hangs
    // fails one test and does not stop the whole suite.
    if (!p.waitForFinished(60000))
        p.kill();
    Result r;
    // After an end by signal QProcess reports CrashExit and its exit code means nothing, so -1 is
    // used in its place.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

tst_folivanesettings::Result tst_folivanesettings::run(const QStringList& args, const Launch& launch)
{
    // The test's own store comes first on the command line. A row may pass a second --store in
    // args; optionsNotHonouredAreRefused relies on the later one being the one the tool looks at.
    QStringList all = QStringList{QStringLiteral("--store"), m_store} + args;
    QProcess p;
    p.setProcessEnvironment(launch.environment);
    // Only root has to change user. A test already running as an ordinary user takes the last
    // branch below and starts the tool directly, because permission bits bind that user anyway.
    if (launch.as == As::Nobody && ::geteuid() == 0) {
        // The test's runtime folder is not the other user's.
        QProcessEnvironment environment = launch.environment;
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        p.setProcessEnvironment(environment);
        p.setProgram(QStandardPaths::findExecutable(QStringLiteral("setpriv")));
        // Everything after the options is the command setpriv starts under the new identity.
        // Clearing the supplementary groups matters as much as the user and group numbers: a group
        // kept from root could still open files through their group bits.
        all = QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                          QStringLiteral("--clear-groups"), m_plainTool} + all;
    } else if (launch.as == As::SmallFiles) {
        // The shell sets up the limit and then replaces itself with the tool. The first argument
        // after the script becomes $0, here the tool's path, and the rest are "$@"; the quotes
        // keep arguments with blanks whole. An ignored signal stays ignored across exec, so a
        // write beyond the limit returns EFBIG to the tool and does not kill it.
        p.setProgram(QStringLiteral("/bin/sh"));
        all = QStringList{QStringLiteral("-c"), QStringLiteral("trap '' XFSZ; ulimit -f 1; exec \"$0\" \"$@\""),
                          m_plainTool} + all;
    } else {
        p.setProgram(m_plainTool);
    }
    p.setArguments(all);
    // The input is queued and the channel closed at once, also when there is no input. The tool
    // then sees the end of its standard input, which an import from "-" needs in order to finish
    // reading.
    p.start();
    p.write(launch.input);
    p.closeWriteChannel();
    return finish(p);
}

// Asks for setpriv only when the test runs as root. Any other user is held by permission bits
// already, so those tests need no change of user.
void tst_folivanesettings::requireNobody()
{
    if (::geteuid() == 0 && QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        QSKIP("Running as root without setpriv: permissions cannot be made to hold");
}

// The overload most tests use. It points XDG_CONFIG_DIRS into the row's own folder, where a
// system-wide file exists only if putSystemFile() wrote one; otherwise settings of the machine the
// test runs on could show up as defaults. The full tool is started only on request, the copied one
// otherwise.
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
    // The file is read directly and not through QSettings, so a test sees a change in order,
    // spacing or unknown lines that the parsed values would hide.
    QFile f(storeFile(store));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no store>");
}

// Makes the store folder but no store file. Tests can thus tell a command that only looks, after
// which the file is still missing, from one that writes.
void tst_folivanesettings::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_store = m_dir->filePath(QStringLiteral("store"));
    QVERIFY(QDir().mkpath(m_store)); // --store names a folder that exists
    m_dictionaries = m_dir->filePath(QStringLiteral("i18n"));
    QVERIFY(QDir().mkpath(m_dictionaries));
}

// Copies the same small pair whatever the locale, so "de_DE" here holds the same words as "en_US".
// Both files are needed for a dictionary to load. QFile::copy never overwrites, so a second call
// for the same locale in one row fails the test.
void tst_folivanesettings::putDictionary(const QString& locale)
{
    for (const char* suffix : {".aff", ".dic"}) {
        const QString name = QStringLiteral("dict_") + locale + QLatin1String(suffix);
        QVERIFY(QFile::copy(QFINDTESTDATA(QStringLiteral("data/tiny") + QLatin1String(suffix)),
                            m_dictionaries + QLatin1Char('/') + name));
    }
}

// Deletes the row's folder with all its contents. Files and folders that were made read-only must
// be writable again by then, which is why storeFailures() resets the modes before its checks.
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
    // A lower bound and not an exact number, so that a new setting does not break the test while a
    // listing cut short does.
    QVERIFY(lines.size() > 40);
    QStringList groups;
    // Each line has the form "group/rest = value  [default]". With nothing stored, the marker must
    // stand on every one of them. The part before the first slash is the group: "general/grid/dx =
    // 40  [default]" gives "general". Groups are collected in order of first appearance, so the
    // comparison below also fixes the order they are printed in.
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

    // With a group as argument no line of another group may appear.
    const Result one = run({QStringLiteral("show"), QStringLiteral("zev")});
    QCOMPARE(one.exitCode, 0);
    for (const QString& line : one.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        QVERIFY2(line.startsWith(QStringLiteral("zev/selection_property/")), qPrintable(line));
}

void tst_folivanesettings::showJson()
{
    // 25 differs from the default 40, so the value and the stored flag checked below can only come
    // from this call.
    QCOMPARE(run({QStringLiteral("set"), QStringLiteral("general/grid/dx"), QStringLiteral("25")}).exitCode, 0);
    const Result r = run({QStringLiteral("--json"), QStringLiteral("show"), QStringLiteral("general")});
    QCOMPARE(r.exitCode, 0);
    const QJsonArray list = QJsonDocument::fromJson(r.out.toUtf8()).array();
    QVERIFY(!list.isEmpty());
    bool found = false;
    // The entry is looked up by its key, so the position of a setting in the array is of no
    // importance to this test.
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

    // A size has no JSON type of its own and is given as the same text the plain form prints.
    const Result g = run({QStringLiteral("--json"), QStringLiteral("get"), QStringLiteral("ui/window_size")});
    QCOMPARE(g.exitCode, 0);
    QCOMPARE(QJsonDocument::fromJson(g.out.toUtf8()).object().value(QStringLiteral("value")).toString(),
             QStringLiteral("800x850"));
}

// The path is answered although nothing has been stored yet, so the command cannot depend on the
// file being there. The plain form ends in a line break, hence the trimming.
void tst_folivanesettings::where()
{
    const Result r = run({QStringLiteral("where")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out.trimmed(), storeFile());
    const Result json = run({QStringLiteral("--json"), QStringLiteral("where")});
    QCOMPARE(json.exitCode, 0);
    QCOMPARE(QJsonDocument::fromJson(json.out.toUtf8()).object().value(QStringLiteral("file")).toString(), storeFile());
}

// An option a command cannot honour is refused, and nothing is written.
void tst_folivanesettings::optionsNotHonouredAreRefused_data()
{
    // %M stands for the row's temporary folder, which does not exist yet when the rows are built.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("json set") << QStringList{"--json", "set", "general/grid/dx", "11"} << "set has no --json form";
    QTest::newRow("json reset") << QStringList{"--json", "reset"} << "reset has no --json form";
    QTest::newRow("json import") << QStringList{"--json", "import", "-"} << "import has no --json form";
    QTest::newRow("json migrate") << QStringList{"--json", "migrate"} << "migrate has no --json form";
    QTest::newRow("store folder missing") << QStringList{"--store", "%M/typo/store", "set", "general/grid/dx", "11"}
                                          << "--store: there is no folder '%M/typo/store'";
    QTest::newRow("store is a file") << QStringList{"--store=%M/plain", "show"} << "--store: there is no folder '%M/plain'";
}

void tst_folivanesettings::optionsNotHonouredAreRefused()
{
    // The placeholder is replaced in the arguments and in the expected message alike, so the
    // message is compared with the full path the tool was given. The file "plain" is written for
    // each row although only one names it. The last checks show that a refused command creates
    // neither a store nor the folder it was wrongly pointed at.
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    args.replaceInStrings(QStringLiteral("%M"), m_dir->path());
    message.replace(QStringLiteral("%M"), m_dir->path());
    RvStore::writeFile(m_dir->filePath(QStringLiteral("plain")), "x");
    const Result r = run(args);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
    QVERIFY(!QFileInfo::exists(storeFile()));
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("typo"))));
}

void tst_folivanesettings::setThenGet_data()
{
    // The value is both what is set and what get must print, so it has to be in the exact form the
    // tool writes. The third column is the same value as a typed variant, compared with what
    // QSettings reads from the file, which catches a value that survives the tool's own reading
    // but is stored wrongly.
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
    // This number lies about three steps of a double above 96, the step there being about 1.4e-14.
    // Qt's own comparison of sizes is fuzzy and would take it for 96, so a digit lost in printing
    // or storing would go unnoticed without an exact comparison.
    QTest::newRow("sizef, last digit") << "general/user_dpi" << "96.00000000000004x96"
                                       << QVariant(QSizeF(96.00000000000004, 96));
    QTest::newRow("colour") << "ui/palette_color" << "#102030" << QVariant(QColor(0x10, 0x20, 0x30));
    QTest::newRow("text") << "ui/last_export_pdf_dir" << "/tmp/Berichte \u00e4" << QVariant(QStringLiteral("/tmp/Berichte \u00e4"));
    QTest::newRow("list") << "ui/recent_file" << "[\"/a/one.rep\",\"/b/two.rep\"]"
                          << QVariant(QStringList{QStringLiteral("/a/one.rep"), QStringLiteral("/b/two.rep")});
    // The fifth field is the weight, where 75 is bold and 50 normal on Qt 5's scale, and the sixth
    // is italic. The fields before the weight are point size, pixel size (-1 for unset) and style
    // hint.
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

// Checks the value twice: through the tool with get, and by reading the store file directly. The
// direct reading needs KsStoreEncoding::apply() before the first value is fetched. Keys lie under
// "version_4/settings/" in the file, a prefix the command line does not show.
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
    // An INI file holds plain numbers and switches as text, so they come back as strings and are
    // compared as such; comparing the variants themselves would fail on the type. Fonts are
    // compared by their text form. Sizes with fractions go through RvStore::matches because the ==
    // of QSizeF is fuzzy. The remaining types come back from QSettings in their own type and
    // compare directly.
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
    // Setting the decimal point to a comma alone is refused: the row "refused by format" in
    // errorsLeaveStoreUnchanged_data expects exit code 3 for it. Success here shows that the pairs
    // of one call are judged together, by the state after all of them.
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
    // The name is given before the type that brings it into use, so the order of the pairs must
    // not matter. Judged one by one, the first pair would fail as "not in use", as the row "custom
    // key set" shows for a call of its own.
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(run({QStringLiteral("get"), QStringLiteral("i18n/unit/name")}).out, QStringLiteral("twip\n"));
    QCOMPARE(run({QStringLiteral("get"), QStringLiteral("i18n/unit/factor")}).out, QStringLiteral("0.05\n"));
}

// The store keeps a font in Qt 4.0's stream format on both builds: what it
// would not keep as given is refused, naming it, and what it keeps reads back
// the same (in Qt 5's form, which both builds read).
void tst_folivanesettings::fontsAsTheStoreKeepsThem_data()
{
    // Each row is either refused, with lost holding the start of the reason, or kept, with shown
    // holding the full text get prints. The import column sends the same font through a JSON file,
    // so both ways in are held to the same rule.
    QTest::addColumn<QString>("font");
    QTest::addColumn<bool>("import");
    QTest::addColumn<QString>("lost"); // empty: kept
    QTest::addColumn<QString>("shown");
    QTest::newRow("negative size") << "Sans,-3" << false << "its point size -3 would be " << "";
    QTest::newRow("zero size") << "Sans,0" << false << "its point size 0 would be " << "";
    QTest::newRow("zero size, imported") << "Sans,0" << true << "its point size 0 would be " << "";
    QTest::newRow("style name") << "Sans,10,-1,5,50,0,0,0,0,0,Bold" << false << "its style name 'Bold' would be lost" << "";
    QTest::newRow("point and pixel size") << "Sans,12,14,5,50,0,0,0,0,0" << false << "its point size 12 would be -1" << "";
    // A short description is completed with the missing fields: "Sans,10" comes back with no pixel
    // size, style hint 5, weight 50 and all switches off.
    QTest::newRow("size only") << "Sans,10" << false << "" << "Sans,10,-1,5,50,0,0,0,0,0";
    QTest::newRow("pixel size") << "Sans,-1,14,5,50,0,0,0,0,0" << false << "" << "Sans,-1,14,5,50,0,0,0,0,0";
    QTest::newRow("every field") << "Serif,10.5,-1,2,63,1,1,1,1,0" << true << "" << "Serif,10.5,-1,2,63,1,1,1,1,0";
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    // Qt 6 writes weights from 1 to 1000, where 700 is bold; the tool must print 75, the bold of
    // Qt 5's scale. The 400 in the next rows is normal weight, so only the stretch or the letter
    // spacing named in the message is what cannot be kept.
    QTest::newRow("Qt 6 weight") << "Sans,10,-1,5,700,0,0,0,0,0,0,0,0,0,0,1" << false << "" << "Sans,10,-1,5,75,0,0,0,0,0";
    QTest::newRow("Qt 6 stretch") << "Sans,10,-1,5,400,0,0,0,0,0,0,0,0,0,150,1" << false << "its stretch 150 would be 0" << "";
    QTest::newRow("Qt 6 letter spacing") << "Sans,10,-1,5,400,0,0,0,0,0,0,0,2,0,0,1" << false
                                         << "its letter spacing 2 would be 0" << "";
#else
    QTest::newRow("weight beyond 99") << "Sans,10,-1,5,150,0,0,0,0,0" << false << "its weight 150 would be 99" << "";
#endif
}

void tst_folivanesettings::fontsAsTheStoreKeepsThem()
{
    QFETCH(QString, font);
    QFETCH(bool, import);
    QFETCH(QString, lost);
    QFETCH(QString, shown);
    // Puts a store file in place first, so that a refused font can be shown to leave existing
    // bytes alone.
    QCOMPARE(run({QStringLiteral("set"), QStringLiteral("general/grid/dx"), QStringLiteral("21")}).exitCode, 0);
    const QByteArray before = storeBytes();
    Result r;
    const QString file = m_dir->filePath(QStringLiteral("font.json"));
    if (import) {
        RvStore::writeFile(file, QJsonDocument(QJsonObject{{QStringLiteral("settings"),
                                                            QJsonObject{{QStringLiteral("ui/default_font"), font}}}})
                                     .toJson());
        r = run({QStringLiteral("import"), file});
    } else {
        r = run({QStringLiteral("set"), QStringLiteral("ui/default_font"), font});
    }
    // A refusal must name the key, the font as it was typed and the field that would change. Code
    // 3 is the one used for values that are not acceptable, whether they come from set or from a
    // file.
    if (!lost.isEmpty()) {
        QCOMPARE(r.exitCode, 3);
        QVERIFY2(r.err.contains(QStringLiteral("ui/default_font: the store cannot keep the font '%1' as given: %2")
                                    .arg(font, lost)),
                 qPrintable(r.err));
        QCOMPARE(storeBytes(), before);
        return;
    }
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(run({QStringLiteral("get"), QStringLiteral("ui/default_font")}).out, shown + QLatin1Char('\n'));
    // What get prints sets the same font again.
    QCOMPARE(run({QStringLiteral("set"), QStringLiteral("ui/default_font"), shown}).exitCode, 0);
    // Setting the printed text again must lead to the same text. If it drifted, each export and
    // import would change the font a little more.
    QCOMPARE(run({QStringLiteral("get"), QStringLiteral("ui/default_font")}).out, shown + QLatin1Char('\n'));
}

void tst_folivanesettings::errorsLeaveStoreUnchanged_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // Code 2 is for a command line or a name that is wrong, 3 for a known key with an unacceptable
    // value. The few rows with 1 fail on a file that cannot be read. Scripts can tell these apart
    // only if every error keeps to its code, so a new row should follow the same division.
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
    // The largest int is 2147483647. A value above it must be reported as out of range, with the
    // limits, and not as text that is no number, nor be cut to fit.
    QTest::newRow("int overflow") << QStringList{"set", "general/grid/dx", "99999999999"} << bad << "general/grid/dx: 99999999999 is out of range: expected an integer from -2147483648 to 2147483647";
    QTest::newRow("int overflow, exponent") << QStringList{"set", "general/grid/dx", "-1e20"} << bad << "general/grid/dx: -1e20 is out of range: expected an integer from -2147483648";
    QTest::newRow("double overflow") << QStringList{"set", "general/zev_image/jpg_quality", "1e999"} << bad << "1e999 is out of range: expected a number from -1.7976931348623157e+308 to 1.7976931348623157e+308";
    // Ranges of the keys' own, narrower than their types'.
    QTest::newRow("precision above its range")
        << QStringList{"set", "i18n/unit/type", "10000", "i18n/unit/precision", "11"} << bad
        << "i18n/unit/precision: 11 is out of range: expected an integer from 0 to 10";
    // The first pair puts the custom paper in use, so the second is judged by its range and not
    // refused as not in use. A side of 0 lies just below the lowest allowed value, 1.
    QTest::newRow("paper side below its range")
        << QStringList{"set", "page/format/type", "10000", "page/format/custom/size", "0x5"} << bad
        << "page/format/custom/size: 0x5 is out of range: expected WIDTHxHEIGHT with each side from 1 to 100000";
    QTest::newRow("size overflow") << QStringList{"set", "ui/window_size", "800x99999999999"} << bad << "800x99999999999 is out of range: expected WIDTHxHEIGHT in whole numbers from -2147483648 to 2147483647";
    // Keys that exist only for a custom unit or paper: not in use, rather than unknown.
    const QString unitName = QStringLiteral("'i18n/unit/name' is not in use while i18n/unit/type is 0 (mm), not 10000 (custom)");
    const QString paperSize = QStringLiteral("'page/format/custom/size' is not in use while page/format/type is 1 (A4), not 10000 (custom)");
    QTest::newRow("custom key get") << QStringList{"get", "i18n/unit/name"} << usage << unitName;
    QTest::newRow("custom key set") << QStringList{"set", "i18n/unit/name", "twip"} << usage << unitName;
    QTest::newRow("custom key reset") << QStringList{"reset", "i18n/unit/name"} << usage << unitName;
    QTest::newRow("custom key monitor") << QStringList{"monitor", "page/format/custom/size"} << usage << paperSize;
    QTest::newRow("custom key get, paper") << QStringList{"get", "page/format/custom/size"} << usage << paperSize;
    QTest::newRow("bool word") << QStringList{"set", "ui/use_big_icons", "yes"} << bad << "true or false";
    QTest::newRow("size form") << QStringList{"set", "ui/window_size", "800*850"} << bad << "WIDTHxHEIGHT";
    QTest::newRow("colour name") << QStringList{"set", "ui/palette_color", "red"} << bad << "#rrggbb";
    QTest::newRow("list not json") << QStringList{"set", "ui/recent_file", "a,b"} << bad << "JSON array";
    QTest::newRow("char too long") << QStringList{"set", "i18n/double_format/plus", "++"} << bad << "one character";
    QTest::newRow("refused by format") << QStringList{"set", "i18n/double_format/decimal", ","} << bad << "not accepted";
    // The first pair is valid on its own. The store must still stay as it was, because a call with
    // several pairs is saved as a whole or not at all.
    QTest::newRow("second pair bad") << QStringList{"set", "general/grid/dx", "10", "general/grid/dy", "x"} << bad << "general/grid/dy";
    QTest::newRow("spell unknown language") << QStringList{"spell", "klingon", "word"} << usage << "unknown language";
    QTest::newRow("import missing file") << QStringList{"import", "/nonexistent/file.json"} << 1 << "cannot read";
    // This file never ends. It has to be refused by its kind before reading starts, otherwise the
    // run would last until the time limit in finish().
    QTest::newRow("import endless device") << QStringList{"import", "/dev/zero"} << 1 << "'/dev/zero': not a regular file or a pipe";
    QTest::newRow("import folder") << QStringList{"import", "/"} << 1 << "not a regular file or a pipe";
    QTest::newRow("misspelt command") << QStringList{"shw"} << usage << "did you mean 'show'?";
    QTest::newRow("misspelt group") << QStringList{"show", "genral"} << usage << "did you mean 'general'?";
    // "dz" is one letter away from both "dx" and "dy"; the one expected is dx.
    QTest::newRow("misspelt key") << QStringList{"get", "general/grid/dz"} << usage << "did you mean 'general/grid/dx'?";
    QTest::newRow("misspelt key describe") << QStringList{"describe", "ui/window_sise"} << usage << "did you mean 'ui/window_size'?";
    QTest::newRow("help of no command") << QStringList{"frob", "--help"} << usage << "unknown command 'frob'";
    QTest::newRow("font with junk") << QStringList{"set", "ui/default_font", "Sans,abc"} << bad << "ui/default_font: expected a font";
    QTest::newRow("font of commas") << QStringList{"set", "ui/default_font", ",,,"} << bad << "ui/default_font: expected a font";
    QTest::newRow("refused, would become") << QStringList{"set", "i18n/language2", "de"} << bad << "'de' is not accepted (the group would make it 'en_US')";
}

// Begins with a store that holds a value of its own. Comparing the bytes alone would miss a file
// rewritten with the same content, so the modification time must stay the same as well. Counting
// line breaks holds the tool to a single line per error, with nothing on standard output that a
// script could take for an answer.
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

// Works from the narrowest reset to the widest. Resetting dx brings back 40 and leaves dy at 26;
// resetting the group brings dy to 40 and leaves the ui switch at true; resetting without an
// argument clears that as well. Each step also checks a neighbour that must not move yet.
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

// Fills the store with values of several kinds, among them fractions, a list with a non-ASCII
// path, a font and a language, because those are most easily changed on the way through JSON. The
// file and the export on standard output must agree byte for byte. The file is then imported into
// a second, empty store, and the complete listings of both stores are compared, markers included.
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
    QVERIFY(QDir().mkpath(other));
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
    // As on the command line, 2 stands for a wrong name and 3 for a wrong value or file content.
    // Rows that pair a valid key with a bad one show that the valid one is not saved either.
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
    QTest::newRow("int out of range") << QByteArray("{\"settings\": {\"general/grid/dx\": 1e20}}") << bad << "general/grid/dx: 1e+20 is out of range: expected an integer from -2147483648 to 2147483647";
    QTest::newRow("custom key not in use") << QByteArray("{\"settings\": {\"i18n/unit/name\": \"twip\"}}") << usage << "bad.json: 'i18n/unit/name' is not in use while i18n/unit/type is 0 (mm), not 10000 (custom)";
    // Neither the key's escape sequence (clearing the screen) nor its bell reach the terminal.
    QTest::newRow("control characters in a key") << QByteArray("{\"settings\": {\"general/a\\u001b[2J\\u0007\": 1}}") << usage << "bad.json: unknown key '\"general/a\\u001b[2J\\u0007\"'";
    QTest::newRow("control characters in a value") << QByteArray("{\"settings\": {\"i18n/double_format/plus\": \"\\u009b2J\"}}") << bad << "expected exactly one character, got '\"\\\"\\u009b2J\\\"\"'";
    QTest::newRow("refused value") << QByteArray("{\"settings\": {\"general/grid/dx\": 3, \"i18n/double_format/decimal\": \",\"}}") << bad << "i18n/double_format/decimal";
    // The file names the program and major version it belongs to. Each is checked before any
    // setting is taken, although dx by itself would be acceptable. For another version the message
    // points to the option that allows it, which exportImportStandardStreams tries.
    QTest::newRow("another program") << QByteArray("{\"application\": \"Other-Program\", \"version\": 4, \"settings\": {\"general/grid/dx\": 3}}") << bad << "the settings of 'Other-Program', not of Corvanta-Folivane";
    QTest::newRow("another major version") << QByteArray("{\"application\": \"Corvanta-Folivane\", \"version\": 3, \"settings\": {\"general/grid/dx\": 3}}") << bad << "--any-version";
}

// The file is always called bad.json, the name several expected messages contain. It is closed
// before the tool starts, since buffered content would not yet be there to read. The store holds
// dx = 20 beforehand, so a partly applied import with its dx of 3 would show in the bytes.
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
    // Three of the nine dictionary types get files: en_US is type 0, de_DE type 1 and ja type 8.
    // The others stay missing.
    putDictionary(QStringLiteral("en_US"));
    putDictionary(QStringLiteral("ja"));
    // Found, but the affix file's table runs past its end: refused.
    putDictionary(QStringLiteral("de_DE"));
    QFile broken(m_dictionaries + QStringLiteral("/dict_de_DE.aff"));
    QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The pair is copied first and only the affix file is then overwritten. Both files are
    // therefore present, which separates "unusable" from "missing" in the answers below.
    broken.write("REP 1000000000\n");
    broken.close();

    const Result r = run({QStringLiteral("dictionaries")}, QString(), true);
    QCOMPARE(r.exitCode, 0);
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One line per type in the order of the type numbers, also for those without files, so the
    // index of a line is its type.
    QCOMPARE(lines.size(), 9);
    QVERIFY2(lines.at(0).contains(QStringLiteral(" loaded ")), qPrintable(lines.at(0)));
    QVERIFY2(lines.at(1).contains(QStringLiteral(" unusable ")), qPrintable(lines.at(1)));
    QVERIFY2(lines.at(2).contains(QStringLiteral(" missing ")), qPrintable(lines.at(2)));
    QVERIFY(lines.at(8).contains(m_dictionaries + QStringLiteral("/dict_ja.aff")));
    const Result json = run({QStringLiteral("--json"), QStringLiteral("dictionaries")}, QString(), true);
    const QJsonArray list = QJsonDocument::fromJson(json.out.toUtf8()).array();
    QCOMPARE(list.size(), 9);
    // Goes through the types in order. Types 0, 1 and 8 have files, but only 0 and 8 load; type 1
    // must report files_present as true and loaded as false. The folder is given just where files
    // were found and is an empty text otherwise.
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

// Uses the full tool, and en_US stands for the small test pair, so only words in that pair can be
// right. The language can also be given by name: "english" answers from the same files as "en_US".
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
    // Misspelt words are the answer, not an error: exit code 0 in either form.
    const Result json = run({QStringLiteral("--json"), QStringLiteral("spell"), QStringLiteral("en_US"),
                             QStringLiteral("cities"), QStringLiteral("appel")},
                            QString(), true);
    QCOMPARE(json.exitCode, 0);
    const QJsonArray words = QJsonDocument::fromJson(json.out.toUtf8()).array();
    QCOMPARE(words.size(), 2);
    QCOMPARE(words.at(0).toObject().value(QStringLiteral("word")).toString(), QStringLiteral("cities"));
    QCOMPARE(words.at(0).toObject().value(QStringLiteral("correct")).toBool(), true);
    QCOMPARE(words.at(1).toObject().value(QStringLiteral("correct")).toBool(), false);
    QVERIFY(words.at(1).toObject().value(QStringLiteral("suggestions")).toArray().contains(QStringLiteral("apple")));
    // No files were put there for this locale. That is a failure with code 1, unlike a misspelt
    // word, and the message names the path where the affix file was expected.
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
    // Locales are listed in alphabetical order, because the test collects what it saw in a sorted
    // set before comparing.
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

// The dictionaries are copied before the watch begins, so that the copying is not counted. The
// kernel queues the events while the tool runs, and it is enough to read them afterwards. Without
// blocking, the read returns -1 once the queue is empty, which ends the loop; a blocking one would
// wait for ever.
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
    // What spell says about the word is not the question here, only which files it opened, so its
    // exit code is left out of the check.
    QVERIFY2(r.exitCode == 0 || args.first() == QLatin1String("spell"), qPrintable(r.err));

    std::set<QString> seen;
    // One read returns several events of varying length packed one after another. The alignment
    // lets the start of the buffer be read as an event, and the kernel pads each name so that the
    // next event is aligned too.
    alignas(struct inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (ssize_t i = 0; i < n;) {
            const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + i);
            // An event about the watched folder itself carries no name and is passed over.
            // Otherwise "dict_de_DE.aff" loses its first five characters and everything from the
            // dot on, giving "de_DE"; the .aff and the .dic file of a locale thus fall into one
            // entry.
            if (event->len > 0) {
                const QString name = QFile::decodeName(event->name);
                seen.insert(name.mid(5).section(QLatin1Char('.'), 0, 0)); // "dict_<locale>.aff"
            }
            // The length covers the name with its padding, so header plus length is the distance
            // to the next event.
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
    Launch launch;
    // This overload of run() does not set the dictionary folder by itself, so it goes into the
    // environment here.
    launch.environment.insert(QStringLiteral("FOLIVANE_SETTINGS_DICTIONARIES"), m_dictionaries);
    if (kind == QLatin1String("unreadable")) {
        // Root reads files whatever their mode: the tool runs as another user.
        requireNobody();
        launch.as = As::Nobody;
        // The other user must be able to pass through the row's folder to reach the dictionaries.
        // Without this both files would be out of reach, and the test would not be about the mode
        // of the one file.
        QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                         | QFile::ReadOther | QFile::ExeOther));
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        // Some users read any file through capabilities without being root. The test cannot make a
        // file unreadable for them and is skipped.
        if (::geteuid() != 0 && QFileInfo(path).isReadable())
            QSKIP("this user reads files whatever their mode, so none is unreadable");
    } else {
        // The good file is removed first and the pipe or folder then takes its name, while the
        // other half of the pair stays intact.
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
    // Opening a pipe that nobody writes to would normally wait for ever. The 30 seconds cover both
    // runs together and lie below the minute after which finish() gives up on a single one, so a
    // hang is reported as such.
    QElapsedTimer timer;
    timer.start();
    const Result spell = run({QStringLiteral("spell"), QStringLiteral("en_US"), QStringLiteral("apple")}, launch);
    QCOMPARE(spell.exitCode, 1);
    QVERIFY2(spell.err.contains(QStringLiteral("cannot use")), qPrintable(spell.err));
    const Result list = run({QStringLiteral("--json"), QStringLiteral("dictionaries")}, launch);
    QCOMPARE(list.exitCode, 0);
    // Entry 0 is en_US, the only locale that got files here.
    const QJsonObject en = QJsonDocument::fromJson(list.out.toUtf8()).array().at(0).toObject();
    QCOMPARE(en.value(QStringLiteral("state")).toString(), QStringLiteral("unusable"));
    QVERIFY2(timer.elapsed() < 30000, "the tool hung on the broken file");
}

// Puts the simulation program's own settings file into the configuration folder, with a port range
// of 900 to 909 and a host. The command may choose any port in that range, both ends included, so
// the check is for the range and is repeated over five runs. The arguments must carry the very
// port reported in the same answer.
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
    // This folder is not part of the row's temporary folder, so cleanup() does not remove the
    // file; left behind, it would change what launch answers in later tests.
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
    Unreadable,       // the store file has mode 000
    LiveLock,         // the lock is held by a process that runs (this test)
    PipeAsLock,       // a named pipe stands where the lock belongs
    FolderAsLock,     // a folder stands where the lock belongs
    DanglingLock,     // the lock is a symbolic link to nothing
    LinkLoop,         // the store is a symbolic link to itself
    RootOwned         // the store belongs to root, mode 0644 (the tool runs as another user)
};

// Written in the form QSettings uses in INI files for a serialised variant. It has no section
// header of its own, so it belongs to whatever section comes before it: the last one when appended
// to a store, or the header a test writes in front of it.
const QByteArray kHostileValue = "settings\\general\\x=@Variant(\\0\\0\\0\\xb\\x7f\\xff\\xff\\xff)\n";

// Names the path when a mode cannot be set, as a test that goes on with the wrong mode would fail
// in a place that says nothing about the cause.
void setMode(const QString& path, QFile::Permissions permissions)
{
    QVERIFY2(QFile::setPermissions(path, permissions), qPrintable(path));
}

// These are the modes 0777, 0555, 0666 and 0444. The tool usually runs as another user in these
// tests, so the bits for others decide. A read-only folder keeps its execute bits: without them
// the store could not even be opened, and the test would meet another error than the one it is
// after.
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
    // The enumeration goes into the table as an int, which needs no registration as a meta type,
    // and is turned back in the test slot.
    QTest::addColumn<int>("breakage");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    const QStringList set{"set", "general/grid/dx", "11"};
    const int folder = int(Breakage::ReadOnlyFolder);
    // The library names the step, the file and the system's reason (%F: the
    // store file, %D: its folder, %P: this test's process).
    const QString denied = QString::fromLocal8Bit(strerror(EACCES));
    const QString noLock = "could not save the store '%F': creating the lock '%F.lock': " + denied;
    QTest::newRow("set, read-only folder") << folder << set << 1 << noLock;
    QTest::newRow("reset, read-only folder") << folder << QStringList{"reset"} << 1 << noLock;
    QTest::newRow("import, read-only folder") << folder << QStringList{"import", "%E"} << 1 << noLock;
    // The wording depends on who runs the test. As root, the store belongs to root and the tool
    // runs as another user, so ownership is the reason given. Otherwise the tool runs as the
    // owner, and the read-only mode is.
    QTest::newRow("set, read-only file") << int(Breakage::ReadOnlyFile) << set << 1
        << (::geteuid() == 0 ? "writing '%F': it belongs to root (mode 0444), not to this user"
                             : "writing '%F': it is read-only (mode 0444)");
    QTest::newRow("set, store of root") << int(Breakage::RootOwned) << set << 1
        << "writing '%F': it belongs to root (mode 0644), not to this user";
    QTest::newRow("set, new store in read-only folder") << int(Breakage::ReadOnlyParent) << set << 1
        << "creating the folder '%D': " + denied;
    // The temporary file's name continues in a way the test cannot know. The star marks that gap:
    // the text before it and the system's reason after it are looked for separately.
    QTest::newRow("set, disk full") << int(Breakage::FullDisk) << set << 1
        << "writing '%F.save-" + QString::fromLocal8Bit(strerror(EFBIG)).prepend("*");
    QTest::newRow("set, folder as store") << int(Breakage::FolderAsStore) << set << 1
        << "cannot read the store '%F': reading '%F': it is a folder, not a file";
    const QString unmendable = "could not be mended (creating the lock '%F.lock': " + denied + ")";
    QTest::newRow("set, damaged beyond mending") << int(Breakage::HostileReadOnly) << set << 1 << unmendable;
    QTest::newRow("show, damaged beyond mending") << int(Breakage::HostileReadOnly) << QStringList{"show", "general"} << 1 << unmendable;
    QTest::newRow("json get, damaged beyond mending") << int(Breakage::HostileReadOnly) << QStringList{"--json", "get", "general/grid/dx"} << 1 << unmendable;
    const int unreadable = int(Breakage::Unreadable);
    const QString cannotOpen = "cannot read the store '%F': opening '%F': " + denied;
    QTest::newRow("get, unreadable") << unreadable << QStringList{"get", "general/grid/dx"} << 1 << cannotOpen;
    QTest::newRow("show, unreadable") << unreadable << QStringList{"show"} << 1 << cannotOpen;
    QTest::newRow("export, unreadable") << unreadable << QStringList{"export"} << 1 << cannotOpen;
    QTest::newRow("set, unreadable") << unreadable << set << 1 << cannotOpen;
    QTest::newRow("set, store links to itself") << int(Breakage::LinkLoop) << set << 1
        << "cannot read the store '%F': opening '%F': " + QString::fromLocal8Bit(strerror(ELOOP));
    QTest::newRow("set, lock held by a live writer") << int(Breakage::LiveLock) << set << 1
        << "waiting for the lock '%F.lock': held by process %P (tst_folivanesettings)";
    QTest::newRow("set, pipe as lock") << int(Breakage::PipeAsLock) << set << 1
        << "taking the lock '%F.lock': it is a named pipe, not a lock file";
    QTest::newRow("set, folder as lock") << int(Breakage::FolderAsLock) << set << 1
        << "taking the lock '%F.lock': it is a folder, not a lock file";
    QTest::newRow("set, lock links to nothing") << int(Breakage::DanglingLock) << set << 1
        << "taking the lock '%F.lock': it is a link to nothing, not a lock file";
}

// Prepares a store as the test's own user, breaks exactly one thing about it, runs the command and
// compares the bytes with those taken after the breaking. The order matters: everything is first
// opened to all users, so that the single restriction added later is the only cause of the
// failure.
void tst_folivanesettings::storeFailures()
{
    QFETCH(int, breakage);
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const auto how = Breakage(breakage);
    int heldLock = -1;
    // A failed check returns from the slot at once. The guard closes the descriptor on that way
    // out too, which also gives up the lock held through it.
    const auto release = qScopeGuard([&heldLock] {
        if (heldLock >= 0)
            ::close(heldLock);
    });
    if (how == Breakage::RootOwned && ::geteuid() != 0)
        QSKIP("Only root can give the store to root");
    Launch launch;
    // A full disk is imitated by a limit on file size, for which the own user will do. The other
    // cases depend on permissions and need a user that permissions bind.
    launch.as = how == Breakage::FullDisk ? As::SmallFiles : As::Nobody;
    if (launch.as == As::Nobody)
        requireNobody();
    setMode(m_dir->path(), kAll);
    const QString folder = QFileInfo(storeFile()).absolutePath();
    const QString exported = m_dir->filePath(QStringLiteral("export.json"));
    args.replaceInStrings(QStringLiteral("%E"), exported);
    // The placeholders turn into real paths first and the text is split at the star afterwards.
    // "writing '%F.save-*File too large" leaves the part up to "save-" in message and the reason
    // in messageEnd. Without a star messageEnd is empty, and the later search for it succeeds
    // trivially.
    message.replace(QStringLiteral("%D"), folder)
        .replace(QStringLiteral("%F"), storeFile())
        .replace(QStringLiteral("%P"), QString::number(QCoreApplication::applicationPid()));
    // "A*B": A, and B after it.
    const QString messageEnd = message.section(QLatin1Char('*'), 1);
    message = message.section(QLatin1Char('*'), 0, 0);

    if (how == Breakage::ReadOnlyParent) {
        // The store folder stays, but nothing can be created in it, so the first thing to fail is
        // the folder between it and the store file.
        QVERIFY(QDir().mkpath(m_store));
        setMode(m_store, kReadOnlyFolder);
    } else if (how == Breakage::FolderAsStore) {
        // mkpath is given the path of the file itself and so makes a folder of that name.
        QVERIFY(QDir().mkpath(storeFile()));
    } else {
        // The export is taken with dy = 30 and the store then changed to 31. Importing an export
        // equal to the store might need no save and would then not meet the broken folder.
        QCOMPARE(run({QStringLiteral("set"), QStringLiteral("general/grid/dy"), QStringLiteral("30")}).exitCode, 0);
        QCOMPARE(run({QStringLiteral("export"), exported}).exitCode, 0);
        setMode(exported, kReadWrite);
        // So that importing the export changes something.
        QCOMPARE(run({QStringLiteral("set"), QStringLiteral("general/grid/dy"), QStringLiteral("31")}).exitCode, 0);
        setMode(m_store, kAll);
        setMode(folder, kAll);
        setMode(storeFile(), kReadWrite);
        // The file is closed at the end of this block, so the line is on disk before the folder
        // becomes read-only below.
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
        if (how == Breakage::RootOwned)
            setMode(storeFile(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        const QByteArray lock = QFile::encodeName(storeFile() + QStringLiteral(".lock"));
        if (how == Breakage::LiveLock) {
            // As QLockFile writes and holds it: process, program, host, and
            // the kernel's flock() on it for as long as the lock is held.
            RvStore::writeFile(storeFile() + QStringLiteral(".lock"),
                               QByteArray::number(QCoreApplication::applicationPid()) + '\n'
                                   + QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + '\n'
                                   + QSysInfo::machineHostName().toUtf8() + '\n');
            // The lock is held through this descriptor for as long as it is open. O_CLOEXEC keeps
            // the started tool from inheriting it. The lock is requested without waiting, so the
            // test fails at once if it cannot be had.
            heldLock = ::open(lock.constData(), O_RDWR | O_CLOEXEC);
            QVERIFY(heldLock >= 0);
            QCOMPARE(::flock(heldLock, LOCK_EX | LOCK_NB), 0);
        }
        if (how == Breakage::PipeAsLock)
            QCOMPARE(::mkfifo(lock.constData(), 0666), 0);
        if (how == Breakage::FolderAsLock)
            QCOMPARE(::mkdir(lock.constData(), 0777), 0);
        if (how == Breakage::DanglingLock)
            QCOMPARE(::symlink(QFile::encodeName(m_dir->filePath(QStringLiteral("nothing"))).constData(), lock.constData()), 0);
        if (how == Breakage::LinkLoop) {
            // A link cannot be created over an existing name, so the store goes first. The new
            // link names its own path, and following it ends with ELOOP.
            QVERIFY(QFile::remove(storeFile()));
            QCOMPARE(::symlink(QFile::encodeName(storeFile()).constData(), QFile::encodeName(storeFile()).constData()), 0);
        }
    }
    // Taken after the damage was done, because the damaged store is what the command must leave as
    // it is. Where the file cannot be opened or is a folder, both sides are the fixed text of
    // storeBytes().
    const QByteArray before = storeBytes();

    const Result r = run(args, launch);
    // Let the cleanup remove what the test made read-only.
    setMode(m_store, kAll);
    // In the case of a store that could not be created there is no such folder, and setting its
    // mode would fail the test.
    if (QFileInfo(folder).isDir())
        setMode(folder, kAll);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.out.isEmpty(), qPrintable(r.out));
    // Whatever went wrong, the user gets one line with the store file's path in quotes, the step
    // that failed and, after it, the system's reason.
    QVERIFY2(r.err.count(QLatin1Char('\n')) == 1, qPrintable(r.err));
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY2(r.err.indexOf(messageEnd, r.err.indexOf(message)) >= 0, qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("'%1'").arg(storeFile())), qPrintable(r.err));
    QCOMPARE(storeBytes(), before);
}

// Qt 5's QSaveFile commits a file cut short by a full disk; an export is
// written so that every failure shows, and what landed is checked.
void tst_folivanesettings::exportToFullDiskFails()
{
    // The target already holds something. After the failed export those bytes must still be there,
    // so the old file may be replaced only once the new one is complete. The second export,
    // without the limit, shows that the same target can be written.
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

// A pipe, a device or standard output is written in place, never replaced by
// a plain file; the devices are tried as the unprivileged user, who cannot
// replace them whatever the tool does.
void tst_folivanesettings::exportIntoOtherKindsOfFile_data()
{
    // In this table %P is the named pipe and %D a folder, both made by the test slot;
    // storeFailures_data uses the same letters for other things.
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("named pipe") << "%P" << 0 << "";
    QTest::newRow("/dev/null") << "/dev/null" << 0 << "";
    QTest::newRow("/dev/full") << "/dev/full" << 1 << "cannot write '/dev/full': " + QString::fromLocal8Bit(strerror(ENOSPC));
    QTest::newRow("/dev/stdout") << "/dev/stdout" << 0 << "";
    QTest::newRow("folder") << "%D" << 1 << QString::fromLocal8Bit(strerror(EISDIR));
}

void tst_folivanesettings::exportIntoOtherKindsOfFile()
{
    QFETCH(QString, target);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    requireNobody();
    setMode(m_dir->path(), kAll);
    // The expected text comes from an ordinary export of the same store. The check for 23 makes
    // sure it is a real export and not an empty answer that would match an equally empty pipe.
    QCOMPARE(run({QStringLiteral("set"), QStringLiteral("general/grid/dx"), QStringLiteral("23")}).exitCode, 0);
    const QByteArray expected = run({QStringLiteral("export")}).out.toUtf8();
    QVERIFY(expected.contains("\"general/grid/dx\": 23"));
    setMode(m_store, kAll);
    setMode(QFileInfo(storeFile()).absolutePath(), kAll);
    setMode(storeFile(), kReadWrite);
    const QString pipe = m_dir->filePath(QStringLiteral("pipe"));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    setMode(pipe, kReadWrite);
    const QString folder = m_dir->filePath(QStringLiteral("folder"));
    QVERIFY(QDir().mkpath(folder));
    target.replace(QStringLiteral("%P"), pipe).replace(QStringLiteral("%D"), folder);
    struct stat before;
    // Inode and file type are noted before and compared afterwards. A tool that wrote a temporary
    // file and renamed it over the target would leave another inode, even if the content were
    // right.
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &before), 0);
    // The reader is there before the tool opens the pipe, so it never waits.
    const int reader = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    Launch launch;
    // Another user cannot open the test's end of the pipe again.
    launch.as = target == QLatin1String("/dev/stdout") ? As::Me : As::Nobody;
    const Result r = run({QStringLiteral("export"), target}, launch);
    // The pipe is read after the tool has ended, so the export has to fit into the pipe's own
    // buffer. For the other targets nothing was written and the read gives 0 bytes; the result is
    // never allowed below 0, as a failed read returns -1.
    QByteArray piped(1 << 16, '\0');
    const ssize_t n = ::read(reader, piped.data(), size_t(piped.size()));
    ::close(reader);
    piped.resize(int(qMax<ssize_t>(n, 0)));
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    struct stat after;
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
    if (target == pipe)
        QCOMPARE(piped, expected);
    // Only an export to /dev/stdout may appear in the captured output. For a pipe, a device or a
    // folder nothing may leak there.
    QCOMPARE(r.out.toUtf8(), target == QLatin1String("/dev/stdout") ? expected : QByteArray());
}

// Output that cannot be written fails the command, whatever it is.
void tst_folivanesettings::outputThatCannotBeWrittenFails_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("show") << QStringList{"show"};
    QTest::newRow("json show") << QStringList{"--json", "show"};
    QTest::newRow("get") << QStringList{"get", "general/grid/dx"};
    QTest::newRow("json get") << QStringList{"--json", "get", "general/grid/dx"};
    QTest::newRow("describe") << QStringList{"describe", "general/grid/dx"};
    QTest::newRow("dictionaries") << QStringList{"dictionaries"};
    QTest::newRow("versions") << QStringList{"versions"};
    QTest::newRow("launch") << QStringList{"launch"};
    QTest::newRow("where") << QStringList{"where"};
    QTest::newRow("help") << QStringList{"--help"};
    QTest::newRow("export") << QStringList{"export"};
}

// Each write to /dev/full fails with ENOSPC, but output held in a buffer fails only when it is
// flushed. Even a one-line answer therefore has to be checked through to the end. The process is
// started here directly because the run() overloads capture standard output and cannot send it to
// a device.
void tst_folivanesettings::outputThatCannotBeWrittenFails()
{
    QFETCH(QStringList, args);
    QProcess p;
    p.setProgram(m_plainTool);
    p.setArguments(QStringList{QStringLiteral("--store"), m_store} + args);
    p.setStandardOutputFile(QStringLiteral("/dev/full"));
    p.start();
    const Result r = finish(p);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("cannot write")) && r.err.contains(QString::fromLocal8Bit(strerror(ENOSPC))),
             qPrintable(r.err));
}

void tst_folivanesettings::versionsAndMigrate_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("versions"); // what versions prints afterwards
    QTest::addColumn<int>("dx");           // general/grid/dx afterwards
    // Each version carries its own dx, 12, 13 or 14, and the default is 40. The value read
    // afterwards thus tells which version the settings came from.
    const QByteArray v2 = "[version_2]\nsettings\\general\\grid\\dx=12\n\n";
    const QByteArray v3 = "[version_3]\nsettings\\general\\grid\\dx=13\n\n";
    const QByteArray v4 = "[version_4]\nsettings\\general\\grid\\dx=14\n";
    QTest::newRow("newest older by default") << v2 + v3 << QStringList{"migrate"} << 0
                                             << "2\n3\n4  (current)\n" << 13;
    QTest::newRow("the one asked for") << v2 + v3 << QStringList{"migrate", "2"} << 0
                                       << "2\n3\n4  (current)\n" << 12;
    QTest::newRow("over existing settings") << v3 + v4 << QStringList{"migrate"} << 2
                                            << "3\n4  (current)\n" << 14;
    QTest::newRow("over existing settings, replacing") << v3 + v4 << QStringList{"migrate", "--replace"} << 0
                                                       << "3\n4  (current)\n" << 13;
    // Nothing to carry over has a code of its own, not that of a failure.
    QTest::newRow("nothing older") << v4 << QStringList{"migrate"} << 5 << "4  (current)\n" << 14;
    QTest::newRow("empty store") << QByteArray() << QStringList{"migrate"} << 5
                                 << "4  (current, nothing stored yet)\n" << 40;
    // Version 3 exists, but version 2 was asked for. The command must not fall back to another
    // version: it answers 5 and dx stays at the default 40.
    QTest::newRow("absent version") << v3 << QStringList{"migrate", "2"} << 5
                                    << "3\n4  (current, nothing stored yet)\n" << 40;
    QTest::newRow("the current version") << v3 + v4 << QStringList{"migrate", "4"} << 5
                                         << "3\n4  (current)\n" << 14;
    QTest::newRow("no number") << v3 << QStringList{"migrate", "three"} << 2
                               << "3\n4  (current, nothing stored yet)\n" << 40;
}

// Looks at the store after the command whether it succeeded or not: the list of versions, the
// value of dx and the untouched section of version 2. Migrating copies and never removes the older
// section, so a program of that version keeps its settings. Standard error must be empty exactly
// when the exit code is 0.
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
    QTest::addColumn<QByteArray>("refused");   // inotify refused, see tests/faultfs/rv_nowatch.cpp
    const QStringList both{QStringLiteral("general/grid/dx"), QStringLiteral("ui/last_image_dir")};
    QTest::newRow("every key") << false << QString() << both << QByteArray();
    QTest::newRow("json lines") << true << QString() << both << QByteArray();
    QTest::newRow("one group") << false << QStringLiteral("ui") << QStringList{both.at(1)} << QByteArray();
    QTest::newRow("one key") << false << QStringLiteral("general/grid/dx") << QStringList{both.at(0)} << QByteArray();
    // The two ways in which the system can refuse a watch are told apart further on: only the
    // first must lead to a note by the tool.
    QTest::newRow("inotify watches used up") << false << QString() << both << QByteArray("watches");
    QTest::newRow("no inotify instance left") << false << QString() << both << QByteArray("instances");
}

// Another process saves; monitor prints what changed, and nothing for a save
// that changes nothing.
void tst_folivanesettings::monitorPrintsChanges()
{
    QFETCH(bool, json);
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    QFETCH(QByteArray, refused);
    // dy is already 30 before monitor starts, so the later call that sets it to 30 again is a save
    // without a change and must print nothing.
    QCOMPARE(run({QStringLiteral("set"), QStringLiteral("general/grid/dy"), QStringLiteral("30")}).exitCode, 0);
    QProcess monitor;
    if (!refused.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The preloaded library makes the inotify calls fail as the variable beside it asks, so
        // the case can be tried without using up the system's real limits.
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(RV_NOWATCH));
        env.insert(QStringLiteral("RV_REFUSE_INOTIFY"), QString::fromLatin1(refused));
        // The stand-in only fails calls the sanitizer runtime does not wrap.
        const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   asan + (asan.isEmpty() ? "" : ":") + QStringLiteral("verify_asan_link_order=0"));
        monitor.setProcessEnvironment(env);
    }
    QStringList args{QStringLiteral("--store"), m_store};
    if (json)
        args << QStringLiteral("--json");
    args << QStringLiteral("monitor");
    if (!filter.isEmpty())
        args << filter;
    monitor.start(m_plainTool, args);
    QVERIFY(monitor.waitForStarted());
    QTest::qWait(700); // until it watches
    // Three calls, of which the first and the last change something. The expected keys come in
    // this order, and a filter only removes entries from it.
    QCOMPARE(run({QStringLiteral("set"), QStringLiteral("general/grid/dx"), QStringLiteral("21")}).exitCode, 0);
    QCOMPARE(run({QStringLiteral("set"), QStringLiteral("general/grid/dy"), QStringLiteral("30")}).exitCode, 0);
    QCOMPARE(run({QStringLiteral("set"), QStringLiteral("ui/last_image_dir"), QStringLiteral("/seen")}).exitCode, 0);
    QTest::qWait(refused.isEmpty() ? 700 : 2000); // without inotify, the next look at the store
    ::kill(pid_t(monitor.processId()), SIGINT);
    // An interrupt is the normal way to end monitor, so it must exit with 0 and not die of the
    // signal. What it printed is read after that.
    QVERIFY(monitor.waitForFinished(10000));
    QCOMPARE(monitor.exitStatus(), QProcess::NormalExit);
    QCOMPARE(monitor.exitCode(), 0);
    // Told when the tool looks at the store instead (Qt polls by itself where
    // it has no inotify instance).
    const QString err = QString::fromUtf8(monitor.readAllStandardError());
    QCOMPARE(err.contains(QStringLiteral("note: the system refused a file watch")), refused == "watches");
    const QStringList lines = QString::fromUtf8(monitor.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QStringList keys;
    for (const QString& line : lines) {
        // With --json each line is a complete object of its own and can be read without waiting
        // for an end of the list. The plain form is compared with the whole line, new value
        // included.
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

// The plain file takes the name of the folder that would hold the store, so the command must give
// up with an error instead of waiting for changes it could never see.
void tst_folivanesettings::monitorCannotWatch()
{
    // A store folder where a plain file is can be neither made nor watched.
    RvStore::writeFile(m_store + QStringLiteral("/Corvanta"), "x");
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
    // Lies directly in the store folder, next to the organisation's folder with the store file in
    // it. The tool's own store does not exist here, so every setting would be looked up in this
    // fallback.
    QFile f(m_store + QStringLiteral("/Corvanta.conf"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[version_4]\n" + kHostileValue);
    f.close();
    const Result show = run({QStringLiteral("show"), QStringLiteral("general")});
    QCOMPARE(show.exitCode, 0);
    QVERIFY2(show.out.contains(QStringLiteral("general/grid/dx = 40  [default]\n")), qPrintable(show.out));
    const Result get = run({QStringLiteral("--json"), QStringLiteral("get"), QStringLiteral("general/grid/dx")});
    QCOMPARE(get.exitCode, 0);
    // What comes from the fallback file must not count as stored, as it is not in the program's
    // own store.
    QCOMPARE(QJsonDocument::fromJson(get.out.toUtf8()).object().value(QStringLiteral("stored")).toBool(), false);
}

void tst_folivanesettings::staleDisplay()
{
    // No platform chosen, and one chosen for the desktop (which the tool never
    // needs): neither display is there.
    for (const char* platform : {"", "xcb"}) {
        // An empty platform stands for the variable not being set at all, so it is removed again
        // after the insertion; an empty value would be another case. The display names point to
        // servers that do not run, and a tool that tried to connect would fail even for --help.
        Launch launch;
        launch.environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QLatin1String(platform));
        if (!*platform)
            launch.environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        launch.environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":4711"));
        launch.environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-4711"));
        for (const QStringList& args : {QStringList{QStringLiteral("--help")}, QStringList{QStringLiteral("--version")},
                                        QStringList{QStringLiteral("get"), QStringLiteral("general/grid/dx")}}) {
            const Result r = run(args, launch);
            QVERIFY2(r.exitCode == 0, qPrintable(QLatin1String(platform) + QLatin1Char(' ')
                                                 + args.join(QLatin1Char(' ')) + QStringLiteral(": ") + r.err));
            QVERIFY(!r.out.isEmpty());
        }
    }
}

void tst_folivanesettings::mendIsTold_data()
{
    // One command that only reads and one that writes, because the mending must be reported
    // whichever of the two meets the damage first.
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
        // The block closes the file before the tool reads it. The added line is no key with a
        // value, while everything above it stays valid, so dx = 25 must survive the mending.
        QFile f(storeFile());
        QVERIFY(f.open(QIODevice::Append));
        f.write("a line without an equals sign\n");
    }
    const Result r = run(args);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, out);
    // The damaged file is kept under a name containing ".corrupt-". Exactly one such copy may
    // exist, and the message must give its full path so that the user can find it.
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

// Each row has to change several groups in one command. strace follows all threads and logs only
// the calls that can put a finished file under a new name.
void tst_folivanesettings::changesSaveOnce()
{
    // A kill between two saves would leave half a change: every change must
    // replace the store file exactly once. strace counts the replacements.
    QFETCH(QStringList, args);
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        QSKIP("strace is not installed: the saves cannot be counted");
    // One value in each of the five groups is moved away from its default, so that the export and
    // the reset reach every group.
    QCOMPARE(run({QStringLiteral("set"), QStringLiteral("general/grid/dx"), QStringLiteral("25"),
                  QStringLiteral("i18n/spell_settings/is_spell_check_on"), QStringLiteral("false"),
                  QStringLiteral("page/is_header_on"), QStringLiteral("false"), QStringLiteral("ui/use_big_icons"),
                  QStringLiteral("true"), QStringLiteral("zev/selection_property/tool_selection_mode"),
                  QStringLiteral("3")}).exitCode, 0);
    const QString exported = m_dir->filePath(QStringLiteral("export.json"));
    QCOMPARE(run({QStringLiteral("export"), exported}).exitCode, 0);
    // Import and set start from defaults, so that they have something to change. The reset row
    // keeps the changed values, since resetting a store already at its defaults would prove
    // nothing.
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
    // Where tracing is forbidden, as in some containers, strace itself fails and names ptrace.
    // That says nothing about the tool, so the test is skipped.
    if (p.exitCode() != 0 && QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("ptrace")))
        QSKIP("strace cannot trace here");
    QCOMPARE(p.exitCode(), 0);
    QFile log(trace);
    QVERIFY(log.open(QIODevice::ReadOnly));
    int replacements = 0;
    // The target is the second path of a rename, so the store's path is searched for after a comma
    // and an opening quote. A line counts only if it ends in "= 0", the mark of a call that
    // succeeded. The renaming of other files, such as a temporary one, does not match.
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
    // 64 MiB is 67108864 bytes, and the file is one byte longer, the smallest size that must be
    // refused. Setting the size without writing leaves a hole, which reads as zeros.
    QVERIFY(big.resize(64 * 1024 * 1024 + 1));
    big.close();
    const Result r = run({QStringLiteral("import"), big.fileName()});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("larger than 64 MiB")), qPrintable(r.err));
    QCOMPARE(storeBytes(), before);
}

// "Did you mean" compares only texts of about a key's length: a 10 MB key
// took a minute and more.
void tst_folivanesettings::hugeUnknownKeyIsAnsweredQuickly()
{
    const QString file = m_dir->filePath(QStringLiteral("huge.json"));
    // The key has 8 + 10485760 = 10485768 characters, the number the shortened message must give.
    const QByteArray key = "general/" + QByteArray(10 * 1024 * 1024, 'x');
    RvStore::writeFile(file, "{\"settings\": {\"" + key + "\": 1}}");
    QElapsedTimer timer;
    timer.start();
    const Result r = run({QStringLiteral("import"), file});
    // The limit is generous for reading the file and refusing the key, yet far below what
    // comparing the key with each known one would take.
    QVERIFY2(timer.elapsed() < 15000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(QStringLiteral("unknown key 'general/xxx")), qPrintable(r.err.left(300)));
    // The key is named, not printed whole.
    QVERIFY2(r.err.contains(QStringLiteral("... (10485768 characters)")), qPrintable(r.err.left(300)));
    QVERIFY(r.err.size() < 1000);
    QVERIFY(!QFile::exists(storeFile()));
}

void tst_folivanesettings::printedValuesAreEscaped_data()
{
    // The first column is the raw value as stored, the second the text expected in show and
    // describe. A value with characters that need escaping is put in quotes and escaped as in
    // JSON; others are printed bare. In the first row the line break would otherwise start a line
    // that looks like a setting of its own.
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a line of its own") << QStringLiteral("/a\nui/use_big_icons = true")
                                       << QStringLiteral("\"/a\\nui/use_big_icons = true\"");
    QTest::newRow("escape sequence") << QStringLiteral("/a\x1b[2J\x07") << QStringLiteral("\"/a\\u001b[2J\\u0007\"");
    QTest::newRow("carriage return and tab") << QStringLiteral("/a\r/b\t") << QStringLiteral("\"/a\\r/b\\t\"");
    QTest::newRow("C1 control and DEL") << QStringLiteral("/a\u009b2J\u007f") << QStringLiteral("\"/a\\u009b2J\\u007f\"");
    QTest::newRow("direction override") << QStringLiteral("/a\u202eb") << QStringLiteral("\"/a\\u202eb\"");
    QTest::newRow("line separator") << QStringLiteral("/a\u2028b") << QStringLiteral("\"/a\\u2028b\"");
    // A printed value that begins with a quote is always one escaped.
    QTest::newRow("leading quote") << QStringLiteral("\"/a\\b\"") << QStringLiteral("\"\\\"/a\\\\b\\\"\"");
    // A backslash and quotes inside the text need no escaping as long as the value does not begin
    // with a quote, so an ordinary path stays readable and can be copied.
    QTest::newRow("plain, as it is") << QStringLiteral("C:\\r\u00e9ports \"x\"") << QStringLiteral("C:\\r\u00e9ports \"x\"");
}

// What show and describe print is one line per setting, with nothing that a
// terminal takes for a command; get prints the value as it is and --json is
// exact.
void tst_folivanesettings::printedValuesAreEscaped()
{
    QFETCH(QString, value);
    QFETCH(QString, shown);
    const QString key = QStringLiteral("ui/last_file_dir");
    QCOMPARE(run({QStringLiteral("set"), key, value}).exitCode, 0);

    const Result show = run({QStringLiteral("show"), QStringLiteral("ui")});
    QCOMPARE(show.exitCode, 0);
    const QStringList lines = show.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The whole line is compared, so the value has to be shown with its key on one line.
    QVERIFY(lines.contains(key + QStringLiteral(" = ") + shown));
    for (const QString& line : lines) {
        // A value that broke into a second line would leave a fragment without a key in front,
        // which this pattern catches. The direction override and the line separator are tested by
        // number because Unicode does not count them among the control characters.
        QVERIFY2(QRegularExpression(QStringLiteral("^ui/[a-z_/]+ = ")).match(line).hasMatch(), qPrintable(line));
        for (const QChar c : line)
            QVERIFY2(c.category() != QChar::Other_Control && c != QChar(0x202e) && c != QChar(0x2028),
                     qPrintable(line));
    }
    QVERIFY(run({QStringLiteral("describe"), key}).out.contains(QStringLiteral("  value:   ") + shown + QStringLiteral("  [stored]\n")));
    // Scripts read this output, so it is the stored text unchanged, even where it contains an
    // escape sequence or a line break.
    QCOMPARE(run({QStringLiteral("get"), key}).out, value + QLatin1Char('\n'));
    const QJsonObject json = QJsonDocument::fromJson(run({QStringLiteral("--json"), QStringLiteral("get"), key}).out.toUtf8()).object();
    QCOMPARE(json.value(QStringLiteral("value")).toString(), value);
}

// Where the tool repeats what it was given (an argument in an error, a path
// of the store, of a dictionary or of the simulation program), a control
// character reaches the terminal escaped, as in show, never raw.
enum class Odd { Nothing, Store, Dictionaries, Program };
// Lets the enumeration be the type of a table column. It has to stand after the definition and
// before the first use in addColumn and QFETCH.
Q_DECLARE_METATYPE(Odd)

void tst_folivanesettings::argumentsAndPathsAreEscaped_data()
{
    QTest::addColumn<Odd>("odd");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("shown");
    const QString clear = QStringLiteral("\x1b[2J");
    const QString escaped = QStringLiteral("\\u001b[2J");
    QTest::newRow("unknown command") << Odd::Nothing << QStringList{QStringLiteral("sh") + clear}
                                     << QStringLiteral("unknown command '\"sh%1\"'").arg(escaped);
    QTest::newRow("help of an unknown command")
        << Odd::Nothing << QStringList{QStringLiteral("help"), QStringLiteral("sh") + clear}
        << QStringLiteral("unknown command '\"sh%1\"'").arg(escaped);
    QTest::newRow("unknown option") << Odd::Nothing << QStringList{QStringLiteral("--js\x1b]0;x\x07on"), QStringLiteral("show")}
                                    << QStringLiteral("unknown option '\"--js\\u001b]0;x\\u0007on\"'");
    QTest::newRow("no such store folder") << Odd::Nothing << QStringList{QStringLiteral("--store"), QStringLiteral("/nowhere") + clear, QStringLiteral("show")}
                                          << QStringLiteral("there is no folder '\"/nowhere%1\"'").arg(escaped);
    QTest::newRow("unknown language") << Odd::Nothing << QStringList{QStringLiteral("spell"), QStringLiteral("en") + clear, QStringLiteral("word")}
                                      << QStringLiteral("unknown language '\"en%1\"'").arg(escaped);
    QTest::newRow("no major version") << Odd::Nothing << QStringList{QStringLiteral("migrate"), QStringLiteral("3") + clear}
                                      << QStringLiteral("'\"3%1\"' is no major version number").arg(escaped);
    QTest::newRow("import from nowhere") << Odd::Nothing << QStringList{QStringLiteral("import"), QStringLiteral("/nowhere") + clear}
                                         << QStringLiteral("cannot read '\"/nowhere%1\"'").arg(escaped);
    QTest::newRow("export to nowhere") << Odd::Nothing << QStringList{QStringLiteral("export"), QStringLiteral("/nowhere/x") + clear}
                                       << QStringLiteral("cannot write '\"/nowhere/x%1\"'").arg(escaped);
    // The expected text begins in the middle of the path, since the part before it is the
    // temporary folder, unknown while the rows are built. The closing quote is included because a
    // path with control characters is printed quoted as a whole.
    QTest::newRow("where") << Odd::Store << QStringList{QStringLiteral("where")}
                           << QStringLiteral("st%1re/Corvanta/Corvanta-Folivane.conf\"\n").arg(escaped);
    QTest::newRow("dictionaries") << Odd::Dictionaries << QStringList{QStringLiteral("dictionaries")}
                                  << QStringLiteral("di%1cts/dict_en_US.aff\"  \"").arg(escaped);
    QTest::newRow("launch") << Odd::Program << QStringList{QStringLiteral("launch")}
                            << QStringLiteral("program = \"/opt/z%1ev\"\nhost_address = \"h\\u0007ost\"\n").arg(escaped);
}

void tst_folivanesettings::argumentsAndPathsAreEscaped()
{
    QFETCH(Odd, odd);
    QFETCH(QStringList, args);
    QFETCH(QString, shown);
    // Stays empty unless the row is about the store's own path, and run() then uses m_store. Each
    // case below plants control characters in a single place, so a failure points at the path that
    // was printed raw.
    QString store;
    const QString zev = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Corvanta/zev.ini");
    switch (odd) {
    case Odd::Nothing:
        break;
    case Odd::Store:
        store = m_dir->filePath(QStringLiteral("st\x1b[2Jre"));
        QVERIFY(QDir().mkpath(store));
        break;
    case Odd::Dictionaries:
        // Applies to this row only, as init() sets the folder again. It has to be changed before
        // putDictionary(), which copies to wherever this member points.
        m_dictionaries = m_dir->filePath(QStringLiteral("di\x1b[2Jcts"));
        QVERIFY(QDir().mkpath(m_dictionaries));
        putDictionary(QStringLiteral("en_US"));
        break;
    case Odd::Program:
        QVERIFY(QDir().mkpath(QFileInfo(zev).absolutePath()));
        RvStore::writeFile(zev, "zev_file_name=/opt/z\x1b[2Jev\nhost_address=h\x07ost\n");
        break;
    }
    const Result r = run(args, store, odd == Odd::Dictionaries);
    // Removed before the checks, because a failed check leaves the slot and the file lies outside
    // the folder that cleanup() deletes.
    if (odd == Odd::Program)
        QFile::remove(zev);
    const QString all = r.out + r.err;
    QString visible = all;
    // Used for failure messages only: printing the raw output there would send the very sequences
    // under test to the terminal of whoever runs the tests.
    visible.replace(QChar(0x1b), QStringLiteral("<ESC>")).replace(QChar(0x07), QStringLiteral("<BEL>"));
    QVERIFY2(all.contains(shown), qPrintable(visible));
    for (const QChar c : all)
        QVERIFY2(c == QLatin1Char('\n') || c.category() != QChar::Other_Control, qPrintable(visible));
}

void tst_folivanesettings::schemaChecksExports_data()
{
    // The first column changes the store through the tool before exporting. The next two are
    // written into the exported JSON by hand, because the tool would refuse such values and could
    // not produce them itself.
    QTest::addColumn<QStringList>("changes"); // set before the export
    QTest::addColumn<QJsonObject>("settings"); // then put into its "settings"
    QTest::addColumn<QJsonObject>("beside");   // and beside them
    QTest::addColumn<bool>("valid");
    QTest::newRow("default store") << QStringList() << QJsonObject() << QJsonObject() << true;
    // A value of every type, the custom definitions in use, an infinity.
    QTest::newRow("changed store")
        << QStringList{"i18n/unit/type", "10000", "i18n/unit/name", "twip", "i18n/unit/factor", "0.05",
                       "i18n/date_format/type", "10000", "i18n/time_format/type", "10000",
                       "page/format/type", "10000", "general/user_dpi", "infx1.5",
                       "general/zev_image/jpg_quality", "90.5", "ui/window_size", "1024x768",
                       "ui/palette_color", "#102030", "ui/recent_file", "[\"/a/one.rep\",\"/b/tw\\u00f6.rep\"]",
                       "ui/default_font", "Serif,12,-1,5,75,1,0,0,0,0", "i18n/double_format/thousand", "'",
                       "zev/selection_property/tool_selection_mode", "-3", "ui/is_menu_bar_visible", "false"}
        << QJsonObject() << QJsonObject() << true;
    QTest::newRow("a text for an integer") << QStringList() << QJsonObject{{"general/grid/dx", "40"}} << QJsonObject() << false;
    // One more than the largest int, written with a fraction part because it does not fit an int
    // literal. Both this and the rows about precision try the first value beyond a limit; 10 is
    // the last one allowed and must pass.
    QTest::newRow("an integer beyond its range") << QStringList() << QJsonObject{{"general/grid/dx", 2147483648.0}} << QJsonObject() << false;
    // A range of the key's own, narrower than its type's.
    QTest::newRow("precision beyond its own range")
        << QStringList() << QJsonObject{{"i18n/unit/precision", 11}} << QJsonObject() << false;
    QTest::newRow("precision at the top of its range")
        << QStringList() << QJsonObject{{"i18n/unit/precision", 10}} << QJsonObject() << true;
    QTest::newRow("a number for a switch") << QStringList() << QJsonObject{{"general/grid/on", 1}} << QJsonObject() << false;
    QTest::newRow("a list of numbers") << QStringList() << QJsonObject{{"ui/recent_file", QJsonArray{1}}} << QJsonObject() << false;
    QTest::newRow("two characters for one") << QStringList() << QJsonObject{{"i18n/double_format/thousand", "''"}} << QJsonObject() << false;
    QTest::newRow("an unknown key") << QStringList() << QJsonObject{{"general/grid/dz", 40}} << QJsonObject() << false;
    QTest::newRow("an unknown key beside the settings") << QStringList() << QJsonObject() << QJsonObject{{"comment", "x"}} << false;
    QTest::newRow("another program's") << QStringList() << QJsonObject() << QJsonObject{{"application", "Other"}} << false;
}

// schema's JSON Schema, run through a real validator (python3-jsonschema),
// accepts what export writes of a default and of a changed store and refuses
// a value of the wrong type and a key this version does not know.
void tst_folivanesettings::schemaChecksExports()
{
    QFETCH(QStringList, changes);
    QFETCH(QJsonObject, settings);
    QFETCH(QJsonObject, beside);
    QFETCH(bool, valid);
    QProcess probe;
    // Importing the module is the simplest way to find out whether both Python and the validator
    // are there.
    probe.start(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral("import jsonschema")});
    if (!probe.waitForFinished(60000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        QSKIP("No schema validator: python3-jsonschema is not installed (scripts/install-deps.sh installs it)");

    const Result schema = run({QStringLiteral("schema")});
    QCOMPARE(schema.exitCode, 0);
    QVERIFY2(schema.err.isEmpty(), qPrintable(schema.err));
    const QString schemaFile = m_dir->filePath(QStringLiteral("schema.json"));
    RvStore::writeFile(schemaFile, schema.out.toUtf8());
    if (!changes.isEmpty()) {
        const Result set = run(QStringList{QStringLiteral("set")} + changes);
        QVERIFY2(set.exitCode == 0, qPrintable(set.err));
    }
    const Result exported = run({QStringLiteral("export")});
    QCOMPARE(exported.exitCode, 0);
    QJsonObject root = QJsonDocument::fromJson(exported.out.toUtf8()).object();
    QJsonObject values = root.value(QStringLiteral("settings")).toObject();
    // The changes alternate between key and value, so a step of two visits the keys. The list must
    // have an even length, or the loop would step past its end.
    for (auto it = changes.cbegin(); it != changes.cend(); it += 2)
        QVERIFY2(values.contains(*it), qPrintable(*it)); // the custom definitions are in the export
    // Inserted after the check above, so a key given here replaces the exported value or is added
    // beside the others.
    for (auto it = settings.constBegin(); it != settings.constEnd(); ++it)
        values.insert(it.key(), it.value());
    root.insert(QStringLiteral("settings"), values);
    for (auto it = beside.constBegin(); it != beside.constEnd(); ++it)
        root.insert(it.key(), it.value());
    const QString file = m_dir->filePath(QStringLiteral("export.json"));
    RvStore::writeFile(file, QJsonDocument(root).toJson());

    // 0: valid, 1: refused, 2: the schema itself is no valid draft 2020-12 schema.
    QProcess validator;
    // With -c the first file is argv[1] and the second argv[2]. The schema is itself checked first
    // and ends the script with 2 if it is malformed. As the test expects 0 or 1, a broken schema
    // fails the rows meant to be refused too, where any error could otherwise pass for the right
    // one.
    validator.start(QStringLiteral("python3"),
                    {QStringLiteral("-c"),
                     QStringLiteral("import json, sys, jsonschema\n"
                                    "schema = json.load(open(sys.argv[1]))\n"
                                    "try:\n"
                                    "    jsonschema.Draft202012Validator.check_schema(schema)\n"
                                    "except jsonschema.SchemaError as e:\n"
                                    "    print(e.message); sys.exit(2)\n"
                                    "errors = list(jsonschema.Draft202012Validator(schema).iter_errors(json.load(open(sys.argv[2]))))\n"
                                    "print('\\n'.join(e.message for e in errors))\n"
                                    "sys.exit(1 if errors else 0)\n"),
                     schemaFile, file});
    QVERIFY(validator.waitForFinished(60000));
    const QString said = QString::fromUtf8(validator.readAllStandardOutput() + validator.readAllStandardError());
    QCOMPARE(validator.exitStatus(), QProcess::NormalExit);
    QVERIFY2(validator.exitCode() == (valid ? 0 : 1), qPrintable(said));
}

// migrate replaces the current version's settings only when told to, and
// says which it would replace.
void tst_folivanesettings::migrateKeepsTheUsersSettings()
{
    // The two versions hold different keys, so the results tell a replacement from a mixture of
    // both.
    RvStore::writeFile(storeFile(), "[version_3]\nsettings\\general\\grid\\dx=13\n\n"
                                    "[version_4]\nsettings\\general\\grid\\dy=24\nsettings\\ui\\use_big_icons=true\n");
    const QByteArray before = storeBytes();
    const Result refused = run({QStringLiteral("migrate")});
    QCOMPARE(refused.exitCode, 2);
    QVERIFY(refused.out.isEmpty());
    QVERIFY2(refused.err.contains(QStringLiteral("version 4 holds 2 settings of its own (general/grid/dy, "
                                                 "ui/use_big_icons), which migrate would replace with "
                                                 "those of version 3; nothing was changed")),
             qPrintable(refused.err));
    QVERIFY2(refused.err.contains(QStringLiteral("--replace")), qPrintable(refused.err));
    QCOMPARE(storeBytes(), before);

    // dx comes from version 3. dy and the ui switch were set only in version 4 and fall back to
    // their defaults 40 and false, so nothing of the replaced settings is mixed in.
    const Result replaced = run({QStringLiteral("migrate"), QStringLiteral("3"), QStringLiteral("--replace")});
    QCOMPARE(replaced.exitCode, 0);
    QCOMPARE(run({QStringLiteral("get"), QStringLiteral("general/grid/dx")}).out, QStringLiteral("13\n"));
    QCOMPARE(run({QStringLiteral("get"), QStringLiteral("general/grid/dy")}).out, QStringLiteral("40\n"));
    QCOMPARE(run({QStringLiteral("get"), QStringLiteral("ui/use_big_icons")}).out, QStringLiteral("false\n"));
}

void tst_folivanesettings::exportImportStandardStreams()
{
    QCOMPARE(run({QStringLiteral("set"), QStringLiteral("general/grid/dx"), QStringLiteral("25"),
                  QStringLiteral("ui/use_big_icons"), QStringLiteral("true")}).exitCode, 0);
    const Result exported = run({QStringLiteral("export"), QStringLiteral("-")});
    QCOMPARE(exported.exitCode, 0);
    QCOMPARE(exported.out, run({QStringLiteral("export")}).out);

    const QString other = m_dir->filePath(QStringLiteral("other"));
    QVERIFY(QDir().mkpath(other));
    Launch launch;
    // The overload that takes input has no store argument, so m_store itself is switched to the
    // second folder for the import and the calls after it. The first listing below is of that new
    // store, the second of the one exported from.
    launch.input = exported.out.toUtf8();
    const QString kept = m_store;
    m_store = other;
    const Result imported = run({QStringLiteral("import"), QStringLiteral("-")}, launch);
    QCOMPARE(imported.exitCode, 0);
    QVERIFY2(imported.err.isEmpty(), qPrintable(imported.err));
    QCOMPARE(run({QStringLiteral("show")}).out, run({QStringLiteral("show")}, kept).out);

    // Another major version's export is taken when asked for.
    QJsonObject root = QJsonDocument::fromJson(exported.out.toUtf8()).object();
    // The version is changed and dx set to 31, a value neither store holds. The same input is
    // refused with 3 without the option and accepted with it, and 31 can only have come from the
    // second attempt.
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
    // Only the older key is in the file, which is written by hand because the tool would save
    // under the current name.
    f.write("[version_4]\nsettings\\ui\\nof_recent_file=3\n");
    f.close();
    const Result r = run({QStringLiteral("show"), QStringLiteral("ui")});
    QCOMPARE(r.exitCode, 0);
    // The value is taken from the older key and the marker names that key. In JSON the setting
    // counts as not stored, since its own key is missing, and legacy_key tells where the 3 came
    // from.
    QVERIFY2(r.out.contains(QStringLiteral("ui/nof_max_recent_file = 3  [from ui/nof_recent_file]\n")), qPrintable(r.out));
    const QJsonObject o = QJsonDocument::fromJson(
        run({QStringLiteral("--json"), QStringLiteral("get"), QStringLiteral("ui/nof_max_recent_file")}).out.toUtf8()).object();
    QCOMPARE(o.value(QStringLiteral("stored")).toBool(), false);
    QCOMPARE(o.value(QStringLiteral("legacy_key")).toString(), QStringLiteral("ui/nof_recent_file"));
}

void tst_folivanesettings::otherSettingChangedIsNamed()
{
    QCOMPARE(run({QStringLiteral("set"), QStringLiteral("ui/recent_file"), QStringLiteral("[\"/a\",\"/b\",\"/c\"]")}).exitCode, 0);
    // Lowering the limit to 1 shortens the list of three files to its first entry. The command
    // succeeds, but a setting the user did not name has changed, so the note on standard error
    // must give it with its old and new value.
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
                          "spell", "launch", "where", "schema"})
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
    // "help COMMAND" and "COMMAND --help" must give the same text to the letter.
    QCOMPARE(run({QStringLiteral("help"), command}).out, r.out);
    // The overview lists the command, and the command's help says more.
    const QString overview = run({QStringLiteral("--help")}).out;
    QVERIFY2(overview.contains(QStringLiteral("\n  ") + command + QLatin1Char(' ')), qPrintable(overview));
    // Cuts the command's line out of the overview: first what follows its name, then everything up
    // to the line break. The command's own help must be at least 200 characters longer than that,
    // so it cannot be the same short sentence again.
    QVERIFY(r.out.size() > overview.section(QStringLiteral("\n  ") + command + QLatin1Char(' '), 1).section(QLatin1Char('\n'), 0, 0).size() + 200);
    // Nothing to look at in the store, so nothing is written.
    QVERIFY(!QFile::exists(storeFile()));
}

void tst_folivanesettings::describe_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("expected");
    // The expected texts include the column spacing, so a change in the layout of describe has to
    // be made here too. A line break at the end of a fragment ties it to the end of its line.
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
    QTest::newRow("custom paper") << "page/format/type"
                                  << QStringList{"10000  custom (page/format/custom/name, page/format/custom/size)\n"};
    QTest::newRow("own range") << "i18n/unit/precision" << QStringList{"allowed: an integer, such as 40 or -3; from 0 to 10\n"};
    QTest::newRow("custom only") << "i18n/unit/factor"
                                 << QStringList{"when i18n/unit/type is 10000", "value:   not in use"};
}

// Fragments are searched one by one and a failure prints the missing one with the whole answer.
// Their order is not checked.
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
    // Maps each key to its description, so that every line of show can be looked up whatever order
    // describe lists them in.
    QMap<QString, QJsonObject> described;
    for (const QJsonValue& v : QJsonDocument::fromJson(all.out.toUtf8()).array())
        described.insert(v.toObject().value(QStringLiteral("key")).toString(), v.toObject());
    for (const QString& line : run({QStringLiteral("show")}).out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString key = line.section(QStringLiteral(" = "), 0, 0);
        QVERIFY2(described.contains(key), qPrintable(key));
        QVERIFY2(!described.value(key).value(QStringLiteral("meaning")).toString().isEmpty(), qPrintable(key));
        // A line marked as default or as taken from an older key is not stored, and any other is.
        // This compares the markers of one command with the flag of the other, so the two cannot
        // drift apart unnoticed.
        QCOMPARE(described.value(key).value(QStringLiteral("stored")).toBool(),
                 !line.endsWith(QStringLiteral("  [default]")) && !line.contains(QStringLiteral("  [from ")));
    }
    QCOMPARE(described.value(QStringLiteral("general/grid/dx")).value(QStringLiteral("value")).toInt(), 25);
    QCOMPARE(described.value(QStringLiteral("general/grid/dx")).value(QStringLiteral("default")).toInt(), 40);
}

// Every key, in use or not, has its type, a default, and its values or the
// range of numbers it takes (its own, or its type's).
void tst_folivanesettings::describeJsonGivesTypeDefaultAndAllowed()
{
    const Result all = run({QStringLiteral("--json"), QStringLiteral("describe")});
    QCOMPARE(all.exitCode, 0);
    QMap<QString, QJsonObject> described;
    for (const QJsonValue& v : QJsonDocument::fromJson(all.out.toUtf8()).array())
        described.insert(v.toObject().value(QStringLiteral("key")).toString(), v.toObject());
    // This key is out of use with the default unit. Its presence shows that describe covers more
    // than the keys show lists.
    QVERIFY(described.contains(QStringLiteral("i18n/unit/name")));
    const QStringList numbers{QStringLiteral("int"), QStringLiteral("double"), QStringLiteral("size"),
                              QStringLiteral("sizef")};
    for (const QJsonObject& o : qAsConst(described)) {
        const QString key = o.value(QStringLiteral("key")).toString();
        const QString type = o.value(QStringLiteral("type")).toString();
        QVERIFY2(!type.isEmpty(), qPrintable(key));
        QVERIFY2(o.contains(QStringLiteral("default")), qPrintable(key));
        // A setting with a fixed list of values needs no range, and paper below must have none. A
        // number without such a list must give both ends as numbers.
        if (numbers.contains(type) && !o.contains(QStringLiteral("values"))) {
            QVERIFY2(o.value(QStringLiteral("minimum")).isDouble(), qPrintable(key));
            QVERIFY2(o.value(QStringLiteral("maximum")).isDouble(), qPrintable(key));
        }
    }
    const QJsonObject dx = described.value(QStringLiteral("general/grid/dx"));
    QCOMPARE(dx.value(QStringLiteral("minimum")).toDouble(), double(INT_MIN));
    QCOMPARE(dx.value(QStringLiteral("maximum")).toDouble(), double(INT_MAX));
    // 0 to 10 is the key's own range, much narrower than that of an int. in_use_while names the
    // other setting on which this one depends.
    const QJsonObject precision = described.value(QStringLiteral("i18n/unit/precision"));
    QCOMPARE(precision.value(QStringLiteral("minimum")).toDouble(), 0.0);
    QCOMPARE(precision.value(QStringLiteral("maximum")).toDouble(), 10.0);
    QCOMPARE(precision.value(QStringLiteral("in_use_while")).toObject().value(QStringLiteral("key")).toString(),
             QStringLiteral("i18n/unit/type"));
    QCOMPARE(described.value(QStringLiteral("i18n/unit/name")).value(QStringLiteral("default")).toString(),
             QStringLiteral("mm"));
    const QJsonObject paper = described.value(QStringLiteral("page/format/type"));
    QCOMPARE(paper.value(QStringLiteral("values")).toArray().size(), 6);
    QVERIFY(!paper.contains(QStringLiteral("minimum")));
    QCOMPARE(described.value(QStringLiteral("ui/nof_max_recent_file")).value(QStringLiteral("legacy_key")).toString(),
             QStringLiteral("ui/nof_recent_file"));
}

// Replaces the whole file on each call, so a second call with other lines also withdraws what the
// first one set. Keys are given in the store's form, such as settings\general\grid\dx=20, while a
// line beginning with "locked=" lists keys or whole groups in the form of the command line.
void tst_folivanesettings::putSystemFile(const QByteArray& lines)
{
    RvStore::writeFile(m_dir->filePath(QStringLiteral("xdg/Corvanta/Corvanta-Folivane.conf")),
                       "[version_4]\n" + lines);
}

void tst_folivanesettings::systemDefaultsAndLocksShown()
{
    // Sets up the combinations at once: dx has a system value only, dy has both and is locked, and
    // window_size is locked without a system value.
    putSystemFile("settings\\general\\grid\\dx=20\nsettings\\general\\grid\\dy=30\n"
                  "locked=general/grid/dy, ui/window_size\n");
    RvStore::writeFile(storeFile(), "[version_4]\nsettings\\general\\grid\\dy=26\n");
    const Result show = run({QStringLiteral("show")});
    QCOMPARE(show.exitCode, 0);
    // For dy the user's 26 loses to the administrator's 30 because of the lock. window_size shows
    // that a lock without a system value holds the built-in default.
    for (const char* line : {"general/grid/dx = 20  [system]\n", "general/grid/dy = 30  [system] [locked]\n",
                             "general/grid/on = true  [default]\n", "ui/window_size = 800x850  [default] [locked]\n"})
        QVERIFY2(show.out.contains(QLatin1String(line)), qPrintable(QLatin1String(line) + show.out));

    QMap<QString, QJsonObject> shown;
    for (const QJsonValue& v : QJsonDocument::fromJson(run({"--json", "show", "general"}).out.toUtf8()).array())
        shown.insert(v.toObject().value(QStringLiteral("key")).toString(), v.toObject());
    // Returns stored, system and locked in this order. All three are true for dy: the user's value
    // stays in the store although it has no effect while the key is locked.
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
    // The fallback for a missing field is true, so the comparison with false also fails if the
    // answer lacks the field altogether.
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
    // A save normally writes the whole set of settings. dx must be left out here: a copy of the
    // administrator's 20 in the user's store would hide any later change of the system file.
    QCOMPARE(run({QStringLiteral("set"), QStringLiteral("page/margin/left"), QStringLiteral("211")}).exitCode, 0);
    QVERIFY(storeBytes().contains("margin\\left=211"));
    QVERIFY2(!storeBytes().contains("grid\\dx="), storeBytes().constData());
    // An explicit set is the user's own choice and is stored. Resetting the key removes the line
    // and does not write 20, so the new system value 22 shows through afterwards.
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
    QTest::addColumn<QByteArray>("import"); // what the file IMPORT stands for holds
    // Code 4 is kept for locked keys, apart from wrong names (2) and wrong values (3). Asking for
    // the value a locked key already has is no conflict and succeeds, and so does a reset.
    QTest::addColumn<int>("exitCode");
    QTest::newRow("set") << QStringList{"set", "general/grid/dy", "31"} << QByteArray() << 4;
    // dx is not locked and would be accepted alone. The command must still save nothing, as with
    // any other error in one of several pairs.
    QTest::newRow("set with an unlocked key") << QStringList{"set", "general/grid/dx", "21", "general/grid/dy", "31"}
                                              << QByteArray() << 4;
    QTest::newRow("set below a locked group") << QStringList{"set", "ui/window_size", "900x900"} << QByteArray() << 4;
    QTest::newRow("set the locked value") << QStringList{"set", "general/grid/dy", "30"} << QByteArray() << 0;
    QTest::newRow("import") << QStringList{"import", "IMPORT"}
                            << QByteArray("{\"settings\": {\"general/grid/dx\": 21, \"general/grid/dy\": 31}}") << 4;
    QTest::newRow("import the locked value") << QStringList{"import", "IMPORT"}
                                             << QByteArray("{\"settings\": {\"general/grid/dy\": 30}}") << 0;
    QTest::newRow("reset the key") << QStringList{"reset", "general/grid/dy"} << QByteArray() << 0;
    QTest::newRow("reset everything") << QStringList{"reset"} << QByteArray() << 0;
}

void tst_folivanesettings::lockedKeyRefused()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, import);
    QFETCH(int, exitCode);
    // Locks one key and the whole group ui, which covers ui/window_size without naming it.
    putSystemFile("settings\\general\\grid\\dy=30\nlocked=general/grid/dy, ui\n");
    // The user's own dy = 26 lies beneath the locked 30. The last check requires it to be there
    // still in every row, even after a reset, so it would be in force again once the lock is
    // lifted.
    const QByteArray before = "[version_4]\nsettings\\general\\grid\\dx=25\nsettings\\general\\grid\\dy=26\n";
    RvStore::writeFile(storeFile(), before);
    if (!import.isEmpty())
        RvStore::writeFile(m_dir->filePath(QStringLiteral("import.json")), import);
    args.replaceInStrings(QStringLiteral("IMPORT"), m_dir->filePath(QStringLiteral("import.json")));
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
    // The folder in XDG_CONFIG_DIRS exists, but the one for the organisation inside it appears
    // only with the first write, so the tool has to notice a new folder as well as a changed file.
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
    // Changes dx and adds a lock on dy at the same time. The exact output expected below has no
    // line for dy: its value stays the same, and a lock alone is not printed.
    putSystemFile("settings\\general\\grid\\dx=22\nlocked=general/grid/dy\n");
    QTest::qWait(700);
    ::kill(pid_t(monitor.processId()), SIGINT);
    QVERIFY(monitor.waitForFinished(10000));
    QCOMPARE(monitor.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(monitor.readAllStandardOutput()),
             QStringLiteral("general/grid/dx = 20\ngeneral/grid/dx = 22\n"));
    // Following the system file must not make the tool save anything into the user's store.
    QVERIFY(!QFile::exists(storeFile()));
}

// The class with Q_OBJECT is defined in this source file and not in a header, so the code moc
// generates for it has to be included here, after the class.
RV_TEST_MAIN(tst_folivanesettings)
#include "tst_folivanesettings.moc"
