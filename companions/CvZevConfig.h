#ifndef CVZEVCONFIG_H
#define CVZEVCONFIG_H

#include "common211_export.h"
#include <QString>

/*! The configuration of the link to the simulation application.

    It is read from two INI files: a global one, set up by the administrator, and
    a local one per user. Each key of the local file overrides the same key of the
    global file. The keys are "min_port", "max_port", "time_out" (milliseconds),
    "host_address" and "zev_file_name"; a missing file, a missing key or a value
    that does not parse leaves the default. The ports are handed on as read, also
    when the maximum lies below the minimum. */
class COMMON211_EXPORT CvZevConfig
{
public:
    static constexpr int DefaultMinPort = 49152;
    static constexpr int DefaultMaxPort = 49251;
    static constexpr int DefaultTimeOut = 30000;

    /*! A configuration holding the defaults; reload() reads the files. */
    CvZevConfig();
    CvZevConfig(const CvZevConfig&) = default;
    CvZevConfig& operator=(const CvZevConfig&) = default;
    virtual ~CvZevConfig();

    /*! Reads the configuration files again. With \a localOnly false both files
        are read, the local one overriding the global one; with \a localOnly true
        the global file is skipped. Values missing from the files fall back to the
        defaults. */
    void reload(bool localOnly);

    int getMinPort() const { return m_minPort; }
    int getMaxPort() const { return m_maxPort; }
    int getTimeOut() const { return m_timeOut; }
    QString getHostAddress() const { return m_hostAddress; }
    QString getZevFileName() const { return m_zevFileName; }
    /*! Whether the global file existed at the last reload(). */
    bool hasGlobalConfigFile() const { return m_hasGlobal; }
    /*! Whether the local file existed at the last reload(). */
    bool hasLocalConfigFile() const { return m_hasLocal; }

    /*! Points every configuration at other files from the next reload() on. An
        empty path restores that file's default location. */
    static void setConfigFilePaths(const QString& globalFile, const QString& localFile);
    /*! The global file: "Corvanta/zev.ini" in the system's configuration folder
        (for example /etc/xdg) unless set otherwise. */
    static QString globalConfigFilePath();
    /*! The local file: "Corvanta/zev.ini" in the user's configuration folder
        unless set otherwise. */
    static QString localConfigFilePath();

    bool operator==(const CvZevConfig& other) const;
    bool operator!=(const CvZevConfig& other) const { return !(*this == other); }

private:
    void readFile(const QString& path, bool* exists);

    int m_minPort = DefaultMinPort;
    int m_maxPort = DefaultMaxPort;
    int m_timeOut = DefaultTimeOut;
    QString m_hostAddress;
    QString m_zevFileName;
    bool m_hasGlobal = false;
    bool m_hasLocal = false;
};

#endif
