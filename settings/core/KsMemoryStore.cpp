#include "KsMemoryStore_p.h"

#include "KsStoreLocation_p.h"

#include <QFileInfo>
#include <QSettings>

#include <memory>

namespace {
struct ThreadStore {
    std::unique_ptr<QSettings> settings;
    bool inUse = false;
};

thread_local ThreadStore t_store;

// In the folder of KsStoreLocation::memoryFile(), which cannot exist: a name
// that no other live store has (the address of an object alive as long as
// the store).
QSettings* memorySettings(const void* owner)
{
    return new QSettings(QFileInfo(KsStoreLocation::memoryFile()).path()
                             + QStringLiteral("/rivurevo-memory-%1.ini").arg(quintptr(owner), 0, 16),
                         QSettings::IniFormat);
}
} // namespace

KsMemoryStore::KsMemoryStore()
{
    if (t_store.inUse) {
        m_settings = memorySettings(this);
        return;
    }
    if (!t_store.settings)
        t_store.settings.reset(memorySettings(&t_store));
    t_store.inUse = true;
    m_threadStore = true;
    m_settings = t_store.settings.get();
    m_settings->clear();
}

KsMemoryStore::~KsMemoryStore()
{
    if (!m_threadStore) {
        delete m_settings;
        return;
    }
    // A group left open would put the next user's keys below it.
    while (!m_settings->group().isEmpty())
        m_settings->endGroup();
    t_store.inUse = false;
}
