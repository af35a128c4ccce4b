#include "KsSettingsManager.h"

#include "KsDictionaryFiles_p.h"
#include "KsGroupRegistry_p.h"
#include "KsMemoryStore_p.h"
#include "KsSettingsSnapshot.h"
#include "KsSpellCheckers_p.h"
#include "KsStoreFile_p.h"
#include "KsStoreLocation_p.h"
#include "KsStoreNames_p.h"
#include "KsStoreSession_p.h"
#include "KsSystemDefaults_p.h"

#include <KsDocument.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QPointer>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

KsSettingsManager* KsSettingsManager::m_instance = nullptr;
KsSettingsManager::SpellCheckLoading KsSettingsManager::m_spellCheckLoading =
    KsSettingsManager::EagerLoading;

// What the groups wrote for the last save, group by group: a setter's save
// has only the group it was handed write anew (a group writes what it holds,
// nothing else), the others' values are taken as they were. Everything that
// may change other groups takes them through groups(), which forgets them all.
struct KsSaveValues
{
    // The in-memory QSettings the groups write into, a child of the manager.
    QSettings* scratch = nullptr;
    // By the group's place in the registry's write order.
    std::array<std::optional<QHash<QString, QVariant>>, KsGroupRegistry::kWriteOrder.size()> written;

    void forget()
    {
        for (auto& w : written)
            w.reset();
    }
    void forget(const KsGroupEntry& group)
    {
        for (std::size_t i = 0; i < written.size(); ++i) {
            if (KsGroupRegistry::kWriteOrder[i] == &group)
                written[i].reset();
        }
    }
};

