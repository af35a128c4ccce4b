/*
 * Answers questions about a setting by its key: what it means, its unit, its choices and its older
 * key. The meanings are written out in a map here; the other answers come from the key's row in
 * KsSettingsSchema. The lookups by key go through rowOf() first, directly or by way of choices(),
 * and give an empty result when the schema has no such row. The map and the schema are tied by
 * nothing but the spelling of the key, so renaming a key means changing both.
 */
#include "SettingsDescriptions.h"

#include <CvLanguage.h>
#include <KsSettingsSchema_p.h>

#include <QMap>

namespace {
using Choice = SettingsDescriptions::Choice;

// What a key means, for people; everything else about it is in its row.
struct Description {
    // A default-made Description has an empty text, which is what a lookup in the map yields for a
    // key without an entry.
    QString meaning;
};

// One sentence for the settings that differ just in what is selected. objects is a plural noun in
// Latin-1: "tools" gives "How tools are selected by default in the simulation program", followed
// by the note on the number.
Description selectionMode(const char* objects)
{
    return {QStringLiteral("How %1 are selected by default in the simulation program; the number "
                           "is handed over as stored (this library names none of its values)")
                .arg(QLatin1String(objects))};
}

// bar goes before the words "tool bar": "main" gives "Whether the main tool bar is shown".
Description toolbar(const char* bar)
{
    return {QStringLiteral("Whether the %1 tool bar is shown").arg(QLatin1String(bar))};
}

// what follows "the panel of", so it is a noun without an article: "properties" gives "Whether the
// panel of properties is shown".
Description panel(const char* what)
{
    return {QStringLiteral("Whether the panel of %1 is shown").arg(QLatin1String(what))};
}

// which may hold an owner as well as a side: "left" gives "The left margin of the default page",
// "header's top" gives "The header's top margin of the default page".
Description margin(const char* which)
{
    return {QStringLiteral("The %1 margin of the default page").arg(QLatin1String(which))};
}

// The meanings, by key: the one thing a key's row leaves to this file. Built
// on first use.
const QMap<QString, Description>& table()
{
    // The lambda is called once, when the static is initialised, and C++ makes that step happen
    // once even if several threads arrive together. The map is const afterwards, so readers need
    // no lock.
    static const QMap<QString, Description> descriptions = [] {
        // Keys must be spelled as KsSettingsSchema::pathOf() gives them. insert() replaces an
        // earlier entry without a word, so a key entered twice keeps the later meaning.
        QMap<QString, Description> d;
        // general
        d.insert(QStringLiteral("general/color_scheme"),
                 {QStringLiteral("The colour scheme of the display; 0 is the standard scheme, any "
                                 "other number names a scheme of the application's own and is kept")});
        d.insert(QStringLiteral("general/grid/dx"),
                 {QStringLiteral("Horizontal spacing of the editing grid")});
        d.insert(QStringLiteral("general/grid/dy"),
                 {QStringLiteral("Vertical spacing of the editing grid")});
        d.insert(QStringLiteral("general/grid/on"),
                 {QStringLiteral("Whether items snap to the editing grid")});
        d.insert(QStringLiteral("general/grid/visible"),
                 {QStringLiteral("Whether the editing grid is drawn (showing it turns snapping on)")});
        d.insert(QStringLiteral("general/state_dpi"),
                 {QStringLiteral("Which screen resolution documents are shown at; other numbers "
                                 "are kept and behave like 0")});
        d.insert(QStringLiteral("general/user_dpi"),
                 {QStringLiteral("The user's own screen resolution, used when general/state_dpi is 2")});
        d.insert(QStringLiteral("general/zev_image/dpi"),
                 {QStringLiteral("Resolution of pictures taken from the simulation program")});
        d.insert(QStringLiteral("general/zev_image/jpg_quality"),
                 {QStringLiteral("JPEG quality of pictures taken from the simulation program (its "
                                 "integer part is used)")});
        // i18n
        d.insert(QStringLiteral("i18n/language2"),
                 {QStringLiteral("The language of the program, as a locale; an unknown locale "
                                 "gives en_US")});
        d.insert(QStringLiteral("i18n/spell_settings/language2"),
                 {QStringLiteral("The language words are spell-checked in, as a locale; an "
                                 "unknown locale gives en_US")});
        d.insert(QStringLiteral("i18n/spell_settings/is_spell_check_on"),
                 {QStringLiteral("Whether documents are spell-checked")});
        d.insert(QStringLiteral("i18n/unit/type"),
                 {QStringLiteral("The unit of measure of documents")});
        // For a row with customOf set, meaning() appends the condition under which the setting
        // counts. A text here that named that condition too would say it twice.
        d.insert(QStringLiteral("i18n/unit/name"),
                 {QStringLiteral("The name of the custom unit")});
        d.insert(QStringLiteral("i18n/unit/factor"),
                 {QStringLiteral("Document points per custom unit")});
        d.insert(QStringLiteral("i18n/unit/maximum"),
                 {QStringLiteral("The largest value entered in the custom unit")});
        d.insert(QStringLiteral("i18n/unit/increment"),
                 {QStringLiteral("The step of value entries in the custom unit")});
        d.insert(QStringLiteral("i18n/unit/precision"),
                 {QStringLiteral("Decimals shown for values in the custom unit")});
        const struct {
            const char* key;
            const char* what;
        } characters[] = {{"decimal", "decimal point"},
                          {"exponential", "exponent mark"},
                          {"minus", "minus sign"},
                          {"plus", "plus sign"},
                          {"thousand", "thousands separator"}};
        // Builds the key and the meaning from the same entry: "minus" gives
        // i18n/double_format/minus with "The minus sign of numbers in documents" and the shared
        // note. A new character needs one more line in the array, and the word "five" in the note
        // changed.
        for (const auto& c : characters) {
            d.insert(QStringLiteral("i18n/double_format/") + QLatin1String(c.key),
                     {QStringLiteral("The %1 of numbers in documents (the five characters must "
                                     "differ from each other)")
                          .arg(QLatin1String(c.what))});
        }
        d.insert(QStringLiteral("i18n/date_format/type"),
                 {QStringLiteral("How dates are written in documents")});
        d.insert(QStringLiteral("i18n/date_format/format"),
                 {QStringLiteral("The custom date format in Qt's notation, such as dd.MM.yyyy")});
        d.insert(QStringLiteral("i18n/time_format/type"),
                 {QStringLiteral("How times of day are written in documents")});
        d.insert(QStringLiteral("i18n/time_format/format"),
                 {QStringLiteral("The custom time format in Qt's notation, such as HH:mm")});
        // page
        d.insert(QStringLiteral("page/format/type"),
                 {QStringLiteral("The paper of the default page")});
        d.insert(QStringLiteral("page/format/custom/name"),
                 {QStringLiteral("The name of the custom paper")});
        d.insert(QStringLiteral("page/format/custom/size"),
                 {QStringLiteral("Width and height of the custom paper")});
        d.insert(QStringLiteral("page/orientation"),
                 {QStringLiteral("The orientation of the default page")});
        d.insert(QStringLiteral("page/is_header_on"),
                 {QStringLiteral("Whether the default page has a header")});
        d.insert(QStringLiteral("page/is_footer_on"),
                 {QStringLiteral("Whether the default page has a footer")});
        // The key and the helper's argument are written separately, and nothing checks that they
        // agree: head_top needs "header's top", body_top needs "body's top".
        d.insert(QStringLiteral("page/margin/left"), margin("left"));
        d.insert(QStringLiteral("page/margin/right"), margin("right"));
        d.insert(QStringLiteral("page/margin/head_top"), margin("header's top"));
        d.insert(QStringLiteral("page/margin/head_bottom"), margin("header's bottom"));
        d.insert(QStringLiteral("page/margin/body_top"), margin("body's top"));
        d.insert(QStringLiteral("page/margin/body_bottom"), margin("body's bottom"));
        d.insert(QStringLiteral("page/margin/foot_top"), margin("footer's top"));
        d.insert(QStringLiteral("page/margin/foot_bottom"), margin("footer's bottom"));
        // ui
        d.insert(QStringLiteral("ui/default_font"),
                 {QStringLiteral("The default font of new text in documents")});
        d.insert(QStringLiteral("ui/is_menu_bar_visible"),
                 {QStringLiteral("Whether the menu bar is shown")});
        d.insert(QStringLiteral("ui/is_status_bar_visible"),
                 {QStringLiteral("Whether the status bar is shown")});
        d.insert(QStringLiteral("ui/last_export_pdf_dir"),
                 {QStringLiteral("The folder a PDF was last exported to")});
        d.insert(QStringLiteral("ui/last_file_dir"),
                 {QStringLiteral("The folder a report was last opened from or saved to")});
        d.insert(QStringLiteral("ui/last_image_dir"),
                 {QStringLiteral("The folder a picture was last taken from")});
        d.insert(QStringLiteral("ui/layout"),
                 {QStringLiteral("The main window's tool bar and panel layout, as the window saved "
                                 "it (opaque bytes)")});
        d.insert(QStringLiteral("ui/nof_max_recent_file"),
                 {QStringLiteral("How many recently used files are kept (a smaller number shortens "
                                 "ui/recent_file)")});
        d.insert(QStringLiteral("ui/palette_color"),
                 {QStringLiteral("The colour the program's palette is built from")});
        d.insert(QStringLiteral("ui/recent_file"),
                 {QStringLiteral("The recently used files, newest first (at most "
                                 "ui/nof_max_recent_file)")});
        d.insert(QStringLiteral("ui/start_maximized"),
                 {QStringLiteral("Whether the main window starts maximised")});
        d.insert(QStringLiteral("ui/use_big_icons"),
                 {QStringLiteral("Whether tool bars show big icons")});
        d.insert(QStringLiteral("ui/use_text_label"),
                 {QStringLiteral("Whether tool bar buttons show their text")});
        d.insert(QStringLiteral("ui/window_size"),
                 {QStringLiteral("The size of the main window")});
        d.insert(QStringLiteral("ui/show_main_toolbar"), toolbar("main"));
        d.insert(QStringLiteral("ui/show_generate_toolbar"), toolbar("settings"));
        d.insert(QStringLiteral("ui/show_settings_toolbar"), toolbar("generate"));
        d.insert(QStringLiteral("ui/show_insert_toolbar"), toolbar("insert"));
        d.insert(QStringLiteral("ui/show_text_toolbar"), toolbar("text"));
        d.insert(QStringLiteral("ui/show_image_toolbar"), toolbar("image"));
        d.insert(QStringLiteral("ui/show_properties"), panel("properties"));
        d.insert(QStringLiteral("ui/show_simulation_variables"), panel("simulation variables"));
        d.insert(QStringLiteral("ui/show_view_diagram_variables"), panel("view and diagram variables"));
        d.insert(QStringLiteral("ui/show_document_variables"), panel("document variables"));
        // zev
        d.insert(QStringLiteral("zev/selection_property/increment_mode"),
                 {QStringLiteral("Which increments of a simulation are selected by default; the "
                                 "number is handed over as stored (this library names none of its "
                                 "values)")});
        // These entries share the wording of selectionMode(), so a change there reaches them
        // together; increment_mode above has a sentence of its own and must be changed by itself.
        d.insert(QStringLiteral("zev/selection_property/boundary_condition_selection_mode"),
                 selectionMode("boundary conditions"));
        d.insert(QStringLiteral("zev/selection_property/operation_selection_mode"),
                 selectionMode("operations"));
        d.insert(QStringLiteral("zev/selection_property/process_selection_mode"),
                 selectionMode("processes"));
        d.insert(QStringLiteral("zev/selection_property/tool_selection_mode"), selectionMode("tools"));
        d.insert(QStringLiteral("zev/selection_property/drawbead_selection_mode"),
                 selectionMode("drawbeads"));
        d.insert(QStringLiteral("zev/selection_property/distance_holder_selection_mode"),
                 selectionMode("distance holders"));
        return d;
    }();
    // A reference is returned, so the map is not copied on each lookup; it stays valid because the
    // map is static.
    return descriptions;
}
// The row of \a key, or null.
const KsSettingKey* rowOf(const QString& key)
{
    return KsSettingsSchema::find(key);
}

// The name shown for the custom choice of typeRow, listing the settings that go with it. If
// i18n/unit/name and i18n/unit/factor were the rows pointing to it, in that order, the result
// would be "custom (i18n/unit/name, i18n/unit/factor)". The order is that of the schema tables,
// and with no such row the brackets are empty.
QString customName(const KsSettingKey& typeRow)
{
    QStringList keys;
    for (const KsKeyTable& table : KsSettingsSchema::kGroups) {
        for (const KsSettingKey* row : table) {
            // Rows are matched by address, not by content, so typeRow must be the schema's own
            // row; a copy of it would find nothing.
            if (row->customOf == &typeRow)
                keys.append(KsSettingsSchema::pathOf(*row));
        }
    }
    return QStringLiteral("custom (%1)").arg(keys.join(QStringLiteral(", ")));
}
} // namespace

