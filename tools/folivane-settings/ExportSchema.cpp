/*
 * Builds the JSON Schema of an export file from the library's key tables. keys() pairs every table
 * row with the default its group holds, valueSchema() maps a value's QMetaType to a JSON form, and
 * document() narrows that form, adds texts and defaults, and wraps the result. Nothing is kept
 * between calls, but each Key points at its table row, which document() reads again for the range.
 */
#include "ExportSchema.h"

#include "KeyDescription.h"

#include "SettingsGroupAccess.h"
#include "ValueCodec.h"

#include <SettingsDescriptions.h>

#include <KsSettingsSchema_p.h>

#include <KsSettings.h>
#include <KsSettingsSnapshot.h>

#include <QJsonArray>

#include <algorithm>
#include <climits>

// The tables decide which keys are listed; the groups only supply defaults. A row whose path no
// default group holds is therefore listed too.
std::vector<ExportSchema::Key> ExportSchema::keys(const std::vector<std::unique_ptr<SettingsGroupAccess>>& groups)
{
    // One map can serve all groups because a path begins with its group's name. The defaults come
    // from the group access itself, not from CliStore::makeDefaults(), so an administrator's
    // values do not enter the schema.
    QVariantMap defaults;
    for (const auto& g : groups)
        defaults.insert(KsSettingsSnapshot::take(*g->makeDefaults()));
    std::vector<Key> list;
    for (const KsKeyTable& table : KsSettingsSchema::kGroups) {
        for (const KsSettingKey* row : table) {
            const QString path = KsSettingsSchema::pathOf(*row);
            // For a path missing from the map, value() gives an invalid QVariant, which document()
            // takes as "no default".
            list.push_back({path, row->type, defaults.value(path), row});
        }
    }
    std::sort(list.begin(), list.end(), [](const Key& a, const Key& b) { return a.path < b.path; });
    return list;
}

QJsonObject ExportSchema::valueSchema(int type)
{
    // A schema pattern matches anywhere in a string unless anchored, so each pattern passed here
    // needs its ^ and $.
    const auto text = [](const QString& pattern) {
        return QJsonObject{{QStringLiteral("type"), QStringLiteral("string")},
                           {QStringLiteral("pattern"), pattern}};
    };
    switch (type) {
    // The widest limits an int can hold; document() overwrites them for a key with a narrower
    // range.
    case QMetaType::Int:
        return {{QStringLiteral("type"), QStringLiteral("integer")},
                {QStringLiteral("minimum"), double(INT_MIN)},
                {QStringLiteral("maximum"), double(INT_MAX)}};
    case QMetaType::Double:
        // A number; an infinity or NaN, which JSON has no number for, as its text.
        return {{QStringLiteral("anyOf"),
                 QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("number")}},
                            QJsonObject{{QStringLiteral("enum"),
                                         QJsonArray{QStringLiteral("inf"), QStringLiteral("-inf"),
                                                    QStringLiteral("nan")}}}}}};
    case QMetaType::Bool:
        return {{QStringLiteral("type"), QStringLiteral("boolean")}};
    case QMetaType::QStringList:
        return {{QStringLiteral("type"), QStringLiteral("array")},
                {QStringLiteral("items"), QJsonObject{{QStringLiteral("type"), QStringLiteral("string")}}}};
    // Signs are allowed so that an invalid QSize, -1x-1, still passes.
    case QMetaType::QSize:
        return text(QStringLiteral("^-?[0-9]+x-?[0-9]+$"));
    // Neither class contains x, so exactly one separator can match; the letters are those of an
    // exponent, inf and nan.
    case QMetaType::QSizeF:
        // Two numbers as ValueCodec writes them: 96x100.5, 1e+20x1, infx1.
        return text(QStringLiteral("^[-+.0-9aefin]+x[-+.0-9aefin]+$"));
    // Six or eight digits, in lower case only: #ff8000 passes, #FF8000 does not.
    case QMetaType::QColor:
        return text(QStringLiteral("^(#[0-9a-f]{6}([0-9a-f]{2})?|invalid)$"));
    // The class may match nothing, so an empty array, written as an empty string, passes.
    case QMetaType::QByteArray:
        return text(QStringLiteral("^[A-Za-z0-9+/]*={0,2}$"));
    case QMetaType::QChar:
        return {{QStringLiteral("type"), QStringLiteral("string")},
                {QStringLiteral("minLength"), 1},
                {QStringLiteral("maxLength"), 1}};
    default: // texts and fonts, and anything else ValueCodec writes as text
        return {{QStringLiteral("type"), QStringLiteral("string")}};
    }
}

QJsonObject ExportSchema::document(const std::vector<Key>& keys, const QString& application, int major)
{
    QJsonObject settings;
    for (const Key& key : keys) {
        QJsonObject value = valueSchema(key.type);
        // An integer's range: its own where it has one, as describe gives it.
        double minimum = 0;
        double maximum = 0;
        // insert() replaces the limits from valueSchema(): a row ranging from 1 to 10 ends with
        // exactly those two. Without a range of its own, range() returns the int limits again and
        // nothing changes.
        if (key.type == QMetaType::Int && KeyDescription::range(*key.row, &minimum, &maximum)) {
            value.insert(QStringLiteral("minimum"), minimum);
            value.insert(QStringLiteral("maximum"), maximum);
        }
        const QString meaning = SettingsDescriptions::meaning(key.path);
        if (!meaning.isEmpty())
            value.insert(QStringLiteral("description"), meaning);
        // Without a valid default the key merely lacks this entry; it is still added below, or
        // additionalProperties would reject it.
        if (key.defaultValue.isValid())
            value.insert(QStringLiteral("default"), ValueCodec::toJson(key.defaultValue));
        settings.insert(key.path, value);
    }
    // Unknown names are refused both at the top and inside settings. Only settings is required,
    // and the two const values are checked only when present, so a file holding just an empty
    // settings object is valid.
    return {
        {QStringLiteral("$schema"), QStringLiteral("https://json-schema.org/draft/2020-12/schema")},
        {QStringLiteral("title"), QStringLiteral("%1 settings, as folivane-settings exports them").arg(application)},
        {QStringLiteral("description"),
         QStringLiteral("The file of folivane-settings export of version %1; import reads it back. "
                        "Every key is optional: import leaves the keys a file leaves out as they are.")
             .arg(major)},
        {QStringLiteral("type"), QStringLiteral("object")},
        {QStringLiteral("properties"),
         QJsonObject{{QStringLiteral("application"), QJsonObject{{QStringLiteral("const"), application}}},
                     {QStringLiteral("version"), QJsonObject{{QStringLiteral("const"), major}}},
                     {QStringLiteral("settings"),
                      QJsonObject{{QStringLiteral("type"), QStringLiteral("object")},
                                  {QStringLiteral("properties"), settings},
                                  {QStringLiteral("additionalProperties"), false}}}}},
        {QStringLiteral("required"), QJsonArray{QStringLiteral("settings")}},
        {QStringLiteral("additionalProperties"), false}};
}