namespace {
// Whether two groups hold different values, compared exactly.
bool groupDiffers(const KsSettings& a, const KsSettings& b)
{
    const QVariantMap x = KsSettingsSnapshot::take(a);
    const QVariantMap y = KsSettingsSnapshot::take(b);
    if (x.keys() != y.keys())
        return true;
    for (auto it = x.cbegin(); it != x.cend(); ++it) {
        if (!KsStoreSession::isSameValue(it.value(), y.value(it.key())))
            return true;
    }
    return false;
}

// Hands the store at \a root to the five groups, in the order they read;
// false when nothing of it could be read (the groups keep their values).
bool readGroups(KsStoreSession& session, const QString& root, const KsGroupSet& groups,
                KsStoreSession::Damage damage = KsStoreSession::MendDamage)
{
    bool read = false;
    session.read(
        root,
        [&groups, &read](QSettings& s) {
            read = true;
            for (const KsGroupEntry* e : KsGroupRegistry::kReadOrder)
                e->in(groups)->read(s);
        },
        damage);
    return read;
}

// Gives each locked key of \a group the administrator's value, or the one of
// \a builtIn where the system file gives none; with \a stored (the keys the
// user's store holds, sorted), also each key the store lacks the
// administrator's default. QSettings' fallback gives the groups those already,
// except from a system file that was left out for a damaged line.
void keepLockedIn(const KsSystemDefaults& system, KsSettings& group, const KsSettings& builtIn,
                  const QStringList* stored)
{
    QVariantMap values = KsSettingsSnapshot::take(group);
    if (values.isEmpty())
        return;
    const QString prefix = values.firstKey().section(QLatin1Char('/'), 0, 0) + QLatin1Char('/');
    const QVariantMap defaults = KsSettingsSnapshot::take(builtIn);
    QStringList keys = values.keys();
    for (auto it = system.values().cbegin(); it != system.values().cend(); ++it) {
        if (it.key().startsWith(prefix) && !values.contains(it.key()))
            keys.append(it.key());
    }
    bool changed = false;
    for (const QString& key : qAsConst(keys)) {
        const bool locked = system.isLocked(key);
        if (!locked
            && (!stored || !system.provides(key)
                || std::binary_search(stored->cbegin(), stored->cend(), key)))
            continue;
        if (system.provides(key))
            values.insert(key, system.value(key));
        else if (defaults.contains(key))
            values.insert(key, defaults.value(key));
        else
            continue;
        changed = true;
    }
    if (changed)
        KsSettingsSnapshot::apply(group, values);
}

// A group as it reads an empty store: the built-in defaults a user without
// a store gets.
std::unique_ptr<KsSettings> builtIn(const KsGroupEntry& entry)
{
    std::unique_ptr<KsSettings> group = entry.create();
    KsSettingsSnapshot::apply(*group, QVariantMap());
    return group;
}

void keepLockedKeys(const KsSystemDefaults& system, const KsGroupSet& groups,
                    const QStringList* stored = nullptr)
{
    if (!system.hasLocks() && (!stored || system.values().isEmpty()))
        return;
    for (const KsGroupEntry* e : KsGroupRegistry::kSignalOrder)
        keepLockedIn(system, *e->in(groups), *builtIn(*e), stored);
}

// The folders a watch on the administrator's files needs: each file's folder,
// or its parent while the organisation's folder is missing (it tells when one
// appears); none is ever made.
QStringList systemWatchFolders(const KsSystemDefaults& system)
{
    QStringList folders;
    for (const QString& file : system.files()) {
        QString folder = QFileInfo(file).absolutePath();
        if (!QFileInfo(folder).isDir())
            folder = QFileInfo(folder).absolutePath();
        if (QFileInfo(folder).isDir() && !folders.contains(folder))
            folders.append(folder);
    }
    return folders;
}

// Lets \a followed, read from a store another writer saved, keep the values
// of \a current that differ from \a settled (what the store held before):
// changes not yet written, which the next save writes.
void keepUnsaved(KsSettings& followed, const KsSettings& current, const KsSettings& settled)
{
    const QVariantMap mine = KsSettingsSnapshot::take(current);
    const QVariantMap before = KsSettingsSnapshot::take(settled);
    QVariantMap merged;
    for (auto it = mine.cbegin(); it != mine.cend(); ++it) {
        const auto was = before.constFind(it.key());
        if (was == before.cend() || !KsStoreSession::isSameValue(*was, it.value())) {
            if (merged.isEmpty())
                merged = KsSettingsSnapshot::take(followed);
            merged.insert(it.key(), it.value());
        }
    }
    // The whole group is read again, so that values kept in several keys
    // (lists, custom units) read as a whole.
    if (!merged.isEmpty())
        KsSettingsSnapshot::apply(followed, merged);
}

// Copies of the five groups of \a from.
KsGroupValues copyOf(const KsConstGroupSet& from)
{
    return {*from.general, *from.i18n, *from.page, *from.zev, *from.ui};
}

// Copies each group of \a from over that of \a to.
void assignAll(const KsGroupSet& to, const KsConstGroupSet& from)
{
    for (const KsGroupEntry* e : KsGroupRegistry::kByName)
        e->assign(to, from);
}

// While the system refuses a watch, how often the store's stamp is looked at.
constexpr int kPollMs = 500;
// From a notice to the look at the store: the events of one save (its lock,
// its new file, the rename) come within this, and a look that finds the
// store as last seen costs one stat.
constexpr int kFollowMs = 1;
// After a read of a changed store, how long notices wait: a burst of saves is
// read at most once in this time, its last save always (the look at its end).
constexpr int kBurstGapMs = 20;

const QString kOrganisation = QStringLiteral("Corvanta");

QString application()
{
    return QString::fromLatin1(KsGeneralSettingsData::s_program_name);
}
} // namespace

KsSettingsManager& KsSettingsManager::createInstance()
{
    if (!m_instance)
        m_instance = new KsSettingsManager;
    return *m_instance;
}

KsSettingsManager& KsSettingsManager::i()
{
    return createInstance();
}

void KsSettingsManager::destroyInstance()
{
    delete m_instance;
    m_instance = nullptr;
}

void KsSettingsManager::setSpellCheckLoading(SpellCheckLoading mode)
{
    m_spellCheckLoading = mode;
}

KsSettingsManager::SpellCheckLoading KsSettingsManager::getSpellCheckLoading()
{
    return m_spellCheckLoading;
}

void KsSettingsManager::setSpellCheckFolders(const QStringList& folders)
{
    QList<KsDictionaryFiles::Folder> list;
    for (const QString& folder : folders)
        list.append({folder, true});
    KsDictionaryFiles::setFolders(list);
}

QStringList KsSettingsManager::getSpellCheckFiles(CvLanguage::Type type)
{
    if (!CvLanguage::isKnownType(type))
        return QStringList();
    const KsDictionaryFiles::Pair pair = KsDictionaryFiles::find(type);
    return {QDir::toNativeSeparators(pair.aff), QDir::toNativeSeparators(pair.dic)};
}

