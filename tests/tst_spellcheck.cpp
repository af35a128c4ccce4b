/*
 * Tests how the settings manager finds, checks, opens and replaces the Hunspell dictionaries of
 * the nine language types. A test writes affix and dictionary files into the i18n folder or a
 * temporary one, creates the manager in one of its loading modes, and judges what
 * getSpellCheckers() hands back: null, the same pointer, a new pointer, or a checker that knows a
 * telltale word. The manager, its loading mode and the folder list are shared by the whole
 * process, so init() and cleanup() reset things around each data row. Mode, folders and worker
 * count have to be set before the manager is created.
 */
#include "testsupport.h"

#include <KsDictionaryFiles_p.h>
#include <KsSettingsManager.h>
#include <KsSpellCheckers_p.h>

#include <hunspell/hunspell.hxx>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <limits>
#include <string>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#endif

// This binary is built into a folder of its own, so the "i18n" folder beside it
// belongs to the tests: each test builds it from scratch and removes it again.
class tst_spellcheck : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs these slots in the order of their declaration and takes the rows of x() from
    // x_data(). It calls init() and cleanup() around each row, not just around each function, so a
    // row does not inherit the files or the manager of the row before it.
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
    void repeatedSetupReloadsARewrittenDictionary();
    void wordListWithEmptyAffixFile();
    void affixGuardIsBounded_data();
    void affixGuardIsBounded();
    void localesFollowTheCommonLibrary();
    void lookupOrder_data();
    void lookupOrder();
    void foldersThroughTheManager();

    void loadingModes_data();
    void loadingModes();
    void filesChangeBeforeFirstUse_data();
    void filesChangeBeforeFirstUse();
    void backgroundLoadingInterrupted_data();
    void backgroundLoadingInterrupted();
    void missingTypeDoesNotWaitForTheWorker();
    void badInputInEveryMode_data();
    void badInputInEveryMode();
    void parallelWorkers_data();
    void parallelWorkers();

private:
    static QString folder();
    static void put(const QString& name, const QByteArray& content);
    static bool spell(Hunspell* checker, const char* word);
    static QByteArray read(const QString& path);
    // A dictionary of \a words made-up words ("a", "b", ... "ba", ...), big
    // enough that Hunspell takes a while to load it.
    static QByteArray wordList(int words);
    static void createIn(KsSettingsManager::SpellCheckLoading loading);

    // The contents of data/tiny.aff and data/tiny.dic, read once in initTestCase(). The tests
    // write them out under many names and change only copies, because later tests rely on the
    // originals.
    QByteArray m_tinyAff;
    QByteArray m_tinyDic;
};

// Needs the application object, because applicationDirPath() has no answer without one. The folder
// need not exist: put() creates it when the first file is written.
QString tst_spellcheck::folder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/i18n");
}

// Creates the folder if needed and replaces a file of the same name. The file is closed when this
// returns, so a manager created afterwards reads the full content. A failed check leaves only this
// helper: Qt Test records the failure, but the calling test runs on.
void tst_spellcheck::put(const QString& name, const QByteArray& content)
{
    QVERIFY(QDir().mkpath(folder()));
    QFile file(folder() + QLatin1Char('/') + name);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(file.fileName()));
    QCOMPARE(file.write(content), qint64(content.size()));
}

// The word reaches Hunspell as plain bytes, without conversion, so it has to be in the encoding of
// the dictionary. The tests pass ASCII words, which are the same bytes in UTF-8 and in the Latin
// encodings. The checker must not be null; callers test it first.
bool tst_spellcheck::spell(Hunspell* checker, const char* word)
{
    return checker->spell(std::string(word));
}

// Gives an empty array for a file that cannot be opened as well as for an empty one. The callers
// treat both as "not there".
QByteArray tst_spellcheck::read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes i + 1 in base 26 with the letters a to z as digits and puts a "q" in front. So i = 0
// gives "qb", i = 25 gives "qba" (26 is 1, 0), and "qbcd" is number 1 * 676 + 2 * 26 + 3 = 731,
// present in any list of at least 731 words. "zzzlast" cannot clash with these, as they start with
// "q"; it is the one extra word in the count on the first line.
QByteArray tst_spellcheck::wordList(int words)
{
    QByteArray dic = QByteArray::number(words + 1) + "\nzzzlast\n";
    for (int i = 0; i < words; ++i) {
        QByteArray word;
        for (int n = i + 1; n > 0; n /= 26)
            word.prepend(char('a' + n % 26));
        dic += "q" + word + '\n';
    }
    return dic;
}

// Sets the loading mode and creates the manager; cleanup() sets it back.
void tst_spellcheck::createIn(KsSettingsManager::SpellCheckLoading loading)
{
    // The mode has to be set first, since the tests expect the new manager to start in it. No
    // manager may exist at this point: a test that wants a second one destroys the first before it
    // calls this.
    KsSettingsManager::setSpellCheckLoading(loading);
    KsSettingsManager::createInstance();
}

// Stops the whole run if the tiny pair is missing: when initTestCase() fails, Qt Test skips the
// test functions, which would otherwise write empty files and fail for reasons that mislead.
void tst_spellcheck::initTestCase()
{
    m_tinyAff = read(QFINDTESTDATA("data/tiny.aff"));
    m_tinyDic = read(QFINDTESTDATA("data/tiny.dic"));
    QVERIFY(!m_tinyAff.isEmpty());
    QVERIFY(!m_tinyDic.isEmpty());
}

