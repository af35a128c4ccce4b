#ifndef KSFORMATTABLE_P_H
#define KSFORMATTABLE_P_H

#include <QString>

#include <cstddef>

// The rules that KsDateFormat and KsTimeFormat share: a predefined type takes
// its format text from a table, Custom (10000) keeps the text it has or takes
// one of its own. Not installed.
class KsFormatTable
{
public:
    static constexpr int Custom = 10000;

    template <std::size_t N>
    constexpr explicit KsFormatTable(const char* const (&texts)[N])
        : m_texts(texts)
        , m_count(int(N))
    {
    }

    bool isPredefined(int type) const { return type >= 0 && type < m_count; }
    QString text(int type) const
    {
        return isPredefined(type) ? QString::fromLatin1(m_texts[type]) : QString();
    }

    // setType(): false, and nothing changed, for an unknown type.
    template <class Type>
    bool setType(Type type, Type* current, QString* format) const
    {
        if (type != Custom && !isPredefined(type))
            return false;
        if (type != Custom)
            *format = text(type);
        *current = type;
        return true;
    }

    // setCustom(): an empty text is refused.
    template <class Type>
    static bool setCustom(const QString& text, Type* current, QString* format)
    {
        if (text.isEmpty())
            return false;
        *current = Type(Custom);
        *format = text;
        return true;
    }

private:
    const char* const* m_texts;
    int m_count;
};

#endif
