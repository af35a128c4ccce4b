#ifndef KSSTORELOCK_P_H
#define KSSTORELOCK_P_H

#include <QLockFile>
#include <QString>

#include <memory>

/*! The lock QSettings writes the store under ("<store>.lock"), taken by the
    library for the whole of a read-compare-write, so that no other writer,
    the library's or a plain QSettings, saves in between (internal).

    Waits are bounded: a lock held too long, or a "lock" that is a folder or a
    dangling link, which no QLockFile can ever take, makes acquire() fail
    instead of waiting for ever. A lock left by a writer that is gone is cleared
    (see clearStale()); a lock whose owner still runs on this machine never is. */
class KsStoreLock
{
public:
    explicit KsStoreLock(const QString& storeFile);
    ~KsStoreLock();
    KsStoreLock(const KsStoreLock&) = delete;
    KsStoreLock& operator=(const KsStoreLock&) = delete;

    /*! Takes the lock, waiting at most \a timeoutMs. */
    bool acquire(int timeoutMs);
    bool isLocked() const { return m_locked; }
    /*! Why the last acquire() failed: the lock file and what is wrong with
        it, or who holds it. */
    QString error() const { return m_error; }
    void release();

    /*! Removes a lock file left by a writer that is gone, so that the next
        save does not wait the 30 s QSettings gives a lock to go stale. */
    static void clearStale(const QString& storeFile);
    /*! Whether the lock file \a lockFile names a process that still runs on
        this machine (or on another, which cannot be told from here). */
    static bool ownerRuns(const QString& lockFile);

private:
    QString m_name;
    std::unique_ptr<QLockFile> m_lock;
    bool m_locked = false;
    QString m_error;
};

#endif
