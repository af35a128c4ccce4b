/*
 * Edits the user interface settings on the page's own copy, m_settings, which load() takes and
 * apply() passes to the base class. The check boxes for tool bars and panels are made from the
 * names the settings list, and each box carries its control's name as its object name. That name
 * is the link used for reading, writing and finding the settings key, so it must not be changed.
 * Toggles are ignored while isLoading() is true; a removed recent file goes straight into the
 * copy.
 */
#include "InterfacePage.h"

#include <KsExactValue_p.h>
#include <KsSettingsManager.h>
#include <KsSettingsSnapshot.h>
#include <KsUiSettings.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The label of each control the settings store. A control the settings add
// later shows under its own name until it is given a label here.
struct ControlLabel
{
    // Compared with the control's name in the settings, so it must match that name exactly,
    // including case.
    const char* name;
    // Kept untranslated; controlLabel() translates it when the box is made.
    const char* label;
};

const ControlLabel kLabels[] = {
    {"KsFileMenuControl", QT_TRANSLATE_NOOP("InterfacePage", "File")},
    {"KsInsertMenuControl", QT_TRANSLATE_NOOP("InterfacePage", "Insert")},
    {"KsGenerateMenuControl", QT_TRANSLATE_NOOP("InterfacePage", "Generate")},
    {"KsSettingsToolBarControl", QT_TRANSLATE_NOOP("InterfacePage", "Settings")},
    {"KsTextToolbarControl", QT_TRANSLATE_NOOP("InterfacePage", "Text")},
    {"KsImageToolBarControl", QT_TRANSLATE_NOOP("InterfacePage", "Image")},
    {"PropertiesDockWidget", QT_TRANSLATE_NOOP("InterfacePage", "Properties")},
    {"KsZevGlobalVariableDockWidget", QT_TRANSLATE_NOOP("InterfacePage", "Simulation variables")},
    {"KsZevItemVariableDockWidget", QT_TRANSLATE_NOOP("InterfacePage", "View and diagram variables")},
    {"KsDocumentVariableDockWidget", QT_TRANSLATE_NOOP("InterfacePage", "Document variables")},
};

QString controlLabel(const QString& name)
{
    for (const ControlLabel& entry : kLabels) {
        if (name == QLatin1String(entry.name))
            return InterfacePage::tr(entry.label);
    }
    // Falls back to the bare name, so an unlisted control still gets a usable box.
    return name;
}

// One box for each of \a names, in their order, the name as its object name.
QList<QCheckBox*> addControls(const QStringList& names, QGroupBox* box)
{
    QList<QCheckBox*> boxes;
    auto* grid = new QGridLayout(box);
    for (int i = 0; i < names.size(); ++i) {
        auto* check = new QCheckBox(controlLabel(names.at(i)), box);
        // load(), updateControls() and switchKey() read the control's name back from here.
        check->setObjectName(names.at(i));
        // Fills two columns row by row: the third box, with i = 2, goes to row 1, column 0.
        grid->addWidget(check, i / 2, i % 2);
        boxes.append(check);
    }
    return boxes;
}

// The key that stores the switch of the control \a name: the one key that a
// change of that switch alone changes.
QString switchKey(const QString& name, bool toolBar)
{
    // A default-made object serves for the trial, so neither m_settings nor the manager's settings
    // are touched.
    KsUiSettings probe;
    const QVariantMap before = KsSettingsSnapshot::take(probe);
    // Inverts the current state instead of setting a fixed one; setting a switch to the value it
    // already has would leave no difference to find.
    if (toolBar)
        probe.setToolBarVisible(name, !probe.isToolBarVisible(name));
    else
        probe.setVariableControlVisible(name, !probe.isVariableControlVisible(name));
    const QVariantMap after = KsSettingsSnapshot::take(probe);
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        // A key absent from the first snapshot reads as an invalid QVariant there, so a key that
        // appears only after the change can be found too.
        if (!KsExactValue::identical(before.value(it.key()), it.value()))
            return it.key();
    }
    // No key changed; the constructor then leaves that box unregistered.
    return QString();
}
} // namespace

