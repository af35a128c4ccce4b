// store-roundtrip: writes a store whose every key differs from its default, or
// reads one back and compares it with the same values, key by key. Built
// against Qt 5 and against Qt 6, the two programs show that a store written by
// one build reads back identically in the other.
//
//   store-roundtrip write DIR   the values, through the settings manager, into
//                               the store below DIR; then keys of other versions
//   store-roundtrip read DIR    compares; the manager writes the store back as
//                               it ends, as the application does
//   store-roundtrip version     the Qt this program runs on
//
// Exit codes: 0 done or identical, 1 a difference (each printed), 2 usage or a
// broken fixture.

#include <KsSettingsManager.h>
#include <KsSettingsSnapshot.h>
#include <KsStoreEncoding.h>

#include <QColor>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QSettings>
#include <QSize>
#include <QSizeF>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <memory>

namespace {
enum ExitCode : int { Ok = 0, Differs = 1, Broken = 2 };

void print(const QString& text)
{
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
}

// Ends in 𝄞 (outside the Basic Multilingual Plane) and carries characters that
// the store escapes.
QString nonAscii(const char* prefix)
{
    return QString::fromUtf8(prefix) + QString::fromUtf8(" Grüße, \"€\" ñ 中文 😀 𝄞");
}

QByteArray allBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes + QByteArray("@ByteArray(\\x0)\n");
}

QFont fixtureFont()
{
    // Only what a stored font carries: the fields QSettings streams for it.
    QFont font(QString::fromUtf8("Fönt Sans 𝄞"));
    font.setPointSizeF(11.5);
    font.setWeight(QFont::DemiBold);
    font.setItalic(true);
    font.setUnderline(true);
    font.setOverline(true);
    font.setStrikeOut(true);
    font.setFixedPitch(true);
    font.setKerning(false);
    font.setStyleHint(QFont::Monospace, QFont::PreferAntialias);
    return font;
}

