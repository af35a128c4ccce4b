/*
 * Turns one row of the key tables into the JSON object that describes it, adding optional members
 * only where the row or its choices supply them. range() is also what ExportSchema::document()
 * takes an integer's limits from, so a change there reaches the schema too.
 */
#include "KeyDescription.h"

#include "ValueCodec.h"

#include <KsSettingsSchema_p.h>
#include <SettingsDescriptions.h>

#include <QJsonArray>

#include <cfloat>
#include <climits>

// Returns false for a type without numeric limits and then leaves both outputs untouched, so
// callers must test the result first.
bool KeyDescription::range(const KsSettingKey& row, double* minimum, double* maximum)
{
    switch (row.type) {
    case QMetaType::Int:
    case QMetaType::QSize:
        *minimum = INT_MIN;
        *maximum = INT_MAX;
        break;
    case QMetaType::Double:
    case QMetaType::QSizeF:
        *minimum = -DBL_MAX;
        *maximum = DBL_MAX;
        break;
    default:
        return false;
    }
    // The row's own limits replace both type limits together, never just one.
    if (row.hasRange) {
        *minimum = row.minimum;
        *maximum = row.maximum;
    }
    return true;
}

QJsonObject KeyDescription::describe(const KsSettingKey& row)
{
    const QString key = KsSettingsSchema::pathOf(row);
    QJsonObject o{{QStringLiteral("key"), key}, {QStringLiteral("type"), ValueCodec::kindName(row.type)}};
    const QVariant def = KsSettingsSchema::defaultValue(row);
    if (def.isValid())
        o.insert(QStringLiteral("default"), ValueCodec::toJson(def));
    if (row.unit)
        o.insert(QStringLiteral("unit"), QString::fromLatin1(row.unit));
    const auto choices = SettingsDescriptions::choices(key);
    if (!choices.isEmpty()) {
        QJsonArray values;
        for (const auto& c : choices)
            values.append(QJsonObject{{QStringLiteral("value"), c.value}, {QStringLiteral("name"), c.name}});
        o.insert(QStringLiteral("values"), values);
        // Whether a stored value outside the list is kept as it is.
        o.insert(QStringLiteral("other_values_kept"), !row.choicesOnly && !row.languages);
    }
    // A closed list of choices already says what is allowed, so limits are left out. An Int row
    // with an open list gets both its values and its limits.
    if (choices.isEmpty() || !row.choicesOnly) {
        double minimum = 0;
        double maximum = 0;
        if (range(row, &minimum, &maximum)) {
            o.insert(QStringLiteral("minimum"), minimum);
            o.insert(QStringLiteral("maximum"), maximum);
        }
    }
    if (row.legacyPath)
        o.insert(QStringLiteral("legacy_key"), QString::fromLatin1(row.legacyPath));
    // customOf points at the row of the type key; this one is in use only while that key holds
    // KsCustomType.
    if (row.customOf)
        o.insert(QStringLiteral("in_use_while"),
                 QJsonObject{{QStringLiteral("key"), KsSettingsSchema::pathOf(*row.customOf)},
                             {QStringLiteral("value"), KsCustomType}});
    return o;
}
