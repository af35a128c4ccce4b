#ifndef CVSYSTEM_H
#define CVSYSTEM_H

#include "common211_export.h"
#include <QString>

/*! Process-wide system services: the folders the program offers first when the
    user opens or saves files. */
class COMMON211_EXPORT CvSystem
{
public:
    /*! The process-wide system object. */
    static CvSystem& i();

    /*! The folder for documents: the user's documents folder unless set otherwise. */
    QString getFileDir() const { return m_fileDir; }
    /*! Sets the folder for documents to \a dir. */
    void setFileDir(const QString& dir) { m_fileDir = dir; }
    /*! The folder for pictures: the user's pictures folder unless set otherwise. */
    QString getImageDir() const { return m_imageDir; }
    /*! Sets the folder for pictures to \a dir. */
    void setImageDir(const QString& dir) { m_imageDir = dir; }

    CvSystem(const CvSystem&) = delete;
    CvSystem& operator=(const CvSystem&) = delete;

private:
    CvSystem();
    ~CvSystem();

    QString m_fileDir;
    QString m_imageDir;
};

#endif