QStringList SettingsDescriptions::keys()
{
    QStringList keys;
    for (const KsKeyTable& table : KsSettingsSchema::kGroups) {
        for (const KsSettingKey* row : table)
            keys.append(KsSettingsSchema::pathOf(*row));
    }
    // Sorted by QString's own order, the one QMap keeps its keys in, so this list and
    // describedKeys() can be compared directly.
    keys.sort();
    return keys;
}

// Taken from the map alone, without asking the schema: a meaning whose row no longer exists still
// appears here, though keys() does not have it.
QStringList SettingsDescriptions::describedKeys()
{
    return table().keys();
}

bool SettingsDescriptions::isDescribed(const QString& key)
{
    // Both sides are needed: a row may lack a meaning, and a meaning may lack a row.
    return rowOf(key) && table().contains(key);
}

QString SettingsDescriptions::meaning(const QString& key)
{
    const KsSettingKey* row = rowOf(key);
    if (!row)
        return QString();
    // value() does not fail for a row without an entry; the text then starts empty, and the
    // condition below can be all there is. Use isDescribed() to tell that case.
    QString text = table().value(key).meaning;
    // customOf points to the row of the type setting. For a row under i18n/unit/type this appends
    // " (when i18n/unit/type is N)", N being the number KsCustomType.
    if (row->customOf)
        text += QStringLiteral(" (when %1 is %2)").arg(KsSettingsSchema::pathOf(*row->customOf)).arg(KsCustomType);
    return text;
}

