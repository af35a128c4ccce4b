#include "KsSystemDefaults_p.h"

#include "KsGroupScope_p.h"
#include "KsStoreEncoding.h"
#include "KsStoreFile_p.h"
#include "KsStoreLocation_p.h"
#include "KsStoreMender_p.h"
#include "KsStoreNames_p.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

namespace {
// An entry as an administrator may write it ("/ui/", "general\grid\dx"),
// as the keys are named; empty when it names nothing.
QString normalised(QString entry)
{
    entry = entry.trimmed();
    entry.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (entry.startsWith(QLatin1Char('/')))
        entry.remove(0, 1);
    while (entry.endsWith(QLatin1Char('/')))
        entry.chop(1);
    return entry;
}

// The text of one system file that QSettings can be given, or empty.
QByteArray screenedText(const QString& file)
{
    QByteArray text;
    const KsStoreFile::ReadResult result = KsStoreFile::read(file, &text);
    // A folder this user may not look into hides the file as well as none.
    if (result == KsStoreFile::Missing || !QFileInfo::exists(file))
        return QByteArray();
    if (result != KsStoreFile::Read) {
        qWarning("KsSystemDefaults::read: '%s' is not a readable regular file of at most %s; "
                 "its defaults and locks are left out",
                 qPrintable(QDir::toNativeSeparators(file)), qPrintable(KsStoreNames::maxStoreSizeText()));
        return QByteArray();
    }
    const KsStoreMender::Scan scan = KsStoreMender::scan(text);
    if (scan.isClean())
        return text;
    qWarning("KsSystemDefaults::read: '%s' is damaged; %s",
             qPrintable(QDir::toNativeSeparators(file)),
             scan.mendable ? "its damaged lines are left out" : "its defaults and locks are left out");
    return scan.mendable ? scan.mended : QByteArray();
}
} // namespace

KsSystemDefaults KsSystemDefaults::read(const KsStoreLocation& location, const QString& root)
{
    KsSystemDefaults system;
    const QString version = root.section(QLatin1Char('/'), 0, 0);
    for (const QString& file : location.systemFiles()) {
        system.m_files.append(file);
        system.m_stamps.append(KsStoreFile::stamp(file));
        const QByteArray text = screenedText(file);
        if (text.isEmpty())
            continue;
        // Parsed by QSettings from a private copy, so that the values come
        // back exactly as the store's do and no cache of the file is kept.
        QTemporaryDir folder;
        const QString copy = folder.filePath(QStringLiteral("system.ini"));
        if (!folder.isValid() || !KsStoreFile::create(copy, text, 0600, false))
            continue;
        QSettings s(copy, QSettings::IniFormat);
        KsStoreEncoding::apply(s);
        {
            const KsGroupScope scope(s, root);
            for (const QString& key : s.allKeys()) {
                if (!system.m_values.contains(key))
                    system.m_values.insert(key, s.value(key));
            }
        }
        const KsGroupScope scope(s, version);
        for (const QString& entry : s.value(QStringLiteral("locked")).toStringList()) {
            const QString lock = normalised(entry);
            if (!lock.isEmpty() && !system.m_locks.contains(lock))
                system.m_locks.append(lock);
        }
    }
    return system;
}

bool KsSystemDefaults::covers(const QString& entry, const QString& key)
{
    return key == entry || (key.startsWith(entry) && key.at(entry.size()) == QLatin1Char('/'));
}

bool KsSystemDefaults::isLocked(const QString& key) const
{
    for (const QString& lock : m_locks) {
        if (covers(lock, key))
            return true;
    }
    return false;
}

bool KsSystemDefaults::isAsRead() const
{
    for (int i = 0; i < m_files.size(); ++i) {
        if (KsStoreFile::stamp(m_files.at(i)) != m_stamps.at(i))
            return false;
    }
    return true;
}
