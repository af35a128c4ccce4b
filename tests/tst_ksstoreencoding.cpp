#include "testsupport.h"

#include <KsStoreEncoding.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

// The store's text as UTF-8 on Qt 5 and Qt 6 alike. Values are read from a
// copy of the file written: Qt 5 keeps what it parsed of a file for the next
// QSettings on it, and a copy has to be parsed from its bytes.
class tst_ksstoreencoding : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void textReadsBack_data();
    void textReadsBack();
    void readsEarlierAndOtherBuilds_data();
    void readsEarlierAndOtherBuilds();
    void loneSurrogatesStayInTheirText();

private:
    // Writes the values with the encoding, returns the bytes of the file.
    QByteArray write(const QVariantMap& values);
    // Reads key \a key from a copy of \a bytes, with the encoding.
    QVariant readCopy(const QByteArray& bytes, const QString& key);

    std::unique_ptr<QTemporaryDir> m_dir;
    int m_files = 0;
};

void tst_ksstoreencoding::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QByteArray tst_ksstoreencoding::write(const QVariantMap& values)
{
    const QString path = m_dir->filePath(QStringLiteral("written%1.conf").arg(++m_files));
    {
        QSettings s(path, QSettings::IniFormat);
        KsStoreEncoding::apply(s);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            s.setValue(it.key(), it.value());
    }
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QVariant tst_ksstoreencoding::readCopy(const QByteArray& bytes, const QString& key)
{
    const QString path = m_dir->filePath(QStringLiteral("copy%1.conf").arg(++m_files));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QVariant();
    f.close();
    QSettings s(path, QSettings::IniFormat);
    KsStoreEncoding::apply(s);
    return s.value(key);
}

void tst_ksstoreencoding::textReadsBack_data()
{
    QTest::addColumn<QVariant>("value");
    // What the file holds for the value: UTF-8 where Qt 6 writes it.
    QTest::addColumn<QByteArray>("inFile");
    QTest::newRow("plain ASCII") << QVariant(QStringLiteral("/home/user/a.rep"))
                                 << QByteArray("t=/home/user/a.rep\n");
    QTest::newRow("Latin-1 letters") << QVariant(QString::fromUtf8("Grüße Ærø"))
                                     << QByteArray("t=Grüße Ærø\n");
    QTest::newRow("euro sign and CJK") << QVariant(QString::fromUtf8("€ 中文"))
                                       << QByteArray("t=€ 中文\n");
    QTest::newRow("one character outside the BMP") << QVariant(QString::fromUtf8("𝄞"))
                                                   << QByteArray("t=𝄞\n");
    QTest::newRow("pairs side by side") << QVariant(QString::fromUtf8("😀𝄞🎵"))
                                        << QByteArray("t=😀𝄞🎵\n");
    QTest::newRow("pair between characters the store escapes")
        << QVariant(QString::fromUtf8("\"😀\"\\\n𝄞,"))
        << QByteArray("t=\"\\\"😀\\\"\\\\\\n𝄞,\"\n");
    QTest::newRow("path with pairs and separators")
        << QVariant(QString::fromUtf8("/home/zoë/📁 Berichte/ü😀.rep"))
        << QByteArray("t=/home/zoë/📁 Berichte/ü😀.rep\n");
    QTest::newRow("list of texts")
        << QVariant(QStringList{QString::fromUtf8("/a/ö.rep"), QString::fromUtf8("/b/😀, c.rep")})
        << QByteArray("t=/a/ö.rep, \"/b/😀, c.rep\"\n");
}

void tst_ksstoreencoding::textReadsBack()
{
    QFETCH(QVariant, value);
    QFETCH(QByteArray, inFile);
    const QByteArray bytes = write({{QStringLiteral("g/t"), value}});
    QVERIFY2(bytes.contains(inFile), bytes.constData());
    QVariant read = readCopy(bytes, QStringLiteral("g/t"));
    if (value.userType() == QMetaType::QStringList)
        read = read.toStringList();
    QCOMPARE(read, value);
}

void tst_ksstoreencoding::readsEarlierAndOtherBuilds_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("expected");
    QTest::newRow("escapes of earlier Qt 5 builds")
        << QByteArray("[g]\nt=Gr\\xfc\\xdf\\x65 \\x20ac \\xd834\\xdd1e\n")
        << QString::fromUtf8("Grüße € 𝄞");
    QTest::newRow("UTF-8 of Qt 6 builds") << QByteArray("[g]\nt=Grüße € 𝄞\n")
                                          << QString::fromUtf8("Grüße € 𝄞");
    QTest::newRow("both in one text") << QByteArray("[g]\nt=\\xfc ü \\xd83d\\xde00 😀\n")
                                      << QString::fromUtf8("ü ü 😀 😀");
}

void tst_ksstoreencoding::readsEarlierAndOtherBuilds()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, expected);
    QCOMPARE(readCopy(file, QStringLiteral("g/t")).toString(), expected);
}

void tst_ksstoreencoding::loneSurrogatesStayInTheirText()
{
    // A text ending in half a pair, then one beginning with the other half:
    // written one after the other, they must not join into one character.
    const QString endsHigh = QStringLiteral("x") + QChar(0xD834);
    const QString beginsLow = QChar(0xDD1E) + QStringLiteral("y");
    const QByteArray bytes = write({{QStringLiteral("g/a"), QString::fromUtf8("ü")},
                                    {QStringLiteral("g/b"), endsHigh},
                                    {QStringLiteral("g/c"), beginsLow},
                                    {QStringLiteral("g/d"), QString::fromUtf8("𝄞")}});
    QVERIFY2(!bytes.contains("𝄞y"), bytes.constData());
    QCOMPARE(readCopy(bytes, QStringLiteral("g/a")).toString(), QString::fromUtf8("ü"));
    const QString b = readCopy(bytes, QStringLiteral("g/b")).toString();
    const QString c = readCopy(bytes, QStringLiteral("g/c")).toString();
    // Each half is dropped or replaced, as Qt's own UTF-8 encoder does it.
    QCOMPARE(b, QStringLiteral("x"));
    QVERIFY2(c == QLatin1String("y") || c == QChar(QChar::ReplacementCharacter) + QLatin1String("y"),
             qPrintable(c));
    QCOMPARE(readCopy(bytes, QStringLiteral("g/d")).toString(), QString::fromUtf8("𝄞"));
}

RV_TEST_MAIN(tst_ksstoreencoding)
#include "tst_ksstoreencoding.moc"
