#ifndef KSVERSIONKEYWORD_P_H
#define KSVERSIONKEYWORD_P_H

#include "rivurevo211_export.h"

#include <QDate>
#include <QString>

// The build number and date of this build, read from the version-control
// keywords KsGeneralSettingsData stamps into KsDocument. Not installed;
// exported only so that the tests can check the parsing.
namespace KsVersionKeyword {

/*! The build number in a "$Revision: N $" keyword; 0 without one or when N
    does not fit in an int. */
RIVUREVO211_EXPORT int buildNumberFromKeyword(const QString& keyword);
/*! The date in a "$Date: Y-M-D ..." keyword (invalid when the numbers form no
    date); today's date when the keyword does not match. */
RIVUREVO211_EXPORT QDate dateFromKeyword(const QString& keyword);

} // namespace KsVersionKeyword

#endif
