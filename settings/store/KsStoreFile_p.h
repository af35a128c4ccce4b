#ifndef KSSTOREFILE_P_H
#define KSSTOREFILE_P_H

#include "KsStoreNames_p.h"

#include <QByteArray>
#include <QString>

/*! The file operations of the store, each checked to the last byte (internal
    to the library). Everything here is POSIX: QFile and QSaveFile (Qt 5) do
    not report every failure of a write that ends a file, and would block
    opening a pipe. Nothing here ever blocks on a file that is not a regular one. */
class KsStoreFile
{
public:
    KsStoreFile() = delete;

    /*! The largest store read: a file beyond it is left alone, unread. */
    static constexpr qint64 kMaxSize = KsStoreNames::kMaxStoreSize;

    enum ReadResult {
        Read,       // the whole file is in the text
        Missing,    // no file (a missing folder included)
        NotRegular, // a pipe, folder, device or socket
        TooLarge,   // larger than the limit
        Unreadable  // no permission or an I/O error
    };
    /*! Reads the whole regular file \a path, at most \a limit bytes, without
        blocking on other kinds of file. */
    static ReadResult read(const QString& path, QByteArray* text, qint64 limit = kMaxSize);
    /*! Whether \a path could be read whole into \a text: a missing file reads
        as empty. */
    static bool readWhole(const QString& path, QByteArray* text);

    /*! Size, identity and nanosecond times of \a path; empty when it is missing.
        Another writer's save (a rename) or a change in place changes them. */
    static QString stamp(const QString& path);
    /*! The modification time of \a path in milliseconds, or -1. */
    static qint64 modifiedMs(const QString& path);
    /*! The permission bits of \a path, or -1 when it is missing. */
    static int permissions(const QString& path);
    /*! Whether \a path is missing or a regular file (symbolic links followed). */
    static bool isRegularOrMissing(const QString& path);

    /*! Creates \a path, which must not exist, with \a permissions and writes
        \a data into it, synced to the disk unless \a durable is false. On any
        failure (a short write, a full disk, a failed sync or close) nothing is
        left and false returned. */
    static bool create(const QString& path, const QByteArray& data, int permissions,
                       bool durable = true);
    /*! Puts \a from, whose data must be synced already, in place of the store
        \a to: through a symbolic link to its target (as QSettings writes), with
        the old file's owner (when the saver may give it), exact permissions,
        extended attributes and ACLs, or those of a new store (0600); then syncs
        the folder, so that the new name survives a crash. Other hard links of
        the old file keep the old text. False, with \a to as it was and \a from
        left to the caller, when it could not be put in place. */
    static bool replace(const QString& from, const QString& to);
    /*! The file a write to \a path lands in: \a path with every symbolic link
        followed (the last one may name a file that does not exist yet). */
    static QString target(const QString& path);
    /*! Creates the folder \a path and the missing ones above it, each 0700:
        the store lists the user's recent files and folders. */
    static bool makeFolder(const QString& path);
    /*! Sets the modification time of \a path to now, and at least 1 ms past
        \a pastMs: QSettings trusts a file's size and time to the millisecond
        to tell whether its cache of a file is still good. */
    static void moveTimeForward(const QString& path, qint64 pastMs);
    /*! Removes \a path if it exists. */
    static void remove(const QString& path);

    /*! Why the last operation here that failed on this thread failed: the
        step, the file and errno's text ("writing 'FILE': No space left on
        device"); empty when none failed since clearFailure(). */
    static QString lastFailure();
    static void clearFailure();
    /*! "STEP 'PATH': REASON", the reason errno's text unless given. */
    static QString failure(const QString& step, const QString& path, const QString& reason = QString());
    /*! What \a path is, for a message: "a folder", "a named pipe", "a link to
        nothing"... */
    static QString kindOf(const QString& path);
    /*! open(2), close-on-exec, tried again after an interrupting signal. */
    static int openFd(const QByteArray& path, int flags, int mode = 0);
    /*! Writes \a data whole to \a fd, again after an interrupting signal;
        false on a failed or short write, errno saying why where the system
        told. */
    static bool writeAll(int fd, const QByteArray& data);

    /*! A file's text written without a name beside the file it will be
        named, its writing to the disk started, while the caller checks the
        text: named only by finish(), after a sync; gone without a trace when
        the draft is dropped (or the process dies). Where the file system has
        no such files, or /proc is missing, nothing is begun: holds() is
        false and the caller writes a named file. */
    class Draft
    {
    public:
        Draft() = default;
        ~Draft();
        Draft(const Draft&) = delete;
        Draft& operator=(const Draft&) = delete;

        /*! Drops any earlier draft and writes \a data into a new one in the
            folder of \a path, with \a permissions. A failure to write is
            reported by finish(). */
        void begin(const QString& path, const QByteArray& data, int permissions);
        /*! Whether the draft was begun with \a data (whether it could be
            written or not). */
        bool holds(const QByteArray& data) const;
        /*! Syncs the draft and gives it the name \a path, which must not
            exist; false, with nothing left, on any failure (lastFailure()). */
        bool finish(const QString& path);

    private:
        void drop();

        int m_fd = -1; // the draft, once begun
        QByteArray m_data;
        // Why writing it failed, told at finish() under the name it was to
        // take: the draft has none before.
        bool m_failed = false;
        int m_errno = 0;
    };

    /*! While one lives, a write beyond the file size limit (RLIMIT_FSIZE, as
        \c ulimit \c -f sets it) by this thread fails with EFBIG, as on a full
        disk, instead of killing the process with SIGXFSZ. Only while the
        application leaves SIGXFSZ at its default: the disposition is never
        changed, the signal is blocked in this thread alone and a SIGXFSZ the
        write raised is taken before it is unblocked again. */
    class SizeLimitGuard
    {
    public:
        SizeLimitGuard();
        ~SizeLimitGuard();
        SizeLimitGuard(const SizeLimitGuard&) = delete;
        SizeLimitGuard& operator=(const SizeLimitGuard&) = delete;

    private:
        bool m_blocked = false;
    };
};

#endif
