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
    /*! Copies the whole format. */
    KsPageFormat(const KsPageFormat&) = default;
    /*! Takes the whole of the other format. */
    KsPageFormat& operator=(const KsPageFormat&) = default;
    virtual ~KsPageFormat();

    /*! The paper. */
    const KsPaper& getPaper() const { return m_paper; }
    /*! Sets the paper; refused (false) when it is not valid. */
    bool setPaper(const KsPaper& paper);
    /*! The orientation. */
    const KsOrientation& getOrientation() const { return m_orientation; }
    /*! Sets the orientation; refused (false) when it is not valid. */
    bool setOrientation(const KsOrientation& orientation);
    /*! The eight margins. */
    const KsMargins& getMargins() const { return m_margins; }
    /*! Sets all margins; always taken (returns true), as KsMargins holds only valid ones. */
    bool setMargins(const KsMargins& margins);
    /*! The margin of \a type, in tenths of a millimetre. */
    double getMargin(KsMargins::Type type) const { return m_margins.get(type); }
    /*! Sets the margin of \a type; refused (false) for an unknown type or an invalid value. */
    bool setMargin(KsMargins::Type type, double value) { return m_margins.set(type, value); }

    /*! Whether the page has a header. */
    bool isHeaderOn() const { return m_header; }
    /*! Gives the page a header, or takes it away. */
    void setHeader(bool on) { m_header = on; }
    /*! Whether the page has a footer. */
    bool isFooterOn() const { return m_footer; }
    /*! Gives the page a footer, or takes it away. */
    void setFooter(bool on) { m_footer = on; }

    /*! The paper's size turned to the orientation, in tenths of a millimetre. */
    QSize getPageSize() const;

    /*! Whether paper, orientation, margins, header and footer are all equal. */
    bool operator==(const KsPageFormat& other) const;
    /*! Whether any part of the format differs. */
    bool operator!=(const KsPageFormat& other) const { return !(*this == other); }

private:
    KsPaper m_paper;
    KsOrientation m_orientation;
    KsMargins m_margins;
    bool m_header = true;
    bool m_footer = true;
};

#endif
