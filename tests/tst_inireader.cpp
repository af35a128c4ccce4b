// The store's own reader against QSettings: for each text of a table of
// tricky INI texts, the keys, the values and the verdict on damage that
// KsIniText and KsStoreMender give must be what this build's QSettings gives.
// Runs against Qt 5 and Qt 6, each build comparing with its own QSettings.
#include "inicompare.h"
#include "testsupport.h"

#include <KsIniText_p.h>
#include <KsStoreMender_p.h>

#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>

class tst_inireader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void agreesWithQSettings_data();
    void agreesWithQSettings();
    void mendKeepsWhatQSettingsRead_data();
    void mendKeepsWhatQSettingsRead();
    void droppedLineTakesItsKey_data();
    void droppedLineTakesItsKey();
    void headersWithoutBracketReadInLinearTime();
};

namespace {
using RvIni::Reading;

Reading readWithQSettings(const QByteArray& text)
{
    QTemporaryDir dir;
    return RvIni::readWithQSettings(text, dir.path());
}

void compareReadings(const Reading& lib, const Reading& qt)
{
    const QString difference = RvIni::difference(lib, qt);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}
} // namespace

void tst_inireader::agreesWithQSettings_data()
{
    QTest::addColumn<QByteArray>("text");
    auto row = [](const char* name, const QByteArray& text) { QTest::newRow(name) << text; };

    // Lines, sections and comments.
    row("empty", "");
    row("plain", "[a]\nb=c\n");
    row("no final newline", "[a]\nb=c");
    row("carriage returns", "[a]\r\nb=c\r\nd=e\r");
    row("line feed then carriage return", "[a]\n\rb=c\n\r");
    row("spaces around", "  [ a ]  \n  b  =  c  \n");
    row("tabs around", "\t[a]\t\n\tb\t=\tc\t\n");
    row("comment lines", "; first\n[a]\n;b=c\n d=e ; not a comment\n");
    row("semicolon in the middle", "[a]\nb=c;d\n");
    row("line without equals", "[a]\nb\nc=d\n");
    row("header without bracket", "[a\nb=c\n");
    row("header with text after it", "[a] junk\nb=c\n");
    row("two headers on one line", "[A][B]\nc=d\n");
    row("empty header", "[]\nb=c\n");
    row("General", "[General]\nb=c\n[general]\nd=e\n");
    row("percent General", "[%General]\nb=c\n[%gEnEral]\nd=e\n");
    row("General spaced", "[ General ]\nb=c\n");
    row("keys before any header", "b=c\n[a]\nd=e\n");
    row("duplicated key", "[a]\nb=1\nb=2\n");
    row("duplicated section", "[a]\nb=1\n[c]\nd=2\n[a]\nb=3\ne=4\n");
    row("same key from two sections", "[a]\nb=1\n[General]\na\\b=2\n");
    row("same key, General last", "[General]\na\\b=2\n[a]\nb=1\n");
    row("equals in quotes", "[a]\n\"b=c\"=d\n");
    row("quote carries over lines", "[a]\nb=\"c\nd\"\ne=f\n");
    row("quote never closed", "[a]\nb=\"c\nd=e\n");
    row("quote never closed, no newline", "[a]\nnote=\"first\\nsecond");
    row("backslash carries over a line", "[a]\nb=c\\\nd\ne=f\n");
    row("backslash carries over CR LF", "[a]\nb=c\\\r\nd\r\ne=f\r\n");
    row("backslash at the end", "[a]\nb=c\\");
    row("blank lines and spaces only", "\n\n   \n\t\n[a]\n\n\nb=c\n\n");
    row("form feed and vertical tab lines", "\f\n\v\n[a]\nb=c\n");

    // Values.
    row("escapes", "[a]\nb=\\a\\b\\f\\n\\r\\t\\v\\\"\\?\\'\\\\\n");
    row("unknown escape", "[a]\nb=x\\qy\n");
    row("hex escapes", "[a]\nb=\\x41\\x263a\\x1F600\\xg\n");
    row("hex escape at the end", "[a]\nb=\\x\n");
    row("octal escapes", "[a]\nb=\\101\\0\\7777\\8\n");
    row("quoted spaces", "[a]\nb=\"  c  \"\nd=  e  \n");
    row("quotes in the middle", "[a]\nb=c\"d e\"f\n");
    row("list", "[a]\nb=c, d ,e\n");
    row("list with quotes", "[a]\nb=\"c, d\", \"e\" , f\n");
    row("list of empties", "[a]\nb=,\nc= , ,\n");
    row("list with escapes", "[a]\nb=\\,,\\\"x\\\"\n");
    row("at signs", "[a]\nb=@@x\nc=@Invalid()\nd=x@y\n");
    row("empty value", "[a]\nb=\nc=   \n");
    row("spaces before an escape", "[a]\nb=c  \\t  \n");

    // UTF-8 as each build decodes it.
    row("UTF-8 value", "[a]\nb=caf\xc3\xa9\n");
    row("cut sequence at the end", "[a]\nb=10\xe2\n");
    row("cut sequence before an escape", "[a]\nb=\xe2\\x41\n");
    row("sequence split by an escape", "[a]\nb=\xc3\\t\xa9\n");
    row("sequence split by a quote", "[a]\nb=\xc3\"\xa9\"\n");
    row("sequence split by a comma", "[a]\nb=\xc3,\xa9\n");
    row("cut sequence in a list item", "[a]\nb=a,@@x\xc3\n");
    row("invalid bytes", "[a]\nb=\xff\xfe\x80x\n");
    row("overlong form", "[a]\nb=\xc0\xaf\n");
    row("byte order mark in a value", "[a]\nb=\xef\xbb\xbfx\nc=\\t\xef\xbb\xbfy\n");
    row("four-byte character", "[a]\nb=\xf0\x9f\x98\x80\n");

    // Keys.
    row("escaped keys", "[a]\n%41%U0042c=1\nd\\e=2\n");
    row("percent without digits", "[a]\n%=1\nb%=2\nc%4=3\nd%ZZ=4\ne%U12=5\n");
    row("percent minus one", "[a]\nb%-1=1\n");
    row("escape with a vertical tab", "[a]\ny%U02F\x0bz=1\n");
    row("key ending in backslash and vertical tab", "[a]\ny\\\x0b=1\n");
    row("key ending in a form feed", "[a]\ny/\x0c=1\n");
    row("key beginning with a vertical tab", "[a]\n\x0bk=1\n");
    row("UTF-8 key", "[a]\ncaf\xc3\xa9=1\n");
    row("UTF-8 section", "[caf\xc3\xa9]\nb=1\n");
    row("invalid UTF-8 key", "[a]\nk\xff=1\n");
    row("upper case", "[Ab]\nCd=1\ncd=2\n");
    row("escaped section", "[a\\b%20c]\nd=1\n");
    row("empty key", "[a]\n=1\n");

    // A byte order mark, which Qt 5 reads as part of the first line.
    row("byte order mark, header", "\xef\xbb\xbf[a]\nb=c\n");
    row("byte order mark, key", "\xef\xbb\xbf" "b=c\n[a]\nd=e\n");
    row("byte order mark, comment", "\xef\xbb\xbf;x\n[a]\nb=c\n");
}