// Also removes what an aborted run left behind, as a crash inside Hunspell would end the process
// before cleanup().
void tst_spellcheck::init()
{
    RvTest::clearStore();
    QDir(folder()).removeRecursively();
}

// Runs after failed and skipped rows too, and after tests that created no manager or have already
// destroyed it, so destroyInstance() must cope with there being none. The manager goes first: a
// background worker may still be reading files in the folder that the last line removes. Mode and
// folder list are put back for the next row, which may create its manager through i() and count on
// eager loading.
void tst_spellcheck::cleanup()
{
    KsSettingsManager::destroyInstance();
    KsSettingsManager::setSpellCheckLoading(KsSettingsManager::EagerLoading);
    KsDictionaryFiles::setFolders({{folder(), true}});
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

// Besides presence, this checks that no two types share a checker: each pointer must be new to the
// list. The misspelt "appel" shows that a checker really judges words and does not just accept
// them.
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

// The range has to be checked on the raw number: 9 is the first value past Japanese (8) and -1 the
// last before English (0). The check for the English checker comes first because without it a null
// result would prove nothing.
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

    // The number is the value of CvLanguage::Type. The words are pure ASCII on purpose of the
    // comparison: spell() hands over raw bytes, and the system's dictionaries may use different
    // encodings.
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
    // Ties the number in the row to its locale. Were the types renumbered, the files would be
    // written for one language and the checker asked for another.
    QCOMPARE(CvLanguage(CvLanguage::Type(type)).getLocale(), locale);

    const QString copied = QStringLiteral(RV_DICTIONARY_DIR "/") + locale;
    const QByteArray aff = read(copied + QStringLiteral(".aff"));
    const QByteArray dic = read(copied + QStringLiteral(".dic"));
    // A machine without the system's dictionaries skips the row instead of failing it. One missing
    // half is enough, as a lone file gives no checker.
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
    RV_AS_NOBODY_WHEN_ROOT();
    put(QStringLiteral("dict_ja.aff"), m_tinyAff);
    put(QStringLiteral("dict_ja.dic"), m_tinyDic);
    const QString path = folder() + QLatin1Char('/') + unreadable;
    // Leaves only the owner's write permission, so nobody has a read bit. The superuser can read
    // the file all the same, hence the question to isReadable() afterwards: without it the test
    // would fail for a reason that has nothing to do with the library.
    QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    if (QFileInfo(path).isReadable())
        QSKIP("this user reads files whatever their mode, so none is unreadable");

    QCOMPARE(KsSettingsManager::i().getSpellCheckers(CvLanguage::Japanese), nullptr);
}

// Broken pairs for type 8. Hunspell itself copes with most of them (it then
// knows fewer words); a table count beyond the end of the affix file makes it
// abort the process, so such a file, like an empty one, must give no checker.
void tst_spellcheck::badInput_data()
{
    // The last two columns separate "no checker at all" from "a checker that lacks the word". With
    // checker false, the knowsApple column is not looked at.
    QTest::addColumn<QByteArray>("aff");
    QTest::addColumn<QByteArray>("dic");
    QTest::addColumn<bool>("checker");
    QTest::addColumn<bool>("knowsApple");

    const QByteArray aff = m_tinyAff;
    const QByteArray dic = m_tinyDic;
    // As 37 is odd, i * 37 runs through all 256 byte values before it repeats, so the 4096 bytes
    // hold each value 16 times, among them zero bytes and line ends. The content is the same on
    // each run.
    QByteArray garbage;
    for (int i = 0; i < 4096; ++i)
        garbage += char((i * 37) % 256);
    const QByteArray set("SET UTF-8\n");

    // A plain word list: Hunspell needs no affix rules.
    QTest::newRow("empty affix file") << QByteArray() << dic << true << true;
    // An empty dictionary file gives no checker, while the row with nothing but the count "4"
    // further down gives one that knows no words. An empty affix file, on the other hand, is
    // accepted.
    QTest::newRow("empty dictionary file") << aff << QByteArray() << false << false;
    QTest::newRow("both empty") << QByteArray() << QByteArray() << false << false;
    QTest::newRow("garbage affix file") << garbage << dic << true << true;
    QTest::newRow("garbage dictionary file") << aff << garbage << true << false;
    QTest::newRow("garbage pair") << garbage << garbage << true << false;
    // The cut falls right before the first entry of the suffix table, so its header still
    // announces entries that no longer follow.
    QTest::newRow("affix file cut inside a table")
        << aff.left(aff.indexOf("SFX S   0")) << dic << false << false;
    QTest::newRow("affix file cut inside a line") << aff.left(aff.size() - 3) << dic << true << true;
    QTest::newRow("dictionary file cut inside a word") << aff << dic.left(dic.size() - 3) << true << true;
    QTest::newRow("dictionary file count only") << aff << QByteArray("4\n") << true << false;
    QTest::newRow("absurd dictionary count") << aff << QByteArray("2147483647\napple\n") << true << false;
    // The limit from both sides: REP 1 with one entry fits, REP 2 with the same single entry does
    // not. The next row has two entries for a count of 3, and its entry of more than 10000
    // characters must count as one, however the file is read.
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
    // Keeping the low 32 bits, 6442450943 - 4294967296 = 2147483647, and for the row above
    // -6442450945 + 2 * 4294967296 = 2147483647. A guard that took the written number at face
    // value would see a negative count there and might let it pass, while Hunspell would work with
    // the wrapped one.
    QTest::newRow("REP 6442450943") << set + "REP 6442450943\n" << dic << false << false;
    // The mark stands directly before the keyword, so the guard has to step over three bytes to
    // recognise REP. In the literal, the hex escape ends at the R, which is no hex digit; a
    // keyword starting with A to F would need a split string here.
    QTest::newRow("absurd count after a byte order mark")
        << QByteArray("\xEF\xBB\xBFREP 1000000000\n") << dic << false << false;
    QTest::newRow("absurd count behind a long line")
        << QByteArray(10000, '#') + "\nREP 1000000000\n" << dic << false << false;
    // A table that fits must not end the search: the guard has to go on to the tables after it.
    QTest::newRow("absurd count after a good table")
        << aff + "REP 1000000000\n" << dic << false << false;
}

