#include "KsStoreSession_p.h"

#include "KsGroupScope_p.h"
#include "KsIniText_p.h"
#include "KsLineSplice_p.h"
#include "KsSaveRecord_p.h"
#include "KsSectionSplice_p.h"
#include "KsStoreContent_p.h"
#include "KsStoreEncoding.h"
#include "KsStoreFile_p.h"
#include "KsStoreLock_p.h"
#include "KsStoreMender_p.h"
#include "KsStoreNames_p.h"
#include "KsVariantCheck_p.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QTemporaryDir>

#include <QDateTime>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// How long a save waits for another writer's lock: the library's writers
// hold it for milliseconds, so this is only reached by a writer that hangs.
constexpr int kSaveLockMs = 5000;
// A read only needs the lock to mend a damaged store, which can wait for the
// next save.
constexpr int kReadLockMs = 1000;
// How often a read is made when the store changes while it is read.
constexpr int kReadAttempts = 3;
// The largest store text a read keeps for the next save (see m_readText);
// a larger store is read again by the save, as its copy would cost memory.
constexpr int kKeptReadText = 256 * 1024;

std::atomic<bool> g_lineSpliceAllowed{true};
std::atomic<quint64> g_lineSplices{0};
std::atomic<quint64> g_judgements{0};
std::atomic<bool> g_writesRefused{false};
std::atomic<bool> g_lineSplicesOnly{false};
std::atomic<quint64> g_refusedWrites{0};

// What a save says when setWritesRefused() stops it.
QString refusal(const QString& file)
{
    ++g_refusedWrites;
    return KsStoreFile::failure(QStringLiteral("saving"), file, QStringLiteral("this program only reads the store"));
}

const QString kShadowInfix = QStringLiteral(".save-");

// A file beside the store for the text of one save; unique to this process
// and save, so that no QSettings cache of it can stand in for the file. Taken
// under the store's lock only: a file of that name is a leftover of a saver
// killed mid-save (in another PID namespace, or before a restart, with the
// same process number), and goes.
QString shadowName(const QString& file)
{
    static QAtomicInt counter;
    const QString name = file + kShadowInfix + QString::number(qint64(::getpid())) + QLatin1Char('-')
                         + QString::number(counter.fetchAndAddRelaxed(1));
    for (const QString& leftover : {name, name + KsStoreNames::lockSuffix(), name + QStringLiteral("-joined")})
        KsStoreFile::remove(leftover);
    return name;
}

// Where QSettings writes a save's text before the library checks it (nothing
// of it is ever synced): the temporary folder the user chose (TMPDIR), else
// memory where the system has a file system there, else the temporary folder.
QString scratchFolder()
{
    static const QString folder = [] {
        if (!qEnvironmentVariableIsEmpty("TMPDIR"))
            return QDir::tempPath();
        const QFileInfo memory(QStringLiteral("/dev/shm"));
        return memory.isDir() && memory.isWritable() ? memory.filePath() : QDir::tempPath();
    }();
    return folder;
}

const QString kScratchPrefix = QStringLiteral("rivurevo-save-");

// A save's scratch folder in \a base, made as QTemporaryDir makes one (a new
// name, mode 0700) and held by a flock() on it for as long as the save runs:
// the kernel drops it when the saver dies, however it dies. Removed with
// what is in it when it goes. (Made here rather than by QTemporaryDir, whose
// making and removing took a fifth of a tool's set.)
class ScratchFolder
{
public:
    explicit ScratchFolder(const QString& base)
        : m_path(base + QLatin1Char('/') + kScratchPrefix + QStringLiteral("XXXXXX"))
    {
        QByteArray name = QFile::encodeName(m_path);
        if (!::mkdtemp(name.data()))
            return;
        m_path = QFile::decodeName(name);
        m_fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (m_fd < 0) {
            ::rmdir(name.constData());
            return;
        }
        ::flock(m_fd, LOCK_EX | LOCK_NB);
    }
    ~ScratchFolder()
    {
        if (m_fd < 0)
            return;
        // Only files are made in it (QSettings' file, its lock and its new
        // file); anything else is left to removeRecursively().
        bool removed = true;
        if (DIR* dir = ::fdopendir(::dup(m_fd))) {
            while (const dirent* entry = ::readdir(dir)) {
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0
                    && ::unlinkat(m_fd, entry->d_name, 0) != 0)
                    removed = false;
            }
            ::closedir(dir);
        }
        ::close(m_fd);
        if (!removed || ::rmdir(QFile::encodeName(m_path).constData()) != 0)
            QDir(m_path).removeRecursively();
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool isValid() const { return m_fd >= 0; }
    /*! The folder, or the name it was to have. */
    QString path() const { return m_path; }
    QString filePath(const QString& name) const { return m_path + QLatin1Char('/') + name; }

private:
    QString m_path;
    int m_fd = -1;
};

// Removes the scratch folders of savers that died mid-save (killed, or a
// crash): this user's, a minute old at least (a live save takes its folder's
// flock() right after making it) and held by nobody. Once a process.
void removeDeadScratchFolders(const QString& base)
{
    static QBasicMutex mutex;
    static QSet<QString> done;
    {
        const QMutexLocker locker(&mutex);
        if (done.contains(base))
            return;
        done.insert(base);
    }
    const qint64 oldest = QDateTime::currentMSecsSinceEpoch() / 1000 - 60;
    QDirIterator it(base, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        if (!it.fileName().startsWith(kScratchPrefix))
            continue;
        const QByteArray path = QFile::encodeName(it.filePath());
        const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st;
        const bool dead = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && qint64(st.st_mtim.tv_sec) < oldest
                          && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (dead)
            QDir(it.filePath()).removeRecursively();
        ::close(fd);
    }
}

void removeShadow(const QString& shadow)
{
    KsStoreFile::remove(shadow);
    KsStoreFile::remove(shadow + KsStoreNames::lockSuffix());
}

