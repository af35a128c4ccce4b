#include "storetools.h"
#include "testsupport.h"

#include <KsSettingsManager.h>
#include <KsStoreLock_p.h>

#include <QElapsedTimer>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

// What a save does to the files around the store's text: other writers' locks
// and leftovers judged by the kernel, also from other PID namespaces; the
// store's link, owner, permissions, attributes and ACLs; the folder's sync;
// a file size limit with SIGXFSZ at its default.
class tst_storefiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void lockJudgedByKernel_data();
    void lockJudgedByKernel();
    void lockAsQLockFileTakesIt();
    void saveKeepsMetadata_data();
    void saveKeepsMetadata();
    void newStoreIsPrivate();
    void folderSyncedAfterRename();
    void newTextSyncedBeforeItIsNamed();
    void fileSizeLimitFailsSave_data();
    void fileSizeLimitFailsSave();
    void toolFailsOnFileSizeLimit();
    void namespacedSaverAfterLeftovers();
    void namespacedSaversKeepChanges();
};

namespace {
const QString kDx = QStringLiteral("general/grid/dx");
const QString kDirKey = QStringLiteral("ui/last_file_dir");
const QByteArray kOther = "[version_3]\nsettings\\zeta=1\n; kept as it is\nsettings\\alpha = two\n\n";

QString storeFolder()
{
    return QFileInfo(RvTest::storeFile()).absolutePath();
}

QString lockFile()
{
    return RvTest::storeFile() + QStringLiteral(".lock");
}

QString storeRoot()
{
    return RvTest::homeDir() + QStringLiteral("/config");
}

void removeFolder()
{
    QDir(storeFolder()).removeRecursively();
    QDir(RvTest::homeDir() + QStringLiteral("/elsewhere")).removeRecursively();
}

QByteArray lockText(qint64 pid, const QByteArray& program = "folivane-settings")
{
    return QByteArray::number(pid) + '\n' + program + '\n' + QSysInfo::machineHostName().toUtf8() + '\n';
}

// Holds \a file with the kernel's flock() from another process, as a live
// QLockFile does, until killed.
void holdFlock(QProcess* holder, const QString& file)
{
    // One process holds it, and the kernel drops it when that one is killed.
    holder->start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                         QStringLiteral("exec 9<>\"$0\" && flock -n 9 && echo held && exec sleep 30"), file});
    QVERIFY(holder->waitForReadyRead(5000));
}

void stop(QProcess* process)
{
    if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished();
    }
}

qint64 processThatIsGone()
{
    QProcess gone;
    gone.start(QStringLiteral("/bin/true"), QStringList());
    gone.waitForFinished();
    return gone.processId();
}

QByteArray attribute(const QString& file, const char* name)
{
    QByteArray value(4096, '\0');
    const ssize_t n = ::getxattr(QFile::encodeName(file).constData(), name, value.data(), size_t(value.size()));
    return n < 0 ? QByteArray("(none)") : value.left(int(n));
}

// A POSIX ACL as the kernel keeps it in "system.posix_acl_access": user 4242
// may read and write besides the owner.
QByteArray accessAcl()
{
    QByteArray acl;
    auto add32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            acl.append(char((v >> (8 * i)) & 0xff));
    };
    auto entry = [&](quint16 tag, quint16 perm, quint32 id) {
        acl.append(char(tag & 0xff)).append(char(tag >> 8)).append(char(perm & 0xff)).append(char(perm >> 8));
        add32(id);
    };
    add32(2); // version
    entry(0x01, 6, 0xffffffff); // owner
    entry(0x02, 6, 4242); // user 4242
    entry(0x04, 4, 0xffffffff); // group
    entry(0x10, 6, 0xffffffff); // mask
    entry(0x20, 4, 0xffffffff); // others
    return acl;
}

bool unshareWorks()
{
    QProcess probe;
    probe.start(QStringLiteral("unshare"), {QStringLiteral("-p"), QStringLiteral("-f"), QStringLiteral("--mount-proc"),
                                            QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("echo $$")});
    return probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0
           && probe.readAllStandardOutput().trimmed() == "1";
}

