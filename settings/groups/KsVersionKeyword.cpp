#include "KsVersionKeyword_p.h"

#include <QRegularExpression>

namespace {
// A captured run of digits as an int; 0 when it does not fit.
int capturedNumber(const QRegularExpressionMatch& match, int group)
{
    bool ok = false;
    const int value = match.captured(group).toInt(&ok, 10);
    return ok ? value : 0;
}
} // namespace

namespace KsVersionKeyword {

int buildNumberFromKeyword(const QString& keyword)
{
    static const QRegularExpression pattern(QStringLiteral("\\$Revision: (\\d+) \\$"));
    const QRegularExpressionMatch match = pattern.match(keyword);
    return match.hasMatch() ? capturedNumber(match, 1) : 0;
}

QDate dateFromKeyword(const QString& keyword)
{
    static const QRegularExpression pattern(QStringLiteral("\\$Date: (\\d+)\\D(\\d+)\\D(\\d+) "));
    const QRegularExpressionMatch match = pattern.match(keyword);
    if (!match.hasMatch())
        return QDate::currentDate();
    return QDate(capturedNumber(match, 1), capturedNumber(match, 2), capturedNumber(match, 3));
}

} // namespace KsVersionKeyword