// The permissions of a file that replaces \a file: its own, or a new store's,
// which only its user may read (it lists the user's recent files and folders).
int replacementMode(const QString& file)
{
    const int permissions = KsStoreFile::permissions(file);
    return permissions >= 0 ? permissions : 0600;
}

// What a saver killed mid-save left beside the store \a file (or beside its
// target, when it is a link): its shadow file, QSaveFile's temporary of it,
// QSettings' lock of it ("<store>.save-<pid>-<n>..."). With \a remove, they are
// removed, which only a holder of the store's lock may do: every saver holds
// it for the whole save, in whatever PID namespace or machine it runs, so
// none is then under way. Without, whether there are any.
bool leftovers(const QString& file, bool remove)
{
    const QString target = KsStoreFile::target(file);
    QStringList stores = {QFileInfo(file).absoluteFilePath()};
    if (target != stores.first())
        stores.append(target);
    bool found = false;
    for (const QString& store : stores) {
        const QFileInfo info(store);
        const QString prefix = info.fileName() + kShadowInfix;
        const QString folder = info.absolutePath();
        // No name filter: QDir turns one into a regular expression and compiles
        // it, which cost more than the rest of a small store's read on Qt 6.
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System);
        while (it.hasNext()) {
            it.next();
            const QString name = it.fileName();
            if (!name.startsWith(prefix))
                continue;
            // A process number and a dash: not a file of the user's own.
            int digits = prefix.size();
            while (digits < name.size() && name.at(digits).isDigit())
                ++digits;
            if (digits == prefix.size() || digits == name.size() || name.at(digits) != QLatin1Char('-'))
                continue;
            found = true;
            if (!remove)
                return true;
            KsStoreFile::remove(folder + QLatin1Char('/') + name);
        }
    }
    return found;
}

void removeLeftovers(const QString& file)
{
    leftovers(file, true);
}

// Whether every fallback file QSettings would read beside the store is safe to
// read: missing, or a regular file that passes the check. Sets \a rawText when
// one holds bytes beyond ASCII; adds the text of each to \a texts.
bool fallbacksAreSafe(const KsStoreLocation& location, bool* rawText, QList<QByteArray>* texts)
{
    for (const QString& name : location.fallbackFiles()) {
        QByteArray text;
        switch (KsStoreFile::read(name, &text)) {
        case KsStoreFile::Missing:
            continue;
        case KsStoreFile::Read: {
            const KsStoreMender::Scan scan = KsStoreMender::scan(text);
            if (!scan.isClean())
                return false;
            *rawText = *rawText || scan.rawText;
            texts->append(text);
            continue;
        }
        default:
            return false;
        }
    }
    return true;
}

// QSettings tells no reason when it cannot write a file, and where it writes
// a save's text may fail for a reason that the store's own folder shares (a
// file size limit): as much written beside \a shadow as the save needs tells
// it (a full disk, a quota, a file size limit); else \a otherwise, or that
// what QSettings wrote came out incomplete.
QString whyUnwritten(const QString& shadow, qint64 size, const QString& otherwise)
{
    const QString probe = shadow + QStringLiteral("-probe");
    const bool written = KsStoreFile::create(probe, QByteArray(int(size + 64 * 1024), '\n'), 0600, false);
    const int error = errno;
    KsStoreFile::remove(probe);
    if (written && !otherwise.isEmpty())
        return otherwise;
    return KsStoreFile::failure(QStringLiteral("writing"), shadow,
                                written ? QStringLiteral("what QSettings wrote came out incomplete")
                                        : QString::fromLocal8Bit(std::strerror(error)));
}

// Why a store that exists cannot be written.
QString notWritable(const QFileInfo& store)
{
    const QString mode = QString::number(KsStoreFile::permissions(store.filePath()), 8).rightJustified(4, QLatin1Char('0'));
    if (store.ownerId() != uint(::geteuid()))
        return QStringLiteral("it belongs to %1 (mode %2), not to this user")
            .arg(store.owner().isEmpty() ? QString::number(store.ownerId()) : store.owner(), mode);
    return QStringLiteral("it is read-only (mode %1)").arg(mode);
}

// Whether what QSettings \a s (at the root, fallbacks off) gives for the keys
// below the root is what \a texts, the library's reading of the same bytes,
// holds there ("version_4/settings/general/grid/dx" as "general/grid/dx").
// QSettings reports no error when its own read of a file fails or is cut
// short: it parses what it got. Adds to \a known (what QSettings listed) the
// keys it gives but does not list (those of the root in [General]).
bool agreesBelow(QSettings& s, QHash<QString, QVariant>* known,
                 const QHash<QString, QVariant>& texts, const QString& below)
{
    QSet<QString> found;
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        if (!it.key().startsWith(below))
            continue;
        const QString key = it.key().mid(below.size());
        auto value = known->find(key);
        if (value == known->end()) {
            if (!s.contains(key))
                return false;
            value = known->insert(key, s.value(key));
        }
        if (!KsStoreContent::agrees(*it, *value))
            return false;
        found.insert(key);
    }
    return found.size() == known->size();
}