QStringList inNamespace(const QString& program, const QStringList& arguments)
{
    return QStringList{QStringLiteral("-p"), QStringLiteral("-f"), QStringLiteral("--mount-proc"), program} + arguments;
}


int g_fileSizeSignals = 0;
// Runs "folivane-settings set general/grid/dx 9" on a store under strace,
// tracing the system calls \a calls; the lines of the trace, or none and a
// reason in \a skip when strace cannot run here. A failed save fails the
// calling test.
QList<QByteArray> tracedSave(const QString& calls, QString* skip)
{
#if defined(RV_SANITIZED)
    *skip = QStringLiteral("traced programs under the sanitizers run too slowly");
    return {};
#endif
    RvStore::writeFile(RvTest::storeFile(), kOther + "[version_4]\nsettings\\general\\grid\\dx=7\n");
    const QString log = RvTest::homeDir() + QStringLiteral("/strace.log");
    QProcess traced;
    traced.start(QStringLiteral("strace"),
                 {QStringLiteral("-qq"), QStringLiteral("-o"), log, QStringLiteral("-e"), QStringLiteral("trace=") + calls,
                  QStringLiteral(FOLIVANE_SETTINGS), QStringLiteral("--store"), storeRoot(), QStringLiteral("set"),
                  kDx, QStringLiteral("9")});
    if (!traced.waitForStarted()) {
        *skip = QStringLiteral("strace is not installed (scripts/install-deps.sh installs it)");
        return {};
    }
    if (!traced.waitForFinished(60000))
        return {};
    const QByteArray errors = traced.readAllStandardError();
    if (traced.exitCode() != 0 && errors.contains("ptrace")) {
        *skip = QStringLiteral("strace cannot trace here: ") + QString::fromLocal8Bit(errors);
        return {};
    }
    if (traced.exitCode() != 0 || RvTest::openStore()->value(kDx).toInt() != 9)
        return {};
    return RvStore::readAll(log).split('\n');
}

void countFileSizeSignal(int)
{
    ++g_fileSizeSignals;
}
} // namespace

void tst_storefiles::init()
{
    RvTest::isolateStore();
    removeFolder();
    std::signal(SIGXFSZ, SIG_DFL);
}

void tst_storefiles::cleanup()
{
    KsSettingsManager::destroyInstance();
    std::signal(SIGXFSZ, SIG_DFL);
    removeFolder();
}

void tst_storefiles::lockJudgedByKernel_data()
{
    QTest::addColumn<QString>("owner");
    QTest::addColumn<bool>("held");
    // PID 1 runs here (as init), and is what a sandboxed saver killed mid-save
    // wrote; a running program's PID and name may be a dead saver's of another
    // namespace; a gone PID may be a live saver's in another namespace.
    QTest::newRow("PID 1, nobody holds it") << QStringLiteral("init") << false;
    QTest::newRow("running program, nobody holds it") << QStringLiteral("running") << false;
    QTest::newRow("gone PID, nobody holds it") << QStringLiteral("gone") << false;
    QTest::newRow("PID 1, held") << QStringLiteral("init") << true;
    QTest::newRow("gone PID, held") << QStringLiteral("gone") << true;
    QTest::newRow("empty, held") << QString() << true;
}

