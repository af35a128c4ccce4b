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
    /*! The default page format. */
    KsPageSettingsData();
    /*! A copy of \a other. */
    KsPageSettingsData(const KsPageSettingsData& other);
    /*! Takes \a other's values. */
    KsPageSettingsData& operator=(const KsPageSettingsData& other);
    virtual ~KsPageSettingsData();

    /*! Hands every part of the page, stored or as held, to the page format's
        setters, which may refuse it. */
    void read(QSettings& settings);
    /*! Saves the page format below "/page", the custom paper's name and size included. */
    void write(QSettings& settings) const;

    /*! The default page format. */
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
    /*! A group holding the default page format. */
    KsPageSettings();
    /*! A group holding a copy of \a other's record. */
    KsPageSettings(const KsPageSettings& other);
    ~KsPageSettings() override;
    /*! Takes a copy of \a other's record. */
    KsPageSettings& operator=(const KsPageSettings& other);

    void read(QSettings& settings) override;
    void write(QSettings& settings) const override;

    /*! The whole page format. */
    const KsPageFormat& getPageFormat() const { return m_data->m_pageFormat; }
    /*! Replaces the whole page format. */
    void setPageFormat(const KsPageFormat& format) { m_data->m_pageFormat = format; }
    /*! The paper. */
    const KsPaper& getPaper() const { return m_data->m_pageFormat.getPaper(); }
    /*! Sets the paper, unless the page format refuses it. */
    void setPaper(const KsPaper& paper) { m_data->m_pageFormat.setPaper(paper); }
    /*! The orientation. */
    const KsOrientation& getOrientation() const { return m_data->m_pageFormat.getOrientation(); }
    /*! Sets the orientation, unless the page format refuses it. */
    void setOrientation(const KsOrientation& orientation)
    {
        m_data->m_pageFormat.setOrientation(orientation);
    }
    /*! The eight margins, in tenths of a millimetre. */
    const KsMargins& getMargins() const { return m_data->m_pageFormat.getMargins(); }
    /*! Sets the eight margins. */
    void setMargins(const KsMargins& margins) { m_data->m_pageFormat.setMargins(margins); }
    /*! The margin of \a type, in tenths of a millimetre. */
    double getMargin(KsMargins::Type type) const { return m_data->m_pageFormat.getMargin(type); }
    /*! Sets the margin of \a type, unless the page format refuses it. */
    void setMargin(KsMargins::Type type, double value)
    {
        m_data->m_pageFormat.setMargin(type, value);
    }
    /*! Whether pages have a header. */
    bool isHeaderOn() const { return m_data->m_pageFormat.isHeaderOn(); }
    /*! Gives pages a header, or takes it away. */
    void setHeaderOn(bool on) { m_data->m_pageFormat.setHeader(on); }
    /*! Whether pages have a footer. */
    bool isFooterOn() const { return m_data->m_pageFormat.isFooterOn(); }
    /*! Gives pages a footer, or takes it away. */
    void setFooterOn(bool on) { m_data->m_pageFormat.setFooter(on); }

private:
    KsPageSettingsData* m_data;
};

#endif