// Every key each group writes, none at its default. A custom unit, date and
// time format and paper bring their definitions into the store.
QVariantMap fixture(const QString& group)
{
    if (group == QLatin1String("general")) {
        return {
            {QStringLiteral("general/state_dpi"), 2},
            {QStringLiteral("general/user_dpi"), QSizeF(96.5, 120.25)},
            {QStringLiteral("general/grid/on"), false},
            {QStringLiteral("general/grid/visible"), true},
            {QStringLiteral("general/grid/dx"), 13},
            {QStringLiteral("general/grid/dy"), -17},
            {QStringLiteral("general/zev_image/dpi"), 300},
            {QStringLiteral("general/zev_image/jpg_quality"), 72.125},
            {QStringLiteral("general/color_scheme"), 3},
        };
    }
    if (group == QLatin1String("i18n")) {
        return {
            {QStringLiteral("i18n/language2"), QStringLiteral("fr_FR")},
            {QStringLiteral("i18n/unit/type"), 10000},
            {QStringLiteral("i18n/unit/name"), nonAscii("Zöll")},
            {QStringLiteral("i18n/unit/factor"), 25.4},
            {QStringLiteral("i18n/unit/maximum"), 12345.678},
            {QStringLiteral("i18n/unit/increment"), 0.1},
            {QStringLiteral("i18n/unit/precision"), 3},
            {QStringLiteral("i18n/double_format/decimal"), QChar(0x066B)},
            {QStringLiteral("i18n/double_format/exponential"), QChar(0x00E9)},
            {QStringLiteral("i18n/double_format/minus"), QChar(0x2212)},
            {QStringLiteral("i18n/double_format/plus"), QChar(0xFF0B)},
            {QStringLiteral("i18n/double_format/thousand"), QChar(0x202F)},
            {QStringLiteral("i18n/date_format/type"), 10000},
            {QStringLiteral("i18n/date_format/format"), QString::fromUtf8("dd. MMMM yyyy 'Woche' 📅")},
            {QStringLiteral("i18n/time_format/type"), 10000},
            {QStringLiteral("i18n/time_format/format"), QString::fromUtf8("HH:mm 'Uhr' ⏰ 𝄞")},
            {QStringLiteral("i18n/spell_settings/is_spell_check_on"), false},
            {QStringLiteral("i18n/spell_settings/language2"), QStringLiteral("de_DE")},
        };
    }
    if (group == QLatin1String("page")) {
        return {
            {QStringLiteral("page/format/type"), 10000},
            {QStringLiteral("page/format/custom/name"), nonAscii("Bögen")},
            {QStringLiteral("page/format/custom/size"), QSize(2159, 3556)},
            {QStringLiteral("page/orientation"), 1},
            {QStringLiteral("page/margin/left"), 12.5},
            {QStringLiteral("page/margin/right"), 0.1},
            {QStringLiteral("page/margin/head_top"), 33.333},
            {QStringLiteral("page/margin/head_bottom"), 44.0625},
            {QStringLiteral("page/margin/body_top"), 55.5},
            {QStringLiteral("page/margin/body_bottom"), 66.25},
            {QStringLiteral("page/margin/foot_top"), 77.75},
            {QStringLiteral("page/margin/foot_bottom"), 88.875},
            {QStringLiteral("page/is_header_on"), false},
            {QStringLiteral("page/is_footer_on"), false},
        };
    }
    if (group == QLatin1String("ui")) {
        return {
            {QStringLiteral("ui/last_file_dir"), nonAscii("/home/jürgen/Berichte")},
            {QStringLiteral("ui/last_image_dir"), QString::fromUtf8("/srv/Ærø/Bilder 🖼")},
            {QStringLiteral("ui/last_export_pdf_dir"), QString::fromUtf8("/tmp/Экспорт PDF")},
            {QStringLiteral("ui/recent_file"),
             QStringList{nonAscii("/r/über"), QStringLiteral("/r/a, b.rep"),
                         QStringLiteral("@/r/at.rep"), QString::fromUtf8("/r/😀.rep")}},
            {QStringLiteral("ui/nof_max_recent_file"), 7},
            {QStringLiteral("ui/is_menu_bar_visible"), false},
            {QStringLiteral("ui/is_status_bar_visible"), false},
            {QStringLiteral("ui/use_big_icons"), true},
            {QStringLiteral("ui/use_text_label"), true},
            {QStringLiteral("ui/start_maximized"), true},
            {QStringLiteral("ui/layout"), allBytes()},
            {QStringLiteral("ui/window_size"), QSize(1234, 567)},
            {QStringLiteral("ui/default_font"), fixtureFont()},
            {QStringLiteral("ui/palette_color"), QColor(12, 34, 56, 78)},
            {QStringLiteral("ui/show_main_toolbar"), false},
            {QStringLiteral("ui/show_generate_toolbar"), false},
            {QStringLiteral("ui/show_insert_toolbar"), false},
            {QStringLiteral("ui/show_settings_toolbar"), false},
            {QStringLiteral("ui/show_text_toolbar"), false},
            {QStringLiteral("ui/show_image_toolbar"), false},
            {QStringLiteral("ui/show_properties"), false},
            {QStringLiteral("ui/show_simulation_variables"), true},
            {QStringLiteral("ui/show_view_diagram_variables"), true},
            {QStringLiteral("ui/show_document_variables"), true},
        };
    }
    return {
        {QStringLiteral("zev/selection_property/increment_mode"), 2},
        {QStringLiteral("zev/selection_property/boundary_condition_selection_mode"), 1},
        {QStringLiteral("zev/selection_property/operation_selection_mode"), 2},
        {QStringLiteral("zev/selection_property/process_selection_mode"), 3},
        {QStringLiteral("zev/selection_property/tool_selection_mode"), 4},
        {QStringLiteral("zev/selection_property/drawbead_selection_mode"), 5},
        {QStringLiteral("zev/selection_property/distance_holder_selection_mode"), -6},
    };
}

// Keys the groups do not know, outside this version's settings and beside
// them: a write by either build must keep them as they are.
QVariantMap foreignKeys()
{
    return {
        {QStringLiteral("version_3/settings/ui/last_file_dir"), nonAscii("/alt/zoë")},
        {QStringLiteral("version_3/settings/ui/recent_file"),
         QStringList{QString::fromUtf8("/alt/ö.rep"), QString::fromUtf8("/alt/🎵.rep")}},
        {QStringLiteral("version_4/notes/text"), nonAscii("Notiz")},
    };
}

// A group: its name, a new one, a copy of the manager's and the manager's
// setter that writes it.
struct Group {
    QString name;
    std::function<std::unique_ptr<KsSettings>()> fresh;
    std::function<std::unique_ptr<KsSettings>()> current;
    std::function<void(const KsSettings&)> commit;
};

