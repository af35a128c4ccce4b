#ifndef PREFERENCESPAGE_H
#define PREFERENCESPAGE_H

#include <KsGroupRegistry_p.h>
#include <KsSettingsSnapshot.h>

#include <QList>
#include <QVariantMap>
#include <QWidget>

#include <initializer_list>
#include <utility>

class KsSettings;
class KsSettingsManager;
class QLabel;

/*! One tab of the preferences dialog: edits a copy of one settings group of
    the manager and, on apply(), hands back the fields the user changed, onto
    the values the manager holds then. The page reloads itself when the
    manager announces that its group was replaced, from whichever window. */
class PreferencesPage : public QWidget
{
    Q_OBJECT
public:
    explicit PreferencesPage(KsSettingsManager& manager, QWidget* parent = nullptr);

    /*! Sets the widgets from the manager's group; edits not applied are dropped. */
    void reload();
    /*! The manager's group was replaced (by a window, or by a save of the store
        elsewhere): an unmodified page reloads; a modified one keeps the user's
        edits and remembers that the stored values changed underneath. */
    void groupReplaced();
    /*! Whether the stored values changed while the page held edits. */
    bool hasStoredChange() const { return m_storedChange; }
    /*! Whether apply() would store anything other than the manager's group. */
    virtual bool isModified() const = 0;
    /*! Hands the manager's group, with the fields the user changed, to the
        manager's setter for the group. */
    virtual void apply() = 0;
    /*! Whether an entry was refused; its message is shown beside it. */
    bool hasErrors() const;

Q_SIGNALS:
    /*! An entry changed or the page was reloaded. */
    void edited();

protected:
    /*! Copies the manager's group and sets the widgets from it. */
    virtual void load() = 0;
    /*! True while load() runs: entry handlers then leave the copy alone. */
    bool isLoading() const { return m_loading; }
    KsSettingsManager& manager() const { return m_manager; }
    /*! A label for the message about an entry, named \a objectName; hidden while empty. */
    QLabel* addMessageLabel(const QString& objectName);
    /*! Shows \a message beside its entry; an empty one hides the label again. */
    void setMessage(QLabel* label, const QString& message);
    void clearMessages();
    /*! Whether the two groups write different keys or values. */
    static bool storesDifferently(const KsSettings& a, const KsSettings& b);
    /*! Gives \a widget the meaning of \a key as its tooltip, and disables it,
        saying so, while the administrator has locked the key. */
    void addField(QWidget* widget, const QString& key);
    /*! addField() for each child widget named as the first of a pair. */
    void addFields(std::initializer_list<std::pair<const char*, const char*>> fields);
    /*! Called by load() with the copy it took: the fields the user changed are
        those in which the edited copy differs from it. */
    void setLoaded(const KsSettings& group) { m_loaded = KsSettingsSnapshot::take(group); }
    /*! \a current (the manager's group) with the fields changed in \a edited
        since load(): what apply() hands back, so that what another window or
        program saved meanwhile in the fields the user left alone stays. */
    template <class Group>
    Group withEdits(const Group& edited, const Group& current) const
    {
        Group merged(current);
        KsSettingsSnapshot::apply(merged, editedOnto(edited, current));
        return merged;
    }
    /*! The manager's group of the kind of \a Group, through the group registry. */
    template <class Group>
    const Group& managed() const
    {
        return (m_manager.*KsGroupTraits<Group>::get)();
    }
    /*! Whether apply() would store anything other than the manager's group. */
    template <class Group>
    bool isModifiedFrom(const Group& edited) const
    {
        return changes(edited, managed<Group>());
    }
    /*! Hands \a edited, with what was saved meanwhile in the fields the user
        left alone, to the manager's setter for its group. */
    template <class Group>
    void applyEdits(Group& edited)
    {
        edited = withEdits(edited, managed<Group>());
        (m_manager.*KsGroupTraits<Group>::set)(edited);
    }
    /*! Reloads the page (groupReplaced()) on every replacement of the group. */
    template <class Group>
    void followGroup()
    {
        connect(&m_manager, KsGroupTraits<Group>::changed, this, &PreferencesPage::groupReplaced);
    }
    /*! Whether withEdits() would store anything other than \a current. */
    template <class Group>
    bool changes(const Group& edited, const Group& current) const
    {
        return storesDifferently(withEdits(edited, current), current);
    }

private:
    // Disables the fields of locked keys (again: a page may enable them).
    void disableLockedFields();

    struct Field {
        QWidget* widget;
        QString key;
    };
    QList<Field> m_fields;
    /*! The keys of \a current, with those that \a edited changed since load(). */
    QVariantMap editedOnto(const KsSettings& edited, const KsSettings& current) const;

    KsSettingsManager& m_manager;
    QVariantMap m_loaded;
    QList<QLabel*> m_messages;
    bool m_loading = false;
    bool m_storedChange = false;
    bool m_userEdited = false;
    bool m_reloading = false;
};

#endif
