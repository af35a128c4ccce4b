/*
 * Builds the link configuration in layers: built-in defaults first, then the global INI file, then
 * the local one, each overwriting just the keys it sets. reload() drives this and calls the same
 * line parser, readFile(), for both files. The file paths come from two process-wide overrides or,
 * while these are empty, from the platform's configuration folders.
 */
#include "CvZevConfig.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// A function-local static is constructed on first use, so the override can be set even during
// static initialisation.
QString& globalPathOverride()
{
    static QString path;
    return path;
}

QString& localPathOverride()
{
    static QString path;
    return path;
}

const QString kConfigFile = QStringLiteral("/Corvanta/zev.ini");

// Writes the result only on success, so a malformed number leaves the value from the default or
// the global file in place.
bool parseInt(const QString& text, int* value)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok)
        *value = v;
    return ok;
}
} // namespace

CvZevConfig::CvZevConfig()
    : m_hostAddress(QStringLiteral("127.0.0.1"))
    , m_zevFileName(QStringLiteral("zev"))
{
}

CvZevConfig::~CvZevConfig() = default;

void CvZevConfig::setConfigFilePaths(const QString& globalFile, const QString& localFile)
{
    globalPathOverride() = globalFile;
    localPathOverride() = localFile;
}

QString CvZevConfig::globalConfigFilePath()
{
    if (!globalPathOverride().isEmpty())
        return globalPathOverride();
    // The last entry of the configuration search path is the system-wide one
    // (XDG_CONFIG_DIRS, /etc/xdg by default), the first the user's own.
    const QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    // A single entry would be the user's own folder, so the system-wide default is used instead.
    return (dirs.size() > 1 ? dirs.last() : QStringLiteral("/etc/xdg")) + kConfigFile;
}

QString CvZevConfig::localConfigFilePath()
{
    if (!localPathOverride().isEmpty())
        return localPathOverride();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + kConfigFile;
}

// Assigning a fresh object first drops the values and flags of an earlier reload, so a key since
// removed from a file returns to its default. The local file has to be read last for its keys to
// win. With localOnly the global file is still looked up, but only for its flag.
void CvZevConfig::reload(bool localOnly)
{
    *this = CvZevConfig();
    if (!localOnly)
        readFile(globalConfigFilePath(), &m_hasGlobal);
    else
        m_hasGlobal = QFileInfo(globalConfigFilePath()).isFile();
    readFile(localConfigFilePath(), &m_hasLocal);
}

void CvZevConfig::readFile(const QString& path, bool* exists)
{
    const QFileInfo info(path);
    *exists = info.isFile();
    // An unreadable file still counts as existing; it just contributes no values.
    if (!*exists || !info.isReadable())
        return;
    // Read the file as plain text lines: QSettings would decode "@Variant(...)"
    // values, and a configuration file has no use for them.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    // A configuration file is a few lines long; anything larger is not one.
    constexpr qint64 kMaxSize = 64 * 1024;
    const QString text = QString::fromUtf8(file.read(kMaxSize));
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Keys ahead of any section header count as belonging to [General].
    bool inGeneral = true;
    for (const QString& rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            inGeneral = line.compare(QLatin1String("[General]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // The index is -1 without an equals sign and 0 with an empty key; both lines are skipped.
        if (!inGeneral || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        QString value = line.mid(eq + 1).trimmed();
        // The length check keeps a lone quote, which both starts and ends the value, from being
        // treated as a pair.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        // Key names are case-sensitive, unknown ones are ignored, and a later valid duplicate
        // replaces an earlier one.
        if (key == QLatin1String("min_port"))
            parseInt(value, &m_minPort);
        else if (key == QLatin1String("max_port"))
            parseInt(value, &m_maxPort);
        else if (key == QLatin1String("time_out"))
            parseInt(value, &m_timeOut);
        else if (key == QLatin1String("host_address"))
            m_hostAddress = value;
        else if (key == QLatin1String("zev_file_name"))
            m_zevFileName = value;
    }
}

// The file flags count too, so equal settings compare unequal when different files were present.
bool CvZevConfig::operator==(const CvZevConfig& other) const
{
    return m_minPort == other.m_minPort && m_maxPort == other.m_maxPort
        && m_timeOut == other.m_timeOut && m_hostAddress == other.m_hostAddress
        && m_zevFileName == other.m_zevFileName && m_hasGlobal == other.m_hasGlobal
        && m_hasLocal == other.m_hasLocal;
}
