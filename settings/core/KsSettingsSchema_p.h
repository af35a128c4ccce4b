#ifndef KSSETTINGSSCHEMA_P_H
#define KSSETTINGSSCHEMA_P_H

#include "KsGeneralKeys_p.h"
#include "KsI18nKeys_p.h"
#include "KsPageKeys_p.h"
#include "KsSettingKey_p.h"
#include "KsUiKeys_p.h"
#include "KsZevKeys_p.h"

#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>

// Every stored key of the five groups, from their tables. QtCore only: a
// reader of the keys needs neither the groups nor QtGui. Not installed.
namespace KsSettingsSchema {
/*! The tables of the groups, by group name. */
inline constexpr KsKeyTable kGroups[] = {KsGeneralKeys::kTable, KsI18nKeys::kTable, KsPageKeys::kTable,
                                  KsUiKeys::kTable, KsZevKeys::kTable};

/*! The row of \a path ("general/grid/dx"), or null when no group stores it. */
inline const KsSettingKey* find(const QString& path)
{
    for (const KsKeyTable& table : kGroups) {
        for (const KsSettingKey* row : table) {
            if (path == QLatin1String(row->path))
                return row;
        }
    }
    return nullptr;
}

/*! The path of \a row as a QString. */
inline QString pathOf(const KsSettingKey& row)
{
    return QString::fromLatin1(row.path);
}

inline QVariant converted(QVariant value, int type)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    value.convert(QMetaType(type));
#else
    value.convert(type);
#endif
    return value;
}

/*! The default of \a row as the group writes it, or an invalid QVariant where
    it varies (KsKeyDefault::Varies). A colour needs QtGui loaded to convert. */
inline QVariant defaultValue(const KsSettingKey& row)
{
    switch (row.def.kind) {
    case KsKeyDefault::Varies:
        break;
    case KsKeyDefault::Number:
        if (row.type == QMetaType::Int)
            return QVariant(row.defaultInt());
        if (row.type == QMetaType::Bool)
            return QVariant(row.defaultBool());
        return converted(QVariant(row.def.number), row.type);
    case KsKeyDefault::Text:
        if (row.type == QMetaType::QChar)
            return QVariant(QChar::fromLatin1(row.def.text[0]));
        return converted(QVariant(QString::fromLatin1(row.def.text)), row.type);
    case KsKeyDefault::Size:
        if (row.type == QMetaType::QSize)
            return QVariant(QSize(int(row.def.width), int(row.def.height)));
        return QVariant(QSizeF(row.def.width, row.def.height));
    case KsKeyDefault::Empty:
        if (row.type == QMetaType::QStringList)
            return QVariant(QStringList());
        if (row.type == QMetaType::QByteArray)
            return QVariant(QByteArray());
        return QVariant(QString());
    }
    return QVariant();
}

/*! The name of \a value of an enumerated row, or empty. */
inline QString choiceName(const KsSettingKey& row, const KsKeyChoice& choice)
{
    if (choice.name)
        return QString::fromLatin1(choice.name);
    return row.nameOf ? row.nameOf(choice.value) : QString();
}
} // namespace KsSettingsSchema

#endif
