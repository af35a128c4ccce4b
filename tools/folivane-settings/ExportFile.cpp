#include "ExportFile.h"

#include <KsGeneralSettings.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Whether an export replaces \a path through a temporary file: a regular file
// or a new one (at the end of any symbolic links). Anything else (a pipe, a
// device, a folder, /dev/stdout and other links through /proc) is written in
// place: a rename over it would put a plain file where it was.
bool replacedWhole(const QString& path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth) {
        if (info.absoluteFilePath().startsWith(QLatin1String("/proc/")))
            return false;
        info.setFile(info.symLinkTarget());
    }
    if (info.absoluteFilePath().startsWith(QLatin1String("/proc/")))
        return false;
    struct stat st;
    if (::lstat(QFile::encodeName(info.absoluteFilePath()).constData(), &st) != 0)
        return errno == ENOENT;
    return S_ISREG(st.st_mode);
}

// Writes \a data into the existing \a path as it is, checking every write and
// the close.
bool writeInPlace(const QString& path, const QByteArray& data, QString* error)
{
    const auto failed = [error] {
        *error = QString::fromLocal8Bit(strerror(errno));
        return false;
    };
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return failed();
    for (qint64 done = 0; done < data.size();) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            failed();
            ::close(fd);
            return false;
        }
        done += n;
    }
    return ::close(fd) == 0 || failed();
}
} // namespace

QString ExportFile::application()
{
    return QString::fromLatin1(KsGeneralSettingsData::s_program_name);
}

bool ExportFile::read(const QString& name, QByteArray* data, QString* error)
{
    QFile file;
    const bool fromStdin = name == QLatin1String("-");
    struct stat st;
    const int rc = fromStdin ? ::fstat(STDIN_FILENO, &st)
                             : ::stat(QFile::encodeName(name).constData(), &st);
    if (rc != 0) {
        *error = QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode)) {
        *error = QStringLiteral("not a regular file or a pipe");
        return false;
    }
    const bool opened = fromStdin ? file.open(stdin, QIODevice::ReadOnly)
                                  : (file.setFileName(name), file.open(QIODevice::ReadOnly));
    if (!opened) {
        *error = file.errorString();
        return false;
    }
    *data = file.read(kMaxImportBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return false;
    }
    if (data->size() > kMaxImportBytes) {
        *error = QStringLiteral("larger than %1 MiB").arg(kMaxImportBytes >> 20);
        return false;
    }
    return true;
}

bool ExportFile::write(const QString& path, const QByteArray& data, QString* error)
{
    if (!replacedWhole(path))
        return writeInPlace(path, data, error);
    // Unbuffered, every write reports its own failure: Qt 5's QSaveFile loses
    // that of the final flush and commits a file cut short. What landed is
    // checked as well.
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
                         && file.write(data) == data.size() && file.commit();
    if (!written || QFileInfo(path).size() != data.size()) {
        *error = written ? QStringLiteral("it was cut short") : file.errorString();
        return false;
    }
    return true;
}
