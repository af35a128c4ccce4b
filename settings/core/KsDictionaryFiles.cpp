#include "KsDictionaryFiles_p.h"

#include "KsStoreFile_p.h"

#include "KsDictionaryLocales_p.h"

#include <CvLanguage.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <mutex>

static_assert(sizeof kDictionaryLocales / sizeof *kDictionaryLocales == CvLanguage::TypeCount,
              "one dictionary locale per language type");

namespace {
std::mutex g_foldersMutex;
QList<KsDictionaryFiles::Folder> g_folders; // empty: the default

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

// Follows the tables of an affix file line by line. Hunspell reads a table's
// entries from the lines right after its header and gives up at the first
// line that does not begin with the table's keyword, so only such lines count.
class AffixScan
{
public:
    explicit AffixScan(qint64 limit)
        : m_limit(limit)
    {
    }
    // One line (at most its first kLineHead bytes); false once a table is
    // known to be shorter than its count.
    bool line(QByteArray text)
    {
        if (m_lines++ == 0 && text.startsWith("\xEF\xBB\xBF"))
            text = text.mid(3);
        if (m_entriesLeft > 0) {
            int i = 0;
            while (i < text.size() && (text.at(i) == ' ' || text.at(i) == '\t'))
                ++i;
            if (std::strncmp(text.constData() + i, m_table->keyword, std::strlen(m_table->keyword)) != 0)
                return false;
            --m_entriesLeft;
            return true;
        }
        m_table = affixTableOf(text);
        if (!m_table)
            return true;
        const QList<QByteArray> fields = text.simplified().split(' ');
        if (fields.size() > m_table->countField)
            m_entriesLeft = leadingCount(fields.at(m_table->countField), m_limit);
        return true;
    }
    bool complete() const { return m_entriesLeft == 0; }
    // Whether a line beginning with \a first (0: an empty line) can be passed
    // over without a look: outside a table, after the first line, a line that
    // begins no keyword. Files of millions of such lines stay cheap.
    bool passes(char first) const
    {
        if (m_entriesLeft > 0 || m_lines == 0)
            return false;
        return first == '\0' || std::strchr("PSRMBIOCA", first) == nullptr;
    }

private:
    qint64 m_limit;
    qint64 m_lines = 0;
    const AffixTable* m_table = nullptr;
    qint64 m_entriesLeft = 0;
};

// Of a longer line only its beginning matters: keyword and count.
constexpr int kLineHead = 4096;

QString programFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/i18n");
}

void appendStat(QString* stamp, const QString& path)
{
    // Size, identity and nanosecond times: a rewrite that keeps the size and
    // puts the old time back still changes the inode or the change time.
    const QString fileStamp = KsStoreFile::stamp(path);
    *stamp += path + QLatin1Char('|') + (fileStamp.isEmpty() ? QStringLiteral("-") : fileStamp)
              + QLatin1Char('\n');
}
} // namespace

QString KsDictionaryFiles::locale(int type)
{
    if (type < 0 || type >= CvLanguage::TypeCount)
        return QString();
    return QString::fromLatin1(kDictionaryLocales[type]);
}

QList<KsDictionaryFiles::Folder> KsDictionaryFiles::defaultFolders()
{
    return {{programFolder(), true},
            {QStringLiteral(RIVUREVO_DATA_DICTIONARY_DIR), true},
            {QStringLiteral(RIVUREVO_SYSTEM_DICTIONARY_DIR), false}};
}

QList<KsDictionaryFiles::Folder> KsDictionaryFiles::folders()
{
    {
        const std::lock_guard<std::mutex> lock(g_foldersMutex);
        if (!g_folders.isEmpty())
            return g_folders;
    }
    return defaultFolders();
}

void KsDictionaryFiles::setFolders(const QList<Folder>& folders)
{
    const std::lock_guard<std::mutex> lock(g_foldersMutex);
    g_folders = folders;
}

KsDictionaryFiles::Pair KsDictionaryFiles::find(int type)
{
    return find(type, folders());
}

KsDictionaryFiles::Pair KsDictionaryFiles::find(int type, const QList<Folder>& list)
{
    Pair pair;
    const QString name = locale(type);
    if (name.isEmpty())
        return pair;
    for (int i = 0; i < list.size(); ++i) {
        const QString base = list.at(i).path + QLatin1Char('/')
                             + (list.at(i).prefixed ? QStringLiteral("dict_") : QString()) + name;
        const QString aff = base + QStringLiteral(".aff");
        const QString dic = base + QStringLiteral(".dic");
        if (i == 0) {
            pair.aff = aff;
            pair.dic = dic;
        }
        // exists() asks stat() only: a pipe or a folder is not opened here.
        if (QFileInfo::exists(aff) && QFileInfo::exists(dic)) {
            pair.aff = aff;
            pair.dic = dic;
            pair.folder = i;
            break;
        }
    }
    pair.aff = QDir::cleanPath(pair.aff);
    pair.dic = QDir::cleanPath(pair.dic);
    return pair;
}

bool KsDictionaryFiles::isLoadable(const Pair& pair)
{
    if (!pair.found())
        return false;
    const QFileInfo aff(pair.aff);
    const QFileInfo dic(pair.dic);
    return aff.isFile() && aff.isReadable() && dic.isFile() && dic.isReadable() && dic.size() > 0
           && affixTablesFit(pair.aff);
}

bool KsDictionaryFiles::affixTablesFit(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    // Every entry takes at least two bytes (a keyword letter and a line end).
    AffixScan scan(qMax<qint64>(file.size(), 1));
    QByteArray head; // the beginning of the current line
    bool longLine = false;
    // Large blocks and memchr: a file of many empty lines costs little more
    // than reading it.
    // One byte more, a terminating zero for strspn.
    QByteArray block((1 << 16) + 1, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(block.data(), block.size() - 1);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        block[int(n)] = '\0';
        const char* p = block.constData();
        const char* const end = p + n;
        while (p < end) {
            // A run of empty lines outside a table, passed over in one call.
            if (head.isEmpty() && *p == '\n' && scan.passes('\0')) {
                p += std::strspn(p, "\n");
                continue;
            }
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
            const char* const stop = nl ? nl : end;
            if (nl && head.isEmpty() && scan.passes(nl == p ? '\0' : *p)) {
                p = nl + 1;
                continue;
            }
            if (!longLine) {
                const int room = kLineHead - head.size();
                const int take = int(qMin<qint64>(room, stop - p));
                head.append(p, take);
                longLine = head.size() >= kLineHead;
            }
            if (!nl)
                break;
            if (!scan.line(head))
                return false;
            head.clear();
            longLine = false;
            p = nl + 1;
        }
    }
    if (!head.isEmpty() && !scan.line(head))
        return false;
    return file.error() == QFileDevice::NoError && scan.complete();
}

QString KsDictionaryFiles::stamp(const Pair& pair)
{
    QString stamp;
    appendStat(&stamp, QFileInfo(pair.aff).absoluteFilePath());
    appendStat(&stamp, QFileInfo(pair.dic).absoluteFilePath());
    return stamp;
}