// Reaching the comparison at all is part of the test, because a file that Hunspell aborts on would
// take the whole test program down.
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
    // Writes only the partner of the file under test. If name is the affix file, the one file left
    // to write is the dictionary, so it gets the dictionary's content, and the other way round.
    // put() also creates the folder that mkfifo() needs.
    for (const char* other : {"dict_ja.aff", "dict_ja.dic"}) {
        if (name != QLatin1String(other))
            put(QLatin1String(other), name.endsWith(QLatin1String(".aff")) ? m_tinyDic : m_tinyAff);
    }
    const QString path = folder() + QLatin1Char('/') + name;
    if (pipe) {
#ifdef Q_OS_UNIX
        // Opening a pipe for reading waits until somebody opens it for writing, and nobody does
        // here. The library therefore has to look at the kind of file before it opens it;
        // otherwise this test would hang rather than fail.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#else
        QSKIP("no named pipes here");
#endif
    } else {
        QVERIFY(QDir().mkpath(path));
    }
    QCOMPARE(KsSettingsManager::i().getSpellCheckers(CvLanguage::Japanese), nullptr);
}

// Uses the eager mode that cleanup() leaves set. The folder is gone before the first question, so
// a checker can only come from files read while i() created the manager.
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

// Compares pointers, not just spelling: callers may keep the pointer, and an unchanged pair should
// not be loaded a second time.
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
    // The comparison is meaningful because the first checker must still exist: an object that is
    // alive cannot share its address with a new one. The two then differ in "banana", which only
    // the second file contains.
    QVERIFY(second != first);
    QVERIFY(spell(second, "banana"));
    QVERIFY(!spell(first, "banana"));
    QVERIFY(spell(first, "apple"));

    QVERIFY(QDir(folder()).removeRecursively());
    // With the files gone, the type has no checker any more, yet both earlier ones must still
    // answer. The manager thus has to keep more than one retired checker.
    m.setupSpellCheck();
    QCOMPARE(m.getSpellCheckers(CvLanguage::Japanese), nullptr);
    QVERIFY(spell(first, "apple"));
    QVERIFY(spell(second, "banana"));
}

// The stamp a repeated setup compares holds the inode and the change time: a
// dictionary rewritten in place with the same size and its old modification
// time is still a new dictionary.
void tst_spellcheck::repeatedSetupReloadsARewrittenDictionary()
{
    put(QStringLiteral("dict_ja.aff"), m_tinyAff);
    put(QStringLiteral("dict_ja.dic"), m_tinyDic);
    KsSettingsManager& m = KsSettingsManager::i();
    Hunspell* first = m.getSpellCheckers(CvLanguage::Japanese);
    QVERIFY(first);
    QVERIFY(spell(first, "river"));

    const QString dic = folder() + QStringLiteral("/dict_ja.dic");
    struct stat before;
    QCOMPARE(::stat(QFile::encodeName(dic).constData(), &before), 0);
    QByteArray changed = m_tinyDic;
    // Both words have five letters, so the size stays the same wherever the word occurs.
    changed.replace("river", "rover");
    QCOMPARE(changed.size(), m_tinyDic.size());
    {
        QFile file(dic);
        // Opened without truncation and written from the start, so the old bytes are replaced in
        // the same file. The block closes the file before the times are set back; a buffered write
        // at closing would otherwise give it a new modification time again.
        QVERIFY(file.open(QIODevice::ReadWrite)); // same inode, same size
        QCOMPARE(file.write(changed), qint64(changed.size()));
    }
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    // Restores the access and modification times. The change time cannot be set this way: the
    // system moves it forward on this very call, which leaves it as the one trace of the rewrite.
    // The checks below make sure that size, inode and modification time really give nothing away.
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(dic).constData(), times, 0), 0);
    struct stat after;
    QCOMPARE(::stat(QFile::encodeName(dic).constData(), &after), 0);
    QCOMPARE(after.st_size, before.st_size);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

    m.setupSpellCheck();
    Hunspell* second = m.getSpellCheckers(CvLanguage::Japanese);
    QVERIFY(second);
    QVERIFY(second != first);
    QVERIFY(spell(second, "rover"));
    QVERIFY(!spell(second, "river"));
}

// A dictionary without affix rules is a plain word list.
void tst_spellcheck::wordListWithEmptyAffixFile()
{
    put(QStringLiteral("dict_en_US.aff"), QByteArray());
    put(QStringLiteral("dict_en_US.dic"), QByteArray("2\nwidget\ngadget\n"));
    Hunspell* checker = KsSettingsManager::i().getSpellCheckers(CvLanguage::English);
    QVERIFY(checker);
    QVERIFY(spell(checker, "widget"));
    QVERIFY(spell(checker, "gadget"));
    QVERIFY(!spell(checker, "wodget"));
}

