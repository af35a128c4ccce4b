#include "KsStoreLock_p.h"

#include "KsStoreFile_p.h"
#include "KsStoreNames_p.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {
// QLockFile creates its lock file, then flocks it, then writes its process
// number into it: an empty lock nobody holds may be a writer between the
// first two steps, but not for this long.
constexpr qint64 kStaleLockMs = 500;
// A lock naming another machine that nobody holds: on a file system whose
// flock() does not reach the other machine it may still be held there, so it
// is given the time QSettings itself gives any lock (as is any lock where
// there is no flock()).
constexpr qint64 kOtherHostLockMs = 30000;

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

qint64 ageMs(const struct stat& st)
{
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    const qint64 age = (qint64(now.tv_sec) - qint64(st.st_mtim.tv_sec)) * 1000
                       + (qint64(now.tv_nsec) - qint64(st.st_mtim.tv_nsec)) / 1000000;
    return qAbs(age);
}

// The process number and machine a QLockFile wrote into its lock ("pid\napp\nhost\n...").
struct LockText {
    qint64 pid = 0;
    QByteArray host;
};

LockText parse(const QByteArray& text)
{
    LockText lock;
    const QList<QByteArray> lines = text.split('\n');
    bool ok = false;
    const qint64 pid = lines.size() >= 3 ? lines.at(0).trimmed().toLongLong(&ok) : 0;
    if (ok && pid > 0) {
        lock.pid = pid;
        lock.host = lines.at(2).trimmed();
    }
    return lock;
}

bool isThisHost(const QByteArray& host)
{
    return host.isEmpty() || host == QSysInfo::machineHostName().toLocal8Bit();
}

// Removes the lock file \a name when nobody holds it any more. The kernel
// tells: a live QLockFile holds a flock() on it, which no other open file can
// take. A kill can leave such a lock empty or cut short, or whole, naming a
// process that is gone (a plain QSettings waits 30 s for those), and
// "<lock>.rmlock" too.
void clearIfAbandoned(const QString& name)
{
    const QByteArray path = QFile::encodeName(name);
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st;
    bool abandoned = false;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        char buffer[4096];
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, 0);
        const LockText lock = parse(n > 0 ? QByteArray(buffer, int(n)) : QByteArray());
        const qint64 age = ageMs(st);
        // A writer flocks its new lock before it writes into it: an empty one
        // may be a writer's between the two, whose flock() a probe would take.
        if (n > 0 || age >= kStaleLockMs) {
            int rc;
            do {
                rc = ::flock(fd, LOCK_EX | LOCK_NB);
            } while (rc != 0 && errno == EINTR);
            // Where the file system takes no flock(), nobody can be told gone
            // from here (a process number may be another namespace's): the
            // lock is given the time QSettings itself gives any lock.
            if (rc != 0 && errno != EWOULDBLOCK && errno != EAGAIN)
                abandoned = age >= kOtherHostLockMs;
            else if (rc == 0)
                abandoned = lock.pid <= 0 || isThisHost(lock.host) || age >= kOtherHostLockMs;
        }
        // QLockFile closes its lock before it removes it: a writer between
        // the two removes it at once.
        if (abandoned)
            QThread::msleep(20);
    }
    // Only the very file judged: a writer may have taken the lock anew since
    // it was opened. Another waiter that judged it holds its flock() until the
    // name is gone.
    struct stat now;
    if (abandoned && ::lstat(path.constData(), &now) == 0 && now.st_dev == st.st_dev
        && now.st_ino == st.st_ino)
        ::unlink(path.constData());
    ::close(fd);
}

} // namespace

