/*
 * Holds the two starting folders in a single object, filled from the platform's standard locations
 * when i() first runs.
 */
#include "CvSystem.h"

#include <QStandardPaths>

CvSystem& CvSystem::i()
{
    static CvSystem system;
    return system;
}

CvSystem::CvSystem()
    : m_fileDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
    , m_imageDir(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation))
{
}

CvSystem::~CvSystem() = default;