// Lines that cannot be a table's entries do not make room for it: a huge
// count followed by as many empty lines must be refused without Hunspell
// reserving room for it (which aborts), and reading a file of many lines
// must stay cheap.
void tst_spellcheck::affixGuardIsBounded_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<bool>("fits");

    // As many lines as the first count asks for. A guard that merely counted the lines after the
    // header would accept 20000000 entries here, though there is not a single one.
    const QByteArray lines(20 * 1000 * 1000, '\n');
    QTest::newRow("REP 20000000, then as many empty lines")
        << QByteArray("SET UTF-8\nREP 20000000\n") << lines << false;
    QTest::newRow("REP 160000000, then 20 M empty lines")
        << QByteArray("SET UTF-8\nREP 160000000\n") << lines << false;
    // One comment line of 20 million characters instead of many short lines, so the time must not
    // depend on lines being short.
    QTest::newRow("SFX count 20000000, then comments")
        << QByteArray("SET UTF-8\nSFX A Y 20000000\n") << QByteArray(20 * 1000 * 1000, '#') + '\n' << false;
    QTest::newRow("good tables, then 20 M empty lines") << m_tinyAff << lines << true;
    QTest::newRow("entry lines indented like Hunspell allows")
        << QByteArray("REP 2\n  REP a b\n\tREP c d\n") << QByteArray() << true;
    // Two entries for a count of 2, but not in a row: the empty line breaks the table, so the
    // count does not fit.
    QTest::newRow("an empty line inside a table")
        << QByteArray("REP 2\nREP a b\n\nREP c d\n") << QByteArray() << false;
}

void tst_spellcheck::affixGuardIsBounded()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, tail);
    QFETCH(bool, fits);
    put(QStringLiteral("dict_ja.aff"), head + tail);
    put(QStringLiteral("dict_ja.dic"), m_tinyDic);
    const QString aff = folder() + QStringLiteral("/dict_ja.aff");

    // The clock starts after put(), so writing the 20 MB does not count towards the limit; only
    // the guard is timed.
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(KsDictionaryFiles::affixTablesFit(aff), fits);
    // 20 MB at memory speed; ten times that under a sanitizer is still fine.
    QVERIFY2(timer.elapsed() < 2000, qPrintable(QStringLiteral("%1 ms").arg(timer.elapsed())));
    // Asks the manager as well, which shows that the guard's refusal really keeps the file away
    // from Hunspell. Rows that fit end with the guard's answer.
    if (!fits)
        QCOMPARE(KsSettingsManager::i().getSpellCheckers(CvLanguage::Japanese), nullptr);
}

// The file names come from the build's list; the common library decides the
// locales of types 0 to 7, type 8 has always been "ja".
void tst_spellcheck::localesFollowTheCommonLibrary()
{
    for (int t = 0; t < CvLanguage::Japanese; ++t)
        QCOMPARE(KsDictionaryFiles::locale(t), CvLanguage(CvLanguage::Type(t)).getLocale());
    QCOMPARE(KsDictionaryFiles::locale(CvLanguage::Japanese), QStringLiteral("ja"));
    QCOMPARE(KsDictionaryFiles::locale(CvLanguage::TypeCount), QString());
    QCOMPARE(KsDictionaryFiles::locale(-1), QString());
}

// Three folders as the library looks in them: beside the program and the data
// folder with the program's names, then the system's Hunspell folder with
// Hunspell's. Each row puts files into them; each folder's dictionary knows a
// word of its own, so the checker tells which pair was opened.
void tst_spellcheck::lookupOrder_data()
{
    QTest::addColumn<QStringList>("files"); // "<folder index>/<name>"
    QTest::addColumn<int>("found");         // folder of the pair, -1 none

    QTest::newRow("system folder only") << QStringList{"2/ja.aff", "2/ja.dic"} << 2;
    QTest::newRow("data folder before the system's")
        << QStringList{"1/dict_ja.aff", "1/dict_ja.dic", "2/ja.aff", "2/ja.dic"} << 1;
    QTest::newRow("beside the program first")
        << QStringList{"0/dict_ja.aff", "0/dict_ja.dic", "1/dict_ja.aff", "1/dict_ja.dic",
                       "2/ja.aff", "2/ja.dic"}
        << 0;
    QTest::newRow("half a pair beside the program does not count")
        << QStringList{"0/dict_ja.aff", "2/ja.aff", "2/ja.dic"} << 2;
    // The names belong to the folder: in folder 2 only "ja.aff" and "ja.dic" count, in folders 0
    // and 1 only the names with "dict_". The next row is the reverse case.
    QTest::newRow("program's names in the system folder")
        << QStringList{"2/dict_ja.aff", "2/dict_ja.dic"} << -1;
    QTest::newRow("Hunspell's names beside the program")
        << QStringList{"0/ja.aff", "0/ja.dic"} << -1;
    QTest::newRow("halves in two folders") << QStringList{"0/dict_ja.aff", "2/ja.dic"} << -1;
}

