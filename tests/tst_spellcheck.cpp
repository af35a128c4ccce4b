#include "testsupport.h"

#include <KsSettingsManager.h>

#include <hunspell/hunspell.hxx>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>
#include <string>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

// This binary is built into a folder of its own, so the "i18n" folder beside it
// belongs to the tests: each test builds it from scratch and removes it again.
class tst_spellcheck : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void noFolderGivesNineNullEntries();
    void pairs_data();
    void pairs();
    void typesOutsideTheRangeGiveNull_data();
    void typesOutsideTheRangeGiveNull();
    void realDictionary_data();
    void realDictionary();
    void unreadableFile_data();
    void unreadableFile();
    void badInput_data();
    void badInput();
    void notAPlainFile_data();
    void notAPlainFile();
    void loadsAtCreation();
    void repeatedSetupKeepsAnUnchangedChecker();
    void repeatedSetupKeepsReplacedCheckersAlive();

private:
    static QString folder();
    static void put(const QString& name, const QByteArray& content);
    static bool spell(Hunspell* checker, const char* word);
    static QByteArray read(const QString& path);

    QByteArray m_tinyAff;
    QByteArray m_tinyDic;
};

QString tst_spellcheck::folder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/i18n");
}

void tst_spellcheck::put(const QString& name, const QByteArray& content)
{
    QVERIFY(QDir().mkpath(folder()));
    QFile file(folder() + QLatin1Char('/') + name);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(file.fileName()));
    QCOMPARE(file.write(content), qint64(content.size()));
}

bool tst_spellcheck::spell(Hunspell* checker, const char* word)
{
    return checker->spell(std::string(word));
}

QByteArray tst_spellcheck::read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void tst_spellcheck::initTestCase()
{
    m_tinyAff = read(QFINDTESTDATA("data/tiny.aff"));
    m_tinyDic = read(QFINDTESTDATA("data/tiny.dic"));
    QVERIFY(!m_tinyAff.isEmpty());
    QVERIFY(!m_tinyDic.isEmpty());
}

void tst_spellcheck::init()
{
    RvTest::clearStore();
    QDir(folder()).removeRecursively();
}

void tst_spellcheck::cleanup()
{
    KsSettingsManager::destroyInstance();
    QDir(folder()).removeRecursively();
}

void tst_spellcheck::noFolderGivesNineNullEntries()
{
    QVERIFY(!QFileInfo::exists(folder()));
    const KsSettingsManager& m = KsSettingsManager::i();
    for (int t = 0; t < CvLanguage::TypeCount; ++t)
        QCOMPARE(m.getSpellCheckers(CvLanguage::Type(t)), nullptr);
}

// Each row names the files put into the folder (all from the tiny pair) and the
// types that must then have a checker; every other type must have none.
void tst_spellcheck::pairs_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QList<int>>("withChecker");

    QTest::newRow("affix file only") << QStringList{"dict_ja.aff"} << QList<int>{};
    QTest::newRow("dictionary file only") << QStringList{"dict_ja.dic"} << QList<int>{};
    QTest::newRow("type 8 reads dict_ja")
        << QStringList{"dict_ja.aff", "dict_ja.dic"} << QList<int>{CvLanguage::Japanese};
    QTest::newRow("type 8 ignores the common library's locale")
        << QStringList{"dict_ja_JP.aff", "dict_ja_JP.dic"} << QList<int>{};
    QTest::newRow("type 0 reads its locale")
        << QStringList{"dict_en_US.aff", "dict_en_US.dic"} << QList<int>{CvLanguage::English};
    QTest::newRow("halves of two pairs")
        << QStringList{"dict_de_DE.aff", "dict_fr_FR.dic"} << QList<int>{};
    QTest::newRow("other types unaffected")
        << QStringList{"dict_it_IT.aff", "dict_it_IT.dic", "dict_sv_SE.aff"}
        << QList<int>{CvLanguage::Italian};
    QTest::newRow("every type")
        << QStringList{"dict_en_US.aff", "dict_en_US.dic", "dict_de_DE.aff", "dict_de_DE.dic",
                       "dict_fr_FR.aff", "dict_fr_FR.dic", "dict_it_IT.aff", "dict_it_IT.dic",
                       "dict_es_ES.aff", "dict_es_ES.dic", "dict_nl_NL.aff", "dict_nl_NL.dic",
                       "dict_pt_PT.aff", "dict_pt_PT.dic", "dict_sv_SE.aff", "dict_sv_SE.dic",
                       "dict_ja.aff", "dict_ja.dic"}
        << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8};
}

