#include "storetools.h"

#include <KsDocument.h>
#include <KsSettingsManager.h>
#include <KsSettingsSnapshot.h>

#include <QFile>
#include <QTemporaryDir>

namespace RvStore {

template <class Group>
Group patched(const Group& group, const QVariantMap& patch)
{
    QVariantMap values = KsSettingsSnapshot::take(group);
    for (auto it = patch.cbegin(); it != patch.cend(); ++it)
        values.insert(it.key(), it.value());
    Group result(group);
    KsSettingsSnapshot::apply(result, values);
    return result;
}

template KsGeneralSettings patched(const KsGeneralSettings&, const QVariantMap&);
template KsI18nSettings patched(const KsI18nSettings&, const QVariantMap&);
template KsPageSettings patched(const KsPageSettings&, const QVariantMap&);
template KsZevSettings patched(const KsZevSettings&, const QVariantMap&);
template KsUiSettings patched(const KsUiSettings&, const QVariantMap&);

namespace {
template <class Group>
Group changedGroup(const Group& group)
{
    QVariantMap values = KsSettingsSnapshot::take(group);
    for (auto it = values.begin(); it != values.end(); ++it) {
        QVariant& v = it.value();
        switch (v.userType()) {
        case QMetaType::Bool: v = !v.toBool(); break;
        case QMetaType::Int: v = v.toInt() + 1; break;
        case QMetaType::Double: v = v.toDouble() + 1.5; break;
        case QMetaType::QString: v = v.toString() + QStringLiteral("/b"); break;
        case QMetaType::QStringList: v = v.toStringList() << QStringLiteral("/b/recent.kds"); break;
        case QMetaType::QByteArray: v = v.toByteArray() + "b"; break;
        default: break;
        }
    }
    Group result(group);
    KsSettingsSnapshot::apply(result, values);
    return result;
}
} // namespace

GroupSet defaults()
{
    return GroupSet();
}

GroupSet changed()
{
    const GroupSet d;
    return GroupSet{changedGroup(d.general), changedGroup(d.i18n), changedGroup(d.page),
                    changedGroup(d.zev), changedGroup(d.ui)};
}

void replaceAll(KsSettingsManager& manager, const GroupSet& set)
{
    manager.setGeneralSettings(set.general);
    manager.setI18nSettings(set.i18n);
    manager.setPageSettings(set.page);
    manager.setZevSettings(set.zev);
    manager.setUiSettings(set.ui);
}

QHash<QString, QVariant> readCopy(const QString& file, QSettings::Status* status)
{
    QHash<QString, QVariant> values;
    QTemporaryDir dir;
    const QString copy = dir.path() + QStringLiteral("/copy.conf");
    if (!QFile::copy(file, copy)) {
        *status = QSettings::AccessError;
        return values;
    }
    QSettings s(copy, QSettings::IniFormat);
    s.beginGroup(QStringLiteral("version_%1").arg(KsDocument::getCurrentVersion().getMajor()));
    s.beginGroup(QStringLiteral("settings"));
    for (const QString& key : s.allKeys())
        values.insert(key, s.value(key));
    *status = s.status();
    return values;
}

bool matches(const QVariant& stored, const QVariant& expected)
{
    if (!stored.isValid())
        return !expected.isValid() || expected.toList().isEmpty();
    if (stored.userType() == expected.userType())
        return stored == expected;
    QVariant converted = stored;
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return converted.convert(expected.metaType()) && converted == expected;
#else
    return converted.convert(expected.userType()) && converted == expected;
#endif
}

} // namespace RvStore