void tst_spellcheck::lookupOrder()
{
    QFETCH(QStringList, files);
    QFETCH(int, found);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QStringList paths{root.filePath(QStringLiteral("beside")), root.filePath(QStringLiteral("data")),
                            root.filePath(QStringLiteral("hunspell"))};
    const QByteArray words[] = {"beside", "data", "system"};
    for (const QString& entry : qAsConst(files)) {
        // "2/ja.aff" splits into folder index 2 and the file name "ja.aff".
        const int f = entry.section(QLatin1Char('/'), 0, 0).toInt();
        QVERIFY(QDir().mkpath(paths.at(f)));
        QFile file(paths.at(f) + QLatin1Char('/') + entry.section(QLatin1Char('/'), 1));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(entry.endsWith(QLatin1String(".aff")) ? m_tinyAff
                                                          : "2\napple\n" + words[f] + "\n");
    }
    // Has to come before the first call to i(), as a manager keeps the folders it was created
    // with.
    KsDictionaryFiles::setFolders({{paths.at(0), true}, {paths.at(1), true}, {paths.at(2), false}});

    const QStringList where = KsSettingsManager::getSpellCheckFiles(CvLanguage::Japanese);
    // When no pair is found, the file names reported are those in the first folder, that is, where
    // a dictionary would be looked for first. So -1 expects "beside/dict_ja", while 2 expects
    // "hunspell/ja" without the prefix.
    const int shown = found < 0 ? 0 : found;
    const QString base = paths.at(shown) + (shown == 2 ? QStringLiteral("/ja") : QStringLiteral("/dict_ja"));
    QCOMPARE(where, (QStringList{QDir::toNativeSeparators(base + QStringLiteral(".aff")),
                                 QDir::toNativeSeparators(base + QStringLiteral(".dic"))}));
    QCOMPARE(KsSettingsManager::getSpellCheckFiles(CvLanguage::Type(9)), QStringList());

    Hunspell* checker = KsSettingsManager::i().getSpellCheckers(CvLanguage::Japanese);
    QCOMPARE(checker != nullptr, found >= 0);
    // All three words are tried, and only the one of the expected folder may be known. For found =
    // 1, "data" must be right and "beside" and "system" wrong. Without a checker the loop does not
    // run.
    for (int f = 0; checker && f < 3; ++f)
        QCOMPARE(spell(checker, words[f].constData()), f == found);
}

// The folders a program gives the manager (the tool's
// FOLIVANE_SETTINGS_DICTIONARIES): looked in in order, with the program's own
// names; for the lookup at once, for the checkers of the next manager; an empty
// list gives the usual folders back.
void tst_spellcheck::foldersThroughTheManager()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString empty = root.filePath(QStringLiteral("empty"));
    const QString full = root.filePath(QStringLiteral("full"));
    QVERIFY(QDir().mkpath(empty));
    QVERIFY(QDir().mkpath(full));
    for (const char* name : {"dict_ja.aff", "dict_ja.dic"}) {
        QFile file(full + QLatin1Char('/') + QLatin1String(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(name).endsWith(".aff") ? m_tinyAff : m_tinyDic);
    }
    // Created before the folders change, so that this manager holds the old list and the check
    // after setupSpellCheck() can tell the two lists apart.
    KsSettingsManager::createInstance();

    KsSettingsManager::setSpellCheckFolders({empty, full});
    QCOMPARE(KsSettingsManager::getSpellCheckFiles(CvLanguage::Japanese),
             (QStringList{QDir::toNativeSeparators(full + QStringLiteral("/dict_ja.aff")),
                          QDir::toNativeSeparators(full + QStringLiteral("/dict_ja.dic"))}));
    // The manager that exists keeps the folder beside the program, which is empty.
    KsSettingsManager::i().setupSpellCheck();
    QCOMPARE(KsSettingsManager::i().getSpellCheckers(CvLanguage::Japanese), nullptr);
    KsSettingsManager::destroyInstance();
    // i() creates a new manager here, and this one takes the new list: it passes over the empty
    // folder and finds the pair in the second.
    Hunspell* checker = KsSettingsManager::i().getSpellCheckers(CvLanguage::Japanese);
    QVERIFY(checker);
    QVERIFY(spell(checker, "apple"));

    KsSettingsManager::setSpellCheckFolders({});
    const QList<KsDictionaryFiles::Folder> folders = KsDictionaryFiles::folders();
    const QList<KsDictionaryFiles::Folder> usual = KsDictionaryFiles::defaultFolders();
    QCOMPARE(folders.size(), usual.size());
    for (int i = 0; i < usual.size(); ++i) {
        QCOMPARE(folders.at(i).path, usual.at(i).path);
        QCOMPARE(folders.at(i).prefixed, usual.at(i).prefixed);
    }
}

// What is open after each step, per mode. The English dictionary is large
// enough that a worker is still at it when createInstance() returns; loading
// that stays eager fails the rows of the other modes.
void tst_spellcheck::loadingModes_data()
{
    QTest::addColumn<int>("loading");
    QTest::addColumn<bool>("loadedAtCreation");
    QTest::addColumn<int>("loadedAfterFirstGet"); // 1 yes, 0 no, -1 either

    // The -1 for background loading allows for a race: by the time the Japanese checker is handed
    // out, the worker may or may not have finished the rest. On demand, the first question opens
    // only what it needs, so the other types are still open.
    QTest::newRow("eager") << int(KsSettingsManager::EagerLoading) << true << 1;
    QTest::newRow("background") << int(KsSettingsManager::BackgroundLoading) << false << -1;
    QTest::newRow("on demand") << int(KsSettingsManager::OnDemandLoading) << false << 0;
}

