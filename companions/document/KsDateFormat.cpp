/*
 * Keeps a date format's type and text in step by leaving both to the shared table rules.
 */
#include "KsDateFormat.h"

#include "KsFormatTable_p.h"

namespace {
// Indexed by Type: entry 1, "dd.MM.yyyy", is DayMonthYear.
const char* const kFormats[] = {"yyyy-MM-dd", "dd.MM.yyyy", "dd/MM/yyyy", "MM/dd/yyyy", "d MMMM yyyy"};
const KsFormatTable kTable(kFormats);
} // namespace

KsDateFormat::KsDateFormat()
    : KsDateFormat(Iso)
{
}

KsDateFormat::KsDateFormat(Type type)
{
    // setType() accepts Custom without supplying a text, so Custom is turned into Iso here.
    if (type == Custom || !setType(type))
        setType(Iso);
}

KsDateFormat::~KsDateFormat() = default;

bool KsDateFormat::isPredefinedType(int type) { return kTable.isPredefined(type); }
QString KsDateFormat::predefinedFormat(Type type) { return kTable.text(type); }
bool KsDateFormat::setType(Type type) { return kTable.setType(type, &m_type, &m_format); }
bool KsDateFormat::setCustom(const QString& format)
{
    return KsFormatTable::setCustom(format, &m_type, &m_format);
}
