// folivane-settings runs a get or show of keys that are no font or colour in
// its front built on QtCore alone, handing a store that needs a write to be
// read to the full tool, and a set of such keys there too as long as it
// changes only their lines as QSettings would, handing every other save to
// the full tool, which runs under a QCoreApplication where it can
// (SettingsLightPath). Here every such command runs twice on
// the same store, once by the tool and once by its copy that always starts
// the GUI application (folivane-settings-gui), and everything the two did must
// be the same: the exit code, both outputs, and every file of the store's
// folder afterwards. Each row also checks which way the tool took. The stores are the ones the tool meets: none, a fresh
// one, one with every key changed, other versions, damaged lines, a hostile
// or a pixmap value, the administrator's defaults and locks, broken locks.

#include "storetools.h"
#include "testsupport.h"

#include <KsSettingsManager.h>

#include <QDir>
#include <QDirIterator>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

class tst_toolpaths : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void samePrintedAndSaved_data();
    void samePrintedAndSaved();

private:
    struct Outcome {
        int exitCode = -1;
        QString out;
        QString err;
        QMap<QString, QByteArray> files; // every file below the run's folder
        QString way; // probed: "core", "light" or "full", after "handed over, "
    };
    enum Lock { NoLock, StaleLock, FolderLock };
    // Lays the row's store out in m_run, runs the tool there and collects
    // what it did; \a gui runs the copy that always starts the GUI
    // application, \a probe tells which way the tool took.
    Outcome run(const QStringList& args, bool gui, bool probe = false);
    void layOut();
    QStringList keys();

    QTemporaryDir m_dir;
    QString m_run; // the folder a run works in: store/ and xdg/ below it
    QByteArray m_fresh;
    QByteArray m_changed;
    QByteArray m_pixmapLine;
    QStringList m_keys;
    // The row being run.
    QByteArray m_storeText;
    QByteArray m_systemText;
    bool m_noStore = false;
    Lock m_lock = NoLock;
};

void tst_toolpaths::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_run = m_dir.filePath(QStringLiteral("run"));
    // A store as the first set leaves it (every key written, the font too).
    m_noStore = true;
    const Outcome first = run({QStringLiteral("set"), QStringLiteral("general/grid/dx"), QStringLiteral("30")}, true);
    QCOMPARE(first.exitCode, 0);
    m_fresh = first.files.value(QStringLiteral("store/Corvanta/Corvanta-Folivane.conf"));
    QVERIFY(m_fresh.contains("default_font"));
    // Every key changed, written by the library itself.
    {
        KsSettingsManager& manager = KsSettingsManager::createInstance();
        RvStore::replaceAll(manager, RvStore::changed());
        KsSettingsManager::destroyInstance();
    }
    m_changed = RvStore::readAll(RvTest::storeFile());
    QVERIFY(m_changed.contains("default_font"));
    // A pixmap, as QSettings writes it: the store's check takes it only with
    // a GUI application.
    {
        const QString file = m_dir.filePath(QStringLiteral("pixmap.ini"));
        QSettings pixmap(file, QSettings::IniFormat);
        QPixmap p(2, 2);
        p.fill(Qt::red);
        pixmap.setValue(QStringLiteral("picture"), p);
        pixmap.sync();
        const QList<QByteArray> lines = RvStore::readAll(file).split('\n');
        for (const QByteArray& line : lines) {
            if (line.startsWith("picture="))
                m_pixmapLine = line + '\n';
        }
    }
    QVERIFY(m_pixmapLine.contains("@Variant("));
    // Every key there is: the defaults' and those of custom units, formats
    // and paper, which exist once their type is the custom one.
    m_storeText = m_changed;
    m_noStore = false;
    for (const QByteArray& custom : {QByteArray(), QByteArray("[version_4]\nsettings\\i18n\\unit\\type=10000\n"
                                                 "settings\\i18n\\date_format\\type=10000\n"
                                                 "settings\\i18n\\time_format\\type=10000\n"
                                                 "settings\\page\\format\\type=10000\n")}) {
        m_storeText = custom;
        for (const QString& key : keys()) {
            if (!m_keys.contains(key))
                m_keys.append(key);
        }
    }
    QVERIFY2(m_keys.size() > 50, qPrintable(m_keys.join(QLatin1Char(' '))));
    QVERIFY(m_keys.contains(QStringLiteral("i18n/unit/name")));
}

