#ifndef PREFERENCESPAGE_H
#define PREFERENCESPAGE_H

#include <QList>
#include <QWidget>

#include <initializer_list>
#include <utility>

class KsSettings;
class KsSettingsManager;
class QLabel;

/*! One tab of the preferences dialog: edits a copy of one settings group of
    the manager and hands it back on apply(). The page reloads itself when the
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
    /*! Whether the edited copy would store anything other than the manager's group. */
    virtual bool isModified() const = 0;
    /*! Hands the edited copy to the manager's setter for the group. */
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

private:
    // Disables the fields of locked keys (again: a page may enable them).
    void disableLockedFields();

    struct Field {
        QWidget* widget;
        QString key;
    };
    QList<Field> m_fields;
    KsSettingsManager& m_manager;
    QList<QLabel*> m_messages;
    bool m_loading = false;
    bool m_storedChange = false;
    bool m_userEdited = false;
    bool m_reloading = false;
};

#endif