// A lock nobody holds is cleared at once, whatever process it names; a lock
// somebody holds is waited for (5 s) and never broken, whatever it names.
void tst_storefiles::lockJudgedByKernel()
{
    QFETCH(QString, owner);
    QFETCH(bool, held);
    RvStore::writeFile(RvTest::storeFile(), kOther + "[version_4]\nsettings\\general\\grid\\dx=7\n");
    KsSettingsManager& m = KsSettingsManager::i();
    const QByteArray before = RvStore::readAll(RvTest::storeFile());
    QProcess running;
    QByteArray content;
    if (owner == QLatin1String("init")) {
        // As QLockFile names a process: the file name of its program.
        content = lockText(1, QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/1/exe"))).fileName().toUtf8());
    } else if (owner == QLatin1String("running")) {
        running.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        QVERIFY(running.waitForStarted());
        content = lockText(running.processId(), "sleep");
    } else if (owner == QLatin1String("gone")) {
        content = lockText(processThatIsGone());
    }
    RvStore::writeFile(lockFile(), content);
    QProcess holder;
    if (held) {
        holdFlock(&holder, lockFile());
        // Old enough that no age tells it from an abandoned one.
        QFile(lockFile()).setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime);
    }
    QElapsedTimer timer;
    timer.start();
    RvStore::setOne(m, kDx, 19);
    const qint64 took = timer.elapsed();
    if (held) {
        QCOMPARE(m.getLastWriteStatus(), QSettings::AccessError);
        QVERIFY2(took >= 4500 && took < 8000, qPrintable(QStringLiteral("%1 ms").arg(took)));
        QCOMPARE(RvStore::readAll(RvTest::storeFile()), before);
        QCOMPARE(RvStore::readAll(lockFile()), content); // not broken
        stop(&holder);
        RvStore::setOne(m, kDx, 20); // the holder is gone now
        QCOMPARE(m.getLastWriteStatus(), QSettings::NoError);
        QCOMPARE(RvTest::openStore()->value(kDx).toInt(), 20);
    } else {
        QCOMPARE(m.getLastWriteStatus(), QSettings::NoError);
        QVERIFY2(took < 1000, qPrintable(QStringLiteral("%1 ms").arg(took)));
        QCOMPARE(RvTest::openStore()->value(kDx).toInt(), 19);
    }
    QVERIFY(!QFileInfo::exists(lockFile()));
    stop(&running);
}

// The store's lock is taken as QLockFile takes its own (a plain QSettings
// writer's), only not flushed to the disk: it holds what QLockFile writes,
// every QLockFile finds it held by this live process, however old, and once
// it is released, it is gone.
void tst_storefiles::lockAsQLockFileTakesIt()
{
    const QString reference = RvTest::homeDir() + QStringLiteral("/reference.lock");
    QByteArray written;
    {
        QLockFile qt(reference);
        QVERIFY(qt.tryLock(0));
        written = RvStore::readAll(reference);
    }
    QVERIFY(!written.isEmpty());
    QCOMPARE(KsStoreLock::lockText(), written);

    QDir().mkpath(storeFolder());
    KsStoreLock lock(RvTest::storeFile());
    QVERIFY2(lock.acquire(0), qPrintable(lock.error()));
    QCOMPARE(RvStore::readAll(lockFile()), written);
    // Old enough that QLockFile's age alone would call it stale: only the
    // process it names, alive and of the name it gives, keeps it.
    QFile(lockFile()).setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime);
    QLockFile other(lockFile());
    other.setStaleLockTime(1000);
    QVERIFY(!other.tryLock(0));
    QCOMPARE(other.error(), QLockFile::LockFailedError);
    QCOMPARE(RvStore::readAll(lockFile()), written); // not taken as stale
    qint64 pid = 0;
    QString host;
    QString program;
    QVERIFY(other.getLockInfo(&pid, &host, &program));
    QCOMPARE(pid, QCoreApplication::applicationPid());
    QCOMPARE(host, QSysInfo::machineHostName());
    QCOMPARE(program, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    // A second writer of the library waits for it too.
    KsStoreLock second(RvTest::storeFile());
    QVERIFY(!second.acquire(50));
    QVERIFY2(second.error().contains(QStringLiteral("held by process %1").arg(QCoreApplication::applicationPid())),
             qPrintable(second.error()));
    lock.release();
    QVERIFY(!QFileInfo::exists(lockFile()));
    QVERIFY(other.tryLock(0));
    QVERIFY(!second.acquire(0)); // and the other way round
    other.unlock();
    QVERIFY(second.acquire(0));
}

