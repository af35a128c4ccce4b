/*
 * Holds the program-wide document defaults in one shared object that every getter and setter
 * reaches through defaults(). Getters return copies, so a changed copy takes effect only when it
 * is passed back to its setter. Only the resolution is checked before it is stored; the other
 * setters store what they get.
 */
#include "KsDocument.h"

#include <cmath>

namespace {
// Fields without an initialiser here start from their class's own default, such as Iso for the
// date format.
struct Defaults {
    CvVersion version{4, 3, 0};
    double documentDpi = 72.0;
    KsUnit unit;
    KsDoubleFormat doubleFormat;
    KsDateFormat dateFormat;
    KsTimeFormat timeFormat;
    CvLanguage spellLanguage;
    bool spellCheckOn = true;
#ifndef RIVUREVO_CORE_ONLY
    QFont defaultFont;
#endif
};

Defaults& defaults()
{
    // Built on the first call, so it is ready even for callers that run during static
    // initialisation.
    static Defaults d;
    return d;
}
} // namespace

CvVersion KsDocument::getCurrentVersion() { return defaults().version; }
void KsDocument::setCurrentVersion(const CvVersion& version) { defaults().version = version; }

double KsDocument::getDocumentDpi() { return defaults().documentDpi; }

bool KsDocument::setDocumentDpi(double dpi)
{
    // The comparison alone would let infinity and NaN through, since NaN <= 0.0 is false.
    if (!std::isfinite(dpi) || dpi <= 0.0)
        return false;
    defaults().documentDpi = dpi;
    return true;
}

KsUnit KsDocument::getUnit() { return defaults().unit; }
void KsDocument::setUnit(const KsUnit& unit) { defaults().unit = unit; }
KsDoubleFormat KsDocument::getDoubleFormat() { return defaults().doubleFormat; }
void KsDocument::setDoubleFormat(const KsDoubleFormat& format) { defaults().doubleFormat = format; }
KsDateFormat KsDocument::getDateFormat() { return defaults().dateFormat; }
void KsDocument::setDateFormat(const KsDateFormat& format) { defaults().dateFormat = format; }
KsTimeFormat KsDocument::getTimeFormat() { return defaults().timeFormat; }
void KsDocument::setTimeFormat(const KsTimeFormat& format) { defaults().timeFormat = format; }
CvLanguage KsDocument::getSpellLanguage() { return defaults().spellLanguage; }
void KsDocument::setSpellLanguage(const CvLanguage& language) { defaults().spellLanguage = language; }
bool KsDocument::isSpellCheckOn() { return defaults().spellCheckOn; }
void KsDocument::setSpellCheckOn(bool on) { defaults().spellCheckOn = on; }
#ifndef RIVUREVO_CORE_ONLY
QFont KsDocument::getDefaultFont() { return defaults().defaultFont; }
void KsDocument::setDefaultFont(const QFont& font) { defaults().defaultFont = font; }
#endif