void tst_spellcheck::pairs()
{
    QFETCH(QStringList, files);
    QFETCH(QList<int>, withChecker);
    for (const QString& name : qAsConst(files))
        put(name, name.endsWith(QLatin1String(".aff")) ? m_tinyAff : m_tinyDic);

    const KsSettingsManager& m = KsSettingsManager::i();
    QList<Hunspell*> seen;
    for (int t = 0; t < CvLanguage::TypeCount; ++t) {
        Hunspell* checker = m.getSpellCheckers(CvLanguage::Type(t));
        if (!withChecker.contains(t)) {
            QVERIFY2(!checker, qPrintable(QStringLiteral("type %1").arg(t)));
            continue;
        }
        QVERIFY2(checker, qPrintable(QStringLiteral("type %1").arg(t)));
        QVERIFY(!seen.contains(checker));
        seen.append(checker);
        QVERIFY(spell(checker, "apple"));
        QVERIFY(spell(checker, "cities"));
        QVERIFY(!spell(checker, "appel"));
    }
}

void tst_spellcheck::typesOutsideTheRangeGiveNull_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("-1") << -1;
    QTest::newRow("9") << 9;
    QTest::newRow("1000") << 1000;
    QTest::newRow("INT_MIN") << std::numeric_limits<int>::min();
    QTest::newRow("INT_MAX") << std::numeric_limits<int>::max();
}

void tst_spellcheck::typesOutsideTheRangeGiveNull()
{
    QFETCH(int, type);
    // CvLanguage turns an unknown type into English: with an English checker
    // present, a lookup through CvLanguage would wrongly find it.
    put(QStringLiteral("dict_en_US.aff"), m_tinyAff);
    put(QStringLiteral("dict_en_US.dic"), m_tinyDic);
    const KsSettingsManager& m = KsSettingsManager::i();
    QVERIFY(m.getSpellCheckers(CvLanguage::English));
    QCOMPARE(m.getSpellCheckers(CvLanguage::Type(type)), nullptr);
}

void tst_spellcheck::realDictionary_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QByteArray>("correct");
    QTest::addColumn<QByteArray>("misspelt");

    QTest::newRow("en_US") << 0 << "en_US" << QByteArray("spelling") << QByteArray("speling");
    QTest::newRow("de_DE") << 1 << "de_DE" << QByteArray("Haus") << QByteArray("Hauss");
    QTest::newRow("fr_FR") << 2 << "fr_FR" << QByteArray("maison") << QByteArray("maisonn");
    QTest::newRow("it_IT") << 3 << "it_IT" << QByteArray("finestra") << QByteArray("finestrra");
    QTest::newRow("es_ES") << 4 << "es_ES" << QByteArray("ventana") << QByteArray("ventanna");
    QTest::newRow("nl_NL") << 5 << "nl_NL" << QByteArray("huis") << QByteArray("huiqs");
    QTest::newRow("pt_PT") << 6 << "pt_PT" << QByteArray("janela") << QByteArray("janelqa");
    QTest::newRow("sv_SE") << 7 << "sv_SE" << QByteArray("bord") << QByteArray("borqd");
}

// The system's dictionaries, copied in under the program's names: the real
// files must get past every check before Hunspell and spell as expected.
void tst_spellcheck::realDictionary()
{
    QFETCH(int, type);
    QFETCH(QString, locale);
    QFETCH(QByteArray, correct);
    QFETCH(QByteArray, misspelt);
    QCOMPARE(CvLanguage(CvLanguage::Type(type)).getLocale(), locale);

    const QString copied = QStringLiteral(RV_DICTIONARY_DIR "/") + locale;
    const QByteArray aff = read(copied + QStringLiteral(".aff"));
    const QByteArray dic = read(copied + QStringLiteral(".dic"));
    if (aff.isEmpty() || dic.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no dictionary %1 in %2 (install the hunspell package and "
                                        "configure with RIVUREVO_DICTIONARIES)")
                             .arg(locale, QStringLiteral(RV_DICTIONARY_DIR))));
    put(QStringLiteral("dict_%1.aff").arg(locale), aff);
    put(QStringLiteral("dict_%1.dic").arg(locale), dic);

    Hunspell* checker = KsSettingsManager::i().getSpellCheckers(CvLanguage::Type(type));
    QVERIFY(checker);
    QVERIFY(spell(checker, correct.constData()));
    QVERIFY(!spell(checker, misspelt.constData()));
}

