#include "KsSaveRecord_p.h"

#include "KsStoreFile_p.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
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

QByteArray KsSaveRecord::recordText(const QByteArray& text, const QString& section)
{
    // The version of the QtCore this process runs on: another one may write
    // the same values otherwise. The section's name goes in as hex, so that
    // no name can end its line.
    return QByteArrayLiteral("rivurevo saved 2\nqt ") + qVersion() + "\nsection "
           + section.toUtf8().toHex() + "\nsha256 "
           + QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex() + '\n';
}

bool KsSaveRecord::holds(const QString& file, const QByteArray& text, const QString& section)
{
    if (text.size() > kMaxRecordedText)
        return false;
    const QString name = recordFile(file);
    if (name.isEmpty())
        return false;
    const int fd = openRecord(name, O_RDONLY);
    if (fd < 0)
        return false;
    // Read one byte beyond the record it must be: a longer file is no match.
    const QByteArray expected = recordText(text, section);
    QByteArray found(expected.size() + 1, Qt::Uninitialized);
    int size = 0;
    while (size < found.size()) {
        const ssize_t n = ::read(fd, found.data() + size, size_t(found.size() - size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        size += int(n);
    }
    ::close(fd);
    found.truncate(size);
    return found == expected;
}

void KsSaveRecord::keep(const QString& file, const QByteArray& text, const QString& section)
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
    // Written over the last record (of the same length, for one Qt and one
    // section) and then cut to its length: emptying the file first would
    // free its block and take a new one on every save, which on a file
    // system that discards freed blocks costs more than the rest of the
    // record. A record left half written by a crash matches no text.
    const QByteArray record = recordText(text, section);
    const bool written = KsStoreFile::writeAll(fd, record) && ::ftruncate(fd, off_t(record.size())) == 0;
    ::close(fd);
    if (!written)
        ::unlink(QFile::encodeName(name).constData());
}