void tst_inireader::agreesWithQSettings()
{
    QFETCH(QByteArray, text);
    compareReadings(RvIni::readWithLibrary(text), readWithQSettings(text));
}

void tst_inireader::mendKeepsWhatQSettingsRead_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("line without equals") << QByteArray("[a]\nb=1\nbroken\nc=2\n");
    QTest::newRow("header without bracket") << QByteArray("[a\nb=1\n[c]\nd=2\n");
    QTest::newRow("key ending in a slash") << QByteArray("[a]\nb=1\n[x\\y]\n=1\nz=2\n");
    // Keys of plain characters and backslashes, with one at an end.
    QTest::newRow("key ending in a backslash") << QByteArray("[a]\nb=1\nc\\d\\=2\ne\\f=3\n");
    QTest::newRow("key ending in a backslash and spaces") << QByteArray("[a]\nb=1\nc\\ \t =2\ne\\f=3\n");
    QTest::newRow("key beginning with a backslash in [General]")
        << QByteArray("[General]\nb=1\n\\c\\d=2\ne\\f=3\n");
    QTest::newRow("byte order mark, non-ASCII keys and sections")
        << QByteArray("\xef\xbb\xbf[caf\xc3\xa9]\n\xc3\xa9t\xc3\xa9=\xc3\xa9t\xc3\xa9 1\nb=c, \"d,\xe2\x82\xac\"\n"
                      "e=\\x41\xc3\xa9\\t\n;comment \xc3\xa9\n[General]\nk\xc3\xa9=1\n[%general]\nm=2\n");
    QTest::newRow("two byte order marks, a key after them")
        << QByteArray("\xef\xbb\xbf\xef\xbb\xbf[a\\b=1\n[c]\nd=2\n[e\nf=3\n");
    QTest::newRow("byte order mark, cut sequence")
        << QByteArray("\xef\xbb\xbf[a]\nb=10\xe2\nc=\xc3\\t\xa9\n");
}

