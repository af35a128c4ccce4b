/*
 * Builds a paper from a table entry or from the caller's name and size; isValid() judges it
 * afterwards, not the constructors.
 */
#include "KsPaper.h"

namespace {
struct PaperInfo {
    const char* name;
    int width;
    int height;
};

// Indexed by type number, in tenths of a millimetre: A4 is 210 by 297 mm.
constexpr PaperInfo kPapers[] = {
    {"A3", 2970, 4200},
    {"A4", 2100, 2970},
    {"A5", 1480, 2100},
    {"Letter", 2159, 2794},
    {"Legal", 2159, 3556},
};
constexpr int kPaperCount = int(sizeof(kPapers) / sizeof(kPapers[0]));
} // namespace

KsPaper::KsPaper()
    : KsPaper(A4)
{
}

KsPaper::KsPaper(Type type)
    : m_type(type)
{
    // An unknown type keeps its number, which isValid() then refuses.
    if (isPredefinedType(type)) {
        m_name = QString::fromLatin1(kPapers[type].name);
        m_size = QSize(kPapers[type].width, kPapers[type].height);
    }
}

KsPaper::KsPaper(const QString& name, const QSize& size)
    : m_type(Custom)
    , m_name(name)
    , m_size(size)
{
}

KsPaper::~KsPaper() = default;

bool KsPaper::isPredefinedType(int type)
{
    return type >= 0 && type < kPaperCount;
}

bool KsPaper::isValid() const
{
    if (m_type != Custom)
        return isPredefinedType(m_type);
    // A side may equal MaxExtent but not be zero.
    return m_size.width() > 0 && m_size.height() > 0 && m_size.width() <= MaxExtent
        && m_size.height() <= MaxExtent;
}
