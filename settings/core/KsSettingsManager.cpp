#include "KsSettingsManager.h"

#include "KsSettingsSnapshot.h"
#include "KsStoreLocation_p.h"
#include "KsStoreSession_p.h"

#include <KsDocument.h>

#include <hunspell/hunspell.hxx>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSettings>
#include <QTimer>


KsSettingsManager* KsSettingsManager::m_instance = nullptr;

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
} // namespace

namespace {
const QString kOrganisation = QStringLiteral("Corvanta");

QString application()
{
    return QString::fromLatin1(KsGeneralSettingsData::s_program_name);
}

// The tables of an affix file: the keyword that begins the header line and each
// entry line, and which field of the header holds the number of entries.
struct AffixTable {
    const char* keyword;
    int countField;
};
constexpr AffixTable kAffixTables[] = {
    {"PFX", 3},   {"SFX", 3},   {"REP", 1},   {"MAP", 1},
    {"PHONE", 1}, {"BREAK", 1}, {"ICONV", 1}, {"OCONV", 1},
    {"CHECKCOMPOUNDPATTERN", 1}, {"COMPOUNDRULE", 1}, {"AF", 1}, {"AM", 1},
};

// Like Hunspell, matches the keyword as a prefix of the line.
const AffixTable* affixTableOf(const QByteArray& line)
{
    for (const AffixTable& table : kAffixTables) {
        if (line.startsWith(table.keyword))
            return &table;
    }
    return nullptr;
}

// The size of the number that a field begins with, at most limit + 1. Hunspell
// reads it with atoi, which wraps large values of either sign into any int.
qint64 leadingCount(const QByteArray& field, qint64 limit)
{
    int i = (field.startsWith('-') || field.startsWith('+')) ? 1 : 0;
    qint64 value = 0;
    for (; i < field.size() && field.at(i) >= '0' && field.at(i) <= '9'; ++i) {
        value = value * 10 + (field.at(i) - '0');
        if (value > limit)
            return limit + 1;
    }
    return value;
}

// Hunspell 1.7 reserves room for a table's entries from the count on its header
// line before it reads them, and aborts the process when that allocation fails
// ("REP 1000000000"). Each entry takes a line of its own, so a count beyond the
// lines that follow marks a broken file.
bool affixTablesFit(const QString& path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    char buffer[4096];
    qint64 lines = 0;  // lines read so far; the current one included
    qint64 needed = 0; // lines the tables seen so far take up
    const AffixTable* table = nullptr;
    qint64 entriesLeft = 0;
    bool atLineStart = true;
    while (!file.atEnd()) {
        const qint64 n = file.readLine(buffer, sizeof buffer);
        if (n <= 0)
            break;
        // A line longer than the buffer arrives in pieces; only its first counts.
        const bool lineStart = atLineStart;
        atLineStart = buffer[n - 1] == '\n';
        if (!lineStart)
            continue;
        QByteArray line = QByteArray::fromRawData(buffer, int(n));
        if (lines++ == 0 && line.startsWith("\xEF\xBB\xBF"))
            line = line.mid(3);
        if (entriesLeft > 0 && line.startsWith(table->keyword)) {
            --entriesLeft;
            continue;
        }
        entriesLeft = 0;
        table = affixTableOf(line);
        if (!table)
            continue;
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() <= table->countField)
            continue;
        entriesLeft = leadingCount(fields.at(table->countField), size);
        needed = qMax(needed, lines + entriesLeft);
    }
    return file.error() == QFileDevice::NoError && needed <= lines;
}

// Whether Hunspell can be handed the pair without risk: plain files (a pipe
// would block it), not empty, and no affix table longer than the file.
bool isLoadablePair(const QFileInfo& aff, const QFileInfo& dic)
{
    return aff.isFile() && dic.isFile() && aff.size() > 0 && dic.size() > 0
           && affixTablesFit(aff.absoluteFilePath(), aff.size());
}

