/*
 * Keeps a time format's type and its text in step by delegating changes to one shared table of
 * predefined texts.
 */
#include "KsTimeFormat.h"

#include "KsFormatTable_p.h"

namespace {
const char* const kFormats[] = {"HH:mm", "HH:mm:ss", "h:mm AP", "h:mm:ss AP"};
const KsFormatTable kTable(kFormats);
} // namespace

KsTimeFormat::KsTimeFormat()
    : KsTimeFormat(HourMinute)
{
}

KsTimeFormat::KsTimeFormat(Type type)
{
    // setType() accepts Custom and keeps the current text, which is still empty here, so Custom is
    // turned away first.
    if (type == Custom || !setType(type))
        setType(HourMinute);
}

KsTimeFormat::~KsTimeFormat() = default;

bool KsTimeFormat::isPredefinedType(int type) { return kTable.isPredefined(type); }
QString KsTimeFormat::predefinedFormat(Type type) { return kTable.text(type); }
bool KsTimeFormat::setType(Type type) { return kTable.setType(type, &m_type, &m_format); }
bool KsTimeFormat::setCustom(const QString& format)
{
    return KsFormatTable::setCustom(format, &m_type, &m_format);
}
