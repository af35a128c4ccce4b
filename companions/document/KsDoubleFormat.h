#ifndef KSDOUBLEFORMAT_H
#define KSDOUBLEFORMAT_H

#include "document211_export.h"
#include <QChar>
#include <QString>

/*! The characters used to write numbers: decimal point, exponent mark, minus
    and plus signs and the thousands separator.

    The five characters are always distinct, printable and not digits, so that a
    written number reads back unambiguously. A setter refuses a character that
    would break this (returns false and changes nothing); setAll() changes all five
    at once, which is how a format swapping decimal point and separator is set. */
class DOCUMENT211_EXPORT KsDoubleFormat
{
public:
    /*! '.', 'e', '-', '+' and ','. */
    KsDoubleFormat();
    /*! Copies the five characters. */
    KsDoubleFormat(const KsDoubleFormat&) = default;
    /*! Takes the other format's five characters. */
    KsDoubleFormat& operator=(const KsDoubleFormat&) = default;
    virtual ~KsDoubleFormat();

    /*! The decimal point. */
    QChar getDecimalPoint() const { return m_decimalPoint; }
    /*! The mark before the exponent. */
    QChar getExponential() const { return m_exponential; }
    /*! The minus sign. */
    QChar getMinusSign() const { return m_minusSign; }
    /*! The plus sign. */
    QChar getPlusSign() const { return m_plusSign; }
    /*! The thousands separator. */
    QChar getSeparator() const { return m_separator; }

    /*! Sets the decimal point; false, and no change, when the format would be refused. */
    bool setDecimalPoint(QChar c);
    /*! Sets the exponent mark; false, and no change, when the format would be refused. */
    bool setExponential(QChar c);
    /*! Sets the minus sign; false, and no change, when the format would be refused. */
    bool setMinusSign(QChar c);
    /*! Sets the plus sign; false, and no change, when the format would be refused. */
    bool setPlusSign(QChar c);
    /*! Sets the thousands separator; false, and no change, when the format would be refused. */
    bool setSeparator(QChar c);
    /*! Sets all five characters, or none of them when the set is refused. */
    bool setAll(QChar decimalPoint, QChar exponential, QChar minusSign, QChar plusSign,
                QChar separator);

    /*! Whether the five characters would form an accepted format. */
    static bool isValid(QChar decimalPoint, QChar exponential, QChar minusSign, QChar plusSign,
                        QChar separator);

    /*! \a value written with these characters, \a precision digits after the point. */
    QString toString(double value, int precision) const;

    /*! Whether all five characters are equal. */
    bool operator==(const KsDoubleFormat& other) const;
    /*! Whether any of the five characters differs. */
    bool operator!=(const KsDoubleFormat& other) const { return !(*this == other); }

private:
    QChar m_decimalPoint;
    QChar m_exponential;
    QChar m_minusSign;
    QChar m_plusSign;
    QChar m_separator;
};

#endif
