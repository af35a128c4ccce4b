// Builds against the installed package only: every public header must be
// reachable without further include paths.
#include <CvGeometry.h>
#include <CvLanguage.h>
#include <CvSystem.h>
#include <CvVersion.h>
#include <CvZevConfig.h>
#include <KsDateFormat.h>
#include <KsDocument.h>
#include <KsDoubleFormat.h>
#include <KsGeneralSettings.h>
#include <KsGrid.h>
#include <KsI18nSettings.h>
#include <KsMargins.h>
#include <KsOrientation.h>
#include <KsPageFormat.h>
#include <KsPageSettings.h>
#include <KsPaper.h>
#include <KsScheme.h>
#include <KsScreenDpi.h>
#include <KsSettings.h>
#include <KsSettingsManager.h>
#include <KsSettingsSnapshot.h>
#include <KsStoreEncoding.h>
#include <KsTimeFormat.h>
#include <KsUiSettings.h>
#include <KsUnit.h>
#include <KsZevImage.h>
#include <KsZevSettings.h>
#include <_KSDefaultProperty.h>
#include <_KSImageDescriptor.h>

#include <cstdio>

int main()
{
    const KsPageSettings page;
    KsPageSettings copy(page);
    std::printf("%s %d\n", qPrintable(CvLanguage(CvLanguage::German).getLocale()),
                KsDocument::getCurrentVersion().getMajor());
    return copy.metaObject() ? 0 : 1;
}
