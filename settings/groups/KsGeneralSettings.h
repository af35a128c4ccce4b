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
    /*! Takes \a other's values, without stamping. */
    KsGeneralSettingsData& operator=(const KsGeneralSettingsData& other);
    virtual ~KsGeneralSettingsData();

    /*! Loads the record from the "general" group below the current group of \a settings. */
    void read(QSettings& settings);
    /*! Saves the record to the "general" group below the current group of \a settings. */
    void write(QSettings& settings) const;

    /*! The program's name, "Corvanta-Folivane"; also the store's application name. */
    static const char* const s_program_name;
    /*! The package stamped into KsDocument's current version. */
    static const char* const s_curr_package;
    /*! The "$Revision: N $" keyword that gives the stamped build number. */
    static const char* const s_curr_build;
    /*! The "$Date: ... $" keyword that gives the stamped build date. */
    static const char* const s_curr_date;
    /*! The code name stamped into KsDocument's current version. */
    static const char* const s_curr_code_name;
    /*! Rich-text templates; see the getters of KsGeneralSettings. */
    static const char* const s_license_title;
    /*! The start of the maker's notice, before the version paragraph. */
    static const char* const s_copyright_beg;
    /*! The version paragraph of the maker's notice. */
    static const char* const s_copyright_version;
    /*! The end of the maker's notice, after the version paragraph. */
    static const char* const s_copyright_end;
    /*! The disclaimer template; see getDisclaimer(). */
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
    /*! A group holding the default record (which stamps the version into KsDocument). */
    KsGeneralSettings();
    /*! A group holding a copy of \a other's record. */
    KsGeneralSettings(const KsGeneralSettings& other);
    ~KsGeneralSettings() override;
    /*! Takes a copy of \a other's record. */
    KsGeneralSettings& operator=(const KsGeneralSettings& other);

    void read(QSettings& settings) override;
    void write(QSettings& settings) const override;

    /*! The screen resolution documents are shown at. */
    const KsScreenDpi& getScreenDpi() const { return m_data->m_screenDpi; }
    /*! Takes type, effective and user resolution as they are. */
    void setScreenDpi(const KsScreenDpi& dpi) { m_data->m_screenDpi = dpi; }
    /*! The colour scheme. */
    const KsScheme& getScheme() const { return m_data->m_scheme; }
    /*! Sets the colour scheme. */
    void setScheme(const KsScheme& scheme) { m_data->m_scheme = scheme; }
    /*! The editing grid. */
    const KsGrid& getGrid() const { return m_data->m_grid; }
    /*! Sets the whole editing grid. */
    void setGrid(const KsGrid& grid) { m_data->m_grid = grid; }
    /*! Switches snapping only; visibility and spacings stay. */
    void setGridActive(bool active) { m_data->m_grid.setActive(active); }
    /*! Resolution and quality of pictures from the simulation application. */
    const KsZevImage& getZevImage() const { return m_data->m_zevImage; }
    /*! Sets resolution and quality of pictures from the simulation application. */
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