void tst_spellcheck::loadingModes()
{
    QFETCH(int, loading);
    QFETCH(bool, loadedAtCreation);
    QFETCH(int, loadedAfterFirstGet);
    put(QStringLiteral("dict_en_US.aff"), m_tinyAff);
    put(QStringLiteral("dict_en_US.dic"), wordList(300000));
    put(QStringLiteral("dict_ja.aff"), m_tinyAff);
    put(QStringLiteral("dict_ja.dic"), m_tinyDic);

    createIn(KsSettingsManager::SpellCheckLoading(loading));
    KsSettingsManager& m = KsSettingsManager::i();
    // The spy may be attached after the creation without missing anything, because the signal
    // arrives through the event loop, and that does not run before QTRY_COMPARE below.
    QSignalSpy loaded(&m, &KsSettingsManager::sigSpellCheckLoaded);
    QCOMPARE(m.isSpellCheckLoaded(), loadedAtCreation);
    QCOMPARE(KsSettingsManager::getSpellCheckLoading(), KsSettingsManager::SpellCheckLoading(loading));
    // The signal never comes from inside a call into the manager.
    QCOMPARE(loaded.count(), 0);

    Hunspell* ja = m.getSpellCheckers(CvLanguage::Japanese);
    QVERIFY(ja);
    QVERIFY(spell(ja, "cities"));
    if (loadedAfterFirstGet >= 0)
        QCOMPARE(m.isSpellCheckLoaded(), loadedAfterFirstGet == 1);
    QCOMPARE(m.getSpellCheckers(CvLanguage::Japanese), ja);

    // In each mode, setupSpellCheck() returns only when all types are settled. It must keep a
    // checker that was already handed out, so the Japanese pointer is compared again.
    m.setupSpellCheck();
    QVERIFY(m.isSpellCheckLoaded());
    QCOMPARE(m.getSpellCheckers(CvLanguage::Japanese), ja);
    Hunspell* en = m.getSpellCheckers(CvLanguage::English);
    QVERIFY(en);
    QVERIFY(spell(en, "zzzlast"));
    QVERIFY(spell(en, "qbcd"));
    QCOMPARE(m.getSpellCheckers(CvLanguage::German), nullptr);

    QTRY_COMPARE(loaded.count(), 1);
    // The signal comes once per manager: a further setup, followed by 50 ms of event loop for a
    // late signal to arrive, must leave the count at 1.
    m.setupSpellCheck();
    QTest::qWait(50);
    QCOMPARE(loaded.count(), 1);
}

// A pair that appears or disappears after the manager was created: what the
// application then gets tells when the files were read.
void tst_spellcheck::filesChangeBeforeFirstUse_data()
{
    QTest::addColumn<int>("loading");
    QTest::addColumn<bool>("appears"); // else: disappears
    QTest::addColumn<bool>("checker");

    const struct {
        const char* name;
        KsSettingsManager::SpellCheckLoading loading;
    } modes[] = {{"eager", KsSettingsManager::EagerLoading},
                 {"background, once loaded", KsSettingsManager::BackgroundLoading},
                 {"on demand", KsSettingsManager::OnDemandLoading}};
    for (const auto& mode : modes) {
        // On demand, the files are read at the first question, so the later state of the folder
        // decides: a new pair is found, a removed one is not. The other two modes have read the
        // folder by then and give the opposite answers.
        const bool onDemand = mode.loading == KsSettingsManager::OnDemandLoading;
        QTest::addRow("%s: appears", mode.name) << int(mode.loading) << true << onDemand;
        QTest::addRow("%s: disappears", mode.name) << int(mode.loading) << false << !onDemand;
    }
}

void tst_spellcheck::filesChangeBeforeFirstUse()
{
    QFETCH(int, loading);
    QFETCH(bool, appears);
    QFETCH(bool, checker);
    if (!appears) {
        put(QStringLiteral("dict_ja.aff"), m_tinyAff);
        put(QStringLiteral("dict_ja.dic"), m_tinyDic);
    }
    createIn(KsSettingsManager::SpellCheckLoading(loading));
    KsSettingsManager& m = KsSettingsManager::i();
    if (loading == KsSettingsManager::BackgroundLoading) {
        QSignalSpy loaded(&m, &KsSettingsManager::sigSpellCheckLoaded);
        // Waits until the worker is done, so the files change after its reading and not during it.
        // The signal needs the event loop that wait() runs, so it cannot have slipped by before
        // the spy existed.
        QVERIFY(loaded.wait(10000));
    }
    if (appears) {
        put(QStringLiteral("dict_ja.aff"), m_tinyAff);
        put(QStringLiteral("dict_ja.dic"), m_tinyDic);
    } else {
        QVERIFY(QDir(folder()).removeRecursively());
    }
    Hunspell* h = m.getSpellCheckers(CvLanguage::Japanese);
    QCOMPARE(h != nullptr, checker);
    if (h)
        QVERIFY(spell(h, "apple"));
}

// Background loading cut short: the worker stops after the dictionary in
// progress and is joined; nothing leaks and no checker is used after its
// deletion (the sanitizer runs see either), and a new manager starts afresh.
void tst_spellcheck::backgroundLoadingInterrupted_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("destroy") << "destroy";
    QTest::newRow("destroy, create again") << "recreate";
    QTest::newRow("destroy, create again eagerly") << "recreate eagerly";
    QTest::newRow("setup") << "setup";
    QTest::newRow("get each type") << "get";
}

