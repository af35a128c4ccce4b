/*
 * Builds, stores and compares whole sets of settings for the store tests and their child program.
 * Values travel as maps keyed by paths such as "page/margin/left": a group is turned into a map,
 * edited there and applied to a copy of the group, which then goes to the manager through its
 * setter. What reached the disk is read back from a copy of the store file, and the raw values are
 * compared with the typed ones. Plain file helpers and the copying of the tool round this off;
 * none of the functions keeps state between calls.
 */
#include "storetools.h"

#include <KsDocument.h>
#include <KsSettingsManager.h>
#include <KsSettingsSnapshot.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSizeF>
#include <QTemporaryDir>

#include <cmath>
#include <cstring>

#ifndef RV_FULL_MODULE
#error "RV_FULL_MODULE: the full tool's module, relative to the tool's folder"
#endif

namespace RvStore {

// Overlays the patch on a full snapshot, so keys it does not name keep the group's values. The
// result holds what the group accepted, which may differ from the patch; a caller that needs the
// accepted values has to take a snapshot of the result.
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

// The header only declares the template, so each group type used elsewhere needs its instantiation
// here; without it the program would not link.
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
    // Applied to a copy and returned from there, so the caller sees the values as the group took
    // them.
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
    // Starts from fresh defaults on each call, so the changes do not add up over repeated calls.
    const GroupSet d;
    return GroupSet{changedGroup(d.general), changedGroup(d.i18n), changedGroup(d.page),
                    changedGroup(d.zev), changedGroup(d.ui)};
}

void replaceAll(KsSettingsManager& manager, const GroupSet& set)
{
    // Five separate calls, not one step: a process killed in between can leave groups of both the
    // old and the new set.
    manager.setGeneralSettings(set.general);
    manager.setI18nSettings(set.i18n);
    manager.setPageSettings(set.page);
    manager.setZevSettings(set.zev);
    manager.setUiSettings(set.ui);
}

QHash<QString, QVariant> readCopy(const QString& file, QSettings::Status* status)
{
    QHash<QString, QVariant> values;
    // Declared before the QSettings below, so the settings object is destroyed first and the
    // folder with the copy is removed last.
    QTemporaryDir dir;
    const QString copy = dir.path() + QStringLiteral("/copy.conf");
    // A store that does not exist ends here too, as an access error with no values.
    if (!QFile::copy(file, copy)) {
        *status = QSettings::AccessError;
        return values;
    }
    QSettings s(copy, QSettings::IniFormat);
    // With both groups open, allKeys() gives paths relative to them, such as "general/grid/dx",
    // the same form the patches use.
    s.beginGroup(QStringLiteral("version_%1").arg(KsDocument::getCurrentVersion().getMajor()));
    s.beginGroup(QStringLiteral("settings"));
    for (const QString& key : s.allKeys())
        values.insert(key, s.value(key));
    *status = s.status();
    return values;
}

namespace {
bool sameBits(double a, double b)
{
    // Two NaNs match whatever their payload, while 0.0 and -0.0 differ although == calls them
    // equal.
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}
} // namespace

// The rule of the INI format itself: numbers and switches come back as the
// text QSettings writes for them, texts and lists as texts, everything else
// as the typed value it was written as. Floating point must match bit for bit.
bool matches(const QVariant& stored, const QVariant& expected)
{
    switch (expected.userType()) {
    case QMetaType::Bool:
        // Only the exact words count: a stored "1" does not match true.
        return stored.toString() == QLatin1String(expected.toBool() ? "true" : "false");
    case QMetaType::Int:
    case QMetaType::LongLong: {
        bool ok = false;
        const qlonglong value = stored.toString().toLongLong(&ok);
        // The text must parse as a whole number: "22" matches 22, "22.0" does not.
        return ok && value == expected.toLongLong();
    }
    case QMetaType::Double: {
        bool ok = false;
        // A value that is already a double is taken directly and leaves ok false, which is why the
        // return tests the type again.
        const double value = stored.userType() == QMetaType::Double ? stored.toDouble()
                                                                     : stored.toString().toDouble(&ok);
        return (ok || stored.userType() == QMetaType::Double) && sameBits(value, expected.toDouble());
    }
    case QMetaType::QString:
        return stored.userType() == QMetaType::QString && stored.toString() == expected.toString();
    case QMetaType::QStringList:
    case QMetaType::QVariantList:
        // An empty list is stored as an invalid value, one text as a text.
        if (!stored.isValid())
            return expected.toList().isEmpty();
        // A single stored text converts to a list of one, so "a" matches the list holding just
        // "a".
        return stored.toStringList() == expected.toStringList();
    case QMetaType::QSizeF: {
        if (stored.userType() != QMetaType::QSizeF)
            return false;
        const QSizeF a = stored.toSizeF();
        const QSizeF b = expected.toSizeF();
        return sameBits(a.width(), b.width()) && sameBits(a.height(), b.height());
    }
    default:
        return stored.userType() == expected.userType() && stored == expected;
    }
}