// Whether the keys below the root that QSettings \a s (at the root) finds in
// the fallback files and not in the store, \a stored, agree with what one of
// \a texts, those files as the library read them, holds.
bool fallbacksAgree(QSettings& s, const QSet<QString>& stored, const QList<QByteArray>& texts,
                    const QString& below)
{
    QList<QHash<QString, QVariant>> files;
    QSet<QString> expected = stored;
    for (const QByteArray& text : texts) {
        files.append(KsStoreContent::texts(text, below));
        for (auto it = files.last().cbegin(); it != files.last().cend(); ++it) {
            if (it.key().startsWith(below))
                expected.insert(it.key().mid(below.size()));
        }
    }
    for (const QString& key : s.allKeys()) {
        if (!expected.contains(key))
            return false;
    }
    for (const QString& key : qAsConst(expected)) {
        if (stored.contains(key))
            continue;
        if (!s.contains(key))
            return false;
        const QVariant value = s.value(key);
        bool found = false;
        for (const auto& file : qAsConst(files)) {
            const auto text = file.constFind(below + key);
            if (text != file.cend() && KsStoreContent::agrees(*text, value)) {
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    return true;
}

// Whether \a text is kept beside \a file already, as a copy of damage.
bool isKeptAlready(const QString& file, const QByteArray& text)
{
    const QFileInfo store(file);
    const QString prefix = store.fileName() + KsStoreNames::corruptInfix();
    QDirIterator it(store.absolutePath(), QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        if (!it.fileName().startsWith(prefix) || it.fileInfo().size() != text.size())
            continue;
        QByteArray copy;
        if (KsStoreFile::read(it.filePath(), &copy) == KsStoreFile::Read && copy == text)
            return true;
    }
    return false;
}

// Keeps \a text, the damaged content of \a file, beside it unless a copy of
// the same text is there already: a damage that a save could not mend is kept
// once, not once per attempt.
bool keepCopyOnce(const QString& file, const QByteArray& text)
{
    return isKeptAlready(file, text) || !KsStoreMender::keepCopy(file, text).isEmpty();
}

// Whether a save of \a section into \a text turns bytes into U+FFFD: bytes
// that are no UTF-8 in what QSettings' writer rewrites (the rest of the store
// is kept byte for byte).
bool rewritesInvalidText(const QByteArray& text, const QString& section)
{
    const QByteArray own = KsSectionSplice::replacedText(text, section);
    return QString::fromUtf8(own).toUtf8() != own;
}

// The text without the lines of \a section whose values are fonts, colours
// or other GUI types ("@Variant(" with a type QtGui decodes), which a
// QSettings built on QtCore alone reads as nothing and writes as invalid
// values; each with its line break. False in \a ok where such a line ends
// otherwise (the end of the text, a carriage return).
QByteArray withoutGuiValues(const QByteArray& text, const QString& section, bool* ok)
{
    QByteArray out;
    out.reserve(text.size());
    const QString own = section + QLatin1Char('/');
    const char* const d = text.constData();
    int copied = 0;
    bool cut = true;
    KsIniText::forEachKeyLine(text, [&](const QString& current, int lineStart, int lineLen, int equalsPos) {
        if (!cut || current != own)
            return;
        // Unescaped, a value begins with "@Variant(" only from a literal '@'
        // or an escape: a line with neither keeps its place unread.
        const char* const value = d + equalsPos + 1;
        const size_t size = size_t(lineStart + lineLen - equalsPos - 1);
        if (!std::memchr(value, '@', size) && !std::memchr(value, '\\', size))
            return;
        QString single;
        QStringList list;
        if (KsIniText::unescapeValue(text, equalsPos + 1, lineStart + lineLen, single, list)
            || !KsVariantCheck::isGuiValueText(single))
            return;
        const int end = lineStart + lineLen;
        if (end >= text.size() || d[end] != '\n') {
            cut = false;
            return;
        }
        out.append(d + copied, lineStart - copied);
        copied = end + 1;
    });
    if (!cut) {
        *ok = false;
        return text;
    }
    out.append(d + copied, text.size() - copied);
    return out;
}
} // namespace

KsStoreSession::KsStoreSession(const QString& organisation, const QString& application)
    : m_location(organisation, application)
{
}

KsStoreSession::~KsStoreSession() = default;

bool KsStoreSession::isSameValue(const QVariant& known, const QVariant& value)
{
    return KsStoreContent::isSameValue(known, value);
}

void KsStoreSession::setLineSpliceAllowed(bool allowed)
{
    g_lineSpliceAllowed = allowed;
}

quint64 KsStoreSession::lineSplices()
{
    return g_lineSplices;
}

quint64 KsStoreSession::judgements()
{
    return g_judgements;
}

void KsStoreSession::setWritesRefused(bool refused)
{
    g_writesRefused = refused;
}

quint64 KsStoreSession::writesRefused()
{
    return g_refusedWrites;
}

void KsStoreSession::setLineSplicesOnly(bool only)
{
    g_lineSplicesOnly = only;
}

void KsStoreSession::adopt(const KsStoreSession& other)
{
    m_location = other.m_location;
    m_knownFile = other.m_knownFile;
    m_knownRoot = other.m_knownRoot;
    m_known = other.m_known;
    m_stored = other.m_stored;
    m_safeStamp = other.m_safeStamp;
    m_savedStamp = other.m_savedStamp;
    m_savedReading = other.m_savedReading;
    m_savedStored = other.m_savedStored;
    m_readText = other.m_readText;
    m_readPrefix = other.m_readPrefix;
    m_readReading = other.m_readReading;
    m_pendingBaseline = other.m_pendingBaseline;
    m_rawText = other.m_rawText;
    m_system = other.m_system;
    m_readStatus = other.m_readStatus;
    m_readError = other.m_readError;
}

QList<int> KsStoreSession::storedVersions() const
{
    QByteArray text;
    if (KsStoreFile::read(KsStoreLocation(m_location.organisation(), m_location.application()).fileName(), &text)
        != KsStoreFile::Read)
        return {};
    const KsStoreMender::Scan scan = KsStoreMender::scan(text);
    if (!scan.isClean())
        text = scan.mendable ? scan.mended : QByteArray();
    QList<int> versions;
    const QString prefix = KsStoreNames::versionPrefix();
    const QString settings = QStringLiteral("/settings/");
    for (const QString& key : KsIniText::keys(text)) {
        if (!key.startsWith(prefix))
            continue;
        const int slash = key.indexOf(QLatin1Char('/'));
        if (slash < 0 || key.mid(slash, settings.size()) != settings)
            continue;
        bool ok = false;
        const int major = key.mid(prefix.size(), slash - prefix.size()).toInt(&ok);
        // Written in plain decimal digits, as the manager forms the group.
        if (ok && major >= 0 && QString::number(major) == key.mid(prefix.size(), slash - prefix.size())
            && !versions.contains(major))
            versions.append(major);
    }
    std::sort(versions.begin(), versions.end());
    return versions;
}

bool KsStoreSession::isAsLastSeen() const
{
    return !m_safeStamp.isEmpty() && KsStoreFile::stamp(m_location.fileName()) == m_safeStamp;
}

QStringList KsStoreSession::storedKeys() const
{
    QStringList keys = m_stored.values();
    keys.sort();
    return keys;
}

void KsStoreSession::forgetUnless(const QString& file, const QString& root)
{
    if (file == m_knownFile && root == m_knownRoot)
        return;
    m_knownFile = file;
    m_knownRoot = root;
    m_pendingBaseline = nullptr;
    m_known.clear();
    m_stored.clear();
    m_safeStamp.clear();
    m_savedStamp.clear();
    m_savedReading = KsStoreContent::Reading();
    m_savedStored.clear();
    forgetReadText();
}

void KsStoreSession::read(const QString& root, const std::function<void(QSettings&)>& readGroups,
                          Damage damage)
{
    // A read can write too: a mend, a private copy of a damaged store.
    const KsStoreFile::SizeLimitGuard sizeLimit;
    m_location = KsStoreLocation(m_location.organisation(), m_location.application());
    const QString file = m_location.fileName();
    m_system = KsSystemDefaults::read(m_location, root);
    if (leftovers(file, false)) {
        if (g_writesRefused) {
            ++g_refusedWrites;
        } else {
            // Only while no saver is under way, and without waiting for one.
            KsStoreLock lock(file);
            if (lock.acquire(0))
                removeLeftovers(file);
        }
    }
    // QSettings reads the file again after the library: another writer's save
    // in between makes the two disagree, and the read is made once more.
    for (int attempt = 1;; ++attempt) {
        const QString before = KsStoreFile::stamp(file);
        m_readDisagreed = false;
        readOnce(file, root, readGroups, damage);
        if (!m_readDisagreed || attempt == kReadAttempts || KsStoreFile::stamp(file) == before)
            return;
    }
}

void KsStoreSession::readOnce(const QString& file, const QString& root,
                              const std::function<void(QSettings&)>& readGroups, Damage damage)
{
    m_knownFile.clear();
    forgetUnless(file, root);
    forgetReadText();
    m_readStatus = QSettings::NoError;
    m_readError.clear();

    QByteArray text;
    if (!KsStoreFile::readWhole(file, &text)) {
        // Nothing of it can be read whole: the groups keep their defaults, and
        // no save writes into it until one can read it.
        m_readStatus = QSettings::AccessError;
        m_readError = KsStoreFile::lastFailure();
        return;
    }
    const QString stamp = KsStoreFile::stamp(file);
    KsStoreMender::Scan scan = KsStoreMender::scan(text);
    if (!scan.isClean() && g_writesRefused) {
        // Neither mended nor read from a private copy: nothing of it is read.
        ++g_refusedWrites;
        failRead();
        return;
    }
    if (!scan.isClean()) {
        if (damage == LeaveDamage || !mendUnderLock(file, &text)) {
            QByteArray mended = KsStoreMender::scan(text).mended;
            text = QByteArray();
            scan = KsStoreMender::Scan();
            readPrivately(root, std::move(mended), readGroups);
            if (m_readStatus == QSettings::NoError) {
                m_readStatus = QSettings::FormatError;
                if (damage == LeaveDamage)
                    m_readError = KsStoreFile::failure(QStringLiteral("reading"), file,
                                                       QStringLiteral("it is damaged (the next save mends it)"));
            }
            return;
        }
        scan = KsStoreMender::scan(text);
        m_readStatus = QSettings::FormatError;
    }
    readClean(root, std::move(text), scan.rawText, readGroups);
    m_rawText = scan.rawText;
    // Bytes that are no UTF-8 are kept aside by the first save, which changes them.
    if (m_readStatus == QSettings::NoError && !scan.invalidText && KsStoreFile::stamp(file) == stamp)
        m_safeStamp = stamp;
}

bool KsStoreSession::mendUnderLock(const QString& file, QByteArray* text)
{
    KsStoreLock lock(file);
    if (!lock.acquire(kReadLockMs)) {
        m_readError = lock.error();
        return false;
    }
    // The text as it is now, under the lock QSettings writes under.
    QByteArray now;
    const KsStoreFile::ReadResult result = KsStoreFile::read(file, &now);
    if (result != KsStoreFile::Read) {
        *text = now;
        if (result != KsStoreFile::Missing)
            m_readError = KsStoreFile::lastFailure();
        return result == KsStoreFile::Missing;
    }
    const KsStoreMender::Scan scan = KsStoreMender::scan(now);
    if (scan.isClean()) {
        *text = now;
        return true;
    }
    *text = now;
    if (!scan.mendable) {
        m_readError = KsStoreFile::failure(QStringLiteral("mending"), file, QStringLiteral("no mended text of it reads clean"));
        return false;
    }
    if (!keepCopyOnce(file, now)) {
        m_readError = KsStoreFile::lastFailure();
        return false;
    }
    const QString shadow = shadowName(file);
    const bool replaced = KsStoreFile::create(shadow, scan.mended, replacementMode(file))
                          && (KsStoreFile::moveTimeForward(shadow, KsStoreFile::modifiedMs(file)), true)
                          && KsStoreFile::replace(shadow, file);
    if (!replaced) {
        m_readError = KsStoreFile::lastFailure();
        removeShadow(shadow);
        return false;
    }
    *text = scan.mended;
    return true;
}

void KsStoreSession::readClean(const QString& root, QByteArray text, bool rawText,
                               const std::function<void(QSettings&)>& readGroups)
{
    const QString file = m_location.fileName();
    // What QSettings must find below the root, from the very bytes read; the
    // rest of the text is not needed again.
    const QString below = root + QLatin1Char('/');
    QHash<QString, QVariant> texts;
    if (text.size() <= kKeptReadText) {
        // Read as a save reads it (the whole section, the other lines into
        // the digest), and kept for the next save.
        m_readPrefix = root.section(QLatin1Char('/'), 0, 0) + QLatin1Char('/');
        m_readReading = KsStoreContent::read(text, m_readPrefix, true);
        texts = KsStoreContent::texts(m_readReading, below);
        m_readText = text;
    } else {
        texts = KsStoreContent::texts(text, below);
    }
    text = QByteArray();
    // QSettings reads its fallback files when it is constructed: only when all
    // are safe does it get them.
    bool fallbackText = false;
    QList<QByteArray> fallbackTexts;
    const bool fallbacks = fallbacksAreSafe(m_location, &fallbackText, &fallbackTexts);
    std::unique_ptr<QSettings> s;
    if (fallbacks)
        s = std::make_unique<QSettings>(m_location.organisation(), m_location.application());
    else
        s = std::make_unique<QSettings>(file, QSettings::IniFormat);
    // Only a store with text beyond ASCII needs the UTF-8 encoding on Qt 5:
    // without it, QSettings reads ASCII alike and writes other characters as
    // escapes, which every build reads back, at a fraction of the cost.
    if (rawText || fallbackText)
        KsStoreEncoding::apply(*s);
    bool agreed = true;
    {
        const KsGroupScope scope(*s, root);
        readGroups(*s);
        // What the store itself holds, without the fallbacks.
        s->setFallbacksEnabled(false);
        takeKnown(*s);
        agreed = agreesBelow(*s, &m_known, texts, below);
        m_stored = QSet<QString>(m_known.keyBegin(), m_known.keyEnd());
        if (agreed && fallbacks && !fallbackTexts.isEmpty()) {
            s->setFallbacksEnabled(true);
            agreed = fallbacksAgree(*s, m_stored, fallbackTexts, below);
        }
    }
    if (s->status() != QSettings::NoError) {
        m_readStatus = s->status();
        m_readError = KsStoreFile::failure(QStringLiteral("reading"), file, QStringLiteral("QSettings could not read it"));
    }
    if (!agreed)
        failRead();
}

void KsStoreSession::takeKnown(QSettings& s)
{
    m_known.clear();
    m_stored.clear();
    for (const QString& key : s.allKeys()) {
        m_known.insert(key, s.value(key));
        m_stored.insert(key);
    }
}

void KsStoreSession::failRead()
{
    // What QSettings read is not what the file holds: the groups' values are
    // not the store's, and nothing of them may count as what the store holds.
    m_readStatus = QSettings::AccessError;
    m_readDisagreed = true;
    m_readError = KsStoreFile::failure(QStringLiteral("reading"), m_location.fileName(),
                                       QStringLiteral("what QSettings read of it is not what the file holds "
                                                      "(a failed read, or another program changing it)"));
    m_known.clear();
    m_stored.clear();
    forgetReadText();
}

void KsStoreSession::forgetReadText()
{
    m_readText = QByteArray();
    m_readPrefix.clear();
    m_readReading = KsStoreContent::Reading();
}

void KsStoreSession::readPrivately(const QString& root, QByteArray text,
                                   const std::function<void(QSettings&)>& readGroups)
{
    // The store's good lines, from a private copy: the store itself is left to
    // the next save, which keeps it aside before it mends it.
    m_known.clear();
    m_stored.clear();
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("store.ini"));
    if (!folder.isValid() || !KsStoreFile::create(copy, text, 0600)) {
        failRead();
        return;
    }
    const QString below = root + QLatin1Char('/');
    const QHash<QString, QVariant> texts = KsStoreContent::texts(text, below);
    text = QByteArray();
    QSettings s(copy, QSettings::IniFormat);
    KsStoreEncoding::apply(s);
    const KsGroupScope scope(s, root);
    readGroups(s);
    takeKnown(s);
    const bool agreed = agreesBelow(s, &m_known, texts, below);
    m_stored = QSet<QString>(m_known.keyBegin(), m_known.keyEnd());
    if (!agreed)
        failRead();
}

void KsStoreSession::setBaseline(std::function<QHash<QString, QVariant>()> values)
{
    m_pendingBaseline = std::move(values);
}

void KsStoreSession::resolveBaseline()
{
    if (!m_pendingBaseline)
        return;
    const auto values = std::move(m_pendingBaseline);
    m_pendingBaseline = nullptr;
    setBaseline(values());
}

void KsStoreSession::setBaseline(const QHash<QString, QVariant>& values)
{
    m_pendingBaseline = nullptr;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!m_known.contains(it.key()))
            m_known.insert(it.key(), it.value());
    }
}