QByteArray KsStoreLock::lockText()
{
    // What cannot change while the process runs is asked once: the program's
    // file name (as QLockFile asks the kernel for it), the machine and the boot.
    static const QByteArray program = [] {
        char exe[PATH_MAX];
        const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
        if (n <= 0)
            return QByteArray();
        QByteArray path(exe, int(n));
        if (path.endsWith(" (deleted)"))
            path.chop(10);
        return QFileInfo(QFile::decodeName(path)).fileName().toUtf8();
    }();
    static const QByteArray machine = QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n';
    return QByteArray::number(qint64(::getpid())) + '\n' + program + '\n' + QSysInfo::machineHostName().toUtf8()
           + '\n' + machine;
}

KsStoreLock::KsStoreLock(const QString& storeFile)
    : m_name(storeFile + KsStoreNames::lockSuffix())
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
    QElapsedTimer waited;
    waited.start();
    // QLockFile::tryLock(timeout) sleeps 100 ms, then ever longer, between
    // attempts; the library's writers hold the lock for a few milliseconds, so
    // it tries again soon, at a random moment so that waiters do not collide.
    int pause = 1;
    for (;;) {
        if (isImpossibleLock(m_name)) {
            m_error = impossibleLock(m_name);
            return false;
        }
        // Never by age, never by a process number: a lock held longer than
        // any stale time, or by a writer in another PID namespace, which
        // QLockFile cannot find, is a live writer's. clearIfAbandoned() judges.
        clearIfAbandoned(m_name + QStringLiteral(".rmlock"));
        clearIfAbandoned(m_name);
        if (take()) {
            m_locked = true;
            return true;
        }
        // Only a lock someone holds is worth waiting for: one that cannot be
        // written (a full disk, a read-only folder) will not become writable.
        if (errno != EEXIST) {
            m_error = KsStoreFile::failure(QStringLiteral("creating the lock"), m_name);
            return false;
        }
        if (waited.elapsed() >= timeoutMs) {
            qint64 pid = 0;
            QString host;
            QString holder;
            m_error = KsStoreFile::failure(
                QStringLiteral("waiting for the lock"), m_name,
                QLockFile(m_name).getLockInfo(&pid, &host, &holder)
                    ? QStringLiteral("held by process %1 (%2) on %3 for more than %4 ms")
                          .arg(pid)
                          .arg(holder.isEmpty() ? QStringLiteral("?") : holder, host.isEmpty() ? QStringLiteral("?") : host)
                          .arg(timeoutMs)
                    : QStringLiteral("held by another writer for more than %1 ms").arg(timeoutMs));
            return false;
        }
        QThread::usleep(quint64(QRandomGenerator::global()->bounded(pause * 500, pause * 1000 + 1)));
        pause = qMin(pause * 2, 20);
    }
}

bool KsStoreLock::take()
{
    // As QLockFile takes a lock: made if it is not there, flocked before
    // anything is in it (so that one with text in it is held for as long as
    // its writer lives), then given the writer's name; a lock that could not
    // be written whole (a full disk) is taken away again. Where the file
    // system takes no flock(), the lock stands by its name alone, as
    // QLockFile's does.
    // Not synced, unlike QLockFile's: what is in it only matters while it is
    // held, and one a crash leaves behind is judged as every abandoned lock
    // is (its flush to the disk was a third of a one-key save).
    const QByteArray path = QFile::encodeName(m_name);
    const int fd = KsStoreFile::openFd(path, O_RDWR | O_CREAT | O_EXCL, 0666);
    if (fd < 0)
        return false;
    (void)::flock(fd, LOCK_EX | LOCK_NB);
    errno = 0;
    if (!KsStoreFile::writeAll(fd, lockText())) {
        const int error = errno ? errno : ENOSPC;
        ::unlink(path.constData());
        ::close(fd);
        errno = error;
        return false;
    }
    m_fd = fd;
    return true;
}

void KsStoreLock::release()
{
    // Removed while still flocked: nobody judges it abandoned in between.
    if (m_fd >= 0) {
        ::unlink(QFile::encodeName(m_name).constData());
        ::close(m_fd);
    }
    m_fd = -1;
    m_locked = false;
}