void tst_spellcheck::unreadableFile_data()
{
    QTest::addColumn<QString>("unreadable");
    QTest::newRow("affix file") << "dict_ja.aff";
    QTest::newRow("dictionary file") << "dict_ja.dic";
}

void tst_spellcheck::unreadableFile()
{
    QFETCH(QString, unreadable);
    put(QStringLiteral("dict_ja.aff"), m_tinyAff);
    put(QStringLiteral("dict_ja.dic"), m_tinyDic);
    const QString path = folder() + QLatin1Char('/') + unreadable;
    QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    if (QFileInfo(path).isReadable())
        QSKIP("this user reads files whatever their mode (root?), so none is unreadable");

    QCOMPARE(KsSettingsManager::i().getSpellCheckers(CvLanguage::Japanese), nullptr);
}

// Broken pairs for type 8. Hunspell itself copes with most of them (it then
// knows fewer words); a table count beyond the end of the affix file makes it
// abort the process, so such a file, like an empty one, must give no checker.
void tst_spellcheck::badInput_data()
{
    QTest::addColumn<QByteArray>("aff");
    QTest::addColumn<QByteArray>("dic");
    QTest::addColumn<bool>("checker");
    QTest::addColumn<bool>("knowsApple");

    const QByteArray aff = m_tinyAff;
    const QByteArray dic = m_tinyDic;
    QByteArray garbage;
    for (int i = 0; i < 4096; ++i)
        garbage += char((i * 37) % 256);
    const QByteArray set("SET UTF-8\n");

    QTest::newRow("empty affix file") << QByteArray() << dic << false << false;
    QTest::newRow("empty dictionary file") << aff << QByteArray() << false << false;
    QTest::newRow("both empty") << QByteArray() << QByteArray() << false << false;
    QTest::newRow("garbage affix file") << garbage << dic << true << true;
    QTest::newRow("garbage dictionary file") << aff << garbage << true << false;
    QTest::newRow("garbage pair") << garbage << garbage << true << false;
    QTest::newRow("affix file cut inside a table")
        << aff.left(aff.indexOf("SFX S   0")) << dic << false << false;
    QTest::newRow("affix file cut inside a line") << aff.left(aff.size() - 3) << dic << true << true;
    QTest::newRow("dictionary file cut inside a word") << aff << dic.left(dic.size() - 3) << true << true;
    QTest::newRow("dictionary file count only") << aff << QByteArray("4\n") << true << false;
    QTest::newRow("absurd dictionary count") << aff << QByteArray("2147483647\napple\n") << true << false;
    QTest::newRow("table count just fits") << set + "REP 1\nREP ph f\n" << dic << true << true;
    QTest::newRow("table count one too many") << set + "REP 2\nREP ph f\n" << dic << false << false;
    QTest::newRow("table count one too many, entry on a long line")
        << set + "REP 3\nREP ph f\nREP " + QByteArray(10000, 'a') + " b\n" << dic << false << false;
    QTest::newRow("REP 1000000000") << set + "REP 1000000000\n" << dic << false << false;
    QTest::newRow("BREAK 1000000000") << set + "BREAK 1000000000\n" << dic << false << false;
    QTest::newRow("CHECKCOMPOUNDPATTERN 1000000000")
        << set + "CHECKCOMPOUNDPATTERN 1000000000\n" << dic << false << false;
    QTest::newRow("MAP 2147483647") << set + "MAP 2147483647\n" << dic << false << false;
    QTest::newRow("COMPOUNDRULE 2147483647") << set + "COMPOUNDRULE 2147483647\n" << dic << false << false;
    QTest::newRow("SFX count 2147483647") << set + "SFX A Y 2147483647\n" << dic << false << false;
    // atoi wraps these into 2147483647.
    QTest::newRow("REP -6442450945") << set + "REP -6442450945\n" << dic << false << false;
    QTest::newRow("REP 6442450943") << set + "REP 6442450943\n" << dic << false << false;
    QTest::newRow("absurd count after a byte order mark")
        << QByteArray("\xEF\xBB\xBFREP 1000000000\n") << dic << false << false;
    QTest::newRow("absurd count behind a long line")
        << QByteArray(10000, '#') + "\nREP 1000000000\n" << dic << false << false;
    QTest::newRow("absurd count after a good table")
        << aff + "REP 1000000000\n" << dic << false << false;
}

