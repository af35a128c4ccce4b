/*
 * Writes numbers with a replaceable set of five characters and guards that set. Every setter goes
 * through setAll(), which stores the characters only after isValid() has accepted them together,
 * so a refused change leaves the old set whole. toString() lets Qt produce plain digits and then
 * puts in the separator, decimal point and minus sign; the exponent mark and plus sign play no
 * part there.
 */
#include "KsDoubleFormat.h"

#include <cmath>

namespace {
bool acceptable(QChar c)
{
    // A space is a common thousands separator (as is U+00A0), so printable
    // white space is allowed; digits, control and unassigned characters are not.
    return !c.isNull() && !c.isDigit() && c.isPrint() && !c.isSurrogate();
}
} // namespace

KsDoubleFormat::KsDoubleFormat()
    : m_decimalPoint(QLatin1Char('.'))
    , m_exponential(QLatin1Char('e'))
    , m_minusSign(QLatin1Char('-'))
    , m_plusSign(QLatin1Char('+'))
    , m_separator(QLatin1Char(','))
{
}

KsDoubleFormat::~KsDoubleFormat() = default;

bool KsDoubleFormat::isValid(QChar decimalPoint, QChar exponential, QChar minusSign,
                             QChar plusSign, QChar separator)
{
    const QChar all[] = {decimalPoint, exponential, minusSign, plusSign, separator};
    for (int i = 0; i < 5; ++i) {
        if (!acceptable(all[i]))
            return false;
        for (int j = i + 1; j < 5; ++j) {
            if (all[i] == all[j])
                return false;
        }
    }
    return true;
}

bool KsDoubleFormat::setAll(QChar decimalPoint, QChar exponential, QChar minusSign,
                            QChar plusSign, QChar separator)
{
    if (!isValid(decimalPoint, exponential, minusSign, plusSign, separator))
        return false;
    m_decimalPoint = decimalPoint;
    m_exponential = exponential;
    m_minusSign = minusSign;
    m_plusSign = plusSign;
    m_separator = separator;
    return true;
}

bool KsDoubleFormat::setDecimalPoint(QChar c)
{
    // The new character is checked against the four kept ones: with the default set, ',' is
    // refused here because it is the separator.
    return setAll(c, m_exponential, m_minusSign, m_plusSign, m_separator);
}

bool KsDoubleFormat::setExponential(QChar c)
{
    return setAll(m_decimalPoint, c, m_minusSign, m_plusSign, m_separator);
}

bool KsDoubleFormat::setMinusSign(QChar c)
{
    return setAll(m_decimalPoint, m_exponential, c, m_plusSign, m_separator);
}

bool KsDoubleFormat::setPlusSign(QChar c)
{
    return setAll(m_decimalPoint, m_exponential, m_minusSign, c, m_separator);
}

bool KsDoubleFormat::setSeparator(QChar c)
{
    return setAll(m_decimalPoint, m_exponential, m_minusSign, m_plusSign, c);
}

QString KsDoubleFormat::toString(double value, int precision) const
{
    // Infinity and NaN have no digits to group, so Qt's own text is returned.
    if (!std::isfinite(value))
        return QString::number(value);
    precision = qBound(0, precision, 15);
    // The sign is left off so that grouping counts digits only; it is added back at the end.
    const QString plain = QString::number(std::fabs(value), 'f', precision);
    const int point = plain.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? plain : plain.left(point);
    QString out;
    for (int i = 0; i < whole.size(); ++i) {
        // A separator goes before a digit when a multiple of three digits remains: 1234567 has 7
        // digits, so at i = 1 and i = 4, giving 1,234,567.
        if (i > 0 && (whole.size() - i) % 3 == 0)
            out += m_separator;
        out += whole.at(i);
    }
    if (point >= 0)
        out += m_decimalPoint + plain.mid(point + 1);
    // Negative zero is written without a sign, although signbit() reports one.
    return (std::signbit(value) && value != 0.0 ? QString(m_minusSign) : QString()) + out;
}

bool KsDoubleFormat::operator==(const KsDoubleFormat& other) const
{
    return m_decimalPoint == other.m_decimalPoint && m_exponential == other.m_exponential
        && m_minusSign == other.m_minusSign && m_plusSign == other.m_plusSign
        && m_separator == other.m_separator;
}