KsSettingsManager::KsSettingsManager()
    : m_store(std::make_unique<KsStoreSession>(kOrganisation, application()))
{
    read();
    KsSpellCheckers::Loading loading = KsSpellCheckers::Eager;
    if (m_spellCheckLoading == BackgroundLoading)
        loading = KsSpellCheckers::Background;
    else if (m_spellCheckLoading == OnDemandLoading)
        loading = KsSpellCheckers::OnDemand;
    // Called through the event loop of the manager's thread, once; a manager
    // destroyed before then takes the pending event with it.
    const auto loaded = [this] {
        if (m_spellCheckLoadedSent)
            return;
        m_spellCheckLoadedSent = true;
        Q_EMIT sigSpellCheckLoaded();
    };
    m_spellCheckers = std::make_unique<KsSpellCheckers>(
        loading, int(m_i18nSettings.getSpellLanguage().getType()), loaded);
    m_spellCheckers->start();
}

KsSettingsManager::~KsSettingsManager()
{
    // A worker stops after the dictionary in progress, while the store is saved.
    m_spellCheckers->requestStop();
    write();
    m_spellCheckers.reset();
}

KsGroupSet KsSettingsManager::groups()
{
    // Whoever may change the groups, but for one setter's own group, takes
    // them through here: what they wrote for the last save is written anew.
    if (m_saveValues)
        m_saveValues->forget();
    m_groupsAsRead = false;
    return {&m_generalSettings, &m_i18nSettings, &m_pageSettings, &m_zevSettings, &m_uiSettings};
}

KsConstGroupSet KsSettingsManager::groups() const
{
    return {&m_generalSettings, &m_i18nSettings, &m_pageSettings, &m_zevSettings, &m_uiSettings};
}

namespace {
QHash<QString, QVariant> valuesIn(QSettings& scratch)
{
    QHash<QString, QVariant> values;
    for (const QString& key : scratch.allKeys())
        values.insert(key, scratch.value(key));
    return values;
}

// What group \a e of \a groups writes, as a save takes it.
QHash<QString, QVariant> writtenBy(const KsGroupEntry& e, const KsConstGroupSet& groups, QSettings& scratch)
{
    scratch.clear();
    e.inConst(groups)->write(scratch);
    return valuesIn(scratch);
}

// Whether the values \a next and \a current of a group differ, compared
// exactly (as groupDiffers() compares groups).
bool valuesDiffer(const QHash<QString, QVariant>& next, const QHash<QString, QVariant>& current)
{
    if (next.size() != current.size())
        return true;
    for (auto it = next.cbegin(); it != next.cend(); ++it) {
        const auto now = current.constFind(it.key());
        if (now == current.cend() || !KsStoreSession::isSameValue(it.value(), *now))
            return true;
    }
    return false;
}

// The groups' values in one, as a save takes them (a key two groups write
// has the later one's value).
QHash<QString, QVariant> merged(const KsSaveValues& written)
{
    QHash<QString, QVariant> values;
    for (const auto& group : written.written) {
        for (auto it = group->cbegin(); it != group->cend(); ++it)
            values.insert(it.key(), it.value());
    }
    return values;
}

std::size_t writeIndex(const KsGroupEntry& e)
{
    std::size_t i = 0;
    while (KsGroupRegistry::kWriteOrder[i] != &e)
        ++i;
    return i;
}

// Every group writes, in the registry's write order, into memory; the store
// session saves what differs from what the store holds. A key two groups
// write has the later one's value.
QHash<QString, QVariant> valuesOf(const KsConstGroupSet& groups, KsSaveValues& save)
{
    QHash<QString, QVariant> values;
    for (std::size_t i = 0; i < save.written.size(); ++i) {
        auto& written = save.written[i];
        if (!written) {
            save.scratch->clear();
            KsGroupRegistry::kWriteOrder[i]->inConst(groups)->write(*save.scratch);
            written = valuesIn(*save.scratch);
        }
        for (auto it = written->cbegin(); it != written->cend(); ++it)
            values.insert(it.key(), it.value());
    }
    return values;
}

QHash<QString, QVariant> valuesOf(const KsConstGroupSet& groups)
{
    const KsMemoryStore memory;
    for (const KsGroupEntry* e : KsGroupRegistry::kWriteOrder)
        e->inConst(groups)->write(memory.settings());
    return valuesIn(memory.settings());
}
} // namespace

