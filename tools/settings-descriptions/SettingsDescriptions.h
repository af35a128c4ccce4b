#ifndef SETTINGSDESCRIPTIONS_H
#define SETTINGSDESCRIPTIONS_H

#include <QString>
#include <QStringList>
#include <QVector>

/*! What each stored setting means, for people: one line of meaning (the one
    thing kept here), and from the key's row in its group's table the unit of
    measure, the names of the values of enumerated keys and the older key.
    Keys are the paths below the settings root that the groups write
    ("general/grid/dx"). Shared by folivane-settings ("describe") and the
    example preferences dialog, so that both name values alike. */
class SettingsDescriptions
{
public:
    /*! One allowed value of an enumerated key, in the form it is stored in. */
    struct Choice {
        QString value;
        QString name;
    };

    SettingsDescriptions() = delete;

    /*! Every key of the groups' tables, sorted. */
    static QStringList keys();
    /*! Every key that has a meaning written here, sorted. */
    static QStringList describedKeys();
    /*! Whether \a key is a key of the tables and has a meaning. */
    static bool isDescribed(const QString& key);
    /*! One line saying what \a key is for; empty for an unknown key. */
    static QString meaning(const QString& key);
    /*! The unit of measure of a length or resolution, such as "tenths of a
        millimetre"; empty where there is none. */
    static QString unit(const QString& key);
    /*! The named values of an enumerated key; empty for other keys. Whether
        other values are kept as well is said by meaning(). */
    static QVector<Choice> choices(const QString& key);
    /*! The name of \a value (as stored) of an enumerated key; empty when the
        value has no name. */
    static QString choiceName(const QString& key, const QString& value);
    /*! The older key that the group reads when \a key is missing from the
        store, or empty when there is none. */
    static QString legacyKey(const QString& key);
};

#endif
