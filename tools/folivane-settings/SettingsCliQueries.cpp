/*
 * Answers questions about the settings: where the store is, which values, defaults, limits and
 * locks apply, and which versions are stored. Most commands open the store, take snapshots of the
 * groups as maps from key to value, and print them either as lines of text or, with m_json, as
 * JSON. A snapshot holds just the keys in use with the settings it was taken from, so the commands
 * have to tell an unused key from an unknown one. Where the notes on a value come from, such as
 * system or locked, is left to CliStore.
 */
#include "SettingsCli.h"

#include "CliStore.h"
#include "ExportFile.h"
#include "KeyDescription.h"
#include "SettingsGroupAccess.h"
#include "ValueCodec.h"

#include <KsSettingsSchema_p.h>
#include <SettingsDescriptions.h>

#include <KsDocument.h>
#include <KsGeneralSettings.h>
#include <KsSettingsManager.h>
#include <KsSettingsSnapshot.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

// The commands that only look: they never write the store (unless the manager
// finds it damaged and mends it).

int SettingsCli::runWhere(const QStringList&)
{
    // Does not open the store, so the path can be told even when the store cannot be opened.
    const QString file = QDir::toNativeSeparators(KsSettingsManager::getStoreFileName());
    if (m_json)
        m_out << QJsonDocument(QJsonObject{{QStringLiteral("file"), file}}).toJson(QJsonDocument::Indented);
    else
        m_out << ValueCodec::printable(file) << '\n';
    return Ok;
}

// Prints plain text whether or not JSON was asked for, and does not open the store.
int SettingsCli::runVersion()
{
    const KsGeneralSettings stamp; // building the general settings stamps this build's version
    Q_UNUSED(stamp);
    // Has to come after the general settings were built above, since that is what sets the version
    // read here.
    const CvVersion v = KsDocument::getCurrentVersion();
    m_out << CliMessages::kTool << " (" << ExportFile::application() << ") " << v.getPackage() << '\n'
          << "package " << v.getPackage() << ", version " << v.getVersionToString() << ", build "
          << v.getBuildNr() << ", date " << v.getDate().toString(Qt::ISODate) << '\n';
    return Ok;
}

int SettingsCli::runShow(const QStringList& args)
{
    if (args.size() > 1)
        return usage(QStringLiteral("show takes at most one group"));
    // The group name is checked against the fixed list of names, so a mistyped one is answered
    // without opening the store.
    if (!args.isEmpty() && !CliStore::groupNames().contains(args.first()))
        return usage(QStringLiteral("unknown group '%1'%2 (groups: general, i18n, page, ui, zev)")
                         .arg(CliMessages::quoted(args.first()), CliMessages::suggestion(args.first(), CliStore::groupNames())));
    if (const int rc = m_store.open())
        return rc;
    QJsonArray list;
    for (const auto& g : m_store.groups()) {
        if (!args.isEmpty() && g->name() != args.first())
            continue;
        // Works on a copy of the group, so all lines of one group show the same state.
        const QVariantMap values = KsSettingsSnapshot::take(*g->copyCurrent());
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            // The JSON flags below are read back from the wording of this mark. A mark that begins
            // with [system] and ends with [locked] sets both. Changing the text in CliStore would
            // quietly turn the flags to false.
            const QString mark = m_store.marks(it.key());
            if (m_json) {
                QJsonObject o{{QStringLiteral("key"), it.key()},
                              {QStringLiteral("value"), ValueCodec::toJson(it.value())},
                              {QStringLiteral("type"), ValueCodec::kindName(it.value().userType())},
                              {QStringLiteral("stored"), m_store.isStored(it.key())},
                              {QStringLiteral("system"), mark.startsWith(QLatin1String("[system]"))},
                              {QStringLiteral("locked"), mark.endsWith(QLatin1String("[locked]"))}};
                // The old key is given only for a value that was read under it, which the mark
                // shows by beginning with "[from ".
                if (mark.startsWith(QLatin1String("[from ")))
                    o.insert(QStringLiteral("legacy_key"), SettingsDescriptions::legacyKey(it.key()));
                list.append(o);
            } else {
                m_out << it.key() << " = " << ValueCodec::printable(ValueCodec::toText(it.value()))
                      << (mark.isEmpty() ? QString() : QStringLiteral("  ") + mark) << '\n';
            }
        }
    }
    // The list is printed in one piece after the loop because JSON output has to be a single
    // array, while the text lines went out one by one.
    if (m_json)
        m_out << QJsonDocument(list).toJson(QJsonDocument::Indented);
    return Ok;
}