QHash<QString, QVariant> KsSettingsManager::groupValues() const
{
    return valuesOf(groups());
}

void KsSettingsManager::read()
{
    readGroups(*m_store, getStoreRoot(), groups());
    const QStringList stored = m_store->storedKeys();
    keepLockedKeys(m_store->systemDefaults(), groups(), &stored);
    // The groups as they were read, written out only when a save needs them.
    auto asRead = std::make_shared<KsGroupValues>(copyOf(groups()));
    m_store->setBaseline([asRead] { return valuesOf(asRead->set()); });
    m_groupsAsRead = true;
    settle();
    setStatic();
}

KsSaveValues& KsSettingsManager::saveValues() const
{
    // A file of its own, which no other QSettings of the process shares
    // (QSettings objects on one file share its keys).
    if (!m_saveValues) {
        m_saveValues = std::make_unique<KsSaveValues>();
        m_saveValues->scratch =
            new QSettings(QFileInfo(KsStoreLocation::memoryFile()).path()
                              + QStringLiteral("/rivurevo-save-values-%1.ini").arg(quintptr(this), 0, 16),
                          QSettings::IniFormat, const_cast<KsSettingsManager*>(this));
    }
    return *m_saveValues;
}

void KsSettingsManager::write() const
{
    m_store->save(getStoreRoot(), valuesOf(groups(), saveValues()));
    if (m_store->lastWriteStatus() == QSettings::NoError)
        settle();
    setStatic();
}

void KsSettingsManager::settle() const
{
    // Assigned where there are groups already: a new group reads its
    // defaults anew (the simulation's configuration files among them).
    if (m_settled)
        assignAll(m_settled->set(), groups());
    else
        m_settled = std::make_unique<KsGroupValues>(copyOf(groups()));
}

QList<int> KsSettingsManager::getStoredVersions() const
{
    return m_store->storedVersions();
}

bool KsSettingsManager::migrateFrom(int major)
{
    if (major == KsDocument::getCurrentVersion().getMajor() || !getStoredVersions().contains(major))
        return false;
    // From the defaults, as the groups start when the manager is created.
    KsGroupValues other;
    // After a failed read of its own the manager does not know what the store
    // holds: the save writes what differs from the defaults, a part of the groups.
    if (m_store->lastReadStatus() == QSettings::AccessError)
        return false;
    KsStoreSession session(kOrganisation, application());
    if (!readGroups(session, KsStoreNames::settingsRoot(major), other.set())
        || session.lastReadStatus() == QSettings::AccessError)
        return false;
    // Nothing is carried over unless it lands: the groups stay as they were.
    const Changes changed = changesTo(other.set());
    const KsGroupValues before = copyOf(groups());
    assignAll(groups(), other.set());
    write();
    if (m_store->lastWriteStatus() != QSettings::NoError) {
        assignAll(groups(), before.set());
        setStatic();
        return false;
    }
    emitChanged(changed);
    return true;
}

void KsSettingsManager::replaceGroups(const KsConstGroupSet& next)
{
    // What the new groups write is worked out once: for the signals, and
    // for the save, unless a lock changes the groups in between.
    KsSaveValues nextWritten;
    KsSaveValues nowWritten;
    const Changes changed = changesTo(next, &nextWritten, &nowWritten);
    // Where nothing changed the groups since the read, what they write now is
    // the save's baseline, which need not be worked out again.
    if (m_groupsAsRead && m_store->hasPendingBaseline())
        m_store->setBaseline(merged(nowWritten));
    assignAll(groups(), next);
    keepLocked();
    if (!m_store->systemDefaults().hasLocks())
        saveValues().written = std::move(nextWritten.written);
    write();
    emitChanged(changed);
}

