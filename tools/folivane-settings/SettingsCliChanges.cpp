/*
 * Changes stored settings one by one, by group or from a JSON file, carries them over from another
 * major version, and writes the export file and its schema. Arguments and input are checked as far
 * as possible before the store is opened, so a usage error or an unsuitable file ends the command
 * early. Edits are then collected and handed over in one go to SettingsEdit: as key, text and
 * converter through apply(), or as whole groups of defaults through commit(). Export and import
 * are two ends of one format and have to change together. Migration goes straight to the settings
 * manager and so asks for the result of the save itself.
 */
#include "SettingsCli.h"

#include "CliStore.h"
#include "ExportFile.h"
#include "ExportSchema.h"
#include "SettingsEdit.h"
#include "SettingsGroupAccess.h"
#include "ValueCodec.h"

#include <KsDocument.h>
#include <KsSettingsManager.h>
#include <KsSettingsSnapshot.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// The commands that change the store, and its backups.

int SettingsCli::runSet(const QStringList& args)
{
    // Keys and values are told apart by position alone, so an odd count cannot be paired up. KEY
    // VALUE KEY, three arguments, is refused as a whole rather than setting the first pair.
    if (args.isEmpty() || args.size() % 2 != 0)
        return usage(QStringLiteral("set needs KEY VALUE (or several KEY VALUE pairs)"));
    // The manager is fetched for its effect alone, ahead of the group lookups. open() waits until
    // the groups of all the keys are known to exist, so a mistyped group is reported before the
    // store is opened.
    m_store.manager();
    std::vector<SettingsEdit::Entry> entries;
    for (int i = 0; i < args.size(); i += 2) {
        const QString key = args.at(i);
        const QString text = args.at(i + 1);
        if (!m_store.group(CliStore::groupOf(key)))
            return m_store.unknownKey(key);
        // The type of the key is not known here, so the entry carries a converter that is given
        // the type later. It captures the text by value because it outlives this turn of the loop.
        entries.push_back({key, text, [text](int type, QVariant* v) {
                               return ValueCodec::fromText(text, type, v);
                           }});
    }
    if (const int rc = m_store.open())
        return rc;
    return SettingsEdit(m_store, m_messages).apply(entries);
}

int SettingsCli::runReset(const QStringList& args)
{
    // There are three cases: no argument resets all groups, a group name resets that group, and a
    // key resets that one value.
    if (args.size() > 1)
        return usage(QStringLiteral("reset takes at most one GROUP or KEY"));
    m_store.manager();
    const QString what = args.isEmpty() ? QString() : args.first();
    // groupOf() also accepts a full key, so g is the group to work on in both cases. With no
    // argument g is not used: the test below lets the empty name pass.
    SettingsGroupAccess* g = m_store.group(what.isEmpty() ? QString() : CliStore::groupOf(what));
    if (!what.isEmpty() && !g)
        return usage(QStringLiteral("unknown group or key '%1'%2")
                         .arg(CliMessages::quoted(what), CliMessages::suggestion(what, CliStore::groupNames() + m_store.knownKeys())));
    if (const int rc = m_store.open())
        return rc;
    // A bare group name is itself found by group(), while a full key is not and goes on to the
    // part for single keys below.
    if (what.isEmpty() || m_store.group(what)) {
        // Pairs each chosen group with a fresh object holding its defaults. All pairs go to one
        // commit(), so resetting everything is a single change and not one for each group.
        SettingsEdit::Ready ready;
        for (const auto& each : m_store.groups()) {
            if (what.isEmpty() || each->name() == what)
                ready.emplace_back(each.get(), m_store.makeDefaults(*each));
        }
        return SettingsEdit(m_store, m_messages).commit(ready);
    }
    // A single key takes its default from a snapshot of the group's defaults. Some keys are in use
    // only with certain other settings, so a key can be valid and still be absent from this map.
    const QVariantMap defaults = KsSettingsSnapshot::take(*m_store.makeDefaults(*g));
    if (!defaults.contains(what)) {
        // Tells the two reasons for a missing default apart: a key in use at the moment gets the
        // advice to reset its group, and one that is not is reported as unknown.
        if (KsSettingsSnapshot::take(*g->copyCurrent()).contains(what))
            return usage(QStringLiteral("'%1' has no default of its own; reset the group '%2'")
                             .arg(what, g->name()));
        return m_store.unknownKey(what);
    }
    // Resetting one key is an edit like that of set, except that the converter ignores the type it
    // is given and hands out the default as it is. No text has to be parsed back, so nothing can
    // be lost on the way.
    const QVariant value = defaults.value(what);
    return SettingsEdit(m_store, m_messages).apply({{what, ValueCodec::toText(value), [value](int, QVariant* v) {
                              *v = value;
                              return true;
                          }}});
}

