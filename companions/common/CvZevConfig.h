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
    /*! The lowest port offered when no file sets "min_port". */
    static constexpr int DefaultMinPort = 49152;
    /*! The highest port offered when no file sets "max_port". */
    static constexpr int DefaultMaxPort = 49251;
    /*! The time-out in milliseconds when no file sets "time_out". */
    static constexpr int DefaultTimeOut = 30000;

    /*! A configuration holding the defaults; reload() reads the files. */
    CvZevConfig();
    /*! Copies the configuration as last read. */
    CvZevConfig(const CvZevConfig&) = default;
    /*! Takes the other configuration as last read. */
    CvZevConfig& operator=(const CvZevConfig&) = default;
    virtual ~CvZevConfig();

    /*! Reads the configuration files again. With \a localOnly false both files
        are read, the local one overriding the global one; with \a localOnly true
        the global file is skipped. Values missing from the files fall back to the
        defaults. */
    void reload(bool localOnly);

    /*! The lowest port of the range the link may use ("min_port"). */
    int getMinPort() const { return m_minPort; }
    /*! The highest port of the range ("max_port"); may lie below the minimum. */
    int getMaxPort() const { return m_maxPort; }
    /*! How long to wait for the simulation program, in milliseconds ("time_out"). */
    int getTimeOut() const { return m_timeOut; }
    /*! The address the simulation program listens on ("host_address"). */
    QString getHostAddress() const { return m_hostAddress; }
    /*! The simulation program to start ("zev_file_name"). */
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

    /*! Whether both hold the same values and saw the same files. */
    bool operator==(const CvZevConfig& other) const;
    /*! Whether the configurations differ. */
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