void tst_spellcheck::backgroundLoadingInterrupted()
{
    QFETCH(QString, action);
    const QByteArray big = wordList(150000);
    for (const char* locale : {"en_US", "de_DE", "fr_FR", "it_IT"}) {
        put(QStringLiteral("dict_%1.aff").arg(QLatin1String(locale)), m_tinyAff);
        put(QStringLiteral("dict_%1.dic").arg(QLatin1String(locale)), big);
    }
    const QList<int> present{0, 1, 2, 3};

    createIn(KsSettingsManager::BackgroundLoading);
    // Makes sure that there is something to interrupt. Were the four dictionaries already loaded
    // at this point, the rows below would pass without testing anything.
    QVERIFY(!KsSettingsManager::i().isSpellCheckLoaded());
    if (action == QLatin1String("setup")) {
        KsSettingsManager& m = KsSettingsManager::i();
        m.setupSpellCheck();
        QVERIFY(m.isSpellCheckLoaded());
        for (int t = 0; t < CvLanguage::TypeCount; ++t)
            QCOMPARE(m.getSpellCheckers(CvLanguage::Type(t)) != nullptr, present.contains(t));
        return;
    }
    if (action == QLatin1String("get")) {
        KsSettingsManager& m = KsSettingsManager::i();
        // From the highest type down: the types without files are asked first, while the worker is
        // busy, then Italian to English. Each answer must be right whether the worker has reached
        // that type, is at it, or has yet to start it.
        for (int t = CvLanguage::TypeCount - 1; t >= 0; --t) {
            Hunspell* h = m.getSpellCheckers(CvLanguage::Type(t));
            QCOMPARE(h != nullptr, present.contains(t));
            if (h)
                QVERIFY(spell(h, "qbcd"));
        }
        return;
    }
    QElapsedTimer timer;
    timer.start();
    KsSettingsManager::destroyInstance();
    const qint64 destroyMs = timer.elapsed();
    // cleanup() then calls destroyInstance() a second time, with no manager left.
    if (action == QLatin1String("destroy"))
        return;
    const bool eager = action.endsWith(QLatin1String("eagerly"));
    createIn(eager ? KsSettingsManager::EagerLoading : KsSettingsManager::BackgroundLoading);
    KsSettingsManager& m = KsSettingsManager::i();
    QCOMPARE(m.isSpellCheckLoaded(), eager);
    // In the background row this question comes while the new worker has only just begun, so the
    // call has to wait for French or open it itself. A null pointer for "not ready yet" would be
    // wrong.
    Hunspell* h = m.getSpellCheckers(CvLanguage::French);
    QVERIFY(h);
    QVERIFY(spell(h, "zzzlast"));
    QVERIFY(!spell(h, "zzzlost"));
    // Only printed and not compared with a limit: the worker finishes the dictionary it is
    // loading, and how long that takes depends on the machine.
    qDebug("destroyed while loading in %lld ms", destroyMs);
}

// A type whose files are not there is answered at once, not after the worker
// has opened everything before it.
void tst_spellcheck::missingTypeDoesNotWaitForTheWorker()
{
    const QByteArray big = wordList(300000);
    for (const char* locale : {"en_US", "de_DE"}) {
        put(QStringLiteral("dict_%1.aff").arg(QLatin1String(locale)), m_tinyAff);
        put(QStringLiteral("dict_%1.dic").arg(QLatin1String(locale)), big);
    }
    createIn(KsSettingsManager::BackgroundLoading);
    KsSettingsManager& m = KsSettingsManager::i();
    QCOMPARE(m.getSpellCheckers(CvLanguage::Swedish), nullptr);
    // Asked right after the null answer: since loading is still going on, that answer cannot have
    // waited for the end of it. German, whose files exist, must be delivered all the same.
    QVERIFY(!m.isSpellCheckLoaded());
    QVERIFY(m.getSpellCheckers(CvLanguage::German));
    QSignalSpy loaded(&m, &KsSettingsManager::sigSpellCheckLoaded);
    QVERIFY(loaded.wait(20000));
    QCOMPARE(loaded.count(), 1);
    QVERIFY(m.isSpellCheckLoaded());
}

// Whatever mode opens it, a broken pair gives a null checker and nothing
// blocks: a pipe that nobody writes, a folder, an unreadable file.
void tst_spellcheck::badInputInEveryMode_data()
{
    QTest::addColumn<int>("loading");
    QTest::addColumn<QString>("kind"); // "pipe", "folder", "unreadable", "content"
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("aff");

    const struct {
        const char* name;
        KsSettingsManager::SpellCheckLoading loading;
    } modes[] = {{"eager", KsSettingsManager::EagerLoading},
                 {"background", KsSettingsManager::BackgroundLoading},
                 {"on demand", KsSettingsManager::OnDemandLoading}};
    for (const auto& mode : modes) {
        const int l = int(mode.loading);
        QTest::addRow("%s: pipe as affix file", mode.name) << l << "pipe" << "dict_ja.aff" << m_tinyAff;
        QTest::addRow("%s: pipe as dictionary file", mode.name) << l << "pipe" << "dict_ja.dic" << m_tinyAff;
        QTest::addRow("%s: folder as affix file", mode.name) << l << "folder" << "dict_ja.aff" << m_tinyAff;
        QTest::addRow("%s: unreadable dictionary", mode.name) << l << "unreadable" << "dict_ja.dic" << m_tinyAff;
        // These rows replace no file, hence the empty name; the broken part is the affix content
        // itself.
        QTest::addRow("%s: absurd table count", mode.name)
            << l << "content" << "" << QByteArray("REP 1000000000\n");
    }
}