int SettingsCli::runExport(const QStringList& args)
{
    if (args.size() > 1)
        return usage(QStringLiteral("export takes at most one FILE"));
    if (const int rc = m_store.open())
        return rc;
    // The groups are merged into one flat object under their full keys, which is the form
    // runImport() takes apart again with groupOf(). Only keys in use at the moment are in the
    // snapshots and so in the file.
    QJsonObject settings;
    for (const auto& g : m_store.groups()) {
        const QVariantMap values = KsSettingsSnapshot::take(*g->copyCurrent());
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            settings.insert(it.key(), ValueCodec::toJson(it.value()));
    }
    // runImport() compares "application" and "version" with its own and looks for the values under
    // "settings". Renaming a member here means changing it there.
    const QJsonObject root{{QStringLiteral("application"), ExportFile::application()},
                           {QStringLiteral("version"), KsDocument::getCurrentVersion().getMajor()},
                           {QStringLiteral("settings"), settings}};
    const QByteArray json = QJsonDocument(root).toJson(QJsonDocument::Indented);
    // No argument and "-" both mean standard output.
    if (args.isEmpty() || args.first() == QLatin1String("-")) {
        m_out << QString::fromUtf8(json);
        // QTextStream buffers, so a failed write may show in status() only after the flush.
        // Without it a full disk behind a redirection could still end in Ok.
        m_out.flush();
        if (m_out.status() != QTextStream::Ok)
            return fail(Failure, QStringLiteral("cannot write the export to standard output"));
        return Ok;
    }
    QString error;
    if (!ExportFile::write(args.first(), json, &error))
        return fail(Failure, QStringLiteral("cannot write '%1': %2").arg(CliMessages::quoted(args.first()), error));
    return Ok;
}

// The keys and their types are this build's: the store only has to be
// readable, as for export, whose file the schema describes.
int SettingsCli::runSchema(const QStringList&)
{
    if (const int rc = m_store.open())
        return rc;
    // Built from the same groups, application name and major version as the export, so that schema
    // and file agree.
    const QJsonObject schema = ExportSchema::document(ExportSchema::keys(m_store.groups()), ExportFile::application(),
                                                      KsDocument::getCurrentVersion().getMajor());
    m_out << QString::fromUtf8(QJsonDocument(schema).toJson(QJsonDocument::Indented));
    return Ok;
}

