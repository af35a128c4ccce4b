#ifndef KSGROUPREGISTRY_P_H
#define KSGROUPREGISTRY_P_H

#include "KsSettingsManager.h"
#include "KsSettingsSchema_p.h"

#include <array>
#include <type_traits>
#include <memory>

// The five settings groups, each once: its name, its key table, the manager's
// getter, setter and signal for it, and each order in which the groups are
// handed around. The manager, the tool, the example dialog and the tests go
// through it instead of listing the groups themselves. Not installed.

/*! One group of each kind, by name, as pointers; a set of all five is what
    the manager replaces at once. */
template <bool Const>
struct KsGroupPointers
{
    template <class G>
    using P = std::conditional_t<Const, const G*, G*>;

    P<KsGeneralSettings> general = nullptr;
    P<KsI18nSettings> i18n = nullptr;
    P<KsPageSettings> page = nullptr;
    P<KsZevSettings> zev = nullptr;
    P<KsUiSettings> ui = nullptr;

    /*! The same groups, read only. */
    template <bool C = Const>
    operator std::enable_if_t<!C, KsGroupPointers<true>>() const
    {
        return {general, i18n, page, zev, ui};
    }
};
using KsGroupSet = KsGroupPointers<false>;
using KsConstGroupSet = KsGroupPointers<true>;

/*! One group of each kind, as values. */
struct KsGroupValues
{
    KsGeneralSettings general;
    KsI18nSettings i18n;
    KsPageSettings page;
    KsZevSettings zev;
    KsUiSettings ui;

    KsGroupSet set() { return {&general, &i18n, &page, &zev, &ui}; }
    KsConstGroupSet set() const { return {&general, &i18n, &page, &zev, &ui}; }
};

/*! The registry's facts about the group class \a G. */
template <class G>
struct KsGroupTraits;

#define KS_GROUP_TRAITS(Group, member, Name, keyTable)                                             \
    template <>                                                                                    \
    struct KsGroupTraits<Group>                                                                    \
    {                                                                                              \
        static constexpr const KsKeyTable& keys = keyTable;                                        \
        static constexpr auto get = &KsSettingsManager::get##Name##Settings;                       \
        static constexpr auto set = &KsSettingsManager::set##Name##Settings;                       \
        static constexpr auto changed = &KsSettingsManager::sig##Name##Settings##Changed;          \
        static constexpr auto slot = &KsGroupSet::member;                                          \
        static constexpr auto constSlot = &KsConstGroupSet::member;                                \
    };

KS_GROUP_TRAITS(KsGeneralSettings, general, General, KsGeneralKeys::kTable)
KS_GROUP_TRAITS(KsI18nSettings, i18n, I18n, KsI18nKeys::kTable)
KS_GROUP_TRAITS(KsPageSettings, page, Page, KsPageKeys::kTable)
KS_GROUP_TRAITS(KsZevSettings, zev, Zev, KsZevKeys::kTable)
KS_GROUP_TRAITS(KsUiSettings, ui, Ui, KsUiKeys::kTable)
#undef KS_GROUP_TRAITS

/*! One group, whatever its class. */
struct KsGroupEntry
{
    using Signal = void (KsSettingsManager::*)();

    /*! The group's name, which starts each of its key paths ("general"). */
    const char* name;
    const KsKeyTable& keys;
    /*! The group of this kind in a set (null where the set has none). */
    KsSettings* (*in)(const KsGroupSet& set);
    const KsSettings* (*inConst)(const KsConstGroupSet& set);
    /*! Puts \a group into \a set; false when it is not of this kind. */
    bool (*place)(KsConstGroupSet& set, const KsSettings& group);
    /*! Copies the group of this kind of \a from over that of \a to. */
    void (*assign)(const KsGroupSet& to, const KsConstGroupSet& from);
    /*! The manager's group. */
    const KsSettings& (*current)(const KsSettingsManager& manager);
    /*! Hands \a group to the manager's setter for it (which saves and
        signals); false, doing nothing, when it is not of this kind. */
    bool (*set)(KsSettingsManager& manager, const KsSettings& group);
    /*! A new group with the values its constructor gives. */
    std::unique_ptr<KsSettings> (*create)();
    /*! A new copy of \a group, which must be of this kind. */
    std::unique_ptr<KsSettings> (*copy)(const KsSettings& group);
    /*! The manager's signal for a replacement of the group. */
    Signal changed;
};

