#ifndef KSSPELLCHECKERS_P_H
#define KSSPELLCHECKERS_P_H

#include "KsDictionaryFiles_p.h"

#include <QList>
#include <QString>

#include <CvLanguage.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class Hunspell;
class QEvent;
class QObject;

/*! The manager's spell checkers, one slot per language type, and whatever
    opens them: the calling thread, or worker threads that build the checkers
    in the background.

    Hunspell 1.7.1 keeps one table shared by all checkers, set up and torn
    down by their constructors and destructors without a lock. So at most one
    thread builds or destroys checkers at a time (unless the Hunspell found at
    build time is 1.7.2 or newer, which has no such table): the workers and the
    thread that frees old checkers are joined before anyone else builds one. */
class KsSpellCheckers
{
public:
    enum Loading { Eager, Background, OnDemand };

    /*! \a loaded is called once, on the creating thread through its event
        loop, after every slot has been settled; \a first is the type a worker
        opens first. The lookup folders
        are taken now, on the creating thread (the program's folder comes from
        QCoreApplication, which is not to be asked from a worker). */
    KsSpellCheckers(Loading loading, int first, std::function<void()> loaded);
    /*! Asks a worker to stop after the dictionary it is building, without
        waiting for it; the destructor then joins it. */
    void requestStop();
    /*! Stops a worker after the dictionary it is building and hands every
        checker over to be freed: in Background loading on a thread of its
        own, else before the next checker is built (see waitForFreeing());
        what is left at the process's end is not freed. */
    ~KsSpellCheckers();
    KsSpellCheckers(const KsSpellCheckers&) = delete;
    KsSpellCheckers& operator=(const KsSpellCheckers&) = delete;

    /*! What the manager's creation opens: all checkers now (Eager), a worker
        (Background) or nothing (OnDemand). */
    void start();
    /*! Stops a worker and (re)opens every slot on the calling thread, keeping
        a checker whose files are unchanged. */
    void setupAll();
    /*! The checker of \a type, opened or waited for as the loading asks. */
    Hunspell* get(int type);
    /*! Whether every slot has been settled. */
    bool isLoaded() const;

    /*! Frees the checkers of earlier managers, joining the thread that frees
        them or deleting them on the calling thread. Called before any checker
        is built. */
    static void waitForFreeing();
    /*! Number of worker threads a Background loading starts. */
    static int workerCount();
    /*! For the tests: \a count workers from now on (0: as the build decides).
        More than one is safe on Hunspell 1.7.1 only for dictionaries that are
        not UTF-8, whose checkers never touch the shared table. */
    static void setWorkerCount(int count);

private:
    struct Slot {
        Hunspell* checker = nullptr;
        QString stamp;
        bool settled = false;
        bool busy = false; // a worker builds it
    };

    void work();
    int nextForWorker() const;
    void stopWorkers();
    // Opens the pair of \a type, keeping \a previous when its stamp is \a
    // previousStamp; runs without the lock.
    Hunspell* open(int type, Hunspell* previous, const QString& previousStamp,
                   QString* stamp) const;
    // Stores the checker in its slot, under the lock; true when this settled
    // the last open slot.
    bool settle(int type, Hunspell* checker, const QString& stamp);
    void notifyLoaded();

    const Loading m_loading;
    const int m_first;
    const QList<KsDictionaryFiles::Folder> m_folders;
    // Receives the one event that says all slots are settled. The event is
    // made here, on the creating thread, and only posted from whichever thread
    // settles the last slot, so no memory of it passes between threads.
    QObject* m_notifier = nullptr;
    QEvent* m_loadedEvent = nullptr;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    Slot m_slots[CvLanguage::TypeCount];
    int m_settled = 0;
    int m_wanted = -1;
    bool m_stop = false;
    int m_running = 0;
    std::vector<std::thread> m_workers;
    // Checkers replaced by a repeated setup; callers may still hold them.
    std::vector<Hunspell*> m_replaced;
};

#endif
