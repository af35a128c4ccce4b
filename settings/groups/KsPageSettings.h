#ifndef KSPAGESETTINGS_H
#define KSPAGESETTINGS_H

#include "KsSettings.h"
#include "rivurevo211_export.h"

#include <KsMargins.h>
#include <KsOrientation.h>
#include <KsPageFormat.h>
#include <KsPaper.h>

class QSettings;

/*! The record of KsPageSettings, stored below "/page". A custom paper (type
    10000) is stored with its name and size in "/format/custom"; that group stays
    in the store when the paper becomes a predefined one and is then ignored. */
class RIVUREVO211_EXPORT KsPageSettingsData
{
public:
    KsPageSettingsData();
    KsPageSettingsData(const KsPageSettingsData& other);
    KsPageSettingsData& operator=(const KsPageSettingsData& other);
    virtual ~KsPageSettingsData();

    /*! Hands every part of the page, stored or as held, to the page format's
        setters, which may refuse it. */
    void read(QSettings& settings);
    void write(QSettings& settings) const;

    KsPageFormat m_pageFormat;

private:
    void readFormat(QSettings& settings);
    void readMargins(QSettings& settings);
    void writeFormat(QSettings& settings) const;
    void writeMargins(QSettings& settings) const;
};

/*! The default page format: paper, orientation, the eight margins and the
    header and footer switches. Every setter hands its value to the page
    format's own setter, so what that refuses is not taken. */
class RIVUREVO211_EXPORT KsPageSettings : public KsSettings
{
    Q_OBJECT
    KS_TR_UTF8_FUNCTIONS
public:
    KsPageSettings();
    KsPageSettings(const KsPageSettings& other);
    ~KsPageSettings() override;
    KsPageSettings& operator=(const KsPageSettings& other);

    void read(QSettings& settings) override;
    void write(QSettings& settings) const override;

    const KsPageFormat& getPageFormat() const { return m_data->m_pageFormat; }
    /*! Replaces the whole page format. */
    void setPageFormat(const KsPageFormat& format) { m_data->m_pageFormat = format; }
    const KsPaper& getPaper() const { return m_data->m_pageFormat.getPaper(); }
    void setPaper(const KsPaper& paper) { m_data->m_pageFormat.setPaper(paper); }
    const KsOrientation& getOrientation() const { return m_data->m_pageFormat.getOrientation(); }
    void setOrientation(const KsOrientation& orientation)
    {
        m_data->m_pageFormat.setOrientation(orientation);
    }
    const KsMargins& getMargins() const { return m_data->m_pageFormat.getMargins(); }
    void setMargins(const KsMargins& margins) { m_data->m_pageFormat.setMargins(margins); }
    double getMargin(KsMargins::Type type) const { return m_data->m_pageFormat.getMargin(type); }
    void setMargin(KsMargins::Type type, double value)
    {
        m_data->m_pageFormat.setMargin(type, value);
    }
    bool isHeaderOn() const { return m_data->m_pageFormat.isHeaderOn(); }
    void setHeaderOn(bool on) { m_data->m_pageFormat.setHeader(on); }
    bool isFooterOn() const { return m_data->m_pageFormat.isFooterOn(); }
    void setFooterOn(bool on) { m_data->m_pageFormat.setFooter(on); }

private:
    KsPageSettingsData* m_data;
};

#endif
