#ifndef KSSTORELOCK_P_H
#define KSSTORELOCK_P_H

#include <QByteArray>
#include <QString>

/*! The lock QSettings writes the store under ("<store>.lock"), taken by the
    library for the whole of a read-compare-write, so that no other writer,
    the library's or a plain QSettings, saves in between (internal). It is
    taken as QLockFile takes its locks, and holds what QLockFile writes
    (lockText()), but is not flushed to the disk: nothing of it matters
    after a crash.

    Whether the holder of a lock still runs is asked of the kernel, not of a
    process number: QLockFile holds a flock() on its lock file for as long as
    it holds the lock, which the kernel drops when the holder dies, whatever
    PID namespace (a sandbox, a container) or machine (a shared home on NFS) it
    runs in. A lock nobody holds so is left by a writer that is gone and is
    cleared; one somebody holds is waited for, never broken.

    Waits are bounded: a lock held too long, or a "lock" that is a folder or a
    dangling link, which no QLockFile can ever take, makes acquire() fail
    instead of waiting for ever. */
class KsStoreLock
{
public:
    explicit KsStoreLock(const QString& storeFile);
    ~KsStoreLock();
    KsStoreLock(const KsStoreLock&) = delete;
    KsStoreLock& operator=(const KsStoreLock&) = delete;

    /*! Takes the lock, waiting at most \a timeoutMs (0: one attempt). */
    bool acquire(int timeoutMs);
    bool isLocked() const { return m_locked; }
    /*! Why the last acquire() failed: the lock file and what is wrong with
        it, or who holds it. */
    QString error() const { return m_error; }
    void release();

    /*! What a lock of this process holds: what QLockFile writes into its own
        (the process number, the program's file name, the host, the
        machine's and the boot's ids, a line each), so that every QLockFile
        (a plain QSettings writer's) judges it as one of its own. */
    static QByteArray lockText();

private:
    bool take();

    QString m_name;
    int m_fd = -1; // the lock file, flocked, while it is held
    bool m_locked = false;
    QString m_error;
};

#endif
