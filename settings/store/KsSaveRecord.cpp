#include "KsSaveRecord_p.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Longer than any record: a longer file is no record of ours.
constexpr int kMaxRecordSize = 256;

// The user's runtime folder, where it is a folder of this user's alone.
QByteArray runtimeFolder()
{
    const QByteArray folder = qgetenv("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !folder.startsWith('/'))
        return QByteArray();
    struct stat st;
    if (::lstat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()
        || (st.st_mode & 077) != 0)
        return QByteArray();
    return folder;
}

// Opened without following a link or waiting on a pipe, and only where it
// is a plain file of this user's.
int openRecord(const QString& name, int flags)
{
    const int fd = ::open(QFile::encodeName(name).constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        return -1;
    }
    return fd;
}
} // namespace

QString KsSaveRecord::recordFile(const QString& file)
{
    const QByteArray folder = runtimeFolder();
    if (folder.isEmpty())
        return QString();
    // One record per store, named by its absolute path.
    const QByteArray path = QFile::encodeName(QFileInfo(file).absoluteFilePath());
    return QFile::decodeName(folder) + QStringLiteral("/rivurevo-saved-")
           + QString::fromLatin1(QCryptographicHash::hash(path, QCryptographicHash::Sha256).toHex().left(32));
}

QByteArray KsSaveRecord::recordText(const QByteArray& text)
{
    // The version of the QtCore this process runs on: another one may write
    // the same values otherwise.
    return QByteArrayLiteral("rivurevo saved 1\nqt ") + qVersion() + "\nsha256 "
           + QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex() + '\n';
}

bool KsSaveRecord::holds(const QString& file, const QByteArray& text)
{
    if (text.size() > kMaxRecordedText)
        return false;
    const QString name = recordFile(file);
    if (name.isEmpty())
        return false;
    const int fd = openRecord(name, O_RDONLY);
    if (fd < 0)
        return false;
    char buffer[kMaxRecordSize + 1];
    qsizetype size = 0;
    while (size < qsizetype(sizeof buffer)) {
        const ssize_t n = ::read(fd, buffer + size, sizeof buffer - size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        size += n;
    }
    ::close(fd);
    if (size > kMaxRecordSize)
        return false;
    return QByteArray::fromRawData(buffer, int(size)) == recordText(text);
}

void KsSaveRecord::keep(const QString& file, const QByteArray& text)
{
    const QString name = recordFile(file);
    if (name.isEmpty())
        return;
    if (text.size() > kMaxRecordedText) {
        ::unlink(QFile::encodeName(name).constData());
        return;
    }
    const int fd = openRecord(name, O_WRONLY | O_CREAT);
    if (fd < 0)
        return;
    // Written over the last record (of the same length, for one Qt) and
    // then cut to its length: emptying the file first would free its block
    // and take a new one on every save, which on a file system that discards
    // freed blocks costs more than the rest of the record. A record left
    // half written by a crash matches no text.
    const QByteArray record = recordText(text);
    bool written = true;
    qsizetype done = 0;
    while (written && done < record.size()) {
        const ssize_t n = ::pwrite(fd, record.constData() + done, size_t(record.size() - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        written = n > 0;
        done += n > 0 ? n : 0;
    }
    written = written && ::ftruncate(fd, off_t(record.size())) == 0;
    ::close(fd);
    if (!written)
        ::unlink(QFile::encodeName(name).constData());
}