template <class G>
Group group(const char* name, const G& (KsSettingsManager::*get)() const,
            void (KsSettingsManager::*set)(const G&))
{
    return {QString::fromLatin1(name), [] { return std::unique_ptr<KsSettings>(new G); },
            [get] { return std::unique_ptr<KsSettings>(new G((KsSettingsManager::i().*get)())); },
            [set](const KsSettings& g) { (KsSettingsManager::i().*set)(static_cast<const G&>(g)); }};
}

QList<Group> groups()
{
    return {
        group("general", &KsSettingsManager::getGeneralSettings, &KsSettingsManager::setGeneralSettings),
        group("i18n", &KsSettingsManager::getI18nSettings, &KsSettingsManager::setI18nSettings),
        group("page", &KsSettingsManager::getPageSettings, &KsSettingsManager::setPageSettings),
        group("ui", &KsSettingsManager::getUiSettings, &KsSettingsManager::setUiSettings),
        group("zev", &KsSettingsManager::getZevSettings, &KsSettingsManager::setZevSettings),
    };
}

// What a stored font carries. QFont's == also weighs whether the pitch counts
// in font matching, which neither Qt 5 nor Qt 6 stores.
QString fontFields(const QFont& f)
{
    return QStringLiteral("%1 %2pt %3px weight %4 style %5 underline %6 overline %7 strike-out %8 "
                          "fixed %9 kerning %10 hint %11 strategy %12")
        .arg(f.family())
        .arg(f.pointSizeF())
        .arg(f.pixelSize())
        .arg(int(f.weight()))
        .arg(int(f.style()))
        .arg(f.underline())
        .arg(f.overline())
        .arg(f.strikeOut())
        .arg(f.fixedPitch())
        .arg(f.kerning())
        .arg(int(f.styleHint()))
        .arg(int(f.styleStrategy()));
}

bool same(const QVariant& a, const QVariant& b)
{
    if (a.userType() == QMetaType::QFont && b.userType() == QMetaType::QFont)
        return fontFields(a.value<QFont>()) == fontFields(b.value<QFont>());
    return a == b;
}

QString describe(const QVariant& value)
{
    QString text;
    switch (value.userType()) {
    case QMetaType::QFont: text = fontFields(value.value<QFont>()); break;
    case QMetaType::QColor: text = value.value<QColor>().name(QColor::HexArgb); break;
    case QMetaType::QByteArray: text = QString::fromLatin1(value.toByteArray().toHex()); break;
    case QMetaType::QSize: {
        const QSize s = value.toSize();
        text = QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
        break;
    }
    case QMetaType::QSizeF: {
        const QSizeF s = value.toSizeF();
        text = QStringLiteral("%1x%2").arg(s.width(), 0, 'g', 17).arg(s.height(), 0, 'g', 17);
        break;
    }
    case QMetaType::Double: text = QString::number(value.toDouble(), 'g', 17); break;
    case QMetaType::QStringList:
        text = QLatin1Char('[') + value.toStringList().join(QStringLiteral("] [")) + QLatin1Char(']');
        break;
    case QMetaType::QChar: text = QStringLiteral("U+%1").arg(value.toChar().unicode(), 4, 16, QLatin1Char('0')); break;
    default: text = value.toString();
    }
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(value.typeName()), text);
}

// The differences between what is expected and what was found, one line each.
QStringList differences(const QVariantMap& expected, const QVariantMap& found)
{
    QStringList lines;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (!found.contains(it.key()))
            lines << QStringLiteral("%1: missing, expected %2").arg(it.key(), describe(it.value()));
        else if (!same(found.value(it.key()), it.value()))
            lines << QStringLiteral("%1: expected %2, read %3")
                         .arg(it.key(), describe(it.value()), describe(found.value(it.key())));
    }
    for (auto it = found.cbegin(); it != found.cend(); ++it) {
        if (!expected.contains(it.key()))
            lines << QStringLiteral("%1: not expected, read %2").arg(it.key(), describe(it.value()));
    }
    return lines;
}

