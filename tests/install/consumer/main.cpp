// Builds against the installed package only: every public header (the list
// RV_PUBLIC_HEADERS names) must be reachable without further include paths.
#include RV_PUBLIC_HEADERS
#include <CvLanguage.h>
#include <KsDocument.h>
#include <KsPageSettings.h>

#include <cstdio>

int main()
{
    const KsPageSettings page;
    KsPageSettings copy(page);
    std::printf("%s %d\n", qPrintable(CvLanguage(CvLanguage::German).getLocale()),
                KsDocument::getCurrentVersion().getMajor());
    return copy.metaObject() ? 0 : 1;
}