KsSettingsManager::Changes KsSettingsManager::changesTo(const KsConstGroupSet& next, KsSaveValues* nextWritten,
                                                       KsSaveValues* nowWritten) const
{
    Changes changed;
    if (!nextWritten || !nowWritten) {
        for (const KsGroupEntry* e : KsGroupRegistry::kSignalOrder) {
            if (groupDiffers(*e->inConst(next), *e->inConst(groups())))
                changed.push_back(e);
        }
        return changed;
    }
    // As the save takes them: the current groups' from the last save where
    // they are kept.
    const KsMemoryStore memory;
    for (std::size_t i = 0; i < KsGroupRegistry::kWriteOrder.size(); ++i) {
        const KsGroupEntry* e = KsGroupRegistry::kWriteOrder[i];
        nextWritten->written[i] = writtenBy(*e, next, memory.settings());
    }
    for (const KsGroupEntry* e : KsGroupRegistry::kSignalOrder) {
        const std::size_t i = writeIndex(*e);
        if (m_saveValues && m_saveValues->written[i])
            nowWritten->written[i] = m_saveValues->written[i];
        else
            nowWritten->written[i] = writtenBy(*e, groups(), memory.settings());
        if (valuesDiffer(*nextWritten->written[i], *nowWritten->written[i]))
            changed.push_back(e);
    }
    return changed;
}

void KsSettingsManager::emitChanged(const Changes& changed)
{
    // A slot may call destroyInstance(): the signals still due die with the
    // manager. One that calls a setter has it write and signal at once; the
    // signals still due follow, and their slots find the newest values.
    const QPointer<KsSettingsManager> alive(this);
    for (const KsGroupEntry* e : changed) {
        if (!alive)
            return;
        Q_EMIT(this->*e->changed)();
    }
}

void KsSettingsManager::setStoreWatched(bool on)
{
    if (on == isStoreWatched())
        return;
    if (!on) {
        delete m_watcher;
        m_watcher = nullptr;
        delete m_followTimer;
        m_followTimer = nullptr;
        delete m_pollTimer;
        m_pollTimer = nullptr;
        return;
    }
    m_watcher = new QFileSystemWatcher(this);
    m_followTimer = new QTimer(this);
    m_followTimer->setSingleShot(true);
    // A coarse timer may fire a little early, and the gap is a promise.
    m_followTimer->setTimerType(Qt::PreciseTimer);
    m_followTimer->setInterval(kFollowMs);
    m_noticedInGap = false;
    connect(m_followTimer, &QTimer::timeout, this, &KsSettingsManager::followStore);
    m_pollTimer = new QTimer(this);
    m_pollTimer->setInterval(kPollMs);
    connect(m_pollTimer, &QTimer::timeout, this, &KsSettingsManager::pollStore);
    // Saves replace the file: its folder tells of every new one.
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &KsSettingsManager::storeTouched);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &KsSettingsManager::storeTouched);
    m_polledStamp = KsStoreFile::stamp(m_store->fileName());
    watchStoreFile();
}

bool KsSettingsManager::isStoreWatched() const
{
    return m_watcher != nullptr;
}

bool KsSettingsManager::isStorePolled() const
{
    return m_pollTimer && m_pollTimer->isActive();
}

void KsSettingsManager::storeTouched()
{
    // Once polling, the watches are not asked for again: each refusal costs a
    // warning of Qt's.
    if (!isStorePolled())
        watchStoreFile();
    if (!m_followTimer->isActive())
        m_followTimer->start();
    else if (m_followTimer->interval() == kBurstGapMs)
        m_noticedInGap = true;
}

void KsSettingsManager::pollStore()
{
    // Taken before the read that follows, so that a save during the read
    // shows at the next look.
    QString stamp = KsStoreFile::stamp(m_store->fileName());
    for (const QString& system : m_store->systemDefaults().files())
        stamp += QLatin1Char('|') + KsStoreFile::stamp(system);
    if (stamp == m_polledStamp)
        return;
    m_polledStamp = stamp;
    storeTouched();
}