void KsStoreSession::save(const QString& root, const QHash<QString, QVariant>& values)
{
    m_location = KsStoreLocation(m_location.organisation(), m_location.application());
    const QString file = m_location.fileName();
    forgetUnless(file, root);
    resolveBaseline();
    m_writeError.clear();
    // Decided from the values and the file's stamp alone: no lock, no read.
    if (isNothingToSave(file, values)) {
        m_writeStatus = QSettings::NoError;
        return;
    }
    if (g_writesRefused && !g_lineSplicesOnly) {
        m_writeStatus = QSettings::AccessError;
        m_writeError = refusal(file);
        return;
    }
    // A file size limit fails the save as a full disk does.
    const KsStoreFile::SizeLimitGuard sizeLimit;
    // As QSettings does: the folder first, then the lock in it.
    const QString folder = QFileInfo(file).absolutePath();
    if (!KsStoreFile::makeFolder(folder))
        m_writeError = KsStoreFile::failure(QStringLiteral("creating the folder"), folder);
    KsStoreLock lock(file);
    const bool locked = lock.acquire(kSaveLockMs);
    if (!locked && m_writeError.isEmpty())
        m_writeError = lock.error();
    m_writeStatus = locked && saveLocked(file, root, values)
                        ? QSettings::NoError
                        : QSettings::AccessError;
}