QString SettingsDescriptions::unit(const QString& key)
{
    const KsSettingKey* row = rowOf(key);
    // The condition is row and row->unit together, so an unknown key and a row with a null unit
    // both give an empty text.
    return row && row->unit ? QString::fromLatin1(row->unit) : QString();
}

// Lists the languages first, if the row asks for them, and then the row's fixed choices. An empty
// list means an unknown key or a row with neither, so it does not prove that the key is missing.
QVector<SettingsDescriptions::Choice> SettingsDescriptions::choices(const QString& key)
{
    QVector<Choice> list;
    const KsSettingKey* row = rowOf(key);
    if (!row)
        return list;
    if (row->languages) {
        // Counts through the language types as numbers, so they must run from 0 to TypeCount - 1
        // without a gap. The locale is the value to store and the name is what people read.
        for (int t = 0; t < CvLanguage::TypeCount; ++t) {
            const CvLanguage language{CvLanguage::Type(t)};
            list.append({language.getLocale(), language.getName()});
        }
    }
    for (std::size_t i = 0; i < row->choiceCount; ++i) {
        const KsKeyChoice& c = row->choices[i];
        // The custom choice gets its name from customName(), because that name depends on which
        // other rows point to this one; the rest are named by the schema.
        const QString name = c.value == KsCustomType ? customName(*row) : KsSettingsSchema::choiceName(*row, c);
        list.append({QString::number(c.value), name});
    }
    return list;
}

QString SettingsDescriptions::choiceName(const QString& key, const QString& value)
{
    // Compares as text with the values choices() wrote: numbers are in plain decimal there, so "2"
    // can match and "02" cannot. The list is built anew on each call, which counts when many
    // values are looked up. An unknown key or value gives an empty name.
    for (const Choice& c : choices(key)) {
        if (c.value == value)
            return c.name;
    }
    return QString();
}

QString SettingsDescriptions::legacyKey(const QString& key)
{
    const KsSettingKey* row = rowOf(key);
    // A row without an older path holds null here, which must not reach the conversion as if it
    // were a path; the result is empty, as for an unknown key.
    return row && row->legacyPath ? QString::fromLatin1(row->legacyPath) : QString();
}
