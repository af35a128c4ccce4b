#ifndef EXPORTSCHEMA_H
#define EXPORTSCHEMA_H

#include <QJsonObject>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class SettingsGroupAccess;
struct KsSettingKey;

/*! The JSON Schema (draft 2020-12) of the file export writes: every key this
    version can write, each with the JSON form of its value's type, and no
    other key. Any schema validator then checks a backup or a hand-written
    file before it is imported. */
class ExportSchema
{
public:
    ExportSchema() = delete;

    /*! One key an export may hold. */
    struct Key {
        QString path;
        int type;             // the QMetaType of its value
        QVariant defaultValue; // invalid for a key not in use by default
        const KsSettingKey* row; // its row in the key tables
    };

    /*! Every key of the groups' key tables (the custom definitions included),
        sorted, with its type, its row and the built-in default \a groups
        give it. */
    static std::vector<Key> keys(const std::vector<std::unique_ptr<SettingsGroupAccess>>& groups);

    /*! The schema of a value of \a type as ValueCodec::toJson() writes it and
        ValueCodec::fromJson() reads it back. */
    static QJsonObject valueSchema(int type);

    /*! The whole schema of an export of \a keys by major version \a major of
        \a application. */
    static QJsonObject document(const std::vector<Key>& keys, const QString& application, int major);
};

#endif
