#ifndef KSGENERALSETTINGS_H
#define KSGENERALSETTINGS_H

#include "KsGrid.h"
#include "KsScheme.h"
#include "KsScreenDpi.h"
#include "KsSettings.h"
#include "KsZevImage.h"
#include "rivurevo211_export.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QSettings;

/*! The record of KsGeneralSettings, stored below "/general". Building one with
    the default constructor stamps this build's version into KsDocument. */
class RIVUREVO211_EXPORT KsGeneralSettingsData
{
public:
    /*! The defaults, then the version stamp (package, build, date, code name). */
    KsGeneralSettingsData();
    /*! Copy without stamping and without asking the desktop again. */
    KsGeneralSettingsData(const KsGeneralSettingsData& other);
    KsGeneralSettingsData& operator=(const KsGeneralSettingsData& other);
    virtual ~KsGeneralSettingsData();

    void read(QSettings& settings);
    void write(QSettings& settings) const;

    static const char* const s_program_name;
    static const char* const s_curr_package;
    static const char* const s_curr_build;
    static const char* const s_curr_date;
    static const char* const s_curr_code_name;
    /*! Rich-text templates; see the getters of KsGeneralSettings. */
    static const char* const s_license_title;
    static const char* const s_copyright_beg;
    static const char* const s_copyright_version;
    static const char* const s_copyright_end;
    static const char* const s_disclaimer;

private:
    friend class KsGeneralSettings;

    KsScheme m_scheme;
    KsGrid m_grid;
    KsScreenDpi m_screenDpi;
    KsZevImage m_zevImage;
};

/*! The display preferences: screen resolution, snapping grid, colour scheme and
    the parameters of pictures from the simulation application; also the
    program's identity texts and the image-file filter. */
class RIVUREVO211_EXPORT KsGeneralSettings : public KsSettings
{
    Q_OBJECT
    KS_TR_UTF8_FUNCTIONS
public:
    KsGeneralSettings();
    KsGeneralSettings(const KsGeneralSettings& other);
    ~KsGeneralSettings() override;
    KsGeneralSettings& operator=(const KsGeneralSettings& other);

    void read(QSettings& settings) override;
    void write(QSettings& settings) const override;

    const KsScreenDpi& getScreenDpi() const { return m_data->m_screenDpi; }
    /*! Takes type, effective and user resolution as they are. */
    void setScreenDpi(const KsScreenDpi& dpi) { m_data->m_screenDpi = dpi; }
    const KsScheme& getScheme() const { return m_data->m_scheme; }
    void setScheme(const KsScheme& scheme) { m_data->m_scheme = scheme; }
    const KsGrid& getGrid() const { return m_data->m_grid; }
    void setGrid(const KsGrid& grid) { m_data->m_grid = grid; }
    /*! Switches snapping only; visibility and spacings stay. */
    void setGridActive(bool active) { m_data->m_grid.setActive(active); }
    const KsZevImage& getZevImage() const { return m_data->m_zevImage; }
    void setZevImage(const KsZevImage& image) { m_data->m_zevImage = image; }

    /*! "Corvanta-Folivane" (KsGeneralSettingsData::s_program_name itself). */
    const char* getProgramName() const;
    /*! The licence title; the caller fills %1 and %2. */
    QString getLicenseTitle() const;
    /*! The maker's notice without the version paragraph. */
    QString getCopyrightLesser() const;
    /*! The maker's notice with the paragraph filled from KsDocument's current version. */
    QString getCopyrightComplete() const;
    /*! The disclaimer; the caller fills %1 with a name. */
    QString getDisclaimer() const;
    /*! The filter for image-file dialogs, for the formats this Qt can read. */
    const QString getFormatsFilter() const;
    /*! The same filter for the image format names in \a formats (case ignored). */
    static QString buildFormatsFilter(const QList<QByteArray>& formats);

private:
    KsGeneralSettingsData* m_data;
};

#endif