// The fixture as the group holds it, checked to name every key the group
// writes and to differ from the defaults in each, so that a key that fails to
// read back cannot pass unnoticed.
bool fixtureGroup(const Group& g, std::unique_ptr<KsSettings>* out)
{
    const QVariantMap values = fixture(g.name);
    std::unique_ptr<KsSettings> held = g.fresh();
    KsSettingsSnapshot::apply(*held, QVariantMap());
    const QVariantMap defaults = KsSettingsSnapshot::take(*held);
    KsSettingsSnapshot::apply(*held, values);
    const QStringList broken = differences(values, KsSettingsSnapshot::take(*held));
    for (const QString& line : broken)
        print(QStringLiteral("fixture does not hold: ") + line);
    bool ok = broken.isEmpty();
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) {
        if (same(values.value(it.key()), it.value())) {
            print(QStringLiteral("fixture keeps the default: %1").arg(it.key()));
            ok = false;
        }
    }
    *out = std::move(held);
    return ok;
}

std::unique_ptr<QSettings> openFile()
{
    auto store = std::make_unique<QSettings>(QStringLiteral("Corvanta"), QStringLiteral("Corvanta-Folivane"));
    KsStoreEncoding::apply(*store);
    return store;
}

int write()
{
    for (const Group& g : groups()) {
        std::unique_ptr<KsSettings> held;
        if (!fixtureGroup(g, &held))
            return Broken;
        g.commit(*held);
    }
    KsSettingsManager::destroyInstance();

    const QVariantMap foreign = foreignKeys();
    const auto store = openFile();
    for (auto it = foreign.cbegin(); it != foreign.cend(); ++it)
        store->setValue(it.key(), it.value());
    store->sync();
    return store->status() == QSettings::NoError ? Ok : Broken;
}

int read()
{
    if (!QFile::exists(openFile()->fileName())) {
        print(QStringLiteral("no store at ") + openFile()->fileName());
        return Broken;
    }
    QStringList lines;
    for (const Group& g : groups()) {
        std::unique_ptr<KsSettings> held;
        if (!fixtureGroup(g, &held))
            return Broken;
        lines += differences(KsSettingsSnapshot::take(*held), KsSettingsSnapshot::take(*g.current()));
    }
    KsSettingsManager::destroyInstance();

    const QVariantMap foreign = foreignKeys();
    const auto store = openFile();
    QVariantMap found;
    for (auto it = foreign.cbegin(); it != foreign.cend(); ++it) {
        QVariant value = store->value(it.key());
        // A list of one or more texts reads back as a list only when asked for one.
        if (it.value().userType() == QMetaType::QStringList)
            value = value.toStringList();
        if (value.isValid())
            found.insert(it.key(), value);
    }
    lines += differences(foreign, found);

    for (const QString& line : lines)
        print(line);
    print(QStringLiteral("Qt %1: %2 difference(s)").arg(QString::fromLatin1(qVersion())).arg(lines.size()));
    return lines.isEmpty() ? Ok : Differs;
}

int usage()
{
    std::fputs("usage: store-roundtrip write DIR | read DIR | version\n", stderr);
    return Broken;
}
} // namespace

int main(int argc, char** argv)
{
    const QByteArray command = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    const bool needsDir = command == "write" || command == "read";
    if (!(needsDir && argc == 3) && !(command == "version" && argc == 2))
        return usage();

    // Home and configuration inside DIR: nothing of the user's is read or written.
    if (needsDir) {
        const QString dir = QDir(QFile::decodeName(argv[2])).absolutePath();
        const QByteArray home = QFile::encodeName(dir + QStringLiteral("/home"));
        QDir().mkpath(dir + QStringLiteral("/home/config"));
        QDir().mkpath(dir + QStringLiteral("/home/runtime"));
        QFile::setPermissions(dir + QStringLiteral("/home/runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("HOME", home);
        qputenv("XDG_CONFIG_HOME", home + "/config");
        qputenv("XDG_RUNTIME_DIR", home + "/runtime");
        qputenv("XDG_CONFIG_DIRS", home + "/config");
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The store is all this program is about.
    KsSettingsManager::setSpellCheckLoading(KsSettingsManager::OnDemandLoading);

    if (command == "version") {
        print(QStringLiteral("Qt %1").arg(QString::fromLatin1(qVersion())));
        return Ok;
    }
    const QString storeDir = QDir(QFile::decodeName(argv[2])).absoluteFilePath(QStringLiteral("store"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, storeDir);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, storeDir);
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, storeDir + QStringLiteral("/system"));
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, storeDir + QStringLiteral("/system"));
    return command == "write" ? write() : read();
}