void tst_spellcheck::badInput()
{
    QFETCH(QByteArray, aff);
    QFETCH(QByteArray, dic);
    QFETCH(bool, checker);
    QFETCH(bool, knowsApple);
    put(QStringLiteral("dict_ja.aff"), aff);
    put(QStringLiteral("dict_ja.dic"), dic);

    Hunspell* h = KsSettingsManager::i().getSpellCheckers(CvLanguage::Japanese);
    QCOMPARE(h != nullptr, checker);
    if (h) {
        QCOMPARE(spell(h, "apple"), knowsApple);
        QVERIFY(!spell(h, "appel"));
    }
}

void tst_spellcheck::notAPlainFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("pipe");
    QTest::newRow("folder as affix file") << "dict_ja.aff" << false;
    QTest::newRow("folder as dictionary file") << "dict_ja.dic" << false;
    QTest::newRow("pipe as affix file") << "dict_ja.aff" << true;
    QTest::newRow("pipe as dictionary file") << "dict_ja.dic" << true;
}

// Hunspell would block forever reading a pipe that nobody writes.
void tst_spellcheck::notAPlainFile()
{
    QFETCH(QString, name);
    QFETCH(bool, pipe);
    for (const char* other : {"dict_ja.aff", "dict_ja.dic"}) {
        if (name != QLatin1String(other))
            put(QLatin1String(other), name.endsWith(QLatin1String(".aff")) ? m_tinyDic : m_tinyAff);
    }
    const QString path = folder() + QLatin1Char('/') + name;
    if (pipe) {
#ifdef Q_OS_UNIX
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#else
        QSKIP("no named pipes here");
#endif
    } else {
        QVERIFY(QDir().mkpath(path));
    }
    QCOMPARE(KsSettingsManager::i().getSpellCheckers(CvLanguage::Japanese), nullptr);
}

void tst_spellcheck::loadsAtCreation()
{
    put(QStringLiteral("dict_ja.aff"), m_tinyAff);
    put(QStringLiteral("dict_ja.dic"), m_tinyDic);
    const KsSettingsManager& m = KsSettingsManager::i();
    QVERIFY(QDir(folder()).removeRecursively());

    Hunspell* checker = m.getSpellCheckers(CvLanguage::Japanese);
    QVERIFY(checker);
    QVERIFY(spell(checker, "rivers"));
}

void tst_spellcheck::repeatedSetupKeepsAnUnchangedChecker()
{
    put(QStringLiteral("dict_ja.aff"), m_tinyAff);
    put(QStringLiteral("dict_ja.dic"), m_tinyDic);
    KsSettingsManager& m = KsSettingsManager::i();
    Hunspell* first = m.getSpellCheckers(CvLanguage::Japanese);
    QVERIFY(first);

    m.setupSpellCheck();
    QCOMPARE(m.getSpellCheckers(CvLanguage::Japanese), first);
    QVERIFY(spell(first, "apple"));
}

// A caller may still hold a checker that a repeated setup replaces or drops;
// it must stay usable until the manager is destroyed (run under a sanitizer or
// valgrind to see a use after free or a leak).
void tst_spellcheck::repeatedSetupKeepsReplacedCheckersAlive()
{
    put(QStringLiteral("dict_ja.aff"), m_tinyAff);
    put(QStringLiteral("dict_ja.dic"), m_tinyDic);
    KsSettingsManager& m = KsSettingsManager::i();
    Hunspell* first = m.getSpellCheckers(CvLanguage::Japanese);
    QVERIFY(first);

    put(QStringLiteral("dict_ja.dic"), m_tinyDic + "banana\n");
    m.setupSpellCheck();
    Hunspell* second = m.getSpellCheckers(CvLanguage::Japanese);
    QVERIFY(second);
    QVERIFY(second != first);
    QVERIFY(spell(second, "banana"));
    QVERIFY(!spell(first, "banana"));
    QVERIFY(spell(first, "apple"));

    QVERIFY(QDir(folder()).removeRecursively());
    m.setupSpellCheck();
    QCOMPARE(m.getSpellCheckers(CvLanguage::Japanese), nullptr);
    QVERIFY(spell(first, "apple"));
    QVERIFY(spell(second, "banana"));
}

RV_TEST_MAIN(tst_spellcheck)
#include "tst_spellcheck.moc"
