#ifndef PREFERENCESDIALOG_H
#define PREFERENCESDIALOG_H

#include <QDialog>
#include <QList>

class KsSettingsManager;
class PreferencesPage;
class QDialogButtonBox;
class QLabel;
class QTabWidget;

/*! The preferences of Corvanta-Folivane, one tab per settings group. Each tab
    edits a copy of its group; Apply and OK hand back, of each group, the fields
    the user changed, onto the values the manager holds then, and only while no
    entry is refused. Any number
    of dialogs may be open on one manager: each follows the manager's signals
    (and so, with KsSettingsManager::setStoreWatched(), saves of the store by
    other programs). A tab with edits keeps them when its group is replaced
    and says that the stored values changed.
    The manager must outlive the dialog. */
class PreferencesDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PreferencesDialog(KsSettingsManager& manager, QWidget* parent = nullptr);

    /*! Hands every changed group to the manager, in tab order. Returns false,
        changing nothing, while an entry is refused. */
    bool apply();
    bool hasErrors() const;
    bool isModified() const;

    /*! OK: applies, and closes the dialog unless an entry is refused. */
    void accept() override;
    /*! Cancel: drops the edits and closes the dialog. */
    void reject() override;

private:
    void updateButtons();

    QTabWidget* m_tabs;
    QLabel* m_status;
    QLabel* m_storedChange;
    QDialogButtonBox* m_buttons;
    QList<PreferencesPage*> m_pages;
};

#endif
