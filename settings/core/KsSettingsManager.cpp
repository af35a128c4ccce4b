#include "KsSettingsManager.h"

#include "KsDictionaryFiles_p.h"
#include "KsSettingsStore_p.h"
#include "KsSpellCheckers_p.h"
#include "KsStoreEncoding.h"

#include <KsDocument.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

#include <sys/stat.h>


KsSettingsManager* KsSettingsManager::m_instance = nullptr;
KsSettingsManager::SpellCheckLoading KsSettingsManager::m_spellCheckLoading =
    KsSettingsManager::EagerLoading;

namespace {
const QString kOrganisation = QStringLiteral("Corvanta");

QString application()
{
    return QString::fromLatin1(KsGeneralSettingsData::s_program_name);
}

// Opens the store at the settings root of this major version: every read and
// write uses its own QSettings for the length of the operation.
class Store
{
public:
    // \a rawText: the files hold text beyond ASCII, which must be read as
    // UTF-8 (see hasRawText()).
    Store(bool fallbacks, bool rawText)
        : m_settings(kOrganisation, application())
    {
        if (rawText)
            KsStoreEncoding::apply(m_settings);
        m_settings.setFallbacksEnabled(fallbacks);
        m_settings.beginGroup(
            QStringLiteral("/version_%1").arg(KsDocument::getCurrentVersion().getMajor()));
        m_settings.beginGroup(QStringLiteral("/settings"));
    }
    ~Store()
    {
        m_settings.endGroup();
        m_settings.endGroup();
    }
    QSettings& settings() { return m_settings; }

    // The store's file; opening a QSettings only to ask for it is harmless, as
    // QSettings decodes no value before one is read.
    static QString fileName() { return QSettings(kOrganisation, application()).fileName(); }
    // Whether the organisation's and the system's files, which QSettings reads
    // as fallbacks, are safe to read.
    static bool fallbacksAreSafe()
    {
        for (const QString& file : KsSettingsStore::fallbackFiles(kOrganisation, application())) {
            if (!KsSettingsStore(file).isSafeToRead())
                return false;
        }
        return true;
    }

