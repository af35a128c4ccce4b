#include "CliStore.h"

#include "CliMessages.h"
#include "SettingsGroupAccess.h"
#include "ValueCodec.h"

#include <SettingsDescriptions.h>

#include <KsSettingKey_p.h>
#include <KsStoreNames_p.h>
#include <KsStoreSession_p.h>
#include <KsSettingsManager.h>
#include <KsSettingsSnapshot.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {
// The copies of a damaged store that the library kept beside it.
QStringList keptCopies(const QString& storeFile)
{
    // No name filter: QDir turns one into a regular expression and compiles
    // it, which cost a tenth of a get's own work.
    const QFileInfo info(storeFile);
    const QString prefix = info.fileName() + CliStore::keptCopyMark();
    QStringList names;
    QDirIterator it(info.absolutePath(), QDir::Files);
    while (it.hasNext()) {
        it.next();
        if (it.fileName().startsWith(prefix))
            names.append(it.fileName());
    }
    names.sort(); // QDir::Name: case-sensitive, as QString compares
    return names;
}
} // namespace

CliStore::CliStore(CliMessages& messages)
    : m_messages(messages)
{
}

CliStore::~CliStore()
{
    m_groups.clear();
    if (m_changed)
        KsSettingsManager::destroyInstance();
}

QString CliStore::groupOf(const QString& key)
{
    return key.section(QLatin1Char('/'), 0, 0);
}

const QStringList& CliStore::groupNames()
{
    static const QStringList names{QStringLiteral("general"), QStringLiteral("i18n"),
                                   QStringLiteral("page"), QStringLiteral("ui"),
                                   QStringLiteral("zev")};
    return names;
}

QString CliStore::keptCopyMark()
{
    return KsStoreNames::corruptInfix();
}

KsSettingsManager& CliStore::manager()
{
#ifndef RIVUREVO_CORE_ONLY
    // Creating the manager mends a damaged store; open() tells of it. (The
    // copy built on QtCore alone hands a damaged store over before it tells.)
    if (m_groups.empty())
        m_keptBefore = keptCopies(KsSettingsManager::getStoreFileName());
#endif
    KsSettingsManager& m = KsSettingsManager::createInstance();
    if (m_groups.empty())
        m_groups = SettingsGroupAccess::all(m);
    return m;
}

int CliStore::open()
{
    const QString file = KsSettingsManager::getStoreFileName();
    const QString shown = ValueCodec::printable(QDir::toNativeSeparators(file));
    const KsSettingsManager& m = manager();
#ifdef RIVUREVO_CORE_ONLY
    // Built on QtCore alone, the tool only reads: a store that needs a write
    // to be read (a mend, a killed saver's leftovers), or that this copy
    // cannot read, is the full tool's, which reports or mends it.
    if (KsStoreSession::writesRefused() != 0 || m.getLastReadStatus() != QSettings::NoError)
        return CliMessages::HandOver;
#endif
    switch (m.getLastReadStatus()) {
    case QSettings::NoError:
        return CliMessages::Ok;
    case QSettings::AccessError:
        return m_messages.fail(CliMessages::Failure, QStringLiteral("cannot read the store '%1': %2")
                                                         .arg(shown, m.getLastReadError()));
    case QSettings::FormatError:
        break;
    }
    QStringList kept = keptCopies(file);
    for (const QString& old : qAsConst(m_keptBefore))
        kept.removeAll(old);
    if (!kept.isEmpty()) {
        m_messages.line(QStringLiteral("the store '%1' was damaged and has been rewritten with its "
                                       "readable lines (of every version's groups); the damaged "
                                       "file was kept as '%2'")
                            .arg(shown, ValueCodec::printable(QDir::toNativeSeparators(QFileInfo(file).dir().filePath(kept.last())))));
        return CliMessages::Ok;
    }
    return m_messages.fail(CliMessages::Failure,
                           QStringLiteral("cannot read the store '%1': it is damaged and could not "
                                          "be mended (%2)")
                               .arg(shown, m.getLastReadError()));
}