bool KsStoreSession::writeFailed(const QString& why)
{
    m_writeError = why;
    return false;
}

// What a save found in the store under the lock.
struct KsStoreSession::SaveText {
    QByteArray text;  // the store's text, mended where it had to be
    QString stamp;    // the file's stamp when it was read
    bool rawText = false;
    bool mended = false;
    bool invalidText = false;
};

// What a save writes, and what the store must hold after it.
struct KsStoreSession::SavePlan {
    QString below;     // "version_4/settings/"
    QString section;   // "version_4"
    QString ownPrefix; // "version_4/"
    KsStoreContent::Reading before;   // the store as the library read it
    KsStoreContent::Reading expected; // before, without the removed keys
    QHash<QString, QVariant> written;
    // Keys back at the administrator's default, which the store gives up.
    QHash<QString, QVariant> removed;
    QSet<QString> stored; // the keys below the root the store keeps
    // Kept keys whose known value (as read, in text) is the group's in
    // another type: known from now on in the group's type, which later
    // saves compare without converting.
    QHash<QString, QVariant> retyped;
    bool isEmpty() const { return written.isEmpty() && removed.isEmpty(); }
};

bool KsStoreSession::saveLocked(const QString& file, const QString& root,
                                const QHash<QString, QVariant>& values)
{
    SaveText found;
    if (!readForSave(file, &found))
        return false;
    const SavePlan plan = planSave(found, root, values);
    // Read as UTF-8 and written back, bytes that are no UTF-8 become U+FFFD:
    // the text is kept aside first (once), when they lie in what QSettings
    // rewrites; elsewhere they stay as they are.
    const bool changesText = found.invalidText && rewritesInvalidText(found.text, plan.section);
    if (plan.isEmpty() && !found.mended) {
        // Nothing to save: the store is left as it is, not even touched.
        m_stored = plan.stored;
        retype(plan);
        m_rawText = found.rawText;
        m_safeStamp = changesText ? QString() : found.stamp;
        return true;
    }
    if (changesText && g_writesRefused)
        return writeFailed(refusal(file));
    if (changesText && !keepCopyOnce(file, found.text))
        return writeFailed(KsStoreFile::lastFailure());
    // The store's text becomes the new one.
    bool rawText = false;
    KsStoreContent::Reading joined;
    KsStoreFile::Draft draft;
    if (!joinChecked(file, &found, plan, root, &rawText, &joined, &draft) || !putInPlace(file, found.text, &draft))
        return false;
    KsSaveRecord::keep(file, found.text, plan.section);
    remember(plan, rawText, KsStoreFile::stamp(file), std::move(joined));
    return true;
}