void KsSettingsManager::watchStoreFile()
{
    const QString file = m_store->fileName();
    // A deleted folder is the user's to make again (or the next save's): its
    // parent tells when it is back.
    QString folder = QFileInfo(file).absolutePath();
    while (!QFileInfo(folder).isDir() && !QDir(folder).isRoot())
        folder = QFileInfo(folder).absolutePath();
    QStringList above = m_watcher->directories();
    above.removeAll(folder);
    for (const QString& systemFolder : systemWatchFolders(m_store->systemDefaults()))
        above.removeAll(systemFolder);
    if (!above.isEmpty())
        m_watcher->removePaths(above);
    // addPath() says false where the system has no watch left to give.
    bool watched = m_watcher->directories().contains(folder) || m_watcher->addPath(folder);
    if (QFileInfo(file).isFile() && !m_watcher->files().contains(file))
        watched = m_watcher->addPath(file) && watched;
    // The watches that were had still tell of saves sooner than the poll.
    if (!watched)
        m_pollTimer->start();
    // The administrator's files; their watches are a help, never needed for
    // the store's own.
    for (const QString& systemFolder : systemWatchFolders(m_store->systemDefaults())) {
        if (!m_watcher->directories().contains(systemFolder))
            m_watcher->addPath(systemFolder);
    }
    for (const QString& system : m_store->systemDefaults().files()) {
        if (QFileInfo(system).isFile() && !m_watcher->files().contains(system))
            m_watcher->addPath(system);
    }
}

void KsSettingsManager::followStore()
{
    // The end of the wait after a read: the notices that came meanwhile are
    // followed now, the next ones at once again.
    if (m_followTimer->interval() == kBurstGapMs) {
        m_followTimer->setInterval(kFollowMs);
        if (!m_noticedInGap)
            return;
        m_noticedInGap = false;
    }
    // The manager's own saves, and events of other files in the folder.
    if (m_store->isAsLastSeen() && m_store->systemDefaults().isAsRead())
        return;
    // Started before the read: a slot may turn the watch off or end the
    // manager.
    m_followTimer->setInterval(kBurstGapMs);
    m_followTimer->start();
    // Read over copies of the groups, as the groups read (a key the store
    // lacks keeps the value it has); new groups would stamp the version anew.
    // A damaged store is left as it is: it may be a hand edit under way, and
    // a mend written here would be one more change for every other watcher.
    // This manager's next save mends it.
    KsStoreSession fresh(kOrganisation, application());
    KsGroupValues next = copyOf(groups());
    readGroups(fresh, getStoreRoot(), next.set(), KsStoreSession::LeaveDamage);
    if (fresh.lastReadStatus() != QSettings::NoError)
        return; // damaged or unreadable: nothing changes, the watch goes on
    const QStringList storedKeys = fresh.storedKeys();
    keepLockedKeys(fresh.systemDefaults(), next.set(), &storedKeys);
    auto stored = std::make_unique<KsGroupValues>(copyOf(next.set()));
    for (const KsGroupEntry* e : KsGroupRegistry::kSignalOrder)
        keepUnsaved(*e->in(next.set()), *e->inConst(groups()), *e->inConst(m_settled->set()));
    // An unsaved change of a key locked since is the administrator's again.
    keepLockedKeys(fresh.systemDefaults(), next.set());

    const Changes changed = changesTo(next.set());
    for (const KsGroupEntry* e : changed)
        e->assign(groups(), next.set());
    m_store->adopt(fresh);
    m_store->setBaseline(groupValues());
    m_settled = std::move(stored);
    if (std::find(changed.cbegin(), changed.cend(), &KsGroupRegistry::kI18n) != changed.cend())
        setStatic();
    emitChanged(changed);
}

void KsSettingsManager::setStatic() const
{
    KsDocument::setUnit(m_i18nSettings.getUnit());
    KsDocument::setDoubleFormat(m_i18nSettings.getDoubleFormat());
    KsDocument::setDateFormat(m_i18nSettings.getDateFormat());
    KsDocument::setTimeFormat(m_i18nSettings.getTimeFormat());
    KsDocument::setSpellLanguage(CvLanguage(m_i18nSettings.getSpellLanguage().getType()));
    KsDocument::setSpellCheckOn(m_i18nSettings.isSpellCheckOn());
}

void KsSettingsManager::setGeneralSettings(const KsGeneralSettings& settings)
{
    m_generalSettings = settings;
    forgetWritten(KsGroupRegistry::kGeneral);
    keepLocked();
    write();
    Q_EMIT sigGeneralSettingsChanged();
}

void KsSettingsManager::setI18nSettings(const KsI18nSettings& settings)
{
    m_i18nSettings = settings;
    forgetWritten(KsGroupRegistry::kI18n);
    keepLocked();
    write();
    Q_EMIT sigI18nSettingsChanged();
}

