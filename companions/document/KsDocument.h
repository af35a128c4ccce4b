#ifndef KSDOCUMENT_H
#define KSDOCUMENT_H

#include "document211_export.h"
#include "CvLanguage.h"
#include "CvVersion.h"
#include "KsDateFormat.h"
#include "KsDoubleFormat.h"
#include "KsTimeFormat.h"
#include "KsUnit.h"
#ifndef RIVUREVO_CORE_ONLY
#include <QFont>
#endif

/*! The document-wide defaults that every new document starts from, and the
    running program's version. All members are static; they are meant for the
    GUI thread. */
class DOCUMENT211_EXPORT KsDocument
{
public:
    KsDocument() = delete;

    /*! The running program's version; major number 4 until set otherwise. */
    static CvVersion getCurrentVersion();
    /*! Sets the running program's version. */
    static void setCurrentVersion(const CvVersion& version);

    /*! Document units per inch, always finite and positive; 72 (points) by default. */
    static double getDocumentDpi();
    /*! Refuses (returns false, keeps the old value) a resolution that is not
        finite and positive. */
    static bool setDocumentDpi(double dpi);

    /*! The unit lengths are shown in. */
    static KsUnit getUnit();
    /*! Sets the unit lengths are shown in. */
    static void setUnit(const KsUnit& unit);
    /*! The characters numbers are written with. */
    static KsDoubleFormat getDoubleFormat();
    /*! Sets the characters numbers are written with. */
    static void setDoubleFormat(const KsDoubleFormat& format);
    /*! The format dates are written in. */
    static KsDateFormat getDateFormat();
    /*! Sets the format dates are written in. */
    static void setDateFormat(const KsDateFormat& format);
    /*! The format times are written in. */
    static KsTimeFormat getTimeFormat();
    /*! Sets the format times are written in. */
    static void setTimeFormat(const KsTimeFormat& format);
    /*! The language new text is spell-checked in. */
    static CvLanguage getSpellLanguage();
    /*! Sets the language new text is spell-checked in. */
    static void setSpellLanguage(const CvLanguage& language);
    /*! Whether spell checking is on. */
    static bool isSpellCheckOn();
    /*! Switches spell checking on or off. */
    static void setSpellCheckOn(bool on);
#ifndef RIVUREVO_CORE_ONLY
    // The one member that needs QtGui: left out of the command-line tool's
    // copy built on QtCore alone (RIVUREVO_CORE_ONLY), which never reads or
    // writes a font.
    /*! The font new text starts with. */
    static QFont getDefaultFont();
    /*! Sets the font new text starts with. */
    static void setDefaultFont(const QFont& font);
#endif
};

#endif
