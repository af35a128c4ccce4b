#ifndef EXPORTFILE_H
#define EXPORTFILE_H

#include <QByteArray>
#include <QString>

/*! The files export writes and import reads: read bounded and only from a
    regular file or a pipe, written whole or not at all. */
class ExportFile
{
public:
    ExportFile() = delete;

    /*! The program whose settings an export holds (its "application"). */
    static QString application();

    /*! The most an import reads, so that an endless input cannot exhaust memory. */
    static constexpr qint64 kMaxImportBytes = 64 * 1024 * 1024;

    /*! Reads at most kMaxImportBytes of \a name (- for standard input), a
        regular file or a pipe; false with the reason in \a error otherwise. */
    static bool read(const QString& name, QByteArray* data, QString* error);
    /*! Writes \a data as the whole of \a path: a regular or a new file is
        replaced only once the new one is complete, anything else (a pipe, a
        device) written in place; false with the reason in \a error. */
    static bool write(const QString& path, const QByteArray& data, QString* error);
};

#endif