    // Whether the store's file, or one of the fallback files when they are
    // read, holds bytes beyond ASCII. Only then does a Qt 5 QSettings need the
    // UTF-8 encoding: without it, it reads ASCII alike and writes other
    // characters as escapes, which every build reads back, at a fraction of the
    // cost (with an encoding, QSettings calls it for every character written).
    // Qt 6 reads and writes UTF-8 in any case.
    static bool hasRawText(const QString& storeFile, bool withFallbacks)
    {
        QStringList files{storeFile};
        if (withFallbacks)
            files += KsSettingsStore::fallbackFiles(kOrganisation, application());
        for (const QString& name : qAsConst(files)) {
            QFile file(name);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray data = file.readAll();
            if (std::any_of(data.cbegin(), data.cend(), [](char c) { return uchar(c) >= 0x80; }))
                return true;
        }
        return false;
    }

private:
    QSettings m_settings;
};

// Size, times and identity of \a file; another writer's save (a rename)
// changes them. Read with stat(): QFileInfo's times go through local-time
// conversions, and this runs twice on every save.
QString fileStamp(const QString& file)
{
    struct stat st;
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return QString();
    return QStringLiteral("%1|%2|%3.%4|%5.%6")
        .arg(qint64(st.st_size))
        .arg(quint64(st.st_ino))
        .arg(qint64(st.st_mtim.tv_sec))
        .arg(qint64(st.st_mtim.tv_nsec))
        .arg(qint64(st.st_ctim.tv_sec))
        .arg(qint64(st.st_ctim.tv_nsec));
}

// Whether \a value, about to be written, is what the store holds as \a stored.
// The INI store gives numbers and switches back as text and an empty list as
// an invalid value, so the stored value is compared in the written type.
bool sameValue(const QVariant& stored, const QVariant& value)
{
    if (!stored.isValid()) {
        return !value.isValid()
               || ((value.userType() == QMetaType::QStringList
                    || value.userType() == QMetaType::QVariantList)
                   && value.toList().isEmpty());
    }
    if (!value.isValid())
        return false;
    if (stored.userType() == value.userType())
        return stored == value;
    QVariant converted = stored;
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return converted.convert(value.metaType()) && converted == value;
#else
    return converted.convert(value.userType()) && converted == value;
#endif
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

QStringList KsSettingsManager::getSpellCheckFiles(CvLanguage::Type type)
{
    if (!CvLanguage::isKnownType(type))
        return QStringList();
    const KsDictionaryFiles::Pair pair = KsDictionaryFiles::find(type);
    return {QDir::toNativeSeparators(pair.aff), QDir::toNativeSeparators(pair.dic)};
}

KsSettingsManager::KsSettingsManager()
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

void KsSettingsManager::read()
{
    // The store is checked (and mended) before QSettings sees it.
    m_storeFile = Store::fileName();
    const KsSettingsStore file(m_storeFile);
    const KsSettingsStore::State state = file.secure();
    m_remembered.clear();
    m_lastReadStatus = QSettings::NoError;
    if (state != KsSettingsStore::Hostile) {
        if (state == KsSettingsStore::Mended)
            file.markChanged(); // QSettings may hold the damaged text from before
        const bool fallbacks = Store::fallbacksAreSafe();
        m_rawText = Store::hasRawText(m_storeFile, fallbacks);
        Store store(fallbacks, m_rawText);
        QSettings& s = store.settings();
        KsSettings* const order[] = {&m_generalSettings, &m_i18nSettings, &m_zevSettings,
                                     &m_pageSettings, &m_uiSettings};
        for (KsSettings* group : order)
            group->read(s);
        // What the store itself holds, without the fallbacks.
        s.setFallbacksEnabled(false);
        for (const QString& key : s.allKeys())
            m_remembered.insert(key, s.value(key));
        m_lastReadStatus = s.status();
        m_safeStamp = fileStamp(m_storeFile);
    }
    if (state != KsSettingsStore::Clean)
        m_lastReadStatus = QSettings::FormatError;
    setStatic();
}

void KsSettingsManager::write() const
{
    // Every group writes, in this order, into memory; only what differs from
    // what the store held goes to it.
    QSettings scratch(KsSettingsStore::memoryFile(), QSettings::IniFormat);
    const KsSettings* const order[] = {&m_uiSettings, &m_pageSettings, &m_zevSettings,
                                       &m_i18nSettings, &m_generalSettings};
    for (const KsSettings* group : order)
        group->write(scratch);

    const KsSettingsStore file(m_storeFile);
    file.clearStaleLock();
    // Unchanged since this manager last read or wrote it: safe as it was then.
    const QString stamp = fileStamp(m_storeFile);
    const bool untouched = !stamp.isEmpty() && stamp == m_safeStamp;
    const KsSettingsStore::State state = untouched ? KsSettingsStore::Clean : file.secure();
    if (state == KsSettingsStore::Clean || state == KsSettingsStore::Mended) {
        if (state == KsSettingsStore::Mended)
            file.markChanged();
        if (!untouched)
            m_rawText = Store::hasRawText(m_storeFile, false);
        Store store(false, m_rawText);
        QSettings& s = store.settings();
        QHash<QString, QVariant> written;
        for (const QString& key : scratch.allKeys()) {
            const QVariant value = scratch.value(key);
            const auto known = m_remembered.constFind(key);
            // A file nobody touched since still holds every remembered key.
            if (known != m_remembered.constEnd() && sameValue(*known, value)
                && (untouched || s.contains(key)))
                continue;
            s.setValue(key, value);
            written.insert(key, value);
        }
        if (!written.isEmpty()) {
            // QSettings re-reads (and merges) a file only when its size or
            // time (to the millisecond) differ from what it cached, and
            // another writer may save between any check of ours and the sync;
            // moving the time forward makes the sync merge in any case.
            file.markChanged();
            s.sync();
        }
        m_lastWriteStatus = s.status();
        if (m_lastWriteStatus == QSettings::NoError) {
            for (auto it = written.cbegin(); it != written.cend(); ++it)
                m_remembered.insert(it.key(), it.value());
            m_safeStamp = fileStamp(m_storeFile);
        }
    } else {
        // Writing would decode, or drop, what could not be kept aside.
        m_lastWriteStatus = QSettings::AccessError;
    }
    setStatic();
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
    write();
    Q_EMIT sigGeneralSettingsChanged();
}

void KsSettingsManager::setI18nSettings(const KsI18nSettings& settings)
{
    m_i18nSettings = settings;
    write();
    Q_EMIT sigI18nSettingsChanged();
}

void KsSettingsManager::setPageSettings(const KsPageSettings& settings)
{
    m_pageSettings = settings;
    write();
    Q_EMIT sigPageSettingsChanged();
}

void KsSettingsManager::setZevSettings(const KsZevSettings& settings)
{
    m_zevSettings = settings;
    write();
    Q_EMIT sigZevSettingsChanged();
}

void KsSettingsManager::setUiSettings(const KsUiSettings& settings)
{
    m_uiSettings = settings;
    write();
    Q_EMIT sigUiSettingsChanged();
}

void KsSettingsManager::setLastFileDir(QString dir)
{
    m_uiSettings.setLastFileDir(dir);
}

void KsSettingsManager::setDefaultFont(QFont font)
{
    m_uiSettings.setDefaultFont(font);
    KsDocument::setDefaultFont(font);
}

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
    return m_lastReadStatus;
}

QSettings::Status KsSettingsManager::getLastWriteStatus() const
{
    return m_lastWriteStatus;
}