int SettingsCli::runGet(const QStringList& args)
{
    if (args.size() != 1)
        return usage(QStringLiteral("get needs exactly one KEY"));
    const QString& key = args.first();
    if (const int rc = m_store.open())
        return rc;
    // An unknown group gives no object and so an empty map. That way a wrong group, a wrong name
    // and a key not in use now all end in the same unknownKey() answer.
    SettingsGroupAccess* g = m_store.group(CliStore::groupOf(key));
    const QVariantMap values = g ? KsSettingsSnapshot::take(*g->copyCurrent()) : QVariantMap();
    if (!values.contains(key))
        return m_store.unknownKey(key);
    const QVariant value = values.value(key);
    if (m_json) {
        QJsonObject o{{QStringLiteral("key"), key},
                      {QStringLiteral("value"), ValueCodec::toJson(value)},
                      {QStringLiteral("type"), ValueCodec::kindName(value.userType())},
                      {QStringLiteral("stored"), m_store.isStored(key)}};
        // Asks origin() and not marks(), as nothing else of the mark is reported here.
        if (m_store.origin(key).startsWith(QLatin1String("[from ")))
            o.insert(QStringLiteral("legacy_key"), SettingsDescriptions::legacyKey(key));
        m_out << QJsonDocument(o).toJson(QJsonDocument::Indented);
    } else {
        // The value stands alone, without key or mark, and as toText() gives it; show passes the
        // same text through printable() first.
        m_out << ValueCodec::toText(value) << '\n';
    }
    return Ok;
}

int SettingsCli::runDescribe(const QStringList& args)
{
    if (args.size() > 1)
        return usage(QStringLiteral("describe takes at most one GROUP or KEY"));
    if (const int rc = m_store.open())
        return rc;
    const QString what = args.isEmpty() ? QString() : args.first();
    QStringList keys;
    // A word with a slash can match only a full key, and one without can select a whole group. So
    // "page" picks all keys of that group, and no argument picks all keys.
    for (const QString& key : m_store.knownKeys()) {
        if (what.isEmpty() || key == what || (CliStore::groupOf(key) == what && !what.contains(QLatin1Char('/'))))
            keys.append(key);
    }
    // Nothing matched. Without a slash the word may have been meant as a group or a key, so
    // suggestions are drawn from both lists; with one it is treated as a key.
    if (keys.isEmpty()) {
        if (!what.contains(QLatin1Char('/')))
            return usage(QStringLiteral("unknown group or key '%1'%2")
                             .arg(CliMessages::quoted(what), CliMessages::suggestion(what, CliStore::groupNames() + m_store.knownKeys())));
        return m_store.unknownKey(what);
    }
    QJsonArray list;
    for (const QString& key : qAsConst(keys)) {
        const SettingsGroupAccess* g = m_store.group(CliStore::groupOf(key));
        // Three views of the same group are needed. The current and the default settings may each
        // lack the key, because it is in use only with certain other values. The object with every
        // key always supplies a value, from which the type is taken.
        const QVariantMap current = KsSettingsSnapshot::take(*g->copyCurrent());
        const QVariantMap defaults = KsSettingsSnapshot::take(*m_store.makeDefaults(*g));
        const QVariant type = KsSettingsSnapshot::take(*g->makeWithEveryKey()).value(key);
        const QString unit = SettingsDescriptions::unit(key);
        const auto choices = SettingsDescriptions::choices(key);
        // Adds the name of a choice to its stored value, as in "1 (name)". A value without a name
        // is free text and goes through printable() instead.
        const auto named = [&key](const QVariant& v) {
            const QString text = ValueCodec::toText(v);
            const QString name = SettingsDescriptions::choiceName(key, text);
            return name.isEmpty() ? ValueCodec::printable(text) : QStringLiteral("%1 (%2)").arg(text, name);
        };
        // The result of find() is used without a test, here and for the range below, so each known
        // key needs its row in the schema table.
        if (m_json) {
            // The table's description, with what this store and system make of it.
            QJsonObject o = KeyDescription::describe(*KsSettingsSchema::find(key));
            o.insert(QStringLiteral("meaning"), SettingsDescriptions::meaning(key));
            // A key not in use is still described, with in_use false, but gets no "value" and no
            // "stored", so a reader has to test in_use first.
            o.insert(QStringLiteral("in_use"), current.contains(key));
            o.insert(QStringLiteral("locked"), m_store.manager().isLocked(key));
            // A key in use only with a custom value: what choosing it gives.
            const QVariant def = defaults.contains(key) ? defaults.value(key) : type;
            // An invalid QVariant means there is no value to show, and the member is then left out
            // rather than written as null.
            if (def.isValid())
                o.insert(QStringLiteral("default"), ValueCodec::toJson(def));
            if (current.contains(key)) {
                o.insert(QStringLiteral("value"), ValueCodec::toJson(current.value(key)));
                o.insert(QStringLiteral("stored"), m_store.isStored(key));
            }
            list.append(o);
            continue;
        }
        m_out << key << '\n' << "  " << SettingsDescriptions::meaning(key) << ".\n";
        m_out << "  type:    " << ValueCodec::kindName(type.userType())
              << (unit.isEmpty() ? QString() : QStringLiteral(", in ") + unit) << '\n';
        // The text form says outright when the default settings do not use the key, where the JSON
        // form gives the value of the object with every key.
        m_out << "  default: "
              << (defaults.contains(key) ? named(defaults.value(key)) : QStringLiteral("none (not in use by default)"))
              << '\n';
        // marks() is empty for an ordinary stored value, so [stored] is put in here to keep the
        // line from ending without an origin.
        if (current.contains(key)) {
            const QString mark = m_store.marks(key);
            m_out << "  value:   " << named(current.value(key)) << "  "
                  << (mark.isEmpty() ? QStringLiteral("[stored]") : mark) << '\n';
        } else {
            m_out << "  value:   not in use with the current settings\n";
        }
        if (m_store.manager().isLocked(key))
            m_out << "  locked:  by the administrator (the system-wide file); it cannot be changed\n";
        // A key with named choices lists them. Any other shows the form its type expects, and its
        // limits where the row has them: a minimum of 0 and a maximum of 100 add "; from 0 to
        // 100".
        if (choices.isEmpty()) {
            const KsSettingKey* row = KsSettingsSchema::find(key);
            m_out << "  allowed: " << ValueCodec::expectedForm(type.userType())
                  << (row->hasRange ? QStringLiteral("; from %1 to %2").arg(row->minimum).arg(row->maximum) : QString())
                  << '\n';
        } else {
            m_out << "  values:\n";
            // Values are padded to six characters so that the names line up; a longer value is not
            // cut and only shifts its own name.
            for (const auto& c : choices)
                m_out << "    " << c.value.leftJustified(6) << ' ' << c.name << '\n';
        }
    }
    if (m_json)
        m_out << QJsonDocument(list).toJson(QJsonDocument::Indented);
    return Ok;
}

