#ifndef KSPAGEFORMAT_H
#define KSPAGEFORMAT_H

#include "document211_export.h"
#include "KsMargins.h"
#include "KsOrientation.h"
#include "KsPaper.h"
#include <QSize>

/*! The format of a page: paper, orientation, margins and whether the page has a
    header and a footer. Setters refuse what is not valid (an invalid paper or
    orientation, a negative or non-finite margin): they return false and leave
    the whole format unchanged. A setter given the value already held changes
    nothing. */
class DOCUMENT211_EXPORT KsPageFormat
{
public:
    /*! A4 portrait, default margins, header and footer on. */
    KsPageFormat();
    KsPageFormat(const KsPageFormat&) = default;
    KsPageFormat& operator=(const KsPageFormat&) = default;
    virtual ~KsPageFormat();

    const KsPaper& getPaper() const { return m_paper; }
    bool setPaper(const KsPaper& paper);
    const KsOrientation& getOrientation() const { return m_orientation; }
    bool setOrientation(const KsOrientation& orientation);
    const KsMargins& getMargins() const { return m_margins; }
    bool setMargins(const KsMargins& margins);
    double getMargin(KsMargins::Type type) const { return m_margins.get(type); }
    bool setMargin(KsMargins::Type type, double value) { return m_margins.set(type, value); }

    bool isHeaderOn() const { return m_header; }
    void setHeader(bool on) { m_header = on; }
    bool isFooterOn() const { return m_footer; }
    void setFooter(bool on) { m_footer = on; }

    /*! The paper's size turned to the orientation, in tenths of a millimetre. */
    QSize getPageSize() const;

    bool operator==(const KsPageFormat& other) const;
    bool operator!=(const KsPageFormat& other) const { return !(*this == other); }

private:
    KsPaper m_paper;
    KsOrientation m_orientation;
    KsMargins m_margins;
    bool m_header = true;
    bool m_footer = true;
};

#endif
