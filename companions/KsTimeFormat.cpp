/*
 * Pairs a time format's type with its text, taken from a fixed table for predefined types and from
 * the caller for custom ones.
 */
#include "KsTimeFormat.h"

namespace {
// The order must follow KsTimeFormat::Type, whose value is the index: HourMinuteAmPm is 2 and
// picks "h:mm AP".
const char* const kFormats[] = {"HH:mm", "HH:mm:ss", "h:mm AP", "h:mm:ss AP"};
constexpr int kFormatCount = int(sizeof(kFormats) / sizeof(kFormats[0]));
} // namespace

KsTimeFormat::KsTimeFormat()
{
    setType(HourMinute);
}

KsTimeFormat::KsTimeFormat(Type type)
{
    if (type == Custom || !setType(type))
        setType(HourMinute);
}

KsTimeFormat::~KsTimeFormat() = default;

bool KsTimeFormat::isPredefinedType(int type)
{
    return type >= 0 && type < kFormatCount;
}

QString KsTimeFormat::predefinedFormat(Type type)
{
    return isPredefinedType(type) ? QString::fromLatin1(kFormats[type]) : QString();
}

bool KsTimeFormat::setType(Type type)
{
    if (type == Custom) {
        m_type = Custom;
        return true;
    }
    if (!isPredefinedType(type))
        return false;
    m_type = type;
    m_format = predefinedFormat(type);
    return true;
}

bool KsTimeFormat::setCustom(const QString& format)
{
    // Refusing before any assignment leaves both type and text as they were.
    if (format.isEmpty())
        return false;
    m_type = Custom;
    m_format = format;
    return true;
}