bool KsStoreSession::readForSave(const QString& file, SaveText* found)
{
    const QFileInfo info(file);
    if (info.exists() && !info.isWritable()) // a store made read-only stays as it is
        return writeFailed(KsStoreFile::failure(QStringLiteral("writing"), file, notWritable(info)));
    if (!KsStoreFile::readWhole(file, &found->text)) // never replace what could not be read whole
        return writeFailed(KsStoreFile::lastFailure());
    found->stamp = KsStoreFile::stamp(file);
    found->rawText = m_rawText;
    // A file this session left and nobody touched since needs no check.
    if (!found->stamp.isEmpty() && found->stamp == m_safeStamp)
        return true;
    const KsStoreMender::Scan scan = KsStoreMender::scan(found->text);
    found->rawText = scan.rawText;
    found->invalidText = scan.invalidText;
    if (scan.isClean())
        return true;
    if (g_writesRefused) // neither kept aside nor mended here
        return writeFailed(refusal(file));
    // Whatever of the store is dropped is kept aside first.
    if (!scan.mendable)
        return writeFailed(KsStoreFile::failure(QStringLiteral("mending"), file,
                                                QStringLiteral("no mended text of it reads clean")));
    if (!keepCopyOnce(file, found->text))
        return writeFailed(KsStoreFile::lastFailure());
    found->text = scan.mended;
    found->mended = true;
    return true;
}

KsStoreSession::Change KsStoreSession::changeOf(const QString& key, const QVariant& value, bool inStore) const
{
    if (m_system.isLocked(key))
        return Keep; // the administrator's, whatever the store holds
    const auto known = m_known.constFind(key);
    // Unchanged and in the store: what is there may be another writer's newer
    // value. Unchanged and the administrator's default: a later default of
    // theirs must reach this user.
    if (known != m_known.constEnd() && isSameValue(*known, value) && (inStore || m_system.provides(key)))
        return Keep;
    if (m_system.provides(key) && isSameValue(m_system.value(key), value))
        return inStore ? Remove : Keep;
    return Write;
}

KsStoreSession::SavePlan KsStoreSession::planSave(const SaveText& found, const QString& root,
                                                  const QHash<QString, QVariant>& values) const
{
    SavePlan plan;
    plan.below = root + QLatin1Char('/');
    plan.section = root.section(QLatin1Char('/'), 0, 0);
    plan.ownPrefix = plan.section + QLatin1Char('/');
    // What the store holds now, as the library read it under the lock: the
    // measure of everything below, not QSettings' own read of the file.
    // Read from the text once more unless it is the one the last save wrote
    // (and read, to check it).
    const bool asSaved = isAsLastSaved(found);
    if (asSaved)
        plan.before = m_savedReading;
    else if (!m_readText.isNull() && plan.ownPrefix == m_readPrefix && found.text == m_readText)
        plan.before = m_readReading;
    else
        plan.before = KsStoreContent::read(found.text, plan.ownPrefix, true);
    plan.expected = plan.before;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const bool inStore =
            asSaved ? m_savedStored.contains(it.key()) : plan.before.values.contains(plan.below + it.key());
        switch (changeOf(it.key(), it.value(), inStore)) {
        case Keep: {
            const auto known = m_known.constFind(it.key());
            if (known != m_known.constEnd() && known->isValid() && known->userType() != it.value().userType()
                && isSameValue(*known, it.value()))
                plan.retyped.insert(it.key(), it.value());
            break;
        }
        case Remove:
            plan.expected.values.remove(plan.below + it.key());
            plan.removed.insert(it.key(), it.value());
            break;
        case Write:
            plan.written.insert(it.key(), it.value());
            break;
        }
    }
    if (asSaved) {
        plan.stored = m_savedStored;
        for (auto it = plan.removed.cbegin(); it != plan.removed.cend(); ++it)
            plan.stored.remove(it.key());
        return plan;
    }
    for (auto it = plan.expected.values.cbegin(); it != plan.expected.values.cend(); ++it) {
        if (it.key().startsWith(plan.below))
            plan.stored.insert(it.key().mid(plan.below.size()));
    }
    return plan;
}