void tst_spellcheck::badInputInEveryMode()
{
    QFETCH(int, loading);
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QByteArray, aff);
    if (kind == QLatin1String("unreadable"))
        RV_AS_NOBODY_WHEN_ROOT();
    put(QStringLiteral("dict_ja.aff"), aff);
    put(QStringLiteral("dict_ja.dic"), m_tinyDic);
    const QString path = folder() + QLatin1Char('/') + name;
    if (kind == QLatin1String("pipe") || kind == QLatin1String("folder")) {
        // Both good files are written first and the one under test is then swapped, so its partner
        // is always a working file. Neither mkfifo() nor mkpath() can take a name that a plain
        // file still holds.
        QVERIFY(QFile::remove(path));
        if (kind == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            QVERIFY(QDir().mkpath(path));
    } else if (kind == QLatin1String("unreadable")) {
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        if (QFileInfo(path).isReadable())
            QSKIP("this user reads files whatever their mode, so none is unreadable");
    }
    // A working pair beside it must not suffer.
    put(QStringLiteral("dict_en_US.aff"), m_tinyAff);
    put(QStringLiteral("dict_en_US.dic"), m_tinyDic);

    createIn(KsSettingsManager::SpellCheckLoading(loading));
    KsSettingsManager& m = KsSettingsManager::i();
    QCOMPARE(m.getSpellCheckers(CvLanguage::Japanese), nullptr);
    QVERIFY(m.getSpellCheckers(CvLanguage::English));
    // A repeated setup looks at the broken pair again and must neither hang on it nor come up with
    // a checker.
    m.setupSpellCheck();
    QVERIFY(m.isSpellCheckLoaded());
    QCOMPARE(m.getSpellCheckers(CvLanguage::Japanese), nullptr);
}

// Several workers at once, as the library runs them on Hunspell 1.7.2 and
// newer: every slot is built once, by one worker, and a caller waiting for a
// type gets it. The dictionaries are not UTF-8, so even Hunspell 1.7.1 builds
// them in parallel safely; the TSan run checks the workers' bookkeeping.
void tst_spellcheck::parallelWorkers_data()
{
    QTest::addColumn<int>("workers");
    QTest::addColumn<bool>("destroyAtOnce");
    QTest::newRow("2 workers") << 2 << false;
    QTest::newRow("9 workers") << 9 << false;
    QTest::newRow("9 workers, destroyed while loading") << 9 << true;
}

void tst_spellcheck::parallelWorkers()
{
    QFETCH(int, workers);
    QFETCH(bool, destroyAtOnce);
    QByteArray aff = m_tinyAff;
    // Without a SET line Hunspell falls back to its default 8-bit encoding. The check after it
    // guards against a changed tiny.aff, where the replacement might find nothing and quietly
    // leave the files in UTF-8.
    aff.replace("SET UTF-8\n", "");
    QVERIFY(!aff.contains("SET"));
    const QByteArray big = wordList(40000);
    for (int t = 0; t < CvLanguage::TypeCount; ++t) {
        const QString base = QStringLiteral("dict_") + KsDictionaryFiles::locale(t);
        put(base + QStringLiteral(".aff"), aff);
        // Odd types get the large list and even ones the tiny one, so the workers finish at
        // different times and out of step. The words asked for below follow the same split.
        put(base + QStringLiteral(".dic"), t % 2 ? big : m_tinyDic);
    }
    KsSpellCheckers::setWorkerCount(workers);
    createIn(KsSettingsManager::BackgroundLoading);
    // Reset right after the creation, before the early return, so that no later test inherits the
    // count. The test relies on the manager taking the count when it is created.
    KsSpellCheckers::setWorkerCount(0);
    if (destroyAtOnce)
        return; // cleanup() destroys it while the workers run
    KsSettingsManager& m = KsSettingsManager::i();
    QSignalSpy loaded(&m, &KsSettingsManager::sigSpellCheckLoaded);
    QList<Hunspell*> seen;
    // Asks for the last type first, so the caller often wants a dictionary that is not ready yet.
    // The list of seen pointers shows that no two types ended up with the same checker.
    for (int t = CvLanguage::TypeCount - 1; t >= 0; --t) {
        Hunspell* h = m.getSpellCheckers(CvLanguage::Type(t));
        QVERIFY(h);
        QVERIFY(!seen.contains(h));
        seen.append(h);
        QVERIFY(spell(h, t % 2 ? "qbcd" : "cities"));
    }
    QTRY_COMPARE(loaded.count(), 1);
    QVERIFY(m.isSpellCheckLoaded());
    // The list was filled from type 8 down to 0, so type t sits at index 8 - t. Equal pointers
    // mean that no worker replaced a checker after it had been handed out.
    for (int t = 0; t < CvLanguage::TypeCount; ++t)
        QCOMPARE(m.getSpellCheckers(CvLanguage::Type(t)), seen.at(CvLanguage::TypeCount - 1 - t));
}

// The class with Q_OBJECT lives in this source file, so the output of moc has to be included
// below, after the class definition; without it the slots and the meta object would be missing at
// link time.
RV_TEST_MAIN(tst_spellcheck)
#include "tst_spellcheck.moc"