int CliStore::checkSaved()
{
#ifdef RIVUREVO_CORE_ONLY
    // A save this copy may not make (more than a set's own lines) is the
    // full tool's, which saves it; nothing was written.
    if (KsStoreSession::writesRefused() != 0)
        return CliMessages::HandOver;
#endif
    if (manager().getLastWriteStatus() == QSettings::NoError)
        return CliMessages::Ok;
    // The next write would fail alike; leave the store as it is.
    m_changed = false;
    return m_messages.fail(CliMessages::Failure,
                           QStringLiteral("could not save the store '%1': %2; nothing was changed")
                               .arg(ValueCodec::printable(QDir::toNativeSeparators(KsSettingsManager::getStoreFileName())),
                                    manager().getLastWriteError()));
}

SettingsGroupAccess* CliStore::group(const QString& name) const
{
    for (const auto& g : m_groups) {
        if (g->name() == name)
            return g.get();
    }
    return nullptr;
}

bool CliStore::isStored(const QString& key) const
{
    if (!m_storedKeysKnown) {
        m_storedKeys = KsSettingsManager::i().getStoredKeys();
        m_storedKeysKnown = true;
    }
    return std::binary_search(m_storedKeys.cbegin(), m_storedKeys.cend(), key);
}

QString CliStore::origin(const QString& key) const
{
    if (isStored(key))
        return QString();
    const QString legacy = SettingsDescriptions::legacyKey(key);
    if (!legacy.isEmpty() && isStored(legacy))
        return QStringLiteral("[from %1]").arg(legacy);
    return KsSettingsManager::i().getSystemDefaults().contains(key) ? QStringLiteral("[system]")
                                                                    : QStringLiteral("[default]");
}

QString CliStore::marks(const QString& key) const
{
    if (!KsSettingsManager::i().isLocked(key))
        return origin(key);
    // Whatever the store holds: the value is the administrator's, or built in.
    return KsSettingsManager::i().getSystemDefaults().contains(key) ? QStringLiteral("[system] [locked]")
                                                                    : QStringLiteral("[default] [locked]");
}

std::unique_ptr<KsSettings> CliStore::makeDefaults(const SettingsGroupAccess& access) const
{
    std::unique_ptr<KsSettings> defaults = access.makeDefaults();
    QVariantMap values = KsSettingsSnapshot::take(*defaults);
    const QVariantMap system = KsSettingsManager::i().getSystemDefaults();
    bool given = false;
    for (auto it = system.cbegin(); it != system.cend(); ++it) {
        if (groupOf(it.key()) == access.name()) {
            values.insert(it.key(), it.value());
            given = true;
        }
    }
    if (given)
        KsSettingsSnapshot::apply(*defaults, values);
    return defaults;
}

QStringList CliStore::knownKeys() const
{
    return SettingsDescriptions::keys();
}

int CliStore::unknownKey(const QString& key, const QString& source)
{
    // The definition of a custom unit, format or paper exists only while its
    // type is the custom one.
    const SettingsGroupAccess* g = group(groupOf(key));
    const QString type = g ? g->customTypeKey(key) : QString();
    if (!type.isEmpty()) {
        const QString now = ValueCodec::toText(KsSettingsSnapshot::take(*g->copyCurrent()).value(type));
        const QString name = SettingsDescriptions::choiceName(type, now);
        return m_messages.usage(source + QStringLiteral("'%1' is not in use while %2 is %3, not %4 (custom)")
                                             .arg(key, type, name.isEmpty() ? now : QStringLiteral("%1 (%2)").arg(now, name))
                                             .arg(KsCustomType));
    }
    return m_messages.usage(source + QStringLiteral("unknown key '%1'%2")
                                         .arg(CliMessages::quoted(key), CliMessages::suggestion(key, knownKeys())));
}
