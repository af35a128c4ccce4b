#ifndef KSGROUPSCOPE_P_H
#define KSGROUPSCOPE_P_H

#include <QSettings>
#include <QString>

// Opens a group of a QSettings for as long as it lives, so that every
// beginGroup() has its endGroup() on every way out of a scope. Not installed.
class KsGroupScope
{
public:
    KsGroupScope(QSettings& settings, const QString& group)
        : m_settings(settings)
    {
        m_settings.beginGroup(group);
    }
    ~KsGroupScope() { m_settings.endGroup(); }

    KsGroupScope(const KsGroupScope&) = delete;
    KsGroupScope& operator=(const KsGroupScope&) = delete;

private:
    QSettings& m_settings;
};

#endif