bool KsStoreSession::isNothingToSave(const QString& file, const QHash<QString, QVariant>& values) const
{
    // The file as this session left it: the keys it holds below the root are
    // the stored ones, and a save would find nothing to write.
    if (m_safeStamp.isEmpty() || KsStoreFile::stamp(file) != m_safeStamp)
        return false;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (changeOf(it.key(), it.value(), m_stored.contains(it.key())) != Keep)
            return false;
    }
    return true;
}

bool KsStoreSession::isAsLastSaved(const SaveText& found) const
{
    return !found.mended && !m_savedStamp.isEmpty() && found.stamp == m_savedStamp;
}

KsStoreSession::LineJoin KsStoreSession::joinedLineByLine(const QString& file, SaveText* found,
                                                          const SavePlan& plan, const QString& root,
                                                          bool* rawText, KsStoreContent::Reading* joined,
                                                          KsStoreFile::Draft* draft) const
{
    // Only in the file as this session's last save left it, whose section is
    // QSettings' own text (or was changed as QSettings would have changed
    // it): QSettings would write the same lines again, those of the written
    // keys with their new values.
    // Where writes are refused but line splices (setLineSplicesOnly()), in
    // any file whose lines the splice finds as QSettings writes them: the
    // checks below judge what the new text holds, and that is all this copy
    // may write (it cannot rewrite the fonts and colours of the section).
    // In a file another writer left, the splice must be what QSettings would
    // write there, line for line, which only QSettings can tell.
    // The same holds of the text a save of the library wrote in another
    // process (or an earlier session), where the user's record of it still
    // matches the file byte for byte (KsSaveRecord).
    if (!g_lineSpliceAllowed || !plan.removed.isEmpty() || plan.written.isEmpty())
        return Declined;
    const bool asLastSaved
        = isAsLastSaved(*found) || (!found->mended && KsSaveRecord::holds(file, found->text, plan.section));
    const bool judged = g_writesRefused && g_lineSplicesOnly && !asLastSaved;
    if (!(judged || asLastSaved))
        return Declined;
    const QString below = root.mid(plan.section.size() + 1) + QLatin1Char('/');
    QHash<QString, QVariant> lines;
    lines.reserve(plan.written.size());
    for (auto it = plan.written.cbegin(); it != plan.written.cend(); ++it)
        lines.insert(below + it.key(), it.value());
    const QByteArray original = judged ? found->text : QByteArray();
    if (!KsLineSplice::replaceValues(found->text, plan.section, lines))
        return Declined;
    // Begun before QSettings judges it: its data is on its way to the disk
    // while QSettings writes its own text (a text it declines is dropped with
    // the draft, or by the next one).
    draft->begin(file, found->text, replacementMode(file));
    if (judged) {
        ++g_judgements;
        if (!asQSettingsWrites(original, found->text, plan, root, found->rawText)) {
            found->text = original;
            return Declined;
        }
    }
    // Checked as QSettings' text is.
    const KsStoreMender::Scan check = KsStoreMender::scan(found->text);
    if (!check.isClean())
        return Spoilt;
    *joined = KsStoreContent::read(found->text, plan.ownPrefix, true);
    if (!holdsSaved(*joined, plan.expected, plan.written, plan.below))
        return Spoilt;
    *rawText = check.rawText;
    ++g_lineSplices;
    return Joined;
}

bool KsStoreSession::joinChecked(const QString& file, SaveText* found, const SavePlan& plan,
                                 const QString& root, bool* rawText, KsStoreContent::Reading* joined,
                                 KsStoreFile::Draft* draft)
{
    const LineJoin lineJoin = joinedLineByLine(file, found, plan, root, rawText, joined, draft);
    if (g_writesRefused && lineJoin != Joined)
        return writeFailed(refusal(file));
    switch (lineJoin) {
    case Joined:
        return true;
    case Spoilt: // never expected; the text is read again for QSettings
        if (!readForSave(file, found))
            return false;
        break;
    case Declined:
        break;
    }
    // QSettings writes the current version's section in a folder of this save's
    // own, in memory where there is one: its text is read back and checked
    // before anything of it reaches the store, which is written once, synced.
    // Given only the lines of the section, QSettings writes what it writes of
    // them in the whole store; where it reads them otherwise (a text that ends
    // in an open quote, say), it is given the whole store, and the check is
    // the judge of either.
    // Where that folder cannot be made or written (a full /dev/shm, a TMPDIR
    // that is gone), it is made in the store's own folder instead, as a save
    // beside the store needs room there anyway.
    const QString bases[] = {scratchFolder(), QFileInfo(file).absolutePath()};
    QString failure;
    for (const QString& base : bases) {
        removeDeadScratchFolders(base);
        const ScratchFolder folder(base);
        if (!folder.isValid()) {
            failure = KsStoreFile::failure(QStringLiteral("creating the folder"), folder.path());
            continue;
        }
        const QString scratch = folder.filePath(QStringLiteral("section.ini"));
        for (const bool whole : {false, true}) {
            // The first attempt made the store's text into the joined one: the
            // store is read again, under the same lock.
            if (whole && !readForSave(file, found))
                return false;
            KsStoreFile::clearFailure();
            QByteArray saved;
            bool written = false;
            {
                const QByteArray input = whole ? found->text : KsSectionSplice::sectionText(found->text, plan.section);
                written = writtenByQSettings(scratch, input, found->rawText, plan, root, &saved);
            }
            removeShadow(scratch);
            failure = KsStoreFile::lastFailure();
            // Nothing joined: the next folder starts from the store's text.
            if (!written)
                break;
            // Every section but the current version's stays as the store had
            // it, byte for byte; the result must hold what the store held, and
            // the new values. Made in the text's own buffer: a large store is
            // not held twice.
            KsSectionSplice::keepOtherSectionsInPlace(found->text, saved, plan.section);
            draft->begin(file, found->text, replacementMode(file));
            const KsStoreMender::Scan check = KsStoreMender::scan(found->text);
            if (check.isClean()) {
                *joined = KsStoreContent::read(found->text, plan.ownPrefix, true);
                if (holdsSaved(*joined, plan.expected, plan.written, plan.below)) {
                    *rawText = check.rawText;
                    return true;
                }
            }
            // QSettings' text of the whole store fails the check: no other
            // folder makes it pass.
            if (whole)
                return writeFailed(whyUnwritten(shadowName(file), found->text.size(), failure));
        }
    }
    return writeFailed(whyUnwritten(shadowName(file), found->text.size(), failure));
}

