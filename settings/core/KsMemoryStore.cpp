#include "KsMemoryStore_p.h"

#include "KsStoreLocation_p.h"

#include <QFileInfo>
#include <QSettings>

#include <atomic>

namespace {
std::atomic<quint64> g_stores{0};
} // namespace

KsMemoryStore::KsMemoryStore()
    // In the folder of KsStoreLocation::memoryFile(), which cannot exist,
    // under a number no other store of the process has.
    : m_settings(std::make_unique<QSettings>(QFileInfo(KsStoreLocation::memoryFile()).path()
                                                 + QStringLiteral("/rivurevo-memory-%1.ini").arg(++g_stores),
                                             QSettings::IniFormat))
{
}

KsMemoryStore::~KsMemoryStore() = default;