void setOne(KsSettingsManager& m, const QString& key, const QVariant& value)
{
    const QVariantMap patch{{key, value}};
    // The part before the first slash picks the group: "page/margin/left" goes to the page setter.
    // The whole group is read and handed back, with just this key replaced. An unknown prefix
    // aborts the program.
    const QString group = key.section(QLatin1Char('/'), 0, 0);
    if (group == QLatin1String("general"))
        m.setGeneralSettings(patched(m.getGeneralSettings(), patch));
    else if (group == QLatin1String("i18n"))
        m.setI18nSettings(patched(m.getI18nSettings(), patch));
    else if (group == QLatin1String("page"))
        m.setPageSettings(patched(m.getPageSettings(), patch));
    else if (group == QLatin1String("zev"))
        m.setZevSettings(patched(m.getZevSettings(), patch));
    else if (group == QLatin1String("ui"))
        m.setUiSettings(patched(m.getUiSettings(), patch));
    else
        qFatal("RvStore::setOne: no group for %s", qPrintable(key));
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // An empty file and an unreadable one give the same result.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& content)
{
    // The result is not checked here, because a missing folder makes the open below fail. Existing
    // content is replaced.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        qFatal("RvStore::writeFile: cannot write %s", qPrintable(path));
}

QByteArray sectionText(const QByteArray& text, const QByteArray& header)
{
    const int begin = text.indexOf(header);
    if (begin < 0)
        return QByteArray();
    const int next = text.indexOf("\n[", begin + 1);
    // Keeps the newline that ends the section: in "[a]\nx=1\n[b]\n" the next header is found at 7,
    // so 8 bytes are returned, "[a]\nx=1\n". The last section runs to the end of the text.
    return text.mid(begin, next < 0 ? -1 : next + 1 - begin);
}

QVariantMap snapshot(const GroupSet& set)
{
    QVariantMap all;
    for (const QVariantMap& group :
         {KsSettingsSnapshot::take(set.general), KsSettingsSnapshot::take(set.i18n),
          KsSettingsSnapshot::take(set.page), KsSettingsSnapshot::take(set.zev),
          KsSettingsSnapshot::take(set.ui)})
        all.insert(group);
    return all;
}

QString copyTool(const QString& tool, const QString& folder)
{
    const QString copy = QDir(folder).filePath(QFileInfo(tool).fileName());
    // QFile::copy does not overwrite, so a second copy into the same folder fails and returns an
    // empty path.
    if (!QDir().mkpath(folder) || !QFile::copy(tool, copy))
        return QString();
    const QString module = QFileInfo(tool).absolutePath() + QStringLiteral("/" RV_FULL_MODULE);
    const QString moduleCopy = QFileInfo(copy).absolutePath() + QStringLiteral("/" RV_FULL_MODULE);
    // A tool without its module beside it is still copied and its path returned; only a module
    // that exists but cannot be copied counts as a failure.
    if (QFileInfo::exists(module)
        && (!QDir().mkpath(QFileInfo(moduleCopy).absolutePath()) || !QFile::copy(module, moduleCopy)))
        return QString();
    return copy;
}

} // namespace RvStore