void tst_storefiles::saveKeepsMetadata_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("symbolic link to the store") << QStringLiteral("link");
    QTest::newRow("link to a link to a missing store") << QStringLiteral("dangling");
    QTest::newRow("link to another file system") << QStringLiteral("otherfs");
    QTest::newRow("mode 0664 under umask 022") << QStringLiteral("mode");
    QTest::newRow("another user's store saved by root") << QStringLiteral("owner");
    QTest::newRow("extended attribute") << QStringLiteral("xattr");
    QTest::newRow("POSIX ACL") << QStringLiteral("acl");
}

// A save replaces the store's file by a new one; what the old one carried
// beside its text carries over, and a link stays a link to the new text.
void tst_storefiles::saveKeepsMetadata()
{
    QFETCH(QString, kind);
    const QString store = RvTest::storeFile();
    QString elsewhere = RvTest::homeDir() + QStringLiteral("/elsewhere");
    QString target = store;
    RvStore::writeFile(store, kOther + "[version_4]\nsettings\\general\\grid\\dx=7\n");
    std::unique_ptr<QTemporaryDir> memory;
    if (kind == QLatin1String("otherfs")) {
        // Memory-backed, where the system has it: a rename cannot reach it.
        memory = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/rivurevo-test-XXXXXX"));
        struct stat here;
        struct stat there;
        if (!memory->isValid() || ::stat(QFile::encodeName(storeFolder()).constData(), &here) != 0
            || ::stat(QFile::encodeName(memory->path()).constData(), &there) != 0 || here.st_dev == there.st_dev)
            QSKIP("no second file system for the store's target");
        elsewhere = memory->path();
        kind = QStringLiteral("link");
    }
    if (kind == QLatin1String("link") || kind == QLatin1String("dangling")) {
        QDir().mkpath(elsewhere);
        target = elsewhere + QStringLiteral("/dotfile.conf");
        QVERIFY(QFile::rename(store, target));
        if (kind == QLatin1String("dangling")) {
            QVERIFY(QFile::remove(target));
            QVERIFY(QFile::link(QStringLiteral("dotfile.conf"), elsewhere + QStringLiteral("/middle.conf")));
            QVERIFY(QFile::link(QStringLiteral("../../elsewhere/middle.conf"), store));
        } else {
            QVERIFY(QFile::link(target, store));
        }
    } else if (kind == QLatin1String("mode")) {
        QCOMPARE(::chmod(QFile::encodeName(store).constData(), 0664), 0);
    } else if (kind == QLatin1String("owner")) {
        if (::geteuid() != 0)
            QSKIP("only root saves another user's store");
        QCOMPARE(::chown(QFile::encodeName(store).constData(), 65534, 65534), 0);
    } else if (kind == QLatin1String("xattr")) {
        if (::setxattr(QFile::encodeName(store).constData(), "user.rivurevo.origin", "kept", 4, 0) != 0)
            QSKIP("the file system of the temporary folder holds no user attributes");
    } else if (kind == QLatin1String("acl")) {
        const QByteArray acl = accessAcl();
        if (::setxattr(QFile::encodeName(store).constData(), "system.posix_acl_access", acl.constData(),
                       size_t(acl.size()), 0) != 0)
            QSKIP("the file system of the temporary folder holds no ACLs");
    }
    struct stat before;
    const bool existed = ::stat(QFile::encodeName(target).constData(), &before) == 0;
    const QByteArray attributeBefore = attribute(target, "user.rivurevo.origin");
    const QByteArray aclBefore = attribute(target, "system.posix_acl_access");

    const mode_t umaskBefore = ::umask(022);
    KsSettingsManager& m = KsSettingsManager::i();
    RvStore::setOne(m, kDx, 23);
    ::umask(umaskBefore);
    QCOMPARE(m.getLastWriteStatus(), QSettings::NoError);

    QSettings::Status status = QSettings::NoError;
    QCOMPARE(RvStore::readCopy(target, &status).value(kDx).toInt(), 23);
    QCOMPARE(status, QSettings::NoError);
    struct stat after;
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &after), 0);
    if (kind == QLatin1String("link") || kind == QLatin1String("dangling")) {
        QVERIFY(QFileInfo(store).isSymLink());
        QVERIFY(QFileInfo(elsewhere + QStringLiteral("/middle.conf")).isSymLink() || kind == QLatin1String("link"));
        QCOMPARE(RvTest::openStore()->value(kDx).toInt(), 23); // read through the link
        if (kind == QLatin1String("dangling"))
            QCOMPARE(int(after.st_mode & 07777), 0600); // a new store
    }
    if (existed) {
        QCOMPARE(int(after.st_mode & 07777), int(before.st_mode & 07777));
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);
    }
    QCOMPARE(attribute(target, "user.rivurevo.origin"), attributeBefore);
    QCOMPARE(attribute(target, "system.posix_acl_access"), aclBefore);
    if (kind == QLatin1String("owner"))
        QCOMPARE(int(after.st_uid), 65534);
    if (existed)
        QCOMPARE(RvStore::sectionText(RvStore::readAll(target), "[version_3]"), kOther);
    for (const QString& folder : {storeFolder(), elsewhere}) {
        const QStringList left = QDir(folder).entryList({QStringLiteral("*.save-*"), QStringLiteral("*.lock")},
                                                        QDir::Files | QDir::Hidden);
        QCOMPARE(left, QStringList());
    }
}