// A mended text reads as the damaged one did, but for the lines dropped: every
// key QSettings read of the original outside those reads the same.
void tst_inireader::mendKeepsWhatQSettingsRead()
{
    QFETCH(QByteArray, text);
    const KsStoreMender::Scan scan = KsStoreMender::scan(text);
    QVERIFY(!scan.isClean());
    QVERIFY(scan.mendable);
    QVERIFY(!scan.mended.startsWith("\xef\xbb\xbf"));
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // A plain Qt 5 QSettings reads the mended text alike: it is ASCII.
    QVERIFY(!RvIni::hasRawText(scan.mended) || !text.startsWith("\xef\xbb\xbf"));
#endif
    // What QSettings reads of the text without the damaged lines and marks.
    const Reading before = readWithQSettings(RvIni::withoutMarks(text));
    const Reading after = readWithQSettings(scan.mended);
    QCOMPARE(after.status, QSettings::NoError);
    for (auto it = after.values.cbegin(); it != after.values.cend(); ++it) {
        QVERIFY2(before.values.contains(it.key()), qPrintable(it.key()));
        QCOMPARE(RvIni::printable(*it), RvIni::printable(before.values.value(it.key())));
    }
    QVERIFY(after.values.size() >= 2);
}

void tst_inireader::droppedLineTakesItsKey_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("keys"); // of the mended text
    QTest::addColumn<QString>("b");        // what a/b reads there
    const QByteArray hostile = "@Variant(\\0\\0\\0\\xb\\x7f\\xff\\xff\\xff)";
    QTest::newRow("last line of a key dropped")
        << "[a]\nb=1\nb=" + hostile + "\nc=2\n" << QStringList{QStringLiteral("a/c")} << QString();
    QTest::newRow("earlier line of a key dropped")
        << "[a]\nb=" + hostile + "\nb=1\nc=2\n" << QStringList{QStringLiteral("a/b"), QStringLiteral("a/c")}
        << QStringLiteral("1");
    // QSettings reads [General] before [a]: a\b there is read first.
    QTest::newRow("key of a section read last dropped")
        << "[a]\nb=" + hostile + "\n[General]\na\\b=1\nc=2\n" << QStringList{QStringLiteral("c")} << QString();
}

// A line that is dropped takes its key along when QSettings read it last:
// the key's earlier lines, which it never read, do not come back in its place.
void tst_inireader::droppedLineTakesItsKey()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, keys);
    QFETCH(QString, b);
    const KsStoreMender::Scan scan = KsStoreMender::scan(text);
    QVERIFY(scan.mendable);
    QStringList mended = KsIniText::keys(scan.mended);
    mended.sort();
    QCOMPARE(mended, keys);
    QTemporaryDir dir;
    const RvIni::Reading reading = RvIni::readWithQSettings(scan.mended, dir.path());
    QCOMPARE(reading.values.value(QStringLiteral("a/b")).toString(), b);
}

// A header without ']' is read to the end of its line only: 200,000 of them
// (600 KB) read in well under a second, where a search for ']' to the end of
// the file took minutes.
void tst_inireader::headersWithoutBracketReadInLinearTime()
{
    QByteArray text = "[version_4]\n";
    for (int i = 0; i < 200000; ++i)
        text += "[a\n";
    text += "b=1\n";
    QElapsedTimer timer;
    timer.start();
    const KsStoreMender::Scan scan = KsStoreMender::scan(text);
    const QStringList keys = KsIniText::keys(text);
    QVERIFY(scan.parseError);
    QCOMPARE(keys, QStringList{QStringLiteral("a/b")});
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
}

RV_TEST_MAIN(tst_inireader)
#include "tst_inireader.moc"
