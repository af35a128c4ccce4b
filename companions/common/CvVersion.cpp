/*
 * Formats the three version numbers as text and compares versions by all their fields, so two
 * releases numbered 4.3.0 with different build numbers are unequal.
 */
#include "CvVersion.h"

CvVersion::CvVersion() = default;

CvVersion::CvVersion(int major, int minor, int patch)
    : m_major(major)
    , m_minor(minor)
    , m_patch(patch)
{
}

CvVersion::~CvVersion() = default;

QString CvVersion::getVersionToString() const
{
    return QStringLiteral("%1.%2.%3").arg(m_major).arg(m_minor).arg(m_patch);
}

bool CvVersion::operator==(const CvVersion& other) const
{
    return m_major == other.m_major && m_minor == other.m_minor && m_patch == other.m_patch
        && m_package == other.m_package && m_buildNr == other.m_buildNr
        && m_date == other.m_date && m_codeName == other.m_codeName;
}
