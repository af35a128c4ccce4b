#ifndef SETTINGSEDIT_H
#define SETTINGSEDIT_H

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class CliMessages;
class CliStore;
class KsSettings;
class SettingsGroupAccess;

/*! How set, reset and import change the store: each group the entries touch
    is edited in a copy, every entry applied and checked against what the
    group makes of it, and only when every group is ready are they handed to
    the manager at once, so that one bad entry changes nothing. */
class SettingsEdit
{
public:
    /*! One requested change: the key and how to turn its input into a value of
        the key's type. */
    struct Entry {
        QString key;
        QString input;
        std::function<bool(int type, QVariant* value)> parse;
    };
    /*! An edited copy of a group, ready to be handed over. */
    using Ready = std::vector<std::pair<SettingsGroupAccess*, std::unique_ptr<KsSettings>>>;

    SettingsEdit(CliStore& store, CliMessages& messages);

    /*! What goes before the messages about the entries ("FILE: " for an
        import). */
    void setSource(const QString& source) { m_source = source; }
    QString source() const { return m_source; }

    /*! Prepares the entries of all groups they touch, then commits them. */
    int apply(const std::vector<Entry>& entries);
    /*! Hands the edited groups (the others unchanged) to the manager at once. */
    int commit(const Ready& ready);

private:
    /*! Builds an edited copy of \a access's group with every entry applied
        and checked; on failure prints the error and returns its code. */
    int prepare(const SettingsGroupAccess& access, const std::vector<Entry>& entries,
                std::unique_ptr<KsSettings>* result);

    CliStore& m_store;
    CliMessages& m_messages;
    QString m_source;
};

#endif