int SettingsCli::runImport(const QStringList& arguments)
{
    QStringList args = arguments;
    // removeAll() gives the number of hits, so the option may stand before or after FILE and may
    // be repeated. What is left has to be the file name alone.
    const bool anyVersion = args.removeAll(QStringLiteral("--any-version")) > 0;
    if (args.size() != 1)
        return usage(QStringLiteral("import needs exactly one FILE (or - for standard input)"));
    const QString name = args.first();
    const QString shown = name == QLatin1String("-") ? QStringLiteral("standard input") : CliMessages::quoted(name);
    QByteArray data;
    QString error;
    if (!ExportFile::read(name, &data, &error))
        return fail(Failure, QStringLiteral("cannot read '%1': %2").arg(shown, error));
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return fail(BadValue, QStringLiteral("%1: not JSON: %2 at offset %3")
                                  .arg(shown, parseError.errorString())
                                  .arg(parseError.offset));
    // object() of a document that holds an array is an empty object, so looking up "settings" is
    // harmless before isObject() is tested below.
    const QJsonObject root = doc.object();
    const QJsonValue settings = root.value(QStringLiteral("settings"));
    if (!doc.isObject() || !settings.isObject())
        return fail(BadValue, QStringLiteral("%1: expected an object with a \"settings\" object, "
                                             "as export writes it")
                                  .arg(shown));
    // A hand-written file may leave out where it comes from; a file that says
    // must say this program and this major version.
    const QJsonValue from = root.value(QStringLiteral("application"));
    // An absent member is undefined and passes. One that is present but no string, such as a
    // number, reads as empty text here and is shown as '?' in the message.
    if (!from.isUndefined() && from.toString() != ExportFile::application())
        return fail(BadValue, QStringLiteral("%1: the settings of '%2', not of %3")
                                  .arg(shown, from.isString() ? CliMessages::quoted(from.toString()) : QStringLiteral("?"),
                                       ExportFile::application()));
    const QJsonValue version = root.value(QStringLiteral("version"));
    const int major = KsDocument::getCurrentVersion().getMajor();
    // A version that is not a number reads as -1. So "3" in quotes does not match major version 3,
    // and neither does 3.5. The option --any-version skips this test, but not the one for the
    // application.
    if (!anyVersion && !version.isUndefined() && version.toDouble(-1) != major)
        return fail(BadValue, QStringLiteral("%1: the settings of version %2, not of version %3; "
                                             "another major version's settings are not migrated "
                                             "(import --any-version takes over the keys that "
                                             "exist here under the same names)")
                                  .arg(shown, QString::fromUtf8(QJsonDocument(QJsonArray{version})
                                                                    .toJson(QJsonDocument::Compact))
                                                  .mid(1)
                                                  .chopped(1))
                                  .arg(major));
    m_store.manager();
    SettingsEdit edit(m_store, m_messages);
    // Sets the file as the source for messages; source() hands the same prefix to unknownKey()
    // below.
    edit.setSource(shown + QStringLiteral(": "));
    std::vector<SettingsEdit::Entry> entries;
    const QJsonObject object = settings.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // One key of an unknown group refuses the whole file. Nothing has been applied by then, so
        // no import stops halfway.
        if (!m_store.group(CliStore::groupOf(it.key())))
            return m_store.unknownKey(it.key(), edit.source());
        const QJsonValue json = it.value();
        // QJsonDocument writes only arrays and objects, so the value is wrapped in an array and
        // the brackets are cut off again: true becomes [true] and then true. The version in the
        // message above is made the same way.
        const QString text = QString::fromUtf8(
            QJsonDocument(QJsonArray{json}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
        entries.push_back({it.key(), text, [json](int type, QVariant* v) {
                               return ValueCodec::fromJson(json, type, v);
                           }});
    }
    if (const int rc = m_store.open())
        return rc;
    return edit.apply(entries);
}

int SettingsCli::runMigrate(const QStringList& arguments)
{
    QStringList args = arguments;
    const bool replace = args.removeAll(QStringLiteral("--replace")) > 0;
    if (args.size() > 1)
        return usage(QStringLiteral("migrate takes at most one MAJOR version"));
    bool ok = true;
    int major = -1;
    if (!args.isEmpty()) {
        // -1 stands for "no version given" further down, so a negative number must not get through
        // from the command line.
        major = args.first().toInt(&ok);
        if (!ok || major < 0)
            return usage(QStringLiteral("'%1' is no major version number").arg(CliMessages::quoted(args.first())));
    }
    if (const int rc = m_store.open())
        return rc;
    KsSettingsManager& m = m_store.manager();
    const int current = KsDocument::getCurrentVersion().getMajor();
    const QList<int> versions = m.getStoredVersions();
    if (major < 0) {
        // The last match wins, which is the newest older version as long as the list is in
        // ascending order. With 2, 3 and 5 stored and 5 current, 3 is taken.
        for (const int v : versions) {
            if (v < current)
                major = v;
        }
        if (major < 0)
            return fail(NothingToCarryOver, QStringLiteral("nothing to carry over: the store holds no settings of a "
                                                "version older than %1")
                                     .arg(current));
    }
    if (major == current)
        return fail(NothingToCarryOver, QStringLiteral("version %1 is the current one: nothing to carry over").arg(major));
    if (!versions.contains(major))
        return fail(NothingToCarryOver, QStringLiteral("nothing to carry over: the store holds no settings of version %1")
                                 .arg(major));
    // The current version's own settings are the user's: replaced only when
    // asked to, and named, so that nothing is lost unawares.
    const QStringList own = m.getStoredKeys();
    // The message names at most five keys: with seven stored it lists five "and 2 more".
    if (!replace && !own.isEmpty()) {
        const int shown = 5;
        QString list = QStringList(own.mid(0, shown)).join(QStringLiteral(", "));
        if (own.size() > shown)
            list += QStringLiteral(" and %1 more").arg(own.size() - shown);
        const QString count = own.size() == 1 ? QStringLiteral("a setting")
                                              : QStringLiteral("%1 settings").arg(own.size());
        return fail(UsageError, QStringLiteral("version %1 holds %2 of its own (%3), which migrate "
                                               "would replace with those of version %4; nothing "
                                               "was changed (migrate --replace replaces them; "
                                               "export FILE keeps a copy first)")
                                    .arg(QString::number(current), count, list, QString::number(major)));
    }
    // This change does not pass through SettingsEdit, so whether it reached the store has to be
    // asked with checkSaved() before success is reported.
    if (!m.migrateFrom(major))
        return fail(Failure, QStringLiteral("the settings of version %1 could not be read").arg(major));
    if (const int rc = m_store.checkSaved())
        return rc;
    m_out << "carried the settings of version " << major << " over into version " << current << '\n';
    return Ok;
}
