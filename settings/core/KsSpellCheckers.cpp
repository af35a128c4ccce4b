#include "KsSpellCheckers_p.h"

#include "KsDictionaryFiles_p.h"

#ifndef RIVUREVO_NO_HUNSPELL
#include <hunspell/hunspell.hxx>
#endif

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QObject>

#include <algorithm>
#include <atomic>

namespace {
#ifdef RIVUREVO_NO_HUNSPELL
// Built without Hunspell (the command-line tool's front, which hands every
// command that needs a dictionary to the full tool): no checker is ever
// opened, so there is none to free.
Hunspell* newChecker(const QByteArray&, const QByteArray&)
{
    return nullptr;
}
void freeChecker(Hunspell*) {}
#else
Hunspell* newChecker(const QByteArray& aff, const QByteArray& dic)
{
    return new Hunspell(aff.constData(), dic.constData(), nullptr);
}
void freeChecker(Hunspell* checker)
{
    delete checker;
}
#endif

// Checkers of destroyed managers. Freeing eight costs a third to half of
// loading them, so a destroyed manager does not wait for it:
// - after Background loading a thread of its own frees them at once;
// - after Eager and OnDemand loading (where the library starts no thread)
//   they are kept and freed on the thread that builds the next checker,
//   before it builds it.
// Either way all of it is done before any checker is built again. At the
// process's end (this static's destructor) what is not freed yet stays as it
// is, reachable from s_leftAtExit: every store was saved and synced before
// its checkers came here, and the system takes the memory back at once.
class Freeing
{
public:
    ~Freeing()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        joinLocked();
        std::vector<Hunspell*> left = std::move(m_kept);
        left.insert(left.end(), m_handed.begin() + std::ptrdiff_t(m_freed), m_handed.end());
        if (!left.empty())
            s_leftAtExit = new std::vector<Hunspell*>(std::move(left));
    }
    // Frees everything handed or kept, on the calling thread where needed.
    void wait()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        joinLocked();
        for (Hunspell* checker : m_kept)
            freeChecker(checker);
        m_kept.clear();
    }
    void keep(const std::vector<Hunspell*>& checkers)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_kept.insert(m_kept.end(), checkers.begin(), checkers.end());
    }
    void hand(std::vector<Hunspell*> checkers)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        joinLocked();
        m_handed = std::move(checkers);
        m_freed = 0;
        m_thread = std::thread([this] {
            // m_handed and m_freed are not touched by others until the join.
            for (; m_freed < m_handed.size() && !m_stop; ++m_freed)
                freeChecker(m_handed[m_freed]);
        });
    }

private:
    void joinLocked()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    // Volatile: a store the program never reads again could otherwise be
    // dropped, and the checkers would look lost to a leak checker.
    static std::vector<Hunspell*>* volatile s_leftAtExit;
    std::mutex m_mutex;
    std::thread m_thread;
    std::vector<Hunspell*> m_handed;
    size_t m_freed = 0;
    std::atomic<bool> m_stop{false};
    std::vector<Hunspell*> m_kept;
};

std::vector<Hunspell*>* volatile Freeing::s_leftAtExit = nullptr;

std::atomic<int> g_workerCount{0};

// Lives on the thread that created the checkers and calls back there.
class LoadedNotifier : public QObject
{
public:
    explicit LoadedNotifier(std::function<void()> loaded)
        : m_loaded(std::move(loaded))
    {
    }
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        if (m_loaded)
            m_loaded();
        return true;
    }

private:
    const std::function<void()> m_loaded;
};

Freeing& freeing()
{
    static Freeing instance;
    return instance;
}
} // namespace

KsSpellCheckers::KsSpellCheckers(Loading loading, int first, std::function<void()> loaded)
    : m_loading(loading)
    , m_first(first >= 0 && first < CvLanguage::TypeCount ? first : 0)
    , m_folders(KsDictionaryFiles::folders())
    , m_notifier(new LoadedNotifier(std::move(loaded)))
    , m_loadedEvent(new QEvent(QEvent::User))
{
}

KsSpellCheckers::~KsSpellCheckers()
{
    stopWorkers();
    // Takes an event posted but not yet delivered with it.
    delete m_notifier;
    delete m_loadedEvent;
    std::vector<Hunspell*> all;
    for (const Slot& slot : m_slots) {
        if (slot.checker)
            all.push_back(slot.checker);
    }
    all.insert(all.end(), m_replaced.begin(), m_replaced.end());
    if (m_loading == Background)
        freeing().hand(std::move(all));
    else
        freeing().keep(all);
}

void KsSpellCheckers::setWorkerCount(int count)
{
    g_workerCount = count;
}

int KsSpellCheckers::workerCount()
{
    if (g_workerCount > 0)
        return g_workerCount;
#ifdef RIVUREVO_HUNSPELL_PARALLEL
    // Hunspell 1.7.2 and newer share nothing between checkers.
    const int cores = int(std::thread::hardware_concurrency());
    return std::max(1, std::min(cores, int(CvLanguage::TypeCount)));
#else
    return 1;
#endif
}

