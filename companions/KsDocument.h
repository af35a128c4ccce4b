#ifndef KSDOCUMENT_H
#define KSDOCUMENT_H

#include "document211_export.h"
#include "CvLanguage.h"
#include "CvVersion.h"
#include "KsDateFormat.h"
#include "KsDoubleFormat.h"
#include "KsTimeFormat.h"
#include "KsUnit.h"
#include <QFont>

/*! The document-wide defaults that every new document starts from, and the
    running program's version. All members are static; they are meant for the
    GUI thread. */
class DOCUMENT211_EXPORT KsDocument
{
public:
    KsDocument() = delete;

    /*! The running program's version; major number 4 until set otherwise. */
    static CvVersion getCurrentVersion();
    static void setCurrentVersion(const CvVersion& version);

    /*! Document units per inch, always finite and positive; 72 (points) by default. */
    static double getDocumentDpi();
    /*! Refuses (returns false, keeps the old value) a resolution that is not
        finite and positive. */
    static bool setDocumentDpi(double dpi);

    static KsUnit getUnit();
    static void setUnit(const KsUnit& unit);
    static KsDoubleFormat getDoubleFormat();
    static void setDoubleFormat(const KsDoubleFormat& format);
    static KsDateFormat getDateFormat();
    static void setDateFormat(const KsDateFormat& format);
    static KsTimeFormat getTimeFormat();
    static void setTimeFormat(const KsTimeFormat& format);
    static CvLanguage getSpellLanguage();
    static void setSpellLanguage(const CvLanguage& language);
    static bool isSpellCheckOn();
    static void setSpellCheckOn(bool on);
    static QFont getDefaultFont();
    static void setDefaultFont(const QFont& font);
};

#endif
