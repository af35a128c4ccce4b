/*
 * Builds the tabbed dialog and lets its buttons follow the state of the pages. A page's edited()
 * signal leads to updateButtons(), which asks the pages again for errors, edits and stored changes
 * and sets buttons, notices and tab icons from the answers. Apply and OK both go through apply(),
 * which stops at a refused entry before any page hands over its group. The dialog holds no
 * settings itself; the edits live in the pages until they are applied or reloaded.
 */
#include "PreferencesDialog.h"

#include "GeneralPage.h"
#include "InterfacePage.h"
#include "PageFormatPage.h"
#include "RegionalPage.h"
#include "SimulationLinkPage.h"

#include <KsSettingsManager.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

PreferencesDialog::PreferencesDialog(KsSettingsManager& manager, QWidget* parent)
    : QDialog(parent)
    , m_tabs(new QTabWidget(this))
    , m_status(new QLabel(tr("Correct the marked entries to apply the changes."), this))
    , m_storedChange(new QLabel(this))
    , m_buttons(new QDialogButtonBox(
          QDialogButtonBox::Ok | QDialogButtonBox::Apply | QDialogButtonBox::Cancel, this))
{
    setWindowTitle(tr("Preferences - %1").arg(manager.getProgramName()));
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setStyleSheet(QStringLiteral("color: #b00020;"));
    m_storedChange->setObjectName(QStringLiteral("storedChange"));
    m_storedChange->setWordWrap(true);

    // The order here is the tab order, and m_pages gets the same order, so index i means the same
    // page in m_tabs and m_pages. updateButtons() relies on that.
    const QPair<PreferencesPage*, QString> pages[] = {
        {new RegionalPage(manager, m_tabs), tr("&Regional")},
        {new PageFormatPage(manager, m_tabs), tr("&Page")},
        {new InterfacePage(manager, m_tabs), tr("&Interface")},
        {new GeneralPage(manager, m_tabs), tr("&General")},
        {new SimulationLinkPage(manager, m_tabs), tr("&Simulation link")},
    };
    for (const auto& page : pages) {
        m_tabs->addTab(page.first, page.second);
        m_pages.append(page.first);
        connect(page.first, &PreferencesPage::edited, this, &PreferencesDialog::updateButtons);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_status);
    layout->addWidget(m_storedChange);
    layout->addWidget(m_buttons);

    connect(m_buttons, &QDialogButtonBox::accepted, this, &PreferencesDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &PreferencesDialog::reject);
    // Apply has neither the accept nor the reject role, so the button box's accepted() and
    // rejected() do not cover it.
    connect(m_buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
            &PreferencesDialog::apply);
    // A page may have emitted edited() in its own constructor, before the connection above
    // existed, so the first state is set here.
    updateButtons();
}

bool PreferencesDialog::apply()
{
    if (hasErrors())
        return false;
    // Only the changed groups: every setter rewrites the whole store and
    // makes every window reload that group.
    for (PreferencesPage* page : qAsConst(m_pages)) {
        if (page->isModified())
            page->apply();
    }
    updateButtons();
    return true;
}

bool PreferencesDialog::hasErrors() const
{
    for (const PreferencesPage* page : m_pages) {
        if (page->hasErrors())
            return true;
    }
    return false;
}

bool PreferencesDialog::isModified() const
{
    for (const PreferencesPage* page : m_pages) {
        if (page->isModified())
            return true;
    }
    return false;
}

// A refused entry makes apply() return false, and the dialog stays open with its message showing.
void PreferencesDialog::accept()
{
    if (apply())
        QDialog::accept();
}

void PreferencesDialog::reject()
{
    // Hiding a dialog does not destroy it. Without the reload, the dropped edits would still be in
    // the entries when it is shown again.
    for (PreferencesPage* page : qAsConst(m_pages))
        page->reload();
    QDialog::reject();
}

void PreferencesDialog::updateButtons()
{
    const bool errors = hasErrors();
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(!errors);
    // OK stays enabled without edits, since it then just closes the dialog; Apply also needs
    // something to store.
    m_buttons->button(QDialogButtonBox::Apply)->setEnabled(!errors && isModified());
    m_status->setVisible(errors);
    QStringList changed;
    for (int i = 0; i < m_pages.size(); ++i) {
        // The marker of the shortcut key is cut from a copy of the label: "&Regional" and "&Page"
        // give "Regional, Page" in the notice.
        if (m_pages.at(i)->hasStoredChange())
            changed << m_tabs->tabText(i).remove(QLatin1Char('&'));
    }
    m_storedChange->setText(
        tr("The stored settings of %1 changed while you edited them. Apply keeps your edits "
           "and the stored values of the fields you left alone; Cancel shows the stored ones.")
            .arg(changed.join(QStringLiteral(", "))));
    m_storedChange->setVisible(!changed.isEmpty());
    const QIcon warning = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    // An empty icon takes the warning away once the page has no refused entry left.
    for (int i = 0; i < m_pages.size(); ++i)
        m_tabs->setTabIcon(i, m_pages.at(i)->hasErrors() ? warning : QIcon());
}
