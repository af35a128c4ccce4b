#include "KsStoreFile_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {
QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

thread_local QString t_lastFailure;

// Records why \a step failed on \a path (errno's text unless \a reason is
// given) and returns false; errno is left as the failure set it.
bool failed(const char* step, const QString& path, const QString& reason = QString())
{
    const int error = errno;
    t_lastFailure = KsStoreFile::failure(QLatin1String(step), path, reason);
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

bool writeAll(int fd, const char* data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false; // a full disk reports ENOSPC on the write after a short one
        done += n;
    }
    return true;
}

bool syncFd(int fd)
{
    int rc;
    do {
        rc = ::fsync(fd);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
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
        // The file may grow or shrink while it is read: read to its end.
        for (;;) {
            if (done == data.size()) {
                if (data.size() >= limit) {
                    char probe;
                    const ssize_t n = ::read(fd, &probe, 1);
                    if (n == 0)
                        break;
                    result = n < 0 ? Unreadable : TooLarge;
                    failed("reading", path, n < 0 ? QString() : tooLarge());
                    break;
                }
                data.resize(int(qMin<qint64>(limit, qMax<qint64>(4096, qint64(data.size()) * 2))));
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
    return QStringLiteral("%1|%2|%3|%4.%5|%6.%7")
        .arg(qint64(st.st_size))
        .arg(quint64(st.st_dev))
        .arg(quint64(st.st_ino))
        .arg(qint64(st.st_mtim.tv_sec))
        .arg(qint64(st.st_mtim.tv_nsec))
        .arg(qint64(st.st_ctim.tv_sec))
        .arg(qint64(st.st_ctim.tv_nsec));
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
    const int fd = openRetrying(name.constData(), O_WRONLY | O_CREAT | O_EXCL, permissions);
    if (fd < 0)
        return failed("creating", path);
    struct stat st;
    bool ok = (writeAll(fd, data.constData(), data.size()) || failed("writing", path))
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

bool KsStoreFile::sync(const QString& path)
{
    const int fd = openRetrying(encoded(path).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return failed("opening", path);
    const bool ok = syncFd(fd) || failed("syncing", path);
    return (::close(fd) == 0 || failed("closing", path)) && ok;
}

bool KsStoreFile::replace(const QString& from, const QString& to)
{
    // The new file's data is on the disk before it takes the name: after a
    // crash the store is the old file or the new one, never part of either.
    return ::rename(encoded(from).constData(), encoded(to).constData()) == 0
           || failed("replacing", to);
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
    return t_lastFailure;
}

void KsStoreFile::clearFailure()
{
    t_lastFailure.clear();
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