// The store lists the user's recent files and folders: a new one only its
// user may read, in a folder only its user may enter.
void tst_storefiles::newStoreIsPrivate()
{
    QVERIFY(!QFileInfo::exists(storeFolder()));
    const mode_t umaskBefore = ::umask(022);
    KsSettingsManager& m = KsSettingsManager::i();
    RvStore::setOne(m, kDirKey, QStringLiteral("/home/someone/reports"));
    ::umask(umaskBefore);
    QCOMPARE(m.getLastWriteStatus(), QSettings::NoError);
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(RvTest::storeFile()).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 07777), 0600);
    QCOMPARE(::stat(QFile::encodeName(storeFolder()).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 07777), 0700);
}

// After the rename that puts the new text in place, the folder is synced:
// the new name is on the disk before the save counts.
void tst_storefiles::folderSyncedAfterRename()
{
    QString skip;
    const QList<QByteArray> lines =
        tracedSave(QStringLiteral("openat,open,rename,renameat,renameat2,fsync,fdatasync,close"), &skip);
    if (!skip.isEmpty())
        QSKIP(qPrintable(skip));
    QVERIFY(!lines.isEmpty());
    const QByteArray store = '"' + QFile::encodeName(RvTest::storeFile()) + '"';
    const QByteArray folder = '"' + QFile::encodeName(storeFolder()) + '"';
    int renamed = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).contains("rename") && lines.at(i).contains(", " + store) && lines.at(i).endsWith("= 0"))
            renamed = i;
    }
    QVERIFY2(renamed >= 0, "no rename over the store");
    QByteArray folderFd;
    bool synced = false;
    for (int i = renamed + 1; i < lines.size() && !synced; ++i) {
        const QByteArray& line = lines.at(i);
        if (line.contains(folder + ", O_RDONLY") && line.contains("O_DIRECTORY") && !line.contains("= -1")) {
            folderFd = line.mid(line.lastIndexOf('=') + 1).trimmed();
        } else if (!folderFd.isEmpty() && line.contains("fsync(" + folderFd + ")")) {
            synced = line.endsWith("= 0");
        } else if (!folderFd.isEmpty() && line.contains("close(" + folderFd + ")")) {
            folderFd.clear();
        }
    }
    QVERIFY2(synced, "the folder was not synced after the rename");
}