// Tells a repeated setup whether the files behind a checker have changed.
QString sourceStamp(const QFileInfo& aff, const QFileInfo& dic)
{
    QString stamp;
    for (const QFileInfo* file : {&aff, &dic}) {
        stamp += QStringLiteral("%1|%2|%3\n")
                     .arg(file->absoluteFilePath())
                     .arg(file->size())
                     .arg(file->lastModified().toMSecsSinceEpoch());
    }
    return stamp;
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

KsSettingsManager::KsSettingsManager()
    : m_store(std::make_unique<KsStoreSession>(kOrganisation, application()))
{
    read();
    setupSpellCheck();
}

KsSettingsManager::~KsSettingsManager()
{
    write();
    for (Hunspell* checker : qAsConst(m_spellCheckers))
        delete checker;
    m_spellCheckers.clear();
    qDeleteAll(m_replacedSpellCheckers);
    m_replacedSpellCheckers.clear();
}

QHash<QString, QVariant> KsSettingsManager::groupValues() const
{
    // Every group writes, in this order, into memory; the store session saves
    // what differs from what the store holds.
    QSettings scratch(KsStoreLocation::memoryFile(), QSettings::IniFormat);
    const KsSettings* const order[] = {&m_uiSettings, &m_pageSettings, &m_zevSettings,
                                       &m_i18nSettings, &m_generalSettings};
    for (const KsSettings* group : order)
        group->write(scratch);
    QHash<QString, QVariant> values;
    for (const QString& key : scratch.allKeys())
        values.insert(key, scratch.value(key));
    return values;
}

void KsSettingsManager::read()
{
    KsSettings* const order[] = {&m_generalSettings, &m_i18nSettings, &m_zevSettings,
                                 &m_pageSettings, &m_uiSettings};
    m_store->read(getStoreRoot(), [&order](QSettings& s) {
        for (KsSettings* group : order)
            group->read(s);
    });
    m_store->setBaseline(groupValues());
    setStatic();
}

void KsSettingsManager::write() const
{
    m_store->save(getStoreRoot(), groupValues());
    if (m_store->lastWriteStatus() == QSettings::NoError) {
        m_lastFileDirPending = false;
        m_defaultFontPending = false;
    }
    setStatic();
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
    KsGeneralSettings general;
    KsI18nSettings i18n;
    KsPageSettings page;
    KsZevSettings zev;
    KsUiSettings ui;
    KsSettings* const order[] = {&general, &i18n, &zev, &page, &ui};
    bool read = false;
    KsStoreSession other(kOrganisation, application());
    other.read(QStringLiteral("version_%1/settings").arg(major), [&](QSettings& s) {
        read = true;
        for (KsSettings* group : order)
            group->read(s);
    });
    if (!read || other.lastReadStatus() == QSettings::AccessError)
        return false;
    replaceGroups(general, i18n, page, zev, ui);
    return true;
}

void KsSettingsManager::replaceGroups(const KsGeneralSettings& general, const KsI18nSettings& i18n,
                                      const KsPageSettings& page, const KsZevSettings& zev,
                                      const KsUiSettings& ui)
{
    const bool generalChanged = groupDiffers(general, m_generalSettings);
    const bool i18nChanged = groupDiffers(i18n, m_i18nSettings);
    const bool pageChanged = groupDiffers(page, m_pageSettings);
    const bool zevChanged = groupDiffers(zev, m_zevSettings);
    const bool uiChanged = groupDiffers(ui, m_uiSettings);
    m_generalSettings = general;
    m_i18nSettings = i18n;
    m_pageSettings = page;
    m_zevSettings = zev;
    m_uiSettings = ui;
    write();
    emitChanged(generalChanged, i18nChanged, pageChanged, zevChanged, uiChanged);
}

void KsSettingsManager::emitChanged(bool general, bool i18n, bool page, bool zev, bool ui)
{
    if (general)
        Q_EMIT sigGeneralSettingsChanged();
    if (i18n)
        Q_EMIT sigI18nSettingsChanged();
    if (page)
        Q_EMIT sigPageSettingsChanged();
    if (zev)
        Q_EMIT sigZevSettingsChanged();
    if (ui)
        Q_EMIT sigUiSettingsChanged();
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
        return;
    }
    m_watcher = new QFileSystemWatcher(this);
    m_followTimer = new QTimer(this);
    m_followTimer->setSingleShot(true);
    m_followTimer->setInterval(20);
    connect(m_followTimer, &QTimer::timeout, this, &KsSettingsManager::followStore);
    // Saves replace the file: its folder tells of every new one.
    auto changed = [this] {
        watchStoreFile();
        if (!m_followTimer->isActive())
            m_followTimer->start();
    };
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, changed);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, changed);
    watchStoreFile();
}

bool KsSettingsManager::isStoreWatched() const
{
    return m_watcher != nullptr;
}

void KsSettingsManager::watchStoreFile()
{
    const QString file = m_store->fileName();
    const QString folder = QFileInfo(file).absolutePath();
    QDir().mkpath(folder);
    if (!m_watcher->directories().contains(folder))
        m_watcher->addPath(folder);
    if (QFileInfo(file).isFile() && !m_watcher->files().contains(file))
        m_watcher->addPath(file);
}

