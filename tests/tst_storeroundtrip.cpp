/*
 * Drives the store-roundtrip programs as child processes and judges them by exit code and output.
 * initTestCase() settles which programs take part before any chain runs. Each chain then passes
 * one temporary folder from step to step, so that a read works on what the step before it left
 * there. The last test alters a written store by hand and expects the read to complain, since the
 * chains prove something only if a read notices differences.
 */
#include "testsupport.h"

#include <KsDocument.h>
#include <KsStoreEncoding.h>

#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

// One store handed between this build's store-roundtrip and the one of a build
// against the other Qt major, named by RIVUREVO_PEER_STORE_ROUNDTRIP. Every
// read also writes the store back, as the application does when it ends, so
// each chain checks a rewrite too.
class tst_storeroundtrip : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void chain_data();
    void chain();
    void changedValueIsReported();

private:
    struct Result {
        // Stays -1, with out empty, when the program did not start, crashed or ran longer than 120
        // seconds. No caller expects either, so such a run fails the caller's check.
        int exitCode = -1;
        QString out;
    };
    Result run(const QString& program, const QStringList& args) const;

    QString m_own;
    // Empty as long as no peer has passed the checks in initTestCase(); chain() then skips the
    // rows that need one and gives m_peerProblem as the reason.
    QString m_peer;
    QString m_peerProblem;
};

tst_storeroundtrip::Result tst_storeroundtrip::run(const QString& program,
                                                   const QStringList& args) const
{
    QProcess p;
    // With both channels in one, a failure message shows whatever the program printed, and the
    // version checks also fail on any extra line.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    Result r;
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAll());
    return r;
}

void tst_storeroundtrip::initTestCase()
{
    m_own = QStringLiteral(STORE_ROUNDTRIP);
    QVERIFY(QFile::exists(m_own));
    const QString ownQt = QStringLiteral("Qt %1\n").arg(QString::fromLatin1(qVersion()));
    // Shows that the program starts, and that it reports the very Qt version this test runs with.
    QCOMPARE(run(m_own, {QStringLiteral("version")}).out, ownQt);

    const QString peer = qEnvironmentVariable("RIVUREVO_PEER_STORE_ROUNDTRIP");
    if (peer.isEmpty()) {
        m_peerProblem = QStringLiteral("no build against the other Qt major: set "
                                       "RIVUREVO_PEER_STORE_ROUNDTRIP to its store-roundtrip");
        // Leaves without a failure, so the rows that need only this build still run. A failed
        // check in this function would keep all the tests from running.
        return;
    }
    // A peer that is named but does not work is a fault, not a reason to skip.
    QVERIFY2(QFile::exists(peer), qPrintable(peer));
    const QString peerQt = run(peer, {QStringLiteral("version")}).out;
    static const QRegularExpression version(QStringLiteral("^Qt (\\d+)\\.\\d+\\.\\d+\n$"));
    const QRegularExpressionMatch match = version.match(peerQt);
    QVERIFY2(match.hasMatch(), qPrintable(peerQt));
    // Only the major number is compared, so a peer with another minor version of the same major is
    // turned down too.
    QVERIFY2(match.captured(1).toInt() != QT_VERSION_MAJOR,
             qPrintable(QStringLiteral("the peer is built against %1 as well").arg(peerQt.trimmed())));
    m_peer = peer;
}

void tst_storeroundtrip::chain_data()
{
    // Each step: which build ("own" or "peer") runs which command.
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("this build reads back what it wrote, also after its own rewrite")
        << QStringList{"own write", "own read", "own read"};
    QTest::newRow("the other build reads what this one wrote, this one reads the other's rewrite")
        << QStringList{"own write", "peer read", "own read"};
    QTest::newRow("this build reads what the other wrote, the other reads this one's rewrite")
        << QStringList{"peer write", "own read", "peer read"};
}

void tst_storeroundtrip::chain()
{
    QFETCH(QStringList, steps);
    const bool needsPeer = steps.join(QLatin1Char(' ')).contains(QLatin1String("peer"));
    if (needsPeer && m_peer.isEmpty())
        QSKIP(qPrintable(m_peerProblem));

    // One folder serves all steps of a row, and each row gets a new one, so no row reads what
    // another wrote.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const QString& step : steps) {
        const QStringList words = step.split(QLatin1Char(' '));
        QVERIFY2(words.size() == 2, qPrintable(step));
        // A build named neither way is a broken row, not the peer.
        QVERIFY2(words.at(0) == QLatin1String("own") || words.at(0) == QLatin1String("peer"),
                 qPrintable(step));
        const QString program = words.at(0) == QLatin1String("own") ? m_own : m_peer;
        const Result r = run(program, {words.at(1), dir.path()});
        // A read that finds differences exits with 1, as changedValueIsReported() checks, so 0 is
        // needed after every step. The first failing step ends the row.
        QVERIFY2(r.exitCode == 0, qPrintable(step + QStringLiteral(":\n") + r.out));
    }
}

void tst_storeroundtrip::changedValueIsReported()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QCOMPARE(run(m_own, {QStringLiteral("write"), dir.path()}).exitCode, 0);
    {
        // The block ends before the read because QSettings writes pending changes when it is
        // destroyed; the child must find them in the file.
        QSettings store(dir.filePath(QStringLiteral("store/Corvanta/Corvanta-Folivane.conf")),
                        QSettings::IniFormat);
        KsStoreEncoding::apply(store);
        const QString key = QStringLiteral("version_%1/settings/ui/last_image_dir")
                                .arg(KsDocument::getCurrentVersion().getMajor());
        // Guards the path and the key: with either one wrong, setValue() would add a new key
        // instead of changing one that was written.
        QVERIFY(store.contains(key));
        store.setValue(key, QStringLiteral("/srv"));
        // The second change is in another major version's group, so the read has to check those
        // keys as well.
        store.setValue(QStringLiteral("version_3/settings/ui/last_file_dir"), QStringLiteral("/alt"));
    }
    const Result r = run(m_own, {QStringLiteral("read"), dir.path()});
    // Exactly 1, not just any failure: -1 would mean that the program never finished normally.
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.out.contains(QLatin1String("ui/last_image_dir: expected")), qPrintable(r.out));
    QVERIFY2(r.out.contains(QLatin1String("version_3/settings/ui/last_file_dir: expected")), qPrintable(r.out));
    // Two changes must give two differences, so no untouched value may be reported. The colon and
    // blank in front keep a count such as 12 from matching.
    QVERIFY2(r.out.contains(QLatin1String(": 2 difference(s)")), qPrintable(r.out));
}

RV_TEST_MAIN(tst_storeroundtrip)
#include "tst_storeroundtrip.moc"
