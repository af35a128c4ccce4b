#include "KsStoreLock_p.h"

#include "KsStoreFile_p.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <signal.h>
#include <sys/stat.h>

namespace {
// An empty lock file is what a writer killed between creating and filling it
// leaves; a live writer fills its lock at once, so one empty this long is stale.
constexpr int kStaleLockMs = 500;

// Whether \a name exists but can never be a lock: a folder, a device, a pipe or
// a link to nothing.
bool isImpossibleLock(const QString& name)
{
    const QByteArray path = QFile::encodeName(name);
    struct stat st;
    if (::lstat(path.constData(), &st) != 0)
        return false;
    if (S_ISLNK(st.st_mode)) {
        struct stat target;
        return ::stat(path.constData(), &target) != 0 || !S_ISREG(target.st_mode);
    }
    return !S_ISREG(st.st_mode);
}

QString impossibleLock(const QString& name)
{
    return KsStoreFile::failure(QStringLiteral("taking the lock"), name,
                                QStringLiteral("it is %1, not a lock file").arg(KsStoreFile::kindOf(name)));
}
} // namespace

KsStoreLock::KsStoreLock(const QString& storeFile)
    : m_name(storeFile + QStringLiteral(".lock"))
{
}

KsStoreLock::~KsStoreLock()
{
    release();
}

bool KsStoreLock::acquire(int timeoutMs)
{
    if (m_locked)
        return true;
    m_error.clear();
    if (isImpossibleLock(m_name)) {
        m_error = impossibleLock(m_name);
        return false;
    }
    clearStale(m_name.chopped(5));
    m_lock = std::make_unique<QLockFile>(m_name);
    QElapsedTimer waited;
    waited.start();
    // QLockFile::tryLock(timeout) sleeps 100 ms, then ever longer, between
    // attempts; the library's writers hold the lock for a few milliseconds, so
    // it tries again soon, at a random moment so that waiters do not collide.
    int pause = 1;
    for (;;) {
        // A lock is stale by age only when nobody running owns it: QLockFile
        // would break a live writer's lock held longer than its stale time.
        m_lock->setStaleLockTime(ownerRuns(m_name) ? 0 : kStaleLockMs);
        errno = 0; // QLockFile keeps the reason of a failed create in errno only
        if (m_lock->tryLock(0)) {
            m_locked = true;
            return true;
        }
        // Only a lock someone holds is worth waiting for: one that cannot be
        // written (a full disk, a read-only folder) will not become writable.
        if (m_lock->error() != QLockFile::LockFailedError) {
            m_error = KsStoreFile::failure(QStringLiteral("creating the lock"), m_name);
            return false;
        }
        if (isImpossibleLock(m_name)) {
            m_error = impossibleLock(m_name);
            return false;
        }
        if (waited.elapsed() >= timeoutMs) {
            qint64 pid = 0;
            QString host;
            QString holder;
            m_error = KsStoreFile::failure(
                QStringLiteral("waiting for the lock"), m_name,
                m_lock->getLockInfo(&pid, &host, &holder)
                    ? QStringLiteral("held by process %1 (%2) on %3 for more than %4 ms")
                          .arg(pid)
                          .arg(holder.isEmpty() ? QStringLiteral("?") : holder, host.isEmpty() ? QStringLiteral("?") : host)
                          .arg(timeoutMs)
                    : QStringLiteral("held by another writer for more than %1 ms").arg(timeoutMs));
            return false;
        }
        clearStale(m_name.chopped(5));
        QThread::usleep(quint64(QRandomGenerator::global()->bounded(pause * 500, pause * 1000 + 1)));
        pause = qMin(pause * 2, 20);
    }
}

void KsStoreLock::release()
{
    if (m_locked)
        m_lock->unlock();
    m_locked = false;
    m_lock.reset();
}

bool KsStoreLock::ownerRuns(const QString& lockFile)
{
    // A lock that names nobody (empty, or cut short by a kill), a process that
    // has ended, or a killed writer its parent has not reaped yet (a zombie,
    // which QLockFile takes for alive) has no owner that runs.
    QFile file(lockFile);
    if (!QFileInfo(lockFile).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = file.read(4096).split('\n');
    bool ok = false;
    const qint64 pid = lines.size() >= 3 ? lines.at(0).trimmed().toLongLong(&ok) : 0;
    if (!ok || pid <= 0)
        return false;
    const QByteArray host = lines.at(2).trimmed();
    if (!host.isEmpty() && host != QSysInfo::machineHostName().toLocal8Bit())
        return true; // another machine's writer: nothing to tell from here
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        if (QFileInfo::exists(QStringLiteral("/proc/self")))
            return false;
        return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
    }
    // "pid (name) S ...": the state follows the last ')'.
    const QByteArray text = stat.read(4096);
    const int close = text.lastIndexOf(')');
    const char state = close >= 0 && close + 2 < text.size() ? text.at(close + 2) : '?';
    return state != 'Z' && state != 'X';
}

void KsStoreLock::clearStale(const QString& storeFile)
{
    // QSettings' own lock waits 30 s for a lock it cannot tell is stale: one a
    // kill left empty or cut short, or one naming a killed writer its parent
    // has not reaped yet (and "<lock>.rmlock", which a kill can leave behind
    // too). Such a lock is cleared once it is kStaleLockMs old.
    const QString lockName = storeFile + QStringLiteral(".lock");
    for (const QString& name : {lockName + QStringLiteral(".rmlock"), lockName}) {
        if (!QFileInfo(name).isFile() || ownerRuns(name))
            continue;
        QLockFile probe(name);
        probe.setStaleLockTime(kStaleLockMs);
        if (probe.tryLock(0))
            probe.unlock();
    }
}