InterfacePage::InterfacePage(KsSettingsManager& manager, QWidget* parent)
    : PreferencesPage(manager, parent)
    , m_recentFiles(new QListWidget(this))
    , m_removeRecentFile(new QPushButton(tr("&Remove"), this))
    , m_maxRecentFile(new QLabel(this))
    , m_menuBar(new QCheckBox(tr("Show the &menu bar"), this))
    , m_statusBar(new QCheckBox(tr("Show the &status bar"), this))
    , m_bigIcons(new QCheckBox(tr("Use &big icons"), this))
    , m_textLabels(new QCheckBox(tr("Show &text under the icons"), this))
    , m_startMaximized(new QCheckBox(tr("Start &maximised"), this))
{
    m_recentFiles->setObjectName(QStringLiteral("recentFiles"));
    m_removeRecentFile->setObjectName(QStringLiteral("removeRecentFile"));
    m_menuBar->setObjectName(QStringLiteral("menuBar"));
    m_statusBar->setObjectName(QStringLiteral("statusBar"));
    m_bigIcons->setObjectName(QStringLiteral("bigIcons"));
    m_textLabels->setObjectName(QStringLiteral("textLabels"));
    m_startMaximized->setObjectName(QStringLiteral("startMaximized"));

    auto* recent = new QGroupBox(tr("Recent files"), this);
    auto* recentLayout = new QGridLayout(recent);
    // About six lines of text; longer lists scroll.
    m_recentFiles->setMaximumHeight(m_recentFiles->fontMetrics().height() * 6);
    recentLayout->addWidget(m_recentFiles, 0, 0, 2, 1);
    recentLayout->addWidget(m_removeRecentFile, 0, 1);
    recentLayout->addWidget(m_maxRecentFile, 2, 0, 1, 2);

    auto* toolBars = new QGroupBox(tr("Tool bars"), this);
    // Must precede the connections and the key search below, which go through m_toolBars and
    // m_panels.
    m_toolBars = addControls(KsUiSettings::getToolBarNames(), toolBars);
    auto* panels = new QGroupBox(tr("Panels"), this);
    m_panels = addControls(KsUiSettings::getVariableControlNames(), panels);

    auto* window = new QGroupBox(tr("Window"), this);
    auto* windowLayout = new QGridLayout(window);
    windowLayout->addWidget(m_menuBar, 0, 0);
    windowLayout->addWidget(m_statusBar, 0, 1);
    windowLayout->addWidget(m_bigIcons, 1, 0);
    windowLayout->addWidget(m_textLabels, 1, 1);
    windowLayout->addWidget(m_startMaximized, 2, 0);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(recent);
    layout->addWidget(toolBars);
    layout->addWidget(panels);
    layout->addWidget(window);
    layout->addStretch();

    connect(m_removeRecentFile, &QPushButton::clicked, this, &InterfacePage::removeRecentFile);
    // The row is -1 when no item is current, and Remove has nothing to act on then.
    connect(m_recentFiles, &QListWidget::currentRowChanged, this,
            [this](int row) { m_removeRecentFile->setEnabled(row >= 0); });
    for (QCheckBox* check : m_toolBars + m_panels)
        connect(check, &QCheckBox::toggled, this, &InterfacePage::updateControls);
    for (QCheckBox* check : {m_menuBar, m_statusBar, m_bigIcons, m_textLabels, m_startMaximized})
        connect(check, &QCheckBox::toggled, this, &InterfacePage::updateSwitches);

    followGroup<KsUiSettings>();
    // The keys the fields edit, for their tooltips and the administrator's locks.
    addFields({{"recentFiles", "ui/recent_file"},
               {"removeRecentFile", "ui/recent_file"},
               {"menuBar", "ui/is_menu_bar_visible"},
               {"statusBar", "ui/is_status_bar_visible"},
               {"bigIcons", "ui/use_big_icons"},
               {"textLabels", "ui/use_text_label"},
               {"startMaximized", "ui/start_maximized"}});
    // Works out each key by trial instead of listing it, so a control added to the settings is
    // registered without a change here. Membership in m_toolBars tells switchKey() which pair of
    // functions to use.
    for (QCheckBox* check : m_toolBars + m_panels) {
        const QString key = switchKey(check->objectName(), m_toolBars.contains(check));
        if (!key.isEmpty())
            addField(check, key);
    }
    // Comes last because load() fills the widgets and both lists of boxes, which must exist by
    // then.
    reload();
}

bool InterfacePage::isModified() const
{
    return isModifiedFrom(m_settings);
}

void InterfacePage::apply()
{
    applyEdits(m_settings);
}

void InterfacePage::load()
{
    // Replaces the working copy, so edits not yet applied are dropped.
    m_settings = managed<KsUiSettings>();
    setLoaded(m_settings);

    m_recentFiles->clear();
    m_recentFiles->addItems(m_settings.getRecentFiles());
    // Set by hand because currentRowChanged is emitted only on a change. On the first load the row
    // is -1 before and after, and the button would stay enabled.
    m_removeRecentFile->setEnabled(false);
    m_maxRecentFile->setText(tr("The list keeps up to %1 files.").arg(m_settings.getMaxRecentFile()));

    // A box whose state changes here emits toggled, but updateControls() returns early during
    // loading. Without that check the first toggle would write the boxes not yet filled over the
    // loaded settings.
    for (QCheckBox* check : m_toolBars)
        check->setChecked(m_settings.isToolBarVisible(check->objectName()));
    for (QCheckBox* check : m_panels)
        check->setChecked(m_settings.isVariableControlVisible(check->objectName()));

    m_menuBar->setChecked(m_settings.isMenuBarVisible());
    m_statusBar->setChecked(m_settings.isStatusBarVisible());
    m_bigIcons->setChecked(m_settings.useBigIcon());
    m_textLabels->setChecked(m_settings.useTextLabel());
    m_startMaximized->setChecked(m_settings.startMaximized());
}

void InterfacePage::removeRecentFile()
{
    // There is no isLoading() check, as this runs on a click and not when the widgets are filled.
    const QListWidgetItem* item = m_recentFiles->currentItem();
    if (!item)
        return;
    // The text is the entry's identity in the settings, so it is read before the item is deleted.
    // Deleting a QListWidgetItem also takes it out of its list.
    m_settings.removeRecentFile(item->text());
    delete item;
    Q_EMIT edited();
}

void InterfacePage::updateControls()
{
    if (isLoading())
        return;
    // The slot does not know which box was toggled, so it writes them all; the others just store
    // the state they already had.
    for (const QCheckBox* check : m_toolBars)
        m_settings.setToolBarVisible(check->objectName(), check->isChecked());
    for (const QCheckBox* check : m_panels)
        m_settings.setVariableControlVisible(check->objectName(), check->isChecked());
    Q_EMIT edited();
}

void InterfacePage::updateSwitches()
{
    if (isLoading())
        return;
    // Shared by the five window switches in the same way: all are written for a toggle of one.
    m_settings.setMenuBarVisible(m_menuBar->isChecked());
    m_settings.setStatusBarVisible(m_statusBar->isChecked());
    m_settings.setUseBigIcon(m_bigIcons->isChecked());
    m_settings.setUseTextLabel(m_textLabels->isChecked());
    m_settings.setStartMaximized(m_startMaximized->isChecked());
    Q_EMIT edited();
}