void tst_toolpaths::layOut()
{
    QVERIFY(QDir(m_run).removeRecursively());
    QVERIFY(QDir().mkpath(m_run + QStringLiteral("/store/Corvanta")));
    QVERIFY(QDir().mkpath(m_run + QStringLiteral("/xdg")));
    const QString store = m_run + QStringLiteral("/store/Corvanta/Corvanta-Folivane.conf");
    if (!m_noStore)
        RvStore::writeFile(store, m_storeText);
    if (!m_systemText.isEmpty())
        RvStore::writeFile(m_run + QStringLiteral("/xdg/Corvanta/Corvanta-Folivane.conf"), m_systemText);
    if (m_lock == StaleLock)
        RvStore::writeFile(store + QStringLiteral(".lock"),
                           "999999999\nfolivane-settings\n" + QSysInfo::machineHostName().toUtf8() + '\n');
    if (m_lock == FolderLock)
        QVERIFY(QDir().mkpath(store + QStringLiteral(".lock")));
}

tst_toolpaths::Outcome tst_toolpaths::run(const QStringList& args, bool gui, bool probe)
{
    Outcome o;
    layOut();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), m_run + QStringLiteral("/xdg"));
    env.insert(QStringLiteral("FOLIVANE_SETTINGS_DICTIONARIES"), m_run + QStringLiteral("/none"));
    // Qt then tells of every plugin it loads, the dynamic loader of every
    // program it starts and library it loads.
    if (probe) {
        env.insert(QStringLiteral("QT_DEBUG_PLUGINS"), QStringLiteral("1"));
        env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("libs"));
    } else {
        env.remove(QStringLiteral("QT_DEBUG_PLUGINS"));
        env.remove(QStringLiteral("LD_DEBUG"));
    }
    p.setProcessEnvironment(env);
    p.start(gui ? QStringLiteral(FOLIVANE_SETTINGS_GUI) : QStringLiteral(FOLIVANE_SETTINGS),
            QStringList{QStringLiteral("--store"), m_run + QStringLiteral("/store")} + args);
    const bool finished = p.waitForFinished(60000);
    if (!finished) {
        p.kill();
        p.waitForFinished();
    }
    o.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    o.out = QString::fromUtf8(p.readAllStandardOutput());
    o.err = QString::fromUtf8(p.readAllStandardError());
    if (!finished)
        o.err += QStringLiteral("[killed after 60 s]\n");
    if (probe) {
        // The platform plugin comes only with a GUI application; a hand-over
        // starts the program once more.
        static const QRegularExpression guiLibrary(QStringLiteral("find library=libQt[56]Gui\\.so"));
        const int programs = o.err.count(QLatin1String("initialize program: "));
        if (o.err.contains(QLatin1String("/platforms")))
            o.way = QStringLiteral("full");
        else if (o.err.contains(guiLibrary))
            o.way = QStringLiteral("light");
        else
            o.way = QStringLiteral("core");
        // The copy on QtCore alone loads no Hunspell either: it hands every
        // command that needs a dictionary over.
        if (o.way == QLatin1String("core") && o.err.contains(QLatin1String("find library=libhunspell")))
            o.way += QStringLiteral(", with Hunspell");
        if (programs > 1)
            o.way.prepend(QStringLiteral("handed over, "));
    }
    // A damaged store's kept copy is named after the time of its mend.
    static const QRegularExpression mendTime(QStringLiteral("\\.corrupt-[^'/\\s]*"));
    o.err.replace(mendTime, QStringLiteral(".corrupt-TIME"));
    QDirIterator it(m_run, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QString name = QDir(m_run).relativeFilePath(path);
        name.replace(mendTime, QStringLiteral(".corrupt-TIME"));
        o.files.insert(name, RvStore::readAll(path));
    }
    return o;
}

