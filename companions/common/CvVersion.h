#ifndef CVVERSION_H
#define CVVERSION_H

#include "common211_export.h"
#include <QDate>
#include <QString>

/*! A program version: major, minor and patch numbers plus the package name,
    build number, build date and code name of a release. */
class COMMON211_EXPORT CvVersion
{
public:
    /*! Version 0.0.0 without package, build number, date or code name. */
    CvVersion();
    /*! Version \a major.\a minor.\a patch, without package, build number, date or code name. */
    CvVersion(int major, int minor, int patch);
    /*! Copies every part of the version. */
    CvVersion(const CvVersion&) = default;
    /*! Takes every part of the other version. */
    CvVersion& operator=(const CvVersion&) = default;
    virtual ~CvVersion();

    /*! The major number; settings are kept per major version. */
    int getMajor() const { return m_major; }
    /*! Sets the major number. */
    void setMajor(int major) { m_major = major; }
    /*! The minor number. */
    int getMinor() const { return m_minor; }
    /*! Sets the minor number. */
    void setMinor(int minor) { m_minor = minor; }
    /*! The patch number. */
    int getPatch() const { return m_patch; }
    /*! Sets the patch number. */
    void setPatch(int patch) { m_patch = patch; }

    /*! The release's package name, such as "4.3". */
    QString getPackage() const { return m_package; }
    /*! Sets the package name. */
    void setPackage(const QString& package) { m_package = package; }
    /*! The build number of the release. */
    int getBuildNr() const { return m_buildNr; }
    /*! Sets the build number. */
    void setBuildNr(int buildNr) { m_buildNr = buildNr; }
    /*! The build date of the release. */
    QDate getDate() const { return m_date; }
    /*! Sets the build date. */
    void setDate(const QDate& date) { m_date = date; }
    /*! The release's code name. */
    QString getCodeName() const { return m_codeName; }
    /*! Sets the code name. */
    void setCodeName(const QString& codeName) { m_codeName = codeName; }

    /*! The version numbers as "major.minor.patch", for example "4.3.0". */
    QString getVersionToString() const;

    /*! Whether every part, numbers, package, build number, date and code name, is equal. */
    bool operator==(const CvVersion& other) const;
    /*! Whether any part differs. */
    bool operator!=(const CvVersion& other) const { return !(*this == other); }

private:
    int m_major = 0;
    int m_minor = 0;
    int m_patch = 0;
    QString m_package;
    int m_buildNr = 0;
    QDate m_date;
    QString m_codeName;
};

#endif