void KsSettingsManager::setPageSettings(const KsPageSettings& settings)
{
    m_pageSettings = settings;
    forgetWritten(KsGroupRegistry::kPage);
    keepLocked();
    write();
    Q_EMIT sigPageSettingsChanged();
}

void KsSettingsManager::setZevSettings(const KsZevSettings& settings)
{
    m_zevSettings = settings;
    forgetWritten(KsGroupRegistry::kZev);
    keepLocked();
    write();
    Q_EMIT sigZevSettingsChanged();
}

void KsSettingsManager::setUiSettings(const KsUiSettings& settings)
{
    m_uiSettings = settings;
    forgetWritten(KsGroupRegistry::kUi);
    keepLocked();
    write();
    Q_EMIT sigUiSettingsChanged();
}

void KsSettingsManager::setLastFileDir(QString dir)
{
    m_uiSettings.setLastFileDir(dir);
    forgetWritten(KsGroupRegistry::kUi);
    keepLocked();
}

#ifndef RIVUREVO_CORE_ONLY
void KsSettingsManager::setDefaultFont(QFont font)
{
    m_uiSettings.setDefaultFont(font);
    forgetWritten(KsGroupRegistry::kUi);
    keepLocked();
    // A font the administrator locked stays: the document gets the one kept.
    KsDocument::setDefaultFont(m_uiSettings.defaultFont());
}
#endif

void KsSettingsManager::setupSpellCheck()
{
    m_spellCheckers->setupAll();
}

Hunspell* KsSettingsManager::getSpellCheckers(CvLanguage::Type type) const
{
    return m_spellCheckers->get(int(type));
}

bool KsSettingsManager::isSpellCheckLoaded() const
{
    return m_spellCheckers->isLoaded();
}

QString KsSettingsManager::getProgramName() const
{
    return application();
}

QSettings::Status KsSettingsManager::getLastReadStatus() const
{
    return m_store->lastReadStatus();
}

QSettings::Status KsSettingsManager::getLastWriteStatus() const
{
    return m_store->lastWriteStatus();
}

QString KsSettingsManager::getLastReadError() const
{
    return m_store->lastReadError();
}

QString KsSettingsManager::getLastWriteError() const
{
    return m_store->lastWriteError();
}

// For tools that work on the whole store.

void KsSettingsManager::setSettings(const KsGeneralSettings& general, const KsI18nSettings& i18n,
                                    const KsPageSettings& page, const KsZevSettings& zev,
                                    const KsUiSettings& ui)
{
    replaceGroups({&general, &i18n, &page, &zev, &ui});
}

QStringList KsSettingsManager::getStoredKeys() const
{
    return m_store->storedKeys();
}

bool KsSettingsManager::isLocked(const QString& key) const
{
    return m_store->systemDefaults().isLocked(key);
}

QStringList KsSettingsManager::getLockedKeys() const
{
    const KsSystemDefaults& system = m_store->systemDefaults();
    QStringList keys;
    if (!system.hasLocks())
        return keys;
    const QHash<QString, QVariant> values = groupValues();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (system.isLocked(it.key()))
            keys.append(it.key());
    }
    keys.sort();
    return keys;
}

QVariantMap KsSettingsManager::getSystemDefaults() const
{
    QVariantMap values;
    const QHash<QString, QVariant>& system = m_store->systemDefaults().values();
    for (auto it = system.cbegin(); it != system.cend(); ++it)
        values.insert(it.key(), it.value());
    return values;
}

void KsSettingsManager::keepLocked()
{
    // Without locks nothing changes, and the groups' writes are kept.
    if (m_store->systemDefaults().hasLocks())
        keepLockedKeys(m_store->systemDefaults(), groups());
}

void KsSettingsManager::forgetWritten(const KsGroupEntry& group)
{
    if (m_saveValues)
        m_saveValues->forget(group);
    m_groupsAsRead = false;
}

QString KsSettingsManager::getStoreFileName()
{
    return KsStoreLocation(kOrganisation, application()).fileName();
}

QString KsSettingsManager::getStoreRoot()
{
    return KsStoreNames::settingsRoot(KsDocument::getCurrentVersion().getMajor());
}