namespace KsGroupRegistry {
template <class G>
struct Functions
{
    using T = KsGroupTraits<G>;
    static KsSettings* in(const KsGroupSet& set) { return set.*T::slot; }
    static const KsSettings* inConst(const KsConstGroupSet& set) { return set.*T::constSlot; }
    static bool place(KsConstGroupSet& set, const KsSettings& group)
    {
        const G* typed = qobject_cast<const G*>(&group);
        if (typed)
            set.*T::constSlot = typed;
        return typed != nullptr;
    }
    static void assign(const KsGroupSet& to, const KsConstGroupSet& from)
    {
        *(to.*T::slot) = *(from.*T::constSlot);
    }
    static const KsSettings& current(const KsSettingsManager& m) { return (m.*T::get)(); }
    static bool set(KsSettingsManager& m, const KsSettings& group)
    {
        const G* typed = qobject_cast<const G*>(&group);
        if (typed)
            (m.*T::set)(*typed);
        return typed != nullptr;
    }
    static std::unique_ptr<KsSettings> create() { return std::make_unique<G>(); }
    static std::unique_ptr<KsSettings> copy(const KsSettings& group)
    {
        const G* typed = qobject_cast<const G*>(&group);
        return typed ? std::make_unique<G>(*typed) : nullptr;
    }
};

template <class G>
constexpr KsGroupEntry entry()
{
    using F = Functions<G>;
    return {KsGroupTraits<G>::keys.group, KsGroupTraits<G>::keys, &F::in, &F::inConst, &F::place, &F::assign,
            &F::current, &F::set, &F::create, &F::copy, KsGroupTraits<G>::changed};
}

inline constexpr KsGroupEntry kGeneral = entry<KsGeneralSettings>();
inline constexpr KsGroupEntry kI18n = entry<KsI18nSettings>();
inline constexpr KsGroupEntry kPage = entry<KsPageSettings>();
inline constexpr KsGroupEntry kZev = entry<KsZevSettings>();
inline constexpr KsGroupEntry kUi = entry<KsUiSettings>();

using Order = std::array<const KsGroupEntry*, 5>;

/*! By name: how the tool lists them and the order of the key tables. */
inline constexpr Order kByName = {&kGeneral, &kI18n, &kPage, &kUi, &kZev};
/*! The order they read the store in. */
inline constexpr Order kReadOrder = {&kGeneral, &kI18n, &kZev, &kPage, &kUi};
/*! The order they write into the values the save compares. */
inline constexpr Order kWriteOrder = {&kUi, &kPage, &kZev, &kI18n, &kGeneral};
/*! The order of the setters' table: of KsSettingsManager::setSettings()'s
    parameters, and the order in which the signals of a replacement go out. */
inline constexpr Order kSignalOrder = {&kGeneral, &kI18n, &kPage, &kZev, &kUi};

constexpr bool sameTables(const Order& order)
{
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (!KsSettingKeyCheck::sameText(order[i]->name, KsSettingsSchema::kGroups[i].group))
            return false;
    }
    return true;
}
static_assert(sameTables(kByName), "the registry and the key schema list the groups alike");

// Whether \a order holds each group exactly once.
constexpr bool isComplete(const Order& order)
{
    for (const KsGroupEntry* e : kByName) {
        int seen = 0;
        for (const KsGroupEntry* o : order)
            seen += KsSettingKeyCheck::sameText(o->name, e->name) ? 1 : 0;
        if (seen != 1)
            return false;
    }
    return true;
}
static_assert(isComplete(kReadOrder) && isComplete(kWriteOrder) && isComplete(kSignalOrder),
              "every order holds each group once");

/*! The entry of the group named \a name, or null. */
inline const KsGroupEntry* find(const QString& name)
{
    for (const KsGroupEntry* e : kByName) {
        if (name == QLatin1String(e->name))
            return e;
    }
    return nullptr;
}

/*! The entry of the group that stores \a path ("general/grid/dx"), or null. */
inline const KsGroupEntry* ofKey(const QString& path)
{
    return find(path.section(QLatin1Char('/'), 0, 0));
}

/*! The manager's five groups. */
inline KsConstGroupSet currentOf(const KsSettingsManager& m)
{
    KsConstGroupSet set;
    for (const KsGroupEntry* e : kByName)
        e->place(set, e->current(m));
    return set;
}

/*! Hands a full set to the manager at once (KsSettingsManager::setSettings()). */
inline void commit(KsSettingsManager& m, const KsConstGroupSet& set)
{
    Q_ASSERT(set.general && set.i18n && set.page && set.zev && set.ui);
    m.setSettings(*set.general, *set.i18n, *set.page, *set.zev, *set.ui);
}
} // namespace KsGroupRegistry

#endif