void KsSettingsManager::followStore()
{
    // The manager's own saves, and events of other files in the folder.
    if (m_store->isAsLastSeen())
        return;
    // Read over copies of the groups, as the groups read (a key the store
    // lacks keeps the value it has); new groups would stamp the version anew.
    KsStoreSession fresh(kOrganisation, application());
    KsGeneralSettings general(m_generalSettings);
    KsI18nSettings i18n(m_i18nSettings);
    KsPageSettings page(m_pageSettings);
    KsZevSettings zev(m_zevSettings);
    KsUiSettings ui(m_uiSettings);
    KsSettings* const order[] = {&general, &i18n, &zev, &page, &ui};
    fresh.read(getStoreRoot(), [&order](QSettings& s) {
        for (KsSettings* group : order)
            group->read(s);
    });
    if (fresh.lastReadStatus() != QSettings::NoError)
        return; // damaged or unreadable: nothing changes, the watch goes on
    if (m_lastFileDirPending)
        ui.setLastFileDir(m_uiSettings.getLastFileDir());
    if (m_defaultFontPending)
        ui.setDefaultFont(m_uiSettings.defaultFont());

    const bool generalChanged = groupDiffers(general, m_generalSettings);
    const bool i18nChanged = groupDiffers(i18n, m_i18nSettings);
    const bool pageChanged = groupDiffers(page, m_pageSettings);
    const bool zevChanged = groupDiffers(zev, m_zevSettings);
    const bool uiChanged = groupDiffers(ui, m_uiSettings);
    if (generalChanged)
        m_generalSettings = general;
    if (i18nChanged)
        m_i18nSettings = i18n;
    if (pageChanged)
        m_pageSettings = page;
    if (zevChanged)
        m_zevSettings = zev;
    if (uiChanged)
        m_uiSettings = ui;
    m_store->adopt(fresh);
    m_store->setBaseline(groupValues());
    if (i18nChanged)
        setStatic();
    emitChanged(generalChanged, i18nChanged, pageChanged, zevChanged, uiChanged);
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
    m_lastFileDirPending = true;
}

void KsSettingsManager::setDefaultFont(QFont font)
{
    m_uiSettings.setDefaultFont(font);
    m_defaultFontPending = true;
    KsDocument::setDefaultFont(font);
}

void KsSettingsManager::setupSpellCheck()
{
    const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/i18n"));
    for (int t = 0; t < CvLanguage::TypeCount; ++t) {
        const auto type = CvLanguage::Type(t);
        const QString base = QStringLiteral("dict_")
                             + (type == CvLanguage::Japanese ? QStringLiteral("ja")
                                                             : CvLanguage(type).getLocale());
        const QFileInfo aff(folder, base + QStringLiteral(".aff"));
        const QFileInfo dic(folder, base + QStringLiteral(".dic"));

        Hunspell* const previous = m_spellCheckers.value(type, nullptr);
        Hunspell* checker = nullptr;
        QString source;
        if (aff.exists() && aff.isReadable() && dic.exists() && dic.isReadable()) {
            source = sourceStamp(aff, dic);
            if (previous && source == m_spellCheckerSources.value(type)) {
                checker = previous;
            } else if (isLoadablePair(aff, dic)) {
                const QByteArray affPath =
                    QDir::toNativeSeparators(aff.absoluteFilePath()).toUtf8();
                const QByteArray dicPath =
                    QDir::toNativeSeparators(dic.absoluteFilePath()).toUtf8();
                checker = new Hunspell(affPath.constData(), dicPath.constData(), nullptr);
            }
        }
        if (previous && previous != checker)
            m_replacedSpellCheckers.append(previous);
        m_spellCheckers.insert(type, checker);
        m_spellCheckerSources.insert(type, checker ? source : QString());
    }
}

Hunspell* KsSettingsManager::getSpellCheckers(CvLanguage::Type type) const
{
    return m_spellCheckers.value(type, nullptr);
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

// For tools that work on the whole store.

void KsSettingsManager::setSettings(const KsGeneralSettings& general, const KsI18nSettings& i18n,
                                    const KsPageSettings& page, const KsZevSettings& zev,
                                    const KsUiSettings& ui)
{
    replaceGroups(general, i18n, page, zev, ui);
}

QStringList KsSettingsManager::getStoredKeys() const
{
    return m_store->storedKeys();
}

QString KsSettingsManager::getStoreFileName()
{
    return KsStoreLocation(kOrganisation, application()).fileName();
}

QString KsSettingsManager::getStoreRoot()
{
    return QStringLiteral("version_%1/settings").arg(KsDocument::getCurrentVersion().getMajor());
}
