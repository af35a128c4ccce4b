#include "KsVersionKeyword_p.h"

namespace {
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The run of digits at \a pos; its end in \a end (== pos when there is none).
QStringView digitsAt(const QString& text, int pos, int* end)
{
    int i = pos;
    while (i < text.size() && isDigit(text.at(i)))
        ++i;
    *end = i;
    return QStringView(text).mid(pos, i - pos);
}

// A run of digits as an int; 0 when it does not fit.
int number(QStringView digits)
{
    bool ok = false;
    const int value = digits.toInt(&ok, 10);
    return ok ? value : 0;
}
} // namespace

// Matched by hand, as the patterns "\$Revision: (\d+) \$" and
// "\$Date: (\d+)\D(\d+)\D(\d+) " would match anywhere in the text: this runs
// whenever a general group is built, and compiling regular expressions cost
// more than reading the whole store at start-up.
namespace KsVersionKeyword {

int buildNumberFromKeyword(const QString& keyword)
{
    const QString tag = QStringLiteral("$Revision: ");
    for (int at = keyword.indexOf(tag); at >= 0; at = keyword.indexOf(tag, at + 1)) {
        int end = 0;
        const QStringView digits = digitsAt(keyword, at + tag.size(), &end);
        if (!digits.isEmpty() && QStringView(keyword).mid(end).startsWith(QLatin1String(" $")))
            return number(digits);
    }
    return 0;
}

QDate dateFromKeyword(const QString& keyword)
{
    const QString tag = QStringLiteral("$Date: ");
    for (int at = keyword.indexOf(tag); at >= 0; at = keyword.indexOf(tag, at + 1)) {
        int pos = at + tag.size();
        QStringView parts[3];
        bool matched = true;
        for (int k = 0; k < 3 && matched; ++k) {
            int end = 0;
            parts[k] = digitsAt(keyword, pos, &end);
            // Each number is followed by one non-digit, the last by a space.
            matched = !parts[k].isEmpty() && end < keyword.size()
                      && (k < 2 ? !isDigit(keyword.at(end)) : keyword.at(end) == QLatin1Char(' '));
            pos = end + 1;
        }
        if (matched)
            return QDate(number(parts[0]), number(parts[1]), number(parts[2]));
    }
    return QDate::currentDate();
}

} // namespace KsVersionKeyword
