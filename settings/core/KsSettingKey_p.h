#ifndef KSSETTINGKEY_P_H
#define KSSETTINGKEY_P_H

#include <QMetaType>
#include <QString>

#include <cstddef>

// The stored type value of the custom unit, the custom date and time formats
// and the custom paper: their definition keys are written only while it is
// chosen. The companion libraries give it the same number.
inline constexpr int KsCustomType = 10000;

/*! What a key holds when the store lacks it, as far as it is fixed: a number
    (also a switch, 0 or 1), a text, a size, the type's empty value (an empty
    list), or nothing fixed (the folder or font of the user's system, or what
    the key takes from the definition in use). Holds only literals, so that
    rows are constexpr. */
struct KsKeyDefault
{
    enum Kind : unsigned char { Varies, Number, Text, Size, Empty };

    Kind kind = Varies;
    double number = 0.0;
    const char* text = nullptr;
    double width = 0.0;
    double height = 0.0;

    static constexpr KsKeyDefault varies() { return {}; }
    static constexpr KsKeyDefault of(double n) { return {Number, n, nullptr, 0.0, 0.0}; }
    static constexpr KsKeyDefault of(int n) { return of(double(n)); }
    static constexpr KsKeyDefault of(const char* t) { return {Text, 0.0, t, 0.0, 0.0}; }
    static constexpr KsKeyDefault size(double w, double h) { return {Size, 0.0, nullptr, w, h}; }
    static constexpr KsKeyDefault empty() { return {Empty, 0.0, nullptr, 0.0, 0.0}; }
};

/*! One named value of an enumerated key, as the stored number. A null name
    leaves the naming to the row's choiceName (the companion library's own
    name of the unit, paper or format). */
struct KsKeyChoice
{
    int value;
    const char* name;
};

/*! One stored setting: its path below the settings root, the type the group
    writes it with, its default, its unit of measure, the values it allows
    (named choices or a range), the older key it is also read from, and, for
    the definition of a custom value, the type key that puts it in use. The
    groups read and write their keys through these rows, and everything that
    lists or describes keys (the tool, the dialog, the tests) reads them. */
struct KsSettingKey
{
    const char* path = nullptr;
    int type = QMetaType::UnknownType;
    KsKeyDefault def;
    const char* unit = nullptr;
    const KsKeyChoice* choices = nullptr;
    std::size_t choiceCount = 0;
    // Stored values beyond the choices are refused (false: they are kept).
    bool choicesOnly = false;
    // Values are the locales of the languages of CvLanguage.
    bool languages = false;
    bool hasRange = false;
    double minimum = 0.0;
    double maximum = 0.0;
    const char* legacyPath = nullptr;
    // In use only while this key holds KsCustomType.
    const KsSettingKey* customOf = nullptr;
    // The name of a choice that has none of its own.
    QString (*nameOf)(int value) = nullptr;

    /*! The path as a key of QSettings, relative to the settings root. */
    QLatin1String key() const { return QLatin1String(path); }

    /*! The default of a number or switch row, for the group's own record. */
    constexpr int defaultInt() const { return int(def.number); }
    constexpr double defaultReal() const { return def.number; }
    constexpr bool defaultBool() const { return def.number != 0.0; }

    static constexpr KsSettingKey make(const char* path, int type, KsKeyDefault def)
    {
        KsSettingKey k;
        k.path = path;
        k.type = type;
        k.def = def;
        return k;
    }
    static constexpr KsSettingKey boolean(const char* path, bool def)
    {
        return make(path, QMetaType::Bool, KsKeyDefault::of(def ? 1.0 : 0.0));
    }
    static constexpr KsSettingKey integer(const char* path, KsKeyDefault def)
    {
        return make(path, QMetaType::Int, def);
    }
    static constexpr KsSettingKey real(const char* path, KsKeyDefault def)
    {
        return make(path, QMetaType::Double, def);
    }
    static constexpr KsSettingKey text(const char* path, KsKeyDefault def)
    {
        return make(path, QMetaType::QString, def);
    }

    constexpr KsSettingKey inUnit(const char* u) const
    {
        KsSettingKey k = *this;
        k.unit = u;
        return k;
    }
    template <std::size_t N>
    constexpr KsSettingKey named(const KsKeyChoice (&list)[N], bool only,
                                 QString (*nameOf)(int) = nullptr) const
    {
        KsSettingKey k = *this;
        k.choices = list;
        k.choiceCount = N;
        k.choicesOnly = only;
        k.nameOf = nameOf;
        return k;
    }
    constexpr KsSettingKey namedLanguages() const
    {
        KsSettingKey k = *this;
        k.languages = true;
        return k;
    }
    constexpr KsSettingKey within(double lo, double hi) const
    {
        KsSettingKey k = *this;
        k.hasRange = true;
        k.minimum = lo;
        k.maximum = hi;
        return k;
    }
    constexpr KsSettingKey alsoReadFrom(const char* legacy) const
    {
        KsSettingKey k = *this;
        k.legacyPath = legacy;
        return k;
    }
    constexpr KsSettingKey onlyWithCustom(const KsSettingKey& typeKey) const
    {
        KsSettingKey k = *this;
        k.customOf = &typeKey;
        return k;
    }
};

/*! The rows of one settings group, in the order they are listed. */
struct KsKeyTable
{
    const char* group;
    const KsSettingKey* const* rows;
    std::size_t count;

    const KsSettingKey* const* begin() const { return rows; }
    const KsSettingKey* const* end() const { return rows + count; }
};

namespace KsSettingKeyCheck {
// Whether two texts are equal. The checks compare names, not addresses: some
// builds (the sanitizers') cannot compare the addresses of inline variables
// at compile time.
constexpr bool sameText(const char* a, const char* b)
{
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// Whether \a path lies below the group \a group ("general/..." in "general").
constexpr bool isBelow(const char* path, const char* group)
{
    while (*group) {
        if (*path++ != *group++)
            return false;
    }
    return *path == '/';
}

template <std::size_t N>
constexpr bool allBelow(const KsSettingKey* const (&rows)[N], const char* group)
{
    for (const KsSettingKey* row : rows) {
        if (!isBelow(row->path, group) || row->type == QMetaType::UnknownType)
            return false;
    }
    return true;
}
} // namespace KsSettingKeyCheck

#endif
