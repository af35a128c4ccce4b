#ifndef KSMEMORYSTORE_P_H
#define KSMEMORYSTORE_P_H

class QSettings;

/*! An empty QSettings that keeps its values in memory, with their types, for
    as long as this object lives (internal to the library).

    QSettings objects on one file name share its keys, whichever thread they
    are on: each thread therefore has a store under a name of its own, kept
    and emptied for every use (making one costs more than the few keys a
    group writes into it). A store claimed while the thread's own is in use
    is one of its own, under a name of its own. */
class KsMemoryStore
{
public:
    KsMemoryStore();
    ~KsMemoryStore();
    KsMemoryStore(const KsMemoryStore&) = delete;
    KsMemoryStore& operator=(const KsMemoryStore&) = delete;

    QSettings& settings() const { return *m_settings; }

private:
    QSettings* m_settings = nullptr;
    bool m_threadStore = false;
};

#endif
