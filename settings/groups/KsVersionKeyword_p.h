#ifndef KSVERSIONKEYWORD_P_H
#define KSVERSIONKEYWORD_P_H

#include <QDate>
#include <QString>

// The build number and date of this build, read from the version-control
// keywords KsGeneralSettingsData stamps into KsDocument. Not installed, not
// exported: the tests check the parsing on the library's internal form.
namespace KsVersionKeyword {

/*! The build number in a "$Revision: N $" keyword; 0 without one or when N
    does not fit in an int. */
int buildNumberFromKeyword(const QString& keyword);
/*! The date in a "$Date: Y-M-D ..." keyword (invalid when the numbers form no
    date); today's date when the keyword does not match. */
QDate dateFromKeyword(const QString& keyword);

} // namespace KsVersionKeyword

#endif