// The new text is written without a name while it is checked, and only
// synced does it get the name that is then renamed over the store: after a
// crash the store is the old text or the new one, never a part of it.
void tst_storefiles::newTextSyncedBeforeItIsNamed()
{
    QString skip;
    const QList<QByteArray> lines =
        tracedSave(QStringLiteral("openat,open,linkat,rename,renameat,renameat2,fsync,fdatasync,close"), &skip);
    if (!skip.isEmpty())
        QSKIP(qPrintable(skip));
    QVERIFY(!lines.isEmpty());
    // The rename over the store, and the name it takes the new text from.
    const QByteArray store = '"' + QFile::encodeName(RvTest::storeFile()) + '"';
    int renamed = -1;
    QByteArray source;
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray& line = lines.at(i);
        if (line.startsWith("rename(") && line.contains(", " + store) && line.endsWith("= 0")) {
            renamed = i;
            source = line.mid(7, line.indexOf(", " + store) - 7);
        }
    }
    QVERIFY2(renamed >= 0, "no rename over the store");
    QVERIFY2(source.contains(".save-"), source.constData());
    // Where that name came from: a file without a name linked to it, or one
    // created with it; either way its descriptor was synced before the name
    // was given (or, for a created one, before the rename).
    QByteArray fd;
    int named = -1;
    for (int i = renamed - 1; i >= 0 && fd.isEmpty(); --i) {
        const QByteArray& line = lines.at(i);
        if (line.startsWith("linkat(") && line.contains(", " + source + ",") && line.endsWith("= 0")) {
            const int at = line.indexOf("/proc/self/fd/") + 14;
            fd = line.mid(at, line.indexOf('"', at) - at);
            named = i;
        } else if (line.startsWith("openat(") && line.contains(source + ",") && line.contains("O_CREAT")) {
            fd = line.mid(line.lastIndexOf('=') + 1).trimmed();
            named = renamed;
        }
    }
    QVERIFY2(!fd.isEmpty(), "the new text's file was not found");
    int opened = -1;
    for (int i = named - 1; i >= 0 && opened < 0; --i) {
        const QByteArray& line = lines.at(i);
        if (line.startsWith("open") && line.endsWith("= " + fd))
            opened = i;
    }
    QVERIFY(opened >= 0);
    bool synced = false;
    for (int i = opened + 1; i < named && !synced; ++i) {
        const QByteArray& line = lines.at(i);
        synced = (line.startsWith("fsync(" + fd + ")") || line.startsWith("fdatasync(" + fd + ")"))
                 && line.endsWith("= 0");
    }
    QVERIFY2(synced, "the new text was named before it was synced");
}

void tst_storefiles::fileSizeLimitFailsSave_data()
{
    QTest::addColumn<bool>("handled");
    QTest::newRow("SIGXFSZ at its default") << false;
    QTest::newRow("SIGXFSZ handled by the application") << true;
}

// A write beyond the file size limit fails the save as a full disk does,
// without killing the process and without changing what the application chose
// for SIGXFSZ.
void tst_storefiles::fileSizeLimitFailsSave()
{
    QFETCH(bool, handled);
    RvStore::writeFile(RvTest::storeFile(), kOther + "[version_4]\nsettings\\general\\grid\\dx=7\n");
    KsSettingsManager& m = KsSettingsManager::i();
    const QByteArray before = RvStore::readAll(RvTest::storeFile());
    g_fileSizeSignals = 0;
    if (handled)
        std::signal(SIGXFSZ, countFileSizeSignal);
    const QString longDir = QStringLiteral("/a/folder/%1").arg(QString(400, QLatin1Char('x')));
    {
        RvTest::FileLimit limit(rlim_t(before.size() + 20));
        RvStore::setOne(m, kDirKey, longDir);
    }
    QCOMPARE(m.getLastWriteStatus(), QSettings::AccessError);
    QCOMPARE(RvStore::readAll(RvTest::storeFile()), before);
    QCOMPARE(QDir(storeFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(RvTest::storeFile()).fileName()});
    struct sigaction now;
    QCOMPARE(::sigaction(SIGXFSZ, nullptr, &now), 0);
    QVERIFY(now.sa_handler == (handled ? countFileSizeSignal : SIG_DFL));
    sigset_t mask;
    QCOMPARE(::pthread_sigmask(SIG_BLOCK, nullptr, &mask), 0);
    QVERIFY(!sigismember(&mask, SIGXFSZ));
    if (handled)
        QVERIFY(g_fileSizeSignals >= 1); // the application's handler saw the limit
    RvStore::setOne(m, kDx, 8); // with room again
    QCOMPARE(m.getLastWriteStatus(), QSettings::NoError);
    QCOMPARE(RvTest::openStore()->value(kDirKey).toString(), longDir);
}

