#ifndef KSSTORELOCK_P_H
#define KSSTORELOCK_P_H

#include <QLockFile>
#include <QString>

#include <memory>

/*! The lock QSettings writes the store under ("<store>.lock"), taken by the
    library for the whole of a read-compare-write, so that no other writer,
    the library's or a plain QSettings, saves in between (internal).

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

private:
    void holdNatively();

    QString m_name;
    int m_native = -1;
    std::unique_ptr<QLockFile> m_lock;
    bool m_locked = false;
    QString m_error;
};

#endif