bool KsStoreSession::asQSettingsWrites(const QByteArray& original, const QByteArray& spliced, const SavePlan& plan,
                                       const QString& root, bool rawText)
{
    // QSettings, given the section without the values this build cannot
    // write (fonts, colours), must write what the splice made of it, line
    // for line and with the same blank lines around it. With those values,
    // QSettings then writes what the splice made: a font or colour line it
    // wrote reads back as a value it writes as the same line again, which
    // every splice of a section a save left takes too (tst_linesplice).
    bool ok = true;
    QByteArray input = withoutGuiValues(original, plan.section, &ok);
    const QByteArray expected = withoutGuiValues(spliced, plan.section, &ok);
    if (!ok)
        return false;
    const ScratchFolder folder(scratchFolder());
    if (!folder.isValid())
        return false;
    const QString scratch = folder.filePath(QStringLiteral("section.ini"));
    QByteArray saved;
    if (!writtenByQSettings(scratch, KsSectionSplice::sectionText(input, plan.section), rawText, plan, root, &saved))
        return false;
    KsSectionSplice::keepOtherSectionsInPlace(input, saved, plan.section);
    return input == expected;
}

bool KsStoreSession::writtenByQSettings(const QString& scratch, const QByteArray& input, bool rawText,
                                        const SavePlan& plan, const QString& root, QByteArray* saved)
{
    // Never synced: the file is this save's alone, read back at once.
    if (!KsStoreFile::create(scratch, input, 0600, false))
        return false;
    {
        QSettings s(scratch, QSettings::IniFormat);
        // Written in place: the file is read back and checked, not trusted.
        s.setAtomicSyncRequired(false);
        if (rawText)
            KsStoreEncoding::apply(s);
        {
            const KsGroupScope scope(s, root);
            for (auto it = plan.written.cbegin(); it != plan.written.cend(); ++it)
                s.setValue(it.key(), it.value());
            for (auto it = plan.removed.cbegin(); it != plan.removed.cend(); ++it)
                s.remove(it.key());
        }
        s.sync();
        if (s.status() != QSettings::NoError)
            return false;
    }
    // QSettings reports no failure of its read of the file: only what is in
    // the file counts, read back by the library.
    return KsStoreFile::read(scratch, saved) == KsStoreFile::Read;
}

bool KsStoreSession::putInPlace(const QString& file, const QByteArray& joined, KsStoreFile::Draft* draft)
{
    // Written and synced beside the store (begun while it was checked), then
    // renamed over it and the folder synced.
    const QString shadow = shadowName(file);
    const bool created = draft->holds(joined) ? draft->finish(shadow)
                                              : KsStoreFile::create(shadow, joined, replacementMode(file));
    if (!created) {
        removeShadow(shadow);
        return writeFailed(KsStoreFile::lastFailure());
    }
    KsStoreFile::moveTimeForward(shadow, KsStoreFile::modifiedMs(file));
    if (!KsStoreFile::replace(shadow, file)) {
        removeShadow(shadow);
        return writeFailed(KsStoreFile::lastFailure());
    }
    return true;
}

void KsStoreSession::remember(const SavePlan& plan, bool rawText, const QString& stamp,
                              KsStoreContent::Reading joined)
{
    m_stored = plan.stored;
    retype(plan);
    for (auto it = plan.written.cbegin(); it != plan.written.cend(); ++it) {
        m_known.insert(it.key(), it.value());
        if (!m_stored.contains(it.key())) // the set is shared: no copy for nothing
            m_stored.insert(it.key());
    }
    for (auto it = plan.removed.cbegin(); it != plan.removed.cend(); ++it)
        m_known.insert(it.key(), it.value());
    m_rawText = rawText;
    m_safeStamp = stamp;
    m_savedStamp = stamp;
    m_savedReading = std::move(joined);
    m_savedStored = m_stored;
}

void KsStoreSession::retype(const SavePlan& plan)
{
    for (auto it = plan.retyped.cbegin(); it != plan.retyped.cend(); ++it)
        m_known.insert(it.key(), it.value());
}

bool KsStoreSession::holdsSaved(const KsStoreContent::Reading& after,
                                const KsStoreContent::Reading& before,
                                const QHash<QString, QVariant>& written, const QString& below)
{
    // The other sections' lines, in order, as they were.
    if (after.others != before.others || after.otherLines != before.otherLines)
        return false;
    int added = 0;
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        const auto now = after.values.constFind(below + it.key());
        if (now == after.values.cend() || !KsStoreContent::agrees(*now, it.value()))
            return false;
        if (!before.values.contains(below + it.key()))
            ++added;
    }
    if (after.values.size() != before.values.size() + added)
        return false;
    for (auto it = before.values.cbegin(); it != before.values.cend(); ++it) {
        if (it.key().startsWith(below) && written.contains(it.key().mid(below.size())))
            continue;
        const auto now = after.values.constFind(it.key());
        if (now == after.values.cend())
            return false;
        // QSettings writes its own escapes: the same text, or the same value.
        if (*now != *it && !KsStoreContent::agrees(*now, KsStoreContent::decoded(*it)))
            return false;
    }
    return true;
}
