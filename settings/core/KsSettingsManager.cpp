#include "KsSettingsManager.h"

#include <KsDocument.h>

#include <hunspell/hunspell.hxx>

#include <QSettings>


KsSettingsManager* KsSettingsManager::m_instance = nullptr;

namespace {
// Opens the store at the settings root of this major version: every read and
// write uses its own QSettings for the length of the operation.
class Store
{
public:
    Store()
        : m_settings(QStringLiteral("Corvanta"),
                     QString::fromLatin1(KsGeneralSettingsData::s_program_name))
    {
        m_settings.beginGroup(
            QStringLiteral("/version_%1").arg(KsDocument::getCurrentVersion().getMajor()));
        m_settings.beginGroup(QStringLiteral("/settings"));
    }
    ~Store()
    {
        m_settings.endGroup();
        m_settings.endGroup();
    }
    QSettings& settings() { return m_settings; }

private:
    QSettings m_settings;
};
} // namespace

KsSettingsManager& KsSettingsManager::createInstance()
{
    if (!m_instance)
        m_instance = new KsSettingsManager;
    return *m_instance;
}

KsSettingsManager& KsSettingsManager::i()
{
    return createInstance();
}

void KsSettingsManager::destroyInstance()
{
    delete m_instance;
    m_instance = nullptr;
}

KsSettingsManager::KsSettingsManager()
{
    read();
    setupSpellCheck();
}

KsSettingsManager::~KsSettingsManager()
{
    write();
    for (Hunspell* checker : qAsConst(m_spellCheckers))
        delete checker;
    m_spellCheckers.clear();
}

void KsSettingsManager::read()
{
    Store store;
    QSettings& s = store.settings();
    KsSettings* const order[] = {&m_generalSettings, &m_i18nSettings, &m_zevSettings,
                                 &m_pageSettings, &m_uiSettings};
    for (KsSettings* group : order)
        group->read(s);
    setStatic();
}

void KsSettingsManager::write() const
{
    Store store;
    QSettings& s = store.settings();
    const KsSettings* const order[] = {&m_uiSettings, &m_pageSettings, &m_zevSettings,
                                       &m_i18nSettings, &m_generalSettings};
    for (const KsSettings* group : order)
        group->write(s);
    setStatic();
}

void KsSettingsManager::setStatic() const
{
    KsDocument::setUnit(m_i18nSettings.getUnit());
    KsDocument::setDoubleFormat(m_i18nSettings.getDoubleFormat());
    KsDocument::setDateFormat(m_i18nSettings.getDateFormat());
    KsDocument::setTimeFormat(m_i18nSettings.getTimeFormat());
    KsDocument::setSpellLanguage(CvLanguage(m_i18nSettings.getSpellLanguage().getType()));
    KsDocument::setSpellCheckOn(m_i18nSettings.isSpellCheckOn());
}

void KsSettingsManager::setGeneralSettings(const KsGeneralSettings& settings)
{
    m_generalSettings = settings;
    write();
    Q_EMIT sigGeneralSettingsChanged();
}

void KsSettingsManager::setI18nSettings(const KsI18nSettings& settings)
{
    m_i18nSettings = settings;
    write();
    Q_EMIT sigI18nSettingsChanged();
}

void KsSettingsManager::setPageSettings(const KsPageSettings& settings)
{
    m_pageSettings = settings;
    write();
    Q_EMIT sigPageSettingsChanged();
}

void KsSettingsManager::setZevSettings(const KsZevSettings& settings)
{
    m_zevSettings = settings;
    write();
    Q_EMIT sigZevSettingsChanged();
}

void KsSettingsManager::setUiSettings(const KsUiSettings& settings)
{
    m_uiSettings = settings;
    write();
    Q_EMIT sigUiSettingsChanged();
}

void KsSettingsManager::setLastFileDir(QString dir)
{
    m_uiSettings.setLastFileDir(dir);
}

void KsSettingsManager::setDefaultFont(QFont font)
{
    m_uiSettings.setDefaultFont(font);
    KsDocument::setDefaultFont(font);
}

void KsSettingsManager::setupSpellCheck()
{
}

Hunspell* KsSettingsManager::getSpellCheckers(CvLanguage::Type type) const
{
    return m_spellCheckers.value(type, nullptr);
}

QString KsSettingsManager::getProgramName() const
{
    return QString::fromLatin1(KsGeneralSettingsData::s_program_name);
}
