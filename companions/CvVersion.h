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
    CvVersion();
    CvVersion(int major, int minor, int patch);
    CvVersion(const CvVersion&) = default;
    CvVersion& operator=(const CvVersion&) = default;
    virtual ~CvVersion();

    int getMajor() const { return m_major; }
    void setMajor(int major) { m_major = major; }
    int getMinor() const { return m_minor; }
    void setMinor(int minor) { m_minor = minor; }
    int getPatch() const { return m_patch; }
    void setPatch(int patch) { m_patch = patch; }

    QString getPackage() const { return m_package; }
    void setPackage(const QString& package) { m_package = package; }
    int getBuildNr() const { return m_buildNr; }
    void setBuildNr(int buildNr) { m_buildNr = buildNr; }
    QDate getDate() const { return m_date; }
    void setDate(const QDate& date) { m_date = date; }
    QString getCodeName() const { return m_codeName; }
    void setCodeName(const QString& codeName) { m_codeName = codeName; }

    /*! The version numbers as "major.minor.patch", for example "4.3.0". */
    QString getVersionToString() const;

    bool operator==(const CvVersion& other) const;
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
