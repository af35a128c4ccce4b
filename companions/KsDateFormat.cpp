/*
 * Keeps a date format as a type paired with its format text, where a predefined type indexes a
 * fixed table and a custom one carries its own text.
 */
#include "KsDateFormat.h"

namespace {
const char* const kFormats[] = {"yyyy-MM-dd", "dd.MM.yyyy", "dd/MM/yyyy", "MM/dd/yyyy",
                                "d MMMM yyyy"};
constexpr int kFormatCount = int(sizeof(kFormats) / sizeof(kFormats[0]));
} // namespace

KsDateFormat::KsDateFormat()
{
    setType(Iso);
}

KsDateFormat::KsDateFormat(Type type)
{
    // Custom is turned away here because setType() accepts it without supplying a text, which
    // would leave the new object's format empty.
    if (type == Custom || !setType(type))
        setType(Iso);
}

KsDateFormat::~KsDateFormat() = default;

bool KsDateFormat::isPredefinedType(int type)
{
    return type >= 0 && type < kFormatCount;
}

QString KsDateFormat::predefinedFormat(Type type)
{
    return isPredefinedType(type) ? QString::fromLatin1(kFormats[type]) : QString();
}

bool KsDateFormat::setType(Type type)
{
    if (type == Custom) {
        // The text of the previous format stays and becomes the custom text.
        m_type = Custom;
        return true;
    }
    if (!isPredefinedType(type))
        return false;
    m_type = type;
    m_format = predefinedFormat(type);
    return true;
}

bool KsDateFormat::setCustom(const QString& format)
{
    if (format.isEmpty())
        return false;
    m_type = Custom;
    m_format = format;
    return true;
}
