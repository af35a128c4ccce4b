#ifndef KEYDESCRIPTION_H
#define KEYDESCRIPTION_H

#include <QJsonObject>

struct KsSettingKey;

/*! What the table says of one key, as JSON: for "describe --json", and for
    anything else that describes keys to programs. */
class KeyDescription
{
public:
    KeyDescription() = delete;

    /*! The key's "key", "type" (as ValueCodec::kindName() names it), "default"
        where it is fixed, "unit", "values" (each "value" as stored and its
        "name", and "other_values_kept") and, for numbers that are not held
        to their values, "minimum" and "maximum" (its own range, or that of
        its type: of each side for a size), "legacy_key", and "in_use_while"
        ({"key", "value"}) for the definition of a custom value. */
    static QJsonObject describe(const KsSettingKey& row);
    /*! The numbers \a row allows (each side's, for a size): its own range, or
        that of its type; false for keys that are no numbers. */
    static bool range(const KsSettingKey& row, double* minimum, double* maximum);
};

#endif