// The tool under "ulimit -f": exit 1 with a message, store and folder as they were.
void tst_storefiles::toolFailsOnFileSizeLimit()
{
    RvStore::writeFile(RvTest::storeFile(), kOther + "[version_4]\nsettings\\general\\grid\\dx=7\n");
    const QByteArray before = RvStore::readAll(RvTest::storeFile());
    QProcess tool;
    tool.start(QStringLiteral("prlimit"),
               {QStringLiteral("--fsize=%1").arg(before.size() + 20), QStringLiteral(FOLIVANE_SETTINGS),
                QStringLiteral("--store"), storeRoot(), QStringLiteral("set"), kDirKey,
                QStringLiteral("/a/folder/%1").arg(QString(400, QLatin1Char('x')))});
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), 1);
    QVERIFY2(tool.readAllStandardError().contains("could not save"), "no message");
    QCOMPARE(RvStore::readAll(RvTest::storeFile()), before);
    QCOMPARE(QDir(storeFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(RvTest::storeFile()).fileName()});
}

// A sandboxed saver is PID 1 in its namespace, as the one before it was, which
// was killed mid-save: its leftovers, with the very names this saver's files
// get, fail no save.
void tst_storefiles::namespacedSaverAfterLeftovers()
{
    if (!unshareWorks())
        QSKIP("unshare -p -f --mount-proc does not work here (needs root or user namespaces)");
    RvStore::writeFile(RvTest::storeFile(), kOther + "[version_4]\nsettings\\general\\grid\\dx=7\n");
    const QString store = RvTest::storeFile();
    const QStringList leftovers = {store + QStringLiteral(".save-1-0"), store + QStringLiteral(".save-1-0.lock"),
                                   store + QStringLiteral(".save-1-1"), lockFile()};
    for (const QString& file : leftovers)
        RvStore::writeFile(file, lockText(1));
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tool.start(QStringLiteral("unshare"), inNamespace(QStringLiteral(FOLIVANE_SETTINGS),
                                                      {QStringLiteral("--store"), storeRoot(), QStringLiteral("set"),
                                                       kDx, QStringLiteral("31")}));
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 0);
    QCOMPARE(RvTest::openStore()->value(kDx).toInt(), 31);
    QCOMPARE(RvStore::sectionText(RvStore::readAll(store), "[version_3]"), kOther);
    for (const QString& file : leftovers)
        QVERIFY2(!QFileInfo::exists(file), qPrintable(file));
}