int SettingsCli::runWritable(const QStringList& args)
{
    if (args.size() != 1)
        return usage(QStringLiteral("writable needs exactly one KEY"));
    const QString& key = args.first();
    if (const int rc = m_store.open())
        return rc;
    // Tests the known keys and not a snapshot, so a key that is not in use at the moment gets an
    // answer as well.
    if (!m_store.knownKeys().contains(key))
        return m_store.unknownKey(key);
    // A locked key is an answer and not an error: the exit code is Ok for true and false alike, so
    // a script has to read the output.
    const bool writable = !m_store.manager().isLocked(key);
    if (m_json)
        m_out << QJsonDocument(QJsonObject{{QStringLiteral("key"), key},
                                           {QStringLiteral("writable"), writable}})
                     .toJson(QJsonDocument::Indented);
    else
        m_out << (writable ? "true\n" : "false\n");
    return Ok;
}

int SettingsCli::runVersions(const QStringList&)
{
    if (const int rc = m_store.open())
        return rc;
    const int current = KsDocument::getCurrentVersion().getMajor();
    QList<int> versions = m_store.manager().getStoredVersions();
    const bool currentStored = versions.contains(current);
    // The running version is listed even when it has stored nothing. With 2 and 3 stored and 4
    // current the output is 2, 3, 4; the sort is needed because the current version may also be
    // lower than a stored one.
    if (!currentStored) {
        versions.append(current);
        std::sort(versions.begin(), versions.end());
    }
    QJsonArray list;
    for (const int major : qAsConst(versions)) {
        // False only for the entry added above, since the others came from the store.
        const bool stored = major != current || currentStored;
        if (m_json) {
            list.append(QJsonObject{{QStringLiteral("major"), major},
                                    {QStringLiteral("current"), major == current},
                                    {QStringLiteral("stored"), stored}});
        } else {
            m_out << major;
            if (major == current)
                m_out << (stored ? "  (current)" : "  (current, nothing stored yet)");
            m_out << '\n';
        }
    }
    if (m_json)
        m_out << QJsonDocument(list).toJson(QJsonDocument::Indented);
    return Ok;
}
