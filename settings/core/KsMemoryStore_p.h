#ifndef KSMEMORYSTORE_P_H
#define KSMEMORYSTORE_P_H

#include <memory>

class QSettings;

/*! An empty QSettings that keeps its values in memory, with their types, for
    as long as this object lives (internal to the library).

    QSettings objects on one file name share its keys, whichever thread they
    are on: each store is made under a name no other live store has. (No
    thread_local store is kept: in the tool's module, loaded with dlopen(),
    one made LeakSanitizer's check at exit fail now and then.) */
class KsMemoryStore
{
public:
    KsMemoryStore();
    ~KsMemoryStore();

    QSettings& settings() const { return *m_settings; }

private:
    std::unique_ptr<QSettings> m_settings;
};

#endif
