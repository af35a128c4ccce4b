#include "KsStoreFile_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadStorage>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

namespace {
QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// Per thread, in Qt's own thread data rather than a thread_local: the tool's
// full part is a module loaded at run time, whose thread_local would live in
// dynamic TLS, which GCC 12's LeakSanitizer walks wrongly: its leak check at
// the tool's exit crashed ("Tracer caught signal 11") in sanitizer runs.
QString& lastFailureText()
{
    static QThreadStorage<QString> failure;
    return failure.localData();
}

// Records why \a step failed on \a path (errno's text unless \a reason is
// given) and returns false; errno is left as the failure set it.
bool failed(const char* step, const QString& path, const QString& reason = QString())
{
    const int error = errno;
    lastFailureText() = KsStoreFile::failure(QLatin1String(step), path, reason);
    errno = error;
    return false;
}

int openRetrying(const char* path, int flags, int mode = 0)
{
    int fd;
    do {
        fd = ::open(path, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool syncFd(int fd)
{
    int rc;
    do {
        rc = ::fsync(fd);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

// Attributes a saver may be refused without the store losing anything of the
// user's: the security modules' labels and the administrator's own.
bool isOptionalAttribute(const char* name)
{
    return std::strncmp(name, "security.", 9) == 0 || std::strncmp(name, "trusted.", 8) == 0;
}

// Copies every extended attribute of \a oldPath (POSIX ACLs among them, as
// "system.posix_acl_access") to the open file \a fd.
bool copyAttributes(const char* oldPath, int fd, bool* changed)
{
    ssize_t size = ::listxattr(oldPath, nullptr, 0);
    if (size < 0)
        return errno == ENOTSUP || errno == ENOSYS; // a file system without them
    QByteArray names(int(size), '\0');
    size = size > 0 ? ::listxattr(oldPath, names.data(), size_t(size)) : 0;
    if (size < 0)
        return false;
    for (const char* name = names.constData(); name < names.constData() + size;
         name += std::strlen(name) + 1) {
        ssize_t length = ::getxattr(oldPath, name, nullptr, 0);
        QByteArray value(int(qMax<ssize_t>(length, 0)), '\0');
        if (length > 0)
            length = ::getxattr(oldPath, name, value.data(), size_t(value.size()));
        if (length < 0) {
            if (errno == ENODATA || isOptionalAttribute(name))
                continue;
            return false;
        }
        value.resize(int(length));
        // One the new file has already with this value (a label) is not set again.
        QByteArray present(value.size() + 1, '\0');
        const ssize_t presentLength = ::fgetxattr(fd, name, present.data(), size_t(present.size()));
        if (presentLength == length && std::memcmp(present.constData(), value.constData(), size_t(length)) == 0)
            continue;
        if (::fsetxattr(fd, name, value.constData(), size_t(length), 0) != 0) {
            if (isOptionalAttribute(name))
                continue;
            return false;
        }
        *changed = true;
    }
    return true;
}

// Gives the file \a path what the store \a old had (a new store's
// permissions when \a old is null), and syncs what changed.
bool keepMetadata(const char* path, const char* oldPath, const struct stat* old)
{
    const int fd = openRetrying(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    bool changed = false;
    struct stat now;
    bool ok = ::fstat(fd, &now) == 0 && (!old || copyAttributes(oldPath, fd, &changed));
    if (ok && old && (now.st_uid != old->st_uid || now.st_gid != old->st_gid)) {
        // Only root can give a file away; anyone else's save takes the store
        // over (the group is kept where the saver is in it), as QSaveFile does.
        if (::fchown(fd, old->st_uid, old->st_gid) == 0 || ::fchown(fd, uid_t(-1), old->st_gid) == 0)
            changed = true;
        ok = ::fstat(fd, &now) == 0; // a change of owner drops set-ID bits
    }
    // Exactly, not as the umask left the new file.
    const mode_t mode = old ? (old->st_mode & 07777) : 0600;
    if (ok && (now.st_mode & 07777) != mode) {
        ok = ::fchmod(fd, mode) == 0;
        changed = true;
    }
    ok = ok && (!changed || syncFd(fd));
    return (::close(fd) == 0) && ok;
}

QByteArray folderOf(const QByteArray& path)
{
    const int slash = path.lastIndexOf('/');
    return slash > 0 ? path.left(slash) : QByteArray(slash == 0 ? "/" : ".");
}

void syncFolderOf(const QByteArray& path)
{
    const int fd = openRetrying(folderOf(path).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    syncFd(fd);
    ::close(fd);
}

} // namespace

KsStoreFile::ReadResult KsStoreFile::read(const QString& path, QByteArray* text, qint64 limit)
{
    text->clear();
    // O_NONBLOCK: opening a pipe for reading would wait for a writer.
    const int fd = openRetrying(encoded(path).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? Missing : (failed("opening", path), Unreadable);
    struct stat st;
    ReadResult result = Read;
    const auto tooLarge = [limit] {
        return limit % (1 << 20) == 0 ? QStringLiteral("it is larger than %1 MiB").arg(limit >> 20)
                                      : QStringLiteral("it is larger than %1 bytes").arg(limit);
    };
    if (::fstat(fd, &st) != 0) {
        result = Unreadable;
        failed("reading", path);
    } else if (!S_ISREG(st.st_mode)) {
        result = NotRegular;
        failed("reading", path, QStringLiteral("it is %1, not a file").arg(kindOf(path)));
    } else if (st.st_size > limit) {
        result = TooLarge;
        failed("reading", path, tooLarge());
    } else {
        QByteArray data;
        data.resize(int(st.st_size));
        qint64 done = 0;
        // The file may grow or shrink while it is read: read to its end. At
        // the size it had, one byte more tells whether it grew: the text is
        // never held twice over for the end of a file that did not.
        for (;;) {
            if (done == data.size()) {
                char probe;
                const ssize_t n = ::read(fd, &probe, 1);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n == 0)
                    break;
                if (n < 0 || data.size() >= limit) {
                    result = n < 0 ? Unreadable : TooLarge;
                    failed("reading", path, n < 0 ? QString() : tooLarge());
                    break;
                }
                data.resize(int(qMin<qint64>(limit, qMax<qint64>(4096, qint64(data.size()) * 2))));
                data[int(done++)] = probe;
                continue;
            }
            const ssize_t n = ::read(fd, data.data() + done, size_t(data.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                result = Unreadable;
                failed("reading", path);
                break;
            }
            if (n == 0)
                break;
            done += n;
        }
        if (result == Read) {
            data.resize(int(done));
            *text = data;
        }
    }
    ::close(fd);
    return result;
}

bool KsStoreFile::readWhole(const QString& path, QByteArray* text)
{
    const ReadResult result = read(path, text);
    return result == Read || result == Missing;
}

QString KsStoreFile::stamp(const QString& path)
{
    struct stat st;
    if (::stat(encoded(path).constData(), &st) != 0)
        return QString();
    // Taken several times a save: put together without QString::arg's
    // scans of the pattern.
    const QChar bar(QLatin1Char('|'));
    const QChar dot(QLatin1Char('.'));
    return QString::number(qint64(st.st_size)) + bar + QString::number(quint64(st.st_dev)) + bar
           + QString::number(quint64(st.st_ino)) + bar + QString::number(qint64(st.st_mtim.tv_sec)) + dot
           + QString::number(qint64(st.st_mtim.tv_nsec)) + bar + QString::number(qint64(st.st_ctim.tv_sec)) + dot
           + QString::number(qint64(st.st_ctim.tv_nsec));
}

qint64 KsStoreFile::modifiedMs(const QString& path)
{
    struct stat st;
    if (::stat(encoded(path).constData(), &st) != 0)
        return -1;
    return qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
}

int KsStoreFile::permissions(const QString& path)
{
    struct stat st;
    if (::stat(encoded(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

bool KsStoreFile::isRegularOrMissing(const QString& path)
{
    struct stat st;
    if (::stat(encoded(path).constData(), &st) != 0)
        return errno == ENOENT;
    return S_ISREG(st.st_mode);
}

bool KsStoreFile::create(const QString& path, const QByteArray& data, int permissions, bool durable)
{
    const QByteArray name = encoded(path);
    if (durable) {
        Draft draft;
        draft.begin(path, data, permissions);
        if (draft.holds(data))
            return draft.finish(path);
    }
    const int fd = openRetrying(name.constData(), O_WRONLY | O_CREAT | O_EXCL, permissions);
    if (fd < 0)
        return failed("creating", path);
    struct stat st;
    bool ok = (writeAll(fd, data) || failed("writing", path))
              && (!durable || syncFd(fd) || failed("syncing", path))
              && ((::fstat(fd, &st) == 0 && st.st_size == data.size())
                  || failed("writing", path, QStringLiteral("it was cut short")));
    ok = (::close(fd) == 0 || failed("closing", path)) && ok;
    if (!ok) {
        const int error = errno;
        ::unlink(name.constData());
        errno = error;
    }
    return ok;
}

bool KsStoreFile::replace(const QString& from, const QString& to)
{
    // The new file's data is on the disk before it takes the name: after a
    // crash the store is the old file or the new one, never part of either.
    // A rename makes a new file: what the old one carried beside its text is
    // given to it first.
    const QString destination = target(to);
    const QByteArray source = encoded(from);
    const QByteArray dest = encoded(destination);
    struct stat old;
    const bool existed = ::stat(dest.constData(), &old) == 0;
    if (!existed && errno != ENOENT)
        return failed("looking at", destination);
    const struct stat* kept = existed ? &old : nullptr;
    if (!keepMetadata(source.constData(), dest.constData(), kept))
        return failed("keeping the owner, mode and attributes of", destination);
    if (::rename(source.constData(), dest.constData()) != 0) {
        if (errno != EXDEV)
            return failed("replacing", destination);
        // A link to another file system: the text is written beside the target.
        QByteArray data;
        const QString near =
            destination + QStringLiteral(".save-%1-link").arg(qint64(::getpid()));
        const QByteArray nearName = encoded(near);
        ::unlink(nearName.constData());
        if (read(from, &data) != Read || !create(near, data, 0600)
            || !keepMetadata(nearName.constData(), dest.constData(), kept)
            || ::rename(nearName.constData(), dest.constData()) != 0) {
            const int error = errno;
            ::unlink(nearName.constData());
            errno = error;
            return failed("replacing", destination);
        }
        ::unlink(source.constData());
    }
    // The rename is in the folder, which is synced too. The store holds the
    // new text now whatever this sync says: the save is not reported lost.
    syncFolderOf(dest);
    return true;
}

int KsStoreFile::openFd(const QByteArray& path, int flags, int mode)
{
    return openRetrying(path.constData(), flags, mode);
}

bool KsStoreFile::writeAll(int fd, const QByteArray& data)
{
    qint64 done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false; // a full disk reports ENOSPC on the write after a short one
        done += n;
    }
    return true;
}

KsStoreFile::Draft::~Draft()
{
    drop();
}

void KsStoreFile::Draft::drop()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_data = QByteArray();
    m_failed = false;
    m_errno = 0;
}

void KsStoreFile::Draft::begin(const QString& path, const QByteArray& data, int permissions)
{
    drop();
#ifdef O_TMPFILE
    // Needed to name it: a draft that could never be named is not begun.
    if (::access("/proc/self/fd", F_OK) != 0)
        return;
    m_fd = openRetrying(folderOf(encoded(path)).constData(), O_TMPFILE | O_WRONLY, permissions);
    if (m_fd < 0)
        return; // no such files here
    m_data = data;
    if (!writeAll(m_fd, data)) {
        m_failed = true;
        m_errno = errno;
        return;
    }
    // The data goes to the disk while the caller checks it; the sync at
    // finish() then mostly waits for the journal. Only a head start: the
    // sync is what makes it durable.
    ::sync_file_range(m_fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    Q_UNUSED(path)
    Q_UNUSED(data)
    Q_UNUSED(permissions)
#endif
}

bool KsStoreFile::Draft::holds(const QByteArray& data) const
{
    return m_fd >= 0 && m_data == data;
}

bool KsStoreFile::Draft::finish(const QString& path)
{
    if (m_fd < 0)
        return failed("creating", path, QStringLiteral("nothing was written"));
    if (m_failed) {
        errno = m_errno;
        failed("writing", path);
        const int error = errno;
        drop();
        errno = error;
        return false;
    }
    // The sync, and only then the name: after a crash there is the old
    // store, or the new one whole.
    const QByteArray name = encoded(path);
    struct stat st;
    bool ok = (syncFd(m_fd) || failed("syncing", path))
              && ((::fstat(m_fd, &st) == 0 && st.st_size == m_data.size())
                  || failed("writing", path, QStringLiteral("it was cut short")));
    bool linked = false;
    if (ok) {
        char self[64];
        std::snprintf(self, sizeof self, "/proc/self/fd/%d", m_fd);
        linked = ::linkat(AT_FDCWD, self, AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0;
        ok = linked || failed("creating", path);
    }
    ok = (::close(m_fd) == 0 || failed("closing", path)) && ok;
    m_fd = -1;
    if (linked && !ok) {
        const int error = errno;
        ::unlink(name.constData());
        errno = error;
    }
    drop();
    return ok;
}

QString KsStoreFile::target(const QString& path)
{
    QString name = QFileInfo(path).absoluteFilePath();
    // As the kernel does: at most 40 links in a row.
    for (int hops = 0; hops < 40; ++hops) {
        char link[PATH_MAX];
        const ssize_t n = ::readlink(encoded(name).constData(), link, sizeof link);
        if (n <= 0 || n >= qint64(sizeof link))
            break; // not a link (or nothing there)
        const QString next = QFile::decodeName(QByteArray(link, int(n)));
        name = QDir::cleanPath(QDir::isAbsolutePath(next) ? next
                                                          : QFileInfo(name).absolutePath() + QLatin1Char('/') + next);
    }
    return name;
}

bool KsStoreFile::makeFolder(const QString& path)
{
    const QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    struct stat st;
    if (::stat(encoded(folder).constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return true;
        errno = ENOTDIR;
        return false;
    }
    const QString parent = QFileInfo(folder).path();
    if (parent != folder && !makeFolder(parent))
        return false;
    return ::mkdir(encoded(folder).constData(), 0700) == 0 || errno == EEXIST;
}

void KsStoreFile::moveTimeForward(const QString& path, qint64 pastMs)
{
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    const qint64 nowMs = qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    const qint64 nextMs = nowMs > pastMs ? nowMs : pastMs + 1;
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT; // access time unchanged
    times[1].tv_sec = time_t(nextMs / 1000);
    times[1].tv_nsec = long((nextMs % 1000) * 1000000);
    ::utimensat(AT_FDCWD, encoded(path).constData(), times, 0);
}

void KsStoreFile::remove(const QString& path)
{
    ::unlink(encoded(path).constData());
}

QString KsStoreFile::lastFailure()
{
    return lastFailureText();
}

void KsStoreFile::clearFailure()
{
    lastFailureText().clear();
}

QString KsStoreFile::failure(const QString& step, const QString& path, const QString& reason)
{
    const int error = errno;
    QString why = reason;
    if (why.isEmpty())
        why = error ? QString::fromLocal8Bit(std::strerror(error)) : QStringLiteral("the reason is unknown");
    return QStringLiteral("%1 '%2': %3").arg(step, QDir::toNativeSeparators(path), why);
}

QString KsStoreFile::kindOf(const QString& path)
{
    const QByteArray name = encoded(path);
    struct stat st;
    if (::lstat(name.constData(), &st) != 0)
        return QStringLiteral("missing");
    if (S_ISLNK(st.st_mode) && ::stat(name.constData(), &st) != 0)
        return QStringLiteral("a link to nothing");
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("a named pipe");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("a socket");
    return QStringLiteral("a file");
}

KsStoreFile::SizeLimitGuard::SizeLimitGuard()
{
    // An application that ignores or handles SIGXFSZ has chosen what happens.
    struct sigaction current;
    if (::sigaction(SIGXFSZ, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO)
        || current.sa_handler != SIG_DFL)
        return;
    sigset_t set;
    sigset_t previous;
    sigemptyset(&set);
    sigaddset(&set, SIGXFSZ);
    if (::pthread_sigmask(SIG_BLOCK, &set, &previous) == 0)
        m_blocked = !sigismember(&previous, SIGXFSZ);
}

KsStoreFile::SizeLimitGuard::~SizeLimitGuard()
{
    if (!m_blocked)
        return;
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGXFSZ);
    sigset_t pending;
    bool resend = false;
    if (::sigpending(&pending) == 0 && sigismember(&pending, SIGXFSZ)) {
        // A write past the limit raises it in the writing process itself; one
        // another process sent meanwhile is sent again once unblocked.
        siginfo_t info;
        const struct timespec none = {0, 0};
        if (::sigtimedwait(&set, &info, &none) == SIGXFSZ)
            resend = info.si_code == SI_USER && info.si_pid != ::getpid();
    }
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    if (resend)
        ::kill(::getpid(), SIGXFSZ);
}