// Every key the tool shows on the row's store.
QStringList tst_toolpaths::keys()
{
    const Outcome show = run({QStringLiteral("show")}, true);
    QStringList list;
    for (const QString& line : show.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        list.append(line.section(QLatin1Char(' '), 0, 0));
    return list;
}

void tst_toolpaths::samePrintedAndSaved_data()
{
    QTest::addColumn<QByteArray>("store");
    QTest::addColumn<QByteArray>("system");
    QTest::addColumn<bool>("noStore");
    QTest::addColumn<int>("lock");
    // The way a plain get and a plain set take there.
    QTest::addColumn<QString>("getWay");
    QTest::addColumn<QString>("setWay");
    const QByteArray older = "[version_3]\nsettings\\general\\grid\\dx=11\nsettings\\ui\\use_big_icons=true\n";
    const QByteArray foreign = "[foreign]\nx=1\n[version_5]\nsettings\\general\\grid\\dx=13\n";
    // A list claiming 2^31 - 1 entries.
    const QByteArray hostile = "[version_4]\nsettings\\zev\\extra=@Variant(\\0\\0\\0\\v\\x7f\\xff\\xff\\xff)\n";
    const QByteArray system = "[version_4]\nsettings\\general\\grid\\dx=20\nsettings\\i18n\\unit\\type=2\n"
                              "locked=general/grid/dy, page/margin/left\n";
    const QString core = QStringLiteral("core");
    const QString handed = QStringLiteral("handed over, light");
    const QString handedFull = QStringLiteral("handed over, full");
    const QString full = QStringLiteral("full");
    QTest::newRow("no store") << QByteArray() << QByteArray() << true << int(NoLock) << core << full;
    QTest::newRow("fresh") << m_fresh << QByteArray() << false << int(NoLock) << core << core;
    QTest::newRow("every key changed") << m_changed << QByteArray() << false << int(NoLock) << core << core;
    // Sections appended without the blank line QSettings writes between them:
    // QSettings' save adds it, the line splice would not.
    QTest::newRow("other versions and sections")
        << m_changed + older + foreign << QByteArray() << false << int(NoLock) << core << handed;
    QTest::newRow("other versions and sections, as QSettings writes them")
        << m_changed + '\n' + older + '\n' + foreign << QByteArray() << false << int(NoLock) << core << core;
    QTest::newRow("a line as no QSettings writes it")
        << m_changed + "settings\\general\\grid\\dy = 12\n" << QByteArray() << false << int(NoLock) << core
        << handed;
    QTest::newRow("only an older version") << older << QByteArray() << false << int(NoLock) << core << handedFull;
    QTest::newRow("empty file") << QByteArray() << QByteArray() << false << int(NoLock) << core << handedFull;
    QTest::newRow("damaged line") << m_changed + "a line without an equals sign\n" << QByteArray() << false
                                  << int(NoLock) << handed << handed;
    QTest::newRow("cut in a value") << m_changed.left(m_changed.indexOf("default_font") + 30) << QByteArray()
                                    << false << int(NoLock) << core << handed;
    QTest::newRow("hostile value") << m_changed + hostile << QByteArray() << false << int(NoLock) << handedFull
                                   << handedFull;
    QTest::newRow("pixmap value") << m_changed + "[foreign]\n" + m_pixmapLine << QByteArray() << false
                                  << int(NoLock) << handedFull << handedFull;
    QTest::newRow("administrator's defaults and locks") << m_changed << system << false << int(NoLock) << core << core;
    QTest::newRow("administrator's file with a pixmap")
        << m_changed << system + "[foreign]\n" + m_pixmapLine << false << int(NoLock) << full << full;
    QTest::newRow("administrator's file only") << QByteArray() << system << true << int(NoLock) << core << full;
    QTest::newRow("stale lock") << m_changed << QByteArray() << false << int(StaleLock) << core << core;
    QTest::newRow("lock is a folder") << m_changed << QByteArray() << false << int(FolderLock) << core << core;
}

void tst_toolpaths::samePrintedAndSaved()
{
    QFETCH(QByteArray, store);
    QFETCH(QByteArray, system);
    QFETCH(bool, noStore);
    QFETCH(int, lock);
    QFETCH(QString, getWay);
    QFETCH(QString, setWay);
    m_storeText = store;
    m_systemText = system;
    m_noStore = noStore;
    m_lock = Lock(lock);

    QList<QStringList> commands;
#ifdef RV_SANITIZED
    // Every tool run is several times slower under the sanitizers: each row
    // takes a fifth of the keys, a different fifth from the row before, so
    // that the rows together still take every key (the other builds take
    // every key in every row).
    static int row = 0;
    const int fifth = row++ % 5;
#endif
    for (int k = 0; k < m_keys.size(); ++k) {
#ifdef RV_SANITIZED
        if (k % 5 != fifth)
            continue;
#endif
        const QString& key = m_keys.at(k);
        commands.append({QStringLiteral("get"), key});
        commands.append({QStringLiteral("--json"), QStringLiteral("get"), key});
        commands.append({QStringLiteral("set"), key, QStringLiteral("1")});
    }
    commands.append({QStringLiteral("set"), QStringLiteral("general/grid/dx"), QStringLiteral("not a value")});
    commands.append({QStringLiteral("get"), QStringLiteral("general/grid/dxx")});
    commands.append({QStringLiteral("get"), QStringLiteral("i18n/unit/name")});
    commands.append({QStringLiteral("get"), QStringLiteral("nowhere")});
    for (const char* group : {"general", "i18n", "page", "zev", "ui", "general/grid", "i18n/unit/name",
                              "ui/default_font", "genral"}) {
        commands.append({QStringLiteral("show"), QLatin1String(group)});
        commands.append({QStringLiteral("--json"), QStringLiteral("show"), QLatin1String(group)});
    }
    commands.append({QStringLiteral("get"), QStringLiteral("--json"), QStringLiteral("general/grid/dxx")});
    commands.append({QStringLiteral("--json"), QStringLiteral("set"), QStringLiteral("general/grid/dx"),
                     QStringLiteral("25")});
    commands.append({QStringLiteral("set"), QStringLiteral("general/grid/dx"), QStringLiteral("25"),
                     QStringLiteral("general/grid/dy"), QStringLiteral("26")});
    commands.append({QStringLiteral("set"), QStringLiteral("general/grid/dx"), QStringLiteral("25"),
                     QStringLiteral("general/grid/dxx"), QStringLiteral("26")});
    commands.append({QStringLiteral("set"), QStringLiteral("general/grid/dy"), QStringLiteral("-5")});
    commands.append({QStringLiteral("set"), QStringLiteral("i18n/unit/type"), QStringLiteral("10000"),
                     QStringLiteral("i18n/unit/name"), QStringLiteral("span")});
    commands.append({QStringLiteral("set"), QStringLiteral("page/margin/left"), QStringLiteral("12.5")});
    commands.append({QStringLiteral("set"), QStringLiteral("general/grid/dx")});

    for (const QStringList& args : qAsConst(commands)) {
        const Outcome chosen = run(args, false);
        const Outcome full = run(args, true);
        const QString what = args.join(QLatin1Char(' '));
        QVERIFY2(chosen.exitCode == full.exitCode,
                 qPrintable(QStringLiteral("%1: exit %2, with the GUI application %3; told\n%4\nwith the GUI "
                                           "application\n%5")
                                .arg(what)
                                .arg(chosen.exitCode)
                                .arg(full.exitCode)
                                .arg(chosen.err.left(4000), full.err.left(4000))));
        QVERIFY2(chosen.out == full.out, qPrintable(what + QStringLiteral(": printed\n") + chosen.out
                                                    + QStringLiteral("with the GUI application\n") + full.out));
        QVERIFY2(chosen.err == full.err, qPrintable(what + QStringLiteral(": told\n") + chosen.err
                                                    + QStringLiteral("\nwith the GUI application\n") + full.err));
        QVERIFY2(chosen.files.keys() == full.files.keys(),
                 qPrintable(what + QStringLiteral(": files ") + chosen.files.keys().join(QLatin1Char(' '))
                            + QStringLiteral(", with the GUI application ")
                            + full.files.keys().join(QLatin1Char(' '))));
        for (auto it = full.files.cbegin(); it != full.files.cend(); ++it)
            QVERIFY2(chosen.files.value(it.key()) == it.value(),
                     qPrintable(what + QStringLiteral(": ") + it.key() + QStringLiteral(" differs")));
    }
    // The comparison means something only where a lighter way is taken;
    // the copy always starts the GUI application.
    const QStringList get{QStringLiteral("get"), QStringLiteral("general/grid/dx")};
    const QStringList show{QStringLiteral("show"), QStringLiteral("page")};
    const QStringList set{QStringLiteral("set"), QStringLiteral("general/grid/dx"), QStringLiteral("5")};
    QCOMPARE(run(get, false, true).way, getWay);
    QCOMPARE(run(show, false, true).way, getWay);
    QCOMPARE(run(set, false, true).way, setWay);
    QCOMPARE(run(QStringList{QStringLiteral("get"), QStringLiteral("ui/default_font")}, false, true).way,
             QStringLiteral("full"));
    QCOMPARE(run(get, true, true).way, QStringLiteral("full"));
    // The commands that open dictionaries.
    const QStringList spell{QStringLiteral("spell"), QStringLiteral("en_US"), QStringLiteral("word")};
    QCOMPARE(run(spell, false, true).way, QStringLiteral("full"));
    QCOMPARE(run(QStringList{QStringLiteral("dictionaries")}, false, true).way, QStringLiteral("full"));
}

RV_TEST_MAIN(tst_toolpaths)
#include "tst_toolpaths.moc"