void KsSpellCheckers::waitForFreeing()
{
    freeing().wait();
}

void KsSpellCheckers::start()
{
    switch (m_loading) {
    case Eager:
        setupAll();
        break;
    case Background: {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_running = workerCount();
        for (int i = 0; i < m_running; ++i)
            m_workers.emplace_back([this] { work(); });
        break;
    }
    case OnDemand:
        break;
    }
}

void KsSpellCheckers::work()
{
    waitForFreeing();
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        const int type = m_stop ? -1 : nextForWorker();
        if (type < 0)
            break;
        Slot& slot = m_slots[type];
        slot.busy = true;
        Hunspell* const previous = slot.checker;
        const QString previousStamp = slot.stamp;
        lock.unlock();
        QString stamp;
        Hunspell* const checker = open(type, previous, previousStamp, &stamp);
        lock.lock();
        slot.busy = false;
        const bool last = settle(type, checker, stamp);
        m_changed.notify_all();
        if (last) {
            lock.unlock();
            notifyLoaded();
            lock.lock();
        }
    }
    --m_running;
    m_changed.notify_all();
}

int KsSpellCheckers::nextForWorker() const
{
    const auto open = [this](int t) { return !m_slots[t].settled && !m_slots[t].busy; };
    if (m_wanted >= 0 && open(m_wanted))
        return m_wanted;
    if (open(m_first))
        return m_first;
    for (int t = 0; t < CvLanguage::TypeCount; ++t) {
        if (open(t))
            return t;
    }
    return -1;
}

void KsSpellCheckers::requestStop()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
}

void KsSpellCheckers::stopWorkers()
{
    requestStop();
    for (std::thread& worker : m_workers)
        worker.join();
    m_workers.clear();
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = false;
}

void KsSpellCheckers::setupAll()
{
    stopWorkers();
    waitForFreeing();
    bool last = false;
    for (int t = 0; t < CvLanguage::TypeCount; ++t) {
        Hunspell* previous = nullptr;
        QString previousStamp;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            previous = m_slots[t].checker;
            previousStamp = m_slots[t].stamp;
        }
        QString stamp;
        Hunspell* const checker = open(t, previous, previousStamp, &stamp);
        const std::lock_guard<std::mutex> lock(m_mutex);
        last = settle(t, checker, stamp) || last;
    }
    if (last)
        notifyLoaded();
}

Hunspell* KsSpellCheckers::get(int type)
{
    if (type < 0 || type >= CvLanguage::TypeCount)
        return nullptr;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_slots[type].settled)
            return m_slots[type].checker;
        if (m_running > 0) {
            lock.unlock();
            // Nothing to wait for when the files are not there.
            if (!KsDictionaryFiles::find(type, m_folders).found())
                return nullptr;
            lock.lock();
            m_wanted = type;
            m_changed.notify_all();
            m_changed.wait(lock, [&] { return m_slots[type].settled || m_running == 0; });
            if (m_slots[type].settled)
                return m_slots[type].checker;
        }
    }
    // No worker (OnDemand, or one that was stopped): open it here.
    waitForFreeing();
    QString stamp;
    Hunspell* const checker = open(type, nullptr, QString(), &stamp);
    bool last = false;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        last = settle(type, checker, stamp);
    }
    if (last)
        notifyLoaded();
    return checker;
}

bool KsSpellCheckers::isLoaded() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_settled == CvLanguage::TypeCount;
}

Hunspell* KsSpellCheckers::open(int type, Hunspell* previous, const QString& previousStamp,
                                QString* stamp) const
{
    const KsDictionaryFiles::Pair pair = KsDictionaryFiles::find(type, m_folders);
    stamp->clear();
    if (!pair.found())
        return nullptr;
    *stamp = KsDictionaryFiles::stamp(pair);
    if (previous && *stamp == previousStamp)
        return previous;
    if (!KsDictionaryFiles::isLoadable(pair)) {
        stamp->clear();
        return nullptr;
    }
    const QByteArray aff = QDir::toNativeSeparators(pair.aff).toUtf8();
    const QByteArray dic = QDir::toNativeSeparators(pair.dic).toUtf8();
    return newChecker(aff, dic);
}

bool KsSpellCheckers::settle(int type, Hunspell* checker, const QString& stamp)
{
    Slot& slot = m_slots[type];
    if (slot.checker && slot.checker != checker)
        m_replaced.push_back(slot.checker);
    slot.checker = checker;
    slot.stamp = checker ? stamp : QString();
    if (slot.settled)
        return false;
    slot.settled = true;
    return ++m_settled == CvLanguage::TypeCount;
}

void KsSpellCheckers::notifyLoaded()
{
    QEvent* event = nullptr;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        std::swap(event, m_loadedEvent);
    }
    // The event queue owns it from here on.
    if (event)
        QCoreApplication::postEvent(m_notifier, event);
}
