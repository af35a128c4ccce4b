#include "KsSettingsManager.h"

#include "KsSettingsSnapshot.h"
#include "KsStoreEncoding.h"
#include "KsSettingsStore_p.h"

#include <KsDocument.h>

#include <hunspell/hunspell.hxx>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

#include <sys/stat.h>


KsSettingsManager* KsSettingsManager::m_instance = nullptr;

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
    return m_lastReadStatus;
}

QSettings::Status KsSettingsManager::getLastWriteStatus() const
{
    return m_lastWriteStatus;
}

// For tools that work on the whole store.

void KsSettingsManager::setSettings(const KsGeneralSettings& general, const KsI18nSettings& i18n,
                                    const KsPageSettings& page, const KsZevSettings& zev,
                                    const KsUiSettings& ui)
{
    // Compared as written, so that a group is announced exactly when what it
    // stores changes.
    const QVariantMap before[] = {
        KsSettingsSnapshot::take(m_generalSettings), KsSettingsSnapshot::take(m_i18nSettings),
        KsSettingsSnapshot::take(m_pageSettings), KsSettingsSnapshot::take(m_zevSettings),
        KsSettingsSnapshot::take(m_uiSettings)};
    if (&general != &m_generalSettings)
        m_generalSettings = general;
    if (&i18n != &m_i18nSettings)
        m_i18nSettings = i18n;
    if (&page != &m_pageSettings)
        m_pageSettings = page;
    if (&zev != &m_zevSettings)
        m_zevSettings = zev;
    if (&ui != &m_uiSettings)
        m_uiSettings = ui;
    write(); // pushes the document defaults too
    if (KsSettingsSnapshot::take(m_generalSettings) != before[0])
        Q_EMIT sigGeneralSettingsChanged();
    if (KsSettingsSnapshot::take(m_i18nSettings) != before[1])
        Q_EMIT sigI18nSettingsChanged();
    if (KsSettingsSnapshot::take(m_pageSettings) != before[2])
        Q_EMIT sigPageSettingsChanged();
    if (KsSettingsSnapshot::take(m_zevSettings) != before[3])
        Q_EMIT sigZevSettingsChanged();
    if (KsSettingsSnapshot::take(m_uiSettings) != before[4])
        Q_EMIT sigUiSettingsChanged();
}

QStringList KsSettingsManager::getStoredKeys() const
{
    // m_remembered holds exactly the keys the store had at the last read, plus
    // those the last successful writes added.
    QStringList keys = m_remembered.keys();
    keys.sort();
    return keys;
}

QString KsSettingsManager::getStoreFileName()
{
    return Store::fileName();
}

QString KsSettingsManager::getStoreRoot()
{
    return QStringLiteral("version_%1/settings").arg(KsDocument::getCurrentVersion().getMajor());
}
