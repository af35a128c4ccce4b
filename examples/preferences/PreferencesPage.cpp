#include "PreferencesPage.h"

#include <KsExactValue_p.h>
#include <KsSettingsManager.h>
#include <KsSettingsSnapshot.h>
#include <SettingsDescriptions.h>

#include <QLabel>

PreferencesPage::PreferencesPage(KsSettingsManager& manager, QWidget* parent)
    : QWidget(parent)
    , m_manager(manager)
{
    // Every edited() outside reload() comes from an entry the user changed.
    connect(this, &PreferencesPage::edited, this, [this] {
        if (!m_reloading)
            m_userEdited = true;
        disableLockedFields();
    });
}

void PreferencesPage::groupReplaced()
{
    // A page the user has not touched, or whose edits are what the group now
    // holds (its own Apply), follows the group.
    if (!m_userEdited || !isModified()) {
        reload();
        return;
    }
    m_storedChange = true;
    m_reloading = true;
    Q_EMIT edited();
    m_reloading = false;
}

void PreferencesPage::reload()
{
    m_storedChange = false;
    m_userEdited = false;
    m_reloading = true;
    m_loading = true;
    load();
    m_loading = false;
    clearMessages();
    Q_EMIT edited();
    m_reloading = false;
}

void PreferencesPage::addField(QWidget* widget, const QString& key)
{
    m_fields.append({widget, key});
    widget->setToolTip(SettingsDescriptions::meaning(key) + QLatin1Char('.'));
    disableLockedFields();
}

void PreferencesPage::addFields(std::initializer_list<std::pair<const char*, const char*>> fields)
{
    for (const auto& f : fields) {
        if (auto* widget = findChild<QWidget*>(QLatin1String(f.first)))
            addField(widget, QLatin1String(f.second));
    }
}

void PreferencesPage::disableLockedFields()
{
    for (const Field& f : qAsConst(m_fields)) {
        const QString meaning = SettingsDescriptions::meaning(f.key) + QLatin1Char('.');
        if (m_manager.isLocked(f.key)) {
            f.widget->setEnabled(false);
            f.widget->setToolTip(meaning + QLatin1Char(' ')
                                 + tr("Set by your administrator; it cannot be changed here."));
        } else if (f.widget->toolTip() != meaning) {
            // A lock lifted while the dialog is open.
            f.widget->setToolTip(meaning);
            f.widget->setEnabled(true);
        }
    }
}

bool PreferencesPage::hasErrors() const
{
    for (const QLabel* label : m_messages) {
        if (!label->text().isEmpty())
            return true;
    }
    return false;
}

QLabel* PreferencesPage::addMessageLabel(const QString& objectName)
{
    auto* label = new QLabel(this);
    label->setObjectName(objectName);
    label->setStyleSheet(QStringLiteral("color: #b00020;"));
    label->setWordWrap(true);
    label->hide();
    m_messages.append(label);
    return label;
}

void PreferencesPage::setMessage(QLabel* label, const QString& message)
{
    label->setText(message);
    label->setVisible(!message.isEmpty());
}

void PreferencesPage::clearMessages()
{
    for (QLabel* label : m_messages)
        setMessage(label, QString());
}

bool PreferencesPage::storesDifferently(const KsSettings& a, const KsSettings& b)
{
    // The snapshot is what the group would write, so fields that are never
    // stored (the simulation link's configuration) do not count as edits.
    return !KsExactValue::identical(KsSettingsSnapshot::take(a), KsSettingsSnapshot::take(b));
}

QVariantMap PreferencesPage::editedOnto(const KsSettings& edited, const KsSettings& current) const
{
    QVariantMap values = KsSettingsSnapshot::take(current);
    const QVariantMap mine = KsSettingsSnapshot::take(edited);
    for (auto it = mine.cbegin(); it != mine.cend(); ++it) {
        if (!m_loaded.contains(it.key()) || !KsExactValue::identical(m_loaded.value(it.key()), it.value()))
            values.insert(it.key(), it.value());
    }
    // A key the edits dropped (the definition of a custom unit once another
    // unit is chosen) goes as well.
    for (auto it = m_loaded.cbegin(); it != m_loaded.cend(); ++it) {
        if (!mine.contains(it.key()))
            values.remove(it.key());
    }
    return values;
}
