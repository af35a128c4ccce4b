#include "PreferencesPage.h"

#include <KsSettingsSnapshot.h>

#include <QLabel>

PreferencesPage::PreferencesPage(KsSettingsManager& manager, QWidget* parent)
    : QWidget(parent)
    , m_manager(manager)
{
}

void PreferencesPage::reload()
{
    m_loading = true;
    load();
    m_loading = false;
    clearMessages();
    Q_EMIT edited();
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
    return KsSettingsSnapshot::take(a) != KsSettingsSnapshot::take(b);
}
