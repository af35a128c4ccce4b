/*
 * Maps language types to locale texts and English names through one table indexed by type. The
 * constructors admit known types only, so the getters can index the table without a check.
 */
#include "CvLanguage.h"

namespace {
struct LanguageInfo {
    const char* locale;
    const char* name;
};

// Indexed by CvLanguage::Type. Every locale but Japanese has a Hunspell
// dictionary in Debian (hunspell-en-us, hunspell-de-de, ...).
constexpr LanguageInfo kLanguages[CvLanguage::TypeCount] = {
    {"en_US", "English"},  {"de_DE", "German"}, {"fr_FR", "French"},
    {"it_IT", "Italian"},  {"es_ES", "Spanish"}, {"nl_NL", "Dutch"},
    {"pt_PT", "Portuguese"}, {"sv_SE", "Swedish"}, {"ja_JP", "Japanese"},
};
} // namespace

CvLanguage::CvLanguage() = default;

CvLanguage::CvLanguage(Type type)
    : m_type(isKnownType(type) ? type : English)
{
}

// The comparison is exact and case-sensitive: "de_DE" gives German, while "de" or "de_de" matches
// nothing and leaves the English set by the member's initialiser.
CvLanguage::CvLanguage(const QString& locale)
{
    for (int t = 0; t < TypeCount; ++t) {
        if (locale == QLatin1String(kLanguages[t].locale)) {
            m_type = Type(t);
            return;
        }
    }
}

CvLanguage::~CvLanguage() = default;

QString CvLanguage::getLocale() const
{
    return QString::fromLatin1(kLanguages[m_type].locale);
}

QString CvLanguage::getName() const
{
    return QString::fromLatin1(kLanguages[m_type].name);
}

bool CvLanguage::isKnownType(int type)
{
    return type >= 0 && type < TypeCount;
}