// Savers in new PID namespaces (sandboxed instances) and on the host, each
// changing a key of its own, beside readers on the host: no change is lost,
// no other version's section either, and a save that says it saved did.
void tst_storefiles::namespacedSaversKeepChanges()
{
#if defined(RV_SANITIZED)
    QSKIP("32 processes at once under the sanitizers take too long");
#endif
    if (!unshareWorks())
        QSKIP("unshare -p -f --mount-proc does not work here (needs root or user namespaces)");
    const QStringList keys = {kDx,
                              QStringLiteral("general/grid/dy"),
                              QStringLiteral("general/zev_image/dpi"),
                              QStringLiteral("page/margin/left"),
                              QStringLiteral("page/margin/right"),
                              QStringLiteral("page/margin/body_top"),
                              QStringLiteral("page/margin/body_bottom"),
                              QStringLiteral("page/margin/foot_bottom"),
                              QStringLiteral("page/margin/foot_top"),
                              QStringLiteral("page/margin/head_top"),
                              QStringLiteral("page/margin/head_bottom"),
                              kDirKey,
                              QStringLiteral("ui/last_image_dir"),
                              QStringLiteral("ui/last_export_pdf_dir"),
                              QStringLiteral("general/zev_image/jpg_quality")};
    bool ok = false;
    int rounds = qEnvironmentVariableIntValue("RV_STORE_NS_ROUNDS", &ok);
    if (!ok || rounds <= 0)
        rounds = 3;
    RvStore::writeFile(RvTest::storeFile(), kOther + "[version_4]\nsettings\\general\\grid\\dx=7\n");
    int lost = 0;
    int lostSaid = 0;
    int failed = 0;
    int sectionsLost = 0;
    for (int round = 0; round < rounds; ++round) {
        std::vector<std::unique_ptr<QProcess>> readers;
        for (int r = 0; r < 2; ++r) {
            readers.push_back(std::make_unique<QProcess>());
            readers.back()->start(QStringLiteral("sh"),
                                  {QStringLiteral("-c"),
                                   QStringLiteral("for i in 1 2 3 4 5 6 7 8; do \"$0\" --store \"$1\" get %1 >/dev/null; done").arg(kDx),
                                   QStringLiteral(FOLIVANE_SETTINGS), storeRoot()});
        }
        // Each saver saves its key three times in a row: in a namespace the
        // three get PIDs 2, 3 and 4 there, which may be any process or none here.
        std::vector<std::unique_ptr<QProcess>> writers;
        QStringList values;
        const QString script = QStringLiteral("t=$0; s=$1; k=$2; shift 2; for v in \"$@\"; do \"$t\" --store \"$s\" set \"$k\" \"$v\" || exit 1; done");
        for (int w = 0; w < keys.size(); ++w) {
            QStringList arguments = {QStringLiteral("-c"), script, QStringLiteral(FOLIVANE_SETTINGS), storeRoot(), keys.at(w)};
            for (int i = 0; i < 3; ++i) {
                arguments.append(keys.at(w).startsWith(QLatin1String("ui/"))
                                     ? QStringLiteral("/round/%1/%2/%3").arg(round).arg(w).arg(i)
                                     : QString::number(30 + (round % 10) * 5 + w + i));
            }
            values.append(arguments.last());
            writers.push_back(std::make_unique<QProcess>());
            writers.back()->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            if (w % 2 == 0)
                writers.back()->start(QStringLiteral("unshare"), inNamespace(QStringLiteral("sh"), arguments));
            else
                writers.back()->start(QStringLiteral("sh"), arguments);
        }
        QList<int> exits;
        for (auto& writer : writers) {
            QVERIFY(writer->waitForFinished(60000));
            exits.append(writer->exitStatus() == QProcess::NormalExit ? writer->exitCode() : -1);
        }
        for (auto& reader : readers)
            QVERIFY(reader->waitForFinished(60000));
        QSettings::Status status = QSettings::NoError;
        const auto stored = RvStore::readCopy(RvTest::storeFile(), &status);
        QCOMPARE(status, QSettings::NoError);
        if (RvStore::sectionText(RvStore::readAll(RvTest::storeFile()), "[version_3]") != kOther) {
            ++sectionsLost;
            RvStore::writeFile(RvTest::storeFile(), kOther + "[version_4]\nsettings\\general\\grid\\dx=7\n");
        }
        for (int w = 0; w < keys.size(); ++w) {
            failed += exits.at(w) != 0 ? 1 : 0;
            if (stored.value(keys.at(w)).toString() != values.at(w)) {
                ++lost;
                lostSaid += exits.at(w) == 0 ? 1 : 0;
                qWarning("round %d: lost %s = %s (store has %s, exit %d%s)", round, qPrintable(keys.at(w)),
                         qPrintable(values.at(w)), qPrintable(stored.value(keys.at(w)).toString()), exits.at(w),
                         w % 2 == 0 ? ", in a PID namespace" : "");
            }
        }
    }
    qInfo("%d savers (half in new PID namespaces) of 3 saves each and 2 readers, %d rounds: %d of %d last "
          "changes lost, %d of them reported saved; %d savers failed; the other version's section lost %d times",
          int(keys.size()), rounds, lost, int(keys.size()) * rounds, lostSaid, failed, sectionsLost);
    QCOMPARE(lost, 0);
    QCOMPARE(failed, 0);
    QCOMPARE(sectionsLost, 0);
}

RV_TEST_MAIN(tst_storefiles)
#include "tst_storefiles.moc"
